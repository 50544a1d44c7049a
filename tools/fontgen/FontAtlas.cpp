/*
 * Builds a font's glyph records and texture pages together. AddRun renders each code, turns its
 * metrics into offsets and its coverage into texels, and passes them to AddImage, which also takes
 * ready-made images. AddImage has Place reserve a box, Blit copy the texels into it, and then
 * appends the record to m_oSpec. Page widths must be set before the first glyph lands on a page;
 * GetPages copies out the result.
 */
#include "tools/fontgen/FontAtlas.h"

#include <algorithm>
#include <cstring>

#include "tools/fontgen/GlyphFace.h"

namespace VarenFontGen {

namespace {

// Texels a box adds to its glyph on each axis: one clear texel before it, one after.
constexpr int BOX_MARGIN = 2;
// The bitmap's place inside its box.
constexpr int BOX_INSET = 1;
constexpr int MAX_TEXEL_POSITION = 0xFFFF;
constexpr int MAX_GLYPH_SIDE = 0xFF;

bool FitsSigned8(int a_iValue)
{
	return a_iValue >= -128 && a_iValue <= 127;
}

std::string CodeName(char32_t a_wc)
{
	return "U+" + std::to_string(uint32_t(a_wc));
}

} // namespace

// The three per-page vectors have one entry for each page name and share the page number as index.
FontAtlas::FontAtlas(const std::string& a_strFont, const std::vector<std::string>& a_rPageNames, int a_iPageWidth)
    : m_vecPageWidths(a_rPageNames.size(), a_iPageWidth), m_vecShelves(a_rPageNames.size()),
      m_vecTexels(a_rPageNames.size())
{
	m_oSpec.m_strName = a_strFont;
	m_oSpec.m_vecPages = a_rPageNames;
}

void FontAtlas::SetPageWidth(uint8_t a_uiPage, int a_iWidth)
{
	// Ignored for an unknown page or one that has texels: their row offsets were computed with the
	// old width.
	if (a_uiPage < m_vecPageWidths.size() && m_vecTexels[a_uiPage].empty()) m_vecPageWidths[a_uiPage] = a_iWidth;
}

void FontAtlas::SetLineMetrics(const GlyphFace& a_rFace)
{
	// An ascent of 14 and a line height of 18 give a cell height of 14 and a gap of 4.
	m_oSpec.m_uiCellHeight = uint8_t(a_rFace.GetAscent());
	m_oSpec.m_iLineGap = int8_t(a_rFace.GetLineHeight() - a_rFace.GetAscent());
	m_oSpec.m_iCharSpacing = 0;
}

// Stops at the first code that fails; the glyphs added before it stay in the atlas.
bool FontAtlas::AddRun(const GlyphFace& a_rFace, char32_t a_wcFirst, char32_t a_wcLast, uint8_t a_uiPage,
                       std::string& a_rError)
{
	for (char32_t wc = a_wcFirst; wc <= a_wcLast; wc++) {
		// Checked before rendering, so that the cast to char16_t below loses nothing; a run past
		// the limit fails even if the face lacks the code.
		if (wc > 0xFFFF) {
			a_rError = m_oSpec.m_strName + ": " + CodeName(wc) + " is past the 16-bit codes";
			return false;
		}
		GlyphBitmap oBitmap;
		if (!a_rFace.Render(wc, oBitmap)) continue;
		ImagePlacement oPlacement;
		// An advance of 10, a left bearing of 1 and a width of 7 leave 2 after the glyph; 12 rows
		// with 9 above the baseline give a vertical offset of 3.
		const int iAfter = oBitmap.m_iAdvance - oBitmap.m_iLeft - oBitmap.m_iWidth;
		const int iOffsetY = oBitmap.m_iRows - oBitmap.m_iTop;
		const bool bEmpty = oBitmap.m_iWidth == 0 || oBitmap.m_iRows == 0;
		// A glyph without ink (a space) is its advance alone.
		const int iBefore = bEmpty ? 0 : oBitmap.m_iLeft;
		// Tested as int, before the casts to int8_t could wrap a value.
		if (!FitsSigned8(iBefore) || !FitsSigned8(bEmpty ? oBitmap.m_iAdvance : iAfter) || !FitsSigned8(iOffsetY)) {
			a_rError = m_oSpec.m_strName + ": the offsets of " + CodeName(wc) + " do not fit a glyph record";
			return false;
		}
		oPlacement.m_iOffsetBefore = int8_t(iBefore);
		// A space with an advance of 5 gets 0 before and 5 after, and no image.
		oPlacement.m_iOffsetAfter = int8_t(bEmpty ? oBitmap.m_iAdvance : iAfter);
		oPlacement.m_iOffsetY = int8_t(bEmpty ? 0 : iOffsetY);

		GlyphImage oImage;
		if (!bEmpty) {
			oImage.m_iWidth = oBitmap.m_iWidth;
			oImage.m_iHeight = oBitmap.m_iRows;
			oImage.m_vecTexels.resize(oBitmap.m_vecCoverage.size());
			// Coverage becomes alpha over white: 0x80 gives 0x80FFFFFF.
			for (size_t i = 0; i < oBitmap.m_vecCoverage.size(); i++)
				oImage.m_vecTexels[i] = (uint32_t(oBitmap.m_vecCoverage[i]) << 24) | CLEAR_TEXEL;
		}
		if (!AddImage(char16_t(wc), oImage, oPlacement, a_uiPage, a_rError)) return false;
	}
	return true;
}

bool FontAtlas::AddImage(char16_t a_wc, const GlyphImage& a_rImage, const ImagePlacement& a_rPlacement,
                         uint8_t a_uiPage, std::string& a_rError)
{
	VarenFormats::FontGlyphSpec oGlyph;
	oGlyph.m_uiCode = a_wc;
	oGlyph.m_iOffsetBefore = a_rPlacement.m_iOffsetBefore;
	oGlyph.m_iOffsetAfter = a_rPlacement.m_iOffsetAfter;
	oGlyph.m_iOffsetY = a_rPlacement.m_iOffsetY;
	oGlyph.m_uiPage = a_uiPage;
	oGlyph.m_bUntinted = a_rPlacement.m_bUntinted;
	// An image without area takes no box on the page but still gets a record, so its offsets
	// count.
	if (a_rImage.m_iWidth > 0 && a_rImage.m_iHeight > 0) {
		int iX = 0;
		int iY = 0;
		// The sides are stored in 8 bits. Testing them before Place keeps an oversized image from
		// using up shelf space.
		if (a_rImage.m_iWidth > MAX_GLYPH_SIDE || a_rImage.m_iHeight > MAX_GLYPH_SIDE ||
		    !Place(a_uiPage, a_rImage.m_iWidth, a_rImage.m_iHeight, iX, iY)) {
			a_rError = m_oSpec.m_strName + ": no room for " + CodeName(a_wc) + " on page " + std::to_string(a_uiPage);
			return false;
		}
		Blit(a_uiPage, iX, iY, a_rImage);
		oGlyph.m_uiX = uint16_t(iX);
		oGlyph.m_uiY = uint16_t(iY);
		oGlyph.m_uiWidth = uint8_t(a_rImage.m_iWidth);
		oGlyph.m_uiHeight = uint8_t(a_rImage.m_iHeight);
	}
	m_oSpec.m_vecGlyphs.push_back(oGlyph);
	return true;
}

// Fills shelves from left to right and opens a new one below when a box does not fit. On a page 64
// wide, 20 x 10 glyphs take 22 x 12 boxes: the first two land at (1, 1) and (23, 1); the third
// would end at 66, so it goes to (1, 13).
bool FontAtlas::Place(uint8_t a_uiPage, int a_iWidth, int a_iHeight, int& a_rX, int& a_rY)
{
	if (a_uiPage >= m_vecShelves.size()) return false;
	const int iBoxWidth = a_iWidth + BOX_MARGIN;
	const int iBoxHeight = a_iHeight + BOX_MARGIN;
	const int iPageWidth = m_vecPageWidths[a_uiPage];
	if (iBoxWidth > iPageWidth) return false;
	Shelf& rShelf = m_vecShelves[a_uiPage];
	if (rShelf.m_iX + iBoxWidth > iPageWidth) {
		// The next shelf starts below the tallest box of this one. Earlier shelves are not
		// revisited, so space left on them stays clear.
		rShelf.m_iY += rShelf.m_iHeight;
		rShelf.m_iX = 0;
		rShelf.m_iHeight = 0;
	}
	a_rX = rShelf.m_iX + BOX_INSET;
	a_rY = rShelf.m_iY + BOX_INSET;
	if (a_rY + a_iHeight > MAX_TEXEL_POSITION) return false;
	rShelf.m_iX += iBoxWidth;
	rShelf.m_iHeight = std::max(rShelf.m_iHeight, iBoxHeight);
	return true;
}

void FontAtlas::Blit(uint8_t a_uiPage, int a_iX, int a_iY, const GlyphImage& a_rImage)
{
	std::vector<uint32_t>& rTexels = m_vecTexels[a_uiPage];
	const size_t uiPageWidth = size_t(m_vecPageWidths[a_uiPage]);
	// Counts the clear row under the bitmap too: 10 rows at y = 1 need 12 page rows.
	const size_t uiRows = size_t(a_iY + a_rImage.m_iHeight + BOX_INSET);
	// The page only grows, by whole rows at its end, so texels already placed keep their positions
	// and new ones start clear.
	if (rTexels.size() < uiRows * uiPageWidth) rTexels.resize(uiRows * uiPageWidth, CLEAR_TEXEL);
	// Expects the image to hold width x height texels of 4 bytes, rows without gaps.
	for (int y = 0; y < a_rImage.m_iHeight; y++)
		memcpy(&rTexels[size_t(a_iY + y) * uiPageWidth + size_t(a_iX)],
		       &a_rImage.m_vecTexels[size_t(y) * size_t(a_rImage.m_iWidth)], size_t(a_rImage.m_iWidth) * 4);
}

std::vector<FontPage> FontAtlas::GetPages() const
{
	std::vector<FontPage> vecPages;
	for (size_t i = 0; i < m_oSpec.m_vecPages.size(); i++) {
		FontPage oPage;
		oPage.m_strName = m_oSpec.m_vecPages[i];
		oPage.m_oImage.m_iWidth = m_vecPageWidths[i];
		oPage.m_oImage.m_vecTexels = m_vecTexels[i];
		// A page without any boxes still gets one clear row, so its height is 1 and not 0.
		if (oPage.m_oImage.m_vecTexels.empty())
			oPage.m_oImage.m_vecTexels.assign(size_t(m_vecPageWidths[i]), CLEAR_TEXEL);
		// Exact, since texels are added in whole rows; the page width must be above zero.
		oPage.m_oImage.m_iHeight = int(oPage.m_oImage.m_vecTexels.size() / size_t(m_vecPageWidths[i]));
		vecPages.push_back(std::move(oPage));
	}
	return vecPages;
}

} // namespace VarenFontGen
