#include "tools/sampledata/SampleFonts.h"

#include <cstring>
#include <string>

#include "tools/formats/RecordImage.h"

namespace SampleData {

namespace {

using VarenFormats::FontGlyphSpec;
using VarenFormats::FontSpec;

// Cells of a page, across.
constexpr int CELL_COLUMNS = 16;

// A glyph's width from its shape class, scaled to the font's size (30 for the large font).
uint8_t GlyphWidth(char16_t a_wc, int a_iSize)
{
	int iWidth;
	if (std::strchr("il.,:;!'|`", char(a_wc)) != nullptr) iWidth = 6;
	else if (std::strchr("MWmw@", char(a_wc)) != nullptr) iWidth = 22;
	else if (a_wc >= u'0' && a_wc <= u'9') iWidth = 14;
	else if (a_wc >= u'A' && a_wc <= u'Z') iWidth = 16;
	else iWidth = 13;
	return uint8_t(iWidth * a_iSize / 30);
}

// Glyphs of codes first..last on one page, in a grid of a_iCell-texel cells from cell a_iStart.
void AddRun(FontSpec& a_rFont, char16_t a_wcFirst, char16_t a_wcLast, int a_iCell, uint8_t a_uiPage, int a_iStart)
{
	int iSize = a_rFont.m_uiCellHeight;
	for (char16_t wc = a_wcFirst; wc <= a_wcLast; wc++) {
		int iIndex = a_iStart + int(wc - a_wcFirst);
		FontGlyphSpec oGlyph;
		oGlyph.m_uiCode = wc;
		oGlyph.m_uiX = uint16_t((iIndex % CELL_COLUMNS) * a_iCell);
		oGlyph.m_uiY = uint16_t((iIndex / CELL_COLUMNS) * a_iCell);
		oGlyph.m_uiWidth = (wc < 0x80) ? GlyphWidth(wc, iSize) : uint8_t(iSize);
		oGlyph.m_uiHeight = uint8_t(iSize - 2);
		oGlyph.m_iOffsetBefore = 1;
		oGlyph.m_iOffsetAfter = 1;
		oGlyph.m_uiPage = a_uiPage;
		a_rFont.m_vecGlyphs.push_back(oGlyph);
	}
}

// Button images of codes first..last, a_iCell texels square with a one-texel margin, on one
// page from cell a_iStart: taller than the font's line, so text draws them scaled to it.
void AddIconRun(FontSpec& a_rFont, char16_t a_wcFirst, char16_t a_wcLast, int a_iCell, uint8_t a_uiPage, int a_iStart)
{
	for (char16_t wc = a_wcFirst; wc <= a_wcLast; wc++) {
		int iIndex = a_iStart + int(wc - a_wcFirst);
		FontGlyphSpec oGlyph;
		oGlyph.m_uiCode = wc;
		oGlyph.m_uiX = uint16_t((iIndex % CELL_COLUMNS) * a_iCell);
		oGlyph.m_uiY = uint16_t((iIndex / CELL_COLUMNS) * a_iCell);
		oGlyph.m_uiWidth = uint8_t(a_iCell - 2);
		oGlyph.m_uiHeight = uint8_t(a_iCell - 2);
		oGlyph.m_iOffsetBefore = 1;
		oGlyph.m_iOffsetAfter = 1;
		oGlyph.m_uiPage = a_uiPage;
		oGlyph.m_bUntinted = true;
		a_rFont.m_vecGlyphs.push_back(oGlyph);
	}
}

// The space: no cell, an advance of a third of the size.
void AddSpace(FontSpec& a_rFont)
{
	FontGlyphSpec oSpace;
	oSpace.m_uiCode = u' ';
	oSpace.m_iOffsetAfter = int8_t(a_rFont.m_uiCellHeight / 3);
	a_rFont.m_vecGlyphs.push_back(oSpace);
}

} // namespace

FontSpec ShagLounge30()
{
	FontSpec oFont;
	oFont.m_strName = CHEAT_FONT;
	oFont.m_vecPages = {"shag_lounge_30_0"};
	oFont.m_iCharSpacing = 1;
	oFont.m_iLineGap = 4;
	oFont.m_uiCellHeight = 30;
	AddSpace(oFont);
	AddRun(oFont, u'!', u'~', 32, 0, 0);
	return oFont;
}

FontSpec ArialUnicode14()
{
	FontSpec oFont;
	oFont.m_strName = DEFAULT_FONT;
	oFont.m_vecPages = {"arial_unicode_ms_14_0", "arial_unicode_ms_14_1", "arial_unicode_ms_14_2"};
	oFont.m_iLineGap = 2;
	oFont.m_uiCellHeight = 14;
	AddSpace(oFont);
	AddRun(oFont, u'!', u'~', 16, 0, 0);
	AddRun(oFont, 0x3001, 0x3002, 16, 1, 0);
	AddRun(oFont, 0x3041, 0x3096, 16, 1, 2);
	// The icon page: the button images draw white, tinted by nothing but the caller's alpha.
	AddIconRun(oFont, FIRST_ICON_CODE, LAST_ICON_CODE, ICON_CELL, ICON_PAGE, 0);
	AddIconRun(oFont, FIRST_DEVICE_ICON_CODE, LAST_DEVICE_ICON_CODE, ICON_CELL, ICON_PAGE,
	           LAST_ICON_CODE - FIRST_ICON_CODE + 1);
	return oFont;
}

std::vector<uint8_t> GUIFontsFile()
{
	return VarenFormats::WriteFontFile({ShagLounge30()});
}

std::vector<uint8_t> DefaultFontContainer()
{
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteFontAsset(oImage, ArialUnicode14());
	return oImage.ToVRB();
}

std::vector<uint8_t> GameFontContainer()
{
	FontSpec oFont;
	oFont.m_strName = GAME_FONT;
	oFont.m_vecPages = {"plom_font_24_0"};
	oFont.m_iCharSpacing = 1;
	oFont.m_iLineGap = 3;
	oFont.m_uiCellHeight = 24;
	AddSpace(oFont);
	AddRun(oFont, u'!', u'~', 26, 0, 0);
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteFontAsset(oImage, oFont);
	return oImage.ToVRB();
}

} // namespace SampleData
