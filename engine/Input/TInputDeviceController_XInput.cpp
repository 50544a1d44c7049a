/*
 * Drives one pad through XInput, chosen by its user index. Update stops a vibration that has run
 * out, keeps the last state as the previous one and reads a new one; ProcessEvents then compares
 * the two and throws the changes. Buttons and triggers are merged into one word of bits, so a
 * single table serves events, IsDown and WasDown. Codes outside that table fall through to the
 * base class, which derives the virtual buttons from the sticks. Update must come before
 * ProcessEvents, once per frame.
 */
#include "engine/Input/TInputDeviceController_XInput.h"


#include "engine/Input/TInputInterface.h"
#include "engine/Varen/TEvent.h"
#include "platform/input/InputBackend.h"

namespace Varen {

TDEFINE_CLASS(TInputDeviceController_XInput, TInputDeviceController);

namespace {

// Ties an engine button code to its bit in the word built by ButtonWord.
struct ButtonMask
{
	TINT m_iCode;
	TUINT32 m_uiMask;
};

// In event order. Every code has its own mask: the stick codes take the triggers, which no
// other code reads, instead of d-pad combinations.
constexpr ButtonMask s_aButtons[] = {
	{TInputDeviceController::BUTTON_CONTEXT_1, Input::XINPUT_GAMEPAD_A},
	{TInputDeviceController::BUTTON_CONTEXT_2, Input::XINPUT_GAMEPAD_B},
	{TInputDeviceController::BUTTON_CONTEXT_3, Input::XINPUT_GAMEPAD_X},
	{TInputDeviceController::BUTTON_CONTEXT_4, Input::XINPUT_GAMEPAD_Y},
	{TInputDeviceController::BUTTON_SHOULDER_LEFT_2, Input::XINPUT_GAMEPAD_LEFT_SHOULDER},
	{TInputDeviceController::BUTTON_SHOULDER_RIGHT_2, Input::XINPUT_GAMEPAD_RIGHT_SHOULDER},
	{TInputDeviceController::BUTTON_SHOULDER_LEFT_1, Input::XINPUT_GAMEPAD_LEFT_THUMB},
	{TInputDeviceController::BUTTON_SHOULDER_RIGHT_1, Input::XINPUT_GAMEPAD_RIGHT_THUMB},
	{TInputDeviceController::BUTTON_SELECT, Input::XINPUT_GAMEPAD_BACK},
	{TInputDeviceController::BUTTON_STICK_LEFT, TInputDeviceController_XInput::MASK_LEFT_TRIGGER},
	{TInputDeviceController::BUTTON_STICK_RIGHT, TInputDeviceController_XInput::MASK_RIGHT_TRIGGER},
	{TInputDeviceController::BUTTON_START, Input::XINPUT_GAMEPAD_START},
	{TInputDeviceController::BUTTON_DPAD_UP, Input::XINPUT_GAMEPAD_DPAD_UP},
	{TInputDeviceController::BUTTON_DPAD_RIGHT, Input::XINPUT_GAMEPAD_DPAD_RIGHT},
	{TInputDeviceController::BUTTON_DPAD_DOWN, Input::XINPUT_GAMEPAD_DPAD_DOWN},
	{TInputDeviceController::BUTTON_DPAD_LEFT, Input::XINPUT_GAMEPAD_DPAD_LEFT},
};

// Values outside the zone are not rescaled, so an axis jumps from 0 straight to the value at the
// edge.
TINT16 ApplyReadDeadZone(TINT16 a_iValue)
{
	return a_iValue > -TInputDeviceController_XInput::THUMB_DEAD_ZONE &&
	               a_iValue < TInputDeviceController_XInput::THUMB_DEAD_ZONE
	           ? TINT16(0)
	           : a_iValue;
}

} // namespace

// The pad counts as connected until a read fails, but m_bStateRead keeps ProcessEvents silent
// until the first Update.
TInputDeviceController_XInput::TInputDeviceController_XInput(TINT a_iUserIndex)
    : m_iUserIndex(a_iUserIndex), m_bConnected(TTRUE), m_bStateRead(TFALSE), m_uiVibrationStop(0),
      m_bVibrating(TFALSE), m_oCurrent(), m_oPrevious(), m_afSticks{}
{
}

TINT TInputDeviceController_XInput::CodeToButtonMask(TINT a_iCode)
{
	for (const ButtonMask& rButton : s_aButtons)
		if (rButton.m_iCode == a_iCode)
			return TINT(rButton.m_uiMask);
	// Callers take a negative result to mean "not a real button", so no mask in the table may use
	// the top bit.
	return -1;
}

TINT TInputDeviceController_XInput::ButtonMaskToCode(TINT a_iMask)
{
	// The whole value is compared, not single bits, so a mask that is not in the table as it
	// stands gives 0.
	for (const ButtonMask& rButton : s_aButtons)
		if (TINT(rButton.m_uiMask) == a_iMask)
			return rButton.m_iCode;
	return 0;
}

TUINT32 TInputDeviceController_XInput::ButtonWord(const Input::XINPUT_STATE& a_rState)
{
	// The two trigger bits are cleared first, so they can only come from the analogue values
	// below. A trigger exactly at the threshold still counts as up.
	TUINT32 uiWord = a_rState.Gamepad.wButtons & ~TUINT32(MASK_LEFT_TRIGGER | MASK_RIGHT_TRIGGER);
	if (a_rState.Gamepad.bLeftTrigger > Input::XINPUT_GAMEPAD_TRIGGER_THRESHOLD)
		uiWord |= MASK_LEFT_TRIGGER;
	if (a_rState.Gamepad.bRightTrigger > Input::XINPUT_GAMEPAD_TRIGGER_THRESHOLD)
		uiWord |= MASK_RIGHT_TRIGGER;
	return uiWord;
}

TBOOL TInputDeviceController_XInput::Acquire()
{
	// XInput has no acquire step, so only the flag is recorded.
	TBOOL bAcquired = !IsBackgroundMode();
	SetAcquired(bAcquired);
	return bAcquired;
}

TBOOL TInputDeviceController_XInput::Unacquire()
{
	SetAcquired(TFALSE);
	return TTRUE;
}

void TInputDeviceController_XInput::SetMotors(TUINT16 a_uiSpeed)
{
	Input::XINPUT_VIBRATION oVibration = {a_uiSpeed, a_uiSpeed};
	Input::XInputSetState(TUINT32(m_iUserIndex), &oVibration);
}

TBOOL TInputDeviceController_XInput::Update(TFLOAT)
{
	TUINT64 uiNow = Input::GetTickCount64();
	// XInput vibration has no duration of its own and lasts until the motors are set to 0, so it
	// ends only if Update keeps being called. A 200 ms vibration started at tick 1000 stops at the
	// first Update at tick 1200 or later.
	if (m_bVibrating && uiNow >= m_uiVibrationStop) {
		SetMotors(0);
		m_uiVibrationStop = uiNow;
		m_bVibrating = TFALSE;
	}
	// Must come before the read, because the press and release events and WasDown depend on the
	// older state.
	m_oPrevious = m_oCurrent;
	if (Input::XInputGetState(TUINT32(m_iUserIndex), &m_oCurrent) != Input::ERROR_SUCCESS) {
		// A failed read is no error of Update: the loss shows in m_bConnected, and the next read
		// that succeeds sets it again. The virtual buttons are still updated so that their two
		// buffers keep in step.
		m_bConnected = TFALSE;
		UpdateVirtualButtons();
		m_bStateRead = TTRUE;
		return TTRUE;
	}
	m_bConnected = TTRUE;
	Input::XINPUT_GAMEPAD& rPad = m_oCurrent.Gamepad;
	rPad.sThumbLX = ApplyReadDeadZone(rPad.sThumbLX);
	rPad.sThumbLY = ApplyReadDeadZone(rPad.sThumbLY);
	rPad.sThumbRX = ApplyReadDeadZone(rPad.sThumbRX);
	rPad.sThumbRY = ApplyReadDeadZone(rPad.sThumbRY);
	m_afSticks[0] = TFLOAT(rPad.sThumbLX) / TFLOAT(THUMB_SCALE);
	// XInput counts up as positive while the engine counts down as positive, hence the negative
	// divisor for both Y axes.
	m_afSticks[1] = TFLOAT(rPad.sThumbLY) / -TFLOAT(THUMB_SCALE);
	m_afSticks[2] = TFLOAT(rPad.sThumbRX) / TFLOAT(THUMB_SCALE);
	m_afSticks[3] = TFLOAT(rPad.sThumbRY) / -TFLOAT(THUMB_SCALE);
	// Reads the sticks back from m_oCurrent through GetAxisFloat, so the new state and its dead
	// zone must already be in place.
	UpdateVirtualButtons();
	m_bStateRead = TTRUE;
	return TTRUE;
}

TINT TInputDeviceController_XInput::ProcessEvents(TEvent* a_pEmitter, TFLOAT a_fDeltaTime)
{
	if (!m_bStateRead || !ClaimPlayer(m_bConnected))
		return 0;
	// The any-button test includes the virtual buttons, so a stick pushed far enough also makes
	// this the active device type, but slight movement does not.
	if (IsAnyButtonDown() && !IsAssignmentLocked())
		SetActiveDeviceType(Gamepad_XInput);

	TINT iCount = UpdateRepeats(a_pEmitter, a_fDeltaTime) + ProcessVirtualButtons(a_pEmitter, a_fDeltaTime);
	TUINT32 uiNow = ButtonWord(m_oCurrent);
	TUINT32 uiBefore = ButtonWord(m_oPrevious);
	for (const ButtonMask& rButton : s_aButtons) {
		// Only the two snapshots are compared, so a press and release that both fall between two
		// updates throws nothing.
		TBOOL bNow = (uiNow & rButton.m_uiMask) != 0;
		TBOOL bBefore = (uiBefore & rButton.m_uiMask) != 0;
		if (bNow == bBefore)
			continue;
		TInputInterface::InputEvent oEvent(this, rButton.m_iCode,
		                                   bNow ? TInputInterface::EVENT_TYPE_GONE_DOWN : TInputInterface::EVENT_TYPE_GONE_UP);
		a_pEmitter->Throw(&oEvent);
		iCount++;
	}
	TInputInterface::InputEvent oLeft(this, STICK_LEFT, TInputInterface::EVENT_TYPE_MOVED_ABS, m_afSticks[0], m_afSticks[1]);
	a_pEmitter->Throw(&oLeft);
	TInputInterface::InputEvent oRight(this, STICK_RIGHT, TInputInterface::EVENT_TYPE_MOVED_ABS, m_afSticks[2], m_afSticks[3]);
	a_pEmitter->Throw(&oRight);
	// Both sticks are thrown even at rest. Together with the d-pad stick, an idle pad without
	// repeats returns 3.
	return iCount + 2;
}

TBOOL TInputDeviceController_XInput::IsDown(TINT a_iCode) const
{
	TINT iMask = CodeToButtonMask(a_iCode);
	if (iMask < 0)
		return TInputDeviceController::IsDown(a_iCode);
	return (ButtonWord(m_oCurrent) & TUINT32(iMask)) != 0;
}

TBOOL TInputDeviceController_XInput::WasDown(TINT a_iCode) const
{
	TINT iMask = CodeToButtonMask(a_iCode);
	if (iMask < 0)
		return TInputDeviceController::WasDown(a_iCode);
	return (ButtonWord(m_oPrevious) & TUINT32(iMask)) != 0;
}

TINT TInputDeviceController_XInput::GetAxisInt(TINT a_iCode, TINT a_iAxis) const
{
	const Input::XINPUT_GAMEPAD& rPad = m_oCurrent.Gamepad;
	TINT iValue;
	// The sign of Y is turned here as well, to match m_afSticks. Widening to TINT matters at the
	// limit: -32768 becomes 32768, which 16 bits cannot hold.
	if (a_iCode == STICK_LEFT)
		iValue = a_iAxis == 0 ? rPad.sThumbLX : -TINT(rPad.sThumbLY);
	else if (a_iCode == STICK_RIGHT)
		iValue = a_iAxis == 0 ? rPad.sThumbRX : -TINT(rPad.sThumbRY);
	else
		return 0;
	return iValue >= -THUMB_DEAD_ZONE && iValue <= THUMB_DEAD_ZONE ? 0 : iValue;
}

TFLOAT TInputDeviceController_XInput::GetAxisFloat(TINT a_iCode, TINT a_iAxis) const
{
	// Full left gives -1.0, and full right, 32767, ends just below 1.0. A virtual direction goes
	// down above 0.75, so 24576 is not yet enough and 24577 is.
	return TFLOAT(GetAxisInt(a_iCode, a_iAxis)) / 32768.0f;
}

TBOOL TInputDeviceController_XInput::Vibrate(TUINT32 a_uiMilliseconds, TUINT32 a_uiForce)
{
	TUINT32 uiForce = a_uiForce;
	TUINT32 ms = a_uiMilliseconds;
	TASSERT(uiForce <= 65535);
	TASSERT(ms <= 2000);
	// The force is limited before the cast, which would otherwise turn 65536 into 0. The duration
	// is only asserted, not limited.
	SetMotors(TUINT16(uiForce > 65535 ? 65535 : uiForce));
	m_uiVibrationStop = Input::GetTickCount64() + ms;
	// A force of 0 stops the motors at once and returns false, leaving Update nothing to stop. A
	// new call replaces the end time of a vibration still running.
	m_bVibrating = uiForce != 0;
	return m_bVibrating;
}

TBOOL TInputDeviceController_XInput::IsAnyButtonDown() const
{
	// Update does not clear m_oCurrent after a failed read, so without this test a button held
	// when the pad was lost could still count.
	if (!m_bConnected)
		return TFALSE;
	TINT iCount;
	const TINT* pCodes = GetAnyButtonCodes(iCount);
	for (TINT i = 0; i < iCount; i++)
		if (IsDown(pCodes[i]))
			return TTRUE;
	return TFALSE;
}

} // namespace Varen
