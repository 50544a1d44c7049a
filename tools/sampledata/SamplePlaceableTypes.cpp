#include "tools/sampledata/SamplePlaceableTypes.h"

#include "tools/sampledata/SampleMeshes.h"

namespace SampleData {

namespace {

using VarenFormats::EntityDataBuilder;
using VarenFormats::FloatWord;
using VarenFormats::MakePhysicsType;

// The boss's states, each of which plays its idle sequence under the aiming overlays.
constexpr int BOSS_STATE_COUNT = 21;
const char* const BOSS_IDLE_SEQUENCE = "Idle";
// Half the boss block's width (and depth) and height.
constexpr float BOSS_HALF_WIDTH = 1.5f;
constexpr float BOSS_HALF_HEIGHT = 2.5f;
// The critters' kinds ("CritterType" 0 to 2), each an idle and a reaction state.
constexpr int CRITTER_TYPE_COUNT = 3;

// The boss after its physics description: arm speeds (horizontal, vertical), the horizontal
// arm limit (0..1), seconds vulnerable; four rounds of turn speed, shots a volley (a byte), shot
// interval and volley pause; whether it turns round (a byte: this one does not, its body swings
// round after a hero gone past it), seconds the hero may stay behind, its turn angle (degrees) and
// speed (degrees a second).
EntityDataBuilder::Type BossType()
{
	EntityDataBuilder::Type oBoss = MakePhysicsType("ABoss", BOSS_MODEL);
	for (float fValue : {0.5f, 0.5f, 1.0f, 10.0f}) oBoss.m_vecWords.push_back(FloatWord(fValue));
	const struct
	{
		float m_fTurnSpeed;
		uint32_t m_uiShots;
		float m_fInterval, m_fPause;
	} aRounds[4] = {{1.0f, 3, 0.5f, 3.0f}, {1.1f, 4, 0.45f, 2.5f}, {1.2f, 5, 0.4f, 2.0f}, {1.3f, 6, 0.35f, 1.5f}};
	for (const auto& rRound : aRounds)
		oBoss.m_vecWords.insert(oBoss.m_vecWords.end(),
		                        {FloatWord(rRound.m_fTurnSpeed), rRound.m_uiShots, FloatWord(rRound.m_fInterval), FloatWord(rRound.m_fPause)});
	oBoss.m_vecWords.push_back(0);
	for (float fValue : {3.0f, 180.0f, 90.0f}) oBoss.m_vecWords.push_back(FloatWord(fValue));
	return oBoss;
}

// The ink jet after its physics description: its detection cone (half angle in radians, length),
// seconds the hero may stay unseen in an attack run, cruise and attack speeds (units a second),
// and the radius of its check for a leech bot near it.
EntityDataBuilder::Type InkJetType()
{
	EntityDataBuilder::Type oJet = MakePhysicsType("AInkJet", INK_JET_MODEL);
	for (float fValue : {0.6f, 40.0f, 4.0f, 10.0f, 20.0f, 6.0f}) oJet.m_vecWords.push_back(FloatWord(fValue));
	return oJet;
}

} // namespace

void AddPlaceableTypes(EntityDataBuilder& a_rData)
{
	a_rData.m_vecTypes.push_back(BossType());
	a_rData.m_vecTypes.push_back(InkJetType());
	a_rData.m_vecTypes.push_back({"AInkJetSpawner", "AInkJetSpawner", INK_JET_LAUNCHER_MODEL});
	a_rData.m_vecTypes.push_back({"AJetbikeSpawner", "AJetbikeSpawner", JETBIKE_SPAWNER_MODEL});
	for (const char* szType : {"ABossTrigger", "APropFXSurface", "APropSkyTransition", "APropSwitch", "APropTriggerEnemyDeath",
	                           "APropTriggerHudMessage", "APropTriggerInstantDeath", "APropTriggerRespawn", "APropTriggerVO"})
		a_rData.m_vecTypes.push_back({szType, szType, ""});
}

void WritePlaceableStates(VarenFormats::RecordImage& a_rImage)
{
	// The boss's fight: dormant; the intro (its camera's shot), its end, ready; fighting; into the
	// charge pause, the pause (its own clock), out of it; the turn check, the turn, its end;
	// stunned, vulnerable (its own clock), recovering; grabbed, struggling, released; the round
	// lost, the next round; defeated (the death shot), dead.
	const std::vector<float> vecBoss = {0.0f, 3.0f, 1.0f, 1.5f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.0f, 0.5f,
	                                    1.0f, 0.0f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f, 3.0f, 0.0f};
	VarenFormats::WriteTimedStates(a_rImage, "ABoss", vecBoss);
	// Waiting, cruising, spotted (braking for a second), attack run, rammed the hero.
	VarenFormats::WriteTimedStates(a_rImage, "AInkJet", {0.0f, 0.0f, 1.0f, 0.0f, 1.0f});
	// Waiting, counting down, launching, launched, closing.
	VarenFormats::WriteTimedStates(a_rImage, "AInkJetSpawner", {0.0f, 0.0f, 1.0f, 0.0f, 0.5f});
	// Idle, opening (past the jetbike's revival 1.4 seconds in), releasing, closing.
	VarenFormats::WriteTimedStates(a_rImage, "AJetbikeSpawner", {0.0f, 2.0f, 0.0f, 1.0f});
	// Each critter type's idle and its reaction, as long as its model's hop.
	std::vector<float> vecCritter;
	for (int iType = 0; iType < CRITTER_TYPE_COUNT; iType++) {
		vecCritter.push_back(0.0f);
		vecCritter.push_back(CRITTER_REACTION_SECONDS);
	}
	VarenFormats::WriteTimedStates(a_rImage, "ACritter", vecCritter);
}

void WritePlaceablePoseMaps(VarenFormats::RecordImage& a_rImage)
{
	VarenFormats::WritePoseMap(a_rImage, "ABoss", std::vector<std::string>(BOSS_STATE_COUNT, BOSS_IDLE_SEQUENCE));
	// Each critter type's idle and reaction states (AddCritterModel's sequences).
	std::vector<std::string> vecCritter;
	for (int iType = 0; iType < CRITTER_TYPE_COUNT; iType++) {
		vecCritter.push_back("Idle");
		vecCritter.push_back(CRITTER_REACTION_SEQUENCE);
	}
	VarenFormats::WritePoseMap(a_rImage, "ACritter", vecCritter);
}

void AddPlaceableModels(VarenFormats::SkinModelWriter& a_rPack, const VarenFormats::ModelWriter::LODDesc& a_rCube)
{
	VarenFormats::ModelWriter& rModels = a_rPack.Models();
	rModels.SetModelName(std::string(BOSS_MODEL) + ".txs");
	rModels.SetLibraryName(BOSS_MODEL);
	// A block 3 wide and 5 high (up is -y, forward +z, right +x): the hat on its top, the eye high
	// on its face, a gun tip at each front corner.
	rModels.SetBones({"Root", "bossmech_m_head_tip", "bossmech_cb_m_eye01", "bossmech_l_gun_tip", "bossmech_r_gun_tip"});
	rModels.SetBonePositions({{0.0f, 0.0f, 0.0f},
	                          {0.0f, -2.0f * BOSS_HALF_HEIGHT, 0.0f},
	                          {0.0f, -1.6f * BOSS_HALF_HEIGHT, BOSS_HALF_WIDTH},
	                          {-BOSS_HALF_WIDTH, -BOSS_HALF_HEIGHT, BOSS_HALF_WIDTH},
	                          {BOSS_HALF_WIDTH, -BOSS_HALF_HEIGHT, BOSS_HALF_WIDTH}});
	// The aiming sweeps and the shots: overlays played once, which the state's idle sequence under
	// them leaves playing from one state to the next.
	std::vector<VarenFormats::ModelWriter::Sequence> vecSequences;
	for (const char* szSequence : {"H_Rotate_Eye", "P_Rotate_Eye", "H_Rotate_Larm", "P_Rotate_Larm", "Shoot_Larm", "H_Rotate_Rarm",
	                               "P_Rotate_Rarm", "Shoot_Rarm", "H_Rotate_Turn"})
		vecSequences.push_back({szSequence, 1.0f, 1, 1});
	vecSequences.push_back({BOSS_IDLE_SEQUENCE, 1.0f});
	rModels.SetSequences(vecSequences);
	// Its skin: the material whose second texture the boss adds for its glow.
	VarenFormats::SkinModelWriter::Material oSkin;
	oSkin.m_strName = BOSS_SKIN_MATERIAL;
	oSkin.m_vecTextures = {"cube_grey"};
	oSkin.m_vecPasses = {VarenFormats::SkinModelWriter::Pass{}};
	oSkin.m_vecPasses[0].m_strTexture = "cube_grey";
	a_rPack.AddMaterial(oSkin);
	VarenFormats::ModelWriter::LODDesc oBossLOD;
	oBossLOD.m_vecMeshes = {SampleBoxMesh(BOSS_SKIN_MATERIAL, {0.0f, -BOSS_HALF_HEIGHT, 0.0f}, {BOSS_HALF_WIDTH, BOSS_HALF_HEIGHT, BOSS_HALF_WIDTH})};
	oBossLOD.m_fRadius = 2.0f * BOSS_HALF_HEIGHT;
	rModels.Model({oBossLOD});
	rModels.SetBonePositions({});

	// The boss's shots of its intro and its death: a camera bone in front of the boss, above it.
	rModels.SetModelName(std::string(BOSS_CAMERA_MODEL) + ".txs");
	rModels.SetLibraryName(BOSS_CAMERA_MODEL);
	rModels.SetBones({"Root", "Bossmech_LB_Camera"});
	rModels.SetBonePositions({{0.0f, 0.0f, 0.0f}, {0.0f, -6.0f, 16.0f}});
	rModels.SetSequences({{"Intro", 3.0f, 1}, {"Death", 3.0f, 1}});
	VarenFormats::ModelWriter::LODDesc oCameraLOD;
	oCameraLOD.m_fRadius = 16.0f;
	rModels.Model({oCameraLOD});
	rModels.SetBonePositions({});

	// The jet's material: one texture, which the jets' sphere-mapped pass is added to.
	VarenFormats::SkinModelWriter::Material oJet;
	oJet.m_strName = INK_JET_MODEL;
	oJet.m_vecTextures = {"cube_grey"};
	oJet.m_vecPasses = {VarenFormats::SkinModelWriter::Pass{}};
	oJet.m_vecPasses[0].m_strTexture = "cube_grey";
	a_rPack.AddMaterial(oJet);
	VarenFormats::ModelWriter::LODDesc oJetLOD = a_rCube;
	for (VarenFormats::ModelWriter::MeshDesc& rMesh : oJetLOD.m_vecMeshes) rMesh.m_strMaterial = INK_JET_MODEL;
	rModels.SetBones({"Root"});
	rModels.SetSequences({{"Idle", 1.0f}});
	for (const auto& [szModel, rLOD] : {std::pair<const char*, const VarenFormats::ModelWriter::LODDesc&>{INK_JET_MODEL, oJetLOD},
	                                    {INK_JET_LAUNCHER_MODEL, a_rCube},
	                                    {JETBIKE_SPAWNER_MODEL, a_rCube}}) {
		rModels.SetModelName(std::string(szModel) + ".txs");
		rModels.SetLibraryName(szModel);
		rModels.Model({rLOD});
	}
}

} // namespace SampleData
