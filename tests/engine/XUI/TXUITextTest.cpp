/*
 * Follows "XuiText" blocks from bytes to renderer calls: the record is read, a TXUIText is built
 * on it, and the test checks its state or the glyph rectangles it draws. Create does the whole
 * chain, so anything a text picks up while being created must be set before it: strings in
 * m_oTables, bytes in m_vecStringTable, the default font name. Later changes go through the text's
 * setters, followed by Render. The default font name and TXUIText::s_bExtendClip are static and
 * outlive a test, so TearDown resets them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "engine/Varen/TStringManager.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIStringTable.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/XURXUITextData.h"
#include "tests/engine/GUI/T2GUIFontTestSupport.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/FontWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/XUIStringTableWriter.h"
#include "tools/formats/XURFigureWriter.h"

using namespace Varen;
using VarenFormats::XURTextProps;
typedef RecordingGUIRenderer::Op TXUITextOp;

namespace {

constexpr const char* TXUITEXT_DEFAULT_FONT = "Arial_Unicode_MS_14";
constexpr const char* TXUITEXT_NAMED_FONT = "My_Font_X_24";

// The test font under the registry names the texts ask for, from "tfnt" assets; the default
// font named; a 100 x 40 text record built per test.
class TXUITextTest : public T2GUIFontTestSupport::T2GUIFontFixture
{
protected:
	void SetUp() override
	{
		T2GUIFontFixture::SetUp();
		ASSERT_TRUE(T2GUIFontManager::Open());
		VarenFormats::RecordImage oImage;
		for (const char* szName : {TXUITEXT_DEFAULT_FONT, TXUITEXT_NAMED_FONT}) {
			// Both fonts have the same glyphs and differ only by name, so a test tells them apart
			// by GetName.
			VarenFormats::FontSpec oFont = T2GUIFontTestSupport::TestFontSpec();
			oFont.m_strName = szName;
			VarenFormats::WriteFontAsset(oImage, oFont);
		}
		m_pFonts = m_oContainers.Load(oImage.ToVRB());
		ASSERT_NE(m_pFonts, nullptr);
		TAssetInit::InitAssets(m_pFonts, TTRUE, 0);
		ASSERT_TRUE(TXUI::SetDefaultFontName(TXUITEXT_DEFAULT_FONT));
		m_uiType = m_oTables.String(u"XuiText");
	}

	void TearDown() override
	{
		m_pText.reset();
		m_oResource.Release();
		TXUI::SetDefaultFontName(TNULL);
		// A value left on by a clip test would change the clips of later tests.
		TXUIText::s_bExtendClip = TFALSE;
		if (m_pFonts) TAssetInit::DeinitAssets(m_pFonts);
		EXPECT_EQ(T2GUIFontManager::GetNumFonts(), 0);
		T2GUIFontManager::Close();
		T2GUIFontFixture::TearDown();
	}

	// A text named "Title", 100 x 40, with the text level's properties; the tables (and the
	// string table when one is written) are read first. Null when the block is refused.
	TXUIText* Create(const XURTextProps& a_rProps)
	{
		VarenFormats::XURBlockSpec oBlock;
		oBlock.m_uiType = m_uiType;
		oBlock.m_vecLevels.push_back(
		    VarenFormats::MakeElementLevel({.m_oId = m_oTables.String(u"Title"), .m_oWidth = 100.0f, .m_oHeight = 40.0f}));
		oBlock.m_vecLevels.push_back(VarenFormats::MakeTextLevel(a_rProps));
		std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oBlock);
		// The old text was built on the resource's record, so it has to go before the release.
		// Pointers from an earlier Create are dead after this.
		m_pText.reset();
		m_oResource.Release();
		EXPECT_TRUE(XURTest::LoadTestTables(m_oResource, m_oTables));
		// An empty vector means no string table at all, which leaves the record's own string in
		// use.
		if (!m_vecStringTable.empty()) {
			auto* pTable = new TXUIStringTable;
			EXPECT_TRUE(pTable->LoadFromMemory(m_vecStringTable.data(), TUINT32(m_vecStringTable.size())));
			// The table is handed to the resource, and nothing here deletes it. It has to be in
			// place before the text is created, because the localised string is looked up then.
			m_oResource.SetStringTable(pTable);
		}
		TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
		XURXUIObjectData* pRecord = XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL);
		if (pRecord == TNULL) return nullptr;
		m_oResource.SetRoot(pRecord);
		m_pText = std::make_unique<TXUIText>();
		// A failure here is reported, but the text is still returned; callers get null only for a
		// refused block.
		EXPECT_TRUE(m_pText->Create(&m_oResource, static_cast<XURXUIElementData*>(pRecord), TTRUE));
		m_oRenderer.ClearCalls();
		return m_pText.get();
	}

	// The colours and top-left corners of the glyph rectangles drawn, in order.
	std::vector<std::pair<TUINT32, TVector2>> Glyphs() const
	{
		std::vector<std::pair<TUINT32, TVector2>> vecGlyphs;
		// One rectangle per visible glyph: line breaks and characters without an image add
		// nothing, so indices here can run behind those of the text.
		for (const RecordingGUIRenderer::Call* pCall : m_oRenderer.GetCalls(TXUITextOp::RenderRectangle))
			vecGlyphs.push_back({pCall->m_uiColour, pCall->m_avArgs[0]});
		return vecGlyphs;
	}

	TVRB* m_pFonts = nullptr;
	VarenFormats::XURTables m_oTables;
	TXUIResource m_oResource;
	std::vector<uint8_t> m_vecStringTable;
	std::unique_ptr<TXUIText> m_pText;
	uint16_t m_uiType = 0;
};

struct TXUITextFontCase
{
	const char* m_szName;
	std::optional<std::u16string> m_oFont;
	float m_fPointSize;
	const char* m_szDefault;
	const char* m_szExpected; // null: no font
	const char* m_szMiss;     // the Warning line of the case; null: none
};

// The order of the rows matters: the last one expects no warning only because "Unknown_14" was
// already reported by the third. 24.7 is cut to 24, which finds "My_Font_X_24"; 30 finds nothing
// under "My_Font_X_30".
const TXUITextFontCase kTXUITextFontCases[] = {
    {"spaces and hyphens become underscores", u"My Font-X", 24.7f, TXUITEXT_DEFAULT_FONT, TXUITEXT_NAMED_FONT, nullptr},
    {"no font takes the default prefix", std::nullopt, 14.0f, TXUITEXT_DEFAULT_FONT, TXUITEXT_DEFAULT_FONT, nullptr},
    {"an unknown font falls back to the default", u"Unknown", 14.0f, TXUITEXT_DEFAULT_FONT, TXUITEXT_DEFAULT_FONT,
     "TXUIText: font 'Unknown_14' not found; the default font stands in"},
    {"an unknown size falls back to the default", u"My Font X", 30.0f, TXUITEXT_DEFAULT_FONT, TXUITEXT_DEFAULT_FONT,
     "TXUIText: font 'My_Font_X_30' not found; the default font stands in"},
    // A name that missed before is not named again.
    {"no font and no default", u"Unknown", 14.0f, nullptr, nullptr, nullptr},
};

TEST_F(TXUITextTest, TheFontIsFoundByNameAndPointSizeElseTheDefaultWithOneReference)
{
	VarenTest::LogCapture oLog;
	for (const TXUITextFontCase& rCase : kTXUITextFontCases) {
		SCOPED_TRACE(rCase.m_szName);
		oLog.Clear();
		// Set before Create, as the text chooses its font while being created. Null takes the
		// fallback away.
		TXUI::SetDefaultFontName(rCase.m_szDefault);
		XURTextProps oProps{.m_oPointSize = rCase.m_fPointSize};
		if (rCase.m_oFont) oProps.m_oFont = m_oTables.String(*rCase.m_oFont);
		TXUIText* pText = Create(oProps);
		ASSERT_NE(pText, nullptr);
		EXPECT_EQ(oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING),
		          rCase.m_szMiss != nullptr ? std::vector<std::string>{rCase.m_szMiss} : std::vector<std::string>{});
		if (rCase.m_szExpected == nullptr) {
			EXPECT_EQ(pText->GetFont(), nullptr);
			continue;
		}
		ASSERT_NE(pText->GetFont(), nullptr);
		EXPECT_STREQ(pText->GetFont()->GetName(), rCase.m_szExpected);
		// The asset's own count and the text's.
		EXPECT_EQ(T2GUIFontManager::GetRefCount(rCase.m_szExpected), 2);
		m_pText.reset();
		EXPECT_EQ(T2GUIFontManager::GetRefCount(rCase.m_szExpected), 1);
	}
}

struct TXUITextStyleCase
{
	TUINT32 m_uiStyle;
	TINT m_iAlignment;
	bool m_bWrap, m_bCentreY, m_bShadow;
};

// The bits as these rows show them: 0x1 shadow, 0x10 no wrapping, 0x1000 vertical centring. For
// alignment 0x100 (left) wins over 0x400 (centre), so 0x500 is left, and 0x400 wins over 0x200
// (right), so 0x600 is centred; with none of them the text is left-aligned.
const TXUITextStyleCase kTXUITextStyleCases[] = {
    {0x110, T2GUIFont::ALIGN_LEFT, false, false, false},   {0x500, T2GUIFont::ALIGN_LEFT, true, false, false},
    {0x600, T2GUIFont::ALIGN_CENTRE, true, false, false},  {0x200, T2GUIFont::ALIGN_RIGHT, true, false, false},
    {0x0, T2GUIFont::ALIGN_LEFT, true, false, false},      {0x1011, T2GUIFont::ALIGN_LEFT, false, true, true},
};

TEST_F(TXUITextTest, TheTextStyleSetsAlignmentWrapCentringAndShadow)
{
	for (const TXUITextStyleCase& rCase : kTXUITextStyleCases) {
		SCOPED_TRACE(testing::Message() << std::hex << rCase.m_uiStyle);
		// Colours and spacing are the same for every row, showing that the style bits leave them
		// alone. 0xFFFFFFFD is -3 as a signed number.
		TXUIText* pText = Create({.m_oTextColour = 0xFF00FF00, .m_oDropShadowColour = 0x20000000, .m_oTextStyle = rCase.m_uiStyle,
		                          .m_oLineSpacingAdjust = 0xFFFFFFFD});
		ASSERT_NE(pText, nullptr);
		EXPECT_EQ(pText->GetAlignment(), rCase.m_iAlignment);
		EXPECT_EQ(pText->IsWordWrap(), rCase.m_bWrap);
		EXPECT_EQ(pText->IsCentredVertically(), rCase.m_bCentreY);
		EXPECT_EQ(pText->HasDropShadow(), rCase.m_bShadow);
		EXPECT_EQ(pText->GetColour(), 0xFF00FF00u);
		EXPECT_EQ(pText->GetShadowColour(), 0x20000000u);
		EXPECT_EQ(pText->GetLineSpacing(), -3);
	}
}

TEST_F(TXUITextTest, TheStringIsTheLocalisedEntryOfThePathElseTheRecords)
{
	uint16_t uiRecordText = m_oTables.String(u"Hello");
	// No string table: the record's string; no Text at all: none.
	EXPECT_EQ(std::u16string(Create({.m_oText = uiRecordText})->GetText()), u"Hello");
	EXPECT_EQ(Create({})->GetText(), nullptr);

	// The key is the element's own path and ".Text"; another key leaves the record's string.
	m_oResource.PushID(u"Menu");
	for (auto [szKey, szExpected] : {std::pair{u"Menu.Title.Text", u"\u3042\u3044"}, std::pair{u"Menu.Text", u"Hello"}}) {
		// Each pair is the string first and its key second.
		m_vecStringTable = VarenFormats::WriteXUIStringTable({{u"\u3042\u3044", szKey}});
		TXUIText* pText = Create({.m_oText = uiRecordText});
		ASSERT_NE(pText, nullptr);
		EXPECT_EQ(std::u16string(pText->GetText()), szExpected);
		// The text's own "Title" was part of the lookup key but must be off the path again
		// afterwards.
		EXPECT_EQ(std::u16string(m_oResource.GetIDPath()), u"Menu");
	}
	m_oResource.PopID();
}

TEST_F(TXUITextTest, AFormattedNonAsciiStringIsDrawnLineByLine)
{
	// The game's counters format "%d/%d\n%ls" with a locale string; '/' has no glyph here.
	TWCHAR wszText[64];
	TStringManager::String16Format(wszText, 64, u"%d/%d\n%ls", 3, 7, u"\u3042\u3044");
	ASSERT_EQ(std::u16string(wszText), u"3/7\n\u3042\u3044");
	TXUIText* pText = Create({.m_oTextStyle = 0x100});
	ASSERT_NE(pText, nullptr);
	pText->SetText(wszText);
	pText->Render();
	auto vecGlyphs = Glyphs();
	// '3', '7' and the two kana; '/' and the line break give no rectangle. Index 2 is thus the
	// first character of the second line, one cell below and at the same x as index 0.
	ASSERT_EQ(vecGlyphs.size(), 4u);
	EXPECT_FLOAT_EQ(vecGlyphs[2].second.y - vecGlyphs[0].second.y, T2GUIFontTestSupport::CELL_HEIGHT);
	EXPECT_FLOAT_EQ(vecGlyphs[2].second.x, vecGlyphs[0].second.x);
}

TEST_F(TXUITextTest, AVerticallyCentredTextStartsAtTheTopWhenTallerThanItsElement)
{
	// One line of the test font is 20 high: in 40 it moves down by 10; in 10 it stays at the top.
	for (auto [fHeight, fShift] : {std::pair{40.0f, 10.0f}, std::pair{10.0f, 0.0f}}) {
		SCOPED_TRACE(fHeight);
		float afTop[2];
		// The two styles differ only in 0x1000. Taking the top in both and subtracting cancels any
		// offset of the glyph itself: (40 - 20) / 2 = 10, while (10 - 20) / 2 = -5 is held at 0.
		for (TUINT32 uiStyle : {0x110u, 0x1110u}) {
			TXUIText* pText = Create({.m_oTextStyle = uiStyle});
			ASSERT_NE(pText, nullptr);
			pText->SetHeight(fHeight);
			pText->SetText(u"ab");
			pText->Render();
			ASSERT_FALSE(Glyphs().empty());
			afTop[uiStyle == 0x1110u] = Glyphs()[0].second.y;
		}
		EXPECT_FLOAT_EQ(afTop[1] - afTop[0], fShift);
	}
}

TEST_F(TXUITextTest, TheShadowIsDrawnFirstOnePixelOffWithItsAlphaTimesTheTexts)
{
	// 128/255 * 128/255 * 255 = 64.25: alpha 64.
	TXUIText* pText = Create({.m_oDropShadowColour = 0x80000000, .m_oTextStyle = 0x111});
	ASSERT_NE(pText, nullptr);
	// Only the alpha of 0x80 matters for the shadow; its colour stays black.
	pText->SetColour(0x80FFFFFF);
	pText->SetText(u"a");
	pText->Render();
	auto vecGlyphs = Glyphs();
	ASSERT_EQ(vecGlyphs.size(), 2u);
	EXPECT_EQ(vecGlyphs[0].first, 0x40000000u);
	EXPECT_EQ(vecGlyphs[1].first, 0x80FFFFFFu);
	EXPECT_FLOAT_EQ(vecGlyphs[0].second.x - vecGlyphs[1].second.x, 1.0f);
	EXPECT_FLOAT_EQ(vecGlyphs[0].second.y - vecGlyphs[1].second.y, 1.0f);
}

TEST_F(TXUITextTest, MultiColourEntryZeroIsTheElementColourAndStaysUnchanged)
{
	const TUINT8 auiIndices[] = {0, 1};
	TUINT32 auiTable[] = {0x11223344, 0x80445566};
	TXUIText* pText = Create({});
	ASSERT_NE(pText, nullptr);
	pText->SetText(u"ab");
	pText->SetTextColours(auiIndices, auiTable);
	// Opaque: entry 0 in the element colour, entry 1 as it is; transparent: every alpha 0.
	for (auto [uiColour, uiFirst, uiSecond] : {std::tuple{0xFFFF0000u, 0xFFFF0000u, 0x80445566u},
	                                             std::tuple{0x00FF0000u, 0x00FF0000u, 0x00445566u}}) {
		m_oRenderer.ClearCalls();
		pText->SetColour(uiColour);
		pText->Render();
		auto vecGlyphs = Glyphs();
		ASSERT_EQ(vecGlyphs.size(), 2u);
		EXPECT_EQ(vecGlyphs[0].first, uiFirst);
		EXPECT_EQ(vecGlyphs[1].first, uiSecond);
		EXPECT_EQ(auiTable[0], 0x11223344u);
	}
	// Null, null draws in one colour again.
	pText->SetTextColours(nullptr, nullptr);
	m_oRenderer.ClearCalls();
	pText->Render();
	// The second glyph used 0x00445566 from the table; the element colour in its place shows that
	// the table is no longer used.
	EXPECT_EQ(Glyphs()[1].first, 0x00FF0000u);
}

TEST_F(TXUITextTest, AZeroScaleDrawsNothingAndNoFontDrawsOnlyTheChildren)
{
	// Static because a lambda without captures cannot reach an ordinary local. It is zeroed on the
	// next line, as it would keep its count if the test ran again in the same process.
	static int s_iTXUITextChildrenDrawn = 0;
	s_iTXUITextChildrenDrawn = 0;
	TXUIText* pText = Create({});
	ASSERT_NE(pText, nullptr);
	pText->SetText(u"ab");
	pText->SetRenderCallback([](T2GUIElement*) { s_iTXUITextChildrenDrawn++; });
	pText->SetScale(0.0f, 1.0f);
	pText->Render();
	EXPECT_TRUE(m_oRenderer.GetCalls().empty());
	EXPECT_EQ(s_iTXUITextChildrenDrawn, 0);

	TXUI::SetDefaultFontName(nullptr);
	// With the default gone and no font called "Unknown_14", the text is created without a font.
	pText = Create({.m_oFont = m_oTables.String(u"Unknown")});
	ASSERT_NE(pText, nullptr);
	ASSERT_EQ(pText->GetFont(), nullptr);
	pText->SetText(u"ab");
	pText->SetRenderCallback([](T2GUIElement*) { s_iTXUITextChildrenDrawn++; });
	pText->Render();
	EXPECT_TRUE(Glyphs().empty());
	EXPECT_EQ(s_iTXUITextChildrenDrawn, 1);
	EXPECT_EQ(m_oRenderer.GetCalls(TXUITextOp::BeginClip).size(), 1u);
	EXPECT_EQ(m_oRenderer.GetCalls(TXUITextOp::EndClip).size(), 1u);
}

TEST_F(TXUITextTest, TheClipIsTheElementTallerByHalfACellWhenExtended)
{
	// The element is 100 x 40 around its centre, so the clip starts at x = -50 and spans y from 20
	// to -20. Extending adds 5 at top and bottom, 10 in all, half the 20-high cell.
	for (auto [bExtend, fHalfHeight] : {std::pair{false, 20.0f}, std::pair{true, 25.0f}}) {
		TXUIText::s_bExtendClip = bExtend;
		TXUIText* pText = Create({});
		ASSERT_NE(pText, nullptr);
		pText->Render();
		auto vecClips = m_oRenderer.GetCalls(TXUITextOp::BeginClip);
		ASSERT_EQ(vecClips.size(), 1u);
		EXPECT_FLOAT_EQ(vecClips[0]->m_avArgs[0].x, -50.0f);
		EXPECT_FLOAT_EQ(vecClips[0]->m_avArgs[0].y, fHalfHeight);
		EXPECT_FLOAT_EQ(vecClips[0]->m_avArgs[1].y, -fHalfHeight);
	}
}

TEST_F(TXUITextTest, TimelinePropertiesOfTheTextLevelAndBelow)
{
	// Text keys are string table indices, so both strings must be in the tables before Create
	// loads them.
	uint16_t uiFrom = m_oTables.String(u"From");
	uint16_t uiTo = m_oTables.String(u"To");
	TXUIText* pText = Create({});
	ASSERT_NE(pText, nullptr);

	pText->ApplyTimelineProp(&m_oResource, 0, XURXUITextData::Prop_TextColor, 0xFF000000, 0xFFFFFFFF, 0.5f);
	EXPECT_EQ(pText->GetColour(), 0xFF7F7F7Fu);
	pText->ApplyTimelineProp(&m_oResource, 0, XURXUITextData::Prop_DropShadowColor, 0x00000000, 0xFF0000FF, 1.0f);
	EXPECT_EQ(pText->GetShadowColour(), 0xFF0000FFu);
	// A string cannot be blended: the earlier key holds at 0.99 and the later one applies only at
	// 1.
	pText->ApplyTimelineProp(&m_oResource, 0, XURXUITextData::Prop_Text, uiFrom, uiTo, 0.99f);
	EXPECT_EQ(std::u16string(pText->GetText()), u"From");
	pText->ApplyTimelineProp(&m_oResource, 0, XURXUITextData::Prop_Text, uiFrom, uiTo, 1.0f);
	EXPECT_EQ(std::u16string(pText->GetText()), u"To");
	// Spacing keys are the signed values the record keeps: -4 to 4 at 0.25 is -2.
	pText->ApplyTimelineProp(&m_oResource, 0, XURXUITextData::Prop_LineSpacingAdjust, TUINT32(-4), 4, 0.25f);
	EXPECT_EQ(pText->GetLineSpacing(), -2);
	pText->ApplyTimelineProp(&m_oResource, 0, XURXUITextData::Prop_LineSpacingAdjust, 1, 4, 0.5f);
	EXPECT_EQ(pText->GetLineSpacing(), 3); // 2.5 rounds away from zero
	pText->ApplyTimelineProp(&m_oResource, 0, XURXUITextData::Prop_PointSize, 10, 40, 1.0f);
	EXPECT_EQ(pText->GetLineSpacing(), 3);

	// Object 1 is the element level.
	pText->ApplyTimelineProp(&m_oResource, 1, XURXUIElementData::Prop_ClipChildren, 0, 1, 1.0f);
	EXPECT_TRUE(pText->IsClipChildren());
	pText->ApplyTimelineFloatProp(&m_oResource, 1, XURXUIElementData::Prop_Width, 10.0f, 30.0f, 0.5f);
	EXPECT_FLOAT_EQ(pText->GetWidth(), 20.0f);
	// The element's Width number at object 0 means the text level, so the width must stay at the
	// 20 reached above.
	pText->ApplyTimelineFloatProp(&m_oResource, 0, XURXUIElementData::Prop_Width, 50.0f, 50.0f, 1.0f);
	EXPECT_FLOAT_EQ(pText->GetWidth(), 20.0f);
}

} // namespace
