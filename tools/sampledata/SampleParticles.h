#pragma once
// The sample effect library "Plom_FX/FXParticles.vrb": every level's data block 2 and the library
// the effects viewer streams. It holds its own white texture, three particle materials (one in
// each blend mode, all over that texture), a few shared settings records and the effects the
// game finds by name: those the level binds while it loads (the electric trap, the race markers,
// the pickups, the hero's splashes, deaths and hazards, the landmarks, trees and blocks, the
// enemies', vehicles' and props' bursts, the level exit's pool, a challenge's reward), each a
// few quads of one or two settings, and those of the FX compositions ("smoke" of "cube_spin",
// "spark" of "cube_pop"). The systems the game tints by name have settings of that name:
// "Plom_InkPod_Paint" and "Plom_InkPod_Spray" (the leech bot's and the hydrant's burst
// "Plom_LeechBotDestroy"), "Plom_TreeEmerge_Leaves" (the tree's "Plom_TreeEmerge").

#include <cstdint>
#include <string>
#include <vector>

namespace SampleData {

// Below the data folder.
constexpr const char* SAMPLE_PARTICLE_LIBRARY = "Plom_FX/FXParticles.vrb";

// The texture every material of the library draws with, embedded in the library itself: the
// level loads the library before its region packs, whose textures would come too late.
constexpr const char* SAMPLE_PARTICLE_TEXTURE = "fx_white.tga";

// The FX composition "cube_spin"'s effect: a looping plume of small quads on the additive
// material. Its colour (0xAARRGGBB) adds full green to whatever lies behind, a colour the level
// shows nowhere else.
constexpr const char* SAMPLE_SMOKE_EFFECT = "smoke";
constexpr uint32_t SAMPLE_SMOKE_COLOUR = 0xFF00FF00;
// The plume's particles at full amount.
constexpr int32_t SAMPLE_SMOKE_PARTICLES = 20;

// The library's effects, by name, and its settings records.
std::vector<std::string> SampleParticleEffects();
extern const char* const SAMPLE_PARTICLE_SETTINGS[];
extern const int SAMPLE_PARTICLE_SETTINGS_COUNT;
constexpr int SAMPLE_PARTICLE_MATERIAL_COUNT = 3;

std::vector<uint8_t> SampleParticleLibrary();

} // namespace SampleData
