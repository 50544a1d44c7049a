// The story's first level, the street (tools/sampledata/SampleStreet.h), played on the built
// program by the developer keys, then quit from its pause menu.
//
// The second case plays the street to its end: the same roll wins the paint challenge on the
// buildings past the paint bot (a second bot tops the red up), which opens the exit's door; at
// rest against the dead end, a lock (LCONTROL held) and a jump (SPACE) Z-jump into the exit. The
// score screen, the reward screen's two pages, and RETURN on to the level selection, which ends
// the run; the save holds the level as completed with its time.
//
// The road into the level as the front end's road (RoadRun.h); then RETURN closes the
// revolutionary's briefing and W and D held roll the hero north along the east side's podiums,
// through the red paint bot and along the buildings it paints, till the challenge's end panel
// shows (the fourth building touched): RETURN closes it. Every run of keys waits for the screen it
// is pressed on and counts the game's own seconds from it, so the hero is at the same place of the
// street at each key on any machine (docs/sample-street.md).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/MemoryCard/EnSaveData.h"
#include "tests/game/FrontEndRoad/RoadRun.h"
#include "tools/sampledata/SampleEndScreens.h"
#include "tools/sampledata/SampleStreet.h"

namespace {

// The road into the level, up to the loading screen's "Continue".
std::string StreetRoadKeys()
{
	const std::string strRoad = RoadTest::LEVEL_ROAD_KEYS;
	return strRoad.substr(0, strRoad.rfind(",@"));
}

// Six of the game's seconds at the start (the first view of play), then the roll, into the
// revolutionary's sphere: its briefing, which pauses the play, closed a second after it shows;
// the roll on; the challenge's end panel, which pauses the play too, closed half a second after
// it shows. The keys after it wait for the HUD's return, when the play goes on.
const char* const kStreetRollKeys = "W:7-300,D:7-300,@APlomChallengeScene,RETURN:1-1.3,W:1.5-300,D:1.5-300,"
                                    "@APlomChallengeEndHud,RETURN:0.5-0.8,@APlomHud";
// Then six more seconds of the roll, escape, two steps down to "Quit", accept it and accept "Yes",
// which the question focuses first. The steps down are taps: a step held past the menu's repeat
// delay would move on to "Challenge", whose locked popup would stop the quit.
const char* const kStreetQuitKeys =
    "W:0.2-6,D:0.2-6,ESCAPE:7-7.3,@PauseMenu,DOWN:2-2.05,DOWN:3-3.05,RETURN:4.5-5,@Yes,RETURN:1-1.5,@APlomMainMenu";
// A cap only: a frame is at least a display refresh (1/60 s), and the run some 90 of the game's
// seconds.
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

std::string StreetKeys()
{
	return StreetRoadKeys() + "," + kStreetRollKeys + "," + kStreetQuitKeys;
}

// The finishing run: after the challenge's end panel the roll goes on; a lock and a Z-jump onto
// the soldier across the road (the hero just past the fourth building's start, the soldier some
// 25 ahead, the exit beyond the lock's range); the roll ends at rest against the dead end; a lock
// and a jump into the exit. RETURN passes the score screen and the reward screen's two pages; the
// run is interrupted on the level selection that follows.
const char* const kStreetEndKeys =
    "W:0.2-32,D:0.2-32,LCONTROL:0.5-2.5,SPACE:1.3-1.45,LCONTROL:35-37,SPACE:35.8-35.95,@ScoreMenu,RETURN:3-3.5,"
    "@APlomRewardScreen,RETURN:3-3.5,RETURN:6-6.5,@APlomLevelSelection";
// The exit's lock is the second LCONTROL of the run.
constexpr size_t kStreetExitLock = 1;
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
	return StreetRoadKeys() + "," + kStreetRollKeys + "," + kStreetEndKeys;
}

// Interrupts the run once the schedule has reached a_szMark the second time (the road waits for
// the main menu and the level selection once before) and a shot a_dSeconds later shows the screen
// a_fnScreen accepts.
constexpr size_t kStreetAfterTheRoad = 1;
RoadTest::Watch StreetMarkWatch(const char* a_szMark, double a_dSeconds, bool (*a_fnScreen)(const std::string&))
{
	return [strMark = std::string(a_szMark), a_dSeconds, a_fnScreen, dMark = -1.0](double a_dSecond,
	                                                                                const std::string& a_rScreen) mutable {
		if (dMark < 0.0) dMark = RoadTest::MarkSecond(RoadTest::LogSoFar(), strMark, kStreetAfterTheRoad);
		return dMark >= 0.0 && a_dSecond >= dMark + a_dSeconds && a_fnScreen(a_rScreen);
	};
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
	    StreetMarkWatch("APlomMainMenu", kStreetMenuSeconds, [](const std::string& a_rScreen) { return a_rScreen == "LOOP_MAINMENU"; }));
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	EXPECT_TRUE(oOutcome.m_bInterrupted) << testing::PrintToString(RoadTest::Screens(oOutcome));
	const std::vector<std::string> vecLines = RoadTest::Log();
	const std::vector<std::string> vecFaults = RoadTest::Faults(vecLines);
	EXPECT_TRUE(vecFaults.empty()) << testing::PrintToString(vecFaults);
	const double dContinue = RoadTest::MarkSecond(vecLines, "APlomLoadingScreen.Continue");
	const double dPause = RoadTest::MarkSecond(vecLines, "PauseMenu");
	ASSERT_GE(dContinue, 0.0);
	ASSERT_GE(dPause, 0.0);

	// The level's shots before the pause, in time order.
	std::vector<std::string> vecLevel;
	for (size_t i = 0; i < oOutcome.m_vecShots.size(); ++i)
		if (oOutcome.m_vecShots[i].second == RoadTest::LEVEL_VIEW && oOutcome.m_vecShots[i].first < dPause)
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
	// street showed unpainted. A view down at the road shows little sky past the HUD's clock, so
	// the unpainted view is any shot of road and buildings between the loading screen's
	// "Continue" and the first painted view.
	const auto itPainted = std::find_if(vecLevel.begin(), vecLevel.end(), [](const std::string& a_rFile) {
		return RoadTest::CensusOf(a_rFile).m_dRedUpperRight >= kStreetPaintedShare;
	});
	ASSERT_NE(itPainted, vecLevel.end()) << "no shot shows a painted building";
	bool bUnpainted = false;
	for (size_t i = 0; i < oOutcome.m_vecShots.size() && oOutcome.m_vecShotFiles[i] != *itPainted; ++i) {
		if (oOutcome.m_vecShots[i].first < dContinue) continue;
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
	    StreetMarkWatch("APlomLevelSelection", 0.0, [](const std::string& a_rScreen) { return a_rScreen.rfind("LOOP_MAP", 0) == 0; }));
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	EXPECT_TRUE(oOutcome.m_bInterrupted) << testing::PrintToString(RoadTest::Screens(oOutcome));
	const std::vector<std::string> vecLines = RoadTest::Log();
	const std::vector<std::string> vecFaults = RoadTest::Faults(vecLines);
	EXPECT_TRUE(vecFaults.empty()) << testing::PrintToString(vecFaults);
	const std::vector<double> vecLocks = RoadTest::KeyDownSeconds(vecLines, "LCONTROL");
	ASSERT_GT(vecLocks.size(), kStreetExitLock);
	const double dExitLock = vecLocks[kStreetExitLock];
	const double dLevelSelection = RoadTest::MarkSecond(vecLines, "APlomLevelSelection", kStreetAfterTheRoad);
	ASSERT_GE(dLevelSelection, 0.0);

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
		if (oOutcome.m_vecShots[i].first <= dExitLock) continue;
		if (oOutcome.m_vecShots[i].first >= dLevelSelection) break;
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
