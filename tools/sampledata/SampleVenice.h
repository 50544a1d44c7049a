#pragma once
// The game's first sprint (SPRINT_LEVEL, folder SPRINT_FOLDER: SampleLevel.h), written with the level
// kit (LevelKit.h): a course of some 250 units along a canal that a person rolls in well under a
// minute, against the sprint's clock. The hero starts at the south end of a paved quay facing north
// (+z), the wide canal on its left (-x), the houses that stand in the water on its right; the race
// starts at once, its markers on the quay. The hero rolls through a red paint bot and on along the
// houses, painting each it touches; an energy pickup, a bridge over the first side canal, a
// checkpoint, a time bonus; a wind launcher at the second side canal throws it over the water to
// the next quay; a second checkpoint, a lift riding up and down at the quay's edge, a second
// pickup, the race's last marker: the race won opens the exit at the quay's end, which a Z-jump
// reaches, and the sprint's summary follows.

#include <cstdint>

#include "tools/sampledata/LevelKit.h"

namespace SampleData {

// The environment name of the level's record: "data/envfx/<name>.vrb".
constexpr const char* VENICE_ENVIRONMENT = "venice";
// Points for the sprint's medals 1 to 3 (bronze, silver, gold).
constexpr int32_t VENICE_MEDAL_POINTS[3] = {1000, 2000, 4000};
// The race's markers: the level timer is this percentage of their count in minutes, rounded up:
// 2 minutes.
constexpr int32_t VENICE_RACE_NODES = 8;
constexpr int32_t VENICE_TIME_PERCENT = 25;
// The energy pickups on the quay: each this many points, a cyan box (this RGB) spinning over the
// hero's line.
constexpr int32_t VENICE_PICKUP_ENERGY = 150;
constexpr uint32_t VENICE_PICKUP_RGB = 0x30E0E0;

// The sprint as the kit writes it.
const KitLevel& VeniceLevel();

} // namespace SampleData
