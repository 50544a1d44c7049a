#include "tests/game/FrontEndRoad/RoadRun.h"

#include <stb/stb_image.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <regex>
#include <thread>

#include "game/MemoryCard/EnSaveData.h"
#include "tests/support/LogFollower.h"
#include "tools/sampledata/SampleExtrasScenes.h"
#include "tools/sampledata/SampleFrontEndScenes.h"

namespace RoadTest {

const char* const OUTPUT_FILE = "road_output.txt";
const char* const SHOT_PREFIX = "road";
const char* const SAVE_FOLDER = "RoadSaves";
// The level's grey sky covers a fifth of most of its shots and passes for the sixth map stage's
// loop, which no road into a level shows.
const char* const LEVEL_SCREEN = "LOOP_MAP_06";
const char* const LEVEL_VIEW = "level view";

// RETURN half a second into the first intro clip skips the clips. On the title, the main menu
// and the level selection RETURN comes three of the game's seconds into the screen, so that a
// shot every two seconds shows each (a game second is never shorter than a wall-clock one); play
// and the track field, on the level selection's panel, and the loading screen's "Continue" are
// pressed a second after they show. Each press is held half a second: the title polls the keys,
// and a press held over several frames is seen whatever the frames' length.
const char* const LEVEL_ROAD_KEYS = "@PublisherLogo,RETURN:0.5-1,@APlomSplash,RETURN:3-3.5,@APlomMainMenu,RETURN:3-3.5,"
                                    "@APlomLevelSelection,RETURN:3-3.5,@Play,RETURN:1-1.5,@TrackField,RETURN:1-1.5,"
                                    "@APlomLoadingScreen.Continue,RETURN:1-1.5,@AInGameState";
const char* const LEVEL_ROAD_FRAMES = "12000";
const char* const END_MARK = "road-end";

namespace {

// A run that neither quits nor reaches its frame limit within this is killed.
constexpr int kRoadRunSeconds = 1800;
// The game's seconds of play a run into a level has after its mark, before a shot of the level
// interrupts it.
constexpr double kRoadPlaySeconds = 2.0;

// The run's shots that appeared since the last look, in time order, each with its file name.
// Shots are written under another name and renamed when whole.
std::vector<std::pair<double, std::string>> NewShots(std::vector<std::string>& a_rSeen)
{
	// "<prefix>_<seconds>.png"; after a slow frame the seconds have a fraction.
	std::vector<std::pair<double, std::string>> vecShots;
	const std::regex oShot(std::string(SHOT_PREFIX) + R"(_([0-9]+(\.[0-9]+)?)\.png)");
	for (const std::string& rName : VarenTest::ListWorkingFolder()) {
		std::smatch oMatch;
		if (!std::regex_match(rName, oMatch, oShot) || std::find(a_rSeen.begin(), a_rSeen.end(), rName) != a_rSeen.end())
			continue;
		a_rSeen.push_back(rName);
		vecShots.push_back({std::stod(oMatch[1]), rName});
	}
	std::sort(vecShots.begin(), vecShots.end());
	return vecShots;
}

} // namespace

std::string ProgramPath(const char* a_szName)
{
	char szPath[PATH_MAX];
	const ssize_t iLength = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
	if (iLength <= 0) return "";
	szPath[iLength] = '\0';
	return (std::filesystem::path(szPath).parent_path() / a_szName).string();
}

ShotPixels::ShotPixels(const std::string& a_strFile)
{
	int iChannels = 0;
	unsigned char* pPixels = stbi_load(a_strFile.c_str(), &m_iWidth, &m_iHeight, &iChannels, 3);
	if (pPixels == nullptr) {
		m_iWidth = m_iHeight = 0;
		return;
	}
	m_vecRGB.assign(pPixels, pPixels + size_t(m_iWidth) * size_t(m_iHeight) * 3);
	stbi_image_free(pPixels);
}

double ShotPixels::ColourShare(uint32_t a_uiRGB, int a_iTolerance) const
{
	const int aiWanted[3] = {int(a_uiRGB >> 16) & 0xFF, int(a_uiRGB >> 8) & 0xFF, int(a_uiRGB) & 0xFF};
	const size_t uiPixels = m_vecRGB.size() / 3;
	size_t uiNear = 0;
	for (size_t i = 0; i < uiPixels; ++i) {
		bool bNear = true;
		for (int c = 0; c < 3; ++c) bNear = bNear && std::abs(int(m_vecRGB[i * 3 + c]) - aiWanted[c]) <= a_iTolerance;
		if (bNear) ++uiNear;
	}
	return uiPixels == 0 ? 0.0 : double(uiNear) / double(uiPixels);
}

std::string ShotScreen(const std::string& a_strFile)
{
	const ShotPixels oShot(a_strFile);
	if (oShot.m_vecRGB.empty()) return "unreadable";
	std::vector<SampleData::BackdropClip> vecClips(std::begin(SampleData::BACKDROP_CLIPS), std::end(SampleData::BACKDROP_CLIPS));
	vecClips.insert(vecClips.end(), std::begin(SampleData::EXTRAS_BACKDROP_CLIPS), std::end(SampleData::EXTRAS_BACKDROP_CLIPS));
	for (const SampleData::BackdropClip& rClip : vecClips)
		if (oShot.ColourShare(rClip.m_uiColourRGB, 24) >= 0.2) return rClip.m_szName;
	return CensusOf(oShot).IsLevelView() ? LEVEL_VIEW : "other";
}

bool ShotCensus::IsLevelView() const
{
	// Sky above the buildings, ground below them.
	return m_dSky >= 0.005 && m_dGround >= 0.1 && m_dBuildings >= 0.05;
}

ShotCensus CensusOf(const ShotPixels& a_rShot)
{
	ShotCensus oCensus;
	const int iWidth = a_rShot.m_iWidth, iHeight = a_rShot.m_iHeight;
	if (a_rShot.m_vecRGB.empty()) return oCensus;
	size_t auiCounts[5] = {};
	for (int y = 0; y < iHeight; ++y) {
		for (int x = 0; x < iWidth; ++x) {
			const unsigned char* pPixel = a_rShot.m_vecRGB.data() + (size_t(y) * size_t(iWidth) + size_t(x)) * 3;
			const int r = pPixel[0], g = pPixel[1], b = pPixel[2];
			const int iMax = std::max({r, g, b});
			const int iSpread = iMax - std::min({r, g, b});
			const int iGrey = (r + g + b) / 3;
			const bool bUpper = y < iHeight / 2;
			if (b >= r + 12 && b >= g && iGrey >= 110) ++auiCounts[0];
			if ((iSpread <= 14 && iMax >= 40 && iMax <= 105) || (g >= r + 25 && g >= b + 30)) ++auiCounts[1];
			if (bUpper && iSpread <= 14 && iGrey >= 110 && iGrey <= 215) ++auiCounts[2];
			if (bUpper && x >= iWidth / 2 && r >= 60 && r >= g + 45 && r >= b + 45) ++auiCounts[3];
			const bool bMiddle = x >= iWidth / 3 && x < 2 * iWidth / 3 && y >= iHeight / 4 && y < 3 * iHeight / 4;
			if (bMiddle && r >= 190 && std::abs(r - g) <= 4 && b + 8 <= r) ++auiCounts[4];
		}
	}
	const double dPixels = double(iWidth) * double(iHeight);
	oCensus.m_dSky = double(auiCounts[0]) / dPixels;
	oCensus.m_dGround = double(auiCounts[1]) / dPixels;
	oCensus.m_dBuildings = double(auiCounts[2]) / dPixels;
	oCensus.m_dRedUpperRight = double(auiCounts[3]) / dPixels;
	oCensus.m_dHeroMiddle = double(auiCounts[4]) / dPixels;
	return oCensus;
}

ShotCensus CensusOf(const std::string& a_strFile)
{
	return CensusOf(ShotPixels(a_strFile));
}

RunEnd EndAfterSchedule(double a_dGameSeconds)
{
	RunEnd oEnd;
	oEnd.m_dGameSeconds = a_dGameSeconds;
	return oEnd;
}

RunEnd EndOnScreenAfterSchedule(double a_dGameSeconds, ScreenTest a_fnScreen, int a_iShots)
{
	RunEnd oEnd = EndAfterSchedule(a_dGameSeconds);
	oEnd.m_fnScreen = std::move(a_fnScreen);
	oEnd.m_iShots = a_iShots;
	return oEnd;
}

RunEnd EndInTheLevel()
{
	return EndOnScreenAfterSchedule(kRoadPlaySeconds,
	                                [](const std::string& a_rScreen) { return a_rScreen == LEVEL_SCREEN || a_rScreen == LEVEL_VIEW; });
}

namespace {

// The one log a run writes in the working folder; empty while there is none.
std::string RoadLogName()
{
	static const std::regex s_oRoadLog(R"(gobbix_[0-9_]+\.log)");
	std::string strLog;
	size_t uiLogs = 0;
	for (const std::string& rName : VarenTest::ListWorkingFolder())
		if (std::regex_match(rName, s_oRoadLog)) {
			strLog = rName;
			++uiLogs;
		}
	return uiLogs == 1 ? strLog : std::string();
}

// Whether the run is to be interrupted at its end, which became due at a_dFrom (a second of the
// run): at once, or once enough shots since show the screen the end waits for.
bool RoadEndReached(const Outcome& a_rOutcome, const RunEnd& a_rEnd, double a_dFrom)
{
	if (!a_rEnd.m_fnScreen) return true;
	int iShots = 0;
	for (const auto& [dSecond, strScreen] : a_rOutcome.m_vecShots)
		if (dSecond >= a_dFrom && a_rEnd.m_fnScreen(strScreen)) ++iShots;
	return iShots >= a_rEnd.m_iShots;
}

// Starts the command in a process group of its own, its output going to OUTPUT_FILE; -1 when it
// could not be started.
pid_t StartRoadCommand(std::vector<std::string>& a_rvecCommand, const Environment& a_rEnvironment)
{
	std::vector<char*> vecArgv;
	for (std::string& rArgument : a_rvecCommand) vecArgv.push_back(rArgument.data());
	vecArgv.push_back(nullptr);
	const pid_t iChild = fork();
	if (iChild != 0) return iChild;
	setpgid(0, 0);
	const int iOutput = open(OUTPUT_FILE, O_WRONLY | O_CREAT | O_TRUNC, 0644);
	const int iInput = open("/dev/null", O_RDONLY);
	if (iOutput < 0 || iInput < 0 || dup2(iOutput, 1) < 0 || dup2(iOutput, 2) < 0 || dup2(iInput, 0) < 0) _exit(126);
	signal(SIGINT, SIG_DFL);
	signal(SIGTERM, SIG_DFL);
	setenv("SDL_VIDEODRIVER", "offscreen", 1);
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	for (const auto& [strName, strValue] : a_rEnvironment) setenv(strName.c_str(), strValue.c_str(), 1);
	execvp(vecArgv[0], vecArgv.data());
	_exit(127);
}

// Runs the command and reads its shots and log as they come; interrupts it once a_fnWatch
// answers true for a shot, or its schedule reaches a_rEnd, or loses its way.
Outcome RunWatched(std::vector<std::string> a_vecCommand, const Watch& a_fnWatch, const RunEnd& a_rEnd,
                   const Environment& a_rEnvironment, const Interrupt& a_fnInterrupt)
{
	Outcome oOutcome;
	const pid_t iChild = StartRoadCommand(a_vecCommand, a_rEnvironment);
	if (iChild < 0) return oOutcome;
	// Also here, so that no signal can come before the child's own call.
	setpgid(iChild, iChild);
	bool bSignalled = false;
	const auto fnInterrupt = [&]() {
		if (a_fnInterrupt) a_fnInterrupt(iChild);
		else kill(iChild, SIGINT);
		bSignalled = true;
	};
	std::vector<std::string> vecSeen;
	VarenTest::LogFollower oLog;
	// The second the run's end became due at; negative before.
	double dEndFrom = -1.0;
	auto fnLook = [&]() {
		const std::string strLog = RoadLogName();
		if (!strLog.empty())
			for (const std::string& rLine : oLog.NewLines(strLog)) oOutcome.m_oSchedule.Add(rLine);
		for (const auto& [dSecond, strFile] : NewShots(vecSeen)) {
			const std::string strScreen = ShotScreen(strFile);
			oOutcome.m_vecShots.push_back({dSecond, strScreen});
			oOutcome.m_vecShotFiles.push_back(strFile);
			if (!bSignalled && a_fnWatch && a_fnWatch(dSecond, strScreen)) {
				fnInterrupt();
				oOutcome.m_bInterrupted = true;
			}
		}
		if (bSignalled) return;
		const VarenTest::DevKeysLog::Wait oWait = oOutcome.m_oSchedule.Waiting();
		if (oWait.m_strMark == END_MARK) {
			if (dEndFrom < 0.0 && a_rEnd.m_dGameSeconds >= 0.0 && oWait.m_dGameSeconds >= a_rEnd.m_dGameSeconds)
				dEndFrom = oWait.m_dSecond;
		}
		else if (!oWait.m_strMark.empty() && oWait.m_dGameSeconds >= a_rEnd.m_dMarkWaitLimit) {
			ADD_FAILURE() << "The schedule lost its way: it " << oOutcome.m_oSchedule.DescribeWait();
			oOutcome.m_strLostMark = oWait.m_strMark;
			fnInterrupt();
			return;
		}
		if (dEndFrom >= 0.0 && RoadEndReached(oOutcome, a_rEnd, dEndFrom)) {
			fnInterrupt();
			oOutcome.m_bInterrupted = true;
		}
	};
	const auto oLimit = std::chrono::steady_clock::now() + std::chrono::seconds(kRoadRunSeconds);
	int iStatus = 0;
	while (waitpid(iChild, &iStatus, WNOHANG) == 0) {
		if (std::chrono::steady_clock::now() > oLimit) {
			kill(-iChild, SIGKILL);
			waitpid(iChild, &iStatus, 0);
			return oOutcome;
		}
		fnLook();
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	fnLook();
	oOutcome.m_iExitCode = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
	return oOutcome;
}

} // namespace

Outcome Run(const char* a_szProgram, std::vector<std::string> a_vecArguments, const RunEnd& a_rEnd,
            const Environment& a_rEnvironment)
{
	if (a_rEnd.m_dGameSeconds >= 0.0) {
		const auto itKeys = std::find(a_vecArguments.begin(), a_vecArguments.end(), "-devkeys");
		if (itKeys == a_vecArguments.end() || itKeys + 1 == a_vecArguments.end()) {
			ADD_FAILURE() << "a run ended on its schedule has none";
			return Outcome();
		}
		*(itKeys + 1) += std::string(",@") + END_MARK;
	}
	a_vecArguments.insert(a_vecArguments.begin(), ProgramPath(a_szProgram));
	return RunWatched(std::move(a_vecArguments), {}, a_rEnd, a_rEnvironment, {});
}

Outcome RunCommand(std::vector<std::string> a_vecCommand, const Watch& a_fnWatch, const Environment& a_rEnvironment,
                   const Interrupt& a_fnInterrupt)
{
	return RunWatched(std::move(a_vecCommand), a_fnWatch, {}, a_rEnvironment, a_fnInterrupt);
}

std::vector<std::string> Log()
{
	std::vector<std::string> vecLines;
	const std::string strLog = RoadLogName();
	EXPECT_FALSE(strLog.empty()) << "one log";
	for (std::string& rLine : VarenTest::ReadLines(strLog))
		if (!rLine.empty()) vecLines.push_back(std::move(rLine));
	return vecLines;
}

std::vector<std::string> Matching(const std::vector<std::string>& a_rLines, const std::string& a_strPattern)
{
	std::vector<std::string> vecFound;
	const std::regex oPattern(a_strPattern);
	for (const std::string& rLine : a_rLines)
		if (std::regex_search(rLine, oPattern)) vecFound.push_back(rLine);
	return vecFound;
}

std::vector<std::string> Faults(const std::vector<std::string>& a_rLines)
{
	return Matching(a_rLines, R"(\[(Warning|Error|Critical)\]|Assertion \(.*\) failed \()");
}

std::vector<std::string> Screens(const Outcome& a_rOutcome)
{
	std::vector<std::string> vecScreens;
	for (const auto& [dSecond, strScreen] : a_rOutcome.m_vecShots)
		if (vecScreens.empty() || vecScreens.back() != strScreen) vecScreens.push_back(strScreen);
	return vecScreens;
}

std::vector<std::string> Loops(const std::vector<std::string>& a_rScreens)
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

void ExpectInterruptedInTheLevel(const Outcome& a_rOutcome, const std::vector<std::string>& a_rLines)
{
	EXPECT_TRUE(a_rOutcome.m_bInterrupted) << testing::PrintToString(a_rOutcome.m_vecShots);
	EXPECT_TRUE(Matching(a_rLines, "Frame limit reached").empty()) << a_rLines.back();
	const std::vector<std::string> vecQuits = Matching(a_rLines, "Quit requested in game state");
	ASSERT_EQ(vecQuits.size(), 1u) << testing::PrintToString(vecQuits);
	EXPECT_TRUE(std::regex_search(vecQuits.front(), std::regex("Quit requested in game state AInGameState$"))) << vecQuits.front();
}

void ExpectTheLevelRoad(const Outcome& a_rOutcome)
{
	const std::vector<std::string> vecScreens = Screens(a_rOutcome);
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
}

void ExpectNewPlayerSave(const std::string& a_strPath)
{
	const std::string strSave = VarenTest::ReadWholeFile(a_strPath);
	ASSERT_EQ(strSave.size(), size_t(EnSaveData::SAVE_DATA_SIZE)) << a_strPath;
	EXPECT_NE(strSave[12], 0) << "slot 0 used";
	const std::u16string strName = u"GobbixSave";
	for (size_t i = 0; i < strName.size(); ++i) {
		EXPECT_EQ(strSave[16 + 2 * i], char(strName[i])) << i;
		EXPECT_EQ(strSave[17 + 2 * i], 0) << i;
	}
}

namespace {

// The folder the test program started in: the fixture's working folder is not entered yet
// while its first member is made.
std::string KeptRunFolder()
{
	char szStart[PATH_MAX];
	if (getcwd(szStart, sizeof(szStart)) == nullptr) return "";
	const testing::TestInfo* pInfo = testing::UnitTest::GetInstance()->current_test_info();
	return (std::filesystem::path(szStart) / "road_shots" / pInfo->name()).string();
}

// The names of what a run leaves in the working folder.
const std::regex& RunFileNames()
{
	static const std::regex s_oRunFiles(std::string(SHOT_PREFIX) + R"(_.*\.png|gobbix_.*\.log|road_output\.txt)");
	return s_oRunFiles;
}

void CopyRunFiles(const std::filesystem::path& a_rFrom, const std::filesystem::path& a_rTo)
{
	std::error_code oError;
	std::filesystem::create_directories(a_rTo, oError);
	for (const auto& rEntry : std::filesystem::directory_iterator(a_rFrom, oError))
		if (std::regex_match(rEntry.path().filename().string(), RunFileNames()))
			std::filesystem::copy_file(rEntry.path(), a_rTo / rEntry.path().filename(),
			                           std::filesystem::copy_options::overwrite_existing, oError);
}

} // namespace

Fixture::Fixture() : m_strKeepFolder(KeptRunFolder()) {}

void Fixture::SetUp()
{
	ASSERT_TRUE(std::filesystem::exists(ProgramPath("gobbix"))) << "build the gobbix target";
	ASSERT_FALSE(m_oFolder.Path().empty());
	ASSERT_EQ(RoadTest::Run("makesampledata", {"."}).m_iExitCode, 0) << VarenTest::ReadWholeFile(OUTPUT_FILE);
	std::filesystem::create_directory(SAVE_FOLDER);
}

void Fixture::SetAsideRun(const char* a_szName)
{
	std::filesystem::create_directory(a_szName);
	for (const std::string& rName : VarenTest::ListWorkingFolder())
		if (std::regex_match(rName, RunFileNames())) std::filesystem::rename(rName, std::filesystem::path(a_szName) / rName);
	m_vecSetAside.push_back(a_szName);
}

void Fixture::TearDown()
{
	if (m_strKeepFolder.empty() || m_oFolder.Path().empty()) return;
	std::error_code oError;
	std::filesystem::remove_all(m_strKeepFolder, oError);
	CopyRunFiles(".", m_strKeepFolder);
	for (const std::string& rName : m_vecSetAside) CopyRunFiles(rName, std::filesystem::path(m_strKeepFolder) / rName);
}

} // namespace RoadTest
