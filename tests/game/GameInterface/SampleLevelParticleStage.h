#pragma once
// Sample-level stage: the particle effects of the sample library play. Near the start, with the
// FX prop in view, its composition's looping "smoke" is a live effect instance whose generic
// particles draw the plume's own colour in its screen region of the saved frame, and nowhere
// once that effect's instances are killed. At the level's end no instance and no particle
// object is left in use.

#include <functional>

namespace VarenTest {
namespace SampleLevel {
class LevelCamera;
}
} // namespace VarenTest

namespace SampleLevelParticles {

// a_fnFrame plays one frame; a_rCamera, the level camera, is moved before the prop.
void CheckSmokeNearStart(const std::function<bool()>& a_fnFrame, VarenTest::SampleLevel::LevelCamera& a_rCamera);

// After the level has ended: every effect instance back in the pool, no particle object in use.
void CheckNothingPlaying();

} // namespace SampleLevelParticles
