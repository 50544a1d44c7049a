#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Math/TMath.h"
#include "game/Entities/Projectiles/ATurretHelper.h"
#include "tests/game/Entities/Projectiles/ProjectileTestSupport.h"
#include "tests/support/AssertCapture.h"

using Varen::TVector4;
using namespace ProjectileTest;

namespace {

constexpr TFLOAT TWO_PI = 6.28318531f;

// A turret at the origin facing +z (its right is +x, so yaw 0.25 looks along -x), eye and
// muzzle 2 above the ground, with recording neighbours and a real physics world.
class TurretTest : public testing::Test
{
protected:
	TurretTest() : m_oOwner(TVector4(0, 0, 0, 1)), m_oHero(TVector4(0, 0, 20, 1)), m_oTurret(&m_oOwner)
	{
		m_oTurret.SetFacing(TVector4(0, 0, 1, 0));
		m_oTurret.SetPosition(EYE);
		m_oTurret.SetFirePosition(EYE);
	}

	// A hero a_fDistance away (level with the eye) at yaw a_fYaw.
	void PlaceHero(TFLOAT a_fYaw, TFLOAT a_fDistance)
	{
		const TFLOAT fTurn = a_fYaw * TWO_PI;
		m_oHero.SetPosition(TVector4(-std::sin(fTurn) * a_fDistance, EYE.y, std::cos(fTurn) * a_fDistance, 1));
		if (m_oNeighbours.m_vecHeroes.empty()) m_oNeighbours.m_vecHeroes.push_back(&m_oHero);
	}

	// Runs frames until Update reports a_iShots shots or a_fSeconds pass; the times of the shots.
	std::vector<TFLOAT> Run(TFLOAT a_fSeconds, TFLOAT a_fDt, TINT a_iShots = 1000)
	{
		std::vector<TFLOAT> vecShots;
		for (TFLOAT fTime = 0.0f; fTime < a_fSeconds && TINT(vecShots.size()) < a_iShots; fTime += a_fDt) {
			m_fClock += a_fDt;
			if (m_oTurret.Update(a_fDt)) vecShots.push_back(m_fClock);
		}
		return vecShots;
	}

	static inline const TVector4 EYE = TVector4(0, -2, 0, 1);

	AITest::PhysicsWorld m_oWorld;
	RecordingNeighbours m_oNeighbours;
	Target m_oOwner;
	Target m_oHero;
	ATurretHelper m_oTurret;
	TFLOAT m_fClock = 0.0f;
};

} // namespace

TEST_F(TurretTest, IdleSweepVisitsBothSidesWithAClickAtEach)
{
	m_oTurret.Configure(0.25f, 10.0f, 30.0f, 65.0f, 0.5f, 150.0f, 150.0f, 0.85f, 0.85f, 3, 1.0f);
	std::vector<TFLOAT> vecTargets{m_oTurret.GetTargetYaw()};
	std::vector<TFLOAT> vecClicks;
	for (int i = 0; i < 30 * 30; i++) {
		const size_t uiClicks = m_oNeighbours.m_vecCalls.size();
		m_oTurret.Update(1.0f / 30.0f);
		if (m_oTurret.GetTargetYaw() != vecTargets.back()) vecTargets.push_back(m_oTurret.GetTargetYaw());
		for (size_t c = uiClicks; c < m_oNeighbours.m_vecCalls.size(); c++)
			if (m_oNeighbours.m_vecCalls[c] == "sound 30 326") vecClicks.push_back(m_oTurret.GetYaw());
		ASSERT_GE(m_oTurret.GetYaw(), 0.0f);
		ASSERT_LT(m_oTurret.GetYaw(), 1.0f);
	}
	ASSERT_GE(vecTargets.size(), 5u);
	const std::vector<TFLOAT> vecExpected{0.0f, 0.25f, 0.0f, 0.75f, 0.0f};
	for (size_t i = 0; i < vecExpected.size(); i++) EXPECT_FLOAT_EQ(vecTargets[i], vecExpected[i]) << i;
	ASSERT_GE(vecClicks.size(), 2u);
	EXPECT_FLOAT_EQ(vecClicks[0], 0.25f);
	EXPECT_FLOAT_EQ(vecClicks[1], 0.75f);
	EXPECT_EQ(m_oTurret.GetTarget(), nullptr);
}

TEST(TurretConeTest, ConeTable)
{
	const TVector4 vOrigin(0, 0, 0, 1);
	const TVector4 vAhead(0, 0, 1, 0);
	struct Case
	{
		const char* m_szLabel;
		TFLOAT m_fFov;
		TFLOAT m_fRange;
		TVector4 m_vTarget;
		bool m_bIn;
	};
	const Case aCases[] = {
	    {"ahead", 0.5f, 10.0f, TVector4(0, 0, 5, 1), true},
	    {"out of range", 0.5f, 10.0f, TVector4(0, 0, 11, 1), false},
	    {"at the range", 0.5f, 10.0f, TVector4(0, 0, 10, 1), true},
	    {"beside the cone", 0.5f, 10.0f, TVector4(5, 0, 5, 1), false},
	    {"behind a narrow cone", 1.5f, 10.0f, TVector4(0.1f, 0, -5, 1), false},
	    {"behind a wide cone's edge", 3.0f, 10.0f, TVector4(2, 0, -5, 1), true},
	    {"abeam a wide cone", 1.6f, 10.0f, TVector4(5, 0, 0, 1), true},
	    {"abeam a narrow cone", 1.5f, 10.0f, TVector4(5, 0, 0, 1), false},
	};
	for (const Case& rCase : aCases)
		EXPECT_EQ(ATurretHelper::IsInCone(vOrigin, vAhead, rCase.m_fFov, rCase.m_fRange, rCase.m_vTarget), rCase.m_bIn)
		    << rCase.m_szLabel;
}

TEST_F(TurretTest, ViewGrowsWithTheHerosSizeAndRefusesUnfitHeroes)
{
	// Angle A 0.3 rad and range 10 for the smallest hero, B 1.2 rad and 100 from size 9.
	m_oTurret.Configure(0.25f, 10.0f, 0.0f, 65.0f, 0.5f, 10.0f, 100.0f, 0.3f, 1.2f, 3, 1.0f);
	struct Case
	{
		const char* m_szLabel;
		TINT m_iSize;
		TFLOAT m_fYaw;
		TFLOAT m_fDistance;
		TINT m_iState;
		TUINT32 m_uiFlags;
		TFLOAT m_fUntouchable;
		bool m_bSeen;
	};
	const Case aCases[] = {
	    {"small, near, ahead", 0, 0.0f, 8.0f, 0, 0, -1.0f, true},
	    {"small, far", 0, 0.0f, 50.0f, 0, 0, -1.0f, false},
	    {"small, off the narrow cone", 0, 0.1f, 8.0f, 0, 0, -1.0f, false},
	    {"large, far, off axis", 9, 0.1f, 50.0f, 0, 0, -1.0f, true},
	    {"larger than 9", 12, 0.1f, 99.0f, 0, 0, -1.0f, true},
	    {"dead", 9, 0.0f, 8.0f, AEnemyNeighbours::HEROSTATE_Dead, 0, -1.0f, false},
	    {"in a grass bomb", 9, 0.0f, 8.0f, AEnemyNeighbours::HEROSTATE_GrassBomb, 0, -1.0f, false},
	    {"physics suspended", 9, 0.0f, 8.0f, 0, AEnemyNeighbours::HEROFLAG_PhysicsSuspended, -1.0f, false},
	    {"untouchable", 9, 0.0f, 8.0f, 0, 0, 0.5f, false},
	};
	for (const Case& rCase : aCases) {
		m_oTurret.Reset();
		m_oNeighbours.m_iHeroSize = rCase.m_iSize;
		m_oNeighbours.m_iHeroState = rCase.m_iState;
		m_oNeighbours.m_uiHeroFlags = rCase.m_uiFlags;
		m_oNeighbours.m_fUntouchable = rCase.m_fUntouchable;
		PlaceHero(rCase.m_fYaw, rCase.m_fDistance);
		m_oTurret.Update(1.0f / 60.0f);
		EXPECT_EQ(m_oTurret.GetTarget() == &m_oHero, rCase.m_bSeen) << rCase.m_szLabel;
		EXPECT_EQ(m_oTurret.GetState(), rCase.m_bSeen ? ATurretHelper::STATE_Track : ATurretHelper::STATE_Sweep)
		    << rCase.m_szLabel;
	}
}

TEST_F(TurretTest, AHalfTurnConeStillGoesThroughTheConeTest)
{
	// Angles above pi are stored as pi, which the cone test does not accept: reported, and the hero
	// behind the turret is seen as in any cone wider than a quarter turn.
	m_oTurret.Configure(0.25f, 10.0f, 0.0f, 65.0f, 0.5f, 150.0f, 150.0f, 4.0f, 4.0f, 3, 1.0f);
	PlaceHero(0.5f, 8.0f);
	VarenTest::AssertCapture oAsserts;
	m_oTurret.Update(1.0f / 60.0f);
	EXPECT_EQ(m_oTurret.GetTarget(), &m_oHero);
	ASSERT_EQ(oAsserts.Count(), 1u);
	EXPECT_NE(oAsserts.Reports()[0].m_strExpression.find("a_fFov < TMath::PI"), std::string::npos);
}

TEST_F(TurretTest, SightRaysComeEveryTenthOfASecondAndWallsHide)
{
	m_oTurret.Configure(0.25f, 10.0f, 0.0f, 65.0f, 0.5f, 150.0f, 150.0f, 0.85f, 0.85f, 3, 1.0f);
	PlaceHero(0.0f, 20.0f);
	// The owner's own body in the line of sight does not hide the hero.
	m_oWorld.EntityBox(&m_oOwner.m_oOwner, TVector4(0, -2, 2, 1), TVector4(1, 1, 0.2f, 0), AITest::PhysicsWorld::LAYER_WORLD);
	m_oWorld.m_oQueries.Reset();
	Run(1.0f, 1.0f / 60.0f);
	EXPECT_EQ(m_oTurret.GetTarget(), &m_oHero);
	EXPECT_GE(m_oWorld.m_oQueries.m_iRays, 9);
	EXPECT_LE(m_oWorld.m_oQueries.m_iRays, 11);
	EXPECT_EQ(m_oNeighbours.Count("add turret"), 1);

	// A wall between: the target is dropped at the next ray and the hero told.
	m_oWorld.Box(TVector4(0, -2, 10, 1), TVector4(3, 3, 0.5f, 0));
	Run(0.2f, 1.0f / 60.0f);
	EXPECT_EQ(m_oTurret.GetTarget(), nullptr);
	EXPECT_EQ(m_oTurret.GetState(), ATurretHelper::STATE_Sweep);
	EXPECT_EQ(m_oNeighbours.Count("remove turret"), 1);
}

TEST_F(TurretTest, TargetYawCrossesTheSeamTheShortWay)
{
	m_oTurret.Configure(0.25f, 10.0f, 0.0f, 65.0f, 0.5f, 150.0f, 150.0f, 3.0f, 3.0f, 3, 1.0f);
	PlaceHero(0.85f, 20.0f);
	m_oTurret.Update(1.0f / 60.0f);
	ASSERT_EQ(m_oTurret.GetTarget(), &m_oHero);
	EXPECT_NEAR(m_oTurret.GetTargetYaw(), 0.85f, 1e-4f);
	// The yaw turned from 0 towards 0.85 through the seam, not the long way round.
	EXPECT_GT(m_oTurret.GetYaw(), 0.99f);
	// More than 0.1 away the target jumps; within it, it moves a fifth of the way.
	PlaceHero(0.98f, 20.0f);
	m_oTurret.Update(1.0f / 60.0f);
	EXPECT_NEAR(m_oTurret.GetTargetYaw(), 0.98f, 1e-4f);

	PlaceHero(0.02f, 20.0f);
	m_oTurret.Update(1.0f / 60.0f);
	EXPECT_NEAR(m_oTurret.GetTargetYaw(), 0.988f, 1e-4f);
	PlaceHero(0.96f, 20.0f);
	m_oTurret.Update(1.0f / 60.0f);
	EXPECT_NEAR(m_oTurret.GetTargetYaw(), 0.988f - 0.2f * 0.028f, 1e-4f);
}

TEST_F(TurretTest, BurstsOfThreeThenTheBurstDelayAndAFreshBurstAfterALoss)
{
	m_oTurret.Configure(0.25f, 10.0f, 0.0f, 65.0f, 0.5f, 150.0f, 150.0f, 0.85f, 0.85f, 3, 1.0f);
	PlaceHero(0.0f, 20.0f);
	const TFLOAT fDt = 0.05f;
	std::vector<TFLOAT> vecShots = Run(30.0f, fDt, 4);
	ASSERT_EQ(vecShots.size(), 4u);
	EXPECT_LE(vecShots[0], 3.5f * fDt);
	for (int i = 1; i < 3; i++) {
		EXPECT_GE(vecShots[i] - vecShots[i - 1], 1.0f) << i;
		EXPECT_LE(vecShots[i] - vecShots[i - 1], 1.0f + 3 * fDt) << i;
	}
	EXPECT_GE(vecShots[3] - vecShots[2], 10.0f);
	EXPECT_LE(vecShots[3] - vecShots[2], 10.0f + 3 * fDt);
	EXPECT_EQ(m_oTurret.GetBurstCount(), 1);

	// Lost after the first shot of a burst: the next burst starts from its first shot, and no
	// sooner than the burst delay after the last shot.
	const TFLOAT fLast = vecShots[3];
	m_oNeighbours.m_iHeroState = AEnemyNeighbours::HEROSTATE_Dead;
	Run(0.5f, fDt);
	EXPECT_EQ(m_oTurret.GetTarget(), nullptr);
	EXPECT_EQ(m_oTurret.GetBurstCount(), 0);
	m_oNeighbours.m_iHeroState = 0;
	vecShots = Run(30.0f, fDt, 2);
	ASSERT_EQ(vecShots.size(), 2u);
	EXPECT_GE(vecShots[0] - fLast, 10.0f);
	EXPECT_GE(vecShots[1] - vecShots[0], 1.0f);
	EXPECT_LE(vecShots[1] - vecShots[0], 1.0f + 3 * fDt);
}

TEST_F(TurretTest, AimLeadsWithGravityAndAStillFrameStopsTheMotors)
{
	m_oTurret.Configure(0.25f, 10.0f, 30.0f, 65.0f, 0.5f, 150.0f, 150.0f, 0.85f, 0.85f, 3, 1.0f);
	PlaceHero(0.1f, 30.0f);
	m_oTurret.Update(1.0f / 60.0f);
	ASSERT_EQ(m_oTurret.GetTarget(), &m_oHero);
	// Launch velocity: speed along the line, raised by gravity x T / 2 over T = 30 / 65.
	const TFLOAT fTime = 30.0f / 65.0f;
	EXPECT_NEAR(m_oTurret.GetAimVelocity().y, -30.0f * fTime * 0.5f, 1e-3f);
	EXPECT_NEAR(std::sqrt(m_oTurret.GetAimVelocity().MagnitudeSqXZ()), 65.0f, 1e-2f);
	EXPECT_LT(m_oTurret.GetTargetPitch(), 0.5f);
	Run(0.2f, 1.0f / 60.0f);
	EXPECT_EQ(m_oNeighbours.Count("start 30 328"), 1);
	EXPECT_EQ(m_oNeighbours.Count("start 30 325") + m_oNeighbours.Count("start 30 324"), 1);

	m_oTurret.Update(0.0f);
	EXPECT_EQ(m_oNeighbours.Count("stop 30 328"), 1);
	EXPECT_EQ(m_oNeighbours.Count("stop 30 325") + m_oNeighbours.Count("stop 30 324"), 1);
	EXPECT_EQ(m_oNeighbours.Count("start 30 320"), 1);
	m_oTurret.SetState(ATurretHelper::STATE_Off);
	EXPECT_EQ(m_oNeighbours.Count("stop 30 320"), 1);
	EXPECT_EQ(m_oTurret.GetTarget(), nullptr);
	EXPECT_EQ(m_oNeighbours.Count("remove turret"), 1);
	EXPECT_FALSE(m_oTurret.Update(1.0f / 60.0f));
}
