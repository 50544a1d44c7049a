/*
 * Lays out fonts as a fixed record followed by the data it points to. WriteFontData reserves the
 * record first, appends names, code ranges, index tables and glyphs behind it, and patches the
 * record as the offsets become known. WriteFontAsset and WriteFontFile wrap it, differing in what
 * they put before the record and which symbol they give it. The index tables refer to glyphs by
 * their position in the spec, so the glyph array must keep that order.
 */
#include "tools/formats/FontWriter.h"

#include <algorithm>
#include <map>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

namespace {

constexpr uint32_t NUM_CODE_PAGES = 256;

struct CodePage
{
	// An empty page starts with first above last, so the first code added sets both through min
	// and max.
	uint16_t m_uiFirst = 0xFFFF;
	uint16_t m_uiLast = 0;
	// Code to glyph index.
	std::map<uint16_t, int32_t> m_mapGlyphs;
};

// Writes the twelve bytes one by one, so the layout depends on neither struct padding nor host
// byte order. Page numbers above 127 lose their high bits, since bit 7 carries the untinted flag.
void AppendGlyph(RecordImage& a_rImage, const FontGlyphSpec& a_rGlyph)
{
	uint8_t aBytes[FONT_GLYPH_SIZE] = {0,
	                                   0,
	                                   uint8_t(a_rGlyph.m_uiX),
	                                   uint8_t(a_rGlyph.m_uiX >> 8),
	                                   uint8_t(a_rGlyph.m_uiY),
	                                   uint8_t(a_rGlyph.m_uiY >> 8),
	                                   a_rGlyph.m_uiWidth,
	                                   a_rGlyph.m_uiHeight,
	                                   uint8_t(a_rGlyph.m_iOffsetBefore),
	                                   uint8_t(a_rGlyph.m_iOffsetAfter),
	                                   uint8_t(a_rGlyph.m_iOffsetY),
	                                   uint8_t((a_rGlyph.m_uiPage & 0x7F) | (a_rGlyph.m_bUntinted ? 0x80 : 0))};
	a_rImage.Append(aBytes, sizeof(aBytes));
}

} // namespace

FontOffsets WriteFontData(RecordImage& a_rImage, const FontSpec& a_rFont, const std::string& a_strSymbol)
{
	FontOffsets oOffsets;
	a_rImage.Align(4);
	oOffsets.m_uiRecord = a_rImage.AppendZeros(FONT_RECORD_SIZE);
	if (!a_strSymbol.empty()) a_rImage.Symbol(a_strSymbol, oOffsets.m_uiRecord);

	a_rImage.PatchPointer(oOffsets.m_uiRecord + 0, a_rImage.AppendText(a_rFont.m_strName));
	uint32_t uiPages = a_rImage.Size();
	for (const std::string& rPage : a_rFont.m_vecPages) a_rImage.AppendText(rPage);
	a_rImage.PatchPointer(oOffsets.m_uiRecord + 4, a_rFont.m_vecPages.empty() ? RecordImage::NULL_TARGET : uiPages);
	// The uint8_t casts stop a negative value from sign-extending over its neighbours: spacing -1,
	// gap 2, height 16 and one page give 0x011002FF. The page count must stay below 256 to fit its
	// byte.
	a_rImage.PatchWord(oOffsets.m_uiRecord + 8, uint32_t(uint8_t(a_rFont.m_iCharSpacing)) |
	                                                (uint32_t(uint8_t(a_rFont.m_iLineGap)) << 8) |
	                                                (uint32_t(a_rFont.m_uiCellHeight) << 16) |
	                                                (uint32_t(uint8_t(a_rFont.m_vecPages.size())) << 24));

	CodePage aPages[NUM_CODE_PAGES];
	for (size_t i = 0; i < a_rFont.m_vecGlyphs.size(); i++)
	{
		uint16_t uiCode = a_rFont.m_vecGlyphs[i].m_uiCode;
		CodePage& rPage = aPages[uiCode >> 8];
		// The high byte of a code picks its page, so 0x20AC goes to page 0x20. For a repeated code
		// emplace leaves the first entry in place, though the later glyph still occupies its slot
		// in the glyph array.
		rPage.m_mapGlyphs.emplace(uiCode, int32_t(i));
		rPage.m_uiFirst = std::min(rPage.m_uiFirst, uiCode);
		rPage.m_uiLast = std::max(rPage.m_uiLast, uiCode);
	}

	a_rImage.Align(4);
	oOffsets.m_uiRanges = a_rImage.Size();
	for (const CodePage& rPage : aPages)
	{
		bool bEmpty = rPage.m_mapGlyphs.empty();
		// A page holding only code 0 also yields the word 0; its non-null table pointer tells it
		// from an empty page.
		a_rImage.AppendWord(bEmpty ? 0 : (uint32_t(rPage.m_uiFirst) | (uint32_t(rPage.m_uiLast) << 16)));
	}
	oOffsets.m_uiTables = a_rImage.AppendZeros(NUM_CODE_PAGES * 4);
	oOffsets.m_vecPageTables.assign(NUM_CODE_PAGES, 0);
	for (uint32_t iPage = 0; iPage < NUM_CODE_PAGES; iPage++)
	{
		const CodePage& rPage = aPages[iPage];
		if (rPage.m_mapGlyphs.empty()) continue;
		uint32_t uiTable = a_rImage.Size();
		// The counter is 32 bits wide because a 16-bit one would wrap after 0xFFFF and never end
		// the loop. With glyphs for 0x41 and 0x43 only, the table has three entries, the middle
		// one being -1.
		for (uint32_t uiCode = rPage.m_uiFirst; uiCode <= rPage.m_uiLast; uiCode++)
		{
			auto it = rPage.m_mapGlyphs.find(uint16_t(uiCode));
			a_rImage.AppendWord(uint32_t(it != rPage.m_mapGlyphs.end() ? it->second : -1));
		}
		oOffsets.m_vecPageTables[iPage] = uiTable;
		a_rImage.PatchPointer(oOffsets.m_uiTables + iPage * 4, uiTable);
	}

	oOffsets.m_uiGlyphs = a_rImage.Size();
	for (const FontGlyphSpec& rGlyph : a_rFont.m_vecGlyphs) AppendGlyph(a_rImage, rGlyph);

	a_rImage.PatchPointer(oOffsets.m_uiRecord + 12, oOffsets.m_uiRanges);
	a_rImage.PatchWord(oOffsets.m_uiRecord + 16, uint32_t(a_rFont.m_vecGlyphs.size()));
	a_rImage.PatchPointer(oOffsets.m_uiRecord + 20, oOffsets.m_uiTables);
	a_rImage.PatchPointer(oOffsets.m_uiRecord + 24,
	                      a_rFont.m_vecGlyphs.empty() ? RecordImage::NULL_TARGET : oOffsets.m_uiGlyphs);
	return oOffsets;
}

FontOffsets WriteFontAsset(RecordImage& a_rImage, const FontSpec& a_rFont)
{
	// The aligned header word is four bytes long, so the alignment in WriteFontData adds nothing
	// and the record follows it directly.
	a_rImage.Align(4);
	uint32_t uiAsset = a_rImage.AppendWord(0);
	a_rImage.Symbol("tfnt_" + a_rFont.m_strName, uiAsset);
	return WriteFontData(a_rImage, a_rFont, std::string());
}

std::vector<uint8_t> WriteFontFile(const std::vector<FontSpec>& a_rFonts)
{
	RecordImage oImage;
	for (const FontSpec& rFont : a_rFonts) WriteFontData(oImage, rFont, rFont.m_strName);
	return oImage.ToVRB();
}

} // namespace VarenFormats
