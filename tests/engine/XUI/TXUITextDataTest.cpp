/*
 * Writes "XuiText" blocks to memory, reads them back through XURXUIObjectData::ReadBlock and
 * compares the record with what was written. A test describes a block with Text, may alter its
 * levels, and passes it to Read, which keeps the one live record in the fixture. Text and Font are
 * string table indices, checked against the tables loaded in SetUp. The last test needs no block:
 * it asks a default-built record how it names, sizes and classes its timeline properties.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/XURXUITextData.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/XURFigureWriter.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;
using VarenFormats::XURBlockSpec;
using VarenFormats::XURTextProps;

namespace {

// A resource with the "XuiText" type and a font name; "XuiText" makes text records.
class TXUITextData : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
		m_uiType = m_oTables.String(u"XuiText");
		m_uiFont = m_oTables.String(u"My Font");
		// Both strings have to be in m_oTables by now, because the resource is loaded from what
		// the tables hold at this moment.
		ASSERT_TRUE(XURTest::LoadTestTables(m_oResource, m_oTables));
	}
	void TearDown() override
	{
		delete m_pRecord;
	}

	XURBlockSpec Text(const XURTextProps& a_rProps) const
	{
		XURBlockSpec oBlock;
		oBlock.m_uiType = m_uiType;
		oBlock.m_vecLevels.push_back(VarenFormats::MakeElementLevel({}));
		// The levels go from base to derived, so m_vecLevels[0] is the element level and
		// m_vecLevels[1] the text level. Tests index them this way.
		oBlock.m_vecLevels.push_back(VarenFormats::MakeTextLevel(a_rProps));
		return oBlock;
	}

	// The loaded record (kept), or null; a loaded block is read whole.
	XURXUITextData* Read(const XURBlockSpec& a_rBlock)
	{
		// Frees the record of the previous call, so a pointer from an earlier Read is dead from
		// here on.
		delete m_pRecord;
		std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(a_rBlock);
		TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
		m_pRecord = XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL);
		if (m_pRecord != TNULL) {
			EXPECT_TRUE(oReader.IsAtEnd());
		}
		return static_cast<XURXUITextData*>(m_pRecord);
	}

	VarenFormats::XURTables m_oTables;
	TXUIResource m_oResource;
	XURXUIObjectData* m_pRecord = TNULL;
	uint16_t m_uiType = 0, m_uiFont = 0;
	VarenTest::LogCapture m_oLog;
};

TEST_F(TXUITextData, AnAbsentTextLevelKeepsTheDefaultsAndTheClassIsTheText)
{
	XURBlockSpec oBlock = Text({.m_oText = 1});
	// The level was given m_oText = 1; a text of 0 below shows that a level marked absent
	// contributes nothing.
	oBlock.m_vecLevels[1].m_bPresent = false;
	XURXUITextData* pText = Read(oBlock);
	ASSERT_NE(pText, nullptr);
	EXPECT_EQ(pText->m_uiText, 0);
	EXPECT_EQ(pText->m_uiTextColour, 0xFF000000u);
	EXPECT_EQ(pText->m_uiDropShadowColour, 0x80000000u);
	EXPECT_EQ(pText->m_uiPointSize, 14u);
	EXPECT_EQ(pText->m_uiFont, 0);
	EXPECT_EQ(pText->m_uiTextStyle, 0x110u);
	EXPECT_EQ(pText->m_iLineSpacingAdjust, 0);
	EXPECT_EQ(pText->GetClass(), &TGetClass(TXUIText));
	EXPECT_EQ(std::u16string(pText->GetTypeInfo()->m_wszTypeName), u"XuiText");
	EXPECT_EQ(pText->GetTypeInfo()->m_pBaseTypeInfo, &XURXUIElementData::ms_oTypeInfo);
}

TEST_F(TXUITextData, EveryValueIsKeptAndThePointSizeTruncated)
{
	XURXUITextData* pText = Read(Text({.m_oText = m_uiFont,
	                                   .m_oTextColour = 0xFF102030,
	                                   .m_oDropShadowColour = 0x40000000,
	                                   .m_oPointSize = 24.7f,
	                                   .m_oFont = m_uiFont,
	                                   .m_oTextStyle = 0x1201,
	                                   .m_oLineSpacingAdjust = 0xFFFFFFFE}));
	ASSERT_NE(pText, nullptr);
	EXPECT_EQ(pText->m_uiText, m_uiFont);
	EXPECT_EQ(pText->m_uiTextColour, 0xFF102030u);
	EXPECT_EQ(pText->m_uiDropShadowColour, 0x40000000u);
	EXPECT_EQ(pText->m_uiPointSize, 24u);
	EXPECT_EQ(pText->m_uiFont, m_uiFont);
	EXPECT_EQ(pText->m_uiTextStyle, 0x1201u);
	EXPECT_EQ(pText->m_iLineSpacingAdjust, -2);

	// A zero property word reads no mask and no value, even with the level present.
	XURBlockSpec oNoMasks = Text({});
	oNoMasks.m_uiPropertyWord = 0;
	// Drops the element level's value bytes as well; any left over would fail the end check in
	// Read.
	oNoMasks.m_vecLevels[0].m_oValues = VarenFormats::XURBytes();
	ASSERT_NE(Read(oNoMasks), nullptr);
}

TEST_F(TXUITextData, BadValuesAndTruncationsRefuseTheBlock)
{
	// The first two are indices past the string table. The others cannot become an unsigned point
	// size: negative, not a number, and 5e9, which is above the 32-bit maximum of 4294967295.
	const XURTextProps aBad[] = {
	    {.m_oText = 99},
	    {.m_oFont = 99},
	    {.m_oPointSize = -1.0f},
	    {.m_oPointSize = std::numeric_limits<float>::quiet_NaN()},
	    {.m_oPointSize = 5e9f},
	};
	for (const XURTextProps& rProps : aBad) {
		m_oLog.Clear();
		EXPECT_EQ(Read(Text(rProps)), nullptr);
		EXPECT_EQ(m_oLog.Errors().size(), 1u);
	}

	std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(
	    Text({.m_oText = 1, .m_oTextColour = 2, .m_oPointSize = 3.0f, .m_oFont = 2, .m_oLineSpacingAdjust = 4}));
	// Cuts the block at each length from 0 to one byte short of whole; every cut must be refused,
	// wherever it falls.
	for (size_t uiSize = 0; uiSize < vecBytes.size(); ++uiSize) {
		TXUIReader oReader(vecBytes.data(), TUINT32(uiSize));
		EXPECT_EQ(XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL), nullptr) << uiSize;
	}
}

TEST_F(TXUITextData, PropertyNamesAndTypesOfTheTextLevel)
{
	XURXUITextData oText;
	const char* aszNames[] = {"Text", "TextColor", "DropShadowColor", "PointSize", "Font", "TextStyle", "LineSpacingAdjust"};
	for (TUINT32 i = 0; i < 7; ++i) {
		// 99 is no valid property, so a call that succeeds without writing uiProp is caught.
		TUINT32 uiObject = 0, uiProp = 99;
		EXPECT_TRUE(oText.TranslateTimelineProp(aszNames[i], uiObject, uiProp));
		EXPECT_EQ(uiObject, 0u);
		EXPECT_EQ(uiProp, i);
		EXPECT_TRUE(oText.ValidateTimelineProp(0, i));
		// Text (0) and Font (4) are 16-bit string table indices; the other five take 32 bits.
		EXPECT_EQ(oText.GetTimelinePropSize(0, i), (i == 0 || i == 4) ? 2u : 4u) << aszNames[i];
		EXPECT_EQ(oText.IsColourTimelineProp(0, i), i == 1 || i == 2) << aszNames[i];
		// This holds for PointSize too: the block stores a float, but the record keeps a truncated
		// integer.
		EXPECT_FALSE(oText.IsFloatTimelineProp(0, i));
	}
	EXPECT_FALSE(oText.ValidateTimelineProp(0, 7));

	// Names the text level does not know go to the element level as object 1.
	TUINT32 uiObject = 0, uiProp = 0;
	EXPECT_TRUE(oText.TranslateTimelineProp("Width", uiObject, uiProp));
	EXPECT_EQ(uiObject, 1u);
	EXPECT_EQ(uiProp, XURXUIElementData::Prop_Width);
	EXPECT_TRUE(oText.IsFloatTimelineProp(1, XURXUIElementData::Prop_Width));
	EXPECT_EQ(oText.GetTimelinePropSize(1, XURXUIElementData::Prop_Id), 2u);
	// Element properties past the text level's own count keep their sizes.
	EXPECT_EQ(oText.GetTimelinePropSize(1, XURXUIElementData::Prop_Show), 1u);
	EXPECT_EQ(oText.GetTimelinePropSize(1, XURXUIElementData::Prop_Opacity), 4u);
	uiObject = 0;
	EXPECT_FALSE(oText.TranslateTimelineProp("Nothing", uiObject, uiProp));
}

} // namespace
