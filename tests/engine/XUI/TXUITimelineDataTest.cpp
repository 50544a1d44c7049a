/*
 * Checks how timelines stored in an XUI block are loaded. A test describes timelines as writer
 * specs, Owner() wraps them in a group block with two named children, and Read() runs the written
 * bytes through XURXUIObjectData::ReadBlock, either as a load or as a size pass. One test compares
 * a loaded block with its specs and the measured size with a sum of array sizes; the other damages
 * a timeline in one way per case and expects a null record from both passes. A record that Read()
 * returns belongs to the test, which deletes it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUITimeline.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;
using VarenFormats::XURBlockSpec;
using VarenFormats::XURKeyframeSpec;
using VarenFormats::XURTimelineSpec;

namespace {

// An owner group with a plain child "Box" and a figure child "Shape", read with its timelines.
// The figure record's sub-objects: the stroke (0: width, colour), the gradient (3: radial,
// stop count, stop colours, stop positions) and the fill (any other).
class TXUITimelineDataTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
		m_uiGroup = m_oTables.String(u"XuiGroup");
		m_uiFigure = m_oTables.String(u"XuiFigure");
		m_uiBox = m_oTables.String(u"Box");
		m_uiShape = m_oTables.String(u"Shape");
		// In the string table but the id of no child, so a timeline that names it fails on the
		// child lookup and not on the string.
		m_uiMissing = m_oTables.String(u"Missing");
		// The tables are loaded last because the names above have to be registered in them first.
		ASSERT_TRUE(XURTest::LoadTestTables(m_oResource, m_oTables));
	}

	// Builds the block that the tests write out. The children's order matters: "Box" becomes child
	// 0 and "Shape" child 1, and the tests look them up by those indices.
	XURBlockSpec Owner(std::vector<XURTimelineSpec> a_vecTimelines) const
	{
		XURBlockSpec oOwner;
		oOwner.m_uiType = m_uiGroup;
		oOwner.m_vecLevels.push_back(VarenFormats::MakeElementLevel({}));
		for (auto [uiType, uiId] : {std::pair{m_uiGroup, m_uiBox}, std::pair{m_uiFigure, m_uiShape}}) {
			XURBlockSpec oChild;
			oChild.m_uiType = uiType;
			oChild.m_vecLevels.push_back(VarenFormats::MakeElementLevel({.m_oId = uiId}));
			// The figure level keeps its defaults.
			if (uiType == m_uiFigure) oChild.m_vecLevels.emplace_back();
			oOwner.m_vecChildren.push_back(oChild);
		}
		for (const XURTimelineSpec& rTimeline : a_vecTimelines)
			oOwner.m_vecTimelines.push_back(VarenFormats::WriteTimeline(rTimeline));
		return oOwner;
	}

	// With a_puiMeasured null this is the real load; with a pointer it is the size pass, which
	// also returns a record that has to be deleted. a_puiEnd gets the reader's offset even when
	// the block is refused.
	XURXUIObjectData* Read(const std::vector<uint8_t>& a_rvecBytes, TUINT32* a_puiMeasured = TNULL,
	                       TUINT32* a_puiEnd = TNULL)
	{
		TXUIReader oReader(a_rvecBytes.data(), TUINT32(a_rvecBytes.size()));
		XURXUIObjectData* pRecord = XURXUIObjectData::ReadBlock(&m_oResource, oReader, a_puiMeasured);
		if (a_puiEnd) *a_puiEnd = oReader.GetOffset();
		return pRecord;
	}

	XURTest::XURTestRecordClasses m_oClasses;
	VarenFormats::XURTables m_oTables;
	TXUIResource m_oResource;
	uint16_t m_uiGroup = 0, m_uiFigure = 0, m_uiBox = 0, m_uiShape = 0, m_uiMissing = 0;
	VarenTest::LogCapture m_oLog;
};

// Two keyframes, 0 and 30 frames, of one Width value each.
XURTimelineSpec TwoKeyWidthTimeline(uint16_t a_uiControlled)
{
	XURTimelineSpec oTimeline;
	oTimeline.m_uiControlled = a_uiControlled;
	// The property number sits above the low byte of the reference word; the load test reads
	// Prop_Show back from such a word through GetProperty().
	oTimeline.m_vecProps = {{XURXUIElementData::Prop_Width << 8, std::nullopt}};
	oTimeline.m_vecKeyframes.resize(2);
	// Keyframe 0 keeps its default time of 0, which is why setting the other key's time to 0 makes
	// the "equal times" case below.
	oTimeline.m_vecKeyframes[0].m_oValues.Float(10.0f);
	oTimeline.m_vecKeyframes[1].m_uiTime = 30;
	oTimeline.m_vecKeyframes[1].m_oValues.Float(20.0f);
	return oTimeline;
}

} // namespace

// The three reference forms, values of 1, 2 and 4 bytes, the keyframe fields, and the
// controlled child's record, through the loader and the size pass alike.
TEST_F(TXUITimelineDataTest, ReferenceFormsValuesAndKeyframesLoad)
{
	XURTimelineSpec oPlain;
	oPlain.m_uiControlled = m_uiBox;
	// Short form, the full-word form is for kind 2 only, so Show in the long form with an index.
	oPlain.m_vecProps = {{XURXUIElementData::Prop_Id << 8, std::nullopt},
	                     {XURXUIElementData::Prop_Show << 8, 7u},
	                     {XURXUIElementData::Prop_Opacity << 8, std::nullopt}};
	XURKeyframeSpec oFirst;
	// The fields get different values so that a mix-up shows. The signs matter too: -30 read as an
	// unsigned byte would come back as 226, and 200 read as a signed one as -56.
	oFirst.m_uiTime = 5;
	oFirst.m_uiInterpolation = 2;
	oFirst.m_iEaseIn = -30;
	oFirst.m_iEaseOut = 100;
	oFirst.m_uiEaseScale = 200;
	// Values follow the order of m_vecProps, with no padding: two bytes for Id, one for Show, four
	// for Opacity, so seven bytes per keyframe.
	oFirst.m_oValues.U16(0xBEEF).U8(1).Float(0.25f);
	XURKeyframeSpec oSecond;
	// The highest time that is accepted; the refusal test below uses 5000.
	oSecond.m_uiTime = 4999;
	oSecond.m_oValues.U16(3).U8(0).Float(1.0f);
	oPlain.m_vecKeyframes = {oFirst, oSecond};

	// Only the key times 0 and 30 are kept from the helper; its Width property and values are
	// replaced below.
	XURTimelineSpec oFigure = TwoKeyWidthTimeline(m_uiShape);
	oFigure.m_vecProps = {{0x02000001u, std::nullopt},  // kind 2: stroke colour, four bytes
	                      {0x00010302u, 4u}};           // the gradient's stop colours, stop 4
	// Emptied first because U32() appends: the helper's float would otherwise stay in front and be
	// read as the stroke colour.
	oFigure.m_vecKeyframes[0].m_oValues = {};
	oFigure.m_vecKeyframes[0].m_oValues.U32(0xFF00FF00).U32(0x11223344);
	oFigure.m_vecKeyframes[1].m_oValues = {};
	oFigure.m_vecKeyframes[1].m_oValues.U32(0xFFFFFFFF).U32(0x55667788);

	const std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(Owner({oPlain, oFigure}));
	TUINT32 uiMeasured = 0, uiMeasureEnd = 0, uiLoadEnd = 0;
	XURXUIObjectData* pMeasured = Read(vecBytes, &uiMeasured, &uiMeasureEnd);
	XURXUIObjectData* pOwner = Read(vecBytes, TNULL, &uiLoadEnd);
	ASSERT_NE(pOwner, nullptr) << (m_oLog.Errors().empty() ? "" : m_oLog.Errors()[0]);
	ASSERT_NE(pMeasured, nullptr);
	// The loader has to stop exactly at the end of the block, and the size pass at the same
	// offset, or the two disagree about the format.
	EXPECT_EQ(uiLoadEnd, vecBytes.size());
	EXPECT_EQ(uiMeasureEnd, uiLoadEnd);
	ASSERT_EQ(pOwner->GetNumTimelines(), 2u);

	const TXUITimelineData& rPlain = pOwner->GetTimelines()[0];
	EXPECT_EQ(rPlain.GetOwner(), pOwner);
	EXPECT_EQ(rPlain.GetControlledChild(), pOwner->GetChild(0));
	EXPECT_EQ(rPlain.GetObjectNameIndex(), m_uiBox);
	ASSERT_EQ(rPlain.GetNumProperties(), 3u);
	EXPECT_EQ(rPlain.GetProperty(0).m_uiWord, TUINT32(XURXUIElementData::Prop_Id << 8));
	// A reference written without an index loads as -1, which keeps it apart from index 0.
	EXPECT_EQ(rPlain.GetProperty(0).m_iIndex, -1);
	EXPECT_EQ(rPlain.GetProperty(1).GetProperty(), TUINT32(XURXUIElementData::Prop_Show));
	EXPECT_EQ(rPlain.GetProperty(1).m_iIndex, 7);
	ASSERT_EQ(rPlain.GetNumKeyframes(), 2u);
	const TXUITimelineKeyframe& rKey = rPlain.GetKeyframe(0);
	EXPECT_EQ(rKey.m_uiKeyframeTime, 5u);
	EXPECT_EQ(rKey.m_uiInterpolation, 2u);
	EXPECT_EQ(rKey.m_iEaseIn, -30);
	EXPECT_EQ(rKey.m_iEaseOut, 100);
	EXPECT_EQ(rKey.m_uiEaseScale, 200u);
	float fOpacity;
	// A loaded value fills one 32-bit slot whatever its size in the file, so Opacity is slot 2
	// after Id and Show. A float is kept as its bit pattern, hence the copy instead of a
	// conversion.
	memcpy(&fOpacity, &rKey.m_puiValues[2], sizeof(fOpacity));
	EXPECT_EQ(rKey.m_puiValues[0], 0xBEEFu);
	EXPECT_EQ(rKey.m_puiValues[1], 1u);
	EXPECT_EQ(fOpacity, 0.25f);
	EXPECT_EQ(rPlain.GetKeyframe(1).m_uiKeyframeTime, 4999u);
	EXPECT_EQ(rPlain.GetKeyframe(1).m_puiValues[0], 3u);

	const TXUITimelineData& rFigure = pOwner->GetTimelines()[1];
	EXPECT_EQ(rFigure.GetControlledChild(), pOwner->GetChild(1));
	EXPECT_TRUE(rFigure.GetProperty(0).IsFigureProp());
	EXPECT_EQ(rFigure.GetProperty(0).m_uiWord, 0x02000001u);
	EXPECT_TRUE(rFigure.GetProperty(1).IsGradientProp());
	EXPECT_EQ(rFigure.GetProperty(1).m_iIndex, 4);
	// Slot 1 of the second key: the stop colour comes after the stroke colour, as in the reference
	// list.
	EXPECT_EQ(rFigure.GetKeyframe(1).m_puiValues[1], 0x55667788u);

	// The size pass counts the timeline array and, per timeline, its keyframes, values and
	// references on top of the tree without them.
	XURBlockSpec oBare = Owner({});
	TUINT32 uiBare = 0;
	delete Read(VarenFormats::WriteBlock(oBare), &uiBare);
	// Values count as keyframes times properties, four bytes each: 2 x 3 = 6 for the plain
	// timeline and 2 x 2 = 4 for the figure's. Show is one byte in the file but still takes a
	// whole slot here. The references are stored once per timeline, so 3 and 2, and the array
	// cookie is added once, for the array of timelines.
	const TUINT32 uiTimelines = XURXUIObjectData::ArraySize(2, sizeof(TXUITimelineData)) +
	                            XURXUIObjectData::ARRAY_COOKIE_SIZE + 2 * XURXUIObjectData::ArraySize(2, sizeof(TXUITimelineKeyframe)) +
	                            XURXUIObjectData::ArraySize(6, 4) + XURXUIObjectData::ArraySize(3, sizeof(TXUITimelinePropRef)) +
	                            XURXUIObjectData::ArraySize(4, 4) + XURXUIObjectData::ArraySize(2, sizeof(TXUITimelinePropRef));
	EXPECT_EQ(uiMeasured, uiBare + uiTimelines);
	delete pMeasured;
	delete pOwner;
}

// A timeline the player could not run, or whose bytes do not hold up, refuses its whole
// block with one Error line, in the loader and the size pass alike.
TEST_F(TXUITimelineDataTest, MalformedTimelinesAreRefused)
{
	struct TimelineDataMalformedCase
	{
		const char* m_szName;
		const char* m_szReason; // in the Error line; "" takes any
		// Gets a good two-key Width timeline of "Box" and changes it in place.
		std::function<void(XURTimelineSpec&)> m_fnBreak;
	};
	const TimelineDataMalformedCase aCases[] = {
	    {"one keyframe", "fewer than two keyframes", [](XURTimelineSpec& a_r) { a_r.m_vecKeyframes.resize(1); }},
	    {"no keyframe", "", [](XURTimelineSpec& a_r) { a_r.m_vecKeyframes.clear(); }},
	    {"equal times", "do not rise", [](XURTimelineSpec& a_r) { a_r.m_vecKeyframes[1].m_uiTime = 0; }},
	    {"falling times", "do not rise",
	     [](XURTimelineSpec& a_r) {
		     // Later than the second key, which stays at 30.
		     a_r.m_vecKeyframes[0].m_uiTime = 40;
	     }},
	    {"time 5000", "5000 frames", [](XURTimelineSpec& a_r) { a_r.m_vecKeyframes[1].m_uiTime = 5000; }},
	    {"1000 keyframes", "1000 or more", [](XURTimelineSpec& a_r) { a_r.m_oKeyframeCount = 1000; }},
	    {"keyframes past the bytes", "past the end", [](XURTimelineSpec& a_r) { a_r.m_oKeyframeCount = 900; }},
	    {"10000 properties", "10000 or more", [](XURTimelineSpec& a_r) { a_r.m_oPropCount = 10000; }},
	    {"controlled id 0", "without a controlled child", [](XURTimelineSpec& a_r) { a_r.m_uiControlled = 0; }},
	    {"no controlled child", "not a child", [this](XURTimelineSpec& a_r) { a_r.m_uiControlled = m_uiMissing; }},
	    {"property of no level", "does not have",
	     [](XURTimelineSpec& a_r) { a_r.m_vecProps[0].m_uiWord = 0x00010100; }},
	    {"figure property on a group", "no figure",
	     [](XURTimelineSpec& a_r) { a_r.m_vecProps[0].m_uiWord = 0x02000001; }},
	    {"gradient without a stop", "without a stop",
	     [this](XURTimelineSpec& a_r) {
		     // Moved to the figure child, since on "Box" the reference would be refused for want
		     // of a figure before the stop matters.
		     a_r.m_uiControlled = m_uiShape;
		     a_r.m_vecProps[0] = {0x02000300, std::nullopt};
	     }},
	    {"figure property the figure lacks", "figure does not have",
	     [this](XURTimelineSpec& a_r) {
		     // Again on the figure, so that the refusal is about the property number.
		     a_r.m_uiControlled = m_uiShape;
		     a_r.m_vecProps[0].m_uiWord = 0x02000009;
	     }},
	    {"value cut short", "past the end",
	     [](XURTimelineSpec& a_r) { a_r.m_vecKeyframes[1].m_oValues = VarenFormats::XURBytes().U16(1); }},
	};
	for (const TimelineDataMalformedCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		XURTimelineSpec oTimeline = TwoKeyWidthTimeline(m_uiBox);
		rCase.m_fnBreak(oTimeline);
		// A good timeline stands before the broken one, so the case also shows that an already
		// read timeline does not save the block.
		const std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(Owner({TwoKeyWidthTimeline(m_uiBox), oTimeline}));
		m_oLog.Clear();
		TUINT32 uiMeasured = 0;
		EXPECT_EQ(Read(vecBytes), nullptr);
		EXPECT_EQ(Read(vecBytes, &uiMeasured), nullptr);
		// One line per refused read, so two reads give exactly two. It is an ASSERT because the
		// next line indexes the list.
		ASSERT_EQ(m_oLog.Errors().size(), 2u);
		// An empty reason is found at position 0 of whatever text was logged, so that case accepts
		// any message.
		EXPECT_NE(m_oLog.Errors()[0].find(rCase.m_szReason), std::string::npos) << m_oLog.Errors()[0];
	}

	// Every truncation of a good block is refused as well.
	const std::vector<uint8_t> vecGood = VarenFormats::WriteBlock(Owner({TwoKeyWidthTimeline(m_uiBox)}));
	// Starts at 0, the empty buffer, and stops one byte short of the whole block.
	for (size_t uiSize = 0; uiSize < vecGood.size(); ++uiSize) {
		const std::vector<uint8_t> vecCut(vecGood.begin(), vecGood.begin() + std::ptrdiff_t(uiSize));
		EXPECT_EQ(Read(vecCut), nullptr) << uiSize;
	}
	// The uncut block has to load, or the loop above would pass for a block that is bad at every
	// length.
	XURXUIObjectData* pGood = Read(vecGood);
	EXPECT_NE(pGood, nullptr);
	delete pGood;
}
