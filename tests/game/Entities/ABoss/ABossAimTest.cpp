// The boss's fight frame on the test model: the seven sweeps that show its aim, the fractions that
// follow the hero at each joint's rate, the arms' limits, the body's turn, and volleys: the left
// arm first when both are on target, the volley's length and pause, a volley of no shots, and a
// pool without a free shell.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Math/TMath.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Entities/ABoss/ABoss.h"
#include "game/Entities/Projectiles/AProjectile.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "tests/game/Entities/ABoss/BossFxTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace BossFxTest;
using Varen::TVector4;
using B = ABoss;

uint32_t Bits(float a_fValue)
{
	uint32_t uiBits;
	std::memcpy(&uiBits, &a_fValue, 4);
	return uiBits;
}

// Round 0 of the data with the arms' speeds and limit; no turning round for a hero behind.
BossTest::BossData Data(float a_fArmSpeed, float a_fLimit = 0.8f, int32_t a_iShots = 3)
{
	BossTest::BossData oData;
	oData.m_iTurnsRound = 0;
	oData.m_aRounds[0].m_iShots = a_iShots;
	oData.m_vecRaw = {{B::DATA_ArmSpeedH, Bits(a_fArmSpeed)},
	                  {B::DATA_ArmSpeedV, Bits(a_fArmSpeed)},
	                  {B::DATA_ArmLimitH, Bits(a_fLimit)}};
	return oData;
}

// The fraction a joint at a_rvJoint aims at for a hero at a_rvHero: vertical, and horizontal
// along the right axis (negated for the eye).
float VerticalAim(const TVector4& a_rvJoint, const TVector4& a_rvHero)
{
	TVector4 v(a_rvJoint.x - a_rvHero.x, a_rvJoint.y - a_rvHero.y, a_rvJoint.z - a_rvHero.z, 0.0f);
	v.Normalise();
	return std::acos(v.y) / Varen::TMath::PI;
}

float HorizontalAim(const ABoss& a_rBoss, const TVector4& a_rvJoint, const TVector4& a_rvHero, float a_fSign)
{
	TVector4 w(a_rvJoint.x - a_rvHero.x, 0.0f, a_rvJoint.z - a_rvHero.z, 0.0f);
	w.Normalise();
	float fCos = a_fSign * TVector4::DotProduct3(a_rBoss.GetTransform().AsBasisVector4(0), w);
	return std::acos(std::max(-1.0f, std::min(1.0f, fCos))) / Varen::TMath::PI;
}

float Toward(float a_fFrom, float a_fTo, float a_fStep)
{
	return a_fFrom < a_fTo ? std::min(a_fFrom + a_fStep, a_fTo) : std::max(a_fFrom - a_fStep, a_fTo);
}

class ABossAimTest : public BossFxFixture
{
protected:
	void Fight(const BossTest::BossData& a_rData)
	{
		Place(a_rData);
		ASSERT_TRUE(StartFight(false));
	}
	TVector4 Facing() { return Boss().GetTransform().AsBasisVector4(2); }
};

} // namespace

TEST_F(ABossAimTest, TheFightPlaysTheSevenSweepsStillAtTheRestingAimAndLeavingBlendsThemOut)
{
	Fight(Data(0.5f));
	const Lengths oL;
	struct Sweep
	{
		const char* m_szName;
		float m_fLength;
		float m_fFraction;
	};
	// The right arm's horizontal sweep runs mirrored.
	const Sweep aSweeps[] = {{"H_Rotate_Larm", oL.m_fHLeft, 0.36f},  {"P_Rotate_Larm", oL.m_fVLeft, 0.56f},
	                         {"H_Rotate_Rarm", oL.m_fHRight, 0.4f},  {"P_Rotate_Rarm", oL.m_fVRight, 0.56f},
	                         {"P_Rotate_Eye", oL.m_fVEye, 0.5f},     {"H_Rotate_Eye", oL.m_fHEye, 0.5f},
	                         {"H_Rotate_Turn", oL.m_fBodyTurn, 0.5f}};
	for (const Sweep& rSweep : aSweeps) {
		Varen::TAnimation* pSweep = Playing(rSweep.m_szName);
		ASSERT_NE(pSweep, nullptr) << rSweep.m_szName;
		EXPECT_EQ(pSweep->GetSpeed(), 0.0f) << rSweep.m_szName;
		EXPECT_NEAR(pSweep->GetTime(), rSweep.m_fFraction * rSweep.m_fLength, 1e-5f) << rSweep.m_szName;
	}

	// A dead hero sends the boss into its charge: the sweeps blend out over 0.3 s.
	m_oFx.m_iHeroState = B::HEROSTATE_Dead;
	Frame();
	ASSERT_EQ(Boss().GetState(), B::BOSS_ChargeStart);
	for (const Sweep& rSweep : aSweeps) {
		Varen::TAnimation* pSweep = Playing(rSweep.m_szName);
		ASSERT_NE(pSweep, nullptr) << rSweep.m_szName;
		EXPECT_EQ(pSweep->GetState(), Varen::TAnimation::STATE_BLENDINGOUT) << rSweep.m_szName;
		EXPECT_EQ(pSweep->GetBlendOutTime(), 0.3f) << rSweep.m_szName;
	}
	Frames(3);
	for (const Sweep& rSweep : aSweeps) EXPECT_EQ(Playing(rSweep.m_szName), nullptr) << rSweep.m_szName;
}

TEST_F(ABossAimTest, EachJointFollowsTheHeroAtItsRateAndSettlesOnItsAim)
{
	// 0.4 a second is 0.05 a frame; the eye moves 0.15 and 0.2 a second. The hero stands below
	// the boss, within the facing (the body does not turn); a long volley keeps the boss fighting.
	Fight(Data(0.4f, 0.8f, 100));
	const TVector4 vHero = HeroAt(TVector4(3.0f, 40.0f, 60.0f, 1.0f));
	const Lengths oL;
	const TVector4 vLeft = BossPoint(Boss(), LEFT_GUN);
	const TVector4 vRight = BossPoint(Boss(), RIGHT_GUN);
	const TVector4 vEye = BossPoint(Boss(), EYE);
	struct Joint
	{
		const char* m_szSweep;
		float m_fLength;
		float m_fRest;
		float m_fAim;
		float m_fRate;
		// Within this of the old aim a new one is smoothed.
		float m_fSmoothing;
		bool m_bMirrored;
	};
	const Joint aJoints[] = {
	    {"P_Rotate_Larm", oL.m_fVLeft, 0.56f, VerticalAim(vLeft, vHero), 0.4f, 0.05f, false},
	    {"H_Rotate_Larm", oL.m_fHLeft, 0.36f, HorizontalAim(Boss(), vLeft, vHero, 1.0f), 0.4f, 0.1f, false},
	    {"P_Rotate_Rarm", oL.m_fVRight, 0.56f, VerticalAim(vRight, vHero), 0.4f, 0.05f, false},
	    {"H_Rotate_Rarm", oL.m_fHRight, 0.6f, HorizontalAim(Boss(), vRight, vHero, 1.0f), 0.4f, 0.1f, true},
	    {"P_Rotate_Eye", oL.m_fVEye, 0.5f, VerticalAim(vEye, vHero), 0.15f, 0.0f, false},
	    {"H_Rotate_Eye", oL.m_fHEye, 0.5f, HorizontalAim(Boss(), vEye, vHero, -1.0f), 0.2f, 0.0f, false},
	};
	const TVector4 vFacing = Facing();
	for (int iFrame = 1; iFrame <= 2; iFrame++) {
		Frame();
		for (const Joint& rJoint : aJoints) {
			SCOPED_TRACE(testing::Message() << rJoint.m_szSweep << " frame " << iFrame);
			// The first aim is far from the resting target: not smoothed; later ones equal it.
			ASSERT_GT(std::fabs(rJoint.m_fAim - rJoint.m_fRest), rJoint.m_fSmoothing);
			const float fExpected = Toward(rJoint.m_fRest, rJoint.m_fAim, rJoint.m_fRate * BossTest::FRAME * iFrame);
			const float fShown = Fraction(rJoint.m_szSweep, rJoint.m_fLength);
			EXPECT_NEAR(rJoint.m_bMirrored ? 1.0f - fShown : fShown, fExpected, 1e-5f);
		}
	}
	EXPECT_EQ(TVector4::DotProduct3(vFacing, Facing()), 1.0f) << "no turn within the facing";

	// Every joint settles on its aim.
	Frames(60);
	for (const Joint& rJoint : aJoints) {
		const float fShown = Fraction(rJoint.m_szSweep, rJoint.m_fLength);
		EXPECT_NEAR(rJoint.m_bMirrored ? 1.0f - fShown : fShown, rJoint.m_fAim, 1e-4f) << rJoint.m_szSweep;
	}
}

TEST_F(ABossAimTest, BothArmsOnTargetInOneFrameTheLeftFiresEveryShotOfTheVolleyThenTheBossCharges)
{
	// Arms fast enough to be on target in one frame; round 0: three shots 0.5 s apart, 2 s pause.
	Fight(Data(100.0f, 1.0f, 3));
	const TVector4 vHero = HeroAt(TVector4(0.0f, 0.0f, 40.0f, 1.0f));
	const TVector4 vLeft = BossPoint(Boss(), LEFT_GUN);
	std::vector<int> vecShotFrames;
	int iChargeFrame = -1;
	for (int iFrame = 0; iFrame < 20 && iChargeFrame < 0; iFrame++) {
		const size_t uiBefore = Shells().size();
		Frame();
		if (Shells().size() > uiBefore) {
			ASSERT_EQ(Shells().size(), uiBefore + 1) << "one shot a frame, frame " << iFrame;
			vecShotFrames.push_back(iFrame);
			const AProjectile& rShell = *Shells().back();
			EXPECT_NEAR(rShell.GetPosition().x, vLeft.x, 1e-3f) << "from the left gun";
			EXPECT_NEAR(rShell.GetPosition().y, vLeft.y, 1e-3f);
			EXPECT_NEAR(rShell.GetPosition().z, vLeft.z, 1e-3f);
			TVector4 vAim(vHero.x - vLeft.x, vHero.y - vLeft.y, vHero.z - vLeft.z, 0.0f);
			vAim.Normalise();
			TVector4 vVelocity = rShell.GetVelocity();
			EXPECT_NEAR(vVelocity.Magnitude(), 65.0f, 1e-2f);
			vVelocity.Normalise();
			EXPECT_GT(TVector4::DotProduct3(vVelocity, vAim), 0.9999f) << "toward the hero";
			EXPECT_EQ(rShell.GetAttackType(), AProjectile::ATTACK_Shell);
			EXPECT_EQ(rShell.GetOwner(), &Boss());
			EXPECT_NE(Playing("Shoot_Larm"), nullptr);
			EXPECT_EQ(Playing("Shoot_Rarm"), nullptr) << "the right arm, on target too, never fires";
			EXPECT_TRUE(Boss().GetBossFlags() & B::BOSSFLAG_Volley);
		}
		if (Boss().GetState() == B::BOSS_ChargeStart) iChargeFrame = iFrame;
	}
	// 0.5 s is four frames: the shots, then the end one interval after the last.
	EXPECT_EQ(vecShotFrames, (std::vector<int>{0, 4, 8}));
	EXPECT_EQ(iChargeFrame, 12);
	EXPECT_FALSE(Boss().GetBossFlags() & B::BOSSFLAG_Volley);
	ASSERT_TRUE(RunUntil(B::BOSS_Charge));
	int iChargeFrames = 0;
	while (Boss().GetState() == B::BOSS_Charge && iChargeFrames < 100) {
		Frame();
		iChargeFrames++;
	}
	EXPECT_EQ(iChargeFrames, 17) << "a 2 s pause runs until the charge time is below zero";
	ASSERT_TRUE(RunUntil(B::BOSS_Fight));
	const size_t uiBefore = Shells().size();
	Frame();
	EXPECT_EQ(Shells().size(), uiBefore + 1) << "the next volley starts as soon as an arm is on target";
}

TEST_F(ABossAimTest, AVolleyOfNoShotsEndsAtTheFirstGateAndTheBossPausesForTheRoundsVolleyPause)
{
	Fight(Data(100.0f, 1.0f, 0));
	HeroAt(TVector4(0.0f, 0.0f, 40.0f, 1.0f));
	Frame();
	EXPECT_EQ(Boss().GetState(), B::BOSS_ChargeStart);
	EXPECT_TRUE(Shells().empty());
	ASSERT_TRUE(RunUntil(B::BOSS_Charge));
	int iChargeFrames = 0;
	while (Boss().GetState() == B::BOSS_Charge && iChargeFrames < 100) {
		Frame();
		iChargeFrames++;
	}
	EXPECT_EQ(iChargeFrames, 17);
}

TEST_F(ABossAimTest, WithoutAFreeShellTheArmHoldsItsShotAndFiresWhenOneIsBack)
{
	Fight(Data(100.0f, 1.0f, 3));
	HeroAt(TVector4(0.0f, 0.0f, 40.0f, 1.0f));
	AProjectileManager& rManager = *AProjectileManager::GetSingleton();
	while (AProjectile* pShell = rManager.GetFreeProjectile(PROJECTILE_BossBullet))
		pShell->Fire(nullptr, TVector4(0, -500, 0, 1), TVector4(0, -1, 0, 0), AProjectile::FLAGS_Fire);
	const size_t uiAll = Shells().size();
	Frames(3);
	EXPECT_EQ(Shells().size(), uiAll);
	EXPECT_EQ(Boss().GetState(), B::BOSS_Fight);
	EXPECT_FALSE(Boss().GetBossFlags() & B::BOSSFLAG_Volley) << "no shot counted";
	rManager.DestroyAllProjectiles();
	rManager.Update(BossTest::FRAME);
	ASSERT_TRUE(Shells().empty());
	Frame();
	ASSERT_EQ(Shells().size(), 1u);
	EXPECT_TRUE(Boss().GetBossFlags() & B::BOSSFLAG_Volley);
}

TEST_F(ABossAimTest, BehindTheBossOnlyTheArmOfARunningVolleyKeepsFiring)
{
	Fight(Data(100.0f, 1.0f, 3));
	// Behind with no volley running: no arm is on target, nothing is fired.
	HeroAt(TVector4(0.0f, 0.0f, -40.0f, 1.0f));
	Frames(3);
	EXPECT_TRUE(Boss().GetBossFlags() & B::BOSSFLAG_HeroBehind);
	EXPECT_TRUE(Shells().empty());

	Place(Data(100.0f, 1.0f, 3));
	ASSERT_TRUE(StartFight(false));
	HeroAt(TVector4(0.0f, 0.0f, 40.0f, 1.0f));
	Frame();
	ASSERT_EQ(Shells().size(), 1u);
	// The hero slips behind: the left arm, the volley's, fires its two shots on its timer.
	HeroAt(TVector4(0.0f, 0.0f, -40.0f, 1.0f));
	Frames(8);
	EXPECT_TRUE(Boss().GetBossFlags() & B::BOSSFLAG_HeroBehind);
	EXPECT_EQ(Shells().size(), 3u);
	EXPECT_NE(Playing("Shoot_Larm"), nullptr);
	EXPECT_EQ(Playing("Shoot_Rarm"), nullptr);
}

TEST_F(ABossAimTest, TheLeftArmStopsAtTheLimitAndTheRightAtItsMirrorOffTarget)
{
	struct Case
	{
		float m_fLimit;
		float m_fHeroX;
		bool m_bLeft;
		bool m_bClamped;
	};
	// A hero far to one side: the left arm aims high toward -x ... the bound holds it back.
	const Case aCases[] = {{0.6f, -200.0f, true, false}, {0.6f, 200.0f, true, true},  {1.0f, 200.0f, true, false},
	                       {0.6f, 200.0f, false, false}, {0.6f, -200.0f, false, true}, {1.0f, -200.0f, false, false}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << "limit " << rCase.m_fLimit << " hero x " << rCase.m_fHeroX
		                                << (rCase.m_bLeft ? " left" : " right"));
		Place(Data(100.0f, rCase.m_fLimit, 3));
		ASSERT_TRUE(StartFight(false));
		const TVector4 vHero = HeroAt(TVector4(rCase.m_fHeroX, 0.0f, 20.0f, 1.0f));
		const float* pafGun = rCase.m_bLeft ? LEFT_GUN : RIGHT_GUN;
		const TINT16 iBone = TINT16(Skeleton()->GetBoneID(rCase.m_bLeft ? "bossmech_l_gun_tip" : "bossmech_r_gun_tip"));
		const float fAim = HorizontalAim(Boss(), BossPoint(Boss(), pafGun), vHero, 1.0f);
		// The bound for the left arm is the limit; for the right, 1 - limit from below.
		const float fBound = rCase.m_bLeft ? rCase.m_fLimit : 1.0f - rCase.m_fLimit;
		ASSERT_EQ(rCase.m_bLeft ? fAim > fBound : fAim < fBound, rCase.m_bClamped) << "aim " << fAim;
		float fVTarget = -1.0f, fVCurrent = 0.5f, fHTarget = -1.0f, fHCurrent = 0.5f;
		Boss().UpdateArm(1.0f, iBone, &Level().m_oHero, nullptr, fVTarget, fVCurrent, 1.0f, nullptr, fHTarget, fHCurrent,
		                 1.0f, -1, rCase.m_bLeft);
		EXPECT_NEAR(fHTarget, fAim, 1e-5f);
		EXPECT_NEAR(fHCurrent, rCase.m_bClamped ? fBound : fAim, 1e-5f);
		EXPECT_EQ(Shells().size(), rCase.m_bClamped ? 0u : 1u) << "a clamped arm is off target";
	}
}

TEST_F(ABossAimTest, TheBodyTurnsAtTheRoundsSpeedTowardTheHerosSideAndKeepsItsWayBehind)
{
	// Round 0 turns 0.8 rad/s here: 0.1 rad a frame.
	BossTest::BossData oData = Data(0.5f);
	oData.m_aRounds[0].m_fTurnSpeed = 0.8f;
	const float fStep = 0.8f * BossTest::FRAME;
	struct Case
	{
		const char* m_szLabel;
		float m_fHeroAngle;  // radians from the facing toward the right axis
		float m_fTurn;       // expected signed turn toward the right axis this frame
		bool m_bBehind;
	};
	const Case aCases[] = {
	    {"ahead, within the facing", 0.06f, 0.0f, false}, {"slightly right", 0.08f, 0.08f, false},
	    {"right", 1.2f, fStep, false},                    {"left", -1.2f, -fStep, false},
	    {"behind right", 2.5f, fStep, true},              {"behind left, way kept", -2.5f, fStep, true},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szLabel);
		Place(oData);
		ASSERT_TRUE(StartFight(false));
		const TVector4 vForward = Facing();
		const TVector4 vRight = Boss().GetTransform().AsBasisVector4(0);
		const float fSin = std::sin(rCase.m_fHeroAngle), fCos = std::cos(rCase.m_fHeroAngle);
		HeroAt(TVector4(40.0f * (fCos * vForward.x + fSin * vRight.x), 0.0f, 40.0f * (fCos * vForward.z + fSin * vRight.z), 1.0f));
		Frame();
		const TVector4 vNow = Facing();
		const float fTurned = std::atan2(TVector4::DotProduct3(vNow, vRight), TVector4::DotProduct3(vNow, vForward));
		EXPECT_NEAR(fTurned, rCase.m_fTurn, 1e-4f);
		EXPECT_NEAR(vNow.y, 0.0f, 1e-6f);
		EXPECT_EQ((Boss().GetBossFlags() & B::BOSSFLAG_HeroBehind) != 0, rCase.m_bBehind);
	}

	// The pose leans with the turn at 0.9 a second and centres at 1.5 a second once facing.
	Place(Data(0.5f));
	ASSERT_TRUE(StartFight(false));
	const Lengths oL;
	const TVector4 vRight = Boss().GetTransform().AsBasisVector4(0);
	HeroAt(TVector4(40.0f * vRight.x, 0.0f, 40.0f * vRight.z, 1.0f));
	Frame();
	EXPECT_NEAR(Fraction("H_Rotate_Turn", oL.m_fBodyTurn), 0.5f - 0.9f * BossTest::FRAME, 1e-5f)
	    << "the flag clear before the frame: toward 0";
	Frame();
	EXPECT_NEAR(Fraction("H_Rotate_Turn", oL.m_fBodyTurn), 0.5f - 2.0f * 0.9f * BossTest::FRAME, 1e-5f);
	const TVector4 vForward = Facing();
	HeroAt(TVector4(40.0f * vForward.x, 0.0f, 40.0f * vForward.z, 1.0f));
	Frame();
	EXPECT_NEAR(Fraction("H_Rotate_Turn", oL.m_fBodyTurn), 0.5f - 2.0f * 0.9f * BossTest::FRAME + 1.5f * BossTest::FRAME,
	            1e-5f);
}

TEST_F(ABossAimTest, SweepsStoppedByAnotherHandAreNeitherScrubbedNorStoppedAgain)
{
	// A state pose without an entry stops every animation: the kept sweeps' slots go back free.
	Fight(Data(100.0f, 1.0f, 3));
	HeroAt(TVector4(0.0f, 0.0f, 40.0f, 1.0f));
	Varen::TSkeletonInstance& rSkeleton = *Skeleton();
	const TINT iSlots = rSkeleton.GetFreeAnimationCount() + rSkeleton.GetBaseAnimationCount() +
	                    rSkeleton.GetOverlayAnimationCount();
	rSkeleton.RemoveAllAnimations(0.0f);
	{
		VarenTest::AssertCapture oAsserts;
		Frame();
		EXPECT_TRUE(oAsserts.Saw("m_pVEyeAnim == IsAnimationPlaying( pI, m_iVEyeAnimID )"));
		EXPECT_EQ(Shells().size(), 1u) << "the arms aim and fire on";
		m_oFx.m_iHeroState = B::HEROSTATE_Dead;
		Frame();
		ASSERT_EQ(Boss().GetState(), B::BOSS_ChargeStart);
		EXPECT_TRUE(oAsserts.Saw("m_pHLeftHandAnim == IsAnimationPlaying( pI, m_iHLeftHandAnimID )"));
	}
	EXPECT_EQ(rSkeleton.GetFreeAnimationCount() + rSkeleton.GetBaseAnimationCount() + rSkeleton.GetOverlayAnimationCount(),
	          iSlots)
	    << "no slot freed twice";
	// The shot's sequence took a freed slot of a sweep: leaving the fight left it playing.
	Varen::TAnimation* pShoot = Playing("Shoot_Larm");
	ASSERT_NE(pShoot, nullptr);
	EXPECT_NE(pShoot->GetState(), Varen::TAnimation::STATE_BLENDINGOUT);
	m_oFx.m_iHeroState = 1;
	ASSERT_TRUE(RunUntil(B::BOSS_Fight));
	for (const char* szSweep : {"H_Rotate_Larm", "P_Rotate_Larm", "H_Rotate_Rarm", "P_Rotate_Rarm", "P_Rotate_Eye",
	                            "H_Rotate_Eye", "H_Rotate_Turn"})
		EXPECT_NE(Playing(szSweep), nullptr) << szSweep;
}

TEST_F(ABossAimTest, AModelWithoutTheGunBonesAimsAndFiresFromTheBossPosition)
{
	BossTest::BossData oData = Data(100.0f, 1.0f, 3);
	oData.m_strModel = BARE_MODEL;
	{
		VarenTest::AssertCapture oAsserts;
		Fight(oData);
		EXPECT_TRUE(oAsserts.Saw("-1 != m_iLHandBone"));
	}
	HeroAt(TVector4(0.0f, 0.0f, 40.0f, 1.0f));
	Frame();
	ASSERT_EQ(Shells().size(), 1u);
	const TVector4& rvShell = Shells()[0]->GetPosition();
	EXPECT_EQ(rvShell.x, Boss().GetPosition().x);
	EXPECT_EQ(rvShell.y, Boss().GetPosition().y);
	EXPECT_EQ(rvShell.z, Boss().GetPosition().z);
	TVector4 vVelocity = Shells()[0]->GetVelocity();
	vVelocity.Normalise();
	EXPECT_GT(vVelocity.z, 0.9999f) << "toward the hero";
}
