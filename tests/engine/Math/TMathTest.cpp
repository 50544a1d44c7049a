/*
 * Checks the scalar, integer, curve, angle and motion helpers, mostly through tables whose rows
 * pair a small function with its expected value. Exact results and rounded ones sit in separate
 * tables so that a tolerance never hides an error in arithmetic that should be exact. Helpers that
 * change their argument in place get small wrappers to fit the tables. Many tests hold an assert
 * capture, either to prove that valid input stays silent or to find the condition that bad input
 * must report.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "engine/Math/TMath.h"
#include "engine/Math/TVector2.h"
#include "engine/Math/TVector3.h"
#include "engine/Math/TVector4.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

constexpr float kMathTolerance = 1e-5f;

TEST(TMathConstants, AreTheNearestFloats)
{
	EXPECT_EQ(TMath::PI, 3.14159274f);
	EXPECT_EQ(TMath::HALF_PI, 1.57079637f);
	EXPECT_EQ(TMath::TWO_PI, 6.28318548f);
	// 2 to the power -23 is the step from 1 to the next larger float.
	EXPECT_EQ(TMath::FLOATEPSILON, std::ldexp(1.0f, -23));
	EXPECT_EQ(TMath::MAXWCHAR, 0xFFFF);
}

// A table row holds a function instead of a finished value, so the maths runs inside the test,
// where a capture can see its reports and a failure can name the row. Only lambdas without
// captures convert to this pointer type.
struct ScalarCase
{
	const char* m_szName;
	float (*m_fnCompute)();
	float m_fExpected;
};

float ClampedValue(float a_fValue, float a_fMin, float a_fMax)
{
	// With crossed bounds the order of the tests shows: 5 with minimum 10 and maximum 0 becomes 0,
	// and the lower bound is not applied afterwards.
	TMath::Clamp(a_fValue, a_fMin, a_fMax);
	return a_fValue;
}

int CycledValue(int a_iValue, int a_iMin, int a_iMax)
{
	// Stepping out at one end lands on the other bound: in the range 0 to 10, 11 gives 0 and -1
	// gives 10.
	TMath::Cycle(a_iValue, a_iMin, a_iMax);
	return a_iValue;
}

float Increased(float a_fValue, float a_fAmount, float a_fLimit)
{
	// 5 + 3 would be 8, so a limit of 7 holds the result at 7.
	TMath::IncreaseTo(a_fValue, a_fAmount, a_fLimit);
	return a_fValue;
}

float Decreased(float a_fValue, float a_fAmount, float a_fLimit)
{
	// The mirror case: 5 - 3 would be 2, and the limit of 4 stops it.
	TMath::DecreaseTo(a_fValue, a_fAmount, a_fLimit);
	return a_fValue;
}

float Normalised(float a_fAngle)
{
	// Angles beyond PI come round by one full turn, 4 becoming 4 - TWO_PI, about -2.28. PI itself
	// stays positive and is not turned into -PI.
	TMath::NormaliseAngle(a_fAngle);
	return a_fAngle;
}

// Results the arithmetic fixes exactly.
const ScalarCase kExactCases[] = {
    {"LerpClamped beyond b", [] { return TMath::LerpClamped(0.0f, 10.0f, 2.0f); }, 10.0f},
    {"LerpClamped extrapolates before a", [] { return TMath::LerpClamped(0.0f, 10.0f, -1.0f); }, -10.0f},
    {"LerpClamped descending", [] { return TMath::LerpClamped(10.0f, 0.0f, 2.0f); }, 0.0f},
    {"Lerp unclamped", [] { return TMath::Lerp(0.0f, 10.0f, 2.0f); }, 20.0f},
    {"Sign of -0", [] { return TMath::Sign(-0.0f); }, 0.0f},
    {"Sign of 0", [] { return TMath::Sign(0.0f); }, 0.0f},
    {"Sign negative", [] { return TMath::Sign(-3.0f); }, -1.0f},
    {"Sign positive", [] { return TMath::Sign(0.5f); }, 1.0f},
    {"Clamp tests the upper bound first", [] { return ClampedValue(5.0f, 10.0f, 0.0f); }, 0.0f},
    {"Clamp below", [] { return ClampedValue(-1.0f, 0.0f, 10.0f); }, 0.0f},
    {"Cycle above", [] { return float(CycledValue(11, 0, 10)); }, 0.0f},
    {"Cycle below", [] { return float(CycledValue(-1, 0, 10)); }, 10.0f},
    {"Cycle inside", [] { return float(CycledValue(4, 0, 10)); }, 4.0f},
    {"FastMod", [] { return float(TMath::FastMod(13, 8)); }, 5.0f},
    {"Gain at 0.5 takes the upper branch", [] { return TMath::Gain(0.3f, 0.5f); }, 0.5f},
    {"EaseInOut 0.25", [] { return TMath::EaseInOut(0.25f); }, 0.125f},
    {"EaseInOut 0.75", [] { return TMath::EaseInOut(0.75f); }, 0.875f},
    {"IncreaseTo stops at the limit", [] { return Increased(5.0f, 3.0f, 7.0f); }, 7.0f},
    {"DecreaseTo stops at the limit", [] { return Decreased(5.0f, 3.0f, 4.0f); }, 4.0f},
    {"LerpAngle across PI", [] { return TMath::LerpAngle(3.0f, -3.0f, 0.5f); }, TMath::PI},
    {"NormaliseAngle keeps PI", [] { return Normalised(TMath::PI); }, TMath::PI},
};

// Results of transcendental functions and accumulated sums.
const ScalarCase kApproximateCases[] = {
    {"AngleDifference across PI", [] { return TMath::AngleDifference(3.0f, -3.0f); }, 0.2831853f},
    {"AngleDifference back across PI", [] { return TMath::AngleDifference(-3.0f, 3.0f); }, -0.2831853f},
    {"AngleDifference short", [] { return TMath::AngleDifference(0.5f, 1.0f); }, 0.5f},
    {"AngleDifferenceDirected along", [] { return TMath::AngleDifferenceDirected(0.0f, 1.0f, true); }, 1.0f},
    {"AngleDifferenceDirected against", [] { return TMath::AngleDifferenceDirected(0.0f, 1.0f, false); },
     1.0f - TMath::TWO_PI},
    {"AngleDifferenceDirected negative way round", [] { return TMath::AngleDifferenceDirected(1.0f, 0.0f, true); },
     TMath::TWO_PI - 1.0f},
    {"LerpAngle short arc", [] { return TMath::LerpAngle(0.0f, 1.0f, 0.25f); }, 0.25f},
    {"NormaliseAngle above PI", [] { return Normalised(4.0f); }, 4.0f - TMath::TWO_PI},
    {"NormaliseAngle below -PI", [] { return Normalised(-4.0f); }, TMath::TWO_PI - 4.0f},
    {"AngleBetweenXZ z to x", [] { return TMath::AngleBetweenXZ(TVector4(0, 0, 1, 0), TVector4(1, 0, 0, 0)); },
     TMath::HALF_PI},
    {"AngleBetweenXZ x to z", [] { return TMath::AngleBetweenXZ(TVector4(1, 0, 0, 0), TVector4(0, 0, 1, 0)); },
     -TMath::HALF_PI},
    {"AngleBetweenXZ on TVector3", [] { return TMath::AngleBetweenXZ(TVector3(0, 0, 1), TVector3(1, 0, 0)); },
     TMath::HALF_PI},
    {"AngleBetween2D", [] { return TMath::AngleBetween2D(TVector2(1, 0), TVector2(0, 1)); }, -TMath::HALF_PI},
    {"Bias at 0.5 is the bias", [] { return TMath::Bias(0.3f, 0.5f); }, 0.3f},
    {"Gain lower half", [] { return TMath::Gain(0.75f, 0.25f); }, 0.125f},
    {"HermiteLength leaves out the last tenth",
     [] { return TMath::HermiteLength(TVector3(0, 0, 0), TVector3(1, 0, 0), TVector3(1, 0, 0), TVector3(1, 0, 0)); },
     0.9f},
    {"HermiteLength of TVector4",
     [] {
	     // Equal tangents that match the step between the ends give a straight run of length 2 at
	     // constant speed. The sum leaves out the last tenth, so 0.9 * 2 = 1.8.
	     return TMath::HermiteLength(TVector4(0, 0, 0, 1), TVector4(0, 2, 0, 0), TVector4(0, 2, 0, 1), TVector4(0, 2, 0, 0));
     },
     1.8f},
    {"Log10", [] { return TMath::Log10(1000.0f); }, 3.0f},
    {"Exp", [] { return TMath::Exp(1.0f); }, 2.7182817f},
    {"Pow", [] { return TMath::Pow(2.0f, 10.0f); }, 1024.0f},
};

TEST(TMathScalar, ExactResults)
{
	// Exact comparison also fixes which branch is taken at a boundary. LerpAngle from 3 to -3 goes
	// the short way over PI, about 0.283, and half of that lands on PI itself; the long way would
	// pass through 0.
	for (const ScalarCase& rCase : kExactCases) EXPECT_EQ(rCase.m_fnCompute(), rCase.m_fExpected) << rCase.m_szName;
}

TEST(TMathScalar, ApproximateResults)
{
	// Every row here is valid input, so the count at the end must be zero. Directed differences
	// may exceed half a turn: from 0 to 1 against the positive direction is 1 - TWO_PI, about
	// -5.28.
	VarenTest::AssertCapture oCapture;
	for (const ScalarCase& rCase : kApproximateCases)
		EXPECT_NEAR(rCase.m_fnCompute(), rCase.m_fExpected, kMathTolerance) << rCase.m_szName;
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST(TMathScalar, SignOfNaNReports)
{
	VarenTest::AssertCapture oCapture;
	// NaN compares false with everything, so it needs its own check. It is reported and the result
	// is still a defined 0.
	EXPECT_EQ(TMath::Sign(std::nanf("")), 0.0f);
	EXPECT_TRUE(oCapture.Saw("!isnan( a_fVal )"));
}

TEST(TMathScalar, OutOfDomainReportsTwiceAndNeverTraps)
{
	VarenTest::AssertCapture oCapture;
	// Flags left from earlier work would be read back by the test below, so they are cleared
	// first.
	feclearexcept(FE_ALL_EXCEPT);
	// With these traps on, an invalid operation, division by zero or overflow that reached the
	// hardware unmasked would stop the process. This call is a glibc extension.
	feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
	float fASin = TMath::ASin(1.5f);
	float fLog = TMath::Log(-1.0f);
	float fACos = TMath::ACos(-2.0f);
	// Read before the traps change again, so it shows only what the three calls left behind.
	int iRaised = fetestexcept(FE_INVALID);
	// Turned off before the expectations run, because the setting would otherwise stay on for the
	// tests that follow.
	fedisableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
	EXPECT_TRUE(std::isnan(fASin));
	EXPECT_TRUE(std::isnan(fLog));
	EXPECT_TRUE(std::isnan(fACos));
	// The caller's environment comes back unchanged, flags included.
	EXPECT_EQ(iRaised, 0);
	// The indexed reads below need at least two reports, so a wrong count ends the test here.
	ASSERT_EQ(oCapture.Count(), 5u);
	EXPECT_EQ(oCapture.Reports()[0].m_strExpression, "a_fX <= 1.0f");
	// ASin reports twice, first for the argument and then for the result, and comes first in the
	// list because it is called first. Reordering the calls above would break these indices.
	EXPECT_EQ(oCapture.Reports()[1].m_strExpression, "TMath::IsFinite( fResult )");
	EXPECT_TRUE(oCapture.Saw("a_fX >= -1.0f"));
}

TEST(TMathScalar, OneOverSqrtOfZeroReports)
{
	VarenTest::AssertCapture oCapture;
	// The division still happens after the report, so the caller gets infinity, and the result
	// check then reports as well.
	EXPECT_TRUE(std::isinf(TMath::OneOverSqrt(0.0f)));
	EXPECT_TRUE(oCapture.Saw("a_fX != 0.0f"));
	EXPECT_TRUE(oCapture.Saw("TMath::IsFinite( fVal )"));
	EXPECT_EQ(TMath::OneOverSqrt(4.0f), 0.5f);
}

// Like ScalarCase, but for integers and with the condition that bad input must report.
struct NarrowCase
{
	const char* m_szName;
	int (*m_fnCompute)();
	int m_iExpected;
	const char* m_szAssertion; // null when the argument is in range
};

const NarrowCase kNarrowCases[] = {
    {"UInt16 of 70000", [] { return int(TMath::CastToUInt16(70000)); }, 4464,
     "( a_iX >= 0 ) && ( a_iX <= TINT( TUINT16_MAX ) )"},
    {"UInt16 of -1", [] { return int(TMath::CastToUInt16(-1)); }, 65535,
     "( a_iX >= 0 ) && ( a_iX <= TINT( TUINT16_MAX ) )"},
    {"UInt16 of 65535", [] { return int(TMath::CastToUInt16(65535)); }, 65535, nullptr},
    {"UInt16 of unsigned 65536", [] { return int(TMath::CastToUInt16(65536u)); }, 0, "a_iX <= TUINT16_MAX"},
    {"Int8 of 200", [] { return int(TMath::CastToInt8(200)); }, -56, "( a_iX >= TINT8_MIN ) && ( a_iX <= TINT8_MAX )"},
    {"Int8 of -128", [] { return int(TMath::CastToInt8(-128)); }, -128, nullptr},
    {"Int16 of 40000", [] { return int(TMath::CastToInt16(40000)); }, 40000 - 65536,
     "( a_iX >= TINT( TINT16_MIN ) ) && ( a_iX <= TINT( TINT16_MAX ) )"},
    {"Int32 of 2^31", [] { return int(TMath::CastToInt32(0x80000000u)); }, INT32_MIN, "a_iX <= TUINT32( TINT32_MAX )"},
    {"FastMod of a negative number", [] { return TMath::FastMod(-3, 8); }, 5, "a_iNum >= 0"},
    {"FastMod by a non-power of two", [] { return TMath::FastMod(13, 6); }, 13 & 5,
     "0 == ( a_iModulus & ( a_iModulus - 1 ) )"},
    {"FastMod by the most negative modulus", [] { return TMath::FastMod(5, INT32_MIN); }, 5, "a_iModulus > 0"},
    {"IntLog2 of 0", [] { return TMath::IntLog2(0); }, -1, nullptr},
    {"IntLog2 of 1", [] { return TMath::IntLog2(1); }, 0, nullptr},
    {"IntLog2 of 1023", [] { return TMath::IntLog2(1023); }, 9, nullptr},
    {"IntLog2 of 1024", [] { return TMath::IntLog2(1024); }, 10, nullptr},
    {"IntLog2 of 2^32-1", [] { return TMath::IntLog2(0xFFFFFFFFu); }, 31, nullptr},
};

// Out-of-range values keep their low bits: 70000 - 65536 = 4464, and 200 - 256 = -56. FastMod
// masks with modulus - 1, so -3 by 8 is -3 & 7 = 5, and 13 by 6 is 13 & 5 = 5, not the true
// remainder 1. The conditions are reported, but the result is still returned.
TEST(TMathIntegers, NarrowingKeepsLowBitsAndReports)
{
	for (const NarrowCase& rCase : kNarrowCases)
	{
		// A new capture for each row, so one row's report can neither satisfy nor spoil the next.
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(rCase.m_fnCompute(), rCase.m_iExpected) << rCase.m_szName;
		if (rCase.m_szAssertion)
			EXPECT_TRUE(oCapture.Saw(rCase.m_szAssertion)) << rCase.m_szName;
		else
			EXPECT_EQ(oCapture.Count(), 0u) << rCase.m_szName;
	}
}

TEST(TMathIntegers, MinAndMaxReturnTheFirstOnTies)
{
	// The value 4294967295 would be -1 in a signed comparison, so it shows that the unsigned order
	// is used.
	TUINT32 uiThree = 3, uiFive = 5, uiOtherFive = 5, uiBig = 4294967295u, uiOne = 1;
	// Comparing addresses shows that a reference to one of the arguments comes back. A result
	// bound to a temporary would therefore dangle.
	EXPECT_EQ(&TMath::Max(uiThree, uiFive), &uiFive);
	EXPECT_EQ(&TMath::Max(uiFive, uiOtherFive), &uiFive);
	EXPECT_EQ(&TMath::Max(uiBig, uiOne), &uiBig);
	EXPECT_EQ(&TMath::Min(uiFive, uiOtherFive), &uiFive);
	EXPECT_EQ(&TMath::Min(uiBig, uiOne), &uiOne);
	// Mip chain: no level below 1 x 1.
	TUINT32 uiHalfWidth = 5 / 2, uiHalfHeight = 3 / 2, uiMin = 1, uiZero = 0;
	// Halving a 5 x 3 level by integer division gives 2 x 1, and a size that has reached 0 is
	// lifted to 1.
	EXPECT_EQ(TMath::Max(uiHalfWidth, uiMin), 2u);
	EXPECT_EQ(TMath::Max(uiHalfHeight, uiMin), 1u);
	EXPECT_EQ(TMath::Max(uiZero, uiMin), 1u);
}

TEST(TMathCurves, HermiteMeetsItsEndsAndTangents)
{
	const TVector3 vP0(1, 2, 3), vT0(0, 4, 0), vP1(5, -1, 2), vT1(-3, 0, 1);
	TVector3 vOut;
	// The call returns a vector that can be tested directly. At 0 and 1 the curve has to meet its
	// end points, and its derivative the given tangents.
	EXPECT_TRUE(TMath::HermiteInterpolate(vOut, vP0, vT0, vP1, vT1, 0.0f).Equals(vP0));
	EXPECT_TRUE(TMath::HermiteInterpolate(vOut, vP0, vT0, vP1, vT1, 1.0f).Equals(vP1));
	EXPECT_TRUE(TMath::HermiteTangent(vOut, vP0, vT0, vP1, vT1, 0.0f).Equals(vT0));
	EXPECT_TRUE(TMath::HermiteTangent(vOut, vP0, vT0, vP1, vT1, 1.0f).Equals(vT1));

	// The end points carry different w values, 7 and 1, so the result shows which one is kept.
	const TVector4 v4P0(1, 2, 3, 7), v4T0(0, 4, 0, 0), v4P1(5, -1, 2, 1), v4T1(-3, 0, 1, 0);
	TVector4 v4Out;
	TMath::HermiteInterpolate(v4Out, v4P0, v4T0, v4P1, v4T1, 1.0f);
	// This holds although w is 7 on one side and 1 on the other, so == on TVector4 does not
	// compare w.
	EXPECT_TRUE(v4Out == v4P1);
	EXPECT_EQ(v4Out.w, 7.0f); // w of p0
	TMath::HermiteTangent(v4Out, v4P0, v4T0, v4P1, v4T1, 0.0f);
	EXPECT_TRUE(v4Out == v4T0);
	// Midpoint: (p0 + p1) / 2 + (t0 - t1) / 8.
	TMath::HermiteInterpolate(v4Out, v4P0, v4T0, v4P1, v4T1, 0.5f);
	// In x the halves give (1 + 5) / 2 = 3 and the tangents (0 + 3) / 8.
	EXPECT_NEAR(v4Out.x, 3.0f + 3.0f / 8.0f, kMathTolerance);
	EXPECT_NEAR(v4Out.y, 0.5f + 4.0f / 8.0f, kMathTolerance);
	EXPECT_NEAR(v4Out.z, 2.5f - 1.0f / 8.0f, kMathTolerance);
}

TEST(TMathCurves, LerpClampedVectorKeepsAW)
{
	// The factor 2 is limited to 1, so x, y and z are those of b while w stays at a's 3.
	TVector4 vResult = TMath::LerpClamped(TVector4(0, 10, 5, 3), TVector4(10, 0, 5, 9), 2.0f);
	EXPECT_TRUE(vResult.IsEqual(TVector4(10, 0, 5, 3)));
}

TEST(TMathCurves, NormaliseWeightsScalesToTheTotal)
{
	float afWeights[] = {1.0f, 3.0f, 4.0f};
	// The weights sum to 8 and the wanted total is 2, so each is scaled by 0.25 in place.
	TMath::NormaliseWeights(afWeights, 3, 2.0f);
	EXPECT_FLOAT_EQ(afWeights[0], 0.25f);
	EXPECT_FLOAT_EQ(afWeights[1], 0.75f);
	EXPECT_FLOAT_EQ(afWeights[2], 1.0f);
}

struct RotateTowardsCase
{
	TVector3 m_vTo;
	float m_fMaxAngle;
	TVector3 m_vExpected;
};

TEST(TMathAngles, RotateTowardsTurnsAtMostMaxAngle)
{
	// Every row turns from (1, 0, 0). For the opposite target there is no unique plane, and the
	// expected vector moves towards the fallback (0, 0, 1), not around it. A limit of 2 exceeds
	// the quarter turn to +y, so the target is reached without overshoot.
	const RotateTowardsCase kCases[] = {
	    {TVector3(-1, 0, 0), 0.5f, TVector3(std::cos(0.5f), 0, std::sin(0.5f))}, // parallel: fallback axis
	    {TVector3(0, 1, 0), 0.5f, TVector3(std::cos(0.5f), std::sin(0.5f), 0)},
	    {TVector3(0, 1, 0), 2.0f, TVector3(0, 1, 0)},                            // within reach
	    // 7 is limited to PI, which reaches any direction.
	    {TVector3(std::cos(3.0f), std::sin(3.0f), 0), 7.0f, TVector3(std::cos(3.0f), std::sin(3.0f), 0)},
	};
	VarenTest::AssertCapture oCapture;
	for (const RotateTowardsCase& rCase : kCases)
	{
		TVector3 vOut;
		TMath::RotateTowards(TVector3(1, 0, 0), rCase.m_vTo, TVector3(0, 0, 1), rCase.m_fMaxAngle, vOut);
		EXPECT_NEAR(vOut.x, rCase.m_vExpected.x, kMathTolerance) << rCase.m_fMaxAngle;
		EXPECT_NEAR(vOut.y, rCase.m_vExpected.y, kMathTolerance) << rCase.m_fMaxAngle;
		EXPECT_NEAR(vOut.z, rCase.m_vExpected.z, kMathTolerance) << rCase.m_fMaxAngle;
	}
	EXPECT_EQ(oCapture.Count(), 0u);

	// A fallback axis parallel to both vectors cannot give a turn.
	TVector3 vOut;
	// The fallback lies along the same line as both vectors, so no axis can be formed from it, and
	// the axis length check reports.
	TMath::RotateTowards(TVector3(1, 0, 0), TVector3(-1, 0, 0), TVector3(1, 0, 0), 0.5f, vOut);
	EXPECT_TRUE(oCapture.Saw("vAxis.MagnitudeSq() >= 0.000001f"));
}

TEST(TMathMotion, IntegrateIsAConstantAccelerationStep)
{
	TVector3 vPosition(1, 2, 3), vVelocity(1, 0, 0);
	TVector3& rResult = TMath::Integrate(vPosition, vVelocity, TVector3(0, -10, 0), 0.5f);
	// The reference returned is the velocity, not the position, which matters when calls are
	// chained.
	EXPECT_EQ(&rResult, &vVelocity);
	// The position uses the velocity from before the step plus half the acceleration term: y is 2
	// + 0 - 10 * 0.5 * 0.5 / 2 = 0.75. Using the new velocity of -5 would give -0.5.
	EXPECT_TRUE(vPosition.Equals(TVector3(1.5f, 0.75f, 3)));
	EXPECT_TRUE(vVelocity.Equals(TVector3(1, -5, 0)));

	TVector4 vOut;
	TMath::ScaledDifference(vOut, TVector3(1, 1, 1), TVector4(3, 5, 1, 7), 0.5f);
	// Each component is (second - first) * 0.5, so x is (3 - 1) * 0.5 = 1. The w of 7 is taken
	// over from the second operand unscaled.
	EXPECT_TRUE(vOut.IsEqual(TVector4(1, 2, 0, 7)));
}

} // namespace
