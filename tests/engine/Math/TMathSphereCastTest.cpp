/*
 * Checks casts and overlap tests for spheres and circles against spheres, planes, polygons,
 * triangles, capsules, cylinders and segments, plus a falloff helper. In the casts the distance
 * argument goes in as the length of the move and comes out as the free travel, so it is set again
 * before a new case, and misses are checked to leave it as it was. Expected values are gaps
 * between surfaces, sometimes less a small clearance that the function keeps. Assert captures are
 * opened late in a test, just before the calls whose reports matter.
 */
#include <gtest/gtest.h>

#include "engine/Math/TMath.h"
#include "engine/Math/TMathSphereCast.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

constexpr TFLOAT kTolerance = 1e-5f;
const TVector4 DOWN(0, -1, 0, 0);
// The vertices run in an order whose cross product (B - A) x (C - A) points to +y, agreeing with
// GROUND_PLANE. Changing the order or the plane alone would make the two disagree.
const TVector4 GROUND_A(-5, 0, -5, 1), GROUND_B(0, 0, 5, 1), GROUND_C(5, 0, -5, 1);
// Holds addresses of the three vertices above, the form that the polygon and triangle functions
// take.
const TVector4* const GROUND[3] = { &GROUND_A, &GROUND_B, &GROUND_C };
const TPlane GROUND_PLANE(0, 1, 0, 0);

// One row of the sphere against sphere table. The gap places the target, and the last field is
// what the in/out distance should hold afterwards.
struct SphereCastCase
{
	const char* m_szName;
	TFLOAT m_fGap; // between the surfaces along the motion
	TFLOAT m_fSkin;
	TBOOL m_bHit;
	// For a miss this is the incoming 20, not the gap.
	TFLOAT m_fDistance;
};

TEST(TMathSphereCast, SphereVsSphere)
{
	// The skin is taken off the travel, 10 - 0.5 = 9.5. A gap as small as 0.005 counts as contact
	// and gives 0 instead of a tiny move.
	const SphereCastCase kCases[] = {
		{ "straight at it", 10.0f, 0.0f, TTRUE, 10.0f },
		{ "skin keeps it off", 10.0f, 0.5f, TTRUE, 9.5f },
		{ "within 0.01 of contact", 0.005f, 0.0f, TTRUE, 0.0f },
		{ "beyond the move", 30.0f, 0.0f, TFALSE, 20.0f },
	};
	for (const SphereCastCase& rCase : kCases)
	{
		TFLOAT fDistance = 20.0f;
		TVector4 vNormal(9, 9, 9, 9);
		// Both radii are 1, so the centres are 2 plus the gap apart, and a gap of 10 puts the
		// other sphere at z = 12.
		const TVector4 vOther(0, 0, 2.0f + rCase.m_fGap, 1);
		EXPECT_EQ(TMath::SphereCastVsSphere(TVector4(0, 0, 0, 1), 1.0f, TVector4(0, 0, 1, 0), vOther, 1.0f, fDistance,
		                                    vNormal, rCase.m_fSkin),
		          rCase.m_bHit)
		    << rCase.m_szName;
		EXPECT_NEAR(fDistance, rCase.m_fDistance, kTolerance) << rCase.m_szName;
	}
	TFLOAT fDistance = 20.0f;
	TVector4 vNormal;
	// ASSERT is used because the normal read next is only meaningful after a hit.
	ASSERT_TRUE(TMath::SphereCastVsSphere(TVector4(0, 0, 0, 1), 1.0f, TVector4(0, 0, 1, 0), TVector4(0, 0, 12, 1), 1.0f,
	                                      fDistance, vNormal, 0.0f));
	// The normal points from the sphere that was hit back towards the moving one.
	EXPECT_NEAR(vNormal.z, -1.0f, kTolerance);

	// Moving away: the full move, no hit; overlapping starts are reported.
	VarenTest::AssertCapture oCapture;
	// The target at z = 3 is behind a move along -z. The capture is already open, so the zero
	// count below shows that moving away is valid input and reports nothing.
	fDistance = 5.0f;
	EXPECT_FALSE(TMath::SphereCastVsSphere(TVector4(0, 0, 0, 1), 1.0f, TVector4(0, 0, -1, 0), TVector4(0, 0, 3, 1), 1.0f,
	                                       fDistance, vNormal, 0.0f));
	EXPECT_EQ(fDistance, 5.0f);
	EXPECT_EQ(oCapture.Count(), 0u);
	// Centres 1 apart with radii adding to 2 break the precondition that the spheres start
	// separate. The checked condition shrinks the moving radius by 0.01, which leaves room for
	// spheres that just touch.
	TMath::SphereCastVsSphere(TVector4(0, 0, 0, 1), 1.0f, TVector4(0, 0, 1, 0), TVector4(0, 0, 1, 1), 1.0f, fDistance,
	                          vNormal, 0.0f);
	EXPECT_TRUE(oCapture.Saw("TFALSE == TMath::SphereVsSphere( a_rcCenter, a_fRadius - 0.01f"));
}

TEST(TMathSphereCast, SphereVsPlane)
{
	// Expected travel is height - radius - 0.1, so a height of 3 gives 3 - 1 - 0.1 = 1.9. At 1.05
	// the gap of 0.05 is already inside that clearance and the result is 0, not a negative number.
	// At 20 the plane is 18.9 away, beyond the move of 10.
	struct
	{
		TFLOAT m_fHeight;
		TFLOAT m_fNormalY; // the normal is turned towards the sphere either way
		TBOOL m_bHit;
		TFLOAT m_fDistance;
	} const kCases[] = {
		{ 1.05f, 1.0f, TTRUE, 0.0f }, { 3.0f, 1.0f, TTRUE, 1.9f }, { 3.0f, -1.0f, TTRUE, 1.9f }, { 20.0f, 1.0f, TFALSE, 10.0f },
	};
	for (const auto& rCase : kCases)
	{
		TFLOAT fDistance = 10.0f;
		EXPECT_EQ(TMath::SphereCastVsPlane(TVector4(0, rCase.m_fHeight, 0, 1), DOWN, 1.0f, fDistance, TVector4(0, 0, 0, 1),
		                                   TVector4(0, rCase.m_fNormalY, 0, 0)),
		          rCase.m_bHit);
		EXPECT_FLOAT_EQ(fDistance, rCase.m_fDistance) << rCase.m_fHeight;
	}
	TFLOAT fDistance = 10.0f;
	// A move parallel to the plane never closes the gap of 2, so it must be a miss.
	EXPECT_FALSE(TMath::SphereCastVsPlane(TVector4(0, 3, 0, 1), TVector4(1, 0, 0, 0), 1.0f, fDistance,
	                                      TVector4(0, 0, 0, 1), TVector4(0, 1, 0, 0)));
}

TEST(TMathSphereCast, PointInCapsule)
{
	const TVector4 vStart(0, 0, 0, 1), vAxis(1, 0, 0, 0);
	// The point is exactly one radius from the axis, and the surface counts as inside.
	EXPECT_TRUE(TMath::IsPointInCapsule(TVector4(5, 1, 0, 1), vStart, vAxis, 1.0f, 10.0f));
	// The length of 10 does not include the round end, which reaches to 11, so 11.5 is outside.
	EXPECT_FALSE(TMath::IsPointInCapsule(TVector4(11.5f, 0, 0, 1), vStart, vAxis, 1.0f, 10.0f));
	// Length 0 is a sphere at start.
	EXPECT_TRUE(TMath::IsPointInCapsule(TVector4(0, 1, 0, 1), vStart, vAxis, 1.0f, 0.0f));
	EXPECT_FALSE(TMath::IsPointInCapsule(TVector4(1.5f, 0, 0, 1), vStart, vAxis, 1.0f, 0.0f));
}

TEST(TMathSphereCast, SphereVsPolygonAndTriangle)
{
	TFLOAT fDistance = 10.0f;
	TVector4 vNormal;
	ASSERT_TRUE(TMath::SphereVsPolygon(TVector3(0, 0.5f, 0), 1.0f, fDistance, vNormal, GROUND, GROUND_PLANE, 3, 0.0f));
	// The distance returned is from the sphere's centre to the polygon, not the depth of overlap.
	// Here both would be 0.5; the triangle case at the end of this test tells them apart.
	EXPECT_EQ(fDistance, 0.5f);
	EXPECT_TRUE(vNormal.IsEqual(TVector4(0, 1, 0, 1)));

	// Off the edge z = -5: the nearest edge gives the distance.
	fDistance = 10.0f;
	// This overload takes no plane. The centre lies in the triangle's plane but 0.5 outside the
	// edge.
	ASSERT_TRUE(TMath::SphereVsPolygon(TVector3(0, 0, -5.5f), 1.0f, fDistance, vNormal, GROUND, 3, 0.0f));
	EXPECT_NEAR(fDistance, 0.5f, kTolerance);
	// Out of reach, and a reach lowered by the entry distance.
	fDistance = 10.0f;
	EXPECT_FALSE(TMath::SphereVsPolygon(TVector3(0, 2, 0), 1.0f, fDistance, vNormal, GROUND, GROUND_PLANE, 3, 0.0f));
	// The incoming distance is a second limit beside the radius: the polygon is 0.5 away, within
	// the radius of 1 but beyond 0.4.
	fDistance = 0.4f;
	EXPECT_FALSE(TMath::SphereVsPolygon(TVector3(0, 0.5f, 0), 1.0f, fDistance, vNormal, GROUND, GROUND_PLANE, 3, 0.0f));

	const TTriangleRecord4 oTriangle = { { &GROUND_A, &GROUND_B, &GROUND_C } };
	fDistance = 10.0f;
	ASSERT_TRUE(TMath::SphereVsTriangle(TVector3(1, 0.25f, 0), 1.0f, fDistance, vNormal, oTriangle, 3, 0.0f));
	// A height of 0.25 gives 0.25, while the overlap depth would have been 0.75.
	EXPECT_EQ(fDistance, 0.25f);
}

TEST(TMathSphereCast, SphereVsTriangleCast)
{
	// Values that no unit normal can have, so a write on a miss would show.
	TVector4 vNormal(9, 9, 9, 9);
	TFLOAT fDistance = 10.0f;
	// Falling onto the interior from a centre height of 3.
	EXPECT_EQ(TMath::SphereCastVsTriangle(TVector4(0, 3, 0, 1), 1.0f, DOWN, GROUND, fDistance, GROUND_PLANE, vNormal),
	          TMath::SPHERECAST_FACE);
	// The plain gap is 3 - 1 = 2, and the cast stops 0.005 short of it.
	EXPECT_NEAR(fDistance, 1.995f, kTolerance);
	EXPECT_TRUE(vNormal == TVector4(0, 1, 0, 0));

	// Leaving the plane: nothing, and the outputs stay.
	vNormal.Set(9, 9, 9, 9);
	fDistance = 10.0f;
	EXPECT_EQ(TMath::SphereCastVsTriangle(TVector4(0, 3, 0, 1), 1.0f, TVector4(0, 1, 0, 0), GROUND, fDistance,
	                                      GROUND_PLANE, vNormal),
	          0);
	EXPECT_EQ(fDistance, 10.0f);
	EXPECT_TRUE(vNormal.IsEqual(TVector4(9, 9, 9, 9)));

	// Passing beside the triangle: a miss restores the distance exactly.
	fDistance = 10.0f;
	EXPECT_EQ(TMath::SphereCastVsTriangle(TVector4(20, 3, 0, 1), 1.0f, DOWN, GROUND, fDistance, GROUND_PLANE, vNormal),
	          0);
	// Compared exactly, since the caller's value must come back and not one rebuilt by arithmetic.
	EXPECT_EQ(fDistance, 10.0f);

	// Sliding along x into the vertex (5, 0, -5) at the sphere's equator height.
	const TTriangleRecord4 oTriangle = { { &GROUND_A, &GROUND_B, &GROUND_C } };
	fDistance = 10.0f;
	TINT iResult = TMath::SphereCastVsTriangle(TVector4(0, 0.5f, -5.5f, 1), 1.0f, TVector4(1, 0, 0, 0), oTriangle,
	                                           fDistance, GROUND_PLANE, vNormal);
	// The result is a set of flags, so it is masked and tested instead of compared with one value.
	// An edge or a vertex contact is accepted here.
	EXPECT_NE(iResult & (TMath::SPHERECAST_VERTEX | TMath::SPHERECAST_EDGE), 0);
	EXPECT_LT(fDistance, 10.0f);
	// A usable contact normal opposes the motion, so its dot product with the direction is
	// negative.
	EXPECT_LT(TVector4::DotProduct3(vNormal, TVector4(1, 0, 0, 0)), 0.0f);
}

TEST(TMathSphereCast, CapsulesAndCylinders)
{
	// A capsule along z through (0, 0, 10); contact radius 2 from its axis.
	const TVector4 vCapStart(0, 0, 5, 1), vCapAxis(0, 0, 1, 0);
	TFLOAT fDistance = 20.0f;
	TVector4 vNormal;
	ASSERT_TRUE(TMath::SphereCastVsCapsule(TVector4(-10, 0, 10, 1), TVector4(1, 0, 0, 0), vCapStart, 2.0f, vCapAxis,
	                                       10.0f, fDistance, vNormal, 0.0f));
	// The surface is met at x = -2, so from x = -10 the travel is 8. The call has no argument for
	// a moving radius: the radius of 2 has to include it already.
	EXPECT_NEAR(fDistance, 8.0f, 1e-3f);
	EXPECT_NEAR(vNormal.x, -1.0f, 1e-4f);
	// Length 0: a sphere at the start.
	fDistance = 20.0f;
	ASSERT_TRUE(TMath::SphereCastVsCapsule(TVector4(-10, 0, 5, 1), TVector4(1, 0, 0, 0), vCapStart, 2.0f, vCapAxis, 0.0f,
	                                       fDistance, vNormal, 0.0f));
	EXPECT_NEAR(fDistance, 8.0f, 1e-3f);
	// Out of reach of the move.
	fDistance = 5.0f;
	EXPECT_FALSE(TMath::SphereCastVsCapsule(TVector4(-10, 0, 10, 1), TVector4(1, 0, 0, 0), vCapStart, 2.0f, vCapAxis,
	                                        10.0f, fDistance, vNormal, 0.0f));
	// The contact at 8 lies beyond a move of 5, so the incoming distance stays.
	EXPECT_EQ(fDistance, 5.0f);

	// From inside: where a move of 3 along x leaves it.
	fDistance = 3.0f;
	// The second argument is the whole displacement here, not a unit direction. Starting on the
	// axis, a move of 3 leaves the radius of 2 after 2 units.
	ASSERT_TRUE(TMath::SphereCastVsCapsuleFromInside(TVector4(0, 0, 10, 1), TVector4(3, 0, 0, 0), vCapStart, 2.0f,
	                                                 vCapAxis, 10.0f, fDistance, vNormal, 0.0f));
	EXPECT_NEAR(fDistance, 2.0f, 1e-3f);
	// A displacement of 1 ends inside the radius of 2, so there is no exit to report.
	EXPECT_FALSE(TMath::SphereCastVsCapsuleFromInside(TVector4(0, 0, 10, 1), TVector4(1, 0, 0, 0), vCapStart, 2.0f,
	                                                  vCapAxis, 10.0f, fDistance, vNormal, 0.0f));

	TFLOAT fDepth = 10.0f;
	ASSERT_TRUE(TMath::SphereVsCapsule(TVector4(1.5f, 0, 10, 1), 1.0f, vCapStart, 1.0f, vCapAxis, 10.0f, fDepth, vNormal,
	                                   0.0f));
	EXPECT_NEAR(fDepth, 0.5f, kTolerance);
	EXPECT_NEAR(vNormal.x, 1.0f, kTolerance);
	// The incoming value is a limit here too: this pose gives 0.5, so a limit of 0.25 refuses the
	// same contact and is left unchanged.
	fDepth = 0.25f;
	EXPECT_FALSE(TMath::SphereVsCapsule(TVector4(1.5f, 0, 10, 1), 1.0f, vCapStart, 1.0f, vCapAxis, 10.0f, fDepth, vNormal,
	                                    0.0f));
	EXPECT_EQ(fDepth, 0.25f);

	// An upright cylinder of radius 1 and height 4; a sphere of radius 1 coming along x.
	fDistance = 20.0f;
	ASSERT_TRUE(TMath::SphereCastVsCylinder(TVector4(-10, 2, 0, 1), 1.0f, TVector4(1, 0, 0, 0), TVector4(0, 0, 0, 1),
	                                        1.0f, TVector4(0, 1, 0, 0), 4.0f, fDistance, vNormal, 0.0f));
	// From x = -10 the centre travels until it is 1 + 1 = 2 from the axis, which is 8 units.
	EXPECT_NEAR(fDistance, 8.0f, 1e-3f);
	EXPECT_NEAR(vNormal.x, -1.0f, 1e-4f);
	fDistance = 5.0f;
	EXPECT_FALSE(TMath::SphereCastVsCylinder(TVector4(-10, 2, 0, 1), 1.0f, TVector4(1, 0, 0, 0), TVector4(0, 0, 0, 1),
	                                         1.0f, TVector4(0, 1, 0, 0), 4.0f, fDistance, vNormal, 0.0f));
	EXPECT_EQ(fDistance, 5.0f);
	// Already touching and moving in: a negative distance and the push-out normal.
	fDistance = 5.0f;
	ASSERT_TRUE(TMath::SphereCastVsCylinder(TVector4(-1.5f, 2, 0, 1), 1.0f, TVector4(1, 0, 0, 0), TVector4(0, 0, 0, 1),
	                                        1.0f, TVector4(0, 1, 0, 0), 4.0f, fDistance, vNormal, 0.0f));
	// The centre is 1.5 from the axis where contact needs 2, so the distance is 1.5 - 2 = -0.5.
	// Callers must be ready for a hit with a negative distance.
	EXPECT_NEAR(fDistance, -0.5f, kTolerance);
	EXPECT_NEAR(vNormal.x, -1.0f, kTolerance);
	// Height 0: a sphere at the base.
	fDistance = 20.0f;
	ASSERT_TRUE(TMath::SphereCastVsCylinder(TVector4(-10, 0, 0, 1), 1.0f, TVector4(1, 0, 0, 0), TVector4(0, 0, 0, 1),
	                                        1.0f, TVector4(0, 1, 0, 0), 0.0f, fDistance, vNormal, 0.0f));
	EXPECT_NEAR(fDistance, 8.0f, 1e-3f);

	VarenTest::AssertCapture oCapture;
	// A move of zero length breaks the precondition that the incoming distance is positive.
	fDistance = 0.0f;
	TMath::SphereCastVsCylinder(TVector4(-10, 2, 0, 1), 1.0f, TVector4(1, 0, 0, 0), TVector4(0, 0, 0, 1), 1.0f,
	                            TVector4(0, 1, 0, 0), 4.0f, fDistance, vNormal, 0.0f);
	EXPECT_TRUE(oCapture.Saw("a_rfDistance > 0.0f"));
}

TEST(TMathSphereCast, CircleCastVsSegment)
{
	// The segment x = 0, y in [0, 10]; a circle of radius 1.
	const TVector2 vA(0, 0), vB(0, 10);
	// With a radius of 1, "face on" travels 5 - 1 = 4. "Cap at a" passes 0.5 below the end, so
	// contact comes sqrt(1 - 0.25) = 0.8660254 before x = 0. "Past the end a" passes 2 below it
	// and misses. "Too short" would need 14 units. Misses expect the incoming 10.
	struct
	{
		const char* m_szName;
		TVector2 m_vCentre;
		TVector2 m_vDir;
		TBOOL m_bHit;
		TFLOAT m_fDistance;
	} const kCases[] = {
		{ "face on", TVector2(-5, 5), TVector2(1, 0), TTRUE, 4.0f },
		{ "past the end a", TVector2(-5, -2), TVector2(1, 0), TFALSE, 10.0f },
		{ "cap at a", TVector2(-5, -0.5f), TVector2(1, 0), TTRUE, 5.0f - 0.8660254f },
		{ "along the line into a", TVector2(0, -5), TVector2(0, 1), TTRUE, 4.0f },
		{ "too short", TVector2(-15, 5), TVector2(1, 0), TFALSE, 10.0f },
	};
	for (const auto& rCase : kCases)
	{
		TFLOAT fDistance = 10.0f;
		EXPECT_EQ(TMath::CircleCastVsSegment2D(rCase.m_vCentre, rCase.m_vDir, fDistance, vA, vB, 1.0f), rCase.m_bHit)
		    << rCase.m_szName;
		EXPECT_NEAR(fDistance, rCase.m_fDistance, 1e-4f) << rCase.m_szName;
	}
}

TEST(TMathSphereCast, CircleVsSegmentPush)
{
	// The segment y = 0, x in [0, 10], its normal +y; circles below it are pushed out.
	const TVector2 vA(0, 0), vB(10, 0), vNormal(0, 1);
	// Each push carries the centre out of the offset shape along the given direction, plus 0.01.
	// From y = -0.5 to y = 1 is 1.5. Beyond b, the end circle reaches x = 11, which is 0.5 from
	// 10.5. Sideways past a, the centre first goes 0.5 to x = 0 and then 0.8660254 more, because
	// it is still 0.5 below the end.
	struct
	{
		const char* m_szName;
		TVector2 m_vCentre;
		TVector2 m_vDir;
		TBOOL m_bPushed;
		TFLOAT m_fDistance;
	} const kCases[] = {
		{ "up through the middle", TVector2(5, -0.5f), TVector2(0, 1), TTRUE, 1.5f + 0.01f },
		{ "clear of the offset side", TVector2(5, 1.5f), TVector2(0, 1), TFALSE, 0.0f },
		{ "beyond b, inside its circle", TVector2(10.5f, 0), TVector2(1, 0), TTRUE, 0.5f + 0.01f },
		{ "beyond b, out of reach", TVector2(12, 0), TVector2(1, 0), TFALSE, 0.0f },
		{ "before a, inside its circle", TVector2(-0.5f, 0), TVector2(-1, 0), TTRUE, 0.5f + 0.01f },
		{ "sideways past a", TVector2(0.5f, -0.5f), TVector2(-1, 0), TTRUE, 0.5f + 0.8660254f + 0.01f },
	};
	for (const auto& rCase : kCases)
	{
		// Starts at 99 because this function writes 0 when no push is needed, unlike the casts,
		// which leave their distance alone on a miss.
		TFLOAT fDistance = 99.0f;
		EXPECT_EQ(TMath::CircleVsSegmentPush2D(vA, vB, 1.0f, vNormal, rCase.m_vDir, rCase.m_vCentre, fDistance),
		          rCase.m_bPushed)
		    << rCase.m_szName;
		EXPECT_NEAR(fDistance, rCase.m_fDistance, 1e-4f) << rCase.m_szName;
	}
}

TEST(TMathSphereCast, DirectionalFalloff)
{
	const TVector4 vDir(0, 0, 1, 0);
	TFLOAT fAmount = -1.0f;
	TVector4 vOut(9, 9, 9, 9);
	// In front of the plane: s = 0, k = start.
	TMath::DirectionalFalloff(TVector4(1, 0, 0, 1), vDir, 2.0f, 5.0f, 1.0f, fAmount, vOut, 0.5f, 0.5f, 1.0f);
	// The factor 4 is the complete distance less the distance covered, 5 - 1, and 2 is the
	// strength passed in, so the amount is 0.75 * 4 * 2 = 6.
	EXPECT_FLOAT_EQ(fAmount, (1.0f - 0.25f) * 4.0f * 2.0f);
	// This is the x of a vector with components 1 and 0.5 after normalising, its length being
	// sqrt(1 + 0.25).
	EXPECT_NEAR(vOut.x, 1.0f / TMath::Sqrt(1.25f), kTolerance);
	TMath::DirectionalFalloff(TVector4(1, 0, 0, 1), vDir, 2.0f, 5.0f, 1.0f, fAmount, vOut, TTRUE, 0.5f, 0.5f, 1.0f);
	// The overload with the extra flag uses 0.5 in place of 0.75, giving 4.
	EXPECT_FLOAT_EQ(fAmount, 0.5f * 4.0f * 2.0f);
	// At the limit behind the plane: nothing.
	vOut.Set(9, 9, 9, 9);
	TMath::DirectionalFalloff(TVector4(0, 0, -1, 1), vDir, 2.0f, 5.0f, 1.0f, fAmount, vOut, 0.5f, 0.5f, 1.0f);
	EXPECT_EQ(fAmount, 0.0f);
	// With nothing to apply the direction is not written, so callers must look at the amount
	// before using it.
	EXPECT_TRUE(vOut.IsEqual(TVector4(9, 9, 9, 9)));
	// Covered beyond the complete distance: never negative.
	TMath::DirectionalFalloff(TVector4(1, 0, 0, 1), vDir, 2.0f, 5.0f, 6.0f, fAmount, vOut, 0.5f, 0.5f, 1.0f);
	// 5 - 6 would be -1, and the amount is held at 0.
	EXPECT_EQ(fAmount, 0.0f);

	TVector4 vTarget, vBase;
	TMath::DirectionalFalloffOffset(TVector4(0, 0, -2, 1), vDir, 1.0f, 5.0f, 2.0f, vTarget, vBase);
	// The base is the position moved back against the direction by 2, from z = -2 to z = -4.
	EXPECT_TRUE(vBase == TVector4(0, 0, -4, 1));
	EXPECT_TRUE(vTarget == vBase); // beyond the limit: no offset, and no stray direction

	VarenTest::AssertCapture oCapture;
	TMath::DirectionalFalloff(TVector4(1, 0, 0, 1), vDir, 2.0f, -1.0f, 0.0f, fAmount, vOut, 0.5f, 0.5f, 1.0f);
	EXPECT_TRUE(oCapture.Saw("a_fCompleteDist >= 0.0f"));
}

} // namespace
