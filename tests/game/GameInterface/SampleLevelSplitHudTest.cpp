// The engine's test bed played by two local players: the booted application on the sample
// data set loads it through the level road, the player manager makes the split HUD of
// "hud_2p.xur" with a panel per player, the countdown holds the players' input and the level
// timer until it has played, then play goes on; a hero whose time runs out goes through the
// life-lost screen of "lifelost.xur" to its respawn. The frames of the countdown and of play are
// saved as PNGs.

#include <gtest/gtest.h>

#include <string>

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Platform/DX11/DevShot.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameState.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/Input/APlomInputMap.h"
#include "game/XUI/InGame/HUD/APlomHud_MP.h"
#include "game/XUI/InGame/HUD/APlomLifeLostHud.h"
#include "game/XUI/InGame/HUD/APlomMultiPlayerHud.h"
#include "game/XUI/InGame/HUD/APlomScoreHud.h"
#include "game/XUI/InGame/HUD/APlomSizeHud.h"
#include "tests/game/GameInterface/SampleApplicationTest.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/sampledata/SampleHudScenes.h"
#include "tools/sampledata/SampleLevelTable.h"

namespace VarenTest {
namespace {

class SampleLevelSplitHudTest : public SampleApplicationTest
{
protected:
	bool PlaysTestBed() const override { return true; }
	// Loads the tutorial for two local players and waits for the in-game state.
	void EnterTutorialForTwo()
	{
		ASSERT_TRUE(FramesUntil([] { return Varen::TPhysicsManager::GetSingleton() != nullptr; }));
		if (AEntityData::GetSingleton() == nullptr) {
			ASSERT_TRUE((new AEntityData)->Load());
		}
		AGameStateServices::Get().LoadLevelByName(SampleData::TEST_BED_LEVEL, u"Tutorial");
		// A single-player level's start sets one player; two are chosen after it, before the
		// in-game state makes the players.
		ASSERT_EQ(APlayerManager::GetSingleton()->GetNumPlayers(), 1);
		APlayerManager::GetSingleton()->SetNumPlayers(2);
		ASSERT_NO_FATAL_FAILURE(JoinPadPlayers(2));
		ALoadLevelState* pLoad = Varen::TObject::DynamicCast<ALoadLevelState>(Current());
		ASSERT_NE(pLoad, nullptr);
		ASSERT_TRUE(FramesUntil([&] { return pLoad->GetState() == ALoadLevelState::STATE_WaitForOK; }));
		pLoad->Continue();
		ASSERT_TRUE(FramesUntil([] { return AInGameState::GetCurrent() != nullptr; }));
	}

	bool Shoot(const char* a_szFile)
	{
		Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
		return pRender != nullptr && Varen::DevShot::CaptureBackBuffer(pRender->GetDevice(), pRender->GetDeviceContext(),
		                                                                pRender->GetBackBuffer(), a_szFile);
	}
};

// A frame pixel (red in the lowest byte) of an ARGB colour.
TUINT32 SplitHudPixel(TUINT32 a_uiARGB)
{
	return ((a_uiARGB >> 16) & 0xFF) | (a_uiARGB & 0xFF00) | ((a_uiARGB & 0xFF) << 16);
}

// "file:line expression" of every report, one a line.
std::string DescribeSplitHudReports(const AssertCapture& a_rCapture)
{
	std::string strText;
	for (const AssertReport& rReport : a_rCapture.Reports())
		strText += rReport.m_strFile + ":" + std::to_string(rReport.m_uiLine) + " " + rReport.m_strExpression + "\n";
	return strText;
}

// Each player's quarter: its panel, score and paint meter bound to that player.
void CheckSplitHudPanels(APlomHud_2P* a_pHud)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	Varen::TXUIElement* apPanels[2] = {a_pHud->GetPlayer1Panel(), a_pHud->GetPlayer2Panel()};
	EXPECT_EQ(a_pHud->GetPlayer3Panel(), nullptr);
	for (TINT i = 0; i < 2; ++i) {
		SCOPED_TRACE(i);
		auto* pPanel = Varen::TObject::DynamicCast<APlomMultiPlayerHud>(apPanels[i]);
		ASSERT_NE(pPanel, nullptr);
		EXPECT_EQ(pPanel->GetUID(), a_pHud->GetLayout().m_aaiPanels[i][APlomHud_MP::PANEL_Panel]);
		EXPECT_EQ(pPanel->GetPlayer(), i);
		ASSERT_NE(a_pHud->GetScoreHud(i), nullptr);
		EXPECT_EQ(a_pHud->GetScoreHud(i)->GetPlayer(), i);
		APlomEntity* pHero = pPlayers->GetPlayerPlom(i);
		ASSERT_NE(pHero, nullptr);
		auto* pSize = Varen::TObject::DynamicCast<APlomSizeHud>(
		    pPanel->FindChildElementByID(a_pHud->GetLayout().m_aaiPanels[i][APlomHud_MP::PANEL_Size]));
		ASSERT_NE(pSize, nullptr);
		EXPECT_EQ(pHero->GetHud(), pSize) << "the hero feeds its panel's meter";
		EXPECT_EQ(pSize->GetShownAmount(), TINT(pHero->GetPoints()));
	}
}

TEST_F(SampleLevelSplitHudTest, TwoPlayersCountDownThenPlayAndALostLifeRespawns)
{
	AssertCapture oCapture;
	// The players' follow cameras set the remote pointer's factors for the process; given back.
	const TFLOAT fCameraSpeed = APlomFollowCamera::GetSpeed();
	ASSERT_NO_FATAL_FAILURE(EnterTutorialForTwo());
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	APlomInputMap* pInput = APlomInputMap::GetInstance();
	ASSERT_TRUE(pStatus != nullptr && pPlayers != nullptr && pInput != nullptr);
	EXPECT_FALSE(pStatus->IsMultiplayer()) << "the story level, with two players";
	ASSERT_EQ(pPlayers->GetNumPlayers(), 2);

	auto* pHud = Varen::TObject::DynamicCast<APlomHud_2P>(APlomHud::GetSingleton());
	ASSERT_NE(pHud, nullptr) << "the player manager makes the HUD of \"hud_2p.xur\"";
	EXPECT_EQ(Varen::T2String16::Compare(pHud->GetID(), u"HUD_2P"), 0);
	EXPECT_EQ(AInGameState::GetCurrent()->GetHud(), pHud);
	ASSERT_NO_FATAL_FAILURE(CheckSplitHudPanels(pHud));
	EXPECT_TRUE(pInput->IsSuspended()) << "the players' input waits from the HUD's creation";

	// The in-game state starts the countdown once the level's opening fade-in is over.
	ASSERT_TRUE(FramesUntil([&] { return pHud->IsReadySetGoRunning(); }));
	const AGameStateController* pController = AGameStateController::GetSingleton();
	EXPECT_FALSE(pController->IsFading(AGameState::FADE_VIEWPORT));
	EXPECT_EQ(pController->GetFadeAlpha(AGameState::FADE_VIEWPORT), 0.0f);
	const TFLOAT fHeldTime = pStatus->GetLevelTimeLeft();
	int iCountdownFrames = 0;
	bool bShot = false;
	while (pHud->IsReadySetGoRunning() && iCountdownFrames < MAX_FRAMES) {
		EXPECT_TRUE(pInput->IsSuspended());
		EXPECT_EQ(pStatus->GetLevelTimeLeft(), fHeldTime) << "the level timer waits for the countdown";
		ASSERT_TRUE(Frame());
		++iCountdownFrames;
		if (!bShot && iCountdownFrames == int(SampleData::HUD_COUNTDOWN_FRAMES / 2)) {
			bShot = true;
			EXPECT_TRUE(Shoot("split_countdown.png"));
			EXPECT_GT(SampleLevel::CountPixelsNear(Varen::TRenderDX11::GetSingleton(),
			                                       SplitHudPixel(SampleData::HUD_COUNTDOWN_COLOUR)),
			          1000)
			    << "the countdown shows";
		}
	}
	EXPECT_GE(iCountdownFrames, int(SampleData::HUD_COUNTDOWN_FRAMES) - 1);
	EXPECT_FALSE(pHud->IsReadySetGoRunning());
	EXPECT_FALSE(pInput->IsSuspended()) << "input returns when the countdown ends";
	EXPECT_TRUE(pController->IsFadeBelowUI());
	for (int i = 0; i < 30; ++i) ASSERT_TRUE(Frame());
	EXPECT_NEAR(pStatus->GetLevelTimeLeft(), fHeldTime - 30.0f * FRAME, 0.1f) << "the level timer runs";

	// Each player's panel shows in its own half of the frame.
	EXPECT_TRUE(Shoot("split_play.png"));
	Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
	const SampleLevel::Frame oFrame = SampleLevel::ReadFrame(pRender);
	for (TINT i = 0; i < 2; ++i) {
		SCOPED_TRACE(i);
		const SampleLevel::PixelPatch oPatch =
		    SampleLevel::FindPixelsNear(pRender, SplitHudPixel(SampleData::HUD_2P_PANEL_COLOURS[i]), 12);
		EXPECT_GT(oPatch.m_iCount, 1000);
		const float fHalf = float(oFrame.m_uiWidth) * 0.5f;
		EXPECT_EQ(oPatch.m_fX < fHalf, i == 0) << "player 1 on the left, player 2 on the right: " << oPatch.m_fX;
		EXPECT_GT(oPatch.m_fY, float(oFrame.m_uiHeight) * 0.8f) << "at the bottom";
	}

	// The level's time runs out: player 1's hero fails, losing a life, and the life-lost screen
	// takes it to its respawn, which gives the level time again.
	APlomEntity* pHero = pPlayers->GetPlayerPlom(0);
	ASSERT_NE(pHero, nullptr);
	const TINT iLives = pPlayers->GetPlomData(TUINT8(0))->m_iLives;
	ASSERT_GT(iLives, 1);
	pStatus->SetLevelTimeLeft(2.0f * FRAME);
	ASSERT_TRUE(FramesUntil([&] { return pHero->GetPlomState() == APlomEntity::STATE_FAIL; }));
	EXPECT_EQ(pPlayers->GetPlomData(TUINT8(0))->m_iLives, iLives - 1);
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	APlomLifeLostHud* pLifeLost = nullptr;
	ASSERT_TRUE(FramesUntil([&] {
		pLifeLost = Varen::TObject::DynamicCast<APlomLifeLostHud>(pXUI->GetActiveScene());
		return pLifeLost != nullptr;
	})) << "the hero opens \"lifelost.xur\" once its camera has arrived";
	EXPECT_EQ(pLifeLost->GetHero(), pHero);
	ASSERT_TRUE(FramesUntil([&] { return pLifeLost->IsRespawnPending(); }));
	ASSERT_TRUE(FramesUntil([&] { return pXUI->GetActiveScene() == pHud && pHero->GetPlomState() != APlomEntity::STATE_FAIL; }))
	    << "the respawn pops the screen";
	EXPECT_EQ(pPlayers->GetPlomData(TUINT8(0))->m_iLives, iLives - 1);
	EXPECT_NEAR(pStatus->GetLevelTimeLeft(), APlomLifeLostHud::RESPAWN_TIME_LEFT, 1.0f);

	m_pApplication->GetStateController()->ResetToBase();
	ASSERT_TRUE(FramesUntil([] { return AGameStateServices::Get().IsStreamingIdle(); }));
	EXPECT_EQ(pPlayers->GetNthPlom(0), nullptr) << "the level's end removed the players";
	ShutDown();
	APlomFollowCamera::SetSpeed(fCameraSpeed);
	APlomInputMap::SetPointerCameraFactors(1.0f, TFALSE);
	// The story level's single-player checks (the start placement and the game status's update)
	// report the second player, once each; nothing else is reported.
	for (const AssertReport& rReport : oCapture.Reports())
		EXPECT_TRUE(rReport.m_strExpression == "m_iNumPlayers == 1" || rReport.m_strExpression == "rN.GetNumPlayers() == 1")
		    << DescribeSplitHudReports(oCapture);
}

} // namespace
} // namespace VarenTest
