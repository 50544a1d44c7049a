// Runs the built program headless in the working folder, the way the front-end road tests do,
// and reads what it left: its shots (each named by the backdrop loop it shows), its log and its
// exit. The key times of "-devkeys" are wall-clock seconds, so a road run runs alone.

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

// The road from the title into the sample level: RETURN on the splash, on the story button, on
// level 0, on play, on the track field and on the loading screen once it shows "Continue" (see
// RoadRun.cpp for the times), and the run's frame cap.
extern const char* const LEVEL_ROAD_KEYS;
constexpr size_t LEVEL_ROAD_PRESSES = 6;
constexpr double LEVEL_ROAD_CONTINUE_SECOND = 48.0;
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

// Interrupts a run into a level once a shot after the press at a_dContinueSecond has shown the
// level and a moment of play has followed it, or once the level has not come for a long while.
Watch LevelWatch(double a_dContinueSecond);

// The non-empty lines of the one log the run left in the working folder.
std::vector<std::string> Log();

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
