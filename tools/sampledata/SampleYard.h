#pragma once
// The arena "MP_Yard" (folder MP_YARD_FOLDER), written with the level kit (LevelKit.h): a flat
// concrete yard closed in by warehouses, for a short match of two to four players. The players
// start in a line up the yard's south-east, facing north (+z), each by a paint bot of its own
// colour, a little ahead towards the north-east. Player 1's line runs north-east through the bots
// to the east warehouses and rolls beside their podiums, painting the two northern ones, through an energy pickup and a power-up hanging over the
// line, past a second red bot that tops the paint up, to the north-east corner. The two
// northern east warehouses are game type 2's targets: painted, they end that match. Two sheds and a low stack
// of containers stand in the middle. No grass bomb: a match never arms one (grass bombs are made
// available by the points of a single player's level, free paint or the boss only).
//
// Its name begins "MP_" in capitals, as the debug level list's test for an arena is: listed
// there, it asks for the players and the game type before it loads.

#include <cstdint>

#include "tools/sampledata/LevelKit.h"

namespace SampleData {

constexpr const char* MP_YARD_LEVEL = "MP_Yard";
constexpr const char* MP_YARD_FOLDER = "Yard";
constexpr const char* MP_YARD_ENVIRONMENT = "yard";
// The players' starts: a line from (MP_YARD_START_X, MP_YARD_START_Z), each next one
// MP_YARD_START_SPACING further north (+z). The game gives each player any of them.
constexpr float MP_YARD_START_X = 48.0f;
constexpr float MP_YARD_START_Z = -80.0f;
constexpr float MP_YARD_START_SPACING = 12.0f;

// The yard as the kit writes it.
const KitLevel& YardLevel();

} // namespace SampleData
