#pragma once
// Two-component float vector.

#include "engine/Core/TTypes.h"

namespace Varen {

class TVector2
{
public:
	TVector2() = default;
	constexpr TVector2(TFLOAT a_fX, TFLOAT a_fY) : x(a_fX), y(a_fY) {}

	TVector2& Set(TFLOAT a_fX, TFLOAT a_fY)
	{
		x = a_fX;
		y = a_fY;
		return *this;
	}
	TVector2& Set(const TVector2& a_rvOther) { return Set(a_rvOther.x, a_rvOther.y); }

	TVector2 operator-(const TVector2& a_rvOther) const { return TVector2(x - a_rvOther.x, y - a_rvOther.y); }

	TFLOAT Magnitude() const;
	TFLOAT MagnitudeSq() const { return x * x + y * y; }
	static TFLOAT Distance(const TVector2& a_rvA, const TVector2& a_rvB);

	TVector2& Lerp(const TVector2& a_rvA, const TVector2& a_rvB, TFLOAT a_fT);

	// A zero vector becomes (1, 0).
	TVector2& Normalise();
	// Returns the length before normalising (0 for a zero vector, which becomes (1, 0)).
	TFLOAT NormaliseMag();
	TBOOL IsNormalised(TFLOAT a_fTolerance = 0.05f) const;
	TBOOL IsNearlyEqual(const TVector2& a_rvOther) const;

	// Turns in the sense of TVector4::RotateY when (x, y) hold a vector's (x, z).
	TVector2& Rotate(TFLOAT a_fAngle);

	TFLOAT x;
	TFLOAT y;
};

} // namespace Varen
