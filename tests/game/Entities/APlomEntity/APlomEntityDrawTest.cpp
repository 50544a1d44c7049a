// The hero's render step: the smoothed body matrix, the deformations, the drawn models' matrices,
// the facing, and the threads that snap.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Math/TQuaternion.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpTestSupport.h"
#include "game/Entities/APropSwitchPressure.h"
#include "game/Entities/ASooty_Baton/ASooty_Baton.h"
#include "game/Entities/ASooty_Baton_Elite/ASooty_Baton_Elite.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using Access = APlomEntityTestAccess;
using HeroTest::HeroLevel;
using Varen::TMatrix44;
using Varen::TQuaternion;
using Varen::TVector4;

// Picks the look target by identity instead of by class. That lets a test use a second hero as
// something to look at, which the real class test refuses.
class DrawNeighbours : public HeroTest::FakeHeroNeighbours
{
public:
	TBOOL IsIdleLookTarget(ABaseEntity* a_pEntity) override { return a_pEntity == m_pLookTarget; }

	ABaseEntity* m_pLookTarget = TNULL;
};

// Compares x, y and z and leaves out w. A tolerance of 0 demands exact equality, which the tests
// use where no blending may take place.
void ExpectNear(const TVector4& a_rvActual, const TVector4& a_rvExpected, TFLOAT a_fTolerance = 1e-4f)
{
	EXPECT_NEAR(a_rvActual.x, a_rvExpected.x, a_fTolerance);
	EXPECT_NEAR(a_rvActual.y, a_rvExpected.y, a_fTolerance);
	EXPECT_NEAR(a_rvActual.z, a_rvExpected.z, a_fTolerance);
}

// The translation is set after the rotation, so the given point is not turned and ends up as the
// matrix's position unchanged.
TMatrix44 TurnedAboutY(TFLOAT a_fAngle, const TVector4& a_rvAt)
{
	TQuaternion q;
	q.SetFromAxisAngle(Varen::TVector3(0, 1, 0), a_fAngle);
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.SetFromQuaternion(q);
	oMatrix.SetTranslation(a_rvAt);
	return oMatrix;
}

class APlomEntityDrawTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
	}

	// The smoothed matrix after a frame of a_iSteps steps with half a step left over, the body's
	// matrix going from a_rBefore to a_rAfter.
	TMatrix44 SmoothedAfter(TINT a_iSteps, const TMatrix44& a_rBefore, const TMatrix44& a_rAfter)
	{
		TMatrix44 oOut;
		// The first call to GetSmoothedPhysicsMatrix makes this the matrix that the next frame
		// blends from; its output is not used.
		Access::PhysicsMatrix(*m_pHero) = a_rBefore;
		m_pHero->GetSmoothedPhysicsMatrix(oOut);
		Varen::TPhysicsManager& rPhysics = m_oLevel.Physics();
		const TINT iSteps = rPhysics.GetTotalSteps();
		// Takes off the time left over from an earlier call, so the total is always n and a half
		// steps. With half a step waiting and n = 2, it passes 2 steps of time: 2 run and half a
		// step is left again.
		rPhysics.Update((TFLOAT(a_iSteps) + 0.5f) * Step() - rPhysics.GetTimeAccumulator());
		EXPECT_EQ(rPhysics.GetTotalSteps(), iSteps + a_iSteps);
		// Written after the Update, so that it replaces whatever the simulation itself did to the
		// matrix.
		Access::PhysicsMatrix(*m_pHero) = a_rAfter;
		m_pHero->GetSmoothedPhysicsMatrix(oOut);
		return oOut;
	}
	TFLOAT Step() { return m_oLevel.Physics().GetInitData().m_fTimeStep; }

	HeroLevel m_oLevel;
	DrawNeighbours m_oNeighbours;
	APlomEntity* m_pHero = nullptr;
};

TEST_F(APlomEntityDrawTest, TheSmoothedMatrixBlendsTheLastTwoStepsUnlessTheBodyJumped)
{
	// The limit on movement grows with the steps: for 2 steps it is 6 units, so 5.9 blends and 6.1
	// is taken as a jump. The number of steps has its own limit, which is why 5 steps do not blend
	// even for a move of 1 unit.
	const struct
	{
		TINT m_iSteps;  // of the frame
		TFLOAT m_fMove; // between the two matrices
		bool m_bSmoothed;
	} aCases[] = {
	    {1, 2.0f, true}, {2, 5.9f, true}, {4, 1.0f, true},
	    {2, 6.1f, false}, // more than 3 units a step
	    {5, 1.0f, false}, // more than four steps
	};
	const TMatrix44 oBefore = TurnedAboutY(0.0f, TVector4(0, 0, 0, 1));
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << rCase.m_iSteps << " steps, " << rCase.m_fMove << " units");
		const TMatrix44 oAfter = TurnedAboutY(1.5707964f, TVector4(rCase.m_fMove, 0, 0, 1));
		const TMatrix44 oResult = SmoothedAfter(rCase.m_iSteps, oBefore, oAfter);
		const TFLOAT n = TFLOAT(rCase.m_iSteps);
		// The hero is drawn one step behind, at a point between the last two steps. With half a
		// step left this gives 0.5 for 1 step, 0.75 for 2 and 0.875 for 4; a move of 5.9 over 2
		// steps is thus drawn at 4.425.
		const TFLOAT t = (n - 1.0f + m_oLevel.Physics().GetTimeAccumulator() / Step()) / n;
		// The angle is scaled by the same factor as the path, so the rotation has to be blended as
		// a rotation: half of a quarter turn is 45 degrees.
		const TMatrix44 oExpected = rCase.m_bSmoothed ? TurnedAboutY(1.5707964f * t, TVector4(rCase.m_fMove * t, 0, 0, 1))
		                                              : oAfter;
		for (TINT i = 0; i < 4; i++) ExpectNear(oResult.AsBasisVector4(i), oExpected.AsBasisVector4(i));
		ExpectNear(m_pHero->GetSmoothedPosition(), oExpected.GetTranslation());
	}

	// Moved between frames without a step: placed there, drawn there.
	TMatrix44 oOut;
	// No Update comes between this and the last call, so the step count has not changed and there
	// is nothing to blend over.
	const TMatrix44 oPlaced = TurnedAboutY(0.0f, TVector4(1, 2, 3, 1));
	Access::PhysicsMatrix(*m_pHero) = oPlaced;
	m_pHero->GetSmoothedPhysicsMatrix(oOut);
	ExpectNear(oOut.GetTranslation(), oPlaced.GetTranslation(), 0.0f);

	// A body out of the simulation is drawn where it is.
	m_pHero->SuspendPhysics(TTRUE);
	// The same move of 2 units in 1 step would be drawn at 1 for a body in the simulation; here it
	// must be exactly 2.
	const TMatrix44 oResult = SmoothedAfter(1, oBefore, TurnedAboutY(0.0f, TVector4(2, 0, 0, 1)));
	ExpectNear(oResult.GetTranslation(), TVector4(2, 0, 0, 1), 0.0f);
}

TEST_F(APlomEntityDrawTest, AResetMotionDrawsTheHeroWhereItIsWithoutBlending)
{
	const TMatrix44 oAfter = TurnedAboutY(0.0f, TVector4(2, 0, 0, 1));
	const TMatrix44 oBlended = SmoothedAfter(1, TurnedAboutY(0.0f, TVector4(0, 0, 0, 1)), oAfter);
	// The blend stands at x = 1, half of the way. Without this check the test would pass even if
	// blending never happened.
	ASSERT_LT(oBlended.GetTranslation().x, 2.0f) << "the frame blends";
	m_pHero->SetPosition(oAfter.GetTranslation());
	// Called after the hero is placed. No step follows, and half a step is still waiting, so the
	// exact position below depends on the reset alone.
	m_pHero->ResetMotion();
	TMatrix44 oOut;
	m_pHero->GetSmoothedPhysicsMatrix(oOut);
	ExpectNear(oOut.GetTranslation(), oAfter.GetTranslation(), 0.0f);
}

TEST_F(APlomEntityDrawTest, ADeformationScalesAlongItsAxisAndAcrossIt)
{
	const TFLOAT s = std::sqrt(0.5f);
	const TVector4 aAxes[] = {
	    TVector4(0, -1, 0, 0), TVector4(1, 0, 0, 0), TVector4(s, s, 0, 0) /* points down */,
	    TVector4(0, 0.6f, 0.8f, 0) /* points down */, TVector4(0, 1, 0, 0) /* straight down */,
	};
	for (const TVector4& a : aAxes) {
		SCOPED_TRACE(testing::Message() << a.x << " " << a.y << " " << a.z);
		TMatrix44 D = TMatrix44::IDENTITY;
		// Scales by 0.5 along the axis and by 1.5 across it. The axes have length one, as the
		// checks take the scaled axis itself for the expected result.
		APlomEntity::ApplyDeformation(D, a, 0.5f, 1.5f);
		TVector4 vAlong;
		TMatrix44::RotateVector(vAlong, D, a);
		ExpectNear(vAlong, TVector4(a.x * 0.5f, a.y * 0.5f, a.z * 0.5f, 0));
		// A direction across the axis.
		TVector4 vAcross;
		// The helper must not be parallel to the axis, or the cross product would be zero and
		// could not be normalised. X serves for all but the axis (1, 0, 0), which takes z.
		vAcross.CrossProduct(a, std::abs(a.x) < 0.9f ? TVector4(1, 0, 0, 0) : TVector4(0, 0, 1, 0));
		vAcross.Normalise();
		TVector4 vOut;
		TMatrix44::RotateVector(vOut, D, vAcross);
		ExpectNear(vOut, TVector4(vAcross.x * 1.5f, vAcross.y * 1.5f, vAcross.z * 1.5f, 0));
		// The matrix also shifts by half a unit along the axis as given, even for axes that point
		// down: (0, 1, 0) gives a position of (0, 0.5, 0).
		ExpectNear(D.GetTranslation(), TVector4(a.x * 0.5f, a.y * 0.5f, a.z * 0.5f, 1));
	}
}

TEST_F(APlomEntityDrawTest, TheCharacterFacesItsMotionItsTargetOrTheCamera)
{
	ACamera oCamera;
	TMatrix44 oView = TMatrix44::IDENTITY; // looking along +z
	oCamera.SetTransform(oView);
	m_oNeighbours.m_pPlayerCamera = &oCamera;
	const TFLOAT fRate = APlomEntity::GetCommonProperties()->m_fTurnRate;
	m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
	APlomEntityTestAccess::Flags(*m_pHero) &= ~APlomEntity::BFLAG_RIDING;

	// Rolling fast: along the motion.
	Varen::TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(50, 0, 0, 0));
	m_pHero->UpdateRenderTransform(1.0f / 60.0f);
	ExpectNear(m_pHero->GetFacingDirection(), TVector4(1, 0, 0, 0));
	EXPECT_FLOAT_EQ(m_pHero->GetTurnRate(), fRate);

	// Locked on a target: toward it, twice as fast.
	ABaseEntity* pTarget = m_oLevel.Entities().CreateAt(TVector4(0, -4, -5, 1));
	ASSERT_NE(pTarget, nullptr);
	// The target stands 4 units higher as well as 5 behind. The expected direction is purely -z,
	// so the difference in height is left out of the facing.
	ASSERT_EQ(APlomZJumpComponent::GetEntityTargetPoint(pTarget).z, -5.0f);
	APlomZJumpComponentTestAccess::LockOn(*m_pHero->GetZJumpComponent(), *pTarget, 4);
	// The body still moves at 50 along x, so the result also shows that a locked target comes
	// before the motion.
	APlomZJumpComponentTestAccess::HeroState(*m_pHero) = APlomZJumpComponent::STATE_ATPOINT;
	m_pHero->UpdateRenderTransform(1.0f / 60.0f);
	ExpectNear(m_pHero->GetFacingDirection(), TVector4(0, 0, -1, 0));
	EXPECT_FLOAT_EQ(m_pHero->GetTurnRate(), 2.0f * fRate);

	// The last life lost: toward the camera, four times as fast.
	m_pHero->GetZJumpComponent()->Reset();
	Access::State(*m_pHero) = APlomEntity::STATE_LOSTLASTLIFE;
	m_pHero->UpdateRenderTransform(1.0f / 60.0f);
	// The camera looks along +z, so facing it means -z. That is also the direction of the previous
	// case, and only the fourfold turn rate tells the two apart.
	ExpectNear(m_pHero->GetFacingDirection(), TVector4(0, 0, -1, 0));
	EXPECT_FLOAT_EQ(m_pHero->GetTurnRate(), 4.0f * fRate);
}

TEST_F(APlomEntityDrawTest, AnIdleCharacterTurnsSlowlyToTheNearestCharacterAroundOrElseToTheCamera)
{
	ACamera oCamera; // looking along +z
	m_oNeighbours.m_pPlayerCamera = &oCamera;
	const TFLOAT fRate = APlomEntity::GetCommonProperties()->m_fTurnRate;
	const struct
	{
		const char* m_szName;
		TVector4 m_vOther;
		bool m_bLooks;
		bool m_bFacesOther;
	} aCases[] = {
	    {"a character nearby", TVector4(5, 0, 0, 1), true, true},
	    {"beyond the reach", TVector4(0, 0, 28, 1), true, false},
	    {"ten units below", TVector4(5, 10, 0, 1), true, false},
	    {"not a character", TVector4(5, 0, 0, 1), false, false},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Both heroes are made anew for each case, so that neither facing nor look timer carries
		// over from the one before.
		APlomEntity* pHero = m_oLevel.CreateHero();
		APlomEntity* pOther = m_oLevel.CreateHero();
		ASSERT_NE(pOther, nullptr);
		pHero->SuspendPhysics(TTRUE);
		pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
		pOther->SuspendPhysics(TTRUE);
		TMatrix44 oAt = TMatrix44::IDENTITY;
		oAt.SetTranslation(rCase.m_vOther);
		pOther->SetTransform(oAt);
		// The other hero is entered after it has been placed, so the hash holds it where it now
		// stands.
		AEntityHash::GetSingleton()->Insert(*pOther);
		m_oNeighbours.m_pLookTarget = rCase.m_bLooks ? pOther : TNULL;
		Access::IdleLookReload(*pHero) = 1.0f;

		pHero->UpdateRenderTransform(1.0f / 60.0f);
		ExpectNear(pHero->GetFacingDirection(), rCase.m_bFacesOther ? TVector4(1, 0, 0, 0) : TVector4(0, 0, -1, 0));
		EXPECT_FLOAT_EQ(pHero->GetTurnRate(), 0.25f * fRate);
		// Exactly 5, not 5 less 1/60, so the time of this frame is not taken off the new wait. It
		// starts anew even when no character was found and the hero turns to the camera.
		EXPECT_EQ(Access::IdleLookReload(*pHero), 5.0f) << "looks again in 5 s";
		m_oLevel.DestroyHero(pOther);
		m_oLevel.DestroyHero(pHero);
	}
}

// The idle look turns to enemies of any kind, never to another entity.
TEST_F(APlomEntityDrawTest, TheIdleLookTargetsEveryEnemyClassAndNothingElse)
{
	ASooty_Baton oBaton;
	ASooty_Baton_Elite oElite;
	APropSwitchPressure oSwitch;
	APlomNeighbours& rN = m_oNeighbours;
	// Naming the class in the call bypasses the override in DrawNeighbours, which would only
	// compare with m_pLookTarget; this runs the real class test.
	EXPECT_TRUE(rN.APlomNeighbours::IsIdleLookTarget(&oBaton));
	EXPECT_TRUE(rN.APlomNeighbours::IsIdleLookTarget(&oElite));
	EXPECT_FALSE(rN.APlomNeighbours::IsIdleLookTarget(&oSwitch));
	EXPECT_FALSE(rN.APlomNeighbours::IsIdleLookTarget(m_pHero));
	EXPECT_FALSE(rN.APlomNeighbours::IsIdleLookTarget(nullptr));
}

TEST_F(APlomEntityDrawTest, AThreadSnapsWhenTooLongOrBehindItsAnchorAndIsFreeAtOnce)
{
	const TFLOAT R = m_pHero->GetRadius();
	m_pHero->SuspendPhysics(TTRUE);
	m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
	// The anchor lies at the bottom of the ball (y grows downwards).
	const TFLOAT fAnchor = R * 0.98f;
	// Length is measured from the anchor, not from the centre. The last end point is only about
	// 0.22 units away and far from too long, but it lies on the ball's side of the anchor and so
	// snaps for its direction.
	const struct
	{
		const char* m_szName;
		TVector4 m_vEnd;
		bool m_bSnaps;
	} aCases[] = {
	    {"below the anchor", TVector4(0, fAnchor + 1.0f, 0, 1), false},
	    {"just within 3 units", TVector4(0, fAnchor + 2.99f, 0, 1), false},
	    {"beyond 3 units", TVector4(0, fAnchor + 3.01f, 0, 1), true},
	    {"behind the anchor", TVector4(0, fAnchor - 0.2f, 0.1f, 1), true},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_pHero->AddThread(TVector4(0, R, 0, 1), TVector4(0, -1, 0, 1));
		// The new thread is at the head of the used list. Threads from earlier cases that did not
		// snap are still behind it.
		APlomEntity::PlomThread* pThread = m_pHero->GetUsedThreads().m_pHead;
		ASSERT_NE(pThread, nullptr);
		// The direction and end point are overwritten so that the case does not depend on how
		// AddThread derived them.
		pThread->m_vAnchorDirection = TVector4(0, 1, 0, 1);
		pThread->m_vEndPoint = rCase.m_vEnd;
		// Counted after the thread was taken, so the difference below is only what this frame gave
		// back.
		const TINT iFree = m_pHero->GetFreeThreads().m_iCount;
		m_pHero->UpdateRenderTransform(1.0f / 60.0f);
		ExpectNear(pThread->m_vAnchorPoint, TVector4(0, fAnchor, 0, 1));
		EXPECT_EQ(pThread->m_uiHeroColour == 0, rCase.m_bSnaps);
		EXPECT_EQ(m_pHero->GetFreeThreads().IsInList(pThread), rCase.m_bSnaps);
		EXPECT_EQ(m_pHero->GetUsedThreads().IsInList(pThread), !rCase.m_bSnaps);
		EXPECT_EQ(m_pHero->GetFreeThreads().m_iCount, iFree + (rCase.m_bSnaps ? 1 : 0));
		// A thread is in one of the two lists at all times; a sum below NUM_THREADS would mean
		// that one was lost while moving between them.
		EXPECT_EQ(m_pHero->GetFreeThreads().m_iCount + m_pHero->GetUsedThreads().m_iCount, APlomEntity::NUM_THREADS);
	}
}

TEST_F(APlomEntityDrawTest, ThreadListsUnlinkAnyMemberAndReportARemovalOfAStranger)
{
	APlomEntity::PlomThread aThreads[4];
	for (TINT iRemoved = 0; iRemoved < 3; iRemoved++) {
		SCOPED_TRACE(iRemoved);
		APlomEntity::ThreadList oList;
		// Pushed to the front in reverse, so the list reads 0, 1, 2 and the three rounds remove
		// its head, its middle and its tail.
		for (TINT i = 2; i >= 0; i--) oList.PushFront(&aThreads[i]);
		oList.Remove(&aThreads[iRemoved]);
		EXPECT_EQ(oList.m_iCount, 2);
		EXPECT_FALSE(oList.IsInList(&aThreads[iRemoved]));
		EXPECT_EQ(aThreads[iRemoved].m_pPrev, nullptr);
		EXPECT_EQ(aThreads[iRemoved].m_pNext, nullptr);
		// The others stay linked both ways, head to tail.
		const APlomEntity::PlomThread* pFirst = &aThreads[iRemoved == 0 ? 1 : 0];
		// Removing 0 leaves 1 and 2, removing 1 leaves 0 and 2, and removing 2 leaves 0 and 1.
		const APlomEntity::PlomThread* pLast = &aThreads[iRemoved == 2 ? 1 : 2];
		EXPECT_EQ(oList.m_pHead, pFirst);
		EXPECT_EQ(oList.m_pTail, pLast);
		EXPECT_EQ(pFirst->m_pNext, pLast);
		EXPECT_EQ(pLast->m_pPrev, pFirst);
	}

	// A thread of no list is reported and the list is left as it was.
	APlomEntity::ThreadList oList;
	oList.PushFront(&aThreads[0]);
	VarenTest::AssertCapture oCapture;
	// Thread 3 was never put in a list. With a single member that has no neighbours either, links
	// alone cannot tell the stranger from the member, so head, tail and count are all checked for
	// damage.
	oList.Remove(&aThreads[3]);
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(oList.m_iCount, 1);
	EXPECT_EQ(oList.m_pHead, &aThreads[0]);
	EXPECT_EQ(oList.m_pTail, &aThreads[0]);
}

} // namespace
