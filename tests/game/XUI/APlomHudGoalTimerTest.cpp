// The main HUD hands out its timer and goal scenes, and the game status drives them: the level
// time, the level-start refresh, the goal and the next sector's target.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/XUI/TXUITimelineControl.h"
#include "game/App/ALevelInformation.h"
#include "game/Entities/APropNeighbours.h"
#include "game/GameController/AGameStatus.h"
#include "game/XUI/InGame/HUD/APlomGoalHud.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomScoreFloatHud.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/XUI/HudSceneTestFiles.h"
#include "tests/support/LogCapture.h"

using namespace HudSceneTest;

namespace {

// The level properties hold only pointers to this value and to the thresholds, so both live at
// file scope and outlast every fixture.
const TINT32 s_iHudGoalTimerMinutes = 10;
// Ten slots, of which the first three are set. The goal HUD is expected to count 3 thresholds, so
// the zeros after 4000 do not count.
TINT32 s_aiHudGoalTimerThresholds[ALevelInformation::NUM_SECTORS] = {1000, 2500, 4000, 0, 0, 0, 0, 0, 0, 0};

// Only timer, goal and score floats are present. The creation asserted in SetUp must therefore
// succeed without the score, size and life parts.
std::vector<uint8_t> HudGoalTimerSceneFile()
{
	return BuildHudSceneFile(
	    u"HUD", {
	                HudNestedScene(u"Timer", APlomHud::ID_TimerHud, {}, u"APlomTimerHud",
	                               {HudProbe(u"Fill", APlomTimerHud::ID_Fill)}),
	                HudNestedScene(u"Goal", APlomHud::ID_GoalHud, {}, u"APlomGoalHud",
	                               {HudNestedScene(u"MeterA", APlomGoalHud::ID_MeterA, {{u"0", 0}, {u"100", 60}})}),
	                HudNestedScene(u"Float0", APlomHud::ID_ScoreFloatFirst, {}, u"APlomScoreFloatHud"),
	                HudNestedScene(u"Float1", APlomHud::ID_ScoreFloatFirst + 1, {}, u"APlomScoreFloatHud"),
	                HudNestedScene(u"Float2", APlomHud::ID_ScoreFloatFirst + 2, {}, u"APlomScoreFloatHud"),
	                HudNestedScene(u"Float3", APlomHud::ID_ScoreFloatFirst + 3, {}, u"APlomScoreFloatHud"),
	            });
}

} // namespace

// Starts the level before the HUD is created, so the goal scene finds the sector thresholds
// waiting. The tests then change the level data and read the result from the timer or goal scene.
class APlomHudGoalTimerTest : public testing::Test
{
protected:
	void SetUp() override
	{
		{
			// Without a scoring record the construction logs an Error line.
			GameTest::ContainerFiles oFiles;
			m_pStatus = std::make_unique<AGameStatus>();
		}
		// Both pointers have to be set before StartLevel is handed the properties.
		m_oProps.m_pTimerValue = &s_iHudGoalTimerMinutes;
		m_oProps.m_pSectorScores = s_aiHudGoalTimerThresholds;
		m_pStatus->SetLevelIndex(3);
		m_pStatus->StartLevel(&m_oProps);
		m_pFiles = std::make_unique<HudSceneFixture>(
		    HudGoalTimerSceneFile(), std::vector<Varen::TClass*>{&TGetClass(APlomTimerHud), &TGetClass(APlomGoalHud),
		                                                 &TGetClass(APlomScoreFloatHud)});
		ASSERT_TRUE(m_pFiles->IsLoaded());
		m_pHud = std::make_unique<APlomHud>();
		ASSERT_TRUE(m_pFiles->CreateAs(m_pHud.get(), u"HUD"));
	}
	void TearDown() override
	{
		// Destroyed before the status, because the HUD takes its goal scene back out of the level
		// data. After a test that has already reset it, this does nothing.
		m_pHud.reset();
		m_pFiles.reset();
		m_pStatus.reset();
	}

	// As a member it is in place before SetUp runs, in time for the Error line that the status
	// logs there.
	VarenTest::LogCapture m_oQuiet;
	ALevelInformation::LevelProperties m_oProps{};
	std::unique_ptr<AGameStatus> m_pStatus;
	std::unique_ptr<HudSceneFixture> m_pFiles;
	std::unique_ptr<APlomHud> m_pHud;
};

TEST_F(APlomHudGoalTimerTest, TheHudKeepsItsTimerAndRegistersItsGoal)
{
	APlomTimerHud* pTimer = m_pHud->GetTimerHud();
	APlomGoalHud* pGoal = m_pHud->GetGoalHud();
	ASSERT_NE(pTimer, nullptr);
	ASSERT_NE(pGoal, nullptr);
	EXPECT_EQ(m_pHud->FindChildControlByID(APlomHud::ID_TimerHud), pTimer);
	EXPECT_EQ(m_pStatus->GetLevelData().m_pGoalHud, pGoal);
	// Counted from the table of 1000, 2500 and 4000 given to the level before the HUD existed.
	EXPECT_EQ(pGoal->GetThresholdCount(), 3);
	EXPECT_NE(pGoal->FindChildControlByID(APlomGoalHud::ID_MeterA), nullptr);
	m_pHud.reset();
	EXPECT_EQ(m_pStatus->GetLevelData().m_pGoalHud, nullptr) << "the HUD takes its goal scene back";
}

TEST_F(APlomHudGoalTimerTest, TheLevelTimeAndTheLevelStartReachTheTimer)
{
	APlomTimerHud* pTimer = m_pHud->GetTimerHud();
	ASSERT_NE(pTimer, nullptr);
	// Minutes, then seconds; the seconds are padded to two digits, so 1 and 5 read 1:05.
	m_pStatus->GetLevelData().SetTimer(1, 5);
	EXPECT_EQ(std::u16string(pTimer->GetTimeText()), u"1:05");

	m_pStatus->GetLevelData().SetTimer(0, 30);
	// The warning is read after a tick of the timer itself. It is asserted so that the change back
	// to no warning below means something.
	pTimer->Tick(Varen::TXUITimelineControl::SECONDS_PER_FRAME);
	ASSERT_EQ(pTimer->GetWarning(), APlomTimerHud::WARNING_Low);
	// The same properties start the level again, and the refresh has to reach the existing timer
	// without a tick in between: ten minutes are left, so the low warning ends.
	m_pStatus->StartLevel(&m_oProps);
	EXPECT_EQ(pTimer->GetWarning(), APlomTimerHud::WARNING_None) << "ten minutes left at the start";
}

TEST_F(APlomHudGoalTimerTest, TheGoalAndTheNextSectorTargetReachTheGoalHud)
{
	APlomGoalHud* pGoal = m_pHud->GetGoalHud();
	ASSERT_NE(pGoal, nullptr);
	m_pStatus->GetLevelData().SetGoal(75, 0);
	EXPECT_EQ(std::u16string(pGoal->GetGoalText()), u"75");
	// The target comes first and the sector second. The target replaces the 75 in the text, and
	// the sector is kept in the level data.
	m_pStatus->GetLevelData().SetNextSector(2500, 1);
	EXPECT_EQ(std::u16string(pGoal->GetGoalText()), u"2500");
	EXPECT_EQ(m_pStatus->GetLevelData().m_iCurrentSector, 1);
	// A target of -1 means there is no further sector goal, so the panel hides, as it does for a
	// level without a goal.
	m_pStatus->GetLevelData().SetNextSector(-1, 2);
	EXPECT_FALSE(pGoal->IsVisible());
}

// A pressure switch freezes the goal meters while the gate it opened shows, and marks the last gate.
TEST_F(APlomHudGoalTimerTest, ThePressureSwitchFreezesTheGoalAndMarksTheLastGate)
{
	APlomGoalHud* pGoal = m_pHud->GetGoalHud();
	ASSERT_NE(pGoal, nullptr);
	// Checked beforehand, since a goal that was frozen from the start would let the next check
	// pass without the switch doing anything.
	ASSERT_NE(pGoal->GetState(), APlomGoalHud::STATE_Frozen);
	APropNeighbours oProps;
	oProps.ResetSectorHud();
	EXPECT_EQ(pGoal->GetState(), APlomGoalHud::STATE_Frozen);
	EXPECT_FALSE(pGoal->GetStopFlag());
	oProps.CompleteSectorHud();
	EXPECT_TRUE(pGoal->GetStopFlag());
	// With the HUD gone both calls must still return, having no goal scene to act on. Nothing is
	// expected afterwards; getting through is the check.
	m_pHud.reset();
	oProps.ResetSectorHud();
	oProps.CompleteSectorHud();
}
