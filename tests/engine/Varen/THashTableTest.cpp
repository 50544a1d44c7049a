/*
 * Exercises a hash table whose items lie in one array and are chained per bucket through nodes
 * that refer to each other by index. The tests create a table with an item capacity, item size,
 * bucket count and node capacity, insert keys, then look at node indexes, chain links and the item
 * array directly. Replacement hash functions force collisions or bad buckets, and AssertCapture
 * records the assertion texts that misuse raises. Create has to come before use, and Destroy
 * before the destructor, which otherwise reports.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Varen/THashTable.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

// A text key as the users pass it: a buffer of the item size, zero-padded.
struct Name
{
	char m_acText[16];
	explicit Name(const char* a_szText)
	{
		std::memset(m_acText, 0, sizeof(m_acText));
		// At most 15 characters are copied, so the last byte stays zero and the text is
		// terminated.
		std::strncpy(m_acText, a_szText, sizeof(m_acText) - 1);
	}
};

// The address of a key that lives until the end of the full expression.
const Name* At(const Name& a_rName) { return &a_rName; }

const char* ItemText(THashTable& a_rTable, THashTable::HashNode* a_pNode)
{
	// Items lie back to back, so item 2 of a table of 16-byte names starts at byte 32.
	return static_cast<const char*>(a_rTable.GetItemArray()) + a_pNode->m_iItemIndex * a_rTable.GetItemSize();
}

TINT FirstBucket(const void*, TINT, TINT) { return 0; }
// One past the last valid bucket index.
TINT BadBucket(const void*, TINT, TINT a_iBucketCount) { return a_iBucketCount; }

TEST(THashTableTest, DefaultHashIsTheElfHash)
{
	// With h = h * 16 + c the steps are 0x61, 0x672 and 0x6783; for the next line, 0x6783 is
	// 26499, and 26499 % 7 is 4.
	EXPECT_EQ(THashTable::DefaultHash("abc", 3, 0x7FFFFFFF), 0x6783);
	EXPECT_EQ(THashTable::DefaultHash("abc", 3, 7), 4);
	// Long keys fold their top bits back in and stay below 2^28.
	std::string strLong(64, '\xFF');
	EXPECT_LT(THashTable::DefaultHash(strLong.data(), 64, 0x7FFFFFFF), 1 << 28);
}

TEST(THashTableTest, ItemsAreFoundAndKeptInInsertionOrder)
{
	VarenTest::AssertCapture oCapture;
	THashTable oTable;
	ASSERT_TRUE(oTable.Create(8, sizeof(Name), 5, 0));

	const char* aszNames[] = {"city", "docks", "park", "tower"};
	// The key is a temporary that is gone after this statement, so the later lookups can succeed
	// only because the table keeps its own copy.
	for (const char* szName : aszNames) ASSERT_NE(oTable.FindOrInsert(At(Name(szName))), nullptr);
	EXPECT_EQ(oTable.GetItemCount(), 4);

	for (int i = 0; i < 4; i++) {
		THashTable::HashNode* pNode = oTable.Find(At(Name(aszNames[i])));
		ASSERT_NE(pNode, nullptr) << aszNames[i];
		EXPECT_EQ(pNode->m_iItemIndex, i);
		EXPECT_STREQ(ItemText(oTable, pNode), aszNames[i]);
	}
	EXPECT_EQ(oTable.Find(At(Name("sewer"))), nullptr);

	// FindOrInsert of a present key adds nothing.
	THashTable::HashNode* pAgain = oTable.FindOrInsert(At(Name("park")));
	EXPECT_EQ(pAgain->m_iItemIndex, 2);
	EXPECT_EQ(oTable.GetItemCount(), 4);

	oTable.Destroy();
	EXPECT_EQ(oTable.Find(At(Name("park"))), nullptr);
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST(THashTableTest, LaterItemHeadsItsBucket)
{
	THashTable oTable;
	ASSERT_TRUE(oTable.Create(4, sizeof(Name), 3, 4));
	oTable.SetHashFunction(FirstBucket);

	THashTable::HashNode* pFirst = oTable.Insert(At(Name("a")));
	THashTable::HashNode* pSecond = oTable.Insert(At(Name("b")));
	ASSERT_NE(pSecond, nullptr);
	EXPECT_EQ(oTable.GetBuckets()[0], 1) << "the newer node heads the chain";
	EXPECT_EQ(pSecond->m_iNext, 0);
	// -1 ends a chain: the bucket leads to node 1, and that one to node 0.
	EXPECT_EQ(pFirst->m_iNext, -1);
	EXPECT_EQ(oTable.Find(At(Name("a"))), pFirst);
	EXPECT_EQ(oTable.Find(At(Name("b"))), pSecond);
	oTable.Destroy();
}

TEST(THashTableTest, CapacityIsFixedAtCreation)
{
	VarenTest::AssertCapture oCapture;
	THashTable oTable;
	// A node capacity below the item capacity is raised to it.
	ASSERT_TRUE(oTable.Create(3, 4, 7, 1));
	const TINT32 aiKeys[] = {10, 20, 30, 40};
	for (int i = 0; i < 3; i++) EXPECT_NE(oTable.Insert(&aiKeys[i]), nullptr);

	EXPECT_EQ(oTable.Insert(&aiKeys[3]), nullptr);
	EXPECT_EQ(oTable.FindOrInsert(&aiKeys[3]), nullptr);
	EXPECT_TRUE(oCapture.Saw("!( ( m_iHashNodeCount == m_iHashNodeCountTotal ) || ( m_iItemCount == m_iItemCountTotal ) )"));
	EXPECT_EQ(oTable.GetItemCount(), 3);
	oTable.Destroy();
}

// Visit is a plain function with no context argument, so it leaves its results here, and the test
// clears them first.
std::vector<std::string> s_vecVisited;
TBOOL Visit(void* a_pItem)
{
	s_vecVisited.push_back(static_cast<const char*>(a_pItem));
	return s_vecVisited.back() != "stop";
}

TEST(THashTableTest, ForEachItemWalksInInsertionOrderUntilFalse)
{
	THashTable oTable;
	ASSERT_TRUE(oTable.Create(8, sizeof(Name), 4, 8));
	s_vecVisited.clear();
	EXPECT_TRUE(oTable.ForEachItem(Visit));
	EXPECT_TRUE(s_vecVisited.empty());

	for (const char* szName : {"one", "two", "stop", "four"}) oTable.Insert(At(Name(szName)));
	EXPECT_FALSE(oTable.ForEachItem(Visit));
	// The item that returns false has itself been visited; only the ones after it are skipped.
	EXPECT_EQ(s_vecVisited, (std::vector<std::string>{"one", "two", "stop"}));
	oTable.Destroy();
}

TEST(THashTableTest, MisuseIsReportedAndReturnsNothing)
{
	VarenTest::AssertCapture oCapture;
	THashTable oTable;
	TINT32 iKey = 5;
	EXPECT_EQ(oTable.Find(&iKey), nullptr);
	EXPECT_EQ(oTable.Insert(&iKey), nullptr);
	EXPECT_TRUE(oCapture.Saw("0 != m_iItemSize"));

	EXPECT_FALSE(oTable.Create(4, 4, 0, 4)) << "no buckets";
	EXPECT_FALSE(oTable.Create(4, 0, 3, 4)) << "no item size";
	// The refused calls above left the table uncreated, so this one succeeds, and the next is
	// refused because the buckets already exist.
	ASSERT_TRUE(oTable.Create(4, 4, 3, 4));
	EXPECT_FALSE(oTable.Create(4, 4, 3, 4));
	EXPECT_TRUE(oCapture.Saw("TNULL == m_pBuckets"));

	// A hash function that answers outside the buckets stores and finds nothing.
	oTable.SetHashFunction(BadBucket);
	EXPECT_EQ(oTable.Insert(&iKey), nullptr);
	EXPECT_EQ(oTable.Find(&iKey), nullptr);
	EXPECT_TRUE(oCapture.Saw("iBucket >= 0 && iBucket < m_iBucketCount"));
	// The refused insert used up no item slot.
	EXPECT_EQ(oTable.GetItemCount(), 0);

	// Destroyed by its destructor without Destroy: reported, and nothing leaks.
	oCapture.Clear();
	{
		THashTable oForgotten;
		oForgotten.Create(4, 4, 3, 4);
	}
	EXPECT_TRUE(oCapture.Saw("TNULL == m_pBuckets"));
	oTable.Destroy();
}

} // namespace
