#pragma once
// Serves the console's memory from the C run-time heap, so that the console's unbounded
// output and history stay out of the game's pools and work before the memory manager starts.
// Aligned requests are not served.

#include "engine/Core/T2Allocator.h"

class AConsoleAllocator final : public Varen::T2Allocator
{
public:
	constexpr AConsoleAllocator() = default;

	void* Malloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment) override;
	void* Malloc(TUINT32 a_uiSize) override;
	void Free(void* a_pMem) override;
	TBOOL CanAllocate(TUINT32 a_uiSize) const override;
	void* TryMalloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment) override;
	void* TryMalloc(TUINT32 a_uiSize) override;
	// Unknown: both answer 0xFFFFFFFF.
	TUINT32 GetUsedSize() const override;
	TUINT32 GetTotalSize() const override;
};
