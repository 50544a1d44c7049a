#include "tools/sampledata/SampleWalkways.h"

#include <algorithm>
#include <iterator>

#include "tools/formats/SkinModelWriter.h"
#include "tools/sampledata/LevelKitEntities.h"
#include "tools/sampledata/SampleArena.h"
#include "tools/sampledata/SampleMeshes.h"
#include "tools/sampledata/SampleSky.h"

namespace SampleData {

namespace {

using VarenFormats::SkinModelWriter;

// ---- Layout ----
// The world is y-down, the ground at y 0. 2 x 2 cells of 150 round the origin; the yard's
// concrete from x -80 to 80 and z -116 to 80, the warehouses' fronts on its edges. The yard
// reaches far enough south of the starts for the start camera behind them to stand in it.
constexpr float WALK_GRID = -150.0f;
constexpr uint8_t WALK_GRID_SIZE = 2;
constexpr float WALK_SOUTH_Z = -116.0f;
constexpr float WALK_SOUTH_BACK_Z = WALK_SOUTH_Z - 20.0f;
const KitGround WALK_FLOOR = {-80.0f, 80.0f, WALK_SOUTH_Z, 80.0f, ARENA_SURFACE_Concrete};
// The walkways' level: the roofs' and walkways' tops; the high roof the launcher reaches.
constexpr float WALK_DECK = 4.0f;
constexpr float WALK_HIGH_DECK = 6.0f;
// The west row stands round x -40 (player 1's line), the east row round x 40.
constexpr float WALK_WEST_X = -40.0f;
constexpr float WALK_EAST_X = 40.0f;

// Game type 2's targets: the west row's roofs, which player 1's line paints; the rest are never
// targets. Game type 3's quarters: the west, east, north and south warehouses, the west row's
// roofs with the west ones, the east row's with the east ones.
constexpr int32_t WALK_TARGET = 1;

// Warehouses round the yard; the rows' roofs (paintable); the walkways between them, never
// painted.
const KitBuilding s_aWalkBuildings[] = {
    {{-100.0f, -80.0f, WALK_SOUTH_BACK_Z, -40.0f, 14.0f}, 0, 0.0f, 0.0f, true, 0, 1},
    {{-100.0f, -80.0f, -40.0f, 30.0f, 18.0f}, 1, 0.0f, 0.0f, true, 0, 1},
    {{-100.0f, -80.0f, 30.0f, 100.0f, 12.0f}, 2, 0.0f, 0.0f, true, 0, 1},
    {{80.0f, 100.0f, WALK_SOUTH_BACK_Z, -20.0f, 16.0f}, 3, 0.0f, 0.0f, true, 0, 2},
    {{80.0f, 100.0f, -20.0f, 100.0f, 12.0f}, 0, 0.0f, 0.0f, true, 0, 2},
    {{-80.0f, 0.0f, 80.0f, 100.0f, 16.0f}, 1, 0.0f, 0.0f, true, 0, 3},
    {{0.0f, 80.0f, 80.0f, 100.0f, 14.0f}, 2, 0.0f, 0.0f, true, 0, 3},
    {{-80.0f, 0.0f, WALK_SOUTH_BACK_Z, WALK_SOUTH_Z, 12.0f}, 3, 0.0f, 0.0f, true, 0, 4},
    {{0.0f, 80.0f, WALK_SOUTH_BACK_Z, WALK_SOUTH_Z, 16.0f}, 0, 0.0f, 0.0f, true, 0, 4},
    // West row: first roof, middle roof, high roof.
    {{-50.0f, -30.0f, -55.0f, -35.0f, WALK_DECK}, 1, 0.0f, 0.0f, true, WALK_TARGET, 1},
    {{-50.0f, -30.0f, -5.0f, 15.0f, WALK_DECK}, 2, 0.0f, 0.0f, true, WALK_TARGET, 1},
    {{-50.0f, -30.0f, 45.0f, 65.0f, WALK_HIGH_DECK}, 3, 0.0f, 0.0f, true, WALK_TARGET, 1},
    // East row: first roof, middle roof.
    {{30.0f, 50.0f, -55.0f, -35.0f, WALK_DECK}, 2, 0.0f, 0.0f, true, 0, 2},
    {{30.0f, 50.0f, -5.0f, 15.0f, WALK_DECK}, 0, 0.0f, 0.0f, true, 0, 2},
    // The walkways from each row's first roof to its middle roof.
    {{-45.0f, -35.0f, -35.0f, -5.0f, WALK_DECK}, 3, 0.0f, 0.0f, false},
    {{35.0f, 45.0f, -35.0f, -5.0f, WALK_DECK}, 3, 0.0f, 0.0f, false},
};
const std::vector<std::vector<uint32_t>> WALK_BLOCKS = {{0, 1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10, 11}, {12, 13}};
// A ramp up to each row's first roof from the south, gentle enough for a roll from a start.
const KitRamp s_aWalkRamps[] = {
    {WALK_WEST_X - 6.0f, WALK_WEST_X + 6.0f, -82.0f, -55.0f, WALK_DECK, KITRISE_North},
    {WALK_EAST_X - 6.0f, WALK_EAST_X + 6.0f, -82.0f, -55.0f, WALK_DECK, KITRISE_North},
};

// ---- Route and entities ----
constexpr int32_t WALK_ID_PAINT_BOT_FIRST = 10;
constexpr int32_t WALK_ID_ROOF_BOT = 14;
constexpr int32_t WALK_ID_ENERGY = 20;
constexpr int32_t WALK_ID_POWERUP = 21;
constexpr int32_t WALK_ID_BRIDGE = 30;
constexpr int32_t WALK_ID_LAUNCHER = 31;
// The players' starts: a line up the yard's south end on the west row's line, facing north (the
// game gives each player any of them). A red paint bot stands beside the ramp's foot, and beside
// the line north of the starts blue on the first roof, green on the middle roof, orange on the high
// roof; a yellow one on the east row's middle roof, across the bridge.
constexpr float WALK_START_Z = -98.0f;
constexpr float WALK_START_SPACING = 4.0f;
const ArenaStarts WALK_STARTS = {{{WALK_WEST_X, WALK_START_Z},
                                  {WALK_WEST_X, WALK_START_Z + WALK_START_SPACING},
                                  {WALK_WEST_X, WALK_START_Z + 2.0f * WALK_START_SPACING},
                                  {WALK_WEST_X, WALK_START_Z + 3.0f * WALK_START_SPACING}}};
// The bots stand this far west of the line, in view and clear of the roll.
constexpr float WALK_BOT_ASIDE = 6.0f;
struct WalkBot
{
	float m_fX, m_fHeight, m_fZ;
	int32_t m_iColour;
};
const WalkBot s_aWalkBots[] = {{WALK_WEST_X - 9.0f, 0.0f, -84.0f, 4},
                               {WALK_WEST_X - WALK_BOT_ASIDE, WALK_DECK, -40.0f, 2},
                               {WALK_WEST_X - WALK_BOT_ASIDE, WALK_DECK, 10.0f, 3},
                               {WALK_WEST_X - WALK_BOT_ASIDE, WALK_HIGH_DECK, 50.0f, 5}};
constexpr int32_t WALK_ROOF_BOT_COLOUR = 1;
// The pickups over the first and the middle roof, at the hero's middle.
constexpr float WALK_PICKUP_HEIGHT = WALK_DECK + 1.5f;
constexpr float WALK_ENERGY_Z = -45.0f;
constexpr float WALK_POWERUP_Z = 5.0f;
// The bridge: a slab as wide and deep as a walkway's end, its top at the roofs' level, riding
// between the middle roofs' facing edges and back without end.
constexpr float WALK_BRIDGE_HALF = 4.0f;
constexpr float WALK_BRIDGE_HALF_THICK = 0.25f;
constexpr float WALK_BRIDGE_Z = 5.0f;
constexpr float WALK_BRIDGE_END_X = 30.0f - WALK_BRIDGE_HALF;
constexpr float WALK_BRIDGE_SPEED = 4.0f;
constexpr int WALK_BRIDGE_SET = 0;
const char* const WALK_BRIDGE_MODEL = "walk_bridge";
constexpr uint32_t WALK_BRIDGE_TEXEL = 0xFF3070D0u;
// The launcher: a box across player 1's line in the yard north of the middle roof, blowing north;
// a hero leaving its north face is thrown onto the high roof.
constexpr float WALK_LAUNCHER_Z = 28.0f;
constexpr float WALK_LAUNCHER_HALF_WIDTH = 6.0f;
constexpr float WALK_LAUNCHER_HALF_HEIGHT = 3.0f;
constexpr float WALK_LAUNCHER_HALF_DEPTH = 4.0f;
constexpr float WALK_LAUNCHER_TARGET_Z = 55.0f;
// The throw aims this high over the high roof, so that its arc clears the roof's edge.
constexpr float WALK_LAUNCHER_TARGET_RISE = 4.0f;
constexpr int32_t WALK_LAUNCHER_TYPE = 3;

std::vector<KitEntity> WalkwaysEntities()
{
	typedef KitParam P;
	std::vector<KitEntity> vecEntities;
	int32_t iBot = WALK_ID_PAINT_BOT_FIRST;
	for (const WalkBot& rBot : s_aWalkBots) {
		KitEntity oBot = KitPaintBot(iBot++, rBot.m_fX, rBot.m_fZ, rBot.m_iColour);
		oBot.SetPosition(rBot.m_fX, -rBot.m_fHeight, rBot.m_fZ);
		vecEntities.push_back(oBot);
	}
	KitEntity oRoofBot = KitPaintBot(WALK_ID_ROOF_BOT, WALK_EAST_X, WALK_BRIDGE_Z, WALK_ROOF_BOT_COLOUR);
	oRoofBot.SetPosition(WALK_EAST_X, -WALK_DECK, WALK_BRIDGE_Z);
	vecEntities.push_back(oRoofBot);
	vecEntities.push_back(ArenaEnergy(WALK_ID_ENERGY, WALK_WEST_X, WALK_PICKUP_HEIGHT, WALK_ENERGY_Z));
	vecEntities.push_back(ArenaPowerUp(WALK_ID_POWERUP, WALK_WEST_X, WALK_PICKUP_HEIGHT, WALK_POWERUP_Z));
	// The bridge's body is a box of its placed bounds resting on its origin: the origin lies a
	// slab's thickness below the roofs' level.
	const float fBridgeY = -WALK_DECK + 2.0f * WALK_BRIDGE_HALF_THICK;
	KitEntity oBridge = KitLift(WALK_ID_BRIDGE, {-WALK_BRIDGE_END_X, fBridgeY, WALK_BRIDGE_Z}, WALK_BRIDGE_SET, WALK_BRIDGE_MODEL,
	                            WALK_BRIDGE_SPEED);
	oBridge.m_afExtents = {WALK_BRIDGE_HALF, WALK_BRIDGE_HALF_THICK, WALK_BRIDGE_HALF, 1.0f};
	vecEntities.push_back(oBridge);
	// Turned half about y: its forward axis is -z, so it blows (and launches) towards +z. Its placed
	// point is the middle of its bottom face, on the ground.
	KitEntity oLauncher = KitTrigger("APropWindZone", WALK_ID_LAUNCHER, WALK_WEST_X, WALK_LAUNCHER_Z,
	                                 {WALK_LAUNCHER_HALF_WIDTH, WALK_LAUNCHER_HALF_HEIGHT, WALK_LAUNCHER_HALF_DEPTH, 1.0f},
	                                 {P::Int("Type", WALK_LAUNCHER_TYPE), P::Int("WindOn", 1), P::Float("OnDuration", -1.0f),
	                                  P::Text("Particle", "smoke"),
	                                  P::Vector4("TargetPos", {WALK_WEST_X, -WALK_HIGH_DECK - WALK_LAUNCHER_TARGET_RISE, WALK_LAUNCHER_TARGET_Z, 1.0f})},
	                                 {});
	oLauncher.m_afMatrix = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, WALK_WEST_X, 0.0f, WALK_LAUNCHER_Z, 1};
	vecEntities.push_back(oLauncher);
	return vecEntities;
}

void AddWalkwaysPropModels(SkinModelWriter& a_rPack)
{
	AddArenaPickupModels(a_rPack);
	const std::string strTexture = std::string(WALK_BRIDGE_MODEL) + ".tga";
	a_rPack.AddTexture(SkinModelWriter::Solid(strTexture, WALK_BRIDGE_TEXEL));
	AddSampleMaterial(a_rPack, WALK_BRIDGE_MODEL, strTexture);
	// Resting on its origin, as its body does.
	AddSampleModel(a_rPack.Models(), WALK_BRIDGE_MODEL,
	               {SampleBoxMesh(WALK_BRIDGE_MODEL, {0.0f, -WALK_BRIDGE_HALF_THICK, 0.0f},
	                              {WALK_BRIDGE_HALF, WALK_BRIDGE_HALF_THICK, WALK_BRIDGE_HALF})},
	               1.5f * WALK_BRIDGE_HALF);
}

KitLevel MakeWalkwaysLevel()
{
	KitLevel oLevel;
	oLevel.m_szFolder = WALKWAYS_FOLDER;
	oLevel.m_szPrefix = "walk";
	oLevel.m_szEnvironment = WALKWAYS_ENVIRONMENT;
	oLevel.m_oGreyLook = ArenaLook(false);
	oLevel.m_oPaintedLook = ArenaLook(true);
	oLevel.m_fGridX = WALK_GRID;
	oLevel.m_fGridZ = WALK_GRID;
	oLevel.m_uiGridWidth = WALK_GRID_SIZE;
	oLevel.m_uiGridHeight = WALK_GRID_SIZE;
	oLevel.m_vecSurfaces = ArenaSurfaces();
	oLevel.m_vecGround = {WALK_FLOOR};
	oLevel.m_iFillSurface = ARENA_SURFACE_Asphalt;
	oLevel.m_vecFacades = {{180, 2}, {200, 0}, {168, 1}, {192, 2}};
	oLevel.m_vecBuildings.assign(std::begin(s_aWalkBuildings), std::end(s_aWalkBuildings));
	oLevel.m_vecRamps.assign(std::begin(s_aWalkRamps), std::end(s_aWalkRamps));
	oLevel.m_afSunDirection = {0.4f, 0.7f, -0.45f};
	oLevel.m_afSunColour = {1.0f, 0.9f, 0.78f, 1.0f};
	oLevel.m_vecPoints = ArenaPoints(WALK_STARTS);
	oLevel.m_oCamera = ArenaCamera(WALK_FLOOR, WALK_STARTS);
	oLevel.m_vecEntities = WalkwaysEntities();
	oLevel.m_vecCityBlocks = ArenaBlocks(WALK_BLOCKS);
	const float fBridgeY = -WALK_DECK + 2.0f * WALK_BRIDGE_HALF_THICK;
	oLevel.m_vecWaypointSets = {VarenFormats::MakeWaypointChain(
	    {{-WALK_BRIDGE_END_X, fBridgeY, WALK_BRIDGE_Z}, {WALK_BRIDGE_END_X, fBridgeY, WALK_BRIDGE_Z}}, false)};
	oLevel.m_fnSky = AddStreetSky;
	oLevel.m_fnPropModels = AddWalkwaysPropModels;
	return oLevel;
}

} // namespace

const KitLevel& WalkwaysLevel()
{
	static const KitLevel s_oLevel = MakeWalkwaysLevel();
	return s_oLevel;
}

} // namespace SampleData
