#pragma once
// The tutorial ("tutorial", folder TUTORIAL_FOLDER), written with the level kit (LevelKit.h): a
// short straight course north (+z) that teaches the moves one at a time, each where a help
// trigger names it. The hero starts white at the course's south end; rolling takes the pickups
// hanging over its line; a red paint bot colours it; a revolutionary's paint challenge asks for the
// two grey buildings on the right, painted by rolling along their podiums; a jump over the next
// stretch takes the life hanging over it; a second revolutionary's Z-jump challenge waits at the
// foot of a raised terrace: held Left Ctrl locks onto the Z-jump point at the wall, Space hops the
// hero onto the terrace, which wins it and opens the exit. On the terrace the navigation ring
// (Tab) points at a yellow paint bot and the grey buildings beside it; a pressure plate raises a
// gate, a trigger lights a god ray and an effect on the last stretch, another shows a hidden
// critter; a ramp leads down to the exit in front of the dead end, reached by a Z-jump.
// SampleTutorialProps.h places the lessons' entities and makes their models.

#include <cstdint>

#include "tools/sampledata/LevelKit.h"

namespace SampleData {

constexpr const char* TUTORIAL_FOLDER = "Tutorial";
// The environment name of the level's record: "data/envfx/<name>.vrb".
constexpr const char* TUTORIAL_ENVIRONMENT = "tutorial";
// Points for the level's medals 1 to 3 (bronze, silver, gold).
constexpr int32_t TUTORIAL_MEDAL_POINTS[3] = {1500, 3000, 6000};
// The string of its title, which its record names for its score screen: the level is none of the
// story's ten, whose score screens show their names by number.
constexpr int32_t TUTORIAL_TITLE_STRING = 1748;

// The course as the kit writes it.
const KitLevel& TutorialLevel();

} // namespace SampleData
