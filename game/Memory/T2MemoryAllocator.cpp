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
	if (a_pMem == TNULL) return;
	// The heap's own free also holds where the routed one goes to the C run time.
	if (m_pHeap != TNULL) {
		TMemory::FreeOnHeap(m_pHeap, a_pMem);
		return;
	}
	TMemory::Free(a_pMem);
}

void* T2MemoryAllocator::Realloc(void* a_pMem, TUINT32 a_uiSize)
{
	if (m_pHeap == TNULL) return TMemory::Realloc(a_pMem, a_uiSize);
	return TMemory::ReallocOnHeap(m_pHeap, a_pMem, a_uiSize);
}
