#include "tests/game/FrontEndSweep/LevelRoute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>

namespace RouteTest {

std::string RouteFigures::Describe() const
{
	std::ostringstream oText;
	oText << m_iLines << " hero lines, " << m_iOutOfWorldLines << " out of the world, " << m_iFalls << " falls, longest flight "
	      << m_iLongestFlight << " s, score " << m_iFirstScore << " to " << m_iLastScore << " (best " << m_iBestScore << "), " << m_iLivesLost << " lives lost";
	return oText.str();
}

RouteFigures FiguresOf(const VarenTest::DevKeysLog& a_rSchedule, int a_iHero)
{
	RouteFigures oFigures;
	const std::vector<VarenTest::DevKeysLog::HeroLine> vecLines = a_rSchedule.HeroLines(a_iHero);
	int iFlight = 0;
	for (const VarenTest::DevKeysLog::HeroLine& rLine : vecLines) {
		if (oFigures.m_iLines == 0) oFigures.m_iFirstScore = rLine.m_iScore;
		else oFigures.m_iLivesLost += std::max(0, vecLines[size_t(oFigures.m_iLines) - 1].m_iLives - rLine.m_iLives);
		++oFigures.m_iLines;
		oFigures.m_iLastScore = rLine.m_iScore;
		oFigures.m_iBestScore = std::max(oFigures.m_iBestScore, rLine.m_iScore);
		if (rLine.m_adAt[1] > OUT_OF_WORLD_DEPTH) ++oFigures.m_iOutOfWorldLines;
		// A flight counts once it comes down: the one still running at the last line is the exit's
		// ride into the end screen (a hero falling on below the world shows in the lines above).
		if (rLine.m_bGround) {
			oFigures.m_iLongestFlight = std::max(oFigures.m_iLongestFlight, iFlight);
			iFlight = 0;
		}
		else {
			++iFlight;
		}
	}
	for (const VarenTest::DevKeysLog::FallLine& rFall : a_rSchedule.Falls()) oFigures.m_iFalls += rFall.m_iHero == a_iHero ? 1 : 0;
	return oFigures;
}

void ExpectRoutePlayed(const VarenTest::DevKeysLog& a_rSchedule, const RoutePlay& a_rPlay)
{
	const RouteFigures oFigures = FiguresOf(a_rSchedule, a_rPlay.m_iHero);
	const std::string strWhat = a_rPlay.m_strLevel + ": " + oFigures.Describe();
	std::cout << "[ ROUTE    ] " << strWhat << std::endl;
	EXPECT_GT(oFigures.m_iLines, 0) << a_rPlay.m_strLevel << ": no hero line (is the run in the developer mode?)";
	EXPECT_EQ(oFigures.m_iOutOfWorldLines, 0) << strWhat;
	EXPECT_EQ(oFigures.m_iFalls, 0) << strWhat;
	EXPECT_LE(oFigures.m_iLongestFlight, LONGEST_FLIGHT_LINES) << strWhat;
	EXPECT_GE(oFigures.m_iBestScore, a_rPlay.m_iLeastScore) << strWhat;
	EXPECT_TRUE(a_rSchedule.MarkReached(a_rPlay.m_strEndMark).Happened())
	    << a_rPlay.m_strLevel << ": the end screen's mark '" << a_rPlay.m_strEndMark << "' never came; " << a_rSchedule.DescribeWait();
}

} // namespace RouteTest
