// The sample level's vehicles as the tutorial loads them: the car, the tank with its spawner and
// its shells' model, and the turret.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Entities/ACar/ACar.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/APropTurret/APropTurret.h"
#include "game/Entities/ATankSpawner/ATankSpawner.h"
#include "game/Entities/AWaypointData.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "game/Entities/Projectiles/AProjectile.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "game/Entities/Projectiles/AProjectilePool.h"
#include "game/Render/AModel2.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/GameInterface/SampleLevelStages.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"
#include "tools/sampledata/SampleLevel.h"

namespace VarenTest {
namespace SampleLevel {

namespace {

// ---- Vehicles ----

// The tank has its own type record, whole up to its turret values, rides its set and belongs to
// its spawner; its shells' pool was made from the projectile data.
void CheckTank()
{
	auto* pTank = Varen::TObject::DynamicCast<ACar>(ABaseEntity::FindIDEntity(SampleData::ID_TANK));
	ASSERT_NE(pTank, nullptr);
	const AEntityFactory::EntityType* pType = pTank->GetEntityType();
	ASSERT_NE(pType, nullptr);
	EXPECT_EQ(std::string(pType->m_strName.GetString()), std::string(AEntityFactory::TYPE_FOLDER) + "ATank");
	const Varen::TVRB* pVRB = AEntityData::GetSingleton()->GetVRB(AEntityData::FILE_EntityData);
	const AEnemyRecordView oRecord(pType->m_pData, pVRB, 124, "ATank");
	ASSERT_TRUE(oRecord.HasRecord());
	EXPECT_FALSE(oRecord.IsShort());
	EXPECT_EQ(oRecord.GetInt(104, 0), 3) << "shots per burst";
	EXPECT_FLOAT_EQ(oRecord.GetFloat(116, 0.0f), 3.0f) << "target-lost wait";
	EXPECT_EQ(pTank->GetCarType(), ACar::VEHICLETYPE_TANK);
	EXPECT_EQ(pTank->GetWaypointSet(), AWaypointData::GetSingleton()->GetSet(SampleData::TANK_WAYPOINT_SET));
	const auto* pSpawner = Varen::TObject::DynamicCast<ATankSpawner>(ABaseEntity::FindIDEntity(SampleData::ID_TANK_SPAWNER));
	ASSERT_NE(pSpawner, nullptr);
	EXPECT_EQ(pSpawner->GetTank(), pTank);
	EXPECT_EQ(pTank->GetTankSpawner(), pSpawner);
	EXPECT_EQ(pSpawner->GetTanksAvailable(), 2);
	EXPECT_FALSE(pSpawner->IsDisabled());
	ASSERT_NE(AProjectileManager::GetSingleton(), nullptr);
	const AProjectilePool* pShells = AProjectileManager::GetSingleton()->GetPool(PROJECTILE_TurretBullet);
	ASSERT_NE(pShells, nullptr);
	// Its shells (and the turrets') have the region pack's shell model, shown only in flight.
	for (TUINT32 i = 0; i < pShells->GetSize(); i++) {
		const AModelInstance2* pModel = pShells->GetProjectile(i)->GetModelInstance();
		ASSERT_NE(pModel, nullptr) << "shell " << i;
		EXPECT_EQ(std::string(pModel->GetModel()->GetName().GetString()), SampleData::TURRET_SHELL_MODEL);
		EXPECT_TRUE(pModel->GetModel()->IsLoaded());
		EXPECT_EQ(pModel->GetFlags() & AModelInstance2::FLAG_Visible, 0u) << "shell " << i;
	}
}

// The turret found its whole record and waits retracted, inactive, in sight of the hero's start.
void CheckTurret()
{
	const auto* pTurret = Varen::TObject::DynamicCast<APropTurret>(ABaseEntity::FindIDEntity(SampleData::ID_TURRET));
	ASSERT_NE(pTurret, nullptr);
	const Varen::TVRB* pVRB = AEntityData::GetSingleton()->GetVRB(AEntityData::FILE_EntityData);
	const char* szSymbol = "APropTurret_data_EntityData";
	const AEnemyRecordView oRecord(pVRB->GetSymbol(szSymbol), pVRB, APropTurret::DATA_SIZE, szSymbol);
	ASSERT_TRUE(oRecord.HasRecord());
	EXPECT_FALSE(oRecord.IsShort());
	EXPECT_EQ(pTurret->GetTurretFlags() & (APropTurret::TURRETFLAG_SpawnsIn | APropTurret::TURRETFLAG_Active),
	          APropTurret::TURRETFLAG_SpawnsIn);
}

} // namespace

// The car is made from its own type record, whole enough for its body, and rides its looping set:
// it stands on (or near) the set's rectangle. Nothing asked for missing projectile data or asserted.
void CheckVehicles(const LogLines& a_rLog)
{
	ASSERT_NO_FATAL_FAILURE(CheckTank());
	ASSERT_NO_FATAL_FAILURE(CheckTurret());
	auto* pCar = Varen::TObject::DynamicCast<ACar>(ABaseEntity::FindIDEntity(SampleData::ID_CAR));
	ASSERT_NE(pCar, nullptr);
	ASSERT_NE(pCar->GetEntityType(), nullptr);
	EXPECT_EQ(std::string(pCar->GetEntityType()->m_strName.GetString()), std::string(AEntityFactory::TYPE_FOLDER) + "ACar");
	EXPECT_NE(pCar->GetEntityType()->m_pData, nullptr) << "the type record";
	EXPECT_EQ(pCar->GetCarType(), ACar::VEHICLETYPE_CAR);
	EXPECT_NE(pCar->GetPhysicsData(), nullptr) << "the body from the record's physics description";
	EXPECT_EQ(pCar->GetWaypointSet(), AWaypointData::GetSingleton()->GetSet(SampleData::CAR_WAYPOINT_SET));
	const Varen::TVector4 vAt = pCar->GetPosition();
	EXPECT_NEAR(vAt.y, -1.0f, 0.01f);
	// The path rounds its corners and may swing a little outside them.
	EXPECT_TRUE(vAt.x >= 98.0f && vAt.x <= 142.0f && vAt.z >= -132.0f && vAt.z <= -98.0f) << vAt.x << " " << vAt.z;
	for (TINT iLevel = 0; iLevel < 4; iLevel++) {
		for (const std::string& rLine : a_rLog.At(iLevel)) {
			EXPECT_EQ(rLine.find("Data required for projectile"), std::string::npos) << rLine;
			EXPECT_NE(rLine.rfind("Assertion (", 0), 0u) << rLine;
		}
	}
}

// ---- End of vehicles ----

} // namespace SampleLevel
} // namespace VarenTest
