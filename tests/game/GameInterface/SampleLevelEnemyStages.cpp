// The sample level's enemies as the tutorial loads them: the melee soldiers, the leech bots, the
// squad with its wrappers, the street spawner and the enemy group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "game/Entities/AEnemyWrapper/AEnemyWrapper.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/ALeechbot2/ALeechBot2.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APropTriggerEnemyGroup/APropTriggerEnemyGroup.h"
#include "game/Entities/ASooty_Baton/ASooty_Baton.h"
#include "game/Entities/ASooty_Pen/ASooty_Pen.h"
#include "game/Entities/ASquad/ASquad.h"
#include "game/Entities/AStreetSpawner/AStreetSpawner.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelInstance2.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/GameInterface/SampleLevelStages.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"
#include "tools/sampledata/SampleLevel.h"

namespace VarenTest {
namespace SampleLevel {

// ---- The melee soldiers: their records, the region's pools, no enemy-model failure ----

// The entity data holds the enemy manager's record and the three soldiers' whole records, the
// current region pools baton, pen and elite soldiers, and the level came up without a soldier
// whose model failed and without an assertion line.
void CheckSoldiers(const LogLines& a_rLog)
{
	const AEntityData* pData = AEntityData::GetSingleton();
	ASSERT_NE(pData, nullptr);
	const Varen::TVRB* pVRB = pData->GetVRB(AEntityData::FILE_EntityData);
	ASSERT_NE(pVRB, nullptr);
	const AEnemyRecordView oManager(pVRB->GetSymbol(AEnemyManager::DATA_SYMBOL), pVRB, 88, AEnemyManager::DATA_SYMBOL);
	EXPECT_EQ(oManager.GetSize(), 88u) << "the enemy manager's whole record";
	for (TINT eType : {ENEMYTYPE_Baton, ENEMYTYPE_Pen, ENEMYTYPE_BatonElite}) {
		const std::string strSymbol = std::string(AEnemyManager::GetTypeName(eType)) + "_data_EntityData";
		const AEnemyRecordView oRecord(pVRB->GetSymbol(strSymbol.c_str()), pVRB, AEnemy::DATA_RecordSize, strSymbol.c_str());
		EXPECT_EQ(oRecord.GetSize(), TUINT32(AEnemy::DATA_RecordSize)) << strSymbol;
		EXPECT_EQ(oRecord.GetInt(AEnemy::DATA_EnemyType, -1), eType) << strSymbol;
		EXPECT_STREQ(oRecord.GetText(AEnemy::DATA_ModelName), eType == ENEMYTYPE_Pen ? "sooty_pen" : "sooty") << strSymbol;
	}
	const TerrainTypes::Region* pRegion = AEntityNeighbours::Get().GetCurrentRegion();
	ASSERT_NE(pRegion, nullptr);
	ASSERT_GE(pRegion->enemyCount, 3);
	const TINT32 aiPools[3][2] = {{ENEMYTYPE_Baton, 2}, {ENEMYTYPE_Pen, 1}, {ENEMYTYPE_BatonElite, 1}};
	for (TINT i = 0; i < 3; i++) {
		EXPECT_EQ(pRegion->enemies.Get()[i].m_iEnemyType, aiPools[i][0]) << i;
		EXPECT_EQ(pRegion->enemies.Get()[i].m_iCount, aiPools[i][1]) << i;
	}
	// The first soldiers loaded gave their models' skin materials the sphere map.
	EXPECT_EQ(ASooty_Baton::GetModelMarks(), ASooty_Baton::MODELMARK_Plain | ASooty_Baton::MODELMARK_Elite);
	EXPECT_TRUE(ASooty_Pen::IsModelPrepared());
	AEnemyManager* pEnemies = AEnemyManager::GetSingleton();
	ASSERT_NE(pEnemies, nullptr);
	for (TINT eType : {ENEMYTYPE_Baton, ENEMYTYPE_Pen}) {
		ASSERT_FALSE(pEnemies->GetFreeList(eType).IsEmpty()) << eType;
		AEnemy* pSoldier = pEnemies->GetFreeList(eType).Begin()->m_pEnemy;
		AEntityModelComponent* pModel = pSoldier->GetModelComponent();
		ASSERT_NE(pModel, nullptr) << eType;
		Varen::TModel* pEngineModel = pModel->GetModelInstance()->GetModelInstance()->GetModel().Get();
		ASSERT_NE(pEngineModel, nullptr) << eType;
		Varen::TModelLOD& rLOD = pEngineModel->GetLOD(0);
		ASSERT_EQ(rLOD.GetMeshCount(), eType == ENEMYTYPE_Pen ? 1 : 2) << eType;
		for (TINT i = 0; i < rLOD.GetMeshCount(); i++) {
			ASkinMaterialHAL* pMaterial = ASkinMaterialHAL::Cast(rLOD.GetMesh(i)->GetMaterial());
			ASSERT_NE(pMaterial, nullptr) << eType << " " << i;
			EXPECT_EQ(pMaterial->GetTextureNum(), 2) << eType << " " << i;
			EXPECT_EQ(pMaterial->GetTevMode(1), 12) << eType << " " << i;
			EXPECT_EQ(pMaterial->GetTexCoordGen(1), ASkinMaterialHAL::TEXCOORD_SPHERE_MAP) << eType << " " << i;
			EXPECT_EQ(pMaterial->GetBlendMode(), 13) << eType << " " << i;
		}
	}
	// An elite spawned in colour 4 wears that colour's entries of the enemy colour maps.
	const TUINT32* puiLight = APlomProperties::GetColourMap(APlomProperties::MAP_EnemyLight);
	const TUINT32* puiBody = APlomProperties::GetColourMap(APlomProperties::MAP_EnemyBody);
	ASSERT_NE(puiLight, nullptr);
	ASSERT_NE(puiBody, nullptr);
	AEnemy* pElite = pEnemies->Spawn(ENEMYTYPE_BatonElite, Varen::TVector4(20.0f, 0.0f, 20.0f, 1.0f),
	                                 Varen::TVector4(0.0f, 0.0f, 1.0f, 0.0f), nullptr, AEnemy::DROP_NONE, 0, TFALSE, nullptr, 4);
	ASSERT_NE(pElite, nullptr);
	EXPECT_EQ(pElite->GetGroupFlags() >> 8, 23);
	// Its capsule is a reporting keyframed body: it follows the soldier and meets trigger volumes.
	ASSERT_NE(pElite->GetPhysicsData(), nullptr);
	EXPECT_EQ(pElite->GetPhysicsData()->m_pBody->m_uiMotionType, Varen::TPhysicsManager::MotionType_KeyframedReporting);
	const AModelInstance2* pTinted = pElite->GetModelComponent()->GetModelInstance();
	EXPECT_NE(pTinted->GetFlags() & AModelInstance2::FLAG_UseMeshSettings, 0);
	EXPECT_NE(pTinted->GetFlags() & AModelInstance2::FLAG_UseLightColour, 0);
	EXPECT_EQ(pTinted->GetLightColour(), puiLight[4]);
	EXPECT_NE(pTinted->GetMeshSetting(1).m_uiFlags & AModelInstance2::MESHFLAG_Coloured, 0);
	EXPECT_EQ(pTinted->GetMeshSetting(1).m_uiColour, puiBody[4]);
	EXPECT_EQ(pEnemies->Despawn(pElite), pElite);
	EXPECT_EQ(a_rLog.Starting(2, "Failed to load Enemy Model"), std::vector<std::string>{});
	for (TINT iLevel = 0; iLevel < 4; iLevel++)
		EXPECT_EQ(a_rLog.Starting(iLevel, "Assertion ("), std::vector<std::string>{}) << iLevel;
}

// ---- End of the melee soldiers ----

// ---- Leech bots ----

// The entity data holds the leech bot's whole record, the region pools two leech bots after the
// soldiers, and the first one loaded gave its model's tank material the sphere map and the shell's
// materials blend mode 0.
void CheckLeechBots()
{
	const Varen::TVRB* pVRB = AEntityData::GetSingleton()->GetVRB(AEntityData::FILE_EntityData);
	const char* szSymbol = "ALeechBot2_data_EntityData";
	const AEnemyRecordView oRecord(pVRB->GetSymbol(szSymbol), pVRB, AEnemy::DATA_RecordSize, szSymbol);
	EXPECT_EQ(oRecord.GetSize(), TUINT32(AEnemy::DATA_RecordSize));
	EXPECT_EQ(oRecord.GetInt(AEnemy::DATA_EnemyType, -1), ENEMYTYPE_LeechBot);
	EXPECT_STREQ(oRecord.GetText(AEnemy::DATA_ModelName), "leechbot");
	const TerrainTypes::Region* pRegion = AEntityNeighbours::Get().GetCurrentRegion();
	ASSERT_NE(pRegion, nullptr);
	ASSERT_EQ(pRegion->enemyCount, 4);
	EXPECT_EQ(pRegion->enemies.Get()[3].m_iEnemyType, ENEMYTYPE_LeechBot);
	EXPECT_EQ(pRegion->enemies.Get()[3].m_iCount, 2);
	EXPECT_TRUE(ALeechBot2::IsMaterialPrepared());
	AEnemyManager* pEnemies = AEnemyManager::GetSingleton();
	ASSERT_FALSE(pEnemies->GetFreeList(ENEMYTYPE_LeechBot).IsEmpty());
	AEnemy* pBot = pEnemies->GetFreeList(ENEMYTYPE_LeechBot).Begin()->m_pEnemy;
	ASSERT_TRUE(pBot->IsA(&TGetClass(ALeechBot2)));
	ASSERT_NE(pBot->GetModelComponent(), nullptr) << "the model loaded";
	Varen::TModelLOD& rLOD = pBot->GetModelComponent()->GetModelInstance()->GetModelInstance()->GetModel().Get()->GetLOD(0);
	ASSERT_EQ(rLOD.GetMeshCount(), 3);
	for (TINT i = 0; i < 3; i++) {
		ASkinMaterialHAL* pMaterial = ASkinMaterialHAL::Cast(rLOD.GetMesh(i)->GetMaterial());
		ASSERT_NE(pMaterial, nullptr) << i;
		EXPECT_EQ(pMaterial->GetTextureNum(), i == 2 ? 2 : 1) << i;
		EXPECT_EQ(pMaterial->GetBlendMode(), i == 2 ? 24 : 0) << i;
	}
}

// ---- End of the leech bots ----
// ---- The stationary full leech bot ----

// The leech bot's wrapper, within detail range of the cameras about the start, has borrowed a
// leech bot from the pool: full of red, stationary (its motor off), standing where it was placed.
void CheckStationaryLeechBot()
{
	const auto* pWrapper = Varen::TObject::DynamicCast<AEnemyWrapper>(ABaseEntity::FindIDEntity(SampleData::ID_LEECHBOT_WRAPPER));
	ASSERT_NE(pWrapper, nullptr);
	EXPECT_EQ(pWrapper->GetEnemyType(), ENEMYTYPE_LeechBot);
	EXPECT_EQ(pWrapper->GetCustomData(), SampleData::LEECHBOT_CUSTOM_DATA);
	auto* pBot = Varen::TObject::DynamicCast<ALeechBot2>(pWrapper->GetSpawnedEnemy());
	ASSERT_NE(pBot, nullptr) << "spawned";
	EXPECT_TRUE(pBot->IsStationary());
	EXPECT_EQ(pBot->GetLeechbotType(), ALeechBot2::LeechBot_Red);
	EXPECT_NE(pBot->GetLeechFlags() & ALeechBot2::LEECHFLAG_FullShape, 0);
	EXPECT_EQ(pBot->GetLeechColour(), 1u);
	EXPECT_EQ(pBot->GetFill(), 1.0f);
	ASSERT_NE(pBot->GetMotorComponent(), nullptr);
	EXPECT_FALSE(pBot->GetMotorComponent()->IsEnabled());
	const Varen::TVector4 vPlaced = pWrapper->GetTransform().GetTranslation();
	EXPECT_NEAR(pBot->GetPosition().x, vPlaced.x, 0.01f);
	EXPECT_NEAR(pBot->GetPosition().y, vPlaced.y, 0.01f);
	EXPECT_NEAR(pBot->GetPosition().z, vPlaced.z, 0.01f);
}

// ---- End of the stationary full leech bot ----
// ---- Squads and placed enemy wrappers ----

// The squad found its two wrappers (one node each, extent 10) and told them their squad; the
// second is persistent; out of the cameras' detail range neither has a soldier out.
void CheckSquad()
{
	const auto* pSquad = Varen::TObject::DynamicCast<ASquad>(ABaseEntity::FindIDEntity(SampleData::ID_SQUAD));
	ASSERT_NE(pSquad, nullptr);
	EXPECT_EQ(pSquad->GetCapacity(), 2);
	EXPECT_FLOAT_EQ(pSquad->GetLowestX(), SampleData::SQUAD_WRAPPER_X);
	EXPECT_FLOAT_EQ(pSquad->GetExtentX(), 10.0f);
	EXPECT_EQ(pSquad->GetNumMembers(), 0);
	EXPECT_FALSE(pSquad->IsCleared());
	for (TINT iID : {SampleData::ID_SQUAD_WRAPPER, SampleData::ID_SQUAD_WRAPPER_PERSISTENT}) {
		const auto* pWrapper = Varen::TObject::DynamicCast<AEnemyWrapper>(ABaseEntity::FindIDEntity(iID));
		ASSERT_NE(pWrapper, nullptr) << iID;
		EXPECT_EQ(pWrapper->GetSquad(), pSquad) << iID;
		EXPECT_EQ(pWrapper->GetEnemyType(), ENEMYTYPE_Baton) << iID;
		EXPECT_EQ(pWrapper->GetSpawnedEnemy(), nullptr) << iID;
		EXPECT_EQ(pWrapper->GetWrapperFlags(), iID == SampleData::ID_SQUAD_WRAPPER_PERSISTENT ? AEnemyWrapper::WFLAG_PERSISTENT : 0)
		    << iID;
	}
	// The terrain queries of linked instances, on the hero's course (instance 4 of the start cell):
	// its three world-mesh bodies carry layers, so it is clear of kind 0x20 but not of 0x40.
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	const ATerrain2* pTerrain = ATerrain2::GetInstance();
	ASSERT_NE(pTerrain, nullptr);
	EXPECT_EQ(rNeighbours.GetNumTerrainInstances(), pTerrain->GetNumInstances());
	const TINT iCourse = TINT(&pTerrain->GetCell(0, 5)->instances.Get()[4] - pTerrain->GetInstances());
	EXPECT_EQ(rNeighbours.GetTerrainInstanceFlags(iCourse), pTerrain->GetTerrainInstance(iCourse)->m_uiFlags);
	EXPECT_TRUE(rNeighbours.IsTerrainInstanceClear(iCourse, 0x20));
	EXPECT_FALSE(rNeighbours.IsTerrainInstanceClear(iCourse, AEnemyWrapper::INSTANCE_BodyKinds));
	EXPECT_TRUE(rNeighbours.HasActiveTerrainBody(iCourse, 0x40));
	EXPECT_FALSE(rNeighbours.HasActiveTerrainBody(iCourse, 0x20));
	EXPECT_FALSE(rNeighbours.IsTerrainInstanceClear(pTerrain->GetNumInstances(), 0x20)) << "outside the instances";
	EXPECT_EQ(rNeighbours.GetTerrainInstanceFlags(-1), 0u);
}

// ---- End of the squads and placed enemy wrappers ----

// ---- Street spawners and enemy triggers ----

// The street spawner, timed and enabled, waits idle with no camera in range and no soldier out;
// the one-wave group owns its wrapper, which has not spawned.
void CheckStreetSpawnerAndGroup()
{
	const auto* pSpawner = Varen::TObject::DynamicCast<AStreetSpawner>(ABaseEntity::FindIDEntity(SampleData::ID_STREET_SPAWNER));
	ASSERT_NE(pSpawner, nullptr);
	EXPECT_EQ(pSpawner->GetMaxSpawns(), 2);
	EXPECT_EQ(pSpawner->GetSpawnerFlags() & (AStreetSpawner::SPAWNERFLAG_Timed | AStreetSpawner::SPAWNERFLAG_Enabled),
	          AStreetSpawner::SPAWNERFLAG_Timed | AStreetSpawner::SPAWNERFLAG_Enabled);
	EXPECT_EQ(pSpawner->GetState(), AStreetSpawner::STATE_Idle);
	EXPECT_EQ(pSpawner->GetNumSpawned(), 0);
	EXPECT_EQ(AStreetSpawner::GetLiveCountGlobal(), 0);
	const auto* pGroup = Varen::TObject::DynamicCast<APropTriggerEnemyGroup>(ABaseEntity::FindIDEntity(SampleData::ID_ENEMY_GROUP));
	ASSERT_NE(pGroup, nullptr);
	ASSERT_EQ(pGroup->GetEnemyCount(), 1);
	EXPECT_EQ(pGroup->GetWaves(), 1);
	EXPECT_EQ(pGroup->GetGroupState(), APropTriggerEnemyGroup::GROUPSTATE_Idle);
	const auto* pWrapper = Varen::TObject::DynamicCast<AEnemyWrapper>(ABaseEntity::FindIDEntity(SampleData::ID_GROUP_WRAPPER));
	ASSERT_NE(pWrapper, nullptr);
	EXPECT_EQ(pWrapper->GetOwnerTrigger(), pGroup);
	EXPECT_EQ(pWrapper->GetSpawnedEnemy(), nullptr);
}

// ---- End of the street spawners and enemy triggers ----

} // namespace SampleLevel
} // namespace VarenTest
