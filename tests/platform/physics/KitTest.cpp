/*
 * Exercises the kit's shapes, mass properties, worlds, mesh trees and memory accounting on top of
 * Bullet. The helpers make a body that takes over its shape's reference, and run a world in steps
 * of a sixtieth of a second. The world tests add bodies, step, compare positions and speeds with
 * values worked out by hand, then remove the bodies and drop their references. y points down here,
 * so a body resting on the floor has a negative y.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/KitMemory.h"
#include "platform/physics/KitMeshShape.h"
#include "platform/physics/KitRigidBody.h"
#include "platform/physics/KitShape.h"
#include "platform/physics/KitWorld.h"

using namespace PhysicsKit;

namespace {

constexpr TFLOAT KIT_STEP = 1.0f / 60.0f;

// The upper corner of the bounding box equals the half extents just for shapes centred on the
// origin, as all the cases here are.
btVector3 OuterHalfExtents(KitShape* a_pShape)
{
	btVector3 vMin, vMax;
	a_pShape->GetBulletShape()->getAabb(btTransform::getIdentity(), vMin, vMax);
	return vMax;
}

KitRigidBody* MakeKitBody(KitShape* a_pShape, KitMotionType a_eMotion, KitVector4 a_vPosition, TFLOAT a_fMass = 1.0f)
{
	KitRigidBodyDesc oDesc;
	oDesc.m_pShape = a_pShape;
	oDesc.m_eMotionType = a_eMotion;
	oDesc.m_vPosition = a_vPosition;
	a_pShape->ComputeMassProperties(a_fMass, oDesc.m_oMass);
	KitRigidBody* pBody = KitRigidBody::Create(oDesc);
	a_pShape->RemoveReference();
	return pBody;
}

// A floor at y = 0 seen from above: the world's y points down, so "up" is -y.
KitRigidBody* MakeFloor() { return MakeKitBody(KitShape::CreatePlane({0, -1, 0, 0}), KITMOTION_FIXED, {0, 0, 0, 0}); }

void Steps(KitWorld& a_rWorld, TINT a_iCount)
{
	for (TINT i = 0; i < a_iCount; i++) a_rWorld.Step(KIT_STEP);
}

TEST(KitShape, OuterSizesIncludeTheSkin)
{
	struct Case
	{
		KitShape* m_pShape;
		btVector3 m_vOuter;
	} aCases[] = {
	    {KitShape::CreateBox({0.95f, 0.05f, 0.15f, 0}, 0.05f), btVector3(1.0f, 0.1f, 0.2f)},
	    {KitShape::CreateSphere(0.475f), btVector3(0.5f, 0.5f, 0.5f)},
	    {KitShape::CreateCapsule({0, 0, 1, 0}, {0, 0, -1, 0}, 0.475f), btVector3(0.5f, 0.5f, 1.5f)},
	    {KitShape::CreateCylinder({0, 0, 0.95f, 0}, {0, 0, -0.95f, 0}, 0.45f, 0.05f), btVector3(0.5f, 0.5f, 1.0f)},
	};
	// Box and cylinder get a skin of 0.05 by argument: 0.95 + 0.05 = 1. Sphere and capsule name
	// none and are expected to be 0.025 larger than their radius; the capsule thus reaches 1 +
	// 0.475 + 0.025 = 1.5 along z.
	for (const Case& c : aCases) {
		btVector3 vOuter = OuterHalfExtents(c.m_pShape);
		for (TINT i = 0; i < 3; i++) EXPECT_NEAR(vOuter[i], c.m_vOuter[i], 1e-5f) << "shape type " << c.m_pShape->GetType();
		c.m_pShape->RemoveReference();
	}
}

TEST(KitShape, ListCombinesPlacedMassAboutTheCommonCentre)
{
	KitShape* pSphere = KitShape::CreateSphere(0.475f);
	KitTransform oLeft = KitTransform::Identity(), oRight = KitTransform::Identity();
	oLeft.m_aRows[3] = {-2, 0, 0, 1};
	oRight.m_aRows[3] = {2, 0, 0, 1};
	KitShape* apPlaced[2] = {KitShape::CreateTransform(pSphere, oLeft), KitShape::CreateTransform(pSphere, oRight)};
	KitShape* pList = KitShape::CreateList(apPlaced, 2);
	// The list must keep the placed shapes alive, and they the sphere, since the test gives up its
	// own references before using the list.
	for (KitShape* p : apPlaced) p->RemoveReference();
	pSphere->RemoveReference();

	KitMassProperties oOne, oAll;
	KitShape* pAlone = KitShape::CreateSphere(0.475f);
	pAlone->ComputeMassProperties(5.0f, oOne);
	// The mass of 10 splits evenly over two equal spheres, which is why the lone sphere is given
	// 5. Each sits 2 from the y axis, so the inertia about y gains 2 * 5 * 4 = 40.
	pList->ComputeMassProperties(10.0f, oAll);
	EXPECT_FLOAT_EQ(oAll.m_fMass, 10.0f);
	EXPECT_NEAR(oAll.m_vCentre.x, 0.0f, 1e-6f);
	EXPECT_NEAR(oAll.m_aInertia[0].x, 2 * oOne.m_aInertia[0].x, 1e-4f);               // no lever along x
	EXPECT_NEAR(oAll.m_aInertia[1].y, 2 * oOne.m_aInertia[1].y + 2 * 5.0f * 4.0f, 1e-3f); // two masses 2 off the axis
	pAlone->RemoveReference();
	pList->RemoveReference();
}

TEST(KitWorld, BodiesFallRestOnTheFloorAndSleep)
{
	KitWorld oWorld{KitWorldDesc()};
	KitRigidBody* pFloor = MakeFloor();
	KitRigidBody* pBall = MakeKitBody(KitShape::CreateSphere(0.475f), KITMOTION_DYNAMIC, {0, -5, 0, 0});
	KitRigidBody* pBox = MakeKitBody(KitShape::CreateBox({0.45f, 0.45f, 0.45f, 0}, 0.05f), KITMOTION_DYNAMIC, {3, -2, 0, 0});
	oWorld.AddBody(pFloor, TFALSE);
	oWorld.AddBody(pBall, TFALSE);
	oWorld.AddBody(pBox, TFALSE);

	Steps(oWorld, 30);
	EXPECT_GT(pBall->GetPosition().y, -5.0f); // gravity pulls along +y
	EXPECT_GT(pBall->GetLinearVelocity().y, 0.0f);
	// Ten seconds more, enough to land, settle and stay still until the bodies sleep. Both have an
	// outer half size of 0.5, hence a centre at -0.5.
	Steps(oWorld, 600);
	EXPECT_NEAR(pBall->GetPosition().y, -0.5f, 0.03f);
	EXPECT_NEAR(pBox->GetPosition().y, -0.5f, 0.03f);
	EXPECT_FALSE(pBall->IsActive());
	EXPECT_FALSE(pBox->IsActive());

	for (KitRigidBody* p : {pFloor, pBall, pBox}) {
		oWorld.RemoveBody(p);
		// Removal must give back the world's own reference and leave the creator's.
		EXPECT_EQ(p->GetReferenceCount(), 1);
		p->RemoveReference();
	}
	EXPECT_EQ(oWorld.GetNumBodies(), 0);
}

TEST(KitWorld, KeyframedBodiesFollowTheirVelocitiesAndPushDynamicOnes)
{
	KitWorld oWorld{KitWorldDesc()};
	KitRigidBody* pPusher = MakeKitBody(KitShape::CreateBox({0.45f, 0.45f, 0.45f, 0}, 0.05f), KITMOTION_KEYFRAMED, {0, 0, 0, 0});
	KitRigidBody* pBall = MakeKitBody(KitShape::CreateSphere(0.475f), KITMOTION_DYNAMIC, {1.5f, 0, 0, 0});
	oWorld.GetBulletWorld()->setGravity(btVector3(0, 0, 0));
	oWorld.AddBody(pPusher, TTRUE);
	oWorld.AddBody(pBall, TTRUE);

	pPusher->SetLinearVelocity({1, 0, 0, 0});
	pPusher->SetAngularVelocity({0, 1, 0, 0});
	// One second at speed 1 puts the pusher's centre at 1 and its face near 1.5 or beyond, so a
	// ball of radius 0.5 must have been moved to about 2.
	Steps(oWorld, 60);
	EXPECT_NEAR(pPusher->GetPosition().x, 1.0f, 1e-3f);
	EXPECT_FLOAT_EQ(pPusher->GetLinearVelocity().x, 1.0f);
	EXPECT_GT(pBall->GetPosition().x, 1.9f);  // pushed away, not passed through
	EXPECT_NEAR(pBall->GetBulletBody()->getGravity().length(), 0.0f, 1e-6f);

	// Row 0 holds the turned x axis, which after one radian is (cos 1, 0, -sin 1), about (0.54, 0,
	// -0.84).
	KitTransform oTurned = pPusher->GetTransform();
	EXPECT_NEAR(oTurned.m_aRows[0].z, -std::sin(1.0f), 2e-3f); // one radian about y

	oWorld.RemoveBody(pPusher);
	oWorld.RemoveBody(pBall);
	pPusher->RemoveReference();
	pBall->RemoveReference();
}

TEST(KitWorld, BodiesKeepTheirLimitsKindsAndCentres)
{
	KitWorld oWorld{KitWorldDesc()};
	KitRigidBody* pBall = MakeKitBody(KitShape::CreateSphere(0.5f), KITMOTION_FIXED, {0, -10, 0, 0});
	oWorld.AddBody(pBall, TFALSE);
	// Set while the ball is still fixed: the limit has to survive the change to dynamic further
	// down.
	pBall->SetMaxLinearVelocity(5.0f);

	Steps(oWorld, 10);
	EXPECT_FLOAT_EQ(pBall->GetPosition().y, -10.0f); // fixed

	pBall->SetMotionType(KITMOTION_DYNAMIC);
	pBall->SetLinearVelocity({100, 0, 0, 0});
	Steps(oWorld, 1);
	EXPECT_LE(pBall->GetBulletBody()->getLinearVelocity().length(), 5.0f + 1e-4f);
	EXPECT_GT(pBall->GetPosition().x, 0.0f);

	// A centre of mass off the origin keeps the owner's frame where it was.
	KitTransform oBefore = pBall->GetTransform();
	pBall->SetLocalCentreOfMass({0, 0, 1, 0});
	KitTransform oAfter = pBall->GetTransform();
	EXPECT_NEAR(oAfter.m_aRows[3].x, oBefore.m_aRows[3].x, 1e-5f);
	EXPECT_NEAR(oAfter.m_aRows[3].z, oBefore.m_aRows[3].z, 1e-5f);
	// Nothing has turned the ball, so a local offset of 1 along z is also 1 in the world.
	EXPECT_NEAR(pBall->GetWorldCentreOfMass().z, oBefore.m_aRows[3].z + 1.0f, 1e-5f);

	oWorld.RemoveBody(pBall);
	pBall->RemoveReference();
}

TEST(KitMeshShape, RefusesBadDataAndCollidesThroughItsTree)
{
	const TFLOAT afVertices[] = {-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10};
	const TINT32 aiGood[] = {0, 1, 2, 0, 2, 3};
	const TINT32 aiOutside[] = {0, 1, 4};
	const TFLOAT afNaN[] = {0, 0, 0, 1, 0, 0, 0, 0, NAN};

	KitMeshShape* pMesh = KitMeshShape::Create();
	// Index 4 is out of range for four vertices. The next call pairs valid indices with a NaN in
	// the last vertex, and the third has no vertices. None of them may leave a subpart behind, or
	// CreateTree would have something to build.
	EXPECT_FALSE(pMesh->AddSubpart(afVertices, 4, aiOutside, 1));
	EXPECT_FALSE(pMesh->AddSubpart(afNaN, 3, aiGood, 1));
	EXPECT_FALSE(pMesh->AddSubpart(afVertices, 0, aiGood, 2));
	EXPECT_EQ(pMesh->CreateTree(), nullptr);
	ASSERT_TRUE(pMesh->AddSubpart(afVertices, 4, aiGood, 2));
	KitShape* pTree = pMesh->CreateTree();
	pMesh->RemoveReference();
	ASSERT_NE(pTree, nullptr);

	KitWorld oWorld{KitWorldDesc()};
	KitRigidBody* pGround = MakeKitBody(pTree, KITMOTION_FIXED, {0, 0, 0, 0});
	// The ball falls on the centre of the square, right on the edge the two triangles share.
	KitRigidBody* pBall = MakeKitBody(KitShape::CreateSphere(0.475f), KITMOTION_DYNAMIC, {0, -3, 0, 0});
	oWorld.AddBody(pGround, TFALSE);
	oWorld.AddBody(pBall, TFALSE);
	Steps(oWorld, 240);
	EXPECT_NEAR(pBall->GetPosition().y, -0.5f, 0.08f);
	oWorld.RemoveBody(pGround);
	oWorld.RemoveBody(pBall);
	pGround->RemoveReference();
	pBall->RemoveReference();
}

// Counting allocator for the memory test: the C heap, aligned.
// Only 8-byte aligned on purpose: the kit must place its blocks itself.
void* TestAlloc(size_t a_uiSize, size_t) { return static_cast<char*>(std::malloc(a_uiSize + 8)) + 8; }
void TestFree(void* a_pMem) { std::free(static_cast<char*>(a_pMem) - 8); }

TEST(KitMemory, CountsWhatBulletHoldsAndQuitsOnlyWhenAllIsBack)
{
	// Comes before the world and the shape are made, so that the blocks later given to TestFree
	// came from TestAlloc.
	KitMemory::Start(TestAlloc, TestFree);
	TUINT32 auiStats[KitMemory::STAT_COUNT];
	KitWorld* pWorld = new KitWorld(KitWorldDesc());
	KitShape* pShape = KitShape::CreateSphere(1.0f);
	EXPECT_EQ(reinterpret_cast<TUINTPTR>(pShape->GetBulletShape()) % 16, 0u);
	KitMemory::GetStatistics(auiStats);
	EXPECT_GT(auiStats[KitMemory::STAT_USED_BYTES], 0u);
	EXPECT_GT(auiStats[KitMemory::STAT_LIVE_BLOCKS], 0u);
	EXPECT_GE(auiStats[KitMemory::STAT_PEAK_BYTES], auiStats[KitMemory::STAT_USED_BYTES]);

	delete pWorld;
	EXPECT_FALSE(KitMemory::Quit()); // the shape still holds a block
	EXPECT_TRUE(KitMemory::IsStarted());
	pShape->RemoveReference();
	KitMemory::GetStatistics(auiStats);
	EXPECT_EQ(auiStats[KitMemory::STAT_USED_BYTES], 0u);
	EXPECT_EQ(auiStats[KitMemory::STAT_AVAILABLE], auiStats[KitMemory::STAT_PEAK_BYTES]);
	EXPECT_TRUE(KitMemory::Quit());
	EXPECT_FALSE(KitMemory::IsStarted());
}

} // namespace
