// The arenas' rows (tools/sampledata/SampleYard.h, SampleWalkways.h): from the debug menu's list
// that offers the arena, one player (the keyboard is one device) and game type 2, whose match
// ends once every target building is painted. The game puts the hero on any of the arena's
// starts, which stand in a line under one start camera, so the same held keys roll it along its
// line from each: through the pickups, painting the targets. The match's end shows the results
// ("MultiplayerScoreMenu", the end screen), whose "Continue" leads to the game over
// ("MultiplayerGameOver"), whose "Play again" (the focused choice) starts the match again: the run
// ends a few seconds into it, the hero on the ground at its start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/FrontEndSweep/LevelRouteTable.h"
#include "tests/game/FrontEndSweep/SampleRouteFigures.h"
#include "tools/sampledata/SampleArena.h"
#include "tools/sampledata/SampleWalkways.h"
#include "tools/sampledata/SampleYard.h"

namespace RouteTest {

namespace {

// One player, game type 2 (two steps down), the loading screen's "Continue".
const char* const kArenaTargetMatch = "@DebugNumberPlayers,RETURN:1-1.5,@DebugMPMode,DOWN:1-1.05,DOWN:2-2.05,RETURN:3-3.5,"
                                      "@APlomLoadingScreen.Continue,RETURN:1-1.5,@AInGameState";
// The results' "Continue" to the game over, and its "Play again".
const char* const kArenaEnd = "@MultiplayerScoreMenu,RETURN:3-3.5,@MultiplayerGameOver,RETURN:3-3.5";
constexpr double kArenaAfterSchedule = 8.0;
// Game type 2's targets: the buildings of multiplayer rank 1.
constexpr int32_t kArenaTargetRank = 1;

// The match played again after the game over: its hero lines, from its start on, end on the ground.
void ArenaChecks(const RouteRun& a_rRun)
{
	const VarenTest::DevKeysLog& rSchedule = a_rRun.m_rOutcome.m_oSchedule;
	const VarenTest::DevKeysLog::Moment oAgain = rSchedule.MarkReached("MultiplayerGameOver");
	ASSERT_TRUE(oAgain.Happened());
	std::vector<VarenTest::DevKeysLog::HeroLine> vecAgain;
	for (const VarenTest::DevKeysLog::HeroLine& rLine : rSchedule.HeroLines(0))
		if (rLine.m_dGameSecond > oAgain.m_dGameSecond) vecAgain.push_back(rLine);
	ASSERT_FALSE(vecAgain.empty()) << "no hero line of the match played again";
	EXPECT_TRUE(vecAgain.back().m_bGround) << HeroLineText(vecAgain.back());
}

// The row of an arena: a_strList from the debug menu to the arena's item of a list, a_szRoll held
// from the in-game state's mark.
LevelRoute ArenaRoute(const char* a_szLevel, const SampleData::KitLevel& a_rLevel, const std::string& a_strList, const char* a_szRoll)
{
	LevelRoute oRoute;
	oRoute.m_strKeys = std::string(DEBUG_MENU_ROAD_KEYS) + "," + a_strList + "," + kArenaTargetMatch + "," + a_szRoll + "," + kArenaEnd;
	oRoute.m_dAfterSchedule = kArenaAfterSchedule;
	RoutePlay& rPlay = oRoute.m_oPlay;
	rPlay.m_strLevel = a_szLevel;
	rPlay.m_strEndMark = "MultiplayerScoreMenu";
	// The energy pickup on the line and the targets, each painted once.
	const int iBuildingPoints = ScorePoints(VarenFormats::ScorePropertiesSpec::FIELD_BuildingPoints);
	rPlay.m_iLeastScore = SampleData::ARENA_ENERGY_POINTS + BuildingsOfRank(a_rLevel, kArenaTargetRank) * iBuildingPoints;
	// The yard on the kit's ground (y 0).
	rPlay.m_dLowestGround = 0.0;
	rPlay.m_dLongestFlight = LongestFlightSeconds(a_rLevel);
	oRoute.m_fnChecks = ArenaChecks;
	return oRoute;
}

} // namespace

// Listed levels (entry 5), item 4. W and D roll north-east to the east warehouses' podiums and north
// beside them, over the flat yard.
LevelRoute YardRoute()
{
	return ArenaRoute(SampleData::MP_YARD_LEVEL, SampleData::YardLevel(),
	                  "DOWN:1-1.05,DOWN:2-2.05,DOWN:3-3.05,DOWN:4-4.05,DOWN:5-5.05,RETURN:6-6.5,@APlomDebugLevelSelectMenu,"
	                  "DOWN:1-1.05,DOWN:2-2.05,DOWN:3-3.05,DOWN:4-4.05,RETURN:5-5.5",
	                  "W:3-30,D:3-30");
}

// Arenas (entry 4), item 0. W rolls north up the ramp, over the roofs, off the middle roof into the
// yard, through the launcher onto the high roof and on north off it into the yard.
LevelRoute WalkwaysRoute()
{
	LevelRoute oRoute = ArenaRoute(SampleData::WALKWAYS_LEVEL, SampleData::WalkwaysLevel(),
	                               "DOWN:1-1.05,DOWN:2-2.05,DOWN:3-3.05,DOWN:4-4.05,RETURN:5-5.5,@APlomDebugLevelSelectMenu,RETURN:2-2.5",
	                               "W:3-45");
	// Off the high roof, 6 high (SampleWalkways.cpp's WALK_HIGH_DECK), into the yard.
	oRoute.m_oPlay.m_dLargestDrop = 6.0;
	return oRoute;
}

} // namespace RouteTest
