#include "tools/sampledata/SampleStreet.h"

#include <iterator>

#include "tools/formats/TerrainBuilder.h"
#include "tools/sampledata/LevelKitEntities.h"
#include "tools/sampledata/SampleExitDoor.h"
#include "tools/sampledata/SampleSky.h"
#include "tools/sampledata/SampleStreetProps.h"

namespace SampleData {

namespace {

// ---- Layout ----
// The world is y-down, the ground at y 0. The street runs north along +z at x 0: road from x -6
// to 6, paving to 9 on either side; the west buildings' fronts at x -9, the east side's podiums
// from the road's edge to their buildings' fronts at x 11.
constexpr float STREET_ROAD_HALF = 6.0f;
constexpr float STREET_FRONT = 9.0f;
// The road ends at the dead end's building.
constexpr float STREET_ROAD_START = -75.0f;
constexpr float STREET_ROAD_END = 110.0f;
// 3 x 3 cells of 150 from (-225, -75): the street in the middle column, its grass to the column's
// edges; grass all round.
constexpr float STREET_GRID_X = -225.0f;
constexpr float STREET_GRID_Z = -75.0f;
constexpr uint8_t STREET_GRID_SIZE = 3;
constexpr float STREET_COLUMN_X0 = STREET_GRID_X + VarenFormats::TerrainBuilder::CELL_SIZE;
constexpr float STREET_COLUMN_X1 = STREET_COLUMN_X0 + VarenFormats::TerrainBuilder::CELL_SIZE;
// World units of one texture repeat: the road's tile spans its width.
constexpr float STREET_ROAD_REPEAT = 2.0f * STREET_ROAD_HALF;
constexpr float STREET_PAVING_REPEAT = 6.0f;
constexpr float STREET_GRASS_REPEAT = 8.0f;
// The podiums of the east side, from the road's edge to the facades: 5 deep, 2.5 high.
constexpr float STREET_PODIUM = 5.0f;
constexpr float STREET_PODIUM_HEIGHT = 2.5f;

enum StreetSurface : int
{
	STREET_SURFACE_Road = 0,
	STREET_SURFACE_Paving = 1,
	STREET_SURFACE_Grass = 2,
};

// East side (the hero's side, x 11 to 29, one wall from the start to the dead end, its podiums one
// ledge over the paving that the hero rolls along: the camera behind the hero then keeps clear of
// the facades), west side with gaps of grass, the wall behind the start, the dead end across the
// road, and a few blocks beyond the grass to either side.
const KitBuilding s_aStreetBuildings[] = {
    {{11.0f, 29.0f, -75.0f, -30.0f, 14.0f}, 0, STREET_PODIUM, STREET_PODIUM_HEIGHT},
    {{11.0f, 29.0f, -30.0f, 5.0f, 22.0f}, 1, STREET_PODIUM, STREET_PODIUM_HEIGHT},
    {{11.0f, 29.0f, 5.0f, 40.0f, 16.0f}, 2, STREET_PODIUM, STREET_PODIUM_HEIGHT},
    {{11.0f, 29.0f, 40.0f, 75.0f, 26.0f}, 3, STREET_PODIUM, STREET_PODIUM_HEIGHT},
    {{11.0f, 29.0f, 75.0f, 110.0f, 18.0f}, 0, STREET_PODIUM, STREET_PODIUM_HEIGHT},
    {{-27.0f, -9.0f, -68.0f, -20.0f, 18.0f}, 1},
    {{-27.0f, -9.0f, 10.0f, 45.0f, 26.0f}, 0},
    {{-27.0f, -9.0f, 45.0f, 75.0f, 14.0f}, 3},
    {{-27.0f, -9.0f, 80.0f, 110.0f, 24.0f}, 1},
    {{-30.0f, 6.0f, -75.0f, -68.0f, 10.0f}, 3},
    {{-30.0f, 30.0f, 110.0f, 130.0f, 12.0f}, 0},
    {{-95.0f, -70.0f, 60.0f, 95.0f, 30.0f}, 2},
    {{-110.0f, -80.0f, 170.0f, 200.0f, 20.0f}, 0},
    {{70.0f, 100.0f, 20.0f, 50.0f, 26.0f}, 1},
    {{80.0f, 105.0f, 150.0f, 185.0f, 34.0f}, 3},
};
// The challenge's three buildings: the second to fourth on the east side, the ones the hero paints
// right after the paint bot.
const std::vector<int32_t> STREET_CHALLENGE_TARGETS = {1, 2, 3};

// ---- Entities ----
constexpr int32_t STREET_ID_PAINT_BOT = 10;
constexpr int32_t STREET_ID_PAINT_BOT_REFILL = 11;
constexpr int32_t STREET_ID_SOLDIER = 20;
constexpr int32_t STREET_ID_EXIT_DOOR = 30;
constexpr int32_t STREET_ID_EXIT_GRATE = 31;
constexpr int32_t STREET_ID_EXIT = 32;
constexpr int32_t STREET_ID_CHALLENGE = 300;
// The hero's start, the challenge's revolutionary beside the road just ahead, its paint bot (red)
// ahead on its line, the soldier across the road by the last buildings, and the exit in front of
// the dead end's building, the short street's end.
constexpr float STREET_START_X = 4.0f;
constexpr float STREET_START_Z = -52.0f;
// The bot stands against the east podiums, where the hero rolls, past the first east building:
// the hero rolls by that one white.
constexpr float STREET_PAINT_BOT_X = 4.5f;
constexpr float STREET_PAINT_BOT_Z = -26.0f;
// A second red bot halfway along the challenge's buildings tops the hero's paint up.
constexpr float STREET_PAINT_REFILL_Z = 38.0f;
constexpr int32_t STREET_PAINT_BOT_COLOUR = 4;
constexpr float STREET_CHALLENGE_X = -2.0f;
constexpr float STREET_CHALLENGE_Z = -42.0f;
constexpr int16_t STREET_CHALLENGE_SECONDS = 150;
// The soldier stands across the road by the last challenge building: it sees the hero come and
// walks towards its line. While the hero is 20 to 30 short of it the exit lies beyond the lock's
// range (40), so a lock takes the soldier and the Z-jump's slam knocks it over (its kill points
// float up). Placed on the line it would run at the hero, and whether the rolling hero knocks it
// over or its strike lands first (throwing the hero at the podium and turning the camera round) is
// a race of a few frames that a keyed route cannot count on.
constexpr float STREET_SOLDIER_X = -3.0f;
constexpr float STREET_SOLDIER_Z = 70.0f;
// The exit on the hero's line just before the dead end, its door behind it: where the hero comes
// to rest, the exit lies ahead of the camera, in the view that a lock searches.
constexpr float STREET_EXIT_X = 4.0f;
constexpr float STREET_EXIT_Z = 104.0f;
// The exit's door sequence takes the hero on through the door into the dead end's building.
static_assert(STREET_EXIT_Z + EXIT_DOOR_GRATE_DISTANCE + EXIT_DOOR_WALL_DISTANCE == STREET_ROAD_END);
// Challenge flags: two stars, briefed on entering its sphere, painted while rolling.
constexpr uint32_t STREET_CHALLENGE_FLAGS = 0x004 | 0x020 | 0x400;
// "Paint the grey buildings to bring the city back".
constexpr int32_t STREET_CHALLENGE_TEXT = 168;

// The paint bots on the hero's line, the soldier, the exit (its door opened by the challenge's
// completion), then the pickup and the pool.
std::vector<KitEntity> StreetEntities()
{
	std::vector<KitEntity> vecEntities = {
	    KitPaintBot(STREET_ID_PAINT_BOT, STREET_PAINT_BOT_X, STREET_PAINT_BOT_Z, STREET_PAINT_BOT_COLOUR),
	    KitPaintBot(STREET_ID_PAINT_BOT_REFILL, STREET_PAINT_BOT_X, STREET_PAINT_REFILL_Z, STREET_PAINT_BOT_COLOUR),
	    KitEnemy(STREET_ID_SOLDIER, STREET_SOLDIER_X, STREET_SOLDIER_Z, 0),
	};
	AddKitExit(vecEntities, {STREET_ID_EXIT_DOOR, STREET_ID_EXIT_GRATE, STREET_ID_EXIT, STREET_EXIT_X, STREET_EXIT_Z});
	AddStreetProps(vecEntities);
	return vecEntities;
}

// One camera zone over the street; round the start a fixed camera low behind the hero, looking at
// it up the street with the far end and the buildings of both sides in view.
KitCamera StreetCamera()
{
	return KitRouteCamera(STREET_START_X, STREET_START_Z, STREET_ROAD_START, STREET_ROAD_END);
}

// The grey street under a pale overcast; painted, a clear blue sky. The fog's colour is the
// horizon's, so that the ground fades into the sky where the street runs out of sight.
EnvironmentLook StreetLook(bool a_bPainted)
{
	const EnvironmentSkyGroup oGreySky{{104.0f, 124.0f, 150.0f}, {184.0f, 198.0f, 218.0f}};
	const EnvironmentSkyGroup oBlueSky{{52.0f, 112.0f, 196.0f}, {188.0f, 214.0f, 236.0f}};
	const EnvironmentSkyGroup oGreyCloud{{168.0f, 172.0f, 180.0f}, {236.0f, 238.0f, 240.0f}};
	const EnvironmentSkyGroup oWhiteCloud{{206.0f, 214.0f, 226.0f}, {255.0f, 255.0f, 255.0f}};
	const float afTint[3] = {235.0f, 235.0f, 240.0f};
	return KitSkyLook(a_bPainted ? oBlueSky : oGreySky, a_bPainted ? oWhiteCloud : oGreyCloud, afTint, 70.0f, 200.0f);
}

KitLevel MakeStreetLevel()
{
	KitLevel oLevel;
	oLevel.m_szFolder = STREET_FOLDER;
	oLevel.m_szPrefix = "street";
	oLevel.m_szEnvironment = STREET_ENVIRONMENT;
	oLevel.m_oGreyLook = StreetLook(false);
	oLevel.m_oPaintedLook = StreetLook(true);
	oLevel.m_fGridX = STREET_GRID_X;
	oLevel.m_fGridZ = STREET_GRID_Z;
	oLevel.m_uiGridWidth = STREET_GRID_SIZE;
	oLevel.m_uiGridHeight = STREET_GRID_SIZE;
	oLevel.m_fTile = 15.0f;
	oLevel.m_vecSurfaces = {
	    {"road", "street_asphalt.tga", "road", STREET_ROAD_REPEAT, -STREET_ROAD_HALF, StreetAsphalt},
	    {"paving", "street_paving.tga", "stone", STREET_PAVING_REPEAT, 0.0f, StreetPaving},
	    {"grass", "street_grass.tga", "grass", STREET_GRASS_REPEAT, 0.0f, StreetGrass},
	};
	// Across the street from west to east, from its start to the dead end.
	const float afLines[6] = {STREET_COLUMN_X0, -STREET_FRONT, -STREET_ROAD_HALF, STREET_ROAD_HALF, STREET_FRONT, STREET_COLUMN_X1};
	const int aiStrips[5] = {STREET_SURFACE_Grass, STREET_SURFACE_Paving, STREET_SURFACE_Road, STREET_SURFACE_Paving,
	                         STREET_SURFACE_Grass};
	for (int s = 0; s < 5; s++) oLevel.m_vecGround.push_back({afLines[s], afLines[s + 1], STREET_ROAD_START, STREET_ROAD_END, aiStrips[s]});
	oLevel.m_iFillSurface = STREET_SURFACE_Grass;
	// Facade greys and window styles; a texture is one bay, a floor high.
	oLevel.m_vecFacades = {{196, 0}, {172, 1}, {212, 2}, {184, 0}};
	oLevel.m_fBay = 5.0f;
	oLevel.m_fFloor = 4.0f;
	oLevel.m_fRoofRepeat = 8.0f;
	oLevel.m_vecBuildings.assign(std::begin(s_aStreetBuildings), std::end(s_aStreetBuildings));
	// The sun: the way its light travels (down and towards +x and +z), warm white.
	oLevel.m_afSunDirection = {0.45f, 0.75f, 0.5f};
	oLevel.m_afSunColour = {1.0f, 0.96f, 0.88f, 1.0f};
	// The start facing north and the respawn point at the start. The level start places the
	// camera by the start region's fixed camera.
	oLevel.m_vecPoints = {KitPoint(1, STREET_START_X, STREET_START_Z), KitPoint(9, STREET_START_X, STREET_START_Z)};
	oLevel.m_oCamera = StreetCamera();
	oLevel.m_vecEntities = StreetEntities();
	// The soldier's pool.
	oLevel.m_vecEnemyPools = {{0, 1}};
	oLevel.m_vecChallenges = {KitPaintChallenge(STREET_ID_CHALLENGE, STREET_CHALLENGE_X, STREET_CHALLENGE_Z, STREET_CHALLENGE_FLAGS,
	                                            STREET_CHALLENGE_TEXT, STREET_CHALLENGE_SECONDS, STREET_CHALLENGE_TARGETS,
	                                            {STREET_ID_EXIT_DOOR})};
	oLevel.m_fnSky = AddStreetSky;
	oLevel.m_fnPropModels = AddStreetPropModels;
	return oLevel;
}

} // namespace

const KitLevel& StreetLevel()
{
	static const KitLevel s_oLevel = MakeStreetLevel();
	return s_oLevel;
}

} // namespace SampleData
