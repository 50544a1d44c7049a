/*
 * Checks projectiles from pool creation to impact. A test builds a level from projectile records,
 * has the manager create a pool, takes a free shell, fires it for a shooter and steps the manager
 * at 60 frames a second. Results are read from three places: the shell itself, the shared hit log
 * that targets and shooters write to, and the neighbours' counts of sounds, shakes and splash
 * walks. The pool must exist before a shell can be taken. The last test lets enemies create the
 * pools instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "game/Entities/Projectiles/AProjectile.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "game/Entities/Projectiles/AProjectilePool.h"
#include "tests/game/Entities/Projectiles/ProjectileTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/EnemyDataWriter.h"

using Varen::TVector4;
using namespace ProjectileTest;

namespace {

constexpr TFLOAT DT = 1.0f / 60.0f;

// The base record that the tests adjust. Gravity is 0, so a shell flies straight unless a test
// changes that. Damage 7, recoil 3 and the attack flag are the values expected back in the hit
// messages.
VarenFormats::ProjectileData Bullet()
{
	VarenFormats::ProjectileData oData;
	oData.m_fSweepRadius = 0.25f;
	oData.m_iDamage = 7;
	oData.m_iRecoil = 3;
	oData.m_uiAttackFlag = 1;
	oData.m_fSpeed = 10.0f;
	oData.m_fGravity = 0.0f;
	oData.m_fLifetime = 2.0f;
	return oData;
}

// The shooter: a plain entity whose group byte does not narrow the sweep.
class Shooter : public ABaseEntity
{
public:
	// The flags decide which message a hit sends, and the group byte limits which objects a splash
	// reaches.
	explicit Shooter(TUINT32 a_uiFlags = 0, TUINT8 a_uiGroup = 0x40)
	{
		SetFlags(GetFlags() | a_uiFlags);
		m_uiGroupFlags = a_uiGroup;
		SetHashed(TFALSE);
	}
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override
	{
		// Messages to the shooter are logged with an empty attack, so only the receiver, the
		// caller and the message id mean anything in these entries.
		HitLog().push_back({this, a_pCaller, a_pPacket->GetMessage(), AAttackMessage()});
	}
	// With no friend set this is false for every real entity, so a test opts in by pointing
	// m_pFriend at one target.
	TBOOL IsFriendly(ABaseEntity* a_pOther) override { return a_pOther == m_pFriend; }

	ABaseEntity* m_pFriend = TNULL;
};

// Compares x, y and z only; w is left out.
void ExpectNear(const TVector4& a_rvActual, const TVector4& a_rvExpected, const char* a_szLabel)
{
	EXPECT_NEAR(a_rvActual.x, a_rvExpected.x, 1e-3f) << a_szLabel;
	EXPECT_NEAR(a_rvActual.y, a_rvExpected.y, 1e-3f) << a_szLabel;
	EXPECT_NEAR(a_rvActual.z, a_rvExpected.z, 1e-3f) << a_szLabel;
}

// Picks one receiver's message ids out of the shared log in the order they arrived, so comparing
// with a one-element list also proves that nothing was sent twice.
std::vector<TINT32> MessagesTo(const ABaseEntity* a_pReceiver)
{
	std::vector<TINT32> vecIds;
	for (const Hit& rHit : HitLog())
		if (rHit.m_pReceiver == a_pReceiver) vecIds.push_back(rHit.m_iMessage);
	return vecIds;
}

} // namespace

// A pool gets its size from the first call that succeeds, and a type without a complete record
// gets none. Unknown types and missing pools must give null, size 0 and no other effect.
TEST(AProjectileManagerTest, PoolsComeFromTheFirstCallerAndOnlyWithWholeData)
{
	{
		ProjectileLevel oLevel({{PROJECTILE_TurretBullet, Bullet()}});
		AProjectileManager& rManager = oLevel.Manager();
		rManager.CreatePool(PROJECTILE_TurretBullet, 6);
		// The second call asks for 50 but the pool already exists, so its size stays 6.
		rManager.CreatePool(PROJECTILE_TurretBullet, 50);
		EXPECT_EQ(rManager.GetPoolSize(PROJECTILE_TurretBullet), 6u);
		{
			// No record for the boss's bullet: the assertion names the symbol, and no pool is made.
			VarenTest::AssertCapture oAsserts;
			rManager.CreatePool(PROJECTILE_BossBullet, 6);
			ASSERT_TRUE(oAsserts.Saw("pData"));
			EXPECT_NE(oAsserts.Reports()[0].m_strMessage.find("Data required for projectile 1 ProjectileData_Boss_Bullet_EntityData"),
			          std::string::npos);
		}
		EXPECT_EQ(rManager.GetPoolSize(PROJECTILE_BossBullet), 0u);
		// Types outside the table and missing pools do nothing.
		VarenTest::AssertCapture oAsserts;
		// Types 0 and 1 are the valid ones. The values tried are one below the table, the first
		// past its end and one far outside.
		for (TINT eType : {-1, 2, 100}) {
			rManager.CreatePool(eType, 6);
			EXPECT_EQ(rManager.GetFreeProjectile(eType), nullptr) << eType;
			rManager.DestroyProjectiles(eType);
			EXPECT_EQ(rManager.GetPoolSize(eType), 0u) << eType;
		}
		EXPECT_EQ(rManager.GetFreeProjectile(PROJECTILE_BossBullet), nullptr);
		rManager.DestroyProjectiles(PROJECTILE_BossBullet);
	}
	{
		// A record cut short (its lifetime missing) makes no pool.
		ProjectileLevel oLevel({{PROJECTILE_TurretBullet, Bullet()}}, 56);
		// The lifetime sits at byte 56, so a record cut to 56 bytes ends just before it. One
		// missing field is enough to refuse the pool.
		oLevel.Manager().CreatePool(PROJECTILE_TurretBullet, 6);
		EXPECT_EQ(oLevel.Manager().GetPoolSize(PROJECTILE_TurretBullet), 0u);
	}
}

// A pool never grows: once all six shells are in use, the request for a seventh gives null. The
// caller has to cope with that null.
TEST(AProjectileManagerTest, SixShellsInFlightOrFadingLeaveNoSeventh)
{
	ProjectileLevel oLevel({{PROJECTILE_TurretBullet, Bullet()}});
	AProjectileManager& rManager = oLevel.Manager();
	rManager.CreatePool(PROJECTILE_TurretBullet, 6);
	Shooter oShooter;
	AProjectile* apShells[6];
	for (AProjectile*& rpShell : apShells) {
		rpShell = rManager.GetFreeProjectile(PROJECTILE_TurretBullet);
		ASSERT_NE(rpShell, nullptr);
		rpShell->FireWithVelocity(&oShooter, TVector4(0, -5, 0, 1), TVector4(10, 0, 0, 1), AProjectile::FLAGS_Fire);
	}
	EXPECT_EQ(rManager.GetFreeProjectile(PROJECTILE_TurretBullet), nullptr);
	// The first array entry is handed out again once its flight and effects have ended.
	rManager.DestroyProjectiles(PROJECTILE_TurretBullet);
	EXPECT_EQ(rManager.GetFreeProjectile(PROJECTILE_TurretBullet), nullptr);
	// Ending a flight does not free the shell at once. It stays taken until an update sees that
	// its flight and effects are over, and the search then starts again from the first entry.
	rManager.Update(DT);
	EXPECT_EQ(rManager.GetFreeProjectile(PROJECTILE_TurretBullet), apShells[0]);
}

// Works on the pure velocity function, so no level is needed. Y points down, and an upward shot
// therefore has a negative y. For the level lob, speed 10 at 45 degrees under gravity 10 carries
// exactly 100 / 10 = 10 units, which gives 7.071 on each axis.
TEST(AProjectileTest, FireAtAgainstWorkedVelocities)
{
	const TFLOAT fQuarter = 0.78539816f;
	const TFLOAT fR = 7.0710678f;
	struct Case
	{
		// In the rows without a lob the horizontal speed is 10 and the flight time t is D / 10.
		// The vertical speed is dy / t - 10 x t / 2: for a target 10 away and 5 above, t = 1 and
		// it is -5 - 5 = -10. In the clamped row t is only 0.1, which would need about -1000, and
		// the result is held at -25.
		const char* m_szLabel;
		TFLOAT m_fLob;
		TFLOAT m_fGravity;
		TVector4 m_vTarget;
		TVector4 m_vVelocity;
	};
	const Case aCases[] = {
	    // Lobbed at 45 degrees, speed 10, gravity 10, from the origin.
	    {"lob level", fQuarter, 10.0f, TVector4(10, 0, 0, 1), TVector4(fR, -fR, 0, 1)},
	    {"lob above (clamped)", fQuarter, 10.0f, TVector4(10, -5, 0, 1), TVector4(fR, -fR, 0, 1)},
	    {"lob below", fQuarter, 10.0f, TVector4(10, 5, 0, 1), TVector4(5, -5, 0, 1)},
	    {"lob straight above", fQuarter, 10.0f, TVector4(0, -5, 0, 1), TVector4(0, 0, 0, 1)},
	    {"lob straight below", fQuarter, 10.0f, TVector4(0, 5, 0, 1), TVector4(0, 0, 0, 1)},
	    // No lob: flight time D / speed.
	    {"flat level", -1.0f, 10.0f, TVector4(0, 0, 10, 1), TVector4(0, -5, 10, 1)},
	    {"flat above", -1.0f, 10.0f, TVector4(0, -5, 10, 1), TVector4(0, -10, 10, 1)},
	    {"flat below", -1.0f, 10.0f, TVector4(0, 5, 10, 1), TVector4(0, 0, 10, 1)},
	    {"flat clamped", -1.0f, 10.0f, TVector4(1, -100, 0, 1), TVector4(10, -25, 0, 1)},
	    // Shots the ballistics cannot give fly straight at the target.
	    {"flat straight above", -1.0f, 10.0f, TVector4(0, -5, 0, 1), TVector4(0, -10, 0, 1)},
	    {"lob angle 0", 0.0f, 10.0f, TVector4(10, 0, 0, 1), TVector4(10, 0, 0, 1)},
	    {"lob angle quarter turn", 2.0f * fQuarter, 10.0f, TVector4(10, 0, 0, 1), TVector4(10, 0, 0, 1)},
	    {"no real root", fQuarter, -10.0f, TVector4(10, 0, 0, 1), TVector4(10, 0, 0, 1)},
	    {"no gravity", fQuarter, 0.0f, TVector4(0, 0, -10, 1), TVector4(0, 0, -10, 1)},
	};
	for (const Case& rCase : aCases) {
		const TVector4 vVelocity =
		    AProjectile::ComputeFireAtVelocity(TVector4(0, 0, 0, 1), rCase.m_vTarget, 10.0f, rCase.m_fGravity, rCase.m_fLob);
		ExpectNear(vVelocity, rCase.m_vVelocity, rCase.m_szLabel);
		EXPECT_TRUE(std::isfinite(vVelocity.x) && std::isfinite(vVelocity.y)) << rCase.m_szLabel;
	}
}

// Tells the three ways of firing apart. Fire takes a direction and scales it to the record's
// speed, FireWithVelocity takes the velocity as it is, and FireAt works one out from a target
// point.
TEST(AProjectileTest, FireTakesDirectionsAndVelocitiesApart)
{
	VarenFormats::ProjectileData oData = Bullet();
	oData.m_fLobAngle = 1.5707963f;
	oData.m_fGravity = 30.0f;
	ProjectileLevel oLevel({{PROJECTILE_TurretBullet, oData}});
	oLevel.Manager().CreatePool(PROJECTILE_TurretBullet, 2);
	Shooter oShooter;
	AProjectile* pShell = oLevel.Manager().GetFreeProjectile(PROJECTILE_TurretBullet);

	// A lobbed direction 45 degrees off level turns about a shorter axis: 0.707 of the speed.
	pShell->Fire(&oShooter, TVector4(0, -5, 0, 1), TVector4(1, -1, 0, 0), AProjectile::FLAGS_Fire);
	EXPECT_NEAR(pShell->GetVelocity().Magnitude(), 7.0710678f, 1e-3f);
	EXPECT_EQ(pShell->GetFlags(), TUINT32(AProjectile::FLAGS_Fire));
	EXPECT_EQ(pShell->GetAcceleration().y, 30.0f);
	// Without the lob flag a direction of any length flies at the speed.
	pShell->Fire(&oShooter, TVector4(0, -5, 0, 1), TVector4(0, 0, 3, 0), AProjectile::FLAGS_Fire & ~AProjectile::FLAG_Lob);
	// The direction has length 3 and is normalised before the speed of 10 is applied, so its
	// length does not matter.
	ExpectNear(pShell->GetVelocity(), TVector4(0, 0, 10, 1), "direction");
	// A velocity of unit length stays a velocity.
	pShell->FireWithVelocity(&oShooter, TVector4(0, -5, 0, 1), TVector4(0.6f, 0.8f, 0, 1), AProjectile::FLAGS_Fire);
	// This vector has length 1 and could be mistaken for a direction. Scaled to the record's speed
	// it would come out as (6, 8, 0).
	ExpectNear(pShell->GetVelocity(), TVector4(0.6f, 0.8f, 0, 1), "unit velocity");
	// FireAt never lobs the velocity it worked out.
	AProjectile* pOther = oLevel.Manager().GetFreeProjectile(PROJECTILE_TurretBullet);
	pOther->FireAt(&oShooter, TVector4(0, -5, 0, 1), TVector4(10, -5, 0, 1), AProjectile::FLAGS_Fire);
	// The lob flag is passed in but must be gone afterwards. The computed velocity already
	// contains the lob angle, and leaving the flag set would turn it a second time.
	EXPECT_EQ(pOther->GetFlags(), TUINT32(AProjectile::FLAGS_Fire & ~AProjectile::FLAG_Lob));
}

// Follows one shell through its first frame and then past its lifetime. A shell that expires ends
// with a sound only, unlike one that hits something.
TEST(AProjectileTest, FliesOneSweepAFrameUnderGravityAndExpiresQuietly)
{
	VarenFormats::ProjectileData oData = Bullet();
	oData.m_fGravity = 6.0f;
	// The splash radius is set on purpose: without it, the missing splash at the end of the flight
	// would prove nothing.
	oData.m_fSplashRadius = 50.0f;
	oData.m_fLifetime = 0.1f;
	ProjectileLevel oLevel({{PROJECTILE_TurretBullet, oData}});
	Target& rBystander = oLevel.AddTarget(TVector4(3, 0, 0, 1), TFALSE);
	oLevel.Manager().CreatePool(PROJECTILE_TurretBullet, 1);
	Shooter oShooter;
	AProjectile* pShell = oLevel.Manager().GetFreeProjectile(PROJECTILE_TurretBullet);
	pShell->FireWithVelocity(&oShooter, TVector4(0, -50, 0, 1), TVector4(0, 0, 10, 1), AProjectile::FLAGS_Fire);
	EXPECT_EQ(oLevel.m_oNeighbours.Count("sound 30 317"), 1);
	EXPECT_EQ(oLevel.m_oNeighbours.Count("loop on 30 323"), 1);

	// Clears the counters after firing, so the sweep counted next belongs to the single update.
	oLevel.m_oWorld.m_oQueries.Reset();
	oLevel.Manager().Update(DT);
	EXPECT_EQ(oLevel.m_oWorld.m_oQueries.m_iSweeps, 1);
	// One frame of gravity 6 adds 6 / 60 = 0.1 to the downward speed. Down is positive y, so the
	// position rises above -50.
	EXPECT_NEAR(pShell->GetVelocity().y, 6.0f * DT, 1e-5f);
	EXPECT_GT(pShell->GetPosition().y, -50.0f);
	EXPECT_NEAR(pShell->GetPosition().z, 10.0f * DT, 1e-3f);

	// Past its lifetime: the impact sound plays where it is, with no message, splash or shake.
	for (int i = 0; i < 6; i++) oLevel.Manager().Update(DT);
	EXPECT_FALSE(pShell->IsActive());
	EXPECT_EQ(oLevel.m_oNeighbours.Count("sound 30 322"), 1);
	// The flight loop that began with the shot has to be stopped exactly once, or it would go on
	// sounding after the shell is gone.
	EXPECT_EQ(oLevel.m_oNeighbours.Count("loop off 30 323"), 1);
	EXPECT_EQ(oLevel.m_oNeighbours.Count("instance walk"), 0);
	EXPECT_EQ(oLevel.m_oNeighbours.Count("shake 8"), 0);
	EXPECT_TRUE(HitLog().empty());
	EXPECT_TRUE(MessagesTo(&rBystander).empty());
}

TEST(AProjectileTest, LeavingTheWorldEndsTheFlightWithoutASweep)
{
	ProjectileLevel oLevel({{PROJECTILE_TurretBullet, Bullet()}});
	oLevel.Manager().CreatePool(PROJECTILE_TurretBullet, 1);
	Shooter oShooter;
	AProjectile* pShell = oLevel.Manager().GetFreeProjectile(PROJECTILE_TurretBullet);
	// At 10 units per second a frame covers 0.167, which takes the shell from 499.9 to about
	// 500.07. Its lifetime is 2 s, so leaving the world is what ends this flight.
	pShell->FireWithVelocity(&oShooter, TVector4(499.9f, 0, 0, 1), TVector4(10, 0, 0, 1), AProjectile::FLAGS_Fire);
	oLevel.m_oWorld.m_oQueries.Reset();
	oLevel.Manager().Update(DT);
	// No sweep means the bounds are checked before the collision query, so a position outside the
	// world is never swept.
	EXPECT_EQ(oLevel.m_oWorld.m_oQueries.m_iSweeps, 0);
	EXPECT_FALSE(pShell->IsActive());
	EXPECT_EQ(oLevel.m_oNeighbours.Count("sound 30 322"), 1);
}

// The shooter's flags choose the message and the default attack type. A player gives 6 with type
// 2, an enemy 11 and anyone else 12, both with type 9. An entity flagged as both player and enemy
// counts as a player. An attack type other than 0 replaces the default, as the turret's 12 does.
TEST(AProjectileTest, HitMessageFollowsTheOwnerAndFriendsAreSpared)
{
	struct Case
	{
		const char* m_szLabel;
		TUINT32 m_uiOwnerFlags;
		TINT32 m_eAttackType;
		TBOOL m_bFriendly;
		TINT32 m_iMessage; // 0: none
		TINT32 m_eSentType;
	};
	const Case aCases[] = {
	    {"player", ABaseEntity::FLAG_Player, 0, TFALSE, 6, 2},
	    {"player and enemy", ABaseEntity::FLAG_Player | ABaseEntity::FLAG_Enemy, 0, TFALSE, 6, 2},
	    {"enemy", ABaseEntity::FLAG_Enemy, 0, TFALSE, 11, 9},
	    {"other", 0, 0, TFALSE, 12, 9},
	    {"turret's attack type", 0, 12, TFALSE, 12, 12},
	    {"friendly", ABaseEntity::FLAG_Enemy, 12, TTRUE, 0, 0},
	};
	for (const Case& rCase : aCases) {
		ProjectileLevel oLevel({{PROJECTILE_TurretBullet, Bullet()}});
		Target& rTarget = oLevel.AddTarget(TVector4(2, 1, 0, 1), TTRUE);
		oLevel.Manager().CreatePool(PROJECTILE_TurretBullet, 1);
		Shooter oShooter(rCase.m_uiOwnerFlags);
		if (rCase.m_bFriendly) oShooter.m_pFriend = &rTarget;
		AProjectile* pShell = oLevel.Manager().GetFreeProjectile(PROJECTILE_TurretBullet);
		pShell->FireWithVelocity(&oShooter, TVector4(0, 0, 0, 1), TVector4(30, 0, 0, 1), AProjectile::FLAGS_Fire);
		pShell->SetAttackType(rCase.m_eAttackType);
		// The shell covers 30 / 60 = 0.5 units a frame and needs about four frames to reach a
		// target 2 units away, so ten are enough.
		for (int i = 0; i < 10 && pShell->IsFlying(); i++) oLevel.Manager().Update(DT);
		ASSERT_FALSE(pShell->IsFlying()) << rCase.m_szLabel;

		const std::vector<TINT32> vecToTarget = MessagesTo(&rTarget);
		if (rCase.m_iMessage == 0) {
			EXPECT_TRUE(vecToTarget.empty()) << rCase.m_szLabel;
		}
		else {
			ASSERT_EQ(vecToTarget, std::vector<TINT32>{rCase.m_iMessage}) << rCase.m_szLabel;
			// The target's message must be the first entry, so it has to be sent before the owner
			// is told of the hit.
			const Hit& rHit = HitLog().front();
			EXPECT_EQ(rHit.m_pCaller, &oShooter) << rCase.m_szLabel;
			EXPECT_EQ(rHit.m_oAttack.m_eType, rCase.m_eSentType) << rCase.m_szLabel;
			EXPECT_EQ(rHit.m_oAttack.m_iValue, 7) << rCase.m_szLabel;
			EXPECT_EQ(rHit.m_oAttack.m_iStrength, 3) << rCase.m_szLabel;
			EXPECT_TRUE(rHit.m_oAttack.m_bFlag) << rCase.m_szLabel;
			// The direction sent is the flight direction at unit length, not the velocity of 30.
			ExpectNear(rHit.m_oAttack.m_vDirection, TVector4(1, 0, 0, 0), rCase.m_szLabel);
		}
		// The owner hears of every hit, with the projectile and no caller.
		EXPECT_EQ(MessagesTo(&oShooter), std::vector<TINT32>{39}) << rCase.m_szLabel;
		EXPECT_EQ(oLevel.m_oNeighbours.Count("shake 8"), 1) << rCase.m_szLabel;
	}
}

// One impact with five objects around it, each with one reason to be reached or left out. The
// directly hit target must get one message only, although it is also inside the splash.
TEST(AProjectileTest, SplashSparesTheDirectHitFriendsAndTheFarAway)
{
	VarenFormats::ProjectileData oData = Bullet();
	oData.m_fSplashRadius = 3.0f;
	ProjectileLevel oLevel({{PROJECTILE_TurretBullet, oData}});
	Target& rHit = oLevel.AddTarget(TVector4(2, 1, 0, 1), TTRUE);
	Target& rNear = oLevel.AddTarget(TVector4(2, 1, 3, 1), TFALSE);
	// The friend mirrors the near target at the same distance on the other side, so friendship
	// alone explains why it is spared.
	Target& rFriend = oLevel.AddTarget(TVector4(2, 1, -3, 1), TFALSE);
	Target& rFar = oLevel.AddTarget(TVector4(2, 1, 20, 1), TFALSE);
	Target& rOtherGroup = oLevel.AddTarget(TVector4(3, 1, 1, 1), TFALSE);
	// This target is closer than the near one, but its mask 0x01 shares no bit with the shooter's
	// group 0x40, so the splash passes it over.
	rOtherGroup.m_oObject.SetCollideMask(0x01);
	oLevel.Manager().CreatePool(PROJECTILE_TurretBullet, 1);
	Shooter oShooter(0, 0x40);
	oShooter.m_pFriend = &rFriend;
	AProjectile* pShell = oLevel.Manager().GetFreeProjectile(PROJECTILE_TurretBullet);
	pShell->FireWithVelocity(&oShooter, TVector4(0, 0, 0, 1), TVector4(30, 0, 0, 1), AProjectile::FLAGS_Fire);
	for (int i = 0; i < 10 && pShell->IsFlying(); i++) oLevel.Manager().Update(DT);

	EXPECT_EQ(MessagesTo(&rHit), std::vector<TINT32>{12});
	EXPECT_EQ(MessagesTo(&rNear), std::vector<TINT32>{12});
	EXPECT_TRUE(MessagesTo(&rFriend).empty());
	EXPECT_TRUE(MessagesTo(&rFar).empty());
	EXPECT_TRUE(MessagesTo(&rOtherGroup).empty());
	EXPECT_EQ(oLevel.m_oNeighbours.Count("instance walk"), 1);
}

// Clearing all projectiles stops the flight and its loop without playing the impact sound. The
// shell is no longer flying at once but stays active until the next update.
TEST(AProjectileTest, DestroyAllEndsFlightsWithoutImpacts)
{
	ProjectileLevel oLevel({{PROJECTILE_TurretBullet, Bullet()}});
	oLevel.Manager().CreatePool(PROJECTILE_TurretBullet, 2);
	Shooter oShooter;
	AProjectile* pShell = oLevel.Manager().GetFreeProjectile(PROJECTILE_TurretBullet);
	pShell->FireWithVelocity(&oShooter, TVector4(0, -50, 0, 1), TVector4(10, 0, 0, 1), AProjectile::FLAGS_Fire);
	oLevel.Manager().DestroyAllProjectiles();
	EXPECT_FALSE(pShell->IsFlying());
	EXPECT_EQ(oLevel.m_oNeighbours.Count("sound 30 322"), 0);
	EXPECT_EQ(oLevel.m_oNeighbours.Count("loop off 30 323"), 1);
	oLevel.Manager().Update(DT);
	EXPECT_FALSE(pShell->IsActive());
	oLevel.Manager().DeletePools();
	EXPECT_EQ(oLevel.Manager().GetPoolSize(PROJECTILE_TurretBullet), 0u);
}

namespace {

// An enemy kind that fires: the enemy flags come from the test.
class AShooterEnemy : public AEnemy
{
	TDECLARE_CLASS(AShooterEnemy, AEnemy)

public:
	// The flags are read when an enemy is constructed, so a test has to set s_uiFlags before the
	// enemy pool is created.
	AShooterEnemy() { SetEnemyFlags(TUINT16(GetEnemyFlags() | s_uiFlags)); }

	static inline TUINT16 s_uiFlags = 0;
};

TDEFINE_CLASS(AShooterEnemy, AEnemy);

} // namespace

// Creating enemies that fire also creates the pools for the projectile types in their record. The
// enemy flags decide which of the two types count: only the first, both, or none for a melee enemy
// even though the record names two.
TEST(AProjectileManagerTest, EnemyKindsThatFireGetPoolsFromTheirFirstEnemy)
{
	struct Case
	{
		const char* m_szLabel;
		TUINT16 m_uiFlags;
		// Indexed by projectile type, 0 for the turret's bullet and 1 for the boss's. The record's
		// first type is the boss's, which is why the first row expects {0, 4} and not {4, 0}.
		TUINT32 m_auiSizes[2];
	};
	const Case aCases[] = {
	    {"first type", AEnemy::ENEMYFLAG_FirstProjectile, {0, 4}},
	    {"both types", AEnemy::ENEMYFLAG_BothProjectiles, {4, 4}},
	    {"melee", AEnemy::ENEMYFLAG_Melee, {0, 0}},
	};
	for (const Case& rCase : aCases) {
		GameTest::ContainerImage oEntities;
		VarenFormats::EnemyData oEnemy;
		oEnemy.m_strClass = "AShooterEnemy";
		oEnemy.m_bHalfExtents = false;
		oEnemy.m_iFirstProjectileType = PROJECTILE_BossBullet;
		oEnemy.m_iSecondProjectileType = PROJECTILE_TurretBullet;
		VarenFormats::WriteEnemyData(oEntities, AEnemyManager::GetTypeName(ENEMYTYPE_Baton), oEnemy);
		VarenFormats::WriteEnemyManagerData(oEntities, VarenFormats::EnemyManagerData());
		ProjectileLevel oLevel({{PROJECTILE_TurretBullet, Bullet()}, {PROJECTILE_BossBullet, Bullet()}}, 0, oEntities);
		AShooterEnemy::s_uiFlags = rCase.m_uiFlags;
		AEnemyManager* pEnemies = AEnemyManager::GetSingleton();
		ASSERT_NE(pEnemies, nullptr);
		pEnemies->CreatePool(ENEMYTYPE_Baton, 4);
		for (TINT eType : {0, 1})
			EXPECT_EQ(oLevel.Manager().GetPoolSize(eType), rCase.m_auiSizes[eType]) << rCase.m_szLabel << " " << eType;
		// The enemies, their pools and the remaining entities are taken down while the level still
		// exists, so the next case starts without enemies left from this one.
		pEnemies->DestroyAll();
		APooledEntityManager::GetSingleton()->DestroyPools();
		AEntityFactory::GetSingleton()->DestroyAllEntities();
	}
	// The flags are static and outlive the test, so they are put back to 0 for any enemy of this
	// class made later.
	AShooterEnemy::s_uiFlags = 0;
}
