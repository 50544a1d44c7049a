// The progress bar: the body timeline parked at the value, the value's text in the presenters of
// data index 1, clamping, signed keys, an empty range and the record's range checks.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUIProgressBar.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUIProgressBarData.h"
#include "engine/XUI/XURXUITextPresenterData.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using namespace UiTest;
using VarenFormats::XURBlockSpec;

namespace {

// Frames of the bodies' timelines: 2 s.
constexpr uint32_t kTXUIProgressBodyFrames = 120;

// A body group of that id whose timeline fades its child "Fill" over two seconds, and a text
// presenter "Value" of data index 1, for a skin visual.
std::vector<XURBlockSpec> TXUIProgressBodyChildren(UiDriver& a_rUi, const std::u16string& a_strBody)
{
	// The body holds a single image, Fill, and both are written against UI_SKIN_FILE, as is the
	// timeline below that names Fill as its target. The strings must come from the skin's file,
	// because the whole list becomes a skin visual.
	XURBlockSpec oBody = a_rUi.Element(u"XuiGroup", a_strBody, {0, 0, 200, 20}, {UiDriver::Absent()},
	                                   {a_rUi.Element(u"XuiImage", u"Fill", {0, 0, 200, 20}, {UiDriver::Absent()}, {},
	                                                  UI_SKIN_FILE)},
	                                   UI_SKIN_FILE);
	VarenFormats::XURTimelineSpec oTimeline;
	oTimeline.m_uiControlled = a_rUi.S(u"Fill", UI_SKIN_FILE);
	oTimeline.m_vecProps.push_back({(1u << 16) | (XURXUIElementData::Prop_Opacity << 8), std::nullopt});
	for (uint32_t uiFrame : {0u, kTXUIProgressBodyFrames}) {
		VarenFormats::XURKeyframeSpec oKey;
		oKey.m_uiTime = uiFrame;
		// Opacity is the frame over the length: frame 0 gives 0 / 120 = 0 and frame 120 gives 120
		// / 120 = 1, so the ramp spans the whole timeline.
		oKey.m_oValues.Float(float(uiFrame) / float(kTXUIProgressBodyFrames));
		oTimeline.m_vecKeyframes.push_back(std::move(oKey));
	}
	// The timeline goes into the body after its last keyframe is in place and before the body is
	// copied into the returned list; a later change would not reach the skin.
	oBody.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
	XURBlockSpec oValue = a_rUi.Element(u"XuiTextPresenter", u"Value", {0, 0, 50, 20},
	                                    {UiDriver::Level({{XURXUITextPresenterData::Prop_DataAssociation, 1, 4}})},
	                                    {}, UI_SKIN_FILE);
	return {oBody, oValue};
}

// Reads the text from the presenter in the control's visual, not from the bar's own getter, so it
// proves that the value reached the display. The casts are unchecked: pass a control that has a
// visual, whose Value child is a text presenter. A missing child and a null text both come back as
// an empty string.
std::u16string TXUIProgressShown(TXUIElement* a_pControl)
{
	TXUIControl* pControl = static_cast<TXUIControl*>(a_pControl);
	TXUIElement* pValue = pControl->GetVisual()->FindChildElement(u"Value");
	const TWCHAR* wszText = pValue != nullptr ? static_cast<TXUITextPresenter*>(pValue)->GetText() : nullptr;
	return wszText != nullptr ? std::u16string(wszText) : u"";
}

// Shows two bars in one scene. Bar takes the skin visual built above and has a body to park; Plain
// names another visual and starts with a value of 30 from its record.
class TXUIProgressBarTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The visual and the scene are added before Load, and the elements can be fetched once
		// Show has built the scene. A failed assertion here makes the test body be skipped, so the
		// tests use m_pBar without checking it.
		m_oUi.AddSkinVisual(u"XuiProgressBar", UiDriver::StandardFrames(), TXUIProgressBodyChildren(m_oUi, u"ProgressBody"));
		UiControlProps oPlain;
		oPlain.m_strVisual = u"XuiControl";
		m_oUi.AddScene(m_oUi.Scene(
		    u"Loading", {m_oUi.Control(u"XuiProgressBar", u"Bar", {100, 100, 200, 20}),
		                 m_oUi.Control(u"XuiProgressBar", u"Plain", {100, 200, 200, 20}, oPlain,
		                               {UiDriver::Level({{XURXUIProgressBarData::Prop_Value, 30, 4}})})}));
		ASSERT_TRUE(m_oUi.Load());
		ASSERT_NE(m_oUi.Show(u"Loading"), nullptr);
		m_pBar = m_oUi.Get<TXUIProgressBar>(u"Bar");
		ASSERT_NE(m_pBar, nullptr);
		ASSERT_NE(m_pBar->GetBodyTimeline(), nullptr);
	}

	UiDriver m_oUi;
	TXUIProgressBar* m_pBar = nullptr;
};

} // namespace

TEST_F(TXUIProgressBarTest, TheValueParksTheBodyAlongItsTimelineAndShowsItsText)
{
	// Positions are measured from the body's start time rather than from zero, so the test does
	// not depend on where the body's section begins.
	TXUITimelineControl* pBody = m_pBar->GetBodyTimeline();
	const float fStart = m_pBar->GetBodyStartTime();
	EXPECT_NEAR(pBody->GetDuration(), 2.0f, 1e-4f);
	EXPECT_EQ(TXUIProgressShown(m_pBar), u"0");

	// In the default range 0 to 100, 50 is half way, and half of the 2 s timeline puts the body 1
	// s past its start.
	m_pBar->SetValue(50);
	EXPECT_EQ(m_pBar->GetValue(), 50);
	EXPECT_NEAR(pBody->GetTime(), fStart + 1.0f, 1e-4f);
	EXPECT_EQ(TXUIProgressShown(m_pBar), u"50");
	// Focus changes of the bar leave the body where it is.
	m_pBar->SetFocus(TTRUE, TFALSE, TFALSE);
	// The ticks give a timeline started by the focus change time to run; a body that was playing
	// would have left the parked time by now.
	m_oUi.Tick(30);
	EXPECT_NEAR(pBody->GetTime(), fStart + 1.0f, 1e-4f);

	// 150 is clamped to the maximum of 100, which parks the body at the far end, 2 s past the
	// start.
	m_pBar->SetValue(150);
	EXPECT_EQ(m_pBar->GetValue(), 100);
	EXPECT_NEAR(pBody->GetTime(), fStart + 2.0f, 1e-4f);
	EXPECT_EQ(TXUIProgressShown(m_pBar), u"100");
	// The same excessive value once more: the request differs from the stored 100, yet value and
	// text must stay as they are.
	m_pBar->SetValue(150);
	EXPECT_EQ(m_pBar->GetValue(), 100);
	EXPECT_EQ(TXUIProgressShown(m_pBar), u"100");
}

TEST_F(TXUIProgressBarTest, KeysAreSignedAndAnEmptyRangeParksTheBodyAtItsStart)
{
	// The keys travel as unsigned words but count as signed: half way from -10 to 30 is -10 + 0.5
	// * 40 = 10.
	m_pBar->ApplyTimelineProp(m_oUi.Resource(), 0, XURXUIProgressBarData::Prop_Value, uint32_t(-10), 30, 0.5f);
	EXPECT_EQ(m_pBar->GetValue(), 10);
	// Both keys are -20, so the result is -20 before clamping and 0 after it.
	m_pBar->ApplyTimelineProp(m_oUi.Resource(), 0, XURXUIProgressBarData::Prop_Value, uint32_t(-20), uint32_t(-20), 0.0f);
	EXPECT_EQ(m_pBar->GetValue(), 0);
	// The range has no keys; the setters store the bound only.
	m_pBar->ApplyTimelineProp(m_oUi.Resource(), 0, XURXUIProgressBarData::Prop_RangeMax, 7, 7, 0.0f);
	EXPECT_EQ(m_pBar->GetRangeMax(), 100);

	// Moving the bounds does not clamp the stored value again: it stays 0, below the new minimum
	// of 50, until the next SetValue.
	m_pBar->SetRangeMin(50);
	m_pBar->SetRangeMax(50);
	EXPECT_EQ(m_pBar->GetValue(), 0);
	m_pBar->SetValue(60);
	EXPECT_EQ(m_pBar->GetValue(), 50);
	// With both bounds at 50 the fraction along the range would be 0 / 0, so the empty range needs
	// its own answer: the body's start.
	EXPECT_TRUE(std::isfinite(m_pBar->GetBodyTimeline()->GetTime()));
	EXPECT_NEAR(m_pBar->GetBodyTimeline()->GetTime(), m_pBar->GetBodyStartTime(), 1e-4f);
}

TEST_F(TXUIProgressBarTest, WithoutABodyTheValueIsClampedAndNothingIsShown)
{
	TXUIProgressBar* pPlain = m_oUi.Get<TXUIProgressBar>(u"Plain");
	ASSERT_NE(pPlain, nullptr);
	EXPECT_EQ(pPlain->GetBody(), nullptr);
	EXPECT_EQ(pPlain->GetValue(), 30);
	pPlain->SetValue(-5);
	EXPECT_EQ(pPlain->GetValue(), 0);
	// The value is now 0 but the text still reads 30: without a body, SetValue does not renew the
	// text.
	EXPECT_EQ(T2String16::Compare(pPlain->GetValueText(), u"30"), 0);
}

TEST(TXUIProgressBarRecord, AnInvertedRangeIsRefusedAndAValueOutsideIsClamped)
{
	// One range and value as written to the record, and what reading must give. A null m_szReport
	// means that no assertion may fire; otherwise it is text that the report must contain.
	// m_iStored is not looked at when m_bLoads is false.
	struct RangeCase
	{
		int32_t m_iMin;
		int32_t m_iMax;
		int32_t m_iValue;
		bool m_bLoads;
		int32_t m_iStored;
		const char* m_szReport;
	};
	// In turn: a plain range; a value of 0 above the maximum of -10, reported and clamped to -10;
	// an empty range, reported but loaded; and an inverted range, reported and refused.
	const RangeCase aTXUIProgressRanges[] = {
	    {0, 100, 40, true, 40, nullptr},
	    {-50, -10, 0, true, -10, "m_iValue >= m_iRangeMin"},
	    {5, 5, 5, true, 5, "m_iRangeMax > m_iRangeMin"},
	    {10, 0, 5, false, 0, "m_iRangeMax > m_iRangeMin"},
	};
	for (const RangeCase& rCase : aTXUIProgressRanges) {
		SCOPED_TRACE(rCase.m_iMin);
		VarenFormats::XURTables oTables;
		XURBlockSpec oBlock;
		oBlock.m_uiType = oTables.String(u"XuiProgressBar");
		VarenFormats::XURLevelSpec oControl{true, 0, 2, {}};
		// The levels run from base to derived: element, control, then the progress bar's own three
		// properties. The signed numbers are stored as their unsigned bit patterns.
		oBlock.m_vecLevels = {VarenFormats::MakeElementLevel({}), oControl,
		                      UiDriver::Level({{XURXUIProgressBarData::Prop_RangeMin, uint32_t(rCase.m_iMin), 4},
		                                       {XURXUIProgressBarData::Prop_RangeMax, uint32_t(rCase.m_iMax), 4},
		                                       {XURXUIProgressBarData::Prop_Value, uint32_t(rCase.m_iValue), 4}})};
		TXUIResource oResource;
		ASSERT_TRUE(XURTest::LoadTestTables(oResource, oTables));
		std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oBlock);
		TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
		// The capture opens right before the read, so reports from building the tables are not
		// counted.
		VarenTest::AssertCapture oCapture;
		XURXUIObjectData* pRecord = XURXUIObjectData::ReadBlock(&oResource, oReader, TNULL);
		ASSERT_EQ(pRecord != nullptr, rCase.m_bLoads);
		EXPECT_EQ(oCapture.Count() != 0, rCase.m_szReport != nullptr);
		if (rCase.m_szReport != nullptr) {
			EXPECT_TRUE(oCapture.Saw(rCase.m_szReport));
		}
		// The refused record ends its case here, since there is nothing to attach or compare.
		if (pRecord == nullptr) continue;
		oResource.SetRoot(pRecord);
		EXPECT_EQ(static_cast<XURXUIProgressBarData*>(pRecord)->m_iValue, rCase.m_iStored);
	}
}
