#include "tools/sampledata/SampleHarbourEntities.h"

#include "tools/formats/PlacedEntityBuilder.h"
#include "tools/sampledata/LevelKitWater.h"
#include "tools/sampledata/SampleExitDoor.h"
#include "tools/sampledata/SampleMeshes.h"

namespace SampleData {

const std::vector<int32_t> HARBOUR_PAINT_TARGETS = {1, 2, 3};

namespace {

using P = KitParam;
using VarenFormats::PlacedEntityBuilder;

// ---- Ids ----
constexpr int32_t HARBOUR_ID_PAINT_BOT = 10;
constexpr int32_t HARBOUR_ID_CAR = 20;
constexpr int32_t HARBOUR_ID_CAR_TRIGGER = 21;
constexpr int32_t HARBOUR_ID_CIV_FIRST = 30;
constexpr int32_t HARBOUR_ID_CIV_SPAWNER = 35;
constexpr int32_t HARBOUR_ID_EXIT_DOOR = 40;
constexpr int32_t HARBOUR_ID_EXIT_GRATE = 41;
constexpr int32_t HARBOUR_ID_EXIT = 42;
constexpr int32_t HARBOUR_ID_WATER = 50;
constexpr int32_t HARBOUR_ID_HYDRANT = 51;
constexpr int32_t HARBOUR_ID_FERRY = 52;
constexpr int32_t HARBOUR_ID_BATON = 70;
constexpr int32_t HARBOUR_ID_PEN = 71;
constexpr int32_t HARBOUR_ID_SQUAD = 72;
constexpr int32_t HARBOUR_ID_STREET_SPAWNER = 73;
constexpr int32_t HARBOUR_ID_DROPPED = 74;
constexpr int32_t HARBOUR_ID_ENEMY_GROUP = 75;
constexpr int32_t HARBOUR_ID_ENEMY_DEATH = 76;
constexpr int32_t HARBOUR_ID_HATCH_TRIGGER = 77;
constexpr int32_t HARBOUR_ID_PAINT_CHALLENGE = 300;
constexpr int32_t HARBOUR_ID_CAR_CHALLENGE = 301;
constexpr int32_t HARBOUR_ID_CIV_CHALLENGE = 302;
constexpr int32_t HARBOUR_ID_LANDMARK_CHALLENGE = 303;

// ---- Waypoint sets ----
enum HarbourWaypointSet : int
{
	HARBOUR_SET_Car = 0,
	HARBOUR_SET_Civs = 1,
	HARBOUR_SET_Door = 2,
	HARBOUR_SET_Ferry = 3,
	HARBOUR_SET_Tank = 4,
};

// ---- Along the line ----
// The revolutionaries stand in the road's west lane; the hero passes 6.5 east of them, inside
// their spheres (radius 10). Each challenge is won before the next revolutionary's sphere.
constexpr float HARBOUR_REVOLUTIONARY_X = -2.0f;
constexpr float HARBOUR_PAINT_CHALLENGE_Z = -52.0f;
constexpr float HARBOUR_CAR_CHALLENGE_Z = 92.0f;
constexpr float HARBOUR_CIV_CHALLENGE_Z = 185.0f;
constexpr float HARBOUR_LANDMARK_CHALLENGE_Z = 222.0f;
// Red, on the line just past the briefing: the hero paints the warehouses, the car, the citizens
// and the lighthouse in it.
constexpr float HARBOUR_PAINT_BOT_Z = -42.0f;
constexpr int32_t HARBOUR_PAINT_BOT_COLOUR = 4;
// The car waits on the line ahead of the car challenge's briefing until the hero crosses its
// trigger, then drives north ahead of the hero, slower than a roll: the hero catches it from
// behind wherever the frames fall and paints it. Its loop then turns straight across to the west
// lane and back south, out of the hero's way, and returns to the line behind it.
constexpr float HARBOUR_CAR_TRIGGER_Z = 100.0f;
constexpr float HARBOUR_CAR_START_Z = 118.0f;
constexpr float HARBOUR_CAR_TURN_Z = 126.0f;
constexpr float HARBOUR_CAR_BACK_Z = 96.0f;
constexpr float HARBOUR_CAR_WEST_LANE_X = -3.0f;
constexpr float HARBOUR_CAR_SPEED = 7.0f;
// The citizens stand on the line; the door is on the third warehouse's dock, letting its
// civilians out north along the dock's top.
constexpr float HARBOUR_CIV_Z[2] = {200.0f, 210.0f};
constexpr float HARBOUR_DOOR_X = 8.5f;
constexpr float HARBOUR_DOOR_Z = 76.0f;
// The lighthouse's target on the line, the tower in the west lane beyond it.
constexpr float HARBOUR_LANDMARK_TARGET_Z = 238.0f;
constexpr float HARBOUR_LANDMARK_TARGET_HEIGHT = 1.5f;
constexpr float HARBOUR_LANDMARK_X = -1.0f;
constexpr float HARBOUR_LANDMARK_Z = 248.0f;
// The hydrant on the line at the road's end; the exit in the harbour mouth, its door in front of
// the harbour office.
constexpr float HARBOUR_HYDRANT_Z = 254.0f;
constexpr float HARBOUR_EXIT_Z = HARBOUR_OFFICE_Z - EXIT_DOOR_WALL_DISTANCE - EXIT_DOOR_GRATE_DISTANCE;

// ---- Beside the line ----
// Soldiers on the west pavement, between the hero's stops. A soldier takes on only a hero within
// its leash (10) of its spot: the line, 12.5 east of the pavement, lies beyond it, so the soldiers
// come out towards the west lane. The enemy-death box is a strip of the road along the pavement's
// kerb: a soldier whose body reaches the road there dies; one round its spot stays clear of it.
constexpr float HARBOUR_PAVEMENT_X = -9.0f;
constexpr float HARBOUR_KERB_HALF = 0.25f;
constexpr float HARBOUR_KERB_X = -HARBOUR_ROAD_HALF + HARBOUR_KERB_HALF;
constexpr float HARBOUR_KERB_Z0 = HARBOUR_ROAD_START;
constexpr float HARBOUR_KERB_Z1 = HARBOUR_ROAD_END;
constexpr float HARBOUR_SQUAD_Z = 135.0f;
// The hatch waits for the hero's trigger, then opens ahead of it and lets one soldier out.
constexpr float HARBOUR_STREET_SPAWNER_Z = 158.0f;
constexpr float HARBOUR_HATCH_TRIGGER_Z = 132.0f;
constexpr float HARBOUR_HATCH_DELAY = 3.0f;
// The dropped soldier falls ahead of the hero as it rolls on from the civilians' briefing.
constexpr float HARBOUR_ENEMY_GROUP_Z = 180.0f;
constexpr float HARBOUR_DROPPED_Z = 192.0f;
constexpr int32_t HARBOUR_DROP_HEIGHT = 20;
// A gull: a pale box, which hops as it reacts.
constexpr const char* HARBOUR_GULL_MODEL = "harbour_gull";
constexpr uint32_t HARBOUR_GULL_TEXEL = 0xFFE8E8E8;
constexpr float HARBOUR_GULL_HALF = 0.4f;
// The gulls: the first and the last beside the line, 1.5 west of the hero held against the docks
// (x 3.5, radius 2.5), inside its reach, on stretches it rolls through; the second in the west
// lane where the car's loop runs, beyond it. A critter has no body: the hero rolls over one.
constexpr float HARBOUR_GULL_AT[HARBOUR_GULL_COUNT][2] = {{2.0f, 112.0f}, {-1.0f, 126.0f}, {2.0f, 150.0f}};
// The ferry shuttles across the harbour mouth east of the hero's line, ahead of the camera as the
// hero reaches the road's end (the lighthouse hides the mouth's west end).
constexpr float HARBOUR_FERRY_Z = 280.0f;
constexpr float HARBOUR_FERRY_X0 = 28.0f;
constexpr float HARBOUR_FERRY_X1 = 12.0f;
constexpr float HARBOUR_FERRY_SPEED = 3.0f;
// The tank patrols the gap between the houses at z 150 and 160, facing the road. The houses on
// either side hide the hero from it but for the stretch where the hero rolls past the gap at full
// speed, on from the car's end panel: it fires across the road, and its shells land behind the
// rolling hero.
constexpr float HARBOUR_TANK_X = -28.0f;
constexpr float HARBOUR_TANK_Z = 153.0f;
constexpr float HARBOUR_TANK_LOOP_X = 6.0f;
constexpr float HARBOUR_TANK_LOOP_Z = 4.0f;
// A path node's flags: it sets the turret of a tank reaching it (0x20), on (0x40).
constexpr uint16_t HARBOUR_NODE_TURRET_ON = 0x20 | 0x40;

// Challenge flags: two stars, briefed on entering its sphere, painted while rolling.
constexpr uint32_t HARBOUR_CHALLENGE_FLAGS = 0x004 | 0x020 | 0x400;
// Texts: "Paint the grey buildings to bring the city back", "Free the citizens to grow the
// revolution", and the harbour's car and lighthouse texts (SampleStrings.cpp).
constexpr int32_t HARBOUR_TEXT_PAINT = 168;
constexpr int32_t HARBOUR_TEXT_CIVILIANS = 170;
constexpr int32_t HARBOUR_TEXT_CAR = 1880;
constexpr int32_t HARBOUR_TEXT_LANDMARK = 1881;
constexpr int16_t HARBOUR_CHALLENGE_SECONDS = 120;

// A turn about y taking +z to +x: what faces north then faces east.
void HarbourTurnToEast(KitEntity& a_rEntity)
{
	a_rEntity.m_afMatrix[0] = 0.0f;
	a_rEntity.m_afMatrix[2] = -1.0f;
	a_rEntity.m_afMatrix[8] = 1.0f;
	a_rEntity.m_afMatrix[10] = 0.0f;
}

// The car on its loop, halted at its first node until its trigger; the tank and its spawner.
void HarbourAddVehicles(std::vector<KitEntity>& a_rEntities)
{
	KitEntity oCar = KitPlaced("ACar", HARBOUR_ID_CAR, HARBOUR_LINE_X, -1.0f, HARBOUR_CAR_START_Z,
	                           {P::Text("Mesh", "cube"), P::Int("Vehicle Type", 0), P::Int("Paintable", 1),
	                            P::Float("Speed", HARBOUR_CAR_SPEED), P::Int("ForceAlwaysTick", 1)});
	oCar.m_vecWaypointSets = {{HARBOUR_SET_Car, 0}};
	a_rEntities.push_back(oCar);
	a_rEntities.push_back(KitTrigger("APropTrigger", HARBOUR_ID_CAR_TRIGGER, 0.5f * HARBOUR_ROAD_HALF, HARBOUR_CAR_TRIGGER_Z,
	                                 {0.5f * HARBOUR_ROAD_HALF, 3.0f, 1.0f, 1.0f}, {P::Int("TriggerOnce", 1)}, {HARBOUR_ID_CAR}));
	KitEntity oTank = KitPlaced("ATank", HARBOUR_ID_TANK, HARBOUR_TANK_X + HARBOUR_TANK_LOOP_X, -1.0f, HARBOUR_TANK_Z,
	                            {P::Text("Mesh", "tank"), P::Int("Vehicle Type", 4), P::Float("Speed", 2.0f)});
	HarbourTurnToEast(oTank);
	oTank.m_vecWaypointSets = {{HARBOUR_SET_Tank, 0}};
	a_rEntities.push_back(oTank);
	KitEntity oSpawner = KitPlaced("ATankSpawner", HARBOUR_ID_TANK_SPAWNER, HARBOUR_TANK_X - 2.0f, -1.0f, HARBOUR_TANK_Z, {P::Int("NumTanksAvailable", 2)});
	oSpawner.m_vecTargets = {HARBOUR_ID_TANK};
	a_rEntities.push_back(oSpawner);
}

// The two grey citizens on the line, the door on the third warehouse's dock and the gulls.
void HarbourAddCiviliansAndCritters(std::vector<KitEntity>& a_rEntities, int32_t a_iDoorInstance)
{
	for (int32_t i = 0; i < 2; i++) {
		KitEntity oCiv = KitPlaced("ACiv", HARBOUR_ID_CIV_FIRST + i, HARBOUR_LINE_X, -1.0f, HARBOUR_CIV_Z[i],
		                           {P::Text("Mesh", "model\\chars\\CivShell.vrb"), P::Int("CivType", i)});
		oCiv.m_vecWaypointSets = {{HARBOUR_SET_Civs, i}};
		a_rEntities.push_back(oCiv);
	}
	// Turned to let its civilians out west (its -z), onto the dock's top.
	KitEntity oDoor = KitPlaced("ACivSpawner", HARBOUR_ID_CIV_SPAWNER, HARBOUR_DOOR_X, -HARBOUR_DOCK_HEIGHT - 1.0f, HARBOUR_DOOR_Z,
	                            {P::References("DoorSurround", PlacedEntityBuilder::TYPE_INSTANCELIST, {uint32_t(a_iDoorInstance)})});
	HarbourTurnToEast(oDoor);
	oDoor.m_vecWaypointSets = {{HARBOUR_SET_Door, 0}};
	a_rEntities.push_back(oDoor);
	for (int32_t i = 0; i < HARBOUR_GULL_COUNT; i++)
		a_rEntities.push_back(KitPlaced("ACritter", HARBOUR_ID_GULL_FIRST + i, HARBOUR_GULL_AT[i][0], -1.0f, HARBOUR_GULL_AT[i][1],
		                                {P::Text("Mesh", HARBOUR_GULL_MODEL), P::Int("CritterType", 0), P::Int("Start Invisible", 0)}));
}

// The squad of a baton and a pen soldier, the hatch and its trigger, the dropped wave's trigger and
// its soldier, and the kerb's enemy-death box.
void HarbourAddEnemies(std::vector<KitEntity>& a_rEntities)
{
	a_rEntities.push_back(KitEnemy(HARBOUR_ID_BATON, HARBOUR_PAVEMENT_X, HARBOUR_SQUAD_Z, 0));
	a_rEntities.push_back(KitEnemy(HARBOUR_ID_PEN, HARBOUR_PAVEMENT_X, HARBOUR_SQUAD_Z + 10.0f, 1));
	KitEntity oSquad = KitPlaced("ASquad", HARBOUR_ID_SQUAD, HARBOUR_PAVEMENT_X - 2.0f, -1.0f, HARBOUR_SQUAD_Z + 5.0f, {});
	oSquad.m_vecTargets = {HARBOUR_ID_BATON, HARBOUR_ID_PEN};
	a_rEntities.push_back(oSquad);
	a_rEntities.push_back(KitPlaced("AStreetSpawner", HARBOUR_ID_STREET_SPAWNER, HARBOUR_PAVEMENT_X, -1.0f, HARBOUR_STREET_SPAWNER_Z,
	                                {P::Int("MaxSpawns", 1), P::Float("Spawn Delay", HARBOUR_HATCH_DELAY), P::Int("Start Enabled", 0)}));
	a_rEntities.push_back(KitTrigger("APropTrigger", HARBOUR_ID_HATCH_TRIGGER, 0.5f * HARBOUR_ROAD_HALF, HARBOUR_HATCH_TRIGGER_Z,
	                                 {0.5f * HARBOUR_ROAD_HALF, 3.0f, 1.0f, 1.0f}, {P::Int("TriggerOnce", 1)}, {HARBOUR_ID_STREET_SPAWNER}));
	a_rEntities.push_back(KitEnemy(HARBOUR_ID_DROPPED, HARBOUR_PAVEMENT_X, HARBOUR_DROPPED_Z, 0));
	// A drop range of 0: the soldier always falls from the drop height.
	a_rEntities.push_back(KitTrigger("APropTriggerEnemyGroup", HARBOUR_ID_ENEMY_GROUP, 0.5f * HARBOUR_ROAD_HALF, HARBOUR_ENEMY_GROUP_Z,
	                                 {0.5f * HARBOUR_ROAD_HALF, 3.0f, 1.0f, 1.0f},
	                                 {P::Int("EnemyWavesCount", 1), P::Int("SpawnOnTriggerOnly", 1), P::Int("DropHeight", HARBOUR_DROP_HEIGHT),
	                                  P::Int("DropRange", 0), P::Int("TriggerOnce", 1)},
	                                 {HARBOUR_ID_DROPPED}));
	a_rEntities.push_back(KitTrigger("APropTriggerEnemyDeath", HARBOUR_ID_ENEMY_DEATH, HARBOUR_KERB_X, 0.5f * (HARBOUR_KERB_Z0 + HARBOUR_KERB_Z1),
	                                 {HARBOUR_KERB_HALF, 3.0f, 0.5f * (HARBOUR_KERB_Z1 - HARBOUR_KERB_Z0), 1.0f}, {P::Int("TriggerOnce", 0)}, {}));
}

// The basin's water, from the mouth's east end to the basin's far west end.
KitPool HarbourWater()
{
	return {HARBOUR_ID_WATER,
	        0.5f * (HARBOUR_BASIN_X0 + HARBOUR_MOUTH_X1),
	        0.5f * (HARBOUR_ROAD_END + HARBOUR_OFFICE_Z),
	        0.5f * (HARBOUR_MOUTH_X1 - HARBOUR_BASIN_X0),
	        0.5f * (HARBOUR_OFFICE_Z - HARBOUR_ROAD_END),
	        HARBOUR_WATER_SURFACE,
	        false,
	        0.0f};
}

// The hydrant at the road's end, the ferry across the mouth.
void HarbourAddWaterProps(std::vector<KitEntity>& a_rEntities)
{
	a_rEntities.push_back(KitPoolEntity(HARBOUR_PREFIX, HarbourWater()));
	a_rEntities.push_back(KitPlaced("APropWaterHydrant", HARBOUR_ID_HYDRANT, HARBOUR_LINE_X, -1.0f, HARBOUR_HYDRANT_Z,
	                                {P::Text("Mesh", "hydrant"), P::Text("Mesh2", "hydrant_open")}));
	a_rEntities.push_back(KitLift(HARBOUR_ID_FERRY, {HARBOUR_FERRY_X0, -HARBOUR_WATER_SURFACE - 0.5f, HARBOUR_FERRY_Z}, HARBOUR_SET_Ferry, "cube", HARBOUR_FERRY_SPEED));
}

} // namespace

std::vector<KitEntity> HarbourEntities(int32_t a_iDoorInstance)
{
	std::vector<KitEntity> vecEntities = {KitPaintBot(HARBOUR_ID_PAINT_BOT, HARBOUR_LINE_X, HARBOUR_PAINT_BOT_Z, HARBOUR_PAINT_BOT_COLOUR)};
	HarbourAddVehicles(vecEntities);
	HarbourAddCiviliansAndCritters(vecEntities, a_iDoorInstance);
	HarbourAddEnemies(vecEntities);
	HarbourAddWaterProps(vecEntities);
	AddKitExit(vecEntities, {HARBOUR_ID_EXIT_DOOR, HARBOUR_ID_EXIT_GRATE, HARBOUR_ID_EXIT, HARBOUR_LINE_X, HARBOUR_EXIT_Z});
	return vecEntities;
}

std::vector<VarenFormats::ChallengeSpec> HarbourChallenges()
{
	using namespace VarenFormats;
	ChallengeSpec oPaint = KitPaintChallenge(HARBOUR_ID_PAINT_CHALLENGE, HARBOUR_REVOLUTIONARY_X, HARBOUR_PAINT_CHALLENGE_Z, HARBOUR_CHALLENGE_FLAGS, HARBOUR_TEXT_PAINT,
	                                         HARBOUR_CHALLENGE_SECONDS, HARBOUR_PAINT_TARGETS, {HARBOUR_ID_EXIT_DOOR});
	const auto Challenge = [](ChallengeKind a_eKind, int32_t a_iGUID, float a_fZ, int32_t a_iText, std::vector<int32_t> a_vecTargets) {
		ChallengeSpec oChallenge;
		oChallenge.m_eKind = a_eKind;
		oChallenge.m_iGUID = a_iGUID;
		oChallenge.m_afTransform = ChallengePlacement(HARBOUR_REVOLUTIONARY_X, 0.0f, a_fZ);
		oChallenge.m_uiFlags = HARBOUR_CHALLENGE_FLAGS;
		oChallenge.m_iDescriptionText = a_iText;
		oChallenge.m_iTime = HARBOUR_CHALLENGE_SECONDS;
		oChallenge.m_vecTargets = std::move(a_vecTargets);
		return oChallenge;
	};
	return {oPaint, Challenge(CHALLENGEKIND_Car, HARBOUR_ID_CAR_CHALLENGE, HARBOUR_CAR_CHALLENGE_Z, HARBOUR_TEXT_CAR, {HARBOUR_ID_CAR}),
	        Challenge(CHALLENGEKIND_Civilian, HARBOUR_ID_CIV_CHALLENGE, HARBOUR_CIV_CHALLENGE_Z, HARBOUR_TEXT_CIVILIANS, {HARBOUR_ID_CIV_FIRST, HARBOUR_ID_CIV_FIRST + 1}),
	        // The level's one landmark.
	        Challenge(CHALLENGEKIND_Landmark, HARBOUR_ID_LANDMARK_CHALLENGE, HARBOUR_LANDMARK_CHALLENGE_Z, HARBOUR_TEXT_LANDMARK, {0})};
}

std::vector<VarenFormats::PaintableBlockWriter::Block> HarbourCityBlocks()
{
	VarenFormats::PaintableBlockWriter::Block oBlock;
	oBlock.m_vecBuildings.assign(HARBOUR_PAINT_TARGETS.begin(), HARBOUR_PAINT_TARGETS.end());
	oBlock.m_vecSpawners = {HARBOUR_ID_CIV_SPAWNER};
	return {oBlock};
}

std::vector<VarenFormats::WaypointSetSpec> HarbourWaypoints()
{
	using VarenFormats::MakeWaypointChain;
	std::vector<VarenFormats::WaypointSetSpec> vecSets(HARBOUR_SET_Tank + 1);
	vecSets[HARBOUR_SET_Car] = MakeWaypointChain({{HARBOUR_LINE_X, -1.0f, HARBOUR_CAR_START_Z},
	                                      {HARBOUR_LINE_X, -1.0f, HARBOUR_CAR_TURN_Z},
	                                      {HARBOUR_CAR_WEST_LANE_X, -1.0f, HARBOUR_CAR_TURN_Z + 2.0f},
	                                      {HARBOUR_CAR_WEST_LANE_X, -1.0f, HARBOUR_CAR_BACK_Z}},
	                                     true);
	// The car halts at its first node till its trigger wakes it.
	vecSets[HARBOUR_SET_Car].m_vecNodes[0].m_fWaitTime = -1.0f;
	// Each citizen stands at its node, where the rolling hero meets it.
	vecSets[HARBOUR_SET_Civs] = MakeWaypointChain({{HARBOUR_LINE_X, -1.0f, HARBOUR_CIV_Z[0]}, {HARBOUR_LINE_X, -1.0f, HARBOUR_CIV_Z[1]}}, false);
	for (auto& rNode : vecSets[HARBOUR_SET_Civs].m_vecNodes) rNode.m_fWaitTime = -1.0f;
	const float fDockTop = -HARBOUR_DOCK_HEIGHT - 1.0f;
	vecSets[HARBOUR_SET_Door] = MakeWaypointChain({{HARBOUR_DOOR_X, fDockTop, HARBOUR_DOOR_Z + 2.0f}, {HARBOUR_DOOR_X, fDockTop, HARBOUR_DOOR_Z + 20.0f}, {HARBOUR_DOOR_X, fDockTop, HARBOUR_DOOR_Z + 50.0f}}, false);
	const float fDeck = -HARBOUR_WATER_SURFACE - 0.5f;
	vecSets[HARBOUR_SET_Ferry] = MakeWaypointChain({{HARBOUR_FERRY_X0, fDeck, HARBOUR_FERRY_Z}, {HARBOUR_FERRY_X1, fDeck, HARBOUR_FERRY_Z}}, false);
	// Round the gap from its east end, last eastwards: the tank halts at its start node until its
	// spawner wakes it, and again after a lap, facing the road. Every node switches its turret on
	// (a parked tank's turret is off).
	const float fTankEast = HARBOUR_TANK_X + HARBOUR_TANK_LOOP_X;
	vecSets[HARBOUR_SET_Tank] = MakeWaypointChain({{fTankEast, -1.0f, HARBOUR_TANK_Z},
	                                               {fTankEast, -1.0f, HARBOUR_TANK_Z + HARBOUR_TANK_LOOP_Z},
	                                               {HARBOUR_TANK_X, -1.0f, HARBOUR_TANK_Z + HARBOUR_TANK_LOOP_Z},
	                                               {HARBOUR_TANK_X, -1.0f, HARBOUR_TANK_Z}},
	                                              true);
	vecSets[HARBOUR_SET_Tank].m_vecNodes[0].m_fWaitTime = -1.0f;
	for (auto& rNode : vecSets[HARBOUR_SET_Tank].m_vecNodes) rNode.m_uiFlags = HARBOUR_NODE_TURRET_ON;
	return vecSets;
}

KitLandmark HarbourLandmark()
{
	KitLandmark oLandmark{HARBOUR_LANDMARK_X, HARBOUR_LANDMARK_Z, "cube", {}};
	VarenFormats::LandmarkSpec& rData = oLandmark.m_oData;
	rData.m_strIdleModel = "building_a";
	rData.m_strTransformModel = "building_b";
	rData.m_vecTriggers.resize(1);
	// Its x axis towards the coming hero (-z): the docked hero faces north, at the tower.
	rData.m_vecTriggers[0].m_afMatrix = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, HARBOUR_LINE_X, -HARBOUR_LANDMARK_TARGET_HEIGHT, HARBOUR_LANDMARK_TARGET_Z, 1};
	rData.m_vecTriggers[0].m_iRequiredColour = 0;
	return oLandmark;
}

void AddHarbourPropModels(VarenFormats::SkinModelWriter& a_rPack)
{
	AddKitPoolModels(a_rPack, HARBOUR_PREFIX, HarbourWater());
	a_rPack.AddTexture(VarenFormats::SkinModelWriter::Solid(std::string(HARBOUR_GULL_MODEL) + ".tga", HARBOUR_GULL_TEXEL));
	AddSampleMaterial(a_rPack, HARBOUR_GULL_MODEL, std::string(HARBOUR_GULL_MODEL) + ".tga");
	AddCritterModel(a_rPack.Models(), HARBOUR_GULL_MODEL,
	                {SampleBoxMesh(HARBOUR_GULL_MODEL, {0.0f, -HARBOUR_GULL_HALF, 0.0f}, {HARBOUR_GULL_HALF, HARBOUR_GULL_HALF, 1.5f * HARBOUR_GULL_HALF})},
	                2.0f * HARBOUR_GULL_HALF);
}

} // namespace SampleData
