#pragma once
// Four-component float vector, and the plane and sphere records built on it.
//
// Operations named without a 4 act on x, y and z: in-place forms keep w, forms that write
// a result from operands take w from the first vector operand. Operations named with a 4,
// Abs, IsEqual and IsWithin act on all four components. w = 1 marks a point, w = 0 a
// direction.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector3.h"

namespace Varen {

class alignas(16) TVector4
{
public:
	TVector4() = default;
	constexpr TVector4(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ, TFLOAT a_fW) : x(a_fX), y(a_fY), z(a_fZ), w(a_fW) {}
	constexpr TVector4(const TVector3& a_rvOther, TFLOAT a_fW)
	    : x(a_rvOther.x), y(a_rvOther.y), z(a_rvOther.z), w(a_fW)
	{}

	TVector4& Set(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ, TFLOAT a_fW)
	{
		x = a_fX;
		y = a_fY;
		z = a_fZ;
		w = a_fW;
		return *this;
	}

	// x, y, z viewed in place.
	TVector3& AsVector3() { return *reinterpret_cast<TVector3*>(this); }
	const TVector3& AsVector3() const { return *reinterpret_cast<const TVector3*>(this); }
	TFLOAT* AsArray() { return &x; }
	const TFLOAT* AsArray() const { return &x; }

	TVector4 operator+(const TVector4& a_rvOther) const
	{
		return TVector4(x + a_rvOther.x, y + a_rvOther.y, z + a_rvOther.z, w);
	}
	TVector4 operator-(const TVector4& a_rvOther) const
	{
		return TVector4(x - a_rvOther.x, y - a_rvOther.y, z - a_rvOther.z, w);
	}
	TVector4& operator+=(const TVector4& a_rvOther) { return Set(x + a_rvOther.x, y + a_rvOther.y, z + a_rvOther.z, w); }
	TVector4& operator-=(const TVector4& a_rvOther) { return Set(x - a_rvOther.x, y - a_rvOther.y, z - a_rvOther.z, w); }

	TVector4& Multiply(const TVector4& a_rvOther);
	TVector4& Multiply(const TVector4& a_rvA, const TVector4& a_rvB);
	TVector4& Multiply(TFLOAT a_fScale);
	TVector4& Multiply(const TVector4& a_rvOther, TFLOAT a_fScale);
	// No zero test: callers pass non-zero divisors (Divide4 is the guarded form).
	TVector4& Divide(TFLOAT a_fDivisor);
	TVector4& Divide(const TVector4& a_rvOther, TFLOAT a_fDivisor);
	TVector4& Abs();
	TVector4& Abs(const TVector4& a_rvOther);
	TVector4& Abs3();

	TVector4& Negate4();
	TVector4& Add4(const TVector4& a_rvOther);
	TVector4& Subtract4(const TVector4& a_rvOther);
	TVector4& Multiply4(TFLOAT a_fScale);
	TVector4& Multiply4(const TVector4& a_rvOther, TFLOAT a_fScale);
	// A divisor of exactly 0 leaves the vector unchanged.
	TVector4& Divide4(TFLOAT a_fDivisor);
	TVector4& Lerp4(const TVector4& a_rvA, const TVector4& a_rvB, TFLOAT a_fT);
	static TFLOAT DotProduct4(const TVector4& a_rvA, const TVector4& a_rvB);
	TFLOAT Magnitude4() const;
	// A zero vector stays zero.
	TVector4& Normalise4();

	static TFLOAT DotProduct3(const TVector4& a_rvA, const TVector4& a_rvB)
	{
		return a_rvA.x * a_rvB.x + a_rvA.y * a_rvB.y + a_rvA.z * a_rvB.z;
	}
	TFLOAT DotProduct3(const TVector4& a_rvOther) const { return DotProduct3(*this, a_rvOther); }
	TFLOAT DotProduct(const TVector4& a_rvOther) const { return DotProduct3(*this, a_rvOther); }
	// All inputs are read before this is written, so this may be an operand.
	TVector4& CrossProduct(const TVector4& a_rvA, const TVector4& a_rvB);

	TFLOAT Magnitude() const;
	TFLOAT MagnitudeSq() const { return x * x + y * y + z * z; }
	TFLOAT MagnitudeXZ() const;
	TFLOAT MagnitudeSqXZ() const { return x * x + z * z; }
	static TFLOAT Distance(const TVector4& a_rvA, const TVector4& a_rvB);
	static TFLOAT DistanceSq(const TVector4& a_rvA, const TVector4& a_rvB);
	static TFLOAT DistanceXZ(const TVector4& a_rvA, const TVector4& a_rvB);
	// Both lengths must be non-zero.
	TFLOAT AngleBetween(const TVector4& a_rvOther) const;
	// Angle of (x, z) from +z towards +x, in (-PI, PI].
	TFLOAT HeadingXZ() const;

	// A zero vector becomes (0, 0, 1).
	TVector4& Normalise();
	// Returns the length before normalising (0 for a zero vector).
	TFLOAT NormaliseMag();
	// Sets y = 0 and normalises (x, z); returns their former length.
	TFLOAT NormaliseXZ();
	// The unit part of a perpendicular to b (b a unit vector); w = b.w.
	TVector4& OrthoNormalise(const TVector4& a_rvA, const TVector4& a_rvB);
	TBOOL IsNormalised(TFLOAT a_fTolerance = 0.05f) const;
	TVector4& ClampMagnitude(TFLOAT a_fMax);
	TVector4& ClampMagnitudeXZ(TFLOAT a_fMax);

	TVector4& RotateX(TFLOAT a_fAngle);
	TVector4& RotateY(TFLOAT a_fAngle);
	TVector4& RotateZ(TFLOAT a_fAngle);
	// Rodrigues' rotation about a unit axis.
	TVector4& RotateAroundAxis(const TVector4& a_rvAxis, TFLOAT a_fAngle);
	static void RotateAroundAxis(TVector4& a_rvOut, const TVector4& a_rvVector, const TVector4& a_rvAxis, TFLOAT a_fAngle);
	static void RotateAroundAxis(const TVector4& a_rvVector, const TVector4& a_rvAxis, TFLOAT a_fAngle, TVector4& a_rvOut);
	TVector4& Lerp(const TVector4& a_rvA, const TVector4& a_rvB, TFLOAT a_fT);

	// Exact on x, y, z; w is not compared.
	TBOOL operator==(const TVector4& a_rvOther) const
	{
		return x == a_rvOther.x && y == a_rvOther.y && z == a_rvOther.z;
	}
	TBOOL IsEqual(const TVector4& a_rvOther) const
	{
		return x == a_rvOther.x && y == a_rvOther.y && z == a_rvOther.z && w == a_rvOther.w;
	}
	// Every component in [-bound, bound]; a NaN fails.
	TBOOL IsWithin(TFLOAT a_fBound) const;
	TBOOL IsReasonable(TFLOAT a_fBound = 1e10f) const { return IsWithin(a_fBound); }

	static const TVector4 VEC_ZERO;
	static const TVector4 VEC_POSX;
	static const TVector4 VEC_POSY;
	static const TVector4 VEC_POSZ;
	static const TVector4 VEC_NEGX;
	static const TVector4 VEC_NEGY;
	static const TVector4 VEC_NEGZ;

	TFLOAT x;
	TFLOAT y;
	TFLOAT z;
	TFLOAT w;
};

static_assert(sizeof(TVector4) == 16, "TVector4 is four packed floats");

// Plane normal . p = d. Laid out as a TVector4 (normal in x, y, z; d in w).
class alignas(16) TPlane
{
public:
	TPlane() = default;
	constexpr TPlane(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ, TFLOAT a_fD) : m_vPlane(a_fX, a_fY, a_fZ, a_fD) {}

	TVector3& AsNormal() { return m_vPlane.AsVector3(); }
	const TVector3& AsNormal() const { return m_vPlane.AsVector3(); }
	TVector4& AsVector4() { return m_vPlane; }
	const TVector4& AsVector4() const { return m_vPlane; }
	TFLOAT GetD() const { return m_vPlane.w; }
	TPlane& SetD(TFLOAT a_fD)
	{
		m_vPlane.w = a_fD;
		return *this;
	}
	// Through three points; the normal is normalise((p1 - p0) x (p2 - p0)).
	TPlane& Set(const TVector3& a_rvP0, const TVector3& a_rvP1, const TVector3& a_rvP2);

private:
	TVector4 m_vPlane;
};

static_assert(sizeof(TPlane) == 16, "TPlane is usable as a TVector4");

class TSphere
{
public:
	TSphere() = default;
	constexpr TSphere(const TVector3& a_rvOrigin, TFLOAT a_fRadius) : m_vOrigin(a_rvOrigin), m_fRadius(a_fRadius) {}

	TVector3& GetOrigin() { return m_vOrigin; }
	const TVector3& GetOrigin() const { return m_vOrigin; }
	TFLOAT GetRadius() const { return m_fRadius; }

	TVector3 m_vOrigin;
	TFLOAT m_fRadius;
};

static_assert(sizeof(TSphere) == 16, "TSphere is a centre and a radius");

} // namespace Varen
