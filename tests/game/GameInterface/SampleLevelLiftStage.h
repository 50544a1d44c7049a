#pragma once
// The sample level's IO entities as the tutorial loads them, and in play.

#include <functional>

#include "engine/Core/TTypes.h"

namespace VarenTest {
namespace SampleLevel {

// The tutorial's checkpoint is listed by the game status; hero 0, dropped onto the lift, is
// carried up through the lift's keys; the lift counts the touch and signals the autosave
// trigger, which, with a profile picked, saves into the "-devsavedir" folder (a_fnFrame runs one
// frame of a_fFrameTime, false when the game stopped). The hero is put back after.
void CheckLiftCheckPointAndAutosave(const std::function<bool()>& a_fnFrame, TFLOAT a_fFrameTime);

} // namespace SampleLevel
} // namespace VarenTest
