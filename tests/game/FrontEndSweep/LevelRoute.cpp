/*
 * Turns the log of a played run into test failures: callers build a key schedule with
 * StoryLevelRoadKeys, run the game, then hand the parsed log and a RoutePlay of limits to
 * ExpectRoutePlayed. That goes through JudgeRoute to a RouteJudge, which reads the hero lines once
 * and gathers figures and fault texts in one RouteVerdict. Separate helpers search the raw log
 * text for an act's time or its screenshots. ExpectStoryLevelSaved checks the outcome on disk
 * instead, so it needs a run that has already written its save.
 */
#include "tests/game/FrontEndSweep/LevelRoute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <regex>
#include <sstream>

#include "game/GameController/AHeroDevKeysLine.h"
#include "game/GameInterface/AInGameState.h"
#include "game/MemoryCard/EnSaveData.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/game/FrontEndRoad/RoadRun.h"
#include "tools/sampledata/SampleLevel.h"
#include "tools/sampledata/SampleLevelTable.h"

namespace RouteTest {

std::string RouteFigures::Describe() const
{
	std::ostringstream oText;
	oText << m_iLines << " hero lines, " << m_iFalls << " falls out of the world, longest flight " << m_dLongestFlight
	      << " game seconds, last score " << m_iLastScore << " (best " << m_iBestScore << "), " << m_iLivesLost << " lives lost";
	return oText.str();
}

// The act's text goes into the pattern unescaped, so a bracket, dot or plus in it acts as regex
// syntax. The first matching line wins.
double FirstActSecond(const std::vector<std::string>& a_rLog, const std::string& a_strAct)
{
	const std::regex oLine(R"(\[devkeys\] )" + a_strAct + R"( \(game ([0-9.]+)\))");
	for (const std::string& rLine : a_rLog) {
		std::smatch oMatch;
		if (std::regex_search(rLine, oMatch, oLine)) return std::stod(oMatch[1]);
	}
	// The pattern admits no minus sign, so -1 can't be a logged time; a caller that expects the
	// act after some moment of play fails on it.
	return -1.0;
}

// Gathers the shots of each occurrence of the act, in log order, not just those of the first.
std::vector<std::string> ActShots(const std::vector<std::string>& a_rLog, const std::string& a_strAct)
{
	const std::regex oAct(R"(\[devkeys\] )" + a_strAct + R"( \(game )");
	const std::regex oShot(R"(\[devshot\] (\S+\.png) due for the act above)");
	std::vector<std::string> vecShots;
	for (size_t i = 0; i < a_rLog.size(); i++) {
		if (!std::regex_search(a_rLog[i], oAct)) continue;
		std::smatch oMatch;
		// Only shot lines that directly follow the act's line count: the first line of another
		// kind ends the run, so a later act's shots are not credited to this one.
		for (size_t j = i + 1; j < a_rLog.size() && std::regex_search(a_rLog[j], oMatch, oShot); j++) vecShots.push_back(oMatch[1]);
	}
	return vecShots;
}

void ExpectShellSeenAfter(const std::vector<std::string>& a_rLog, const std::string& a_strAct)
{
	constexpr int kShellColourTolerance = 8;
	const std::vector<std::string> vecShots = ActShots(a_rLog, a_strAct);
	// One shot with enough of the shell's colour is enough, hence the largest share and not the
	// sum or the mean. Without a shot the share stays 0.
	double dMost = 0.0;
	for (const std::string& rShot : vecShots)
		dMost = std::max(dMost, RoadTest::ShotPixels(rShot).ColourShare(SampleData::TURRET_SHELL_RGB, kShellColourTolerance));
	EXPECT_GE(dMost, SHELL_SHOT_SHARE) << "no shell in flight in the " << vecShots.size() << " shots after '" << a_strAct << "'";
}

std::string HeroLineText(const VarenTest::DevKeysLog::HeroLine& a_rLine)
{
	char szLine[192];
	// snprintf cuts a text that outgrows the buffer instead of writing past it, so a longer format
	// needs a larger szLine to show whole.
	std::snprintf(szLine, sizeof(szLine), "hero %d at (%.2f, %.2f, %.2f) ground %d score %d lives %d (game %.2f)", a_rLine.m_iHero,
	              a_rLine.m_adAt[0], a_rLine.m_adAt[1], a_rLine.m_adAt[2], a_rLine.m_bGround ? 1 : 0, a_rLine.m_iScore,
	              a_rLine.m_iLives, a_rLine.m_dGameSecond);
	return szLine;
}

namespace {

using RouteHeroLine = VarenTest::DevKeysLog::HeroLine;

// Game seconds and heights as the texts give them: two decimals.
std::string RouteNumber(double a_dValue)
{
	char szNumber[32];
	std::snprintf(szNumber, sizeof(szNumber), "%.2f", a_dValue);
	return szNumber;
}

// "game second 12.00: hero 0 at ...".
std::string RouteAt(const RouteHeroLine& a_rLine)
{
	return "game second " + RouteNumber(a_rLine.m_dGameSecond) + ": " + HeroLineText(a_rLine);
}

// Walks a run's hero lines and gathers its figures and faults. The lines before the end screen
// are one stretch, those after it (a match played again) another: a new start is no drop, no
// life lost and no flight.
class RouteJudge
{
public:
	RouteJudge(const VarenTest::DevKeysLog& a_rSchedule, const RoutePlay& a_rPlay) : m_rSchedule(a_rSchedule), m_rPlay(a_rPlay) {}

	// Meant for one call per object, since the figures and faults add up in m_oVerdict. A missing
	// end mark is noted but doesn't stop the judging: the lines then all count as before the end.
	RouteVerdict Judge()
	{
		const std::vector<RouteHeroLine> vecLines = m_rSchedule.HeroLines(m_rPlay.m_iHero);
		m_oVerdict.m_oFigures.m_iLines = int(vecLines.size());
		const VarenTest::DevKeysLog::Moment oEnd = m_rSchedule.MarkReached(m_rPlay.m_strEndMark);
		if (!oEnd.Happened())
			Fault("the end screen's mark '" + m_rPlay.m_strEndMark + "' never came; " + m_rSchedule.DescribeWait());
		if (vecLines.empty()) {
			Fault("no hero line of hero " + std::to_string(m_rPlay.m_iHero) + " (is the run in the developer mode?)");
			return m_oVerdict;
		}
		// A line at the very second of the end mark belongs to the later stretch: with the mark at
		// 120.00, a line at 119.90 goes to vecBefore and one at 120.00 to vecAfter.
		std::vector<RouteHeroLine> vecBefore, vecAfter;
		for (const RouteHeroLine& rLine : vecLines)
			(oEnd.Happened() && rLine.m_dGameSecond >= oEnd.m_dGameSecond ? vecAfter : vecBefore).push_back(rLine);
		for (const RouteHeroLine& rLine : vecLines) JudgeWorld(rLine);
		JudgeFalls();
		JudgeStretch(vecBefore, oEnd.Happened());
		JudgeStretch(vecAfter, false);
		// JudgeScore and JudgeLinesInPlay take front() and back() of this list, which an empty
		// vector doesn't have, so the return must stay ahead of them.
		if (vecBefore.empty()) {
			Fault("no hero line before the end screen '" + m_rPlay.m_strEndMark + "'");
			return m_oVerdict;
		}
		JudgeScore(vecBefore);
		JudgeLinesInPlay(vecBefore, oEnd);
		return m_oVerdict;
	}

private:
	void Fault(const std::string& a_strText) { m_oVerdict.m_vecFaults.push_back(m_rPlay.m_strLevel + ": " + a_strText); }

	void JudgeWorld(const RouteHeroLine& a_rLine)
	{
		// Heights grow downward: a larger y is lower, so a positive difference means below the
		// ground. JudgeDrop relies on the same direction.
		const double dBelow = a_rLine.m_adAt[1] - m_rPlay.m_dLowestGround;
		if (dBelow > OUT_OF_WORLD_DEPTH)
			Fault(RouteAt(a_rLine) + ": " + RouteNumber(dBelow) + " below the level's lowest ground (y " +
			      RouteNumber(m_rPlay.m_dLowestGround) + "): out of the world");
	}

	// Each fall out of the world, after the hero's last line before it.
	void JudgeFalls()
	{
		// The list holds the lines of every hero because m_uiHeroLinesBefore is used as a position
		// in it; a list filtered to one hero would shift the index.
		const std::vector<RouteHeroLine>& rAll = m_rSchedule.HeroLines();
		for (const VarenTest::DevKeysLog::FallLine& rFall : m_rSchedule.Falls()) {
			if (rFall.m_iHero != m_rPlay.m_iHero) continue;
			++m_oVerdict.m_oFigures.m_iFalls;
			std::string strAfter = "before its first hero line";
			// Searches backward from the fall, skipping other heroes' lines. Counting i down to 1
			// and reading i - 1 keeps the unsigned index from wrapping below zero.
			for (size_t i = rFall.m_uiHeroLinesBefore; i > 0; --i)
				if (rAll[i - 1].m_iHero == rFall.m_iHero) {
					strAfter = RouteAt(rAll[i - 1]) + ": then";
					break;
				}
			Fault(strAfter + " fell out of the world at (" + RouteNumber(rFall.m_adFell[0]) + ", " + RouteNumber(rFall.m_adFell[1]) +
			      ", " + RouteNumber(rFall.m_adFell[2]) + ")");
		}
	}

	// Lives, drops and flights over a stretch of lines; a_bEndScreen: the stretch ends at the end
	// screen, into which the exit's ride may last.
	void JudgeStretch(const std::vector<RouteHeroLine>& a_rLines, bool a_bEndScreen)
	{
		// These pointers refer to elements of a_rLines, which must not change during the walk.
		// pGround survives a flight, so the landing is compared with the ground the hero left.
		const RouteHeroLine* pGround = nullptr;
		// The flight's first line and the line before the one judged.
		const RouteHeroLine* pFlight = nullptr;
		const RouteHeroLine* pPrevious = nullptr;
		int iLivesLost = 0;
		for (const RouteHeroLine& rLine : a_rLines) {
			// Only decreases count, so a life gained doesn't offset one lost. With one life
			// allowed, 3 to 2 passes and a later 2 to 1 is a fault reading 2 in all. The count
			// starts anew in each stretch.
			if (pPrevious != nullptr && rLine.m_iLives < pPrevious->m_iLives) {
				iLivesLost += pPrevious->m_iLives - rLine.m_iLives;
				if (iLivesLost > m_rPlay.m_iLivesMayLose)
					Fault(RouteAt(rLine) + ": a life lost (" + std::to_string(iLivesLost) + " in all; the route may lose " +
					      std::to_string(m_rPlay.m_iLivesMayLose) + ")");
			}
			if (!rLine.m_bGround && pFlight == nullptr) pFlight = &rLine;
			if (rLine.m_bGround) {
				// A flight was opened by an earlier line, so pPrevious is set here and is the last
				// line in the air.
				if (pFlight != nullptr) JudgeFlight(*pFlight, *pPrevious, m_rPlay.m_dLongestFlight, "the level's longest flight");
				pFlight = nullptr;
				if (pGround != nullptr) JudgeDrop(*pGround, rLine);
				pGround = &rLine;
			}
			pPrevious = &rLine;
		}
		// The stretch ended with the hero still in the air. The ride's limit applies only where it
		// is the longer one, so it never tightens the check: with a longest flight of 2 and a ride
		// of 5, four seconds pass before the end screen but not in mid-level.
		if (pFlight != nullptr) {
			const bool bRide = a_bEndScreen && m_rPlay.m_dExitRide > m_rPlay.m_dLongestFlight;
			JudgeFlight(*pFlight, *pPrevious, bRide ? m_rPlay.m_dExitRide : m_rPlay.m_dLongestFlight,
			            bRide ? "the exit's ride into the end screen" : "the level's longest flight");
		}
		m_oVerdict.m_oFigures.m_iLivesLost += iLivesLost;
	}

	void JudgeFlight(const RouteHeroLine& a_rFirst, const RouteHeroLine& a_rLast, double a_dLongest, const char* a_szLongest)
	{
		// Measured between the first and last lines in the air, not from take-off to landing. Air
		// lines at 12.00, 13.00 and 14.00 with ground at 15.00 give 2.00, and a single air line
		// gives 0.
		const double dFlight = a_rLast.m_dGameSecond - a_rFirst.m_dGameSecond;
		RouteFigures& rFigures = m_oVerdict.m_oFigures;
		rFigures.m_dLongestFlight = std::max(rFigures.m_dLongestFlight, dFlight);
		if (dFlight > a_dLongest)
			Fault(RouteAt(a_rFirst) + ": in the air from it to game second " + RouteNumber(a_rLast.m_dGameSecond) + " (" +
			      HeroLineText(a_rLast) + "), " + RouteNumber(dFlight) + " game seconds, longer than " + a_szLongest + " (" +
			      RouteNumber(a_dLongest) + ")");
	}

	void JudgeDrop(const RouteHeroLine& a_rLeft, const RouteHeroLine& a_rLine)
	{
		// Climbing gives a negative value and so is no drop, however high the step.
		const double dDrop = a_rLine.m_adAt[1] - a_rLeft.m_adAt[1];
		if (dDrop > m_rPlay.m_dLargestDrop + HERO_SIZE_SLACK)
			Fault(RouteAt(a_rLine) + ": came down " + RouteNumber(dDrop) + " below the ground it stood on at game second " +
			      RouteNumber(a_rLeft.m_dGameSecond) + " (" + HeroLineText(a_rLeft) + "), more than the level's largest drop (" +
			      RouteNumber(m_rPlay.m_dLargestDrop) + ") and the hero's size (" + RouteNumber(HERO_SIZE_SLACK) + ")");
	}

	void JudgeScore(const std::vector<RouteHeroLine>& a_rBefore)
	{
		RouteFigures& rFigures = m_oVerdict.m_oFigures;
		for (const RouteHeroLine& rLine : a_rBefore) rFigures.m_iBestScore = std::max(rFigures.m_iBestScore, rLine.m_iScore);
		// The limit is held against the last score, not the best, so points won and lost again
		// before the end don't count; the best only helps to explain the fault.
		rFigures.m_iLastScore = a_rBefore.back().m_iScore;
		if (rFigures.m_iLastScore < m_rPlay.m_iLeastScore)
			Fault(RouteAt(a_rBefore.back()) + ": the last score before the end screen is " + std::to_string(rFigures.m_iLastScore) +
			      ", under the route's least " + std::to_string(m_rPlay.m_iLeastScore) + " (its best was " +
			      std::to_string(rFigures.m_iBestScore) + ")");
	}

	// Whether one of the screens that pause the play was noted after a_dFrom, up to a_dTo.
	bool PausedBetween(double a_dFrom, double a_dTo) const
	{
		// The span is open at its start and closed at its end, so a pause noted at the very second
		// of a hero line belongs to the gap before that line, not to the one after it.
		for (const std::string& rPause : m_rPlay.m_vecPauses)
			for (double dNoted : m_rSchedule.NotedGameSeconds(rPause))
				if (dNoted > a_dFrom && dNoted <= a_dTo) return true;
		return false;
	}

	bool LineMissing(double a_dFrom, double a_dTo) const
	{
		// A gap is excused whole when a pause was noted within it, whatever its length, since the
		// pause's own duration isn't subtracted.
		return a_dTo - a_dFrom > double(AHeroDevKeysLine::INTERVAL) + HERO_LINE_SLACK && !PausedBetween(a_dFrom, a_dTo);
	}

	// A line every game second of play, from the level's start to the end screen.
	void JudgeLinesInPlay(const std::vector<RouteHeroLine>& a_rBefore, const VarenTest::DevKeysLog::Moment& a_rEnd)
	{
		// Checks three kinds of gap: from the level's start to the first line, between
		// neighbouring lines, and from the last line to the end screen. The last is skipped when
		// the end never came.
		const std::vector<double> vecStart = m_rSchedule.NotedGameSeconds(m_rPlay.m_strStartMark);
		const RouteHeroLine& rFirst = a_rBefore.front();
		if (vecStart.empty()) {
			Fault("the level's start, its state '" + m_rPlay.m_strStartMark + "', was never noted");
		}
		else {
			// Counts from the first time the state was noted; the start delay is added because
			// play, and with it the hero lines, is expected only after it.
			const double dPlay = vecStart.front() + double(AInGameState::START_DELAY);
			if (LineMissing(dPlay, rFirst.m_dGameSecond))
				Fault(RouteAt(rFirst) + ": the first hero line, " + RouteNumber(rFirst.m_dGameSecond - dPlay) +
				      " game seconds of play after the level's start (its state at game second " + RouteNumber(vecStart.front()) +
				      " and its start delay): a game second of play without its line");
		}
		for (size_t i = 1; i < a_rBefore.size(); ++i) {
			const RouteHeroLine& rFrom = a_rBefore[i - 1];
			const RouteHeroLine& rTo = a_rBefore[i];
			if (LineMissing(rFrom.m_dGameSecond, rTo.m_dGameSecond))
				Fault(RouteAt(rFrom) + ": the next hero line comes " + RouteNumber(rTo.m_dGameSecond - rFrom.m_dGameSecond) +
				      " game seconds of play later (" + HeroLineText(rTo) + "): a game second of play without its line");
		}
		const RouteHeroLine& rLast = a_rBefore.back();
		if (a_rEnd.Happened() && LineMissing(rLast.m_dGameSecond, a_rEnd.m_dGameSecond))
			Fault(RouteAt(rLast) + ": the last hero line, " + RouteNumber(a_rEnd.m_dGameSecond - rLast.m_dGameSecond) +
			      " game seconds of play before the end screen '" + m_rPlay.m_strEndMark + "' at game second " +
			      RouteNumber(a_rEnd.m_dGameSecond) + ": a game second of play without its line");
	}

	// References, not copies: the schedule and the play must outlive the judge, as they do in
	// JudgeRoute, where it is a temporary.
	const VarenTest::DevKeysLog& m_rSchedule;
	const RoutePlay& m_rPlay;
	RouteVerdict m_oVerdict;
};

} // namespace

RouteVerdict JudgeRoute(const VarenTest::DevKeysLog& a_rSchedule, const RoutePlay& a_rPlay)
{
	return RouteJudge(a_rSchedule, a_rPlay).Judge();
}

std::vector<std::string> RouteFaults(const VarenTest::DevKeysLog& a_rSchedule, const RoutePlay& a_rPlay)
{
	return JudgeRoute(a_rSchedule, a_rPlay).m_vecFaults;
}

void ExpectRoutePlayed(const VarenTest::DevKeysLog& a_rSchedule, const RoutePlay& a_rPlay)
{
	const RouteVerdict oVerdict = JudgeRoute(a_rSchedule, a_rPlay);
	// Printed before the failures and also on a passing run, so the figures can be compared with
	// their limits.
	std::cout << "[ ROUTE    ] " << a_rPlay.m_strLevel << ": least score " << a_rPlay.m_iLeastScore << ", largest drop "
	          << a_rPlay.m_dLargestDrop << ", longest flight " << a_rPlay.m_dLongestFlight << " s, exit's ride " << a_rPlay.m_dExitRide
	          << " s; " << oVerdict.m_oFigures.Describe() << std::endl;
	// ADD_FAILURE doesn't end the test, so each fault is reported.
	for (const std::string& rFault : oVerdict.m_vecFaults) ADD_FAILURE() << rFault;
}

const char* const DEBUG_MENU_ROAD_KEYS =
    "@PublisherLogo,RETURN:0.5-1,@APlomSplash,RETURN:3-3.5,@APlomMainMenu,UP:3-3.05,RETURN:4-4.5,@DebugMenu";

namespace {

// The debug menu's entry "Unlock level 2" (story level 1); the next levels' entries follow it.
constexpr int kFirstUnlockEntry = 11;

// A tap of a_strKey a_iSecond game seconds after the mark before it: RETURN held half a second,
// a step a twentieth.
std::string Tap(const std::string& a_strKey, int a_iSecond)
{
	// The leading comma lets the tap be appended to a schedule: RETURN at 12 gives
	// ",RETURN:12-12.5" and DOWN at 3 gives ",DOWN:3-3.05".
	const std::string strAt = std::to_string(a_iSecond);
	return "," + a_strKey + ":" + strAt + "-" + strAt + (a_strKey == "RETURN" ? ".5" : ".05");
}

} // namespace

std::string StoryLevelRoadKeys(int a_iStoryLevel)
{
	std::string strKeys = DEBUG_MENU_ROAD_KEYS;
	// Runs on through the whole debug menu, as these taps share the @DebugMenu mark. For story
	// level 1, DOWN falls on seconds 1 to 11, RETURN on 12 and ESCAPE on 15; level 2 adds DOWN at
	// 14 and RETURN at 15, moving ESCAPE to 18.
	int iSecond = 0;
	for (int i = 0; i < kFirstUnlockEntry; ++i) strKeys += Tap("DOWN", ++iSecond);
	strKeys += Tap("RETURN", ++iSecond);
	for (int iLevel = 2; iLevel <= a_iStoryLevel; ++iLevel) {
		strKeys += Tap("DOWN", iSecond += 2);
		strKeys += Tap("RETURN", ++iSecond);
	}
	const std::string strEscape = std::to_string(iSecond + 3);
	strKeys += ",ESCAPE:" + strEscape + "-" + strEscape + ".3,@APlomMainMenu,DOWN:2-2.05,RETURN:3-3.5,@APlomLevelSelection";
	// Times start again from the level selection's mark. Level 1 takes DOWN at 2 and RETURN at 3;
	// level 2 takes DOWN at 2 and 3 and RETURN at 4.
	for (int iLevel = 1; iLevel <= a_iStoryLevel; ++iLevel) strKeys += Tap("DOWN", 1 + iLevel);
	strKeys += Tap("RETURN", 2 + a_iStoryLevel);
	// Keys a caller appends count from the loading screen's Continue mark until the caller adds a
	// mark of its own.
	return strKeys + ",@Play,RETURN:1-1.5,@TrackField,RETURN:1-1.5,@APlomLoadingScreen.Continue,RETURN:1-1.5";
}

StoryLevelSave ExpectStoryLevelSaved(const std::string& a_strSaveFolder, int a_iStoryLevel, const char* a_szLevel)
{
	const auto& rLevels = SampleData::MenuLevels();
	const auto itLevel = std::find_if(rLevels.begin(), rLevels.end(), [&](const SampleData::SampleLevelEntry& rLevel) {
		return std::strcmp(rLevel.m_szName, a_szLevel) == 0;
	});
	const std::string strSave = VarenTest::ReadWholeFile(a_strSaveFolder + "/SaveData.dat");
	// Both must hold before going on: itLevel is dereferenced for the medals, and the file's bytes
	// are copied over the struct, which must be no larger than SAVE_DATA_SIZE.
	if (itLevel == rLevels.end() || strSave.size() != size_t(EnSaveData::SAVE_DATA_SIZE)) {
		ADD_FAILURE() << a_szLevel << ": not in the table, or a save of " << strSave.size() << " bytes";
		return {};
	}
	EnSaveData::SaveData oSave;
	std::memcpy(&oSave, strSave.data(), sizeof(oSave));
	if (!oSave.m_aSaveGameSlots[0].IsUsed()) {
		ADD_FAILURE() << a_szLevel << ": the profile's slot is empty";
		return {};
	}
	const EnSaveData::ProfileData& rData = oSave.m_aSaveGameSlots[0].m_oData;
	EXPECT_TRUE(rData.IsLevelCompleted(a_iStoryLevel)) << a_szLevel;
	// Bit n stands for story level n, so finishing level 1 must have set bit 2, value 4.
	EXPECT_NE(rData.m_uiLevelsUnlocked & (1u << (a_iStoryLevel + 1)), 0u) << a_szLevel << ": the next level is not unlocked";
	EXPECT_GT(rData.GetBestLevelTime(a_iStoryLevel), 0.0f) << a_szLevel;
	const uint32_t uiPoints = rData.m_auiLevelScores[a_iStoryLevel];
	// The loop keeps the last threshold reached, so the thresholds must rise with the index;
	// negative ones are skipped. With 1000, 2000 and 3000, a score of 2500 gives medal 1.
	int iMedal = -1;
	for (int m = 0; m < 3; ++m)
		if (itLevel->m_aiMedalPoints[m] >= 0 && uiPoints >= uint32_t(itLevel->m_aiMedalPoints[m])) iMedal = m;
	// Must return before the shift below, which is undefined for a negative count.
	if (iMedal < 0) {
		ADD_FAILURE() << a_szLevel << ": " << uiPoints << " points earn no medal";
		return {uiPoints, -1};
	}
	// Equality, not a bit test: within RANK_ANY exactly the earned medal's bit may be set, so
	// medal 1 expects the value 2 and a lower medal's bit left beside it fails.
	EXPECT_EQ(rData.m_auiLevelMedals[a_iStoryLevel] & EnSaveData::RANK_ANY, 1u << iMedal) << a_szLevel << ": " << uiPoints << " points";
	return {uiPoints, iMedal};
}

} // namespace RouteTest
