// The road's runner on the built program: a schedule that waits for a screen that never comes
// fails the case within its limit of the game's seconds, naming the mark and the last state, and
// the run ends by the interrupt rather than at its frame cap.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/FrontEndRoad/RoadRun.h"

namespace {

// The legal screen's and the intro clips' state, then a mark no state or scene is named: the
// legal screen and the clips take fourteen of the game's seconds, so the wait ends in their state.
const char* const kRoadRunLostKeys = "@AFrontEndMovieState,@NoSuchScreen";
constexpr double kRoadRunLostLimit = 4.0;

using RoadRunTest = RoadTest::Fixture;

} // namespace

TEST_F(RoadRunTest, AMarkThatNeverComesFailsTheCaseWithinItsLimitNamingItAndTheLastState)
{
	RoadTest::RunEnd oEnd = RoadTest::EndAfterSchedule(0.0);
	oEnd.m_dMarkWaitLimit = kRoadRunLostLimit;
	RoadTest::Outcome oOutcome;
	EXPECT_NONFATAL_FAILURE(oOutcome = RoadTest::Run("gobbix",
	                                                 {"-multiinstance", "-devkeys", kRoadRunLostKeys, "-frames",
	                                                  RoadTest::LEVEL_ROAD_FRAMES},
	                                                 oEnd),
	                        "for the mark 'NoSuchScreen'; the last game state: AFrontEndMovieState");
	EXPECT_EQ(oOutcome.m_strLostMark, "NoSuchScreen");
	EXPECT_FALSE(oOutcome.m_bInterrupted);
	EXPECT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	const std::vector<std::string> vecLines = RoadTest::Log();
	EXPECT_EQ(RoadTest::Matching(vecLines, "Quit requested in game state AFrontEndMovieState$").size(), 1u);
	EXPECT_TRUE(RoadTest::Matching(vecLines, "Frame limit reached").empty());
}

TEST(RoadRunFaultsTest, NameEveryWarningErrorAndCriticalLineAndEveryFailedAssertionWhateverItsLevel)
{
	const std::vector<std::string> vecLines = {
	    "1 [Info]: Log created", "2 [Warning]: TXUI: scene 'X' not found; no scene is shown",
	    "3 [Error]: Assertion (pScene != TNULL) failed ('game/XUI/A.cpp', at line 12)",
	    "4 [Info]: Assertion (bReady) failed ('engine/Core/B.cpp', at line 7)", "5 [Critical]: out of memory",
	    "6 [Info]: [devkeys] mark Assertion at 1.00 (game 1.00)"};
	EXPECT_EQ(RoadTest::Faults(vecLines),
	          (std::vector<std::string>{vecLines[1], vecLines[2], vecLines[3], vecLines[4]}));
}
