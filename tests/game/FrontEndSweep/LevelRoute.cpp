#include "tests/game/FrontEndSweep/LevelRoute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <sstream>

#include "game/MemoryCard/EnSaveData.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tools/sampledata/SampleLevelTable.h"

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

namespace {

// The debug menu's entry "Unlock level 2" (story level 1); the next levels' entries follow it.
constexpr int kFirstUnlockEntry = 11;

// A tap of a_strKey a_iSecond game seconds after the mark before it: RETURN held half a second,
// a step a twentieth.
std::string Tap(const std::string& a_strKey, int a_iSecond)
{
	const std::string strAt = std::to_string(a_iSecond);
	return "," + a_strKey + ":" + strAt + "-" + strAt + (a_strKey == "RETURN" ? ".5" : ".05");
}

} // namespace

std::string StoryLevelRoadKeys(int a_iStoryLevel)
{
	std::string strKeys = "@PublisherLogo,RETURN:0.5-1,@APlomSplash,RETURN:3-3.5,@APlomMainMenu,UP:3-3.05,RETURN:4-4.5,@DebugMenu";
	int iSecond = 0;
	for (int i = 0; i < kFirstUnlockEntry; ++i) strKeys += Tap("DOWN", ++iSecond);
	strKeys += Tap("RETURN", ++iSecond);
	for (int iLevel = 2; iLevel <= a_iStoryLevel; ++iLevel) {
		strKeys += Tap("DOWN", iSecond += 2);
		strKeys += Tap("RETURN", ++iSecond);
	}
	const std::string strEscape = std::to_string(iSecond + 3);
	strKeys += ",ESCAPE:" + strEscape + "-" + strEscape + ".3,@APlomMainMenu,DOWN:2-2.05,RETURN:3-3.5,@APlomLevelSelection";
	for (int iLevel = 1; iLevel <= a_iStoryLevel; ++iLevel) strKeys += Tap("DOWN", 1 + iLevel);
	strKeys += Tap("RETURN", 2 + a_iStoryLevel);
	return strKeys + ",@Play,RETURN:1-1.5,@TrackField,RETURN:1-1.5,@APlomLoadingScreen.Continue,RETURN:1-1.5";
}

StoryLevelSave ExpectStoryLevelSaved(const std::string& a_strSaveFolder, int a_iStoryLevel, const char* a_szLevel)
{
	const auto& rLevels = SampleData::MenuLevels();
	const auto itLevel = std::find_if(rLevels.begin(), rLevels.end(), [&](const SampleData::SampleLevelEntry& rLevel) {
		return std::strcmp(rLevel.m_szName, a_szLevel) == 0;
	});
	const std::string strSave = VarenTest::ReadWholeFile(a_strSaveFolder + "/SaveData.dat");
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
	EXPECT_NE(rData.m_uiLevelsUnlocked & (1u << (a_iStoryLevel + 1)), 0u) << a_szLevel << ": the next level is not unlocked";
	EXPECT_GT(rData.GetBestLevelTime(a_iStoryLevel), 0.0f) << a_szLevel;
	const uint32_t uiPoints = rData.m_auiLevelScores[a_iStoryLevel];
	int iMedal = -1;
	for (int m = 0; m < 3; ++m)
		if (itLevel->m_aiMedalPoints[m] >= 0 && uiPoints >= uint32_t(itLevel->m_aiMedalPoints[m])) iMedal = m;
	if (iMedal < 0) {
		ADD_FAILURE() << a_szLevel << ": " << uiPoints << " points earn no medal";
		return {uiPoints, -1};
	}
	EXPECT_EQ(rData.m_auiLevelMedals[a_iStoryLevel] & EnSaveData::RANK_ANY, 1u << iMedal) << a_szLevel << ": " << uiPoints << " points";
	return {uiPoints, iMedal};
}

} // namespace RouteTest
