/*
 * Drives the shared shape cache through its static getters and checks when a caller gets an
 * existing object and when a new one. A fetch with known parameters returns the same pointer with
 * one more reference, and Release, or ReleaseCSGNode for nodes, gives one reference back. The
 * cache outlives a single test and several checks compare absolute counts, so a test must give
 * back everything it fetched. The last test reaches the same cache through physics bodies, whose
 * destruction has to return their references.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Physics/TPhysicsShapeCache.h"
#include "tests/engine/Physics/PhysicsTestFixture.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using VarenTest::AssertCapture;
using VarenTest::PhysicsTest;

namespace {

TMatrix44 ShapeCachePlaced(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ)
{
	TMatrix44 oPlacement = TMatrix44::IDENTITY;
	oPlacement.SetTranslation(TVector4(a_fX, a_fY, a_fZ, 1));
	return oPlacement;
}

TEST(ShapeCacheTest, EqualKeysShareOneObjectAndTheLastReleaseEmptiesTheCache)
{
	TSphereData* pA = TPhysicsShapeCache::GetCachedSphereData(0.5f);
	TSphereData* pB = TPhysicsShapeCache::GetCachedSphereData(0.5f);
	// The next float above 0.5 gets its own object, so radii are compared exactly, with no
	// tolerance.
	TSphereData* pNext = TPhysicsShapeCache::GetCachedSphereData(std::nextafter(0.5f, 1.0f));
	EXPECT_EQ(pA, pB);
	EXPECT_EQ(pA->m_iRefCount, 2);
	EXPECT_NE(pNext, pA);
	EXPECT_EQ(pA->m_iShapeType, TShapeBaseClass::SHAPE_SPHERE);
	EXPECT_EQ(TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_SPHERE), 2);

	// Capsules and cylinders key on both values; kinds never share.
	TCapsuleData* pCapsule = TPhysicsShapeCache::GetCachedCapsuleData(2.0f, 0.5f);
	TCapsuleData* pLonger = TPhysicsShapeCache::GetCachedCapsuleData(3.0f, 0.5f);
	TCylinderData* pCylinder = TPhysicsShapeCache::GetCachedCylinderData(2.0f, 0.5f);
	EXPECT_NE(pCapsule, pLonger);
	EXPECT_NE(static_cast<TShapeBaseClass*>(pCapsule), static_cast<TShapeBaseClass*>(pCylinder));
	// This repeated fetch adds a second reference, which is why pCylinder stands twice in the
	// release list below; pPlane does for the same reason.
	EXPECT_EQ(TPhysicsShapeCache::GetCachedCylinderData(2.0f, 0.5f), pCylinder);
	EXPECT_EQ(pCylinder->m_iShapeType, TShapeBaseClass::SHAPE_CYLINDER);

	// Boxes and planes compare every component, w included.
	TBoxData* pBox = TPhysicsShapeCache::GetCachedBoxData(TVector4(1, 2, 3, 0));
	TBoxData* pBoxW = TPhysicsShapeCache::GetCachedBoxData(TVector4(1, 2, 3, 1));
	EXPECT_NE(pBox, pBoxW);
	TPlaneData* pPlane = TPhysicsShapeCache::GetCachedPlaneData(TVector4(0, -1, 0, 0), TVector4(0, 0, 0, 1));
	EXPECT_EQ(TPhysicsShapeCache::GetCachedPlaneData(TVector4(0, -1, 0, 0), TVector4(0, 0, 0, 1)), pPlane);
	TPlaneData* pLower = TPhysicsShapeCache::GetCachedPlaneData(TVector4(0, -1, 0, 0), TVector4(0, 1, 0, 1));
	EXPECT_NE(pLower, pPlane);
	EXPECT_EQ(TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_PLANE), 2);

	// pBox had a single reference, so this removes it from the cache and the pointer must not be
	// used again; only pBoxW is left.
	pBox->Release();
	EXPECT_EQ(TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_BOX), 1);
	TBoxData* pAgain = TPhysicsShapeCache::GetCachedBoxData(TVector4(1, 2, 3, 0));
	EXPECT_EQ(pAgain->m_iRefCount, 1); // made anew
	EXPECT_EQ(TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_BOX), 2);

	for (TShapeBaseClass* p : std::vector<TShapeBaseClass*>{pA, pB, pNext, pCapsule, pLonger, pCylinder, pCylinder, pBoxW,
	                                                         pAgain, pPlane, pPlane, pLower})
		p->Release();
	for (TINT iType = TShapeBaseClass::SHAPE_PLANE; iType <= TShapeBaseClass::SHAPE_CYLINDER; iType++)
		EXPECT_EQ(TPhysicsShapeCache::GetNumCached(iType), 0) << "type " << iType;
}

TEST(ShapeCacheTest, NodesCompareOnlyThePlacementRowsTheShapeCanTell)
{
	TSphereData* pSphere = TPhysicsShapeCache::GetCachedSphereData(0.5f);
	TCapsuleData* pCapsule = TPhysicsShapeCache::GetCachedCapsuleData(2.0f, 0.5f);
	TBoxData* pBox = TPhysicsShapeCache::GetCachedBoxData(TVector4(1, 1, 1, 0));
	TMatrix44 oBase = ShapeCachePlaced(1, 2, 3);
	TMatrix44 oSpunAboutZ = oBase;
	oSpunAboutZ.RotateZ(0.7f);
	TMatrix44 oTiltedX = oBase;
	oTiltedX.RotateX(0.7f);
	TMatrix44 oRowZero = oBase;
	// Row 0 goes from (1, 0, 0, 0) to (0.5, 0, 0, 0) with the other rows untouched, so a
	// comparison that skipped row 0 would wrongly share the box node.
	oRowZero.AsBasisVector4(0) = TVector4(0.5f, 0, 0, 0);
	TMatrix44 oMoved = ShapeCachePlaced(1, 2, 4);
	// The capsule case needs row 2 to come through RotateZ unchanged; otherwise its expected
	// sharing would fail because of the matrix and not the cache.
	ASSERT_TRUE(oSpunAboutZ.AsBasisVector4(2).IsEqual(oBase.AsBasisVector4(2)));

	struct Case
	{
		const char* m_szName;
		TShapeBaseClass* m_pShape;
		const TMatrix44* m_pOther;
		TBOOL m_bShared;
	} aCases[] = {
	    {"sphere, any rotation", pSphere, &oTiltedX, TTRUE},
	    {"sphere, another position", pSphere, &oMoved, TFALSE},
	    {"capsule spun about its axis", pCapsule, &oSpunAboutZ, TTRUE},
	    {"capsule with another axis", pCapsule, &oTiltedX, TFALSE},
	    {"box spun about z", pBox, &oSpunAboutZ, TFALSE},
	    {"box differing in row 0 only", pBox, &oRowZero, TFALSE},
	    {"box placed alike", pBox, &oBase, TTRUE},
	};
	for (const Case& c : aCases) {
		// Nodes are counted under SHAPE_BASE. A shared pair adds one node with two references, an
		// unshared pair two nodes with one each.
		TINT iBefore = TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_BASE);
		TCSGNode* pFirst = TPhysicsShapeCache::GetCachedCSGNode(c.m_pShape->m_iShapeType, c.m_pShape, oBase);
		TCSGNode* pSecond = TPhysicsShapeCache::GetCachedCSGNode(c.m_pShape->m_iShapeType, c.m_pShape, *c.m_pOther);
		EXPECT_EQ(pFirst == pSecond, c.m_bShared) << c.m_szName;
		EXPECT_EQ(TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_BASE), iBefore + (c.m_bShared ? 1 : 2)) << c.m_szName;
		EXPECT_EQ(pFirst->m_iRefCount, c.m_bShared ? 2 : 1) << c.m_szName;
		TPhysicsShapeCache::ReleaseCSGNode(pSecond);
		TPhysicsShapeCache::ReleaseCSGNode(pFirst);
		EXPECT_EQ(TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_BASE), iBefore) << c.m_szName;
	}

	// The same parameters in another object make another node.
	TSphereData oLoose(0.5f);
	// Both spheres have radius 0.5 and the same placement, so only the shape's address tells the
	// two nodes apart.
	TCSGNode* pCached = TPhysicsShapeCache::GetCachedCSGNode(TShapeBaseClass::SHAPE_SPHERE, pSphere, oBase);
	TCSGNode* pLoose = TPhysicsShapeCache::GetCachedCSGNode(TShapeBaseClass::SHAPE_SPHERE, &oLoose, oBase);
	EXPECT_NE(pCached, pLoose);
	TPhysicsShapeCache::ReleaseCSGNode(pLoose);
	TPhysicsShapeCache::ReleaseCSGNode(pCached);
	pSphere->Release();
	pCapsule->Release();
	pBox->Release();
}

TEST(ShapeCacheTest, AFullCacheRefusesTheNextObjectAndStaysUsable)
{
	std::vector<TSphereData*> oSpheres;
	for (TINT i = 0; i < SHAPE_CACHE_CAPACITY; i++) oSpheres.push_back(TPhysicsShapeCache::GetCachedSphereData(1.0f + TFLOAT(i)));
	ASSERT_EQ(TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_SPHERE), SHAPE_CACHE_CAPACITY);
	{
		AssertCapture oCapture;
		// 0.25 is below every radius held, so it needs a new slot; refusal means null and exactly
		// one assertion.
		EXPECT_EQ(TPhysicsShapeCache::GetCachedSphereData(0.25f), nullptr);
		EXPECT_EQ(oCapture.Count(), 1u);
	}
	// Existing parameters are still found.
	EXPECT_EQ(TPhysicsShapeCache::GetCachedSphereData(1.0f), oSpheres[0]);
	// Gives back the reference the lookup just added; the first one keeps oSpheres[0] alive for
	// the nodes below.
	oSpheres[0]->Release();

	std::vector<TCSGNode*> oNodes;
	// Spheres are told apart by position, so x = 0, 1, 2 and so on fills the node cache from a
	// single shape.
	for (TINT i = 0; i < SHAPE_CACHE_CAPACITY; i++)
		oNodes.push_back(TPhysicsShapeCache::GetCachedCSGNode(TShapeBaseClass::SHAPE_SPHERE, oSpheres[0], ShapeCachePlaced(TFLOAT(i), 0, 0)));
	{
		AssertCapture oCapture;
		EXPECT_EQ(TPhysicsShapeCache::GetCachedCSGNode(TShapeBaseClass::SHAPE_SPHERE, oSpheres[0], ShapeCachePlaced(-1, 0, 0)), nullptr);
		EXPECT_EQ(oCapture.Count(), 1u);
		// The placement is that of the first node, so a lookup that ignored the shape would return
		// that node instead of null.
		EXPECT_EQ(TPhysicsShapeCache::GetCachedCSGNode(TShapeBaseClass::SHAPE_SPHERE, nullptr, ShapeCachePlaced(0, 0, 0)), nullptr);
		EXPECT_EQ(oCapture.Count(), 2u);
	}
	EXPECT_EQ(TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_BASE), SHAPE_CACHE_CAPACITY);
	for (TCSGNode* pNode : oNodes) TPhysicsShapeCache::ReleaseCSGNode(pNode);
	for (TSphereData* pSphere : oSpheres) pSphere->Release();
	EXPECT_EQ(TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_SPHERE), 0);
	EXPECT_EQ(TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_BASE), 0);
}

TEST_F(PhysicsTest, BodiesGiveBackWhatTheirShapeSettersFetched)
{
	// A three-child compound drops one reference of each child's data and node.
	TSphereData* pSphere = TPhysicsShapeCache::GetCachedSphereData(0.5f - TPhysicsManager::KIT_ROUND_RADIUS);
	TPhysicsObjectContainer* pCompound = m_pManager->CreatePOC(At(0, 0, 0), nullptr, TPhysicsManager::MotionType_Dynamic, 1);
	TMatrix44 oAt = ShapeCachePlaced(1, 0, 0);
	EXPECT_TRUE(TPhysicsManager::AddCSGSphere(pCompound, oAt, 0.5f));
	EXPECT_TRUE(TPhysicsManager::AddCSGSphere(pCompound, oAt, 0.5f)); // the same node twice
	EXPECT_TRUE(TPhysicsManager::AddCSGSphere(pCompound, ShapeCachePlaced(-1, 0, 0), 0.5f));
	// One reference held here plus one for each of the three children, although the children need
	// only two nodes.
	EXPECT_EQ(pSphere->m_iRefCount, 4);
	TCSGNode* pShared = (*pCompound->GetCSGCompound())[0];
	EXPECT_EQ((*pCompound->GetCSGCompound())[1], pShared);
	EXPECT_EQ(pShared->m_iRefCount, 2);
	EXPECT_EQ(TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_BASE), 2);
	m_pManager->DestroyPOC(pCompound);
	EXPECT_EQ(pSphere->m_iRefCount, 1);
	EXPECT_EQ(TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_BASE), 0);

	// With the sphere cache full, a new radius is refused: the body keeps its shape and the
	// compound gains no child.
	std::vector<TSphereData*> oFill;
	// pSphere already fills one slot, so the loop goes by the count. Radii from 10 up match
	// neither pSphere nor the 3.0 asked for below.
	while (TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_SPHERE) < SHAPE_CACHE_CAPACITY)
		oFill.push_back(TPhysicsShapeCache::GetCachedSphereData(10.0f + TFLOAT(oFill.size())));
	// Works with a full cache because its radius is the one pSphere already holds.
	TPhysicsObjectContainer* pBall = Sphere(TPhysicsManager::MotionType_Dynamic, 0, 0, 0, 0.5f);
	AssertCapture oCapture;
	TPhysicsManager::SetSphereShape(pBall, 3.0f);
	EXPECT_EQ(pBall->m_pShapeData, pSphere);
	EXPECT_FLOAT_EQ(pBall->m_fBoundingRadius, 0.5f - TPhysicsManager::KIT_ROUND_RADIUS);
	TPhysicsObjectContainer* pRefused = m_pManager->CreatePOC(At(0, 0, 0), nullptr, TPhysicsManager::MotionType_Dynamic, 1);
	EXPECT_FALSE(TPhysicsManager::AddCSGSphere(pRefused, oAt, 3.0f));
	EXPECT_EQ(TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_BASE), 0);
	EXPECT_GE(oCapture.Count(), 1u);

	m_pManager->DestroyPOC(pBall);
	m_pManager->DestroyPOC(pRefused);
	// Destroying the ball returned its one reference; the refused compound had none to return.
	EXPECT_EQ(pSphere->m_iRefCount, 1);
	pSphere->Release();
	for (TSphereData* p : oFill) p->Release();
	EXPECT_EQ(TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_SPHERE), 0);
}

} // namespace
