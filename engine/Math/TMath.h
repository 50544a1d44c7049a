#pragma once
// Scalar math: constants and guarded free functions on floats and small integers.
// Transcendental functions run in double precision with exceptions masked, and assert
// their argument domain and the finiteness of their result.

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Core/TTypes.h"

namespace Varen {

class TVector2;
class TVector3;
class TVector4;

namespace TMath {

constexpr TFLOAT PI = 3.14159265358979323846f;
constexpr TFLOAT HALF_PI = PI / 2.0f;
constexpr TFLOAT TWO_PI = PI * 2.0f;
constexpr TFLOAT ONEOVERTWO_PI = 0.159154937f;
constexpr TFLOAT DEGREES_TO_RADIANS = PI / 180.0f;
constexpr TFLOAT FLOATEPSILON = TFLOAT_EPSILON;
// The integer limits TUINT16_MAX, TUINT8_MAX, TINT8_MIN and TINT8_MAX are the global
// constants of TTypes.h (their names are macros there).
constexpr TINT MAXWCHAR = 0xFFFF;

inline TBOOL IsFinite(TFLOAT a_fX) { return std::isfinite(TDOUBLE(a_fX)); }
inline TBOOL IsNaN(TFLOAT a_fX) { return std::isnan(a_fX); }

inline TFLOAT Sin(TFLOAT a_fX) { return TFLOAT(std::sin(TDOUBLE(a_fX))); }
inline TFLOAT Cos(TFLOAT a_fX) { return TFLOAT(std::cos(TDOUBLE(a_fX))); }
inline TFLOAT Tan(TFLOAT a_fX) { return TFLOAT(std::tan(TDOUBLE(a_fX))); }
inline void SinCos(TFLOAT a_fAngle, TFLOAT& a_rfSin, TFLOAT& a_rfCos)
{
	a_rfSin = Sin(a_fAngle);
	a_rfCos = Cos(a_fAngle);
}
inline TFLOAT Sqrt(TFLOAT a_fX) { return TFLOAT(std::sqrt(TDOUBLE(a_fX))); }
inline TFLOAT Abs(TFLOAT a_fX) { return std::fabs(a_fX); }

inline TFLOAT OneOverSqrt(TFLOAT a_fX)
{
	TASSERT(a_fX != 0.0f);
	TFLOAT fVal = 1.0f / Sqrt(a_fX);
	TASSERT(TMath::IsFinite( fVal ));
	return fVal;
}

inline TFLOAT ATan2(TFLOAT a_fY, TFLOAT a_fX)
{
	TFLOAT fVal = TFLOAT(std::atan2(TDOUBLE(a_fY), TDOUBLE(a_fX)));
	TASSERT(TMath::IsFinite( fVal ));
	return fVal;
}

TFLOAT ASin(TFLOAT a_fX);
TFLOAT ACos(TFLOAT a_fX);
TFLOAT ATan(TFLOAT a_fX);
TFLOAT Exp(TFLOAT a_fX);
TFLOAT Log(TFLOAT a_fX);
TFLOAT Log10(TFLOAT a_fX);
TFLOAT Pow(TFLOAT a_fX, TFLOAT a_fY);
TFLOAT Sign(TFLOAT a_fVal);

template <typename T>
inline const T& Min(const T& a_rA, const T& a_rB)
{
	return (a_rB < a_rA) ? a_rB : a_rA;
}

template <typename T>
inline const T& Max(const T& a_rA, const T& a_rB)
{
	return (a_rB > a_rA) ? a_rB : a_rA;
}

// The upper bound is tested first: with min > max a value above max ends at max.
template <typename T>
inline void Clamp(T& a_rValue, T a_Min, T a_Max)
{
	if (a_rValue > a_Max)
		a_rValue = a_Max;
	else if (a_rValue < a_Min)
		a_rValue = a_Min;
}

// Wrapping clamp: leaving the range at one end re-enters it at the other.
template <typename T>
inline void Cycle(T& a_rValue, T a_Min, T a_Max)
{
	if (a_rValue > a_Max)
		a_rValue = a_Min;
	else if (a_rValue < a_Min)
		a_rValue = a_Max;
}

// Narrowing reports an out-of-range argument and keeps its low bits regardless.
TINT8 CastToInt8(TINT a_iX);
TINT16 CastToInt16(TINT a_iX);
TUINT16 CastToUInt16(TINT a_iX);
TUINT16 CastToUInt16(TUINT a_iX);
TINT32 CastToInt32(TUINT a_iX);
TINT FastMod(TINT a_iNum, TINT a_iModulus);
// Floor of log2; -1 for 0.
TINT IntLog2(TUINT32 a_uiX);

inline TFLOAT Lerp(TFLOAT a_fA, TFLOAT a_fB, TFLOAT a_fT) { return (a_fB - a_fA) * a_fT + a_fA; }
TFLOAT LerpClamped(TFLOAT a_fA, TFLOAT a_fB, TFLOAT a_fT);
TVector4 LerpClamped(TVector4 a_vA, TVector4 a_vB, TFLOAT a_fT);
void ScaledDifference(TVector3& a_rvOut, const TVector3& a_rvA, const TVector3& a_rvB, TFLOAT a_fScale);
TVector4& ScaledDifference(TVector4& a_rvOut, const TVector3& a_rvA, const TVector4& a_rvB, TFLOAT a_fScale);
void IncreaseTo(TFLOAT& a_rfValue, TFLOAT a_fAmount, TFLOAT a_fLimit);
void DecreaseTo(TFLOAT& a_rfValue, TFLOAT a_fAmount, TFLOAT a_fLimit);
TFLOAT Bias(TFLOAT a_fBias, TFLOAT a_fT);
TFLOAT Gain(TFLOAT a_fGain, TFLOAT a_fT);
TFLOAT EaseInOut(TFLOAT a_fT);

void HermiteInterpolate(TVector4& a_rvOut, const TVector4& a_rvP0, const TVector4& a_rvT0, const TVector4& a_rvP1,
                        const TVector4& a_rvT1, TFLOAT a_fT);
void HermiteTangent(TVector4& a_rvOut, const TVector4& a_rvP0, const TVector4& a_rvT0, const TVector4& a_rvP1,
                    const TVector4& a_rvT1, TFLOAT a_fT);
TVector3& HermiteInterpolate(TVector3& a_rvOut, const TVector3& a_rvP0, const TVector3& a_rvT0, const TVector3& a_rvP1,
                             const TVector3& a_rvT1, TFLOAT a_fT);
TVector3& HermiteTangent(TVector3& a_rvOut, const TVector3& a_rvP0, const TVector3& a_rvT0, const TVector3& a_rvP1,
                         const TVector3& a_rvT1, TFLOAT a_fT);
TFLOAT HermiteLength(const TVector3& a_rvP0, const TVector3& a_rvT0, const TVector3& a_rvP1, const TVector3& a_rvT1);
TFLOAT HermiteLength(const TVector4& a_rvP0, const TVector4& a_rvT0, const TVector4& a_rvP1, const TVector4& a_rvT1);
void NormaliseWeights(TFLOAT* a_pfValues, TINT a_iCount, TFLOAT a_fTotal);

void NormaliseAngle(TFLOAT& a_rfAngle);
TFLOAT AngleDifference(TFLOAT a_fFrom, TFLOAT a_fTo);
TFLOAT AngleDifferenceDirected(TFLOAT a_fFrom, TFLOAT a_fTo, TBOOL a_bPositive);
TFLOAT LerpAngle(TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fT);
TFLOAT AngleBetweenXZ(const TVector4& a_vA, const TVector4& a_vB);
TFLOAT AngleBetweenXZ(const TVector3& a_vA, const TVector3& a_vB);
TFLOAT AngleBetween2D(const TVector2& a_vA, const TVector2& a_vB);
void RotateTowards(const TVector3& a_rvFrom, const TVector3& a_rvTo, const TVector3& a_rvFallbackAxis,
                   TFLOAT a_fMaxAngle, TVector3& a_rvOut);

TVector3& Integrate(TVector3& a_rvPosition, TVector3& a_rvVelocity, const TVector3& a_rvAcceleration, TFLOAT a_fDeltaTime);

} // namespace TMath

} // namespace Varen
