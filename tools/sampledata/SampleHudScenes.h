#pragma once
// The sample's single-player HUD scene file "hud.xur" (single-player in-game package): the scene
// "HUD", of class APlomHud, with the parts its classes find by load-order id: the main element
// (1), the timer (5, an APlomTimerHud with its fill 6, bar 7 and time-up 15), the goal HUD (25,
// an APlomGoalHud), the running score (159, an APlomScoreHud), the paint meter (170, an
// APlomSizeHud dressed by the in-game skin's "HudSizeMeter"), the lives (204, an APlomLifeHud)
// and the four floating scores (220 to 223, APlomScoreFloatHud). The numbers between are taken
// by plain groups; parts the sample leaves out are absent.

#include <cstdint>

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

constexpr const char* UI_HUD_SCENE_FILE = "hud.xur";

UIFile HudSceneFile();

// The in-game skin's visuals of the HUD's parts: "HudSizeMeter", the paint meter's hero figure
// "Plom", its rainbow form "RainbowPlom" and the meter "PlomPaintMeter" holding "Plom1" (with
// "top" and "body"), both meter timelines running from "Empty" (frame 0) to "Full" (frame
// HUD_METER_FULL_FRAME), each stopping there; and "HudPlain", which draws nothing, for the
// running score and the lives (their text is the classes' own).
constexpr uint32_t HUD_METER_FULL_FRAME = 60;
UIFile WithHudSkinVisuals(UIFile a_oSkin);

} // namespace SampleData
