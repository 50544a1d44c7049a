// The story's first level, the street (tools/sampledata/SampleStreet.h), played on the built
// program by the developer keys, then quit from its pause menu.
//
// The second case plays the street to its end: the same roll takes the energy pickup past the
// briefing and wins the paint challenge on the buildings past the paint bot (a second bot tops the
// red up), which opens the exit's door; past the soldier the hero rolls into the ink pool at the
// dead end and inks the dead end's building it comes to rest against, and the pool turns to water
// and washes the hero white; the building's ink fades back to its facade, which the view at rest
// shows for half a minute. Then a lock (LCONTROL held) and a jump (SPACE) Z-jump into the exit.
// The exit's view from its door's camera (the hero going into the door), the score screen, the
// reward screen's two pages, and RETURN on to the level selection, where the street's level panel
// opens on play: RIGHT takes the focus to the sprint the silver unlocked and LEFT brings it back,
// which ends the run. The save holds the level as completed with its time and the pickup's points,
// and the HUD's count came to rest on them.
//
// The road into the level as the front end's road (RoadRun.h); then RETURN closes the
// revolutionary's briefing and W and D held roll the hero north along the east side's podiums,
// through the red paint bot and along the buildings it paints, till the challenge's end panel
// shows (the fourth building touched): RETURN closes it. Every run of keys waits for the screen it
// is pressed on and counts the game's own seconds from it, so the hero is at the same place of the
// street at each key on any machine (docs/sample-street.md).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "tests/game/FrontEndRoad/RoadRun.h"
#include "tests/game/FrontEndSweep/LevelRoute.h"
#include "tools/sampledata/SampleEndScreens.h"
#include "tools/sampledata/SampleLevelSelection.h"
#include "tools/sampledata/SampleStreet.h"
#include "tools/sampledata/SampleStreetProps.h"
#include "tools/sampledata/SampleUI.h"
#include "tools/sampledata/SampleUIBuild.h"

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
// A cap only: a frame is a step of the frame clock (1/60 s), and the run some 90 of the game's
// seconds.
const char* const kStreetFrames = "12000";
// The game's seconds after the quit's main menu before the run is interrupted, at a shot of it.
constexpr double kStreetMenuSeconds = 6.0;
// Painted buildings of the east side put the hero's red into the upper right quarter of a shot.
constexpr double kStreetPaintedShare = 0.03;
constexpr double kStreetUnpaintedShare = 0.001;
// A shot of the street: road and buildings as a level view has them.
constexpr double kStreetRoadShare = 0.1;
constexpr double kStreetBuildingShare = 0.05;
// The hero, 10 across, seen from the start camera: some 0.7 % of a shot.
constexpr double kStreetHeroShare = 0.003;

std::string StreetKeys()
{
	return StreetRoadKeys() + "," + kStreetRollKeys + "," + kStreetQuitKeys;
}

// The finishing run: after the challenge's end panel the roll goes on; a lock and a Z-jump onto
// the soldier across the road (the hero just past the fourth building's start, the soldier some
// 25 ahead, the exit beyond the lock's range); the roll ends at rest against the dead end; a lock
// and a jump into the exit. RETURN passes the score screen and the reward screen's two pages; on
// the level selection that follows RETURN opens the street's level panel, focused on play, and
// RIGHT and LEFT, taps three seconds apart, go to the first sprint and back. The run is
// interrupted a few seconds after LEFT.
const char* const kStreetEndKeys =
    "W:0.2-32,D:0.2-32,LCONTROL:0.5-2.5,SPACE:1.3-1.45,LCONTROL:35-37,SPACE:35.8-35.95,@ScoreMenu,RETURN:3-3.5,"
    "@APlomRewardScreen,RETURN:3-3.5,RETURN:6-6.5,@APlomLevelSelection,RETURN:3-3.5,@Play,RIGHT:2-2.05,LEFT:5-5.05";
constexpr double kStreetAfterLeftSeconds = 3.0;
// A shot named within this of a key may show the frame before it or after it.
constexpr double kStreetKeyMargin = 0.5;
// The exit's lock is the second LCONTROL of the run.
constexpr size_t kStreetExitLock = 1;
const char* const kStreetEndFrames = "20000";
// A shot a game second, so that one falls in the inked building's darkest second and a half.
const char* const kStreetEndShotEvery = "1";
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

// The second time the schedule reaches the main menu and the level selection: the road waits for
// each once before.
constexpr size_t kStreetAfterTheRoad = 1;

// ---- The pickup, the ink and the water ----

// The pickup's violet box ahead of the hero before the briefing: some 0.2 % of a shot.
constexpr int kStreetPickupTolerance = 40;
constexpr double kStreetPickupShare = 0.0005;
// Every other point of the route comes in hundreds: buildings (combos multiply them), the
// challenge, the soldier, the ink's loss of a painted building.
constexpr uint32_t kStreetPointStep = 100;
// The HUD's paint swatch, in the lower left quarter, wears the hero's colour: a twentieth of the
// quarter in the ink's colour while the hero is inked.
constexpr double kStreetInkedSwatchShare = 0.02;
constexpr int kStreetSwatchTolerance = 3;
// At rest against the dead end the pool's water fills a fifth or more of the lower half.
constexpr double kStreetWaterShare = 0.1;
// The band of a shot between the HUD's top boxes and the hero (fractions of its height), which
// the dead end's facade fills in the view at rest.
constexpr double kStreetFacadeTop = 0.14;
constexpr double kStreetFacadeBottom = 0.42;
// Luminance below which a pixel is dark (window glass, ink) or black.
constexpr int kStreetDarkLuminance = 110;
constexpr int kStreetBlackLuminance = 20;
// Channels further apart than this: a coloured pixel (the invalid texture's noise; the facade,
// its windows and the ink pattern are greys).
constexpr int kStreetColouredSpread = 60;
// Inked, the facade is dark almost whole; faded back, it is light grey with its windows dark.
constexpr double kStreetInkedFacadeDark = 0.9;
constexpr double kStreetFacadeMinMean = 130.0;
constexpr double kStreetWindowsMinShare = 0.04;
constexpr double kStreetWindowsMaxShare = 0.4;
constexpr double kStreetFacadeMaxNoise = 0.01;

// The share of a shot's pixels in the rectangle (fractions of its width and height) that a_fnTest
// accepts (red, green, blue).
template <typename PixelTest>
double StreetShareIn(const RoadTest::ShotPixels& a_rShot, double a_dX0, double a_dY0, double a_dX1, double a_dY1,
                     PixelTest a_fnTest)
{
	const int iX0 = int(a_dX0 * a_rShot.m_iWidth), iX1 = int(a_dX1 * a_rShot.m_iWidth);
	const int iY0 = int(a_dY0 * a_rShot.m_iHeight), iY1 = int(a_dY1 * a_rShot.m_iHeight);
	size_t uiAccepted = 0;
	for (int y = iY0; y < iY1; ++y) {
		for (int x = iX0; x < iX1; ++x) {
			const unsigned char* pPixel = a_rShot.m_vecRGB.data() + (size_t(y) * size_t(a_rShot.m_iWidth) + size_t(x)) * 3;
			if (a_fnTest(int(pPixel[0]), int(pPixel[1]), int(pPixel[2]))) ++uiAccepted;
		}
	}
	const double dPixels = double(iX1 - iX0) * double(iY1 - iY0);
	return dPixels > 0.0 ? double(uiAccepted) / dPixels : 0.0;
}

int StreetLuminance(int r, int g, int b)
{
	return (299 * r + 587 * g + 114 * b) / 1000;
}

double StreetInkedSwatchShare(const RoadTest::ShotPixels& a_rShot)
{
	const uint32_t uiInk = APlomColourComponent::GetPaintARGB(APlomColourComponent::COLOUR_BLACK);
	const int aiInk[3] = {int(uiInk >> 16) & 0xFF, int(uiInk >> 8) & 0xFF, int(uiInk) & 0xFF};
	return StreetShareIn(a_rShot, 0.0, 0.75, 0.25, 1.0, [&](int r, int g, int b) {
		return std::abs(r - aiInk[0]) <= kStreetSwatchTolerance && std::abs(g - aiInk[1]) <= kStreetSwatchTolerance &&
		       std::abs(b - aiInk[2]) <= kStreetSwatchTolerance;
	});
}

double StreetWaterShare(const RoadTest::ShotPixels& a_rShot)
{
	return StreetShareIn(a_rShot, 0.0, 0.5, 1.0, 1.0, [](int r, int, int b) { return b >= r + 30 && b >= 110; });
}

// The facade band, whole rows: its mean luminance and its shares of dark, black and coloured
// pixels.
struct StreetFacadeLook
{
	double m_dMean = 0.0;
	double m_dDark = 0.0;
	double m_dBlack = 0.0;
	double m_dColoured = 0.0;
};

StreetFacadeLook StreetFacadeLookOf(const RoadTest::ShotPixels& a_rShot)
{
	StreetFacadeLook oLook;
	const int iY0 = int(kStreetFacadeTop * a_rShot.m_iHeight), iY1 = int(kStreetFacadeBottom * a_rShot.m_iHeight);
	const size_t uiPixels = size_t(iY1 - iY0) * size_t(a_rShot.m_iWidth);
	if (uiPixels == 0) return oLook;
	const unsigned char* pPixel = a_rShot.m_vecRGB.data() + size_t(iY0) * size_t(a_rShot.m_iWidth) * 3;
	for (size_t i = 0; i < uiPixels; ++i, pPixel += 3) {
		const int r = pPixel[0], g = pPixel[1], b = pPixel[2];
		const int iLuminance = StreetLuminance(r, g, b);
		oLook.m_dMean += iLuminance;
		oLook.m_dDark += iLuminance < kStreetDarkLuminance;
		oLook.m_dBlack += iLuminance < kStreetBlackLuminance;
		oLook.m_dColoured += std::max({r, g, b}) - std::min({r, g, b}) > kStreetColouredSpread;
	}
	for (double* pdValue : {&oLook.m_dMean, &oLook.m_dDark, &oLook.m_dBlack, &oLook.m_dColoured}) *pdValue /= double(uiPixels);
	return oLook;
}

std::string StreetLookText(const StreetFacadeLook& a_rLook)
{
	return "mean " + std::to_string(a_rLook.m_dMean) + ", dark " + std::to_string(a_rLook.m_dDark) + ", black " +
	       std::to_string(a_rLook.m_dBlack) + ", coloured " + std::to_string(a_rLook.m_dColoured);
}

// ---- The exit, the HUD's count and the level panel ----

// A box on the 1920 x 1080 UI canvas.
struct StreetCanvasBox
{
	double m_dX, m_dY, m_dWidth, m_dHeight;
};

// The share of a box's pixels that a_fnTest accepts, the canvas scaled as the UI scales it: to
// 1/256 above the display's ratio.
template <typename PixelTest>
double StreetCanvasShare(const RoadTest::ShotPixels& a_rShot, const StreetCanvasBox& a_rBox, PixelTest a_fnTest)
{
	if (a_rShot.m_iWidth == 0 || a_rShot.m_iHeight == 0) return 0.0;
	const double dScaleX = std::ceil(a_rShot.m_iWidth / double(SampleData::UI_CANVAS_WIDTH) * 256.0) / 256.0;
	const double dScaleY = std::ceil(a_rShot.m_iHeight / double(SampleData::UI_CANVAS_HEIGHT) * 256.0) / 256.0;
	const auto fnFraction = [](double a_dCanvas, double a_dScale, int a_iPixels) {
		return std::min(1.0, a_dCanvas * a_dScale / a_iPixels);
	};
	return StreetShareIn(a_rShot, fnFraction(a_rBox.m_dX, dScaleX, a_rShot.m_iWidth),
	                     fnFraction(a_rBox.m_dY, dScaleY, a_rShot.m_iHeight),
	                     fnFraction(a_rBox.m_dX + a_rBox.m_dWidth, dScaleX, a_rShot.m_iWidth),
	                     fnFraction(a_rBox.m_dY + a_rBox.m_dHeight, dScaleY, a_rShot.m_iHeight), a_fnTest);
}

// The letterbox's hints stand here (SampleOverlayScenes.cpp): a white box there is a hint body
// drawn while no hint plays.
constexpr StreetCanvasBox kStreetHintBox = {760.0, 800.0, 400.0, 60.0};
constexpr int kStreetWhiteLuminance = 230;
constexpr double kStreetHintBoxMaxWhite = 0.5;
// A flat view: this share of a shot or more within a few steps of its middle pixel's colour.
constexpr double kStreetFlatShare = 0.9;
constexpr int kStreetFlatTolerance = 12;
// The faded-out view before the score screen.
constexpr double kStreetBlackShare = 0.9;

bool StreetIsBlack(const RoadTest::ShotPixels& a_rShot)
{
	return a_rShot.ColourShare(0x000000, kStreetFlatTolerance) >= kStreetBlackShare;
}

// A frame of the fade to black: no pixel as bright as a lit wall's shadow, whatever its contrast.
constexpr int kStreetFadeLuminance = 64;

bool StreetIsFading(const RoadTest::ShotPixels& a_rShot)
{
	for (size_t i = 0; i + 2 < a_rShot.m_vecRGB.size(); i += 3) {
		if (StreetLuminance(a_rShot.m_vecRGB[i], a_rShot.m_vecRGB[i + 1], a_rShot.m_vecRGB[i + 2]) >= kStreetFadeLuminance)
			return false;
	}
	return true;
}

bool StreetIsFlat(const RoadTest::ShotPixels& a_rShot)
{
	if (a_rShot.m_vecRGB.empty()) return true;
	const size_t uiMiddle = (size_t(a_rShot.m_iHeight / 2) * size_t(a_rShot.m_iWidth) + size_t(a_rShot.m_iWidth / 2)) * 3;
	const uint32_t uiRGB = uint32_t(a_rShot.m_vecRGB[uiMiddle]) << 16 | uint32_t(a_rShot.m_vecRGB[uiMiddle + 1]) << 8 |
	                       uint32_t(a_rShot.m_vecRGB[uiMiddle + 2]);
	return a_rShot.ColourShare(uiRGB, kStreetFlatTolerance) >= kStreetFlatShare;
}

double StreetHintBoxWhite(const RoadTest::ShotPixels& a_rShot)
{
	return StreetCanvasShare(a_rShot, kStreetHintBox,
	                         [](int r, int g, int b) { return StreetLuminance(r, g, b) >= kStreetWhiteLuminance; });
}

// The value the HUD's score count last came to rest on; -1 when it never did.
int64_t StreetHudRestingScore(const std::vector<std::string>& a_rLines)
{
	const std::regex oShows(R"(Score HUD of player 0 shows (-?[0-9]+))");
	int64_t iShown = -1;
	for (const std::string& rLine : a_rLines) {
		std::smatch oMatch;
		if (std::regex_search(rLine, oMatch, oShows)) iShown = std::stoll(oMatch[1]);
	}
	return iShown;
}

// The level panel's play and first sprint (SampleLevelSelection.h), and the share of a control's
// box its focus frame takes when it shows (a band of the frame's width round the box) and when
// it does not.
constexpr StreetCanvasBox kStreetPlayBox = {SampleData::LEVELSELECTION_PANEL_X + SampleData::LEVELSELECTION_PLAY_X,
                                            SampleData::LEVELSELECTION_Y + SampleData::LEVELSELECTION_PLAY_Y,
                                            SampleData::LEVELSELECTION_PLAY_WIDTH,
                                            SampleData::LEVELSELECTION_PANEL_BUTTON_HEIGHT};
constexpr StreetCanvasBox kStreetSprint0Box = {
    SampleData::LEVELSELECTION_PANEL_X + SampleData::LEVELSELECTION_PLAY_X + SampleData::LEVELSELECTION_PLAY_WIDTH + 20.0,
    SampleData::LEVELSELECTION_Y + SampleData::LEVELSELECTION_PLAY_Y, SampleData::LEVELSELECTION_SPRINT_WIDTH,
    SampleData::LEVELSELECTION_PANEL_BUTTON_HEIGHT};
constexpr double kStreetFocusedFrameShare = 0.1;
constexpr double kStreetUnfocusedFrameShare = 0.02;
constexpr int kStreetFrameTolerance = 24;

constexpr uint32_t kStreetFrameColour = SampleData::UI_CONTROL_FRAME_COLOUR;

double StreetFocusFrameShare(const RoadTest::ShotPixels& a_rShot, const StreetCanvasBox& a_rBox)
{
	return StreetCanvasShare(a_rShot, a_rBox, [](int r, int g, int b) {
		return std::abs(r - int(kStreetFrameColour >> 16 & 0xFF)) <= kStreetFrameTolerance &&
		       std::abs(g - int(kStreetFrameColour >> 8 & 0xFF)) <= kStreetFrameTolerance &&
		       std::abs(b - int(kStreetFrameColour & 0xFF)) <= kStreetFrameTolerance;
	});
}

using GobbixStreetRoadTest = RoadTest::Fixture;

} // namespace

TEST_F(GobbixStreetRoadTest, TheStreetShowsItsSkyGroundAndBuildingsTakesPaintAndQuitsToTheMainMenuOnItsOwnBackdrop)
{
	const RoadTest::Outcome oOutcome = RoadTest::Run(
	    "gobbix",
	    {"-multiinstance", "-devframe", RoadTest::DETAIL_FRAME, "-devsavedir", RoadTest::SAVE_FOLDER, "-devshot",
	     RoadTest::SHOT_PREFIX, "-devshotevery", "2", "-devkeys", StreetKeys(), "-frames", kStreetFrames},
	    RoadTest::EndOnScreenAfterSchedule(kStreetMenuSeconds, [](const std::string& a_rScreen) { return a_rScreen == "LOOP_MAINMENU"; }));
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	EXPECT_TRUE(oOutcome.m_bInterrupted) << testing::PrintToString(RoadTest::Screens(oOutcome));
	const std::vector<std::string> vecLines = RoadTest::Log();
	const std::vector<std::string> vecFaults = RoadTest::Faults(vecLines);
	EXPECT_TRUE(vecFaults.empty()) << testing::PrintToString(vecFaults);
	const double dContinue = oOutcome.m_oSchedule.MarkReached("APlomLoadingScreen.Continue").m_dSecond;
	const double dPause = oOutcome.m_oSchedule.MarkReached("PauseMenu").m_dSecond;
	ASSERT_GE(dContinue, 0.0);
	ASSERT_GE(dPause, 0.0);

	// The level's shots before the pause, in time order.
	std::vector<std::string> vecLevel;
	for (const RoadTest::Shot& rShot : oOutcome.m_vecShots)
		if (rShot.Second() < dPause && rShot.Screen() == RoadTest::LEVEL_VIEW) vecLevel.push_back(rShot.File());
	ASSERT_FALSE(vecLevel.empty()) << testing::PrintToString(RoadTest::Screens(oOutcome));
	// The first view of play: sky, ground and buildings round the white hero in the middle. The
	// first shots may fall in the level's fade-in, which dims the hero below white; the roll's
	// first key, six of the game's seconds on, comes after it on any machine.
	const std::vector<double> vecRoll = oOutcome.m_oSchedule.KeyDownSeconds("W");
	ASSERT_FALSE(vecRoll.empty());
	double dHeroMiddle = 0.0;
	for (const RoadTest::Shot& rShot : oOutcome.m_vecShots)
		if (rShot.Second() < vecRoll.front() && rShot.Screen() == RoadTest::LEVEL_VIEW)
			dHeroMiddle = std::max(dHeroMiddle, RoadTest::CensusOf(rShot.File()).m_dHeroMiddle);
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
	for (const RoadTest::Shot& rShot : oOutcome.m_vecShots) {
		if (rShot.File() == *itPainted) break;
		if (rShot.Second() < dContinue) continue;
		const RoadTest::ShotCensus oShot = RoadTest::CensusOf(rShot.File());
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

TEST_F(GobbixStreetRoadTest, TheStreetIsFinishedThroughPickupInkAndWaterToItsExitAndTheInkedBuildingFadesBackToItsFacade)
{
	const RoadTest::Outcome oOutcome = RoadTest::Run(
	    "gobbix",
	    {"-multiinstance", "-devframe", RoadTest::DETAIL_FRAME, "-devsavedir", RoadTest::SAVE_FOLDER, "-devshot",
	     RoadTest::SHOT_PREFIX, "-devshotevery", kStreetEndShotEvery, "-devkeys", StreetEndKeys(), "-frames", kStreetEndFrames},
	    RoadTest::EndAfterSchedule(kStreetAfterLeftSeconds));
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	EXPECT_TRUE(oOutcome.m_bInterrupted) << testing::PrintToString(RoadTest::Screens(oOutcome));
	const std::vector<std::string> vecLines = RoadTest::Log();
	const std::vector<std::string> vecFaults = RoadTest::Faults(vecLines);
	EXPECT_TRUE(vecFaults.empty()) << testing::PrintToString(vecFaults);
	const std::vector<double> vecLocks = oOutcome.m_oSchedule.KeyDownSeconds("LCONTROL");
	ASSERT_GT(vecLocks.size(), kStreetExitLock);
	const double dExitLock = vecLocks[kStreetExitLock];
	const double dLevelSelection = oOutcome.m_oSchedule.MarkReached("APlomLevelSelection", kStreetAfterTheRoad).m_dSecond;
	ASSERT_GE(dLevelSelection, 0.0);

	// The profile the splash made (slot 0) holds the street as completed, with its time, its
	// points and the one medal those points earn; the route earns one.
	const auto [uiPoints, iMedal] = RouteTest::ExpectStoryLevelSaved(RoadTest::SAVE_FOLDER, 0, SampleData::STREET_LEVEL);
	ASSERT_GE(iMedal, 0);

	// Between the jump and the level selection: the score panel showing that medal's face, then
	// the reward rows.
	bool bScore = false, bMedal = false, bReward = false;
	for (const RoadTest::Shot& rShot : oOutcome.m_vecShots) {
		if (rShot.Second() <= dExitLock) continue;
		if (rShot.Second() >= dLevelSelection) break;
		const RoadTest::ShotPixels oShot(rShot.File());
		const bool bPanel = oShot.ColourShare(SampleData::END_PANEL_COLOUR & 0xFFFFFFu, kStreetPanelTolerance) >= kStreetScorePanelShare;
		const uint32_t uiMedalRGB = SampleData::END_MEDAL_COLOURS[iMedal] & 0xFFFFFFu;
		bScore = bScore || bPanel;
		bMedal = bMedal || (bPanel && oShot.ColourShare(uiMedalRGB, kStreetPanelTolerance) >= kStreetMedalShare);
		bReward = bReward || (bScore && oShot.ColourShare(kStreetRewardRowColour, kStreetPanelTolerance) >= kStreetRewardRowShare);
	}
	EXPECT_TRUE(bScore) << testing::PrintToString(RoadTest::Screens(oOutcome));
	EXPECT_TRUE(bMedal) << "medal " << iMedal + 1 << " for " << uiPoints << " points";
	EXPECT_TRUE(bReward) << testing::PrintToString(RoadTest::Screens(oOutcome));

	// The pickup hangs ahead of the hero before the briefing; the roll takes it: its points are
	// the save's odd part.
	const double dContinue = oOutcome.m_oSchedule.MarkReached("APlomLoadingScreen.Continue").m_dSecond;
	const double dBriefing = oOutcome.m_oSchedule.MarkReached("APlomChallengeScene").m_dSecond;
	ASSERT_GE(dBriefing, dContinue);
	bool bPickup = false;
	for (const RoadTest::Shot& rShot : oOutcome.m_vecShots) {
		if (rShot.Second() <= dContinue || rShot.Second() >= dBriefing) continue;
		bPickup = bPickup ||
		          RoadTest::ShotPixels(rShot.File()).ColourShare(SampleData::STREET_PICKUP_RGB, kStreetPickupTolerance) >= kStreetPickupShare;
	}
	EXPECT_TRUE(bPickup) << "no shot before the briefing shows the pickup";
	EXPECT_EQ(uiPoints % kStreetPointStep, uint32_t(SampleData::STREET_PICKUP_ENERGY) % kStreetPointStep) << uiPoints << " points";

	// From the HUD's return to the exit's lock: the hero inked in the pool (the HUD's swatch in the
	// ink's colour) and the dead end's facade dark with the ink; the last view at rest, long after
	// the ink's three seconds, shows the hero washed white in the pool's water and the facade back:
	// light grey, its windows dark, neither black nor the invalid texture's coloured noise.
	const double dHud = oOutcome.m_oSchedule.MarkReached("APlomHud").m_dSecond;
	ASSERT_GE(dHud, 0.0);
	bool bInkedHero = false, bInkedFacade = false;
	std::string strRest;
	for (const RoadTest::Shot& rShot : oOutcome.m_vecShots) {
		if (rShot.Second() <= dHud || rShot.Second() >= dExitLock) continue;
		const RoadTest::ShotPixels oShot(rShot.File());
		bInkedHero = bInkedHero || StreetInkedSwatchShare(oShot) >= kStreetInkedSwatchShare;
		bInkedFacade = bInkedFacade || StreetFacadeLookOf(oShot).m_dDark >= kStreetInkedFacadeDark;
		strRest = rShot.File();
	}
	EXPECT_TRUE(bInkedHero) << "no shot shows the hero inked";
	EXPECT_TRUE(bInkedFacade) << "no shot shows the dead end's facade inked";
	ASSERT_FALSE(strRest.empty());
	const RoadTest::ShotPixels oRest(strRest);
	EXPECT_LT(StreetInkedSwatchShare(oRest), kStreetInkedSwatchShare) << strRest;
	EXPECT_GE(RoadTest::CensusOf(oRest).m_dHeroMiddle, kStreetHeroShare) << strRest;
	EXPECT_GE(StreetWaterShare(oRest), kStreetWaterShare) << strRest;
	const StreetFacadeLook oFacade = StreetFacadeLookOf(oRest);
	EXPECT_GE(oFacade.m_dMean, kStreetFacadeMinMean) << strRest << ": " << StreetLookText(oFacade);
	EXPECT_GE(oFacade.m_dDark, kStreetWindowsMinShare) << strRest << ": " << StreetLookText(oFacade);
	EXPECT_LE(oFacade.m_dDark, kStreetWindowsMaxShare) << strRest << ": " << StreetLookText(oFacade);
	EXPECT_LT(oFacade.m_dBlack, kStreetFacadeMaxNoise) << strRest << ": " << StreetLookText(oFacade);
	EXPECT_LT(oFacade.m_dColoured, kStreetFacadeMaxNoise) << strRest << ": " << StreetLookText(oFacade);

	// The exit, from the letterbox's push to the score screen, seen from the door's camera: the
	// hero in the middle over the pool's water, then a view of the door and the pool with the hero
	// gone into it, before the fade; never a flat view, never a hint's box while no hint plays.
	const double dExit = oOutcome.m_oSchedule.NotedAfter("LetterBox", dExitLock);
	const double dScoreMenu = oOutcome.m_oSchedule.MarkReached("ScoreMenu").m_dSecond;
	ASSERT_GT(dExit, dExitLock);
	ASSERT_GT(dScoreMenu, dExit);
	std::string strHeroAtExit, strHeroGone;
	for (const RoadTest::Shot& rShot : oOutcome.m_vecShots) {
		if (rShot.Second() <= dExit || rShot.Second() >= dScoreMenu) continue;
		const std::string& rFile = rShot.File();
		const RoadTest::ShotPixels oShot(rFile);
		if (StreetIsBlack(oShot) || StreetIsFading(oShot)) continue;
		EXPECT_FALSE(StreetIsFlat(oShot)) << rFile;
		EXPECT_LT(StreetHintBoxWhite(oShot), kStreetHintBoxMaxWhite) << rFile;
		if (StreetWaterShare(oShot) < kStreetWaterShare) continue;
		if (RoadTest::CensusOf(oShot).m_dHeroMiddle >= kStreetHeroShare)
			strHeroAtExit = strHeroAtExit.empty() ? rFile : strHeroAtExit;
		else if (!strHeroAtExit.empty())
			strHeroGone = rFile;
	}
	EXPECT_FALSE(strHeroAtExit.empty()) << "no shot of the exit shows the hero over the pool";
	EXPECT_FALSE(strHeroGone.empty()) << "no shot of the exit shows the hero gone into the door";

	// The HUD's count came to rest on the points the score screen showed and the save holds.
	EXPECT_EQ(StreetHudRestingScore(vecLines), int64_t(uiPoints));

	// The street's level panel: focused on play, RIGHT to the first sprint, LEFT back to play.
	const std::vector<double> vecRight = oOutcome.m_oSchedule.KeyDownSeconds("RIGHT");
	const std::vector<double> vecLeft = oOutcome.m_oSchedule.KeyDownSeconds("LEFT");
	ASSERT_EQ(vecRight.size(), 1u);
	ASSERT_EQ(vecLeft.size(), 1u);
	std::string strOnSprint, strBackOnPlay;
	for (const RoadTest::Shot& rShot : oOutcome.m_vecShots) {
		const double dSecond = rShot.Second();
		if (dSecond > vecRight[0] + kStreetKeyMargin && dSecond < vecLeft[0] - kStreetKeyMargin) strOnSprint = rShot.File();
		if (dSecond > vecLeft[0] + kStreetKeyMargin) strBackOnPlay = rShot.File();
	}
	ASSERT_FALSE(strOnSprint.empty());
	ASSERT_FALSE(strBackOnPlay.empty());
	const RoadTest::ShotPixels oOnSprint(strOnSprint), oBackOnPlay(strBackOnPlay);
	EXPECT_GE(StreetFocusFrameShare(oOnSprint, kStreetSprint0Box), kStreetFocusedFrameShare) << strOnSprint;
	EXPECT_LT(StreetFocusFrameShare(oOnSprint, kStreetPlayBox), kStreetUnfocusedFrameShare) << strOnSprint;
	EXPECT_GE(StreetFocusFrameShare(oBackOnPlay, kStreetPlayBox), kStreetFocusedFrameShare) << strBackOnPlay;
	EXPECT_LT(StreetFocusFrameShare(oBackOnPlay, kStreetSprint0Box), kStreetUnfocusedFrameShare) << strBackOnPlay;
}
