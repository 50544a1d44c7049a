// The README's run command as a new player meets it: the program started in the sample data's
// folder with no save folder named, so its save goes to the user's data folder, here a fresh
// folder that HOME and XDG_DATA_HOME point into. The level road's six RETURNs take the player
// into the level; a second start in the same folder finds the profile and goes from the title
// to the main menu without writing a new one. Only the developer keys, shots and frame cap are
// added to the command line: they drive and watch the run (the level road's keys skip the intro
// clips, as a player may).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/FrontEndRoad/RoadRun.h"

namespace {

// The clips skipped, then the title, which finds the profile and leads to the main menu.
const char* const kFirstRunAgainKeys = "@PublisherLogo,RETURN:0.5-1,@APlomSplash,RETURN:3-3.5,@APlomMainMenu";
const char* const kFirstRunAgainFrames = "6000";
// The main menu's first shot and one more: it stays.
constexpr int kFirstRunMenuShots = 2;

class FirstRunRoadTest : public RoadTest::Fixture
{
protected:
	void SetUp() override
	{
		RoadTest::Fixture::SetUp();
		const std::filesystem::path oUser = std::filesystem::path(m_oFolder.Path()) / "user";
		m_strHome = (oUser / "home").string();
		m_strDataHome = (oUser / "data").string();
		m_strRuntime = (oUser / "run").string();
		std::filesystem::create_directories(m_strHome);
		std::filesystem::create_directories(m_strRuntime);
		std::filesystem::permissions(m_strRuntime, std::filesystem::perms::owner_all);
	}

	// The player's folders; the instance lock's folder too, so that another run of the game on
	// the machine does not hold this one's lock.
	RoadTest::Environment UserEnvironment() const
	{
		return {{"HOME", m_strHome}, {"XDG_DATA_HOME", m_strDataHome}, {"XDG_RUNTIME_DIR", m_strRuntime}};
	}
	std::string SaveFolder() const { return m_strDataHome + "/gobbix"; }
	std::string SavePath() const { return SaveFolder() + "/SaveData.dat"; }

	std::string m_strHome;
	std::string m_strDataHome;
	std::string m_strRuntime;
};

// Ends the run once the main menu, the schedule's last mark, has shown in a_iShots shots.
RoadTest::RunEnd MainMenuEnd(int a_iShots)
{
	return RoadTest::EndOnScreenAfterSchedule(0.0, [](const std::string& a_rScreen) { return a_rScreen == "LOOP_MAINMENU"; },
	                                          a_iShots);
}

} // namespace

TEST_F(FirstRunRoadTest, TheRunCommandSavesInTheUsersDataFolderAndTheNextStartFindsTheProfile)
{
	const RoadTest::Outcome oFirst =
	    RoadTest::Run("gobbix",
	                  {"-devshot", RoadTest::SHOT_PREFIX, "-devshotevery", "2", "-devkeys", RoadTest::LEVEL_ROAD_KEYS,
	                   "-frames", RoadTest::LEVEL_ROAD_FRAMES},
	                  RoadTest::EndInTheLevel(), UserEnvironment());
	ASSERT_EQ(oFirst.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	const std::vector<std::string> vecFirst = RoadTest::Log();
	ASSERT_FALSE(vecFirst.empty());
	RoadTest::ExpectInterruptedInTheLevel(oFirst, vecFirst);
	RoadTest::ExpectTheLevelRoad(oFirst);
	EXPECT_EQ(oFirst.m_oSchedule.KeyDownSeconds("RETURN").size(), RoadTest::LEVEL_ROAD_PRESSES);
	EXPECT_TRUE(RoadTest::Faults(vecFirst).empty()) << testing::PrintToString(RoadTest::Faults(vecFirst));

	// The start names the folder; the splash's one save went there, into a folder of the user's
	// alone, and nothing went below HOME.
	EXPECT_EQ(RoadTest::Matching(vecFirst, "Saves are kept in " + SaveFolder() + "$").size(), 1u);
	EXPECT_EQ(RoadTest::Matching(vecFirst, R"(\[savedir\] write )" + SavePath() + R"( \(3208 bytes\): 0$)").size(), 1u)
	    << testing::PrintToString(RoadTest::Matching(vecFirst, R"(\[(savedir|devsavedir)\])"));
	RoadTest::ExpectNewPlayerSave(SavePath());
	struct stat oFolder{};
	ASSERT_EQ(stat(SaveFolder().c_str(), &oFolder), 0);
	EXPECT_EQ(oFolder.st_mode & 0777, 0700u);
	EXPECT_TRUE(std::filesystem::is_empty(m_strHome));
	const std::string strSave = VarenTest::ReadWholeFile(SavePath());
	SetAsideRun("first");

	const RoadTest::Outcome oAgain =
	    RoadTest::Run("gobbix",
	                  {"-devshot", RoadTest::SHOT_PREFIX, "-devshotevery", "2", "-devkeys", kFirstRunAgainKeys, "-frames",
	                   kFirstRunAgainFrames},
	                  MainMenuEnd(kFirstRunMenuShots), UserEnvironment());
	ASSERT_EQ(oAgain.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	const std::vector<std::string> vecAgain = RoadTest::Log();
	EXPECT_EQ(RoadTest::Loops(RoadTest::Screens(oAgain)), (std::vector<std::string>{"LOOP_TITLE", "LOOP_MAINMENU"}))
	    << testing::PrintToString(RoadTest::Screens(oAgain));
	// The start-up load read the whole file; the splash found the profile and wrote nothing.
	EXPECT_EQ(RoadTest::Matching(vecAgain, R"(\[savedir\] read )" + SavePath() + R"( \(3208 bytes\): 0$)").size(), 1u)
	    << testing::PrintToString(RoadTest::Matching(vecAgain, R"(\[(savedir|devsavedir)\])"));
	EXPECT_TRUE(RoadTest::Matching(vecAgain, R"(\[savedir\] write)").empty());
	EXPECT_EQ(VarenTest::ReadWholeFile(SavePath()), strSave);
	EXPECT_TRUE(RoadTest::Faults(vecAgain).empty()) << testing::PrintToString(RoadTest::Faults(vecAgain));
}
