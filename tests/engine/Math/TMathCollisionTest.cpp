/*
 * Checks overlap tests, ray casts and swept casts of the collision maths against inputs whose
 * answers can be worked out by hand, with most cases placed exactly on a boundary. The box and
 * segment sweeps share an in/out distance: the caller passes the longest reach and a hit lowers
 * it, so the variable is set again before a cast that needs a fresh reach. The last test passes
 * bad arguments while a capture object is alive and looks for the text of the failed conditions.
 */
#include <gtest/gtest.h>

#include "engine/Math/TMathCollision.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

TEST(TMathCollision, SphereOverlapTouchingRule)
{
	// Centres 2 apart and radii adding to 2 means exact contact. The overload taking centres and
	// radii counts it as overlap, the TSphere overload does not, so the two are not
	// interchangeable.
	EXPECT_TRUE(TMath::SphereVsSphere(TVector4(0, 0, 0, 1), 1.0f, TVector4(2, 0, 0, 1), 1.0f));
	EXPECT_FALSE(TMath::SphereVsSphere(TSphere({ 0, 0, 0 }, 1.0f), TSphere({ 2, 0, 0 }, 1.0f)));
	// The free gap is 10 - 1 - 1 = 8. Turned away from the target the sweep returns -1, so callers
	// must check the sign before using the result as a distance.
	EXPECT_EQ(TMath::SphereSweepVsSphere({ 0, 0, 0 }, 1, { 1, 0, 0 }, { 10, 0, 0 }, 1, { 0, 0, 0 }), 8.0f);
	EXPECT_EQ(TMath::SphereSweepVsSphere({ 0, 0, 0 }, 1, { -1, 0, 0 }, { 10, 0, 0 }, 1, { 0, 0, 0 }), -1.0f);
}

TEST(TMathCollision, RayVsSphereRoots)
{
	TFLOAT fT0 = 0, fT1 = 0;
	// Grazing: two equal roots.
	EXPECT_EQ(TMath::RayVsSphere(TVector4(-5, 1, 0, 1), TVector4(1, 0, 0, 0), TVector4(0, 0, 0, 1), 1.0f, fT0, fT1), 2);
	EXPECT_EQ(fT0, fT1);
	EXPECT_EQ(fT0, 5.0f);
	// From inside, centre behind the origin.
	EXPECT_EQ(TMath::RayVsSphere(TVector4(0.5f, 0, 0, 1), TVector4(1, 0, 0, 0), TVector4(0, 0, 0, 1), 2.0f, fT0, fT1), 2);
	// The surface is crossed at x = -2 and x = 2, so from x = 0.5 the roots are -2.5 and 1.5. Both
	// are counted although one lies behind the origin.
	EXPECT_LT(fT0, 0.0f);
	EXPECT_GT(fT1, 0.0f);
	EXPECT_EQ(TMath::RayVsSphere(TVector4(-5, 3, 0, 1), TVector4(1, 0, 0, 0), TVector4(0, 0, 0, 1), 1.0f, fT0, fT1), 0);
}

TEST(TMathCollision, RayVsBoxSlabs)
{
	// An odd starting value shows that a miss leaves the output alone.
	TFLOAT fT = 123.0f;
	EXPECT_FALSE(TMath::RayVsBox({ 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 1, 1, 1 }, fT)); // zero direction: no face
	EXPECT_EQ(fT, 123.0f);
	EXPECT_TRUE(TMath::RayVsBox({ -5, 1, 0 }, { 1, 0, 0 }, { 0, 0, 0 }, { 1, 1, 1 }, fT)); // level with the top face
	EXPECT_EQ(fT, 4.0f);
	EXPECT_TRUE(TMath::RayVsBox({ 0, 0, 0 }, { 1, 0, 0 }, { 0, 0, 0 }, { 1, 1, 1 }, fT));
	// From the centre the entry face x = -1 lies behind the ray, so a hit can carry a negative
	// distance.
	EXPECT_EQ(fT, -1.0f);
}

TEST(TMathCollision, ConesBoxesPlanes)
{
	const TVector4 vApex(0, 0, 0, 1), vDir(0, 0, 1, 0);
	EXPECT_FALSE(TMath::IsPointInCone(vApex, vDir, 0.5f, 10.0f, vApex));
	EXPECT_TRUE(TMath::IsPointInCone(vApex, vDir, 0.5f, 10.0f, TVector4(0, 0, 10, 1)));
	// The sphere's centre is outside the cone, but the apex is only 0.5 from it and so within its
	// radius of 1.
	EXPECT_TRUE(TMath::IsSphereInCone(vApex, TVector4(0, 0, -1, 0), 0.1f, 10.0f, TVector4(0.5f, 0, 0, 1), 1.0f));

	TFLOAT fDistance = 5.0f;
	// The sideways offset 2 equals the summed half extents 1 + 1, so the boxes would only slide
	// past each other, which is no hit.
	EXPECT_FALSE(TMath::BoxSweepVsBox({ 0, 0, 0 }, { 1, 1, 1 }, { 0, 0, 1 }, { 2, 0, 5 }, { 1, 1, 1 }, fDistance, 0.0f, TNULL));
	TVector4 vNormal;
	EXPECT_TRUE(TMath::BoxSweepVsBox({ 0, 0, 0 }, { 1, 1, 1 }, { 0, 0, 1 }, { 0, 0, 5 }, { 1, 1, 1 }, fDistance, 0.0f, &vNormal));
	EXPECT_EQ(fDistance, 3.0f);
	EXPECT_TRUE(vNormal.IsEqual(TVector4(0, 0, -1, 1)));

	TVector3 vOut;
	EXPECT_TRUE(TMath::SegmentVsPlane(TPlane(0, 1, 0, 0), { 0, 2, 0 }, { 0, 0, 0 }, vOut));
	EXPECT_TRUE(vOut.Equals({ 0, 0, 0 }));

	bool bInside = true;
	EXPECT_TRUE(TMath::BoxVsBox({ 0, 0, 0 }, { 1, 1, 1 }, { 2, 0, 0 }, { 1, 1, 1 }, &bInside)); // touching
	EXPECT_TRUE(bInside);                                                                      // not written
	EXPECT_FALSE(TMath::BoxVsBox({ 3, 0, 0 }, { 0.1f, 0.1f, 0.1f }, { 0, 0, 0 }, { 1, 1, 1 }, &bInside));
	EXPECT_FALSE(bInside);
}

TEST(TMathCollision, TriangleCasts)
{
	// Faces +y.
	const TVector4 p0(-10, 0, -10, 1), p1(0, 0, 10, 1), p2(10, 0, -10, 1);
	// The record holds pointers, so the three vertices must outlive it.
	const TTriangleRecord4 oTri = { { &p0, &p1, &p2 } };
	TFLOAT fT = 0;
	EXPECT_TRUE(TMath::RayVsTriangle(TVector4(0, 5, 0, 1), TVector4(0, -1, 0, 0), oTri, fT));
	EXPECT_EQ(fT, 5.0f);
	EXPECT_FALSE(TMath::RayVsTriangle(TVector4(0, -5, 0, 1), TVector4(0, 1, 0, 0), oTri, fT)); // back face

	TFLOAT fDistance = 10.0f;
	EXPECT_TRUE(TMath::BoxSweepVsTriangle(TVector4(0, 1, 0, 1), TVector4(1, 1, 1, 0), TVector4(0, -1, 0, 0), oTri, fDistance));
	EXPECT_EQ(fDistance, 0.0f); // already resting
	fDistance = 10.0f;
	EXPECT_TRUE(TMath::BoxSweepVsTriangle(TVector4(0, 4, 0, 1), TVector4(1, 1, 1, 0), TVector4(0, -1, 0, 0), oTri, fDistance));
	EXPECT_FLOAT_EQ(fDistance, 3.0f);
	fDistance = 2.0f; // never beyond the incoming distance
	EXPECT_FALSE(TMath::BoxSweepVsTriangle(TVector4(0, 4, 0, 1), TVector4(1, 1, 1, 0), TVector4(0, -1, 0, 0), oTri, fDistance));
	EXPECT_EQ(fDistance, 2.0f);

	// An edge swept into a triangle's edge.
	const TVector4 q0(0, 0, 0, 1), q1(0, 0, 4, 1), q2(0, 4, 0, 1);
	const TTriangleRecord4 oWall = { { &q0, &q1, &q2 } };
	fDistance = 10.0f;
	// The moving segment crosses the line of the edge q0 to q2 at y = 1 and has 3 units to travel
	// in x.
	EXPECT_TRUE(TMath::SegmentSweepVsTriangle(TVector4(3, 1, -1, 1), TVector4(3, 1, 1, 1), TVector4(-1, 0, 0, 0), oWall, fDistance));
	EXPECT_FLOAT_EQ(fDistance, 3.0f);
}

TEST(TMathCollision, AssertsReportTheirText)
{
	VarenTest::AssertCapture oCapture;
	TMath::SphereSweepVsSphere({ 0, 0, 0 }, 0.0f, { 1, 0, 0 }, { 10, 0, 0 }, 1, { 0, 0, 0 });
	EXPECT_TRUE(oCapture.Saw("a_fRadA > TFLOAT_EPSILON"));
	// One call breaks two conditions, a half angle above HALF_PI and a direction of length 3. Both
	// must be recorded, so the first report must not end the function.
	TMath::IsPointInCone(TVector4(0, 0, 0, 1), TVector4(0, 0, 3, 0), 2.0f, 1.0f, TVector4(0, 0, 1, 1));
	EXPECT_TRUE(oCapture.Saw("a_fConeFOV < TMath::HALF_PI"));
	EXPECT_TRUE(oCapture.Saw("a_rvConeDirection.IsNormalised()"));
}

} // namespace
