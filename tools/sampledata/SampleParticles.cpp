#include "tools/sampledata/SampleParticles.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "tools/formats/ParticleLibraryWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/SkinModelWriter.h"

namespace SampleData {

namespace {

using VarenFormats::FloatWord;
using Writer = VarenFormats::ParticleLibraryWriter;

// Initialiser types, key types, affector types and render styles of the library's records.
constexpr int32_t INIT_V4_FIXED = 0;
constexpr int32_t INIT_V4_RANGE = 1;
constexpr int32_t INIT_V4_RANDOMDIR = 2;
constexpr int32_t INIT_FLOAT_RANGE = 17;
constexpr int32_t INIT_COLOUR_FIXED = 21;
constexpr int32_t KEY_PARTICLESYSTEM = 8;
constexpr int32_t AFFECTOR_MOVE = 0;
constexpr int32_t AFFECTOR_DRAG = 1;
constexpr int32_t STYLE_QUAD = 0;
constexpr int16_t LOOP_START = 1;
constexpr int16_t LOOP_END = 2;

// Slots of the settings' initialisers.
constexpr int SLOT_POSITION = 0;
constexpr int SLOT_VELOCITY = 1;
constexpr int SLOT_LIFE = 2;
constexpr int SLOT_SIZE = 4;
constexpr int SLOT_COLOUR = 6;

// The texture record: resource id, name, description, image size, image, next, previous, flags,
// address U, address V, filter, sampler id.
constexpr uint32_t PARTICLE_TEXTURE_SIZE = 48;
constexpr uint32_t PARTICLE_TEXTURE_ADDRESS_CLAMP = 3;
constexpr uint32_t PARTICLE_TEXTURE_FILTER_LINEAR = 21;

// The materials: one in each blend mode (0 normal, 1 additive, 2 the third), sort keys in that
// order.
const char* const MATERIAL_PAINT = "fx_paint_splat";
const char* const MATERIAL_GLOW = "fx_glow_add";
const char* const MATERIAL_SMOKE = "fx_smoke";

// The shared settings records.
const char* const SETTINGS_PLUME = "fx_plume";
const char* const SETTINGS_BURST = "fx_burst";
const char* const SETTINGS_DROPS = "fx_drops";
const char* const SETTINGS_MARKER = "fx_marker";
const char* const SETTINGS_CRACKLE = "fx_crackle";
const char* const SETTINGS_WATER = "fx_water";
const char* const SETTINGS_INK = "fx_ink";
const char* const SETTINGS_PUFF = "fx_puff";
// Systems the game finds by name inside an effect to tint them: the leech bot's burst (and the
// hydrant's, a copy of it) and the tree's leaves.
const char* const SETTINGS_INKPOD_PAINT = "Plom_InkPod_Paint";
const char* const SETTINGS_INKPOD_SPRAY = "Plom_InkPod_Spray";
const char* const SETTINGS_TREE_LEAVES = "Plom_TreeEmerge_Leaves";

std::vector<uint32_t> ParticleWords(std::initializer_list<float> a_lValues)
{
	std::vector<uint32_t> vecWords;
	for (float fValue : a_lValues) vecWords.push_back(FloatWord(fValue));
	return vecWords;
}

Writer::Init ParticleInit(int32_t a_iType, std::vector<uint32_t> a_vecPayload)
{
	Writer::Init oInit;
	oInit.m_iType = a_iType;
	oInit.m_vecPayload = std::move(a_vecPayload);
	return oInit;
}

// A box of positions or velocities: the low corner, a word, the high corner.
Writer::Init ParticleRange(float a_fX0, float a_fY0, float a_fZ0, float a_fX1, float a_fY1, float a_fZ1)
{
	return ParticleInit(INIT_V4_RANGE, ParticleWords({a_fX0, a_fY0, a_fZ0, 0.0f, a_fX1, a_fY1, a_fZ1}));
}

struct ParticleLook
{
	const char* m_szName;
	const char* m_szMaterial;
	int32_t m_iMaxParticles;
	// Life lost per second: the reciprocal of the lifetime, between the two.
	float m_fLifeRateMin;
	float m_fLifeRateMax;
	float m_fSizeMin;
	float m_fSizeMax;
	uint32_t m_uiColour;
	float m_fDrag;
};

// Quads born at the emitter (or in a box round it), moving and slowed by drag; the bounding
// sphere is the emitter's, of a fixed radius.
Writer::Settings ParticleSettings(const ParticleLook& a_rLook, const Writer::Init& a_rPosition, const Writer::Init& a_rVelocity)
{
	Writer::Settings oSettings;
	oSettings.m_strName = a_rLook.m_szName;
	oSettings.m_strMaterial = a_rLook.m_szMaterial;
	oSettings.m_iMaxNumParticles = a_rLook.m_iMaxParticles;
	oSettings.m_fDrawDistance = 150.0f;
	oSettings.m_fRadius = 3.0f;
	oSettings.m_iRenderStyle = STYLE_QUAD;
	oSettings.m_aInits[SLOT_POSITION] = a_rPosition;
	oSettings.m_aInits[SLOT_VELOCITY] = a_rVelocity;
	oSettings.m_aInits[SLOT_LIFE] = ParticleInit(INIT_FLOAT_RANGE, ParticleWords({a_rLook.m_fLifeRateMin, a_rLook.m_fLifeRateMax}));
	oSettings.m_aInits[SLOT_SIZE] = ParticleInit(INIT_FLOAT_RANGE, ParticleWords({a_rLook.m_fSizeMin, a_rLook.m_fSizeMax}));
	// A fixed colour, which the game's tinted copies rewrite.
	oSettings.m_aInits[SLOT_COLOUR] = ParticleInit(INIT_COLOUR_FIXED, {a_rLook.m_uiColour});
	oSettings.m_vecAffectors.push_back({AFFECTOR_MOVE, {}});
	if (a_rLook.m_fDrag > 0.0f) oSettings.m_vecAffectors.push_back({AFFECTOR_DRAG, {a_rLook.m_fDrag}});
	return oSettings;
}

Writer::Key ParticleKey(float a_fTime, float a_fAmount, int16_t a_iLoopMarker = 0)
{
	Writer::Key oKey;
	oKey.m_iType = KEY_PARTICLESYSTEM;
	oKey.m_fTime = a_fTime;
	oKey.m_iLoopMarker = a_iLoopMarker;
	oKey.m_vecPayload = Writer::SystemKeyPayload(a_fAmount);
	return oKey;
}

// One system of the settings, a_fRise above the instance (y up is negative). A burst emits for a
// tenth of a second and lets its particles live out; a loop emits at full amount until stopped.
Writer::System ParticleSystem(const char* a_szSettings, bool a_bLoop, float a_fRise)
{
	Writer::System oSystem;
	oSystem.m_strSettings = a_szSettings;
	oSystem.m_afMatrix[13] = -a_fRise;
	if (a_bLoop) {
		oSystem.m_oTimeline.m_vecKeys = {ParticleKey(0.0f, 1.0f), ParticleKey(0.5f, 1.0f, LOOP_START),
		                                 ParticleKey(1.5f, 1.0f, LOOP_END)};
	}
	else {
		oSystem.m_oTimeline.m_vecKeys = {ParticleKey(0.0f, 1.0f), ParticleKey(0.1f, 1.0f)};
	}
	return oSystem;
}

struct ParticleEffectEntry
{
	const char* m_szName;
	const char* m_szSettings;
	bool m_bLoop;
	float m_fRise = 0.0f;
	// A second system, of its own settings, or none.
	const char* m_szSecondSettings = nullptr;
};

Writer::Effect ParticleEffect(const ParticleEffectEntry& a_rEntry)
{
	Writer::Effect oEffect;
	oEffect.m_strName = a_rEntry.m_szName;
	// Short bursts may give their particles to newer effects; loops keep theirs.
	oEffect.m_bStealable = !a_rEntry.m_bLoop;
	oEffect.m_vecSystems.push_back(ParticleSystem(a_rEntry.m_szSettings, a_rEntry.m_bLoop, a_rEntry.m_fRise));
	if (a_rEntry.m_szSecondSettings != nullptr)
		oEffect.m_vecSystems.push_back(ParticleSystem(a_rEntry.m_szSecondSettings, a_rEntry.m_bLoop, a_rEntry.m_fRise));
	return oEffect;
}

// The FX compositions' effects; the electric trap's crackle (APropHazard); the race's markers
// (ARaceChallenge); the pickups' bursts on collection (APickupManager, the kinds the sample
// places); the Z-jump points' marker (AZJumpData); the hero's paint splash and the ink cloud its
// tinted copies are made of (APlomEntity).
const ParticleEffectEntry s_aSampleParticleEffects[] = {
    // From the top of the composition's unit cube, which would hide it.
    {"smoke", SETTINGS_PLUME, true, 0.5f},
    {"spark", SETTINGS_BURST, false},
    {"Plom_ElectricTrap", SETTINGS_CRACKLE, true},
    {"Plom_RaceMarker", SETTINGS_MARKER, true},
    {"Plom_RaceMarker_Next", SETTINGS_MARKER, true},
    {"Plom_RaceMarker_Last", SETTINGS_MARKER, true},
    {"Plom_Pickup_Life", SETTINGS_BURST, false},
    {"Plom_Pickup_Pattern", SETTINGS_BURST, false},
    {"Plom_Pickup_Time", SETTINGS_BURST, false},
    {"Plom_Pickup_Energy", SETTINGS_BURST, false},
    {"Plom_Pickup_TagA", SETTINGS_BURST, false},
    {"Plom_Env_ZJump_Active", SETTINGS_MARKER, true},
    {"Plom_PaintSplash", SETTINGS_DROPS, false},
    {"Plom_InkCloudUnderwater", SETTINGS_DROPS, false},
    // The pickups the sample does not place yet, and the grass bomb's.
    {"Plom_Pickup_TagB", SETTINGS_BURST, false},
    {"Plom_Pickup_TagC", SETTINGS_BURST, false},
    {"Plom_Pickup_TagD", SETTINGS_BURST, false},
    {"Plom_Pickup_TagE", SETTINGS_BURST, false},
    {"Plom_Pickup_TagF", SETTINGS_BURST, false},
    {"Plom_Pickup_TagG", SETTINGS_BURST, false},
    {"Plom_Pickup_TagH", SETTINGS_BURST, false},
    {"Plom_Pickup_GrassBomb", SETTINGS_BURST, false},
    // The hero's (APlomEntity): splashes in water and ink, the death pop, hazards, landmarks.
    {"Plom_Electrocution", SETTINGS_CRACKLE, false, 0.5f},
    {"Plom_ElectricTrapSparks", SETTINGS_CRACKLE, false},
    {"Plom_HotPlate", SETTINGS_PUFF, false},
    {"Plom_InkedStink", SETTINGS_INK, false, 0.5f},
    {"Plom_InkSplash_med", SETTINGS_INK, false},
    {"Plom_WaterSplash_med", SETTINGS_WATER, false},
    {"Plom_WaterSplash_Slam", SETTINGS_WATER, false, 0.0f, SETTINGS_PUFF},
    {"Plom_WaterRipple", SETTINGS_WATER, false},
    {"Plom_Landmark", SETTINGS_MARKER, false},
    {"Plom_Landmark_PaintSplat", SETTINGS_DROPS, false},
    {"Plom_Death_Pop_Splat", SETTINGS_DROPS, false, 0.5f},
    {"Plom_Death_Pop_Spray", SETTINGS_BURST, false, 0.5f},
    {"Plom_Unpaintable", SETTINGS_PUFF, false},
    {"Plom_WindLauncher_Trail", SETTINGS_PUFF, false},
    {"Plom_Rainbow", SETTINGS_MARKER, false, 0.5f},
    {"Plom_ZJump_Fail", SETTINGS_PUFF, false},
    {"Plom_SpikeHaemorrhage", SETTINGS_DROPS, false},
    {"Plom_SpikeHaemorrhageClear", SETTINGS_BURST, false},
    {"Plom_Stunned", SETTINGS_MARKER, false, 1.0f},
    {"Plom_Rockslide", SETTINGS_PUFF, false},
    {"Plom_MP_Shield_Loop", SETTINGS_MARKER, true},
    {"Plom_MP_Shield_Hit", SETTINGS_BURST, false},
    {"Plom_Env_ZJump_Screen", SETTINGS_MARKER, false},
    // Buildings, trees and landmarks.
    {"Plom_Block_Graphic", SETTINGS_MARKER, true},
    {"Plom_LandmarkRings", SETTINGS_MARKER, false},
    {"Plom_LandmarkGraphic", SETTINGS_BURST, false},
    {"Plom_LandmarkTarget", SETTINGS_MARKER, true},
    {"Plom_TreeEmerge", SETTINGS_PUFF, false, 0.0f, SETTINGS_TREE_LEAVES},
    // Enemies, vehicles and props.
    {"Plom_LeechBotDestroy", SETTINGS_INKPOD_PAINT, false, 0.0f, SETTINGS_INKPOD_SPRAY},
    {"Plom_LeechBot_Explosion", SETTINGS_BURST, false, 0.0f, SETTINGS_PUFF},
    {"Plom_Explosion", SETTINGS_BURST, false, 0.0f, SETTINGS_PUFF},
    {"Plom_CarCollision", SETTINGS_BURST, false},
    {"Plom_SootySplat", SETTINGS_INK, false},
    {"Plom_SootyBaton_Strike", SETTINGS_BURST, false},
    {"Plom_CivShellPop", SETTINGS_BURST, false},
    {"Plom_VehicleDamageSparks", SETTINGS_BURST, false},
    {"Plom_VehicleDamageSmoke", SETTINGS_PUFF, true},
    {"Plom_env_WaterHydrant", SETTINGS_WATER, true},
    {"Plom_Grassbomb_Idle", SETTINGS_MARKER, true},
    {"Plom_VentSteam", SETTINGS_PUFF, true},
    {"Plom_WindLauncher_Fire", SETTINGS_PUFF, false},
    {"Plom_WindLauncher_Suck2", SETTINGS_PUFF, false},
    // The level exit's pool (APropTriggerLevelComplete) and a challenge's reward (AChallengeManager).
    {"Plom_ExitPool", SETTINGS_MARKER, true},
    {"Plom_Powerup_med", SETTINGS_BURST, false, 0.5f},
};

// Appends the white texture record to the library's section.
void AddParticleTexture(VarenFormats::RecordImage& a_rImage)
{
	VarenFormats::SkinModelWriter::Texture oTexture = VarenFormats::SkinModelWriter::Solid(SAMPLE_PARTICLE_TEXTURE, 0xFFFFFFFF);
	a_rImage.Align(16);
	const uint32_t uiRecord = a_rImage.AppendZeros(PARTICLE_TEXTURE_SIZE);
	const uint32_t uiName = a_rImage.AppendText(oTexture.m_strName);
	a_rImage.Align(4);
	const uint32_t auiInfo[6] = {oTexture.m_uiWidth, oTexture.m_uiHeight, 1, 0, oTexture.m_uiFormat, 0};
	const uint32_t uiInfo = a_rImage.Append(auiInfo, sizeof(auiInfo));
	const std::vector<uint8_t> vecImage = VarenFormats::SkinModelWriter::DDS(oTexture);
	const uint32_t uiImage = a_rImage.Append(vecImage.data(), vecImage.size());
	a_rImage.Align(4);
	a_rImage.PatchPointer(uiRecord + 4, uiName);
	a_rImage.PatchPointer(uiRecord + 8, uiInfo);
	a_rImage.PatchWord(uiRecord + 12, uint32_t(vecImage.size()));
	a_rImage.PatchPointer(uiRecord + 16, uiImage);
	a_rImage.PatchWord(uiRecord + 32, PARTICLE_TEXTURE_ADDRESS_CLAMP);
	a_rImage.PatchWord(uiRecord + 36, PARTICLE_TEXTURE_ADDRESS_CLAMP);
	a_rImage.PatchWord(uiRecord + 40, PARTICLE_TEXTURE_FILTER_LINEAR);
	a_rImage.Symbol(std::string("ttex_") + SAMPLE_PARTICLE_TEXTURE, uiRecord);
}

} // namespace

std::vector<std::string> SampleParticleEffects()
{
	std::vector<std::string> vecNames;
	for (const ParticleEffectEntry& rEntry : s_aSampleParticleEffects) vecNames.push_back(rEntry.m_szName);
	return vecNames;
}

const char* const SAMPLE_PARTICLE_SETTINGS[] = {SETTINGS_PLUME,       SETTINGS_BURST,        SETTINGS_DROPS,
                                                SETTINGS_MARKER,      SETTINGS_CRACKLE,      SETTINGS_WATER,
                                                SETTINGS_INK,         SETTINGS_PUFF,         SETTINGS_INKPOD_PAINT,
                                                SETTINGS_INKPOD_SPRAY, SETTINGS_TREE_LEAVES};
const int SAMPLE_PARTICLE_SETTINGS_COUNT = int(sizeof(SAMPLE_PARTICLE_SETTINGS) / sizeof(SAMPLE_PARTICLE_SETTINGS[0]));

std::vector<uint8_t> SampleParticleLibrary()
{
	Writer oWriter;
	const char* const aszMaterials[SAMPLE_PARTICLE_MATERIAL_COUNT] = {MATERIAL_PAINT, MATERIAL_GLOW, MATERIAL_SMOKE};
	for (int i = 0; i < SAMPLE_PARTICLE_MATERIAL_COUNT; i++) {
		Writer::Material oMaterial;
		oMaterial.m_strName = aszMaterials[i];
		oMaterial.m_strTexture = SAMPLE_PARTICLE_TEXTURE;
		oMaterial.m_iBlendMode = i;
		oMaterial.m_iSortKey = i;
		// A whole cell and the sheet's four quarters.
		oMaterial.m_vecUVRects = {{0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 1.0f, 0.5f},
		                          {0.0f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 1.0f, 1.0f}};
		oWriter.m_vecMaterials.push_back(oMaterial);
	}

	// Y up is negative. The plume rises about half a unit from a small box over its emitter in
	// a second; the burst, drops and crackle fly out in every direction and are gone in half a
	// second; the markers' glow rises slowly over a ring of a unit.
	const Writer::Init oAtEmitter = ParticleInit(INIT_V4_FIXED, ParticleWords({0.0f, 0.0f, 0.0f}));
	oWriter.m_vecSettings.push_back(ParticleSettings(
	    {SETTINGS_PLUME, MATERIAL_GLOW, SAMPLE_SMOKE_PARTICLES, 0.9f, 1.3f, 0.15f, 0.25f, SAMPLE_SMOKE_COLOUR, 0.0f},
	    ParticleRange(-0.2f, -0.1f, -0.2f, 0.2f, 0.0f, 0.2f), ParticleRange(-0.1f, -0.7f, -0.1f, 0.1f, -0.4f, 0.1f)));
	oWriter.m_vecSettings.push_back(ParticleSettings({SETTINGS_BURST, MATERIAL_GLOW, 12, 2.0f, 3.0f, 0.06f, 0.1f, 0xFFFFE0A0, 2.0f},
	                                                 oAtEmitter, ParticleInit(INIT_V4_RANDOMDIR, ParticleWords({2.0f}))));
	oWriter.m_vecSettings.push_back(ParticleSettings({SETTINGS_DROPS, MATERIAL_PAINT, 10, 2.0f, 3.0f, 0.08f, 0.12f, 0xFFFFFFFF, 3.0f},
	                                                 oAtEmitter, ParticleInit(INIT_V4_RANDOMDIR, ParticleWords({1.5f}))));
	oWriter.m_vecSettings.push_back(ParticleSettings(
	    {SETTINGS_MARKER, MATERIAL_GLOW, 8, 0.8f, 1.2f, 0.2f, 0.3f, 0xFFFFC040, 0.0f},
	    ParticleRange(-1.0f, 0.0f, -1.0f, 1.0f, 0.0f, 1.0f), ParticleRange(0.0f, -1.0f, 0.0f, 0.0f, -0.6f, 0.0f)));
	oWriter.m_vecSettings.push_back(ParticleSettings({SETTINGS_CRACKLE, MATERIAL_GLOW, 6, 3.0f, 5.0f, 0.05f, 0.08f, 0xFF80C0FF, 1.0f},
	                                                 oAtEmitter, ParticleInit(INIT_V4_RANDOMDIR, ParticleWords({1.0f}))));
	// Splashes: light blue water drops, dark ink drops; a grey puff that spreads and slows; the
	// burst's paint drops and spray, and the tree's leaves, in white for the game to tint.
	oWriter.m_vecSettings.push_back(ParticleSettings({SETTINGS_WATER, MATERIAL_PAINT, 10, 1.5f, 2.5f, 0.08f, 0.14f, 0xC0A0D8FF, 2.0f},
	                                                 oAtEmitter, ParticleRange(-1.0f, -3.0f, -1.0f, 1.0f, -1.5f, 1.0f)));
	oWriter.m_vecSettings.push_back(ParticleSettings({SETTINGS_INK, MATERIAL_PAINT, 10, 1.5f, 2.5f, 0.1f, 0.16f, 0xFF2A2718, 3.0f},
	                                                 oAtEmitter, ParticleInit(INIT_V4_RANDOMDIR, ParticleWords({1.5f}))));
	oWriter.m_vecSettings.push_back(ParticleSettings({SETTINGS_PUFF, MATERIAL_SMOKE, 8, 1.0f, 1.5f, 0.3f, 0.5f, 0x80C0C0C0, 3.0f},
	                                                 oAtEmitter, ParticleInit(INIT_V4_RANDOMDIR, ParticleWords({1.2f}))));
	for (const char* szTinted : {SETTINGS_INKPOD_PAINT, SETTINGS_INKPOD_SPRAY, SETTINGS_TREE_LEAVES})
		oWriter.m_vecSettings.push_back(ParticleSettings({szTinted, MATERIAL_PAINT, 10, 1.5f, 2.5f, 0.08f, 0.14f, 0xFFFFFFFF, 2.5f},
		                                                 oAtEmitter, ParticleInit(INIT_V4_RANDOMDIR, ParticleWords({1.8f}))));

	for (const ParticleEffectEntry& rEntry : s_aSampleParticleEffects)
		oWriter.m_vecEffects.push_back(ParticleEffect(rEntry));

	VarenFormats::RecordImage oImage = oWriter.Image();
	AddParticleTexture(oImage);
	return oImage.ToVRB();
}

} // namespace SampleData
