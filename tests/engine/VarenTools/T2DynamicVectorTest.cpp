/*
 * Checks a contiguous growable array: how its capacity grows, what misuse does, and how erasing,
 * resizing and inserting move the elements. Capacities and allocation counts are compared with
 * worked values, and failed asserts are captured so that the state left behind can be checked.
 * Several steps build on the contents left by the steps before them, so their order matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/VarenTools/T2DynamicVector.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/CountingAllocator.h"

using namespace Varen;

TEST(T2DynamicVector, GrowthStepsTable)
{
	struct Case
	{
		const char* m_szName;
		TINT m_iInitial;
		TINT m_iStep;
		TINT m_iPushes;
		std::vector<TINT> m_vecCapacities; // capacity after each reallocation
	};
	// A step of -1 doubles the capacity, with 2 as the first size after 0; a positive step is
	// added each time. With step 64, pushes 65 and 129 each force a reallocation, to 128 and then
	// 192.
	const Case aCases[] = {
		{"doubling from 0", 0, -1, 16, {2, 4, 8, 16}},
		{"step 64", 64, 64, 129, {64, 128, 192}},
		{"doubling from 1", 1, -1, 3, {1, 2, 4}},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		VarenTest::CountingAllocator oAllocator;
		std::vector<TINT> vecCapacities;
		{
			T2DynamicVector<TINT> oVector(&oAllocator, rCase.m_iInitial, rCase.m_iStep);
			if (rCase.m_iInitial == 0) {
				EXPECT_EQ(oAllocator.Mallocs(), 0u);
			}
			TINT iLast = oVector.GetAllocSize();
			// An initial capacity is allocated by the constructor, so it counts as the first
			// entry; a capacity of 0 has no entry.
			if (iLast > 0) vecCapacities.push_back(iLast);
			for (TINT i = 0; i < rCase.m_iPushes; i++) {
				oVector.PushBack(i);
				if (oVector.GetAllocSize() != iLast) vecCapacities.push_back(iLast = oVector.GetAllocSize());
			}
			for (TINT i = 0; i < rCase.m_iPushes; i++) EXPECT_EQ(oVector[i], i);
		}
		EXPECT_EQ(vecCapacities, rCase.m_vecCapacities);
		EXPECT_EQ(oAllocator.LiveBlocks(), 0u);
	}

	// Growing by 5 from 2 of 2 doubles twice in one reallocation.
	VarenTest::CountingAllocator oAllocator;
	T2DynamicVector<TINT> oVector(&oAllocator, 2, -1);
	oVector.PushBack(1);
	oVector.PushBack(2);
	// Two elements plus 5 need room for 7, so the capacity goes 2, 4, 8. The two allocations are
	// the initial array and this one.
	oVector.Grow(5, sizeof(TINT));
	EXPECT_EQ(oVector.GetAllocSize(), 8);
	EXPECT_EQ(oAllocator.Mallocs(), 2u);
	EXPECT_EQ(oVector[1], 2);
}

TEST(T2DynamicVector, MisuseIsReportedAndStaysInBounds)
{
	VarenTest::CountingAllocator oAllocator;
	{
		VarenTest::AssertCapture oCapture;
		// A step of 0 means the array should not grow. The 65th push is reported, but still gets
		// room and is stored.
		T2DynamicVector<TINT> oFixed(&oAllocator, 64, 0);
		for (TINT i = 0; i < 65; i++) oFixed.PushBack(i);
		EXPECT_TRUE(oCapture.Saw("m_iGrowSize != 0"));
		EXPECT_EQ(oFixed.Size(), 65);
		EXPECT_EQ(oFixed[64], 64);
	}
	{
		VarenTest::AssertCapture oCapture;
		// Without an allocator the push is reported and dropped, and freeing the missing array is
		// silent.
		T2DynamicVector<TINT> oNone(nullptr, 0, 4);
		oNone.PushBack(1);
		EXPECT_TRUE(oCapture.Saw("m_pAllocator != TNULL"));
		EXPECT_EQ(oNone.Size(), 0);
		oCapture.Clear();
		oNone.FreeMemory();
		EXPECT_EQ(oCapture.Count(), 0u);
	}
	{
		VarenTest::AssertCapture oCapture;
		T2DynamicVector<TINT> oVector(&oAllocator, 2, -1);
		oVector.PushBack(5);
		// Index 1 is past the single element but within the capacity of 2, so the write stays
		// inside the allocation.
		oVector.At(1) = 9;
		EXPECT_TRUE(oCapture.Saw("a_iIndex < m_iNumElements"));
		(void)*oVector.End();
		EXPECT_TRUE(oCapture.Saw("m_iIndex < m_pVector->m_iNumElements"));
		EXPECT_EQ(oVector.EraseRange(oVector.End(), oVector.End()).Index(), 1);
		EXPECT_TRUE(oCapture.Saw("iFirstIndex >= 0 && iFirstIndex < m_iNumElements"));
		oVector.PopBack();
		oCapture.Clear();
		// The vector is already empty here, so this call and Back report one assert each, and the
		// size does not go below 0.
		oVector.PopBack();
		oVector.Back();
		EXPECT_EQ(oCapture.Count(), 2u);
		EXPECT_EQ(oVector.Size(), 0);
	}
	EXPECT_EQ(oAllocator.LiveBlocks(), 0u);
}

TEST(T2DynamicVector, EraseSetSizeAndFind)
{
	VarenTest::CountingAllocator oAllocator;
	T2DynamicVector<TINT> oVector(&oAllocator, 4, 4);
	for (TINT i = 0; i < 6; i++) oVector.PushBack(i * 10);

	// The removed element's bytes stay; the next push overwrites the slot.
	TINT& rPopped = oVector.PopBack();
	EXPECT_EQ(rPopped, 50);
	// Six pushes left a capacity of 8, so this one does not reallocate and rPopped still refers to
	// slot 5.
	oVector.PushBack(77);
	EXPECT_EQ(rPopped, 77);

	// The elements 0, 10, 20, 30, 40, 77 close up over the 20, and the returned iterator stands on
	// the 30 that took its place.
	auto it = oVector.Erase(oVector.Find(20));
	EXPECT_EQ(*it, 30);
	// Erasing the last element moves nothing and gives End.
	auto itLast = oVector.Erase(T2DynamicVector<TINT>::Iterator(4, &oVector));
	EXPECT_FALSE(itLast != oVector.End());
	EXPECT_EQ(oVector.Size(), 4);
	const TINT aAfterErase[] = {0, 10, 30, 40};
	for (TINT i = 0; i < 4; i++) EXPECT_EQ(oVector[i], aAfterErase[i]);

	// An empty range inside the vector removes nothing and returns its own position.
	EXPECT_EQ(oVector.EraseRange(T2DynamicVector<TINT>::Iterator(1, &oVector), T2DynamicVector<TINT>::Iterator(1, &oVector)).Index(), 1);
	EXPECT_EQ(oVector.Size(), 4);
	// A value that is not found changes nothing; removing 0 then leaves 10, 30, 40.
	oVector.FindAndErase(999);
	oVector.FindAndErase(0);
	EXPECT_EQ(oVector[0], 10);

	// Growing past the capacity of 8 reallocates, and the new elements 3 to 19 read as zero.
	oVector.SetSize(20);
	EXPECT_EQ(oVector.GetAllocSize(), 20);
	for (TINT i = 3; i < 20; i++) EXPECT_EQ(oVector[i], 0);
	// Shrinking drops elements but keeps the allocation.
	oVector.SetSize(2);
	EXPECT_EQ(oVector.Size(), 2);
	EXPECT_EQ(oVector.GetAllocSize(), 20);

	// A gap in the middle keeps the order around it.
	EXPECT_TRUE(oVector.InsertGap(1, 2, sizeof(TINT)));
	// The gap moved 30 from index 1 to 3; its two slots are filled here before they are read.
	oVector[1] = 11;
	oVector[2] = 12;
	const TINT aAfterGap[] = {10, 11, 12, 30};
	for (TINT i = 0; i < 4; i++) EXPECT_EQ(oVector[i], aAfterGap[i]);
}

// A value that lives in the vector stays readable while the push reallocates the array (the
// test allocator's blocks come from the C run time, so a read of the freed array shows).
TEST(T2DynamicVector, PushingAnElementOfTheVectorItselfSurvivesGrowth)
{
	struct Case
	{
		const char* m_szName;
		TINT m_iStep;
		TINT m_iSource;
	};
	const Case aCases[] = {
		{"doubling, first element", -1, 0},
		{"doubling, last element", -1, 3},
		{"fixed step, first element", 4, 0},
		{"no growth allowed, middle element", 0, 2},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		VarenTest::AssertCapture oCapture;
		VarenTest::CountingAllocator oAllocator;
		T2DynamicVector<TINT> oVector(&oAllocator, 4, rCase.m_iStep);
		for (TINT i = 0; i < 4; i++) oVector.PushBack(1000 + i);
		// The four elements fill the array, so the push must reallocate while its argument refers
		// to the old one. Freeing that array before the value is copied would lose it.
		oVector.PushBack(oVector[rCase.m_iSource]);
		// The case with step 0 grows as well, its assert being taken by the capture.
		EXPECT_GT(oVector.GetAllocSize(), 4);
		ASSERT_EQ(oVector.Size(), 5);
		for (TINT i = 0; i < 4; i++) EXPECT_EQ(oVector[i], 1000 + i);
		EXPECT_EQ(oVector[4], 1000 + rCase.m_iSource);
	}
}
