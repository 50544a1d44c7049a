#pragma once
// The tutorial's challenges as the level builds them, and its paint challenge played.

#include <functional>

#include "engine/Core/TTypes.h"

namespace VarenTest {
namespace SampleLevel {

class LogLines;

// The level built its three challenges (paint and race offered, the null one waiting for the
// paint one). Hero 0, rolling along the test's floor into the paint challenge's sphere, makes it
// pending through the trigger volume, and its revolutionary opens the briefing of
// "challenge.xur", which takes the pointer: a mouse move (a_fnMouseMove moves the mouse by (x, y)
// pixels) shows the cursor, which hides after 3 s without one and shows again when the mouse
// moves back, while the briefing waits for its answer. The accept key (a_fnKey presses or
// releases an input code) presses its Ok, which starts the challenge once the briefing closes.
// Both sample buildings report a new colour (one its wanted colour, one another), the result
// screen shows the success and the challenge completes: its revolutionary goes down, the null
// challenge is offered and one challenge counts as completed, with no Warning or Error line. The
// buildings and the challenges are put back as a restart leaves them, and the hero is put back
// where it was as a respawn places it. a_fnFrame runs one frame of a_fFrameTime, false when the
// game stopped.
void CheckPaintChallenge(const std::function<bool()>& a_fnFrame, const std::function<void(TINT, TBOOL)>& a_fnKey,
                         const std::function<void(TINT, TINT)>& a_fnMouseMove, TFLOAT a_fFrameTime, const LogLines& a_rLog);

} // namespace SampleLevel
} // namespace VarenTest
