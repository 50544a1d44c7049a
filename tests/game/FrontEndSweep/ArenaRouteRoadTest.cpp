// The arenas' keyed routes (tools/sampledata/SampleYard.h, SampleWalkways.h), played on the built
// program by the developer keys: from the debug menu's list that offers the arena, one player (the
// keyboard is one device) and game type 2, whose match ends once every target building is
// painted. The game puts the hero on any of the arena's starts, which stand in a line under one
// start camera, so the same held keys roll it along its line from each: through the pickups,
// painting the targets. The match's end shows the results ("MultiplayerScoreMenu"), whose
// "Continue" leads to the game over ("MultiplayerGameOver"); the run ends a moment after it.
// Every run of keys waits for the screen it is pressed on and counts the game's seconds from it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/game/FrontEndRoad/RoadRun.h"
#include "tests/game/FrontEndSweep/LevelRoute.h"
#include "tools/sampledata/SampleArena.h"
#include "tools/sampledata/SampleWalkways.h"
#include "tools/sampledata/SampleYard.h"

namespace {

// The boot into the main menu and on into the debug menu.
const char* const kArenaBoot =
    "@PublisherLogo,RETURN:0.5-1,@APlomSplash,RETURN:3-3.5,@APlomMainMenu,UP:3-3.05,RETURN:4-4.5,@DebugMenu";
// One player, game type 2 (two steps down), the loading screen's "Continue".
const char* const kArenaTargetMatch = "@DebugNumberPlayers,RETURN:1-1.5,@DebugMPMode,DOWN:1-1.05,DOWN:2-2.05,RETURN:3-3.5,"
                                      "@APlomLoadingScreen.Continue,RETURN:1-1.5,@AInGameState";
// The results' "Continue" to the game over, and its "Play again" (the focused choice): the match
// starts again with the hero on the ground at its start, which the hero lines of the seconds after
// it show (no fall out of the world).
const char* const kArenaEnd = "@MultiplayerScoreMenu,RETURN:3-3.5,@MultiplayerGameOver,RETURN:3-3.5";
const char* const kArenaEndMark = "MultiplayerGameOver";
// A cap only: a frame is at least a display refresh, and a run some 90 of the game's seconds.
const char* const kArenaFrames = "12000";
constexpr double kArenaAfterEndSeconds = 8.0;
// A target building's points in a match.
constexpr int kArenaTargetPoints = 100;

struct ArenaRoute
{
	const char* m_szName;
	// From the debug menu to the arena's item of a list.
	const char* m_szList;
	// The roll, held from the in-game state's mark.
	const char* m_szRoll;
	// The route's targets, each painted once, besides the energy pickup.
	int m_iTargets;
};

void PrintTo(const ArenaRoute& a_rRoute, std::ostream* a_pStream)
{
	*a_pStream << a_rRoute.m_szName;
}

const ArenaRoute kArenaRoutes[] = {
    // Listed levels (entry 5), item 4. W and D roll north-east to the east warehouses' podiums and
    // north beside them.
    {SampleData::MP_YARD_LEVEL,
     "DOWN:1-1.05,DOWN:2-2.05,DOWN:3-3.05,DOWN:4-4.05,DOWN:5-5.05,RETURN:6-6.5,@APlomDebugLevelSelectMenu,DOWN:1-1.05,"
     "DOWN:2-2.05,DOWN:3-3.05,DOWN:4-4.05,RETURN:5-5.5",
     "W:3-30,D:3-30", 2},
    // Arenas (entry 4), item 0. W rolls north up the ramp, over the roofs, through the launcher
    // onto the high roof.
    {SampleData::WALKWAYS_LEVEL, "DOWN:1-1.05,DOWN:2-2.05,DOWN:3-3.05,DOWN:4-4.05,RETURN:5-5.5,@APlomDebugLevelSelectMenu,RETURN:2-2.5",
     "W:3-45", 3},
};

class ArenaRouteRoadTest : public RoadTest::Fixture, public testing::WithParamInterface<ArenaRoute>
{
};

} // namespace

TEST_P(ArenaRouteRoadTest, PlaysTheMatchFromAnyStartToTheGameOver)
{
	const ArenaRoute& rRoute = GetParam();
	const std::string strKeys = std::string(kArenaBoot) + "," + rRoute.m_szList + "," + kArenaTargetMatch + "," + rRoute.m_szRoll +
	                            "," + kArenaEnd;
	const RoadTest::Outcome oOutcome =
	    RoadTest::Run("gobbix",
	                  {"-multiinstance", "-devsavedir", RoadTest::SAVE_FOLDER, "-devshot", RoadTest::SHOT_PREFIX, "-devshotevery",
	                   "2", "-devkeys", strKeys, "-frames", kArenaFrames},
	                  RoadTest::EndAfterSchedule(kArenaAfterEndSeconds));
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	EXPECT_TRUE(oOutcome.m_strLostMark.empty()) << oOutcome.m_strLostMark;
	const std::vector<std::string> vecLines = RoadTest::Log();
	const std::vector<std::string> vecFaults = RoadTest::Faults(vecLines);
	EXPECT_TRUE(vecFaults.empty()) << vecFaults.size() << " fault lines:\n" << testing::PrintToString(vecFaults);
	EXPECT_TRUE(RoadTest::Matching(vecLines, "Frame limit reached").empty());
	RouteTest::RoutePlay oPlay;
	oPlay.m_strLevel = rRoute.m_szName;
	oPlay.m_iLeastScore = SampleData::ARENA_ENERGY_POINTS + rRoute.m_iTargets * kArenaTargetPoints;
	oPlay.m_strEndMark = kArenaEndMark;
	RouteTest::ExpectRoutePlayed(oOutcome.m_oSchedule, oPlay);
}

INSTANTIATE_TEST_SUITE_P(Arenas, ArenaRouteRoadTest, testing::ValuesIn(kArenaRoutes),
                         [](const testing::TestParamInfo<ArenaRoute>& a_rInfo) { return std::string(a_rInfo.param.m_szName); });
