/*
 * Tests the FIFO with and without blocking, across threads and at the end of its ring. Each test
 * lends it a caller-owned slot array through Create, pushes and pops by pointer, and mostly ends
 * with Destroy. DONTWAIT makes full and empty visible as a false return, while WAIT lets one
 * thread hold until another makes room or delivers an item. The last test covers the cases in
 * which Create must fail.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/Varen/TFifo.h"
#include "platform/win32/Win32Sync.h"
#include "tests/support/AssertCapture.h"

using Varen::TFifo;

namespace {

// No flag set: Push blocks while the FIFO is full and Pop while it is empty.
constexpr TUINT8 WAIT = 0;
constexpr TUINT8 DONTWAIT = TFifo::TFIFO_DONTWAIT;
constexpr TUINT8 NOSEMAPHORES = TFifo::TFIFO_NOSEMAPHORES;
// Placed on both sides of the slots, so a write outside the ring shows up as a changed word.
constexpr TUINT32 GUARD = 0xC0FFEE11u;

TEST(TFifo, CapacityOneFailsAtOnceWhenFullOrEmpty)
{
	TUINT32 uiSlot = 0;
	TFifo oFifo;
	ASSERT_TRUE(oFifo.Create(&uiSlot, 1, sizeof(TUINT32)));
	TUINT32 uiItem = 7;
	TUINT32 uiOut = 0;
	EXPECT_FALSE(oFifo.Pop(&uiOut, DONTWAIT));
	EXPECT_TRUE(oFifo.Push(&uiItem, DONTWAIT));
	// Changing the variable after the push must not affect the queued item: 7 still comes out
	// below.
	uiItem = 8;
	EXPECT_FALSE(oFifo.Push(&uiItem, DONTWAIT));
	EXPECT_TRUE(oFifo.Pop(&uiOut, DONTWAIT));
	EXPECT_EQ(uiOut, 7u);
	EXPECT_FALSE(oFifo.Pop(&uiOut, DONTWAIT));
	EXPECT_TRUE(oFifo.Destroy());
}

TEST(TFifo, ItemsComeOutInOrderAndTheRingWrapsExactlyAtItsEnd)
{
	// Three 4-byte slots between two guard words.
	TUINT32 aStorage[5] = {GUARD, 0, 0, 0, GUARD};
	TFifo oFifo;
	ASSERT_TRUE(oFifo.Create(&aStorage[1], 3, sizeof(TUINT32)));

	TUINT32 uiNext = 100;
	// A round pushes 3 + 2 items and pops 2 + 3, so it starts and ends empty. Five items on three
	// slots shift the start each time: rounds begin at slots 0, 2, 1 and 0.
	TUINT32 uiExpected = 100;
	for (TINT iRound = 0; iRound < 4; iRound++) {
		for (TINT i = 0; i < 3; i++, uiNext++)
			ASSERT_TRUE(oFifo.Push(&uiNext, DONTWAIT));
		// The refused value is not counted: uiNext stays put and is pushed again after two pops.
		EXPECT_FALSE(oFifo.Push(&uiNext, DONTWAIT));
		for (TINT i = 0; i < 2; i++, uiExpected++) {
			TUINT32 uiOut = 0;
			ASSERT_TRUE(oFifo.Pop(&uiOut, DONTWAIT));
			EXPECT_EQ(uiOut, uiExpected);
		}
		// Two slots came free; refill them so the write position crosses the end.
		for (TINT i = 0; i < 2; i++, uiNext++)
			ASSERT_TRUE(oFifo.Push(&uiNext, DONTWAIT));
		for (TINT i = 0; i < 3; i++, uiExpected++) {
			TUINT32 uiOut = 0;
			ASSERT_TRUE(oFifo.Pop(&uiOut, DONTWAIT));
			EXPECT_EQ(uiOut, uiExpected);
		}
	}
	// Twenty items went through: the last slot written is 19 % 3.
	EXPECT_EQ(aStorage[1 + 19 % 3], 119u);
	EXPECT_EQ(aStorage[0], GUARD);
	EXPECT_EQ(aStorage[4], GUARD);
	oFifo.Destroy();
}

TEST(TFifo, BlockedPopAndPushAreReleasedByTheOtherSide)
{
	TUINT32 uiSlot = 0;
	TFifo oFifo;
	oFifo.Create(&uiSlot, 1, sizeof(TUINT32));

	TUINT32 uiPopped = 0;
	// Whether the consumer blocks first or starts after the push, it must end up with 41.
	std::thread oConsumer([&] { oFifo.Pop(&uiPopped, WAIT); });
	TUINT32 uiItem = 41;
	EXPECT_TRUE(oFifo.Push(&uiItem, WAIT));
	// Joining first makes it valid to read the variable the other thread wrote.
	oConsumer.join();
	EXPECT_EQ(uiPopped, 41u);

	// The only slot is taken again, so the producer cannot deliver 42 until the Pop below frees
	// it.
	EXPECT_TRUE(oFifo.Push(&uiItem, WAIT));
	TUINT32 uiSecond = 42;
	TBOOL bPushed = TFALSE;
	std::thread oProducer([&] { bPushed = oFifo.Push(&uiSecond, WAIT); });
	EXPECT_TRUE(oFifo.Pop(&uiPopped, WAIT));
	oProducer.join();
	EXPECT_TRUE(bPushed);
	// The producer has been joined, so its item is already there and no waiting is needed.
	EXPECT_TRUE(oFifo.Pop(&uiPopped, DONTWAIT));
	EXPECT_EQ(uiPopped, 42u);
	oFifo.Destroy();
}

TEST(TFifo, ManyProducersAndConsumersLoseNothingAndKeepEachProducersOrder)
{
	constexpr TINT PRODUCERS = 4;
	constexpr TINT CONSUMERS = 3;
	constexpr TINT ITEMS = 5000;
	struct Item
	{
		TINT32 m_iProducer;
		TINT32 m_iSequence;
	};
	Item aSlots[4];
	TFifo oFifo;
	oFifo.Create(aSlots, 4, sizeof(Item));

	std::vector<std::thread> vecThreads;
	// The index is captured by value, since the loop variable moves on while the threads run.
	for (TINT p = 0; p < PRODUCERS; p++)
		vecThreads.emplace_back([&oFifo, p] {
			for (TINT i = 0; i < ITEMS; i++) {
				Item oItem{p, i};
				oFifo.Push(&oItem, WAIT);
			}
		});
	// Each consumer checks that a producer's items reach it in increasing order.
	std::vector<std::vector<TINT>> vecLast(CONSUMERS, std::vector<TINT>(PRODUCERS, -1));
	std::vector<TINT> vecCounts(CONSUMERS, 0);
	std::vector<TBOOL> vecInOrder(CONSUMERS, TTRUE);
	for (TINT c = 0; c < CONSUMERS; c++)
		vecThreads.emplace_back([&, c] {
			// The shares must add up exactly, or a waiting Pop would never return. 20000 items
			// over 3 consumers leave a remainder of 2, giving 6667, 6667 and 6666.
			TINT iShare = PRODUCERS * ITEMS / CONSUMERS + (c < PRODUCERS * ITEMS % CONSUMERS ? 1 : 0);
			for (TINT i = 0; i < iShare; i++) {
				Item oItem{};
				oFifo.Pop(&oItem, WAIT);
				// A consumer gets only part of a producer's items, so gaps are fine but the
				// sequence must rise. Starting from -1 lets sequence 0 pass.
				if (oItem.m_iSequence <= vecLast[c][oItem.m_iProducer]) vecInOrder[c] = TFALSE;
				vecLast[c][oItem.m_iProducer] = oItem.m_iSequence;
				vecCounts[c]++;
			}
		});
	for (std::thread& rThread : vecThreads)
		rThread.join();

	TINT iTotal = 0;
	for (TINT c = 0; c < CONSUMERS; c++) {
		iTotal += vecCounts[c];
		EXPECT_TRUE(vecInOrder[c]) << c;
	}
	EXPECT_EQ(iTotal, PRODUCERS * ITEMS);
	Item oLeft{};
	EXPECT_FALSE(oFifo.Pop(&oLeft, DONTWAIT));
	oFifo.Destroy();
}

TEST(TFifo, WithoutSemaphoresTheCountsAreLeftAlone)
{
	TUINT32 aSlots[2] = {};
	TFifo oFifo;
	oFifo.Create(aSlots, 2, sizeof(TUINT32));
	TUINT32 uiItem = 5;
	TUINT32 uiOut = 0;

	EXPECT_FALSE(oFifo.Pop(&uiOut, NOSEMAPHORES));
	// The item enters the ring without being counted, so only a Pop that also ignores the
	// semaphores can find it.
	EXPECT_TRUE(oFifo.Push(&uiItem, NOSEMAPHORES | DONTWAIT));
	EXPECT_FALSE(oFifo.Pop(&uiOut, DONTWAIT)); // no item counted
	EXPECT_TRUE(oFifo.Pop(&uiOut, NOSEMAPHORES));
	EXPECT_EQ(uiOut, 5u);

	// Full by the ring's own positions, a FIFO without semaphores looks empty.
	uiItem = 6;
	// One item has already passed through. Two more pushes go once round the two slots and bring
	// the write position back to the read position.
	EXPECT_TRUE(oFifo.Push(&uiItem, NOSEMAPHORES));
	EXPECT_TRUE(oFifo.Push(&uiItem, NOSEMAPHORES));
	EXPECT_FALSE(oFifo.Pop(&uiOut, NOSEMAPHORES));
	oFifo.Destroy();
}

TEST(TFifo, CreateRefusesBadSizesAndRefusedSemaphores)
{
	TUINT32 uiSlot = 0;
	struct Case
	{
		TINT m_iMaxItems;
		TINT m_iItemSize;
		TINT m_iFailures;
		const char* m_szReport;
	};
	// The first two rows fail on their sizes; the others make one or two of the upcoming creations
	// fail.
	const Case aCases[] = {
	    {0, 4, 0, "a_iMaxItems > 0"},
	    {1, -4, 0, "a_iItemSize > 0"},
	    {1, 4, 1, "bResult != TFALSE"},
	    {1, 4, 2, "bResult != TFALSE"},
	};
	for (const Case& rCase : aCases) {
		VarenTest::AssertCapture oCapture;
		TFifo oFifo;
		Win32::FailNextCreations(rCase.m_iFailures);
		EXPECT_FALSE(oFifo.Create(&uiSlot, rCase.m_iMaxItems, rCase.m_iItemSize)) << rCase.m_szReport;
		// Clears failures that were not used up, so they cannot reach a later case.
		Win32::FailNextCreations(0);
		EXPECT_TRUE(oCapture.Saw(rCase.m_szReport)) << rCase.m_szReport;
	}
}

} // namespace
