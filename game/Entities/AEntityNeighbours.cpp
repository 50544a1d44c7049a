/*
 * Answers the entity framework's questions by asking the subsystems' singletons, and passes its
 * level-load, start and stop requests on to them. Callers go through Get, which gives the
 * installed instance or a default one; the methods are virtual so that an installed instance can
 * answer differently. Singletons are fetched anew in each call and none is kept here, because
 * CreateManager and DestroyManager change which of them exist. Where a singleton is tested and
 * missing, the answer is null, zero, -1 or false, or the request does nothing.
 */
#include "game/Entities/AEntityNeighbours.h"

#include "engine/Math/TIntersect.h"
#include "engine/Math/TVector4.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/AAIJumpTrajectory.h"
#include "game/Entities/AAIMoveProbe.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/ABuildPathJobQueue.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/Entities/APropFXSurface.h"
#include "game/Entities/ASpawnedCivManager.h"
#include "game/Entities/AShakerComponent.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "game/Terrain2/ACellBucket.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/ATerrain2Interface.h"

AEntityNeighbours* AEntityNeighbours::ms_pInstalled = TNULL;

// The default is built on the first call, even when another instance is installed, and lives until
// the program ends.
AEntityNeighbours& AEntityNeighbours::Get()
{
	static AEntityNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

// Ownership does not pass: the caller keeps its instance alive while installed and puts the
// returned one back afterwards. Passing that result on works even when it is null, since null
// selects the default again.
AEntityNeighbours* AEntityNeighbours::Install(AEntityNeighbours* a_pNeighbours)
{
	AEntityNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

TerrainTypes::Cell* AEntityNeighbours::GetCellFromPos(const Varen::TVector4& a_rvPos)
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	ATerrain2Interface* pInterface = ATerrain2Interface::GetInstance();
	if (pTerrain == TNULL || pInterface == TNULL) return TNULL;
	// Starts as null so that a lookup that writes nothing still reports no cell.
	TerrainTypes::Cell* pCell = TNULL;
	pTerrain->GetCellFromPos(pInterface->GetCurrentRegion(), &a_rvPos, &pCell);
	return pCell;
}

TINT AEntityNeighbours::GetNumActiveCells()
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	return pTerrain != TNULL ? pTerrain->GetActiveCells().Size() : 0;
}

// Walks the list from its start on each call, so visiting n cells by index takes about n * n / 2
// steps. An index is good only while the list stays unchanged; one past the end gives null.
TerrainTypes::Cell* AEntityNeighbours::GetActiveCell(TINT a_iIndex)
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	if (pTerrain == TNULL || a_iIndex < 0) return TNULL;
	TINT i = 0;
	for (auto it = pTerrain->GetActiveCells().Begin(); it != pTerrain->GetActiveCells().End(); ++it, i++)
		if (i == a_iIndex) return it->GetCell();
	return TNULL;
}

const TerrainTypes::Region* AEntityNeighbours::GetCurrentRegion()
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	ATerrain2Interface* pInterface = ATerrain2Interface::GetInstance();
	return (pTerrain != TNULL && pInterface != TNULL) ? pTerrain->GetRegion(pInterface->GetCurrentRegion()) : TNULL;
}

TINT AEntityNeighbours::GetMultiPlayerGameType()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetMultiPlayerGameType() : AGameStatus::GAMETYPE_MP_NONE;
}

TINT AEntityNeighbours::GetLevelMode()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetLevelMode() : -1;
}

TBOOL AEntityNeighbours::IsMultiplayerLevel()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsMultiplayer();
}

// Any missing link on the way from entity to pathfinding, motor and surface gives -1, so an entity
// in the air or without a motor needs no test by the caller if its surface is null.
TINT AEntityNeighbours::GetGroundMaterial(ABaseEntity* a_pEntity)
{
	APathfindingComponent* pPathfinding = a_pEntity != TNULL ? a_pEntity->GetPathfindingComponent() : TNULL;
	AGndMotorComponent* pMotor = pPathfinding != TNULL ? pPathfinding->GetMotor() : TNULL;
	const Varen::TSurfaceType* pSurface = pMotor != TNULL ? pMotor->GetGroundSurface() : TNULL;
	return pSurface != TNULL ? pSurface->m_iIndex : -1;
}

void AEntityNeighbours::SetUpPaintableBlocks()
{
	if (ABuildingManager* pBuildings = ABuildingManager::GetSingleton()) pBuildings->LoadPaintableBlocks();
}

void AEntityNeighbours::CreateLevelChallenges()
{
	if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton()) pChallenges->Create();
}

void AEntityNeighbours::SkipLevelChallenges()
{
	if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton()) pChallenges->DisableAllCameraRegions();
}

void AEntityNeighbours::RunLandmarkPass()
{
	// The pass is a static call, so the manager's existence is tested separately.
	if (ABuildingManager::GetSingleton() != TNULL) ABuildingManager::OnEntitiesLoaded();
}

TINT32 AEntityNeighbours::CreateEnemies(TINT32 a_iType, TINT32 a_iCount)
{
	AEnemyManager* pEnemies = AEnemyManager::GetSingleton();
	return pEnemies != TNULL ? pEnemies->CreatePool(a_iType, a_iCount) : 0;
}

void AEntityNeighbours::CreateEnemyRecords(TINT32 a_iTotal)
{
	if (AEnemyManager* pEnemies = AEnemyManager::GetSingleton()) pEnemies->CreateUpdateNodes(a_iTotal);
}

void AEntityNeighbours::LoadEnemyModels()
{
	if (AEnemyManager* pEnemies = AEnemyManager::GetSingleton()) pEnemies->PrepareComponents();
}

void AEntityNeighbours::FinishEnemies()
{
	if (AEnemyManager* pEnemies = AEnemyManager::GetSingleton()) pEnemies->FinishLevelLoad();
}

TINT AEntityNeighbours::GetCiviliansToPlace()
{
	ASpawnedCivManager* pManager = ASpawnedCivManager::GetSingleton();
	return pManager != TNULL ? pManager->GetCapacity() : 0;
}

void AEntityNeighbours::AddCiviliansToPlace(TINT a_iCount)
{
	if (ASpawnedCivManager* pManager = ASpawnedCivManager::GetSingleton()) pManager->AddCapacity(a_iCount);
}

void AEntityNeighbours::CreateCivilianRecords()
{
	ASpawnedCivManager* pManager = ASpawnedCivManager::GetSingleton();
	if (pManager == TNULL) return;
	const TerrainTypes::Region* pRegion = GetCurrentRegion();
	// Init is still called without a region, with a null grid; only a missing manager skips it.
	pManager->Init(pRegion != TNULL ? pRegion->grid.Get() : TNULL);
}

// The objects made with new are not kept here: they are reached and later deleted through their
// singleton accessors. The tests before new keep a repeated start from making a second one. Kinds
// without a case, such as MANAGER_WaypointFreeList, fall to the default and make nothing.
void AEntityNeighbours::CreateManager(MANAGER a_eManager)
{
	switch (a_eManager) {
	case MANAGER_EnemyManager:
		if (AEnemyManager::GetSingleton() == TNULL) new AEnemyManager;
		break;
	case MANAGER_BuildPathJobQueue:
		// The one job queue the game updates: a queue some other owner still holds stays.
		if (AJobQueue::GetInstance() == TNULL) new ABuildPathJobQueue;
		break;
	case MANAGER_MoveProbes:
		AAIJumpTrajectory::OnEntitySystemStart();
		AAIMoveProbe::OnEntitySystemStart();
		break;
	case MANAGER_FXSurfaceLists: APropFXSurface::CreateNodePool(); break;
	case MANAGER_ShakerData: AShakerComponent::LoadData(); break;
	case MANAGER_SpawnedCivManager:
		if (ASpawnedCivManager::GetSingleton() == TNULL) new ASpawnedCivManager;
		break;
	case MANAGER_ProjectileManager:
		if (AProjectileManager::GetSingleton() == TNULL) new AProjectileManager;
		break;
	default: break;
	}
}

// Deleting a null singleton does nothing, so a stop without a matching start is harmless for the
// managers made with new. The static calls have no such test here. MANAGER_WaypointFreeList has a
// case here although CreateManager has none.
void AEntityNeighbours::DestroyManager(MANAGER a_eManager)
{
	switch (a_eManager) {
	case MANAGER_EnemyManager:
		delete AEnemyManager::GetSingleton();
		break;
	case MANAGER_BuildPathJobQueue:
		delete ABuildPathJobQueue::GetInstance();
		break;
	case MANAGER_WaypointFreeList:
		AAIWaypoint::DeleteFreeList();
		break;
	case MANAGER_MoveProbes:
		AAIJumpTrajectory::OnEntitySystemStop();
		AAIMoveProbe::OnEntitySystemStop();
		break;
	case MANAGER_FXSurfaceLists: APropFXSurface::DestroyNodePool(); break;
	case MANAGER_ShakerData: AShakerComponent::UnloadData(); break;
	case MANAGER_SpawnedCivManager: delete ASpawnedCivManager::GetSingleton(); break;
	case MANAGER_ProjectileManager: delete AProjectileManager::GetSingleton(); break;
	default: break;
	}
}
