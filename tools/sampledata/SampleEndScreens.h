#pragma once
// The sample's end-of-level screens (single-player in-game package) and the skin visuals they
// are dressed in.
//
// "scoremenu.xur": scene 0 "ScoreMenu", an APlomScoreMenu over the whole canvas. By load-order
// id: the panel group (2) holding the level title (6), the time text (10) and the points text
// (12), whose timeline comes in ("TransTo", stopping at "EndTransTo") and slides out
// ("TransFrom" to "EndTransFrom"); the best-score marker (14) and its glow (13), the new-record
// marker (16) and its glow (15), the medal (17, dressed in the in-game skin's "EndMedal"), the continue prompt
// (39, "Continue") and the award rows 49 (paint) down to 40, each dressed in "EndAwardRow"; then the
// controls "Award1" to "Award10". Named pads take the numbers between.
// "rewardscreen.xur": scene 0 "RewardScreen", an APlomRewardScreen: the page element (9), whose
// "Display" range (stopping at "EndDisplay") passes "Bling1", "Bling2" and "Bling3", and the
// three rows (10 to 12), each dressed in "EndRewardRow". The visuals are asked for with the
// "skin2" prefix: the in-game skin is the UI's second skin.
// A reward row's labels, the kind ("ItemType") over the reward's name ("Description"), are
// plain controls in the common skin's label visual (UI_LABEL_TEXT_SIZE), one line each: both
// are END_REWARD_LABEL_WIDTH wide.

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

constexpr const char* UI_SCORE_MENU_FILE = "scoremenu.xur";
constexpr const char* UI_REWARD_SCREEN_FILE = "rewardscreen.xur";
constexpr float END_REWARD_LABEL_WIDTH = 620.0f;
// Frames of the score panel's entry and exit, and of the reward page.
constexpr uint32_t END_PANEL_IN_FRAMES = 20;
constexpr uint32_t END_PANEL_OUT_FRAMES = 15;
constexpr uint32_t END_PAGE_FRAMES = 40;
// The score panel's ground (opaque, 0xAARRGGBB), under the title, the time and the points.
constexpr uint32_t END_PANEL_COLOUR = 0xFF203050u;
// The medal's face for medals 1 to 3 (bronze, silver, gold), 0xAARRGGBB, inside a dark rim that
// alone shows "NoMedal".
constexpr uint32_t END_MEDAL_COLOURS[3] = {0xFFB87333u, 0xFFC8CCD4u, 0xFFE8B828u};

UIFile ScoreMenuSceneFile();
UIFile RewardScreenSceneFile();

// "sprintsummarymenu.xur": scene 0 "SprintSummary", an APlomSprintSummaryMenu whose own timeline
// plays from its start past "EndSprintsSum" (a second in: after the fade-in) and stops a frame
// later. By load-order id: the backdrop (1), Continue (3), the medal text (4), the medal (5,
// dressed in "EndMedal"), the result (6), the kind element (7, a frame per kind, its fill 8), the
// time (12), the new-record marker (14) and the title (16).
// "sprintgameover.xur": scene 0 "SprintGameOver", an APlomSprintGameOver: Retry (5), Quit (6).
// "timeupmenu.xur": scene 0 "TimeupMenu", an APlomTimeupMenu: the title (2) and the alternative
// title (3), texts; Quit (4) and Retry (5).
constexpr const char* UI_SPRINT_SUMMARY_FILE = "sprintsummarymenu.xur";
constexpr const char* UI_SPRINT_GAME_OVER_FILE = "sprintgameover.xur";
constexpr const char* UI_TIMEUP_MENU_FILE = "timeupmenu.xur";
constexpr uint32_t END_SPRINT_SUMMARY_FRAMES = 60;

UIFile SprintSummarySceneFile();
UIFile SprintGameOverSceneFile();
UIFile TimeupMenuSceneFile();

// "multiplayerscoremenu.xur": scene 0 "MultiplayerScoreMenu", an APlomMultiplayerScoreMenu, the
// results of a match. Its own timeline has a frame for each layout ("2Player", "3Player",
// "4Player"). By load-order id: the title (1), the player count (6, a group whose frames are
// "2P", "3P" and "4P"), the rows from the fourth place's up, each its points (a text), colour
// swatch (a figure) and name (a text): 7, 8, 10; 11, 12, 14; 15, 16, 18; 19, 20, 22; the medals
// of places 1 to 3 (23 to 25, dressed in "EndMedal"), and "Continue" (26), focused, a navigation
// button to the game over.
// "multiplayergameover.xur": scene 0 "MultiplayerGameOver", an APlomMultiplayerGameOver: the
// title (1), Quit (4) and "Play again" (6), focused, above it.
constexpr const char* UI_MP_SCORE_MENU_FILE = "multiplayerscoremenu.xur";
constexpr const char* UI_MP_GAME_OVER_FILE = "multiplayergameover.xur";

UIFile MultiplayerScoreMenuSceneFile();
UIFile MultiplayerGameOverSceneFile();

// The skin's "EndMedal" (its element "Medals" with a frame per medal, each showing its face), "EndAwardRow" (the
// controls "Title" and "100percent" and the element "gp" with an on and an off frame per award)
// and "EndRewardRow" (the controls "ItemType" and "Description" and the element "Bling" holding
// the controls "Sparkle" and "Sparkle1" to "Sparkle4").
UIFile WithEndScreenSkinVisuals(UIFile a_oSkin);

} // namespace SampleData
