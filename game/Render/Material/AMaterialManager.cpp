/*
 * Keeps one record per meta material with moving texture coordinates and turns its animations into
 * pass offsets on the drawing materials. GetOrCreateMaterialInfo fills a record from a pool, and a
 * drawing material reaches that record through its user data. An update reads the user data,
 * advances the record's animations on the shared clock and tick, and writes U and V into the
 * material. Records have to exist before user data is assigned, because AssignMaterialInfos just
 * looks them up.
 */
#include "game/Render/Material/AMaterialManager.h"

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TMaterialRecord.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "engine/Varen/TStringManager.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"

using namespace Varen;

// Both common pools get size 64 although a record can take four animations: sixteen meta materials
// with four animated passes each would ask for sixty-four.
AMaterialManager::AMaterialManager()
    : m_bPaused(TFALSE), m_fUVClock(0.0f), m_uiTick(0), m_oCommonInfoPool(COMMON_POOL_SIZE, "Common Mat Info Pool"),
      m_oCommonUVAnimPool(COMMON_POOL_SIZE, "Common UV Anim Pool")
{
}

AMaterialManager::~AMaterialManager() = default;

TBOOL AMaterialManager::HasUVFunctions(const TMaterialRecord* a_pMetaMat)
{
	for (TINT i = 0; i < a_pMetaMat->GetNumPasses(); i++) {
		const TINT32 eType = a_pMetaMat->GetPassValue4(i);
		if (eType != AUVFunctionType_None && eType != AUVFunctionType_SphereMap) return TTRUE;
	}
	return TFALSE;
}

// A record also answers for another meta material of the same name, so duplicates share one
// animation state. Calls are not counted: a single ReleaseMaterialInfo frees the record however
// often it was returned here.
AMaterialInfo* AMaterialManager::GetOrCreateMaterialInfo(TMaterialRecord* a_pMetaMat, AMaterialInfoPool* a_pInfoPool,
                                                         AUVAnimationPool* a_pUVAnimPool)
{
	if (!HasUVFunctions(a_pMetaMat)) return TNULL;
	AMaterialInfoPool* pPool = InfoPool(a_pInfoPool);
	const T2DList<AMaterialInfo>& rUsed = pPool->GetUsedList();
	for (T2DList<AMaterialInfo>::Iterator it = rUsed.Begin(); it != rUsed.End(); ++it) {
		const TMaterialRecord* pOther = it->m_pMaterial;
		if (pOther == a_pMetaMat || TStringManager::String8Compare(pOther->GetName(), a_pMetaMat->GetName(), -1) == 0)
			return it.Get();
	}
	AMaterialInfo* pInfo = pPool->Allocate();
	if (pInfo == TNULL) return TNULL;
	// Must be set before the animations are built, since CreateUVAnimations reads the passes
	// through it.
	pInfo->m_pMaterial = a_pMetaMat;
	CreateUVAnimations(*pInfo, a_pUVAnimPool != TNULL ? a_pUVAnimPool : &m_oCommonUVAnimPool);
	return pInfo;
}

void AMaterialManager::CreateUVAnimations(AMaterialInfo& a_rInfo, AUVAnimationPool* a_pUVAnimPool)
{
	const TMaterialRecord* pMetaMat = a_rInfo.m_pMaterial;
	for (TINT i = 0; i < pMetaMat->GetNumPasses(); i++) {
		TINT32 iUVFunctionType = pMetaMat->GetPassValue4(i);
		TASSERT(0 <= iUVFunctionType);
		if (iUVFunctionType == AUVFunctionType_None || iUVFunctionType == AUVFunctionType_SphereMap) continue;
		TASSERT(AMaterialManager::AUVFunctionType_NumOf > iUVFunctionType);
		// The record holds four animations: later animated passes are left still.
		TASSERT_MSG(i < AMaterialInfo::MAX_UV_ANIMATIONS, "a meta material animates a pass beyond the fourth");
		// Slots run from 0 to 3, so an animated pass 4 is skipped rather than written behind the
		// array. A function type outside the enum is skipped too, though HasUVFunctions counts it
		// as animated.
		if (iUVFunctionType < 0 || iUVFunctionType >= AUVFunctionType_NumOf || i >= AMaterialInfo::MAX_UV_ANIMATIONS)
			continue;
		AUVAnimation* pAnimation = a_pUVAnimPool->Allocate();
		// With the pool used up the slot stays null and the pass stands still; the record itself
		// remains usable.
		if (pAnimation == TNULL) continue;
		if (iUVFunctionType == AUVFunctionType_UVOffset) pAnimation->InitUVOffset();
		else pAnimation->InitSprite(iUVFunctionType == AUVFunctionType_SpriteRandom);
		a_rInfo.m_apUVAnimations[i] = pAnimation;
	}
}

AMaterialInfo* AMaterialManager::FindMaterialInfo(const TMaterialRecord* a_pMetaMat, AMaterialInfoPool* a_pInfoPool)
{
	if (!HasUVFunctions(a_pMetaMat)) return TNULL;
	const T2DList<AMaterialInfo>& rUsed = InfoPool(a_pInfoPool)->GetUsedList();
	for (T2DList<AMaterialInfo>::Iterator it = rUsed.Begin(); it != rUsed.End(); ++it) {
		if (it->m_pMaterial == a_pMetaMat) return it.Get();
	}
	return TNULL;
}

void AMaterialManager::ReleaseMaterialInfo(const TMaterialRecord* a_pMetaMat, AMaterialInfoPool* a_pInfoPool)
{
	AMaterialInfo* pInfo = FindMaterialInfo(a_pMetaMat, a_pInfoPool);
	if (pInfo == TNULL) return;
	// Taken by reference so that the slot itself is cleared. CreateUVAnimations fills just the
	// animated passes of a reused record, and UpdateMaterialUVs would run a pointer left in
	// another slot.
	for (AUVAnimation*& rpAnimation : pInfo->m_apUVAnimations) {
		if (rpAnimation != TNULL) AUVAnimationPool::Free(rpAnimation);
		rpAnimation = TNULL;
	}
	pInfo->m_pMaterial = TNULL;
	AMaterialInfoPool::Free(*pInfo);
}

void AMaterialManager::AssignMaterialInfos(TModel* a_pModel, AMaterialInfoPool* a_pInfoPool)
{
	TModelLOD& rLOD = a_pModel->GetLOD(0);
	for (TINT i = 0; i < rLOD.GetMeshCount(); i++) {
		TMesh* pMesh = rLOD.GetMesh(i);
		ASkinMaterialHAL* pMaterial =
		    pMesh != TNULL ? TObject::DynamicCast<ASkinMaterialHAL>(pMesh->GetMaterial()) : TNULL;
		// A null result is written as well, which clears user data left from an earlier record.
		if (pMaterial != TNULL && pMaterial->GetMetaMaterial() != TNULL)
			pMaterial->SetUserData(FindMaterialInfo(pMaterial->GetMetaMaterial(), a_pInfoPool));
	}
}

void AMaterialManager::UpdateMaterialUVs(TMaterial* a_pMaterial, TBOOL a_bShiftPass, TBOOL a_bReuse)
{
	// The cast is unchecked: the user data has to be null or an AMaterialInfo whose pool still
	// exists, as that pool is asked next.
	AMaterialInfo* pInfo = static_cast<AMaterialInfo*>(a_pMaterial->GetUserData());
	if (pInfo == TNULL) return;
	const TBOOL bUsed = pInfo->m_pOwnerPool->IsUsed(pInfo);
	TASSERT_SITE(bUsed, "pInfo->m_pOwnerPool->m_lUsed.IsInList( pInfo )", "TASSERT");
	// A record released while a material still names it has no meta material left to read.
	if (!bUsed) return;
	const TMaterialRecord* pMetaMat = pInfo->m_pMaterial;
	const TINT iPasses = pMetaMat->GetNumPasses() < AMaterialInfo::MAX_UV_ANIMATIONS ? pMetaMat->GetNumPasses()
	                                                                                   : AMaterialInfo::MAX_UV_ANIMATIONS;
	for (TINT i = 0; i < iPasses; i++) {
		AUVAnimation* pAnimation = pInfo->m_apUVAnimations[i];
		if (pAnimation == TNULL) continue;
		TFLOAT fU = 0.0f;
		TFLOAT fV = 0.0f;
		pAnimation->Update(pMetaMat->GetPassUVModeU(i), pMetaMat->GetPassUVModeV(i), pMetaMat->GetPassUVSpeedU(i),
		                   pMetaMat->GetPassUVOffsetU(i), pMetaMat->GetPassUVSpeedV(i), pMetaMat->GetPassUVOffsetV(i), fU,
		                   fV, m_fUVClock, m_uiTick, a_bReuse);
		WriteOffsets(a_pMaterial, i, fU, fV, a_bShiftPass);
	}
}

void AMaterialManager::WriteOffsets(TMaterial* a_pMaterial, TINT a_iPass, TFLOAT a_fU, TFLOAT a_fV, TBOOL a_bShiftPass)
{
	// Classes are compared exactly, so a material of a derived class gets no offsets. With the
	// shift, passes 0 to 2 land in 1 to 3 and pass 3 is dropped.
	if (a_pMaterial->GetClass() == &TGetClass(TWorldMaterialHAL)) {
		TWorldMaterialHAL* pWorld = static_cast<TWorldMaterialHAL*>(a_pMaterial);
		// A lightmapped material keeps its light map in pass 0: its passes sit one further up.
		if (!a_bShiftPass) pWorld->SetTexOffset(a_fU, a_fV, a_iPass);
		else if (a_iPass < 3) pWorld->SetTexOffset(a_fU, a_fV, a_iPass + 1);
	} else if (a_pMaterial->GetClass() == &TGetClass(ASkinMaterialHAL)) {
		static_cast<ASkinMaterialHAL*>(a_pMaterial)->SetUVOffset(a_fU, a_fV, a_iPass);
	}
}

void AMaterialManager::UpdateModelUVs(TModel* a_pModel)
{
	if (m_bPaused) return;
	TModelLOD& rLOD = a_pModel->GetLOD(0);
	for (TINT i = 0; i < rLOD.GetMeshCount(); i++) {
		TMesh* pMesh = rLOD.GetMesh(i);
		if (pMesh != TNULL && pMesh->GetMaterial() != TNULL) UpdateMaterialUVs(pMesh->GetMaterial(), TFALSE, TTRUE);
	}
}

void AMaterialManager::UpdateInstanceUVs(const InstanceMesh* a_pMeshes, TINT a_iCount)
{
	// Pausing is tested here and in UpdateModelUVs, not in UpdateMaterialUVs, which still advances
	// when called directly.
	if (m_bPaused) return;
	for (TINT i = 0; i < a_iCount; i++) {
		if (a_pMeshes[i].m_pMaterial != TNULL)
			UpdateMaterialUVs(a_pMeshes[i].m_pMaterial, a_pMeshes[i].m_bLightmapped, TTRUE);
	}
}
