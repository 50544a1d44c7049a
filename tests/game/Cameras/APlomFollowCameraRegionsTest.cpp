/*
 * Checks how the follow camera picks fixed cameras, splines and zone distances from regions, by
 * writing small region and camera-set containers, loading them into the camera manager and
 * stepping a camera it made. A test describes its regions, loads them, and then calls one of the
 * camera's steps through the access class, a frame at a time, with the hero's position as an
 * argument. Pending delays, holds, use counts and the current zone live in the camera and the
 * loaded data between those calls. The order of calls is therefore the timeline under test, and
 * removing or adding a call shifts the later expectations.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TMath.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "tests/game/Cameras/CameraTestSupport.h"
#include "tests/game/Cameras/FollowCameraTestSupport.h"
#include "tests/game/Cameras/FollowZoneTestAccess.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpTestSupport.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/NedCameraWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/SSCameraWriter.h"

namespace CameraTest {
namespace {

using Varen::TVector4;
using Access = FollowZoneTestAccess;
using NED = ANedCameraFunction;

// Box and Cam add this bit to whatever flags they are given. A search that finds no situation
// reports just this bit, which the last case of the situation test relies on.
constexpr TINT ALWAYS = NED::RS_ALWAYS;
// Region A is a box of half size 20 around the origin, region B one around (100, 0, 0).
const TVector4 IN_A(0.0f, -2.0f, 0.0f, 1.0f);
const TVector4 IN_B(100.0f, -2.0f, 0.0f, 1.0f);
// Clear of all regions used here: the farthest box is centred on x = 200 and ends at 220.
const TVector4 OUTSIDE(300.0f, -2.0f, 0.0f, 1.0f);

// Boxes are told apart by x alone. Centres 100 apart leave a gap, for example -20 to 20 and 80 to
// 120, so a hero point is never in two of them.
VarenFormats::NedRegionSpec Box(TUINT32 a_uiFlags, float a_fX)
{
	VarenFormats::NedRegionSpec oRegion;
	oRegion.m_uiFlags = a_uiFlags | ALWAYS;
	oRegion.m_afCentre = {a_fX, 0.0f, 0.0f};
	oRegion.m_afHalfExtents = {20.0f, 20.0f, 20.0f};
	return oRegion;
}

// The delay and the hold are in seconds. a_fX goes only into the position and gives cameras of one
// region distinct places; it does not tie the camera to a region, which comes from the list it is
// put in.
VarenFormats::NedFixedCamSpec Cam(TUINT32 a_uiFlags, float a_fX, float a_fEnterDelay, float a_fHoldTime)
{
	VarenFormats::NedFixedCamSpec oCam;
	oCam.m_uiFlags = a_uiFlags | ALWAYS;
	oCam.m_afPosition = {a_fX, -10.0f, -15.0f};
	oCam.m_fEnterDelay = a_fEnterDelay;
	oCam.m_fHoldTime = a_fHoldTime;
	oCam.m_fFOVBlendRate = 2.0f;
	return oCam;
}

// A follow camera of the camera manager on a hero, over regions and camera sets written for the
// test; frames are a quarter second, which sums exactly.
class FollowCameraRegions : public testing::Test
{
protected:
	static constexpr TFLOAT FRAME = 0.25f;

	// The tuning values are static, so they are reset first to keep another test's changes out.
	// The hero is placed in region A before the camera takes it as its target.
	void SetUp() override
	{
		APlomFollowCamera::ResetTuning();
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		FollowCameraTest::HeroControl::Place(*m_pHero, IN_A);
		// The cast is unchecked and relies on CT_FOLLOW yielding this class. The manager made the
		// camera, and the fixture never deletes it.
		m_pCamera = static_cast<APlomFollowCamera*>(m_oCameras.CreateCamera(ACamera::CT_FOLLOW));
		m_pCamera->SetPositionAndTarget(TVector4(0.0f, -10.0f, -30.0f, 1.0f), IN_A);
		m_pCamera->SetTarget(m_pHero);
		m_oPlayers.m_iPlayerIndex = 0;
		FollowCameraTest::HeroControl::SetFlags(*m_pHero, 0);
	}
	// Runs before the members are destroyed, so the camera lets go of the hero while both still
	// exist.
	void TearDown() override { m_pCamera->ClearTarget(); }

	// Takes the specs through the real path: written to an image, loaded as a container, then
	// handed to the manager's region function. The order of the vector gives the indices that
	// CamOf and GetRegion use.
	void LoadRegions(const std::vector<VarenFormats::NedRegionSpec>& a_rvecRegions)
	{
		VarenFormats::NedCameraSpec oSpec;
		oSpec.m_vecRegions = a_rvecRegions;
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteNedCamera(oImage, oSpec);
		m_oFiles.Add("NEDCamera.vrb", oImage);
		ASSERT_EQ(m_oNed.Load("NEDCamera.vrb", 0), Varen::TVRB::ERROR_OK);
		ASSERT_TRUE(m_oCameras.GetNedCameraFunction().Load(&m_oNed, nullptr, 0));
	}
	// Camera sets travel in a container of their own. Splines refer to them by the set's ID, not
	// by their place in this vector.
	void LoadSets(const std::vector<VarenFormats::SSSetSpec>& a_rvecSets)
	{
		VarenFormats::SSCameraSpec oSpec;
		oSpec.m_vecSets = a_rvecSets;
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteSSCamera(oImage, oSpec);
		m_oFiles.Add("SSCamera.vrb", oImage);
		ASSERT_EQ(m_oSS.Load("SSCamera.vrb", 0), Varen::TVRB::ERROR_OK);
		ASSERT_TRUE(m_oCameras.GetSSCameraFunction().Load(&m_oSS));
	}
	// The fixed cameras of region a_iRegion as loaded.
	NED::FixedCam* CamOf(TINT a_iRegion, TINT a_iCam)
	{
		// Points into the loaded data, not at a copy, so tests can compare it with the camera's
		// current one and watch m_sUses change. LoadRegions must have run, and both indices must
		// exist in what it loaded.
		return &m_oCameras.GetNedCameraFunction().GetRegion(a_iRegion)->m_pFixedCams.Get()[a_iCam];
	}
	// Advances one category by a single quarter-second frame and tells whether a fixed camera is
	// in force. The hero entity is not moved: passing OUTSIDE is how a test makes it leave a
	// region.
	TBOOL Fixed(TINT a_eCategory, const TVector4& a_rvHero = IN_A)
	{
		return Access::Fixed(*m_pCamera, FRAME, a_eCategory, a_rvHero);
	}

	// Members are destroyed from the bottom up, so the camera manager goes before the players and
	// containers it was given, and the level with the hero goes last.
	HeroTest::HeroLevel m_oLevel;
	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oNed;
	Varen::TVRB m_oSS;
	FakePlayers m_oPlayers;
	ACameraManager m_oCameras;
	APlomEntity* m_pHero = nullptr;
	APlomFollowCamera* m_pCamera = nullptr;
};

TEST_F(FollowCameraRegions, AFixedCameraIsEnteredAfterItsDelayAndHeldAfterItIsLost)
{
	VarenFormats::NedRegionSpec oA = Box(NED::RS_GENERAL, 0.0f);
	oA.m_vecFixedCams = {Cam(NED::RS_GENERAL, 0.0f, 1.0f, 0.5f)};
	LoadRegions({oA});
	NED::FixedCam* pCam = CamOf(0, 0);

	// Found continuously: pending for three frames, current on the fourth (1 s) and after.
	for (TINT i = 0; i < 3; i++) EXPECT_FALSE(Fixed(APlomFollowCamera::RC_GENERAL)) << "frame " << i;
	// The first pass is the entry itself; the other three show that the camera stays once entered.
	for (TINT i = 0; i < 4; i++) EXPECT_TRUE(Fixed(APlomFollowCamera::RC_GENERAL)) << "frame " << i;
	EXPECT_EQ(Access::Current(*m_pCamera), pCam);
	// The stored value is the situation bit that matched, without the ALWAYS bit that the camera's
	// flags also carry.
	EXPECT_EQ(Access::Region(*m_pCamera), TUINT32(NED::RS_GENERAL));
	// The situation category does not show a general camera.
	EXPECT_FALSE(Fixed(APlomFollowCamera::RC_SITUATION));

	// Lost: its 0.5 s hold runs out over two frames, then it is released and its use counted.
	EXPECT_TRUE(Fixed(APlomFollowCamera::RC_GENERAL, OUTSIDE));
	// Half of the hold is gone and the camera is still current. A use is counted on release, not
	// on entry, so the count is still 0.
	EXPECT_EQ(pCam->m_sUses, 0);
	EXPECT_FALSE(Fixed(APlomFollowCamera::RC_GENERAL, OUTSIDE));
	EXPECT_EQ(Access::Current(*m_pCamera), nullptr);
	EXPECT_EQ(pCam->m_sUses, 1);
	EXPECT_FALSE(Fixed(APlomFollowCamera::RC_GENERAL, OUTSIDE));
}

// Checks that the end of a situation beats the hold time. Both cameras have no enter delay, so one
// call enters them.
TEST_F(FollowCameraRegions, ACameraOfAnEndedSituationIsDroppedAtOnce)
{
	VarenFormats::NedRegionSpec oA = Box(NED::RS_ZJUMP | NED::RS_CANNON | NED::RS_GENERAL, 0.0f);
	// Long holds, so that only the drop releases them; the general camera's RF_HOLD keeps it.
	oA.m_vecFixedCams = {Cam(NED::RS_ZJUMP, 0.0f, 0.0f, 10.0f), Cam(NED::RS_CANNON, 1.0f, 0.0f, 10.0f)};
	LoadRegions({oA});
	struct Case
	{
		const char* m_szName;
		TINT m_iCam;
		TINT m_iZJumpState;
		TINT m_iHeroState;
	};
	const Case aCases[] = {
	    {"Z-jump chain ends", 0, 3, APlomEntity::STATE_ROLL},
	    {"hero leaves the cannon", 1, 0, APlomEntity::STATE_CANNON},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		APlomZJumpComponentTestAccess::HeroState(*m_pHero) = rCase.m_iZJumpState;
		FollowCameraTest::HeroControl::SetState(*m_pHero, rCase.m_iHeroState);
		ASSERT_TRUE(Fixed(APlomFollowCamera::RC_SITUATION));
		EXPECT_EQ(Access::Current(*m_pCamera), CamOf(0, rCase.m_iCam));

		// Ends both situations at once while the hero stays inside the region. The hold of 10 s
		// would last forty frames, so a release on the very next call can only come from the
		// situation's end.
		APlomZJumpComponentTestAccess::HeroState(*m_pHero) = 0;
		FollowCameraTest::HeroControl::SetState(*m_pHero, APlomEntity::STATE_ROLL);
		EXPECT_FALSE(Fixed(APlomFollowCamera::RC_SITUATION));
		// The cases share one camera, so the next case needs this one to have left nothing
		// current.
		EXPECT_EQ(Access::Current(*m_pCamera), nullptr);
	}
}

TEST_F(FollowCameraRegions, ACameraWithItsRegionStillSearchedAndHoldFlagStays)
{
	VarenFormats::NedRegionSpec oA = Box(NED::RS_ZJUMP, 0.0f);
	// The hold time is one frame, which would run out on the first call outside. Staying for four
	// frames therefore shows that RF_HOLD keeps the camera, not the timer.
	oA.m_vecFixedCams = {Cam(NED::RS_ZJUMP | NED::RF_HOLD, 0.0f, 0.0f, 0.25f)};
	LoadRegions({oA});
	// The state is left at 1 to the end of the test, so the Z-jump situation goes on being
	// searched. Resetting it would drop the camera as in the test above.
	APlomZJumpComponentTestAccess::HeroState(*m_pHero) = 1;
	ASSERT_TRUE(Fixed(APlomFollowCamera::RC_SITUATION));
	// The chain goes on outside the region: the camera is no longer found but is still held.
	for (TINT i = 0; i < 4; i++) EXPECT_TRUE(Fixed(APlomFollowCamera::RC_SITUATION, OUTSIDE)) << "frame " << i;
}

TEST_F(FollowCameraRegions, ACameraWithOneUseIsEnteredOnce)
{
	VarenFormats::NedRegionSpec oA = Box(NED::RS_GENERAL, 0.0f);
	VarenFormats::NedFixedCamSpec oCam = Cam(NED::RS_GENERAL, 0.0f, 0.0f, 0.0f);
	// With no delay and no hold, the first call enters and the first call outside releases. That
	// brings m_sUses to 1, the limit, and the three later frames back inside are refused.
	oCam.m_iMaxUses = 1;
	oA.m_vecFixedCams = {oCam};
	LoadRegions({oA});

	EXPECT_TRUE(Fixed(APlomFollowCamera::RC_GENERAL));
	EXPECT_FALSE(Fixed(APlomFollowCamera::RC_GENERAL, OUTSIDE));
	EXPECT_EQ(CamOf(0, 0)->m_sUses, 1);
	for (TINT i = 0; i < 3; i++) EXPECT_FALSE(Fixed(APlomFollowCamera::RC_GENERAL)) << "frame " << i;
}

// The situations, in priority order, with a fixed camera for each in one region around the hero.
TEST_F(FollowCameraRegions, TheSituationsAreSearchedInTheirOrder)
{
	// Region A carries the challenge bit but holds no challenge camera, so that case can succeed
	// only by searching at the entity's position in region B.
	const TUINT32 uiBits = NED::RS_HEROFLAG | NED::RS_HELP | NED::RS_CHALLENGE | NED::RS_LANDMARK | NED::RS_CANNON |
	                       NED::RS_ZJUMP | NED::RS_ZJUMP_KIND1;
	VarenFormats::NedRegionSpec oA = Box(uiBits, 0.0f);
	oA.m_vecFixedCams = {Cam(NED::RS_HEROFLAG, 1.0f, 0.0f, 1.0f),  Cam(NED::RS_HELP, 2.0f, 0.0f, 1.0f),
	                     Cam(NED::RS_LANDMARK, 3.0f, 0.0f, 1.0f),  Cam(NED::RS_CANNON, 4.0f, 0.0f, 1.0f),
	                     Cam(NED::RS_ZJUMP, 5.0f, 0.0f, 1.0f),     Cam(NED::RS_ZJUMP_KIND1, 6.0f, 0.0f, 1.0f)};
	// The challenge's camera stands in region B, where its entity is.
	VarenFormats::NedRegionSpec oB = Box(NED::RS_CHALLENGE, 100.0f);
	oB.m_vecFixedCams = {Cam(NED::RS_CHALLENGE, 7.0f, 0.0f, 1.0f)};
	LoadRegions({oA, oB});
	// A copy has an address of its own, so the vista case passes only if the search returns the
	// pointer the players supplied and not a camera of the region. It must outlive the loop, since
	// m_oPlayers points at it.
	NED::FixedCam oVista = *CamOf(0, 0);

	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiHeroFlags;
		TBOOL m_bHelp;
		TBOOL m_bChallenge;
		TBOOL m_bVista;
		TBOOL m_bLandmark;
		TINT m_iHeroState;
		TINT m_iZJumpState;
		TBOOL m_bKind1;
		TUINT32 m_uiFound;
		NED::FixedCam* m_pExpected;
	};
	const TINT ROLL = APlomEntity::STATE_ROLL;
	const TUINT32 FLAG = APlomFollowCamera::HERO_FLAG_CAMERA_REGION;
	// The first six cases also switch on at least one situation of lower priority, so a wrong
	// order returns another camera. The last one expects no camera and only the ALWAYS bit.
	const Case aCases[] = {
	    {"hero flag first", FLAG, TTRUE, TTRUE, TTRUE, TTRUE, APlomEntity::STATE_CANNON, 1, TFALSE, NED::RS_HEROFLAG, CamOf(0, 0)},
	    {"help before the challenge", 0, TTRUE, TTRUE, TTRUE, TTRUE, ROLL, 0, TFALSE, NED::RS_HELP, CamOf(0, 1)},
	    {"challenge at its entity", 0, TFALSE, TTRUE, TTRUE, TTRUE, ROLL, 0, TFALSE, NED::RS_CHALLENGE, CamOf(1, 0)},
	    {"vista", 0, TFALSE, TFALSE, TTRUE, TTRUE, ROLL, 0, TFALSE, NED::RS_VISTA, &oVista},
	    {"landmark", 0, TFALSE, TFALSE, TFALSE, TTRUE, APlomEntity::STATE_CANNON, 0, TFALSE, NED::RS_LANDMARK, CamOf(0, 2)},
	    {"cannon by flag", APlomFollowCamera::HERO_FLAG_CANNON, TFALSE, TFALSE, TFALSE, TFALSE, ROLL, 2, TFALSE, NED::RS_CANNON, CamOf(0, 3)},
	    {"Z-jump point", 0, TFALSE, TFALSE, TFALSE, TFALSE, ROLL, 2, TFALSE, NED::RS_ZJUMP, CamOf(0, 4)},
	    {"Z-jump point of kind 1", 0, TFALSE, TFALSE, TFALSE, TFALSE, ROLL, 4, TTRUE, NED::RS_ZJUMP_KIND1, CamOf(0, 5)},
	    {"Z-jump flight is no situation", 0, TFALSE, TFALSE, TFALSE, TFALSE, ROLL, 9, TFALSE, TUINT32(ALWAYS), nullptr},
	};
	// All inputs are written anew on each pass, so nothing of one case reaches the next.
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		FollowCameraTest::HeroControl::SetFlags(*m_pHero, rCase.m_uiHeroFlags);
		FollowCameraTest::HeroControl::SetState(*m_pHero, rCase.m_iHeroState);
		APlomZJumpComponentTestAccess::HeroState(*m_pHero) = rCase.m_iZJumpState;
		m_oPlayers.m_bHelpCamera = rCase.m_bHelp;
		m_oPlayers.m_bChallengePending = rCase.m_bChallenge;
		// The entity data is the same in all cases; m_bChallengePending alone decides whether it
		// counts.
		m_oPlayers.m_oChallenge.m_bHasEntity = TTRUE;
		m_oPlayers.m_oChallenge.m_uiDataFlags = ACameraPlayers::PendingChallenge::FLAG_USE_ENTITY;
		m_oPlayers.m_oChallenge.m_vEntityPosition = IN_B;
		m_oPlayers.m_pVistaCamera = rCase.m_bVista ? &oVista : nullptr;
		m_oPlayers.m_bLandmarkCamera = rCase.m_bLandmark;
		m_oPlayers.m_bZJumpPointKind1 = rCase.m_bKind1;

		// Asks the search directly instead of stepping Fixed, so the result does not depend on a
		// camera being entered or held.
		const Access::RegionSearch oSearch = Access::Search(*m_pCamera, APlomFollowCamera::RC_SITUATION, IN_A, TFALSE);
		EXPECT_EQ(oSearch.m_uiFound, rCase.m_uiFound);
		EXPECT_EQ(oSearch.m_pFixedCam, rCase.m_pExpected);
		// Whatever was searched must lie within the category's own regions; a bit left over after
		// the mask is a search that belongs elsewhere.
		EXPECT_EQ(oSearch.m_uiSearched & ~APlomFollowCamera::GetRegionsForCategory(APlomFollowCamera::RC_SITUATION), 0u);
	}
}

TEST_F(FollowCameraRegions, ASplineWithoutAFollowableSetIsNoSpline)
{
	// Only collects the three splines; this region itself is never loaded.
	VarenFormats::NedRegionSpec oA = Box(NED::RS_GENERAL | NED::RS_SPLINE, 0.0f);
	VarenFormats::NedSplineSpec oSpline;
	oSpline.m_uiFlags = NED::RS_GENERAL | NED::RS_SPLINE | ALWAYS | NED::RF_SPLINE_NEAREST;
	// Track rate 2 per second, FOV blend rate 3, enter delay 0.25.
	oSpline.m_afValues = {5.0f, 0.0f, 0.0f, 2.0f, 0.0f, 3.0f, 0.25f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
	struct Case
	{
		const char* m_szName;
		TINT m_iSetID;
		TBOOL m_bFollowed;
	};
	// Set 3 is never written, and set 2 is written without keys. Both must leave the camera
	// without a spline.
	const Case aCases[] = {{"set with keys", 1, TTRUE}, {"set without keys", 2, TFALSE}, {"missing set", 3, TFALSE}};
	for (const Case& rCase : aCases) {
		oSpline.m_iSetID = rCase.m_iSetID;
		oA.m_vecSplines.push_back(oSpline);
	}
	// Only one spline per region is followed, so each case gets a region of its own.
	std::vector<VarenFormats::NedRegionSpec> vecRegions;
	for (TINT i = 0; i < 3; i++) {
		VarenFormats::NedRegionSpec oRegion = Box(NED::RS_GENERAL | NED::RS_SPLINE, 100.0f * TFLOAT(i));
		oRegion.m_vecSplines = {oA.m_vecSplines[size_t(i)]};
		vecRegions.push_back(oRegion);
	}
	LoadRegions(vecRegions);
	VarenFormats::SSSetSpec oSet;
	oSet.m_iID = 1;
	oSet.m_vecKeys.resize(2);
	oSet.m_vecKeys[0].m_afPosition = {-10.0f, -5.0f, 10.0f};
	oSet.m_vecKeys[1].m_afPosition = {10.0f, -5.0f, 10.0f};
	oSet.m_vecKeys[1].m_fTime = 1.0f;
	VarenFormats::SSSetSpec oEmpty;
	oEmpty.m_iID = 2;
	LoadSets({oSet, oEmpty});

	for (TINT i = 0; i < 3; i++) {
		SCOPED_TRACE(aCases[i].m_szName);
		const TVector4 vHero(100.0f * TFLOAT(i), -2.0f, 0.0f, 1.0f);
		TVector4 vPos = m_pCamera->GetMatrix().m_mTransform.GetTranslation();
		TFLOAT fRate = 0.0f;
		// The enter delay of 0.25 s equals one frame, so a spline with a usable set is followed
		// from the first call.
		EXPECT_EQ(Access::Spline(*m_pCamera, FRAME, vHero, vPos, fRate), aCases[i].m_bFollowed);
		EXPECT_EQ(Access::CurrentSpline(*m_pCamera) != nullptr, aCases[i].m_bFollowed);
		if (!aCases[i].m_bFollowed) continue;
		EXPECT_EQ(fRate, 3.0f);
		// The spline point lies on the keys' line.
		EXPECT_NEAR(vPos.y, -5.0f, 1e-3f);
		EXPECT_NEAR(vPos.z, 10.0f, 1e-3f);
		// The tracked hero point moves half way (2 per second over a quarter second).
		const TVector4 vMoved(10.0f, -2.0f, 0.0f, 1.0f);
		// x = 10 is still inside the first box, so the spline stays in force while the tracked
		// point moves.
		ASSERT_TRUE(Access::Spline(*m_pCamera, FRAME, vMoved, vPos, fRate));
		// The first call put the tracked point at x = 0; this step adds 2 * 0.25 * (10 - 0) = 5.
		EXPECT_NEAR(Access::SplineHeroPos(*m_pCamera).x, 5.0f, 1e-4f);
		// Leaving the first region releases it after its hold, so the later cases start afresh.
		for (TINT f = 0; f < 5; f++) Access::Spline(*m_pCamera, FRAME, OUTSIDE, vPos, fRate);
		ASSERT_EQ(Access::CurrentSpline(*m_pCamera), nullptr);
	}
}

TEST_F(FollowCameraRegions, ZoneDistancesFollowTheZoneUnderTheHero)
{
	const TFLOAT fRadius = 2.0f;
	VarenFormats::NedRegionSpec oGradual = Box(NED::RF_TRACK, 0.0f);
	oGradual.m_afDistances = {5.0f, 10.0f, 15.0f};
	VarenFormats::NedRegionSpec oSharp = Box(0, 100.0f);
	oSharp.m_afDistances = {8.0f, 12.0f, 30.0f};
	VarenFormats::NedRegionSpec oInvalid = Box(0, 200.0f);
	oInvalid.m_afDistances = {10.0f, 8.0f, 20.0f};
	LoadRegions({oGradual, oSharp, oInvalid});
	const NED::Region* pGradual = m_oCameras.GetNedCameraFunction().GetRegion(0);
	const NED::Region* pSharp = m_oCameras.GetNedCameraFunction().GetRegion(1);
	// Expected values include the hero's radius, which is added to the distances of a zone and to
	// the defaults alike.
	auto Expect = [&](TFLOAT a_fMin, TFLOAT a_fIdeal, TFLOAT a_fMax) {
		TFLOAT fMin, fIdeal, fMax;
		Access::Distances(*m_pCamera, fMin, fIdeal, fMax);
		EXPECT_NEAR(fMin, a_fMin, 1e-4f);
		EXPECT_NEAR(fIdeal, a_fIdeal, 1e-4f);
		EXPECT_NEAR(fMax, a_fMax, 1e-4f);
	};

	// With TTRUE the zone's distances apply within this call: 5, 10 and 15 plus the radius of 2.
	Access::Zone(*m_pCamera, FRAME, IN_A, fRadius, TTRUE);
	EXPECT_EQ(Access::Zone(*m_pCamera), pGradual);
	Expect(7.0f, 12.0f, 17.0f);
	// Into the sharp zone: the gradual one is held for 0.5 s after the hero was last in it, then
	// the distances jump.
	Access::Zone(*m_pCamera, FRAME, IN_A, fRadius, TFALSE);
	// This frame uses 0.25 s of the hold, so the old zone remains; the next one reaches 0.5 s and
	// switches.
	Access::Zone(*m_pCamera, FRAME, IN_B, fRadius, TFALSE);
	EXPECT_EQ(Access::Zone(*m_pCamera), pGradual);
	Access::Zone(*m_pCamera, FRAME, IN_B, fRadius, TFALSE);
	EXPECT_EQ(Access::Zone(*m_pCamera), pSharp);
	Expect(10.0f, 14.0f, 32.0f);

	// A zone whose minimum exceeds its ideal distance counts as none: the defaults plus the radius.
	VarenTest::AssertCapture oCapture;
	// The minimum of 10 exceeds the ideal of 8, so the zone is rejected although the hero stands
	// in it.
	Access::Zone(*m_pCamera, FRAME, TVector4(200.0f, -2.0f, 0.0f, 1.0f), fRadius, TTRUE);
	EXPECT_EQ(Access::Zone(*m_pCamera), nullptr);
	Expect(APlomFollowCamera::ms_fDefaultMinDist + fRadius, APlomFollowCamera::ms_fDefaultIdealDist + fRadius,
	       APlomFollowCamera::ms_fDefaultMaxDist + fRadius);
	// The string is the text of the asserted condition, so renaming either field means changing it
	// here too.
	EXPECT_TRUE(oCapture.Saw("pCurrent->m_fCameraMinDist <= pCurrent->m_fCameraIdealDist"));

	// Without a zone the distances glide toward the defaults, 3 per second of the way.
	Access::Zone(*m_pCamera, FRAME, IN_A, fRadius, TTRUE);
	// The call before set the distances back to 7, 12 and 17, the start of the glide. Here the
	// zone is gone on the first frame outside.
	Access::Zone(*m_pCamera, FRAME, OUTSIDE, fRadius, TFALSE);
	EXPECT_EQ(Access::Zone(*m_pCamera), nullptr);
	// One frame covers 3 * 0.25 = 0.75 of the way, giving 8.5, 34.5 and 39.5. The goals 9, 42 and
	// 47 are the default distances plus the radius written out, so a change of the defaults must
	// be carried over here.
	Expect(7.0f + 0.75f * (9.0f - 7.0f), 12.0f + 0.75f * (42.0f - 12.0f), 17.0f + 0.75f * (47.0f - 17.0f));
}

} // namespace
} // namespace CameraTest
