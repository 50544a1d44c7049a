/*
 * Writes the sample level's files afresh for each test, loads them as containers and checks them
 * through the game's own readers. The checks go from the terrain grid and a full run of the entity
 * loader to type records, state data, pose maps and the level's points. A test first makes sure
 * that a container loads and that its symbol exists, then follows the pointers inside it. The log
 * capture is emptied at the end of SetUp, so the tests that finish by looking for errors or
 * warnings see just what their own reading caused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityLoader.h"
#include "game/Entities/ANavMarkers.h"
#include "game/Entities/AFXBreakpointComponent.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/AProp.h"
#include "game/Entities/AWaypointData.h"
#include "game/Entities/AZJumpData.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "game/Entities/ABoss/ABoss.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityPoseController.h"
#include "game/Entities/AEntityStateComponent.h"
#include "game/Entities/AInkJet/AInkJet.h"
#include "game/Entities/AInkJetSpawner/AInkJetSpawner.h"
#include "game/Entities/AJetbikeSpawner/AJetbikeSpawner.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "game/Terrain2/ATerrainValidator.h"
#include "tests/engine/File/FileManagerFixture.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/sampledata/SampleLevel.h"
#include "tools/sampledata/SampleMeshes.h"
#include "tools/sampledata/SamplePlaceableTypes.h"

#ifdef VAREN_SANITIZE
#include "tests/engine/File/LowArena.h"
#endif

namespace {

// The sample level's files as the sample-data tool writes them, read back through the engine's
// own container reader.
class SampleLevelTest : public VarenTest::FileManagerFixture
{
protected:
	void SetUp() override
	{
		VarenTest::FileManagerFixture::SetUp();
		// A failure here ends SetUp and gtest skips the test body, so no test runs on files that
		// were not written.
		ASSERT_TRUE(SampleData::WriteLevelFiles(Path("Data")));
#ifdef VAREN_SANITIZE
		// Containers made from now on are placed below 4 GiB.
		Varen::TVRB::SetDefaultMemoryFunctions(&VarenTest::ArenaAllocate, &VarenTest::ArenaFree, nullptr);
#endif
		m_pEntities = new Varen::TVRB;
		m_pTerrain = new Varen::TVRB;
		m_pMP = new Varen::TVRB;
		// Ends the arena's use as the default, so that just the three containers above get it this
		// way; a container made later has to ask for it through UseArena.
		Varen::TVRB::SetDefaultMemoryFunctions(nullptr, nullptr, nullptr);
		// Drops whatever was logged while the files were written, which would otherwise count
		// against the test's final log check.
		m_oLog.Clear();
	}

	void TearDown() override
	{
		// The containers go before the base fixture takes down the file manager. If SetUp stopped
		// early the pointers are still null, and deleting null does nothing.
		delete m_pEntities;
		delete m_pTerrain;
		delete m_pMP;
		VarenTest::FileManagerFixture::TearDown();
	}

	// The sample's state data and pose maps.
	void LoadStatesAndPoseMaps(Varen::TVRB& a_rStates, Varen::TVRB& a_rPoseMaps)
	{
#ifdef VAREN_SANITIZE
		// The arena has to be chosen before Load, which is when the container's memory is taken.
		VarenTest::UseArena(a_rStates);
		VarenTest::UseArena(a_rPoseMaps);
#endif
		// A fatal failure leaves this helper but not the test that called it, so the callers check
		// each symbol for null before they read it.
		ASSERT_EQ(a_rStates.Load(Abs("Data/entities/StateData.vrb").c_str(), 0), Varen::TVRB::ERROR_OK);
		ASSERT_EQ(a_rPoseMaps.Load(Abs("Data/entities/PoseMaps.vrb").c_str(), 0), Varen::TVRB::ERROR_OK);
	}

	Varen::TVRB* m_pEntities = nullptr;
	Varen::TVRB* m_pTerrain = nullptr;
	Varen::TVRB* m_pMP = nullptr;
	VarenTest::LogCapture m_oLog;
};

TEST_F(SampleLevelTest, TheSampleTerrainAndEntitiesLoadCleanly)
{
	ASSERT_EQ(m_pTerrain->Load(Abs("Data/TestBed/terrain.vrb").c_str(), 0), Varen::TVRB::ERROR_OK);
	ASSERT_EQ(m_pMP->Load(Abs("Data/TestBed/MP_data.vrb").c_str(), 0), Varen::TVRB::ERROR_OK);
	// The header is needed twice: for the grid checks here and to find the matching MP data
	// further down.
	const TerrainTypes::Header* pHeader = ATerrainValidator::FindHeader(*m_pTerrain);
	ASSERT_NE(pHeader, nullptr);
	// A 4 x 7 grid: the first three rows hold cells but for their last square, the next two
	// rows none, the last two eight more.
	EXPECT_EQ(pHeader->regions.Get()[0].cellCount, 19);
	EXPECT_EQ(pHeader->regions.Get()[0].grid->width, 4);
	EXPECT_EQ(pHeader->regions.Get()[0].grid->height, 7);
	// Squares are counted along the rows, four to a row, and 255 stands for a square without a
	// cell. Square 11 is the third row's last, and 12 and 19 are the first and last of the two
	// empty rows. Eleven cells come before them, so square 20 holds cell 11, and with eight cells
	// in the last two rows the total is 11 + 8 = 19.
	for (TINT iSquare : {11, 12, 19}) EXPECT_EQ(pHeader->regions.Get()[0].grid->GetCellIndices()[iSquare], 255) << iSquare;
	EXPECT_EQ(pHeader->regions.Get()[0].grid->GetCellIndices()[20], 11);
	EXPECT_EQ(pHeader->regions.Get()[0].grid->originX, -225.0f);
	EXPECT_NE(ATerrainValidator::FindMPData(*m_pMP, *pHeader), nullptr);

	ASSERT_EQ(m_pEntities->Load(Abs("Data/TestBed/entities.vrb").c_str(), 0), Varen::TVRB::ERROR_OK);
	const auto* pList = static_cast<const AEntityLoader::ParamList*>(m_pEntities->GetSymbol(AEntityLoader::LIST_SYMBOL));
	ASSERT_NE(pList, nullptr);
	// A lower bound, so the sample can gain entities without a change here; the exact number is
	// compared with the entities created below.
	EXPECT_GE(pList->m_iEntityCount, 18);

	// The scenery classes are the game's own; every other class of the sample stands for a test
	// class.
	const std::vector<std::string> vecGameTypes = {"AGodRay", "AIdleEntity", "AProp"};
	std::vector<std::string> vecTypes;
	for (TINT i = 0; i < pList->m_iEntityCount; i++) {
		std::string strClass = pList->m_pEntities.Get()[i].GetClassName();
		if (std::find(vecGameTypes.begin(), vecGameTypes.end(), strClass) == vecGameTypes.end()) vecTypes.push_back(strClass);
	}
	{
		// The level lives in its own block, so anything logged while it is taken down is still
		// caught by the check at the end of the test.
		EntityTest::EntityLevel oLevel(TTRUE, vecTypes, vecGameTypes);
		AEntityLoader oLoader(m_pEntities);
		// Update does a part of the load and returns true while there is more to do. The limit of
		// 100 steps keeps a load that never finishes from hanging the test; the state check below
		// then fails instead.
		for (TINT i = 0; i < 100 && oLoader.Update(); i++) {
		}
		EXPECT_EQ(oLoader.GetState(), AEntityLoader::STATE_Done);
		EXPECT_EQ(oLevel.m_pFactory->GetEntities().Size(), pList->m_iEntityCount) << "every record";
		TINT iProps = 0;
		const Varen::T2DList<ABaseEntity>& rEntities = oLevel.m_pFactory->GetEntities();
		for (auto it = rEntities.Begin(); it != rEntities.End(); ++it) iProps += it->IsA(&TGetClass(AProp)) ? 1 : 0;
		// Three cubes, the level exit's grate and the wind cannon's lid.
		EXPECT_EQ(iProps, 5) << "the sample's props are the game's own";
		// An entity's name gets its id during the load, and -1 would mean that no record brought
		// this name in.
		EXPECT_NE(ABaseEntity::FindNameID("auto_cam"), -1);
		// Done while the level still exists, as it goes at the end of this block.
		APooledEntityManager::GetSingleton()->DestroyPools();
	}
	// The message after << is evaluated just when the check fails, so front() is not called on an
	// empty list.
	EXPECT_TRUE(m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_ERROR).empty()) << m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_ERROR).front();
}

// Level data can name the placeable classes that the test bed does not place: each has its type
// record, naming its class and its model, as long as the class reads it.
TEST_F(SampleLevelTest, ThePlaceableClassesTheTestBedLacksHaveTheirTypeRecords)
{
	Varen::TVRB oData;
#ifdef VAREN_SANITIZE
	VarenTest::UseArena(oData);
#endif
	ASSERT_EQ(oData.Load(Abs("Data/entities/EntityData.vrb").c_str(), 0), Varen::TVRB::ERROR_OK);
	// A null model means that the record must name none. The size is how many bytes of the record
	// the class reads, and a shorter record fails the last check of the loop.
	const struct
	{
		const char* m_szClass;
		const char* m_szModel;
		TUINT32 m_uiSize;
	} aCases[] = {
	    {"ABoss", SampleData::BOSS_MODEL, ABoss::DATA_SIZE},
	    {"AInkJet", SampleData::INK_JET_MODEL, AInkJet::DATA_RecordSize},
	    {"AInkJetSpawner", SampleData::INK_JET_LAUNCHER_MODEL, AInkJetSpawner::DATA_RecordSize},
	    {"AJetbikeSpawner", SampleData::JETBIKE_SPAWNER_MODEL, AJetbikeSpawner::DATA_RecordSize},
	    {"ABossTrigger", nullptr, 8},
	    {"APropFXSurface", nullptr, 8},
	    {"APropSkyTransition", nullptr, 8},
	    {"APropSwitch", nullptr, 8},
	    {"APropTriggerEnemyDeath", nullptr, 8},
	    {"APropTriggerHudMessage", nullptr, 8},
	    {"APropTriggerInstantDeath", nullptr, 8},
	    {"APropTriggerRespawn", nullptr, 8},
	    {"APropTriggerVO", nullptr, 8},
	};
	for (const auto& rCase : aCases) {
		char szSymbol[128];
		ASSERT_TRUE(AEntityData::FormatSymbolName(szSymbol, sizeof(szSymbol), AEntityData::ENTITY_DATA_PATTERN, rCase.m_szClass));
		// The symbol is made from the game's own pattern and the class name, so a record stored
		// under any other name is not found.
		const auto* pRecord = static_cast<const AEntityData::TypeRecord*>(oData.GetSymbol(szSymbol));
		ASSERT_NE(pRecord, nullptr) << rCase.m_szClass;
		EXPECT_STREQ(pRecord->m_szClassName.Get(), rCase.m_szClass);
		if (rCase.m_szModel == nullptr)
			EXPECT_EQ(pRecord->m_szModelName.Get(), nullptr) << rCase.m_szClass;
		else
			EXPECT_STREQ(pRecord->m_szModelName.Get(), rCase.m_szModel);
		EXPECT_FALSE(AEnemyRecordView(pRecord, &oData, rCase.m_uiSize, rCase.m_szClass).IsShort()) << rCase.m_szClass;
	}
	// Stricter than the checks on the terrain and the level points, which let warnings pass.
	EXPECT_TRUE(m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING).empty()) << m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING).front();
}

// The boss leaves each state of its fight that it waits out once the state has run its time, and
// plays its idle sequence in every state, so that a change of state leaves its aiming sweeps be.
TEST_F(SampleLevelTest, TheBossTimesTheStatesItWaitsOutAndIdlesInEveryState)
{
	Varen::TVRB oStates, oPoseMaps;
	LoadStatesAndPoseMaps(oStates, oPoseMaps);
	const auto* pStates = static_cast<const AEntityStateComponent::Header*>(oStates.GetSymbol("ABoss_StateData_Main"));
	ASSERT_NE(pStates, nullptr);
	// The enumerators below index the state array directly, so its length has to match before any
	// of them is used.
	ASSERT_EQ(pStates->iDataCount, ABoss::BOSS_NumStates);
	// Dormant, fighting, the charge pause, turning, vulnerable, struggling and dead end otherwise.
	for (TINT iState : {ABoss::BOSS_Intro, ABoss::BOSS_IntroEnd, ABoss::BOSS_Ready, ABoss::BOSS_ChargeStart, ABoss::BOSS_ChargeEnd,
	                    ABoss::BOSS_TurnCheck, ABoss::BOSS_TurnEnd, ABoss::BOSS_Stunned, ABoss::BOSS_Recover, ABoss::BOSS_Grabbed,
	                    ABoss::BOSS_Release, ABoss::BOSS_RoundLost, ABoss::BOSS_NextRound, ABoss::BOSS_Defeated})
		EXPECT_GT(pStates->m_pStates.Get()[iState].m_fDuration, 0.0f) << iState;
	const auto* pMap = static_cast<const AEntityPoseController::PoseMap*>(oPoseMaps.GetSymbol("ABoss_PoseMap_Main"));
	ASSERT_NE(pMap, nullptr);
	// With the count equal to the number of boss states, the loop below covers every state and
	// stays within the map.
	ASSERT_EQ(pMap->m_iStateCount, ABoss::BOSS_NumStates);
	for (TINT i = 0; i < pMap->m_iStateCount; i++) {
		const AEntityPoseController::PoseMapEntry& rEntry = pMap->m_pEntries.Get()[i];
		EXPECT_EQ(rEntry.m_iPoseIndex, -1) << i;
		// Fatal, because the next line reads variant 0. The entry has no pose index of its own
		// (-1), so the sequence is named by this single variant.
		ASSERT_EQ(rEntry.m_iVariantCount, 1) << i;
		EXPECT_STREQ(rEntry.m_pVariants.Get()[0].m_szName.Get(), "Idle") << i;
	}
}

// Every critter type waits out its reaction for as long as its model's hop and plays the hop in
// it, its idle sequence otherwise.
TEST_F(SampleLevelTest, EveryCritterTypeHopsThroughItsReactionAndIdlesOtherwise)
{
	Varen::TVRB oStates, oPoseMaps;
	LoadStatesAndPoseMaps(oStates, oPoseMaps);
	const auto* pStates = static_cast<const AEntityStateComponent::Header*>(oStates.GetSymbol("ACritter_StateData_Main"));
	const auto* pMap = static_cast<const AEntityPoseController::PoseMap*>(oPoseMaps.GetSymbol("ACritter_PoseMap_Main"));
	ASSERT_NE(pStates, nullptr);
	ASSERT_NE(pMap, nullptr);
	// Three critter types with two states each.
	ASSERT_EQ(pStates->iDataCount, 6);
	ASSERT_EQ(pMap->m_iStateCount, 6);
	for (TINT iType = 0; iType < 3; iType++) {
		// The states lie in pairs, idle before reaction: type 0 has 0 and 1, type 2 has 4 and 5.
		const TINT iIdle = 2 * iType, iReaction = 2 * iType + 1;
		// A duration of 0 for the idle state, in contrast to the timed reaction that follows it.
		EXPECT_EQ(pStates->m_pStates.Get()[iIdle].m_fDuration, 0.0f) << iType;
		EXPECT_EQ(pStates->m_pStates.Get()[iReaction].m_fDuration, SampleData::CRITTER_REACTION_SECONDS) << iType;
		EXPECT_STREQ(pMap->m_pEntries.Get()[iIdle].m_pVariants.Get()[0].m_szName.Get(), "Idle") << iType;
		EXPECT_STREQ(pMap->m_pEntries.Get()[iReaction].m_pVariants.Get()[0].m_szName.Get(), SampleData::CRITTER_REACTION_SEQUENCE)
		    << iType;
	}
}

TEST_F(SampleLevelTest, TheSampleLevelPointsAndBreakPointsReadCleanly)
{
	Varen::TVRB oWaypoints, oZJump, oMarkers, oBreakpoints, oProjectiles;
	ASSERT_EQ(oWaypoints.Load(Abs("Data/TestBed/Waypoints.vrb").c_str(), 0), Varen::TVRB::ERROR_OK);
	ASSERT_EQ(oZJump.Load(Abs("Data/TestBed/ZJumpData.vrb").c_str(), 0), Varen::TVRB::ERROR_OK);
	ASSERT_EQ(oMarkers.Load(Abs("Data/TestBed/NavMarkers.vrb").c_str(), 0), Varen::TVRB::ERROR_OK);
	ASSERT_EQ(oBreakpoints.Load(Abs("Data/entities/FXBreakPoints.vrb").c_str(), 0), Varen::TVRB::ERROR_OK);
	ASSERT_EQ(oProjectiles.Load(Abs("Data/entities/ProjectileData.vrb").c_str(), 0), Varen::TVRB::ERROR_OK);
	// Both projectile types' records, whole.
	for (TINT eType : {PROJECTILE_TurretBullet, PROJECTILE_BossBullet}) {
		const TCHAR* szName = AProjectileManager::GetProjectileDataName(eType);
		// Fresh for each type, so nothing read for the first projectile can make the second look
		// complete. Read returns null when it refuses a record.
		AProjectileData oData;
		EXPECT_NE(AProjectileData::Read(oProjectiles.GetSymbol(szName), &oProjectiles, szName, oData), nullptr) << szName;
	}
	{
		// The readers work on the containers declared above, and the block ends them before the
		// log is checked and before those containers go.
		AWaypointData oSets(&oWaypoints);
		ASSERT_NE(oSets.GetSet(0), nullptr);
		EXPECT_EQ(oSets.GetSet(0)->GetStartNodeIndex(), 1);
		AZJumpData oPoints(&oZJump);
		ASSERT_NE(oPoints.GetPoint(0), nullptr);
		// Point 0 is a lone entry; points 1 and 2 belong to the chain checked next.
		EXPECT_EQ(oPoints.GetPoint(0)->m_pNode->m_eType, AZJumpData::NodeType_Instance);
		// The chain of three nodes entered at its first node and left at its last.
		const AZJumpData::Set* pChain = oPoints.GetSet(1);
		ASSERT_NE(pChain, nullptr);
		ASSERT_EQ(pChain->m_iNodeCount, 3);
		const AZJumpData::Node* pNodes = pChain->m_pNodes.Get();
		// Link 0 leads on to the following node, and a null link marks the end of the chain.
		EXPECT_EQ(pNodes[0].m_apLinks[0].Get(), &pNodes[1]);
		EXPECT_EQ(pNodes[2].m_apLinks[0].Get(), nullptr);
		// A point is found by its node: the chain's first node gives point 1 and its last gives
		// point 2, while the middle node has none and gives null.
		EXPECT_EQ(oPoints.FindPointInSet(pChain, &pNodes[0]), oPoints.GetPoint(1));
		EXPECT_EQ(oPoints.FindPointInSet(pChain, &pNodes[1]), nullptr) << "no entry point midway";
		EXPECT_EQ(oPoints.FindPointInSet(pChain, &pNodes[2]), oPoints.GetPoint(2));
		ANavMarkers oNav(&oMarkers);
		// Just the sum is fixed, so markers may move from one set to the other as long as there
		// are four.
		EXPECT_EQ(oNav.GetSetMarkerCount(0) + oNav.GetSetMarkerCount(1), 4);
		const auto* pHeader = static_cast<const AFXBreakpointComponent::Header*>(oBreakpoints.GetSymbol("Main"));
		ASSERT_NE(pHeader, nullptr);
		EXPECT_STREQ(pHeader->m_pModels.Get()[0].m_szModel.Get(), "flag");
	}
	EXPECT_TRUE(m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_ERROR).empty()) << m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_ERROR).front();
}

} // namespace
