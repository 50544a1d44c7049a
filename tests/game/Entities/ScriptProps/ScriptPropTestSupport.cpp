/*
 * Builds the world a scripted prop needs and takes it down again. SetUp writes small models in
 * memory, loads them, creates the system manager and puts the recording neighbours in place of the
 * installed ones. Props are then configured from records that go through the placed-record loader,
 * and Run steps them frame by frame. TearDown must release the entities before the services they
 * may still use.
 */
#include "tests/game/Entities/ScriptProps/ScriptPropTestSupport.h"

#include "engine/Varen/TSystemManager.h"
#include "tests/game/Entities/PlacedRecord.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/ModelWriter.h"

namespace ScriptPropTest {

namespace {

using VarenFormats::ModelWriter;

// The name serves as both model and library name. One level of detail with one default mesh is
// enough, as the tests care about the sequences and bones.
std::vector<uint8_t> WriteModel(const char* a_szName, const std::vector<ModelWriter::Sequence>& a_rSequences,
                                const std::vector<std::string>& a_rBones)
{
	ModelWriter oWriter;
	oWriter.SetModelName(a_szName);
	oWriter.SetLibraryName(a_szName);
	oWriter.SetBones(a_rBones);
	oWriter.SetSequences(a_rSequences);
	ModelWriter::LODDesc oLOD;
	oLOD.m_vecMeshes = {ModelWriter::MeshDesc()};
	oWriter.Model({oLOD});
	return oWriter.Finish();
}

} // namespace

void ScriptPropFixture::SetUp()
{
	FXFixture::SetUp();
	ASSERT_NE(m_oContainers.LoadAndInit(WriteModel("door.txs",
	                                               {{"anim_open", DOOR_OPEN_TIME, 1},
	                                                {"anim_close", DOOR_CLOSE_TIME, 1},
	                                                {"LevelStart_Open", LEVELSTART_OPEN_TIME, 1},
	                                                {"LevelStart_Respawn", LEVELSTART_RESPAWN_TIME, 1}},
	                                               {"root", "plomAttach_Loc", "camera_Loc"})),
	          nullptr);
	ASSERT_NE(m_oContainers.LoadAndInit(WriteModel("switch.txs",
	                                               {{"anim_press", SWITCH_PRESS_TIME, 1},
	                                                {"anim_release", SWITCH_RELEASE_TIME, 1}},
	                                               {"root", "plate"})),
	          nullptr);
	ASSERT_NE(m_oContainers.LoadAndInit(WriteModel("landmark_target_shield.txs", {{"Idle", 1.0f}}, {"root"})), nullptr);
	m_pExplosion = m_oEffects.Add("Plom_Explosion");
	ASSERT_TRUE(Varen::TSystemManager::Create());
	// The neighbours are global to the process, so the previous ones are kept for TearDown to
	// restore.
	m_pPrevious = APropNeighbours::Install(&m_oNeighbours);
	// The flag is added to those the hero already has.
	m_oHero.SetFlags(m_oHero.GetFlags() | ABaseEntity::FLAG_Player);
}

void ScriptPropFixture::TearDown()
{
	// Entities go first, while the records, the neighbours and the system manager are all still
	// there.
	m_vecEntities.clear();
	m_vecVRBs.clear();
	APropNeighbours::Install(m_pPrevious);
	Varen::TSystemManager::Destroy();
	FXFixture::TearDown();
}

void ScriptPropFixture::Run(ABaseEntity& a_rEntity, TINT a_iFrames, TFLOAT a_fDeltaTime)
{
	for (TINT i = 0; i < a_iFrames; i++) {
		// The system manager moves on before the entity updates, so each update sees a new frame.
		// Three frames of 0.5 make 1.5 seconds.
		Varen::TSystemManager::GetSingleton()->Update();
		a_rEntity.OnUpdate(a_fDeltaTime);
	}
}

const AEntityLoader::EntityData& ScriptPropFixture::Record(const char* a_szClass, const std::vector<P>& a_rParams,
                                                         const std::vector<int32_t>& a_rTargets)
{
	VarenFormats::PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = a_szClass;
	oEntity.m_vecParams = a_rParams;
	oEntity.m_vecTargets = a_rTargets;
	GameTest::ContainerFiles oFiles;
	return EntityTest::LoadPlacedRecord(oEntity, oFiles, m_vecVRBs);
}

EntityTest::ATestEntity& ScriptPropFixture::Target(TINT a_iID)
{
	auto* pTarget = new EntityTest::ATestEntity;
	// The fixture owns the target, so the reference is good until TearDown.
	m_vecEntities.emplace_back(pTarget);
	pTarget->SetID(a_iID);
	return *pTarget;
}

} // namespace ScriptPropTest
