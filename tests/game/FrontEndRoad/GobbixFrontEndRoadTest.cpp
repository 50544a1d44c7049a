// The built program's own road from the title into a level, headless on the sample data, driven
// by the developer keys alone: RETURN on the splash, on the story button, on level 0, on play, on
// the track field and on the loading screen once it shows "Continue". The first run has no save:
// the splash writes one. Two more take the developer's roads: the extras' credits rolled to their
// end, back to the main menu, down to quit and yes; and the development menu's level list into the
// tutorial. A run into a level is interrupted (as a close of the window) once its shots have shown
// the level for a moment. The key times are wall-clock seconds since the program started, so this
// runs alone, with a margin after each screen is ready.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/FrontEndRoad/RoadRun.h"

namespace {

// The level road's keys and their times are in RoadRun.cpp. Arrows wait four seconds after a press
// that changes the screen: on two cores a page three seconds old can still miss one.

// The splash; two steps down to the extras (each held less than the arrows' repeat delay) and
// in; four down to the credits and in. The roll (about six seconds of blocks, the last name's
// scroll and the close delay: the page is back eight seconds after the press) ends by itself,
// and the escape twelve seconds after the press leads to the main menu. There the focus is on
// the extras: five steps down stop at quit (the column ends there), quit, and yes, which the
// question focuses first.
const char* const kRoadCreditsKeys =
    "RETURN:26-26.5,DOWN:30-30.2,DOWN:31-31.2,RETURN:33-33.5,DOWN:37-37.2,DOWN:38-38.2,DOWN:39-39.2,DOWN:40-40.2,"
    "RETURN:42-42.5,ESCAPE:54-54.5,DOWN:58-58.2,DOWN:59-59.2,DOWN:60-60.2,DOWN:61-61.2,DOWN:62-62.2,RETURN:64-64.5,"
    "RETURN:68-68.5";
// Far more than the run needs: a run that does not quit ends at the limit, which the test sees.
const char* const kRoadCreditsFrames = "9000";
// The splash; up from the story button to the development menu's button and in; five down to
// "Listed levels" (the records of the level table the development list shows) and in; the first
// of them, the tutorial; the loading screen's "Continue" ten seconds later, as on the road.
const char* const kRoadDebugKeys =
    "RETURN:26-26.5,UP:30-30.2,RETURN:32-32.5,DOWN:36-36.2,DOWN:37-37.2,DOWN:38-38.2,DOWN:39-39.2,DOWN:40-40.2,"
    "RETURN:42-42.5,RETURN:46-46.5,RETURN:56-56.5";
constexpr size_t kRoadDebugReturns = 5;
constexpr double kRoadDebugContinueSecond = 56.0;
const char* const kRoadDebugFrames = "3900";

using GobbixFrontEndRoadTest = RoadTest::Fixture;

} // namespace

TEST_F(GobbixFrontEndRoadTest, SixReturnsTakeANewPlayerFromTheTitleIntoTheSampleLevel)
{
	// A shot every two seconds: each screen of the road shows for three or more.
	const RoadTest::Outcome oOutcome =
	    RoadTest::Run("gobbix",
	            {"-multiinstance", "-devsavedir", RoadTest::SAVE_FOLDER, "-devshot", RoadTest::SHOT_PREFIX, "-devshotevery", "2",
	             "-devkeys", RoadTest::LEVEL_ROAD_KEYS, "-frames", RoadTest::LEVEL_ROAD_FRAMES},
	            RoadTest::LevelWatch(RoadTest::LEVEL_ROAD_CONTINUE_SECOND));
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	const std::vector<std::string> vecLines = RoadTest::Log();
	ASSERT_FALSE(vecLines.empty());
	RoadTest::ExpectInterruptedInTheLevel(oOutcome, vecLines);

	// The splash's first-run save: one write, slot 0 used and named.
	EXPECT_EQ(RoadTest::Matching(vecLines, R"(\[devsavedir\] write .*: 0$)").size(), 1u)
	    << testing::PrintToString(RoadTest::Matching(vecLines, R"(\[devsavedir\])"));
	RoadTest::ExpectNewPlayerSave(std::string(RoadTest::SAVE_FOLDER) + "/SaveData.dat");
	RoadTest::ExpectTheLevelRoad(oOutcome);
	EXPECT_EQ(RoadTest::Matching(vecLines, R"(\[devkeys\] (KEY_)?RETURN down at)").size(), RoadTest::LEVEL_ROAD_PRESSES);
	EXPECT_TRUE(RoadTest::Faults(vecLines).empty()) << testing::PrintToString(RoadTest::Faults(vecLines));
}

TEST_F(GobbixFrontEndRoadTest, TheCreditsRollToTheirEndAndCloseThenBackLeadsToTheMainMenuWhoseQuitEndsTheProgram)
{
	// Never interrupted: only the quit item and its yes end the run.
	const RoadTest::Outcome oOutcome = RoadTest::Run("gobbix", {"-multiinstance", "-devsavedir", RoadTest::SAVE_FOLDER, "-devshot", RoadTest::SHOT_PREFIX,
	                                                "-devshotevery", "2", "-devkeys", kRoadCreditsKeys, "-frames", kRoadCreditsFrames});
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	const std::vector<std::string> vecLines = RoadTest::Log();
	// The extras page, the credits over the second extras loop, the page again once the roll has
	// closed itself (before the one escape), then the main menu the escape leads to.
	const std::vector<std::string> vecScreens = RoadTest::Screens(oOutcome);
	EXPECT_EQ(RoadTest::Loops(vecScreens), (std::vector<std::string>{"LOOP_TITLE", "LOOP_MAINMENU", "LOOP_EXTRASa",
	                                                            "LOOP_EXTRASb", "LOOP_EXTRASa", "LOOP_MAINMENU"}))
	    << testing::PrintToString(vecScreens);
	EXPECT_EQ(RoadTest::Matching(vecLines, R"(\[devkeys\] (KEY_)?ESCAPE down at)").size(), 1u);
	// The splash, the extras, the credits, quit and yes; two steps down to the extras, four to
	// the credits and five to quit.
	EXPECT_EQ(RoadTest::Matching(vecLines, R"(\[devkeys\] (KEY_)?RETURN down at)").size(), 5u);
	EXPECT_EQ(RoadTest::Matching(vecLines, R"(\[devkeys\] (KEY_)?DOWN down at)").size(), 11u);
	EXPECT_TRUE(RoadTest::Matching(vecLines, "Frame limit reached").empty()) << "the quit item ended the main loop";
	EXPECT_TRUE(RoadTest::Faults(vecLines).empty()) << testing::PrintToString(RoadTest::Faults(vecLines));
}

TEST_F(GobbixFrontEndRoadTest, TheDevelopmentLevelListTakesTheMainMenuIntoTheTutorial)
{
	const RoadTest::Outcome oOutcome =
	    RoadTest::Run("gobbix",
	            {"-multiinstance", "-devsavedir", RoadTest::SAVE_FOLDER, "-devshot", RoadTest::SHOT_PREFIX, "-devshotevery", "2",
	             "-devkeys", kRoadDebugKeys, "-frames", kRoadDebugFrames},
	            RoadTest::LevelWatch(kRoadDebugContinueSecond));
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	const std::vector<std::string> vecLines = RoadTest::Log();
	ASSERT_FALSE(vecLines.empty());
	RoadTest::ExpectInterruptedInTheLevel(oOutcome, vecLines);
	// The development menus keep the main menu's loop behind them; then the loading screen and
	// the level, whose shots show neither front-end loop (a grey of the level can pass for a map
	// stage's loop).
	const std::vector<std::string> vecScreens = RoadTest::Screens(oOutcome);
	std::vector<std::string> vecRoad;
	for (const std::string& rScreen : vecScreens) {
		const bool bFrontEnd = rScreen == "LOOP_TITLE" || rScreen == "LOOP_MAINMENU";
		const bool bAfterMenu = std::find(vecRoad.begin(), vecRoad.end(), "LOOP_MAINMENU") != vecRoad.end();
		const std::string strStep = bFrontEnd ? rScreen : bAfterMenu ? "level" : "";
		if (!strStep.empty() && (vecRoad.empty() || vecRoad.back() != strStep)) vecRoad.push_back(strStep);
	}
	EXPECT_EQ(vecRoad, (std::vector<std::string>{"LOOP_TITLE", "LOOP_MAINMENU", "level"})) << testing::PrintToString(vecScreens);
	EXPECT_EQ(RoadTest::Matching(vecLines, R"(\[devkeys\] (KEY_)?RETURN down at)").size(), kRoadDebugReturns);
	EXPECT_TRUE(RoadTest::Faults(vecLines).empty()) << testing::PrintToString(RoadTest::Faults(vecLines));
}
