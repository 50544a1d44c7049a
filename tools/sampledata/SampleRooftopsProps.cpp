#include "tools/sampledata/SampleRooftopsProps.h"

#include <array>
#include <vector>

#include "tools/formats/SkinModelWriter.h"
#include "tools/sampledata/LevelKitEntities.h"
#include "tools/sampledata/LevelKitGeometry.h"
#include "tools/sampledata/LevelKitWater.h"
#include "tools/sampledata/SampleMeshes.h"
#include "tools/sampledata/SampleRooftops.h"

namespace SampleData {

namespace {

using VarenFormats::PlacedEntityBuilder;
using VarenFormats::SkinModelWriter;
typedef KitParam P;

const char* const ROOFTOPS_PREFIX = "roofs";

// ---- Ids ----
enum RooftopsID : int32_t
{
	ID_PAINT_BOT = 10,
	ID_PAINT_BOT_REFILL = 11,
	ID_SOLDIER = 20,
	ID_LEECH_BOT = 21,
	ID_EXIT_DOOR = ROOFTOPS_ID_EXIT_DOOR,
	ID_EXIT_GRATE = 31,
	ID_EXIT = 32,
	ID_LIFT = ROOFTOPS_ID_LIFT,
	ID_LIFT_TRIGGER = 41,
	ID_HOT_PLATE = ROOFTOPS_ID_HOT_PLATE,
	ID_ELECTRIC_TRAP = ROOFTOPS_ID_ELECTRIC_TRAP,
	ID_HAZARDS = 52,
	ID_HAZARDS_TRIGGER = 53,
	ID_FX_SURFACE = 60,
	ID_PUSH_ZONE = ROOFTOPS_ID_PUSH_ZONE,
	ID_LAUNCHER = 62,
	ID_LAUNCHER_A = 63,
	ID_LAUNCHER_C = 64,
	ID_TURRET = ROOFTOPS_ID_TURRET,
	ID_SKY = ROOFTOPS_ID_SKY,
	ID_SKY_TRIGGER = 81,
	ID_CELL_OFF = ROOFTOPS_ID_CELL_OFF,
	ID_CELL_OFF_TRIGGER = 91,
	ID_CELL_ON = ROOFTOPS_ID_CELL_ON,
	ID_CANNON_TRIGGER = 93,
	ID_CANNON = ROOFTOPS_ID_CANNON,
	ID_CANNON_LID = 101,
	ID_STREET_DEATH = 110,
	ID_CHECKPOINT_B = 120,
	ID_CHECKPOINT_C = 121,
	ID_INK_JET = ROOFTOPS_ID_INK_JET,
	ID_INK_JET_LAUNCHER = 131,
	ID_JETBIKE = ROOFTOPS_ID_JETBIKE,
	ID_JETBIKE_SPAWNER = ROOFTOPS_ID_JETBIKE_SPAWNER,
	ID_GRASS_BOMB = ROOFTOPS_ID_GRASS_BOMB,
	ID_BOSS = ROOFTOPS_ID_BOSS,
	ID_BOSS_TRIGGER = 151,
	ID_BOSS_LIQUID = 152,
	ID_BOSS_HAZARDS = 153,
	ID_EXIT_OPEN = 154,
	ID_BOSS_PLATFORM = 155,
	ID_BOSS_WAKE = 156,
	ID_UBER = 300,
	ID_COMBAT = 301,
	ID_PAINT = 302,
};

// Waypoint sets: the lift's, the two jets' routes, the boss platform's stand.
enum RooftopsSet : int
{
	SET_Lift = 0,
	SET_InkJet = 1,
	SET_Jetbike = 2,
	SET_BossPlatform = 3,
};

// ---- Places ----
constexpr float LINE_X = ROOFTOPS_LINE_X;
// Beside the line, in the roofs' west half.
constexpr float SIDE_X = -5.0f;

// The lift: a slab 7 across in the west half of roof A's north end, beside the line, its top
// level with roof A, rising to roof B's once the hero passes its trigger.
constexpr float LIFT_HALF = 3.5f;
constexpr float LIFT_THICKNESS = 0.5f;
constexpr float LIFT_X = ROOFTOPS_ROOF_X0 + LIFT_HALF;
constexpr float LIFT_Z = ROOFTOPS_B_Z0 - LIFT_HALF;
constexpr float LIFT_SPEED = 3.0f;
// The lift starts rising while the hero still rolls towards it; the hazards switch on ahead of it.
constexpr float LIFT_TRIGGER_Z = ROOFTOPS_B_Z0 - 30.0f;
constexpr float HAZARDS_TRIGGER_Z = ROOFTOPS_B_Z0 - 42.0f;
const char* const LIFT_MODEL = "roofs_lift";
constexpr uint32_t LIFT_TEXEL = 0xFF3060A0;
constexpr uint32_t JETBIKE_SPAWNER_TEXEL = 0xFF404850;

// The launcher at roof B's north end throws the hero over the bridge onto roof C; the one at roof
// C's north end over the gap onto roof D, beside the wind cannon and its lid.
constexpr float LAUNCHER_Z = ROOFTOPS_BRIDGE_Z0 - 8.0f;
// The launcher at roof A's north end throws the hero up onto roof B.
constexpr float LAUNCHER_A_Z = ROOFTOPS_B_Z0 - 10.0f;
constexpr float LAUNCH_A_TARGET_Z = ROOFTOPS_B_Z0 + 14.0f;
constexpr float LAUNCH_TARGET_Z = ROOFTOPS_C_Z0 + 12.0f;
constexpr float CANNON_X = -1.0f;
constexpr float CANNON_Z = ROOFTOPS_GAP_Z0 - 4.0f;
constexpr float CANNON_LID_Z = ROOFTOPS_GAP_Z0 - 6.0f;
constexpr float CANNON_LID_HEIGHT = 2.0f;
constexpr float CANNON_TARGET_Z = ROOFTOPS_D_Z0 + 12.0f;
constexpr float CANNON_TRIGGER_Z = ROOFTOPS_C_Z0 + 28.0f;
constexpr float LAUNCHER_C_Z = ROOFTOPS_GAP_Z0 - 8.0f;

// The push zone on roof B's line, between the landing from roof A (z 66) and the launcher (z 110);
// its type has the weakest of the sample's wind strengths.
constexpr float PUSH_ZONE_Z = 88.0f;
constexpr float PUSH_ZONE_HALF_LENGTH = 6.0f;
constexpr int32_t PUSH_ZONE_TYPE = 2;

// The turret stands at the north end of the lower roof across the street, ahead of the hero
// rolling over roof B; each of its shells lands where the hero was, behind it. It sweeps this far
// to either side of the roofs (degrees); the hero, from roof B's south end to the flight over the
// bridge, stays in its sight, and its landing on roof C, where it rolls slowly, lies beyond it.
constexpr float TURRET_X = -30.0f;
constexpr float TURRET_Z = 96.0f;
constexpr float TURRET_SWEEP_DEGREES = 30.0f;

// The exit at roof D's north end, its door into the end building.
constexpr float EXIT_Z = ROOFTOPS_END_Z0 - 6.0f;

// The challenges: the uber's revolutionary on roof A past the ramp; its chain's seconds.
constexpr float UBER_Z = ROOFTOPS_A_Z0 + 12.0f;
constexpr int16_t UBER_SECONDS = 300;
// Two stars, briefed on entering its sphere, painted while rolling.
constexpr uint32_t UBER_FLAGS = 0x004 | 0x020 | 0x400;
constexpr uint32_t PAINT_FLAGS = 0x400;
// "Clear the roof of soldiers, then paint the grey walls", "Knock the soldiers over with a jump",
// "Paint the grey buildings to bring the city back".
constexpr int32_t UBER_TEXT = 1402;
constexpr int32_t COMBAT_TEXT = 165;
constexpr int32_t PAINT_TEXT = 168;
// Enemy types.
constexpr int32_t ENEMY_LeechBot = 2;
constexpr int32_t ENEMY_EliteBaton = 3;
// A leech bot full of the red bots' paint (type 5), standing still; between the cannon's trigger
// and the launcher on roof C's line.
constexpr int32_t LEECH_BOT_FULL_RED = 5;
constexpr int32_t LEECH_BOT_STATIONARY = 0x80;
constexpr float LEECH_BOT_Z = ROOFTOPS_C_Z0 + 31.0f;
// A combat target that is an enemy wrapper.
constexpr int32_t COMBAT_TARGET_Wrapper = 1;

// An entity's place moved up onto a roof of the given height.
KitEntity OnRoof(KitEntity a_oEntity, float a_fHeight)
{
	a_oEntity.m_afMatrix[13] -= a_fHeight;
	return a_oEntity;
}

// A trigger box on a roof that fires its targets once when the hero enters it.
KitEntity RoofTrigger(int32_t a_iID, float a_fZ, float a_fHeight, std::vector<int32_t> a_vecTargets, std::vector<KitParam> a_vecParams = {})
{
	a_vecParams.insert(a_vecParams.begin(), P::Int("TriggerOnce", 1));
	return OnRoof(KitTrigger("APropTrigger", a_iID, LINE_X - 1.0f, a_fZ, {6.0f, 3.0f, 2.0f, 1.0f}, std::move(a_vecParams),
	                         std::move(a_vecTargets)),
	              a_fHeight);
}

// A launcher on the line (a wind zone of the launch kind) throwing the hero onto the roof of
// height a_fTargetHeight at a_fTargetZ.
KitEntity RoofLauncher(int32_t a_iID, float a_fZ, float a_fHeight, float a_fTargetHeight, float a_fTargetZ)
{
	return OnRoof(KitPlaced("APropWindZone", a_iID, LINE_X, 0.0f, a_fZ,
	                        {P::Int("Type", 3), P::Int("WindOn", 1), P::Float("OnDuration", -1.0f), P::Text("Particle", "smoke"),
	                         P::Vector4("TargetPos", {LINE_X, -a_fTargetHeight - 1.0f, a_fTargetZ, 1.0f})},
	                        {3.0f, 3.0f, 3.0f, 1.0f}),
	              a_fHeight);
}

// Turned about y so that the entity's forward axis (+z) points along (x, z), a unit vector.
KitEntity Facing(KitEntity a_oEntity, float a_fX, float a_fZ)
{
	a_oEntity.m_afMatrix[0] = a_fZ;
	a_oEntity.m_afMatrix[2] = -a_fX;
	a_oEntity.m_afMatrix[8] = a_fX;
	a_oEntity.m_afMatrix[10] = a_fZ;
	return a_oEntity;
}

// The boss's liquid: a shallow pool of water on roof D behind the boss, off the line.
const KitPool BOSS_POOL = {ID_BOSS_LIQUID, -5.0f, ROOFTOPS_END_Z0 - 14.0f, 3.0f, 4.0f, ROOFTOPS_ROOF_D + 0.3f, false, 0.0f};

// ---- Roof A ----
void AddRoofA(std::vector<KitEntity>& a_rEntities)
{
	const float fA = ROOFTOPS_ROOF_A;
	a_rEntities.push_back(OnRoof(KitPaintBot(ID_PAINT_BOT, LINE_X, ROOFTOPS_PAINT_BOT_Z, ROOFTOPS_PAINT_COLOUR), fA));
	a_rEntities.push_back(OnRoof(KitPlaced("APropFXSurface", ID_FX_SURFACE, LINE_X, 0.0f, ROOFTOPS_A_Z0 + 24.0f,
	                                       {P::Text("EnterEffectName", "cube_pop"), P::Text("InsideEffectName", "cube_spin"),
	                                        P::Text("ExitEffectName", "cube_pop")}),
	                             fA));
	// The soldier of the combat challenge on the line ahead of the revolutionary, of the paint bot's
	// colour: it comes for the hero, and only a hero of that colour knocks it over with a Z-jump.
	KitEntity oSoldier = OnRoof(KitEnemy(ID_SOLDIER, LINE_X, ROOFTOPS_A_Z0 + 20.0f, ENEMY_EliteBaton), fA);
	oSoldier.m_vecParams.push_back(P::Int("CustomData", ROOFTOPS_PAINT_COLOUR));
	a_rEntities.push_back(oSoldier);
	// The hazards beside the line, off until the hero passes the trigger before them.
	a_rEntities.push_back(OnRoof(KitPlaced("APropHazard", ID_HOT_PLATE, SIDE_X, 0.0f, ROOFTOPS_B_Z0 - 22.0f,
	                                       {P::Text("Mesh", "hotplate"), P::Int("Type", 0), P::Int("StartOn", 0)}),
	                             fA));
	a_rEntities.push_back(OnRoof(KitPlaced("APropHazard", ID_ELECTRIC_TRAP, SIDE_X, 0.0f, ROOFTOPS_B_Z0 - 14.0f,
	                                       {P::Text("Mesh", "haz_et_1x1"), P::Int("Type", 1), P::Int("HazardConfiguration", 1),
	                                        P::Int("StartOn", 0)}),
	                             fA));
	std::vector<PlacedEntityBuilder::Vector> vecPoints;
	for (int i = 0; i < 3; i++) vecPoints.push_back({SIDE_X - 2.0f * float(i), -fA - 1.0f, ROOFTOPS_B_Z0 - 28.0f, 1.0f});
	KitEntity oHazards =
	    OnRoof(KitPlaced("AContainerHazard", ID_HAZARDS, SIDE_X, 0.0f, ROOFTOPS_B_Z0 - 18.0f, {P::VectorArray("HazardPointList", vecPoints)}), fA);
	oHazards.m_vecTargets = {ID_HOT_PLATE, ID_ELECTRIC_TRAP};
	a_rEntities.push_back(oHazards);
	// A plain trigger turns the hazards round, off to on, early enough that the hero rolls past them
	// lit; it brings the tower of the east column back too, ahead to the right.
	a_rEntities.push_back(RoofTrigger(ID_HAZARDS_TRIGGER, HAZARDS_TRIGGER_Z, fA, {ID_HAZARDS, ID_CELL_ON}));
	// The lift, halted at the bottom until the hero rolls onto it; its axes locked, since a platform
	// faces along its path and this one rises straight up.
	KitEntity oLift = KitPlaced("APropPlatform", ID_LIFT, LIFT_X, -fA, LIFT_Z,
	                            {P::Text("Mesh", LIFT_MODEL), P::Int("LockAllAxis", 1), P::Float("Speed", LIFT_SPEED),
	                             P::Int("DamageOnTouch", 0), P::Int("EnableConveyor", 0)},
	                            {LIFT_HALF, 0.5f * LIFT_THICKNESS, LIFT_HALF, 1.0f});
	oLift.m_vecWaypointSets = {{SET_Lift, 0}};
	a_rEntities.push_back(oLift);
	a_rEntities.push_back(RoofTrigger(ID_LIFT_TRIGGER, LIFT_TRIGGER_Z, fA, {ID_LIFT}));
	// The launcher on the line at the roof's north end throws the hero up onto roof B.
	a_rEntities.push_back(RoofLauncher(ID_LAUNCHER_A, LAUNCHER_A_Z, fA, ROOFTOPS_ROOF_B, LAUNCH_A_TARGET_Z));
}

// ---- Roof B ----
void AddRoofB(std::vector<KitEntity>& a_rEntities)
{
	const float fB = ROOFTOPS_ROOF_B;
	a_rEntities.push_back(KitCheckpointAt(ID_CHECKPOINT_B, LINE_X, ROOFTOPS_B_Z0 + 6.0f, fB, {5.0f, 3.0f, 2.0f, 1.0f},
	                                      {LINE_X, ROOFTOPS_B_Z0 + 8.0f}, {0.0f, 1.0f}));
	a_rEntities.push_back(OnRoof(KitPlaced("APropSkyTransition", ID_SKY, SIDE_X, 0.0f, ROOFTOPS_B_Z0 + 14.0f, {}), fB));
	a_rEntities.push_back(RoofTrigger(ID_SKY_TRIGGER, ROOFTOPS_B_Z0 + 14.0f, fB, {ID_SKY}));
	// The turret on the lower roof across the street, facing the roofs (+x).
	a_rEntities.push_back(Facing(OnRoof(KitPlaced("APropTurret", ID_TURRET, TURRET_X, 0.0f, TURRET_Z,
	                                              {P::Text("Mesh", "turret"), P::Float("VisAngle", TURRET_SWEEP_DEGREES)}),
	                                    ROOFTOPS_TURRET_ROOF),
	                             1.0f, 0.0f));
	// The push zone on the line, blowing north along the roll at the sample's weakest strength:
	// the hero rolls through it to the launcher a little faster, kept on the line.
	KitEntity oPush = Facing(OnRoof(KitPlaced("APropWindZone", ID_PUSH_ZONE, LINE_X, 0.0f, PUSH_ZONE_Z,
	                                          {P::Int("Type", PUSH_ZONE_TYPE), P::Int("WindOn", 1), P::Float("OnDuration", -1.0f),
	                                           P::Text("Particle", "smoke")},
	                                          {3.0f, 3.0f, PUSH_ZONE_HALF_LENGTH, 1.0f}),
	                                fB),
	                         0.0f, -1.0f);
	a_rEntities.push_back(oPush);
	a_rEntities.push_back(RoofLauncher(ID_LAUNCHER, LAUNCHER_Z, fB, ROOFTOPS_ROOF_C, LAUNCH_TARGET_Z));
}

// ---- Roof C and the gap ----
void AddRoofC(std::vector<KitEntity>& a_rEntities, int a_iTowerCell)
{
	const float fC = ROOFTOPS_ROOF_C;
	a_rEntities.push_back(KitCheckpointAt(ID_CHECKPOINT_C, LINE_X, ROOFTOPS_C_Z0 + 16.0f, fC, {5.0f, 3.0f, 2.0f, 1.0f},
	                                      {LINE_X, ROOFTOPS_C_Z0 + 16.0f}, {0.0f, 1.0f}));
	// The tower's cell: off from the first frame, on again from roof A's hazards trigger.
	a_rEntities.push_back(KitPlaced("ATriggerCell", ID_CELL_OFF, 80.0f, 0.0f, 125.0f, {P::Int("State", 0), P::IntArray("TriggerCellList", {a_iTowerCell})}));
	a_rEntities.push_back(KitTrigger("APropTrigger", ID_CELL_OFF_TRIGGER, 80.0f, 125.0f, KIT_HALF_EXTENTS,
	                                 {P::Int("TriggerFirstFrame", 1)}, {ID_CELL_OFF}));
	a_rEntities.push_back(KitPlaced("ATriggerCell", ID_CELL_ON, 80.0f, 0.0f, 125.0f, {P::Int("State", 1), P::IntArray("TriggerCellList", {a_iTowerCell})}));
	// A trigger the hero rolls through on the roof, past where the launcher from roof B may land it,
	// switches the cannon on: its lid opens ahead of the hero.
	a_rEntities.push_back(RoofTrigger(ID_CANNON_TRIGGER, CANNON_TRIGGER_Z, fC, {ID_CANNON}));
	a_rEntities.push_back(OnRoof(KitPaintBot(ID_PAINT_BOT_REFILL, LINE_X, ROOFTOPS_C_Z0 + 24.0f, ROOFTOPS_PAINT_COLOUR), fC));
	// The ink jet waits over the gap and its launcher stands in the roof's west half.
	KitEntity oJet = KitPlaced("AInkJet", ID_INK_JET, SIDE_X, -fC - 6.0f, ROOFTOPS_GAP_Z0 + 10.0f, {P::Text("Mesh", "inkjet")});
	oJet.m_vecWaypointSets = {{SET_InkJet, 0}};
	a_rEntities.push_back(oJet);
	KitEntity oLauncher = OnRoof(KitPlaced("AInkJetSpawner", ID_INK_JET_LAUNCHER, SIDE_X, 0.0f, ROOFTOPS_GAP_Z0 - 10.0f, {}), fC);
	oLauncher.m_vecTargets = {ID_INK_JET};
	a_rEntities.push_back(oLauncher);
	// The cannon and its lid beside the line at the roof's north end.
	a_rEntities.push_back(
	    OnRoof(KitPlaced("AProp", ID_CANNON_LID, CANNON_X, -CANNON_LID_HEIGHT, CANNON_LID_Z, {P::Text("Mesh", "windcannon_lid")}), fC));
	// A full leech bot of the red bots' paint stands on the line before the launcher: the hero rolling
	// through takes its paint, and it bursts, to come back after its delay.
	KitEntity oLeechBot = OnRoof(KitEnemy(ID_LEECH_BOT, LINE_X, LEECH_BOT_Z, ENEMY_LeechBot), fC);
	oLeechBot.m_vecParams.push_back(P::Int("CustomData", LEECH_BOT_STATIONARY | LEECH_BOT_FULL_RED));
	a_rEntities.push_back(oLeechBot);
	// The launcher on the line throws the hero over the gap onto roof D.
	a_rEntities.push_back(RoofLauncher(ID_LAUNCHER_C, LAUNCHER_C_Z, fC, ROOFTOPS_ROOF_D, CANNON_TARGET_Z));
	KitEntity oCannon = OnRoof(KitPlaced("APropWindCannon", ID_CANNON, CANNON_X, 0.0f, CANNON_Z,
	                                     {P::Text("Mesh", "windcannon"),
	                                      P::Vector4("TargetPos", {LINE_X, -ROOFTOPS_ROOF_D - 1.0f, CANNON_TARGET_Z, 1.0f})}),
	                           fC);
	oCannon.m_vecTargets = {ID_CANNON_LID};
	a_rEntities.push_back(oCannon);
	// The street far below the gap.
	a_rEntities.push_back(KitTrigger("APropTriggerInstantDeath", ID_STREET_DEATH, 0.0f, 0.5f * (ROOFTOPS_GAP_Z0 + ROOFTOPS_D_Z0),
	                                 {12.0f, 2.0f, 0.5f * (ROOFTOPS_D_Z0 - ROOFTOPS_GAP_Z0), 1.0f}, {}, {}));
}

// ---- Roof D ----
void AddRoofD(std::vector<KitEntity>& a_rEntities, int32_t a_iPillar)
{
	const float fD = ROOFTOPS_ROOF_D;
	a_rEntities.push_back(OnRoof(KitPlaced("APropGrassBomb", ID_GRASS_BOMB, SIDE_X, 0.0f, ROOFTOPS_D_Z0 + 28.0f,
	                                       {P::Text("Mesh", "cube"), P::Int("Required Score", ROOFTOPS_GRASS_BOMB_SCORE),
	                                        P::Float("Stop Player Time", 0.5f), P::Float("Start Transition Time", 1.0f),
	                                        P::Float("Trigger Time", 2.0f), P::Float("End Transition Time", 3.0f),
	                                        P::Float("Return To Game Time", 4.0f)}),
	                             fD));
	KitEntity oBike = KitPlaced("AInkJet", ID_JETBIKE, SIDE_X, -fD - 6.0f, ROOFTOPS_END_Z0 - 4.0f, {P::Text("Mesh", "inkjet")});
	oBike.m_vecWaypointSets = {{SET_Jetbike, 0}};
	a_rEntities.push_back(oBike);
	// The spawner faces south, where the hero comes from: it opens once the hero is ahead of it.
	KitEntity oSpawner = Facing(OnRoof(KitPlaced("AJetbikeSpawner", ID_JETBIKE_SPAWNER, SIDE_X, 0.0f, ROOFTOPS_END_Z0 - 4.0f,
	                                             {P::Float("Trigger Distance", 60.0f)}),
	                                   fD),
	                            0.0f, -1.0f);
	oSpawner.m_vecTargets = {ID_JETBIKE};
	a_rEntities.push_back(oSpawner);
	// The boss in the roof's west half facing south, where the hero comes from.
	KitEntity oBoss = Facing(OnRoof(KitPlaced("ABoss", ID_BOSS, SIDE_X, 0.0f, ROOFTOPS_PILLAR_Z0 + 18.0f, {}), fD), 0.0f, -1.0f);
	oBoss.m_vecTargets = {ID_BOSS_TRIGGER, ID_BOSS_LIQUID, ID_BOSS_HAZARDS};
	a_rEntities.push_back(oBoss);
	// Its round: the pillar on its platform, to be painted red.
	const float fPillarX = ROOFTOPS_PILLAR_X0 + 2.0f, fPillarZ = ROOFTOPS_PILLAR_Z0 + 2.0f;
	KitEntity oTrigger = OnRoof(KitPlaced("ABossTrigger", ID_BOSS_TRIGGER, fPillarX, 0.0f, fPillarZ,
	                                      {P::Int("BossStage", 0), P::Int("Required Colour", ROOFTOPS_PAINT_COLOUR)}),
	                            fD);
	oTrigger.m_vecTargets = {ID_BOSS, ID_BOSS_PLATFORM};
	a_rEntities.push_back(oTrigger);
	KitEntity oPlatform = OnRoof(KitPlaced("APropPlatform", ID_BOSS_PLATFORM, fPillarX, 0.0f, fPillarZ,
	                                       {P::Text("Mesh", "cube"), P::Int("DamageOnTouch", 0), P::Int("EnableConveyor", 0),
	                                        P::References("Instances", PlacedEntityBuilder::TYPE_INSTANCELIST, {uint32_t(a_iPillar)})}),
	                             fD + 3.0f);
	oPlatform.m_vecWaypointSets = {{SET_BossPlatform, 0}};
	a_rEntities.push_back(oPlatform);
	a_rEntities.push_back(KitPoolEntity(ROOFTOPS_PREFIX, BOSS_POOL));
	std::vector<PlacedEntityBuilder::Vector> vecPoints;
	for (int i = 0; i < 3; i++) vecPoints.push_back({SIDE_X + 3.0f * float(i), -fD - 1.0f, ROOFTOPS_PILLAR_Z0 - 6.0f, 1.0f});
	a_rEntities.push_back(
	    OnRoof(KitPlaced("AContainerHazard", ID_BOSS_HAZARDS, SIDE_X, 0.0f, ROOFTOPS_PILLAR_Z0 - 6.0f, {P::VectorArray("HazardPointList", vecPoints)}), fD));
	// The exit's door opens as the hero comes onto the roof; the boss wakes once it rolls on the roof,
	// clear of the landing: its intro holds the hero still, which in the air would hang it there.
	a_rEntities.push_back(RoofTrigger(ID_EXIT_OPEN, ROOFTOPS_D_Z0 + 20.0f, fD, {ID_EXIT_DOOR}));
	a_rEntities.push_back(RoofTrigger(ID_BOSS_WAKE, ROOFTOPS_D_Z0 + 32.0f, fD, {ID_BOSS}));
	// The exit at the roof's north end.
	const size_t uiExit = a_rEntities.size();
	AddKitExit(a_rEntities, {ID_EXIT_DOOR, ID_EXIT_GRATE, ID_EXIT, LINE_X, EXIT_Z});
	for (size_t i = uiExit; i < a_rEntities.size(); i++) a_rEntities[i] = OnRoof(a_rEntities[i], fD);
}

// The lift from roof A to B; the ink jet's run from over the gap south along roof C's west half and
// back; the jetbike's from roof D's north end south and back; the boss platform's one node.
std::vector<VarenFormats::WaypointSetSpec> RooftopsWaypointSets()
{
	VarenFormats::WaypointSetSpec oLift =
	    VarenFormats::MakeWaypointChain({{LIFT_X, -ROOFTOPS_ROOF_A, LIFT_Z}, {LIFT_X, -ROOFTOPS_ROOF_B, LIFT_Z}},
	                                    false);
	oLift.m_vecNodes[0].m_fWaitTime = -1.0f;
	const float fJetY = -ROOFTOPS_ROOF_C - 6.0f, fBikeY = -ROOFTOPS_ROOF_D - 6.0f;
	return {
	    oLift,
	    VarenFormats::MakeWaypointChain({{SIDE_X, fJetY, ROOFTOPS_GAP_Z0 + 10.0f},
	                                     {SIDE_X, fJetY, ROOFTOPS_C_Z0 + 10.0f},
	                                     {SIDE_X - 12.0f, fJetY, ROOFTOPS_C_Z0 - 10.0f},
	                                     {SIDE_X - 12.0f, fJetY, ROOFTOPS_GAP_Z0 + 20.0f}},
	                                    true),
	    VarenFormats::MakeWaypointChain({{SIDE_X, fBikeY, ROOFTOPS_END_Z0 - 4.0f},
	                                     {SIDE_X, fBikeY, ROOFTOPS_D_Z0 + 10.0f},
	                                     {SIDE_X - 12.0f, fBikeY, ROOFTOPS_D_Z0},
	                                     {SIDE_X - 12.0f, fBikeY, ROOFTOPS_END_Z0}},
	                                    true),
	    VarenFormats::MakeWaypointChain({{ROOFTOPS_PILLAR_X0 + 2.0f, -ROOFTOPS_ROOF_D - 3.0f, ROOFTOPS_PILLAR_Z0 + 2.0f}}, false),
	};
}

// The uber challenge on roof A: the combat challenge (the elite soldier), then the paint
// challenge (the east walls of roofs B and C, which the launchers land the hero against), under
// one clock.
std::vector<VarenFormats::ChallengeSpec> RooftopsChallenges()
{
	VarenFormats::ChallengeSpec oUber;
	oUber.m_eKind = VarenFormats::CHALLENGEKIND_Uber;
	oUber.m_iGUID = ID_UBER;
	oUber.m_afTransform = VarenFormats::ChallengePlacement(SIDE_X + 4.0f, -ROOFTOPS_ROOF_A, UBER_Z);
	oUber.m_uiFlags = UBER_FLAGS;
	oUber.m_iDescriptionText = UBER_TEXT;
	oUber.m_iTime = UBER_SECONDS;
	oUber.m_aiWords[0] = ID_COMBAT;

	VarenFormats::ChallengeSpec oCombat;
	oCombat.m_eKind = VarenFormats::CHALLENGEKIND_Combat;
	oCombat.m_iGUID = ID_COMBAT;
	oCombat.m_afTransform = VarenFormats::ChallengePlacement(SIDE_X, -ROOFTOPS_ROOF_A, UBER_Z + 6.0f);
	oCombat.m_iDescriptionText = COMBAT_TEXT;
	oCombat.m_iTime = UBER_SECONDS;
	oCombat.m_vecTargets = {ID_SOLDIER};
	oCombat.m_vecTargetValues = {COMBAT_TARGET_Wrapper};
	oCombat.m_vecLinkedGUIDs = {ID_PAINT};

	VarenFormats::ChallengeSpec oPaint =
	    KitPaintChallenge(ID_PAINT, SIDE_X, UBER_Z + 12.0f, PAINT_FLAGS, PAINT_TEXT, UBER_SECONDS,
	                      {ROOFTOPS_BUILDING_WallB, ROOFTOPS_BUILDING_WallC}, {});
	oPaint.m_afTransform = VarenFormats::ChallengePlacement(SIDE_X, -ROOFTOPS_ROOF_A, UBER_Z + 12.0f);
	return {oUber, oCombat, oPaint};
}

} // namespace

void AddRooftopsEntities(KitLevel& a_rLevel)
{
	std::vector<KitEntity>& rEntities = a_rLevel.m_vecEntities;
	AddRoofA(rEntities);
	AddRoofB(rEntities);
	AddRoofC(rEntities, KitCellAt(a_rLevel, 80.0f, 125.0f));
	AddRoofD(rEntities, KitBuildingTerrainIndices(a_rLevel)[ROOFTOPS_BUILDING_Pillar]);
	a_rLevel.m_vecEnemyPools = {{ENEMY_EliteBaton, 1}, {ENEMY_LeechBot, 4}};
	a_rLevel.m_vecWaypointSets = RooftopsWaypointSets();
	a_rLevel.m_vecChallenges = RooftopsChallenges();
}

void AddRooftopsPropModels(SkinModelWriter& a_rPack)
{
	a_rPack.AddTexture(SkinModelWriter::Solid("roofs_lift.tga", LIFT_TEXEL));
	// The jetbike spawner's hatch colours itself with this texture.
	a_rPack.AddTexture(SkinModelWriter::Solid("jetbike_spawner_colour.tga", JETBIKE_SPAWNER_TEXEL));
	AddSampleMaterial(a_rPack, LIFT_MODEL, "roofs_lift.tga");
	AddSampleModel(a_rPack.Models(), LIFT_MODEL,
	               {SampleBoxMesh(LIFT_MODEL, {0.0f, 0.5f * LIFT_THICKNESS, 0.0f}, {LIFT_HALF, 0.5f * LIFT_THICKNESS, LIFT_HALF})},
	               1.5f * LIFT_HALF);
	AddKitPoolModels(a_rPack, ROOFTOPS_PREFIX, BOSS_POOL);
}

} // namespace SampleData
