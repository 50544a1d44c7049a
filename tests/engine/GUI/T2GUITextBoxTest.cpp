#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUITextBox.h"
#include "tests/engine/GUI/T2GUIFontTestSupport.h"

using namespace Varen;

namespace {

// Lines of the test font: "abcdef" is 60 wide, "ab cd" 45, a space 5; a line is 20 high.
const TWCHAR s_wszT2GUITextBoxOneLine[] = u"ab cd";
const TWCHAR s_wszT2GUITextBoxTwoLines[] = u"abcdef ghijkl";

class T2GUITextBoxTest : public T2GUIFontTestSupport::T2GUIFontFixture
{
protected:
	void SetUp() override
	{
		T2GUIFontFixture::SetUp();
		m_pFont = LoadFont(T2GUIFontTestSupport::TestFontSpec());
		ASSERT_NE(m_pFont, nullptr);
	}

	std::vector<const RecordingGUIRenderer::Call*> DrawnGlyphs(T2GUITextBox& a_rBox)
	{
		m_oRenderer.ClearCalls();
		a_rBox.Render();
		return m_oRenderer.GetCalls(RecordingGUIRenderer::Op::RenderRectangle);
	}

	T2GUIFont* m_pFont = TNULL;
};

TEST_F(T2GUITextBoxTest, DefaultsAndSettersOfTheBox)
{
	T2GUITextBox oBox;
	EXPECT_EQ(oBox.GetText(), nullptr);
	EXPECT_EQ(oBox.GetFont(), nullptr);
	EXPECT_EQ(oBox.GetScale(), 1.0f);
	EXPECT_EQ(oBox.GetShadowColour(), 0x80000000u);
	EXPECT_EQ(oBox.GetFontHeight(), 0.0f);
	EXPECT_EQ(oBox.GetColour(), 0xFFFFFFFFu);

	oBox.SetShadowColour(0xFF123456);
	oBox.SetShadowAlpha(0.5f);
	EXPECT_EQ(oBox.GetShadowColour(), 0x7F123456u);
	EXPECT_EQ(oBox.SetUserValue1(7), 0u);
	EXPECT_EQ(oBox.SetUserValue1(9), 7u);
	EXPECT_EQ(oBox.SetUserValue2(3), 0u);
	EXPECT_EQ(oBox.SetUserValue2(4), 3u);

	oBox.Create(m_pFont, 100.0f);
	EXPECT_EQ(oBox.GetFont(), m_pFont);
	EXPECT_EQ(oBox.GetFontHeight(), T2GUIFontTestSupport::CELL_HEIGHT);
}

// The height follows the wrapped text and is measured on the first size query after the text,
// the font, the width or the scale changed; a fixed height stays.
TEST_F(T2GUITextBoxTest, HeightIsMeasuredAgainOnlyAfterAChange)
{
	T2GUITextBox oBox;
	// Without a font and a text the box measures 0 x 0.
	oBox.SetBoxDimensions(100.0f, 50.0f, TFALSE);
	oBox.SetText(s_wszT2GUITextBoxOneLine);
	EXPECT_EQ(oBox.GetWidth(), 0.0f);
	EXPECT_EQ(oBox.GetHeight(), 0.0f);

	TWCHAR awszText[32] = {};
	std::copy(std::begin(s_wszT2GUITextBoxOneLine), std::end(s_wszT2GUITextBoxOneLine), awszText);
	oBox.Create(m_pFont, 100.0f);
	oBox.SetText(awszText);
	EXPECT_EQ(oBox.GetHeight(), 20.0f);
	EXPECT_EQ(oBox.GetWidth(), 100.0f);

	// The string changes under the box: the measured height stays until something is set.
	std::copy(std::begin(s_wszT2GUITextBoxTwoLines), std::end(s_wszT2GUITextBoxTwoLines), awszText);
	EXPECT_EQ(oBox.GetHeight(), 20.0f);
	oBox.SetWidth(100.0f);
	EXPECT_EQ(oBox.GetHeight(), 40.0f);
	oBox.SetText(s_wszT2GUITextBoxOneLine);
	TFLOAT fWidth;
	TFLOAT fHeight;
	oBox.GetDimensions(fWidth, fHeight);
	EXPECT_EQ(fWidth, 100.0f);
	EXPECT_EQ(fHeight, 20.0f);
	oBox.SetScale(2.0f);
	oBox.SetText(u"ab");
	EXPECT_EQ(oBox.GetHeight(), 40.0f);
	oBox.SetScale(1.0f);

	// A fixed height is kept whatever the text or the width.
	oBox.SetBoxDimensions(100.0f, 33.0f, TTRUE);
	oBox.SetText(s_wszT2GUITextBoxTwoLines);
	oBox.SetWidth(50.0f);
	EXPECT_EQ(oBox.GetHeight(), 33.0f);
	EXPECT_EQ(oBox.GetWidth(), 50.0f);
	oBox.SetBoxDimensions(100.0f, 33.0f, TFALSE);
	EXPECT_EQ(oBox.GetHeight(), 40.0f);
	// Create lets the height follow the text again.
	oBox.SetBoxDimensions(100.0f, 33.0f, TTRUE);
	oBox.Create(m_pFont, 200.0f);
	EXPECT_EQ(oBox.GetHeight(), 20.0f);

	// SetDimensions does nothing; SetHeight stores without a new measure.
	oBox.SetDimensions(10.0f, 10.0f);
	EXPECT_EQ(oBox.GetWidth(), 200.0f);
	oBox.SetHeight(70.0f);
	EXPECT_EQ(oBox.GetHeight(), 70.0f);
}

TEST_F(T2GUITextBoxTest, ShadowDrawsFirstAtItsOffsetInItsColour)
{
	T2GUITextBox oBox;
	oBox.Create(m_pFont, 100.0f);
	oBox.SetText(u"ab");
	oBox.SetAlignment(T2GUITextBox::ALIGN_LEFT);
	oBox.SetColour(0xFF00FF00);

	std::vector<const RecordingGUIRenderer::Call*> vecGlyphs = DrawnGlyphs(oBox);
	ASSERT_EQ(vecGlyphs.size(), 2u);
	// The text's top-left corner is the box's: (-50, -10).
	EXPECT_GE(vecGlyphs[0]->m_avArgs[0].x, -50.0f);
	EXPECT_LT(vecGlyphs[0]->m_avArgs[0].x, -40.0f);
	EXPECT_GE(vecGlyphs[0]->m_avArgs[0].y, -10.0f);
	const TVector2 vPlain = vecGlyphs[0]->m_avArgs[0];
	for (const RecordingGUIRenderer::Call* pGlyph : vecGlyphs) EXPECT_EQ(pGlyph->m_uiColour, 0xFF00FF00u);

	oBox.SetShadow(TTRUE, 5.0f, 7.0f);
	vecGlyphs = DrawnGlyphs(oBox);
	ASSERT_EQ(vecGlyphs.size(), 4u);
	for (size_t i = 0; i < 4; i++) EXPECT_EQ(vecGlyphs[i]->m_uiColour, i < 2 ? 0x80000000u : 0xFF00FF00u) << i;
	EXPECT_EQ(vecGlyphs[0]->m_avArgs[0].x, vPlain.x + 5.0f);
	EXPECT_EQ(vecGlyphs[0]->m_avArgs[0].y, vPlain.y + 7.0f);
	EXPECT_EQ(vecGlyphs[2]->m_avArgs[0].x, vPlain.x);
	EXPECT_EQ(vecGlyphs[2]->m_avArgs[0].y, vPlain.y);

	// Right alignment moves the 20-wide text over by the 80 left in the line.
	oBox.SetShadow(TFALSE, 5.0f, 7.0f);
	oBox.SetAlignment(T2GUITextBox::ALIGN_RIGHT);
	vecGlyphs = DrawnGlyphs(oBox);
	ASSERT_EQ(vecGlyphs.size(), 2u);
	EXPECT_EQ(vecGlyphs[0]->m_avArgs[0].x, vPlain.x + 80.0f);
}

// Only lines that fit the height completely are drawn, and no more characters than the limit.
TEST_F(T2GUITextBoxTest, DrawingKeepsToTheHeightAndTheCharacterLimit)
{
	T2GUITextBox oBox;
	oBox.Create(m_pFont, 100.0f);
	oBox.SetText(s_wszT2GUITextBoxTwoLines);
	EXPECT_EQ(DrawnGlyphs(oBox).size(), 12u);
	oBox.SetBoxDimensions(100.0f, 30.0f, TTRUE);
	EXPECT_EQ(DrawnGlyphs(oBox).size(), 6u);
	oBox.SetBoxDimensions(100.0f, 30.0f, TFALSE);
	oBox.SetMaxChars(4);
	EXPECT_EQ(DrawnGlyphs(oBox).size(), 4u);
}

// Without a font or a text nothing is drawn, but the children and the callback still are.
TEST_F(T2GUITextBoxTest, WithoutFontOrTextOnlyTheChildrenDraw)
{
	T2GUITextBox oWithoutFont;
	oWithoutFont.SetText(s_wszT2GUITextBoxOneLine);
	T2GUITextBox oWithoutText;
	oWithoutText.Create(m_pFont, 100.0f);
	for (T2GUITextBox* pBox : {&oWithoutFont, &oWithoutText}) {
		T2GUIElement oChild;
		pBox->AddChildTail(&oChild);
		m_oRenderer.BeginScene();
		EXPECT_TRUE(DrawnGlyphs(*pBox).empty());
		m_oRenderer.EndScene();
		EXPECT_EQ(m_oRenderer.Count(RecordingGUIRenderer::Op::PushTransform), 1);
		EXPECT_EQ(m_oRenderer.Count(RecordingGUIRenderer::Op::SetMaterial), 0);
		oChild.Unlink();
	}
}

} // namespace
