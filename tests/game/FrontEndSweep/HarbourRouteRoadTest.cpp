// The harbour (tools/sampledata/SampleHarbour.h) played on the built program by the developer keys
// from the main menu to the level selection after its score and reward screens: the debug menu's
// "Unlock level 2" opens it, the story level selection starts it; W and D held roll the hero north
// along the warehouses' docks; RETURN closes the challenges' briefings and the paint, car and
// civilian challenges' end panels; jump taps paint the lighthouse's target where the hero docks;
// past the hydrant, at the harbour mouth, a lock and a jump take the hero across the water into the
// exit. Soldiers walk the west pavement beside the route; the hero keeps its lane and its lives past
// them. The gulls beside the line react as the hero rolls by, by the game's lines for them.
// Every run of keys waits for the screen it is pressed on and counts the game's own seconds from
// it (docs/input.md), so the hero is at the same place of the harbour at each key on any machine.

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "tests/game/FrontEndRoad/RoadRun.h"
#include "tests/game/FrontEndSweep/LevelRoute.h"
#include "tools/sampledata/SampleHarbour.h"
#include "tools/sampledata/SampleHarbourEntities.h"

namespace {

// A challenge on the way: the roll into the revolutionary's sphere, its briefing closed a second
// after it shows, the roll on till the challenge's end panel, closed half a second after it shows,
// and the HUD's return.
const char* const kHarbourChallengeKeys = "W:0.2-300,D:0.2-300,@APlomChallengeScene,RETURN:1-1.3,W:1.5-300,D:1.5-300,"
                                          "@APlomChallengeEndHud,RETURN:0.5-0.8,@APlomHud";
// The lighthouse: its briefing closed a second after it shows, the roll on into its target on the
// line, where the hero docks some five seconds after the briefing; three jump taps from eight
// seconds on paint the target, the lighthouse transforms behind the letterbox, and its end lets the
// hero go: the challenge's end panel, closed half a second after it shows, and the HUD's return.
const char* const kHarbourLandmarkKeys = "W:0.2-300,D:0.2-300,@APlomChallengeScene,RETURN:1-1.3,W:1.5-300,D:1.5-300,"
                                         "SPACE:8-8.1,SPACE:8.6-8.7,SPACE:9.2-9.3,@APlomLetterBoxHud,"
                                         "@APlomChallengeEndHud,RETURN:0.5-0.8,@APlomHud";
// The hydrant and the exit: the roll from the lighthouse's target, held against the docks, bursts
// the hydrant; some five seconds on, at the road's end or just in the harbour mouth's water (within
// the lock's range of the exit, before the floating hero drifts off its line), a lock (LCONTROL
// held) and a jump (SPACE) take it into the exit. RETURN passes the score screen and the reward
// screen's page (the rooftops unlocked, the harbour's cut-scene) to the level selection.
const char* const kHarbourEndKeys = "W:0.2-10,D:0.2-10,LCONTROL:4-6,SPACE:4.8-4.95,@ScoreMenu,RETURN:3-3.5,"
                                    "@APlomRewardScreen,RETURN:3-3.5,@APlomLevelSelection";
// A cap only: the run is some two minutes of the game's time.
const char* const kHarbourFrames = "20000";
constexpr double kHarbourAfterScoreSeconds = 3.0;
// The buildings it paints, four challenges (the lighthouse's 2500 among them), the car and the
// citizens.
constexpr int kHarbourLeastScore = 7500;
// The soldiers' stretch, from the car's end panel to the lighthouse's target: the hero rolls and
// stops in the road's east lane (x 0 to 6) there, wherever the soldiers walk.
constexpr double kHarbourSoldiersFromZ = 115.0;
constexpr double kHarbourSoldiersToZ = 235.0;
constexpr double kHarbourLaneWestX = 0.0;
constexpr double kHarbourLaneEastX = 6.0;

std::string HarbourKeys()
{
	std::string strKeys = RouteTest::StoryLevelRoadKeys(1) + ",W:7-300,D:7-300,@APlomChallengeScene,RETURN:1-1.3,W:1.5-300,D:1.5-300,"
	                      "@APlomChallengeEndHud,RETURN:0.5-0.8,@APlomHud";
	for (int i = 0; i < 2; ++i) strKeys += std::string(",") + kHarbourChallengeKeys;
	return strKeys + "," + kHarbourLandmarkKeys + "," + kHarbourEndKeys;
}

// The game's seconds of the developer mode's lines for the gull's reactions.
std::vector<double> GullReactions(const std::vector<std::string>& a_rLog, int a_iGull)
{
	const std::string strAct = "[devkeys] critter " + std::to_string(SampleData::HARBOUR_ID_GULL_FIRST + a_iGull) + " reacts (game ";
	std::vector<double> vecSeconds;
	for (const std::string& rLine : a_rLog) {
		const size_t uiAt = rLine.find(strAct);
		if (uiAt != std::string::npos) vecSeconds.push_back(std::stod(rLine.substr(uiAt + strAct.size())));
	}
	return vecSeconds;
}

using HarbourRouteRoadTest = RoadTest::Fixture;

TEST_F(HarbourRouteRoadTest, TheHarbourIsPlayedThroughItsChallengesIntoTheExitOnTheGroundToTheScoreAndTheLevelSelection)
{
	const RoadTest::Outcome oOutcome = RoadTest::Run(
	    "gobbix",
	    {"-multiinstance", "-devsavedir", RoadTest::SAVE_FOLDER, "-devshot", RoadTest::SHOT_PREFIX, "-devshotevery", "2", "-devkeys",
	     HarbourKeys(), "-frames", kHarbourFrames},
	    RoadTest::EndAfterSchedule(kHarbourAfterScoreSeconds));
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	const std::vector<std::string> vecLog = RoadTest::Log();
	const std::vector<std::string> vecFaults = RoadTest::Faults(vecLog);
	EXPECT_TRUE(vecFaults.empty()) << testing::PrintToString(vecFaults);
	RouteTest::RoutePlay oPlay;
	oPlay.m_strLevel = "harbour";
	oPlay.m_iLeastScore = kHarbourLeastScore;
	oPlay.m_strEndMark = "ScoreMenu";
	RouteTest::ExpectRoutePlayed(oOutcome.m_oSchedule, oPlay);
	// The level selection after the score and the rewards, and the save they made.
	EXPECT_TRUE(oOutcome.m_oSchedule.MarkReached("APlomRewardScreen").Happened());
	EXPECT_TRUE(oOutcome.m_oSchedule.MarkReached("APlomLevelSelection", 1).Happened());
	RouteTest::ExpectStoryLevelSaved(RoadTest::SAVE_FOLDER, 1, SampleData::HARBOUR_LEVEL);
	// No soldier knocked the hero out of its lane or cost it a life.
	const std::vector<VarenTest::DevKeysLog::HeroLine> vecLines = oOutcome.m_oSchedule.HeroLines(0);
	ASSERT_FALSE(vecLines.empty());
	for (const VarenTest::DevKeysLog::HeroLine& rLine : vecLines) {
		EXPECT_EQ(rLine.m_iLives, vecLines.front().m_iLives) << "game second " << rLine.m_dGameSecond;
		const double dX = rLine.m_adAt[0], dZ = rLine.m_adAt[2];
		if (dZ < kHarbourSoldiersFromZ || dZ > kHarbourSoldiersToZ) continue;
		EXPECT_GE(dX, kHarbourLaneWestX) << "z " << dZ << ", game second " << rLine.m_dGameSecond;
		EXPECT_LE(dX, kHarbourLaneEastX) << "z " << dZ << ", game second " << rLine.m_dGameSecond;
	}
	// The gulls beside the line react while the hero rolls by, in the order it meets them, once each
	// (a reaction, the gull's hop, outlasts the hero's pass); the one in the west lane, beyond its
	// reach, never does.
	const double dEnd = oOutcome.m_oSchedule.MarkReached("ScoreMenu").m_dGameSecond;
	double dLast = 0.0;
	for (int i = 0; i < SampleData::HARBOUR_GULL_COUNT; i++) {
		const std::vector<double> vecSeconds = GullReactions(vecLog, i);
		if (i == SampleData::HARBOUR_GULL_OUT_OF_REACH) {
			EXPECT_TRUE(vecSeconds.empty()) << "gull " << i;
			continue;
		}
		ASSERT_EQ(vecSeconds.size(), 1u) << "gull " << i;
		EXPECT_GT(vecSeconds.front(), dLast) << "gull " << i;
		EXPECT_LT(vecSeconds.front(), dEnd) << "gull " << i;
		dLast = vecSeconds.front();
	}
	std::cout << RouteTest::FiguresOf(oOutcome.m_oSchedule, 0).Describe() << "\n";
}

} // namespace
