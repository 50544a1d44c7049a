/*
 * Brings the entity managers of a level up and down in fixed sequences. StartEntitySystem must run
 * before CreateEntityHash, because the hash is initialised with the entity factory singleton. Most
 * objects are created with new and the pointer dropped; StopEntitySystem reaches them again
 * through GetSingleton, while the managers behind AEntityNeighbours are addressed by their enum
 * value.
 */
#include "game/Entities/AEntitySystem.h"

#include <cmath>

#include "game/Animation/AAnimationPoseFactory.h"
#include "game/Entities/AAINetwork.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APickupData.h"
#include "game/Entities/APickupableComponent.h"
#include "game/Entities/APlatformManager.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/AVRBResource.h"
#include "game/Entities/AWaypointData.h"
#include "game/Entities/AZJumpData.h"
#include "game/Terrain2/TerrainTypes.h"

namespace {

// The hash reaches this many grid cells beyond the region on each side, in squares this wide.
constexpr TINT HASH_MARGIN_CELLS = 2;
constexpr TFLOAT HASH_SQUARE_SIZE = 16.0f;

// A singleton that does not exist is skipped, so the stop also works for a level that did not get
// through all its loading stages.
template <class T>
void DestroySingleton()
{
	if (T* pInstance = T::GetSingleton()) delete pInstance;
}

} // namespace

void StartEntitySystem()
{
	AEntityNeighbours& rNeighbours = AEntityNeighbours::Get();
	new AVRBResourceManager;
	AAnimationPoseFactory* pPoses = new AAnimationPoseFactory;
	// The pose factory gets its file only if the entity data is already there; otherwise it is
	// left without one.
	if (AEntityData* pData = AEntityData::GetSingleton()) pPoses->SetPoseVRB(pData->GetVRB(AEntityData::FILE_PoseData));
	new AAINetwork;
	rNeighbours.CreateManager(AEntityNeighbours::MANAGER_BuildPathJobQueue);
	new AEntityFactory;
	AGndMotorComponent::LoadData();
	APickupableComponent::LoadGlobalData();
	rNeighbours.CreateManager(AEntityNeighbours::MANAGER_ShakerData);
	rNeighbours.CreateManager(AEntityNeighbours::MANAGER_CharData);
	rNeighbours.CreateManager(AEntityNeighbours::MANAGER_ProjectileManager);
	rNeighbours.CreateManager(AEntityNeighbours::MANAGER_MoveProbes);
	new APooledEntityManager;
	rNeighbours.CreateManager(AEntityNeighbours::MANAGER_EnemyManager);
	rNeighbours.CreateManager(AEntityNeighbours::MANAGER_FXSurfaceLists);
	new APickupData;
	new AGndMotorList;
	new APlatformManager;
	rNeighbours.CreateManager(AEntityNeighbours::MANAGER_SpawnedCivManager);
}

void CreateEntityHash(const TerrainTypes::Header& a_rHeader)
{
	// Region 0 and its grid are read without a test, so the header must hold at least one region
	// with a grid.
	const TerrainTypes::CellGrid& rGrid = *a_rHeader.regions.Get()[0].grid;
	const TFLOAT fCell = TerrainTypes::CellGrid::CELL_SIZE;
	const TFLOAT fXMin = rGrid.originX - HASH_MARGIN_CELLS * fCell;
	const TFLOAT fZMin = rGrid.originZ - HASH_MARGIN_CELLS * fCell;
	// The margin counts on both sides. A grid 10 cells wide with its origin at 0 spans -300 to
	// 1800, which is 14 cells of 150 or 2100 units; 2100 / 16 = 131.25 rounds to 131 squares, each
	// slightly wider than 16.
	const TFLOAT fWidth = TFLOAT(rGrid.width + 2 * HASH_MARGIN_CELLS) * fCell;
	const TFLOAT fDepth = TFLOAT(rGrid.height + 2 * HASH_MARGIN_CELLS) * fCell;
	AEntityHash* pHash = new AEntityHash;
	pHash->Init(AEntityFactory::GetSingleton(), fXMin, fZMin, fXMin + fWidth, fZMin + fDepth,
	            TINT(std::lround(fWidth / HASH_SQUARE_SIZE)), TINT(std::lround(fDepth / HASH_SQUARE_SIZE)));
}

void StopEntitySystem()
{
	AEntityNeighbours& rNeighbours = AEntityNeighbours::Get();
	// This order is not the start's reversed: the projectile manager, for one, is made before the
	// pools and also destroyed before them. Keep the sequence when adding a manager, and place the
	// new one by what it uses.
	rNeighbours.DestroyManager(AEntityNeighbours::MANAGER_SpawnedCivManager);
	rNeighbours.DestroyManager(AEntityNeighbours::MANAGER_ProjectileManager);
	DestroySingleton<APooledEntityManager>();
	rNeighbours.DestroyManager(AEntityNeighbours::MANAGER_EnemyManager);
	rNeighbours.DestroyManager(AEntityNeighbours::MANAGER_MoveProbes);
	rNeighbours.DestroyManager(AEntityNeighbours::MANAGER_WaypointFreeList);
	rNeighbours.DestroyManager(AEntityNeighbours::MANAGER_FXSurfaceLists);
	AGndMotorComponent::UnloadData();
	APickupableComponent::ReleaseGlobalData();
	rNeighbours.DestroyManager(AEntityNeighbours::MANAGER_ShakerData);
	rNeighbours.DestroyManager(AEntityNeighbours::MANAGER_CharData);
	DestroySingleton<AAINetwork>();
	rNeighbours.DestroyManager(AEntityNeighbours::MANAGER_BuildPathJobQueue);
	DestroySingleton<AEntityFactory>();
	DestroySingleton<AAnimationPoseFactory>();
	DestroySingleton<AEntityHash>();
	DestroySingleton<AVRBResourceManager>();
	DestroySingleton<APickupData>();
	DestroySingleton<AWaypointData>();
	DestroySingleton<AZJumpData>();
	DestroySingleton<APlatformManager>();
	DestroySingleton<AGndMotorList>();
}

void UpdatePlatformTicking(TFLOAT)
{
	// Does nothing while no platform manager exists, so it may be called outside a level.
	if (APlatformManager* pPlatforms = APlatformManager::GetSingleton()) pPlatforms->UpdateTicking();
}
