#pragma once
// The story's first level ("LastResort", folder STREET_FOLDER), written with the level kit
// (LevelKit.h): one street of the grey city that a person plays from end to end in about two
// minutes. The hero starts at the street's south end facing north (+z); a revolutionary beside
// the road briefs it on a paint challenge (the three buildings past the paint bot, in any colour,
// painted while rolling) whose completion opens the level exit at the dead end; it takes an energy
// pickup and rolls through a red paint bot just ahead, and on along the grey buildings of the
// street's east side (+x), painting each it touches (a second bot tops its red up); a baton
// soldier across the road by the last buildings is knocked over by a Z-jump onto it (lock, then
// jump); the ink pool at the dead end inks the hero and the buildings it touches, then turns to
// water and washes it (SampleStreetProps.h), and the exit in the pool is reached by another
// Z-jump once open.

#include <cstdint>

#include "tools/sampledata/LevelKit.h"

namespace SampleData {

// The story's first level's name, by which the story level selection starts it.
constexpr const char* STREET_LEVEL = "LastResort";
constexpr const char* STREET_FOLDER = "LastResort";
// The environment name of the level's record: "data/envfx/<name>.vrb".
constexpr const char* STREET_ENVIRONMENT = "lastresort";
// Points for the level's medals 1 to 3 (bronze, silver, gold).
constexpr int32_t STREET_MEDAL_POINTS[3] = {1500, 3000, 6000};

// The street as the kit writes it.
const KitLevel& StreetLevel();

} // namespace SampleData
