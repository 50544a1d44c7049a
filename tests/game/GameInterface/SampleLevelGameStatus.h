#pragma once
// The sample level's game status: the level's timer as the level table gives it.

#include <functional>

#include "engine/Core/TTypes.h"

namespace VarenTest {

// In play: the level started with the time limit of tutorial's level record, and the timer
// falls by the frames' time while a_fnFrame plays frames of a_fFrameTime seconds.
void CheckLevelTimer(const std::function<bool()>& a_fnFrame, TFLOAT a_fFrameTime);

} // namespace VarenTest
