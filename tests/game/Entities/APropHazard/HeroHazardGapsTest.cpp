// What the hero asks of hazards through its neighbours: the hazard that owns a body, whether it
// is a hot plate and its up axis, and the pickups thrown to hazard points (a lost life, the hot
// plate's drained bonus) whose collection gives the point back, or the point given back at once
// when no pickup is free.
#include <gtest/gtest.h>

#include <memory>

#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/APickup.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/APropHazard/APropHazard.h"
#include "tests/game/Entities/APropHazard/HazardTestSupport.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tools/formats/EntityDataBuilder.h"

namespace {

using namespace HazardTest;
using H = APropHazard;
using Varen::TVector4;

class HeroHazardGapsTest : public HazardFixture
{
protected:
	void SetUp() override
	{
		HazardFixture::SetUp();
		VarenFormats::EntityDataBuilder oData;
		for (const char* szClass : {"APickupLife", "APickupBonus"}) oData.m_vecTypes.push_back({szClass, szClass, ""});
		GameTest::AddEntityDataFiles(m_oFiles, oData.Build());
		(new AEntityData)->Load();
		StartEntitySystem();
		(new AEntityHash)->Init(AEntityFactory::GetSingleton(), -525.0f, -525.0f, 525.0f, 525.0f, 66, 66);
		m_pPickups = new APickupManager;
	}
	void TearDown() override
	{
		if (APooledEntityManager* pPools = APooledEntityManager::GetSingleton()) pPools->DestroyPools();
		m_vecEntities.clear();
		AEntityFactory::GetSingleton()->DestroyAllEntities();
		m_pPickups->CheckLevelEnd();
		delete m_pPickups;
		StopEntitySystem();
		AEntityData* pData = AEntityData::GetSingleton();
		pData->Unload();
		delete pData;
		AEntityHash::SetQueryStamp(1);
		HazardFixture::TearDown();
	}
	H& PlateWithOnePoint()
	{
		H& rPlate = Make<H>({P::Text("Mesh", "plate.txs"), P::VectorArray("HazardPointList", {{0, 0, 20, 1}})});
		return rPlate;
	}

	GameTest::ContainerFiles m_oFiles;
	APickupManager* m_pPickups = nullptr;
	APlomNeighbours m_oHero;
};

TEST_F(HeroHazardGapsTest, BodiesNameTheirHazardAndItsKindAndUpAxis)
{
	H& rPlate = Make<H>({P::Text("Mesh", "plate.txs")});
	H& rSpikes = Make<H>({P::Text("Mesh", "bare.txs"), P::Int("Type", H::TYPE_SPIKES)});
	Varen::TMatrix44 oTilted = Varen::TMatrix44::IDENTITY;
	oTilted.AsBasisVector4(1) = TVector4(0, 0, 1, 0);
	rSpikes.SetTransform(oTilted);

	EXPECT_EQ(m_oHero.GetHazardOfBody(rPlate.GetSurfaceRecords()[0].m_pBody), &rPlate);
	EXPECT_EQ(m_oHero.GetHazardOfBody(rSpikes.GetSurfaceRecords()[0].m_pBody), &rSpikes);
	auto pTerrain = std::make_unique<CollisionTest::WorldThing>(Varen::TPhysicsObjectContainer::SHAPE_BOX);
	EXPECT_EQ(m_oHero.GetHazardOfBody(&pTerrain->m_oBody), nullptr);
	EXPECT_EQ(m_oHero.GetHazardOfBody(nullptr), nullptr);
	EXPECT_TRUE(m_oHero.IsHotPlateHazard(&rPlate));
	EXPECT_FALSE(m_oHero.IsHotPlateHazard(&rSpikes));
	EXPECT_TRUE(m_oHero.GetHazardUp(&rPlate) == TVector4(0, -1, 0, 1));
	EXPECT_TRUE(m_oHero.GetHazardUp(&rSpikes) == TVector4(0, 0, -1, 1));
}

TEST_F(HeroHazardGapsTest, ThrownPickupsHoldTheirPointUntilCollectedAndWithoutAPickupThePointReturnsAtOnce)
{
	H& rPlate = PlateWithOnePoint();
	ASpawnPointPool* pPoints = rPlate.GetHazardPointPool();
	APooledEntityManager* pPools = APooledEntityManager::GetSingleton();

	// No pools made: no pickup, the point goes back.
	EXPECT_FALSE(m_oHero.SpawnLostLife(nullptr, &rPlate, TVector4(0, 0, 0, 1), 5.0f));
	EXPECT_TRUE(m_oHero.ThrowHotPlatePickup(nullptr, &rPlate, TVector4(0, 0, 0, 1), 5.0f));
	EXPECT_EQ(pPoints->GetNumFreePoints(), 1);

	pPools->CreatePool(APooledEntityManager::POOL_Life, 1);
	pPools->OnLevelLoaded();
	ASSERT_TRUE(m_oHero.SpawnLostLife(nullptr, &rPlate, TVector4(0, 0, 0, 1), 5.0f));
	EXPECT_EQ(pPoints->GetNumFreePoints(), 0);
	EXPECT_EQ(pPools->GetNumWaiting(APooledEntityManager::POOL_Life), 0);
	// The only point is out: the plate has nothing to throw to.
	EXPECT_FALSE(m_oHero.ThrowHotPlatePickup(nullptr, &rPlate, TVector4(0, 0, 0, 1), 5.0f));
	EXPECT_EQ(m_pPickups->GetNumPickups(), 1);

	// Collecting the life pickup gives the point back.
	APickup* pLife = m_pPickups->GetPickups().Begin().Get()->GetValue();
	ASSERT_NE(pLife, nullptr);
	EXPECT_TRUE(pLife->GetVelocity().MagnitudeSq() > 0.0f) << "launched towards the point";
	pLife->Collect();
	EXPECT_EQ(pPoints->GetNumFreePoints(), 1);
}

} // namespace
