#pragma once
// Memory below 4 GiB for asset containers in tests and fuzz targets, also under the
// sanitizers (whose C run-time blocks lie above 4 GiB): a static arena of the non-PIE program
// handed out by a cursor. Under AddressSanitizer everything outside live blocks is poisoned,
// so a read or write past a block, or into a freed one, is caught. The cursor goes back to
// the start when the last block is freed.

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "engine/File/TVRB.h"

#if defined(__SANITIZE_ADDRESS__)
#define VARENTEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARENTEST_ASAN 1
#endif
#endif

#ifdef VARENTEST_ASAN
#include <sanitizer/asan_interface.h>
#define VARENTEST_POISON(P, N) ASAN_POISON_MEMORY_REGION(P, N)
#define VARENTEST_UNPOISON(P, N) ASAN_UNPOISON_MEMORY_REGION(P, N)
#else
#define VARENTEST_POISON(P, N) ((void)(P), (void)(N))
#define VARENTEST_UNPOISON(P, N) ((void)(P), (void)(N))
#endif

namespace VarenTest {

class LowArena
{
public:
	static constexpr size_t CAPACITY = 32u << 20;
	// Poisoned bytes after every block.
	static constexpr size_t GAP = 64;

	static LowArena& Get()
	{
		static LowArena s_oArena;
		return s_oArena;
	}

	// Null when the arena is used up or the alignment is not a power of two.
	void* Allocate(uint32_t a_uiSize, uint32_t a_uiAlignment)
	{
		std::lock_guard<std::mutex> oLock(m_oMutex);
		if (a_uiAlignment == 0) a_uiAlignment = 16;
		if ((a_uiAlignment & (a_uiAlignment - 1)) != 0) return nullptr;
		size_t uiStart = (m_uiCursor + a_uiAlignment - 1) & ~size_t(a_uiAlignment - 1);
		if (uiStart + a_uiSize + GAP > CAPACITY) return nullptr;
		m_uiCursor = uiStart + a_uiSize + GAP;
		++m_iLive;
		VARENTEST_UNPOISON(Storage() + uiStart, a_uiSize);
		return Storage() + uiStart;
	}

	void Free(void* a_pMem, uint32_t a_uiSize)
	{
		std::lock_guard<std::mutex> oLock(m_oMutex);
		VARENTEST_POISON(a_pMem, a_uiSize);
		if (--m_iLive == 0) m_uiCursor = 0;
	}

	bool Contains(const void* a_pMem) const
	{
		const uint8_t* p = static_cast<const uint8_t*>(a_pMem);
		return p >= Storage() && p < Storage() + CAPACITY;
	}

	int Live() const { return m_iLive; }

private:
	LowArena() { VARENTEST_POISON(Storage(), CAPACITY); }

	static uint8_t* Storage()
	{
		alignas(4096) static uint8_t s_aStorage[CAPACITY];
		return s_aStorage;
	}

	std::mutex m_oMutex;
	size_t m_uiCursor = 0;
	int m_iLive = 0;
};

// Memory callbacks of a container over the arena. The size of every block is remembered in
// a small header before it, so that a free poisons exactly what was handed out.
inline void* ArenaAllocate(TINT, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32, void*)
{
	uint32_t uiAlignment = a_iAlignment > 0 ? uint32_t(a_iAlignment) : 16;
	if ((uiAlignment & (uiAlignment - 1)) != 0) return nullptr;
	uint32_t uiHeader = uiAlignment > 16 ? uiAlignment : 16;
	// Sizes near 4 GiB would wrap with the header added.
	if (a_uiSize > LowArena::CAPACITY) return nullptr;
	// The block is aligned for its header words too.
	uint8_t* pBlock = static_cast<uint8_t*>(LowArena::Get().Allocate(a_uiSize + uiHeader, uiHeader));
	if (pBlock == nullptr) return nullptr;
	*reinterpret_cast<uint32_t*>(pBlock + uiHeader - 8) = a_uiSize + uiHeader;
	*reinterpret_cast<uint32_t*>(pBlock + uiHeader - 4) = uiHeader;
	VARENTEST_POISON(pBlock, uiHeader);
	return pBlock + uiHeader;
}

inline void ArenaFree(TINT, void* a_pMem, TINT, TUINT32, void*)
{
	uint8_t* pMem = static_cast<uint8_t*>(a_pMem);
	VARENTEST_UNPOISON(pMem - 8, 8);
	uint32_t uiTotal = *reinterpret_cast<uint32_t*>(pMem - 8);
	uint32_t uiHeader = *reinterpret_cast<uint32_t*>(pMem - 4);
	LowArena::Get().Free(pMem - uiHeader, uiTotal);
}

inline void UseArena(Varen::TVRB& a_rVRB)
{
	a_rVRB.SetMemoryFunctions(&ArenaAllocate, &ArenaFree, nullptr);
}

} // namespace VarenTest
