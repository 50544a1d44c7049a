#pragma once
// The heap record, which sits at the start of its heap's block, and the heap statistics.

#include "engine/Core/T2Mutex.h"
#include "engine/Core/TMemory_mspace.h"
#include "engine/Core/TTypes.h"

namespace Varen {

enum : TUINT32
{
	TMEMORYHEAP_THREADSAFE = 1, // every operation holds the global memory mutex
	TMEMORYHEAP_ALLOCASPILE = 4, // allocate-only: a cursor over the block, no free
};

struct TMemoryHeap
{
	enum : TUINT32
	{
		NAME_LENGTH = 16, // 15 characters and the terminator
	};

	TUINT32 flags;
	T2Mutex mutex;       // created for a thread-safe heap, never locked
	void* block;         // the block given back on destruction; null when built in place
	Varen::mspace mspace; // null for a pile
	TUINT8* pilepos;     // pile: next free byte
	TUINT32 pilesize;    // pile: bytes of the block, record included
	TCHAR name[NAME_LENGTH];
};

// Keeps the memory behind the record as aligned as the record itself.
static_assert(sizeof(TMemoryHeap) % 16 == 0);

struct TMemoryHeapStats
{
	TUINT32 m_uiHeapSize; // most memory the heap has held at one time
	TUINT32 m_uiFree;
	TUINT32 m_uiUsed;
	TUINT32 m_uiNumAllocs;
	TUINT32 m_uiNumFreeBlocks;
	TUINT32 m_uiLargestFree;
};

} // namespace Varen
