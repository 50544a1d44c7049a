#pragma once
// The tutorial's challenges as the level builds them, and its paint challenge played.

#include <functional>

namespace VarenTest {
namespace SampleLevel {

class LogLines;

// The level built its three challenges (paint and race offered, the null one waiting for the
// paint one). Hero 0, moved from beside the paint challenge's sphere into it, makes it pending
// through the trigger volume; it starts as the briefing's "Accept" starts it, both sample
// buildings report a new colour (one its wanted colour, one another), and it completes without an
// end screen (the program has no user interface): its revolutionary goes down, the null
// challenge is offered and one challenge counts as completed, with no Warning line. The
// buildings, the challenges and the hero are put back after. a_fnFrame runs one frame, false
// when the game stopped.
void CheckPaintChallenge(const std::function<bool()>& a_fnFrame, const LogLines& a_rLog);

} // namespace SampleLevel
} // namespace VarenTest
