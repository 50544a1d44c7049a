/*
 * Checks a bounding-box tree in three respects: the shape it builds, the items its plane and
 * sphere walks report, and its answer to misuse. The tree works on pointers to items the test
 * owns, asks BoxOf for their boxes and hands visited items to Record, which collects their ids in
 * a vector passed as user data. The box callback has to be set before the first AddItem; Build
 * follows, then the planes or sphere, then Render.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/Render/TBoxTree.h"
#include "tests/support/AssertCapture.h"

using Varen::TAABB;
using Varen::TBoxTree;
using Varen::TPlane;
using Varen::TSphere;
using Varen::TVector3;
using Varen::TVector4;

namespace {

struct Item
{
	int m_iId;
	TAABB m_oBox;
};

Item MakeItem(int a_iId, float a_fX, float a_fY, float a_fZ, float a_fHalf)
{
	Item oItem;
	oItem.m_iId = a_iId;
	oItem.m_oBox.m_vCentre = TVector4(a_fX, a_fY, a_fZ, 1.0f);
	oItem.m_oBox.m_vHalfExtents = TVector4(a_fHalf, a_fHalf, a_fHalf, 0.0f);
	return oItem;
}

TAABB* BoxOf(TAABB* a_pOut, void* a_pItem)
{
	*a_pOut = static_cast<Item*>(a_pItem)->m_oBox;
	return a_pOut;
}

void Record(void* a_pItem, void* a_pUserData)
{
	static_cast<std::vector<int>*>(a_pUserData)->push_back(static_cast<Item*>(a_pItem)->m_iId);
}

// "(a b)" for inner nodes, the item id for leaves.
std::string Shape(const TBoxTree::Node* a_pNode)
{
	// Recurses once per level, which suits the small trees compared here; the 3000-item chain is
	// checked by its item count instead.
	if (a_pNode->IsLeaf()) return std::to_string(static_cast<Item*>(a_pNode->m_pItem)->m_iId);
	return "(" + Shape(a_pNode->m_pLeft) + " " + Shape(a_pNode->m_pRight) + ")";
}

// The merge rule stated plainly: scan every pair (a, b), b after a in list order (newest
// first), keep the first pair whose union has the strictly smallest product of half-extents.
std::string ReferenceShape(const std::vector<Item>& a_rItems)
{
	struct Entry
	{
		std::string m_strShape;
		TAABB m_oBox;
	};
	std::vector<Entry> vecList;
	// Inserting at the front puts the newest item first: items 1, 2, 3 give the list 3, 2, 1,
	// which is why the expected shapes name the later item on the left.
	for (const Item& rItem : a_rItems)
		vecList.insert(vecList.begin(), Entry{std::to_string(rItem.m_iId), rItem.m_oBox});
	while (vecList.size() > 1)
	{
		size_t uiA = 0, uiB = 1;
		float fBest = 0.0f;
		bool bFound = false;
		for (size_t a = 0; a < vecList.size(); a++)
			for (size_t b = a + 1; b < vecList.size(); b++)
			{
				TAABB oUnion;
				TBoxTree::Union(oUnion, vecList[a].m_oBox, vecList[b].m_oBox);
				const float fMeasure = TBoxTree::Measure(oUnion);
				// The comparison is strict, so on a tie the pair met first in list order is kept.
				if (!bFound || fMeasure < fBest)
				{
					bFound = true;
					fBest = fMeasure;
					uiA = a;
					uiB = b;
				}
			}
		Entry oMerged;
		oMerged.m_strShape = "(" + vecList[uiA].m_strShape + " " + vecList[uiB].m_strShape + ")";
		TBoxTree::Union(oMerged.m_oBox, vecList[uiA].m_oBox, vecList[uiB].m_oBox);
		// uiB is greater than uiA, so erasing it first leaves uiA pointing at the right entry.
		vecList.erase(vecList.begin() + uiB);
		vecList.erase(vecList.begin() + uiA);
		// The merged entry goes to the front and counts as the newest in the next scan. The loop
		// removes two entries and adds one, so it ends with a single root.
		vecList.insert(vecList.begin(), oMerged);
	}
	return vecList[0].m_strShape;
}

// An axis-aligned cube |x|, |y|, |z| <= a_fHalf with outward normals.
void CubePlanes(TPlane* a_pPlanes, float a_fHalf)
{
	// The fourth value is the distance along the outward normal: with 10, the first plane keeps x
	// <= 10 and the second keeps -x <= 10.
	a_pPlanes[0] = TPlane(1, 0, 0, a_fHalf);
	a_pPlanes[1] = TPlane(-1, 0, 0, a_fHalf);
	a_pPlanes[2] = TPlane(0, 1, 0, a_fHalf);
	a_pPlanes[3] = TPlane(0, -1, 0, a_fHalf);
	a_pPlanes[4] = TPlane(0, 0, 1, a_fHalf);
	a_pPlanes[5] = TPlane(0, 0, -1, a_fHalf);
}

class BoxTreeTest : public ::testing::Test
{
protected:
	void Build(std::vector<Item>& a_rItems)
	{
		// The tree receives addresses of the vector's elements, so the vector must not grow or go
		// away between here and the last Render.
		m_oTree.m_pMakeAABBFunction = BoxOf;
		m_oTree.m_pRenderFunction = Record;
		m_oTree.m_pRenderUserData = &m_vecRendered;
		for (Item& rItem : a_rItems)
			m_oTree.AddItem(&rItem);
		m_oTree.Build();
	}

	TBoxTree m_oTree;
	std::vector<int> m_vecRendered;
};

TEST_F(BoxTreeTest, OneItemIsItsOwnRoot)
{
	std::vector<Item> vecItems = {MakeItem(7, 0, 0, 0, 1)};
	Build(vecItems);
	ASSERT_TRUE(m_oTree.IsBuilt());
	ASSERT_NE(m_oTree.GetRoot(), nullptr);
	EXPECT_TRUE(m_oTree.GetRoot()->IsLeaf());
	TPlane aPlanes[6];
	CubePlanes(aPlanes, 10);
	m_oTree.m_pPlanes = aPlanes;
	m_oTree.Render();
	EXPECT_EQ(m_vecRendered, std::vector<int>({7}));
}

TEST_F(BoxTreeTest, MergesMatchTheExhaustiveScan)
{
	// Coinciding boxes (ids 1 and 3) merge first although another item lies between them.
	std::vector<Item> vecThree = {MakeItem(1, 0, 0, 0, 1), MakeItem(2, 5, 0, 0, 1), MakeItem(3, 0, 0, 0, 1)};
	Build(vecThree);
	EXPECT_EQ(Shape(m_oTree.GetRoot()), "((3 1) 2)");

	// Random boxes, and flat ones whose measures tie at 0 so list order decides.
	std::mt19937 oRandom(12345);
	std::uniform_real_distribution<float> oPos(-50.0f, 50.0f), oSize(0.1f, 4.0f);
	for (int iRun = 0; iRun < 3; iRun++)
	{
		std::vector<Item> vecItems;
		for (int i = 0; i < 60; i++)
		{
			vecItems.push_back(MakeItem(i, oPos(oRandom), oPos(oRandom), oPos(oRandom), oSize(oRandom)));
			if (iRun == 2) vecItems.back().m_oBox.m_vHalfExtents.z = 0.0f;
		}
		// The fixture's tree already holds the three items above, so each run builds a separate
		// one. The seed is constant, which makes a failing run repeatable.
		TBoxTree oTree;
		oTree.m_pMakeAABBFunction = BoxOf;
		for (Item& rItem : vecItems)
			oTree.AddItem(&rItem);
		oTree.Build();
		EXPECT_EQ(Shape(oTree.GetRoot()), ReferenceShape(vecItems)) << "run " << iRun;
	}
}

TEST_F(BoxTreeTest, PlaneWalkCullsAndOrdersNearestFirst)
{
	// Item 4 spans x from 39 to 41, beyond the plane at 10, while the outermost of the others
	// reach only -7 and 7. Four of the five survive.
	std::vector<Item> vecItems = {MakeItem(0, -6, 0, 0, 1), MakeItem(1, -3, 0, 0, 1), MakeItem(2, 3, 0, 0, 1),
	                              MakeItem(3, 6, 0, 0, 1), MakeItem(4, 40, 0, 0, 1)};
	Build(vecItems);
	TPlane aPlanes[6];
	CubePlanes(aPlanes, 10);
	m_oTree.m_pPlanes = aPlanes;

	m_oTree.Render();
	// Without the nearest-first flag the test makes no claim about order, so the ids are sorted
	// before comparing.
	std::vector<int> vecSorted = m_vecRendered;
	std::sort(vecSorted.begin(), vecSorted.end());
	EXPECT_EQ(vecSorted, std::vector<int>({0, 1, 2, 3}));

	// From the right, items come right to left; from the far left, left to right.
	m_oTree.m_uiFlags = TBoxTree::FLAGS_NEAREST_FIRST;
	// From x = 8 the centres of items 3, 2, 1, 0 lie 2, 5, 11 and 14 away; from x = -8 the same
	// distances apply in the opposite order.
	m_oTree.m_vSortPoint = TVector4(8, 0, 0, 1);
	m_vecRendered.clear();
	m_oTree.Render();
	EXPECT_EQ(m_vecRendered, std::vector<int>({3, 2, 1, 0}));
	m_oTree.m_vSortPoint = TVector4(-8, 0, 0, 1);
	m_vecRendered.clear();
	m_oTree.Render();
	EXPECT_EQ(m_vecRendered, std::vector<int>({0, 1, 2, 3}));
}

TEST_F(BoxTreeTest, EqualDistancesWalkTheRightChildFirst)
{
	std::vector<Item> vecItems = {MakeItem(0, -2, 0, 0, 1), MakeItem(1, 2, 0, 0, 1)};
	Build(vecItems);
	// Item 1 is newer and becomes the left child. The expected walk 0, 1 therefore shows the right
	// child being visited first.
	ASSERT_EQ(Shape(m_oTree.GetRoot()), "(1 0)");
	TPlane aPlanes[6];
	CubePlanes(aPlanes, 10);
	m_oTree.m_pPlanes = aPlanes;
	m_oTree.m_uiFlags = TBoxTree::FLAGS_NEAREST_FIRST;
	m_oTree.Render();
	EXPECT_EQ(m_vecRendered, std::vector<int>({0, 1}));
}

TEST_F(BoxTreeTest, SphereWalkVisitsOverlappingItems)
{
	std::vector<Item> vecItems = {MakeItem(0, 0, 0, 0, 1), MakeItem(1, 10, 0, 0, 1), MakeItem(2, 20, 0, 0, 1)};
	Build(vecItems);
	// The sphere spans x from 10.9 to 14.1. Item 1 ends at 11 and is overlapped by 0.1, whereas
	// item 2 begins at 19.
	const TSphere oSphere(TVector3(12.5f, 0, 0), 1.6f);
	m_oTree.m_pSphere = &oSphere;
	m_oTree.m_uiFlags = TBoxTree::FLAGS_SPHERE_WALK;
	m_oTree.Render();
	EXPECT_EQ(m_vecRendered, std::vector<int>({1}));
}

TEST_F(BoxTreeTest, MisuseIsReportedAndRefused)
{
	VarenTest::AssertCapture oCapture;
	TBoxTree oEmpty;
	// Building without items leaves the tree unbuilt, and adding to a tree that has no box
	// callback is reported by the name of the missing member.
	oEmpty.Build();
	EXPECT_FALSE(oEmpty.IsBuilt());
	oEmpty.AddItem(nullptr);
	EXPECT_TRUE(oCapture.Saw("m_pMakeAABBFunction"));

	std::vector<Item> vecItems = {MakeItem(0, 0, 0, 0, 1)};
	Build(vecItems);
	// An item added after Build must not show up: the last walk still reports id 0 alone. The walk
	// before it has no planes, so it is reported and visits nothing.
	Item oLate = MakeItem(1, 0, 0, 0, 1);
	m_oTree.AddItem(&oLate);
	m_oTree.Render();
	EXPECT_TRUE(oCapture.Saw("m_pPlanes"));
	EXPECT_TRUE(m_vecRendered.empty());
	TPlane aPlanes[6];
	CubePlanes(aPlanes, 10);
	m_oTree.m_pPlanes = aPlanes;
	m_oTree.Render();
	EXPECT_EQ(m_vecRendered, std::vector<int>({0}));
}

TEST_F(BoxTreeTest, ChainShapedTreeIsWalkedAndFreedWithoutRecursion)
{
	// Boxes growing along a line merge into a chain as deep as the item count.
	std::vector<Item> vecItems;
	// Item i spans x from 0.5i - 0.5 to 2.5i + 0.5, so item 2 covers 0.5 to 5.5. The last one ends
	// near 7500, far inside planes at 1e7, so the walk has to report all 3000.
	for (int i = 0; i < 3000; i++)
		vecItems.push_back(MakeItem(i, float(i) * 1.5f, 0, 0, 0.5f + float(i)));
	Build(vecItems);
	TPlane aPlanes[6];
	CubePlanes(aPlanes, 1e7f);
	m_oTree.m_pPlanes = aPlanes;
	m_oTree.Render();
	EXPECT_EQ(m_vecRendered.size(), vecItems.size());
}

} // namespace
