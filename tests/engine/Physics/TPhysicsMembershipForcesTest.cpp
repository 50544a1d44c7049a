/*
 * Exercises how bodies enter and leave the simulation in batches, and how impulses, explosions and
 * keyframed targets become velocities. The batch tests queue bodies between BeginBatch and
 * EndBatch, then count what each world holds after a flush or an EndFrame. The force tests add a
 * body, act on it and read its velocity back; only the keyframed test steps the world with Update.
 * Batching is a static switch, which BatchTest turns on once the base fixture is set up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsResponder.h"
#include "platform/physics/KitRigidBody.h"
#include "platform/physics/KitWorld.h"
#include "tests/engine/Physics/PhysicsTestFixture.h"

using namespace Varen;
using VarenTest::PhysicsTest;

namespace {

class BatchTest : public PhysicsTest
{
protected:
	void SetUp() override
	{
		PhysicsTest::SetUp();
		TPhysicsManager::SetBatchingEnabled(TTRUE);
	}

	std::vector<TPhysicsObjectContainer*> Bodies(TINT a_iCount, TINT a_iWorld)
	{
		// A sphere belongs to the world that is current when it is made, so the target world is
		// selected for the loop and the old one put back.
		TINT iOld = m_pManager->SetCurrentWorld(a_iWorld);
		std::vector<TPhysicsObjectContainer*> oBodies;
		for (TINT i = 0; i < a_iCount; i++) oBodies.push_back(Sphere(TPhysicsManager::MotionType_Dynamic, TFLOAT(i) * 2, -2, 0));
		m_pManager->SetCurrentWorld(iOld);
		return oBodies;
	}

	TINT Stat(TPhysicsManager::Statistic a_eStat) { return m_pManager->GetStatistic(a_eStat, TFALSE); }
};

TEST_F(PhysicsTest, BatchesDoNothingWhileTheSwitchIsOff)
{
	m_pManager->BeginBatch();
	TPhysicsObjectContainer* pBall = Sphere(TPhysicsManager::MotionType_Dynamic, 0, 0, 0);
	m_pManager->AddBody(pBall);
	// Already true before EndBatch: with the switch off, AddBody acts at once instead of queueing.
	EXPECT_TRUE(pBall->IsInSimulation());
	m_pManager->EndBatch();
	EXPECT_EQ(m_pManager->GetWorld(0)->GetNumBodies(), 1);
}

TEST_F(BatchTest, FlushesHandBodiesToTheKitInGroupsOfTheBusierWorld)
{
	m_pManager->BeginBatch();
	for (TPhysicsObjectContainer* p : Bodies(450, 0)) m_pManager->AddBody(p);
	EXPECT_EQ(m_pManager->GetAddBatch().Size(), 450);
	EXPECT_EQ(m_pManager->GetWorld(0)->GetNumBodies(), 0);
	m_pManager->EndBatch();
	// If a group is filled before the next begins, three groups for 450 bodies fit a limit of 150
	// to 224 per group.
	EXPECT_EQ(Stat(TPhysicsManager::STAT_BATCHES_ADDED), 3);
	EXPECT_EQ(Stat(TPhysicsManager::STAT_BODIES_ADDED_BY_BATCH), 450);
	EXPECT_EQ(m_pManager->GetWorld(0)->GetNumBodies(), 450);

	m_pManager->BeginBatch();
	std::vector<TPhysicsObjectContainer*> oZero = Bodies(3, 0), oOne = Bodies(4, 1);
	for (TPhysicsObjectContainer* p : oZero) m_pManager->AddBody(p);
	for (TPhysicsObjectContainer* p : oOne) m_pManager->AddBody(p);
	m_pManager->EndBatch();
	// World 1 has four bodies waiting against three for world 0, so this flush serves world 1
	// first.
	EXPECT_EQ(m_pManager->GetWorld(1)->GetNumBodies(), 4);
	EXPECT_EQ(m_pManager->GetAddBatch().Size(), 3); // the other world waits for the next flush
	m_pManager->FlushAdds();
	EXPECT_TRUE(m_pManager->GetAddBatch().IsEmpty());
	EXPECT_EQ(m_pManager->GetWorld(0)->GetNumBodies(), 453);
	EXPECT_TRUE(oZero[0]->IsInSimulation());

	// A removal of a body in the batch with its deletion pending destroys it at the flush.
	m_pManager->BeginBatch();
	m_pManager->RemoveBody(oOne[0]);
	m_pManager->DestroyPOC(oOne[1]);
	EXPECT_TRUE(oOne[1]->m_flags & TPhysicsObjectContainer::PMF_DELETE_PENDING);
	m_pManager->AddBody(oOne[0]); // cancels its removal
	// oOne[1] is destroyed in here and must not be read afterwards; it alone leaves world 1, so 4
	// - 1 = 3 remain.
	m_pManager->EndBatch();
	EXPECT_TRUE(oOne[0]->IsInSimulation());
	EXPECT_EQ(m_pManager->GetWorld(1)->GetNumBodies(), 3);
	EXPECT_TRUE(m_pManager->GetRemoveBatch().IsEmpty());
}

TEST_F(BatchTest, DeferredFlushingHandsOverOneLimitPerFrame)
{
	m_pManager->SetBatchDeferral(TTRUE, 5);
	m_pManager->BeginBatch();
	std::vector<TPhysicsObjectContainer*> oBodies = Bodies(12, 0);
	for (TPhysicsObjectContainer* p : oBodies) m_pManager->AddBody(p);
	// With deferral on, the queue is left to EndFrame, which passes on at most five bodies a call:
	// 5, then 10, then the last two for 12.
	m_pManager->EndBatch();
	std::vector<TINT> oCounts;
	for (TINT i = 0; i < 3; i++) {
		m_pManager->EndFrame();
		oCounts.push_back(m_pManager->GetWorld(0)->GetNumBodies());
	}
	EXPECT_EQ(oCounts, (std::vector<TINT>{5, 10, 12}));

	// Adds and removes waiting together take turns frame by frame.
	m_pManager->BeginBatch();
	for (TINT i = 0; i < 3; i++) m_pManager->RemoveBody(oBodies[i]);
	for (TPhysicsObjectContainer* p : Bodies(3, 0)) m_pManager->AddBody(p);
	m_pManager->EndBatch();
	// Each queue holds three, below the limit of five, but a frame serves only one of them. After
	// both frames the count is 12 - 3 + 3 = 12.
	m_pManager->EndFrame();
	m_pManager->EndFrame();
	EXPECT_TRUE(m_pManager->GetAddBatch().IsEmpty());
	EXPECT_TRUE(m_pManager->GetRemoveBatch().IsEmpty());
	EXPECT_EQ(m_pManager->GetWorld(0)->GetNumBodies(), 12);
	m_pManager->SetBatchDeferral(TFALSE, 5);
}

// Keeps the reported forces and points in call order, so index 0 is the first impulse that reached
// the body.
struct RecordingResponder : public TPhysicsResponder
{
	std::vector<TVector4> m_oForces;
	std::vector<TVector4> m_oPoints;
	void OnForceApplied(TPhysicsObjectContainer*, const TVector4& a_rvForce, const TVector4& a_rvPoint) override
	{
		m_oForces.push_back(a_rvForce);
		m_oPoints.push_back(a_rvPoint);
	}
};

TEST_F(PhysicsTest, ImpulsesActOverOneStepAndTellTheResponder)
{
	RecordingResponder oResponder;
	TPhysicsObjectContainer* pBall = Sphere(TPhysicsManager::MotionType_Dynamic, 1, 2, 3);
	pBall->m_fMass = 2.0f;
	m_pManager->SetResponder(pBall, &oResponder);
	m_pManager->ApplyImpulse(pBall, TVector4(0, 6, 0, 0)); // out of the simulation: nothing
	EXPECT_TRUE(oResponder.m_oForces.empty());

	m_pManager->AddBody(pBall);
	m_pManager->ApplyImpulse(pBall, TVector4(0, 6, 0, 0));
	ASSERT_EQ(oResponder.m_oForces.size(), 1u);
	// The impulse is reported as the force that yields it over a step of 1/60 s: 6 * 60 = 360.
	EXPECT_NEAR(oResponder.m_oForces[0].y, 360.0f, 1e-3f);
	EXPECT_TRUE(oResponder.m_oPoints[0].IsEqual(TVector4(1, 2, 3, 1)));
	TVector4 vVelocity;
	m_pManager->GetLinearVelocity(pBall, vVelocity);
	EXPECT_NEAR(vVelocity.y, 3.0f, 1e-4f); // impulse / mass

	// The point lies 1 along z from the centre and the push goes along x, so the torque (0, 0, 1)
	// x (6, 0, 0) = (0, 6, 0) turns the ball about y.
	m_pManager->ApplyImpulseAtPoint(pBall, TVector4(1, 2, 4, 1), TVector4(6, 0, 0, 0));
	EXPECT_NEAR(oResponder.m_oForces[1].x, 360.0f, 1e-3f);
	m_pManager->GetAngularVelocity(pBall, vVelocity);
	EXPECT_GT(TMath::Abs(vVelocity.y), 0.1f); // off-centre: it spins
	TPhysicsManager::ZeroVelocities(pBall);
	m_pManager->GetLinearVelocity(pBall, vVelocity);
	EXPECT_TRUE(vVelocity.IsEqual(TVector4(0, 0, 0, 1)));
}

TEST_F(PhysicsTest, ExplosionsFallOffLinearlyToTheRadius)
{
	m_pManager->Destroy();
	TPhysicsManager::InitData oData;
	oData.m_vGravity.Set(0, 0, 0, 1);
	m_pManager->Create(&oData);
	// The speed expected is 1 - distance / 10: 2.5 gives 0.75, 5 gives 0.5, and 10 or more gives
	// 0. At 0.00005 the body sits practically on the centre and gets nothing, not nearly full
	// speed.
	struct Case
	{
		TFLOAT m_fDistance;
		TFLOAT m_fSpeed;
	} aCases[] = {{5.0f, 0.5f}, {10.0f, 0.0f}, {12.0f, 0.0f}, {0.00005f, 0.0f}, {2.5f, 0.75f}};
	std::vector<TPhysicsObjectContainer*> oBodies;
	for (const Case& c : aCases) {
		// Bodies stand 100 apart on z, so an explosion of radius 10 can reach only the one in its
		// own row.
		oBodies.push_back(Sphere(TPhysicsManager::MotionType_Dynamic, c.m_fDistance, 0, TFLOAT(oBodies.size()) * 100.0f));
		m_pManager->AddBody(oBodies.back());
	}
	TPhysicsObjectContainer* pExcluded = Sphere(TPhysicsManager::MotionType_Dynamic, 5, 0, -100);
	m_pManager->AddBody(pExcluded);
	for (size_t i = 0; i < oBodies.size(); i++) {
		TVector4 vCentre(0, 0, TFLOAT(i) * 100.0f, 1);
		m_pManager->ApplyExplosion(pExcluded, vCentre, 1.0f, 10.0f);
	}
	for (size_t i = 0; i < oBodies.size(); i++) {
		TVector4 vVelocity;
		m_pManager->GetLinearVelocity(oBodies[i], vVelocity);
		EXPECT_NEAR(vVelocity.x, aCases[i].m_fSpeed, 1e-4f) << "distance " << aCases[i].m_fDistance;
	}
	TVector4 vVelocity;
	m_pManager->GetLinearVelocity(pExcluded, vVelocity);
	EXPECT_EQ(vVelocity.MagnitudeSq(), 0.0f);
}

TEST_F(PhysicsTest, KeyframedBodiesReachTheirTargetInOneStep)
{
	TPhysicsObjectContainer* pPlatform = Sphere(TPhysicsManager::MotionType_Keyframed, 0, 0, 0);
	// With the centre of mass 1 off the origin, the turn of 0.3 alone moves it by 2 * sin(0.15),
	// about 0.3. The linear velocity has to include that or the platform misses its target.
	TPhysicsManager::SetCentreOfMass(pPlatform, TVector4(0, 0, 1, 1));
	m_pManager->AddBody(pPlatform);
	// Filled with nines so that a getter which writes nothing is noticed.
	TVector4 vOut(9, 9, 9, 9);
	m_pManager->GetAngularVelocity(pPlatform, vOut);
	EXPECT_TRUE(vOut.IsEqual(TVector4(0, 0, 0, 1)));

	TMatrix44 oTarget = TMatrix44::IDENTITY;
	oTarget.RotateY(0.3f);
	oTarget.SetTranslation(TVector4(0.5f, -0.25f, 0.1f, 1));
	// The velocities are worked out for this step length, so the Update that follows must use the
	// same one.
	TPhysicsManager::DriveKeyframedBody(pPlatform, oTarget, 1.0f / 60.0f);
	m_pManager->Update(1.0f / 60.0f);
	// A reference, not a copy: when it is passed as the target below, it is the body's current
	// transform.
	const TMatrix44& rNow = *pPlatform->m_pTransform;
	for (TINT iRow = 0; iRow < 4; iRow++) {
		for (TINT i = 0; i < 3; i++)
			EXPECT_NEAR(rNow.AsBasisVector4(iRow).AsArray()[i], oTarget.AsBasisVector4(iRow).AsArray()[i], 2e-3f)
			    << iRow << "," << i;
	}

	// At the target already: both velocities become zero.
	TPhysicsManager::DriveKeyframedBody(pPlatform, rNow, 1.0f / 60.0f);
	m_pManager->GetLinearVelocity(pPlatform, vOut);
	EXPECT_NEAR(vOut.Magnitude(), 0.0f, 1e-3f);
	m_pManager->GetAngularVelocity(pPlatform, vOut);
	EXPECT_NEAR(vOut.Magnitude(), 0.0f, 1e-3f);

	TPhysicsObjectContainer* pBall = Sphere(TPhysicsManager::MotionType_Dynamic, 5, 0, 0);
	m_pManager->AddBody(pBall);
	TPhysicsManager::DriveKeyframedBody(pBall, oTarget, 1.0f / 60.0f);
	// Driving a dynamic body is ignored, so the ball still has no velocity.
	m_pManager->GetLinearVelocity(pBall, vOut);
	EXPECT_EQ(vOut.MagnitudeSq(), 0.0f);
}

} // namespace
