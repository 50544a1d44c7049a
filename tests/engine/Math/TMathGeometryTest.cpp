/*
 * Pins down what the triangle, segment, line and plane helpers do on their boundaries and with
 * degenerate shapes, where neighbouring functions follow different rules. Inputs are small enough
 * to solve by hand, and output parameters are checked beside the return value because several
 * helpers clamp, shorten or leave them. The final test keeps an assert capture alive while it
 * feeds in a line without length, since that case both reports and returns a finite value.
 */
#include <gtest/gtest.h>

#include "engine/Math/TMathCollision.h"
#include "engine/Math/TMathGeometry.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

TEST(TMathGeometry, PointInTriangleEdgesAndDegenerates)
{
	// The hypotenuse is x + y = 2, so (1, 1) lies on it and counts as inside, while (1.5, 1.5)
	// sums to 3 and is out.
	const TVector4 p0(0, 0, 0, 1), p1(2, 0, 0, 1), p2(0, 2, 0, 1);
	struct Case { TVector4 q; bool bInside; };
	const Case aCases[] = {
		{ { 0, 0, 0, 1 }, true },   // vertex
		{ { 1, 1, 0, 1 }, true },   // hypotenuse
		{ { 1, 0, 0, 1 }, true },   // edge
		{ { 0.5f, 0.5f, 0, 1 }, true },
		{ { 1.5f, 1.5f, 0, 1 }, false },
		{ { -0.1f, 0.5f, 0, 1 }, false },
	};
	for (const Case& c : aCases) EXPECT_EQ(TMath::IsPointInTriangle(p0, p1, p2, c.q), c.bInside) << c.q.x << "," << c.q.y;
	EXPECT_FALSE(TMath::IsPointInTriangle(p0, p0, p0, p0));

	const TVector2 a(1, 1), b(2, 2), c(3, 3), far(50, -7);
	// Unlike the 3D test above, which rejects a triangle without area even for its own vertex, the
	// 2D test accepts the distant point (50, -7) for a single point and for a collinear triangle.
	// Callers have to filter such triangles first.
	EXPECT_TRUE(TMath::IsPointInTriangle2D(a, a, a, far));
	EXPECT_TRUE(TMath::IsPointInTriangle2D(a, b, c, far));
	EXPECT_FALSE(TMath::IsPointInTriangle2D({ 0, 0 }, { 2, 0 }, { 0, 2 }, { 2, 2 }));
}

TEST(TMathGeometry, SegmentIntersections2D)
{
	EXPECT_TRUE(TMath::SegmentSegmentIntersect2D({ 0, 0 }, { 1, 0 }, { 1, 0 }, { 1, 1 }));  // touch at an end
	// Parallel segments have no single crossing point, so sharing the stretch from 1 to 2 still
	// gives false.
	EXPECT_FALSE(TMath::SegmentSegmentIntersect2D({ 0, 0 }, { 2, 0 }, { 1, 0 }, { 3, 0 })); // collinear overlap
	TVector2 vOut;
	ASSERT_TRUE(TMath::SegmentSegmentIntersect2D({ 0, 0 }, { 2, 2 }, { 0, 2 }, { 2, 0 }, vOut));
	EXPECT_FLOAT_EQ(vOut.x, 1.0f);
	EXPECT_FLOAT_EQ(vOut.y, 1.0f);
	// The second pair covers y from 5 to 6 and the first lies on y = 0, so this hit shows the
	// second pair is not cut off at its ends.
	EXPECT_TRUE(TMath::LineSegmentIntersectPoint2D({ 0, 0 }, { 1, 0 }, { 0.5f, 5 }, { 0.5f, 6 }, vOut));

	TFLOAT fMax = 2.0f; // hit exactly at tMax is a miss
	EXPECT_FALSE(TMath::RayVsLine2D({ 0, 0 }, { 1, 0 }, { 2, -1 }, { 0, 1 }, fMax));
	EXPECT_EQ(fMax, 2.0f);
	// The line is given as a point and a direction, here x = 2. With a reach of 5 the hit is
	// accepted and the reach drops to 2.
	fMax = 5.0f;
	EXPECT_TRUE(TMath::RayVsLine2D({ 0, 0 }, { 1, 0 }, { 2, -1 }, { 0, 1 }, fMax));
	EXPECT_EQ(fMax, 2.0f);
}

TEST(TMathGeometry, DistancesAndProjections)
{
	TFLOAT fT = -1.0f;
	// The nearest point is the end (2, 0), giving 3 * 3 + 1 * 1 = 10 with the parameter clamped to
	// 1. The line version below does not clamp: the parameter is 5 / 2 = 2.5 and only the height
	// of 1 remains.
	EXPECT_FLOAT_EQ(TMath::PointSegmentDistanceSq(TVector4(5, 1, 0, 1), TVector4(0, 0, 0, 1), TVector4(2, 0, 0, 1), fT), 10.0f);
	EXPECT_EQ(fT, 1.0f);
	EXPECT_FLOAT_EQ(TMath::PointLineDistanceSq(TVector4(5, 1, 0, 1), TVector4(0, 0, 0, 1), TVector4(2, 0, 0, 1), fT), 1.0f);
	EXPECT_FLOAT_EQ(fT, 2.5f);

	EXPECT_FLOAT_EQ(TMath::SegmentSegmentDistanceSq({ 0, 0, 0 }, { 2, 0, 0 }, { 0, 1, 0 }, { 2, 1, 0 }), 1.0f);
	EXPECT_FLOAT_EQ(TMath::SegmentSegmentDistanceSq({ -1, 0, 0 }, { 1, 0, 0 }, { 0, -1, 0 }, { 0, 1, 0 }), 0.0f);
	TFLOAT fS;
	// The parameters are fractions of each segment. They cross at their middles, 3 apart in z, and
	// the result is the square, 9.
	EXPECT_FLOAT_EQ(TMath::SegmentSegmentClosest(TVector4(-1, 0, 0, 1), TVector4(1, 0, 0, 1), TVector4(0, -1, 3, 1),
	                                             TVector4(0, 1, 3, 1), fS, fT), 9.0f);
	EXPECT_FLOAT_EQ(fS, 0.5f);
	EXPECT_FLOAT_EQ(fT, 0.5f);
	TVector4 vA, vB;
	TMath::SegmentSegmentClosestPoints(TVector4(-1, 0, 0, 1), TVector4(1, 0, 0, 1), TVector4(0, -1, 3, 1),
	                                   TVector4(0, 1, 3, 1), vA, vB);
	EXPECT_NEAR(vA.x, 0.0f, 1e-6f);
	EXPECT_NEAR(vB.z, 3.0f, 1e-6f);

	const TVector4 a(0, 0, 0, 1), b(4, 0, 0, 1);
	// The result is in length units, not a fraction, and is clamped to the range 0 to 4.
	EXPECT_FLOAT_EQ(TMath::DistanceAlongSegment(TVector4(2, 3, 0, 1), a, b), 2.0f);
	EXPECT_FLOAT_EQ(TMath::DistanceAlongSegment(TVector4(9, 3, 0, 1), a, b), 4.0f);
	EXPECT_FLOAT_EQ(TMath::DistanceAlongSegment(TVector4(-9, 3, 0, 1), a, b), 0.0f);
}

TEST(TMathGeometry, PlanesAndHalfSpaces)
{
	EXPECT_FALSE(TMath::IsOnPlane({ 0, 1, 0 }, { 0, 0, 0 }, { 0, 0.001f, 0 }));
	EXPECT_TRUE(TMath::IsOnPlane({ 0, 1, 0 }, { 0, 0, 0 }, { 5, 0.0005f, 0 }));
	const TPlane oPlane(0, 1, 0, 0);
	EXPECT_TRUE(TMath::SegmentCrossesPlane(oPlane, { 0, -1, 0 }, { 0, 0, 0 })); // on the plane counts as in front

	bool bCrosses = false;
	const TPlane aPlanes[2] = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 } };
	EXPECT_TRUE(TMath::SphereVsPlanes(aPlanes, 2, TSphere({ -1, 5, 0 }, 1.0f), bCrosses)); // touching from behind
	EXPECT_TRUE(bCrosses);
	// The centre is 1.5 behind the first plane with a radius of 1, so the sphere is wholly behind
	// it and being in front of the second plane does not help.
	EXPECT_FALSE(TMath::SphereVsPlanes(aPlanes, 2, TSphere({ -1.5f, 5, 0 }, 1.0f), bCrosses));
	EXPECT_TRUE(TMath::SphereVsPlanes(aPlanes, 2, TSphere({ 5, 5, 0 }, 1.0f), bCrosses));
	EXPECT_FALSE(bCrosses);

	TVector3 vNormal;
	TMath::TriangleNormal(vNormal, { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 });
	// Collinear points give no direction to normalise, so the result falls back to +z.
	EXPECT_TRUE(vNormal.Equals({ 0, 0, 1 })); // zero cross product
	TPlane oOut;
	TMath::PlaneFromTriangle(oOut, { 0, 2, 0 }, { 0, 2, 1 }, { 1, 2, 0 });
	EXPECT_TRUE(oOut.AsNormal().Equals({ 0, 1, 0 }));
	// D is the dot product of the normal with a point on the plane, 1 * 2 = 2, and not its
	// negative.
	EXPECT_EQ(oOut.GetD(), 2.0f);
}

TEST(TMathGeometry, DegenerateLineReportsAndStaysFinite)
{
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(TMath::ProjectPointOnLine2D({ 1, 1 }, { 1, 1 }, { 3, 3 }), 0.0f);
	EXPECT_TRUE(oCapture.Saw("fDirY * fDirY + fDirX * fDirX > TFLOAT_EPSILON"));
	TFLOAT fT;
	// A segment without length acts as a point: 3 * 3 + 4 * 4 = 25, with the parameter at 0.
	EXPECT_FLOAT_EQ(TMath::PointSegmentDistanceSq(TVector4(3, 4, 0, 1), TVector4(0, 0, 0, 1), TVector4(0, 0, 0, 1), fT), 25.0f);
	EXPECT_EQ(fT, 0.0f);
}

} // namespace
