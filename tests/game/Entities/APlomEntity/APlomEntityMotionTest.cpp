/*
 * Checks how the ball hero moves, from pure arithmetic up to whole frame updates, in a world where
 * y grows downward. The first tests feed the static stick and launch functions with tables of
 * numbers and fly each returned velocity through ArcPoint to see where it ends. The later ones use
 * a fixture that builds a level with known properties, creates a hero and records its sounds and
 * rumbles. They write the hero's state, contacts, buttons or Z-jump component directly, call one
 * motion method, and read the result from the physics body. Since no test steps the world, the
 * changes they see come from the call under test, and a state must be fully set up before that
 * call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/Math/TMath.h"
#include "engine/Math/TRandom.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Cameras/ACamera.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpTestSupport.h"
#include "game/Entities/APropSwitchPressure.h"
#include "game/Entities/APropTrigger.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using HeroTest::HeroLevel;
using Varen::TVector4;

constexpr TFLOAT MOTION_FRAME = 1.0f / 60.0f;
constexpr TFLOAT G = APlomEntity::LAUNCH_GRAVITY;
constexpr TFLOAT PI = Varen::TMath::PI;
constexpr TUINT32 MOTION_BUTTON_JUMP = 0x1;
// MotionProperties writes this speed and the three values after it into the common properties, so
// the expected results below can be computed from them without depending on the defaults.
constexpr TFLOAT ZJUMP_SPEED = 40.0f;
constexpr TFLOAT WALLJUMP_DISTANCE = 12.0f;
constexpr TFLOAT CONTROL_HOLD_TIME = 0.5f;
constexpr TFLOAT WALLJUMP_BLEND_DEGREES = 30.0f;

// Where a body launched from a_rvStart with a_rvVelocity is after a_fTime under the launch
// gravity (+y).
TVector4 ArcPoint(const TVector4& a_rvStart, const TVector4& a_rvVelocity, TFLOAT a_fTime)
{
	return TVector4(a_rvStart.x + a_rvVelocity.x * a_fTime,
	                a_rvStart.y + a_rvVelocity.y * a_fTime + 0.5f * G * a_fTime * a_fTime,
	                a_rvStart.z + a_rvVelocity.z * a_fTime, 1.0f);
}

// Leaves w out of the comparison, so points with w 1 and velocities with w 0 can share it. A
// tolerance of 0 demands exact equality, which the tests use to show that a body was not touched.
void ExpectMotionNear(const TVector4& a_rvActual, const TVector4& a_rvExpected, TFLOAT a_fTolerance)
{
	EXPECT_NEAR(a_rvActual.x, a_rvExpected.x, a_fTolerance);
	EXPECT_NEAR(a_rvActual.y, a_rvExpected.y, a_fTolerance);
	EXPECT_NEAR(a_rvActual.z, a_rvExpected.z, a_fTolerance);
}

// The curves are piecewise over the size of the input, and a negative input mirrors the positive
// one. Linear at 0.55 is half way from 0.2 to 0.9, so 0.3 + 0.7 * 0.5 = 0.65. Exponential raises e
// to that same 0.7 * 0.5 = 0.35, which gives about 0.544. Input beyond the outer threshold is
// capped, so 1.5 gives 1.
TEST(APlomEntityMotion, StickShapingFollowsTheInnerAndOuterCurves)
{
	// Inner threshold 0.2 with value 0.3, outer threshold 0.9.
	struct Case
	{
		// Shapes input below the inner threshold: 0 gives nothing, 1 scales in proportion (0.1 of
		// 0.2 gives half of 0.3, so 0.15), and 2 jumps to the inner value at once. Even with 2, an
		// input of exactly 0 stays 0, so a centred stick does not push.
		TINT m_iInnerCurve;
		// Shapes input between the two thresholds: 0 holds the inner value, 1 is linear and 2 is
		// exponential. Flat therefore leaps from 0.3 to 1 at the outer threshold.
		TINT m_iOuterCurve;
		TFLOAT m_fInput;
		TFLOAT m_fExpected;
	};
	const Case aCases[] = {
	    // The inner threshold gives the inner value and the outer one full strength, every curve.
	    {1, 0, 0.2f, 0.3f},
	    {1, 1, 0.2f, 0.3f},
	    {1, 2, 0.2f, 0.3f},
	    {1, 0, 0.9f, 1.0f},
	    {1, 1, 0.9f, 1.0f},
	    {1, 2, 0.9f, 1.0f},
	    {1, 1, -0.9f, -1.0f},
	    {1, 1, 1.5f, 1.0f},
	    // Between the thresholds: flat, linear, exponential.
	    {1, 0, 0.55f, 0.3f},
	    {1, 1, 0.55f, 0.65f},
	    {1, 1, -0.55f, -0.65f},
	    {1, 2, 0.55f, 0.3f + (std::exp(0.35f) - 1.0f) / 1.7182817f},
	    // Below the inner threshold: none, linear, and the constant inner value.
	    {0, 1, 0.1f, 0.0f},
	    {1, 1, 0.1f, 0.15f},
	    {1, 1, -0.1f, -0.15f},
	    {2, 1, 0.01f, 0.3f},
	    {2, 1, 0.19f, 0.3f},
	    {2, 1, -0.05f, -0.3f},
	    {2, 1, 0.0f, 0.0f},
	};
	for (const Case& rCase : aCases) {
		PlomEntityCommonProperties oCommon{};
		oCommon.m_fStickInnerThreshold = 0.2f;
		oCommon.m_fStickInnerValue = 0.3f;
		oCommon.m_fStickOuterThreshold = 0.9f;
		oCommon.m_iStickInnerCurve = rCase.m_iInnerCurve;
		oCommon.m_iStickOuterCurve = rCase.m_iOuterCurve;
		SCOPED_TRACE(testing::Message() << "inner " << rCase.m_iInnerCurve << " outer " << rCase.m_iOuterCurve
		                                << " input " << rCase.m_fInput);
		EXPECT_NEAR(APlomEntity::ShapeStickInput(rCase.m_fInput, oCommon), rCase.m_fExpected, 1e-5f);
	}
}

// Tests the two solvers by a round trip: the returned velocity and time go into ArcPoint, which
// must give back the target. This needs no second copy of the solver's formulas.
TEST(APlomEntityMotion, LaunchArcsLandOnTheirTarget)
{
	struct Case
	{
		TVector4 m_vStart;
		TVector4 m_vTarget;
		// An angle in degrees, or 0 for the speed formula at m_fSpeed.
		TFLOAT m_fAngleDegrees;
		TFLOAT m_fSpeed;
	};
	// Because y grows downward, the third row falls 15 units over a horizontal distance of 5, and
	// the last two speed rows drop 12 and 9. The sixth row is straight down, which the speed
	// formula accepts although the angle formula refuses it.
	const Case aCases[] = {
	    {TVector4(0, 0, 0, 1), TVector4(10, 0, 0, 1), 45.0f, 0.0f},
	    {TVector4(1, 2, 3, 1), TVector4(-4, -6, 9, 1), 60.0f, 0.0f},
	    {TVector4(0, -5, 0, 1), TVector4(3, 10, -4, 1), 10.0f, 0.0f},
	    {TVector4(0, 0, 0, 1), TVector4(10, 0, 0, 1), 0.0f, 20.0f},
	    {TVector4(0, 0, 0, 1), TVector4(-6, -8, 0, 1), 0.0f, 25.0f},
	    {TVector4(2, 0, 2, 1), TVector4(2, -12, 2, 1), 0.0f, 30.0f},
	    {TVector4(0, 0, 0, 1), TVector4(0, 9, 12, 1), 0.0f, 5.0f},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << "angle " << rCase.m_fAngleDegrees << " speed " << rCase.m_fSpeed);
		TVector4 vVelocity;
		// The returned flight time also tells success from refusal. The angle is converted here
		// because the solver takes radians.
		const TFLOAT fTime =
		    rCase.m_fAngleDegrees > 0.0f
		        ? APlomEntity::CalcLaunchVelocityForAngle(rCase.m_fAngleDegrees * PI / 180.0f, rCase.m_vStart,
		                                                  rCase.m_vTarget, G, vVelocity)
		        : APlomEntity::CalcLaunchVelocityForSpeed(rCase.m_vStart, rCase.m_vTarget, rCase.m_fSpeed, G, vVelocity);
		// A time of 0 means refused, and the checks below would then compare against an arc that
		// does not exist, so the test stops here.
		ASSERT_GT(fTime, 0.0f);
		ExpectMotionNear(ArcPoint(rCase.m_vStart, vVelocity, fTime), rCase.m_vTarget, 1e-3f);
		if (rCase.m_fAngleDegrees > 0.0f) {
			// Leaves upwards (y down) at the asked elevation.
			EXPECT_NEAR(std::atan2(-vVelocity.y, vVelocity.MagnitudeXZ()) * 180.0f / PI, rCase.m_fAngleDegrees, 1e-3f);
		} else {
			// The flight lasts the straight distance at the asked speed.
			const TVector4 d = rCase.m_vTarget - rCase.m_vStart;
			// The speed formula fixes the time first and then picks the vertical speed to fit. For
			// the target (-6, -8, 0) at speed 25 the distance is 10, so the flight takes 0.4 s
			// whatever the gravity, and the launch speed itself is not 25.
			EXPECT_NEAR(fTime, d.Magnitude() / rCase.m_fSpeed, 1e-5f);
		}
	}
}

// The offset is (8, 0, -6), a distance of 10, so speed 20 takes 0.5 s. With no height difference
// gravity has to be cancelled over the flight, which gives a vertical speed of -G / 4.
TEST(APlomEntityMotion, ALevelSpeedLaunchRisesAndFallsBackToTheTargetHeight)
{
	const TVector4 vStart(3, 7, 1, 1);
	const TVector4 vTarget(11, 7, -5, 1);
	TVector4 vVelocity;
	const TFLOAT fTime = APlomEntity::CalcLaunchVelocityForSpeed(vStart, vTarget, 20.0f, G, vVelocity);
	EXPECT_FLOAT_EQ(fTime, 0.5f);
	EXPECT_FLOAT_EQ(vVelocity.y, -0.5f * G * fTime);
	EXPECT_FLOAT_EQ(vVelocity.MagnitudeXZ(), 20.0f);
	// Stepped in small steps: above the start height half way, back on the target at the end.
	TVector4 vPosition = vStart;
	TVector4 v = vVelocity;
	const TINT iSteps = 1000;
	const TFLOAT fStep = fTime / iSteps;
	TFLOAT fHighest = vStart.y;
	for (TINT i = 0; i < iSteps; i++) {
		// Each step restarts the arc from the last position, so the vertical speed must be
		// advanced after the move and not before it. With constant gravity this order adds up to
		// the exact arc, apart from rounding.
		vPosition = ArcPoint(vPosition, v, fStep);
		v.y += G * fStep;
		// Up is negative y, so the highest point is the smallest y.
		fHighest = std::min(fHighest, vPosition.y);
	}
	ExpectMotionNear(vPosition, vTarget, 1e-2f);
	// The peak comes at half the time and lies G * T * T / 8 above the start, which is G / 32 for
	// the 0.5 s flight.
	EXPECT_NEAR(fHighest, vStart.y - G * fTime * fTime / 8.0f, 1e-2f);
}

// A refusal has one form for both solvers: time exactly 0 and a zeroed velocity. Callers can test
// the time alone.
TEST(APlomEntityMotion, LaunchesWithoutAnArcAreRefusedWithAZeroVelocity)
{
	const TVector4 vStart(1, 2, 3, 1);
	struct Case
	{
		const char* m_szName;
		TVector4 m_vTarget;
		// The angle formula at m_fValue, else the speed formula at m_fValue.
		TBOOL m_bAngle;
		// Radians for the angle formula, unlike the degrees in the arc table above, and units per
		// second for the speed formula.
		TFLOAT m_fValue;
	};
	// In the row that is too high, the target is 4 across and 12 up. A launch at 0.2 rad climbs at
	// most 4 * tan(0.2), about 0.8, over that distance even without gravity, so no speed can reach
	// it. The targets straight above and below have no horizontal distance for a slanted launch to
	// cover.
	const Case aCases[] = {
	    {"same point, angle", vStart, TTRUE, 0.5f},
	    {"same point, speed", vStart, TFALSE, 10.0f},
	    {"angle 0", TVector4(8, 2, 3, 1), TTRUE, 0.0f},
	    {"angle 90", TVector4(8, 2, 3, 1), TTRUE, PI / 2.0f},
	    {"negative angle", TVector4(8, 2, 3, 1), TTRUE, -0.3f},
	    {"straight above", TVector4(1, -8, 3, 1), TTRUE, 1.0f},
	    {"straight below", TVector4(1, 12, 3, 1), TTRUE, 1.0f},
	    {"too high for the angle", TVector4(5, -10, 3, 1), TTRUE, 0.2f},
	    {"zero speed", TVector4(8, 2, 3, 1), TFALSE, 0.0f},
	    {"negative speed", TVector4(8, 2, 3, 1), TFALSE, -4.0f},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Starts from a non-zero velocity so that a solver which returns 0 but leaves the output
		// alone is caught.
		TVector4 vVelocity(5, 5, 5, 0);
		const TFLOAT fTime =
		    rCase.m_bAngle ? APlomEntity::CalcLaunchVelocityForAngle(rCase.m_fValue, vStart, rCase.m_vTarget, G, vVelocity)
		                   : APlomEntity::CalcLaunchVelocityForSpeed(vStart, rCase.m_vTarget, rCase.m_fValue, G, vVelocity);
		EXPECT_EQ(fTime, 0.0f);
		EXPECT_EQ(vVelocity.MagnitudeSq(), 0.0f);
	}
}

// Sweeps both solvers with generated input and accepts two outcomes, a landing on the target or a
// clean refusal. Anything between, such as a negative time or an infinite velocity, fails.
TEST(APlomEntityMotion, RandomLaunchesEitherLandOnTheTargetOrAreRefusedButNeverGiveNaN)
{
	// The fixed seed makes the sequence repeat, so the index printed with a failure leads back to
	// the same case.
	Varen::TRandom oRandom(1234);
	// Captures the generator by reference so that each point advances the one shared sequence. A
	// copy would return the same point on every call.
	auto Point = [&oRandom]() {
		// Often on a grid, so that coincident points and vertical or level pairs come up.
		if (oRandom.GetInt(3) == 0)
			return TVector4(TFLOAT(oRandom.GetInt(3)), TFLOAT(oRandom.GetInt(3)), TFLOAT(oRandom.GetInt(3)), 1.0f);
		return TVector4(oRandom.GetFloat(-50, 50), oRandom.GetFloat(-50, 50), oRandom.GetFloat(-50, 50), 1.0f);
	};
	TINT iLaunched = 0;
	for (TINT i = 0; i < 4000; i++) {
		const TVector4 vStart = Point();
		const TVector4 vTarget = Point();
		TVector4 vVelocity;
		TFLOAT fTime;
		// Even rounds use the angle formula and odd rounds the speed formula, so each gets 2000
		// cases.
		if (i % 2 == 0) {
			// The limits and the values outside the open range from 0 to 90 degrees are mixed in
			// by hand, since a uniform draw would hardly hit them exactly.
			const TFLOAT aSpecial[] = {0.0f, PI / 2.0f, -1.0f, PI};
			const TFLOAT fAngle = oRandom.GetInt(4) == 0 ? aSpecial[oRandom.GetInt(4)] : oRandom.GetFloat(0, PI / 2.0f);
			fTime = APlomEntity::CalcLaunchVelocityForAngle(fAngle, vStart, vTarget, G, vVelocity);
		} else {
			// Zero and negative speeds are included on purpose and belong to the refused cases.
			const TFLOAT fSpeed = oRandom.GetInt(4) == 0 ? 0.0f : oRandom.GetFloat(-10, 100);
			fTime = APlomEntity::CalcLaunchVelocityForSpeed(vStart, vTarget, fSpeed, G, vVelocity);
		}
		ASSERT_TRUE(std::isfinite(fTime) && std::isfinite(vVelocity.x) && std::isfinite(vVelocity.y) &&
		            std::isfinite(vVelocity.z))
		    << i;
		// Using less-or-equal here sends a negative time into the equality check below, where it
		// fails, instead of letting it pass as a launch.
		if (fTime <= 0.0f) {
			ASSERT_EQ(fTime, 0.0f) << i;
			ASSERT_EQ(vVelocity.MagnitudeSq(), 0.0f) << i;
			continue;
		}
		iLaunched++;
		const TVector4 vLanding = ArcPoint(vStart, vVelocity, fTime);
		// Steep arcs fly far: the tolerance follows the size of the flight in float.
		const TFLOAT fScale = 1.0f + (vTarget - vStart).Magnitude() + vVelocity.Magnitude() * fTime;
		// With a target 10 away, a speed of 20 and a 2 s flight, the scale is 1 + 10 + 40 = 51 and
		// the allowed miss is 0.00051. A fixed tolerance would be too tight for near-vertical
		// launches, whose rounding error grows with the path length.
		ASSERT_LT((vLanding - vTarget).Magnitude(), 1e-5f * fScale)
		    << i << " T " << fTime << " v " << vVelocity.x << "," << vVelocity.y << "," << vVelocity.z << " d "
		    << (vTarget - vStart).x << "," << (vTarget - vStart).y << "," << (vTarget - vStart).z;
	}
	// Without this floor a solver that refused everything would pass, since refusals are skipped
	// above. More than half of the 4000 rounds must produce a flight.
	EXPECT_GT(iLaunched, 2000);
}

// Records the motion calls; the hero's Z-jump component is set up by the tests.
class MotionNeighbours : public HeroTest::FakeHeroNeighbours
{
public:
	void PlayJumpSound(APlomEntity*) override { Record("JumpSound"); }
	void PlaySizeSound(APlomEntity*, TBOOL a_bUp) override { Record(a_bUp ? "SizeUp" : "SizeDown"); }
	// Puts the pattern number into the recorded text so that a test can ask for one specific
	// rumble by its prefix.
	void Rumble(APlomEntity*, TINT a_iPattern) override { Record("Rumble " + std::to_string(a_iPattern)); }
	// Compares identity instead of class, so a test can let a plain entity play the switch. The
	// real class check is covered by the last test, which calls the base version explicitly.
	TBOOL IsPressureSwitch(ABaseEntity* a_pEntity) override { return a_pEntity == m_pSwitch; }

	// The entity to be taken for a switch, not owned here. While it is null, a real entity counts
	// as an ordinary target.
	ABaseEntity* m_pSwitch = TNULL;
};

// Starts from the default properties and overrides the four values that the expected results
// depend on. The level takes the result in its constructor, so the values are in place before a
// hero exists.
VarenFormats::PlomPropertiesSpec MotionProperties()
{
	VarenFormats::PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
	oSpec.SetCommonFloat(offsetof(PlomEntityCommonProperties, m_fZJumpSpeed), ZJUMP_SPEED);
	oSpec.SetCommonFloat(offsetof(PlomEntityCommonProperties, m_fControlHoldTime), CONTROL_HOLD_TIME);
	oSpec.SetCommonFloat(VarenFormats::PlomPropertiesSpec::COMMON_WallJumpDistance, WALLJUMP_DISTANCE);
	oSpec.SetCommonFloat(VarenFormats::PlomPropertiesSpec::COMMON_WallJumpAngleBlend, WALLJUMP_BLEND_DEGREES);
	return oSpec;
}

class APlomEntityMotionTest : public testing::Test
{
protected:
	// Creates the hero and confirms that the overridden Z-jump speed reached the properties the
	// hero reads. A fatal failure here makes the framework skip the test body, so the tests may
	// use m_pHero without checking it.
	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		ASSERT_EQ(APlomEntity::GetCommonProperties()->m_fZJumpSpeed, ZJUMP_SPEED);
	}

	// Asks the physics side for the body's current velocity, so a test sees what a motion method
	// really applied and not a value cached in the hero.
	TVector4 Velocity(APlomEntity* a_pHero)
	{
		TVector4 v;
		m_oLevel.Physics().GetLinearVelocity(a_pHero->GetBody(), v);
		return v;
	}

	ZJumpTest::Z& HeroZ() { return *m_pHero->GetZJumpComponent(); }
	// The hero's component in the state, locked on the entity, which is moved so that the hero
	// aims at the point (the entity's target point less its landing height).
	void LockAt(TINT a_iState, ABaseEntity& a_rEntity, const TVector4& a_rvAim)
	{
		// The state is written on every call, because a test that loops may find the component
		// already flying from the pass before.
		ZJumpTest::ZA::State(HeroZ()) = a_iState;
		// Locks on when the component has no target. An existing lock is kept, and the lines below
		// then just move the entity.
		if (HeroZ().GetCurrentTarget() == nullptr) ZJumpTest::ZA::LockOn(HeroZ(), a_rEntity, 4);
		const TFLOAT fHeight = ZJumpTest::Z::GetEntityLandingHeight(&a_rEntity, m_pHero->GetBoundingRadius());
		const TVector4 vPoint = ZJumpTest::Z::GetEntityTargetPoint(&a_rEntity);
		// Shifts the entity by the gap between where its target point is and where it must be. For
		// an aim at y 4 and landing height h the point goes to y 4 + h, which is lower, and the
		// hero, aiming h above it, then aims at y 4.
		a_rEntity.SetPosition(a_rEntity.GetPosition() + TVector4(a_rvAim.x - vPoint.x, a_rvAim.y + fHeight - vPoint.y,
		                                                         a_rvAim.z - vPoint.z, 0));
	}
	// The flight's times as StartAttack and the frames leave them.
	void FlightTimes(TFLOAT a_fElapsed, TFLOAT a_fTotal)
	{
		// Both times are written together because the flight code works with their ratio as well
		// as their order: 0.25 of 1 is a quarter of the way, and equal values mean the time is up.
		ZJumpTest::ZA::FlightTime(HeroZ()) = a_fElapsed;
		ZJumpTest::ZA::FlightDuration(HeroZ()) = a_fTotal;
	}

	HeroLevel m_oLevel{MotionProperties()};
	MotionNeighbours m_oNeighbours;
	// Set in SetUp. The tests do not destroy this hero themselves, whereas a second hero made
	// inside a test is destroyed at its end.
	APlomEntity* m_pHero = nullptr;
};

// Drives the attack call by call: a rise towards a point above the middle, a straight run at the
// target, and a last stage that keeps its heading. With the body held still, each stage can end by
// its 0.5 s limit alone, which makes about 1.5 s in total.
TEST_F(APlomEntityMotionTest, TheAttackOnAHeroRunsThreeStagesOfAtMostHalfASecondThenPushesAt30)
{
	APlomEntity* pTarget = m_oLevel.CreateHero();
	ASSERT_NE(pTarget, nullptr);
	m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
	pTarget->SetBodyPosition(TVector4(100, 0, 0, 1));
	ZJumpTest::ZA::LockOn(HeroZ(), *pTarget, ZJumpTest::Z::ZPRIORITY_HERO);
	ZJumpTest::ZA::State(HeroZ()) = ZJumpTest::Z::STATE_ATTACKFLIGHT;
	// The launch and target points are set by hand because StartAttack is not called here. Their
	// middle, raised by 8, gives the first stage's goal (50, -8, 0).
	ZJumpTest::ZA::LaunchPos(HeroZ()) = TVector4(0, 0, 0, 1);
	ZJumpTest::ZA::TargetPos(HeroZ()) = TVector4(100, 0, 0, 1);

	// The body is not stepped, so no stage reaches its point and each runs out of time.
	TFLOAT fTime = 0.0f;
	TINT iCalls = 0;
	TBOOL bOver = TFALSE;
	// The cap of 200 calls, over 3 s of frames, turns an attack that does not end into a failure
	// instead of a hang.
	while (!bOver && iCalls < 200) {
		bOver = m_pHero->UpdateZPlayerAttack(MOTION_FRAME);
		iCalls++;
		fTime += MOTION_FRAME;
		if (iCalls == 1) {
			// First towards the point 8 above the middle of the flight.
			TVector4 vVelocity;
			const TFLOAT fFlight = APlomEntity::CalcLaunchVelocityForSpeed(TVector4(0, 0, 0, 1), TVector4(50, -8, 0, 1),
			                                                               ZJUMP_SPEED, G, vVelocity);
			ASSERT_GT(fFlight, 0.0f);
			ExpectMotionNear(Velocity(m_pHero), vVelocity, 1e-3f);
		}
		// The z test makes this a one-time move, since z is 40 afterwards. Comparing with exactly
		// 0 works because nothing else moves the target.
		if (m_pHero->GetZPlayerAttackStage() == 3 && pTarget->GetBodyPosition().z == 0.0f) {
			// The third stage no longer follows the target.
			pTarget->SetBodyPosition(TVector4(100, 0, 40, 1));
		}
		if (!bOver && m_pHero->GetZPlayerAttackStage() == 2) {
			// From the origin to a target at x 100 the second stage flies level at the full Z-jump
			// speed, with no arc.
			ExpectMotionNear(Velocity(m_pHero), TVector4(ZJUMP_SPEED, 0, 0, 0), 1e-3f);
		}
	}
	ASSERT_TRUE(bOver);
	// The time is counted in whole frames, so a few frames beyond the three half seconds are
	// allowed for the stage changes.
	EXPECT_LE(fTime, 1.5f + 5 * MOTION_FRAME);
	EXPECT_GE(fTime, 1.5f);
	EXPECT_EQ(m_pHero->GetZPlayerAttackStage(), APlomEntity::Z_ATTACKSTAGE_NONE);
	// The push aims where the second stage last saw the target.
	ExpectMotionNear(Velocity(m_pHero), TVector4(30, 0, 0, 0), 1e-3f);
	m_oLevel.DestroyHero(pTarget);
}

// Shows that stages whose goals are already met are passed through in one call, so a close target
// is pushed without waiting for three time limits.
TEST_F(APlomEntityMotionTest, AnAttackWhoseTargetIsReachedPushesAtOnce)
{
	APlomEntity* pTarget = m_oLevel.CreateHero();
	ASSERT_NE(pTarget, nullptr);
	m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
	pTarget->SetBodyPosition(TVector4(0.5f, 0, 0, 1));
	ZJumpTest::ZA::LockOn(HeroZ(), *pTarget, ZJumpTest::Z::ZPRIORITY_HERO);
	ZJumpTest::ZA::State(HeroZ()) = ZJumpTest::Z::STATE_ATTACKFLIGHT;
	// The rise point is where the body is already.
	ZJumpTest::ZA::LaunchPos(HeroZ()) = TVector4(0, 8, 0, 1);
	// The launch and target points are equal, so their middle is (0, 8, 0), and 8 above that is
	// the origin, where the hero stands.
	ZJumpTest::ZA::TargetPos(HeroZ()) = TVector4(0, 8, 0, 1);
	EXPECT_TRUE(m_pHero->UpdateZPlayerAttack(MOTION_FRAME));
	ExpectMotionNear(Velocity(m_pHero), TVector4(30, 0, 0, 0), 1e-3f);
	m_oLevel.DestroyHero(pTarget);
}

// The player flag alone leads into the attack on a hero, which needs a real hero as its target. An
// entity with the flag but of another class must end the attack with one assertion and leave the
// body alone.
TEST_F(APlomEntityMotionTest, AnAttackOnAPlayerEntityThatIsNoHeroEndsWithoutMovingTheBody)
{
	ABaseEntity* pImpostor = m_oLevel.Entities().CreateAt(TVector4(20, 0, 0, 1));
	ASSERT_NE(pImpostor, nullptr);
	// Adds the flag to those the entity already has, so it differs from a normal entity in this
	// one respect.
	pImpostor->SetFlags(pImpostor->GetFlags() | ABaseEntity::FLAG_Player);
	LockAt(ZJumpTest::Z::STATE_ATTACKFLIGHT, *pImpostor, TVector4(20, 0, 0, 1));
	// No time has passed out of one second, so the true result below cannot come from the flight
	// running out.
	FlightTimes(0.0f, 1.0f);
	m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
	// Three different non-zero components make it visible if the refusal cleared or swapped any of
	// the velocity.
	Varen::TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(1, 2, 3, 0));
	// Has to exist before the call so that the expected assertion is counted.
	VarenTest::AssertCapture oCapture;
	EXPECT_TRUE(m_pHero->UpdateZAttackFlight(MOTION_FRAME));
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(m_pHero->GetZPlayerAttackStage(), APlomEntity::Z_ATTACKSTAGE_NONE);
	ExpectMotionNear(Velocity(m_pHero), TVector4(1, 2, 3, 0), 1e-5f);
	ExpectMotionNear(m_pHero->GetBodyPosition(), TVector4(0, 0, 0, 1), 0.0f);
}

// On the ground the centre moves by the difference of the radii so that the lowest point stays
// put. Growing from size 0 to 8 takes the radius from 1 to 3 and the centre from y -3 to -5, with
// the bottom at -2 both times. In the air the centre stays and the ball grows evenly around it.
TEST_F(APlomEntityMotionTest, ASizeChangeOnTheGroundKeepsTheBottomOfTheBall)
{
	// Size s has radius 1 + 0.25 s.
	struct Case
	{
		TINT m_iFrom;
		TINT m_iTo;
		TBOOL m_bOnGround;
		const char* m_szSound;
	};
	const Case aCases[] = {
	    {0, 8, TTRUE, "SizeUp"},
	    {8, 2, TTRUE, "SizeDown"},
	    {0, 8, TFALSE, "SizeUp"},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << rCase.m_iFrom << " -> " << rCase.m_iTo << " ground " << rCase.m_bOnGround);
		APlomEntityTestAccess::Size(*m_pHero) = rCase.m_iFrom;
		// Brings the ball to the starting size first. This may play sounds of its own, so the
		// record is cleared before the change that is measured.
		m_pHero->ApplySizeChange();
		m_pHero->SetBodyPosition(TVector4(4, -3, 2, 1));
		APlomEntityTestAccess::Motion(*m_pHero).m_uiContactFlags =
		    static_cast<TUINT16>(rCase.m_bOnGround ? TUINT32(APlomEntity::CONTACT_GROUND) : 0u);
		m_oNeighbours.m_vecCalls.clear();

		APlomEntityTestAccess::Size(*m_pHero) = rCase.m_iTo;
		m_pHero->ApplySizeChange();

		const TFLOAT fFrom = 1.0f + 0.25f * rCase.m_iFrom;
		const TFLOAT fTo = 1.0f + 0.25f * rCase.m_iTo;
		const TFLOAT fY = rCase.m_bOnGround ? -3.0f + fFrom - fTo : -3.0f;
		ExpectMotionNear(m_pHero->GetBodyPosition(), TVector4(4, fY, 2, 1), 1e-5f);
		EXPECT_EQ(m_pHero->GetAppliedSize(), rCase.m_iTo);
		EXPECT_FLOAT_EQ(m_pHero->GetBoundingRadius(), fTo);
		ASSERT_EQ(m_pHero->GetBody()->m_uiShapeType, Varen::TPhysicsObjectContainer::SHAPE_SPHERE);
		// The body gets a different shape when the size changes, and it must still take part in
		// the simulation afterwards.
		EXPECT_TRUE(m_pHero->GetBody()->IsInSimulation());
		// One size sound in total and one of the expected kind together rule out both a repeated
		// sound and the opposite one.
		EXPECT_EQ(m_oNeighbours.CallsStartingWith("Size").size(), 1u);
		EXPECT_EQ(m_oNeighbours.CallsStartingWith(rCase.m_szSound).size(), 1u);
		EXPECT_EQ(m_oNeighbours.CallsStartingWith("Rumble 4").size(), 1u);
	}
}

// Adds the set-up for a hero stuck to a wall at the origin and a way to predict where its launch
// comes down.
class APlomEntityWallJumpTest : public APlomEntityMotionTest
{
protected:
	// The hero against a wall whose normal is +x, "Jump" newly pressed.
	void OnWall(const TVector4& a_rvNormal = TVector4(1, 0, 0, 0))
	{
		// Restores everything the jump changes that matters here, namely position, state, normal
		// and buttons, so a loop can jump again and again. A test that wants other buttons must
		// set them after this call.
		m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
		APlomEntityTestAccess::State(*m_pHero) = APlomEntity::STATE_STUCKWALL;
		APlomEntityTestAccess::Motion(*m_pHero).m_vWallNormal = a_rvNormal;
		APlomEntityTestAccess::Buttons(*m_pHero) = MOTION_BUTTON_JUMP;
	}

	// Where the launch lands after its flight: at the start's height for a level jump.
	TVector4 Landing(const TVector4& a_rvStart)
	{
		const TVector4 v = Velocity(m_pHero);
		// Solves v.y * t + G * t * t / 2 = 0 for the time other than 0, which gives t = -2 * v.y /
		// G. It holds for a launch going up, where v.y is negative and the time comes out
		// positive.
		return ArcPoint(a_rvStart, v, -2.0f * v.y / G);
	}
};

TEST_F(APlomEntityWallJumpTest, AlongTheWallTheJumpGoesDiagonallyAwayAndStraightAwayWithTheStickDown)
{
	const TFLOAT fReach = WALLJUMP_DISTANCE / std::sqrt(2.0f);
	struct Case
	{
		TFLOAT m_fAlong;
		TFLOAT m_fUp;
		TVector4 m_vLanding;
	};
	// Along axis up x n = (0, 0, 1) for n = +x.
	const Case aCases[] = {
	    {1.0f, 0.0f, TVector4(fReach, 0, fReach, 1)},
	    {-0.8f, 0.3f, TVector4(fReach, 0, -fReach, 1)},
	    {0.2f, -0.9f, TVector4(WALLJUMP_DISTANCE, 0, 0, 1)},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << "along " << rCase.m_fAlong << " up " << rCase.m_fUp);
		OnWall();
		ASSERT_TRUE(m_pHero->TryWallJump(rCase.m_fAlong, rCase.m_fUp));
		EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_BALLISTIC);
		EXPECT_NE(m_pHero->GetPlomFlags() & APlomEntity::BFLAG_WALLJUMPED, 0u);
		const TVector4 v = Velocity(m_pHero);
		// Leaves upwards at the line's elevation (0) blended toward vertical.
		EXPECT_NEAR(std::atan2(-v.y, v.MagnitudeXZ()) * 180.0f / PI, WALLJUMP_BLEND_DEGREES, 1e-2f);
		// The launch was computed from the wall and the body then stood off it by 0.1.
		ExpectMotionNear(Landing(TVector4(0, 0, 0, 1)), rCase.m_vLanding, 1e-2f);
		ExpectMotionNear(m_pHero->GetBodyPosition(), TVector4(0.1f, 0, 0, 1), 1e-5f);
		EXPECT_EQ(m_oNeighbours.CallsStartingWith("JumpSound").size(), 1u);
		m_oNeighbours.m_vecCalls.clear();
	}
}

// A refused jump must leave the hero stuck where it was. A stick at (0.5, -0.5) falls between the
// two accepted directions, as it is neither clearly along the wall nor clearly down. The
// overhang's normal has a positive y, so the surface faces downward.
TEST_F(APlomEntityWallJumpTest, AJumpIntoTheWallOrWithoutJumpOrFromAnOverhangIsRefused)
{
	struct Case
	{
		const char* m_szName;
		TFLOAT m_fAlong;
		TFLOAT m_fUp;
		TUINT32 m_uiButtons;
		TVector4 m_vNormal;
	};
	const Case aCases[] = {
	    {"into the wall", 0.3f, 0.9f, MOTION_BUTTON_JUMP, TVector4(1, 0, 0, 0)},
	    {"barely along", 0.5f, -0.5f, MOTION_BUTTON_JUMP, TVector4(1, 0, 0, 0)},
	    {"no stick", 0.0f, 0.0f, MOTION_BUTTON_JUMP, TVector4(1, 0, 0, 0)},
	    {"jump not pressed", 1.0f, 0.0f, 0, TVector4(1, 0, 0, 0)},
	    {"overhang", 1.0f, 0.0f, MOTION_BUTTON_JUMP, TVector4(0.3f, 0.954f, 0, 0)},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		OnWall(rCase.m_vNormal);
		// Written after OnWall, which presses jump and would otherwise overwrite the case's
		// buttons.
		APlomEntityTestAccess::Buttons(*m_pHero) = rCase.m_uiButtons;
		EXPECT_FALSE(m_pHero->TryWallJump(rCase.m_fAlong, rCase.m_fUp));
		EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_STUCKWALL);
		ExpectMotionNear(m_pHero->GetBodyPosition(), TVector4(0, 0, 0, 1), 0.0f);
	}
}

TEST_F(APlomEntityWallJumpTest, AJumpWhosePathHitsGeometryStopsARadiusShortOfTheHit)
{
	// A box whose near face is 5 away along +x, spanning the start's height.
	m_oLevel.AddFloor(10.0f, -5.0f, 0.0f, 0);
	OnWall();
	// Stick straight down asks for the jump directly away from the wall. That would carry 12, but
	// the box at 5 shortens the landing to 5 - 1 = 4, so the ball touches the face instead of
	// entering it.
	ASSERT_TRUE(m_pHero->TryWallJump(0.0f, -1.0f));
	const TFLOAT fRadius = 1.0f;
	ExpectMotionNear(Landing(TVector4(0, 0, 0, 1)), TVector4(5.0f - fRadius, 0, 0, 1), 1e-2f);
}

// A jump needs ground contact on a surface that permits it and no grace time left. The refused
// rows differ from the accepted one in a single value, so each shows its own condition at work.
TEST_F(APlomEntityMotionTest, AJumpCarriesPartOfTheSpeedAndIsRefusedOnIceOrDuringTheGrace)
{
	const PlomEntityCommonProperties* pCommon = APlomEntity::GetCommonProperties();
	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiGroundSurface;
		TFLOAT m_fGrace;
		TBOOL m_bJumps;
	};
	const Case aCases[] = {
	    {"ground", 0, 0.0f, TTRUE},
	    {"ice", APlomEntity::SURFACE_ICE, 0.0f, TFALSE},
	    {"rockslide", APlomEntity::SURFACE_ROCKSLIDE, 0.0f, TFALSE},
	    {"grace", 0, 0.03f, TFALSE},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
		Varen::TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(6, 3, 8, 0));
		APlomEntityTestAccess::State(*m_pHero) = APlomEntity::STATE_ROLL;
		APlomEntityTestAccess::Buttons(*m_pHero) = MOTION_BUTTON_JUMP;
		APlomEntity::CollisionCache& rMotion = APlomEntityTestAccess::Motion(*m_pHero);
		rMotion.m_uiContactFlags = APlomEntity::CONTACT_GROUND;
		rMotion.m_uiGroundSurface = rCase.m_uiGroundSurface;
		// The grace of 0.03 s is longer than the 1/60 s frame handed to TryJump, so it is still
		// running even if the frame is counted off first.
		APlomEntityTestAccess::JumpGrace(*m_pHero) = rCase.m_fGrace;
		// Leaves old non-zero flight times in the component so that the zeros expected at the end
		// prove the jump reset them.
		FlightTimes(5.0f, 5.0f);

		ASSERT_EQ(m_pHero->TryJump(MOTION_FRAME), rCase.m_bJumps);
		if (!rCase.m_bJumps) {
			EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_ROLL);
			continue;
		}
		EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_BALLISTIC);
		ExpectMotionNear(m_pHero->GetBodyPosition(), TVector4(0, -0.2f, 0, 1), 1e-5f);
		// Speed |(6, 3, 8)| carried along its horizontal direction; the vertical one replaced.
		const TFLOAT fSpeed = std::sqrt(109.0f) * pCommon->m_fJumpCarryFactor;
		// The root cancels out, so x and z come to 6 and 8 times the carry factor. The old
		// downward 3 has no effect on the result, as y is replaced by the jump speed, negative for
		// up.
		ExpectMotionNear(Velocity(m_pHero), TVector4(6 / std::sqrt(109.0f) * fSpeed, -pCommon->m_fJumpSpeed,
		                                       8 / std::sqrt(109.0f) * fSpeed, 0), 1e-3f);
		// The launch starts the component's flight, of no time.
		EXPECT_EQ(HeroZ().GetFlightTime(), 0.0f);
		EXPECT_EQ(HeroZ().GetFlightDuration(), 0.0f);
		m_oNeighbours.m_vecCalls.clear();
	}
}

// The same entity and aim are used twice and just the neighbour's answer changes, so any
// difference in the arc comes from the switch check.
TEST_F(APlomEntityMotionTest, AZJumpToAFlatPressureSwitchTakesTheAngledArcAndOtherTargetsTheSpeedArc)
{
	ABaseEntity* pEntity = m_oLevel.Entities().CreateAt(TVector4(12, 5, 5, 1));
	ASSERT_NE(pEntity, nullptr);
	const TVector4 vTarget(12, 4, 5, 1);
	for (const TBOOL bSwitch : {TTRUE, TFALSE}) {
		SCOPED_TRACE(bSwitch ? "switch" : "entity");
		m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
		m_oNeighbours.m_pSwitch = bSwitch ? pEntity : TNULL;
		// Aimed above the entity's point by its landing height.
		LockAt(ZJumpTest::Z::STATE_TARGETING, *pEntity, vTarget);
		// With a height of zero the aim and the entity's own point would coincide, and the test
		// could not tell which of them the jump used.
		ASSERT_GT(ZJumpTest::Z::GetEntityLandingHeight(pEntity, m_pHero->GetBoundingRadius()), 0.0f);
		// Pushed off the ground (normal up) by 0.2.
		const TVector4 vStart(0, -0.2f, 0, 1);
		// The normal (0, -1, 0) points up, so the body is lifted to y -0.2 before the launch is
		// computed. The expected arcs therefore start from vStart and not from the origin.
		ASSERT_TRUE(m_pHero->StartZJump(MOTION_FRAME, TVector4(0, -1, 0, 0)));
		ExpectMotionNear(m_pHero->GetBodyPosition(), vStart, 1e-5f);
		TVector4 vExpected;
		const TFLOAT fTime =
		    bSwitch ? APlomEntity::CalcLaunchVelocityForAngle(APlomEntity::BlendLaunchAngle(vStart, vTarget, 0.2f),
		                                                      vStart, vTarget, G, vExpected)
		            : APlomEntity::CalcLaunchVelocityForSpeed(vStart, vTarget, ZJUMP_SPEED, G, vExpected);
		ASSERT_GT(fTime, 0.0f);
		const TVector4 v = Velocity(m_pHero);
		ExpectMotionNear(v, vExpected, 1e-3f);
		// Flies the velocity read from the body, not the expected one, and so confirms that the
		// hero itself will arrive.
		ExpectMotionNear(ArcPoint(vStart, v, fTime), vTarget, 1e-2f);
		// The component flies it: launched from the start, for the arc's time.
		EXPECT_TRUE(HeroZ().IsFlying());
		EXPECT_FLOAT_EQ(HeroZ().GetFlightDuration(), fTime);
		EXPECT_EQ(m_oNeighbours.CallsStartingWith("JumpSound").size(), 1u);
		m_oNeighbours.m_vecCalls.clear();
	}
}

// StartZJump has to settle every reason for refusal before it touches the body, so position and
// velocity are checked in all three cases.
TEST_F(APlomEntityMotionTest, AZJumpTheComponentRefusesOrWithoutAnArcLeavesTheBodyAlone)
{
	struct Case
	{
		const char* m_szName;
		TINT m_iZState;
		TBOOL m_bHasTarget;
	};
	// At an entry point with no next node to hop to, the component refuses the flight.
	const Case aCases[] = {
	    {"refused flight", 1, TTRUE},
	    {"no target", 8, TFALSE},
	    {"not locked", 5, TTRUE},
	};
	ABaseEntity* pEntity = m_oLevel.Entities().CreateAt(TVector4(10, 0, 0, 1));
	ASSERT_NE(pEntity, nullptr);
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
		Varen::TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(1, 2, 3, 0));
		// Drops what the previous case left. LockAt keeps an existing lock, and the row without a
		// target would otherwise still have one.
		HeroZ().Reset();
		if (rCase.m_bHasTarget) LockAt(rCase.m_iZState, *pEntity, TVector4(10, 0, 0, 1));
		// Repeated outside LockAt because the row without a target skips that call, and so that
		// the state holds whatever locking on did to it.
		ZJumpTest::ZA::State(HeroZ()) = rCase.m_iZState;
		EXPECT_FALSE(m_pHero->StartZJump(MOTION_FRAME, TVector4(0, -1, 0, 0)));
		ExpectMotionNear(m_pHero->GetBodyPosition(), TVector4(0, 0, 0, 1), 0.0f);
		ExpectMotionNear(Velocity(m_pHero), TVector4(1, 2, 3, 0), 1e-5f);
	}
}

// When the time is up the body is placed at the aim point in one move, and the update reports the
// end. That move is swept against the geometry, so the ball does not pass through a wall in its
// last frame.
TEST_F(APlomEntityMotionTest, AZJumpFlightWhoseTimeIsUpGoesToTheTargetAsFarAsTheWayIsFree)
{
	ABaseEntity* pEntity = m_oLevel.Entities().CreateAt(TVector4(8, 0, 0, 1));
	ASSERT_NE(pEntity, nullptr);
	LockAt(ZJumpTest::Z::STATE_ATTACKFLIGHT, *pEntity, TVector4(8, 0, 0, 1));
	FlightTimes(1.0f, 1.0f);
	m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
	EXPECT_TRUE(m_pHero->UpdateZAttackFlight(MOTION_FRAME));
	ExpectMotionNear(m_pHero->GetBodyPosition(), TVector4(8, 0, 0, 1), 1e-4f);

	// A box whose near face is 5 along +x: the ball (radius 1) stops against it.
	m_oLevel.AddFloor(10.0f, -5.0f, 0.0f, 0);
	m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
	EXPECT_TRUE(m_pHero->UpdateZAttackFlight(MOTION_FRAME));
	// The second update runs on the same lock and times, with the way now blocked. The face at 5
	// less the radius of 1 leaves the centre near x 4, and the wider tolerance allows for a small
	// contact gap.
	ExpectMotionNear(m_pHero->GetBodyPosition(), TVector4(4, 0, 0, 1), 0.05f);
}

// A moving target makes the flight start over on paper: a new arc is solved from the launch point
// and the body is put as far along it as the share of the flight already done. A target at rest
// must not cause this, or it would override the physics each frame.
TEST_F(APlomEntityMotionTest, AZJumpFlightReAimsFromTheLaunchPointWhenTheTargetMoves)
{
	const TVector4 vLaunch(0, 0, 0, 1);
	const TVector4 vTarget(20, 0, 0, 1);
	APlomEntityTestAccess::LaunchPosition(*m_pHero) = vLaunch;
	m_pHero->SetBodyPosition(TVector4(5, -3, 0, 1));
	ABaseEntity* pEntity = m_oLevel.Entities().CreateAt(vTarget);
	ASSERT_NE(pEntity, nullptr);
	LockAt(ZJumpTest::Z::STATE_ATTACKFLIGHT, *pEntity, vTarget);
	FlightTimes(0.25f, 1.0f);
	// The tracked point is the old target: the flight moves to the new arc a quarter along.
	HeroZ().SetAimPos(TVector4(15, 0, 0, 1));
	EXPECT_FALSE(m_pHero->UpdateZAttackFlight(MOTION_FRAME));
	TVector4 v;
	const TFLOAT fTime = APlomEntity::CalcLaunchVelocityForSpeed(vLaunch, vTarget, ZJUMP_SPEED, G, v);
	// The share is a quarter of the new arc, not 0.25 s. Covering 20 at speed 40 takes 0.5 s, so
	// the body belongs 0.125 s along, at x 5, with its upward speed down from G / 4 to G / 8.
	ExpectMotionNear(m_pHero->GetBodyPosition(), ArcPoint(vLaunch, v, 0.25f * fTime), 1e-4f);
	ExpectMotionNear(Velocity(m_pHero), TVector4(v.x, v.y + G * 0.25f * fTime, v.z, 0), 1e-3f);
	// The new target is stored as the tracked point, which is why the next update sees no movement
	// and leaves the body where the test puts it.
	ExpectMotionNear(HeroZ().GetAimPos(), vTarget, 1e-5f);

	// A target that stays put leaves the body to its flight.
	m_pHero->SetBodyPosition(TVector4(6, -3, 0, 1));
	EXPECT_FALSE(m_pHero->UpdateZAttackFlight(MOTION_FRAME));
	ExpectMotionNear(m_pHero->GetBodyPosition(), TVector4(6, -3, 0, 1), 0.0f);
}

// Friction scales the horizontal velocity by 1 - 2 * 0.1 and leaves y alone. The part along the
// stick is spared while it is below the limit: 10 of 20 stays 10, but 10 of 10 drops to 8. Small
// remainders such as 0.05 go straight to zero.
TEST_F(APlomEntityMotionTest, GroundFrictionSparesThePushAlongTheStickUnderItsLimit)
{
	struct Case
	{
		const char* m_szName;
		TVector4 m_vVelocity;
		TVector4 m_vDirection;
		TFLOAT m_fLimit;
		TUINT32 m_uiContactFlags;
		TUINT32 m_uiGroundSurface;
		TVector4 m_vExpected;
	};
	// Friction 2 per second over 0.1 s: horizontal velocity x 0.8.
	const Case aCases[] = {
	    {"no direction", TVector4(10, 5, 0, 0), TVector4(0, 0, 0, 0), 0.0f, 0, 0, TVector4(8, 5, 0, 0)},
	    {"along, under the limit", TVector4(10, 0, 4, 0), TVector4(1, 0, 0, 0), 20.0f, 0, 0, TVector4(10, 0, 3.2f, 0)},
	    {"along, at the limit", TVector4(10, 0, 4, 0), TVector4(1, 0, 0, 0), 10.0f, 0, 0, TVector4(8, 0, 3.2f, 0)},
	    {"nearly stopped", TVector4(0.05f, 1, 0.05f, 0), TVector4(0, 0, 0, 0), 0.0f, 0, 0, TVector4(0, 1, 0, 0)},
	    {"ice", TVector4(10, 0, 0, 0), TVector4(0, 0, 0, 0), 0.0f, 0, APlomEntity::SURFACE_ICE, TVector4(10, 0, 0, 0)},
	    {"glass", TVector4(10, 0, 0, 0), TVector4(0, 0, 0, 0), 0.0f, 0, APlomEntity::SURFACE_GLASS, TVector4(10, 0, 0, 0)},
	    {"moving ground", TVector4(15, 0, 0, 0), TVector4(0, 0, 0, 0), 0.0f, APlomEntity::CONTACT_PHYSICSGROUND, 0,
	     TVector4(13, 0, 0, 0)},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		APlomEntity::CollisionCache& rMotion = APlomEntityTestAccess::Motion(*m_pHero);
		rMotion.m_uiContactFlags = static_cast<TUINT16>(rCase.m_uiContactFlags);
		rMotion.m_uiGroundSurface = rCase.m_uiGroundSurface;
		// Set for all rows, but it counts only with the moving-ground contact. There the 15 is 10
		// relative to the ground, becomes 8 and gives 13. The first row expects 8, where wrongly
		// counting the ground would give 9.
		rMotion.m_vGroundVelocity = TVector4(5, 0, 0, 1);
		Varen::TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), rCase.m_vVelocity);
		m_pHero->ApplyGroundFriction(0.1f, 2.0f, rCase.m_vDirection, rCase.m_fLimit);
		ExpectMotionNear(Velocity(m_pHero), rCase.m_vExpected, 1e-4f);
	}
}

// The first braking frame stops the ball and stores its position, and later frames return it
// there. Letting go of the button clears both flags, so the next braking starts from a new place.
TEST_F(APlomEntityMotionTest, BrakingAnchorsTheBallWhereItStoppedUntilBrakeIsReleased)
{
	APlomEntityTestAccess::State(*m_pHero) = APlomEntity::STATE_ROLL;
	APlomEntity::CollisionCache& rMotion = APlomEntityTestAccess::Motion(*m_pHero);
	rMotion.m_vGroundVelocity = TVector4(0, 0, 0, 1);
	m_pHero->SetBodyPosition(TVector4(3, 0, 1, 1));
	Varen::TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(4, 0, 0, 0));
	APlomEntityTestAccess::Buttons(*m_pHero) = APlomEntity::BUTTON_BRAKE;
	EXPECT_TRUE(m_pHero->UpdateBrake(MOTION_FRAME));
	const TUINT32 uiBraking = APlomEntity::BFLAG_ANCHORED | APlomEntity::BFLAG_SLAMMING;
	// Compares with the whole mask, since a plain non-zero test would pass with just one of the
	// two flags set.
	EXPECT_EQ(m_pHero->GetPlomFlags() & uiBraking, uiBraking);
	ExpectMotionNear(Velocity(m_pHero), TVector4(0, 0, 0, 0), 0.0f);

	// Pushed away, it is put back where braking began.
	m_pHero->SetBodyPosition(TVector4(5, 0, 1, 1));
	EXPECT_TRUE(m_pHero->UpdateBrake(MOTION_FRAME));
	ExpectMotionNear(m_pHero->GetBodyPosition(), TVector4(3, 0, 1, 1), 0.0f);

	// On glass there is no braking, and releasing the button frees the ball.
	rMotion.m_uiGroundSurface = APlomEntity::SURFACE_GLASS;
	EXPECT_FALSE(m_pHero->UpdateBrake(MOTION_FRAME));
	// The surface is put back before the button is released, so the second refusal comes from the
	// button and not from the glass.
	rMotion.m_uiGroundSurface = 0;
	APlomEntityTestAccess::Buttons(*m_pHero) = 0;
	EXPECT_FALSE(m_pHero->UpdateBrake(MOTION_FRAME));
	EXPECT_EQ(m_pHero->GetPlomFlags() & uiBraking, 0u);
}

TEST_F(APlomEntityMotionTest, TheSideOfACarTankMonorailOrTankerGivesNoBrakeUnlessItIsAlsoTheGround)
{
	APlomEntityTestAccess::State(*m_pHero) = APlomEntity::STATE_ROLL;
	APlomEntity::CollisionCache& rMotion = APlomEntityTestAccess::Motion(*m_pHero);
	rMotion.m_vGroundVelocity = TVector4(0, 0, 0, 1);
	APlomEntityTestAccess::Buttons(*m_pHero) = APlomEntity::BUTTON_BRAKE;
	// Serves just as something for the owner record to point to. Its value is not used, because
	// the neighbour stub supplies the vehicle type.
	int iVehicle = 0;
	ACollisionOwner oOwner{ACollisionOwnerKind::Entity, &iVehicle};
	Varen::TPhysicsObjectContainer oWall;
	oWall.m_pUserData = &oOwner;
	rMotion.m_pWallBody = &oWall;
	// Runs through types on both sides of the four that refuse, including -1, so a type added to
	// or missing from the refusal shows up by number.
	for (TINT iType = -1; iType < 10; iType++) {
		m_oNeighbours.m_iCarType = iType;
		const bool bSide = iType == 0 || iType == 4 || iType == 5 || iType == 7;
		rMotion.m_pGroundBody = nullptr;
		EXPECT_EQ(m_pHero->UpdateBrake(MOTION_FRAME), !bSide) << "vehicle type " << iType;
		// Makes the same body both wall and ground. Standing on the vehicle has to win over
		// touching its side, for all types.
		rMotion.m_pGroundBody = &oWall;
		EXPECT_TRUE(m_pHero->UpdateBrake(MOTION_FRAME)) << "standing on vehicle type " << iType;
	}
	// The hero outlives this local body, so its pointers are cleared before the body goes out of
	// scope.
	rMotion.m_pWallBody = rMotion.m_pGroundBody = nullptr;
}

// A camera at a_rvPosition whose rows are right, screen-down and forward.
Varen::TMatrix44 CameraMatrix(const TVector4& a_rvRight, const TVector4& a_rvDown, const TVector4& a_rvForward,
                              const TVector4& a_rvPosition)
{
	// The position fills the last row. The callers here pass axes for which right cross down gives
	// forward, and a new case should keep to that to describe a real camera.
	return Varen::TMatrix44(a_rvRight.x, a_rvRight.y, a_rvRight.z, 0, a_rvDown.x, a_rvDown.y, a_rvDown.z, 0,
	                        a_rvForward.x, a_rvForward.y, a_rvForward.z, 0, a_rvPosition.x, a_rvPosition.y,
	                        a_rvPosition.z, 1);
}

// The axes lie flat on the ground whatever the camera's pitch. In the second row the camera looks
// along +x, so stick right means -z.
TEST_F(APlomEntityMotionTest, TheControlAxesFollowTheCameraAndItsPitch)
{
	ACamera oCamera;
	m_oNeighbours.m_pPlayerCamera = &oCamera;
	m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
	struct Case
	{
		const char* m_szName;
		Varen::TMatrix44 m_oCamera;
		TVector4 m_vForward;
		TVector4 m_vRight;
	};
	const Case aCases[] = {
	    {"level, behind", CameraMatrix(TVector4(1, 0, 0, 0), TVector4(0, 1, 0, 0), TVector4(0, 0, 1, 0), TVector4(0, -5, -10, 1)),
	     TVector4(0, 0, 1, 0), TVector4(1, 0, 0, 0)},
	    {"level, to the side", CameraMatrix(TVector4(0, 0, -1, 0), TVector4(0, 1, 0, 0), TVector4(1, 0, 0, 0), TVector4(-10, -5, 0, 1)),
	     TVector4(1, 0, 0, 0), TVector4(0, 0, -1, 0)},
	    // Looking straight down, screen-up (+z) is forward.
	    {"straight down", CameraMatrix(TVector4(1, 0, 0, 0), TVector4(0, 0, -1, 0), TVector4(0, 1, 0, 0), TVector4(-3, -20, 0.0f, 1)),
	     TVector4(0, 0, 1, 0), TVector4(1, 0, 0, 0)},
	    // Upside down, the reference turns round.
	    {"upside down", CameraMatrix(TVector4(-1, 0, 0, 0), TVector4(0, -1, 0, 0), TVector4(0, 0, 1, 0), TVector4(0, -5, -10, 1)),
	     TVector4(0, 0, -1, 0), TVector4(-1, 0, 0, 0)},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		oCamera.SetTransform(rCase.m_oCamera);
		// Forgets the reference of the previous case so that the new camera counts at once and not
		// after the hold time.
		m_pHero->ResetControlReference();
		TVector4 vForward;
		TVector4 vRight;
		m_pHero->GetControlAxes(vForward, vRight);
		ExpectMotionNear(vForward, rCase.m_vForward, 1e-5f);
		ExpectMotionNear(vRight, rCase.m_vRight, 1e-5f);
	}
}

// Keeps the player's heading steady when the camera swings to the other side during a run. Without
// the hold, a stick held still would suddenly steer the opposite way.
TEST_F(APlomEntityMotionTest, ACameraSwingingRoundAMovingHeroTurnsTheControlsOnlyAfterTheHoldTime)
{
	ACamera oCamera;
	m_oNeighbours.m_pPlayerCamera = &oCamera;
	m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
	const Varen::TMatrix44 oBehind =
	    CameraMatrix(TVector4(1, 0, 0, 0), TVector4(0, 1, 0, 0), TVector4(0, 0, 1, 0), TVector4(0, -5, -10, 1));
	const Varen::TMatrix44 oInFront =
	    CameraMatrix(TVector4(-1, 0, 0, 0), TVector4(0, 1, 0, 0), TVector4(0, 0, -1, 0), TVector4(0, -5, 10, 1));
	auto Forward = [this]() {
		TVector4 vForward;
		TVector4 vRight;
		m_pHero->GetControlAxes(vForward, vRight);
		return vForward;
	};
	for (const TBOOL bMoving : {TTRUE, TFALSE}) {
		SCOPED_TRACE(bMoving ? "moving" : "still");
		oCamera.SetTransform(oBehind);
		m_pHero->UpdateControlReference(0.2f);
		ExpectMotionNear(Forward(), TVector4(0, 0, 1, 0), 1e-5f);
		Varen::TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), bMoving ? TVector4(5, 0, 0, 0) : TVector4(0, 0, 0, 0));
		oCamera.SetTransform(oInFront);
		// Held 0.5 s while moving: two frames of 0.2 keep the old reference, the third turns it.
		for (TINT i = 0; i < 2 && bMoving; i++) {
			m_pHero->UpdateControlReference(0.2f);
			ExpectMotionNear(Forward(), TVector4(0, 0, 1, 0), 1e-5f);
		}
		// For the moving hero this is the third update, at 0.6 s and past the hold time of 0.5 s.
		// For the hero at rest it is the first one since the swing, and the controls turn at once.
		m_pHero->UpdateControlReference(0.2f);
		ExpectMotionNear(Forward(), TVector4(0, 0, -1, 0), 1e-5f);
	}
}

TEST_F(APlomEntityMotionTest, TheStickRollsTheBallAlongTheCameraAxes)
{
	ACamera oCamera;
	m_oNeighbours.m_pPlayerCamera = &oCamera;
	// Seen from -x: forward is +x, right is -z.
	oCamera.SetTransform(CameraMatrix(TVector4(0, 0, -1, 0), TVector4(0, 1, 0, 0), TVector4(1, 0, 0, 0), TVector4(-10, -5, 0, 1)));
	m_pHero->SetBodyPosition(TVector4(0, -20, 0, 1));
	m_pHero->ResetControlReference();
	APlomEntity::CollisionCache& rMotion = APlomEntityTestAccess::Motion(*m_pHero);
	struct Case
	{
		TFLOAT m_fX;
		TFLOAT m_fY;
		TVector4 m_vDirection;
	};
	const Case aCases[] = {
	    {0.0f, 1.0f, TVector4(1, 0, 0, 0)},
	    {1.0f, 0.0f, TVector4(0, 0, -1, 0)},
	    {-1.0f, 0.0f, TVector4(0, 0, 1, 0)},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << rCase.m_fX << ", " << rCase.m_fY);
		// Starts from rest so that the velocity read afterwards is the stick's push alone.
		Varen::TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(0, 0, 0, 0));
		rMotion.m_uiContactFlags = APlomEntity::CONTACT_GROUND;
		rMotion.m_uiGroundSurface = 0;
		// The pushes act at once; a world step would also run the step's own rolling work, which
		// reads the (released) stick of the controller.
		m_pHero->ApplyRollInput(MOTION_FRAME, rCase.m_fX, rCase.m_fY);
		const TVector4 v = Velocity(m_pHero);
		const TFLOAT fAlong = v.x * rCase.m_vDirection.x + v.z * rCase.m_vDirection.z;
		EXPECT_GT(fAlong, 0.01f);
		// The cross product of velocity and direction in the ground plane is the sideways part, so
		// it must vanish. Together with the positive dot product above, this proves the heading
		// without fixing how strong the push is.
		EXPECT_NEAR(v.x * rCase.m_vDirection.z - v.z * rCase.m_vDirection.x, 0.0f, 1e-3f);
	}
}

// Splits the stick into a part along the wall and a part up it. On a wall that faces the camera
// these match the stick's own x and y, with up as -y, and partial strengths such as -0.5 come
// through unchanged.
TEST_F(APlomEntityMotionTest, TheStickOnAWallFacingTheCameraMovesAlongAndUpIt)
{
	ACamera oCamera;
	m_oNeighbours.m_pPlayerCamera = &oCamera;
	oCamera.SetTransform(CameraMatrix(TVector4(1, 0, 0, 0), TVector4(0, 1, 0, 0), TVector4(0, 0, 1, 0), TVector4(0, -5, -10, 1)));
	m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
	APlomEntityTestAccess::Motion(*m_pHero).m_vWallNormal = TVector4(0, 0, -1, 0);
	struct Case
	{
		TFLOAT m_fX;
		TFLOAT m_fY;
		TFLOAT m_fAlong;
		TFLOAT m_fUp;
	};
	const Case aCases[] = {
	    {1.0f, 0.0f, 1.0f, 0.0f},
	    {-0.5f, 0.0f, -0.5f, 0.0f},
	    {0.0f, 1.0f, 0.0f, 1.0f},
	    {0.0f, -0.8f, 0.0f, -0.8f},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << rCase.m_fX << ", " << rCase.m_fY);
		TVector4 vAlongAxis;
		TVector4 vUpAxis;
		TFLOAT fAlong;
		TFLOAT fUp;
		m_pHero->GetWallInput(rCase.m_fX, rCase.m_fY, vAlongAxis, vUpAxis, fAlong, fUp);
		ExpectMotionNear(vAlongAxis, TVector4(1, 0, 0, 0), 1e-5f);
		ExpectMotionNear(vUpAxis, TVector4(0, -1, 0, 0), 1e-5f);
		EXPECT_NEAR(fAlong, rCase.m_fAlong, 1e-5f);
		EXPECT_NEAR(fUp, rCase.m_fUp, 1e-5f);
	}
}

// The height is measured from the launch position, here y 0, so rising means a negative y. Half a
// unit below and above the limit are tried with the same upward speed.
TEST_F(APlomEntityMotionTest, ClimbingAWallStopsRisingAboveTheClimbHeight)
{
	const TFLOAT fClimb = APlomEntity::GetCommonProperties()->m_fWallClimbHeight;
	APlomEntityTestAccess::State(*m_pHero) = APlomEntity::STATE_STUCKWALL;
	APlomEntityTestAccess::Motion(*m_pHero).m_vWallNormal = TVector4(0, 0, -1, 0);
	APlomEntityTestAccess::LaunchPosition(*m_pHero) = TVector4(0, 0, 0, 1);
	APlomEntityTestAccess::Flags(*m_pHero) |= APlomEntity::BFLAG_TOUCHING;
	for (const TFLOAT fRisen : {fClimb - 0.5f, fClimb + 0.5f}) {
		SCOPED_TRACE(fRisen);
		// Cleared for each pass so that the flag seen afterwards was set by this call. The
		// touching flag is set once before the loop and stays.
		APlomEntityTestAccess::Flags(*m_pHero) &= ~APlomEntity::BFLAG_DESCENDING;
		m_pHero->SetBodyPosition(TVector4(0, -fRisen, 0, 1));
		Varen::TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(0, -0.5f, 0, 0));
		m_pHero->ApplyWallInput(MOTION_FRAME, 0.0f, 1.0f);
		const TBOOL bCapped = fRisen > fClimb;
		EXPECT_EQ((m_pHero->GetPlomFlags() & APlomEntity::BFLAG_DESCENDING) != 0, bCapped);
		// The upward speed is dropped when capped; the stick's own push up the wall is small.
		if (bCapped)
			EXPECT_GT(Velocity(m_pHero).y, -0.1f);
		else
			EXPECT_LE(Velocity(m_pHero).y, -0.5f);
	}
}

// A class derived from the pressure switch: the Z-jump lands on the switch class alone.
class DerivedSwitch : public APropSwitchPressure
{
	TDECLARE_CLASS(DerivedSwitch, APropSwitchPressure)
};
// Gives the derived class a type identity of its own, which is what lets the exact class check
// tell it from its parent.
TDEFINE_CLASS(DerivedSwitch, APropSwitchPressure);

TEST_F(APlomEntityMotionTest, OnlyAPressureSwitchOfExactlyThatClassIsLandedOnAsASwitch)
{
	APropSwitchPressure oSwitch;
	DerivedSwitch oDerived;
	APropTrigger oTrigger;
	// The qualified calls below bypass virtual dispatch and reach the base implementation, because
	// the fixture's own override compares pointers and would say nothing about classes.
	APlomNeighbours& rN = m_oNeighbours;
	EXPECT_TRUE(rN.APlomNeighbours::IsPressureSwitch(&oSwitch));
	EXPECT_FALSE(rN.APlomNeighbours::IsPressureSwitch(&oDerived));
	EXPECT_FALSE(rN.APlomNeighbours::IsPressureSwitch(&oTrigger));
	EXPECT_FALSE(rN.APlomNeighbours::IsPressureSwitch(m_pHero));
	// Null is an accepted argument and counts as no switch.
	EXPECT_FALSE(rN.APlomNeighbours::IsPressureSwitch(nullptr));
}

} // namespace
