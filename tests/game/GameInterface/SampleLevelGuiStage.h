#pragma once
// Sample-level stage: the GUI layer over a running level. The level's start fade runs from
// black to clear and ends exactly at 0.

#include <functional>

namespace SampleLevelGui {

// Called as the level stops waiting to start. a_fnFrame runs one frame of the game's frame time
// and is false when the run ended.
void CheckStartFade(const std::function<bool()>& a_fnFrame);

} // namespace SampleLevelGui
