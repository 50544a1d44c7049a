/*
 * Checks how the DirectInput interface turns enumerated hardware into devices, and what it does
 * when devices come, go or fail. Scripted keyboards, mice and pads are added to the backend,
 * Initialise or RefreshDevices enumerates them, and the device list, the registry count and the
 * log are compared. Two things shape the expected numbers: an interface that starts always builds
 * eight devices of its own, four XInput slots and four remotes, and the list of known instances
 * outlives both Deinitialise and the interface object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input/TInputDXDeviceController.h"
#include "engine/Input/TInputDXDeviceKeyboard.h"
#include "engine/Input/TInputDXDeviceMouse.h"
#include "tests/engine/Input/InputTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace Varen;
using VarenTest::InputTest;

// Runs without Initialise, so there are no devices; the calls on all of them then succeed instead
// of failing. Constructing the interface is enough to make it the singleton.
TEST_F(InputTest, EmptyInterfaceSucceedsAndThrowsNothing)
{
	TInputDXInterface oInterface;
	EXPECT_TRUE(oInterface.AcquireAll());
	EXPECT_TRUE(oInterface.UnacquireAll());
	EXPECT_TRUE(oInterface.FlushAll());
	EXPECT_EQ(oInterface.ProcessEvents(0.016f), 0);
	EXPECT_EQ(TInputInterface::GetSingleton(), &oInterface);
}

TEST_F(InputTest, InitialiseFailsWithoutTheDeviceFactory)
{
	m_oBackend.m_bFailCreate = TTRUE;
	TInputDXInterface oInterface;
	EXPECT_FALSE(oInterface.Initialise());
	EXPECT_EQ(oInterface.GetDeviceCount(), 0);
}

// A developer pad the run asked for but could not plug in is one Warning that says why, whether
// or not the devices start; a later start has nothing more to tell.
TEST_F(InputTest, ADeveloperPadThatCouldNotBePluggedInIsOneWarning)
{
	// The log is captured anew in each pass, so the single line expected covers both Initialise
	// calls of that pass. The whole list of warnings is compared, so an extra one of another kind
	// fails as well.
	for (const TBOOL bFailCreate : {TFALSE, TTRUE}) {
		SCOPED_TRACE(bFailCreate);
		m_oBackend.m_bFailCreate = bFailCreate;
		m_oBackend.m_strDevPadFault = "SDL refused the virtual joystick (no more joysticks)";
		VarenTest::LogCapture oLog;
		TInputDXInterface oInterface;
		EXPECT_EQ(oInterface.Initialise(), !bFailCreate);
		oInterface.Deinitialise();
		EXPECT_EQ(oInterface.Initialise(), !bFailCreate);
		EXPECT_EQ(oLog.Warnings(), std::vector<std::string>{
		                               "TInputDXInterface: the developer pad (-devpad) could not be plugged in: SDL refused the "
		                               "virtual joystick (no more joysticks); its PAD_ entries press nothing"});
		oInterface.Deinitialise();
	}
}

TEST_F(InputTest, TwoKeyboardsGiveTwoDevicesInEnumerationOrder)
{
	m_oBackend.AddKeyboard("First");
	m_oBackend.AddKeyboard("Second");
	TInputDXInterface& rInterface = CreateInterface();
	auto* pFirst = rInterface.GetDeviceByIndex<TInputDXDeviceKeyboard>(0);
	auto* pSecond = rInterface.GetDeviceByIndex<TInputDXDeviceKeyboard>(1);
	ASSERT_NE(pSecond, nullptr);
	EXPECT_EQ(pFirst->GetDXDevice(), &m_oBackend.GetDevice(0));
	EXPECT_EQ(m_oBackend.GetDevice(0).m_uiBufferSize, 32u);
	// Non-exclusive and background: other programs keep the keyboard, and input still arrives when
	// the window has no focus.
	EXPECT_EQ(m_oBackend.GetDevice(0).m_uiCoopFlags, Input::DISCL_NONEXCLUSIVE | Input::DISCL_BACKGROUND);
}

// There is at most one mouse device. A second mouse takes it over, so the product name becomes
// "Second", unless the mouse bound first has the HID flag; then it stays "First". The flag is set
// on the first mouse and not on the newcomer.
TEST_F(InputTest, SecondMouseRebindsTheMouseUnlessItIsHID)
{
	for (TUINT32 uiHID : {0u, TUINT32(Input::DIDEVTYPE_HID)}) {
		SCOPED_TRACE(uiHID);
		Input::ScriptedInputBackend oBackend;
		Input::SetBackend(&oBackend);
		// Known instances are static and an instance seen before gets no new device, so each pass
		// clears them to have its mice taken as new.
		TInputDXInterface::ForgetKnownInstances();
		oBackend.AddMouse("First", uiHID);
		oBackend.AddMouse("Second");
		TInputDXInterface oInterface;
		ASSERT_TRUE(oInterface.Initialise());
		EXPECT_EQ(oInterface.GetDeviceByIndex<TInputDXDeviceMouse>(1), nullptr);
		auto* pMouse = oInterface.GetDeviceByIndex<TInputDXDeviceMouse>(0);
		ASSERT_NE(pMouse, nullptr);
		EXPECT_STREQ(pMouse->GetDXDeviceInstance().tszProductName, uiHID != 0 ? "First" : "Second");
		oInterface.Deinitialise();
		// The local backend dies at the end of the pass; the fixture's must be in place again
		// before that, and the devices let go before the switch.
		Input::SetBackend(&m_oBackend);
	}
}

// A pad that is not a PlayStation one is only logged and left to the XInput slots. In the logged
// GUID the product ID comes before the vendor ID: vendor 045E with product 028E starts 028E045E.
TEST_F(InputTest, OnlyPlayStationPadsBecomeJoystickDevices)
{
	m_oBackend.AddPad(0x045E, 0x028E, "Other Pad");
	m_oBackend.AddPad(0x054C, 0x09CC, "PS Pad");
	TInputDXInterface& rInterface = CreateInterface();
	EXPECT_NE(rInterface.GetDeviceByIndex<TInputDXDeviceController>(0), nullptr);
	EXPECT_EQ(rInterface.GetDeviceByIndex<TInputDXDeviceController>(1), nullptr);
	EXPECT_TRUE(LogHas("Added XInput Controller: 'Other Pad' (028E045E-0000-0000-0000-504944564944) - NON-PSX"));
	EXPECT_TRUE(LogHas("Added Direct Input Controller: 'PS Pad' (09CC054C-0000-0000-0000-504944564944) - PSX"));
}

TEST_F(InputTest, HotPlugCreatesDevicesOnlyForNewInstances)
{
	Input::ScriptedDevice& rPad = m_oBackend.AddPad(0x054C, 0x05C4);
	TInputDXInterface& rInterface = CreateInterface();
	TINT iDevices = rInterface.GetDeviceCount();
	TINT iRegistered = TInputDevice::GetRegisteredDeviceCount();

	// Unplugged and plugged back many times: the known pad comes back to its device.
	for (TINT i = 0; i < 20; i++) {
		rPad.SetAttached(TFALSE);
		rInterface.RefreshDevices();
		Frame();
		rPad.SetAttached(TTRUE);
		rInterface.RefreshDevices();
		Frame();
	}
	EXPECT_EQ(rInterface.GetDeviceCount(), iDevices);
	EXPECT_EQ(TInputDevice::GetRegisteredDeviceCount(), iRegistered);
	EXPECT_TRUE(rInterface.GetDeviceByIndex<TInputDXDeviceController>(0)->IsAcquired());

	m_oBackend.AddKeyboard();
	rInterface.RefreshDevices();
	EXPECT_EQ(rInterface.GetDeviceCount(), iDevices + 1);
	// The new keyboard goes to the end of the list, so the indices of earlier devices do not move.
	EXPECT_TRUE(rInterface.GetDeviceByIndex<TInputDevice>(iDevices)->IsA(&TGetClass(TInputDXDeviceKeyboard)));
}

// The first start gives 9 devices: the keyboard and the eight fixed ones. The second gives 8,
// because the keyboard's instance is still known and only the fixed ones are built again.
TEST_F(InputTest, SecondInitialiseAddsNoDeviceForInstancesSeenBefore)
{
	m_oBackend.AddKeyboard();
	TInputDXInterface& rInterface = CreateInterface();
	EXPECT_EQ(rInterface.GetDeviceCount(), 9);
	EXPECT_TRUE(rInterface.Deinitialise());
	EXPECT_EQ(rInterface.GetDeviceCount(), 0);
	EXPECT_EQ(TInputDevice::GetRegisteredDeviceCount(), 0);
	EXPECT_TRUE(rInterface.Initialise());
	EXPECT_EQ(rInterface.GetDeviceCount(), 8);
	EXPECT_EQ(rInterface.GetDeviceByIndex<TInputDeviceKeyboard>(0), nullptr);
}

// An instance is remembered even if its device could not be set up. Making the data format succeed
// later changes nothing: the refresh skips the instance, leaving the eight fixed devices and one
// known instance.
TEST_F(InputTest, FailedSetUpDeletesTheDeviceAndKeepsTheInstanceKnown)
{
	Input::ScriptedDevice& rKeys = m_oBackend.AddKeyboard();
	rKeys.m_iDataFormatResult = Input::DIERR_GENERIC;
	TInputDXInterface& rInterface = CreateInterface();
	EXPECT_EQ(rInterface.GetDeviceByIndex<TInputDeviceKeyboard>(0), nullptr);
	EXPECT_EQ(TInputDevice::GetRegisteredDeviceCount(), 8);
	rKeys.m_iDataFormatResult = Input::DI_OK;
	rInterface.RefreshDevices();
	EXPECT_EQ(rInterface.GetDeviceByIndex<TInputDeviceKeyboard>(0), nullptr);
	EXPECT_EQ(TInputDXInterface::GetKnownInstanceCount(), 1);
}

TEST_F(InputTest, JoysticksAreLogged)
{
	m_oBackend.m_oJoysticks.push_back({"Stick", "Key0"});
	CreateInterface();
	EXPECT_TRUE(LogHas("Joystick[0] 'Stick' 'Key0'"));
}
