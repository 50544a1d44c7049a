// Player cameras: the transition states each kind of request visits frame by frame with its fades
// and helps, shots that cannot play, the queue of shots with its holds, camera regions and their
// linger, and the split-screen layout with the particle budget. Real heroes, cameras, viewports
// (the entity fixture's renderer), fades and game status; the help display, HUDs and challenge
// manager are recording fakes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/AKeyFrameCamera.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Cameras/AScriptedCamera.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerCameraNeighbours.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameController/APlayerManagerNeighbours.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/Options/AOptions.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/NedCameraWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/SSCameraWriter.h"

class APlayerManagerCamerasTestAccess
{
public:
	static APlayerManager::PlomData& Data(APlayerManager& a_rManager, TINT a_iPlayer)
	{
		return a_rManager.m_aPlomData[a_iPlayer];
	}
	static void SetNumPlayers(APlayerManager& a_rManager, TINT a_iCount) { a_rManager.m_iNumPlayers = a_iCount; }
	static TINT QueuedCount(const APlayerManager& a_rManager) { return a_rManager.m_uiNumQueuedSSCameras; }
	static TINT QueuedShot(const APlayerManager& a_rManager, TINT a_iIndex)
	{
		return a_rManager.m_aiQueuedSSCameras[a_iIndex];
	}
};

namespace {

using Varen::TMatrix44;
using Varen::TVector4;
using Access = APlayerManagerCamerasTestAccess;
using PM = APlayerManager;

constexpr float kCamerasTestFrame = 1.0f / 60.0f;
// Shots of the fixture's level: a plain one with a message for the HUD's help box, one with a
// full-screen help topic, one for the regions.
constexpr int kShotPlain = 1;
constexpr int kShotTopic = 2;
constexpr int kShotRegion = 3;
// A plain shot that chains into the shot with the topic.
constexpr int kShotChained = 4;
constexpr int kShotTopicNumber = 3;
constexpr int kShotTopicMessage = 40;
constexpr int kShotPlainMessage = 41;
// A general region (queues its shot) and a level-start region (plays it when forced).
const TVector4 kGeneralRegionCentre(0.0f, 0.0f, 0.0f, 1.0f);
const TVector4 kStartRegionCentre(200.0f, 0.0f, 0.0f, 1.0f);
const TVector4 kNowhere(500.0f, 0.0f, 500.0f, 1.0f);

// Helps, letterbox bars and the full-screen help, which stays open for 30 frames.
class CamerasRecordingHelp : public APlayerCameraNeighbours
{
public:
	CamerasRecordingHelp() : m_pPrevious(APlayerCameraNeighbours::Install(this)) {}
	~CamerasRecordingHelp() override { APlayerCameraNeighbours::Install(m_pPrevious); }

	void SetLetterBoxBarsVisible(TBOOL a_bVisible) override { m_vecLog.push_back(a_bVisible ? "bars on" : "bars off"); }
	TBOOL IsHudMessageShowing() override { return m_bHudMessage; }
	void ShowHelp(TINT a_iHelpType, TINT a_iMessage, TINT a_iTopic, TBOOL a_bTip, TFLOAT a_fTime, TBOOL a_bForce) override
	{
		m_vecLog.push_back("help " + std::to_string(a_iHelpType) + " " + std::to_string(a_iMessage) + " " +
		                   std::to_string(a_iTopic) + " " + std::to_string(a_bTip) + " " + std::to_string(a_fTime).substr(0, 3) +
		                   " " + std::to_string(a_bForce));
		if (a_iHelpType == APropTriggerHelp::HELPTYPE_FullScreen) m_iHelpOpenFrames = 30;
	}
	TBOOL IsFullscreenHelpOpen() override { return m_iHelpOpenFrames-- > 0; }

	std::vector<std::string> m_vecLog;
	TBOOL m_bHudMessage = TFALSE;
	int m_iHelpOpenFrames = 0;

private:
	APlayerCameraNeighbours* m_pPrevious;
};

class CamerasRecordingPlayers : public APlayerManagerNeighbours
{
public:
	CamerasRecordingPlayers() : m_pPrevious(APlayerManagerNeighbours::Install(this)) {}
	~CamerasRecordingPlayers() override { APlayerManagerNeighbours::Install(m_pPrevious); }

	void SetParticleSettings(TINT a_iConfiguration, TINT a_iBudget) override
	{
		m_vecSettings.push_back(std::to_string(a_iConfiguration) + ":" + std::to_string(a_iBudget));
	}
	TBOOL IsChallengeEnding() override { return m_bChallengeEnding; }

	std::vector<std::string> m_vecSettings;
	TBOOL m_bChallengeEnding = TFALSE;

private:
	APlayerManagerNeighbours* m_pPrevious;
};

// The kind of the active scene (the letterbox unless set); scenes popped are counted.
class CamerasRecordingScenes : public AGameStateServices
{
public:
	CamerasRecordingScenes() : m_pPrevious(AGameStateServices::Install(this)) {}
	~CamerasRecordingScenes() override { AGameStateServices::Install(m_pPrevious); }

	SCENEKIND GetActiveSceneKind() override { return m_eKind; }
	void PopScene(Varen::TXUIScene*) override { m_iPops++; }

	SCENEKIND m_eKind = SCENEKIND_LetterBoxHud;
	int m_iPops = 0;

private:
	AGameStateServices* m_pPrevious;
};

VarenFormats::SSSetSpec CamerasTestShot(int a_iID, int a_iTopic, int a_iMessage, int a_iNextID = -1)
{
	VarenFormats::SSSetSpec oSet;
	oSet.m_iID = a_iID;
	oSet.m_iNextID = a_iNextID;
	oSet.m_iHelpTopic = a_iTopic;
	oSet.m_iHelpStringID = a_iMessage;
	VarenFormats::SSKeySpec oFirst;
	VarenFormats::SSKeySpec oLast;
	oLast.m_fTime = 0.5f;
	oLast.m_afPosition = {10.0f, 0.0f, 0.0f};
	oSet.m_vecKeys = {oFirst, oLast};
	return oSet;
}

VarenFormats::NedRegionSpec CamerasTestRegion(int a_iID, const TVector4& a_rvCentre, uint32_t a_uiKind)
{
	VarenFormats::NedRegionSpec oRegion;
	oRegion.m_iID = a_iID;
	oRegion.m_uiFlags = a_uiKind | ANedCameraFunction::RS_SEQUENCE;
	oRegion.m_afCentre = {a_rvCentre.x, a_rvCentre.y, a_rvCentre.z};
	oRegion.m_afHalfExtents = {20.0f, 20.0f, 20.0f};
	oRegion.m_vecSequences = {{kShotRegion, a_uiKind | ANedCameraFunction::RS_ALWAYS | ANedCameraFunction::RS_SEQUENCE, -1, 0}};
	return oRegion;
}

class PlayerCamerasTest : public testing::Test
{
protected:
	void SetUp() override
	{
		VarenFormats::RecordImage oShots;
		VarenFormats::WriteSSCamera(
		    oShots, {{CamerasTestShot(kShotPlain, -1, kShotPlainMessage),
		              CamerasTestShot(kShotTopic, kShotTopicNumber, kShotTopicMessage), CamerasTestShot(kShotRegion, -1, -1),
		              CamerasTestShot(kShotChained, -1, -1, kShotTopic)}});
		m_oHeroes.Entities().m_oFiles.Add("SSCamera.vrb", oShots);
		ASSERT_EQ(m_oShotsVRB.Load("SSCamera.vrb", 0), Varen::TVRB::ERROR_OK);
		ASSERT_TRUE(m_oCameras.GetSSCameraFunction().Load(&m_oShotsVRB));

		VarenFormats::RecordImage oRegions;
		VarenFormats::NedCameraSpec oSpec;
		oSpec.m_vecRegions = {CamerasTestRegion(1, kGeneralRegionCentre, ANedCameraFunction::RS_GENERAL),
		                      CamerasTestRegion(2, kStartRegionCentre, ANedCameraFunction::RS_LEVELSTART)};
		VarenFormats::WriteNedCamera(oRegions, oSpec);
		m_oHeroes.Entities().m_oFiles.Add("NEDCamera.vrb", oRegions);
		ASSERT_EQ(m_oRegionsVRB.Load("NEDCamera.vrb", 0), Varen::TVRB::ERROR_OK);
		ASSERT_TRUE(m_oCameras.GetNedCameraFunction().Load(&m_oRegionsVRB, TNULL, 0));
	}

	void TearDown() override
	{
		for (TINT i = 0; i < PM::MAX_PLAYERS; i++) RemoveHero(i);
		m_oCameras.GetNedCameraFunction().Clear();
		m_oCameras.GetSSCameraFunction().Clear();
		m_oShotsVRB.Close();
		m_oRegionsVRB.Close();
	}

	// A hero in the slot with its three cameras, following, as the player manager makes one.
	APlomEntity* AddHero(TINT a_iPlayer, const TVector4& a_rvPosition = kNowhere)
	{
		PM::PlomData& rData = Data(a_iPlayer);
		rData.m_pPlom = m_oHeroes.CreateHero();
		rData.m_pPlom->SetBodyPosition(a_rvPosition);
		rData.m_pPlomCamera = static_cast<APlomFollowCamera*>(m_oCameras.CreateCamera(ACamera::CT_FOLLOW));
		rData.m_pKeyFrameCamera = static_cast<AKeyFrameCamera*>(m_oCameras.CreateCamera(ACamera::CT_KEYFRAME));
		rData.m_pRespawnCamera = static_cast<AScriptedCamera*>(m_oCameras.CreateCamera(ACamera::CT_SCRIPTED));
		rData.m_pScriptedCamera = rData.m_pRespawnCamera;
		rData.m_pPlomCamera->SetTarget(rData.m_pPlom);
		rData.m_eCameraMode = PM::CAMERAMODE_Follow;
		rData.m_eCameraTransition = PM::TRANSITION_Idle;
		// The level's lives: a player without lives has a camera of its own (the follow camera
		// asks the manager).
		rData.ResetLives();
		return rData.m_pPlom;
	}

	void AddBossCamera(TINT a_iPlayer)
	{
		Data(a_iPlayer).m_pBossCamera = static_cast<AScriptedCamera*>(m_oCameras.CreateCamera(ACamera::CT_SCRIPTED));
	}

	void RemoveHero(TINT a_iPlayer)
	{
		PM::PlomData& rData = Data(a_iPlayer);
		if (rData.m_pPlom == TNULL) return;
		for (ACamera* pCamera : {static_cast<ACamera*>(rData.m_pPlomCamera), static_cast<ACamera*>(rData.m_pKeyFrameCamera),
		                         static_cast<ACamera*>(rData.m_pRespawnCamera), static_cast<ACamera*>(rData.m_pBossCamera)})
			if (pCamera != TNULL) m_oCameras.DestroyCamera(pCamera);
		m_oHeroes.DestroyHero(rData.m_pPlom);
		rData.m_pPlom = TNULL;
		rData.m_pPlomCamera = TNULL;
		rData.m_pKeyFrameCamera = TNULL;
		rData.m_pRespawnCamera = TNULL;
		rData.m_pBossCamera = TNULL;
		rData.m_pScriptedCamera = TNULL;
	}

	PM::PlomData& Data(TINT a_iPlayer) { return Access::Data(m_oPlayers, a_iPlayer); }

	// One frame: fades, the shot of a player watching one, then the players' transitions. Fade
	// changes of viewport 0 are logged.
	void Frame()
	{
		m_oController.UpdateFades(kCamerasTestFrame);
		for (TINT i = 0; i < PM::MAX_PLAYERS; i++)
			if (Data(i).m_pPlom != TNULL && Data(i).m_eCameraMode == PM::CAMERAMODE_KeyFrame)
				Data(i).m_pKeyFrameCamera->OnUpdate(kCamerasTestFrame);
		m_oPlayers.UpdateCameras(kCamerasTestFrame);
		NoteFade();
	}

	void NoteFade()
	{
		const AGameStateController::FadeViewport& rFade = m_oController.GetFadeViewport(0);
		if (rFade.m_eMode == m_iLastFadeMode) return;
		m_iLastFadeMode = rFade.m_eMode;
		if (rFade.m_eMode == AGameStateController::FADEMODE_None) return;
		m_vecFades.push_back(std::string(rFade.m_eMode == AGameStateController::FADEMODE_Out ? "out " : "in ") +
		                     std::to_string(rFade.m_fDuration).substr(0, 3));
	}

	// The transition states of player 0 after the request and after each frame, runs of one state
	// counted once.
	std::vector<int> RunStates(int a_iFrames)
	{
		std::vector<int> vecStates = {Data(0).m_eCameraTransition};
		NoteFade();
		for (int i = 0; i < a_iFrames; i++) {
			Frame();
			if (vecStates.back() != Data(0).m_eCameraTransition) vecStates.push_back(Data(0).m_eCameraTransition);
		}
		return vecStates;
	}

	HeroTest::HeroLevel m_oHeroes;
	ACameraManager m_oCameras;
	AGameStateController m_oController{TNULL};
	AGameStatus m_oStatus;
	EnSaveData m_oSave;
	AOptions m_oOptions{m_oSave.GetOptions()};
	CamerasRecordingHelp m_oHelp;
	CamerasRecordingPlayers m_oNeighbours;
	CamerasRecordingScenes m_oScenes;
	PM m_oPlayers;
	Varen::TVRB m_oShotsVRB;
	Varen::TVRB m_oRegionsVRB;
	std::vector<std::string> m_vecFades;
	int m_iLastFadeMode = AGameStateController::FADEMODE_None;
};

bool IsPhysicsSuspended(APlomEntity& a_rHero)
{
	return (APlomEntityTestAccess::Flags(a_rHero) & APlomEntity::BFLAG_PHYSICSSUSPENDED) != 0;
}

// Each request, one player: the states visited (a request runs its first step at once), the fades
// of its viewport, the helps and bars, and that the player follows again with the timer running.
TEST_F(PlayerCamerasTest, EachRequestVisitsItsStatesFrameByFrame)
{
	enum Request
	{
		SHOT_PLAIN,
		SHOT_TOPIC,
		SHOT_TOPIC_HINTS_OFF,
		RESPAWN,
		RESPAWN_BLEND,
		BOSS,
	};
	struct Case
	{
		const char* m_szName;
		Request m_eRequest;
		std::vector<int> m_vecStates;
		std::vector<std::string> m_vecFades;
		std::vector<std::string> m_vecLog;
	};
	const std::vector<std::string> vecFourFades = {"out 1.1", "in 1.1", "out 1.1", "in 1.1"};
	const Case aCases[] = {
	    {"key-frame shot, message only", SHOT_PLAIN, {1, 3, 5, 0, 1, 3, 5}, vecFourFades, {"bars on", "bars off", "help 2 41 255 1 5.0 0"}},
	    {"key-frame shot with a help topic", SHOT_TOPIC, {1, 3, 5, 0, 1, 4, 3, 5}, vecFourFades,
	     {"bars on", "bars off", "help 1 40 3 1 4.0 1"}},
	    {"help topic with hints off", SHOT_TOPIC_HINTS_OFF, {1, 3, 5, 0, 1, 3, 5}, vecFourFades, {"bars on", "bars off"}},
	    {"respawn", RESPAWN, {1, 2, 3, 5, 0, 1, 3, 5}, {}, {}},
	    {"respawn with blend", RESPAWN_BLEND, {1, 2, 3, 5}, {}, {}},
	    {"boss shot", BOSS, {1, 3, 5, 0, 1, 3, 5}, vecFourFades, {}},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		APlomEntity* pHero = AddHero(0);
		AddBossCamera(0);
		Access::SetNumPlayers(m_oPlayers, 1);
		m_oPlayers.AssignViewports();
		m_oOptions.SetHintsShown(rCase.m_eRequest != SHOT_TOPIC_HINTS_OFF);
		m_oHelp.m_vecLog.clear();
		m_oController.ResetFades();
		m_iLastFadeMode = AGameStateController::FADEMODE_None;
		m_vecFades.clear();

		switch (rCase.m_eRequest) {
		case SHOT_PLAIN: m_oPlayers.PlayKeyFrameCamera(0, kShotPlain); break;
		case SHOT_TOPIC:
		case SHOT_TOPIC_HINTS_OFF: m_oPlayers.PlayKeyFrameCamera(0, kShotTopic); break;
		case RESPAWN:
		case RESPAWN_BLEND:
			m_oPlayers.PlayRespawnCamera(0, kNowhere, TNULL, rCase.m_eRequest == RESPAWN_BLEND, 0.5f, 1.0f);
			break;
		case BOSS: m_oPlayers.PlayBossCamera(0, TMatrix44::IDENTITY, PM::BOSSCAMERA_Intro); break;
		}
		EXPECT_TRUE(m_oStatus.GetLevelData().m_bTimerPaused);
		EXPECT_EQ(RunStates(400), rCase.m_vecStates);
		EXPECT_EQ(m_vecFades, rCase.m_vecFades);
		EXPECT_EQ(m_oHelp.m_vecLog, rCase.m_vecLog);
		EXPECT_EQ(Data(0).m_eCameraMode, PM::CAMERAMODE_Follow);
		EXPECT_FALSE(Data(0).m_bRespawning);
		EXPECT_EQ(Data(0).m_sShotTopic, -1);
		EXPECT_FALSE(m_oStatus.GetLevelData().m_bTimerPaused);
		EXPECT_FALSE(IsPhysicsSuspended(*pHero));
		EXPECT_EQ(m_oCameras.GetCurrentCamera(), Data(0).m_pPlomCamera);
		RemoveHero(0);
	}
}

// The full-screen help of a finished shot holds the key-frame camera until the help closes.
TEST_F(PlayerCamerasTest, AShotsHelpTopicHoldsTheShotUntilTheHelpCloses)
{
	AddHero(0);
	Access::SetNumPlayers(m_oPlayers, 1);
	m_oPlayers.AssignViewports();
	m_oPlayers.PlayKeyFrameCamera(0, kShotTopic);
	while (Data(0).m_eCameraTransition != PM::TRANSITION_WaitHelp) Frame();
	EXPECT_EQ(Data(0).m_eCameraMode, PM::CAMERAMODE_KeyFrame);
	EXPECT_EQ(m_oCameras.GetCurrentCamera(), Data(0).m_pKeyFrameCamera);
	for (int i = 0; i < 29; i++) Frame();
	EXPECT_EQ(Data(0).m_eCameraTransition, PM::TRANSITION_WaitHelp);
	Frame();
	Frame();
	EXPECT_EQ(Data(0).m_eCameraMode, PM::CAMERAMODE_Follow);
	EXPECT_EQ(m_oCameras.GetCurrentCamera(), Data(0).m_pPlomCamera);
	Frame();
	EXPECT_EQ(m_oScenes.m_iPops, 1) << "the letterbox scene";
}

// A shot that chains into a set with a help topic takes that set's topic and message, through the
// key-frame camera's report of the set it starts.
TEST_F(PlayerCamerasTest, AChainedShotTakesOverTheHelpOfTheSetItReaches)
{
	AddHero(0);
	Access::SetNumPlayers(m_oPlayers, 1);
	m_oPlayers.AssignViewports();
	m_oPlayers.PlayKeyFrameCamera(0, kShotChained);
	EXPECT_EQ(Data(0).m_sShotTopic, -1);
	for (int i = 0; i < 400 && Data(0).m_pKeyFrameCamera->GetSSCam()->m_iID != kShotTopic; i++) Frame();
	EXPECT_EQ(Data(0).m_sShotTopic, kShotTopicNumber);
	EXPECT_EQ(Data(0).m_sShotMessage, kShotTopicMessage);
}

// With blend set the follow camera takes over from where the respawn shot looked; the HUD, the
// active scene, is not popped on the way back.
TEST_F(PlayerCamerasTest, ABlendedRespawnHandsItsViewToTheFollowCamera)
{
	AddHero(0);
	Access::SetNumPlayers(m_oPlayers, 1);
	m_oPlayers.AssignViewports();
	const Varen::TQuaternion qFacing(0.0f, 0.0f, 0.0f, 1.0f);
	m_oPlayers.PlayRespawnCamera(0, TVector4(1.0f, 2.0f, 3.0f, 1.0f), &qFacing, TTRUE, 0.5f, 1.0f);
	EXPECT_EQ(Data(0).m_pRespawnCamera->GetBlendOutStart(), 0.5f);
	EXPECT_EQ(Data(0).m_pRespawnCamera->GetBlendOutEnd(), 1.0f);
	m_oScenes.m_eKind = AGameStateServices::SCENEKIND_Hud;
	TMatrix44 mView = TMatrix44::IDENTITY;
	mView.SetTranslation(TVector4(7.0f, -8.0f, 9.0f, 1.0f));
	Data(0).m_pRespawnCamera->SetTransform(mView);
	Frame();
	ASSERT_EQ(Data(0).m_eCameraTransition, PM::TRANSITION_RespawnLoop);
	Frame();
	EXPECT_EQ(Data(0).m_eCameraMode, PM::CAMERAMODE_Follow);
	const TVector4 vFollow = Data(0).m_pPlomCamera->GetMatrix().m_mTransform.GetTranslation();
	EXPECT_EQ(vFollow.x, 7.0f);
	EXPECT_EQ(vFollow.y, -8.0f);
	EXPECT_EQ(vFollow.z, 9.0f);
	EXPECT_EQ(m_oCameras.GetCurrentCamera(), Data(0).m_pPlomCamera);
	Frame();
	EXPECT_EQ(Data(0).m_eCameraTransition, PM::TRANSITION_Idle);
	EXPECT_EQ(m_oScenes.m_iPops, 0) << "the HUD stays";
}

// The boss shot takes the hero out of the world and out of sight while it shows.
TEST_F(PlayerCamerasTest, TheBossShotHidesAndHoldsTheHeroWhileItShows)
{
	APlomEntity* pHero = AddHero(0);
	AddBossCamera(0);
	Access::SetNumPlayers(m_oPlayers, 1);
	m_oPlayers.AssignViewports();
	m_oPlayers.PlayBossCamera(0, TMatrix44::IDENTITY, PM::BOSSCAMERA_Death);
	EXPECT_TRUE(IsPhysicsSuspended(*pHero));
	EXPECT_EQ(Data(0).m_pScriptedCamera, Data(0).m_pBossCamera);
	while (Data(0).m_eCameraTransition != PM::TRANSITION_FadeIn) Frame();
	EXPECT_EQ(m_oCameras.GetCurrentCamera(), Data(0).m_pBossCamera);
	EXPECT_EQ(pHero->GetFlags() & ABaseEntity::FLAG_Visible, 0u);
	while (Data(0).m_eCameraMode != PM::CAMERAMODE_Follow) Frame();
	EXPECT_NE(pHero->GetFlags() & ABaseEntity::FLAG_Visible, 0u);
}

// A negative shot is ignored; a shot the level lacks is reported; neither touches the player.
TEST_F(PlayerCamerasTest, ANegativeOrUnloadableShotLeavesThePlayerAsItWas)
{
	APlomEntity* pHero = AddHero(0);
	Access::SetNumPlayers(m_oPlayers, 1);
	m_oPlayers.AssignViewports();
	for (int iShot : {-1, 99}) {
		VarenTest::AssertCapture oCapture;
		m_oPlayers.PlayKeyFrameCamera(0, iShot);
		EXPECT_EQ(oCapture.Saw("bOk"), iShot == 99) << iShot;
		EXPECT_EQ(Data(0).m_eCameraMode, PM::CAMERAMODE_Follow) << iShot;
		EXPECT_EQ(Data(0).m_ePendingCameraMode, PM::CAMERAMODE_None) << iShot;
		EXPECT_EQ(Data(0).m_eCameraTransition, PM::TRANSITION_Idle) << iShot;
		EXPECT_EQ(Data(0).m_sShotTopic, -1) << iShot;
		EXPECT_FALSE(m_oStatus.GetLevelData().m_bTimerPaused) << iShot;
		EXPECT_FALSE(IsPhysicsSuspended(*pHero)) << iShot;
		EXPECT_FALSE(m_oController.IsFading(0)) << iShot;
	}
}

// Queued shots: at most ten, the eleventh reported and dropped; the first plays only once no hold
// is left and no challenge is ending, and leaves the queue.
TEST_F(PlayerCamerasTest, QueuedShotsDropTheEleventhAndWaitForHoldsAndChallengeEnds)
{
	APlomEntity* pHero = AddHero(0);
	Access::SetNumPlayers(m_oPlayers, 1);
	m_oPlayers.AssignViewports();
	APlomEntityTestAccess::State(*pHero) = APlomEntity::STATE_ROLL;
	Data(0).m_pPlomCamera->OnUpdate(kCamerasTestFrame);
	ASSERT_EQ(Data(0).m_pPlomCamera->GetPosType(), APlomFollowCamera::POS_HANDLE_FOLLOW);

	for (int i = 0; i < 10; i++) m_oPlayers.QueueSSCamera(0, i == 0 ? kShotPlain : 100 + i);
	{
		VarenTest::AssertCapture oCapture;
		m_oPlayers.QueueSSCamera(0, 555);
		EXPECT_TRUE(oCapture.Saw("TINT( m_uiNumQueuedSSCameras ) < 10"));
		// The query reports a full queue too.
		EXPECT_FALSE(m_oPlayers.IsSSCameraQueued(0, 555));
		EXPECT_TRUE(m_oPlayers.IsSSCameraQueued(0, 109));
	}
	EXPECT_EQ(Access::QueuedCount(m_oPlayers), 10);

	m_oPlayers.HoldSSCameras();
	m_oPlayers.HoldSSCameras();
	m_oPlayers.ReleaseSSCameras();
	m_oPlayers.UpdateCameraRegion(kCamerasTestFrame, 0, TFALSE);
	EXPECT_EQ(Access::QueuedCount(m_oPlayers), 10) << "held";
	m_oPlayers.ReleaseSSCameras();
	m_oNeighbours.m_bChallengeEnding = TTRUE;
	m_oPlayers.UpdateCameraRegion(kCamerasTestFrame, 0, TFALSE);
	EXPECT_EQ(Access::QueuedCount(m_oPlayers), 10) << "challenge ending";
	EXPECT_EQ(Data(0).m_ePendingCameraMode, PM::CAMERAMODE_None);

	m_oNeighbours.m_bChallengeEnding = TFALSE;
	m_oPlayers.UpdateCameraRegion(kCamerasTestFrame, 0, TFALSE);
	EXPECT_EQ(Access::QueuedCount(m_oPlayers), 9);
	EXPECT_EQ(Access::QueuedShot(m_oPlayers, 0), 101);
	EXPECT_FALSE(m_oPlayers.IsSSCameraQueued(0, kShotPlain));
	EXPECT_EQ(Data(0).m_ePendingCameraMode, PM::CAMERAMODE_KeyFrame);
	EXPECT_EQ(Data(0).m_pKeyFrameCamera->GetSSCam()->m_iID, kShotPlain);

	VarenTest::AssertCapture oCapture;
	m_oPlayers.ReleaseSSCameras();
	EXPECT_TRUE(oCapture.Saw("TINT( m_uiSSCameraDelay ) >= 0"));
}

// A general region queues its shot once; leaving it keeps it current for 10 s, so coming back
// sooner does not queue it again, later does. A level-start region plays its shot when forced.
TEST_F(PlayerCamerasTest, ARegionLingersTenSecondsAndLevelStartRegionsPlayWhenForced)
{
	APlomEntity* pHero = AddHero(0, kGeneralRegionCentre);
	Access::SetNumPlayers(m_oPlayers, 1);
	const auto Stay = [&](const TVector4& a_rvWhere, float a_fSeconds) {
		pHero->SetBodyPosition(a_rvWhere);
		for (float t = 0.0f; t < a_fSeconds; t += 0.1f) m_oPlayers.UpdateCameraRegion(0.1f, 0, TFALSE);
	};
	Stay(kGeneralRegionCentre, 0.1f);
	ASSERT_NE(Data(0).m_pCameraRegion, nullptr);
	EXPECT_EQ(Data(0).m_pCameraRegion->m_iUses, 1);
	EXPECT_EQ(Access::QueuedCount(m_oPlayers), 1);
	Stay(kNowhere, 9.5f);
	Stay(kGeneralRegionCentre, 0.1f);
	EXPECT_EQ(Access::QueuedCount(m_oPlayers), 1) << "back within 10 s";
	Stay(kNowhere, 10.3f);
	EXPECT_EQ(Data(0).m_pCameraRegion, nullptr);
	Stay(kGeneralRegionCentre, 0.1f);
	EXPECT_EQ(Access::QueuedCount(m_oPlayers), 2) << "back after 10 s";
	EXPECT_EQ(Data(0).m_pCameraRegion->m_iUses, 2);

	pHero->SetBodyPosition(kStartRegionCentre);
	m_oPlayers.UpdateCameraRegion(0.1f, 0, TFALSE);
	EXPECT_EQ(Data(0).m_ePendingCameraMode, PM::CAMERAMODE_None) << "not forced";
	m_oPlayers.UpdateCameraRegion(0.1f, 0, TTRUE);
	EXPECT_EQ(Data(0).m_ePendingCameraMode, PM::CAMERAMODE_KeyFrame);
	EXPECT_EQ(Data(0).m_pKeyFrameCamera->GetSSCam()->m_iID, kShotRegion);
	EXPECT_EQ(Data(0).m_fRegionLinger, 10.0f);
}

// The heroes' views: one to four heroes, in whatever slots, get the layout's viewports in slot
// order, the first hero's camera is the current one, and the particle budget is shared; with no
// hero the one view keeps the whole budget.
TEST_F(PlayerCamerasTest, ViewportsAndParticleBudgetFollowTheNumberOfHeroes)
{
	typedef AXYZViewportManager VM;
	struct Case
	{
		std::vector<int> m_vecSlots;
		std::vector<int> m_vecViewports;
		const char* m_szSettings;
	};
	const Case aCases[] = {
	    {{}, {}, "2:1200"},
	    {{2}, {VM::VIEWPORT_FullScreen}, "2:1200"},
	    {{0, 3}, {VM::VIEWPORT_LeftHalf, VM::VIEWPORT_RightHalf}, "2:600"},
	    {{0, 1, 3}, {VM::VIEWPORT_TopLeft, VM::VIEWPORT_TopRight, VM::VIEWPORT_BottomLeft}, "2:400"},
	    {{0, 1, 2, 3}, {VM::VIEWPORT_TopLeft, VM::VIEWPORT_TopRight, VM::VIEWPORT_BottomLeft, VM::VIEWPORT_BottomRight},
	     "2:300"},
	};
	AXYZViewportManager& rViewports = *ARenderer::GetSingleton()->GetViewportManager();
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szSettings);
		for (int iSlot : rCase.m_vecSlots) AddHero(iSlot);
		m_oNeighbours.m_vecSettings.clear();
		m_oPlayers.AssignViewports();
		EXPECT_EQ(m_oNeighbours.m_vecSettings, std::vector<std::string>{rCase.m_szSettings});
		std::vector<int> vecActive;
		for (int v = 0; v < VM::VIEWPORT_Count; v++)
			if (rViewports.IsViewportActive(v)) vecActive.push_back(v);
		EXPECT_EQ(vecActive, rCase.m_vecViewports);
		// The enemies see the hero of the viewport being drawn, and none between viewports.
		AEnemyNeighbours oEnemies;
		for (size_t n = 0; n < rCase.m_vecSlots.size() && n < rCase.m_vecViewports.size(); n++) {
			EXPECT_EQ(rViewports.GetCamera(rCase.m_vecViewports[n]), Data(rCase.m_vecSlots[n]).m_pPlomCamera) << n;
			rViewports.SetViewportBeingRendered(rCase.m_vecViewports[n]);
			EXPECT_EQ(oEnemies.GetViewportHero(), Data(rCase.m_vecSlots[n]).m_pPlom) << n;
		}
		rViewports.SetViewportBeingRendered(VM::VIEWPORT_NONE);
		EXPECT_EQ(oEnemies.GetViewportHero(), nullptr);
		if (!rCase.m_vecSlots.empty()) {
			EXPECT_EQ(m_oCameras.GetCurrentCamera(), Data(rCase.m_vecSlots[0]).m_pPlomCamera);
			EXPECT_EQ(m_oCameras.GetNumActiveCameras(), TINT(rCase.m_vecSlots.size()));
		}
		for (int iSlot : rCase.m_vecSlots) RemoveHero(iSlot);
	}
}

} // namespace
