#include "tools/sampledata/SampleHarbour.h"

#include <iterator>

#include "tools/formats/TerrainBuilder.h"
#include "tools/sampledata/SampleExitDoor.h"
#include "tools/sampledata/SampleHarbourEntities.h"
#include "tools/sampledata/SampleSky.h"

namespace SampleData {

namespace {

// 3 x 3 cells of 150 from (-225, -90): the road in the middle column, the harbour mouth at its
// north end, paving all round.
constexpr float HARBOUR_GRID_X = -225.0f;
constexpr float HARBOUR_GRID_Z = -90.0f;
constexpr uint8_t HARBOUR_GRID_SIZE = 3;
constexpr float HARBOUR_PAVING_REPEAT = 6.0f;
constexpr float HARBOUR_FLOOR_REPEAT = 10.0f;

enum HarbourSurface : int
{
	HARBOUR_SURFACE_Road = 0,
	HARBOUR_SURFACE_Paving = 1,
	HARBOUR_SURFACE_Floor = 2,
};

// East of the road the warehouses behind their docks (the hero's side: one wall from the start
// to the mouth, the second to fourth the challenge's), west of the pavement the houses along the
// road with gaps, the wall behind the start, the harbour office across the mouth, sheds beyond.
const KitBuilding s_aHarbourBuildings[] = {
    {{HARBOUR_FRONT, 29.0f, -90.0f, -40.0f, 12.0f}, 0, HARBOUR_DOCK, HARBOUR_DOCK_HEIGHT},
    {{HARBOUR_FRONT, 29.0f, -40.0f, 0.0f, 16.0f}, 1, HARBOUR_DOCK, HARBOUR_DOCK_HEIGHT},
    {{HARBOUR_FRONT, 29.0f, 0.0f, 40.0f, 14.0f}, 2, HARBOUR_DOCK, HARBOUR_DOCK_HEIGHT},
    {{HARBOUR_FRONT, 29.0f, 40.0f, 80.0f, 18.0f}, 3, HARBOUR_DOCK, HARBOUR_DOCK_HEIGHT},
    {{HARBOUR_FRONT, 29.0f, 80.0f, 140.0f, 12.0f}, 0, HARBOUR_DOCK, HARBOUR_DOCK_HEIGHT},
    {{HARBOUR_FRONT, 29.0f, 140.0f, 200.0f, 16.0f}, 2, HARBOUR_DOCK, HARBOUR_DOCK_HEIGHT},
    {{HARBOUR_FRONT, 29.0f, 200.0f, HARBOUR_ROAD_END, 14.0f}, 1, HARBOUR_DOCK, HARBOUR_DOCK_HEIGHT},
    {{-32.0f, HARBOUR_QUAY_X, -80.0f, -30.0f, 10.0f}, 3},
    {{-32.0f, HARBOUR_QUAY_X, -20.0f, 30.0f, 14.0f}, 1},
    {{-32.0f, HARBOUR_QUAY_X, 40.0f, 90.0f, 9.0f}, 2},
    {{-32.0f, HARBOUR_QUAY_X, 100.0f, 150.0f, 12.0f}, 0},
    {{-32.0f, HARBOUR_QUAY_X, 160.0f, 210.0f, 10.0f}, 3},
    {{-32.0f, HARBOUR_QUAY_X, 220.0f, 255.0f, 8.0f}, 1},
    {{HARBOUR_QUAY_X, HARBOUR_FRONT, -96.0f, -84.0f, 8.0f}, 2, 0.0f, 0.0f, false},
    {{HARBOUR_BASIN_X0 - 20.0f, HARBOUR_MOUTH_X1 + 10.0f, HARBOUR_OFFICE_Z, HARBOUR_OFFICE_Z + 16.0f, 12.0f}, 0},
    {{-110.0f, -80.0f, 40.0f, 90.0f, 8.0f}, 2},
    {{-110.0f, -80.0f, 150.0f, 200.0f, 10.0f}, 3},
    {{60.0f, 95.0f, 0.0f, 60.0f, 9.0f}, 1},
    {{60.0f, 95.0f, 160.0f, 230.0f, 11.0f}, 0},
};

// One camera zone over the road and the mouth; round the start a fixed camera low behind the
// hero, looking up the road.
KitCamera HarbourCamera()
{
	KitCamera oCamera = KitStartCamera(HARBOUR_LINE_X, HARBOUR_START_Z);
	oCamera.m_afZoneCentre = {-10.0f, -10.0f, 0.5f * (HARBOUR_ROAD_START + HARBOUR_OFFICE_Z)};
	oCamera.m_afZoneHalfExtents = {60.0f, 20.0f, 0.5f * (HARBOUR_OFFICE_Z - HARBOUR_ROAD_START)};
	return oCamera;
}

// The grey harbour under a misty sea sky; painted, a clear one. The fog's colour is the
// horizon's.
EnvironmentLook HarbourLook(bool a_bPainted)
{
	const EnvironmentSkyGroup oGreySky{{96.0f, 118.0f, 132.0f}, {176.0f, 192.0f, 200.0f}};
	const EnvironmentSkyGroup oBlueSky{{40.0f, 104.0f, 176.0f}, {176.0f, 216.0f, 232.0f}};
	const EnvironmentSkyGroup oGreyCloud{{160.0f, 168.0f, 172.0f}, {228.0f, 232.0f, 236.0f}};
	const EnvironmentSkyGroup oWhiteCloud{{200.0f, 212.0f, 224.0f}, {255.0f, 255.0f, 255.0f}};
	const float afTint[3] = {230.0f, 236.0f, 240.0f};
	return KitSkyLook(a_bPainted ? oBlueSky : oGreySky, a_bPainted ? oWhiteCloud : oGreyCloud, afTint, 80.0f, 220.0f, 0.015f);
}

KitLevel MakeHarbourLevel()
{
	KitLevel oLevel;
	oLevel.m_szFolder = HARBOUR_FOLDER;
	oLevel.m_szPrefix = HARBOUR_PREFIX;
	oLevel.m_szEnvironment = HARBOUR_ENVIRONMENT;
	oLevel.m_oGreyLook = HarbourLook(false);
	oLevel.m_oPaintedLook = HarbourLook(true);
	oLevel.m_fGridX = HARBOUR_GRID_X;
	oLevel.m_fGridZ = HARBOUR_GRID_Z;
	oLevel.m_uiGridWidth = HARBOUR_GRID_SIZE;
	oLevel.m_uiGridHeight = HARBOUR_GRID_SIZE;
	oLevel.m_vecSurfaces = {
	    {"road", "harbour_asphalt.tga", "road", 2.0f * HARBOUR_ROAD_HALF, -HARBOUR_ROAD_HALF, StreetAsphalt},
	    {"paving", "harbour_paving.tga", "stone", HARBOUR_PAVING_REPEAT, 0.0f, StreetPaving},
	    {"floor", "harbour_floor.tga", "stone", HARBOUR_FLOOR_REPEAT, 0.0f, StreetPaving},
	};
	// The road from the start's wall to the mouth; the mouth's floor under its water.
	oLevel.m_vecGround = {
	    {-HARBOUR_ROAD_HALF, HARBOUR_ROAD_HALF, HARBOUR_ROAD_START, HARBOUR_ROAD_END, HARBOUR_SURFACE_Road},
	    {HARBOUR_BASIN_X0, HARBOUR_MOUTH_X1, HARBOUR_ROAD_END, HARBOUR_OFFICE_Z, HARBOUR_SURFACE_Floor},
	};
	oLevel.m_iFillSurface = HARBOUR_SURFACE_Paving;
	// Facade greys and window styles; a texture is one bay, a floor high.
	oLevel.m_vecFacades = {{188, 1}, {204, 0}, {168, 2}, {216, 1}};
	oLevel.m_vecBuildings.assign(std::begin(s_aHarbourBuildings), std::end(s_aHarbourBuildings));
	// A low sun from the south-west over the sea.
	oLevel.m_afSunDirection = {0.5f, 0.7f, 0.45f};
	oLevel.m_afSunColour = {1.0f, 0.94f, 0.84f, 1.0f};
	oLevel.m_vecPoints = {KitPoint(1, HARBOUR_LINE_X, HARBOUR_START_Z), KitPoint(9, HARBOUR_LINE_X, HARBOUR_START_Z)};
	oLevel.m_oCamera = HarbourCamera();
	// Baton soldiers: the squad's, the hatch's and the dropped one, and a spare for the hatch's next
	// while its first is taken back; the squad's pen soldier.
	oLevel.m_vecEnemyPools = {{0, 4}, {1, 1}};
	oLevel.m_vecChallenges = HarbourChallenges();
	oLevel.m_vecCityBlocks = HarbourCityBlocks();
	oLevel.m_vecWaypointSets = HarbourWaypoints();
	oLevel.m_fnSky = AddStreetSky;
	oLevel.m_fnPropModels = AddHarbourPropModels;
	oLevel.m_vecLandmarks = {HarbourLandmark()};
	oLevel.m_vecEntities = HarbourEntities(KitBuildingTerrainIndex(oLevel, HARBOUR_DOOR_BUILDING));
	return oLevel;
}

} // namespace

const KitLevel& HarbourLevel()
{
	static const KitLevel s_oLevel = MakeHarbourLevel();
	return s_oLevel;
}

} // namespace SampleData
