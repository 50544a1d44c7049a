#pragma once
// Lays out a 2D GUI font: glyphs rendered by a GlyphFace (or given as images) are packed on the
// font's texture pages and described by the font record's glyph fields, as the font code places
// them (tools/formats/FontWriter.h):
//   cell height = the face's ascent (the line's top to its baseline), line gap = line height -
//   ascent, character spacing 0;
//   a glyph of a w x h bitmap: width w, height h, offset before = the bitmap's left bearing,
//   offset after = advance - bearing - w, vertical offset = h - (rows above the baseline), so
//   that its bottom row sits that many rows below the baseline.
// The font code draws a glyph's cell one texel wider and taller than its width and height, and
// bilinear sampling reads one texel around what it draws: each glyph gets a box two texels wider
// and taller than its bitmap, the bitmap one texel in from the box's top left, the rest clear.
// Pages are a fixed width each and as tall as their shelves of boxes.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/FontWriter.h"

namespace VarenFontGen {

class GlyphFace;

// 8-bit RGBA, R in the lowest byte, rows top first, straight (not premultiplied) alpha.
struct GlyphImage
{
	int m_iWidth = 0;
	int m_iHeight = 0;
	std::vector<uint32_t> m_vecTexels;
};

struct FontPage
{
	std::string m_strName;
	GlyphImage m_oImage;
};

// A glyph image's placement: the glyph record's offsets and flag.
struct ImagePlacement
{
	int8_t m_iOffsetBefore = 0;
	int8_t m_iOffsetAfter = 0;
	int8_t m_iOffsetY = 0;
	bool m_bUntinted = false;
};

class FontAtlas
{
public:
	// Rendered glyphs are white, their coverage in alpha; the clear texels are white too, so
	// that filtering at a glyph's edge does not darken it.
	static constexpr uint32_t CLEAR_TEXEL = 0x00FFFFFF;

	// Every page a_iPageWidth texels wide until SetPageWidth says otherwise.
	FontAtlas(const std::string& a_strFont, const std::vector<std::string>& a_rPageNames, int a_iPageWidth);

	// Before anything is placed on the page.
	void SetPageWidth(uint8_t a_uiPage, int a_iWidth);

	// Cell height and line gap from the face's metrics.
	void SetLineMetrics(const GlyphFace& a_rFace);
	// The glyphs of a_wcFirst..a_wcLast that the face has, on page a_uiPage; codes it lacks are
	// left out. False, with the reason in a_rError, when a glyph does not fit the record.
	bool AddRun(const GlyphFace& a_rFace, char32_t a_wcFirst, char32_t a_wcLast, uint8_t a_uiPage, std::string& a_rError);
	// An image as the glyph of a_wc, as large as it is, on page a_uiPage.
	bool AddImage(char16_t a_wc, const GlyphImage& a_rImage, const ImagePlacement& a_rPlacement, uint8_t a_uiPage,
	              std::string& a_rError);

	const VarenFormats::FontSpec& GetSpec() const { return m_oSpec; }
	// The pages in page order, each as tall as its packed boxes (at least one texel).
	std::vector<FontPage> GetPages() const;

private:
	struct Shelf
	{
		int m_iX = 0;
		int m_iY = 0;
		int m_iHeight = 0;
	};

	// Reserves a box for a w x h glyph on the page; false when the page is too narrow or the
	// texel position past the record's 16 bits.
	bool Place(uint8_t a_uiPage, int a_iWidth, int a_iHeight, int& a_rX, int& a_rY);
	void Blit(uint8_t a_uiPage, int a_iX, int a_iY, const GlyphImage& a_rImage);

	VarenFormats::FontSpec m_oSpec;
	// Per page: its width, its shelf cursor and its texels so far, rows top first.
	std::vector<int> m_vecPageWidths;
	std::vector<Shelf> m_vecShelves;
	std::vector<std::vector<uint32_t>> m_vecTexels;
};

} // namespace VarenFontGen
