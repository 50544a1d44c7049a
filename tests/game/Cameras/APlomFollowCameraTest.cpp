/*
 * Checks how the follow camera is set up and placed. The first tests drive static state: speed,
 * inversion, tuning values and the Approach helper. The fixtures then put a hero at (10, -4, 20)
 * facing +x, hand it to a camera through SetTarget, call Snap or Reset, and compare the view
 * matrix and the camera's internal fields. Smaller y is higher, so a camera at y = -134 stands far
 * above the hero. Speed and inversion outlive a camera, so tests that change them put back 1.0 and
 * no inversion.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Input/APlomInputMap.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/Options/AOptions.h"
#include "tests/game/Cameras/CameraTestSupport.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tools/formats/NedCameraWriter.h"
#include "tools/formats/RecordImage.h"

// Opens the camera's internal state to the tests. Most members only read; ScriptedCam, which
// returns a reference to the pointer itself, and SetPlacement let a test plant a state without
// running the frames that would lead to it.
class APlomFollowCameraTestAccess
{
public:
	static TFLOAT MinDist(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_fMinDist; }
	static TFLOAT IdealDist(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_fIdealDist; }
	static TFLOAT MaxDist(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_fMaxDist; }
	static TUINT32 FixedCamRegion(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_uiFixedCamRegion; }
	static TUINT32 SplineRegion(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_uiSplineRegion; }
	static Varen::TPhysicsPhantomContainer* Phantom(const APlomFollowCamera& a_rCamera, TINT a_iIndex)
	{
		return a_iIndex == 0 ? a_rCamera.m_pPhantom1 : a_rCamera.m_pPhantom2;
	}
	static const Varen::TVector4& TargetPos(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_vTargetPos; }
	static const Varen::TVector4& CurrentPos(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_vCurrentPos; }
	static TFLOAT EntryFOV(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_fEntryFOV; }
	static const Varen::TMatrix44& EntryTransform(const APlomFollowCamera& a_rCamera)
	{
		return a_rCamera.m_mEntryTransform;
	}
	static ACamera*& ScriptedCam(APlomFollowCamera& a_rCamera) { return a_rCamera.m_pScriptedCam; }
	static void SetPlacement(APlomFollowCamera& a_rCamera, TINT32 a_iPosType, const Varen::TVector4& a_rvGoal)
	{
		a_rCamera.m_iPosType = a_iPosType;
		a_rCamera.m_vTargetPos = a_rvGoal;
	}
};

namespace CameraTest {
namespace {

using Varen::TMatrix44;
using Varen::TVector4;
using Access = APlomFollowCameraTestAccess;

constexpr TFLOAT SIXTY_DEGREES = 1.0471976f;

// Compares x, y and z only, so positions and directions can share it whatever their w holds.
void ExpectNear(const TVector4& a_rvActual, const TVector4& a_rvExpected, TFLOAT a_fTolerance = 1e-4f)
{
	EXPECT_NEAR(a_rvActual.x, a_rvExpected.x, a_fTolerance);
	EXPECT_NEAR(a_rvActual.y, a_rvExpected.y, a_fTolerance);
	EXPECT_NEAR(a_rvActual.z, a_rvExpected.z, a_fTolerance);
}

TEST(APlomFollowCamera, SpeedIsClampedSilentlyAndReachesThePointer)
{
	struct Case
	{
		TFLOAT m_fSpeed;
		TBOOL m_bInvert;
		TFLOAT m_fStored;
	};
	// Speeds are held between 0.5 and 1.0: 2.0 comes down to 1.0, 0.1 goes up to 0.5, and 0.75
	// passes unchanged. The inverted row sits in the middle, so the sign has to switch to -1 and
	// back again.
	const Case aCases[] = {{2.0f, TFALSE, 1.0f}, {0.1f, TTRUE, 0.5f}, {0.75f, TFALSE, 0.75f}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_fSpeed);
		APlomFollowCamera::SetInvert(rCase.m_bInvert);
		APlomFollowCamera::SetSpeed(rCase.m_fSpeed);
		EXPECT_EQ(APlomFollowCamera::GetSpeed(), rCase.m_fStored);
		EXPECT_EQ(APlomFollowCamera::GetInvert(), rCase.m_bInvert ? -1.0f : 1.0f);
		EXPECT_EQ(APlomInputMap::GetPointerSpeed(), rCase.m_fStored);
		EXPECT_EQ(APlomInputMap::GetPointerVerticalSign(), rCase.m_bInvert ? -1.0f : 1.0f);
	}
	APlomFollowCamera::SetInvert(TFALSE);
	APlomFollowCamera::SetSpeed(1.0f);
}

TEST(APlomFollowCamera, ResetTuningWritesTheMotionTable)
{
	// None of these filler values is an expected one, so a row or field that ResetTuning leaves
	// out shows up as a mismatch.
	for (APlomFollowCamera::PosTypeParams& rRow : APlomFollowCamera::ms_aPosTypeParams) rRow = {-1.0f, -1.0f, -1.0f, -1.0f};
	APlomFollowCamera::ms_fDefaultIdealDist = 0.0f;
	APlomFollowCamera::ms_fTurnSpeedInit = 0.0f;
	APlomFollowCamera::ResetTuning();

	const APlomFollowCamera::PosTypeParams aExpected[APlomFollowCamera::NUM_POS_TYPE_PARAMS] = {
	    {150, 500, 1, 5},    {200, 200, 0.5f, 6}, {400, 300, 2, 6}, {350, 300, 1, 6},  {450, 400, 0.35f, 12},
	    {450, 400, 0.35f, 12}, {100, 150, 5, 3},  {100, 150, 5, 3}, {100, 150, 5, 3},  {400, 450, 1, 10},
	    {200, 200, 5, 3},    {400, 450, 1, 10},   {400, 450, 1, 10}, {400, 450, 1, 10},
	};
	for (TINT i = 0; i < APlomFollowCamera::NUM_POS_TYPE_PARAMS; i++) {
		SCOPED_TRACE(i);
		const APlomFollowCamera::PosTypeParams& rRow = APlomFollowCamera::GetPosTypeParams(i);
		EXPECT_EQ(rRow.m_fAcceleration, aExpected[i].m_fAcceleration);
		EXPECT_EQ(rRow.m_fMaxSpeed, aExpected[i].m_fMaxSpeed);
		EXPECT_EQ(rRow.m_fDampeningDist, aExpected[i].m_fDampeningDist);
		EXPECT_EQ(rRow.m_fSmoothingRate, aExpected[i].m_fSmoothingRate);
	}
	EXPECT_EQ(APlomFollowCamera::ms_fDefaultIdealDist, 40.0f);
	EXPECT_EQ(APlomFollowCamera::ms_fTurnSpeedInit, 3.5f);
	EXPECT_LT(APlomFollowCamera::ms_fAcceptableIdealDist, APlomFollowCamera::ms_fDefaultIdealDist);

	TFLOAT fAcceleration, fMaxSpeed, fDampening, fSmoothing;
	// The blend index is not a table row. Index 2 yields smoothing 12, as in rows 4 and 5, while
	// row 2 holds 6; index 1 yields acceleration 350, as in row 3, while row 1 holds 200.
	APlomFollowCamera::GetBlendParams(2, fAcceleration, fMaxSpeed, fDampening, fSmoothing);
	EXPECT_EQ(fSmoothing, 12.0f);
	APlomFollowCamera::GetBlendParams(1, fAcceleration, fMaxSpeed, fDampening, fSmoothing);
	EXPECT_EQ(fAcceleration, 350.0f);
}

TEST(APlomFollowCamera, ApproachStopsAtTheGoal)
{
	// The result is false while the value is short of the goal: from 0 towards 10 the first call
	// reaches 5. The second lands on exactly 10 and returns true. The third runs downwards from 10
	// to 4, so the stop must work in both directions.
	TFLOAT fValue = 0.0f;
	EXPECT_FALSE(APlomFollowCamera::Approach(fValue, 0.0f, 10.0f, 1.0f, 2.0f, 0.25f));
	EXPECT_FLOAT_EQ(fValue, 5.0f);
	EXPECT_TRUE(APlomFollowCamera::Approach(fValue, 5.0f, 10.0f, 1.0f, 2.0f, 1.0f));
	EXPECT_EQ(fValue, 10.0f);
	EXPECT_TRUE(APlomFollowCamera::Approach(fValue, 10.0f, 4.0f, 4.0f, 0.0f, 0.5f));
	EXPECT_EQ(fValue, 4.0f);
}

class APlomFollowCameraTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		m_pHero->SetPosition(TVector4(10.0f, -4.0f, 20.0f, 1.0f));
		m_pHero->SetFacing(TVector4(1.0f, 0.0f, 0.0f, 1.0f));
		m_oCamera.SetPositionAndTarget(TVector4(0.0f, -50.0f, 0.0f, 1.0f), TVector4(0.0f, 0.0f, 10.0f, 1.0f));
	}
	// Releases the camera's phantoms while the level's physics still exists, since TearDown runs
	// before the members are destroyed.
	void TearDown() override { m_oCamera.ClearTarget(); }

	HeroTest::HeroLevel m_oLevel;
	FakePlayers m_oPlayers;
	APlomEntity* m_pHero = nullptr;
	APlomFollowCamera m_oCamera;
};

TEST_F(APlomFollowCameraTest, SetTargetResetsTheDistancesAndPlacesTwoPhantoms)
{
	Varen::TPhysicsManager& rPhysics = m_oLevel.Physics();
	const TINT iPhantoms = rPhysics.GetNumPhantomsInSimulation();
	m_oCamera.SetTarget(m_pHero);
	EXPECT_EQ(m_oCamera.GetTarget(), m_pHero);
	EXPECT_EQ(Access::MinDist(m_oCamera), 7.0f);
	EXPECT_EQ(Access::IdealDist(m_oCamera), 40.0f);
	EXPECT_EQ(Access::MaxDist(m_oCamera), 45.0f);
	// Both region fields hold 0x10000 while no region's camera or spline is in use; a snap to a
	// fixed camera replaces it with the kind of region searched.
	EXPECT_EQ(Access::FixedCamRegion(m_oCamera), 0x10000u);
	EXPECT_EQ(Access::SplineRegion(m_oCamera), 0x10000u);
	// The goal starts at the camera's own position, so taking a target does not by itself call for
	// a move.
	ExpectNear(Access::TargetPos(m_oCamera), TVector4(0.0f, -50.0f, 0.0f, 1.0f));
	EXPECT_EQ(Access::EntryFOV(m_oCamera), SIXTY_DEGREES);
	EXPECT_EQ(rPhysics.GetNumPhantomsInSimulation(), iPhantoms + 2);
	for (TINT i = 0; i < 2; i++) {
		TVector4 vMin, vMax;
		ASSERT_TRUE(Varen::TPhysicsManager::GetPhantomAABB(Access::Phantom(m_oCamera, i), vMin, vMax)) << i;
		EXPECT_TRUE(Varen::TPhysicsManager::IsPointInAABB(m_pHero->GetPosition(), vMin, vMax)) << i;
	}

	// A second hero keeps the phantoms; clearing the target releases them.
	m_oCamera.SetTarget(m_pHero);
	// The same hero is passed again here, and the count must stay at two above the start, not rise
	// to four.
	EXPECT_EQ(rPhysics.GetNumPhantomsInSimulation(), iPhantoms + 2);
	m_oCamera.ClearTarget();
	EXPECT_EQ(m_oCamera.GetTarget(), nullptr);
	EXPECT_EQ(rPhysics.GetNumPhantomsInSimulation(), iPhantoms);
}

TEST_F(APlomFollowCameraTest, SetTargetTakesTheOptionsSpeedAndInversion)
{
	APlomFollowCamera::SetSpeed(0.6f);
	APlomFollowCamera::SetInvert(TFALSE);
	m_oCamera.SetTarget(m_pHero);
	EXPECT_EQ(APlomFollowCamera::GetSpeed(), 0.6f) << "without options the values stay";

	EnSaveData oSaveData;
	EnSaveData::OptionsData* pRecord = oSaveData.GetOptions();
	// A speed above the upper limit shows that the saved value is clamped too: it arrives as 1.0.
	pRecord->m_fCameraSpeed = 2.0f;
	pRecord->m_uiFlags |= AOptions::OPTIONFLAG_INVERTCAMERA;
	{
		// SetTarget is given only the hero and finds the options by itself, so the object has to
		// be alive during that call. The scope ends before the checks, which shows that the values
		// stay once the options are gone.
		AOptions oOptions(pRecord);
		m_oCamera.SetTarget(m_pHero);
	}
	EXPECT_EQ(APlomFollowCamera::GetSpeed(), 1.0f);
	EXPECT_EQ(APlomFollowCamera::GetInvert(), -1.0f);
	APlomFollowCamera::SetInvert(TFALSE);
	APlomFollowCamera::SetSpeed(1.0f);
}

TEST_F(APlomFollowCameraTest, SnapWithoutAHeroChangesNothing)
{
	const TMatrix44 mBefore = m_oCamera.GetMatrix().m_mTransform;
	m_oCamera.GetMatrix().m_fFOV = 1.0f;
	m_oCamera.Snap(TFALSE, TFALSE);
	m_oCamera.Reset();
	EXPECT_EQ(m_oCamera.GetMatrix().m_mTransform, mBefore);
	EXPECT_EQ(m_oCamera.GetMatrix().m_fFOV, 1.0f);
}

// Without a level's fixed cameras or splines the camera stands behind the hero's facing, high
// above it, looking at it.
TEST_F(APlomFollowCameraTest, SnapStandsBehindAndAboveTheHero)
{
	m_oCamera.SetTarget(m_pHero);
	// The camera's own address serves as a non-null pointer, and 1.0 below as a stale field of
	// view; Snap has to clear the first and reset the second.
	Access::ScriptedCam(m_oCamera) = &m_oCamera;
	m_oCamera.GetMatrix().m_fFOV = 1.0f;
	// A facing with a vertical part is flattened first.
	m_pHero->SetFacing(TVector4(0.6f, 0.5f, 0.0f, 1.0f));
	m_oCamera.Snap(TFALSE, TFALSE);

	// The camera stands 15 units back along the flattened facing and 130 units up. The facing
	// (0.6, 0.5, 0) becomes (1, 0, 0), so x = 10 - 15 = -5 and y = -4 - 130 = -134. Scaling 15 by
	// the raw 0.6 would give x = 1.
	const TVector4 vExpected(10.0f - 15.0f, -4.0f - 130.0f, 20.0f, 1.0f);
	const ACameraMatrix& rView = m_oCamera.GetMatrix();
	ExpectNear(rView.m_mTransform.GetTranslation(), vExpected);
	TVector4 vToHero = m_pHero->GetPosition() - vExpected;
	vToHero.Normalise();
	ExpectNear(rView.m_mTransform.AsBasisVector4(2), vToHero);
	EXPECT_EQ(rView.m_fFOV, SIXTY_DEGREES);
	// The tangent of half the angle is stored beside the angle and must be renewed with it; for 60
	// degrees it is about 0.577.
	EXPECT_NEAR(rView.m_fTanHalfFOV, std::tan(SIXTY_DEGREES / 2.0f), 1e-6f);
	// Goal and current position both take the new place, so no distance is left to travel after a
	// snap.
	ExpectNear(Access::TargetPos(m_oCamera), vExpected);
	ExpectNear(Access::CurrentPos(m_oCamera), vExpected);
	EXPECT_EQ(Access::EntryTransform(m_oCamera), rView.m_mTransform);
	EXPECT_EQ(Access::ScriptedCam(m_oCamera), nullptr);
}

// At level start a player's hero is viewed from the player's spawn point.
TEST_F(APlomFollowCameraTest, ResetSnapsToThePlayersSpawnPoint)
{
	// The point stored under 6 counts for player index 1. It is the only one the test adds, so
	// index 0 finds none further down and gets the usual (-5, -134, 20).
	m_oPlayers.m_iPlayerIndex = 1;
	m_oPlayers.m_mapPoints[6] = TVector4(40.0f, -10.0f, 20.0f, 1.0f);
	m_oCamera.SetTarget(m_pHero);
	m_oCamera.Reset();
	ExpectNear(m_oCamera.GetMatrix().m_mTransform.GetTranslation(), TVector4(40.0f, -10.0f, 20.0f, 1.0f));
	TVector4 vToHero = m_pHero->GetPosition() - TVector4(40.0f, -10.0f, 20.0f, 1.0f);
	vToHero.Normalise();
	ExpectNear(m_oCamera.GetMatrix().m_mTransform.AsBasisVector4(2), vToHero);

	// Another player's point does not count: the camera falls back to its own placement.
	m_oPlayers.m_iPlayerIndex = 0;
	m_oCamera.Reset();
	ExpectNear(m_oCamera.GetMatrix().m_mTransform.GetTranslation(), TVector4(-5.0f, -134.0f, 20.0f, 1.0f));
}

TEST_F(APlomFollowCameraTest, TakesAnotherCamerasView)
{
	ACamera oOther;
	oOther.SetPositionAndTarget(TVector4(3.0f, -7.0f, 9.0f, 1.0f), TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	m_oCamera.SetFromCamera(&oOther);
	EXPECT_EQ(m_oCamera.GetMatrix().m_mTransform, oOther.GetMatrix().m_mTransform);
	EXPECT_EQ(Access::EntryTransform(m_oCamera), oOther.GetMatrix().m_mTransform);
	ExpectNear(Access::TargetPos(m_oCamera), TVector4(3.0f, -7.0f, 9.0f, 1.0f));
}

// Position type, distance of the camera from its goal, hero flagged 0x800, and the two answers.
struct FollowCameraSettledCase
{
	TINT32 m_iPosType;
	TFLOAT m_fFromGoal;
	TBOOL m_bHeroFlagged;
	TBOOL m_bSettled;
	TBOOL m_bFollowingFlagged;
};

// The limit for settling lies between 1.7 and 1.8 units, and the first two rows stand on either
// side of it. The follow and fixed rows are exactly on the goal and still not settled, because
// distance counts for the death type only. The flag matters for the fixed type only: a flagged
// hero under the other two types gives false.
const FollowCameraSettledCase kFollowCameraSettledCases[] = {
    {APlomFollowCamera::POS_HANDLE_DEATH, 1.7f, TFALSE, TTRUE, TFALSE},
    {APlomFollowCamera::POS_HANDLE_DEATH, 1.8f, TTRUE, TFALSE, TFALSE},
    {APlomFollowCamera::POS_HANDLE_FOLLOW, 0.0f, TTRUE, TFALSE, TFALSE},
    {APlomFollowCamera::POS_HANDLE_FIXED, 0.0f, TTRUE, TFALSE, TTRUE},
    {APlomFollowCamera::POS_HANDLE_FIXED, 0.0f, TFALSE, TFALSE, TFALSE},
};

TEST_F(APlomFollowCameraTest, SettlesNearItsDeathGoalOrOnAFlaggedTargetInAFixedCamera)
{
	EXPECT_FALSE(m_oCamera.IsFollowingFlaggedTarget()) << "no hero";
	m_oCamera.SetTarget(m_pHero);
	const TUINT32 uiFlags = m_pHero->GetFlags();
	for (const FollowCameraSettledCase& rCase : kFollowCameraSettledCases) {
		const TVector4 vGoal(4.0f, 5.0f, 6.0f, 1.0f);
		// The offset lies along z alone, so it equals the distance: 1.7 puts the camera at z = 4.3
		// with the goal at z = 6.
		m_oCamera.SetPositionAndTarget(TVector4(4.0f, 5.0f, 6.0f - rCase.m_fFromGoal, 1.0f),
		                               TVector4(0.0f, 0.0f, 0.0f, 1.0f));
		Access::SetPlacement(m_oCamera, rCase.m_iPosType, vGoal);
		// Starting from the saved flags and changing one bit keeps the hero's other flags and
		// stops one row from affecting the next.
		m_pHero->SetFlags(rCase.m_bHeroFlagged ? (uiFlags | TUINT32(ABaseEntity::FLAG_HighLOD))
		                                       : (uiFlags & ~TUINT32(ABaseEntity::FLAG_HighLOD)));
		EXPECT_EQ(m_oCamera.IsSettled(), rCase.m_bSettled) << rCase.m_iPosType << " " << rCase.m_fFromGoal;
		EXPECT_EQ(m_oCamera.IsFollowingFlaggedTarget(), rCase.m_bFollowingFlagged) << rCase.m_iPosType;
	}
	m_pHero->SetFlags(uiFlags);
	const ACamera oPlain;
	EXPECT_FALSE(oPlain.IsSettled());
	EXPECT_FALSE(oPlain.IsFollowingFlaggedTarget());
}

TEST_F(APlomFollowCameraTest, LeavingVisionAllowsTheFreeLookAgain)
{
	EXPECT_TRUE(m_oCamera.IsFreeLookEnabled());
	m_oCamera.SetVisionExit(TFALSE);
	EXPECT_FALSE(m_oCamera.IsFreeLookEnabled());
	m_oCamera.SetVisionExit(TTRUE);
	EXPECT_TRUE(m_oCamera.IsFreeLookEnabled());
}

// The level's camera regions around the hero: a fixed camera for respawns that looks at the hero,
// one for level starts with its own rotation, and a spline whose keyframe set the level lacks.
class APlomFollowCameraRegionTest : public testing::Test
{
protected:
	static constexpr TINT ALWAYS = ANedCameraFunction::RS_ALWAYS;

	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		m_pHero->SetPosition(TVector4(10.0f, -4.0f, 20.0f, 1.0f));
		m_pHero->SetFacing(TVector4(1.0f, 0.0f, 0.0f, 1.0f));
		// The camera comes from the manager because the regions are loaded into that manager's
		// camera function. The cast holds because CT_FOLLOW asks for this type, and the fixture
		// does not delete the pointer.
		m_pCamera = static_cast<APlomFollowCamera*>(m_oCameras.CreateCamera(ACamera::CT_FOLLOW));
		m_pCamera->SetPositionAndTarget(TVector4(0.0f, -50.0f, 0.0f, 1.0f), TVector4(0.0f, 0.0f, 10.0f, 1.0f));
		m_pCamera->SetTarget(m_pHero);
	}
	void TearDown() override { m_pCamera->ClearTarget(); }

	// Writes a camera file with one region in memory, serves it by name, loads it and passes it to
	// the manager's camera function. The region is centred on the hero and reaches 50 units each
	// way, x from -40 to 60, so a search from the hero's position falls inside it. A fatal assert
	// in here leaves only this helper; the calling test goes on.
	void Load(TINT a_iRegionFlags, const std::vector<VarenFormats::NedFixedCamSpec>& a_rvecCams,
	          const std::vector<VarenFormats::NedSplineSpec>& a_rvecSplines)
	{
		VarenFormats::NedRegionSpec oRegion;
		oRegion.m_uiFlags = TUINT32(a_iRegionFlags);
		oRegion.m_afCentre = {10.0f, -4.0f, 20.0f};
		oRegion.m_afHalfExtents = {50.0f, 50.0f, 50.0f};
		oRegion.m_vecFixedCams = a_rvecCams;
		oRegion.m_vecSplines = a_rvecSplines;
		VarenFormats::NedCameraSpec oSpec;
		oSpec.m_vecRegions.push_back(oRegion);
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteNedCamera(oImage, oSpec);
		m_oFiles.Add("NEDCamera.vrb", oImage);
		ASSERT_EQ(m_oVRB.Load("NEDCamera.vrb", 0), Varen::TVRB::ERROR_OK);
		ASSERT_TRUE(m_oCameras.GetNedCameraFunction().Load(&m_oVRB, nullptr, 0));
	}

	static VarenFormats::NedFixedCamSpec FixedCam(TINT a_iFlags, std::array<float, 3> a_afAt, float a_fFOV)
	{
		VarenFormats::NedFixedCamSpec oCam;
		oCam.m_uiFlags = TUINT32(a_iFlags | ALWAYS);
		oCam.m_afPosition = a_afAt;
		oCam.m_fFOV = a_fFOV;
		oCam.m_fHoldTime = 2.5f;
		oCam.m_vecInstances.clear();
		return oCam;
	}

	HeroTest::HeroLevel m_oLevel;
	// Served after the hero's level has installed its own files.
	GameTest::ContainerFiles m_oFiles;
	// Declared before the camera manager and so destroyed after it, because the camera function is
	// given a pointer to this object.
	Varen::TVRB m_oVRB;
	FakePlayers m_oPlayers;
	ACameraManager m_oCameras;
	APlomEntity* m_pHero = nullptr;
	APlomFollowCamera* m_pCamera = nullptr;
};

TEST_F(APlomFollowCameraRegionTest, SnapTakesTheRegionsFixedCameraForItsKindOfStart)
{
	// A quarter turn about y: the camera looks along -x (rotation (0, sin 45, 0, cos 45)).
	const TFLOAT fHalf = 0.70710678f;
	VarenFormats::NedFixedCamSpec oStart = FixedCam(ANedCameraFunction::RS_LEVELSTART, {30.0f, -10.0f, 20.0f}, 1.2f);
	oStart.m_afRotation = {0.0f, fHalf, 0.0f, fHalf};
	Load(ANedCameraFunction::RS_RESPAWN | ANedCameraFunction::RS_LEVELSTART,
	     {FixedCam(ANedCameraFunction::RS_RESPAWN | ANedCameraFunction::RF_LOOKATHERO, {10.0f, -20.0f, 0.0f}, 0.9f), oStart}, {});

	// With the second argument true, Snap picks the respawn camera, which takes its direction from
	// the hero and not from a stored rotation: from (10, -20, 0) to (10, -4, 20) is (0, 16, 20),
	// about (0, 0.62, 0.78) once normalised.
	m_pCamera->Snap(TFALSE, TTRUE);
	const ACameraMatrix& rView = m_pCamera->GetMatrix();
	ExpectNear(rView.m_mTransform.GetTranslation(), TVector4(10.0f, -20.0f, 0.0f, 1.0f));
	TVector4 vToHero = m_pHero->GetPosition() - TVector4(10.0f, -20.0f, 0.0f, 1.0f);
	vToHero.Normalise();
	ExpectNear(rView.m_mTransform.AsBasisVector4(2), vToHero);
	EXPECT_FLOAT_EQ(rView.m_fFOV, 0.9f);
	EXPECT_FLOAT_EQ(Access::EntryFOV(*m_pCamera), 0.9f);
	EXPECT_EQ(Access::FixedCamRegion(*m_pCamera), TUINT32(ANedCameraFunction::RS_RESPAWN));

	// Reset picks the level start camera from the same region. rView is a reference, so it shows
	// the new view without being fetched again.
	m_pCamera->Reset();
	ExpectNear(rView.m_mTransform.GetTranslation(), TVector4(30.0f, -10.0f, 20.0f, 1.0f));
	TMatrix44 mRotation;
	mRotation.SetFromQuaternion(Varen::TQuaternion(0.0f, fHalf, 0.0f, fHalf));
	ExpectNear(rView.m_mTransform.AsBasisVector4(2), mRotation.AsBasisVector4(2));
	EXPECT_FLOAT_EQ(rView.m_fFOV, 1.2f);
	EXPECT_EQ(Access::FixedCamRegion(*m_pCamera), TUINT32(ANedCameraFunction::RS_LEVELSTART));

	// A plain snap searches the general cameras only: there are none here.
	m_pCamera->Snap(TFALSE, TFALSE);
	ExpectNear(rView.m_mTransform.GetTranslation(), TVector4(-5.0f, -134.0f, 20.0f, 1.0f));
	EXPECT_EQ(rView.m_fFOV, SIXTY_DEGREES);
}

// A spline whose keyframe set the level lacks is no spline: the camera takes its own placement.
TEST_F(APlomFollowCameraRegionTest, ASplineWithoutItsKeyframeSetIsNoSpline)
{
	VarenFormats::NedSplineSpec oSpline;
	oSpline.m_iSetID = 7;
	oSpline.m_uiFlags = TUINT32(ANedCameraFunction::RS_GENERAL | ANedCameraFunction::RS_SPLINE | ALWAYS |
	                            ANedCameraFunction::RF_SPLINE_NEAREST);
	Load(ANedCameraFunction::RS_GENERAL | ANedCameraFunction::RS_SPLINE, {}, {oSpline});
	// Proves that the region search does find the spline, so the fallback below comes from the
	// absent keyframe set and not from a failed search.
	ASSERT_NE(m_oCameras.GetNedCameraFunction().FindSpline(m_pHero->GetPosition(), ANedCameraFunction::RS_GENERAL), nullptr);
	m_pCamera->Snap(TFALSE, TFALSE);
	ExpectNear(m_pCamera->GetMatrix().m_mTransform.GetTranslation(), TVector4(-5.0f, -134.0f, 20.0f, 1.0f));
	EXPECT_EQ(m_pCamera->GetMatrix().m_fFOV, SIXTY_DEGREES);
	// A rejected spline must not be recorded as the region in use.
	EXPECT_EQ(Access::SplineRegion(*m_pCamera), 0x10000u);
}

} // namespace
} // namespace CameraTest
