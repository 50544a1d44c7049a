#pragma once
// The sample's single-player HUD scene file "hud.xur" (single-player in-game package): the scene
// "HUD", of class APlomHud, with the parts its classes find by load-order id: the main element
// (1), the timer (5, an APlomTimerHud with its fill 6, bar 7 and time-up 15), the goal HUD (25,
// an APlomGoalHud) and the four floating scores (220 to 223, APlomScoreFloatHud). The numbers
// between are taken by plain groups; parts the sample leaves out are absent.

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

constexpr const char* UI_HUD_SCENE_FILE = "hud.xur";

UIFile HudSceneFile();

} // namespace SampleData
