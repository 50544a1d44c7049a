/*
 * Hands out the kit's memory either from malloc or, once FMOD_Memory_Initialize has been given a
 * pool, from a first-fit free list kept inside that pool. KitAlloc and KitFree rely on a 16-byte
 * header in front of each block, whose size tells a free what to subtract and, in the pool, where
 * the next block begins. One mutex guards the free list and the counters. The source is meant to
 * change only while no allocation is live, since a block must return to where it came from.
 */
#include "platform/sound/KitMemory.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "platform/sound/SoundKit.h"

namespace FMOD {

namespace {

constexpr size_t KIT_ALIGN = 16;

// Every block, used or free, starts with this header; free blocks are kept in address order.
struct KitBlock
{
	size_t m_uiSize; // header included
	KitBlock* m_pNextFree;
};
// Keeps the memory behind the header 16-byte aligned whenever the header is.
static_assert(sizeof(KitBlock) == KIT_ALIGN);

struct KitHeap
{
	std::mutex m_oMutex;
	KitBlock* m_pFree = nullptr;
	bool m_bPool = false;
	size_t m_uiCurrent = 0;
	size_t m_uiPeak = 0;
	size_t m_uiLive = 0; // allocations not yet freed
};

KitHeap& Heap()
{
	static KitHeap s_oKitHeap;
	return s_oKitHeap;
}

// Next multiple of 16: 0 stays 0, 1 gives 16, 17 gives 32.
size_t RoundUp(size_t a_uiSize) { return (a_uiSize + KIT_ALIGN - 1) & ~(KIT_ALIGN - 1); }

void Account(KitHeap& a_rHeap, size_t a_uiSize)
{
	a_rHeap.m_uiCurrent += a_uiSize;
	a_rHeap.m_uiLive++;
	if (a_rHeap.m_uiCurrent > a_rHeap.m_uiPeak) a_rHeap.m_uiPeak = a_rHeap.m_uiCurrent;
}

void* PoolAlloc(KitHeap& a_rHeap, size_t a_uiSize)
{
	const size_t uiNeed = RoundUp(a_uiSize) + sizeof(KitBlock);
	for (KitBlock** ppLink = &a_rHeap.m_pFree; *ppLink != nullptr; ppLink = &(*ppLink)->m_pNextFree)
	{
		KitBlock* pBlock = *ppLink;
		if (pBlock->m_uiSize < uiNeed) continue;
		// Splits only if the rest holds a header and 16 bytes more. A 20-byte request needs 32 +
		// 16 = 48: an 80-byte block leaves 32 and is split, a 64-byte block leaves 16 and is given
		// out whole.
		if (pBlock->m_uiSize - uiNeed >= 2 * sizeof(KitBlock))
		{
			KitBlock* pRest = reinterpret_cast<KitBlock*>(reinterpret_cast<uint8_t*>(pBlock) + uiNeed);
			pRest->m_uiSize = pBlock->m_uiSize - uiNeed;
			pRest->m_pNextFree = pBlock->m_pNextFree;
			pBlock->m_uiSize = uiNeed;
			*ppLink = pRest;
		}
		else
		{
			*ppLink = pBlock->m_pNextFree;
		}
		pBlock->m_pNextFree = nullptr;
		Account(a_rHeap, pBlock->m_uiSize);
		return pBlock + 1;
	}
	return nullptr;
}

void PoolFree(KitHeap& a_rHeap, KitBlock* a_pBlock)
{
	a_rHeap.m_uiCurrent -= a_pBlock->m_uiSize;
	a_rHeap.m_uiLive--;
	KitBlock** ppLink = &a_rHeap.m_pFree;
	while (*ppLink != nullptr && *ppLink < a_pBlock) ppLink = &(*ppLink)->m_pNextFree;
	a_pBlock->m_pNextFree = *ppLink;
	*ppLink = a_pBlock;
	auto Merge = [](KitBlock* a_pLow) {
		KitBlock* pHigh = a_pLow->m_pNextFree;
		if (pHigh != nullptr && reinterpret_cast<uint8_t*>(a_pLow) + a_pLow->m_uiSize == reinterpret_cast<uint8_t*>(pHigh))
		{
			a_pLow->m_uiSize += pHigh->m_uiSize;
			a_pLow->m_pNextFree = pHigh->m_pNextFree;
		}
	};
	// The upper neighbour is merged first, so that merging the lower one then takes in all three:
	// freeing 32 bytes between free blocks of 48 and 64 gives 96, then 144.
	Merge(a_pBlock);
	if (ppLink != &a_rHeap.m_pFree)
	{
		// ppLink is the m_pNextFree field of the previous free block.
		KitBlock* pPrev = reinterpret_cast<KitBlock*>(reinterpret_cast<uint8_t*>(ppLink) - offsetof(KitBlock, m_pNextFree));
		Merge(pPrev);
	}
}

} // namespace

void* KitAlloc(size_t a_uiSize)
{
	KitHeap& rHeap = Heap();
	std::lock_guard<std::mutex> oLock(rHeap.m_oMutex);
	if (rHeap.m_bPool) return PoolAlloc(rHeap, a_uiSize);
	KitBlock* pBlock = static_cast<KitBlock*>(std::malloc(RoundUp(a_uiSize) + sizeof(KitBlock)));
	if (pBlock == nullptr) return nullptr;
	pBlock->m_uiSize = RoundUp(a_uiSize) + sizeof(KitBlock);
	Account(rHeap, pBlock->m_uiSize);
	return pBlock + 1;
}

void KitFree(void* a_pMemory)
{
	if (a_pMemory == nullptr) return;
	KitHeap& rHeap = Heap();
	std::lock_guard<std::mutex> oLock(rHeap.m_oMutex);
	KitBlock* pBlock = static_cast<KitBlock*>(a_pMemory) - 1;
	if (rHeap.m_bPool)
	{
		PoolFree(rHeap, pBlock);
		return;
	}
	rHeap.m_uiCurrent -= pBlock->m_uiSize;
	rHeap.m_uiLive--;
	std::free(pBlock);
}

bool KitMemoryInUse()
{
	KitHeap& rHeap = Heap();
	std::lock_guard<std::mutex> oLock(rHeap.m_oMutex);
	return rHeap.m_uiLive != 0;
}

} // namespace FMOD

FMOD_RESULT FMOD_Memory_Initialize(void* a_pPool, int a_iPoolLength, void*, void*, void*, FMOD_MEMORY_TYPE)
{
	using namespace FMOD;
	if (KitMemoryInUse()) return FMOD_ERR_INVALID_PARAM;
	KitHeap& rHeap = Heap();
	std::lock_guard<std::mutex> oLock(rHeap.m_oMutex);
	rHeap.m_uiPeak = 0;
	if (a_pPool == nullptr)
	{
		rHeap.m_bPool = false;
		rHeap.m_pFree = nullptr;
		return FMOD_OK;
	}
	// The pool is trimmed inwards to 16-byte bounds: address 4104 with length 100 becomes 4112 to
	// 4192, 80 bytes.
	const uintptr_t uiStart = RoundUp(reinterpret_cast<uintptr_t>(a_pPool));
	const uintptr_t uiEnd = (reinterpret_cast<uintptr_t>(a_pPool) + static_cast<size_t>(a_iPoolLength < 0 ? 0 : a_iPoolLength)) & ~(KIT_ALIGN - 1);
	// Room for a header and 16 bytes is the least accepted; a refused pool leaves the previous
	// source in use.
	if (uiEnd < uiStart + 2 * sizeof(KitBlock)) return FMOD_ERR_INVALID_PARAM;
	KitBlock* pBlock = reinterpret_cast<KitBlock*>(uiStart);
	pBlock->m_uiSize = uiEnd - uiStart;
	pBlock->m_pNextFree = nullptr;
	rHeap.m_pFree = pBlock;
	rHeap.m_bPool = true;
	return FMOD_OK;
}

FMOD_RESULT FMOD_Memory_GetStats(int* a_piCurrentAlloced, int* a_piMaxAlloced, bool)
{
	using namespace FMOD;
	KitHeap& rHeap = Heap();
	std::lock_guard<std::mutex> oLock(rHeap.m_oMutex);
	// Counts whole blocks, header and rounding included: a single 20-byte allocation from malloc
	// reads 48.
	if (a_piCurrentAlloced != nullptr) *a_piCurrentAlloced = static_cast<int>(rHeap.m_uiCurrent);
	if (a_piMaxAlloced != nullptr) *a_piMaxAlloced = static_cast<int>(rHeap.m_uiPeak);
	return FMOD_OK;
}
