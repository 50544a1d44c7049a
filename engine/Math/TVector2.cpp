/*
 * Works out lengths, interpolation, unit vectors and rotation for two-component vectors; the
 * reference-returning methods hand back this object so calls can be chained.
 */
#include "engine/Math/TVector2.h"

#include "engine/Math/TMath.h"

namespace Varen {

TFLOAT TVector2::Magnitude() const
{
	return TMath::Sqrt(x * x + y * y);
}

TFLOAT TVector2::Distance(const TVector2& a_rvA, const TVector2& a_rvB)
{
	return (a_rvB - a_rvA).Magnitude();
}

TVector2& TVector2::Lerp(const TVector2& a_rvA, const TVector2& a_rvB, TFLOAT a_fT)
{
	return Set(a_rvA.x + (a_rvB.x - a_rvA.x) * a_fT, a_rvA.y + (a_rvB.y - a_rvA.y) * a_fT);
}

TVector2& TVector2::Normalise()
{
	NormaliseMag();
	return *this;
}

TFLOAT TVector2::NormaliseMag()
{
	TFLOAT fLengthSq = MagnitudeSq();
	if (fLengthSq == 0.0f)
	{
		Set(1.0f, 0.0f);
		return 0.0f;
	}
	TFLOAT fScale = TMath::OneOverSqrt(fLengthSq);
	Set(x * fScale, y * fScale);
	// The scale is one over the old length, so inverting it saves a square root: (3, 4) gives 0.2,
	// becomes (0.6, 0.8) and returns about 5.
	return 1.0f / fScale;
}

TBOOL TVector2::IsNormalised(TFLOAT a_fTolerance) const
{
	TFLOAT fLengthSq = MagnitudeSq();
	return (1.0f - a_fTolerance) * (1.0f - a_fTolerance) < fLengthSq &&
	       fLengthSq < (1.0f + a_fTolerance) * (1.0f + a_fTolerance);
}

TBOOL TVector2::IsNearlyEqual(const TVector2& a_rvOther) const
{
	return TMath::Abs(x - a_rvOther.x) < 0.00001f && TMath::Abs(y - a_rvOther.y) < 0.00001f;
}

TVector2& TVector2::Rotate(TFLOAT a_fAngle)
{
	TFLOAT fSin;
	TFLOAT fCos;
	TMath::SinCos(a_fAngle, fSin, fCos);
	// Both results are computed from the old x and y before Set stores them; a quarter turn takes
	// (1, 0) to (0, -1).
	return Set(x * fCos + y * fSin, y * fCos - x * fSin);
}

} // namespace Varen
