#pragma once
// Sample-level stage: the sample sprint ("Plom_In_Venice_Sprint", its canal course) loaded through
// the level road and won with a medal ends on the sprint summary over the in-game root, which the
// frame shows (saved as "sprint_summary.png") once it has faded in, committed and played
// to its end; then the level is left. From the load on no Warning, Error or assertion is reported.

#include <functional>

namespace VarenTest {
namespace SampleLevel {

// a_fnFrame plays one frame.
void EndSprintOnSummary(const std::function<bool()>& a_fnFrame);

} // namespace SampleLevel
} // namespace VarenTest
