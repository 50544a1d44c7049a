/*
 * Pins down results and edge cases of overlap tests, sweeps, ray casts, contacts and bounds for
 * axis-aligned and oriented boxes. Expected values follow from simple shapes, so they can be
 * worked out by hand. Whether mere touching counts as a hit differs between queries, and many
 * checks sit exactly on that limit or just past it. Sweeps and contact queries write through
 * reference arguments that the tests reuse, so the order of calls and the resets of fDistance
 * matter.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/Math/TAABB.h"
#include "engine/Math/TIntersect.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TOBBox.h"

using namespace Varen;

namespace {

// Half extents, not a size: a box with UNIT spans 2 on each axis.
const TVector4 UNIT(1, 1, 1, 0);

TMatrix44 RotationZ(TFLOAT a_fAngle)
{
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.RotateZ(a_fAngle);
	return oMatrix;
}

TEST(TIntersect, BoxOverlaps)
{
	// The half extents add up to 2, so boxes with centres exactly 2 apart touch, and touching
	// counts as overlap here.
	EXPECT_TRUE(TIntersect::AABBVsAABB(TVector4(0, 0, 0, 1), UNIT, TVector4(2, 0, 0, 1), UNIT));
	EXPECT_FALSE(TIntersect::AABBVsAABB(TVector4(0, 0, 0, 1), UNIT, TVector4(2.001f, 0, 0, 1), UNIT));
	// Turned by 45 degrees, the unit box reaches 1.414 along x, so the limit is 1 + 1.414 = 2.414,
	// between the 2.3 and 2.5 tested below.
	const TMatrix44 oTurned = RotationZ(TMath::PI / 4.0f);
	EXPECT_TRUE(TIntersect::AABBVsOBB(TVector4(0, 0, 0, 1), UNIT, TVector4(2.3f, 0, 0, 1), oTurned, UNIT));
	EXPECT_FALSE(TIntersect::AABBVsOBB(TVector4(0, 0, 0, 1), UNIT, TVector4(2.5f, 0, 0, 1), oTurned, UNIT));
}

TEST(TIntersect, AABBSweeps)
{
	TVector4 vNormal(9, 9, 9, 9);
	TFLOAT fDistance = 10.0f;
	// Unlike AABBVsAABB, the sweep does not count contact at x = 2 as a hit when the motion runs
	// only along z.
	EXPECT_FALSE(TIntersect::AABBSweepVsAABB(TVector4(0, 0, 0, 1), UNIT, TVector4(0, 0, 1, 0), TVector4(2, 0, 5, 1), UNIT,
	                                         vNormal, fDistance)); // touching on a still axis
	// Boxes that already overlap hit at distance 0. Without motion there is no direction to derive
	// a normal from, so its xyz is zero.
	EXPECT_TRUE(TIntersect::AABBSweepVsAABB(TVector4(0, 0, 0, 1), UNIT, TVector4(0, 0, 0, 0), TVector4(0.5f, 0, 0, 1), UNIT,
	                                        vNormal, fDistance));
	EXPECT_EQ(fDistance, 0.0f);
	EXPECT_TRUE(vNormal.IsEqual(TVector4(0, 0, 0, 1)));
	fDistance = 10.0f;
	EXPECT_TRUE(TIntersect::AABBSweepVsAABB(TVector4(0, 0, 0, 1), UNIT, TVector4(1, 0, 0, 0), TVector4(1.5f, 0.2f, 0, 1), UNIT,
	                                        vNormal, fDistance)); // overlapping and moving
	EXPECT_EQ(fDistance, 0.0f);
	// With motion along +x the normal faces back against it, even though the boxes overlap from
	// the start.
	EXPECT_TRUE(vNormal.IsEqual(TVector4(-1, 0, 0, 1)));

	const TPlane oFloor(0, 1, 0, 0);
	fDistance = 10.0f;
	// The box spans y from -0.5 to 1.5 and so straddles the floor. Moving out along the normal
	// gives 0; moving in gives 2 with distance 0.
	EXPECT_EQ(TIntersect::AABBSweepVsPlane(TVector4(0, 0.5f, 0, 1), UNIT, TVector4(0, 1, 0, 0), oFloor, fDistance), 0);
	EXPECT_EQ(TIntersect::AABBSweepVsPlane(TVector4(0, 0.5f, 0, 1), UNIT, TVector4(0, -1, 0, 0), oFloor, fDistance), 2);
	EXPECT_EQ(fDistance, 0.0f);
	fDistance = 10.0f;
	// A result of 1 means the plane is reached later: the bottom of the box is at 5 - 1 = 4 above
	// it.
	EXPECT_EQ(TIntersect::AABBSweepVsPlane(TVector4(0, 5, 0, 1), UNIT, TVector4(0, -1, 0, 0), oFloor, fDistance), 1);
	EXPECT_FLOAT_EQ(fDistance, 4.0f);

	const TVector4 p0(-10, 0, -10, 1), p1(0, 0, 10, 1), p2(10, 0, -10, 1);
	// The record is filled with the vertices' addresses, so the three points must stay alive while
	// it is used.
	const TTriangleRecord4 oTri = { { &p0, &p1, &p2 } };
	fDistance = 7.0f;
	// Moving away misses and must leave fDistance at 7; the sweep down then overwrites it with 4 -
	// 1 = 3.
	EXPECT_FALSE(TIntersect::AABBSweepVsTriangle(TVector4(0, 4, 0, 1), UNIT, TVector4(0, 1, 0, 0), oTri, fDistance));
	EXPECT_EQ(fDistance, 7.0f);
	EXPECT_TRUE(TIntersect::AABBSweepVsTriangle(TVector4(0, 4, 0, 1), UNIT, TVector4(0, -1, 0, 0), oTri, fDistance));
	EXPECT_FLOAT_EQ(fDistance, 3.0f);
}

TEST(TIntersect, SurfaceTypesAndBounds)
{
	EXPECT_STREQ(TSurfaceType::FromFlags(0x0600).m_szName, "surface_rock");
	// A flag value that selects no surface type falls back to the default entry.
	EXPECT_STREQ(TSurfaceType::FromFlags(0x0001).m_szName, "surface_dust(default)");
	EXPECT_STREQ(TSurfaceType::FromFlags(0x8000).m_szName, "surface_wood");

	TVector4 vCentre, vHalf;
	// The box covers y from -1 - 4 = -5 up to 1 during the sweep, hence centre -2 and half extent
	// 3.
	TIntersect::SweptAABBBounds(TVector4(0, 0, 0, 1), UNIT, TVector4(0, -1, 0, 0), 4.0f, vCentre, vHalf);
	EXPECT_TRUE(vCentre.IsEqual(TVector4(0, -2, 0, 0)));
	EXPECT_TRUE(vHalf.IsEqual(TVector4(1, 3, 1, 0)));
}

TEST(TAABB, QueriesAndClipClassification)
{
	struct Case { TVector4 vCentre; TVector4 vHalf; TINT iExpected; };
	// With the identity matrix the boxes are already in clip space. Along x they span -0.5 to 0.5,
	// -2 to 2 and 2.5 to 3.5, against limits of -1 and 1.
	const Case aCases[] = {
		{ { 0, 0, 0, 1 }, { 0.5f, 0.5f, 0.5f, 0 }, TAABB::CLIP_INSIDE },
		{ { 0, 0, 0, 1 }, { 2, 0.5f, 0.5f, 0 }, TAABB::CLIP_PARTIAL },
		{ { 3, 0, 0, 1 }, { 0.5f, 0.5f, 0.5f, 0 }, TAABB::CLIP_OUTSIDE },
	};
	for (const Case& c : aCases) EXPECT_EQ((TAABB{ c.vCentre, c.vHalf }.ClassifyClip(TMatrix44::IDENTITY)), c.iExpected);

	const TAABB oBox = { TVector4(1, 2, 3, 1), TVector4(1, 1, 1, 0) };
	// Filled with 9s so that the check shows old contents are replaced, not merged into the union.
	TAABB oUnion = { TVector4(9, 9, 9, 9), TVector4(9, 9, 9, 9) };
	oUnion.SetFromBoxes(&oBox, 1);
	EXPECT_TRUE(oUnion.m_vCentre.IsEqual(TVector4(1, 2, 3, 1)));
	EXPECT_TRUE(oUnion.m_vHalfExtents == TVector4(1, 1, 1, 0));
	// A null list leaves the box as it was, even with a count of 3.
	oUnion.SetFromBoxes(TNULL, 3);
	EXPECT_TRUE(oUnion.m_vCentre.IsEqual(TVector4(1, 2, 3, 1)));
	// The box ends at (2, 3, 4), so this corner shows that the boundary belongs to it. The sphere
	// below likewise counts when it just touches x = 2.
	EXPECT_TRUE(oBox.ContainsPoint({ 2, 3, 4 }));
	EXPECT_TRUE(oBox.IntersectsSphere(TSphere({ 3, 2, 3 }, 1.0f)));
	EXPECT_FALSE(oBox.IntersectsSphere(TSphere({ 3.1f, 2, 3 }, 1.0f)));
}

TEST(TOBBox, PlaneAndPointQueries)
{
	TMatrix44 oTransform = TMatrix44::IDENTITY;
	oTransform.SetTranslation(TVector4(5, 0, 0, 1));
	const TOBBox oBox(oTransform, TVector4(1, 2, 3, 0));
	// The plane is x = 10 here, the last argument being the distance along the normal. A result of
	// 1 means the box lies behind the normal, -1 in front of it, and 0 that it straddles, as x =
	// 5.5 does within 4 to 6.
	EXPECT_EQ(oBox.ClassifyAgainstPlane(TPlane(1, 0, 0, 10)), 1);
	EXPECT_EQ(oBox.ClassifyAgainstPlane(TPlane(1, 0, 0, 0)), -1);
	EXPECT_EQ(oBox.ClassifyAgainstPlane(TPlane(1, 0, 0, 5.5f)), 0);
	EXPECT_TRUE(oBox.ContainsPoint(TVector3(6, 2, 3)));
	EXPECT_FALSE(oBox.ContainsPoint(TVector3(6.01f, 0, 0)));
	EXPECT_TRUE(TOBBox::IntersectsSphere(oBox, TSphere({ 7, 0, 0 }, 1.0f)));
	// Touching is treated differently by shape: at x = 7 with radius 1 the sphere hits the face at
	// x = 6, but the capsule misses until it moves in to 6.9.
	EXPECT_FALSE(TOBBox::IntersectsCapsule(oBox, TCapsule(TVector4(7, 0, 0, 1), TVector4(0, 1, 0, 0), 1.0f, 2.0f)));
	EXPECT_TRUE(TOBBox::IntersectsCapsule(oBox, TCapsule(TVector4(6.9f, 0, 0, 1), TVector4(0, 1, 0, 0), 1.0f, 2.0f)));
}

TEST(TOBBox, RaysAndBoxes)
{
	const TOBBox oBox(TMatrix44::IDENTITY, TVector4(1, 1, 1, 0));
	TContact oContact;
	ASSERT_TRUE(TOBBox::RayCast(oBox, { TVector4(0, 0, 0, 1), TVector4(1, 0, 0, 0), 10.0f }, oContact));
	// From inside, the ray reports the face where it leaves the box, at distance 1, with the
	// normal turned back towards the origin.
	EXPECT_EQ(oContact.m_fDepth, 1.0f);
	EXPECT_TRUE(oContact.m_vNormal == TVector4(-1, 0, 0, 0));
	ASSERT_TRUE(TOBBox::RayCast(oBox, { TVector4(-5, 0, 0, 1), TVector4(1, 0, 0, 0), 10.0f }, oContact));
	EXPECT_EQ(oContact.m_fDepth, 4.0f);
	EXPECT_TRUE(oContact.m_vPoint == TVector4(-1, 0, 0, 0));
	// A zero direction never hits, even with the origin inside the box. The next ray stops at
	// length 3, short of the face 4 away.
	EXPECT_FALSE(TOBBox::IntersectsRay(oBox, { TVector4(0, 0, 0, 1), TVector4(0, 0, 0, 0), 10.0f }));
	EXPECT_FALSE(TOBBox::IntersectsRay(oBox, { TVector4(-5, 0, 0, 1), TVector4(1, 0, 0, 0), 3.0f }));

	TMatrix44 oOther = RotationZ(TMath::PI / 4.0f);
	oOther.SetTranslation(TVector4(2.3f, 0, 0, 1));
	EXPECT_TRUE(TOBBox::IntersectsOBB(oBox, TOBBox(oOther, TVector4(1, 1, 1, 0))));
	oOther.SetTranslation(TVector4(2.5f, 0, 0, 1));
	EXPECT_FALSE(TOBBox::IntersectsOBB(oBox, TOBBox(oOther, TVector4(1, 1, 1, 0))));
}

TEST(TOBBox, TriangleToleranceOnEdgeAxesOnly)
{
	const TOBBox oBox(TMatrix44::IDENTITY, TVector4(1, 1, 1, 0));
	// Beyond the box's x = 1 face by 0.005: a face axis separates.
	const TVector4 vNormalX(-1, 0, 0, 0);
	EXPECT_FALSE(TOBBox::IntersectsTriangle(
	    oBox, TTriangle(TVector4(1.005f, -5, -5, 1), TVector4(1.005f, 5, -5, 1), TVector4(1.005f, 0, 5, 1), vNormalX)));
	// A triangle 0.005 beyond the edge x = y = 1 along (1, 1, 0), which only the axis
	// z x (B - A) separates.
	const TFLOAT fA = 1.0f + 0.005f / 1.41421356f;
	// Length of (5, 5, -1), the cross product of edges B - A and C - A: the square root of 51.
	// Along this normal the box reaches 11 / 7.14 and the triangle lies at about 10.04 / 7.14, so
	// the normal does not separate them.
	const TFLOAT fLength = 7.1414284f;
	const TVector4 vN(5.0f / fLength, 5.0f / fLength, -1.0f / fLength, 0);
	EXPECT_TRUE(TOBBox::IntersectsTriangle(oBox, TTriangle(TVector4(fA + 0.5f, fA - 0.5f, 0, 1), TVector4(fA - 0.5f, fA + 0.5f, 0, 1),
	                                                       TVector4(fA + 0.5f, fA + 0.5f, 5, 1), vN)));
	// The same triangle moved out to a gap of 0.02, which is past the edge tolerance that let
	// 0.005 through.
	const TFLOAT fFar = 1.0f + 0.02f / 1.41421356f;
	EXPECT_FALSE(TOBBox::IntersectsTriangle(oBox, TTriangle(TVector4(fFar + 0.5f, fFar - 0.5f, 0, 1),
	                                                        TVector4(fFar - 0.5f, fFar + 0.5f, 0, 1),
	                                                        TVector4(fFar + 0.5f, fFar + 0.5f, 5, 1), vN)));
}

TEST(TOBBox, Contacts)
{
	TMatrix44 oTransform = TMatrix44::IDENTITY;
	oTransform.SetTranslation(TVector4(5, 0, 0, 1));
	const TOBBox oBox(oTransform, TVector4(1, 2, 3, 0));
	TContact oContact;
	// The centre is inside, 0.8 from the face x = 6 and further from the others. It is pushed out
	// through that face, so the depth is 0.8 + 0.5 = 1.3 and the contact point is the centre
	// itself.
	ASSERT_TRUE(TOBBox::SphereContact(oBox, TSphere({ 5.2f, 0.5f, 0.1f }, 0.5f), oContact));
	EXPECT_TRUE(oContact.m_vNormal == TVector4(1, 0, 0, 0));
	EXPECT_NEAR(oContact.m_fDepth, 1.3f, 1e-6f);
	EXPECT_TRUE(oContact.m_vPoint == TVector4(5.2f, 0.5f, 0.1f, 0));
	// From outside, the point is the nearest one on the box. The gap is 1, so radius 1.5 sinks in
	// by 0.5, while radius 0.5 below does not reach.
	ASSERT_TRUE(TOBBox::SphereContact(oBox, TSphere({ 7, 0, 0 }, 1.5f), oContact));
	EXPECT_TRUE(oContact.m_vPoint == TVector4(6, 0, 0, 0));
	EXPECT_TRUE(oContact.m_vNormal == TVector4(1, 0, 0, 0));
	EXPECT_FLOAT_EQ(oContact.m_fDepth, 0.5f);
	EXPECT_FALSE(TOBBox::SphereContact(oBox, TSphere({ 7, 0, 0 }, 0.5f), oContact));

	// The w component holds the radius. Equal centres give no direction, so the normal falls back
	// to +y, and the depth is the sum of the radii, 0.75.
	ASSERT_TRUE(TOBBox::SphereSphereContact(TVector4(1, 2, 3, 0.5f), TVector4(1, 2, 3, 0.25f), oContact));
	EXPECT_TRUE(oContact.m_vNormal.IsEqual(TVector4(0, 1, 0, 1)));
	EXPECT_EQ(oContact.m_fDepth, 0.75f);

	const TFLOAT afHalf[2] = { 1, 1 };
	const TFLOAT afQuad[8] = { -2, -2, 2, -2, 2, 2, -2, 2 };
	// Room for 8 points of two floats: clipping a quad against four sides can add at most one
	// corner per side.
	TFLOAT afOut[16];
	ASSERT_EQ(TOBBox::ClipQuadToRect(afHalf, afQuad, afOut), 4);
	// Four points come back, so 8 floats are valid. Comparing absolute values keeps the check
	// independent of the corner order.
	for (TINT i = 0; i < 8; ++i) EXPECT_EQ(TMath::Abs(afOut[i]), 1.0f);
}

TEST(TOBBox, SweepTriangle)
{
	const TOBBox oBox(TMatrix44::IDENTITY, TVector4(1, 1, 1, 0));
	const TTriangle oFloor(TVector4(-10, -3, -10, 1), TVector4(0, -3, 10, 1), TVector4(10, -3, -10, 1), TVector4(0, 1, 0, 0));
	TVector4 vPoint(7, 7, 7, 7), vNormal(7, 7, 7, 7);
	// The vector is the whole displacement and the result a fraction of it: the gap from -1 to -3
	// is 2, and 2 / 4 = 0.5.
	EXPECT_FLOAT_EQ(TOBBox::SweepTriangle(oBox, TVector4(0, -4, 0, 0), oFloor, vPoint, vNormal), 0.5f);
	EXPECT_TRUE(vNormal == TVector4(0, 1, 0, 0));
	EXPECT_FLOAT_EQ(vPoint.y, -3.0f);
	const TTriangle oTouching(TVector4(-10, -1, -10, 1), TVector4(0, -1, 10, 1), TVector4(10, -1, -10, 1), TVector4(0, 1, 0, 0));
	// 2.0 lies outside the range of fractions and means no hit. It is returned for a triangle that
	// already touches the box, and also below, where a move of 1 falls short of the gap of 2.
	EXPECT_EQ(TOBBox::SweepTriangle(oBox, TVector4(0, -4, 0, 0), oTouching, vPoint, vNormal), 2.0f);
	EXPECT_EQ(TOBBox::SweepTriangle(oBox, TVector4(0, -1, 0, 0), oFloor, vPoint, vNormal), 2.0f);
}

} // namespace
