#include "tools/sampledata/SampleYard.h"

#include <algorithm>
#include <iterator>

#include "tools/sampledata/LevelKitEntities.h"
#include "tools/sampledata/SampleArena.h"
#include "tools/sampledata/SampleSky.h"

namespace SampleData {

namespace {

// ---- Layout ----
// The world is y-down, the ground at y 0. 2 x 2 cells of 150 round the origin; the yard's
// concrete from x -62 to 62 and z -92 to 62, the warehouses' fronts on its edges (the east ones'
// podiums stand on it), asphalt beyond.
constexpr float YARD_GRID = -150.0f;
constexpr uint8_t YARD_GRID_SIZE = 2;
const KitGround YARD_FLOOR = {-62.0f, 62.0f, -92.0f, 62.0f, ARENA_SURFACE_Concrete};

// The east warehouses' podiums, along their fronts on the yard: player 1 rolls beside them, and
// the camera behind it keeps clear of the facades.
constexpr float YARD_PODIUM = 5.0f;
constexpr float YARD_PODIUM_HEIGHT = 2.5f;
// Game type 2's targets: the two northern east warehouses, north of every start, which player 1's
// line paints from any start; the rest are never targets. Game type 3's quarters: the west, east, north and south warehouses.
constexpr int32_t YARD_TARGET = 1;

// East warehouses (player 1's side: their podiums' fronts at x 57), west, north and south ones,
// the two sheds in the middle and the low stack of containers, a step that is never painted.
const KitBuilding s_aYardBuildings[] = {
    {{62.0f, 82.0f, -92.0f, -40.0f, 14.0f}, 1, YARD_PODIUM, YARD_PODIUM_HEIGHT, true, 0, 2},
    {{62.0f, 82.0f, -40.0f, 10.0f, 12.0f}, 3, YARD_PODIUM, YARD_PODIUM_HEIGHT, true, YARD_TARGET, 2},
    {{62.0f, 82.0f, 10.0f, 62.0f, 16.0f}, 0, YARD_PODIUM, YARD_PODIUM_HEIGHT, true, YARD_TARGET, 2},
    {{-82.0f, -62.0f, -92.0f, -40.0f, 12.0f}, 0, 0.0f, 0.0f, true, 0, 1},
    {{-82.0f, -62.0f, -40.0f, 10.0f, 16.0f}, 1, 0.0f, 0.0f, true, 0, 1},
    {{-82.0f, -62.0f, 10.0f, 62.0f, 12.0f}, 2, 0.0f, 0.0f, true, 0, 1},
    {{-82.0f, 0.0f, 62.0f, 82.0f, 14.0f}, 2, 0.0f, 0.0f, true, 0, 3},
    {{0.0f, 82.0f, 62.0f, 82.0f, 10.0f}, 0, 0.0f, 0.0f, true, 0, 3},
    {{-82.0f, 0.0f, -112.0f, -92.0f, 10.0f}, 3, 0.0f, 0.0f, true, 0, 4},
    {{0.0f, 82.0f, -112.0f, -92.0f, 12.0f}, 1, 0.0f, 0.0f, true, 0, 4},
    {{14.0f, 30.0f, -20.0f, 0.0f, 7.0f}, 2},
    {{-34.0f, -14.0f, 10.0f, 26.0f, 6.0f}, 3},
    {{-8.0f, 8.0f, 30.0f, 36.0f, 3.0f}, 0, 0.0f, 0.0f, false},
};
// City blocks: the east, west, north and south warehouses, and the sheds.
const std::vector<std::vector<uint32_t>> YARD_BLOCKS = {{0, 1, 2}, {3, 4, 5}, {6, 7}, {8, 9}, {10, 11}};

// ---- Route and entities ----
constexpr int32_t YARD_ID_PAINT_BOT_FIRST = 10;
constexpr int32_t YARD_ID_REFILL_BOT = 14;
constexpr int32_t YARD_ID_ENERGY = 20;
constexpr int32_t YARD_ID_POWERUP = 21;
// Each start's bot a little ahead towards the north-east, on player 1's line: red, blue, green,
// orange.
constexpr int32_t YARD_BOT_COLOURS[4] = {4, 2, 3, 5};
constexpr float YARD_BOT_AHEAD = 6.0f;
// Beside the east podiums, where player 1's hero rolls: the pickups at its middle's height, the
// red refill bot between them and the corner.
constexpr float YARD_PODIUM_LINE_X = 62.0f - YARD_PODIUM - 1.5f;
constexpr float YARD_PICKUP_HEIGHT = 1.5f;
constexpr float YARD_ENERGY_Z = -20.0f;
constexpr float YARD_POWERUP_Z = 22.0f;
constexpr float YARD_REFILL_Z = 40.0f;

std::vector<KitEntity> YardEntities()
{
	std::vector<KitEntity> vecEntities;
	for (int32_t p = 0; p < 4; p++)
		vecEntities.push_back(KitPaintBot(YARD_ID_PAINT_BOT_FIRST + p, MP_YARD_START_X + YARD_BOT_AHEAD,
		                                  MP_YARD_START_Z + MP_YARD_START_SPACING * float(p) + YARD_BOT_AHEAD, YARD_BOT_COLOURS[p]));
	vecEntities.push_back(KitPaintBot(YARD_ID_REFILL_BOT, YARD_PODIUM_LINE_X, YARD_REFILL_Z, YARD_BOT_COLOURS[0]));
	vecEntities.push_back(ArenaEnergy(YARD_ID_ENERGY, YARD_PODIUM_LINE_X, YARD_PICKUP_HEIGHT, YARD_ENERGY_Z));
	vecEntities.push_back(ArenaPowerUp(YARD_ID_POWERUP, YARD_PODIUM_LINE_X, YARD_PICKUP_HEIGHT, YARD_POWERUP_Z));
	return vecEntities;
}

KitLevel MakeYardLevel()
{
	KitLevel oLevel;
	oLevel.m_szFolder = MP_YARD_FOLDER;
	oLevel.m_szPrefix = "yard";
	oLevel.m_szEnvironment = MP_YARD_ENVIRONMENT;
	oLevel.m_oGreyLook = ArenaLook(false);
	oLevel.m_oPaintedLook = ArenaLook(true);
	oLevel.m_fGridX = YARD_GRID;
	oLevel.m_fGridZ = YARD_GRID;
	oLevel.m_uiGridWidth = YARD_GRID_SIZE;
	oLevel.m_uiGridHeight = YARD_GRID_SIZE;
	oLevel.m_vecSurfaces = ArenaSurfaces();
	oLevel.m_vecGround = {YARD_FLOOR};
	oLevel.m_iFillSurface = ARENA_SURFACE_Asphalt;
	// Corrugated greys of the warehouses.
	oLevel.m_vecFacades = {{188, 0}, {164, 1}, {204, 2}, {176, 1}};
	oLevel.m_vecBuildings.assign(std::begin(s_aYardBuildings), std::end(s_aYardBuildings));
	oLevel.m_afSunDirection = {-0.5f, 0.7f, 0.4f};
	oLevel.m_afSunColour = {1.0f, 0.92f, 0.8f, 1.0f};
	ArenaStarts aStarts;
	for (size_t p = 0; p < 4; p++) aStarts[p] = {MP_YARD_START_X, MP_YARD_START_Z + MP_YARD_START_SPACING * float(p)};
	oLevel.m_vecPoints = ArenaPoints(aStarts);
	oLevel.m_oCamera = ArenaCamera(YARD_FLOOR, aStarts);
	oLevel.m_vecEntities = YardEntities();
	oLevel.m_vecCityBlocks = ArenaBlocks(YARD_BLOCKS);
	oLevel.m_fnSky = AddStreetSky;
	oLevel.m_fnPropModels = AddArenaPickupModels;
	return oLevel;
}

} // namespace

const KitLevel& YardLevel()
{
	static const KitLevel s_oLevel = MakeYardLevel();
	return s_oLevel;
}

} // namespace SampleData
