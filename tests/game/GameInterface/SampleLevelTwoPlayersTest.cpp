// The multiplayer sample level "MP_Yard" played by two players: the booted application on the
// sample data set loads it through the level road with two players chosen, and the player
// manager splits the screen between their heroes.

#include <gtest/gtest.h>

#include <string>

#include "engine/Physics/TPhysicsManager.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/Input/APlomInputMap.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "tests/game/GameInterface/SampleApplicationTest.h"
#include "tests/support/AssertCapture.h"
#include "tools/sampledata/SampleYard.h"

namespace VarenTest {
namespace {

class SampleLevelTwoPlayersTest : public SampleApplicationTest
{
};

// "file:line expression" of every report, one a line.
std::string DescribeTwoPlayerReports(const AssertCapture& a_rCapture)
{
	std::string strText;
	for (const AssertReport& rReport : a_rCapture.Reports())
		strText += rReport.m_strFile + ":" + std::to_string(rReport.m_uiLine) + " " + rReport.m_strExpression + "\n";
	return strText;
}

TEST_F(SampleLevelTwoPlayersTest, EachHeroHasAHalfOfTheScreen)
{
	AssertCapture oCapture;
	// The players' follow cameras set the remote pointer's factors for the process; given back.
	const TFLOAT fCameraSpeed = APlomFollowCamera::GetSpeed();
	ASSERT_TRUE(FramesUntil([] { return Varen::TPhysicsManager::GetSingleton() != nullptr; }));
	if (AEntityData::GetSingleton() == nullptr) {
		ASSERT_TRUE((new AEntityData)->Load());
	}
	// As the multiplayer menus leave the game: a game type and two players, each on a device.
	ASSERT_NE(AGameStatus::GetSingleton(), nullptr);
	ASSERT_NE(APlayerManager::GetSingleton(), nullptr);
	AGameStatus::GetSingleton()->SetMultiPlayerGameType(0);
	APlayerManager::GetSingleton()->SetNumPlayers(2);
	ASSERT_NO_FATAL_FAILURE(JoinPadPlayers(2));
	AGameStateServices::Get().LoadLevelByName(SampleData::MP_YARD_LEVEL, u"Yard");
	ALoadLevelState* pLoad = Varen::TObject::DynamicCast<ALoadLevelState>(Current());
	ASSERT_NE(pLoad, nullptr);
	ASSERT_TRUE(FramesUntil([&] { return pLoad->GetState() == ALoadLevelState::STATE_WaitForOK; }));
	pLoad->Continue();
	ASSERT_TRUE(FramesUntil([&] {
		const AInGameState* pGame = Varen::TObject::DynamicCast<AInGameState>(Current());
		return pGame != nullptr && !pGame->IsLevelStartPending();
	}));
	EXPECT_TRUE(AGameStatus::GetSingleton()->IsMultiplayer());

	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	AXYZViewportManager* pViewports = ARenderer::GetSingleton()->GetViewportManager();
	ASSERT_NE(pViewports, nullptr);
	const TINT aiViewports[2] = {AXYZViewportManager::VIEWPORT_LeftHalf, AXYZViewportManager::VIEWPORT_RightHalf};
	for (TINT i = 0; i < 2; i++) {
		SCOPED_TRACE(i);
		APlomEntity* pHero = pPlayers->GetPlayerPlom(i);
		ASSERT_NE(pHero, nullptr);
		EXPECT_EQ(pPlayers->GetController(i), i);
		// Multiplayer starts of the yard, each taken once.
		const float fSlot = (pHero->GetPosition().z - SampleData::MP_YARD_START_Z) / SampleData::MP_YARD_START_SPACING;
		EXPECT_NEAR(fSlot, float(int(fSlot + 0.5f)), 1e-3f) << "at a start point, z " << pHero->GetPosition().z;
		EXPECT_EQ(pHero->GetPosition().x, SampleData::MP_YARD_START_X);
		APlomFollowCamera* pFollow = pPlayers->GetPlayerFollowCamera(i);
		ASSERT_NE(pFollow, nullptr);
		EXPECT_EQ(pFollow->GetTarget(), pHero);
		EXPECT_TRUE(pViewports->IsViewportActive(aiViewports[i]));
		EXPECT_EQ(pViewports->GetCamera(aiViewports[i]), pFollow);
	}
	EXPECT_NE(pPlayers->GetPlayerPlom(0)->GetPosition().z, pPlayers->GetPlayerPlom(1)->GetPosition().z);
	EXPECT_EQ(pPlayers->GetPlayerPlom(2), nullptr);
	EXPECT_FALSE(pViewports->IsViewportActive(AXYZViewportManager::VIEWPORT_FullScreen));
	for (int i = 0; i < 10; i++) ASSERT_TRUE(Frame());

	m_pApplication->GetStateController()->ResetToBase();
	ASSERT_TRUE(FramesUntil([] { return AGameStateServices::Get().IsStreamingIdle(); }));
	EXPECT_EQ(pPlayers->GetNthPlom(0), nullptr) << "the level's end removed the players";
	ShutDown();
	APlomFollowCamera::SetSpeed(fCameraSpeed);
	APlomInputMap::SetPointerCameraFactors(1.0f, TFALSE);
	EXPECT_EQ(oCapture.Count(), 0u) << DescribeTwoPlayerReports(oCapture);
}

} // namespace
} // namespace VarenTest
