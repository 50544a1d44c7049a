#pragma once
// Sample-level stage: during play the player manager's HUD is the sample "hud.xur" scene, an
// APlomHud with its timer showing the level time, its goal HUD showing the level's goal, its
// paint meter showing the hero's paint from the start (and parked at "Full" for 100), its lives
// counter showing player 1's lives and its running score registered with the level data; points
// given as a pickup gives them then count the score's text up to the game status's points.

#include <functional>

namespace SampleLevelHud {

void CheckHud();
void CheckScoreCountsUp(const std::function<bool()>& a_fnFrame);

} // namespace SampleLevelHud
