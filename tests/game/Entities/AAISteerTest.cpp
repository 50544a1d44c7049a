// Steering around obstacles with a scripted move probe: giving up when the goal lies at the
// blocker or every direction is blocked, the two sweeps of probes, the detour waypoint, keeping
// to the side of the last detour, and directions that would follow a moving blocker.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AAISteer.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/CharTestSupport.h"
#include "tests/game/Entities/MovingActors.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Entities/ScriptedMoveProbe.h"

namespace {

using AITest::ATestHero;
using AITest::ScriptedMoveProbe;
using AITest::VelocityPhysics;
using AITest::Walker;
using Varen::TVector4;
typedef ScriptedMoveProbe::Call Call;

constexpr TFLOAT STEER_DT = 1.0f / 60.0f;
constexpr TFLOAT OWN_SPEED = 2.0f;
// The walker's half diagonal (half extents 0.5), and with a blocking entity's added.
constexpr TFLOAT REACH = 0.5f * 1.414f;
constexpr TFLOAT REACH_PAST_ENTITY = REACH + 1.414f;
const TVector4 STEER_START(0, 0, 0, 1);
const TVector4 GOAL(0, 0, 10, 1);

// Sets a walker's motor heading (yaw 0 is +Z) and speed as a walk towards a point would.
void Head(Walker& a_rWalker, TFLOAT a_fYaw, TFLOAT a_fSpeed)
{
	a_rWalker.m_oMotor.SetMaxSpeed(a_fSpeed);
	AIMoveGoal_t oGoal;
	oGoal.m_vGoal = a_rWalker.GetPosition() + AAIMoveSolver::DirectionFromYaw(a_fYaw).Multiply(10.0f);
	oGoal.m_vFacing.Set(0, 0, 0, 1);
	a_rWalker.m_oMotor.WalkTo(oGoal, STEER_DT);
}

class AAISteerTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oWalker.m_bPathfinding = TTRUE;
		m_pProbe = new ScriptedMoveProbe(&m_oWalker, Pathfinding());
		Head(m_oWalker, 0.0f, OWN_SPEED);
		m_oGoal.m_vGoal = GOAL;
		m_oOther.m_bPathfinding = TTRUE;
	}
	void TearDown() override
	{
		for (AAIWaypoint* pWaypoint : m_vecWaypoints) AAIWaypoint::Release(pWaypoint);
		AAIWaypoint::DeleteFreeList();
	}

	APathfindingComponent& Pathfinding() { return m_oWalker.m_oPathfinding; }
	AAISteer& Steer() { return *Pathfinding().GetSteer(); }
	AAIWaypoint* Run()
	{
		AAIWaypoint* pWaypoint = Steer().Steer(STEER_DT, m_oGoal);
		if (pWaypoint != nullptr) m_vecWaypoints.push_back(pWaypoint);
		return pWaypoint;
	}
	// The navigator was stopped by a_pObject before it asked for a detour (every probe rewrites the
	// record, so this comes before each step).
	void BlockedBy(ACollisionObject* a_pObject) { Pathfinding().SetBlocker(a_pObject, TVector4(0, 0, -1, 0)); }

	// Probes whose yaw is listed find their direction free; every other probe is stopped by what
	// a_fnBlocker names for its call (by index).
	void Script(std::vector<TINT> a_vecFreeYaws, std::function<ACollisionObject*(size_t)> a_fnBlocker)
	{
		m_pProbe->m_fnScript = [this, a_vecFreeYaws, a_fnBlocker](const Call& a_rCall) {
			const TINT iYaw = YawOf(a_rCall);
			for (TINT iFree : a_vecFreeYaws) {
				if (iFree == iYaw) return TINT(PROBE_Clear);
			}
			ACollisionObject* pObject = a_fnBlocker(m_pProbe->m_vecCalls.size() - 1);
			const TBOOL bEntity = pObject->IsEntity();
			return m_pProbe->Block(bEntity ? PROBE_EntityBlock : PROBE_WorldBlock, pObject);
		};
	}
	static TINT YawOf(const Call& a_rCall) { return AAIMoveSolver::YawFromDirection(a_rCall.m_vTo - a_rCall.m_vFrom); }
	std::vector<TINT> ProbedYaws() const
	{
		std::vector<TINT> vecYaws;
		for (const Call& rCall : m_pProbe->m_vecCalls) vecYaws.push_back(YawOf(rCall));
		return vecYaws;
	}
	std::vector<TFLOAT> FreeWeights() const
	{
		std::vector<TFLOAT> vecWeights;
		const AAIMoveSolver::ConstraintList& rArcs = const_cast<AAISteerTest*>(this)->Steer().GetFreeArcs();
		for (TINT i = 0; i < rArcs.Size(); i++) vecWeights.push_back(rArcs[i].m_fWeight);
		return vecWeights;
	}

	Walker m_oWalker{STEER_START};
	// Another character, to the right of the way (+x) just ahead.
	Walker m_oOther{TVector4(0.5f, 0, 1.5f, 1)};
	ACollisionObject m_oWall{nullptr, ACollisionObject::OwnerType::World, 0xFF};
	ScriptedMoveProbe* m_pProbe = nullptr;
	AIMoveGoal_t m_oGoal;
	std::vector<AAIWaypoint*> m_vecWaypoints;
};

TEST_F(AAISteerTest, ThePathfindingComponentMakesTheSteeringForItsOwner)
{
	ASSERT_NE(Pathfinding().GetSteer(), nullptr);
	EXPECT_EQ(Steer().GetOwner(), &m_oWalker);
	EXPECT_EQ(Steer().GetLastSolution(), AAISteer::NO_SOLUTION);
}

TEST_F(AAISteerTest, AFreeHeadingEndsEachSweepAndIsAddedTwice)
{
	EXPECT_EQ(m_pProbe->m_vecCalls.size(), 0u);
	AAIWaypoint* pDetour = Run();
	EXPECT_EQ(ProbedYaws(), (std::vector<TINT>{0, 0}));
	for (const Call& rCall : m_pProbe->m_vecCalls) {
		EXPECT_EQ(rCall.m_uiFlags, 0u);
		EXPECT_NEAR(TVector4::DistanceXZ(rCall.m_vFrom, rCall.m_vTo), REACH, 1e-5f);
	}
	EXPECT_EQ(FreeWeights(), (std::vector<TFLOAT>{0.5f, 0.5f})) << "no blocker side: both sweeps weigh a half";

	ASSERT_NE(pDetour, nullptr);
	EXPECT_EQ(pDetour->m_uiFlags, WAYPOINT_Curve | 0x10);
	EXPECT_EQ(pDetour->m_fRadius, 0.01f);
	EXPECT_EQ(pDetour->m_pNode, nullptr);
	EXPECT_NEAR(pDetour->m_vPosition.x, 0.0f, 1e-5f);
	EXPECT_NEAR(pDetour->m_vPosition.z, REACH, 1e-5f);
	EXPECT_EQ(pDetour->m_vPosition.w, 1.0f);
	EXPECT_EQ(Steer().GetLastSolution(), 0.0f);
}

TEST_F(AAISteerTest, ABlockingEntityWidensTheFanAndFavoursTheSweepAwayFromIt)
{
	BlockedBy(&m_oOther.m_oObject);
	// Down from 0: 0 and 330 are stopped by the other character, 300 is free. Up: 0 is stopped, 30
	// is free.
	Script({300, 30}, [&](size_t) { return &m_oOther.m_oObject; });
	AAIWaypoint* pDetour = Run();
	EXPECT_EQ(ProbedYaws(), (std::vector<TINT>{0, 330, 300, 0, 30}));
	EXPECT_NEAR(TVector4::DistanceXZ(m_pProbe->m_vecCalls[0].m_vFrom, m_pProbe->m_vecCalls[0].m_vTo), REACH_PAST_ENTITY, 1e-5f);
	EXPECT_EQ(FreeWeights(), (std::vector<TFLOAT>{1.0f, 0.5f})) << "the other stands right of the goal direction";

	const AAIMoveSolver::ConstraintList& rBlocked = Steer().GetSolver().GetConstraints();
	ASSERT_EQ(rBlocked.Size(), 3);
	for (TINT i = 0; i < rBlocked.Size(); i++) {
		EXPECT_EQ(rBlocked[i].m_eWeightClass, AAIMoveSolver::WEIGHT_Repel);
		EXPECT_EQ(rBlocked[i].m_uiSide, 1);
	}

	ASSERT_NE(pDetour, nullptr);
	EXPECT_EQ(Steer().GetLastSolution(), 300.0f);
	EXPECT_EQ(Steer().GetLastBlockingEntity(), &m_oOther);
	EXPECT_NEAR(pDetour->m_vPosition.x, -REACH_PAST_ENTITY * 0.8660254f, 1e-4f);
	EXPECT_NEAR(pDetour->m_vPosition.z, REACH_PAST_ENTITY * 0.5f, 1e-4f);

	// Walls forbid their arcs, on the side of the goal their normal gives.
	m_pProbe->m_vecCalls.clear();
	BlockedBy(nullptr);
	Script({300, 30}, [&](size_t) { return &m_oWall; });
	ASSERT_NE(Run(), nullptr);
	const AAIMoveSolver::ConstraintList& rWalls = Steer().GetSolver().GetConstraints();
	ASSERT_EQ(rWalls.Size(), 3);
	EXPECT_EQ(rWalls[0].m_eWeightClass, AAIMoveSolver::WEIGHT_Forbid);
	EXPECT_EQ(rWalls[0].m_uiSide, AAISteer::GetSide(TVector4(-1, 0, 0, 0), GOAL - STEER_START));
}

TEST_F(AAISteerTest, GivingUpGivesNullAndForgetsTheLastDetour)
{
	BlockedBy(&m_oOther.m_oObject);
	Script({300, 30}, [&](size_t) { return &m_oOther.m_oObject; });
	ASSERT_NE(Run(), nullptr);
	ASSERT_EQ(Steer().GetLastBlockingEntity(), &m_oOther);

	// Every one of the twelve probes is blocked.
	m_pProbe->m_vecCalls.clear();
	Script({}, [&](size_t a_uiCall) { return a_uiCall % 2 ? &m_oWall : &m_oOther.m_oObject; });
	EXPECT_EQ(Run(), nullptr);
	EXPECT_EQ(ProbedYaws(), (std::vector<TINT>{0, 330, 300, 270, 240, 210, 0, 30, 60, 90, 120, 150}));
	EXPECT_EQ(Steer().GetLastBlockingEntity(), nullptr);
	EXPECT_EQ(Steer().GetLastSolution(), AAISteer::NO_SOLUTION);

	// The goal lies at the blocker: nothing is probed.
	Script({300, 30}, [&](size_t) { return &m_oOther.m_oObject; });
	BlockedBy(&m_oOther.m_oObject);
	ASSERT_NE(Run(), nullptr);
	m_pProbe->m_vecCalls.clear();
	BlockedBy(&m_oOther.m_oObject);
	m_oGoal.m_vGoal = m_oOther.GetPosition() + TVector4(0, 0, REACH_PAST_ENTITY - 0.01f, 0);
	EXPECT_EQ(Run(), nullptr);
	EXPECT_TRUE(m_pProbe->m_vecCalls.empty());
	EXPECT_EQ(Steer().GetLastBlockingEntity(), nullptr);
	EXPECT_EQ(Steer().GetLastSolution(), AAISteer::NO_SOLUTION);

	// Just clear of it, steering goes on.
	BlockedBy(&m_oOther.m_oObject);
	m_oGoal.m_vGoal = m_oOther.GetPosition() + TVector4(0, -3, REACH_PAST_ENTITY + 0.01f, 0);
	EXPECT_NE(Run(), nullptr);
}

TEST_F(AAISteerTest, TheSameBlockerTwiceKeepsToTheSideOfTheLastDetour)
{
	BlockedBy(&m_oOther.m_oObject);
	Script({300, 30}, [&](size_t) { return &m_oOther.m_oObject; });
	ASSERT_NE(Run(), nullptr);
	ASSERT_EQ(Steer().GetLastSolution(), 300.0f);

	// Next step: 300 and 60 are free; 60 is 120 degrees from the last detour.
	Script({300, 60}, [&](size_t) { return &m_oOther.m_oObject; });
	BlockedBy(&m_oOther.m_oObject);
	ASSERT_NE(Run(), nullptr);
	const std::vector<TFLOAT> vecSticky = FreeWeights();
	ASSERT_EQ(vecSticky.size(), 2u);
	EXPECT_EQ(vecSticky[0], 1.0f) << "60 degrees from the last detour";
	EXPECT_FLOAT_EQ(vecSticky[1], 0.05f);

	// Another blocker in the same place: no stickiness.
	Walker oThird(m_oOther.GetPosition());
	BlockedBy(&oThird.m_oObject);
	Script({300, 60}, [&](size_t) { return &oThird.m_oObject; });
	ASSERT_NE(Run(), nullptr);
	EXPECT_EQ(FreeWeights(), (std::vector<TFLOAT>{1.0f, 0.5f}));
}

TEST_F(AAISteerTest, DirectionsFollowingAMovingBlockerLoseWeight)
{
	// A character whose collision object marks it as a moving blocker, ahead on the way.
	ACollisionObject oMover(&m_oOther, ACollisionObject::OwnerType::Hero, 0xFF);
	// Down: 0 stopped by the mover, 330 by a wall, 300 free (60 degrees off its motion). Up: 0
	// stopped by a wall, 30 free (along its motion).
	Script({300, 30}, [&](size_t a_uiCall) { return a_uiCall == 0 ? &oMover : &m_oWall; });

	struct Case
	{
		TFLOAT m_fYaw;
		TFLOAT m_fSpeed;
		TFLOAT m_fAside;
		TFLOAT m_fAlong;
	};
	const Case aCases[] = {
	    {0.0f, OWN_SPEED + 0.1f, 0.25f, 0.05f},  // the same way at the same speed: a tenth
	    {0.0f, OWN_SPEED + 0.5f, 0.25f, 0.1f},   // the same way, clearly faster: a fifth
	    {0.0f, 0.0f, 0.5f, 0.5f},                // standing still
	    {180.0f, OWN_SPEED, 0.5f, 0.5f},         // coming the other way
	};
	for (const Case& rCase : aCases) {
		Head(m_oOther, rCase.m_fYaw, rCase.m_fSpeed);
		if (rCase.m_fSpeed == 0.0f) m_oOther.m_oMotor.Stop();
		m_pProbe->m_vecCalls.clear();
		ASSERT_NE(Run(), nullptr);
		EXPECT_EQ(Steer().GetNumMovingBlockers(), 1);
		const std::vector<TFLOAT> vecWeights = FreeWeights();
		ASSERT_EQ(vecWeights.size(), 2u);
		EXPECT_FLOAT_EQ(vecWeights[0], rCase.m_fAside) << rCase.m_fYaw << " at " << rCase.m_fSpeed;
		EXPECT_FLOAT_EQ(vecWeights[1], rCase.m_fAlong) << rCase.m_fYaw << " at " << rCase.m_fSpeed;
	}

	// An ordinary character's object does not mark a moving blocker.
	Head(m_oOther, 0.0f, OWN_SPEED);
	Script({300, 30}, [&](size_t a_uiCall) { return a_uiCall == 0 ? &m_oOther.m_oObject : &m_oWall; });
	ASSERT_NE(Run(), nullptr);
	EXPECT_EQ(Steer().GetNumMovingBlockers(), 0);
	EXPECT_EQ(FreeWeights(), (std::vector<TFLOAT>{0.5f, 0.5f}));
}

TEST_F(AAISteerTest, TheHeroAheadCountsOnceThoughItStopsBothSweeps)
{
	VelocityPhysics oPhysics;
	ATestHero oHero;
	oHero.SetPosition(TVector4(0, 0, 1.5f, 1));
	oPhysics.m_vVelocity.Set(0, 3.0f, OWN_SPEED, 1);
	// The heading is stopped by the hero in both sweeps; 330 and 30 are free, along its motion.
	Script({330, 30}, [&](size_t) { return &oHero.m_oObject; });
	ASSERT_NE(Run(), nullptr);
	EXPECT_EQ(ProbedYaws(), (std::vector<TINT>{0, 330, 0, 30}));
	EXPECT_EQ(Steer().GetNumMovingBlockers(), 1);
	const std::vector<TFLOAT> vecWeights = FreeWeights();
	ASSERT_EQ(vecWeights.size(), 2u);
	EXPECT_FLOAT_EQ(vecWeights[0], 0.05f) << "a tenth, not a hundredth";
	EXPECT_FLOAT_EQ(vecWeights[1], 0.05f);
}

TEST(AAISteer, GetSideIsTheSignOfTheUpwardCross)
{
	struct Case
	{
		TVector4 m_vA, m_vB;
		TUINT8 m_uiSide;
	};
	const Case aCases[] = {
	    {TVector4(0, 0, 1, 0), TVector4(1, 0, 0, 0), 1},
	    {TVector4(0, 0, 1, 0), TVector4(-1, 0, 0, 0), 2},
	    {TVector4(0, 0, 1, 0), TVector4(0, 5, 3, 0), 0},
	    {TVector4(1, 0, 0, 0), TVector4(0, 0, 1, 0), 2},
	};
	for (const Case& rCase : aCases) EXPECT_EQ(AAISteer::GetSide(rCase.m_vA, rCase.m_vB), rCase.m_uiSide);
}

// ---- With the real move probe ---------------------------------------------------------------

TEST(AAISteerWorld, AWallAheadIsPassedAlongItsFace)
{
	AITest::PhysicsWorld oWorld;
	oWorld.MeshFloor(0.0f);
	// Feet a little above the floor; half extents (0.5, 1, 0.5); the wall's face 1 ahead along +x.
	const TVector4 vStart(0, -0.05f, 0, 1);
	std::unique_ptr<CharTest::ATestChar> pChar(CharTest::MakeChar(vStart));
	AGndMotorComponent& rMotor = *pChar->GetMotorComponent();
	rMotor.SetGround(AGndMotorComponent::GROUND_World, 0.0f);
	rMotor.SetMaxSpeed(OWN_SPEED);
	AIMoveGoal_t oGoal;
	oGoal.m_vGoal.Set(10, -0.05f, 0, 1);
	oGoal.m_vFacing.Set(0, 0, 0, 1);
	rMotor.WalkTo(oGoal, STEER_DT);

	AAISteer& rSteer = *pChar->GetPathfindingComponent()->GetSteer();
	AAIWaypoint* pOpen = rSteer.Steer(STEER_DT, oGoal);
	ASSERT_NE(pOpen, nullptr) << "open floor: straight on";
	EXPECT_EQ(rSteer.GetLastSolution(), 90.0f);
	AAIWaypoint::Release(pOpen);

	oWorld.Wall(1.0f);
	AAIWaypoint* pDetour = rSteer.Steer(STEER_DT, oGoal);
	ASSERT_NE(pDetour, nullptr);
	const AAIMoveSolver::ConstraintList& rBlocked = rSteer.GetSolver().GetConstraints();
	ASSERT_GE(rBlocked.Size(), 2);
	for (TINT i = 0; i < rBlocked.Size(); i++) {
		EXPECT_EQ(rBlocked[i].m_eWeightClass, AAIMoveSolver::WEIGHT_Forbid);
		EXPECT_LT(AAIMoveSolver::AngleBetween(rBlocked[i].m_oArc.m_fCenter, 90.0f), 60.0f) << rBlocked[i].m_oArc.m_fCenter;
	}
	EXPECT_GE(rSteer.GetFreeArcs().Size(), 2);
	EXPECT_GE(AAIMoveSolver::AngleBetween(rSteer.GetLastSolution(), 90.0f), 60.0f);
	EXPECT_LT(pDetour->m_vPosition.x + 0.5f, 1.0f) << "the detour stays clear of the wall";
	AAIWaypoint::Release(pDetour);
	pChar.reset();
	AAIWaypoint::DeleteFreeList();
}

} // namespace
