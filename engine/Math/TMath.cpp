/*
 * Implements the scalar functions, narrowing casts, easing curves, Hermite splines, angle
 * arithmetic and simple motion steps. Logarithms, powers and the inverse functions outside their
 * fast path go through GuardedCall, and the easing curves build on Log and Pow. Position and
 * tangent splines share the same evaluators and differ only in the basis matrix. Angles are in
 * radians, and the wrapping functions work around the range from -PI to PI. The values fixed at
 * start-up or first use are constants, so calls leave no state behind.
 */
#include "engine/Math/TMath.h"

#include <cfenv>

#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector2.h"
#include "engine/Math/TVector3.h"
#include "engine/Math/TVector4.h"

namespace Varen {

namespace {

// Runs a double-precision library function with every floating-point exception masked and
// rounding to nearest, then restores the caller's environment (flags included), so an
// out-of-domain argument yields a NaN and never a trap. x86-64 evaluates doubles in SSE2,
// so double-precision intermediates hold without a precision-control word.
template <typename FUNC>
TFLOAT GuardedCall(FUNC a_fnCall)
{
	fenv_t oSaved;
	feholdexcept(&oSaved);
	fesetround(FE_TONEAREST);
	// The narrowing also happens while exceptions are masked: exp(100) fits a double but overflows
	// to infinity as a float. Restoring with fesetenv then drops the flags raised here.
	TFLOAT fResult = TFLOAT(a_fnCall());
	fesetenv(&oSaved);
	return fResult;
}

// Arguments in [-1, 1] raise nothing but inexact in asin and acos, so with rounding to
// nearest already in force they skip the costly environment save and restore (animation
// blending calls them per bone). NaN fails both comparisons and takes the guarded path.
TBOOL InUnitDomain(TFLOAT a_fX)
{
	return a_fX >= -1.0f && a_fX <= 1.0f && fegetround() == FE_TONEAREST;
}

// 1 / Log(0.5), written once before main.
const TFLOAT s_fOneOverLogHalf = 1.0f / TMath::Log(0.5f);

// Hermite basis matrices: weights = (t^3, t^2, t, 1) x basis.
constexpr TMatrix44 s_mHermiteBasis(2.0f, -2.0f, 1.0f, 1.0f, -3.0f, 3.0f, -2.0f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f,
                                    0.0f, 0.0f, 0.0f);
// Derivative of the basis above: its t^3 row times 3 moves to t^2, its t^2 row times 2 moves to t,
// and its t row becomes the constant.
constexpr TMatrix44 s_mHermiteTangentBasis(0.0f, 0.0f, 0.0f, 0.0f, 6.0f, -6.0f, 3.0f, 3.0f, -6.0f, 6.0f, -4.0f, -2.0f,
                                           0.0f, 0.0f, 1.0f, 0.0f);

// The weights come out in the order P0, P1, T0, T1, not in the callers' argument order. For the
// position basis, t = 0 gives (1, 0, 0, 0) and t = 0.5 gives (0.5, 0.5, 0.125, -0.125).
TVector4 HermiteWeights(const TMatrix44& a_rBasis, TFLOAT a_fT)
{
	TVector4 vPowers(a_fT * a_fT * a_fT, a_fT * a_fT, a_fT, 1.0f);
	TVector4 vWeights;
	TMatrix44::TransformVector(vWeights, a_rBasis, vPowers);
	return vWeights;
}

void HermiteCurve4(TVector4& a_rvOut, const TMatrix44& a_rBasis, const TVector4& a_rvP0, const TVector4& a_rvT0,
                   const TVector4& a_rvP1, const TVector4& a_rvT1, TFLOAT a_fT)
{
	TVector4 vWeights = HermiteWeights(a_rBasis, a_fT);
	// Summed in a local so that a_rvOut may be one of the input points or tangents.
	TVector4 vResult;
	TVector4 vTerm;
	vResult.Multiply(a_rvP0, vWeights.x);
	vResult += vTerm.Multiply(a_rvP1, vWeights.y);
	vResult += vTerm.Multiply(a_rvT0, vWeights.z);
	vResult += vTerm.Multiply(a_rvT1, vWeights.w);
	a_rvOut = vResult;
}

TVector3& HermiteCurve3(TVector3& a_rvOut, const TMatrix44& a_rBasis, const TVector3& a_rvP0, const TVector3& a_rvT0,
                        const TVector3& a_rvP1, const TVector3& a_rvT1, TFLOAT a_fT)
{
	TVector4 vWeights = HermiteWeights(a_rBasis, a_fT);
	TVector3 vResult;
	TVector3 vTerm;
	vResult.Multiply(a_rvP0, vWeights.x);
	vResult += vTerm.Multiply(a_rvP1, vWeights.y);
	vResult += vTerm.Multiply(a_rvT0, vWeights.z);
	vResult += vTerm.Multiply(a_rvT1, vWeights.w);
	return a_rvOut = vResult;
}

// Samples the curve at t = 0, 0.1, ... with t accumulated in single precision; the sum
// passes 1.0 after the sample near 0.9, so the last tenth is left out.
template <typename VECTOR, typename DISTANCE>
TFLOAT HermitePolylineLength(const VECTOR& a_rvP0, const VECTOR& a_rvT0, const VECTOR& a_rvP1, const VECTOR& a_rvT1,
                             DISTANCE a_fnDistance)
{
	TFLOAT fLength = 0.0f;
	VECTOR vPrevious = a_rvP0;
	VECTOR vPoint;
	// The first sample is the start point itself and adds no length, so the result is the sum of
	// nine chords.
	for (TFLOAT fT = 0.0f; fT <= 1.0f; fT += 0.1f)
	{
		TMath::HermiteInterpolate(vPoint, a_rvP0, a_rvT0, a_rvP1, a_rvT1, fT);
		fLength += a_fnDistance(vPrevious, vPoint);
		vPrevious = vPoint;
	}
	return fLength;
}

TFLOAT LerpClampedComponent(TFLOAT a_fA, TFLOAT a_fB, TFLOAT a_fT)
{
	TFLOAT fResult = (a_fB - a_fA) * a_fT + a_fA;
	// Clamps at the B end only. From 0 to 10, t = 1.5 gives 10, but t = -0.5 gives -5, past A.
	if ((a_fB > a_fA && fResult > a_fB) || (a_fA > a_fB && a_fB > fResult)) fResult = a_fB;
	return fResult;
}

// The turn the long way round: TWO_PI - |d|, against the sign of d.
TFLOAT OtherWayRound(TFLOAT a_fDifference)
{
	TFLOAT fResult = TMath::TWO_PI - TMath::Abs(a_fDifference);
	return (a_fDifference > 0.0f) ? -fResult : fResult;
}

} // namespace

namespace TMath {

TFLOAT ASin(TFLOAT a_fX)
{
	TASSERT(a_fX >= -1.0f);
	TASSERT(a_fX <= 1.0f);
	// The fast path serves valid arguments; anything else still reaches the guarded call after the
	// assertions and produces a NaN.
	if (InUnitDomain(a_fX)) return TFLOAT(std::asin(TDOUBLE(a_fX)));
	TFLOAT fResult = GuardedCall([a_fX] { return std::asin(TDOUBLE(a_fX)); });
	TASSERT(TMath::IsFinite( fResult ));
	return fResult;
}

TFLOAT ACos(TFLOAT a_fX)
{
	TASSERT(a_fX >= -1.0f);
	TASSERT(a_fX <= 1.0f);
	if (InUnitDomain(a_fX)) return TFLOAT(std::acos(TDOUBLE(a_fX)));
	TFLOAT fResult = GuardedCall([a_fX] { return std::acos(TDOUBLE(a_fX)); });
	TASSERT(TMath::IsFinite( fResult ));
	return fResult;
}

TFLOAT ATan(TFLOAT a_fX)
{
	TFLOAT fResult = GuardedCall([a_fX] { return std::atan(TDOUBLE(a_fX)); });
	TASSERT(TMath::IsFinite( fResult ));
	return fResult;
}

TFLOAT Exp(TFLOAT a_fX)
{
	TFLOAT fResult = GuardedCall([a_fX] { return std::exp(TDOUBLE(a_fX)); });
	TASSERT(TMath::IsFinite( fResult ));
	return fResult;
}

TFLOAT Log(TFLOAT a_fX)
{
	// Zero gives minus infinity and a negative argument NaN, so both fail the finiteness
	// assertion; callers need a positive argument.
	TFLOAT fResult = GuardedCall([a_fX] { return std::log(TDOUBLE(a_fX)); });
	TASSERT(TMath::IsFinite( fResult ));
	return fResult;
}

TFLOAT Log10(TFLOAT a_fX)
{
	TFLOAT fResult = GuardedCall([a_fX] { return std::log10(TDOUBLE(a_fX)); });
	TASSERT(TMath::IsFinite( fResult ));
	return fResult;
}

TFLOAT Pow(TFLOAT a_fX, TFLOAT a_fY)
{
	// A negative base needs a whole exponent, otherwise the result is NaN. A zero base with a
	// negative exponent is infinite.
	TFLOAT fResult = GuardedCall([a_fX, a_fY] { return std::pow(TDOUBLE(a_fX), TDOUBLE(a_fY)); });
	TASSERT(TMath::IsFinite( fResult ));
	return fResult;
}

// Both positive and negative zero give 0, so the result is not always a unit factor.
TFLOAT Sign(TFLOAT a_fVal)
{
	using std::isnan;
	TASSERT(!isnan( a_fVal ));
	if (a_fVal > 0.0f) return 1.0f;
	if (a_fVal < 0.0f) return -1.0f;
	return 0.0f;
}

// TASSERT_MSG keeps the limit macros unexpanded in the reported text.
TINT8 CastToInt8(TINT a_iX)
{
	TASSERT_MSG(( a_iX >= TINT8_MIN ) && ( a_iX <= TINT8_MAX ), "TASSERT");
	return TINT8(a_iX);
}

TINT16 CastToInt16(TINT a_iX)
{
	TASSERT_MSG(( a_iX >= TINT( TINT16_MIN ) ) && ( a_iX <= TINT( TINT16_MAX ) ), "TASSERT");
	return TINT16(a_iX);
}

TUINT16 CastToUInt16(TINT a_iX)
{
	TASSERT_MSG(( a_iX >= 0 ) && ( a_iX <= TINT( TUINT16_MAX ) ), "TASSERT");
	return TUINT16(a_iX);
}

TUINT16 CastToUInt16(TUINT a_iX)
{
	TASSERT_MSG(a_iX <= TUINT16_MAX, "TASSERT");
	return TUINT16(a_iX);
}

TINT32 CastToInt32(TUINT a_iX)
{
	// The limit is compared as unsigned; 0x80000000 is the first value that fails.
	TASSERT_MSG(a_iX <= TUINT32( TINT32_MAX ), "TASSERT");
	return TINT32(a_iX);
}

TINT FastMod(TINT a_iNum, TINT a_iModulus)
{
	TASSERT(a_iNum >= 0);
	TASSERT(a_iModulus > 0);
	// Tested only for a positive modulus, where a_iModulus - 1 cannot overflow.
	if (a_iModulus > 0) TASSERT(0 == ( a_iModulus & ( a_iModulus - 1 ) ));
	// Masking equals the remainder only for a power of two: 13 with modulus 8 is 13 & 7 = 5.
	return TINT(TUINT(a_iNum) & (TUINT(a_iModulus) - 1u));
}

TINT IntLog2(TUINT32 a_uiX)
{
	// Zero is handled apart because __builtin_clz is undefined for it. For 10 there are 28 leading
	// zeros, giving 3.
	return (a_uiX == 0) ? -1 : 31 - __builtin_clz(a_uiX);
}

TFLOAT LerpClamped(TFLOAT a_fA, TFLOAT a_fB, TFLOAT a_fT)
{
	return LerpClampedComponent(a_fA, a_fB, a_fT);
}

TVector4 LerpClamped(TVector4 a_vA, TVector4 a_vB, TFLOAT a_fT)
{
	// Each component is clamped on its own, and w is taken from A without blending.
	return TVector4(LerpClampedComponent(a_vA.x, a_vB.x, a_fT), LerpClampedComponent(a_vA.y, a_vB.y, a_fT),
	                LerpClampedComponent(a_vA.z, a_vB.z, a_fT), a_vA.w);
}

void ScaledDifference(TVector3& a_rvOut, const TVector3& a_rvA, const TVector3& a_rvB, TFLOAT a_fScale)
{
	a_rvOut.Set((a_rvB.x - a_rvA.x) * a_fScale, (a_rvB.y - a_rvA.y) * a_fScale, (a_rvB.z - a_rvA.z) * a_fScale);
}

TVector4& ScaledDifference(TVector4& a_rvOut, const TVector3& a_rvA, const TVector4& a_rvB, TFLOAT a_fScale)
{
	return a_rvOut.Set((a_rvB.x - a_rvA.x) * a_fScale, (a_rvB.y - a_rvA.y) * a_fScale, (a_rvB.z - a_rvA.z) * a_fScale,
	                   a_rvB.w);
}

// A value already above the limit is pulled down to it: 5 raised by 1 with limit 3 becomes 3.
// DecreaseTo mirrors this from below.
void IncreaseTo(TFLOAT& a_rfValue, TFLOAT a_fAmount, TFLOAT a_fLimit)
{
	TASSERT(a_fAmount >= 0.0f);
	a_rfValue += a_fAmount;
	if (a_fLimit < a_rfValue) a_rfValue = a_fLimit;
}

void DecreaseTo(TFLOAT& a_rfValue, TFLOAT a_fAmount, TFLOAT a_fLimit)
{
	TASSERT(a_fAmount >= 0.0f);
	a_rfValue -= a_fAmount;
	if (a_fLimit > a_rfValue) a_rfValue = a_fLimit;
}

// The exponent is chosen so that t = 0.5 maps to a_fBias. A bias of 0.5 gives exponent 1 and
// leaves t unchanged; 0.25 gives exponent 2. The bias must be above zero for Log to be finite.
TFLOAT Bias(TFLOAT a_fBias, TFLOAT a_fT)
{
	return Pow(a_fT, Log(a_fBias) * s_fOneOverLogHalf);
}

TFLOAT Gain(TFLOAT a_fGain, TFLOAT a_fT)
{
	// Two mirrored power curves meet at (0.5, 0.5). A gain of 0.5 is the identity, 0.75 gives
	// exponent 2 and flattens both ends; the gain must stay below 1.
	TFLOAT fExponent = Log(1.0f - a_fGain) * s_fOneOverLogHalf;
	if (a_fT < 0.5f) return Pow(2.0f * a_fT, fExponent) * 0.5f;
	return 1.0f - Pow(2.0f - 2.0f * a_fT, fExponent) * 0.5f;
}

TFLOAT EaseInOut(TFLOAT a_fT)
{
	// Function-local statics are set on the first call, so this curve does not depend on
	// s_fOneOverLogHalf being initialised. The exponent is 2, so t = 0.25 gives 0.125 and t = 0.75
	// gives 0.875.
	static const TFLOAT s_fLogHalf = Log(0.5f);
	static const TFLOAT s_fExponent = Log(1.0f - 0.75f) / s_fLogHalf;
	if (a_fT < 0.5f) return Pow(2.0f * a_fT, s_fExponent) * 0.5f;
	return 1.0f - Pow(2.0f - 2.0f * a_fT, s_fExponent) * 0.5f;
}

void HermiteInterpolate(TVector4& a_rvOut, const TVector4& a_rvP0, const TVector4& a_rvT0, const TVector4& a_rvP1,
                        const TVector4& a_rvT1, TFLOAT a_fT)
{
	HermiteCurve4(a_rvOut, s_mHermiteBasis, a_rvP0, a_rvT0, a_rvP1, a_rvT1, a_fT);
}

void HermiteTangent(TVector4& a_rvOut, const TVector4& a_rvP0, const TVector4& a_rvT0, const TVector4& a_rvP1,
                    const TVector4& a_rvT1, TFLOAT a_fT)
{
	HermiteCurve4(a_rvOut, s_mHermiteTangentBasis, a_rvP0, a_rvT0, a_rvP1, a_rvT1, a_fT);
}

TVector3& HermiteInterpolate(TVector3& a_rvOut, const TVector3& a_rvP0, const TVector3& a_rvT0, const TVector3& a_rvP1,
                             const TVector3& a_rvT1, TFLOAT a_fT)
{
	return HermiteCurve3(a_rvOut, s_mHermiteBasis, a_rvP0, a_rvT0, a_rvP1, a_rvT1, a_fT);
}

TVector3& HermiteTangent(TVector3& a_rvOut, const TVector3& a_rvP0, const TVector3& a_rvT0, const TVector3& a_rvP1,
                         const TVector3& a_rvT1, TFLOAT a_fT)
{
	return HermiteCurve3(a_rvOut, s_mHermiteTangentBasis, a_rvP0, a_rvT0, a_rvP1, a_rvT1, a_fT);
}

TFLOAT HermiteLength(const TVector3& a_rvP0, const TVector3& a_rvT0, const TVector3& a_rvP1, const TVector3& a_rvT1)
{
	return HermitePolylineLength(a_rvP0, a_rvT0, a_rvP1, a_rvT1, TVector3::Distance);
}

TFLOAT HermiteLength(const TVector4& a_rvP0, const TVector4& a_rvT0, const TVector4& a_rvP1, const TVector4& a_rvT1)
{
	return HermitePolylineLength(a_rvP0, a_rvT0, a_rvP1, a_rvT1, TVector4::Distance);
}

void NormaliseWeights(TFLOAT* a_pfValues, TINT a_iCount, TFLOAT a_fTotal)
{
	TFLOAT fSum = 0.0f;
	for (TINT i = 0; i < a_iCount; ++i) fSum += a_pfValues[i];
	// The values must not sum to zero. Weights 1 and 3 with a total of 1 become 0.25 and 0.75.
	TFLOAT fScale = a_fTotal / fSum;
	for (TINT i = 0; i < a_iCount; ++i) a_pfValues[i] *= fScale;
}

void NormaliseAngle(TFLOAT& a_rfAngle)
{
	// fmod keeps the sign of its dividend, so each side shifts by PI in its own direction before
	// wrapping and back afterwards: 3.5 PI becomes fmod(4.5 PI, 2 PI) - PI = -0.5 PI. Exactly PI
	// or -PI is left alone.
	if (a_rfAngle > PI)
		a_rfAngle = std::fmod(a_rfAngle + PI, TWO_PI) - PI;
	else if (a_rfAngle < -PI)
		a_rfAngle = std::fmod(a_rfAngle - PI, TWO_PI) + PI;
}

// Signed shorter turn, for angles less than TWO_PI apart. From 0.75 PI to -0.75 PI the plain
// difference is -1.5 PI, so the answer is 0.5 PI.
TFLOAT AngleDifference(TFLOAT a_fFrom, TFLOAT a_fTo)
{
	TFLOAT fDifference = a_fTo - a_fFrom;
	return (Abs(fDifference) > PI) ? OtherWayRound(fDifference) : fDifference;
}

TFLOAT AngleDifferenceDirected(TFLOAT a_fFrom, TFLOAT a_fTo, TBOOL a_bPositive)
{
	TFLOAT fDifference = a_fTo - a_fFrom;
	return ((fDifference >= 0.0f) == a_bPositive) ? fDifference : OtherWayRound(fDifference);
}

TFLOAT LerpAngle(TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fT)
{
	TFLOAT fDifference = a_fTo - a_fFrom;
	if (Abs(fDifference) <= PI) return a_fFrom + fDifference * a_fT;
	// The shorter path crosses the wrap point, so the step runs against the plain difference.
	// Halfway from 0.75 PI to -0.75 PI is 0.75 PI + 0.25 PI = PI; beyond that, the sum leaves the
	// range and is wrapped.
	TFLOAT fStep = (TWO_PI - Abs(fDifference)) * a_fT;
	if (a_fTo >= a_fFrom) fStep = -fStep;
	TFLOAT fResult = a_fFrom + fStep;
	NormaliseAngle(fResult);
	return fResult;
}

TFLOAT AngleBetweenXZ(const TVector4& a_vA, const TVector4& a_vB)
{
	TASSERT(a_vA.IsNormalised());
	TASSERT(a_vB.IsNormalised());
	// Cross and dot product in the XZ plane; y plays no part in the angle. The leading minus makes
	// a turn from +z to +x positive, HALF_PI.
	return -ATan2(a_vA.x * a_vB.z - a_vB.x * a_vA.z, a_vB.x * a_vA.x + a_vA.z * a_vB.z);
}

TFLOAT AngleBetweenXZ(const TVector3& a_vA, const TVector3& a_vB)
{
	TASSERT(a_vA.IsNormalised());
	TASSERT(a_vB.IsNormalised());
	return -ATan2(a_vA.x * a_vB.z - a_vB.x * a_vA.z, a_vB.x * a_vA.x + a_vA.z * a_vB.z);
}

TFLOAT AngleBetween2D(const TVector2& a_vA, const TVector2& a_vB)
{
	// Lengths cancel in ATan2, so unit vectors are not needed. A turn from +x to +y is negative,
	// -HALF_PI.
	return ATan2(a_vB.x * a_vA.y - a_vA.x * a_vB.y, a_vA.x * a_vB.x + a_vA.y * a_vB.y);
}

// Turns a_rvFrom towards a_rvTo by at most a_fMaxAngle; both are expected to be unit vectors,
// since their dot product is compared directly with a cosine.
void RotateTowards(const TVector3& a_rvFrom, const TVector3& a_rvTo, const TVector3& a_rvFallbackAxis,
                   TFLOAT a_fMaxAngle, TVector3& a_rvOut)
{
	TFLOAT fMaxAngle = a_fMaxAngle;
	// Cosine repeats beyond PI: an unclamped limit of TWO_PI would have cosine 1 and look like no
	// turn at all.
	if (fMaxAngle <= -PI) fMaxAngle = -PI;
	if (fMaxAngle >= PI) fMaxAngle = PI;
	TFLOAT fSin;
	TFLOAT fCos;
	SinCos(fMaxAngle, fSin, fCos);
	if (fCos <= TVector3::DotProduct(a_rvFrom, a_rvTo))
	{
		a_rvOut = a_rvTo;
		return;
	}
	TVector3 vAxis;
	vAxis.CrossProduct(a_rvTo, a_rvFrom);
	TFLOAT fLength = vAxis.Magnitude();
	if (fLength < 1e-6f)
	{
		// Parallel or opposite vectors define no turning plane. The side vector built below then
		// becomes the part of a_rvFallbackAxis square to a_rvFrom, so the turn heads towards that
		// vector, which must not be parallel to a_rvFrom.
		vAxis.CrossProduct(a_rvFallbackAxis, a_rvFrom);
		TASSERT(vAxis.MagnitudeSq() >= 0.000001f);
		vAxis.Normalise();
	}
	else
	{
		vAxis.Set(vAxis.x / fLength, vAxis.y / fLength, vAxis.z / fLength);
	}
	TVector3 vSide;
	// Crossing twice gives the unit direction square to a_rvFrom on the side of a_rvTo, so the
	// cosine and sine terms below trace the arc between them.
	vSide.CrossProduct(a_rvFrom, vAxis);
	TVector3 vResult;
	vResult.Multiply(a_rvFrom, fCos);
	a_rvOut = vResult + vSide.Multiply(fSin);
}

TVector3& Integrate(TVector3& a_rvPosition, TVector3& a_rvVelocity, const TVector3& a_rvAcceleration, TFLOAT a_fDeltaTime)
{
	TVector3 vStep;
	// The position step uses the velocity from before the update plus half its change, so position
	// must be updated first. This is exact for constant acceleration: velocity 2, acceleration 4
	// and a step of 0.5 move by (1 + 2) * 0.5 = 1.5 and leave velocity 4.
	vStep.Multiply(a_rvAcceleration, a_fDeltaTime).Multiply(0.5f);
	vStep += a_rvVelocity;
	a_rvPosition += vStep.Multiply(a_fDeltaTime);
	TVector3 vDelta;
	return a_rvVelocity += vDelta.Multiply(a_rvAcceleration, a_fDeltaTime);
}

} // namespace TMath

} // namespace Varen
