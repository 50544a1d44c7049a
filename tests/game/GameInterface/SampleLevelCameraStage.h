#pragma once
// The sample-level test's checks of the players' cameras (SampleLevelCameraStage.cpp).

#include <functional>

namespace VarenTest {
namespace SampleLevel {

// Steps frames until the condition holds; false when it never does.
typedef std::function<bool(const std::function<bool()>&)> FramesUntilFn;

// While tutorial is up with the player manager's hero 0: its follow camera shows on viewport 0,
// and the level's key-frame shot runs its camera states on that viewport and hands the view back
// to the follow camera.
void CheckPlayerCameras(const FramesUntilFn& a_rFramesUntil);

} // namespace SampleLevel
} // namespace VarenTest
