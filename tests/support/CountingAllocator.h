#pragma once
// A T2Allocator for tests: counts every call, keeps live blocks and bytes, and can be told
// to fail. Blocks come from the C run time, so the sanitizers see every one of them.

#include <cstdlib>
#include <unordered_map>

#include "engine/Core/T2Allocator.h"

namespace VarenTest {

class CountingAllocator final : public Varen::T2Allocator
{
public:
	~CountingAllocator()
	{
		for (auto& rEntry : m_mapSizes) std::free(rEntry.first);
	}

	void* Malloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment) override { return Allocate(a_uiSize, a_uiAlignment); }
	void* Malloc(TUINT32 a_uiSize) override { return Allocate(a_uiSize, 0); }
	void* TryMalloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment) override { return Allocate(a_uiSize, a_uiAlignment); }
	void* TryMalloc(TUINT32 a_uiSize) override { return Allocate(a_uiSize, 0); }

	void Free(void* a_pMem) override
	{
		if (a_pMem == TNULL) return;
		m_uiFrees++;
		auto it = m_mapSizes.find(a_pMem);
		if (it == m_mapSizes.end()) {
			m_uiForeignFrees++;
			return;
		}
		m_uiLiveBytes -= it->second;
		m_mapSizes.erase(it);
		std::free(a_pMem);
	}

	TBOOL CanAllocate(TUINT32) const override { return m_iFailAfter != 0; }
	TUINT32 GetUsedSize() const override { return static_cast<TUINT32>(m_uiLiveBytes); }
	TUINT32 GetTotalSize() const override { return 0; }

	// The next a_iCount allocations succeed and every one after them returns null; -1 never fails.
	void FailAfter(TINT a_iCount) { m_iFailAfter = a_iCount; }

	size_t Mallocs() const { return m_uiMallocs; }
	// Frees of non-null blocks.
	size_t Frees() const { return m_uiFrees; }
	size_t FailedMallocs() const { return m_uiFailedMallocs; }
	// Frees of blocks this allocator did not hand out (a fault in the code under test).
	size_t ForeignFrees() const { return m_uiForeignFrees; }
	size_t LiveBlocks() const { return m_mapSizes.size(); }
	size_t LiveBytes() const { return m_uiLiveBytes; }
	size_t LastSize() const { return m_uiLastSize; }
	TUINT32 LastAlignment() const { return m_uiLastAlignment; }

	void ResetCounts()
	{
		m_uiMallocs = m_uiFrees = m_uiFailedMallocs = m_uiForeignFrees = 0;
	}

private:
	void* Allocate(TUINT32 a_uiSize, TUINT32 a_uiAlignment)
	{
		m_uiMallocs++;
		m_uiLastSize = a_uiSize;
		m_uiLastAlignment = a_uiAlignment;
		if (m_iFailAfter == 0) {
			m_uiFailedMallocs++;
			return TNULL;
		}
		if (m_iFailAfter > 0) m_iFailAfter--;

		// Zero-sized requests still get a distinct block, as the engine heaps give.
		size_t uiSize = a_uiSize == 0 ? 1 : a_uiSize;
		void* pMem;
		if (a_uiAlignment > alignof(std::max_align_t)) {
			size_t uiRounded = (uiSize + a_uiAlignment - 1) / a_uiAlignment * a_uiAlignment;
			pMem = std::aligned_alloc(a_uiAlignment, uiRounded);
		}
		else {
			pMem = std::malloc(uiSize);
		}
		m_mapSizes[pMem] = a_uiSize;
		m_uiLiveBytes += a_uiSize;
		return pMem;
	}

	std::unordered_map<void*, size_t> m_mapSizes;
	size_t m_uiMallocs = 0;
	size_t m_uiFrees = 0;
	size_t m_uiFailedMallocs = 0;
	size_t m_uiForeignFrees = 0;
	size_t m_uiLiveBytes = 0;
	size_t m_uiLastSize = 0;
	TUINT32 m_uiLastAlignment = 0;
	TINT m_iFailAfter = -1;
};

} // namespace VarenTest
