// The road's runner. Its judgement of a run from the schedule's lines and the shots (a table of
// runs as they stand), the texts of its failures, and whole runs of stand-in programs (shell
// commands that write a schedule's lines into a log, or end by a signal), so that its loop is
// tested without the game. On the built program: a schedule that waits for a screen that never
// comes fails the case within its limit of the game's seconds, naming the mark and the last
// state, and the run ends by the interrupt rather than at its frame cap.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/game/FrontEndRoad/RoadRun.h"

namespace {

// The title, after the legal screen and the intro clips, then a mark no state or scene is named:
// the title's state stays for a minute without a key, so the wait ends in it however late the
// runner reads it.
const char* const kRoadRunLostKeys = "@APlomSplash,@NoSuchScreen";
// Past the legal screen and the clips (14 game seconds) before the title, within its minute.
constexpr double kRoadRunLostLimit = 20.0;

using RoadRunTest = RoadTest::Fixture;

// A schedule's log line.
std::string RoadRunLine(const std::string& a_strText)
{
	return "7 [Info]: [devkeys] " + a_strText;
}

std::string RoadRunWait(const std::string& a_strMark, double a_dSecond, double a_dWaited)
{
	return RoadRunLine("still waiting for " + a_strMark + " at " + std::to_string(a_dSecond) + " (game " +
	                   std::to_string(a_dSecond) + "): " + std::to_string(a_dWaited) + " game seconds");
}

bool RoadRunIsTitle(const std::string& a_rScreen)
{
	return a_rScreen == "LOOP_TITLE";
}

struct RoadRunJudgeCase
{
	const char* m_szName;
	RoadTest::RunEnd m_oEnd;
	std::vector<std::string> m_vecLines;
	std::vector<RoadTest::Shot> m_vecShots;
	RoadTest::RunJudge::Verdict m_eVerdict;
	// For a lost run: the mark and a part of the failure's text.
	const char* m_szLostMark;
	const char* m_szFailure;
};

RoadTest::RunEnd RoadRunWithLimit(RoadTest::RunEnd a_oEnd, double a_dMarkWaitLimit)
{
	a_oEnd.m_dMarkWaitLimit = a_dMarkWaitLimit;
	return a_oEnd;
}

} // namespace

TEST(RoadRunJudgeTest, EndsARunOnItsMarksAndTheGameSecondsAndLosesOneThatWaitsPastALimit)
{
	const std::string strEnd = RoadTest::END_MARK;
	const RoadTest::RunEnd oTitleEnd = RoadTest::EndOnScreenAfterSchedule(2.0, RoadRunIsTitle, 2);
	const std::vector<RoadTest::Shot> vecTitles = {{29.0, "a", "LOOP_TITLE"}, {31.0, "b", "other"}, {33.0, "c", "LOOP_TITLE"}};
	const RoadRunJudgeCase aCases[] = {
	    {"keys still due", RoadTest::EndAfterSchedule(2.0), {RoadRunLine("RETURN down at 3.00")}, {}, RoadTest::RunJudge::GO_ON, "", ""},
	    {"a mark of its own, within the limit", RoadTest::RunEnd(), {RoadRunWait("APlomMainMenu", 70.0, 58.0)}, {},
	     RoadTest::RunJudge::GO_ON, "", ""},
	    {"a mark of its own, past the limit", RoadTest::RunEnd(),
	     {RoadRunLine("mark AXUIState at 9.00 (game 3.00)"), RoadRunLine("mark Splash at 9.50 (game 3.50)"),
	      RoadRunWait("NoSuchScreen", 70.0, 60.0)},
	     {}, RoadTest::RunJudge::LOST, "NoSuchScreen",
	     "lost its way: it waited 60.0 game seconds for the mark 'NoSuchScreen'; the last game state: AXUIState; then Splash"},
	    {"a mark of its own, past a limit of the case", RoadRunWithLimit(RoadTest::EndAfterSchedule(0.0), 4.0),
	     {RoadRunWait("NoSuchScreen", 30.0, 4.0)}, {}, RoadTest::RunJudge::LOST, "NoSuchScreen", "for the mark 'NoSuchScreen'"},
	    {"the end's game seconds not yet played", RoadTest::EndAfterSchedule(2.0), {RoadRunWait(strEnd, 30.0, 0.0)}, {},
	     RoadTest::RunJudge::GO_ON, "", ""},
	    {"the end's game seconds played", RoadTest::EndAfterSchedule(2.0), {RoadRunWait(strEnd, 30.0, 2.0)}, {},
	     RoadTest::RunJudge::END, "", ""},
	    {"a quit within its limit", RoadTest::RunEnd(), {RoadRunWait(strEnd, 30.0, 18.0)}, {}, RoadTest::RunJudge::GO_ON, "", ""},
	    {"no quit", RoadTest::RunEnd(), {RoadRunWait(strEnd, 30.0, 20.0)}, {}, RoadTest::RunJudge::LOST, RoadTest::END_MARK,
	     "The program had not ended 20 game seconds after its schedule's end"},
	    {"the end's screen: shots before the end do not count", oTitleEnd, {RoadRunWait(strEnd, 30.0, 2.0)},
	     {vecTitles.begin(), vecTitles.begin() + 2}, RoadTest::RunJudge::GO_ON, "", ""},
	    {"the end's screen in enough shots", oTitleEnd, {RoadRunWait(strEnd, 28.0, 2.0)}, vecTitles, RoadTest::RunJudge::END, "", ""},
	    {"the end's screen that does not come", oTitleEnd, {RoadRunWait(strEnd, 30.0, 32.0)}, vecTitles,
	     RoadTest::RunJudge::LOST, RoadTest::END_MARK,
	     "The run's end waited 32 game seconds past its schedule for 2 shot(s) of its screen; the shots since showed: other, "
	     "LOOP_TITLE"},
	};
	for (const RoadRunJudgeCase& rCase : aCases) {
		VarenTest::DevKeysLog oSchedule;
		for (const std::string& rLine : rCase.m_vecLines) oSchedule.Add(rLine);
		RoadTest::RunJudge oJudge(rCase.m_oEnd);
		EXPECT_EQ(oJudge.Judge(oSchedule, rCase.m_vecShots), rCase.m_eVerdict) << rCase.m_szName;
		EXPECT_EQ(oJudge.LostMark(), rCase.m_szLostMark) << rCase.m_szName;
		EXPECT_NE(oJudge.Failure().find(rCase.m_szFailure), std::string::npos) << rCase.m_szName << ": " << oJudge.Failure();
	}
}

TEST(RoadRunJudgeTest, NamesHowAProgramEndedAndWhereTheGamesClockStoodAtTheLastResort)
{
	EXPECT_EQ(RoadTest::DescribeExit(W_EXITCODE(0, 0)), "exited with code 0");
	EXPECT_EQ(RoadTest::DescribeExit(W_EXITCODE(3, 0)), "exited with code 3");
	EXPECT_EQ(RoadTest::DescribeExit(SIGKILL), "was ended by signal 9 (Killed)");
	EXPECT_EQ(RoadTest::DescribeExit(SIGSEGV), "was ended by signal 11 (Segmentation fault)");

	VarenTest::DevKeysLog oSchedule;
	EXPECT_EQ(RoadTest::DescribeKill(2400, oSchedule), "killed after 2400 wall seconds: the game's clock stood at none (no schedule line)");
	oSchedule.Add(RoadRunLine("mark AInGameState at 40.00 (game 12.50)"));
	oSchedule.Add(RoadRunLine("waiting for PauseMenu at 41.00 (game 13.50)"));
	EXPECT_EQ(RoadTest::DescribeKill(2400, oSchedule),
	          "killed after 2400 wall seconds: the game's clock stood at 13.5; the schedule waited 0.0 game seconds for the mark "
	          "'PauseMenu'; the last game state: AInGameState");
}

namespace {

// A working folder of its own for the stand-in programs.
class RoadRunStandInTest : public testing::Test
{
protected:
	VarenTest::TempWorkingFolder m_oFolder;
};

// A stand-in that writes a schedule's lines into a log the runner follows, then runs until the
// interrupt, which it answers by exiting with 0 as the program does. Its "-devkeys" is the
// schedule the runner ends.
std::vector<std::string> RoadRunStandIn(const std::string& a_strLines)
{
	return {"sh", "-c", "trap 'exit 0' INT; printf '" + a_strLines + "' > gobbix_1.log; while :; do sleep 0.1; done",
	        "stand-in", "-devkeys", "@APlomSplash"};
}

} // namespace

TEST_F(RoadRunStandInTest, AScheduleThatWaitsPastItsLimitHasTheRunInterruptedAndFailsTheCase)
{
	const std::string strLines = "[devkeys] mark AXUIState at 1.00 (game 1.00)\\n"
	                             "[devkeys] still waiting for NoSuchScreen at 2.00 (game 61.00): 60.00 game seconds\\n";
	RoadTest::Outcome oOutcome;
	EXPECT_NONFATAL_FAILURE(oOutcome = RoadTest::RunCommand(RoadRunStandIn(strLines), RoadTest::RunEnd()),
	                        "for the mark 'NoSuchScreen'; the last game state: AXUIState");
	EXPECT_EQ(oOutcome.m_iExitCode, 0);
	EXPECT_EQ(oOutcome.m_strLostMark, "NoSuchScreen");
	EXPECT_FALSE(oOutcome.m_bInterrupted);
}

TEST_F(RoadRunStandInTest, ARunWhoseEndIsPlayedIsInterruptedAndEndsWithItsOwnExitCode)
{
	const std::string strLines = "[devkeys] still waiting for road-end at 2.00 (game 5.00): 2.00 game seconds\\n";
	const RoadTest::Outcome oOutcome = RoadTest::RunCommand(RoadRunStandIn(strLines), RoadTest::EndAfterSchedule(2.0), {},
	                                                        [](pid_t a_iProcess) { kill(a_iProcess, SIGINT); });
	EXPECT_EQ(oOutcome.m_iExitCode, 0);
	EXPECT_TRUE(oOutcome.m_bInterrupted);
	EXPECT_TRUE(oOutcome.m_strLostMark.empty());
	EXPECT_EQ(RoadTest::RunCommand({"sh", "-c", "exit 3"}, RoadTest::RunEnd()).m_iExitCode, 3);
}

// A run ended at a game second past its schedule is told when, and quits itself then: a stand-in
// that ends as the program does with "-devendafter 2" (and with 5 on any other command line).
TEST_F(RoadRunStandInTest, ARunEndedPastItsScheduleQuitsItselfThere)
{
	const std::string strLines = "[devkeys] still waiting for road-end at 2.00 (game 5.00): 2.00 game seconds\\n";
	const std::vector<std::string> vecStandIn = {
	    "sh", "-c", "printf '" + strLines + "' > gobbix_1.log; [ \"$3 $4\" = '-devendafter 2' ] && exit 0; exit 5", "stand-in",
	    "-devkeys", "@APlomSplash"};
	const RoadTest::Outcome oOutcome = RoadTest::RunCommand(vecStandIn, RoadTest::EndAfterSchedule(2.0));
	EXPECT_EQ(oOutcome.m_iExitCode, 0);
	EXPECT_TRUE(oOutcome.m_bInterrupted);
	EXPECT_TRUE(oOutcome.m_strLostMark.empty());
}

TEST_F(RoadRunStandInTest, AProgramEndedByASignalFailsTheCaseNamingIt)
{
	RoadTest::Outcome oOutcome;
	EXPECT_NONFATAL_FAILURE(oOutcome = RoadTest::RunCommand({"sh", "-c", "kill -KILL $$"}, RoadTest::RunEnd()),
	                        "The program was ended by signal 9 (Killed)");
	EXPECT_EQ(oOutcome.m_iExitCode, -1);
}

TEST_F(RoadRunTest, AMarkThatNeverComesFailsTheCaseWithinItsLimitNamingItAndTheLastState)
{
	RoadTest::RunEnd oEnd = RoadTest::EndAfterSchedule(0.0);
	oEnd.m_dMarkWaitLimit = kRoadRunLostLimit;
	RoadTest::Outcome oOutcome;
	EXPECT_NONFATAL_FAILURE(oOutcome = RoadTest::Run("gobbix",
	                                                 {"-multiinstance", "-devkeys", kRoadRunLostKeys, "-frames",
	                                                  RoadTest::LEVEL_ROAD_FRAMES},
	                                                 oEnd),
	                        "for the mark 'NoSuchScreen'; the last game state: AXUIState");
	EXPECT_EQ(oOutcome.m_strLostMark, "NoSuchScreen");
	EXPECT_FALSE(oOutcome.m_bInterrupted);
	EXPECT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	const std::vector<std::string> vecLines = RoadTest::Log();
	EXPECT_EQ(RoadTest::Matching(vecLines, "Quit requested in game state AXUIState$").size(), 1u);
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
