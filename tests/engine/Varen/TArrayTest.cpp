/*
 * Exercises a growable array that is constructed with a growth step followed by an initial
 * allocation. The tests push past the allocation and follow how the block grows, then shrink it,
 * pop from it and walk it with an iterator that marks its end by index -1. Wrong indexes and sizes
 * must be reported and must not alter the stored elements. The last test checks that over-aligned
 * elements stay aligned as the block grows.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/Varen/TArray.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

TEST(TArrayTest, GrowsByItsStep)
{
	VarenTest::AssertCapture oCapture;
	TArray<int> oArray(10, 0);
	EXPECT_EQ(oArray.SizeAllocated(), 0);

	// The first push allocates a whole step of 10, and the eleventh adds another to reach 20.
	oArray.PushBack(0);
	EXPECT_EQ(oArray.SizeAllocated(), 10);
	for (int i = 1; i < 11; i++) oArray.PushBack(i);
	EXPECT_EQ(oArray.SizeAllocated(), 20);
	EXPECT_EQ(oArray.Size(), 11);
	for (int i = 0; i < 11; i++) EXPECT_EQ(oArray[i], i);

	// A growth larger than the step goes straight to the size needed.
	oArray.Grow(25);
	// 11 elements plus 25 need 36. One more step would only give 30.
	EXPECT_EQ(oArray.SizeAllocated(), 36);
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST(TArrayTest, ZeroStepReportsAndGrowsToTheSizeNeeded)
{
	VarenTest::AssertCapture oCapture;
	TArray<int> oArray(0, 16);
	for (int i = 0; i < 16; i++) oArray.PushBack(i);
	EXPECT_EQ(oCapture.Count(), 0u);

	// With a step of 0 the seventeenth push is reported, but it still succeeds by allocating
	// exactly 17.
	oArray.PushBack(16);
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_TRUE(oCapture.Saw("m_iGrowSize != 0"));
	EXPECT_EQ(oArray.SizeAllocated(), 17);
	EXPECT_EQ(oArray[16], 16);

	// A step of 0 with nothing allocated could not grow regularly, so the constructor already
	// reports it; this is the second report in all.
	TArray<int> oNeverGrows(0, 0);
	EXPECT_EQ(oCapture.Count(), 2u);
}

TEST(TArrayTest, IteratorEndsAtMinusOne)
{
	TArray<int> oArray(4, 0);
	TArray<int>::Iterator itEmpty = oArray.Begin();
	EXPECT_TRUE(itEmpty.IsOver());
	// Stepping an iterator that is already over must not bring it back to index 0.
	++itEmpty;
	EXPECT_TRUE(itEmpty.IsOver());

	for (int i : {3, 4, 5}) oArray.PushBack(i);
	std::vector<int> vecSeen;
	for (TArray<int>::Iterator it = oArray.Begin(); !it.IsOver(); ++it) vecSeen.push_back(*it);
	EXPECT_EQ(vecSeen, (std::vector<int>{3, 4, 5}));

	// Index 2 is the last of three elements, so one step leads to the end.
	TArray<int>::Iterator itLast(2, &oArray);
	++itLast;
	EXPECT_TRUE(itLast.IsOver());
	++itLast;
	EXPECT_TRUE(itLast.IsOver()) << "a stepped end iterator stays at the end";
}

TEST(TArrayTest, PopBackLeavesTheElementReadable)
{
	VarenTest::AssertCapture oCapture;
	TArray<int> oArray(4, 0);
	oArray.PushBack(1);
	oArray.PushBack(2);
	// The pointer refers into the block, to the slot just given up. The next push reuses that
	// slot, so the value has to be read before then.
	int* pPopped = oArray.PopBack();
	EXPECT_EQ(*pPopped, 2);
	EXPECT_EQ(oArray.Size(), 1);

	oArray.PopBack();
	// An empty array gives a pointer that can be written to instead of null, next to a report.
	int* pNothing = oArray.PopBack();
	ASSERT_NE(pNothing, nullptr);
	*pNothing = 5; // lands in scratch, not in the array
	EXPECT_TRUE(oCapture.Saw("m_iNumElements >= 1"));
	EXPECT_EQ(oArray.Size(), 0);
}

TEST(TArrayTest, ResizeAndFree)
{
	VarenTest::AssertCapture oCapture;
	TArray<int> oArray(4, 8);
	for (int i = 0; i < 6; i++) oArray.PushBack(i);

	// Shrinking below the six elements is reported, and the first three are kept.
	oArray.Resize(3);
	EXPECT_TRUE(oCapture.Saw("m_iNumElements <= m_iNumAllocElements"));
	EXPECT_EQ(oArray.Size(), 3) << "the count is cut to the new block";
	EXPECT_EQ(oArray[2], 2);

	// Gives up the whole block. The array stays usable, and the next push allocates again.
	oArray.Resize(0);
	EXPECT_EQ(oArray.Size(), 0);
	EXPECT_EQ(oArray.SizeAllocated(), 0);
	oArray.PushBack(7);
	EXPECT_EQ(oArray[0], 7);
}

struct IndexCase
{
	int m_iIndex;
	const char* m_szReport;
};

TEST(TArrayTest, OutOfRangeAccessIsReportedAndKeptOutOfTheBlock)
{
	// Index 3 equals the count yet lies inside the allocated block of 4, so the check has to use
	// the count and not the allocation.
	const IndexCase aCases[] = {{-1, "a_iIndex >= 0"}, {3, "a_iIndex < m_iNumElements"}, {1000, "a_iIndex < m_iNumElements"}};
	for (const IndexCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iIndex);
		VarenTest::AssertCapture oCapture;
		TArray<int> oArray(4, 4);
		for (int i : {1, 2, 3}) oArray.PushBack(i);

		oArray[rCase.m_iIndex] = 99;
		EXPECT_EQ(oCapture.Count(), 1u);
		EXPECT_TRUE(oCapture.Saw(rCase.m_szReport));
		EXPECT_EQ(oArray[0] + oArray[1] + oArray[2], 6);

		// The iterator is built with the same bad index, and a write through it must not reach the
		// elements either. The sum 1 + 2 + 3 = 6 would change if one were hit.
		TArray<int>::Iterator it(rCase.m_iIndex, &oArray);
		*it = 99;
		EXPECT_EQ(oArray[0] + oArray[1] + oArray[2], 6);
	}

	VarenTest::AssertCapture oCapture;
	TArray<int> oArray(4, 4);
	// A size above the allocation is reported and held at 4, even though nothing had been pushed.
	oArray.SetSize(5);
	EXPECT_TRUE(oCapture.Saw("a_iSize >= 0 && a_iSize <= m_iNumAllocElements"));
	EXPECT_EQ(oArray.Size(), 4);
}

TEST(TArrayTest, BlocksKeepTheAlignmentOfWideElements)
{
	struct alignas(32) Wide
	{
		float m_afValues[8];
	};
	TArray<Wide> oArray(3, 0);
	// With a step of 3, the pushes at i = 0, 3 and 6 each need a bigger block, so the alignment is
	// checked after each growth. One Wide is 32 bytes long, so an aligned block keeps all its
	// elements aligned.
	for (int i = 0; i < 7; i++) {
		Wide* pWide = oArray.PushBack(Wide{{float(i)}});
		EXPECT_EQ(reinterpret_cast<uintptr_t>(pWide) % 32, 0u);
	}
	EXPECT_EQ(oArray[6].m_afValues[0], 6.0f);
}

} // namespace
