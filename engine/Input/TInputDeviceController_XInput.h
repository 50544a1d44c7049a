#pragma once
// One pad slot (0-3) of the input stand-in's pad interface, with a thumb-stick dead zone and
// timed vibration of both motors.

#include "engine/Input/TInputDeviceController.h"
#include "platform/input/InputTypes.h"

namespace Varen {

class TInputDeviceController_XInput : public TInputDeviceController
{
	TDECLARE_CLASS(TInputDeviceController_XInput, TInputDeviceController)

public:
	enum : TINT
	{
		THUMB_DEAD_ZONE = 7500,
		THUMB_SCALE = 32767,
		VIBRATION_MAX_MS = 2000,
	};

	// The triggers, pressed past the pad interface's threshold, as two more button bits.
	enum : TUINT32
	{
		MASK_LEFT_TRIGGER = 0x0400,
		MASK_RIGHT_TRIGGER = 0x0800,
	};

	explicit TInputDeviceController_XInput(TINT a_iUserIndex = 0);

	TBOOL Acquire() override;
	TBOOL Unacquire() override;
	void Release() override {}
	TBOOL Update(TFLOAT a_fDeltaTime) override;
	TINT ProcessEvents(TEvent* a_pEmitter, TFLOAT a_fDeltaTime) override;
	TINT GetButtonCount() const override { return 8; }
	TINT GetAxisCount() const override { return 2; }
	TINT GetGamepadType() const override { return Gamepad_XInput; }
	TBOOL IsDown(TINT a_iCode) const override;
	TINT GetAxisInt(TINT a_iCode, TINT a_iAxis) const override;
	TFLOAT GetAxisFloat(TINT a_iCode, TINT a_iAxis) const override;
	TBOOL IsConnected() const override { return m_bConnected; }
	TBOOL WasDown(TINT a_iCode) const override;
	TINT GetVibratorIndex() const override { return -1; }
	virtual TBOOL Reserved28() { return TTRUE; }
	virtual TBOOL Reserved29() { return TTRUE; }

	// Both motors at a_uiForce (0-65535) for a_uiMilliseconds; false when that stops them.
	TBOOL Vibrate(TUINT32 a_uiMilliseconds, TUINT32 a_uiForce);
	TBOOL IsAnyButtonDown() const;
	TINT GetUserIndex() const { return m_iUserIndex; }
	TFLOAT GetStickValue(TINT a_iIndex) const { return m_afSticks[a_iIndex]; }

	// -1 for a code without a button.
	static TINT CodeToButtonMask(TINT a_iCode);
	static TINT ButtonMaskToCode(TINT a_iMask);

private:
	static TUINT32 ButtonWord(const Input::XINPUT_STATE& a_rState);
	void SetMotors(TUINT16 a_uiSpeed);

	TINT m_iUserIndex;
	TBOOL m_bConnected;
	TBOOL m_bStateRead;
	TUINT64 m_uiVibrationStop;
	TBOOL m_bVibrating;
	Input::XINPUT_STATE m_oCurrent;
	Input::XINPUT_STATE m_oPrevious;
	TFLOAT m_afSticks[4]; // left x, left y, right x, right y; up is negative
};

} // namespace Varen
