#pragma once
// Sample-level stage: during play the player manager's HUD is the sample "hud.xur" scene, an
// APlomHud with its timer showing the level time and its goal HUD showing the level's goal.

namespace SampleLevelHud {

void CheckHud();

} // namespace SampleLevelHud
