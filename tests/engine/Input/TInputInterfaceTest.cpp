/*
 * Covers what the input devices share: the event object, the lookup of devices by class, key
 * repeat, the player table and the device registry. The event tests build events by hand, while
 * the others run an interface over the scripted backend and let Frame process and record its
 * events. The player table points to devices through their registry entries, so an unregistered
 * device cannot belong to a player and deleting a device has to clear both. Player and registry
 * state is static and is reached without an interface.
 */
#include <gtest/gtest.h>

#include "engine/Input/TInputDXDeviceKeyboard.h"
#include "engine/Input/TInputDXDeviceMouse.h"
#include "engine/Input/TInputDeviceController_XInput.h"
#include "engine/Varen/TString8.h"
#include "tests/engine/Input/InputTestSupport.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using VarenTest::InputTest;

namespace {

// PushKey takes hardware scan codes; the device reports this one as KEY_A.
constexpr TINT SCAN_A = 0x1E;

} // namespace

TEST(InputEventTest, IntMagnitudeOfFloatAxesRoundsPastHalf)
{
	const struct
	{
		TFLOAT m_fValue;
		TINT m_iExpected;
	} aCases[] = {{0.5f, 0}, {-0.5f, 0}, {0.6f, 1}, {-0.6f, -1}, {0.0f, 0}, {1.0f, 1}};
	for (const auto& rCase : aCases) {
		TInputInterface::InputEvent oEvent(TNULL, 0x10019, TInputInterface::EVENT_TYPE_MOVED_ABS, rCase.m_fValue);
		EXPECT_EQ(oEvent.GetMagnitudeInt(0), rCase.m_iExpected) << rCase.m_fValue;
	}
	TInputInterface::InputEvent oInts(TNULL, 0x3000B, TInputInterface::EVENT_TYPE_MOVED_REL, 3, -7);
	EXPECT_EQ(oInts.GetMagnitudeInt(1), -7);
	EXPECT_FLOAT_EQ(oInts.GetMagnitudeFloat(1), -7.0f);
}

// One magnitude makes an axis count of 1, so axis 1 is just past the end and -1 just before the
// start. Both assert and then read as zero, which lets the caller carry on.
TEST(InputEventTest, AxisOutsideTheCountIsReportedAndReadsZero)
{
	VarenTest::AssertCapture oCapture;
	TInputInterface::InputEvent oEvent(TNULL, 0x10019, TInputInterface::EVENT_TYPE_MOVED_ABS, 0.9f);
	EXPECT_EQ(oEvent.GetMagnitudeInt(1), 0);
	EXPECT_EQ(oEvent.GetMagnitudeFloat(-1), 0.0f);
	EXPECT_TRUE(oCapture.Saw("a_iAxis >= 0 && a_iAxis < m_iAxisCount"));
}

// The fourth character is dropped and the text still ends properly. An event with text has no
// axes.
TEST(InputEventTest, TextKeepsAtMostThreeCharacters)
{
	TInputInterface::InputEvent oEvent(TNULL, 0x20022, TInputInterface::EVENT_TYPE_GONE_DOWN, u"abcd");
	EXPECT_EQ(std::u16string(oEvent.GetString()), u"abc");
	EXPECT_EQ(oEvent.GetAxisCount(), 0);
}

// The device is needed because the code's name depends on it. The magnitudes print in the form
// they were given, integers plain and floats with six decimals, and an event without any has no
// brackets. Each call replaces the text from the one before.
TEST_F(InputTest, ToStringNamesCodeTypeAndMagnitudes)
{
	m_oBackend.AddMouse();
	TInputDXInterface& rInterface = CreateInterface();
	TInputDevice* pMouse = rInterface.GetDeviceByIndex<TInputDeviceMouse>(0);
	ASSERT_NE(pMouse, nullptr);

	TString8 oText;
	TInputInterface::InputEvent(pMouse, 0x3000B, TInputInterface::EVENT_TYPE_MOVED_REL, 3, -2).ToString(oText);
	EXPECT_STREQ(oText.GetString(), "AXIS_CURSOR - MOVEDREL (3, -2)");
	TInputInterface::InputEvent(pMouse, 0x30001, TInputInterface::EVENT_TYPE_GONE_DOWN).ToString(oText);
	EXPECT_STREQ(oText.GetString(), "BUTTON_1 - GONEDOWN");
	TInputInterface::InputEvent(pMouse, 0x3000C, TInputInterface::EVENT_TYPE_MOVED_REL, 0.0f, 2.0f).ToString(oText);
	EXPECT_STREQ(oText.GetString(), "AXIS_WHEEL - MOVEDREL (0.000000, 2.000000)");
	EXPECT_STREQ(TInputInterface::GetEventTypeName(7), "UNKNOWN");
}

// The index counts only devices of the class asked for, derived classes included: keyboard 0 is
// found through the base class although the object is a DirectInput keyboard. Asking for
// TInputDevice walks the whole list.
TEST_F(InputTest, DevicesAreFoundByClassInListOrder)
{
	m_oBackend.AddKeyboard();
	m_oBackend.AddMouse();
	TInputDXInterface& rInterface = CreateInterface();

	EXPECT_NE(rInterface.GetDeviceByIndex<TInputDeviceKeyboard>(0), nullptr);
	EXPECT_EQ(rInterface.GetDeviceByIndex<TInputDeviceKeyboard>(1), nullptr);
	// Enumerated devices first, then pad slot 0, remote 1, pad slot 1 ...
	EXPECT_TRUE(rInterface.GetDeviceByIndex<TInputDevice>(0)->IsA(&TGetClass(TInputDXDeviceKeyboard)));
	EXPECT_TRUE(rInterface.GetDeviceByIndex<TInputDevice>(2)->IsA(&TGetClass(TInputDeviceController_XInput)));
	EXPECT_TRUE(rInterface.GetDeviceByIndex<TInputDevice>(3)->IsA(&TGetClass(TInputWiinDeviceController)));
	// One keyboard, one mouse, four pad slots and four remotes.
	EXPECT_EQ(rInterface.GetDeviceCount(), 10);
	auto* pSlot3 = rInterface.GetDeviceByIndex<TInputDeviceController_XInput>(3);
	ASSERT_NE(pSlot3, nullptr);
	EXPECT_EQ(pSlot3->GetUserIndex(), 3);
}

// The first keyboard is unplugged and fails, yet the second still gets its call. Stopping at the
// first failure would leave every later device unacquired.
TEST_F(InputTest, AcquireAllCallsEveryDeviceAndReportsAFailure)
{
	Input::ScriptedDevice& rFirst = m_oBackend.AddKeyboard();
	Input::ScriptedDevice& rSecond = m_oBackend.AddKeyboard();
	TInputDXInterface& rInterface = CreateInterface();
	rInterface.AcquireAll();

	rFirst.SetAttached(TFALSE);
	TINT iSecondCalls = rSecond.m_iAcquireCalls;
	EXPECT_FALSE(rInterface.AcquireAll());
	EXPECT_EQ(rSecond.m_iAcquireCalls, iSecondCalls + 1);
	EXPECT_FALSE(rInterface.GetDeviceByIndex<TInputDeviceKeyboard>(0)->IsAcquired());
	EXPECT_TRUE(rInterface.GetDeviceByIndex<TInputDeviceKeyboard>(1)->IsAcquired());
}

// The count returned is of events thrown, not of events that reached a listener.
TEST_F(InputTest, ListenerReturningFalseStopsLaterListenersButEventStillCounts)
{
	Input::ScriptedDevice& rKeys = m_oBackend.AddKeyboard();
	TInputDXInterface& rInterface = CreateInterface();
	Frame();
	TEventListener oStopper;
	// The -1 puts this listener ahead of the fixture's recording one, which therefore hears
	// nothing.
	oStopper.Connect(rInterface.GetInputEventEmitter(), this, [](void*, void*, void*) { return TFALSE; }, -1);

	rKeys.PushKey(SCAN_A, TTRUE);
	TINT iCount = Frame();
	EXPECT_TRUE(m_oEvents.empty());
	// The keyboard's directional stick and the key.
	EXPECT_EQ(iCount, 2);
	oStopper.Disconnect();
}

TEST_F(InputTest, HeldKeyRepeatsAfterFirstDelayThenEveryIntervalOncePerFrame)
{
	Input::ScriptedDevice& rKeys = m_oBackend.AddKeyboard();
	TInputDXInterface& rInterface = CreateInterface();
	TInputDevice* pKeyboard = rInterface.GetDeviceByIndex<TInputDeviceKeyboard>(0);
	Frame();
	rKeys.PushKey(SCAN_A, TTRUE);
	// A step of zero delivers the press without using up any of the delay.
	Frame(0.0f);
	pKeyboard->StartRepeat(TInputDeviceKeyboard::KEY_A, 0.75f, 0.25f);

	std::vector<TINT> oRepeatFrames;
	for (TINT iFrame = 1; iFrame <= 6; iFrame++) {
		Frame(0.25f);
		if (!EventsOf(TInputDeviceKeyboard::KEY_A).empty())
			oRepeatFrames.push_back(iFrame);
	}
	EXPECT_EQ(oRepeatFrames, (std::vector<TINT>{3, 4, 5, 6}));
	// A long frame still gives one.
	Frame(1.0f);
	EXPECT_EQ(EventsOf(TInputDeviceKeyboard::KEY_A).size(), 1u);

	// A new start keeps the time left and takes the new interval.
	pKeyboard->StartRepeat(TInputDeviceKeyboard::KEY_A, 5.0f, 0.2f);
	EXPECT_EQ(pKeyboard->GetRepeatCount(), 1);

	// The release removes the repeat by itself; nobody has to stop it. The events checked below
	// are those of the second frame after it.
	rKeys.PushKey(SCAN_A, TFALSE);
	Frame(0.1f);
	Frame(0.1f);
	EXPECT_EQ(pKeyboard->GetRepeatCount(), 0);
	for (const auto& rEvent : m_oEvents)
		EXPECT_NE(rEvent.m_iType, TInputInterface::EVENT_TYPE_REPEAT);
}

// Saving copies the whole table and restoring puts it back, which here returns the keyboard to
// player 2 after it was taken away. A device without a player reads as -1.
TEST_F(InputTest, PlayerTableAndRestoreRules)
{
	Input::ScriptedDevice& rKeys = m_oBackend.AddKeyboard();
	(void)rKeys;
	TInputDXInterface& rInterface = CreateInterface();
	TInputDevice* pKeyboard = rInterface.GetDeviceByIndex<TInputDevice>(0);

	EXPECT_EQ(TInputDevice::GetAssignedPlayer(pKeyboard), -1);
	TInputDevice::SetDeviceForPlayer(2, pKeyboard);
	EXPECT_EQ(TInputDevice::GetAssignedPlayer(pKeyboard), 2);
	EXPECT_EQ(TInputDevice::GetDeviceForPlayer(2), pKeyboard);

	// A backup of all -1 leaves the table alone.
	TInputDevice::RestorePlayerDevices();
	EXPECT_EQ(TInputDevice::GetDeviceForPlayer(2), pKeyboard);
	TInputDevice::SavePlayerDevices();
	TInputDevice::SetDeviceForPlayer(2, TNULL);
	EXPECT_EQ(TInputDevice::GetDeviceForPlayer(2), nullptr);
	TInputDevice::RestorePlayerDevices();
	EXPECT_EQ(TInputDevice::GetDeviceForPlayer(2), pKeyboard);

	VarenTest::AssertCapture oCapture;
	// Players run from 0 to 3. Player 4 is asserted and the assignment dropped, so nothing is
	// written past the last player.
	TInputDevice::SetDeviceForPlayer(4, pKeyboard);
	EXPECT_TRUE(oCapture.Saw("playerId >= 0 && playerId < 4"));
	EXPECT_EQ(TInputDevice::GetPlayerDeviceTable()[4], -1);
}

// Fills the registry to its limit of 14: eight devices from the interface and six made here. One
// more can still be constructed, but it asserts, gets index -1 and cannot be given to a player,
// since the player table stores registry indices.
TEST_F(InputTest, RegistryRefusesAFifteenthDeviceAndFreesEntriesOfDeletedDevices)
{
	TInputDXInterface& rInterface = CreateInterface(); // eight pads and remotes
	TINT iBefore = TInputDevice::GetRegisteredDeviceCount();
	EXPECT_EQ(iBefore, 8);

	std::vector<TInputDevice*> oExtra;
	for (TINT i = iBefore; i < TInputDevice::MAX_DEVICES; i++)
		oExtra.push_back(new TInputDeviceController_XInput(0));
	VarenTest::AssertCapture oCapture;
	TInputDeviceController_XInput* pFifteenth = new TInputDeviceController_XInput(0);
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(pFifteenth->GetRegistryIndex(), -1);
	TInputDevice::SetDeviceForPlayer(0, pFifteenth);
	EXPECT_EQ(TInputDevice::GetPlayerDeviceIndex(0), -1);
	delete pFifteenth;

	// A deleted device leaves no player pointing at its entry, and the entry is used again.
	TInputDevice::SetDeviceForPlayer(1, oExtra.back());
	// Read before the delete, as the device is gone afterwards. The next device must get this same
	// entry, or entries would run out as devices come and go.
	TINT iFreed = oExtra.back()->GetRegistryIndex();
	delete oExtra.back();
	oExtra.pop_back();
	EXPECT_EQ(TInputDevice::GetDeviceForPlayer(1), nullptr);
	TInputDevice* pNext = new TInputDeviceController_XInput(0);
	EXPECT_EQ(pNext->GetRegistryIndex(), iFreed);
	delete pNext;
	// These devices were made by the test and are not in the interface's list, so the test has to
	// delete them, which also frees their registry entries.
	for (TInputDevice* pDevice : oExtra)
		delete pDevice;
	(void)rInterface;
}
