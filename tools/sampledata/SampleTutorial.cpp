#include "tools/sampledata/SampleTutorial.h"

#include <iterator>

#include "tools/formats/TerrainBuilder.h"
#include "tools/sampledata/LevelKitEntities.h"
#include "tools/sampledata/SampleExitDoor.h"
#include "tools/sampledata/SampleTutorialProps.h"

namespace SampleData {

namespace {

// ---- Layout ----
// One column of two cells of 150 from (-75, -45): the course's path (paving) from the wall behind
// the start to the dead end, between its walls; grass round it.
constexpr float TUTORIAL_GRID_X = -75.0f;
constexpr float TUTORIAL_GRID_Z = -45.0f;
constexpr float TUTORIAL_PATH_START = -44.0f;
constexpr float TUTORIAL_PAVING_REPEAT = 6.0f;
constexpr float TUTORIAL_GRASS_REPEAT = 8.0f;
// The paint lesson's podiums, 5 deep and 2.5 high, from the path's edge to the facades.
constexpr float TUTORIAL_PODIUM = 5.0f;
constexpr float TUTORIAL_PODIUM_HEIGHT = 2.5f;
// Low walls along the course, as high as the white hero: they keep it on its line and out of
// nothing the camera looks over.
constexpr float TUTORIAL_WALL_HEIGHT = 1.2f;

enum TutorialSurface : int
{
	TUTORIAL_SURFACE_Path = 0,
	TUTORIAL_SURFACE_Grass = 1,
};

// The walls along the sides: as high as the white hero beside the ground, 1.2 over the terrace
// beside the terrace and the ramps (on the west side from before the Z-jump's pad, which the
// hop may overshoot).
constexpr float TUTORIAL_EAST_WALL_X1 = TUTORIAL_EAST_FACE + 2.0f;
constexpr float TUTORIAL_WEST_WALL_X1 = TUTORIAL_WEST_X + 2.0f;
constexpr float TUTORIAL_PARAPET_HEIGHT = TUTORIAL_TERRACE_HEIGHT + TUTORIAL_WALL_HEIGHT;
constexpr float TUTORIAL_WEST_PARAPET_Z0 = TUTORIAL_ZJUMP_PAD_Z0 - 8.0f;

// Buildings: the paint lesson's two (the challenge's), the wall behind the start, the walls either
// side, the terrace's east part and the rest of it, its parapet, the grey buildings beside it that
// the navigation ring points at, the walls along the last stretch and the dead end.
const KitBuilding s_aTutorialBuildings[] = {
    {{TUTORIAL_EAST_FACE + TUTORIAL_PODIUM, 28.0f, TUTORIAL_PAINT_Z0, 69.0f, 14.0f}, 0, TUTORIAL_PODIUM, TUTORIAL_PODIUM_HEIGHT},
    {{TUTORIAL_EAST_FACE + TUTORIAL_PODIUM, 28.0f, 69.0f, TUTORIAL_PAINT_Z1, 18.0f}, 1, TUTORIAL_PODIUM, TUTORIAL_PODIUM_HEIGHT},
    {{-12.0f, 12.0f, TUTORIAL_PATH_START, TUTORIAL_PATH_START + 2.0f, 4.0f}, 2, 0.0f, 0.0f, false},
    {{TUTORIAL_WEST_X, TUTORIAL_WEST_WALL_X1, TUTORIAL_PATH_START + 2.0f, TUTORIAL_WEST_PARAPET_Z0, TUTORIAL_WALL_HEIGHT}, 2, 0.0f, 0.0f, false},
    {{TUTORIAL_WEST_X, TUTORIAL_WEST_WALL_X1, TUTORIAL_WEST_PARAPET_Z0, TUTORIAL_TERRACE_TOP_Z0, TUTORIAL_PARAPET_HEIGHT}, 2, 0.0f, 0.0f, false},
    {{TUTORIAL_EAST_FACE, TUTORIAL_EAST_WALL_X1, TUTORIAL_PATH_START + 2.0f, TUTORIAL_PAINT_Z0, TUTORIAL_WALL_HEIGHT}, 2, 0.0f, 0.0f, false},
    {{TUTORIAL_EAST_FACE, TUTORIAL_EAST_WALL_X1, TUTORIAL_PAINT_Z1, TUTORIAL_TERRACE_Z0, TUTORIAL_WALL_HEIGHT}, 2, 0.0f, 0.0f, false},
    {{TUTORIAL_UP_RAMP_X1, TUTORIAL_EAST_FACE, TUTORIAL_TERRACE_Z0, TUTORIAL_TERRACE_TOP_Z0, TUTORIAL_TERRACE_HEIGHT}, 3, 0.0f, 0.0f, false},
    {{TUTORIAL_WEST_X, TUTORIAL_EAST_FACE, TUTORIAL_TERRACE_TOP_Z0, TUTORIAL_TERRACE_Z1, TUTORIAL_TERRACE_HEIGHT}, 3, 0.0f, 0.0f, false},
    {{TUTORIAL_EAST_FACE, TUTORIAL_EAST_WALL_X1, TUTORIAL_TERRACE_Z0, TUTORIAL_RAMP_Z1, TUTORIAL_PARAPET_HEIGHT}, 2, 0.0f, 0.0f, false},
    {{-44.0f, -28.0f, 150.0f, 178.0f, 20.0f}, 2},
    {{16.0f, 32.0f, 156.0f, 186.0f, 24.0f}, 3},
    {{TUTORIAL_WEST_X, TUTORIAL_WEST_WALL_X1, TUTORIAL_RAMP_Z1, TUTORIAL_DEAD_END_Z, TUTORIAL_WALL_HEIGHT}, 2, 0.0f, 0.0f, false},
    {{TUTORIAL_EAST_FACE, TUTORIAL_EAST_WALL_X1, TUTORIAL_RAMP_Z1, TUTORIAL_DEAD_END_Z, TUTORIAL_WALL_HEIGHT}, 2, 0.0f, 0.0f, false},
    {{-20.0f, 20.0f, TUTORIAL_DEAD_END_Z, TUTORIAL_DEAD_END_Z + 12.0f, 12.0f}, 0},
};
const std::vector<int32_t> TUTORIAL_PAINT_TARGETS = {0, 1};
// Challenge flags: two stars, briefed on entering its sphere; the paint one painted while rolling.
constexpr uint32_t TUTORIAL_PAINT_FLAGS = 0x004 | 0x020 | 0x400;
constexpr uint32_t TUTORIAL_ZJUMP_FLAGS = 0x004 | 0x020;
constexpr int16_t TUTORIAL_PAINT_SECONDS = 120;
constexpr int16_t TUTORIAL_ZJUMP_SECONDS = 90;

// The exit's door sequence takes the hero on through the door into the dead end's building.
static_assert(TUTORIAL_EXIT_Z + EXIT_DOOR_GRATE_DISTANCE + EXIT_DOOR_WALL_DISTANCE == TUTORIAL_DEAD_END_Z);

// One camera zone over the course; round the start a fixed camera low behind the hero, over the
// wall behind it, looking up the course.
KitCamera TutorialCamera()
{
	return KitRouteCamera(TUTORIAL_START_X, TUTORIAL_START_Z, TUTORIAL_PATH_START, TUTORIAL_DEAD_END_Z, 4.5f);
}

// A soft grey morning; painted, a warm clear sky. The fog's colour is the horizon's.
EnvironmentLook TutorialLook(bool a_bPainted)
{
	const EnvironmentSkyGroup oGreySky{{112.0f, 120.0f, 136.0f}, {190.0f, 194.0f, 204.0f}};
	const EnvironmentSkyGroup oWarmSky{{70.0f, 130.0f, 205.0f}, {214.0f, 220.0f, 230.0f}};
	const EnvironmentSkyGroup oGreyCloud{{170.0f, 170.0f, 176.0f}, {232.0f, 232.0f, 236.0f}};
	const EnvironmentSkyGroup oWhiteCloud{{214.0f, 214.0f, 222.0f}, {255.0f, 255.0f, 255.0f}};
	const float afTint[3] = {240.0f, 236.0f, 232.0f};
	return KitSkyLook(a_bPainted ? oWarmSky : oGreySky, a_bPainted ? oWhiteCloud : oGreyCloud, afTint, 80.0f, 220.0f);
}

// The Z-jump lesson's set: its entry node on the ground at the terrace wall's foot, its last node
// over its pad; a point at each end.
void SetTutorialZJumps(KitLevel& a_rLevel)
{
	a_rLevel.m_vecZJumpNodes = {{TUTORIAL_ZJUMP_X, 0.0f, TUTORIAL_ZJUMP_ENTRY_Z, 0, 0},
	                            {TUTORIAL_ZJUMP_LAST_X, TUTORIAL_TERRACE_HEIGHT + TUTORIAL_ZJUMP_LAST_HEIGHT, TUTORIAL_ZJUMP_LAST_Z, 0, 1, TUTORIAL_ZJUMP_PAD}};
	a_rLevel.m_oZJumps.m_vecSets = {{{1, 1}}};
	a_rLevel.m_oZJumps.m_vecPoints = {{0, 0, 0}, {0, 1, 0}};
}

KitLevel MakeTutorialLevel()
{
	KitLevel oLevel;
	oLevel.m_szFolder = TUTORIAL_FOLDER;
	oLevel.m_szPrefix = "tutorial";
	oLevel.m_szEnvironment = TUTORIAL_ENVIRONMENT;
	oLevel.m_oGreyLook = TutorialLook(false);
	oLevel.m_oPaintedLook = TutorialLook(true);
	oLevel.m_fGridX = TUTORIAL_GRID_X;
	oLevel.m_fGridZ = TUTORIAL_GRID_Z;
	oLevel.m_uiGridWidth = 1;
	oLevel.m_uiGridHeight = 2;
	oLevel.m_fTile = 15.0f;
	oLevel.m_vecSurfaces = {
	    {"path", "tutorial_paving.tga", "stone", TUTORIAL_PAVING_REPEAT, 0.0f, StreetPaving},
	    {"grass", "tutorial_grass.tga", "grass", TUTORIAL_GRASS_REPEAT, 0.0f, StreetGrass},
	};
	oLevel.m_vecGround = {{TUTORIAL_WEST_X, TUTORIAL_EAST_FACE, TUTORIAL_PATH_START, TUTORIAL_DEAD_END_Z, TUTORIAL_SURFACE_Path}};
	oLevel.m_iFillSurface = TUTORIAL_SURFACE_Grass;
	oLevel.m_vecFacades = {{200, 2}, {176, 0}, {160, 1}, {188, 2}};
	oLevel.m_fBay = 5.0f;
	oLevel.m_fFloor = 4.0f;
	oLevel.m_fRoofRepeat = 8.0f;
	oLevel.m_vecBuildings.assign(std::begin(s_aTutorialBuildings), std::end(s_aTutorialBuildings));
	// Up onto the terrace beside its east part; down from its far end to the last stretch.
	oLevel.m_vecRamps = {
	    {TUTORIAL_WEST_WALL_X1, TUTORIAL_UP_RAMP_X1, TUTORIAL_TERRACE_Z0, TUTORIAL_TERRACE_TOP_Z0, TUTORIAL_TERRACE_HEIGHT, KITRISE_North},
	    {TUTORIAL_WEST_X, TUTORIAL_EAST_FACE, TUTORIAL_TERRACE_Z1, TUTORIAL_RAMP_Z1, TUTORIAL_TERRACE_HEIGHT, KITRISE_South}};
	// The sun from behind the start and the east, soft white.
	oLevel.m_afSunDirection = {-0.4f, 0.8f, 0.45f};
	oLevel.m_afSunColour = {1.0f, 0.98f, 0.94f, 1.0f};
	// The start facing north and the respawn point at the start; the checkpoint before the terrace
	// moves the respawn point to the Z-lock lesson.
	oLevel.m_vecPoints = {KitPoint(1, TUTORIAL_START_X, TUTORIAL_START_Z), KitPoint(9, TUTORIAL_START_X, TUTORIAL_START_Z)};
	oLevel.m_oCamera = TutorialCamera();
	AddTutorialProps(oLevel.m_vecEntities);
	oLevel.m_vecChallenges = {
	    KitPaintChallenge(TUTORIAL_ID_PAINT_CHALLENGE, TUTORIAL_PAINT_CHALLENGE_X, TUTORIAL_PAINT_CHALLENGE_Z, TUTORIAL_PAINT_FLAGS,
	                      TUTORIAL_STRING_PAINT_CHALLENGE, TUTORIAL_PAINT_SECONDS, TUTORIAL_PAINT_TARGETS, {}),
	    KitZJumpChallenge(TUTORIAL_ID_ZJUMP_CHALLENGE, TUTORIAL_ZJUMP_CHALLENGE_X, TUTORIAL_ZJUMP_CHALLENGE_Z, TUTORIAL_ZJUMP_FLAGS,
	                      TUTORIAL_STRING_ZJUMP_CHALLENGE, TUTORIAL_ZJUMP_SECONDS, {0}, {TUTORIAL_ID_EXIT_DOOR}),
	};
	SetTutorialZJumps(oLevel);
	oLevel.m_fnPropModels = AddTutorialPropModels;
	return oLevel;
}

} // namespace

const KitLevel& TutorialLevel()
{
	static const KitLevel s_oLevel = MakeTutorialLevel();
	return s_oLevel;
}

} // namespace SampleData
