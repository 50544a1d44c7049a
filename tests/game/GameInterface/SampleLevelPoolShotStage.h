#pragma once
// The sample level's water pool filling, in the program's "-devshot" screenshots.

#include <functional>

#include "engine/Core/TTypes.h"

namespace VarenTest {
namespace SampleLevel {

// The pool, reset empty, seen from beside it through the level camera; the program started with
// "-devshot pool -devshotat 0.1,2.6" takes a shot before the doors' switch triggers it again and
// one after its fill time: they differ over most of the pool's region (its cube empty and
// risen). The pool is left full, the camera back where it was. a_fnFrame runs one frame of
// a_fFrameTime, false when the game stopped.
void CheckPoolFillShots(const std::function<bool()>& a_fnFrame, TFLOAT a_fFrameTime);

} // namespace SampleLevel
} // namespace VarenTest
