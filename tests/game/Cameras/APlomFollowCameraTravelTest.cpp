/*
 * Checks the arithmetic that moves the follow camera to its goal. GetTravelDistance gives the
 * length of one frame's move and updates the speed, and TravelAroundPivot turns a length into a
 * point on a path that may bend round the pivot. MoveToTarget is then run over whole frames, and
 * FindClearStep is tried on a move that an obstacle blocks. The tests of these last two create a
 * CameraPhysicsWorld before calling the camera.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/Cameras/APlomFollowCamera.h"
#include "tests/game/Cameras/CameraPhysicsWorld.h"
#include "tests/support/AssertCapture.h"

namespace CameraTest {
namespace {

using Varen::TVector4;
using Camera = APlomFollowCamera;

constexpr TFLOAT TRAVEL_PROBE = 0.5f;

void ExpectTravelNear(const TVector4& a_rvActual, const TVector4& a_rvExpected, TFLOAT a_fTolerance)
{
	EXPECT_NEAR(a_rvActual.x, a_rvExpected.x, a_fTolerance);
	EXPECT_NEAR(a_rvActual.y, a_rvExpected.y, a_fTolerance);
	EXPECT_NEAR(a_rvActual.z, a_rvExpected.z, a_fTolerance);
}

// Height is left out because the path bends around the pivot's vertical line, not around the pivot
// point.
TFLOAT HorizontalDistance(const TVector4& a_rvA, const TVector4& a_rvB)
{
	return std::hypot(a_rvA.x - a_rvB.x, a_rvA.z - a_rvB.z);
}

TEST(FollowTravelSolver, TravelDistanceAcceleratesCruisesAndArrivesAtRest)
{
	struct Case
	{
		const char* m_szName;
		TFLOAT m_fSecs, m_fAcc, m_fMax, m_fDamp, m_fDist, m_fSpeed;
		TFLOAT m_fTravel, m_fSpeedAfter;
	};
	// From rest, 0.1 s at 150 gives 0.5 * 150 * 0.01 = 0.75 units and speed 15. From 10 units away
	// at 500, the 9 units before the zone take 0.018 s and the last one 0.004 s, so the camera
	// stops within the frame. Inside the zone the speed first becomes 100 * 0.1 = 10; braking at
	// 10 * 10 / (2 * 3) = 16.67 then takes 0.083 off a move of 1, which leaves 0.9167. The speed
	// handed back there is still 10.
	const Case aCases[] = {
	    {"follow row from rest", 0.1f, 150, 500, 1, 100, 0, 0.75f, 15.0f},
	    {"cruising", 0.1f, 150, 500, 1, 100, 500, 50.0f, 500.0f},
	    {"reaches the dampening zone and stops in the frame", 0.1f, 150, 500, 1, 10, 500, 10.0f, 0.0f},
	    {"reaches the zone while accelerating", 0.1f, 150, 500, 1, 1.5f, 0, 0.7563138f, 15.0f},
	    {"inside the zone", 0.1f, 100, 150, 5, 3, 0, 0.9166667f, 10.0f},
	    {"no time; the speed is clamped", 0.0f, 150, 500, 1, 100, 600, 0.0f, 500.0f},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		TFLOAT fSpeed = rCase.m_fSpeed;
		const TFLOAT fTravel =
		    Camera::GetTravelDistance(rCase.m_fSecs, rCase.m_fAcc, rCase.m_fMax, rCase.m_fDamp, rCase.m_fDist, &fSpeed);
		EXPECT_NEAR(fTravel, rCase.m_fTravel, 1e-4f);
		EXPECT_NEAR(fSpeed, rCase.m_fSpeedAfter, 1e-3f);
	}
}

TEST(FollowTravelSolver, ADampeningZoneWithoutLengthOrACameraThatCannotMoveIsReportedAndGoesNowhere)
{
	struct Case
	{
		const char* m_szName;
		TFLOAT m_fAcc, m_fDamp;
		const char* m_szAssertion;
	};
	// The last column has to match the text of the camera's own assertion, so renaming a parameter
	// there means a change here.
	const Case aCases[] = {
	    {"no dampening distance", 150.0f, 0.0f, "a_fDampeningDist > 0.0f"},
	    {"no acceleration from rest", 0.0f, 1.0f, "*a_pfCurrentSpeed > 0.0f"},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Created anew for each row, so a report from the first cannot satisfy the second, and
		// before the call that raises the assertion.
		VarenTest::AssertCapture oCapture;
		TFLOAT fSpeed = 0.0f;
		EXPECT_EQ(Camera::GetDampenedDistance(0.1f, rCase.m_fAcc, 500.0f, rCase.m_fDamp, 0.5f, &fSpeed), 0.0f);
		EXPECT_EQ(fSpeed, 0.0f);
		EXPECT_TRUE(oCapture.Saw(rCase.m_szAssertion));
	}
}

TEST(FollowTravelSolver, NeverOvershootsAndComesToRestOnArrival)
{
	std::mt19937 oRandom(41);
	std::uniform_real_distribution<TFLOAT> oUnit(0.0f, 1.0f);
	Camera::ResetTuning();
	for (TINT iTrial = 0; iTrial < 300; iTrial++) {
		// Truncation turns 0 to 13.99 into one of the 14 rows, 0 to 13. A factor of 14 would reach
		// past the table if the generator ever rounded up to 1.
		const Camera::PosTypeParams& rRow = Camera::GetPosTypeParams(TINT(oUnit(oRandom) * 13.99f));
		// Half the trials start inside the dampening distance from rest, the others anywhere
		// within 200 units at any speed.
		const TBOOL bInside = (iTrial & 1) == 0;
		TFLOAT fRemaining = bInside ? rRow.m_fDampeningDist * (0.01f + 0.99f * oUnit(oRandom)) : 200.0f * oUnit(oRandom);
		TFLOAT fSpeed = bInside ? 0.0f : rRow.m_fMaxSpeed * oUnit(oRandom);
		SCOPED_TRACE(testing::Message() << "trial " << iTrial << " distance " << fRemaining << " speed " << fSpeed);
		TBOOL bArrived = TFALSE;
		for (TINT iFrame = 0; iFrame < 5000 && !bArrived; iFrame++) {
			// Frames last 5 to 50 ms and vary within a trial, so arrival cannot depend on an even
			// frame rate.
			const TFLOAT fSecs = 0.005f + 0.045f * oUnit(oRandom);
			const TFLOAT fTravel = Camera::GetTravelDistance(fSecs, rRow.m_fAcceleration, rRow.m_fMaxSpeed,
			                                                 rRow.m_fDampeningDist, fRemaining, &fSpeed);
			ASSERT_GE(fTravel, 0.0f);
			ASSERT_LE(fTravel, fRemaining * (1.0f + 1e-6f));
			ASSERT_TRUE(std::isfinite(fSpeed));
			fRemaining -= fTravel;
			bArrived = fRemaining <= 1e-5f;
		}
		EXPECT_TRUE(bArrived);
		// At rest, up to the rounding of the last braking step.
		EXPECT_NEAR(fSpeed, 0.0f, 1e-6f * rRow.m_fMaxSpeed * 100.0f);
	}
}

TEST(FollowTravelSolver, ThePathBendsAroundThePivotOnlyWhereTheLineWouldCutPastIt)
{
	const TVector4 vPivot(0, 0, 0, 1);
	struct Case
	{
		const char* m_szName;
		TVector4 m_vFrom, m_vTo;
		TFLOAT m_fLength;
	};
	// Ends level with the pivot: the circle has the near end's radius. From (0, 0, 10) to
	// (20, 0, -10) the far end's tangent is 20 long and touches the circle 0.9273 rad round.
	const Case aCases[] = {
	    {"zero length", TVector4(5, 0, 20, 1), TVector4(5, 0, 20, 1), 0.0f},
	    {"start within 7 units", TVector4(3, 0, 0, 1), TVector4(-20, 0, 5, 1), std::hypot(23.0f, 5.0f)},
	    {"vertical", TVector4(0, -5, 20, 1), TVector4(0, -25, 20, 1), 20.0f},
	    {"line clear of the circle", TVector4(10, 0, 0, 1), TVector4(30, 0, 5, 1), std::hypot(20.0f, 5.0f)},
	    {"around, near end first", TVector4(0, 0, 10, 1), TVector4(20, 0, -10, 1), 20.0f + 10.0f * 0.9272952f},
	    {"around, far end first", TVector4(20, 0, -10, 1), TVector4(0, 0, 10, 1), 20.0f + 10.0f * 0.9272952f},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		TVector4 vOut;
		const TFLOAT fLength = Camera::TravelAroundPivot(vPivot, rCase.m_vFrom, rCase.m_vTo, vOut, 0.0f);
		EXPECT_NEAR(fLength, rCase.m_fLength, 1e-3f);
		ExpectTravelNear(vOut, rCase.m_vFrom, 1e-4f);
		if (fLength <= 0.0f) continue;
		Camera::TravelAroundPivot(vPivot, rCase.m_vFrom, rCase.m_vTo, vOut, fLength);
		ExpectTravelNear(vOut, rCase.m_vTo, 1e-3f);

		// Evenly spaced travel gives evenly spaced points that never come nearer the pivot's
		// vertical line than the nearer end.
		const TFLOAT fNearest = std::min(HorizontalDistance(rCase.m_vFrom, vPivot), HorizontalDistance(rCase.m_vTo, vPivot));
		// A path longer than the straight line has bent: 20 + 9.27 = 29.27 against 28.28. Straight
		// rows are exempt from the distance check, since the one from (3, 0, 0) passes nearer to
		// the pivot than its start.
		const TBOOL bAround = rCase.m_fLength > TVector4::Distance(rCase.m_vFrom, rCase.m_vTo) + 1e-3f;
		TVector4 vPrevious = rCase.m_vFrom;
		const TINT STEPS = 50;
		for (TINT i = 1; i <= STEPS; i++) {
			Camera::TravelAroundPivot(vPivot, rCase.m_vFrom, rCase.m_vTo, vOut, fLength * TFLOAT(i) / STEPS);
			// On the arc a chord is slightly shorter than the length travelled, but at 0.585 units
			// a step and radius 10 the difference is far below 0.01.
			EXPECT_NEAR(TVector4::Distance(vOut, vPrevious), fLength / STEPS, 0.01f) << "step " << i;
			if (bAround) {
				EXPECT_GE(HorizontalDistance(vOut, vPivot), fNearest - 1e-3f) << "step " << i;
			}
			vPrevious = vOut;
		}
	}
}

TEST(FollowTravelSolver, AnyPathRunsFromEndToEndAndIsNoShorterThanTheLine)
{
	// Points on a coarse grid, so that ends share heights, lines and the pivot's vertical often.
	std::mt19937 oRandom(4141);
	std::uniform_int_distribution<TINT> oGrid(-4, 4);
	// Coordinates are multiples of 5 from -20 to 20, so an end can also coincide with the other
	// end or with the pivot.
	auto Point = [&]() { return TVector4(5.0f * TFLOAT(oGrid(oRandom)), 5.0f * TFLOAT(oGrid(oRandom)), 5.0f * TFLOAT(oGrid(oRandom)), 1.0f); };
	for (TINT iTrial = 0; iTrial < 2000; iTrial++) {
		const TVector4 vPivot = Point();
		const TVector4 vFrom = Point();
		const TVector4 vTo = Point();
		SCOPED_TRACE(testing::Message() << "trial " << iTrial);
		TVector4 vOut;
		const TFLOAT fLength = Camera::TravelAroundPivot(vPivot, vFrom, vTo, vOut, 0.0f);
		ASSERT_TRUE(std::isfinite(fLength));
		ASSERT_GE(fLength, TVector4::Distance(vFrom, vTo) - 1e-3f);
		ExpectTravelNear(vOut, vFrom, 1e-3f);
		Camera::TravelAroundPivot(vPivot, vFrom, vTo, vOut, 0.5f * fLength);
		ASSERT_TRUE(vOut.IsReasonable());
		Camera::TravelAroundPivot(vPivot, vFrom, vTo, vOut, fLength);
		// Within the rounding of the tangent point, which a float arc cosine of a small angle
		// leaves at about a thousandth.
		ExpectTravelNear(vOut, vTo, 1e-2f);
		if (HasFailure()) return;
	}
}

TEST(FollowTravelSolver, ACameraTravelsAroundTheHeroAndSettlesAtItsTarget)
{
	CameraPhysicsWorld oWorld;
	Camera::ResetTuning();
	const Camera::PosTypeParams& rFollow = Camera::GetPosTypeParams(0);
	const TVector4 vPivot(0, -1, 0, 1);
	const TVector4 vTarget(20, -1, -10, 1);
	TVector4 vCurrent(0, -1, 10, 1);
	TVector4 vVelocity(0, 0, 0, 1);
	// Ten seconds of frames for a path of about 29 units. vCurrent and vVelocity are updated in
	// place and carry the motion onwards. The straight line would pass 7.07 units from the pivot,
	// which the check below rules out.
	for (TINT iFrame = 0; iFrame < 600; iFrame++) {
		Camera::MoveToTarget(1.0f / 60.0f, vCurrent, vPivot, vTarget, vVelocity, rFollow.m_fAcceleration,
		                     rFollow.m_fMaxSpeed, rFollow.m_fDampeningDist, TRAVEL_PROBE, TTRUE);
		ASSERT_GE(HorizontalDistance(vCurrent, vPivot), 10.0f - 1e-3f) << "frame " << iFrame;
	}
	ExpectTravelNear(vCurrent, vTarget, 1e-3f);
	EXPECT_NEAR(vVelocity.Magnitude(), 0.0f, 1e-4f);

	// Already there: nothing moves.
	const TVector4 vBefore = vCurrent;
	Camera::MoveToTarget(1.0f / 60.0f, vCurrent, vPivot, vTarget, vVelocity, rFollow.m_fAcceleration, rFollow.m_fMaxSpeed,
	                     rFollow.m_fDampeningDist, TRAVEL_PROBE, TTRUE);
	ExpectTravelNear(vCurrent, vBefore, 0.0f);
}

TEST(FollowTravelSolver, AnUnguardedTravelKeepsAFreeLineFromThePivot)
{
	CameraPhysicsWorld oWorld;
	const TVector4 vPivot(0, 0, 0, 1);
	oWorld.PlateAcross(vPivot, TVector4(0, 0, 1, 0), 15.0f);
	TVector4 vCurrent(0, 0, 20, 1);
	TVector4 vVelocity(0, 0, 0, 1);
	// With nothing in the way, 0.1 s from rest would bring the camera to z = 20.75. With the last
	// argument false it must end at 15 instead, on the pivot's side of the plate.
	Camera::MoveToTarget(0.1f, vCurrent, vPivot, TVector4(0, 0, 22, 1), vVelocity, 150, 500, 1, TRAVEL_PROBE, TFALSE);
	ExpectTravelNear(vCurrent, TVector4(0, 0, 15, 1), 0.01f);
}

TEST(FollowTravelSolver, ABlockedMoveStepsToThePointNearestTheTargetThatTheCameraSees)
{
	CameraPhysicsWorld oWorld;
	const TVector4 vPivot(0, 0, 0, 1);
	const TVector4 vTarget(0, 0, -20, 1);
	const TVector4 vPrevious(10, 0, -20, 1);
	// A post between the previous position and the target hides the points of the line to the
	// pivot up to (0, 0, -14); (0, 0, -12) is the first one seen.
	oWorld.Box(TVector4(4.5f, -2, -23, 1), TVector4(5.5f, 2, -17, 1));
	// Seen from the previous position, the line to (0, 0, -14) meets the post's face x = 5.5 at z
	// = -17.3, inside the post. The line to (0, 0, -12) crosses there at -16.4, beyond the post's
	// end at -17.
	TVector4 vCurrent = vTarget;
	Camera::FindClearStep(vCurrent, vPrevious, vTarget, vPivot, TRAVEL_PROBE);
	// The direction is (-10, 0, 8) divided by its length 12.81. Ten units along it lead to about
	// (2.19, 0, -13.75), so the camera heads for the seen point without reaching it.
	TVector4 vToSeen = TVector4(0, 0, -12, 1) - vPrevious;
	vToSeen.w = 0.0f;
	vToSeen.Normalise();
	// The move keeps its length, 10.
	ExpectTravelNear(vCurrent, TVector4(10 + vToSeen.x * 10, 0, -20 + vToSeen.z * 10, 1), 1e-3f);

	// A move that nothing blocks stays.
	TVector4 vFree(10, 0, -10, 1);
	Camera::FindClearStep(vFree, vPrevious, vTarget, vPivot, TRAVEL_PROBE);
	// A tolerance of 0 demands that a free move come back unchanged, not recomputed to nearly the
	// same point.
	ExpectTravelNear(vFree, TVector4(10, 0, -10, 1), 0.0f);
}

} // namespace
} // namespace CameraTest
