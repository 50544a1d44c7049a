/*
 * Drives the intrusive lists through inserts, removals and segment moves, comparing the list with
 * an expected sequence of ids after nearly every step. Both Holds overloads pass the root node and
 * the expected length to CheckRing, then use Order to collect the ids. The plain-list tests share
 * the fixture's workers and list, while the priority-list tests build their own listeners.
 * Expected assertion reports are collected with TakeReports.
 */
#include "engine/Varen/TDList.h"

#include "tests/engine/Varen/RingListCheck.h"

using Varen::TDList;
using Varen::TGenericDList;
using Varen::TPriorityList;
using VarenTest::Tracked;

namespace {

// The links live in the node base, so a Worker can be in one list at a time.
struct Worker : public Tracked, public TGenericDList::TNode
{
	using Tracked::Tracked;
};

template <class L>
std::vector<int> Order(const L& a_rList)
{
	std::vector<int> vecIds;
	for (auto it = a_rList.Begin(); it != a_rList.End(); ++it)
		vecIds.push_back(it->m_iId);
	return vecIds;
}

::testing::AssertionResult Holds(const TDList<Worker>& a_rList, const std::vector<int>& a_rIds)
{
	::testing::AssertionResult oRing = VarenTest::CheckRing(a_rList.TGenericDList::End(), int(a_rIds.size()));
	// A damaged ring returns here, because the walk below might never arrive at End.
	if (!oRing)
		return oRing;
	if (Order(a_rList) != a_rIds || a_rList.Count() != int(a_rIds.size()) || a_rList.IsEmpty() != a_rIds.empty())
		return ::testing::AssertionFailure() << "walk order, Count or IsEmpty differs";
	return ::testing::AssertionSuccess();
}

class TDListTest : public VarenTest::RingTest
{
protected:
	// Members are destroyed in reverse order, so the list goes first, while its workers still
	// exist.
	Worker m_oA{1}, m_oB{2}, m_oC{3};
	TDList<Worker> m_oList;
};

TEST_F(TDListTest, InsertionsRemovalsAndSilentDestruction)
{
	EXPECT_TRUE(Holds(m_oList, {}));
	// An empty list has no null head: Head and Tail give the root itself, which is also End.
	EXPECT_EQ(m_oList.Head(), m_oList.TGenericDList::End());
	EXPECT_EQ(m_oList.TGenericDList::Tail(), m_oList.TGenericDList::End());
	m_oList.InsertTail(&m_oA);
	EXPECT_TRUE(Holds(m_oList, {1}));
	Worker* pDoomed = new Worker(9);
	m_oList.InsertTail(pDoomed);
	EXPECT_TRUE(Holds(m_oList, {1, 9}));
	m_oList.InsertHead(&m_oC);
	EXPECT_TRUE(Holds(m_oList, {3, 1, 9}));
	EXPECT_EQ(m_oList.Tail(), pDoomed);

	// The node is still linked when it dies, so its destruction has to close the ring: 3, 1, 9
	// becomes 3, 1.
	delete pDoomed;
	EXPECT_TRUE(Holds(m_oList, {3, 1}));
	// m_oB was never inserted. Remove on an unlinked node returns that node and may be repeated.
	EXPECT_EQ(m_oB.Remove(), &m_oB);
	m_oB.Remove();
	EXPECT_FALSE(m_oB.IsLinked());
	EXPECT_TRUE(Holds(m_oList, {3, 1}));

	m_oList.RemoveHead();
	EXPECT_TRUE(Holds(m_oList, {1}));
	m_oList.RemoveAll();
	// The list is already empty here; removing the head must leave the root intact.
	m_oList.RemoveHead();
	EXPECT_TRUE(Holds(m_oList, {}));
}

TEST_F(TDListTest, DestroyedListUnlinksItsNodesAndDeletesNone)
{
	{
		TDList<Worker> oList;
		oList.InsertTail(&m_oA);
		oList.InsertTail(&m_oB);
	}
	for (Worker* pWorker : {&m_oA, &m_oB})
	{
		EXPECT_FALSE(pWorker->IsLinked());
		// An unlinked node is a ring of one, with its links pointing back to itself.
		EXPECT_EQ(pWorker->Prev(), pWorker);
	}
	EXPECT_TRUE(Tracked::Destroyed().empty());
}

TEST_F(TDListTest, InsertingALinkedNodeReportsWithItsMessageAndStays)
{
	TDList<Worker> oOther;
	m_oList.InsertTail(&m_oA);
	oOther.InsertTail(&m_oA);
	oOther.InsertTail(&m_oA);
	oOther.InsertHead(&m_oA);
	// Three refused inserts leave two reports: the repeated InsertTail adds none of its own.
	ASSERT_EQ(m_oAsserts.Count(), 2u);
	EXPECT_EQ(m_oAsserts.Reports()[0].m_strMessage, "TNode::InsertBefore - TNode shouldn't be linked");
	EXPECT_EQ(m_oAsserts.Reports()[1].m_strMessage, "TNode::InsertAfter - TNode shouldn't be linked");
	EXPECT_EQ(TakeReports(), (std::vector<std::string>{"!IsLinked()", "!IsLinked()"}));
	EXPECT_TRUE(Holds(m_oList, {1}));
	EXPECT_TRUE(Holds(oOther, {}));
}

TEST_F(TDListTest, ChainsGoInAsAWhole)
{
	m_oList.InsertTail(&m_oA);
	// A detached ring C -> B -> C inserted before A, then a second chain after the root.
	m_oC.InsertAfter(&m_oB);
	// The segment's last node is passed first, then its first node: C, B enters the list as 2, 3.
	TGenericDList::InsertSegmentBefore(&m_oC, &m_oB, &m_oA);
	EXPECT_TRUE(Holds(m_oList, {2, 3, 1}));

	Worker oD(4), oE(5);
	oE.InsertAfter(&oD);
	m_oList.InsertSegmentAfter(&oE, &oD);
	EXPECT_TRUE(Holds(m_oList, {4, 5, 2, 3, 1}));
	// Frees m_oA, which would be refused below if it were still linked.
	m_oList.RemoveAll();

	Worker oF(6), oG(7), oH(8);
	oG.InsertAfter(&oF);
	m_oList.InsertTail(&m_oA);
	m_oList.InsertSegmentBefore(&oG, &oF);
	EXPECT_TRUE(Holds(m_oList, {1, 6, 7}));
	// A lone node is a valid segment, being both its first and its last node.
	m_oA.InsertSegmentAfter(&oH, &oH);
	EXPECT_TRUE(Holds(m_oList, {1, 8, 6, 7}));
	m_oList.RemoveAll();
}

struct Listener : public Tracked, public TPriorityList<Listener>::TNode
{
	using Tracked::Tracked;
};

::testing::AssertionResult Holds(const TPriorityList<Listener>& a_rList, const std::vector<int>& a_rIds)
{
	::testing::AssertionResult oRing = VarenTest::CheckRing(a_rList.End().GetNode(), int(a_rIds.size()));
	if (!oRing)
		return oRing;
	if (Order(a_rList) != a_rIds)
		return ::testing::AssertionFailure() << "walk order differs";
	return ::testing::AssertionSuccess();
}

TEST_F(TDListTest, PriorityListKeepsAscendingOrderLastInsertedLastAmongEquals)
{
	struct Case
	{
		std::vector<int> m_vecPriorities;
		std::vector<int> m_vecOrder;
	};
	// Ids are insertion indices. In the first row -1 (id 1) and 0 (id 3) lead, then the two fives
	// follow as 0 and 2.
	const Case aCases[] = {
	    {{5, -1, 5, 0}, {1, 3, 0, 2}},
	    {{-3, -3, -5, 2, 2, -1}, {2, 0, 1, 5, 3, 4}},
	    {{0, 0, 0}, {0, 1, 2}},
	};
	for (const Case& rCase : aCases)
	{
		std::vector<Listener*> vecListeners;
		TPriorityList<Listener> oList;
		std::vector<int> vecExpected;
		for (size_t i = 0; i < rCase.m_vecPriorities.size(); i++)
		{
			vecListeners.push_back(new Listener(int(i)));
			vecListeners.back()->SetPriority(rCase.m_vecPriorities[i]);
			oList.Insert(vecListeners.back());
			EXPECT_TRUE(VarenTest::CheckRing(oList.End().GetNode(), int(i + 1)));
		}
		EXPECT_TRUE(Holds(oList, rCase.m_vecOrder));
		// The listeners are deleted while linked, and nothing else empties the list before the
		// final check.
		for (Listener* pListener : vecListeners)
			delete pListener;
		EXPECT_TRUE(Holds(oList, {}));
	}
}

TEST_F(TDListTest, PriorityListHeadTailAndChange)
{
	Listener oLow(1), oHigh(2), oHead(3), oTail(4);
	TPriorityList<Listener> oList;
	oLow.SetPriority(-32767);
	oHigh.SetPriority(32767);
	oList.Insert(&oLow);
	oList.InsertHead(&oHead);
	oList.Insert(&oHigh);
	oList.InsertTail(&oTail);
	EXPECT_TRUE(Holds(oList, {3, 1, 2, 4}));
	EXPECT_EQ(oHead.GetPriority(), -32768);
	EXPECT_EQ(oTail.GetPriority(), 32767);
	// 40000 exceeds the tail's 32767. Wrapped to 16 bits it would be -25536 and sort before oHigh,
	// so landing behind oTail shows that it did not wrap.
	oList.ChangePriority(&oLow, 40000);
	EXPECT_TRUE(Holds(oList, {3, 2, 4, 1}));

	oList.Insert(&oLow);
	EXPECT_EQ(TakeReports(), std::vector<std::string>{"!IsLinked()"});
	EXPECT_TRUE(Holds(oList, {3, 2, 4, 1}));
}

} // namespace
