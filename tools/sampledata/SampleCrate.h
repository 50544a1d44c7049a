#pragma once
// Two terrain instances behind the hero's start that sound: a crate (the cube, with a dynamic box
// body of its own collision description) hanging static above the floor until something knocks
// it, when it falls and lands with an impact of the physics sounds; and a walker (the model
// "civ", a cube whose "Walk" the terrain plays in a loop), whose footstep the sound break points
// give. They are the last instances of the start's northern neighbour cell, so that no instance
// before them moves, and stand on the floor the sample-level test lays under the start.

#include <cstdint>

#include "tools/formats/ModelWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/TerrainBuilder.h"

namespace SampleData {

// The cell whose list holds the two, and their places in it.
constexpr int SAMPLE_CRATE_CELL = 9;
constexpr int SAMPLE_CRATE_INSTANCE = 0;
constexpr int SAMPLE_WALKER_INSTANCE = 1;
// World y points down: the crate's box (2 units, as the cube) hangs with its bottom 4 above the
// floor; the walker stands on it.
constexpr float SAMPLE_CRATE_POSITION[3] = {-46.0f, -5.0f, -16.0f};
constexpr float SAMPLE_CRATE_HALF = 1.0f;
constexpr float SAMPLE_WALKER_POSITION[3] = {-44.0f, 0.0f, -10.0f};
constexpr const char* SAMPLE_WALKER_MODEL = "civ";
constexpr const char* SAMPLE_WALKER_SEQUENCE = "Walk";
constexpr float SAMPLE_WALKER_CYCLE = 1.0f;

// Appends the crate and the walker to the region's cell.
void AddCrateAndWalker(VarenFormats::TerrainBuilder::RegionSpec& a_rRegion);
// After the terrain's build: the crate's collision description, the walker's instance animation
// and the region's count of animated instances.
void WriteCrateAndWalker(VarenFormats::RecordImage& a_rImage, const VarenFormats::TerrainBuilder& a_rTerrain,
                         const VarenFormats::TerrainBuilder::Layout& a_rLayout);
// The walker's model on the cube's level of detail, one bone and its "Walk".
void AddWalkerModel(VarenFormats::ModelWriter& a_rModels, const VarenFormats::ModelWriter::LODDesc& a_rLOD);

} // namespace SampleData
