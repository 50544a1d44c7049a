#pragma once
// The sample's level selection: "levelselection.xur" of the front-end carousel package.
//
// "LevelSelection", an APlomLevelSelection whose parts stand at the load-order ids the class
// reads (the places between are taken by empty "Dummy<n>" groups): the free-paint
// indicator (1, a text), the ten level buttons in a column from level 0 (5, the default focus)
// down, linked up and down, each of the skin's "LevelButton" visual with its marks "Grey" and
// "Clr", their "new" markers (111 to 120), the second speaker (85) and the two sprint markers (107,
// 108). The level panel (15, a scene) holds its back (16), the name, time and score texts (20, 23,
// 25) with the captions of the last two (21, 22), the medals control (24), the sprint buttons (33
// sprint 0 right of play, 32 sprint 1 left of it, each linked back to play), play (34), the level
// preview (35, a scene) and the music panel (56, a
// scene with id "MusicScene"), which holds its back (57), the track carousel (58, an APlomTrackList
// of the visual "TrackCarousel"), its field (59, framing the current item), the track name (60),
// the arrows (61 next, 62 previous) and the first speaker (63). The panel's ranges ("Display",
// "Hide", "ToMusic" ... and their "End" frames, each stopping there) show its parts, its
// statistics and the music panel as the level selection asks; it starts hidden. The buttons
// stay left of the panel, the panel in the left two thirds of the screen. The back button (2)
// leads to the main menu from the bottom right.
//
// There is no medal display: control 24's child "Medals" would take load-order id 25, the score
// text's.

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

constexpr float LEVELSELECTION_X = 120.0f;
constexpr float LEVELSELECTION_Y = 120.0f;
constexpr float LEVELSELECTION_BUTTON_WIDTH = 420.0f;
constexpr float LEVELSELECTION_BUTTON_HEIGHT = 60.0f;
constexpr float LEVELSELECTION_BUTTON_GAP = 16.0f;
constexpr float LEVELSELECTION_PANEL_X = 600.0f;
constexpr float LEVELSELECTION_PANEL_WIDTH = 1200.0f;
constexpr float LEVELSELECTION_PANEL_HEIGHT = 560.0f;
// In the panel: play between the two sprint buttons, each wide enough for a level's name.
constexpr float LEVELSELECTION_PLAY_X = 500.0f;
constexpr float LEVELSELECTION_PLAY_Y = 200.0f;
constexpr float LEVELSELECTION_PLAY_WIDTH = 200.0f;
constexpr float LEVELSELECTION_SPRINT_WIDTH = 460.0f;
constexpr float LEVELSELECTION_PANEL_BUTTON_HEIGHT = 60.0f;
constexpr const char16_t* LEVELSELECTION_BUTTON_VISUAL = u"LevelButton";
// A carousel item, which its selection field frames: the longest track mood of every language on
// one line.
constexpr float LEVELSELECTION_ITEM_WIDTH = 320.0f;
constexpr float LEVELSELECTION_ITEM_HEIGHT = 90.0f;
constexpr const char16_t* LEVELSELECTION_FIELD_VISUAL = u"SelectionField";

UIFile LevelSelectionSceneFile();
// The skin with the level selection's visuals added: "TrackCarousel", whose list item is the
// template of the carousel's items; "TrackItem", the item's visual (one second of timeline, the
// frames "Flip1" and "Flip2", its text and the children "Locked", "Static" and "XuiMPFrame", all
// at (51, 12) from the item, under the selection field that the menus place there); and, made from the skin's "XuiButton" when it has one, the
// level button and the selection field, which is that button's focus frame alone.
UIFile WithLevelSelectionVisuals(UIFile a_oSkin);

} // namespace SampleData
