// The in-game state shows a multiplayer level's time on the HUD's timer when the level start
// resumes play; a single-player level leaves the timer to the game status.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Physics/TPhysicsManager.h"
#include "game/App/ALevelInformation.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AInGameState.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomScoreFloatHud.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/XUI/HudSceneTestFiles.h"
#include "tests/support/LogCapture.h"

class AInGameStateHudTimerTest : public testing::Test
{
protected:
	void SetUp() override
	{
		{
			// Without a scoring record the construction logs an Error line.
			GameTest::ContainerFiles oFiles;
			m_pStatus = std::make_unique<AGameStatus>();
		}
		m_pStatus->StartLevel(&m_oProps);
		m_pFiles = HudSceneTest::MakeTimerHudFiles();
		ASSERT_TRUE(m_pFiles->IsLoaded());
		m_pHud = std::make_unique<APlomHud>();
		ASSERT_TRUE(m_pFiles->CreateAs(m_pHud.get(), u"HUD"));
		ASSERT_NE(m_pHud->GetTimerHud(), nullptr);

		m_pPhysics = Varen::TPhysicsManager::CreateSingleton();
		m_pPhysics->Create(nullptr);
	}
	void TearDown() override
	{
		m_oController->ResetToBase();
		if (m_pPhysics->IsInitialised()) m_pPhysics->Destroy();
		delete m_pPhysics;
		m_pHud.reset();
		m_pFiles.reset();
		m_pStatus.reset();
	}

	VarenTest::LogCapture m_oQuiet;
	ALevelInformation::LevelProperties m_oProps{};
	std::unique_ptr<AGameStatus> m_pStatus;
	std::unique_ptr<HudSceneTest::HudSceneFixture> m_pFiles;
	std::unique_ptr<APlomHud> m_pHud;
	VarenTest::FakeServices m_oServices;
	Varen::TPhysicsManager* m_pPhysics = nullptr;
	VarenTest::ControllerScope m_oController;
	AInGameState* m_pState = nullptr;
};

TEST_F(AInGameStateHudTimerTest, TheLevelStartShowsAMultiplayerLevelsTime)
{
	for (const bool bMultiplayer : {false, true}) {
		SCOPED_TRACE(bMultiplayer);
		m_pStatus->GetLevelData().m_bMultiplayer = bMultiplayer;
		m_pStatus->SetLevelTimeLeft(125.5f);
		m_pHud->GetTimerHud()->SetTime(9, 9, -1);
		// The level's teardown destroys the physics world; each level start makes its own.
		m_oController->ResetToBase();
		if (!m_pPhysics->IsInitialised()) m_pPhysics->Create(nullptr);
		m_pState = new AInGameState;
		ASSERT_TRUE(m_oController->PushState(m_pState));
		ASSERT_TRUE(m_pState->IsLevelStartPending());
		m_pState->OnUpdate(AInGameState::START_DELAY);
		ASSERT_FALSE(m_pState->IsLevelStartPending());
		EXPECT_EQ(std::u16string(m_pHud->GetTimerHud()->GetTimeText()), bMultiplayer ? u"2:05" : u"9:09");
	}
}
