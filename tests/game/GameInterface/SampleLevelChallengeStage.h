#pragma once
// The tutorial's challenges as the level builds them, and its paint challenge played.

#include <functional>

#include "engine/Core/TTypes.h"

namespace VarenTest {
namespace SampleLevel {

class LogLines;

// The level built its three challenges (paint and race offered, the null one waiting for the
// paint one). Hero 0, rolling along the test's floor into the paint challenge's sphere, makes it
// pending through the trigger volume; it starts as the briefing's "Accept" starts it, both sample
// buildings report a new colour (one its wanted colour, one another), and it completes without an
// end screen (the program has no user interface): its revolutionary goes down, the null
// challenge is offered and one challenge counts as completed, with no Warning line. The
// buildings and the challenges are put back as a restart leaves them, and the hero is put back
// where it was as a respawn places it. a_fnFrame runs one frame of a_fFrameTime, false when the
// game stopped.
void CheckPaintChallenge(const std::function<bool()>& a_fnFrame, TFLOAT a_fFrameTime, const LogLines& a_rLog);

} // namespace SampleLevel
} // namespace VarenTest
