// Judges a keyed run through a level by what the game did, not only by its log's faults: the
// developer mode's hero lines (one a game second: position, ground, score, lives) and its lines
// for a fall out of the world (tests/support/DevKeysLog.h), and the marks the schedule reached.
// A level's route case (one per level of the table) plays the route with "-devkeys" on the road's
// runner and hands what it read to ExpectRoutePlayed.

#pragma once

#include <cstdint>
#include <string>

#include "tests/support/DevKeysLog.h"

namespace RouteTest {

// The world is y-down, the ground at y 0: a hero this far below the ground has left the world,
// whatever it stands on.
constexpr double OUT_OF_WORLD_DEPTH = 3.0;
// A hero in the air for longer than this many of its game-second lines in a row before it comes
// down is not on the level: the longest flight of a route (a wind cannon's arc, a launcher's
// throw) is shorter. The exit's ride, in the air till the end screen, never comes down.
constexpr int LONGEST_FLIGHT_LINES = 6;

// What a route must show.
struct RoutePlay
{
	// The level, for the failure's message.
	std::string m_strLevel;
	// The hero whose lines are judged (0: player 1).
	int m_iHero = 0;
	// The least score the hero lines come to: the route paints and collects that much (a run may
	// go on past its end into a new start, whose score begins again).
	int m_iLeastScore = 0;
	// The mark of the level's end screen ("ScoreMenu", a sprint's summary, a match's game over).
	std::string m_strEndMark;
};

// What the hero lines of a run add up to.
struct RouteFigures
{
	int m_iLines = 0;
	// Lines whose hero is below OUT_OF_WORLD_DEPTH, and falls out of the world put back.
	int m_iOutOfWorldLines = 0;
	int m_iFalls = 0;
	// The longest run of lines in the air.
	int m_iLongestFlight = 0;
	int m_iFirstScore = 0;
	int m_iLastScore = 0;
	int m_iBestScore = 0;
	int m_iLivesLost = 0;
	// A line for the case's output: what the route's hero did.
	std::string Describe() const;
};

RouteFigures FiguresOf(const VarenTest::DevKeysLog& a_rSchedule, int a_iHero);

// Fails the running case where the hero left the world or fell out of it, stayed off the ground
// longer than a flight, did not score a_rPlay.m_iLeastScore, or where the end screen's mark never
// came. Each failure names the level.
void ExpectRoutePlayed(const VarenTest::DevKeysLog& a_rSchedule, const RoutePlay& a_rPlay);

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
