/*
 * Forwards allocations to one heap and gives blocks back to it, failing with null while no heap is
 * set. The heap is read at each call, so a block must be freed before SetHeap selects another.
 */
#include "game/Memory/T2MemoryAllocator.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"

using namespace Varen;

void* T2MemoryAllocator::Malloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment)
{
	TASSERT_MSG(m_pHeap != TNULL, "allocation from a memory pool that is not created");
	if (m_pHeap == TNULL) return TNULL;
	return TMemory::AllocAlignedOnHeap(m_pHeap, a_uiAlignment, a_uiSize);
}

void* T2MemoryAllocator::Malloc(TUINT32 a_uiSize)
{
	TASSERT_MSG(m_pHeap != TNULL, "allocation from a memory pool that is not created");
	if (m_pHeap == TNULL) return TNULL;
	return TMemory::AllocOnHeap(m_pHeap, a_uiSize);
}

void T2MemoryAllocator::Free(void* a_pMem)
{
	FreeOnHeap(m_pHeap, a_pMem);
}

void T2MemoryAllocator::FreeOnHeap(TMemoryHeap* a_pHeap, void* a_pMem)
{
	if (a_pMem == TNULL) return;
	// The heap's own free also holds where the routed one goes to the C run time.
	if (a_pHeap != TNULL) {
		TMemory::FreeOnHeap(a_pHeap, a_pMem);
		return;
	}
	// Without a heap the block takes the global route, as for a container bound to null.
	TMemory::Free(a_pMem);
}
