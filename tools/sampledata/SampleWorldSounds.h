#pragma once
// The world-sound tables: "Sound/PhysicsSoundsData/PhysicsSoundsData.vrb" (impacts and slides
// on every surface with events of the sample project's "SFX/PLOM_SFX" group) and
// "Sound/TextureSwapSoundData/SoundTextureSwap.vrb" (the sample level's swap texture
// "flag_stripes" plays a one-shot of that group).

#include <vector>

#include "tools/sampledata/SampleLevel.h"

namespace SampleData {

constexpr const char* SAMPLE_WORLD_SOUND_GROUP = "SFX/PLOM_SFX";
constexpr const char* SAMPLE_SWAP_SOUND_TEXTURE = "flag_stripes";

std::vector<File> WorldSoundFiles();

} // namespace SampleData
