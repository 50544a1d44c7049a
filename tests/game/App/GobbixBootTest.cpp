// Boots the built game program headless on the sample data set, in a temporary working
// folder, and checks its run through its exit and the log file it leaves there.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <fcntl.h>
#include <strings.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIResource.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/App/ALevelInformation.h"
#include "game/GameController/AGameStatus.h"
#include "game/Locale/ALocaleManager.h"
#include "game/XUI/FrontEnd/APlomLevelSelection.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomMPLevelSelection.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/DevKeysLog.h"
#include "tests/support/LogFollower.h"
#include "tests/support/ProcessFolder.h"
#include "tools/sampledata/SampleFonts.h"
#include "tools/sampledata/SampleFrontEndScenes.h"
#include "tools/sampledata/SampleGUIBackground.h"
#include "tools/sampledata/SampleLevel.h"
#include "tools/sampledata/SampleLevelTable.h"
#include "tools/sampledata/SampleMovies.h"
#include "tools/sampledata/SampleMusic.h"
#include "tools/sampledata/SampleStreet.h"
#include "tools/sampledata/SampleUI.h"
#include "tools/sampledata/SampleWalkways.h"
#include "tools/sampledata/SampleYard.h"

namespace VarenTest {
namespace {

// The last resort for a run that stops moving (a hang): wall-clock seconds, after which the run
// is killed and the case fails, saying so. Every run ends well before on its own: at its frame
// limit, its interrupt or its schedule's end.
constexpr int RUN_SECONDS = 600;
const char* const OUTPUT_FILE = "game_output.txt";

std::string ProgramPath(const char* a_szName)
{
	char szPath[PATH_MAX];
	ssize_t iLength = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
	if (iLength <= 0) return "";
	szPath[iLength] = '\0';
	return (std::filesystem::path(szPath).parent_path() / a_szName).string();
}

// Starts a program of the build folder in the working folder, headless, its output going to
// OUTPUT_FILE; -1 when it could not be started.
pid_t Start(const char* a_szProgram, const std::vector<std::string>& a_rArguments)
{
	std::string strPath = ProgramPath(a_szProgram);
	std::vector<char*> vecArgv{strPath.data()};
	std::vector<std::string> vecArguments = a_rArguments;
	for (std::string& rArgument : vecArguments) vecArgv.push_back(rArgument.data());
	vecArgv.push_back(nullptr);
	pid_t iChild = fork();
	if (iChild != 0) return iChild;
	int iOutput = open(OUTPUT_FILE, O_WRONLY | O_CREAT | O_TRUNC, 0644);
	int iInput = open("/dev/null", O_RDONLY);
	if (iOutput < 0 || iInput < 0 || dup2(iOutput, 1) < 0 || dup2(iOutput, 2) < 0 || dup2(iInput, 0) < 0) _exit(126);
	// A test runner started in the background may ignore these; the program catches them only
	// while they have their default action.
	signal(SIGINT, SIG_DFL);
	signal(SIGTERM, SIG_DFL);
	setenv("SDL_VIDEODRIVER", "offscreen", 1);
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	execv(vecArgv[0], vecArgv.data());
	_exit(127);
}

// Reaps the child once and returns its wait status, calling a_fnLook every tenth of a second while
// it runs. A child still running after RUN_SECONDS is killed, and the case fails saying so and,
// with a_fnClock, where the game's clock stood; -1 (after a failure) when the wait itself fails.
int Wait(pid_t a_iChild, const std::function<void()>& a_fnLook = {}, const std::function<std::string()>& a_fnClock = {})
{
	const auto oLimit = std::chrono::steady_clock::now() + std::chrono::seconds(RUN_SECONDS);
	int iStatus = 0;
	pid_t iReaped = 0;
	while ((iReaped = waitpid(a_iChild, &iStatus, WNOHANG)) == 0) {
		if (std::chrono::steady_clock::now() > oLimit) {
			kill(a_iChild, SIGKILL);
			iReaped = waitpid(a_iChild, &iStatus, 0);
			ADD_FAILURE() << "The program was killed after " << RUN_SECONDS << " wall seconds"
			              << (a_fnClock ? ": " + a_fnClock() : std::string());
			break;
		}
		if (a_fnLook) a_fnLook();
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	if (iReaped >= 0) return iStatus;
	ADD_FAILURE() << "The program's end is unknown: waiting for it failed (" << std::strerror(errno) << ")";
	return -1;
}

// The exit code, or -1 when the program did not exit by itself: a signal ended it (the case
// fails, naming it), or the last resort did.
int RunProgram(const char* a_szProgram, const std::vector<std::string>& a_rArguments)
{
	pid_t iChild = Start(a_szProgram, a_rArguments);
	if (iChild < 0) return -1;
	int iStatus = Wait(iChild);
	if (WIFSIGNALED(iStatus))
		ADD_FAILURE() << a_szProgram << " was ended by signal " << WTERMSIG(iStatus) << " (" << strsignal(WTERMSIG(iStatus)) << ")";
	return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
}

// The sample data set makesampledata writes, once per process; the cases copy it into their
// working folders.
VarenTest::ProcessFolder s_oGobbixBootSampleData("/tmp/varen_boot_sample_XXXXXX");

// Writes the sample data set into a_strFolder.
bool WriteGobbixBootSampleData(const std::string& a_strFolder)
{
	const int iExit = RunProgram("makesampledata", {a_strFolder});
	EXPECT_EQ(iExit, 0) << ReadWholeFile(OUTPUT_FILE);
	return iExit == 0;
}

std::vector<std::string> s_vecGobbixBootErrors;

void CollectGobbixBootErrors(TINT a_iLevel, const TCHAR* a_szMessage)
{
	if (a_iLevel >= Varen::TUtil::LOGLEVEL_WARNING) s_vecGobbixBootErrors.push_back(a_szMessage);
}

std::vector<std::string> FindLogs()
{
	std::vector<std::string> vecLogs;
	for (const std::string& rName : ListWorkingFolder())
		if (std::regex_match(rName, std::regex(R"(gobbix_[0-9]{8}_[0-9]{2}_[0-9]{2}_[0-9]{2}\.log)")))
			vecLogs.push_back(rName);
	return vecLogs;
}

bool AnyLineMatches(const std::vector<std::string>& a_rLines, const std::string& a_strPattern)
{
	std::regex oPattern(a_strPattern);
	for (const std::string& rLine : a_rLines)
		if (std::regex_match(rLine, oPattern)) return true;
	return false;
}

// A working folder with the sample data set written into it (or left empty).
class GobbixBootTest : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(std::filesystem::exists(ProgramPath("gobbix"))) << "build the gobbix target";
		ASSERT_TRUE(std::filesystem::exists(ProgramPath("makesampledata"))) << "build the makesampledata target";
		ASSERT_FALSE(m_oFolder.Path().empty());
	}

	// The sample data set, as makesampledata writes it, over what the folder holds.
	void WriteSampleData()
	{
		const std::string& rSample = s_oGobbixBootSampleData.Folder(WriteGobbixBootSampleData);
		ASSERT_FALSE(rSample.empty()) << "the sample data set";
		std::error_code oError;
		std::filesystem::copy(rSample, ".",
		                      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, oError);
		ASSERT_FALSE(oError) << oError.message();
	}

	// The lines of the one log the run left.
	std::vector<std::string> ReadLog()
	{
		std::vector<std::string> vecLogs = FindLogs();
		EXPECT_EQ(vecLogs.size(), 1u);
		return vecLogs.empty() ? std::vector<std::string>() : ReadLines(vecLogs[0]);
	}

	TempWorkingFolder m_oFolder;
};

std::string JoinLines(const std::vector<std::string>& a_rLines)
{
	std::string strJoined;
	for (const std::string& rLine : a_rLines) strJoined += rLine + "\n";
	return strJoined;
}

// What a shot of the boot shows.
enum GobbixBootScreen
{
	GOBBIXBOOT_Other, // black, or between two screens
	GOBBIXBOOT_Legal,
	GOBBIXBOOT_Clip1,
	GOBBIXBOOT_Clip2,
	GOBBIXBOOT_Clip3,
	GOBBIXBOOT_Title,
};

struct GobbixBootShot
{
	double m_dTime = 0.0; // seconds since the process started, from the file name
	GobbixBootScreen m_eScreen = GOBBIXBOOT_Other;
	int m_iWidth = 0;
	int m_iHeight = 0;
};

// A studio-range colour read back after the movie's YUV round trip and scaling.
constexpr int GOBBIXBOOT_TOLERANCE = 12;

// The pixels of a shot, to read the colour under a point.
class GobbixBootPixels
{
public:
	bool Load(const std::string& a_strFile)
	{
		int iChannels = 0;
		unsigned char* pPixels = stbi_load(a_strFile.c_str(), &m_iWidth, &m_iHeight, &iChannels, 3);
		if (pPixels == nullptr) return false;
		m_vecRGB.assign(pPixels, pPixels + size_t(m_iWidth) * size_t(m_iHeight) * 3);
		stbi_image_free(pPixels);
		return true;
	}

	int Width() const { return m_iWidth; }
	int Height() const { return m_iHeight; }

	// Whether the display pixel (a_dX, a_dY) has the colour 0xRRGGBB, within the tolerance.
	bool Shows(double a_dX, double a_dY, uint32_t a_uiRGB) const
	{
		const unsigned char* pRGB = m_vecRGB.data() + (size_t(a_dY) * size_t(m_iWidth) + size_t(a_dX)) * 3;
		for (int c = 0; c < 3; ++c)
			if (std::abs(int(pRGB[c]) - int((a_uiRGB >> (16 - 8 * c)) & 0xFF)) > GOBBIXBOOT_TOLERANCE) return false;
		return true;
	}

	// The same for a point of the 1920 x 1080 canvas the UI is authored on.
	bool ShowsOnCanvas(double a_dX, double a_dY, uint32_t a_uiRGB) const
	{
		return Shows(a_dX * std::ceil(m_iWidth / 1920.0 * 256.0) / 256.0,
		             a_dY * std::ceil(m_iHeight / 1080.0 * 256.0) / 256.0, a_uiRGB);
	}

private:
	int m_iWidth = 0;
	int m_iHeight = 0;
	std::vector<unsigned char> m_vecRGB;
};

GobbixBootScreen ClassifyGobbixBootShot(const GobbixBootPixels& a_rShot)
{
	using namespace SampleData;
	// The middle of each legal-screen tile, row by row: the tiles split the screen in three
	// columns and two rows.
	auto fnAllTiles = [&](auto a_fnColour) {
		for (int i = 0; i < 6; ++i)
			if (!a_rShot.Shows((i % 3 + 0.5) * a_rShot.Width() / 3.0, (i / 3 + 0.5) * a_rShot.Height() / 2.0, a_fnColour(i)))
				return false;
		return true;
	};
	// Tile texels are 0xAABBGGRR.
	if (fnAllTiles([](int a_iTile) {
		    const uint32_t uiTexel = LEGAL_BACKGROUND_COLOURS[a_iTile];
		    return (uiTexel & 0xFF) << 16 | (uiTexel & 0xFF00) | ((uiTexel >> 16) & 0xFF);
	    }))
		return GOBBIXBOOT_Legal;
	for (int iClip = 0; iClip < 3; ++iClip)
		if (fnAllTiles([&](int) { return SAMPLE_MOVIES[iClip].m_uiColourRGB; })) return GobbixBootScreen(GOBBIXBOOT_Clip1 + iClip);
	// The title loop shows beside the splash's title and prompt, away from the pointer and the
	// profile text.
	const uint32_t uiTitle = BACKDROP_CLIPS[0].m_uiColourRGB;
	if (a_rShot.ShowsOnCanvas(1700.0, 900.0, uiTitle) && a_rShot.ShowsOnCanvas(1750.0, 120.0, uiTitle)) return GOBBIXBOOT_Title;
	return GOBBIXBOOT_Other;
}

// Frames of the frame clock's step (1/60 s) each: 60 s, three times the boot's 20 s or so to the
// title. Only a run that never gets there reaches the limit, and logs the state it stopped in.
const char* const BOOT_FRAMES = "3600";

// The marks of the legal screen's state and of the title scene: a schedule that waits for them
// logs, for each, the wall-clock and the game's own second it came at.
const char* const GOBBIXBOOT_LEGAL_MARK = "AFrontEndMovieState";
const char* const GOBBIXBOOT_TITLE_MARK = "APlomSplash";

// The "-devkeys" schedule: the legal screen's mark, the keys given (counted in game seconds
// from it), then the title's mark.
std::string GobbixBootKeys(const char* a_szKeys)
{
	return "@" + std::string(GOBBIXBOOT_LEGAL_MARK) + (a_szKeys[0] != '\0' ? "," : "") + a_szKeys + ",@" + GOBBIXBOOT_TITLE_MARK;
}

// A schedule that waits this many of the game's seconds for a mark has lost its way (the boot
// reaches the title in some 20): the case fails, naming the mark and the last state and scenes
// noted, and the run is interrupted.
constexpr double GOBBIXBOOT_MARK_WAIT_LIMIT = 60.0;

// Runs "gobbix" on the sample data on the frame clock ("-devnowait": every frame one step of game
// time, whatever the machine's pace), drawing only the shots it keeps ("-devdrawshots"), with a
// shot every second until a shot shows the title screen, then interrupts it, which ends the run
// as a close of the window does: the run lasts as long as the boot takes to reach its first menu. The developer
// keys' marks of the legal screen's state and of the title are waited for, so that their log
// lines say when the boot got there by the game's own clock; the interrupt waits for the
// title's; a schedule that waits for a mark past GOBBIXBOOT_MARK_WAIT_LIMIT fails the case and has
// the run interrupted. a_rShots gets every shot in time order; the result is the wait status
// (-1, or that of the last resort's SIGKILL, after a failure).
int RunGobbixBootToTitle(const std::string& a_strPrefix, const std::vector<std::string>& a_rExtraArguments,
                         std::vector<GobbixBootShot>& a_rShots, const char* a_szKeys = "")
{
	std::vector<std::string> vecArguments = {"-multiinstance", "-devnowait", "-devdrawshots", "-frames", BOOT_FRAMES, "-devshot",
	                                         a_strPrefix, "-devshotevery", "1", "-devkeys", GobbixBootKeys(a_szKeys)};
	vecArguments.insert(vecArguments.end(), a_rExtraArguments.begin(), a_rExtraArguments.end());
	a_rShots.clear();
	const pid_t iChild = Start("gobbix", vecArguments);
	if (iChild < 0) return -1;

	const std::string strStart = a_strPrefix + "_";
	std::vector<std::string> vecRead;
	bool bTitle = false, bInterrupted = false;
	LogFollower oLog;
	DevKeysLog oSchedule;
	// The new shots (written under another name and renamed when whole) and log lines; the run is
	// interrupted only while it runs (a_bRunning), never after it is reaped.
	auto fnLook = [&](bool a_bRunning) {
		for (const std::string& rName : ListWorkingFolder()) {
			if (rName.rfind(strStart, 0) != 0 || rName.size() < strStart.size() + 4 ||
			    rName.compare(rName.size() - 4, 4, ".png") != 0 ||
			    std::find(vecRead.begin(), vecRead.end(), rName) != vecRead.end())
				continue;
			vecRead.push_back(rName);
			GobbixBootPixels oPixels;
			GobbixBootShot oShot;
			oShot.m_dTime = std::stod(rName.substr(strStart.size(), rName.size() - 4 - strStart.size()));
			if (oPixels.Load(rName)) {
				oShot.m_eScreen = ClassifyGobbixBootShot(oPixels);
				oShot.m_iWidth = oPixels.Width();
				oShot.m_iHeight = oPixels.Height();
			}
			a_rShots.push_back(oShot);
			bTitle = bTitle || oShot.m_eScreen == GOBBIXBOOT_Title;
		}
		// The schedule's lines are flushed as they are logged.
		const std::vector<std::string> vecLogs = FindLogs();
		if (vecLogs.size() == 1)
			for (const std::string& rLine : oLog.NewLines(vecLogs[0])) oSchedule.Add(rLine);
		if (bInterrupted || !a_bRunning) return;
		if (oSchedule.Waiting().m_dGameSeconds >= GOBBIXBOOT_MARK_WAIT_LIMIT) {
			ADD_FAILURE() << "The schedule lost its way: it " << oSchedule.DescribeWait();
			kill(iChild, SIGINT);
			bInterrupted = true;
		}
		else if (bTitle && oSchedule.MarkReached(GOBBIXBOOT_TITLE_MARK).Happened()) {
			kill(iChild, SIGINT);
			bInterrupted = true;
		}
	};
	const int iStatus = Wait(
	    iChild, [&]() { fnLook(true); },
	    [&]() { return "the game's clock stood at " + std::to_string(oSchedule.GameSecond()) + "; " + oSchedule.DescribeWait(); });
	fnLook(false);
	std::sort(a_rShots.begin(), a_rShots.end(),
	          [](const GobbixBootShot& a_rA, const GobbixBootShot& a_rB) { return a_rA.m_dTime < a_rB.m_dTime; });
	return iStatus;
}

// The screens the shots show in turn, each once, without what lies between them.
std::vector<GobbixBootScreen> GobbixBootScreens(const std::vector<GobbixBootShot>& a_rShots)
{
	std::vector<GobbixBootScreen> vecScreens;
	for (const GobbixBootShot& rShot : a_rShots)
		if (rShot.m_eScreen != GOBBIXBOOT_Other && (vecScreens.empty() || vecScreens.back() != rShot.m_eScreen))
			vecScreens.push_back(rShot.m_eScreen);
	return vecScreens;
}

// "<time>:<screen>" of each shot, for a failure's message.
std::string DescribeGobbixBootShots(const std::vector<GobbixBootShot>& a_rShots)
{
	std::string strShots;
	for (const GobbixBootShot& rShot : a_rShots) strShots += " " + std::to_string(rShot.m_dTime) + ":" + std::to_string(rShot.m_eScreen);
	return strShots;
}

// The time of the first shot that shows a screen; -1 when none does.
double FirstGobbixBootShot(const std::vector<GobbixBootShot>& a_rShots, GobbixBootScreen a_eScreen)
{
	for (const GobbixBootShot& rShot : a_rShots)
		if (rShot.m_eScreen == a_eScreen) return rShot.m_dTime;
	return -1.0;
}

// The legal screen's 5 s and the three clips' 3 s each, from the legal screen to the title. By
// the shots (a second apart, each start seen up to a second late), a clip that raced or ended at
// once makes the span shorter. By the game's own clock from the legal screen's state to the
// title scene, a clip paced slowly makes it longer; the clips' clock is the sound's, mixed by the
// frames' steps.
void ExpectGobbixBootPace(const std::vector<GobbixBootShot>& a_rShots, const std::vector<std::string>& a_rLines)
{
	const double dSpan = FirstGobbixBootShot(a_rShots, GOBBIXBOOT_Title) - FirstGobbixBootShot(a_rShots, GOBBIXBOOT_Legal);
	EXPECT_GE(dSpan, 12.0) << DescribeGobbixBootShots(a_rShots);
	const DevKeysLog oSchedule(a_rLines);
	const double dLegal = oSchedule.MarkReached(GOBBIXBOOT_LEGAL_MARK).m_dGameSecond;
	const double dTitle = oSchedule.MarkReached(GOBBIXBOOT_TITLE_MARK).m_dGameSecond;
	ASSERT_GE(dLegal, 0.0) << JoinLines(a_rLines);
	ASSERT_GE(dTitle, 0.0) << JoinLines(a_rLines);
	// Room for the front end's load and the title's transition after the last clip.
	EXPECT_LE(dTitle - dLegal, 20.0) << dLegal << " to " << dTitle;
}

const std::vector<GobbixBootScreen> GOBBIXBOOT_SCREENS = {GOBBIXBOOT_Legal, GOBBIXBOOT_Clip1, GOBBIXBOOT_Clip2,
                                                          GOBBIXBOOT_Clip3, GOBBIXBOOT_Title};

// The boot passes the language step, which hands over by itself, shows the legal screen's six
// tiles, plays the three intro clips in turn and reaches the title screen, the first menu.
// RETURN, which skips all the clips, is pressed two seconds into the legal screen, by the game's
// own clock: the legal screen cannot be skipped, and the press is not kept for the clips.
TEST_F(GobbixBootTest, BootsOnTheSampleDataThroughTheIntroClipsToTheTitleAndExitsCleanly)
{
	WriteSampleData();
	for (const char* szFile : {"setup.ini", "Data/Levels.vrb", "Data/Locale/eng.vrb", "Data/Locale/format_eng.vrb"})
		EXPECT_TRUE(std::filesystem::exists(szFile)) << szFile;

	std::vector<GobbixBootShot> vecShots;
	const int iStatus = RunGobbixBootToTitle("boot", {}, vecShots, "RETURN:2-2.3");
	ASSERT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0) << iStatus << "\n" << ReadWholeFile(OUTPUT_FILE);
	std::vector<std::string> vecLines = ReadLog();
	ASSERT_FALSE(vecLines.empty());
	EXPECT_EQ(GobbixBootScreens(vecShots), GOBBIXBOOT_SCREENS) << vecLines.back() << DescribeGobbixBootShots(vecShots);
	ExpectGobbixBootPace(vecShots, vecLines);
	// The press and its release both fell between the legal screen's first shot and the first
	// clip's.
	const DevKeysLog oSchedule(vecLines);
	const std::vector<double> vecDowns = oSchedule.KeyDownSeconds("RETURN"), vecUps = oSchedule.KeyUpSeconds("RETURN");
	ASSERT_EQ(vecDowns.size(), 1u) << JoinLines(vecLines);
	ASSERT_EQ(vecUps.size(), 1u) << JoinLines(vecLines);
	EXPECT_LT(FirstGobbixBootShot(vecShots, GOBBIXBOOT_Legal), vecDowns[0]) << DescribeGobbixBootShots(vecShots);
	EXPECT_LT(vecUps[0], FirstGobbixBootShot(vecShots, GOBBIXBOOT_Clip1)) << DescribeGobbixBootShots(vecShots);
	// Every shot has the display's size.
	ASSERT_FALSE(vecShots.empty());
	for (const GobbixBootShot& rShot : vecShots)
		EXPECT_EQ(std::make_pair(rShot.m_iWidth, rShot.m_iHeight), std::make_pair(1280, 720)) << rShot.m_dTime;

	const std::vector<std::string> vecPatterns = {
	    R"(Log created \[gobbix_[0-9_]+\.log\]:\[Varen 2\.0\]: )" + std::string(CTIME_PATTERN),
	    "Compilation: " + std::string(CTIME_PATTERN),
	    R"(0 \[Info\]: Build Version 0\.28)",
	    R"(1 \[Info\]: Command Line: \S*gobbix -multiinstance -devnowait -devdrawshots -frames [0-9]+ -devshot boot )"
	    R"(-devshotevery 1 -devkeys )"
	    R"(@AFrontEndMovieState,RETURN:2-2\.3,@APlomSplash ?)",
	    R"(2 \[Info\]: OS Name: unknown)",
	    R"(3 \[Info\]: OS Version: [0-9]+\.[0-9]+ Build:[0-9]+ Linux)",
	};
	ASSERT_GE(vecLines.size(), vecPatterns.size());
	for (size_t i = 0; i < vecPatterns.size(); ++i)
		EXPECT_TRUE(std::regex_match(vecLines[i], std::regex(vecPatterns[i])))
		    << "line " << i << ": '" << vecLines[i] << "' does not match '" << vecPatterns[i] << "'";
	// Everything the boot reads is there and sound: no warning, error or crash.
	for (size_t i = vecPatterns.size(); i < vecLines.size(); ++i)
		EXPECT_FALSE(std::regex_search(vecLines[i], std::regex(R"(\[(Warning|Error|Critical)\])"))) << vecLines[i];
	// The sound system started on SDL's dummy device: only its failures write "TSound::" lines.
	EXPECT_FALSE(AnyLineMatches(vecLines, R"(.*TSound::.*)")) << JoinLines(vecLines);
	// The offscreen driver's one adapter and its display modes, listed once at the start (the
	// engine's device creation names the adapter before).
	auto itModes = std::find_if(vecLines.begin(), vecLines.end(), [](const std::string& a_rLine) {
		return std::regex_match(a_rLine, std::regex(R"([0-9]+ \[Info\]: Enum Display Modes)"));
	});
	ASSERT_NE(itModes, vecLines.end());
	ASSERT_NE(itModes + 1, vecLines.end());
	EXPECT_TRUE(std::regex_match(*(itModes + 1), std::regex(R"([0-9]+ \[Info\]: \tAdapter: .+)"))) << *(itModes + 1);
	for (auto it = itModes + 2; it != vecLines.end(); ++it)
		EXPECT_EQ(it->find("Adapter: "), std::string::npos) << *it;
	EXPECT_TRUE(AnyLineMatches(vecLines, R"([0-9]+ \[Info\]: \t\tDisplayMode [0-9]+ x [0-9]+ \([0-9]+\.[0-9]{4} Hz\) = \[[0-9]+ / [0-9]+\])"));
	EXPECT_TRUE(std::filesystem::exists("Data/BootAssets/BootAssets.vrb"));
	// The 2D GUI's fonts file registers the cheat prompt's font; the clean log above also says
	// that its fonts went before the 2D GUI root that made their materials.
	EXPECT_TRUE(AnyLineMatches(
	    vecLines, R"([0-9]+ \[Info\]: T2GUIFontManager: font file data/gui/fonts\.vrb loaded, fonts registered: 1)"));
	// The UI canvas, authored for 1920 x 1080, is scaled to the display in whole 256ths rounded up.
	const std::regex oCanvasLine(
	    R"([0-9]+ \[Info\]: XUI canvas 1920 x 1080 scaled by ([0-9.]+) x ([0-9.]+) for the ([0-9]+) x ([0-9]+) display)");
	auto itCanvas = std::find_if(vecLines.begin(), vecLines.end(),
	                             [&](const std::string& a_rLine) { return std::regex_match(a_rLine, oCanvasLine); });
	ASSERT_NE(itCanvas, vecLines.end());
	std::smatch oCanvas;
	std::regex_match(*itCanvas, oCanvas, oCanvasLine);
	EXPECT_DOUBLE_EQ(std::stod(oCanvas[1]), std::ceil(std::stod(oCanvas[3]) / 1920.0 * 256.0) / 256.0) << *itCanvas;
	EXPECT_DOUBLE_EQ(std::stod(oCanvas[2]), std::ceil(std::stod(oCanvas[4]) / 1080.0 * 256.0) / 256.0) << *itCanvas;
	// Ended by the interrupt on the title screen, not by the frame limit.
	EXPECT_FALSE(AnyLineMatches(vecLines, R"([0-9]+ \[Info\]: Frame limit reached .*)")) << vecLines.back();

	std::string strOutput = ReadWholeFile(OUTPUT_FILE);
	EXPECT_NE(strOutput.find("Application language = none\n"), std::string::npos) << strOutput;
	EXPECT_NE(strOutput.find("Starting Plom...\n"), std::string::npos) << strOutput;
	EXPECT_EQ(strOutput.find("Plom_UnhandledExceptionFilter"), std::string::npos) << strOutput;
}

// Every level of the sample's table can be started from the lists that offer it and played: its
// folder holds each level block; a multiplayer name begins "MP_" in capitals (the debug list's
// test for an arena); a sprint's identifier starts with one of the game's sprints (the debug lists
// take its sprint index from it); its music's data file is there.
void ExpectACompleteSampleLevel(const ALevelInformation::LevelProperties& a_rLevel)
{
	const std::string strName = a_rLevel.m_name.Get();
	SCOPED_TRACE(strName);
	for (TINT b = ACurrentLevelInformation::DATABLOCK_RegionRuntimeData; b < ACurrentLevelInformation::DataBlockCount; ++b) {
		const std::string strBlock = std::string("Data/") + a_rLevel.m_directory.Get() + "/" + ACurrentLevelInformation::GetDataBlockFileName(b);
		EXPECT_TRUE(std::filesystem::exists(strBlock)) << strBlock;
	}
	if (strncasecmp(strName.c_str(), "mp_", 3) == 0) {
		EXPECT_EQ(strName.rfind("MP_", 0), 0u);
	}
	if (a_rLevel.m_sprintLevel != 0) {
		bool bKnownSprint = false;
		for (TINT i = 0; i < AGameStatus::SprintLevel_NUMOF; ++i)
			bKnownSprint = bKnownSprint || std::string(a_rLevel.m_identifier.Get()).rfind(AGameStatus::GetSprintLevelName(i), 0) == 0;
		EXPECT_TRUE(bKnownSprint) << a_rLevel.m_identifier.Get();
	}
	const TCHAR* szMusic = a_rLevel.m_music.Get();
	const std::string strMusic = std::string("Data/") + SampleData::MUSIC_DATA_FOLDER + (szMusic != nullptr && szMusic[0] != '\0' ? szMusic : "default") + ".vrb";
	EXPECT_TRUE(std::filesystem::exists(strMusic)) << strMusic;
}

TEST_F(GobbixBootTest, SampleDataLoadsThroughTheGameReaders)
{
	WriteSampleData();
	// Made in the working folder, which it reads from.
	ASSERT_TRUE(Varen::TFileManager::Create());

	{
		ALevelInformation oLevels;
		ASSERT_TRUE(oLevels.Load("data/Levels.vrb"));
		EXPECT_EQ(oLevels.GetNumLevels(), 7);
		EXPECT_EQ(oLevels.GetLevelIndex("tutorial"), 0);
		// The engine's test bed is in no menu: only the in-process tests' table lists it.
		EXPECT_EQ(oLevels.GetLevelIndex(SampleData::TEST_BED_LEVEL), -1);
		for (TINT i = 0; i < oLevels.GetNumLevels(); ++i)
			EXPECT_STRNE(oLevels.GetLevel(i)->m_directory.Get(), SampleData::TEST_BED_FOLDER) << oLevels.GetLevel(i)->m_name.Get();
		// The first story level is the street, with an environment of its own and no intro movie.
		const TINT iFirstStory = oLevels.GetLevelIndex("LastResort");
		ASSERT_GE(iFirstStory, 0);
		EXPECT_STREQ(oLevels.GetLevel(iFirstStory)->m_directory.Get(), SampleData::STREET_FOLDER);
		EXPECT_STREQ(oLevels.GetLevel(iFirstStory)->m_envFxSettings.Get(), SampleData::STREET_ENVIRONMENT);
		EXPECT_EQ(oLevels.GetLevel(iFirstStory)->m_introMovie.Get(), nullptr);
		// Every single-player level gives its medals for points it names, in rising order: a medal
		// row of no thresholds at all would be given at once.
		for (TINT i = 0; i < oLevels.GetNumLevels(); ++i) {
			const ALevelInformation::LevelProperties* pLevel = oLevels.GetLevel(i);
			if (std::strncmp(pLevel->m_name.Get(), "MP_", 3) == 0) continue;
			for (TINT m = 0; m < 3; ++m) {
				EXPECT_GT(pLevel->m_aiMedalPoints[m], m == 0 ? 0 : pLevel->m_aiMedalPoints[m - 1]) << pLevel->m_name.Get() << " medal " << m;
				EXPECT_EQ(pLevel->m_aiMedalSeconds[m], -1) << pLevel->m_name.Get() << " medal " << m;
			}
		}
		EXPECT_STREQ(oLevels.GetLevel(oLevels.GetLevelIndex(SampleData::MP_YARD_LEVEL))->m_directory.Get(), "Yard");
		// The first arena of the multiplayer level selection plays in a folder of its own.
		EXPECT_STREQ(APlomMPLevelSelection::s_aArenas[0].m_szFileName, SampleData::WALKWAYS_LEVEL);
		const TINT iArena = oLevels.GetLevelIndex(SampleData::WALKWAYS_LEVEL);
		ASSERT_GE(iArena, 0);
		EXPECT_STREQ(oLevels.GetLevel(iArena)->m_directory.Get(), "Walkways");
		// Every record is listed for the development level list, the tutorial first.
		for (TINT i = 0; i < oLevels.GetNumLevels(); ++i) EXPECT_NE(oLevels.GetLevel(i)->m_debugListed, 0) << i;
		// The first story level's sprint 0 plays on its canal course.
		EXPECT_STREQ(APlomLevelSelection::s_aSprints[0].m_szFileName, SampleData::SPRINT_LEVEL);
		TINT iSprint = oLevels.GetLevelIndex(SampleData::SPRINT_LEVEL);
		ASSERT_EQ(iSprint, 3);
		EXPECT_STREQ(oLevels.GetLevel(iSprint)->m_directory.Get(), SampleData::SPRINT_FOLDER);
		EXPECT_EQ(oLevels.GetLevel(iSprint)->m_sprintLevel, 1);
		ASSERT_NE(oLevels.GetLevel(iSprint)->m_pTimerValue.Get(), nullptr);
		EXPECT_EQ(*oLevels.GetLevel(iSprint)->m_pTimerValue.Get(), 4);
		for (TINT i = 0; i < oLevels.GetNumLevels(); ++i) ExpectACompleteSampleLevel(*oLevels.GetLevel(i));
		oLevels.Close();
	}

	// Every scene file of the UI packages registers under its name, with no Error line.
	s_vecGobbixBootErrors.clear();
	Varen::TUtil::LogSink fnPreviousSink = Varen::TUtil::SetLogSink(CollectGobbixBootErrors);
	Varen::TXUIResource::SetAssetHandlers(TTRUE);
	for (const SampleData::UIPackage& rPackage : SampleData::UIPackages()) {
		Varen::TVRB oPackage;
		ASSERT_EQ(oPackage.Load(("data/xui/US/" + rPackage.m_strFile).c_str(), 0), Varen::TVRB::ERROR_OK);
		Varen::TAssetInit::InitAssets(&oPackage, TTRUE, 0);
		for (const SampleData::UIFile& rFile : rPackage.m_vecFiles)
			EXPECT_NE(Varen::TXUIResource::FindResource(rFile.m_strResource.c_str()), nullptr) << rFile.m_strResource;
		Varen::TAssetInit::DeinitAssets(&oPackage);
		oPackage.Close();
	}
	Varen::TXUIResource::SetAssetHandlers(TFALSE);
	Varen::TUtil::SetLogSink(fnPreviousSink);
	EXPECT_TRUE(s_vecGobbixBootErrors.empty()) << s_vecGobbixBootErrors.front();

	// The game's font container registers its font with the 2D GUI.
	Varen::T2GUIFontManager::Open();
	{
		Varen::TVRB oFonts;
		ASSERT_EQ(oFonts.Load("data/font/plom.font.vrb", 0), Varen::TVRB::ERROR_OK);
		Varen::TAssetInit::InitAssets(&oFonts, TTRUE, 0);
		Varen::T2GUIFont* pFont = Varen::T2GUIFontManager::FindFont(SampleData::GAME_FONT);
		EXPECT_NE(pFont, nullptr);
		Varen::T2GUIFontManager::ReleaseFont(pFont);
		Varen::TAssetInit::DeinitAssets(&oFonts);
		oFonts.Close();
	}
	Varen::T2GUIFontManager::Close();

	ALocaleManager::Create();
	ALocaleManager* pLocale = ALocaleManager::GetSingleton();
	for (TINT iLanguage = 0; iLanguage < LOCALE_LANG_NUMOF; iLanguage++) {
		pLocale->SetLanguage(iLanguage);
		EXPECT_EQ(pLocale->GetLanguage(), iLanguage);
		// The sample locale holds every id the game reads, 0..2047.
		EXPECT_EQ(pLocale->GetNumStrings(), 2048) << iLanguage;
		EXPECT_TRUE(pLocale->HasFormats()) << iLanguage;
		EXPECT_EQ(std::u16string(pLocale->GetString(0)), u"Gobbix");
	}
	ALocaleManager::Destroy();
	Varen::TFileManager::Destroy();
}

// "-mute" runs the sound system on the kit's no-sound output and says so once; the intro clips
// still play at their pace and end, and the boot reaches the title as without it. The run draws a
// developer frame ("-devframe"), below the 1280 x 720 the game otherwise asks for: every shot has
// its size. The clips keep their pace by the game's clock, on which the sound is mixed.
TEST_F(GobbixBootTest, WithMuteTheSoundSystemRunsWithoutOutputAndTheIntroClipsStillPlayToTheTitle)
{
	WriteSampleData();
	std::vector<GobbixBootShot> vecShots;
	const int iStatus = RunGobbixBootToTitle("mute", {"-mute", "-devframe", "320x180"}, vecShots);
	ASSERT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0) << iStatus << "\n" << ReadWholeFile(OUTPUT_FILE);
	const std::vector<std::string> vecLines = ReadLog();
	ASSERT_FALSE(vecLines.empty());
	EXPECT_EQ(GobbixBootScreens(vecShots), GOBBIXBOOT_SCREENS) << vecLines.back() << DescribeGobbixBootShots(vecShots);
	ExpectGobbixBootPace(vecShots, vecLines);
	ASSERT_FALSE(vecShots.empty());
	for (const GobbixBootShot& rShot : vecShots)
		EXPECT_EQ(std::make_pair(rShot.m_iWidth, rShot.m_iHeight), std::make_pair(320, 180)) << rShot.m_dTime;
	EXPECT_TRUE(AnyLineMatches(vecLines, R"([0-9]+ \[Info\]: TSound::Initialise\(\) - -mute/-background: FMOD_OUTPUTTYPE_NOSOUND\s*)"))
	    << JoinLines(vecLines);
	EXPECT_FALSE(AnyLineMatches(vecLines, R"(.*TSound::(Create|ErrorCheck|Update|Destroy).*)")) << JoinLines(vecLines);
	EXPECT_FALSE(AnyLineMatches(vecLines, R"([0-9]+ \[(Warning|Error|Critical)\]: .*)")) << JoinLines(vecLines);
}

// A level table whose first section claims a size the file cannot hold (changed bytes of the
// sample data) was allocated before it was checked, and the failed allocation ended the
// program. It is refused as bad content and the run goes on.
TEST_F(GobbixBootTest, ALevelTableClaimingAHugeSectionIsRefusedAndTheRunStillEnds)
{
	// The first section's size in "HDRX": root header 12, hunk header 8, version, count, then
	// the section record's 16-bit fields.
	constexpr std::streamoff SIZE_OFFSET = 12 + 8 + 4 + 4 + 4;
	for (uint32_t uiSize : {0xFFFFFFF0u, 0x9C000263u}) {
		WriteSampleData();
		{
			std::fstream oFile("Data/Levels.vrb", std::ios::in | std::ios::out | std::ios::binary);
			oFile.seekp(SIZE_OFFSET);
			oFile.write(reinterpret_cast<const char*>(&uiSize), sizeof(uiSize));
		}
		ASSERT_EQ(RunProgram("gobbix", {"-multiinstance", "-frames", "30"}), 0) << ReadWholeFile(OUTPUT_FILE);
		EXPECT_TRUE(AnyLineMatches(ReadLog(), R"([0-9]+ \[Error\]: Level table 'data/Levels\.vrb' could not be loaded \(error 3\).*)"))
		    << uiSize;
		for (const std::string& rLog : FindLogs()) std::filesystem::remove(rLog);
	}
}

// Without its boot container the renderer has nothing to draw the game with: the create step
// ends there, instead of a run that fails later far from the cause, and the player reads why on
// standard error and in the log.
TEST_F(GobbixBootTest, WithoutDataTheMissingBootAssetsEndTheCreateStep)
{
	EXPECT_EQ(RunProgram("gobbix", {"-multiinstance", "-frames", "30"}), 1) << ReadWholeFile(OUTPUT_FILE);
	const std::vector<std::string> vecLines = ReadLog();
	EXPECT_TRUE(AnyLineMatches(
	    vecLines, R"([0-9]+ \[Error\]:\s*Boot assets 'Data\\BootAssets\\BootAssets\.vrb' could not be loaded \(error 1\))"));
	const std::string strReason = "Error: The game could not start: its boot assets Data\\BootAssets\\BootAssets.vrb could "
	                              "not be loaded: start it in the folder that holds the game's Data folder, or name that "
	                              "folder with -gamedir";
	EXPECT_NE(ReadWholeFile(OUTPUT_FILE).find(strReason + "\n"), std::string::npos) << ReadWholeFile(OUTPUT_FILE);
	EXPECT_TRUE(std::any_of(vecLines.begin(), vecLines.end(), [&](const std::string& a_rLine) {
		return a_rLine.find("[Error]: " + strReason) != std::string::npos;
	})) << JoinLines(vecLines);
}

// The window-size rules on the headless display: a width alone is refused, and the renderer's
// message is the reason the program gives for the failed start, on standard error and in the log.
TEST_F(GobbixBootTest, AWidthWithoutAHeightEndsTheCreateStepWithTheMessage)
{
	WriteSampleData();
	EXPECT_EQ(RunProgram("gobbix", {"-multiinstance", "-frames", "30", "-w", "1280"}), 1) << ReadWholeFile(OUTPUT_FILE);
	const std::string strReason =
	    "Error: The game could not start: Invalid args: You should specify both width and heigth or neither";
	EXPECT_NE(ReadWholeFile(OUTPUT_FILE).find(strReason + "\n"), std::string::npos) << ReadWholeFile(OUTPUT_FILE);
	EXPECT_TRUE(AnyLineMatches(ReadLog(), R"([0-9]+ \[Error\]: )" + strReason)) << JoinLines(ReadLog());
}

// Headless, the desktop is as large as the size asked for, so "-width" and "-height" give a
// window of that size; an option the game does not read is named in a warning, and the run goes
// on to its frame limit.
TEST_F(GobbixBootTest, HeadlessTheWindowTakesTheSizeAskedForAndAnUnknownOptionIsNamed)
{
	WriteSampleData();
	EXPECT_EQ(RunProgram("gobbix", {"-multiinstance", "-frames", "20", "-width", "1600", "-height", "900", "-fullscreen",
	                                "-devshot", "size", "-devshotat", "1"}),
	          0)
	    << ReadWholeFile(OUTPUT_FILE);
	int iWidth = 0, iHeight = 0, iChannels = 0;
	ASSERT_TRUE(stbi_info("size_1.png", &iWidth, &iHeight, &iChannels)) << ReadWholeFile(OUTPUT_FILE);
	EXPECT_EQ(std::make_pair(iWidth, iHeight), std::make_pair(1600, 900));
	const std::vector<std::string> vecLines = ReadLog();
	EXPECT_TRUE(AnyLineMatches(vecLines, R"([0-9]+ \[Info\]: Frame limit reached .*)")) << JoinLines(vecLines);
	const std::regex oWarning(
	    R"([0-9]+ \[Warning\]: Command line: "-fullscreen" is not an option of the game\. The game reads: .*-width/-w N.*)");
	EXPECT_EQ(std::count_if(vecLines.begin(), vecLines.end(),
	                        [&](const std::string& a_rLine) { return std::regex_match(a_rLine, oWarning); }),
	          1)
	    << JoinLines(vecLines);
	EXPECT_NE(ReadWholeFile(OUTPUT_FILE).find("Warning: Command line: \"-fullscreen\" is not an option of the game."),
	          std::string::npos);
}

// xurdump prints the scene files of a sample package and of a plain scene file, and says when a
// file cannot be read.
TEST_F(GobbixBootTest, XurdumpPrintsTheSamplePackagesSceneFiles)
{
	WriteSampleData();
	for (const SampleData::UIPackage& rPackage : SampleData::UIPackages()) {
		if (rPackage.m_strFile != "frontend.vrb") continue;
		std::string strExpected = "== Data/xui/US/frontend.vrb\n";
		for (const SampleData::UIFile& rFile : rPackage.m_vecFiles)
			strExpected += "txui \"" + rFile.m_strResource + "\"\n" + SampleData::DescribeUIFile(rFile);
		ASSERT_EQ(RunProgram("xurdump", {"Data/xui/US/frontend.vrb"}), 0) << ReadWholeFile(OUTPUT_FILE);
		EXPECT_EQ(ReadWholeFile(OUTPUT_FILE), strExpected);

		const std::vector<uint8_t> vecFile = SampleData::WriteUIFile(rPackage.m_vecFiles[0]);
		const std::string strPlain = "frontend.xur";
		std::ofstream(strPlain, std::ios::binary).write(reinterpret_cast<const char*>(vecFile.data()), std::streamsize(vecFile.size()));
		ASSERT_EQ(RunProgram("xurdump", {strPlain}), 0) << ReadWholeFile(OUTPUT_FILE);
		EXPECT_EQ(ReadWholeFile(OUTPUT_FILE), "== " + strPlain + "\n" + SampleData::DescribeUIFile(rPackage.m_vecFiles[0]));
	}
	EXPECT_EQ(RunProgram("xurdump", {"Data/xui/US/none.vrb"}), 1);
	EXPECT_NE(ReadWholeFile(OUTPUT_FILE).find("xurdump: Data/xui/US/none.vrb could not be read\n"), std::string::npos);
}

bool CatchesSignal(pid_t a_iProcess, int a_iSignal)
{
	std::ifstream oStatus("/proc/" + std::to_string(a_iProcess) + "/status");
	for (std::string strLine; std::getline(oStatus, strLine);) {
		if (strLine.rfind("SigCgt:", 0) != 0) continue;
		unsigned long long uiMask = std::stoull(strLine.substr(7), nullptr, 16);
		return (uiMask >> (a_iSignal - 1)) & 1u;
	}
	return false;
}

// Waits until the process catches a_iSignal. The last resort: after RUN_SECONDS it is killed and
// reaped, and the case fails, saying so (false).
bool WaitUntilCatching(pid_t a_iProcess, int a_iSignal)
{
	const auto oLimit = std::chrono::steady_clock::now() + std::chrono::seconds(RUN_SECONDS);
	while (!CatchesSignal(a_iProcess, a_iSignal)) {
		if (std::chrono::steady_clock::now() > oLimit) {
			kill(a_iProcess, SIGKILL);
			waitpid(a_iProcess, nullptr, 0);
			ADD_FAILURE() << "The program was killed after " << RUN_SECONDS << " wall seconds: it never caught signal "
			              << a_iSignal;
			return false;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return true;
}

// The main thread is interrupted wherever it is. Inside the allocator the report's symbol lookup
// waits for a lock it holds (the report's alarm ends the process), and in code without unwind
// tables the stack stops early: such a run is tried again, up to three runs in all.
TEST_F(GobbixBootTest, AFatalSignalIsReportedWithTheStackAndEndsTheProcess)
{
	WriteSampleData();
	const char* const szFrame = R"([0-9]+ \[Error\]:\s+\[[0-9]+\] 0x[0-9a-f]+ )";
	const char* const szMainFile = R"( \(gobbix\+0x[0-9a-f]+\) \S*game/Main/GobbixMain\.cpp\([1-9][0-9]*\))";
	int iStatus = 0;
	std::vector<std::string> vecLines;
	for (int iRun = 0; iRun < 3; iRun++) {
		for (const std::string& rLog : FindLogs()) std::filesystem::remove(rLog);
		pid_t iChild = Start("gobbix", {"-multiinstance"});
		ASSERT_GT(iChild, 0);
		// The crash handler is the only catcher of SIGABRT in the process (also under the
		// sanitizers); once it is there, the main loop is not far.
		ASSERT_TRUE(WaitUntilCatching(iChild, SIGABRT));
		// To the main thread: a signal sent to the process may land on any of its threads.
		syscall(SYS_tgkill, iChild, iChild, SIGSEGV);
		iStatus = Wait(iChild);
		vecLines = ReadLog();
		if (WIFSIGNALED(iStatus) && WTERMSIG(iStatus) == SIGSEGV &&
		    AnyLineMatches(vecLines, szFrame + std::string("main") + szMainFile))
			break;
	}
	ASSERT_TRUE(WIFSIGNALED(iStatus)) << ReadWholeFile(OUTPUT_FILE);
	EXPECT_EQ(WTERMSIG(iStatus), SIGSEGV);

	EXPECT_NE(ReadWholeFile(OUTPUT_FILE).find("Plom_UnhandledExceptionFilter\n"), std::string::npos);
	// The report keeps the log's indentation of the moment (the renderer's creation indents).
	EXPECT_TRUE(AnyLineMatches(vecLines, R"([0-9]+ \[Critical\]:\s*Unhandled exception: SIGSEGV.*)"));
	// The stack runs from the handler through the signal frame down to main, the program's
	// frames named with their source file and line.
	EXPECT_TRUE(AnyLineMatches(vecLines, szFrame + std::string(R"(.*Plom_UnhandledExceptionFilter\(char const\*\))") + szMainFile));
	EXPECT_TRUE(AnyLineMatches(vecLines, szFrame + std::string(R"(<signal frame> .*)")));
	EXPECT_TRUE(AnyLineMatches(vecLines, szFrame + std::string("main") + szMainFile)) << JoinLines(vecLines);
}

TEST_F(GobbixBootTest, AnInterruptEndsTheRunThroughTheMainLoop)
{
	WriteSampleData();
	pid_t iChild = Start("gobbix", {"-multiinstance"});
	ASSERT_GT(iChild, 0);
	// Caught from before the create step on: an interrupt during it waits for the first frame.
	ASSERT_TRUE(WaitUntilCatching(iChild, SIGINT));
	kill(iChild, SIGINT);
	int iStatus = Wait(iChild);
	std::string strOutput = ReadWholeFile(OUTPUT_FILE);
	ASSERT_TRUE(WIFEXITED(iStatus)) << strOutput;
	EXPECT_EQ(WEXITSTATUS(iStatus), 0) << strOutput;
	EXPECT_EQ(strOutput.find("Plom_UnhandledExceptionFilter"), std::string::npos) << strOutput;

	std::vector<std::string> vecLogs = FindLogs();
	ASSERT_EQ(vecLogs.size(), 1u);
	std::string strLog = ReadWholeFile(vecLogs[0]);
	ASSERT_FALSE(strLog.empty());
	EXPECT_EQ(strLog.back(), '\n') << "the log ends inside an entry";
	EXPECT_FALSE(AnyLineMatches(ReadLines(vecLogs[0]), R"([0-9]+ \[(Warning|Error|Critical)\]: .*)")) << strLog;
}

} // namespace
} // namespace VarenTest
