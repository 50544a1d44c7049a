#pragma once
// The regions of the current level: per region, the asset containers it needs (its own packs
// from the level's folder, then the shared effect and character packs), streamed through the
// asset loader and initialised when they arrive, and unloaded again as a whole. The run-time
// data comes from the level's region block, which must outlive the manager.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

namespace Varen {
class TMaterialRecord;
class TTexture;
class TVRB;
class TWorldMaterial;
}

class ARegionManager
{
public:
	// Containers of one region: at most 29 own packs plus the three shared ones.
	static constexpr TINT MaxAssets = 32;
	static constexpr TINT PATH_BUFFER_SIZE = 1024;

	enum REGIONSTATE : TINT32
	{
		REGIONSTATE_Unloaded = 0,
		REGIONSTATE_Loading = 1,
		REGIONSTATE_Loaded = 2,
	};

	// File records of symbol "RegionRuntimeData", used in place.
	// A paint pattern of the region. The player manager fills in the texture found by the name
	// and switches the flag, which is the pattern stage's multipass blend type (1 or 2).
	struct PatternTexture
	{
		Varen::TPtr32<const TCHAR> m_szName;
		Varen::TPtr32<Varen::TTexture> m_pTex;
		TINT32 m_iFlag;
		// The pattern id 0..15 that players and buildings name it by.
		TINT32 m_iIndex;
		TUINT32 m_uiUnused;
	};

	struct Region
	{
		Varen::TPtr32<const TCHAR> m_szName;
		TINT32 m_iNumAssets;
		// File names without extension, in the level's data folder.
		Varen::TPtr32<Varen::TPtr32<const TCHAR>> m_pAssetNames;
		TINT32 m_iNumSoundGroups;
		Varen::TPtr32<Varen::TPtr32<const TCHAR>> m_pSoundGroups;
		TINT32 m_iNumPatternTextures;
		Varen::TPtr32<PatternTexture> m_pPatternTextures;
	};

	struct RuntimeData
	{
		Varen::TPtr32<Region> m_pRegions;
		TINT32 m_iNumRegions;
	};

	struct RegionState
	{
		TINT32 m_iState;
		Varen::TVRB* m_apAssets[MaxAssets];
		TINT32 m_iAssetCount;
		// Queued and not completed yet.
		TINT32 m_iQueuedAssetCount;
	};

	// Null data gives a manager without regions.
	explicit ARegionManager(const RuntimeData* a_pRuntimeData);
	// The regions must have been unloaded; containers still streaming are freed when their
	// load completes.
	~ARegionManager();

	static ARegionManager* GetSingleton() { return sm_instance; }

	// Whether every count, array and text of the data lies inside the container's sections.
	static TBOOL IsRuntimeDataSound(const Varen::TVRB& a_rVRB, const RuntimeData* a_pRuntimeData);

	// Nothing for an index outside the regions.
	void LoadRegion(TINT a_iIndex);
	// Nothing unless the region exists and is unloaded.
	void LoadRegionByName(const TCHAR* a_szName);
	void LoadRegionSoundGroups(TINT a_iIndex);
	void LoadRegionSoundGroupsByName(const TCHAR* a_szName);
	// Only a loaded region is unloaded; a loading one is left as it is.
	void UnloadRegion(const TCHAR* a_szName);
	void UnloadAllRegions();

	TBOOL IsLoading() const;
	TBOOL IsSoundLoading() const;
	void UpdateSoundLoading();

	TINT GetNumRegions() const { return m_pRuntimeData != TNULL ? m_pRuntimeData->m_iNumRegions : 0; }
	// Null for an index outside the regions.
	const RegionState* GetRegionState(TINT a_iIndex) const;
	// 0 (reported) for a region outside the data.
	TINT GetNumPatternTextures(TINT a_region) const;
	// Null (reported) for an entry outside the region's list.
	PatternTexture* GetPatternTexture(TINT a_region, TINT a_index) const;

private:
	TINT FindRegionIndex(const TCHAR* a_szName) const;
	void QueueOwnAssets(TINT a_iRegion);
	void QueueSharedPacks(TINT a_iRegion);
	void QueueAsset(TINT a_iRegion, const TCHAR* a_szPath);
	void UnloadRegionAt(TINT a_iRegion);
	static void UnloadAsset(Varen::TVRB* a_pVRB);
	static void InitialiseAsset(Varen::TVRB* a_pVRB);
	// The material hooks around them: info records of the material manager, and their link
	// from the world materials made meanwhile.
	static Varen::TMaterialRecord* CreateMaterialInfo(Varen::TMaterialRecord* a_pRecord, void* a_pUserData);
	static void ReleaseMaterialInfo(void* a_pUserData, Varen::TMaterialRecord* a_pRecord);
	static void OnWorldMaterialCreated(Varen::TWorldMaterial* a_pMaterial, const void* a_pMetaMaterial);
	static void OnWorldMaterialDestroyed(Varen::TWorldMaterial* a_pMaterial);
	// The loader's completion callback; the user value is the region index.
	static void OnAssetLoaded(Varen::TVRB* a_pVRB, void* a_pUserData);
	// False when the region does not hold the container.
	TBOOL CompleteAsset(TINT a_iRegion, Varen::TVRB* a_pVRB);

	static ARegionManager* sm_instance;

	const RuntimeData* m_pRuntimeData;
	RegionState* m_pRegionStates;
};

static_assert(sizeof(ARegionManager::PatternTexture) == 20);
static_assert(offsetof(ARegionManager::PatternTexture, m_iIndex) == 12);
static_assert(sizeof(ARegionManager::Region) == 28);
static_assert(offsetof(ARegionManager::Region, m_iNumSoundGroups) == 12);
static_assert(offsetof(ARegionManager::Region, m_pPatternTextures) == 24);
static_assert(sizeof(ARegionManager::RuntimeData) == 8);
