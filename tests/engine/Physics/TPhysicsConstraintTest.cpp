/*
 * Runs constraints, their breaking and custom movers through the physics manager and judges them
 * by how simulated bodies move and what responders hear. A test fills a record made by
 * CreateConstraint, then AddConstraintToWorld builds the kit constraint from it, which needs both
 * bodies in the simulation, and stepping the world does the rest. When a breakable constraint
 * gives way, the manager records an event and tells the bodies' responders. The fixture keeps the
 * anchor and bob that the tests join. Records are filled before they are added, because the set-up
 * calls are refused afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/Physics/TPhysicsMotionBase.h"
#include "engine/Physics/TPhysicsPluginBase.h"
#include "engine/Physics/TPhysicsResponder.h"
#include "platform/physics/KitConstraint.h"
#include "tests/engine/Physics/PhysicsTestFixture.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using Constraint = TPhysicsConstraintContainer;

namespace {

// Hears of breaks and may act on them; gravity is +y, so a hanging body lies below (+y) its pivot.
struct BreakResponder : public TPhysicsResponder
{
	struct Heard
	{
		Constraint* m_pConstraint;
		TPhysicsObjectContainer* m_pBody;
		TPhysicsObjectContainer* m_pOther;
	};
	std::vector<Heard> m_vecHeard;
	std::function<void(Constraint*)> m_fnAction;

	void OnConstraintBroken(Constraint* a_pConstraint, TPhysicsObjectContainer* a_pBody, TPhysicsObjectContainer* a_pOther,
	                        TFLOAT) override
	{
		// Logged before the action runs, because the action may destroy the constraint. The stored
		// pointers may outlive what they name and are only compared.
		m_vecHeard.push_back({a_pConstraint, a_pBody, a_pOther});
		if (m_fnAction) m_fnAction(a_pConstraint);
	}
};

class ConstraintTest : public VarenTest::PhysicsTest
{
protected:
	void Step(TINT a_iCount = 1)
	{
		// The extra microsecond keeps rounding from leaving an update just short of a 1/60 s step.
		// Over 120 updates it adds up to 0.00012 s, far too little for an extra step.
		for (TINT i = 0; i < a_iCount; i++) m_pManager->Update(1.0f / 60.0f + 1e-6f);
	}

	const TPhysicsConstraintList& List() const { return m_pManager->GetConstraintList(); }

	TPhysicsObjectContainer* Added(TPhysicsObjectContainer* a_pBody)
	{
		m_pManager->AddBody(a_pBody);
		return a_pBody;
	}

	// A fixed anchor at the origin and a dynamic bob at (x, y, 0), joined by a ball and socket
	// at the origin.
	Constraint* Pendulum(TFLOAT a_fX, TFLOAT a_fY, TBOOL a_bRuntime = TFALSE)
	{
		m_pAnchor = Added(Sphere(TPhysicsManager::MotionType_Static, 0, 0, 0, 0.1f));
		m_pBob = Added(Sphere(TPhysicsManager::MotionType_Dynamic, a_fX, a_fY, 0, 0.2f));
		// The record stays out of the world, so a test can still change its type, limits or
		// breaking threshold before adding it.
		Constraint* pConstraint = m_pManager->CreateConstraint(m_pAnchor, m_pBob, a_bRuntime);
		pConstraint->m_eType = Constraint::TYPE_BALL_AND_SOCKET;
		pConstraint->m_avVectors[Constraint::V_PIVOT].Set(0, 0, 0, 1);
		return pConstraint;
	}

	TVector4 BobAt() const { return m_pBob->m_pTransform->GetTranslation(); }
	// The bob's turn about +z from +x, in radians.
	TFLOAT BobAngle() const { return std::atan2(BobAt().y, BobAt().x); }

	TPhysicsObjectContainer* m_pAnchor = nullptr;
	TPhysicsObjectContainer* m_pBob = nullptr;
};

} // namespace

TEST_F(ConstraintTest, SetUpsFillTheRecordAndRefuseAConstraintInItsWorld)
{
	Constraint* pConstraint = Pendulum(0, 1);
	// The second argument lies 2 units along +y, yet the record gets a unit axis (0, 1, 0) with w
	// set to 1.
	TPhysicsManager::SetupHinge(pConstraint, TVector4(0, 0, 0, 1), TVector4(0, 2, 0, 1));
	EXPECT_EQ(pConstraint->m_eType, Constraint::TYPE_HINGE);
	const TVector4& vAxis = pConstraint->m_avVectors[Constraint::V_AXIS];
	EXPECT_FLOAT_EQ(vAxis.y, 1.0f);
	EXPECT_FLOAT_EQ(vAxis.x, 0.0f);
	EXPECT_FLOAT_EQ(vAxis.w, 1.0f);

	m_pManager->AddConstraintToWorld(pConstraint);
	ASSERT_TRUE(pConstraint->m_bInWorld);
	// Neither call may touch a record whose kit constraint is already built; the old type, axis
	// and zero maximum show that nothing was written.
	TPhysicsManager::SetupLimitedHinge(pConstraint, TVector4(1, 1, 1, 1), TVector4(3, 1, 1, 1), -1, 1, 5);
	TPhysicsManager::SetupStiffSpring(pConstraint, TVector4(1, 1, 1, 1), TVector4(3, 1, 1, 1));
	EXPECT_EQ(pConstraint->m_eType, Constraint::TYPE_HINGE);
	EXPECT_FLOAT_EQ(pConstraint->m_avVectors[Constraint::V_AXIS].y, 1.0f);
	EXPECT_FLOAT_EQ(pConstraint->m_afValues[Constraint::F_MAX], 0.0f);
}

TEST_F(ConstraintTest, AddsOnlyOnceBothBodiesAreInTheSimulation)
{
	m_pAnchor = Added(Sphere(TPhysicsManager::MotionType_Static, 0, 0, 0, 0.1f));
	m_pBob = Sphere(TPhysicsManager::MotionType_Dynamic, 0, 1, 0, 0.2f);
	Constraint* pConstraint = m_pManager->CreateConstraint(m_pAnchor, m_pBob, TFALSE);
	pConstraint->m_eType = Constraint::TYPE_BALL_AND_SOCKET;
	// With the bob still outside the simulation the call leaves the record out of the world, and
	// the same call can be repeated once the bob is in.
	m_pManager->AddConstraintToWorld(pConstraint);
	EXPECT_FALSE(pConstraint->m_bInWorld);
	EXPECT_EQ(pConstraint->m_pKitConstraint, nullptr);

	m_pManager->AddBody(m_pBob);
	m_pManager->AddConstraintToWorld(pConstraint);
	EXPECT_TRUE(pConstraint->m_bInWorld);
	EXPECT_EQ(pConstraint->m_pKitConstraint->GetUserData(), pConstraint);

	// Removing a body takes the constraint out of the world and keeps the record; the kit
	// body goes with no reference left over (its release would report one).
	VarenTest::AssertCapture oCapture;
	m_pManager->RemoveBody(m_pBob);
	EXPECT_FALSE(pConstraint->m_bInWorld);
	EXPECT_EQ(m_pManager->FindConstraint(pConstraint), 0);
	EXPECT_EQ(oCapture.Count(), 0u);

	// Destroying a body clears it from the record.
	m_pManager->DestroyPOC(m_pAnchor);
	EXPECT_EQ(pConstraint->m_pFirstBody, nullptr);
	EXPECT_EQ(pConstraint->m_pSecondBody, m_pBob);
}

// A bob released level with its hinge swings down; limits stop it at the upper angle.
TEST_F(ConstraintTest, HingeSwingsWithinItsLimits)
{
	struct Case
	{
		TBOOL m_bLimited;
		TFLOAT m_fMin, m_fMax;
	} aCases[] = {{TFALSE, 0, 0}, {TTRUE, -0.2f, 0.6f}, {TTRUE, -1.0f, 0.3f}};
	for (const Case& c : aCases) {
		// Each case starts from an empty world, since bodies left from the previous case would sit
		// in the same place.
		TearDown();
		SetUp();
		Constraint* pHinge = Pendulum(1, 0);
		if (c.m_bLimited)
			TPhysicsManager::SetupLimitedHinge(pHinge, TVector4(0, 0, 0, 1), TVector4(0, 0, 1, 1), c.m_fMin, c.m_fMax, 0);
		else
			TPhysicsManager::SetupHinge(pHinge, TVector4(0, 0, 0, 1), TVector4(0, 0, 1, 1));
		m_pManager->AddConstraintToWorld(pHinge);
		ASSERT_TRUE(pHinge->m_bInWorld);

		TFLOAT fMost = 0.0f;
		for (TINT i = 0; i < 120; i++) {
			Step();
			// The highest angle is kept as well as the last, so an overshoot that settles back is
			// still caught: with a limit of 0.6 the bob may not reach 0.65.
			fMost = std::max(fMost, BobAngle());
			EXPECT_NEAR(BobAt().z, 0.0f, 0.02f);
			EXPECT_NEAR(std::hypot(BobAt().x, BobAt().y), 1.0f, 0.02f);
		}
		if (c.m_bLimited) {
			EXPECT_LT(fMost, c.m_fMax + 0.05f) << c.m_fMax;
			EXPECT_NEAR(BobAngle(), c.m_fMax, 0.05f) << c.m_fMax;
		} else {
			EXPECT_GT(fMost, 1.4f);
		}
	}
}

TEST_F(ConstraintTest, ImpulseNeedsTheRuntime)
{
	for (TBOOL bRuntime : {TFALSE, TTRUE}) {
		TearDown();
		SetUp();
		Constraint* pConstraint = Pendulum(0, 1, bRuntime);
		m_pManager->AddConstraintToWorld(pConstraint);
		Step(30);
		EXPECT_NEAR(BobAt().y, 1.0f, 0.01f);
		// Holding a unit mass against gravity for one step.
		TFLOAT fExpected = bRuntime ? 9.8f / 60.0f : 0.0f;
		// About 0.163 is expected with the runtime and 0 without it. The tolerance of 0.02 keeps
		// the two apart, and fabs leaves the sign open.
		EXPECT_NEAR(std::fabs(m_pManager->GetConstraintImpulse(pConstraint)), fExpected, 0.02f) << bRuntime;
	}
}

TEST_F(ConstraintTest, SliderMovesAlongItsAxisToItsLimit)
{
	m_pAnchor = Added(Sphere(TPhysicsManager::MotionType_Static, 0, 0, 0, 0.1f));
	m_pBob = Added(Sphere(TPhysicsManager::MotionType_Dynamic, 2, 0, 0, 0.2f));
	Constraint* pSlider = m_pManager->CreateConstraint(m_pAnchor, m_pBob, TFALSE);
	pSlider->m_eType = Constraint::TYPE_PRISMATIC;
	pSlider->m_avVectors[Constraint::V_PIVOT].Set(2, 0, 0, 1);
	// A unit-length axis, since 0.36 + 0.64 = 1. Gravity along +y pulls the bob towards the upper
	// limit, so it ends at (2, 0, 0) + 1 * (0.6, 0.8, 0) = (2.6, 0.8, 0).
	pSlider->m_avVectors[Constraint::V_AXIS].Set(0.6f, 0.8f, 0, 0);
	pSlider->m_afValues[Constraint::F_MIN] = -0.5f;
	pSlider->m_afValues[Constraint::F_MAX] = 1.0f;
	m_pManager->AddConstraintToWorld(pSlider);
	ASSERT_TRUE(pSlider->m_bInWorld);
	Step(120);
	EXPECT_NEAR(BobAt().x, 2.6f, 0.05f);
	EXPECT_NEAR(BobAt().y, 0.8f, 0.05f);
	EXPECT_NEAR(BobAt().z, 0.0f, 0.01f);
}

TEST_F(ConstraintTest, WheelNeedsAnAxleOffItsSteeringAxis)
{
	struct Case
	{
		// The first hint is not square to the steering axis (0, 1, 0) but has a part across it,
		// which is enough. The second lies along the steering axis, gives no axle direction, and
		// is reported and kept out of the world.
		TVector4 m_vAxleHint;
		TBOOL m_bAdded;
	} aCases[] = {{TVector4(1, 0.3f, 0, 0), TTRUE}, {TVector4(0, 2, 0, 0), TFALSE}};
	for (const Case& c : aCases) {
		TearDown();
		SetUp();
		Constraint* pWheel = Pendulum(0, 1);
		pWheel->m_eType = Constraint::TYPE_WHEEL;
		pWheel->m_avVectors[Constraint::V_PIVOT].Set(0, 1, 0, 1);
		pWheel->m_avVectors[Constraint::V_AXIS] = c.m_vAxleHint;
		pWheel->m_avVectors[Constraint::V_STEERING_AXIS].Set(0, 1, 0, 0);
		pWheel->m_avVectors[Constraint::V_SUSPENSION_AXIS].Set(0, 1, 0, 0);
		pWheel->m_afValues[Constraint::F_MIN] = -0.1f;
		pWheel->m_afValues[Constraint::F_MAX] = 0.1f;
		pWheel->m_afValues[Constraint::F_STRENGTH] = 50.0f;
		VarenTest::AssertCapture oCapture;
		m_pManager->AddConstraintToWorld(pWheel);
		EXPECT_EQ(pWheel->m_bInWorld, c.m_bAdded);
		EXPECT_EQ(oCapture.Saw("pData->isValid()"), !c.m_bAdded);
		// Also called on the refused wheel, so steering has to cope with a record that is not in
		// the world.
		TPhysicsManager::SetWheelSteeringAngle(pWheel, 0.3f);
		Step(10);
	}
}

// A breakable joint holding more than its threshold breaks in the first step: each body's
// responder hears of it once, and the bob takes its after-break settings.
TEST_F(ConstraintTest, BreakableJointBreaksTellsBothBodiesAndRetunes)
{
	// Holding the unit mass takes about 9.8 / 60 = 0.163 per step, which lies above the threshold
	// of 0.05 and far below 50.
	struct Case
	{
		TFLOAT m_fThreshold;
		TBOOL m_bBreaks;
	} aCases[] = {{0.05f, TTRUE}, {50.0f, TFALSE}};
	for (const Case& c : aCases) {
		TearDown();
		SetUp();
		Constraint* pJoint = Pendulum(0, 1);
		BreakResponder oAnchorHears, oBobHears;
		m_pAnchor->m_pResponder = &oAnchorHears;
		m_pBob->m_pResponder = &oBobHears;
		TPhysicsManager::MakeBreakable(pJoint, c.m_fThreshold);
		TPhysicsManager::SetBreakableBodyParams(pJoint, m_pBob, 1.0f, 0.7f, 0.3f, TFALSE);
		TPhysicsManager::SetBreakableBodyParams(pJoint, m_pAnchor, 1.0f, 0.9f, 0.9f, TFALSE);
		// The retune has to leave this limit alone; 40 is read back after the break.
		m_pBob->m_fMaxLinearVelocity = 40.0f;
		m_pManager->AddConstraintToWorld(pJoint);
		Step(30);

		ASSERT_EQ(oBobHears.m_vecHeard.size(), c.m_bBreaks ? 1u : 0u) << c.m_fThreshold;
		ASSERT_EQ(oAnchorHears.m_vecHeard.size(), c.m_bBreaks ? 1u : 0u);
		if (!c.m_bBreaks) {
			EXPECT_NEAR(BobAt().y, 1.0f, 0.01f);
			continue;
		}
		EXPECT_EQ(oBobHears.m_vecHeard[0].m_pBody, m_pBob);
		EXPECT_EQ(oBobHears.m_vecHeard[0].m_pOther, m_pAnchor);
		EXPECT_EQ(oAnchorHears.m_vecHeard[0].m_pBody, m_pAnchor);
		EXPECT_GT(BobAt().y, 1.5f);
		EXPECT_FLOAT_EQ(m_pBob->m_fAngularDamping, 0.7f);
		EXPECT_FLOAT_EQ(m_pBob->m_fLinearDamping, 0.3f);
		EXPECT_FLOAT_EQ(m_pBob->m_fMaxLinearVelocity, 40.0f);
		// The fixed anchor is never retuned.
		EXPECT_FLOAT_EQ(m_pAnchor->m_fLinearDamping, 0.1f);
	}
}

// One of the bob's three constraints breaks (the two others, unbreakable, always hold): a
// third has broken, so a third of the free values is mixed with two thirds of the joined.
TEST_F(ConstraintTest, BlendedRetuneWeighsTheBrokenShare)
{
	Constraint* pWeak = Pendulum(0, 1);
	// These two are not added to the world, yet they count as holding, so the broken share is 1 of
	// 3.
	for (TINT i = 0; i < 2; i++) m_pManager->CreateConstraint(m_pAnchor, m_pBob, TFALSE)->m_eType = Constraint::TYPE_HINGE;
	TPhysicsManager::MakeBreakable(pWeak, 0.01f);
	TPhysicsManager::SetBreakableBodyParams(pWeak, m_pBob, 1.0f, 0.8f, 0.5f, TTRUE);
	m_pManager->AddConstraintToWorld(pWeak);
	Step(5);

	EXPECT_FALSE(pWeak->IsHolding());
	// Angular damping comes to 0.8 / 3 + 0.2 * 2 / 3 = 0.4 and linear to 0.5 / 3 + 0.1 * 2 / 3 =
	// 0.2333, where 0.2 and 0.1 are the values while joined.
	EXPECT_NEAR(m_pBob->m_fAngularDamping, 0.8f / 3 + 0.2f * 2 / 3, 1e-5f);
	EXPECT_NEAR(m_pBob->m_fLinearDamping, 0.5f / 3 + 0.1f * 2 / 3, 1e-5f);
}

// A responder that destroys the constraint, or takes a body out, while the break is handed
// out: nothing freed is used, and a body that comes back is joined again, still breakable.
TEST_F(ConstraintTest, ResponderMayDestroyOrRemoveDuringTheBreak)
{
	Constraint* pJoint = Pendulum(0, 1);
	BreakResponder oAnchorHears, oBobHears;
	m_pAnchor->m_pResponder = &oAnchorHears;
	m_pBob->m_pResponder = &oBobHears;
	TPhysicsManager::MakeBreakable(pJoint, 0.05f);
	TPhysicsManager::SetBreakableBodyParams(pJoint, m_pBob, 1.0f, 0.7f, 0.3f, TFALSE);
	// The anchor hears first, so the constraint is gone before the bob's turn: the bob's responder
	// is not called and its damping stays at 0.1.
	oAnchorHears.m_fnAction = [this](Constraint* a_pConstraint) { m_pManager->DestroyConstraint(a_pConstraint); };
	m_pManager->AddConstraintToWorld(pJoint);
	Step(5);
	EXPECT_EQ(oAnchorHears.m_vecHeard.size(), 1u);
	EXPECT_EQ(oBobHears.m_vecHeard.size(), 0u);
	EXPECT_EQ(List().GetNumConstraints(), 0);
	EXPECT_FLOAT_EQ(m_pBob->m_fLinearDamping, 0.1f);

	TearDown();
	SetUp();
	pJoint = Pendulum(0, 1);
	m_pAnchor->m_pResponder = &oAnchorHears;
	m_pBob->m_pResponder = &oBobHears;
	oAnchorHears.m_vecHeard.clear();
	TPhysicsManager::MakeBreakable(pJoint, 0.05f);
	TPhysicsManager::SetBreakableBodyParams(pJoint, m_pBob, 1.0f, 0.7f, 0.3f, TFALSE);
	// This time the constraint survives and only the bob leaves the world, so its responder is
	// still called and the after-break damping of 0.3 is still written.
	oAnchorHears.m_fnAction = [this](Constraint*) { m_pManager->RemoveBody(m_pBob); };
	m_pManager->AddConstraintToWorld(pJoint);
	Step(5);
	EXPECT_EQ(oBobHears.m_vecHeard.size(), 1u);
	EXPECT_FALSE(pJoint->m_bInWorld);
	EXPECT_FLOAT_EQ(m_pBob->m_fLinearDamping, 0.3f);

	// The action is cleared so the next break leaves the bob in the world. The bob is also moved
	// back to one unit below the pivot, where it was first joined, before it is added.
	oAnchorHears.m_fnAction = nullptr;
	m_pBob->m_pTransform->SetTranslation(TVector4(0, 1, 0, 1));
	m_pManager->AddBody(m_pBob);
	m_pManager->AddConstraintToWorld(pJoint);
	ASSERT_TRUE(pJoint->m_bInWorld);
	EXPECT_TRUE(pJoint->m_pKitConstraint->IsBreakable());
	Step(5);
	EXPECT_EQ(oBobHears.m_vecHeard.size(), 2u);

	// A destroyed body takes the joint out of the world and leaves the record without its
	// pointer; its kit body goes with no reference left over.
	VarenTest::AssertCapture oCapture;
	m_pManager->DestroyPOC(m_pAnchor);
	EXPECT_FALSE(pJoint->m_bInWorld);
	EXPECT_EQ(pJoint->m_pFirstBody, nullptr);
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST_F(ConstraintTest, FullListsRefuseAndReport)
{
	TPhysicsManager::InitData oData;
	oData.m_iMaxConstraints = 3;
	oData.m_iMaxConstraintBrokenCallbacks = 2;
	// The limits are passed to Create, so the fixture's manager is destroyed and built again to
	// get the small ones.
	m_pManager->Destroy();
	m_pManager->Create(&oData);

	m_pAnchor = Added(Sphere(TPhysicsManager::MotionType_Static, 0, 0, 0, 0.1f));
	m_pBob = Added(Sphere(TPhysicsManager::MotionType_Dynamic, 0, 1, 0, 0.2f));
	for (TINT i = 0; i < 3; i++) {
		Constraint* p = m_pManager->CreateConstraint(m_pAnchor, m_pBob, TFALSE);
		p->m_eType = Constraint::TYPE_BALL_AND_SOCKET;
		// Three joints share a load of about 0.163, roughly 0.05 each, so all of them exceed 0.001
		// in the same step and compete for the two event slots.
		TPhysicsManager::MakeBreakable(p, 0.001f);
		m_pManager->AddConstraintToWorld(p);
	}
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(m_pManager->CreateConstraint(m_pAnchor, m_pBob, TFALSE), nullptr);
	EXPECT_EQ(List().GetNumConstraints(), 3);

	Step();
	EXPECT_EQ(List().GetNumBrokenEvents(), 2);
	EXPECT_TRUE(oCapture.Saw("Physics manager has run out of constraint broken callbacks"));
}

namespace {

// Movers and plug-ins write into one log, so the order within a step shows.
struct RecordingMover : public TPhysicsMotionBase
{
	explicit RecordingMover(std::vector<TINT>& a_rLog, TINT a_iTag) : m_rLog(a_rLog), m_iTag(a_iTag) {}
	void OnManagerDestroyed() override { m_iDestroyed++; }
	void Update(TFLOAT, TPhysicsManager* a_pManager) override
	{
		// Asked during the update, this shows which world the manager has made current for the
		// mover.
		m_vecWorldsSeen.push_back(a_pManager->GetCurrentWorld());
		m_rLog.push_back(m_iTag);
	}

	std::vector<TINT>& m_rLog;
	TINT m_iTag;
	std::vector<TINT> m_vecWorldsSeen;
	TINT m_iDestroyed = 0;
};

struct RecordingPlugin : public TPhysicsPluginBase
{
	explicit RecordingPlugin(std::vector<TINT>& a_rLog) : m_rLog(a_rLog) {}
	void PreStep(TFLOAT, TPhysicsManager*) override { m_rLog.push_back(0); }
	void PostStep(TPhysicsManager*) override {}

	std::vector<TINT>& m_rLog;
};

} // namespace

TEST_F(ConstraintTest, CustomMoversRunInTheirOwnWorldBeforeThePlugins)
{
	std::vector<TINT> vecLog;
	RecordingMover oFirst(vecLog, 1), oSecond(vecLog, 2);
	RecordingPlugin oPlugin(vecLog);
	m_pManager->AddStepListener(&oPlugin);
	m_pManager->AddCustomMover(&oFirst);
	m_pManager->SetCurrentWorld(1);
	m_pManager->AddCustomMover(&oSecond);
	// Registered again: moved to the end, in the world current now.
	m_pManager->AddCustomMover(&oFirst);
	const TPhysicsMoverList& rMovers = m_pManager->GetMoverList();
	ASSERT_EQ(rMovers.GetNumCustomMovers(), 2);
	EXPECT_EQ(rMovers.GetCustomMover(1), &oFirst);
	EXPECT_EQ(oFirst.m_iWorld, 1);

	// Leaves oFirst last in the list and tied to world 0, while world 1 is current again. Each
	// step then runs oSecond, oFirst and the plug-in, which logs 0, giving 2, 1, 0.
	m_pManager->RemoveCustomMover(&oFirst);
	m_pManager->SetCurrentWorld(0);
	m_pManager->AddCustomMover(&oFirst);
	m_pManager->SetCurrentWorld(1);
	Step(2);
	EXPECT_EQ(oFirst.m_vecWorldsSeen, std::vector<TINT>({0, 0}));
	EXPECT_EQ(oSecond.m_vecWorldsSeen, std::vector<TINT>({1, 1}));
	EXPECT_EQ(vecLog, std::vector<TINT>({2, 1, 0, 2, 1, 0}));
	// Running a mover of world 0 must not leave that world current for the caller.
	EXPECT_EQ(m_pManager->GetCurrentWorld(), 1);

	m_pManager->Destroy();
	EXPECT_EQ(rMovers.GetNumCustomMovers(), 0);
	EXPECT_EQ(oFirst.m_iDestroyed + oSecond.m_iDestroyed, 2);
}

TEST_F(ConstraintTest, FullMoverListRefusesTheMover)
{
	TPhysicsManager::InitData oData;
	oData.m_iMaxCustomMovers = 1;
	m_pManager->Destroy();
	m_pManager->Create(&oData);
	std::vector<TINT> vecLog;
	RecordingMover oFirst(vecLog, 1), oSecond(vecLog, 2);
	m_pManager->AddCustomMover(&oFirst);
	VarenTest::AssertCapture oCapture;
	m_pManager->AddCustomMover(&oSecond);
	EXPECT_TRUE(oCapture.Saw("m_iNumCustomMovers < m_initData.m_iMaxCustomMovers"));
	Step();
	EXPECT_TRUE(oSecond.m_vecWorldsSeen.empty());
	EXPECT_EQ(oFirst.m_vecWorldsSeen.size(), 1u);
	// The manager tells its movers when it goes, so it goes before they do.
	m_pManager->Destroy();
	EXPECT_EQ(oFirst.m_iDestroyed, 1);
	// A refused mover is not in the list, so the manager's end is not announced to it.
	EXPECT_EQ(oSecond.m_iDestroyed, 0);
}
