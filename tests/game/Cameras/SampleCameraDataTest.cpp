// The sample level's camera regions, camera sets and camera shakes, as the sample-data tool
// writes them, read back through the engine's container reader and the cameras' own readers.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TMath.h"
#include "engine/Varen/TUtil.h"
#include "game/Cameras/ACameraShakeFunction.h"
#include "game/Cameras/ANedCameraFunction.h"
#include "game/Cameras/ASSCameraFunction.h"
#include "tests/engine/File/FileManagerFixture.h"
#include "tests/game/Cameras/CameraTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/sampledata/SampleLevel.h"

#ifdef VAREN_SANITIZE
#include "tests/engine/File/LowArena.h"
#endif

namespace {

using Varen::TQuaternion;
using Varen::TVector4;

class SampleCameraDataTest : public VarenTest::FileManagerFixture
{
protected:
	void SetUp() override
	{
		VarenTest::FileManagerFixture::SetUp();
		ASSERT_TRUE(SampleData::WriteLevelFiles(Path("Data"), "Camera"));
#ifdef VAREN_SANITIZE
		// Containers made from now on are placed below 4 GiB.
		Varen::TVRB::SetDefaultMemoryFunctions(&VarenTest::ArenaAllocate, &VarenTest::ArenaFree, nullptr);
#endif
		m_pNed = new Varen::TVRB;
		m_pSS = new Varen::TVRB;
		Varen::TVRB::SetDefaultMemoryFunctions(nullptr, nullptr, nullptr);
		m_oLog.Clear();
	}

	void TearDown() override
	{
		delete m_pNed;
		delete m_pSS;
		VarenTest::FileManagerFixture::TearDown();
	}

	Varen::TVRB* m_pNed = nullptr;
	Varen::TVRB* m_pSS = nullptr;
	VarenTest::LogCapture m_oLog;
};

TEST_F(SampleCameraDataTest, TheSampleRegionsAndSetsReadCleanly)
{
	ASSERT_EQ(m_pNed->Load(Abs("Data/TestBed/NEDCamera.vrb").c_str(), 0), Varen::TVRB::ERROR_OK);
	ASSERT_EQ(m_pSS->Load(Abs("Data/TestBed/SSCamera.vrb").c_str(), 0), Varen::TVRB::ERROR_OK);
	// The landmark the vista camera scores on is instance 4 of the sample terrain.
	CameraTest::FakeTerrainInstances oInstances(5);
	ANedCameraFunction oNed;
	ASSERT_TRUE(oNed.Load(m_pNed, oInstances.Data(), oInstances.Count()));
	ASSERT_EQ(oNed.GetRegionCount(), 5);
	ASSCameraFunction oSS;
	ASSERT_TRUE(oSS.Load(m_pSS));
	ASSERT_EQ(oSS.GetSetCount(), 2);

	// The zone about the hero's start gives the follow camera its distances.
	const ANedCameraFunction::Region* pZone = oNed.FindRegionAt(TVector4(-40.0f, -1.0f, 33.0f, 1.0f), ANedCameraFunction::RS_GENERAL);
	ASSERT_NE(pZone, nullptr);
	EXPECT_EQ(pZone->m_iRegionID, 1);
	EXPECT_LE(pZone->m_fCameraMinDist, pZone->m_fCameraIdealDist);
	EXPECT_LE(pZone->m_fCameraIdealDist, pZone->m_fCameraMaxDist);

	// Regions, special modes and input: beside the start a general fixed camera, entered after a
	// second, in a region that keeps the zone's distances.
	const TVector4 vBeside(-15.0f, -1.0f, 45.0f, 1.0f);
	const ANedCameraFunction::FixedCam* pStartCam =
	    oNed.FindFixedCamera(vBeside, TVector4(-15.0f, -12.0f, 30.0f, 1.0f), ANedCameraFunction::RS_GENERAL);
	ASSERT_NE(pStartCam, nullptr);
	EXPECT_EQ(pStartCam->m_fEnterDelay, 1.0f);
	const ANedCameraFunction::Region* pBeside = oNed.FindRegionAt(vBeside, ANedCameraFunction::RS_ALWAYS);
	ASSERT_NE(pBeside, nullptr);
	EXPECT_EQ(pBeside->m_fCameraIdealDist, pZone->m_fCameraIdealDist);
	EXPECT_EQ(pBeside->m_fCameraMaxDist, pZone->m_fCameraMaxDist);

	// The vista camera before the landmark.
	const ANedCameraFunction::FixedCam* pVista = oNed.FindFixedCamera(TVector4(120.0f, -1.0f, 0.0f, 1.0f),
	                                                                  TVector4(120.0f, -10.0f, -30.0f, 1.0f),
	                                                                  ANedCameraFunction::RS_VISTA);
	ASSERT_NE(pVista, nullptr);
	EXPECT_EQ(oNed.FindVistaCamera(0), pVista);
	ASSERT_EQ(pVista->m_iNumInstances, 1);
	EXPECT_EQ(pVista->m_piInstances.Get()[0].m_pInstance.Get(), oInstances.At(4));

	// The buildings' vista sees what its view holds: it lists no instances.
	const ANedCameraFunction::FixedCam* pBuildingVista = oNed.FindVistaCamera(SampleData::VISTA_BUILDINGS);
	ASSERT_NE(pBuildingVista, nullptr);
	EXPECT_NE(pBuildingVista, pVista);
	EXPECT_EQ(pBuildingVista->m_iNumInstances, 0);
	EXPECT_EQ(pBuildingVista->m_vPosition.z, SampleData::BUILDING_VISTA_Z);
	EXPECT_EQ(oNed.FindRegionAt(TVector4(0.0f, -10.0f, -90.0f, 1.0f), ANedCameraFunction::RS_GENERAL), nullptr);

	// The ride region's spline: set 10, which chains to set 11.
	const ANedCameraFunction::SplineRef* pSpline = oNed.FindSpline(TVector4(5.0f, -1.0f, 80.0f, 1.0f), ANedCameraFunction::RS_GENERAL);
	ASSERT_NE(pSpline, nullptr);
	const ASSCameraFunction::SSCam* pSweep = oSS.FindSet(pSpline->m_iSSCamID);
	ASSERT_NE(pSweep, nullptr);
	ASSERT_NE(oSS.FindSet(pSweep->m_iNextID), nullptr);
	TVector4 vSpline(0.0f, 0.0f, 0.0f, 1.0f);
	TQuaternion qRotation;
	float fFOV = 0.0f;
	const TVector4 vTarget(5.0f, -1.0f, 80.0f, 1.0f);
	ASSERT_TRUE(ASSCameraFunction::Follow(pSweep, pSweep->m_vAxisStart, pSweep->m_vAxisEnd, vTarget, vTarget, vSpline, qRotation,
	                                      fFOV, pSpline->m_fRadius, pSpline->m_fMinOffset, pSpline->m_fOffsetRadiantAngle, 0.0f,
	                                      pSpline->m_iFLAGS));
	EXPECT_NEAR(vSpline.z, 60.0f, 1e-3f);
	EXPECT_GT(vSpline.x, -40.0f);
	EXPECT_LT(vSpline.x, 5.0f);

	ASSCameraFunction::SSKeyFrame oFrame{};
	EXPECT_TRUE(ASSCameraFunction::EvaluateSmooth(oSS.FindSet(pSweep->m_iNextID), 1.5f, oFrame, nullptr, nullptr, nullptr));
	EXPECT_TRUE(m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_ERROR).empty()) << m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_ERROR).front();
}

// The street's start view: one fixed camera for the level start, a respawn and the frame update
// while the hero is about its start, low behind the hero on its line up the street, near enough
// to show it and flat enough that the street's far end and the horizon stay in a wide view.
TEST_F(SampleCameraDataTest, TheStreetStartsOnALowViewUpTheStreet)
{
	ASSERT_EQ(m_pNed->Load(Abs("Data/LastResort/NEDCamera.vrb").c_str(), 0), Varen::TVRB::ERROR_OK);
	ANedCameraFunction oNed;
	ASSERT_TRUE(oNed.Load(m_pNed, nullptr, 0));
	// The hero at rest on its start point, the camera still where the level start put it.
	const TVector4 vHero(4.0f, -1.0f, -52.0f, 1.0f);
	const ANedCameraFunction::FixedCam* pCam = oNed.FindFixedCamera(vHero, vHero, ANedCameraFunction::RS_GENERAL);
	ASSERT_NE(pCam, nullptr);
	EXPECT_EQ(oNed.FindFixedCamera(vHero, pCam->m_vPosition, ANedCameraFunction::RS_LEVELSTART), pCam);
	EXPECT_EQ(oNed.FindFixedCamera(vHero, pCam->m_vPosition, ANedCameraFunction::RS_RESPAWN), pCam);
	EXPECT_NE(pCam->m_iFLAGS & ANedCameraFunction::RF_LOOKATHERO, 0);
	EXPECT_EQ(pCam->m_fEnterDelay, 0.0f);

	TVector4 vToHero = vHero - pCam->m_vPosition;
	vToHero.w = 0.0f;
	EXPECT_GT(vToHero.z, 0.0f) << "behind the hero, looking north";
	EXPECT_LT(Varen::TMath::Abs(vToHero.x), 1.0f);
	EXPECT_LT(vToHero.Magnitude(), 15.0f);
	// Looking down at the hero by less than half the height of the view of a 16:9 screen.
	const float fDown = std::atan2(vToHero.y, std::sqrt(vToHero.x * vToHero.x + vToHero.z * vToHero.z));
	const float fHalfHeight = std::atan(std::tan(0.5f * pCam->m_fFOV) * 9.0f / 16.0f);
	EXPECT_GT(fDown, 0.0f);
	EXPECT_LT(fDown, 0.6f * fHalfHeight);

	// Past the start region the street's zone has no fixed camera: the follow camera takes over.
	EXPECT_EQ(oNed.FindFixedCamera(TVector4(4.0f, -1.0f, -30.0f, 1.0f), vHero, ANedCameraFunction::RS_GENERAL), nullptr);
	EXPECT_TRUE(m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_ERROR).empty());
}

TEST_F(SampleCameraDataTest, TheSampleCameraShakesReadCleanly)
{
	Varen::TVRB oCommon, oLevel;
	ASSERT_EQ(oCommon.Load(Abs("Data/Common/CameraShakeCommon.vrb").c_str(), 0), Varen::TVRB::ERROR_OK);
	ASSERT_EQ(oLevel.Load(Abs("Data/TestBed/CameraShake.vrb").c_str(), 0), Varen::TVRB::ERROR_OK);
	ACameraShakeFunction::LoadCommonShakes(&oCommon);
	ASSERT_NE(ACameraShakeFunction::GetCommonShake(ACameraShakeFunction::SHAKE_CUSTOM_TOTAL - 1), nullptr);
	EXPECT_TRUE(ACameraShakeFunction::GetCommonShake(2)->m_iStatusFlag & ACameraShakeFunction::SF_LOOPING_EFFECT_CONSTANT)
	    << "the hot plate's shake holds until stopped";
	ACameraShakeFunction::UnloadCommonShakes();
	{
		ACameraShakeFunction oShakes;
		oShakes.LoadLevelData(&oLevel);
		ASSERT_NE(oShakes.GetLevelShakes(), nullptr);
		EXPECT_EQ(oShakes.GetLevelShakes()->m_iCount, 1);
		const ACameraShakeFunction::ShakeData* pRumble = oShakes.FindLevelShake(1);
		ASSERT_NE(pRumble, nullptr);
		EXPECT_TRUE(pRumble->m_iStatusFlag & ACameraShakeFunction::SF_ENABLED) << "on from the level's start";
	}
	EXPECT_TRUE(m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_ERROR).empty()) << m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_ERROR).front();
}

} // namespace
