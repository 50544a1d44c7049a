#include <gtest/gtest.h>

#include <cmath>

#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "tests/support/AssertCapture.h"

namespace {

using Varen::TMatrix44;
using Varen::TQuaternion;
using Varen::TVector4;

constexpr TFLOAT VIEW_DEG = 0.017453292f;

void ExpectViewNear(const TVector4& a_rvActual, const TVector4& a_rvExpected, TFLOAT a_fTolerance = 1e-4f)
{
	EXPECT_NEAR(a_rvActual.x, a_rvExpected.x, a_fTolerance);
	EXPECT_NEAR(a_rvActual.y, a_rvExpected.y, a_fTolerance);
	EXPECT_NEAR(a_rvActual.z, a_rvExpected.z, a_fTolerance);
}

TFLOAT Angle(const TVector4& a_rvA, const TVector4& a_rvB) { return a_rvA.AngleBetween(a_rvB); }

// A view from a_rvFrom along a unit direction, as cameras build it.
TMatrix44 View(const TVector4& a_rvFrom, const TVector4& a_rvDirection)
{
	TMatrix44 m = TMatrix44::IDENTITY;
	m.LookAtDirection(a_rvDirection, TVector4(0.0f, -1.0f, 0.0f, 0.0f));
	m.SetTranslation(a_rvFrom);
	return m;
}

class FollowCameraView : public testing::Test
{
protected:
	void SetUp() override { APlomFollowCamera::ResetTuning(); }
};

TEST_F(FollowCameraView, SpeedFieldOfViewWidensForAHeroRunningAway)
{
	struct Case
	{
		const char* m_szName;
		TVector4 m_vVelocity;
		TBOOL m_bNarrow;
		TFLOAT m_fDegrees;
	};
	// The camera looks along +z at the hero; top speed 40.
	const Case aCases[] = {
	    {"away at top speed", TVector4(0.0f, 0.0f, 40.0f, 0.0f), TFALSE, 100.0f},
	    {"away at top speed, narrow", TVector4(0.0f, 0.0f, 40.0f, 0.0f), TTRUE, 65.0f},
	    {"toward the camera", TVector4(0.0f, 0.0f, -40.0f, 0.0f), TFALSE, 60.0f},
	    {"toward the camera, narrow", TVector4(0.0f, 0.0f, -40.0f, 0.0f), TTRUE, 50.0f},
	    {"still", TVector4(0.0f, 0.0f, 0.0f, 0.0f), TFALSE, 60.0f},
	    // (1/16)^0.25 = 0.5 of the widening.
	    {"away at a sixteenth", TVector4(0.0f, 0.0f, 2.5f, 0.0f), TFALSE, 80.0f},
	    {"sideways", TVector4(40.0f, 0.0f, 0.0f, 0.0f), TFALSE, 60.0f},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		TFLOAT fFOV = 0.0f;
		APlomFollowCamera::ComputeSpeedFOV(TVector4(0.0f, -5.0f, -20.0f, 1.0f), TVector4(0.0f, -5.0f, 0.0f, 1.0f),
		                                   rCase.m_vVelocity, 40.0f, fFOV, rCase.m_bNarrow);
		EXPECT_NEAR(fFOV, rCase.m_fDegrees * VIEW_DEG, 1e-4f);
	}
	// Without a top speed the hero earns nothing, and nothing is divided by it.
	VarenTest::AssertCapture oCapture;
	TFLOAT fFOV = 0.0f;
	APlomFollowCamera::ComputeSpeedFOV(TVector4(0.0f, 0.0f, -20.0f, 1.0f), TVector4(0.0f, 0.0f, 0.0f, 1.0f),
	                                   TVector4(0.0f, 0.0f, 40.0f, 0.0f), 0.0f, fFOV, TFALSE);
	EXPECT_NEAR(fFOV, 60.0f * VIEW_DEG, 1e-5f);
	EXPECT_TRUE(oCapture.Saw("a_fMaxPlayerSpeed > 0.0f"));
}

// The turn speed heads for 15 while the look target lies beyond 0.4 of the field of view off the
// view centre, else for 6 (10 without lead), at the rates of each case.
TEST_F(FollowCameraView, TurnSpeedHeadsForItsTargetByHowFarOffCentreTheHeroIs)
{
	struct Case
	{
		TFLOAT m_fOffDegrees;
		TBOOL m_bNoLead;
		TFLOAT m_fTarget;
		TFLOAT m_fRate;
	};
	const Case aCases[] = {
	    {30.0f, TFALSE, 15.0f, 7.5f}, {30.0f, TTRUE, 15.0f, 15.0f}, {10.0f, TFALSE, 6.0f, 6.5f},
	    {10.0f, TTRUE, 10.0f, 7.5f},  {23.0f, TFALSE, 6.0f, 6.5f},  {25.0f, TFALSE, 15.0f, 7.5f},
	};
	const TFLOAT fSeconds = 0.05f;
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_fOffDegrees);
		SCOPED_TRACE(rCase.m_bNoLead);
		const TVector4 vCamera(0.0f, 0.0f, 0.0f, 1.0f);
		TVector4 vForward(0.0f, 0.0f, 1.0f, 0.0f);
		TVector4 vTarget(0.0f, 0.0f, 10.0f, 1.0f);
		vTarget.RotateY(rCase.m_fOffDegrees * VIEW_DEG);
		TVector4 vUp;
		TFLOAT fTurnSpeed = 3.5f, fLeadPitch = 0.0f, fLeadYaw = 0.0f;
		APlomFollowCamera::UpdateLookAtHero(fSeconds, vCamera, vTarget, TVector4(0.0f, 0.0f, 1.0f, 0.0f), vForward, vUp,
		                                    TVector4(1.0f, 0.0f, 0.0f, 0.0f), fTurnSpeed, fLeadPitch, fLeadYaw,
		                                    60.0f * VIEW_DEG, 60.0f * VIEW_DEG, rCase.m_bNoLead, TFALSE, 0.0f);
		EXPECT_NEAR(fTurnSpeed, 3.5f + (rCase.m_fTarget - 3.5f) * rCase.m_fRate * fSeconds, 1e-4f);
		// The forward turned toward the target by the new speed's fraction, never past it.
		EXPECT_GT(vForward.z, 0.0f);
		EXPECT_LT(Angle(vForward, TVector4(0.0f, 0.0f, 1.0f, 0.0f)), rCase.m_fOffDegrees * VIEW_DEG + 0.2f);
		ExpectViewNear(vUp, TVector4(0.0f, -1.0f, 0.0f, 0.0f), 0.0f);
	}
}

// A hero running away from the camera leads the look by a pitch that grows toward a quarter of
// the vertical field of view times the pitch scale; a cut looks along the led direction at once,
// and a still hero keeps the lead where it was.
TEST_F(FollowCameraView, ACutLooksExactlyAtTheLedTargetAndStillnessFreezesTheLead)
{
	const TVector4 vCamera(0.0f, -10.0f, -20.0f, 1.0f);
	const TVector4 vHero(0.0f, 0.0f, 0.0f, 1.0f);
	TVector4 vToHero = vHero - vCamera;
	vToHero.w = 0.0f;
	vToHero.Normalise();
	TMatrix44 mView = View(vCamera, vToHero);
	const TVector4 vRight = mView.AsBasisVector4(0);
	const TFLOAT fFOV = 60.0f * VIEW_DEG;
	const TFLOAT fSeconds = 0.1f;

	TVector4 vForward(1.0f, 0.0f, 0.0f, 0.0f);
	TVector4 vUp;
	TFLOAT fTurnSpeed = 3.5f, fLeadPitch = 0.0f, fLeadYaw = 0.0f;
	APlomFollowCamera::UpdateLookAtHero(fSeconds, vCamera, vHero, TVector4(0.0f, 0.0f, 1.0f, 0.0f), vForward, vUp, vRight,
	                                    fTurnSpeed, fLeadPitch, fLeadYaw, fFOV, fFOV, TFALSE, TTRUE, 0.0f);
	const TFLOAT fAlong = vToHero.x * 0.0f + vToHero.z * 1.0f;
	const TFLOAT fExpectedPitch = fAlong * fFOV * 0.5f * 0.75f * (fSeconds * 1.3f);
	EXPECT_NEAR(fLeadPitch, fExpectedPitch, 1e-5f);
	EXPECT_NEAR(fLeadYaw, 0.0f, 1e-6f);
	TVector4 vLed = vToHero;
	vLed.RotateAroundAxis(vRight, fExpectedPitch);
	ExpectViewNear(vForward, vLed, 1e-5f);
	// The cut leaves the turn speed alone.
	EXPECT_EQ(fTurnSpeed, 3.5f);

	// Without lead a cut looks straight at the target.
	vForward = TVector4(1.0f, 0.0f, 0.0f, 0.0f);
	fLeadPitch = 0.0f;
	APlomFollowCamera::UpdateLookAtHero(fSeconds, vCamera, vHero, TVector4(0.0f, 0.0f, 1.0f, 0.0f), vForward, vUp, vRight,
	                                    fTurnSpeed, fLeadPitch, fLeadYaw, fFOV, fFOV, TTRUE, TTRUE, 0.0f);
	ExpectViewNear(vForward, vToHero, 1e-5f);

	// A still hero: the lead stays, and the stillness itself is the least turn fraction.
	fLeadPitch = 0.2f;
	fLeadYaw = -0.1f;
	vForward = vToHero;
	APlomFollowCamera::UpdateLookAtHero(fSeconds, vCamera, vHero, TVector4(1.0f, 0.0f, 0.0f, 0.0f), vForward, vUp, vRight,
	                                    fTurnSpeed, fLeadPitch, fLeadYaw, fFOV, fFOV, TFALSE, TFALSE, 1.0f);
	EXPECT_EQ(fLeadPitch, 0.2f);
	EXPECT_EQ(fLeadYaw, -0.1f);
	TVector4 vExpected = vToHero;
	vExpected.RotateAroundAxis(vRight, 0.2f).Normalise();
	vExpected.RotateAroundAxis(TVector4(0.0f, 1.0f, 0.0f, 0.0f), -0.1f).Normalise();
	ExpectViewNear(vForward, vExpected, 1e-4f);
}

TEST_F(FollowCameraView, FreeLookTurnsOnlyBeyondTheDeadZonesAndStopsAtItsPitchLimits)
{
	const TVector4 vLevel(0.0f, 0.0f, 1.0f, 0.0f);
	const TVector4 vRight(1.0f, 0.0f, 0.0f, 0.0f);
	const TFLOAT fRate = 54.0f * VIEW_DEG;
	struct Case
	{
		const char* m_szName;
		TFLOAT m_fStickX;
		TFLOAT m_fStickY;
		TBOOL m_bActive;
		// Expected pitch from the down axis and yaw about it, radians.
		TFLOAT m_fPitch;
		TFLOAT m_fYaw;
	};
	const TFLOAT fHalfStep = fRate * 1.0f / 0.75f * 0.5f;
	const Case aCases[] = {
	    {"inside both dead zones", 0.2f, -0.25f, TTRUE, 90.0f * VIEW_DEG, 0.0f},
	    {"not active", 1.0f, 1.0f, TFALSE, 90.0f * VIEW_DEG, 0.0f},
	    {"stick y up raises", 0.0f, -0.75f, TTRUE, 90.0f * VIEW_DEG + fHalfStep, 0.0f},
	    {"stick y down lowers", 0.0f, 0.75f, TTRUE, 90.0f * VIEW_DEG - fHalfStep, 0.0f},
	    {"stick x right", 0.75f, 0.0f, TTRUE, 90.0f * VIEW_DEG, fHalfStep},
	    {"stick x left", -0.75f, 0.0f, TTRUE, 90.0f * VIEW_DEG, -fHalfStep},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		TVector4 vForward = vLevel;
		TVector4 vUp;
		APlomFollowCamera::UpdateFreeLook(1.0f, vForward, vUp, vRight, rCase.m_fStickX, rCase.m_fStickY, rCase.m_bActive);
		EXPECT_NEAR(Angle(vForward, TVector4(0.0f, 1.0f, 0.0f, 0.0f)), rCase.m_fPitch, 1e-4f);
		TVector4 vExpected(0.0f, 0.0f, 0.0f, 0.0f);
		TVector4::RotateAroundAxis(vExpected, TVector4(0.0f, 1.0f, 0.0f, 0.0f), vRight, rCase.m_fPitch);
		vExpected.RotateAroundAxis(TVector4(0.0f, 1.0f, 0.0f, 0.0f), rCase.m_fYaw);
		ExpectViewNear(vForward, vExpected, 1e-4f);
		ExpectViewNear(vUp, TVector4(0.0f, -1.0f, 0.0f, 0.0f), 0.0f);
	}

	// Held long enough the pitch stops at 160 degrees from straight down (20 below straight up).
	TVector4 vForward = vLevel;
	TVector4 vUp;
	for (TINT i = 0; i < 10; i++) APlomFollowCamera::UpdateFreeLook(1.0f, vForward, vUp, vRight, 0.0f, -1.0f, TTRUE);
	EXPECT_NEAR(Angle(vForward, TVector4(0.0f, 1.0f, 0.0f, 0.0f)), 160.0f * VIEW_DEG, 1e-4f);
	for (TINT i = 0; i < 10; i++) APlomFollowCamera::UpdateFreeLook(1.0f, vForward, vUp, vRight, 0.0f, 1.0f, TTRUE);
	EXPECT_NEAR(Angle(vForward, TVector4(0.0f, 1.0f, 0.0f, 0.0f)), 20.0f * VIEW_DEG, 1e-4f);
}

TEST_F(FollowCameraView, ProgressAlongATrack)
{
	const TVector4 vStart(1.0f, 2.0f, 3.0f, 1.0f);
	const TVector4 vEnd(11.0f, 2.0f, 3.0f, 1.0f);
	struct Case
	{
		TVector4 m_vPoint;
		TFLOAT m_fProgress;
	};
	const Case aCases[] = {
	    {TVector4(6.0f, 50.0f, -7.0f, 1.0f), 0.5f},
	    {TVector4(-4.0f, 2.0f, 3.0f, 1.0f), 0.0f},
	    {TVector4(30.0f, 2.0f, 3.0f, 1.0f), 1.0f},
	    {TVector4(3.5f, 2.0f, 3.0f, 1.0f), 0.25f},
	};
	for (const Case& rCase : aCases) EXPECT_NEAR(APlomFollowCamera::GetProgress(vStart, vEnd, rCase.m_vPoint), rCase.m_fProgress, 1e-6f);
	// A track of no length is complete.
	EXPECT_EQ(APlomFollowCamera::GetProgress(vStart, vStart, TVector4(0.0f, 0.0f, 0.0f, 1.0f)), 1.0f);
}

TEST_F(FollowCameraView, TrackRotationBlendsFromTheEntryViewByProgress)
{
	const TVector4 vHero(0.0f, 0.0f, 0.0f, 1.0f);
	const TMatrix44 mEntry = View(TVector4(-10.0f, 0.0f, 0.0f, 1.0f), TVector4(0.0f, 0.0f, 1.0f, 0.0f));
	// The region looks along +x: a quarter turn about y from the entry's +z.
	TQuaternion qRegion;
	TMatrix44::ToQuaternion(qRegion, View(TVector4(0.0f, 0.0f, 0.0f, 1.0f), TVector4(1.0f, 0.0f, 0.0f, 0.0f)));

	TMatrix44 mOut = TMatrix44::IDENTITY;
	mOut.SetTranslation(TVector4(1.0f, 2.0f, 3.0f, 1.0f));
	// Halfway from the entry point to the target (-10, 0, 10): the view is turned 45 degrees.
	ASSERT_TRUE(APlomFollowCamera::InterpolateTrackRotation(vHero, TVector4(-10.0f, 0.0f, 5.0f, 1.0f),
	                                                        TVector4(-10.0f, 0.0f, 10.0f, 1.0f), mEntry, qRegion, mOut, TFALSE));
	ExpectViewNear(mOut.AsBasisVector4(2), TVector4(0.70710678f, 0.0f, 0.70710678f, 0.0f), 1e-4f);
	ExpectViewNear(mOut.GetTranslation(), TVector4(1.0f, 2.0f, 3.0f, 1.0f), 0.0f);

	// A target more than a right angle round the hero from the entry point refuses, unless the
	// angle test is skipped.
	const TMatrix44 mBefore = mOut;
	EXPECT_FALSE(APlomFollowCamera::InterpolateTrackRotation(vHero, TVector4(10.0f, 0.0f, 1.0f, 1.0f),
	                                                         TVector4(10.0f, 0.0f, 1.0f, 1.0f), mEntry, qRegion, mOut, TFALSE));
	EXPECT_EQ(mOut, mBefore);
	EXPECT_TRUE(APlomFollowCamera::InterpolateTrackRotation(vHero, TVector4(10.0f, 0.0f, 1.0f, 1.0f),
	                                                        TVector4(10.0f, 0.0f, 1.0f, 1.0f), mEntry, qRegion, mOut, TTRUE));
	ExpectViewNear(mOut.AsBasisVector4(2), TVector4(1.0f, 0.0f, 0.0f, 0.0f), 1e-4f);
}

TEST_F(FollowCameraView, TurnsTowardPointsAndOrientations)
{
	const TVector4 vFrom(0.0f, -5.0f, 0.0f, 1.0f);
	const TVector4 vPoint(10.0f, -5.0f, 10.0f, 1.0f);
	TVector4 vToPoint = vPoint - vFrom;
	vToPoint.w = 0.0f;
	vToPoint.Normalise();

	// A full step looks at the point, keeping the position.
	TMatrix44 mView = View(vFrom, TVector4(0.0f, 0.0f, 1.0f, 0.0f));
	APlomFollowCamera::TurnToward(1.0f, 1.0f, vPoint, mView);
	ExpectViewNear(mView.AsBasisVector4(2), vToPoint);
	ExpectViewNear(mView.GetTranslation(), vFrom, 0.0f);

	// Half a step aims at the midpoint between the point and its foot on the view axis.
	mView = View(vFrom, TVector4(0.0f, 0.0f, 1.0f, 0.0f));
	APlomFollowCamera::TurnToward(0.25f, 2.0f, vPoint, mView);
	TVector4 vHalf(5.0f, 0.0f, 10.0f, 0.0f);
	vHalf.Normalise();
	ExpectViewNear(mView.AsBasisVector4(2), vHalf);

	// The accumulated blend reaches the look after it has grown to 1, and stays there.
	mView = View(vFrom, TVector4(0.0f, 0.0f, 1.0f, 0.0f));
	TFLOAT fBlend = 0.0f;
	APlomFollowCamera::BlendLookAt(0.25f, 2.0f, fBlend, vPoint, mView);
	EXPECT_EQ(fBlend, 0.5f);
	EXPECT_GT(Angle(mView.AsBasisVector4(2), vToPoint), 0.01f);
	APlomFollowCamera::BlendLookAt(0.5f, 2.0f, fBlend, vPoint, mView);
	EXPECT_EQ(fBlend, 1.0f);
	ExpectViewNear(mView.AsBasisVector4(2), vToPoint);

	// The orientation is reached at a full step and half-way at half of one.
	TQuaternion qGoal;
	TMatrix44::ToQuaternion(qGoal, View(vFrom, TVector4(1.0f, 0.0f, 0.0f, 0.0f)));
	mView = View(vFrom, TVector4(0.0f, 0.0f, 1.0f, 0.0f));
	APlomFollowCamera::SlerpToward(0.1f, 5.0f, qGoal, mView);
	ExpectViewNear(mView.AsBasisVector4(2), TVector4(0.70710678f, 0.0f, 0.70710678f, 0.0f));
	ExpectViewNear(mView.GetTranslation(), vFrom, 0.0f);
	APlomFollowCamera::SlerpToward(1.0f, 5.0f, qGoal, mView);
	ExpectViewNear(mView.AsBasisVector4(2), TVector4(1.0f, 0.0f, 0.0f, 0.0f));
}

// The challenge camera keeps its point 0.3 of the field of view off the centre of its view.
TEST_F(FollowCameraView, LookPastHeroTurnsAwayFromThePointByAFractionOfTheFieldOfView)
{
	const TVector4 vFrom(0.0f, -3.0f, 0.0f, 1.0f);
	const TVector4 vLookAt(0.0f, -3.0f, 20.0f, 1.0f);
	TMatrix44 mView = View(vFrom, TVector4(0.0f, 0.0f, 1.0f, 0.0f));
	APlomFollowCamera::LookPastHero(1.0f, 7.0f, 1.0f, vFrom, vLookAt, mView);
	EXPECT_NEAR(Angle(mView.AsBasisVector4(2), TVector4(0.0f, 0.0f, 1.0f, 0.0f)), 0.3f, 1e-4f);
	EXPECT_NEAR(mView.AsBasisVector4(2).y, 0.0f, 1e-5f);
}

// Along a straight approach the predicted curve is the line itself: half the rate's step goes
// half-way, a full step arrives, and the velocity is the move over the time.
TEST_F(FollowCameraView, PredictedPositionFollowsTheCurveTowardTheTarget)
{
	TVector4 vPosition(0.0f, -2.0f, 0.0f, 1.0f);
	TVector4 vVelocity(0.0f, 0.0f, 3.0f, 0.0f);
	APlomFollowCamera::PredictPosition(0.25f, vPosition, vVelocity, TVector4(0.0f, -2.0f, 10.0f, 1.0f), 2.0f);
	ExpectViewNear(vPosition, TVector4(0.0f, -2.0f, 5.0f, 1.0f));
	ExpectViewNear(vVelocity, TVector4(0.0f, 0.0f, 20.0f, 0.0f));
	APlomFollowCamera::PredictPosition(1.0f, vPosition, vVelocity, TVector4(0.0f, -2.0f, 10.0f, 1.0f), 2.0f);
	ExpectViewNear(vPosition, TVector4(0.0f, -2.0f, 10.0f, 1.0f));
	// At the target, or with no time, nothing moves.
	const TVector4 vBefore = vVelocity;
	APlomFollowCamera::PredictPosition(0.5f, vPosition, vVelocity, TVector4(0.0f, -2.0f, 10.0f, 1.0f), 2.0f);
	APlomFollowCamera::PredictPosition(0.0f, vPosition, vVelocity, TVector4(5.0f, -2.0f, 10.0f, 1.0f), 2.0f);
	ExpectViewNear(vPosition, TVector4(0.0f, -2.0f, 10.0f, 1.0f), 0.0f);
	ExpectViewNear(vVelocity, vBefore, 0.0f);
}

} // namespace
