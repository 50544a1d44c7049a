/*
 * Checks an intrusive, owning tree in which the children of one node form a ring and the parent
 * leads to the first of them. Shape walks a tree depth first, writes it as text and fails if a
 * ring, parent link, tree pointer or count is wrong; the tests change a tree and compare that
 * text. A node removed without moving its children keeps its subtree, which the tree goes on
 * counting but does not reach until the node is inserted again. Tracked gives the order of
 * deletion, and RingTest the captured assertion texts.
 */
#include "engine/Varen/TNodeTree.h"

#include <string>

#include "tests/engine/Varen/RingListCheck.h"

using Varen::TNodeTree;
using VarenTest::Tracked;

namespace {

struct Task : public Tracked, public TNodeTree<Task>::TNode
{
	using Tracked::Tracked;
};

typedef TNodeTree<Task> Tree;

// "1(3 4) 2": children in ring order from the first child. Checks every sibling ring, parent
// link and tree pointer on the way, and that the count matches the nodes reached.
class Shape
{
public:
	explicit Shape(const Tree& a_rTree) : m_rTree(a_rTree) {}

	::testing::AssertionResult Is(const std::string& a_rExpected)
	{
		// Both results are reset so that one Shape can be asked again after each change to the
		// tree.
		m_iReached = 0;
		m_strError.clear();
		std::string strShape = Describe(m_rTree.GetRoot());
		if (!m_strError.empty())
			return ::testing::AssertionFailure() << m_strError;
		if (strShape != a_rExpected)
			return ::testing::AssertionFailure() << "shape is \"" << strShape << "\"";
		if (m_iReached != m_rTree.Count())
			return ::testing::AssertionFailure() << "count " << m_rTree.Count() << " but " << m_iReached << " nodes reached";
		return ::testing::AssertionSuccess();
	}

private:
	static Tree::TNode* N(Task* a_pTask) { return static_cast<Tree::TNode*>(a_pTask); }

	std::string Describe(Task* a_pParent)
	{
		Task* pFirst = N(a_pParent)->FirstChild();
		if (pFirst == nullptr)
			return "";
		int iSiblings = 0;
		// The bound ends the count if the ring does not come back to the first child; three
		// children give iSiblings = 2, since the first is not counted.
		for (Task* pTask = N(pFirst)->Next(); pTask != pFirst && iSiblings < 1000; pTask = N(pTask)->Next())
			iSiblings++;
		::testing::AssertionResult oRing = VarenTest::CheckRing(
		    pFirst, [](Task* a_pTask) { return N(a_pTask)->Next(); }, [](Task* a_pTask) { return N(a_pTask)->Prev(); },
		    iSiblings);
		if (!oRing)
			m_strError = oRing.message();
		std::string strShape;
		Task* pTask = pFirst;
		do
		{
			if (N(pTask)->Tree() != &m_rTree)
				m_strError = "a node names another tree";
			// A top-level node answers null for its parent, not the root, so Parent is compared
			// only below that level.
			if (N(pTask)->IsChildOfRoot() != (a_pParent == m_rTree.GetRoot()) ||
			    (a_pParent != m_rTree.GetRoot() && N(pTask)->Parent() != a_pParent))
				m_strError = "a node names another parent";
			m_iReached++;
			strShape += (strShape.empty() ? "" : " ") + std::to_string(pTask->m_iId);
			std::string strChildren = Describe(pTask);
			if (!strChildren.empty())
				strShape += "(" + strChildren + ")";
			pTask = N(pTask)->Next();
		} while (pTask != pFirst && m_strError.empty());
		return strShape;
	}

	const Tree& m_rTree;
	int m_iReached = 0;
	std::string m_strError;
};

class TNodeTreeTest : public VarenTest::RingTest
{
protected:
	Task* New(int a_iId) { return new Task(a_iId); }
};

TEST_F(TNodeTreeTest, InsertionsGiveTheirRingOrder)
{
	Tree oTree;
	Shape oShape(oTree);
	EXPECT_EQ(oTree.ChildOfRoot(), nullptr);
	EXPECT_TRUE(oShape.Is(""));
	Task* pA = New(1);
	oTree.Insert(pA);
	oTree.Insert(New(2));
	oTree.Insert(New(3));
	EXPECT_TRUE(oShape.Is("1 2 3"));
	Task* pD = New(4);
	oTree.InsertAtStart(pD);
	EXPECT_TRUE(oShape.Is("4 1 2 3"));
	EXPECT_EQ(oTree.ChildOfRoot(), pD);
	// In a ring, before the first child is also after the last, so 5 is written at the end and 4
	// stays first.
	oTree.InsertBefore(pD, New(5));
	EXPECT_TRUE(oShape.Is("4 1 2 3 5"));
	EXPECT_EQ(oTree.ChildOfRoot(), pD);

	Task* pChild = New(6);
	oTree.Insert(pA, pChild);
	oTree.InsertAtStart(pA, New(7));
	oTree.Insert(pChild, New(8));
	EXPECT_TRUE(oShape.Is("4 1(7 6(8)) 2 3 5"));
	EXPECT_EQ(pChild->Parent(), pA);
	EXPECT_FALSE(pChild->IsChildOfRoot());
	EXPECT_EQ(pA->Parent(), nullptr);
	EXPECT_TRUE(pA->IsChildOfRoot());

	// The node moves together with its subtree, here 8; with a null parent, as in the next call,
	// it goes to the end of the top level.
	oTree.ReInsert(pD, pChild);
	EXPECT_TRUE(oShape.Is("4(6(8)) 1(7) 2 3 5"));
	oTree.ReInsert(nullptr, pChild);
	EXPECT_TRUE(oShape.Is("4 1(7) 2 3 5 6(8)"));
}

TEST_F(TNodeTreeTest, RemovalsKeepRingsAndCounts)
{
	Tree oTree;
	Shape oShape(oTree);
	Task* pA = New(1);
	Task* pB = New(2);
	Task* pC = New(3);
	oTree.Insert(pA);
	oTree.Insert(pB);
	oTree.Insert(pC);
	Task* pOnly = New(4);
	oTree.Insert(pC, pOnly);
	oTree.Insert(pB, New(5));
	oTree.Insert(pB, New(6));
	EXPECT_TRUE(oShape.Is("1 2(5 6) 3(4)"));

	EXPECT_EQ(oTree.Remove(pA, false), pA);
	EXPECT_EQ(oTree.ChildOfRoot(), pB);
	EXPECT_TRUE(oShape.Is("2(5 6) 3(4)"));
	oTree.Remove(pOnly, false);
	EXPECT_EQ(pC->FirstChild(), nullptr);
	EXPECT_TRUE(oShape.Is("2(5 6) 3"));

	// Without moving the children the subtree goes along, linked and counted.
	Task* pFive = pB->FirstChild();
	oTree.Remove(pB, false);
	// Of 2, 5, 6 and 3, only the removed node 2 is no longer counted.
	EXPECT_EQ(oTree.Count(), 3);
	EXPECT_EQ(pFive->Parent(), pB);
	EXPECT_FALSE(pB->IsLinked());
	oTree.Insert(pC, pB);
	EXPECT_TRUE(oShape.Is("3(2(5 6))"));

	// Moving them puts them at the end of the parent's children, ring order kept.
	oTree.Insert(pA);
	oTree.Remove(pB, true);
	EXPECT_TRUE(oShape.Is("3(5 6) 1"));
	oTree.Remove(pC, true);
	// 5 and 6 moved up twice: to 3 when 2 was removed, then to the top level, after 1, when 3 was
	// removed.
	EXPECT_TRUE(oShape.Is("1 5 6"));
	// These three are out of the tree, so the test deletes them; the tree deletes 1, 5 and 6
	// itself.
	delete pB;
	delete pC;
	delete pOnly;
}

TEST_F(TNodeTreeTest, DestructionDeletesChildrenFirstInRingOrder)
{
	{
		Tree oTree;
		Task* pA = New(1);
		Task* pC = New(3);
		oTree.Insert(pA);
		oTree.Insert(New(2));
		oTree.Insert(pA, pC);
		oTree.Insert(pA, New(4));
		oTree.Insert(pC, New(5));
		EXPECT_TRUE(Shape(oTree).Is("1(3(5) 4) 2"));
	}
	// A node goes after its children: 5 before 3, then 4, then their parent 1, and 2 last.
	EXPECT_EQ(Tracked::Destroyed(), (std::vector<int>{5, 3, 4, 1, 2}));
}

TEST_F(TNodeTreeTest, DetachedSubtreeIsNotDeletedAndIsReported)
{
	Tree oTree;
	Task* pA = New(1);
	oTree.Insert(pA);
	oTree.Insert(pA, New(2));
	oTree.Insert(New(3));
	oTree.Remove(pA, false);
	oTree.DeleteAll();
	// Node 2 hangs below the detached 1 and is still counted, so once 3 is deleted the count is 1
	// instead of 0.
	EXPECT_EQ(TakeReports(), std::vector<std::string>{"Count() == 0"});
	EXPECT_EQ(Tracked::Destroyed(), std::vector<int>{3});
	EXPECT_EQ(oTree.Count(), 1);
	// Inserting the detached node brings its subtree back for the tree to delete.
	oTree.Insert(pA);
	EXPECT_TRUE(Shape(oTree).Is("1(2)"));
}

TEST_F(TNodeTreeTest, MisuseReportsOnceAndLeavesNothingDangling)
{
	Tree oTree;
	Tree oOther;
	Task* pA = New(1);
	oOther.Insert(pA);
	oTree.Insert(pA);
	oTree.Insert(pA);
	ASSERT_EQ(m_oAsserts.Count(), 1u);
	EXPECT_EQ(m_oAsserts.Reports()[0].m_strMessage, "The source node shouldn't be linked");
	oTree.InsertAtStart(pA);
	Task* pB = New(2);
	oTree.Insert(pB);
	oTree.InsertBefore(pB, pA);
	// Insert was refused twice but reported once; InsertAtStart and InsertBefore add one text
	// each.
	EXPECT_EQ(TakeReports(), std::vector<std::string>(3, "sourceNode->IsLinked() == TFALSE"));
	// pA is in oOther, so this returns it without a report and changes neither tree.
	EXPECT_EQ(oTree.Remove(pA, false), pA);
	EXPECT_TRUE(Shape(oOther).Is("1"));
	EXPECT_TRUE(Shape(oTree).Is("2"));

	Task oLoose(9);
	EXPECT_EQ(oLoose.Parent(), nullptr);
	EXPECT_FALSE(oLoose.IsChildOfRoot());
	EXPECT_EQ(TakeReports(), (std::vector<std::string>{"TTRUE == IsLinked()", "IsLinked() == TTRUE"}));

	// A linked node that is destroyed hands its children to its parent.
	oTree.Insert(pB, New(3));
	oTree.Insert(pB, New(4));
	oTree.Insert(New(5));
	delete pB;
	EXPECT_EQ(TakeReports(), std::vector<std::string>{"IsLinked() == TFALSE"});
	// When 2 was destroyed, its children 3 and 4 joined the end of the top level, behind 5.
	EXPECT_TRUE(Shape(oTree).Is("5 3 4"));
}

} // namespace
