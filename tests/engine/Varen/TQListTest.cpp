/*
 * Checks an intrusive ring list that does not own its elements: they are plain objects that the
 * list links but does not delete. QListHolds checks the ring links, the walk order and emptiness.
 * An element's destructor takes it out of its ring, while a destroyed list leaves its elements
 * linked to one another, and such elements are refused by the next list.
 */
#include "engine/Varen/TQList.h"

#include "tests/engine/Varen/RingListCheck.h"

using Varen::TQList;

namespace {

// The node is the element's first base, as every user of the list has it.
struct QListListener : public TQList<QListListener>::TNode
{
	explicit QListListener(int a_iId) : m_iId(a_iId) {}
	int m_iId;
};

typedef TQList<QListListener> QList;

std::vector<int> Order(const QList& a_rList)
{
	std::vector<int> vecIds;
	// End gives an element pointer here, not an iterator, so the comparison goes through Get.
	for (QList::Iterator it = a_rList.Begin(); it.Get() != a_rList.End(); it++)
		vecIds.push_back(it->m_iId);
	return vecIds;
}

::testing::AssertionResult QListHolds(const QList& a_rList, const std::vector<int>& a_rIds)
{
	::testing::AssertionResult oRing = VarenTest::CheckRing(QList::ToNode(a_rList.End()), int(a_rIds.size()));
	if (!oRing)
		return oRing;
	if (Order(a_rList) != a_rIds || a_rList.IsEmpty() != a_rIds.empty())
		return ::testing::AssertionFailure() << "walk order or IsEmpty differs";
	return ::testing::AssertionSuccess();
}

class TQListTest : public VarenTest::RingTest
{
protected:
	// Members are destroyed in reverse order, so the list goes before the elements it may still
	// link.
	QListListener m_oA{1}, m_oB{2}, m_oC{3};
	QList m_oList;
};

TEST_F(TQListTest, PushesAtBothEndsAndRemovals)
{
	EXPECT_TRUE(QListHolds(m_oList, {}));
	m_oList.PushBack(&m_oA);
	EXPECT_TRUE(QListHolds(m_oList, {1}));
	m_oList.PushBack(&m_oB);
	EXPECT_TRUE(QListHolds(m_oList, {1, 2}));
	m_oList.PushFront(&m_oC);
	EXPECT_TRUE(QListHolds(m_oList, {3, 1, 2}));
	// The list's own node closes the ring, so the one before it is the last element.
	EXPECT_EQ(QList::ToElement(QList::ToNode(m_oList.End())->Prev()), &m_oB);

	m_oList.Remove(&m_oA);
	EXPECT_TRUE(QListHolds(m_oList, {3, 2}));
	EXPECT_FALSE(m_oA.IsLinked());
	// Removing an unlinked element is silent and changes nothing.
	m_oList.Remove(&m_oA);
	EXPECT_TRUE(QListHolds(m_oList, {3, 2}));

	m_oList.RemoveAll();
	EXPECT_TRUE(QListHolds(m_oList, {}));
	EXPECT_FALSE(m_oB.IsLinked());
	EXPECT_FALSE(m_oC.IsLinked());
}

TEST_F(TQListTest, WalkMayUnlinkTheCurrentElementThroughACopy)
{
	m_oList.PushBack(&m_oA);
	m_oList.PushBack(&m_oB);
	m_oList.PushBack(&m_oC);
	std::vector<int> vecVisited;
	for (QList::Iterator it = m_oList.Begin(); it.Get() != m_oList.End();)
	{
		// The step has to be taken before Remove: an unlinked element leads to itself, and the
		// loop would not end.
		QList::Iterator itNext = it;
		++itNext;
		vecVisited.push_back(it->m_iId);
		m_oList.Remove(it.Get());
		it = itNext;
	}
	EXPECT_EQ(vecVisited, (std::vector<int>{1, 2, 3}));
	EXPECT_TRUE(QListHolds(m_oList, {}));

	// An iterator left on an unlinked element steps onto it again.
	QList::Iterator it(&m_oA);
	++it;
	EXPECT_EQ(it.Get(), &m_oA);
}

TEST_F(TQListTest, DestroyedElementDropsOutOfItsList)
{
	m_oList.PushBack(&m_oA);
	{
		QListListener oTemporary(9);
		m_oList.PushBack(&oTemporary);
		m_oList.PushBack(&m_oB);
		EXPECT_TRUE(QListHolds(m_oList, {1, 9, 2}));
	}
	EXPECT_TRUE(QListHolds(m_oList, {1, 2}));
	m_oList.RemoveAll();
}

TEST_F(TQListTest, DestroyedListLeavesItsElementsLinkedToOneAnother)
{
	{
		QList oList;
		oList.PushBack(&m_oA);
		oList.PushBack(&m_oB);
	}
	// The ring now holds the two elements without the list's own node, so from m_oA there is one
	// other, m_oB.
	EXPECT_TRUE(VarenTest::CheckRing(static_cast<QList::TNode*>(&m_oA), 1));
	m_oList.PushBack(&m_oA);
	EXPECT_EQ(TakeReports(), std::vector<std::string>{"TFALSE == IsLinked()"});
	EXPECT_TRUE(QListHolds(m_oList, {}));
	EXPECT_TRUE(VarenTest::CheckRing(static_cast<QList::TNode*>(&m_oA), 1));
}

TEST_F(TQListTest, MisuseReportsOnce)
{
	m_oList.PushBack(&m_oA);
	QList oOther;
	oOther.PushBack(&m_oA);
	oOther.PushBack(&m_oA);
	oOther.PushFront(&m_oA);
	// The second PushBack is silent: PushBack and PushFront each report only their first failure
	// here.
	EXPECT_EQ(TakeReports(), (std::vector<std::string>{"TFALSE == IsLinked()", "TFALSE == IsLinked()"}));
	EXPECT_TRUE(QListHolds(m_oList, {1}));
	EXPECT_TRUE(QListHolds(oOther, {}));

	QList::Iterator itNull(nullptr);
	++itNull;
	itNull++;
	itNull++;
	EXPECT_EQ(itNull.Get(), nullptr);
	// The prefix and the postfix step report once each; the third step is silent, and the iterator
	// stays null throughout.
	EXPECT_EQ(TakeReports(), (std::vector<std::string>{"m_pPtr != TNULL", "m_pPtr != TNULL"}));
	m_oList.RemoveAll();
}

} // namespace
