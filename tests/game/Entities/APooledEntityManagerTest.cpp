/*
 * Checks the life of a pooled entity: pools are sized and filled up front, a spawn takes a waiting
 * entity into the world, and a release takes it out and makes it available again. The tests set
 * the sizes first, either through the factory's level setup or with SetMinPoolSize followed by
 * CreatePools, and then spawn. They read the outcome from both sides, the manager's waiting and
 * spawned counts and the factory's entity list. An exhausted or destroyed pool answers a spawn
 * with null.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/APooledEntityManager.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using EntityTest::ATestEntity;
using EntityTest::EntityLevel;
using Varen::TVector4;

// The test framework builds a new fixture for each test, so every test has a level of its own;
// only a loop within one test has to clear its pools itself.
class APooledEntityManagerTest : public testing::Test
{
protected:
	APooledEntityManager& Pools() { return *APooledEntityManager::GetSingleton(); }

	// Spawns at a fixed position, which WaitingEntitiesAreOutOfTheWorld compares against. The
	// result is null when the pool has nothing waiting, so callers check it before use.
	APooledEntity* Spawn(TINT a_ePool, void* a_pOwner = TNULL)
	{
		return Pools().Spawn(a_ePool, TVector4(10, 0, 20, 1), TVector4(1, 0, 0, 0), a_pOwner);
	}

	EntityLevel m_oLevel;
};

// The civilian pool follows the level's count up to 64: 100 civilians give 64 entities, 5 give 5
// and 0 give none. The life pool holds 8 in every case.
TEST_F(APooledEntityManagerTest, TheLevelsPoolsAreSizedFromTheCivilianCountAndTheMinimum)
{
	struct Case
	{
		TINT m_iCivilians;
		TINT m_iCivilianPool;
	};
	for (const Case& rCase : {Case{100, 64}, Case{5, 5}, Case{0, 0}}) {
		// Must be set before CreateLevelPools, which takes the civilian pool's size from it.
		m_oLevel.m_oWorld.m_iCivilians = rCase.m_iCivilians;
		m_oLevel.m_pFactory->CreateLevelPools();
		EXPECT_EQ(Pools().GetNumWaiting(APooledEntityManager::POOL_Civilians), rCase.m_iCivilianPool) << rCase.m_iCivilians;
		EXPECT_EQ(Pools().GetNumWaiting(APooledEntityManager::POOL_Life), 8);
		if (rCase.m_iCivilianPool == 0) {
			EXPECT_EQ(Spawn(APooledEntityManager::POOL_Civilians), nullptr);
		}
		// Empties the manager so that the next case's counts come from its own civilian number
		// alone.
		Pools().DestroyPools();
	}
}

TEST_F(APooledEntityManagerTest, WaitingEntitiesAreOutOfTheWorld)
{
	Pools().SetMinPoolSize(APooledEntityManager::POOL_TimeBonus60, 2);
	Pools().CreatePools();
	EXPECT_EQ(Pools().GetNumWaiting(APooledEntityManager::POOL_TimeBonus60), 2);
	EXPECT_TRUE(m_oLevel.m_pFactory->GetEntities().IsEmpty());
	EXPECT_TRUE(m_oLevel.m_pFactory->GetUnlinkedEntities().IsEmpty());
	Pools().OnLevelLoaded();

	APooledEntity* pEntry = Spawn(APooledEntityManager::POOL_TimeBonus60);
	ASSERT_NE(pEntry, nullptr);
	ATestEntity* pEntity = static_cast<ATestEntity*>(pEntry->GetEntity());
	// Exactly one level-loaded call by now: OnLevelLoaded and the spawn between them must not
	// notify the entity twice.
	EXPECT_EQ(pEntity->m_iLevelLoaded, 1);
	EXPECT_FALSE(pEntity->m_bActive) << "inactive until its spawner says otherwise";
	EXPECT_TRUE(pEntity->IsPooled());
	EXPECT_NE(pEntity->GetHashRef(), nullptr);
	EXPECT_TRUE(m_oLevel.m_pFactory->GetEntities().IsInList(pEntity));
	EXPECT_TRUE(pEntity->GetPosition() == TVector4(10, 0, 20, 1));
	// The remainder brings the pool number within the id table's range, the slot it would occupy
	// if it were used as an id.
	EXPECT_EQ(ABaseEntity::FindIDEntity(pEntity->GetPoolIndex() % ABaseEntity::ENTITY_HASH_SIZE), nullptr)
	    << "pool numbers never enter the id table";

	Pools().Release(pEntry);
	// The entity can still be read after its release, because it goes back to waiting rather than
	// being deleted.
	EXPECT_EQ(pEntity->GetID(), -1);
	EXPECT_EQ(pEntity->GetHashRef(), nullptr);
	EXPECT_FALSE(m_oLevel.m_pFactory->GetEntities().IsInList(pEntity));
	EXPECT_FALSE(pEntity->GetCellPair().IsLinked());
}

TEST_F(APooledEntityManagerTest, TheNinthLifeIsNullAndAReleasedOneComesBack)
{
	m_oLevel.m_pFactory->CreateLevelPools();
	ATestEntity oOwner;
	std::vector<APooledEntity*> vecLives;
	std::set<ABaseEntity*> setEntities;
	for (TINT i = 0; i < 8; i++) {
		vecLives.push_back(Spawn(APooledEntityManager::POOL_Life, &oOwner));
		ASSERT_NE(vecLives.back(), nullptr) << i;
		setEntities.insert(vecLives.back()->GetEntity());
		EXPECT_EQ(static_cast<ATestEntity*>(vecLives.back()->GetEntity())->m_pPoolOwner, &oOwner);
	}
	// A set drops duplicates, so eight members mean that no entity was handed out twice.
	EXPECT_EQ(setEntities.size(), 8u);
	EXPECT_EQ(Spawn(APooledEntityManager::POOL_Life), nullptr);

	// Taken before the release, while the entry is still spawned. With the other seven lives in
	// use, this entity is the only one the next spawn can return.
	ABaseEntity* pReleased = vecLives[3]->GetEntity();
	Pools().Release(vecLives[3]);
	EXPECT_EQ(static_cast<ATestEntity*>(pReleased)->m_pPoolOwner, nullptr);
	APooledEntity* pAgain = Spawn(APooledEntityManager::POOL_Life);
	ASSERT_NE(pAgain, nullptr);
	EXPECT_EQ(pAgain->GetEntity(), pReleased);
	EXPECT_EQ(Pools().FindSpawned(pReleased, APooledEntityManager::POOL_Life), pAgain);
	// The search covers just the pool it is given, so a spawned life is not found among the
	// civilians.
	EXPECT_EQ(Pools().FindSpawned(pReleased, APooledEntityManager::POOL_Civilians), nullptr);
}

TEST_F(APooledEntityManagerTest, PoolNumbersKeepRisingAcrossReleases)
{
	// With a pool of one, all three spawns reuse the same entity, so the rising numbers come from
	// the spawns and not from different entities. A number remembered from an earlier spawn
	// therefore doesn't match the entity's later use.
	Pools().SetMinPoolSize(APooledEntityManager::POOL_TimeBonus30, 1);
	Pools().CreatePools();
	std::vector<TUINT16> vecNumbers;
	for (TINT i = 0; i < 3; i++) {
		APooledEntity* pEntry = Spawn(APooledEntityManager::POOL_TimeBonus30);
		ASSERT_NE(pEntry, nullptr);
		vecNumbers.push_back(pEntry->GetEntity()->GetPoolIndex());
		Pools().Release(pEntry);
	}
	EXPECT_LT(vecNumbers[0], vecNumbers[1]);
	EXPECT_LT(vecNumbers[1], vecNumbers[2]);
	EXPECT_GE(vecNumbers[0], APooledEntityManager::FIRST_POOL_NUMBER);
}

TEST_F(APooledEntityManagerTest, ARestartReturnsEverySpawnedEntityHiddenAndInactive)
{
	m_oLevel.m_pFactory->CreateLevelPools();
	std::vector<ATestEntity*> vecSpawned;
	for (TINT ePool : {1, 1, 2, 4, 4, 4}) {
		APooledEntity* pEntry = Spawn(ePool);
		ASSERT_NE(pEntry, nullptr);
		ATestEntity* pEntity = static_cast<ATestEntity*>(pEntry->GetEntity());
		// Both are switched on first, since a spawned entity starts inactive and the checks after
		// ReleaseAll would otherwise prove nothing about it.
		pEntity->SetVisible(TTRUE);
		pEntity->SetActive(TTRUE);
		vecSpawned.push_back(pEntity);
	}
	Pools().ReleaseAll();
	for (TINT ePool = 0; ePool < APooledEntityManager::POOL_Count; ePool++) EXPECT_EQ(Pools().GetNumSpawned(ePool), 0);
	EXPECT_EQ(Pools().GetNumWaiting(APooledEntityManager::POOL_Life), 8);
	for (ATestEntity* pEntity : vecSpawned) {
		EXPECT_FALSE(pEntity->IsFlagged(ABaseEntity::FLAG_Visible));
		EXPECT_FALSE(pEntity->m_bActive);
		EXPECT_FALSE(m_oLevel.m_pFactory->GetEntities().IsInList(pEntity));
	}
}

TEST_F(APooledEntityManagerTest, ReleasingAnEntryTwiceIsRefused)
{
	Pools().SetMinPoolSize(APooledEntityManager::POOL_Life, 2);
	Pools().CreatePools();
	APooledEntity* pEntry = Spawn(APooledEntityManager::POOL_Life);
	Pools().Release(pEntry);
	// Begins after the first, valid release, so the one assert counted belongs to the second.
	VarenTest::AssertCapture oAsserts;
	Pools().Release(pEntry);
	EXPECT_EQ(oAsserts.Count(), 1u);
	// Still 2, not 3: an entry queued twice could give the same entity to two spawners.
	EXPECT_EQ(Pools().GetNumWaiting(APooledEntityManager::POOL_Life), 2);
}

TEST_F(APooledEntityManagerTest, DestroyingThePoolsLeavesSpawnedEntitiesToTheFactory)
{
	Pools().SetMinPoolSize(APooledEntityManager::POOL_Life, 3);
	Pools().CreatePools();
	// Keeps the entity rather than its entry, as the entity is what outlives DestroyPools, in the
	// factory's list.
	ABaseEntity* pSpawned = Spawn(APooledEntityManager::POOL_Life)->GetEntity();
	Pools().DestroyPools();
	EXPECT_TRUE(m_oLevel.m_pFactory->GetEntities().IsInList(pSpawned));
	EXPECT_EQ(Pools().GetNumWaiting(APooledEntityManager::POOL_Life), 0);
	EXPECT_EQ(Spawn(APooledEntityManager::POOL_Life), nullptr);
}

} // namespace
