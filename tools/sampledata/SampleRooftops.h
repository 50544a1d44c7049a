#pragma once
// The rooftops, the story's third level (ROOFTOPS_LEVEL, folder ROOFTOPS_FOLDER), written with the
// level kit (LevelKit.h): a route over flat roofs above a street, north along +z. The hero starts
// on the street, rolls up a ramp onto the first roof along the wall of a taller building, rides a
// lift to a higher roof, is thrown by a launcher over a bridge onto the next one, fired by a wind
// cannon over a gap of the street far below onto the last roof, and leaves by the exit at its north
// end, past the boss. The walls of the taller buildings on the east side (+x) run beside every
// roof: the hero rolls along them (W and D held) and paints them. The entities and challenges along
// the way are SampleRooftopsProps.h's.

#include <cstdint>

#include "tools/sampledata/LevelKit.h"

namespace SampleData {

// The story's third level's name ("Slums"), by which the story level selection starts it.
constexpr const char* ROOFTOPS_LEVEL = "Slums";
// Points for medals 1 to 3: the roofs and walls a roll past them paints earn the first; the
// others take the uber challenge won.
constexpr int32_t ROOFTOPS_MEDAL_POINTS[3] = {500, 1500, 3000};
// The environment name of the level's record: "data/envfx/<name>.vrb".
constexpr const char* ROOFTOPS_ENVIRONMENT = "rooftops";

// The roofs' heights over the street (y grows downwards: a hero on a roof stands at y -height),
// in the order the route takes them.
constexpr float ROOFTOPS_ROOF_A = 6.0f;
constexpr float ROOFTOPS_ROOF_B = 14.0f;
constexpr float ROOFTOPS_ROOF_C = 14.0f;
constexpr float ROOFTOPS_ROOF_D = 10.0f;

// The east walls' fronts; the route's line along them, from the start to the exit.
constexpr float ROOFTOPS_WALL_X = 10.0f;
constexpr float ROOFTOPS_LINE_X = ROOFTOPS_WALL_X - 2.5f;
// Along z: the street's start, the ramp onto roof A, roof A (the lift at its north end), roof B,
// the bridge, roof C, the gap over the street, roof D and the end building behind its exit.
constexpr float ROOFTOPS_START_Z = -80.0f;
constexpr float ROOFTOPS_RAMP_Z0 = -75.0f;
constexpr float ROOFTOPS_A_Z0 = -25.0f;
constexpr float ROOFTOPS_B_Z0 = 52.0f;
constexpr float ROOFTOPS_BRIDGE_Z0 = 118.0f;
constexpr float ROOFTOPS_C_Z0 = 140.0f;
constexpr float ROOFTOPS_GAP_Z0 = 185.0f;
constexpr float ROOFTOPS_D_Z0 = 205.0f;
constexpr float ROOFTOPS_END_Z0 = 300.0f;
// The roofs' west edges; the bridge's.
constexpr float ROOFTOPS_ROOF_X0 = -10.0f;
constexpr float ROOFTOPS_BRIDGE_X0 = -4.0f;

// The rooftops as the kit writes them.
const KitLevel& RooftopsLevel();

} // namespace SampleData
