// The route judge (LevelRoute.h) on synthetic logs: a clean run of a level passes, and so do a
// pause, a jump, the exit's ride, a life the row names and a match played again; each fault a
// real run could hide fails with one text that names its game second and the hero line. The
// texts are printed ("[ FAULT    ]") for the reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/FrontEndSweep/LevelRoute.h"

namespace {

// A hero line of hero 0 in a synthetic log.
struct JudgeHeroLine
{
	double m_dSecond;
	double m_dY;
	bool m_bGround;
	int m_iScore;
	int m_iLives;
};

// A synthetic run of a level: the in-game state noted at game second 8.8 (play starts its start
// delay later), a hero line every game second from 10 to 40 on the ground (y -1.75: a hero of
// radius 1.75 on the ground at y 0) rolling north and scoring 200 a second up to 6000, and the
// score screen at 40.6. Other lines (marks, falls) come at their game seconds, after the hero
// line of the same second.
struct JudgeRun
{
	JudgeRun()
	{
		for (int i = 0; i <= 30; ++i) m_vecLines.push_back({10.0 + i, -1.75, true, 200 * i, 3});
		Add(8.8, "[devkeys] AInGameState reached at 20.00 (game 8.80)");
		Add(40.6, "[devkeys] ScoreMenu reached at 60.00 (game 40.60)");
	}

	void Add(double a_dSecond, const std::string& a_strLine) { m_vecOthers.push_back({a_dSecond, a_strLine}); }
	JudgeHeroLine& At(double a_dSecond)
	{
		return *std::find_if(m_vecLines.begin(), m_vecLines.end(),
		                     [&](const JudgeHeroLine& a_rLine) { return a_rLine.m_dSecond == a_dSecond; });
	}
	void Drop(double a_dFrom, double a_dTo)
	{
		const auto fnDropped = [&](const JudgeHeroLine& a_rLine) { return a_rLine.m_dSecond >= a_dFrom && a_rLine.m_dSecond <= a_dTo; };
		m_vecLines.erase(std::remove_if(m_vecLines.begin(), m_vecLines.end(), fnDropped), m_vecLines.end());
	}
	// Every line from a_dFrom to a_dTo.
	void Set(double a_dFrom, double a_dTo, const std::function<void(JudgeHeroLine&)>& a_fnSet)
	{
		for (JudgeHeroLine& rLine : m_vecLines)
			if (rLine.m_dSecond >= a_dFrom && rLine.m_dSecond <= a_dTo) a_fnSet(rLine);
	}

	VarenTest::DevKeysLog Log() const
	{
		std::vector<std::pair<double, std::string>> vecLines = m_vecOthers;
		for (const JudgeHeroLine& rLine : m_vecLines) {
			char szLine[160];
			std::snprintf(szLine, sizeof(szLine), "[devkeys] hero 0 at (4.50, %.2f, %.2f) ground %d score %d lives %d (game %.2f)", rLine.m_dY,
			              8.0 * rLine.m_dSecond, rLine.m_bGround ? 1 : 0, rLine.m_iScore, rLine.m_iLives, rLine.m_dSecond);
			vecLines.push_back({rLine.m_dSecond - 0.001, szLine});
		}
		std::stable_sort(vecLines.begin(), vecLines.end(), [](const auto& a_rA, const auto& a_rB) { return a_rA.first < a_rB.first; });
		std::vector<std::string> vecLog;
		for (const auto& [dSecond, strLine] : vecLines) vecLog.push_back("1 [Info]: " + strLine);
		return VarenTest::DevKeysLog(vecLog);
	}

	std::vector<JudgeHeroLine> m_vecLines;
	std::vector<std::pair<double, std::string>> m_vecOthers;
};

// The level's terms: the score screen ends it, 5000 points at least, no life to lose, the
// ground at y 0 with a drop of 2 (a terrace's), flights of a second (a jump's), the exit's
// ride of 5.8 seconds, and the help scene pausing the play.
RouteTest::RoutePlay JudgePlay()
{
	RouteTest::RoutePlay oPlay;
	oPlay.m_strLevel = "level";
	oPlay.m_strEndMark = "ScoreMenu";
	oPlay.m_iLeastScore = 5000;
	oPlay.m_dLowestGround = 0.0;
	oPlay.m_dLargestDrop = 2.0;
	oPlay.m_dLongestFlight = 1.0;
	oPlay.m_dExitRide = 5.8;
	oPlay.m_vecPauses = {"APlomHelpScene"};
	return oPlay;
}

struct JudgeCase
{
	const char* m_szCase;
	// The clean run and terms spoiled.
	std::function<void(JudgeRun&, RouteTest::RoutePlay&)> m_fnSpoil;
	// What the one fault's text says, and the game second it names.
	const char* m_szSays;
	const char* m_szSecond;
};

void PrintTo(const JudgeCase& a_rCase, std::ostream* a_pStream)
{
	*a_pStream << a_rCase.m_szCase;
}

// On a roof 6 high (the centre of a hero of radius 2.5 at y -8.5) from a_dFrom to a_dTo.
void OnARoof(JudgeRun& a_rRun, double a_dFrom, double a_dTo)
{
	a_rRun.Set(a_dFrom, a_dTo, [](JudgeHeroLine& a_rLine) { a_rLine.m_dY = -8.5; });
}

void InTheAir(JudgeRun& a_rRun, double a_dFrom, double a_dTo, double a_dY)
{
	a_rRun.Set(a_dFrom, a_dTo, [&](JudgeHeroLine& a_rLine) {
		a_rLine.m_bGround = false;
		a_rLine.m_dY = a_dY;
	});
}

const JudgeCase kJudgeFaults[] = {
    {"ALifeLost",
     [](JudgeRun& a_rRun, RouteTest::RoutePlay&) { a_rRun.Set(25.0, 40.0, [](JudgeHeroLine& a_rLine) { a_rLine.m_iLives = 2; }); },
     "a life lost (1 in all; the route may lose 0)", "game second 25.00"},
    {"ASecondLifeLostWhereOneMayBe",
     [](JudgeRun& a_rRun, RouteTest::RoutePlay& a_rPlay) {
	     a_rPlay.m_iLivesMayLose = 1;
	     a_rRun.Set(20.0, 40.0, [](JudgeHeroLine& a_rLine) { a_rLine.m_iLives = a_rLine.m_dSecond < 30.0 ? 2 : 1; });
     },
     "a life lost (2 in all; the route may lose 1)", "game second 30.00"},
    {"AFallOffARoofOntoTheStreet", [](JudgeRun& a_rRun, RouteTest::RoutePlay&) { OnARoof(a_rRun, 15.0, 20.0); },
     "came down 6.75 below the ground it stood on at game second 20.00", "game second 21.00"},
    {"AFallOffARoofThroughTheAir",
     [](JudgeRun& a_rRun, RouteTest::RoutePlay&) {
	     OnARoof(a_rRun, 15.0, 19.0);
	     InTheAir(a_rRun, 20.0, 20.0, -5.0);
     },
     "came down 6.75 below the ground it stood on at game second 19.00", "game second 21.00"},
    {"OutOfTheWorld", [](JudgeRun& a_rRun, RouteTest::RoutePlay&) { InTheAir(a_rRun, 30.0, 30.0, 4.0); },
     "4.00 below the level's lowest ground (y 0.00): out of the world", "game second 30.00"},
    {"AFallOutOfTheWorld",
     [](JudgeRun& a_rRun, RouteTest::RoutePlay&) {
	     a_rRun.Add(25.5, "Hero 0 fell out of the world at (4.50, 480.00, 204.00): put back at (4.50, -1.00, 200.00)");
     },
     "lives 3 (game 25.00): then fell out of the world at (4.50, 480.00, 204.00)", "game second 25.00"},
    {"AFlightLongerThanTheLongestThrow", [](JudgeRun& a_rRun, RouteTest::RoutePlay&) { InTheAir(a_rRun, 20.0, 22.0, -12.0); },
     "in the air from it to game second 22.00", "game second 20.00"},
    {"AnExitsRideLongerThanTheExits", [](JudgeRun& a_rRun, RouteTest::RoutePlay&) { InTheAir(a_rRun, 33.0, 40.0, -8.0); },
     "7.00 game seconds, longer than the exit's ride into the end screen (5.80)", "game second 33.00"},
    {"AScoreReachedAndLost", [](JudgeRun& a_rRun, RouteTest::RoutePlay&) { a_rRun.At(40.0).m_iScore = 0; },
     "the last score before the end screen is 0, under the route's least 5000 (its best was 5800)", "game second 40.00"},
    {"AMissedChallenge",
     [](JudgeRun& a_rRun, RouteTest::RoutePlay&) { a_rRun.Set(25.0, 40.0, [](JudgeHeroLine& a_rLine) { a_rLine.m_iScore = 3000; }); },
     "the last score before the end screen is 3000, under the route's least 5000", "game second 40.00"},
    {"ASingleHeroLine", [](JudgeRun& a_rRun, RouteTest::RoutePlay&) { a_rRun.Drop(10.0, 39.0); },
     "the first hero line, 31.00 game seconds of play after the level's start", "game second 40.00"},
    {"AMissingHeroLine", [](JudgeRun& a_rRun, RouteTest::RoutePlay&) { a_rRun.Drop(21.0, 21.0); },
     "the next hero line comes 2.00 game seconds of play later", "game second 20.00"},
    {"HeroLinesThatStopBeforeTheEnd", [](JudgeRun& a_rRun, RouteTest::RoutePlay&) { a_rRun.Drop(36.0, 40.0); },
     "the last hero line, 5.60 game seconds of play before the end screen 'ScoreMenu'", "game second 35.00"},
    {"NoEndScreen", [](JudgeRun&, RouteTest::RoutePlay& a_rPlay) { a_rPlay.m_strEndMark = "SprintSummary"; },
     "the end screen's mark 'SprintSummary' never came", ""},
    {"NoHeroLine", [](JudgeRun& a_rRun, RouteTest::RoutePlay&) { a_rRun.Drop(0.0, 100.0); }, "no hero line of hero 0", ""},
};

// Runs that a clean level may show.
const JudgeCase kJudgeCleanRuns[] = {
    {"Clean", [](JudgeRun&, RouteTest::RoutePlay&) {}, "", ""},
    // Another hero's lines and falls are not the judged hero's.
    {"AnotherHerosFall",
     [](JudgeRun& a_rRun, RouteTest::RoutePlay&) {
	     a_rRun.Add(20.5, "[devkeys] hero 1 at (0.00, 9.00, 0.00) ground 0 score 0 lives 2 (game 20.50)");
	     a_rRun.Add(20.6, "Hero 1 fell out of the world at (0.00, 480.00, 0.00): put back at (0.00, -1.00, 0.00)");
     },
     "", ""},
    // The help scene from 20.5 to the HUD's return at 24.2 holds the lines back.
    {"APause",
     [](JudgeRun& a_rRun, RouteTest::RoutePlay&) {
	     a_rRun.Drop(21.0, 24.0);
	     a_rRun.Add(20.5, "[devkeys] APlomHelpScene reached at 30.00 (game 20.50)");
	     a_rRun.Add(24.2, "[devkeys] mark APlomHud at 33.00 (game 24.20)");
     },
     "", ""},
    // Up a ramp onto a terrace 2 high and down again; a jump of a second's lines; on a roof and
    // down its ramp a line at a time.
    {"ATerraceAJumpAndARamp",
     [](JudgeRun& a_rRun, RouteTest::RoutePlay&) {
	     a_rRun.Set(12.0, 14.0, [](JudgeHeroLine& a_rLine) { a_rLine.m_dY = -3.75; });
	     InTheAir(a_rRun, 17.0, 18.0, -11.0);
	     OnARoof(a_rRun, 22.0, 25.0);
	     a_rRun.Set(26.0, 28.0, [](JudgeHeroLine& a_rLine) { a_rLine.m_dY = -8.5 + 2.25 * (a_rLine.m_dSecond - 25.0); });
     },
     "", ""},
    // The Z-jump into the exit and its ride into the score screen.
    {"TheExitsRide", [](JudgeRun& a_rRun, RouteTest::RoutePlay&) { InTheAir(a_rRun, 35.0, 40.0, -2.0); }, "", ""},
    {"ALifeTheRowNames",
     [](JudgeRun& a_rRun, RouteTest::RoutePlay& a_rPlay) {
	     a_rPlay.m_iLivesMayLose = 1;
	     a_rRun.Set(30.0, 40.0, [](JudgeHeroLine& a_rLine) { a_rLine.m_iLives = 2; });
     },
     "", ""},
    // A match's results at 40.6, the game over and a new match, its score from 0, its hero
    // dropped onto its start from above, off the roof the last match ended on: the last match's
    // score counts.
    {"AMatchPlayedAgain",
     [](JudgeRun& a_rRun, RouteTest::RoutePlay& a_rPlay) {
	     a_rPlay.m_strEndMark = "MultiplayerScoreMenu";
	     a_rPlay.m_dExitRide = 0.0;
	     a_rRun.m_vecOthers.pop_back();
	     a_rRun.Add(40.6, "[devkeys] MultiplayerScoreMenu reached at 60.00 (game 40.60)");
	     a_rRun.Add(43.8, "[devkeys] MultiplayerGameOver reached at 63.00 (game 43.80)");
	     OnARoof(a_rRun, 38.0, 40.0);
	     a_rRun.m_vecLines.push_back({47.0, -4.4, false, 0, 3});
	     for (int i = 48; i <= 52; ++i) a_rRun.m_vecLines.push_back({double(i), -1.0, true, 0, 3});
     },
     "", ""},
};

class RouteJudgeFaultTest : public testing::TestWithParam<JudgeCase>
{
};

class RouteJudgeCleanTest : public testing::TestWithParam<JudgeCase>
{
};

} // namespace

TEST_P(RouteJudgeFaultTest, FailsWithOneTextNamingItsGameSecond)
{
	JudgeRun oRun;
	RouteTest::RoutePlay oPlay = JudgePlay();
	GetParam().m_fnSpoil(oRun, oPlay);
	const std::vector<std::string> vecFaults = RouteTest::RouteFaults(oRun.Log(), oPlay);
	for (const std::string& rFault : vecFaults) std::cout << "[ FAULT    ] " << GetParam().m_szCase << ": " << rFault << std::endl;
	ASSERT_EQ(vecFaults.size(), 1u) << testing::PrintToString(vecFaults);
	EXPECT_EQ(vecFaults[0].rfind("level: " + std::string(GetParam().m_szSecond), 0), 0u) << vecFaults[0];
	EXPECT_NE(vecFaults[0].find(GetParam().m_szSays), std::string::npos) << vecFaults[0];
}

TEST_P(RouteJudgeCleanTest, Passes)
{
	JudgeRun oRun;
	RouteTest::RoutePlay oPlay = JudgePlay();
	GetParam().m_fnSpoil(oRun, oPlay);
	const RouteTest::RouteVerdict oVerdict = RouteTest::JudgeRoute(oRun.Log(), oPlay);
	EXPECT_TRUE(oVerdict.m_vecFaults.empty()) << testing::PrintToString(oVerdict.m_vecFaults);
	EXPECT_GE(oVerdict.m_oFigures.m_iLastScore, oPlay.m_iLeastScore);
}

INSTANTIATE_TEST_SUITE_P(Faults, RouteJudgeFaultTest, testing::ValuesIn(kJudgeFaults),
                         [](const testing::TestParamInfo<JudgeCase>& a_rInfo) { return std::string(a_rInfo.param.m_szCase); });
INSTANTIATE_TEST_SUITE_P(Runs, RouteJudgeCleanTest, testing::ValuesIn(kJudgeCleanRuns),
                         [](const testing::TestParamInfo<JudgeCase>& a_rInfo) { return std::string(a_rInfo.param.m_szCase); });
