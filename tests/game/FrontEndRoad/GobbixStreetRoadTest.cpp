// The story's first level, the street (tools/sampledata/SampleStreet.h), played on the built
// program by the developer keys, then quit from its pause menu.
//
// The second case plays the street to its end: the same roll wins the paint challenge on the
// buildings past the paint bot (a second bot tops the red up), which opens the exit's door; at
// rest against the dead end, a lock (LCONTROL held) and a jump (SPACE) Z-jump into the exit. The
// score screen, the reward screen's two pages, and RETURNs on to the level selection, which ends
// the run; the save holds the level as completed with its time.
//
// The road into the level as the front end's road (RoadRun.h); then W and D held roll the hero
// north along the east side's podiums, through the red paint bot and along the buildings it
// paints. RETURNs every ten seconds answer the loading screen's "Continue" and the
// revolutionary's briefing. Then escape, two steps down to "Quit", accept it and accept "Yes",
// which the question focuses first. The run is interrupted a few seconds into the main menu.
//
// Key times are wall-clock seconds since the program started, so this runs alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "game/MemoryCard/EnSaveData.h"
#include "tests/game/FrontEndRoad/RoadRun.h"
#include "tools/sampledata/SampleEndScreens.h"
#include "tools/sampledata/SampleStreet.h"

namespace {

// RETURN taps from the loading screen's press on, every ten seconds, till a while before the
// pause; W and D held between. On a loaded machine the level shows some 30 s after the loading
// screen's press and the hero meets the paint bot some 20 s later.
constexpr double kStreetFirstTap = RoadTest::LEVEL_ROAD_CONTINUE_SECOND;
constexpr double kStreetTapPeriod = 10.0;
constexpr double kStreetLastTap = 116.0;
constexpr double kStreetTapHold = 0.3;
constexpr double kStreetRollFrom = 56.0;
constexpr double kStreetRollTo = 120.0;
constexpr double kStreetEscape = 125.0;
// The steps down are taps of one frame: a step held past the menu's repeat delay (0.3 s) on a
// slow frame moves on to "Challenge", whose locked popup would stop the quit.
const char* const kStreetQuitKeys = "ESCAPE:125-125.3,DOWN:129-129.05,DOWN:131-131.05,RETURN:134-134.3,RETURN:138-138.3";
const char* const kStreetFrames = "12000";
// Seconds of the main menu's shots after the quit before the run is interrupted.
constexpr double kStreetMenuSeconds = 6.0;
// Painted buildings of the east side put the hero's red into the upper right quarter of a shot.
constexpr double kStreetPaintedShare = 0.03;
constexpr double kStreetUnpaintedShare = 0.001;
// A shot of the street: road and buildings as a level view has them.
constexpr double kStreetRoadShare = 0.1;
constexpr double kStreetBuildingShare = 0.05;
// The hero, 10 across, seen from the start camera: some 7000 pixels of a 1280 x 720 shot.
constexpr double kStreetHeroShare = 0.003;

std::string StreetKey(const char* a_szKey, double a_dFrom, double a_dTo)
{
	char szEntry[64];
	std::snprintf(szEntry, sizeof(szEntry), "%s:%.1f-%.1f", a_szKey, a_dFrom, a_dTo);
	return szEntry;
}

// RETURN taps from the first second to the last, a period apart.
std::string ReturnTaps(double a_dFirst, double a_dLast, double a_dPeriod)
{
	std::string strKeys;
	for (double t = a_dFirst; t <= a_dLast; t += a_dPeriod)
		strKeys += "," + StreetKey("RETURN", t, t + kStreetTapHold);
	return strKeys;
}

std::string StreetKeys()
{
	// The road's own press at the loading screen is the first tap.
	std::string strKeys = std::regex_replace(RoadTest::LEVEL_ROAD_KEYS, std::regex(",RETURN:48-48\\.5$"), "");
	strKeys += ReturnTaps(kStreetFirstTap, kStreetLastTap, kStreetTapPeriod);
	strKeys += "," + StreetKey("W", kStreetRollFrom, kStreetRollTo) + "," + StreetKey("D", kStreetRollFrom, kStreetRollTo);
	return strKeys + "," + kStreetQuitKeys;
}

// The finishing run: RETURN taps every second till the soldier's lock, so that the briefing
// closes as soon as it shows and the roll starts with W (the hero's place at the lock then varies
// by a few units, not by a ten-second tap's worth), and the challenge's end panel, which pauses
// the play, is gone before the lock; on the way a lock and a Z-jump onto the soldier across the
// road (the exit still out of the lock's range); the roll ends at the dead end, the lock and the
// jump at rest; RETURNs every five seconds from a few seconds into the score screen on: the third
// leaves the reward screen's second page. The run is interrupted on the level selection, before a
// further RETURN would play the level again. (The grey street's views can pass for the grey map
// stage's loop: only map loops after the third RETURN are the level selection.)
constexpr double kStreetBriefingTapPeriod = 1.0;
constexpr double kStreetBriefingLastTap = 71.0;
// Then every ten seconds again, on the first run's times.
constexpr double kStreetPlayFirstTap = 78.0;
constexpr double kStreetExitRollTo = 115.0;
constexpr double kStreetExitLock = 116.0;
const char* const kStreetSoldierKeys = "LCONTROL:72-74,SPACE:72.8-72.95";
const char* const kStreetExitKeys = "LCONTROL:116-118,SPACE:116.8-116.95";
constexpr double kStreetEndFirstTap = 126.0;
constexpr double kStreetEndTapPeriod = 5.0;
constexpr double kStreetEndLastTap = 146.0;
constexpr double kStreetLevelSelectionFrom = kStreetEndFirstTap + 2.0 * kStreetEndTapPeriod;
const char* const kStreetEndFrames = "20000";
// Score and reward screens: their panels' opaque grounds over a share of the shot.
constexpr double kStreetScorePanelShare = 0.05;
constexpr double kStreetRewardRowShare = 0.05;
// The medal's face: 136 canvas units square, about 0.9% of a shot.
constexpr double kStreetMedalShare = 0.005;
constexpr uint32_t kStreetRewardRowColour = 0x304070;
constexpr int kStreetPanelTolerance = 10;

std::string StreetEndKeys()
{
	std::string strKeys = std::regex_replace(RoadTest::LEVEL_ROAD_KEYS, std::regex(",RETURN:48-48\\.5$"), "");
	strKeys += ReturnTaps(kStreetFirstTap, kStreetBriefingLastTap, kStreetBriefingTapPeriod);
	strKeys += ReturnTaps(kStreetPlayFirstTap, kStreetLastTap, kStreetTapPeriod);
	strKeys += "," + StreetKey("W", kStreetRollFrom, kStreetExitRollTo) + "," + StreetKey("D", kStreetRollFrom, kStreetExitRollTo);
	strKeys += std::string(",") + kStreetSoldierKeys + "," + kStreetExitKeys;
	return strKeys + ReturnTaps(kStreetEndFirstTap, kStreetEndLastTap, kStreetEndTapPeriod);
}

// The medal a level's points earn, 0 to 2 for medals 1 to 3 (rank bits 1, 2 and 4); -1 for none.
int StreetMedalFor(uint32_t a_uiPoints)
{
	int iMedal = -1;
	for (int m = 0; m < 3; ++m)
		if (a_uiPoints >= uint32_t(SampleData::STREET_MEDAL_POINTS[m])) iMedal = m;
	return iMedal;
}

using GobbixStreetRoadTest = RoadTest::Fixture;

} // namespace

TEST_F(GobbixStreetRoadTest, TheStreetShowsItsSkyGroundAndBuildingsTakesPaintAndQuitsToTheMainMenuOnItsOwnBackdrop)
{
	const RoadTest::Outcome oOutcome = RoadTest::Run(
	    "gobbix",
	    {"-multiinstance", "-devsavedir", RoadTest::SAVE_FOLDER, "-devshot", RoadTest::SHOT_PREFIX, "-devshotevery", "2", "-devkeys",
	     StreetKeys(), "-frames", kStreetFrames},
	    [dMenu = -1.0](double a_dSecond, const std::string& a_rScreen) mutable {
		if (dMenu < 0.0 && a_dSecond > kStreetEscape && a_rScreen == "LOOP_MAINMENU") dMenu = a_dSecond;
		return dMenu >= 0.0 && a_dSecond >= dMenu + kStreetMenuSeconds;
	});
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	EXPECT_TRUE(oOutcome.m_bInterrupted) << testing::PrintToString(RoadTest::Screens(oOutcome));
	const std::vector<std::string> vecFaults = RoadTest::Faults(RoadTest::Log());
	EXPECT_TRUE(vecFaults.empty()) << testing::PrintToString(vecFaults);

	// The level's shots before the pause, in time order.
	std::vector<std::string> vecLevel;
	for (size_t i = 0; i < oOutcome.m_vecShots.size(); ++i)
		if (oOutcome.m_vecShots[i].second == RoadTest::LEVEL_VIEW && oOutcome.m_vecShots[i].first < kStreetEscape)
			vecLevel.push_back(oOutcome.m_vecShotFiles[i]);
	ASSERT_FALSE(vecLevel.empty()) << testing::PrintToString(RoadTest::Screens(oOutcome));
	// The first view of play: sky, ground and buildings round the white hero in the middle. The
	// first shot may fall in the level's fade-in, which dims the hero below white: the next, two
	// seconds on, shows it.
	double dHeroMiddle = 0.0;
	for (size_t i = 0; i < std::min<size_t>(2, vecLevel.size()); ++i)
		dHeroMiddle = std::max(dHeroMiddle, RoadTest::CensusOf(vecLevel[i]).m_dHeroMiddle);
	EXPECT_GE(dHeroMiddle, kStreetHeroShare) << vecLevel.front();
	// The hero took the paint bot's red and gave it to the buildings it touched; before that the
	// street showed unpainted. The level may show only after the hero has set off on a loaded
	// machine, and a view down at the road shows little sky past the HUD's clock, so the
	// unpainted view is any shot of road and buildings between the loading screen's press and
	// the first painted view.
	const auto itPainted = std::find_if(vecLevel.begin(), vecLevel.end(), [](const std::string& a_rFile) {
		return RoadTest::CensusOf(a_rFile).m_dRedUpperRight >= kStreetPaintedShare;
	});
	ASSERT_NE(itPainted, vecLevel.end()) << "no shot shows a painted building";
	bool bUnpainted = false;
	for (size_t i = 0; i < oOutcome.m_vecShots.size() && oOutcome.m_vecShotFiles[i] != *itPainted; ++i) {
		if (oOutcome.m_vecShots[i].first < RoadTest::LEVEL_ROAD_CONTINUE_SECOND) continue;
		const RoadTest::ShotCensus oShot = RoadTest::CensusOf(oOutcome.m_vecShotFiles[i]);
		bUnpainted = bUnpainted || (oShot.m_dGround >= kStreetRoadShare && oShot.m_dBuildings >= kStreetBuildingShare &&
		                            oShot.m_dRedUpperRight < kStreetUnpaintedShare);
	}
	EXPECT_TRUE(bUnpainted) << "no view of the street before the paint: " << *itPainted;

	// After the quit the main menu's own loop, never the title's again: the title, which waits
	// hidden behind the menus, would put its loop and its prompt over them.
	const std::vector<std::string> vecScreens = RoadTest::Screens(oOutcome);
	const auto itLevel = std::find(vecScreens.begin(), vecScreens.end(), RoadTest::LEVEL_VIEW);
	EXPECT_NE(std::find(itLevel, vecScreens.end(), "LOOP_MAINMENU"), vecScreens.end()) << testing::PrintToString(vecScreens);
	EXPECT_EQ(std::find(itLevel, vecScreens.end(), "LOOP_TITLE"), vecScreens.end()) << testing::PrintToString(vecScreens);
}

TEST_F(GobbixStreetRoadTest, TheStreetIsFinishedThroughItsExitToTheScoreAndRewardScreensAndTheSaveHoldsItsTime)
{
	const RoadTest::Outcome oOutcome = RoadTest::Run(
	    "gobbix",
	    {"-multiinstance", "-devsavedir", RoadTest::SAVE_FOLDER, "-devshot", RoadTest::SHOT_PREFIX, "-devshotevery", "2", "-devkeys",
	     StreetEndKeys(), "-frames", kStreetEndFrames},
	    [](double a_dSecond, const std::string& a_rScreen) {
		    return a_dSecond > kStreetLevelSelectionFrom && a_rScreen.rfind("LOOP_MAP", 0) == 0;
	    });
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	EXPECT_TRUE(oOutcome.m_bInterrupted) << testing::PrintToString(RoadTest::Screens(oOutcome));
	const std::vector<std::string> vecFaults = RoadTest::Faults(RoadTest::Log());
	EXPECT_TRUE(vecFaults.empty()) << testing::PrintToString(vecFaults);

	// The profile the splash made (slot 0) holds the street as completed, with its time, its
	// points and the one medal those points earn; the route earns one.
	const std::string strSave = VarenTest::ReadWholeFile(std::string(RoadTest::SAVE_FOLDER) + "/SaveData.dat");
	ASSERT_EQ(strSave.size(), size_t(EnSaveData::SAVE_DATA_SIZE));
	EnSaveData::SaveData oSave;
	std::memcpy(&oSave, strSave.data(), sizeof(oSave));
	ASSERT_TRUE(oSave.m_aSaveGameSlots[0].IsUsed());
	EXPECT_TRUE(oSave.m_aSaveGameSlots[0].m_oData.IsLevelCompleted(0));
	EXPECT_GT(oSave.m_aSaveGameSlots[0].m_oData.GetBestLevelTime(0), 0.0f);
	const uint32_t uiPoints = oSave.m_aSaveGameSlots[0].m_oData.m_auiLevelScores[0];
	const int iMedal = StreetMedalFor(uiPoints);
	ASSERT_GE(iMedal, 0) << uiPoints << " points";
	EXPECT_EQ(oSave.m_aSaveGameSlots[0].m_oData.m_auiLevelMedals[0] & EnSaveData::RANK_ANY, 1u << iMedal) << uiPoints << " points";

	// Between the jump and the level selection: the score panel showing that medal's face, then
	// the reward rows.
	bool bScore = false, bMedal = false, bReward = false;
	for (size_t i = 0; i < oOutcome.m_vecShots.size(); ++i) {
		if (oOutcome.m_vecShots[i].first <= kStreetExitLock) continue;
		if (oOutcome.m_vecShots[i].first > kStreetLevelSelectionFrom && oOutcome.m_vecShots[i].second.rfind("LOOP_MAP", 0) == 0) break;
		const RoadTest::ShotPixels oShot(oOutcome.m_vecShotFiles[i]);
		const bool bPanel = oShot.ColourShare(SampleData::END_PANEL_COLOUR & 0xFFFFFFu, kStreetPanelTolerance) >= kStreetScorePanelShare;
		const uint32_t uiMedalRGB = SampleData::END_MEDAL_COLOURS[iMedal] & 0xFFFFFFu;
		bScore = bScore || bPanel;
		bMedal = bMedal || (bPanel && oShot.ColourShare(uiMedalRGB, kStreetPanelTolerance) >= kStreetMedalShare);
		bReward = bReward || (bScore && oShot.ColourShare(kStreetRewardRowColour, kStreetPanelTolerance) >= kStreetRewardRowShare);
	}
	EXPECT_TRUE(bScore) << testing::PrintToString(RoadTest::Screens(oOutcome));
	EXPECT_TRUE(bMedal) << "medal " << iMedal + 1 << " for " << uiPoints << " points";
	EXPECT_TRUE(bReward) << testing::PrintToString(RoadTest::Screens(oOutcome));
}
