#pragma once
// What the entity framework asks of the subsystems built after it: the terrain's cells and
// region, the game status, and the level's managers that the loader, the pools and the
// entity-system start and stop drive. One instance is installed at a time (tests install a
// recording one); the default answers as a program without those subsystems: no cells, a
// single-player game in no special mode, and every manager call does nothing. Each operation
// moves to its real owner once that exists.

#include "engine/Core/TTypes.h"

namespace Varen {
class TVector4;
}

class ABaseEntity;

namespace TerrainTypes {
struct Cell;
struct Region;
} // namespace TerrainTypes

class AEntityNeighbours
{
public:
	// Per-level managers and shared data the entity-system start makes and its stop destroys,
	// other than the named-VRB registry, the pose factory, the entity factory, the pools, the
	// spatial hash and the level-data holders.
	enum MANAGER : TINT
	{
		MANAGER_BuildPathJobQueue,
		MANAGER_MovementData,        // "GlobalData_AMovementComponentData_EntityData"
		MANAGER_ShakerData,          // "GlobalData_AShakerComponentData_EntityData"
		MANAGER_CharData,            // "GlobalData_ACharEntityData_EntityData"
		MANAGER_ProjectileManager,
		MANAGER_MoveProbes,          // the move probes' and jump trajectories' static data
		MANAGER_EnemyManager,
		MANAGER_FXSurfaceLists,
		MANAGER_GndMotorList,
		MANAGER_SpawnedCivManager,
		MANAGER_WaypointFreeList,    // the AI paths' free waypoints, released by the stop only
	};

	AEntityNeighbours() = default;
	virtual ~AEntityNeighbours() = default;

	AEntityNeighbours(const AEntityNeighbours&) = delete;
	AEntityNeighbours& operator=(const AEntityNeighbours&) = delete;

	// The installed instance, or the default one.
	static AEntityNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static AEntityNeighbours* Install(AEntityNeighbours* a_pNeighbours);

	// ATerrain2: the cell holding the position in the current region, or null.
	virtual TerrainTypes::Cell* GetCellFromPos(const Varen::TVector4& a_rvPosition);
	// ATerrain2: the cells of the active buckets, in the buckets' list order.
	virtual TINT GetNumActiveCells();
	virtual TerrainTypes::Cell* GetActiveCell(TINT a_iIndex);
	// ATerrain2Interface: the record of the current region, or null.
	virtual const TerrainTypes::Region* GetCurrentRegion();

	// AGameStatus: -1 outside multiplayer, else 0..3; the level mode (-1 none, 0 normal,
	// 1 free paint, 2, 3); whether the level data is a multiplayer level.
	virtual TINT GetMultiPlayerGameType();
	virtual TINT GetLevelMode();
	virtual TBOOL IsMultiplayerLevel();

	// The loader's level-loaded steps: ABuildingManager's paintable-block set-up and landmark
	// pass; AChallengeManager's challenges of the level built, or in levels without challenges
	// its camera regions switched off.
	virtual void SetUpPaintableBlocks();
	virtual void CreateLevelChallenges();
	virtual void SkipLevelChallenges();
	virtual void RunLandmarkPass();

	// AEnemyManager: the enemies of a type made for the pools (returning how many were made),
	// two update nodes per enemy of a total, the enemies' components (their models first), and
	// the step for the enemies waiting in its free lists after every placed entity's
	// (DeactivateAll follows it).
	virtual TINT32 CreateEnemies(TINT32 a_iType, TINT32 a_iCount);
	virtual void CreateEnemyRecords(TINT32 a_iTotal);
	virtual void LoadEnemyModels();
	virtual void FinishEnemies();
	// ASpawnedCivManager's count of civilians to place, raising it, and making its records over
	// the current region's grid.
	virtual TINT GetCiviliansToPlace();
	virtual void AddCiviliansToPlace(TINT a_iCount);
	virtual void CreateCivilianRecords();
	// The index of the ground material a character's motor stands on (0 "surface_dust(default)"
	// .. 7 "surface_wood"); -1 for entities without a ground motor.
	virtual TINT GetGroundMaterial(ABaseEntity* a_pEntity);

	// The managers of MANAGER, made and destroyed here; the entity system makes the ground motors'
	// movement data and list itself. Not built yet: the characters' shared data (MANAGER_CharData),
	// for which ACharEntity has no reader.
	virtual void CreateManager(MANAGER a_eManager);
	virtual void DestroyManager(MANAGER a_eManager);

private:
	static AEntityNeighbours* ms_pInstalled;
};
