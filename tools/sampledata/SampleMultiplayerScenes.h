#pragma once
// The sample's local multiplayer set-up (front-end package), every part at the load-order id its
// class reads (empty "Dummy<n>" groups fill the places between):
//
// "multiplayerengagement.xur": "MPEngagement", an APlomMultiplayerEngagementMenu (its id routes
// every device's commands to it). Per player slot, P4 first, a group "Joined<n>" holds the
// player's row: a dummy, the controller label, the seven chosen marks, the seven colour buttons
// (skin visual "MPColourButton", whose "button" figure takes the tint), the OK animation group
// (P1's, 78), a hidden control (P1's is the OK control, 79) and the colour-taken warning; then
// the four join prompts ("Join<n>" groups, each a dummy and the pulsing prompt text), P4 first,
// and the back button (93).
// "colourselect.xur": "ColourSelect", an APlomColourSelectMenu: the label (5), the marks (6 to
// 12), the buttons (13 to 19), the OK animation scene (20) holding the OK control (21).
// "numberplayers.xur": "NumberPlayers", an APlomNumberPlayersMenu: buttons for 4, 3 and 2
// players (2, 3, 4), linked up and down, and the back button.
// "matchtype.xur": "MatchType", an APlomMatchTypeMenu: "MatchType1" to "MatchType4", linked,
// and the back button.
// "multiplayerlevelselection.xur": "MPLevelSelection", an APlomMPLevelSelection: the description
// (2) and title (3) texts, the arrows (5 forward, 6 back), the carousel of the skin's
// "TrackCarousel" visual (7), the selection frame (8, the default focus), the new marker (10)
// and the back button.
// "matchoptions.xur": "MatchOptions", an APlomMatchOptionsMenu: a navigation button to the match
// types (2, the default focus) and the back button (3).
// The development menus: "debugmenu.xur" ("DebugMenu", its APlomDebugMenuList of list types,
// unlocks and "Music Tester", the list types opening the level list), "debuglevelselect.xur"
// ("DebugLevelSelect", an APlomDebugLevelSelectMenu whose level list is control 2),
// "debugnumberplayers.xur" (an APlomDebugNumberPlayers of 1 to 4 players, each opening the game
// types) and "debugmpmode.xur" (an APlomDebugMPMode of the four game types); each a title (1),
// the list (2) and the back button (3); the level list's scene also a note (4) that stands in its
// list's place when the list has no level.
// Everything stays in the left third of the screen.

#include <string>
#include <vector>

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

UIFile MultiplayerEngagementSceneFile();
UIFile ColourSelectSceneFile();
UIFile NumberPlayersSceneFile();
UIFile MatchTypeSceneFile();
UIFile MPLevelSelectionSceneFile();
UIFile MatchOptionsSceneFile();
// The six, in that order.
std::vector<UIFile> MultiplayerSceneFiles();
std::vector<UIFile> DebugSceneFiles();
// The skin with the colour buttons' visual "MPColourButton" added (its figure "button").
UIFile WithMultiplayerVisuals(UIFile a_oSkin);
// A skin of that resource name with only the visuals these scenes use (the carousel's and the
// colour buttons'), for programs that load the scenes alone.
UIFile MultiplayerSkinFile(const std::string& a_strResource);

} // namespace SampleData
