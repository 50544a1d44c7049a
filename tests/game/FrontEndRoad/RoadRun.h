// Runs the built program headless in the working folder, the way the front-end road tests do,
// and reads what it left: its log, its exit and its shots (each named by the backdrop loop it
// shows, read from its file only when a check asks). The "-devkeys" schedules wait for the
// screens they press keys on (marks: a game state, scene or focused control becoming active) and
// count the game's own seconds from them (docs/input.md), so a run sees the same on any machine,
// however fast its frames. Every run with a schedule ends on the game's clock: by itself within
// QUIT_WAIT_LIMIT game seconds of its schedule's end, or interrupted at its RunEnd; a mark that
// never comes fails the case within MARK_WAIT_LIMIT game seconds. Only a run that stops moving
// altogether meets the last resort, a kill after RUN_WALL_LIMIT wall seconds, which fails the case
// and says where the game's clock stood.

#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/support/DevKeysLog.h"

namespace RoadTest {

// Where a run writes its output (stdout and stderr), its shots' name prefix and the save folder
// the runs with "-devsavedir" use.
extern const char* const OUTPUT_FILE;
extern const char* const SHOT_PREFIX;
extern const char* const SAVE_FOLDER;
// The loop a shot of the grey tutorial passes for (see RoadRun.cpp), and what a shot of a level
// showing sky, ground and buildings (the story's street) is.
extern const char* const LEVEL_SCREEN;
extern const char* const LEVEL_VIEW;

// The frame the game draws in a run that names none ("-devframe", a developer frame): small,
// which the CPU's GL driver draws and the shots' checks read fast. A case whose checks read
// small parts of its shots (a control's focus frame, the text in a box) names DETAIL_FRAME;
// FULL_FRAME is the game's default window.
extern const char* const RUN_FRAME;
extern const char* const DETAIL_FRAME;
extern const char* const FULL_FRAME;

// The road from the boot into the sample level: RETURN a little into the first intro clip skips
// the clips; then RETURN on the title, on the story button, on level 0, on play, on the track
// field and on the loading screen once it shows "Continue"; the road ends when the in-game state
// is active (its last mark). The run's frame cap is only a cap: the road is some 40 of the game's
// seconds, and the runner ends it on the game's clock.
extern const char* const LEVEL_ROAD_KEYS;
constexpr size_t LEVEL_ROAD_PRESSES = 7;
extern const char* const LEVEL_ROAD_FRAMES;

// A key of a "-devkeys" schedule: "<key>:<press>-<release>", the game's seconds after the mark
// before it.
std::string KeyEntry(const std::string& a_strKey, double a_dPress, double a_dRelease);

// The path of a program in the test program's own folder.
std::string ProgramPath(const char* a_szName);

// What a shot shows: the backdrop loop whose colour covers a fifth of it or more, else LEVEL_VIEW
// for a view of a level, else "other".
std::string ShotScreen(const std::string& a_strFile);

// The shares of a shot's pixels that look like the parts of a level's view: sky (a light blue-grey),
// ground (dark neutral asphalt or grass), buildings (light neutral greys in the upper half) and
// the hero's red in the upper right quarter, where the east side's buildings stand in the
// street's views.
struct ShotCensus
{
	double m_dSky = 0.0;
	double m_dGround = 0.0;
	double m_dBuildings = 0.0;
	double m_dRedUpperRight = 0.0;
	// The unpainted hero's warm white in the middle of the shot (the middle third across, the
	// middle half down).
	double m_dHeroMiddle = 0.0;
	bool IsLevelView() const;
};
// A shot decoded once: its RGB pixels, row by row; none when it cannot be read. Checks take
// sizes and places from m_iWidth and m_iHeight: runs draw frames of several sizes.
struct ShotPixels
{
	explicit ShotPixels(const std::string& a_strFile);
	// The share of its pixels within a_iTolerance of an RGB colour (0xRRGGBB) in every channel.
	double ColourShare(uint32_t a_uiRGB, int a_iTolerance) const;

	int m_iWidth = 0;
	int m_iHeight = 0;
	std::vector<unsigned char> m_vecRGB;
};
// All zero for a shot that cannot be read.
ShotCensus CensusOf(const ShotPixels& a_rShot);
ShotCensus CensusOf(const std::string& a_strFile);

// A shot of a run: the second its name gives (wall-clock seconds since the program started, as
// the schedule's key lines), its file, and what it shows (ShotScreen), read from the file the
// first time it is asked for.
class Shot
{
public:
	Shot(double a_dSecond, std::string a_strFile);
	// A shot whose screen is known without its file.
	Shot(double a_dSecond, std::string a_strFile, std::string a_strScreen);

	double Second() const { return m_dSecond; }
	const std::string& File() const { return m_strFile; }
	const std::string& Screen() const;

private:
	double m_dSecond;
	std::string m_strFile;
	mutable std::string m_strScreen;
};

// Accepts what a shot shows (ShotScreen).
using ScreenTest = std::function<bool(const std::string&)>;

// Variables set in the program's environment besides the headless drivers.
using Environment = std::vector<std::pair<std::string, std::string>>;

// The mark the runner adds at the end of every schedule: no state, scene or control has that
// name, so once the rest of the schedule has played out, the schedule waits for it and says for
// how long on the game's clock (docs/input.md).
extern const char* const END_MARK;
// A schedule that waits this many of the game's seconds for a mark of its own has lost its way
// (a screen that never comes): the case fails at once, naming the mark, the last game state and
// the scenes and controls noted after it, and the run is interrupted. The longest wait of the
// roads is some 12 (the street's roll to the challenge's end panel).
constexpr double MARK_WAIT_LIMIT = 60.0;
// The game's seconds a run that ends by itself (its schedule's quit) may take past its
// schedule's end, and an end that waits for a screen may wait for it past its game seconds.
constexpr double QUIT_WAIT_LIMIT = 20.0;
constexpr double SCREEN_WAIT_LIMIT = 30.0;
// The last resort for a run whose game's clock stopped (a hang): wall-clock seconds, well below
// the road's entry timeout (tests/CMakeLists.txt), so that the failure says where the clock stood.
constexpr int RUN_WALL_LIMIT = 1200;

// How the runner ends a run that has a "-devkeys" schedule. The default does not: the program
// must end by itself (a quit in the menus) within m_dQuitWaitLimit game seconds of the
// schedule's end.
struct RunEnd
{
	// The game's seconds after the schedule has played out (its last mark reached, or its last
	// key gone down) before the run is interrupted; negative: never.
	double m_dGameSeconds = -1.0;
	// When given, the run goes on from then until m_iShots shots show a screen it accepts, for at
	// most m_dScreenWaitLimit more game seconds.
	ScreenTest m_fnScreen;
	int m_iShots = 1;
	double m_dMarkWaitLimit = MARK_WAIT_LIMIT;
	double m_dQuitWaitLimit = QUIT_WAIT_LIMIT;
	double m_dScreenWaitLimit = SCREEN_WAIT_LIMIT;
};
// The run ends a_dGameSeconds of the game's time after its schedule has played out: past its last
// mark, or past its last key's press (0: at once). The program quits itself then ("-devendafter"),
// at the same frame at any pace; a case with an interrupt of its own sends that instead.
RunEnd EndAfterSchedule(double a_dGameSeconds);
// The same, interrupted by the runner at the a_iShots-th shot from then on that shows a screen
// a_fnScreen accepts.
RunEnd EndOnScreenAfterSchedule(double a_dGameSeconds, ScreenTest a_fnScreen, int a_iShots = 1);
// A run into a level whose schedule ends on the in-game state's mark (LEVEL_ROAD_KEYS): a moment
// of play after it, at a shot of the level.
RunEnd EndInTheLevel();

// What the runner makes of a run as its log and shots come in: go on, end it (its RunEnd is
// reached) or stop it as lost (a mark, the program's quit or the end's screen waited past its
// limit of game seconds).
class RunJudge
{
public:
	enum Verdict
	{
		GO_ON,
		END,
		LOST,
	};

	explicit RunJudge(const RunEnd& a_rEnd) : m_rEnd(a_rEnd) {}
	// The run as it stands: its schedule's lines so far and its shots in time order.
	Verdict Judge(const VarenTest::DevKeysLog& a_rSchedule, const std::vector<Shot>& a_rvecShots);
	// For a lost run: what waited past its limit, and the failure's text.
	const std::string& LostMark() const { return m_strLostMark; }
	const std::string& Failure() const { return m_strFailure; }

private:
	Verdict Lose(const std::string& a_strMark, std::string a_strFailure);

	const RunEnd& m_rEnd;
	// The second the run's end became due at; negative before.
	double m_dEndFrom = -1.0;
	std::string m_strLostMark;
	std::string m_strFailure;
};

// How a process ended, from its wait status: "exited with code <n>", "was ended by signal <n>
// (<name>)", or the raw status.
std::string DescribeExit(int a_iStatus);
// The last resort's failure: "killed after <n> wall seconds: the game's clock stood at <g>", and
// what the schedule waited for then.
std::string DescribeKill(int a_iWallSeconds, const VarenTest::DevKeysLog& a_rSchedule);

struct Outcome
{
	// The exit code; -1 when the program did not exit by itself (a signal, or the last resort),
	// which the runner has reported as a failure.
	int m_iExitCode = -1;
	// Whether the run ended at its RunEnd: interrupted by the runner, or, at a game second past its
	// schedule, by its own quit ("-devendafter").
	bool m_bInterrupted = false;
	// The mark the schedule waited for past its limit (END_MARK for the program's quit or the
	// end's screen); empty when none.
	std::string m_strLostMark;
	// Every shot in time order.
	std::vector<Shot> m_vecShots;
	// The schedule's lines of the run's log, read as the run went: keys, marks and waits.
	VarenTest::DevKeysLog m_oSchedule;
};

// Runs a program of the build folder in the working folder, headless, its output going to
// OUTPUT_FILE, and reads its log and shots as they appear; ends it as a_rEnd says (a SIGINT,
// which the program takes as a close of the window), or when its schedule loses its way. The
// game ("gobbix") draws RUN_FRAME unless a_vecArguments name a "-devframe", and runs with
// "-devnowait", on the frame clock: every frame is one step of game time (the frames' steps, the
// shots' and the keys' seconds, the sound), whatever the machine's pace; and unless a_eDrawing
// says otherwise with "-devdrawshots": only the frames its shots keep are drawn.
// What a run of the game draws: only the frames its shots keep ("-devdrawshots"), or every frame,
// as a player's game does (the frame clock's test compares the two).
enum class Drawing
{
	SHOTS,
	EVERY_FRAME,
};
Outcome Run(const char* a_szProgram, std::vector<std::string> a_vecArguments, const RunEnd& a_rEnd = {},
            const Environment& a_rEnvironment = {}, Drawing a_eDrawing = Drawing::SHOTS);
// Sends the interrupt to the program, given the process the run started.
using Interrupt = std::function<void(pid_t)>;

// The same for a command found on the PATH (a wrapper that starts the program with a schedule):
// it runs in a process group of its own, which the last resort's kill reaches whole.
// a_fnInterrupt sends the interrupt (by default SIGINT to the process started).
Outcome RunCommand(std::vector<std::string> a_vecCommand, const RunEnd& a_rEnd, const Environment& a_rEnvironment = {},
                   const Interrupt& a_fnInterrupt = {});

// The non-empty lines of the one log the run left in the working folder.
std::vector<std::string> Log();

std::vector<std::string> Matching(const std::vector<std::string>& a_rLines, const std::string& a_strPattern);

// The Warning, Error and Critical lines, and every failed assertion's report ("Assertion (<expression>)
// failed ('<file>', at line <n>)"), which the engine logs as an Error; matched by its text as well,
// so that a report is a fault at whatever level it is written.
std::vector<std::string> Faults(const std::vector<std::string>& a_rLines);

// The screens of the run's shots in time order, each change once.
std::vector<std::string> Screens(const Outcome& a_rOutcome);

// The backdrop loops the run's shots showed from the title on, in order, each change once; shots
// of anything else (fades, the level) are left out.
std::vector<std::string> Loops(const std::vector<std::string>& a_rScreens);

// A run into a level ended by the interrupt, not by the frame limit, with the game in the level.
void ExpectInterruptedInTheLevel(const Outcome& a_rOutcome, const std::vector<std::string>& a_rLines);

// The title, the main menu and the first map stage, then the loading screen and the level, which
// show none of those loops.
void ExpectTheLevelRoad(const Outcome& a_rOutcome);

// The save the splash writes for a new player: one whole image, slot 0 used and named
// "GobbixSave".
void ExpectNewPlayerSave(const std::string& a_strPath);

// Each case runs in a new working folder holding the sample data set and an empty SAVE_FOLDER;
// the set is written once per process, by makesampledata, and copied. What the run left there
// (shots, log, output) is kept after the case in "road_shots/<case>" of the folder the test
// program started in, for a person to look at.
class Fixture : public testing::Test
{
protected:
	Fixture();
	void SetUp() override;
	void TearDown() override;

	// Moves what the runs so far left (shots, log, output) into the folder a_szName, so that
	// the next run starts without them; they are kept after the case under that name.
	void SetAsideRun(const char* a_szName);

	std::string m_strKeepFolder;
	std::vector<std::string> m_vecSetAside;
	VarenTest::TempWorkingFolder m_oFolder;
};

} // namespace RoadTest
