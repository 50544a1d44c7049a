#pragma once
// The harbour's entities, challenges, waypoint sets and landmark (SampleHarbour.h), placed along
// the hero's line: the road's east lane (x HARBOUR_LINE_X), where the hero rolls north held
// against the warehouses' loading docks. The world is y-down, the ground at y 0.

#include <cstdint>
#include <vector>

#include "tools/formats/ChallengeDataWriter.h"
#include "tools/formats/PaintableBlockWriter.h"
#include "tools/formats/SkinModelWriter.h"
#include "tools/formats/WaypointSetWriter.h"
#include "tools/sampledata/LevelKit.h"
#include "tools/sampledata/LevelKitEntities.h"

namespace SampleData {

// The prefix of the level's names in the region pack.
constexpr const char* HARBOUR_PREFIX = "harbour";

// ---- Layout the entities are placed by ----
// The road from x -6 to 6; the quay from the basin's edge (x -12) to the road; the docks from the
// road's east edge to the warehouses' fronts at x 11.
constexpr float HARBOUR_ROAD_HALF = 6.0f;
constexpr float HARBOUR_QUAY_X = -12.0f;
constexpr float HARBOUR_FRONT = 11.0f;
constexpr float HARBOUR_ROAD_START = -90.0f;
// The road ends at the harbour mouth, water from there to the harbour office.
constexpr float HARBOUR_ROAD_END = 270.0f;
constexpr float HARBOUR_OFFICE_Z = 296.0f;
// The basin west of the quay, from the start's latitude to the mouth, which spans the road too.
constexpr float HARBOUR_BASIN_X0 = -44.0f;
constexpr float HARBOUR_BASIN_Z0 = -40.0f;
constexpr float HARBOUR_MOUTH_X1 = 30.0f;
// Its water's surface above the basin's floor.
constexpr float HARBOUR_WATER_SURFACE = 0.3f;
// Where the hero rolls: against the docks, whose fronts stand at the road's east edge.
constexpr float HARBOUR_LINE_X = 4.5f;
constexpr float HARBOUR_START_Z = -70.0f;
// The docks: 5 deep, 2.5 high, along the warehouses' west walls.
constexpr float HARBOUR_DOCK = 5.0f;
constexpr float HARBOUR_DOCK_HEIGHT = 2.5f;

// The gulls, in sight from the start: the first and the last within the rolling hero's reach as it
// passes, the second beyond it.
constexpr int32_t HARBOUR_ID_GULL_FIRST = 80;
constexpr int32_t HARBOUR_GULL_COUNT = 3;
constexpr int32_t HARBOUR_GULL_OUT_OF_REACH = 1;

// The tank and its spawner in the gap between the west houses at z 150 and 160: it fires across
// the road at the hero rolling past.
constexpr int32_t HARBOUR_ID_TANK = 60;
constexpr int32_t HARBOUR_ID_TANK_SPAWNER = 61;

// The warehouses the paint challenge names (indices into the level's buildings), the block whose
// painting opens the civilians' door, and the warehouse of that door.
extern const std::vector<int32_t> HARBOUR_PAINT_TARGETS;
constexpr size_t HARBOUR_DOOR_BUILDING = 3;

// Placed entities; a_iDoorInstance is the door's warehouse's terrain index.
std::vector<KitEntity> HarbourEntities(int32_t a_iDoorInstance);
// The challenges: paint, car, civilian, landmark, each its revolutionary beside the road.
std::vector<VarenFormats::ChallengeSpec> HarbourChallenges();
// The city block of the challenge's warehouses, its door spawner.
std::vector<VarenFormats::PaintableBlockWriter::Block> HarbourCityBlocks();
// The car's loop, the civilians' stand, the door's path, the ferry's crossing, the tank's loop.
std::vector<VarenFormats::WaypointSetSpec> HarbourWaypoints();
// The lighthouse: the landmark by the road with its one target on the hero's line.
KitLandmark HarbourLandmark();
// The basin's water and its models.
void AddHarbourPropModels(VarenFormats::SkinModelWriter& a_rPack);

} // namespace SampleData
