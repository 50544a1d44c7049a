// The canal sprint's row (tools/sampledata/SampleVenice.h), played from the main menu to its
// summary: the debug menu's list of sprints (entry 1) starts it (item 0); W and D held roll the
// hero north along the quay against the houses, painting them, through the race's markers, the
// pickups, the time bonus and the checkpoints; D let go before the launcher, which throws the hero
// over the second side canal onto the far quay, where W rolls it on past the lift and the race's
// last marker to rest against the house at the quay's end. A lock and a jump take it into the exit
// the won race opened, and the sprint's summary follows; RETURN on its Continue opens the sprint's
// game over, whose Quit leads to the level selection.

#include <string>

#include "tests/game/FrontEndSweep/LevelRouteTable.h"
#include "tests/game/FrontEndSweep/SampleRouteFigures.h"
#include "tools/sampledata/SampleVenice.h"

namespace RouteTest {

namespace {

// The debug menu's list of sprints, its first item and the loading screen's "Continue".
const char* const kVeniceEnter =
    "DOWN:1-1.05,RETURN:2-2.5,@APlomDebugLevelSelectMenu,RETURN:2-2.5,@APlomLoadingScreen.Continue,RETURN:1-1.5";
// From the first frame of play: the roll along the houses (some 8 units a second), D let go some
// 20 units short of the launcher; the hero at rest against the quay's end house some 35 seconds
// in; the lock and the Z-jump into the exit; the summary, passed once its Continue is enabled; the
// game over's Quit, one down from Retry.
const char* const kVenicePlayKeys = "@AInGameState,W:3-40,D:3-24,LCONTROL:42-44,SPACE:42.8-42.95,@SprintSummary,RETURN:4-4.5,"
                                    "@SprintGameOver,DOWN:2-2.05,RETURN:4-4.5,@APlomLevelSelection";
constexpr double kVeniceAfterSchedule = 1.0;
// The east houses the roll paints before the launcher, the five between the start's wall and
// the second side canal (SampleVenice.cpp's buildings); past the launcher its paint is spent.
constexpr int kVeniceHousesPainted = 5;
// The pickups on the line (SampleVenice.cpp's VENICE_PICKUP_Z).
constexpr int kVenicePickups = 2;

} // namespace

LevelRoute VeniceRoute()
{
	const SampleData::KitLevel& rLevel = SampleData::VeniceLevel();
	LevelRoute oRoute;
	oRoute.m_strKeys = std::string(DEBUG_MENU_ROAD_KEYS) + "," + kVeniceEnter + "," + kVenicePlayKeys;
	oRoute.m_dAfterSchedule = kVeniceAfterSchedule;
	RoutePlay& rPlay = oRoute.m_oPlay;
	rPlay.m_strLevel = "Plom_In_Venice_Sprint";
	rPlay.m_strEndMark = "SprintSummary";
	// The race won on the first try, both energy pickups and the houses the roll paints (a sprint
	// counts no combo).
	rPlay.m_iLeastScore = ChallengeWorth(rLevel.m_vecChallenges, VarenFormats::CHALLENGEKIND_Race) +
	                      kVenicePickups * SampleData::VENICE_PICKUP_ENERGY +
	                      kVeniceHousesPainted * ScorePoints(VarenFormats::ScorePropertiesSpec::FIELD_BuildingPoints);
	// The quays and the bridge's deck lie on the kit's ground (y 0): the route drops nowhere.
	rPlay.m_dLowestGround = 0.0;
	rPlay.m_dLargestDrop = 0.0;
	rPlay.m_dLongestFlight = LongestFlightSeconds(rLevel);
	rPlay.m_dExitRide = ExitRideSeconds();
	return oRoute;
}

} // namespace RouteTest
