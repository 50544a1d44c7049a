#pragma once
// A small font for the font tests, written with the font writer and loaded as a real container
// in memory below 4 GiB, and the 2D GUI root opened around a recording renderer.
//
// "TestFont": cell height 20, no line gap or spacing, pages "font_page0" and "font_page1".
// Lower-case letters and digits advance 10 (width 8, one texel before and after); the space
// advances 5; 'W' advances 50; 'B' lies on page 1; the kana U+3041, U+3042, U+3044, U+3046, the
// corner bracket U+300C and the full stop U+3002 advance 10; 'U' is an untinted 8 x 8 cell at
// (16, 32); the button image U+0080 is 20 wide and 40 high.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIFont.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tools/formats/FontWriter.h"

namespace T2GUIFontTestSupport {

constexpr const char* TEST_FONT = "TestFont";
constexpr float CELL_HEIGHT = 20.0f;
constexpr float LETTER_ADVANCE = 10.0f;
constexpr float SPACE_ADVANCE = 5.0f;
constexpr float WIDE_ADVANCE = 50.0f;
constexpr char16_t ICON = 0x0080;
constexpr uint8_t ICON_HEIGHT = 40;

inline VarenFormats::FontGlyphSpec Letter(uint16_t a_uiCode, uint16_t a_uiX, uint8_t a_uiPage = 0)
{
	VarenFormats::FontGlyphSpec oGlyph;
	oGlyph.m_uiCode = a_uiCode;
	oGlyph.m_uiX = a_uiX;
	oGlyph.m_uiWidth = 8;
	oGlyph.m_uiHeight = 16;
	oGlyph.m_iOffsetBefore = 1;
	oGlyph.m_iOffsetAfter = 1;
	oGlyph.m_uiPage = a_uiPage;
	return oGlyph;
}

inline VarenFormats::FontSpec TestFontSpec()
{
	VarenFormats::FontSpec oFont;
	oFont.m_strName = TEST_FONT;
	oFont.m_vecPages = {"font_page0", "font_page1"};
	oFont.m_uiCellHeight = uint8_t(CELL_HEIGHT);
	for (uint16_t c = 'a'; c <= 'z'; c++) oFont.m_vecGlyphs.push_back(Letter(c, uint16_t((c - 'a') * 10)));
	for (uint16_t c = '0'; c <= '9'; c++) oFont.m_vecGlyphs.push_back(Letter(c, uint16_t((c - '0') * 10)));
	for (uint16_t c : {0x3041, 0x3042, 0x3044, 0x3046, 0x300C, 0x3002}) oFont.m_vecGlyphs.push_back(Letter(c, 0));
	oFont.m_vecGlyphs.push_back(Letter('B', 0, 1));
	VarenFormats::FontGlyphSpec oSpace;
	oSpace.m_uiCode = ' ';
	oSpace.m_iOffsetAfter = int8_t(SPACE_ADVANCE);
	oFont.m_vecGlyphs.push_back(oSpace);
	VarenFormats::FontGlyphSpec oWide = Letter('W', 0);
	oWide.m_uiWidth = 48;
	oFont.m_vecGlyphs.push_back(oWide);
	VarenFormats::FontGlyphSpec oUntinted = Letter('U', 16);
	oUntinted.m_uiY = 32;
	oUntinted.m_uiHeight = 8;
	oUntinted.m_bUntinted = true;
	oFont.m_vecGlyphs.push_back(oUntinted);
	VarenFormats::FontGlyphSpec oIcon;
	oIcon.m_uiCode = ICON;
	oIcon.m_uiWidth = 20;
	oIcon.m_uiHeight = ICON_HEIGHT;
	oFont.m_vecGlyphs.push_back(oIcon);
	return oFont;
}

// Containers loaded from images into the low arena; closed with this object.
class T2GUIFontContainers
{
public:
	~T2GUIFontContainers()
	{
		for (Varen::TVRB* pVRB : m_vecContainers) delete pVRB;
	}

	// Null when the image does not load.
	Varen::TVRB* Load(const std::vector<uint8_t>& a_rBytes)
	{
		m_vecBytes.push_back(std::make_unique<std::vector<uint8_t>>(a_rBytes));
		Varen::TVRB* pVRB = new Varen::TVRB();
		VarenTest::UseArena(*pVRB);
		m_vecContainers.push_back(pVRB);
		return pVRB->LoadFromFile(m_oFiles.System().Wrap(*m_vecBytes.back())) == Varen::TVRB::ERROR_OK ? pVRB : nullptr;
	}

	VarenFormatsTest::MemoryFiles& Files() { return m_oFiles; }

private:
	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<std::unique_ptr<std::vector<uint8_t>>> m_vecBytes;
	std::vector<Varen::TVRB*> m_vecContainers;
};

// The 2D GUI root open around a recording renderer.
class T2GUIFontFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Varen::T2GUI::Open(nullptr);
		Varen::T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
	}

	void TearDown() override
	{
		m_vecFonts.clear();
		Varen::T2GUI::Close();
	}

	// The font a_rSpec describes, loaded from a fonts file; null when refused.
	Varen::T2GUIFont* LoadFont(const VarenFormats::FontSpec& a_rSpec)
	{
		Varen::TVRB* pVRB = m_oContainers.Load(VarenFormats::WriteFontFile({a_rSpec}));
		if (pVRB == nullptr) return nullptr;
		auto pFont = std::make_unique<Varen::T2GUIFont>();
		if (!pFont->CreateFromVRB(a_rSpec.m_strName.c_str(), pVRB)) return nullptr;
		m_vecFonts.push_back(std::move(pFont));
		return m_vecFonts.back().get();
	}

	Varen::RecordingGUIRenderer m_oRenderer;
	T2GUIFontContainers m_oContainers;
	std::vector<std::unique_ptr<Varen::T2GUIFont>> m_vecFonts;
};

} // namespace T2GUIFontTestSupport
