// The rows of the levels' route cases (LevelRouteRoadTest.cpp): for each level, the developer keys
// that play its route on the built program from the boot to its end screen and on, the judge's
// terms (RoutePlay, LevelRoute.h), taken from the level's sample data (SampleRouteFigures.h), and
// the row's own checks of what the level shows on the way. Each level's row is a file of its own
// (TutorialRoute.cpp, HarbourRoute.cpp, RooftopsRoute.cpp, VeniceRoute.cpp, ArenaRoutes.cpp).

#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/game/FrontEndRoad/RoadRun.h"
#include "tests/game/FrontEndSweep/LevelRoute.h"

namespace RouteTest {

// What a row's checks read: the run's outcome (its schedule's lines and its shots) and its log.
struct RouteRun
{
	const RoadTest::Outcome& m_rOutcome;
	const std::vector<std::string>& m_rLog;
};

struct LevelRoute
{
	// The "-devkeys" schedule from the boot on. Every run of keys waits for the screen it is pressed
	// on and counts the game's own seconds from it (docs/input.md).
	std::string m_strKeys;
	// The game's seconds the run goes on past its schedule before it is interrupted.
	double m_dAfterSchedule = 0.0;
	RoutePlay m_oPlay;
	// The row's own checks, after the judge's; none when empty.
	std::function<void(const RouteRun&)> m_fnChecks;
};

LevelRoute TutorialRoute();
LevelRoute HarbourRoute();
LevelRoute RooftopsRoute();
LevelRoute RooftopsPlainRollRoute();
LevelRoute VeniceRoute();
LevelRoute YardRoute();
LevelRoute WalkwaysRoute();

} // namespace RouteTest
