#pragma once
// The landmark triggers' marker of the sample's "hud.xur": the scene "LandmarkTarget", a square of
// HUD_MARKER_SIZE beside the HUD on the canvas, with the figures "DropletHigh" and "DropletLow"
// (white until a landmark fills them with its trigger's colour), the text presenters
// "XuiTextPresenter1" and "XuiTextPresenter2" of the trigger's counter, and the named frames
// "HighLOD" (frame 0, the big droplet shown) and "LowLOD" (HUD_MARKER_FAR_FRAME, the small one).

#include <cstdint>

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

constexpr float HUD_MARKER_SIZE = 64.0f;
constexpr uint32_t HUD_MARKER_FAR_FRAME = 30;

// A scene file with the marker scene added after its own.
UIFile WithLandmarkTargetScene(UIFile a_oFile);

} // namespace SampleData
