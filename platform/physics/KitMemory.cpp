#include "platform/physics/KitMemory.h"

#include <atomic>

#include <LinearMath/btAlignedAllocator.h>

namespace PhysicsKit {

namespace {

// Each block carries its size and its offset in a header just before it.
constexpr size_t MIN_ALIGNMENT = 16;

KitMemory::t_AllocFunc s_fnAlloc = TNULL;
KitMemory::t_FreeFunc s_fnFree = TNULL;
TBOOL s_bInstalled = TFALSE;

// Two worlds may one day step on two threads, so the counters are atomic.
std::atomic<size_t> s_uiUsed{0};
std::atomic<size_t> s_uiPeak{0};
std::atomic<TUINT32> s_uiLive{0};
std::atomic<TUINT32> s_uiTotal{0};

struct BlockHeader
{
	size_t m_uiSize;
	size_t m_uiOffset; // from the start of the underlying block to the user's block
};

void RaisePeak(size_t a_uiUsed)
{
	size_t uiPeak = s_uiPeak.load(std::memory_order_relaxed);
	while (a_uiUsed > uiPeak && !s_uiPeak.compare_exchange_weak(uiPeak, a_uiUsed, std::memory_order_relaxed)) {}
}

// The block is placed by hand, so the kit keeps its alignment whatever the hook gives.
void* CountedAlignedAlloc(size_t a_uiSize, int a_iAlignment)
{
	size_t uiAlignment = a_iAlignment > TINT(MIN_ALIGNMENT) ? size_t(a_iAlignment) : MIN_ALIGNMENT;
	size_t uiExtra = sizeof(BlockHeader) + uiAlignment - 1;
	TUINT8* pBlock = static_cast<TUINT8*>(s_fnAlloc(a_uiSize + uiExtra, MIN_ALIGNMENT));
	if (pBlock == TNULL) return TNULL;

	TUINTPTR uiUser = (reinterpret_cast<TUINTPTR>(pBlock) + sizeof(BlockHeader) + uiAlignment - 1) / uiAlignment * uiAlignment;
	TUINT8* pUser = reinterpret_cast<TUINT8*>(uiUser);
	BlockHeader* pHeader = reinterpret_cast<BlockHeader*>(pUser) - 1;
	pHeader->m_uiSize = a_uiSize;
	pHeader->m_uiOffset = size_t(pUser - pBlock);
	RaisePeak(s_uiUsed.fetch_add(a_uiSize, std::memory_order_relaxed) + a_uiSize);
	s_uiLive.fetch_add(1, std::memory_order_relaxed);
	s_uiTotal.fetch_add(1, std::memory_order_relaxed);
	return pUser;
}

void CountedFree(void* a_pMem)
{
	if (a_pMem == TNULL) return;
	BlockHeader* pHeader = static_cast<BlockHeader*>(a_pMem) - 1;
	s_uiUsed.fetch_sub(pHeader->m_uiSize, std::memory_order_relaxed);
	s_uiLive.fetch_sub(1, std::memory_order_relaxed);
	s_fnFree(static_cast<TUINT8*>(a_pMem) - pHeader->m_uiOffset);
}

void* CountedAlloc(size_t a_uiSize) { return CountedAlignedAlloc(a_uiSize, MIN_ALIGNMENT); }

TUINT32 Clamp32(size_t a_uiValue) { return a_uiValue > 0xFFFFFFFFu ? 0xFFFFFFFFu : TUINT32(a_uiValue); }

} // namespace

void KitMemory::Start(t_AllocFunc a_fnAlloc, t_FreeFunc a_fnFree)
{
	// Hooks still installed (blocks were alive at Quit) keep serving those blocks: the new
	// functions must free what the old ones made, which holds for the engine's heap.
	s_fnAlloc = a_fnAlloc;
	s_fnFree = a_fnFree;
	if (!s_bInstalled) {
		s_uiUsed = 0;
		s_uiPeak = 0;
		s_uiLive = 0;
		s_uiTotal = 0;
	}
	btAlignedAllocSetCustom(CountedAlloc, CountedFree);
	btAlignedAllocSetCustomAligned(CountedAlignedAlloc, CountedFree);
	s_bInstalled = TTRUE;
}

TBOOL KitMemory::Quit()
{
	if (!s_bInstalled) return TTRUE;
	if (s_uiLive.load() != 0) return TFALSE;
	btAlignedAllocSetCustomAligned(TNULL, TNULL);
	btAlignedAllocSetCustom(TNULL, TNULL);
	s_bInstalled = TFALSE;
	return TTRUE;
}

TBOOL KitMemory::IsStarted() { return s_bInstalled; }

void KitMemory::GetStatistics(TUINT32 a_auiOut[STAT_COUNT])
{
	size_t uiUsed = s_uiUsed.load();
	size_t uiPeak = s_uiPeak.load();
	a_auiOut[STAT_PEAK_BYTES] = Clamp32(uiPeak);
	a_auiOut[STAT_USED_BYTES] = Clamp32(uiUsed);
	a_auiOut[STAT_AVAILABLE] = Clamp32(uiPeak - uiUsed);
	a_auiOut[STAT_LIVE_BLOCKS] = s_uiLive.load();
	a_auiOut[STAT_TOTAL_ALLOCS] = s_uiTotal.load();
}

} // namespace PhysicsKit
