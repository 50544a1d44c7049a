#include "tests/game/Entities/ABossTrigger/BossTriggerLevel.h"

#include <cstdlib>

#include "game/Buildings/ABuildingInstance.h"
#include "game/Entities/ABossTrigger/ABossTrigger.h"
#include "game/Entities/APropPlatform.h"
#include "game/Entities/AWaypointData.h"
#include "tests/game/Entities/PlacedRecord.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/TerrainBuilder.h"
#include "tools/formats/WaypointSetWriter.h"

namespace BossTriggerTest {

namespace {

// A setup step of the fixture failed: nothing after it would mean anything.
void Require(bool a_bOk, const char* a_szWhat)
{
	if (a_bOk) return;
	fprintf(stderr, "boss trigger level: %s failed\n", a_szWhat);
	std::abort();
}

} // namespace

void GlintNeighbours::FreeAllSlots()
{
	// The constructor has already filled the list, so without this a later call would list the
	// slots twice.
	m_vecFree.clear();
	// Popped from the back: the first slot first.
	for (TINT i = NUM_SLOTS - 1; i >= 0; i--) m_vecFree.push_back(FIRST_SLOT + i);
}

TINT GlintNeighbours::PopFreeProjection()
{
	// An empty pool answers -1 and stays empty. A slot given back goes to the end of the list, so
	// it is the next one handed out.
	if (m_vecFree.empty()) return -1;
	const TINT iSlot = m_vecFree.back();
	m_vecFree.pop_back();
	return iSlot;
}

Level::Level(TINT a_iBuildings) : m_pPreviousNeighbours(AEnemyNeighbours::Install(&m_oGlints))
{
	VarenFormats::TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(VarenFormats::TerrainBuilder::GridRegion(0, 0, 1, 1));
	for (TINT i = 0; i < a_iBuildings; i++) {
		VarenFormats::TerrainBuilder::InstanceSpec oBuilding;
		oBuilding.m_strModel.clear();
		// Building 0 stands at x 0, building 2 at x 8.
		oBuilding.m_afPosition[0] = 4.0f * TFLOAT(i);
		oTerrain.m_vecRegions[0].m_vecCells[0].m_vecInstances.push_back(oBuilding);
	}
	m_oFiles.Add("terrain.vrb", oTerrain.Build());
	Require(m_oTerrainVRB.Load("terrain.vrb", 0) == Varen::TVRB::ERROR_OK, "loading the terrain");
	Require(m_oTerrain.Create(&m_oTerrainVRB, TTRUE, 1, 1), "creating the terrain");
	for (TINT i = 0; i < m_oTerrain.GetNumInstances(); i++) {
		TerrainTypes::Instance* pInstance = m_oTerrain.GetTerrainInstance(i);
		// Buildings are stored in terrain order, so one index serves both the terrain and
		// Building. They are held by unique_ptr, so the plain pointer given to the instance stays
		// valid when the vector grows.
		m_vecBuildings.push_back(std::make_unique<ABuildingInstance>(TNULL, TFALSE));
		pInstance->modelInstance = m_vecBuildings.back().get();
		ABuildingInstance::OnInstanceCreated(pInstance);
	}
}

Level::~Level()
{
	// The node is reached through its platform, so it must leave the manager while the platform
	// still exists.
	for (auto& rPlatform : m_vecPlatforms) m_oPlatforms.RemovePlatform(rPlatform->GetPlatformNode());
	m_vecTriggers.clear();
	m_vecEntities.clear();
	m_vecPlatforms.clear();
	// The terrain must not keep pointers to buildings that the next line destroys.
	for (TINT i = 0; i < m_oTerrain.GetNumInstances(); i++) m_oTerrain.GetTerrainInstance(i)->modelInstance = TNULL;
	m_vecBuildings.clear();
	m_oTerrain.Release();
	m_pWaypoints.reset();
	AEnemyNeighbours::Install(m_pPreviousNeighbours);
}

ABuildingInstance& Level::Building(TINT a_iInstance) const
{
	// The index is not checked: it must lie between 0 and the number of buildings less one.
	return *m_vecBuildings[size_t(a_iInstance)];
}

void Level::UseHaltingPath()
{
	VarenFormats::WaypointSetSpec oSet = VarenFormats::MakeWaypointChain({{0.0f, 0.0f, 0.0f}, {0.0f, -10.0f, 0.0f}}, false);
	for (VarenFormats::WaypointNodeSpec& rNode : oSet.m_vecNodes) rNode.m_fWaitTime = -1.0f;
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteWaypoints(oImage, {oSet});
	m_oFiles.Add("waypoints.vrb", oImage);
	m_pWaypointVRB = std::make_unique<Varen::TVRB>();
	Require(m_pWaypointVRB->Load("waypoints.vrb", 0) == Varen::TVRB::ERROR_OK, "loading the waypoints");
	m_pWaypoints = std::make_unique<AWaypointData>(m_pWaypointVRB.get());
}

const AEntityLoader::EntityData& Level::Record(const VarenFormats::PlacedEntityBuilder::Entity& a_rEntity)
{
	return EntityTest::LoadPlacedRecord(a_rEntity, m_oFiles, m_vecRecords);
}

APropPlatform& Level::AddPlatform(TINT a_iID, const std::vector<uint32_t>& a_rvecInstances)
{
	VarenFormats::PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = "APropPlatform";
	oEntity.m_iID = a_iID;
	// "Reverse" goes back and forth; "LinearSpeed" 0 ends the chain of boolean keys, so the
	// platform is no conveyor and harms nothing.
	oEntity.m_vecParams = {P::Int("Reverse", 1), P::Int("BobOnEnd", 0), P::Int("LinearSpeed", 0), P::Float("Speed", 20.0f),
	                       P::References("Buildings", VarenFormats::PlacedEntityBuilder::TYPE_INSTANCELIST, a_rvecInstances)};
	if (m_pWaypoints != nullptr) oEntity.m_vecWaypointSets = {{0, 0}};
	m_vecPlatforms.push_back(std::make_unique<APropPlatform>());
	APropPlatform& rPlatform = *m_vecPlatforms.back();
	rPlatform.OnCreate();
	rPlatform.SetID(a_iID);
	rPlatform.ReadParams(Record(oEntity));
	rPlatform.OnLevelLoaded();
	return rPlatform;
}

ABaseEntity& Level::AddEntity(const std::string& a_strClass, TINT a_iID, const std::vector<int32_t>& a_rvecTargets,
                              const std::vector<P>& a_rvecParams, bool a_bLoadLater)
{
	VarenFormats::PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = a_strClass;
	oEntity.m_iID = a_iID;
	oEntity.m_vecParams = a_rvecParams;
	oEntity.m_vecTargets = a_rvecTargets;
	const Varen::TClass* pClass = Varen::TClass::Find(a_strClass.c_str());
	Require(pClass != TNULL, "finding the class");
	// The cast is unchecked, so a_strClass must name a class derived from ABaseEntity.
	m_vecEntities.emplace_back(static_cast<ABaseEntity*>(pClass->CreateObject()));
	ABaseEntity& rEntity = *m_vecEntities.back();
	rEntity.OnCreate();
	rEntity.SetID(a_iID);
	rEntity.ReadParams(Record(oEntity));
	// With a_bLoadLater the caller makes this call, and can first add the entities this one
	// targets.
	if (!a_bLoadLater) rEntity.OnLevelLoaded();
	return rEntity;
}

ABossTrigger& Level::AddTrigger(TINT a_iID, const std::vector<int32_t>& a_rvecTargets, const std::vector<P>& a_rvecParams)
{
	VarenFormats::PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = "ABossTrigger";
	oEntity.m_iID = a_iID;
	oEntity.m_vecParams = a_rvecParams;
	oEntity.m_vecTargets = a_rvecTargets;
	m_vecTriggers.push_back(std::make_unique<ABossTrigger>());
	// Unlike platforms and other entities, a trigger gets no OnCreate call here.
	ABossTrigger& rTrigger = *m_vecTriggers.back();
	rTrigger.SetID(a_iID);
	rTrigger.ReadParams(Record(oEntity));
	rTrigger.OnLevelLoaded();
	return rTrigger;
}

void Level::Paint(const std::vector<TINT>& a_rvecInstances, TUINT8 a_uiColour)
{
	for (TINT iInstance : a_rvecInstances) Building(iInstance).m_uiCurrentColour = a_uiColour;
}

} // namespace BossTriggerTest
