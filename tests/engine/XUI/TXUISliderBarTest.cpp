// The slider: steps by command, the body parked along the segment of its look, a mouse drag that
// captures input and maps the pointer over the whole range, keyed values and a slider scaled to
// nothing.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/GUI/T2GUITransform.h"
#include "engine/Input/TInputDXDeviceMouse.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUISliderBar.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUISliderBarData.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using namespace UiTest;
using VarenFormats::XURBlockSpec;

namespace {

// The body's looks: "Normal" from frame 0, "Focus" from frame 100, each 100 frames long.
constexpr uint32_t kTXUISliderFocusFrame = 100;
// Allows for rounding when frames are turned into seconds and values into times along the segment.
constexpr float kTXUISliderTolerance = 1e-4f;

// A "SliderBody" group with the two segments over its child "Thumb".
XURBlockSpec TXUISliderBody(UiDriver& a_rUi)
{
	// The group and its image go into the skin file, as do the frame names and the timeline's
	// target, so that the names are looked up in the same file as the body.
	XURBlockSpec oBody = a_rUi.Element(u"XuiGroup", u"SliderBody", {0, 0, 200, 20}, {UiDriver::Absent()},
	                                   {a_rUi.Element(u"XuiImage", u"Thumb", {0, 0, 10, 20}, {UiDriver::Absent()}, {},
	                                                  UI_SKIN_FILE)},
	                                   UI_SKIN_FILE);
	const std::pair<const char16_t*, uint32_t> aFrames[] = {
	    {u"Normal", 0}, {u"EndNormal", 99}, {u"Focus", kTXUISliderFocusFrame}, {u"EndFocus", 199}};
	// The slider finds its segments by these names. Each look has a start and an end frame, and
	// the start of "Focus" is where the focused body's times are counted from.
	for (const auto& [wszName, uiFrame] : aFrames) {
		VarenFormats::XURNamedFrameSpec oFrame;
		oFrame.m_uiName = a_rUi.S(wszName, UI_SKIN_FILE);
		oFrame.m_uiFrame = uiFrame;
		oBody.m_vecNamedFrames.push_back(oFrame);
	}
	VarenFormats::XURTimelineSpec oTimeline;
	oTimeline.m_uiControlled = a_rUi.S(u"Thumb", UI_SKIN_FILE);
	oTimeline.m_vecProps.push_back({(1u << 16) | (XURXUIElementData::Prop_Opacity << 8), std::nullopt});
	// Both keys hold an opacity of 1, so the thumb looks the same throughout. They are there to
	// give the timeline a length that covers both segments.
	for (uint32_t uiFrame : {0u, 2 * kTXUISliderFocusFrame}) {
		VarenFormats::XURKeyframeSpec oKey;
		oKey.m_uiTime = uiFrame;
		oKey.m_oValues.Float(1.0f);
		oTimeline.m_vecKeyframes.push_back(std::move(oKey));
	}
	oBody.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
	return oBody;
}

// The slider level of a range, step, value and orientation.
VarenFormats::XURLevelSpec TXUISliderLevel(int32_t a_iMin, int32_t a_iMax, int32_t a_iStep, int32_t a_iValue,
                                           bool a_bVertical = false)
{
	// The casts keep the bit pattern of a negative number, so a range or step below zero can be
	// written the same way.
	return UiDriver::Level({{XURXUISliderBarData::Prop_RangeMin, uint32_t(a_iMin), 4},
	                        {XURXUISliderBarData::Prop_RangeMax, uint32_t(a_iMax), 4},
	                        {XURXUISliderBarData::Prop_Value, uint32_t(a_iValue), 4},
	                        {XURXUISliderBarData::Prop_Step, uint32_t(a_iStep), 4},
	                        {XURXUISliderBarData::Prop_Vertical, a_bVertical ? 1u : 0u, 1}});
}

// "Volume" 0..10 step 2 at 9 (focused), "Height" vertical 0..10 at 5, "Bright" 5..10 at 7.
class TXUISliderBarTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The skin visual and the scene both have to be added before Load, and the scene can only
		// be shown after it.
		m_oUi.AddSkinVisual(u"XuiSlider", UiDriver::StandardFrames(), {TXUISliderBody(m_oUi)});
		m_oUi.AddScene(m_oUi.Scene(
		    u"Settings",
		    {m_oUi.Control(u"XuiSlider", u"Volume", {100, 100, 200, 20}, {}, {TXUISliderLevel(0, 10, 2, 9)}),
		     m_oUi.Control(u"XuiSlider", u"Height", {100, 200, 20, 200}, {}, {TXUISliderLevel(0, 10, 1, 5, true)}),
		     m_oUi.Control(u"XuiSlider", u"Bright", {100, 450, 200, 20}, {}, {TXUISliderLevel(5, 10, 1, 7)})},
		    u"Volume"));
		ASSERT_TRUE(m_oUi.Load());
		ASSERT_NE(m_oUi.Show(u"Settings"), nullptr);
	}
	// The last input device is static. It is reset because a test may have set it to a mouse that
	// no longer exists, which would make a later Accept look like a mouse press.
	void TearDown() override { TXUIPointerInputListener::SetLastUIInputDevice(-1); }

	TXUISliderBar* Slider(const char16_t* a_wszId) { return m_oUi.Get<TXUISliderBar>(a_wszId); }
	// The screen point of a local point of the slider (its centre is the origin).
	static void ScreenPoint(TXUISliderBar* a_pSlider, float a_fX, float a_fY, int& a_riX, int& a_riY)
	{
		T2GUITransform oScreen;
		a_pSlider->GetScreenTransform(&oScreen);
		TVector2 vScreen;
		oScreen.Transform(TVector2(a_fX, a_fY), vScreen);
		// The pointer moves in whole pixels, so the point is rounded to the nearest one and not
		// cut off towards zero.
		a_riX = int(std::lround(vScreen.x));
		a_riY = int(std::lround(vScreen.y));
	}

	UiDriver m_oUi;
};

} // namespace

TEST_F(TXUISliderBarTest, CommandsStepAlongItsAxisWithinTheRange)
{
	TXUISliderBar* pVolume = Slider(u"Volume");
	ASSERT_NE(pVolume, nullptr);
	// The driver's commands reach "Volume" only because it has the focus, so this has to hold
	// before any is sent.
	ASSERT_EQ(pVolume->GetState(), TXUIElement::STATE_FOCUSED);
	EXPECT_EQ(pVolume->GetValue(), 9);
	EXPECT_EQ(T2String16::Compare(pVolume->GetValueText(), u"9"), 0);

	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_RIGHT, 0));
	// 9 + 2 would be 11, so the value stops at 10. The next step starts from there and gives 8,
	// not 7.
	EXPECT_EQ(pVolume->GetValue(), 10);
	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_LEFT, 0));
	EXPECT_EQ(pVolume->GetValue(), 8);
	EXPECT_EQ(T2String16::Compare(pVolume->GetValueText(), u"8"), 0);
	// A horizontal slider returns false for up and down and leaves its value alone.
	EXPECT_FALSE(pVolume->HandleButtonDown(TXUIScene::BUTTON_UP, 0));
	EXPECT_FALSE(pVolume->HandleButtonDown(TXUIScene::BUTTON_DOWN, 0));
	// Accept from a key or pad starts no drag.
	EXPECT_FALSE(pVolume->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0));
	EXPECT_FALSE(pVolume->IsDragging());

	TXUISliderBar* pHeight = Slider(u"Height");
	ASSERT_NE(pHeight, nullptr);
	EXPECT_TRUE(pHeight->HandleButtonDown(TXUIScene::BUTTON_UP, 0));
	// On a vertical slider up lowers the value and down raises it, so 5 goes to 4 and back.
	EXPECT_EQ(pHeight->GetValue(), 4);
	EXPECT_TRUE(pHeight->HandleButtonDown(TXUIScene::BUTTON_DOWN, 0));
	EXPECT_EQ(pHeight->GetValue(), 5);
	EXPECT_FALSE(pHeight->HandleButtonDown(TXUIScene::BUTTON_RIGHT, 0));
}

TEST_F(TXUISliderBarTest, TheBodyStandsOnTheSegmentOfTheCurrentLook)
{
	TXUISliderBar* pHeight = Slider(u"Height");
	ASSERT_NE(pHeight, nullptr);
	ASSERT_NE(pHeight->GetBodyTimeline(), nullptr);
	const float fFocus = float(kTXUISliderFocusFrame) * TXUITimelineControl::SECONDS_PER_FRAME;
	EXPECT_NEAR(pHeight->GetNormalTime(), 0.0f, kTXUISliderTolerance);
	EXPECT_NEAR(pHeight->GetFocusTime(), fFocus, kTXUISliderTolerance);
	// The value 5 is halfway through 0..10, so the body stands at half of the segment's length,
	// 0.8333333 seconds.
	EXPECT_NEAR(pHeight->GetBodyTimeline()->GetTime(), 0.8333333f, kTXUISliderTolerance);

	pHeight->SetFocus(TTRUE, TFALSE, TTRUE);
	// Only the start of the segment changes with the look. The offset of 0.8333333 is the same and
	// is now counted from the first frame of "Focus".
	EXPECT_NEAR(pHeight->GetBodyTimeline()->GetTime(), fFocus + 0.8333333f, kTXUISliderTolerance);
	m_oUi.Tick(20);
	// The time is unchanged after 20 ticks, so the body is parked and does not play along its
	// segment.
	EXPECT_NEAR(pHeight->GetBodyTimeline()->GetTime(), fFocus + 0.8333333f, kTXUISliderTolerance);
	pHeight->SetFocus(TFALSE, TFALSE, TTRUE);
	EXPECT_NEAR(pHeight->GetBodyTimeline()->GetTime(), 0.8333333f, kTXUISliderTolerance);
}

TEST_F(TXUISliderBarTest, AMousePressDragsOverTheWholeRangeUntilTheButtonIsReleased)
{
	TXUISliderBar* pBright = Slider(u"Bright");
	ASSERT_NE(pBright, nullptr);
	TInputDXDeviceMouse oMouse;
	// Accept starts a drag only when the last input came from a mouse, so the device must be set
	// before the button goes down.
	TXUIPointerInputListener::SetLastUIInputDevice(oMouse.GetRegistryIndex());

	EXPECT_TRUE(pBright->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0));
	EXPECT_TRUE(pBright->IsDragging());
	EXPECT_EQ(TXUI::GetSingleton()->GetCapturedControl(), pBright);

	struct DragCase
	{
		float m_fLocalX;
		int m_iValue;
	};
	// RangeMin + span x fraction, rounded: the left edge is RangeMin, not 0.
	const DragCase aTXUISliderDrags[] = {{-100.0f, 5}, {10.0f, 8}, {100.0f, 10}, {-400.0f, 5}, {45.0f, 9}};
	// The slider is 200 wide with its origin at the centre, so x = 10 is 110 / 200 = 0.55 of the
	// way. Over the span of 5 that is 2.75, rounded to 3, which gives 8. At x = 45, 3.625 rounds
	// to 4 and gives 9, and -400 is held at the left end.
	for (const DragCase& rCase : aTXUISliderDrags) {
		SCOPED_TRACE(rCase.m_fLocalX);
		int iX, iY;
		ScreenPoint(pBright, rCase.m_fLocalX, 0.0f, iX, iY);
		EXPECT_TRUE(m_oUi.PointerMove(iX, iY));
		EXPECT_EQ(pBright->GetValue(), rCase.m_iValue);
	}
	// Commands go to the captured slider alone, not to the focused one.
	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_LEFT, 0));
	// The last drag left the value at 9, and one step of 1 to the left makes it 8.
	EXPECT_EQ(pBright->GetValue(), 8);
	EXPECT_EQ(Slider(u"Volume")->GetValue(), 9);

	// Another button neither ends the drag nor counts as handled. Only button 0 releases the
	// capture.
	EXPECT_FALSE(m_oUi.PointerButton(1));
	EXPECT_TRUE(m_oUi.PointerButton(0));
	EXPECT_FALSE(pBright->IsDragging());
	EXPECT_EQ(TXUI::GetSingleton()->GetCapturedControl(), nullptr);
	// Once the drag is over, a move is turned down even when it is passed straight to the slider.
	EXPECT_FALSE(pBright->HandlePointerMove(0, 0, 0));
}

TEST_F(TXUISliderBarTest, ASliderScaledToNothingIgnoresThePointer)
{
	TXUISliderBar* pBright = Slider(u"Bright");
	ASSERT_NE(pBright, nullptr);
	TInputDXDeviceMouse oMouse;
	TXUIPointerInputListener::SetLastUIInputDevice(oMouse.GetRegistryIndex());
	ASSERT_TRUE(pBright->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0));
	pBright->SetScale(0.0f, 0.0f);
	VarenTest::AssertCapture oCapture;
	// With a scale of 0 every local point falls on the same screen point, so a pointer position
	// cannot be mapped back to a fraction of the range. The move is refused and the value stays at
	// 7.
	EXPECT_FALSE(pBright->HandlePointerMove(10, 10, 0));
	EXPECT_EQ(pBright->GetValue(), 7);
	// Losing focus ends the drag but keeps the capture until the button comes up.
	pBright->SetFocus(TTRUE, TFALSE, TTRUE);
	// The focus is given just before so that this call really takes it away.
	pBright->SetFocus(TFALSE, TFALSE, TTRUE);
	EXPECT_FALSE(pBright->IsDragging());
	EXPECT_EQ(TXUI::GetSingleton()->GetCapturedControl(), pBright);
	EXPECT_TRUE(m_oUi.PointerButton(0));
	// The release still reaches the slider through the capture although no drag is running, and
	// frees the input for other controls.
	EXPECT_EQ(TXUI::GetSingleton()->GetCapturedControl(), nullptr);
}

TEST_F(TXUISliderBarTest, KeysAreStoredAsTheyStandAndTheRangeTakesNone)
{
	TXUISliderBar* pVolume = Slider(u"Volume");
	ASSERT_NE(pVolume, nullptr);
	const float fTime = pVolume->GetBodyTimeline()->GetTime();
	pVolume->ApplyTimelineProp(m_oUi.Resource(), 0, XURXUISliderBarData::Prop_Value, 40, 60, 0.5f);
	// Halfway between 40 and 60 is 50. It is stored as it is, past the maximum of 10, and neither
	// the text nor the body follows.
	EXPECT_EQ(pVolume->GetValue(), 50);
	EXPECT_EQ(T2String16::Compare(pVolume->GetValueText(), u"9"), 0);
	EXPECT_NEAR(pVolume->GetBodyTimeline()->GetTime(), fTime, kTXUISliderTolerance);

	pVolume->ApplyTimelineProp(m_oUi.Resource(), 0, XURXUISliderBarData::Prop_Step, uint32_t(-4), 0, 0.5f);
	// The keys are mixed as signed numbers: half of -4 is -2. Read as unsigned, the same bits
	// would give 2147483646.
	EXPECT_EQ(pVolume->GetStep(), -2);
	pVolume->ApplyTimelineProp(m_oUi.Resource(), 0, XURXUISliderBarData::Prop_AccelInc, 3, 3, 0.0f);
	EXPECT_EQ(pVolume->GetAccelInc(), 3);
	pVolume->ApplyTimelineProp(m_oUi.Resource(), 0, XURXUISliderBarData::Prop_Vertical, 0, 1, 1.0f);
	// From here on the slider answers to up and down, which the steps below rely on.
	EXPECT_TRUE(pVolume->IsVertical());
	pVolume->ApplyTimelineProp(m_oUi.Resource(), 0, XURXUISliderBarData::Prop_RangeMax, 3, 3, 0.0f);
	// A key for the maximum is ignored. If 3 were taken, the clamped results below would be 3 and
	// not 10.
	EXPECT_EQ(pVolume->GetRangeMax(), 10);
	// Stepping from an unclamped value clamps it.
	EXPECT_TRUE(pVolume->HandleButtonDown(TXUIScene::BUTTON_DOWN, 0));
	// Down adds the step of -2 to 50, and 48 is then brought back to the maximum.
	EXPECT_EQ(pVolume->GetValue(), 10);

	// The most negative step goes up by its whole size without wrapping.
	pVolume->ApplyTimelineProp(m_oUi.Resource(), 0, XURXUISliderBarData::Prop_Step, 0x80000000u, 0x80000000u, 0.0f);
	pVolume->SetValue(3);
	EXPECT_TRUE(pVolume->HandleButtonDown(TXUIScene::BUTTON_UP, 0));
	// Up subtracts the step: 3 + 2147483648 does not fit in a signed 32-bit number, and wrapping
	// would give a negative value clamped to 0. The result of 10 shows that it did not wrap.
	EXPECT_EQ(pVolume->GetValue(), 10);
	// A keyed value past the range leaves the body at the end of its segment.
	pVolume->ApplyTimelineProp(m_oUi.Resource(), 0, XURXUISliderBarData::Prop_Value, 1000, 1000, 0.0f);
	// A keyed value does not move the body by itself. The change of look is what makes it take its
	// place again, on the "Normal" segment.
	pVolume->SetFocus(TFALSE, TFALSE, TTRUE);
	EXPECT_NEAR(pVolume->GetBodyTimeline()->GetTime(), TXUISliderBar::SEGMENT_SECONDS, kTXUISliderTolerance);
}
