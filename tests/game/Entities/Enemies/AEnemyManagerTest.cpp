// The enemy manager: pools from the level's pairs, spawning last in first out, recycling,
// despawning, the create command, component levels and freezing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "game/Console/AConsoleState.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "game/Terrain2/ATerrainValidator.h"
#include "tests/game/Entities/Enemies/EnemyTestSupport.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/TerrainBuilder.h"

using namespace EnemyTest;
using Varen::TVector4;

namespace {

// Checks how the enemy manager fills its pools and moves enemies between them and the level. Pairs
// of type and count make the free lists and a shared pool of update nodes, two per enemy; a spawn
// takes an enemy from the end of its free list and puts one node in the think list and one in the
// perception list, and a despawn gives all of it back. Most tests drive this through EnemyLevel,
// while ARegionRoad feeds the pairs in from a built terrain file. Pools have to be made before
// anything can spawn.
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

// The Error lines that refuse something.
std::vector<std::string> s_vecErrors;

// The sink is a plain function without an object, so what it keeps lies in a variable outside the
// class. Other lines at this level are dropped, which lets the tests count refusals exactly.
void KeepErrors(TINT a_iLevel, const TCHAR* a_szMessage)
{
	if (a_iLevel == 2 && std::string(a_szMessage).find("refused") != std::string::npos) s_vecErrors.push_back(a_szMessage);
}

// The level road of the entity framework's own neighbours over a region of one cell whose enemy
// table holds the pairs; refusing Error lines are kept while it lives.
class ARegionRoad : public AEntityNeighbours
{
public:
	// The initialisers run in the order the members are declared, so the road and the sink are in
	// place before the file is loaded.
	ARegionRoad(EnemyLevel& a_rLevel, const std::vector<std::pair<int32_t, int32_t>>& a_rPairs)
	    : m_pPrevious(Install(this)), m_fnPreviousSink(Varen::TUtil::SetLogSink(KeepErrors))
	{
		// The list outlives the road, so it is emptied here to count the refusals of this road
		// alone.
		s_vecErrors.clear();
		VarenFormats::TerrainBuilder oTerrain;
		oTerrain.m_vecRegions.push_back(VarenFormats::TerrainBuilder::GridRegion(0, 0, 1, 1));
		oTerrain.m_vecRegions[0].m_vecEnemies = a_rPairs;
		a_rLevel.m_oFiles.Add("terrain.vrb", oTerrain.Build());
		EXPECT_EQ(m_oVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
		const TerrainTypes::Header* pHeader = ATerrainValidator::FindHeader(m_oVRB);
		// Points into the data of m_oVRB and is good as long as that member lives; it stays null
		// if the file has no terrain header.
		m_pRegion = pHeader != nullptr ? pHeader->regions.Get() : nullptr;
	}
	~ARegionRoad() override
	{
		// Both hooks are put back, since the road must not stay installed after its end and later
		// log lines belong to the earlier sink.
		Varen::TUtil::SetLogSink(m_fnPreviousSink);
		Install(m_pPrevious);
	}
	const TerrainTypes::Region* GetCurrentRegion() override { return m_pRegion; }

private:
	AEntityNeighbours* m_pPrevious;
	Varen::TUtil::LogSink m_fnPreviousSink;
	Varen::TVRB m_oVRB;
	const TerrainTypes::Region* m_pRegion = nullptr;
};

// Only pools really made count towards the update nodes; an unknown type, or a count past the
// room the level's pools have left, is refused with one Error line before anything is allocated
// for it (type 9 with 53,687,092 enemies once wrapped the node block's size to 64 bytes).
TEST(AEnemyManager, TheRegionsEnemyTableSizesOnlyThePoolsMadeWithinTheirRoom)
{
	const TINT MAX = AEnemyManager::MAX_POOLED_ENEMIES;
	// A refused pair is dropped whole, not cut down to fit, and the pairs after it are still
	// served. In the last row MAX - 1 enemies leave room for one: the pair of 2 is refused, the
	// pair of 1 fits and fills the room.
	const struct
	{
		std::vector<std::pair<int32_t, int32_t>> m_vecPairs;
		// The free enemies expected for types 0 to 3.
		std::vector<TINT> m_vecFree;
		size_t m_uiErrors;
	} aCases[] = {{{{9, 53687092}}, {0, 0, 0, 0}, 1},
	              {{{0, 2}, {9, 53687092}, {1, 3}}, {2, 3, 0, 0}, 1},
	              {{{-1, 4}, {2, 1}}, {0, 0, 1, 0}, 1},
	              {{{0, MAX + 1}, {3, 2}}, {0, 0, 0, 2}, 1},
	              {{{1, 53687092}}, {0, 0, 0, 0}, 1},
	              {{{2, MAX - 1}, {0, 2}, {3, 1}}, {0, 0, MAX - 1, 1}, 1}};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(testing::PrintToString(rCase.m_vecPairs));
		EnemyLevel oLevel;
		{
			// The road lives just for this block; the pools are checked after it is gone, as they
			// belong to the manager.
			ARegionRoad oRoad(oLevel, rCase.m_vecPairs);
			oLevel.m_pFactory->CreateLevelPools();
			EXPECT_EQ(s_vecErrors.size(), rCase.m_uiErrors) << testing::PrintToString(s_vecErrors);
		}
		// Adds up the enemies really made, so refused pairs must not show in the node count. In
		// the second row 2 + 3 = 5 enemies give 10 nodes.
		TINT iPooled = 0;
		for (TINT eType = 0; eType < ENEMYTYPE_COUNT; eType++) {
			EXPECT_EQ(oLevel.Manager().GetFreeList(eType).Size(), rCase.m_vecFree[eType]) << eType;
			iPooled += rCase.m_vecFree[eType];
		}
		EXPECT_EQ(oLevel.Manager().GetUpdateNodePool().Size(), 2 * iPooled);
	}
}

// Calls CreateUpdateNodes directly with a negative total, one just past the limit and one far past
// it. The refusal must come before the allocation, with one Error line.
TEST(AEnemyManager, AnUpdateNodeTotalOutsideThePoolsRoomAllocatesNothing)
{
	for (const TINT iTotal : {-1, AEnemyManager::MAX_POOLED_ENEMIES + 1, 53687092}) {
		SCOPED_TRACE(iTotal);
		EnemyLevel oLevel;
		// Its table is empty; it is here for the log sink that keeps the refusals.
		ARegionRoad oRoad(oLevel, {});
		// Reset after the level and the road are built, so their allocations do not count.
		oLevel.m_oAllocator.ResetCounts();
		oLevel.Manager().CreateUpdateNodes(iTotal);
		EXPECT_EQ(oLevel.m_oAllocator.Mallocs(), 0u);
		EXPECT_EQ(oLevel.Manager().GetUpdateNodePool().Size(), 0);
		EXPECT_EQ(s_vecErrors.size(), 1u);
	}
}

// The manager must not hold on to the data it read first: after Unload and Load its record lies
// elsewhere, and the new value has to come through.
TEST(AEnemyManager, EntityDataLoadedAgainIsReadAgain)
{
	EnemyLevel oLevel;
	// The fallback -1 would show up if the field were not found, so a match means the value was
	// read.
	ASSERT_EQ(oLevel.Manager().GetData().GetInt(AEnemyManager::DATA_PerceptionPeriod, -1), VarenFormats::EnemyManagerData().m_iPerceptionPeriod);
	// The entity data goes and comes back with another perception period, elsewhere in memory.
	AEntityData* pData = AEntityData::GetSingleton();
	// The old data goes before the new files are added, and the Load below then reads those.
	pData->Unload();
	VarenFormats::RecordImage oImage = VarenFormats::EntityDataBuilder().Build();
	VarenFormats::EnemyManagerData oManager;
	oManager.m_iPerceptionPeriod = 7;
	VarenFormats::WriteEnemyManagerData(oImage, oManager);
	GameTest::AddEntityDataFiles(oLevel.m_oFiles, oImage);
	pData->Load();
	EXPECT_EQ(oLevel.Manager().GetData().GetInt(AEnemyManager::DATA_PerceptionPeriod, -1), 7);
}

// In this level mode the pairs of the other types make no pools, so their spawns find nothing to
// take although the table asks for two of every type.
TEST(AEnemyManager, FreePaintPoolsOnlyLeechBots)
{
	EnemyLevel oLevel;
	// Set before the pools are made, because the mode is looked at then.
	oLevel.m_oWorld.m_iLevelMode = 1;
	oLevel.CreatePools({{0, 2}, {1, 2}, {2, 2}, {3, 2}});
	EXPECT_EQ(oLevel.Spawn(ENEMYTYPE_Baton), nullptr);
	EXPECT_EQ(oLevel.Spawn(ENEMYTYPE_Pen), nullptr);
	EXPECT_EQ(oLevel.Spawn(ENEMYTYPE_BatonElite), nullptr);
	EXPECT_NE(oLevel.Spawn(ENEMYTYPE_LeechBot), nullptr);
}

// Follows one enemy out of the pool and back. The free list works as a stack: the last of the
// three goes out first, and once given back it is the next to go out again.
TEST(AEnemyManager, SpawnIsLastInFirstOutAndDespawnGivesTheEnemyBack)
{
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 3}});
	AEnemyManager& rManager = oLevel.Manager();
	const TVector4 vAt(4.0f, 0.0f, -2.0f, 1.0f);
	AEnemy* pFirst = oLevel.Spawn(ENEMYTYPE_Baton, TNULL, vAt);
	ASSERT_NE(pFirst, nullptr);
	EXPECT_EQ(EnemyLevel::Test(pFirst)->m_strLabel, "0c") << "the last enemy of the free list goes first";
	EXPECT_TRUE(pFirst->IsActive());
	EXPECT_TRUE(pFirst->IsLinked()) << "handed to the factory";
	EXPECT_TRUE(pFirst->IsFlagged(ABaseEntity::FLAG_Hashed));
	EXPECT_EQ(pFirst->GetPosition().x, 4.0f);
	EXPECT_EQ(pFirst->GetSpawnPosition().z, -2.0f);
	EXPECT_GE(TINT(pFirst->GetPoolIndex()), 1024) << "a fresh pooled number";
	// One node in either list, taken from the pool of 2 x 3 = 6.
	EXPECT_EQ(rManager.GetUpdateList(AEnemyManager::UPDATELIST_Think).Size(), 1);
	EXPECT_EQ(rManager.GetUpdateList(AEnemyManager::UPDATELIST_Perception).Size(), 1);

	EXPECT_EQ(rManager.Despawn(pFirst), pFirst);
	EXPECT_FALSE(pFirst->IsActive());
	EXPECT_FALSE(pFirst->IsLinked());
	EXPECT_EQ(rManager.GetUpdateNodePool().Size(), 6) << "both update nodes back in the pool";
	EXPECT_EQ(oLevel.m_oNeighbours.CallsStartingWith("ForgetZJumpTarget").size(), 1u);
	// The enemy is back in the pool, so a second despawn must return null and not add it to the
	// free list twice.
	EXPECT_EQ(rManager.Despawn(pFirst), nullptr) << "an enemy that is not active";
	EXPECT_EQ(oLevel.Spawn(ENEMYTYPE_Baton), pFirst) << "despawned last, spawned first";
}

// With the pool empty, a spawn may take over an active enemy only if that one has a pool owner and
// has asked to be removed. The two pens are used to try both conditions one at a time.
TEST(AEnemyManager, AnEmptyPoolRecyclesOnlyAnOwnedEnemyThatAskedToGo)
{
	EnemyLevel oLevel;
	// The baton soldiers' update nodes stay in the pool.
	oLevel.CreatePools({{1, 2}, {0, 2}});
	ARecordingEntity oOwner;
	AEnemy* pUnowned = oLevel.Spawn(ENEMYTYPE_Pen);
	AEnemy* pOwned = oLevel.Spawn(ENEMYTYPE_Pen, &oOwner);
	ASSERT_NE(pOwned, nullptr);
	EXPECT_EQ(oLevel.Spawn(ENEMYTYPE_Pen), nullptr) << "nobody asked to be removed";

	pUnowned->RequestRemoval();
	EXPECT_EQ(oLevel.Spawn(ENEMYTYPE_Pen), nullptr) << "an enemy without a pool owner is never taken";
	EXPECT_TRUE(MessageLog().empty());

	// Lets time pass between the spawns and the recycling, so that waiting afresh differs from
	// keeping the old turn.
	for (TINT i = 0; i < 3; i++) oLevel.Manager().Update(1.0f);
	pOwned->RequestRemoval();
	ARecordingEntity oNewOwner;
	AEnemy* pRecycled = oLevel.Spawn(ENEMYTYPE_Pen, &oNewOwner);
	EXPECT_EQ(pRecycled, pOwned);
	// The former owner is told once, with the enemy as the sender, so it can give up its hold
	// before the enemy serves the new owner.
	ASSERT_EQ(MessageLog().size(), 1u);
	EXPECT_EQ(MessageLog()[0].m_pReceiver, &oOwner);
	EXPECT_EQ(MessageLog()[0].m_pCaller, pOwned);
	EXPECT_EQ(MessageLog()[0].m_iMessage, AEnemyManager::MESSAGE_Recycled);
	EXPECT_EQ(pRecycled->GetPoolOwner(), &oNewOwner);
	EXPECT_EQ(oLevel.Manager().GetActiveList(ENEMYTYPE_Pen).Back()->m_pEnemy, pRecycled) << "moved to the end";
	EXPECT_EQ(oLevel.Manager().GetUpdateList(AEnemyManager::UPDATELIST_Think).Size(), 2)
	    << "a recycled enemy keeps one node per list";
	// Four enemies give 8 nodes and the two active pens hold 4 of them. Thanks to the unused baton
	// soldiers the pool is not empty, so a recycling that took nodes without giving the old ones
	// back would show here.
	EXPECT_EQ(oLevel.Manager().GetUpdateNodePool().Size(), 4);
	EXPECT_EQ(oLevel.Manager().GetUpdateList(AEnemyManager::UPDATELIST_Perception).Back()->m_pEnemy, pRecycled)
	    << "waiting afresh";
}

// Nodes, list entries and enemies must all come from what the pools hold. Repeating the round
// shows that what a despawn gives back is enough for the next spawn.
TEST(AEnemyManager, SpawningAndDespawningAllocateNothing)
{
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 4}, {2, 2}});
	// Counting starts after the pools are made, since making them does allocate.
	oLevel.m_oAllocator.ResetCounts();
	for (TINT iRound = 0; iRound < 3; iRound++) {
		AEnemy* apEnemies[3] = {oLevel.Spawn(ENEMYTYPE_Baton), oLevel.Spawn(ENEMYTYPE_Baton), oLevel.Spawn(ENEMYTYPE_LeechBot)};
		for (TINT iFrame = 0; iFrame < 4; iFrame++) oLevel.Manager().Update(0.1f);
		for (AEnemy* pEnemy : apEnemies) ASSERT_NE(oLevel.Manager().Despawn(pEnemy), nullptr);
	}
	EXPECT_EQ(oLevel.m_oAllocator.Mallocs(), 0u);
}

// Sets the console variable as a player would and lets the next update act on it. Names match in
// any case, but must be whole: the beginning of a class name spawns nothing.
TEST(AEnemyManager, TheCreateCommandSpawnsNearTheHeroInAnyCase)
{
	struct Case
	{
		const char* m_szValue;
		// The enemy type expected, or -1 for none; as the types start at 0, -1 matches no list
		// below.
		TINT m_eSpawned;
	};
	const Case aCases[] = {{"aleechbot2", ENEMYTYPE_LeechBot}, {"ASOOTY_PEN", ENEMYTYPE_Pen}, {"ASooty", -1}, {"ACiv", -1}};
	for (const Case& rCase : aCases) {
		EnemyLevel oLevel;
		oLevel.CreatePools({{0, 1}, {1, 1}, {2, 1}, {3, 1}});
		AHeroDouble oHero;
		oHero.SetPosition(TVector4(10.0f, 2.0f, -4.0f, 1.0f));
		oLevel.m_oNeighbours.AddHero(&oHero);
		AConsoleVar* pCreate = AConsoleState::FindVariable("enemy_create");
		ASSERT_NE(pCreate, nullptr);
		pCreate->SetString(rCase.m_szValue);
		oLevel.Manager().Update(0.1f);
		// The command is cleared whether or not it named an enemy, otherwise it would be run again
		// on the next update.
		EXPECT_STREQ(pCreate->GetString(), "") << rCase.m_szValue;
		for (TINT eType = 0; eType < ENEMYTYPE_COUNT; eType++) {
			const AEnemyManager::EnemyList& rActive = oLevel.Manager().GetActiveList(eType);
			EXPECT_EQ(rActive.Size(), eType == rCase.m_eSpawned ? 1 : 0) << rCase.m_szValue << " type " << eType;
			if (eType != rCase.m_eSpawned || rActive.IsEmpty()) continue;
			AEnemy* pEnemy = rActive.Front()->m_pEnemy;
			// The offset from the hero is 3, -5, 3: from (10, 2, -4) to (13, -3, -1), with y
			// pointing down.
			EXPECT_EQ(pEnemy->GetPosition().x, 13.0f);
			EXPECT_EQ(pEnemy->GetPosition().y, -3.0f) << "five above the hero";
			EXPECT_EQ(pEnemy->GetPosition().z, -1.0f);
			// Without an owner it is not open to recycling.
			EXPECT_EQ(pEnemy->GetPoolOwner(), nullptr);
		}
	}
}

TEST(AEnemyManager, ComponentLevelsParkTheirKinds)
{
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 1}});
	AEnemy* pEnemy = oLevel.Spawn(ENEMYTYPE_Baton);
	ASSERT_NE(pEnemy, nullptr);
	// Without a model the test enemy has no model and no FX break-point component (kinds 1, 2).
	const char* aszParked[3] = {"--------", "p--p----", "p--ppppp"};
	// Builds one character per component kind and compares it with the row of the level: at level
	// 0 nothing is parked, at level 1 kinds 0 and 3, at level 2 also kinds 4 to 7.
	for (TINT iLevel = 0; iLevel < 3; iLevel++) {
		oLevel.Manager().SetComponentLevel(pEnemy, TUINT8(iLevel));
		std::string strParked;
		for (TINT eKind = 0; eKind < AEnemy::COMPONENT_Count; eKind++) {
			AEntityComponent2* pComponent = pEnemy->GetComponent(eKind);
			const auto& rParked = oLevel.Manager().GetComponentManager(eKind).GetList(AEnemyComponentManager::LIST_Parked);
			// The null check comes first, because a kind the enemy lacks has nothing to look up
			// and counts as not parked.
			strParked += pComponent != nullptr && rParked.IsInList(pComponent) ? 'p' : '-';
		}
		EXPECT_EQ(strParked, aszParked[iLevel]) << "level " << iLevel;
	}
	const auto& rUpdated = oLevel.Manager().GetComponentManager(AEnemy::COMPONENT_Schedule).GetList(AEnemyComponentManager::LIST_Updated);
	// The motor and the pathfinding need a collision world; the schedule shows the pass.
	pEnemy->GetComponent(AEnemy::COMPONENT_Motor)->SetEnabled(TFALSE);
	pEnemy->GetComponent(AEnemy::COMPONENT_Pathfinding)->SetEnabled(TFALSE);
	oLevel.Manager().SetComponentLevel(pEnemy, AEnemy::COMPONENTLEVEL_AIOnly);
	// Fatal, since the update count below says nothing if the schedule is not in the updated list.
	ASSERT_TRUE(rUpdated.IsInList(pEnemy->GetComponent(AEnemy::COMPONENT_Schedule)));
	oLevel.Manager().Update(0.1f);
	EXPECT_EQ(EnemyLevel::Test(pEnemy)->Schedule()->m_iUpdates, 1);
	pEnemy->Activate(TFALSE, TFALSE);
	EXPECT_EQ(pEnemy->GetComponentLevel(), AEnemy::COMPONENTLEVEL_None) << "an inactive enemy updates nothing";
	oLevel.Manager().Update(0.1f);
	// Still 1: the second update must pass over the inactive enemy.
	EXPECT_EQ(EnemyLevel::Test(pEnemy)->Schedule()->m_iUpdates, 1);
}

// Targets are cleared at the change from unfrozen to frozen, not for as long as the freeze lasts.
TEST(AEnemyManager, FreezingClearsEveryTargetOnce)
{
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 2}});
	AHeroDouble oHero;
	oLevel.Manager().AddTarget(&oHero);
	AEnemy* apEnemies[2] = {oLevel.Spawn(ENEMYTYPE_Baton), oLevel.Spawn(ENEMYTYPE_Baton)};
	for (AEnemy* pEnemy : apEnemies) pEnemy->GetBehaviour()->SetTarget(&oHero);
	oLevel.Manager().SetAIFrozen(TTRUE);
	EXPECT_TRUE(AEnemyBehaviour::IsAIFrozen());
	for (AEnemy* pEnemy : apEnemies) EXPECT_EQ(pEnemy->GetBehaviour()->GetTarget(), nullptr);
	// Given a target again while frozen, so a second clearing would be noticed.
	apEnemies[0]->GetBehaviour()->SetTarget(&oHero);
	oLevel.Manager().SetAIFrozen(TTRUE);
	EXPECT_EQ(apEnemies[0]->GetBehaviour()->GetTarget(), &oHero) << "the same value again does nothing";
	// Thawing must leave the target alone as well.
	oLevel.Manager().SetAIFrozen(TFALSE);
	EXPECT_FALSE(AEnemyBehaviour::IsAIFrozen());
	EXPECT_EQ(apEnemies[0]->GetBehaviour()->GetTarget(), &oHero);
}

// DespawnAll moves the active enemies of one type back to its free list and leaves other types
// alone; DestroyAll then gives back the memory of the pools themselves.
TEST(AEnemyManager, DespawnAllEmptiesOneTypeAndDestroyAllFreesThePools)
{
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 2}, {1, 2}});
	oLevel.Spawn(ENEMYTYPE_Baton);
	oLevel.Spawn(ENEMYTYPE_Baton);
	// Stays active up to DestroyAll, to show what becomes of an enemy that is not in a pool at
	// that moment.
	oLevel.Spawn(ENEMYTYPE_Pen);
	oLevel.Manager().DespawnAll(ENEMYTYPE_Baton);
	EXPECT_EQ(oLevel.Manager().GetActiveList(ENEMYTYPE_Baton).Size(), 0);
	EXPECT_EQ(oLevel.Manager().GetFreeList(ENEMYTYPE_Baton).Size(), 2);
	EXPECT_EQ(oLevel.Manager().GetActiveList(ENEMYTYPE_Pen).Size(), 1);

	oLevel.Manager().DestroyAll();
	EXPECT_EQ(oLevel.m_oAllocator.LiveBlocks(), 0u) << "every node and the update-node array freed";
	for (TINT eType = 0; eType < ENEMYTYPE_COUNT; eType++) {
		EXPECT_TRUE(oLevel.Manager().GetFreeList(eType).IsEmpty());
		EXPECT_TRUE(oLevel.Manager().GetActiveList(eType).IsEmpty());
	}
	EXPECT_EQ(oLevel.m_pFactory->GetEntities().Size(), 1) << "the active pen soldier is the factory's to delete";
}

// Goes through the real neighbours and the state services instead of the manager's own methods, so
// it covers the wiring between them.
TEST(AEnemyManager, TheLoaderAndTheGameStatesReachTheManager)
{
	EnemyLevel oLevel;
	// The level road's calls, as the entity framework's own neighbours make them.
	AEntityNeighbours oRoad;
	// Enemies first, then their update nodes: the count of 2 makes 2 x 2 = 4 nodes.
	oRoad.CreateEnemies(ENEMYTYPE_Pen, 2);
	oRoad.CreateEnemyRecords(2);
	oRoad.LoadEnemyModels();
	oRoad.FinishEnemies();
	EXPECT_EQ(oLevel.Manager().GetFreeList(ENEMYTYPE_Pen).Size(), 2);
	EXPECT_EQ(oLevel.Manager().GetUpdateNodePool().Size(), 4);
	// Both enemies still wait in the pool, so their behaviours are parked and not updated.
	EXPECT_EQ(oLevel.Manager().GetComponentManager(AEnemy::COMPONENT_Behaviour).GetList(AEnemyComponentManager::LIST_Parked).Size(), 2);
	ASSERT_NE(oLevel.Spawn(ENEMYTYPE_Pen), nullptr);
	AGameStateServices oServices;
	oServices.Tick(AGameStateServices::SYSTEM_Enemies, 1.0f);
	// One active enemy and one tick leave one entry in the job log.
	EXPECT_EQ(JobLog().size(), 1u) << "the states' tick is the manager's update";
}

} // namespace
