/*
 * Builds, combines and interpolates quaternions that stand for 3D rotations. The setters turn an
 * axis and angle, Euler angles or a pair of unit vectors into four components, and quaternion
 * products all go through Multiply. Interpolation rests on two local helpers, Blend and
 * ShortBlend, with a sign flip when the inputs have a negative dot product. Products are not
 * renormalised, so unit results need unit inputs; NLerp is the one interpolation that rescales its
 * result.
 */
#include "engine/Math/TQuaternion.h"

#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"

namespace Varen {

// constinit fixes the value at compile time, so static initialisers in other source files can use
// it whatever order they run in.
constinit const TQuaternion TQuaternion::IDENTITY(0.0f, 0.0f, 0.0f, 1.0f);

namespace {

// The angle is halved because q v q* applies q twice: 90 degrees about y gives (0, 0.7071, 0,
// 0.7071). The axis is not normalised here.
TQuaternion AxisAngle(const TVector3& a_rvAxis, TFLOAT a_fAngle)
{
	TFLOAT fSin;
	TFLOAT fCos;
	TMath::SinCos(a_fAngle * 0.5f, fSin, fCos);
	return TQuaternion(a_rvAxis.x * fSin, a_rvAxis.y * fSin, a_rvAxis.z * fSin, fCos);
}

// Weighted sum w0 q0 + w1 q1 over all four components.
TQuaternion Blend(const TQuaternion& a_rQ0, TFLOAT a_fW0, const TQuaternion& a_rQ1, TFLOAT a_fW1)
{
	return TQuaternion(a_rQ0.x * a_fW0 + a_rQ1.x * a_fW1, a_rQ0.y * a_fW0 + a_rQ1.y * a_fW1,
	                   a_rQ0.z * a_fW0 + a_rQ1.z * a_fW1, a_rQ0.w * a_fW0 + a_rQ1.w * a_fW1);
}

// q0 + (q1 - q0) t when q0 . q1 >= 0, else (q1 + q0) t - q0.
TQuaternion ShortBlend(const TQuaternion& a_rQ0, const TQuaternion& a_rQ1, TFLOAT a_fT)
{
	TQuaternion oResult;
	if (TVector4::DotProduct4(a_rQ0.AsVector4(), a_rQ1.AsVector4()) >= 0.0f)
	{
		oResult = a_rQ1 - a_rQ0;
		oResult *= a_fT;
		TQuaternion::Add(oResult, a_rQ0, oResult);
	}
	else
	{
		// On this branch t = 0 gives -q0 and t = 1 gives q1, so the start has its sign flipped but
		// is the same rotation.
		TQuaternion::Add(oResult, a_rQ1, a_rQ0);
		oResult *= a_fT;
		oResult -= a_rQ0;
	}
	return oResult;
}

} // namespace

TQuaternion& TQuaternion::SetFromAxisAngle(const TVector3& a_rvAxis, TFLOAT a_fAngle)
{
	return *this = AxisAngle(a_rvAxis, a_fAngle);
}

TQuaternion& TQuaternion::SetFromEulerXYZ(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ)
{
	TFLOAT fSX, fCX, fSY, fCY, fSZ, fCZ;
	TMath::SinCos(a_fX * 0.5f, fSX, fCX);
	TMath::SinCos(a_fY * 0.5f, fSY, fCY);
	TMath::SinCos(a_fZ * 0.5f, fSZ, fCZ);
	// The product of the three single-axis quaternions written out. With y and z zero it reduces
	// to (sin(x/2), 0, 0, cos(x/2)).
	return Set(fSX * fCY * fCZ - fCX * fSY * fSZ, fCX * fSY * fCZ + fSX * fCY * fSZ, fCX * fCY * fSZ - fSX * fSY * fCZ,
	           fCX * fCY * fCZ + fSX * fSY * fSZ);
}

TQuaternion& TQuaternion::SetFromEulerYX(const TFLOAT* a_pfAngles)
{
	Multiply(*this, AxisAngle(TVector3::VEC_POSY, a_pfAngles[1]), AxisAngle(TVector3::VEC_POSX, a_pfAngles[0]));
	return *this;
}

TQuaternion& TQuaternion::SetRotationArc(const TVector3& a_rvDest, const TVector3& a_rvSource)
{
	TASSERT(( a_rvDest.Magnitude() > 0.95f ) && ( a_rvDest.Magnitude() < 1.05f ));
	TASSERT(( a_rvSource.Magnitude() > 0.95f ) && ( a_rvSource.Magnitude() < 1.05f ));
	TVector3 vNormal;
	vNormal.CrossProduct(a_rvSource, a_rvDest);
	TFLOAT fNormal = vNormal.Magnitude();
	TFLOAT fDot = TVector3::DotProduct(a_rvDest, a_rvSource);
	if (fNormal > TMath::FLOATEPSILON)
	{
		// Rounding can push the dot product slightly past 1 or -1, where ACos has no answer, so
		// both ends are cut off first.
		TFLOAT fAngle = (fDot > 0.9999999f) ? 0.0f : ((fDot < -0.9999999f) ? TMath::PI : TMath::ACos(fDot));
		vNormal.Multiply(1.0f / fNormal);
		return SetFromAxisAngle(vNormal, fAngle);
	}
	// The vectors are parallel or opposite here, so their cross product gives no usable axis.
	// Identity is the result for parallel ones and the starting value that RotateAroundAxis
	// multiplies for opposite ones.
	SetIdentity();
	if (fDot >= 0.0f) return *this;
	// Opposite vectors: a half turn about an axis perpendicular to the source. The source
	// turned a quarter about y (about x when it is near y) is perpendicular for sources in
	// the x-z plane or along y; its part along the source is removed for every other one.
	TVector3 vAxis = a_rvSource;
	if (TMath::Abs(a_rvSource.y) >= 0.95f)
		vAxis.RotateX(TMath::HALF_PI);
	else
		vAxis.RotateY(TMath::HALF_PI);
	TVector3 vAlong;
	vAlong.Multiply(a_rvSource, vAxis.DotProduct(a_rvSource) / a_rvSource.MagnitudeSq());
	vAxis -= vAlong;
	vAxis.Normalise();
	return RotateAroundAxis(vAxis, TMath::PI);
}

void TQuaternion::GetEulerXYZ(TVector3& a_rvOut) const
{
	TMatrix44 mRotation;
	mRotation.SetFromQuaternion(*this);
	mRotation.GetEulerXYZ(a_rvOut);
}

void TQuaternion::Multiply(TQuaternion& a_rOut, const TQuaternion& a_rA, const TQuaternion& a_rB)
{
	// The copies let a_rOut be the same object as either operand, which operator*= and
	// RotateVector rely on.
	const TQuaternion a = a_rA;
	const TQuaternion b = a_rB;
	a_rOut.Set(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
	           a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

TQuaternion& TQuaternion::operator*=(const TQuaternion& a_rQuat)
{
	Multiply(*this, *this, a_rQuat);
	return *this;
}

TQuaternion TQuaternion::operator*(const TQuaternion& a_rQuat) const
{
	TQuaternion oResult;
	Multiply(oResult, *this, a_rQuat);
	return oResult;
}

TQuaternion& TQuaternion::RotateAroundAxis(const TVector3& a_rvAxis, TFLOAT a_fAngle)
{
	// Multiplies on the right, so the new turn acts before the rotation already held.
	return *this *= AxisAngle(a_rvAxis, a_fAngle);
}

TQuaternion& TQuaternion::operator*=(TFLOAT a_fScale)
{
	return Set(x * a_fScale, y * a_fScale, z * a_fScale, w * a_fScale);
}

TQuaternion TQuaternion::operator*(TFLOAT a_fScale) const
{
	TQuaternion oResult = *this;
	return oResult *= a_fScale;
}

TQuaternion& TQuaternion::operator/=(TFLOAT a_fDivisor)
{
	if (a_fDivisor == 0.0f) return *this;
	return *this *= 1.0f / a_fDivisor;
}

TQuaternion& TQuaternion::operator/=(const TQuaternion& a_rQuat)
{
	Divide(*this, *this, a_rQuat);
	return *this;
}

void TQuaternion::Divide(TQuaternion& a_rOut, const TQuaternion& a_rA, const TQuaternion& a_rB)
{
	// All four quotients are computed before Set stores any, so a_rOut may be one of the operands.
	// Add and Subtract work the same way.
	a_rOut.Set(a_rA.x / a_rB.x, a_rA.y / a_rB.y, a_rA.z / a_rB.z, a_rA.w / a_rB.w);
}

TQuaternion& TQuaternion::operator-=(const TQuaternion& a_rQuat)
{
	Subtract(*this, *this, a_rQuat);
	return *this;
}

TQuaternion TQuaternion::operator-(const TQuaternion& a_rQuat) const
{
	TQuaternion oResult;
	Subtract(oResult, *this, a_rQuat);
	return oResult;
}

void TQuaternion::Add(TQuaternion& a_rOut, const TQuaternion& a_rA, const TQuaternion& a_rB)
{
	a_rOut.Set(a_rA.x + a_rB.x, a_rA.y + a_rB.y, a_rA.z + a_rB.z, a_rA.w + a_rB.w);
}

void TQuaternion::Subtract(TQuaternion& a_rOut, const TQuaternion& a_rA, const TQuaternion& a_rB)
{
	a_rOut.Set(a_rA.x - a_rB.x, a_rA.y - a_rB.y, a_rA.z - a_rB.z, a_rA.w - a_rB.w);
}

TQuaternion& TQuaternion::Negate()
{
	return Set(-x, -y, -z, -w);
}

void TQuaternion::RotateVector(TVector4& a_rvOut, const TQuaternion& a_rQuat, const TVector4& a_rvVector)
{
	TVector3 vResult;
	RotateVector(vResult, a_rQuat, a_rvVector.x, a_rvVector.y, a_rvVector.z);
	a_rvOut = TVector4(vResult, 1.0f);
}

void TQuaternion::RotateVector(TVector3& a_rvOut, const TQuaternion& a_rQuat, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ)
{
	TQuaternion oResult;
	Multiply(oResult, a_rQuat, TQuaternion(a_fX, a_fY, a_fZ, 0.0f));
	// The conjugate equals the inverse only for a unit quaternion; one of length 2 would scale the
	// vector by 4.
	Multiply(oResult, oResult, TQuaternion(-a_rQuat.x, -a_rQuat.y, -a_rQuat.z, a_rQuat.w));
	a_rvOut.Set(oResult.x, oResult.y, oResult.z);
}

void TQuaternion::Slerp(TQuaternion& a_rOut, const TQuaternion& a_rQ0, const TQuaternion& a_rQ1, TFLOAT a_fT)
{
	// The end points are exact copies, so t = 1 gives q1 itself even when the dot product is
	// negative and values of t just below 1 approach -q1.
	if (a_fT == 0.0f)
	{
		a_rOut = a_rQ0;
		return;
	}
	if (a_fT == 1.0f)
	{
		a_rOut = a_rQ1;
		return;
	}
	TFLOAT fCos = TVector4::DotProduct4(a_rQ0.AsVector4(), a_rQ1.AsVector4());
	TFLOAT fAbsCos = TMath::Abs(fCos);
	TFLOAT fW0;
	TFLOAT fW1;
	// Near-parallel quaternions blend linearly, which also avoids dividing by sin(theta) ~ 0.
	if (1.0f - fAbsCos <= 0.001f)
	{
		fW0 = 1.0f - a_fT;
		fW1 = a_fT;
	}
	else
	{
		// fAbsCos is below 0.999 here, so ACos gets a valid argument and theta is at least about
		// 0.045 radians. For a cosine of 0.5 and t = 0.5, theta is 60 degrees and both weights are
		// sin 30 / sin 60 = 0.577.
		TFLOAT fTheta = TMath::ACos(fAbsCos);
		TFLOAT fInvSin = 1.0f / TMath::Sin(fTheta);
		fW0 = TMath::Sin((1.0f - a_fT) * fTheta) * fInvSin;
		fW1 = TMath::Sin(a_fT * fTheta) * fInvSin;
	}
	a_rOut = Blend(a_rQ0, fW0, a_rQ1, (fCos >= 0.0f) ? fW1 : -fW1);
}

void TQuaternion::NLerp(TQuaternion& a_rOut, const TQuaternion& a_rQ0, const TQuaternion& a_rQ1, TFLOAT a_fT)
{
	a_rOut = ShortBlend(a_rQ0, a_rQ1, a_fT);
	TFLOAT fLength = a_rOut.AsVector4().Magnitude4();
	// A blend of length zero has no direction to rescale, so it is left as zero.
	if (fLength != 0.0f) a_rOut /= fLength;
}

void TQuaternion::Lerp(TQuaternion& a_rOut, const TQuaternion& a_rQ0, const TQuaternion& a_rQ1, TFLOAT a_fT)
{
	TFLOAT fSign = (TVector4::DotProduct4(a_rQ0.AsVector4(), a_rQ1.AsVector4()) < 0.0f) ? -1.0f : 1.0f;
	a_rOut = Blend(a_rQ0, 1.0f - a_fT, a_rQ1, fSign * a_fT);
}

TQuaternion& TQuaternion::Lerp(const TQuaternion& a_rQ0, const TQuaternion& a_rQ1, TFLOAT a_fT)
{
	return *this = ShortBlend(a_rQ0, a_rQ1, a_fT);
}

} // namespace Varen
