#pragma once
// Base of every pad: the two sticks as eight virtual direction buttons with hysteresis, the
// d-pad as a virtual stick, and the controller code names.

#include "engine/Input/TInputDevice.h"

namespace Varen {

class TInputDeviceController : public TInputDevice
{
	TDECLARE_CLASS(TInputDeviceController, TInputDevice)

public:
	enum : TINT
	{
		BUTTON_DPAD_UP = 0x10001,
		BUTTON_DPAD_RIGHT = 0x10002,
		BUTTON_DPAD_DOWN = 0x10003,
		BUTTON_DPAD_LEFT = 0x10004,
		BUTTON_SELECT = 0x10005,
		BUTTON_START = 0x10006,
		BUTTON_STICK_LEFT = 0x10007,
		BUTTON_STICK_RIGHT = 0x10008,
		BUTTON_CONTEXT_1 = 0x10009,
		BUTTON_CONTEXT_2 = 0x1000A,
		BUTTON_CONTEXT_3 = 0x1000B,
		BUTTON_CONTEXT_4 = 0x1000C,
		BUTTON_SHOULDER_LEFT_1 = 0x1000D,
		BUTTON_SHOULDER_LEFT_2 = 0x1000E,
		BUTTON_SHOULDER_RIGHT_1 = 0x1000F,
		BUTTON_SHOULDER_RIGHT_2 = 0x10010,
		VIRTBTN_STICK_LEFT_UP = 0x10011,
		VIRTBTN_STICK_LEFT_RIGHT = 0x10012,
		VIRTBTN_STICK_LEFT_DOWN = 0x10013,
		VIRTBTN_STICK_LEFT_LEFT = 0x10014,
		VIRTBTN_STICK_RIGHT_UP = 0x10015,
		VIRTBTN_STICK_RIGHT_RIGHT = 0x10016,
		VIRTBTN_STICK_RIGHT_DOWN = 0x10017,
		VIRTBTN_STICK_RIGHT_LEFT = 0x10018,
		STICK_LEFT = 0x10019,
		STICK_RIGHT = 0x1001A,
		VIRTSTK_DPAD = 0x1001B,
		FIRST_CODE = 0x10000,
		VIRTUAL_BUTTONS = 8,
	};

	TInputDeviceController();
	~TInputDeviceController() override;

	virtual void Reserved23(TINT, TINT) {}
	virtual TBOOL WasDown(TINT a_iCode) const;
	virtual TINT GetVibratorIndex() const = 0;
	virtual TBOOL Reserved26() { return TTRUE; }
	// Throws the virtual buttons that changed, then the d-pad stick; returns their number.
	virtual TINT ProcessVirtualButtons(TEvent* a_pEmitter, TFLOAT a_fDeltaTime);

	TBOOL IsDown(TINT a_iCode) const override;
	TBOOL GetCodeInfo(TINT a_iCode, CodeInfo& a_rInfo) const override;
	const TCHAR* GetCodeName(TINT a_iCode) const override { return GetControllerCodeName(a_iCode); }

	// From the sticks read through GetAxisFloat and the d-pad read through IsDown.
	void UpdateVirtualButtons();
	TFLOAT GetDpadX() const { return m_fDpadX; }
	TFLOAT GetDpadY() const { return m_fDpadY; }

	static const TCHAR* GetControllerCodeName(TINT a_iCode);
	// The 27 codes a pad tests for "any button down", in order.
	static const TINT* GetAnyButtonCodes(TINT& a_riCount);

private:
	TUINT8* m_pVirtualCurrent;
	TUINT8* m_pVirtualPrevious;
	TFLOAT m_fDpadX;
	TFLOAT m_fDpadY;
	TFLOAT m_fPrevDpadX;
	TFLOAT m_fPrevDpadY;
};

} // namespace Varen
