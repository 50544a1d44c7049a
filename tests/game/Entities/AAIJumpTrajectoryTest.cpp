// Jump arcs: what Create checks at both ends, the arc kind it picks, the fitted flight landing
// on the end for every kind and for a double jump, the events re-basing the arc continuously, the
// sweep along the arc and the landing test. Collision answers are prepared on the recording
// physics stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Console/AConsoleState.h"
#include "game/Console/AConsoleVar.h"
#include "game/Entities/AAIJumpTrajectory.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/APathfindingComponent.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/CharTestSupport.h"

namespace {

using CollisionTest::FakePhysics;
using Varen::TVector4;
typedef AAIJumpTrajectory::JumpParams JumpParams;

constexpr TFLOAT FRAME = 1.0f / 60.0f;
// Up is -y here, so a floor's normal points to -y, a higher place has a smaller y and gravity adds
// to y.
const TVector4 FLOOR_NORMAL(0, -1, 0, 0);

class AAIJumpTrajectoryTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pCollision = std::make_unique<ACollisionManager2>();
		m_pGround = std::make_unique<CollisionTest::WorldThing>(Varen::TPhysicsObjectContainer::SHAPE_MESH);
		m_pWall = std::make_unique<CollisionTest::WorldThing>(Varen::TPhysicsObjectContainer::SHAPE_BOX);
		m_pChar.reset(CharTest::MakeChar(TVector4(0, 0, 0, 1)));
		// Standing on the ground at its own position lets the character skip the ground ray at the
		// start, so tests that count rays begin from zero.
		Motor()->SetGround(AGndMotorComponent::GROUND_World, 0.0f);
	}

	AGndMotorComponent* Motor() { return m_pChar->GetMotorComponent(); }

	// From the character's own place on the ground, the end's ground not tested.
	JumpParams Params(const TVector4& a_rvEnd, TINT32 a_eKind = AAIJumpTrajectory::ARC_Auto)
	{
		JumpParams oParams;
		oParams.m_pOwner = m_pChar.get();
		oParams.m_vStart = m_pChar->GetPosition();
		oParams.m_vEnd = a_rvEnd;
		oParams.m_eArcKind = a_eKind;
		return oParams;
	}

	// Queues the answer for one query: a single floor hit at this fraction of its length. Answers
	// are used up in the order they were prepared, and a query without one hits nothing.
	void PrepareGround(TFLOAT a_fFraction) { m_oPhysics.Prepare({FakePhysics::Hit(&m_pGround->m_oBody, a_fFraction, FLOOR_NORMAL)}); }
	size_t Queries(const char* a_szKind) const
	{
		size_t uCount = 0;
		for (const FakePhysics::Query& rQuery : m_oPhysics.m_vecQueries) uCount += rQuery.m_strKind == a_szKind;
		return uCount;
	}

	// Flies the arc frame by frame to its end; the largest distance between two frames.
	static TFLOAT Fly(AAIJumpTrajectory& a_rArc, TVector4& a_rvLanding)
	{
		TVector4 vLast;
		a_rArc.GetPosition(vLast, 0.0f);
		TFLOAT fLargestStep = 0.0f;
		// The limit of 6000 frames, or 100 seconds, ends the loop even if Update never reports the
		// end of the flight.
		for (TINT i = 0; i < 6000 && a_rArc.Update(FRAME); i++) {
			TVector4 vNow;
			a_rArc.GetPosition(vNow, 0.0f);
			fLargestStep = std::max(fLargestStep, TVector4::Distance(vNow, vLast));
			vLast = vNow;
		}
		a_rArc.GetPosition(a_rvLanding, 0.0f);
		// The update that returned false also moved the arc, but the loop body did not see that
		// step, so it is measured here.
		return std::max(fLargestStep, TVector4::Distance(a_rvLanding, vLast));
	}

	FakePhysics m_oPhysics;
	std::unique_ptr<ACollisionManager2> m_pCollision;
	std::unique_ptr<CollisionTest::WorldThing> m_pGround;
	std::unique_ptr<CollisionTest::WorldThing> m_pWall;
	std::unique_ptr<CharTest::ATestChar> m_pChar;
};

TEST_F(AAIJumpTrajectoryTest, EndsCloserThanTheMinimumAreRefusedUnlessTheTestIsSkipped)
{
	AAIJumpTrajectory oArc;
	EXPECT_FALSE(oArc.Create(Params(TVector4(0.1f, 0, 0, 1))));
	JumpParams oSkipped = Params(TVector4(0.1f, 0, 0, 1));
	oSkipped.m_bSkipMinDistance = TTRUE;
	EXPECT_TRUE(oArc.Create(oSkipped));
	// The minimum lies above 0.1 and at or below 0.15. No ray is cast up to here, because the
	// start is on the ground and the end's ground is not tested.
	EXPECT_TRUE(oArc.Create(Params(TVector4(0.15f, 0, 0, 1))));
	EXPECT_EQ(Queries("ray"), 0u);
	// A refused jump leaves no arc to fly.
	EXPECT_TRUE(oArc.HasValidTrajectory());
	EXPECT_FALSE(oArc.Create(Params(TVector4(0.1f, 0, 0, 1))));
	EXPECT_FALSE(oArc.HasValidTrajectory());
}

TEST_F(AAIJumpTrajectoryTest, AnAirborneStartSnapsToGroundWithinTheSlopeDropOfItsRadius)
{
	AAIJumpTrajectory oArc;
	// Length of the ground ray. It is centred on the start, so it begins half of this above the
	// start and ends half of it below.
	const TFLOAT fReach = m_pChar->GetBoundingRadius() * 1.1917535f;
	Motor()->SetGround(AGndMotorComponent::GROUND_None, 0.0f);
	EXPECT_FALSE(oArc.Create(Params(TVector4(1, 0, 0, 1))));
	ASSERT_EQ(Queries("ray"), 1u);
	const FakePhysics::Query& rRay = m_oPhysics.m_vecQueries[0];
	EXPECT_NEAR(rRay.m_vStart.y, -fReach * 0.5f, 1e-6f);
	EXPECT_NEAR(rRay.m_vEnd.y, fReach * 0.5f, 1e-6f);
	EXPECT_EQ(rRay.m_uiLayers, 0x87u);

	PrepareGround(0.75f);
	EXPECT_TRUE(oArc.Create(Params(TVector4(1, 0, 0, 1))));
	// A hit at 0.75 of the ray lies at -0.5 + 0.75 = 0.25 of the reach, which is below the
	// requested start because +y points down.
	EXPECT_NEAR(oArc.GetStart().y, fReach * 0.25f, 1e-6f);

	// A start that is not the character's own place is snapped even on ground.
	Motor()->SetGround(AGndMotorComponent::GROUND_World, 0.0f);
	JumpParams oElsewhere = Params(TVector4(1, 0, 0, 1));
	oElsewhere.m_vStart = TVector4(0, 0, 0.5f, 1);
	// No answer is prepared for this third ray, so it finds no ground and the jump is refused even
	// though the character itself stands on some.
	EXPECT_FALSE(oArc.Create(oElsewhere));
	EXPECT_EQ(Queries("ray"), 3u);
}

TEST_F(AAIJumpTrajectoryTest, OnlyEndFlagOneTestsTheEndsGround)
{
	AAIJumpTrajectory oArc;
	JumpParams oParams = Params(TVector4(1, 0, 0, 1));
	// The value is compared with 1 and not treated as a truth value: 2 leaves the end's ground
	// untested and casts no ray.
	oParams.m_iTestEndGround = 2;
	EXPECT_TRUE(oArc.Create(oParams));
	EXPECT_EQ(Queries("ray"), 0u);

	oParams.m_iTestEndGround = 1;
	EXPECT_FALSE(oArc.Create(oParams));
	ASSERT_EQ(Queries("ray"), 1u);
	// The ray runs from half a unit above the end to half a unit below it, so the hit prepared
	// next at 0.5 lies exactly on the end.
	EXPECT_EQ(m_oPhysics.m_vecQueries[0].m_vStart.y, -0.5f);
	EXPECT_EQ(m_oPhysics.m_vecQueries[0].m_vEnd.y, 0.5f);

	PrepareGround(0.5f);
	EXPECT_TRUE(oArc.Create(oParams));
}

TEST_F(AAIJumpTrajectoryTest, ArcKindIsGivenOrChosenByTheEndsHeights)
{
	struct Case
	{
		TFLOAT m_fEndY;
		TINT32 m_eGiven;
		TINT32 m_eKind;
	};
	// An end at y = -2 is higher than the start, so the automatic choice rises before it travels.
	// Level and lower ends get the spread arc, and a kind given by the caller overrides the
	// choice.
	const Case aCases[] = {
	    {-2.0f, AAIJumpTrajectory::ARC_Auto, AAIJumpTrajectory::ARC_RiseThenTravel},
	    {0.0f, AAIJumpTrajectory::ARC_Auto, AAIJumpTrajectory::ARC_Spread},
	    {2.0f, AAIJumpTrajectory::ARC_Auto, AAIJumpTrajectory::ARC_Spread},
	    {-2.0f, AAIJumpTrajectory::ARC_TravelThenFall, AAIJumpTrajectory::ARC_TravelThenFall},
	};
	for (const Case& rCase : aCases) {
		AAIJumpTrajectory oArc;
		EXPECT_TRUE(oArc.Create(Params(TVector4(1, rCase.m_fEndY, 0, 1), rCase.m_eGiven))) << rCase.m_fEndY;
		EXPECT_EQ(oArc.GetArcKind(), rCase.m_eKind) << rCase.m_fEndY;
	}
}

TEST_F(AAIJumpTrajectoryTest, EveryKindOfArcFliesSmoothlyOverTheClearanceAndLandsOnTheEnd)
{
	struct Case
	{
		TVector4 m_vEnd;
		TINT32 m_eKind;
	};
	const Case aCases[] = {
	    {TVector4(1, 0, 0.8f, 1), AAIJumpTrajectory::ARC_Spread},
	    {TVector4(-1, -2, 0.5f, 1), AAIJumpTrajectory::ARC_RiseThenTravel},
	    {TVector4(1, -1, -1, 1), AAIJumpTrajectory::ARC_TravelThenFall},
	    {TVector4(0, 6, 1.5f, 1), AAIJumpTrajectory::ARC_Auto},
	};
	for (const Case& rCase : aCases) {
		AAIJumpTrajectory oArc;
		ASSERT_TRUE(oArc.Create(Params(rCase.m_vEnd, rCase.m_eKind))) << rCase.m_eKind;
		EXPECT_TRUE(oArc.HasValidTrajectory());
		// Apex one unit above the higher end: t = b / g with b = sqrt(2 g climb).
		TVector4 vApex;
		// The climb is measured from the start: an end at y = -2 gives 2 + 1 = 3 units, reached
		// after sqrt(6 / 80) = 0.274 s. An end below the start adds nothing, so the climb stays 1.
		const TFLOAT fClimb = std::max(-rCase.m_vEnd.y, 0.0f) + 1.0f;
		oArc.GetPosition(vApex, std::sqrt(2.0f * fClimb / 80.0f));
		EXPECT_NEAR(vApex.y, -fClimb, 1e-4f);

		TVector4 vLanding;
		const TFLOAT fLargestStep = Fly(oArc, vLanding);
		EXPECT_LT(TVector4::Distance(vLanding, rCase.m_vEnd), 0.001f) << rCase.m_eKind;
		// Nothing faster than the launch or the fall.
		EXPECT_LT(fLargestStep, 50.0f * FRAME) << rCase.m_eKind;
	}
}

TEST_F(AAIJumpTrajectoryTest, AJumpTooLongForOneArcTakesADoubleJumpWhenTheCharacterMayMakeOne)
{
	// At 5 units a second, one arc to a level end flies 2 * sqrt(2 / 80) s: too short for 2.5 units.
	const TVector4 vEnd(2.5f, 0, 0, 1);
	AAIJumpTrajectory oArc;
	// One arc lasts 0.316 s, which covers about 1.58 of the 2.5 units.
	EXPECT_FALSE(oArc.Create(Params(vEnd)));
	EXPECT_FALSE(oArc.HasValidTrajectory());

	// With this ability the flight lasts 2 * 0.158 + 0.224 = 0.540 s, enough for 2.7 units at the
	// same speed, so the same end is now accepted.
	m_pChar->GetPathfindingComponent()->AddMoveAbilities(MOVEABILITY_JumpArc);
	ASSERT_TRUE(oArc.Create(Params(vEnd)));
	const TFLOAT fRise = std::sqrt(2.0f / 80.0f);
	EXPECT_NEAR(oArc.GetBoostTime(), fRise, 1e-6f);
	// Two rises, then the fall from two units up.
	EXPECT_NEAR(oArc.GetTotalTime(), 2.0f * fRise + std::sqrt(4.0f / 80.0f), 1e-5f);
	TVector4 vLanding;
	Fly(oArc, vLanding);
	EXPECT_LT(TVector4::Distance(vLanding, vEnd), 0.001f);
}

TEST_F(AAIJumpTrajectoryTest, CrossingTheBoostContinuesFromTheExactPositionWithTheNewSpeed)
{
	m_pChar->GetPathfindingComponent()->AddMoveAbilities(MOVEABILITY_JumpArc);
	AAIJumpTrajectory oArc;
	ASSERT_TRUE(oArc.Create(Params(TVector4(1, 0, 0, 1))));
	// A launch speed of 8 against a gravity of 80 is used up after 8 / 80 = 0.1 s; the boost comes
	// at that apex and launches again with 8.
	ASSERT_TRUE(oArc.FitDoubleJump(TVector4(0, 0, 0, 1), TVector4(1.5f, 0, 0, 1), 80.0f, 8.0f, 1.5f, 5.0f, 0, nullptr));
	const TFLOAT fBoost = oArc.GetBoostTime();
	ASSERT_NEAR(fBoost, 0.1f, 1e-6f);
	TVector4 vAtBoost;
	oArc.GetPosition(vAtBoost, fBoost);
	TVector4 vHorizontal;
	oArc.GetVelocity(vHorizontal);

	// The step is deliberately longer than the time to the boost. The arc has to stop at 0.1 s,
	// take that position as its new origin and spend the remaining 0.03 s on the second rise.
	oArc.Update(0.13f);
	// From the apex of the first rise, 0.03 s into the second one.
	TVector4 vNow;
	oArc.GetPosition(vNow, 0.0f);
	const TFLOAT fAfter = 0.03f;
	// Since the apex the character rose 8 * 0.03 = 0.24 and lost 40 * 0.03 * 0.03 = 0.036 to
	// gravity, where 40 is half of 80.
	EXPECT_NEAR(vNow.y, vAtBoost.y - 8.0f * fAfter + 40.0f * fAfter * fAfter, 1e-4f);
	EXPECT_NEAR(vNow.x, vAtBoost.x + vHorizontal.x * fAfter, 1e-4f);
	// The clock restarts at the boost, so it reads 0.03 and not 0.13.
	EXPECT_NEAR(oArc.GetTime(), fAfter, 1e-6f);
	TVector4 vVelocity;
	oArc.GetVelocity(vVelocity);
	EXPECT_NEAR(vVelocity.y, -8.0f + 80.0f * fAfter, 1e-4f);
}

TEST_F(AAIJumpTrajectoryTest, OneStepPastBothEventsEndsWhereSmallStepsDo)
{
	m_pChar->GetPathfindingComponent()->AddMoveAbilities(MOVEABILITY_JumpArc);
	// Travel stops at 0.05 s, the boost comes at 0.1 s.
	AAIJumpTrajectory oOneStep;
	ASSERT_TRUE(oOneStep.Create(Params(TVector4(1, 0, 0, 1), AAIJumpTrajectory::ARC_TravelThenFall)));
	// 0.25 units at speed 5 take 0.05 s, which puts the end of the travel before the boost at 0.1
	// s.
	ASSERT_TRUE(oOneStep.FitDoubleJump(TVector4(0, 0, 0, 1), TVector4(0.25f, 0, 0, 1), 80.0f, 8.0f, 0.25f, 5.0f, 0, nullptr));
	ASSERT_NEAR(oOneStep.GetHorizontalEventTime(), 0.05f, 1e-6f);
	// Copied before any update, so both arcs start from the same fitted state and differ only in
	// the size of their steps.
	AAIJumpTrajectory oSmallSteps = oOneStep;
	oOneStep.Update(0.15f);
	for (TINT i = 0; i < 15; i++) oSmallSteps.Update(0.01f);
	TVector4 vOne;
	TVector4 vSmall;
	oOneStep.GetPosition(vOne, 0.0f);
	oSmallSteps.GetPosition(vSmall, 0.0f);
	EXPECT_NEAR(vOne.x, 0.25f, 1e-5f);
	EXPECT_NEAR(vOne.x, vSmall.x, 1e-5f);
	EXPECT_NEAR(vOne.y, vSmall.y, 1e-4f);
	// The first rise gains 8 * 8 / (2 * 80) = 0.4. In the 0.05 s after the boost another 0.4 is
	// gained and 0.1 lost, so y ends at -0.7.
	EXPECT_NEAR(vOne.y, -0.4f - 8.0f * 0.05f + 40.0f * 0.05f * 0.05f, 1e-4f);
}

TEST_F(AAIJumpTrajectoryTest, ThePositionIsHeldAtTheEndOfTheFlight)
{
	AAIJumpTrajectory oArc;
	ASSERT_TRUE(oArc.Create(Params(TVector4(1, 0, 0.5f, 1))));
	TVector4 vEnd;
	TVector4 vBeyond;
	oArc.GetPosition(vEnd, oArc.GetTotalTime());
	// The second argument is a time ahead of the arc's clock. Asking beyond the flight must not
	// carry the parabola on below the landing point.
	oArc.GetPosition(vBeyond, oArc.GetTotalTime() + 5.0f);
	EXPECT_EQ(vBeyond.x, vEnd.x);
	EXPECT_EQ(vBeyond.y, vEnd.y);
	EXPECT_FALSE(oArc.Update(oArc.GetTotalTime() + 0.01f));
}

TEST_F(AAIJumpTrajectoryTest, AnObstructedArcIsRefusedWithWhatBlockedIt)
{
	const TVector4 vEnd(1.2f, 0, 0, 1);
	AIBlocker oBlocker;
	JumpParams oParams = Params(vEnd);
	oParams.m_pObstruction = &oBlocker;
	oParams.m_iMoveFlags = 0x02;
	AAIJumpTrajectory oArc;
	ASSERT_TRUE(oArc.Create(oParams));
	EXPECT_EQ(oBlocker.m_pObject, nullptr);
	// Testing the path inside Create must not leave the flight clock advanced.
	EXPECT_EQ(oArc.GetTime(), 0.0f);
	// The number of sweeps for this arc is taken from a clear run, and the prepared answers below
	// are lined up with it, so the parameters must stay the same between the calls.
	const size_t uSweeps = Queries("sweep");
	ASSERT_GT(uSweeps, 2u);
	for (const FakePhysics::Query& rQuery : m_oPhysics.m_vecQueries) EXPECT_EQ(rQuery.m_uiLayers, 0x83u);
	// The first sweep starts at the box centre over the start.
	EXPECT_EQ(m_oPhysics.m_vecQueries[0].m_vStart.y, -1.0f);

	// Ground hit late in the last sweep is the landing.
	m_oPhysics.m_vecQueries.clear();
	// Empty answers for every sweep but the last, which then gets the ground hit at 0.9.
	for (size_t i = 0; i + 1 < uSweeps; i++) m_oPhysics.Prepare({});
	PrepareGround(0.9f);
	EXPECT_TRUE(oArc.Create(oParams));

	// The same ground earlier in the flight blocks it.
	for (size_t i = 0; i + 2 < uSweeps; i++) m_oPhysics.Prepare({});
	// One empty answer fewer moves the same hit to the last sweep but one, where ground no longer
	// counts as the landing.
	PrepareGround(0.9f);
	EXPECT_FALSE(oArc.Create(oParams));
	EXPECT_EQ(oBlocker.m_pObject, &m_pGround->m_oObject);
	EXPECT_FALSE(oArc.HasValidTrajectory());

	oBlocker.Clear();
	// The earlier answers are used up by now, so these two go to the first and second sweep, and
	// the wall is met in the second.
	m_oPhysics.Prepare({});
	m_oPhysics.Prepare({FakePhysics::Hit(&m_pWall->m_oBody, 0.5f, TVector4(-1, 0, 0, 0))});
	EXPECT_FALSE(oArc.Create(oParams));
	EXPECT_EQ(oBlocker.m_pObject, &m_pWall->m_oObject);
	EXPECT_EQ(oBlocker.m_vNormal.x, -1.0f);
}

TEST_F(AAIJumpTrajectoryTest, SweepLayersFollowTheProbeFlags)
{
	// Flags take bits out of 0x87: 0x02 and 0x20 remove 0x04, 0x04 removes 0x02, and 0x08 removes
	// 0x81. Combined flags remove the bits of each, so 0x0A leaves 0x02 and 0x26 leaves 0x81.
	const std::pair<TINT32, TUINT32> aCases[] = {{0x00, 0x87}, {0x02, 0x83}, {0x04, 0x85}, {0x08, 0x06},
	                                             {0x20, 0x83}, {0x0A, 0x02}, {0x26, 0x81}};
	for (const auto& [iFlags, uiLayers] : aCases) EXPECT_EQ(AAIJumpTrajectory::SweepLayersFor(iFlags), uiLayers) << iFlags;
}

TEST_F(AAIJumpTrajectoryTest, AnOccupiedLandingInvalidatesTheArcAndCountsOnlyNearTheEnd)
{
	AAIJumpTrajectory oArc;
	ASSERT_TRUE(oArc.Create(Params(TVector4(1, 0, 0.5f, 1))));
	// CheckLanding returns true only for an occupied landing close to the end of the flight. False
	// therefore covers both a free landing and one found occupied too early, and
	// HasValidTrajectory tells these apart.
	EXPECT_FALSE(oArc.CheckLanding(0.0f));
	EXPECT_TRUE(oArc.HasValidTrajectory());
	EXPECT_EQ(Queries("overlap"), 1u);

	m_oPhysics.Prepare({FakePhysics::Hit(&m_pWall->m_oBody, 0.0f, TVector4(1, 0, 0, 0))});
	EXPECT_FALSE(oArc.CheckLanding(0.0f));
	EXPECT_FALSE(oArc.HasValidTrajectory());

	ASSERT_TRUE(oArc.Create(Params(TVector4(1, 0, 0.5f, 1))));
	// At 99 percent of the flight the same overlap is reported as true, and the arc is invalidated
	// as before.
	oArc.Update(oArc.GetTotalTime() * 0.99f);
	m_oPhysics.Prepare({FakePhysics::Hit(&m_pWall->m_oBody, 0.0f, TVector4(1, 0, 0, 0))});
	EXPECT_TRUE(oArc.CheckLanding(0.0f));
	EXPECT_FALSE(oArc.HasValidTrajectory());
}

TEST(AAIJumpTrajectory, TheDebugVariableIsRegisteredWhileTheEntitySystemRuns)
{
	EXPECT_EQ(AConsoleState::FindVariable("ai_jump_trajectory"), nullptr);
	StartEntitySystem();
	// The lookup must return the variable itself, not another one of the same name.
	EXPECT_EQ(AConsoleState::FindVariable("ai_jump_trajectory"), &AAIJumpTrajectory::GetDebugVariable());
	EXPECT_FALSE(AAIJumpTrajectory::GetDebugVariable().GetBool());
	StopEntitySystem();
	EXPECT_EQ(AConsoleState::FindVariable("ai_jump_trajectory"), nullptr);
}

} // namespace

namespace {

// The same checks against real geometry.
class AAIJumpTrajectoryWorld : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pFloor = m_oWorld.MeshFloor(0.0f);
		m_pChar.reset(CharTest::MakeChar(TVector4(0, 0, 0, 1)));
		m_pChar->GetMotorComponent()->SetGround(AGndMotorComponent::GROUND_World, 0.0f);
	}

	JumpParams Params(const TVector4& a_rvEnd, AIBlocker* a_pObstruction)
	{
		JumpParams oParams;
		oParams.m_pOwner = m_pChar.get();
		oParams.m_vStart = m_pChar->GetPosition();
		oParams.m_vEnd = a_rvEnd;
		// Unlike the helper of the other fixture, this one tests the end's ground, because here a
		// real floor can answer the ray.
		oParams.m_iTestEndGround = 1;
		oParams.m_pObstruction = a_pObstruction;
		return oParams;
	}

	AITest::PhysicsWorld m_oWorld;
	ACollisionObject* m_pFloor = nullptr;
	std::unique_ptr<CharTest::ATestChar> m_pChar;
};

TEST_F(AAIJumpTrajectoryWorld, TheEndSnapsOntoTheFloorAndAWallInTheWayBlocksTheArc)
{
	AIBlocker oBlocker;
	AAIJumpTrajectory oArc;
	// The end floats 0.3 above the floor, within the 0.5 the ray reaches down, so it is moved onto
	// the floor at y = 0. At 3 units up, as tried below, the ray falls short and the jump is
	// refused.
	ASSERT_TRUE(oArc.Create(Params(TVector4(1.2f, -0.3f, 0, 1), &oBlocker)));
	EXPECT_EQ(oBlocker.m_pObject, nullptr);
	TVector4 vEnd;
	oArc.GetPosition(vEnd, oArc.GetTotalTime());
	EXPECT_NEAR(vEnd.y, 0.0f, 1e-4f);
	EXPECT_NEAR(vEnd.x, 1.2f, 1e-4f);

	// Nothing under the end.
	EXPECT_FALSE(oArc.Create(Params(TVector4(1.2f, -3.0f, 0, 1), &oBlocker)));

	ACollisionObject* pWall = m_oWorld.Wall(0.7f);
	EXPECT_FALSE(oArc.Create(Params(TVector4(1.2f, 0, 0, 1), &oBlocker)));
	EXPECT_EQ(oBlocker.m_pObject, pWall);
	// The wall stands between start and end, and its reported normal points back towards the
	// start.
	EXPECT_LT(oBlocker.m_vNormal.x, -0.9f);
}

TEST_F(AAIJumpTrajectoryWorld, ACharacterInTheWayBlocksTheArcUnlessTheFlagsLeaveCharactersOut)
{
	std::unique_ptr<CharTest::ATestChar> pOther(CharTest::MakeChar(TVector4(0.6f, 0, 0, 1)));
	// The collision box is given the address of this owner, so it has to stay alive while the arcs
	// are tested.
	ACollisionOwner oOwner{ACollisionOwnerKind::Entity, pOther.get()};
	m_oWorld.EntityBox(&oOwner, TVector4(0.6f, -1.0f, 0, 1), TVector4(0.1f, 1.0f, 0.5f, 0));
	AIBlocker oBlocker;
	AAIJumpTrajectory oArc;
	JumpParams oParams = Params(TVector4(1.2f, 0, 0, 1), &oBlocker);
	EXPECT_FALSE(oArc.Create(oParams));
	EXPECT_EQ(oBlocker.m_pObject, pOther->GetCollisionObject());

	oBlocker.Clear();
	// This flag takes 0x02 out of the sweep layers, and the character's box is then no longer hit.
	oParams.m_iMoveFlags = 0x04;
	EXPECT_TRUE(oArc.Create(oParams));
	EXPECT_EQ(oBlocker.m_pObject, nullptr);
}

TEST_F(AAIJumpTrajectoryWorld, AJumpTargetIsFlownAndLandsOnIt)
{
	// A block whose top is one unit up, its near face at x = 1.
	m_oWorld.Box(TVector4(3, -0.5f, 0, 1), TVector4(2, 0.5f, 2, 0));
	AGndMotorComponent* pMotor = m_pChar->GetMotorComponent();
	AIMoveGoal_t oGoal;
	oGoal.m_vGoal = TVector4(1.5f, -1.0f, 0.3f, 1);
	oGoal.m_iMoveKind = AGndMotorComponent::MOVEMODE_Jump;

	TFLOAT fHighest = 0.0f;
	TINT iFrames = 0;
	ASSERT_EQ(pMotor->SetMoveTarget(oGoal, FRAME, AGndMotorComponent::MOVEMODE_Jump), AGndMotorComponent::MOVERESULT_Moved);
	// The motor faces the horizontal direction to the goal, (1.5, 0.3) normalised; the height
	// difference has no part in it.
	EXPECT_NEAR(pMotor->GetFacing().x, 1.5f / std::sqrt(1.5f * 1.5f + 0.09f), 1e-5f);
	// The target is given again after every update, as a caller would each frame. While the jump
	// runs this must not start it anew, and the loop ends once the arc is no longer valid.
	for (; iFrames < 120; iFrames++) {
		m_pChar->OnUpdate(FRAME);
		fHighest = std::min(fHighest, m_pChar->GetPosition().y);
		ASSERT_EQ(pMotor->SetMoveTarget(oGoal, FRAME, AGndMotorComponent::MOVEMODE_Jump), AGndMotorComponent::MOVERESULT_Moved);
		if (!pMotor->GetJumpParabola().HasValidTrajectory()) break;
	}
	// Up to one unit above the block, and down on the goal when the flight is over.
	EXPECT_NEAR(fHighest, -2.0f, 0.05f);
	// Rising 2 units takes 0.224 s and falling 1 unit 0.158 s, together about 23 frames.
	EXPECT_LT(iFrames, 40);
	EXPECT_LT(TVector4::Distance(m_pChar->GetPosition(), oGoal.m_vGoal), 0.001f);
}

TEST_F(AAIJumpTrajectoryWorld, AWalkTargetDropsTheJumpAndAJumpWithoutGroundAtItsEndIsRefused)
{
	AGndMotorComponent* pMotor = m_pChar->GetMotorComponent();
	AIMoveGoal_t oGoal;
	oGoal.m_vGoal = TVector4(1, 0, 0, 1);
	ASSERT_EQ(pMotor->SetMoveTarget(oGoal, FRAME, AGndMotorComponent::MOVEMODE_Jump), AGndMotorComponent::MOVERESULT_Moved);
	ASSERT_TRUE(pMotor->GetJumpParabola().HasValidTrajectory());
	// The same goal with another move mode is enough to discard the running jump.
	pMotor->SetMoveTarget(oGoal, FRAME, AGndMotorComponent::MOVEMODE_Walk);
	EXPECT_FALSE(pMotor->GetJumpParabola().HasValidTrajectory());

	// Five units above the floor the ground ray at the end finds nothing, so no arc is made and
	// the motor reports the move as blocked.
	oGoal.m_vGoal = TVector4(1, -5, 0, 1);
	EXPECT_EQ(pMotor->SetMoveTarget(oGoal, FRAME, AGndMotorComponent::MOVEMODE_Jump), AGndMotorComponent::MOVERESULT_Blocked);
}

} // namespace
