/*
 * Puts a turret through slams, damage, firing, triggering and resets, and checks both its own
 * state and what it does to its surroundings. The fixture keeps one level, one hero and one turret
 * pointer; Place fills that pointer, so it has to run before Slam or an update loop. Effects are
 * then read back from the turret's getters, the calls recorded by the level's neighbours, the hit
 * log and the level's projectile pool.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/Entities/APropTurret/APropTurret.h"
#include "game/Entities/Projectiles/AProjectilePool.h"
#include "tests/game/Entities/Projectiles/ProjectileTestSupport.h"
#include "tests/game/Entities/Props/PropTestSupport.h"

using Varen::TVector4;
using namespace ProjectileTest;
using P = PropTest::Records::Param;

namespace {

VarenFormats::ProjectileData TurretBullet()
{
	VarenFormats::ProjectileData oData;
	oData.m_fSpeed = 65.0f;
	oData.m_fGravity = 30.0f;
	return oData;
}

// A turret placed at the origin facing +z (no model: it aims from its own position), a hero 20
// ahead and the turret bullet's data.
class APropTurretTest : public testing::Test
{
protected:
	APropTurretTest() : m_oLevel({{PROJECTILE_TurretBullet, TurretBullet()}}), m_oHero(TVector4(0, 0, 20, 1))
	{
		m_oHero.SetEntityFlags(m_oHero.GetFlags() | ABaseEntity::FLAG_Player);
		m_oLevel.m_oNeighbours.m_vecHeroes.push_back(&m_oHero);
	}

	// The returned reference lasts until the next Place or a reset of m_pTurret, since both
	// destroy the turret behind it. The hit log is emptied last, so hits from an earlier turret or
	// from the setup itself are not counted.
	APropTurret& Place(const std::vector<P>& a_rParams)
	{
		m_pTurret = std::make_unique<APropTurret>();
		m_pTurret->SetID(12);
		m_pTurret->ReadParams(m_oRecords.Make("APropTurret", a_rParams));
		m_pTurret->OnLevelLoaded();
		HitLog().clear();
		return *m_pTurret;
	}

	void Slam(TUINT32 a_uiPaint)
	{
		// Sets the paint rather than adding to it, so whatever an earlier slam left over is lost.
		m_oLevel.m_oNeighbours.m_uiPaint = a_uiPaint;
		AAttackMessage oSlam;
		oSlam.Init(AAttackMessage::ATTACK_PlayerSlamDirect, m_oHero.GetPosition(), 0, 0, TVector4(0, 1, 0, 0), TFALSE);
		// The packet carries the address of a local message, which is valid only until Slam
		// returns.
		AEntityIOPacket oPacket(APropTurret::MESSAGE_Slam, reinterpret_cast<TINTPTR>(&oSlam));
		m_pTurret->OnMessage(&m_oHero, &oPacket);
	}

	TINT ShellsInFlight()
	{
		AProjectilePool* pPool = m_oLevel.Manager().GetPool(PROJECTILE_TurretBullet);
		TINT iCount = 0;
		// A missing pool counts as no shells. Active shells are counted whichever turret fired
		// them.
		for (TUINT32 i = 0; pPool != nullptr && i < pPool->GetSize(); i++) iCount += pPool->GetProjectile(i)->IsActive();
		return iCount;
	}

	// Members are destroyed in reverse order, so the turret goes first, while the hero and the
	// level still exist.
	ProjectileLevel m_oLevel;
	PropTest::Records m_oRecords;
	Target m_oHero;
	std::unique_ptr<APropTurret> m_pTurret;
};

} // namespace

TEST_F(APropTurretTest, SlamsCostPaintUpToTheHitPoints)
{
	struct Case
	{
		const char* m_szLabel;
		std::vector<TUINT32> m_vecSlams;
		TBOOL m_bExploded;
		TINT m_iHitPoints;
		TINT m_iRecoils;
		TUINT32 m_uiPaintLeft;
	};
	// A slam pays the smaller of the paint and the hit points left. For 20 then 30: the first
	// leaves 50 - 20 = 30 hit points and throws the hero back, the second pays the remaining 30
	// and destroys the turret without a recoil.
	const Case aCases[] = {
	    {"80 points pay 50", {80}, TTRUE, 0, 0, 30},
	    {"exactly 50", {50}, TTRUE, 0, 0, 0},
	    {"20 points", {20}, TFALSE, 30, 1, 0},
	    {"20, then 30", {20, 30}, TTRUE, 0, 1, 0},
	};
	for (const Case& rCase : aCases) {
		APropTurret& rTurret = Place({});
		// Drops the calls made while placing, so the counts below cover just this case's slams.
		m_oLevel.m_oNeighbours.m_vecCalls.clear();
		for (TUINT32 uiPaint : rCase.m_vecSlams) Slam(uiPaint);
		EXPECT_EQ(rTurret.IsDead(), rCase.m_bExploded) << rCase.m_szLabel;
		EXPECT_EQ(rTurret.GetHitPoints(), rCase.m_iHitPoints) << rCase.m_szLabel;
		EXPECT_EQ(m_oLevel.m_oNeighbours.m_uiPaint, rCase.m_uiPaintLeft) << rCase.m_szLabel;
		EXPECT_EQ(m_oLevel.m_oNeighbours.Count("sound 30 315"), TINT(rCase.m_vecSlams.size())) << rCase.m_szLabel;
		TINT iRecoils = 0;
		for (const Hit& rHit : HitLog()) {
			if (rHit.m_pReceiver != &m_oHero || rHit.m_iMessage != APropTurret::MESSAGE_SlamRecoil) continue;
			iRecoils++;
			EXPECT_EQ(rHit.m_oAttack.m_eType, AAttackMessage::ATTACK_SlamFailedRecoil);
			EXPECT_EQ(rHit.m_oAttack.m_iStrength, 3);
			// Negative y is up, so the recoil points upwards.
			EXPECT_EQ(rHit.m_oAttack.m_vDirection.y, -1.0f);
		}
		EXPECT_EQ(iRecoils, rCase.m_iRecoils) << rCase.m_szLabel;
		if (rCase.m_bExploded) {
			EXPECT_FALSE(rTurret.IsFlagged(ABaseEntity::FLAG_Visible)) << rCase.m_szLabel;
			EXPECT_EQ(rTurret.GetAim().GetState(), ATurretHelper::STATE_Off) << rCase.m_szLabel;
			EXPECT_EQ(m_oLevel.m_oNeighbours.Count("shake 10"), 1) << rCase.m_szLabel;
			EXPECT_EQ(m_oLevel.m_oNeighbours.Count("destroyed 12"), 1) << rCase.m_szLabel;
			EXPECT_EQ(m_oLevel.m_oNeighbours.Count("sound 1 33"), 1) << rCase.m_szLabel;
		}
		// A dead turret takes no more slams.
		const TUINT32 uiPaint = m_oLevel.m_oNeighbours.m_uiPaint;
		// In the first case 30 points are left; a dead turret that still charged would lower that
		// number.
		if (rCase.m_bExploded) Slam(uiPaint);
		EXPECT_EQ(m_oLevel.m_oNeighbours.m_uiPaint, uiPaint) << rCase.m_szLabel;
		m_pTurret.reset();
	}
}

TEST_F(APropTurretTest, DamageShowsInThreeStepsWithTheSmokeLoopAndResetsAway)
{
	APropTurret& rTurret = Place({});
	struct Step
	{
		TUINT32 m_uiPaint;
		bool m_abEffects[3];
	};
	// 50 hit points: 37 left is 0.26 damage, 24 left 0.52, 11 left 0.78.
	const Step aSteps[] = {{13, {true, false, false}}, {13, {true, true, false}}, {13, {true, true, true}}};
	for (const Step& rStep : aSteps) {
		// 13 points are fewer than the hit points left at every step, so the turret survives all
		// three slams.
		Slam(rStep.m_uiPaint);
		rTurret.OnUpdate(1.0f / 60.0f);
		for (int i = 0; i < 3; i++) EXPECT_EQ(rTurret.HasDamageEffect(i), rStep.m_abEffects[i]) << rTurret.GetHitPoints() << " " << i;
	}
	EXPECT_TRUE(rTurret.IsSmokeLoopOn());
	EXPECT_EQ(m_oLevel.m_oNeighbours.Count("start 30 319"), 1);

	rTurret.OnReset(nullptr);
	EXPECT_EQ(rTurret.GetHitPoints(), 50);
	EXPECT_FALSE(rTurret.IsDead());
	for (int i = 0; i < 3; i++) EXPECT_FALSE(rTurret.HasDamageEffect(i)) << i;
	EXPECT_FALSE(rTurret.IsSmokeLoopOn());
	EXPECT_EQ(m_oLevel.m_oNeighbours.Count("stop 30 319"), 1);
}

TEST_F(APropTurretTest, FiresTurretBulletsAtAHeroInSight)
{
	APropTurret& rTurret = Place({P::Float("VisAngle", 90.0f)});
	EXPECT_EQ(m_oLevel.Manager().GetPoolSize(PROJECTILE_TurretBullet), 6u);
	EXPECT_TRUE(rTurret.IsTargetable());
	for (int i = 0; i < 30 && ShellsInFlight() == 0; i++) rTurret.OnUpdate(1.0f / 30.0f);
	ASSERT_EQ(ShellsInFlight(), 1);
	// The assertion above also guarantees that the pool exists, because a missing one would have
	// counted 0.
	AProjectile* pShell = m_oLevel.Manager().GetPool(PROJECTILE_TurretBullet)->GetProjectile(0);
	EXPECT_EQ(pShell->GetOwner(), &rTurret);
	EXPECT_EQ(pShell->GetAttackType(), 12);
	EXPECT_EQ(m_oLevel.m_oNeighbours.Count("target fire"), 1);
	EXPECT_EQ(rTurret.GetAim().GetTarget(), &m_oHero);
}

TEST_F(APropTurretTest, SpawnsInWaitsForTheTriggerAndTargetableOnlyHidesIt)
{
	APropTurret& rTurret = Place({P::Int("Spawns In", 1)});
	EXPECT_FALSE(rTurret.IsTargetable());
	EXPECT_TRUE(rTurret.IsFlagged(ABaseEntity::FLAG_DontTick));
	// The test calls OnUpdate itself despite the flag, so the turret has to hold its fire on its
	// own for this full second.
	for (int i = 0; i < 30; i++) rTurret.OnUpdate(1.0f / 30.0f);
	EXPECT_EQ(ShellsInFlight(), 0);
	EXPECT_EQ(rTurret.GetAim().GetTarget(), nullptr);

	AEntityIOPacket oTrigger(AEntityIOPacket::MESSAGE_TRIGGER);
	rTurret.OnMessage(nullptr, &oTrigger);
	EXPECT_TRUE(rTurret.IsTargetable());
	EXPECT_FALSE(rTurret.IsFlagged(ABaseEntity::FLAG_DontTick));
	for (int i = 0; i < 30 && ShellsInFlight() == 0; i++) rTurret.OnUpdate(1.0f / 30.0f);
	EXPECT_EQ(ShellsInFlight(), 1);
	// A reset sends it back into its pedestal.
	rTurret.OnReset(nullptr);
	EXPECT_FALSE(rTurret.IsTargetable());

	APropTurret& rHidden = Place({P::Int("Targetable", 0)});
	EXPECT_FALSE(rHidden.IsTargetable());
	// The first turret's shell may still be in the pool, hence a limit of two; rTurret is no
	// longer valid here.
	for (int i = 0; i < 30 && ShellsInFlight() < 2; i++) rHidden.OnUpdate(1.0f / 30.0f);
	EXPECT_EQ(rHidden.GetAim().GetTarget(), &m_oHero);
}
