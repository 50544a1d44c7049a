/*
 * Checks the red-black tree and the T2Map built on it, mostly by comparing them with a
 * std::multimap and by verifying the tree's links and colours directly. CheckTree starts at the
 * root sentinel, which End() gives, and CheckSubtree descends from its left child; ExpectSame adds
 * the iterator walk, the size and the allocator's block count. All trees share one nil node, whose
 * state is checked along with each tree. A container has to be emptied before its destructor runs,
 * or it reports, so the tests finish with Clear, Erase or EraseRange unless that report is the
 * subject.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Varen/T2Map.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/CountingAllocator.h"

using namespace Varen;

namespace {

typedef T2GenericRedBlackTreeNode Node;
typedef T2Map<int, int> IntMap;
// A multimap puts a new element behind those with an equal key, the same order the map has to
// keep, so whole sequences can be compared.
typedef std::multimap<int, int> Oracle;

// Nil is a real node recognised by its address, not a null pointer; leaves and the sentinel's
// missing parent point to it.
Node* Nil() { return &T2GenericRedBlackTree::ms_oNil; }

// Checks the red-black rules below a node and returns its black height (counting the nil
// leaves); fills the in-order sequence. Records failures, returns -1 on a broken subtree.
template <class VALUE>
int CheckSubtree(const Node* a_pNode, std::vector<VALUE>& a_rSequence, int& a_rHeight, int a_iDepth = 0)
{
	a_rHeight = 0;
	// A nil leaf counts as one black node, and the sequence gets nothing from it.
	if (a_pNode == Nil()) return 1;
	// Ends the recursion if damaged links form a cycle; a correct tree of these sizes stays far
	// below 128 levels.
	if (a_iDepth > 128) {
		ADD_FAILURE() << "tree deeper than any balanced tree of this test (a cycle?)";
		return -1;
	}
	int iLeftHeight = 0;
	int iRightHeight = 0;
	EXPECT_TRUE(a_pNode->red == 0 || a_pNode->red == 1);
	// Nil is skipped because it is shared by all leaves and cannot name one of them as its parent.
	if (a_pNode->left != Nil()) {
		EXPECT_EQ(a_pNode->left->parent, a_pNode);
	}
	if (a_pNode->right != Nil()) {
		EXPECT_EQ(a_pNode->right->parent, a_pNode);
	}
	if (a_pNode->red) {
		// No nil test is needed before reading the colour, since nil is a real black node.
		EXPECT_EQ(a_pNode->left->red, 0) << "red node with a red left child";
		EXPECT_EQ(a_pNode->right->red, 0) << "red node with a red right child";
	}
	int iLeft = CheckSubtree(a_pNode->left, a_rSequence, iLeftHeight, a_iDepth + 1);
	// The value goes in between the left and the right subtree, which makes the sequence in-order.
	// The cast is right only if VALUE is the type the tree stores.
	a_rSequence.push_back(static_cast<const T2RedBlackTreeNode<VALUE>*>(a_pNode)->m_oValue);
	int iRight = CheckSubtree(a_pNode->right, a_rSequence, iRightHeight, a_iDepth + 1);
	EXPECT_EQ(iLeft, iRight) << "black heights differ";
	a_rHeight = 1 + std::max(iLeftHeight, iRightHeight);
	// A node with two nil children gets 1 from both sides, so it returns 1 when red and 2 when
	// black.
	return iLeft + (a_pNode->red ? 0 : 1);
}

// Every invariant of a tree, given its root sentinel; returns the in-order values.
template <class VALUE>
std::vector<VALUE> CheckTree(const Node* a_pRoot)
{
	// These four checks catch an operation that leaves a colour or link written into the nil node,
	// which would then affect every other tree as well.
	EXPECT_EQ(Nil()->red, 0);
	EXPECT_EQ(Nil()->left, Nil());
	EXPECT_EQ(Nil()->right, Nil());
	EXPECT_EQ(Nil()->parent, Nil());
	// The sentinel is black, has no parent and uses only its left link; the tree proper hangs
	// there.
	EXPECT_EQ(a_pRoot->red, 0);
	EXPECT_EQ(a_pRoot->right, Nil());
	EXPECT_EQ(a_pRoot->parent, Nil());

	std::vector<VALUE> vecSequence;
	const Node* pTop = a_pRoot->left;
	if (pTop != Nil()) {
		EXPECT_EQ(pTop->red, 0) << "topmost node is red";
		EXPECT_EQ(pTop->parent, a_pRoot);
	}
	int iHeight = 0;
	CheckSubtree(pTop, vecSequence, iHeight);
	// The height limit of a red-black tree with n nodes is 2 * log2(n + 1): 3 nodes give 4, an
	// empty tree gives 0. The small margin below absorbs rounding in the logarithm.
	double dBound = 2.0 * std::log2(double(vecSequence.size()) + 1.0);
	EXPECT_LE(iHeight, dBound + 1e-9);
	return vecSequence;
}

std::vector<std::pair<int, int>> MapContents(IntMap& a_rMap)
{
	// Bounded, so a broken tree fails instead of walking for ever.
	std::vector<std::pair<int, int>> vecOut;
	for (IntMap::Iterator it = a_rMap.Begin(); it != a_rMap.End() && vecOut.size() < 100000; it++)
		vecOut.emplace_back(it->first, it->second);
	return vecOut;
}

// The map against the oracle: structure, exact order (equal keys in insertion order), size
// and one node per element.
void ExpectSame(IntMap& a_rMap, const Oracle& a_rOracle, const VarenTest::CountingAllocator& a_rAllocator)
{
	std::vector<IntMap::Pair> vecTree = CheckTree<IntMap::Pair>(a_rMap.End().GetNode());
	std::vector<std::pair<int, int>> vecExpected(a_rOracle.begin(), a_rOracle.end());
	std::vector<std::pair<int, int>> vecWalk = MapContents(a_rMap);
	// A failed ASSERT leaves only this function, so a caller that wants to stop has to look at
	// HasFailure itself.
	ASSERT_EQ(vecWalk, vecExpected);
	// vecTree was read through the child links and vecWalk through the iterators, so the two ways
	// of reaching the elements are checked against each other.
	ASSERT_EQ(vecTree.size(), vecExpected.size());
	EXPECT_EQ(a_rAllocator.LiveBlocks(), vecExpected.size());
	EXPECT_EQ(a_rMap.IsEmpty(), a_rOracle.empty());
}

void EraseFromOracle(Oracle& a_rOracle, int a_iKey, int a_iValue)
{
	// Find may answer any of several equal keys, so the key alone does not tell which element left
	// the map. The value picks out the one entry to erase.
	auto range = a_rOracle.equal_range(a_iKey);
	for (auto it = range.first; it != range.second; ++it) {
		if (it->second == a_iValue) {
			a_rOracle.erase(it);
			return;
		}
	}
	ADD_FAILURE() << "element " << a_iKey << "/" << a_iValue << " missing from the oracle";
}

TEST(T2RedBlackTreeTest, RandomOperationsMatchMultimap)
{
	VarenTest::AssertCapture oCapture;
	VarenTest::CountingAllocator oAllocator;
	// The fixed seed gives the same sequence on every run, so the step number of a failure is
	// enough to reach it again.
	std::mt19937 oRandom(20240611u);
	// Every insertion gets a fresh value, which makes each key/value pair unique even though keys
	// repeat.
	int iNextValue = 0;
	size_t iLargest = 0;
	{
		IntMap oMap(&oAllocator);
		Oracle oOracle;

		for (int iStep = 0; iStep < 6000; iStep++) {
			// Growing and shrinking phases; few distinct keys, so most insertions are
			// duplicates. Shares in per mille: insert, find, remove found, remove at a
			// position, erase while iterating, clear.
			static const int s_aaShares[2][6] = {{700, 125, 100, 70, 4, 1}, {300, 200, 300, 195, 4, 1}};
			// Steps 0 to 999 use the growing row, 1000 to 1999 the shrinking one, and so on in
			// turn.
			const int* pShares = s_aaShares[(iStep / 1000) % 2];
			int iOp = int(oRandom() % 1000);
			int iKind = 0;
			// Adds up shares until the limit passes iOp. With the first row and iOp 830 the limits
			// run 700, 825, 925, so the kind is 2. Each row sums to 1000, which leaves kind 5 for
			// iOp 999 alone; the iKind test keeps the index inside the row.
			for (int iLimit = pShares[0]; iOp >= iLimit && iKind < 5;) iLimit += pShares[++iKind];
			// Keys run from -32 to 31, so negative ones are covered too.
			int iKey = int(oRandom() % 64) - 32;

			if (iKind == 0) {
				int iValue = iNextValue++;
				int* pStored = oMap.Insert(iKey, iValue);
				ASSERT_EQ(*pStored, iValue);
				oOracle.emplace(iKey, iValue);
			}
			else if (iKind == 1) {
				IntMap::Iterator it = oMap.Find(iKey);
				ASSERT_EQ(it == oMap.End(), oOracle.count(iKey) == 0);
				if (it != oMap.End()) {
					ASSERT_EQ(it->first, iKey);
				}
			}
			else if (iKind == 2) {
				// Remove what Find answers.
				IntMap::Iterator it = oMap.Find(iKey);
				if (it != oMap.End()) {
					// The oracle goes first, because the key and value are read through the
					// iterator and its node is gone after Remove.
					EraseFromOracle(oOracle, it->first, it->second);
					oMap.Remove(it);
				}
			}
			else if (iKind == 3) {
				// Remove the element at a random position.
				if (!oOracle.empty()) {
					// At most size - 1 steps, so the iterator stops on an element and not at End.
					int iSkip = int(oRandom() % oOracle.size());
					IntMap::Iterator it = oMap.Begin();
					for (int i = 0; i < iSkip; i++) it++;
					EraseFromOracle(oOracle, it->first, it->second);
					oMap.Remove(it);
				}
			}
			else if (iKind == 4) {
				// Erase while iterating: take the successor first, drop every element whose
				// value has the chosen remainder.
				int iRemainder = int(oRandom() % 3);
				for (IntMap::Iterator it = oMap.Begin(); it != oMap.End();) {
					// The postfix step moves it to the successor before the current node is
					// removed. This works only as long as Remove leaves the other nodes where they
					// are.
					IntMap::Iterator itCurrent = it++;
					if (itCurrent->second % 3 == iRemainder) {
						EraseFromOracle(oOracle, itCurrent->first, itCurrent->second);
						oMap.Remove(itCurrent);
					}
				}
			}
			else {
				oMap.Clear();
				oOracle.clear();
			}
			ExpectSame(oMap, oOracle, oAllocator);
			// Stops at the first step that differs; otherwise every later step would fail too and
			// bury the cause.
			if (HasFailure()) FAIL() << "diverged at step " << iStep;
			iLargest = std::max(iLargest, oOracle.size());
		}
		// The map must be empty before the scope closes, or its destructor would report and the
		// final count of reports would not be 0.
		oMap.Clear();
		oOracle.clear();
		ExpectSame(oMap, oOracle, oAllocator);
	}
	// Guards the test itself: if the shares were changed so that the map stays small, the checks
	// above would prove little.
	EXPECT_GT(iLargest, 200u) << "the walk never built a deep tree";
	EXPECT_EQ(oAllocator.LiveBlocks(), 0u);
	EXPECT_EQ(oAllocator.ForeignFrees(), 0u);
	EXPECT_EQ(oCapture.Count(), 0u);
}

// Ascending insertion is the worst case for a tree without rebalancing, which would become a chain
// 1000 levels high. CheckTree allows 2 * log2(1001), about 19.9, so at most 19.
TEST(T2RedBlackTreeTest, AscendingKeysStayBalanced)
{
	VarenTest::CountingAllocator oAllocator;
	IntMap oMap(&oAllocator);
	for (int i = 1; i <= 1000; i++) oMap.Insert(i, -i);

	std::vector<IntMap::Pair> vecValues = CheckTree<IntMap::Pair>(oMap.End().GetNode());
	ASSERT_EQ(vecValues.size(), 1000u);
	for (int i = 0; i < 1000; i++) EXPECT_EQ(vecValues[i].first, i + 1);
	oMap.Clear();
}

TEST(T2RedBlackTreeTest, NewMapIsEmptyAndQuiet)
{
	VarenTest::AssertCapture oCapture;
	VarenTest::CountingAllocator oAllocator;
	{
		IntMap oMap(&oAllocator);
		EXPECT_TRUE(oMap.IsEmpty());
		EXPECT_TRUE(oMap.Begin() == oMap.End());
		EXPECT_TRUE(oMap.Find(7) == oMap.End());
		oMap.Clear();
		EXPECT_TRUE(oMap.IsEmpty());
	}
	// Construction, searching, clearing and destruction of an empty map take no memory, so the
	// sentinel cannot come from the allocator.
	EXPECT_EQ(oAllocator.Mallocs(), 0u);
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST(T2RedBlackTreeTest, DuplicateKeysKeepInsertionOrder)
{
	VarenTest::CountingAllocator oAllocator;
	IntMap oMap(&oAllocator);
	oMap.Insert(5, 100);
	oMap.Insert(3, 0);
	oMap.Insert(5, 200);
	oMap.Insert(9, 0);

	std::vector<std::pair<int, int>> vecExpected{{3, 0}, {5, 100}, {5, 200}, {9, 0}};
	EXPECT_EQ(MapContents(oMap), vecExpected);

	IntMap::Iterator itFirst = oMap.Find(5);
	ASSERT_TRUE(itFirst != oMap.End());
	// Which of the two equal keys Find answers is left open; the test only requires that the other
	// one is found after the removal.
	int iOther = itFirst->second == 100 ? 200 : 100;
	oMap.Remove(itFirst);
	IntMap::Iterator itSecond = oMap.Find(5);
	ASSERT_TRUE(itSecond != oMap.End());
	EXPECT_EQ(itSecond->second, iOther);
	oMap.Clear();
}

TEST(T2RedBlackTreeTest, InsertReturnsTheStoredValue)
{
	VarenTest::CountingAllocator oAllocator;
	IntMap oMap(&oAllocator);
	int* pValue = oMap.Insert(4, 1);
	for (int i = 0; i < 50; i++) oMap.Insert(i, i); // nodes never move
	*pValue = 77;

	// The loop also inserted 4/4, so key 4 is there twice, and the value 77 tells that the write
	// through the old pointer reached the first one.
	bool bSeen = false;
	for (IntMap::Iterator it = oMap.Begin(); it != oMap.End(); it++)
		if (it->first == 4 && it->second == 77) bSeen = true;
	EXPECT_TRUE(bSeen);
	oMap.Clear();
}

// Extreme keys would overflow a difference; the order stays right.
TEST(T2RedBlackTreeTest, ComparatorOrdersKeysFarApart)
{
	// With 32-bit int, INT_MIN - INT_MAX does not fit; wrapped round it would be 1 and claim the
	// wrong order. For the unsigned pair, the difference 0xFFFFFFFE read as an int would be -2,
	// again the wrong sign.
	EXPECT_LT(TComparator<int>::Compare(INT_MIN, INT_MAX), 0);
	EXPECT_GT(TComparator<int>::Compare(INT_MAX, INT_MIN), 0);
	EXPECT_EQ(TComparator<int>::Compare(-3, -3), 0);
	EXPECT_GT(TComparator<unsigned int>::Compare(0xFFFFFFFFu, 1u), 0);

	VarenTest::CountingAllocator oAllocator;
	IntMap oMap(&oAllocator);
	const int aKeys[] = {INT_MAX, 0, INT_MIN, -1, INT_MAX - 1, INT_MIN + 1};
	for (int iKey : aKeys) oMap.Insert(iKey, iKey);
	for (int iKey : aKeys) {
		IntMap::Iterator it = oMap.Find(iKey);
		ASSERT_TRUE(it != oMap.End()) << iKey;
		EXPECT_EQ(it->second, iKey);
	}
	std::vector<std::pair<int, int>> vecWalk = MapContents(oMap);
	// Each value equals its key, so sorted pairs mean sorted keys.
	EXPECT_TRUE(std::is_sorted(vecWalk.begin(), vecWalk.end()));
	oMap.Clear();
}

TEST(T2RedBlackTreeTest, SuccessorAndPredecessorAtTheEnds)
{
	VarenTest::CountingAllocator oAllocator;
	T2RedBlackTree<int> oTree(&oAllocator);
	// For a tree the end position is the root sentinel itself, which is why its node can serve as
	// a start or an end below.
	Node* pRoot = oTree.End().GetNode();

	// Empty tree: the walk from the root sentinel ends at once.
	EXPECT_EQ(T2GenericRedBlackTree::GetSuccessor(pRoot), Nil());
	EXPECT_EQ(T2GenericRedBlackTree::GetPredecessor(pRoot), Nil());

	for (int i : {5, 1, 9, 3, 7}) oTree.Insert(i);
	Node* pFirst = oTree.Begin().GetNode();
	Node* pLast = oTree.Find(9).GetNode();

	// The two ends differ. The tree hangs on the sentinel's left, so the sentinel comes after the
	// largest element, while nothing comes before the smallest and its predecessor is nil.
	EXPECT_EQ(T2GenericRedBlackTree::GetSuccessor(pLast), pRoot);
	EXPECT_EQ(T2GenericRedBlackTree::GetSuccessor(pRoot), Nil());
	EXPECT_EQ(T2GenericRedBlackTree::GetSuccessor(Nil()), Nil());
	EXPECT_EQ(T2GenericRedBlackTree::GetPredecessor(pFirst), Nil());
	EXPECT_EQ(T2GenericRedBlackTree::GetPredecessor(pRoot), pLast);
	EXPECT_EQ(T2GenericRedBlackTree::GetPredecessor(Nil()), Nil());

	std::vector<int> vecBackwards;
	// Going backwards ends at nil and does not pass the root sentinel, so nil is the right stop
	// here.
	for (Node* p = pLast; p != Nil(); p = T2GenericRedBlackTree::GetPredecessor(p))
		vecBackwards.push_back(static_cast<T2RedBlackTreeNode<int>*>(p)->m_oValue);
	EXPECT_EQ(vecBackwards, (std::vector<int>{9, 7, 5, 3, 1}));

	oTree.EraseRange(oTree.Begin().GetNode(), pRoot);
}

struct MisuseCase
{
	const char* m_szName;
	// Together with m_iTo this is turned into a node pointer by the pick lambda below.
	int m_iFrom; // index of the first node: -1 the root sentinel, -2 nil, -3 null
	int m_iTo;
	const char* m_szReport; // null when nothing is reported
	int m_iLeft;            // elements left of five
};

TEST(T2RedBlackTreeTest, EraseRangeChecksItsEnds)
{
	// The tree holds 0, 10, 20, 30, 40. The end of a range is not erased: from index 1 to 3
	// removes 10 and 20 and leaves three elements. Root to root is an empty range and passes
	// quietly, while the other ranges starting at the root are refused.
	const MisuseCase aCases[] = {
	    {"root to root", -1, -1, nullptr, 5},
	    {"first to root", 0, -1, nullptr, 0},
	    {"second to fourth", 1, 3, nullptr, 3},
	    {"root to a node", -1, 2, "a_pFrom != &m_oRoot || a_pTo == &m_oRoot", 5},
	    {"null start", -3, -1, "a_pFrom != TNULL", 5},
	    {"nil start", -2, -1, "a_pFrom != &ms_oNil", 5},
	    {"null end", 0, -3, "a_pTo != TNULL", 5},
	    {"nil end", 0, -2, "a_pTo != &ms_oNil", 5},
	    {"end before start", 3, 1, "bToFollowsFrom", 5},
	};
	for (const MisuseCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		VarenTest::AssertCapture oCapture;
		VarenTest::CountingAllocator oAllocator;
		T2RedBlackTree<int> oTree(&oAllocator);
		std::vector<Node*> vecNodes;
		// Inserted in ascending order, so the index in vecNodes is also the position in the tree.
		for (int i = 0; i < 5; i++) vecNodes.push_back(oTree.Insert(i * 10).GetNode());
		auto pick = [&](int a_iIndex) -> Node* {
			switch (a_iIndex) {
			case -1: return oTree.End().GetNode();
			case -2: return Nil();
			case -3: return nullptr;
			default: return vecNodes[a_iIndex];
			}
		};

		oTree.EraseRange(pick(rCase.m_iFrom), pick(rCase.m_iTo));

		// A refused range gives exactly one report and, as the counts below show, removes nothing.
		// That holds for the end before the start too, so the order is checked before the first
		// node goes.
		EXPECT_EQ(oCapture.Count(), rCase.m_szReport ? 1u : 0u);
		if (rCase.m_szReport) {
			EXPECT_TRUE(oCapture.Saw(rCase.m_szReport));
		}
		EXPECT_EQ(CheckTree<int>(oTree.End().GetNode()).size(), size_t(rCase.m_iLeft));
		EXPECT_EQ(oAllocator.LiveBlocks(), size_t(rCase.m_iLeft));
		// Every case builds its own tree, which has to be empty when the loop body ends.
		oTree.EraseRange(oTree.Begin().GetNode(), oTree.End().GetNode());
	}
}

TEST(T2RedBlackTreeTest, EraseOfEndIsReportedAndHarmless)
{
	VarenTest::AssertCapture oCapture;
	VarenTest::CountingAllocator oAllocator;
	T2RedBlackTree<int> oTree(&oAllocator);
	oTree.Insert(1);
	oTree.Insert(2);

	oTree.Erase(oTree.End());
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_TRUE(oCapture.Saw("a_oIter.GetNode() != &m_oRoot"));

	// No tree operation here yields an iterator on nil, so it is built by hand to reach the second
	// check.
	oTree.Erase(T2RedBlackTree<int>::Iterator(Nil()));
	EXPECT_TRUE(oCapture.Saw("a_oIter.GetNode() != &ms_oNil"));
	EXPECT_EQ(CheckTree<int>(oTree.End().GetNode()), (std::vector<int>{1, 2}));
	oTree.EraseRange(oTree.Begin().GetNode(), oTree.End().GetNode());
}

// Counts the values alive, so the test sees which operation destroys what.
struct Counted
{
	static int s_iAlive;
	int m_iKey;

	Counted() : m_iKey(0) { s_iAlive++; }
	Counted(int a_iKey) : m_iKey(a_iKey) { s_iAlive++; }
	// Copies count as well, so temporaries balance out. Declaring this constructor also means
	// there is no implicit move, and a moved value is counted as a copy.
	Counted(const Counted& a_rOther) : m_iKey(a_rOther.m_iKey) { s_iAlive++; }
	~Counted() { s_iAlive--; }
	bool operator<(const Counted& a_rOther) const { return m_iKey < a_rOther.m_iKey; }
};
int Counted::s_iAlive = 0;

TEST(T2RedBlackTreeTest, MapDestroysThePairsItRemoves)
{
	VarenTest::CountingAllocator oAllocator;
	{
		T2Map<int, Counted> oMap(&oAllocator);
		for (int i = 0; i < 6; i++) oMap.Insert(i, Counted(i));
		// Six and not more: the temporaries passed to Insert are gone, so just the stored values
		// are alive.
		EXPECT_EQ(Counted::s_iAlive, 6);

		oMap.Remove(oMap.Find(2));
		EXPECT_EQ(Counted::s_iAlive, 5);
		EXPECT_EQ(oAllocator.LiveBlocks(), 5u);

		oMap.Clear();
		EXPECT_EQ(Counted::s_iAlive, 0);
		EXPECT_EQ(oAllocator.LiveBlocks(), 0u);
	}
	EXPECT_EQ(Counted::s_iAlive, 0);
}

// The destructor reports a map that still has elements but then cleans up all the same: one report
// for four elements, no block left and no value alive.
TEST(T2RedBlackTreeTest, DestroyingAFullMapReportsAndFreesItsNodes)
{
	VarenTest::AssertCapture oCapture;
	VarenTest::CountingAllocator oAllocator;
	{
		T2Map<int, Counted> oMap(&oAllocator);
		for (int i = 0; i < 4; i++) oMap.Insert(i, Counted(i));
	}
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_TRUE(oCapture.Saw("m_iNumElements == 0"));
	EXPECT_EQ(oAllocator.LiveBlocks(), 0u);
	EXPECT_EQ(Counted::s_iAlive, 0);
}

TEST(T2RedBlackTreeTest, NodesAreAlignedForTheirValues)
{
	struct alignas(16) Wide
	{
		double m_adValues[2];
		bool operator<(const Wide& a_rOther) const { return m_adValues[0] < a_rOther.m_adValues[0]; }
	};
	VarenTest::CountingAllocator oAllocator;
	T2RedBlackTree<Wide> oTree(&oAllocator);
	T2RedBlackTree<Wide>::Iterator it = oTree.Insert(Wide{{1.0, 2.0}});
	// The tree must ask for the alignment of the whole node, which is at least that of its value;
	// without it the 16-byte check below could pass by luck.
	EXPECT_EQ(oAllocator.LastAlignment(), alignof(T2RedBlackTreeNode<Wide>));
	EXPECT_EQ(reinterpret_cast<uintptr_t>(&*it) % 16, 0u);
	oTree.Erase(it);
}

TEST(T2RedBlackTreeTest, DeletingOnASecondThreadIsReported)
{
	VarenTest::AssertCapture oCapture;
	VarenTest::CountingAllocator oAllocator;
	IntMap oMain(&oAllocator);
	oMain.Insert(1, 1);
	oMain.Clear(); // this thread deletes first

	// The worker uses its own map and allocator and is still reported, so the owning thread is
	// fixed across trees and not per map. That fits the nil node, which all trees share.
	std::thread oWorker([] {
		VarenTest::CountingAllocator oWorkerAllocator;
		IntMap oMap(&oWorkerAllocator);
		oMap.Insert(1, 1);
		oMap.Clear();
	});
	// Joining first makes sure that the worker's report is in before it is counted.
	oWorker.join();
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_TRUE(oCapture.Saw("bOwner"));
}

// A map used by a static constructor of this file: the shared nil node is ready before any
// constructor runs, whatever the order of the files.
VarenTest::CountingAllocator s_oStaticAllocator;
struct StaticUser
{
	bool m_bWorked = false;
	StaticUser()
	{
		IntMap oMap(&s_oStaticAllocator);
		// Twenty insertions over the keys 0 to 6, so there are duplicates; key 3 must be found and
		// key 8 must not.
		for (int i = 0; i < 20; i++) oMap.Insert(i % 7, i);
		m_bWorked = oMap.Find(3) != oMap.End() && oMap.Find(8) == oMap.End();
		oMap.Clear();
		m_bWorked = m_bWorked && oMap.IsEmpty();
	}
};
// Must stay below s_oStaticAllocator: statics of one file are constructed in the order of their
// definitions, and this constructor already uses the allocator.
StaticUser s_oStaticUser;

TEST(T2RedBlackTreeTest, WorksDuringStaticInitialisation)
{
	// The map was used before main, outside any test, so the constructor kept its result in a flag
	// that is checked here.
	EXPECT_TRUE(s_oStaticUser.m_bWorked);
	EXPECT_EQ(s_oStaticAllocator.LiveBlocks(), 0u);
}

} // namespace
