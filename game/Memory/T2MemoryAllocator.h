#pragma once
// An allocator over one memory heap, so that strings and containers can be pointed at a game
// memory pool. It has no heap until the pool exists; allocating then is reported and fails.

#include "engine/Core/T2Allocator.h"

namespace Varen {
struct TMemoryHeap;
}

class T2MemoryAllocator final : public Varen::T2Allocator
{
public:
	explicit T2MemoryAllocator(Varen::TMemoryHeap* a_pHeap = TNULL) : m_pHeap(a_pHeap) {}

	void SetHeap(Varen::TMemoryHeap* a_pHeap) { m_pHeap = a_pHeap; }
	Varen::TMemoryHeap* GetHeap() const { return m_pHeap; }

	void* Malloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment) override;
	void* Malloc(TUINT32 a_uiSize) override;
	// Blocks go back to the allocator's heap.
	void Free(void* a_pMem) override;
	// Space is not tested: a pool that runs out is fatal inside the memory manager.
	TBOOL CanAllocate(TUINT32) const override { return TTRUE; }
	void* TryMalloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment) override { return Malloc(a_uiSize, a_uiAlignment); }
	void* TryMalloc(TUINT32 a_uiSize) override { return Malloc(a_uiSize); }
	TUINT32 GetUsedSize() const override { return 0; }
	TUINT32 GetTotalSize() const override { return 0; }
	// Gives a block back to a_pHeap (null: the global route); a null block is ignored.
	static void FreeOnHeap(Varen::TMemoryHeap* a_pHeap, void* a_pMem);

private:
	Varen::TMemoryHeap* m_pHeap;
};
