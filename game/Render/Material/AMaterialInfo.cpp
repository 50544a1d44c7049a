/*
 * Copies and rearranges the passes of materials, and hands out material records from pools of
 * fixed size. A pool allocates its records once and moves each between a free and a used list.
 * Every record remembers its pool, which is how Free finds the lists to work on.
 */
#include "game/Render/Material/AMaterialInfo.h"

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"

using namespace Varen;

AUVAnimation* AMaterialInfo::GetUVAnimation(TINT a_iPass) const
{
	return (a_iPass >= 0 && a_iPass < MAX_UV_ANIMATIONS) ? m_apUVAnimations[a_iPass] : TNULL;
}

void AMaterialInfo::CopyMaterial(TMaterial* a_pDest, TMaterial* a_pSource)
{
	// Equal classes are required because the cast of the destination below rests on a check of the
	// source alone.
	TASSERT(a_pDest->GetClass() == a_pSource->GetClass());
	if (a_pDest->GetClass() != a_pSource->GetClass()) return;
	a_pDest->SetTextureNum(a_pSource->GetTextureNum());
	for (TINT i = 0; i < a_pSource->GetTextureNum(); i++) a_pDest->SetTexture(i, a_pSource->GetTexture(i));
	if (a_pSource->IsA(&TGetClass(TWorldMaterialHAL))) {
		TWorldMaterialHAL* pDest = static_cast<TWorldMaterialHAL*>(a_pDest);
		TWorldMaterialHAL* pSource = static_cast<TWorldMaterialHAL*>(a_pSource);
		TASSERT(pSource->m_iUserDataIndices[ TWorldMaterialHAL::UData_0 ] == -1);
		TASSERT(pSource->m_iUserDataIndices[ TWorldMaterialHAL::UData_1 ] == -1);
		// All passes are copied, including those beyond the source's texture count, so no pass
		// settings of the destination's own remain.
		for (TINT i = 0; i < TWorldMaterialHAL::s_iMaxPasses; i++) {
			pDest->SetTexture(i, pSource->GetTexture(i));
			pDest->SetUVStream(i, pSource->GetUVStream(i));
			pDest->SetMultiPassBlendType(i, pSource->GetMultiPassBlendType(i));
			pDest->SetTexCoordGen(i, pSource->GetTexCoordGen(i));
		}
		pDest->SetName(pSource->GetName());
	}
	a_pDest->SetUserData(a_pSource->GetUserData());
}

// Exchanges texture, UV stream, blend type, offsets and coordinate source together, so each pass
// keeps its look and only the order changes. A material with fewer than two textures is left
// alone.
void AMaterialInfo::SwapFirstTwoPasses(TWorldMaterialHAL* a_pMat)
{
	TASSERT(a_pMat->GetTextureNum() > 1);
	if (a_pMat->GetTextureNum() <= 1) return;
	TTexture* pTexture = a_pMat->GetTexture(0);
	a_pMat->SetTexture(0, a_pMat->GetTexture(1));
	a_pMat->SetTexture(1, pTexture);
	const TUINT8 uiStream = a_pMat->GetUVStream(0);
	a_pMat->SetUVStream(0, a_pMat->GetUVStream(1));
	a_pMat->SetUVStream(1, uiStream);
	const TINT eBlendType = a_pMat->GetMultiPassBlendType(0);
	a_pMat->SetMultiPassBlendType(0, a_pMat->GetMultiPassBlendType(1));
	a_pMat->SetMultiPassBlendType(1, eBlendType);
	// Setting the offsets marks both passes as offset ones; their own sources go back after.
	const TUINT8 aeSources[2] = {a_pMat->GetTexCoordGen(0), a_pMat->GetTexCoordGen(1)};
	const TFLOAT afU[2] = {a_pMat->GetUOffset(0), a_pMat->GetUOffset(1)};
	const TFLOAT afV[2] = {a_pMat->GetVOffset(0), a_pMat->GetVOffset(1)};
	a_pMat->SetTexOffset(afU[1], afV[1], 0);
	a_pMat->SetTexOffset(afU[0], afV[0], 1);
	a_pMat->SetTexCoordGen(0, aeSources[1]);
	a_pMat->SetTexCoordGen(1, aeSources[0]);
}

// Looks only at the first mesh of LOD 0 and compares classes exactly, so a mesh of a derived class
// does not match.
TBOOL AMaterialInfo::IsFirstMeshOfClass(TModel& a_rModel, const TClass* a_pClass)
{
	TASSERT(a_rModel.IsCreated());
	if (!a_rModel.IsCreated() || a_rModel.GetLODCount() < 1) return TFALSE;
	TModelLOD& rLOD = a_rModel.GetLOD(0);
	if (rLOD.GetMeshCount() < 1) return TFALSE;
	TMesh* pMesh = rLOD.GetMesh(0);
	return pMesh != TNULL && pMesh->GetClass() == a_pClass;
}

AMaterialInfoPool::AMaterialInfoPool(TINT a_iSize, const TCHAR* a_szName) : m_szName(a_szName), m_iSize(a_iSize)
{
	TASSERT(m_iSize > 0);
	if (m_iSize < 0) m_iSize = 0;
	m_pRecords = new AMaterialInfo[m_iSize];
	for (TINT i = 0; i < m_iSize; i++) {
		m_pRecords[i].m_pOwnerPool = this;
		// The lists link the records themselves, so the array must never be moved or resized.
		m_lFree.PushBack(&m_pRecords[i]);
	}
}

AMaterialInfoPool::~AMaterialInfoPool()
{
	// Records still in use would be left dangling, so all of them must be freed before the pool
	// goes. The lists are emptied before the array they link is deleted.
	TASSERT(m_lUsed.IsEmpty());
	m_lUsed.RemoveAll();
	m_lFree.RemoveAll();
	delete[] m_pRecords;
}

// Takes the record that has been free longest, since Free appends at the back. Its fields are not
// reset, so the caller must set them. An exhausted pool gives null.
AMaterialInfo* AMaterialInfoPool::Allocate()
{
	TASSERT(!m_lFree.IsEmpty());
	if (m_lFree.IsEmpty()) return TNULL;
	AMaterialInfo* pRecord = m_lFree.PopFront();
	m_lUsed.PushBack(pRecord);
	return pRecord;
}

void AMaterialInfoPool::Free(AMaterialInfo& a_rMatInfo)
{
	// Membership in the used list guards against a second Free of the same record, which is
	// reported and ignored.
	const TBOOL bUsed = a_rMatInfo.m_pOwnerPool->m_lUsed.IsInList(&a_rMatInfo);
	TASSERT_SITE(bUsed, "a_rMatInfo.m_pOwnerPool->m_lUsed.IsInList( &a_rMatInfo )", "TASSERT");
	if (!bUsed) return;
	// A record sits in one list at a time, so it is unlinked before it joins the free list.
	a_rMatInfo.Remove();
	a_rMatInfo.m_pOwnerPool->m_lFree.PushBack(&a_rMatInfo);
}
