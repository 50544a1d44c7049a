// Provisional C run-time route; the heap route replaces this file.
#include "engine/Core/TMemory.h"

#include <cstdlib>
#include <cstring>

#include "engine/Core/T2Allocator.h"

namespace Varen {

TINT TMemory::Initialise(const InitParams&) { return 0; }
TINT TMemory::Deinitialise() { return 0; }

void* TMemory::Alloc(TUINT32 a_uiSize) { return malloc(a_uiSize); }
void* TMemory::Calloc(TUINT32 a_uiCount, TUINT32 a_uiSize) { return calloc(a_uiCount, a_uiSize); }
void* TMemory::Realloc(void* a_pMem, TUINT32 a_uiSize) { return realloc(a_pMem, a_uiSize); }
void* TMemory::ReallocAligned(void* a_pMem, TUINT32 a_uiSize, TUINT32) { return realloc(a_pMem, a_uiSize); }
void* TMemory::AllocAligned(TUINT32, TUINT32 a_uiSize) { return malloc(a_uiSize); }
void TMemory::Free(void* a_pMem) { free(a_pMem); }

void* T2GlobalAllocator::Malloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment) { return TMemory::AllocAligned(a_uiAlignment, a_uiSize); }
void* T2GlobalAllocator::Malloc(TUINT32 a_uiSize) { return TMemory::Alloc(a_uiSize); }
void T2GlobalAllocator::Free(void* a_pMem) { TMemory::Free(a_pMem); }
TBOOL T2GlobalAllocator::CanAllocate(TUINT32) const { return TTRUE; }
void* T2GlobalAllocator::TryMalloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment) { return Malloc(a_uiSize, a_uiAlignment); }
void* T2GlobalAllocator::TryMalloc(TUINT32 a_uiSize) { return Malloc(a_uiSize); }
TUINT32 T2GlobalAllocator::GetUsedSize() const { return 0; }
TUINT32 T2GlobalAllocator::GetTotalSize() const { return 0; }

T2Allocator* GetGlobalAllocator()
{
	static T2GlobalAllocator s_oGlobalAllocator;
	return &s_oGlobalAllocator;
}

} // namespace Varen
