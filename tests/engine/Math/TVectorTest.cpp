/*
 * Checks the vector, plane and sphere types against results worked out by hand. The TVector4
 * operations and the scalar results are tables: each row holds a name, a function that builds its
 * own operands and an expected value, and one loop per table runs the rows and prints the name on
 * failure. Both loops run under an AssertCapture whose count must stay at zero, so degenerate
 * inputs such as zero vectors have to be handled without an engine assertion. The remaining tests
 * cover layout, tolerances, comparisons and the smaller types directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Math/TMath.h"
#include "engine/Math/TVector2.h"
#include "engine/Math/TVector3.h"
#include "engine/Math/TVector4.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

constexpr float kVectorTolerance = 1e-5f;

void ExpectNear4(const TVector4& a_rvActual, const TVector4& a_rvExpected, const char* a_szName)
{
	EXPECT_NEAR(a_rvActual.x, a_rvExpected.x, kVectorTolerance) << a_szName;
	EXPECT_NEAR(a_rvActual.y, a_rvExpected.y, kVectorTolerance) << a_szName;
	EXPECT_NEAR(a_rvActual.z, a_rvExpected.z, kVectorTolerance) << a_szName;
	EXPECT_EQ(a_rvActual.w, a_rvExpected.w) << a_szName; // w is carried, never computed
}

TEST(TVector4, LayoutAndConstants)
{
	EXPECT_EQ(sizeof(TVector4), 16u);
	EXPECT_EQ(alignof(TVector4), 16u);
	EXPECT_TRUE(TVector4::VEC_ZERO.IsEqual(TVector4(0, 0, 0, 1)));
	EXPECT_TRUE(TVector4::VEC_NEGY.IsEqual(TVector4(0, -1, 0, 1)));
	EXPECT_TRUE(TVector3::VEC_NEGZ.Equals(TVector3(0, 0, -1)));
	TVector4 v(1, 2, 3, 4);
	// AsVector3 gives access to the same storage, so Set through it changes x, y and z of v and
	// leaves w at 4.
	v.AsVector3().Set(7, 8, 9);
	EXPECT_TRUE(v.IsEqual(TVector4(7, 8, 9, 4)));
	EXPECT_EQ(v.AsArray()[3], 4.0f);
}

struct Vector4Case
{
	const char* m_szName;
	// A lambda without captures converts to a plain function pointer, so the operation runs when
	// the test calls it, under its AssertCapture, and not while the table is being initialised.
	TVector4 (*m_fnCompute)();
	TVector4 m_vExpected;
};

// The rows settle what happens to w and to degenerate input. A sum takes w from its left operand,
// OrthoNormalise from its second (5 and 2 give 2). Operations ending in 4 include w, and so does
// Abs. A zero vector normalises to +z, while Normalise4 leaves it zero and Divide4 by zero changes
// nothing. NormaliseXZ drops y: (3, 7, 4) has length 5 in the plane and becomes (0.6, 0, 0.8).
// Lerp does not clamp its factor: 1.5 towards (2, 4, 6) gives (3, 6, 9).
const Vector4Case kVector4Cases[] = {
    {"Normalise of zero", [] { return TVector4(0, 0, 0, 5).Normalise(); }, TVector4(0, 0, 1, 5)},
    {"Normalise", [] { return TVector4(0, 3, 4, 2).Normalise(); }, TVector4(0, 0.6f, 0.8f, 2)},
    {"NormaliseXZ of vertical", [] { TVector4 v(0, 7, 0, 1); v.NormaliseXZ(); return v; }, TVector4(0, 0, 1, 1)},
    {"NormaliseXZ", [] { TVector4 v(3, 7, 4, 1); v.NormaliseXZ(); return v; }, TVector4(0.6f, 0, 0.8f, 1)},
    {"NormaliseMag", [] { TVector4 v(3, 0, 4, 0); v.NormaliseMag(); return v; }, TVector4(0.6f, 0, 0.8f, 0)},
    {"Divide4 by zero", [] { return TVector4(1, 2, 3, 4).Divide4(0.0f); }, TVector4(1, 2, 3, 4)},
    {"Normalise4 of zero", [] { return TVector4(0, 0, 0, 0).Normalise4(); }, TVector4(0, 0, 0, 0)},
    {"Normalise4", [] { return TVector4(0, 0, 0, -2).Normalise4(); }, TVector4(0, 0, 0, -1)},
    {"Sum keeps the left w", [] { return TVector4(1, 2, 3, 1) + TVector4(1, 1, 1, 0); }, TVector4(2, 3, 4, 1)},
    {"Sum swapped", [] { return TVector4(1, 1, 1, 0) + TVector4(1, 2, 3, 1); }, TVector4(2, 3, 4, 0)},
    {"Difference", [] { return TVector4(1, 2, 3, 1) - TVector4(1, 1, 1, 0); }, TVector4(0, 1, 2, 1)},
    {"Cross x y", [] { return TVector4().CrossProduct(TVector4(1, 0, 0, 7), TVector4(0, 1, 0, 3)); },
     TVector4(0, 0, 1, 7)},
    {"Cross into an operand", [] { TVector4 v(1, 0, 0, 7); return v.CrossProduct(v, TVector4(0, 1, 0, 3)); },
     TVector4(0, 0, 1, 7)},
    {"ClampMagnitude inside", [] { return TVector4(3, 0, 4, 1).ClampMagnitude(5); }, TVector4(3, 0, 4, 1)},
    {"ClampMagnitude outside", [] { return TVector4(6, 0, 8, 1).ClampMagnitude(5); }, TVector4(3, 0, 4, 1)},
    {"ClampMagnitudeXZ keeps y", [] { return TVector4(6, 9, 8, 1).ClampMagnitudeXZ(5); }, TVector4(3, 9, 4, 1)},
    {"RotateY quarter", [] { return TVector4(1, 0, 0, 1).RotateY(TMath::HALF_PI); }, TVector4(0, 0, -1, 1)},
    {"RotateX quarter", [] { return TVector4(0, 1, 0, 1).RotateX(TMath::HALF_PI); }, TVector4(0, 0, 1, 1)},
    {"RotateZ quarter", [] { return TVector4(1, 0, 0, 1).RotateZ(TMath::HALF_PI); }, TVector4(0, 1, 0, 1)},
    {"RotateAroundAxis like RotateZ",
     [] { return TVector4(1, 0, 0, 3).RotateAroundAxis(TVector4(0, 0, 1, 0), TMath::HALF_PI); }, TVector4(0, 1, 0, 3)},
    {"RotateAroundAxis keeps the axis part",
     [] { return TVector4(1, 0, 2, 3).RotateAroundAxis(TVector4(0, 0, 1, 0), TMath::PI); }, TVector4(-1, 0, 2, 3)},
    {"RotateAroundAxis static",
     [] {
	     // vOut starts with 9s so that a component left unwritten would show. The expected w of 0
	     // is that of the rotated vector, not the axis's 1.
	     TVector4 vOut(9, 9, 9, 9);
	     TVector4::RotateAroundAxis(TVector4(0, 1, 0, 0), TVector4(1, 0, 0, 1), TMath::HALF_PI, vOut);
	     return vOut;
     },
     TVector4(0, 0, 1, 0)},
    {"OrthoNormalise", [] { return TVector4().OrthoNormalise(TVector4(1, 1, 0, 5), TVector4(0, 1, 0, 2)); },
     TVector4(1, 0, 0, 2)},
    {"OrthoNormalise of parallel vectors", [] { return TVector4().OrthoNormalise(TVector4(0, 2, 0, 5), TVector4(0, 1, 0, 2)); },
     TVector4(0, 0, 1, 2)},
    {"Lerp keeps a.w", [] { return TVector4().Lerp(TVector4(0, 0, 0, 1), TVector4(2, 4, 6, 0), 1.5f); },
     TVector4(3, 6, 9, 1)},
    {"Lerp4", [] { return TVector4().Lerp4(TVector4(0, 0, 0, 1), TVector4(2, 4, 6, 0), 0.5f); },
     TVector4(1, 2, 3, 0.5f)},
    {"Multiply by a vector", [] { return TVector4(1, 2, 3, 4).Multiply(TVector4(2, 2, 2, 2)); }, TVector4(2, 4, 6, 4)},
    {"Multiply4", [] { return TVector4(1, 2, 3, 4).Multiply4(2.0f); }, TVector4(2, 4, 6, 8)},
    {"Divide", [] { return TVector4().Divide(TVector4(2, 4, 6, 8), 2.0f); }, TVector4(1, 2, 3, 8)},
    {"Abs covers w", [] { return TVector4(-1, 2, -3, -4).Abs(); }, TVector4(1, 2, 3, 4)},
    {"Abs3 keeps w", [] { return TVector4(-1, 2, -3, -4).Abs3(); }, TVector4(1, 2, 3, -4)},
    {"Negate4", [] { return TVector4(1, -2, 3, 4).Negate4(); }, TVector4(-1, 2, -3, -4)},
};

TEST(TVector4, OperationsTable)
{
	VarenTest::AssertCapture oCapture;
	for (const Vector4Case& rCase : kVector4Cases) ExpectNear4(rCase.m_fnCompute(), rCase.m_vExpected, rCase.m_szName);
	EXPECT_EQ(oCapture.Count(), 0u);
}

struct VectorScalarCase
{
	const char* m_szName;
	float (*m_fnCompute)();
	float m_fExpected;
};

// Headings behave like atan2(x, z): +z is 0, +x is half pi, -x is minus half pi, and (-1, -1)
// gives -0.75 pi. The zero vector is the special case, expected at minus half pi. NormaliseMag and
// NormaliseXZ return the length from before the change, so (3, 0, 4) returns 5. AngleBetween
// divides the lengths out, so (-2, 0, 0) is still pi away from (1, 0, 0).
const VectorScalarCase kScalarCases[] = {
    {"NormaliseMag of zero", [] { TVector4 v(0, 0, 0, 1); return v.NormaliseMag(); }, 0.0f},
    {"NormaliseMag", [] { TVector4 v(3, 0, 4, 0); return v.NormaliseMag(); }, 5.0f},
    {"NormaliseXZ of vertical", [] { TVector4 v(0, 7, 0, 1); return v.NormaliseXZ(); }, 0.0f},
    {"NormaliseXZ", [] { TVector4 v(3, 7, 4, 1); return v.NormaliseXZ(); }, 5.0f},
    {"Angle to the opposite", [] { return TVector4(1, 0, 0, 0).AngleBetween(TVector4(-2, 0, 0, 0)); }, TMath::PI},
    {"Angle to a perpendicular", [] { return TVector4(1, 0, 0, 0).AngleBetween(TVector4(0, 3, 0, 0)); }, TMath::HALF_PI},
    {"Angle to itself", [] { TVector4 v(0.1f, 0.7f, 0.3f, 0); return v.AngleBetween(v); }, 0.0f},
    {"Angle of TVector3", [] { return TVector3(1, 0, 0).AngleBetween(TVector3(-2, 0, 0)); }, TMath::PI},
    {"Heading -z", [] { return TVector4(0, 5, -1, 0).HeadingXZ(); }, TMath::PI},
    {"Heading -x", [] { return TVector4(-1, 5, 0, 0).HeadingXZ(); }, -TMath::HALF_PI},
    {"Heading +x", [] { return TVector4(1, 0, 0, 0).HeadingXZ(); }, TMath::HALF_PI},
    {"Heading of zero", [] { return TVector4(0, 0, 0, 0).HeadingXZ(); }, -TMath::HALF_PI},
    {"Heading +z", [] { return TVector4(0, 0, 2, 0).HeadingXZ(); }, 0.0f},
    {"Heading -x-z", [] { return TVector4(-1, 0, -1, 0).HeadingXZ(); }, -0.75f * TMath::PI},
    {"Heading +x-z", [] { return TVector4(1, 0, -1, 0).HeadingXZ(); }, 0.75f * TMath::PI},
    {"Heading +x+z", [] { return TVector4(1, 0, 1, 0).HeadingXZ(); }, 0.25f * TMath::PI},
    {"Magnitude4 covers w", [] { return TVector4(0, 0, 3, 4).Magnitude4(); }, 5.0f},
    {"DotProduct4", [] { return TVector4::DotProduct4(TVector4(1, 2, 3, 4), TVector4(1, 1, 1, 2)); }, 14.0f},
    {"DotProduct3 ignores w", [] { return TVector4(1, 2, 3, 4).DotProduct3(TVector4(1, 1, 1, 2)); }, 6.0f},
    {"DistanceXZ", [] { return TVector4::DistanceXZ(TVector4(1, 5, 1, 1), TVector4(4, -5, 5, 1)); }, 5.0f},
    {"DistanceSq", [] { return TVector4::DistanceSq(TVector4(1, 1, 1, 1), TVector4(2, 3, 4, 0)); }, 14.0f},
    {"Distance", [] { return TVector4::Distance(TVector4(0, 0, 0, 1), TVector4(0, 3, 4, 0)); }, 5.0f},
    {"Rotate 2D", [] { TVector2 v(1, 0); v.Rotate(TMath::HALF_PI); return v.y; }, -1.0f},
    {"Distance 2D", [] { return TVector2::Distance(TVector2(1, 1), TVector2(4, 5)); }, 5.0f},
};

TEST(TVector4, ScalarResultsTable)
{
	VarenTest::AssertCapture oCapture;
	for (const VectorScalarCase& rCase : kScalarCases)
		EXPECT_NEAR(rCase.m_fnCompute(), rCase.m_fExpected, kVectorTolerance) << rCase.m_szName;
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST(TVector4, AngleBetweenClampsRoundingOvershoot)
{
	// A quotient just above 1 (rounding) must not reach ACos and its domain assertion.
	VarenTest::AssertCapture oCapture;
	for (float fX = 0.1f; fX < 3.0f; fX += 0.0137f)
	{
		TVector4 v(fX, 0.3f * fX + 0.01f, 1.7f, 0.0f);
		// The limit is wide because the arc cosine is steep near 1: a quotient just 6e-8 below 1
		// already gives an angle of about 3.5e-4. A NaN would fail the comparison too.
		EXPECT_EQ(v.AngleBetween(v) < 1e-3f, true) << fX;
	}
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST(TVector4, IsNormalisedBoundsAreStrict)
{
	const float fT = 0.05f;
	const float fUpper = 1.0f + fT;
	const float fLower = 1.0f - fT;
	// A length exactly on a limit counts as outside: with a tolerance of 0.05, lengths 1.05 and
	// 0.95 are refused while 1.04 passes.
	EXPECT_FALSE(TVector4(fUpper, 0, 0, 1).IsNormalised(fT));
	EXPECT_FALSE(TVector4(0, fLower, 0, 1).IsNormalised(fT));
	EXPECT_TRUE(TVector4(0, 0, 1.04f, 1).IsNormalised(fT));
	EXPECT_TRUE(TVector4(0, 0, 0.96f, 1).IsNormalised());
	EXPECT_FALSE(TVector3(fUpper, 0, 0).IsNormalised(fT));
	EXPECT_FALSE(TVector2(0, fLower).IsNormalised(fT));
	EXPECT_TRUE(TVector2(0, 1.04f).IsNormalised(fT));
}

TEST(TVector4, ComparisonsAndBounds)
{
	// operator== leaves w out of the comparison, IsEqual includes it.
	EXPECT_TRUE(TVector4(1, 2, 3, 4) == TVector4(1, 2, 3, 5));
	EXPECT_FALSE(TVector4(1, 2, 3, 4).IsEqual(TVector4(1, 2, 3, 5)));
	// The limit of 1e10 is itself still accepted, and w counts too.
	EXPECT_TRUE(TVector4(1e10f, -1e10f, 0, 0).IsReasonable());
	EXPECT_FALSE(TVector4(0, 0, 0, 2e10f).IsReasonable());
	EXPECT_FALSE(TVector4(0, -2e10f, 0, 0).IsReasonable());
	// A NaN must count as outside, although it is neither above nor below the limit.
	EXPECT_FALSE(TVector4(0, std::nanf(""), 0, 0).IsWithin(1.0f));
	EXPECT_TRUE(TVector4(1, -1, 0.5f, 1).IsWithin(1.0f));
}

TEST(TVector3, NormaliseClampAndRotate)
{
	EXPECT_TRUE(TVector3(0, 0, 0).Normalise().Equals(TVector3(0, 0, 1)));
	TVector3 v(0, 3, 4);
	v.Normalise();
	EXPECT_NEAR(v.y, 0.6f, kVectorTolerance);
	EXPECT_NEAR(v.z, 0.8f, kVectorTolerance);
	EXPECT_TRUE(TVector3(-5, 0.5f, 5).Clamp(-1, 1).Equals(TVector3(-1, 0.5f, 1)));
	EXPECT_TRUE(TVector3(-5, 2, -1).Abs().Equals(TVector3(5, 2, 1)));
	// Same turning sense as the TVector4 rows: a quarter turn takes x to -z about y, x to y about
	// z, and y to z about x.
	TVector3 vRotated = TVector3(1, 0, 0).RotateY(TMath::HALF_PI);
	EXPECT_NEAR(vRotated.z, -1.0f, kVectorTolerance);
	vRotated = TVector3(1, 0, 0).RotateZ(TMath::HALF_PI);
	EXPECT_NEAR(vRotated.y, 1.0f, kVectorTolerance);
	vRotated = TVector3(0, 1, 0).RotateX(TMath::HALF_PI);
	EXPECT_NEAR(vRotated.z, 1.0f, kVectorTolerance);
	TVector3 vLerp(2, 2, 2);
	// The start point is the vector itself: halfway from (2, 2, 2) to (4, 6, 2) is (3, 4, 2).
	EXPECT_TRUE(vLerp.Lerp(TVector3(4, 6, 2), 0.5f).Equals(TVector3(3, 4, 2)));
	EXPECT_TRUE(TVector3(TVector4(1, 2, 3, 4)).Equals(TVector3(1, 2, 3)));
}

TEST(TVector2, NormaliseToXAxisAndCompare)
{
	TVector2 vZero(0, 0);
	// A zero TVector2 turns into the x axis, unlike the wider vectors, which turn into +z; the
	// returned length is still 0.
	EXPECT_EQ(vZero.NormaliseMag(), 0.0f);
	EXPECT_EQ(vZero.x, 1.0f);
	EXPECT_EQ(vZero.y, 0.0f);
	TVector2 v(3, 4);
	EXPECT_NEAR(v.NormaliseMag(), 5.0f, kVectorTolerance);
	EXPECT_TRUE(v.IsNearlyEqual(TVector2(0.6f, 0.8f)));
	EXPECT_FALSE(v.IsNearlyEqual(TVector2(0.6f, 0.8001f)));
	// Rotate on (x, z) turns like TVector4::RotateY.
	TVector2 vXZ(0.3f, 0.7f);
	vXZ.Rotate(0.4f);
	TVector4 v4(0.3f, 0, 0.7f, 0);
	v4.RotateY(0.4f);
	EXPECT_NEAR(vXZ.x, v4.x, kVectorTolerance);
	EXPECT_NEAR(vXZ.y, v4.z, kVectorTolerance);
}

TEST(TPlane, ThroughThreePointsAndFlipped)
{
	TPlane oPlane;
	oPlane.Set(TVector3(0, 0, 0), TVector3(1, 0, 0), TVector3(0, 0, 1));
	// The normal points along (second - first) x (third - first), so the order of the points picks
	// the side: here x cross z gives -y.
	EXPECT_TRUE(oPlane.AsNormal().Equals(TVector3(0, -1, 0)));
	EXPECT_EQ(oPlane.GetD(), 0.0f);
	oPlane.Set(TVector3(0, 2, 0), TVector3(0, 2, 1), TVector3(1, 2, 0));
	EXPECT_TRUE(oPlane.AsNormal().Equals(TVector3(0, 1, 0)));
	// D is the normal dotted with a point on the plane: (0, 1, 0) . (0, 2, 0) = 2.
	EXPECT_EQ(oPlane.GetD(), 2.0f);
	// Negating the normal and D together describes the same plane, seen from its other side.
	oPlane.AsVector4().Negate4();
	EXPECT_TRUE(oPlane.AsNormal().Equals(TVector3(0, -1, 0)));
	EXPECT_EQ(oPlane.GetD(), -2.0f);
	EXPECT_EQ(sizeof(TSphere), 16u);
	TSphere oSphere(TVector3(1, 2, 3), 4.0f);
	EXPECT_TRUE(oSphere.GetOrigin().Equals(TVector3(1, 2, 3)));
	EXPECT_EQ(oSphere.GetRadius(), 4.0f);
}

} // namespace
