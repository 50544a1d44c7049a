/*
 * Starts and stops the entity system and checks which managers exist at each point, then checks
 * what the pose factory reads and how large the entity hash is made. The first test compares the
 * recorded calls as whole lists, so a swapped, missing or extra manager call fails it. The
 * managers are reached through global singletons, which outlive a test unless something destroys
 * them. The first test therefore checks that a stop leaves them null, and the last deletes the
 * hash it made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Animation/AAnimationPoseFactory.h"
#include "game/Entities/AAINetwork.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APlatformManager.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/AVRBResource.h"
#include "game/Entities/AWaypointData.h"
#include "game/Entities/AZJumpData.h"
#include "game/Terrain2/ATerrainValidator.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tools/formats/TerrainBuilder.h"

namespace {

using EntityTest::FakeNeighbours;
using M = AEntityNeighbours;

// Builds the text expected for one recorded creation: the manager's enum number followed by the
// state suffix. Nothing is put between the two, so a suffix has to bring its own leading space, as
// in " poses factory".
std::string Create(M::MANAGER a_eManager, const char* a_szAlso = "")
{
	return "create " + std::to_string(a_eManager) + a_szAlso;
}

std::string Destroy(M::MANAGER a_eManager, const char* a_szAlso = "")
{
	return "destroy " + std::to_string(a_eManager) + a_szAlso;
}

// The recording shows which of the pose factory, the entity factory, the pools and the hash
// existed at each call, so the real managers' places in the order show too.
TEST(AEntitySystemTest, StartAndStopMakeAndDestroyTheManagersInTheirOrders)
{
	// Has to exist before the start, or the creation calls would not be recorded.
	FakeNeighbours oWorld;
	StartEntitySystem();
	// The suffixes place the real managers between the recorded calls: the poses exist before the
	// first call, the factory appears between the first and second, and the pools between
	// MANAGER_MoveProbes and MANAGER_EnemyManager.
	EXPECT_EQ(oWorld.m_vecCalls,
	          (std::vector<std::string>{Create(M::MANAGER_BuildPathJobQueue, " poses"),
	                                    Create(M::MANAGER_ShakerData, " poses factory"), Create(M::MANAGER_CharData, " poses factory"),
	                                    Create(M::MANAGER_ProjectileManager, " poses factory"), Create(M::MANAGER_MoveProbes, " poses factory"),
	                                    Create(M::MANAGER_EnemyManager, " poses factory pools"),
	                                    Create(M::MANAGER_FXSurfaceLists, " poses factory pools"),
	                                    Create(M::MANAGER_SpawnedCivManager, " poses factory pools")}));
	EXPECT_EQ(AAnimationPoseFactory::GetSingleton()->GetPoseVRB(), nullptr) << "no entity data";
	ASSERT_NE(AVRBResourceManager::GetSingleton(), nullptr);
	EXPECT_EQ(AVRBResourceManager::GetSingleton()->GetCount(), 0) << "the registry starts empty";
	EXPECT_NE(APlatformManager::GetSingleton(), nullptr);
	EXPECT_NE(AAINetwork::GetSingleton(), nullptr);
	EXPECT_NE(AGndMotorList::GetSingleton(), nullptr);
	EXPECT_TRUE(AGndMotorComponent::IsUsingFallbackData()) << "no entity data: the motors' built-in tuning";
	// Neither object is kept or deleted here. StopEntitySystem is expected to destroy both, which
	// the null checks on their singletons confirm further down.
	new AWaypointData(nullptr);
	new AZJumpData(nullptr);
	VarenFormats::TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(VarenFormats::TerrainBuilder::GridRegion(0, 0, 2, 2));
	GameTest::ContainerFiles oFiles;
	oFiles.Add("terrain.vrb", oTerrain.Build());
	Varen::TVRB oVRB;
	ASSERT_EQ(oVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
	// With the hash made before the stop, every destroy record can show whether it still exists.
	CreateEntityHash(*ATerrainValidator::FindHeader(oVRB));

	// Drops the creation records so that the next comparison sees the stop's calls alone.
	oWorld.m_vecCalls.clear();
	StopEntitySystem();
	// Not the start order reversed: the pools go between MANAGER_ProjectileManager and
	// MANAGER_EnemyManager, while poses, factory and hash outlast the last recorded call.
	EXPECT_EQ(oWorld.m_vecCalls,
	          (std::vector<std::string>{Destroy(M::MANAGER_SpawnedCivManager, " poses factory pools hash"),
	                                    Destroy(M::MANAGER_ProjectileManager, " poses factory pools hash"),
	                                    Destroy(M::MANAGER_EnemyManager, " poses factory hash"),
	                                    Destroy(M::MANAGER_MoveProbes, " poses factory hash"),
	                                    Destroy(M::MANAGER_WaypointFreeList, " poses factory hash"),
	                                    Destroy(M::MANAGER_FXSurfaceLists, " poses factory hash"),
	                                    Destroy(M::MANAGER_ShakerData, " poses factory hash"),
	                                    Destroy(M::MANAGER_CharData, " poses factory hash"),
	                                    Destroy(M::MANAGER_BuildPathJobQueue, " poses factory hash")}));
	EXPECT_EQ(AEntityFactory::GetSingleton(), nullptr);
	EXPECT_EQ(AAINetwork::GetSingleton(), nullptr);
	EXPECT_EQ(APooledEntityManager::GetSingleton(), nullptr);
	EXPECT_EQ(AEntityHash::GetSingleton(), nullptr);
	EXPECT_EQ(AAnimationPoseFactory::GetSingleton(), nullptr);
	EXPECT_EQ(AVRBResourceManager::GetSingleton(), nullptr);
	EXPECT_EQ(APlatformManager::GetSingleton(), nullptr);
	EXPECT_EQ(AGndMotorList::GetSingleton(), nullptr);
	EXPECT_EQ(AWaypointData::GetSingleton(), nullptr) << "the level-data holders go with the entity system";
	EXPECT_EQ(AZJumpData::GetSingleton(), nullptr);

	// A stop without a start destroys nothing that is not there.
	StopEntitySystem();
}

TEST(AEntitySystemTest, ThePoseFactoryReadsTheEntityDatasPoseContainer)
{
	EntityTest::EntityLevel oLevel;
	ASSERT_NE(AAnimationPoseFactory::GetSingleton(), nullptr);
	EXPECT_EQ(AAnimationPoseFactory::GetSingleton()->GetPoseVRB(),
	          AEntityData::GetSingleton()->GetVRB(AEntityData::FILE_PoseData));
	EXPECT_NE(AAnimationPoseFactory::GetSingleton()->GetPoseVRB(), nullptr);
}

TEST(AEntitySystemTest, TheHashCoversTheRegionAndTwoCellsAroundInSixteenUnitSquares)
{
	VarenFormats::TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(VarenFormats::TerrainBuilder::GridRegion(1000, 2000, 10, 6));
	GameTest::ContainerFiles oFiles;
	oFiles.Add("terrain.vrb", oTerrain.Build());
	Varen::TVRB oVRB;
	ASSERT_EQ(oVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
	const TerrainTypes::Header* pHeader = ATerrainValidator::FindHeader(oVRB);
	ASSERT_NE(pHeader, nullptr);

	CreateEntityHash(*pHeader);
	AEntityHash* pHash = AEntityHash::GetSingleton();
	ASSERT_NE(pHash, nullptr);
	// The 10 by 6 cells plus two on each side give 14 by 10, and the expected extents of 2100 by
	// 1500 make a cell 150 wide. So x runs from 1000 - 300 = 700 to 1000 + 1500 + 300 = 2800.
	EXPECT_EQ(pHash->GetXMin(), 700.0f);
	EXPECT_EQ(pHash->GetZMin(), 1700.0f);
	EXPECT_EQ(pHash->GetXMax(), 2800.0f);
	EXPECT_EQ(pHash->GetZMax(), 3200.0f);
	// The division count is rounded to the nearest whole number: 2100 / 16 = 131.25 gives 131, and
	// 1500 / 16 = 93.75 gives 94.
	EXPECT_EQ(pHash->GetXDiv(), 131);
	EXPECT_EQ(pHash->GetZDiv(), 94);
	// No entity system was started in this test, so nothing else would destroy the hash and its
	// singleton would carry over into later tests.
	delete pHash;
}

} // namespace
