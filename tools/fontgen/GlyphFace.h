#pragma once
// One scalable font face opened with FreeType at a pixel size: its line metrics and its glyphs
// rendered hinted and anti-aliased, as FreeType draws them. Sizes are whole pixels, y upward
// from the baseline as FreeType counts them.

#include <cstdint>
#include <string>
#include <vector>

namespace VarenFontGen {

// A glyph's coverage, rows top first, one byte a pixel (0 none, 255 full).
struct GlyphBitmap
{
	int m_iWidth = 0;
	int m_iRows = 0;
	// Pen to the bitmap's left column, baseline to the row above its top row.
	int m_iLeft = 0;
	int m_iTop = 0;
	// Pen advance, whole pixels.
	int m_iAdvance = 0;
	std::vector<uint8_t> m_vecCoverage;

	uint8_t At(int a_iX, int a_iY) const { return m_vecCoverage[size_t(a_iY) * size_t(m_iWidth) + size_t(a_iX)]; }
};

class GlyphFace
{
public:
	GlyphFace() = default;
	~GlyphFace();
	GlyphFace(const GlyphFace&) = delete;
	GlyphFace& operator=(const GlyphFace&) = delete;

	// The face of the file at a_iPixelSize pixels to the em; false, with the reason in
	// a_rError, when the file does not open as a scalable face.
	bool Open(const std::string& a_strPath, int a_iPixelSize, std::string& a_rError);
	bool IsOpen() const { return m_pFace != nullptr; }

	// FreeType's metrics of the size: the ascent rounded up, the descent (positive, below the
	// baseline) rounded up, and the line height (ascent + descent + the face's own gap) rounded.
	int GetAscent() const { return m_iAscent; }
	int GetDescent() const { return m_iDescent; }
	int GetLineHeight() const { return m_iLineHeight; }

	bool HasGlyph(char32_t a_wc) const;
	// False when the face has no glyph for the code or FreeType fails on it.
	bool Render(char32_t a_wc, GlyphBitmap& a_rBitmap) const;

private:
	void Close();

	// FreeType's handles, kept opaque here so that users of the class need no FreeType headers.
	void* m_pLibrary = nullptr;
	void* m_pFace = nullptr;
	int m_iAscent = 0;
	int m_iDescent = 0;
	int m_iLineHeight = 0;
};

} // namespace VarenFontGen
