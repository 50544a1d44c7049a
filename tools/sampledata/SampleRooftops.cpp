#include "tools/sampledata/SampleRooftops.h"

#include <iterator>

#include "tools/formats/TerrainBuilder.h"
#include "tools/sampledata/SampleRooftopsProps.h"
#include "tools/sampledata/SampleSky.h"

namespace SampleData {

namespace {

// ---- Layout ----
// 2 x 3 cells of 150 from (-90, -100): the route in the west column, the tower that a trigger
// brings back in the east one.
constexpr float ROOFTOPS_GRID_X = -90.0f;
constexpr float ROOFTOPS_GRID_Z = -100.0f;
constexpr uint8_t ROOFTOPS_GRID_WIDTH = 2;
constexpr uint8_t ROOFTOPS_GRID_HEIGHT = 3;
constexpr float ROOFTOPS_GRID_Z1 = ROOFTOPS_GRID_Z + 3.0f * VarenFormats::TerrainBuilder::CELL_SIZE;
// The street west of the roofs, from x -22 to the roofs' edge, the whole length of the level; the
// square at the south end where the hero starts; the roofs' walls on the east side 18 deep.
constexpr float ROOFTOPS_STREET_X0 = -22.0f;
constexpr float ROOFTOPS_EAST_X1 = ROOFTOPS_WALL_X + 18.0f;
constexpr float ROOFTOPS_ROAD_REPEAT = 12.0f;
constexpr float ROOFTOPS_PAVING_REPEAT = 6.0f;

enum RooftopsSurface : int
{
	ROOFTOPS_SURFACE_Road = 0,
	ROOFTOPS_SURFACE_Paving = 1,
};

constexpr float X0 = ROOFTOPS_ROOF_X0;
constexpr float XW = ROOFTOPS_WALL_X;
constexpr float XE = ROOFTOPS_EAST_X1;

// The roofs of the route (A to D) between the walls of the taller buildings on the east side, the
// bridge from B to C (a walkway: never painted), the end building behind the exit, the pillar of
// the boss's round on roof D, the row across the street, the tower of the east column and the
// exit's cheek.
const KitBuilding s_aRooftopsBuildings[] = {
    {{XW, XE, ROOFTOPS_GRID_Z, ROOFTOPS_A_Z0, 16.0f}, 0},
    {{X0, XW, ROOFTOPS_A_Z0, ROOFTOPS_B_Z0, ROOFTOPS_ROOF_A}, 1},
    {{XW, XE, ROOFTOPS_A_Z0, ROOFTOPS_B_Z0, 20.0f}, 2},
    {{X0, XW, ROOFTOPS_B_Z0, ROOFTOPS_BRIDGE_Z0, ROOFTOPS_ROOF_B}, 3},
    {{XW, XE, ROOFTOPS_B_Z0, ROOFTOPS_BRIDGE_Z0, 24.0f}, 0},
    {{ROOFTOPS_BRIDGE_X0, XW, ROOFTOPS_BRIDGE_Z0, ROOFTOPS_C_Z0, ROOFTOPS_ROOF_B}, 1, 0.0f, 0.0f, false},
    {{XW, XE, ROOFTOPS_BRIDGE_Z0, ROOFTOPS_C_Z0, 26.0f}, 1},
    {{X0, XW, ROOFTOPS_C_Z0, ROOFTOPS_GAP_Z0, ROOFTOPS_ROOF_C}, 2},
    {{XW, XE, ROOFTOPS_C_Z0, ROOFTOPS_GAP_Z0, 22.0f}, 3},
    {{X0, XW, ROOFTOPS_D_Z0, ROOFTOPS_END_Z0, ROOFTOPS_ROOF_D}, 0},
    {{XW, XE, ROOFTOPS_GAP_Z0, ROOFTOPS_END_Z0, 20.0f}, 2},
    {{X0, XE, ROOFTOPS_END_Z0, ROOFTOPS_END_Z0 + 12.0f, 18.0f}, 1},
    {{ROOFTOPS_PILLAR_X0, ROOFTOPS_PILLAR_X0 + 4.0f, ROOFTOPS_PILLAR_Z0, ROOFTOPS_PILLAR_Z0 + 4.0f, ROOFTOPS_ROOF_D + 3.0f}, 3},
    {{-50.0f, ROOFTOPS_STREET_X0, ROOFTOPS_GRID_Z, 40.0f, 18.0f}, 3},
    {{-45.0f, -25.0f, 60.0f, 100.0f, ROOFTOPS_TURRET_ROOF}, 0},
    {{-50.0f, ROOFTOPS_STREET_X0, 110.0f, 200.0f, 24.0f}, 2},
    {{-50.0f, ROOFTOPS_STREET_X0, 210.0f, 312.0f, 16.0f}, 1},
    {{70.0f, 90.0f, 110.0f, 140.0f, 45.0f}, 0},
    // The exit's west cheek: with the east wall it holds a hero pressed against the end building
    // at the door.
    {{ROOFTOPS_LINE_X - 6.0f, ROOFTOPS_LINE_X - 3.0f, ROOFTOPS_END_Z0 - 5.0f, ROOFTOPS_END_Z0, ROOFTOPS_ROOF_D + 3.0f}, 2, 0.0f, 0.0f, false},
};
static_assert(std::size(s_aRooftopsBuildings) > ROOFTOPS_BUILDING_Pillar);

// Up from the start's square to roof A, the width of the roof, along the first wall.
const KitRamp s_aRooftopsRamps[] = {
    {X0, XW, ROOFTOPS_RAMP_Z0, ROOFTOPS_A_Z0, ROOFTOPS_ROOF_A, KITRISE_North},
};

// ---- Route ----
// On the line: the launchers and the paint bots along it take the hero at their centres.
constexpr float ROOFTOPS_START_X = ROOFTOPS_LINE_X;

// One camera zone over the roofs; round the start a fixed camera low behind the hero, looking up
// the street at the ramp and the first wall.
KitCamera RooftopsCamera()
{
	KitCamera oCamera = KitStartCamera(ROOFTOPS_START_X, ROOFTOPS_START_Z, 4.0f);
	oCamera.m_afZoneCentre = {0.0f, -20.0f, 0.5f * (ROOFTOPS_GRID_Z + ROOFTOPS_END_Z0)};
	oCamera.m_afZoneHalfExtents = {60.0f, 40.0f, 0.5f * (ROOFTOPS_END_Z0 - ROOFTOPS_GRID_Z)};
	return oCamera;
}

// Grey roofs under a dusky violet sky; painted, a warm evening. The fog takes the horizon's
// colour.
EnvironmentLook RooftopsLook(bool a_bPainted)
{
	const EnvironmentSkyGroup oGreySky{{92.0f, 96.0f, 128.0f}, {176.0f, 176.0f, 196.0f}};
	const EnvironmentSkyGroup oWarmSky{{64.0f, 96.0f, 176.0f}, {236.0f, 200.0f, 160.0f}};
	const EnvironmentSkyGroup oGreyCloud{{150.0f, 150.0f, 166.0f}, {220.0f, 220.0f, 230.0f}};
	const EnvironmentSkyGroup oWarmCloud{{236.0f, 196.0f, 176.0f}, {255.0f, 240.0f, 224.0f}};
	const float afTint[3] = {235.0f, 232.0f, 240.0f};
	return KitSkyLook(a_bPainted ? oWarmSky : oGreySky, a_bPainted ? oWarmCloud : oGreyCloud, afTint, 80.0f, 230.0f);
}

KitLevel MakeRooftopsLevel()
{
	KitLevel oLevel;
	oLevel.m_szFolder = ROOFTOPS_FOLDER;
	oLevel.m_szPrefix = "roofs";
	oLevel.m_szEnvironment = ROOFTOPS_ENVIRONMENT;
	oLevel.m_oGreyLook = RooftopsLook(false);
	oLevel.m_oPaintedLook = RooftopsLook(true);
	oLevel.m_fGridX = ROOFTOPS_GRID_X;
	oLevel.m_fGridZ = ROOFTOPS_GRID_Z;
	oLevel.m_uiGridWidth = ROOFTOPS_GRID_WIDTH;
	oLevel.m_uiGridHeight = ROOFTOPS_GRID_HEIGHT;
	oLevel.m_fTile = 15.0f;
	oLevel.m_vecSurfaces = {
	    {"road", "roofs_asphalt.tga", "road", ROOFTOPS_ROAD_REPEAT, ROOFTOPS_STREET_X0, StreetAsphalt},
	    {"paving", "roofs_paving.tga", "stone", ROOFTOPS_PAVING_REPEAT, 0.0f, StreetPaving},
	};
	// The street along the west, the start's square and the street under the gap; paving round.
	oLevel.m_vecGround = {
	    {ROOFTOPS_STREET_X0, X0, ROOFTOPS_GRID_Z, ROOFTOPS_GRID_Z1, ROOFTOPS_SURFACE_Road},
	    {X0, XW, ROOFTOPS_GRID_Z, ROOFTOPS_RAMP_Z0, ROOFTOPS_SURFACE_Road},
	    {X0, XW, ROOFTOPS_GAP_Z0, ROOFTOPS_D_Z0, ROOFTOPS_SURFACE_Road},
	};
	oLevel.m_iFillSurface = ROOFTOPS_SURFACE_Paving;
	oLevel.m_vecFacades = {{188, 1}, {204, 0}, {176, 2}, {196, 1}};
	oLevel.m_vecBuildings.assign(std::begin(s_aRooftopsBuildings), std::end(s_aRooftopsBuildings));
	oLevel.m_vecRamps.assign(std::begin(s_aRooftopsRamps), std::end(s_aRooftopsRamps));
	// A low evening sun from the south-west: the east walls along the route in its light.
	oLevel.m_afSunDirection = {0.5f, 0.6f, 0.6f};
	oLevel.m_afSunColour = {1.0f, 0.92f, 0.82f, 1.0f};
	// The start on the street's square facing north, its respawn point there.
	oLevel.m_vecPoints = {KitPoint(1, ROOFTOPS_START_X, ROOFTOPS_START_Z), KitPoint(9, ROOFTOPS_START_X, ROOFTOPS_START_Z)};
	oLevel.m_oCamera = RooftopsCamera();
	oLevel.m_fnSky = AddStreetSky;
	oLevel.m_fnPropModels = AddRooftopsPropModels;
	AddRooftopsEntities(oLevel);
	return oLevel;
}

} // namespace

const KitLevel& RooftopsLevel()
{
	static const KitLevel s_oLevel = MakeRooftopsLevel();
	return s_oLevel;
}

} // namespace SampleData
