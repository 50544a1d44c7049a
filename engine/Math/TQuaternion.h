#pragma once
// Rotation quaternion (x, y, z) vector part, w scalar part. A unit quaternion
// (sin(a/2) axis, cos(a/2)) rotates by a about the unit axis; q and -q are the same rotation.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector3.h"
#include "engine/Math/TVector4.h"

namespace Varen {

class alignas(16) TQuaternion
{
public:
	constexpr TQuaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
	constexpr TQuaternion(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ, TFLOAT a_fW) : x(a_fX), y(a_fY), z(a_fZ), w(a_fW) {}

	TQuaternion& Set(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ, TFLOAT a_fW)
	{
		x = a_fX;
		y = a_fY;
		z = a_fZ;
		w = a_fW;
		return *this;
	}
	TQuaternion& Set(const TQuaternion& a_rQuat) { return Set(a_rQuat.x, a_rQuat.y, a_rQuat.z, a_rQuat.w); }
	TQuaternion& SetIdentity() { return *this = IDENTITY; }
	// The axis is used as given (a unit axis is expected).
	TQuaternion& SetFromAxisAngle(const TVector3& a_rvAxis, TFLOAT a_fAngle);
	// qz x qy x qx.
	TQuaternion& SetFromEulerXYZ(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ);
	// qy(angles[1]) x qx(angles[0]).
	TQuaternion& SetFromEulerYX(const TFLOAT* a_pfAngles);
	// The rotation taking the unit vector a_rvSource to the unit vector a_rvDest.
	TQuaternion& SetRotationArc(const TVector3& a_rvDest, const TVector3& a_rvSource);
	void GetEulerXYZ(TVector3& a_rvOut) const;

	TVector4& AsVector4() { return *reinterpret_cast<TVector4*>(this); }
	const TVector4& AsVector4() const { return *reinterpret_cast<const TVector4*>(this); }

	// Hamilton product: (a x b) rotates by b first, then by a.
	static void Multiply(TQuaternion& a_rOut, const TQuaternion& a_rA, const TQuaternion& a_rB);
	TQuaternion& operator*=(const TQuaternion& a_rQuat);
	TQuaternion operator*(const TQuaternion& a_rQuat) const;
	TQuaternion& RotateAroundAxis(const TVector3& a_rvAxis, TFLOAT a_fAngle);

	TQuaternion& operator*=(TFLOAT a_fScale);
	TQuaternion operator*(TFLOAT a_fScale) const;
	// A divisor of exactly 0 leaves the quaternion unchanged.
	TQuaternion& operator/=(TFLOAT a_fDivisor);
	// Component-wise, no zero test.
	TQuaternion& operator/=(const TQuaternion& a_rQuat);
	static void Divide(TQuaternion& a_rOut, const TQuaternion& a_rA, const TQuaternion& a_rB);
	TQuaternion& operator-=(const TQuaternion& a_rQuat);
	TQuaternion operator-(const TQuaternion& a_rQuat) const;
	static void Add(TQuaternion& a_rOut, const TQuaternion& a_rA, const TQuaternion& a_rB);
	static void Subtract(TQuaternion& a_rOut, const TQuaternion& a_rA, const TQuaternion& a_rB);
	TQuaternion& Negate();
	TBOOL operator==(const TQuaternion& a_rQuat) const
	{
		return x == a_rQuat.x && y == a_rQuat.y && z == a_rQuat.z && w == a_rQuat.w;
	}
	TBOOL operator!=(const TQuaternion& a_rQuat) const { return !(*this == a_rQuat); }

	// out.xyz = q v q*; out.w = 1.
	static void RotateVector(TVector4& a_rvOut, const TQuaternion& a_rQuat, const TVector4& a_rvVector);
	static void RotateVector(TVector3& a_rvOut, const TQuaternion& a_rQuat, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ);

	// Interpolations along the shorter arc. Slerp and Lerp do not normalise.
	static void Slerp(TQuaternion& a_rOut, const TQuaternion& a_rQ0, const TQuaternion& a_rQ1, TFLOAT a_fT);
	static void NLerp(TQuaternion& a_rOut, const TQuaternion& a_rQ0, const TQuaternion& a_rQ1, TFLOAT a_fT);
	static void Lerp(TQuaternion& a_rOut, const TQuaternion& a_rQ0, const TQuaternion& a_rQ1, TFLOAT a_fT);
	// As the static Lerp, but the negated blend when q0 . q1 < 0 (the same rotation).
	TQuaternion& Lerp(const TQuaternion& a_rQ0, const TQuaternion& a_rQ1, TFLOAT a_fT);

	static const TQuaternion IDENTITY;

	TFLOAT x;
	TFLOAT y;
	TFLOAT z;
	TFLOAT w;
};

static_assert(sizeof(TQuaternion) == 16, "TQuaternion is four packed floats");

} // namespace Varen
