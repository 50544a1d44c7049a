/*
 * Checks a stack that keeps its elements in separately allocated blocks, growing and shrinking a
 * block at a time. The tests read the block count from a counting allocator or the stack itself,
 * and catch failed asserts in a capture object so that the code after a misuse can be checked too.
 */
#include <gtest/gtest.h>

#include "engine/VarenTools/T2DynamicStack.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/CountingAllocator.h"

using namespace Varen;

TEST(T2DynamicStack, BlockSizeRounding)
{
	struct Case
	{
		TINT m_iRequested;
		TINT m_iPerBlock;
		TINT m_iShift;
	};
	// The request is rounded up to a power of two and the shift is its exponent: 5 gives 8 = 1 <<
	// 3, and 100 gives 128 = 1 << 7.
	const Case aCases[] = {{5, 8, 3}, {8, 8, 3}, {1, 1, 0}, {100, 128, 7}, {3, 4, 2}};
	for (const Case& rCase : aCases) {
		T2DynamicStack<TINT> oStack(GetGlobalAllocator(), rCase.m_iRequested);
		EXPECT_EQ(oStack.GetElementsPerBlock(), rCase.m_iPerBlock) << rCase.m_iRequested;
		EXPECT_EQ(oStack.GetBlockShift(), rCase.m_iShift) << rCase.m_iRequested;
	}
	EXPECT_TRUE(TIsPowerOf2(0));
	EXPECT_FALSE(TIsPowerOf2(6));
}

TEST(T2DynamicStack, BlocksComeAndGoWithPushAndPop)
{
	VarenTest::CountingAllocator oAllocator;
	{
		T2DynamicStack<TINT> oStack(&oAllocator, 8);
		EXPECT_EQ(oAllocator.Mallocs(), 0u);
		oStack.Push(0);
		EXPECT_EQ(oAllocator.LiveBlocks(), 1u);
		EXPECT_EQ(oAllocator.LastSize(), 8 * sizeof(TINT));
		TINT* pFirst = &oStack.At(0);
		// The ninth element overflows the first block of 8, so a second one is allocated.
		for (TINT i = 1; i < 9; i++) oStack.Push(i);
		EXPECT_EQ(oAllocator.LiveBlocks(), 2u);
		EXPECT_EQ(&oStack.At(0), pFirst) << "elements never move";
		EXPECT_EQ(oStack.At(9 - 1), 8);
		oStack.Push(9);
		EXPECT_EQ(&oStack.At(9), &oStack.At(8) + 1);

		// Two pops go from 10 elements to 8, which empties the second block and frees it at once.
		oStack.Pop();
		oStack.Pop();
		EXPECT_EQ(oAllocator.LiveBlocks(), 1u);
		while (oStack.Size() > 0) oStack.Pop();
		EXPECT_EQ(oAllocator.LiveBlocks(), 0u);

		VarenTest::AssertCapture oCapture;
		oStack.Pop();
		oStack.Top();
		EXPECT_EQ(oCapture.Count(), 2u);
		EXPECT_TRUE(oCapture.Saw("m_iNumElements > 0"));
		oStack.Push(1);
		oStack.At(1);
		EXPECT_TRUE(oCapture.Saw("a_iElement < m_iNumElements"));
		EXPECT_EQ(oStack.Size(), 1);
	}
	// One element was still on the stack, so the destructor had a block to free.
	EXPECT_EQ(oAllocator.LiveBlocks(), 0u);
}

TEST(T2DynamicStack, AppendAcrossBlockSizes)
{
	VarenTest::CountingAllocator oAllocator;
	T2DynamicStack<TINT> oTarget(&oAllocator, 8);
	T2DynamicStack<TINT> oSource(&oAllocator, 4);
	for (TINT i = 0; i < 3; i++) oTarget.Push(i);
	for (TINT i = 3; i < 13; i++) oSource.Push(i);

	// The source's blocks of 4 do not line up with the target's blocks of 8; 3 + 10 elements fill
	// two target blocks.
	oTarget.Append(oSource);
	EXPECT_EQ(oTarget.Size(), 13);
	EXPECT_EQ(oTarget.GetBlockCount(), 2);
	for (TINT i = 0; i < 13; i++) EXPECT_EQ(oTarget.At(i), i);

	T2DynamicStack<TINT> oEmpty(&oAllocator, 2);
	oTarget.Append(oEmpty);
	EXPECT_EQ(oTarget.Size(), 13);

	VarenTest::AssertCapture oCapture;
	T2GenericDynamicStack oWide(&oAllocator, 4, 8);
	oWide.Append(oSource);
	EXPECT_TRUE(oCapture.Saw("a_rcSource.m_iElementSize == m_iElementSize"));
	EXPECT_EQ(oWide.Size(), 0);
}

// Pushing an element of the stack itself, and appending a stack to itself, across block ends.
TEST(T2DynamicStack, ValuesFromTheStackItselfArePushedIntact)
{
	VarenTest::CountingAllocator oAllocator;
	T2DynamicStack<TINT> oStack(&oAllocator, 4);
	for (TINT i = 0; i < 4; i++) oStack.Push(i);
	// The first block is full, so this push opens a second one while its value comes from the
	// first.
	oStack.Push(oStack.Top());
	oStack.Push(oStack.At(0));
	// Only the six elements present before the call are copied, giving 12 in three blocks.
	oStack.Append(oStack);
	const TINT aExpected[] = {0, 1, 2, 3, 3, 0, 0, 1, 2, 3, 3, 0};
	ASSERT_EQ(oStack.Size(), 12);
	for (TINT i = 0; i < 12; i++) EXPECT_EQ(oStack.At(i), aExpected[i]) << i;
	EXPECT_EQ(oStack.GetBlockCount(), 3);
}

TEST(T2DynamicStack, InitialiseChecks)
{
	VarenTest::AssertCapture oCapture;
	T2GenericDynamicStack oStack(GetGlobalAllocator(), 4, 0);
	EXPECT_TRUE(oCapture.Saw("a_iElementSize > 0"));

	oStack.Initialise(GetGlobalAllocator(), 4, 4);
	oStack.Push();
	// A stack that holds an element refuses new settings, so the block size stays 4 instead of
	// becoming 16.
	oStack.Initialise(GetGlobalAllocator(), 16, 4);
	EXPECT_TRUE(oCapture.Saw("m_iNumElements == 0"));
	EXPECT_EQ(oStack.GetElementsPerBlock(), 4);
	oStack.Pop();
}
