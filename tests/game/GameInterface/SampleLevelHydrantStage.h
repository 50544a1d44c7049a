#pragma once
// The sample level's hydrant, touched by the falling hero.

#include <functional>

#include "engine/Core/TTypes.h"

namespace VarenTest {
namespace SampleLevel {

// The closed hydrant brought onto the test's floor beside hero 0's start (its body following
// it); the hero, yellow, falls onto it from above: the touch bursts it open and washes the hero.
// A reset closes it and it goes back; the hero goes back where it was, its ribbon trail
// restarted there as a respawn restarts it. a_fnFrame runs one frame of a_fFrameTime, false when
// the game stopped.
void CheckHeroDropsOntoHydrant(const std::function<bool()>& a_fnFrame, TFLOAT a_fFrameTime);

} // namespace SampleLevel
} // namespace VarenTest
