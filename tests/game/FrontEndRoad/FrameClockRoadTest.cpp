// The frame clock ("-devnowait") on the built program: the same schedule played twice, once
// drawing only the frames its shots keep ("-devdrawshots", as every road case runs) and once drawing
// every frame as a player's game does, which takes several times as long a frame. Both runs play
// the same game: the same log of the game's lines in the same order (the hero lines once a game
// second, the marks, the developer keys, the props' acts, the terrain's cells) and the same shots'
// names. The schedule goes from the boot into the street and rolls along it into the
// revolutionary's briefing and on, through the terrain cells the street streams in as the hero
// comes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/game/FrontEndRoad/RoadRun.h"

namespace {

// The road into the street, six seconds of its first view, then the roll into the revolutionary's
// briefing, which RETURN closes, and on through the red paint bot.
std::string FrameClockKeys()
{
	return std::string(RoadTest::LEVEL_ROAD_KEYS) + ",W:7-300,D:7-300,@APlomChallengeScene,RETURN:1-1.3,W:1.5-10,D:1.5-10";
}

// Past the last key's press: the roll it holds, eight and a half seconds, and a second more.
constexpr double kFrameClockAfterSeconds = 10.0;

// The run's log without what differs by the run and not by the game: the line numbers, the log's
// header (its date, the build's time and the command line, which names the drawing switch), and
// the end from the quit on, which comes at the runner's first look at the log past the schedule's
// end: a run that goes faster on the wall clock plays some frames more before it.
std::vector<std::string> FrameClockGameLines(const std::vector<std::string>& a_rLog)
{
	static const std::regex s_oNumber(R"(^[0-9]+ )");
	std::vector<std::string> vecLines;
	for (const std::string& rLine : a_rLog) {
		const std::string strLine = std::regex_replace(rLine, s_oNumber, "");
		if (strLine.find("Quit requested in game state") != std::string::npos) break;
		if (strLine.rfind("Log created", 0) == 0 || strLine.rfind("Compilation:", 0) == 0 ||
		    strLine.find("Command Line:") != std::string::npos)
			continue;
		vecLines.push_back(strLine);
	}
	return vecLines;
}

class FrameClockRoadTest : public RoadTest::Fixture
{
protected:
	std::vector<std::string> PlayDrawing(RoadTest::Drawing a_eDrawing, const char* a_szAside)
	{
		const RoadTest::Outcome oOutcome = RoadTest::Run(
		    "gobbix",
		    {"-multiinstance", "-devsavedir", RoadTest::SAVE_FOLDER, "-devshot", RoadTest::SHOT_PREFIX, "-devshotevery", "2", "-devkeys",
		     FrameClockKeys(), "-frames", RoadTest::LEVEL_ROAD_FRAMES},
		    RoadTest::EndAfterSchedule(kFrameClockAfterSeconds), {}, a_eDrawing);
		EXPECT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
		EXPECT_TRUE(oOutcome.m_strLostMark.empty()) << oOutcome.m_strLostMark;
		EXPECT_FALSE(oOutcome.m_oSchedule.HeroLines(0).empty()) << a_szAside;
		const std::vector<std::string> vecLines = FrameClockGameLines(RoadTest::Log());
		EXPECT_TRUE(RoadTest::Faults(vecLines).empty()) << testing::PrintToString(RoadTest::Faults(vecLines));
		SetAsideRun(a_szAside);
		// The next run starts from no save, as this one did.
		std::filesystem::remove_all(RoadTest::SAVE_FOLDER);
		std::filesystem::create_directory(RoadTest::SAVE_FOLDER);
		return vecLines;
	}
};

} // namespace

TEST_F(FrameClockRoadTest, ARunDrawingOnlyItsShotsPlaysTheSameGameAsOneDrawingEveryFrame)
{
	const std::vector<std::string> vecShots = PlayDrawing(RoadTest::Drawing::SHOTS, "shots");
	const std::vector<std::string> vecEvery = PlayDrawing(RoadTest::Drawing::EVERY_FRAME, "every_frame");
	// The shorter log is the longer one's start.
	const size_t uiCommon = std::min(vecShots.size(), vecEvery.size());
	EXPECT_GT(uiCommon, 0u);
	for (size_t i = 0; i < uiCommon; i++) {
		if (vecShots[i] == vecEvery[i]) continue;
		ADD_FAILURE() << "The runs part at line " << i << ":\n  shots only:  " << vecShots[i] << "\n  every frame: " << vecEvery[i];
		break;
	}
}
