#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Terrain2/ATerrainValidator.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tools/formats/TerrainBuilder.h"

namespace {

using EntityTest::FakeNeighbours;
using M = AEntityNeighbours;

std::string Create(M::MANAGER a_eManager, const char* a_szAlso = "")
{
	return "create " + std::to_string(a_eManager) + a_szAlso;
}

std::string Destroy(M::MANAGER a_eManager, const char* a_szAlso = "")
{
	return "destroy " + std::to_string(a_eManager) + a_szAlso;
}

// The recording shows which of the factory, the pools and the hash existed at each call, so the
// real managers' places in the order show too.
TEST(AEntitySystemTest, StartAndStopMakeAndDestroyTheManagersInTheirOrders)
{
	FakeNeighbours oWorld;
	StartEntitySystem();
	EXPECT_EQ(oWorld.m_vecCalls,
	          (std::vector<std::string>{Create(M::MANAGER_LevelDataResources), Create(M::MANAGER_AnimationPoseFactory),
	                                    Create(M::MANAGER_AINetwork), Create(M::MANAGER_BuildPathJobQueue),
	                                    Create(M::MANAGER_MovementData, " factory"), Create(M::MANAGER_PickupableData, " factory"),
	                                    Create(M::MANAGER_ShakerData, " factory"), Create(M::MANAGER_CharData, " factory"),
	                                    Create(M::MANAGER_ProjectileManager, " factory"), Create(M::MANAGER_MoveProbes, " factory"),
	                                    Create(M::MANAGER_EnemyManager, " factory pools"), Create(M::MANAGER_FXSurfaceLists, " factory pools"),
	                                    Create(M::MANAGER_PickupData, " factory pools"), Create(M::MANAGER_GndMotorList, " factory pools"),
	                                    Create(M::MANAGER_PlatformManager, " factory pools"),
	                                    Create(M::MANAGER_SpawnedCivManager, " factory pools")}));
	VarenFormats::TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(VarenFormats::TerrainBuilder::GridRegion(0, 0, 2, 2));
	GameTest::ContainerFiles oFiles;
	oFiles.Add("terrain.vrb", EntityTest::ToContainer(oTerrain.Build()));
	Varen::TVRB oVRB;
	ASSERT_EQ(oVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
	CreateEntityHash(*ATerrainValidator::FindHeader(oVRB));

	oWorld.m_vecCalls.clear();
	StopEntitySystem();
	EXPECT_EQ(oWorld.m_vecCalls,
	          (std::vector<std::string>{Destroy(M::MANAGER_SpawnedCivManager, " factory pools hash"),
	                                    Destroy(M::MANAGER_ProjectileManager, " factory pools hash"),
	                                    Destroy(M::MANAGER_EnemyManager, " factory hash"), Destroy(M::MANAGER_MoveProbes, " factory hash"),
	                                    Destroy(M::MANAGER_WaypointFreeList, " factory hash"),
	                                    Destroy(M::MANAGER_FXSurfaceLists, " factory hash"),
	                                    Destroy(M::MANAGER_MovementData, " factory hash"), Destroy(M::MANAGER_PickupableData, " factory hash"),
	                                    Destroy(M::MANAGER_ShakerData, " factory hash"), Destroy(M::MANAGER_CharData, " factory hash"),
	                                    Destroy(M::MANAGER_AINetwork, " factory hash"), Destroy(M::MANAGER_BuildPathJobQueue, " factory hash"),
	                                    Destroy(M::MANAGER_AnimationPoseFactory, " hash"), Destroy(M::MANAGER_LevelDataResources),
	                                    Destroy(M::MANAGER_PickupData), Destroy(M::MANAGER_WaypointData),
	                                    Destroy(M::MANAGER_PlatformManager)}));
	EXPECT_EQ(AEntityFactory::GetSingleton(), nullptr);
	EXPECT_EQ(APooledEntityManager::GetSingleton(), nullptr);
	EXPECT_EQ(AEntityHash::GetSingleton(), nullptr);

	// A stop without a start destroys nothing that is not there.
	StopEntitySystem();
}

TEST(AEntitySystemTest, TheHashCoversTheRegionAndTwoCellsAroundInSixteenUnitSquares)
{
	VarenFormats::TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(VarenFormats::TerrainBuilder::GridRegion(1000, 2000, 10, 6));
	GameTest::ContainerFiles oFiles;
	oFiles.Add("terrain.vrb", EntityTest::ToContainer(oTerrain.Build()));
	Varen::TVRB oVRB;
	ASSERT_EQ(oVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
	const TerrainTypes::Header* pHeader = ATerrainValidator::FindHeader(oVRB);
	ASSERT_NE(pHeader, nullptr);

	CreateEntityHash(*pHeader);
	AEntityHash* pHash = AEntityHash::GetSingleton();
	ASSERT_NE(pHash, nullptr);
	EXPECT_EQ(pHash->GetXMin(), 700.0f);
	EXPECT_EQ(pHash->GetZMin(), 1700.0f);
	EXPECT_EQ(pHash->GetXMax(), 2800.0f);
	EXPECT_EQ(pHash->GetZMax(), 3200.0f);
	EXPECT_EQ(pHash->GetXDiv(), 131);
	EXPECT_EQ(pHash->GetZDiv(), 94);
	delete pHash;
}

} // namespace
