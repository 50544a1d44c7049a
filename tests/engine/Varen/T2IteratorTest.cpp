/*
 * Runs one set of iterator checks over four intrusive ring lists, then checks backward steps on
 * T2DList. Small adaptor structs give the lists a common Add and Unlink, and the typed fixture
 * fills a list with elements 1, 2, 3 through them. The end position is part of the ring, so
 * stepping past the last element reaches it and one more step returns to the first. Tests that
 * provoke assertion reports collect them with TakeReports. The elements hold their own links, so
 * TearDown unlinks them before the base fixture finishes.
 */
#include "engine/Varen/T2Iterator.h"

#include "engine/Varen/T2DList.h"
#include "engine/Varen/T2SList.h"
#include "engine/Varen/TDList.h"
#include "tests/engine/Varen/RingListCheck.h"

using namespace Varen;
using VarenTest::Tracked;

namespace {

struct DItem : public Tracked, public T2DList<DItem>::Node
{
	using Tracked::Tracked;
};

// Two tagged nodes: the iterator must convert through the right one.
struct SItem : public Tracked, public T2SList<SItem, 0>::Node, public T2SList<SItem, 1>::Node
{
	using Tracked::Tracked;
};

struct OItem : public Tracked, public TGenericDList::TNode
{
	using Tracked::Tracked;
};

struct PItem : public Tracked, public TPriorityList<PItem>::TNode
{
	using Tracked::Tracked;
};

// Adaptor for the typed fixture: it hides that the lists name their operations differently. Unlink
// here drops the front whatever element it is given, so callers must pass the front element.
struct DListRing
{
	typedef T2DList<DItem> List;
	typedef DItem Element;
	static void Add(List& a_rList, Element* a_pElement) { a_rList.PushBack(a_pElement); }
	static void Unlink(List& a_rList, Element*) { a_rList.PopFront(); }
};

struct SListRing
{
	// Tag 1 selects the second node base of SItem, so a conversion through the wrong base would
	// give a wrong element address.
	typedef T2SList<SItem, 1> List;
	typedef SItem Element;
	static void Add(List& a_rList, Element* a_pElement) { a_rList.PushBack(a_pElement); }
	static void Unlink(List& a_rList, Element*) { a_rList.PopFront(); }
};

struct OldDListRing
{
	typedef TDList<OItem> List;
	typedef OItem Element;
	static void Add(List& a_rList, Element* a_pElement) { a_rList.InsertTail(a_pElement); }
	// These nodes unlink themselves, so the list argument is not needed.
	static void Unlink(List&, Element* a_pElement) { a_pElement->Remove(); }
};

struct PriorityRing
{
	typedef TPriorityList<PItem> List;
	typedef PItem Element;
	static void Add(List& a_rList, Element* a_pElement) { a_rList.InsertTail(a_pElement); }
	static void Unlink(List&, Element* a_pElement) { a_pElement->Remove(); }
};

template <class R>
class T2IteratorTest : public VarenTest::RingTest
{
protected:
	typedef typename R::List List;
	typedef typename R::Element Element;
	// Deduced from Begin() on a non-const list, so a list needs no particular name for its
	// iterator type.
	typedef decltype(std::declval<List&>().Begin()) Iterator;

	void SetUp() override
	{
		VarenTest::RingTest::SetUp();
		for (Element& rElement : m_aElements)
			R::Add(m_oList, &rElement);
	}

	void TearDown() override
	{
		// Begin() is read again on every pass because the previous front has just left. Passing
		// the front is also what makes the PopFront adaptors remove the right element.
		while (m_oList.Begin() != m_oList.End())
			R::Unlink(m_oList, m_oList.Begin().Get());
		VarenTest::RingTest::TearDown();
	}

	// Declared before the lists, so the elements are destroyed after them.
	Element m_aElements[3]{Element(1), Element(2), Element(3)};
	List m_oList;
	List m_oEmpty;
};

typedef ::testing::Types<DListRing, SListRing, OldDListRing, PriorityRing> Rings;
TYPED_TEST_SUITE(T2IteratorTest, Rings);

TYPED_TEST(T2IteratorTest, WalksWrapAroundThroughTheEndPosition)
{
	std::vector<int> vecIds;
	for (auto it = this->m_oList.Begin(); it != this->m_oList.End(); it++)
		vecIds.push_back(it->m_iId);
	EXPECT_EQ(vecIds, (std::vector<int>{1, 2, 3}));

	// Next() returns a new position and leaves its own iterator alone: two steps from element 1
	// give element 3, and itLast still stands there after the next line.
	auto itLast = this->m_oList.Begin().Next().Next();
	EXPECT_FALSE(itLast.Next() != this->m_oList.End());
	EXPECT_EQ(this->m_oList.End().Next().Get(), &this->m_aElements[0]);
	auto it = this->m_oList.End();
	++it;
	EXPECT_EQ(it.Get(), &this->m_aElements[0]);

	// An empty ring: nothing to walk, and the end position steps onto itself.
	int iBodies = 0;
	for (auto itEmpty = this->m_oEmpty.Begin(); itEmpty != this->m_oEmpty.End(); ++itEmpty)
		iBodies++;
	EXPECT_EQ(iBodies, 0);
	EXPECT_FALSE(this->m_oEmpty.End().Next() != this->m_oEmpty.End());
	// Dereferencing the end position is a comparison aid only and reports nothing.
	EXPECT_EQ(&*this->m_oEmpty.Begin(), &*this->m_oEmpty.End());
}

TYPED_TEST(T2IteratorTest, PostfixGivesTheOldPositionPrefixTheNewOne)
{
	auto it = this->m_oList.Begin();
	// The copy keeps element 1 while it moves on to element 2; the prefix step then gives element
	// 3.
	auto itOld = it++;
	EXPECT_EQ(itOld.Get(), &this->m_aElements[0]);
	EXPECT_EQ(it.Get(), &this->m_aElements[1]);
	EXPECT_EQ((++it).Get(), &this->m_aElements[2]);
	// Prefix increment returns the iterator itself, not a copy. This step also moves it from
	// element 3 to the end position, which the next check relies on.
	EXPECT_EQ(&++it, &it);
	EXPECT_FALSE(it != this->m_oList.End());
}

TYPED_TEST(T2IteratorTest, AnUnlinkedElementStepsOntoItself)
{
	typename TestFixture::Element* pFirst = this->m_oList.Begin().Get();
	auto it = this->m_oList.Begin();
	TypeParam::Unlink(this->m_oList, pFirst);
	// An unlinked node points to itself, so the step stays on pFirst. A loop that removes its
	// current element and then steps would therefore stand still; it has to take the successor
	// first.
	++it;
	EXPECT_EQ(it.Get(), pFirst);
	EXPECT_EQ(this->m_oList.Begin().Get(), &this->m_aElements[1]);
}

TYPED_TEST(T2IteratorTest, NullIteratorReportsEachCheckedUseOnceAndStaysNull)
{
	typedef typename TestFixture::Iterator Iterator;
	typename TestFixture::Element* pNull = nullptr;
	Iterator itFromNull(pNull);
	Iterator itDefault;
	// Get() and != accept a null iterator without a report, as the empty report list below
	// confirms.
	EXPECT_EQ(itFromNull.Get(), nullptr);
	EXPECT_FALSE(itFromNull != itDefault);
	for (auto it = this->m_oList.Begin(); it != this->m_oList.End(); ++it)
		EXPECT_TRUE(itDefault != it);
	EXPECT_TRUE(itDefault != this->m_oList.End());
	EXPECT_TRUE(this->TakeReports().empty());

	EXPECT_EQ(itDefault.operator->(), nullptr);
	EXPECT_EQ(itDefault.Next().Get(), nullptr);
	EXPECT_EQ(itDefault.Next().Get(), nullptr);
	++itDefault;
	itDefault++;
	itDefault++;
	EXPECT_EQ(itDefault.Get(), nullptr);
	// After its report a null dereference yields storage of the iterator's own, not address 0.
	EXPECT_NE(&*itDefault, nullptr);
	// Seven checked uses give five reports: one for ->, Next, prefix ++, postfix ++ and *. The
	// second Next and the second postfix step add none.
	EXPECT_EQ(this->TakeReports(), std::vector<std::string>(5, "m_pPtr != TNULL"));
}

class T2IteratorBackwardTest : public VarenTest::RingTest
{
};

TEST_F(T2IteratorBackwardTest, PrevWalksFromTheEndToTheFirst)
{
	DItem aItems[3]{DItem(1), DItem(2), DItem(3)};
	T2DList<DItem> oList;
	for (DItem& rItem : aItems)
		oList.PushBack(&rItem);
	std::vector<int> vecIds;
	T2DList<DItem>::Iterator it = oList.End();
	// The step comes before the read because the walk starts at the end position, which holds no
	// element. The list must not be empty, or the first read would be of that position.
	do
	{
		it = it.Prev();
		vecIds.push_back(it->m_iId);
	} while (it != oList.Begin());
	EXPECT_EQ(vecIds, (std::vector<int>{3, 2, 1}));
	// Going back from the first element wraps to the end position, the mirror of the forward walk.
	EXPECT_FALSE(oList.Begin().Prev() != oList.End());

	T2DList<DItem>::Iterator itNull;
	EXPECT_EQ(itNull.Prev().Get(), nullptr);
	EXPECT_EQ(TakeReports(), std::vector<std::string>{"m_pPtr != TNULL"});
	oList.RemoveAll();
}

} // namespace
