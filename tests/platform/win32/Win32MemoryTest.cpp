/*
 * Tests the allocator that serves virtual regions and process heap blocks from addresses below 4
 * GiB. Regions come in 64 KiB steps, from the bottom or the top, and read as zero even when their
 * range was used before. The tests also check that each free function refuses the other's memory,
 * and a last test runs several threads against the shared address range.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/win32/Win32Memory.h"

namespace {

constexpr size_t KIB = 1024;
constexpr size_t MIB = 1024 * KIB;

// The end is exclusive, so a region may touch the limit: 0xFFFF0000 + 0x10000 is exactly
// 0x100000000 and passes.
TBOOL IsBelow4GiB(const void* a_pMem, size_t a_uiSize)
{
	return reinterpret_cast<uintptr_t>(a_pMem) + a_uiSize <= 0x100000000ull;
}

// Samples one byte in every 1024, four to a 4 KiB page, plus the last byte, which keeps large
// regions quick to check. The size must be at least 1, or a_uiSize - 1 would wrap.
TBOOL IsAllZero(const void* a_pMem, size_t a_uiSize)
{
	const TUINT8* pBytes = static_cast<const TUINT8*>(a_pMem);
	for (size_t i = 0; i < a_uiSize; i += 4096 / 4)
		if (pBytes[i] != 0) return TFALSE;
	return pBytes[a_uiSize - 1] == 0;
}

TEST(Win32Memory, SystemInfoGivesPowersOfTwo)
{
	Win32::SYSTEM_INFO oInfo;
	Win32::GetSystemInfo(&oInfo);
	EXPECT_EQ(oInfo.dwAllocationGranularity, 65536u);
	EXPECT_GT(oInfo.dwPageSize, 0u);
	// A power of two shares no bit with the number below it: 4096 & 4095 is 0. Zero would pass as
	// well, hence the check before.
	EXPECT_EQ(oInfo.dwPageSize & (oInfo.dwPageSize - 1), 0u);
}

TEST(Win32Memory, RegionsAreLowAlignedWritableAndLowMemory)
{
	// The sizes lie below, at and just above one 64 KiB step, with one large region.
	for (size_t uiSize : {size_t(1), 64 * KIB, 64 * KIB + 1, 8 * MIB}) {
		for (TBOOL bTopDown : {TFALSE, TTRUE}) {
			SCOPED_TRACE(testing::Message() << uiSize << (bTopDown ? " top-down" : " bottom-up"));
			void* pMem = Win32::VirtualAlloc(uiSize, bTopDown);
			ASSERT_NE(pMem, nullptr);
			// Rounds up to the next 64 KiB: 1 gives 65536 and 65537 gives 131072. The whole
			// rounded range must be usable, not just the requested bytes.
			size_t uiRounded = (uiSize + 64 * KIB - 1) & ~(64 * KIB - 1);
			EXPECT_TRUE(IsBelow4GiB(pMem, uiRounded));
			EXPECT_EQ(reinterpret_cast<uintptr_t>(pMem) % (64 * KIB), 0u);
			EXPECT_TRUE(IsAllZero(pMem, uiRounded));
			// Crashes if a page isn't writable, and dirties the range so that a later region
			// reusing it proves the zeroing.
			memset(pMem, 0x5A, uiRounded);
			EXPECT_TRUE(Win32::IsLowMemory(pMem));
			EXPECT_TRUE(Win32::IsLowMemory(static_cast<char*>(pMem) + uiRounded - 1));
			EXPECT_TRUE(Win32::VirtualFree(pMem));
		}
	}
}

TEST(Win32Memory, OtherMemoryIsNotLowMemory)
{
	int iLocal = 0;
	void* pCrt = malloc(16);
	EXPECT_FALSE(Win32::IsLowMemory(&iLocal));
	EXPECT_FALSE(Win32::IsLowMemory(pCrt));
	EXPECT_FALSE(Win32::IsLowMemory(nullptr));
	free(pCrt);
}

TEST(Win32Memory, TopDownLiesAboveBottomUp)
{
	void* pLow = Win32::VirtualAlloc(64 * KIB, TFALSE);
	void* pHigh = Win32::VirtualAlloc(64 * KIB, TTRUE);
	ASSERT_NE(pLow, nullptr);
	ASSERT_NE(pHigh, nullptr);
	EXPECT_LT(pLow, pHigh);
	void* pHigher = Win32::VirtualAlloc(64 * KIB, TTRUE);
	// Top-down regions grow downwards, so the second lies below the first.
	EXPECT_LT(pHigher, pHigh);
	EXPECT_TRUE(Win32::VirtualFree(pLow));
	EXPECT_TRUE(Win32::VirtualFree(pHigh));
	EXPECT_TRUE(Win32::VirtualFree(pHigher));
}

TEST(Win32Memory, ReleasedRangeIsReusedAndReadsZero)
{
	void* pFirst = Win32::VirtualAlloc(256 * KIB, TFALSE);
	ASSERT_NE(pFirst, nullptr);
	// Leaves a pattern behind, so bytes that survive the release would show in the zero check
	// below.
	memset(pFirst, 0xA5, 256 * KIB);
	ASSERT_TRUE(Win32::VirtualFree(pFirst));

	void* pAgain = Win32::VirtualAlloc(256 * KIB, TFALSE);
	EXPECT_EQ(pAgain, pFirst);
	EXPECT_TRUE(IsAllZero(pAgain, 256 * KIB));
	EXPECT_TRUE(Win32::VirtualFree(pAgain));
}

TEST(Win32Memory, FreeRefusesWhatItDidNotHandOut)
{
	void* pMem = Win32::VirtualAlloc(128 * KIB, TFALSE);
	ASSERT_NE(pMem, nullptr);
	int iLocal = 0;
	EXPECT_FALSE(Win32::VirtualFree(&iLocal));
	EXPECT_FALSE(Win32::VirtualFree(static_cast<char*>(pMem) + 64 * KIB)); // inside, not a base
	EXPECT_FALSE(Win32::HeapFree(Win32::GetProcessHeap(), pMem));        // not a heap block
	EXPECT_TRUE(Win32::VirtualFree(pMem));
	EXPECT_FALSE(Win32::VirtualFree(pMem)); // twice
	EXPECT_EQ(Win32::VirtualAlloc(0, TFALSE), nullptr);
}

TEST(Win32Memory, ProcessHeapBlocksAreLow)
{
	Win32::HANDLE hHeap = Win32::GetProcessHeap();
	ASSERT_NE(hHeap, nullptr);
	void* pArena = Win32::HeapAlloc(hHeap, 64 * MIB);
	ASSERT_NE(pArena, nullptr);
	EXPECT_TRUE(IsBelow4GiB(pArena, 64 * MIB));
	EXPECT_EQ(reinterpret_cast<uintptr_t>(pArena) % 16, 0u);
	EXPECT_TRUE(Win32::IsLowMemory(pArena));
	// Touches the last byte, so the block must be backed up to its end.
	static_cast<char*>(pArena)[64 * MIB - 1] = 1;
	EXPECT_FALSE(Win32::VirtualFree(pArena)); // not a virtual region
	EXPECT_TRUE(Win32::HeapFree(hHeap, pArena));
	EXPECT_FALSE(Win32::HeapFree(hHeap, pArena));
	// Null is accepted and counts as success, unlike a block that was already freed.
	EXPECT_TRUE(Win32::HeapFree(hHeap, nullptr));
}

TEST(Win32Memory, RefusesMoreThanTheReservation)
{
	// The cast makes the shift 64 bits wide; a plain int would overflow. The result is 4 GiB.
	EXPECT_EQ(Win32::VirtualAlloc(size_t(4) << 30, TFALSE), nullptr);
	EXPECT_EQ(Win32::HeapAlloc(Win32::GetProcessHeap(), size_t(4) << 30), nullptr);
}

TEST(Win32Memory, ThreadsGetDisjointRegions)
{
	constexpr int THREADS = 8;
	constexpr int ROUNDS = 200;
	std::vector<std::thread> aThreads;
	// Each thread counts in its own element, so no lock is needed, and the main thread reads them
	// after the joins.
	std::vector<int> aFailures(THREADS, 0);
	for (int iThread = 0; iThread < THREADS; ++iThread) {
		aThreads.emplace_back([iThread, &aFailures] {
			// Four slots hold 64, 128, 192 and 256 KiB. Each region stays alive for four rounds,
			// so sizes and threads overlap in time.
			void* apHeld[4] = {};
			for (int iRound = 0; iRound < ROUNDS; ++iRound) {
				int iSlot = iRound % 4;
				if (apHeld[iSlot] != nullptr) {
					// Any overlap with another thread's region shows as a foreign stamp.
					const TUINT8* pBytes = static_cast<const TUINT8*>(apHeld[iSlot]);
					// The stamp is iThread + 1, so that thread 0 differs from zeroed memory too.
					// For slot 2 the last byte is at 65536 * 3 - 1 = 196607.
					if (pBytes[0] != iThread + 1 || pBytes[64 * KIB * (iSlot + 1) - 1] != iThread + 1)
						++aFailures[iThread];
					if (!Win32::VirtualFree(apHeld[iSlot])) ++aFailures[iThread];
				}
				size_t uiSize = 64 * KIB * (iSlot + 1);
				// Odd rounds allocate from the top and even ones from the bottom.
				void* pMem = Win32::VirtualAlloc(uiSize, (iRound & 1) != 0);
				if (pMem == nullptr || !IsAllZero(pMem, uiSize)) {
					++aFailures[iThread];
					// The slot still holds the region freed above. Left there, it would be read
					// and freed again four rounds later.
					apHeld[iSlot] = nullptr;
					continue;
				}
				memset(pMem, iThread + 1, uiSize);
				apHeld[iSlot] = pMem;
			}
			for (void* pMem : apHeld)
				if (pMem != nullptr) Win32::VirtualFree(pMem);
		});
	}
	for (std::thread& rThread : aThreads) rThread.join();
	for (int iThread = 0; iThread < THREADS; ++iThread) EXPECT_EQ(aFailures[iThread], 0) << iThread;
}

} // namespace
