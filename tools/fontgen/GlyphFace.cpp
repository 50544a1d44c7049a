/*
 * Wraps a FreeType library and face pair: Open loads a file, sets its size and stores the line
 * metrics, and Render copies one glyph out into a caller's bitmap. A successful Open must come
 * before HasGlyph or Render can return true.
 */
#include "tools/fontgen/GlyphFace.h"

#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace VarenFontGen {

namespace {

// FreeType's 26.6 fixed point to whole pixels.
int FloorPixels(FT_Pos a_iValue)
{
	// The shift drops the 6 fraction bits and rounds down: 130 gives 2, and -130 gives -3.
	return int(a_iValue >> 6);
}

FT_Face AsFace(void* a_pFace)
{
	return static_cast<FT_Face>(a_pFace);
}

} // namespace

GlyphFace::~GlyphFace()
{
	Close();
}

void GlyphFace::Close()
{
	// The face goes first, because FT_Done_FreeType also destroys the faces of its library. The
	// nulls below make a repeated Close do nothing.
	if (m_pFace != nullptr) FT_Done_Face(AsFace(m_pFace));
	if (m_pLibrary != nullptr) FT_Done_FreeType(static_cast<FT_Library>(m_pLibrary));
	m_pFace = nullptr;
	m_pLibrary = nullptr;
}

bool GlyphFace::Open(const std::string& a_strPath, int a_iPixelSize, std::string& a_rError)
{
	Close();
	FT_Library pLibrary = nullptr;
	if (FT_Init_FreeType(&pLibrary) != 0) {
		a_rError = "FreeType does not start";
		return false;
	}
	// Stored at once, so that Close frees the library if a later step fails.
	m_pLibrary = pLibrary;
	FT_Face pFace = nullptr;
	if (FT_New_Face(pLibrary, a_strPath.c_str(), 0, &pFace) != 0) {
		a_rError = "cannot open the font file " + a_strPath;
		Close();
		return false;
	}
	m_pFace = pFace;
	// A width of 0 tells FreeType to use the height for both.
	if (!FT_IS_SCALABLE(pFace) || FT_Set_Pixel_Sizes(pFace, 0, FT_UInt(a_iPixelSize)) != 0) {
		a_rError = a_strPath + " has no scalable face of " + std::to_string(a_iPixelSize) + " pixels";
		Close();
		return false;
	}
	// The size's metrics are rounded to whole pixels already (ascender up, descender down).
	const FT_Size_Metrics& rMetrics = pFace->size->metrics;
	m_iAscent = FloorPixels(rMetrics.ascender);
	// FreeType's descender is negative below the baseline: -192 is -3 pixels and becomes 3.
	m_iDescent = -FloorPixels(rMetrics.descender);
	m_iLineHeight = FloorPixels(rMetrics.height);
	return true;
}

bool GlyphFace::HasGlyph(char32_t a_wc) const
{
	// Index 0 is the face's missing-glyph shape, so it counts as having none.
	return m_pFace != nullptr && FT_Get_Char_Index(AsFace(m_pFace), FT_ULong(a_wc)) != 0;
}

bool GlyphFace::Render(char32_t a_wc, GlyphBitmap& a_rBitmap) const
{
	if (!HasGlyph(a_wc)) return false;
	FT_Face pFace = AsFace(m_pFace);
	if (FT_Load_Char(pFace, FT_ULong(a_wc), FT_LOAD_DEFAULT | FT_LOAD_RENDER) != 0) return false;
	// The slot belongs to the face and the next load overwrites it, hence the copy below.
	const FT_GlyphSlot pSlot = pFace->glyph;
	const FT_Bitmap& rSource = pSlot->bitmap;
	// Coverage is read as one byte a pixel, so other formats are refused; a bitmap without rows
	// passes in any mode.
	if (rSource.pixel_mode != FT_PIXEL_MODE_GRAY && rSource.rows != 0) return false;

	a_rBitmap.m_iWidth = int(rSource.width);
	a_rBitmap.m_iRows = int(rSource.rows);
	a_rBitmap.m_iLeft = pSlot->bitmap_left;
	a_rBitmap.m_iTop = pSlot->bitmap_top;
	// Hinted advances are whole pixels.
	a_rBitmap.m_iAdvance = FloorPixels(pSlot->advance.x);
	a_rBitmap.m_vecCoverage.assign(size_t(rSource.width) * rSource.rows, 0);
	// Source rows lie pitch bytes apart, the copy's rows width bytes: with a pitch of 8 and a
	// width of 5, row 2 goes from byte 16 to byte 10.
	for (unsigned int y = 0; y < rSource.rows; y++)
		memcpy(&a_rBitmap.m_vecCoverage[size_t(y) * rSource.width], rSource.buffer + ptrdiff_t(y) * rSource.pitch,
		       rSource.width);
	return true;
}

} // namespace VarenFontGen
