/*
 * Keeps terrain cells resident in a fixed set of buckets, moving them in and out through a load
 * queue and an unload queue. RequestCell only edits the queues and the flags in the cell; Update
 * then carries out at most one unload and one load a frame. A load takes a free bucket and either
 * finishes at once, for a cell with no file, or streams the file and ends in OnCellStreamed. Those
 * flags are the shared state that tells the methods which step a cell has reached, so they must
 * change together with the queue or list they describe. Create must succeed before cells can be
 * requested, and the remaining methods are look-ups into the loaded header and a pool of world
 * materials that buckets draw from.
 */
#include "game/Terrain2/ATerrain2.h"

#include <cmath>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TVector4.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "engine/Render/TWorldMeshRecord.h"
#include "engine/Render/TWorldVIS.h"
#include "engine/Varen/TUtil.h"
#include "game/Terrain2/ACellBucket.h"
#include "game/Terrain2/ATerrainValidator.h"

using namespace TerrainTypes;
using Varen::TUtil;
using Varen::TVRB;

namespace {

// A cell with either flag already holds a bucket, so it must not be activated a second time.
constexpr TUINT32 LOAD_FLAGS = CellRuntimeFlag_Loaded | CellRuntimeFlag_Loading;

// Either streaming flag means the content comes from a file. The code here reads a cell's
// streamData only once this holds, or when a stream was started because it held.
TBOOL HasFile(const Cell* a_pCell)
{
	return (a_pCell->m_uiFlags & (CellFlag_StreamedNoModel | CellFlag_StreamedModel)) != 0;
}

// A cell file's name goes to the file layer: it must fit a streaming job and stay below the
// data folder.
TBOOL IsFileNameUsable(const Cell* a_pCell)
{
	// The strict comparison leaves room for the terminator: a name of exactly MAX_FILENAME
	// characters is refused.
	const TCHAR* szName = a_pCell->streamData->fileName;
	return Varen::TVRBSpan::IsContainedPath(szName) && strlen(szName) < size_t(AAssetStreaming::MAX_FILENAME);
}

// Draws one mesh of a loaded cell's model for its visibility walk; the user data is the cell.
void RenderCellMesh(Varen::TWorldVISData::RenderObject* a_pObject, Varen::TWorldVIS::Traversal*, void*)
{
	// The record names its mesh only where the mesh lies below 4 GiB; elsewhere it stays null.
	Varen::TWorldMesh* pMesh = a_pObject->m_pMeshRecord->m_pMesh;
	if (pMesh == TNULL) return;
	// The cast below is valid only for a TWorldMeshHAL, so a mesh of another class is reported and
	// then skipped rather than drawn.
	const TBOOL bWorldMesh = pMesh->IsA(&TGetClass(Varen::TWorldMeshHAL));
	TASSERT_SITE(bWorldMesh, "pCellMesh->IsA( &TGetClass( TWorldMeshHAL ) )", "TASSERT");
	if (!bWorldMesh) return;
	const TBOOL bRes = static_cast<Varen::TWorldMeshHAL*>(pMesh)->Render();
	TASSERT(bRes);
}

} // namespace

ATerrain2::ATerrain2()
    : m_fnBucketToFree(TNULL), m_Header(TNULL), m_pVRB(TNULL), m_MP_VRB_Header(TNULL), m_pBuckets(TNULL), m_iNumBuckets(0),
      m_pQueueObjs(TNULL), m_iNumQueueObjs(0), m_pMaterials(TNULL)
{
	TASSERT(!sm_Instance);
	sm_Instance = this;
	// The callback tables are plain arrays and a null slot means free, so they have to be cleared
	// before a callback can be added or called.
	for (TINT i = 0; i < MAX_CELL_CALLBACKS; i++) {
		m_afnCellLoaded[i] = TNULL;
		m_afnCellUnloaded[i] = TNULL;
	}
}

ATerrain2::~ATerrain2()
{
	// Materials must all be back in the free list by now, which means the cells were unloaded
	// first, normally through Release.
	TASSERT(m_pMaterials == TNULL || m_oFreeList.Size() == MAX_MATERIALS);
	m_MP_VRB_Header = TNULL;
	// The free lists link the buckets and queue entries themselves, so they are emptied before the
	// arrays that hold those nodes are deleted.
	m_activeCellFreeList.RemoveAll();
	m_queueFreeList.RemoveAll();
	TASSERT(m_activeCells.IsEmpty());
	TASSERT(m_loadQueue.IsEmpty());
	TASSERT(m_unloadQueue.IsEmpty());
	// Lists still holding entries are emptied so that no node dies linked; the buckets go
	// before the materials they may still hold.
	m_activeCells.RemoveAll();
	m_loadQueue.RemoveAll();
	m_unloadQueue.RemoveAll();
	delete[] m_pBuckets;
	delete[] m_pQueueObjs;
	m_oFreeList.Clear();
	if (m_pMaterials != TNULL) {
		for (TINT i = 0; i < MAX_MATERIALS; i++) {
			if (m_pMaterials[i].m_pMaterial != TNULL) m_pMaterials[i].m_pMaterial->DestroyMaterial();
		}
		delete[] m_pMaterials;
	}
	TASSERT(sm_Instance == this);
	sm_Instance = TNULL;
}

// Fails for a missing or invalid header, for a bucket heap that cannot be made, and when a header
// is already set. m_Header is assigned last, so after a failure the look-ups still behave as if no
// terrain were loaded.
TBOOL ATerrain2::Create(TVRB* a_pVRB, TBOOL a_bLimitBuckets, TINT a_iNumBuckets, TINT a_iNumQueueObjs)
{
	TASSERT(m_Header == TNULL);
	Header* pHeader = a_pVRB != TNULL ? ATerrainValidator::FindHeader(*a_pVRB) : TNULL;
	if (pHeader == TNULL || m_Header != TNULL) return TFALSE;

	const TINT iCells = pHeader->regions.Get()[0].cellCount;
	// Unlimited mode gives region 0 one bucket per cell and at least as many queue entries. With
	// 40 cells and 16 requested entries it makes 40 buckets and 40 entries; limited to 8 buckets
	// and 16 entries, it makes exactly those.
	m_iNumBuckets = a_bLimitBuckets ? a_iNumBuckets : iCells;
	m_iNumQueueObjs = a_bLimitBuckets ? a_iNumQueueObjs : (a_iNumQueueObjs > iCells ? a_iNumQueueObjs : iCells);
	TASSERT(m_iNumBuckets > 0 && m_iNumQueueObjs > 0);
	m_pBuckets = new ACellBucket[m_iNumBuckets > 0 ? m_iNumBuckets : 1];
	for (TINT i = 0; i < m_iNumBuckets; i++) {
		if (!m_pBuckets[i].CreateHeap(i)) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "Terrain: the heap of cell bucket %d could not be made", i);
			// Buckets made so far are already linked in the free list, so they are unlinked before
			// their array goes.
			m_activeCellFreeList.RemoveAll();
			delete[] m_pBuckets;
			m_pBuckets = TNULL;
			m_iNumBuckets = 0;
			return TFALSE;
		}
		// Pushed at the front and taken from the back, so bucket 0 is the first to be used.
		m_activeCellFreeList.PushFront(&m_pBuckets[i]);
	}
	m_pQueueObjs = new CellQueueObj[m_iNumQueueObjs > 0 ? m_iNumQueueObjs : 1];
	for (TINT i = 0; i < m_iNumQueueObjs; i++) m_queueFreeList.PushFront(&m_pQueueObjs[i]);
	CreateMaterials();
	m_Header = pHeader;
	m_pVRB = a_pVRB;
	return TTRUE;
}

// Builds the whole pool up front, so that loading a cell takes ready-made materials. The shader's
// result is kept only if it is a TWorldMaterialHAL, because entries store that type; otherwise the
// entry stays in the pool with a null material, which the users below test for.
void ATerrain2::CreateMaterials()
{
	Varen::TWorldShader* pShader = Varen::TWorldShader::GetSingleton();
	m_pMaterials = new MaterialEntry[MAX_MATERIALS];
	for (TINT i = 0; i < MAX_MATERIALS; i++) {
		MaterialEntry& rEntry = m_pMaterials[i];
		// Without a world shader (a terrain made for its queues alone) entries hold no material.
		Varen::TWorldMaterial* pMaterial = pShader != TNULL ? pShader->CreateMaterial("") : TNULL;
		if (pMaterial != TNULL && !pMaterial->IsA(&TGetClass(Varen::TWorldMaterialHAL))) {
			TASSERT(pMaterial->IsA(&TGetClass(Varen::TWorldMaterialHAL)));
			pMaterial->DestroyMaterial();
			pMaterial = TNULL;
		}
		rEntry.m_pMaterial = static_cast<Varen::TWorldMaterialHAL*>(pMaterial);
		if (rEntry.m_pMaterial != TNULL) {
			rEntry.m_pMaterial->SetUVStream(0, 0);
			rEntry.m_pMaterial->SetUVStream(1, 1);
			rEntry.m_pMaterial->SetMultiPassBlendType(0, 0);
			rEntry.m_pMaterial->SetMultiPassBlendType(1, 1);
			rEntry.m_pMaterial->SetTextureNum(2);
			rEntry.m_pMaterial->SetTexture(0, TNULL);
			rEntry.m_pMaterial->SetTexture(1, TNULL);
			rEntry.m_pMaterial->Create(0);
		}
		m_oFreeList.PushBack(&rEntry);
	}
}

// Needs the header from Create, since the data is matched against it. Passing null detaches the
// current data and returns false.
TBOOL ATerrain2::SetMPData(TVRB* a_pVRB)
{
	m_MP_VRB_Header = (a_pVRB != TNULL && m_Header != TNULL) ? ATerrainValidator::FindMPData(*a_pVRB, *m_Header) : TNULL;
	return m_MP_VRB_Header != TNULL;
}

void ATerrain2::Release()
{
	// Must come before the header is dropped: unloading finds the cells of queued entries through
	// GetCell, which needs m_Header. Listeners are not told about these unloads.
	UnloadAllCells(TFALSE);
	m_Header = TNULL;
	m_pVRB = TNULL;
	m_MP_VRB_Header = TNULL;
}

// Requests

ATerrain2::CellQueueObj* ATerrain2::RequestCell(TINT a_region, TINT a_cell, TBOOL a_bLoad, TBOOL a_bUrgent)
{
	Cell* pCell = GetCell(a_region, a_cell);
	if (pCell == TNULL) return TNULL;
	TUINT32& ruiFlags = pCell->m_uiFlags;
	if (a_bLoad) {
		if (ruiFlags & CellRuntimeFlag_QueuedUnload) {
			CellQueueObj* pEntry = FindEntry(m_unloadQueue, a_region, a_cell);
			if (pEntry != TNULL) {
				// An urgent unload outlives a load that is not urgent.
				if ((pEntry->m_uiQueueFlags & CellQueueObj::QUEUEFLAG_Urgent) && !a_bUrgent) return TNULL;
				// The cell still has its bucket while its unload waits, so dropping that entry is
				// enough to keep it and nothing is loaded again.
				ruiFlags &= ~CellRuntimeFlag_QueuedUnload;
				pEntry->Remove();
				m_queueFreeList.PushBack(pEntry);
				return TNULL;
			}
		}
		else if (ruiFlags & CellRuntimeFlag_CancelLoad) {
			// The stream is still running or waiting; without the cancel flag, OnCellStreamed will
			// build the cell as usual.
			ruiFlags &= ~CellRuntimeFlag_CancelLoad;
			return TNULL;
		}
		else if (ruiFlags & (LOAD_FLAGS | CellRuntimeFlag_QueuedLoad | CellRuntimeFlag_Disabled)) {
			// Loaded, loading and disabled cells need no entry. Only a load that is still queued
			// can have its urgency changed.
			if (!(ruiFlags & CellRuntimeFlag_QueuedLoad)) return TNULL;
			CellQueueObj* pEntry = FindEntry(m_loadQueue, a_region, a_cell);
			if (pEntry == TNULL) return TNULL;
			if (a_bUrgent) {
				pEntry->Remove();
				m_loadQueue.PushFront(pEntry);
				pEntry->m_uiQueueFlags |= CellQueueObj::QUEUEFLAG_Urgent;
			}
			else {
				// Only the urgency is withdrawn; the entry keeps its place in the queue.
				pEntry->m_uiQueueFlags &= ~CellQueueObj::QUEUEFLAG_Urgent;
			}
			return TNULL;
		}
		return QueueNew(a_region, a_cell, pCell, TTRUE, a_bUrgent);
	}

	if (ruiFlags & (CellRuntimeFlag_CancelLoad | CellRuntimeFlag_QueuedUnload)) return TNULL;
	if (ruiFlags & CellRuntimeFlag_QueuedLoad) {
		// A load that has not started owns no bucket, so removing its entry undoes it completely.
		ruiFlags &= ~CellRuntimeFlag_QueuedLoad;
		CellQueueObj* pEntry = FindEntry(m_loadQueue, a_region, a_cell);
		if (pEntry != TNULL) {
			pEntry->Remove();
			m_queueFreeList.PushBack(pEntry);
			return TNULL;
		}
	}
	return QueueNew(a_region, a_cell, pCell, TFALSE, a_bUrgent);
}

// Takes an entry from the fixed pool and sets the cell's queued flag to match the queue it joins.
// Urgent entries go to the front, so among several urgent ones the latest is handled first. With
// the pool empty it returns null and leaves the flags alone.
ATerrain2::CellQueueObj* ATerrain2::QueueNew(TINT a_region, TINT a_cell, Cell* a_pCell, TBOOL a_bLoad, TBOOL a_bUrgent)
{
	TASSERT(!m_queueFreeList.IsEmpty());
	if (m_queueFreeList.IsEmpty()) return TNULL;
	CellQueueObj* pEntry = m_queueFreeList.PopBack();
	pEntry->Clear();
	pEntry->m_regionIndex = a_region;
	pEntry->m_cellIndex = a_cell;
	Varen::T2DList<CellQueueObj>& rQueue = a_bLoad ? m_loadQueue : m_unloadQueue;
	if (a_bLoad) a_pCell->m_uiFlags |= CellRuntimeFlag_QueuedLoad;
	else {
		a_pCell->m_uiFlags |= CellRuntimeFlag_QueuedUnload;
		// An unload remembers the bucket found now. It is null for a cell that is not active, and
		// UnloadEntry then has nothing to free.
		pEntry->m_bucket = FindBucket(a_pCell);
	}
	if (a_bUrgent) {
		pEntry->m_uiQueueFlags |= CellQueueObj::QUEUEFLAG_Urgent;
		rQueue.PushFront(pEntry);
	}
	else {
		rQueue.PushBack(pEntry);
	}
	return pEntry;
}

ATerrain2::CellQueueObj* ATerrain2::FindEntry(const Varen::T2DList<CellQueueObj>& a_rQueue, TINT a_region, TINT a_cell) const
{
	for (auto it = a_rQueue.Begin(); it != a_rQueue.End(); ++it) {
		if (it->m_regionIndex == a_region && it->m_cellIndex == a_cell) return it.Get();
	}
	return TNULL;
}

ACellBucket* ATerrain2::FindBucket(const Cell* a_pCell) const
{
	for (auto it = m_activeCells.Begin(); it != m_activeCells.End(); ++it) {
		if (it->GetCell() == a_pCell) return it.Get();
	}
	return TNULL;
}

// Per frame

void ATerrain2::Update()
{
	// Buckets already waiting for a streaming job are served before a new load can take the last
	// free one.
	StartWaitingStreams();
	if (!m_unloadQueue.IsEmpty()) {
		CellQueueObj* pEntry = m_unloadQueue.PopFront();
		UnloadEntry(pEntry);
		pEntry->Clear();
		m_queueFreeList.PushFront(pEntry);
	}
	if (m_loadQueue.IsEmpty()) return;

	CellQueueObj* pFirst = m_loadQueue.Front();
	// With no bucket free, the game's callback picks one to give up. Its unload is only queued
	// here, and the load stays at the front of its queue until a later frame finds a free bucket.
	if (m_activeCellFreeList.IsEmpty()) {
		const TBOOL bUrgent = (pFirst->m_uiQueueFlags & CellQueueObj::QUEUEFLAG_Urgent) != 0;
		ACellBucket* pBucket = m_fnBucketToFree != TNULL ? m_fnBucketToFree(bUrgent) : TNULL;
		if (pBucket != TNULL) {
			CellQueueObj* pEntry = RequestCell(pBucket->GetRegionIndex(), pBucket->GetCellIndex(), TFALSE, bUrgent);
			TASSERT(pEntry == TNULL || pBucket == pEntry->m_bucket);
		}
		// The unload just queued runs first thing next frame.
		if (m_activeCellFreeList.IsEmpty()) return;
	}

	// A load that would find no streaming job waits for one.
	Cell* pCell = GetCell(pFirst->m_regionIndex, pFirst->m_cellIndex);
	if (HasFile(pCell) && !IsJobFree()) return;
	m_loadQueue.PopFront();
	// The queued flag is cleared and the entry recycled whatever ActivateCell answers, so a cell
	// it refuses is dropped and not tried again by itself.
	pCell->m_uiFlags &= ~CellRuntimeFlag_QueuedLoad;
	ActivateCell(pFirst->m_regionIndex, pFirst->m_cellIndex);
	pFirst->Clear();
	m_queueFreeList.PushFront(pFirst);
}

void ATerrain2::UnloadEntry(CellQueueObj* a_pEntry)
{
	ACellBucket* pBucket = a_pEntry->m_bucket;
	if (pBucket == TNULL) return;
	Cell* pCell = pBucket->GetCell();
	pCell->m_uiFlags &= ~CellRuntimeFlag_QueuedUnload;
	// The worker may still be writing a loading cell's file into the bucket: its stream is
	// cancelled instead, and its completion frees the bucket.
	if (pCell->m_uiFlags & CellRuntimeFlag_Loading) {
		pCell->m_uiFlags |= CellRuntimeFlag_CancelLoad;
		return;
	}
	// Listeners are called while the bucket still has its cell and content, before FreeBucket
	// takes them away.
	CallCellCallbacks(m_afnCellUnloaded, pBucket);
	FreeBucket(pBucket);
}

void ATerrain2::FreeBucket(ACellBucket* a_pBucket)
{
	a_pBucket->Unload();
	a_pBucket->Remove();
	// Put at the back, where ActivateCell also takes from, so the bucket freed last is reused
	// first.
	m_activeCellFreeList.PushBack(a_pBucket);
}

// Binds a free bucket to the cell and starts its load. The checks all come before the bucket is
// taken, so a refusal leaves the free list unchanged.
ACellBucket* ATerrain2::ActivateCell(TINT a_region, TINT a_cell)
{
	TASSERT(!m_activeCellFreeList.IsEmpty());
	Cell* pCell = GetCell(a_region, a_cell);
	if (pCell == TNULL || m_activeCellFreeList.IsEmpty()) return TNULL;
	if (pCell->m_uiFlags & CellRuntimeFlag_Disabled) return TNULL;
	TASSERT(0 == (pCell->m_uiFlags & LOAD_FLAGS));
	if (pCell->m_uiFlags & LOAD_FLAGS) return TNULL;
	if (HasFile(pCell) && !IsFileNameUsable(pCell)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Terrain cell '%s' refused: its file name is too long or leaves the data folder", pCell->name.Get());
		return TNULL;
	}

	ACellBucket* pBucket = m_activeCellFreeList.PopBack();
	pBucket->Reset();
	pBucket->Assign(pCell, a_region, a_cell);
	m_activeCells.PushFront(pBucket);
	StartCellLoad(pBucket);
	return pBucket;
}

// False means the bucket is waiting for a streaming job, not that the load failed. A cell without
// a file is loaded before this returns, so its callbacks run inside the call.
TBOOL ATerrain2::StartCellLoad(ACellBucket* a_pBucket)
{
	Cell* pCell = a_pBucket->GetCell();
	if (!HasFile(pCell)) {
		pCell->m_uiFlags |= CellRuntimeFlag_Loaded;
		TUtil::Log(TUtil::LOGLEVEL_INFO, "Terrain cell '%s' loaded", pCell->name.Get());
		CallCellCallbacks(m_afnCellLoaded, a_pBucket);
		return TTRUE;
	}
	pCell->m_uiFlags |= CellRuntimeFlag_Loading;
	// Without a free job the bucket waits, loading, for one (StartWaitingStreams).
	return StartStream(a_pBucket);
}

TBOOL ATerrain2::IsJobFree() const
{
	AAssetStreaming* pStreaming = AAssetStreaming::GetSingleton();
	return pStreaming != TNULL && pStreaming->GetNumFreeJobs() > 0;
}

TBOOL ATerrain2::StartStream(ACellBucket* a_pBucket)
{
	if (!IsJobFree()) return TFALSE;
	AAssetStreaming* pStreaming = AAssetStreaming::GetSingleton();
	AAssetStreaming::Job* pJob = pStreaming->NewJob();
	// The container object lives in the bucket's own heap, and its memory functions send its
	// allocations there too. They must be set before the job is queued, because the worker may
	// start reading straight away.
	TVRB* pVRB = new (a_pBucket->GetHeap()) TVRB;
	pVRB->SetMemoryFunctions(&ACellBucket::AllocateOnBucket, &ACellBucket::FreeOnBucket, a_pBucket);
	pJob->Init(pVRB, a_pBucket->GetCell()->streamData->fileName);
	pJob->SetCallback(&OnCellStreamed, a_pBucket);
	pStreaming->QueueJob(pJob);
	// A bucket with a TVRB no longer counts as waiting, which keeps StartWaitingStreams from
	// starting a second stream for it.
	a_pBucket->SetVRB(pVRB);
	return TTRUE;
}

// A waiting bucket is one whose cell is loading but has no TVRB yet. One cancelled while waiting
// is streamed as well, since the completion is what frees it. The walk stops at the first failure
// because no job is left for the others.
void ATerrain2::StartWaitingStreams()
{
	for (auto it = m_activeCells.Begin(); it != m_activeCells.End(); ++it) {
		if (it->GetVRB() == TNULL && (it->GetCell()->m_uiFlags & CellRuntimeFlag_Loading)) {
			if (!StartStream(it.Get())) return;
		}
	}
}

void ATerrain2::OnCellStreamed(AAssetStreaming::Job* a_pJob, void* a_pUserData)
{
	ACellBucket* pBucket = static_cast<ACellBucket*>(a_pUserData);
	// The result is read before the job goes back to the streamer, after which it may serve
	// another file.
	const TINT iResult = a_pJob->GetResult();
	AAssetStreaming::GetSingleton()->FreeJob(a_pJob);
	ATerrain2* pTerrain = sm_Instance;
	Cell* pCell = pBucket->GetCell();
	if (pTerrain == TNULL || pCell == TNULL) return;

	// A cancelled or failed load frees its bucket without calling the unloaded callbacks, because
	// the loaded ones were never called for it.
	if (pCell->m_uiFlags & CellRuntimeFlag_CancelLoad) {
		pTerrain->FreeBucket(pBucket);
		return;
	}
	TBOOL bBuilt = TFALSE;
	if (iResult != TVRB::ERROR_OK)
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Terrain cell '%s' refused: its file '%s' could not be loaded (%d)", pCell->name.Get(),
		           pCell->streamData->fileName.Get(), iResult);
	else
		bBuilt = pBucket->OnLoaded();
	if (!bBuilt) {
		pTerrain->FreeBucket(pBucket);
		return;
	}
	if (Varen::TWorldVIS* pVIS = static_cast<Varen::TWorldVIS*>(pCell->streamData->worldVis.Get()))
		pVIS->SetRenderCallbackUser(&RenderCellMesh, pCell);
	TUtil::Log(TUtil::LOGLEVEL_INFO, "Terrain cell '%s' loaded from '%s'", pCell->name.Get(), pCell->streamData->fileName.Get());
	pTerrain->CallCellCallbacks(pTerrain->m_afnCellLoaded, pBucket);
}

// The order matters: loads in progress are cancelled and drained, then queued loads dropped,
// buckets freed and queued unloads discarded. Unloaded callbacks run only if a_bNotify is set, and
// only for cells that finished loading.
void ATerrain2::UnloadAllCells(TBOOL a_bNotify)
{
	for (auto it = m_activeCells.Begin(); it != m_activeCells.End(); ++it) {
		if (it->GetCell()->m_uiFlags & CellRuntimeFlag_Loading) it->GetCell()->m_uiFlags |= CellRuntimeFlag_CancelLoad;
	}
	// The streamer is pumped until it has no active job, so the worker cannot be writing into a
	// bucket heap when that bucket is freed below. This blocks the caller until the reads are
	// done.
	AAssetStreaming* pStreaming = AAssetStreaming::GetSingleton();
	while (pStreaming != TNULL && pStreaming->HasActiveJobs()) pStreaming->Update(0.0f);

	while (!m_loadQueue.IsEmpty()) {
		CellQueueObj* pEntry = m_loadQueue.PopBack();
		if (Cell* pCell = GetCell(pEntry->m_regionIndex, pEntry->m_cellIndex)) pCell->m_uiFlags &= ~CellRuntimeFlag_QueuedLoad;
		pEntry->Clear();
		m_queueFreeList.PushFront(pEntry);
	}
	// FreeBucket takes the bucket off the active list, which is what ends this loop. Buckets that
	// were still waiting for a job are freed here too.
	while (!m_activeCells.IsEmpty()) {
		ACellBucket* pBucket = m_activeCells.Front();
		if (a_bNotify && (pBucket->GetCell()->m_uiFlags & CellRuntimeFlag_Loaded)) CallCellCallbacks(m_afnCellUnloaded, pBucket);
		FreeBucket(pBucket);
	}
	while (!m_unloadQueue.IsEmpty()) {
		CellQueueObj* pEntry = m_unloadQueue.PopBack();
		if (Cell* pCell = GetCell(pEntry->m_regionIndex, pEntry->m_cellIndex)) pCell->m_uiFlags &= ~CellRuntimeFlag_QueuedUnload;
		pEntry->Clear();
		m_queueFreeList.PushBack(pEntry);
	}
}

// Also true while physics has bodies waiting to be added or removed, so a cell whose file is in
// may still count as loading. Cells that are only queued do not count.
TBOOL ATerrain2::IsLoading() const
{
	for (auto it = m_activeCells.Begin(); it != m_activeCells.End(); ++it) {
		if (it->GetCell()->m_uiFlags & (CellRuntimeFlag_Loading | CellRuntimeFlag_Held)) return TTRUE;
	}
	const Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	return pPhysics != TNULL && (!pPhysics->GetAddBatch().IsEmpty() || !pPhysics->GetRemoveBatch().IsEmpty());
}

TINT ATerrain2::GetNumCellsLoading() const
{
	TINT iCount = 0;
	for (auto it = m_activeCells.Begin(); it != m_activeCells.End(); ++it) {
		if (it->GetCell()->m_uiFlags & (CellRuntimeFlag_Loading | CellRuntimeFlag_QueuedLoad)) iCount++;
	}
	return iCount;
}

// Callbacks

TINT ATerrain2::AddCallback(t_CellCallback* a_pTable, t_CellCallback a_fnCallback)
{
	for (TINT i = MAX_CELL_CALLBACKS - 1; i >= 1; i--) {
		if (a_pTable[i] == a_fnCallback) return i;
	}
	TINT iFreeSlot = -1;
	for (TINT i = 1; i < MAX_CELL_CALLBACKS && iFreeSlot < 0; i++) {
		if (a_pTable[i] == TNULL) iFreeSlot = i;
	}
	TASSERT_MSG(iFreeSlot >= 0, "Out of cell call backs");
	if (iFreeSlot >= 0) a_pTable[iFreeSlot] = a_fnCallback;
	return iFreeSlot;
}

void ATerrain2::RemoveCallback(t_CellCallback* a_pTable, t_CellCallback a_fnCallback)
{
	for (TINT i = MAX_CELL_CALLBACKS - 1; i >= 1; i--) {
		if (a_pTable[i] == a_fnCallback) {
			a_pTable[i] = TNULL;
			return;
		}
	}
}

TINT ATerrain2::AddCellLoadedCallback(t_CellCallback a_fnCallback)
{
	return AddCallback(m_afnCellLoaded, a_fnCallback);
}

TINT ATerrain2::AddCellUnloadedCallback(t_CellCallback a_fnCallback)
{
	return AddCallback(m_afnCellUnloaded, a_fnCallback);
}

void ATerrain2::RemoveCellLoadedCallback(t_CellCallback a_fnCallback)
{
	RemoveCallback(m_afnCellLoaded, a_fnCallback);
}

void ATerrain2::RemoveCellUnloadedCallback(t_CellCallback a_fnCallback)
{
	RemoveCallback(m_afnCellUnloaded, a_fnCallback);
}

void ATerrain2::CallCellCallbacks(t_CellCallback* a_pTable, ACellBucket* a_pBucket)
{
	// Runs from the highest slot down, so with no removals the callback added last is called
	// first. A callback may remove itself here, as that only clears its slot.
	for (TINT i = MAX_CELL_CALLBACKS - 1; i >= 1; i--) {
		if (a_pTable[i] != TNULL) a_pTable[i](a_pBucket);
	}
}

// Look-ups

Region* ATerrain2::GetRegion(TINT a_region) const
{
	const TBOOL bValid = m_Header != TNULL && a_region >= 0 && a_region < m_Header->regionCount;
	TASSERT_SITE(bValid, "a_region >= 0 && a_region < m_Header->regionCount", "TASSERT");
	return bValid ? &m_Header->regions.Get()[a_region] : TNULL;
}

TINT ATerrain2::GetNumCells(TINT a_region) const
{
	const Region* pRegion = GetRegion(a_region);
	return pRegion != TNULL ? pRegion->cellCount : 0;
}

Cell* ATerrain2::GetCell(TINT a_region, TINT a_cell) const
{
	// An index of -1 stands for no cell and gives null quietly; other indices out of range also
	// assert.
	if (a_cell == -1) return TNULL;
	const Region* pRegion = GetRegion(a_region);
	const TBOOL bValid = pRegion != TNULL && a_cell >= 0 && a_cell < pRegion->cellCount;
	TASSERT_SITE(bValid, "cell >= 0 && cell < m_Header->regions[ region ].cellCount", "TASSERT");
	return bValid ? &pRegion->cells.Get()[a_cell] : TNULL;
}

const TINT32* ATerrain2::GetCellVis(TINT a_region, TINT a_cell) const
{
	if (GetCell(a_region, a_cell) == TNULL) return TNULL;
	// The table holds CellVis::COUNT values per cell in one array, so the row of cell 3 starts at
	// 3 * COUNT.
	return &GetRegion(a_region)->cellVis.Get()[a_cell * CellVis::COUNT];
}

TINT ATerrain2::GetCellIndex(TINT a_region, const Cell* a_pCell) const
{
	const Region* pRegion = GetRegion(a_region);
	// Pointers outside the region's cell array, such as a cell of another region, give -1.
	if (pRegion == TNULL || a_pCell < pRegion->cells.Get() || a_pCell >= pRegion->cells.Get() + pRegion->cellCount) return -1;
	return TINT(a_pCell - pRegion->cells.Get());
}

// Finds the cell under a position from x and z alone; height is ignored. Rounding down matters at
// the low edge: with an origin of 0, x = -0.5 becomes -1 and falls outside the grid, where
// truncation would have put it in column 0. On failure it returns -1 and a null cell.
TINT ATerrain2::GetCellFromPos(TINT a_region, const Varen::TVector4* a_pPos, Cell** a_ppCell) const
{
	if (a_ppCell != TNULL) *a_ppCell = TNULL;
	const Region* pRegion = GetRegion(a_region);
	if (pRegion == TNULL || !std::isfinite(a_pPos->x) || !std::isfinite(a_pPos->z)) return -1;
	const CellGrid* pGrid = pRegion->grid;
	// In double, so that a position far outside the grid never reaches an int conversion.
	const double dX = std::floor((double(std::floor(a_pPos->x)) - pGrid->originX) / CellGrid::CELL_SIZE);
	const double dZ = std::floor((double(std::floor(a_pPos->z)) - pGrid->originZ) / CellGrid::CELL_SIZE);
	if (!(dX >= 0.0 && dX < pGrid->width && dZ >= 0.0 && dZ < pGrid->height)) return -1;
	// Row by row: in a grid 8 wide, column 2 of row 3 is entry 2 + 3 * 8 = 26. Entries are one
	// byte, and NO_CELL marks a square that no cell covers.
	const TUINT8 uiCell = pGrid->GetCellIndices()[TINT(dX) + TINT(dZ) * pGrid->width];
	if (uiCell == CellGrid::NO_CELL || uiCell >= pRegion->cellCount) return -1;
	if (a_ppCell != TNULL) *a_ppCell = &pRegion->cells.Get()[uiCell];
	return uiCell;
}

TBOOL ATerrain2::IsPosInsideCell(const Cell* a_pCell, const Varen::TVector4* a_pPos) const
{
	Cell* pCell = TNULL;
	// Looks in region 0 only, so a cell of another region is never reported as containing the
	// position.
	return GetCellFromPos(0, a_pPos, &pCell) >= 0 && pCell == a_pCell;
}

Instance* ATerrain2::GetTerrainInstance(TINT a_instance) const
{
	const TBOOL bValid = m_Header != TNULL && a_instance >= 0 && a_instance < m_Header->instancecount;
	TASSERT_SITE(bValid, "a_instance < m_Header->instancecount", "TASSERT");
	return bValid ? &m_Header->instances.Get()[a_instance] : TNULL;
}

MPInstanceData* ATerrain2::GetMPInstanceData(const Instance* a_pInstance) const
{
	if (m_Header == TNULL || m_MP_VRB_Header == TNULL) return TNULL;
	// Records are matched to instances by position, so a_pInstance must point into the header's
	// own instance array. Without multiplayer data the answer is null and nothing asserts.
	const TINTPTR iIndex = a_pInstance - m_Header->instances.Get();
	const TBOOL bValid = iIndex >= 0 && iIndex < m_MP_VRB_Header->instancecount;
	TASSERT_SITE(bValid, "iIndex >= 0 && iIndex < TSTATICCAST( MPHeader, m_MP_VRB_Header )->instancecount", "TASSERT");
	return bValid ? &m_MP_VRB_Header->records.Get()[iIndex] : TNULL;
}

// Exact, case-sensitive match; the first hit in region and then cell order wins. The output
// indices are left untouched when nothing matches.
Cell* ATerrain2::FindCellByName(const TCHAR* a_szName, TINT* a_pRegion, TINT* a_pCell) const
{
	if (m_Header == TNULL) return TNULL;
	for (TINT r = 0; r < m_Header->regionCount; r++) {
		const Region& rRegion = m_Header->regions.Get()[r];
		for (TINT c = 0; c < rRegion.cellCount; c++) {
			Cell* pCell = &rRegion.cells.Get()[c];
			if (strcmp(pCell->name.Get(), a_szName) != 0) continue;
			if (a_pRegion != TNULL) *a_pRegion = r;
			if (a_pCell != TNULL) *a_pCell = c;
			return pCell;
		}
	}
	return TNULL;
}

// Materials

ATerrain2::MaterialEntry* ATerrain2::AllocMaterial()
{
	TASSERT_MSG(!m_oFreeList.IsEmpty(), "ATerrain2: No more materials in freelist!");
	if (m_oFreeList.IsEmpty()) return TNULL;
	MaterialEntry* pEntry = m_oFreeList.PopFront();
	// Flags, coordinate generation and user-data indices may be left over from the previous user.
	// FreeMaterial does not reset them, so they are cleared on the way out.
	pEntry->m_uiMaterialFlags = 0;
	if (Varen::TWorldMaterialHAL* pMaterial = pEntry->m_pMaterial) {
		for (TINT i = 0; i < Varen::TWorldMaterialHAL::s_iMaxPasses; i++) pMaterial->SetTexCoordGen(i, 0);
		for (TINT i = 0; i < Varen::TWorldMaterialHAL::NUM_USERDATA; i++) pMaterial->SetUserDataIndex(i, -1);
	}
	return pEntry;
}

void ATerrain2::FreeMaterial(MaterialEntry* a_pEntry)
{
	if (Varen::TWorldMaterialHAL* pMaterial = a_pEntry->m_pMaterial) {
		pMaterial->SetUserData(TNULL);
		// The name lay in the cell's file, which goes with the cell.
		pMaterial->SetName(TNULL);
		pMaterial->OnDestroy();
		// Textures are cleared so that a pooled material keeps no pointer to those of the cell
		// being unloaded.
		for (TINT i = 0; i < Varen::TMaterial::MAXTEXTURES; i++) pMaterial->SetTexture(i, TNULL);
		// The destroy step leaves the order table and clears created: made again for its next use.
		pMaterial->Create(0);
	}
	// Entries are taken from the front, so a freed material is reused only after those already in
	// the list.
	m_oFreeList.PushBack(a_pEntry);
}
