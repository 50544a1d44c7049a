/*
 * Steps small worlds at 60 Hz and checks where bodies end up on a height field and on a stiff
 * spring, and which grids the height field refuses. The simulated tests build bodies through a
 * helper, add them to a world, step it, compare positions and then give back the references they
 * hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/KitConstraint.h"
#include "platform/physics/KitHeightField.h"
#include "platform/physics/KitRigidBody.h"
#include "platform/physics/KitShape.h"
#include "platform/physics/KitWorld.h"

using namespace PhysicsKit;

namespace {

constexpr TFLOAT STEP = 1.0f / 60.0f;

// Takes over the caller's reference to the shape, which lets a test pass a fresh Create call
// straight in; the body must therefore hold its own. The mass has to be in the description before
// the body is created from it.
KitRigidBody* MakeBody(KitShape* a_pShape, KitMotionType a_eMotion, KitVector4 a_vPosition)
{
	KitRigidBodyDesc oDesc;
	oDesc.m_pShape = a_pShape;
	oDesc.m_eMotionType = a_eMotion;
	oDesc.m_vPosition = a_vPosition;
	a_pShape->ComputeMassProperties(1.0f, oDesc.m_oMass);
	KitRigidBody* pBody = KitRigidBody::Create(oDesc);
	a_pShape->RemoveReference();
	return pBody;
}

btVector3 Position(KitRigidBody* a_pBody)
{
	KitVector4 v = a_pBody->GetPosition();
	return btVector3(v.x, v.y, v.z);
}

// Upward is +y here, as Bullet has it.
KitWorldDesc Downward()
{
	KitWorldDesc oDesc;
	oDesc.m_vGravity = {0, -9.8f, 0, 0};
	return oDesc;
}

} // namespace

// Heights by grid row: rows 0 to 3 at 1, rows 4 to 7 at 3; a sphere settles on the row it
// falls on, at that height plus its radius.
TEST(KitHeightField, SphereRestsOnTheSampledHeight)
{
	TFLOAT afHeights[8 * 8];
	for (TINT j = 0; j < 8; j++)
		for (TINT i = 0; i < 8; i++) afHeights[i + j * 8] = j < 4 ? 1.0f : 3.0f;
	KitShape* pField = KitHeightFieldShape::Create(8, 8, afHeights, {2, 1, 2, 0});
	ASSERT_NE(pField, nullptr);

	KitWorld oWorld(Downward());
	KitRigidBody* pGround = MakeBody(pField, KITMOTION_FIXED, {0, 0, 0, 0});
	// With a spacing of 2 the grid spans 0 to 14. z = 3 lies between rows 1 and 2, both at 1, and
	// z = 11 between rows 5 and 6, both at 3, clear of the slope from z = 6 to 8.
	KitRigidBody* pLow = MakeBody(KitShape::CreateSphere(0.5f), KITMOTION_DYNAMIC, {5, 6, 3, 0});
	KitRigidBody* pHigh = MakeBody(KitShape::CreateSphere(0.5f), KITMOTION_DYNAMIC, {7, 6, 11, 0});
	for (KitRigidBody* p : {pGround, pLow, pHigh}) oWorld.AddBody(p, TTRUE);
	for (TINT i = 0; i < 180; i++) oWorld.Step(STEP);

	EXPECT_NEAR(Position(pLow).y(), 1.5f, 0.05f);
	EXPECT_NEAR(Position(pHigh).y(), 3.5f, 0.05f);
	EXPECT_NEAR(Position(pLow).x(), 5.0f, 0.05f);
	for (KitRigidBody* p : {pGround, pLow, pHigh}) p->RemoveReference();
}

TEST(KitHeightField, RefusesUnusableGrids)
{
	TFLOAT afHeights[4] = {0, 0, 0, 0};
	TFLOAT afBad[4] = {0, std::numeric_limits<TFLOAT>::quiet_NaN(), 0, 0};
	// Too few points for a cell, a missing array, a NaN height, and a scale that is zero or
	// negative. The -2 by -2 case has a product of 4, so a test of the product alone would let it
	// through.
	struct Case
	{
		TINT m_iWidth, m_iLength;
		const TFLOAT* m_pfHeights;
		KitVector4 m_vScale;
	} aCases[] = {
	    {1, 4, afHeights, {1, 1, 1, 0}}, {2, 0, afHeights, {1, 1, 1, 0}}, {-2, -2, afHeights, {1, 1, 1, 0}},
	    {2, 2, nullptr, {1, 1, 1, 0}},   {2, 2, afBad, {1, 1, 1, 0}},     {2, 2, afHeights, {0, 1, 1, 0}},
	    {2, 2, afHeights, {1, 1, -1, 0}},
	};
	for (const Case& c : aCases)
		EXPECT_EQ(KitHeightFieldShape::Create(c.m_iWidth, c.m_iLength, c.m_pfHeights, c.m_vScale), nullptr)
		    << c.m_iWidth << " x " << c.m_iLength;
}

// A stiff spring keeps its two points at their first distance while the body swings about.
TEST(KitConstraint, StiffSpringKeepsItsLength)
{
	KitWorld oWorld(Downward());
	KitRigidBody* pAnchor = MakeBody(KitShape::CreateSphere(0.1f), KITMOTION_FIXED, {0, 0, 0, 0});
	KitRigidBody* pBob = MakeBody(KitShape::CreateSphere(0.2f), KITMOTION_DYNAMIC, {2, 0, 0, 0});
	oWorld.AddBody(pAnchor, TTRUE);
	oWorld.AddBody(pBob, TTRUE);
	KitConstraintDesc oDesc;
	oDesc.m_eType = KITCONSTRAINT_STIFF_SPRING;
	oDesc.m_vPivot = {0, 0, 0, 0};
	oDesc.m_vPointB = {1.5f, 0, 0, 0};
	oDesc.m_bWantRuntime = TTRUE;
	KitConstraint* pSpring = KitConstraint::Create(pAnchor, pBob, oDesc);
	ASSERT_NE(pSpring, nullptr);
	pSpring->AddToWorld(&oWorld);

	TFLOAT fLowest = 0.0f;
	for (TINT i = 0; i < 120; i++) {
		oWorld.Step(STEP);
		// The bob's centre lies 0.5 beyond its point, on the line from the anchor.
		EXPECT_NEAR(Position(pBob).length(), 2.0f, 0.05f) << "step " << i;
		fLowest = std::min(fLowest, Position(pBob).y());
	}
	// Shows that the bob really swung: one held still at (2, 0, 0) would pass the length check in
	// each step.
	EXPECT_LT(fLowest, -1.5f);
	EXPECT_NE(pSpring->GetImpulse(), 0.0f);

	// The constraint joins both bodies, so it leaves the world and is released before them.
	pSpring->RemoveFromWorld();
	pSpring->RemoveReference();
	pAnchor->RemoveReference();
	pBob->RemoveReference();
}
