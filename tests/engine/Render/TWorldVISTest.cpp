/*
 * Runs the visibility walk over small hand-built worlds and compares what reaches the render
 * callback. A frame resets the visit records, updates the walk from cell 0 through the portals,
 * then renders: each visit's sphere tree is culled against the planes and surviving objects go to
 * the callback. The tests cover portal culling and cycles, plane dropping, the world transform,
 * full settings and tree stacks, and the rule that just one kind of callback may be set. The last
 * test feeds broken records to the soundness check.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Render/TRenderContext.h"
#include "engine/Render/TWorldVIS.h"
#include "tests/engine/Render/TWorldVISTestSupport.h"
#include "tests/support/AssertCapture.h"

using Varen::TMatrix44;
using Varen::TRenderContext;
using Varen::TSphere;
using Varen::TVector3;
using Varen::TWorldVIS;
namespace Data = Varen::TWorldVISData;

namespace {

struct Call
{
	Data::RenderObject* m_pObject;
	int m_iActivePlanes;
};

// Copies the active plane count at the moment of the call, since the traversal belongs to the walk
// and may change afterwards. The user data must point to a vector of Call.
void Collect(Data::RenderObject* a_pObject, TWorldVIS::Traversal* a_pTraversal, void* a_pUserData)
{
	static_cast<std::vector<Call>*>(a_pUserData)->push_back({a_pObject, a_pTraversal->m_oPlanes.m_iActivePlaneCount});
}

// The plain callback gets no user data, so its count has to live outside; a test must zero it
// before use.
int s_iPlainCalls = 0;
void CountPlain(Data::RenderObject*, TWorldVIS::Traversal*)
{
	s_iPlainCalls++;
}

TSphere Sphere(float a_fX, float a_fY, float a_fZ, float a_fRadius)
{
	return TSphere(TVector3(a_fX, a_fY, a_fZ), a_fRadius);
}

// The camera sits at the origin looking along +z: 90 degrees vertically, near 1, far 1000,
// on a 1280 x 720 display. Portals are 2 x 2 squares ten units ahead.
class WorldVISTest : public ::testing::Test
{
protected:
	// Every test starts with the user callback already set, which matters to any test that wants
	// the plain one.
	void SetUp() override
	{
		ASSERT_TRUE(m_oRender.Create());
		m_pContext = m_oRender.GetCurrentRenderContext();
		ASSERT_NE(m_pContext, nullptr);
		m_mProjection = VarenTest::UpdatedProjection(m_pContext);
		m_oVis.SetRenderCallbackUser(Collect, &m_vecCalls);
	}

	// The square spans x from a_fX to a_fX + 2 and y from -1 to 1 at z = 10. A facing of -1 points
	// its normal back at the camera and makes it passable; +1 turns it away.
	Data::Portal* AheadPortal(std::initializer_list<int> a_lCells, float a_fX = -1.0f, float a_fFacing = -1.0f)
	{
		return m_oArena.Quad(TVector3(a_fX, -1, 10), TVector3(2, 0, 0), TVector3(0, 2, 0), TVector3(0, 0, a_fFacing),
		                     a_lCells);
	}

	// One leaf over all of a cell's objects.
	void SingleLeaf(Data::Cell* a_pCell, const TSphere& a_rSphere, std::initializer_list<int> a_lIndices)
	{
		a_pCell->m_pTreeRoot = m_oArena.Leaf(a_rSphere, a_lIndices);
	}

	// Reset must come first so that visits recorded in the last frame don't count in this one. The
	// recorded calls are cleared too, so they describe a single frame.
	void Frame()
	{
		m_vecCalls.clear();
		m_oVis.Reset();
		m_oVis.Update(TMatrix44::IDENTITY, m_mProjection, 0, TFALSE);
		m_oVis.Render(TMatrix44::IDENTITY, nullptr, TFALSE);
	}

	// Keeps the draw order, so comparisons also check the order in which leaves and cells are
	// reached.
	std::vector<Data::RenderObject*> Objects() const
	{
		std::vector<Data::RenderObject*> vecObjects;
		for (const Call& rCall : m_vecCalls)
			vecObjects.push_back(rCall.m_pObject);
		return vecObjects;
	}

	VarenTest::VisRender m_oRender;
	TRenderContext* m_pContext = nullptr;
	TMatrix44 m_mProjection;
	// All arenas share one static block, and constructing or resetting one wipes it. Two arenas in
	// use at the same time would overwrite each other.
	VarenTest::WorldArena m_oArena;
	TWorldVIS m_oVis;
	std::vector<Call> m_vecCalls;
};

TEST_F(WorldVISTest, WalkEntersCellsThroughVisiblePortalsOnly)
{
	Data::RenderObject* pFront = m_oArena.Object(Sphere(0, 0, 20, 1));
	Data::RenderObject* pBehind = m_oArena.Object(Sphere(0, 0, -20, 1));
	Data::RenderObject* pAside = m_oArena.Object(Sphere(5, 0, 30, 1));
	Data::Cell* pStart = m_oArena.Cell({pFront, pBehind, pAside});
	// Nodes must be allocated depth first: a left child is simply the next node in storage. Right
	// stores the arena's next address, so it has to be called directly before the right subtree is
	// built.
	Data::TreeNode* pRoot = m_oArena.Inner(Sphere(0, 0, 5, 40));
	// This sphere reaches 21 units both ways from the camera, so the leaf passes; the object at z
	// = -20 has to be rejected by its own test.
	m_oArena.Leaf(Sphere(0, 0, 0, 21), {0, 1});
	m_oArena.Right(pRoot);
	m_oArena.Leaf(Sphere(5, 0, 30, 1), {2});
	pStart->m_pTreeRoot = pRoot;

	Data::RenderObject* pNext = m_oArena.Object(Sphere(0, 0, 50, 1));
	Data::Cell* pSecond = m_oArena.Cell({pNext});
	SingleLeaf(pSecond, Sphere(0, 0, 50, 1), {0});
	Data::Cell* pHidden = m_oArena.Cell({m_oArena.Object(Sphere(0, 0, 60, 1))});
	SingleLeaf(pHidden, Sphere(0, 0, 60, 1), {0});

	// Into the second cell; facing away; off the screen; and back again (a cycle).
	m_oArena.Portals(pStart, {AheadPortal({1}), AheadPortal({2}, -1.0f, 1.0f), AheadPortal({2}, 100.0f)});
	// The way back leads to cell 0 while that cell is still on the current path, so it isn't
	// entered again and the settings stay at 2.
	m_oArena.Portals(pSecond, {AheadPortal({0})});
	Data::Cell* apCells[] = {pStart, pSecond, pHidden};
	m_oVis.Create(m_oArena.World(apCells, 3), nullptr);

	Frame();
	EXPECT_EQ(m_oVis.GetNumVisibleCells(), 2);
	EXPECT_EQ(m_oVis.GetNumSettings(), 2);
	EXPECT_EQ(Objects(), std::vector<Data::RenderObject*>({pFront, pAside, pNext}));
	EXPECT_EQ(pHidden->m_uiVisitRecord, 0u);
	// The path flag is set just while the walk is inside a cell. Left behind, it would block the
	// cell in later walks.
	EXPECT_EQ(pStart->m_uiFlags & Data::Cell::FLAGS_ON_PATH, 0);

	m_oVis.Reset();
	// A record of 0 means not visited, the same value the hidden cell kept throughout.
	EXPECT_EQ(pStart->m_uiVisitRecord, 0u);
	EXPECT_EQ(pSecond->m_uiVisitRecord, 0u);

	// A second frame sees the same.
	Frame();
	EXPECT_EQ(Objects(), std::vector<Data::RenderObject*>({pFront, pAside, pNext}));
}

TEST_F(WorldVISTest, PlanesAreDroppedForWhatLiesWhollyInside)
{
	// Cell 0: a tree whose root lies inside the frustum. Cell 1: a root behind the camera.
	// Cell 2: one leaf whose object touches the near plane from inside.
	Data::Cell* pInside = m_oArena.Cell({m_oArena.Object(Sphere(0, 0, 50, 1)), m_oArena.Object(Sphere(2, 0, 50, 1))});
	Data::TreeNode* pRoot = m_oArena.Inner(Sphere(0, 0, 50, 5));
	m_oArena.Leaf(Sphere(0, 0, 50, 1), {0});
	m_oArena.Right(pRoot);
	m_oArena.Leaf(Sphere(2, 0, 50, 1), {1});
	pInside->m_pTreeRoot = pRoot;

	Data::Cell* pOutside = m_oArena.Cell({m_oArena.Object(Sphere(0, 0, 20, 1))});
	// The root lies behind the camera although both leaves would be visible. No calls at all shows
	// that the whole subtree was skipped on the root's sphere.
	pRoot = m_oArena.Inner(Sphere(0, 0, -50, 5));
	m_oArena.Leaf(Sphere(0, 0, 20, 1), {0});
	m_oArena.Right(pRoot);
	m_oArena.Leaf(Sphere(0, 0, 20, 1), {0});
	pOutside->m_pTreeRoot = pRoot;

	// Touching the near plane (z = 1) and inside the side and far planes; the top and bottom
	// planes cut it, so two stay active.
	Data::Cell* pTouching = m_oArena.Cell({m_oArena.Object(Sphere(0, 0, 5, 4))});
	SingleLeaf(pTouching, Sphere(0, 0, 5, 4), {0});

	Data::Cell* apCells[] = {pInside, pOutside, pTouching};
	// Each cell gets a world and a walker of its own, so it's always cell 0, where the walk
	// starts.
	for (int iCell = 0; iCell < 3; iCell++)
	{
		TWorldVIS oVis;
		std::vector<Call> vecCalls;
		oVis.SetRenderCallbackUser(Collect, &vecCalls);
		oVis.Create(m_oArena.World(&apCells[iCell], 1), nullptr);
		oVis.Update(TMatrix44::IDENTITY, m_mProjection, 0, TFALSE);
		oVis.Render(TMatrix44::IDENTITY, nullptr, TFALSE);
		if (iCell == 0)
		{
			ASSERT_EQ(vecCalls.size(), 2u);
			// The root is wholly inside every plane, so all are dropped there and nothing below it
			// needs testing.
			EXPECT_EQ(vecCalls[0].m_iActivePlanes, 0);
			EXPECT_EQ(vecCalls[1].m_iActivePlanes, 0);
		}
		else if (iCell == 1)
			EXPECT_TRUE(vecCalls.empty());
		else
		{
			ASSERT_EQ(vecCalls.size(), 1u);
			EXPECT_EQ(vecCalls[0].m_iActivePlanes, 2);
		}
	}
}

TEST_F(WorldVISTest, WorldTransformMovesTheSpheres)
{
	Data::RenderObject* pObject = m_oArena.Object(Sphere(0, 0, -20, 1));
	Data::Cell* pCell = m_oArena.Cell({pObject});
	SingleLeaf(pCell, Sphere(0, 0, -20, 1), {0});
	TMatrix44 mForward = TMatrix44::IDENTITY;
	mForward.GetTranslation3() = TVector3(0, 0, 40);
	// The transform carries the sphere from z = -20 to z = 20. Without it the object would be
	// behind the camera and nothing would be drawn.
	m_oVis.Create(m_oArena.World(&pCell, 1), &mForward);
	Frame();
	EXPECT_EQ(Objects(), std::vector<Data::RenderObject*>({pObject}));
}

TEST_F(WorldVISTest, WalkLimitsStopWithoutOverrun)
{
	// Each cell sees the next through two portals, so every path doubles the visits: 31 for
	// five cells, more than the settings. One portal names a cell that does not exist.
	constexpr int NUM_CELLS = 5;
	std::vector<Data::Cell*> vecCells;
	for (int i = 0; i < NUM_CELLS; i++)
	{
		vecCells.push_back(m_oArena.Cell({m_oArena.Object(Sphere(0, 0, 20, 1))}));
		SingleLeaf(vecCells.back(), Sphere(0, 0, 20, 1), {0});
	}
	// The last cell gets no portals, which ends each path. The visits are 1 + 2 + 4 + 8 + 16 = 31.
	for (int i = 1; i + 1 < NUM_CELLS; i++)
		m_oArena.Portals(vecCells[i], {AheadPortal({i + 1}), AheadPortal({i + 1})});
	// The first portal names index 10 in a world of five cells. It must be skipped with an assert,
	// and the two portals after it must still be followed.
	m_oArena.Portals(vecCells[0], {AheadPortal({NUM_CELLS + 5}), AheadPortal({1}), AheadPortal({1})});

	VarenTest::AssertCapture oCapture;
	m_oVis.Create(m_oArena.World(vecCells.data(), NUM_CELLS), nullptr);
	EXPECT_EQ(m_oVis.GetMaxSettings(), TWorldVIS::SETTINGS_PER_CELL * NUM_CELLS);
	Frame();
	// Counts distinct cells, whereas the settings count visits, so repeated visits raise just the
	// latter.
	EXPECT_EQ(m_oVis.GetNumVisibleCells(), NUM_CELLS);
	EXPECT_EQ(m_oVis.GetNumSettings(), m_oVis.GetMaxSettings());
	// Every visit draws its cell.
	EXPECT_EQ(int(m_vecCalls.size()), m_oVis.GetMaxSettings());
	EXPECT_TRUE(oCapture.Saw("iSettings >= 0 && iSettings < m_iMaxSettings"));
	EXPECT_TRUE(oCapture.Saw("iAdjacent >= 0 && iAdjacent < m_pWorld->m_iNumCells"));
	for (Data::Cell* pCell : vecCells)
		EXPECT_EQ(pCell->m_uiFlags, 0);
}

TEST_F(WorldVISTest, TreesDeeperThanTheStackAreStillDrawn)
{
	// A left spine of inner nodes cutting the near plane, each with a visible leaf on the right.
	constexpr int DEPTH = TWorldVIS::s_iStackSize + 20;
	Data::Cell* pCell = m_oArena.New<Data::Cell>();
	pCell->m_iNumRenderObjects = DEPTH + 1;
	// The list holds 4-byte pointers, hence 4 bytes per entry. It has one more entry than the
	// spine has nodes, for the leaf at the bottom.
	auto* ppObjects = m_oArena.New<Varen::TPtr32<Data::RenderObject>>(4 * (DEPTH + 1));
	pCell->m_ppRenderObjects = ppObjects;
	for (int i = 0; i <= DEPTH; i++)
		ppObjects[i] = m_oArena.Object(Sphere(0, 0, 20, 1));
	std::vector<Data::TreeNode*> vecSpine;
	for (int i = 0; i < DEPTH; i++)
		vecSpine.push_back(m_oArena.Inner(Sphere(0, 0, 0, 50)));
	m_oArena.Leaf(Sphere(0, 0, 20, 1), {DEPTH});
	// Runs from the deepest node up, because depth-first storage puts the deepest right leaf
	// directly after the bottom left one. Any other order would make Right point at the wrong
	// leaf.
	for (int i = DEPTH - 1; i >= 0; i--)
	{
		m_oArena.Right(vecSpine[i]);
		m_oArena.Leaf(Sphere(0, 0, 20, 1), {i});
	}
	pCell->m_pTreeRoot = vecSpine[0];
	EXPECT_TRUE(Data::IsSound(m_oArena.World(&pCell, 1)));

	VarenTest::AssertCapture oCapture;
	m_oVis.Create(m_oArena.World(&pCell, 1), nullptr);
	Frame();
	// Each leaf has one object, so this total shows that neither a leaf was lost nor drawn twice.
	EXPECT_EQ(int(m_vecCalls.size()), DEPTH + 1);
	// The overflow is reported once, not for each of the levels beyond the limit.
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_TRUE(oCapture.Saw("iStackPos + 1 < s_iStackSize"));
}

TEST_F(WorldVISTest, CallbacksExcludeEachOther)
{
	Data::Cell* pCell = m_oArena.Cell({m_oArena.Object(Sphere(0, 0, 20, 1))});
	SingleLeaf(pCell, Sphere(0, 0, 20, 1), {0});

	VarenTest::AssertCapture oCapture;
	TWorldVIS oVis;
	oVis.Create(m_oArena.World(&pCell, 1), nullptr);
	oVis.Update(TMatrix44::IDENTITY, m_mProjection, 0, TFALSE);
	s_iPlainCalls = 0;
	// With no callback set, rendering must pass without an assert.
	oVis.Render(TMatrix44::IDENTITY, nullptr, TFALSE);
	EXPECT_EQ(oCapture.Count(), 0u);

	oVis.SetRenderCallback(CountPlain);
	// The plain callback came first, so this one is refused and the next Render still calls the
	// plain one.
	oVis.SetRenderCallbackUser(Collect, &m_vecCalls);
	EXPECT_TRUE(oCapture.Saw("m_pfnRenderCallback == TNULL"));
	oVis.Render(TMatrix44::IDENTITY, nullptr, TFALSE);
	EXPECT_EQ(s_iPlainCalls, 1);
	EXPECT_TRUE(m_vecCalls.empty());

	// The reverse case: the fixture already set the user callback on this walker.
	m_oVis.SetRenderCallback(CountPlain);
	EXPECT_TRUE(oCapture.Saw("m_pfnRenderCallbackUser == TNULL"));
}

TEST(WorldVISData, MalformedVisibilityDataIsRefused)
{
	VarenTest::WorldArena oArena;
	struct Case
	{
		const char* m_szWhat;
		void (*m_fnBreak)(Data::Cell* a_pCell, Data::TreeNode* a_pRoot, Data::Portal* a_pPortal);
	};
	const Case aCases[] = {
	    {"sound", [](Data::Cell*, Data::TreeNode*, Data::Portal*) {}},
	    {"leaf index past the objects",
	     [](Data::Cell* a_pCell, Data::TreeNode*, Data::Portal*) { a_pCell->m_iNumRenderObjects = 1; }},
	    {"negative object count",
	     [](Data::Cell* a_pCell, Data::TreeNode*, Data::Portal*) { a_pCell->m_iNumRenderObjects = -1; }},
	    {"right child not after the left subtree",
	     [](Data::Cell*, Data::TreeNode* a_pRoot, Data::Portal*) { a_pRoot->m_pRight = a_pRoot->GetLeft(); }},
	    {"right child pointing back to the root",
	     [](Data::Cell*, Data::TreeNode* a_pRoot, Data::Portal*) { a_pRoot->GetLeft()->m_pRight = a_pRoot; }},
	    {"portal names no cell", [](Data::Cell*, Data::TreeNode*, Data::Portal* a_pPortal) {
		     // The world has one cell, so 0 is the sole valid index and 1 is just past the end.
		     a_pPortal->m_piAdjacentCells[0] = 1;
	     }}};
	for (const Case& rCase : aCases)
	{
		// Rebuilds the records from zeroed memory, so damage done by one case can't reach the
		// next.
		oArena.Reset();
		Data::Cell* pCell = oArena.Cell({oArena.Object(Sphere(0, 0, 0, 1)), oArena.Object(Sphere(0, 0, 0, 1))});
		Data::TreeNode* pRoot = oArena.Inner(Sphere(0, 0, 0, 2));
		oArena.Leaf(Sphere(0, 0, 0, 1), {0});
		oArena.Right(pRoot);
		oArena.Leaf(Sphere(0, 0, 0, 1), {1});
		pCell->m_pTreeRoot = pRoot;
		Data::Portal* pPortal = oArena.Quad(TVector3(0, 0, 0), TVector3(1, 0, 0), TVector3(0, 1, 0), TVector3(0, 0, 1), {0});
		oArena.Portals(pCell, {pPortal});
		rCase.m_fnBreak(pCell, pRoot, pPortal);
		// Compares the name pointers, not the text: just the first entry is equal to itself, so
		// that case alone is expected to be sound.
		EXPECT_EQ(Data::IsSound(oArena.World(&pCell, 1)), rCase.m_szWhat == aCases[0].m_szWhat) << rCase.m_szWhat;
	}
}

} // namespace
