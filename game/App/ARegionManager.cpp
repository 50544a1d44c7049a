/*
 * Streams each region's asset containers in and out and keeps one state record per region. A load
 * by name queues the region's own packs, then the shared ones; each container ends up in
 * CompleteAsset, which initialises it and counts it off until the region is Loaded. The region
 * records are read in place from the level's data, so IsRuntimeDataSound has to pass before a
 * manager is built on them. Completions reach the manager through sm_instance, which lets a late
 * one notice that its manager is gone. Sound groups take a separate path through ASoundLoadHelper
 * and do not affect a region's state.
 */
#include "game/App/ARegionManager.h"

#include <cstdio>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TMaterialRecord.h"
#include "engine/Shaders/TWorldShader.h"
#include "engine/Sound/TSound.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/IO/AAssetLoader.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/GameController/AGameStatus.h"

using namespace Varen;

ARegionManager* ARegionManager::sm_instance = TNULL;

namespace {

const TCHAR* const EFFECT_PACKS[] = { "data/Plom_FX/AssetPack.vrb", "data/ComposedFX/AssetPack.vrb" };
const TCHAR* const CHARACTER_PACK = "data/PlomChar/AssetPack.vrb";
const TCHAR* const CHARACTER_PACK_MULTIPLAYER = "data/PlomChar_MP/AssetPack.vrb";

// The array of a_iCount text pointers lies in the container and so does every text.
TBOOL AreTextsSound(const TVRB& a_rVRB, const TPtr32<const TCHAR>* a_pTexts, TINT32 a_iCount)
{
	// The array's extent is checked before an element is read; otherwise a bad count would make
	// the loop read outside the container.
	if (!TVRBSpan::IsArray(&a_rVRB, a_pTexts, a_iCount, sizeof(TPtr32<const TCHAR>))) return TFALSE;
	for (TINT32 i = 0; i < a_iCount; i++) {
		if (!TVRBSpan::IsString(&a_rVRB, a_pTexts[i].Get())) return TFALSE;
	}
	return TTRUE;
}

// The region's pattern records lie in the container, each naming its texture.
TBOOL ArePatternsSound(const TVRB& a_rVRB, const ARegionManager::PatternTexture* a_pPatterns, TINT32 a_iCount)
{
	if (!TVRBSpan::IsArrayOf(&a_rVRB, a_pPatterns, a_iCount)) return TFALSE;
	for (TINT32 i = 0; i < a_iCount; i++) {
		if (!TVRBSpan::IsString(&a_rVRB, a_pPatterns[i].m_szName.Get())) return TFALSE;
	}
	return TTRUE;
}

} // namespace

// Keeps the pointer to the run-time data without copying the records. One manager may exist at a
// time, because completions find it through sm_instance.
ARegionManager::ARegionManager(const RuntimeData* a_pRuntimeData)
    : m_pRuntimeData(a_pRuntimeData), m_pRegionStates(TNULL)
{
	TASSERT(!sm_instance);
	sm_instance = this;
	TINT iNumRegions = GetNumRegions();
	// The trailing parentheses zero the records, so each region starts as REGIONSTATE_Unloaded
	// with both counts at 0.
	if (iNumRegions > 0) m_pRegionStates = new RegionState[iNumRegions]();
}

ARegionManager::~ARegionManager()
{
	TASSERT(sm_instance == this);
	// Once this is null, a container that finishes streaming later takes the freeing branch of
	// OnAssetLoaded. The comparison keeps another manager's registration intact.
	if (sm_instance == this) sm_instance = TNULL;
	for (TINT i = 0; i < GetNumRegions(); i++) {
		// A container still being filled cannot be freed here; its completion frees it.
		TASSERT_MSG(m_pRegionStates[i].m_iAssetCount == 0, "unload the regions before deleting the region manager");
	}
	delete[] m_pRegionStates;
}

// Checks from the outside in: the header record, then the region array, then what each region
// points to. Each step reads only memory that an earlier step has placed inside the container, so
// the order must stay.
TBOOL ARegionManager::IsRuntimeDataSound(const TVRB& a_rVRB, const RuntimeData* a_pRuntimeData)
{
	if (!TVRBSpan::IsInside(&a_rVRB, a_pRuntimeData, sizeof(RuntimeData))) return TFALSE;
	TINT32 iNumRegions = a_pRuntimeData->m_iNumRegions;
	const Region* pRegions = a_pRuntimeData->m_pRegions.Get();
	if (!TVRBSpan::IsArray(&a_rVRB, pRegions, iNumRegions, sizeof(Region))) return TFALSE;
	for (TINT32 i = 0; i < iNumRegions; i++) {
		const Region& rRegion = pRegions[i];
		if (!TVRBSpan::IsString(&a_rVRB, rRegion.m_szName.Get())) return TFALSE;
		if (!AreTextsSound(a_rVRB, rRegion.m_pAssetNames.Get(), rRegion.m_iNumAssets)) return TFALSE;
		if (!AreTextsSound(a_rVRB, rRegion.m_pSoundGroups.Get(), rRegion.m_iNumSoundGroups)) return TFALSE;
		if (!ArePatternsSound(a_rVRB, rRegion.m_pPatternTextures.Get(), rRegion.m_iNumPatternTextures)) return TFALSE;
	}
	return TTRUE;
}

// The first match wins and case counts. LoadRegion and LoadRegionSoundGroups turn their index into
// a name and come back through here, so region names need to be unique.
TINT ARegionManager::FindRegionIndex(const TCHAR* a_szName) const
{
	if (a_szName == TNULL) return -1;
	for (TINT i = 0; i < GetNumRegions(); i++) {
		if (std::strcmp(m_pRuntimeData->m_pRegions.Get()[i].m_szName.Get(), a_szName) == 0) return i;
	}
	return -1;
}

const ARegionManager::RegionState* ARegionManager::GetRegionState(TINT a_iIndex) const
{
	return (a_iIndex >= 0 && a_iIndex < GetNumRegions()) ? &m_pRegionStates[a_iIndex] : TNULL;
}

void ARegionManager::LoadRegion(TINT a_iIndex)
{
	if (a_iIndex < 0 || a_iIndex >= GetNumRegions()) return;
	LoadRegionByName(m_pRuntimeData->m_pRegions.Get()[a_iIndex].m_szName.Get());
}

// A region that is already loading or loaded is left alone, so repeated calls do not queue its
// containers twice.
void ARegionManager::LoadRegionByName(const TCHAR* a_szName)
{
	TINT iRegion = FindRegionIndex(a_szName);
	if (iRegion < 0 || m_pRegionStates[iRegion].m_iState != REGIONSTATE_Unloaded) return;
	RegionState* pRegionState = &m_pRegionStates[iRegion];
	TASSERT_MSG(!pRegionState->m_iAssetCount, "Region already has loaded assets");

	// A container that completes at once can bring the queued count back to 0 and mark the region
	// Loaded while others are still to be queued. The state is therefore set again from the count
	// after both calls.
	QueueOwnAssets(iRegion);
	QueueSharedPacks(iRegion);
	// Loading until every container queued, shared packs included, has completed, so the
	// region is never unloaded under the streaming thread.
	pRegionState->m_iState = pRegionState->m_iQueuedAssetCount > 0 ? REGIONSTATE_Loading : REGIONSTATE_Loaded;
}

void ARegionManager::QueueOwnAssets(TINT a_iRegion)
{
	const Region& rRegion = m_pRuntimeData->m_pRegions.Get()[a_iRegion];
	ACurrentLevelInformation* pLevelInfo = ACurrentLevelInformation::GetSingleton();
	const TCHAR* szFolder = (pLevelInfo != TNULL && pLevelInfo->GetLevel() != TNULL)
	                            ? pLevelInfo->GetLevel()->m_directory.Get()
	                            : TNULL;
	// The folder is the same for every asset, so it is checked once. Folder and asset name must
	// both pass before they are joined into a path.
	TBOOL bFolderSafe = TVRBSpan::IsContainedPath(szFolder);
	TCHAR szPath[PATH_BUFFER_SIZE];
	for (TINT32 i = 0; i < rRegion.m_iNumAssets; i++) {
		const TCHAR* szAsset = rRegion.m_pAssetNames.Get()[i].Get();
		TBOOL bSafe = bFolderSafe && TVRBSpan::IsContainedPath(szAsset);
		TASSERT_MSG(bSafe, "a region asset must be a relative path inside the level's folder");
		// Folder "a" and asset "b" give "data/a/b.vrb". snprintf returns the length the whole text
		// needs, so a result of 1024 or more means the path was cut short; 1023 characters still
		// fit with the terminator.
		TINT iLength = bSafe ? std::snprintf(szPath, sizeof(szPath), "data/%s/%s.vrb", szFolder, szAsset) : -1;
		if (iLength < 0 || iLength >= TINT(sizeof(szPath))) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "Region asset %d of region %d has no valid path", i, a_iRegion);
			// A bad entry costs only itself: the remaining assets are still queued and the region
			// can still reach Loaded.
			continue;
		}
		QueueAsset(a_iRegion, szPath);
	}
}

// These packs are held per region like its own, so each region has its own containers for them and
// frees them when it unloads. Without a game status the single-player character pack is taken.
void ARegionManager::QueueSharedPacks(TINT a_iRegion)
{
	for (const TCHAR* szPack : EFFECT_PACKS) QueueAsset(a_iRegion, szPack);
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	QueueAsset(a_iRegion, (pStatus != TNULL && pStatus->IsMultiplayer()) ? CHARACTER_PACK_MULTIPLAYER : CHARACTER_PACK);
}

void ARegionManager::QueueAsset(TINT a_iRegion, const TCHAR* a_szPath)
{
	RegionState* pRegionState = &m_pRegionStates[a_iRegion];
	TASSERT(pRegionState->m_iAssetCount < MaxAssets);
	// With 29 own packs the two effect packs and the character pack fill slots 29 to 31. As the
	// shared packs come last, a thirtieth own pack would leave no slot for the character pack.
	if (pRegionState->m_iAssetCount >= MaxAssets) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Region %d lists more than %d containers; '%s' is not loaded", a_iRegion, MaxAssets, a_szPath);
		return;
	}
	TVRB* pVRB = new TVRB();
	// The container is recorded and counted before the loader sees it, because CompleteAsset
	// accepts only a container it finds in this list.
	pRegionState->m_apAssets[pRegionState->m_iAssetCount++] = pVRB;
	pRegionState->m_iQueuedAssetCount++;

	// The index itself travels in the pointer, not the address of a RegionState, so the callback
	// has nothing dangling to follow if the manager has been deleted.
	void* pUserData = reinterpret_cast<void*>(static_cast<TINTPTR>(a_iRegion));
	if (AAssetLoader::QueueOrLoad(pVRB, a_szPath, &OnAssetLoaded, pUserData,
	                              "no asset-streaming job free for a region container") != TNULL)
		return;
	// A null job means that no callback is awaited, so the completion is done here directly.
	CompleteAsset(a_iRegion, pVRB);
}

void ARegionManager::OnAssetLoaded(TVRB* a_pVRB, void* a_pUserData)
{
	TINT iRegion = TINT(reinterpret_cast<TINTPTR>(a_pUserData));
	// The instance may be a newer manager than the one that queued the container. CompleteAsset
	// then finds no such container in the region and returns false, and the container is freed
	// below.
	if (sm_instance != TNULL && sm_instance->CompleteAsset(iRegion, a_pVRB)) return;
	// Queued by a manager deleted meanwhile: now that the loader is done with it, it goes.
	a_pVRB->Close();
	delete a_pVRB;
}

TBOOL ARegionManager::CompleteAsset(TINT a_iRegion, TVRB* a_pVRB)
{
	if (a_iRegion < 0 || a_iRegion >= GetNumRegions()) return TFALSE;
	RegionState* pRegionState = &m_pRegionStates[a_iRegion];
	TBOOL bOwned = TFALSE;
	// Only the pointer value is compared, so a container of another manager is turned away before
	// anything is initialised or counted.
	for (TINT i = 0; i < pRegionState->m_iAssetCount; i++) bOwned |= pRegionState->m_apAssets[i] == a_pVRB;
	if (!bOwned) return TFALSE;

	// Initialising comes before the count drops, so a region reads as Loaded only after its last
	// container has been through InitAssets.
	InitialiseAsset(a_pVRB);
	TASSERT_MSG(pRegionState->m_iQueuedAssetCount > 0, "Finished loading a VRB even though there's none queued?");
	if (pRegionState->m_iQueuedAssetCount > 0 && --pRegionState->m_iQueuedAssetCount == 0)
		pRegionState->m_iState = REGIONSTATE_Loaded;
	return TTRUE;
}

// Hands the record back unchanged; the hook is used only for its side effect of creating the info,
// which ReleaseMaterialInfo later gives back.
TMaterialRecord* ARegionManager::CreateMaterialInfo(TMaterialRecord* a_pRecord, void*)
{
	if (AMaterialManager* pManager = AMaterialManager::GetSingleton())
		pManager->GetOrCreateMaterialInfo(a_pRecord, TNULL, TNULL);
	return a_pRecord;
}

void ARegionManager::ReleaseMaterialInfo(void*, TMaterialRecord* a_pRecord)
{
	if (AMaterialManager* pManager = AMaterialManager::GetSingleton()) pManager->ReleaseMaterialInfo(a_pRecord, TNULL);
}

// Looks up the info that CreateMaterialInfo made for the same record. Without a material manager
// the user data becomes null.
void ARegionManager::OnWorldMaterialCreated(TWorldMaterial* a_pMaterial, const void* a_pMetaMaterial)
{
	AMaterialManager* pManager = AMaterialManager::GetSingleton();
	const TMaterialRecord* pMetaMaterial = static_cast<const TMaterialRecord*>(a_pMetaMaterial);
	a_pMaterial->SetUserData(pManager != TNULL ? pManager->FindMaterialInfo(pMetaMaterial, TNULL) : TNULL);
}

// Drops the link so that the world material does not keep pointing at info that
// ReleaseMaterialInfo gives up.
void ARegionManager::OnWorldMaterialDestroyed(TWorldMaterial* a_pMaterial)
{
	a_pMaterial->SetUserData(TNULL);
}

void ARegionManager::InitialiseAsset(TVRB* a_pVRB)
{
	// Around the initialisation each material gets its info record, which the world materials
	// made from it take as their user data.
	TWorldShader* pWorldShader = TWorldShader::GetSingleton();
	// The hook and the callback are shared settings, not tied to this container. They are cleared
	// right after InitAssets so that materials created elsewhere do not pass through them.
	TMaterialManager::SetCreateHook(&CreateMaterialInfo, TNULL);
	if (pWorldShader != TNULL) pWorldShader->SetMaterialCreatedCallback(&OnWorldMaterialCreated);
	TAssetInit::InitAssets(a_pVRB, TTRUE, 1);
	TMaterialManager::SetCreateHook(TNULL, TNULL);
	if (pWorldShader != TNULL) pWorldShader->SetMaterialCreatedCallback(TNULL);
}

void ARegionManager::UnloadAsset(TVRB* a_pVRB)
{
	TWorldShader* pWorldShader = TWorldShader::GetSingleton();
	TMaterialManager::SetDestroyHook(&ReleaseMaterialInfo, TNULL);
	if (pWorldShader != TNULL) pWorldShader->SetMaterialDestroyedCallback(&OnWorldMaterialDestroyed);
	// The assets are torn down while both hooks are set and the container is still open; closing
	// and deleting it come last.
	TAssetInit::DeinitAssets(a_pVRB);
	TMaterialManager::SetDestroyHook(TNULL, TNULL);
	if (pWorldShader != TNULL) pWorldShader->SetMaterialDestroyedCallback(TNULL);
	a_pVRB->Close();
	delete a_pVRB;
}

void ARegionManager::UnloadRegion(const TCHAR* a_szName)
{
	TINT iRegion = FindRegionIndex(a_szName);
	if (iRegion >= 0) UnloadRegionAt(iRegion);
}

void ARegionManager::UnloadAllRegions()
{
	for (TINT i = 0; i < GetNumRegions(); i++) UnloadRegionAt(i);
}

void ARegionManager::UnloadRegionAt(TINT a_iRegion)
{
	RegionState* pRegionState = &m_pRegionStates[a_iRegion];
	// A loading region keeps its containers, since the loader may still be filling them. Its state
	// and counts stay as they are for the completions to finish.
	if (pRegionState->m_iState == REGIONSTATE_Loaded) {
		for (TINT i = 0; i < pRegionState->m_iAssetCount; i++) {
			UnloadAsset(pRegionState->m_apAssets[i]);
			pRegionState->m_apAssets[i] = TNULL;
		}
		// Resetting the count lets the next load fill the list from slot 0 and satisfies the
		// assertion in LoadRegionByName.
		pRegionState->m_iAssetCount = 0;
		pRegionState->m_iState = REGIONSTATE_Unloaded;
	}
	// The sound loader's groups and projects go with the region.
	if (Varen::TSound* pSound = Varen::TSound::GetSingleton(); pSound != TNULL && pSound->IsInitialised()) ASoundInterface::UnloadAllSounds();
}

void ARegionManager::LoadRegionSoundGroups(TINT a_iIndex)
{
	if (a_iIndex < 0 || a_iIndex >= GetNumRegions()) return;
	LoadRegionSoundGroupsByName(m_pRuntimeData->m_pRegions.Get()[a_iIndex].m_szName.Get());
}

// Only hands the group names to the sound loader. UpdateSoundLoading has to be called afterwards
// to move the work on, and IsSoundLoading tells when it is over.
void ARegionManager::LoadRegionSoundGroupsByName(const TCHAR* a_szName)
{
	const TINT iRegion = FindRegionIndex(a_szName);
	ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	if (iRegion < 0 || pLoader == TNULL) return;
	const Region& rRegion = m_pRuntimeData->m_pRegions.Get()[iRegion];
	pLoader->AddSoundGroupsToLoad(rRegion.m_iNumSoundGroups, rRegion.m_pSoundGroups.Get());
	pLoader->AddInGameGroups();
}

// False means that no region is in flight, not that one is loaded: it also holds when all are
// unloaded or there are none.
TBOOL ARegionManager::IsLoading() const
{
	for (TINT i = 0; i < GetNumRegions(); i++) {
		if (m_pRegionStates[i].m_iState == REGIONSTATE_Loading) return TTRUE;
	}
	return TFALSE;
}

TBOOL ARegionManager::IsSoundLoading() const
{
	const ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	// A loader at rest short of its end (nothing queued) would never get there.
	return pLoader != TNULL && pLoader->IsLoading();
}

void ARegionManager::UpdateSoundLoading()
{
	if (ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton()) pLoader->Update();
}

TINT ARegionManager::GetNumPatternTextures(TINT a_region) const
{
	TBOOL bValid = a_region >= 0 && a_region < GetNumRegions();
	TASSERT_SITE(bValid, "a_region >= 0 && a_region < m_pRuntimeData->m_iNumRegions", "TASSERT");
	return bValid ? m_pRuntimeData->m_pRegions.Get()[a_region].m_iNumPatternTextures : 0;
}

// A bad region gives a count of 0, which no index can be below, so both arguments are covered by
// one test. The result points into the level's data, and what a caller writes there stays for
// later callers.
ARegionManager::PatternTexture* ARegionManager::GetPatternTexture(TINT a_region, TINT a_index) const
{
	TINT iCount = GetNumPatternTextures(a_region);
	TBOOL bValid = a_index >= 0 && a_index < iCount;
	TASSERT_SITE(bValid, "a_index >= 0 && a_index < GetNumPatternTextures( a_region )", "TASSERT");
	if (!bValid) return TNULL;
	return m_pRuntimeData->m_pRegions.Get()[a_region].m_pPatternTextures.Get() + a_index;
}
