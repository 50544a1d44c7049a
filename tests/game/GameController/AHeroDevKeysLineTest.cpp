/*
 * Checks the log lines that Tick writes about the heroes and the boss, from the frame time, the
 * developer-mode flag and the game clock it is given. A fixture sets up two players with different
 * positions, scores and lives, so a value taken from the wrong player shows up. The tests then
 * drive Tick by hand and read the captured messages, either parsed per hero or as exact text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "game/App/ARandom.h"
#include "game/Entities/ABoss/ABoss.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/AHeroDevKeysLine.h"
#include "game/GameController/APlayerManager.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/support/DevKeysLog.h"
#include "tests/support/LogCapture.h"

namespace {

using Varen::TVector4;

// Two players' heroes with the game status's score and the player manager's lives.
class AHeroDevKeysLineTest : public ::testing::Test
{
protected:
	AHeroDevKeysLineTest()
	{
		m_pManager->CreatePlayer(0, 0)->SetBodyPosition(TVector4(1.5f, -4.0f, 20.25f, 1.0f));
		m_pManager->CreatePlayer(1, 1)->SetBodyPosition(TVector4(-7.0f, 0.0f, 3.0f, 1.0f));
		m_oStatus.GetLevelData().AddScoreDirect(0, 350);
		m_pManager->GetPlomData(TUINT8(1))->m_iLives = 2;
		// Drops whatever the set-up above logged, so that the counts and front() see only what
		// Tick writes.
		m_oLog.Clear();
	}
	~AHeroDevKeysLineTest() override
	{
		// The manager goes here, in the body, while the level and status members are still alive;
		// they are destroyed only afterwards.
		m_pManager->RemoveAllPlayers();
		delete m_pManager;
		m_oStatus.Clear();
	}

	HeroTest::HeroLevel m_oLevel;
	ARandom m_oRandom;
	AGameStatus m_oStatus;
	APlayerManager* m_pManager = new APlayerManager;
	AHeroDevKeysLine m_oLine;
	VarenTest::LogCapture m_oLog;
};

TEST_F(AHeroDevKeysLineTest, OnlyInTheDeveloperModeEachHeroHasALineEverySecondOfPlay)
{
	// Five seconds with the mode off must not count towards the first line, which is still
	// expected at game second 1.00 below.
	for (int i = 0; i < 10; i++) m_oLine.Tick(0.5f, TFALSE, 0.0f);
	EXPECT_TRUE(m_oLog.Messages().empty());

	// Quarter-second frames: a line after the fourth and the eighth; a long frame gives one line,
	// not three.
	TFLOAT fGame = 0.0f;
	for (int i = 0; i < 8; i++) m_oLine.Tick(0.25f, TTRUE, fGame += 0.25f);
	m_oLine.Tick(3.0f, TTRUE, fGame += 3.0f);
	const VarenTest::DevKeysLog oLog(m_oLog.Messages());
	ASSERT_EQ(oLog.HeroLines(0).size(), 3u);
	ASSERT_EQ(oLog.HeroLines(1).size(), 3u);
	EXPECT_NEAR(oLog.HeroLines(0)[0].m_dGameSecond, 1.0, 0.005);
	EXPECT_NEAR(oLog.HeroLines(0)[1].m_dGameSecond, 2.0, 0.005);
	EXPECT_NEAR(oLog.HeroLines(0)[2].m_dGameSecond, 5.0, 0.005);
	// Two heroes times three lines; a seventh info message of any kind would fail here.
	EXPECT_EQ(m_oLog.Count(Varen::TUtil::LOGLEVEL_INFO), 6u);
	EXPECT_EQ(m_oLog.Messages().front(), "[devkeys] hero 0 at (1.50, -4.00, 20.25) ground 0 score 350 lives 3 (game 1.00)");

	const VarenTest::DevKeysLog::HeroLine rSecond = oLog.HeroLines(1)[0];
	EXPECT_EQ(rSecond.m_adAt[0], -7.0);
	EXPECT_EQ(rSecond.m_adAt[2], 3.0);
	EXPECT_FALSE(rSecond.m_bGround);
	EXPECT_EQ(rSecond.m_iScore, 0);
	EXPECT_EQ(rSecond.m_iLives, 2);
}

// The level's boss: nothing while it sleeps; once awake, its line after the heroes'.
TEST_F(AHeroDevKeysLineTest, AnAwakeBossHasItsLineAfterTheHeroes)
{
	ABoss oBoss;
	oBoss.SetState(ABoss::BOSS_Dormant);
	m_oLine.Tick(1.0f, TTRUE, 1.0f);
	EXPECT_EQ(m_oLog.Count(Varen::TUtil::LOGLEVEL_INFO), 2u);

	oBoss.SetState(ABoss::BOSS_Fight);
	oBoss.SetFacing(TVector4(0.6f, 0.0f, -0.8f, 1.0f));
	m_oLine.Tick(1.0f, TTRUE, 2.0f);
	// Two lines from the dormant tick, then two heroes and the boss.
	ASSERT_EQ(m_oLog.Count(Varen::TUtil::LOGLEVEL_INFO), 5u);
	// The facing shows x and z only; y is left out.
	EXPECT_EQ(m_oLog.Messages().back(), "[devkeys] boss state 4 round 0 life 50 facing (0.60, -0.80) (game 2.00)");
}

} // namespace
