/*
 * Drives DirectInput pads, XInput slots and motion remotes through a scripted backend, together
 * with the vibrator that attaches to a controller. A device test writes raw state into the
 * backend's pad, slot or remote, calls Frame, then compares the events recorded in that frame with
 * what the device answers when polled. EventsOf covers the latest frame, so a press is expected
 * once and not again while it is held. A DirectInput pad has to be scripted before CreateInterface
 * enumerates it, whereas XInput slots and remotes have their devices from the start and are
 * connected afterwards.
 */
#include <gtest/gtest.h>

#include "engine/Input/TInputDXDeviceController.h"
#include "engine/Input/TInputDeviceController_XInput.h"
#include "engine/Input/TInputVibrator.h"
#include "engine/Input/TInputWiinDeviceController.h"
#include "tests/engine/Input/InputTestSupport.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using VarenTest::InputTest;

namespace {

typedef TInputDeviceController C;
constexpr TINT DOWN = TInputInterface::EVENT_TYPE_GONE_DOWN;
constexpr TINT UP = TInputInterface::EVENT_TYPE_GONE_UP;

// Keeps connection statuses in the order thrown, so that a test can compare the whole sequence and
// notice a repeat. The listener holds this object's address as its caller, so the recorder must
// outlive the connection.
struct StatusRecorder
{
	std::vector<TINT> m_oStatus;

	static TBOOL Record(void* a_pCaller, void*, void* a_pData)
	{
		auto* pEvent = static_cast<TInputInterface::ControllerStatusEvent*>(a_pData);
		static_cast<StatusRecorder*>(a_pCaller)->m_oStatus.push_back(pEvent->m_iStatus);
		// TTRUE lets later listeners hear the event as well; TFALSE would stop it here.
		return TTRUE;
	}
};

class PadTest : public InputTest
{
protected:
	// Adds the pad before CreateInterface so that the enumeration finds it. m_pPad then scripts
	// the same hardware that the returned device reads. The default IDs are ones IsPlayStationPad
	// accepts; with others there would be no DirectInput device at index 0 to dereference.
	TInputDXDeviceController& CreatePad(TUINT16 a_uiVendor = 0x054C, TUINT16 a_uiProduct = 0x05C4)
	{
		m_pPad = &m_oBackend.AddPad(a_uiVendor, a_uiProduct, "Wireless Controller");
		CreateInterface();
		return *m_pInterface->GetDeviceByIndex<TInputDXDeviceController>(0);
	}

	Input::ScriptedDevice* m_pPad = TNULL;
};

} // namespace

// The cases fit a centre of 32768, a dead zone of 7500 either side and full scale at 32000 from
// the centre. An offset of 19750 gives (19750 - 7500) / 24500 = 0.5, so the value grows from zero
// at the edge of the dead zone instead of jumping. The offset 32767 would give slightly more than
// 1 and is clamped.
TEST(DXControllerTest, NormaliseAxisHasADeadZoneAndSaturates)
{
	const struct
	{
		TINT m_iRaw;
		TFLOAT m_fExpected;
	} aCases[] = {{32768, 0.0f}, {40268, 0.0f}, {65535, 1.0f}, {0, -1.0f}, {25268, 0.0f}, {32768 + 19750, 0.5f}};
	for (const auto& rCase : aCases)
		EXPECT_FLOAT_EQ(TInputDXDeviceController::NormaliseAxis(rCase.m_iRaw), rCase.m_fExpected) << rCase.m_iRaw;
}

// Vendor and product are matched as a pair. The last case shares its vendor with accepted pads and
// is still refused, so matching on the vendor alone would break it.
TEST(DXControllerTest, PlayStationPadsAreKnownByProduct)
{
	const struct
	{
		TUINT16 m_uiVendor;
		TUINT16 m_uiProduct;
		TBOOL m_bExpected;
	} aCases[] = {{0x054C, 0x09CC, TTRUE}, {0x054C, 0x05C4, TTRUE}, {0x0925, 0x0005, TTRUE},
	              {0x054C, 0x0268, TTRUE}, {0x8888, 0x0308, TTRUE}, {0x045E, 0x028E, TFALSE},
	              {0x054C, 0x0CE6, TFALSE}};
	for (const auto& rCase : aCases) {
		Input::DIDEVICEINSTANCEA oInstance = {};
		oInstance.guidProduct = Input::MakeProductGUID(rCase.m_uiVendor, rCase.m_uiProduct);
		EXPECT_EQ(TInputDXDeviceController::IsPlayStationPad(&oInstance), rCase.m_bExpected) << rCase.m_uiProduct;
	}
}

// Round-trips the 16 button indices through both layouts, then checks what falls outside them:
// index 16 gives code 0, while a code that is no button gives -1. The two failure values differ
// because 0 is a valid index but not a code.
TEST(DXControllerTest, ButtonLayoutsAreInvertibleAndRemapIsAPermutation)
{
	for (TBOOL bPlayStation : {TFALSE, TTRUE}) {
		for (TINT i = 0; i < 16; i++)
			EXPECT_EQ(TInputDXDeviceController::CodeToButtonIndex(TInputDXDeviceController::ButtonIndexToCode(i, bPlayStation), bPlayStation), i);
		EXPECT_EQ(TInputDXDeviceController::ButtonIndexToCode(16, bPlayStation), 0);
		EXPECT_EQ(TInputDXDeviceController::CodeToButtonIndex(C::STICK_LEFT, bPlayStation), -1);
	}
	EXPECT_EQ(TInputDXDeviceController::ButtonIndexToCode(0, TTRUE), C::BUTTON_CONTEXT_3);
	EXPECT_EQ(TInputDXDeviceController::ButtonIndexToCode(6, TFALSE), C::BUTTON_SELECT);
	// Each of 0 to 11 appears once, so no two buttons land on the same index. Raw button 2 becomes
	// 0, for example, and 6 becomes 8. Other pads keep their numbering.
	const TINT aRemap[12] = {1, 2, 0, 3, 4, 5, 8, 9, 10, 11, 6, 7};
	for (TINT i = 0; i < 12; i++) {
		EXPECT_EQ(TInputDXDeviceController::RemapButtonIndex(i, TTRUE), aRemap[i]);
		EXPECT_EQ(TInputDXDeviceController::RemapButtonIndex(i, TFALSE), i);
	}
	EXPECT_EQ(TInputDXDeviceController::RemapButtonIndex(12, TFALSE), -1);
}

TEST_F(PadTest, StickVirtualButtonsHaveHysteresis)
{
	TInputDXDeviceController& rPad = CreatePad();
	// Raw value giving each normalised x, through GetAxisFloat (raw - 32000) / 32000.
	const struct
	{
		TINT m_iRawX;
		TBOOL m_bDown;
		std::vector<TINT> m_oEvents;
	} aSteps[] = {
		{32000 + 25600, TTRUE, {DOWN}}, // 0.8
		{32000 + 19200, TTRUE, {}},     // 0.6
		{32000 + 16640, TTRUE, {}},     // 0.52
		{32000 + 15360, TFALSE, {UP}},  // 0.48
		{32000 + 22400, TFALSE, {}},    // 0.7
	};
	for (const auto& rStep : aSteps) {
		m_pPad->m_oJoy.lX = rStep.m_iRawX;
		Frame();
		EXPECT_EQ(rPad.IsDown(C::VIRTBTN_STICK_LEFT_RIGHT), rStep.m_bDown) << rStep.m_iRawX;
		std::vector<TINT> oTypes;
		for (const auto& rEvent : EventsOf(C::VIRTBTN_STICK_LEFT_RIGHT))
			oTypes.push_back(rEvent.m_iType);
		EXPECT_EQ(oTypes, rStep.m_oEvents) << rStep.m_iRawX;
	}
}

TEST_F(PadTest, CentredStickFallsBackToTheHat)
{
	TInputDXDeviceController& rPad = CreatePad();
	// DirectInput gives the hat's direction in hundredths of a degree clockwise from up, so 9000
	// is right.
	m_pPad->m_oJoy.rgdwPOV[0] = 9000;
	Frame();
	auto oStick = EventsOf(C::STICK_LEFT);
	ASSERT_EQ(oStick.size(), 1u);
	EXPECT_EQ(oStick[0].m_afValues[0], 1.0f);
	EXPECT_EQ(oStick[0].m_afValues[1], 0.0f);
	// Polling answers as if the stick were at raw 65535: 65535 - 32000 = 33535, and 33535 / 32000
	// is about 1.048. The polled value can therefore pass 1, while the event above carries exactly
	// 1.
	EXPECT_EQ(rPad.GetAxisInt(C::STICK_LEFT, 0), 33535);
	EXPECT_NEAR(rPad.GetAxisFloat(C::STICK_LEFT, 0), 1.048f, 0.001f);
	// With the hat centred again the real stick counts: raw 0 gives (0 - 32000) / 32000 = -1.
	m_pPad->m_oJoy.rgdwPOV[0] = Input::DIJOYSTATE_POV_CENTRED;
	m_pPad->m_oJoy.lX = 0;
	Frame();
	EXPECT_FLOAT_EQ(rPad.GetAxisFloat(C::STICK_LEFT, 0), -1.0f);
}

// Uses the PlayStation layout, where raw button 0 is BUTTON_CONTEXT_3. The pad's first input also
// makes it the active device type and gives it player 0, as no player had a device yet.
TEST_F(PadTest, ButtonsFollowTheLayoutAndTheDpadDrivesItsVirtualStick)
{
	TInputDXDeviceController& rPad = CreatePad();
	EXPECT_EQ(rPad.GetGamepadType(), TInputDevice::Gamepad_PS4);
	// DirectInput marks a pressed button by the high bit of its byte, hence 0x80 and not 1.
	m_pPad->m_oJoy.rgbButtons[0] = 0x80;  // square
	m_pPad->m_oJoy.rgbButtons[15] = 0x80; // d-pad left
	EXPECT_EQ(Frame(), 3);
	EXPECT_EQ(EventsOf(C::BUTTON_CONTEXT_3).size(), 1u);
	EXPECT_EQ(TInputDevice::GetActiveDeviceType(), TInputDevice::Gamepad_PS4);
	EXPECT_EQ(TInputDevice::GetDeviceForPlayer(0), &rPad);
	auto oDpad = EventsOf(C::VIRTSTK_DPAD);
	ASSERT_EQ(oDpad.size(), 1u);
	EXPECT_EQ(oDpad[0].m_afValues[0], -1.0f);
	m_pPad->m_oJoy.rgbButtons[0] = 0;
	Frame();
	auto oUp = EventsOf(C::BUTTON_CONTEXT_3);
	ASSERT_EQ(oUp.size(), 1u);
	EXPECT_EQ(oUp[0].m_iType, UP);
}

// Once some player has a device, an unassigned pad neither throws events nor claims a player by
// itself. Under the assignment lock it does throw, but the active device type stays keyboard and
// mouse.
TEST_F(PadTest, PadOwnedByNoPlayerStaysSilentWhileAnotherPlayerHasADevice)
{
	TInputDXDeviceController& rPad = CreatePad();
	TInputDevice::SetDeviceForPlayer(1, m_pInterface->GetDeviceByIndex<TInputDeviceController_XInput>(0));
	m_pPad->m_oJoy.rgbButtons[1] = 0x80;
	EXPECT_EQ(Frame(), 0);
	EXPECT_EQ(TInputDevice::GetAssignedPlayer(&rPad), -1);
	// The join screen's lock lets it speak without taking a player.
	TInputDevice::SetAssignmentLocked(TTRUE);
	m_pPad->m_oJoy.rgbButtons[1] = 0;
	EXPECT_GT(Frame(), 0);
	EXPECT_EQ(TInputDevice::GetActiveDeviceType(), TInputDevice::Gamepad_KeyboardMouse);
}

// Runs two frames after each change: the first may report it, and the second shows that the status
// is not thrown again while nothing changes.
TEST_F(PadTest, UnplugAndReplugThrowStatusEventsOnce)
{
	TInputDXDeviceController& rPad = CreatePad();
	StatusRecorder oRecorder;
	TEventListener oListener(m_pInterface->GetControllerStatusEmitter(), &oRecorder, &StatusRecorder::Record, 0);
	EXPECT_TRUE(rPad.IsAcquired());

	m_pPad->SetAttached(TFALSE);
	Frame();
	Frame();
	EXPECT_FALSE(rPad.IsConnected());
	m_pPad->SetAttached(TTRUE);
	Frame();
	Frame();
	EXPECT_EQ(oRecorder.m_oStatus, (std::vector<TINT>{TInputInterface::CONTROLLER_STATUS_LOST,
	                                                   TInputInterface::CONTROLLER_STATUS_ACQUIRED}));
	EXPECT_TRUE(rPad.IsConnected());
	oListener.Disconnect();
}

// The two readings treat the edge of the dead zone differently. GetStickValue keeps a thumb value
// of 7500, while GetAxisInt still gives 0 there and starts at 7501. The vertical axis is flipped:
// XInput's fully up, 32767, becomes -1, which is also what presses the virtual up button.
TEST_F(InputTest, XInputDeadZoneAndUpIsNegative)
{
	CreateInterface();
	auto* pPad = m_pInterface->GetDeviceByIndex<TInputDeviceController_XInput>(1);
	m_oBackend.m_aSlots[1].m_bConnected = TTRUE;
	const struct
	{
		TINT16 m_iThumbX;
		TFLOAT m_fNormalised;
		TINT m_iAxisInt;
	} aCases[] = {{7499, 0.0f, 0}, {7500, 7500.0f / 32767.0f, 0}, {7501, 7501.0f / 32767.0f, 7501},
	              {-7500, -7500.0f / 32767.0f, 0}, {32767, 1.0f, 32767}};
	for (const auto& rCase : aCases) {
		m_oBackend.m_aSlots[1].m_oState.Gamepad.sThumbLX = rCase.m_iThumbX;
		Frame();
		EXPECT_FLOAT_EQ(pPad->GetStickValue(0), rCase.m_fNormalised) << rCase.m_iThumbX;
		EXPECT_EQ(pPad->GetAxisInt(C::STICK_LEFT, 0), rCase.m_iAxisInt) << rCase.m_iThumbX;
	}
	m_oBackend.m_aSlots[1].m_oState.Gamepad.sThumbLY = 32767;
	Frame();
	EXPECT_FLOAT_EQ(pPad->GetStickValue(1), -1.0f);
	EXPECT_NEAR(pPad->GetAxisFloat(C::STICK_LEFT, 1), -1.0f, 0.001f);
	EXPECT_TRUE(pPad->IsDown(C::VIRTBTN_STICK_LEFT_UP));
	// Both sticks every frame, (0, 0) included.
	EXPECT_EQ(EventsOf(C::STICK_LEFT).size(), 1u);
	EXPECT_EQ(EventsOf(C::STICK_RIGHT).size(), 1u);
}

// Requires one distinct bit for each button code and the way back from it. A code whose mask
// shared bits with another button would read as down when only that other one is pressed, which
// the d-pad part below checks on a live slot.
TEST_F(InputTest, XInputMasksGiveEachCodeItsOwnButton)
{
	for (TINT iCode = C::BUTTON_DPAD_UP; iCode <= C::BUTTON_SHOULDER_RIGHT_2; iCode++) {
		TINT iMask = TInputDeviceController_XInput::CodeToButtonMask(iCode);
		ASSERT_GT(iMask, 0) << iCode;
		// Clearing the lowest set bit leaves zero only when a single bit was set.
		EXPECT_EQ(iMask & (iMask - 1), 0) << "one bit for " << iCode;
		EXPECT_EQ(TInputDeviceController_XInput::ButtonMaskToCode(iMask), iCode);
	}
	EXPECT_EQ(TInputDeviceController_XInput::CodeToButtonMask(C::STICK_LEFT), -1);

	CreateInterface();
	auto* pPad = m_pInterface->GetDeviceByIndex<TInputDeviceController_XInput>(0);
	m_oBackend.m_aSlots[0].m_bConnected = TTRUE;
	// Up and left together set two bits of wButtons; neither may show up as a stick button.
	m_oBackend.m_aSlots[0].m_oState.Gamepad.wButtons = Input::XINPUT_GAMEPAD_DPAD_UP | Input::XINPUT_GAMEPAD_DPAD_LEFT;
	Frame();
	EXPECT_FALSE(pPad->IsDown(C::BUTTON_STICK_LEFT));
	EXPECT_FALSE(pPad->IsDown(C::BUTTON_STICK_RIGHT));
	EXPECT_EQ(EventsOf(C::BUTTON_DPAD_UP).size(), 1u);
	EXPECT_TRUE(EventsOf(C::BUTTON_STICK_LEFT).empty());
	// The left trigger is analogue and has no bit in wButtons, yet at 200 it reads as
	// BUTTON_STICK_LEFT.
	m_oBackend.m_aSlots[0].m_oState.Gamepad.bLeftTrigger = 200;
	Frame();
	EXPECT_TRUE(pPad->IsDown(C::BUTTON_STICK_LEFT));
	EXPECT_EQ(TInputDevice::GetActiveDeviceType(), TInputDevice::Gamepad_XInput);
}

// The end time is the tick at the call plus the duration, and it is checked as frames run: 1000 +
// 400 means the motors still turn at 1399 and stop at 1400. Without a frame nothing would stop
// them.
TEST_F(InputTest, XInputEmptySlotNeverClaimsAndVibrationStopsOnTime)
{
	CreateInterface();
	auto* pPad = m_pInterface->GetDeviceByIndex<TInputDeviceController_XInput>(2);
	EXPECT_EQ(Frame(), 0);
	EXPECT_FALSE(pPad->IsConnected());
	EXPECT_EQ(TInputDevice::GetAssignedPlayer(pPad), -1);

	m_oBackend.m_aSlots[2].m_bConnected = TTRUE;
	m_oBackend.m_uiTick = 1000;
	EXPECT_TRUE(pPad->Vibrate(400, 43690));
	EXPECT_EQ(m_oBackend.m_aSlots[2].m_oVibration.wLeftMotorSpeed, 43690);
	m_oBackend.m_uiTick = 1399;
	Frame();
	EXPECT_EQ(m_oBackend.m_aSlots[2].m_oVibration.wRightMotorSpeed, 43690);
	m_oBackend.m_uiTick = 1400;
	Frame();
	EXPECT_EQ(m_oBackend.m_aSlots[2].m_oVibration.wRightMotorSpeed, 0);
	EXPECT_FALSE(pPad->Vibrate(100, 0));

	VarenTest::AssertCapture oCapture;
	// Both limits are asserted in one call, so failing the first check does not skip the second.
	pPad->Vibrate(2001, 70000);
	EXPECT_TRUE(oCapture.Saw("ms <= 2000"));
	EXPECT_TRUE(oCapture.Saw("uiForce <= 65535"));
}

// Follows the flags through the vibrator's life. Pausing does nothing while no controller is
// attached, attaching switches it on, disabling zeroes the parameters, and detaching clears the
// flags, the pause included.
TEST(InputVibratorTest, PauseNeedsAControllerAndDisableClearsParameters)
{
	TInputVibrator oVibrator;
	oVibrator.SetPaused(TTRUE);
	EXPECT_EQ(oVibrator.m_uiFlags, 0u);
	TInputDeviceController_XInput oPad(0);
	EXPECT_TRUE(oVibrator.Attach(&oPad));
	oVibrator.m_auiParameters[1] = 5;
	oVibrator.SetPaused(TTRUE);
	EXPECT_EQ(oVibrator.m_uiFlags, TUINT32(TInputVibrator::FLAG_ENABLED | TInputVibrator::FLAG_PAUSED));
	oVibrator.SetEnabled(TFALSE);
	EXPECT_EQ(oVibrator.m_auiParameters[1], 0u);
	oVibrator.Detach();
	EXPECT_FALSE(oVibrator.IsAttached());
	EXPECT_EQ(oVibrator.m_uiFlags, 0u);
}

namespace {

// Works on the first of four remotes. m_pRemote is the engine's device and m_pKit the scripted
// hardware behind it; both exist before anything is connected.
class RemoteTest : public InputTest
{
protected:
	void SetUp() override
	{
		InputTest::SetUp();
		CreateInterface();
		m_pRemote = m_pInterface->GetDeviceByIndex<TInputWiinDeviceController>(0);
		ASSERT_EQ(m_oBackend.m_oRemotes.size(), 4u);
		m_pKit = m_oBackend.m_oRemotes[0];
	}

	// A remote connected with a nunchuk and a state delivered.
	void Connect(TFLOAT a_fX = 0.0f, TINT a_iExtension = Input::WIIMOTE_EXTENSION_NUNCHUK)
	{
		m_pKit->m_bConnected = TTRUE;
		Input::WiimoteState oState = {};
		oState.iExtensionType = a_iExtension;
		oState.fNunchukX = a_fX;
		m_pKit->SetState(oState);
	}

	TInputWiinDeviceController* m_pRemote = TNULL;
	Input::ScriptedWiimote* m_pKit = TNULL;
};

} // namespace

// Before a connection both counts are -1, not 0. The LED index counts from 1, and the trigger
// flags are already set on the hardware at this point.
TEST_F(RemoteTest, NoRemoteIsConnectedByDefault)
{
	EXPECT_EQ(Frame(), 0);
	EXPECT_FALSE(m_pRemote->IsAcquired());
	EXPECT_EQ(m_pRemote->GetButtonCount(), -1);
	EXPECT_EQ(m_pRemote->GetAxisCount(), -1);
	EXPECT_EQ(m_pRemote->GetLEDIndex(), 1);
	EXPECT_EQ(m_pKit->m_uiTriggerFlags, TUINT32(TInputWiinDeviceController::TRIGGER_FLAGS));
}

// The remote's hardware is connected here, but the device counts as connected only with a nunchuk.
// Even a far pushed stick value throws nothing.
TEST_F(RemoteTest, WithoutANunchukTheRemoteThrowsNothing)
{
	Connect(0.9f, Input::WIIMOTE_EXTENSION_NONE);
	Frame();
	EXPECT_TRUE(m_oEvents.empty());
	EXPECT_FALSE(m_pRemote->IsConnected());
}

// Holding the stick presses the d-pad button again and again: at once, after 300 ms, then every
// 150 ms (10300, 10450, 10600), with nothing at the times between. Centring at 10700 gives no
// event in that frame; the release comes at 10750, when the next press would have been due, and is
// thrown again in the following frame.
TEST_F(RemoteTest, NunchukStickAutoPressesTheDpad)
{
	m_oBackend.m_uiTick = 10000;
	Connect(0.9f);
	const struct
	{
		TUINT64 m_uiTime;
		TFLOAT m_fX; // NaN: no new state
		std::vector<TINT> m_oRight;
	} aSteps[] = {
		{10000, 0.9f, {DOWN}}, {10100, -1.0f, {}},   {10300, -1.0f, {DOWN}}, {10400, -1.0f, {}},
		{10450, -1.0f, {DOWN}}, {10600, -1.0f, {DOWN}}, {10700, 0.0f, {}},    {10750, -1.0f, {UP}},
		{10766, -1.0f, {UP}},
	};
	for (const auto& rStep : aSteps) {
		m_oBackend.m_uiTick = rStep.m_uiTime;
		// A negative m_fX delivers no new state, so the repeats come from time alone. The step at
		// 10000 is left out because Connect has already delivered its state.
		if (rStep.m_fX >= 0.0f && rStep.m_uiTime != 10000) {
			Input::WiimoteState oState = m_pKit->m_oState;
			oState.fNunchukX = rStep.m_fX;
			m_pKit->SetState(oState);
		}
		Frame();
		std::vector<TINT> oTypes;
		for (const auto& rEvent : EventsOf(C::BUTTON_DPAD_RIGHT))
			oTypes.push_back(rEvent.m_iType);
		EXPECT_EQ(oTypes, rStep.m_oRight) << rStep.m_uiTime;
	}
	EXPECT_EQ(m_pRemote->GetButtonCount(), 11);
	EXPECT_EQ(TInputDevice::GetDeviceForPlayer(0), m_pRemote);
}

// A centred nunchuk must not look like a push in some direction. A Y of 1 is up, the opposite sign
// to the engine's own vertical axis.
TEST_F(RemoteTest, RestingNunchukHoldsNoVirtualStickButton)
{
	Connect(0.0f);
	Frame();
	EXPECT_TRUE(m_pRemote->IsConnected());
	EXPECT_EQ(m_pRemote->GetAxisInt(C::STICK_LEFT, 0), 0);
	for (TINT iCode = C::VIRTBTN_STICK_LEFT_UP; iCode <= C::VIRTBTN_STICK_RIGHT_LEFT; iCode++)
		EXPECT_TRUE(EventsOf(iCode).empty()) << iCode;

	Input::WiimoteState oState = m_pKit->m_oState;
	oState.fNunchukY = 1.0f; // pushed up
	oState.uiButtons = 1u << 11; // context 1
	m_pKit->SetState(oState);
	Frame();
	auto oUp = EventsOf(C::VIRTBTN_STICK_LEFT_UP);
	ASSERT_EQ(oUp.size(), 1u);
	EXPECT_EQ(oUp[0].m_iType, DOWN);
	EXPECT_EQ(EventsOf(C::BUTTON_CONTEXT_1).size(), 1u);
	// No new state: the button is not pressed again.
	Frame();
	EXPECT_TRUE(EventsOf(C::BUTTON_CONTEXT_1).empty());
	EXPECT_TRUE(m_pRemote->IsDown(C::BUTTON_CONTEXT_1));
}

// After the loss the slot gets a new remote that is ready to connect: its trigger flags are set
// and nobody has disconnected it. The second frame shows that the loss is reported once. m_pKit
// should not be used after that, as it names the lost remote.
TEST_F(RemoteTest, LostConnectionReplacesTheRemoteAndReportsOnce)
{
	StatusRecorder oRecorder;
	TEventListener oListener(m_pInterface->GetControllerStatusEmitter(), &oRecorder, &StatusRecorder::Record, 0);
	Connect();
	Frame();
	m_pKit->m_bConnected = TFALSE;
	m_pKit->m_bLost = TTRUE;
	Frame();
	Frame();
	EXPECT_EQ(oRecorder.m_oStatus, (std::vector<TINT>{TInputInterface::CONTROLLER_STATUS_ACQUIRED,
	                                                   TInputInterface::CONTROLLER_STATUS_LOST}));
	EXPECT_FALSE(m_pRemote->IsAcquired());
	// The first remote was replaced by a fresh one.
	EXPECT_EQ(m_oBackend.m_oRemotes.size(), 4u);
	EXPECT_EQ(m_oBackend.m_oRemotes[3]->m_uiTriggerFlags, TUINT32(TInputWiinDeviceController::TRIGGER_FLAGS));
	EXPECT_EQ(m_oBackend.m_oRemotes[3]->m_iDisconnectCalls, 0);
	oListener.Disconnect();
}

// Fires the changes directly, without running a frame. On connection the report type depends on
// bExtension: 0x37 with one, 0x33 without.
TEST_F(RemoteTest, StateChangeCallbackPicksTheReportAndMotionExtension)
{
	m_pKit->m_oState.bExtension = TTRUE;
	m_pKit->FireChange(TInputWiinDeviceController::CHANGED_CONNECTED);
	EXPECT_EQ(m_pKit->m_uiReportType, 0x37);
	m_pKit->m_oState.bExtension = TFALSE;
	m_pKit->FireChange(TInputWiinDeviceController::CHANGED_CONNECTED);
	EXPECT_EQ(m_pKit->m_uiReportType, 0x33);
	m_pKit->FireChange(TInputWiinDeviceController::CHANGED_EXTENSION_CONNECTED);
	EXPECT_TRUE(m_pKit->m_bMotionPlusEnabled);
	m_pKit->FireChange(1u << 9);
	// Comparing the whole list shows that of the four changes fired only one rumbled, for 150.
	EXPECT_EQ(m_pKit->m_oRumbles, std::vector<TUINT32>{150});
	EXPECT_EQ(m_pKit->m_uiReportType, 0x37);
}
