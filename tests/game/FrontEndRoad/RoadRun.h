// Runs the built program headless in the working folder, the way the front-end road tests do,
// and reads what it left: its shots (each named by the backdrop loop it shows), its log and its
// exit. The "-devkeys" schedules wait for the screens they press keys on (marks: a game state,
// scene or focused control becoming active) and count the game's own seconds from them
// (docs/input.md), so a run sees the same on any machine, however fast its frames. A run ends by
// itself or on the game's clock: at its schedule's end or some game seconds after it (RunEnd); a
// mark that never comes fails the case within MARK_WAIT_LIMIT game seconds.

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

// The road from the boot into the sample level: RETURN a little into the first intro clip skips
// the clips; then RETURN on the title, on the story button, on level 0, on play, on the track
// field and on the loading screen once it shows "Continue"; the road ends when the in-game state
// is active (its last mark). The run's frame cap is only a cap: a frame is at least a display
// refresh (1/60 s) and the road some 40 of the game's seconds.
extern const char* const LEVEL_ROAD_KEYS;
constexpr size_t LEVEL_ROAD_PRESSES = 7;
extern const char* const LEVEL_ROAD_FRAMES;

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
// A shot decoded once: its RGB pixels, row by row; none when it cannot be read.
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

// Sees each shot of a run as it appears (its second and what it shows); true interrupts the run.
using Watch = std::function<bool(double, const std::string&)>;
// Accepts what a shot shows (ShotScreen).
using ScreenTest = std::function<bool(const std::string&)>;

// Variables set in the program's environment besides the headless drivers.
using Environment = std::vector<std::pair<std::string, std::string>>;

// The mark the runner adds at the end of a schedule whose run it ends (RunEnd): no state, scene or
// control has that name, so once the rest of the schedule has played out, the schedule waits for
// it and says for how long on the game's clock (docs/input.md).
extern const char* const END_MARK;
// A schedule that waits this many of the game's seconds for a mark of its own has lost its way
// (a screen that never comes): the case fails at once, naming the mark, the last game state and
// the scenes and controls noted after it, and the run is interrupted. The longest wait of the
// roads is some 12 (the street's roll to the challenge's end panel); the frame cap would come
// some 25 minutes later on a loaded machine.
constexpr double MARK_WAIT_LIMIT = 60.0;

// How the runner ends a run that has a "-devkeys" schedule. The default does not: the program
// must end by itself (a quit in the menus), or at its frame cap.
struct RunEnd
{
	// The game's seconds after the schedule has played out (its last mark reached, or its last
	// key gone down) before the run is interrupted; negative: never.
	double m_dGameSeconds = -1.0;
	// When given, the run goes on from then until m_iShots shots show a screen it accepts.
	ScreenTest m_fnScreen;
	int m_iShots = 1;
	double m_dMarkWaitLimit = MARK_WAIT_LIMIT;
};
// The run is interrupted a_dGameSeconds of the game's time after its schedule has played out:
// past its last mark, or past its last key's press (0: at once).
RunEnd EndAfterSchedule(double a_dGameSeconds);
// The same, at the a_iShots-th shot from then on that shows a screen a_fnScreen accepts.
RunEnd EndOnScreenAfterSchedule(double a_dGameSeconds, ScreenTest a_fnScreen, int a_iShots = 1);
// A run into a level whose schedule ends on the in-game state's mark (LEVEL_ROAD_KEYS): a moment
// of play after it, at a shot of the level.
RunEnd EndInTheLevel();

struct Outcome
{
	// The exit code; -1 when the program did not exit by itself within the limit.
	int m_iExitCode = -1;
	// Whether the runner interrupted the run at its end (RunEnd or a Watch).
	bool m_bInterrupted = false;
	// The mark the schedule waited for past its limit; empty when none.
	std::string m_strLostMark;
	// Every shot in time order, with what it shows, and its file.
	std::vector<std::pair<double, std::string>> m_vecShots;
	std::vector<std::string> m_vecShotFiles;
	// The schedule's lines of the run's log, read as the run went: keys, marks and waits.
	VarenTest::DevKeysLog m_oSchedule;
};

// Runs a program of the build folder in the working folder, headless, its output going to
// OUTPUT_FILE, and reads its shots and its log as they appear; ends it as a_rEnd says (a SIGINT,
// which the program takes as a close of the window), or when its schedule loses its way.
Outcome Run(const char* a_szProgram, std::vector<std::string> a_vecArguments, const RunEnd& a_rEnd = {},
            const Environment& a_rEnvironment = {});
// Sends the interrupt to the program, given the process the run started.
using Interrupt = std::function<void(pid_t)>;

// The same for a command found on the PATH (a wrapper that starts the program), interrupted
// once a_fnWatch answers true for a shot: it runs in a process group of its own, which the kill
// at the limit reaches whole. a_fnInterrupt sends the interrupt (by default SIGINT to the process
// started).
Outcome RunCommand(std::vector<std::string> a_vecCommand, const Watch& a_fnWatch = {},
                   const Environment& a_rEnvironment = {}, const Interrupt& a_fnInterrupt = {});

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

// Each case runs in a new working folder holding a new sample data set and an empty SAVE_FOLDER.
// What the run left there (shots, log, output) is kept after the case in
// "road_shots/<case>" of the folder the test program started in, for a person to look at.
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
