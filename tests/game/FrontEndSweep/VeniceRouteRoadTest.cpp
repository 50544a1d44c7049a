// The canal sprint (tools/sampledata/SampleVenice.h) played on the built program by the developer
// keys from the main menu to its summary: the debug menu's list of sprints (entry 1) starts it
// (item 0); W and D held roll the hero north along the quay against the houses, painting them,
// through the race's markers, the pickups, the time bonus and the checkpoints; D let go before the
// launcher, which throws the hero over the second side canal onto the far quay, where W rolls it on
// past the lift and the race's last marker to rest against the house at the quay's end. A lock and
// a jump take it into the exit the won race opened, and the sprint's summary follows; RETURN on
// its Continue opens the sprint's game over, whose Quit leads to the level selection. Every run of keys waits for the screen it is pressed on and counts the game's own
// seconds from it (docs/input.md), so the hero is at the same place of the course at each key on
// any machine.

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "tests/game/FrontEndRoad/RoadRun.h"
#include "tests/game/FrontEndSweep/LevelRoute.h"

namespace {

// The boot into the main menu, the debug menu's list of sprints, its first item and the loading
// screen's "Continue".
const char* const kVeniceRoadKeys =
    "@PublisherLogo,RETURN:0.5-1,@APlomSplash,RETURN:3-3.5,@APlomMainMenu,UP:3-3.05,RETURN:4-4.5,@DebugMenu,"
    "DOWN:1-1.05,RETURN:2-2.5,@APlomDebugLevelSelectMenu,RETURN:2-2.5,@APlomLoadingScreen.Continue,RETURN:1-1.5";
// From the first frame of play: the roll along the houses (some 8 units a second), D let go some
// 20 units short of the launcher; the hero at rest against the quay's end house some 35 seconds
// in; the lock and the Z-jump into the exit; the summary, passed once its Continue is enabled; the
// game over's Quit, one down from Retry.
const char* const kVenicePlayKeys = "@AInGameState,W:3-40,D:3-24,LCONTROL:42-44,SPACE:42.8-42.95,@SprintSummary,RETURN:4-4.5,"
                                    "@SprintGameOver,DOWN:2-2.05,RETURN:4-4.5,@APlomLevelSelection";
// A cap only: the run is some 80 of the game's seconds.
const char* const kVeniceFrames = "20000";
constexpr double kVeniceAfterLevelSelectionSeconds = 1.0;
// The houses it paints, the pickups and the race won.
constexpr int kVeniceLeastScore = 2000;

using VeniceRouteRoadTest = RoadTest::Fixture;

TEST_F(VeniceRouteRoadTest, TheCanalSprintIsRolledOverItsBridgeAndLauncherToTheExitItsSummaryAndItsGameOver)
{
	const RoadTest::Outcome oOutcome =
	    RoadTest::Run("gobbix",
	                  {"-multiinstance", "-devsavedir", RoadTest::SAVE_FOLDER, "-devshot", RoadTest::SHOT_PREFIX, "-devshotevery", "2",
	                   "-devkeys", std::string(kVeniceRoadKeys) + "," + kVenicePlayKeys, "-frames", kVeniceFrames},
	                  RoadTest::EndAfterSchedule(kVeniceAfterLevelSelectionSeconds));
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	const std::vector<std::string> vecFaults = RoadTest::Faults(RoadTest::Log());
	EXPECT_TRUE(vecFaults.empty()) << testing::PrintToString(vecFaults);
	RouteTest::RoutePlay oPlay;
	oPlay.m_strLevel = "Plom_In_Venice_Sprint";
	oPlay.m_iLeastScore = kVeniceLeastScore;
	oPlay.m_strEndMark = "SprintSummary";
	RouteTest::ExpectRoutePlayed(oOutcome.m_oSchedule, oPlay);
	std::cout << RouteTest::FiguresOf(oOutcome.m_oSchedule, 0).Describe() << "\n";
}

} // namespace
