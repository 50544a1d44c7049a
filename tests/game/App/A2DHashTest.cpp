/*
 * Checks a grid hash that files items by their x and z position and finds them again by radius and
 * direction. AddItem enters an item into the buckets of the cells it covers, taking one reference
 * per bucket from a fixed pool, and RemoveItem returns them. Queries write into a result array of
 * fixed capacity and mark items with a running stamp. The hash keeps pointers to items, so the
 * tests remove their items before these go out of scope.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <vector>

#include "game/App/A2DHash.h"
#include "tests/support/AssertCapture.h"

using Varen::TVector4;

namespace {

class TestItem : public A2DHashItem
{
public:
	TestItem(TFLOAT a_fX, TFLOAT a_fZ, TFLOAT a_fRadius) : m_vPosition(a_fX, 0.0f, a_fZ, 1.0f), m_fRadius(a_fRadius) {}
	TVector4 GetPosition() const override { return m_vPosition; }
	TFLOAT GetRadius() const override { return m_fRadius; }

	TVector4 m_vPosition;
	TFLOAT m_fRadius;
};

// Shared by the whole test program, so a test has to clear it before counting resets.
std::vector<TUINT32> s_vecResets;
void RecordReset(TUINT32 a_uiStamp) { s_vecResets.push_back(a_uiStamp); }

// Cells of size 1 over [0, 100] x [0, 100].
class A2DHashTest : public testing::Test
{
protected:
	// The first number limits the results of a query, the second is the size of the reference
	// pool. Tests call this again to replace the capacities chosen in SetUp.
	void Create(TINT a_iResults, TINT a_iRefs)
	{
		m_oHash.Create(nullptr, &RecordReset, 0.0f, 0.0f, 100.0f, 100.0f, 100, 100, a_iResults, a_iRefs,
		               A2DHash::A2DHASH_BUCKET_COUNT);
	}
	void SetUp() override { Create(200, 2048); }

	std::vector<A2DHashItem*> Query(TFLOAT a_fX, TFLOAT a_fZ, const TVector4& a_rDirection, TFLOAT a_fRadius,
	                                TINT a_iMax = 200)
	{
		// Starts at an impossible count, so the value used below has to come from the query.
		TINT iCount = -1;
		A2DHashItem** ppItems = m_oHash.GetItemsInRadius(TVector4(a_fX, 0.0f, a_fZ, 1.0f), a_rDirection, a_fRadius,
		                                                 iCount, a_iMax);
		return std::vector<A2DHashItem*>(ppItems, ppItems + iCount);
	}

	A2DHash m_oHash;
	const TVector4 m_vForward{0.0f, 0.0f, 1.0f, 0.0f};
};

} // namespace

TEST_F(A2DHashTest, CellIndexRoundsTiesToEven)
{
	struct Case
	{
		TFLOAT m_fValue;
		TINT m_iCell;
	};
	// Negative values are rounded and then lowered by one: -0.4 rounds to 0 and gives -1, -1.6
	// rounds to -2 and gives -3. This keeps -0.4 and 0.4 in different cells.
	for (const Case& rCase : { Case{ 2.5f, 2 }, Case{ 3.5f, 4 }, Case{ -0.4f, -1 }, Case{ 0.4f, 0 }, Case{ -1.6f, -3 } }) {
		EXPECT_EQ(m_oHash.GetCellIndex(rCase.m_fValue, TFALSE), rCase.m_iCell) << rCase.m_fValue;
	}
	// One column moves the bucket back by 189, and the mask wraps that to 835.
	EXPECT_EQ(A2DHash::GetBucketIndex(1, 0), (1024 - 189) & 1023);
	EXPECT_EQ(A2DHash::GetBucketIndex(65, 189), A2DHash::GetBucketIndex(0, 0));
}

TEST_F(A2DHashTest, ItemHoldsOneReferencePerBucket)
{
	// Large enough that cells (c, r) and (c + 65, r + 189) share a bucket.
	TestItem oItem(50.0f, 50.0f, 100.0f);
	// The item spans about 200 x 200 cells but at most 1024 buckets. One reference per cell would
	// exhaust the pool of 2048.
	std::set<TINT> setBuckets;
	for (TINT r = m_oHash.GetCellIndex(-50.0f, TTRUE); r <= m_oHash.GetCellIndex(150.0f, TTRUE); r++)
		for (TINT c = m_oHash.GetCellIndex(-50.0f, TFALSE); c <= m_oHash.GetCellIndex(150.0f, TFALSE); c++)
			setBuckets.insert(A2DHash::GetBucketIndex(c, r));

	EXPECT_TRUE(m_oHash.AddItem(&oItem));
	EXPECT_EQ(2048 - m_oHash.GetNumFreeRefs(), static_cast<TINT>(setBuckets.size()));
	// Re-adding replaces the references.
	EXPECT_TRUE(m_oHash.AddItem(&oItem));
	EXPECT_EQ(2048 - m_oHash.GetNumFreeRefs(), static_cast<TINT>(setBuckets.size()));
	m_oHash.RemoveItem(&oItem);
	EXPECT_EQ(m_oHash.GetNumFreeRefs(), 2048);
	EXPECT_FALSE(oItem.IsInHash());
}

TEST_F(A2DHashTest, QueryKeepsOverlappingItemsInFront)
{
	TestItem oAhead(10.0f, 14.0f, 1.0f);
	TestItem oOnEdge(10.0f, 16.0f, 1.0f); // distance 6 = 1 + 5
	// Distance 2 is well within reach, but the dot product with the forward direction is negative.
	TestItem oBehind(10.0f, 8.0f, 1.0f);
	TestItem oSide(12.0f, 10.0f, 0.5f);   // dot 0 counts as in front
	for (TestItem* pItem : { &oAhead, &oOnEdge, &oBehind, &oSide }) m_oHash.AddItem(pItem);

	std::vector<A2DHashItem*> vecFound = Query(10.0f, 10.0f, m_vForward, 5.0f);
	std::set<A2DHashItem*> setFound(vecFound.begin(), vecFound.end());
	// An item covers several cells, so equal sizes show that it was returned once and not once per
	// cell.
	EXPECT_EQ(vecFound.size(), setFound.size());
	EXPECT_EQ(setFound, (std::set<A2DHashItem*>{ &oAhead, &oSide }));

	for (TestItem* pItem : { &oAhead, &oOnEdge, &oBehind, &oSide }) m_oHash.RemoveItem(pItem);
}

TEST_F(A2DHashTest, QueryStopsAtTheMaximumAndTheCapacity)
{
	Create(3, 2048);
	// A deque does not move its elements when it grows at the end.
	std::deque<TestItem> vecItems;
	for (int i = 0; i < 8; i++) vecItems.emplace_back(20.0f + static_cast<TFLOAT>(i), 20.0f, 0.5f);
	for (TestItem& rItem : vecItems) m_oHash.AddItem(&rItem);

	// All eight items lie within reach, so the counts come from the limits: first the caller's 2,
	// then the array's 3, which is also reported.
	EXPECT_EQ(Query(24.0f, 20.0f, m_vForward, 10.0f, 2).size(), 2u);
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(Query(24.0f, 20.0f, m_vForward, 10.0f, 200).size(), 3u);
	EXPECT_EQ(oCapture.Count(), 1u);
	for (TestItem& rItem : vecItems) m_oHash.RemoveItem(&rItem);
}

TEST_F(A2DHashTest, ExhaustedReferencePoolIsRefused)
{
	Create(200, 4);
	TestItem oBig(50.0f, 50.0f, 1.0f); // 3 x 3 cells
	VarenTest::AssertCapture oCapture;
	// Nine cells need more than the four references available. The call fails but keeps the four
	// it has already taken.
	EXPECT_FALSE(m_oHash.AddItem(&oBig));
	EXPECT_TRUE(oCapture.Saw("m_FreeListRoot.m_pNext != &m_FreeListRoot"));
	EXPECT_EQ(m_oHash.GetNumFreeRefs(), 0);
	// What was entered is still found and given back whole.
	EXPECT_EQ(Query(50.0f, 50.0f, m_vForward, 2.0f).size(), 1u);
	m_oHash.RemoveItem(&oBig);
	EXPECT_EQ(m_oHash.GetNumFreeRefs(), 4);
}

TEST_F(A2DHashTest, WrappedStampStillFindsItems)
{
	TestItem oItem(30.0f, 30.0f, 1.0f);
	m_oHash.AddItem(&oItem);
	s_vecResets.clear();
	// The largest 32-bit value makes the next query wrap around, which calls the reset callback
	// with 0. RecordReset only logs that value, so the item's own stamp is set by hand.
	A2DHash::SetQueryStamp(0xFFFFFFFFu);
	// The owner's reset sets every item to the value given.
	oItem.m_uiQueryStamp = 0;
	EXPECT_EQ(Query(30.0f, 30.0f, m_vForward, 2.0f).size(), 1u);
	EXPECT_EQ(s_vecResets, std::vector<TUINT32>{ 0u });
	EXPECT_EQ(Query(30.0f, 30.0f, m_vForward, 2.0f).size(), 1u);
	m_oHash.RemoveItem(&oItem);
}

TEST(A2DHashBounds, WorldBoundsFromTheTerrainGrid)
{
	TFLOAT fMinX, fMinY, fMaxX, fMaxY;
	TINT iXDiv, iYDiv;
	// The expected values fit terrain blocks of 150, three times the first argument, with a margin
	// of one block: 100 - 150 = -50 and 100 + 4 * 150 + 150 = 850. The width of 900 divided by 50
	// gives 18 cells.
	A2DHash::GetWorldBounds(50.0f, 100.0f, -200.0f, 4, 2, fMinX, fMinY, fMaxX, fMaxY, iXDiv, iYDiv);
	EXPECT_FLOAT_EQ(fMinX, -50.0f);
	EXPECT_FLOAT_EQ(fMinY, -350.0f);
	EXPECT_FLOAT_EQ(fMaxX, 850.0f);
	EXPECT_FLOAT_EQ(fMaxY, 250.0f);
	EXPECT_EQ(iXDiv, 18);
	EXPECT_EQ(iYDiv, 12);
}
