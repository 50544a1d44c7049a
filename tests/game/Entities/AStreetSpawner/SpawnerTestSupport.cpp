/*
 * Builds the level a street-spawner test runs in and steps the spawner for it. The constructor
 * swaps the loaded entity data for a freshly written image of class records and states, so pools
 * and spawners made afterwards read the test's values. Pools wait for the first MakeSpawner or
 * CreatePools, which leaves a test time to change the soldier counts. The run helpers advance in
 * fixed steps up to a limit, so a spawner that gets stuck fails the test instead of hanging it.
 */
#include "tests/game/Entities/AStreetSpawner/SpawnerTestSupport.h"

#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AStreetSpawner/AStreetSpawner.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/MovementDataWriter.h"

using Varen::TVector4;

namespace SpawnerTest {

namespace {

constexpr const char* SPAWNER_TYPE = "AStreetSpawner";

// The enemy level's entity data with the spawner's class record.
VarenFormats::RecordImage EntityData(const VarenFormats::StreetSpawnerData& a_rSpawner)
{
	const EnemyTest::LevelData oData;
	VarenFormats::RecordImage oImage = VarenFormats::EntityDataBuilder().Build();
	VarenFormats::WriteMovementData(oImage, {80.0f, {8.0f, 1.0f, 8.0f, 1.0f}, {2.0f, 1.0f, 2.0f, 1.0f},
	                                         {40.0f, 0.0f, 40.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f}});
	VarenFormats::WriteEnemyManagerData(oImage, oData.m_oManager);
	for (TINT i = 0; i < ENEMYTYPE_COUNT; i++) VarenFormats::WriteEnemyData(oImage, AEnemyManager::GetTypeName(i), oData.m_aTypes[i]);
	VarenFormats::WriteStreetSpawnerData(oImage, SPAWNER_TYPE, a_rSpawner);
	VarenFormats::WriteEnemyGroupData(oImage, "APropTriggerEnemyGroup", SpawnerFixture::GROUP_PICKUP_CHANCE,
	                                  SpawnerFixture::GROUP_HEALTH_CHANCE);
	return oImage;
}

} // namespace

AEntityIOPacket* Packet(TINT32 a_iMessage)
{
	// One static packet is overwritten by each call, so two results held at once are the same
	// object and both show the later message.
	static AEntityIOPacket s_oPacket(0, 0);
	s_oPacket = AEntityIOPacket(a_iMessage, 0);
	return &s_oPacket;
}

SpawnerFixture::SpawnerFixture(const VarenFormats::StreetSpawnerData& a_rData)
    : m_pCameras(std::make_unique<EntityTest::ViewportCameras>()), m_oSpawnerData(a_rData)
{
	AEntityData* pData = AEntityData::GetSingleton();
	// The data is dropped first and loaded again only when both files are in the container; the
	// manager reloads after that, since it takes its values from the new records.
	pData->Unload();
	m_oLevel.m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE_EntityData), EntityData(m_oSpawnerData));
	VarenFormats::RecordImage oStates;
	VarenFormats::WriteStreetSpawnerStates(oStates, SPAWNER_TYPE, m_oSpawnerData);
	m_oLevel.m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE_StateData), oStates);
	pData->Load();
	m_oLevel.Manager().ReloadData();
	m_pCameras->Set(0, TVector4(0.0f, 0.0f, 10.0f, 1.0f));
	m_oSpawnerNeighbours.AddHero(&m_oHero);
	// The live count belongs to the class, not to a spawner, so it is cleared here and in the
	// destructor to keep one test's soldiers out of the next.
	AStreetSpawner::ResetLiveCountGlobal();
}

SpawnerFixture::~SpawnerFixture()
{
	AStreetSpawner::ResetLiveCountGlobal();
}

void SpawnerFixture::CreatePools()
{
	if (m_bPools) return;
	m_bPools = TTRUE;
	m_oLevel.CreatePools({{ENEMYTYPE_Baton, m_iBatons}, {ENEMYTYPE_BatonElite, m_iElites}});
}

AStreetSpawner& SpawnerFixture::MakeSpawner(const std::vector<P>& a_rParams)
{
	CreatePools();
	ABaseEntity* pEntity = m_oLevel.m_pFactory->CreateEntity(SPAWNER_TYPE);
	AStreetSpawner* pSpawner = Varen::TObject::DynamicCast<AStreetSpawner>(pEntity);
	EXPECT_NE(pSpawner, nullptr);
	pSpawner->SetID(m_iNextID++);
	pSpawner->SetPosition(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	pSpawner->ReadParams(m_oRecords.Make(SPAWNER_TYPE, a_rParams));
	return *pSpawner;
}

void SpawnerFixture::Update(AStreetSpawner& a_rSpawner, TFLOAT a_fDeltaTime)
{
	a_rSpawner.OnUpdate(a_fDeltaTime);
}

void SpawnerFixture::UpdateUntilState(AStreetSpawner& a_rSpawner, TINT a_iState)
{
	// The state is tested before each step, so a spawner already in it is not updated at all.
	for (TINT i = 0; i < 200 && a_rSpawner.GetState() != a_iState; i++) Update(a_rSpawner, 0.05f);
	EXPECT_EQ(a_rSpawner.GetState(), a_iState);
}

void SpawnerFixture::RunUntilSpawned(AStreetSpawner& a_rSpawner)
{
	const TINT iBefore = a_rSpawner.GetNumSpawned();
	// Counts from the value on entry and expects exactly one more: two soldiers out in a single
	// step fail the check.
	for (TINT i = 0; i < 400 && a_rSpawner.GetNumSpawned() == iBefore; i++) Update(a_rSpawner, 0.05f);
	EXPECT_EQ(a_rSpawner.GetNumSpawned(), iBefore + 1);
}

void SpawnerFixture::ClearCameras()
{
	// Resetting first destroys the old cameras before the new ones are constructed; assigning
	// alone would run the old destructor last, over the new set's work.
	m_pCameras.reset();
	m_pCameras = std::make_unique<EntityTest::ViewportCameras>();
}

} // namespace SpawnerTest
