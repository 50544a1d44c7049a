#pragma once
// Writes the text and figure levels of XUI object blocks and the point lists figures keep in
// the custom-data section, on top of XURWriter (all big-endian).
//   text level: presence, a one-byte mask when the property word is not 0, then 0 Text (u16),
//     1 TextColor (u32), 2 DropShadowColor (u32), 3 PointSize (float), 4 Font (u16),
//     5 TextStyle (u32), 6 LineSpacingAdjust (u32)
//   figure level: presence, a mask byte whatever the property word, then 0 a stroke record,
//     1 a fill record, 2 Closed (u8), 3 Points (u32 custom-data offset)
//   stroke record: u16 property word, presence, [u8 mask], 0 width (float), 1 colour (u32)
//   fill record: u16 property word, presence, [u16 mask], 0 fill type (u32), 1 colour (u32),
//     2 texture name (u16), 3 a gradient record, 4 translation and 5 scale (u32 vector
//     indices), 6 rotation (float), 7 wrap x, 8 wrap y, 9 brush flags, 10 unnamed (u32 each)
//   gradient record: u16 property word, presence, [u8 mask], 0 radial (u8), 1 stop count
//     (u32), 2 u8 n and n colours (u32), 3 u8 n and n positions (float)
//   points (custom data): u32 size of what follows, float width, float height, u32 count,
//     per point six floats (anchor, handle after, handle before the next anchor)
// Like XURWriter it checks nothing, so tests can write malformed levels.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "tools/formats/XURWriter.h"

namespace VarenFormats {

struct XURTextProps
{
	std::optional<uint16_t> m_oText{};
	std::optional<uint32_t> m_oTextColour{};
	std::optional<uint32_t> m_oDropShadowColour{};
	std::optional<float> m_oPointSize{};
	std::optional<uint16_t> m_oFont{};
	std::optional<uint32_t> m_oTextStyle{};
	std::optional<uint32_t> m_oLineSpacingAdjust{};
};

// The text level (present, one-byte mask, values in bit order).
XURLevelSpec MakeTextLevel(const XURTextProps& a_rProps);

struct XURStrokeSpec
{
	uint16_t m_uiPropertyWord = 1;
	bool m_bPresent = true;
	std::optional<float> m_oWidth{};
	std::optional<uint32_t> m_oColour{};
};

struct XURGradientSpec
{
	uint16_t m_uiPropertyWord = 1;
	bool m_bPresent = true;
	std::optional<uint8_t> m_oRadial{};
	std::optional<uint32_t> m_oNumStops{};
	std::optional<std::vector<uint32_t>> m_oColours{};
	std::optional<std::vector<float>> m_oPositions{};
};

struct XURFillSpec
{
	uint16_t m_uiPropertyWord = 1;
	bool m_bPresent = true;
	std::optional<uint32_t> m_oFillType{};
	std::optional<uint32_t> m_oColour{};
	std::optional<uint16_t> m_oTextureFileName{};
	std::optional<XURGradientSpec> m_oGradient{};
	std::optional<uint32_t> m_oTranslation{};
	std::optional<uint32_t> m_oScale{};
	std::optional<float> m_oRotation{};
	std::optional<uint32_t> m_oWrapX{};
	std::optional<uint32_t> m_oWrapY{};
	std::optional<uint32_t> m_oBrushFlags{};
	std::optional<uint32_t> m_oUnnamed{};
};

struct XURFigureSpec
{
	bool m_bPresent = true;
	std::optional<XURStrokeSpec> m_oStroke{};
	std::optional<XURFillSpec> m_oFill{};
	std::optional<uint8_t> m_oClosed{};
	std::optional<uint32_t> m_oPointsOffset{};
};

void WriteStroke(XURBytes& a_rBytes, const XURStrokeSpec& a_rStroke);
void WriteGradient(XURBytes& a_rBytes, const XURGradientSpec& a_rGradient);
void WriteFill(XURBytes& a_rBytes, const XURFillSpec& a_rFill);
// The figure level of a block whose property word is a_uiPropertyWord: its mask is written
// even when that word is 0.
XURLevelSpec MakeFigureLevel(const XURFigureSpec& a_rFigure, uint16_t a_uiPropertyWord);

struct XURFigurePointSpec
{
	float m_fX = 0.0f;
	float m_fY = 0.0f;
	float m_fHandleOutX = 0.0f;
	float m_fHandleOutY = 0.0f;
	float m_fHandleInX = 0.0f;
	float m_fHandleInY = 0.0f;
};

// A closed polygon of straight segments: each point's first handle on its anchor, its second on
// the next anchor.
std::vector<XURFigurePointSpec> FigurePolygon(const std::vector<std::pair<float, float>>& a_rvecCorners);

// A point list for the custom data; the size word and the count are written as given when set.
std::vector<uint8_t> MakeFigurePoints(float a_fWidth, float a_fHeight, const std::vector<XURFigurePointSpec>& a_rvecPoints,
                                      std::optional<uint32_t> a_oDeclaredSize = std::nullopt,
                                      std::optional<uint32_t> a_oCount = std::nullopt);

} // namespace VarenFormats
