#pragma once
// The first arena, "MP_Test_Walkways" (folder WALKWAYS_FOLDER), written with the level kit
// (LevelKit.h): raised walkways over a concrete yard closed in by warehouses. Flat roofs 4 high
// stand in two rows over the yard, joined by narrow walkways; a ramp climbs from the yard to the
// south roof of each row, a bridge shuttles between the rows' middle roofs, and in the yard north
// of the west row a wind launcher throws a hero back up onto its highest roof.
//
// The starts stand in a line at the yard's south end facing north (+z) on the west row's line;
// from any of them player 1 rolls north past a red paint bot, up the ramp, over the first
// roof (an energy pickup), the walkway and the middle roof (a power-up; the moving bridge to its
// east), off the roof's north edge into the yard, through
// the launcher onto the high roof, and on north off it to the north warehouses. A paint bot of
// another colour stands on each roof of the line, and one on the east row's middle roof. The
// west row's roofs are game type 2's targets: painted, they end that match.

#include "tools/sampledata/LevelKit.h"

namespace SampleData {

constexpr const char* WALKWAYS_LEVEL = "MP_Test_Walkways";
constexpr const char* WALKWAYS_FOLDER = "Walkways";
constexpr const char* WALKWAYS_ENVIRONMENT = "walkways";

// The walkways as the kit writes them.
const KitLevel& WalkwaysLevel();

} // namespace SampleData
