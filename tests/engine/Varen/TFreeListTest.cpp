/*
 * Checks how the free list carves items out of blocks, when it takes another block and how it
 * gives blocks back. Items are told apart by address: neighbours from one block lie one slot size
 * apart, and GetCapacity shows each growth. Filling items with memset makes sure their memory can
 * really be written. Most tests pair a static list with a BlocksBack guard.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/Core/TMemory_mspace.h"
#include "engine/Varen/TFreeList.h"
#include "tests/support/AssertCapture.h"

using Varen::TFreeList;

namespace {

// Free lists are program-lifetime objects (they join a chain they never leave), so each test
// keeps its own static one and gives its blocks back at the end.
struct BlocksBack
{
	explicit BlocksBack(TFreeList& a_rList) : m_rList(a_rList) {}
	// Runs on every way out of the test, including the early return of a failed ASSERT.
	~BlocksBack() { m_rList.FreeBlocks(); }
	TFreeList& m_rList;
};

TUINT8* Bytes(void* a_pMem) { return static_cast<TUINT8*>(a_pMem); }

TEST(TFreeList, HandsOutABlockDownwardsThenTakesAnother)
{
	static TFreeList s_oList(32, 4, 8);
	BlocksBack oBack(s_oList);
	const TUINT32 uiSlot = TFreeList::GetSlotSize(32);
	ASSERT_EQ(uiSlot, 32u);

	TUINT8* apItems[8];
	for (TUINT8*& rpItem : apItems) rpItem = Bytes(s_oList.New(32));
	// Items come from the top of the block down: with 32-byte slots the third lies 64 bytes below
	// the first.
	for (int i = 1; i < 8; ++i) EXPECT_EQ(apItems[i], apItems[0] - i * uiSlot) << i;
	// The 4 from construction counts towards the capacity, although the first New already takes a
	// block of 8.
	EXPECT_EQ(s_oList.GetCapacity(), 4 + 8);

	// The eighth item is the lowest in the block, with only the block link in front of it.
	TUINT8* pBlock = apItems[7] - TFreeList::BLOCK_LINK_SIZE;
	if (Varen::TMemory::GetGlobalHeap() != nullptr) {
		EXPECT_GE(Varen::mspace_usable_size(pBlock), TFreeList::BLOCK_LINK_SIZE + 8 * uiSlot);
	}
	for (TUINT8* pItem : apItems) memset(pItem, 0xEE, 32); // every item lies inside its block

	TUINT8* pNinth = Bytes(s_oList.New(32));
	EXPECT_TRUE(pNinth < pBlock || pNinth >= pBlock + TFreeList::BLOCK_LINK_SIZE + 8 * uiSlot);
	EXPECT_EQ(s_oList.GetCapacity(), 4 + 8 + 8);

	// A returned item is the next one handed out.
	s_oList.Delete(apItems[3]);
	EXPECT_EQ(s_oList.New(32), apItems[3]);
}

TEST(TFreeList, SetCapacityTakesOnlyTheDifference)
{
	static TFreeList s_oList(16, 4, 8);
	BlocksBack oBack(s_oList);
	s_oList.SetCapacity(4);
	EXPECT_EQ(s_oList.GetCapacity(), 4);

	// Capacity is already 4, so one block of 6 is added, which the six items below use up.
	s_oList.SetCapacity(10);
	EXPECT_EQ(s_oList.GetCapacity(), 10);
	TUINT8* apItems[6];
	for (TUINT8*& rpItem : apItems) rpItem = Bytes(s_oList.New(16));
	const TUINT32 uiSlot = TFreeList::GetSlotSize(16);
	for (int i = 1; i < 6; ++i) EXPECT_EQ(apItems[i], apItems[0] - i * uiSlot) << i;
	EXPECT_EQ(s_oList.GetCapacity(), 10); // the six came from that one block

	// The seventh item needs a new block of the grow size: 10 + 8 = 18.
	s_oList.New(16);
	EXPECT_EQ(s_oList.GetCapacity(), 18);
}

TEST(TFreeList, GrowSizesAndForeignSizes)
{
	VarenTest::AssertCapture oCapture;
	static TFreeList s_oNegative(24, 0, -1);
	// A negative grow size is replaced by 8.
	EXPECT_EQ(s_oNegative.GetGrowSize(), 8);

	static TFreeList s_oSmall(2, 0, 3);
	BlocksBack oBackSmall(s_oSmall);
	// Items smaller than a link still hold one.
	EXPECT_EQ(TFreeList::GetSlotSize(2), TFreeList::MIN_ITEM_SIZE);
	void* pFirst = s_oSmall.New(2);
	void* pSecond = s_oSmall.New(2);
	EXPECT_EQ(Bytes(pFirst) - Bytes(pSecond), TINT(TFreeList::MIN_ITEM_SIZE));

	// Another size passes through to the memory manager and leaves the list alone.
	void* pOther = s_oSmall.New(100);
	memset(pOther, 0, 100);
	EXPECT_EQ(s_oSmall.GetCapacity(), 3);
	// This item never belonged to the list, so it goes back to the memory manager directly.
	Varen::TMemory::Free(pOther);
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST(TFreeList, ZeroGrowSizeReportsThenGrowsByTheDefault)
{
	VarenTest::AssertCapture oCapture;
	static TFreeList s_oList(32, 0, 0);
	BlocksBack oBack(s_oList);
	TUINT8* pItem = Bytes(s_oList.New(32));
	memset(pItem, 0xCD, 32);
	EXPECT_TRUE(oCapture.Saw("( 0 < m_iGrowSize )"));
	EXPECT_EQ(s_oList.GetCapacity(), TFreeList::DEFAULT_GROW_SIZE);
	// Uses up the rest of the block and fills each item, so that the whole default size is
	// touched.
	for (int i = 1; i < TFreeList::DEFAULT_GROW_SIZE; ++i) memset(s_oList.New(32), 0xCD, 32);
}

TEST(TFreeListDeathTest, ReleaseAllGivesEveryBlockBackAndIgnoresLaterReturns)
{
	static TFreeList s_oA(32, 0, 4);
	static TFreeList s_oB(48, 0, 4);
	// ReleaseAll empties lists across the program, so it runs in a child process that reports
	// through its exit code. Were pA put back on the list, the next New would hand it out and the
	// capacity would stay 0 instead of becoming 4.
	EXPECT_EXIT(
	    {
		    void* pA = s_oA.New(32);
		    s_oB.New(48);
		    TFreeList::ReleaseAll();
		    TBOOL bEmptied = s_oA.GetCapacity() == 0 && s_oB.GetCapacity() == 0;
		    s_oA.Delete(pA); // its block is gone: must not be written
		    void* pFresh = s_oA.New(32);
		    memset(pFresh, 0, 32);
		    TBOOL bFresh = s_oA.GetCapacity() == 4;
		    s_oA.FreeBlocks();
		    _exit(bEmptied && bFresh ? 0 : 1);
	    },
	    ::testing::ExitedWithCode(0), "");
}

} // namespace
