#pragma once
// Sample-level stage: a scripted completion of the tutorial as the first story level, won with
// gold by a fresh profile. The level's end opens the score screen (saved as
// "tutorial_score.png"), which records the result and shows the level's time and points on its
// panel; Continue pushes the reward screen with the
// six rewards of a first gold on the first level (saved as "tutorial_rewards.png"), whose two
// pages the accept key turns; the last accept fades out and play returns to the front end, with
// no Warning or Error on the way.

#include <functional>

#include "engine/Core/TTypes.h"

namespace VarenTest {
namespace SampleLevel {

// a_fnFrame plays one frame; a_fnKey presses (true) or releases a keyboard code.
void CompleteLevel(const std::function<bool()>& a_fnFrame, const std::function<void(TINT, TBOOL)>& a_fnKey);

} // namespace SampleLevel
} // namespace VarenTest
