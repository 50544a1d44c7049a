// The route judge's sums over a run's hero lines: out of the world, falls, flights, score, lives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/FrontEndSweep/LevelRoute.h"

namespace {

VarenTest::DevKeysLog RouteJudgeLog(const std::vector<std::string>& a_rLines)
{
	return VarenTest::DevKeysLog(a_rLines);
}

} // namespace

TEST(LevelRouteFigures, SumTheHeroLinesOfOneHero)
{
	const VarenTest::DevKeysLog oLog = RouteJudgeLog({
	    "1 [Info]: [devkeys] hero 0 at (0.00, -1.00, 0.00) ground 1 score 0 lives 3 (game 1.00)",
	    "2 [Info]: [devkeys] hero 1 at (0.00, 9.00, 0.00) ground 0 score 0 lives 3 (game 1.00)",
	    "3 [Info]: [devkeys] hero 0 at (0.00, -6.00, 5.00) ground 0 score 100 lives 3 (game 2.00)",
	    "4 [Info]: [devkeys] hero 0 at (0.00, -8.00, 9.00) ground 0 score 100 lives 3 (game 3.00)",
	    "5 [Info]: [devkeys] hero 0 at (0.00, 4.00, 9.00) ground 0 score 100 lives 3 (game 4.00)",
	    "6 [Info]: Hero 0 fell out of the world at (0.00, 480.00, 9.00): put back at (0.00, -1.00, 0.00)",
	    "7 [Info]: [devkeys] hero 0 at (0.00, -1.00, 0.00) ground 1 score 450 lives 2 (game 5.00)",
	    "8 [Info]: [devkeys] hero 0 at (0.00, -1.00, 0.00) ground 1 score 0 lives 3 (game 6.00)",
	});
	const RouteTest::RouteFigures oFigures = RouteTest::FiguresOf(oLog, 0);
	EXPECT_EQ(oFigures.m_iLines, 6);
	EXPECT_EQ(oFigures.m_iOutOfWorldLines, 1);
	EXPECT_EQ(oFigures.m_iFalls, 1);
	EXPECT_EQ(oFigures.m_iLongestFlight, 3);
	EXPECT_EQ(oFigures.m_iFirstScore, 0);
	// A new start (a match played again) begins its score again: the best is what the route came to.
	EXPECT_EQ(oFigures.m_iLastScore, 0);
	EXPECT_EQ(oFigures.m_iBestScore, 450);
	EXPECT_EQ(oFigures.m_iLivesLost, 1);

	const RouteTest::RouteFigures oOther = RouteTest::FiguresOf(oLog, 1);
	EXPECT_EQ(oOther.m_iLines, 1);
	EXPECT_EQ(oOther.m_iOutOfWorldLines, 1);
	EXPECT_EQ(oOther.m_iFalls, 0);
}

TEST(LevelRouteFigures, AFlightCountsWhenItComesDownAndTheExitsRideNever)
{
	std::vector<std::string> vecLines = {"1 [Info]: [devkeys] hero 0 at (0.00, -1.00, 0.00) ground 1 score 0 lives 3 (game 1.00)"};
	for (int i = 0; i < 2; i++) vecLines.push_back("2 [Info]: [devkeys] hero 0 at (0.00, -9.00, 5.00) ground 0 score 0 lives 3 (game 2.00)");
	vecLines.push_back("3 [Info]: [devkeys] hero 0 at (0.00, -1.00, 9.00) ground 1 score 0 lives 3 (game 4.00)");
	for (int i = 0; i < RouteTest::LONGEST_FLIGHT_LINES + 3; i++)
		vecLines.push_back("4 [Info]: [devkeys] hero 0 at (0.00, -2.00, 12.00) ground 0 score 0 lives 3 (game 5.00)");
	EXPECT_EQ(RouteTest::FiguresOf(RouteJudgeLog(vecLines), 0).m_iLongestFlight, 2);
}
