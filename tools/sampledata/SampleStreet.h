#pragma once
// The story's first level ("LastResort", folder STREET_FOLDER): one street of the grey city that
// a person plays from end to end in about two minutes. The hero starts at the street's south end
// facing north (+z); a revolutionary beside the road briefs it on a paint challenge (the three
// buildings past the paint bot, in any colour, painted while rolling) whose completion opens the
// level exit at the dead end; it takes an energy pickup and rolls through a red paint bot just
// ahead, and on along the grey buildings of the street's east side (+x), painting each it touches
// (a second bot tops its red up); a baton soldier across the road by the last buildings is knocked
// over by a Z-jump onto it (lock, then jump); the ink pool at the dead end inks the hero and the
// buildings it touches, then turns to water and washes it (SampleStreetProps.h), and the exit in
// the pool is reached by another Z-jump once open.
//
// Everything is written in the game's formats: the terrain of 3 x 3 streamed cells, each cell's
// file holding its ground (a world model of road, paving and grass with their light map and
// collision) and the material lists of its buildings; the buildings' world models, facades and
// light maps in the folder's region pack; the level's light record, its environment
// ("envfx/lastresort.vrb": fog, sky colours), entities, challenge, start points and camera zone.
// The light maps are baked from the light record's sun and the buildings' boxes.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/SampleLevel.h"

namespace VarenFormats {
class SkinModelWriter;
} // namespace VarenFormats

namespace SampleData {

constexpr const char* STREET_FOLDER = "LastResort";
// The environment name of the level's record: "data/envfx/<name>.vrb".
constexpr const char* STREET_ENVIRONMENT = "lastresort";
// Points for the level's medals 1 to 3 (bronze, silver, gold).
constexpr int32_t STREET_MEDAL_POINTS[3] = {1500, 3000, 6000};

// The level blocks of the street's folder (the tutorial's where the street has none of its own,
// a_strTutorial their folder prefix) and its environment file, appended to a_rFiles.
void AddStreetFiles(std::vector<File>& a_rFiles, const std::string& a_strTutorial);

// The street's buildings (world models of facade and roof materials, with their collision), the
// textures of the ground, facades and roofs, and the buildings' light maps: written into the
// folder's region pack.
void AddStreetModels(VarenFormats::SkinModelWriter& a_rPack);

} // namespace SampleData
