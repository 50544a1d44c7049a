#pragma once
// The sample level's sound emitters (data block 15, "SoundEmitter.vrb"): the water loop (group
// 8, sound 154) beside the hero's start, and the same loop further east starting disabled until
// a sound action enables it.

#include <cstdint>
#include <vector>

#include "tools/formats/SoundEmitterWriter.h"

namespace SampleData {

// The loop near the start: 4 east of the start point (x -40, z 33), 1 above the floor (y down).
constexpr float SAMPLE_EMITTER_POSITION[3] = {-36.0f, -1.0f, 33.0f};
constexpr int16_t SAMPLE_EMITTER_GROUP = 8;
constexpr int16_t SAMPLE_EMITTER_SOUND = 154;

std::vector<VarenFormats::SoundEmitterSpec> SampleSoundEmitters();
// The level block "SoundEmitter.vrb".
std::vector<uint8_t> SoundEmitterFile();

} // namespace SampleData
