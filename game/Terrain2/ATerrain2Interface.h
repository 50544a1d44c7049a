#pragma once
// The game-side owner of the level's terrain: creates every terrain instance's model, collision
// and animation over several loading frames, starts streaming at the start position, decides
// each frame which cells are requested around the tracked position and which resident cell is
// given up when buckets run out, puts cells' bodies into and out of the physics world, and
// answers readiness and view queries. Owns ATerrain2 from its construction to its end.
// Main thread only.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/THPTimer.h"
#include "game/Terrain2/TerrainTypes.h"

namespace Varen {
class TBoxTree;
class TModel;
class TPlane;
class TModelInstance;
class TWorldVIS;
} // namespace Varen

class ACellBucket;
class ACollisionInstance2;
class ASoundBreakpointComponent;
class AModelInstance2;
class ATerrain2;

class ATerrain2Interface
{
public:
	static constexpr TINT NUM_VIEWPORTS = 4;
	static constexpr TINT MAX_RENDERING_CELLS = 96;
	static constexpr TINT CELL_RENDER_LIST_SIZE = 8;
	static constexpr TINT NUM_PHYSICS_CELLS = 4;
	static constexpr TINT INSTANCES_PER_PASS = 5;
	// 0.95 of a 60 Hz frame, in seconds.
	static constexpr TFLOAT CREATE_TIME_SLICE = 0.015833333f;
	static constexpr TUINT16 CREATEFLAG_Pending = 0x1;
	// Instance runtime bits a level restart clears.
	static constexpr TUINT32 RESTART_CLEARED_FLAGS = 0x1E000000;

	typedef void (*t_PositionCallback)(ATerrain2Interface* a_pInterface, Varen::TVector4* a_pOut);
	// The current player's hero body position; false when there is no hero.
	typedef TBOOL (*t_HeroPositionCallback)(Varen::TVector4* a_pOut);

	// How the interface moves collision bodies into and out of the world and asks whether one
	// still waits in the physics manager's add batch. Tests replace it to watch the masks.
	struct BodyOps
	{
		void (*m_fnAdd)(ACollisionInstance2* a_pCollision, TUINT32 a_uiMask);
		void (*m_fnRemove)(ACollisionInstance2* a_pCollision, TUINT32 a_uiMask);
		TBOOL (*m_fnWaitsInAddBatch)(ACollisionInstance2* a_pCollision);
		void (*m_fnBeginBatch)();
		void (*m_fnEndBatch)();
	};

	struct InstAnim
	{
		Varen::TModelInstance* m_pModelInstance = TNULL;
		TerrainTypes::Instance* m_pTerrainInstance = TNULL;
		// The bone the instance rides on; the file's names stay in the record.
		TINT m_iBone = 0;
		// Null when the model has no sound break points.
		ASoundBreakpointComponent* m_pSoundBreakpoints = TNULL;
	};

	struct LowLODEntry
	{
		// The low-detail name pointer of the cells that share the entry.
		const TCHAR* m_szName = TNULL;
		void* m_pModel = TNULL;
		Varen::TWorldVIS* m_pVIS = TNULL;
	};

	// One visibility object per distinct model of the streamed-material instances.
	struct WorldVisEntry
	{
		Varen::TModel* m_pModel = TNULL;
		Varen::TWorldVIS* m_pVIS = TNULL;
	};

	struct FadeRecord
	{
		TFLOAT m_fTime;
		TFLOAT m_fState;
	};

	// What a terrain draw hands to the model renderers. Tests replace it to record the draws.
	// An alpha below 0 means the low-detail model is drawn without alpha blending.
	struct RenderOps
	{
		void (*m_fnDrawCellModel)(TerrainTypes::Cell* a_pCell);
		void (*m_fnDrawCellLowLOD)(TerrainTypes::Cell* a_pCell);
		void (*m_fnDrawModel)(TerrainTypes::Instance* a_pInstance, TFLOAT a_fDistanceSq);
		void (*m_fnDrawLowLOD)(TerrainTypes::Instance* a_pInstance, TFLOAT a_fAlpha, TFLOAT a_fScaleY);
	};
	static constexpr TFLOAT NO_ALPHA = -1.0f;

	// Bodies of static geometry, and of moving pieces, as ACollisionInstance2 selects them.
	static constexpr TUINT32 MASK_STATIC = 32;
	static constexpr TUINT32 MASK_MOVING = 64;

	explicit ATerrain2Interface(TINT a_region = 0, TBOOL a_bSinglePlayer = TTRUE);
	~ATerrain2Interface();

	ATerrain2Interface(const ATerrain2Interface&) = delete;
	ATerrain2Interface& operator=(const ATerrain2Interface&) = delete;

	static ATerrain2Interface* GetInstance() { return sm_Instance; }
	TINT GetCurrentRegion() const { return m_currentRegion; }

	// Level start.
	void OnLevelStart();
	// False once every instance is created; true while work remains (and at once without any).
	TBOOL CreateInstances(TBOOL a_bTimeSliced);
	// A position outside every cell is reported and the nearest cell taken instead.
	void StartAtPosition(const Varen::TVector4* a_pPos);
	void LoadAllCells();
	void OnLevelRestart();

	// Running.
	void Update(TFLOAT a_fDeltaTime);
	TBOOL IsLoading() const;
	TBOOL IsCurrentCellReady() const;
	TBOOL AreNearbyCellsReady() const;
	TBOOL IsPosReady(const Varen::TVector4* a_pPos, TBOOL a_bCheckNeighbours) const;
	void SetInstanceInCellRenderList(TerrainTypes::Instance* a_pInstance, TBOOL a_bAdd);
	ACellBucket* ChooseBucketToFree(TBOOL a_bUrgent);
	void OnCellLoaded(ACellBucket* a_pBucket);
	void OnCellUnloaded(ACellBucket* a_pBucket);

	// Draws the terrain seen through six world-space planes (outward normals) from a_rvCamera, for
	// the a_iViewport-th viewport of the frame; viewports past the fourth share the fourth's fades.
	void Render(const Varen::TPlane* a_pPlanes, const Varen::TVector4& a_rvCamera, TINT a_iViewport);

	void SetPositionCallback(t_PositionCallback a_fnCallback) { m_pfnGetPosition = a_fnCallback; }
	void SetHeroPositionCallback(t_HeroPositionCallback a_fnCallback) { m_pfnGetHeroPosition = a_fnCallback; }

	TINT GetCurrentCell() const { return m_currentCell; }
	TBOOL IsStreaming() const { return m_bStreaming; }
	TBOOL IsCreationPending() const { return (m_uiCreateFlags & CREATEFLAG_Pending) != 0; }
	TFLOAT GetClock() const { return m_fClock; }
	const Varen::TVector4& GetPosition() const { return m_vPosition; }
	const Varen::TVector4& GetStartPosition() const { return m_vStartPosition; }
	const TINT32* GetPhysicsCells() const { return m_aiPhysicsCells; }
	TINT GetCellRenderListCount(TINT a_cell) const { return m_piCellRenderListCounts[a_cell]; }
	TerrainTypes::Instance* const* GetCellRenderList(TINT a_cell) const { return m_ppCellRenderLists[a_cell]; }
	Varen::TBoxTree* GetInstanceTree(TINT a_cell) const;
	// The related cells of a cell of the current region (CellVis::COUNT entries, CellVis::NONE for
	// none); null for a cell outside it.
	const TINT32* GetCellVis(TINT a_cell) const;
	TINT GetNumLowLODEntries() const { return m_numUsedLowLOD; }
	// The shared visibility object of a streamed-material instance; null for index 255, and
	// null, reported, for an index outside the pool.
	Varen::TWorldVIS* GetWorldVis(const TerrainTypes::Instance* a_pInstance) const;
	TINT GetNumWorldVisEntries() const { return TINT(m_numUsedWorldVis); }
	const FadeRecord* GetFades(TINT a_iViewport) const { return m_apFades[a_iViewport]; }
	static const TFLOAT* GetLODDistances() { return ms_afLODDistances; }
	// The model instance made for the instance's animation (flag 0x20), or null.
	Varen::TModelInstance* GetInstAnimModel(const TerrainTypes::Instance* a_pInstance) const;

	// The start time of an instance animation: bit 0 of a_uiFlags a random share of the
	// duration (a_uiRandom a 32-bit draw), bit 1 a_fPhase of it, else 0.
	static TFLOAT GetAnimStartTime(TUINT32 a_uiFlags, TUINT32 a_uiRandom, TFLOAT a_fPhase, TFLOAT a_fDuration);

	static void SetBodyOps(const BodyOps* a_pOps);
	static void SetRenderOps(const RenderOps* a_pOps);
	// The instance's collision: its model's, or the low-detail collision of one without a model.
	static ACollisionInstance2* GetInstanceCollision(const TerrainTypes::Instance* a_pInstance);

private:
	TerrainTypes::Region* GetRegion() const;
	TerrainTypes::Cell* GetCell(TINT a_cell) const;
	TBOOL IsNeighbour(TINT a_cell, TINT a_neighbour) const;
	// Whether a_cell is a neighbour of one of the current cell's neighbours.
	TBOOL TouchesNeighbours(TINT a_cell) const;
	TBOOL IsCellReady(const TerrainTypes::Cell* a_pCell) const;

	void CreateInstance(TerrainTypes::Instance* a_pInstance, TerrainTypes::Cell* a_pCell);
	void CreateInstanceAnim(TerrainTypes::Instance* a_pInstance);
	// From the instance's collision description, else from its model's collision models; null
	// when it has neither.
	static ACollisionInstance2* CreateInstanceCollision(TerrainTypes::Instance* a_pInstance, AModelInstance2* a_pModel);
	void FinishCell(TerrainTypes::Cell* a_pCell);
	void BuildInstanceTrees();
	void LogInstancesCreated();
	void BuildWorldVisPool();
	void ReleaseWorldVisPool();
	void BuildCellLowLODs();
	void ReleaseCellLowLODs();
	LowLODEntry* FindOrAddLowLOD(const TCHAR* a_szName);
	void ReleaseCells();
	void ReleaseInstances();

	void UpdatePositionTracking();
	void DropStaleLoads();
	void UpdateCollisionReadiness();
	void UpdatePhysicsCells();
	void SetCellMovingBodies(TerrainTypes::Cell* a_pCell, TBOOL a_bAdd);

	struct RenderNode
	{
		RenderNode* m_pNext;
		TINT32 m_iCell;
		// Squared distance from the camera to the cell's centre.
		TFLOAT m_fKey;
	};

	void AddRenderNode(TINT a_iCell, TFLOAT a_fKey);
	void RenderCell(TINT a_iCell);
	void RenderInstance(TerrainTypes::Instance* a_pInstance);
	void FadeAndDraw(TerrainTypes::Instance* a_pInstance, TFLOAT a_fDistanceSq);
	static void RenderInstanceCallback(void* a_pItem, void* a_pUserData);
	static TFLOAT SquashScale(TerrainTypes::Instance* a_pInstance, TFLOAT a_fDistanceSq);

	static ACellBucket* ChooseBucketCallback(TBOOL a_bUrgent);
	static void CellLoadedCallback(ACellBucket* a_pBucket);
	static void CellUnloadedCallback(ACellBucket* a_pBucket);

	TINT32 m_currentRegion;
	TINT32 m_currentCell;
	Varen::TVector4 m_vPosition;
	Varen::TVector4 m_vStartPosition;
	t_PositionCallback m_pfnGetPosition;
	t_HeroPositionCallback m_pfnGetHeroPosition;
	TBOOL m_bStreaming;
	InstAnim* m_pInstAnims;
	TINT32 m_numInstAnims;
	Varen::TBoxTree* m_pPerCellInstancesVisTree;
	FadeRecord* m_apFades[NUM_VIEWPORTS];
	TFLOAT m_fClock;
	TUINT16 m_uiCreateFlags;
	TUINT16 m_uiCreateCell;
	TUINT16 m_uiCreateInstance;
	LowLODEntry* m_pCellLowLODPool;
	TINT16 m_numCellLowLODPool;
	TINT16 m_numUsedLowLOD;
	WorldVisEntry* m_pWorldVisPool;
	TUINT32 m_worldVisPoolSize;
	TUINT32 m_numUsedWorldVis;
	TerrainTypes::Instance* (*m_ppCellRenderLists)[CELL_RENDER_LIST_SIZE];
	TINT32* m_piCellRenderListCounts;
	TINT32 m_numCells;
	TINT32 m_aiPhysicsCells[NUM_PHYSICS_CELLS];
	TBOOL m_bSinglePlayer;
	Varen::THPTimer m_oTimer;

	RenderNode m_aRenderNodes[MAX_RENDERING_CELLS];
	RenderNode* m_pRenderingCellsRoot;
	TINT32 m_usedRenderNodes;
	// False while a cell's box tree is walked: the instances of its render list wait for the list.
	TBOOL m_bTreePass;
	TINT32 m_iRenderViewport;
	const Varen::TPlane* m_pRenderPlanes;
	Varen::TVector4 m_vRenderCamera;

	// Squared distances shared with the instance and model drawing.
	static inline TFLOAT ms_afLODDistances[4] = {40000.0f, 40000.0f, 62500.0f, 90000.0f};
	static inline ATerrain2Interface* sm_Instance = TNULL;
};
