/*
 * Builds in memory what the hazard tests run on: collision models, the electric effect and placed
 * records. SetUp loads the models and adds the effect before calling APropHazard::LoadEffects,
 * then creates the system manager and installs the recording neighbours while keeping the previous
 * ones. TearDown takes this down again with the entities going first. Record turns parameters into
 * a loaded record for the header's Make to configure an entity from, and Run drives the system
 * manager and the entity in step.
 */
#include "tests/game/Entities/APropHazard/HazardTestSupport.h"

#include "engine/Varen/TSystemManager.h"
#include "game/Entities/APropHazard/APropHazard.h"
#include "tests/game/Entities/PlacedRecord.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/CollisionModelBuilder.h"
#include "tools/formats/ModelWriter.h"

namespace HazardTest {

namespace {

using VarenFormats::CollisionModelBuilder;
using VarenFormats::ModelWriter;

// A square collision mesh of two triangles at a height, one material per triangle.
CollisionModelBuilder::Model Square(float a_fY, const std::vector<std::string>& a_rMaterials)
{
	// The first material is read without a check, so the list must not be empty.
	CollisionModelBuilder::Model oModel = CollisionModelBuilder::Square(4.0f, a_fY, a_rMaterials[0]);
	oModel.m_vecMaterials = a_rMaterials;
	// Triangle 0 takes the first material and triangle 1 the second, so {"hot", "stone"} gives one
	// half of each.
	if (a_rMaterials.size() > 1) oModel.m_vecTriangleMaterials = {0, 1};
	return oModel;
}

std::vector<uint8_t> WriteModel(const char* a_szName, const std::vector<CollisionModelBuilder::Model>& a_rCollision,
                                const std::vector<ModelWriter::Sequence>& a_rSequences = {})
{
	CollisionModelBuilder oCollision;
	oCollision.m_vecModels = a_rCollision;
	ModelWriter oWriter;
	oWriter.SetModelName(a_szName);
	oWriter.SetLibraryName(a_szName);
	// A model without sequences gets no bones either.
	if (!a_rSequences.empty()) {
		oWriter.SetBones({"root"});
		oWriter.SetSequences(a_rSequences);
	}
	oWriter.SetCollision(oCollision.Build());
	ModelWriter::LODDesc oLOD;
	oLOD.m_vecMeshes = {ModelWriter::MeshDesc()};
	oWriter.Model({oLOD});
	return oWriter.Finish();
}

// The root bone rises by SPIKES_RISE over the activation (y grows downwards).
ModelWriter::Track SpikesRise()
{
	ModelWriter::Track oTrack;
	oTrack.m_bTranslate = true;
	oTrack.m_vecKeys.resize(2);
	oTrack.m_vecKeys[1].m_fTime = SPIKES_SEQUENCE_TIME;
	oTrack.m_vecKeys[1].m_afTranslation = {0.0f, -SPIKES_RISE, 0.0f};
	return oTrack;
}

} // namespace

void HazardFixture::SetUp()
{
	FXFixture::SetUp();
	// The second mesh lies at y = -1, one unit above the first, as y grows downwards.
	ASSERT_NE(m_oContainers.LoadAndInit(WriteModel("plate.txs", {Square(0.0f, {"hot", "stone"}), Square(-1.0f, {"hot"})})),
	          nullptr);
	ASSERT_NE(m_oContainers.LoadAndInit(WriteModel("spikes.txs", {Square(0.0f, {"spikes"})},
	                                               {{"anim_activate", SPIKES_SEQUENCE_TIME, 1, 0, {SpikesRise()}},
	                                                {"anim_deactivate", SPIKES_SEQUENCE_TIME, 1}})),
	          nullptr);
	ASSERT_NE(m_oContainers.LoadAndInit(WriteModel("bare.txs", {Square(0.0f, {"spikes"})})), nullptr);
	ASSERT_NE(m_oContainers.LoadAndInit(WriteModel("splitspikes.txs", {Square(0.0f, {"spikes"}), Square(-1.0f, {"render"})})),
	          nullptr);
	ASSERT_NE(m_oContainers.LoadAndInit(WriteModel("haz_et_1x1.txs", {Square(0.0f, {"electric"})})), nullptr);
	ASSERT_NE(m_oContainers.LoadAndInit(WriteModel("prop_rooftopelectric.txs", {Square(0.0f, {"electric"})})), nullptr);
	m_pElectricEffect = m_oEffects.Add("Plom_ElectricTrap");
	APropHazard::LoadEffects();
	ASSERT_TRUE(Varen::TSystemManager::Create());
	m_pPrevious = APropNeighbours::Install(&m_oNeighbours);
	m_pPreviousLevel = AEntityNeighbours::Install(&m_oLevel);
}

void HazardFixture::TearDown()
{
	// Entities are destroyed while the effects, their records and the installed neighbours still
	// exist for their destructors to use.
	m_vecEntities.clear();
	APropHazard::ReleaseEffects();
	m_vecVRBs.clear();
	AEntityNeighbours::Install(m_pPreviousLevel);
	APropNeighbours::Install(m_pPrevious);
	Varen::TSystemManager::Destroy();
	FXFixture::TearDown();
}

void HazardFixture::Run(ABaseEntity& a_rEntity, TINT a_iFrames, TFLOAT a_fDeltaTime)
{
	for (TINT i = 0; i < a_iFrames; i++) {
		Varen::TSystemManager::GetSingleton()->Update();
		a_rEntity.OnUpdate(a_fDeltaTime);
	}
}

const AEntityLoader::EntityData& HazardFixture::Record(const char* a_szClass, const std::vector<P>& a_rParams,
                                                     const std::vector<int32_t>& a_rTargets, TINT a_iID)
{
	VarenFormats::PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = a_szClass;
	oEntity.m_vecParams = a_rParams;
	oEntity.m_vecTargets = a_rTargets;
	oEntity.m_iID = a_iID;
	// The files end with this call, while m_vecVRBs belongs to the fixture and keeps the data
	// behind the returned reference until TearDown clears it.
	GameTest::ContainerFiles oFiles;
	return EntityTest::LoadPlacedRecord(oEntity, oFiles, m_vecVRBs);
}

} // namespace HazardTest
