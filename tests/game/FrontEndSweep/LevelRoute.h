// Judges a keyed run through a level by what the game did, not only by its log's faults: the
// developer mode's hero lines (one a game second of play: position, ground, score, lives) and its
// lines for a fall out of the world (tests/support/DevKeysLog.h), and the marks the schedule
// reached. The levels' route cases (LevelRouteRoadTest.cpp, one row a level) play each route with
// "-devkeys" on the road's runner and hand what they read to ExpectRoutePlayed, with the terms of
// their row (RoutePlay), which they take from the level's sample data (SampleRouteFigures.h).

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/DevKeysLog.h"

namespace RouteTest {

// The world is y-down: a hero this far below the level's lowest ground has left the world,
// whatever it stands on.
constexpr double OUT_OF_WORLD_DEPTH = 3.0;
// A hero line stands for its body's centre, which stands its radius over the ground; the radius
// changes with the hero's paint (a quarter of a unit a size), so the centre of a hero that
// shrinks comes down with no ground lower under it: a drop within this much of the level's own
// is its size.
constexpr double HERO_SIZE_SLACK = 1.0;
// A hero line falls on the first frame past its game second: this late at most.
constexpr double HERO_LINE_SLACK = 0.1;

// What a route must show: the level's terms, from its sample data.
struct RoutePlay
{
	// The level, for the faults' texts.
	std::string m_strLevel;
	// The hero whose lines are judged (0: player 1).
	int m_iHero = 0;
	// The state whose first mark starts the level: play starts its start delay later.
	std::string m_strStartMark = "AInGameState";
	// The end screen's mark ("ScoreMenu", a sprint's summary, a match's results): play ends there,
	// and the score that counts is the last hero line's before it. Lines after it (a match played
	// again) are judged as a run of their own.
	std::string m_strEndMark;
	// The least score of the last line before the end screen: what the route's challenges and
	// pickups are worth in the sample data.
	int m_iLeastScore = 0;
	// The lives the route may lose.
	int m_iLivesMayLose = 0;
	// The level's lowest ground (y), and the largest drop its route makes onto lower ground.
	double m_dLowestGround = 0.0;
	double m_dLargestDrop = 0.0;
	// The longest flight the level throws a hero on (a jump, a launcher's or a cannon's arc), and
	// how long the last flight before the end screen may last (the Z-jump into the exit and the
	// exit's ride into the end screen; 0 where no exit ends the level): game seconds.
	double m_dLongestFlight = 0.0;
	double m_dExitRide = 0.0;
	// The screens that pause the play, from their mark till the HUD's return ("APlomHud"): no hero
	// line is missed over them.
	std::vector<std::string> m_vecPauses;
};

// What the hero lines of a run add up to.
struct RouteFigures
{
	int m_iLines = 0;
	int m_iFalls = 0;
	// The longest run of lines in the air, from its first to its last: game seconds.
	double m_dLongestFlight = 0.0;
	// The last score before the end screen and the best.
	int m_iLastScore = 0;
	int m_iBestScore = 0;
	int m_iLivesLost = 0;
	// A line for the case's output: what the route's hero did.
	std::string Describe() const;
};

struct RouteVerdict
{
	RouteFigures m_oFigures;
	// Each fault a text of its own that names the level, the game second and the hero line.
	std::vector<std::string> m_vecFaults;
};

// Judges the run's hero lines by a_rPlay. Faults: no hero line; the end screen's mark never
// reached; a hero line below the lowest ground by OUT_OF_WORLD_DEPTH, or a fall out of the world;
// a life lost past those the route may lose; a hero line on the ground lower than the last line
// on the ground before it by more than the largest drop and HERO_SIZE_SLACK; a run of lines in
// the air longer than the longest flight (the last before the end screen: than the exit's ride);
// a last score before the end screen under the least; a game second of play without its hero
// line: the play's start and the first line, two lines, or the last line and the end screen
// further apart than one line's interval and HERO_LINE_SLACK, save over a pause.
RouteVerdict JudgeRoute(const VarenTest::DevKeysLog& a_rSchedule, const RoutePlay& a_rPlay);

// The faults' texts alone.
std::vector<std::string> RouteFaults(const VarenTest::DevKeysLog& a_rSchedule, const RoutePlay& a_rPlay);

// Prints the figures and fails the running case once for each fault.
void ExpectRoutePlayed(const VarenTest::DevKeysLog& a_rSchedule, const RoutePlay& a_rPlay);

// A hero line as the game writes it: "hero 0 at (x, y, z) ground 1 score 100 lives 3 (game 12.00)".
std::string HeroLineText(const VarenTest::DevKeysLog::HeroLine& a_rLine);

// The game's second of the first act line (docs/input.md) that matches a_strAct (a regular
// expression of the act's text), or -1.
double FirstActSecond(const std::vector<std::string>& a_rLog, const std::string& a_strAct);

// The shots a run with "-devshotacts" took in the moments after its act lines (docs/input.md) that
// match a_strAct (a regular expression of the act's text, such as "tank 60 fires"), in the log's
// order.
std::vector<std::string> ActShots(const std::vector<std::string>& a_rLog, const std::string& a_strAct);

// Fails the running case unless a shot taken after a_strAct shows a shell in flight: its model's
// colour (SampleData::TURRET_SHELL_RGB, drawn unlit) over SHELL_SHOT_SHARE of the shot or more.
constexpr double SHELL_SHOT_SHARE = 0.0005;
void ExpectShellSeenAfter(const std::vector<std::string>& a_rLog, const std::string& a_strAct);

// The boot into the main menu and on into the debug menu ("Debug", a step up from "Story").
extern const char* const DEBUG_MENU_ROAD_KEYS;

// The keys from the boot to the loading screen's "Continue" of story level a_iStoryLevel (1 or
// more) on a new profile: the debug menu's "Unlock level 2" up to the level's own entry, each
// saving at once, back to the main menu, "Story" (a step down from "Debug"), the level's button
// (every level before it unlocked, so no button between is hidden), play, the track the music
// panel offers, and "Continue".
std::string StoryLevelRoadKeys(int a_iStoryLevel);

// Fails the running case unless the save in a_strSaveFolder holds story level a_iStoryLevel (the
// record named a_szLevel of the sample's table) as the score screen left it: completed, the next
// level unlocked, a time, and the medal its best score earns by the record's medal points.
// Returns the saved points and that medal (0 to 2; -1 when the save holds none).
struct StoryLevelSave
{
	uint32_t m_uiPoints = 0;
	int m_iMedal = -1;
};
StoryLevelSave ExpectStoryLevelSaved(const std::string& a_strSaveFolder, int a_iStoryLevel, const char* a_szLevel);

} // namespace RouteTest
