/*
 * Keeps the loaded particle materials in a doubly linked list threaded through the records
 * themselves. The constructor registers static handlers that forward records to the current
 * manager, where AddMaterial checks, claims, creates and links a record and RemoveMaterial unlinks
 * and releases it. The records' memory is not freed here. Ids given on adding are provisional, and
 * the dirty flag signals that RenumberMaterials is due.
 */
#include "engine/TParticleSystem/TParticleMaterialManager.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TMakeFour.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TUtil.h"

namespace Varen {

TParticleMaterialManager::TParticleMaterialManager(TBOOL* a_pbMaterialsDirty)
    : m_iNumMaterials(0), m_pMaterialsRoot(TNULL), m_oDefaultMaterial(), m_pbMaterialsDirty(a_pbMaterialsDirty)
{
	memset(static_cast<void*>(&m_oDefaultMaterial), 0, sizeof(m_oDefaultMaterial));
	m_oDefaultMaterial.m_iID = -1;
	TASSERT(ms_pCurrent == TNULL);
	// Set before the handlers are registered, because they ignore records while it is null.
	ms_pCurrent = this;
	TAssetInit::SetHandlers(TMAKEFOUR("tpma"), &InitHandler, &DeinitHandler);
}

TParticleMaterialManager::~TParticleMaterialManager()
{
	while (m_pMaterialsRoot != TNULL) RemoveMaterial(m_pMaterialsRoot);
	// Only the current manager withdraws the handlers, after its list has been emptied.
	if (ms_pCurrent == this) {
		TAssetInit::SetHandlers(TMAKEFOUR("tpma"), TNULL, TNULL);
		ms_pCurrent = TNULL;
	}
}

void TParticleMaterialManager::InitHandler(void* a_pRecord)
{
	if (ms_pCurrent != TNULL) ms_pCurrent->AddMaterial(static_cast<TParticleMaterial*>(a_pRecord));
}

void TParticleMaterialManager::DeinitHandler(void* a_pRecord)
{
	if (ms_pCurrent != TNULL) ms_pCurrent->RemoveMaterial(static_cast<TParticleMaterial*>(a_pRecord));
}

TBOOL TParticleMaterialManager::AddMaterial(TParticleMaterial* a_pMaterial)
{
	if (a_pMaterial == TNULL || !a_pMaterial->IsSound()) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR,
		           "Particle material: the record, its names or its UV table lie outside the library; refused\n");
		return TFALSE;
	}
	// Linking a record twice would overwrite its links and break the list. The test is by address,
	// so two different records may share a name.
	for (TParticleMaterial* pListed = m_pMaterialsRoot; pListed != TNULL; pListed = pListed->GetNext()) {
		if (pListed != a_pMaterial) continue;
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Particle material '%s' is loaded already; refused\n",
		           a_pMaterial->GetName());
		return TFALSE;
	}
	// The record is claimed as owned because links, id and resources are written into it; the
	// names and the table are only read. The strlen calls depend on the IsSound test above.
	const TAssetInit::Claim aClaims[] = {
	    {a_pMaterial, sizeof(TParticleMaterial), TAssetInit::Claim::KIND_OWNED},
	    {a_pMaterial->GetName(), TUINT32(strlen(a_pMaterial->GetName()) + 1), TAssetInit::Claim::KIND_READ},
	    {a_pMaterial->GetTextureName(), TUINT32(strlen(a_pMaterial->GetTextureName()) + 1),
	     TAssetInit::Claim::KIND_READ},
	    {a_pMaterial->m_pUVRects.Get(), TUINT32(a_pMaterial->GetNumUVRects()) * TUINT32(sizeof(TParticleUVRect)),
	     TAssetInit::Claim::KIND_READ},
	};
	// An empty table has nothing to claim, so its entry, the last one, is left out.
	const TINT iClaims = a_pMaterial->GetNumUVRects() > 0 ? 4 : 3;
	if (!TAssetInit::ClaimRecord(aClaims, iClaims)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Particle material '%s' overlaps another record; refused\n",
		           a_pMaterial->GetName());
		return TFALSE;
	}

	if (m_pbMaterialsDirty != TNULL) *m_pbMaterialsDirty = TTRUE;
	// Has to come before the id is written, as Create still checks the version in that word. The
	// result is not used: a material without a render material is listed all the same.
	a_pMaterial->Create();
	// Unique only after renumbering: with ids 0, 1 and 2 listed and id 0 removed, the next record
	// gets 2 again.
	a_pMaterial->m_iID = m_iNumMaterials;
	m_iNumMaterials++;

	// Before the first material with a greater sort key: equal keys keep their loading order.
	TParticleMaterial* pPrev = TNULL;
	TParticleMaterial* pCur = m_pMaterialsRoot;
	// With keys 10, 20 and 30 listed, a new 20 goes between the old 20 and the 30.
	while (pCur != TNULL && pCur->GetSortKey() <= a_pMaterial->GetSortKey()) {
		pPrev = pCur;
		pCur = pCur->GetNext();
	}
	a_pMaterial->m_pPrev = pPrev;
	a_pMaterial->m_pNext = pCur;
	if (pPrev != TNULL) pPrev->m_pNext = a_pMaterial;
	else m_pMaterialsRoot = a_pMaterial;
	if (pCur != TNULL) pCur->m_pPrev = a_pMaterial;
	return TTRUE;
}

void TParticleMaterialManager::RemoveMaterial(TParticleMaterial* a_pMaterial)
{
	// The record is searched for by address before its links are used, so one that was refused or
	// already removed has no effect on the list.
	TParticleMaterial* pCur = m_pMaterialsRoot;
	while (pCur != TNULL && pCur != a_pMaterial) pCur = pCur->GetNext();
	if (pCur == TNULL) return;

	TParticleMaterial* pPrev = pCur->GetPrev();
	TParticleMaterial* pNext = pCur->GetNext();
	if (pPrev != TNULL) pPrev->m_pNext = pNext;
	else m_pMaterialsRoot = pNext;
	if (pNext != TNULL) pNext->m_pPrev = pPrev;
	pCur->m_pNext = TNULL;
	pCur->m_pPrev = TNULL;
	pCur->Release();
	m_iNumMaterials--;
	TASSERT(m_iNumMaterials >= 0);
}

TParticleMaterial* TParticleMaterialManager::FindMaterial(const TCHAR* a_szName) const
{
	if (a_szName == TNULL) return TNULL;
	// Where several records share a name, the one earliest in the list is returned, so the lowest
	// sort key wins.
	for (TParticleMaterial* pCur = m_pMaterialsRoot; pCur != TNULL; pCur = pCur->GetNext())
		if (T2String8::CompareNoCase(pCur->GetName(), a_szName) == 0) return pCur;
	return TNULL;
}

void TParticleMaterialManager::RenumberMaterials()
{
	TINT32 iID = 0;
	for (TParticleMaterial* pCur = m_pMaterialsRoot; pCur != TNULL; pCur = pCur->GetNext()) pCur->m_iID = iID++;
	TASSERT(iID == m_iNumMaterials);
}

TParticleMaterial* TParticleMaterialManager::GetMaterialByID(TINT a_iID) const
{
	for (TParticleMaterial* pCur = m_pMaterialsRoot; pCur != TNULL; pCur = pCur->GetNext())
		if (pCur->GetID() == a_iID) return pCur;
	return TNULL;
}

} // namespace Varen
