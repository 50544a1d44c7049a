// AI paths: the shared waypoint pool, ranges given back to it, and advancing along a path with
// shortcuts to the farthest point the owner can walk to.

#include <gtest/gtest.h>

#include <vector>

#include "engine/File/TVRB.h"
#include "game/Entities/AAINetwork.h"
#include "game/Entities/AAIPath.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/AEntitySystem.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/ScriptedMoveProbe.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/AINetworkWriter.h"

namespace {

using AITest::ScriptedMoveProbe;
using Varen::TVector4;
using VarenFormats::AINetworkSpec;

TEST(AAIWaypoint, AnEmptyPoolGrowsBy64AndTheTakenWaypointHasNoFlags)
{
	AAIWaypoint::DeleteFreeList();
	// Waypoints some path still holds stay counted.
	const TINT iHeld = AAIWaypoint::GetNumAllocated();
	AAIWaypoint* pFirst = AAIWaypoint::Allocate();
	EXPECT_EQ(AAIWaypoint::GetNumFree(), AAIWaypoint::POOL_GROWTH - 1);
	EXPECT_EQ(pFirst->m_uiFlags, 0);
	EXPECT_FALSE(pFirst->IsLinked());

	// Given back to the end and taken from the end: the same waypoint, flags cleared, the rest kept.
	pFirst->m_uiFlags = WAYPOINT_Jump | WAYPOINT_Curve;
	pFirst->m_fRadius = 0.5f;
	AAIWaypoint::Release(pFirst);
	AAIWaypoint* pAgain = AAIWaypoint::Allocate();
	EXPECT_EQ(pAgain, pFirst);
	EXPECT_EQ(pAgain->m_uiFlags, 0);
	EXPECT_EQ(pAgain->m_fRadius, 0.5f);

	// Draining the pool grows it once more, by 64.
	std::vector<AAIWaypoint*> vecTaken = {pAgain};
	while (AAIWaypoint::GetNumFree() > 0) vecTaken.push_back(AAIWaypoint::Allocate());
	vecTaken.push_back(AAIWaypoint::Allocate());
	EXPECT_EQ(AAIWaypoint::GetNumFree(), AAIWaypoint::POOL_GROWTH - 1);
	for (AAIWaypoint* pWaypoint : vecTaken) AAIWaypoint::Release(pWaypoint);
	EXPECT_EQ(AAIWaypoint::GetNumFree(), 2 * AAIWaypoint::POOL_GROWTH);
	EXPECT_EQ(AAIWaypoint::GetNumAllocated(), iHeld + 2 * AAIWaypoint::POOL_GROWTH);
	AAIWaypoint::DeleteFreeList();
	EXPECT_EQ(AAIWaypoint::GetNumAllocated(), iHeld);
}

TEST(AAIWaypoint, TheEntitySystemStopDeletesThePool)
{
	StartEntitySystem();
	AAIWaypoint::Release(AAIWaypoint::Allocate());
	EXPECT_GT(AAIWaypoint::GetNumFree(), 0);
	StopEntitySystem();
	EXPECT_EQ(AAIWaypoint::GetNumFree(), 0);
}

class AAIPathTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oWalker.m_bPathfinding = TTRUE;
		m_pProbe = new ScriptedMoveProbe(&m_oWalker, m_oWalker.m_oPathfinding);
	}
	void TearDown() override
	{
		m_oPath.Clear();
		AAIWaypoint::DeleteFreeList();
	}

	AAIWaypoint* Add(TFLOAT a_fX, TUINT8 a_uiFlags = 0) { return AddAt(TVector4(a_fX, 0, 0, 1), a_uiFlags); }
	AAIWaypoint* AddAt(const TVector4& a_rvPosition, TUINT8 a_uiFlags = 0)
	{
		AAIWaypoint* pWaypoint = AAIWaypoint::Allocate();
		pWaypoint->m_vPosition = a_rvPosition;
		pWaypoint->m_fRadius = 0.01f;
		pWaypoint->m_pNode = nullptr;
		pWaypoint->m_uiFlags = a_uiFlags;
		m_oPath.Append(pWaypoint);
		return pWaypoint;
	}
	// Waypoints every 2 units along +x from 0 to a_fEnd.
	AAIWaypoint* Corridor(TFLOAT a_fEnd)
	{
		AAIWaypoint* pFirst = Add(0.0f);
		for (TFLOAT fX = 2.0f; fX <= a_fEnd; fX += 2.0f) Add(fX);
		return pFirst;
	}
	std::vector<TFLOAT> Xs() const
	{
		std::vector<TFLOAT> vecXs;
		for (auto it = m_oPath.m_Path.Begin(); it != m_oPath.m_Path.End(); ++it) vecXs.push_back(it->m_vPosition.x);
		return vecXs;
	}
	// Walkable from the owner up to a_fX along +x.
	void WalkableTo(TFLOAT a_fX)
	{
		m_pProbe->m_fnScript = [a_fX](const ScriptedMoveProbe::Call& a_rCall) {
			return a_rCall.m_vTo.x <= a_fX ? PROBE_Clear : PROBE_Blocked;
		};
	}

	AITest::Walker m_oWalker{TVector4(0, 0, 0, 1)};
	AAIPath m_oPath{&m_oWalker};
	ScriptedMoveProbe* m_pProbe = nullptr;
};

TEST_F(AAIPathTest, AdvancingFromTheLastWaypointReturnsItUnprobed)
{
	Corridor(4.0f);
	AAIWaypoint* pLast = m_oPath.m_Path.Back();
	EXPECT_EQ(m_oPath.AdvanceWithShortcut(pLast), pLast);
	EXPECT_TRUE(m_pProbe->m_vecCalls.empty());
	EXPECT_EQ(Xs(), (std::vector<TFLOAT>{0, 2, 4}));
}

TEST_F(AAIPathTest, WithinATenthOfTheLookAheadOnlyTheNextWaypointIsTested)
{
	// The owner 39.95 from the current waypoint: no look-ahead is left for a shortcut.
	m_oWalker.SetPosition(TVector4(-39.95f, 0, 0, 1));
	AAIWaypoint* pFirst = Corridor(10.0f);
	AAIWaypoint* pSecond = static_cast<AAIWaypoint*>(pFirst->Next());
	EXPECT_EQ(m_oPath.AdvanceWithShortcut(pFirst), pSecond);
	ASSERT_EQ(m_pProbe->m_vecCalls.size(), 1u);
	EXPECT_EQ(m_pProbe->m_vecCalls[0].m_vTo.x, 2.0f);
	EXPECT_EQ(m_pProbe->m_vecCalls[0].m_uiFlags, 0x02u) << "walks through characters";
	EXPECT_EQ(Xs(), (std::vector<TFLOAT>{2, 4, 6, 8, 10}));

	// The next waypoint out of reach: the current one stays.
	m_pProbe->m_fnScript = [](const ScriptedMoveProbe::Call&) { return PROBE_Blocked; };
	EXPECT_EQ(m_oPath.AdvanceWithShortcut(pSecond), pSecond);
	EXPECT_EQ(Xs(), (std::vector<TFLOAT>{2, 4, 6, 8, 10}));
}

TEST_F(AAIPathTest, ACorridorShortcutsToTheFarthestWalkableSampleWithin12)
{
	struct Case
	{
		TFLOAT m_fWalkable;
		TFLOAT m_fFirst;
	};
	// Samples beyond 12 from the owner are never cut to; nothing walkable keeps the start.
	const Case aCases[] = {{100.0f, 12.0f}, {9.0f, 8.0f}, {2.0f, 2.0f}, {-1.0f, 0.0f}};
	for (const Case& rCase : aCases) {
		m_oPath.Clear();
		AAIWaypoint* pStart = Corridor(20.0f);
		WalkableTo(rCase.m_fWalkable);
		const TINT iFree = AAIWaypoint::GetNumFree();
		AAIWaypoint* pNext = m_oPath.AdvanceWithShortcut(pStart);
		EXPECT_EQ(pNext->m_vPosition.x, rCase.m_fFirst) << rCase.m_fWalkable;
		EXPECT_EQ(m_oPath.m_Path.Front(), pNext) << rCase.m_fWalkable;
		EXPECT_EQ(m_oPath.m_Path.Size(), 11 - TINT(rCase.m_fFirst / 2)) << rCase.m_fWalkable;
		EXPECT_EQ(AAIWaypoint::GetNumFree(), iFree + TINT(rCase.m_fFirst / 2)) << "dropped waypoints go back to the pool";
	}
}

TEST_F(AAIPathTest, ALongSegmentIsSampledEvery4AndMayEndInItsMiddle)
{
	AAIWaypoint* pStart = Add(0.0f);
	AAIWaypoint* pMiddle = Add(10.0f);
	Add(20.0f);
	WalkableTo(9.0f);
	AAIWaypoint* pNext = m_oPath.AdvanceWithShortcut(pStart);
	// Samples 4, 8 and the waypoint at 10 are within 12; 14 and 18 are not, and the end is never
	// reached from there. 10 is tried first, then 8.
	std::vector<TFLOAT> vecTried;
	for (const auto& rCall : m_pProbe->m_vecCalls) vecTried.push_back(rCall.m_vTo.x);
	EXPECT_EQ(vecTried, (std::vector<TFLOAT>{10, 8}));
	EXPECT_EQ(Xs(), (std::vector<TFLOAT>{8, 10, 20}));
	EXPECT_NE(pNext, pMiddle);
	EXPECT_EQ(pNext->m_fRadius, 0.01f);
	EXPECT_EQ(pNext->m_uiFlags, 0);
	EXPECT_EQ(pNext->m_pNode, nullptr);
	EXPECT_EQ(static_cast<AAIWaypoint*>(pNext->Next()), pMiddle);

	// A segment of 4.2 is not sampled: nothing short of its end is tried.
	m_oPath.Clear();
	m_pProbe->m_vecCalls.clear();
	pStart = Add(0.0f);
	Add(4.2f);
	Add(20.0f);
	WalkableTo(4.1f);
	EXPECT_EQ(m_oPath.AdvanceWithShortcut(pStart), pStart);
	for (const auto& rCall : m_pProbe->m_vecCalls) EXPECT_GE(rCall.m_vTo.x, 4.2f);
	EXPECT_EQ(Xs(), (std::vector<TFLOAT>{0, 4.2f, 20}));
}

TEST_F(AAIPathTest, AJumpAheadStopsTheSearchBeforeIt)
{
	AAIWaypoint* pStart = Add(0.0f);
	Add(2.0f);
	Add(4.0f);
	Add(6.0f, WAYPOINT_Jump);
	Add(8.0f);
	Add(10.0f);
	// The search stops on reaching 4, whose successor is a jump: 2 is the farthest cut.
	AAIWaypoint* pNext = m_oPath.AdvanceWithShortcut(pStart);
	EXPECT_EQ(pNext->m_vPosition.x, 2.0f);
	EXPECT_EQ(Xs(), (std::vector<TFLOAT>{2, 4, 6, 8, 10}));
}

TEST_F(AAIPathTest, AJumpLinkAheadStopsTheSearchLikeAJumpWaypoint)
{
	// Nodes at x = 0, 2, 4, 6; the link from 2 to 4 is a jump.
	AINetworkSpec oSpec = AINetworkSpec::Grid(4, 1, 2.0f);
	oSpec.m_vecLinks[oSpec.FindLink(1, 2)].m_uiMoveType = 1;
	GameTest::ContainerFiles oFiles;
	oFiles.Add("Network.vrb", VarenFormats::WriteAINetwork(oSpec));
	Varen::TVRB oVRB;
	ASSERT_EQ(oVRB.Load("Network.vrb", 0), Varen::TVRB::ERROR_OK);
	AAINetwork oNetwork;
	oNetwork.BeginLoad(&oVRB);
	while (!oNetwork.UpdateLoad()) {}

	AAIWaypoint* pStart = nullptr;
	for (TINT i = 0; i < 4; i++) {
		AAIWaypoint* pWaypoint = Add(2.0f * TFLOAT(i));
		pWaypoint->m_pNode = oNetwork.GetNode(i);
		if (i == 0) pStart = pWaypoint;
	}
	Add(8.0f);
	// Only the next waypoint is left to walk to.
	EXPECT_EQ(m_oPath.AdvanceWithShortcut(pStart)->m_vPosition.x, 2.0f);
	EXPECT_EQ(Xs(), (std::vector<TFLOAT>{2, 4, 6, 8}));
	m_oPath.Clear();
}

TEST_F(AAIPathTest, TheGoalIsCutToOnlyFromAPointNearTheOwnerAndKeepsItsWaypoint)
{
	AAIWaypoint* pStart = Corridor(6.0f);
	AAIWaypoint* pGoal = m_oPath.m_Path.Back();
	EXPECT_EQ(m_oPath.AdvanceWithShortcut(pStart), pGoal);
	EXPECT_EQ(Xs(), (std::vector<TFLOAT>{6}));
}

TEST_F(AAIPathTest, TheFarthestWalkableSampleOfASegmentIsFoundFromANode)
{
	const AAINode oNode;
	TVector4 vOut;
	// Samples at 0.4, 0.8 and 1 of the way; every one is tried.
	WalkableTo(8.5f);
	EXPECT_FLOAT_EQ(m_oPath.GetFarthestWalkablePoint(vOut, &oNode, TVector4(0, 0, 0, 1), TVector4(10, 0, 0, 1), 4.0f), 0.8f);
	EXPECT_FLOAT_EQ(vOut.x, 8.0f);
	EXPECT_EQ(m_pProbe->m_vecCalls.size(), 3u);
	EXPECT_EQ(m_pProbe->m_vecCalls[0].m_uiFlags, 0u);
	EXPECT_TRUE(m_pProbe->m_vecCalls[0].m_vFrom.IsEqual(oNode.GetPosition()));

	WalkableTo(-1.0f);
	EXPECT_EQ(m_oPath.GetFarthestWalkablePoint(vOut, &oNode, TVector4(1, 0, 0, 1), TVector4(10, 0, 0, 1), 4.0f), 0.0f);
	EXPECT_TRUE(vOut.IsEqual(TVector4(1, 0, 0, 1))) << "none walkable: the segment's start";
}

TEST_F(AAIPathTest, AShortcutFromTheOwnerNeedsLookAheadLeft)
{
	AAIWaypoint* pStart = Corridor(8.0f);
	AAIWaypoint* pNew = nullptr;
	AAIPath::ShortcutParams oShort = AAIPath::ms_ShortcutParams;
	oShort.fLookAhead = 0.05f;
	EXPECT_FALSE(m_oPath.ShortcutFromOwner(oShort, pStart, pNew));
	EXPECT_TRUE(m_pProbe->m_vecCalls.empty());
	EXPECT_TRUE(m_oPath.ShortcutFromOwner(AAIPath::ms_ShortcutParams, pStart, pNew));
	EXPECT_EQ(pNew, m_oPath.m_Path.Back());
	EXPECT_EQ(Xs(), (std::vector<TFLOAT>{8}));
}

TEST_F(AAIPathTest, ReplacingARangeAtItsLastPositionKeepsTheLastWaypoint)
{
	AAIWaypoint* pFirst = Corridor(6.0f);
	AAIWaypoint* pThird = static_cast<AAIWaypoint*>(pFirst->Next()->Next());
	EXPECT_EQ(m_oPath.ReplaceRange(pFirst, pThird, TVector4(4, 0, 0, 1)), pThird);
	EXPECT_EQ(Xs(), (std::vector<TFLOAT>{4, 6}));
	// A w that differs is not the same position.
	AAIWaypoint* pNew = m_oPath.ReplaceRange(pThird, pThird, TVector4(4, 0, 0, 0));
	EXPECT_NE(pNew, pThird);
	EXPECT_EQ(Xs(), (std::vector<TFLOAT>{4, 6}));
	EXPECT_EQ(m_oPath.m_Path.Front(), pNew);
}

TEST_F(AAIPathTest, ACurveRoundsASharpCornerAndDropsAShallowOne)
{
	// A right angle at (10, 0, 0): four curve waypoints between 8 along x and 2 along z.
	Add(0.0f);
	Add(10.0f);
	AddAt(TVector4(10, 0, 10, 1));
	m_oPath.InsertCurve(m_oPath.m_Path.Front(), 2.0f);
	ASSERT_EQ(m_oPath.m_Path.Size(), 6);
	TINT i = 0;
	for (auto it = m_oPath.m_Path.Begin(); it != m_oPath.m_Path.End(); ++it, ++i) {
		const TBOOL bCurve = i >= 1 && i <= 4;
		EXPECT_EQ(it->IsFlagged(WAYPOINT_Curve), bCurve) << i;
		if (!bCurve) continue;
		EXPECT_GT(it->m_vPosition.x, 8.0f) << i;
		EXPECT_LT(it->m_vPosition.z, 2.0f) << i;
	}

	// A bend of 20 degrees loses its corner and gains nothing.
	m_oPath.Clear();
	Add(0.0f);
	Add(10.0f);
	AddAt(TVector4(20, 0, 3.64f, 1));
	m_oPath.InsertCurve(m_oPath.m_Path.Front(), 2.0f);
	EXPECT_EQ(Xs(), (std::vector<TFLOAT>{0, 20}));
}

} // namespace
