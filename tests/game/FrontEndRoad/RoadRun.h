// Runs the built program headless in the working folder, the way the front-end road tests do,
// and reads what it left: its shots (each named by the backdrop loop it shows), its log and its
// exit. The "-devkeys" schedules wait for the screens they press keys on (marks: a game state or
// scene becoming active) and count the game's own seconds from them (docs/input.md), so a run
// sees the same on any machine, however fast its frames.

#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/Core/TempWorkingFolder.h"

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
// is active (LEVEL_MARK). The run's frame cap is only a cap: a frame is at least a display
// refresh (1/60 s) and the road some 40 of the game's seconds.
extern const char* const LEVEL_ROAD_KEYS;
constexpr size_t LEVEL_ROAD_PRESSES = 7;
extern const char* const LEVEL_MARK;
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

// Variables set in the program's environment besides the headless drivers.
using Environment = std::vector<std::pair<std::string, std::string>>;

struct Outcome
{
	// The exit code; -1 when the program did not exit by itself within the limit.
	int m_iExitCode = -1;
	// Whether the watch had the run interrupted.
	bool m_bInterrupted = false;
	// Every shot in time order, with what it shows, and its file.
	std::vector<std::pair<double, std::string>> m_vecShots;
	std::vector<std::string> m_vecShotFiles;
};

// Runs a program of the build folder in the working folder, headless, its output going to
// OUTPUT_FILE, and reads its shots as they appear. Once a_fnWatch answers true for one, the
// program gets SIGINT, which it takes as a close of the window.
Outcome Run(const char* a_szProgram, std::vector<std::string> a_vecArguments, const Watch& a_fnWatch = {},
            const Environment& a_rEnvironment = {});
// Sends the interrupt to the program, given the process the run started.
using Interrupt = std::function<void(pid_t)>;

// The same for a command found on the PATH (a wrapper that starts the program): it runs in a
// process group of its own, which the kill at the limit reaches whole. a_fnInterrupt sends the
// watch's interrupt (by default SIGINT to the process started).
Outcome RunCommand(std::vector<std::string> a_vecCommand, const Watch& a_fnWatch = {},
                   const Environment& a_rEnvironment = {}, const Interrupt& a_fnInterrupt = {});

// Interrupts a run into a level once its schedule has reached a_szMark (by default the in-game
// state's) and a shot a moment of play later shows the level.
Watch LevelWatch(const char* a_szMark = LEVEL_MARK);

// Interrupts a run once a shot comes a_dSeconds after the last of its schedule's a_uiKeys keys
// went down.
Watch AfterKeysWatch(size_t a_uiKeys, double a_dSeconds);

// The non-empty lines of the one log the run left in the working folder.
std::vector<std::string> Log();
// The same while the run goes on: the lines so far, none before the log exists. The schedule's
// lines are flushed as they are written.
std::vector<std::string> LogSoFar();

// The wall-clock second the schedule reached a mark at, from its log line (the a_uiTime-th time
// the schedule waits for that name, from 0); -1 when it did not.
double MarkSecond(const std::vector<std::string>& a_rLines, const std::string& a_strMark, size_t a_uiTime = 0);
// The wall-clock seconds a key of the schedule went down at, in order; a_strKey is a pattern
// ("[A-Z0-9]+" for every key).
std::vector<double> KeyDownSeconds(const std::vector<std::string>& a_rLines, const std::string& a_strKey);

std::vector<std::string> Matching(const std::vector<std::string>& a_rLines, const std::string& a_strPattern);

// The Warning, Error and Critical lines.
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
