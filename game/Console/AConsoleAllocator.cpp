/*
 * Passes plain requests to malloc and free, while the aligned overloads return null and
 * CanAllocate accepts any size, so only a null result tells a caller that memory ran out.
 */
#include "game/Console/AConsoleAllocator.h"

#include <cstdlib>

void* AConsoleAllocator::Malloc(TUINT32, TUINT32) { return TNULL; }
void* AConsoleAllocator::Malloc(TUINT32 a_uiSize) { return std::malloc(a_uiSize); }
void AConsoleAllocator::Free(void* a_pMem) { std::free(a_pMem); }
TBOOL AConsoleAllocator::CanAllocate(TUINT32) const { return TTRUE; }
void* AConsoleAllocator::TryMalloc(TUINT32, TUINT32) { return TNULL; }
void* AConsoleAllocator::TryMalloc(TUINT32 a_uiSize) { return std::malloc(a_uiSize); }
TUINT32 AConsoleAllocator::GetUsedSize() const { return 0xFFFFFFFFu; }
TUINT32 AConsoleAllocator::GetTotalSize() const { return 0xFFFFFFFFu; }
