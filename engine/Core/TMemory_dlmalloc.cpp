// Heap layer of the memory manager: heap records over the block allocator, piles, the
// global memory mutex and the fatal out-of-memory report.
#include <cstdio>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/Core/TMemory_Poison.h"
#include "platform/win32/Win32Memory.h"

namespace Varen {

namespace {

TMemoryHeap* s_pGlobalHeap = TNULL;
T2Mutex s_oMemoryMutex;

constexpr TUINT32 RECORD_SIZE = sizeof(TMemoryHeap);
// A pile's plain alignment: that of pointers and 64-bit values.
constexpr TUINT32 PILE_ALIGNMENT = 8;
constexpr TINT STACK_FRAMES = 50;

// What TMemory::LockHeap and UnlockHeap do, kept inline on the path of every operation on a
// thread-safe heap. Before Initialise and after Deinitialise there is no mutex and nothing to
// guard.
__attribute__((always_inline)) inline void LockMemory()
{
	if (s_oMemoryMutex.m_hHandle != TNULL) T2Mutex::Lock(&s_oMemoryMutex);
}

__attribute__((always_inline)) inline void UnlockMemory()
{
	if (s_oMemoryMutex.m_hHandle != TNULL) T2Mutex::Unlock(&s_oMemoryMutex);
}

TBOOL IsPile(const TMemoryHeap* a_pHeap) { return (a_pHeap->flags & TMEMORYHEAP_ALLOCASPILE) != 0; }
TBOOL IsThreadSafe(const TMemoryHeap* a_pHeap) { return (a_pHeap->flags & TMEMORYHEAP_THREADSAFE) != 0; }

void InitRecord(TMemoryHeap* a_pHeap, TUINT32 a_uiFlags, const TCHAR* a_szName)
{
	a_pHeap->flags = a_uiFlags;
	a_pHeap->block = TNULL;
	a_pHeap->mspace = TNULL;
	a_pHeap->pilepos = TNULL;
	a_pHeap->pilesize = 0;
	strncpy(a_pHeap->name, a_szName ? a_szName : "", TMemoryHeap::NAME_LENGTH - 1);
	a_pHeap->name[TMemoryHeap::NAME_LENGTH - 1] = '\0';
	a_pHeap->mutex.m_hHandle = TNULL;
	if (IsThreadSafe(a_pHeap)) TMemory::InitHeapMutex(a_pHeap);
}

// Runs one allocator call under the heap's lock; a null result is fatal.
template <class CALL>
void* RunOnHeap(TMemoryHeap* a_pHeap, TUINT32 a_uiRequest, CALL a_fnCall)
{
	TBOOL bLock = IsThreadSafe(a_pHeap);
	if (bLock) LockMemory();
	void* pMem = a_fnCall(a_pHeap->mspace);
	if (pMem == TNULL) TMemory::ReportAllocationFailure(a_pHeap, a_uiRequest);
	if (bLock) UnlockMemory();
	return pMem;
}

// A pile keeps no block sizes. A grown block is a fresh one holding what lay between the
// old block and the cursor, which never reaches beyond the pile.
void* ReallocOnPile(TMemoryHeap* a_pHeap, void* a_pMem, TUINT32 a_uiSize, TUINT32 a_uiAlignment)
{
	TUINT8* pOld = static_cast<TUINT8*>(a_pMem);
	TUINT8* pNew = static_cast<TUINT8*>(TMemory::AllocOnPile(a_pHeap, a_uiSize, a_uiAlignment));
	if (pOld != TNULL && pNew != TNULL) {
		size_t uiCopy = size_t(pNew - pOld) < a_uiSize ? size_t(pNew - pOld) : a_uiSize;
		// The copy may span the gaps between blocks, which stay addressable after it.
		TMemory_Unpoison(pOld, uiCopy);
		memmove(pNew, pOld, uiCopy);
	}
	return pNew;
}

void PrintLine(TCHAR a_cChar, TINT a_iCount)
{
	TCHAR szLine[80];
	memset(szLine, a_cChar, a_iCount);
	szLine[a_iCount] = '\n';
	szLine[a_iCount + 1] = '\0';
	TDebug_Printf("%s", szLine);
}

} // namespace

TMemoryHeap* TMemory::CreateHeap(TUINT32 a_uiSize, TUINT32 a_uiFlags, const TCHAR* a_szName)
{
	return CreateSubHeap(GetGlobalHeap(), a_uiSize, a_uiFlags, a_szName);
}

TMemoryHeap* TMemory::CreateSubHeap(TMemoryHeap* a_pParent, TUINT32 a_uiSize, TUINT32 a_uiFlags,
                                    const TCHAR* a_szName)
{
	TASSERT(( a_uiSize / 4 ) * 4 == a_uiSize);
	// The C run-time route has no global heap to take the block from.
	if (a_pParent == TNULL || a_uiSize > TUINT32_MAX - RECORD_SIZE) return TNULL;

	void* pBlock = AllocOnHeap(a_pParent, a_uiSize + RECORD_SIZE);
	if (pBlock == TNULL) return TNULL;

	TMemoryHeap* pHeap;
	if (a_uiFlags & TMEMORYHEAP_ALLOCASPILE) {
		pHeap = static_cast<TMemoryHeap*>(pBlock);
		InitRecord(pHeap, a_uiFlags, a_szName);
		pHeap->pilesize = a_uiSize + RECORD_SIZE;
		pHeap->pilepos = static_cast<TUINT8*>(pBlock) + RECORD_SIZE;
		TMemory_Poison(pHeap->pilepos, a_uiSize);
	} else {
		pHeap = CreateHeapInPlace(pBlock, a_uiSize + RECORD_SIZE, a_uiFlags, a_szName);
		if (pHeap == TNULL) {
			FreeOnOwner(pBlock);
			return TNULL;
		}
	}
	pHeap->block = pBlock;
	return pHeap;
}

namespace {

// Heaps built in place outside the low reservation; only the C run-time route makes them.
struct InPlaceRange
{
	TUINTPTR m_uiStart;
	TUINTPTR m_uiEnd;
};
constexpr TINT MAX_INPLACE_RANGES = 64;
InPlaceRange s_aInPlaceRanges[MAX_INPLACE_RANGES];
TINT s_iInPlaceCount = 0; // lets the common case skip the lock
TBOOL s_bInPlaceLock = TFALSE;

void LockRanges()
{
	while (__atomic_exchange_n(&s_bInPlaceLock, TTRUE, __ATOMIC_ACQUIRE)) {
	}
}

void UnlockRanges() { __atomic_store_n(&s_bInPlaceLock, TFALSE, __ATOMIC_RELEASE); }

void AddInPlaceRange(const void* a_pMem, TUINT32 a_uiSize)
{
	if (Win32::IsLowMemory(a_pMem)) return;
	TUINTPTR uiStart = reinterpret_cast<TUINTPTR>(a_pMem);
	LockRanges();
	TINT i = 0;
	while (i < MAX_INPLACE_RANGES && s_aInPlaceRanges[i].m_uiEnd != 0) i++;
	TBOOL bAdded = i < MAX_INPLACE_RANGES;
	if (bAdded) {
		s_aInPlaceRanges[i] = {uiStart, uiStart + a_uiSize};
		__atomic_add_fetch(&s_iInPlaceCount, 1, __ATOMIC_RELEASE);
	}
	UnlockRanges();
	// Reported outside the lock: the report may free memory, which looks the ranges up.
	TASSERT(bAdded);
}

void RemoveInPlaceRange(const void* a_pMem)
{
	TUINTPTR uiStart = reinterpret_cast<TUINTPTR>(a_pMem);
	LockRanges();
	for (InPlaceRange& rRange : s_aInPlaceRanges)
		if (rRange.m_uiEnd != 0 && rRange.m_uiStart == uiStart) {
			rRange = {0, 0};
			__atomic_sub_fetch(&s_iInPlaceCount, 1, __ATOMIC_RELEASE);
		}
	UnlockRanges();
}

} // namespace

TBOOL TMemory::IsHeapMemory(const void* a_pMem)
{
	if (Win32::IsLowMemory(a_pMem)) return TTRUE;
	if (__atomic_load_n(&s_iInPlaceCount, __ATOMIC_ACQUIRE) == 0) return TFALSE;
	TUINTPTR uiAddress = reinterpret_cast<TUINTPTR>(a_pMem);
	TBOOL bFound = TFALSE;
	LockRanges();
	for (const InPlaceRange& rRange : s_aInPlaceRanges)
		if (uiAddress >= rRange.m_uiStart && uiAddress < rRange.m_uiEnd) bFound = TTRUE;
	UnlockRanges();
	return bFound;
}

TMemoryHeap* TMemory::CreateHeapInPlace(void* a_pMem, TUINT32 a_uiSize, TUINT32 a_uiFlags, const TCHAR* a_szName)
{
	// The allocator's share of the memory; the record takes the rest.
	TUINT32 size = a_uiSize > RECORD_SIZE ? a_uiSize - RECORD_SIZE : 0;
	TASSERT(size > 0);
	TASSERT(( size / 4 ) * 4 == size);
	if (a_pMem == TNULL || size == 0) return TNULL;

	TMemoryHeap* pHeap = static_cast<TMemoryHeap*>(a_pMem);
	mspace pMSpace = create_mspace_with_base(static_cast<TUINT8*>(a_pMem) + RECORD_SIZE, size, 0);
	if (pMSpace == TNULL) return TNULL;

	InitRecord(pHeap, a_uiFlags, a_szName);
	pHeap->mspace = pMSpace;
	AddInPlaceRange(a_pMem, a_uiSize);
	return pHeap;
}

void TMemory::DestroyHeap(TMemoryHeap* a_pHeap)
{
	if (a_pHeap == TNULL) return;
	if (IsThreadSafe(a_pHeap)) DestroyHeapMutex(a_pHeap);
	if (!IsPile(a_pHeap)) destroy_mspace(a_pHeap->mspace);
	a_pHeap->mspace = TNULL;
	RemoveInPlaceRange(a_pHeap);
	// The parent recorded itself in the block's footer; on the C run-time route the routed
	// free would hand it to the C run time instead.
	if (a_pHeap->block != TNULL) FreeOnOwner(a_pHeap->block);
}

TMemoryHeap* TMemory::GetGlobalHeap() { return __atomic_load_n(&s_pGlobalHeap, __ATOMIC_ACQUIRE); }

void TMemory::SetGlobalHeap(TMemoryHeap* a_pHeap)
{
	Lock();
	__atomic_store_n(&s_pGlobalHeap, a_pHeap, __ATOMIC_RELEASE);
	Unlock();
}

void TMemory::GetHeapStats(TMemoryHeap* a_pHeap, TMemoryHeapStats* a_pStats)
{
	memset(a_pStats, 0, sizeof(*a_pStats));
	if (a_pHeap == TNULL) return;
	if (IsPile(a_pHeap)) {
		TUINT32 uiUsed = TUINT32(a_pHeap->pilepos - reinterpret_cast<TUINT8*>(a_pHeap));
		a_pStats->m_uiHeapSize = a_pHeap->pilesize;
		a_pStats->m_uiUsed = uiUsed;
		a_pStats->m_uiFree = a_pHeap->pilesize > uiUsed ? a_pHeap->pilesize - uiUsed : 0;
		a_pStats->m_uiNumFreeBlocks = a_pStats->m_uiFree != 0;
		a_pStats->m_uiLargestFree = a_pStats->m_uiFree;
		return;
	}
	// The walk first merges the chunks that wait for reuse, so it changes the heap.
	TBOOL bLock = IsThreadSafe(a_pHeap);
	if (bLock) LockHeap(a_pHeap);
	TMallInfo oInfo = mspace_mallinfo(a_pHeap->mspace);
	if (bLock) UnlockHeap(a_pHeap);
	a_pStats->m_uiHeapSize = oInfo.usmblks;
	a_pStats->m_uiFree = oInfo.fordblks;
	a_pStats->m_uiUsed = oInfo.uordblks;
	a_pStats->m_uiNumAllocs = oInfo.inusechunks;
	a_pStats->m_uiNumFreeBlocks = oInfo.ordblks;
	a_pStats->m_uiLargestFree = oInfo.largestfree;
}

void TMemory::PrintHeapStats(const TMemoryHeapStats* a_pStats)
{
	TDebug_Printf("Heap size:               %d\n", a_pStats->m_uiHeapSize);
	TDebug_Printf("Heap Mem Free:           %d (~%dKB)\n", a_pStats->m_uiFree, (a_pStats->m_uiFree + 512) / 1024);
	TDebug_Printf("Heap Mem Used:           %d (~%dKB)\n", a_pStats->m_uiUsed, (a_pStats->m_uiUsed + 512) / 1024);
	TDebug_Printf("Num Allocations:         %d\n", a_pStats->m_uiNumAllocs);
	TDebug_Printf("Heap Num Free Blocks:    %d\n", a_pStats->m_uiNumFreeBlocks);
	TDebug_Printf("Heap Largest Free Block: %d\n", a_pStats->m_uiLargestFree);
}

void* TMemory::AllocOnHeap(TMemoryHeap* a_pHeap, TUINT32 a_uiSize)
{
	if (IsPile(a_pHeap)) return AllocOnPile(a_pHeap, a_uiSize, PILE_ALIGNMENT);
	return RunOnHeap(a_pHeap, a_uiSize, [=](mspace a_pMSpace) { return mspace_malloc(a_pMSpace, a_uiSize); });
}

void* TMemory::CallocOnHeap(TMemoryHeap* a_pHeap, TUINT32 a_uiCount, TUINT32 a_uiSize)
{
	if (IsPile(a_pHeap)) {
		// Cleared like every calloc, and a product beyond 32 bits is refused, not cut.
		TUINT64 uiTotal = TUINT64(a_uiCount) * a_uiSize;
		if (uiTotal > TUINT32_MAX) {
			ReportRequestFailure(a_pHeap, uiTotal);
			return TNULL;
		}
		void* pMem = AllocOnPile(a_pHeap, TUINT32(uiTotal), PILE_ALIGNMENT);
		if (pMem != TNULL) Set(pMem, 0, TUINT32(uiTotal));
		return pMem;
	}
	return RunOnHeap(a_pHeap, a_uiCount * a_uiSize,
	                 [=](mspace a_pMSpace) { return mspace_calloc(a_pMSpace, a_uiCount, a_uiSize); });
}

void* TMemory::AllocAlignedOnHeap(TMemoryHeap* a_pHeap, TUINT32 a_uiAlignment, TUINT32 a_uiSize)
{
	if (IsPile(a_pHeap)) return AllocOnPile(a_pHeap, a_uiSize, a_uiAlignment);
	return RunOnHeap(a_pHeap, a_uiSize,
	                 [=](mspace a_pMSpace) { return mspace_memalign(a_pMSpace, a_uiAlignment, a_uiSize); });
}

void* TMemory::ReallocOnHeap(TMemoryHeap* a_pHeap, void* a_pMem, TUINT32 a_uiSize)
{
	if (IsPile(a_pHeap)) {
		TMemoryHeap* heap = a_pHeap;
		TASSERT(0 == ( heap->flags & TMEMORYHEAP_ALLOCASPILE ));
		return ReallocOnPile(a_pHeap, a_pMem, a_uiSize, PILE_ALIGNMENT);
	}
	return RunOnHeap(a_pHeap, a_uiSize,
	                 [=](mspace a_pMSpace) { return mspace_realloc(a_pMSpace, a_pMem, a_uiSize); });
}

void* TMemory::ReallocAlignedOnHeap(TMemoryHeap* a_pHeap, void* a_pMem, TUINT32 a_uiSize, TUINT32 a_uiAlignment)
{
	if (IsPile(a_pHeap)) {
		TMemoryHeap* heap = a_pHeap;
		TASSERT(0 == ( heap->flags & TMEMORYHEAP_ALLOCASPILE ));
		return ReallocOnPile(a_pHeap, a_pMem, a_uiSize, a_uiAlignment);
	}
	return RunOnHeap(a_pHeap, a_uiSize, [=](mspace a_pMSpace) {
		return mspace_realloc_aligned(a_pMSpace, a_pMem, a_uiSize, a_uiAlignment);
	});
}

void TMemory::FreeOnHeap(TMemoryHeap* a_pHeap, void* a_pMem)
{
	if (IsPile(a_pHeap)) {
		TMemoryHeap* heap = a_pHeap;
		TASSERT(0 == ( heap->flags & TMEMORYHEAP_ALLOCASPILE ));
		return;
	}
	TBOOL bLock = IsThreadSafe(a_pHeap);
	if (bLock) LockMemory();
	mspace_free(a_pHeap->mspace, a_pMem);
	if (bLock) UnlockMemory();
}

void TMemory::FreeOnOwner(void* a_pMem)
{
	if (a_pMem == TNULL) return;
	// The owner may be thread-safe; locking a heap that is not costs nothing more.
	Lock();
	mspace_free(mspace_owner(a_pMem), a_pMem);
	Unlock();
}

void* TMemory::AllocOnPile(TMemoryHeap* a_pHeap, TUINT32 a_uiSize, TUINT32 a_uiAlignment)
{
	TASSERT(a_pHeap->flags & TMEMORYHEAP_ALLOCASPILE);
	if (!IsPile(a_pHeap)) return AllocAlignedOnHeap(a_pHeap, a_uiAlignment, a_uiSize);

	TUINTPTR uiAlignment = a_uiAlignment ? a_uiAlignment : 1;
	TUINTPTR uiStart = reinterpret_cast<TUINTPTR>(a_pHeap);
	TUINTPTR uiPos = (reinterpret_cast<TUINTPTR>(a_pHeap->pilepos) + uiAlignment - 1) / uiAlignment * uiAlignment;
	if (uiPos + a_uiSize - uiStart > a_pHeap->pilesize) {
		TDebug_Printf("out of mem in pile '%s' when trying to alloc %d bytes\n", a_pHeap->name, a_uiSize);
		TASSERT(0);
		// Nothing beyond the pile's end is handed out: running out is as fatal as on a heap.
		ReportAllocationFailure(a_pHeap, a_uiSize);
		return TNULL;
	}
	a_pHeap->pilepos = reinterpret_cast<TUINT8*>(uiPos + a_uiSize);
	TMemory_Unpoison(reinterpret_cast<void*>(uiPos), a_uiSize);
	return reinterpret_cast<void*>(uiPos);
}

void TMemory::ReportAllocationFailure(TMemoryHeap* a_pHeap, TUINT32 a_uiSize) { ReportRequestFailure(a_pHeap, a_uiSize); }

void TMemory::ReportRequestFailure(TMemoryHeap* a_pHeap, TUINT64 a_uiSize)
{
	static TCHAR s_szFailure[256];
	const TCHAR* szName = a_pHeap ? a_pHeap->name : "C run time";

	TMemoryHeapStats oStats;
	GetHeapStats(a_pHeap, &oStats);

	PrintLine('=', 73);
	TDebug_Printf("MEMORY ALLOCATION FAILED\n");
	PrintLine('-', 24);
	TDebug_Printf("HEAP: %s\n", szName);
	PrintLine('-', 24);
	TDebug_Printf("failed to allocate %llu bytes (~%lluKB, ~%lluMB)\n", (unsigned long long)a_uiSize,
	              (unsigned long long)(a_uiSize + 512) / 1024, (unsigned long long)(a_uiSize + 524288) / 1048576);
	PrintHeapStats(&oStats);
	PrintLine('=', 73);

	void* apFrames[STACK_FRAMES];
	TDebug_CaptureStackTrace(STACK_FRAMES, apFrames);
	TDebug_ResolveStackTrace(STACK_FRAMES, apFrames, 0);

	snprintf(s_szFailure, sizeof(s_szFailure), "Heap %s out of memory.\nAllocation of %llu bytes failed.", szName,
	         (unsigned long long)a_uiSize);
	TDebug_AssertHandler(s_szFailure, "Core/TMemory_dlmalloc", 47, "TASSERT");
	TDebug_Break();
}

void TMemory::InitMutex() { T2Mutex::Create(&s_oMemoryMutex); }
void TMemory::DestroyMutex() { T2Mutex::Destroy(&s_oMemoryMutex); }
void TMemory::Lock() { LockMemory(); }
void TMemory::Unlock() { UnlockMemory(); }
void TMemory::InitHeapMutex(TMemoryHeap* a_pHeap) { T2Mutex::Create(&a_pHeap->mutex); }
void TMemory::DestroyHeapMutex(TMemoryHeap* a_pHeap) { T2Mutex::Destroy(&a_pHeap->mutex); }
void TMemory::LockHeap(TMemoryHeap*) { LockMemory(); }
void TMemory::UnlockHeap(TMemoryHeap*) { UnlockMemory(); }

} // namespace Varen
