#include "tools/sampledata/SampleVenice.h"

#include <iterator>

#include "tools/formats/SkinModelWriter.h"
#include "tools/formats/TerrainBuilder.h"
#include "tools/sampledata/LevelKitEntities.h"
#include "tools/sampledata/SampleExitDoor.h"
#include "tools/sampledata/SampleMeshes.h"
#include "tools/sampledata/SampleSky.h"

namespace SampleData {

namespace {

using VarenFormats::SkinModelWriter;

// ---- Layout ----
// The world is y-down, the ground at y 0. The quay runs north along +z from x -6 to 6; the wide
// canal lies west of it, the houses east of it stand in the water with their fronts on the quay's
// edge. Water is the level's fill: the quay, its bridge and the far bank are paved rectangles.
constexpr float VENICE_QUAY_HALF = 6.0f;
constexpr float VENICE_QUAY_START = -75.0f;
constexpr float VENICE_QUAY_END = 225.0f;
// The side canals across the quay: the first under a bridge, the second thrown over.
constexpr float VENICE_BRIDGE_Z0 = 30.0f;
constexpr float VENICE_BRIDGE_Z1 = 42.0f;
constexpr float VENICE_BRIDGE_HALF = VENICE_QUAY_HALF;
constexpr float VENICE_LEAP_Z0 = 100.0f;
constexpr float VENICE_LEAP_Z1 = 116.0f;
// The far bank across the wide canal: a paved strip in front of the west houses.
constexpr float VENICE_FAR_BANK_X0 = -42.0f;
constexpr float VENICE_FAR_BANK_X1 = -34.0f;
// 3 x 3 cells of 150 from (-225, -75): the quay in the middle column.
constexpr float VENICE_GRID_X = -225.0f;
constexpr float VENICE_GRID_Z = -75.0f;
constexpr uint8_t VENICE_GRID_SIZE = 3;
constexpr float VENICE_PAVING_REPEAT = 6.0f;
constexpr float VENICE_WATER_REPEAT = 16.0f;
// The bridge's parapets, a step high on either side of its deck.
constexpr float VENICE_PARAPET_HEIGHT = 1.0f;
constexpr float VENICE_PARAPET_WIDTH = 0.6f;

enum VeniceSurface : int
{
	VENICE_SURFACE_Paving = 0,
	VENICE_SURFACE_Water = 1,
};

// The east houses (the hero's side, fronts at x 6, blocks between the side canals), the bridge's
// parapets, the wall behind the start, the house at the quay's end behind the exit, and the west
// houses across the wide canal.
const KitBuilding s_aVeniceBuildings[] = {
    {{6.0f, 22.0f, -68.0f, -30.0f, 12.0f}, 0},
    {{6.0f, 22.0f, -30.0f, 2.0f, 17.0f}, 1},
    {{6.0f, 22.0f, 2.0f, 30.0f, 14.0f}, 2},
    {{6.0f, 22.0f, 42.0f, 72.0f, 19.0f}, 3},
    {{6.0f, 22.0f, 72.0f, 100.0f, 13.0f}, 0},
    {{6.0f, 22.0f, 116.0f, 150.0f, 16.0f}, 1},
    {{6.0f, 22.0f, 150.0f, 186.0f, 20.0f}, 2},
    {{6.0f, 22.0f, 186.0f, 219.0f, 15.0f}, 3},
    {{-VENICE_BRIDGE_HALF - VENICE_PARAPET_WIDTH, -VENICE_BRIDGE_HALF, VENICE_BRIDGE_Z0, VENICE_BRIDGE_Z1, VENICE_PARAPET_HEIGHT}, 0, 0.0f, 0.0f,
     false},
    {{VENICE_BRIDGE_HALF, VENICE_BRIDGE_HALF + VENICE_PARAPET_WIDTH, VENICE_BRIDGE_Z0, VENICE_BRIDGE_Z1, VENICE_PARAPET_HEIGHT}, 0, 0.0f, 0.0f,
     false},
    {{-12.0f, 6.0f, -75.0f, -68.0f, 9.0f}, 3},
    {{-12.0f, 22.0f, 219.0f, 235.0f, 14.0f}, 1},
    {{-62.0f, -42.0f, -60.0f, -10.0f, 18.0f}, 2},
    {{-62.0f, -42.0f, 0.0f, 60.0f, 24.0f}, 0},
    {{-62.0f, -42.0f, 70.0f, 130.0f, 16.0f}, 3},
    {{-62.0f, -42.0f, 140.0f, 210.0f, 21.0f}, 1},
};

// ---- Route ----
constexpr float VENICE_START_X = 2.0f;
constexpr float VENICE_START_Z = -52.0f;
// The hero's line, hugging the houses: the race's markers and the pickups on it.
constexpr float VENICE_LINE_X = 3.0f;
constexpr float VENICE_MARKER_Y = -1.0f;
// The race's markers along the quay, over the bridge, before the launcher, on the far quay and at
// the finish just short of the exit.
constexpr float VENICE_MARKER_Z[VENICE_RACE_NODES] = {-20.0f, 14.0f, 36.0f, 66.0f, 88.0f, 132.0f, 166.0f, 200.0f};
// The exit at the quay's end, its door behind it against the last house.
constexpr float VENICE_EXIT_Z = 213.0f;
static_assert(VENICE_EXIT_Z + EXIT_DOOR_GRATE_DISTANCE + EXIT_DOOR_WALL_DISTANCE == 219.0f);
// The launcher: a box of wind on the quay short of the second side canal, throwing the hero over
// it to the far quay.
constexpr float VENICE_LAUNCHER_Z = 94.0f;
constexpr float VENICE_LAUNCHER_HALF_DEPTH = 5.0f;
constexpr float VENICE_LAUNCHER_HALF_HEIGHT = 3.0f;
constexpr float VENICE_LANDING_Z = 132.0f;
// The throw is aimed from the middle of the box's far end (x 0): a hero leaving it on its line comes
// down as far east of the aim as the line is, so the aim lies that far west of the quay's middle.
constexpr float VENICE_LANDING_AIM_X = -VENICE_LINE_X;
// Checkpoints across the quay past the bridge and past the landing.
constexpr float VENICE_CHECKPOINT_Z[2] = {50.0f, 138.0f};
constexpr float VENICE_CHECKPOINT_HALF_DEPTH = 1.0f;
constexpr float VENICE_CHECKPOINT_HALF_HEIGHT = 3.0f;
// The paint bot ahead of the start, the pickups, the time bonus.
constexpr float VENICE_PAINT_BOT_Z = -36.0f;
constexpr int32_t VENICE_PAINT_BOT_COLOUR = 4;
constexpr float VENICE_PICKUP_Z[2] = {0.0f, 152.0f};
constexpr float VENICE_PICKUP_HEIGHT = 1.5f;
constexpr float VENICE_PICKUP_HALF = 0.5f;
constexpr float VENICE_PICKUP_REACH = 2.0f;
constexpr float VENICE_TIME_BONUS_Z = 60.0f;
// TimeBonusType 0: 30 seconds.
constexpr int32_t VENICE_TIME_BONUS_TYPE = 0;
// The lift at the quay's west edge beyond the landing, riding up and down over the wide canal.
constexpr std::array<float, 3> VENICE_LIFT_BOTTOM = {-8.0f, -1.0f, 160.0f};
constexpr std::array<float, 3> VENICE_LIFT_TOP = {-8.0f, -9.0f, 160.0f};
constexpr float VENICE_LIFT_SPEED = 3.0f;

constexpr int VENICE_SET_RACE = 0;
constexpr int VENICE_SET_LIFT = 1;

// ---- Entities ----
constexpr int32_t VENICE_ID_PAINT_BOT = 10;
constexpr int32_t VENICE_ID_PICKUP = 20;
constexpr int32_t VENICE_ID_TIME_BONUS = 30;
constexpr int32_t VENICE_ID_CHECKPOINT = 40;
constexpr int32_t VENICE_ID_LAUNCHER = 50;
constexpr int32_t VENICE_ID_LIFT = 60;
constexpr int32_t VENICE_ID_EXIT_DOOR = 70;
constexpr int32_t VENICE_ID_EXIT_GRATE = 71;
constexpr int32_t VENICE_ID_EXIT = 72;
constexpr int32_t VENICE_ID_RACE = 400;
// The race's revolutionary (hidden in a sprint) beside the start; it runs 2 minutes, each marker
// adding 5 seconds to the clocks. Flags: two stars (its reward), painting while rolling.
constexpr float VENICE_RACE_X = -3.0f;
constexpr float VENICE_RACE_Z = -46.0f;
constexpr int16_t VENICE_RACE_SECONDS = 120;
constexpr int32_t VENICE_RACE_BONUS = 5;
constexpr uint32_t VENICE_RACE_FLAGS = 0x004 | 0x400;

const char* const VENICE_PICKUP_MODEL = "venice_pickup";
const char* const VENICE_LIFT_MODEL = "cube";

std::vector<KitEntity> VeniceEntities()
{
	typedef KitParam P;
	std::vector<KitEntity> vecEntities = {KitPaintBot(VENICE_ID_PAINT_BOT, VENICE_LINE_X, VENICE_PAINT_BOT_Z, VENICE_PAINT_BOT_COLOUR)};
	for (int i = 0; i < 2; i++)
		vecEntities.push_back(KitPickup("APickupEnergy", VENICE_ID_PICKUP + i, VENICE_LINE_X, VENICE_PICKUP_HEIGHT, VENICE_PICKUP_Z[i],
		                                VENICE_PICKUP_MODEL, VENICE_PICKUP_REACH, {P::Int("Energy", VENICE_PICKUP_ENERGY)}));
	vecEntities.push_back(KitPlaced("APropTriggerTimeBonus", VENICE_ID_TIME_BONUS, VENICE_LINE_X, -VENICE_PICKUP_HEIGHT, VENICE_TIME_BONUS_Z,
	                                {P::Int("TimeBonusType", VENICE_TIME_BONUS_TYPE)}));
	for (int i = 0; i < 2; i++)
		vecEntities.push_back(KitCheckpoint(VENICE_ID_CHECKPOINT + i, 0.0f, VENICE_CHECKPOINT_Z[i],
		                                    {VENICE_QUAY_HALF, VENICE_CHECKPOINT_HALF_HEIGHT, VENICE_CHECKPOINT_HALF_DEPTH, 1.0f},
		                                    {VENICE_START_X, VENICE_CHECKPOINT_Z[i]}, {0.0f, 1.0f}));
	vecEntities.push_back(KitLauncher(VENICE_ID_LAUNCHER, 0.0f, VENICE_LAUNCHER_Z,
	                                  {VENICE_QUAY_HALF, VENICE_LAUNCHER_HALF_HEIGHT, VENICE_LAUNCHER_HALF_DEPTH, 1.0f}, {0.0f, 1.0f},
	                                  {VENICE_LANDING_AIM_X, 0.0f, VENICE_LANDING_Z}));
	vecEntities.push_back(KitLift(VENICE_ID_LIFT, VENICE_LIFT_BOTTOM, VENICE_SET_LIFT, VENICE_LIFT_MODEL, VENICE_LIFT_SPEED));
	AddKitExit(vecEntities, {VENICE_ID_EXIT_DOOR, VENICE_ID_EXIT_GRATE, VENICE_ID_EXIT, VENICE_START_X, VENICE_EXIT_Z});
	return vecEntities;
}

std::vector<VarenFormats::WaypointSetSpec> VeniceWaypointSets()
{
	std::vector<std::array<float, 3>> vecMarkers;
	for (float fZ : VENICE_MARKER_Z) vecMarkers.push_back({VENICE_LINE_X, VENICE_MARKER_Y, fZ});
	return {VarenFormats::MakeWaypointChain(vecMarkers, false), VarenFormats::MakeWaypointChain({VENICE_LIFT_BOTTOM, VENICE_LIFT_TOP}, false)};
}

// A hazy lagoon sky, grey; painted, a warm clear blue.
EnvironmentLook VeniceLook(bool a_bPainted)
{
	const EnvironmentSkyGroup oGreySky{{112.0f, 126.0f, 140.0f}, {196.0f, 200.0f, 206.0f}};
	const EnvironmentSkyGroup oBlueSky{{60.0f, 120.0f, 200.0f}, {214.0f, 222.0f, 232.0f}};
	const EnvironmentSkyGroup oGreyCloud{{172.0f, 174.0f, 178.0f}, {232.0f, 232.0f, 234.0f}};
	const EnvironmentSkyGroup oWhiteCloud{{214.0f, 210.0f, 204.0f}, {255.0f, 250.0f, 240.0f}};
	const float afTint[3] = {240.0f, 236.0f, 228.0f};
	return KitSkyLook(a_bPainted ? oBlueSky : oGreySky, a_bPainted ? oWhiteCloud : oGreyCloud, afTint, 80.0f, 220.0f);
}

// The pickup's spinning box.
void AddVenicePropModels(SkinModelWriter& a_rPack)
{
	const uint32_t uiRGB = VENICE_PICKUP_RGB;
	// Texels are 0xAABBGGRR.
	const uint32_t uiTexel = 0xFF000000u | ((uiRGB & 0xFFu) << 16) | (uiRGB & 0xFF00u) | ((uiRGB >> 16) & 0xFFu);
	a_rPack.AddTexture(SkinModelWriter::Solid("venice_pickup.tga", uiTexel));
	AddSampleMaterial(a_rPack, VENICE_PICKUP_MODEL, "venice_pickup.tga");
	AddSampleModel(a_rPack.Models(), VENICE_PICKUP_MODEL,
	               {SampleBoxMesh(VENICE_PICKUP_MODEL, {0.0f, 0.0f, 0.0f}, {VENICE_PICKUP_HALF, VENICE_PICKUP_HALF, VENICE_PICKUP_HALF})},
	               1.75f * VENICE_PICKUP_HALF);
}

KitLevel MakeVeniceLevel()
{
	KitLevel oLevel;
	oLevel.m_szFolder = SPRINT_FOLDER;
	oLevel.m_szPrefix = "venice";
	oLevel.m_szEnvironment = VENICE_ENVIRONMENT;
	oLevel.m_oGreyLook = VeniceLook(false);
	oLevel.m_oPaintedLook = VeniceLook(true);
	oLevel.m_fGridX = VENICE_GRID_X;
	oLevel.m_fGridZ = VENICE_GRID_Z;
	oLevel.m_uiGridWidth = VENICE_GRID_SIZE;
	oLevel.m_uiGridHeight = VENICE_GRID_SIZE;
	oLevel.m_vecSurfaces = {
	    {"paving", "venice_paving.tga", "stone", VENICE_PAVING_REPEAT, 0.0f, StreetPaving},
	    {"water", "venice_water.tga", "water", VENICE_WATER_REPEAT, 0.0f, StreetWater},
	};
	// The quay in three stretches between the side canals, the bridge's deck over the first, and
	// the far bank.
	const float afStretches[4] = {VENICE_QUAY_START, VENICE_BRIDGE_Z0, VENICE_LEAP_Z0, VENICE_QUAY_END};
	oLevel.m_vecGround = {
	    {-VENICE_QUAY_HALF, VENICE_QUAY_HALF, afStretches[0], afStretches[1], VENICE_SURFACE_Paving},
	    {-VENICE_BRIDGE_HALF, VENICE_BRIDGE_HALF, VENICE_BRIDGE_Z0, VENICE_BRIDGE_Z1, VENICE_SURFACE_Paving},
	    {-VENICE_QUAY_HALF, VENICE_QUAY_HALF, VENICE_BRIDGE_Z1, afStretches[2], VENICE_SURFACE_Paving},
	    {-VENICE_QUAY_HALF, VENICE_QUAY_HALF, VENICE_LEAP_Z1, afStretches[3], VENICE_SURFACE_Paving},
	    {VENICE_FAR_BANK_X0, VENICE_FAR_BANK_X1, VENICE_QUAY_START, VENICE_QUAY_END, VENICE_SURFACE_Paving},
	};
	oLevel.m_iFillSurface = VENICE_SURFACE_Water;
	// Warm plaster greys and window styles.
	oLevel.m_vecFacades = {{206, 0}, {186, 2}, {218, 1}, {194, 0}};
	oLevel.m_vecBuildings.assign(std::begin(s_aVeniceBuildings), std::end(s_aVeniceBuildings));
	// A low afternoon sun from the south-west.
	oLevel.m_afSunDirection = {0.5f, 0.7f, 0.45f};
	oLevel.m_afSunColour = {1.0f, 0.94f, 0.84f, 1.0f};
	oLevel.m_vecPoints = {KitPoint(1, VENICE_START_X, VENICE_START_Z), KitPoint(9, VENICE_START_X, VENICE_START_Z)};
	oLevel.m_oCamera = KitRouteCamera(VENICE_START_X, VENICE_START_Z, VENICE_QUAY_START, VENICE_QUAY_END);
	oLevel.m_vecEntities = VeniceEntities();
	oLevel.m_vecChallenges = {KitRaceChallenge(VENICE_ID_RACE, VENICE_RACE_X, VENICE_RACE_Z, VENICE_RACE_FLAGS, VENICE_RACE_SECONDS,
	                                           VENICE_SET_RACE, VENICE_RACE_BONUS, {VENICE_ID_EXIT_DOOR})};
	oLevel.m_vecWaypointSets = VeniceWaypointSets();
	oLevel.m_fnSky = AddStreetSky;
	oLevel.m_fnPropModels = AddVenicePropModels;
	return oLevel;
}

} // namespace

const KitLevel& VeniceLevel()
{
	static const KitLevel s_oLevel = MakeVeniceLevel();
	return s_oLevel;
}

} // namespace SampleData
