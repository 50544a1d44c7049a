#include "tools/sampledata/SampleTutorialProps.h"

#include <string>

#include "tools/formats/SkinModelWriter.h"
#include "tools/formats/CollisionModelBuilder.h"
#include "tools/sampledata/LevelKitGeometry.h"
#include "tools/sampledata/SampleMeshes.h"

namespace SampleData {

namespace {

using VarenFormats::ModelWriter;
using VarenFormats::PlacedEntityBuilder;
using VarenFormats::SkinModelWriter;
typedef KitParam P;

// ---- Ids ----
constexpr int32_t TUTORIAL_ID_HELP_ROLL = 10;
constexpr int32_t TUTORIAL_ID_VOICE = 11;
constexpr int32_t TUTORIAL_ID_PICKUP_FIRST = 12;
constexpr int32_t TUTORIAL_ID_FLAG = 21;
constexpr int32_t TUTORIAL_ID_HELP_PAINT_BOT = 30;
constexpr int32_t TUTORIAL_ID_PAINT_BOT = 31;
constexpr int32_t TUTORIAL_ID_HELP_PAINT = 40;
constexpr int32_t TUTORIAL_ID_CRATE = 41;
constexpr int32_t TUTORIAL_ID_HELP_JUMP = 50;
constexpr int32_t TUTORIAL_ID_TIME_BONUS = 51;
constexpr int32_t TUTORIAL_ID_LIFE = 52;
constexpr int32_t TUTORIAL_ID_POWER_UP = 53;
constexpr int32_t TUTORIAL_ID_CHECKPOINT = 60;
constexpr int32_t TUTORIAL_ID_HELP_ZLOCK = 61;
constexpr int32_t TUTORIAL_ID_LOCK_PROMPT = 62;
constexpr int32_t TUTORIAL_ID_HELP_NAV_RING = 70;
constexpr int32_t TUTORIAL_ID_YELLOW_BOT = 71;
constexpr int32_t TUTORIAL_ID_PLATE = 72;
constexpr int32_t TUTORIAL_ID_LIGHT_TRIGGER = 74;
constexpr int32_t TUTORIAL_ID_GOD_RAY = 76;
constexpr int32_t TUTORIAL_ID_FX = 77;
constexpr int32_t TUTORIAL_ID_REVEAL_TRIGGER = 79;
constexpr int32_t TUTORIAL_ID_TREE = 81;

// ---- Help ----
// The HUD's help box (help type 2): its text shows over the play, which goes on, with the first
// speaker's head.
constexpr int32_t TUTORIAL_HELP_HUD_BOX = 2;
// A lesson's help box across the course, as high as the largest hero.
constexpr PlacedEntityBuilder::Vector TUTORIAL_LESSON_BOX = {8.0f, 4.0f, 2.0f, 1.0f};
// How long a lesson's line stays up. A help box that opens while another help shows is refused:
// on the first stretch the rolling hero reaches the next lesson (roll, paint bot, paint) within
// some three seconds, so those lines go sooner than the others.
constexpr float TUTORIAL_HELP_SECONDS = 5.0f;
constexpr float TUTORIAL_HELP_QUICK_SECONDS = 2.5f;
// The roll lesson's help just ahead of the start, so that the first roll enters it: a hero that
// starts inside enters it at the level's first step, which the loading screen's way out may refuse.
constexpr float TUTORIAL_ROLL_HELP_Z = TUTORIAL_START_Z + 4.0f;

// ---- Pickups ----
// Over the hero's line at the middle of the white hero's height; the life higher, in reach of
// the coloured hero.
constexpr float TUTORIAL_PICKUP_HEIGHT = 1.5f;
constexpr float TUTORIAL_LIFE_HEIGHT = 3.6f;
constexpr float TUTORIAL_PICKUP_HALF = 0.4f;
constexpr float TUTORIAL_PICKUP_REACH = 1.5f;
const char* const TUTORIAL_PICKUP_CLASSES[6] = {"APickupEnergy", "APickupBonus", "APickupPattern",
                                                "APickupStencil", "APickupLife",  "APickupPowerUp"};
// The roll's four pickups, 8 apart from z -14.
constexpr float TUTORIAL_ROLL_PICKUP_Z = -14.0f;
constexpr float TUTORIAL_ROLL_PICKUP_STEP = 8.0f;
constexpr float TUTORIAL_POWER_UP_SECONDS = 5.0f;

// ---- Models ----
constexpr float TUTORIAL_CRATE_HALF = 0.8f;
constexpr float TUTORIAL_CRITTER_HALF = 0.35f;
// The gate: a slab 4 wide and 3 high that rises by its height as it opens.
constexpr float TUTORIAL_GATE_HALF_WIDTH = 2.0f;
constexpr float TUTORIAL_GATE_HEIGHT = 3.0f;
constexpr float TUTORIAL_GATE_SECONDS = 1.0f;
// The level models' god ray hangs this far down from its origin.
constexpr float TUTORIAL_GOD_RAY_LENGTH = 8.0f;
// Where the god ray comes down on the last stretch, beside the line: far enough ahead of its
// trigger that it shows at its full strength.
constexpr float TUTORIAL_LIGHT_X = -3.0f;
constexpr float TUTORIAL_LIGHT_Z = TUTORIAL_RAMP_Z1 + 12.0f;

std::string TutorialPickupModel(int a_iKind)
{
	return "tutorial_pickup_" + std::to_string(a_iKind);
}

// A pickup of the a_iKind-th class, its own box.
KitEntity TutorialPickup(int a_iKind, float a_fHeight, float a_fZ, std::vector<KitParam> a_vecParams)
{
	return KitPickup(TUTORIAL_PICKUP_CLASSES[a_iKind], TUTORIAL_ID_PICKUP_FIRST + a_iKind, TUTORIAL_LINE_X, a_fHeight, a_fZ,
	                 TutorialPickupModel(a_iKind).c_str(), TUTORIAL_PICKUP_REACH, std::move(a_vecParams));
}

// A lesson's help text: shown once, for a_fSeconds, when the hero enters the box across the course
// at z.
KitEntity TutorialHelp(int32_t a_iID, float a_fZ, int32_t a_iString, float a_fSeconds = TUTORIAL_HELP_SECONDS)
{
	return KitTrigger("APropTriggerHelp", a_iID, 0.0f, a_fZ, TUTORIAL_LESSON_BOX,
	                  {P::Int("LocaleID", a_iString), P::Int("HelpType", TUTORIAL_HELP_HUD_BOX), P::Int("Speaker", 0),
	                   P::Float("DisplayTime", a_fSeconds), P::Int("TriggerOnce", 1)},
	                  {});
}

void AddRollLesson(std::vector<KitEntity>& a_rEntities)
{
	a_rEntities.push_back(TutorialHelp(TUTORIAL_ID_HELP_ROLL, TUTORIAL_ROLL_HELP_Z, TUTORIAL_STRING_ROLL,
	                                   TUTORIAL_HELP_QUICK_SECONDS));
	a_rEntities.push_back(KitTrigger("APropTriggerVO", TUTORIAL_ID_VOICE, 0.0f, TUTORIAL_ROLL_HELP_Z, TUTORIAL_LESSON_BOX,
	                                 {P::Int("VO_ID", 1), P::Int("TriggerOnce", 1)}, {}));
	const std::vector<KitParam> aParams[4] = {{P::Int("Energy", TUTORIAL_PICKUP_ENERGY)},
	                                          {P::Int("PickupType", 0), P::Int("BonusSet", 0)},
	                                          {P::Int("PickupType", 0)},
	                                          {P::Int("PickupType", 0)}};
	for (int i = 0; i < 4; i++)
		a_rEntities.push_back(
		    TutorialPickup(i, TUTORIAL_PICKUP_HEIGHT, TUTORIAL_ROLL_PICKUP_Z + TUTORIAL_ROLL_PICKUP_STEP * float(i), aParams[i]));
	// In sight on the line between the first two pickups: it hops as the hero rolls over it (a
	// critter has no body).
	a_rEntities.push_back(KitPlaced("ACritter", TUTORIAL_ID_CRITTER, TUTORIAL_LINE_X, 0.0f, -10.0f,
	                                {P::Text("Mesh", "tutorial_critter"), P::Int("CritterType", 0), P::Int("Start Invisible", 0)}));
	a_rEntities.push_back(KitPlaced("AIdleEntity", TUTORIAL_ID_FLAG, -4.5f, -2.5f, 4.0f,
	                                {P::Text("Mesh", "flag"), P::Text("DefaultAnimation", "Idle"), P::Int("StartVisible", 1)}));
}

void AddPaintLessons(std::vector<KitEntity>& a_rEntities)
{
	a_rEntities.push_back(TutorialHelp(TUTORIAL_ID_HELP_PAINT_BOT, TUTORIAL_PAINT_BOT_Z - 8.0f, TUTORIAL_STRING_PAINT_BOT,
	                                   TUTORIAL_HELP_QUICK_SECONDS));
	a_rEntities.push_back(KitPaintBot(TUTORIAL_ID_PAINT_BOT, TUTORIAL_LINE_X, TUTORIAL_PAINT_BOT_Z, 4));
	a_rEntities.push_back(TutorialHelp(TUTORIAL_ID_HELP_PAINT, TUTORIAL_PAINT_HELP_Z, TUTORIAL_STRING_PAINT,
	                                   TUTORIAL_HELP_QUICK_SECONDS));
	a_rEntities.push_back(KitPlaced("AProp", TUTORIAL_ID_CRATE, TUTORIAL_LINE_X, 0.0f, TUTORIAL_PAINT_Z1 + 4.0f,
	                                {P::Text("Mesh", "tutorial_crate"), P::Int("Paintable", 1)}));
}

void AddJumpLesson(std::vector<KitEntity>& a_rEntities)
{
	a_rEntities.push_back(TutorialHelp(TUTORIAL_ID_HELP_JUMP, TUTORIAL_JUMP_Z, TUTORIAL_STRING_JUMP));
	a_rEntities.push_back(KitPlaced("APropTriggerTimeBonus", TUTORIAL_ID_TIME_BONUS, TUTORIAL_LINE_X, -TUTORIAL_PICKUP_HEIGHT,
	                                TUTORIAL_JUMP_PICKUPS_Z, {P::Int("TimeBonusType", 0)}));
	a_rEntities.push_back(TutorialPickup(4, TUTORIAL_LIFE_HEIGHT, TUTORIAL_JUMP_PICKUPS_Z + 6.0f, {}));
	a_rEntities.push_back(TutorialPickup(5, TUTORIAL_PICKUP_HEIGHT, TUTORIAL_JUMP_PICKUPS_Z + 10.0f,
	                                     {P::Int("PickupType", 0), P::Float("EffectTime", TUTORIAL_POWER_UP_SECONDS)}));
}

void AddZLockLesson(std::vector<KitEntity>& a_rEntities)
{
	a_rEntities.push_back(KitCheckpoint(TUTORIAL_ID_CHECKPOINT, 0.0f, TUTORIAL_ZJUMP_CHALLENGE_Z + 4.0f, TUTORIAL_LESSON_BOX,
	                                    {TUTORIAL_START_X, TUTORIAL_ZJUMP_CHALLENGE_Z + 8.0f}, {0.0f, 1.0f}));
	a_rEntities.push_back(TutorialHelp(TUTORIAL_ID_HELP_ZLOCK, TUTORIAL_ZJUMP_CHALLENGE_Z + 10.0f, TUTORIAL_STRING_ZLOCK));
	// Interaction type 0: the lock's prompt over the hero while it is in the box at the wall's foot.
	a_rEntities.push_back(KitTrigger("APropTriggerHudMessage", TUTORIAL_ID_LOCK_PROMPT, 0.0f, TUTORIAL_ZJUMP_ENTRY_Z - 1.0f,
	                                 {-TUTORIAL_WEST_X, 4.0f, 2.0f, 1.0f}, {P::Int("InteractionType", 0)}, {}));
}

void AddNavRingLesson(std::vector<KitEntity>& a_rEntities)
{
	const float fTop = -TUTORIAL_TERRACE_HEIGHT;
	const float fZ = TUTORIAL_TERRACE_TOP_Z0 + 1.0f;
	KitEntity oHelp = TutorialHelp(TUTORIAL_ID_HELP_NAV_RING, fZ, TUTORIAL_STRING_NAV_RING);
	oHelp.SetPosition(0.0f, fTop, fZ);
	a_rEntities.push_back(oHelp);
	KitEntity oBot = KitPaintBot(TUTORIAL_ID_YELLOW_BOT, -7.0f, fZ + 28.0f, 1);
	oBot.SetPosition(-7.0f, fTop, fZ + 28.0f);
	a_rEntities.push_back(oBot);
	// The plate on the line raises the gate ahead of it, beside the line, in view as it rises.
	KitEntity oPlate = KitPlaced("APropSwitchPressure", TUTORIAL_ID_PLATE, TUTORIAL_LINE_X, fTop, fZ + 10.0f, {P::Text("Mesh", "switch")});
	oPlate.m_vecTargets = {TUTORIAL_ID_GATE};
	a_rEntities.push_back(oPlate);
	a_rEntities.push_back(KitPlaced("APropDoor", TUTORIAL_ID_GATE, -2.0f, fTop, fZ + 30.0f, {P::Text("Mesh", "tutorial_gate")}));
	// A trigger shows the god ray and starts the effect at its foot on the last stretch, ahead down
	// the course, and plays the sound.
	KitEntity oLight = KitTrigger("APropTrigger", TUTORIAL_ID_LIGHT_TRIGGER, 0.0f, fZ + 18.0f, TUTORIAL_LESSON_BOX,
	                              {P::Int("TriggerOnce", 1)}, {TUTORIAL_ID_GOD_RAY, TUTORIAL_ID_FX, TUTORIAL_ID_SOUND});
	oLight.SetPosition(0.0f, fTop, fZ + 18.0f);
	a_rEntities.push_back(oLight);
	a_rEntities.push_back(KitPlaced("AGodRay", TUTORIAL_ID_GOD_RAY, TUTORIAL_LIGHT_X, -TUTORIAL_GOD_RAY_LENGTH, TUTORIAL_LIGHT_Z,
	                                {P::Text("Mesh", "godray"), P::Int("Start Invisible", 1), P::Int("Toggle Vis When Triggered", 1)}));
	a_rEntities.push_back(KitPlaced("APropFX", TUTORIAL_ID_FX, TUTORIAL_LIGHT_X, -1.0f, TUTORIAL_LIGHT_Z,
	                                {P::Text("EffectName", "cube_spin"), P::Int("On", 0)}));
	P oSound = P::SoundAction("Sound", {});
	oSound.m_aiSoundFields[0] = 0x1;
	oSound.m_aiSoundFields[1] = 108;
	oSound.m_aiSoundFields[2] = 5;
	a_rEntities.push_back(KitPlaced("ASoundAction", TUTORIAL_ID_SOUND, -6.0f, fTop, fZ + 21.0f, {oSound}));
	// The hidden critter shows when the hero passes its trigger, beside the ramp's top.
	KitEntity oReveal =
	    KitTrigger("APropTrigger", TUTORIAL_ID_REVEAL_TRIGGER, 0.0f, fZ + 26.0f, TUTORIAL_LESSON_BOX, {P::Int("TriggerOnce", 1)},
	               {TUTORIAL_ID_HIDDEN_CRITTER});
	oReveal.SetPosition(0.0f, fTop, fZ + 26.0f);
	a_rEntities.push_back(oReveal);
	a_rEntities.push_back(KitPlaced("ACritter", TUTORIAL_ID_HIDDEN_CRITTER, 1.0f, fTop, fZ + 32.0f,
	                                {P::Text("Mesh", "tutorial_critter"), P::Int("CritterType", 0), P::Int("Start Invisible", 1)}));
	a_rEntities.push_back(KitPlaced("AIdleEntity", TUTORIAL_ID_TREE, -6.0f, 0.0f, TUTORIAL_RAMP_Z1 + 6.0f,
	                                {P::Text("Mesh", "idle_tree"), P::Int("StartVisible", 1)}));
}

// A solid colour's texel (0xAABBGGRR) of an RGB.
uint32_t TutorialTexel(uint32_t a_uiRGB)
{
	return 0xFF000000u | ((a_uiRGB & 0xFFu) << 16) | (a_uiRGB & 0xFF00u) | ((a_uiRGB >> 16) & 0xFFu);
}

// A material of its own, of one solid colour.
void AddTutorialSolid(SkinModelWriter& a_rPack, const std::string& a_strMaterial, uint32_t a_uiRGB)
{
	a_rPack.AddTexture(SkinModelWriter::Solid(a_strMaterial + ".tga", TutorialTexel(a_uiRGB)));
	AddSampleMaterial(a_rPack, a_strMaterial, a_strMaterial + ".tga");
}

// The gate: a slab standing on its origin, sliding up as it opens and down as it closes.
void AddTutorialGateModel(SkinModelWriter& a_rPack)
{
	const auto fnSlide = [](float a_fFrom, float a_fTo) {
		ModelWriter::Track oTrack;
		oTrack.m_bTranslate = true;
		oTrack.m_vecKeys.resize(2);
		oTrack.m_vecKeys[0].m_afTranslation = {0.0f, a_fFrom, 0.0f};
		oTrack.m_vecKeys[1].m_fTime = TUTORIAL_GATE_SECONDS;
		oTrack.m_vecKeys[1].m_afTranslation = {0.0f, a_fTo, 0.0f};
		return oTrack;
	};
	ModelWriter& rModels = a_rPack.Models();
	rModels.SetModelName("tutorial_gate.txs");
	rModels.SetLibraryName("tutorial_gate");
	rModels.SetBones({"Root"});
	rModels.SetBonePositions({});
	rModels.SetSequences({{"Idle", 1.0f},
	                      {"anim_open", TUTORIAL_GATE_SECONDS, 1, 0, {fnSlide(0.0f, -TUTORIAL_GATE_HEIGHT)}},
	                      {"anim_close", TUTORIAL_GATE_SECONDS, 1, 0, {fnSlide(-TUTORIAL_GATE_HEIGHT, 0.0f)}}});
	ModelWriter::LODDesc oLOD;
	oLOD.m_vecMeshes = {SampleBoxMesh("tutorial_gate", {0.0f, -0.5f * TUTORIAL_GATE_HEIGHT, 0.0f},
	                                  {TUTORIAL_GATE_HALF_WIDTH, 0.5f * TUTORIAL_GATE_HEIGHT, 0.2f})};
	oLOD.m_fRadius = TUTORIAL_GATE_HALF_WIDTH + TUTORIAL_GATE_HEIGHT;
	rModels.Model({oLOD});
}

// The Z-jump's pad: a slab of collision in the frame of the last node (1 above the pad), from a
// little over the path down into the ground.
void AddTutorialZJumpPadModel(ModelWriter& a_rModels)
{
	const float afMin[3] = {TUTORIAL_ZJUMP_PAD_X0 - TUTORIAL_ZJUMP_LAST_X, TUTORIAL_ZJUMP_LAST_HEIGHT - TUTORIAL_ZJUMP_PAD_TOP,
	                        TUTORIAL_ZJUMP_PAD_Z0 - TUTORIAL_ZJUMP_LAST_Z};
	const float afMax[3] = {TUTORIAL_ZJUMP_PAD_X1 - TUTORIAL_ZJUMP_LAST_X, TUTORIAL_ZJUMP_LAST_HEIGHT + TUTORIAL_ZJUMP_PAD_TOP,
	                        TUTORIAL_ZJUMP_PAD_Z1 - TUTORIAL_ZJUMP_LAST_Z};
	VarenFormats::CollisionModelBuilder oCollision;
	oCollision.m_vecModels = {KitCollisionBox(afMin, afMax)};
	a_rModels.SetModelName(std::string(TUTORIAL_ZJUMP_PAD) + ".txs");
	a_rModels.SetLibraryName(TUTORIAL_ZJUMP_PAD);
	a_rModels.SetBones({"Root"});
	a_rModels.SetBonePositions({});
	a_rModels.SetSequences({{"Idle", 1.0f}});
	a_rModels.SetCollision(oCollision.Build());
	ModelWriter::LODDesc oLOD;
	oLOD.m_fRadius = TUTORIAL_ZJUMP_PAD_X1 - TUTORIAL_ZJUMP_PAD_X0;
	a_rModels.Model({oLOD});
}

} // namespace

void AddTutorialProps(std::vector<KitEntity>& a_rEntities)
{
	AddRollLesson(a_rEntities);
	AddPaintLessons(a_rEntities);
	AddJumpLesson(a_rEntities);
	AddZLockLesson(a_rEntities);
	AddNavRingLesson(a_rEntities);
	AddKitExit(a_rEntities, {TUTORIAL_ID_EXIT_DOOR, TUTORIAL_ID_EXIT_GRATE, TUTORIAL_ID_EXIT, TUTORIAL_EXIT_X, TUTORIAL_EXIT_Z});
}

void AddTutorialPropModels(SkinModelWriter& a_rPack)
{
	ModelWriter& rModels = a_rPack.Models();
	for (int i = 0; i < 6; i++) {
		const std::string strModel = TutorialPickupModel(i);
		AddTutorialSolid(a_rPack, strModel, TUTORIAL_PICKUP_RGB[i]);
		AddSampleModel(rModels, strModel, {SampleBoxMesh(strModel, {0.0f, 0.0f, 0.0f}, {TUTORIAL_PICKUP_HALF, TUTORIAL_PICKUP_HALF, TUTORIAL_PICKUP_HALF})},
		               1.75f * TUTORIAL_PICKUP_HALF);
	}
	AddTutorialSolid(a_rPack, "tutorial_critter", 0x806040);
	AddCritterModel(rModels, "tutorial_critter",
	               {SampleBoxMesh("tutorial_critter", {0.0f, -TUTORIAL_CRITTER_HALF, 0.0f},
	                              {TUTORIAL_CRITTER_HALF, TUTORIAL_CRITTER_HALF, 1.5f * TUTORIAL_CRITTER_HALF})},
	               2.0f * TUTORIAL_CRITTER_HALF);
	AddTutorialSolid(a_rPack, "tutorial_crate", 0xB0B0B0);
	AddSampleModel(rModels, "tutorial_crate",
	               {SampleBoxMesh("tutorial_crate", {0.0f, -TUTORIAL_CRATE_HALF, 0.0f}, {TUTORIAL_CRATE_HALF, TUTORIAL_CRATE_HALF, TUTORIAL_CRATE_HALF})},
	               1.75f * TUTORIAL_CRATE_HALF);
	AddTutorialSolid(a_rPack, "tutorial_gate", TUTORIAL_GATE_RGB);
	AddTutorialGateModel(a_rPack);
	AddTutorialZJumpPadModel(rModels);
}

} // namespace SampleData
