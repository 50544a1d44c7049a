#include "tests/game/FrontEndRoad/RoadRun.h"

#include <stb/stb_image.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "game/MemoryCard/EnSaveData.h"
#include "tests/support/LogFollower.h"
#include "tests/support/ProcessFolder.h"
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
const char* const RUN_FRAME = "320x180";
const char* const DETAIL_FRAME = "640x360";
const char* const FULL_FRAME = "1280x720";

// RETURN half a second into the first intro clip skips the clips. On the title, the main menu
// and the level selection RETURN comes three of the game's seconds into the screen, so that a
// shot every two seconds shows each (the shots are timed by the frame clock, in game seconds); play
// and the track field, on the level selection's panel, and the loading screen's "Continue" are
// pressed a second after they show. Each press is held half a second: the title polls the keys,
// and a press held over several frames is seen whatever the frames' length.
const char* const LEVEL_ROAD_KEYS = "@PublisherLogo,RETURN:0.5-1,@APlomSplash,RETURN:3-3.5,@APlomMainMenu,RETURN:3-3.5,"
                                    "@APlomLevelSelection,RETURN:3-3.5,@Play,RETURN:1-1.5,@TrackField,RETURN:1-1.5,"
                                    "@APlomLoadingScreen.Continue,RETURN:1-1.5,@AInGameState";
const char* const LEVEL_ROAD_FRAMES = "12000";
const char* const END_MARK = "road-end";

namespace {

// The game's seconds of play a run into a level has after its mark, before a shot of the level
// interrupts it.
constexpr double kRoadPlaySeconds = 2.0;
// How often the runner looks at the run's log and shots.
constexpr int kRoadLookMilliseconds = 200;

} // namespace

std::string KeyEntry(const std::string& a_strKey, double a_dPress, double a_dRelease)
{
	std::ostringstream oEntry;
	oEntry << a_strKey << ':' << a_dPress << '-' << a_dRelease;
	return oEntry.str();
}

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

Shot::Shot(double a_dSecond, std::string a_strFile) : m_dSecond(a_dSecond), m_strFile(std::move(a_strFile)) {}

Shot::Shot(double a_dSecond, std::string a_strFile, std::string a_strScreen)
    : m_dSecond(a_dSecond), m_strFile(std::move(a_strFile)), m_strScreen(std::move(a_strScreen))
{
}

const std::string& Shot::Screen() const
{
	if (m_strScreen.empty()) m_strScreen = ShotScreen(m_strFile);
	return m_strScreen;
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

// Seconds as a person reads them: "2", "12.5".
std::string RoadSeconds(double a_dSeconds)
{
	std::ostringstream oText;
	oText << a_dSeconds;
	return oText.str();
}

} // namespace

RunJudge::Verdict RunJudge::Lose(const std::string& a_strMark, std::string a_strFailure)
{
	m_strLostMark = a_strMark;
	m_strFailure = std::move(a_strFailure);
	return LOST;
}

RunJudge::Verdict RunJudge::Judge(const VarenTest::DevKeysLog& a_rSchedule, const std::vector<Shot>& a_rvecShots)
{
	const VarenTest::DevKeysLog::Wait oWait = a_rSchedule.Waiting();
	if (oWait.m_strMark.empty()) return GO_ON;
	if (oWait.m_strMark != END_MARK) {
		if (oWait.m_dGameSeconds < m_rEnd.m_dMarkWaitLimit) return GO_ON;
		return Lose(oWait.m_strMark, "The schedule lost its way: it " + a_rSchedule.DescribeWait());
	}
	// The schedule has played out.
	const std::string strWaited = RoadSeconds(oWait.m_dGameSeconds);
	if (m_rEnd.m_dGameSeconds < 0.0) {
		if (oWait.m_dGameSeconds < m_rEnd.m_dQuitWaitLimit) return GO_ON;
		return Lose(END_MARK, "The program had not ended " + strWaited + " game seconds after its schedule's end");
	}
	if (oWait.m_dGameSeconds < m_rEnd.m_dGameSeconds) return GO_ON;
	if (m_dEndFrom < 0.0) m_dEndFrom = oWait.m_dSecond;
	if (!m_rEnd.m_fnScreen) return END;
	int iShots = 0;
	std::string strSeen;
	for (const Shot& rShot : a_rvecShots) {
		if (rShot.Second() < m_dEndFrom) continue;
		iShots += m_rEnd.m_fnScreen(rShot.Screen()) ? 1 : 0;
		strSeen += (strSeen.empty() ? "" : ", ") + rShot.Screen();
	}
	if (iShots >= m_rEnd.m_iShots) return END;
	if (oWait.m_dGameSeconds < m_rEnd.m_dGameSeconds + m_rEnd.m_dScreenWaitLimit) return GO_ON;
	return Lose(END_MARK, "The run's end waited " + strWaited + " game seconds past its schedule for " +
	                          std::to_string(m_rEnd.m_iShots) + " shot(s) of its screen; the shots since showed: " +
	                          (strSeen.empty() ? "none" : strSeen));
}

std::string DescribeExit(int a_iStatus)
{
	if (WIFEXITED(a_iStatus)) return "exited with code " + std::to_string(WEXITSTATUS(a_iStatus));
	if (WIFSIGNALED(a_iStatus)) {
		const char* szName = strsignal(WTERMSIG(a_iStatus));
		return "was ended by signal " + std::to_string(WTERMSIG(a_iStatus)) + " (" + (szName != nullptr ? szName : "unknown") + ")";
	}
	return "ended with the wait status " + std::to_string(a_iStatus);
}

std::string DescribeKill(int a_iWallSeconds, const VarenTest::DevKeysLog& a_rSchedule)
{
	const double dGame = a_rSchedule.GameSecond();
	std::string strText = "killed after " + std::to_string(a_iWallSeconds) + " wall seconds: the game's clock stood at " +
	                      (dGame >= 0.0 ? RoadSeconds(dGame) : std::string("none (no schedule line)"));
	const VarenTest::DevKeysLog::Wait oWait = a_rSchedule.Waiting();
	if (!oWait.m_strMark.empty()) strText += "; the schedule " + a_rSchedule.DescribeWait();
	return strText;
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

// What a run has left in the working folder so far: the lines of its log (its schedule's) and
// its shots, each taken once. Shots are written under another name and renamed when whole; their
// names are "<prefix>_<seconds>.png", with a fraction after a slow frame.
class RoadRunFiles
{
public:
	void Look(Outcome& a_rOutcome)
	{
		if (m_strLog.empty()) m_strLog = RoadLogName();
		if (!m_strLog.empty())
			for (const std::string& rLine : m_oLog.NewLines(m_strLog)) a_rOutcome.m_oSchedule.Add(rLine);
		const std::string strPrefix = std::string(SHOT_PREFIX) + "_";
		std::error_code oError;
		std::vector<Shot> vecNew;
		for (const auto& rEntry : std::filesystem::directory_iterator(".", oError)) {
			const std::string strName = rEntry.path().filename().string();
			if (strName.size() <= strPrefix.size() + 4 || strName.compare(0, strPrefix.size(), strPrefix) != 0 ||
			    strName.compare(strName.size() - 4, 4, ".png") != 0 || !m_setSeen.insert(strName).second)
				continue;
			vecNew.emplace_back(std::strtod(strName.c_str() + strPrefix.size(), nullptr), strName);
		}
		std::vector<Shot>& rvecShots = a_rOutcome.m_vecShots;
		rvecShots.insert(rvecShots.end(), vecNew.begin(), vecNew.end());
		std::stable_sort(rvecShots.begin(), rvecShots.end(), [](const Shot& a, const Shot& b) { return a.Second() < b.Second(); });
	}

private:
	std::string m_strLog;
	VarenTest::LogFollower m_oLog;
	std::set<std::string> m_setSeen;
};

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

// Adds END_MARK to the schedule of a run that has one.
void AddEndMark(std::vector<std::string>& a_rvecArguments)
{
	const auto itKeys = std::find(a_rvecArguments.begin(), a_rvecArguments.end(), "-devkeys");
	if (itKeys != a_rvecArguments.end() && itKeys + 1 != a_rvecArguments.end()) *(itKeys + 1) += std::string(",@") + END_MARK;
}

// Whether a run ends itself: an end at a game second past the schedule, sent by no interrupt of
// the case's own, is the program's own quit ("-devendafter"), at the same frame at any pace.
bool EndsItself(const RunEnd& a_rEnd, const Interrupt& a_fnInterrupt)
{
	return a_rEnd.m_dGameSeconds >= 0.0 && !a_rEnd.m_fnScreen && !a_fnInterrupt;
}

// The end the runner judges a run by that ends itself: its quit, due at the end's game second.
RunEnd QuitAfterSchedule(const RunEnd& a_rEnd)
{
	RunEnd oEnd = a_rEnd;
	oEnd.m_dGameSeconds = -1.0;
	oEnd.m_dQuitWaitLimit = a_rEnd.m_dGameSeconds + a_rEnd.m_dQuitWaitLimit;
	return oEnd;
}

// Runs the command and reads its log and shots as they come; interrupts it once its RunEnd is
// reached or its schedule loses its way. The schedule is judged before any shot is read, and a
// shot is read only when the end waits for its screen. The process is signalled only before it
// is reaped, and reaped once.
Outcome RunWatched(std::vector<std::string> a_vecCommand, const RunEnd& a_rEnd, const Environment& a_rEnvironment,
                   const Interrupt& a_fnInterrupt)
{
	Outcome oOutcome;
	if (a_rEnd.m_dGameSeconds >= 0.0 && std::find(a_vecCommand.begin(), a_vecCommand.end(), "-devkeys") == a_vecCommand.end()) {
		ADD_FAILURE() << "a run ended on its schedule has none";
		return oOutcome;
	}
	AddEndMark(a_vecCommand);
	const bool bEndsItself = EndsItself(a_rEnd, a_fnInterrupt);
	if (bEndsItself) {
		a_vecCommand.push_back("-devendafter");
		a_vecCommand.push_back(RoadSeconds(a_rEnd.m_dGameSeconds));
	}
	const RunEnd oEnd = bEndsItself ? QuitAfterSchedule(a_rEnd) : a_rEnd;
	const pid_t iChild = StartRoadCommand(a_vecCommand, a_rEnvironment);
	if (iChild < 0) {
		ADD_FAILURE() << "the run could not be started: " << std::strerror(errno);
		return oOutcome;
	}
	// Also here, so that no signal can come before the child's own call.
	setpgid(iChild, iChild);
	RoadRunFiles oFiles;
	RunJudge oJudge(oEnd);
	bool bSignalled = false, bKilled = false;
	const auto oStart = std::chrono::steady_clock::now();
	int iStatus = 0;
	pid_t iReaped = 0;
	while ((iReaped = waitpid(iChild, &iStatus, WNOHANG)) == 0) {
		oFiles.Look(oOutcome);
		const RunJudge::Verdict eVerdict = bSignalled ? RunJudge::GO_ON : oJudge.Judge(oOutcome.m_oSchedule, oOutcome.m_vecShots);
		if (eVerdict == RunJudge::LOST) {
			ADD_FAILURE() << oJudge.Failure();
			oOutcome.m_strLostMark = oJudge.LostMark();
		}
		if (eVerdict != RunJudge::GO_ON) {
			oOutcome.m_bInterrupted = eVerdict == RunJudge::END;
			if (a_fnInterrupt) a_fnInterrupt(iChild);
			else kill(iChild, SIGINT);
			bSignalled = true;
		}
		const auto iWallSeconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - oStart).count();
		if (iWallSeconds >= RUN_WALL_LIMIT) {
			ADD_FAILURE() << "The run was " << DescribeKill(int(iWallSeconds), oOutcome.m_oSchedule);
			kill(-iChild, SIGKILL);
			iReaped = waitpid(iChild, &iStatus, 0);
			bKilled = true;
			break;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(kRoadLookMilliseconds));
	}
	// The last lines and shots; the process is gone, so nothing is signalled any more.
	oFiles.Look(oOutcome);
	if (iReaped < 0)
		ADD_FAILURE() << "The run's end is unknown: waiting for it failed (" << std::strerror(errno) << ")";
	else if (WIFEXITED(iStatus))
		oOutcome.m_iExitCode = WEXITSTATUS(iStatus);
	else if (!bKilled)
		ADD_FAILURE() << "The program " << DescribeExit(iStatus);
	if (bEndsItself && !bSignalled) {
		const VarenTest::DevKeysLog::Wait oWait = oOutcome.m_oSchedule.Waiting();
		oOutcome.m_bInterrupted = oWait.m_strMark == END_MARK && oWait.m_dGameSeconds >= a_rEnd.m_dGameSeconds;
	}
	return oOutcome;
}

} // namespace

Outcome Run(const char* a_szProgram, std::vector<std::string> a_vecArguments, const RunEnd& a_rEnd,
            const Environment& a_rEnvironment, Drawing a_eDrawing)
{
	const auto fnNamed = [&](const char* a_szSwitch) {
		return std::find(a_vecArguments.begin(), a_vecArguments.end(), a_szSwitch) != a_vecArguments.end();
	};
	if (std::string(a_szProgram) == "gobbix") {
		if (!fnNamed("-devframe")) a_vecArguments.insert(a_vecArguments.begin(), {"-devframe", RUN_FRAME});
		if (!fnNamed("-devnowait")) a_vecArguments.insert(a_vecArguments.begin(), "-devnowait");
		if (a_eDrawing == Drawing::SHOTS && !fnNamed("-devdrawshots")) a_vecArguments.insert(a_vecArguments.begin(), "-devdrawshots");
	}
	a_vecArguments.insert(a_vecArguments.begin(), ProgramPath(a_szProgram));
	return RunWatched(std::move(a_vecArguments), a_rEnd, a_rEnvironment, {});
}

Outcome RunCommand(std::vector<std::string> a_vecCommand, const RunEnd& a_rEnd, const Environment& a_rEnvironment,
                   const Interrupt& a_fnInterrupt)
{
	return RunWatched(std::move(a_vecCommand), a_rEnd, a_rEnvironment, a_fnInterrupt);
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
	for (const Shot& rShot : a_rOutcome.m_vecShots)
		if (vecScreens.empty() || vecScreens.back() != rShot.Screen()) vecScreens.push_back(rShot.Screen());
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
	EXPECT_TRUE(a_rOutcome.m_bInterrupted) << testing::PrintToString(Screens(a_rOutcome));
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

// The sample data set makesampledata writes, once per process; the cases copy it.
VarenTest::ProcessFolder s_oRoadSampleData("/tmp/varen_road_sample_XXXXXX");

// Writes the sample data set into a_strFolder.
bool WriteRoadSampleData(const std::string& a_strFolder)
{
	const Outcome oWrite = Run("makesampledata", {a_strFolder});
	EXPECT_EQ(oWrite.m_iExitCode, 0) << VarenTest::ReadWholeFile(OUTPUT_FILE);
	return oWrite.m_iExitCode == 0;
}

} // namespace

Fixture::Fixture() : m_strKeepFolder(KeptRunFolder()) {}

void Fixture::SetUp()
{
	ASSERT_TRUE(std::filesystem::exists(ProgramPath("gobbix"))) << "build the gobbix target";
	ASSERT_FALSE(m_oFolder.Path().empty());
	const std::string& rSample = s_oRoadSampleData.Folder(WriteRoadSampleData);
	ASSERT_FALSE(rSample.empty()) << "the sample data set";
	std::error_code oError;
	std::filesystem::copy(rSample, ".", std::filesystem::copy_options::recursive, oError);
	ASSERT_FALSE(oError) << oError.message();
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
