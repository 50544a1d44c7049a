#pragma once
// The 2D GUI layer's placement of an element: a 2x2 matrix whose rows are 8.8 fixed-point
// vectors, then a float position. A point (px, py) maps to px * m_Rot[0] + py * m_Rot[1] +
// m_Pos, so row 0 is the image of the x axis and row 1 that of the y axis.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector2.h"

namespace Varen {

// Two signed 16-bit numbers in 8.8 fixed point: value = stored / 256, so 256 stands for 1.0
// and the range is -128.0 to 128 - 1/256.
class T2GUIFixedVector2
{
public:
	static constexpr TINT ONE = 256;

	T2GUIFixedVector2() : m_iX(0), m_iY(0) {}
	// Raw 8.8 numbers, stored unchanged.
	T2GUIFixedVector2(TINT16 a_iX, TINT16 a_iY) : m_iX(a_iX), m_iY(a_iY) {}
	// x, then y; the renderers copy rows with it.
	T2GUIFixedVector2& operator=(const T2GUIFixedVector2& a_rOther) = default;

	// a_fValue * 256, truncated toward zero, whose low 16 bits are kept: no rounding and no
	// saturation (128.0 becomes -32768). Not a number, or a product outside the 32-bit range,
	// gives 0, the low half of what the processor's truncation gives there.
	static TINT16 ToFixed(TFLOAT a_fValue);

	TINT16 m_iX;
	TINT16 m_iY;
};

class T2GUITransform
{
public:
	// A pure scale: rows (fixed(sx), 0) and (0, fixed(sy)), position (0, 0).
	T2GUITransform(TFLOAT a_fScaleX, TFLOAT a_fScaleY);

	// Rows (256, 0) and (0, 256), position (0, 0).
	void SetIdentity();

	T2GUIFixedVector2 m_Rot[2];
	TVector2 m_Pos;
};

} // namespace Varen
