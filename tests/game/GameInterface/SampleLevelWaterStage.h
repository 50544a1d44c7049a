#pragma once
// The sample level's water pool, hydrant and trigger cell as the tutorial loads them, and in play.

#include <functional>

#include "engine/Core/TTypes.h"

namespace VarenTest {
namespace SampleLevel {

// The pool waits empty on the doors' pressure switch; pressed, the switch fills it to its placed
// height in its fill time (a_fnFrame runs one frame of a_fFrameTime, false when the game
// stopped). Hero 0, coloured, touches the hydrant brought beside it: it bursts open and washes
// the hero; a reset closes it and it goes back. The trigger cell holds its one cell, untriggered.
void CheckWaterPoolHydrantAndTriggerCell(const std::function<bool()>& a_fnFrame, TFLOAT a_fFrameTime);

} // namespace SampleLevel
} // namespace VarenTest
