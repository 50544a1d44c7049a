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
constexpr double kStreetRollFrom = 50.0;
constexpr double kStreetRollTo = 120.0;
constexpr double kStreetEscape = 125.0;
const char* const kStreetQuitKeys = "ESCAPE:125-125.3,DOWN:129-129.2,DOWN:130-130.2,RETURN:133-133.3,RETURN:137-137.3";
const char* const kStreetFrames = "12000";
// Seconds of the main menu's shots after the quit before the run is interrupted.
constexpr double kStreetMenuSeconds = 6.0;
// Painted buildings of the east side put the hero's red into the upper right quarter of a shot.
constexpr double kStreetPaintedShare = 0.03;
constexpr double kStreetUnpaintedShare = 0.001;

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
	// The sample UI has no pictures "loadicon.tga" and "cursortrail.tga" yet, whose materials warn
	// once each; every other fault counts.
	std::vector<std::string> vecFaults;
	for (const std::string& rLine : RoadTest::Faults(RoadTest::Log()))
		if (!std::regex_search(rLine, std::regex(R"(T2GUI: texture "(loadicon|cursortrail)\.tga" of a GUI material not found)")))
			vecFaults.push_back(rLine);
	EXPECT_TRUE(vecFaults.empty()) << testing::PrintToString(vecFaults);

	// The level's shots before the pause, in time order.
	std::vector<std::string> vecLevel;
	for (size_t i = 0; i < oOutcome.m_vecShots.size(); ++i)
		if (oOutcome.m_vecShots[i].second == RoadTest::LEVEL_VIEW && oOutcome.m_vecShots[i].first < kStreetEscape)
			vecLevel.push_back(oOutcome.m_vecShotFiles[i]);
	ASSERT_FALSE(vecLevel.empty()) << testing::PrintToString(RoadTest::Screens(oOutcome));
	// Its first view: sky, ground and buildings, each in colours of its own, and no paint yet.
	const RoadTest::ShotCensus oFirst = RoadTest::CensusOf(vecLevel.front());
	EXPECT_TRUE(oFirst.IsLevelView()) << vecLevel.front();
	EXPECT_LT(oFirst.m_dRedUpperRight, kStreetUnpaintedShare) << vecLevel.front();
	// The hero took the paint bot's red and gave it to the buildings it touched.
	EXPECT_TRUE(std::any_of(vecLevel.begin(), vecLevel.end(), [](const std::string& a_rFile) {
		return RoadTest::CensusOf(a_rFile).m_dRedUpperRight >= kStreetPaintedShare;
	})) << "no shot shows a painted building";

	// After the quit the main menu's own loop, never the title's again: the title, which waits
	// hidden behind the menus, would put its loop and its prompt over them.
	const std::vector<std::string> vecScreens = RoadTest::Screens(oOutcome);
	const auto itLevel = std::find(vecScreens.begin(), vecScreens.end(), RoadTest::LEVEL_VIEW);
	EXPECT_NE(std::find(itLevel, vecScreens.end(), "LOOP_MAINMENU"), vecScreens.end()) << testing::PrintToString(vecScreens);
	EXPECT_EQ(std::find(itLevel, vecScreens.end(), "LOOP_TITLE"), vecScreens.end()) << testing::PrintToString(vecScreens);
}
