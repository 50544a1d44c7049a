/*
 * Tests reading of element records from block bytes. A test describes a block as an XURBlockSpec,
 * WriteBlock turns it into bytes, and the fixture's Read passes them to ReadBlock against a
 * resource whose tables SetUp has filled. Good blocks are checked for field values, children,
 * named frames and the offset where the cursor ends; bad, cut and randomly altered ones must be
 * refused alike by the loading and the measuring pass. Timeline property lookup is tested on
 * records directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;
using VarenFormats::XURBlockSpec;
using VarenFormats::XURBytes;
using VarenFormats::XURElementProps;

namespace {

// A resource with the type names, two vectors and one rotation, and the test record classes.
class XURElementData : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
		m_uiCanvas = m_oTables.String(u"XuiCanvas");
		m_uiScene = m_oTables.String(u"XuiScene");
		m_uiText = m_oTables.String(u"XuiText");
		// XuiTabScene is a known type for which the fixture registers no record class, while
		// XuiNoSuchType is not a known type at all; the two are refused at different steps.
		m_uiSound = m_oTables.String(u"XuiTabScene");
		m_uiUnknown = m_oTables.String(u"XuiNoSuchType");
		m_uiName = m_oTables.String(u"Title");
		// The malformed cases depend on these counts: with two vectors and one rotation, vector
		// index 2 and rotation index 1 are the first ones past their tables.
		m_oTables.Vector(1.0f, 2.0f);
		m_oTables.Vector(3.0f, 4.0f);
		m_oTables.ZRotation(0.5f);
		// Loaded last, since the resource gets only what the tables hold at this moment.
		ASSERT_TRUE(XURTest::LoadTestTables(m_oResource, m_oTables));
	}

	// An element block of the type with the element level's properties.
	XURBlockSpec Element(uint16_t a_uiType, const XURElementProps& a_rProps = {}) const
	{
		XURBlockSpec oBlock;
		oBlock.m_uiType = a_uiType;
		// Only the element level is added. A type with a further level, such as XuiText, needs its
		// own pushed after this one, in that order.
		oBlock.m_vecLevels.push_back(VarenFormats::MakeElementLevel(a_rProps));
		return oBlock;
	}

	// Reads a whole block; the record or null, and where the cursor ended.
	XURXUIObjectData* Read(const std::vector<uint8_t>& a_rvecBytes, TUINT32* a_puiEnd = TNULL,
	                       TUINT32* a_puiMeasured = TNULL)
	{
		TXUIReader oReader(a_rvecBytes.data(), TUINT32(a_rvecBytes.size()));
		// A null a_puiMeasured loads, any other measures. The caller owns the returned record.
		XURXUIObjectData* pRecord = XURXUIObjectData::ReadBlock(&m_oResource, oReader, a_puiMeasured);
		// Set even when the block is refused; the garbage test compares where both passes stopped.
		if (a_puiEnd) *a_puiEnd = oReader.GetOffset();
		return pRecord;
	}

	// Declared first, so the classes are registered before the resource is built and unregistered
	// only after it is gone.
	XURTest::XURTestRecordClasses m_oClasses;
	VarenFormats::XURTables m_oTables;
	TXUIResource m_oResource;
	uint16_t m_uiCanvas = 0, m_uiScene = 0, m_uiText = 0, m_uiSound = 0, m_uiUnknown = 0, m_uiName = 0;
	VarenTest::LogCapture m_oLog;
};

// One change to a default XuiScene block and the element fields expected after reading it.
struct XURPayloadCase
{
	const char* m_szName;
	std::function<void(XURBlockSpec&)> m_fnWrite;
	// In sixths of a pixel, fraction dropped: 10.5 gives 63, 10.4 gives 62 from 62.4, and the
	// default 360 by 180 is 60 by 30.
	TINT16 m_iWidth, m_iHeight;
	// Blend mode sits in the low three bits and the anchor in the six above: anchor 5 and blend
	// mode 2 give 5 * 8 + 2 = 0x2A. 0x1000 is the show bit, set by default.
	TUINT16 m_uiFlags;
	// The float times 255, truncated: 0.5 gives 127 from 127.5.
	TUINT8 m_uiOpacity;
	// Indices into the vector and rotation tables; -1 means none.
	TINT16 m_iPosition, m_iRotation;
	TUINT16 m_uiId;
};

// What the element level keeps of each payload; every payload is read to its last byte.
const XURPayloadCase kXURPayloadCases[] = {
    {"presence 0 keeps the defaults", [](XURBlockSpec& b) { b.m_vecLevels[0].m_bPresent = false; }, 360, 180, 0x1000,
     255, -1, -1, 0},
    {"property word 0 reads no mask and no value",
     [](XURBlockSpec& b) {
	     // The spec's mask and values are emptied to match, so only the presence byte of the level
	     // is left to write.
	     b.m_uiPropertyWord = 0;
	     b.m_vecLevels[0].m_uiMask = 0;
	     b.m_vecLevels[0].m_oValues = XURBytes();
     },
     360, 180, 0x1000, 255, -1, -1, 0},
    {"width 10.5 truncates to 63", [](XURBlockSpec& b) { b.m_vecLevels[0] = VarenFormats::MakeElementLevel({.m_oWidth = 10.5f}); },
     63, 180, 0x1000, 255, -1, -1, 0},
    {"width 10.4 truncates to 62", [](XURBlockSpec& b) { b.m_vecLevels[0] = VarenFormats::MakeElementLevel({.m_oWidth = 10.4f}); },
     62, 180, 0x1000, 255, -1, -1, 0},
    {"height -2.5 truncates toward zero",
     [](XURBlockSpec& b) { b.m_vecLevels[0] = VarenFormats::MakeElementLevel({.m_oHeight = -2.5f}); }, 360, -15, 0x1000,
     255, -1, -1, 0},
    {"opacity 0.5 is 127", [](XURBlockSpec& b) { b.m_vecLevels[0] = VarenFormats::MakeElementLevel({.m_oOpacity = 0.5f}); },
     360, 180, 0x1000, 127, -1, -1, 0},
    {"opacity 1.0 is 255", [](XURBlockSpec& b) { b.m_vecLevels[0] = VarenFormats::MakeElementLevel({.m_oOpacity = 1.0f}); },
     360, 180, 0x1000, 255, -1, -1, 0},
    {"anchor 5 and blend mode 2",
     [](XURBlockSpec& b) { b.m_vecLevels[0] = VarenFormats::MakeElementLevel({.m_oAnchor = 5, .m_oBlendMode = 2}); }, 360,
     180, 0x102A, 255, -1, -1, 0},
    {"ColorWriteFlags is stepped over",
     [](XURBlockSpec& b) { b.m_vecLevels[0] = VarenFormats::MakeElementLevel({.m_oColorWriteFlags = 0xFFFFFFFF}); }, 360,
     180, 0x1000, 255, -1, -1, 0},
    {"bit 12 carries no value",
     [](XURBlockSpec& b) { b.m_vecLevels[0] = VarenFormats::MakeElementLevel({.m_oShow = 0, .m_bUnnamedBit = true}); }, 360,
     180, 0x0000, 255, -1, -1, 0},
    {"show off, clip and timeline recursion on",
     [](XURBlockSpec& b) {
	     // Each switch is kept as one bit, so the 7 given for clipping sets the same single bit as
	     // a 1 would.
	     b.m_vecLevels[0] =
	         VarenFormats::MakeElementLevel({.m_oShow = 0, .m_oDisableTimelineRecursion = 1, .m_oClipChildren = 7});
     },
     360, 180, 0x2800, 255, -1, -1, 0},
    {"indices: position 1, rotation 0, none as 0xFFFF, id",
     [](XURBlockSpec& b) {
	     // 0xFFFF is accepted as "none" although the table holds two vectors; position 1 and
	     // rotation 0 are the last valid indices of their tables.
	     b.m_vecLevels[0] = VarenFormats::MakeElementLevel(
	         {.m_oId = 6, .m_oPosition = 1, .m_oScale = 0xFFFF, .m_oRotation = 0, .m_oPivot = 0xFFFF});
     },
     360, 180, 0x1000, 255, 1, 0, 6},
};

} // namespace

TEST_F(XURElementData, PayloadTable)
{
	for (const XURPayloadCase& rCase : kXURPayloadCases) {
		SCOPED_TRACE(rCase.m_szName);
		// A fresh block for each case, so that no change carries over to the next.
		XURBlockSpec oBlock = Element(m_uiScene);
		rCase.m_fnWrite(oBlock);
		const std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oBlock);
		TUINT32 uiEnd = 0;
		XURXUIObjectData* pRecord = Read(vecBytes, &uiEnd);
		ASSERT_NE(pRecord, nullptr);
		// A value skipped or read at the wrong width would leave the cursor short of the end or
		// beyond it, even if the checked fields happened to match.
		EXPECT_EQ(uiEnd, vecBytes.size());
		const XURXUIElementData& rElement = *static_cast<XURXUIElementData*>(pRecord);
		EXPECT_EQ(rElement.m_iWidth, rCase.m_iWidth);
		EXPECT_EQ(rElement.m_iHeight, rCase.m_iHeight);
		EXPECT_EQ(rElement.m_uiFlags, rCase.m_uiFlags);
		EXPECT_EQ(rElement.m_uiOpacity, rCase.m_uiOpacity);
		EXPECT_EQ(rElement.m_iPosition, rCase.m_iPosition);
		EXPECT_EQ(rElement.m_iRotation, rCase.m_iRotation);
		EXPECT_EQ(rElement.m_uiId, rCase.m_uiId);
		EXPECT_EQ(rElement.GetTypeIndex(), m_uiScene);
		delete pRecord;
	}
	// Checked once after the loop: no case may report an error, not even one whose record loads.
	EXPECT_TRUE(m_oLog.Errors().empty());
}

TEST_F(XURElementData, WithoutMasksTheNextByteBelongsToTheNextLevel)
{
	// Property word 0: the element level is its presence byte 1 and the text level's presence
	// byte follows at once; its mask and values are then not read either.
	XURBlockSpec oBlock = Element(m_uiText, {.m_oWidth = 99.0f});
	// The word applies to the whole block, so it switches off the masks of both levels, not just
	// that of the element level.
	oBlock.m_uiPropertyWord = 0;
	oBlock.m_vecLevels[0].m_oValues = XURBytes();
	oBlock.m_vecLevels.push_back(XURTest::MakeTestTextLevel(m_uiName, 0xFF00FF00));
	oBlock.m_vecLevels[1].m_oValues = XURBytes();
	const std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oBlock);
	// Type 2 bytes, flags 1, property word 2, then one presence byte for each of the two levels: 7
	// in all.
	ASSERT_EQ(vecBytes.size(), 2u + 1u + 2u + 1u + 1u);

	TUINT32 uiEnd = 0;
	XURXUIObjectData* pRecord = Read(vecBytes, &uiEnd);
	ASSERT_NE(pRecord, nullptr);
	EXPECT_EQ(uiEnd, vecBytes.size());
	auto* pText = static_cast<XURTest::XURTestTextData*>(pRecord);
	// The width of 99 given above never reached the bytes, so the default must remain.
	EXPECT_EQ(pText->m_iWidth, XURXUIElementData::DEFAULT_WIDTH);
	EXPECT_EQ(pText->m_uiText, 0);
	EXPECT_EQ(pText->m_uiTextColor, 0xFF000000u);
	delete pRecord;
}

TEST_F(XURElementData, BlockPartsChildrenAndNamedFrames)
{
	XURBlockSpec oRoot = Element(m_uiCanvas);
	oRoot.m_vecChildren.push_back(Element(m_uiScene, {.m_oId = m_uiName}));
	// Captures a copy of the properties; the block is built only when the case runs.
	XURBlockSpec oText = Element(m_uiText, {.m_oId = m_uiText});
	oText.m_vecLevels.push_back(XURTest::MakeTestTextLevel(m_uiName, 0x80FFFFFF));
	oRoot.m_vecChildren.push_back(oText);
	// Flags 4 without 2: the named frames and no timeline count after them.
	XURBlockSpec& rScene = oRoot.m_vecChildren[0];
	// Name, frame, command, target. 65535 is the highest frame that fits 16 bits. rScene refers
	// into m_vecChildren, so it is taken only after both children are in; another push_back could
	// move them.
	rScene.m_vecNamedFrames = {{m_uiName, 65535, 2, m_uiScene}, {m_uiScene, 0, 1, 0}};
	// Byte 2, straight after the two-byte type, holds the block's flags.
	ASSERT_EQ(VarenFormats::WriteBlock(rScene)[2], 4);
	// A named-frame count of 0 with children: an empty frame block, then a timeline count of 0.
	oRoot.m_oNamedFrameCount = 0;
	oRoot.m_oTimelineCount = 0;
	const std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oRoot);

	TUINT32 uiEnd = 0;
	XURXUIObjectData* pRoot = Read(vecBytes, &uiEnd);
	ASSERT_NE(pRoot, nullptr);
	EXPECT_EQ(uiEnd, vecBytes.size());
	EXPECT_EQ(pRoot->GetNumNamedFrames(), 0u);
	// With a count of 0 there is no frame array at all, so callers have to check the count before
	// they index it.
	EXPECT_EQ(pRoot->GetNamedFrames(), nullptr);
	ASSERT_EQ(pRoot->GetNumChildren(), 2u);

	XURXUIObjectData* pScene = pRoot->GetChild(0);
	EXPECT_EQ(pScene->GetTypeIndex(), m_uiScene);
	ASSERT_EQ(pScene->GetNumNamedFrames(), 2u);
	const XURXUINamedFrame& rFrame = pScene->GetNamedFrames()[0];
	EXPECT_EQ(rFrame.m_uiName, m_uiName);
	EXPECT_EQ(rFrame.m_uiFrame, 65535);
	EXPECT_EQ(rFrame.m_uiCommand, 2);
	EXPECT_EQ(rFrame.m_uiTarget, m_uiScene);
	// The scene has no children, so its bytes carry no timeline count and the record reports 0.
	EXPECT_EQ(pScene->GetNumTimelines(), 0u);

	auto* pText = static_cast<XURTest::XURTestTextData*>(pRoot->GetChild(1));
	EXPECT_EQ(pText->m_uiText, m_uiName);
	EXPECT_EQ(pText->m_uiTextColor, 0x80FFFFFFu);

	// The text element's id is the string index of its own type name, which is enough for a lookup
	// by index. m_uiSound is a valid string that no child uses as its id.
	EXPECT_EQ(pRoot->FindChildByIdIndex(m_uiText), pText);
	EXPECT_EQ(pRoot->FindChildByIdIndex(m_uiSound), nullptr);
	// Looks the name up through the resource's strings; the comparison is case-sensitive, as the
	// next line shows.
	EXPECT_EQ(pRoot->FindChildByName(&m_oResource, u"Title"), pScene);
	EXPECT_EQ(pRoot->FindChildByName(&m_oResource, u"title"), nullptr);
	delete pRoot;
}

TEST_F(XURElementData, TimelinePropertiesAcrossLevels)
{
	struct XURTranslateCase
	{
		const char* m_szName;
		bool m_bFound;
		TUINT32 m_uiObject, m_uiProp;
	};
	const XURTranslateCase aCases[] = {
	    {"Opacity", true, 1, XURXUIElementData::Prop_Opacity},
	    {"TextColor", true, 0, XURTest::XURTestTextData::Prop_TextColor},
	    {"Text", true, 0, XURTest::XURTestTextData::Prop_Text},
	    {"ClipChildren", true, 1, XURXUIElementData::Prop_ClipChildren},
	    {"ColorWriteFlags", true, 1, XURXUIElementData::Prop_ColorWriteFlags},
	    {"opacity", false, 0, 0},
	    {"NoSuchProperty", false, 0, 0},
	};
	XURTest::XURTestTextData oText;
	for (const XURTranslateCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Reset for each case, because the lookup adds to the object index passed in instead of
		// setting it.
		TUINT32 uiObject = 0, uiProp = 0;
		ASSERT_EQ(bool(oText.TranslateTimelineProp(rCase.m_szName, uiObject, uiProp)), rCase.m_bFound);
		// After a failed lookup the outputs mean nothing: the object index has already been raised
		// on the way to the base level.
		if (!rCase.m_bFound) continue;
		EXPECT_EQ(uiObject, rCase.m_uiObject);
		EXPECT_EQ(uiProp, rCase.m_uiProp);
	}

	XURXUIElementData oElement;
	TUINT32 uiObject = 0, uiProp = 0;
	// Asked on an element record, its own properties are at object 0; the same level is object 1
	// when seen from the text record.
	EXPECT_TRUE(oElement.TranslateTimelineProp("Width", uiObject, uiProp));
	EXPECT_EQ(uiObject, 0u);
	EXPECT_EQ(uiProp, XURXUIElementData::Prop_Width);

	// The element level's sizes, float kinds and validity, property by property.
	const TUINT32 aSizes[XURXUIElementData::Prop_NUMOF] = {2, 4, 4, 4, 4, 4, 4, 4, 4, 1, 4, 1, 4, 4, 1};
	for (TUINT32 uiIndex = 0; uiIndex < XURXUIElementData::Prop_NUMOF; ++uiIndex) {
		SCOPED_TRACE(uiIndex);
		EXPECT_TRUE(oElement.ValidateTimelineProp(0, uiIndex));
		EXPECT_EQ(oElement.GetTimelinePropSize(0, uiIndex), aSizes[uiIndex]);
		// Width, Height and Opacity are the only float properties of the level; the others must
		// not be reported as floats.
		bool bFloat = uiIndex == XURXUIElementData::Prop_Width || uiIndex == XURXUIElementData::Prop_Height ||
		              uiIndex == XURXUIElementData::Prop_Opacity;
		EXPECT_EQ(bool(oElement.IsFloatTimelineProp(0, uiIndex)), bFloat);
		EXPECT_FALSE(oElement.IsColourTimelineProp(0, uiIndex));
	}
	EXPECT_FALSE(oElement.ValidateTimelineProp(0, XURXUIElementData::Prop_NUMOF));
	// Object 1 would be a level above the element level, which is the root, so the index is
	// refused and its size is 0.
	EXPECT_FALSE(oElement.ValidateTimelineProp(1, 0));
	EXPECT_EQ(oElement.GetTimelinePropSize(1, 0), 0u);
	EXPECT_EQ(oElement.GetTypeInfo()->m_pBaseTypeInfo, nullptr);
	EXPECT_EQ(std::u16string(oElement.GetTypeInfo()->m_wszTypeName), u"XuiElement");
}

TEST_F(XURElementData, MalformedBlocksAreRefused)
{
	struct XURMalformedCase
	{
		const char* m_szName;
		std::function<XURBlockSpec()> m_fnBlock;
	};
	auto WithElement = [this](const XURElementProps& a_rProps) {
		return [this, a_rProps] { return Element(m_uiScene, a_rProps); };
	};
	// Builds from the innermost block outwards, wrapping it a_iDepth - 1 times; depth 1 gives a
	// single block without children.
	auto Nested = [this](int a_iDepth) {
		XURBlockSpec oBlock = Element(m_uiScene);
		for (int i = 1; i < a_iDepth; ++i) {
			XURBlockSpec oParent = Element(m_uiScene);
			oParent.m_vecChildren.push_back(oBlock);
			oBlock = oParent;
		}
		return oBlock;
	};
	// Most values lie just past a limit. A width of 6000 is 36000 sixths, more than the 32767 a
	// signed 16-bit field holds. The pivot 0x10000 would become the valid index 0 if it were cut
	// to 16 bits before the check.
	const XURMalformedCase aCases[] = {
	    {"opacity above 1", WithElement({.m_oOpacity = 1.5f})},
	    {"opacity NaN", WithElement({.m_oOpacity = std::numeric_limits<float>::quiet_NaN()})},
	    {"anchor 64", WithElement({.m_oAnchor = 64})},
	    {"blend mode 8", WithElement({.m_oBlendMode = 8})},
	    {"width past 16 bits of sixths", WithElement({.m_oWidth = 6000.0f})},
	    {"vector index past the table", WithElement({.m_oScale = 2})},
	    {"vector index past 16 bits", WithElement({.m_oPivot = 0x10000})},
	    {"rotation index past the table", WithElement({.m_oRotation = 1})},
	    {"id past the string table", WithElement({.m_oId = 200})},
	    {"type 0", [this] { return Element(0); }},
	    {"type past the string table", [this] { return Element(300); }},
	    {"type outside the type table", [this] { return Element(m_uiUnknown); }},
	    {"type without a record class", [this] { return Element(m_uiSound); }},
	    {"256 children",
	     [this] {
		     XURBlockSpec oBlock = Element(m_uiScene);
		     // Overrides the count that is written, while no child follows it.
		     oBlock.m_oChildCount = 256;
		     return oBlock;
	     }},
	    {"more children than bytes",
	     [this] {
		     XURBlockSpec oBlock = Element(m_uiScene);
		     // Announces three children but supplies one, so the bytes run out while the second is
		     // due.
		     oBlock.m_oChildCount = 3;
		     oBlock.m_vecChildren.push_back(Element(m_uiScene));
		     return oBlock;
	     }},
	    {"1000 named frames",
	     [this] {
		     XURBlockSpec oBlock = Element(m_uiScene);
		     oBlock.m_oNamedFrameCount = 1000;
		     return oBlock;
	     }},
	    {"named frame past 16 bits",
	     [this] {
		     XURBlockSpec oBlock = Element(m_uiScene);
		     // One more than the largest frame the record can store; cut to 16 bits it would turn
		     // into frame 0.
		     oBlock.m_vecNamedFrames = {{m_uiName, 65536, 0, 0}};
		     return oBlock;
	     }},
	    {"named frame target past the string table",
	     [this] {
		     XURBlockSpec oBlock = Element(m_uiScene);
		     oBlock.m_vecNamedFrames = {{m_uiName, 1, 2, 999}};
		     return oBlock;
	     }},
	    {"256 timelines",
	     [this] {
		     XURBlockSpec oBlock = Element(m_uiScene);
		     // The timeline count is written only for a block with children, so one is needed for
		     // the 256 to reach the bytes.
		     oBlock.m_vecChildren.push_back(Element(m_uiScene));
		     oBlock.m_oTimelineCount = 256;
		     return oBlock;
	     }},
	    {"nesting 33", [Nested] { return Nested(TXUIReader::MAX_BLOCK_DEPTH + 1); }},
	};
	for (const XURMalformedCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_oLog.Clear();
		const std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(rCase.m_fnBlock());
		TUINT32 uiMeasured = 0;
		EXPECT_EQ(Read(vecBytes), nullptr);
		EXPECT_EQ(Read(vecBytes, TNULL, &uiMeasured), nullptr);
		// One error for each of the two reads: a refusal is reported exactly once, not again at
		// every level it passes through.
		EXPECT_EQ(m_oLog.Errors().size(), 2u);
	}

	// The deepest nesting the id stack allows still loads.
	const std::vector<uint8_t> vecDeepest = VarenFormats::WriteBlock(Nested(TXUIReader::MAX_BLOCK_DEPTH));
	// MAX_BLOCK_DEPTH blocks load and one more is refused, so the limit is checked from both
	// sides.
	XURXUIObjectData* pDeepest = Read(vecDeepest);
	EXPECT_NE(pDeepest, nullptr);
	delete pDeepest;
}

TEST_F(XURElementData, EveryTruncationAndGarbageIsRefused)
{
	// The tree mixes floats, indices, named frames, children and a second class level, so that the
	// cuts below fall inside each kind of data.
	XURBlockSpec oRoot = Element(m_uiCanvas, {.m_oId = m_uiName, .m_oWidth = 640.0f, .m_oOpacity = 0.25f});
	oRoot.m_vecChildren.push_back(Element(m_uiScene, {.m_oPosition = 1, .m_oShow = 0}));
	oRoot.m_vecChildren[0].m_vecNamedFrames = {{m_uiName, 10, 0, 0}};
	XURBlockSpec oText = Element(m_uiText);
	oText.m_vecLevels.push_back(XURTest::MakeTestTextLevel(m_uiName, 0xFFFFFFFF));
	oRoot.m_vecChildren.push_back(oText);
	const std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oRoot);

	// Covers every proper prefix, from no bytes at all to one byte short. Each must be refused in
	// both passes, since a block that still loaded would mean missing bytes went unnoticed.
	for (size_t uiLength = 0; uiLength < vecBytes.size(); ++uiLength) {
		SCOPED_TRACE(uiLength);
		const std::vector<uint8_t> vecCut(vecBytes.begin(), vecBytes.begin() + std::ptrdiff_t(uiLength));
		TUINT32 uiMeasured = 0;
		EXPECT_EQ(Read(vecCut), nullptr);
		EXPECT_EQ(Read(vecCut, TNULL, &uiMeasured), nullptr);
	}

	// Garbage: whatever the bytes, the cursor never leaves them and a refusal is reported.
	std::mt19937 oRandom(67);
	for (int iRun = 0; iRun < 2000; ++iRun) {
		std::vector<uint8_t> vecGarbage = vecBytes;
		// Up to three bytes change. Two flips may hit the same place or write the value already
		// there, so some runs still load, and the checks below allow for both outcomes.
		for (int iFlip = 0; iFlip < 3; ++iFlip) vecGarbage[oRandom() % vecGarbage.size()] = uint8_t(oRandom());
		m_oLog.Clear();
		TUINT32 uiEnd = 0, uiMeasuredEnd = 0, uiMeasured = 0;
		XURXUIObjectData* pLoaded = Read(vecGarbage, &uiEnd);
		XURXUIObjectData* pMeasured = Read(vecGarbage, &uiMeasuredEnd, &uiMeasured);
		EXPECT_LE(uiEnd, vecGarbage.size());
		// Both passes must agree on whether the bytes are acceptable and, on the next line, on
		// where they stopped; otherwise a size could be measured for a tree that loading would
		// read differently.
		EXPECT_EQ(pLoaded != nullptr, pMeasured != nullptr);
		EXPECT_EQ(uiEnd, uiMeasuredEnd);
		// A block that loads reports nothing; a refused one reports one error in each pass.
		EXPECT_EQ(m_oLog.Errors().size(), pLoaded ? 0u : 2u);
		delete pLoaded;
		delete pMeasured;
	}
}
