#pragma once
// The 2D GUI layer's placement of an element: a 2x2 matrix whose rows are 8.8 fixed-point
// vectors, then a float position. A point (px, py) maps to px * m_Rot[0] + py * m_Rot[1] +
// m_Pos, so row 0 is the image of the x axis and row 1 that of the y axis.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector2.h"

namespace Varen {

class TMatrix44;

// Two signed 16-bit numbers in 8.8 fixed point: value = stored / 256, so 256 stands for 1.0
// and the range is -128.0 to 128 - 1/256.
class T2GUIFixedVector2
{
public:
	static constexpr TINT ONE = 256;

	T2GUIFixedVector2() : m_iX(0), m_iY(0) {}
	// Raw 8.8 numbers, stored unchanged.
	T2GUIFixedVector2(TINT16 a_iX, TINT16 a_iY) : m_iX(a_iX), m_iY(a_iY) {}
	T2GUIFixedVector2(const T2GUIFixedVector2& a_rOther) = default;
	// x, then y; the renderers copy rows with it.
	T2GUIFixedVector2& operator=(const T2GUIFixedVector2& a_rOther) = default;

	// a_fValue * 256, truncated toward zero, whose low 16 bits are kept: no rounding and no
	// saturation (128.0 becomes -32768). Not a number, or a product outside the 32-bit range,
	// gives 0, the low half of what the processor's truncation gives there.
	static TINT16 ToFixed(TFLOAT a_fValue);
	static TFLOAT ToFloat(TINT16 a_iValue) { return TFLOAT(a_iValue) / TFLOAT(ONE); }

	TFLOAT GetX() const { return ToFloat(m_iX); }
	TFLOAT GetY() const { return ToFloat(m_iY); }
	void SetX(TFLOAT a_fX) { m_iX = ToFixed(a_fX); }
	void SetY(TFLOAT a_fY) { m_iY = ToFixed(a_fY); }

	TINT16 m_iX;
	TINT16 m_iY;
};

// Every product below is formed in floats from the unpacked rows and stored back through
// SetX and SetY, so each composition may lose up to 1/256 per component; positions stay floats.
class T2GUITransform
{
public:
	// Identity.
	T2GUITransform() { SetIdentity(); }
	// A pure scale: rows (fixed(sx), 0) and (0, fixed(sy)), position (0, 0).
	T2GUITransform(TFLOAT a_fScaleX, TFLOAT a_fScaleY);

	// Rows (256, 0) and (0, 256), position (0, 0).
	void SetIdentity();

	// a_rvOut = p.x * m_Rot[0] + p.y * m_Rot[1] + m_Pos.
	void Transform(const TVector2& a_rvPoint, TVector2& a_rvOut) const;
	// The rotation by a_fAngle radians applies before the 2x2 part; the position stays.
	void Rotate(TFLOAT a_fAngle);
	// Multiply by a pure scale: rows become sx * m_Rot[0] and sy * m_Rot[1].
	void Scale(TFLOAT a_fScaleX, TFLOAT a_fScaleY);
	// 2x2 part = this part after a_rOther's; the position stays.
	void Multiply(const T2GUITransform& a_rOther);
	// 2x2 part = a_rOther's part after this one; the position stays.
	void PreMultiply(const T2GUITransform& a_rOther);
	// The affine inverse. A transform whose determinant is 0 is reported and gives identity
	// and false.
	TBOOL GetInverse(T2GUITransform& a_rOut) const;
	// Row-major: rows (m_Rot[0], 0, 0), (m_Rot[1], 0, 0), (0, 0, 1, 0), (m_Pos, 0, 1).
	void GetMatrix(TMatrix44& a_rOut) const;
	// a_rOut = a_rA after a_rB. a_rOut may be either operand.
	static void Multiply(T2GUITransform& a_rOut, const T2GUITransform& a_rA, const T2GUITransform& a_rB);

	TVector2& GetPosition() { return m_Pos; }
	const TVector2& GetPosition() const { return m_Pos; }

	T2GUIFixedVector2 m_Rot[2];
	TVector2 m_Pos;
};

} // namespace Varen
