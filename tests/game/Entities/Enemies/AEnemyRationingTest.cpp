// The rationing of the enemies' two expensive AI jobs: per update at most one perception refresh or
// one refresh of the known enemies, the longest-waiting enemy first and the enemy just perceived
// next; the update lists resorted every 60th update.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/game/Entities/Enemies/EnemyTestSupport.h"

using namespace EnemyTest;

namespace {

struct RationingCase
{
	TINT m_iPerceptionPeriod;
	TINT m_iThinkPeriod;
	TINT m_iEnemies;
	// The job of each update, "-" for none; the think time is the enemy's wait in seconds.
	std::vector<std::string> m_vecJobs;
};

// Updates of one second. Enemies are spawned as 0c, 0b, 0a; the first resort puts the one
// spawned last at the head of both lists.
const RationingCase s_aCases[] = {
	{1, 1, 1, {"perceive 0a", "perceive 0a", "perceive 0a", "perceive 0a"}},
	{1, 1, 3, {"perceive 0a", "perceive 0b", "perceive 0c", "perceive 0a", "perceive 0b", "perceive 0c"}},
	{2, 2, 1, {"perceive 0a", "think 0a 2", "perceive 0a", "think 0a 2", "perceive 0a"}},
	{2, 2, 3,
	 {"perceive 0a", "think 0a 2", "perceive 0b", "think 0b 4", "perceive 0c", "think 0c 6", "perceive 0a",
	  "think 0a 6"}},
	// The think countdown still runs (2 of 4) when the enemy just perceived is served.
	{2, 4, 1, {"perceive 0a", "think 0a 2", "perceive 0a", "think 0a 2", "perceive 0a", "think 0a 2"}},
	// A free update refreshes no known enemies while the think countdown runs.
	{3, 3, 1, {"perceive 0a", "think 0a 2", "-", "perceive 0a", "think 0a 3", "-", "perceive 0a"}},
	{3, 1, 1, {"perceive 0a", "think 0a 2", "think 0a 1", "perceive 0a", "think 0a 2", "think 0a 1", "perceive 0a"}},
	{3, 1, 3,
	 {"perceive 0a", "think 0a 2", "think 0b 3", "perceive 0b", "think 0b 2", "think 0c 6", "perceive 0c"}},
};

TEST(AEnemyRationing, AtMostOneJobPerUpdateMostOverdueFirst)
{
	for (const RationingCase& rCase : s_aCases) {
		LevelData oData;
		oData.m_oManager.m_iPerceptionPeriod = rCase.m_iPerceptionPeriod;
		oData.m_oManager.m_iThinkPeriod = rCase.m_iThinkPeriod;
		EnemyLevel oLevel(oData);
		oLevel.CreatePools({{0, rCase.m_iEnemies}});
		for (TINT i = 0; i < rCase.m_iEnemies; i++) ASSERT_NE(oLevel.Spawn(ENEMYTYPE_Baton), nullptr);
		std::vector<std::string> vecJobs;
		for (size_t iUpdate = 0; iUpdate < rCase.m_vecJobs.size(); iUpdate++) {
			JobLog().clear();
			oLevel.Manager().Update(1.0f);
			ASSERT_LE(JobLog().size(), 1u) << "update " << iUpdate;
			vecJobs.push_back(JobLog().empty() ? "-" : JobLog()[0]);
		}
		EXPECT_EQ(vecJobs, rCase.m_vecJobs) << "periods (" << rCase.m_iPerceptionPeriod << ", " << rCase.m_iThinkPeriod
		                                    << ") with " << rCase.m_iEnemies << " enemies";
	}
}

TEST(AEnemyRationing, APeriodBelowOneFrameMeansEveryUpdate)
{
	LevelData oData;
	oData.m_oManager.m_iPerceptionPeriod = INT32_MIN;
	oData.m_oManager.m_iThinkPeriod = -5;
	EnemyLevel oLevel(oData);
	oLevel.CreatePools({{0, 2}});
	oLevel.Spawn(ENEMYTYPE_Baton);
	oLevel.Spawn(ENEMYTYPE_Baton);
	std::vector<std::string> vecJobs;
	for (TINT i = 0; i < 4; i++) {
		JobLog().clear();
		oLevel.Manager().Update(1.0f);
		vecJobs.push_back(JobLog().empty() ? "-" : JobLog()[0]);
	}
	EXPECT_EQ(vecJobs, (std::vector<std::string>{"perceive 0a", "perceive 0b", "perceive 0a", "perceive 0b"}));
	EXPECT_EQ(oLevel.Manager().GetPerceptionCountdown(), 0);
}

TEST(AEnemyRationing, ADespawnedPerceiverIsNotRefreshedAfterwards)
{
	LevelData oData;
	oData.m_oManager.m_iPerceptionPeriod = 2;
	oData.m_oManager.m_iThinkPeriod = 2;
	EnemyLevel oLevel(oData);
	oLevel.CreatePools({{0, 2}});
	AEnemy* pFirst = oLevel.Spawn(ENEMYTYPE_Baton);
	oLevel.Spawn(ENEMYTYPE_Baton);
	oLevel.Manager().Update(1.0f);
	ASSERT_EQ(JobLog(), std::vector<std::string>{"perceive 0a"});
	JobLog().clear();
	oLevel.Manager().Despawn(oLevel.Manager().GetActiveList(ENEMYTYPE_Baton).Back()->m_pEnemy);
	oLevel.Manager().Update(1.0f);
	EXPECT_EQ(JobLog(), std::vector<std::string>{"think " + EnemyLevel::Test(pFirst)->m_strLabel + " 2"})
	    << "the remaining enemy, waiting longest, takes the free update";
}

TEST(AEnemyRationing, TheListsAreResortedEverySixtiethUpdate)
{
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 1}});
	oLevel.Spawn(ENEMYTYPE_Baton);
	EXPECT_EQ(oLevel.Manager().GetResortCountdown(), 0);
	oLevel.Manager().Update(0.1f);
	EXPECT_EQ(oLevel.Manager().GetResortCountdown(), 60) << "the first update resorts";
	for (TINT i = 0; i < 59; i++) oLevel.Manager().Update(0.1f);
	EXPECT_EQ(oLevel.Manager().GetResortCountdown(), 1);
	oLevel.Manager().Update(0.1f);
	EXPECT_EQ(oLevel.Manager().GetResortCountdown(), 60);
}

TEST(AEnemyRationing, AnEmptyUpdateNodePoolLeavesAnEnemyWithoutJobs)
{
	EnemyLevel oLevel;
	oLevel.Manager().CreatePool(ENEMYTYPE_Baton, 2);
	oLevel.Manager().CreateUpdateNodes(1);
	oLevel.Manager().PrepareComponents();
	oLevel.Manager().FinishLevelLoad();
	AEnemy* pServed = oLevel.Spawn(ENEMYTYPE_Baton);
	AEnemy* pLeft = oLevel.Spawn(ENEMYTYPE_Baton);
	ASSERT_NE(pLeft, nullptr) << "spawned all the same";
	EXPECT_TRUE(pLeft->IsActive());
	EXPECT_EQ(oLevel.Manager().GetUpdateList(AEnemyManager::UPDATELIST_Think).Size(), 1);
	EXPECT_EQ(oLevel.Manager().GetUpdateList(AEnemyManager::UPDATELIST_Perception).Size(), 1);
	EXPECT_EQ(oLevel.Manager().GetUpdateList(AEnemyManager::UPDATELIST_Think).Front()->m_pEnemy, pServed);
}

} // namespace
