#pragma once
// The level's terrain: the header of "terrain.vrb" read in place, the queues that decide which
// cells are resident, the fixed set of cell buckets that hold them, the callback tables that
// tell the game about cells becoming loaded or about to unload, and the pool of world
// materials the buckets build for instances. Main thread only; cell files are read by the
// asset-streaming worker into the buckets' own heaps.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/T2SList.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Terrain2/TerrainTypes.h"

namespace Varen {
class TVRB;
class TVector4;
class TWorldMaterialHAL;
} // namespace Varen

class ACellBucket;

class ATerrain2
{
public:
	static constexpr TINT MAX_MATERIALS = 3000;
	// Entry 0 of each callback table is never used.
	static constexpr TINT MAX_CELL_CALLBACKS = 5;
	// What the level loader asks for when the level is streamed.
	static constexpr TINT NUM_STREAMED_BUCKETS = 14;
	static constexpr TINT NUM_QUEUE_OBJS = 28;

	typedef void (*t_CellCallback)(ACellBucket* a_pBucket);
	typedef ACellBucket* (*t_BucketToFreeCallback)(TBOOL a_bUrgent);

	class CellQueueObj : public Varen::T2DList<CellQueueObj>::Node
	{
	public:
		enum : TUINT32
		{
			QUEUEFLAG_Urgent = 0x1,
		};

		void Clear()
		{
			m_regionIndex = -1;
			m_cellIndex = -1;
			m_uiQueueFlags = 0;
			m_bucket = TNULL;
		}

		TINT32 m_regionIndex = -1;
		TINT32 m_cellIndex = -1;
		TUINT32 m_uiQueueFlags = 0;
		// Unload requests: the bucket that holds the cell.
		ACellBucket* m_bucket = TNULL;
	};

	class MaterialEntry : public Varen::T2SList<MaterialEntry>::Node
	{
	public:
		enum : TUINT32
		{
			MATFLAG_Shareable = 0x1,
			MATFLAG_LightMapped = 0x2,
		};

		Varen::TWorldMaterialHAL* m_pMaterial = TNULL;
		TUINT32 m_uiMaterialFlags = 0;
	};

	ATerrain2();
	~ATerrain2();

	ATerrain2(const ATerrain2&) = delete;
	ATerrain2& operator=(const ATerrain2&) = delete;

	static ATerrain2* GetInstance() { return sm_Instance; }

	// False, with nothing made, when the header is missing or malformed (the validator logs
	// why) or a bucket's heap cannot be made. A level whose cells all get a bucket gets at
	// least one queue entry per cell, since its restart requests every cell at once.
	TBOOL Create(Varen::TVRB* a_pVRB, TBOOL a_bLimitBuckets, TINT a_iNumBuckets, TINT a_iNumQueueObjs);
	// False when the block is missing, malformed or does not match the header.
	TBOOL SetMPData(Varen::TVRB* a_pVRB);
	void Release();

	// The new queue entry, or null when nothing was queued.
	CellQueueObj* RequestCell(TINT a_region, TINT a_cell, TBOOL a_bLoad, TBOOL a_bUrgent);
	void Update();
	// Null for a disabled cell, an index outside the region, no free bucket or a cell whose
	// file name is refused.
	ACellBucket* ActivateCell(TINT a_region, TINT a_cell);
	void UnloadAllCells(TBOOL a_bNotify);
	TBOOL IsLoading() const;
	TINT GetNumCellsLoading() const;

	// The entry used, or -1 when the four entries are taken.
	TINT AddCellLoadedCallback(t_CellCallback a_fnCallback);
	TINT AddCellUnloadedCallback(t_CellCallback a_fnCallback);
	void RemoveCellLoadedCallback(t_CellCallback a_fnCallback);
	void RemoveCellUnloadedCallback(t_CellCallback a_fnCallback);
	void SetBucketToFreeCallback(t_BucketToFreeCallback a_fnCallback) { m_fnBucketToFree = a_fnCallback; }

	TerrainTypes::Header* GetHeader() const { return m_Header; }
	// The container the header lies in; records it points to are checked against it.
	const Varen::TVRB* GetVRB() const { return m_pVRB; }
	TerrainTypes::Region* GetRegion(TINT a_region) const;
	TINT GetNumCells(TINT a_region) const;
	// Null for cell -1 or an index outside the region.
	TerrainTypes::Cell* GetCell(TINT a_region, TINT a_cell) const;
	const TINT32* GetCellVis(TINT a_region, TINT a_cell) const;
	TINT GetCellIndex(TINT a_region, const TerrainTypes::Cell* a_pCell) const;
	// -1 and a null cell outside the grid, over a square without a cell, or for a position
	// that is not finite.
	TINT GetCellFromPos(TINT a_region, const Varen::TVector4* a_pPos, TerrainTypes::Cell** a_ppCell) const;
	TBOOL IsPosInsideCell(const TerrainTypes::Cell* a_pCell, const Varen::TVector4* a_pPos) const;
	TerrainTypes::Instance* GetTerrainInstance(TINT a_instance) const;
	TerrainTypes::Instance* GetInstances() const { return m_Header != TNULL ? m_Header->instances.Get() : TNULL; }
	TINT GetNumInstances() const { return m_Header != TNULL ? m_Header->instancecount : 0; }
	TerrainTypes::MPInstanceData* GetMPInstanceData(const TerrainTypes::Instance* a_pInstance) const;
	TerrainTypes::Cell* FindCellByName(const TCHAR* a_szName, TINT* a_pRegion, TINT* a_pCell) const;

	// Null, reported, when the pool is empty.
	MaterialEntry* AllocMaterial();
	void FreeMaterial(MaterialEntry* a_pEntry);
	TINT GetNumFreeMaterials() const { return m_oFreeList.Size(); }

	TINT GetNumBuckets() const { return m_iNumBuckets; }
	TINT GetNumQueueObjs() const { return m_iNumQueueObjs; }
	TINT GetNumFreeBuckets() const { return m_activeCellFreeList.Size(); }
	const Varen::T2DList<CellQueueObj>& GetLoadQueue() const { return m_loadQueue; }
	const Varen::T2DList<CellQueueObj>& GetUnloadQueue() const { return m_unloadQueue; }
	const Varen::T2DList<ACellBucket>& GetActiveCells() const { return m_activeCells; }

private:
	CellQueueObj* QueueNew(TINT a_region, TINT a_cell, TerrainTypes::Cell* a_pCell, TBOOL a_bLoad, TBOOL a_bUrgent);
	CellQueueObj* FindEntry(const Varen::T2DList<CellQueueObj>& a_rQueue, TINT a_region, TINT a_cell) const;
	ACellBucket* FindBucket(const TerrainTypes::Cell* a_pCell) const;
	void UnloadEntry(CellQueueObj* a_pEntry);
	void FreeBucket(ACellBucket* a_pBucket);
	// Whether a cell file can start streaming now.
	TBOOL IsJobFree() const;
	TBOOL StartCellLoad(ACellBucket* a_pBucket);
	// Starts the streams of buckets whose load found no free job.
	void StartWaitingStreams();
	TBOOL StartStream(ACellBucket* a_pBucket);
	void CallCellCallbacks(t_CellCallback* a_pTable, ACellBucket* a_pBucket);
	static TINT AddCallback(t_CellCallback* a_pTable, t_CellCallback a_fnCallback);
	static void RemoveCallback(t_CellCallback* a_pTable, t_CellCallback a_fnCallback);
	static void OnCellStreamed(AAssetStreaming::Job* a_pJob, void* a_pUserData);
	void CreateMaterials();

	t_CellCallback m_afnCellLoaded[MAX_CELL_CALLBACKS];
	t_CellCallback m_afnCellUnloaded[MAX_CELL_CALLBACKS];
	t_BucketToFreeCallback m_fnBucketToFree;
	TerrainTypes::Header* m_Header;
	const Varen::TVRB* m_pVRB;
	TerrainTypes::MPHeader* m_MP_VRB_Header;
	Varen::T2DList<ACellBucket> m_activeCells;
	Varen::T2DList<ACellBucket> m_activeCellFreeList;
	ACellBucket* m_pBuckets;
	TINT m_iNumBuckets;
	Varen::T2DList<CellQueueObj> m_loadQueue;
	Varen::T2DList<CellQueueObj> m_unloadQueue;
	Varen::T2DList<CellQueueObj> m_queueFreeList;
	CellQueueObj* m_pQueueObjs;
	TINT m_iNumQueueObjs;
	MaterialEntry* m_pMaterials;
	Varen::T2SList<MaterialEntry> m_oFreeList;

	static inline ATerrain2* sm_Instance = TNULL;
};
