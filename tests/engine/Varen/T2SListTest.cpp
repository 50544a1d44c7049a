/*
 * Checks the intrusive singly linked list T2SList: adding, removing, moving elements between
 * lists, tags and misuse. Holds compares a list with the expected ids after the steps, looking at
 * the raw ring first and then at the iterator walk, Size and IsEmpty. Nodes have no link
 * backwards, so an operation that needs the predecessor has to search for it from the root, and
 * the misuse test shows what happens when that search fails. The lists do not own the elements,
 * and the fixture clears its lists before the base TearDown.
 */
#include "engine/Varen/T2SList.h"

#include "tests/engine/Varen/RingListCheck.h"

using Varen::T2GenericSList;
using Varen::T2SList;
using VarenTest::Tracked;

namespace {

// Two tags: the element stands in two lists at once.
struct Line : public Tracked, public T2SList<Line, 0>::Node, public T2SList<Line, 1>::Node
{
	using Tracked::Tracked;
};

typedef T2SList<Line, 0> List;
typedef T2SList<Line, 1> OtherList;

template <class L>
::testing::AssertionResult Holds(const L& a_rList, const std::vector<int>& a_rIds)
{
	::testing::AssertionResult oRing = VarenTest::CheckSingleRing(
	    static_cast<T2GenericSList::Node*>(a_rList.End().GetNode()), int(a_rIds.size()));
	// A damaged ring ends the check here, because the iterator walk below might never reach End.
	if (!oRing)
		return oRing;
	std::vector<int> vecIds;
	for (auto it = a_rList.Begin(); it != a_rList.End(); ++it)
		vecIds.push_back(it->m_iId);
	if (vecIds != a_rIds || a_rList.Size() != int(a_rIds.size()) || a_rList.IsEmpty() != a_rIds.empty())
		return ::testing::AssertionFailure() << "walk order, Size or IsEmpty differs";
	return ::testing::AssertionSuccess();
}

template <int N>
bool Linked(Line& a_rLine)
{
	// Line has a node base for each tag, so IsLinked has to be called through the chosen one;
	// without the cast the call would be ambiguous.
	return static_cast<typename T2SList<Line, N>::Node&>(a_rLine).IsLinked();
}

class T2SListTest : public VarenTest::RingTest
{
protected:
	void TearDown() override
	{
		m_oList.Clear();
		m_oOther.Clear();
		VarenTest::RingTest::TearDown();
	}

	Line m_aLines[4]{Line(1), Line(2), Line(3), Line(4)};
	List m_oList;
	List m_oOther;
};

TEST_F(T2SListTest, PushPopAndInsert)
{
	EXPECT_TRUE(Holds(m_oList, {}));
	std::vector<int> vecPushed;
	for (int i = 0; i < 3; i++)
	{
		m_oList.PushBack(&m_aLines[i]);
		vecPushed.push_back(i + 1);
		EXPECT_TRUE(Holds(m_oList, vecPushed));
	}
	EXPECT_EQ(m_oList.Back(), &m_aLines[2]);
	EXPECT_EQ(m_oList.PopFront(), &m_aLines[0]);
	EXPECT_TRUE(Holds(m_oList, {2, 3}));
	EXPECT_EQ(m_oList.PopBack(), &m_aLines[2]);
	EXPECT_TRUE(Holds(m_oList, {2}));
	EXPECT_FALSE(Linked<0>(m_aLines[0]));
	EXPECT_FALSE(Linked<0>(m_aLines[2]));

	// Inserting before End appends, and before Begin it prepends, so both edges go through the
	// same function. An element may go in again once it has been popped.
	EXPECT_EQ(m_oList.InsertBefore(m_oList.End(), &m_aLines[2]), &m_aLines[2]);
	EXPECT_TRUE(Holds(m_oList, {2, 3}));
	m_oList.InsertBefore(m_oList.Begin(), &m_aLines[0]);
	EXPECT_TRUE(Holds(m_oList, {1, 2, 3}));
	m_oList.InsertBefore(&m_aLines[2], &m_aLines[3]);
	EXPECT_TRUE(Holds(m_oList, {1, 2, 4, 3}));
}

TEST_F(T2SListTest, EraseTransferAndClear)
{
	for (Line& rLine : m_aLines)
		m_oList.PushBack(&rLine);
	// The range is half open: elements 2 and 3 leave, element 4 stays and is returned as the
	// position after the gap.
	EXPECT_EQ(m_oList.Erase(&m_aLines[1], &m_aLines[3]).Get(), &m_aLines[3]);
	EXPECT_TRUE(Holds(m_oList, {1, 4}));
	EXPECT_FALSE(Linked<0>(m_aLines[1]));
	EXPECT_FALSE(Linked<0>(m_aLines[2]));

	// TransferNode appends the element to the other list and returns the position before it in the
	// old one. Element 1 was the front, so that is End; further down element 2 follows element 1,
	// so element 1 comes back. Stepping the result once continues the walk.
	EXPECT_FALSE(m_oList.TransferNode(&m_aLines[0], m_oOther) != m_oList.End());
	EXPECT_TRUE(Holds(m_oList, {4}));
	EXPECT_TRUE(Holds(m_oOther, {1}));
	m_oOther.PushBack(&m_aLines[1]);
	EXPECT_EQ(m_oOther.TransferNode(&m_aLines[1], m_oList).Get(), &m_aLines[0]);
	EXPECT_TRUE(Holds(m_oList, {4, 2}));
	EXPECT_TRUE(Holds(m_oOther, {1}));

	m_oList.Erase(m_oList.Begin(), m_oList.End());
	EXPECT_TRUE(Holds(m_oList, {}));
	EXPECT_FALSE(Linked<0>(m_aLines[3]));

	m_oList.PushBack(&m_aLines[2]);
	m_oList.PushBack(&m_aLines[3]);
	m_oList.Clear();
	EXPECT_TRUE(Holds(m_oList, {}));
	EXPECT_FALSE(Linked<0>(m_aLines[2]));
	EXPECT_FALSE(Linked<0>(m_aLines[3]));
}

TEST_F(T2SListTest, TagsGiveIndependentListsAndDestructionUnlinks)
{
	OtherList oTagged;
	{
		List oList;
		for (Line& rLine : m_aLines)
		{
			oList.PushBack(&rLine);
			oTagged.PushBack(&rLine);
		}
		EXPECT_TRUE(Holds(oList, {1, 2, 3, 4}));
		EXPECT_TRUE(Holds(oTagged, {1, 2, 3, 4}));
		// Pops through tag 1 only, so the list with tag 0 must keep all four elements.
		oTagged.PopFront();
		EXPECT_TRUE(Holds(oList, {1, 2, 3, 4}));
	}
	// oList is gone by now and has unlinked its nodes, while the links of the other tag and the
	// elements themselves are untouched.
	for (Line& rLine : m_aLines)
		EXPECT_FALSE(Linked<0>(rLine));
	EXPECT_TRUE(Holds(oTagged, {2, 3, 4}));
	EXPECT_TRUE(Tracked::Destroyed().empty());
	oTagged.Clear();
}

TEST_F(T2SListTest, MisuseReportsOnceNeverHandsOutTheRootAndEndsItsWalks)
{
	EXPECT_EQ(m_oList.PopFront(), nullptr);
	EXPECT_EQ(m_oList.PopFront(), nullptr);
	EXPECT_EQ(m_oList.PopBack(), nullptr);
	EXPECT_EQ(m_oList.Back(), nullptr);
	// Four calls but three reports: the second PopFront on the empty list adds none.
	EXPECT_EQ(TakeReports(), std::vector<std::string>(3, "m_oRoot.m_pNext != &m_oRoot"));
	EXPECT_TRUE(Holds(m_oList, {}));

	m_oList.PushBack(&m_aLines[0]);
	// The element already stands in m_oList with the same tag. Both insertions report and do
	// nothing, so neither ring is cut.
	m_oOther.PushBack(&m_aLines[0]);
	m_oOther.InsertBefore(m_oOther.End(), &m_aLines[0]);
	EXPECT_EQ(TakeReports(), (std::vector<std::string>{"!a_pNode->IsLinked()", "a_pNode->m_pNext == a_pNode"}));
	EXPECT_TRUE(Holds(m_oList, {1}));
	EXPECT_TRUE(Holds(m_oOther, {}));

	// Positions that are not in the list: the walk reports and stops.
	m_oOther.PushBack(&m_aLines[1]);
	// Element 1 stands in m_oList, so the search in m_oOther comes back to the root without
	// finding it. Element 3 stays unlinked.
	m_oOther.InsertBefore(&m_aLines[0], &m_aLines[2]);
	EXPECT_EQ(m_oOther.Erase(&m_aLines[3], m_oOther.End()).GetNode(), m_oOther.End().GetNode());
	EXPECT_EQ(m_oOther.TransferNode(&m_aLines[0], m_oList).Get(), nullptr);
	EXPECT_EQ(m_oOther.FindPrevious(List::ToNode(&m_aLines[0])), nullptr);
	// Four failed searches leave a single report, in the same way as the repeated PopFront above.
	// Erase answers End, TransferNode a null iterator and FindPrevious null.
	EXPECT_EQ(TakeReports(), std::vector<std::string>{"pNode != &m_oRoot"});
	EXPECT_TRUE(Holds(m_oList, {1}));
	EXPECT_TRUE(Holds(m_oOther, {2}));
	EXPECT_FALSE(Linked<0>(m_aLines[2]));
}

} // namespace
