/*
 * Answers the generic device queries for a mouse; the virtual name query forwards to a static
 * lookup, so a name can be had without a device.
 */
#pragma once
// The platform-independent mouse: its input codes and their names.

#include "engine/Input/TInputDevice.h"

namespace Varen {

class TInputDeviceMouse : public TInputDevice
{
	TDECLARE_CLASS(TInputDeviceMouse, TInputDevice)

public:
	enum : TINT
	{
		// The codes must stay contiguous and in this order, because GetMouseCodeName uses the code
		// minus BUTTON_1 as a table index.
		BUTTON_1 = 0x30001,
		BUTTON_2 = 0x30002,
		BUTTON_3 = 0x30003,
		BUTTON_8 = 0x30008,
		BUTTON_WHEEL_FORWARD = 0x30009,
		BUTTON_WHEEL_BACKWARD = 0x3000A,
		AXIS_CURSOR = 0x3000B,
		AXIS_WHEEL = 0x3000C,
		FIRST_CODE = 0x30000,
	};

	TBOOL GetCodeInfo(TINT a_iCode, CodeInfo& a_rInfo) const override;
	const TCHAR* GetCodeName(TINT a_iCode) const override { return GetMouseCodeName(a_iCode); }
	TINT GetGamepadType() const override { return Gamepad_KeyboardMouse; }
	TBOOL IsConnected() const override { return TTRUE; }

	static const TCHAR* GetMouseCodeName(TINT a_iCode);
};

} // namespace Varen
