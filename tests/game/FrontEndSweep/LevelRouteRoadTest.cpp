// The levels' routes played on the built program by the developer keys, one row a level
// (LevelRouteTable.h: the tutorial, the harbour, the rooftops, the canal sprint and both arenas),
// with "-devsavedir", a shot every two seconds and one after each act of the props (which a row's
// checks may read: a shell in flight), and the run interrupted a few of the game's
// seconds past its schedule. Each run must end with 0, its schedule reach every mark, its log hold
// no fault line and no frame limit, the judge (LevelRoute.h) find no fault in its hero lines by
// the row's terms, and the row's own checks hold. The shots and the log are kept under
// road_shots/PlaysItsRouteWithoutAFault/<row>.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/game/FrontEndRoad/RoadRun.h"
#include "tests/game/FrontEndSweep/LevelRouteTable.h"

namespace {

struct LevelRouteRow
{
	const char* m_szName;
	RouteTest::LevelRoute (*m_fnRoute)();
};

void PrintTo(const LevelRouteRow& a_rRow, std::ostream* a_pStream)
{
	*a_pStream << a_rRow.m_szName;
}

const LevelRouteRow kLevelRouteRows[] = {
    {"Tutorial", RouteTest::TutorialRoute},
    {"Harbour", RouteTest::HarbourRoute},
    {"Rooftops", RouteTest::RooftopsRoute},
    {"RooftopsPlainRoll", RouteTest::RooftopsPlainRollRoute},
    {"VeniceSprint", RouteTest::VeniceRoute},
    {"YardArena", RouteTest::YardRoute},
    {"WalkwaysArena", RouteTest::WalkwaysRoute},
};

// A cap only: a frame is a step of the frame clock (1/60 s), and the longest route some 150 game
// seconds.
const char* const kLevelRouteFrames = "20000";

class LevelRouteRoadTest : public RoadTest::Fixture, public testing::WithParamInterface<LevelRouteRow>
{
};

} // namespace

TEST_P(LevelRouteRoadTest, PlaysItsRouteWithoutAFault)
{
	const RouteTest::LevelRoute oRoute = GetParam().m_fnRoute();
	const RoadTest::Outcome oOutcome =
	    RoadTest::Run("gobbix",
	                  {"-multiinstance", "-devsavedir", RoadTest::SAVE_FOLDER, "-devshot", RoadTest::SHOT_PREFIX, "-devshotevery", "2",
	                   "-devshotacts", "-devkeys", oRoute.m_strKeys, "-frames", kLevelRouteFrames},
	                  RoadTest::EndAfterSchedule(oRoute.m_dAfterSchedule));
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	EXPECT_TRUE(oOutcome.m_strLostMark.empty()) << oOutcome.m_strLostMark;
	const std::vector<std::string> vecLog = RoadTest::Log();
	const std::vector<std::string> vecFaults = RoadTest::Faults(vecLog);
	EXPECT_TRUE(vecFaults.empty()) << vecFaults.size() << " fault lines:\n" << testing::PrintToString(vecFaults);
	EXPECT_TRUE(RoadTest::Matching(vecLog, "Frame limit reached").empty());
	RouteTest::ExpectRoutePlayed(oOutcome.m_oSchedule, oRoute.m_oPlay);
	if (oRoute.m_fnChecks) oRoute.m_fnChecks({oOutcome, vecLog});
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRouteRoadTest, testing::ValuesIn(kLevelRouteRows),
                         [](const testing::TestParamInfo<LevelRouteRow>& a_rInfo) { return std::string(a_rInfo.param.m_szName); });
