/*
 * Exercises the mspace allocator through its public calls and checks block placement, accounting,
 * error reports and the return of memory. Most tests build an Area, run one scenario on its state
 * and compare the mspace_mallinfo figures with exact values, often ending in ExpectFresh, which
 * holds only if the freed chunks are back in one piece. The damage tests write through Scribble,
 * then read the report from a death test's stderr or from static variables filled by a log sink.
 * The parameterized mix at the end runs random operations beside a shadow record of live blocks,
 * so that overlaps, lost contents and wrong owners show up.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "engine/Core/TMemory_Poison.h"
#include "engine/Core/TMemory_mspace.h"
#include "engine/Varen/TUtil.h"
#include "platform/win32/Win32Memory.h"

using namespace Varen;

namespace {

constexpr TUINT32 KIB = 1024;
constexpr TUINT32 MIB = 1024 * KIB;

// Works for any non-zero unit, not just powers of two, as long as the sum stays within 32 bits:
// RoundUp(100, 64) is 163 / 64 * 64 = 128.
TUINT32 RoundUp(TUINT32 a_uiValue, TUINT32 a_uiUnit)
{
	return (a_uiValue + a_uiUnit - 1) / a_uiUnit * a_uiUnit;
}

TBOOL IsAligned(const void* a_pMem, TUINT32 a_uiAlignment)
{
	return reinterpret_cast<uintptr_t>(a_pMem) % a_uiAlignment == 0;
}

// Damage as a stray write would do it, past what the sanitizer lets the test touch.
TMEMORY_NOT_INSTRUMENTED void Scribble(void* a_pAt, const void* a_pValue, size_t a_uiSize)
{
	// volatile forces each byte store to happen, so the loop can neither be dropped nor be turned
	// into a memcpy call that a sanitizer would intercept.
	volatile TUINT8* pTo = static_cast<TUINT8*>(a_pAt);
	const TUINT8* pFrom = static_cast<const TUINT8*>(a_pValue);
	for (size_t i = 0; i < a_uiSize; ++i) pTo[i] = pFrom[i];
}

// An allocator state over a granularity-aligned area below 4 GiB.
class Area
{
public:
	// A constructor has no result to return, so a failed allocation or a refused state both show
	// as a null State().
	explicit Area(TUINT32 a_uiSize) : m_uiSize(a_uiSize)
	{
		m_pMem = Win32::VirtualAlloc(a_uiSize, TFALSE);
		m_pState = m_pMem != nullptr ? create_mspace_with_base(m_pMem, a_uiSize, 0) : nullptr;
	}
	~Area()
	{
		// The state lives inside the area, so it has to be destroyed while that memory is still
		// there.
		if (m_pState != nullptr) destroy_mspace(m_pState);
		if (m_pMem != nullptr) Win32::VirtualFree(m_pMem);
	}
	// A copy would destroy the same state and free the same memory a second time.
	Area(const Area&) = delete;
	Area& operator=(const Area&) = delete;

	mspace State() const { return m_pState; }
	TUINT32 Size() const { return m_uiSize; }
	TMallInfo Info() const { return mspace_mallinfo(m_pState); }

private:
	TUINT32 m_uiSize;
	void* m_pMem;
	mspace m_pState;
};

// Holds only for an area that has never grown: usmblks is a peak and does not fall when memory is
// given back. With fordblks equal to largestfree and a single free chunk, every freed block must
// have been merged again; the one chunk in use is the state itself.
void ExpectFresh(const TMallInfo& a_rInfo, TUINT32 a_uiSize)
{
	EXPECT_EQ(a_rInfo.usmblks, a_uiSize);
	EXPECT_EQ(a_rInfo.uordblks, MSPACE_STATE_SIZE);
	EXPECT_EQ(a_rInfo.fordblks, a_uiSize - MSPACE_STATE_SIZE);
	EXPECT_EQ(a_rInfo.inusechunks, 1u);
	EXPECT_EQ(a_rInfo.ordblks, 1u);
	EXPECT_EQ(a_rInfo.largestfree, a_uiSize - MSPACE_STATE_SIZE);
	EXPECT_EQ(a_rInfo.hblkhd, 0u);
}

// Log lines of level Critical, kept in static storage (the sink runs inside the allocator).
char s_szLastCritical[512];
// Static, so it survives from test to test; each test that captures sets it to zero first.
TINT s_iCriticalCount = 0;

// A death test matches what its child process prints to stderr, so the log has to go there. The
// level in brackets is the part that USAGE_ERROR_LINE expects as [3].
void LogToStderr(TINT a_iLevel, const TCHAR* a_szMessage)
{
	fprintf(stderr, "[%d] %s\n", a_iLevel, a_szMessage);
}

// A regular expression, hence the escaped brackets around the level that LogToStderr prints.
const char* const USAGE_ERROR_LINE =
	"\\[3\\] !\"TMemory: Memory block footer corruption detected - the block being free'd was probably overrun!\"";

// Other levels are ignored so that a test can demand an exact count. Only the latest message is
// kept, cut to 511 characters and a terminator if longer.
void CaptureCritical(TINT a_iLevel, const TCHAR* a_szMessage)
{
	if (a_iLevel != TUtil::LOGLEVEL_CRITICAL) return;
	++s_iCriticalCount;
	snprintf(s_szLastCritical, sizeof(s_szLastCritical), "%s", a_szMessage);
}

TEST(MSpace, FreshStateReportsTheStateChunkAsUsed)
{
	Area oArea(MIB);
	ASSERT_NE(oArea.State(), nullptr);
	ExpectFresh(oArea.Info(), MIB);
}

TEST(MSpace, CreationRefusesSmallOrWrappingAreas)
{
	void* pMem = Win32::VirtualAlloc(64 * KIB, TFALSE);
	ASSERT_NE(pMem, nullptr);
	// The limit is exclusive: exactly MSPACE_MIN_CAPACITY is refused, and one alignment unit more
	// is accepted.
	EXPECT_EQ(create_mspace_with_base(pMem, MSPACE_MIN_CAPACITY, 0), nullptr);
	EXPECT_NE(create_mspace_with_base(pMem, MSPACE_MIN_CAPACITY + MSPACE_ALIGNMENT, 0), nullptr);
	// Adding 64 KiB to this base wraps past the end of the address space. The test owns no memory
	// there, so the refusal has to come before anything is written to it.
	void* pNearTop = reinterpret_cast<void*>(UINTPTR_MAX - 4096);
	EXPECT_EQ(create_mspace_with_base(pNearTop, 64 * KIB, 0), nullptr);
	Win32::VirtualFree(pMem);
}

TEST(MSpace, AllocationsAreAlignedAndFreeingRestoresTheFreshState)
{
	Area oArea(MIB);
	std::vector<void*> aBlocks;
	// The sizes sit on and around 16-byte steps, and include zero, which must still give a block
	// of its own.
	for (TUINT32 uiSize : {0u, 1u, 15u, 16u, 17u, 224u, 225u, 240u, 1000u, 4096u, 100000u}) {
		void* pMem = mspace_malloc(oArea.State(), uiSize);
		ASSERT_NE(pMem, nullptr) << uiSize;
		EXPECT_TRUE(IsAligned(pMem, MSPACE_ALIGNMENT));
		EXPECT_GE(mspace_usable_size(pMem), uiSize);
		EXPECT_EQ(mspace_owner(pMem), oArea.State());
		memset(pMem, 0xEE, uiSize);
		aBlocks.push_back(pMem);
	}
	EXPECT_EQ(oArea.Info().inusechunks, 1u + aBlocks.size());
	// Freeing every other block first leaves each of those chunks between neighbours in use. The
	// second pass then frees chunks with free memory on both sides, so merging has to work
	// forwards and backwards.
	for (size_t i = 0; i < aBlocks.size(); i += 2) mspace_free(oArea.State(), aBlocks[i]);
	for (size_t i = 1; i < aBlocks.size(); i += 2) mspace_free(oArea.State(), aBlocks[i]);
	ExpectFresh(oArea.Info(), MIB);
}

TEST(MSpace, CallocClearsAndRefusesOverflowingProducts)
{
	Area oArea(MIB);
	// Leaves non-zero bytes behind in a block as large as the 100 * 40 bytes requested next, so
	// that zeros there are not just untouched memory.
	void* pDirty = mspace_malloc(oArea.State(), 4000);
	memset(pDirty, 0xAB, 4000);
	mspace_free(oArea.State(), pDirty);

	TUINT8* pClear = static_cast<TUINT8*>(mspace_calloc(oArea.State(), 100, 40));
	ASSERT_NE(pClear, nullptr);
	for (TUINT32 i = 0; i < 4000; ++i) ASSERT_EQ(pClear[i], 0) << i;
	mspace_free(oArea.State(), pClear);

	// The product is 0x100010000, which cut to 32 bits is 0x10000. A missed overflow would
	// therefore succeed with a block of 64 KiB instead of failing visibly.
	EXPECT_EQ(mspace_calloc(oArea.State(), 0x10000, 0x10001), nullptr);
	EXPECT_EQ(mspace_malloc(oArea.State(), MSPACE_MAX_REQUEST), nullptr);
	EXPECT_EQ(mspace_realloc(oArea.State(), nullptr, MSPACE_MAX_REQUEST), nullptr);
	ExpectFresh(oArea.Info(), MIB);
}

TEST(MSpace, ReallocToZeroKeepsAMinimumChunkAndTheFirstBytes)
{
	Area oArea(MIB);
	const TUINT32 uiMinUsable = MSPACE_MIN_CHUNK - MSPACE_CHUNK_OVERHEAD;
	char* pMem = static_cast<char*>(mspace_malloc(oArea.State(), 100));
	memcpy(pMem, "0123456789abcdef", 16);
	char* pSmall = static_cast<char*>(mspace_realloc(oArea.State(), pMem, 0));
	ASSERT_NE(pSmall, nullptr);
	EXPECT_EQ(pSmall, pMem);
	EXPECT_EQ(mspace_usable_size(pSmall), uiMinUsable);
	// The state and this block; what the shrink cut off must not be left behind as a chunk in use.
	EXPECT_EQ(oArea.Info().inusechunks, 2u);
	// Asking for the minimum chunk's bytes again keeps the block and shows what it kept.
	EXPECT_EQ(mspace_realloc(oArea.State(), pSmall, uiMinUsable), pSmall);
	// Valid only while uiMinUsable is no more than the 16 bytes copied in above.
	EXPECT_EQ(memcmp(pSmall, "0123456789abcdef", uiMinUsable), 0);
	mspace_free(oArea.State(), pSmall);
}

TEST(MSpace, ReallocMovesWhenItCannotGrowAndKeepsTheContents)
{
	Area oArea(MIB);
	char* pFirst = static_cast<char*>(mspace_malloc(oArea.State(), 64));
	// Lies directly behind pFirst, which therefore cannot grow in place and has to move.
	void* pFence = mspace_malloc(oArea.State(), 64);
	for (int i = 0; i < 64; ++i) pFirst[i] = char(i);
	char* pMoved = static_cast<char*>(mspace_realloc(oArea.State(), pFirst, 5000));
	ASSERT_NE(pMoved, nullptr);
	EXPECT_NE(pMoved, pFirst);
	for (int i = 0; i < 64; ++i) ASSERT_EQ(pMoved[i], char(i));
	// Growing into the top happens where the block lies.
	EXPECT_EQ(mspace_realloc(oArea.State(), pMoved, 9000), pMoved);
	mspace_free(oArea.State(), pMoved);
	mspace_free(oArea.State(), pFence);
	ExpectFresh(oArea.Info(), MIB);
}

TEST(MSpace, MemalignHonoursPowerOfTwoAlignments)
{
	Area oArea(4 * MIB);
	struct Case
	{
		TUINT32 m_uiAlignment;
		TUINT32 m_uiBytes;
		TUINT32 m_uiExpected;
	};
	// The expected value is the requested alignment raised to a power of two and to at least 16: 8
	// gives 16, 24 gives 32 and 100 gives 128.
	const Case aCases[] = {{8, 10, 16}, {16, 1, 16}, {24, 10, 32}, {32, 100, 32}, {100, 7, 128}, {4096, 300, 4096}, {65536, 1, 65536}};
	std::vector<void*> aBlocks;
	for (const Case& rCase : aCases) {
		void* pMem = mspace_memalign(oArea.State(), rCase.m_uiAlignment, rCase.m_uiBytes);
		ASSERT_NE(pMem, nullptr);
		EXPECT_TRUE(IsAligned(pMem, rCase.m_uiExpected)) << rCase.m_uiAlignment;
		EXPECT_GE(mspace_usable_size(pMem), rCase.m_uiBytes);
		aBlocks.push_back(pMem);
	}
	for (void* pMem : aBlocks) mspace_free(oArea.State(), pMem);
	// Memory skipped to reach an aligned address has to come back too, or more than one free chunk
	// would remain.
	ExpectFresh(oArea.Info(), 4 * MIB);
}

TEST(MSpace, ReallocAlignedRoundsAlignmentAndSize)
{
	Area oArea(MIB);
	// The size comes before the alignment here, the reverse of mspace_memalign.
	void* pSixteen = mspace_realloc_aligned(oArea.State(), nullptr, 10, 16);
	ASSERT_NE(pSixteen, nullptr);
	EXPECT_EQ(mspace_usable_size(pSixteen), 16u);

	void* pOdd = mspace_realloc_aligned(oArea.State(), nullptr, 10, 24);
	ASSERT_NE(pOdd, nullptr);
	EXPECT_TRUE(IsAligned(pOdd, 32));
	// The alignment of 24 becomes 32, and the 10 bytes are then rounded up to 32 as well.
	EXPECT_GE(mspace_usable_size(pOdd), 32u);

	// Where the block lies: an aligned block keeps its address.
	void* pShrunk = mspace_realloc_aligned(oArea.State(), pOdd, 8, 32);
	EXPECT_EQ(pShrunk, pOdd);

	// The size is rounded up to the alignment before the allocation.
	void* pRounded = mspace_realloc_aligned(oArea.State(), nullptr, 40, 32);
	EXPECT_GE(mspace_usable_size(pRounded), 64u);
	mspace_free(oArea.State(), pRounded);

	// Rounding 0xFFFFFFF0 up to a multiple of 64 wraps to 0 in 32 bits. The call has to notice
	// this and fail, leaving the old block with its owner.
	EXPECT_EQ(mspace_realloc_aligned(oArea.State(), pSixteen, 0xFFFFFFF0u, 64), nullptr);
	EXPECT_EQ(mspace_usable_size(pSixteen), 16u); // untouched by the failure
	mspace_free(oArea.State(), pSixteen);
	mspace_free(oArea.State(), pShrunk);
	ExpectFresh(oArea.Info(), MIB);
}

TEST(MSpace, ReallocAlignedMovesABlockThatMissesTheAlignment)
{
	Area oArea(MIB);
	char* pMem = nullptr;
	std::vector<void*> aSpares;
	// Find a block that is 16- but not 64-aligned.
	while (pMem == nullptr || IsAligned(pMem, 64)) {
		// Spares stay allocated so that the next request cannot return the same address, which
		// would keep the loop from ending.
		if (pMem != nullptr) aSpares.push_back(pMem);
		pMem = static_cast<char*>(mspace_malloc(oArea.State(), 40));
	}
	// Sixteen bytes are the fifteen characters and the terminator that EXPECT_STREQ needs later.
	memcpy(pMem, "aligned realloc", 16);
	char* pMoved = static_cast<char*>(mspace_realloc_aligned(oArea.State(), pMem, 40, 64));
	ASSERT_NE(pMoved, nullptr);
	EXPECT_TRUE(IsAligned(pMoved, 64));
	EXPECT_STREQ(pMoved, "aligned realloc");
	mspace_free(oArea.State(), pMoved);
	for (void* pSpare : aSpares) mspace_free(oArea.State(), pSpare);
	ExpectFresh(oArea.Info(), MIB);
}

TEST(MSpace, BlockFreedThroughAnotherStateReturnsToItsOwner)
{
	Area oA(MIB);
	Area oB(MIB);
	void* pMem = mspace_malloc(oA.State(), 1000);
	void* pFence = mspace_malloc(oA.State(), 16);
	TMallInfo oABefore = oA.Info();
	TMallInfo oBBefore = oB.Info();

	// The owner is found from the block and not from the state passed in, so A's figures change
	// while B's stay as they were.
	mspace_free(oB.State(), pMem);
	EXPECT_GT(oA.Info().fordblks, oABefore.fordblks);
	EXPECT_EQ(oA.Info().inusechunks, oABefore.inusechunks - 1);
	EXPECT_EQ(oB.Info().fordblks, oBBefore.fordblks);

	// A reallocation follows the same rule: even when the block has to grow, the new one comes
	// from A, though B was named in the call.
	void* pGrown = mspace_realloc(oB.State(), pFence, 50000);
	EXPECT_EQ(mspace_owner(pGrown), oA.State());
	mspace_free(oB.State(), pGrown);
	ExpectFresh(oA.Info(), MIB);
	ExpectFresh(oB.Info(), MIB);
}

TEST(MSpace, LargeRequestBeyondTheAreaGetsItsOwnMapping)
{
	Area oArea(MIB);
	void* pBig = mspace_malloc(oArea.State(), 2 * MIB);
	ASSERT_NE(pBig, nullptr);
	// Mappings made outside the area must also end at or below 4 GiB.
	EXPECT_LE(reinterpret_cast<uintptr_t>(pBig) + 2 * MIB, 0x100000000ull);
	memset(pBig, 1, 2 * MIB);

	// A separate mapping carries the chunk overhead and its own padding, and is rounded up to
	// whole granularity units.
	TUINT32 uiMapping = RoundUp(2 * MIB + MSPACE_CHUNK_OVERHEAD + MSPACE_MMAP_PADDING, MSPACE_GRANULARITY);
	TMallInfo oInfo = oArea.Info();
	EXPECT_EQ(oInfo.usmblks, MIB + uiMapping);
	EXPECT_EQ(oInfo.hblkhd, uiMapping);

	mspace_free(oArea.State(), pBig);
	oInfo = oArea.Info();
	EXPECT_EQ(oInfo.hblkhd, 0u);
	// Because this peak stays up after the free, ExpectFresh cannot be used here and the figures
	// are checked one by one.
	EXPECT_EQ(oInfo.usmblks, MIB + uiMapping); // the most ever held
	EXPECT_EQ(oInfo.uordblks, MSPACE_STATE_SIZE);
}

TEST(MSpace, FullAreaGrowsBySegmentsThatDestroyGivesBack)
{
	Area oArea(MIB);
	TUINT32 uiBlock = 100 * KIB; // below the mapping threshold
	std::vector<void*> aBlocks;
	// Ends with the first block that does not fit the area, so exactly one segment has been added.
	while (oArea.Info().usmblks == MIB) {
		void* pMem = mspace_malloc(oArea.State(), uiBlock);
		ASSERT_NE(pMem, nullptr);
		aBlocks.push_back(pMem);
	}
	TUINT32 uiSegment = RoundUp(uiBlock + MSPACE_CHUNK_OVERHEAD + MSPACE_SEGMENT_PADDING, MSPACE_GRANULARITY);
	EXPECT_EQ(oArea.Info().usmblks, MIB + uiSegment);
	for (void* pMem : aBlocks) mspace_free(oArea.State(), pMem);
	TMallInfo oInfo = oArea.Info();
	// The area, now an older segment, keeps its record in a chunk in use at its end; the
	// fenceposts behind it are walked by nobody and show in hblkhd.
	EXPECT_EQ(oInfo.inusechunks, 2u);
	// One free chunk in the original area and one in the added segment; memory is not merged
	// across segments here.
	EXPECT_EQ(oInfo.ordblks, 2u);
	EXPECT_LT(oInfo.hblkhd, MSPACE_TOP_FOOT);
	EXPECT_EQ(oInfo.uordblks, MSPACE_STATE_SIZE + MSPACE_SEGMENT_RECORD_SIZE + oInfo.hblkhd);
}

TEST(MSpace, WaitingChunksAreMergedBeforeTheAreaGrows)
{
	Area oArea(64 * KIB);
	mspace pState = oArea.State();
	std::vector<void*> aBlocks;
	// Blocks of 64 bytes until the top cannot serve a chunk of 160 bytes.
	while (oArea.Info().keepcost > 160 + MSPACE_MIN_CHUNK) aBlocks.push_back(mspace_malloc(pState, 64));
	// Blocks 5 and 6 must exist and have a block in use behind them, or they would border the top.
	ASSERT_GT(aBlocks.size(), 10u);
	mspace_free(pState, aBlocks[5]);
	mspace_free(pState, aBlocks[6]);

	// The two neighbours wait apart as chunks of 80 bytes; merged they serve 144 bytes.
	void* pMerged = mspace_malloc(pState, 144);
	// The merged chunk starts where the lower neighbour did. Its 160 bytes fit the request
	// exactly, so the area has no need to grow.
	EXPECT_EQ(pMerged, aBlocks[5]);
	EXPECT_EQ(oArea.Info().usmblks, 64 * KIB);
}

TEST(MSpace, DestroyReturnsTheAddedSystemMemory)
{
	void* pMem = Win32::VirtualAlloc(MIB, TFALSE);
	mspace pState = create_mspace_with_base(pMem, MIB, 0);
	std::vector<void*> aBlocks;
	// 30 blocks of 100 KiB come to about 3 MiB, well past the 1 MiB area, so system memory has to
	// be added.
	for (int i = 0; i < 30; ++i) aBlocks.push_back(mspace_malloc(pState, 100 * KIB));
	TMallInfo oInfo = mspace_mallinfo(pState);
	// Nothing was freed, so the peak equals what is held now. The base area is not part of the
	// result, as it belongs to the caller, who frees it next.
	EXPECT_EQ(destroy_mspace(pState), oInfo.usmblks - MIB);
	Win32::VirtualFree(pMem);
}

TEST(MSpaceDeathTest, OverrunFooterIsLoggedBeforeTheBreak)
{
	Area oArea(MIB);
	char* pMem = static_cast<char*>(mspace_malloc(oArea.State(), 40));
	ASSERT_NE(pMem, nullptr);
	// The statement runs in a child process, so the new log sink and the damage stay there and the
	// parent can still free its intact block below. The write changes the first byte past the
	// usable size, where the footer begins.
	EXPECT_DEATH(
		{
			TUtil::SetLogSink(LogToStderr);
			const char cOverrun = 0x21;
			Scribble(pMem + mspace_usable_size(pMem), &cOverrun, 1);
			mspace_free(oArea.State(), pMem);
		},
		USAGE_ERROR_LINE);
	mspace_free(oArea.State(), pMem);
}

TEST(MSpaceDeathTest, DoubleFreeAndForeignStatesAreUsageErrors)
{
	Area oArea(MIB);
	void* pMem = mspace_malloc(oArea.State(), 40);
	void* pFence = mspace_malloc(oArea.State(), 40);
	// Zero-filled and of the right size and alignment, so it is refused for its contents and not
	// for its address.
	alignas(16) static TUINT8 s_aNotAState[MSPACE_STATE_SIZE];
	EXPECT_DEATH(
		{
			TUtil::SetLogSink(LogToStderr);
			mspace_free(oArea.State(), pMem);
			mspace_free(oArea.State(), pMem);
		},
		USAGE_ERROR_LINE);
	EXPECT_DEATH(
		{
			TUtil::SetLogSink(LogToStderr);
			mspace_malloc(s_aNotAState, 10);
		},
		USAGE_ERROR_LINE);
	// Both frees above happened in the child; in the parent this is the first one.
	mspace_free(oArea.State(), pMem);
	mspace_free(oArea.State(), pFence);
}

// Four blocks of 64 bytes: A and C freed, in that order, with the guard between them in use;
// C's link then points at the guard, as a write after free would leave it.
struct DamagedLink
{
	// The blocks are requested in a row so that they lie side by side. The guard keeps A and C
	// from merging, and the tail keeps C away from the top.
	explicit DamagedLink(mspace a_pState)
	{
		m_pA = mspace_malloc(a_pState, 64);
		m_pGuard = static_cast<char*>(mspace_malloc(a_pState, 64));
		m_pC = mspace_malloc(a_pState, 64);
		m_pTail = mspace_malloc(a_pState, 64);
	}
	// C is freed last, so it is the newest and its link leads to A until the write replaces it.
	// Scribble is needed because C is already free and may be closed to ordinary writes.
	void FreeAndDamage(mspace a_pState)
	{
		mspace_free(a_pState, m_pA);
		mspace_free(a_pState, m_pC);
		memset(m_pGuard, 0, 64); // its words match no link back to C
		// The chunk begins two pointers before the memory handed out, 16 bytes in a 64-bit build,
		// and links refer to chunks, not to user memory.
		char* pGuardChunk = m_pGuard - 2 * sizeof(void*);
		Scribble(m_pC, &pGuardChunk, sizeof(pGuardChunk));
	}
	void* m_pA;
	char* m_pGuard;
	void* m_pC;
	void* m_pTail;
};

// Compared as a whole string with what CaptureCritical stored, so unlike USAGE_ERROR_LINE it has
// no level and no escapes.
const char* const CORRUPTION_TEXT = "!\"TMemory: Memory system corruption detected!\"";

TEST(MSpace, DamagedQuickListIsLoggedAndDropped)
{
	Area oArea(MIB);
	mspace pState = oArea.State();
	DamagedLink oLink(pState);
	oLink.FreeAndDamage(pState);

	// The sink is in place just for the calls under test and is then restored, so later tests log
	// as before. Unlike a usage error, this damage does not end the process.
	TUtil::LogSink fnPrevious = TUtil::SetLogSink(CaptureCritical);
	s_iCriticalCount = 0;
	void* pAgain = mspace_malloc(pState, 64); // the newest, still sound
	void* pNext = mspace_malloc(pState, 64);  // its link is not
	TUtil::SetLogSink(fnPrevious);

	EXPECT_EQ(pAgain, oLink.m_pC);
	EXPECT_NE(pNext, nullptr);
	EXPECT_NE(pNext, oLink.m_pGuard);
	// A could be reached only through the damaged link, so it is given up with the rest of the
	// list and must not be handed out.
	EXPECT_NE(pNext, oLink.m_pA); // dropped with the list
	EXPECT_EQ(s_iCriticalCount, 1);
	EXPECT_STREQ(s_szLastCritical, CORRUPTION_TEXT);
}

TEST(MSpace, DamagedSmallBinLinkIsLoggedAndSkipped)
{
	Area oArea(MIB);
	mspace pState = oArea.State();
	// With the quick list of its size full, a freed chunk goes to its small bin.
	std::vector<void*> aQuick;
	// Allocated before the linked blocks and freed before them, so these fill the quick list and A
	// and C find no room in it.
	for (TUINT32 i = 0; i < MSPACE_QUICK_DEPTH; ++i) aQuick.push_back(mspace_malloc(pState, 64));
	DamagedLink oLink(pState);
	for (void* pMem : aQuick) mspace_free(pState, pMem);
	oLink.FreeAndDamage(pState);
	// With the quick list empty again, the next request of this size has to be served from the
	// small bin, where the damaged link lies.
	for (TUINT32 i = 0; i < MSPACE_QUICK_DEPTH; ++i) mspace_malloc(pState, 64); // empties the quick list

	TUtil::LogSink fnPrevious = TUtil::SetLogSink(CaptureCritical);
	s_iCriticalCount = 0;
	void* pAgain = mspace_malloc(pState, 64);
	TUtil::SetLogSink(fnPrevious);

	// The chunk itself is still usable; only the link behind it is bad.
	EXPECT_EQ(pAgain, oLink.m_pC);
	EXPECT_EQ(s_iCriticalCount, 1);
	EXPECT_STREQ(s_szLastCritical, CORRUPTION_TEXT);
	EXPECT_NE(mspace_malloc(pState, 5000), nullptr); // the state still serves other sizes
}

// Randomized mixes against a shadow model ------------------------------------------------

struct Block
{
	char* m_pMem;
	TUINT32 m_uiSize;
	TUINT32 m_uiAlignment;
	TUINT8 m_uiStamp;
};

// Stamp positions: both ends and 32 spread between them (touching every page of 8 MiB
// blocks would time the kernel rather than the allocator).
template <typename Fn>
void ForSamples(const Block& a_rBlock, Fn a_fnVisit)
{
	// For 1000 bytes this visits 0 to 63, then every 32nd from 64, then 936 to 999. Up to 128
	// bytes every position is covered. Some positions come up twice, which is harmless as the
	// value depends on the index alone. The positions depend on m_uiSize, so a block must be
	// checked with the size it was stamped with.
	TUINT32 uiSize = a_rBlock.m_uiSize;
	for (TUINT32 i = 0; i < uiSize && i < 64; ++i) a_fnVisit(i);
	TUINT32 uiStride = uiSize / 32 + 1;
	for (TUINT32 i = 64; i < uiSize; i += uiStride) a_fnVisit(i);
	for (TUINT32 i = uiSize > 64 ? uiSize - 64 : 0; i < uiSize; ++i) a_fnVisit(i);
}

void Stamp(const Block& a_rBlock)
{
	// Stepping by 7 gives different values at neighbouring positions, so contents that were moved
	// by a few bytes are noticed: stamp 3 at index 40 gives 283, stored as 27.
	ForSamples(a_rBlock, [&](TUINT32 i) { a_rBlock.m_pMem[i] = char(a_rBlock.m_uiStamp + i * 7); });
}

// The limit is tested before the read, so after a shrink nothing past the new end is touched.
TBOOL HasStamp(const Block& a_rBlock, TUINT32 a_uiUpTo)
{
	TBOOL bOk = TTRUE;
	ForSamples(a_rBlock, [&](TUINT32 i) {
		if (i < a_uiUpTo && a_rBlock.m_pMem[i] != char(a_rBlock.m_uiStamp + i * 7)) bOk = TFALSE;
	});
	return bOk;
}

struct MixCase
{
	TUINT32 m_uiArea;
	// A soft limit: above it each step frees a block, but the step that crosses it may overshoot
	// by up to 8 MiB.
	TUINT32 m_uiLiveLimit;
	TBOOL m_bExpectFresh; // enough room that no segment is ever added
};

class MSpaceMix : public testing::TestWithParam<MixCase>
{
};

TEST_P(MSpaceMix, BlocksStayLowAlignedDisjointAndIntact)
{
	const MixCase& rCase = GetParam();
	Area oArea(rCase.m_uiArea);
	mspace pState = oArea.State();
	// A fixed seed makes the sequence of random numbers the same on every run, so a failure can be
	// repeated.
	std::mt19937 oRandom(12345u + rCase.m_uiArea);
	std::vector<Block> aLive;
	std::map<uintptr_t, uintptr_t> oRanges; // start -> end of every live block
	TUINT64 uiLiveBytes = 0;
	TUINT8 uiStamp = 0;

	auto RandomSize = [&]() {
		// Log-uniform from 1 byte to 8 MiB.
		TUINT32 uiBits = oRandom() % 24;
		// With 3 bits the sizes are 8 to 15. With 23 bits they start at 8 MiB, so the cap below
		// turns all of them into exactly 8 MiB.
		TUINT32 uiSize = (1u << uiBits) + (oRandom() & ((1u << uiBits) - 1));
		return uiSize < 8 * MIB ? uiSize : 8 * MIB;
	};
	// The recorded ranges do not overlap, so comparing with the nearest one on each side is
	// enough. A live block at the same start is found as the previous one, whose end then lies
	// beyond uiStart.
	auto Track = [&](Block& rBlock) {
		uintptr_t uiStart = reinterpret_cast<uintptr_t>(rBlock.m_pMem);
		uintptr_t uiEnd = uiStart + rBlock.m_uiSize;
		EXPECT_LE(uiEnd, 0x100000000ull);
		EXPECT_TRUE(IsAligned(rBlock.m_pMem, rBlock.m_uiAlignment));
		EXPECT_GE(mspace_usable_size(rBlock.m_pMem), rBlock.m_uiSize);
		auto it = oRanges.upper_bound(uiStart);
		if (it != oRanges.end()) {
			EXPECT_LE(uiEnd, it->first) << "overlaps the next block";
		}
		if (it != oRanges.begin()) {
			EXPECT_LE(std::prev(it)->second, uiStart) << "overlaps the previous block";
		}
		oRanges[uiStart] = uiEnd;
		uiLiveBytes += rBlock.m_uiSize;
		rBlock.m_uiStamp = ++uiStamp;
		Stamp(rBlock);
	};
	// Has to run before the block is freed or reallocated, as it reads the contents and the owner
	// through the old pointer.
	auto Untrack = [&](const Block& rBlock) {
		EXPECT_TRUE(HasStamp(rBlock, rBlock.m_uiSize));
		EXPECT_EQ(mspace_owner(rBlock.m_pMem), pState);
		oRanges.erase(reinterpret_cast<uintptr_t>(rBlock.m_pMem));
		uiLiveBytes -= rBlock.m_uiSize;
	};

	for (int iStep = 0; iStep < 6000 && !HasFailure(); ++iStep) {
		TUINT32 uiOp = oRandom() % 10;
		// Of ten draws, 0 to 2 free, 3 and 4 reallocate, 5 to 8 allocate and 9 allocates aligned.
		// With no live block, each draw allocates.
		if (!aLive.empty() && (uiOp < 3 || uiLiveBytes > rCase.m_uiLiveLimit)) {
			size_t uiIndex = oRandom() % aLive.size();
			Untrack(aLive[uiIndex]);
			mspace_free(pState, aLive[uiIndex].m_pMem);
			// Fills the gap with the last entry; the order of aLive carries no meaning.
			aLive[uiIndex] = aLive.back();
			aLive.pop_back();
		} else if (!aLive.empty() && uiOp < 5) {
			Block& rBlock = aLive[oRandom() % aLive.size()];
			Block oOld = rBlock;
			TUINT32 uiNewSize = RandomSize();
			// Draw 4 uses alignments from 16 to 512, draw 3 the default one.
			TUINT32 uiAlignment = (uiOp == 4) ? (16u << (oRandom() % 6)) : MSPACE_ALIGNMENT;
			Untrack(oOld);
			void* pNew = uiOp == 4 ? mspace_realloc_aligned(pState, oOld.m_pMem, uiNewSize, uiAlignment)
			                       : mspace_realloc(pState, oOld.m_pMem, uiNewSize);
			ASSERT_NE(pNew, nullptr);
			rBlock.m_pMem = static_cast<char*>(pNew);
			// rBlock still holds the old size and stamp here, so the same positions are visited as
			// when it was stamped. Setting the new size before this check would sample bytes that
			// were never written.
			EXPECT_TRUE(HasStamp(rBlock, uiNewSize < oOld.m_uiSize ? uiNewSize : oOld.m_uiSize));
			rBlock.m_uiSize = uiNewSize;
			rBlock.m_uiAlignment = uiAlignment;
			Track(rBlock);
		} else {
			Block oBlock{};
			oBlock.m_uiSize = RandomSize();
			oBlock.m_uiAlignment = MSPACE_ALIGNMENT;
			if (uiOp == 9) {
				oBlock.m_uiAlignment = 32u << (oRandom() % 8);
				oBlock.m_pMem = static_cast<char*>(mspace_memalign(pState, oBlock.m_uiAlignment, oBlock.m_uiSize));
			} else {
				oBlock.m_pMem = static_cast<char*>(mspace_malloc(pState, oBlock.m_uiSize));
			}
			ASSERT_NE(oBlock.m_pMem, nullptr);
			Track(oBlock);
			aLive.push_back(oBlock);
		}
		if (iStep % 500 == 0) {
			TMallInfo oInfo = mspace_mallinfo(pState);
			// Sums are taken in 64 bits so that they cannot wrap. Used memory is at least the
			// bytes requested, since chunks add overhead and rounding.
			EXPECT_GE(TUINT64(oInfo.uordblks) + oInfo.hblkhd, uiLiveBytes);
			EXPECT_LE(oInfo.largestfree, oInfo.fordblks);
			EXPECT_EQ(TUINT64(oInfo.uordblks) + oInfo.fordblks, TUINT64(oInfo.arena) + oInfo.hblkhd);
		}
	}
	for (const Block& rBlock : aLive) {
		Untrack(rBlock);
		mspace_free(pState, rBlock.m_pMem);
	}

	// Only the records of older segments stay in use, each beside one free chunk; hblkhd
	// holds their fenceposts once no mapping is left.
	TMallInfo oInfo = mspace_mallinfo(pState);
	// One chunk in use is the state, and the others are segment records. Three in use would mean
	// two older segments and therefore three free chunks.
	TUINT32 uiOlder = oInfo.inusechunks - 1;
	EXPECT_EQ(oInfo.ordblks, uiOlder + 1);
	EXPECT_LT(oInfo.hblkhd, (uiOlder + 1) * MSPACE_TOP_FOOT);
	EXPECT_EQ(oInfo.uordblks, MSPACE_STATE_SIZE + uiOlder * MSPACE_SEGMENT_RECORD_SIZE + oInfo.hblkhd);
	if (rCase.m_bExpectFresh) ExpectFresh(oInfo, rCase.m_uiArea);
}

// The 1 MiB area with 32 MiB of live data has to grow, while 64 MiB with a limit of 16 MiB leaves
// enough room to end up fresh.
INSTANTIATE_TEST_SUITE_P(Areas, MSpaceMix,
                         testing::Values(MixCase{MIB, 32 * MIB, TFALSE}, MixCase{64 * MIB, 16 * MIB, TTRUE}));

} // namespace
