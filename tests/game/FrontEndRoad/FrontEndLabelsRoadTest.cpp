// The built program's menus as a player reads them, headless on the sample data with its save
// ("Ann", the tutorial's level done): the title's prompt, the main menu, the level selection and
// its level panel, the pause menu and its question hold text inside the box of the focused
// control (or of the prompt), the focus shows on that control alone, and two different labels
// look different. Another road names a second profile on the profile choice's name entry and
// deletes it again. Text is found as the pixels of a box that are neither of the control's
// backs, so blocks drawn for missing glyphs count as well as glyphs. Each screen's keys wait for
// it (RoadRun.h) and come four of the game's seconds apart, so that a shot every two seconds
// shows each state; a shot is judged as the last one before the next key.

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "game/MemoryCard/EnSaveData.h"
#include "tests/game/FrontEndRoad/RoadRun.h"
#include "tools/sampledata/SampleFrontEndScenes.h"
#include "tools/sampledata/SampleLevelSelection.h"
#include "tools/sampledata/SampleProfileScenes.h"
#include "tools/sampledata/SampleSave.h"
#include "tools/sampledata/SampleTitleScenes.h"
#include "tools/sampledata/SampleUI.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace {

using namespace SampleData;

// A box on the authored 1920 x 1080 canvas.
struct LabelsRoadBox
{
	double m_dX, m_dY, m_dWidth, m_dHeight;
};

// A shot read back as RGB.
struct LabelsRoadShot
{
	std::string m_strFile;
	double m_dSecond = 0.0;
	int m_iWidth = 0;
	int m_iHeight = 0;
	std::vector<unsigned char> m_vecRGB;

	bool Load()
	{
		int iChannels = 0;
		unsigned char* pPixels = stbi_load(m_strFile.c_str(), &m_iWidth, &m_iHeight, &iChannels, 3);
		if (pPixels == nullptr) return false;
		m_vecRGB.assign(pPixels, pPixels + size_t(m_iWidth) * size_t(m_iHeight) * 3);
		stbi_image_free(pPixels);
		return true;
	}

	// Whether the pixel at (x, y) of the shot shows none of the colours (0xRRGGBB, each channel
	// within the margin).
	bool Differs(int a_iX, int a_iY, const std::vector<uint32_t>& a_rvecColours) const
	{
		const unsigned char* pRGB = m_vecRGB.data() + (size_t(a_iY) * size_t(m_iWidth) + size_t(a_iX)) * 3;
		for (uint32_t uiColour : a_rvecColours) {
			bool bNear = true;
			for (int c = 0; c < 3; ++c)
				bNear = bNear && std::abs(int(pRGB[c]) - int((uiColour >> (16 - 8 * c)) & 0xFF)) <= kLabelsRoadMargin;
			if (bNear) return false;
		}
		return true;
	}

	// Per pixel of the box on the shot, row by row: whether it shows none of the colours.
	std::vector<bool> Mask(const LabelsRoadBox& a_rBox, const std::vector<uint32_t>& a_rvecColours) const
	{
		// The canvas is scaled as the UI scales it: to 1/256 above the display's ratio.
		const double dScaleX = std::ceil(m_iWidth / double(UI_CANVAS_WIDTH) * 256.0) / 256.0;
		const double dScaleY = std::ceil(m_iHeight / double(UI_CANVAS_HEIGHT) * 256.0) / 256.0;
		const int iLeft = int(std::ceil(a_rBox.m_dX * dScaleX));
		const int iTop = int(std::ceil(a_rBox.m_dY * dScaleY));
		const int iRight = std::min(m_iWidth, int((a_rBox.m_dX + a_rBox.m_dWidth) * dScaleX));
		const int iBottom = std::min(m_iHeight, int((a_rBox.m_dY + a_rBox.m_dHeight) * dScaleY));
		std::vector<bool> vecMask;
		for (int y = iTop; y < iBottom; ++y)
			for (int x = iLeft; x < iRight; ++x) vecMask.push_back(Differs(x, y, a_rvecColours));
		return vecMask;
	}

	static constexpr int kLabelsRoadMargin = 24;
};

size_t LabelsRoadCount(const std::vector<bool>& a_rvecMask)
{
	return size_t(std::count(a_rvecMask.begin(), a_rvecMask.end(), true));
}

// A text of a few characters covers this many of its box's pixels or more.
constexpr size_t kLabelsRoadGlyphPixels = 20;

uint32_t LabelsRoadRGB(uint32_t a_uiColour)
{
	return a_uiColour & 0xFFFFFF;
}

// What a focused control shows round its text and behind it; an unfocused one, its back.
const std::vector<uint32_t> s_vecLabelsRoadFocused = {LabelsRoadRGB(UI_CONTROL_FOCUS_BACK_COLOUR),
                                                      LabelsRoadRGB(UI_CONTROL_FRAME_COLOUR)};
const std::vector<uint32_t> s_vecLabelsRoadUnfocused = {LabelsRoadRGB(UI_CONTROL_BACK_COLOUR)};

// The box a control's text is drawn in: inside its frame, off its sides.
LabelsRoadBox LabelsRoadTextBox(double a_dX, double a_dY, double a_dWidth, double a_dHeight)
{
	const double dFrame = UI_CONTROL_FRAME_WIDTH + 2.0;
	return {a_dX + dFrame, a_dY + dFrame, a_dWidth - 2.0 * dFrame, a_dHeight - 2.0 * dFrame};
}

// The focus frame's left side, half way down the control.
LabelsRoadBox LabelsRoadFrameSide(double a_dX, double a_dY, double a_dHeight)
{
	return {a_dX + 1.0, a_dY + a_dHeight / 2.0 - 4.0, UI_CONTROL_FRAME_WIDTH - 2.0, 8.0};
}

LabelsRoadBox MainMenuButton(size_t a_uiRow)
{
	return {TITLE_MENU_X, TITLE_MENU_Y + double(a_uiRow) * (TITLE_BUTTON_HEIGHT + TITLE_BUTTON_GAP), TITLE_BUTTON_WIDTH,
	        TITLE_BUTTON_HEIGHT};
}

size_t MainMenuRow(const char16_t* a_wszId)
{
	for (size_t i = 0; i < std::size(TITLE_MENU_BUTTONS); ++i)
		if (std::u16string(TITLE_MENU_BUTTONS[i].m_wszId) == a_wszId) return i;
	return 0;
}

// The run's shots, in the order they were taken, each with the second it was saved at (the log's
// "[devshot] <file> saved (<seconds>s)"), at most a frame's step after its name.
std::vector<LabelsRoadShot> LabelsRoadShots(const std::vector<std::string>& a_rvecLines)
{
	std::vector<LabelsRoadShot> vecShots;
	const std::regex oSaved(R"(\[devshot\] ()" + std::string(RoadTest::SHOT_PREFIX) + R"(_[0-9.]+\.png) saved \(([0-9.]+)s\))");
	for (const std::string& rLine : a_rvecLines) {
		std::smatch oMatch;
		if (!std::regex_search(rLine, oMatch, oSaved)) continue;
		LabelsRoadShot oShot;
		oShot.m_strFile = oMatch[1];
		oShot.m_dSecond = std::stod(oMatch[2]);
		vecShots.push_back(std::move(oShot));
	}
	std::sort(vecShots.begin(), vecShots.end(),
	          [](const LabelsRoadShot& a, const LabelsRoadShot& b) { return a.m_dSecond < b.m_dSecond; });
	return vecShots;
}

// The last shot before a_dBefore (the next key's second) of the backdrop loop a_szScreen, read
// back; null when there is none after a_dAfter (the key that opened the screen).
const LabelsRoadShot* LabelsRoadShotOf(std::vector<LabelsRoadShot>& a_rvecShots, const char* a_szScreen,
                                       double a_dAfter, double a_dBefore)
{
	LabelsRoadShot* pFound = nullptr;
	for (LabelsRoadShot& rShot : a_rvecShots)
		if (rShot.m_dSecond > a_dAfter && rShot.m_dSecond < a_dBefore && RoadTest::ShotScreen(rShot.m_strFile) == a_szScreen)
			pFound = &rShot;
	if (pFound == nullptr || !pFound->Load()) return nullptr;
	return pFound;
}

// The same, for a screen over the level, which no backdrop loop shows.
const LabelsRoadShot* LabelsRoadLastShot(std::vector<LabelsRoadShot>& a_rvecShots, double a_dAfter, double a_dBefore)
{
	LabelsRoadShot* pFound = nullptr;
	for (LabelsRoadShot& rShot : a_rvecShots)
		if (rShot.m_dSecond > a_dAfter && rShot.m_dSecond < a_dBefore) pFound = &rShot;
	if (pFound == nullptr || !pFound->Load()) return nullptr;
	return pFound;
}

// The focused control of the box shows its text and its frame.
void ExpectFocusedLabel(const LabelsRoadShot& a_rShot, const LabelsRoadBox& a_rControl, const char* a_szWhat)
{
	const LabelsRoadBox oText = LabelsRoadTextBox(a_rControl.m_dX, a_rControl.m_dY, a_rControl.m_dWidth, a_rControl.m_dHeight);
	EXPECT_GE(LabelsRoadCount(a_rShot.Mask(oText, s_vecLabelsRoadFocused)), kLabelsRoadGlyphPixels)
	    << a_szWhat << ": no text in " << a_rShot.m_strFile;
	const std::vector<bool> vecFrame = a_rShot.Mask(LabelsRoadFrameSide(a_rControl.m_dX, a_rControl.m_dY, a_rControl.m_dHeight),
	                                                {LabelsRoadRGB(UI_CONTROL_FRAME_COLOUR)});
	EXPECT_EQ(LabelsRoadCount(vecFrame), 0u) << a_szWhat << ": no focus frame in " << a_rShot.m_strFile;
}

// An unfocused control of the box shows its text on its back, and no frame.
void ExpectUnfocusedLabel(const LabelsRoadShot& a_rShot, const LabelsRoadBox& a_rControl, const char* a_szWhat)
{
	const LabelsRoadBox oText = LabelsRoadTextBox(a_rControl.m_dX, a_rControl.m_dY, a_rControl.m_dWidth, a_rControl.m_dHeight);
	EXPECT_GE(LabelsRoadCount(a_rShot.Mask(oText, s_vecLabelsRoadUnfocused)), kLabelsRoadGlyphPixels)
	    << a_szWhat << ": no text in " << a_rShot.m_strFile;
	const std::vector<bool> vecFrame = a_rShot.Mask(LabelsRoadFrameSide(a_rControl.m_dX, a_rControl.m_dY, a_rControl.m_dHeight),
	                                                {LabelsRoadRGB(UI_CONTROL_FRAME_COLOUR)});
	EXPECT_EQ(LabelsRoadCount(vecFrame), vecFrame.size()) << a_szWhat << ": a focus frame in " << a_rShot.m_strFile;
}

// The text of two equal boxes differs in this many pixels or more.
constexpr size_t kLabelsRoadDifferentPixels = 20;

size_t LabelsRoadDifference(const std::vector<bool>& a_rvecA, const std::vector<bool>& a_rvecB)
{
	size_t uiDifferent = 0;
	for (size_t i = 0; i < std::min(a_rvecA.size(), a_rvecB.size()); ++i) uiDifferent += a_rvecA[i] != a_rvecB[i] ? 1 : 0;
	return uiDifferent + std::max(a_rvecA.size(), a_rvecB.size()) - std::min(a_rvecA.size(), a_rvecB.size());
}

// An entry of a road's schedule: a key, the game's second after its screen's mark it goes down
// at and how long it is held; or a mark ("@Name"), which the keys after it wait for.
struct LabelsRoadKey
{
	const char* m_szKey;
	double m_dSecond;
	double m_dHold;
};

// A press held long enough for the splash, which polls the keys, and an arrow's tap: shorter
// than the menus' repeat delay by the game's clock, which times both.
constexpr double kLabelsRoadPress = 0.4;
constexpr double kLabelsRoadArrow = 0.05;
// The keys on one screen, this many of the game's seconds apart.
constexpr double kLabelsRoadStep = 4.0;

LabelsRoadKey LabelsRoadMark(const char* a_szMark)
{
	return {a_szMark, 0.0, 0.0};
}

bool IsLabelsRoadMark(const LabelsRoadKey& a_rKey)
{
	return a_rKey.m_szKey[0] == '@';
}

// The "-devkeys" text of the schedule.
std::string LabelsRoadKeys(const std::vector<LabelsRoadKey>& a_rvecKeys)
{
	std::string strKeys;
	for (const LabelsRoadKey& rKey : a_rvecKeys)
		strKeys += (strKeys.empty() ? "" : ",") + (IsLabelsRoadMark(rKey) ? std::string(rKey.m_szKey)
		                                                                  : RoadTest::KeyEntry(rKey.m_szKey, rKey.m_dSecond,
		                                                                                       rKey.m_dSecond + rKey.m_dHold));
	return strKeys;
}

// The skipped intro clips and the title, which leads to the main menu.
std::vector<LabelsRoadKey> LabelsRoadToMainMenu()
{
	return {LabelsRoadMark("@PublisherLogo"), {"RETURN", 0.5, kLabelsRoadPress}, LabelsRoadMark("@APlomSplash"),
	        {"RETURN", kLabelsRoadStep, kLabelsRoadPress}, LabelsRoadMark("@APlomMainMenu")};
}

// The wall-clock second the a_uiKey-th press (from 0) of a_szKey after the a_uiTime-th reach of
// the mark a_szMark went down at, by the log.
double LabelsRoadKeySecond(const RoadTest::Outcome& a_rOutcome, const char* a_szMark, const char* a_szKey, size_t a_uiKey = 0,
                           size_t a_uiTime = 0)
{
	const double dSecond = a_rOutcome.m_oSchedule.KeyDownAfterMark(a_szMark, a_szKey, a_uiKey, a_uiTime);
	EXPECT_GE(dSecond, 0.0) << a_szKey << " " << a_uiKey << " after " << a_szMark << " " << a_uiTime << " never went down";
	return dSecond >= 0.0 ? dSecond : 1e9;
}

// Runs the schedule; the run is interrupted (as a close of the window) a_dAfterLast of the
// game's seconds after its last key went down.
RoadTest::Outcome LabelsRoadRun(const std::vector<LabelsRoadKey>& a_rvecKeys, double a_dAfterLast)
{
	return RoadTest::Run("gobbix",
	                     {"-multiinstance", "-devframe", RoadTest::DETAIL_FRAME, "-devsavedir", SAVE_FOLDER, "-devshot",
	                      RoadTest::SHOT_PREFIX, "-devshotevery", "2", "-devkeys", LabelsRoadKeys(a_rvecKeys), "-frames", "40000"},
	                     RoadTest::EndAfterSchedule(a_dAfterLast));
}

// With a profile in the save, the title leads to the main menu, with the story button focused.
// Down to free paint and up again, then the story button opens the level selection, focused on
// level 0, and RETURN there opens the level panel of that completed level, focused on play, with
// its best time.
std::vector<LabelsRoadKey> LabelsRoadMenusKeys()
{
	std::vector<LabelsRoadKey> vecKeys = LabelsRoadToMainMenu();
	vecKeys.push_back({"DOWN", kLabelsRoadStep, kLabelsRoadArrow});
	vecKeys.push_back({"UP", 2.0 * kLabelsRoadStep, kLabelsRoadArrow});
	vecKeys.push_back({"RETURN", 3.0 * kLabelsRoadStep, kLabelsRoadPress});
	vecKeys.push_back(LabelsRoadMark("@APlomLevelSelection"));
	vecKeys.push_back({"RETURN", kLabelsRoadStep, kLabelsRoadPress});
	return vecKeys;
}

// As far as the level panel, then play, the first track, and the loading screen's "Continue";
// ESCAPE in the level pauses it, two steps down reach quit, whose question focuses yes.
std::vector<LabelsRoadKey> LabelsRoadPauseKeys()
{
	std::vector<LabelsRoadKey> vecKeys = LabelsRoadToMainMenu();
	const std::vector<LabelsRoadKey> vecToLevel = {
	    {"RETURN", kLabelsRoadStep, kLabelsRoadPress},      LabelsRoadMark("@APlomLevelSelection"),
	    {"RETURN", kLabelsRoadStep, kLabelsRoadPress},      LabelsRoadMark("@Play"),
	    {"RETURN", 1.0, kLabelsRoadPress},                  LabelsRoadMark("@TrackField"),
	    {"RETURN", 1.0, kLabelsRoadPress},                  LabelsRoadMark("@APlomLoadingScreen.Continue"),
	    {"RETURN", 1.0, kLabelsRoadPress},                  LabelsRoadMark("@AInGameState"),
	    {"ESCAPE", kLabelsRoadStep, kLabelsRoadArrow},      LabelsRoadMark("@PauseMenu"),
	    {"DOWN", kLabelsRoadStep, kLabelsRoadArrow},        {"DOWN", 2.0 * kLabelsRoadStep, kLabelsRoadArrow},
	    {"RETURN", 3.0 * kLabelsRoadStep, kLabelsRoadPress},
	};
	vecKeys.insert(vecKeys.end(), vecToLevel.begin(), vecToLevel.end());
	return vecKeys;
}

using FrontEndLabelsRoadTest = RoadTest::Fixture;

} // namespace

TEST_F(FrontEndLabelsRoadTest, TheTitleMainMenuAndLevelSelectionShowTheirTextsAndTheFocusedControl)
{
	const std::vector<LabelsRoadKey> vecKeys = LabelsRoadMenusKeys();
	const RoadTest::Outcome oOutcome = LabelsRoadRun(vecKeys, kLabelsRoadStep);
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	const std::vector<std::string> vecLines = RoadTest::Log();
	EXPECT_TRUE(oOutcome.m_bInterrupted);
	EXPECT_TRUE(RoadTest::Faults(vecLines).empty()) << testing::PrintToString(RoadTest::Faults(vecLines));
	std::vector<LabelsRoadShot> vecShots = LabelsRoadShots(vecLines);
	const double dTitleKey = LabelsRoadKeySecond(oOutcome, "APlomSplash", "RETURN");
	const double dDownKey = LabelsRoadKeySecond(oOutcome, "APlomMainMenu", "DOWN");
	const double dUpKey = LabelsRoadKeySecond(oOutcome, "APlomMainMenu", "UP");
	const double dStoryKey = LabelsRoadKeySecond(oOutcome, "APlomMainMenu", "RETURN");
	const double dLevelKey = LabelsRoadKeySecond(oOutcome, "APlomLevelSelection", "RETURN");

	// The title: its prompt over the title loop.
	const LabelsRoadShot* pTitle = LabelsRoadShotOf(vecShots, "LOOP_TITLE", 0.0, dTitleKey);
	ASSERT_NE(pTitle, nullptr) << testing::PrintToString(RoadTest::Screens(oOutcome));
	const LabelsRoadBox oPrompt = {160.0, 860.0, 600.0, 48.0};
	const uint32_t uiTitleLoop = BACKDROP_CLIPS[0].m_uiColourRGB;
	EXPECT_GE(LabelsRoadCount(pTitle->Mask(oPrompt, {uiTitleLoop})), kLabelsRoadGlyphPixels) << pTitle->m_strFile;

	// The main menu: the story button focused, free paint not; then free paint focused.
	const LabelsRoadShot* pStory = LabelsRoadShotOf(vecShots, "LOOP_MAINMENU", dTitleKey, dDownKey);
	const LabelsRoadShot* pFreePaint = LabelsRoadShotOf(vecShots, "LOOP_MAINMENU", dDownKey, dUpKey);
	ASSERT_TRUE(pStory != nullptr && pFreePaint != nullptr) << testing::PrintToString(RoadTest::Screens(oOutcome));
	const LabelsRoadBox oStoryButton = MainMenuButton(MainMenuRow(u"Story"));
	const LabelsRoadBox oFreePaintButton = MainMenuButton(MainMenuRow(u"FreePaint"));
	ExpectFocusedLabel(*pStory, oStoryButton, "story");
	ExpectUnfocusedLabel(*pStory, oFreePaintButton, "free paint");
	ExpectFocusedLabel(*pFreePaint, oFreePaintButton, "free paint");
	ExpectUnfocusedLabel(*pFreePaint, oStoryButton, "story");
	// The two labels, each focused: "Story" and "Free paint" look different.
	const std::vector<bool> vecStory =
	    pStory->Mask(LabelsRoadTextBox(oStoryButton.m_dX, oStoryButton.m_dY, oStoryButton.m_dWidth, oStoryButton.m_dHeight),
	                 s_vecLabelsRoadFocused);
	const std::vector<bool> vecFreePaint = pFreePaint->Mask(
	    LabelsRoadTextBox(oFreePaintButton.m_dX, oFreePaintButton.m_dY, oFreePaintButton.m_dWidth, oFreePaintButton.m_dHeight),
	    s_vecLabelsRoadFocused);
	EXPECT_GE(LabelsRoadDifference(vecStory, vecFreePaint), kLabelsRoadDifferentPixels);

	// The level selection: level 0 focused, showing its name; then its panel, focused on play,
	// with the level's name and best time.
	const char* szMap = "LOOP_MAP_02"; // two levels unlocked: the second map stage
	const LabelsRoadShot* pLevels = LabelsRoadShotOf(vecShots, szMap, dStoryKey, dLevelKey);
	const LabelsRoadShot* pPanel = LabelsRoadShotOf(vecShots, szMap, dLevelKey, 1e9);
	ASSERT_TRUE(pLevels != nullptr && pPanel != nullptr) << testing::PrintToString(RoadTest::Screens(oOutcome));
	const LabelsRoadBox oLevel0 = {LEVELSELECTION_X, LEVELSELECTION_Y, LEVELSELECTION_BUTTON_WIDTH, LEVELSELECTION_BUTTON_HEIGHT};
	ExpectFocusedLabel(*pLevels, oLevel0, "level 0");
	const std::vector<bool> vecLevel0 =
	    pLevels->Mask(LabelsRoadTextBox(oLevel0.m_dX, oLevel0.m_dY, oStoryButton.m_dWidth, oLevel0.m_dHeight), s_vecLabelsRoadFocused);
	const std::vector<bool> vecStoryAsWide = pStory->Mask(
	    LabelsRoadTextBox(oStoryButton.m_dX, oStoryButton.m_dY, oStoryButton.m_dWidth, oStoryButton.m_dHeight), s_vecLabelsRoadFocused);
	EXPECT_GE(LabelsRoadDifference(vecLevel0, vecStoryAsWide), kLabelsRoadDifferentPixels);

	const double dPanelX = LEVELSELECTION_PANEL_X;
	const double dPanelY = LEVELSELECTION_Y;
	ExpectFocusedLabel(*pPanel,
	                   {dPanelX + LEVELSELECTION_PLAY_X, dPanelY + LEVELSELECTION_PLAY_Y, LEVELSELECTION_PLAY_WIDTH,
	                    LEVELSELECTION_PANEL_BUTTON_HEIGHT},
	                   "play");
	const uint32_t uiPanel = 0x182438;
	EXPECT_GE(LabelsRoadCount(pPanel->Mask({dPanelX + 24.0, dPanelY + 16.0, 700.0, 48.0}, {uiPanel})), kLabelsRoadGlyphPixels)
	    << "the level's name";
	EXPECT_GE(LabelsRoadCount(pPanel->Mask({dPanelX + 300.0, dPanelY + 76.0, 240.0, 40.0}, {uiPanel})), kLabelsRoadGlyphPixels)
	    << "the best time";
	// Level 0's button no longer shows the focus, which play took.
	const std::vector<bool> vecLevelFrame =
	    pPanel->Mask(LabelsRoadFrameSide(oLevel0.m_dX, oLevel0.m_dY, oLevel0.m_dHeight), {LabelsRoadRGB(UI_CONTROL_FRAME_COLOUR)});
	EXPECT_EQ(LabelsRoadCount(vecLevelFrame), vecLevelFrame.size());
}

TEST_F(FrontEndLabelsRoadTest, ThePauseMenuAndItsQuestionShowTheirTextsAndTheFocusedControl)
{
	const std::vector<LabelsRoadKey> vecKeys = LabelsRoadPauseKeys();
	const RoadTest::Outcome oOutcome = LabelsRoadRun(vecKeys, kLabelsRoadStep);
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	const std::vector<std::string> vecLines = RoadTest::Log();
	EXPECT_TRUE(oOutcome.m_bInterrupted);
	EXPECT_EQ(RoadTest::Matching(vecLines, "Quit requested in game state AInGameState$").size(), 1u);
	EXPECT_TRUE(RoadTest::Faults(vecLines).empty()) << testing::PrintToString(RoadTest::Faults(vecLines));
	std::vector<LabelsRoadShot> vecShots = LabelsRoadShots(vecLines);
	const double dPauseKey = LabelsRoadKeySecond(oOutcome, "AInGameState", "ESCAPE");
	const double dDownKey = LabelsRoadKeySecond(oOutcome, "PauseMenu", "DOWN");
	const double dSecondDownKey = LabelsRoadKeySecond(oOutcome, "PauseMenu", "DOWN", 1);
	const double dQuitKey = LabelsRoadKeySecond(oOutcome, "PauseMenu", "RETURN");

	// The pause menu over the level: resume focused, quit not; then, after the second DOWN, quit focused.
	const LabelsRoadShot* pPause = LabelsRoadLastShot(vecShots, dPauseKey, dDownKey);
	const LabelsRoadShot* pQuit = LabelsRoadLastShot(vecShots, dSecondDownKey + 0.5, dQuitKey);
	ASSERT_TRUE(pPause != nullptr && pQuit != nullptr);
	const auto fnEntry = [](int a_iRow) { return LabelsRoadBox{760.0, 240.0 + 80.0 * a_iRow, 400.0, 60.0}; };
	ExpectFocusedLabel(*pPause, fnEntry(0), "resume");
	ExpectUnfocusedLabel(*pPause, fnEntry(2), "quit");
	ExpectFocusedLabel(*pQuit, fnEntry(2), "quit");
	ExpectUnfocusedLabel(*pQuit, fnEntry(0), "resume");
	EXPECT_GE(LabelsRoadDifference(pPause->Mask(LabelsRoadTextBox(760.0, 240.0, 400.0, 60.0), s_vecLabelsRoadFocused),
	                               pQuit->Mask(LabelsRoadTextBox(760.0, 400.0, 400.0, 60.0), s_vecLabelsRoadFocused)),
	          kLabelsRoadDifferentPixels);

	// The question: its title and message, yes focused and no not.
	const LabelsRoadShot* pQuestion = LabelsRoadLastShot(vecShots, dQuitKey + 2.0, 1e9);
	ASSERT_NE(pQuestion, nullptr);
	// The pause menu doubles the dialog's position.
	const double dX = 2.0 * CONFIRMATION_X;
	const double dY = 2.0 * CONFIRMATION_Y;
	ExpectFocusedLabel(*pQuestion, {dX + 120.0, dY + 280.0, 240.0, 60.0}, "yes");
	ExpectUnfocusedLabel(*pQuestion, {dX + 440.0, dY + 280.0, 240.0, 60.0}, "no");
	EXPECT_GE(LabelsRoadCount(pQuestion->Mask({dX + 40.0, dY + 90.0, 720.0, 120.0}, {0x203040})), kLabelsRoadGlyphPixels)
	    << "the question";
}

namespace {

// From the main menu, five steps down to "Profiles"; on the profile choice four down to the name
// entry, where "A", right, "B", six right to the command list (past the alphabet's first row) and
// two down to "Done" name a profile, which the first free slot (1) takes and the main menu
// follows; again to the profile choice, five down to the deletion, one down to slot 2 and yes.
// Arrows whose screens no shot judges come a second apart.

// a_iCount taps of a_szArrow a second apart from a second on, then RETURN.
void LabelsRoadStepsAndPress(std::vector<LabelsRoadKey>& a_rvecKeys, const char* a_szArrow, int a_iCount)
{
	for (int i = 1; i <= a_iCount; ++i) a_rvecKeys.push_back({a_szArrow, double(i), kLabelsRoadArrow});
	a_rvecKeys.push_back({"RETURN", double(a_iCount + 1), kLabelsRoadPress});
}

std::vector<LabelsRoadKey> LabelsRoadProfileKeys()
{
	std::vector<LabelsRoadKey> vecKeys = LabelsRoadToMainMenu();
	LabelsRoadStepsAndPress(vecKeys, "DOWN", 5);
	vecKeys.push_back(LabelsRoadMark("@APlomChooseProfileMenu"));
	LabelsRoadStepsAndPress(vecKeys, "DOWN", 4);
	vecKeys.push_back(LabelsRoadMark("@APlomGermanicNameEntry"));
	vecKeys.push_back({"RETURN", 2.0, kLabelsRoadArrow});
	vecKeys.push_back({"RIGHT", 3.0, kLabelsRoadArrow});
	vecKeys.push_back({"RETURN", 4.0, kLabelsRoadArrow});
	for (int i = 0; i < 6; ++i) vecKeys.push_back({"RIGHT", 5.0 + i, kLabelsRoadArrow});
	vecKeys.push_back({"DOWN", 11.0, kLabelsRoadArrow});
	vecKeys.push_back({"DOWN", 12.0, kLabelsRoadArrow});
	vecKeys.push_back({"RETURN", 12.0 + kLabelsRoadStep, kLabelsRoadPress});
	vecKeys.push_back(LabelsRoadMark("@APlomMainMenu"));
	LabelsRoadStepsAndPress(vecKeys, "DOWN", 5);
	vecKeys.push_back(LabelsRoadMark("@APlomChooseProfileMenu"));
	LabelsRoadStepsAndPress(vecKeys, "DOWN", 5);
	vecKeys.push_back(LabelsRoadMark("@APlomDeleteProfileMenu"));
	vecKeys.push_back({"DOWN", kLabelsRoadStep, kLabelsRoadArrow});
	vecKeys.push_back({"RETURN", 2.0 * kLabelsRoadStep, kLabelsRoadPress});
	vecKeys.push_back(LabelsRoadMark("@Yes"));
	vecKeys.push_back({"RETURN", 2.0, kLabelsRoadPress});
	return vecKeys;
}
const char16_t* const kLabelsRoadName = u"AB";

// Byte offsets of a save slot's record and, in it, of its used flag and profile name.
constexpr size_t kLabelsRoadSlotsAt = 12;
constexpr size_t kLabelsRoadNameAt = 4;

} // namespace

TEST_F(FrontEndLabelsRoadTest, TheProfileChoiceNamesASecondProfileOnTheNameEntryAndTheDeletionRemovesIt)
{
	const std::vector<LabelsRoadKey> vecKeys = LabelsRoadProfileKeys();
	const RoadTest::Outcome oOutcome = LabelsRoadRun(vecKeys, kLabelsRoadStep + 1.0);
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	const std::vector<std::string> vecLines = RoadTest::Log();
	EXPECT_TRUE(oOutcome.m_bInterrupted);
	EXPECT_TRUE(RoadTest::Faults(vecLines).empty()) << testing::PrintToString(RoadTest::Faults(vecLines));
	// The name entry's RETURNs: the letters "A" and "B", then "Done"; the second profile choice's
	// RETURN opens the deletion, which chooses slot 2 and deletes it; the question's yes.
	const double dNameKey = LabelsRoadKeySecond(oOutcome, "APlomGermanicNameEntry", "RETURN");
	const double dSecondLetterKey = LabelsRoadKeySecond(oOutcome, "APlomGermanicNameEntry", "RETURN", 1);
	const double dDoneKey = LabelsRoadKeySecond(oOutcome, "APlomGermanicNameEntry", "RETURN", 2);
	const double dDeletionKey = LabelsRoadKeySecond(oOutcome, "APlomChooseProfileMenu", "RETURN", 0, 1);
	const double dChosenKey = LabelsRoadKeySecond(oOutcome, "APlomDeleteProfileMenu", "DOWN");
	const double dDeleteKey = LabelsRoadKeySecond(oOutcome, "APlomDeleteProfileMenu", "RETURN");
	const double dYesKey = LabelsRoadKeySecond(oOutcome, "Yes", "RETURN");
	// The new profile's save and the deletion's.
	EXPECT_EQ(RoadTest::Matching(vecLines, R"(\[devsavedir\] write .*: 0$)").size(), 2u)
	    << testing::PrintToString(RoadTest::Matching(vecLines, R"(\[devsavedir\])"));

	// Slot 1 holds the name typed and is free again; Ann's and Bo's slots are as they were.
	const std::string strSave = VarenTest::ReadWholeFile(std::string(SAVE_FOLDER) + "/SaveData.dat");
	ASSERT_EQ(strSave.size(), size_t(EnSaveData::SAVE_DATA_SIZE));
	const auto fnSlot = [](int a_iSlot) { return kLabelsRoadSlotsAt + size_t(a_iSlot) * sizeof(EnSaveData::SaveGameSlot); };
	EXPECT_NE(strSave[fnSlot(0)], 0);
	EXPECT_EQ(strSave[fnSlot(1)], 0) << "slot 1 deleted";
	EXPECT_NE(strSave[fnSlot(2)], 0);
	const std::u16string strName = kLabelsRoadName;
	for (size_t i = 0; i <= strName.size(); ++i) {
		const char16_t wc = i < strName.size() ? strName[i] : u'\0';
		EXPECT_EQ(strSave[fnSlot(1) + kLabelsRoadNameAt + 2 * i], char(wc)) << i;
	}

	std::vector<LabelsRoadShot> vecShots = LabelsRoadShots(vecLines);
	// The name entry shows the name typed so far in its box, and the focused letter's text.
	ASSERT_LT(dNameKey, dSecondLetterKey);
	const LabelsRoadShot* pTyped = LabelsRoadLastShot(vecShots, dSecondLetterKey, dDoneKey);
	ASSERT_NE(pTyped, nullptr);
	EXPECT_GE(LabelsRoadCount(pTyped->Mask({600.0, 195.0, 720.0, 50.0}, {0x101820})), kLabelsRoadGlyphPixels) << pTyped->m_strFile;

	// The deletion lists slot 2 with the new name, focused; once deleted it reads as empty.
	const LabelsRoadBox oSlot2 = {720.0, 380.0, 480.0, 60.0};
	const LabelsRoadShot* pChosen = LabelsRoadLastShot(vecShots, dChosenKey + 1.0, dDeleteKey);
	const LabelsRoadShot* pDeleted = LabelsRoadLastShot(vecShots, dYesKey + 3.0, 1e9);
	const LabelsRoadShot* pListed = LabelsRoadLastShot(vecShots, dDeletionKey + 2.0, dChosenKey);
	ASSERT_TRUE(pChosen != nullptr && pDeleted != nullptr && pListed != nullptr);
	ExpectFocusedLabel(*pChosen, oSlot2, "slot 2");
	ExpectUnfocusedLabel(*pListed, oSlot2, "slot 2");
	const LabelsRoadBox oSlot2Text = LabelsRoadTextBox(oSlot2.m_dX, oSlot2.m_dY, oSlot2.m_dWidth, oSlot2.m_dHeight);
	EXPECT_GE(LabelsRoadDifference(pChosen->Mask(oSlot2Text, s_vecLabelsRoadFocused), pDeleted->Mask(oSlot2Text, s_vecLabelsRoadFocused)),
	          kLabelsRoadDifferentPixels)
	    << pChosen->m_strFile << " and " << pDeleted->m_strFile;
}
