/*
 * Paints one square picture per button glyph code, working out each texel's coverage from its
 * signed distance to a simple shape. For each code a table gives shape, colours and label; the
 * shape is laid down as outline and then fill, and the label goes on top at the largest size that
 * fits. Colours are written as 0xAARRGGBB and must pass through IconTexel before IconBlendOver,
 * which works on texels. One cache of label faces serves all pictures of a call, and a face that
 * does not open ends the whole run.
 */
#include "tools/sampledata/SampleButtonIcons.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "tools/fontgen/GlyphFace.h"
#include "tools/sampledata/SampleFonts.h"

namespace SampleData {

namespace {

// Disc and Stick have the same edge in IconShapeDistance; only the fill and label from the table
// tell them apart. A new shape needs its own case there, or it gets the key's box and radius.
enum class ButtonIconShape
{
	// A rounded square: keys, and buttons drawn like them.
	Key,
	// A disc: face buttons.
	Disc,
	// A wide rounded tab: shoulder buttons and triggers.
	Tab,
	// A ring: sticks.
	Stick,
};

// Colours 0xAARRGGBB.
constexpr uint32_t ICON_OUTLINE = 0xFFE8E8E8;
constexpr uint32_t ICON_DARK = 0xFF363A40;
constexpr uint32_t ICON_SLATE = 0xFF5A6478;
constexpr uint32_t ICON_WHITE = 0xFFFFFFFF;
constexpr uint32_t ICON_INK = 0xFF202020;
constexpr float ICON_OUTLINE_WIDTH = 1.5f;
constexpr float ICON_KEY_RADIUS = 5.0f;
// Room the label may take, texels.
constexpr int LABEL_MAX_WIDTH = 22;
constexpr int LABEL_MAX_HEIGHT = 20;
// Label sizes tried, largest first, pixels to the em.
constexpr int LABEL_LARGEST_SIZE = 20;
constexpr int LABEL_SMALLEST_SIZE = 7;
constexpr int LABEL_LINE_GAP = 1;

struct ButtonIconStyle
{
	ButtonIconShape m_eShape = ButtonIconShape::Key;
	uint32_t m_uiFill = ICON_DARK;
	// One label line, or two ("W" over "ASD"); empty for none.
	std::u16string m_strLine1;
	std::u16string m_strLine2;
	uint32_t m_uiLabel = ICON_WHITE;
};

ButtonIconStyle ButtonStyle(ButtonIconShape a_eShape, uint32_t a_uiFill, std::u16string a_strLabel,
                            uint32_t a_uiLabel = ICON_WHITE)
{
	ButtonIconStyle oStyle;
	oStyle.m_eShape = a_eShape;
	oStyle.m_uiFill = a_uiFill;
	oStyle.m_strLine1 = std::move(a_strLabel);
	oStyle.m_uiLabel = a_uiLabel;
	return oStyle;
}

ButtonIconStyle ButtonKeyStyle(std::u16string a_strLabel)
{
	return ButtonStyle(ButtonIconShape::Key, ICON_DARK, std::move(a_strLabel));
}

// The remote's buttons (128-138), the XInput-style pad's (1010-1023), the keyboard's (1030-1087)
// and the PlayStation-style pad's (1100-1117), as the glyph maps number them.
ButtonIconStyle ButtonIconStyleOf(char16_t a_wc)
{
	// Letter keys are computed: 1040 gives 'A' + 0 = A and 1065 gives 'A' + 25 = Z. A case added
	// to the switch for one of these codes would never be reached.
	if (a_wc >= 1040 && a_wc <= 1065) return ButtonKeyStyle(std::u16string(1, char16_t(u'A' + (a_wc - 1040))));
	switch (a_wc) {
	case 128: return ButtonStyle(ButtonIconShape::Disc, ICON_SLATE, u"A");
	case 129: return ButtonStyle(ButtonIconShape::Disc, ICON_SLATE, u"B");
	case 130: return ButtonStyle(ButtonIconShape::Disc, ICON_SLATE, u"1");
	case 131: return ButtonStyle(ButtonIconShape::Disc, ICON_SLATE, u"2");
	case 132: return ButtonStyle(ButtonIconShape::Disc, ICON_SLATE, u"\u2212");
	case 133: return ButtonStyle(ButtonIconShape::Disc, ICON_SLATE, u"+");
	case 134: return ButtonStyle(ButtonIconShape::Disc, ICON_SLATE, u"\u2302");
	case 135: return ButtonStyle(ButtonIconShape::Disc, ICON_SLATE, u"C");
	case 136: return ButtonStyle(ButtonIconShape::Stick, ICON_DARK, u"R");
	case 137: return ButtonStyle(ButtonIconShape::Stick, ICON_DARK, u"L");
	case 138: return ButtonStyle(ButtonIconShape::Disc, ICON_SLATE, u"Z");
	case 1010: return ButtonStyle(ButtonIconShape::Stick, ICON_DARK, u"L");
	case 1011: return ButtonStyle(ButtonIconShape::Stick, ICON_DARK, u"R");
	case 1012: return ButtonStyle(ButtonIconShape::Tab, ICON_DARK, u"LB");
	case 1013: return ButtonStyle(ButtonIconShape::Tab, ICON_DARK, u"RB");
	case 1016: return ButtonStyle(ButtonIconShape::Disc, 0xFFD03A30, u"B");
	case 1017: return ButtonStyle(ButtonIconShape::Disc, 0xFFE8B820, u"Y", ICON_INK);
	case 1018: return ButtonStyle(ButtonIconShape::Disc, 0xFF3AA040, u"A");
	case 1019: return ButtonStyle(ButtonIconShape::Disc, 0xFF2A6CD0, u"X");
	case 1020: return ButtonStyle(ButtonIconShape::Disc, ICON_DARK, u"\u25C0");
	case 1021: return ButtonStyle(ButtonIconShape::Tab, ICON_DARK, u"LT");
	case 1022: return ButtonStyle(ButtonIconShape::Tab, ICON_DARK, u"RT");
	case 1023: return ButtonStyle(ButtonIconShape::Disc, ICON_DARK, u"\u25B6");
	case 1030: {
		ButtonIconStyle oStyle = ButtonKeyStyle(u"W");
		oStyle.m_strLine2 = u"ASD";
		return oStyle;
	}
	case 1032: return ButtonKeyStyle(u"Esc");
	case 1034: return ButtonKeyStyle(u"\u2423");
	case 1036: return ButtonKeyStyle(u"\u21EA");
	case 1066: return ButtonKeyStyle(u"?");
	case 1070:
	case 1071: return ButtonKeyStyle(u"Ctrl");
	case 1072: return ButtonKeyStyle(u"Alt");
	case 1073:
	case 1074: return ButtonKeyStyle(u"\u21E7");
	case 1075: return ButtonKeyStyle(u"\u21E5");
	case 1080: return ButtonKeyStyle(u"\u2190");
	case 1081: return ButtonKeyStyle(u"\u2191");
	case 1082: return ButtonKeyStyle(u"\u2193");
	case 1083: return ButtonKeyStyle(u"\u2192");
	case 1084: return ButtonKeyStyle(u"*");
	case 1086: return ButtonKeyStyle(u"+");
	case 1087: return ButtonKeyStyle(u"-");
	case 1100: return ButtonStyle(ButtonIconShape::Disc, ICON_DARK, u"\u25CB", 0xFFF05060);
	case 1101: return ButtonStyle(ButtonIconShape::Disc, ICON_DARK, u"\u2715", 0xFF70A0F0);
	case 1107: return ButtonStyle(ButtonIconShape::Tab, ICON_DARK, u"L1");
	case 1108: return ButtonStyle(ButtonIconShape::Tab, ICON_DARK, u"L2");
	case 1109: return ButtonStyle(ButtonIconShape::Stick, ICON_DARK, u"L");
	case 1110: return ButtonStyle(ButtonIconShape::Tab, ICON_DARK, u"OPT");
	case 1111: return ButtonStyle(ButtonIconShape::Tab, ICON_DARK, u"R1");
	case 1112: return ButtonStyle(ButtonIconShape::Tab, ICON_DARK, u"R2");
	case 1113: return ButtonStyle(ButtonIconShape::Stick, ICON_DARK, u"R");
	case 1114: return ButtonStyle(ButtonIconShape::Tab, ICON_DARK, u"SHR");
	case 1115: return ButtonStyle(ButtonIconShape::Disc, ICON_DARK, u"\u25A1", 0xFFF080D0);
	case 1117: return ButtonStyle(ButtonIconShape::Disc, ICON_DARK, u"\u25B3", 0xFF40D0A0);
	// Gaps in the ranges, such as 1014 or 1031, land here; the empty label makes FitIconLabel
	// return no lines, so the cap stays blank.
	default: return ButtonKeyStyle(u"");
	}
}

// 0xAARRGGBB to a texel (R in the lowest byte) with the given alpha.
uint32_t IconTexel(uint32_t a_uiColour, float a_fAlpha)
{
	const uint32_t uiAlpha = uint32_t(std::lround(std::clamp(a_fAlpha, 0.0f, 1.0f) * float(a_uiColour >> 24)));
	// Red and blue change places and green stays: 0xFFD03A30 at alpha 1 becomes 0xFF303AD0.
	return (uiAlpha << 24) | ((a_uiColour & 0xFF) << 16) | (a_uiColour & 0xFF00) | ((a_uiColour >> 16) & 0xFF);
}

// a_uiSource over the texel, straight alpha.
void IconBlendOver(uint32_t& a_rTexel, uint32_t a_uiSource)
{
	const float fSourceAlpha = float(a_uiSource >> 24) / 255.0f;
	// Leaving early keeps the colour of a clear texel as it was, and ensures that fAlpha is above
	// zero when it divides below.
	if (fSourceAlpha <= 0.0f) return;
	const float fDestAlpha = float(a_rTexel >> 24) / 255.0f;
	const float fAlpha = fSourceAlpha + fDestAlpha * (1.0f - fSourceAlpha);
	uint32_t uiOut = uint32_t(std::lround(fAlpha * 255.0f)) << 24;
	for (int iShift = 0; iShift < 24; iShift += 8) {
		const float fSource = float((a_uiSource >> iShift) & 0xFF);
		const float fDest = float((a_rTexel >> iShift) & 0xFF);
		// Each colour is weighted by its alpha, then divided by the combined alpha because texels
		// are not premultiplied. Over a clear texel the destination term is zero, so the source
		// colour comes out unchanged.
		const float fValue = (fSource * fSourceAlpha + fDest * fDestAlpha * (1.0f - fSourceAlpha)) / fAlpha;
		uiOut |= uint32_t(std::lround(std::clamp(fValue, 0.0f, 255.0f))) << iShift;
	}
	a_rTexel = uiOut;
}

// Signed distance from a texel's centre to the shape's edge, negative inside.
float IconShapeDistance(ButtonIconShape a_eShape, float a_fX, float a_fY)
{
	const float fCentre = ICON_SIDE * 0.5f;
	const float fX = std::fabs(a_fX - fCentre);
	const float fY = std::fabs(a_fY - fCentre);
	const float fHalfWidth = fCentre - 1.0f;
	float fHalfHeight = fCentre - 1.0f;
	float fRadius = ICON_KEY_RADIUS;
	switch (a_eShape) {
	case ButtonIconShape::Disc:
	case ButtonIconShape::Stick: return std::sqrt(fX * fX + fY * fY) - (fCentre - 1.0f);
	case ButtonIconShape::Tab:
		// The tab is 20 texels high, and a radius equal to its half height of 10 turns both ends
		// into half circles.
		fHalfHeight = fCentre - 5.0f;
		fRadius = fHalfHeight;
		break;
	case ButtonIconShape::Key: break;
	}
	// A rounded box is a smaller box grown by the radius; fQX and fQY tell how far the point lies
	// beyond that smaller box on each axis, negative within it. For a key it reaches 14 - 5 = 9
	// from the centre.
	const float fQX = fX - (fHalfWidth - fRadius);
	const float fQY = fY - (fHalfHeight - fRadius);
	const float fOutX = std::max(fQX, 0.0f);
	const float fOutY = std::max(fQY, 0.0f);
	const float fOutside = std::sqrt(fOutX * fOutX + fOutY * fOutY);
	// Beyond the smaller box the first term measures to its nearest side or corner; within it that
	// term is zero and the less negative axis gives the depth. On a key's middle row the texel at
	// x = 1 has fX = 13.5, so fQX = 4.5 and the distance is 4.5 - 5 = -0.5.
	return fOutside + std::min(std::max(fQX, fQY), 0.0f) - fRadius;
}

// Coverage of a texel by the inside of an edge at signed distance a_fDistance.
float IconCoverage(float a_fDistance)
{
	// A ramp one texel wide, centred on the edge: distance -0.5 or less is fully covered, 0 is
	// half, 0.5 or more is none.
	return std::clamp(0.5f - a_fDistance, 0.0f, 1.0f);
}

// A label line's ink: the glyphs' coverage side by side on the line's baseline.
struct IconLineInk
{
	int m_iWidth = 0;
	int m_iHeight = 0;
	// Row by row from the top, m_iWidth bytes to a row; empty when the line has no ink.
	std::vector<uint8_t> m_vecCoverage;
};

IconLineInk RenderIconLine(const VarenFontGen::GlyphFace& a_rFace, const std::u16string& a_strLine)
{
	std::vector<VarenFontGen::GlyphBitmap> vecGlyphs;
	std::vector<int> vecPens;
	int iPen = 0;
	int iLeft = 0;
	int iRight = 0;
	int iTop = 0;
	int iBottom = 0;
	bool bInk = false;
	for (char16_t wc : a_strLine) {
		VarenFontGen::GlyphBitmap oGlyph;
		if (!a_rFace.Render(wc, oGlyph)) continue;
		// Only glyphs with pixels widen the box, yet a blank one still advances the pen below.
		if (oGlyph.m_iWidth > 0 && oGlyph.m_iRows > 0) {
			const int iX0 = iPen + oGlyph.m_iLeft;
			iLeft = bInk ? std::min(iLeft, iX0) : iX0;
			iRight = bInk ? std::max(iRight, iX0 + oGlyph.m_iWidth) : iX0 + oGlyph.m_iWidth;
			// Heights count upward from the baseline: a glyph with top 12 and 15 rows reaches down
			// to -3. Beside one with top 8 and 8 rows the box is 15 rows high, and the second
			// glyph starts at row 12 - 8 = 4.
			iTop = bInk ? std::max(iTop, oGlyph.m_iTop) : oGlyph.m_iTop;
			iBottom = bInk ? std::min(iBottom, oGlyph.m_iTop - oGlyph.m_iRows) : oGlyph.m_iTop - oGlyph.m_iRows;
			bInk = true;
		}
		vecPens.push_back(iPen);
		iPen += oGlyph.m_iAdvance;
		vecGlyphs.push_back(std::move(oGlyph));
	}
	IconLineInk oInk;
	if (!bInk) return oInk;
	oInk.m_iWidth = iRight - iLeft;
	oInk.m_iHeight = iTop - iBottom;
	oInk.m_vecCoverage.assign(size_t(oInk.m_iWidth) * size_t(oInk.m_iHeight), 0);
	for (size_t g = 0; g < vecGlyphs.size(); g++) {
		const VarenFontGen::GlyphBitmap& rGlyph = vecGlyphs[g];
		for (int y = 0; y < rGlyph.m_iRows; y++)
			for (int x = 0; x < rGlyph.m_iWidth; x++) {
				uint8_t& rOut = oInk.m_vecCoverage[size_t(iTop - rGlyph.m_iTop + y) * size_t(oInk.m_iWidth) +
				                                   size_t(vecPens[g] + rGlyph.m_iLeft - iLeft + x)];
				// The larger value wins where neighbours overlap; adding could pass 255 and wrap
				// in a byte.
				rOut = std::max(rOut, rGlyph.At(x, y));
			}
	}
	return oInk;
}

// The bold face at each label size, opened once per drawing of the page.
class IconLabelFaces
{
public:
	const VarenFontGen::GlyphFace* At(int a_iSize, std::string& a_rError)
	{
		// The map owns the faces, so a returned pointer stays valid while this object lives,
		// whatever other sizes are added. A new size starts as a null entry, which the test below
		// fills.
		std::unique_ptr<VarenFontGen::GlyphFace>& rFace = m_mapFaces[a_iSize];
		if (rFace == nullptr) {
			rFace = std::make_unique<VarenFontGen::GlyphFace>();
			if (!rFace->Open(SANS_BOLD_FACE_PATH, a_iSize, a_rError)) return nullptr;
		}
		return rFace->IsOpen() ? rFace.get() : nullptr;
	}

private:
	std::map<int, std::unique_ptr<VarenFontGen::GlyphFace>> m_mapFaces;
};

// The label's lines at the largest size at which they fit (the smallest when none does); false
// when the face does not open.
bool FitIconLabel(IconLabelFaces& a_rFaces, const ButtonIconStyle& a_rStyle, std::vector<IconLineInk>& a_rLines,
                  std::string& a_rError)
{
	a_rLines.clear();
	if (a_rStyle.m_strLine1.empty()) return true;
	for (int iSize = LABEL_LARGEST_SIZE; iSize >= LABEL_SMALLEST_SIZE; iSize--) {
		const VarenFontGen::GlyphFace* pFace = a_rFaces.At(iSize, a_rError);
		if (pFace == nullptr) return false;
		// Each size replaces the lines of the one before. When the loop runs out, those of size 7
		// remain, perhaps still too large, and DrawButtonIcon clips them.
		a_rLines = {RenderIconLine(*pFace, a_rStyle.m_strLine1)};
		if (!a_rStyle.m_strLine2.empty()) a_rLines.push_back(RenderIconLine(*pFace, a_rStyle.m_strLine2));
		int iWidth = 0;
		int iHeight = -LABEL_LINE_GAP;
		for (const IconLineInk& rLine : a_rLines) {
			iWidth = std::max(iWidth, rLine.m_iWidth);
			iHeight += rLine.m_iHeight + LABEL_LINE_GAP;
		}
		if (iWidth <= LABEL_MAX_WIDTH && iHeight <= LABEL_MAX_HEIGHT) return true;
	}
	return true;
}

bool DrawButtonIcon(IconLabelFaces& a_rFaces, char16_t a_wc, VarenFontGen::GlyphImage& a_rImage, std::string& a_rError)
{
	const ButtonIconStyle oStyle = ButtonIconStyleOf(a_wc);
	a_rImage.m_iWidth = ICON_SIDE;
	a_rImage.m_iHeight = ICON_SIDE;
	// Clear texels take the outline's colour, which filtering at the edge then blends toward.
	a_rImage.m_vecTexels.assign(size_t(ICON_SIDE) * ICON_SIDE, IconTexel(ICON_OUTLINE, 0.0f));
	for (int y = 0; y < ICON_SIDE; y++)
		for (int x = 0; x < ICON_SIDE; x++) {
			const float fDistance = IconShapeDistance(oStyle.m_eShape, float(x) + 0.5f, float(y) + 0.5f);
			uint32_t& rTexel = a_rImage.m_vecTexels[size_t(y) * ICON_SIDE + size_t(x)];
			// The outline colour covers the whole shape first, then the fill covers all but the
			// rim, so the order matters. On a key's middle row x = 1 is all outline, x = 2 gets
			// half fill and x = 3 is all fill.
			IconBlendOver(rTexel, IconTexel(ICON_OUTLINE, IconCoverage(fDistance)));
			IconBlendOver(rTexel, IconTexel(oStyle.m_uiFill, IconCoverage(fDistance + ICON_OUTLINE_WIDTH)));
		}

	std::vector<IconLineInk> vecLines;
	if (!FitIconLabel(a_rFaces, oStyle, vecLines, a_rError)) return false;
	int iBlockHeight = -LABEL_LINE_GAP;
	for (const IconLineInk& rLine : vecLines) iBlockHeight += rLine.m_iHeight + LABEL_LINE_GAP;
	int iY = (ICON_SIDE - iBlockHeight) / 2;
	for (const IconLineInk& rLine : vecLines) {
		const int iX = (ICON_SIDE - rLine.m_iWidth) / 2;
		for (int y = 0; y < rLine.m_iHeight; y++)
			for (int x = 0; x < rLine.m_iWidth; x++) {
				const int iTexelX = iX + x;
				const int iTexelY = iY + y;
				// Needed for a label that fits at no size: iX or iY may then be negative, and the
				// index would leave the texel array.
				if (iTexelX < 0 || iTexelY < 0 || iTexelX >= ICON_SIDE || iTexelY >= ICON_SIDE) continue;
				const float fInk = float(rLine.m_vecCoverage[size_t(y) * size_t(rLine.m_iWidth) + size_t(x)]) / 255.0f;
				uint32_t& rTexel = a_rImage.m_vecTexels[size_t(iTexelY) * ICON_SIDE + size_t(iTexelX)];
				IconBlendOver(rTexel, IconTexel(oStyle.m_uiLabel, fInk));
			}
		iY += rLine.m_iHeight + LABEL_LINE_GAP;
	}
	return true;
}

} // namespace

bool DrawButtonIcons(std::vector<std::pair<char16_t, VarenFontGen::GlyphImage>>& a_rIcons, std::string& a_rError)
{
	IconLabelFaces oFaces;
	// On failure the list keeps the pictures drawn so far, so a caller must check the result
	// before using it.
	a_rIcons.clear();
	// The inner counter is itself a char16_t, so a last code of 0xFFFF would wrap to zero and
	// never end the loop.
	for (auto [wcFirst, wcLast] : {std::pair{FIRST_ICON_CODE, LAST_ICON_CODE},
	                               std::pair{FIRST_DEVICE_ICON_CODE, LAST_DEVICE_ICON_CODE}})
		for (char16_t wc = wcFirst; wc <= wcLast; wc++) {
			VarenFontGen::GlyphImage oImage;
			if (!DrawButtonIcon(oFaces, wc, oImage, a_rError)) return false;
			a_rIcons.emplace_back(wc, std::move(oImage));
		}
	return true;
}

} // namespace SampleData
