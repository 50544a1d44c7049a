// The story's first level, the street (tools/sampledata/SampleStreet.h), played on the built
// program by the developer keys, then quit from its pause menu.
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
#include <regex>
#include <string>
#include <vector>

#include "tests/game/FrontEndRoad/RoadRun.h"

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

std::string StreetKey(const char* a_szKey, double a_dFrom, double a_dTo)
{
	char szEntry[64];
	std::snprintf(szEntry, sizeof(szEntry), "%s:%.1f-%.1f", a_szKey, a_dFrom, a_dTo);
	return szEntry;
}

std::string StreetKeys()
{
	// The road's own press at the loading screen is the first tap.
	std::string strKeys = std::regex_replace(RoadTest::LEVEL_ROAD_KEYS, std::regex(",RETURN:48-48\\.5$"), "");
	for (double t = kStreetFirstTap; t <= kStreetLastTap; t += kStreetTapPeriod) strKeys += "," + StreetKey("RETURN", t, t + kStreetTapHold);
	strKeys += "," + StreetKey("W", kStreetRollFrom, kStreetRollTo) + "," + StreetKey("D", kStreetRollFrom, kStreetRollTo);
	return strKeys + "," + kStreetQuitKeys;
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
