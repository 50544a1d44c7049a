#pragma once
// One point of a figure's outline: its anchor, the handle after it and the handle before the
// next anchor, each in sixteenths of a pixel (value = stored / 16), and whether the point is
// curved. Consecutive points form cubic segments; the last one closes back to the first.

#include <cstddef>

#include "engine/Core/TTypes.h"

namespace Varen {

struct TXUIFigurePoint
{
	static constexpr TFLOAT UNITS_PER_PIXEL = 16.0f;
	// Coordinates within this squared distance, in pixels, count as the same.
	static constexpr TFLOAT ALIKE_DISTANCE_SQ = 0.05f;

	// Pixels * 16, truncated toward zero, low 16 bits kept; outside the 32-bit range (or not a
	// number) 0.
	static TINT16 ToUnits(TFLOAT a_fPixels)
	{
		const TFLOAT fScaled = a_fPixels * UNITS_PER_PIXEL;
		if (!(fScaled >= -2147483648.0f && fScaled < 2147483648.0f)) return 0;
		return TINT16(TUINT16(TUINT32(TINT32(fScaled))));
	}
	static TFLOAT ToPixels(TINT16 a_iUnits) { return TFLOAT(a_iUnits) / UNITS_PER_PIXEL; }

	// Each of the three coordinate pairs within ALIKE_DISTANCE_SQ of the other's, and the same
	// curved flag: outlines that differ by rounding share one shape.
	TBOOL operator==(const TXUIFigurePoint& a_rOther) const
	{
		return IsNear(m_iX, m_iY, a_rOther.m_iX, a_rOther.m_iY) &&
		       IsNear(m_iHandleOutX, m_iHandleOutY, a_rOther.m_iHandleOutX, a_rOther.m_iHandleOutY) &&
		       IsNear(m_iHandleInX, m_iHandleInY, a_rOther.m_iHandleInX, a_rOther.m_iHandleInY) &&
		       m_uiCurved == a_rOther.m_uiCurved;
	}
	TBOOL operator!=(const TXUIFigurePoint& a_rOther) const { return !(*this == a_rOther); }

	static TBOOL IsNear(TINT16 a_iX1, TINT16 a_iY1, TINT16 a_iX2, TINT16 a_iY2)
	{
		const TFLOAT fDX = ToPixels(a_iX1) - ToPixels(a_iX2);
		const TFLOAT fDY = ToPixels(a_iY1) - ToPixels(a_iY2);
		return fDX * fDX + fDY * fDY <= ALIKE_DISTANCE_SQ;
	}

	// The anchor.
	TINT16 m_iX;
	TINT16 m_iY;
	// The handle after the anchor (the segment's first control point).
	TINT16 m_iHandleOutX;
	TINT16 m_iHandleOutY;
	// The handle before the next anchor (the segment's second control point).
	TINT16 m_iHandleInX;
	TINT16 m_iHandleInY;
	TUINT8 m_uiCurved;
	TUINT8 m_uiUnused;
};

static_assert(sizeof(TXUIFigurePoint) == 14);
static_assert(offsetof(TXUIFigurePoint, m_iHandleOutX) == 4 && offsetof(TXUIFigurePoint, m_iHandleInX) == 8);
static_assert(offsetof(TXUIFigurePoint, m_uiCurved) == 12);

} // namespace Varen
