// The enemy manager: pools from the level's pairs, spawning last in first out, recycling,
// despawning, the create command, component levels and freezing.

#include <gtest/gtest.h>

#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "tests/game/Entities/Enemies/EnemyTestSupport.h"

using namespace EnemyTest;
using Varen::TVector4;

namespace {

TEST(AEnemyManager, PoolsFollowTheLevelPairsAndRefuseBadOnes)
{
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 2}, {1, 1}, {2, 3}, {7, 2}, {3, -1}});
	AEnemyManager& rManager = oLevel.Manager();
	EXPECT_EQ(rManager.GetFreeList(0).Size(), 2);
	EXPECT_EQ(rManager.GetFreeList(1).Size(), 1);
	EXPECT_EQ(rManager.GetFreeList(2).Size(), 3);
	EXPECT_EQ(rManager.GetFreeList(3).Size(), 0) << "a negative count is refused";
	EXPECT_EQ(rManager.GetUpdateNodePool().Size(), 2 * 6) << "two update nodes per pooled enemy";
	for (TINT eType = 0; eType < ENEMYTYPE_COUNT; eType++) {
		for (AEnemyManager::EnemyList::Iterator it = rManager.GetFreeList(eType).Begin(); it != rManager.GetFreeList(eType).End(); ++it) {
			AEnemy* pEnemy = it->m_pEnemy;
			EXPECT_FALSE(pEnemy->IsActive());
			EXPECT_FALSE(pEnemy->IsLinked()) << "a pooled enemy is outside the factory's world";
			EXPECT_FALSE(pEnemy->IsFlagged(ABaseEntity::FLAG_Hashed));
			EXPECT_EQ(pEnemy->GetEnemyType(), eType);
		}
	}
	EXPECT_EQ(oLevel.Spawn(7), nullptr) << "a type outside the table is never a list index";
}

TEST(AEnemyManager, FreePaintPoolsOnlyLeechBots)
{
	EnemyLevel oLevel;
	oLevel.m_oWorld.m_iLevelMode = 1;
	oLevel.CreatePools({{0, 2}, {1, 2}, {2, 2}, {3, 2}});
	EXPECT_EQ(oLevel.Spawn(ENEMYTYPE_Baton), nullptr);
	EXPECT_EQ(oLevel.Spawn(ENEMYTYPE_Pen), nullptr);
	EXPECT_EQ(oLevel.Spawn(ENEMYTYPE_BatonElite), nullptr);
	EXPECT_NE(oLevel.Spawn(ENEMYTYPE_LeechBot), nullptr);
}

} // namespace
