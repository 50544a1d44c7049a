// Grapplers: latching (at most four on a hero), compaction of the places, the shake count, where a
// grappler that lets go is put down, the leap, a leap into water, the hero's body frame and the
// shaking-off percentage.

#include <gtest/gtest.h>

#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AGndMotorComponent.h"
#include "tests/game/Entities/Enemies/GrapplerTestSupport.h"

using namespace EnemyTest;
using namespace GrappleTest;
using Varen::TMatrix44;
using Varen::TVector4;

namespace {

// Checks how grapplers take, hold and give up places on a hero, and what they do while leaping.
// The fixture registers two heroes in a small level; a test spawns grapplers, latches them through
// GrappleLevel::LatchOn, then shakes, detaches, updates or despawns them. Results are read back
// from the per-hero record of GetPlayerBones, from the hero's attachment count and velocity, and
// from the calls and rays the level's doubles note. Answers for the rays must be queued before
// Detach, because it casts them at once. The two tests without the fixture build their own level
// and end it with DestroyAll.
constexpr TFLOAT EPS = 1e-4f;

// Four grapplers and two heroes in a level.
class GrapplerTest : public ::testing::Test
{
protected:
	// Five pooled grapplers are one more than a hero has places, so the refusal of a fifth can be
	// tried.
	explicit GrapplerTest(const LevelData& a_rData = GrapplerData("ATestGrappler"), TINT a_iCount = 5)
	    : m_oLevel(a_rData, a_iCount)
	{
		// The order matters: the first hero added gets record 0, which the tests read as
		// GetPlayerBones(0).
		m_oLevel.AddHero(m_oHero);
		m_oLevel.AddHero(m_oOther);
	}

	// A failed spawn is reported with EXPECT, since the fatal ASSERT form cannot be used in a
	// function that returns a value; the null pointer is then still handed to the test.
	ATestGrappler* Spawn(const TVector4& a_rvAt = TVector4(0.0f, 0.0f, 5.0f, 1.0f))
	{
		ATestGrappler* pGrappler = Varen::TObject::DynamicCast<ATestGrappler>(m_oLevel.Spawn(2, a_rvAt));
		EXPECT_NE(pGrappler, nullptr);
		return pGrappler;
	}

	// The sender is a parameter so that a test can shake a grappler in the name of a hero it does
	// not hang on. AEnemyGrappler::ShakePlayer, by contrast, picks the grapplers from the hero it
	// is given.
	void Shake(AEnemyGrappler* a_pGrappler, ABaseEntity* a_pFrom)
	{
		AEntityIOPacket oShake(AEnemyGrappler::MESSAGE_Shake, 0);
		a_pGrappler->OnMessage(a_pFrom, &oShake);
	}

	// The heroes outlive the level, whose grapplers may still hang on them.
	AGrappleHero m_oHero{TVector4(0.0f, 0.0f, 0.0f, 1.0f)};
	AGrappleHero m_oOther{TVector4(50.0f, 0.0f, 0.0f, 1.0f)};
	// Members are destroyed in reverse order of declaration, so the level has to stay below the
	// heroes to go before them.
	GrappleLevel m_oLevel;
};

// Latches five grapplers in turn onto one hero. The first four get places 0 to 3 in the order of
// latching, with a full shake count; the fifth finds no place and must leave the hero's count and
// record as they were.
TEST_F(GrapplerTest, AtMostFourGrapplersLatchOntoAHero)
{
	std::vector<ATestGrappler*> vecGrapplers;
	for (TINT i = 0; i < 5; i++) vecGrapplers.push_back(Spawn());
	for (TINT i = 0; i < 4; i++) {
		GrappleLevel::LatchOn(vecGrapplers[i], &m_oHero);
		EXPECT_EQ(vecGrapplers[i]->GetGrappleMode(), AEnemyGrappler::GRAPPLEMODE_Latched);
		EXPECT_EQ(vecGrapplers[i]->GetBoneIndex(), i);
		EXPECT_EQ(vecGrapplers[i]->GetPlayer(), &m_oHero);
		EXPECT_EQ(vecGrapplers[i]->GetShakeCount(), SHAKE_COUNT);
		EXPECT_EQ(AEnemyGrappler::GetPlayerBones(0).m_apGrapplers[i], vecGrapplers[i]);
	}
	EXPECT_EQ(vecGrapplers[0]->Schedule()->m_vecSchedules.back(), AEnemyGrappler::SCHEDULE_Grapple);
	EXPECT_EQ(m_oHero.m_iAttached, 4);
	// One loop sound is started per latch, hence four.
	EXPECT_EQ(m_oLevel.m_oNeighbours.CallsStartingWith("loop on").size(), 4u);

	// With places 0 to 3 taken, the same touch has to end the leap without a hero being stored in
	// the grappler.
	GrappleLevel::LatchOn(vecGrapplers[4], &m_oHero);
	EXPECT_EQ(vecGrapplers[4]->GetGrappleMode(), AEnemyGrappler::GRAPPLEMODE_None) << "the fifth lands normally";
	EXPECT_EQ(vecGrapplers[4]->GetPlayer(), nullptr);
	EXPECT_EQ(m_oHero.m_iAttached, 4);
	EXPECT_EQ(AEnemyGrappler::CountGrapplers(&m_oHero), 4);
	EXPECT_TRUE(AEnemyGrappler::HasGrapplers(&m_oHero));
	EXPECT_FALSE(AEnemyGrappler::HasGrapplers(&m_oOther));
}

// Every case breaks just one of the conditions for latching: the grappler must be leaping, the
// toucher must be a known hero, and that hero must not be in its slam.
TEST_F(GrapplerTest, OnlyALeapingGrapplerTouchedByAHeroOutsideItsSlamLatches)
{
	ATestGrappler* pGrappler = Spawn();
	ARecordingEntity oStranger;
	struct Case
	{
		const char* m_szWhat;
		ABaseEntity* m_pToucher;
		TBOOL m_bLeaping;
		// Here -1 stands for a hero that is not slamming.
		TINT m_iZJumpState;
	};
	const Case aCases[] = {
	    {"not leaping", &m_oHero, TFALSE, -1},
	    {"no player", &oStranger, TTRUE, -1},
	    {"hero slamming down", &m_oHero, TTRUE, AEnemyNeighbours::ZJUMPSTATE_AttackSlam},
	};
	for (const Case& rCase : aCases) {
		// One grappler serves all cases, so the hero's jump state and the grappler's mode are both
		// set anew before the touch; a refused touch may have changed the mode.
		m_oHero.m_iZJumpState = rCase.m_iZJumpState;
		if (rCase.m_bLeaping) pGrappler->SetGrappleMode(AEnemyGrappler::GRAPPLEMODE_Leaping);
		else pGrappler->SetGrappleMode(AEnemyGrappler::GRAPPLEMODE_None);
		AEntityIOPacket oTouch(AEnemyGrappler::MESSAGE_Touch, 0);
		pGrappler->OnMessage(rCase.m_pToucher, &oTouch);
		EXPECT_EQ(pGrappler->GetPlayer(), nullptr) << rCase.m_szWhat;
		// Only the latched mode is ruled out; which mode a refused grappler is left in is not part
		// of this test.
		EXPECT_NE(pGrappler->GetGrappleMode(), AEnemyGrappler::GRAPPLEMODE_Latched) << rCase.m_szWhat;
	}
	EXPECT_EQ(m_oHero.m_iAttached, 0);
}

// Places stay packed from 0 upwards. With grapplers at 0, 1 and 2, detaching the one at 1 moves
// the one at 2 down to 1 and leaves 2 and 3 null. The moved grappler's own bone index has to
// follow, since it names its place in the record.
TEST_F(GrapplerTest, RemovingPlaceOneOfThreeCompactsTheRest)
{
	ATestGrappler* apGrapplers[3] = {Spawn(), Spawn(), Spawn()};
	for (ATestGrappler* pGrappler : apGrapplers) GrappleLevel::LatchOn(pGrappler, &m_oHero);
	apGrapplers[1]->Detach();
	const AEnemyGrappler::PlayerBones& rBones = AEnemyGrappler::GetPlayerBones(0);
	EXPECT_EQ(rBones.m_apGrapplers[0], apGrapplers[0]);
	EXPECT_EQ(rBones.m_apGrapplers[1], apGrapplers[2]);
	EXPECT_EQ(rBones.m_apGrapplers[2], nullptr);
	EXPECT_EQ(rBones.m_apGrapplers[3], nullptr);
	EXPECT_EQ(apGrapplers[0]->GetBoneIndex(), 0);
	EXPECT_EQ(apGrapplers[2]->GetBoneIndex(), 1);
	// The detached grappler must not keep its old index, which now belongs to its neighbour.
	EXPECT_EQ(apGrapplers[1]->GetBoneIndex(), AEnemyGrappler::ENEMYGRAPPLER_INVALID_BONE);
	EXPECT_EQ(apGrapplers[1]->GetPlayerIndex(), AEnemyGrappler::ENEMYGRAPPLER_INVALID_PLAYERINDEX);
	EXPECT_EQ(m_oHero.m_iAttached, 2);
	EXPECT_EQ(m_oLevel.m_oNeighbours.CallsStartingWith("sound3d 31 341").size(), 1u) << "the drop-off sound";
	EXPECT_FALSE(m_oLevel.m_oNeighbours.CallsStartingWith("loop off 31 340").empty());

	// From the two that are left, this has to bring both the record and the hero's attachment
	// count to zero.
	AEnemyGrappler::DetachAll(&m_oHero);
	EXPECT_EQ(AEnemyGrappler::CountGrapplers(&m_oHero), 0);
	EXPECT_EQ(m_oHero.m_iAttached, 0);
}

// With a count of 3, the first two shakes leave 2 and then 1 and keep the grappler latched in its
// shaken state; the third reaches 0 and throws it off.
TEST_F(GrapplerTest, ThreeShakesFromItsOwnHeroThrowItOff)
{
	ATestGrappler* pGrappler = Spawn();
	ATestGrappler* pSecond = Spawn();
	GrappleLevel::LatchOn(pGrappler, &m_oHero);
	GrappleLevel::LatchOn(pSecond, &m_oHero);
	// Sent straight to the grappler, because ShakePlayer with the other hero would not reach it.
	Shake(pGrappler, &m_oOther);
	EXPECT_EQ(pGrappler->GetShakeCount(), SHAKE_COUNT) << "another hero's shake counts nothing";
	for (TINT i = 1; i < SHAKE_COUNT; i++) {
		AEnemyGrappler::ShakePlayer(&m_oHero);
		EXPECT_EQ(pGrappler->GetState(), AEnemyGrappler::GRAPPLESTATE_Shaken);
		EXPECT_EQ(pGrappler->GetGrappleMode(), AEnemyGrappler::GRAPPLEMODE_Latched);
		EXPECT_EQ(pGrappler->GetShakeCount(), SHAKE_COUNT - i);
	}
	EXPECT_EQ(pSecond->GetShakeCount(), SHAKE_COUNT) << "the hero shakes its first grappler only";
	AEnemyGrappler::ShakePlayer(&m_oHero);
	EXPECT_EQ(pGrappler->GetGrappleMode(), AEnemyGrappler::GRAPPLEMODE_None);
	// The second grappler has moved into place 0, so it is the one the hero's next shake would
	// reach.
	EXPECT_EQ(AEnemyGrappler::GetPlayerBones(0).m_apGrapplers[0], pSecond);

	// The capture must exist before the call whose assertion it is to see. A hero that was not
	// added to the level has no player index, so the shake is reported and changes no count.
	AssertCapture oCapture;
	AGrappleHero oStranger;
	AEnemyGrappler::ShakePlayer(&oStranger);
	EXPECT_TRUE(oCapture.Saw("iPlayerIndex != APlayerManager::MAX_PLAYERS"));
	EXPECT_EQ(pSecond->GetShakeCount(), SHAKE_COUNT);
}

// Step tells whether the task is finished. Being shaken is a passing state within the grapple
// task, and losing the latched mode is what ends it.
TEST_F(GrapplerTest, TheGrappleTaskReturnsFromShakenAndEndsWhenNoLongerLatched)
{
	ATestGrappler* pGrappler = Spawn();
	GrappleLevel::LatchOn(pGrappler, &m_oHero);
	pGrappler->StartTask(AEnemyGrappler::AITASK_Grapple);
	EXPECT_EQ(pGrappler->GetState(), AEnemyGrappler::GRAPPLESTATE_Latched);
	AEnemyGrappler::ShakePlayer(&m_oHero);
	// A step as long as the state itself runs the shaken state out, which takes the grappler back
	// to the latched state.
	EXPECT_FALSE(pGrappler->Step(STATE_DURATION));
	EXPECT_EQ(pGrappler->GetState(), AEnemyGrappler::GRAPPLESTATE_Latched);
	EXPECT_FALSE(pGrappler->Step(10.0f)) << "it never ends while latched";
	pGrappler->Detach();
	EXPECT_TRUE(pGrappler->Step(0.1f));
}

// The quarter turn about the vertical axis that gives the second and further rays' direction.
TVector4 QuarterTurn(const TVector4& a_rvDirection)
{
	// The turn is made with the engine's own matrix, so the expected places follow its sense of
	// rotation whichever way that goes. For a direction along x the result lies along z, as +1 or
	// -1.
	TMatrix44 oQuarter = TMatrix44::IDENTITY;
	oQuarter.RotateY(Varen::TMath::HALF_PI);
	TVector4 vOut;
	TMatrix44::RotateVector(vOut, oQuarter, a_rvDirection);
	return vOut;
}

// Where a grappler hanging on the +x side of a hero at the origin (the contact normal points into
// the hero) is put down: the first of the four rays that hits nothing gives X and Z (its middle);
// every ray is cast only after the one before it hit.
TEST_F(GrapplerTest, ALetGoGrapplerIsPutDownBesideTheHeroByFourRays)
{
	const TFLOAT r = m_oHero.GetBoundingRadius();
	ATestGrappler* pGrappler = Spawn();
	// The distance from a ray's start to its middle. A grappler of radius 0.5 would give 0.75, so
	// with a hero radius of 1 the first ray's middle would lie at x = 1.75.
	const TFLOAT fHalfReach = 1.5f * pGrappler->GetBoundingRadius();
	const TVector4 d(1.0f, 0.0f, 0.0f, 0.0f);
	const TVector4 p = QuarterTurn(d);
	// The table below uses p.z alone and takes p.x as 0, which holds only if the turn really is a
	// quarter.
	ASSERT_NEAR(std::fabs(p.z), 1.0f, EPS);
	struct Case
	{
		// The answers the rays get, in the order they are cast; the last one is the miss that ends
		// the search.
		std::deque<TBOOL> m_dqHits;
		TINT m_iRays;
		TFLOAT m_fX;
		TFLOAT m_fZ;
	};
	// Ray 1 runs outwards from the hero's edge on the grappler's side. Rays 2 and 3 pass the
	// hero's near and far edge along p and against it, so their middles keep X at plus or minus r.
	// The middle of ray 4 lies straight out on the side opposite to p.
	const Case aCases[] = {
	    {{TFALSE}, 1, d.x * (r + fHalfReach), 0.0f},
	    {{TTRUE, TFALSE}, 2, d.x * r, p.z * fHalfReach},
	    {{TTRUE, TTRUE, TFALSE}, 3, -d.x * r, -p.z * fHalfReach},
	    {{TTRUE, TTRUE, TTRUE, TFALSE}, 4, 0.0f, -p.z * (r + fHalfReach)},
	};
	for (const Case& rCase : aCases) {
		// The Detach of the round before freed the place, so the grappler is latched again; the
		// normal along -x puts it on the +x side, which the next check makes sure of.
		GrappleLevel::LatchOn(pGrappler, &m_oHero, TVector4(-1.0f, 0.0f, 0.0f, 0.0f));
		ASSERT_GT(pGrappler->GetPosition().x, 0.0f);
		// Copied before Detach, since the rays may change X and Z but not the height.
		const TFLOAT fY = pGrappler->GetPosition().y;
		m_oLevel.m_oRays.m_dqHits = rCase.m_dqHits;
		// Without this the count below would include the rays of earlier rounds.
		m_oLevel.m_oRays.m_vecRays.clear();
		pGrappler->Detach();
		// Fatal, because element 0 is read next.
		ASSERT_EQ(m_oLevel.m_oRays.m_vecRays.size(), size_t(rCase.m_iRays));
		EXPECT_EQ(m_oLevel.m_oRays.m_vecRays[0].m_uiCollisionLayer, AEnemyGrappler::LAYER_Detach);
		const TVector4& rvAt = pGrappler->GetPosition();
		EXPECT_NEAR(rvAt.x, rCase.m_fX, EPS) << rCase.m_iRays;
		EXPECT_NEAR(rvAt.z, rCase.m_fZ, EPS) << rCase.m_iRays;
		EXPECT_NEAR(rvAt.y, fY, EPS) << "it keeps its height";
		EXPECT_EQ(m_oHero.m_vVelocity.Magnitude(), 0.0f) << "a hero with room beside it is not pushed";
	}
}

// When all four rays hit, the grappler keeps X and Z and goes above the hero. A hero at speed 2 is
// pushed, one at speed 12 keeps its velocity.
TEST_F(GrapplerTest, AGrapplerWalledInGoesOnTopAndPushesASlowHeroSideways)
{
	const TFLOAT fRadius = m_oHero.GetBoundingRadius();
	ATestGrappler* pGrappler = Spawn();
	const TVector4 p = QuarterTurn(TVector4(1.0f, 0.0f, 0.0f, 0.0f));
	struct Case
	{
		TVector4 m_vVelocity;
		TVector4 m_vPushed;
	};
	// The push adds the sideways direction p and 0.1 upwards (y points down) to the velocity, then
	// multiplies by ten: a y of 2 becomes 10 x (2 - 0.1) = 19.
	const Case aCases[] = {
	    {TVector4(0.0f, 2.0f, 0.0f, 0.0f), TVector4(10.0f * p.x, 10.0f * (2.0f - 0.1f), 10.0f * p.z, 0.0f)},
	    {TVector4(12.0f, 0.0f, 0.0f, 0.0f), TVector4(12.0f, 0.0f, 0.0f, 0.0f)},
	};
	for (const Case& rCase : aCases) {
		GrappleLevel::LatchOn(pGrappler, &m_oHero, TVector4(-1.0f, 0.0f, 0.0f, 0.0f));
		// A copy, since the position is read again by reference after the grappler has moved.
		const TVector4 vBefore = pGrappler->GetPosition();
		m_oHero.m_vVelocity = rCase.m_vVelocity;
		m_oLevel.m_oRays.m_dqHits = {TTRUE, TTRUE, TTRUE, TTRUE};
		pGrappler->Detach();
		const TVector4& rvAt = pGrappler->GetPosition();
		EXPECT_NEAR(rvAt.x, vBefore.x, EPS);
		EXPECT_NEAR(rvAt.z, vBefore.z, EPS);
		EXPECT_NEAR(rvAt.y, m_oHero.GetPosition().y - fRadius - 0.5f, EPS) << "above the hero, y pointing down";
		EXPECT_NEAR(m_oHero.m_vVelocity.x, rCase.m_vPushed.x, EPS);
		EXPECT_NEAR(m_oHero.m_vVelocity.y, rCase.m_vPushed.y, EPS);
		EXPECT_NEAR(m_oHero.m_vVelocity.z, rCase.m_vPushed.z, EPS);
	}
}

// Straight above the hero the sideways offset is zero, and normalising it would give NaN. Which
// side is picked is left open, so the distance from the hero at the origin is checked instead of X
// and Z.
TEST_F(GrapplerTest, AGrapplerRightAboveTheHeroStillFindsASide)
{
	ATestGrappler* pGrappler = Spawn(TVector4(0.0f, -5.0f, 0.0f, 1.0f));
	GrappleLevel::LatchOn(pGrappler, &m_oHero);
	m_oLevel.m_oRays.m_dqHits = {TFALSE};
	pGrappler->Detach();
	const TVector4& rvAt = pGrappler->GetPosition();
	EXPECT_FALSE(std::isnan(rvAt.x) || std::isnan(rvAt.z));
	EXPECT_NEAR(std::sqrt(rvAt.x * rvAt.x + rvAt.z * rvAt.z), m_oHero.GetBoundingRadius() + 1.5f * pGrappler->GetBoundingRadius(), EPS);
}

// The grappler's place is kept in the hero's body frame, so it must follow both the roll and the
// move when it is updated.
TEST_F(GrapplerTest, TheLatchedGrapplerTurnsWithTheRollingHero)
{
	ATestGrappler* pGrappler = Spawn();
	GrappleLevel::LatchOn(pGrappler, &m_oHero, TVector4(1.0f, 0.0f, 0.0f, 0.0f));
	const TFLOAT fOut = 1.0f - m_oHero.GetBoundingRadius();
	// Read after latching and compared as a difference, so time counted earlier does not matter.
	const TFLOAT fCarried = AEnemyGrappler::GetPlayerBones(0).m_fCarriedTime;
	EXPECT_NEAR(pGrappler->GetPosition().x, fOut, EPS);
	// The hero rolls a quarter about z and moves.
	TMatrix44 oBody = TMatrix44::IDENTITY;
	oBody.RotateZ(Varen::TMath::HALF_PI);
	oBody.SetTranslation(TVector4(3.0f, 0.0f, 0.0f, 1.0f));
	m_oHero.SetBodyMatrix(oBody);
	pGrappler->OnUpdate(0.25f);
	TVector4 vNormal;
	// The normal goes through the same body matrix: the quarter about z takes +x onto the y axis,
	// so the grappler ends near x = 3 with its distance now along y.
	TMatrix44::RotateVector(vNormal, oBody, TVector4(1.0f, 0.0f, 0.0f, 0.0f));
	const TVector4& rvAt = pGrappler->GetPosition();
	EXPECT_NEAR(rvAt.x, 3.0f + vNormal.x * fOut, EPS);
	EXPECT_NEAR(rvAt.y, vNormal.y * fOut, EPS);
	// Both are unit vectors, so a dot product of 1 means they point the same way.
	EXPECT_NEAR(pGrappler->GetTransform().AsBasisVector4(1).DotProduct(vNormal), 1.0f, EPS) << "its up axis is the normal";
	EXPECT_NEAR(AEnemyGrappler::GetPlayerBones(0).m_fCarriedTime, fCarried + 0.25f, EPS) << "place 0 counts the carried time";
}

// GetGrapplerMatrix changes the matrix in place, and a refusal must leave it untouched.
TEST_F(GrapplerTest, TheGrapplerMatrixCarriesItsFrameOntoTheHeroAndRefusesAnEmptyPlace)
{
	ATestGrappler* pGrappler = Spawn();
	GrappleLevel::LatchOn(pGrappler, &m_oHero, TVector4(1.0f, 0.0f, 0.0f, 0.0f));
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.SetTranslation(TVector4(0.0f, 2.0f, 0.0f, 1.0f));
	ASSERT_TRUE(AEnemyGrappler::GetGrapplerMatrix(oMatrix, &m_oHero, 0));
	// Along the grappler's y (the normal, +x here) by 2, then in by the hero's radius.
	EXPECT_NEAR(oMatrix.GetTranslation().x, 2.0f - m_oHero.GetBoundingRadius(), EPS);
	EXPECT_NEAR(oMatrix.GetTranslation().y, 0.0f, EPS);
	EXPECT_NEAR(oMatrix.AsBasisVector4(1).x, 1.0f, EPS);

	AssertCapture oCapture;
	// Two refusals follow: place 1 of the first hero is empty, and the second hero has no grappler
	// at place 0.
	const TMatrix44 oBefore = oMatrix;
	EXPECT_FALSE(AEnemyGrappler::GetGrapplerMatrix(oMatrix, &m_oHero, 1));
	EXPECT_FALSE(AEnemyGrappler::GetGrapplerMatrix(oMatrix, &m_oOther, 0));
	EXPECT_TRUE(oCapture.Saw("a_pPlayer == sm_PlayerBones[ i ].m_apGrapplers[ a_iIndex ]->m_pPlayer"));
	EXPECT_TRUE(oMatrix == oBefore);
}

// The percentage is the share of shakes already done out of those needed. Two fresh grapplers need
// 2 x 3 = 6, so the start is 0. A hero without grapplers has nothing left to do and gets 100; one
// without a record gets 0.
TEST_F(GrapplerTest, TheShakeOffPercentage)
{
	EXPECT_EQ(AEnemyGrappler::GetShakeOffPercent(&m_oHero), 100) << "no grappler";
	AGrappleHero oStranger;
	EXPECT_EQ(AEnemyGrappler::GetShakeOffPercent(&oStranger), 0) << "no record";
	ATestGrappler* pFirst = Spawn();
	ATestGrappler* pSecond = Spawn();
	GrappleLevel::LatchOn(pFirst, &m_oHero);
	GrappleLevel::LatchOn(pSecond, &m_oHero);
	EXPECT_EQ(AEnemyGrappler::GetShakeOffPercent(&m_oHero), 0);
	// Both shakes go to the first grappler, taking it from 3 to 1 and leaving it latched. With the
	// second still at 3, 4 of 6 are left: (6 - 4) / 6 gives 33 as a whole number.
	AEnemyGrappler::ShakePlayer(&m_oHero);
	AEnemyGrappler::ShakePlayer(&m_oHero);
	// a = 2 x 3, s = 1 + 3.
	EXPECT_EQ(AEnemyGrappler::GetShakeOffPercent(&m_oHero), 33);
}

// With a count of 0 the shakes needed are 1 x 0 = 0, which cannot serve as a divisor; the answer
// then has to be 100.
TEST(AEnemyGrappler, AShakeCountOfZeroInTheDataIsNoShakingToDo)
{
	AGrappleHero oHero;
	GrappleLevel oLevel(GrapplerData("ATestGrappler", 0), 1);
	oLevel.AddHero(oHero);
	auto* pGrappler = static_cast<AEnemyGrappler*>(oLevel.Spawn());
	GrappleLevel::LatchOn(pGrappler, &oHero);
	EXPECT_EQ(AEnemyGrappler::GetShakeOffPercent(&oHero), 100);
	oLevel.m_oLevel.Manager().DestroyAll();
}

// Leaps first without a target, then at a hero. Entering the leap sets velocity, gravity and the
// liquid phantom; leaving it takes the phantom out of the simulation and drops the gravity
// override.
TEST_F(GrapplerTest, TheLeapAimsAnArcAtTheHeroOrGoesForwardBlind)
{
	ATestGrappler* pGrappler = Spawn(TVector4(0.0f, 0.0f, 10.0f, 1.0f));
	AGndMotorComponent* pMotor = pGrappler->GetMotorComponent();
	ASSERT_NE(pMotor, nullptr);
	pGrappler->SetGrappleMode(AEnemyGrappler::GRAPPLEMODE_Leaping);
	TVector4 vVelocity = pMotor->GetVelocity();
	EXPECT_NEAR(vVelocity.x, 0.0f, EPS);
	EXPECT_NEAR(vVelocity.z, 1.0f, EPS) << "forward";
	EXPECT_NEAR(vVelocity.y, AEnemyGrappler::BLIND_LEAP_UP_SPEED, EPS);
	EXPECT_TRUE(Varen::TPhysicsManager::IsQueryHelperInSimulation(pGrappler->GetLiquidPhantom()));
	pGrappler->SetGrappleMode(AEnemyGrappler::GRAPPLEMODE_None);
	EXPECT_FALSE(Varen::TPhysicsManager::IsQueryHelperInSimulation(pGrappler->GetLiquidPhantom()));
	EXPECT_EQ(pMotor->GetFlags() & AGndMotorComponent::FLAG_GravityOverride, 0u);

	// Read between the leaps, when no override is set; during a leap it would already be the
	// scaled value.
	const TFLOAT fWorldGravity = pMotor->GetGravity();
	pGrappler->GetBehaviour()->SetTarget(&m_oHero);
	pGrappler->SetGrappleMode(AEnemyGrappler::GRAPPLEMODE_Leaping);
	vVelocity = pMotor->GetVelocity();
	const TFLOAT fGravity = fWorldGravity * LEAP_GRAVITY_FACTOR;
	EXPECT_NEAR(pMotor->GetGravity(), fGravity, EPS);
	// The aim: the hero's upper half, 10 away along -z and its half height up.
	const TFLOAT fLength = std::sqrt(100.0f + 1.5f * 1.5f);
	// The length is the root of 100 + 2.25, about 10.11, so nearly 99 percent of the leap speed
	// goes along -z. The upward speed is half the gravity times the flight time, which brings the
	// grappler back to its starting height after that time.
	const TFLOAT fTime = fLength / LEAP_SPEED;
	EXPECT_NEAR(vVelocity.z, -10.0f / fLength * LEAP_SPEED, 1e-3f);
	EXPECT_NEAR(vVelocity.y, -(fGravity * 0.5f * fTime), 1e-3f);
	EXPECT_NEAR(pMotor->GetMaxSpeed(), LEAP_SPEED, EPS);
}

// Walks the strike task through its states: wind-up, take-off, airborne, landing. The first two
// are ended by time, the airborne one by the ground, and the landing by time again, which finishes
// the task.
TEST_F(GrapplerTest, TheStrikeTaskWindsUpLeapsAndLands)
{
	ATestGrappler* pGrappler = Spawn();
	pGrappler->StartTask(AEnemyGrappler::AITASK_Strike);
	EXPECT_EQ(pGrappler->GetState(), AEnemyGrappler::GRAPPLESTATE_LeapWindUp);
	EXPECT_FALSE(pGrappler->Step(STATE_DURATION));
	EXPECT_EQ(pGrappler->GetState(), AEnemyGrappler::GRAPPLESTATE_LeapTakeOff);
	EXPECT_EQ(pGrappler->GetGrappleMode(), AEnemyGrappler::GRAPPLEMODE_Leaping);
	EXPECT_FALSE(pGrappler->Step(STATE_DURATION));
	EXPECT_EQ(pGrappler->GetState(), AEnemyGrappler::GRAPPLESTATE_Airborne);
	AGndMotorComponent* pMotor = pGrappler->GetMotorComponent();
	// No motor update runs here, so the ground is set by hand; without ground the task must stay
	// airborne however often it is stepped.
	pMotor->SetGround(AGndMotorComponent::GROUND_None, 5.0f);
	EXPECT_FALSE(pGrappler->Step(0.1f));
	EXPECT_EQ(pGrappler->GetState(), AEnemyGrappler::GRAPPLESTATE_Airborne);
	pMotor->SetGround(AGndMotorComponent::GROUND_World, 0.0f);
	// Takes away the speed the leap gave, so the motor looks like one that has come to rest on the
	// floor.
	pMotor->SetVelocity(TVector4(0.0f, 0.0f, 0.0f, 0.0f));
	EXPECT_FALSE(pGrappler->Step(0.1f));
	EXPECT_EQ(pGrappler->GetState(), AEnemyGrappler::GRAPPLESTATE_Landing);
	EXPECT_TRUE(pGrappler->Step(STATE_DURATION));
	// The mode is checked after the idle task has begun, as that is the point by which the leap
	// must be over.
	pGrappler->StartTaskIdle();
	EXPECT_EQ(pGrappler->GetGrappleMode(), AEnemyGrappler::GRAPPLEMODE_None);
}

// A liquid of layer 32 whose top lies at y = 1.
TEST(AEnemyGrappler, ALeapThroughWaterBetweenTwoFramesDiesWithASplashThere)
{
	AGrappleHero oHero;
	ARecordingEntity oOwner;
	GrappleLevel oLevel(GrapplerData("ATestGrappler"), 2);
	ACollisionOwner oLiquidOwner;
	// Centre at y = 3 and half height 2, with y pointing down, put the top at 3 - 2 = 1.
	oLevel.m_oWorld.EntityBox(&oLiquidOwner, TVector4(0.0f, 3.0f, 0.0f, 1.0f), TVector4(6.0f, 2.0f, 6.0f, 0.0f), AEnemy::LAYER_Liquid);
	// A quarter second at speed 10 covers 2.5. This one at -6 has the surface 7 below it, out of
	// reach; the other at 1.5 is 0.5 past it, well within one step.
	auto* pDry = static_cast<ATestGrappler*>(oLevel.Spawn(2, TVector4(0.0f, -6.0f, 0.0f, 1.0f), &oOwner));
	auto* pWet = static_cast<ATestGrappler*>(oLevel.Spawn(2, TVector4(0.0f, 1.5f, 0.0f, 1.0f), &oOwner));
	for (ATestGrappler* pGrappler : {pDry, pWet}) {
		pGrappler->SetGrappleMode(AEnemyGrappler::GRAPPLEMODE_Leaping);
		// Set after the mode, because entering the leap gives the motor a velocity of its own.
		pGrappler->GetMotorComponent()->SetVelocity(TVector4(0.0f, 10.0f, 0.0f, 0.0f));
		pGrappler->CheckLiquid(0.25f);
	}
	EXPECT_FALSE(pDry->IsDead()) << "the step stays above the water";
	EXPECT_TRUE(pWet->IsDead());
	// Both grapplers share this owner, so a single message shows that just the wet one reported
	// its end.
	EXPECT_EQ(MessagesTo(&oOwner), std::vector<TINT32>{AEnemy::MESSAGE_Finished});
	ASSERT_EQ(oLevel.m_oNeighbours.CallsStartingWith("effect"), std::vector<std::string>{"effect Plom_WaterSplash_med"});
	EXPECT_NEAR(oLevel.m_oNeighbours.m_vecEffectPositions[0].y, 1.0f, 0.05f) << "at the water's surface";
	oLevel.m_oLevel.Manager().DestroyAll();
}

// Taking a latched grappler back into the pool must free its place too; otherwise the hero's
// record would go on pointing at a pooled enemy.
TEST_F(GrapplerTest, ALatchedGrapplerTakenBackLetsGoOfItsHero)
{
	ATestGrappler* pGrappler = Spawn();
	GrappleLevel::LatchOn(pGrappler, &m_oHero);
	m_oLevel.m_oLevel.Manager().Despawn(pGrappler);
	EXPECT_EQ(AEnemyGrappler::CountGrapplers(&m_oHero), 0);
	EXPECT_EQ(m_oHero.m_iAttached, 0);
	EXPECT_EQ(pGrappler->GetPlayer(), nullptr);
}

} // namespace
