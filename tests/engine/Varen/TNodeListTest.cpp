/*
 * Checks an intrusive, owning ring list: elements derive from the list's node, and the list
 * deletes what it still holds when it is destroyed. NodeListHolds verifies the ring links, the
 * list pointer of the elements, the walk order and the count after a change. Tracked records the
 * ids of destroyed elements, and TakeReports hands over the assertion texts raised since it was
 * last called, so ownership and misuse can both be compared as plain vectors.
 */
#include "engine/Varen/TNodeList.h"

#include "tests/engine/Varen/RingListCheck.h"

using Varen::TNodeList;
using VarenTest::Tracked;

namespace {

// The node is the second base, so element and node addresses may differ and are converted with
// static_cast.
struct Device : public Tracked, public TNodeList<Device>::TNode
{
	using Tracked::Tracked;
};

typedef TNodeList<Device> NodeList;

::testing::AssertionResult NodeListHolds(const NodeList& a_rList, const std::vector<int>& a_rIds)
{
	::testing::AssertionResult oRing = VarenTest::CheckRing(
	    a_rList.End().Get(), [](Device* a_pDevice) { return static_cast<NodeList::TNode*>(a_pDevice)->Next(); },
	    [](Device* a_pDevice) { return static_cast<NodeList::TNode*>(a_pDevice)->Prev(); }, int(a_rIds.size()));
	// The walk below follows the same links, so a broken ring has to end the check here, or the
	// loop might not reach End.
	if (!oRing)
		return oRing;
	std::vector<int> vecIds;
	for (NodeList::Iterator it = a_rList.Begin(); it != a_rList.End(); ++it)
	{
		if (it->GetList() != &a_rList)
			return ::testing::AssertionFailure() << "element " << it->m_iId << " names another list";
		vecIds.push_back(it->m_iId);
	}
	if (vecIds != a_rIds || a_rList.Count() != int(a_rIds.size()) || a_rList.IsEmpty() != a_rIds.empty())
		return ::testing::AssertionFailure() << "walk order, Count or IsEmpty differs";
	return ::testing::AssertionSuccess();
}

class TNodeListTest : public VarenTest::RingTest
{
};

TEST_F(TNodeListTest, InsertionsRemovalsAndTransfer)
{
	NodeList oList;
	Device* pA = new Device(1);
	Device* pB = new Device(2);
	Device* pC = new Device(3);
	EXPECT_TRUE(NodeListHolds(oList, {}));
	EXPECT_FALSE(oList.Head() != oList.End());
	EXPECT_FALSE(oList.Tail() != oList.End());
	oList.InsertTail(pA);
	EXPECT_TRUE(NodeListHolds(oList, {1}));
	oList.InsertTail(pB);
	EXPECT_TRUE(NodeListHolds(oList, {1, 2}));
	oList.InsertHead(pC);
	EXPECT_TRUE(NodeListHolds(oList, {3, 1, 2}));
	EXPECT_EQ(oList.Tail().Get(), pB);
	oList.InsertAfter(pA, new Device(4));
	EXPECT_TRUE(NodeListHolds(oList, {3, 1, 4, 2}));
	oList.InsertBefore(pC, new Device(5));
	EXPECT_TRUE(NodeListHolds(oList, {5, 3, 1, 4, 2}));

	// A removed element belongs to the caller, hence the delete at the end of the test.
	Device* pFive = oList.RemoveHead().Get();
	EXPECT_EQ(pFive->m_iId, 5);
	EXPECT_TRUE(NodeListHolds(oList, {3, 1, 4, 2}));
	EXPECT_EQ(pA->Remove(), pA);
	EXPECT_TRUE(NodeListHolds(oList, {3, 4, 2}));
	EXPECT_FALSE(pA->IsLinked());
	EXPECT_EQ(pA->Next(), pA);

	NodeList oOther;
	oOther.InsertTail(pA);
	oOther.InsertTail(new Device(6));
	// Transfer appends the other list's elements in their order and empties that list; their list
	// pointers have to change too, which NodeListHolds checks.
	oList.Transfer(oOther);
	EXPECT_TRUE(NodeListHolds(oList, {3, 4, 2, 1, 6}));
	EXPECT_TRUE(NodeListHolds(oOther, {}));
	oOther.Transfer(oList);
	EXPECT_TRUE(NodeListHolds(oOther, {3, 4, 2, 1, 6}));
	oList.Transfer(oList);
	EXPECT_TRUE(NodeListHolds(oList, {}));

	NodeList oEmpty;
	EXPECT_EQ(oEmpty.RemoveHead().Get(), nullptr);
	EXPECT_TRUE(Tracked::Destroyed().empty());
	// oOther deletes its five; the removed one is ours.
	delete pFive;
}

TEST_F(TNodeListTest, ListOwnsWhatItStillHolds)
{
	Device* pRemoved = new Device(2);
	{
		NodeList oList;
		oList.InsertTail(new Device(1));
		oList.InsertTail(pRemoved);
		oList.InsertTail(new Device(3));
		oList.Remove(pRemoved);
		oList.InsertTail(new Device(4));
		oList.DeleteHead();
		EXPECT_EQ(Tracked::Destroyed(), std::vector<int>{1});
		EXPECT_TRUE(NodeListHolds(oList, {3, 4}));
	}
	EXPECT_EQ(Tracked::Destroyed(), (std::vector<int>{1, 3, 4}));

	{
		NodeList oList;
		oList.InsertTail(pRemoved);
		// RemoveAll only unlinks, so pRemoved outlives this list and is deleted by hand below.
		oList.RemoveAll();
	}
	EXPECT_EQ(Tracked::Destroyed(), (std::vector<int>{1, 3, 4}));
	delete pRemoved;
}

TEST_F(TNodeListTest, MisuseReportsOnceAndKeepsBothListsConsistent)
{
	NodeList oList;
	NodeList oOther;
	Device* pA = new Device(1);
	// This element is on the stack, so it must not be left in a list, which would delete it.
	Device oLoose(2);
	oList.InsertTail(pA);
	oOther.InsertTail(pA);
	oOther.InsertHead(pA);
	oOther.InsertTail(pA);
	// Three refused insertions give two texts: InsertTail and InsertHead each report their first
	// failure, and the second InsertTail is silent.
	EXPECT_EQ(TakeReports(), (std::vector<std::string>{"!newNode->IsLinked()", "!newNode->IsLinked()"}));
	EXPECT_TRUE(NodeListHolds(oList, {1}));
	EXPECT_TRUE(NodeListHolds(oOther, {}));

	EXPECT_EQ(oOther.Remove(pA), pA);
	oOther.Remove(&oLoose);
	oOther.Delete(pA);
	// Remove and Delete refuse an element of another list or of none, and the three calls give one
	// report between them.
	EXPECT_EQ(TakeReports(), std::vector<std::string>{"pNode->GetList() == this"});
	EXPECT_TRUE(NodeListHolds(oList, {1}));
	EXPECT_TRUE(Tracked::Destroyed().empty());
	EXPECT_EQ(oLoose.Remove(), &oLoose);

	NodeList::Iterator itNull;
	EXPECT_EQ(itNull.operator->(), nullptr);
	++itNull;
	itNull++;
	EXPECT_EQ(itNull.Get(), nullptr);
	EXPECT_EQ(TakeReports(), std::vector<std::string>(3, "m_pPtr != TNULL"));
}

TEST_F(TNodeListTest, DestroyingALinkedElementReportsAndLeavesItsList)
{
	NodeList oList;
	Device* pA = new Device(1);
	oList.InsertTail(new Device(2));
	oList.InsertTail(pA);
	oList.InsertTail(new Device(3));
	delete pA;
	// The node's destructor reports the link and also takes the node out, so the neighbours 2 and
	// 3 are joined.
	EXPECT_EQ(TakeReports(), std::vector<std::string>{"IsLinked() == TFALSE"});
	EXPECT_TRUE(NodeListHolds(oList, {2, 3}));
}

} // namespace
