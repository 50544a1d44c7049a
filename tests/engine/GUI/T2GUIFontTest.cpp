#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Varen/TUtil.h"
#include "tests/engine/GUI/T2GUIFontTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/FontWriter.h"
#include "tools/formats/RecordImage.h"

using namespace Varen;
using namespace T2GUIFontTestSupport;
using Op = RecordingGUIRenderer::Op;

namespace {

// Restores the default line-break rule and the language tests after a test that changes them.
class T2GUIFontRuleScope
{
public:
	~T2GUIFontRuleScope()
	{
		T2GUIFont::s_pfnIsJapanese = TNULL;
		T2GUIFont::s_pfnIsChinese = TNULL;
		T2GUIFont::SelectLineBreakRule();
	}
};

TBOOL T2GUIFontTestYes()
{
	return TTRUE;
}

class T2GUIFontTest : public T2GUIFontFixture
{
protected:
	void SetUp() override
	{
		T2GUIFontFixture::SetUp();
		m_pFont = LoadFont(TestFontSpec());
		ASSERT_NE(m_pFont, nullptr);
	}

	std::vector<const RecordingGUIRenderer::Call*> Rectangles() const { return m_oRenderer.GetCalls(Op::RenderRectangle); }

	T2GUIFont* m_pFont = nullptr;
	T2GUIFontRuleScope m_oRules;
};

TEST_F(T2GUIFontTest, LooksGlyphsUpThroughThePageTables)
{
	EXPECT_EQ(m_pFont->GetName(), std::string(TEST_FONT));
	EXPECT_EQ(m_pFont->GetNumPages(), 2);
	EXPECT_EQ(m_pFont->GetHeight(), 20);
	ASSERT_NE(m_pFont->GetGlyph(u'c'), nullptr);
	EXPECT_EQ(m_pFont->GetGlyph(u'c')->m_uiX, 20);
	EXPECT_EQ(m_pFont->GetGlyph(u'B')->GetPage(), 1);
	EXPECT_EQ(m_pFont->GetGlyph(0x3044)->m_uiWidth, 8);
	// Inside a page's range without a glyph, outside its range, and on a page without table.
	EXPECT_EQ(m_pFont->GetGlyph(u'A'), nullptr);
	EXPECT_EQ(m_pFont->GetGlyph(0x00FF), nullptr);
	EXPECT_EQ(m_pFont->GetGlyph(0x4E00), nullptr);
	EXPECT_EQ(m_pFont->GetCharAdvance(u'a'), LETTER_ADVANCE);
	EXPECT_EQ(m_pFont->GetCharAdvance(u'A'), 0.0f);
	EXPECT_EQ(m_pFont->GetCharWidth(u'a', 2.0f), 20.0f);
	EXPECT_EQ(m_pFont->GetTextWidth(u"ab cd", 1.0f), 45.0f);
	EXPECT_EQ(m_pFont->GetTextWidth(u"ab cd", 2, 0.5f), 10.0f);
	EXPECT_EQ(m_pFont->GetTextWidth(nullptr, 1.0f), 0.0f);
	EXPECT_EQ(m_pFont->GetMaxWordWidth(u"ab cdef g", 1.0f), 40.0f);
	EXPECT_EQ(m_pFont->GetLineHeight(u"", 3), 23.0f);
	// A width override replaces the advance unless it answers -1.
	auto fnOverride = [](TWCHAR a_wc) { return a_wc == u'x' ? 30.0f : T2GUIFont::NO_OVERRIDE; };
	EXPECT_EQ(m_pFont->GetTextWidth(u"xa", 1.0f, fnOverride), 40.0f);
}

TEST_F(T2GUIFontTest, BreakLineCases)
{
	struct BreakCase
	{
		const char* m_szName;
		const char16_t* m_wszText;
		float m_fWidth;
		bool m_bWrap;
		int m_iCount;
		float m_fLineWidth;
		// Characters consumed: where the next line starts.
		int m_iNext;
	};
	const BreakCase aT2GUIFontBreakCases[] = {
	    {"breaks after 'ab', the space skipped", u"ab cd", 35.0f, true, 2, 20.0f, 3},
	    {"spaces before the last break stay on the line, the rest is skipped", u"ab   cd", 35.0f, true, 4, 30.0f, 5},
	    {"a word wider than the line is cut", u"abcdef", 35.0f, true, 3, 30.0f, 3},
	    {"a first character wider than the line is dropped", u"Wab", 35.0f, true, 0, 0.0f, 1},
	    {"a line feed ends the line and is consumed", u"a\n\nb", 100.0f, true, 2, 10.0f, 2},
	    {"a carriage return takes no width", u"a\rb", 20.0f, true, 3, 20.0f, 3},
	    {"the whole rest fits", u"ab cd", 100.0f, true, 5, 45.0f, 5},
	    {"at the end nothing is consumed", u"", 100.0f, true, 0, 0.0f, 0},
	    {"without wrapping the rest of the source line is skipped", u"abcdef\ngh", 35.0f, false, 3, 30.0f, 7},
	    {"without wrapping a line feed ends the line", u"ab\ncd", 100.0f, false, 3, 20.0f, 3},
	};
	for (const BreakCase& rCase : aT2GUIFontBreakCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		const TWCHAR* pCursor = rCase.m_wszText;
		TFLOAT fLineWidth = -1.0f;
		EXPECT_EQ(m_pFont->BreakLine(pCursor, rCase.m_fWidth, 1.0f, fLineWidth, rCase.m_bWrap), rCase.m_iCount);
		EXPECT_EQ(fLineWidth, rCase.m_fLineWidth);
		EXPECT_EQ(pCursor - rCase.m_wszText, rCase.m_iNext);
	}
}

TEST_F(T2GUIFontTest, CountsLinesForTheTextHeight)
{
	// 'a', LF, LF, 'b': three lines, the middle one empty.
	EXPECT_EQ(m_pFont->GetTextHeight(u"a\n\nb", 100.0f, 1.0f, true, 0), 3 * CELL_HEIGHT);
	EXPECT_EQ(m_pFont->GetTextHeight(u"", 100.0f, 1.0f, true, 0), CELL_HEIGHT);
	EXPECT_EQ(m_pFont->GetTextHeight(nullptr, 100.0f, 1.0f, true, 0), 0.0f);
	// Three wrapped lines at scale 2 with a line height of 18 (extra spacing -2).
	EXPECT_EQ(m_pFont->GetTextHeight(u"ab cd ef", 70.0f, 2.0f, true, -2), 108.0f);
}

TEST_F(T2GUIFontTest, LineBreakRuleTables)
{
	struct RuleCase
	{
		T2GUIFont::t_CanBreak m_fnRule;
		char16_t m_wcCurrent;
		char16_t m_wcNext;
		bool m_bBreak;
	};
	const auto D = &T2GUIFont::CanBreakDefault;
	const auto J = &T2GUIFont::CanBreakJapanese;
	const auto C = &T2GUIFont::CanBreakChinese;
	const RuleCase aT2GUIFontRuleCases[] = {
	    {D, u'a', u' ', true},     {D, u'a', 0x3000, true},   {D, u'a', 0x00A0, false}, {D, u' ', u'a', false},
	    {D, u'a', u'\t', true},    {J, u'a', 0x3002, false},  {J, 0x3042, 0x3041, false}, {J, 0x3042, 0x30C3, false},
	    {J, 0x300C, 0x3042, false}, {J, u'a', u'b', false},   {J, u'1', u'2', false},   {J, u'a', u'1', false},
	    {J, 0x3042, 0x3044, true}, {J, u'a', 0x3042, true},   {J, u'$', u'1', false},   {J, u'a', u' ', true},
	    {C, u'1', u'2', false},    {C, u'a', 0x3002, false},  {C, 0x300A, 0x4E00, false}, {C, 0x4E00, 0xFF01, false},
	    {C, u'a', u'b', true},     {C, 0x4E00, 0x4E01, true}, {C, u'1', u'a', true},
	};
	for (const RuleCase& rCase : aT2GUIFontRuleCases)
	{
		SCOPED_TRACE(testing::Message() << std::hex << "0x" << int(rCase.m_wcCurrent) << " 0x" << int(rCase.m_wcNext));
		EXPECT_EQ(rCase.m_fnRule(rCase.m_wcCurrent, rCase.m_wcNext), rCase.m_bBreak);
	}
}

TEST_F(T2GUIFontTest, TheLanguageTestsChooseTheRule)
{
	T2GUIFont::SelectLineBreakRule();
	EXPECT_EQ(T2GUIFont::s_pfnCanBreak, &T2GUIFont::CanBreakDefault);
	T2GUIFont::s_pfnIsChinese = &T2GUIFontTestYes;
	T2GUIFont::SelectLineBreakRule();
	EXPECT_EQ(T2GUIFont::s_pfnCanBreak, &T2GUIFont::CanBreakChinese);
	T2GUIFont::s_pfnIsJapanese = &T2GUIFontTestYes;
	T2GUIFont::SelectLineBreakRule();
	EXPECT_EQ(T2GUIFont::s_pfnCanBreak, &T2GUIFont::CanBreakJapanese);

	// No break before the full stop: the line ends after the second kana.
	const TWCHAR* pCursor = u"\u3042\u3044\u3046\u3002";
	TFLOAT fLineWidth;
	EXPECT_EQ(m_pFont->BreakLine(pCursor, 35.0f, 1.0f, fLineWidth, TTRUE), 2);
	EXPECT_EQ(fLineWidth, 20.0f);
	// A Latin word wider than the line is still cut by overflow.
	pCursor = u"abcdef";
	EXPECT_EQ(m_pFont->BreakLine(pCursor, 35.0f, 1.0f, fLineWidth, TTRUE), 3);
}

TEST_F(T2GUIFontTest, AMaximumOfFiveCharactersDrawsHello)
{
	m_pFont->DrawTextWrapped(u"hello world", 0.0f, 0.0f, 500.0f, 100.0f, 0xFFFFFFFF, 1.0f, T2GUIFont::ALIGN_LEFT, 5,
	                         TTRUE, 0, TFALSE);
	auto vecRects = Rectangles();
	ASSERT_EQ(vecRects.size(), 5u);
	// 'o' is the fifth glyph: its cell starts at x 140 of page 0.
	EXPECT_FLOAT_EQ(vecRects[4]->m_avArgs[0].x, 4 * LETTER_ADVANCE + 1.0f);

	// Wrapped after "hello": seven characters end after the second line's 'w'.
	m_oRenderer.ClearCalls();
	m_pFont->DrawTextWrapped(u"hello world", 0.0f, 0.0f, 60.0f, 100.0f, 0xFFFFFFFF, 1.0f, T2GUIFont::ALIGN_LEFT, 7,
	                         TTRUE, 0, TFALSE);
	EXPECT_EQ(Rectangles().size(), 6u);
}

TEST_F(T2GUIFontTest, PlacesGlyphsWithTheirCellCoordinates)
{
	static TTextureInfo s_oT2GUIFontTextureInfo = {64, 128, 1, 0, 0, {}};
	static TTexture s_oT2GUIFontTexture = {};
	s_oT2GUIFontTexture.m_pInfo = &s_oT2GUIFontTextureInfo;
	m_pFont->GetMaterial(0)->SetTexture(&s_oT2GUIFontTexture);

	m_pFont->DrawText(u"aU", 100.0f, 50.0f, 0x80112233, 2.0f);
	auto vecRects = Rectangles();
	ASSERT_EQ(vecRects.size(), 2u);
	// 'a': x0 = 100 + 1 * 2, x1 = x0 + 9 * 2; top = 50 + (20 - 16) * 2, bottom = top + 17 * 2.
	EXPECT_FLOAT_EQ(vecRects[0]->m_avArgs[0].x, 102.0f);
	EXPECT_FLOAT_EQ(vecRects[0]->m_avArgs[1].x, 120.0f);
	EXPECT_FLOAT_EQ(vecRects[0]->m_avArgs[0].y, 58.0f);
	EXPECT_FLOAT_EQ(vecRects[0]->m_avArgs[1].y, 92.0f);
	EXPECT_EQ(vecRects[0]->m_uiColour, 0x80112233u);
	// 'U' at (16, 32), 8 x 8 texels on 64 x 128: (16 / 64, 32 / 128)..(25 / 64, 41 / 128); drawn
	// white with the caller's alpha.
	EXPECT_FLOAT_EQ(vecRects[1]->m_avArgs[0].x, 100.0f + 20.0f + 2.0f);
	EXPECT_FLOAT_EQ(vecRects[1]->m_avArgs[2].x, 0.25f);
	EXPECT_FLOAT_EQ(vecRects[1]->m_avArgs[2].y, 0.25f);
	EXPECT_FLOAT_EQ(vecRects[1]->m_avArgs[3].x, 25.0f / 64.0f);
	EXPECT_FLOAT_EQ(vecRects[1]->m_avArgs[3].y, 41.0f / 128.0f);
	EXPECT_EQ(vecRects[1]->m_uiColour, 0x80FFFFFFu);
	m_pFont->GetMaterial(0)->SetTexture(nullptr);
}

TEST_F(T2GUIFontTest, SetsEachPageMaterialOncePerLine)
{
	m_pFont->DrawText(u"aBaB", 0.0f, 0.0f, 0xFFFFFFFF, 1.0f);
	std::vector<Op> vecExpected = {Op::SetMaterial, Op::SetColour, Op::RenderRectangle, Op::SetColour,
	                               Op::RenderRectangle, Op::SetMaterial, Op::SetColour, Op::RenderRectangle,
	                               Op::SetColour, Op::RenderRectangle};
	EXPECT_EQ(m_oRenderer.GetOps(), vecExpected);
	// The page of the last glyph first, then the other; pens as if drawn in one pass.
	auto vecMaterials = m_oRenderer.GetCalls(Op::SetMaterial);
	EXPECT_EQ(vecMaterials[0]->m_pMaterial, m_pFont->GetMaterial(1));
	EXPECT_EQ(vecMaterials[1]->m_pMaterial, m_pFont->GetMaterial(0));
	auto vecRects = Rectangles();
	EXPECT_FLOAT_EQ(vecRects[0]->m_avArgs[0].x, 11.0f);
	EXPECT_FLOAT_EQ(vecRects[1]->m_avArgs[0].x, 31.0f);
	EXPECT_FLOAT_EQ(vecRects[2]->m_avArgs[0].x, 1.0f);
	EXPECT_FLOAT_EQ(vecRects[3]->m_avArgs[0].x, 21.0f);

	// A line without glyphs draws nothing, and nothing is drawn without a renderer.
	m_oRenderer.ClearCalls();
	m_pFont->DrawText(u"AAA", 0.0f, 0.0f, 0xFFFFFFFF, 1.0f);
	T2GUI::GetInstance()->SetRenderer(nullptr);
	m_pFont->DrawText(u"ab", 0.0f, 0.0f, 0xFFFFFFFF, 1.0f);
	EXPECT_TRUE(m_oRenderer.GetCalls().empty());
}

TEST_F(T2GUIFontTest, ScalesIconsToTheLine)
{
	struct IconCase
	{
		const char* m_szName;
		std::u16string m_strText;
		float m_fWidth;
		// The icon's line and index, its scale and how far it is lowered.
		size_t m_uiRect;
		float m_fScale;
		float m_fLowered;
	};
	const std::u16string strIcon(1, ICON);
	const IconCase aT2GUIFontIconCases[] = {
	    {"after a letter: to the line height", u"a" + strIcon, 500.0f, 1, 0.5f, 10.0f},
	    {"first of a single line: half again as tall", strIcon + u"a", 500.0f, 0, 0.75f, 5.0f},
	    {"first of several lines: to the line height", strIcon + u"a b", 30.0f, 0, 0.5f, 10.0f},
	};
	for (const IconCase& rCase : aT2GUIFontIconCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		m_oRenderer.ClearCalls();
		m_pFont->DrawTextWrapped(rCase.m_strText.c_str(), 0.0f, 0.0f, rCase.m_fWidth, 100.0f, 0xFFFFFFFF, 1.0f,
		                         T2GUIFont::ALIGN_LEFT, T2GUIFont::NO_MAXIMUM, TTRUE, 0, TTRUE);
		auto vecRects = Rectangles();
		ASSERT_GT(vecRects.size(), rCase.m_uiRect);
		const RecordingGUIRenderer::Call& rIcon = *vecRects[rCase.m_uiRect];
		float fTop = (CELL_HEIGHT - ICON_HEIGHT) * rCase.m_fScale;
		EXPECT_FLOAT_EQ(rIcon.m_avArgs[0].y, fTop + rCase.m_fLowered);
		EXPECT_FLOAT_EQ(rIcon.m_avArgs[1].y - rIcon.m_avArgs[0].y, (ICON_HEIGHT + 1) * rCase.m_fScale);
	}
}

TEST_F(T2GUIFontTest, WrappedDrawingAlignsAndStopsAtTheHeight)
{
	struct WrapCase
	{
		const char* m_szName;
		int m_iAlignment;
		float m_fHeight;
		bool m_bLastLinePartial;
		// Lines drawn and the first glyph's x.
		size_t m_uiLines;
		float m_fFirstX;
	};
	const WrapCase aT2GUIFontWrapCases[] = {
	    {"left", T2GUIFont::ALIGN_LEFT, 100.0f, false, 3, 1.0f},
	    {"centre", T2GUIFont::ALIGN_CENTRE, 100.0f, false, 3, 6.0f},
	    {"right", T2GUIFont::ALIGN_RIGHT, 100.0f, false, 3, 11.0f},
	    {"the last line must fit", T2GUIFont::ALIGN_LEFT, 50.0f, false, 2, 1.0f},
	    {"the last line may be partial", T2GUIFont::ALIGN_LEFT, 50.0f, true, 3, 1.0f},
	    {"the first line is always drawn", T2GUIFont::ALIGN_LEFT, 5.0f, false, 1, 1.0f},
	};
	for (const WrapCase& rCase : aT2GUIFontWrapCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		m_oRenderer.ClearCalls();
		m_pFont->DrawTextWrapped(u"ab cd ef", 0.0f, 0.0f, 30.0f, rCase.m_fHeight, 0xFFFFFFFF, 1.0f, rCase.m_iAlignment,
		                         T2GUIFont::NO_MAXIMUM, TTRUE, 0, rCase.m_bLastLinePartial);
		auto vecRects = Rectangles();
		ASSERT_EQ(vecRects.size(), rCase.m_uiLines * 2);
		EXPECT_FLOAT_EQ(vecRects[0]->m_avArgs[0].x, rCase.m_fFirstX);
		EXPECT_FLOAT_EQ(vecRects.back()->m_avArgs[0].y, (rCase.m_uiLines - 1) * CELL_HEIGHT + 4.0f);
	}

	// A negative extra spacing past the line's height wraps in 32 unsigned bits: a line of nearly
	// 2^32, so only the first line is drawn.
	m_oRenderer.ClearCalls();
	m_pFont->DrawTextWrapped(u"ab cd ef", 0.0f, 0.0f, 30.0f, 100.0f, 0xFFFFFFFF, 1.0f, T2GUIFont::ALIGN_LEFT,
	                         T2GUIFont::NO_MAXIMUM, TTRUE, -100, TTRUE);
	EXPECT_EQ(Rectangles().size(), 2u);
}

TEST_F(T2GUIFontTest, MultiColourTakesEachCharactersColourAndTheAlphaFactor)
{
	const TUINT32 aT2GUIFontColours[] = {0xFF0000FF, 0x0000FF00, 0xFFFF0000};
	const TUINT8 aT2GUIFontIndices[] = {0, 1, 2, 2, 0};
	TFLOAT fAlpha = 0.5f;
	// "ab cd" wraps after "ab": the second line's colours start at its own first character.
	m_pFont->DrawTextWrappedMultiColour(u"ab cd", 0.0f, 0.0f, 35.0f, 100.0f, aT2GUIFontIndices, aT2GUIFontColours, 1.0f,
	                                    T2GUIFont::ALIGN_LEFT, T2GUIFont::NO_MAXIMUM, TTRUE, 0, TTRUE, &fAlpha);
	auto vecRects = Rectangles();
	ASSERT_EQ(vecRects.size(), 4u);
	EXPECT_EQ(vecRects[0]->m_uiColour, 0x7F0000FFu);
	EXPECT_EQ(vecRects[1]->m_uiColour, 0x0000FF00u);
	EXPECT_EQ(vecRects[2]->m_uiColour, 0x7FFF0000u);
	EXPECT_EQ(vecRects[3]->m_uiColour, 0x7F0000FFu);
}

TEST_F(T2GUIFontTest, CallbacksMoveAndReplaceCharacters)
{
	// The position callback's offsets stay for later characters; an overridden character is
	// not drawn but moves the pen.
	auto fnPosition = [](TINT a_iIndex, TFLOAT& a_rfDX, TFLOAT& a_rfDY) {
		if (a_iIndex == 2) a_rfDY = 3.0f;
		(void)a_rfDX;
	};
	auto fnOverride = [](TWCHAR a_wc) { return a_wc == u'x' ? 7.0f : T2GUIFont::NO_OVERRIDE; };
	m_pFont->DrawLine(u"axbc", 4, 0.0f, 0.0f, 0xFFFFFFFF, 1.0f, fnPosition, fnOverride);
	auto vecRects = Rectangles();
	ASSERT_EQ(vecRects.size(), 3u);
	EXPECT_FLOAT_EQ(vecRects[1]->m_avArgs[0].x, 10.0f + 7.0f + 1.0f);
	EXPECT_FLOAT_EQ(vecRects[0]->m_avArgs[0].y, 4.0f);
	EXPECT_FLOAT_EQ(vecRects[1]->m_avArgs[0].y, 7.0f);
	EXPECT_FLOAT_EQ(vecRects[2]->m_avArgs[0].y, 7.0f);

	// Custom drawing is offered every character first, at y = line top + cell height.
	static std::vector<std::pair<TWCHAR, TFLOAT>> s_vecT2GUIFontOffered;
	s_vecT2GUIFontOffered.clear();
	auto fnCustom = [](T2GUIRenderer*, TWCHAR a_wc, TINT a_iCell, TFLOAT a_fX, TFLOAT a_fY, TFLOAT& a_rfWidth) {
		s_vecT2GUIFontOffered.emplace_back(a_wc, a_fX);
		EXPECT_EQ(a_fY, 100.0f + TFLOAT(a_iCell));
		a_rfWidth = 12.0f;
		return a_wc == u'x';
	};
	m_pFont->DrawLine(u"axb", 3, 0.0f, 100.0f, 0xFFFFFFFF, 1.0f, TNULL, TNULL, fnCustom);
	std::vector<std::pair<TWCHAR, TFLOAT>> vecExpected = {{u'a', 0.0f}, {u'x', 10.0f}, {u'b', 22.0f}};
	EXPECT_EQ(s_vecT2GUIFontOffered, vecExpected);
}

TEST_F(T2GUIFontTest, MalformedRecordsAreRefusedWithOneLogLine)
{
	using VarenFormats::FontOffsets;
	using VarenFormats::RecordImage;
	struct DamageCase
	{
		const char* m_szName;
		void (*m_fnDamage)(RecordImage& a_rImage, const FontOffsets& a_rOffsets);
		const char* m_szLogged;
	};
	const DamageCase aT2GUIFontDamageCases[] = {
	    {"a glyph's page past the page count",
	     [](RecordImage& a_rImage, const FontOffsets& a_rOffsets) { a_rImage.PatchWord(a_rOffsets.m_uiGlyphs + 8, 0x05000101); },
	     "texture page"},
	    {"a page's glyph indices running past the container",
	     [](RecordImage& a_rImage, const FontOffsets& a_rOffsets) {
		     // The glyphs' last two words: page 0's 97 entries would run past them.
		     a_rImage.PatchPointer(a_rOffsets.m_uiTables, a_rImage.Size() - 1 - 8);
	     },
	     "glyph indices"},
	    {"no page tables",
	     [](RecordImage& a_rImage, const FontOffsets& a_rOffsets) {
		     a_rImage.PatchPointer(a_rOffsets.m_uiRecord + 20, RecordImage::NULL_TARGET);
	     },
	     "page tables"},
	    {"page ranges running past the container",
	     [](RecordImage& a_rImage, const FontOffsets& a_rOffsets) {
		     a_rImage.PatchPointer(a_rOffsets.m_uiRecord + 12, a_rImage.Size() - 16);
	     },
	     "page ranges"},
	    {"a name running past the container",
	     [](RecordImage& a_rImage, const FontOffsets& a_rOffsets) {
		     a_rImage.PatchPointer(a_rOffsets.m_uiRecord, a_rImage.Size() - 1);
	     },
	     "name"},
	};
	for (const DamageCase& rCase : aT2GUIFontDamageCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		RecordImage oImage;
		FontOffsets oOffsets = VarenFormats::WriteFontData(oImage, TestFontSpec(), TEST_FONT);
		// The last glyph's last byte (the icon's page byte) is 0: a name there would end; a byte
		// of 'x' after it does not.
		oImage.Append("x", 1);
		rCase.m_fnDamage(oImage, oOffsets);
		TVRB* pVRB = m_oContainers.Load(oImage.ToVRB());
		ASSERT_NE(pVRB, nullptr);

		VarenTest::LogCapture oLog;
		T2GUIFont oFont;
		EXPECT_FALSE(oFont.CreateFromVRB(TEST_FONT, pVRB));
		const std::vector<std::string> vecFontLog = oLog.Messages();
		EXPECT_EQ(oFont.GetData(), nullptr);
		EXPECT_EQ(oFont.GetTextWidth(u"abc", 1.0f), 0.0f);
		ASSERT_EQ(vecFontLog.size(), 1u);
		EXPECT_NE(vecFontLog[0].find(rCase.m_szLogged), std::string::npos) << vecFontLog[0];
	}
}

// The word at 16 is not a glyph count: the glyphs a page table reaches must lie in the container.
TEST_F(T2GUIFontTest, TheGlyphTableIsBoundedByItsContainer)
{
	const uint32_t uiNumGlyphs = uint32_t(TestFontSpec().m_vecGlyphs.size());
	struct BoundCase
	{
		const char* m_szName;
		uint32_t m_uiIndex;
		uint32_t m_uiGlyphCountWord;
		// Bytes after the glyph array, which is last in the image.
		uint32_t m_uiExtraBytes;
		bool m_bAccepted;
	};
	const BoundCase aT2GUIFontBoundCases[] = {
	    {"the last glyph", uiNumGlyphs - 1, uiNumGlyphs, 0, true},
	    {"one past the last glyph", uiNumGlyphs, uiNumGlyphs, 0, false},
	    {"one past, with a glyph's bytes after the array", uiNumGlyphs, uiNumGlyphs, 12, true},
	    {"far past the container", 500, 1000, 0, false},
	    {"a glyph count word of 0", 2, 0, 0, true},
	    {"a glyph count word of all ones", 2, 0xFFFFFFFFu, 0, true},
	};
	for (const BoundCase& rCase : aT2GUIFontBoundCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		VarenFormats::RecordImage oImage;
		VarenFormats::FontOffsets oOffsets = VarenFormats::WriteFontData(oImage, TestFontSpec(), TEST_FONT);
		oImage.AppendZeros(rCase.m_uiExtraBytes);
		oImage.PatchWord(oOffsets.m_uiRecord + 16, rCase.m_uiGlyphCountWord);
		// The table of page 0 covers ' '..U+0080; its entry for 'c' takes the case's index.
		oImage.PatchWord(oOffsets.m_vecPageTables[0] + (u'c' - u' ') * 4, rCase.m_uiIndex);
		VarenTest::LogCapture oLog;
		T2GUIFont oFont;
		EXPECT_EQ(oFont.CreateFromVRB(TEST_FONT, m_oContainers.Load(oImage.ToVRB())), rCase.m_bAccepted);
		EXPECT_EQ(oLog.Errors().size(), rCase.m_bAccepted ? 0u : 1u);
		if (!rCase.m_bAccepted)
		{
			EXPECT_EQ(oFont.GetGlyph(u'c'), nullptr);
			continue;
		}
		ASSERT_NE(oFont.GetGlyph(u'c'), nullptr);
		EXPECT_EQ(oFont.GetGlyph(u'c') - oFont.GetGlyph(u'a'), TINT(rCase.m_uiIndex));
		EXPECT_EQ(oFont.GetGlyph(u'B')->GetPage(), 1);
	}
}

// A code outside its page's range has no glyph: a range that is reversed or lies on another page
// leaves its page without glyphs and the font as it is otherwise.
TEST_F(T2GUIFontTest, APageRangeWithoutItsCodesLeavesThePageEmpty)
{
	const struct
	{
		const char* m_szName;
		uint32_t m_uiRange;
	} aT2GUIFontEmptyRanges[] = {
	    {"first 'a', last ' '", 0x00200061},
	    {"U+0100..U+01FF", 0x01FF0100},
	};
	for (const auto& rCase : aT2GUIFontEmptyRanges)
	{
		SCOPED_TRACE(rCase.m_szName);
		VarenFormats::RecordImage oImage;
		VarenFormats::FontOffsets oOffsets = VarenFormats::WriteFontData(oImage, TestFontSpec(), TEST_FONT);
		oImage.PatchWord(oOffsets.m_uiRanges, rCase.m_uiRange);
		VarenTest::LogCapture oLog;
		T2GUIFont oFont;
		ASSERT_TRUE(oFont.CreateFromVRB(TEST_FONT, m_oContainers.Load(oImage.ToVRB())));
		EXPECT_TRUE(oLog.Messages().empty());
		for (char16_t wc : {u' ', u'a', u'c', u'z', ICON}) EXPECT_EQ(oFont.GetGlyph(wc), nullptr) << int(wc);
		EXPECT_EQ(oFont.GetTextWidth(u"abc", 1.0f), 0.0f);
		ASSERT_NE(oFont.GetGlyph(0x3044), nullptr);
		EXPECT_EQ(oFont.GetCharAdvance(0x3044), LETTER_ADVANCE);
	}
}

} // namespace
