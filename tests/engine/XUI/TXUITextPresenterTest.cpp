/*
 * Builds text presenters from hand-written "XuiTextPresenter" blocks and checks their state and
 * the calls they make on a recording renderer. Read turns properties into a record owned by the
 * resource, Create builds a presenter on that record, and a test then sets text or colour, calls
 * Render and looks at the recorded rectangles. The fonts and the default font name must be in
 * place before Create, since the font is chosen there. Each Read discards the presenter and record
 * of the one before, so only the latest pointers are usable.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "engine/Input/TInputDevice.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIButtonGlyphs.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/XURXUITextPresenterData.h"
#include "tests/engine/GUI/T2GUIFontTestSupport.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/FontWriter.h"
#include "tools/formats/RecordImage.h"

using namespace Varen;
typedef RecordingGUIRenderer::Op TXUITextPresenterOp;

namespace {

// Registry names are a font prefix, an underscore and the point size: "Arial_Unicode_MS" at 14
// here. The prefix also serves records that name no font.
constexpr const char* TXUITEXTPRESENTER_DEFAULT_FONT = "Arial_Unicode_MS_14";
constexpr const char* TXUITEXTPRESENTER_NAMED_FONT = "Arial_Black_14";

// The values of the presenter level; unset ones stay out of the mask.
struct TXUITextPresenterProps
{
	std::optional<uint32_t> m_oTextColour{};
	std::optional<uint32_t> m_oShadowColour{};
	std::optional<float> m_oPointSize{};
	std::optional<uint16_t> m_oFont{};
	std::optional<uint32_t> m_oTextStyle{};
	std::optional<uint32_t> m_oLineSpacing{};
	std::optional<uint32_t> m_oDataAssociation{};
};

// Puts together the level's mask and its value bytes. Only set values are written, back to back in
// bit order, so the mask alone tells which ones are there. With just a text colour and a font the
// mask is 1 + 8 = 9, followed by 4 + 2 = 6 bytes.
VarenFormats::XURLevelSpec TextPresenterLevel(const TXUITextPresenterProps& a_rProps)
{
	VarenFormats::XURLevelSpec oLevel;
	oLevel.m_bPresent = true;
	VarenFormats::XURBytes& rValues = oLevel.m_oValues;
	auto Bit = [&oLevel](uint32_t a_uiBit) { oLevel.m_uiMask |= 1u << a_uiBit; };
	// The comma operator keeps both halves under the one condition; a bit without its value would
	// shift every value after it.
	if (a_rProps.m_oTextColour) Bit(0), rValues.U32(*a_rProps.m_oTextColour);
	if (a_rProps.m_oShadowColour) Bit(1), rValues.U32(*a_rProps.m_oShadowColour);
	if (a_rProps.m_oPointSize) Bit(2), rValues.Float(*a_rProps.m_oPointSize);
	if (a_rProps.m_oFont) Bit(3), rValues.U16(*a_rProps.m_oFont);
	if (a_rProps.m_oTextStyle) Bit(4), rValues.U32(*a_rProps.m_oTextStyle);
	if (a_rProps.m_oLineSpacing) Bit(5), rValues.U32(*a_rProps.m_oLineSpacing);
	if (a_rProps.m_oDataAssociation) Bit(6), rValues.U32(*a_rProps.m_oDataAssociation);
	return oLevel;
}

// The test font registered as the default font and as "Arial_Black_14"; a 100 x 40 presenter
// built per test from an "XuiTextPresenter" block.
class TXUITextPresenterTest : public T2GUIFontTestSupport::T2GUIFontFixture
{
protected:
	void SetUp() override
	{
		T2GUIFontFixture::SetUp();
		// The manager has to be open before InitAssets below, which registers the two fonts with
		// it.
		ASSERT_TRUE(T2GUIFontManager::Open());
		VarenFormats::RecordImage oImage;
		for (const char* szName : {TXUITEXTPRESENTER_DEFAULT_FONT, TXUITEXTPRESENTER_NAMED_FONT}) {
			VarenFormats::FontSpec oFont = T2GUIFontTestSupport::TestFontSpec();
			oFont.m_strName = szName;
			VarenFormats::WriteFontAsset(oImage, oFont);
		}
		m_pFonts = m_oContainers.Load(oImage.ToVRB());
		ASSERT_NE(m_pFonts, nullptr);
		TAssetInit::InitAssets(m_pFonts, TTRUE, 0);
		ASSERT_TRUE(TXUI::SetDefaultFontName(TXUITEXTPRESENTER_DEFAULT_FONT));
		m_uiType = m_oTables.String(u"XuiTextPresenter");
		// Forgets whatever setting up the fonts logged, so that a test can count its own errors
		// from zero.
		m_oLog.Clear();
	}

	void TearDown() override
	{
		// The presenter goes first: it holds a font reference and was built on a record that the
		// resource owns.
		m_pPresenter.reset();
		m_oResource.Release();
		TXUI::SetDefaultFontName(TNULL);
		// TearDown also runs when an ASSERT in SetUp failed, in which case the fonts may not have
		// been loaded.
		if (m_pFonts) TAssetInit::DeinitAssets(m_pFonts);
		EXPECT_EQ(T2GUIFontManager::GetNumFonts(), 0);
		T2GUIFontManager::Close();
		T2GUIFontFixture::TearDown();
	}

	// The record of the block, owned by the resource; null when refused.
	XURXUITextPresenterData* Read(const TXUITextPresenterProps& a_rProps)
	{
		VarenFormats::XURBlockSpec oBlock;
		oBlock.m_uiType = m_uiType;
		oBlock.m_vecLevels.push_back(
		    VarenFormats::MakeElementLevel({.m_oWidth = 100.0f, .m_oHeight = 40.0f}));
		oBlock.m_vecLevels.push_back(TextPresenterLevel(a_rProps));
		std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oBlock);
		m_pPresenter.reset();
		m_oResource.Release();
		// The tables are loaded again for each record, so strings a test has added to m_oTables
		// since are known to it. A test must add them before it calls Read or Create.
		EXPECT_TRUE(XURTest::LoadTestTables(m_oResource, m_oTables));
		TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
		XURXUIObjectData* pRecord = XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL);
		if (pRecord == TNULL) return nullptr;
		m_oResource.SetRoot(pRecord);
		return static_cast<XURXUITextPresenterData*>(pRecord);
	}

	// Null only when Read refuses the block; a failing TXUITextPresenter::Create is reported but
	// the presenter is still returned. The fixture owns the result, which lives until the next
	// Read, Create or reset.
	TXUITextPresenter* Create(const TXUITextPresenterProps& a_rProps)
	{
		XURXUITextPresenterData* pRecord = Read(a_rProps);
		if (pRecord == nullptr) return nullptr;
		m_pPresenter = std::make_unique<TXUITextPresenter>();
		EXPECT_TRUE(m_pPresenter->Create(&m_oResource, pRecord, TTRUE));
		m_oRenderer.ClearCalls();
		return m_pPresenter.get();
	}

	// The colours of the glyph rectangles drawn, in order.
	std::vector<TUINT32> GlyphColours() const
	{
		std::vector<TUINT32> vecColours;
		// A character without a glyph image makes no rectangle, so the size of this list counts
		// visible characters, not the length of the text. With a shadow on, each glyph has two.
		for (const RecordingGUIRenderer::Call* pCall : m_oRenderer.GetCalls(TXUITextPresenterOp::RenderRectangle))
			vecColours.push_back(pCall->m_uiColour);
		return vecColours;
	}

	TVRB* m_pFonts = nullptr;
	VarenFormats::XURTables m_oTables;
	TXUIResource m_oResource;
	std::unique_ptr<TXUITextPresenter> m_pPresenter;
	uint16_t m_uiType = 0;
	VarenTest::LogCapture m_oLog;
};

struct TXUITextPresenterFontCase
{
	const char* m_szName;
	std::optional<std::u16string> m_oFont;
	std::optional<float> m_oPointSize;
	const char* m_szExpected;
	const char* m_szMiss; // the Warning line of the case; null: none
};

// The rows depend on their order: "Unknown_14" is reported in the fourth row and must stay silent
// in the last. Sizes are cut to whole numbers, so 20.9 asks for "Arial_Black_20", and an unset
// size gives 14.
const TXUITextPresenterFontCase kTXUITextPresenterFontCases[] = {
    {"spaces become underscores", u"Arial Black", 14.0f, TXUITEXTPRESENTER_NAMED_FONT, nullptr},
    {"hyphens become underscores", u"Arial-Black", std::nullopt, TXUITEXTPRESENTER_NAMED_FONT, nullptr},
    {"no font is the default's prefix at the default size", std::nullopt, std::nullopt, TXUITEXTPRESENTER_DEFAULT_FONT,
     nullptr},
    {"an unknown font falls back to the default", u"Unknown", 14.0f, TXUITEXTPRESENTER_DEFAULT_FONT,
     "TXUITextPresenter: font 'Unknown_14' not found; the default font stands in"},
    {"another size falls back to the default", u"Arial Black", 20.9f, TXUITEXTPRESENTER_DEFAULT_FONT,
     "TXUITextPresenter: font 'Arial_Black_20' not found; the default font stands in"},
    {"a font that missed before is not named again", u"Unknown", 14.0f, TXUITEXTPRESENTER_DEFAULT_FONT, nullptr},
};

TEST_F(TXUITextPresenterTest, TheFontIsFoundByNameAndPointSizeElseTheDefaultWithOneReference)
{
	VarenTest::LogCapture oLog;
	for (const TXUITextPresenterFontCase& rCase : kTXUITextPresenterFontCases) {
		SCOPED_TRACE(rCase.m_szName);
		oLog.Clear();
		TXUITextPresenterProps oProps{.m_oPointSize = rCase.m_oPointSize};
		if (rCase.m_oFont) oProps.m_oFont = m_oTables.String(*rCase.m_oFont);
		TXUITextPresenter* pPresenter = Create(oProps);
		ASSERT_NE(pPresenter, nullptr);
		EXPECT_EQ(oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING),
		          rCase.m_szMiss != nullptr ? std::vector<std::string>{rCase.m_szMiss} : std::vector<std::string>{});
		ASSERT_NE(pPresenter->GetFont(), nullptr);
		EXPECT_STREQ(pPresenter->GetFont()->GetName(), rCase.m_szExpected);
		// One reference belongs to the loaded asset and one to the presenter. In the fallback rows
		// this also shows that the failed lookup left no extra count on the default font.
		EXPECT_EQ(T2GUIFontManager::GetRefCount(rCase.m_szExpected), 2);
		m_pPresenter.reset();
		EXPECT_EQ(T2GUIFontManager::GetRefCount(rCase.m_szExpected), 1);
	}
}

TEST_F(TXUITextPresenterTest, TheRecordLevelSetsTheSwitchesAndItsTimelineProperties)
{
	// Defaults: black, a half-transparent shadow, left-aligned and wrapped, data index 0.
	TXUITextPresenter* pPresenter = Create({});
	ASSERT_NE(pPresenter, nullptr);
	EXPECT_EQ(pPresenter->GetColour(), 0xFF000000u);
	EXPECT_EQ(pPresenter->GetShadowColour(), 0x80000000u);
	EXPECT_EQ(pPresenter->GetAlignment(), T2GUIFont::ALIGN_LEFT);
	EXPECT_TRUE(pPresenter->IsWordWrap());
	EXPECT_FALSE(pPresenter->HasDropShadow());
	EXPECT_EQ(pPresenter->GetDataIndex(), 0u);
	EXPECT_EQ(pPresenter->GetVisibleChars(), TXUITextPresenter::ALL_CHARACTERS);

	// 0x1411 is 0x1000 for vertical centring, 0x400 for centred lines, 0x10 for no wrapping and
	// 0x1 for the shadow. The spacing 0xFFFFFFFE is -2 read as a signed number.
	pPresenter = Create({.m_oTextColour = 0xFF102030, .m_oShadowColour = 0x40000000, .m_oTextStyle = 0x1411,
	                     .m_oLineSpacing = 0xFFFFFFFE, .m_oDataAssociation = 3});
	ASSERT_NE(pPresenter, nullptr);
	EXPECT_EQ(pPresenter->GetColour(), 0xFF102030u);
	EXPECT_EQ(pPresenter->GetShadowColour(), 0x40000000u);
	EXPECT_EQ(pPresenter->GetAlignment(), T2GUIFont::ALIGN_CENTRE);
	EXPECT_FALSE(pPresenter->IsWordWrap());
	EXPECT_TRUE(pPresenter->HasDropShadow());
	EXPECT_TRUE(pPresenter->IsCentredVertically());
	EXPECT_EQ(pPresenter->GetLineSpacing(), -2);
	EXPECT_EQ(pPresenter->GetDataIndex(), 3u);

	// Names, sizes and kinds at object 0; object 1 is the element level.
	const XURXUITextPresenterData* pRecord = Read({});
	ASSERT_NE(pRecord, nullptr);
	TUINT32 uiObject = 0, uiProp = 0;
	ASSERT_TRUE(pRecord->TranslateTimelineProp("DataAssociation", uiObject, uiProp));
	EXPECT_EQ(uiObject, 0u);
	EXPECT_EQ(uiProp, XURXUITextPresenterData::Prop_DataAssociation);
	ASSERT_TRUE(pRecord->TranslateTimelineProp("Width", uiObject, uiProp));
	EXPECT_EQ(uiObject, 1u);
	EXPECT_EQ(uiProp, XURXUIElementData::Prop_Width);
	EXPECT_TRUE(pRecord->ValidateTimelineProp(0, XURXUITextPresenterData::Prop_DataAssociation));
	EXPECT_FALSE(pRecord->ValidateTimelineProp(0, XURXUITextPresenterData::Prop_NUMOF));
	EXPECT_EQ(pRecord->GetTimelinePropSize(0, XURXUITextPresenterData::Prop_Font), 2u);
	EXPECT_EQ(pRecord->GetTimelinePropSize(0, XURXUITextPresenterData::Prop_PointSize), 4u);
	EXPECT_TRUE(pRecord->IsColourTimelineProp(0, XURXUITextPresenterData::Prop_DropShadowColor));
	EXPECT_FALSE(pRecord->IsColourTimelineProp(0, XURXUITextPresenterData::Prop_TextStyle));
	EXPECT_FALSE(pRecord->IsFloatTimelineProp(0, XURXUITextPresenterData::Prop_PointSize));
	EXPECT_TRUE(pRecord->IsFloatTimelineProp(1, XURXUIElementData::Prop_Width));
}

TEST_F(TXUITextPresenterTest, AFontPastTheStringTableOrANegativePointSizeIsRefused)
{
	EXPECT_EQ(Read({.m_oFont = 999}), nullptr);
	EXPECT_EQ(Read({.m_oPointSize = -1.0f}), nullptr);
	EXPECT_EQ(m_oLog.Errors().size(), 2u);
}

TEST_F(TXUITextPresenterTest, TheVisibleCountLimitsTheCharactersDrawn)
{
	TXUITextPresenter* pPresenter = Create({});
	ASSERT_NE(pPresenter, nullptr);
	// -1 means no limit, so all three letters are drawn; 0 draws none and 2 stops after "ab".
	for (auto [iVisible, uExpected] : {std::pair{0, size_t(0)}, std::pair{-1, size_t(3)}, std::pair{2, size_t(2)}}) {
		SCOPED_TRACE(iVisible);
		m_oRenderer.ClearCalls();
		pPresenter->SetText(u"abc", iVisible);
		pPresenter->Render();
		EXPECT_EQ(GlyphColours().size(), uExpected);
	}
	// No text draws no character, still clipped.
	m_oRenderer.ClearCalls();
	pPresenter->SetText(nullptr, -1);
	pPresenter->Render();
	EXPECT_TRUE(GlyphColours().empty());
	EXPECT_EQ(m_oRenderer.GetCalls(TXUITextPresenterOp::BeginClip).size(), 1u);
	EXPECT_EQ(m_oRenderer.GetCalls(TXUITextPresenterOp::EndClip).size(), 1u);
}

TEST_F(TXUITextPresenterTest, TheShadowOfAHalfTransparentElementIsHalfAsOpaque)
{
	// 0x80 shadow alpha * 128/255 element alpha: 64.
	TXUITextPresenter* pPresenter = Create({.m_oShadowColour = 0x80000000, .m_oTextStyle = 0x101});
	ASSERT_NE(pPresenter, nullptr);
	for (auto [uiColour, uiShadow] : {std::pair{0xFFFFFFFFu, 0x80000000u}, std::pair{0x80FFFFFFu, 0x40000000u}}) {
		m_oRenderer.ClearCalls();
		pPresenter->SetColour(uiColour);
		pPresenter->SetText(u"a", -1);
		pPresenter->Render();
		auto vecGlyphs = m_oRenderer.GetCalls(TXUITextPresenterOp::RenderRectangle);
		// A single letter gives two rectangles, the shadow before the letter so that the letter
		// covers it. The shadow lies one unit further in x and y.
		ASSERT_EQ(vecGlyphs.size(), 2u);
		EXPECT_EQ(vecGlyphs[0]->m_uiColour, uiShadow);
		EXPECT_EQ(vecGlyphs[1]->m_uiColour, uiColour);
		EXPECT_FLOAT_EQ(vecGlyphs[0]->m_avArgs[0].x - vecGlyphs[1]->m_avArgs[0].x, 1.0f);
		EXPECT_FLOAT_EQ(vecGlyphs[0]->m_avArgs[0].y - vecGlyphs[1]->m_avArgs[0].y, 1.0f);
	}
}

TEST_F(TXUITextPresenterTest, ColourTableEntryZeroIsTheElementColourForTheDrawAndIsRestored)
{
	// One index per character: 'a' and 'c' use entry 0, 'b' uses entry 1.
	const TUINT8 auiIndices[] = {0, 1, 0};
	TUINT32 auiTable[] = {0x11223344, 0xFF445566};
	TXUITextPresenter* pPresenter = Create({.m_oTextColour = 0xFFFF0000});
	ASSERT_NE(pPresenter, nullptr);
	pPresenter->SetText(u"abc", -1);
	pPresenter->SetTextData(auiIndices, auiTable);
	pPresenter->Render();
	// Entry 0 holds 0x11223344, which must not show up; the element colour from the record takes
	// its place.
	EXPECT_EQ(GlyphColours(), (std::vector<TUINT32>{0xFFFF0000u, 0xFF445566u, 0xFFFF0000u}));
	EXPECT_EQ(auiTable[0], 0x11223344u);
}

TEST_F(TXUITextPresenterTest, ATextLongerThanTheBufferIsCutToItsLastCharacter)
{
	// '/' has no glyph and no advance: 4093 of them, then "abc" puts 'b' at unit 4094, the
	// last one kept, and 'c' at 4095.
	TXUITextPresenter* pPresenter = Create({.m_oTextStyle = 0x110});
	ASSERT_NE(pPresenter, nullptr);
	// 4093 + 3 = 4096 units fill the buffer size exactly and leave no room for the terminating
	// null, so the last unit is lost. After the erase below, 4095 units and the null fit.
	std::u16string strLong = std::u16string(TXUITextPresenter::TEXT_BUFFER_SIZE - 3, u'/') + u"abc";
	const std::u16string strCopy = strLong;
	pPresenter->SetText(strLong.c_str(), -1);
	pPresenter->Render();
	EXPECT_EQ(GlyphColours().size(), 2u);
	// The caller's text is not touched; one unit shorter draws all three.
	EXPECT_EQ(strLong, strCopy);
	m_oRenderer.ClearCalls();
	strLong.erase(0, 1);
	pPresenter->SetText(strLong.c_str(), -1);
	pPresenter->Render();
	EXPECT_EQ(GlyphColours().size(), 3u);
}

TEST_F(TXUITextPresenterTest, ButtonGlyphsAreDrawnForTheActiveDeviceWithoutChangingTheText)
{
	TXUITextPresenter* pPresenter = Create({});
	ASSERT_NE(pPresenter, nullptr);
	TXUIButtonGlyphs::BuildButtonGlyphTable(nullptr, nullptr, nullptr);
	// The active device type is shared by the whole program, so it is put back straight after the
	// draw.
	const TINT iPreviousDevice = TInputDevice::GetActiveDeviceType();
	TInputDevice::SetActiveDeviceType(TInputDevice::Gamepad_Wii);
	// The jump's generic glyph has no image in the font; the remote's (0x80) has.
	const char16_t wszText[] = {u'a', 141, 0};
	pPresenter->SetText(wszText, -1);
	pPresenter->Render();
	TInputDevice::SetActiveDeviceType(iPreviousDevice);
	// One rectangle for 'a' and one for the button; the generic glyph would have left only the
	// first.
	EXPECT_EQ(GlyphColours().size(), 2u);
	EXPECT_EQ(wszText[1], 141);
}

TEST_F(TXUITextPresenterTest, AZeroScaleDrawsNothing)
{
	TXUITextPresenter* pPresenter = Create({});
	ASSERT_NE(pPresenter, nullptr);
	pPresenter->SetText(u"ab", -1);
	// One axis at zero is enough. Unlike a null text, this skips the clip calls as well.
	pPresenter->SetScale(1.0f, 0.0f);
	pPresenter->Render();
	EXPECT_TRUE(m_oRenderer.GetCalls().empty());
}

TEST_F(TXUITextPresenterTest, TimelinePropertiesOfThePresenterLevelAndBelow)
{
	TXUITextPresenter* pPresenter = Create({});
	ASSERT_NE(pPresenter, nullptr);
	// Each colour channel is blended on its own: halfway from 0 to 255 is 127.5, cut to 0x7F,
	// while alpha goes from 0xFF to 0xFF.
	pPresenter->ApplyTimelineProp(&m_oResource, 0, XURXUITextPresenterData::Prop_TextColor, 0xFF000000, 0xFFFFFFFF,
	                              0.5f);
	EXPECT_EQ(pPresenter->GetColour(), 0xFF7F7F7Fu);
	pPresenter->ApplyTimelineProp(&m_oResource, 0, XURXUITextPresenterData::Prop_DropShadowColor, 0, 0xFF0000FF, 1.0f);
	EXPECT_EQ(pPresenter->GetShadowColour(), 0xFF0000FFu);
	// 1 + (4 - 1) * 0.5 = 2.5, which ends as 3: spacing is rounded where colour channels are cut.
	pPresenter->ApplyTimelineProp(&m_oResource, 0, XURXUITextPresenterData::Prop_LineSpacingAdjust, 1, 4, 0.5f);
	EXPECT_EQ(pPresenter->GetLineSpacing(), 3);
	// The data index steps: the earlier key until the later one is reached.
	pPresenter->ApplyTimelineProp(&m_oResource, 0, XURXUITextPresenterData::Prop_DataAssociation, 2, 5, 0.0f);
	EXPECT_EQ(pPresenter->GetDataIndex(), 2u);
	pPresenter->ApplyTimelineProp(&m_oResource, 0, XURXUITextPresenterData::Prop_DataAssociation, 2, 5, 1.0f);
	EXPECT_EQ(pPresenter->GetDataIndex(), 5u);
	// Point size, font and style are not animated.
	pPresenter->ApplyTimelineProp(&m_oResource, 0, XURXUITextPresenterData::Prop_TextStyle, 0, 0x10, 1.0f);
	EXPECT_TRUE(pPresenter->IsWordWrap());

	pPresenter->ApplyTimelineProp(&m_oResource, 1, XURXUIElementData::Prop_ClipChildren, 0, 1, 1.0f);
	EXPECT_TRUE(pPresenter->IsClipChildren());
	pPresenter->ApplyTimelineFloatProp(&m_oResource, 1, XURXUIElementData::Prop_Width, 10.0f, 30.0f, 0.5f);
	EXPECT_FLOAT_EQ(pPresenter->GetWidth(), 20.0f);
	// Property numbers belong to an object. This is the element's Width number sent to object 0,
	// the presenter level, and it must leave the width at 20.
	pPresenter->ApplyTimelineFloatProp(&m_oResource, 0, XURXUIElementData::Prop_Width, 50.0f, 50.0f, 1.0f);
	EXPECT_FLOAT_EQ(pPresenter->GetWidth(), 20.0f);
}

} // namespace
