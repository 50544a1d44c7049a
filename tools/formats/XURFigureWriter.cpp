/*
 * Encodes text and figure levels and the point lists of figures. An optional field that is set
 * gives both a mask bit and a value, one that is not gives neither. The level makers return a spec
 * whose mask and values are kept apart for the block writer, while the nested records append
 * straight to a byte buffer: a figure writes its stroke and fill, a fill its gradient. Point lists
 * are made separately, and a figure holds just the offset it is given.
 */
#include "tools/formats/XURFigureWriter.h"

namespace VarenFormats {

namespace {

// A nested record's head: its property word, presence and, when the word is not 0, its mask.
// False when the record is absent (nothing more follows).
bool WriteNestedHead(XURBytes& a_rBytes, uint16_t a_uiPropertyWord, bool a_bPresent, uint32_t a_uiMask,
                     uint32_t a_uiMaskBytes)
{
	// A present stroke with property word 1 and both fields set starts 00 01, 01, 03; with word 0
	// it ends after the presence byte.
	a_rBytes.U16(a_uiPropertyWord).U8(a_bPresent ? 1 : 0);
	if (!a_bPresent) return false;
	if (a_uiPropertyWord != 0) {
		if (a_uiMaskBytes == 1)
			a_rBytes.U8(uint8_t(a_uiMask));
		else
			a_rBytes.U16(uint16_t(a_uiMask));
	}
	// Also true under a zero property word, so callers test that word themselves before they write
	// values.
	return true;
}

} // namespace

XURLevelSpec MakeTextLevel(const XURTextProps& a_rProps)
{
	XURLevelSpec oLevel;
	oLevel.m_bPresent = true;
	oLevel.m_uiMaskBytes = 1;
	XURBytes& rValues = oLevel.m_oValues;
	auto Bit = [&oLevel](uint32_t a_uiBit) { oLevel.m_uiMask |= 1u << a_uiBit; };

	// Each line sets a bit and appends its value together, and the lines run in bit order because
	// the values carry no tags. Text and point size alone give mask 0x09 and 2 + 4 value bytes.
	if (a_rProps.m_oText) Bit(0), rValues.U16(*a_rProps.m_oText);
	if (a_rProps.m_oTextColour) Bit(1), rValues.U32(*a_rProps.m_oTextColour);
	if (a_rProps.m_oDropShadowColour) Bit(2), rValues.U32(*a_rProps.m_oDropShadowColour);
	if (a_rProps.m_oPointSize) Bit(3), rValues.Float(*a_rProps.m_oPointSize);
	if (a_rProps.m_oFont) Bit(4), rValues.U16(*a_rProps.m_oFont);
	if (a_rProps.m_oTextStyle) Bit(5), rValues.U32(*a_rProps.m_oTextStyle);
	if (a_rProps.m_oLineSpacingAdjust) Bit(6), rValues.U32(*a_rProps.m_oLineSpacingAdjust);
	return oLevel;
}

void WriteStroke(XURBytes& a_rBytes, const XURStrokeSpec& a_rStroke)
{
	uint32_t uiMask = (a_rStroke.m_oWidth ? 1u : 0u) | (a_rStroke.m_oColour ? 2u : 0u);
	if (!WriteNestedHead(a_rBytes, a_rStroke.m_uiPropertyWord, a_rStroke.m_bPresent, uiMask, 1)) return;
	if (a_rStroke.m_uiPropertyWord == 0) return;
	if (a_rStroke.m_oWidth) a_rBytes.Float(*a_rStroke.m_oWidth);
	if (a_rStroke.m_oColour) a_rBytes.U32(*a_rStroke.m_oColour);
}

void WriteGradient(XURBytes& a_rBytes, const XURGradientSpec& a_rGradient)
{
	uint32_t uiMask = (a_rGradient.m_oRadial ? 1u : 0u) | (a_rGradient.m_oNumStops ? 2u : 0u) |
	                  (a_rGradient.m_oColours ? 4u : 0u) | (a_rGradient.m_oPositions ? 8u : 0u);
	if (!WriteNestedHead(a_rBytes, a_rGradient.m_uiPropertyWord, a_rGradient.m_bPresent, uiMask, 1)) return;
	if (a_rGradient.m_uiPropertyWord == 0) return;
	if (a_rGradient.m_oRadial) a_rBytes.U8(*a_rGradient.m_oRadial);
	if (a_rGradient.m_oNumStops) a_rBytes.U32(*a_rGradient.m_oNumStops);
	if (a_rGradient.m_oColours) {
		// The length prefix is one byte, so a list can hold at most 255 entries.
		a_rBytes.U8(uint8_t(a_rGradient.m_oColours->size()));
		for (uint32_t uiColour : *a_rGradient.m_oColours) a_rBytes.U32(uiColour);
	}
	if (a_rGradient.m_oPositions) {
		a_rBytes.U8(uint8_t(a_rGradient.m_oPositions->size()));
		for (float fPosition : *a_rGradient.m_oPositions) a_rBytes.Float(fPosition);
	}
}

void WriteFill(XURBytes& a_rBytes, const XURFillSpec& a_rFill)
{
	// Covers bits 0 and 1 only: the wrap words, the brush flags and the unnamed word have bits 7
	// to 10, so they are written after the rotation.
	const std::optional<uint32_t>* apWords[] = {&a_rFill.m_oFillType, &a_rFill.m_oColour};
	uint32_t uiMask = 0;
	auto Bit = [&uiMask](bool a_bSet, uint32_t a_uiBit) { uiMask |= a_bSet ? (1u << a_uiBit) : 0u; };
	Bit(a_rFill.m_oFillType.has_value(), 0);
	Bit(a_rFill.m_oColour.has_value(), 1);
	Bit(a_rFill.m_oTextureFileName.has_value(), 2);
	Bit(a_rFill.m_oGradient.has_value(), 3);
	Bit(a_rFill.m_oTranslation.has_value(), 4);
	Bit(a_rFill.m_oScale.has_value(), 5);
	Bit(a_rFill.m_oRotation.has_value(), 6);
	Bit(a_rFill.m_oWrapX.has_value(), 7);
	Bit(a_rFill.m_oWrapY.has_value(), 8);
	Bit(a_rFill.m_oBrushFlags.has_value(), 9);
	Bit(a_rFill.m_oUnnamed.has_value(), 10);
	// Bits run up to 10, so this mask takes two bytes: a fill type with brush flags gives 0x0201.
	if (!WriteNestedHead(a_rBytes, a_rFill.m_uiPropertyWord, a_rFill.m_bPresent, uiMask, 2)) return;
	if (a_rFill.m_uiPropertyWord == 0) return;
	for (const std::optional<uint32_t>* pWord : apWords) {
		if (*pWord) a_rBytes.U32(**pWord);
	}
	if (a_rFill.m_oTextureFileName) a_rBytes.U16(*a_rFill.m_oTextureFileName);
	if (a_rFill.m_oGradient) WriteGradient(a_rBytes, *a_rFill.m_oGradient);
	if (a_rFill.m_oTranslation) a_rBytes.U32(*a_rFill.m_oTranslation);
	if (a_rFill.m_oScale) a_rBytes.U32(*a_rFill.m_oScale);
	if (a_rFill.m_oRotation) a_rBytes.Float(*a_rFill.m_oRotation);
	for (const std::optional<uint32_t>* pWord :
	     {&a_rFill.m_oWrapX, &a_rFill.m_oWrapY, &a_rFill.m_oBrushFlags, &a_rFill.m_oUnnamed}) {
		if (*pWord) a_rBytes.U32(**pWord);
	}
}

XURLevelSpec MakeFigureLevel(const XURFigureSpec& a_rFigure, uint16_t a_uiPropertyWord)
{
	XURLevelSpec oLevel;
	oLevel.m_bPresent = a_rFigure.m_bPresent;
	oLevel.m_uiMaskBytes = 1;
	// Worked out before any value is appended, because under a zero property word it must be the
	// first byte of the values. A stroke and the closed byte give 1 + 4 = 5.
	oLevel.m_uiMask = (a_rFigure.m_oStroke ? 1u : 0u) | (a_rFigure.m_oFill ? 2u : 0u) |
	                  (a_rFigure.m_oClosed ? 4u : 0u) | (a_rFigure.m_oPointsOffset ? 8u : 0u);
	XURBytes& rValues = oLevel.m_oValues;
	// The payload writer leaves masks out under a zero property word; this one stays.
	if (a_uiPropertyWord == 0) rValues.U8(uint8_t(oLevel.m_uiMask));
	if (a_rFigure.m_oStroke) WriteStroke(rValues, *a_rFigure.m_oStroke);
	if (a_rFigure.m_oFill) WriteFill(rValues, *a_rFigure.m_oFill);
	if (a_rFigure.m_oClosed) rValues.U8(*a_rFigure.m_oClosed);
	if (a_rFigure.m_oPointsOffset) rValues.U32(*a_rFigure.m_oPointsOffset);
	return oLevel;
}

std::vector<XURFigurePointSpec> FigurePolygon(const std::vector<std::pair<float, float>>& a_rvecCorners)
{
	std::vector<XURFigurePointSpec> vecPoints;
	for (size_t i = 0; i < a_rvecCorners.size(); ++i) {
		auto [fX, fY] = a_rvecCorners[i];
		// The modulus joins the last corner to the first: for (0, 0), (1, 0), (1, 1) the third
		// point's second handle is (0, 0). An empty list never enters the loop, so there is no
		// modulus by 0.
		auto [fNextX, fNextY] = a_rvecCorners[(i + 1) % a_rvecCorners.size()];
		vecPoints.push_back({fX, fY, fX, fY, fNextX, fNextY});
	}
	return vecPoints;
}

std::vector<uint8_t> MakeFigurePoints(float a_fWidth, float a_fHeight, const std::vector<XURFigurePointSpec>& a_rvecPoints,
                                      std::optional<uint32_t> a_oDeclaredSize, std::optional<uint32_t> a_oCount)
{
	XURBytes oBytes;
	// The size leaves out its own 4 bytes: 12 for width, height and count, plus 24 per point of
	// six floats, so three points give 84. A declared size or count changes that word alone; the
	// points of the list are all written.
	oBytes.U32(a_oDeclaredSize.value_or(uint32_t(12 + 24 * a_rvecPoints.size())));
	oBytes.Float(a_fWidth).Float(a_fHeight).U32(a_oCount.value_or(uint32_t(a_rvecPoints.size())));
	for (const XURFigurePointSpec& rPoint : a_rvecPoints) {
		oBytes.Float(rPoint.m_fX).Float(rPoint.m_fY);
		oBytes.Float(rPoint.m_fHandleOutX).Float(rPoint.m_fHandleOutY);
		oBytes.Float(rPoint.m_fHandleInX).Float(rPoint.m_fHandleInY);
	}
	return oBytes.Get();
}

} // namespace VarenFormats
