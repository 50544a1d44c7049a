/*
 * Checks the world queries without helpers: closest and multiple ray hits, shape contacts, sweeps
 * and overlap lists. The tests build a small scene of a floor mesh and balls on separate layers,
 * with up along -y, and compare bodies, positions, normals and fractions. Contacts are often
 * prefilled by Sentinel to tell a record that was reset from one that was left alone. A ray that
 * misses resets its record, while a refused ray, one that is too short and a shape query without a
 * contact leave it as it was. Queries outside the world bounds must report once through
 * AssertCapture.
 */
#include <gtest/gtest.h>

#include "engine/Physics/TPhysicsContact.h"
#include "tests/engine/Physics/PhysicsQueryScene.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace Varen;
using VarenTest::AssertCapture;
using VarenTest::Placed;
using VarenTest::Ray;

class QueryTest : public VarenTest::PhysicsQueryTest
{};

// A record the queries must not have touched.
TPhysicsContact Sentinel()
{
	TPhysicsContact oContact;
	oContact.m_vPosition = TVector4(7, 7, 7, 7);
	oContact.m_vNormal = TVector4(7, 7, 7, 7);
	// A marker address that is only compared, never followed.
	oContact.m_pBody = reinterpret_cast<TPhysicsObjectContainer*>(0x7);
	oContact.m_uiSurfaceFlags = 7;
	oContact.m_vSurfaceNormal = TVector4(7, 7, 7, 7);
	for (TVector4& v : oContact.m_avTriangle) v = TVector4(7, 7, 7, 7);
	oContact.m_fFraction = 7;
	return oContact;
}

// The state a ray leaves on a miss: no body, the origin as position and a normal that points up,
// along -y.
void ExpectReset(const TPhysicsContact& a_rContact)
{
	EXPECT_EQ(a_rContact.m_pBody, nullptr);
	EXPECT_EQ(a_rContact.m_vPosition, TVector4(0, 0, 0, 1));
	EXPECT_EQ(a_rContact.m_vNormal, TVector4(0, -1, 0, 1));
}

TEST_F(QueryTest, ClosestRayHitsTheNearestBodyItsLayersSee)
{
	TPhysicsObjectContainer* pFloor = MeshFloor();
	TPhysicsObjectContainer* pA = Ball(0, -3, 0, 2);
	TPhysicsObjectContainer* pB = Ball(5, -3, 0, 4);
	// The floor is on layer 0x1, A on 0x2 and B on 0x4. With radius 0.5, a ray down onto a ball
	// centred at y = -3 hits at -3.5, and one from the left hits B at x = 5 - 0.5 = 4.5. A null
	// body marks an expected miss.
	struct Case
	{
		const char* m_szName;
		TPhysicsRay m_oRay;
		TPhysicsObjectContainer* m_pBody;
		TVector4 m_vPosition;
		TVector4 m_vNormal;
	} aCases[] = {
	    {"down onto A", Ray(0, -10, 0, 0, 1, 0, 0x3), pA, TVector4(0, -3.5f, 0, 1), TVector4(0, -1, 0, 1)},
	    {"A's layer not tested", Ray(0, -10, 0, 0, 1, 0, 0x1), pFloor, TVector4(0, 0, 0, 1), TVector4(0, -1, 0, 1)},
	    {"B not on the ray", Ray(0, -10, 0, 0, 1, 0, 0x4), nullptr, TVector4(), TVector4()},
	    {"down onto B", Ray(5, -10, 0, 5, 1, 0, 0x4), pB, TVector4(5, -3.5f, 0, 1), TVector4(0, -1, 0, 1)},
	    {"nothing tested", Ray(5, -10, 0, 5, 1, 0, 0x0), nullptr, TVector4(), TVector4()},
	    {"sideways through A to B", Ray(-3, -3, 0, 8, -3, 0, 0x6), pA, TVector4(-0.5f, -3, 0, 1), TVector4(-1, 0, 0, 1)},
	    {"sideways, A filtered out", Ray(-3, -3, 0, 8, -3, 0, 0x4), pB, TVector4(4.5f, -3, 0, 1), TVector4(-1, 0, 0, 1)},
	    {"up from below the floor", Ray(3, 5, -2, 3, -1, -2, 0x1), pFloor, TVector4(3, 0, -2, 1), TVector4(0, 1, 0, 1)},
	};
	for (const Case& c : aCases) {
		TPhysicsContact oContact = Sentinel();
		TBOOL bHit = m_pManager->CollideRay(c.m_oRay, oContact);
		EXPECT_EQ(bHit, c.m_pBody != nullptr) << c.m_szName;
		if (c.m_pBody == nullptr) {
			ExpectReset(oContact);
			continue;
		}
		EXPECT_EQ(oContact.m_pBody, c.m_pBody) << c.m_szName;
		for (TINT i = 0; i < 4; i++) {
			EXPECT_NEAR(oContact.m_vPosition.AsArray()[i], c.m_vPosition.AsArray()[i], 0.01f) << c.m_szName;
			EXPECT_NEAR(oContact.m_vNormal.AsArray()[i], c.m_vNormal.AsArray()[i], 0.01f) << c.m_szName;
		}
		TVector4 vExpected;
		// The fraction runs from 0 at the start of the ray to 1 at its end, so interpolating by it
		// must lead back to the reported position.
		vExpected.Lerp4(c.m_oRay.m_vStart, c.m_oRay.m_vEnd, oContact.m_fFraction);
		EXPECT_NEAR(vExpected.y, oContact.m_vPosition.y, 1e-4f) << c.m_szName;
		EXPECT_EQ(oContact.m_uiSurfaceFlags, c.m_pBody->m_uiSurfaceFlags) << c.m_szName;
	}
}

TEST_F(QueryTest, AllHitsComeNearestFirstUpToTheCount)
{
	MeshFloor();
	TPhysicsObjectContainer* apBalls[6];
	// Layers 2 and 8 alternate, from the floor upwards, away from the floor's diagonal (a ray
	// along it hits both triangles).
	for (TINT i = 0; i < 6; i++) apBalls[i] = Ball(1, -2.0f - 2.0f * i, 0, (i & 1) ? 8 : 2);
	struct Case
	{
		TUINT32 m_uiLayers;
		// With 0xb there is room for eight hits, but six balls and the floor make 7. With 0x8 only
		// balls 5, 3 and 1 count, so the fourth entry of that case is not read.
		TINT m_iMax;
		TINT m_iExpected;
		TINT m_aiBalls[4]; // nearest first; -1: the floor
	} aCases[] = {
	    {0xa, 4, 4, {5, 4, 3, 2}},
	    {0xb, 8, 7, {5, 4, 3, 2}},
	    {0x8, 4, 3, {5, 3, 1, 0}},
	    {0x1, 4, 1, {-1}},
	    {0x2, 2, 2, {4, 2}},
	};
	TPhysicsRay oRay = Ray(1, -20, 0, 1, 1, 0, 0);
	for (const Case& c : aCases) {
		TPhysicsContact aContacts[8];
		for (TPhysicsContact& r : aContacts) r = Sentinel();
		oRay.m_uiCollisionLayer = c.m_uiLayers;
		ASSERT_EQ(m_pManager->CollideRay(oRay, aContacts, c.m_iMax), c.m_iExpected) << c.m_uiLayers;
		// Stops at four because the case lists no more balls than that, even when seven hits are
		// expected.
		for (TINT i = 0; i < c.m_iExpected && i < 4; i++) {
			if (c.m_aiBalls[i] >= 0) {
				EXPECT_EQ(aContacts[i].m_pBody, apBalls[c.m_aiBalls[i]]) << c.m_uiLayers << " " << i;
			}
			if (i > 0) {
				EXPECT_LT(aContacts[i - 1].m_fFraction, aContacts[i].m_fFraction);
			}
		}
		// Slots that were offered but got no hit are reset as on a miss.
		for (TINT i = c.m_iExpected; i < c.m_iMax; i++) ExpectReset(aContacts[i]);
		for (TINT i = c.m_iMax; i < 8; i++) EXPECT_EQ(aContacts[i].m_fFraction, 7.0f); // beyond the count
	}
}

TEST_F(QueryTest, RaysOutsideTheWorldAreRefusedAndTooShortOnesIgnored)
{
	MeshFloor();
	// The bounds are 500 each way and belong to the world, so a point exactly on a corner is
	// accepted and one at 500.1 is refused. The last ray is only about 0.00005 long, below the
	// minimum of 0.0001.
	struct Case
	{
		const char* m_szName;
		TPhysicsRay m_oRay;
		TBOOL m_bRefused;
	} aCases[] = {
	    {"end on the max corner", Ray(0, -10, 0, 500, 500, 500, 0x1), TFALSE},
	    {"start on the min corner", Ray(-500, -500, -500, 0, 1, 0, 0x1), TFALSE},
	    {"beyond on x", Ray(0, -10, 0, 500.1f, 1, 0, 0x1), TTRUE},
	    {"beyond on y", Ray(0, -10, 0, 0, 500.1f, 0, 0x1), TTRUE},
	    {"beyond on z", Ray(0, -10, 0, 0, 1, -500.1f, 0x1), TTRUE},
	    {"shorter than the minimum", Ray(1, -1, 1, 1, -1.00005f, 1, 0x1), TFALSE},
	};
	for (const Case& c : aCases) {
		AssertCapture oCapture;
		TPhysicsContact oContact = Sentinel();
		TBOOL bShort = (c.m_oRay.m_vEnd - c.m_oRay.m_vStart).Magnitude() < 0.0001f;
		TBOOL bHit = m_pManager->CollideRay(c.m_oRay, oContact);
		// Only leaving the world is reported; a ray that is too short is dropped silently.
		EXPECT_EQ(oCapture.Count(), c.m_bRefused ? 1u : 0u) << c.m_szName;
		if (c.m_bRefused || bShort) {
			EXPECT_FALSE(bHit) << c.m_szName;
			EXPECT_EQ(oContact.m_fFraction, 7.0f) << c.m_szName;
			EXPECT_EQ(oContact.m_pBody, reinterpret_cast<TPhysicsObjectContainer*>(0x7)) << c.m_szName;
		}
		if (c.m_bRefused) {
			EXPECT_TRUE(oCapture.Saw("TFALSE")) << c.m_szName;
			TPhysicsContact aMany[2] = {Sentinel(), Sentinel()};
			EXPECT_EQ(m_pManager->CollideRay(c.m_oRay, aMany, 2), 0) << c.m_szName;
			EXPECT_EQ(aMany[1].m_fFraction, 7.0f) << c.m_szName;
		}
	}
}

TEST_F(QueryTest, MeshHitsCarryTheTriangleInWorldSpace)
{
	// The floor is moved by 1 on x, so its corners at -10 and 10 must come back as -9 and 11 in
	// world space.
	TPhysicsObjectContainer* pFloor = MeshFloor(1.0f, 0x42);
	TPhysicsObjectContainer* pBall = Ball(4, -3, 4, 2);
	struct Case
	{
		TFLOAT m_fX, m_fZ;
		// In index order. For the first triangle A - B = (-20, 0, 0) and B - C = (0, 0, -20),
		// whose cross product is (0, -400, 0): a normal along -y.
		TVector4 m_avCorners[3];
	} aCases[] = {
	    {4, -2, {TVector4(-9, 0, -10, 1), TVector4(11, 0, -10, 1), TVector4(11, 0, 10, 1)}},
	    {-2, 4, {TVector4(-9, 0, -10, 1), TVector4(11, 0, 10, 1), TVector4(-9, 0, 10, 1)}},
	};
	for (const Case& c : aCases) {
		TPhysicsContact oContact = Sentinel();
		ASSERT_TRUE(m_pManager->CollideRay(Ray(c.m_fX, -5, c.m_fZ, c.m_fX, 5, c.m_fZ, 0x1), oContact));
		EXPECT_EQ(oContact.m_pBody, pFloor);
		for (TINT i = 0; i < 3; i++) EXPECT_EQ(oContact.m_avTriangle[i], c.m_avCorners[i]) << c.m_fX;
		// (A - B) x (B - C) for either triangle of this floor.
		EXPECT_NEAR(oContact.m_vSurfaceNormal.y, -1.0f, 1e-5f);
		EXPECT_NEAR(oContact.m_vNormal.y, -1.0f, 1e-5f);
		EXPECT_EQ(oContact.m_uiSurfaceFlags, 0x42u); // no mesh material: the body's flags
	}

	TPhysicsContact oContact = Sentinel();
	ASSERT_TRUE(m_pManager->CollideRay(Ray(4, -10, 4, 4, 1, 4, 0x2), oContact));
	EXPECT_EQ(oContact.m_pBody, pBall);
	// A ball has no triangle to report, so the corners keep their old values and the surface
	// normal is simply the contact normal.
	EXPECT_EQ(oContact.m_avTriangle[0], TVector4(7, 7, 7, 7));
	EXPECT_EQ(oContact.m_vSurfaceNormal, oContact.m_vNormal);
}

TEST_F(QueryTest, ShapeContactsSortByDistanceAndFollowTheTestFlags)
{
	TPhysicsObjectContainer* pFloor = MeshFloor();
	TPhysicsObjectContainer* pA = Ball(0, -3, 0, 2);
	TBoxData oBox;
	oBox.m_vHalfExtents = TVector4(1, 2, 1, 0);
	TMatrix44 oOverBoth = Placed(0, -1.9f, 0); // spans y -3.9 .. 0.1

	TPhysicsContact aContacts[16];
	TINT iCount = m_pManager->CollideShape(oBox, oOverBoth, 0x3, aContacts, 16);
	ASSERT_GE(iCount, 2);
	TBOOL bSawFloor = TFALSE;
	TBOOL bSawA = TFALSE;
	for (TINT i = 0; i < iCount; i++) {
		bSawFloor |= aContacts[i].m_pBody == pFloor;
		bSawA |= aContacts[i].m_pBody == pA;
		if (i > 0) {
			// Equal values are allowed here, unlike for the ray: one body can give several
			// contacts of the same depth.
			EXPECT_LE(aContacts[i - 1].m_fFraction, aContacts[i].m_fFraction);
		}
	}
	EXPECT_TRUE(bSawFloor);
	EXPECT_TRUE(bSawA);

	TPhysicsContact oClosest = Sentinel();
	ASSERT_TRUE(m_pManager->CollideShape(oBox, oOverBoth, 0x3, oClosest));
	EXPECT_EQ(oClosest.m_pBody, pA); // about 1 deep against the floor's 0.1
	// For shape contacts this field is a signed distance, negative when the shapes overlap, so the
	// closest contact is the deepest one.
	EXPECT_LT(oClosest.m_fFraction, -0.5f);

	TINT iOnlyA = m_pManager->CollideShape(oBox, oOverBoth, 0x2, aContacts, 16);
	EXPECT_GT(iOnlyA, 0);
	for (TINT i = 0; i < iOnlyA; i++) EXPECT_EQ(aContacts[i].m_pBody, pA);

	// A sphere resting into the floor: the normal points away from the floor, towards it.
	TSphereData oSphere(0.5f);
	TPhysicsContact oFloor = Sentinel();
	ASSERT_TRUE(m_pManager->CollideShape(oSphere, Placed(3, -0.4f, 3), 0x1, oFloor));
	EXPECT_EQ(oFloor.m_pBody, pFloor);
	// The mesh's convex radius (up to 0.05) may count into the depth.
	EXPECT_LE(oFloor.m_fFraction, -0.09f);
	EXPECT_GE(oFloor.m_fFraction, -0.151f);
	EXPECT_NEAR(oFloor.m_vNormal.y, -1.0f, 1e-3f);
	EXPECT_NEAR(oFloor.m_vPosition.y, 0.0f, 0.01f);
	EXPECT_EQ(oFloor.m_vSurfaceNormal, oFloor.m_vNormal);

	TPhysicsContact oNone = Sentinel();
	EXPECT_FALSE(m_pManager->CollideShape(oSphere, Placed(3, -0.6f, 3), 0x1, oNone)); // 0.1 apart
	// No contact leaves the record untouched, where a ray that misses would reset it.
	EXPECT_EQ(oNone.m_fFraction, 7.0f);
}

TEST_F(QueryTest, SweepsFindTheFirstHitAndOutsideTargetsAreRefused)
{
	TPhysicsObjectContainer* pFloor = MeshFloor();
	TPhysicsObjectContainer* pA = Ball(4, -3, -2, 2);
	TSphereData oSphere(0.5f);
	TMatrix44 oStart = Placed(4, -10, -2);
	TVector4 vTarget(4, -0.2f, -2, 1);

	TPhysicsContact oFirst = Sentinel();
	ASSERT_TRUE(m_pManager->SweepShape(oSphere, oStart, vTarget, 0x3, oFirst));
	EXPECT_EQ(oFirst.m_pBody, pA);
	EXPECT_NEAR(oFirst.m_fFraction, 6.0f / 9.8f, 0.01f); // touching with its centre at y = -4
	EXPECT_NEAR(oFirst.m_vNormal.y, -1.0f, 0.01f);

	TPhysicsContact aHits[4];
	// The sweep gives one hit for each body it meets and does not stop at A.
	ASSERT_EQ(m_pManager->SweepShape(oSphere, oStart, vTarget, 0x3, aHits, 4), 2);
	EXPECT_EQ(aHits[0].m_pBody, pA);
	EXPECT_EQ(aHits[1].m_pBody, pFloor);
	// The path is 9.8 long, from -10 to -0.2. The sphere touches the floor with its centre at
	// -0.5, after 9.5 of it.
	EXPECT_NEAR(aHits[1].m_fFraction, 9.5f / 9.8f, 0.01f);
	// With room for one hit, the nearest is the one that is kept.
	EXPECT_EQ(m_pManager->SweepShape(oSphere, oStart, vTarget, 0x3, aHits, 1), 1);
	EXPECT_EQ(aHits[0].m_pBody, pA);

	ASSERT_TRUE(m_pManager->SweepShape(oSphere, oStart, vTarget, 0x1, oFirst));
	EXPECT_EQ(oFirst.m_pBody, pFloor);

	AssertCapture oCapture;
	TPhysicsContact oRefused = Sentinel();
	// The target at y = 600 lies beyond the bound of 500, so the sweep is refused with one report
	// and no change to the record.
	EXPECT_FALSE(m_pManager->SweepShape(oSphere, oStart, TVector4(4, 600, -2, 1), 0x3, oRefused));
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(oRefused.m_fFraction, 7.0f);
}

TEST_F(QueryTest, IntersectShapeListsEachOverlappingBodyOnce)
{
	TPhysicsObjectContainer* pFloor = MeshFloor();
	TPhysicsObjectContainer* pA = Ball(0, -3, 0, 2);
	// Out of reach: the box extends only to x = 1, and this ball begins at 5.5.
	Ball(6, -3, 0, 2);
	TBoxData oBox;
	oBox.m_vHalfExtents = TVector4(1, 2, 1, 0);
	TMatrix44 oOverBoth = Placed(0, -1.9f, 0);

	TPhysicsObjectContainer* apOut[4] = {};
	ASSERT_EQ(m_pManager->IntersectShape(oBox, oOverBoth, 0x3, apOut, 4), 2);
	// Overlaps come in no promised order, so both are accepted.
	EXPECT_TRUE((apOut[0] == pA && apOut[1] == pFloor) || (apOut[0] == pFloor && apOut[1] == pA));
	EXPECT_EQ(apOut[2], nullptr);
	ASSERT_EQ(m_pManager->IntersectShape(oBox, oOverBoth, 0x2, apOut, 4), 1);
	EXPECT_EQ(apOut[0], pA);

	TPhysicsObjectContainer* pOne = nullptr;
	EXPECT_TRUE(m_pManager->IntersectShape(oBox, oOverBoth, 0x1, &pOne));
	EXPECT_EQ(pOne, pFloor);
	// Shows that the output pointer is written only when something overlaps.
	TPhysicsObjectContainer* pUntouched = reinterpret_cast<TPhysicsObjectContainer*>(0x7);
	EXPECT_FALSE(m_pManager->IntersectShape(oBox, Placed(0, -10, 0), 0x3, &pUntouched));
	EXPECT_EQ(pUntouched, reinterpret_cast<TPhysicsObjectContainer*>(0x7));

	// Only the centre is tested against the world: a box reaching out is queried normally.
	TBoxData oLarge;
	oLarge.m_vHalfExtents = TVector4(50, 1, 50, 0);
	AssertCapture oCapture;
	// The box reaches z = 530, past the bound of 500, but its centre at 480 is inside, so nothing
	// is reported. Its near side at 430 is far from the floor.
	EXPECT_FALSE(m_pManager->IntersectShape(oLarge, Placed(0, -0.5f, 480), 0x1, &pOne)); // reaches no floor
	EXPECT_EQ(oCapture.Count(), 0u);
	// Here the centre itself, at z = 501, is outside, so the query is refused.
	EXPECT_FALSE(m_pManager->IntersectShape(oBox, Placed(0, -0.5f, 501), 0x1, &pOne));
	EXPECT_EQ(oCapture.Count(), 1u);
}

TEST(PhysicsWorldBounds, PointsOnTheBoundsAreInside)
{
	TVector4 vMin(-1, -2, -3, 1);
	TVector4 vMax(1, 2, 3, 1);
	EXPECT_TRUE(TPhysicsManager::IsPointInAABB(vMin, vMin, vMax));
	EXPECT_TRUE(TPhysicsManager::IsPointInAABB(vMax, vMin, vMax));
	// A single coordinate beyond its own bound is enough to put the point outside: y = 2.001
	// against 2 here, z = -3.001 against -3 in the next check.
	EXPECT_FALSE(TPhysicsManager::IsPointInAABB(TVector4(0, 2.001f, 0, 1), vMin, vMax));
	EXPECT_FALSE(TPhysicsManager::IsPointInAABB(TVector4(0, 0, -3.001f, 1), vMin, vMax));
}

} // namespace
