/*
 * Supplies the unit-axis constants and the three-component operations that need square roots,
 * trigonometry or the full TVector4 type. Lengths start from MagnitudeSq, and a root is taken just
 * where the true length matters. Results written through Set are computed from the old components
 * first, so a vector can be rotated or interpolated in place.
 */
#include "engine/Math/TVector3.h"

#include "engine/Math/TMath.h"
#include "engine/Math/TVector4.h"

namespace Varen {

// constinit makes the compiler set these constants up before any dynamic initialiser runs, so
// static objects in other source files may read them during start-up.
constinit const TVector3 TVector3::VEC_ZERO(0.0f, 0.0f, 0.0f);
constinit const TVector3 TVector3::VEC_POSX(1.0f, 0.0f, 0.0f);
constinit const TVector3 TVector3::VEC_POSY(0.0f, 1.0f, 0.0f);
constinit const TVector3 TVector3::VEC_POSZ(0.0f, 0.0f, 1.0f);
constinit const TVector3 TVector3::VEC_NEGX(-1.0f, 0.0f, 0.0f);
constinit const TVector3 TVector3::VEC_NEGY(0.0f, -1.0f, 0.0f);
constinit const TVector3 TVector3::VEC_NEGZ(0.0f, 0.0f, -1.0f);

TVector3::TVector3(const TVector4& a_rvOther) : x(a_rvOther.x), y(a_rvOther.y), z(a_rvOther.z) {}

TVector3& TVector3::CrossProduct(const TVector3& a_rvA, const TVector3& a_rvB)
{
	return Set(a_rvA.y * a_rvB.z - a_rvA.z * a_rvB.y, a_rvA.z * a_rvB.x - a_rvA.x * a_rvB.z,
	           a_rvA.x * a_rvB.y - a_rvA.y * a_rvB.x);
}

TFLOAT TVector3::Magnitude() const
{
	return TMath::Sqrt(MagnitudeSq());
}

TFLOAT TVector3::Distance(const TVector3& a_rvA, const TVector3& a_rvB)
{
	return (a_rvB - a_rvA).Magnitude();
}

TVector3& TVector3::Normalise()
{
	TFLOAT fLengthSq = MagnitudeSq();
	if (fLengthSq == 0.0f) return Set(0.0f, 0.0f, 1.0f);
	return Multiply(TMath::OneOverSqrt(fLengthSq));
}

TBOOL TVector3::IsNormalised(TFLOAT a_fTolerance) const
{
	TFLOAT fLengthSq = MagnitudeSq();
	// The tolerance applies to the length, so its bounds are squared to match: 0.05 accepts
	// squared lengths strictly between 0.9025 and 1.1025. A tolerance of 0 rejects even an exact
	// unit vector.
	return (1.0f - a_fTolerance) * (1.0f - a_fTolerance) < fLengthSq &&
	       fLengthSq < (1.0f + a_fTolerance) * (1.0f + a_fTolerance);
}

TVector3& TVector3::Abs()
{
	return Abs(*this);
}

TVector3& TVector3::Abs(const TVector3& a_rvOther)
{
	return Set(TMath::Abs(a_rvOther.x), TMath::Abs(a_rvOther.y), TMath::Abs(a_rvOther.z));
}

TVector3& TVector3::Clamp(TFLOAT a_fMin, TFLOAT a_fMax)
{
	TMath::Clamp(x, a_fMin, a_fMax);
	TMath::Clamp(y, a_fMin, a_fMax);
	TMath::Clamp(z, a_fMin, a_fMax);
	return *this;
}

TVector3& TVector3::RotateX(TFLOAT a_fAngle)
{
	TFLOAT fSin;
	TFLOAT fCos;
	TMath::SinCos(a_fAngle, fSin, fCos);
	// A positive angle turns +y towards +z here, +z towards +x in RotateY, and +x towards +y in
	// RotateZ.
	return Set(x, y * fCos - z * fSin, y * fSin + z * fCos);
}

TVector3& TVector3::RotateY(TFLOAT a_fAngle)
{
	TFLOAT fSin;
	TFLOAT fCos;
	TMath::SinCos(a_fAngle, fSin, fCos);
	return Set(x * fCos + z * fSin, y, z * fCos - x * fSin);
}

TVector3& TVector3::RotateZ(TFLOAT a_fAngle)
{
	TFLOAT fSin;
	TFLOAT fCos;
	TMath::SinCos(a_fAngle, fSin, fCos);
	return Set(x * fCos - y * fSin, x * fSin + y * fCos, z);
}

TVector3& TVector3::Lerp(const TVector3& a_rvA, const TVector3& a_rvB, TFLOAT a_fT)
{
	// The factor is not clamped, so values outside [0, 1] extrapolate along the line: from 2 to 6,
	// a factor of 1.5 gives 8.
	return Set(a_rvA.x + (a_rvB.x - a_rvA.x) * a_fT, a_rvA.y + (a_rvB.y - a_rvA.y) * a_fT,
	           a_rvA.z + (a_rvB.z - a_rvA.z) * a_fT);
}

TFLOAT TVector3::AngleBetween(const TVector3& a_rvOther) const
{
	TFLOAT fCos = DotProduct(a_rvOther) / (a_rvOther.Magnitude() * Magnitude());
	// Rounding can push the quotient for parallel vectors just past 1 or -1, outside the domain of
	// an arc cosine, so those cases return the end angles directly.
	if (fCos > 1.0f) return 0.0f;
	if (fCos < -1.0f) return TMath::PI;
	return TMath::ACos(fCos);
}

} // namespace Varen
