// The built program's own road from the title into a level, headless on the sample data, driven
// by the developer keys alone: RETURN on the splash, on the story button, on level 0, on play, on
// the track field and on the loading screen once it shows "Continue". The first run has no save:
// the splash writes one. Two more take the developer's roads: the extras' credits rolled to their
// end, back to the main menu, down to quit and yes; and the development menu's level list into the
// tutorial. A run into a level is interrupted (as a close of the window) once its shots have shown
// the level for a moment. The key times are wall-clock seconds since the program started, so this
// runs alone, with a margin after each screen is ready.

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/MemoryCard/EnSaveData.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tools/sampledata/SampleExtrasScenes.h"
#include "tools/sampledata/SampleFrontEndScenes.h"

namespace {

// A run that neither quits nor reaches its frame limit within this is killed.
constexpr int kRoadRunSeconds = 900;
const char* const kRoadOutputFile = "road_output.txt";
const char* const kRoadSaveFolder = "RoadSaves";
const char* const kRoadShotPrefix = "road";

// The language step, the legal screen (5 s), the three intro clips (3 s each) and the splash's
// "Show" end at 17 to 20 s on the sanitizer build, on two cores or under load, with or without the
// shader cache; the first press comes at 26 s. The menus after it are ready within a second or two
// of a press (their transitions, the level panel's "Display", the music panel), so each later
// RETURN follows three seconds after the one before. Arrows wait four seconds after a press that
// changes the screen: on two cores a page three seconds old can still miss one. The level's load shows "Continue" three to
// eight seconds after the track press; the press that answers it waits ten. A press held half a
// second spans several frames, so the splash, which polls the keys, sees it down.
const char* const kRoadKeys =
    "RETURN:26-26.5,RETURN:29-29.5,RETURN:32-32.5,RETURN:35-35.5,RETURN:38-38.5,RETURN:48-48.5";
constexpr size_t kRoadPresses = 6;
constexpr double kRoadContinueSecond = 48.0;
// A cap only: the run is interrupted in the level long before, at any pace of frames.
const char* const kRoadFrames = "3800";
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

// The level's grey sky covers a fifth of most of its shots and passes for the sixth map stage's
// loop, which neither road into a level shows.
const char* const kRoadLevelScreen = "LOOP_MAP_06";
// The play a run into a level has after its first shot of the level, before the interrupt.
constexpr double kRoadPlaySeconds = 2.0;
// A level that has not shown this long after the press that answers the loading screen is not
// coming: the run is interrupted, and the state it logs tells where it stood.
constexpr double kRoadLevelWaitSeconds = 30.0;

std::string RoadProgramPath(const char* a_szName)
{
	char szPath[PATH_MAX];
	const ssize_t iLength = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
	if (iLength <= 0) return "";
	szPath[iLength] = '\0';
	return (std::filesystem::path(szPath).parent_path() / a_szName).string();
}

// What a shot shows: the backdrop loop whose colour covers a fifth of it or more, else "other".
std::string RoadShotScreen(const std::string& a_strFile)
{
	int iWidth = 0, iHeight = 0, iChannels = 0;
	unsigned char* pPixels = stbi_load(a_strFile.c_str(), &iWidth, &iHeight, &iChannels, 3);
	if (pPixels == nullptr) return "unreadable";
	std::string strScreen = "other";
	const size_t uiPixels = size_t(iWidth) * size_t(iHeight);
	std::vector<SampleData::BackdropClip> vecClips(std::begin(SampleData::BACKDROP_CLIPS), std::end(SampleData::BACKDROP_CLIPS));
	vecClips.insert(vecClips.end(), std::begin(SampleData::EXTRAS_BACKDROP_CLIPS), std::end(SampleData::EXTRAS_BACKDROP_CLIPS));
	for (const SampleData::BackdropClip& rClip : vecClips) {
		const int aiWanted[3] = {int(rClip.m_uiColourRGB >> 16) & 0xFF, int(rClip.m_uiColourRGB >> 8) & 0xFF,
		                         int(rClip.m_uiColourRGB) & 0xFF};
		size_t uiNear = 0;
		for (size_t i = 0; i < uiPixels; ++i) {
			const unsigned char* pPixel = pPixels + i * 3;
			bool bNear = true;
			for (int c = 0; c < 3; ++c) bNear = bNear && std::abs(int(pPixel[c]) - aiWanted[c]) <= 24;
			if (bNear) ++uiNear;
		}
		if (uiNear * 5 >= uiPixels) {
			strScreen = rClip.m_szName;
			break;
		}
	}
	stbi_image_free(pPixels);
	return strScreen;
}

// The run's shots that appeared since the last look, in time order, each with what it shows.
// Shots are written under another name and renamed when whole.
std::vector<std::pair<double, std::string>> RoadNewShots(std::vector<std::string>& a_rSeen)
{
	// "<prefix>_<seconds>.png"; after a slow frame the seconds have a fraction.
	std::vector<std::pair<double, std::string>> vecShots;
	const std::regex oShot(std::string(kRoadShotPrefix) + R"(_([0-9]+(\.[0-9]+)?)\.png)");
	for (const std::string& rName : VarenTest::ListWorkingFolder()) {
		std::smatch oMatch;
		if (!std::regex_match(rName, oMatch, oShot) || std::find(a_rSeen.begin(), a_rSeen.end(), rName) != a_rSeen.end())
			continue;
		a_rSeen.push_back(rName);
		vecShots.push_back({std::stod(oMatch[1]), rName});
	}
	std::sort(vecShots.begin(), vecShots.end());
	for (auto& [dSecond, strFile] : vecShots) strFile = RoadShotScreen(strFile);
	return vecShots;
}

// Sees each shot of a run as it appears (its second and what it shows); true interrupts the run.
using RoadWatch = std::function<bool(double, const std::string&)>;

struct RoadOutcome
{
	// The exit code; -1 when the program did not exit by itself within the limit.
	int m_iExitCode = -1;
	// Whether the watch had the run interrupted.
	bool m_bInterrupted = false;
	// Every shot in time order, with what it shows.
	std::vector<std::pair<double, std::string>> m_vecShots;
};

// Runs a program of the build folder in the working folder, headless, its output going to
// kRoadOutputFile, and reads its shots as they appear. Once a_fnWatch answers true for one, the
// program gets SIGINT, which it takes as a close of the window.
RoadOutcome RoadRun(const char* a_szProgram, std::vector<std::string> a_vecArguments, const RoadWatch& a_fnWatch = {})
{
	std::string strPath = RoadProgramPath(a_szProgram);
	std::vector<char*> vecArgv{strPath.data()};
	for (std::string& rArgument : a_vecArguments) vecArgv.push_back(rArgument.data());
	vecArgv.push_back(nullptr);
	RoadOutcome oOutcome;
	const pid_t iChild = fork();
	if (iChild < 0) return oOutcome;
	if (iChild == 0) {
		const int iOutput = open(kRoadOutputFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
		const int iInput = open("/dev/null", O_RDONLY);
		if (iOutput < 0 || iInput < 0 || dup2(iOutput, 1) < 0 || dup2(iOutput, 2) < 0 || dup2(iInput, 0) < 0) _exit(126);
		signal(SIGINT, SIG_DFL);
		signal(SIGTERM, SIG_DFL);
		setenv("SDL_VIDEODRIVER", "offscreen", 1);
		setenv("SDL_AUDIODRIVER", "dummy", 1);
		execv(vecArgv[0], vecArgv.data());
		_exit(127);
	}
	std::vector<std::string> vecSeen;
	auto fnReadNewShots = [&]() {
		for (const auto& rShot : RoadNewShots(vecSeen)) {
			oOutcome.m_vecShots.push_back(rShot);
			if (!oOutcome.m_bInterrupted && a_fnWatch && a_fnWatch(rShot.first, rShot.second)) {
				kill(iChild, SIGINT);
				oOutcome.m_bInterrupted = true;
			}
		}
	};
	const auto oLimit = std::chrono::steady_clock::now() + std::chrono::seconds(kRoadRunSeconds);
	int iStatus = 0;
	while (waitpid(iChild, &iStatus, WNOHANG) == 0) {
		if (std::chrono::steady_clock::now() > oLimit) {
			kill(iChild, SIGKILL);
			waitpid(iChild, &iStatus, 0);
			return oOutcome;
		}
		fnReadNewShots();
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	fnReadNewShots();
	oOutcome.m_iExitCode = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
	return oOutcome;
}

// Interrupts a run into a level once a shot after the press at a_dContinueSecond has shown the
// level and kRoadPlaySeconds of play have followed it.
RoadWatch RoadLevelWatch(double a_dContinueSecond)
{
	return [a_dContinueSecond, dLevelSeen = -1.0](double a_dSecond, const std::string& a_rScreen) mutable {
		if (dLevelSeen < 0.0 && a_dSecond > a_dContinueSecond && a_rScreen == kRoadLevelScreen) dLevelSeen = a_dSecond;
		return (dLevelSeen >= 0.0 && a_dSecond >= dLevelSeen + kRoadPlaySeconds) ||
		       a_dSecond >= a_dContinueSecond + kRoadLevelWaitSeconds;
	};
}

// The non-empty lines of the one log the run left in the working folder.
std::vector<std::string> RoadLog()
{
	std::vector<std::string> vecLogs;
	for (const std::string& rName : VarenTest::ListWorkingFolder())
		if (std::regex_match(rName, std::regex(R"(gobbix_[0-9_]+\.log)"))) vecLogs.push_back(rName);
	EXPECT_EQ(vecLogs.size(), 1u);
	std::vector<std::string> vecLines;
	if (!vecLogs.empty())
		for (std::string& rLine : VarenTest::ReadLines(vecLogs.front()))
			if (!rLine.empty()) vecLines.push_back(std::move(rLine));
	return vecLines;
}

std::vector<std::string> RoadMatching(const std::vector<std::string>& a_rLines, const char* a_szPattern)
{
	std::vector<std::string> vecFound;
	const std::regex oPattern(a_szPattern);
	for (const std::string& rLine : a_rLines)
		if (std::regex_search(rLine, oPattern)) vecFound.push_back(rLine);
	return vecFound;
}

std::vector<std::string> RoadFaults(const std::vector<std::string>& a_rLines)
{
	return RoadMatching(a_rLines, R"(\[(Warning|Error|Critical)\])");
}

// The screens of the run's shots in time order, each change once.
std::vector<std::string> RoadScreens(const RoadOutcome& a_rOutcome)
{
	std::vector<std::string> vecScreens;
	for (const auto& [dSecond, strScreen] : a_rOutcome.m_vecShots)
		if (vecScreens.empty() || vecScreens.back() != strScreen) vecScreens.push_back(strScreen);
	return vecScreens;
}

// A run into a level ended by the interrupt, not by the frame limit, with the game in the level.
void ExpectRoadInterruptedInTheLevel(const RoadOutcome& a_rOutcome, const std::vector<std::string>& a_rLines)
{
	EXPECT_TRUE(a_rOutcome.m_bInterrupted) << testing::PrintToString(a_rOutcome.m_vecShots);
	EXPECT_TRUE(RoadMatching(a_rLines, "Frame limit reached").empty()) << a_rLines.back();
	const std::vector<std::string> vecQuits = RoadMatching(a_rLines, "Quit requested in game state");
	ASSERT_EQ(vecQuits.size(), 1u) << testing::PrintToString(vecQuits);
	EXPECT_TRUE(std::regex_search(vecQuits.front(), std::regex("Quit requested in game state AInGameState$"))) << vecQuits.front();
}

class GobbixFrontEndRoadTest : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(std::filesystem::exists(RoadProgramPath("gobbix"))) << "build the gobbix target";
		ASSERT_FALSE(m_oFolder.Path().empty());
		ASSERT_EQ(RoadRun("makesampledata", {"."}).m_iExitCode, 0) << VarenTest::ReadWholeFile(kRoadOutputFile);
		std::filesystem::create_directory(kRoadSaveFolder);
	}

	VarenTest::TempWorkingFolder m_oFolder;
};

} // namespace

TEST_F(GobbixFrontEndRoadTest, SixReturnsTakeANewPlayerFromTheTitleIntoTheSampleLevel)
{
	// A shot every two seconds: each screen of the road shows for three or more.
	const RoadOutcome oOutcome =
	    RoadRun("gobbix",
	            {"-multiinstance", "-devsavedir", kRoadSaveFolder, "-devshot", kRoadShotPrefix, "-devshotevery", "2",
	             "-devkeys", kRoadKeys, "-frames", kRoadFrames},
	            RoadLevelWatch(kRoadContinueSecond));
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(kRoadOutputFile);
	const std::vector<std::string> vecLines = RoadLog();
	ASSERT_FALSE(vecLines.empty());
	ExpectRoadInterruptedInTheLevel(oOutcome, vecLines);

	// The splash's first-run save: one write, slot 0 used and named.
	EXPECT_EQ(RoadMatching(vecLines, R"(\[devsavedir\] write .*: 0$)").size(), 1u)
	    << testing::PrintToString(RoadMatching(vecLines, R"(\[devsavedir\])"));
	const std::string strSave = VarenTest::ReadWholeFile(std::string(kRoadSaveFolder) + "/SaveData.dat");
	ASSERT_EQ(strSave.size(), size_t(EnSaveData::SAVE_DATA_SIZE));
	EXPECT_NE(strSave[12], 0) << "slot 0 used";
	const std::u16string strName = u"GobbixSave";
	for (size_t i = 0; i < strName.size(); ++i) {
		EXPECT_EQ(strSave[16 + 2 * i], char(strName[i])) << i;
		EXPECT_EQ(strSave[17 + 2 * i], 0) << i;
	}

	// Title, main menu and the first map stage, then the loading screen and the level, which
	// show none of those loops.
	const std::vector<std::string> vecScreens = RoadScreens(oOutcome);
	const auto fnFrontEnd = [](const std::string& a_rScreen) {
		return a_rScreen == "LOOP_TITLE" || a_rScreen == "LOOP_MAINMENU" || a_rScreen == "LOOP_MAP_01";
	};
	std::vector<std::string> vecRoad;
	for (const std::string& rScreen : vecScreens) {
		const bool bAfterMap = std::find(vecRoad.begin(), vecRoad.end(), "LOOP_MAP_01") != vecRoad.end();
		const std::string strStep = fnFrontEnd(rScreen) ? rScreen : bAfterMap ? "level" : "";
		if (!strStep.empty() && (vecRoad.empty() || vecRoad.back() != strStep)) vecRoad.push_back(strStep);
	}
	EXPECT_EQ(vecRoad, (std::vector<std::string>{"LOOP_TITLE", "LOOP_MAINMENU", "LOOP_MAP_01", "level"}))
	    << testing::PrintToString(vecScreens);

	EXPECT_EQ(RoadMatching(vecLines, R"(\[devkeys\] (KEY_)?RETURN down at)").size(), kRoadPresses);
	EXPECT_TRUE(RoadFaults(vecLines).empty()) << testing::PrintToString(RoadFaults(vecLines));
}

namespace {

// The backdrop loops the run's shots showed, in order, each change once; shots of anything else
// (fades, the level) are left out.
std::vector<std::string> RoadLoops(const std::vector<std::string>& a_rScreens)
{
	// The road starts at the title: the boot's screens before it (the legal screen, the intro clips
	// and the fades between them) are the boot test's, and a fade's colour can pass for a loop's.
	std::vector<std::string> vecLoops;
	for (const std::string& rScreen : a_rScreens) {
		if (vecLoops.empty() && rScreen != "LOOP_TITLE") continue;
		if (rScreen != "other" && (vecLoops.empty() || vecLoops.back() != rScreen)) vecLoops.push_back(rScreen);
	}
	return vecLoops;
}

} // namespace

TEST_F(GobbixFrontEndRoadTest, TheCreditsRollToTheirEndAndCloseThenBackLeadsToTheMainMenuWhoseQuitEndsTheProgram)
{
	// Never interrupted: only the quit item and its yes end the run.
	const RoadOutcome oOutcome = RoadRun("gobbix", {"-multiinstance", "-devsavedir", kRoadSaveFolder, "-devshot", kRoadShotPrefix,
	                                                "-devshotevery", "2", "-devkeys", kRoadCreditsKeys, "-frames", kRoadCreditsFrames});
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(kRoadOutputFile);
	const std::vector<std::string> vecLines = RoadLog();
	// The extras page, the credits over the second extras loop, the page again once the roll has
	// closed itself (before the one escape), then the main menu the escape leads to.
	const std::vector<std::string> vecScreens = RoadScreens(oOutcome);
	EXPECT_EQ(RoadLoops(vecScreens), (std::vector<std::string>{"LOOP_TITLE", "LOOP_MAINMENU", "LOOP_EXTRASa",
	                                                            "LOOP_EXTRASb", "LOOP_EXTRASa", "LOOP_MAINMENU"}))
	    << testing::PrintToString(vecScreens);
	EXPECT_EQ(RoadMatching(vecLines, R"(\[devkeys\] (KEY_)?ESCAPE down at)").size(), 1u);
	// The splash, the extras, the credits, quit and yes; two steps down to the extras, four to
	// the credits and five to quit.
	EXPECT_EQ(RoadMatching(vecLines, R"(\[devkeys\] (KEY_)?RETURN down at)").size(), 5u);
	EXPECT_EQ(RoadMatching(vecLines, R"(\[devkeys\] (KEY_)?DOWN down at)").size(), 11u);
	EXPECT_TRUE(RoadMatching(vecLines, "Frame limit reached").empty()) << "the quit item ended the main loop";
	EXPECT_TRUE(RoadFaults(vecLines).empty()) << testing::PrintToString(RoadFaults(vecLines));
}

TEST_F(GobbixFrontEndRoadTest, TheDevelopmentLevelListTakesTheMainMenuIntoTheTutorial)
{
	const RoadOutcome oOutcome =
	    RoadRun("gobbix",
	            {"-multiinstance", "-devsavedir", kRoadSaveFolder, "-devshot", kRoadShotPrefix, "-devshotevery", "2",
	             "-devkeys", kRoadDebugKeys, "-frames", kRoadDebugFrames},
	            RoadLevelWatch(kRoadDebugContinueSecond));
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(kRoadOutputFile);
	const std::vector<std::string> vecLines = RoadLog();
	ASSERT_FALSE(vecLines.empty());
	ExpectRoadInterruptedInTheLevel(oOutcome, vecLines);
	// The development menus keep the main menu's loop behind them; then the loading screen and
	// the level, whose shots show neither front-end loop (a grey of the level can pass for a map
	// stage's loop).
	const std::vector<std::string> vecScreens = RoadScreens(oOutcome);
	std::vector<std::string> vecRoad;
	for (const std::string& rScreen : vecScreens) {
		const bool bFrontEnd = rScreen == "LOOP_TITLE" || rScreen == "LOOP_MAINMENU";
		const bool bAfterMenu = std::find(vecRoad.begin(), vecRoad.end(), "LOOP_MAINMENU") != vecRoad.end();
		const std::string strStep = bFrontEnd ? rScreen : bAfterMenu ? "level" : "";
		if (!strStep.empty() && (vecRoad.empty() || vecRoad.back() != strStep)) vecRoad.push_back(strStep);
	}
	EXPECT_EQ(vecRoad, (std::vector<std::string>{"LOOP_TITLE", "LOOP_MAINMENU", "level"})) << testing::PrintToString(vecScreens);
	EXPECT_EQ(RoadMatching(vecLines, R"(\[devkeys\] (KEY_)?RETURN down at)").size(), kRoadDebugReturns);
	EXPECT_TRUE(RoadFaults(vecLines).empty()) << testing::PrintToString(RoadFaults(vecLines));
}
