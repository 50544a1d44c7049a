/*
 * Checks the memory manager from heap bookkeeping up to the global new and delete. Tests that only
 * need a heap build it in a block below 4 GiB and compare its statistics or its record before and
 * after a step. Tests that stop or restart the manager, expect a fatal report or risk a deadlock
 * run their body in a child process and are judged by its exit code or by what it prints. Such a
 * body must end the child itself or die, and whatever it allocated goes with the process.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/Core/T2Allocator.h"
#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/Core/TMemoryListener.h"
#include "engine/Core/TMemory_Poison.h"
#include "engine/Core/TMemory_mspace.h"
#include "engine/File/TFile.h"
#include "engine/File/TFileManager.h"
#include "engine/File/TLogFile.h"
#include "engine/Varen/TUtil.h"
#include "platform/win32/Win32Memory.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace Varen;

namespace {

// A heap's record lies at the start of its own memory, so a sub-heap asks its parent for this much
// more, and a heap built in place has this much less to hand out.
constexpr TUINT32 RECORD_SIZE = sizeof(TMemoryHeap);
constexpr TUINT32 TEST_ARENA = 64u * 1024 * 1024;

// Memory below 4 GiB for a heap built in place, given back at the end of the scope.
struct LowBlock
{
	explicit LowBlock(TUINT32 a_uiSize) : m_uiSize(a_uiSize), m_pMem(Win32::VirtualAlloc(a_uiSize, TFALSE)) {}
	// A heap built here keeps its record inside the block, so it must be destroyed before this
	// runs.
	~LowBlock() { Win32::VirtualFree(m_pMem); }
	TUINT32 m_uiSize;
	void* m_pMem;
};

TMemoryHeapStats Stats(TMemoryHeap* a_pHeap)
{
	TMemoryHeapStats oStats;
	TMemory::GetHeapStats(a_pHeap, &oStats);
	return oStats;
}

// The sum is formed in 64 bits so that it cannot wrap, and the end may equal 4 GiB exactly: 0x1000
// bytes at 0xFFFFF000 pass, one byte more fails. Null fails whatever the size.
TBOOL IsLowAndAligned(const void* a_pMem, TUINT64 a_uiSize, TUINT64 a_uiAlignment)
{
	TUINT64 uiAddress = reinterpret_cast<TUINTPTR>(a_pMem);
	return a_pMem != TNULL && uiAddress + a_uiSize <= (TUINT64(1) << 32) && uiAddress % a_uiAlignment == 0;
}

// Checks made in a child process, where the memory manager may be stopped and restarted
// without disturbing the test program's own blocks. Failures are printed to stderr.
struct ChildChecks
{
	TINT m_iFailed = 0;
	void operator()(TBOOL a_bOk, const char* a_szWhat)
	{
		if (a_bOk) return;
		fprintf(stderr, "check failed: %s\n", a_szWhat);
		++m_iFailed;
	}
	// _exit skips static destructors and exit handlers, which would otherwise run against a memory
	// manager the body has stopped or restarted. It does not flush streams either, hence the
	// fflush.
	[[noreturn]] void Exit() const
	{
		fflush(stderr);
		_exit(m_iFailed == 0 ? 0 : 1);
	}
};

// The body ends the child through ChildChecks::Exit.
void ExpectChildPasses(void (*a_fnBody)())
{
	// Exit gives 0 only when no check failed, and a crash or a signal counts as a failure as well.
	// The plain function pointer means that bodies are lambdas without captures.
	EXPECT_EXIT(a_fnBody(), ::testing::ExitedWithCode(0), "");
}

void StartHeapRoute()
{
	// The program's own manager is already running, so it is stopped before the new start. Flags
	// of 0 choose the engine's heap rather than the C run time.
	TMemory::Deinitialise();
	TMemory::Initialise({0, TEST_ARENA});
}

void EchoToStderr(const TCHAR* a_szText) { fputs(a_szText, stderr); }

// Keeps a block: the compiler may drop an allocation whose result is unused.
void* volatile s_pKept = nullptr;
void Keep(void* a_pMem) { s_pKept = a_pMem; }

// Death-test children report on standard error, where the parent reads them.
void EchoAssertion(const TCHAR* a_szExpression, const TCHAR*, TUINT, const TCHAR*)
{
	fprintf(stderr, "%s\n", a_szExpression);
}

// --- Heaps, sub-heaps, in-place heaps and piles -------------------------------------------

struct HeapCase
{
	const char* m_szName;
	std::function<void(TMemoryHeap* a_pParent)> m_fnCheck;
};

// Every case gets a fresh parent of 4 MiB, so figures from one cannot leak into the next. A case
// must destroy its own sub-heaps, because the parent goes right after it and the low block after
// that.
void RunHeapCases(const std::vector<HeapCase>& a_rCases)
{
	for (const HeapCase& rCase : a_rCases) {
		SCOPED_TRACE(rCase.m_szName);
		LowBlock oBlock(4u * 1024 * 1024);
		TMemoryHeap* pParent = TMemory::CreateHeapInPlace(oBlock.m_pMem, oBlock.m_uiSize, 0, "parent");
		ASSERT_NE(pParent, nullptr);
		rCase.m_fnCheck(pParent);
		TMemory::DestroyHeap(pParent);
	}
}

TEST(TMemoryHeap, Cases)
{
	// The allocator refuses shares up to its minimum capacity.
	constexpr TUINT32 uiMinShare = MSPACE_MIN_CAPACITY + 16;
	RunHeapCases({
	    {"name keeps its first 15 characters",
	     [](TMemoryHeap* a_pParent) {
		     TMemoryHeap* pHeap = TMemory::CreateSubHeap(a_pParent, 4096, 0, "abcdefghijklmnopqrst");
		     EXPECT_STREQ(pHeap->name, "abcdefghijklmno");
		     TMemory::DestroyHeap(pHeap);
	     }},
	    {"sub-heap takes size plus record from its parent, as one block it gives back whole",
	     [](TMemoryHeap* a_pParent) {
		     TMemoryHeapStats oBefore = Stats(a_pParent);
		     TMemoryHeap* pHeap = TMemory::CreateSubHeap(a_pParent, 8192, 0, "sub");
		     ASSERT_NE(pHeap, nullptr);
		     // The record sits at the start of the block taken from the parent, so both pointers
		     // are equal and freeing that one block returns everything.
		     EXPECT_EQ(pHeap->block, static_cast<void*>(pHeap));
		     EXPECT_GE(mspace_usable_size(pHeap->block), 8192 + RECORD_SIZE);
		     EXPECT_EQ(Stats(a_pParent).m_uiNumAllocs, oBefore.m_uiNumAllocs + 1);
		     // These are left allocated: they vanish with the sub-heap's block, and the parent's
		     // count must still return to its old value.
		     for (int i = 0; i < 10; ++i) TMemory::AllocOnHeap(pHeap, 100);
		     TMemory::DestroyHeap(pHeap);
		     TMemoryHeapStats oAfter = Stats(a_pParent);
		     EXPECT_EQ(oAfter.m_uiFree, oBefore.m_uiFree);
		     EXPECT_EQ(oAfter.m_uiNumAllocs, oBefore.m_uiNumAllocs);
	     }},
	    {"a share the allocator refuses gives null and the block back; a larger one is accepted",
	     [](TMemoryHeap* a_pParent) {
		     TMemoryHeapStats oBefore = Stats(a_pParent);
		     // The share is taken from the parent before the allocator refuses it, so the failure
		     // path has to give it back.
		     EXPECT_EQ(TMemory::CreateSubHeap(a_pParent, MSPACE_MIN_CAPACITY, 0, "small"), nullptr);
		     EXPECT_EQ(Stats(a_pParent).m_uiFree, oBefore.m_uiFree);
		     EXPECT_EQ(Stats(a_pParent).m_uiNumAllocs, oBefore.m_uiNumAllocs);
		     TMemoryHeap* pHeap = TMemory::CreateSubHeap(a_pParent, uiMinShare, 0, "least");
		     EXPECT_NE(pHeap, nullptr);
		     TMemory::DestroyHeap(pHeap);
	     }},
	    {"a pile has no minimum and goes back whole",
	     [](TMemoryHeap* a_pParent) {
		     TMemoryHeapStats oBefore = Stats(a_pParent);
		     TMemoryHeap* pPile = TMemory::CreateSubHeap(a_pParent, 8, TMEMORYHEAP_ALLOCASPILE, "pile");
		     ASSERT_NE(pPile, nullptr);
		     EXPECT_EQ(pPile->mspace, nullptr);
		     EXPECT_EQ(pPile->pilesize, 8 + RECORD_SIZE);
		     TMemory::DestroyHeap(pPile);
		     EXPECT_EQ(Stats(a_pParent).m_uiFree, oBefore.m_uiFree);
	     }},
	    {"pile: two blocks of 10 lie 16 apart, an aligned one on the next 16 boundary, and the last byte is usable",
	     [](TMemoryHeap* a_pParent) {
		     TMemoryHeap* pPile = TMemory::CreateSubHeap(a_pParent, 256, TMEMORYHEAP_ALLOCASPILE, "pile");
		     TUINT8* pFirst = static_cast<TUINT8*>(TMemory::AllocOnHeap(pPile, 10));
		     TUINT8* pSecond = static_cast<TUINT8*>(TMemory::AllocOnHeap(pPile, 10));
		     EXPECT_EQ(pFirst, reinterpret_cast<TUINT8*>(pPile) + RECORD_SIZE);
		     // The cursor goes up to the next multiple of 8: 10 bytes end at offset 10, so the
		     // next block starts at 16.
		     EXPECT_EQ(pSecond - pFirst, 16);
		     // The alignment comes before the size here, unlike in ReallocAlignedOnHeap. The block
		     // needs 1 byte, and the next plain block therefore starts 8 bytes after it.
		     TUINT8* pAligned = static_cast<TUINT8*>(TMemory::AllocAlignedOnHeap(pPile, 16, 1));
		     EXPECT_EQ(reinterpret_cast<TUINTPTR>(pAligned) % 16, 0u);
		     EXPECT_GE(pAligned, pSecond + 10);
		     EXPECT_LT(pAligned, pSecond + 10 + 16);
		     TUINT8* pEnd = reinterpret_cast<TUINT8*>(pPile) + pPile->pilesize;
		     // Asks for exactly what is left, counted from the block's expected start at pAligned
		     // + 8; writing its last byte shows that the end check is not off by one.
		     TUINT8* pRest = static_cast<TUINT8*>(TMemory::AllocOnHeap(pPile, TUINT32(pEnd - pAligned - 8)));
		     EXPECT_EQ(pRest, pAligned + 8);
		     pRest[pEnd - pRest - 1] = 1;
		     TMemory::DestroyHeap(pPile);
	     }},
	    {"pile: what is placed on it gets the alignment its type may need",
	     [](TMemoryHeap* a_pParent) {
		     struct Pointers
		     {
			     void* m_apWords[3];
		     };
		     struct alignas(16) Vector
		     {
			     float m_afValues[4];
		     };
		     struct alignas(64) Line
		     {
			     char m_acBytes[64];
		     };
		     TMemoryHeap* pPile = TMemory::CreateSubHeap(a_pParent, 1024, TMEMORYHEAP_ALLOCASPILE, "pile");
		     // Each placement follows a block of 4 bytes, which leaves the cursor off every wider boundary.
		     const std::function<void*()> aPlacements[] = {
			     [pPile] { return static_cast<void*>(new (pPile) Pointers); },
			     [pPile] { return static_cast<void*>(new (pPile) Vector); },
			     [pPile] { return static_cast<void*>(new (pPile) Vector[3]); },
			     [pPile] { return static_cast<void*>(new (pPile) Line); },
			     [pPile] { return TMemory::AllocOnHeap(pPile, 10); },
			     [pPile] { return TMemory::CallocOnHeap(pPile, 3, 4); },
		     };
		     const TUINT32 aAlignments[] = {alignof(Pointers), alignof(Vector), alignof(Vector), alignof(Line), 8, 8};
		     for (size_t i = 0; i < TARRAYSIZE(aPlacements); ++i) {
			     TMemory::AllocOnHeap(pPile, 4);
			     EXPECT_EQ(reinterpret_cast<TUINTPTR>(aPlacements[i]()) % aAlignments[i], 0u) << i;
		     }
		     TMemory::DestroyHeap(pPile);
	     }},
	    {"pile: calloc clears, whatever the pile's memory held",
	     [](TMemoryHeap* a_pParent) {
		     const TUINT32 uiPile = 512;
		     // The dirty block is as large as the pile with its record, so after the free the pile
		     // gets the same memory, which the address check confirms. Without that the zeros
		     // could come from fresh pages and prove nothing.
		     void* pDirty = TMemory::AllocOnHeap(a_pParent, uiPile + RECORD_SIZE);
		     memset(pDirty, 0xAB, uiPile + RECORD_SIZE);
		     TMemory::FreeOnHeap(a_pParent, pDirty);
		     TMemoryHeap* pPile = TMemory::CreateSubHeap(a_pParent, uiPile, TMEMORYHEAP_ALLOCASPILE, "pile");
		     EXPECT_EQ(static_cast<void*>(pPile), pDirty);
		     const TUINT32 aCases[][2] = {{3, 5}, {0, 7}, {1, 1}, {4, 16}, {16, 4}};
		     for (const auto& rCase : aCases) {
			     TUINT8* pMem = static_cast<TUINT8*>(TMemory::CallocOnHeap(pPile, rCase[0], rCase[1]));
			     EXPECT_EQ(reinterpret_cast<TUINTPTR>(pMem) % 8, 0u);
			     for (TUINT32 i = 0; i < rCase[0] * rCase[1]; ++i) ASSERT_EQ(pMem[i], 0) << rCase[0] << "x" << rCase[1];
		     }
		     TMemory::DestroyHeap(pPile);
	     }},
	    {"pile: free and realloc report and keep everything inside the pile",
	     [](TMemoryHeap* a_pParent) {
		     VarenTest::AssertCapture oCapture;
		     TMemoryHeap* pPile = TMemory::CreateSubHeap(a_pParent, 256, TMEMORYHEAP_ALLOCASPILE, "pile");
		     TUINT8* pMem = static_cast<TUINT8*>(TMemory::AllocOnHeap(pPile, 8));
		     memcpy(pMem, "payload", 8);
		     TUINT8* pCursor = pPile->pilepos;
		     // A pile cannot take back single blocks: the call raises an assertion and the cursor
		     // stays.
		     TMemory::FreeOnHeap(pPile, pMem);
		     EXPECT_EQ(pPile->pilepos, pCursor);
		     TUINT8* pMoved = static_cast<TUINT8*>(TMemory::ReallocOnHeap(pPile, pMem, 64));
		     EXPECT_STREQ(reinterpret_cast<char*>(pMoved), "payload");
		     EXPECT_LE(pMoved + 64, reinterpret_cast<TUINT8*>(pPile) + pPile->pilesize);
		     EXPECT_TRUE(oCapture.Saw("0 == ( heap->flags & TMEMORYHEAP_ALLOCASPILE )"));
		     TMemory::DestroyHeap(pPile);
	     }},
	    {"a block freed through another heap lands in its owner",
	     [](TMemoryHeap* a_pParent) {
		     TMemoryHeap* pA = TMemory::CreateSubHeap(a_pParent, 64 * 1024, 0, "a");
		     TMemoryHeap* pB = TMemory::CreateSubHeap(a_pParent, 64 * 1024, 0, "b");
		     void* pMem = TMemory::AllocOnHeap(pA, 1000);
		     TMemoryHeapStats oA = Stats(pA), oB = Stats(pB);
		     // Freed through pB, yet the free space grows in pA: the owner is found from the
		     // block, not from the argument.
		     TMemory::FreeOnHeap(pB, pMem);
		     EXPECT_GT(Stats(pA).m_uiFree, oA.m_uiFree);
		     EXPECT_EQ(Stats(pB).m_uiFree, oB.m_uiFree);
		     TMemory::DestroyHeap(pB);
		     TMemory::DestroyHeap(pA);
	     }},
	    {"an object placed on a heap and deleted plainly goes back to that heap",
	     [](TMemoryHeap* a_pParent) {
		     TMemoryHeap* pHeap = TMemory::CreateSubHeap(a_pParent, 64 * 1024, TMEMORYHEAP_THREADSAFE, "objects");
		     TMemoryHeapStats oBefore = Stats(pHeap);
		     TMemoryHeapStats oGlobalBefore = Stats(TMemory::GetGlobalHeap());
		     // The placement form names the heap, while the plain delete below is given only the
		     // pointer and must find the owner itself. The global heap's count shows that neither
		     // step went there.
		     TUINT64* pObject = new (pHeap) TUINT64[40];
		     EXPECT_EQ(Stats(pHeap).m_uiNumAllocs, oBefore.m_uiNumAllocs + 1);
		     delete[] pObject;
		     EXPECT_EQ(Stats(pHeap).m_uiFree, oBefore.m_uiFree);
		     EXPECT_EQ(Stats(TMemory::GetGlobalHeap()).m_uiNumAllocs, oGlobalBefore.m_uiNumAllocs);
		     TMemory::DestroyHeap(pHeap);
	     }},
	    {"realloc: null allocates, 0 keeps a block, shrinking keeps the address and frees the tail",
	     [](TMemoryHeap* a_pParent) {
		     TUINT8* pMem = static_cast<TUINT8*>(TMemory::ReallocOnHeap(a_pParent, nullptr, 1000));
		     ASSERT_NE(pMem, nullptr);
		     EXPECT_GE(mspace_usable_size(pMem), 1000u);
		     pMem[0] = 0x5A;
		     TUINT32 uiFree = Stats(a_pParent).m_uiFree;
		     EXPECT_EQ(TMemory::ReallocOnHeap(a_pParent, pMem, 100), pMem);
		     EXPECT_GT(Stats(a_pParent).m_uiFree, uiFree);
		     // A size of 0 does not free here, unlike in some C run times. The block stays valid
		     // at its address, and the first byte survives every resize.
		     TUINT8* pZero = static_cast<TUINT8*>(TMemory::ReallocOnHeap(a_pParent, pMem, 0));
		     ASSERT_EQ(pZero, pMem);
		     EXPECT_EQ(TMemory::ReallocOnHeap(a_pParent, pZero, 1), pZero);
		     EXPECT_EQ(pZero[0], 0x5A);
		     TMemory::FreeOnHeap(a_pParent, pZero);
	     }},
	    {"aligned realloc moves to the alignment and keeps the contents",
	     [](TMemoryHeap* a_pParent) {
		     TUINT8* pMem = static_cast<TUINT8*>(TMemory::AllocOnHeap(a_pParent, 24));
		     memcpy(pMem, "0123456789", 11);
		     TUINT8* pMoved = static_cast<TUINT8*>(TMemory::ReallocAlignedOnHeap(a_pParent, pMem, 5000, 256));
		     EXPECT_EQ(reinterpret_cast<TUINTPTR>(pMoved) % 256, 0u);
		     EXPECT_STREQ(reinterpret_cast<char*>(pMoved), "0123456789");
		     TMemory::FreeOnHeap(a_pParent, pMoved);
	     }},
	    {"calloc clears what it hands out, and 0 items still give a block",
	     [](TMemoryHeap* a_pParent) {
		     void* pDirty = TMemory::AllocOnHeap(a_pParent, 64);
		     memset(pDirty, 0xAB, 64);
		     TMemory::FreeOnHeap(a_pParent, pDirty);
		     TUINT8* pMem = static_cast<TUINT8*>(TMemory::CallocOnHeap(a_pParent, 4, 16));
		     EXPECT_EQ(pMem, pDirty);
		     for (TUINT32 i = 0; i < 64; ++i) ASSERT_EQ(pMem[i], 0);
		     void* pNone = TMemory::CallocOnHeap(a_pParent, 0, 16);
		     EXPECT_NE(pNone, nullptr);
		     EXPECT_NE(pNone, pMem);
		     TMemory::FreeOnHeap(a_pParent, pNone);
		     TMemory::FreeOnHeap(a_pParent, pMem);
	     }},
	    {"a heap outgrows its block with system memory below 4 GiB",
	     [](TMemoryHeap* a_pParent) {
		     TMemoryHeap* pHeap = TMemory::CreateSubHeap(a_pParent, 1024 * 1024, 0, "small");
		     TUINT32 uiSize = Stats(pHeap).m_uiHeapSize;
		     // Twice the heap's own size, so its block cannot hold it and the heap size has to
		     // grow by at least the 2 MiB asked for.
		     void* pBig = TMemory::AllocOnHeap(pHeap, 2 * 1024 * 1024);
		     EXPECT_TRUE(IsLowAndAligned(pBig, 2 * 1024 * 1024, 16));
		     EXPECT_GE(Stats(pHeap).m_uiHeapSize, uiSize + 2 * 1024 * 1024);
		     TMemory::FreeOnHeap(pHeap, pBig);
		     TMemory::DestroyHeap(pHeap);
	     }},
	    {"a heap built in place owns no block; a thread-safe one has its own mutex until destroyed",
	     [](TMemoryHeap*) {
		     LowBlock oBlock(64 * 1024);
		     TMemoryHeap* pHeap = TMemory::CreateHeapInPlace(oBlock.m_pMem, oBlock.m_uiSize, TMEMORYHEAP_THREADSAFE, "here");
		     ASSERT_EQ(static_cast<void*>(pHeap), oBlock.m_pMem);
		     // The caller owns the memory, so there is no block for DestroyHeap to give back. That
		     // also keeps the record readable after the destruction, for the mutex check below.
		     EXPECT_EQ(pHeap->block, nullptr);
		     EXPECT_NE(pHeap->mutex.m_hHandle, nullptr);
		     TMemory::DestroyHeap(pHeap);
		     EXPECT_EQ(pHeap->mutex.m_hHandle, nullptr);
		     TMemory::DestroyHeap(nullptr);
	     }},
	});
}

TEST(TMemoryHeap, StatisticsAddUpAndFollowAllocations)
{
	LowBlock oBlock(256 * 1024);
	TMemoryHeap* pHeap = TMemory::CreateHeapInPlace(oBlock.m_pMem, oBlock.m_uiSize, 0, "stats");
	const TMemoryHeapStats oFresh = Stats(pHeap);
	EXPECT_EQ(oFresh.m_uiHeapSize, oBlock.m_uiSize - RECORD_SIZE);
	EXPECT_EQ(oFresh.m_uiUsed + oFresh.m_uiFree, oFresh.m_uiHeapSize);
	EXPECT_EQ(oFresh.m_uiUsed, MSPACE_STATE_SIZE);
	EXPECT_EQ(oFresh.m_uiNumAllocs, 1u); // the allocator's own state
	EXPECT_EQ(oFresh.m_uiNumFreeBlocks, 1u);
	EXPECT_EQ(oFresh.m_uiLargestFree, oFresh.m_uiFree);

	void* pA = TMemory::AllocOnHeap(pHeap, 1000);
	void* pB = TMemory::AllocOnHeap(pHeap, 1000);
	TMemory::FreeOnHeap(pHeap, pA);
	// The freed block lies before pB, so free space is in two pieces, the hole and the tail, and
	// the largest is smaller than the sum. Two allocations remain: pB and the allocator's state.
	TMemoryHeapStats oHoled = Stats(pHeap);
	EXPECT_EQ(oHoled.m_uiNumAllocs, 2u);
	EXPECT_EQ(oHoled.m_uiNumFreeBlocks, 2u);
	EXPECT_GE(oHoled.m_uiUsed, oFresh.m_uiUsed + 1000);
	EXPECT_EQ(oHoled.m_uiUsed + oHoled.m_uiFree, oFresh.m_uiHeapSize);
	EXPECT_LT(oHoled.m_uiLargestFree, oHoled.m_uiFree);

	// With both blocks gone the free space returns to the starting value to the byte, so no header
	// or padding is lost.
	TMemory::FreeOnHeap(pHeap, pB);
	TMemoryHeapStats oBack = Stats(pHeap);
	EXPECT_EQ(oBack.m_uiFree, oFresh.m_uiFree);
	EXPECT_EQ(oBack.m_uiNumAllocs, 1u);
	TMemory::DestroyHeap(pHeap);
}

// --- Fatal reports --------------------------------------------------------------------------

TEST(TMemoryDeathTest, FailedAllocationsAreFatalWithTheirReport)
{
	LowBlock oBlock(1024 * 1024);
	TMemoryHeap* pHeap = TMemory::CreateHeapInPlace(oBlock.m_pMem, oBlock.m_uiSize, TMEMORYHEAP_THREADSAFE, "doomed");
	TMemoryHeap* pPile = TMemory::CreateSubHeap(pHeap, 64, TMEMORYHEAP_ALLOCASPILE, "tinypile");
	// Called inside the death statement and so only in the child; the parent's output callbacks
	// and assertion hook stay as they were.
	auto fnEcho = [] {
		TDebug_AddOutputCallback(&EchoToStderr);
		TDebug_SetAssertHook(&EchoAssertion);
	};

	// 0xF0000000 is 4026531840 bytes, which is 3932160 KB and 3840 MB. The report names the heap
	// that failed.
	EXPECT_DEATH((fnEcho(), TMemory::AllocOnHeap(pHeap, 0xF0000000u)),
	             "=========================================================================\n"
	             "MEMORY ALLOCATION FAILED\n"
	             "------------------------\n"
	             "HEAP: doomed\n"
	             "------------------------\n"
	             "failed to allocate 4026531840 bytes \\(~3932160KB, ~3840MB\\)\n"
	             "Heap size: .*Heap Largest Free Block: .*"
	             "Heap doomed out of memory.\nAllocation of 4026531840 bytes failed.");
	// The product is cut to 32 bits in the report: 0x100010000 -> 0x10000.
	EXPECT_DEATH((fnEcho(), TMemory::CallocOnHeap(pHeap, 0x10000, 0x10001)), "failed to allocate 65536 bytes");
	// The first block uses all 64 bytes, so a single byte more runs out, and the pile's own
	// message comes before the general report.
	EXPECT_DEATH((fnEcho(), TMemory::AllocOnHeap(pPile, 64), TMemory::AllocOnHeap(pPile, 1)),
	             "out of mem in pile 'tinypile' when trying to alloc 1 bytes.*MEMORY ALLOCATION FAILED.*HEAP: tinypile");
	// The same product on a pile is reported in full: 4295032832 is 0x100010000.
	EXPECT_DEATH((fnEcho(), TMemory::CallocOnHeap(pPile, 0x10000, 0x10001)),
	             "HEAP: tinypile.*failed to allocate 4295032832 bytes");
	EXPECT_DEATH((fnEcho(), Keep(::operator new(size_t(1) << 33))), "failed to allocate 8589934592 bytes");
	// Even the no-throw form ends the program instead of returning null.
	EXPECT_DEATH((fnEcho(), Keep(::operator new(size_t(1) << 33, std::nothrow))), "MEMORY ALLOCATION FAILED");
	TMemory::DestroyHeap(pPile);
	TMemory::DestroyHeap(pHeap);
}

// --- What AddressSanitizer sees inside the heaps ------------------------------------------

__attribute__((noinline)) void Touch(const char* a_pAt)
{
	// The volatile read cannot be optimised away, and keeping the function out of line hides from
	// the compiler that the address is bad.
	volatile char cRead = *a_pAt;
	(void)cRead;
}

struct PoisonCase
{
	const char* m_szName;
	void (*m_fnBadAccess)();
};

TEST(TMemoryPoisonDeathTest, OverrunsAndUsesAfterFreeInsideEngineHeapsAreReported)
{
#ifndef TMEMORY_ASAN
	GTEST_SKIP() << "built without AddressSanitizer";
#endif
	const PoisonCase aCases[] = {
	    {"one byte past a block of the global heap",
	     [] {
		     char* pMem = new char[13];
		     // Blocks are laid out in larger steps than 13 bytes, so this byte is padding inside
		     // the same block; the report has to be exact to the byte.
		     Touch(pMem + 13);
	     }},
	    {"the header before a block", [] { Touch(static_cast<char*>(TMemory::Alloc(32)) - 1); }},
	    {"an overrun reaching the next block's header",
	     [] {
		     char* pFirst = static_cast<char*>(TMemory::Alloc(48));
		     char* pSecond = static_cast<char*>(TMemory::Alloc(48));
		     // Equal to pSecond - 1, the byte just before the second block, but reached from the
		     // first.
		     Touch(pFirst + (pSecond - pFirst) - 1);
	     }},
	    {"a small block after delete",
	     [] {
		     char* pMem = new char[40];
		     delete[] pMem;
		     Touch(pMem);
	     }},
	    {"a large block after free",
	     [] {
		     char* pMem = static_cast<char*>(TMemory::Alloc(100000));
		     TMemory::Free(pMem);
		     Touch(pMem + 50000);
	     }},
	    {"the tail a shrinking realloc gave back",
	     [] {
		     char* pMem = static_cast<char*>(TMemory::Alloc(1000));
		     pMem = static_cast<char*>(TMemory::Realloc(pMem, 100));
		     Touch(pMem + 100);
	     }},
	    {"a block of a destroyed heap",
	     [] {
		     TMemoryHeap* pHeap = TMemory::CreateHeap(64 * 1024, 0, "gone");
		     char* pMem = static_cast<char*>(TMemory::AllocOnHeap(pHeap, 100));
		     TMemory::DestroyHeap(pHeap);
		     // The block was never freed by itself; destroying its heap must poison it too.
		     Touch(pMem);
	     }},
	    {"past a block of a pile",
	     [] {
		     TMemoryHeap* pPile = TMemory::CreateHeap(1024, TMEMORYHEAP_ALLOCASPILE, "pile");
		     char* pMem = static_cast<char*>(TMemory::AllocOnHeap(pPile, 10));
		     // The next block would start at 16, so bytes 10 to 15 are a gap that must be
		     // poisoned.
		     Touch(pMem + 10);
	     }},
	};
	for (const PoisonCase& rCase : aCases) {
		// This is the sanitizer's name for memory marked by the program itself, so a match shows
		// that the heap's own poisoning caught the access, not the sanitizer's allocator.
		EXPECT_DEATH(rCase.m_fnBadAccess(), "AddressSanitizer: use-after-poison") << rCase.m_szName;
	}
}

// --- Routes and the global operators --------------------------------------------------------

TEST(TMemoryRouteDeathTest, HeapRouteKeepsEveryBlockLowAndAligned)
{
	ExpectChildPasses([] {
		StartHeapRoute();
		ChildChecks oCheck;
		std::mt19937 oRandom(1234);
		struct Live
		{
			void* m_pMem;
			TINT m_iKind;
		};
		// Eight slots are replaced at random, so blocks are freed in another order than they were
		// made.
		Live aLive[8] = {};
		TINT iBad = 0;
		for (TINT i = 0; i < 3000; ++i) {
			Live& rSlot = aLive[oRandom() % 8];
			if (rSlot.m_pMem) {
				// m_iKind still belongs to the old block here and is overwritten further down, so
				// the release has to come first, in the form that matches the way the block was
				// made.
				if (rSlot.m_iKind == 4) ::operator delete(rSlot.m_pMem);
				else if (rSlot.m_iKind == 5) delete[] static_cast<char*>(rSlot.m_pMem);
				else TMemory::Free(rSlot.m_pMem);
			}
			// Sizes spread evenly over their magnitude, 1 byte to 8 MiB.
			TUINT32 uiSize = 1 + TUINT32(oRandom() % (1u << (oRandom() % 24)));
			TUINT32 uiAlign = 16u << (oRandom() % 6);
			rSlot.m_iKind = TINT(oRandom() % 6);
			// The heap's own alignment, raised only for the call that promises more.
			TUINT32 uiExpected = 16;
			switch (rSlot.m_iKind) {
			case 0: rSlot.m_pMem = TMemory::Alloc(uiSize); break;
			case 1: rSlot.m_pMem = TMemory::Calloc(1, uiSize); break;
			case 2: rSlot.m_pMem = TMemory::AllocAligned(uiAlign, uiSize); uiExpected = uiAlign; break;
			// A block resized where it lies keeps its address, and so only the heap's alignment.
			case 3: rSlot.m_pMem = TMemory::ReallocAligned(TMemory::Alloc(64), uiSize, uiAlign); break;
			case 4: rSlot.m_pMem = ::operator new(uiSize); break;
			default: rSlot.m_pMem = new char[uiSize]; break;
			}
			memset(rSlot.m_pMem, 0x11, uiSize);
			if (!IsLowAndAligned(rSlot.m_pMem, uiSize, uiExpected) || !Win32::IsLowMemory(rSlot.m_pMem)) ++iBad;
		}
		oCheck(iBad == 0, "every block below 4 GiB with its alignment");
		oCheck(Win32::IsLowMemory(new std::vector<int>(100)), "standard library allocations land in the heap");
		oCheck(TMemory::Realloc(nullptr, 100) != nullptr, "realloc of null allocates");
		// Two empty requests must differ in address, as the language demands of live blocks.
		void* pZero = ::operator new(0);
		void* pZero2 = ::operator new(0);
		oCheck(pZero && pZero2 && pZero != pZero2 && IsLowAndAligned(pZero, 1, 16), "new(0) is a distinct block");
		oCheck(::operator new(32, std::nothrow) != nullptr, "no-throw new");
		oCheck(IsLowAndAligned(::operator new(100, std::align_val_t(4096)), 100, 4096), "aligned new");
		TMemory::Free(nullptr);
		oCheck.Exit();
	});
}

TEST(TMemoryRouteDeathTest, OperatorsWorkBeforeStartAndAfterStop)
{
	ExpectChildPasses([] {
		ChildChecks oCheck;
		TMemory::Deinitialise();
		// Without a heap the operators fall back on the C run time, whose blocks are expected
		// outside the low memory; that is how the checks tell the two routes apart.
		char* pEarly = new char[64];
		oCheck(!Win32::IsLowMemory(pEarly) && reinterpret_cast<TUINTPTR>(pEarly) % 16 == 0, "C run time before start");
		void* pRouted = TMemory::Alloc(32);
		oCheck(pRouted != nullptr, "routed allocation before start");

		TMemory::Initialise({0, TEST_ARENA});
		char* pHeap = new char[64];
		oCheck(Win32::IsLowMemory(pHeap), "heap route after start");
		// Taken while both early blocks are still alive, so that freeing them can be shown to
		// leave the heap's free space unchanged.
		TMemoryHeapStats oBefore = Stats(TMemory::GetGlobalHeap());
		// Blocks of the C run time go back to it; the sanitizers check that free accepts them.
		delete[] pEarly;
		TMemory::Free(pRouted);
		oCheck(Stats(TMemory::GetGlobalHeap()).m_uiFree == oBefore.m_uiFree, "early blocks leave the heap alone");
		delete[] pHeap;

		// Belongs to the global heap, which Deinitialise takes away; the delete has to notice this
		// and not pass the pointer to the C run time.
		char* pOrphan = new char[32];
		TMemory::Deinitialise();
		delete[] pOrphan; // its heap is gone: dropped
		char* pLate = new char[16];
		oCheck(!Win32::IsLowMemory(pLate), "C run time after stop");
		delete[] pLate;
		oCheck.Exit();
	});
}

TEST(TMemoryRouteDeathTest, FailedInitialiseLeavesTheCRunTime)
{
	ExpectChildPasses([] {
		ChildChecks oCheck;
		TMemory::Deinitialise();
		// One is only 16 bytes short of 4 GiB, the other is too small to hold a heap; both make
		// the start return 1.
		const TUINT32 aArenas[] = {0xFFFFFFF0u, 256u};
		for (TUINT32 uiArena : aArenas) {
			oCheck(TMemory::Initialise({0, uiArena}) == 1, "arena refused");
			oCheck(TMemory::GetGlobalHeap() == nullptr, "no global heap");
			void* pMem = TMemory::Alloc(100);
			char* pNew = new char[100];
			oCheck(pMem != nullptr && pNew != nullptr, "allocation still works");
			TMemory::Free(pMem);
			delete[] pNew;
		}
		// The refused starts must leave nothing behind that blocks a proper one.
		oCheck(TMemory::Initialise({0, TEST_ARENA}) == 0, "a later start succeeds");
		oCheck(TMemory::GetGlobalHeap() != nullptr, "global heap after the later start");
		oCheck.Exit();
	});
}

TEST(TMemoryRouteDeathTest, CRunTimeRoute)
{
	ExpectChildPasses([] {
		ChildChecks oCheck;
		TMemory::Deinitialise();
		oCheck(TMemory::Initialise({TMemory::TMEMORY_USECRT, 0}) == 0, "start");
		oCheck(TMemory::GetGlobalHeap() == nullptr && TMemory::CreateHeap(4096, 0, "x") == nullptr, "no global heap");
		oCheck(TMemory::AllocAligned(64, 100) != nullptr, "memalign");

		char* pMem = static_cast<char*>(TMemory::Alloc(10));
		memcpy(pMem, "abcdefghi", 10);
		char* pAligned = static_cast<char*>(TMemory::ReallocAligned(pMem, 5000, 256));
		oCheck(reinterpret_cast<TUINTPTR>(pAligned) % 256 == 0 && strcmp(pAligned, "abcdefghi") == 0, "aligned realloc");
		TMemory::Free(pAligned);

		// More than plain new guarantees, so the compiler picks the aligned forms of new and
		// delete.
		struct alignas(128) Wide
		{
			char m_ac[128];
		};
		Wide* pWide = new Wide;
		oCheck(reinterpret_cast<TUINTPTR>(pWide) % 128 == 0, "over-aligned new");
		delete pWide;
		oCheck.Exit();
	});
}

TEST(TMemoryRouteDeathTest, FourThreadsShareTheGlobalHeap)
{
	ExpectChildPasses([] {
		StartHeapRoute();
		ChildChecks oCheck;
		// Shared by the threads, hence atomic; the other working data are local to each call of
		// fnWork.
		std::atomic<TINT> iCorrupt{0};
		auto fnWork = [&iCorrupt](TUINT8 a_uiTag) {
			std::mt19937 oRandom(a_uiTag);
			TUINT8* apLive[32] = {};
			TUINT32 auiSize[32] = {};
			for (TINT i = 0; i < 20000; ++i) {
				TINT iSlot = TINT(oRandom() % 32);
				if (apLive[iSlot]) {
					// Each thread fills its blocks with its own tag. If the heap ever gave
					// overlapping memory to two threads, one would find the other's tag here. The
					// check comes before the delete, while the block is still its own.
					for (TUINT32 j = 0; j < auiSize[iSlot]; ++j)
						if (apLive[iSlot][j] != a_uiTag) ++iCorrupt;
					delete[] apLive[iSlot];
				}
				auiSize[iSlot] = 16 + oRandom() % 497;
				apLive[iSlot] = new TUINT8[auiSize[iSlot]];
				memset(apLive[iSlot], a_uiTag, auiSize[iSlot]);
			}
			for (TUINT8* pMem : apLive) delete[] pMem;
		};
		std::thread aThreads[4] = {std::thread(fnWork, 1), std::thread(fnWork, 2), std::thread(fnWork, 3),
		                           std::thread(fnWork, 4)};
		for (std::thread& rThread : aThreads) rThread.join();
		oCheck(iCorrupt == 0, "no block shared between threads");
		oCheck.Exit();
	});
}

// --- Lock order ----------------------------------------------------------------------------

// A second thread writes through the log (or the debug print) and allocates from inside it,
// while the first reports as the heaps do: holding the global memory mutex. With the two
// locks taken in different orders the threads wait for each other; the alarm ends the child.
constexpr TUINT WATCHDOG_SECONDS = 20;
const char* const SECOND_THREAD_TEXT = "from the second thread";

// The two flags only ever go from false to true. That suffices because each case runs in its own
// child process, which starts with both unset.
std::atomic<TBOOL> s_bSecondInside{TFALSE};
std::atomic<TBOOL> s_bFirstLocking{TFALSE};

// Runs inside the second thread's log or print: lets the first thread go for the memory mutex,
// gives it time to get there, then allocates.
void AllocateOnceTheFirstLocks(const TCHAR* a_szText)
{
	// The first thread's own report passes through the same callback; it must not wait or allocate
	// here.
	if (strstr(a_szText, SECOND_THREAD_TEXT) == TNULL) return;
	s_bSecondInside = TTRUE;
	while (!s_bFirstLocking) std::this_thread::yield();
	// The flag is set just before the first thread asks for the mutex, and nothing can show that
	// it is waiting, so the pause gives it time to arrive.
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	delete[] new char[64];
}

struct LockOrderCase
{
	const char* m_szName;
	void (*m_fnInstall)();
	void (*m_fnWrite)(const char* a_szText);
};

void RunLockOrderCase(const LockOrderCase& a_rCase)
{
	// A deadlock would never end; SIGALRM kills the child instead, and that is not exit code 0.
	alarm(WATCHDOG_SECONDS);
	a_rCase.m_fnInstall();
	std::thread oSecond([&a_rCase] { a_rCase.m_fnWrite(SECOND_THREAD_TEXT); });
	while (!s_bSecondInside) std::this_thread::yield();
	s_bFirstLocking = TTRUE;
	TMemory::Lock();
	// Writes with the memory mutex held, as a corruption report does, at the moment when the
	// second thread is inside the writer and wants memory.
	a_rCase.m_fnWrite("!\"TMemory: Memory system corruption detected!\"");
	TMemory::Unlock();
	oSecond.join();
	// Reached only when both threads got through, so the exit code is the result.
	_exit(0);
}

TEST(TMemoryLockOrderDeathTest, ReportUnderTheMemoryMutexMeetsAThreadThatAllocatesWhileWriting)
{
	const LockOrderCase aCases[] = {
	    {"log",
	     [] { TUtil::SetLogSink([](TINT, const TCHAR* a_szMessage) { AllocateOnceTheFirstLocks(a_szMessage); }); },
	     [](const char* a_szText) { TUtil::Log(TUtil::LOGLEVEL_CRITICAL, "%s", a_szText); }},
	    {"debug print", [] { TDebug_AddOutputCallback(&AllocateOnceTheFirstLocks); },
	     [](const char* a_szText) { TDebug_Printf("%s\n", a_szText); }},
	};
	for (const LockOrderCase& rCase : aCases) {
		EXPECT_EXIT(RunLockOrderCase(rCase), ::testing::ExitedWithCode(0), "") << rCase.m_szName;
	}
}

// A file system that a second thread opens from: it allocates under the file manager's lock,
// once the first thread has had time to start creating the log.
class AllocatingFileSystem : public TFileSystem
{
public:
	AllocatingFileSystem() : TFileSystem("allocating") {}
	TFile* CreateFile(const TString8&, TUINT16) override
	{
		// Tells the first thread that the second is now inside the open, so that LogInitialise
		// starts while this call is still running.
		s_bSecondInside = TTRUE;
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
		delete[] new char[64];
		return TNULL;
	}
	void DestroyFile(TFile*) override {}
	TString8 MakeInternalPath(const TString8& a_rName) override { return a_rName; }
};

TEST(TMemoryLockOrderDeathTest, LogIsCreatedWhileAnotherThreadOpensAFileAndAllocates)
{
	VarenTest::TempWorkingFolder oFolder;
	ASSERT_FALSE(oFolder.Path().empty());
	auto fnRun = [] {
		alarm(WATCHDOG_SECONDS);
		TFileManager::Create();
		AllocatingFileSystem oFileSystem;
		TFileManager::GetSingleton()->MountFileSystem(&oFileSystem);
		std::thread oSecond([] { TFile::Create(TString8("allocating:x"), TFile::MODE_READ); });
		while (!s_bSecondInside) std::this_thread::yield();
		TUtil::LogInitialise();
		oSecond.join();
		// Leaving by _exit keeps oFileSystem alive for as long as the file manager refers to it.
		// The log must also be open, so a start that merely gave up fails.
		_exit(TUtil::GetLog() != nullptr && TUtil::GetLog()->IsOpen() ? 0 : 1);
	};
	EXPECT_EXIT(fnRun(), ::testing::ExitedWithCode(0), "");
}

// --- Small pieces ---------------------------------------------------------------------------

TEST(TMemory, SetFillsWordsThenTheTail)
{
	// The value lies low byte first, as 44 33 22 11. The tail is not a continued word: two bytes
	// take the low half 44 33 and a last odd byte takes the low byte 44, so size 7 gives 44 33 22
	// 11 44 33 44. The dots show that nothing past the size is written.
	const struct
	{
		TUINT32 m_uiSize;
		const char* m_szExpected;
	} aCases[] = {
	    {0, "........"}, {1, "\x44......."}, {2, "\x44\x33......"}, {3, "\x44\x33\x44....."}, {7, "\x44\x33\x22\x11\x44\x33\x44."},
	};
	for (const auto& rCase : aCases) {
		char acBuffer[9] = "........";
		TMemory::Set(acBuffer, 0x11223344u, rCase.m_uiSize);
		EXPECT_STREQ(acBuffer, rCase.m_szExpected) << rCase.m_uiSize;
	}
}

TEST(TMemory, GlobalAllocatorUsesTheRoutedOperations)
{
	T2Allocator* pAllocator = GetGlobalAllocator();
	// It answers yes even to the largest 32-bit size and reports 0 for both totals, so callers
	// cannot use it to measure free memory.
	EXPECT_TRUE(pAllocator->CanAllocate(0xFFFFFFFFu));
	EXPECT_EQ(pAllocator->GetUsedSize(), 0u);
	EXPECT_EQ(pAllocator->GetTotalSize(), 0u);
	void* pMem = pAllocator->TryMalloc(100);
	ASSERT_NE(pMem, nullptr);
	pAllocator->Free(pMem);

	struct Pair
	{
		Pair(int a_iA, int a_iB) : m_iA(a_iA), m_iB(a_iB) {}
		int m_iA, m_iB;
	};
	Pair* pPair = pAllocator->New<Pair>(3, 4);
	EXPECT_EQ(pPair->m_iA + pPair->m_iB, 7);
	pAllocator->Delete(pPair);
}

// The leading 2 is the error level: a shortage is logged and the listener returns, without ending
// the program as the heaps' own report does.
TEST(TMemory, ListenerReportsShortageAsErrors)
{
	VarenTest::LogCapture oLog;
	TMemoryListener oListener;
	oListener.CannotAllocate(64);
	oListener.AllocationFailure(128);
	EXPECT_EQ(oLog.WithLevels(), (std::vector<std::string>{"2 TMemoryListener: memory allocation failure (64 bytes)",
	                                                        "2 TMemoryListener: memory allocation failure (128 bytes)"}));
}

} // namespace
