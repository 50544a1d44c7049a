#pragma once
// Sample-level stage: during play the in-game package's root scene "InGame" is a persistent
// APlomInGame that waits off the canvas, hosting nothing, with its four cursor trails found by
// their load-order ids.

namespace SampleLevelInGame {

void CheckRootScene();

} // namespace SampleLevelInGame
