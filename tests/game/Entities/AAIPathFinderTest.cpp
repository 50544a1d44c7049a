// The path finder: local paths by walking, jumping or flying (with the retry through the hero
// and the detour beside the goal), and network paths between the nodes reachable from the start
// and the goal, over a network written by the Network block writer.

#include <gtest/gtest.h>

#include <vector>

#include "engine/File/TVRB.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AAINetwork.h"
#include "game/Entities/AAIPath.h"
#include "game/Entities/AAIPathFinder.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/CharTestSupport.h"
#include "tests/game/Entities/MovingActors.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Entities/ScriptedMoveProbe.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/AINetworkWriter.h"

namespace {

using AITest::ATestHero;
using AITest::ScriptedMoveProbe;
using AITest::VelocityPhysics;
using Varen::TVector4;
using VarenFormats::AINetworkSpec;
typedef ScriptedMoveProbe::Call Call;

constexpr TFLOAT DT = 1.0f / 60.0f;
const TVector4 START(0, 0, 0, 1);

// Each test drives the finder through a scripted probe instead of real collision, so the probe
// calls can be counted and checked in order. A script decides which straight move succeeds, and
// the resulting waypoints are read back from m_oPath.
class AAIPathFinderTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oWalker.m_bPathfinding = TTRUE;
		// Ground contact at height 0 lets walks be tried: a walker 0.05 above the ground gets
		// RESULT_NoWay without a single probe.
		m_oWalker.m_oMotor.SetGround(AGndMotorComponent::GROUND_World, 0.0f);
		// The probe is built on the walker's own pathfinding component, so Finder() reaches it
		// with no further wiring. The fixture keeps the pointer to script it and to read its
		// calls, and does not delete it.
		m_pProbe = new ScriptedMoveProbe(&m_oWalker, m_oWalker.m_oPathfinding);
	}
	void TearDown() override
	{
		// The order matters. Clearing gives the waypoints back to the shared pool, and
		// DeleteFreeList frees just what lies in the pool. Waypoints of a network path also hold
		// pointers to nodes, so the path is emptied before the network goes.
		m_oPath.Clear();
		// Null in the tests that load no network, where the delete does nothing.
		delete m_pNetwork;
		AAIWaypoint::DeleteFreeList();
	}

	AAIPathFinder& Finder() { return *m_oWalker.m_oPathfinding.GetPathFinder(); }
	// Abilities add up over a test and are not replaced: adding MOVEABILITY_NoJump later leaves
	// walk and jump set.
	void Abilities(TUINT8 a_uiAbilities) { m_oWalker.m_oPathfinding.AddMoveAbilities(a_uiAbilities); }
	// Without a script, or after Script(nullptr), the probe lets moves through, so a test scripts
	// just the moves it wants blocked.
	void Script(ScriptedMoveProbe::Script a_fnScript) { m_pProbe->m_fnScript = a_fnScript; }
	std::vector<char> Kinds() const
	{
		std::vector<char> vecKinds;
		for (const Call& rCall : m_pProbe->m_vecCalls) vecKinds.push_back(rCall.m_eKind);
		return vecKinds;
	}
	// The pointers are good until the next search into m_oPath, which clears the old path and
	// gives its waypoints back to the pool. Fetch them again after each search.
	std::vector<AAIWaypoint*> Waypoints() const
	{
		std::vector<AAIWaypoint*> vecWaypoints;
		for (auto it = m_oPath.m_Path.Begin(); it != m_oPath.m_Path.End(); ++it) vecWaypoints.push_back(it.Get());
		return vecWaypoints;
	}

	// Returns void because the ASSERT macros need it. A failed assert leaves this helper but not
	// the calling test, which would run on with a null or half-loaded network.
	void LoadNetwork(const AINetworkSpec& a_rSpec)
	{
		m_oFiles.Add("Network.vrb", VarenFormats::WriteAINetwork(a_rSpec));
		ASSERT_EQ(m_oVRB.Load("Network.vrb", 0), Varen::TVRB::ERROR_OK);
		m_pNetwork = new AAINetwork;
		m_pNetwork->BeginLoad(&m_oVRB);
		// Loading goes in steps, so it is polled until it reports done. A load that never finishes
		// would hang the test here.
		while (!m_pNetwork->UpdateLoad()) {}
		ASSERT_EQ(m_pNetwork->GetNodeCount(), TINT(a_rSpec.m_vecNodes.size()));
	}
	AAINode* Node(TINT a_iIndex) const { return m_pNetwork->GetNode(a_iIndex); }

	// Declared before m_oPath, which holds a pointer to it: members are destroyed in reverse
	// order, so the walker outlives its path.
	AITest::Walker m_oWalker{START};
	AAIPath m_oPath{&m_oWalker};
	ScriptedMoveProbe* m_pProbe = nullptr;
	// Two blockers that differ in owner type, world against entity. Scripts pass one of them to
	// Block() to name what stopped the move.
	ACollisionObject m_oWall{nullptr, ACollisionObject::OwnerType::World, 0xFF};
	ACollisionObject m_oOther{nullptr, ACollisionObject::OwnerType::Entity, 0xFF};
	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
	AAINetwork* m_pNetwork = nullptr;
};

// ---- Local paths --------------------------------------------------------------------------

TEST_F(AAIPathFinderTest, TheComponentMakesThePathFinderForItsOwner)
{
	// Must be an ASSERT: Finder() dereferences this pointer unchecked.
	ASSERT_NE(m_oWalker.m_oPathfinding.GetPathFinder(), nullptr);
	EXPECT_EQ(Finder().GetOwner(), &m_oWalker);
}

TEST_F(AAIPathFinderTest, AGoalWithinTheRadiusGivesAnEmptyPathAndNoAbilitiesNoProbe)
{
	Abilities(MOVEABILITY_Walk);
	// A leftover waypoint, to show that the early return still empties the path. Its position and
	// radius stay unset because nothing reads them here.
	AAIWaypoint* pOld = AAIWaypoint::Allocate();
	m_oPath.Append(pOld);
	// The goal is 0.5 away, inside the radius of 0.6, so the answer comes before any move is
	// considered.
	EXPECT_EQ(Finder().PathFindLocal(START, TVector4(0.5f, 0, 0, 1), &m_oPath, 0.6f), AAIPathFinder::RESULT_AtGoal);
	EXPECT_TRUE(m_oPath.m_Path.IsEmpty()) << "the old path is cleared";
	EXPECT_TRUE(m_pProbe->m_vecCalls.empty());

	// A second walker, since abilities are added to m_oWalker above. It stands on the ground and
	// its goal is 5 away with a radius of 0.1, which leaves the lack of abilities as the reason
	// for the failure.
	AITest::Walker oStill(START);
	oStill.m_bPathfinding = TTRUE;
	oStill.m_oMotor.SetGround(AGndMotorComponent::GROUND_World, 0.0f);
	ScriptedMoveProbe* pProbe = new ScriptedMoveProbe(&oStill, oStill.m_oPathfinding);
	EXPECT_EQ(oStill.m_oPathfinding.GetPathFinder()->PathFindLocal(START, TVector4(5, 0, 0, 1), &m_oPath, 0.1f),
	          AAIPathFinder::RESULT_NoWay);
	EXPECT_TRUE(pProbe->m_vecCalls.empty());
}

TEST_F(AAIPathFinderTest, AWalkOnTheGroundGivesOneWaypointAtTheGoal)
{
	Abilities(MOVEABILITY_Walk);
	// This flag accounts for the 0x02 in the expected 0x12. Without it the first walk is probed
	// with plain 0x10, as the hero test shows.
	m_oWalker.m_oPathfinding.SetProbeFlag(APathfindingComponent::FLAG_MoveMaskNarrow, TTRUE);
	const TVector4 vGoal(5, 0, 1, 1);
	EXPECT_EQ(Finder().PathFindLocal(START, vGoal, &m_oPath, 0.3f), AAIPathFinder::RESULT_Found);
	ASSERT_EQ(m_pProbe->m_vecCalls.size(), 1u);
	EXPECT_EQ(m_pProbe->m_vecCalls[0].m_uiFlags, 0x12u) << "the probe flags with 0x10";
	ASSERT_EQ(m_oPath.m_Path.Size(), 1);
	const AAIWaypoint* pGoal = m_oPath.m_Path.Front();
	EXPECT_TRUE(pGoal->m_vPosition.IsEqual(vGoal));
	// A direct move keeps the caller's radius, unlike the waypoints of a detour or a network path,
	// which get small fixed ones.
	EXPECT_EQ(pGoal->m_fRadius, 0.3f);
	EXPECT_EQ(pGoal->m_uiFlags, 0);
	EXPECT_EQ(pGoal->m_pNode, nullptr);

	// 0.05 above the ground is not on it: nothing is probed.
	m_pProbe->m_vecCalls.clear();
	// Too high by 0.05 is enough to rule out walking, and with no other ability there is nothing
	// left to try.
	m_oWalker.m_oMotor.SetGround(AGndMotorComponent::GROUND_World, 0.05f);
	EXPECT_EQ(Finder().PathFindLocal(START, vGoal, &m_oPath, 0.3f), AAIPathFinder::RESULT_NoWay);
	EXPECT_TRUE(m_pProbe->m_vecCalls.empty());
	EXPECT_TRUE(m_oPath.m_Path.IsEmpty());
}

TEST_F(AAIPathFinderTest, AFlyerIsOnlyFlownAndAnswersWhatBlockedIt)
{
	Abilities(MOVEABILITY_Fly);
	// Negative y is up here, so this goal is 5 above the start and 8 along z.
	const TVector4 vGoal(0, -5, 8, 1);
	EXPECT_EQ(Finder().PathFindLocal(START, vGoal, &m_oPath, 0.2f), AAIPathFinder::RESULT_Found);
	EXPECT_EQ(Kinds(), std::vector<char>{'f'});
	ASSERT_EQ(m_oPath.m_Path.Size(), 1);
	EXPECT_EQ(m_oPath.m_Path.Front()->m_uiFlags, WAYPOINT_Fly);
	EXPECT_EQ(m_oPath.m_Path.Front()->m_fRadius, 0.2f);

	// The same failed flight gives two answers: an entity in the way is reported as such, while
	// the world gives plain RESULT_NoWay. The path ends up empty in the entity case too.
	Script([&](const Call&) { return m_pProbe->Block(PROBE_EntityBlock, &m_oOther); });
	EXPECT_EQ(Finder().PathFindLocal(START, vGoal, &m_oPath, 0.2f), AAIPathFinder::RESULT_BlockedByEntity);
	EXPECT_TRUE(m_oPath.m_Path.IsEmpty());
	Script([&](const Call&) { return m_pProbe->Block(PROBE_WorldBlock, &m_oWall); });
	EXPECT_EQ(Finder().PathFindLocal(START, vGoal, &m_oPath, 0.2f), AAIPathFinder::RESULT_NoWay);
}

TEST_F(AAIPathFinderTest, AJumpIsTriedAfterTheWalkAndMarksItsWaypoint)
{
	Abilities(MOVEABILITY_Walk | MOVEABILITY_Jump);
	// Walks hit the wall and other moves are clear, so a found path proves that the jump was tried
	// after the walk failed.
	Script([&](const Call& a_rCall) {
		return a_rCall.m_eKind == ScriptedMoveProbe::KIND_Walk ? m_pProbe->Block(PROBE_Blocked, &m_oWall) : PROBE_Clear;
	});
	EXPECT_EQ(Finder().PathFindLocal(START, TVector4(4, -2, 0, 1), &m_oPath, 0.1f), AAIPathFinder::RESULT_Found);
	EXPECT_EQ(Kinds(), (std::vector<char>{'w', 'j'}));
	ASSERT_EQ(m_oPath.m_Path.Size(), 1);
	EXPECT_EQ(m_oPath.m_Path.Front()->m_uiFlags, WAYPOINT_Jump);

	// No jumping with MOVEABILITY_NoJump.
	m_pProbe->m_vecCalls.clear();
	// MOVEABILITY_Jump is still set, so this shows that MOVEABILITY_NoJump outranks it. The walk
	// is still blocked by the script, which leaves no way.
	Abilities(MOVEABILITY_NoJump);
	EXPECT_EQ(Finder().PathFindLocal(START, TVector4(4, -2, 0, 1), &m_oPath, 0.1f), AAIPathFinder::RESULT_NoWay);
	EXPECT_EQ(Kinds(), std::vector<char>{'w'});
}

TEST_F(AAIPathFinderTest, AHeroInTheWayIsWalkedThroughWhenFarOrMovingAwayAsFast)
{
	Abilities(MOVEABILITY_Walk);
	ATestHero oHero;
	VelocityPhysics oVelocity;
	// The retry is meant for heroes, so the test first makes sure that the hero's object carries
	// the flag that marks it as one.
	ASSERT_TRUE(oHero.m_oObject.GetFlags() & ACollisionObject::FLAG_OwnerType2);
	// The direct walk meets the hero; the retry through characters (0x12) is clear.
	Script([&](const Call& a_rCall) { return a_rCall.m_uiFlags == 0x12 ? PROBE_Clear : m_pProbe->Block(PROBE_HeroBlock, &oHero.m_oObject); });

	EXPECT_EQ(Finder().PathFindLocal(START, TVector4(3, 0, 0, 1), &m_oPath, 0.1f), AAIPathFinder::RESULT_Found)
	    << "more than 2 away: retried whatever the motions";
	ASSERT_EQ(m_pProbe->m_vecCalls.size(), 2u);
	EXPECT_EQ(m_pProbe->m_vecCalls[0].m_uiFlags, 0x10u);
	EXPECT_EQ(m_pProbe->m_vecCalls[1].m_uiFlags, 0x12u);

	// 1.5 away the motions decide. A standing owner never retries.
	const TVector4 vNear(1.5f, 0, 0, 1);
	// The hero moves off at 3, which would pass if the owner moved the same way. The owner stands
	// still, so the block is final.
	oVelocity.m_vVelocity = TVector4(3, 0, 0, 0);
	EXPECT_EQ(Finder().PathFindLocal(START, vNear, &m_oPath, 0.1f), AAIPathFinder::RESULT_BlockedByEntity);

	// The owner walks along +x at 3.
	m_oWalker.m_oMotor.SetMaxSpeed(3.0f);
	AIMoveGoal_t oGoal;
	oGoal.m_vGoal = TVector4(10, 0, 0, 1);
	// One step of DT is enough to bring the motor to its full 3. The assert below pins that, since
	// the speeds in the table are chosen around it.
	m_oWalker.m_oMotor.SetMoveTarget(oGoal, DT, AGndMotorComponent::MOVEMODE_Walk);
	ASSERT_EQ(m_oWalker.m_oMotor.GetSpeed(), 3.0f);
	struct Case
	{
		TVector4 m_vHeroVelocity;
		TINT m_iResult;
	};
	// What decides these rows is the hero's velocity along the owner's +x. 3, 3.1 and 2.85 pass,
	// the last being 0.15 too slow but within the tolerance. 2, -3 and 0 fail, the 0 although that
	// hero is as fast as the owner.
	const Case aCases[] = {
	    {TVector4(3, 0, 0, 0), AAIPathFinder::RESULT_Found},              // same way, same speed
	    {TVector4(3.1f, 0, 2, 0), AAIPathFinder::RESULT_Found},           // faster, still ahead
	    {TVector4(2.85f, 0, 0, 0), AAIPathFinder::RESULT_Found},          // within 0.2
	    {TVector4(2, 0, 0, 0), AAIPathFinder::RESULT_BlockedByEntity},    // slower
	    {TVector4(-3, 0, 0, 0), AAIPathFinder::RESULT_BlockedByEntity},   // towards the owner
	    {TVector4(0, 0, 3, 0), AAIPathFinder::RESULT_BlockedByEntity},    // across
	};
	for (const Case& rCase : aCases) {
		oVelocity.m_vVelocity = rCase.m_vHeroVelocity;
		EXPECT_EQ(Finder().PathFindLocal(START, vNear, &m_oPath, 0.1f), rCase.m_iResult)
		    << rCase.m_vHeroVelocity.x << " " << rCase.m_vHeroVelocity.z;
	}
}

TEST_F(AAIPathFinderTest, TheDetourTriesFourHalfWidthsToOneSideOfTheGoalThenTheOther)
{
	Abilities(MOVEABILITY_Walk | MOVEABILITY_ApexDetour);
	const TVector4 vGoal(10, 0, 0, 1);
	// The Walker is 0.5 wide (half): the candidates are 2 to either side of the goal, +z first.
	struct Case
	{
		// 0 blocks neither side, 1 blocks the +z side and 2 blocks both.
		TFLOAT m_fBlockedSide;
		TINT m_iResult;
		// Not read when no path is expected.
		TFLOAT m_fApexZ;
	};
	const Case aCases[] = {{0.0f, AAIPathFinder::RESULT_Found, 2.0f},
	                       {1.0f, AAIPathFinder::RESULT_Found, -2.0f},
	                       {2.0f, AAIPathFinder::RESULT_NoWay, 0.0f}};
	for (const Case& rCase : aCases) {
		// Cleared for each case so that call 0 is the direct walk and call 1 the first detour
		// probe.
		m_pProbe->m_vecCalls.clear();
		// The direct walk is blocked by a wall; so is every walk to or from a blocked side.
		Script([&](const Call& a_rCall) {
			// The direct walk has both ends at z = 0. A detour leg has one end there and the other
			// at 2 or -2, so the sum of both z values tells its side: from (0, 0, 0) to (10, 0, 2)
			// it is 2, the +z side.
			const TBOOL bDirect = a_rCall.m_vFrom.z == 0 && a_rCall.m_vTo.z == 0;
			const TFLOAT fZ = a_rCall.m_vFrom.z + a_rCall.m_vTo.z;
			const TBOOL bBlockedSide = (rCase.m_fBlockedSide >= 1.0f && fZ > 0) || (rCase.m_fBlockedSide >= 2.0f && fZ < 0);
			return bDirect || bBlockedSide ? m_pProbe->Block(PROBE_Blocked, &m_oWall) : PROBE_Clear;
		});
		EXPECT_EQ(Finder().PathFindLocal(START, vGoal, &m_oPath, 0.5f), rCase.m_iResult) << rCase.m_fBlockedSide;
		// Guards the index 1 below, and shows that even the blocked cases went on to a detour.
		ASSERT_GE(m_pProbe->m_vecCalls.size(), 2u);
		EXPECT_EQ(m_pProbe->m_vecCalls[1].m_vTo.z, 2.0f) << "M - w side first";
		// Starts at 1 to skip the direct walk. Detour legs are probed with 0x02 added, the flag
		// that also lets the retry pass through a hero.
		for (size_t i = 1; i < m_pProbe->m_vecCalls.size(); i++) EXPECT_EQ(m_pProbe->m_vecCalls[i].m_uiFlags, 0x12u);
		if (rCase.m_iResult != AAIPathFinder::RESULT_Found) {
			EXPECT_TRUE(m_oPath.m_Path.IsEmpty());
			continue;
		}
		const std::vector<AAIWaypoint*> vecWaypoints = Waypoints();
		ASSERT_EQ(vecWaypoints.size(), 2u);
		EXPECT_TRUE(vecWaypoints[0]->m_vPosition.IsEqual(TVector4(10, 0, rCase.m_fApexZ, 1))) << rCase.m_fBlockedSide;
		EXPECT_TRUE(vecWaypoints[1]->m_vPosition.IsEqual(vGoal));
		for (const AAIWaypoint* pWaypoint : vecWaypoints) {
			// The caller's 0.5 is not used on a detour, not even for the goal.
			EXPECT_EQ(pWaypoint->m_fRadius, 0.01f);
			EXPECT_EQ(pWaypoint->m_uiFlags, 0);
		}
	}
}

TEST_F(AAIPathFinderTest, ProbeResultsOutsideTheTableAreReportedFailures)
{
	// Counts through the enum, so it relies on the failure results being consecutive from
	// PROBE_WorldBlock to PROBE_NoGround.
	for (TINT iResult = PROBE_WorldBlock; iResult <= PROBE_NoGround; iResult++) EXPECT_TRUE(AAIPathFinder::IsProbeFailure(iResult));
	EXPECT_FALSE(AAIPathFinder::IsProbeFailure(PROBE_Clear));
	// Catches the report so that it can be counted. An unknown result is still treated as a
	// failure, so a bad value cannot pass for a clear move.
	VarenTest::AssertCapture oAsserts;
	EXPECT_TRUE(AAIPathFinder::IsProbeFailure(6));
	EXPECT_EQ(oAsserts.Count(), 1);
}

// ---- Network paths ------------------------------------------------------------------------

TEST_F(AAIPathFinderTest, ANetworkPathRunsThroughTheNodesToTheGoal)
{
	Abilities(MOVEABILITY_Walk | MOVEABILITY_Jump);
	// Nodes at x = 0, 5 .. 20; the link from 10 to 15 is a jump.
	AINetworkSpec oSpec = AINetworkSpec::Grid(5, 1, 5.0f);
	// The walker needs MOVEABILITY_Jump for this link, since the row of nodes offers no way around
	// it.
	oSpec.m_vecLinks[oSpec.FindLink(2, 3)].m_uiMoveType = 1;
	LoadNetwork(oSpec);

	const TVector4 vStart(-1, 0, 0, 1);
	const TVector4 vGoal(21, 0, 0, 1);
	EXPECT_EQ(Finder().PathFind(vStart, vGoal, &m_oPath, 0.5f), AAIPathFinder::RESULT_Found);
	const std::vector<AAIWaypoint*> vecWaypoints = Waypoints();
	// Five nodes and the goal.
	ASSERT_EQ(vecWaypoints.size(), 6u);
	// The nodes at both ends of the jump link, 2 and 3, get 0.05. The others get 0.01, and so does
	// the goal, whatever radius the caller passed.
	const TFLOAT afRadius[] = {0.01f, 0.01f, 0.05f, 0.05f, 0.01f, 0.01f};
	for (TINT i = 0; i < 5; i++) {
		EXPECT_EQ(vecWaypoints[i]->m_pNode, Node(i)) << i;
		EXPECT_TRUE(vecWaypoints[i]->m_vPosition.IsEqual(Node(i)->GetPosition())) << i;
	}
	for (TINT i = 0; i < 6; i++) {
		EXPECT_EQ(vecWaypoints[i]->m_fRadius, afRadius[i]) << i;
		// The jump between nodes 2 and 3 sets no waypoint flag. It can be told from the link
		// between the two nodes, so code that follows the path must look at both.
		EXPECT_EQ(vecWaypoints[i]->m_uiFlags, 0) << i;
	}
	EXPECT_EQ(vecWaypoints[5]->m_pNode, nullptr);
	EXPECT_TRUE(vecWaypoints[5]->m_vPosition.IsEqual(vGoal));
	// From x = -1 the nodes at 0 and 5 are 1 and 6 away, while the one at 10 is 11 away and left
	// out.
	EXPECT_EQ(Finder().GetStartCache().m_iFilledSize, 2) << "nodes within 10 of the start";
	EXPECT_EQ(Finder().GetStartCache().GetNode(0), Node(0));
}

TEST_F(AAIPathFinderTest, ReachingAnEndNodeByJumpOrFlightMarksThatEndsWaypoint)
{
	Abilities(MOVEABILITY_Walk | MOVEABILITY_Jump | MOVEABILITY_Fly);
	LoadNetwork(AINetworkSpec::Grid(3, 1, 5.0f));
	const TVector4 vStart(-1, 0, 0, 1);
	// The goal lies 1 past node 2 and 3 above it.
	const TVector4 vGoal(11, -3, 0, 1);
	// From the start only a jump reaches node 0; to the goal only flight from node 2.
	Script([&](const Call& a_rCall) {
		// Tells the two end moves apart by their endpoints: whatever leaves vStart must jump and
		// whatever arrives at vGoal must fly.
		if (a_rCall.m_vFrom.IsEqual(vStart)) return a_rCall.m_eKind == ScriptedMoveProbe::KIND_Jump ? PROBE_Clear : PROBE_Blocked;
		if (a_rCall.m_vTo.IsEqual(vGoal)) return a_rCall.m_eKind == ScriptedMoveProbe::KIND_Fly ? PROBE_Clear : PROBE_Blocked;
		return PROBE_Clear;
	});
	EXPECT_EQ(Finder().PathFind(vStart, vGoal, &m_oPath, 0.5f), AAIPathFinder::RESULT_Found);
	const std::vector<AAIWaypoint*> vecWaypoints = Waypoints();
	ASSERT_EQ(vecWaypoints.size(), 4u);
	// A flag describes the move that arrives at its waypoint, so the jump marks node 0 and the
	// flight marks the goal, not node 2.
	EXPECT_EQ(vecWaypoints[0]->m_uiFlags, WAYPOINT_Jump);
	EXPECT_EQ(vecWaypoints[1]->m_uiFlags, 0);
	EXPECT_EQ(vecWaypoints[2]->m_uiFlags, 0);
	EXPECT_EQ(vecWaypoints[3]->m_uiFlags, WAYPOINT_Fly);
	EXPECT_EQ(AAIPathFinder::GetFirstWaypoint(&m_oPath), vecWaypoints[0]);
}

TEST_F(AAIPathFinderTest, AnEndNodeWithoutALocalPathToTheGoalIsReported)
{
	Abilities(MOVEABILITY_Walk);
	LoadNetwork(AINetworkSpec::Grid(3, 1, 5.0f));
	// In the air the nodes are still reachable, but no local path is built from the end node.
	m_oWalker.m_oMotor.SetGround(AGndMotorComponent::GROUND_None, 1.0f);
	VarenTest::AssertCapture oAsserts;
	EXPECT_EQ(Finder().PathFind(TVector4(-1, 0, 0, 1), TVector4(11, 0, 0, 1), &m_oPath, 0.5f), AAIPathFinder::RESULT_Found);
	// Stops the test before Reports()[0] is read from an empty list.
	ASSERT_EQ(oAsserts.Count(), 1u);
	EXPECT_NE(oAsserts.Reports()[0].m_strMessage.find("During Pathfind from (-1.000000, 0.000000, 0.000000, 1.000000) to "
	                                                  "(11.000000, 0.000000, 0.000000, 1.000000)"),
	          std::string::npos);
	// Three nodes and the goal: the failed last stretch is reported, yet the goal is still
	// appended and the result stays RESULT_Found.
	EXPECT_EQ(Waypoints().size(), 4u) << "the network path";
}

TEST_F(AAIPathFinderTest, EndsInDifferentSegmentsGiveNoPathWithoutASearch)
{
	Abilities(MOVEABILITY_Walk);
	// Two nodes joined by a link but filed in different segments: a search would find the link.
	AINetworkSpec oSpec = AINetworkSpec::Grid(2, 1, 5.0f);
	// The link itself is left in place, so RESULT_NoWay can come just from comparing the segments
	// of the two end nodes.
	oSpec.m_vecNodes[1].m_uiSegment = 1;
	LoadNetwork(oSpec);
	EXPECT_EQ(Finder().PathFind(TVector4(-1, 0, 0, 1), TVector4(6, 0, 0, 1), &m_oPath, 0.5f), AAIPathFinder::RESULT_NoWay);
	EXPECT_TRUE(m_oPath.m_Path.IsEmpty());
	// The nearest node at either end is 1 away and walkable at once, so no second candidate is
	// probed.
	EXPECT_EQ(m_pProbe->m_vecCalls.size(), 2u) << "one walk to a node at each end";
}

TEST_F(AAIPathFinderTest, WithoutReachableNodesThereIsNoNetworkPath)
{
	Abilities(MOVEABILITY_Walk);
	LoadNetwork(AINetworkSpec::Grid(3, 1, 5.0f));
	// Nothing within 10 of the start.
	EXPECT_EQ(Finder().PathFind(TVector4(-20, 0, 0, 1), TVector4(11, 0, 0, 1), &m_oPath, 0.5f), AAIPathFinder::RESULT_NoWay);
	// Near nodes, but none walkable.
	Script([](const Call&) { return PROBE_Blocked; });
	EXPECT_EQ(Finder().PathFind(TVector4(-1, 0, 0, 1), TVector4(11, 0, 0, 1), &m_oPath, 0.5f), AAIPathFinder::RESULT_NoWay);
	// The calls were not cleared in between, so the count also proves that the search from x = -20
	// probed nothing. With no start node found, the goal side is not probed either.
	EXPECT_EQ(m_pProbe->m_vecCalls.size(), 2u) << "nodes 0 and 1 from the start";
	// The output pointer may be null when just the answer is wanted.
	EXPECT_EQ(Finder().GetReachableGoalPosition(TVector4(11, 0, 0, 1), nullptr), TFALSE);
	Script(nullptr);
	TVector4 vNode;
	EXPECT_TRUE(Finder().GetReachableGoalPosition(TVector4(11, 0, 0, 1), &vNode));
	EXPECT_TRUE(vNode.IsEqual(Node(2)->GetPosition()));
}

TEST_F(AAIPathFinderTest, TheNodeCacheIsKeptWhileThePositionMovesAtMostAFifth)
{
	Abilities(MOVEABILITY_Walk);
	LoadNetwork(AINetworkSpec::Grid(3, 1, 5.0f));
	TINT iKind = -1;
	// A cache of the test's own, so its contents can be altered without touching the finder's.
	AAIPathFinder::NodeCache oCache;
	// From x = 4 the distances are 4, 1 and 6, so node 1 is nearest and all three lie within 10.
	EXPECT_EQ(Finder().GetClosestReachableNode(oCache, TVector4(4, 0, 0, 1), iKind, TFALSE, 0), Node(1));
	EXPECT_EQ(iKind, AAIPathFinder::REACH_Walk);
	EXPECT_EQ(oCache.m_iFilledSize, 3);
	// Moved 0.19: the cached nodes are used as they are (the first swapped here to show it).
	oCache.m_apNodes[0] = Node(2);
	EXPECT_EQ(Finder().GetClosestReachableNode(oCache, TVector4(4.19f, 0, 0, 1), iKind, TFALSE, 0), Node(2));
	// The move is measured from where the cache was filled, x = 4, not from the last query: 0.21
	// from there, but just 0.02 from 4.19. Small steps therefore cannot carry a stale cache along.
	EXPECT_EQ(Finder().GetClosestReachableNode(oCache, TVector4(4.21f, 0, 0, 1), iKind, TFALSE, 0), Node(1)) << "refilled";
}

// ---- On real geometry ---------------------------------------------------------------------

// Issue 37's test character with its own move probe, on a floor of the physics test world.
class AAIPathFinderWorld : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oWorld.MeshFloor(0.0f);
		m_pChar.reset(CharTest::MakeChar(START_ON_FLOOR));
		m_pChar->GetMotorComponent()->SetGround(AGndMotorComponent::GROUND_World, 0.0f);
	}
	void TearDown() override
	{
		// The path goes first, while the character it was made for still exists and before the
		// pool is emptied.
		m_pPath.reset();
		AAIWaypoint::DeleteFreeList();
	}

	APathfindingComponent& Pathfinding() { return *m_pChar->GetPathfindingComponent(); }
	std::vector<TVector4> Positions() const
	{
		std::vector<TVector4> vecPositions;
		for (auto it = m_pPath->m_Path.Begin(); it != m_pPath->m_Path.End(); ++it) vecPositions.push_back(it->m_vPosition);
		return vecPositions;
	}

	// Feet a little above the floor at y = 0; half extents (0.5, 1, 0.5).
	static constexpr TVector4 START_ON_FLOOR = TVector4(0, -0.05f, 0, 1);

	AITest::PhysicsWorld m_oWorld;
	std::unique_ptr<CharTest::ATestChar> m_pChar;
	std::unique_ptr<AAIPath> m_pPath;
};

TEST_F(AAIPathFinderWorld, APillarBeforeTheGoalIsPassedBesideIt)
{
	// Made in the test and not as a plain member, because it needs the character that SetUp
	// creates.
	m_pPath = std::make_unique<AAIPath>(m_pChar.get());
	const TVector4 vGoal(10, -0.05f, 0, 1);
	AAIPathFinder& rFinder = *Pathfinding().GetPathFinder();
	EXPECT_EQ(rFinder.PathFindLocal(START_ON_FLOOR, vGoal, m_pPath.get(), 0.5f), AAIPathFinder::RESULT_Found)
	    << "open floor";
	EXPECT_EQ(Positions().size(), 1u);

	// A pillar 1 across on the straight line, 2 short of the goal.
	m_oWorld.MeshBox(TVector4(7.5f, -3, -0.5f, 1), TVector4(8, 0, 0.5f, 1));
	// The pillar is seen but the character may not detour yet, so the straight walk's failure is
	// final.
	EXPECT_EQ(rFinder.PathFindLocal(START_ON_FLOOR, vGoal, m_pPath.get(), 0.5f), AAIPathFinder::RESULT_NoWay);
	EXPECT_NE(Pathfinding().GetBlocker(), nullptr);
	EXPECT_TRUE(m_pPath->m_Path.IsEmpty());

	// Able to detour: 4 half widths (2) beside the goal, the +z side first.
	Pathfinding().AddMoveAbilities(MOVEABILITY_ApexDetour);
	// Why this way is clear: on the leg to (10, 2) the character's centre is at z = 1.5 when it
	// reaches x = 7.5, so its side at 1.0 misses the pillar's edge at 0.5. The leg back to the
	// goal runs at x = 10, well past the pillar.
	EXPECT_EQ(rFinder.PathFindLocal(START_ON_FLOOR, vGoal, m_pPath.get(), 0.5f), AAIPathFinder::RESULT_Found);
	const std::vector<TVector4> vecPositions = Positions();
	ASSERT_EQ(vecPositions.size(), 2u);
	EXPECT_TRUE(vecPositions[0].IsEqual(TVector4(10, -0.05f, 2, 1)));
	EXPECT_TRUE(vecPositions[1].IsEqual(vGoal));
}

TEST_F(AAIPathFinderWorld, ANetworkPathIsBuiltWithTheRealProbes)
{
	GameTest::ContainerFiles oFiles;
	oFiles.Add("Network.vrb", VarenFormats::WriteAINetwork(AINetworkSpec::Grid(4, 1, 5.0f)));
	// Declared before the network that is loaded from it, so it is destroyed after it.
	Varen::TVRB oVRB;
	ASSERT_EQ(oVRB.Load("Network.vrb", 0), Varen::TVRB::ERROR_OK);
	AAINetwork oNetwork;
	oNetwork.BeginLoad(&oVRB);
	while (!oNetwork.UpdateLoad()) {}

	m_pPath = std::make_unique<AAIPath>(m_pChar.get());
	const TVector4 vGoal(16, -0.05f, 0, 1);
	EXPECT_EQ(Pathfinding().GetPathFinder()->PathFind(START_ON_FLOOR, vGoal, m_pPath.get(), 0.5f), AAIPathFinder::RESULT_Found);
	const std::vector<TVector4> vecPositions = Positions();
	// Nodes at 0, 5, 10 and 15, then the goal 1 further on. Node 0 stays in the path although the
	// start is almost on it.
	ASSERT_EQ(vecPositions.size(), 5u);
	for (TINT i = 0; i < 4; i++) EXPECT_TRUE(vecPositions[i].IsEqual(oNetwork.GetNode(i)->GetPosition())) << i;
	EXPECT_TRUE(vecPositions[4].IsEqual(vGoal));

	// A wall across the floor between the start and every node: no start node.
	m_oWorld.ThinWall(-0.6f);
	// The old waypoints point to nodes of oNetwork, a local that is gone before TearDown drops the
	// path, so they are given back here.
	m_pPath->Clear();
	// Starting at x = -1.5 keeps the character's side at -1, clear of the wall at -0.6, so the
	// walks fail on the way and not because it begins inside the wall.
	EXPECT_EQ(Pathfinding().GetPathFinder()->PathFind(TVector4(-1.5f, -0.05f, 0, 1), vGoal, m_pPath.get(), 0.5f),
	          AAIPathFinder::RESULT_NoWay);
}

} // namespace
