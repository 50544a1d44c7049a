#pragma once
// The sample's overlay scene files of the single-player in-game package: "letterbox.xur", the
// scene "LetterBox" of class APlomLetterBoxHud (a hidden title group 1, the help prompt 4 of
// class APlomHelpHud dressed by the in-game skin's "HudHelpPrompt", the black bars 5 (a
// control), the switch hint 10 (a plain scene) and the grass-bomb hint 35 (a group), each hint
// with its "Display" range), and "plomvision.xur", the scene "PlomVision" of class APlomVisionHud
// (the tinted veil 1 and the "Normal" range).

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

constexpr const char* UI_LETTERBOX_SCENE_FILE = "letterbox.xur";
constexpr const char* UI_VISION_SCENE_FILE = "plomvision.xur";

UIFile LetterBoxSceneFile();
UIFile VisionSceneFile();

} // namespace SampleData
