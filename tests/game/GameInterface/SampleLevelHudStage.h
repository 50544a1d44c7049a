#pragma once
// Sample-level stage: during play the player manager's HUD is the sample "hud.xur" scene, an
// APlomHud with its timer showing the level time, its goal HUD showing the level's goal, its
// paint meter showing the hero's paint from the start (and parked at "Full" for 100), its lives
// counter showing player 1's lives, its running score registered with the level data and its
// help prompt (339) registered as the help triggers' help box; points given as a pickup gives them
// then count the score's text up to the game status's points. Each number shows in the text
// presenter of its part's visual, its glyphs inside the presenter's box on the part's panel, in
// the shots "hud_before.png" and "hud_after.png" (taken once the level's fade has cleared): after
// the points and a second of play, the score shows other glyphs and the time its new text, and
// the goal, introduced by the points, shows too.

#include <functional>
#include <vector>

#include "tests/game/GameInterface/SampleLevelTextCheck.h"

namespace SampleLevelHud {

// The boxes of the HUD's shown parts on the frame (their panels hold glyphs of every shade);
// none without a HUD.
std::vector<VarenTest::SampleLevel::PixelBox> HudPartBoxes(const VarenTest::SampleLevel::Frame& a_rFrame);

void CheckHud();
void CheckScoreCountsUp(const std::function<bool()>& a_fnFrame);

} // namespace SampleLevelHud
