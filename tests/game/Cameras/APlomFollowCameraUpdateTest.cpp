// The follow camera's frame update: a hero of the entity system in its physics world, with the
// player manager, door, boss, level exit and viewport faked.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Cameras/AScriptedCamera.h"
#include "game/GameInterface/AInGameState.h"
#include "tests/game/Cameras/CameraTestSupport.h"
#include "tests/game/Cameras/FollowCameraTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/NedCameraWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/SSCameraWriter.h"

class APlomFollowCameraTestAccess
{
public:
	static TFLOAT& StillTime(APlomFollowCamera& a_rCamera) { return a_rCamera.m_fStillTime; }
	static TFLOAT& LeadPitch(APlomFollowCamera& a_rCamera) { return a_rCamera.m_fLeadPitch; }
	static TFLOAT& LeadYaw(APlomFollowCamera& a_rCamera) { return a_rCamera.m_fLeadYaw; }
	static TFLOAT RotationSpeed(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_fRotationSpeed; }
	static TFLOAT RotationSpeedTarget(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_fRotationSpeedTarget; }
	static const Varen::TVector4& TargetPos(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_vTargetPos; }
	static const Varen::TVector4& CurrentPos(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_vCurrentPos; }
	static const Varen::TMatrix44& PrevTransform(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_mPrevTransform; }
	static ACamera*& ScriptedCam(APlomFollowCamera& a_rCamera) { return a_rCamera.m_pScriptedCam; }
};

namespace {

using Access = APlomFollowCameraTestAccess;
using FollowCameraTest::FakeFollowNeighbours;
using FollowCameraTest::HeroControl;
using Varen::TMatrix44;
using Varen::TVector4;

constexpr TFLOAT DEG = 0.017453292f;
constexpr TFLOAT FRAME = 1.0f / 30.0f;
const TVector4 HERO(0.0f, -1.0f, 0.0f, 1.0f);

TBOOL IsFinite(const TMatrix44& a_rMatrix)
{
	for (TINT i = 0; i < 4; i++) {
		const TVector4& rRow = a_rMatrix.AsBasisVector4(i);
		if (!std::isfinite(rRow.x) || !std::isfinite(rRow.y) || !std::isfinite(rRow.z) || !std::isfinite(rRow.w)) return TFALSE;
	}
	return TTRUE;
}

void ExpectNear(const TVector4& a_rvActual, const TVector4& a_rvExpected, TFLOAT a_fTolerance = 1e-4f)
{
	EXPECT_NEAR(a_rvActual.x, a_rvExpected.x, a_fTolerance);
	EXPECT_NEAR(a_rvActual.y, a_rvExpected.y, a_fTolerance);
	EXPECT_NEAR(a_rvActual.z, a_rvExpected.z, a_fTolerance);
}

// A hero standing still facing +z, its camera 40 behind and 20 above it looking at it.
class FollowCameraUpdate : public testing::Test
{
protected:
	void SetUp() override
	{
		APlomFollowCamera::ResetTuning();
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		HeroControl::Place(*m_pHero, HERO);
		m_pHero->SetFacing(TVector4(0.0f, 0.0f, 1.0f, 1.0f));
		HeroControl::SetVelocity(*m_pHero, TVector4(0.0f, 0.0f, 0.0f, 0.0f));
		m_oCamera.SetTarget(m_pHero);
		StartAt(TVector4(0.0f, -21.0f, -40.0f, 1.0f));
	}
	void TearDown() override { m_oCamera.ClearTarget(); }

	// Starts the camera's own view at the point, looking at the hero.
	void StartAt(const TVector4& a_rvPosition)
	{
		ACamera oStart;
		oStart.SetPositionAndTarget(a_rvPosition, HERO);
		m_oCamera.SetFromCamera(&oStart);
	}
	void Run(TINT a_iFrames, TFLOAT a_fSeconds = FRAME)
	{
		for (TINT i = 0; i < a_iFrames; i++) m_oCamera.OnUpdate(a_fSeconds);
	}
	const TMatrix44& Shown() const { return m_oCamera.GetMatrix().m_mTransform; }

	HeroTest::HeroLevel m_oLevel;
	CameraTest::FakePlayers m_oPlayers;
	FakeFollowNeighbours m_oNeighbours;
	APlomEntity* m_pHero = nullptr;
	APlomFollowCamera m_oCamera;
};

TEST_F(FollowCameraUpdate, WithoutAHeroOrATimeStepTheTransformStays)
{
	APlomFollowCamera oLoose;
	oLoose.SetPositionAndTarget(TVector4(3.0f, -4.0f, 5.0f, 1.0f), TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	const TMatrix44 mLoose = oLoose.GetMatrix().m_mTransform;
	for (TINT i = 0; i < 3; i++) oLoose.OnUpdate(FRAME);
	EXPECT_EQ(oLoose.GetMatrix().m_mTransform, mLoose);
	EXPECT_EQ(oLoose.GetPosType(), APlomFollowCamera::POS_HANDLE_NONE);

	const TMatrix44 mBefore = Shown();
	m_oCamera.OnUpdate(0.0f);
	m_oCamera.OnUpdate(-1.0f);
	EXPECT_EQ(Shown(), mBefore);
	EXPECT_EQ(m_oCamera.GetPosType(), APlomFollowCamera::POS_HANDLE_NONE);
}

// In open space the default placement takes over and keeps the hero in view.
TEST_F(FollowCameraUpdate, OpenSpaceFollowsBehindTheHeroLookingAtIt)
{
	Run(90);
	EXPECT_EQ(m_oCamera.GetPosType(), APlomFollowCamera::POS_HANDLE_FOLLOW);
	const TVector4& rvPosition = Shown().GetTranslation();
	EXPECT_LT(rvPosition.z, HERO.z);
	EXPECT_LT(rvPosition.y, HERO.y);
	TVector4 vToHero = HERO - rvPosition;
	vToHero.w = 0.0f;
	vToHero.Normalise();
	EXPECT_LT(Shown().AsBasisVector4(2).AngleBetween(vToHero), 10.0f * DEG);
	EXPECT_TRUE(IsFinite(Shown()));
}

// After two seconds without moving the hero counts as still: the lead angles stay where they
// are and field-of-view changes below 10 degrees wait; a larger one still blends.
TEST_F(FollowCameraUpdate, AStillHeroFreezesTheLeadAndSmallFieldOfViewChanges)
{
	Run(61);
	EXPECT_NEAR(Access::StillTime(m_oCamera), 1.0f, 1e-4f);

	Access::LeadPitch(m_oCamera) = 0.05f;
	Access::LeadYaw(m_oCamera) = -0.02f;
	m_oCamera.GetMatrix().m_fFOV = 65.0f * DEG;
	Run(5);
	EXPECT_EQ(Access::LeadPitch(m_oCamera), 0.05f);
	EXPECT_EQ(Access::LeadYaw(m_oCamera), -0.02f);
	EXPECT_EQ(m_oCamera.GetMatrix().m_fFOV, 65.0f * DEG);

	m_oCamera.GetMatrix().m_fFOV = 75.0f * DEG;
	Run(1);
	EXPECT_LT(m_oCamera.GetMatrix().m_fFOV, 75.0f * DEG);

	// Moving again ends the stillness at once.
	HeroControl::SetVelocity(*m_pHero, TVector4(0.0f, 0.0f, 5.0f, 0.0f));
	Run(1);
	EXPECT_EQ(Access::StillTime(m_oCamera), 0.0f);
	EXPECT_NE(Access::LeadPitch(m_oCamera), 0.05f);
}

TEST_F(FollowCameraUpdate, AScriptedSequenceHandsTheViewBackLinearlyBetweenItsFractions)
{
	// A 10-second sequence handing back from 0.8 to 1.0 of its time.
	struct Case
	{
		TFLOAT m_fTime;
		TBOOL m_bGoesOn;
		TFLOAT m_fWeight;
	};
	const Case aCases[] = {{0.0f, TTRUE, 1.0f}, {8.0f, TTRUE, 1.0f}, {8.5f, TTRUE, 0.75f},
	                       {9.0f, TTRUE, 0.5f}, {10.0f, TTRUE, 0.0f}, {10.1f, TFALSE, 0.0f}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_fTime);
		TFLOAT fWeight = -1.0f;
		EXPECT_EQ(APlomFollowCamera::GetHandBackWeight(rCase.m_fTime, 8.0f, 10.0f, fWeight), rCase.m_bGoesOn);
		EXPECT_NEAR(fWeight, rCase.m_fWeight, 1e-6f);
	}

	// A scripted camera that plays nothing is let go, and the camera shows its own view.
	AScriptedCamera oIdle;
	oIdle.SetPositionAndTarget(TVector4(100.0f, -50.0f, 0.0f, 1.0f), HERO);
	Access::ScriptedCam(m_oCamera) = &oIdle;
	Run(1);
	EXPECT_EQ(Access::ScriptedCam(m_oCamera), nullptr);
	EXPECT_EQ(Shown(), Access::PrevTransform(m_oCamera));

	// A camera of another kind is reported and let go.
	ACamera oOther;
	Access::ScriptedCam(m_oCamera) = &oOther;
	VarenTest::AssertCapture oCapture;
	Run(1);
	EXPECT_EQ(Access::ScriptedCam(m_oCamera), nullptr);
	EXPECT_TRUE(oCapture.Saw("pScriptedCam->IsA"));
}

// A door camera, or the level-exit trigger's camera, is shown by its weight over the camera's
// own view, which the camera keeps for the next frame.
TEST_F(FollowCameraUpdate, DoorAndLevelExitCamerasAreBlendedOverTheOwnView)
{
	TMatrix44 mDoor = TMatrix44::IDENTITY;
	mDoor.SetTranslation(TVector4(50.0f, -10.0f, 50.0f, 1.0f));
	m_oNeighbours.m_bDoorSequence = TTRUE;
	m_oNeighbours.m_bDoorCamera = TTRUE;
	m_oNeighbours.m_mDoorCamera = mDoor;
	m_oNeighbours.m_vDoorAttach = TVector4(0.0f, -1.0f, 5.0f, 1.0f);
	Run(3);
	EXPECT_EQ(Shown(), mDoor);
	const TMatrix44 mOwn = Access::PrevTransform(m_oCamera);
	EXPECT_NE(mOwn.GetTranslation().x, 50.0f);

	m_oNeighbours.m_fDoorWeight = 0.5f;
	Run(1);
	const TVector4& rvOwn = Access::PrevTransform(m_oCamera).GetTranslation();
	ExpectNear(Shown().GetTranslation(), TVector4((rvOwn.x + 50.0f) * 0.5f, (rvOwn.y - 10.0f) * 0.5f, (rvOwn.z + 50.0f) * 0.5f, 1.0f));

	// The level exit shows its camera unless a vista is shown.
	m_oNeighbours.m_bDoorSequence = TFALSE;
	m_oNeighbours.m_bLevelExitCamera = TTRUE;
	TMatrix44 mExit = TMatrix44::IDENTITY;
	mExit.SetTranslation(TVector4(-30.0f, -5.0f, 0.0f, 1.0f));
	m_oNeighbours.m_mLevelExitCamera = mExit;
	HeroControl::SetState(*m_pHero, APlomEntity::STATE_LEVEL_EXIT);
	Run(1);
	EXPECT_EQ(Shown(), mExit);
	HeroControl::SetState(*m_pHero, APlomEntity::STATE_ROLL);
	Run(1);
	EXPECT_NE(Shown(), mExit);
}

// The near plane keeps 1 unit in front of the hero's surface while the camera is within 6 units
// of it, between 0.1 and 5.
TEST_F(FollowCameraUpdate, NearPlaneFollowsTheDistanceToTheHero)
{
	const TFLOAT fRadius = m_pHero->GetRadius();
	ASSERT_GT(fRadius, 0.0f);
	struct Case
	{
		TFLOAT m_fDistance;
		TFLOAT m_fNear;
	};
	const Case aCases[] = {{fRadius + 2.0f, 1.0f}, {20.0f, 5.0f}, {fRadius + 4.5f, 3.5f}, {fRadius + 6.5f, 5.0f},
	                       {fRadius + 0.5f, 0.1f}};
	// The boss places the camera with a cut, exactly where it says.
	m_oNeighbours.m_bBossCamera = TTRUE;
	m_oNeighbours.m_bBossCut = TTRUE;
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_fDistance);
		m_oNeighbours.m_vBossPosition = TVector4(HERO.x, HERO.y, HERO.z - rCase.m_fDistance, 1.0f);
		Run(1);
		EXPECT_EQ(m_oCamera.GetPosType(), APlomFollowCamera::POS_HANDLE_BOSS);
		ExpectNear(Shown().GetTranslation(), m_oNeighbours.m_vBossPosition);
		EXPECT_NEAR(m_oCamera.GetMatrix().m_fNear, rCase.m_fNear, 1e-4f);
	}
}

// A zone without the gradual bit cuts: the camera jumps to its target and its rotation is not
// smoothed; a gradual zone lets it travel.
TEST_F(FollowCameraUpdate, EnteringAZoneWithoutTheGradualBitCuts)
{
	struct Case
	{
		TUINT32 m_uiFlags;
		TBOOL m_bCut;
	};
	const Case aCases[] = {{0u, TTRUE}, {TUINT32(ANedCameraFunction::RF_TRACK), TFALSE}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_uiFlags);
		GameTest::ContainerFiles oFiles;
		Varen::TVRB oVRB;
		ACameraManager oCameras;
		VarenFormats::NedRegionSpec oZone;
		oZone.m_uiFlags = rCase.m_uiFlags | TUINT32(ANedCameraFunction::RS_ALWAYS);
		oZone.m_afCentre = {0.0f, 0.0f, 100.0f};
		oZone.m_afHalfExtents = {20.0f, 20.0f, 20.0f};
		oZone.m_afDistances = {5.0f, 10.0f, 15.0f};
		VarenFormats::NedCameraSpec oSpec;
		oSpec.m_vecRegions.push_back(oZone);
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteNedCamera(oImage, oSpec);
		oFiles.Add("NEDCamera.vrb", oImage);
		ASSERT_EQ(oVRB.Load("NEDCamera.vrb", 0), Varen::TVRB::ERROR_OK);
		ASSERT_TRUE(oCameras.GetNedCameraFunction().Load(&oVRB, nullptr, 0));

		HeroControl::Place(*m_pHero, HERO);
		StartAt(TVector4(0.0f, -21.0f, -40.0f, 1.0f));
		Run(10);
		// The hero arrives in the zone; the camera is far behind.
		HeroControl::Place(*m_pHero, TVector4(0.0f, -1.0f, 100.0f, 1.0f));
		Run(1);
		const TVector4& rvShown = Shown().GetTranslation();
		const TVector4& rvTarget = Access::TargetPos(m_oCamera);
		if (rCase.m_bCut) {
			ExpectNear(rvShown, rvTarget, 1e-3f);
			ExpectNear(Access::CurrentPos(m_oCamera), rvTarget, 1e-3f);
			// Looking at the hero at once, not turned part of the way.
			TVector4 vToHero = TVector4(0.0f, -1.0f, 100.0f, 1.0f) - rvShown;
			vToHero.w = 0.0f;
			vToHero.Normalise();
			EXPECT_LT(Shown().AsBasisVector4(2).AngleBetween(vToHero), 15.0f * DEG);
		} else {
			EXPECT_GT(TVector4::Distance(rvShown, rvTarget), 10.0f);
		}
		// Out of the zone long enough for the camera to let it go before the data goes.
		oCameras.GetNedCameraFunction().Clear();
		HeroControl::Place(*m_pHero, HERO);
		Run(20);
	}
}

// Split screen: the left and right halves cap a runaway hero's field of view at 65 degrees and do
// not scale it by their aspect; other viewports do, and a viewport without an area is reported
// and still gives a finite view.
// The lead looks ahead along the hero's facing only while the hero rolls along it. A hero that
// drops from its start point turns to look at the camera, as an idle hero does: leading toward
// the camera would tilt the view down onto the road until the hero rolls.
TEST_F(FollowCameraUpdate, TheFacingLeadsTheViewOnlyWhileTheHeroMovesAlongIt)
{
	enum LEAD
	{
		HELD,
		RAISED,
		LOWERED
	};
	struct Case
	{
		const char* m_szName;
		TVector4 m_vVelocity;
		TVector4 m_vFacing;
		LEAD m_eLead;
	};
	const Case aCases[] = {
	    {"dropping, turned to the camera", TVector4(0.0f, 8.0f, 0.0f, 0.0f), TVector4(0.0f, 0.0f, -1.0f, 0.0f), HELD},
	    {"creeping across, turned to the camera", TVector4(0.5f, 0.0f, 0.0f, 0.0f), TVector4(0.0f, 0.0f, -1.0f, 0.0f), HELD},
	    {"rolling away along its facing", TVector4(0.0f, 0.0f, 6.0f, 0.0f), TVector4(0.0f, 0.0f, 1.0f, 0.0f), RAISED},
	    {"rolling toward the camera along its facing", TVector4(0.0f, 0.0f, -6.0f, 0.0f), TVector4(0.0f, 0.0f, -1.0f, 0.0f),
	     LOWERED},
	};
	constexpr TFLOAT LEAD_BEFORE = 0.05f;
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		StartAt(TVector4(0.0f, -21.0f, -40.0f, 1.0f));
		m_pHero->SetFacing(rCase.m_vFacing);
		HeroControl::SetVelocity(*m_pHero, rCase.m_vVelocity);
		Access::LeadPitch(m_oCamera) = LEAD_BEFORE;
		Access::StillTime(m_oCamera) = 0.0f;
		const TVector4 vForwardBefore = Shown().AsBasisVector4(2);
		Run(3);
		EXPECT_EQ(Access::StillTime(m_oCamera), 0.0f);
		switch (rCase.m_eLead) {
		case HELD:
			EXPECT_EQ(Access::LeadPitch(m_oCamera), LEAD_BEFORE);
			// Still looking down no steeper than it did.
			EXPECT_LE(Shown().AsBasisVector4(2).y, vForwardBefore.y + 1e-4f);
			break;
		case RAISED: EXPECT_GT(Access::LeadPitch(m_oCamera), LEAD_BEFORE); break;
		case LOWERED: EXPECT_LT(Access::LeadPitch(m_oCamera), LEAD_BEFORE); break;
		}
	}
}

// A respawned hero is drawn where it was put until its next frame; the camera's first look after
// the snap finds it there, not at the hero's old drawn position.
TEST_F(FollowCameraUpdate, AfterARespawnTheViewLooksAtTheHeroBeforeItsFirstFrame)
{
	const TVector4 vStart(30.0f, -1.0f, 60.0f, 1.0f);
	m_pHero->Respawn(TTRUE, TFALSE, &vStart);
	HeroControl::SetVelocity(*m_pHero, TVector4(0.0f, 0.0f, 0.0f, 0.0f));
	m_oCamera.Snap(TFALSE, TFALSE);
	Run(1);
	const TVector4& rvCamera = Shown().GetTranslation();
	TVector4 vToHero = vStart - rvCamera;
	vToHero.w = 0.0f;
	vToHero.Normalise();
	EXPECT_LT(Shown().AsBasisVector4(2).AngleBetween(vToHero), 2.0f * DEG);
}

TEST_F(FollowCameraUpdate, ViewportsShapeTheFieldOfView)
{
	HeroControl::SetVelocity(*m_pHero, TVector4(0.0f, 0.0f, 500.0f, 0.0f));
	m_oNeighbours.m_iViewport = 7;
	m_oNeighbours.m_fViewportWidth = 640.0f;
	m_oNeighbours.m_fViewportHeight = 720.0f;
	// The camera sits above the hero, so a hero running straight away earns a little less than
	// the whole widening.
	Run(600);
	EXPECT_LE(m_oCamera.GetMatrix().m_fFOV, 65.0f * DEG + 1e-4f);
	EXPECT_GT(m_oCamera.GetMatrix().m_fFOV, 62.0f * DEG);
	m_oNeighbours.m_iViewport = 0;
	m_oNeighbours.m_fViewportWidth = 1280.0f;
	Run(600);
	EXPECT_GT(m_oCamera.GetMatrix().m_fFOV, 90.0f * DEG);

	// The lead follows the vertical field of view: the same in both halves whatever their size,
	// different in a full screen of the same size.
	auto LeadAfterOneFrame = [this](TINT a_iViewport, TFLOAT a_fWidth) {
		m_oNeighbours.m_iViewport = a_iViewport;
		m_oNeighbours.m_fViewportWidth = a_fWidth;
		StartAt(TVector4(0.0f, -21.0f, -40.0f, 1.0f));
		m_oCamera.GetMatrix().m_fFOV = 60.0f * DEG;
		Access::LeadPitch(m_oCamera) = 0.0f;
		Access::StillTime(m_oCamera) = 0.0f;
		Run(1);
		return Access::LeadPitch(m_oCamera);
	};
	const TFLOAT fLeft = LeadAfterOneFrame(7, 640.0f);
	EXPECT_NE(fLeft, 0.0f);
	EXPECT_NEAR(LeadAfterOneFrame(8, 100.0f), fLeft, 1e-4f);
	EXPECT_GT(Varen::TMath::Abs(LeadAfterOneFrame(0, 100.0f) - fLeft), 1e-3f);

	m_oNeighbours.m_iViewport = 0;
	m_oNeighbours.m_fViewportWidth = 0.0f;
	m_oNeighbours.m_fViewportHeight = 0.0f;
	VarenTest::AssertCapture oCapture;
	Run(3);
	EXPECT_TRUE(oCapture.Saw("pViewport->GetHeight() > 0.0f"));
	EXPECT_TRUE(std::isfinite(m_oCamera.GetMatrix().m_fFOV));
	EXPECT_TRUE(IsFinite(Shown()));
}

// After a keyframe shot hands back, the rotation smoothing starts slow: its rate rises from 2
// toward 30 for a second, then toward 1000, never past its target.
TEST_F(FollowCameraUpdate, ARotationBlendEasesIn)
{
	Run(30);
	m_oCamera.StartRotationBlend();
	Run(1, 0.1f);
	EXPECT_NEAR(Access::RotationSpeed(m_oCamera), 2.0f + 28.0f * 0.1f, 1e-4f);
	EXPECT_EQ(Access::RotationSpeedTarget(m_oCamera), 30.0f);
	TFLOAT fPrevious = Access::RotationSpeed(m_oCamera);
	for (TINT i = 0; i < 8; i++) {
		Run(1, 0.1f);
		EXPECT_EQ(Access::RotationSpeedTarget(m_oCamera), 30.0f);
		EXPECT_GT(Access::RotationSpeed(m_oCamera), fPrevious);
		EXPECT_LT(Access::RotationSpeed(m_oCamera), 30.0f);
		fPrevious = Access::RotationSpeed(m_oCamera);
	}
	Run(3, 0.1f);
	EXPECT_EQ(Access::RotationSpeedTarget(m_oCamera), 1000.0f);
	EXPECT_GT(Access::RotationSpeed(m_oCamera), 30.0f);
	Run(300, 0.1f);
	EXPECT_LE(Access::RotationSpeed(m_oCamera), 1000.0f);
}

// The hero's fail, victory and last-life states show the end screen only once the death view
// has arrived, and only once.
TEST_F(FollowCameraUpdate, TheEndScreenWaitsForTheDeathViewToArrive)
{
	struct LastLife : CameraTest::FakePlayers
	{
		TINT GetLives(TINT) override { return 0; }
	} oPlayers;
	oPlayers.m_iPlayerIndex = 0;
	struct EndScreen : HeroTest::FakeHeroNeighbours
	{
		TBOOL IsInGameSceneIdle() override { return TTRUE; }
		void ShowLifeLostScreen(APlomEntity*) override { Record("LifeLost"); }
	} oHeroNeighbours;
	oHeroNeighbours.m_pPlayerCamera = &m_oCamera;
	HeroControl::SetState(*m_pHero, APlomEntity::STATE_FAIL);

	Run(1);
	EXPECT_EQ(m_oCamera.GetPosType(), APlomFollowCamera::POS_HANDLE_DEATH);
	EXPECT_FALSE(m_oCamera.HasArrived());
	m_pHero->UpdateStateWork(FRAME);
	EXPECT_TRUE(oHeroNeighbours.CallsStartingWith("LifeLost").empty());

	Run(300);
	EXPECT_TRUE(m_oCamera.HasArrived());
	m_pHero->UpdateStateWork(FRAME);
	m_pHero->UpdateStateWork(FRAME);
	EXPECT_EQ(oHeroNeighbours.CallsStartingWith("LifeLost").size(), 1u);
}

// The terrain streams around the followed hero while a follow camera is current, else around
// the current camera.
TEST_F(FollowCameraUpdate, TerrainStreamsAroundTheFollowedHero)
{
	ACameraManager oCameras;
	ACamera* pFollow = oCameras.CreateCamera(ACamera::CT_FOLLOW);
	ASSERT_NE(pFollow, nullptr);
	pFollow->SetPositionAndTarget(TVector4(7.0f, -30.0f, -8.0f, 1.0f), HERO);
	static_cast<APlomFollowCamera*>(pFollow)->SetTarget(m_pHero);
	oCameras.SetCurrentCamera(pFollow, TTRUE);
	Varen::TVector3 vFocus;
	AInGameState::GetStreamingFocus(vFocus);
	ExpectNear(TVector4(vFocus, 1.0f), HERO);

	// Without a hero it is the camera's own place; so for any other camera.
	static_cast<APlomFollowCamera*>(pFollow)->ClearTarget();
	AInGameState::GetStreamingFocus(vFocus);
	ExpectNear(TVector4(vFocus, 1.0f), TVector4(7.0f, -30.0f, -8.0f, 1.0f));
	ACamera* pFree = oCameras.SetCurrentCamera(ACamera::CT_FREE, 0, TTRUE);
	ASSERT_NE(pFree, nullptr);
	pFree->SetPositionAndTarget(TVector4(1.0f, -2.0f, 3.0f, 1.0f), HERO);
	AInGameState::GetStreamingFocus(vFocus);
	ExpectNear(TVector4(vFocus, 1.0f), TVector4(1.0f, -2.0f, 3.0f, 1.0f));
}

// A general fixed camera without flags cuts to its place and rotation; one that looks at the
// hero turns to it at once on entry; a tracking one travels there and turns from the entry view
// to its rotation as it arrives.
TEST_F(FollowCameraUpdate, FixedCamerasSetTheViewByTheirFlags)
{
	const TFLOAT fHalf = 0.70710678f;
	const TVector4 vCamAt(20.0f, -10.0f, -20.0f, 1.0f);
	TMatrix44 mRecord;
	mRecord.SetFromQuaternion(Varen::TQuaternion(0.0f, fHalf, 0.0f, fHalf));
	const TVector4 vRecordForward = mRecord.AsBasisVector4(2);
	enum LOOK
	{
		LOOK_RECORD,
		LOOK_HERO,
		LOOK_TRACK,
	};
	struct Case
	{
		TUINT32 m_uiFlags;
		LOOK m_eLook;
	};
	const Case aCases[] = {{0u, LOOK_RECORD},
	                       {TUINT32(ANedCameraFunction::RF_LOOKATHERO), LOOK_HERO},
	                       {TUINT32(ANedCameraFunction::RF_TRACK), LOOK_TRACK}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_uiFlags);
		GameTest::ContainerFiles oFiles;
		Varen::TVRB oVRB;
		ACameraManager oCameras;
		VarenFormats::NedFixedCamSpec oCam;
		oCam.m_uiFlags = rCase.m_uiFlags | TUINT32(ANedCameraFunction::RS_GENERAL | ANedCameraFunction::RS_ALWAYS);
		oCam.m_afPosition = {vCamAt.x, vCamAt.y, vCamAt.z};
		oCam.m_afRotation = {0.0f, fHalf, 0.0f, fHalf};
		oCam.m_fFOV = 1.2f;
		oCam.m_fHoldTime = 1.0f;
		oCam.m_vecInstances.clear();
		VarenFormats::NedRegionSpec oRegion;
		// A gradual zone: entering it does not cut.
		oRegion.m_uiFlags = TUINT32(ANedCameraFunction::RS_GENERAL | ANedCameraFunction::RF_TRACK);
		oRegion.m_afHalfExtents = {50.0f, 50.0f, 50.0f};
		oRegion.m_afDistances = {7.0f, 40.0f, 45.0f};
		oRegion.m_vecFixedCams.push_back(oCam);
		VarenFormats::NedCameraSpec oSpec;
		oSpec.m_vecRegions.push_back(oRegion);
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteNedCamera(oImage, oSpec);
		oFiles.Add("NEDCamera.vrb", oImage);
		ASSERT_EQ(oVRB.Load("NEDCamera.vrb", 0), Varen::TVRB::ERROR_OK);
		ASSERT_TRUE(oCameras.GetNedCameraFunction().Load(&oVRB, nullptr, 0));
		m_oCamera.SetTarget(m_pHero);
		StartAt(TVector4(0.0f, -21.0f, -40.0f, 1.0f));
		m_oCamera.GetMatrix().m_fFOV = 60.0f * DEG;

		Run(1);
		ASSERT_EQ(m_oCamera.GetPosType(), APlomFollowCamera::POS_HANDLE_FIXED);
		const TVector4& rvShown = Shown().GetTranslation();
		TVector4 vToHero = HERO - rvShown;
		vToHero.w = 0.0f;
		vToHero.Normalise();
		if (rCase.m_eLook == LOOK_TRACK) {
			// Under way, still turned much as on entry; the field of view blends at the record's rate (0).
			EXPECT_GT(TVector4::Distance(rvShown, vCamAt), 1.0f);
			EXPECT_GT(Shown().AsBasisVector4(2).AngleBetween(vRecordForward), 0.5f);
			EXPECT_NEAR(m_oCamera.GetMatrix().m_fFOV, 60.0f * DEG, 1e-5f);
			Run(300);
			ExpectNear(Shown().GetTranslation(), vCamAt, 0.05f);
			ExpectNear(Shown().AsBasisVector4(2), vRecordForward, 0.01f);
		} else {
			ExpectNear(rvShown, vCamAt);
			EXPECT_FLOAT_EQ(m_oCamera.GetMatrix().m_fFOV, 1.2f);
			ExpectNear(Shown().AsBasisVector4(2), rCase.m_eLook == LOOK_HERO ? vToHero : vRecordForward);
		}
		// Forget the level's records before they go.
		m_oCamera.SetTarget(m_pHero);
	}
}

// A spline without tracking puts the camera on its point at once; on entry one that looks at the
// hero turns straight to it, and one that looks at its set's point turns to that.
TEST_F(FollowCameraUpdate, SplinesWithoutTrackingLookByTheirFlags)
{
	const TVector4 vLookPoint(0.0f, -30.0f, 30.0f, 1.0f);
	struct Case
	{
		TUINT32 m_uiFlags;
		TBOOL m_bAtHero;
	};
	const Case aCases[] = {{TUINT32(ANedCameraFunction::RF_LOOKATHERO), TTRUE},
	                       {TUINT32(ANedCameraFunction::RF_SPLINE_LOOKAT), TFALSE}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_uiFlags);
		GameTest::ContainerFiles oFiles;
		Varen::TVRB oNed;
		Varen::TVRB oSS;
		ACameraManager oCameras;
		VarenFormats::NedSplineSpec oSpline;
		oSpline.m_iSetID = 1;
		oSpline.m_uiFlags = rCase.m_uiFlags | TUINT32(ANedCameraFunction::RS_GENERAL | ANedCameraFunction::RS_SPLINE |
		                                              ANedCameraFunction::RS_ALWAYS | ANedCameraFunction::RF_SPLINE_NEAREST);
		// Radius 5, track rate 2, field-of-view rate 3, no delays.
		oSpline.m_afValues = {5.0f, 0.0f, 0.0f, 2.0f, 0.0f, 3.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
		VarenFormats::NedRegionSpec oRegion;
		oRegion.m_uiFlags = TUINT32(ANedCameraFunction::RS_GENERAL | ANedCameraFunction::RS_SPLINE |
		                            ANedCameraFunction::RF_TRACK | ANedCameraFunction::RS_ALWAYS);
		oRegion.m_afHalfExtents = {50.0f, 50.0f, 50.0f};
		oRegion.m_afDistances = {7.0f, 40.0f, 45.0f};
		oRegion.m_vecSplines = {oSpline};
		VarenFormats::NedCameraSpec oNedSpec;
		oNedSpec.m_vecRegions.push_back(oRegion);
		VarenFormats::RecordImage oNedImage;
		VarenFormats::WriteNedCamera(oNedImage, oNedSpec);
		oFiles.Add("NEDCamera.vrb", oNedImage);
		VarenFormats::SSSetSpec oSet;
		oSet.m_iID = 1;
		oSet.m_afAxisStart = {vLookPoint.x, vLookPoint.y, vLookPoint.z};
		oSet.m_vecKeys.resize(2);
		oSet.m_vecKeys[0].m_afPosition = {-10.0f, -5.0f, -10.0f};
		oSet.m_vecKeys[1].m_afPosition = {10.0f, -5.0f, -10.0f};
		oSet.m_vecKeys[1].m_fTime = 1.0f;
		VarenFormats::SSCameraSpec oSSSpec;
		oSSSpec.m_vecSets = {oSet};
		VarenFormats::RecordImage oSSImage;
		VarenFormats::WriteSSCamera(oSSImage, oSSSpec);
		oFiles.Add("SSCamera.vrb", oSSImage);
		ASSERT_EQ(oNed.Load("NEDCamera.vrb", 0), Varen::TVRB::ERROR_OK);
		ASSERT_EQ(oSS.Load("SSCamera.vrb", 0), Varen::TVRB::ERROR_OK);
		ASSERT_TRUE(oCameras.GetNedCameraFunction().Load(&oNed, nullptr, 0));
		ASSERT_TRUE(oCameras.GetSSCameraFunction().Load(&oSS));
		m_oCamera.SetTarget(m_pHero);
		StartAt(TVector4(0.0f, -21.0f, -40.0f, 1.0f));

		Run(1);
		ASSERT_EQ(m_oCamera.GetPosType(), APlomFollowCamera::POS_HANDLE_SPLINE);
		const TVector4& rvShown = Shown().GetTranslation();
		ExpectNear(rvShown, Access::TargetPos(m_oCamera), 1e-4f);
		EXPECT_NEAR(rvShown.y, -5.0f, 1e-3f);
		EXPECT_NEAR(rvShown.z, -10.0f, 1e-3f);
		TVector4 vLook = (rCase.m_bAtHero ? HERO : vLookPoint) - rvShown;
		vLook.w = 0.0f;
		vLook.Normalise();
		ExpectNear(Shown().AsBasisVector4(2), vLook);
		m_oCamera.SetTarget(m_pHero);
	}
}

} // namespace
