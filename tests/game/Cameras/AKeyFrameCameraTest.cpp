// Keyframe camera: loading, the shot clock and chaining, cuts and blends of both modes, fades
// and skipping, over sets made by the SS writer and a fake player manager.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/AKeyFrameCamera.h"
#include "tests/game/Cameras/CameraTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Input/GameInputTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/SSCameraWriter.h"

namespace {

using Varen::TVector4;
using VarenFormats::SSCameraSpec;
using VarenFormats::SSKeySpec;
using VarenFormats::SSSetSpec;
using SSCam = ASSCameraFunction::SSCam;

constexpr float KEY_FRAME_FRAME = 1.0f / 60.0f;
// The key that the keyboard's skip action is bound to by default.
constexpr TINT SKIP_KEY = 0x20033;

SSKeySpec KeyAt(float a_fTime, float a_fX, float a_fFade = 0.0f)
{
	SSKeySpec oKey;
	oKey.m_fTime = a_fTime;
	oKey.m_afPosition = {a_fX, 0.0f, 0.0f};
	oKey.m_fFade = a_fFade;
	return oKey;
}

SSSetSpec Set(int a_iID, std::vector<SSKeySpec> a_vecKeys, int a_iNextID = -1, uint32_t a_uiFlags = 0)
{
	SSSetSpec oSet;
	oSet.m_iID = a_iID;
	oSet.m_vecKeys = std::move(a_vecKeys);
	oSet.m_iNextID = a_iNextID;
	oSet.m_uiFlags = a_uiFlags;
	return oSet;
}

// The player manager, the viewports' fades and the terrain as the keyframe camera sees them.
class KeyFramePlayers : public CameraTest::FakePlayers
{
public:
	void OnKeyFrameSetChanged(const SSCam* a_pSet) override { m_vecChanged.push_back(a_pSet->m_iID); }
	TINT GetControllerForCamera(const ACamera*) override { return m_iController; }
	void OnKeyFrameSequenceSkipped() override { m_iSkipped++; }
	TBOOL IsViewAreaReady() override { return m_bReady; }
	TINT GetViewportForCamera(const ACamera*) override { return m_iViewport; }
	TBOOL IsFadingOut(TINT) override { return m_bFadingOut; }
	TBOOL IsFadingIn(TINT) override { return m_bFadingIn; }
	TFLOAT GetFadeAlpha(TINT) override { return m_fAlpha; }
	void StopFade(TINT) override
	{
		m_bFadingIn = TFALSE;
		m_iStops++;
	}
	void SetFadeAlpha(TFLOAT a_fAlpha, TINT) override
	{
		m_fAlpha = a_fAlpha;
		m_iAlphaWrites++;
	}

	std::vector<int> m_vecChanged;
	TINT m_iController = -1;
	int m_iSkipped = 0;
	TBOOL m_bReady = TTRUE;
	TINT m_iViewport = -1;
	TBOOL m_bFadingOut = TFALSE;
	TBOOL m_bFadingIn = TFALSE;
	TFLOAT m_fAlpha = 0.0f;
	int m_iStops = 0;
	int m_iAlphaWrites = 0;
};

// The level's sets, read from the SS writer's block into a camera manager.
class LevelSets
{
public:
	explicit LevelSets(const SSCameraSpec& a_rSpec)
	{
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteSSCamera(oImage, a_rSpec);
		m_oFiles.Add("SSCamera.vrb", oImage);
		EXPECT_EQ(m_oVRB.Load("SSCamera.vrb", 0), Varen::TVRB::ERROR_OK);
		EXPECT_TRUE(m_oManager.GetSSCameraFunction().Load(&m_oVRB));
	}

	const SSCam* Find(int a_iID) { return m_oManager.GetSSCameraFunction().FindSet(a_iID); }

private:
	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
	ACameraManager m_oManager;
};

float X(const ACamera& a_rCamera) { return a_rCamera.GetMatrix().m_mTransform.GetTranslation().x; }

// a_iFrames updates of one frame each.
void Frames(AKeyFrameCamera& a_rCamera, int a_iFrames)
{
	for (int i = 0; i < a_iFrames; i++) a_rCamera.OnUpdate(KEY_FRAME_FRAME);
}

TEST(KeyFrameCameraTest, LoadRefusesMissingNegativeAndKeylessSetsAndStandsAtTheFirstKey)
{
	KeyFramePlayers oPlayers;
	SSSetSpec oKeyless = Set(3, {});
	LevelSets oSets({{Set(1, {KeyAt(0, 5), KeyAt(2, 15)}), oKeyless}});
	AKeyFrameCamera oCamera;
	ASSERT_TRUE(oCamera.Load(1));
	for (int iID : {-1, 99, 3}) {
		EXPECT_FALSE(oCamera.Load(iID)) << iID;
		EXPECT_EQ(oCamera.GetSSCam(), nullptr) << iID;
		EXPECT_EQ(oCamera.GetTotalTime(), 0.0f) << iID;
		EXPECT_EQ(oCamera.GetTime(), 0.0f) << iID;
	}
	EXPECT_FALSE(oCamera.Load(nullptr));

	ASSERT_TRUE(oCamera.Load(1));
	EXPECT_EQ(oCamera.GetSSCam(), oSets.Find(1));
	EXPECT_EQ(oCamera.GetTotalTime(), 2.0f);
	EXPECT_EQ(X(oCamera), 5.0f);
	EXPECT_EQ(oPlayers.m_vecChanged, (std::vector<int>{1, 1}));
	EXPECT_FALSE(oCamera.IsPlaying());
}

TEST(KeyFrameCameraTest, AShotWhoseKeysAreAllAtZeroEndsOrChainsOnItsFirstUpdate)
{
	KeyFramePlayers oPlayers;
	LevelSets oSets({{Set(1, {KeyAt(0, 0), KeyAt(0, 1)}), Set(2, {KeyAt(0, 0), KeyAt(0, 1)}, 3), Set(3, {KeyAt(0, 7), KeyAt(2, 9)})}});
	AKeyFrameCamera oCamera;
	ASSERT_TRUE(oCamera.Load(1));
	oCamera.Play();
	oCamera.OnUpdate(KEY_FRAME_FRAME);
	EXPECT_FALSE(oCamera.IsPlaying());
	EXPECT_EQ(oCamera.GetTime(), 0.0f);

	ASSERT_TRUE(oCamera.Load(2));
	oCamera.Play();
	oCamera.OnUpdate(KEY_FRAME_FRAME);
	EXPECT_TRUE(oCamera.IsPlaying());
	EXPECT_EQ(oCamera.GetSSCam(), oSets.Find(3));
	EXPECT_EQ(oCamera.GetTime(), 0.0f);
	EXPECT_EQ(X(oCamera), 7.0f);
}

TEST(KeyFrameCameraTest, AChainedShotCarriesTheSkipFlagAndTheLastShotFinishesAtItsEnd)
{
	KeyFramePlayers oPlayers;
	LevelSets oSets({{Set(1, {KeyAt(0, 0), KeyAt(0.5f, 1)}, 2), Set(2, {KeyAt(0, 4), KeyAt(0.5f, 6)})}});
	AKeyFrameCamera oCamera;
	ASSERT_TRUE(oCamera.Load(1));
	oCamera.Play();
	oCamera.Skip();
	Frames(oCamera, 31);
	EXPECT_EQ(oCamera.GetSSCam(), oSets.Find(2));
	EXPECT_TRUE(oCamera.IsSkipped());
	Frames(oCamera, 31);
	EXPECT_FALSE(oCamera.IsPlaying());
	EXPECT_EQ(oCamera.GetTime(), 0.5f);
}

TEST(KeyFrameCameraTest, WhileTheTerrainLoadsTheClockStopsButTheCameraBlendsAndFades)
{
	KeyFramePlayers oPlayers;
	oPlayers.m_iViewport = 0;
	LevelSets oSets({{Set(1, {KeyAt(0, 0, 0.0f), KeyAt(1, 10, 1.0f), KeyAt(2, 20, 0.0f)})}});
	AKeyFrameCamera oCamera;
	ASSERT_TRUE(oCamera.Load(1));
	oCamera.Play();
	Frames(oCamera, 30);
	const float fTime = oCamera.GetTime();
	const float fKeyX = oCamera.GetKeyFrame().m_vPosition.x;
	const float fAlpha = oCamera.GetKeyFrame().m_fFade;
	ASSERT_GT(fKeyX - X(oCamera), 0.5f); // the camera lags its keyframe

	oPlayers.m_bReady = TFALSE;
	oPlayers.m_fAlpha = 0.0f;
	float fPrevious = X(oCamera);
	for (int i = 0; i < 10; i++) {
		oCamera.OnUpdate(KEY_FRAME_FRAME);
		EXPECT_GT(X(oCamera), fPrevious) << i;
		fPrevious = X(oCamera);
	}
	EXPECT_EQ(oCamera.GetTime(), fTime);
	EXPECT_EQ(oPlayers.m_fAlpha, fAlpha);
	EXPECT_GT(fAlpha, 0.0f);
}

// With the keys 0 at x 0 and 1 at x 10, the key at 1 s that follows them in each row.
TEST(KeyFrameCameraTest, LinearKeysAtTheirPredecessorsTimeAreCutToAndAHoldRaisesTheBlendFloor)
{
	const struct
	{
		const char* m_szName;
		SSKeySpec m_oThird;
		float m_fFourthTime;
	} aCases[] = {
	    {"same time as its predecessor", KeyAt(1, 50), 3},
	    {"later key", KeyAt(1.5f, 50), 3},
	};
	float afLag[2] = {};
	for (int c = 0; c < 2; c++) {
		KeyFramePlayers oPlayers;
		LevelSets oSets({{Set(1, {KeyAt(0, 0), KeyAt(1, 10), aCases[c].m_oThird, KeyAt(aCases[c].m_fFourthTime, 60)})}});
		AKeyFrameCamera oCamera;
		ASSERT_TRUE(oCamera.Load(1));
		oCamera.Play();
		Frames(oCamera, 61);
		afLag[c] = oCamera.GetKeyFrame().m_vPosition.x - X(oCamera);
	}
	EXPECT_EQ(afLag[0], 0.0f) << aCases[0].m_szName;
	EXPECT_GT(afLag[1], 1.0f) << aCases[1].m_szName;

	// A key repeated (a hold at x 10 from 1 s) pulls the camera in as the keyframe nears it.
	float afHoldLag[2] = {};
	for (int c = 0; c < 2; c++) {
		KeyFramePlayers oPlayers;
		LevelSets oSets({{Set(1, {KeyAt(0, 0), KeyAt(1, 10), KeyAt(2, c == 0 ? 10.0f : 20.0f)})}});
		AKeyFrameCamera oCamera;
		ASSERT_TRUE(oCamera.Load(1));
		oCamera.Play();
		Frames(oCamera, 57);
		afHoldLag[c] = oCamera.GetKeyFrame().m_vPosition.x - X(oCamera);
	}
	EXPECT_LT(afHoldLag[0], afHoldLag[1] * 0.75f);
}

TEST(KeyFrameCameraTest, InSplineModeACameraWithinTheHoldOfAHeldKeyStaysPut)
{
	for (float fHoldDistanceSq : {4.0f, 0.0f}) {
		KeyFramePlayers oPlayers;
		std::vector<SSKeySpec> vecKeys = {KeyAt(0, 5), KeyAt(1, 5), KeyAt(2, 5), KeyAt(3, 5)};
		for (SSKeySpec& rKey : vecKeys) {
			rKey.m_vecPositionEase = {{0, 0}, {0, 0}, {1, 1}, {1, 1}};
			rKey.m_vecRotationEase = rKey.m_vecPositionEase;
		}
		SSSetSpec oSet = Set(1, vecKeys, -1, ASSCameraFunction::SSF_SMOOTH);
		oSet.m_fHoldDistanceSq = fHoldDistanceSq;
		oSet.m_fHoldRotationTolerance = 0.01f;
		oSet.m_fPositionRate = 2.0f;
		LevelSets oSets({{oSet}});
		AKeyFrameCamera oCamera;
		ASSERT_TRUE(oCamera.Load(1));
		oCamera.Play();
		EXPECT_EQ(X(oCamera), 5.0f);
		Varen::TMatrix44 mMoved = oCamera.GetMatrix().m_mTransform;
		mMoved.GetTranslation().x = 6.0f;
		oCamera.SetTransform(mMoved);
		Frames(oCamera, 10);
		if (fHoldDistanceSq > 0.0f)
			EXPECT_EQ(X(oCamera), 6.0f);
		else
			EXPECT_LT(X(oCamera), 5.9f);
	}
}

TEST(KeyFrameCameraTest, AFadeInIsNotCutShortUntilTheShotAsksForMoreBlack)
{
	KeyFramePlayers oPlayers;
	oPlayers.m_iViewport = 1;
	LevelSets oSets({{Set(1, {KeyAt(0, 0, 0.5f), KeyAt(10, 0, 0.5f)}), Set(2, {KeyAt(0, 0, 0.9f), KeyAt(10, 0, 0.9f)})}});
	for (int iSet : {1, 2}) {
		AKeyFrameCamera oCamera;
		ASSERT_TRUE(oCamera.Load(iSet));
		oCamera.Play();
		oPlayers.m_bFadingIn = TTRUE;
		oPlayers.m_fAlpha = 0.8f;
		oPlayers.m_iStops = 0;
		oCamera.OnUpdate(KEY_FRAME_FRAME);
		if (iSet == 1) {
			EXPECT_TRUE(oPlayers.m_bFadingIn);
			EXPECT_EQ(oPlayers.m_fAlpha, 0.8f);
		}
		else {
			EXPECT_EQ(oPlayers.m_iStops, 1);
			EXPECT_EQ(oPlayers.m_fAlpha, 0.9f);
		}
	}
	// While fading to black, and after a skip, the shot leaves the fade alone.
	AKeyFrameCamera oCamera;
	ASSERT_TRUE(oCamera.Load(2));
	oCamera.Play();
	oPlayers.m_bFadingIn = TFALSE;
	oPlayers.m_bFadingOut = TTRUE;
	oPlayers.m_iAlphaWrites = 0;
	oCamera.OnUpdate(KEY_FRAME_FRAME);
	oPlayers.m_bFadingOut = TFALSE;
	oCamera.Skip();
	oCamera.OnUpdate(KEY_FRAME_FRAME);
	EXPECT_EQ(oPlayers.m_iAlphaWrites, 0);
}

TEST(KeyFrameCameraTest, JumpingPastTheLastKeyIsReportedAndUsesTheLastKeyAndWithoutASetDoesNothing)
{
	KeyFramePlayers oPlayers;
	LevelSets oSets({{Set(1, {KeyAt(0, 0), KeyAt(1, 10), KeyAt(2, 20)})}});
	AKeyFrameCamera oCamera;
	oCamera.JumpToKeyFrame(5);
	EXPECT_EQ(oCamera.GetTime(), 0.0f);
	ASSERT_TRUE(oCamera.Load(1));
	VarenTest::AssertCapture oCapture;
	oCamera.JumpToKeyFrame(3);
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(oCamera.GetKeyFrame().m_vPosition.x, 20.0f);
	EXPECT_EQ(oCamera.GetTime(), 2.0f);
}

// The skip is read from the keyboard, player 0's controller.
class KeyFrameSkipTest : public VarenTest::GameInputTest
{
protected:
	void SetUp() override
	{
		GameInputTest::SetUp();
		CreateManager();
		m_pMap = std::make_unique<APlomInputMap>();
	}
	void TearDown() override
	{
		m_pMap.reset();
		GameInputTest::TearDown();
	}
	void PressSkip()
	{
		Key(SKIP_KEY, TTRUE);
		Update(KEY_FRAME_FRAME);
		m_pMap->Update(KEY_FRAME_FRAME);
	}

	std::unique_ptr<APlomInputMap> m_pMap;
};

TEST_F(KeyFrameSkipTest, ASkipOnAnotherPlayersControllerIsIgnored)
{
	KeyFramePlayers oPlayers;
	oPlayers.m_iController = 1;
	LevelSets oSets({{Set(1, {KeyAt(0, 0), KeyAt(5, 10)})}});
	AKeyFrameCamera oCamera;
	ASSERT_TRUE(oCamera.Load(1));
	oCamera.Play();
	PressSkip();
	oCamera.OnUpdate(KEY_FRAME_FRAME);
	EXPECT_FALSE(oCamera.IsSkipped());
	EXPECT_EQ(oPlayers.m_iSkipped, 0);
}

TEST_F(KeyFrameSkipTest, ASkipMidChainReportsEveryRemainingSetOnceAndEndsOnACycle)
{
	KeyFramePlayers oPlayers;
	oPlayers.m_iController = 0;
	// 1 -> 2 -> 3 -> 4 -> 2 ...
	LevelSets oSets({{Set(1, {KeyAt(0, 0), KeyAt(5, 1)}, 2), Set(2, {KeyAt(0, 0), KeyAt(5, 1)}, 3),
	                  Set(3, {KeyAt(0, 0), KeyAt(5, 1)}, 4), Set(4, {KeyAt(0, 0), KeyAt(5, 1)}, 2)}});
	AKeyFrameCamera oCamera;
	ASSERT_TRUE(oCamera.Load(1));
	oCamera.Play();
	oPlayers.m_vecChanged.clear();
	PressSkip();
	oCamera.OnUpdate(KEY_FRAME_FRAME);
	EXPECT_TRUE(oCamera.IsSkipped());
	EXPECT_EQ(oPlayers.m_vecChanged, (std::vector<int>{2, 3, 4}));
	EXPECT_EQ(oPlayers.m_iSkipped, 1);
	// Held, not pressed again: no second skip.
	Update(KEY_FRAME_FRAME);
	m_pMap->Update(KEY_FRAME_FRAME);
	oCamera.OnUpdate(KEY_FRAME_FRAME);
	EXPECT_EQ(oPlayers.m_iSkipped, 1);
}

} // namespace
