// The death volume in a real physics world: baton soldiers whose capsule follows them as a
// reporting keyframed body, and the hero's body, moved past its box a physics step at a time.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/APropTriggerEnemyGroup/APropTriggerEnemyDeath.h"
#include "game/Entities/ASooty_Baton/ASooty_Baton.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/Enemies/EnemyTestSupport.h"
#include "tests/game/Entities/Props/PropTestSupport.h"

using namespace EnemyTest;
using Varen::TMatrix44;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;

// A baton soldier whose behaviour and schedule record.
class ABodyBaton : public ASooty_Baton
{
	TDECLARE_CLASS(ABodyBaton, ASooty_Baton)

public:
	AAIBehaviour* CreateBehaviour() override
	{
		m_pBehaviour = new RecordingBehaviour(this);
		return m_pBehaviour;
	}
	AAISchedule* CreateSchedule() override
	{
		m_pSchedule = new RecordingSchedule(this);
		return m_pSchedule;
	}
};

TDEFINE_CLASS(ABodyBaton, ASooty_Baton);

namespace {

constexpr TFLOAT STEP = 1.0f / 60.0f;

// The baton's record with the physics description of a reporting keyframed body.
LevelData SoldierData()
{
	LevelData oData;
	VarenFormats::EnemyData& rBaton = oData.m_aTypes[ENEMYTYPE_Baton];
	rBaton.m_strClass = "ABodyBaton";
	rBaton.m_vecExtraWords = {{offsetof(AEntityPhysicsData::Description, m_iMotionCode),
	                           AEntityPhysicsData::Description::MOTIONCODE_Keyframed},
	                          {offsetof(AEntityPhysicsData::Description, m_iMotionSubFlag), 1}};
	return oData;
}

class APropTriggerEnemyDeathTest : public testing::Test
{
protected:
	APropTriggerEnemyDeathTest() : m_oLevel(SoldierData())
	{
		m_oLevel.CreatePools({{ENEMYTYPE_Baton, 1}});
		// A box 2 wide, 4 high and 2 deep standing on the origin.
		VarenFormats::PlacedEntityBuilder::Entity oEntity;
		oEntity.m_strClass = "APropTriggerEnemyDeath";
		oEntity.m_iID = 41;
		oEntity.m_afExtents = {1, 2, 1, 1};
		m_pVolume = std::make_unique<APropTriggerEnemyDeath>();
		m_pVolume->ReadParams(m_oRecords.Make(oEntity));
		m_pVolume->OnLevelLoaded();
		MessageLog().clear();
	}

	// A soldier spawned at (-6, 0, z) in high detail, its body in the world.
	AEnemy* Soldier(TFLOAT a_fZ)
	{
		AEnemy* pSoldier = m_oLevel.Spawn(ENEMYTYPE_Baton, TNULL, TVector4(-6.0f, 0.0f, a_fZ, 1.0f));
		if (pSoldier == TNULL) return TNULL;
		pSoldier->SetFlags((pSoldier->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
		pSoldier->AddToSimulation();
		return pSoldier;
	}

	// The soldier walked along x from -6 to 6 (or until it is switched off), a step of physics per
	// 0.25 of the way.
	void Walk(AEnemy& a_rSoldier, TFLOAT a_fZ)
	{
		for (TFLOAT x = -6.0f; x <= 6.0f && a_rSoldier.IsActive(); x += 0.25f) {
			a_rSoldier.SetPosition(TVector4(x, 0.0f, a_fZ, 1.0f));
			m_oWorld.m_pManager->Update(STEP);
		}
	}

	AITest::PhysicsWorld m_oWorld;
	EnemyLevel m_oLevel;
	PropTest::Records m_oRecords;
	std::unique_ptr<APropTriggerEnemyDeath> m_pVolume;
};

// Walks at z: through the middle, with the capsule (radius 1) grazing the box (half depth 1), and
// clear of it.
TEST_F(APropTriggerEnemyDeathTest, ASoldierWalkingIntoTheBoxDiesAndOneWalkingPastItLives)
{
	const struct
	{
		TFLOAT m_fZ;
		TBOOL m_bDies;
	} aCases[] = {{0.0f, TTRUE}, {1.5f, TTRUE}, {2.5f, TFALSE}};
	for (const auto& c : aCases) {
		AEnemy* pSoldier = Soldier(c.m_fZ);
		ASSERT_NE(pSoldier, nullptr) << c.m_fZ;
		const TPhysicsObjectContainer* pBody = pSoldier->GetPhysicsData()->m_pBody;
		ASSERT_TRUE(pBody->IsInSimulation()) << c.m_fZ;
		EXPECT_EQ(pBody->m_uiMotionType, TPhysicsManager::MotionType_KeyframedReporting) << c.m_fZ;
		Walk(*pSoldier, c.m_fZ);
		EXPECT_EQ(pSoldier->IsActive(), !c.m_bDies) << c.m_fZ;
		EXPECT_EQ(pSoldier->IsDead(), c.m_bDies) << c.m_fZ;
		if (c.m_bDies) EXPECT_FALSE(pBody->IsInSimulation()) << "back in its pool, out of the world";
		else m_oLevel.Manager().Despawn(pSoldier);
	}
}

TEST_F(APropTriggerEnemyDeathTest, TheHerosBodyCrossingTheBoxFiresNothing)
{
	AHeroDouble oHero;
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.SetTranslation(TVector4(-6.0f, -1.0f, 0.0f, 1.0f));
	ACollisionOwner oOwner{ACollisionOwnerKind::Hero, &oHero};
	TPhysicsManager& rPhysics = *m_oWorld.m_pManager;
	TPhysicsObjectContainer* pBody = rPhysics.CreatePOC(&oMatrix, &oOwner, TPhysicsManager::MotionType_Dynamic, 1);
	TPhysicsManager::SetSphereShape(pBody, 0.5f);
	rPhysics.SetCollisionLayer(pBody, 0x4);
	rPhysics.AddBody(pBody);
	for (TFLOAT x = -6.0f; x <= 6.0f; x += 0.25f) {
		oMatrix.SetTranslation(TVector4(x, -1.0f, 0.0f, 1.0f));
		oHero.SetPosition(oMatrix.GetTranslation());
		TPhysicsManager::UpdateBodyTransform(pBody);
		TPhysicsManager::ZeroVelocities(pBody);
		rPhysics.Update(STEP);
	}
	rPhysics.RemoveBody(pBody);
	rPhysics.DestroyPOC(pBody);
	// The hero is told it entered; the box does not fire for it.
	EXPECT_EQ(MessagesTo(&oHero), std::vector<TINT32>{APropTrigger::MESSAGE_ENTERED});
	EXPECT_EQ(m_pVolume->GetTriggerFlags() & APropTrigger::TRIGGERFLAG_Fired, 0);
	EXPECT_EQ(m_pVolume->GetActivator(), nullptr);
}

} // namespace
