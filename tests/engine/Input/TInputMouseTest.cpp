/*
 * Drives a mouse device through a scripted backend and checks the events and state it yields frame
 * by frame. A test queues raw items on the scripted mouse, calls Frame() to have them read, then
 * looks at the event count Frame() returns, the collected events and the device's getters. Items
 * must be pushed before the Frame() that is to see them. Create() has to run first, because it
 * sets m_pMouse and builds the interface.
 */
#include <gtest/gtest.h>

#include "engine/Input/TInputDXDeviceMouse.h"
#include "tests/engine/Input/InputTestSupport.h"

using namespace Varen;
using VarenTest::InputTest;

namespace {

class MouseTest : public InputTest
{
protected:
	TInputDXDeviceMouse& Create(TUINT32 a_uiGranularity = 120)
	{
		// The mouse joins the backend before the interface is created, so that the interface finds
		// it as device 0.
		m_pMouse = &m_oBackend.AddMouse();
		m_pMouse->m_uiGranularity = a_uiGranularity;
		TInputDXInterface& rInterface = CreateInterface();
		Frame();
		return *rInterface.GetDeviceByIndex<TInputDXDeviceMouse>(0);
	}

	std::vector<TINT> TypesOf(TINT a_iCode) const
	{
		std::vector<TINT> oTypes;
		for (const auto& rEvent : EventsOf(a_iCode))
			oTypes.push_back(rEvent.m_iType);
		return oTypes;
	}

	// Address of the object AddMouse() returned by reference, not owned here; null until Create()
	// runs.
	Input::ScriptedDevice* m_pMouse = TNULL;
};

constexpr TINT MOUSE_DOWN = TInputInterface::EVENT_TYPE_GONE_DOWN;
constexpr TINT MOUSE_UP = TInputInterface::EVENT_TYPE_GONE_UP;
constexpr TINT REPEAT = TInputInterface::EVENT_TYPE_REPEAT;

} // namespace

TEST_F(MouseTest, WheelNotchesBecomeButtonEventsOncePerNotch)
{
	const struct
	{
		TUINT32 m_uiGranularity;
		std::vector<TINT> m_oItems;
		// Counts button and axis events together: 240 at granularity 120 gives one axis event plus
		// down, repeat and up, so 4.
		TINT m_iCount;
		std::vector<TINT> m_oForward;
		std::vector<TINT> m_oBackward;
		// In notches, summed over the frame: two items of 60 end at 1.0. Granularity 0 still
		// reports 240 as 2.0 but produces no button events.
		TFLOAT m_fLastWheel;
	} aCases[] = {
		{120, {240}, 4, {MOUSE_DOWN, REPEAT, MOUSE_UP}, {}, 2.0f},
		{120, {-60}, 1, {}, {}, -0.5f},
		{0, {240}, 1, {}, {}, 2.0f},
		{120, {-360}, 5, {}, {MOUSE_DOWN, REPEAT, REPEAT, MOUSE_UP}, -3.0f},
		// Two items in one frame: the second adds only its own notch.
		{120, {120, 120}, 6, {MOUSE_DOWN, MOUSE_UP, MOUSE_DOWN, MOUSE_UP}, {}, 2.0f},
		{120, {60, 60}, 4, {MOUSE_DOWN, MOUSE_UP}, {}, 1.0f},
	};
	TInputDXDeviceMouse& rMouse = Create();
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_oItems[0]);
		m_pMouse->m_uiGranularity = rCase.m_uiGranularity;
		// Keeps one case's wheel state out of the next. The changed granularity takes effect
		// without building the interface again.
		rMouse.ResetState();
		for (TINT iData : rCase.m_oItems)
			m_pMouse->PushItem(Input::DIMOFS_Z, TUINT32(iData));
		EXPECT_EQ(Frame(), rCase.m_iCount);
		EXPECT_EQ(TypesOf(TInputDeviceMouse::BUTTON_WHEEL_FORWARD), rCase.m_oForward);
		EXPECT_EQ(TypesOf(TInputDeviceMouse::BUTTON_WHEEL_BACKWARD), rCase.m_oBackward);
		auto oWheel = EventsOf(TInputDeviceMouse::AXIS_WHEEL);
		// Has to be an ASSERT, since back() on an empty vector is undefined.
		ASSERT_EQ(oWheel.size(), rCase.m_oItems.size());
		EXPECT_EQ(oWheel.back().m_afValues[0], 0.0f);
		EXPECT_EQ(oWheel.back().m_afValues[1], rCase.m_fLastWheel);
	}
}

TEST_F(MouseTest, WheelAxisReadsZeroAfterAFrameWithoutWheel)
{
	TInputDXDeviceMouse& rMouse = Create();
	m_pMouse->PushItem(Input::DIMOFS_Z, 120);
	Frame();
	// The getter returns the raw 120, whereas the axis event carries notches. The total on the
	// last line survives the frame that zeroes the axis.
	EXPECT_EQ(rMouse.GetAxisFloat(TInputDeviceMouse::AXIS_WHEEL, 0), 120.0f);
	Frame();
	EXPECT_EQ(rMouse.GetAxisFloat(TInputDeviceMouse::AXIS_WHEEL, 0), 0.0f);
	EXPECT_EQ(rMouse.GetWheelTotal(), 120);
}

TEST_F(MouseTest, ButtonPressesAreNotDoubled)
{
	TInputDXDeviceMouse& rMouse = Create();
	m_pMouse->PushItem(Input::DIMOFS_BUTTON0, 0x80);
	m_pMouse->PushItem(Input::DIMOFS_BUTTON0, 0x80);
	m_pMouse->PushItem(Input::DIMOFS_BUTTON1, 0x00);
	m_pMouse->PushItem(Input::DIMOFS_BUTTON3, 0x80);
	// Only the first press counts: the second finds the button already down, the release is for a
	// button that was not down, and the DIMOFS_BUTTON3 press yields no event.
	EXPECT_EQ(Frame(), 1);
	EXPECT_EQ(TypesOf(TInputDeviceMouse::BUTTON_1), std::vector<TINT>{MOUSE_DOWN});
	EXPECT_TRUE(rMouse.IsDown(TInputDeviceMouse::BUTTON_1));
	// WasDown() reports the frame before, so it is still false here and turns true in the frame of
	// the release.
	EXPECT_FALSE(rMouse.WasDown(TInputDeviceMouse::BUTTON_1));
	m_pMouse->PushItem(Input::DIMOFS_BUTTON0, 0x00);
	Frame();
	EXPECT_EQ(TypesOf(TInputDeviceMouse::BUTTON_1), std::vector<TINT>{MOUSE_UP});
	EXPECT_TRUE(rMouse.WasDown(TInputDeviceMouse::BUTTON_1));
}

TEST_F(MouseTest, MovementSumsWithinTheFrame)
{
	TInputDXDeviceMouse& rMouse = Create();
	m_pMouse->PushItem(Input::DIMOFS_X, 3);
	// Item data is unsigned, so the negative step must come back out as signed -2.
	m_pMouse->PushItem(Input::DIMOFS_Y, TUINT32(-2));
	Frame();
	auto oCursor = EventsOf(TInputDeviceMouse::AXIS_CURSOR);
	// Each item produces its own cursor event, and the second holds the running sum of both axes.
	ASSERT_EQ(oCursor.size(), 2u);
	EXPECT_EQ(oCursor[1].m_afValues[0], 3.0f);
	EXPECT_EQ(oCursor[1].m_afValues[1], -2.0f);
	EXPECT_EQ(rMouse.GetAxisInt(TInputDeviceMouse::AXIS_CURSOR, 1), -2);
}

TEST_F(MouseTest, CursorFollowsTheWindowWhenWindowedAndStaysInTheDisplayOtherwise)
{
	m_oBackend.m_bHasDisplay = TTRUE;
	m_oBackend.m_oDisplay = {TTRUE, 640, 480};
	m_oBackend.m_iCursorX = 600;
	m_oBackend.m_iCursorY = 10;
	TInputDXDeviceMouse& rMouse = Create();
	m_oBackend.m_iWindowMouseX = 100;
	m_oBackend.m_iWindowMouseY = 50;
	m_pMouse->PushItem(Input::DIMOFS_X, 30);
	Frame();
	// In windowed mode the window's mouse position wins over both the movement of 30 and the
	// backend cursor at 600.
	EXPECT_EQ(rMouse.GetCursorX(), 100);
	EXPECT_EQ(rMouse.GetCursorY(), 50);

	m_oBackend.m_oDisplay.bWindowed = TFALSE;
	m_pMouse->PushItem(Input::DIMOFS_X, 1000);
	Frame();
	// 100 + 1000: the frame that moves the cursor does not limit it yet; the next frame brings it
	// to 640.
	EXPECT_EQ(rMouse.GetCursorX(), 1100);
	Frame();
	EXPECT_EQ(rMouse.GetCursorX(), 640);
	// An explicit position is limited at once, with 640 and 480 themselves allowed.
	rMouse.SetCursorPosition(-5, 900);
	EXPECT_EQ(rMouse.GetCursorX(), 0);
	EXPECT_EQ(rMouse.GetCursorY(), 480);
}

TEST_F(MouseTest, FailedReadDeliversNoItems)
{
	Create();
	m_pMouse->PushItem(Input::DIMOFS_BUTTON0, 0x80);
	m_pMouse->m_iFailReads = 1;
	m_pMouse->m_iFailResult = Input::DIERR_GENERIC;
	EXPECT_EQ(Frame(), 0);
	EXPECT_TRUE(m_oEvents.empty());

	// Lost input re-acquires and reads again in the same frame.
	m_pMouse->m_iFailReads = 1;
	m_pMouse->m_iFailResult = Input::DIERR_INPUTLOST;
	// Nothing new was pushed, so this event is the press queued above: a failed read leaves the
	// item in the queue.
	EXPECT_EQ(Frame(), 1);
	EXPECT_EQ(TypesOf(TInputDeviceMouse::BUTTON_1), std::vector<TINT>{MOUSE_DOWN});
}

TEST_F(MouseTest, ExclusiveModeReappliesTheMouseCooperativeLevel)
{
	Create();
	m_pInterface->SetExclusiveMode(TTRUE);
	EXPECT_TRUE(m_pInterface->GetExclusiveMode());
	EXPECT_EQ(m_pMouse->m_uiCoopFlags, Input::DISCL_EXCLUSIVE | Input::DISCL_FOREGROUND);
	// DirectInput refuses a new cooperative level while a device is acquired, so the change needs
	// a release and then a fresh acquire.
	EXPECT_TRUE(m_pMouse->m_bAcquired);
}
