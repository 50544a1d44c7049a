// Platform initialisation of the memory manager: the routing table of either route and,
// on the heap route, the global heap over one arena block from the process heap.
#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Core/TMemory_mspace.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/Core/TMemory_Context.h"
#include "platform/win32/Win32Memory.h"

namespace Varen {

namespace {

// The C run time has no aligned resize for plain blocks: a larger alignment takes a fresh
// block, which free accepts as well.
void* CrtReallocAligned(void* a_pMem, TUINT32 a_uiSize, TUINT32 a_uiAlignment)
{
	if (a_uiAlignment <= alignof(max_align_t)) return realloc(a_pMem, a_uiSize);

	void* pNew = TNULL;
	if (posix_memalign(&pNew, a_uiAlignment, a_uiSize ? a_uiSize : 1) != 0) return TNULL;
	if (a_pMem != TNULL) {
		size_t uiOld = malloc_usable_size(a_pMem);
		memcpy(pNew, a_pMem, uiOld < a_uiSize ? uiOld : a_uiSize);
		free(a_pMem);
	}
	return pNew;
}

// memalign of the C run-time route: the alignment is not applied.
void* CrtMemalign(TUINT32, TUINT32 a_uiSize) { return malloc(a_uiSize); }
void* CrtMalloc(TUINT32 a_uiSize) { return malloc(a_uiSize); }
void* CrtCalloc(TUINT32 a_uiCount, TUINT32 a_uiSize) { return calloc(a_uiCount, a_uiSize); }
// On this route heap blocks come from heaps their creators built in place (game pools and
// the like); they go back to the heap named in their footer.
void* CrtRealloc(void* a_pMem, TUINT32 a_uiSize)
{
	if (a_pMem == TNULL || !TMemory::IsHeapMemory(a_pMem)) return realloc(a_pMem, a_uiSize);
	TMemory::Lock();
	void* pNew = mspace_realloc(mspace_owner(a_pMem), a_pMem, a_uiSize);
	TMemory::Unlock();
	return pNew;
}

void CrtFree(void* a_pMem)
{
	if (a_pMem != TNULL && TMemory::IsHeapMemory(a_pMem)) {
		TMemory::FreeOnOwner(a_pMem);
		return;
	}
	free(a_pMem);
}

void* HeapMalloc(TUINT32 a_uiSize) { return TMemory::AllocOnHeap(TMemory::GetGlobalHeap(), a_uiSize); }

void* HeapCalloc(TUINT32 a_uiCount, TUINT32 a_uiSize)
{
	return TMemory::CallocOnHeap(TMemory::GetGlobalHeap(), a_uiCount, a_uiSize);
}

// A block the C run time made before start-up moves into the global heap.
void* MoveIntoHeap(void* a_pMem, TUINT32 a_uiSize, TUINT32 a_uiAlignment)
{
	void* pNew = TMemory::AllocAlignedOnHeap(TMemory::GetGlobalHeap(), a_uiAlignment, a_uiSize);
	size_t uiOld = malloc_usable_size(a_pMem);
	memcpy(pNew, a_pMem, uiOld < a_uiSize ? uiOld : a_uiSize);
	free(a_pMem);
	return pNew;
}

TBOOL IsCrtBlock(const void* a_pMem) { return a_pMem != TNULL && !TMemory::IsHeapMemory(a_pMem); }

void* HeapRealloc(void* a_pMem, TUINT32 a_uiSize)
{
	if (IsCrtBlock(a_pMem)) return MoveIntoHeap(a_pMem, a_uiSize, 16);
	return TMemory::ReallocOnHeap(TMemory::GetGlobalHeap(), a_pMem, a_uiSize);
}

void* HeapReallocAligned(void* a_pMem, TUINT32 a_uiSize, TUINT32 a_uiAlignment)
{
	if (IsCrtBlock(a_pMem)) return MoveIntoHeap(a_pMem, a_uiSize, a_uiAlignment);
	return TMemory::ReallocAlignedOnHeap(TMemory::GetGlobalHeap(), a_pMem, a_uiSize, a_uiAlignment);
}

void* HeapMemalign(TUINT32 a_uiAlignment, TUINT32 a_uiSize)
{
	return TMemory::AllocAlignedOnHeap(TMemory::GetGlobalHeap(), a_uiAlignment, a_uiSize);
}

// Blocks the C run time made before start-up may still come back through here.
void HeapFree(void* a_pMem)
{
	if (IsCrtBlock(a_pMem)) {
		free(a_pMem);
		return;
	}
	TMemory::FreeOnHeap(TMemory::GetGlobalHeap(), a_pMem);
}

void SetCrtRoute()
{
	TMemory_Context.m_pfnMalloc = &CrtMalloc;
	TMemory_Context.m_pfnCalloc = &CrtCalloc;
	TMemory_Context.m_pfnRealloc = &CrtRealloc;
	TMemory_Context.m_pfnReallocAligned = &CrtReallocAligned;
	TMemory_Context.m_pfnMemalign = &CrtMemalign;
	TMemory_Context.m_pfnFree = &CrtFree;
}

void SetHeapRoute()
{
	TMemory_Context.m_pfnMalloc = &HeapMalloc;
	TMemory_Context.m_pfnCalloc = &HeapCalloc;
	TMemory_Context.m_pfnRealloc = &HeapRealloc;
	TMemory_Context.m_pfnReallocAligned = &HeapReallocAligned;
	TMemory_Context.m_pfnMemalign = &HeapMemalign;
	TMemory_Context.m_pfnFree = &HeapFree;
}

// A failed start leaves the manager as before it: every operation on the C run time.
TINT FailInitialise()
{
	TMemory_Context.sysheap = TNULL;
	TMemory::DestroyMutex();
	return 1;
}

} // namespace

TINT TMemory::Initialise(const InitParams& a_rParams)
{
	TASSERT(TNULL == TMemory_Context.sysheap);
	InitMutex();

	TMemory_Context.sysheap = Win32::GetProcessHeap();
	if (TMemory_Context.sysheap == TNULL) return FailInitialise();

	if (a_rParams.m_uiFlags & TMEMORY_USECRT) {
		SetGlobalHeap(TNULL);
		SetCrtRoute();
		return 0;
	}

	void* pArena = Win32::HeapAlloc(TMemory_Context.sysheap, a_rParams.m_uiArenaSize);
	if (pArena == TNULL) return FailInitialise();

	// The heap exists before the route points at it.
	TMemoryHeap* pGlobal = CreateHeapInPlace(pArena, a_rParams.m_uiArenaSize, TMEMORYHEAP_THREADSAFE, "global");
	if (pGlobal == TNULL) {
		Win32::HeapFree(TMemory_Context.sysheap, pArena);
		return FailInitialise();
	}
	TMemory_Context.m_pArenaBlock = pArena;
	SetGlobalHeap(pGlobal);
	SetHeapRoute();
	return 0;
}

TINT TMemory::Deinitialise()
{
	// Later calls fall back to the C run time rather than reach a heap being torn down.
	Set(&TMemory_Context, 0, offsetof(TMemoryContext, sysheap));

	TMemoryHeap* pGlobal = GetGlobalHeap();
	if (pGlobal != TNULL) {
		SetGlobalHeap(TNULL);
		DestroyHeap(pGlobal);
	}
	if (TMemory_Context.sysheap != TNULL && TMemory_Context.m_pArenaBlock != TNULL) {
		Win32::HeapFree(TMemory_Context.sysheap, TMemory_Context.m_pArenaBlock);
	}
	Set(&TMemory_Context, 0, sizeof(TMemory_Context));
	DestroyMutex();
	return 0;
}

} // namespace Varen
