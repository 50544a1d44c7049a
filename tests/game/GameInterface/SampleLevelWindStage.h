#pragma once
// The sample level's wind zone and wind cannon as the tutorial loads them, and in play.

#include <functional>

#include "engine/Core/TTypes.h"

namespace VarenTest {
namespace SampleLevel {

// Hero 0, put in the switched-on wind zone, is pushed along the zone's backward axis; put beside
// the switched-on cannon's lid, it is caught, enters, and is fired to pass close by the cannon's
// "TargetPos" (a_fnFrame runs one frame of a_fFrameTime, false when the game stopped). The sound
// action plays its sound on a message. The hero is put back after.
void CheckWindZoneAndCannon(const std::function<bool()>& a_fnFrame, TFLOAT a_fFrameTime);

} // namespace SampleLevel
} // namespace VarenTest
