// Run-time timelines over data read from writer-built blocks, driving a recording element.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUITimeline.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;
using VarenFormats::XURKeyframeSpec;
using VarenFormats::XURTimelineSpec;

namespace {

// For the value computed from a recorded call. The width read back from the element is coarser and
// gets its own tolerance.
constexpr TFLOAT kTimelineValueTolerance = 1.0e-3f;

// Logs every timeline property call, then lets the element apply it.
class TimelineRecordingElement : public TXUIElement
{
public:
	// One recorded call. m_bFloat tells which pair is filled: the integer pair for stepped
	// properties, the float pair for interpolated ones; the other pair is zero.
	struct Call
	{
		TBOOL m_bFloat;
		TUINT32 m_uiObject, m_uiProp;
		TUINT32 m_uiFrom, m_uiTo;
		TFLOAT m_fFrom, m_fTo, m_fT;

		// Mixes the float pair by the t that was sent. Easing is already in that t, so a held key
		// (t 0) gives m_fFrom and the end of a segment (t 1) gives m_fTo. For an integer call the
		// result is 0.
		TFLOAT Value() const { return m_fFrom + (m_fTo - m_fFrom) * m_fT; }
	};

	explicit TimelineRecordingElement(const TWCHAR* a_wszId) { m_wszId = a_wszId; }

	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObject, TUINT32 a_uiProp, TUINT32 a_uiFrom,
	                       TUINT32 a_uiTo, TFLOAT a_fT) override
	{
		m_vecCalls.push_back({TFALSE, a_uiObject, a_uiProp, a_uiFrom, a_uiTo, 0.0f, 0.0f, a_fT});
		// Object 0 is the element's own level. Calls for another object, as a retargeted timeline
		// sends, are logged but change nothing here.
		if (a_uiObject == 0) TXUIElement::ApplyTimelineProp(a_pResource, a_uiObject, a_uiProp, a_uiFrom, a_uiTo, a_fT);
	}
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObject, TUINT32 a_uiProp, TFLOAT a_fFrom,
	                            TFLOAT a_fTo, TFLOAT a_fT) override
	{
		m_vecCalls.push_back({TTRUE, a_uiObject, a_uiProp, 0, 0, a_fFrom, a_fTo, a_fT});
		if (a_uiObject == 0) TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObject, a_uiProp, a_fFrom, a_fTo, a_fT);
	}

	std::vector<Call> m_vecCalls;
};

// One row of the key tables below, written as {frame, interpolation, ease in, ease out, ease
// scale, width}.
struct TimelineKey
{
	uint32_t m_uiFrame;
	// In the tables below 0 interpolates linearly, 1 holds the earlier value and 2 is eased.
	uint8_t m_uiInterpolation;
	int8_t m_iEaseIn, m_iEaseOut;
	uint8_t m_uiEaseScale;
	float m_fWidth;
};

// A timeline of "Box"'s Width (and Show, when the keys give one) over the keys.
XURTimelineSpec WidthTimeline(uint16_t a_uiBox, const std::vector<TimelineKey>& a_rvecKeys, bool a_bShow = false)
{
	XURTimelineSpec oTimeline;
	oTimeline.m_uiControlled = a_uiBox;
	oTimeline.m_vecProps.push_back({XURXUIElementData::Prop_Width << 8, std::nullopt});
	// Added after Width, so the recorded calls come in that order: index 0 is Width, index 1 is
	// Show.
	if (a_bShow) oTimeline.m_vecProps.push_back({XURXUIElementData::Prop_Show << 8, std::nullopt});
	for (const TimelineKey& rKey : a_rvecKeys) {
		XURKeyframeSpec oKey;
		oKey.m_uiTime = rKey.m_uiFrame;
		oKey.m_uiInterpolation = rKey.m_uiInterpolation;
		oKey.m_iEaseIn = rKey.m_iEaseIn;
		oKey.m_iEaseOut = rKey.m_iEaseOut;
		oKey.m_uiEaseScale = rKey.m_uiEaseScale;
		oKey.m_oValues.Float(rKey.m_fWidth);
		// Show follows from the width: a key of 40 writes 1, a key of 0 writes 0. It has to be
		// appended after the width to match the property order.
		if (a_bShow) oKey.m_oValues.U8(rKey.m_fWidth > 0.0f ? 1 : 0);
		oTimeline.m_vecKeyframes.push_back(std::move(oKey));
	}
	return oTimeline;
}

// An owner record with a child "Box" and one timeline, and live elements for both.
class TXUITimelineTest : public testing::Test
{
protected:
	void SetUp() override
	{
		T2GUI::Open(TNULL);
		m_uiGroup = m_oTables.String(u"XuiGroup");
		m_uiBox = m_oTables.String(u"Box");
		ASSERT_TRUE(XURTest::LoadTestTables(m_oResource, m_oTables));
		m_pOwner = std::make_unique<TimelineRecordingElement>(u"Owner");
		m_pBox = new TimelineRecordingElement(u"Box");
		m_pOwner->AddChildTail(m_pBox);
	}
	void TearDown() override
	{
		// The owner goes first and takes "Box" with it, so both elements are gone before the
		// record is freed and the GUI is closed.
		m_pOwner.reset();
		m_pRecord.reset();
		T2GUI::Close();
	}

	// Reads the owner's block with the timeline and creates its run-time timeline on m_oOwner.
	void Load(const XURTimelineSpec& a_rSpec, TXUITimeline& a_rTimeline)
	{
		VarenFormats::XURBlockSpec oOwner;
		oOwner.m_uiType = m_uiGroup;
		oOwner.m_vecLevels.push_back(VarenFormats::MakeElementLevel({}));
		// Copied while the owner has neither children nor timelines, so the box starts as a bare
		// group with one level, which the next line replaces by one with an id.
		VarenFormats::XURBlockSpec oBox = oOwner;
		oBox.m_vecLevels[0] = VarenFormats::MakeElementLevel({.m_oId = m_uiBox});
		oOwner.m_vecChildren.push_back(oBox);
		oOwner.m_vecTimelines.push_back(VarenFormats::WriteTimeline(a_rSpec));
		const std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oOwner);
		TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
		// Frees the record of an earlier Load, and with it the timeline data that was handed to
		// that timeline's Create.
		m_pRecord.reset(XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL));
		// ASSERT macros return without a value, so Load has to stay void and gives its result
		// through a_rTimeline and m_pRecord.
		ASSERT_NE(m_pRecord, nullptr);
		ASSERT_EQ(m_pRecord->GetNumTimelines(), 1u);
		// Passes m_pOwner as the element under which the controlled id is looked up; "Box" is its
		// child.
		EXPECT_TRUE(a_rTimeline.Create(&m_oResource, &m_pRecord->GetTimelines()[0], m_pOwner.get()));
	}

	XURTest::XURTestRecordClasses m_oClasses;
	VarenFormats::XURTables m_oTables;
	TXUIResource m_oResource;
	std::unique_ptr<XURXUIObjectData> m_pRecord;
	std::unique_ptr<TimelineRecordingElement> m_pOwner;
	TimelineRecordingElement* m_pBox = TNULL; // owned by m_pOwner
	uint16_t m_uiGroup = 0, m_uiBox = 0;
};

// A seek to m_fTime seconds and what has to hold after the following Update.
struct TimelineStep
{
	float m_fTime;
	bool m_bLoop;
	float m_fWidth;
	// Index of the key that ends the current segment, so 1 between keys 0 and 1. It stays at the
	// last key once the end is reached.
	TUINT32 m_uiNextKey;
};

// The steps of a case run on one timeline, so each starts from the key and the curve that the step
// before it left.
struct TimelinePlayCase
{
	const char* m_szName;
	std::vector<TimelineKey> m_vecKeys;
	std::vector<TimelineStep> m_vecSteps;
};

} // namespace

// Each step is the control's per-frame pair, SetTime then Update; the Width the element ends
// up with is the value the timeline sent.
TEST_F(TXUITimelineTest, PlaybackTable)
{
	// The eased curve's y control points are the fixed-point values the curve keeps.
	const float fConstructedY = 5792.0f / 8192.0f;
	// A cubic Bezier from 0 to 1 whose inner y control points are +Y and -Y. At t 0.5 they cancel
	// and leave 0.5^3 = 0.125, the same as a flat t^3 curve; at t 0.25 the result is about 0.2145
	// against 0.0156, so that step is the one that tells the curves apart.
	auto ConstructedEase = [fConstructedY](float a_fT) {
		const float fU = 1.0f - a_fT;
		return 3.0f * a_fT * fU * fU * fConstructedY - 3.0f * a_fT * a_fT * fU * fConstructedY + a_fT * a_fT * a_fT;
	};
	const float fHalfY = 2896.0f / 8192.0f; // ease 0, 0, scale 50: half the unit diagonal
	// Here both inner points have the same y, so their weights of 0.375 at t 0.5 add up to 0.75,
	// and 0.125 comes from the end point. That gives about 0.390, or a width of 139.0 in the
	// second segment.
	const float fRebuiltAtHalf = 0.75f * fHalfY + 0.125f;
	// Key times are frames at 60 a second, step times are seconds. With a loop the time wraps at
	// the last key: 2.5 s in a timeline of 1 s plays 0.5 s and gives 50, and 3.5 s in one of 3 s
	// gives 30. A time that falls exactly on an inner key already belongs to the next segment, so
	// 1/60 s expects next key 2.
	const TimelinePlayCase aCases[] = {
	    {"linear, clamped or wrapped past the end",
	     {{0, 0, 0, 0, 50, 0.0f}, {60, 0, 0, 0, 50, 100.0f}},
	     {{0.25f, false, 25.0f, 1}, {1.0f, false, 100.0f, 1}, {2.5f, true, 50.0f, 1}, {2.5f, false, 100.0f, 1},
	      {0.0f, false, 0.0f, 1}}},
	    {"keys one frame apart hold; the last value only at the end",
	     {{0, 0, 0, 0, 50, 10.0f}, {1, 0, 0, 0, 50, 20.0f}, {2, 0, 0, 0, 50, 30.0f}},
	     {{0.5f / 60.0f, false, 10.0f, 1}, {1.0f / 60.0f, false, 20.0f, 2}, {1.5f / 60.0f, false, 20.0f, 2},
	      {2.0f / 60.0f, false, 30.0f, 2}}},
	    {"hold keys keep the earlier value, the last segment switches at the end",
	     {{0, 1, 0, 0, 50, 10.0f}, {60, 1, 0, 0, 50, 50.0f}, {120, 0, 0, 0, 50, 90.0f}},
	     {{0.9f, false, 10.0f, 1}, {1.5f, false, 50.0f, 2}, {1.99f, false, 50.0f, 2}, {2.0f, false, 90.0f, 2}}},
	    {"the first eased segment with the constructed ease bytes uses the constructed curve",
	     {{0, 2, 0, 0, 50, 0.0f}, {60, 0, 0, 0, 50, 100.0f}},
	     {{0.25f, false, 100.0f * ConstructedEase(0.25f), 1}, {0.5f, false, 12.5f, 1}}},
	    {"other ease bytes rebuild the curve, and going back to 0, 0, 50 rebuilds it again",
	     // In 100 and out -100 turn both tangents flat: y = t^3.
	     {{0, 2, 100, -100, 100, 0.0f}, {60, 2, 0, 0, 50, 100.0f}, {120, 0, 0, 0, 50, 200.0f}},
	     {{0.5f, false, 12.5f, 1}, {1.5f, false, 100.0f + 100.0f * fRebuiltAtHalf, 2}, {0.25f, false, 1.5625f, 1}}},
	    {"a backward seek searches from the first key",
	     {{0, 0, 0, 0, 50, 0.0f}, {60, 0, 0, 0, 50, 60.0f}, {120, 0, 0, 0, 50, 120.0f}, {180, 0, 0, 0, 50, 180.0f}},
	     {{2.5f, false, 150.0f, 3}, {0.25f, false, 15.0f, 1}, {1.5f, false, 90.0f, 2}, {3.5f, true, 30.0f, 1}}},
	};
	for (const TimelinePlayCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// New for each case, so no key position or rebuilt curve carries over from the case
		// before.
		TXUITimeline oTimeline;
		Load(WidthTimeline(m_uiBox, rCase.m_vecKeys), oTimeline);
		EXPECT_EQ(oTimeline.GetControlledElement(), m_pBox);
		EXPECT_FLOAT_EQ(oTimeline.GetEndTime(), float(rCase.m_vecKeys.back().m_uiFrame) / 60.0f);
		for (const TimelineStep& rStep : rCase.m_vecSteps) {
			SCOPED_TRACE(rStep.m_fTime);
			// Emptied before each step, so the single call expected below is this step's own.
			m_pBox->m_vecCalls.clear();
			oTimeline.SetTime(rStep.m_fTime, rStep.m_bLoop);
			oTimeline.Update();
			EXPECT_EQ(oTimeline.GetNextKey(), rStep.m_uiNextKey);
			ASSERT_EQ(m_pBox->m_vecCalls.size(), 1u);
			const TimelineRecordingElement::Call& rCall = m_pBox->m_vecCalls[0];
			EXPECT_TRUE(rCall.m_bFloat);
			EXPECT_EQ(rCall.m_uiObject, 0u);
			EXPECT_EQ(rCall.m_uiProp, TUINT32(XURXUIElementData::Prop_Width));
			EXPECT_NEAR(rCall.Value(), rStep.m_fWidth, kTimelineValueTolerance);
			// A sixth is about 0.167, so 0.2 allows for a whole lost step of the stored width.
			EXPECT_NEAR(m_pBox->GetWidth(), rStep.m_fWidth, 0.2f); // kept in sixths of a pixel
		}
	}
}

// Reset applies the first key (after 0, t 0) through the same choice of operation and stops;
// a stopped timeline applies nothing.
TEST_F(TXUITimelineTest, ResetAppliesTheFirstKeyAndStops)
{
	TXUITimeline oTimeline;
	// -1 is the time of a timeline that is not playing, before the first SetTime as well as after
	// Reset.
	EXPECT_EQ(oTimeline.GetCurrentTime(), -1.0f);
	// The first key is at frame 10 and not at 0, so Reset is seen to apply that key itself and not
	// a value for time 0. Show goes from 1 to 0 along with the width.
	Load(WidthTimeline(m_uiBox, {{10, 0, 0, 0, 50, 40.0f}, {70, 0, 0, 0, 50, 0.0f}}, true), oTimeline);
	oTimeline.SetTime(0.9f, false);
	oTimeline.Update();
	ASSERT_EQ(m_pBox->m_vecCalls.size(), 2u);
	EXPECT_FALSE(m_pBox->m_vecCalls[1].m_bFloat); // Show is stepped
	// 0.9 s is frame 54, inside the segment. A stepped property still gets both key values, and
	// the element chooses by t.
	EXPECT_EQ(m_pBox->m_vecCalls[1].m_uiFrom, 1u);
	EXPECT_EQ(m_pBox->m_vecCalls[1].m_uiTo, 0u);

	m_pBox->m_vecCalls.clear();
	oTimeline.Reset();
	ASSERT_EQ(m_pBox->m_vecCalls.size(), 2u);
	EXPECT_EQ(m_pBox->m_vecCalls[0].m_fFrom, 40.0f);
	// Reset sends the second key as the end value too; with t 0 it has no effect on the width.
	EXPECT_EQ(m_pBox->m_vecCalls[0].m_fTo, 0.0f);
	EXPECT_EQ(m_pBox->m_vecCalls[0].m_fT, 0.0f);
	EXPECT_EQ(m_pBox->m_vecCalls[1].m_uiFrom, 1u);
	EXPECT_EQ(m_pBox->m_vecCalls[1].m_fT, 0.0f);
	EXPECT_NEAR(m_pBox->GetWidth(), 40.0f, 0.2f);
	// Show is applied as its start value 1, since t 0 has not reached the next key.
	EXPECT_TRUE(m_pBox->GetFlag(T2GUIElement::FLAGS_VISIBLE));
	EXPECT_EQ(oTimeline.GetCurrentTime(), -1.0f);
	// Back to 0, while a playing timeline has at least 1 here.
	EXPECT_EQ(oTimeline.GetNextKey(), 0u);

	m_pBox->m_vecCalls.clear();
	oTimeline.Update();
	EXPECT_TRUE(m_pBox->m_vecCalls.empty());
}

// A retargeted timeline sends every value to the retarget element one class level up; a
// timeline whose controlled id names no element below its owner drives nothing.
TEST_F(TXUITimelineTest, RetargetAndUnboundTimelines)
{
	TXUITimeline oTimeline;
	Load(WidthTimeline(m_uiBox, {{0, 0, 0, 0, 50, 0.0f}, {60, 0, 0, 0, 50, 100.0f}}, true), oTimeline);
	TimelineRecordingElement oScene(u"Scene");
	oTimeline.SetRetargetElement(&oScene);
	oTimeline.SetTime(0.5f, false);
	oTimeline.Update();
	EXPECT_TRUE(m_pBox->m_vecCalls.empty());
	ASSERT_EQ(oScene.m_vecCalls.size(), 2u);
	// The box would get object 0 for the same property. The higher number points past the retarget
	// element's own level, so the recorder logs the call without applying it.
	EXPECT_EQ(oScene.m_vecCalls[0].m_uiObject, 1u);
	EXPECT_EQ(oScene.m_vecCalls[0].m_uiProp, TUINT32(XURXUIElementData::Prop_Width));
	EXPECT_EQ(oScene.m_vecCalls[1].m_uiObject, 1u);
	oScene.m_vecCalls.clear();
	// Reset has to follow the retarget as well, or the first key would land on the box.
	oTimeline.Reset();
	EXPECT_EQ(oScene.m_vecCalls.size(), 2u);
	EXPECT_TRUE(m_pBox->m_vecCalls.empty());

	// Has no children, so the id "Box" cannot be found below it.
	TimelineRecordingElement oOtherOwner(u"Elsewhere");
	TXUITimeline oUnbound;
	// Create still succeeds without a controlled element; the timeline just has no target.
	EXPECT_TRUE(oUnbound.Create(&m_oResource, &m_pRecord->GetTimelines()[0], &oOtherOwner));
	EXPECT_EQ(oUnbound.GetControlledElement(), nullptr);
	// The end time comes from the keys, 60 frames or 1 s, and needs no element.
	EXPECT_EQ(oUnbound.GetEndTime(), 1.0f);
	oUnbound.SetTime(0.5f, false);
	oUnbound.Update();
	oUnbound.Reset();
	EXPECT_TRUE(oOtherOwner.m_vecCalls.empty());
	EXPECT_TRUE(m_pBox->m_vecCalls.empty());
}
