/*
 * Checks the follow camera's placement modes one at a time, and the path from keyboard to camera
 * flags. The mode tests write flags or game state directly, pass a position in, and read back the
 * one the mode puts in its place, mostly as an offset from the hero's pivot. The input tests run
 * the other way, from keys through the action map to the flags. Inversion, speed, the challenge
 * rows and the overhead switch are static on the camera class, so a test that changes them has to
 * put them back. World y points down, so up is negative.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Collision/ACollisionCommon.h"
#include "game/Input/APlomInputMap.h"
#include "tests/game/Cameras/CameraTestSupport.h"
#include "tests/game/Cameras/FollowCameraTestSupport.h"
#include "tests/game/Cameras/FollowZoneTestAccess.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Input/GameInputTestSupport.h"

namespace CameraTest {
namespace {

using Varen::TVector4;
using Access = FollowZoneTestAccess;

constexpr TFLOAT DEG = Varen::TMath::PI / 180.0f;
const TVector4 PIVOT(0.0f, -3.0f, 0.0f, 1.0f);
const TVector4 UP(0.0f, -1.0f, 0.0f, 1.0f);

// Gives 0 straight above, 90 degrees when level, and more than that below the pivot.
TFLOAT AngleFromUp(const TVector4& a_rvOffset) { return a_rvOffset.AngleBetween(UP); }

// The turn from a_rvFrom to a_rvTo about the vertical, in (-pi, pi].
TFLOAT Turn(const TVector4& a_rvFrom, const TVector4& a_rvTo)
{
	// Headings jump by a full turn at one direction, so the plain difference can be a turn off.
	// Going from 3.1 to -3.1 gives -6.2, which the second correction brings to about 0.08.
	TFLOAT fTurn = a_rvTo.HeadingXZ() - a_rvFrom.HeadingXZ();
	if (fTurn > Varen::TMath::PI) fTurn -= 2.0f * Varen::TMath::PI;
	if (fTurn <= -Varen::TMath::PI) fTurn += 2.0f * Varen::TMath::PI;
	return fTurn;
}

// A follow camera on a hero in the hero's physics world, with walls the camera's probes see.
class FollowCameraModes : public testing::Test
{
protected:
	void SetUp() override
	{
		// Tuning, inversion and speed are static, so values left by an earlier test would
		// otherwise carry into this one.
		APlomFollowCamera::ResetTuning();
		APlomFollowCamera::SetInvert(TFALSE);
		APlomFollowCamera::SetSpeed(1.0f);
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		FollowCameraTest::HeroControl::Place(*m_pHero, PIVOT);
		// Starts with no hero flags set; the overhead test relies on this for its refusal before
		// it sets the flag itself.
		FollowCameraTest::HeroControl::SetFlags(*m_pHero, 0);
		// The cast holds because a follow camera is what was asked for. The pointer is only
		// borrowed from the manager and is not deleted here.
		m_pCamera = static_cast<APlomFollowCamera*>(m_oCameras.CreateCamera(ACamera::CT_FOLLOW));
		m_pCamera->SetPositionAndTarget(TVector4(0.0f, -20.0f, -40.0f, 1.0f), PIVOT);
		m_pCamera->SetTarget(m_pHero);
		m_oPlayers.m_iPlayerIndex = 0;
	}
	void TearDown() override
	{
		// The fixture's members are destroyed after TearDown, so the hero and its level still
		// exist when the camera lets go of its target.
		m_pCamera->ClearTarget();
		APlomFollowCamera::SetInvert(TFALSE);
		APlomFollowCamera::SetSpeed(1.0f);
	}

	// A fixed box between two corners on the world geometry's layers.
	void Wall(const TVector4& a_rvMin, const TVector4& a_rvMax)
	{
		// A deque keeps the addresses of its elements when it grows at the end, so the matrix
		// pointers given to earlier walls stay valid. A vector could move them.
		m_dequeMatrices.emplace_back(Varen::TMatrix44::IDENTITY);
		Varen::TMatrix44& rMatrix = m_dequeMatrices.back();
		rMatrix.SetTranslation(TVector4((a_rvMin.x + a_rvMax.x) * 0.5f, (a_rvMin.y + a_rvMax.y) * 0.5f,
		                                (a_rvMin.z + a_rvMax.z) * 0.5f, 1.0f));
		Varen::TPhysicsManager& rPhysics = m_oLevel.Physics();
		Varen::TPhysicsObjectContainer* pBody =
		    rPhysics.CreatePOC(&rMatrix, nullptr, Varen::TPhysicsManager::MotionType_Static, 1);
		// The shape takes half extents about the centre set above: a wall from x = -13 to -12 is
		// centred on -12.5 with a half extent of 0.5.
		Varen::TPhysicsManager::SetBoxShape(pBody, TVector4((a_rvMax.x - a_rvMin.x) * 0.5f, (a_rvMax.y - a_rvMin.y) * 0.5f,
		                                                    (a_rvMax.z - a_rvMin.z) * 0.5f, 0.0f));
		rPhysics.SetCollisionLayer(pBody, TINT(ACollisionCommon::LAYER_StaticAll | ACollisionCommon::LAYER_Static));
		rPhysics.AddBody(pBody);
	}

	HeroTest::HeroLevel m_oLevel;
	FakePlayers m_oPlayers;
	ACameraManager m_oCameras;
	std::deque<Varen::TMatrix44> m_dequeMatrices;
	APlomEntity* m_pHero = nullptr;
	APlomFollowCamera* m_pCamera = nullptr;
};

TEST_F(FollowCameraModes, HeldRotationTurnsTheCameraAboutTheHero)
{
	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiFlags;
		TBOOL m_bInvert;
		TFLOAT m_fSpeed;
		// The rate expected after one step of 0.1 s from rest. Inversion and speed do not show in
		// it; they scale only the turn made from it.
		TFLOAT m_fYawRate;
	};
	using C = APlomFollowCamera;
	const Case aCases[] = {
	    {"right", C::CFI_RIGHT | C::CFI_PRESSED, TFALSE, 1.0f, 0.5f},
	    {"left", C::CFI_LEFT | C::CFI_PRESSED, TFALSE, 1.0f, -0.5f},
	    {"right, inverted", C::CFI_RIGHT | C::CFI_PRESSED, TTRUE, 1.0f, 0.5f},
	    {"right at half speed", C::CFI_RIGHT | C::CFI_PRESSED, TFALSE, 0.5f, 0.5f},
	    {"both: right wins", C::CFI_RIGHT | C::CFI_LEFT | C::CFI_PRESSED, TFALSE, 1.0f, 0.5f},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		APlomFollowCamera::SetInvert(rCase.m_bInvert);
		APlomFollowCamera::SetSpeed(rCase.m_fSpeed);
		// The rate carries over from call to call, so without this each case would start from the
		// one before.
		Access::YawRate(*m_pCamera) = 0.0f;
		Access::InputFlags(*m_pCamera) = rCase.m_uiFlags;
		const TVector4 vStart(0.0f, -13.0f, -20.0f, 1.0f);
		TVector4 vTarget = vStart;
		ASSERT_TRUE(Access::Manual(*m_pCamera, 0.1f, vTarget, PIVOT, TVector4(0.0f, 0.0f, 1.0f, 1.0f), 1.0f));
		EXPECT_FLOAT_EQ(Access::YawRate(*m_pCamera), rCase.m_fYawRate);
		// Holding a rotation sets this to 0.5, where a recentre sets 2.
		EXPECT_FLOAT_EQ(Access::HoldTime(*m_pCamera), 0.5f);

		// Turned by rate x pi x 0.1 x invert x speed about the vertical, elevation kept, at the
		// largest distance less the probe radius.
		const TVector4 vBefore = vStart - PIVOT;
		const TVector4 vAfter = vTarget - PIVOT;
		const TFLOAT fInvert = rCase.m_bInvert ? -1.0f : 1.0f;
		// At full speed the turn is 0.5 x pi x 0.1, about 0.157 radians or 9 degrees. Half speed
		// gives 4.5 degrees, and inversion changes the sign.
		EXPECT_NEAR(Turn(vBefore, vAfter), rCase.m_fYawRate * Varen::TMath::PI * 0.1f * fInvert * rCase.m_fSpeed, 1e-4f);
		EXPECT_NEAR(AngleFromUp(vAfter), AngleFromUp(vBefore), 1e-4f);
		// The start is only about 22.4 from the pivot, so the distance is set anew and not carried
		// over from the old position.
		EXPECT_NEAR(vAfter.Magnitude(), APlomFollowCamera::ms_fDefaultMaxDist - APlomFollowCamera::ms_fProbeRadius, 1e-3f);
		EXPECT_TRUE(Access::ManualActive(*m_pCamera));
	}
}

TEST_F(FollowCameraModes, InversionTurnsAndTiltsTheOtherWay)
{
	using C = APlomFollowCamera;
	// The offset from the pivot is (0, -10, -20), about 63 degrees from straight up. A tilt of 9
	// degrees either way stays clear of the limits at 20 and 95 degrees, so neither direction is
	// cut short.
	const TVector4 vStart(0.0f, -13.0f, -20.0f, 1.0f);
	TVector4 avTargets[2];
	for (TINT i = 0; i < 2; i++) {
		APlomFollowCamera::SetInvert(i == 1);
		Access::YawRate(*m_pCamera) = 0.0f;
		// Right and up are held together, and each must have its full effect in the same call.
		Access::InputFlags(*m_pCamera) = C::CFI_RIGHT | C::CFI_UP | C::CFI_PRESSED;
		avTargets[i] = vStart;
		ASSERT_TRUE(Access::Manual(*m_pCamera, 0.1f, avTargets[i], PIVOT, TVector4(0.0f, 0.0f, 1.0f, 1.0f), 1.0f));
	}
	const TVector4 vBefore = vStart - PIVOT;
	const TVector4 vPlain = avTargets[0] - PIVOT;
	const TVector4 vInverted = avTargets[1] - PIVOT;
	// The turn is 0.5 x pi x 0.1 = 0.05 pi, or 9 degrees, the same amount as the tilt checked
	// below.
	EXPECT_NEAR(Turn(vBefore, vPlain), 0.05f * Varen::TMath::PI, 1e-4f);
	EXPECT_NEAR(Turn(vBefore, vInverted), -0.05f * Varen::TMath::PI, 1e-4f);
	// Up lifts the camera toward straight up; inverted, it lowers it by as much.
	EXPECT_NEAR(AngleFromUp(vPlain), AngleFromUp(vBefore) - 0.05f * Varen::TMath::PI, 1e-4f);
	EXPECT_NEAR(AngleFromUp(vInverted), AngleFromUp(vBefore) + 0.05f * Varen::TMath::PI, 1e-4f);
}

TEST(FollowCameraPitch, TiltsStopAtTheirLimits)
{
	struct Case
	{
		const char* m_szName;
		TFLOAT m_fFrom;
		// The sign gives the direction: negative seconds tilt up, positive ones down.
		TFLOAT m_fSeconds;
		TFLOAT m_fTo;
	};
	// 0.1 s is 9 degrees.
	const Case aCases[] = {
	    {"up", 60.0f, -0.1f, 51.0f},
	    {"down", 60.0f, 0.1f, 69.0f},
	    {"up stops 20 degrees from straight up", 25.0f, -0.1f, 20.0f},
	    {"already higher: no further up", 15.0f, -0.1f, 15.0f},
	    {"already higher: down is free", 15.0f, 0.1f, 24.0f},
	    {"down stops at 95 degrees", 90.0f, 0.1f, 95.0f},
	    {"already lower: no further down", 100.0f, 0.1f, 100.0f},
	};
	// No fixture runs for this test, so the static settings that scale the tilt are set here.
	APlomFollowCamera::SetInvert(TFALSE);
	APlomFollowCamera::SetSpeed(1.0f);
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		const TFLOAT fFrom = rCase.m_fFrom * DEG;
		// 30 units away, heading 1 radian.
		TVector4 vOffset(30.0f * Varen::TMath::Sin(fFrom) * Varen::TMath::Sin(1.0f), -30.0f * Varen::TMath::Cos(fFrom),
		                 30.0f * Varen::TMath::Sin(fFrom) * Varen::TMath::Cos(1.0f), 1.0f);
		// The current angle is passed beside the offset, and the two have to agree. From 25
		// degrees a step of 9 up would reach 16 and stops at 20; from 15, already past that limit,
		// the angle is kept and not pushed back to 20.
		Access::Pitch(vOffset, fFrom, rCase.m_fSeconds);
		EXPECT_NEAR(AngleFromUp(vOffset) / DEG, rCase.m_fTo, 1e-3f);
		// A tilt changes the elevation only, so both the distance and the heading have to survive
		// it, also where the limit cuts it short.
		EXPECT_NEAR(vOffset.Magnitude(), 30.0f, 1e-3f);
		EXPECT_NEAR(vOffset.HeadingXZ(), 1.0f, 1e-4f);
	}
	// Straight above the hero there is no horizontal direction to tilt along.
	TVector4 vAbove(0.0f, -30.0f, 0.0f, 1.0f);
	Access::Pitch(vAbove, 0.0f, 0.1f);
	// An exact comparison: the offset must come back untouched, with nothing divided by its
	// horizontal length of zero.
	EXPECT_EQ(vAbove, TVector4(0.0f, -30.0f, 0.0f, 1.0f));
}

TEST_F(FollowCameraModes, RecentrePutsTheCameraBehindTheHeroForTwoSeconds)
{
	const TVector4 vFacing(1.0f, 0.0f, 0.0f, 1.0f);
	Access::InputFlags(*m_pCamera) = APlomFollowCamera::CFI_RECENTRE | APlomFollowCamera::CFI_PRESSED;
	// The camera starts to the hero's side, along +z, while the facing is +x, so it has to swing a
	// quarter turn to end up behind.
	TVector4 vTarget(0.0f, -13.0f, 20.0f, 1.0f);
	ASSERT_TRUE(Access::Manual(*m_pCamera, 0.1f, vTarget, PIVOT, vFacing, 1.0f));
	const TVector4 vOffset = vTarget - PIVOT;
	// Behind the facing, at the follow elevation, the full largest distance away.
	EXPECT_NEAR(vOffset.z, 0.0f, 1e-4f);
	EXPECT_LT(vOffset.x, 0.0f);
	// The tuned pitch is counted from straight down and AngleFromUp from straight up, hence the
	// difference from pi.
	EXPECT_NEAR(AngleFromUp(vOffset), Varen::TMath::PI - APlomFollowCamera::ms_fFastPitch, 1e-4f);
	// Unlike a held rotation, a recentre does not take the probe radius off in the open.
	EXPECT_NEAR(vOffset.Magnitude(), APlomFollowCamera::ms_fDefaultMaxDist, 1e-3f);
	EXPECT_FLOAT_EQ(Access::HoldTime(*m_pCamera), 2.0f);

	// A wall 12 behind shortens it; never closer than the hero's radius.
	Wall(TVector4(-13.0f, -60.0f, -30.0f, 1.0f), TVector4(-12.0f, 10.0f, 30.0f, 1.0f));
	// The recentre flags are still set, so this call places the camera afresh, now with the wall's
	// near face at x = -12 across its path.
	ASSERT_TRUE(Access::Manual(*m_pCamera, 0.1f, vTarget, PIVOT, vFacing, 1.0f));
	EXPECT_NEAR((vTarget - PIVOT).MagnitudeXZ(), 12.0f, 1e-2f);
}

TEST_F(FollowCameraModes, ATurnedViewStaysWhileTheHeroIsNearAndInSight)
{
	Access::InputFlags(*m_pCamera) = APlomFollowCamera::CFI_RIGHT | APlomFollowCamera::CFI_PRESSED;
	TVector4 vTarget(0.0f, -13.0f, -20.0f, 1.0f);
	ASSERT_TRUE(Access::Manual(*m_pCamera, 0.1f, vTarget, PIVOT, TVector4(0.0f, 0.0f, 1.0f, 1.0f), 1.0f));
	// Kept to show that holding a view leaves the target exactly as it was, which is compared
	// without a tolerance.
	const TVector4 vSet = vTarget;

	// No input: held while the hero moves less than 10 units, the target untouched.
	Access::InputFlags(*m_pCamera) = 0;
	EXPECT_TRUE(Access::Manual(*m_pCamera, 0.1f, vTarget, TVector4(9.0f, -3.0f, 0.0f, 1.0f), TVector4(0, 0, 1, 1), 1.0f));
	EXPECT_EQ(vTarget, vSet);
	// A step beyond 10 units hands back to the default placement.
	EXPECT_FALSE(Access::Manual(*m_pCamera, 0.1f, vTarget, TVector4(10.5f, -3.0f, 0.0f, 1.0f), TVector4(0, 0, 1, 1), 1.0f));
	// The pivot moved only 1.5 between the last two calls, so the 10 units are counted from where
	// the hero stood when the view was set, not from frame to frame.
	EXPECT_FALSE(Access::ManualActive(*m_pCamera));
	// Inactive, the yaw rate decays.
	const TFLOAT fRate = Access::YawRate(*m_pCamera);
	EXPECT_FALSE(Access::Manual(*m_pCamera, 0.1f, vTarget, PIVOT, TVector4(0, 0, 1, 1), 1.0f));
	EXPECT_NEAR(Access::YawRate(*m_pCamera), fRate * 0.7f, 1e-5f);

	// Set again, then a wall between the camera and the hero ends it too.
	Access::InputFlags(*m_pCamera) = APlomFollowCamera::CFI_RIGHT | APlomFollowCamera::CFI_PRESSED;
	ASSERT_TRUE(Access::Manual(*m_pCamera, 0.1f, vTarget, PIVOT, TVector4(0, 0, 1, 1), 1.0f));
	Access::InputFlags(*m_pCamera) = 0;
	// The pivot stays where the view was set, so the distance rule cannot end it; the box of 6
	// units placed halfway along the line of sight has to.
	const TVector4 vMid((vTarget.x + PIVOT.x) * 0.5f, (vTarget.y + PIVOT.y) * 0.5f, (vTarget.z + PIVOT.z) * 0.5f, 1.0f);
	Wall(TVector4(vMid.x - 3.0f, vMid.y - 3.0f, vMid.z - 3.0f, 1.0f), TVector4(vMid.x + 3.0f, vMid.y + 3.0f, vMid.z + 3.0f, 1.0f));
	EXPECT_FALSE(Access::Manual(*m_pCamera, 0.1f, vTarget, PIVOT, TVector4(0, 0, 1, 1), 1.0f));
}

TEST_F(FollowCameraModes, TheDeathCameraStandsBackBySize)
{
	struct Case
	{
		const char* m_szName;
		TINT m_iLives;
		TINT m_iState;
		TFLOAT m_fTimeLeft;
		TINT m_iSize;
		// Whether the death view applies. Where it does not, the distance is left at 0 and is not
		// checked.
		TBOOL m_bShown;
		TFLOAT m_fDist;
	};
	const TINT ROLL = APlomEntity::STATE_ROLL;
	// Two things bring the view up: the last life lost, or the time run out while the hero is in
	// the failed state. Running out of time while rolling is not enough. The distance grows with
	// size, from 10 at size 0 to 20 at size 9.
	const Case aCases[] = {
	    {"lives left", 2, APlomEntity::STATE_DEAD, 10.0f, 0, TFALSE, 0.0f},
	    {"last life, smallest", 0, APlomEntity::STATE_LOSTLASTLIFE, 10.0f, 0, TTRUE, 10.0f},
	    {"last life, size 9", 0, APlomEntity::STATE_LOSTLASTLIFE, 10.0f, 9, TTRUE, 20.0f},
	    {"time up in a lost level", 2, APlomEntity::STATE_FAIL, 0.0f, 0, TTRUE, 10.0f},
	    {"time up while rolling", 2, ROLL, 0.0f, 0, TFALSE, 0.0f},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_oPlayers.m_iLives = rCase.m_iLives;
		m_oPlayers.m_fLevelTimeLeft = rCase.m_fTimeLeft;
		FollowCameraTest::HeroControl::SetState(*m_pHero, rCase.m_iState);
		FollowCameraTest::HeroControl::SetSize(*m_pHero, rCase.m_iSize);
		TVector4 vTarget(0.0f, -13.0f, -20.0f, 1.0f);
		ASSERT_EQ(Access::Death(*m_pCamera, PIVOT, vTarget, APlomFollowCamera::POS_HANDLE_DEATH), rCase.m_bShown);
		if (!rCase.m_bShown) continue;
		// Level with the pivot, along the old horizontal direction.
		EXPECT_NEAR(vTarget.y, PIVOT.y, 1e-5f);
		// The offset starts 10 above the pivot and 20 behind it. Only its horizontal direction is
		// kept, and the distance comes from the size.
		EXPECT_NEAR((vTarget - PIVOT).MagnitudeXZ(), rCase.m_fDist, 1e-3f);
		EXPECT_NEAR(vTarget.x, 0.0f, 1e-4f);
		EXPECT_LT(vTarget.z, 0.0f);
	}
	// A wall 6 away shortens it.
	m_oPlayers.m_iLives = 0;
	// State and time are still those of the last case, rolling with no time left, which did not
	// show the view with 2 lives. With 0 lives it does. Size 9 would stand 20 back in the open, so
	// the 6 measured below comes from the wall.
	FollowCameraTest::HeroControl::SetSize(*m_pHero, 9);
	Wall(TVector4(-30.0f, -60.0f, -7.0f, 1.0f), TVector4(30.0f, 10.0f, -6.0f, 1.0f));
	TVector4 vTarget(0.0f, -13.0f, -20.0f, 1.0f);
	ASSERT_TRUE(Access::Death(*m_pCamera, PIVOT, vTarget, APlomFollowCamera::POS_HANDLE_DEATH));
	EXPECT_NEAR((vTarget - PIVOT).MagnitudeXZ(), 6.0f, 1e-2f);
}

TEST_F(FollowCameraModes, TheChallengeCameraLooksPastTheHeroAtItsRow)
{
	// Field of view and rate differ from row to row, so either one tells which row was used: row 3
	// gives 43 degrees and a rate of 4. The last two values are the same in each row.
	APlomFollowCamera::ChallengePreset aRows[APlomFollowCamera::NUM_CHALLENGE_PRESETS];
	for (TINT i = 0; i < APlomFollowCamera::NUM_CHALLENGE_PRESETS; i++)
		aRows[i] = {40.0f + TFLOAT(i), 1.0f + TFLOAT(i), 5.0f, 30.0f};
	TVector4 vLookAt, vTarget;
	TFLOAT fFOV = 0.0f, fRate = 0.0f;
	m_oPlayers.m_bChallengePending = TTRUE;
	m_oPlayers.m_oChallenge.m_vPosition = TVector4(0.0f, -1.5f, 20.0f, 1.0f);
	// Without the property rows there is nothing to place it by.
	APlomFollowCamera::SetChallengePresets(nullptr);
	EXPECT_FALSE(Access::Challenge(*m_pCamera, vLookAt, vTarget, fFOV, fRate));
	APlomFollowCamera::SetChallengePresets(aRows);

	struct Case
	{
		TINT m_iType;
		TINT m_iSubKind;
		TINT m_iRow;
	};
	// Types 0, 3 and 6 use the row of their own number, and type 8 falls back to row 0. Type 7 is
	// chosen by its kind: 0 to 3 give rows 5, 0, 1 and 4, and the unknown kind 9 gives row 0.
	const Case aCases[] = {{0, 0, 0}, {3, 0, 3}, {6, 0, 6}, {8, 0, 0}, {7, 0, 5}, {7, 1, 0}, {7, 2, 1}, {7, 3, 4}, {7, 9, 0}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << "type " << rCase.m_iType << " kind " << rCase.m_iSubKind);
		m_oPlayers.m_oChallenge.m_iType = rCase.m_iType;
		m_oPlayers.m_oChallenge.m_iSubKind = rCase.m_iSubKind;
		ASSERT_TRUE(Access::Challenge(*m_pCamera, vLookAt, vTarget, fFOV, fRate));
		// The rows hold degrees, while the camera hands back radians.
		EXPECT_NEAR(fFOV, (40.0f + TFLOAT(rCase.m_iRow)) * DEG, 1e-5f);
		EXPECT_FLOAT_EQ(fRate, 1.0f + TFLOAT(rCase.m_iRow));
	}
	// Raised 1.5 above the challenge; beyond the hero on the line from the challenge, 30 degrees up,
	// at the hero's distance over cos 30 plus 0.5.
	EXPECT_EQ(vLookAt, TVector4(0.0f, -3.0f, 20.0f, 1.0f));
	// These checks use the result of the last case. The values that decide the geometry are shared
	// by all rows, so it does not matter which case came last.
	const TVector4 vOffset = vTarget - vLookAt;
	const TFLOAT fHeroDist = TVector4::Distance(m_pHero->GetPosition(), vLookAt);
	// With the hero at the pivot, 20 from the look-at point and level with it, this is 20 / 0.866
	// + 0.5, about 23.6.
	EXPECT_NEAR(vOffset.Magnitude(), fHeroDist / Varen::TMath::Cos(30.0f * DEG) + 0.5f, 1e-3f);
	EXPECT_NEAR(vOffset.x, 0.0f, 1e-4f);
	EXPECT_LT(vOffset.z, 0.0f);
	EXPECT_NEAR(AngleFromUp(vOffset), 60.0f * DEG, 1e-4f);
	// The rows are a local array and the camera class was given a pointer to them, so it is
	// cleared before they go out of scope.
	APlomFollowCamera::SetChallengePresets(nullptr);
}

TEST_F(FollowCameraModes, PaintVisionAndOverheadPlaceTheCameraByThePivot)
{
	TVector4 vTarget(0.0f, -13.0f, -20.0f, 1.0f);
	// Refused until the hero's vision is open, which the next line sets directly.
	EXPECT_FALSE(Access::FirstPerson(*m_pCamera, PIVOT, vTarget));
	APlomEntityTestAccess::PlomVisionOpen(*m_pHero) = TTRUE;
	ASSERT_TRUE(Access::FirstPerson(*m_pCamera, PIVOT, vTarget));
	EXPECT_NEAR(vTarget.x, 0.0f, 1e-5f);
	EXPECT_NEAR(vTarget.y, PIVOT.y - 0.5f, 1e-5f);
	EXPECT_NEAR(vTarget.z, -0.1f, 1e-5f);

	// The overhead view needs the debug switch and the hero's flag: 15 out, 130 up.
	EXPECT_FALSE(Access::Overhead(*m_pCamera, PIVOT, vTarget));
	APlomFollowCamera::ToggleOverhead();
	// The switch alone is not enough, as SetUp cleared the hero's flags.
	EXPECT_FALSE(Access::Overhead(*m_pCamera, PIVOT, vTarget));
	FollowCameraTest::HeroControl::SetFlags(*m_pHero, 0x40);
	// The 15 units out are taken along the direction from the pivot to this current position,
	// which is why x is expected to be +15. The target passed in does not lie that way.
	Access::CurrentPos(*m_pCamera) = TVector4(20.0f, -3.0f, 0.0f, 1.0f);
	// An expectation and not an assertion, so that on failure the static switch is still turned
	// back on the next line.
	EXPECT_TRUE(Access::Overhead(*m_pCamera, PIVOT, vTarget));
	APlomFollowCamera::ToggleOverhead();
	EXPECT_NEAR(vTarget.x, 15.0f, 1e-3f);
	EXPECT_NEAR(vTarget.y, PIVOT.y - 130.0f, 1e-3f);
	EXPECT_NEAR(vTarget.z, 0.0f, 1e-3f);
}

// Camera controls read from the keyboard through the action map, for player 0 on controller 0.
class FollowCameraInput : public VarenTest::GameInputTest
{
protected:
	void SetUp() override
	{
		GameInputTest::SetUp();
		// The input manager is created before the action map, and TearDown removes the map before
		// the base class shuts input down.
		CreateManager();
		m_pMap = std::make_unique<APlomInputMap>();
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		m_oCamera.SetTarget(m_pHero);
		m_oPlayers.m_iPlayerIndex = 0;
		m_oPlayers.m_iController = 0;
	}
	void TearDown() override
	{
		// Done first, while the hero that the camera follows still exists.
		m_oCamera.ClearTarget();
		m_pMap.reset();
		GameInputTest::TearDown();
	}
	// One frame with the keys of the actions down and every other key up.
	void Frame(std::initializer_list<TINT> a_aActions)
	{
		// The bound actions used here: 6 right, 7 left, 8 up, 9 down, 11 recentre. Each key is
		// written on each frame, so one held before and not listed now is released.
		for (TINT iAction : {6, 7, 8, 9, 11}) {
			TBOOL bDown = TFALSE;
			for (TINT i : a_aActions) bDown = bDown || i == iAction;
			Key(APlomInputMap::ms_aKeyboardBindings[iAction].m_iValue, bDown);
		}
		// The order matters: the devices take in the keys, the map turns them into actions, and
		// only then does the camera read them. Read earlier, it would see the previous frame's
		// actions.
		Update(1.0f / 60.0f);
		m_pMap->Update(1.0f / 60.0f);
		Access::ReadInput(m_oCamera);
	}

	HeroTest::HeroLevel m_oLevel;
	FakePlayers m_oPlayers;
	std::unique_ptr<APlomInputMap> m_pMap;
	APlomEntity* m_pHero = nullptr;
	APlomFollowCamera m_oCamera;
};

TEST_F(FollowCameraInput, HeldAndPressedActionsBecomeCameraFlags)
{
	using C = APlomFollowCamera;
	Frame({});
	EXPECT_EQ(m_oCamera.GetInputFlags(), 0u);
	Frame({6});
	// The pressed flag comes along with the direction flags for as long as a key is held, not just
	// on the first frame.
	EXPECT_EQ(m_oCamera.GetInputFlags(), TUINT32(C::CFI_RIGHT | C::CFI_PRESSED));
	Frame({7, 8});
	// Right is gone because Frame released its key, and two directions can be set at once.
	EXPECT_EQ(m_oCamera.GetInputFlags(), TUINT32(C::CFI_LEFT | C::CFI_UP | C::CFI_PRESSED));
	Frame({9});
	EXPECT_EQ(m_oCamera.GetInputFlags(), TUINT32(C::CFI_DOWN | C::CFI_PRESSED));
	// Recentre counts on the frame it goes down only.
	Frame({11});
	EXPECT_EQ(m_oCamera.GetInputFlags(), TUINT32(C::CFI_RECENTRE | C::CFI_PRESSED));
	Frame({11});
	// The key is still down, yet the pressed flag is gone too: a held recentre counts as no input
	// at all.
	EXPECT_EQ(m_oCamera.GetInputFlags(), 0u);

	// No controller, or a hero that is no player's: nothing is read.
	m_oPlayers.m_iController = -1;
	Frame({6});
	EXPECT_EQ(m_oCamera.GetInputFlags(), 0u);
	// The controller is put back so that the next check depends on the player index alone. The
	// rotation key stays down over both frames and would be read as held if either check were
	// skipped.
	m_oPlayers.m_iController = 0;
	m_oPlayers.m_iPlayerIndex = -1;
	Frame({6});
	EXPECT_EQ(m_oCamera.GetInputFlags(), 0u);

	// Paint vision reads the look stick only.
	m_oPlayers.m_iPlayerIndex = 0;
	APlomEntityTestAccess::PlomVisionOpen(*m_pHero) = TTRUE;
	Frame({6, 11});
	// Both keys are down and recentre has only just been pressed, but neither leaves a flag; the
	// stick flag stands alone, without the pressed flag.
	EXPECT_EQ(m_oCamera.GetInputFlags(), TUINT32(C::CFI_STICK));
}

} // namespace
} // namespace CameraTest
