#pragma once
// Writes 2D GUI font records into an image (all little-endian, pointers relocated on load):
//   font record (28): 0 name, 4 texture page names (page-count texts one after another),
//     8 character spacing (s8), 9 line gap (s8), 10 cell height (u8), 11 page count (u8),
//     12 the 256 page ranges, 16 glyph count, 20 the 256 page tables, 24 the glyphs;
//   page range (4): first and last code (u16 each) that the page's table covers;
//   page table: a pointer per page of 256 codes to its s32 glyph indices for first..last
//     (-1 for a code without glyph), null for a page without glyphs;
//   glyph (12): 0 unused (u16), 2 x, 4 y (u16 texels), 6 width, 7 height (u8), 8 offset
//     before, 9 offset after, 10 vertical offset (s8), 11 texture page (bits 0-6) and
//     untinted (bit 7).
// A fonts file holds one record per symbol, the symbol named after the font; a "tfnt" asset
// is 4 unused bytes followed by a record, its symbol "tfnt_<name>".

#include <cstdint>
#include <string>
#include <vector>

namespace VarenFormats {

class RecordImage;

struct FontGlyphSpec
{
	uint16_t m_uiCode = 0;
	uint16_t m_uiX = 0;
	uint16_t m_uiY = 0;
	uint8_t m_uiWidth = 0;
	uint8_t m_uiHeight = 0;
	int8_t m_iOffsetBefore = 0;
	int8_t m_iOffsetAfter = 0;
	int8_t m_iOffsetY = 0;
	uint8_t m_uiPage = 0;
	bool m_bUntinted = false;
};

struct FontSpec
{
	std::string m_strName;
	std::vector<std::string> m_vecPages;
	int8_t m_iCharSpacing = 0;
	int8_t m_iLineGap = 0;
	uint8_t m_uiCellHeight = 0;
	// In glyph-array order; a code listed twice keeps its first glyph in the page table.
	std::vector<FontGlyphSpec> m_vecGlyphs;
};

// Where a written font's parts lie in the image, for tests that damage them.
struct FontOffsets
{
	uint32_t m_uiRecord = 0;
	uint32_t m_uiRanges = 0;
	uint32_t m_uiTables = 0;
	uint32_t m_uiGlyphs = 0;
	// Per page of codes, its glyph-index array; 0 for an empty page.
	std::vector<uint32_t> m_vecPageTables;
};

constexpr uint32_t FONT_RECORD_SIZE = 28;
constexpr uint32_t FONT_GLYPH_SIZE = 12;
constexpr uint32_t FONT_ASSET_HEADER_SIZE = 4;

// Appends the record with everything it points to; a_strSymbol, when not empty, names it.
FontOffsets WriteFontData(RecordImage& a_rImage, const FontSpec& a_rFont, const std::string& a_strSymbol);
// Appends a "tfnt" asset (symbol "tfnt_<name>"); the offsets are its record's.
FontOffsets WriteFontAsset(RecordImage& a_rImage, const FontSpec& a_rFont);
// A fonts file: every font a symbol of its name.
std::vector<uint8_t> WriteFontFile(const std::vector<FontSpec>& a_rFonts);

} // namespace VarenFormats
