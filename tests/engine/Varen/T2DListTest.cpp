/*
 * Checks the intrusive doubly linked list T2DList and its untyped base T2GenericDList. Elements
 * carry their own links and a list is a ring closed by its root node, so one element can be in one
 * list at a time and the list does not allocate for it. Tables of scripts and misuses run
 * operations on two lists, and Holds compares ring, order and size with the expected ids.
 * Assertion reports go to a capture, and the fixture fails a test that leaves unexpected ones in
 * its own.
 */
#include "engine/Varen/T2DList.h"

#include <functional>

#include "tests/engine/Varen/RingListCheck.h"

using Varen::T2DList;
using Varen::T2DListPointerNode;
using Varen::T2GenericDList;
using VarenTest::Tracked;

namespace {

// The node is the second base and so does not sit at the start of an Item. The list has to adjust
// the pointer when it goes from node to element, and the tests would show a wrong address as a
// wrong id.
struct Item : public Tracked, public T2DList<Item>::Node
{
	using Tracked::Tracked;
};

// An element that derives from the untyped node directly.
struct PlainItem : public Tracked, public T2GenericDList::Node
{
	using Tracked::Tracked;
};

// Collects the ids from front to back through the iterators, so it relies on the forward links
// alone; Holds checks the backward ones.
template <class T>
std::vector<int> Order(const T2DList<T>& a_rList)
{
	std::vector<int> vecIds;
	for (typename T2DList<T>::Iterator it = a_rList.Begin(); it != a_rList.End(); ++it)
		vecIds.push_back(it->m_iId);
	return vecIds;
}

// The node of End() is the root, from which CheckRing starts its bounded walk. An empty id list
// stands for a root linked to itself.
template <class T>
::testing::AssertionResult Holds(const T2DList<T>& a_rList, const std::vector<int>& a_rIds)
{
	::testing::AssertionResult oRing = VarenTest::CheckRing(a_rList.End().GetNode(), int(a_rIds.size()));
	// A broken ring has to end the check here, since the iterator walk below has no bound and
	// might never come back to the root.
	if (!oRing)
		return oRing;
	if (Order(a_rList) != a_rIds)
		return ::testing::AssertionFailure() << "walk order differs";
	if (a_rList.Size() != int(a_rIds.size()) || a_rList.IsEmpty() != a_rIds.empty())
		return ::testing::AssertionFailure() << "Size or IsEmpty differs from the walk";
	return ::testing::AssertionSuccess();
}

// Provides five items and two lists. The items belong to the fixture, so the lists must never
// delete them; tests that call DeleteAll on elements use lists of their own.
class T2DListTest : public VarenTest::RingTest
{
protected:
	// Destroying a list that still has elements, or a node that is still linked, is reported. Both
	// lists are therefore emptied before the base looks for leftover reports and before the
	// members go.
	void TearDown() override
	{
		m_oList.RemoveAll();
		m_oOther.RemoveAll();
		VarenTest::RingTest::TearDown();
	}

	// Ids start at 1 and the array at 0, so I(1) is m_aItems[0]; valid ids are 1 to 5.
	Item* I(int a_iId) { return &m_aItems[a_iId - 1]; }

	// Declared before the lists, so the items outlive them: members are destroyed in reverse
	// order.
	Item m_aItems[5]{Item(1), Item(2), Item(3), Item(4), Item(5)};
	T2DList<Item> m_oList;
	T2DList<Item> m_oOther;
};

// One operation and the ids both lists must hold after it, front to back. The operation receives
// the list, the other list and the start of the item array.
struct Step
{
	std::function<void(T2DList<Item>&, T2DList<Item>&, Item*)> m_fnOp;
	std::vector<int> m_vecList;
	std::vector<int> m_vecOther;
};

// Steps build on each other, since the lists are emptied only after the whole script.
struct Script
{
	const char* m_szName;
	std::vector<Step> m_vecSteps;
};

// Items are reached as a_pItems[id - 1]; both lists are checked after every step.
const Script s_aScripts[] = {
    {"PushBack",
     {{[](auto& l, auto&, Item* p) { l.PushBack(&p[0]); }, {1}, {}},
      {[](auto& l, auto&, Item* p) { l.PushBack(&p[1]); }, {1, 2}, {}},
      {[](auto& l, auto&, Item* p) { l.PushBack(&p[2]); }, {1, 2, 3}, {}}}},
    {"PushFront",
     {{[](auto& l, auto&, Item* p) { l.PushFront(&p[0]); }, {1}, {}},
      {[](auto& l, auto&, Item* p) { l.PushFront(&p[1]); }, {2, 1}, {}},
      {[](auto& l, auto&, Item* p) { l.PushFront(&p[2]); }, {3, 2, 1}, {}}}},
    {"InsertAtIterators",
     {{[](auto& l, auto&, Item* p) { EXPECT_EQ(l.InsertBefore(l.End(), &p[0]).Get(), &p[0]); }, {1}, {}},
      {[](auto& l, auto&, Item* p) { EXPECT_EQ(l.InsertAfter(l.Tail(), &p[1]).Get(), &p[1]); }, {1, 2}, {}},
      {[](auto& l, auto&, Item* p) { l.InsertBefore(l.Begin(), &p[2]); }, {3, 1, 2}, {}},
      {[](auto& l, auto&, Item* p) { l.InsertAfter(l.Begin(), &p[3]); }, {3, 4, 1, 2}, {}}}},
    {"Pops",
     {{[](auto& l, auto&, Item* p) { l.PushBack(&p[0]); l.PushBack(&p[1]); l.PushBack(&p[2]); }, {1, 2, 3}, {}},
      {[](auto& l, auto& o, Item* p) { EXPECT_EQ(l.PopFront(), &p[0]); o.PushBack(&p[0]); }, {2, 3}, {1}},
      {[](auto& l, auto&, Item* p) { EXPECT_EQ(l.PopBack(), &p[2]); EXPECT_FALSE(p[2].IsLinked()); }, {2}, {1}},
      {[](auto& l, auto&, Item* p) { EXPECT_EQ(l.PopBack(), &p[1]); }, {}, {1}}}},
    {"EraseWalk",
     {{[](auto& l, auto&, Item* p) { l.PushBack(&p[0]); l.PushBack(&p[1]); l.PushBack(&p[2]); }, {1, 2, 3}, {}},
      {[](auto& l, auto&, Item* p) { EXPECT_EQ(l.Erase(l.Tail()).GetNode(), l.End().GetNode()); EXPECT_FALSE(p[2].IsLinked()); }, {1, 2}, {}},
      {[](auto& l, auto&, Item*) {
	       // Erase returns the position after the removed element, so the loop must not advance by
	       // itself. An erased node no longer leads on to the rest of the list.
	       for (auto it = l.Begin(); it != l.End();)
		       it = l.Erase(it);
       },
       {}, {}}}},
    {"SpliceAtEnd",
     {{[](auto& l, auto& o, Item* p) { l.PushBack(&p[0]); l.PushBack(&p[1]); o.PushBack(&p[2]); o.PushBack(&p[3]); }, {1, 2}, {3, 4}},
      {[](auto& l, auto& o, Item*) { l.Splice(l.End(), o); }, {1, 2, 3, 4}, {}}}},
    {"SpliceAtBegin",
     {{[](auto& l, auto& o, Item* p) { l.PushBack(&p[0]); l.PushBack(&p[1]); o.PushBack(&p[2]); o.PushBack(&p[3]); }, {1, 2}, {3, 4}},
      {[](auto& l, auto& o, Item*) { l.Splice(l.Begin(), o); }, {3, 4, 1, 2}, {}}}},
    {"SpliceIntoEmpty",
     {{[](auto&, auto& o, Item* p) { o.PushBack(&p[0]); }, {}, {1}},
      {[](auto& l, auto& o, Item*) { l.Splice(l.End(), o); }, {1}, {}}}},
    {"MovesAndRanges",
     {{[](auto& l, auto&, Item* p) { for (int i = 0; i < 5; i++) l.PushBack(&p[i]); }, {1, 2, 3, 4, 5}, {}},
      {[](auto&, auto&, Item* p) { T2GenericDList::MoveBefore(&p[0], &p[4]); }, {5, 1, 2, 3, 4}, {}},
      {[](auto&, auto& o, Item* p) { T2GenericDList::MoveRangeBefore(o.End().GetNode(), &p[1], &p[2]); }, {5, 1, 4}, {2, 3}},
      {[](auto&, auto&, Item* p) { T2GenericDList::RemoveRange(&p[3], &p[3]); }, {5, 1, 4}, {2, 3}},
      {[](auto& l, auto&, Item*) { T2GenericDList::RemoveRange(l.Begin().GetNode(), l.Tail().GetNode()); }, {4}, {2, 3}},
      {[](auto&, auto&, Item* p) { T2GenericDList::MoveBefore(&p[1], &p[0]); }, {4}, {1, 2, 3}}}},
};

// The range operations differ in how they treat their last node. MoveRangeBefore takes it along:
// from 5, 1, 2, 3, 4 the range 2 to 3 moves both. RemoveRange stops before it: the range 4 to 4
// removes nothing, and the range from 5 to 4 in 5, 1, 4 leaves 4.
TEST_F(T2DListTest, ScriptsGiveTheirWalkOrderAfterEveryStep)
{
	for (const Script& rScript : s_aScripts)
	{
		SCOPED_TRACE(rScript.m_szName);
		int iStep = 0;
		for (const Step& rStep : rScript.m_vecSteps)
		{
			SCOPED_TRACE(iStep++);
			rStep.m_fnOp(m_oList, m_oOther, m_aItems);
			EXPECT_TRUE(Holds(m_oList, rStep.m_vecList));
			EXPECT_TRUE(Holds(m_oOther, rStep.m_vecOther));
		}
		// The next script pushes the same items again, and pushing a node that is still linked
		// would be reported and refused.
		m_oList.RemoveAll();
		m_oOther.RemoveAll();
	}
}

TEST_F(T2DListTest, EmptyListAnswersWithoutElements)
{
	EXPECT_TRUE(Holds(m_oList, {}));
	EXPECT_FALSE(m_oList.Begin() != m_oList.End());
	EXPECT_FALSE(m_oList.IsInList(I(1)));
	EXPECT_FALSE(m_oList.Exists(I(1)));
	// Both calls must accept an empty list without a report; the fixture would fail the test on
	// one.
	m_oList.RemoveAll();
	m_oList.DeleteAll();
	EXPECT_TRUE(Holds(m_oList, {}));
	EXPECT_TRUE(Tracked::Destroyed().empty());
}

TEST_F(T2DListTest, AccessorsAndMembership)
{
	m_oList.PushBack(I(1));
	m_oList.PushBack(I(2));
	m_oList.PushBack(I(3));
	m_oOther.PushBack(I(4));
	EXPECT_EQ(m_oList.Front(), I(1));
	EXPECT_EQ(m_oList.Back(), I(3));
	EXPECT_EQ(m_oList.Head().Get(), I(1));
	EXPECT_EQ(m_oList.Tail().Get(), I(3));
	EXPECT_TRUE(m_oList.IsInList(I(2)));
	EXPECT_TRUE(m_oList.Exists(I(3)));
	// Item 4 is linked, but in the other list, and item 5 is in none; neither may be found here.
	EXPECT_FALSE(m_oList.IsInList(I(4)));
	EXPECT_FALSE(m_oList.Exists(I(5)));
	// The root is never found, and a self-linked node is in no list.
	EXPECT_FALSE(m_oList.T2GenericDList::IsInList(m_oList.End().GetNode()));
	EXPECT_FALSE(I(5)->IsLinked());
	EXPECT_TRUE(Holds(m_oList, {1, 2, 3}));
}

// Popping and erasing hand an element back alive, so from 1, 2, 3, 4 the items 4 and 1 leave the
// list and the test becomes responsible for them.
TEST_F(T2DListTest, OnlyDeleteAllDeletesAndItGoesFrontToBack)
{
	T2DList<Item> oOwned;
	for (int i = 1; i <= 4; i++)
		oOwned.PushBack(new Item(i));
	Item* pPopped = oOwned.PopBack();
	Item* pErased = oOwned.Begin().Get();
	oOwned.Erase(oOwned.Begin());
	EXPECT_TRUE(Holds(oOwned, {2, 3}));
	EXPECT_TRUE(Tracked::Destroyed().empty());

	// With 4 put in front, the order of the list differs from that of the ids and of creation, so
	// the log 4, 2, 3 can only come from a walk front to back.
	oOwned.PushFront(pPopped);
	oOwned.DeleteAll();
	EXPECT_TRUE(Holds(oOwned, {}));
	EXPECT_EQ(Tracked::Destroyed(), (std::vector<int>{4, 2, 3}));
	// This item left the list through Erase, so DeleteAll did not reach it.
	delete pErased;
}

TEST_F(T2DListTest, RemoveAllLeavesElementsAliveAndSelfLinked)
{
	std::vector<Item*> vecItems;
	for (int i = 1; i <= 3; i++)
	{
		vecItems.push_back(new Item(i));
		m_oList.PushBack(vecItems.back());
	}
	m_oList.RemoveAll();
	EXPECT_TRUE(Holds(m_oList, {}));
	for (Item* pItem : vecItems)
	{
		// An unlinked node points to itself in both directions. That is what IsLinked tells apart,
		// and it lets a node be pushed again or destroyed without a report.
		EXPECT_FALSE(pItem->IsLinked());
		EXPECT_EQ(pItem->Next(), pItem);
		EXPECT_EQ(pItem->Prev(), pItem);
	}
	EXPECT_TRUE(Tracked::Destroyed().empty());
	for (Item* pItem : vecItems)
		delete pItem;
	// Destroying a linked node would have been reported, so the silence confirms that RemoveAll
	// reset the nodes too, not just the root.
	EXPECT_TRUE(TakeReports().empty());
}

// An operation that breaks a precondition, the expressions it must report in order, and what both
// lists must hold afterwards.
struct Misuse
{
	const char* m_szName;
	std::function<void(T2DList<Item>&, T2DList<Item>&, Item*)> m_fnOp;
	std::vector<const char*> m_vecReports;
	std::vector<int> m_vecList;
	std::vector<int> m_vecOther;
};

// The same misuse through the same method is expected to report once per case. The first case
// makes three refused pushes but lists two reports, because PushBack is used for two of them and
// PushFront for one.
const Misuse s_aMisuses[] = {
    {"push a node linked elsewhere",
     [](auto& l, auto& o, Item* p) { o.PushBack(&p[0]); l.PushBack(&p[0]); l.PushBack(&p[0]); l.PushFront(&p[0]); },
     {"!IsLinked()", "!IsLinked()"}, {}, {1}},
    {"insert a node linked in the same list",
     [](auto& l, auto&, Item* p) { l.PushBack(&p[0]); l.PushBack(&p[1]); l.InsertBefore(l.Begin(), &p[1]); },
     {"!IsLinked()"}, {1, 2}, {}},
    {"remove an unlinked node",
     [](auto& l, auto&, Item* p) { l.PushBack(&p[0]); p[1].Remove(); p[1].Remove(); },
     {"IsLinked()"}, {1}, {}},
    {"front and back of an empty list",
     [](auto& l, auto&, Item*) {
	     EXPECT_EQ(l.Front(), nullptr);
	     EXPECT_EQ(l.Back(), nullptr);
	     EXPECT_FALSE(l.Head() != l.End());
	     EXPECT_FALSE(l.Tail() != l.End());
	     // The second PopFront adds no report of its own, so the seven calls on the empty list
	     // give six. Each still has to return null or the end position.
	     EXPECT_EQ(l.PopFront(), nullptr);
	     EXPECT_EQ(l.PopFront(), nullptr);
	     EXPECT_EQ(l.PopBack(), nullptr);
     },
     {"!IsEmpty()", "!IsEmpty()", "!IsEmpty()", "!IsEmpty()", "!IsEmpty()", "!IsEmpty()"}, {}, {}},
    {"splice a list into itself",
     [](auto& l, auto&, Item* p) { l.PushBack(&p[0]); l.PushBack(&p[1]); l.Splice(l.Begin(), l); },
     {"&a_rFromList != this"}, {1, 2}, {}},
    {"splice from an empty list",
     [](auto& l, auto& o, Item* p) { l.PushBack(&p[0]); l.Splice(l.End(), o); l.Splice(l.Begin(), o); },
     {"!a_rFromList.IsEmpty()"}, {1}, {}},
    {"erase the end position or an unlinked element",
     [](auto& l, auto&, Item* p) {
	     l.PushBack(&p[0]);
	     // Erasing the end position would take the root out of the ring. It is refused, and the
	     // end position comes back.
	     EXPECT_FALSE(l.Erase(l.End()) != l.End());
	     // The iterator is built straight from an item that is in no list, so there is no
	     // following position to return and the end is given instead.
	     EXPECT_FALSE(l.Erase(typename T2DList<Item>::Iterator(&p[1])) != l.End());
     },
     {"pNode != RootNode()", "IsLinked()"}, {1}, {}},
};

TEST_F(T2DListTest, MisuseReportsOnceAndKeepsRingsWhole)
{
	for (const Misuse& rMisuse : s_aMisuses)
	{
		SCOPED_TRACE(rMisuse.m_szName);
		// A new capture for each case takes the reports in place of the fixture's, so they don't
		// count as unexpected, and an expression seen in one case can be reported again in the
		// next.
		VarenTest::AssertCapture oCapture;
		rMisuse.m_fnOp(m_oList, m_oOther, m_aItems);
		std::vector<std::string> vecReports;
		for (const VarenTest::AssertReport& rReport : oCapture.Reports())
			vecReports.push_back(rReport.m_strExpression);
		EXPECT_EQ(vecReports, std::vector<std::string>(rMisuse.m_vecReports.begin(), rMisuse.m_vecReports.end()));
		EXPECT_TRUE(Holds(m_oList, rMisuse.m_vecList));
		EXPECT_TRUE(Holds(m_oOther, rMisuse.m_vecOther));
		// The cases share the five items, so these have to be unlinked before the next one pushes
		// them.
		m_oList.RemoveAll();
		m_oOther.RemoveAll();
	}
}

TEST_F(T2DListTest, SpliceFromEmptyCarriesItsMessage)
{
	m_oList.Splice(m_oList.End(), m_oOther);
	ASSERT_EQ(m_oAsserts.Count(), 1u);
	EXPECT_EQ(m_oAsserts.Reports()[0].m_strMessage, "Don't splice from an empty list or the Root node will be moved!");
	// Takes the expected report away, or TearDown would fail the test on it.
	TakeReports();
}

TEST_F(T2DListTest, DestroyingALinkedNodeReportsAndUnlinksIt)
{
	m_oList.PushBack(I(1));
	Item* pDoomed = new Item(2);
	m_oList.PushBack(pDoomed);
	m_oList.PushBack(I(3));
	// The node's destructor reports that it is still linked, then joins its neighbours, so 1 and 3
	// are adjacent and no link leads to freed memory.
	delete pDoomed;
	EXPECT_EQ(TakeReports(), std::vector<std::string>{"TFALSE == IsLinkedCall()"});
	EXPECT_TRUE(Holds(m_oList, {1, 3}));
}

// The list reports that its root is not alone, then the root's own destructor reports a linked
// node and takes the root out. Items 1 and 2 stay linked to each other, which the ring check sees
// as item 1 acting as root with one element.
TEST_F(T2DListTest, DestroyingANonEmptyListReportsTwiceAndLeavesNoLinkToIt)
{
	Item* pA = new Item(1);
	Item* pB = new Item(2);
	{
		T2DList<Item> oList;
		oList.PushBack(pA);
		oList.PushBack(pB);
	}
	EXPECT_EQ(TakeReports(), (std::vector<std::string>{"m_oRoot.m_pNext == &m_oRoot", "TFALSE == IsLinkedCall()"}));
	// The former elements are a ring of their own, without the dead root.
	EXPECT_TRUE(VarenTest::CheckRing(static_cast<T2GenericDList::Node*>(pA), 1));
	// Destroying pA unlinks it from pB, its last neighbour, so pB ends up linked to itself.
	delete pA;
	EXPECT_FALSE(pB->IsLinked());
	delete pB;
}

// A pointer node links a value to a list without using links in the object. One object can
// therefore appear several times, here twice in the same list.
TEST_F(T2DListTest, PointerNodesNeverOwnTheirObjects)
{
	typedef T2DListPointerNode<Item> PointerNode;
	PointerNode oEmpty;
	EXPECT_EQ(oEmpty.GetValue(), nullptr);
	oEmpty.SetValue(I(2));
	EXPECT_EQ(oEmpty.GetValue(), I(2));

	Item* pObject = new Item(7);
	T2DList<PointerNode> oPointers;
	oPointers.PushBack(new PointerNode(pObject));
	oPointers.PushBack(new PointerNode(pObject));
	EXPECT_TRUE(VarenTest::CheckRing(oPointers.End().GetNode(), 2));
	EXPECT_EQ(oPointers.Front()->GetValue(), pObject);
	// Deletes the two nodes but not the object they share; otherwise it would be destroyed twice
	// and the delete below would be a third time.
	oPointers.DeleteAll();
	EXPECT_TRUE(Tracked::Destroyed().empty());
	delete pObject;
	EXPECT_EQ(Tracked::Destroyed(), std::vector<int>{7});
}

// PlainItem has the untyped node as its base, so the list must reach the element from
// T2GenericDList::Node as well. The order 2, 1 shows in both the walk and the deletions.
TEST_F(T2DListTest, ElementsOnTheUntypedNodeWork)
{
	T2DList<PlainItem> oList;
	oList.PushBack(new PlainItem(1));
	oList.PushFront(new PlainItem(2));
	EXPECT_TRUE(Holds(oList, {2, 1}));
	EXPECT_EQ(oList.Back()->m_iId, 1);
	oList.DeleteAll();
	EXPECT_EQ(Tracked::Destroyed(), (std::vector<int>{2, 1}));
}

} // namespace
