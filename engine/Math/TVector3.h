/*
 * Holds three floats with their cheap arithmetic inline, leaving the operations that need TMath or
 * the full TVector4 type to the source file. Operators + and - return new vectors, while named
 * operations such as Multiply, Normalise and Lerp overwrite this object and return it, so calls
 * chain and modify one vector.
 */
#pragma once
// Three-component float vector.

#include "engine/Core/TTypes.h"

namespace Varen {

// A forward declaration is enough for a reference parameter, and TVector4.h includes this header,
// so including it here would make the two depend on each other.
class TVector4;

class TVector3
{
public:
	// A plain local declared with this constructor has indeterminate components; set them before
	// reading.
	TVector3() = default;
	constexpr TVector3(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ) : x(a_fX), y(a_fY), z(a_fZ) {}
	// Drops w, so it is explicit to keep a TVector4 from losing that component through a silent
	// conversion.
	explicit TVector3(const TVector4& a_rvOther);

	TVector3& Set(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ)
	{
		x = a_fX;
		y = a_fY;
		z = a_fZ;
		return *this;
	}
	TVector3& Set(const TVector3& a_rvOther) { return Set(a_rvOther.x, a_rvOther.y, a_rvOther.z); }

	TVector3 operator+(const TVector3& a_rvOther) const
	{
		return TVector3(x + a_rvOther.x, y + a_rvOther.y, z + a_rvOther.z);
	}
	TVector3 operator-(const TVector3& a_rvOther) const
	{
		return TVector3(x - a_rvOther.x, y - a_rvOther.y, z - a_rvOther.z);
	}
	TVector3& operator+=(const TVector3& a_rvOther) { return Set(x + a_rvOther.x, y + a_rvOther.y, z + a_rvOther.z); }
	TVector3& operator-=(const TVector3& a_rvOther) { return Set(x - a_rvOther.x, y - a_rvOther.y, z - a_rvOther.z); }
	TVector3& Subtract(const TVector3& a_rvA, const TVector3& a_rvB) { return Set(a_rvA - a_rvB); }
	TVector3& Multiply(TFLOAT a_fScale) { return Set(x * a_fScale, y * a_fScale, z * a_fScale); }
	// Overwrites this with the scaled operand; the old contents of this play no part unless it is
	// the operand itself.
	TVector3& Multiply(const TVector3& a_rvOther, TFLOAT a_fScale)
	{
		return Set(a_rvOther.x * a_fScale, a_rvOther.y * a_fScale, a_rvOther.z * a_fScale);
	}
	// All inputs are read before this is written, so this may be an operand.
	TVector3& CrossProduct(const TVector3& a_rvA, const TVector3& a_rvB);

	static TFLOAT DotProduct(const TVector3& a_rvA, const TVector3& a_rvB)
	{
		return a_rvA.x * a_rvB.x + a_rvA.y * a_rvB.y + a_rvA.z * a_rvB.z;
	}
	TFLOAT DotProduct(const TVector3& a_rvOther) const { return DotProduct(*this, a_rvOther); }
	TFLOAT MagnitudeSq() const { return x * x + y * y + z * z; }
	TFLOAT Magnitude() const;
	static TFLOAT Distance(const TVector3& a_rvA, const TVector3& a_rvB);

	// A zero vector becomes (0, 0, 1).
	TVector3& Normalise();
	TBOOL IsNormalised(TFLOAT a_fTolerance = 0.05f) const;
	TBOOL Equals(const TVector3& a_rvOther) const
	{
		// Exact comparison without a tolerance: 0 and -0 match, while a NaN component makes a
		// vector unequal even to itself.
		return x == a_rvOther.x && y == a_rvOther.y && z == a_rvOther.z;
	}

	TVector3& Abs();
	TVector3& Abs(const TVector3& a_rvOther);
	TVector3& Clamp(TFLOAT a_fMin, TFLOAT a_fMax);

	TVector3& RotateX(TFLOAT a_fAngle);
	TVector3& RotateY(TFLOAT a_fAngle);
	TVector3& RotateZ(TFLOAT a_fAngle);

	TVector3& Lerp(const TVector3& a_rvA, const TVector3& a_rvB, TFLOAT a_fT);
	// Moves this vector part of the way to b, so repeated calls start from the last result: from 0
	// to 8, a factor of 0.5 gives 4, then 6.
	TVector3& Lerp(const TVector3& a_rvB, TFLOAT a_fT) { return Lerp(*this, a_rvB, a_fT); }

	// Both lengths must be non-zero.
	TFLOAT AngleBetween(const TVector3& a_rvOther) const;

	static const TVector3 VEC_ZERO;
	static const TVector3 VEC_POSX;
	static const TVector3 VEC_POSY;
	static const TVector3 VEC_POSZ;
	static const TVector3 VEC_NEGX;
	static const TVector3 VEC_NEGY;
	static const TVector3 VEC_NEGZ;

	// Keep these three floats first and in this order: TVector4::AsVector3 views the start of a
	// TVector4 as this type.
	TFLOAT x;
	TFLOAT y;
	TFLOAT z;
};

} // namespace Varen
