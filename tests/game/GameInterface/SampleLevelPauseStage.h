#pragma once
// Sample-level stage: the pause key opens the sample's pause menu over play, which the frame
// shows (saved as "tutorial_pause.png") while the in-game state stands paused, each entry's label
// drawn on its button; pressing
// "Resume" closes it and play goes on, with no Warning or Error on the way.

#include <functional>

#include "engine/Core/TTypes.h"

namespace VarenTest {
namespace SampleLevel {

// a_fnFrame plays one frame; a_fnKey presses (true) or releases a keyboard code.
void PauseAndResume(const std::function<bool()>& a_fnFrame, const std::function<void(TINT, TBOOL)>& a_fnKey);

} // namespace SampleLevel
} // namespace VarenTest
