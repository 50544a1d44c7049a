/*
 * Checks phantoms used as query helpers: their type flags, their life in the simulation and how
 * they narrow ray and shape queries. A helper is created, given its test flags, added to the world
 * and then passed to a query, which looks only at what the helper overlaps. Box helpers have to be
 * placed by the caller through UpdateQueryHelperAABB, while shape helpers are moved by the query
 * itself. The Check functions report a helper that does not suit its query, which AssertCapture
 * counts.
 */
#include <gtest/gtest.h>

#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsPhantomContainer.h"
#include "platform/physics/KitPhantom.h"
#include "tests/engine/Physics/PhysicsQueryScene.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace Varen;
using VarenTest::AssertCapture;
using VarenTest::Placed;
using VarenTest::Ray;

class PhantomTest : public VarenTest::PhysicsQueryTest
{};

TEST(PhysicsPhantomContainer, TypeFollowsTheLowestTypeBit)
{
	struct Case
	{
		TINT m_iSet;
		TUINT32 m_uiFlags;
		TINT m_iType;
	} aCases[] = {
	    {0, 0x1, TPhysicsPhantomContainer::TPhantomType_AABB},
	    {1, 0x2, TPhysicsPhantomContainer::TPhantomType_Simple},
	    {2, 0x4, TPhysicsPhantomContainer::TPhantomType_Caching},
	    {3, 0x0, TPhysicsPhantomContainer::TPhantomType_AABB},
	};
	for (const Case& c : aCases) {
		TPhysicsPhantomContainer oContainer;
		// Starts with all three type bits and the simulation bit set. SetType has to clear the old
		// type bits and keep the simulation bit; the unknown type 3 sets no bit, which GetType
		// reads as a box.
		oContainer.m_uiFlags = 0x7 | TPhysicsPhantomContainer::PPF_IN_SIMULATION;
		oContainer.SetType(c.m_iSet);
		EXPECT_EQ(oContainer.m_uiFlags, c.m_uiFlags | TPhysicsPhantomContainer::PPF_IN_SIMULATION) << c.m_iSet;
		EXPECT_EQ(oContainer.GetType(), c.m_iType) << c.m_iSet;
	}
	TPhysicsPhantomContainer oFresh;
	EXPECT_EQ(oFresh.GetType(), TPhysicsPhantomContainer::TPhantomType_AABB);
	// With two type bits set the lower one decides: 0x2 wins over 0x4.
	oFresh.m_uiFlags = 0x6;
	EXPECT_EQ(oFresh.GetType(), TPhysicsPhantomContainer::TPhantomType_Simple);
}

TEST_F(PhantomTest, LifecycleCountsAndTestFlags)
{
	TPhysicsPhantomContainer* pBox = m_pManager->CreateAABBPhantom();
	TSphereData oSphere(0.5f);
	TPhysicsPhantomContainer* pShape = m_pManager->CreateShapePhantom(oSphere);
	ASSERT_NE(pShape, nullptr);
	EXPECT_EQ(pShape->GetType(), TPhysicsPhantomContainer::TPhantomType_Simple);
	EXPECT_EQ(pShape->m_shapeType, TShapeBaseClass::SHAPE_SPHERE);
	EXPECT_EQ(pBox->m_shapeType, 0);
	EXPECT_FALSE(TPhysicsManager::IsQueryHelperInSimulation(pBox));

	m_pManager->AddPhantom(pBox, TVector4(1, 2, 3, 1));
	m_pManager->AddPhantom(pBox, TVector4(9, 9, 9, 1)); // already in: nothing
	m_pManager->AddPhantom(pShape, TVector4(4, 5, 6, 1));
	EXPECT_EQ(m_pManager->GetNumPhantomsInSimulation(), 2);
	EXPECT_EQ(m_pManager->GetNumPhantomAdds(), 2);
	PhysicsKit::KitVector4 vMin, vMax;
	pBox->m_phantom->GetAABB(vMin, vMax);
	// A box helper enters as a single point, so both its corners lie at the position given.
	EXPECT_EQ(vMin.x, 1.0f);
	EXPECT_EQ(vMax.z, 3.0f);
	EXPECT_EQ(pShape->m_phantom->GetTransform().m_aRows[3].y, 5.0f);

	// The test flags occupy 12 bits of the filter word, starting at bit 12. 0x1a3 becomes
	// 0x1a3000, while 0x1234 does not fit and loses its top digit, leaving 0x234000.
	struct Case
	{
		TUINT32 m_uiSet;
		TUINT32 m_uiWord;
	} aCases[] = {{0x1a3, 0x1a3000}, {0x1234, 0x234000}, {0, 0}};
	for (const Case& c : aCases) {
		TPhysicsManager::SetCollisionTestFlags(pBox, c.m_uiSet);
		EXPECT_EQ(pBox->m_phantom->GetCollisionFilterInfo(), c.m_uiWord);
		EXPECT_EQ(TPhysicsManager::GetCollisionTestFlags(pBox), c.m_uiWord >> 12);
	}
	EXPECT_EQ(TPhysicsManager::GetCollisionTestFlags(nullptr), 0u);

	m_pManager->RemovePhantom(pBox);
	// Removing it again changes nothing, so the count of removals stays at 1.
	m_pManager->RemovePhantom(pBox);
	EXPECT_EQ(m_pManager->GetNumPhantomRemoves(), 1);
	EXPECT_EQ(m_pManager->GetNumPhantomsInSimulation(), 1);
	m_pManager->DestroyPhantom(pBox);

	AssertCapture oCapture;
	m_pManager->AddPhantom(nullptr, TVector4(0, 0, 0, 1));
	EXPECT_TRUE(oCapture.Saw("a_pContainer"));
	// pShape stays in its world: the manager's Destroy takes it out before the worlds go.
}

TEST_F(PhantomTest, HelperBoxGetsItsMarginAndShapeHelpersIgnoreIt)
{
	TPhysicsPhantomContainer* pBox = m_pManager->CreateAABBPhantom();
	// The margin is 1% of each half extent: on y, 2 becomes 2.02, so the box runs from 10 - 2.02 =
	// 7.98 to 12.02.
	TPhysicsManager::UpdateQueryHelperAABB(pBox, TVector4(0, 10, 0, 1), TVector4(1, 2, 3, 0));
	PhysicsKit::KitVector4 vMin, vMax;
	pBox->m_phantom->GetAABB(vMin, vMax);
	EXPECT_FLOAT_EQ(vMin.x, -1.01f);
	EXPECT_FLOAT_EQ(vMin.y, 7.98f);
	EXPECT_FLOAT_EQ(vMin.z, -3.03f);
	EXPECT_FLOAT_EQ(vMax.x, 1.01f);
	EXPECT_FLOAT_EQ(vMax.y, 12.02f);
	EXPECT_FLOAT_EQ(vMax.z, 3.03f);

	TSphereData oSphere(0.5f);
	TPhysicsPhantomContainer* pShape = m_pManager->CreateShapePhantom(oSphere);
	PhysicsKit::KitTransform oBefore = pShape->m_phantom->GetTransform();
	TPhysicsManager::UpdateQueryHelperAABB(pShape, TVector4(0, 10, 0, 1), TVector4(1, 2, 3, 0));
	EXPECT_EQ(pShape->m_phantom->GetTransform().m_aRows[3].y, oBefore.m_aRows[3].y);
}

TEST_F(PhantomTest, RayHelperSeesOnlyWhatItsBoxOverlaps)
{
	MeshFloor();
	TPhysicsObjectContainer* pA = Ball(1, -3, 0, 2);
	TPhysicsObjectContainer* pB = Ball(1, -8, 0, 2);
	TPhysicsPhantomContainer* pHelper = m_pManager->CreateAABBPhantom();
	TPhysicsManager::SetCollisionTestFlags(pHelper, 0x3);
	TPhysicsRay oRay = Ray(1, -10, 0, 1, 1, 0, 0x3);
	TPhysicsContact oContact;

	// Not in the simulation: the whole world answers.
	ASSERT_TRUE(m_pManager->CollideRay(oRay, oContact, pHelper));
	EXPECT_EQ(oContact.m_pBody, pB);

	m_pManager->AddPhantom(pHelper, TVector4(20, -20, 20, 1));
	// The helper is in the simulation now, but as a point far from the ray it overlaps nothing, so
	// the query finds nothing either.
	EXPECT_FALSE(m_pManager->CollideRay(oRay, oContact, pHelper));

	// A box around the lower part of the ray only: B above it is not seen.
	TPhysicsManager::UpdateQueryHelperAABB(pHelper, TVector4(1, -2, 0, 1), TVector4(1, 2, 1, 0));
	// The box covers y from about -4.02 to 0.02. That takes in A at -3 and the floor at 0, but not
	// B, whose lower edge is at -7.5.
	ASSERT_TRUE(m_pManager->CollideRay(oRay, oContact, pHelper));
	EXPECT_EQ(oContact.m_pBody, pA);
	TPhysicsContact aHits[4];
	EXPECT_EQ(m_pManager->CollideRay(oRay, aHits, 4, pHelper), 2); // A and the floor

	// The helper's own word decides what it overlaps.
	TPhysicsManager::SetCollisionTestFlags(pHelper, 0x1);
	// The ray still tests 0x3, but the helper has dropped layer 2 and so never offers A.
	ASSERT_TRUE(m_pManager->CollideRay(oRay, oContact, pHelper));
	EXPECT_NE(oContact.m_pBody, pA);

	AssertCapture oCapture;
	// The helper tests 0x1 against the ray's 0x3, and its box ends near y = -4 while the ray
	// starts at -10: two reports.
	TPhysicsManager::CheckRayQueryHelper(pHelper, oRay);
	EXPECT_EQ(oCapture.Count(), 2u); // the word, then the box
	oCapture.Clear();
	TPhysicsManager::SetCollisionTestFlags(pHelper, 0x3);
	// -4.5 plus and minus 5.5 spans -10 to 1, the whole ray, so with equal flags nothing is
	// reported.
	TPhysicsManager::UpdateQueryHelperAABB(pHelper, TVector4(1, -4.5f, 0, 1), TVector4(1, 5.5f, 1, 0));
	TPhysicsManager::CheckRayQueryHelper(pHelper, oRay);
	EXPECT_EQ(oCapture.Count(), 0u);
	TSphereData oSphere(0.5f);
	TPhysicsManager::CheckShapeQueryHelper(pHelper, oSphere, 0x3);
	EXPECT_EQ(oCapture.Count(), 2u); // the kind and the shape type
}

TEST_F(PhantomTest, ShapeHelpersMoveToTheQueryAndAnswerLikeTheWorld)
{
	TPhysicsObjectContainer* pFloor = MeshFloor();
	TPhysicsObjectContainer* pA = Ball(4, -3, -2, 2);
	TSphereData oSphere(0.5f);
	TPhysicsPhantomContainer* pHelper = m_pManager->CreateShapePhantom(oSphere);
	TPhysicsManager::SetCollisionTestFlags(pHelper, 0x3);
	m_pManager->AddPhantom(pHelper, TVector4(4, -3.9f, -2, 1));

	AssertCapture oCapture;
	TPhysicsManager::CheckShapeQueryHelper(pHelper, oSphere, 0x3);
	EXPECT_EQ(oCapture.Count(), 0u);

	// Within 0.001 of its transform the helper stays where it is.
	TPhysicsContact oContact;
	// The query lies 0.0005 from the helper, below the limit of 0.001. A is still found: the
	// centres are about 0.9 apart and the radii add up to 1.
	ASSERT_TRUE(m_pManager->CollideShape(oSphere, Placed(4, -3.9005f, -2), 0x3, oContact, pHelper));
	EXPECT_EQ(oContact.m_pBody, pA);
	EXPECT_EQ(pHelper->m_phantom->GetTransform().m_aRows[3].y, -3.9f);
	// This move is large enough, so the helper follows the query; at -0.45 the sphere reaches 0.05
	// into the floor.
	ASSERT_TRUE(m_pManager->CollideShape(oSphere, Placed(4, -0.45f, -2), 0x3, oContact, pHelper));
	EXPECT_EQ(oContact.m_pBody, pFloor);
	EXPECT_EQ(pHelper->m_phantom->GetTransform().m_aRows[3].y, -0.45f);

	TPhysicsObjectContainer* pOver = nullptr;
	EXPECT_TRUE(m_pManager->IntersectShape(oSphere, Placed(4, -3.2f, -2), 0x3, &pOver, pHelper));
	EXPECT_EQ(pOver, pA);

	ASSERT_TRUE(m_pManager->SweepShape(oSphere, Placed(4, -10, -2), TVector4(4, -0.2f, -2, 1), 0x3, oContact, pHelper));
	EXPECT_EQ(oContact.m_pBody, pA);
	EXPECT_NEAR(oContact.m_fFraction, 6.0f / 9.8f, 0.01f);
	// A sweep leaves the helper at its start position, not at the hit or the target.
	EXPECT_EQ(pHelper->m_phantom->GetTransform().m_aRows[3].y, -10.0f);
}

} // namespace
