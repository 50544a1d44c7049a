#pragma once
// The sample data of the entity framework and of the engine's test bed (folder TEST_BED_FOLDER):
// the six entity-data containers, the data blocks the level road reads (empty where no reader
// exists yet), the test bed's terrain and the entities it places for the in-process tests, on no
// floor. No menu lists it (SampleLevelTable.h). Region data, asset packs and loading screens are
// written beside them by makesampledata; the sample cube's collision block is made here.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace SampleData {

// The vista of the start cell's buildings (camera regions): its number, its camera's place (y up
// is negative) and its field of view in radians. It looks along +z.
constexpr int32_t VISTA_BUILDINGS = 1;
constexpr float BUILDING_VISTA_X = 0.0f;
constexpr float BUILDING_VISTA_Y = -10.0f;
constexpr float BUILDING_VISTA_Z = -90.0f;
constexpr float BUILDING_VISTA_FOV = 1.0f;

// The middle of the bare area of cells beyond the start's rows, at x 0: a focus there streams
// in the area and gives up a cell of the start.
constexpr float FAR_CELLS_Z = 600.0f;

// Level scripting: ids of placed entities that link to each other across the blocks of the
// sample. The first-frame trigger sends the trigger message to the level-start door.
constexpr int32_t ID_FIRSTFRAME_TRIGGER = 190;
constexpr int32_t ID_TIMEBONUS = 191;
constexpr int32_t ID_LEVEL_START_DOOR = 200;
// Seconds from the first-frame trigger's first update to its firing.
constexpr float FIRSTFRAME_TRIGGER_DELAY = 0.25f;
// The sample door model (model "door" of the region pack) rises this far as it opens.
constexpr float DOOR_RISE = 2.0f;
// The shell that turrets, tanks and the boss fire (both types of the projectile data): a violet
// cube of ink, the region pack's model TURRET_SHELL_MODEL, TURRET_SHELL_HALF each way from its
// middle, larger than its sweep so that it shows in flight.
constexpr const char* TURRET_SHELL_MODEL = "turret_shell";
constexpr float TURRET_SHELL_HALF = 0.45f;
constexpr uint32_t TURRET_SHELL_RGB = 0x6A2CC8;
// The FX prop near the start, at (x, z) = (10, 0), playing the composition "cube_spin".
constexpr int32_t ID_SAMPLE_FX = 203;
// The level exit and the door and grate it is linked to.
constexpr int32_t ID_EXIT_DOOR = 220;
constexpr int32_t ID_EXIT_GRATE = 221;
constexpr int32_t ID_LEVEL_EXIT = 222;
// Squads and placed enemy wrappers: a squad over two baton wrappers, the second persistent.
constexpr int32_t ID_SQUAD = 240;
constexpr int32_t ID_SQUAD_WRAPPER = 241;
constexpr int32_t ID_SQUAD_WRAPPER_PERSISTENT = 242;
// The first wrapper's place on the floor; the second stands 10 further along +x. They are in a
// loaded cell beside the enemy group's, beyond detail range of the cameras about the hero's start.
constexpr float SQUAD_WRAPPER_X = 185.0f;
constexpr float SQUAD_WRAPPER_Z = 190.0f;
// The melee soldiers' models are cubes of this half size (MakeSampleData.cpp).
constexpr float SOLDIER_CUBE_HALF = 0.8f;
// A placed leech bot, full of red and stationary: its wrapper's custom data is the leech bot's
// type (3) with the stationary bit 0x80.
constexpr int32_t ID_LEECHBOT_WRAPPER = 243;
constexpr int32_t LEECHBOT_CUSTOM_DATA = 0x80 | 3;
// Street spawners and enemy triggers: a timed street spawner, a one-wave enemy
// group and the wrapper it spawns.
constexpr int32_t ID_STREET_SPAWNER = 250;
constexpr int32_t ID_ENEMY_GROUP = 251;
constexpr int32_t ID_GROUP_WRAPPER = 252;
// Civilians and door spawners: the lift riding waypoint set 1 and the door spawner of the first
// city block, whose linked path is set 2.
constexpr int32_t ID_LIFT = 230;
constexpr int32_t ID_CIV_SPAWNER = 231;
// ---- Conveyor, placed civilians and critters ----
// A running conveyor belt, three grey civilians standing on waypoint set SET_PLACED_CIVS (one of
// each grey type, from node 0 on), and two critters, the second hidden until a trigger reveals it.
// All stand in the start cell's south-west neighbour, far from the hero's start.
constexpr int32_t ID_CONVEYOR = 232;
constexpr int32_t ID_PLACED_CIV_FIRST = 233;
constexpr int32_t NUM_PLACED_CIVS = 3;
constexpr int32_t ID_CRITTER_FIRST = 236;
constexpr int32_t NUM_CRITTERS = 2;
constexpr int32_t SET_PLACED_CIVS = 3;
// The conveyor's belt speed, units per second along its forward axis.
constexpr float CONVEYOR_SPEED = 3.0f;
// ---- End of the conveyor, placed civilians and critters ----
// ---- Vehicles ----
// A car riding the looping waypoint set CAR_WAYPOINT_SET round a square far from the hero's start.
constexpr int32_t ID_CAR = 260;
constexpr int CAR_WAYPOINT_SET = 4;
// A tank under a tank spawner, on its own loop (set TANK_WAYPOINT_SET).
constexpr int32_t ID_TANK = 261;
constexpr int32_t ID_TANK_SPAWNER = 262;
constexpr int TANK_WAYPOINT_SET = 5;
// ---- Challenges ----
// The tutorial's challenge data: a paint challenge on the start cell's two sample buildings
// (instances PAINT_TARGET_A and PAINT_TARGET_B of cell 5, the first wanted in
// PAINT_CHALLENGE_COLOUR, the second in any colour), whose revolutionary briefs a hero entering
// its sphere, which may be painted while rolling and unlocks a null challenge; and a race over waypoint set RACE_WAYPOINT_SET. Their GUIDs are the
// revolutionaries' entity ids. The paint challenge stands on the test's floor, far from the hero's
// start.
constexpr int32_t ID_PAINT_CHALLENGE = 310;
constexpr int32_t ID_RACE_CHALLENGE = 311;
constexpr int32_t ID_NULL_CHALLENGE = 312;
constexpr int PAINT_TARGET_A = 0;
constexpr int PAINT_TARGET_B = 1;
constexpr int32_t PAINT_CHALLENGE_COLOUR = 2;
constexpr float PAINT_CHALLENGE_X = 10.0f;
constexpr float PAINT_CHALLENGE_Z = 45.0f;
constexpr int RACE_WAYPOINT_SET = 0;
// ---- End of challenges ----
// A turret prop in sight of the hero's start, retracted in its pedestal until triggered.
constexpr int32_t ID_TURRET = 263;
// ---- End of vehicles ----
// ---- Hazards ----
// A hot plate on from the level's start and the pressure switch whose trigger message turns it,
// west of the hero's start outside the views of the cameras about it; an electric trap of one node
// in a hazard container, whose "HazardPointList" the trap shares, beside them.
constexpr int32_t ID_HOTPLATE = 270;
constexpr int32_t ID_HOTPLATE_SWITCH = 271;
constexpr int32_t ID_ELECTRIC_TRAP = 272;
constexpr int32_t ID_HAZARD_CONTAINER = 273;
constexpr float HOTPLATE_X = -150.0f;
constexpr float HOTPLATE_Z = 0.0f;
constexpr int NUM_HAZARD_POINTS = 3;
// ---- End of hazards ----
// ---- Grass bombs and paint bots ----
// A grass bomb waiting for a low score and a paint bot of colour 2, beside the hazards.
constexpr int32_t ID_GRASS_BOMB = 274;
constexpr int32_t ID_PAINT_BOT = 275;
constexpr int32_t GRASS_BOMB_SCORE = 10;
// ---- Water pools, hydrants and trigger cells ----
// A water pool south of the start, behind the cameras about it (which look along +z), filled by
// the doors' pressure switch (ID_POOL_SWITCH): empty at first, it fills over
// WATER_POOL_FILL_TIME to its placed height, WATER_POOL_DEPTH above the empty one, and turns to
// ink ("pool_ink") as it does. A hydrant west of the hazards, away from the hero's
// course, and a trigger cell that would disable the region's last cell (nothing triggers it).
constexpr int32_t ID_POOL_SWITCH = 201;
constexpr int32_t ID_WATER_POOL = 290;
constexpr int32_t ID_HYDRANT = 291;
constexpr int32_t ID_TRIGGER_CELL = 292;
constexpr float WATER_POOL_FILL_TIME = 2.0f;
constexpr float WATER_POOL_DEPTH = 1.5f;
constexpr float WATER_POOL_X = -60.0f;
constexpr float WATER_POOL_Z = 0.0f;
constexpr float HYDRANT_X = -175.0f;
constexpr float HYDRANT_Z = 20.0f;
constexpr int32_t TRIGGER_CELL_CELL = 18;
// ---- End of water pools, hydrants and trigger cells ----
constexpr int32_t PAINT_BOT_COLOUR = 2;
// ---- End of grass bombs and paint bots ----
// ---- Wind cannon, wind zone and sound action ----
// West of the hero's start beside the hydrant, outside the views of the cameras about the start,
// both switched off until the sample-level test switches them on: a wind
// cannon (model "windcannon") whose lid (model "windcannon_lid") stands WIND_LID_HEIGHT above it,
// firing at the point WIND_TARGET_*; a type-0 wind zone pushing along -x (its forward axis +x), of
// half extents WIND_ZONE_HALF; and a sound action playing sound 5/108 at its place on any message.
// The zone type's entity-data words 6, 4 and 2 give the strengths of types 0, 1 and 2 (x 9e7).
constexpr int32_t ID_WIND_CANNON = 293;
constexpr int32_t ID_WIND_LID = 294;
constexpr int32_t ID_WIND_ZONE = 295;
constexpr int32_t ID_SOUND_ACTION = 296;
constexpr float WIND_CANNON_X = -190.0f;
constexpr float WIND_CANNON_Z = 20.0f;
constexpr float WIND_LID_HEIGHT = 4.0f;
constexpr float WIND_TARGET_X = -190.0f;
constexpr float WIND_TARGET_Y = -3.0f;
constexpr float WIND_TARGET_Z = -4.0f;
constexpr float WIND_ZONE_X = -215.0f;
constexpr float WIND_ZONE_Z = 20.0f;
constexpr float WIND_ZONE_HALF = 4.0f;
constexpr float WIND_STRENGTH_WORDS[3] = {4.0e-5f, 2.0e-5f, 1.0e-5f};
// ---- End of wind cannon, wind zone and sound action ----

struct File
{
	// Below the data folder.
	std::string m_strPath;
	std::vector<uint8_t> m_vecBytes;
};

// The engine's test bed's folder.
constexpr const char* TEST_BED_FOLDER = "TestBed";
// The sample sprint's level folder (its canal course, SampleVenice.h) and the rooftops' folder,
// which holds the test bed's level blocks until the level kit writes a level there.
constexpr const char* SPRINT_FOLDER = "Venice";
// The sample sprint's level: the game's first sprint, the one the first story level's panel
// offers right of play.
constexpr const char* SPRINT_LEVEL = "Plom_In_Venice_Sprint";
constexpr const char* ROOFTOPS_FOLDER = "Rooftops";

// The level files: the entity data, the test bed's blocks and its cells, the folders of the
// kit's levels (LevelKit.h), and the other menu levels' folders with the test bed's blocks.
std::vector<File> LevelFiles();
// Writes the level files whose path contains a_strPart (all for an empty part) below a_strFolder,
// making their folders; false when one cannot be written.
bool WriteLevelFiles(const std::string& a_strFolder, const std::string& a_strPart = "");
// The collision block ("Collision") of the sample cube: a box of "stone" triangles standing on
// the ground (y 0, the world y-down) with a "water" patch beside it, then a pole on bone 0.
VarenFormats::RecordImage CollisionModels();
// The hero's course beside its start point on the sample floor (x -40, z 33; the world y-down,
// the floor at y 0): a "stone" slope rising 3 over 10 along +x beside the start's line (z 20 to
// 26), a "stone" wall west of the start, and 8 units ahead along +x a "water" volume 2 deep
// standing on the floor, which the collision code puts on the liquid layer. The collision of the
// model "hero_course", which a collision instance of the start cell places at the origin.
VarenFormats::RecordImage HeroCourseCollision();
// The pad of the middle node of the sample's Z-jump chain, whose origin (the node) is 2 above the
// floor: a "stone" box 5 wide and 1 high standing on the floor. The collision of the model
// "zjump_pad".
VarenFormats::RecordImage ZJumpPadCollision();
// The level's AI network ("Network.vrb"): a 4 x 3 grid of nodes 5 apart from (-60, -60), the
// first link a jump, and a 2 x 2 grid in segment 1 from (-20, -60): 16 nodes, 21 links.
VarenFormats::RecordImage AINetwork();

// "StatsLog.txt" of the working folder: camera positions recorded for the free camera's profile
// mode, two for "tutorial" (at (-40, -6, 20) and (-30, -12, 45)), one for "Bridge" (the harbour)
// between them.
std::string StatsLogText();

} // namespace SampleData
