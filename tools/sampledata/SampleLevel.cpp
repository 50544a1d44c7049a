#include "tools/sampledata/SampleLevel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tools/formats/AINetworkWriter.h"
#include "tools/formats/CameraShakeWriter.h"
#include "tools/formats/CollisionModelBuilder.h"
#include "tools/formats/EnemyDataWriter.h"
#include "tools/formats/StreetSpawnerDataWriter.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/MovementDataWriter.h"
#include "tools/formats/FXBreakpointWriter.h"
#include "tools/formats/PaintableBlockWriter.h"
#include "tools/formats/PatternSettingsWriter.h"
#include "tools/formats/PlomPropertiesWriter.h"
#include "tools/formats/PlacedEntityBuilder.h"
#include "tools/formats/ProjectileDataWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/LightingDataWriter.h"
#include "tools/formats/LandmarkDataWriter.h"
#include "tools/formats/NedCameraWriter.h"
#include "tools/formats/SSCameraWriter.h"
#include "tools/formats/TerrainBuilder.h"
#include "tools/formats/TreeSwapWriter.h"
#include "tools/formats/WaypointSetWriter.h"
#include "tools/formats/ChallengeDataWriter.h"
#include "tools/formats/ZJumpDataWriter.h"
#include "tools/sampledata/SampleCrate.h"
#include "tools/sampledata/SampleEnvironment.h"
#include "tools/sampledata/SampleIO.h"
#include "tools/sampledata/SampleParticles.h"
#include "tools/sampledata/SamplePointData.h"
#include "tools/sampledata/SampleHelpTopic.h"
#include "tools/sampledata/SampleHero.h"
#include "tools/sampledata/SampleSoundBreakpoints.h"
#include "tools/sampledata/SampleSoundEmitters.h"
#include "tools/sampledata/SampleStreamedSound.h"
#include "tools/sampledata/SampleLevelTable.h"
#include "tools/sampledata/SamplePlaceableTypes.h"

using VarenFormats::FloatWord;

namespace SampleData {

namespace {

using VarenFormats::EntityDataBuilder;
using VarenFormats::MakeCivilianType;
using VarenFormats::MakePhysicsType;
using VarenFormats::WriteFXBreakpoints;
using VarenFormats::PaintableBlockWriter;
using VarenFormats::PlacedEntityBuilder;
using VarenFormats::RecordImage;
using VarenFormats::TerrainBuilder;
using VarenFormats::TreeSwapWriter;

// Entity types of the sample (type name = class name) and their models.
struct SampleType
{
	const char* m_szType;
	const char* m_szModel;
};

const SampleType s_aTypes[] = {
	{"APickupEnergy", "pickup_energy"}, {"APickupLife", "pickup_life"},   {"APickupBonus", "pickup_bonus"},
	{"APickupPattern", "pickup_pattern"}, {"APickupPowerUp", "pickup_powerup"}, {"APickupStencil", "pickup_stencil"},
	{"AGodRay", "godray"},              {"AIdleEntity", "idle_tree"},     {"ACiv", "civ"},
	{"APropTriggerTimeBonus", ""},     {"APropPlatform", "platform"},    {"AProp", ""},
	{"APlomEntity", ""},
	// Challenges: the revolutionaries who offer them.
	{"ARevolutionary", ""}, {"ARevolutionaryRace", ""}, {"ARevolutionaryLandmark", ""}, {"ARevolutionaryCombat", ""},
	// Level scripting: triggers, and the full-screen help's (SampleHelpTopic.h).
	{"APropTrigger", ""}, {"APropTriggerHelp", ""},
	// Level scripting: doors, switches and FX props.
	{"APropDoor", ""}, {"APropSwitchPressure", ""}, {"APropFX", ""},
	// Level scripting: the level exit.
	{"APropTriggerLevelComplete", ""},
	// Squads and placed enemy wrappers.
	{"ASquad", ""}, {"AEnemyWrapper", ""},
	// Civilians and door spawners.
	{"ACivSpawner", "door"},
	// Conveyor, placed civilians and critters: a critter's model comes from "Mesh".
	{"ACritter", ""},
	// Hazards: the hazards' whole record comes with the vehicles'.
	{"AContainerHazard", ""},
};

std::vector<uint8_t> EmptyContainer()
{
	return RecordImage().ToVRB();
}

// The sample civilians' walking speed, units per second.
constexpr float CIV_WALK_SPEED = 2.5f;
// The turret prop's turn speed (radians a second) and how far it sees.
constexpr float TURRET_TURN_SPEED = 2.5f;
constexpr float TURRET_RANGE = 55.0f;

// Set 0, which the platforms ride: a loop of four nodes round the origin, starting at node 1, its
// links without the forward bit.
// ---- Civilians and door spawners (sets 1 and 2) ----
// Set 1: the lift, two nodes 12 apart one above the other beside the hero's start. Set 2: the
// door spawner's linked path, three nodes leading away from its door.
const std::array<float, 3> LIFT_BOTTOM = {-60.0f, -1.0f, 40.0f};
const std::array<float, 3> LIFT_TOP = {-60.0f, -13.0f, 40.0f};
// ---- End of civilians and door spawners ----
// ---- Vehicles ----
// The car's set: a loop round a 40 x 30 rectangle 1 above the floor, far from the hero's start and
// clear of the other placed entities.
const std::array<float, 3> CAR_LOOP[4] = {
	{100.0f, -1.0f, -130.0f}, {140.0f, -1.0f, -130.0f}, {140.0f, -1.0f, -100.0f}, {100.0f, -1.0f, -100.0f}};

// The tank's set: a loop round a 30 x 20 rectangle south of it.
const std::array<float, 3> TANK_LOOP[4] = {
	{60.0f, -1.0f, -200.0f}, {90.0f, -1.0f, -200.0f}, {90.0f, -1.0f, -180.0f}, {60.0f, -1.0f, -180.0f}};

VarenFormats::WaypointSetSpec Loop(const std::array<float, 3> (&a_raPoints)[4])
{
	return VarenFormats::MakeWaypointChain({a_raPoints[0], a_raPoints[1], a_raPoints[2], a_raPoints[3]}, true);
}
// ---- End of vehicles ----

// ---- Challenges ----
// The terrain's index of an instance of the start region's cell: the instances of the cells before
// it come first.
int32_t StartCellInstance(const TerrainBuilder& a_rTerrain, size_t a_uiCell, int a_iInstance)
{
	size_t uiBefore = 0;
	const TerrainBuilder::RegionSpec& rRegion = a_rTerrain.m_vecRegions[0];
	for (size_t i = 0; i < a_uiCell; i++) uiBefore += rRegion.m_vecCells[i].m_vecInstances.size();
	return int32_t(uiBefore) + a_iInstance;
}

// Data flags of a challenge record: two stars; the revolutionary briefs a hero who comes near;
// painting while rolling.
constexpr uint32_t CHALLENGEDATA_Difficulty2 = 0x004;
constexpr uint32_t CHALLENGEDATA_AutoBriefing = 0x020;
constexpr uint32_t CHALLENGEDATA_FreePainting = 0x400;

std::vector<uint8_t> Challenges(const TerrainBuilder& a_rTerrain)
{
	using namespace VarenFormats;
	ChallengeSpec oPaint;
	oPaint.m_eKind = CHALLENGEKIND_Paint;
	oPaint.m_iGUID = ID_PAINT_CHALLENGE;
	oPaint.m_afTransform = ChallengePlacement(PAINT_CHALLENGE_X, 0.0f, PAINT_CHALLENGE_Z);
	oPaint.m_uiFlags = CHALLENGEDATA_Difficulty2 | CHALLENGEDATA_AutoBriefing | CHALLENGEDATA_FreePainting;
	oPaint.m_vecTargets = {StartCellInstance(a_rTerrain, 5, PAINT_TARGET_A), StartCellInstance(a_rTerrain, 5, PAINT_TARGET_B)};
	oPaint.m_vecTargetValues = {PAINT_CHALLENGE_COLOUR, -1};
	oPaint.m_vecLinkedGUIDs = {ID_NULL_CHALLENGE};
	ChallengeSpec oRace;
	oRace.m_eKind = CHALLENGEKIND_Race;
	oRace.m_iGUID = ID_RACE_CHALLENGE;
	oRace.m_afTransform = ChallengePlacement(-40.0f, 0.0f, -40.0f);
	oRace.m_iTime = 90;
	oRace.m_aiWords = {RACE_WAYPOINT_SET, 5, -1, -1};
	ChallengeSpec oNull;
	oNull.m_eKind = CHALLENGEKIND_Null;
	oNull.m_iGUID = ID_NULL_CHALLENGE;
	oNull.m_afTransform = ChallengePlacement(PAINT_CHALLENGE_X, 0.0f, PAINT_CHALLENGE_Z + 40.0f);
	oNull.m_aiWords = {1, 0, 0, 0};
	ChallengeDataSpec oSpec;
	oSpec.m_vecChallenges = {oPaint, oRace, oNull};
	RecordImage oImage;
	WriteChallengeData(oImage, oSpec);
	return oImage.ToVRB();
}
// ---- End of challenges ----

std::vector<uint8_t> Waypoints()
{
	VarenFormats::WaypointSetSpec oLoop;
	const float afCorners[4][2] = {{-40.0f, -40.0f}, {40.0f, -40.0f}, {40.0f, 40.0f}, {-40.0f, 40.0f}};
	for (int i = 0; i < 4; i++) {
		VarenFormats::WaypointNodeSpec oNode;
		oNode.m_afPosition = {afCorners[i][0], -5.0f, afCorners[i][1], 1.0f};
		oNode.m_uiFlags = i == 1 ? 0x2 : 0;
		oNode.m_vecLinks = {{(i + 1) % 4, 0}};
		oLoop.m_vecNodes.push_back(oNode);
	}
	// ---- Civilians and door spawners ----
	const VarenFormats::WaypointSetSpec oLift = VarenFormats::MakeWaypointChain({LIFT_BOTTOM, LIFT_TOP}, false);
	const VarenFormats::WaypointSetSpec oCivPath =
	    VarenFormats::MakeWaypointChain({{-30.0f, -1.0f, 30.0f}, {-30.0f, -1.0f, 60.0f}, {0.0f, -1.0f, 80.0f}}, false);
	// ---- End of civilians and door spawners ----
	std::vector<VarenFormats::WaypointSetSpec> vecSets = {oLoop, oLift, oCivPath};
	// ---- Conveyor, placed civilians and critters ----
	// Set SET_PLACED_CIVS: a loop of three nodes 10 apart where the placed civilians stand.
	static_assert(SET_PLACED_CIVS == 3, "the placed civilians' set follows sets 0 to 2");
	vecSets.push_back(VarenFormats::MakeWaypointChain(
	    {{-170.0f, -1.0f, -170.0f}, {-160.0f, -1.0f, -170.0f}, {-165.0f, -1.0f, -160.0f}}, true));
	// ---- End of the conveyor, placed civilians and critters ----
	// ---- Vehicles ----
	vecSets.resize(std::max<size_t>(vecSets.size(), std::max(CAR_WAYPOINT_SET, TANK_WAYPOINT_SET) + 1));
	vecSets[CAR_WAYPOINT_SET] = Loop(CAR_LOOP);
	vecSets[TANK_WAYPOINT_SET] = Loop(TANK_LOOP);
	// The tank halts at its start node until its spawner wakes it.
	vecSets[TANK_WAYPOINT_SET].m_vecNodes[0].m_fWaitTime = -1.0f;
	// ---- End of vehicles ----
	RecordImage oImage;
	VarenFormats::WriteWaypoints(oImage, vecSets);
	return oImage.ToVRB();
}

// Set 0: one node with its point, on the terrain's Z-jump node instance (the middle cell's third).
// Set 1: a chain of three node instances beside the hero's start, entered at its first node (the
// hero rests within reach of it) and left at its last; the middle one is a pad the hero lands on.
// Set 1's entry points are looked for from the first point on.
std::vector<uint8_t> ZJumpData()
{
	VarenFormats::ZJumpDataSpec oSpec;
	oSpec.m_vecSets = {{{1}}, {{1, 1, 1}, 0}};
	oSpec.m_vecPoints = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}};
	RecordImage oImage;
	VarenFormats::WriteZJumpData(oImage, oSpec);
	return oImage.ToVRB();
}

// The twelve shakes gameplay starts, by type: 0 an impact, 1 a heavy landing, 2 a hot plate
// (held until stopped), 3 a cannon, 4 a pressure switch, 5 a Z-jump landing, 6 and 7 spare
// rumbles, 8 a projectile, 9 an ink jet, 10 a vehicle or turret, 11 shake painting.
std::vector<uint8_t> CommonCameraShakes()
{
	using Shake = VarenFormats::CameraShakeSpec;
	struct Values
	{
		float m_fStrength, m_fFull, m_fFallOff, m_fStart, m_fSustain, m_fEnd, m_fLookAt;
		int32_t m_iFlags;
	};
	const Values aTypes[] = {
	    {0.30f, -1.0f, 0.0f, 0.05f, 0.10f, 0.30f, 0.0f, Shake::FLAG_SQUARED_END},
	    {0.50f, -1.0f, 0.0f, 0.05f, 0.15f, 0.40f, 0.0f, Shake::FLAG_SQUARED_END},
	    {0.15f, -1.0f, 0.0f, 0.20f, 0.50f, 0.20f, 0.0f, Shake::FLAG_LOOP_CONSTANT},
	    {0.40f, -1.0f, 0.0f, 0.05f, 0.20f, 0.50f, 0.0f, Shake::FLAG_SQUARED_START | Shake::FLAG_SQUARED_END},
	    {0.20f, 10.0f, 15.0f, 0.05f, 0.10f, 0.25f, 0.3f, 0},
	    {0.25f, 5.0f, 10.0f, 0.05f, 0.05f, 0.30f, 0.0f, Shake::FLAG_DISTANCE_FROM_HERO | Shake::FLAG_SQUARED_END},
	    {0.10f, -1.0f, 0.0f, 0.50f, 1.00f, 0.50f, 0.0f, 0},
	    {0.60f, -1.0f, 0.0f, 0.10f, 0.50f, 1.00f, 0.0f, Shake::FLAG_SQUARED_END},
	    {0.35f, 8.0f, 20.0f, 0.02f, 0.05f, 0.30f, 0.5f, Shake::FLAG_SQUARED_END},
	    {0.20f, 6.0f, 12.0f, 0.10f, 0.20f, 0.30f, 0.5f, 0},
	    {0.15f, 10.0f, 25.0f, 0.30f, 0.40f, 0.30f, 0.2f, Shake::FLAG_LOOP_PULSE},
	    {0.10f, -1.0f, 0.0f, 0.05f, 0.05f, 0.10f, 0.0f, 0},
	};
	std::vector<Shake> vecShakes;
	for (const Values& rType : aTypes) {
		Shake oShake;
		oShake.m_iID = int32_t(vecShakes.size());
		oShake.m_fStrength = rType.m_fStrength;
		oShake.m_fFullStrengthDistance = rType.m_fFull;
		oShake.m_fFallOffDistance = rType.m_fFallOff;
		oShake.m_fStart = rType.m_fStart;
		oShake.m_fSustain = rType.m_fSustain;
		oShake.m_fEnd = rType.m_fEnd;
		oShake.m_fLookAtDirEffect = rType.m_fLookAt;
		oShake.m_iFlags = rType.m_iFlags;
		vecShakes.push_back(oShake);
	}
	RecordImage oImage;
	VarenFormats::WriteCommonCameraShakes(oImage, vecShakes);
	return oImage.ToVRB();
}

// One placed shake, on from the level's start: a slow pulsing rumble around x 40, z 80,
// felt within 30 units.
std::vector<uint8_t> LevelCameraShakes()
{
	VarenFormats::LevelCameraShakesSpec oLevel;
	VarenFormats::CameraShakeSpec oRumble;
	oRumble.m_afPosition[0] = 40.0f;
	oRumble.m_afPosition[2] = 80.0f;
	oRumble.m_iID = 1;
	oRumble.m_fStrength = 0.1f;
	oRumble.m_fFullStrengthDistance = 10.0f;
	oRumble.m_fFallOffDistance = 20.0f;
	oRumble.m_fDelay = 1.0f;
	oRumble.m_fStart = 1.0f;
	oRumble.m_fSustain = 2.0f;
	oRumble.m_fEnd = 1.0f;
	oRumble.m_fRest = 3.0f;
	oRumble.m_iFlags = VarenFormats::CameraShakeSpec::FLAG_ENABLE_ON_START | VarenFormats::CameraShakeSpec::FLAG_LOOP_PULSE;
	oLevel.m_vecShakes.push_back(oRumble);
	RecordImage oImage;
	VarenFormats::WriteLevelCameraShakes(oImage, oLevel);
	return oImage.ToVRB();
}

// Two navigation sets of two enabled markers, each pair one chain.
std::vector<uint8_t> NavMarkers()
{
	RecordImage oImage;
	const uint32_t uiRecord = oImage.AppendPointer(RecordImage::NULL_TARGET);
	oImage.AppendWord(4);
	const uint32_t uiSetsPointer = oImage.AppendPointer(RecordImage::NULL_TARGET);
	oImage.Align(16);
	const uint32_t uiMarkers = oImage.Size();
	oImage.PatchPointer(uiRecord, uiMarkers);
	for (uint32_t i = 0; i < 4; i++) {
		const float afPosition[4] = {-60.0f + 40.0f * float(i), -1.0f, 80.0f, 1.0f};
		oImage.AppendFloats(afPosition, 4);
		oImage.AppendPointer(i % 2 == 1 ? uiMarkers + (i - 1) * 32 : RecordImage::NULL_TARGET);
		oImage.AppendPointer(i % 2 == 0 ? uiMarkers + (i + 1) * 32 : RecordImage::NULL_TARGET);
		oImage.AppendWord(0);
		oImage.AppendWord(1);
	}
	oImage.PatchPointer(uiSetsPointer, oImage.Size());
	for (uint32_t i = 0; i < 2; i++) {
		oImage.AppendPointer(uiMarkers + i * 64);
		oImage.AppendWord(2);
	}
	oImage.Symbol("NavMarkers", uiRecord);
	return oImage.ToVRB();
}

// The flag's "Idle" pops the cube composition at 0.5 s, at the flag's own place.
std::vector<uint8_t> FXBreakPoints()
{
	return WriteFXBreakpoints("flag", {{"Idle", {{"cube_pop", 0.5f}}}}).ToVRB();
}

// ---- The melee soldiers: the region's soldier pools and the soldiers' records ----

// The enemy pools of the sample region: (enemy type, count) for the baton, pen and elite soldiers.
const std::vector<std::pair<int32_t, int32_t>> s_vecSoldierPools = {{0, 2}, {1, 1}, {3, 1}};

// The soldiers' models are cubes of their own (MakeSampleData.cpp). Their capsule is a reporting keyframed
// body (motion code 1 at +72, sub-flag at +76): it follows the soldier and meets trigger volumes.
// Melee tuning after the base record: attack integers (+220, +224), strike cone cosine, lunge speed
// and time, the pen's spray duration, length and cone half angle, nozzle bone.
void WriteSoldierRecords(RecordImage& a_rImage)
{
	const struct
	{
		const char* m_szClass;
		int32_t m_iEnemyType;
		float m_fLungeSpeed;
		const char* m_szModel;
	} aSoldiers[] = {{"ASooty_Baton", 0, 6.0f, "sooty"}, {"ASooty_Pen", 1, 0.0f, "sooty_pen"},
	                 {"ASooty_Baton_Elite", 3, 6.0f, "sooty"}};
	for (const auto& rSoldier : aSoldiers) {
		VarenFormats::EnemyData oData;
		oData.m_strClass = rSoldier.m_szClass;
		oData.m_strModel = rSoldier.m_szModel;
		oData.m_iEnemyType = rSoldier.m_iEnemyType;
		oData.m_afHalfExtents = {1.0f, 2.15f, 1.0f, 0.0f};
		oData.m_fApproachDistanceMax = 2.5f;
		oData.m_vecExtraWords = {{72, 1},
		                         {76, 1},
		                         {220, 1},
		                         {224, 1},
		                         {228, FloatWord(0.7f)},
		                         {232, FloatWord(rSoldier.m_fLungeSpeed)},
		                         {236, FloatWord(0.2f)},
		                         {240, FloatWord(2.0f)},
		                         {244, FloatWord(5.0f)},
		                         {248, FloatWord(0.35f)},
		                         {252, 0}};
		VarenFormats::WriteEnemyData(a_rImage, rSoldier.m_szClass, oData);
	}
}

// ---- End of the melee soldiers ----

// ---- Leech bots ----

// The leech bots' pool of the sample region: (enemy type, count).
const std::vector<std::pair<int32_t, int32_t>> s_vecLeechBotPools = {{2, 2}};

// The leech bot's record: its model is a cube of its own (MakeSampleData.cpp). Tuning after the
// base record: attack integers (+220, +224), drain interval in tenths of a second (+228), leap
// speed and gravity factor (+232, +236), shake count (+240, 16 bits), reappear delay (+244).
void WriteLeechBotRecord(RecordImage& a_rImage)
{
	VarenFormats::EnemyData oData;
	oData.m_strClass = "ALeechBot2";
	oData.m_strModel = "leechbot";
	oData.m_iEnemyType = 2;
	oData.m_iHitPoints = 1;
	oData.m_afHalfExtents = {1.0f, 1.0f, 1.0f, 0.0f};
	oData.m_vecExtraWords = {{220, 1},
	                         {224, 1},
	                         {228, FloatWord(10.0f)},
	                         {232, FloatWord(20.0f)},
	                         {236, FloatWord(0.5f)},
	                         {240, 3},
	                         {244, FloatWord(5.0f)}};
	VarenFormats::WriteEnemyData(a_rImage, "ALeechBot2", oData);
}

// ---- End of the leech bots ----
// ---- Street spawners and enemy triggers ----

// The street spawner's hatch is the region pack's cube, opening and closing in 0.5 s.
VarenFormats::StreetSpawnerData SpawnerData()
{
	VarenFormats::StreetSpawnerData oData;
	oData.m_strModel = "cube";
	oData.m_fOpenTime = 0.5f;
	oData.m_fCloseTime = 0.5f;
	return oData;
}

void WriteSpawnerRecords(RecordImage& a_rImage)
{
	VarenFormats::WriteStreetSpawnerData(a_rImage, "AStreetSpawner", SpawnerData());
	VarenFormats::WriteEnemyGroupData(a_rImage, "APropTriggerEnemyGroup", 0.5f, 0.5f);
}

std::vector<uint8_t> StateData()
{
	RecordImage oImage;
	VarenFormats::WriteStreetSpawnerStates(oImage, "AStreetSpawner", SpawnerData());
	// The paint bot: ready, used for 2 s, coming back for 1 s.
	VarenFormats::WriteTimedStates(oImage, "ABigPaintBot", {0.0f, 2.0f, 1.0f});
	WritePlaceableStates(oImage);
	return oImage.ToVRB();
}

std::vector<uint8_t> PoseMaps()
{
	RecordImage oImage;
	WritePlaceablePoseMaps(oImage);
	return oImage.ToVRB();
}

// ---- End of the street spawners and enemy triggers ----

// ---- Vehicles ----
// The vehicles' type records: moving platforms, so each is a whole physics description; the car
// rides as the region pack's cube. The tank's type "ATank" (class ACar) adds its turret after the
// description: turn speed, sight angles (radians) and distances, shots per burst, shot interval,
// burst delay, target-lost wait (seconds) and sweep; it turns as fast as the turret prop's, to come
// on target on a hero rolling past it. The tank spawner's record is the head only.
void AddVehicleTypes(EntityDataBuilder& a_rData)
{
	a_rData.m_vecTypes.push_back(MakePhysicsType("ACar", "cube"));
	EntityDataBuilder::Type oTank = MakePhysicsType("ATank", "tank");
	oTank.m_strClass = "ACar";
	for (float fValue : {TURRET_TURN_SPEED, 0.5f, 0.8f, 40.0f, 60.0f})
		oTank.m_vecWords.push_back(FloatWord(fValue));
	oTank.m_vecWords.push_back(3);
	for (float fValue : {1.0f, 10.0f, 3.0f, 0.25f})
		oTank.m_vecWords.push_back(FloatWord(fValue));
	a_rData.m_vecTypes.push_back(oTank);
	a_rData.m_vecTypes.push_back({"ATankSpawner", "ATankSpawner", ""});
	// The turret prop's values from byte 84, in the same order and units as the tank's; it turns
	// fast enough to come on target on a hero rolling or flown past it.
	EntityDataBuilder::Type oTurret = MakePhysicsType("APropTurret", "turret");
	for (float fValue : {TURRET_TURN_SPEED, 0.85f, 0.85f, TURRET_RANGE, TURRET_RANGE})
		oTurret.m_vecWords.push_back(FloatWord(fValue));
	oTurret.m_vecWords.push_back(3);
	for (float fValue : {1.0f, 10.0f})
		oTurret.m_vecWords.push_back(FloatWord(fValue));
	a_rData.m_vecTypes.push_back(oTurret);
	// Hazards: a whole record without a despawn effect.
	a_rData.m_vecTypes.push_back(MakePhysicsType("APropHazard", "hotplate"));
	// Grass bombs and paint bots: whole physics descriptions on the cube.
	a_rData.m_vecTypes.push_back(MakePhysicsType("APropGrassBomb", "cube"));
	a_rData.m_vecTypes.push_back(MakePhysicsType("ABigPaintBot", "cube"));
}
// ---- End of vehicles ----
// ---- Water pools, hydrants and trigger cells ----
// The hydrant's body comes from a whole physics description on the cube.
void AddWaterTypes(EntityDataBuilder& a_rData)
{
	a_rData.m_vecTypes.push_back({"APropWater", "APropWater", ""});
	a_rData.m_vecTypes.push_back(MakePhysicsType("APropWaterHydrant", "cube"));
	a_rData.m_vecTypes.push_back({"ATriggerCell", "ATriggerCell", ""});
}
// ---- End of water pools, hydrants and trigger cells ----
// ---- Wind cannon, wind zone and sound action ----
// The cannon's body comes from a whole physics description; the zone's record holds its three
// strengths at words 2, 4 and 6.
void AddWindTypes(EntityDataBuilder& a_rData)
{
	a_rData.m_vecTypes.push_back(MakePhysicsType("APropWindCannon", "windcannon"));
	EntityDataBuilder::Type oZone{"APropWindZone", "APropWindZone", ""};
	oZone.m_vecWords = {VarenFormats::FloatWord(WIND_STRENGTH_WORDS[2]), 0, VarenFormats::FloatWord(WIND_STRENGTH_WORDS[1]), 0,
	                    VarenFormats::FloatWord(WIND_STRENGTH_WORDS[0])};
	a_rData.m_vecTypes.push_back(oZone);
	a_rData.m_vecTypes.push_back({"ASoundAction", "ASoundAction", ""});
}
// ---- End of wind cannon, wind zone and sound action ----

std::vector<uint8_t> EntityData()
{
	EntityDataBuilder oData;
	for (const SampleType& rType : s_aTypes) {
		const std::string strType = rType.m_szType;
		// Platforms, civilians and doors read a whole physics description from their record.
		if (strType == "ACiv")
			oData.m_vecTypes.push_back(MakeCivilianType(rType.m_szModel, CIV_WALK_SPEED, {0.5f, 1.5f, 0.5f, 0.0f}));
		else if (strType == "APropPlatform" || strType == "ACivSpawner")
			oData.m_vecTypes.push_back(MakePhysicsType(strType, rType.m_szModel));
		else
			oData.m_vecTypes.push_back({strType, strType, rType.m_szModel});
	}
	AddVehicleTypes(oData);
	AddWaterTypes(oData);
	AddWindTypes(oData);
	AddPlaceableTypes(oData);
	oData.m_vecBlankRecords = {
		{"GlobalData_ACharEntityData_EntityData", 8},
		{"GlobalData_APickupableComponentData_EntityData", 8}, {"GlobalData_AShakerComponentData_EntityData", 8},
	};
	// Version 1 for the seven pickup kinds.
	oData.m_vecWordRecords = {{"Pickups_data_EntityData", {1, 7}}};
	VarenFormats::RecordImage oImage = oData.Build();
	// The characters' movement: gravity, then traction and friction (per axis) on the ground and
	// in the air.
	VarenFormats::WriteMovementData(oImage, {80.0f, {8.0f, 1.0f, 8.0f, 1.0f}, {2.0f, 1.0f, 2.0f, 1.0f},
	                                         {40.0f, 0.0f, 40.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f}});
	// The enemy manager's tuning: the writer's defaults (perception and known-enemy refreshes every
	// second frame, removal after 3 s out of sight).
	VarenFormats::WriteEnemyManagerData(oImage, VarenFormats::EnemyManagerData());
	WriteSoldierRecords(oImage);
	WriteLeechBotRecord(oImage);
	WriteSpawnerRecords(oImage);
	return oImage.ToVRB();
}

// Cell flags and instance kinds of the terrain header (TerrainBuilder.h).
constexpr uint32_t CELL_FILE = 0x1;
constexpr uint32_t CELL_FILE_AND_MODEL = 0x2;
constexpr uint32_t CELL_COLLISION = 0x8;
constexpr uint32_t INSTANCE_COLLISION = 0x800;
constexpr uint32_t INSTANCE_STREAMED_MATERIALS = 0x40;
// Light-mapped, changes colour through the colour-change shader, paintable.
constexpr uint32_t INSTANCE_COLOUR_CHANGE = 0x10 | 0x100 | 0x400;
constexpr uint8_t GRID_WIDTH = 4;
constexpr uint8_t GRID_HEIGHT = 7;

// The streamed cells: square index, flags, and the file below the data folder.
struct StreamedCell
{
	int m_iCell;
	uint32_t m_uiFlags;
	const char* m_szFile;
	// The light map the cell's material list names: its streamed instance is light-mapped.
	const char* m_szLightMap;
};

const StreamedCell s_aStreamedCells[] = {
	{5, CELL_FILE | CELL_COLLISION, "data/TestBed/cell_1_1.vrb", "cube_lightmap"},
	{6, CELL_FILE_AND_MODEL, "data/TestBed/cell_2_1.vrb", nullptr},
	{7, CELL_FILE, "data/TestBed/cell_3_1.vrb", nullptr},
};

// Where the nodes of Z-jump set 1 stand along z, at x -40: the hero comes to rest at z 33.
const float ZJUMP_CHAIN_Z[3] = {31.0f, 23.0f, 15.0f};
const float ZJUMP_NODE_HEIGHT[3] = {0.0f, 2.0f, 1.6f};
// The pad's node stands this far above the floor; the pad is 1 high.
constexpr float ZJUMP_PAD_HEIGHT = 2.0f;

// The material list of the streamed-material instances, under this symbol in their cell's file.
const char* const CELL_MATERIALS = "cube_mats";

// A cell file: one instance material list of the cube's material. Entries of 28 bytes after a
// 32-byte head (count, entries, the instance's model-space box: centre, half extents): 4 unread,
// name, light map, 8 unread, material index, run-time material. A light-mapped instance's entry
// names its light map.
std::vector<uint8_t> CellFile(const char* a_szLightMap)
{
	RecordImage oImage;
	const uint32_t uiList = oImage.AppendWord(1);
	oImage.AppendWord(0);
	// The cube's box: half a unit each way round its origin.
	const float afBox[6] = {0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f};
	oImage.AppendFloats(afBox, 6);
	const uint32_t uiEntry = oImage.AppendZeros(28);
	oImage.PatchPointer(uiList + 4, uiEntry);
	const uint32_t uiName = oImage.AppendText("cube");
	oImage.Align(4);
	oImage.PatchPointer(uiEntry + 4, uiName);
	if (a_szLightMap != nullptr) {
		const uint32_t uiLightMap = oImage.AppendText(a_szLightMap);
		oImage.Align(4);
		oImage.PatchPointer(uiEntry + 8, uiLightMap);
	}
	oImage.Symbol(CELL_MATERIALS, uiList);
	return oImage.ToVRB();
}

// The landmark of cell 6: the two sample buildings as its accessories, two triggers beside it
// (colour 3, and any colour with a docking path).
uint32_t SampleLandmark(RecordImage& a_rImage)
{
	VarenFormats::LandmarkSpec oSpec;
	oSpec.m_strIdleModel = "building_a";
	oSpec.m_strTransformModel = "building_b";
	oSpec.m_vecTriggers.resize(2);
	oSpec.m_vecTriggers[0].m_iRequiredColour = 3;
	oSpec.m_vecTriggers[0].m_afMatrix[12] = 112.0f;
	oSpec.m_vecTriggers[0].m_afMatrix[13] = -2.0f;
	oSpec.m_vecTriggers[1].m_iRequiredColour = 0;
	oSpec.m_vecTriggers[1].m_afMatrix[12] = 118.0f;
	oSpec.m_vecTriggers[1].m_afMatrix[13] = -2.0f;
	oSpec.m_vecTriggers[1].m_bPath = true;
	oSpec.m_vecTriggers[1].m_afPath = {118.0f, -2.0f, 4.0f, 1.0f, 118.0f, -2.0f, 1.0f, 1.0f};
	return VarenFormats::WriteLandmarkData(a_rImage, oSpec);
}

uint32_t SampleBillboard(RecordImage& a_rImage)
{
	VarenFormats::LandmarkSpec oSpec;
	oSpec.m_bBillboard = true;
	return VarenFormats::WriteLandmarkData(a_rImage, oSpec);
}

TerrainBuilder::InstanceSpec Instance(uint32_t a_uiFlags, const char* a_szModel, float a_fX, float a_fZ)
{
	TerrainBuilder::InstanceSpec oInstance;
	oInstance.m_uiFlags = a_uiFlags;
	oInstance.m_strModel = a_szModel;
	oInstance.m_afPosition[0] = a_fX;
	oInstance.m_afPosition[2] = a_fZ;
	return oInstance;
}

// The tree of cell 6 grows "tree_live" from "tree_dead", the texture swap (the world model
// "building_box" in the cell's material list) turns the cube's grey into the flag's stripes, and
// the hidden toggle is paintable, scales and may come back.
void GiveTreeSwapToggleData(std::vector<TerrainBuilder::InstanceSpec>& a_rInstances)
{
	for (TerrainBuilder::InstanceSpec& rInstance : a_rInstances) {
		switch (rInstance.m_uiFlags & 7) {
		case 3:
			rInstance.m_fnTypeData = [](RecordImage& a_rImage) { return TreeSwapWriter::TreeData(a_rImage, "tree_dead", "tree_live"); };
			break;
		case 5:
			rInstance.m_strModel = "building_box";
			rInstance.m_uiFlags |= INSTANCE_STREAMED_MATERIALS;
			rInstance.m_strSymbol = CELL_MATERIALS;
			rInstance.m_fnTypeData = [](RecordImage& a_rImage) { return TreeSwapWriter::SwapList(a_rImage, {{"cube_grey", "flag_stripes"}}); };
			break;
		case 6: rInstance.m_uiFlags |= 0x400 | 0x1000 | 0x4000; break;
		default: break;
		}
	}
}

// Gives the squares a_rEmpty no cell: the cells after them move down, and neighbour lists
// follow.
void RemoveCells(TerrainBuilder::RegionSpec& a_rRegion, const std::vector<uint8_t>& a_rEmpty)
{
	std::vector<int32_t> vecNewIndex(a_rRegion.m_vecCells.size());
	int32_t iNext = 0;
	for (size_t i = 0; i < vecNewIndex.size(); i++)
		vecNewIndex[i] = std::find(a_rEmpty.begin(), a_rEmpty.end(), i) != a_rEmpty.end() ? -1 : iNext++;
	std::vector<TerrainBuilder::CellSpec> vecCells;
	for (size_t i = 0; i < vecNewIndex.size(); i++) {
		if (vecNewIndex[i] < 0) continue;
		TerrainBuilder::CellSpec& rCell = vecCells.emplace_back(std::move(a_rRegion.m_vecCells[i]));
		std::erase_if(rCell.m_vecNeighbours, [&](int32_t a_iCell) { return vecNewIndex[size_t(a_iCell)] < 0; });
		for (int32_t& rNeighbour : rCell.m_vecNeighbours) rNeighbour = vecNewIndex[size_t(rNeighbour)];
	}
	for (uint8_t& rSquare : a_rRegion.m_vecGrid) {
		if (rSquare != TerrainBuilder::NO_CELL)
			rSquare = vecNewIndex[rSquare] < 0 ? TerrainBuilder::NO_CELL : uint8_t(vecNewIndex[rSquare]);
	}
	a_rRegion.m_vecCells = std::move(vecCells);
}

// One streamed region of 4 x 7 squares from (-225, -225). The first three rows hold cells but
// for the far corner square (11); rows 3 and 4 are empty, and rows 5 and 6 are a bare area of
// eight more cells: more than the level's buckets hold with the start's, and beyond what the
// start's rows ever request, so that only a focus taken there streams them in, giving up a
// cell of the start. The middle cell (5, round the origin) holds two buildings and a Z-jump node, then a
// building (the world model "building_box") with its materials in the cell's file, which
// changes colour through the transition, and the hero's course, collision only;
// the cell beside it (6) has a cell model and an instance of every other kind on the sample
// cube, then a billboard landmark; cells 5 to 7 have files, the rest none.
TerrainBuilder Terrain()
{
	TerrainBuilder oTerrain;
	TerrainBuilder::RegionSpec oRegion = TerrainBuilder::GridRegion(-225.0f, -225.0f, GRID_WIDTH, GRID_HEIGHT);
	std::vector<uint8_t> vecEmpty = {3 * GRID_WIDTH - 1};
	for (uint8_t i = 3 * GRID_WIDTH; i < 5 * GRID_WIDTH; i++) vecEmpty.push_back(i);
	RemoveCells(oRegion, vecEmpty);
	for (const StreamedCell& rStreamed : s_aStreamedCells) {
		oRegion.m_vecCells[rStreamed.m_iCell].m_uiFlags = rStreamed.m_uiFlags;
		oRegion.m_vecCells[rStreamed.m_iCell].m_strStreamFile = rStreamed.m_szFile;
	}

	TerrainBuilder::InstanceSpec oNode = Instance(7, "", 0.0f, 40.0f);
	TerrainBuilder::InstanceSpec oStreamed =
	    Instance(1 | INSTANCE_STREAMED_MATERIALS | INSTANCE_COLOUR_CHANGE, "building_box", 0.0f, -40.0f);
	oStreamed.m_strSymbol = CELL_MATERIALS;
	oRegion.m_vecCells[5].m_vecInstances = {Instance(0x401, "building_a", -30.0f, 0.0f),
	                                        Instance(0x401, "building_b", 30.0f, 0.0f), oNode, oStreamed,
	                                        Instance(INSTANCE_COLLISION, "hero_course", 0.0f, 0.0f)};
	// Z-jump set 1 from beside the hero's start towards -z: an entry node, a pad and an exit node.
	for (int16_t iNode = 0; iNode < 3; iNode++) {
		const bool bPad = iNode == 1;
		TerrainBuilder::InstanceSpec oChainNode =
		    Instance(bPad ? 7 | INSTANCE_COLLISION : 7, bPad ? "zjump_pad" : "", -40.0f, ZJUMP_CHAIN_Z[iNode]);
		// The nodes after the entry stand in the air where the hero's arcs pass: 1 above the pad's
		// top, so that the first hop comes down on the pad, and level with the pad's node, so
		// that the second rises off the pad and comes down on the floor just past its node.
		oChainNode.m_afPosition[1] = -ZJUMP_NODE_HEIGHT[iNode];
		oChainNode.m_iZJumpSet = 1;
		oChainNode.m_iZJumpNode = iNode;
		oRegion.m_vecCells[5].m_vecInstances.push_back(oChainNode);
	}
	// Landmark, tree, grass, texture swap and toggled visibility (hidden at the start).
	for (uint32_t uiKind = 2; uiKind <= 6; uiKind++) {
		const uint32_t uiFlags = uiKind == 6 ? uiKind | 0x200 : uiKind;
		oRegion.m_vecCells[6].m_vecInstances.push_back(Instance(uiFlags, "cube", 100.0f + 10.0f * float(uiKind), 0.0f));
	}
	oRegion.m_vecCells[6].m_vecInstances[0].m_fnTypeData = SampleLandmark;
	TerrainBuilder::InstanceSpec oBillboard = Instance(2, "cube", 120.0f, 30.0f);
	oBillboard.m_fnTypeData = SampleBillboard;
	oRegion.m_vecCells[6].m_vecInstances.push_back(oBillboard);
	GiveTreeSwapToggleData(oRegion.m_vecCells[6].m_vecInstances);
	oRegion.m_vecCells[7].m_vecInstances = {Instance(1 | INSTANCE_STREAMED_MATERIALS, "cube", 300.0f, 0.0f)};
	oRegion.m_vecCells[7].m_vecInstances[0].m_strSymbol = CELL_MATERIALS;
	// The streamed building's world model has the region's one shared visibility object.
	oRegion.m_uiNumWorldVis = 1;
	oRegion.m_vecEnemies = s_vecSoldierPools;
	oRegion.m_vecEnemies.insert(oRegion.m_vecEnemies.end(), s_vecLeechBotPools.begin(), s_vecLeechBotPools.end());
	AddCrateAndWalker(oRegion);
	oTerrain.m_vecRegions.push_back(oRegion);
	return oTerrain;
}

// City blocks over the buildings of cell 5 (instances 0, 1 and 3; 2 is its Z-jump node) and
// of cell 7 (instance 13): two blocks and a chain block, the first with the civilians' door
// spawner when the level places it.
std::vector<uint8_t> PaintableBlocks(bool a_bCivSpawner)
{
	PaintableBlockWriter::Block oFirst, oSecond, oChain;
	oFirst.m_vecBuildings = {0, 2};
	oSecond.m_vecBuildings = {1, 3};
	oSecond.m_uiType = 1;
	oChain.m_vecBuildings = {0, 13};
	oChain.m_uiType = 7;
	if (a_bCivSpawner) oFirst.m_vecSpawners = {ID_CIV_SPAWNER};
	return PaintableBlockWriter::Write({oFirst, oSecond, oChain}).ToVRB();
}

PlacedEntityBuilder::Entity Placed(const char* a_szClass, int32_t a_iID, float a_fX, float a_fZ,
                                   std::vector<PlacedEntityBuilder::Param> a_vecParams = {})
{
	PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = a_szClass;
	oEntity.m_iID = a_iID;
	oEntity.SetPosition(a_fX, -1.0f, a_fZ);
	oEntity.m_afExtents = {0.5f, 1.0f, 0.5f, 1.0f};
	oEntity.m_vecParams = std::move(a_vecParams);
	return oEntity;
}

// Level scripting, doors, switches and FX props: the level-start door that the first-frame
// trigger opens, a pressure switch holding a paintable door open while the hero is on it, and an
// FX prop playing the spinning cube.
constexpr int32_t ID_SAMPLE_SWITCH = 201;
constexpr int32_t ID_SAMPLE_SWITCH_DOOR = 202;

void AddDoorsAndSwitches(PlacedEntityBuilder& a_rBuilder)
{
	typedef PlacedEntityBuilder::Param P;
	a_rBuilder.m_vecEntities.push_back(Placed("APropDoor", ID_LEVEL_START_DOOR, -40.0f, 30.0f,
	                                          {P::Text("Mesh", "door"), P::Int("DoorType", 1)}));
	PlacedEntityBuilder::Entity oSwitch = Placed("APropSwitchPressure", ID_SAMPLE_SWITCH, -30.0f, 40.0f,
	                                             {P::Text("Mesh", "switch"), P::Int("StateDependent", 1),
	                                              P::Int("TriggerOnRelease", 1)});
	oSwitch.m_vecTargets = {ID_SAMPLE_SWITCH_DOOR, ID_WATER_POOL};
	a_rBuilder.m_vecEntities.push_back(oSwitch);
	a_rBuilder.m_vecEntities.push_back(Placed("APropDoor", ID_SAMPLE_SWITCH_DOOR, -30.0f, 50.0f,
	                                          {P::Text("Mesh", "paint_door"), P::Int("Paintable", 1)}));
	a_rBuilder.m_vecEntities.push_back(Placed("APropFX", ID_SAMPLE_FX, 10.0f, 0.0f,
	                                          {P::Text("EffectName", "cube_spin"), P::Int("On", 1)}));
}

// Level scripting, the level exit, with its grate ("exit_grate") in front of its door
// ("exit_door"). The door stays closed, so the exit waits idle: an open one would be the hero's
// Z-jump target and end the level.
void AddLevelExit(PlacedEntityBuilder& a_rBuilder)
{
	typedef PlacedEntityBuilder::Param P;
	a_rBuilder.m_vecEntities.push_back(Placed("APropDoor", ID_EXIT_DOOR, -120.0f, -120.0f, {P::Text("Mesh", "exit_door")}));
	a_rBuilder.m_vecEntities.push_back(Placed("AProp", ID_EXIT_GRATE, -120.0f, -115.0f, {P::Text("Mesh", "exit_grate")}));
	// The hero's paint hit starts the exit; its trigger box stands where nothing reaches it.
	PlacedEntityBuilder::Entity oExit =
	    Placed("APropTriggerLevelComplete", ID_LEVEL_EXIT, -120.0f, -115.0f, {P::Int("TriggerOnEntityTouch", 1)});
	oExit.m_vecTargets = {ID_EXIT_DOOR, ID_EXIT_GRATE};
	a_rBuilder.m_vecEntities.push_back(oExit);
}

// ---- Squads and placed enemy wrappers ----
// Two baton wrappers 10 apart in a squad, out of detail range while the hero's start is seen, so
// that they leave the region's soldiers in their pools until a camera comes to them.
void AddSquad(PlacedEntityBuilder& a_rBuilder)
{
	typedef PlacedEntityBuilder::Param P;
	a_rBuilder.m_vecEntities.push_back(
	    Placed("AEnemyWrapper", ID_SQUAD_WRAPPER, SQUAD_WRAPPER_X, SQUAD_WRAPPER_Z, {P::Int("EnemyType", 0)}));
	a_rBuilder.m_vecEntities.push_back(Placed("AEnemyWrapper", ID_SQUAD_WRAPPER_PERSISTENT, SQUAD_WRAPPER_X + 10.0f, SQUAD_WRAPPER_Z,
	                                          {P::Int("EnemyType", 0), P::Int("Persistent", 1)}));
	PlacedEntityBuilder::Entity oSquad = Placed("ASquad", ID_SQUAD, SQUAD_WRAPPER_X + 5.0f, SQUAD_WRAPPER_Z - 5.0f);
	oSquad.m_vecTargets = {ID_SQUAD_WRAPPER, ID_SQUAD_WRAPPER_PERSISTENT};
	a_rBuilder.m_vecEntities.push_back(oSquad);
}
// ---- End of the squads and placed enemy wrappers ----

// ---- The stationary full leech bot ----
// South of the start cell, within detail range of every camera the sample-level test places (about
// the hero's start and at the car) but outside their views, which look along +z, so that it
// stays spawned without being drawn in their frames; far from the hero's course.
void AddStationaryLeechBot(PlacedEntityBuilder& a_rBuilder)
{
	typedef PlacedEntityBuilder::Param P;
	a_rBuilder.m_vecEntities.push_back(Placed("AEnemyWrapper", ID_LEECHBOT_WRAPPER, -20.0f, -110.0f,
	                                          {P::Int("EnemyType", 2), P::Int("CustomData", LEECHBOT_CUSTOM_DATA)}));
}
// ---- End of the stationary full leech bot ----

// ---- Street spawners and enemy triggers ----

// A timed street spawner of two baton soldiers at most, far from the hero's start (no camera
// comes within its range while the sample-level test plays), and a one-wave enemy group whose
// box nothing enters, owning one wrapped baton soldier.
void AddStreetSpawnerAndGroup(PlacedEntityBuilder& a_rBuilder)
{
	typedef PlacedEntityBuilder::Param P;
	a_rBuilder.m_vecEntities.push_back(Placed("AStreetSpawner", ID_STREET_SPAWNER, 160.0f, -160.0f,
	                                          {P::Int("MaxSpawns", 2), P::Float("Spawn Delay", 5.0f)}));
	a_rBuilder.m_vecEntities.push_back(Placed("AEnemyWrapper", ID_GROUP_WRAPPER, 170.0f, 160.0f, {P::Int("EnemyType", 0)}));
	PlacedEntityBuilder::Entity oGroup =
	    Placed("APropTriggerEnemyGroup", ID_ENEMY_GROUP, 160.0f, 160.0f, {P::Int("EnemyWavesCount", 1), P::Int("DropHeight", 10)});
	oGroup.m_vecTargets = {ID_GROUP_WRAPPER};
	a_rBuilder.m_vecEntities.push_back(oGroup);
}

// ---- End of the street spawners and enemy triggers ----
// ---- Civilians and door spawners ----
// The lift rides set 1 up and down without end; "DamageOnTouch" 0 and "EnableConveyor" 0 end the
// chained flags that would make it a hurting, still conveyor belt. The door spawner stands in
// front of the first block's building "building_a" (its door surround, instance 0), turned to let
// its civilians out towards +z, where its linked path (set 2) leads away.
void AddLiftAndDoorSpawner(PlacedEntityBuilder& a_rBuilder)
{
	typedef PlacedEntityBuilder::Param P;
	PlacedEntityBuilder::Entity oLift = Placed("APropPlatform", ID_LIFT, LIFT_BOTTOM[0], LIFT_BOTTOM[2],
	                                           {P::Text("Mesh", "cube"), P::Int("Reverse", 1), P::Int("Continuous", 1),
	                                            P::Float("Speed", 4.0f), P::Int("DamageOnTouch", 0), P::Int("EnableConveyor", 0)});
	oLift.m_vecWaypointSets = {{1, 0}};
	a_rBuilder.m_vecEntities.push_back(oLift);
	PlacedEntityBuilder::Entity oSpawner =
	    Placed("ACivSpawner", ID_CIV_SPAWNER, -30.0f, 10.0f,
	           {P::References("DoorSurround", PlacedEntityBuilder::TYPE_INSTANCELIST, {0})});
	// A half turn about y: the door's -z is world +z.
	oSpawner.m_afMatrix[0] = -1.0f;
	oSpawner.m_afMatrix[10] = -1.0f;
	oSpawner.m_vecWaypointSets = {{2, 0}};
	a_rBuilder.m_vecEntities.push_back(oSpawner);
}
// ---- End of civilians and door spawners ----
// ---- Conveyor, placed civilians and critters ----
// The conveyor is a cube belt running along +z: targetable, harmless, its chained flags ended by
// "TargetableFromBelow" 0 and "StartOff" 0. The civilians stand grey on their set, one of each
// grey type inside the shell model the pooled civilians wear. The first critter idles in sight; the second (type 1) waits hidden for a trigger.
void AddConveyorCiviliansAndCritters(PlacedEntityBuilder& a_rBuilder)
{
	typedef PlacedEntityBuilder::Param P;
	a_rBuilder.m_vecEntities.push_back(Placed("APropPlatform", ID_CONVEYOR, -150.0f, -190.0f,
	                                          {P::Text("Mesh", "cube"), P::Int("DamageOnTouch", 0), P::Int("Targetable", 1),
	                                           P::Int("TargetableFromBelow", 0), P::Int("EnableConveyor", 1),
	                                           P::Float("ConveyorSpeed", CONVEYOR_SPEED),
	                                           P::Float("TextureScrollSpeedV", 0.5f), P::Int("StartOff", 0)}));
	for (int32_t i = 0; i < NUM_PLACED_CIVS; i++) {
		const float afAt[3][2] = {{-170.0f, -170.0f}, {-160.0f, -170.0f}, {-165.0f, -160.0f}};
		PlacedEntityBuilder::Entity oCiv = Placed("ACiv", ID_PLACED_CIV_FIRST + i, afAt[i][0], afAt[i][1],
		                                          {P::Text("Mesh", "model\\chars\\CivShell.vrb"), P::Int("CivType", i)});
		oCiv.m_vecWaypointSets = {{SET_PLACED_CIVS, i}};
		a_rBuilder.m_vecEntities.push_back(oCiv);
	}
	for (int32_t i = 0; i < NUM_CRITTERS; i++) {
		a_rBuilder.m_vecEntities.push_back(Placed("ACritter", ID_CRITTER_FIRST + i, -190.0f, -150.0f + 10.0f * float(i),
		                                          {P::Text("Mesh", "cube"), P::Int("CritterType", i),
		                                           P::Int("Start Invisible", i)}));
	}
}
// ---- End of the conveyor, placed civilians and critters ----
// ---- Vehicles ----
// The car starts at the first node of its loop and keeps riding it, also while no camera is near;
// the tank starts on its own loop under its spawner.
void AddVehicles(PlacedEntityBuilder& a_rBuilder)
{
	typedef PlacedEntityBuilder::Param P;
	PlacedEntityBuilder::Entity oCar = Placed("ACar", ID_CAR, CAR_LOOP[0][0], CAR_LOOP[0][2],
	                                          {P::Text("Mesh", "cube"), P::Int("Vehicle Type", 0), P::Float("Speed", 8.0f),
	                                           P::Int("ForceAlwaysTick", 1)});
	oCar.m_vecWaypointSets = {{CAR_WAYPOINT_SET, 0}};
	a_rBuilder.m_vecEntities.push_back(oCar);
	// The tank belongs to its spawner, which revives it until two tanks have been destroyed.
	PlacedEntityBuilder::Entity oTank = Placed("ATank", ID_TANK, TANK_LOOP[0][0], TANK_LOOP[0][2],
	                                           {P::Text("Mesh", "tank"), P::Int("Vehicle Type", 4), P::Float("Speed", 4.0f)});
	oTank.m_vecWaypointSets = {{TANK_WAYPOINT_SET, 0}};
	a_rBuilder.m_vecEntities.push_back(oTank);
	PlacedEntityBuilder::Entity oSpawner = Placed("ATankSpawner", ID_TANK_SPAWNER, 50.0f, -200.0f, {P::Int("NumTanksAvailable", 2)});
	oSpawner.m_vecTargets = {ID_TANK};
	a_rBuilder.m_vecEntities.push_back(oSpawner);
	// The turret waits in its pedestal beyond the lift: nothing triggers it, so it never fires on
	// the hero while the sample plays.
	a_rBuilder.m_vecEntities.push_back(
	    Placed("APropTurret", ID_TURRET, -55.0f, 55.0f, {P::Text("Mesh", "turret"), P::Int("Spawns In", 1), P::Float("VisAngle", 90.0f)}));
}
// ---- End of vehicles ----
// ---- Hazards ----
// The hot plate ("Type" 0) starts on; its switch stands beside it. The electric trap ("Type" 1,
// one node of "HazardConfiguration" 1) starts off, 10 units on, its container holding the points
// a hero's lost pickups fly to.
void AddHazards(PlacedEntityBuilder& a_rBuilder)
{
	typedef PlacedEntityBuilder::Param P;
	a_rBuilder.m_vecEntities.push_back(Placed("APropHazard", ID_HOTPLATE, HOTPLATE_X, HOTPLATE_Z,
	                                          {P::Text("Mesh", "hotplate"), P::Int("Type", 0), P::Int("StartOn", 1)}));
	PlacedEntityBuilder::Entity oSwitch =
	    Placed("APropSwitchPressure", ID_HOTPLATE_SWITCH, HOTPLATE_X - 4.0f, HOTPLATE_Z, {P::Text("Mesh", "switch")});
	oSwitch.m_vecTargets = {ID_HOTPLATE};
	a_rBuilder.m_vecEntities.push_back(oSwitch);
	a_rBuilder.m_vecEntities.push_back(Placed("APropHazard", ID_ELECTRIC_TRAP, HOTPLATE_X, HOTPLATE_Z + 10.0f,
	                                          {P::Text("Mesh", "haz_et_1x1"), P::Int("Type", 1), P::Int("HazardConfiguration", 1)}));
	std::vector<std::array<float, 4>> vecPoints;
	for (int i = 0; i < NUM_HAZARD_POINTS; i++) vecPoints.push_back({HOTPLATE_X + 4.0f * float(i), -1.0f, HOTPLATE_Z + 20.0f, 1.0f});
	PlacedEntityBuilder::Entity oContainer =
	    Placed("AContainerHazard", ID_HAZARD_CONTAINER, HOTPLATE_X, HOTPLATE_Z + 15.0f, {P::VectorArray("HazardPointList", vecPoints)});
	oContainer.m_vecTargets = {ID_ELECTRIC_TRAP};
	a_rBuilder.m_vecEntities.push_back(oContainer);
}
// ---- End of hazards ----
// ---- Grass bombs and paint bots ----
// The grass bomb waits for GRASS_BOMB_SCORE points, its ending's five times rising; the paint bot
// stands beside it. Both are south of the hazards, outside the views of the cameras about the start.
void AddGrassBombAndPaintBot(PlacedEntityBuilder& a_rBuilder)
{
	typedef PlacedEntityBuilder::Param P;
	a_rBuilder.m_vecEntities.push_back(Placed("APropGrassBomb", ID_GRASS_BOMB, HOTPLATE_X, HOTPLATE_Z - 10.0f,
	                                          {P::Text("Mesh", "cube"), P::Int("Required Score", GRASS_BOMB_SCORE),
	                                           P::Float("Stop Player Time", 0.5f), P::Float("Start Transition Time", 1.0f),
	                                           P::Float("Trigger Time", 2.0f), P::Float("End Transition Time", 3.0f),
	                                           P::Float("Return To Game Time", 4.0f)}));
	a_rBuilder.m_vecEntities.push_back(
	    Placed("ABigPaintBot", ID_PAINT_BOT, HOTPLATE_X - 10.0f, HOTPLATE_Z - 10.0f, {P::Int("Colour", PAINT_BOT_COLOUR)}));
}
// ---- End of grass bombs and paint bots ----
// ---- Water pools, hydrants and trigger cells ----
void AddWaterPoolHydrantAndTriggerCell(PlacedEntityBuilder& a_rBuilder)
{
	typedef PlacedEntityBuilder::Param P;
	a_rBuilder.m_vecEntities.push_back(Placed("APropWater", ID_WATER_POOL, WATER_POOL_X, WATER_POOL_Z,
	                                          {P::Text("Mesh", "pool_water"), P::Text("Mesh2", "pool_ink"),
	                                           P::Int("AllowFilling", 1), P::Int("AllowDraining", 0), P::Int("Empty", 1),
	                                           P::Int("ConvertFromInk", 0), P::Int("ConvertToInk", 1), P::Int("Ink", 0),
	                                           P::Float("FillTime", WATER_POOL_FILL_TIME), P::Float("DrainTime", WATER_POOL_FILL_TIME),
	                                           P::Float("WaterDepth", WATER_POOL_DEPTH), P::Float("DelayOnTrigger", 0.0f)}));
	a_rBuilder.m_vecEntities.push_back(
	    Placed("APropWaterHydrant", ID_HYDRANT, HYDRANT_X, HYDRANT_Z, {P::Text("Mesh", "hydrant"), P::Text("Mesh2", "hydrant_open")}));
	a_rBuilder.m_vecEntities.push_back(
	    Placed("ATriggerCell", ID_TRIGGER_CELL, HYDRANT_X, HYDRANT_Z + 10.0f, {P::IntArray("TriggerCellList", {TRIGGER_CELL_CELL})}));
}
// ---- End of water pools, hydrants and trigger cells ----
// ---- Wind cannon, wind zone and sound action ----
void AddWindPropsAndSoundAction(PlacedEntityBuilder& a_rBuilder)
{
	typedef PlacedEntityBuilder::Param P;
	a_rBuilder.m_vecEntities.push_back(
	    Placed("AProp", ID_WIND_LID, WIND_CANNON_X, WIND_CANNON_Z, {P::Text("Mesh", "windcannon_lid")}));
	a_rBuilder.m_vecEntities.back().m_afMatrix[13] = -1.0f - WIND_LID_HEIGHT;
	PlacedEntityBuilder::Entity oCannon =
	    Placed("APropWindCannon", ID_WIND_CANNON, WIND_CANNON_X, WIND_CANNON_Z,
	           {P::Text("Mesh", "windcannon"), P::Int("StartOn", 0),
	            P::Vector4("TargetPos", {WIND_TARGET_X, WIND_TARGET_Y, WIND_TARGET_Z, 1.0f})});
	oCannon.m_vecTargets = {ID_WIND_LID};
	a_rBuilder.m_vecEntities.push_back(oCannon);
	// Turned a quarter about y: its forward axis is +x.
	PlacedEntityBuilder::Entity oZone = Placed("APropWindZone", ID_WIND_ZONE, WIND_ZONE_X, WIND_ZONE_Z,
	                                           {P::Int("Type", 0), P::Int("WindOn", 0), P::Float("OnDuration", -1.0f)});
	oZone.m_afMatrix = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, WIND_ZONE_X, -1.0f, WIND_ZONE_Z, 1};
	oZone.m_afExtents = {WIND_ZONE_HALF, WIND_ZONE_HALF, WIND_ZONE_HALF, 1.0f};
	a_rBuilder.m_vecEntities.push_back(oZone);
	P oSound = P::SoundAction("Sound", {});
	oSound.m_aiSoundFields[0] = 0x1;
	oSound.m_aiSoundFields[1] = 108;
	oSound.m_aiSoundFields[2] = 5;
	a_rBuilder.m_vecEntities.push_back(Placed("ASoundAction", ID_SOUND_ACTION, WIND_CANNON_X, WIND_CANNON_Z - 6.0f, {oSound}));
}
// ---- End of wind cannon, wind zone and sound action ----

std::vector<uint8_t> Entities()
{
	typedef PlacedEntityBuilder::Param P;
	PlacedEntityBuilder oBuilder;
	const char* const aszPickups[] = {"APickupEnergy", "APickupEnergy", "APickupEnergy", "APickupEnergy", "APickupLife",
	                                  "APickupBonus",  "APickupBonus",  "APickupPattern", "APickupPowerUp", "APickupStencil"};
	int32_t iID = 0;
	for (const char* szClass : aszPickups) {
		const float fX = -180.0f + 40.0f * float(iID);
		const int32_t iType = iID % 5;
		std::vector<P> vecParams = {P::Int("PickupType", iType), P::Int("BonusSet", 0), P::Int("Energy", 50 * (iID + 1))};
		// The first comes back 5 s after it is collected.
		if (iID == 0) vecParams.push_back(P::Float("RespawnTime", 5.0f));
		oBuilder.m_vecEntities.push_back(Placed(szClass, iID++, fX, -60.0f, vecParams));
	}
	for (int i = 0; i < 3; i++) {
		oBuilder.m_vecEntities.push_back(Placed("AIdleEntity", iID++, -100.0f + 100.0f * float(i), 100.0f,
		                                        {P::Text("Mesh", "idle_tree"), P::Float("Ambient Scale", 0.6f),
		                                         P::Int("IgnoreCellForLOD", 0)}));
	}
	oBuilder.m_vecEntities.push_back(Placed("AGodRay", iID++, 0.0f, 0.0f,
	                                        {P::Text("Mesh", "godray"), P::Vector4("Colour", {1, 0.9f, 0.7f, 0.5f}),
	                                         P::Int("UseLargeLODDistance", 1), P::Int("Start Invisible", 1),
	                                         P::Int("Toggle Vis When Triggered", 1)}));
	oBuilder.m_vecEntities.push_back(Placed("AGodRay", iID++, 150.0f, 150.0f,
	                                        {P::Text("Mesh", "godray"), P::Int("SkipInLevelType", 0x1F)}));
	oBuilder.m_vecEntities.push_back(Placed("APickupEnergy", iID++, 60.0f, 60.0f,
	                                        {P::Text("IDName", "auto_cam"), P::IntArray("Targets", {0, 1})}));
	oBuilder.m_vecEntities.push_back(Placed("APickupLife", iID++, -60.0f, 60.0f,
	                                        {P::FloatArray("Times", {0.5f, 1.0f}), P::Int("IdleSoundID", 0x00010029)}));
	oBuilder.m_vecEntities.push_back(Placed("APickupBonus", iID++, 90.0f, -90.0f,
	                                        {P::VectorArray("Path", {{0, 0, 0, 1}, {10, 0, 10, 1}}),
	                                         P::References("Buildings", PlacedEntityBuilder::TYPE_INSTANCELIST, {0, 1})}));
	// One id stays free here, so the ids after it stay where the level's tests expect them.
	iID++;
	// The flag of the region pack, beside the origin where the cube of the FX compositions spins.
	oBuilder.m_vecEntities.push_back(Placed("AIdleEntity", iID++, -1.5f, 0.0f,
	                                        {P::Text("Mesh", "flag"), P::Float("Ambient Scale", 1.0f),
	                                         P::Text("DefaultAnimation", "Idle"), P::Int("StartVisible", 1)}));
	// --- Two cube platforms riding waypoint set 0 from nodes 0 and 2 (the key ends
	// the platform's chained flags before they make it a conveyor).
	for (int32_t iNode : {0, 2}) {
		PlacedEntityBuilder::Entity oPlatform = Placed("APropPlatform", iID++, iNode == 0 ? -40.0f : 40.0f, iNode == 0 ? -40.0f : 40.0f,
		                                               {P::Text("Mesh", "cube"), P::Int("TargetableFromBelow", 0)});
		oPlatform.m_vecWaypointSets = {{0, iNode}};
		oBuilder.m_vecEntities.push_back(oPlatform);
	}
	// Cubes of the region pack: two the hero paints, one linked to the first pickup.
	oBuilder.m_vecEntities.push_back(Placed("AProp", iID++, 20.0f, 20.0f, {P::Text("Mesh", "cube"), P::Int("Paintable", 1)}));
	oBuilder.m_vecEntities.push_back(Placed("AProp", iID++, -20.0f, 20.0f, {P::Text("Mesh", "cube"), P::Int("Paintable", 1)}));
	PlacedEntityBuilder::Entity oLinked = Placed("AProp", iID++, 0.0f, 30.0f, {P::Text("Mesh", "cube")});
	oLinked.m_vecTargets = {0};
	oBuilder.m_vecEntities.push_back(oLinked);
	// Level scripting, triggers: a trigger without a box that fires on the level's first frame,
	// opening the level-start door once the level has been on screen for a moment, and a
	// 60-second time bonus beside the hero's start.
	PlacedEntityBuilder::Entity oFirstFrame =
	    Placed("APropTrigger", ID_FIRSTFRAME_TRIGGER, -40.0f, 25.0f,
	           {P::Int("TriggerFirstFrame", 1), P::Float("Delay", FIRSTFRAME_TRIGGER_DELAY)});
	oFirstFrame.m_vecTargets = {ID_LEVEL_START_DOOR};
	oBuilder.m_vecEntities.push_back(oFirstFrame);
	oBuilder.m_vecEntities.push_back(Placed("APropTriggerTimeBonus", ID_TIMEBONUS, -46.0f, 40.0f, {P::Int("TimeBonusType", 1)}));
	AddDoorsAndSwitches(oBuilder);
	AddLevelExit(oBuilder);
	AddSquad(oBuilder);
	AddStationaryLeechBot(oBuilder);
	AddStreetSpawnerAndGroup(oBuilder);
	AddLiftAndDoorSpawner(oBuilder);
	AddConveyorCiviliansAndCritters(oBuilder);
	AddVehicles(oBuilder);
	AddHazards(oBuilder);
	AddGrassBombAndPaintBot(oBuilder);
	AddWaterPoolHydrantAndTriggerCell(oBuilder);
	AddWindPropsAndSoundAction(oBuilder);
	oBuilder.m_vecEntities.push_back(HelpTopicTrigger());
	return oBuilder.Build().ToVRB();
}

} // namespace

RecordImage CollisionModels()
{
	using VarenFormats::CollisionModelBuilder;
	// A 2-unit cube on the ground (y from -2 to 0) and a 4 x 4 patch beside it, at x 2 to 6.
	CollisionModelBuilder::Model oBox;
	oBox.m_vecMaterials = {"stone", "water"};
	oBox.m_uiMeshKind = CollisionModelBuilder::MESHKIND_WORLD;
	oBox.m_vecVertices = {-1, -2, -1, 1, -2, -1, 1, -2, 1, -1, -2, 1, -1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1,
	                      2,  0,  -2, 6, 0,  -2, 6, 0,  2, 2,  0,  2};
	oBox.m_vecIndices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2,
	                     2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0, 8, 9, 10, 8, 10, 11};
	oBox.m_vecTriangleMaterials = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
	const float afPoleHalf[3] = {0.25f, 1.5f, 0.25f};
	const float afPoleCentre[3] = {-3.0f, -1.5f, 0.0f};
	CollisionModelBuilder::Model oPole = CollisionModelBuilder::Box(afPoleHalf, afPoleCentre, "wood");
	oPole.m_iBone = 0;
	CollisionModelBuilder oBuilder;
	oBuilder.m_vecModels = {oBox, oPole};
	return oBuilder.Build();
}

namespace {

// A box of world-mesh triangles facing out, between a_afMin and a_afMax.
VarenFormats::CollisionModelBuilder::Model MeshBox(const float a_afMin[3], const float a_afMax[3], const char* a_szMaterial)
{
	VarenFormats::CollisionModelBuilder::Model oBox;
	oBox.m_vecMaterials = {a_szMaterial};
	oBox.m_uiMeshKind = VarenFormats::CollisionModelBuilder::MESHKIND_WORLD;
	// The upper face (lower y) first, then the lower one, each (-x, -z), (+x, -z), (+x, +z), (-x, +z).
	for (const float fY : {a_afMin[1], a_afMax[1]})
		for (int i = 0; i < 4; i++)
			oBox.m_vecVertices.insert(oBox.m_vecVertices.end(),
			                          {(i == 1 || i == 2) ? a_afMax[0] : a_afMin[0], fY, i >= 2 ? a_afMax[2] : a_afMin[2]});
	oBox.m_vecIndices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
	                     1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
	oBox.m_vecTriangleMaterials.assign(12, 0);
	return oBox;
}

} // namespace

RecordImage AINetwork()
{
	using VarenFormats::AINetworkSpec;
	// A 4 x 3 grid south-west of the start cell's buildings, and beside it a 2 x 2 grid in a
	// segment of its own; the first row of the big grid crosses a gap by a jump link.
	AINetworkSpec oSpec = AINetworkSpec::Grid(4, 3, 5.0f, -60.0f, -60.0f);
	oSpec.m_vecLinks[oSpec.FindLink(0, 1)].m_uiMoveType = 1;
	oSpec.Append(AINetworkSpec::Grid(2, 2, 5.0f, -20.0f, -60.0f, 1));
	return VarenFormats::WriteAINetwork(oSpec);
}

RecordImage HeroCourseCollision()
{
	using VarenFormats::CollisionModelBuilder;
	CollisionModelBuilder::Model oSlope;
	oSlope.m_vecMaterials = {"stone"};
	oSlope.m_uiMeshKind = CollisionModelBuilder::MESHKIND_WORLD;
	// From the floor at x -34 up to y -3 at x -24, z 20 to 26; the top faces up (-y).
	oSlope.m_vecVertices = {-34, 0, 20, -24, -3, 20, -24, -3, 26, -34, 0, 26};
	oSlope.m_vecIndices = {0, 1, 2, 0, 2, 3};
	oSlope.m_vecTriangleMaterials = {0, 0};
	const float afWallMin[3] = {-47.5f, -4.0f, 27.0f};
	const float afWallMax[3] = {-46.5f, 0.0f, 39.0f};
	const float afWaterMin[3] = {-32.0f, -2.0f, 29.0f};
	const float afWaterMax[3] = {-24.0f, 0.0f, 37.0f};
	CollisionModelBuilder oBuilder;
	oBuilder.m_vecModels = {oSlope, MeshBox(afWallMin, afWallMax, "stone"), MeshBox(afWaterMin, afWaterMax, "water")};
	return oBuilder.Build();
}

RecordImage ZJumpPadCollision()
{
	const float afMin[3] = {-2.5f, ZJUMP_PAD_HEIGHT - 1.0f, -2.5f};
	const float afMax[3] = {2.5f, ZJUMP_PAD_HEIGHT, 2.5f};
	VarenFormats::CollisionModelBuilder oBuilder;
	oBuilder.m_vecModels = {MeshBox(afMin, afMax, "stone")};
	return oBuilder.Build();
}

namespace {

// Data block 0: the paint pattern's size on the sample buildings; other models take entry 0's.
std::vector<uint8_t> PatternSettings()
{
	VarenFormats::PatternSettingsWriter oWriter;
	oWriter.m_vecEntries = {{"default", 4.0f, 4.0f}, {"building_a", 6.0f, 3.0f}, {"building_b", 5.0f, 5.0f},
	                        {"cube", 2.0f, 2.0f}, {"building_box", 2.0f, 2.0f}};
	RecordImage oImage;
	oWriter.Write(oImage);
	return oImage.ToVRB();
}

// Data block 3: the hero's properties, every symbol with the writer's sound set but for the
// white hero's body, which shows a warm white.
std::vector<uint8_t> PlomProperties()
{
	RecordImage oImage;
	VarenFormats::PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
	oSpec.m_mapColours["PlomBodyColourMap"][0] = SampleData::HERO_WHITE_BODY;
	oSpec.m_mapColours["PlomLightColourMap"][0] = 0xFF000000;
	// Z-jump target priorities (no points, points, inked): chain nodes first, then other heroes,
	// landmark triggers the hero can paint, enemies and props, platforms, and triggers it cannot
	// paint; classes 32 to 34 cannot be locked while inked.
	for (uint32_t i = 0; i < oSpec.m_vecPriorities.size(); i++) {
		uint32_t uiPriority = 5;
		if (i == 37) uiPriority = 9;
		else if (i == 36) uiPriority = 7;
		else if (i == 19) uiPriority = 6;
		else if (i == 1) uiPriority = 4;
		else if (i == 18) uiPriority = 2;
		const uint32_t uiInked = i >= 32 && i <= 34 ? 0xFFu : uiPriority;
		oSpec.m_vecPriorities[i] = uiPriority | (uiPriority << 8) | (uiInked << 16);
	}
	VarenFormats::WritePlomProperties(oImage, oSpec);
	return oImage.ToVRB();
}

// A second vista: a fixed camera south of the start cell's buildings, looking along +z over the
// sample building (instance 3) to the two behind it, scored on what it sees. Its small region
// is of the vista kind only, so no general search finds it.
VarenFormats::NedRegionSpec BuildingVistaRegion()
{
	constexpr uint32_t VISTA = 0x40, ALWAYS = 0x10000;
	VarenFormats::NedRegionSpec oRegion;
	oRegion.m_uiFlags = VISTA;
	oRegion.m_iID = 5;
	oRegion.m_afCentre = {BUILDING_VISTA_X, BUILDING_VISTA_Y, BUILDING_VISTA_Z};
	oRegion.m_afHalfExtents = {2.0f, 2.0f, 2.0f};
	VarenFormats::NedFixedCamSpec oVista;
	oVista.m_afPosition = {BUILDING_VISTA_X, BUILDING_VISTA_Y, BUILDING_VISTA_Z};
	oVista.m_fFOV = BUILDING_VISTA_FOV;
	oVista.m_uiFlags = VISTA | ALWAYS;
	oVista.m_iVistaID = int16_t(VISTA_BUILDINGS);
	oRegion.m_vecFixedCams = {oVista};
	return oRegion;
}

// Camera regions: a zone about the hero's start with the follow camera's distances, a fixed
// vista camera before the landmark (instance 4), a region that rides camera set 10, a fixed
// camera beside the start and the buildings' vista.
std::vector<uint8_t> NEDCamera()
{
	using VarenFormats::NedRegionSpec;
	constexpr uint32_t GENERAL = 0x1, VISTA = 0x40, SPLINE = 0x100, ALWAYS = 0x10000, NEAREST = 0x80000;
	NedRegionSpec oZone;
	oZone.m_uiFlags = GENERAL | NedRegionSpec::FLAG_CYLINDER;
	oZone.m_iID = 1;
	oZone.m_afCentre = {-40.0f, 0.0f, 33.0f};
	oZone.m_fRadius = 30.0f;
	oZone.m_fHeight = 20.0f;
	oZone.m_afDistances = {6.0f, 9.0f, 14.0f};
	NedRegionSpec oLandmark;
	oLandmark.m_uiFlags = GENERAL | VISTA;
	oLandmark.m_iID = 2;
	oLandmark.m_afCentre = {120.0f, -5.0f, -10.0f};
	oLandmark.m_afHalfExtents = {25.0f, 10.0f, 25.0f};
	VarenFormats::NedFixedCamSpec oVista;
	// Looking along +z at the landmark.
	oVista.m_afPosition = {120.0f, -10.0f, -25.0f};
	oVista.m_uiFlags = GENERAL | VISTA | ALWAYS;
	oVista.m_iVistaID = 0;
	oVista.m_fFOVBlendRate = 2.0f;
	oVista.m_fEnterDelay = 0.5f;
	oVista.m_fHoldTime = 2.0f;
	oVista.m_vecInstances = {4};
	oLandmark.m_vecFixedCams = {oVista};
	NedRegionSpec oRide;
	oRide.m_uiFlags = GENERAL | SPLINE;
	oRide.m_iID = 3;
	oRide.m_afCentre = {0.0f, -5.0f, 80.0f};
	oRide.m_afHalfExtents = {40.0f, 10.0f, 20.0f};
	VarenFormats::NedSplineSpec oSpline;
	oSpline.m_iSetID = 10;
	oSpline.m_uiFlags = GENERAL | SPLINE | ALWAYS | NEAREST;
	// Radius, min offset, offset angle, track rate, turn rate, FOV blend rate.
	oSpline.m_afValues = {8.0f, 2.0f, 0.3f, 4.0f, 2.0f, 2.0f};
	oRide.m_vecSplines = {oSpline};
	// Regions, special modes and input: a fixed camera over the floor east of the hero's start,
	// entered a second after the hero comes in, looking at the hero from the north. Its region
	// keeps the zone's distances and changes them gradually, so that entering it is no cut.
	constexpr uint32_t GRADUAL = 0x2000, LOOKATHERO = 0x4000;
	NedRegionSpec oStartView;
	oStartView.m_uiFlags = GENERAL | GRADUAL;
	oStartView.m_iID = 4;
	oStartView.m_afCentre = {-15.0f, -5.0f, 45.0f};
	oStartView.m_afHalfExtents = {5.0f, 10.0f, 5.0f};
	oStartView.m_afDistances = oZone.m_afDistances;
	VarenFormats::NedFixedCamSpec oStartCam;
	oStartCam.m_afPosition = {-15.0f, -12.0f, 60.0f};
	oStartCam.m_uiFlags = GENERAL | LOOKATHERO | ALWAYS;
	oStartCam.m_fFOV = 1.0f;
	oStartCam.m_fFOVBlendRate = 2.0f;
	oStartCam.m_fEnterDelay = 1.0f;
	oStartCam.m_fHoldTime = 1.0f;
	oStartView.m_vecFixedCams = {oStartCam};
	VarenFormats::NedCameraSpec oSpec;
	oSpec.m_vecRegions = {oZone, oLandmark, oRide, oStartView, BuildingVistaRegion()};
	RecordImage oImage;
	VarenFormats::WriteNedCamera(oImage, oSpec);
	return oImage.ToVRB();
}

// Camera sets: set 10 sweeps along the ride region's north side and chains to set 11, a smooth
// close-up of the start.
std::vector<uint8_t> SSCamera()
{
	using VarenFormats::SSKeySpec;
	const std::vector<std::pair<float, float>> vecLinear = {{0, 0}, {0, 0}, {1, 1}, {1, 1}};
	auto Key = [&vecLinear](float a_fTime, float a_fX, float a_fZ) {
		SSKeySpec oKey;
		oKey.m_fTime = a_fTime;
		oKey.m_afPosition = {a_fX, -8.0f, a_fZ};
		oKey.m_vecPositionEase = vecLinear;
		oKey.m_vecRotationEase = vecLinear;
		return oKey;
	};
	VarenFormats::SSSetSpec oSweep;
	oSweep.m_iID = 10;
	oSweep.m_iNextID = 11;
	oSweep.m_afAxisStart = {0.0f, 0.0f, 80.0f};
	oSweep.m_afAxisEnd = {0.0f, -1.0f, 80.0f};
	oSweep.m_vecKeys = {Key(0.0f, -40.0f, 60.0f), Key(2.0f, -20.0f, 60.0f), Key(4.0f, 0.0f, 60.0f), Key(6.0f, 20.0f, 60.0f),
	                    Key(8.0f, 40.0f, 60.0f)};
	VarenFormats::SSSetSpec oCloseUp;
	oCloseUp.m_iID = 11;
	oCloseUp.m_uiFlags = 0x1;
	oCloseUp.m_vecKeys = {Key(0.0f, -40.0f, 20.0f), Key(3.0f, -45.0f, 25.0f)};
	VarenFormats::SSCameraSpec oSpec;
	oSpec.m_vecSets = {oSweep, oCloseUp};
	RecordImage oImage;
	VarenFormats::WriteSSCamera(oImage, oSpec);
	return oImage.ToVRB();
}

// The two projectile types, both the shell model seen in flight: the turrets' and tanks' flat shell
// and the boss's lobbed shell.
std::vector<uint8_t> ProjectileData()
{
	RecordImage oImage;
	VarenFormats::ProjectileData oTurret;
	oTurret.m_strModel = TURRET_SHELL_MODEL;
	oTurret.m_fSweepRadius = 0.25f;
	oTurret.m_fSplashRadius = 2.0f;
	oTurret.m_iDamage = 10;
	oTurret.m_iRecoil = 3;
	oTurret.m_fSpeed = 65.0f;
	oTurret.m_fGravity = 30.0f;
	oTurret.m_fLifetime = 3.0f;
	VarenFormats::WriteProjectileData(oImage, "ProjectileData_Prop_Turret_Bullet_EntityData", oTurret);
	VarenFormats::ProjectileData oBoss = oTurret;
	oBoss.m_fSplashRadius = 4.0f;
	oBoss.m_iDamage = 20;
	oBoss.m_fSpeed = 40.0f;
	oBoss.m_fLobAngle = 0.6f;
	oBoss.m_fGravity = 20.0f;
	oBoss.m_fLifetime = 5.0f;
	VarenFormats::WriteProjectileData(oImage, "ProjectileData_Boss_Bullet_EntityData", oBoss);
	return oImage.ToVRB();
}

// A menu level's folder holding the test bed's level blocks as they are, until the level kit
// writes a level of its own there.
void AddTestBedCopy(std::vector<File>& a_rFiles, const std::string& a_strTestBed, const std::string& a_strFolder)
{
	const std::string strCopy = a_strFolder + "/";
	const size_t uiCount = a_rFiles.size();
	for (size_t i = 0; i < uiCount; i++) {
		if (a_rFiles[i].m_strPath.rfind(a_strTestBed, 0) != 0) continue;
		a_rFiles.push_back({strCopy + a_rFiles[i].m_strPath.substr(a_strTestBed.size()), a_rFiles[i].m_vecBytes});
	}
}

} // namespace

std::vector<File> LevelFiles()
{
	const std::string strLevel = std::string(TEST_BED_FOLDER) + "/";
	std::vector<File> vecFiles;
	vecFiles.push_back({"entities/EntityData.vrb", EntityData()});
	vecFiles.push_back({"entities/PoseData.vrb", EmptyContainer()});
	vecFiles.push_back({"entities/PoseMaps.vrb", PoseMaps()});
	vecFiles.push_back({"entities/StateData.vrb", StateData()});
	vecFiles.push_back({"entities/ProjectileData.vrb", ProjectileData()});
	vecFiles.push_back({"entities/FXBreakPoints.vrb", FXBreakPoints()});
	vecFiles.push_back({"PatternSettings.vrb", PatternSettings()});
	// Beside the entity data: one folder, whatever the case of the names that reach it.
	vecFiles.push_back({"entities/PlomProperties.vrb", PlomProperties()});
	vecFiles.push_back({SAMPLE_PARTICLE_LIBRARY, SampleParticleLibrary()});
	vecFiles.push_back({"envfx/default.vrb", EnvironmentFile(UniformSkyLook({96, 104, 120}, {120, 128, 140}, {176, 180, 188}, {200, 200, 210}, 150.0f, 600.0f),
	                                                         UniformSkyLook({150, 190, 235}, {90, 160, 240}, {200, 226, 250}, {255, 250, 235}, 200.0f, 800.0f))});
	vecFiles.push_back({"envfx/defaultMP.vrb", EnvironmentFile(UniformSkyLook({110, 96, 88}, {140, 120, 110}, {190, 176, 166}, {210, 200, 190}, 150.0f, 600.0f),
	                                                           UniformSkyLook({235, 200, 150}, {240, 170, 90}, {250, 214, 170}, {255, 240, 220}, 200.0f, 800.0f))});
	const TerrainBuilder oTerrain = Terrain();
	TerrainBuilder::Layout oTerrainLayout;
	RecordImage oTerrainImage = oTerrain.Build(&oTerrainLayout);
	WriteCrateAndWalker(oTerrainImage, oTerrain, oTerrainLayout);
	VarenFormats::LightingDataSpec oLighting;
	oLighting.m_afDirection[0] = 0.267f;
	oLighting.m_afDirection[1] = 0.802f;
	oLighting.m_afDirection[2] = 0.535f;
	oLighting.m_afColour[2] = 0.9f;
	// Instances use scale 0; 1 is darker.
	oLighting.m_vecAmbientScales = {1.0f, 0.8f};
	VarenFormats::WriteLightingData(oTerrainImage, oLighting);
	vecFiles.push_back({strLevel + "terrain.vrb", oTerrainImage.ToVRB()});
	vecFiles.push_back({strLevel + "MP_data.vrb", oTerrain.BuildMPData().ToVRB()});
	// Cell files are named from the game's "data" folder; their place below it is the path's rest.
	for (const StreamedCell& rStreamed : s_aStreamedCells)
		vecFiles.push_back({std::string(rStreamed.m_szFile).substr(5), CellFile(rStreamed.m_szLightMap)});
	vecFiles.push_back({strLevel + "entities.vrb", Entities()});
	vecFiles.push_back({strLevel + "Waypoints.vrb", Waypoints()});
	vecFiles.push_back({strLevel + "ChallengeData.vrb", Challenges(oTerrain)});
	vecFiles.push_back({strLevel + "VOMapping.vrb", VOMappingFile()});
	vecFiles.push_back({strLevel + "SoundEmitter.vrb", SoundEmitterFile()});
	vecFiles.push_back({"Sound/SoundBreakPoints.vrb", SoundBreakpointFile()});
	vecFiles.push_back({strLevel + "ZJumpData.vrb", ZJumpData()});
	vecFiles.push_back({strLevel + "PointData.vrb", PointData().ToVRB()});
	vecFiles.push_back({strLevel + "NavMarkers.vrb", NavMarkers()});
	vecFiles.push_back({strLevel + "NEDCamera.vrb", NEDCamera()});
	vecFiles.push_back({strLevel + "SSCamera.vrb", SSCamera()});
	vecFiles.push_back({"Common/CameraShakeCommon.vrb", CommonCameraShakes()});
	vecFiles.push_back({strLevel + "CameraShake.vrb", LevelCameraShakes()});
	vecFiles.push_back({strLevel + "PaintableBlockData.vrb", PaintableBlocks(true)});
	vecFiles.push_back({strLevel + "Network.vrb", AINetwork().ToVRB()});
	vecFiles.push_back({IO_TEMPLATES_PATH, IOTemplates()});
	vecFiles.push_back({strLevel + IO_OBJECTS_FILE, IOObjects()});
	// The kit's levels first: readers that take the last file of a name keep taking the test bed's.
	const std::vector<std::string> vecFolders = LevelFolders();
	for (const std::string& strFolder : vecFolders)
		if (const KitLevel* pLevel = KitLevelOfFolder(strFolder)) AddKitLevelFiles(vecFiles, *pLevel, strLevel);
	for (const std::string& strFolder : vecFolders) {
		if (strFolder == TEST_BED_FOLDER || KitLevelOfFolder(strFolder) != nullptr) continue;
		AddTestBedCopy(vecFiles, strLevel, strFolder);
	}
	return vecFiles;
}

bool WriteLevelFiles(const std::string& a_strFolder, const std::string& a_strPart)
{
	bool bWritten = true;
	for (const File& rFile : LevelFiles()) {
		if (rFile.m_strPath.find(a_strPart) == std::string::npos) continue;
		const std::filesystem::path oPath = std::filesystem::path(a_strFolder) / rFile.m_strPath;
		std::filesystem::create_directories(oPath.parent_path());
		std::ofstream oFile(oPath, std::ios::binary);
		oFile.write(reinterpret_cast<const char*>(rFile.m_vecBytes.data()), std::streamsize(rFile.m_vecBytes.size()));
		bWritten = bWritten && bool(oFile);
	}
	return bWritten;
}

std::string StatsLogText()
{
	return "Level: tutorial\r\n"
	       "Cam Pos: (-40.0, -6.0, 20.0)\r\n"
	       "Cam Rot: (0.0, 0.0, 0.0, 1.0)\r\n"
	       "Frame Time: 16.7 ms\r\n"
	       "Level: Bridge\r\n"
	       "Cam Pos: (10.0, -8.0, 5.0)\r\n"
	       "Cam Rot: (0.0, 0.7071068, 0.0, 0.7071068)\r\n"
	       "Frame Time: 18.2 ms\r\n"
	       "Level: tutorial\r\n"
	       "Cam Pos: (-30.0, -12.0, 45.0)\r\n"
	       "Cam Rot: (0.2588190, 0.0, 0.0, 0.9659258)\r\n"
	       "Frame Time: 17.1 ms\r\n";
}

} // namespace SampleData
