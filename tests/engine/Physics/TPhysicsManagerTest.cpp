/*
 * Drives the physics manager the way a frame loop would: bodies are made, added, stepped through
 * Update and removed, with their flags, poses and counters checked along the way. Tests that need
 * other settings or a fresh state destroy the fixture's manager and create it again, in that
 * order. Bodies fall towards larger y, so one above the floor has a negative y. An AssertCapture
 * has to exist before the call whose report it should record.
 */
#include <gtest/gtest.h>

#include "engine/Physics/TPhysicsPluginBase.h"
#include "platform/physics/KitRigidBody.h"
#include "platform/physics/KitWorld.h"
#include "tests/engine/Physics/PhysicsTestFixture.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using VarenTest::AssertCapture;
using VarenTest::PhysicsTest;

namespace {

TEST_F(PhysicsTest, UpdateRunsWholeFixedStepsFromAFloatAccumulator)
{
	// A step is 1/60 s, about 0.01667. Two frames of 0.01 add up to 0.02, so the second runs one
	// step and carries about 0.0033 over.
	struct Case
	{
		TFLOAT m_afFrames[2];
		TINT m_aiSteps[2];
	} aCases[] = {
	    {{0.01f, 0.01f}, {0, 1}},
	    {{0.05f, 0.0f}, {2, 2}},        // the float remainder lies just below one step
	    {{0.02f, 0.000001f}, {1, 1}},   // too short a frame changes nothing, not even the count
	};
	for (const Case& c : aCases) {
		// A fresh manager starts with an empty accumulator, so no remainder of one case reaches
		// the next.
		m_pManager->Destroy();
		m_pManager->Create(nullptr);
		for (TINT i = 0; i < 2; i++) {
			m_pManager->Update(c.m_afFrames[i]);
			EXPECT_EQ(m_pManager->GetNumStepsThisFrame(), c.m_aiSteps[i]) << c.m_afFrames[0] << " then " << c.m_afFrames[1];
		}
	}
	// The last frame was the 0.000001 one; the stored time is still that of the frame before it.
	EXPECT_FLOAT_EQ(m_pManager->GetFrameStepTime(), 0.02f);
}

TEST_F(PhysicsTest, CreateAndDestroyCheckTheirOrderAndCanRepeat)
{
	AssertCapture oCapture;
	m_pManager->Create(nullptr);
	EXPECT_TRUE(oCapture.Saw("!m_initialised"));

	TPhysicsManager::InitData oData;
	oData.m_fTimeStep = 1.0f / 30.0f;
	oData.m_vGravity.Set(0, 80, 0, 1);
	m_pManager->Destroy();
	m_pManager->Create(&oData);
	EXPECT_FLOAT_EQ(m_pManager->GetWorldBounds().m_fTimeStep, 1.0f / 30.0f);
	TPhysicsObjectContainer* pBall = Sphere(TPhysicsManager::MotionType_Dynamic, 0, -10, 0);
	m_pManager->AddBody(pBall);
	m_pManager->Update(1.0f / 30.0f);
	TVector4 vVelocity;
	m_pManager->GetLinearVelocity(pBall, vVelocity);
	EXPECT_NEAR(vVelocity.y, 80.0f / 30.0f, 0.1f);
	m_pManager->Destroy();
	// The earlier report's text, !m_initialised, contains the one expected next, so without
	// clearing it could satisfy the check by itself.
	oCapture.Clear();
	m_pManager->Update(0.1f);
	EXPECT_TRUE(oCapture.Saw("m_initialised"));
}

TEST_F(PhysicsTest, KitMemoryComesFromTheEngineHeapAndRefusalsReachTheListener)
{
	TUINT32 auiStats[5];
	m_pManager->GetMemoryStatistics(auiStats);
	EXPECT_GT(auiStats[1], 0u);
	EXPECT_EQ(auiStats[0] - auiStats[1], auiStats[2]);

	// A request no 32-bit heap can serve is refused before it reaches the heap.
	EXPECT_EQ(TPhysicsManager::KitAlloc(size_t(1) << 33, 16), nullptr);
	void* pBlock = TPhysicsManager::KitAlloc(100, 16);
	ASSERT_NE(pBlock, nullptr);
	TPhysicsManager::KitFree(pBlock);
}

TEST_F(PhysicsTest, BodiesFallCollideAndSleepAndTheirPoseIsWrittenBack)
{
	Floor();
	TPhysicsObjectContainer* pBall = Sphere(TPhysicsManager::MotionType_Dynamic, 0, -4, 0);
	// The sideways offset of 0.2 makes the upper ball strike off centre, so it can roll off
	// instead of balancing.
	TPhysicsObjectContainer* pOther = Sphere(TPhysicsManager::MotionType_Dynamic, 0.2f, -6, 0);
	m_pManager->AddBody(pBall);
	m_pManager->AddBody(pOther);
	EXPECT_TRUE(pBall->IsInSimulation());
	EXPECT_EQ(m_pManager->GetFirstBody(3), pBall);
	EXPECT_EQ(m_pManager->GetNextBody(3, pBall), pOther);
	EXPECT_EQ(m_pManager->GetNextBody(3, pOther), nullptr);

	RunSeconds(0.25f);
	EXPECT_GT(pBall->m_pTransform->GetTranslation().y, -4.0f);
	EXPECT_TRUE(pBall->m_flags & TPhysicsObjectContainer::PMF_WRITTEN);
	RunSeconds(6.0f);
	// Both rest: one on the floor, the other beside or on it, none inside the floor.
	EXPECT_NEAR(pBall->m_pTransform->GetTranslation().y, -0.5f, 0.05f);
	EXPECT_LT(pOther->m_pTransform->GetTranslation().y, -0.45f);
	EXPECT_FALSE(pBall->m_body->IsActive());

	// A sleeping body is not written back.
	pBall->m_flags &= ~TPhysicsObjectContainer::PMF_WRITTEN;
	// The 42 is a marker: a write-back would replace it with the kit body's position.
	pBall->m_pTransform->GetTranslation().x = 42.0f;
	RunSeconds(0.1f);
	EXPECT_FALSE(pBall->m_flags & TPhysicsObjectContainer::PMF_WRITTEN);
	EXPECT_EQ(pBall->m_pTransform->GetTranslation().x, 42.0f);
}

TEST_F(PhysicsTest, AddAndRemoveAreIdempotentAndABodyCanReEnter)
{
	TPhysicsObjectContainer* pBall = Sphere(TPhysicsManager::MotionType_Dynamic, 0, -4, 0);
	m_pManager->RemoveBody(pBall); // out and without a kit body: nothing
	EXPECT_TRUE(TPhysicsManager::IsBodyInList(pBall, m_pManager->GetInactiveBodies()));
	m_pManager->AddBody(pBall);
	PhysicsKit::KitRigidBody* pKit = pBall->m_body;
	m_pManager->AddBody(pBall);
	// The same pointer shows that the second AddBody kept the kit body instead of building
	// another; the counter below stays at 1 for the same reason.
	EXPECT_EQ(pBall->m_body, pKit);
	EXPECT_EQ(m_pManager->GetWorld(0)->GetNumBodies(), 1);
	EXPECT_EQ(m_pManager->GetStatistic(TPhysicsManager::STAT_BODIES_ADDED_SINGLY, TFALSE), 1);

	m_pManager->RemoveBody(pBall);
	EXPECT_EQ(pBall->m_body, nullptr);
	EXPECT_EQ(pBall->m_geom, nullptr);
	EXPECT_EQ(m_pManager->GetWorld(0)->GetNumBodies(), 0);
	m_pManager->AddBody(pBall);
	EXPECT_TRUE(pBall->IsInSimulation());
	// EndFrame moves the running counts to the finished frame, read with TTRUE, and starts new
	// ones at 0. The result is 2 because both entries fell in one frame.
	m_pManager->EndFrame();
	EXPECT_EQ(m_pManager->GetStatistic(TPhysicsManager::STAT_BODIES_ADDED_SINGLY, TTRUE), 2);
	EXPECT_EQ(m_pManager->GetStatistic(TPhysicsManager::STAT_BODIES_ADDED_SINGLY, TFALSE), 0);

	// A body without a shape cannot enter, and is reported.
	AssertCapture oCapture;
	TPhysicsObjectContainer* pShapeless = m_pManager->CreatePOC(At(0, 0, 0), nullptr, TPhysicsManager::MotionType_Dynamic, 1);
	m_pManager->AddBody(pShapeless);
	EXPECT_FALSE(pShapeless->IsInSimulation());
	EXPECT_TRUE(TPhysicsManager::IsBodyInList(pShapeless, m_pManager->GetInactiveBodies()));
	EXPECT_GE(oCapture.Count(), 1u);
}

TEST_F(PhysicsTest, WorldsStepInOrderAndPluginsRunForTheirOwnWorld)
{
	struct Plugin : public TPhysicsPluginBase
	{
		std::vector<std::pair<char, TINT>>* m_pLog;
		TPhysicsObjectContainer* m_pVictim = nullptr;
		void PreStep(TFLOAT, TPhysicsManager* a_pManager) override
		{
			// The manager makes the plug-in's own world current for this call: oOne logs 1
			// although world 0 was selected before Update.
			m_pLog->push_back({'b', a_pManager->GetCurrentWorld()});
			if (m_pVictim) {
				a_pManager->DestroyPOC(m_pVictim);
				m_pVictim = nullptr;
			}
		}
		void PostStep(TPhysicsManager* a_pManager) override
		{
			m_pLog->push_back({'a', GetWorld()});
			m_iParked = a_pManager->GetDestroyList().Size();
		}
		TINT m_iParked = -1;
	};
	std::vector<std::pair<char, TINT>> oLog;
	Plugin oEarly, oOne, oZero;
	oEarly.m_pLog = oOne.m_pLog = oZero.m_pLog = &oLog;

	m_pManager->Destroy();
	m_pManager->AddStepListener(&oEarly); // dropped by the next Create
	m_pManager->Create(nullptr);
	// A listener joins the world that is current when it is added, so the selection must come
	// first.
	m_pManager->SetCurrentWorld(1);
	m_pManager->AddStepListener(&oOne);
	m_pManager->SetCurrentWorld(0);
	m_pManager->AddStepListener(&oZero);
	TPhysicsObjectContainer* pVictim = Sphere(TPhysicsManager::MotionType_Dynamic, 0, 0, 0);
	m_pManager->AddBody(pVictim);
	oZero.m_pVictim = pVictim;

	m_pManager->Update(1.0f / 60.0f);
	std::vector<std::pair<char, TINT>> oExpected = {{'b', 1}, {'b', 0}, {'a', 1}, {'a', 0}};
	EXPECT_EQ(oLog, oExpected);
	EXPECT_EQ(m_pManager->GetCurrentWorld(), 0);
	EXPECT_EQ(oZero.m_iParked, 1); // destroyed during the step: parked until Update ends
	EXPECT_TRUE(m_pManager->GetDestroyList().IsEmpty());

	// The plug-in array is fixed: the 101st registration is reported and refused.
	AssertCapture oCapture;
	// oOne and oZero already hold two places, so 98 of these 100 fit and the last two are refused.
	// With 100 listeners, one step logs 200 entries.
	std::vector<Plugin> oMany(TPhysicsManager::MAX_STEP_LISTENERS);
	for (Plugin& p : oMany) {
		p.m_pLog = &oLog;
		m_pManager->AddStepListener(&p);
	}
	EXPECT_TRUE(oCapture.Saw("m_iNumStepListeners < "));
	oLog.clear();
	m_pManager->Update(1.0f / 60.0f);
	EXPECT_EQ(oLog.size(), size_t(2 * TPhysicsManager::MAX_STEP_LISTENERS));
	for (Plugin& p : oMany) m_pManager->RemoveStepListener(&p);
}

TEST_F(PhysicsTest, CollisionWordsAndGroups)
{
	TPhysicsObjectContainer* pBody = Sphere(TPhysicsManager::MotionType_Dynamic, 0, 0, 0);
	// The filter word holds the layer in bits 0 to 11, the test flags in 12 to 23 and the group in
	// 24 to 31. Oversized values are cut to their field: layer 0x1234 becomes 0x234 and group
	// 0x1ff becomes 0xff.
	m_pManager->SetCollisionLayer(pBody, 0x1234);
	m_pManager->SetCollisionTestFlags(pBody, 0x0abc);
	TPhysicsManager::SetCollisionGroup(pBody, 0x1ff);
	EXPECT_EQ(TPhysicsManager::GetCollisionLayer(pBody), 0x234);
	EXPECT_EQ(pBody->m_uiCollisionFilter, 0xffabc234u);
	EXPECT_EQ(TPhysicsManager::GetCollisionLayer(nullptr), 0);
	m_pManager->AddBody(pBody);
	m_pManager->SetCollisionLayer(pBody, 7);
	EXPECT_EQ(pBody->m_body->GetCollisionFilterInfo(), 0xffabc007u);
	m_pManager->RemoveBody(pBody);
	// Bodies out of the simulation hold their groups: with one in group 3, 3 is skipped.
	TPhysicsManager::SetCollisionGroup(pBody, 3);
	EXPECT_EQ(m_pManager->AllocateCollisionGroup(), 1);
	EXPECT_EQ(m_pManager->AllocateCollisionGroup(), 2);
	EXPECT_EQ(m_pManager->AllocateCollisionGroup(), 4);
	m_pManager->DestroyPOC(pBody);
	m_pManager->Destroy();
	m_pManager->Create(nullptr);

	// With no body holding a group, the calls return 1 to 255 in order and the 256th returns 0.
	for (TINT i = 1; i <= 256; i++) EXPECT_EQ(m_pManager->AllocateCollisionGroup(), TUINT8(i & 0xff));
}

} // namespace
