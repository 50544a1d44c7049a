#pragma once
// Sample-level stage: the tutorial's loading screen ("loadingscreen.xur", the five default
// layers) stands in front from the loading state's screen stage with the level's name and the
// sample hints; at the wait-for-OK stage it shows "Continue" in place of the indicator (saved as
// "tutorial_loading.png"), its text's glyphs inside its box on the backdrop, and an accept sent through the UI system fades out and lets the
// loading state finish.

#include <functional>

class ALoadLevelState;

namespace SampleLevelLoading {

// a_fnFrame runs one frame, false when the game stopped. a_pLoad stands at its wait-for-OK stage.
void ContinueFromLoadingScreen(const std::function<bool()>& a_fnFrame, ALoadLevelState* a_pLoad);

} // namespace SampleLevelLoading
