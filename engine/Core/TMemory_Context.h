#pragma once
// The memory manager's module-wide record, shared by the front end and the platform
// initialisation. All slots are null before TMemory::Initialise and after
// TMemory::Deinitialise; the front end then falls back to the C run time.

#include "engine/Core/TTypes.h"

namespace Varen {

struct TMemoryContext
{
	void* (*m_pfnMalloc)(TUINT32 a_uiSize);
	void* (*m_pfnCalloc)(TUINT32 a_uiCount, TUINT32 a_uiSize);
	void* (*m_pfnRealloc)(void* a_pMem, TUINT32 a_uiSize);
	void* (*m_pfnReallocAligned)(void* a_pMem, TUINT32 a_uiSize, TUINT32 a_uiAlignment);
	void* (*m_pfnMemalign)(TUINT32 a_uiAlignment, TUINT32 a_uiSize);
	void (*m_pfnFree)(void* a_pMem);
	void* sysheap;        // the process heap while the manager runs
	void* m_pArenaBlock;  // the global heap's block; null on the C run-time route
};

extern TMemoryContext TMemory_Context;

} // namespace Varen
