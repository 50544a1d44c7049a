#pragma once
// Sample-level stage: the world's sounds in the audio kit's trace. The level's emitter loop
// started in 3D at its place; the crate behind the start knocked loose, landing with one impact;
// the walker's footstep once per walk loop while a camera stands by it; and the texture-swap
// sound of the swap instance's new texture, as painting it plays.

#include <functional>

class APlomEntity;

namespace SampleLevelWorldSound {

// Runs in play with the test's floor under the start and hero 0 at rest on it; a_fnFrame plays
// one frame of a_fFrame seconds.
void CheckWorldSounds(const std::function<bool()>& a_fnFrame, float a_fFrame, APlomEntity* a_pHero);

} // namespace SampleLevelWorldSound
