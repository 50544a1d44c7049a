#pragma once
// The sample's title scenes: the language step, the splash and the main menu.
//
// "language.xur" (common package): "Language", an APlomLanguageMenu with nothing in it.
// "splash.xur" (front-end package): "Splash", an APlomSplash: its title (1), the prompt (2),
// a group whose frames "Incorrect" to "EndIncorrect" pulse its text, and "XuiLabel1", the
// label of locale string 2031. The scene's frames "Show" to "EndShow" fade the title in and
// stop there.
// "mainmenu.xur" (front-end package): "MainMenu", an APlomMainMenu whose parts stand at the
// load-order ids the class reads: a column of buttons from the story button (6, the default
// focus) down to quit (14), linked up and down, the three "new" markers (10 to 12) beside
// their buttons and control 3, shown in the file and hidden at creation. "Extras" opens the
// extras page, "Multiplayer" the engagement screen, "Options" the options screen. A sample-only
// navigation button "Debug" (15), above the story button by the up arrow, opens the development
// menu "debugmenu.xur"; it is not in the column, so the column's ids and its down order stay.
// "Profiles" (16), between options and quit, opens the profile choice.
// None of them covers the points where the backdrop movies show: the left third of the
// screen holds the menus, the rest shows the backdrop.

#include <cstdint>

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

// Frames of the splash's "Show" (60 a second).
constexpr uint32_t TITLE_SHOW_FRAMES = 30;
constexpr uint32_t TITLE_PROMPT_FRAMES = 30;

// The main menu's buttons, top to bottom, with their load-order ids.
struct TitleMenuButton
{
	const char16_t* m_wszId;
	int m_iLoadOrderId;
	const char16_t* m_wszText;
	// The scene file a navigation button opens; null for a plain button.
	const char16_t* m_wszScene = nullptr;
};
constexpr TitleMenuButton TITLE_MENU_BUTTONS[] = {
    {u"Story", 6, u"Story"},
    {u"FreePaint", 9, u"Free paint"},
    {u"Extras", 8, u"Extras", u"extras.xur"},
    {u"Multiplayer", 5, u"Multiplayer", u"multiplayerengagement.xur"},
    {u"Options", 7, u"Options", u"options.xur"},
    {u"Profiles", 16, u"Profiles", u"chooseprofile.xur"},
    {u"Quit", 14, u"Quit"},
};
// The development menu's button: up from the story button, below the column on the screen.
constexpr const char16_t* TITLE_DEBUG_BUTTON = u"Debug";
constexpr int TITLE_DEBUG_LOAD_ORDER_ID = 15;
constexpr const char16_t* TITLE_DEBUG_SCENE = u"debugmenu.xur";
constexpr float TITLE_MENU_X = 160.0f;
constexpr float TITLE_MENU_Y = 300.0f;
constexpr float TITLE_BUTTON_WIDTH = 360.0f;
constexpr float TITLE_BUTTON_HEIGHT = 60.0f;
constexpr float TITLE_BUTTON_GAP = 20.0f;

UIFile LanguageSceneFile();
UIFile SplashSceneFile();
UIFile MainMenuSceneFile();

} // namespace SampleData
