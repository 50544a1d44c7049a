/*
 * Drops a box on a floor and pushes a ball with a keyframed box to check the velocities that
 * contact points report. A recorder copies the points it is handed during a step, and the tests
 * compare them with velocities read from or given to the bodies. It is registered on one body and
 * also as the global removal listener, so each test clears the global one before its recorder goes
 * out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/KitContact.h"
#include "platform/physics/KitRigidBody.h"
#include "platform/physics/KitShape.h"
#include "platform/physics/KitWorld.h"

using namespace PhysicsKit;

namespace {

constexpr TFLOAT KIT_CONTACT_STEP = 1.0f / 60.0f;

// Keeps the confirmed points and the processed ones of the last step.
class KitContactRecorder : public KitContactListener
{
public:
	void* ContactPointAdded(KitContactPoint&) override { return TNULL; }
	void ContactPointConfirmed(const KitContactPoint& a_rPoint) override { m_vecConfirmed.push_back(a_rPoint); }
	void ContactProcess(const KitContactPoint* a_pPoints, TINT a_iCount) override
	{
		// Replaces the last set, while confirmed points pile up over the steps. A step without
		// this call leaves the older points in place.
		m_vecProcessed.assign(a_pPoints, a_pPoints + a_iCount);
	}
	void ContactPointMaterial(KitContactPoint&) override {}
	void ContactPointRemoved(void*) override {}

	std::vector<KitContactPoint> m_vecConfirmed;
	std::vector<KitContactPoint> m_vecProcessed;
};

KitRigidBody* MakeKitContactBody(KitShape* a_pShape, KitMotionType a_eMotion, KitVector4 a_vPosition, TFLOAT a_fRestitution)
{
	KitRigidBodyDesc oDesc;
	oDesc.m_pShape = a_pShape;
	oDesc.m_eMotionType = a_eMotion;
	oDesc.m_vPosition = a_vPosition;
	oDesc.m_fRestitution = a_fRestitution;
	a_pShape->ComputeMassProperties(1.0f, oDesc.m_oMass);
	KitRigidBody* pBody = KitRigidBody::Create(oDesc);
	a_pShape->RemoveReference();
	return pBody;
}

// The velocity a point gives the side that is a_pBody.
KitVector4 KitContactVelocityOf(const KitContactPoint& a_rPoint, const KitRigidBody* a_pBody)
{
	// A body that is on neither side also gets side 1's velocity, so callers must pass one of the
	// pair.
	return a_rPoint.m_aSides[0].m_pBody == a_pBody ? a_rPoint.m_avVelocity[0] : a_rPoint.m_avVelocity[1];
}

TFLOAT KitContactLength(const KitVector4& a_rv) { return std::sqrt(a_rv.x * a_rv.x + a_rv.y * a_rv.y + a_rv.z * a_rv.z); }

// A box without bounce dropped 3 units onto a fixed floor (y points down). Its confirmed points
// carry the speed it came down with, not what the solver of that same step left it; once it
// rests, its processed points carry about zero. The floor's side is zero throughout.
TEST(KitContact, PointsCarryTheVelocityTheStepFoundThemWith)
{
	KitWorld oWorld{KitWorldDesc()};
	KitRigidBody* pFloor = MakeKitContactBody(KitShape::CreatePlane({0, -1, 0, 0}), KITMOTION_FIXED, {0, 0, 0, 0}, 0.0f);
	KitRigidBody* pBox =
	    MakeKitContactBody(KitShape::CreateBox({0.45f, 0.45f, 0.45f, 0}, 0.05f), KITMOTION_DYNAMIC, {0, -3.5f, 0, 0}, 0.0f);
	KitContactRecorder oRecorder;
	SetContactRemovalListener(&oRecorder);
	pBox->SetContactListener(&oRecorder);
	oWorld.AddBody(pFloor, TFALSE);
	oWorld.AddBody(pBox, TTRUE);

	KitVector4 vBefore {};
	// vBefore is read ahead of each step, so when the loop ends it holds the speed the box had
	// going into the step that confirmed the contact. With g near 9.8 the fall of 3 takes about
	// 0.8 s, or 47 steps; 120 is the bound for a box that does not land.
	for (TINT i = 0; i < 120 && oRecorder.m_vecConfirmed.empty(); i++) {
		vBefore = pBox->GetLinearVelocity();
		oWorld.Step(KIT_CONTACT_STEP);
	}
	ASSERT_FALSE(oRecorder.m_vecConfirmed.empty()) << "the box lands";
	EXPECT_GT(vBefore.y, 7.0f) << "about sqrt(2 g 3)";
	// Gives the next checks their meaning: if the solver had not clearly changed the speed, points
	// carrying the solved velocity could pass too.
	EXPECT_LT(pBox->GetLinearVelocity().y, vBefore.y - 1.0f) << "the solver slowed the box in that step";
	for (const KitContactPoint& rPoint : oRecorder.m_vecConfirmed) {
		const KitVector4 vBox = KitContactVelocityOf(rPoint, pBox);
		EXPECT_FLOAT_EQ(vBox.x, vBefore.x);
		EXPECT_FLOAT_EQ(vBox.y, vBefore.y);
		EXPECT_FLOAT_EQ(vBox.z, vBefore.z);
		EXPECT_EQ(KitContactLength(KitContactVelocityOf(rPoint, pFloor)), 0.0f);
	}

	for (TINT i = 0; i < 60; i++) oWorld.Step(KIT_CONTACT_STEP);
	ASSERT_FALSE(oRecorder.m_vecProcessed.empty()) << "the box rests on the floor";
	for (const KitContactPoint& rPoint : oRecorder.m_vecProcessed)
		EXPECT_LT(KitContactLength(KitContactVelocityOf(rPoint, pBox)), 0.05f);

	// The removal listener is global and points at a local object, so it is cleared before the
	// recorder dies, and before the bodies leave the world.
	SetContactRemovalListener(TNULL);
	for (KitRigidBody* p : {pFloor, pBox}) {
		oWorld.RemoveBody(p);
		p->RemoveReference();
	}
}

// A keyframed body's points carry the velocity it is given; a body turned fixed carries none.
TEST(KitContact, KeyframedAndFixedBodiesReportTheirOwnVelocities)
{
	KitWorld oWorld{KitWorldDesc()};
	oWorld.GetBulletWorld()->setGravity(btVector3(0, 0, 0));
	KitRigidBody* pPusher =
	    MakeKitContactBody(KitShape::CreateBox({0.45f, 0.45f, 0.45f, 0}, 0.05f), KITMOTION_KEYFRAMED, {0, 0, 0, 0}, 0.4f);
	KitRigidBody* pBall = MakeKitContactBody(KitShape::CreateSphere(0.475f), KITMOTION_DYNAMIC, {1.2f, 0, 0, 0}, 0.4f);
	KitContactRecorder oRecorder;
	SetContactRemovalListener(&oRecorder);
	pBall->SetContactListener(&oRecorder);
	oWorld.AddBody(pPusher, TTRUE);
	oWorld.AddBody(pBall, TTRUE);

	pPusher->SetLinearVelocity({2, 0, 0, 0});
	// The pusher's face is at 0.5 and the ball's near side at 0.7, skin included, so at speed 2
	// they meet after about 0.1 s, or 6 steps.
	for (TINT i = 0; i < 30 && oRecorder.m_vecConfirmed.empty(); i++) oWorld.Step(KIT_CONTACT_STEP);
	ASSERT_FALSE(oRecorder.m_vecConfirmed.empty());
	EXPECT_FLOAT_EQ(KitContactVelocityOf(oRecorder.m_vecConfirmed[0], pPusher).x, 2.0f);

	pPusher->SetMotionType(KITMOTION_FIXED);
	// Read without another step: the change to fixed must itself clear the velocity of 2 kept from
	// the last one.
	EXPECT_EQ(KitContactLength(pPusher->GetStepLinearVelocity()), 0.0f);

	SetContactRemovalListener(TNULL);
	for (KitRigidBody* p : {pPusher, pBall}) {
		oWorld.RemoveBody(p);
		p->RemoveReference();
	}
}

} // namespace
