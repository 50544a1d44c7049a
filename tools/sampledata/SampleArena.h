#pragma once
// What the two arenas (SampleYard.h, SampleWalkways.h) share: their ground's surfaces, their
// look, the players' starts, the camera round the first player's start, and their pickups, which
// hang over the first player's line as spinning boxes of their own colours.
//
// A match is short: the arenas' records give it ARENA_MATCH_MINUTES, after which a timed match
// ends. A match of one player has no HUD, whose countdown starts the clock, so it is untimed: its
// game type 2 ends when every target building is painted, the other types do not end.

#include <array>
#include <cstdint>
#include <vector>

#include "tools/sampledata/LevelKit.h"
#include "tools/sampledata/LevelKitEntities.h"

namespace SampleData {

constexpr int32_t ARENA_MATCH_MINUTES = 2;

// The arenas' surfaces: the yard's concrete, asphalt round it.
enum ArenaSurface : int
{
	ARENA_SURFACE_Concrete = 0,
	ARENA_SURFACE_Asphalt = 1,
};
std::vector<KitSurface> ArenaSurfaces();

// A grey dusk before the paint, a warm evening after it.
EnvironmentLook ArenaLook(bool a_bPainted);

// The four players' starts (types 1 to 4), each facing north, and a respawn point at each: player
// 1's own (type 9), then any player's (13).
using ArenaStarts = std::array<std::array<float, 2>, 4>;
std::vector<VarenFormats::PointSpec> ArenaPoints(const ArenaStarts& a_rStarts);

// One zone over the arena (its ground's rectangle, x and z), and round the starts (in a line
// north to south) a fixed camera low behind the southernmost, looking north over the line: the
// game puts player 1 on any of the starts, and W rolls north from each. The camera stays over the
// arena's ground, a little in from its south edge: an arena's south end lies far enough behind
// its starts for it to stand behind the first, in the open.
KitCamera ArenaCamera(const KitGround& a_rArena, const ArenaStarts& a_rStarts);

// City blocks, each of the buildings listed (indices into the level's buildings).
std::vector<VarenFormats::PaintableBlockWriter::Block> ArenaBlocks(const std::vector<std::vector<uint32_t>>& a_rBlocks);

// The pickups: energy (ARENA_ENERGY_POINTS) and a power-up, a_fHeight over the ground (the hero's
// middle over a floor or a roof), and their models ("arena_energy", "arena_powerup") for a
// level's region pack.
constexpr int32_t ARENA_ENERGY_POINTS = 250;
constexpr uint32_t ARENA_ENERGY_RGB = 0x40E0FF;
constexpr uint32_t ARENA_POWERUP_RGB = 0xFFD020;
KitEntity ArenaEnergy(int32_t a_iID, float a_fX, float a_fHeight, float a_fZ);
KitEntity ArenaPowerUp(int32_t a_iID, float a_fX, float a_fHeight, float a_fZ);
void AddArenaPickupModels(VarenFormats::SkinModelWriter& a_rPack);

} // namespace SampleData
