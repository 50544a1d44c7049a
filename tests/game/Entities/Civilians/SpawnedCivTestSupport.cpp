/*
 * Builds a level for tests of pooled civilians and drives it frame by frame. The constructor
 * writes generated entity data, state data and waypoints into the level's files, then creates the
 * pools and last the manager, so that the data is in place before anything is spawned from it.
 * Tests place doors through the factory, advance manager, door and civilians together with Run,
 * and free a civilian by sending it the hero's touch. What the civilians report back is logged and
 * then handed to the real door code.
 */
#include "tests/game/Entities/Civilians/SpawnedCivTestSupport.h"

#include "game/App/ARandom.h"
#include "game/Entities/ACiv.h"
#include "game/Entities/ACivSpawner.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/APropTriggerTimeBonus.h"
#include "game/Entities/ASpawnedCivManager.h"
#include "game/Entities/AWaypointData.h"
#include "game/Render/AXYZViewportManager.h"
#include "tools/formats/RecordImage.h"

namespace CivTest {

namespace {

// The civilians' record (physics description, extents, walking speed), and records naming their
// classes for the door spawner, the time bonus and the test entity.
VarenFormats::RecordImage SpawnedCivEntityData()
{
	VarenFormats::RecordImage oImage;
	const uint32_t uiCiv = oImage.AppendZeros(ACiv::RECORD_Size);
	oImage.Symbol("ACiv_data_EntityData", uiCiv);
	oImage.PatchWord(uiCiv + 8, 0x3F800000);
	oImage.PatchWord(uiCiv + 72, 1);
	oImage.PatchFloat(uiCiv + ACiv::RECORD_WalkSpeed, WALK_SPEED);
	const char* const aszOthers[][2] = {{"ACivSpawner", "ACivSpawner"},
	                                    {"APropTriggerTimeBonus", "APropTriggerTimeBonus"},
	                                    {EntityTest::EntityLevel::TYPE_ENTITY, "ATestEntity"}};
	// Records are remembered as offsets into the image, so a second pass can patch in the class
	// names once every record is laid out. Entry i must stay paired with row i of aszOthers.
	std::vector<uint32_t> vecRecords;
	for (const auto& rOther : aszOthers) {
		vecRecords.push_back(oImage.AppendZeros(8));
		oImage.Symbol(std::string(rOther[0]) + "_data_EntityData", vecRecords.back());
	}
	oImage.Align(16);
	const float afExtents[4] = {0.5f, HALF_HEIGHT, 0.5f, 0.0f};
	oImage.PatchPointer(uiCiv + ACiv::RECORD_Extents, oImage.AppendFloats(afExtents, 4));
	oImage.PatchPointer(uiCiv, oImage.AppendText("ACiv"));
	for (size_t i = 0; i < vecRecords.size(); i++) oImage.PatchPointer(vecRecords[i], oImage.AppendText(aszOthers[i][1]));
	return oImage;
}

std::vector<float> CivDurations()
{
	// States 0 to 12 need 13 entries. The listed states last 0.5 s and the rest keep 0, which
	// means no duration.
	std::vector<float> vecDurations(13, 0.0f);
	for (TINT iState : {3, 6, 7, 8, 9, 11, 12}) vecDurations[iState] = STATE_TIME;
	return vecDurations;
}

} // namespace

void SpawnerNeighbours::OnCivFreed(void* a_pOwner, ACiv* a_pCiv)
{
	// Logged before forwarding, so this entry precedes whatever the real door's handler causes to
	// be logged.
	Log("spawner freed");
	APlatformNeighbours::OnCivFreed(a_pOwner, a_pCiv);
}

void SpawnerNeighbours::OnCivInked(void* a_pOwner, ACiv* a_pCiv)
{
	Log("spawner inked");
	APlatformNeighbours::OnCivInked(a_pOwner, a_pCiv);
}

SpawnedCivFixture::SpawnedCivFixture(TINT a_iPoolSize, TINT a_iRecords,
                                     const std::vector<VarenFormats::WaypointSetSpec>& a_rvecSets)
{
	m_oLevel.m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE_EntityData), SpawnedCivEntityData());
	LoadStateData(m_oLevel.m_oFiles,
	              {{"ACiv", CivDurations()}, {"ACivSpawner", {0.0f, 0.0f, DOOR_STATE_TIME, 0.0f, DOOR_STATE_TIME}}});
	m_oHero.SetFlags(m_oHero.GetFlags() | ABaseEntity::FLAG_Player);
	m_oNeighbours.m_pHero = &m_oHero;
	// An existing generator is left alone and m_pRandom stays null, so the destructor deletes only
	// a generator made here.
	if (ARandom::GetSingleton() == TNULL) m_pRandom = new ARandom;

	VarenFormats::RecordImage oWaypoints;
	VarenFormats::WriteWaypoints(oWaypoints, a_rvecSets);
	m_oLevel.m_oFiles.Add("waypoints.vrb", oWaypoints);
	m_oWaypointVRB.Load("waypoints.vrb", 0);
	// No pointer is kept because the destructor finds the object through its singleton. It refers
	// to m_oWaypointVRB, which therefore has to outlive it.
	new AWaypointData(&m_oWaypointVRB);

	APooledEntityManager* pPools = APooledEntityManager::GetSingleton();
	pPools->CreatePool(APooledEntityManager::POOL_Civilians, a_iPoolSize);
	pPools->CreatePool(APooledEntityManager::POOL_TimeBonus60, 2);
	pPools->OnLevelLoaded();
	m_pManager = new ASpawnedCivManager;
	m_pManager->AddCapacity(a_iRecords);
	m_pManager->Init(nullptr);
}

SpawnedCivFixture::~SpawnedCivFixture()
{
	// This body runs before the members are destroyed, so the manager and the waypoint data go
	// while the level and the waypoint container still exist.
	delete m_pManager;
	delete AWaypointData::GetSingleton();
	delete m_pRandom;
}

ACivSpawner& SpawnedCivFixture::MakeSpawner(const Varen::TMatrix44& a_rTransform,
                                            const std::vector<std::array<int32_t, 2>>& a_rPaths)
{
	auto* pSpawner = static_cast<ACivSpawner*>(m_oLevel.m_pFactory->CreateEntity("ACivSpawner"));
	EXPECT_NE(pSpawner, nullptr);
	pSpawner->SetID(TINT16(m_iNextID++));
	pSpawner->SetTransform(a_rTransform);
	VarenFormats::PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = "ACivSpawner";
	oEntity.m_vecWaypointSets = a_rPaths;
	pSpawner->ReadParams(m_oRecords.Make(oEntity));
	return *pSpawner;
}

void SpawnedCivFixture::CameraAt(const Varen::TVector4& a_rvAt)
{
	m_oLevel.m_oCameras.Set(AXYZViewportManager::VIEWPORT_FullScreen, a_rvAt);
}

void SpawnedCivFixture::RunCivilians(TFLOAT a_fDeltaTime)
{
	// A record without a civilian yields null and is skipped.
	for (TINT i = 0; i < m_pManager->GetNumRecords(); i++)
		if (ACiv* pCiv = m_pManager->GetRecord(i)->GetCiv()) pCiv->OnUpdate(a_fDeltaTime);
}

void SpawnedCivFixture::Run(ACivSpawner& a_rSpawner, TINT a_iFrames, TFLOAT a_fDeltaTime)
{
	for (TINT i = 0; i < a_iFrames; i++) {
		// Civilians run last, so one that a record receives from the manager or the door is
		// already updated in the same frame.
		m_pManager->Update(a_fDeltaTime);
		a_rSpawner.OnUpdate(a_fDeltaTime);
		RunCivilians(a_fDeltaTime);
	}
}

void SpawnedCivFixture::Free(ACiv& a_rCiv, TINT a_iColour)
{
	// Set before the message, since the neighbours answer the civilian's question about the hero's
	// colour from this field. It keeps the value for later calls.
	m_oNeighbours.m_iHeroColour = a_iColour;
	AEntityIOPacket oPacket(AEntityIOPacket::MESSAGE_TOUCHED);
	a_rCiv.OnMessage(&m_oHero, &oPacket);
}

TINT SpawnedCivFixture::NumWaitingCivilians() const
{
	return APooledEntityManager::GetSingleton()->GetNumWaiting(APooledEntityManager::POOL_Civilians);
}

std::vector<ABaseEntity*> SpawnedCivFixture::SpawnedBonuses() const
{
	std::vector<ABaseEntity*> vecBonuses;
	const Varen::T2DList<ABaseEntity>& rEntities = m_oLevel.m_pFactory->GetEntities();
	for (auto it = rEntities.Begin(); it != rEntities.End(); ++it)
		if (it->IsA(&TGetClass(APropTriggerTimeBonus))) vecBonuses.push_back(it.Get());
	return vecBonuses;
}

} // namespace CivTest
