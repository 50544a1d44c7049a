// The built program's own road from the title into a level, headless on the sample data, driven
// by the developer keys alone: RETURN on the splash, on the story button, on level 0, on play, on
// the track field and on the loading screen once it shows "Continue". The first run has no save:
// the splash writes one. Two more take the developer's roads: the extras' credits rolled to their
// end, back to the main menu, down to quit and yes; and the development menu's level list into the
// tutorial. A run into a level is interrupted (as a close of the window) once its shots have shown
// the level for a moment. Each run's keys wait for the screens they are pressed on (RoadRun.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/FrontEndRoad/RoadRun.h"

namespace {

// Every screen whose backdrop a run must show keeps it three of the game's seconds before the
// first key on it (a shot every two seconds); arrows are taps of a twentieth of a second, a
// second apart, shorter than the menus' repeat delay by the same clock.

// The clips skipped and the splash; two steps down to the extras and in; four down to the
// credits and in. The roll ends by itself and the extras page comes back; escape there leads to
// the main menu, whose focus is on the extras: five steps down stop at quit (the column ends
// there), quit, and yes, which the question focuses first.
const char* const kRoadCreditsKeys =
    "@PublisherLogo,RETURN:0.5-1,@APlomSplash,RETURN:3-3.5,@APlomMainMenu,DOWN:3-3.05,DOWN:4-4.05,RETURN:5-5.5,"
    "@APlomExtrasMenu,DOWN:3-3.05,DOWN:4-4.05,DOWN:5-5.05,DOWN:6-6.05,RETURN:7-7.5,@APlomCreditsMenu,@APlomExtrasMenu,"
    "ESCAPE:3-3.5,@APlomMainMenu,DOWN:3-3.05,DOWN:4-4.05,DOWN:5-5.05,DOWN:6-6.05,DOWN:7-7.05,RETURN:8-8.5,"
    "@APlomConfirmationMenu,RETURN:1-1.5";
// Far more than the run needs: a run that does not quit ends at the limit, which the test sees.
const char* const kRoadCreditsFrames = "12000";
// The clips skipped and the splash; up from the story button to the development menu's button
// and in; five down to "Listed levels" (the records of the level table the development list
// shows) and in; the first of them, the tutorial; the loading screen's "Continue".
const char* const kRoadDebugKeys =
    "@PublisherLogo,RETURN:0.5-1,@APlomSplash,RETURN:3-3.5,@APlomMainMenu,UP:3-3.05,RETURN:4-4.5,@DebugMenu,DOWN:1-1.05,"
    "DOWN:2-2.05,DOWN:3-3.05,DOWN:4-4.05,DOWN:5-5.05,RETURN:6-6.5,@APlomDebugLevelSelectMenu,RETURN:1-1.5,"
    "@APlomLoadingScreen.Continue,RETURN:1-1.5,@AInGameState";
constexpr size_t kRoadDebugReturns = 6;
const char* const kRoadDebugFrames = "12000";

using GobbixFrontEndRoadTest = RoadTest::Fixture;

} // namespace

TEST_F(GobbixFrontEndRoadTest, SixReturnsTakeANewPlayerFromTheTitleIntoTheSampleLevel)
{
	// A shot every two seconds: each screen of the road shows for three or more.
	const RoadTest::Outcome oOutcome =
	    RoadTest::Run("gobbix",
	            {"-multiinstance", "-devsavedir", RoadTest::SAVE_FOLDER, "-devshot", RoadTest::SHOT_PREFIX, "-devshotevery", "2",
	             "-devkeys", RoadTest::LEVEL_ROAD_KEYS, "-frames", RoadTest::LEVEL_ROAD_FRAMES},
	            RoadTest::EndInTheLevel());
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	const std::vector<std::string> vecLines = RoadTest::Log();
	ASSERT_FALSE(vecLines.empty());
	RoadTest::ExpectInterruptedInTheLevel(oOutcome, vecLines);

	// The splash's first-run save: one write, slot 0 used and named.
	EXPECT_EQ(RoadTest::Matching(vecLines, R"(\[devsavedir\] write .*: 0$)").size(), 1u)
	    << testing::PrintToString(RoadTest::Matching(vecLines, R"(\[devsavedir\])"));
	RoadTest::ExpectNewPlayerSave(std::string(RoadTest::SAVE_FOLDER) + "/SaveData.dat");
	RoadTest::ExpectTheLevelRoad(oOutcome);
	EXPECT_EQ(oOutcome.m_oSchedule.KeyDownSeconds("RETURN").size(), RoadTest::LEVEL_ROAD_PRESSES);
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
	EXPECT_EQ(oOutcome.m_oSchedule.KeyDownSeconds("ESCAPE").size(), 1u);
	// The clips, the splash, the extras, the credits, quit and yes; two steps down to the extras,
	// four to the credits and five to quit.
	EXPECT_EQ(oOutcome.m_oSchedule.KeyDownSeconds("RETURN").size(), 6u);
	EXPECT_EQ(oOutcome.m_oSchedule.KeyDownSeconds("DOWN").size(), 11u);
	EXPECT_TRUE(RoadTest::Matching(vecLines, "Frame limit reached").empty()) << "the quit item ended the main loop";
	EXPECT_TRUE(RoadTest::Faults(vecLines).empty()) << testing::PrintToString(RoadTest::Faults(vecLines));
}

TEST_F(GobbixFrontEndRoadTest, TheDevelopmentLevelListTakesTheMainMenuIntoTheTutorial)
{
	const RoadTest::Outcome oOutcome =
	    RoadTest::Run("gobbix",
	            {"-multiinstance", "-devsavedir", RoadTest::SAVE_FOLDER, "-devshot", RoadTest::SHOT_PREFIX, "-devshotevery", "2",
	             "-devkeys", kRoadDebugKeys, "-frames", kRoadDebugFrames},
	            RoadTest::EndInTheLevel());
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
	EXPECT_EQ(oOutcome.m_oSchedule.KeyDownSeconds("RETURN").size(), kRoadDebugReturns);
	EXPECT_TRUE(RoadTest::Faults(vecLines).empty()) << testing::PrintToString(RoadTest::Faults(vecLines));
}
