// The navigator: when a waypoint counts as reached, giving up when stuck or blocked, the local
// range, the per-frame shortening budget and its console switch, stale links, and switching to an auxiliary path.

#include <gtest/gtest.h>

#include "engine/File/TVRB.h"
#include "engine/Varen/TScheduler.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/AAINavigator.h"
#include "game/Entities/AAINetwork.h"
#include "game/Entities/AAIPath.h"
#include "game/Entities/AAIWaypoint.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/ScriptedMoveProbe.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/AINetworkWriter.h"

namespace {

using AITest::ScriptedMoveProbe;
using Varen::TVector4;

const TVector4 ORIGIN(0, 0, 0, 1);

// Gives each test one walker and, where needed, one loaded network. Call MakeWalker before Nav(),
// Motor() or LocalPath(), which all go through m_pWalker. The shortening count is shared by all
// navigators, so it is reset before and after each test.
class AAINavigatorTest : public testing::Test
{
protected:
	void SetUp() override { AAINavigator::ResetShorteningCount(); }
	void TearDown() override
	{
		// The walker goes before the network because its navigator works with pointers to the
		// network's links. The waypoint free list is emptied after both, when nothing is left that
		// could still use a waypoint.
		delete m_pWalker;
		delete m_pNetwork;
		AAIWaypoint::DeleteFreeList();
		AAINavigator::ResetShorteningCount();
	}

	// A walker on the ground at the origin with a scripted probe (every move clear).
	void MakeWalker(TUINT8 a_uiAbilities)
	{
		m_pWalker = new AITest::Walker(ORIGIN);
		m_pWalker->m_bPathfinding = TTRUE;
		m_pWalker->m_oMotor.SetGround(AGndMotorComponent::GROUND_World, 0.0f);
		m_pWalker->m_oPathfinding.AddMoveAbilities(a_uiAbilities);
		m_pProbe = new ScriptedMoveProbe(m_pWalker, m_pWalker->m_oPathfinding);
		m_pWalker->m_oPathfinding.OnReset();
	}
	AAINavigator& Nav() { return *m_pWalker->m_oPathfinding.GetNavigator(); }
	AGndMotorComponent& Motor() { return m_pWalker->m_oMotor; }
	// Requests a path from where the walker stands now. The closing TFALSE makes it the main path;
	// TTRUE would store it as the auxiliary one.
	TBOOL LocalPath(const TVector4& a_rvTarget, TFLOAT a_fRadius)
	{
		AAINavigator::Endpoints oPair{m_pWalker->GetPosition(), a_rvTarget};
		return Nav().TryLocalPath(oPair, a_fRadius, nullptr, TFALSE);
	}
	void LoadNetwork(const VarenFormats::AINetworkSpec& a_rSpec)
	{
		m_oFiles.Add("Network.vrb", VarenFormats::WriteAINetwork(a_rSpec));
		// A failed ASSERT leaves only this helper, so callers wrap the call in
		// ASSERT_NO_FATAL_FAILURE to stop the test as well.
		ASSERT_EQ(m_oVRB.Load("Network.vrb", 0), Varen::TVRB::ERROR_OK);
		m_pNetwork = new AAINetwork;
		m_pNetwork->BeginLoad(&m_oVRB);
		// UpdateLoad does a slice of the work per call and returns true once the network is
		// complete.
		while (!m_pNetwork->UpdateLoad()) {}
	}

	AITest::Walker* m_pWalker = nullptr;
	ScriptedMoveProbe* m_pProbe = nullptr;
	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
	AAINetwork* m_pNetwork = nullptr;
};

} // namespace

// Each row: a one-waypoint path to (5, 0, 0) of the given radius, the owner put at a point, and
// whether the next update ends the path as reached.
TEST_F(AAINavigatorTest, WhenAGoalCountsAsReached)
{
	struct Case
	{
		const char* m_szName;
		TUINT8 m_uiAbilities;
		TFLOAT m_fRadius;
		TVector4 m_vOwner;
		bool m_bReached;
	};
	// All rows ask for a radius of 0.01, yet a walker is accepted within 0.1 across the ground and
	// a flier within sqrt(0.3), about 0.548, in all three axes. For the flier 0.3² + 0.43² = 0.275
	// lies inside 0.3 and 0.3² + 0.47² = 0.311 lies outside.
	const Case aCases[] = {
	    {"walk 0.01: within 0.1 across", MOVEABILITY_Walk, 0.01f, TVector4(5.09f, 0, 0, 1), true},
	    {"walk 0.01: height ignored", MOVEABILITY_Walk, 0.01f, TVector4(5.0f, -3.0f, 0.05f, 1), true},
	    {"walk 0.01: beyond 0.1", MOVEABILITY_Walk, 0.01f, TVector4(5.11f, 0, 0, 1), false},
	    {"fly 0.01: within sqrt(0.3)", MOVEABILITY_Fly, 0.01f, TVector4(5.0f, 0.3f, 0.43f, 1), true},
	    {"fly 0.01: beyond sqrt(0.3)", MOVEABILITY_Fly, 0.01f, TVector4(5.0f, 0.3f, 0.47f, 1), false},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		MakeWalker(rCase.m_uiAbilities);
		ASSERT_TRUE(LocalPath(TVector4(5, 0, 0, 1), rCase.m_fRadius));
		ASSERT_EQ(Nav().GetState(), AAINavigator::STATE_Moving);
		// The move kind follows from the abilities: 0 for a walk and 2 for flying. A jump, 1,
		// appears in the blocked jump test.
		EXPECT_EQ(Nav().GetCurrentGoal().m_iMoveKind, rCase.m_uiAbilities == MOVEABILITY_Fly ? 2 : 0);
		// The owner is moved only after the path exists, so the path still starts at the origin
		// and the update judges nothing but the distance to the goal.
		m_pWalker->SetPosition(rCase.m_vOwner);
		Nav().OnUpdate(0.1f);
		if (rCase.m_bReached) {
			EXPECT_EQ(Nav().GetState(), AAINavigator::STATE_Finished);
			EXPECT_EQ(Nav().GetGoalResult(), AAINavigator::GOALRESULT_Reached);
			EXPECT_EQ(Nav().GetCurrentWaypoint(), nullptr);
		} else {
			EXPECT_EQ(Nav().GetState(), AAINavigator::STATE_Moving);
		}
		// Each row needs a walker with other abilities. The pointer is cleared as well, or
		// TearDown would delete the last walker a second time.
		delete m_pWalker;
		m_pWalker = nullptr;
	}
}

TEST_F(AAINavigatorTest, StandingStillForOneAndAHalfSecondsFails)
{
	MakeWalker(MOVEABILITY_Walk);
	ASSERT_TRUE(LocalPath(TVector4(5, 0, 0, 1), 0.01f));
	// Creeping 0.01 a frame counts as standing still; a real step starts the count again.
	TVector4 vPosition = ORIGIN;
	// Five updates of 0.25 make 1.25 s of standing still, just short of the limit.
	for (int i = 0; i < 5; i++) {
		vPosition.x += 0.01f;
		m_pWalker->SetPosition(vPosition);
		Nav().OnUpdate(0.25f);
	}
	// Half a unit is real movement and restarts the count. Without that restart the next still
	// update would reach 1.5 s and fail too early.
	vPosition.x += 0.5f;
	m_pWalker->SetPosition(vPosition);
	Nav().OnUpdate(0.25f);
	// Again 1.25 s, so the walker must still be moving here; the sixth update makes exactly 1.5 s
	// and fails. Steps of 0.25 add up without rounding error.
	for (int i = 0; i < 5; i++) Nav().OnUpdate(0.25f);
	EXPECT_EQ(Nav().GetState(), AAINavigator::STATE_Moving);
	Nav().OnUpdate(0.25f);
	EXPECT_EQ(Nav().GetState(), AAINavigator::STATE_Finished);
	EXPECT_EQ(Nav().GetGoalResult(), AAINavigator::GOALRESULT_Failed);
}

TEST_F(AAINavigatorTest, ABlockedJumpFailsAtOnceWithoutADetour)
{
	MakeWalker(MOVEABILITY_Walk | MOVEABILITY_Jump);
	// With walking blocked and other moves clear, the navigator has to choose a jump. The script
	// must be in place before LocalPath, because the probing happens during that request.
	m_pProbe->m_fnScript = [](const ScriptedMoveProbe::Call& a_rCall) {
		return a_rCall.m_eKind == ScriptedMoveProbe::KIND_Walk ? PROBE_WorldBlock : PROBE_Clear;
	};
	ASSERT_TRUE(LocalPath(TVector4(3, 0, 0, 1), 0.01f));
	ASSERT_EQ(Nav().GetCurrentGoal().m_iMoveKind, 1);
	// The same result makes a walk go round the obstacle, as the next test shows; for a jump it
	// ends the path at once.
	Motor().SetMoveResult(AGndMotorComponent::MOVERESULT_BlockedByEntity);
	Nav().OnUpdate(0.1f);
	EXPECT_EQ(Nav().GetGoalResult(), AAINavigator::GOALRESULT_Failed);
	EXPECT_FALSE(Nav().IsDetouring());
}

TEST_F(AAINavigatorTest, ABlockedWalkDetoursAndGivesUpAfterItsSchedulerTime)
{
	// The detour is timed by the scheduler, which belongs to the system manager, so the manager is
	// created before the walker starts moving.
	ASSERT_TRUE(Varen::TSystemManager::Create());
	Varen::TScheduler* pScheduler = Varen::TSystemManager::GetSingleton()->GetScheduler();
	MakeWalker(MOVEABILITY_Walk);
	ASSERT_TRUE(LocalPath(TVector4(3, 0, 0, 1), 0.01f));
	// Remembered so that the detour can be recognised as a new waypoint placed in front of this
	// one.
	AAIWaypoint* pGoal = Nav().GetCurrentWaypoint();
	Motor().SetMoveResult(AGndMotorComponent::MOVERESULT_BlockedByEntity);
	Nav().OnUpdate(0.1f);
	ASSERT_TRUE(Nav().IsDetouring());
	ASSERT_EQ(Nav().GetState(), AAINavigator::STATE_Moving);
	AAIWaypoint* pDetour = Nav().GetCurrentWaypoint();
	ASSERT_NE(pDetour, pGoal);
	EXPECT_TRUE(pDetour->IsFlagged(AAINavigator::WAYPOINT_Detour));
	EXPECT_EQ(pDetour->Next(), pGoal) << "linked in before the waypoint it avoids";

	// Still blocked 1.2 s of scheduler time later: the detour gives up and the goal fails.
	for (int i = 0; i < 5; i++) pScheduler->Update(0.25f);
	Nav().OnUpdate(0.1f);
	EXPECT_EQ(Nav().GetState(), AAINavigator::STATE_Finished);
	EXPECT_EQ(Nav().GetGoalResult(), AAINavigator::GOALRESULT_Failed);
	EXPECT_FALSE(Nav().IsDetouring());
	Varen::TSystemManager::Destroy();
}

TEST_F(AAINavigatorTest, ALocalRequestBeyondTenFailsWithoutProbing)
{
	MakeWalker(MOVEABILITY_Walk);
	ASSERT_TRUE(LocalPath(TVector4(5, 0, 0, 1), 0.01f));
	// The first request probed too, so its calls are dropped and whatever is recorded from here on
	// belongs to the refused request.
	m_pProbe->m_vecCalls.clear();
	EXPECT_FALSE(LocalPath(TVector4(10.01f, 0, 0, 1), 0.01f));
	EXPECT_TRUE(m_pProbe->m_vecCalls.empty());
	// A refused request also discards the path that was being followed: no waypoint and no path
	// end are left.
	EXPECT_EQ(Nav().GetState(), AAINavigator::STATE_Idle);
	EXPECT_EQ(Nav().GetCurrentWaypoint(), nullptr);
	TVector4 vEnd;
	EXPECT_FALSE(Nav().GetPathEnd(&vEnd));
}

TEST_F(AAINavigatorTest, TheFifthShorteningInAFrameIsSkipped)
{
	MakeWalker(MOVEABILITY_Walk);
	// The flag is set before the requests whose shortenings are counted.
	m_pWalker->SetEntityFlags(m_pWalker->GetFlags() | ABaseEntity::FLAG_HighLOD);
	for (int i = 1; i <= 5; i++) {
		// The fifth request still succeeds; it only goes without shortening, so the count stays at
		// 4. The targets move with i but stay in local range, the farthest being sqrt(50), about
		// 7.07, away.
		ASSERT_TRUE(LocalPath(TVector4(5, 0, TFLOAT(i), 1), 0.01f));
		EXPECT_EQ(AAINavigator::GetShorteningCount(), i < 5 ? i : 4) << i;
	}
	AAINavigator::ResetShorteningCount();
	ASSERT_TRUE(LocalPath(TVector4(5, 0, 0, 1), 0.01f));
	EXPECT_EQ(AAINavigator::GetShorteningCount(), 1);

	// The console's "ai_optimise_path" switches shortening off.
	AAINavigator::ResetShorteningCount();
	g_oAIOptimisePath.SetBool(TFALSE);
	EXPECT_TRUE(LocalPath(TVector4(5, 0, 1, 1), 0.01f));
	// Switched back on before the last check because the variable is global and later tests rely
	// on it. The request above uses EXPECT, so this line is reached even when it fails.
	g_oAIOptimisePath.SetBool(TTRUE);
	EXPECT_EQ(AAINavigator::GetShorteningCount(), 0);
}

TEST_F(AAINavigatorTest, AFailedMoveMarksItsLinkStale)
{
	// Four nodes 8 apart put the last one at x = 24, beyond the local range of 10, so the trip
	// goes over the network.
	ASSERT_NO_FATAL_FAILURE(LoadNetwork(VarenFormats::AINetworkSpec::Grid(4, 1, 8.0f)));
	MakeWalker(MOVEABILITY_Walk | MOVEABILITY_UseNetwork);
	AAINavigator::Endpoints oPair{ORIGIN, TVector4(24, 0, 0, 1)};
	ASSERT_TRUE(Nav().TryNetworkPath(oPair, 0.01f, nullptr, TFALSE));
	// Walk on until the navigator heads along a network link.
	for (int i = 0; i < 8 && Nav().GetCurrentLink() == nullptr && Nav().GetState() == AAINavigator::STATE_Moving; i++) {
		m_pWalker->SetPosition(Nav().GetCurrentGoal().GetGoal());
		Nav().OnUpdate(0.1f);
	}
	// Taken before the move fails, as the navigator may drop its current link then. The network
	// owns the link, so the pointer stays good until TearDown.
	AAILink* pLink = Nav().GetCurrentLink();
	ASSERT_NE(pLink, nullptr);
	EXPECT_FALSE(pLink->IsFlagged(AAILink::FLAG_Stale));
	Motor().SetMoveResult(AGndMotorComponent::MOVERESULT_Blocked);
	Nav().OnUpdate(0.1f);
	EXPECT_EQ(Nav().GetGoalResult(), AAINavigator::GOALRESULT_Failed);
	EXPECT_TRUE(pLink->IsFlagged(AAILink::FLAG_Stale));
}

TEST_F(AAINavigatorTest, SwitchingToAnInvalidAuxPathIsRefusedAndStops)
{
	MakeWalker(MOVEABILITY_Walk);
	ASSERT_TRUE(LocalPath(TVector4(5, 0, 0, 1), 0.01f));
	VarenTest::AssertCapture oCapture;
	// Without an auxiliary path the switch is reported and returns false, and it also drops the
	// main path, leaving the navigator idle.
	EXPECT_FALSE(Nav().SwitchToAuxPath());
	EXPECT_TRUE(oCapture.Saw("HasValidAuxPath()"));
	EXPECT_EQ(Nav().GetState(), AAINavigator::STATE_Idle);
	EXPECT_EQ(Nav().GetCurrentWaypoint(), nullptr);

	// A valid auxiliary path is followed.
	AAINavigator::Endpoints oPair{ORIGIN, TVector4(0, 0, 4, 1)};
	// TTRUE stores the path as the auxiliary one. Switching uses it up: it becomes the path being
	// followed and no valid auxiliary path remains.
	ASSERT_TRUE(Nav().TryLocalPath(oPair, 0.01f, nullptr, TTRUE));
	ASSERT_TRUE(Nav().HasValidAuxPath());
	EXPECT_TRUE(Nav().SwitchToAuxPath());
	EXPECT_EQ(Nav().GetState(), AAINavigator::STATE_Moving);
	EXPECT_FLOAT_EQ(Nav().GetCurrentGoal().GetGoal().z, 4.0f);
	EXPECT_FALSE(Nav().HasValidAuxPath());
}
