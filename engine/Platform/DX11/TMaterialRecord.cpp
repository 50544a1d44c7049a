/*
 * Readies material records stored in asset containers and takes them down again, working on each
 * record in place. The init handlers lead to Init, which checks the record's pointers, claims its
 * bytes, resolves its textures and then registers it with the resource and material managers;
 * Deinit undoes this for a record the material manager tracks. Texture pointers sit both in the
 * record's entries and in its passes' references, so ResolveTextures and ForgetTexture walk both
 * sets. The pass getters go through PassAt, which substitutes a zeroed pass for a bad index.
 */
#include "engine/Platform/DX11/TMaterialRecord.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/T2ResourceManager.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Varen/TErrorTable.h"

namespace Varen {

namespace {

// Its address doubles as the "no such pass" mark: GetPass compares against it, while the value
// getters simply read its zeros.
const TMaterialPass s_oEmptyPass = {};

TTexture* FindRecordTexture(const TCHAR* a_szName, const TCHAR* a_szRequester)
{
	TTextureManager* pManager = TTextureManager::GetSingleton();
	return pManager != TNULL ? pManager->FindTexture(a_szName, a_szRequester) : TNULL;
}

TBOOL IsMissing(const TTexture* a_pTexture)
{
	// The singleton is read only for a non-null texture; the callers here get theirs from
	// FindRecordTexture, which returns one only when the manager exists.
	return a_pTexture == TNULL || a_pTexture == TTextureManager::GetSingleton()->GetInvalidTexture();
}

void AddError(const TCHAR* a_szFormat, const TCHAR* a_szMaterial, const TCHAR* a_szTexture)
{
	if (TErrorTable::GetSingleton() != TNULL) TErrorTable::GetSingleton()->AddError(a_szFormat, a_szMaterial, a_szTexture);
}

} // namespace

void TTextureRef::Resolve(const TCHAR* a_szOwner, const TCHAR* a_szRequester)
{
	// A reference without a name keeps whatever m_pTexture held, and nothing is reported.
	if (m_szName == TNULL) return;
	TTexture* pTexture = FindRecordTexture(m_szName, a_szRequester);
	if (IsMissing(pTexture))
	{
		// The invalid texture becomes null here, whereas ResolveTextures leaves it in the pointer.
		pTexture = TNULL;
		AddError("Material '%s' Couldnt find texture '%s'", a_szOwner, m_szName);
	}
	m_pTexture = pTexture;
}

TBOOL TMaterialRecord::IsSound() const
{
	if (!TVRBSpan::IsRecord(this, sizeof(TMaterialRecord)) || !TVRBSpan::IsString(m_szName)) return TFALSE;
	// The array has to pass before the loop reads names through it; the passes below follow the
	// same order.
	if (!TVRBSpan::IsRecordArray(m_pTextures, m_iNumTex, sizeof(TTextureRef))) return TFALSE;
	for (TINT i = 0; i < m_iNumTex; i++)
		if (!TVRBSpan::IsString(m_pTextures[i].m_szName)) return TFALSE;
	if (!TVRBSpan::IsRecordArray(m_pPasses, m_iNumPasses, sizeof(TMaterialPass))) return TFALSE;
	for (TINT i = 0; i < m_iNumPasses; i++)
	{
		const TTextureRef* pRef = m_pPasses[i].m_pTextureRef;
		if (pRef == TNULL) continue;
		if (!TVRBSpan::IsRecord(pRef, sizeof(TTextureRef)) || !TVRBSpan::IsString(pRef->m_szName)) return TFALSE;
	}
	return TTRUE;
}

TBOOL TMaterialRecord::ClaimBytes() const
{
	typedef TAssetInit::Claim Claim;
	// An upper bound: three fixed claims, two per texture entry and two per pass. With 2 entries
	// and 3 passes that is 3 + 4 + 6 = 13 slots; if one pass has no reference only 11 are filled,
	// so iClaim and not iCount is handed on.
	const TINT iCount = 3 + 2 * m_iNumTex + 2 * m_iNumPasses;
	Claim* pClaims = new Claim[iCount];
	TINT iClaim = 0;
	pClaims[iClaim++] = {this, sizeof(TMaterialRecord), Claim::KIND_OWNED};
	pClaims[iClaim++] = {m_szName, TUINT32(strlen(m_szName) + 1), Claim::KIND_READ};
	pClaims[iClaim++] = {m_pPasses, TUINT32(m_iNumPasses) * TUINT32(sizeof(TMaterialPass)), Claim::KIND_READ};
	for (TINT i = 0; i < m_iNumTex; i++)
	{
		pClaims[iClaim++] = {&m_pTextures[i], sizeof(TTextureRef), Claim::KIND_SHARED};
		pClaims[iClaim++] = {m_pTextures[i].m_szName, TUINT32(strlen(m_pTextures[i].m_szName) + 1), Claim::KIND_READ};
	}
	for (TINT i = 0; i < m_iNumPasses; i++)
	{
		const TTextureRef* pRef = m_pPasses[i].m_pTextureRef;
		if (pRef == TNULL) continue;
		// A pass may refer to one of the entries in m_pTextures, so the same eight bytes can be
		// listed twice; both listings use KIND_SHARED.
		pClaims[iClaim++] = {pRef, sizeof(TTextureRef), Claim::KIND_SHARED};
		pClaims[iClaim++] = {pRef->m_szName, TUINT32(strlen(pRef->m_szName) + 1), Claim::KIND_READ};
	}
	const TBOOL bClaimed = TAssetInit::ClaimRecord(pClaims, iClaim);
	delete[] pClaims;
	return bClaimed;
}

TMaterialRecord* TMaterialRecord::Init(const TCHAR* a_szRequester)
{
	if (!IsSound())
	{
		TASSERT(!"material record points outside its container");
		return TNULL;
	}
	// Has to follow IsSound, because ClaimBytes runs strlen on the names and indexes both arrays.
	if (!ClaimBytes())
	{
		TASSERT(!"material record overlaps another record");
		return TNULL;
	}
	m_pNext = TNULL;
	m_pPrev = TNULL;

	ResolveTextures(a_szRequester);

	T2ResourceManager* pResources = T2ResourceManager::GetSingleton();
	if (m_iResourceId != T2ResourcePtr::IDINVALID)
		TASSERT(!"resource already created!");
	else if (pResources != TNULL)
		m_iResourceId = pResources->CreateResource(m_szName, this, &TMaterialRecord::OnResourceReload, this);

	TASSERT(!HasFlag(FLAGS_INMATERIALMANAGER));
	TMaterialManager* pManager = TMaterialManager::GetSingleton();
	// A record whose name is already taken is tracked as well, so that Deinit still clears its
	// textures and releases its resource.
	pManager->TrackRecord(this);
	TMaterialRecord* pResult = pManager->FindMaterial(m_szName);
	if (pResult == TNULL)
	{
		// Set only on the record that joins the manager. A later record of the same name keeps its
		// own textures and resource, but pResult is the one found.
		m_uiFlags |= FLAGS_INMATERIALMANAGER;
		pManager->AddMaterial(this);
		pResult = this;
	}

	TMaterialManager::t_CreateHook fnCreate;
	void* pUserData;
	TMaterialManager::GetCreateHook(fnCreate, pUserData);
	return fnCreate != TNULL ? fnCreate(this, pUserData) : pResult;
}

void TMaterialRecord::Deinit()
{
	TMaterialManager* pManager = TMaterialManager::GetSingleton();
	if (pManager == TNULL || !pManager->UntrackRecord(this)) return;
	TMaterialManager::t_DestroyHook fnDestroy;
	void* pUserData;
	TMaterialManager::GetDestroyHook(fnDestroy, pUserData);
	// The hook runs while the record still has its texture pointers, its resource id and its place
	// in the manager.
	if (fnDestroy != TNULL) fnDestroy(pUserData, this);

	if (HasFlag(FLAGS_INMATERIALMANAGER))
	{
		m_uiFlags &= ~FLAGS_INMATERIALMANAGER;
		pManager->RemoveMaterial(this);
	}
	for (TINT i = 0; i < m_iNumTex; i++)
		m_pTextures[i].m_pTexture = TNULL;
	for (TINT i = 0; i < m_iNumPasses; i++)
		if (m_pPasses[i].m_pTextureRef != TNULL) m_pPasses[i].m_pTextureRef->m_pTexture = TNULL;

	if (m_iResourceId != T2ResourcePtr::IDINVALID && T2ResourceManager::GetSingleton() != TNULL)
		T2ResourceManager::GetSingleton()->DestroyResource(m_iResourceId);
	m_iResourceId = T2ResourcePtr::IDINVALID;
}

void TMaterialRecord::ResolveTextures(const TCHAR* a_szRequester)
{
	for (TINT i = 0; i < m_iNumTex; i++)
		m_pTextures[i].m_pTexture = FindRecordTexture(m_pTextures[i].m_szName, a_szRequester);
	for (TINT i = 0; i < m_iNumPasses; i++)
	{
		TTextureRef* pRef = m_pPasses[i].m_pTextureRef;
		if (pRef == TNULL) continue;
		pRef->m_pTexture = FindRecordTexture(pRef->m_szName, a_szRequester);
		if (IsMissing(pRef->m_pTexture)) AddError("Material '%s' Couldn't find texture '%s'", m_szName, pRef->m_szName);
	}
}

void TMaterialRecord::ForgetTexture(const TTexture* a_pTexture)
{
	for (TINT i = 0; i < m_iNumTex; i++)
		if (m_pTextures[i].m_pTexture.Get() == a_pTexture) m_pTextures[i].m_pTexture = TNULL;
	for (TINT i = 0; i < m_iNumPasses; i++) {
		TTextureRef* pRef = m_pPasses[i].m_pTextureRef;
		if (pRef != TNULL && pRef->m_pTexture.Get() == a_pTexture) pRef->m_pTexture = TNULL;
	}
}

void* TMaterialRecord::OnResourceReload(void* a_pUserData, TVRB* a_pVRB, TBOOL a_bLoaded)
{
	if (!a_bLoaded) return TNULL;
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	// Rendering has to finish before ResolveTextures rewrites texture pointers that a frame may be
	// using.
	if (pRender != TNULL) pRender->WaitForEndOfRender();
	TMaterialRecord* pRecord = a_pVRB != TNULL ? static_cast<TMaterialRecord*>(a_pVRB->GetSymbol("tmat")) : TNULL;
	if (pRecord == TNULL) return a_pUserData;
	pRecord->ResolveTextures();
	return pRecord;
}

void TMaterialRecord::InitHandler(void* a_pRecord)
{
	static_cast<TMaterialRecord*>(a_pRecord)->Init(TAssetInit::GetInitialisingRequester());
}

void TMaterialRecord::DeinitHandler(void* a_pRecord)
{
	static_cast<TMaterialRecord*>(a_pRecord)->Deinit();
}

void TMaterialRecord::ReducedInitHandler(void* a_pRecord)
{
	TMaterialRecord* pRecord = static_cast<TMaterialRecord*>(a_pRecord);
	// The name is read only once the record and its string are known to lie in the container; a
	// record failing that goes to Init, which refuses it. When a managed record is found, that one
	// is resolved again and the new record is left as it was.
	TMaterialRecord* pManaged = TVRBSpan::IsRecord(pRecord, sizeof(TMaterialRecord)) && TVRBSpan::IsString(pRecord->m_szName)
	                                ? TMaterialManager::GetSingleton()->FindMaterial(pRecord->m_szName)
	                                : TNULL;
	const TCHAR* szRequester = TAssetInit::GetInitialisingRequester();
	if (pManaged != TNULL) pManaged->ResolveTextures(szRequester);
	else pRecord->Init(szRequester);
}

TTexture* TMaterialRecord::GetTexture(TUINT32 a_iId) const
{
	TASSERT(a_iId < TUINT( m_iNumTex ));
	// With two entries, ids 0 and 1 read the array and 2 gives null; a negative id converted to
	// unsigned is huge and gives null too.
	return a_iId < TUINT(m_iNumTex) ? m_pTextures[a_iId].m_pTexture.Get() : TNULL;
}

const TMaterialPass& TMaterialRecord::PassAt(TINT a_iPass) const
{
	TASSERT(a_iPass < m_iNumPasses);
	return (a_iPass >= 0 && a_iPass < m_iNumPasses) ? m_pPasses[a_iPass] : s_oEmptyPass;
}

const TMaterialPass* TMaterialRecord::GetPass(TINT a_iPass) const
{
	const TMaterialPass& rPass = PassAt(a_iPass);
	return &rPass != &s_oEmptyPass ? &rPass : TNULL;
}

TTextureRef* TMaterialRecord::GetPassTextureRef(TINT a_iPass) const
{
	return PassAt(a_iPass).m_pTextureRef;
}

const TCHAR* TMaterialRecord::GetPassTextureName(TINT a_iPass) const
{
	const TTextureRef* pRef = GetPassTextureRef(a_iPass);
	return pRef != TNULL ? pRef->m_szName.Get() : TNULL;
}

} // namespace Varen
