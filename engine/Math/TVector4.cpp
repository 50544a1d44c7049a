/*
 * Does the arithmetic of four-component vectors and builds planes from three points. Several
 * in-place overloads pass *this as the operand of a form that writes its result here, so both
 * share one calculation. Set receives values already computed from the old components, which is
 * what lets the destination also be an operand. The three-component normalising and clamping
 * methods test the squared length first and take a root only when they have to rescale.
 */
#include "engine/Math/TVector4.h"

#include <initializer_list>

#include "engine/Math/TMath.h"

namespace Varen {

// These constants carry w = 1, VEC_ZERO included, so the four-component operations do not see
// VEC_ZERO as a zero vector: its Magnitude4 is 1.
constinit const TVector4 TVector4::VEC_ZERO(0.0f, 0.0f, 0.0f, 1.0f);
constinit const TVector4 TVector4::VEC_POSX(1.0f, 0.0f, 0.0f, 1.0f);
constinit const TVector4 TVector4::VEC_POSY(0.0f, 1.0f, 0.0f, 1.0f);
constinit const TVector4 TVector4::VEC_POSZ(0.0f, 0.0f, 1.0f, 1.0f);
constinit const TVector4 TVector4::VEC_NEGX(-1.0f, 0.0f, 0.0f, 1.0f);
constinit const TVector4 TVector4::VEC_NEGY(0.0f, -1.0f, 0.0f, 1.0f);
constinit const TVector4 TVector4::VEC_NEGZ(0.0f, 0.0f, -1.0f, 1.0f);

TVector4& TVector4::Multiply(const TVector4& a_rvOther)
{
	return Multiply(*this, a_rvOther);
}

TVector4& TVector4::Multiply(const TVector4& a_rvA, const TVector4& a_rvB)
{
	// A component-wise product, not a dot or cross product; w comes from the first operand and is
	// not multiplied.
	return Set(a_rvA.x * a_rvB.x, a_rvA.y * a_rvB.y, a_rvA.z * a_rvB.z, a_rvA.w);
}

TVector4& TVector4::Multiply(TFLOAT a_fScale)
{
	return Multiply(*this, a_fScale);
}

TVector4& TVector4::Multiply(const TVector4& a_rvOther, TFLOAT a_fScale)
{
	return Set(a_rvOther.x * a_fScale, a_rvOther.y * a_fScale, a_rvOther.z * a_fScale, a_rvOther.w);
}

TVector4& TVector4::Divide(TFLOAT a_fDivisor)
{
	return Divide(*this, a_fDivisor);
}

TVector4& TVector4::Divide(const TVector4& a_rvOther, TFLOAT a_fDivisor)
{
	// Divides once and multiplies three times. A zero divisor turns the scale into an infinity,
	// which spreads to x, y and z as infinities or NaNs.
	return Multiply(a_rvOther, 1.0f / a_fDivisor);
}

TVector4& TVector4::Abs()
{
	return Abs(*this);
}

TVector4& TVector4::Abs(const TVector4& a_rvOther)
{
	// Includes w, unlike the other operations without a 4 in their name; Abs3 is the form that
	// keeps w.
	return Set(TMath::Abs(a_rvOther.x), TMath::Abs(a_rvOther.y), TMath::Abs(a_rvOther.z), TMath::Abs(a_rvOther.w));
}

TVector4& TVector4::Abs3()
{
	return Set(TMath::Abs(x), TMath::Abs(y), TMath::Abs(z), w);
}

TVector4& TVector4::Negate4()
{
	return Set(-x, -y, -z, -w);
}

TVector4& TVector4::Add4(const TVector4& a_rvOther)
{
	return Set(x + a_rvOther.x, y + a_rvOther.y, z + a_rvOther.z, w + a_rvOther.w);
}

TVector4& TVector4::Subtract4(const TVector4& a_rvOther)
{
	return Set(x - a_rvOther.x, y - a_rvOther.y, z - a_rvOther.z, w - a_rvOther.w);
}

TVector4& TVector4::Multiply4(TFLOAT a_fScale)
{
	return Multiply4(*this, a_fScale);
}

TVector4& TVector4::Multiply4(const TVector4& a_rvOther, TFLOAT a_fScale)
{
	return Set(a_rvOther.x * a_fScale, a_rvOther.y * a_fScale, a_rvOther.z * a_fScale, a_rvOther.w * a_fScale);
}

TVector4& TVector4::Divide4(TFLOAT a_fDivisor)
{
	// Normalise4 relies on this test: a zero vector has Magnitude4 of 0 and so passes through
	// unchanged instead of filling with NaNs.
	if (a_fDivisor == 0.0f) return *this;
	return Multiply4(1.0f / a_fDivisor);
}

TVector4& TVector4::Lerp4(const TVector4& a_rvA, const TVector4& a_rvB, TFLOAT a_fT)
{
	// Interpolates w as well, where Lerp copies it from a. The factor is not clamped, so values
	// outside [0, 1] extrapolate.
	return Set(a_rvA.x + (a_rvB.x - a_rvA.x) * a_fT, a_rvA.y + (a_rvB.y - a_rvA.y) * a_fT,
	           a_rvA.z + (a_rvB.z - a_rvA.z) * a_fT, a_rvA.w + (a_rvB.w - a_rvA.w) * a_fT);
}

TFLOAT TVector4::DotProduct4(const TVector4& a_rvA, const TVector4& a_rvB)
{
	return a_rvA.x * a_rvB.x + a_rvA.y * a_rvB.y + a_rvA.z * a_rvB.z + a_rvA.w * a_rvB.w;
}

TFLOAT TVector4::Magnitude4() const
{
	return TMath::Sqrt(w * w + x * x + y * y + z * z);
}

TVector4& TVector4::Normalise4()
{
	return Divide4(Magnitude4());
}

TVector4& TVector4::CrossProduct(const TVector4& a_rvA, const TVector4& a_rvB)
{
	return Set(a_rvA.y * a_rvB.z - a_rvA.z * a_rvB.y, a_rvA.z * a_rvB.x - a_rvA.x * a_rvB.z,
	           a_rvA.x * a_rvB.y - a_rvA.y * a_rvB.x, a_rvA.w);
}

TFLOAT TVector4::Magnitude() const
{
	return TMath::Sqrt(MagnitudeSq());
}

TFLOAT TVector4::MagnitudeXZ() const
{
	return TMath::Sqrt(MagnitudeSqXZ());
}

TFLOAT TVector4::Distance(const TVector4& a_rvA, const TVector4& a_rvB)
{
	// The difference keeps the w of b, but Magnitude reads x, y and z alone, so w does not affect
	// the distance.
	return (a_rvB - a_rvA).Magnitude();
}

TFLOAT TVector4::DistanceSq(const TVector4& a_rvA, const TVector4& a_rvB)
{
	return (a_rvB - a_rvA).MagnitudeSq();
}

TFLOAT TVector4::DistanceXZ(const TVector4& a_rvA, const TVector4& a_rvB)
{
	return (a_rvB - a_rvA).MagnitudeXZ();
}

TFLOAT TVector4::AngleBetween(const TVector4& a_rvOther) const
{
	TFLOAT fCos = DotProduct3(a_rvOther) / (a_rvOther.Magnitude() * Magnitude());
	// Rounding can carry the cosine of parallel vectors slightly beyond [-1, 1], where an arc
	// cosine is undefined; the end angles are returned instead.
	if (fCos > 1.0f) return 0.0f;
	if (fCos < -1.0f) return TMath::PI;
	return TMath::ACos(fCos);
}

TFLOAT TVector4::HeadingXZ() const
{
	if (z < 0.0f)
	{
		// An arc tangent covers just the half turn facing +z, and x / z loses the signs, so
		// headings with negative z are shifted by PI. (-1, -1) gives PI/4 - PI = -3PI/4, and (1,
		// -1) gives -PI/4 + PI = 3PI/4.
		if (x < 0.0f) return TMath::ATan(x / z) - TMath::PI;
		if (x > 0.0f) return TMath::ATan(x / z) + TMath::PI;
		// Straight back is reported as PI rather than -PI, which keeps the range half open.
		return TMath::PI;
	}
	// Taken apart from the general case because x / z would divide by zero.
	if (z == 0.0f) return (x > 0.0f) ? TMath::HALF_PI : -TMath::HALF_PI;
	return (x == 0.0f) ? 0.0f : TMath::ATan(x / z);
}

TVector4& TVector4::Normalise()
{
	NormaliseMag();
	return *this;
}

TFLOAT TVector4::NormaliseMag()
{
	TFLOAT fLengthSq = MagnitudeSq();
	if (fLengthSq == 0.0f)
	{
		Set(0.0f, 0.0f, 1.0f, w);
		return 0.0f;
	}
	TFLOAT fScale = TMath::OneOverSqrt(fLengthSq);
	Multiply(fScale);
	// Recovers the old length from the scale without a second root, so its accuracy follows that
	// of OneOverSqrt.
	return 1.0f / fScale;
}

TFLOAT TVector4::NormaliseXZ()
{
	TFLOAT fLengthSq = MagnitudeSqXZ();
	if (fLengthSq == 0.0f)
	{
		Set(0.0f, 0.0f, 1.0f, w);
		return 0.0f;
	}
	TFLOAT fLength = TMath::Sqrt(fLengthSq);
	// Height is discarded and does not count towards the length: (3, 7, 4) becomes (0.6, 0, 0.8)
	// and returns 5.
	Set(x / fLength, 0.0f, z / fLength, w);
	return fLength;
}

TVector4& TVector4::OrthoNormalise(const TVector4& a_rvA, const TVector4& a_rvB)
{
	TVector4 vSide;
	vSide.CrossProduct(a_rvB, a_rvA);
	// With b of unit length, (b x a) x b equals a - b(a . b), which is a without its part along b.
	// For a = (1, 1, 0) and b = (0, 1, 0) this gives (1, 0, 0). If a and b are parallel the
	// product is zero, and Normalise then yields (0, 0, 1) whatever b is.
	CrossProduct(vSide, a_rvB);
	w = a_rvB.w;
	return Normalise();
}

TBOOL TVector4::IsNormalised(TFLOAT a_fTolerance) const
{
	TFLOAT fLengthSq = MagnitudeSq();
	return (1.0f - a_fTolerance) * (1.0f - a_fTolerance) < fLengthSq &&
	       fLengthSq < (1.0f + a_fTolerance) * (1.0f + a_fTolerance);
}

TVector4& TVector4::ClampMagnitude(TFLOAT a_fMax)
{
	TFLOAT fLengthSq = MagnitudeSq();
	// Comparing squares avoids a root for vectors already short enough, which stay untouched. With
	// a limit of 2, (3, 0, 4) has squared length 25 > 4 and is scaled by 2/5 to (1.2, 0, 1.6).
	if (fLengthSq > a_fMax * a_fMax) Multiply(a_fMax / TMath::Sqrt(fLengthSq));
	return *this;
}

TVector4& TVector4::ClampMagnitudeXZ(TFLOAT a_fMax)
{
	TFLOAT fLengthSq = MagnitudeSqXZ();
	if (fLengthSq > a_fMax * a_fMax)
	{
		TFLOAT fScale = a_fMax / TMath::Sqrt(fLengthSq);
		// y is left alone, so the whole vector may still be longer than the limit.
		x *= fScale;
		z *= fScale;
	}
	return *this;
}

TVector4& TVector4::RotateX(TFLOAT a_fAngle)
{
	TFLOAT fSin;
	TFLOAT fCos;
	TMath::SinCos(a_fAngle, fSin, fCos);
	return Set(x, y * fCos - z * fSin, y * fSin + z * fCos, w);
}

TVector4& TVector4::RotateY(TFLOAT a_fAngle)
{
	TFLOAT fSin;
	TFLOAT fCos;
	TMath::SinCos(a_fAngle, fSin, fCos);
	return Set(x * fCos + z * fSin, y, z * fCos - x * fSin, w);
}

TVector4& TVector4::RotateZ(TFLOAT a_fAngle)
{
	TFLOAT fSin;
	TFLOAT fCos;
	TMath::SinCos(a_fAngle, fSin, fCos);
	return Set(x * fCos - y * fSin, x * fSin + y * fCos, z, w);
}

TVector4& TVector4::RotateAroundAxis(const TVector4& a_rvAxis, TFLOAT a_fAngle)
{
	RotateAroundAxis(*this, *this, a_rvAxis, a_fAngle);
	return *this;
}

void TVector4::RotateAroundAxis(TVector4& a_rvOut, const TVector4& a_rvVector, const TVector4& a_rvAxis, TFLOAT a_fAngle)
{
	TFLOAT fSin;
	TFLOAT fCos;
	TMath::SinCos(a_fAngle, fSin, fCos);
	TFLOAT fAlong = DotProduct3(a_rvAxis, a_rvVector) * (1.0f - fCos);
	// The sum is built in a local because the in-place overload passes this as both output and
	// input; writing to the output early would corrupt the vector still being read.
	TVector4 vResult;
	TVector4 vTerm;
	vResult.Multiply(a_rvVector, fCos);
	vResult += vTerm.CrossProduct(a_rvAxis, a_rvVector).Multiply(fSin);
	// Adds back the part along the axis that the cosine term shrank. A quarter turn of (1, 2, 0)
	// about +y sums (0, 0, 0), (0, 0, -1) and (0, 2, 0) to (0, 2, -1), matching RotateY.
	vResult += vTerm.Multiply(a_rvAxis, fAlong);
	a_rvOut.Set(vResult.x, vResult.y, vResult.z, a_rvVector.w);
}

void TVector4::RotateAroundAxis(const TVector4& a_rvVector, const TVector4& a_rvAxis, TFLOAT a_fAngle, TVector4& a_rvOut)
{
	RotateAroundAxis(a_rvOut, a_rvVector, a_rvAxis, a_fAngle);
}

TVector4& TVector4::Lerp(const TVector4& a_rvA, const TVector4& a_rvB, TFLOAT a_fT)
{
	return Set(a_rvA.x + (a_rvB.x - a_rvA.x) * a_fT, a_rvA.y + (a_rvB.y - a_rvA.y) * a_fT,
	           a_rvA.z + (a_rvB.z - a_rvA.z) * a_fT, a_rvA.w);
}

TBOOL TVector4::IsWithin(TFLOAT a_fBound) const
{
	for (TFLOAT fComponent : {x, y, z, w})
	{
		// Written as a negated range test because comparisons with NaN are false; testing for
		// values outside the bound would let a NaN through.
		if (!(fComponent >= -a_fBound && fComponent <= a_fBound)) return TFALSE;
	}
	return TTRUE;
}

TPlane& TPlane::Set(const TVector3& a_rvP0, const TVector3& a_rvP1, const TVector3& a_rvP2)
{
	TVector3 vNormal;
	// Point order picks the side the normal faces: (0, 2, 0), (0, 2, 1), (1, 2, 0) give (0, 1, 0)
	// with d = 2, and swapping the last two flips both signs. Points on one line give a zero
	// product, which Normalise replaces with (0, 0, 1).
	vNormal.CrossProduct(a_rvP1 - a_rvP0, a_rvP2 - a_rvP0);
	vNormal.Normalise();
	m_vPlane.Set(vNormal.x, vNormal.y, vNormal.z, vNormal.DotProduct(a_rvP0));
	return *this;
}

} // namespace Varen
