#pragma once
// The sample's options screen "options.xur" (common package: the main menu and the pause menu
// open it): the scene "Options", an APlomOptionsMenu, with its parts at the load-order ids the class finds them by:
//   3 the tab scene "Tabs" (three pages side by side, wrapping; left and right first move the
//     sliders): page "Tab1" with the music (7) and effects (8) sliders, page "Tab2" with the
//     camera-speed slider (12) and the inversion box (15), page "Tab3" with the hint box (20);
//   21 to 23 the tab headers "HeaderAudio", "HeaderCamera", "HeaderHints" (the first focused at
//     creation), 24 the save button "Save", then the back button "Back".
// Every slider runs 0..10 in steps of 1. Each page switch "<a>To<b>" dims the page left and
// lights the page reached over 6 frames, ending at "<a>To<b>End".

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

inline constexpr const char* OPTIONS_SCENE_FILE = "options.xur";
constexpr int OPTIONS_SLIDER_MAX = 10;

UIFile OptionsSceneFile();

} // namespace SampleData
