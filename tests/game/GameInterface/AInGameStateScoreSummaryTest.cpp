// The score menu of a completed story level reads the summary record, which the in-game state
// fills from the game status before it opens the menu; the other end menus leave it alone.
#include <gtest/gtest.h>

#include <string>

#include "engine/Physics/TPhysicsManager.h"
#include "game/GameController/AGameControllerHelper.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AInGameState.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/GameInterface/InGameRootTestUI.h"
#include "tests/game/IO/GameTestContainers.h"

namespace VarenTest {
namespace {

constexpr TINT kSummaryPoints = 2500;

// Updates of a finished level until its end menu opens; the menu's scene file.
std::string SummaryRunToEndMenu(AInGameState& a_rState)
{
	for (int i = 0; i < 50; i++) {
		a_rState.OnUpdate(0.3f);
		const std::string strArmed = InGameRootTestUI::Armed();
		if (strArmed.rfind("endmenu ", 0) == 0) return strArmed.substr(8);
	}
	return "";
}

TEST(AInGameStateScoreSummaryTest, OnlyTheStoryScoreMenuGetsTheFilledSummary)
{
	const struct
	{
		bool m_bSprint;
		const char* m_szMenu;
		TINT m_iPoints;
	} aCases[] = {
	    {false, "scoremenu.xur", kSummaryPoints},
	    {true, "sprintsummarymenu.xur", -1},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szMenu);
		InGameRootTestUI oUI;
		ASSERT_TRUE(oUI.IsLoaded());
		// Files the level's end asks for come from memory, where none exist.
		GameTest::ContainerFiles oFiles;
		FakeServices oServices;
		Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::CreateSingleton();
		pPhysics->Create(nullptr);
		{
			AGameStatus oStatus;
			oStatus.GetLevelData().m_aPlayerData[0].m_iPoints = kSummaryPoints;
			oStatus.SetLevelTimeLeft(0.0f);
			AGameControllerHelper::GetScoreSummary() = {};
			AGameControllerHelper::GetScoreSummary().m_iPoints = -1;
			ControllerScope oController;
			AInGameState* pState = new AInGameState;
			ASSERT_TRUE(oController->PushState(pState));
			pState->OnUpdate(AInGameState::START_DELAY);
			FinishFades(oController.Get());
			oServices.m_mapLevelFacts[AGameStateServices::LEVELFACT_LevelOver] = TTRUE;
			oServices.m_mapLevelFacts[AGameStateServices::LEVELFACT_LevelCompleted] = TTRUE;
			oServices.m_mapLevelFacts[AGameStateServices::LEVELFACT_Sprint] = rCase.m_bSprint;
			oServices.Take();

			EXPECT_EQ(SummaryRunToEndMenu(*pState), rCase.m_szMenu);
			EXPECT_EQ(AGameControllerHelper::GetScoreSummary().m_iPoints, rCase.m_iPoints);
		}
		if (pPhysics->IsInitialised()) pPhysics->Destroy();
		delete pPhysics;
	}
}

} // namespace
} // namespace VarenTest
