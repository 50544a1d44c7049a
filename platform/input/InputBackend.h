#pragma once
// The input stand-in: the operations the engine's input code calls in place of DirectInput 8,
// XInput, the joystick query of WinMM, the remote kit, the tick and process clocks and the
// few window and display queries input needs. Each free function forwards to the current
// back end: the SDL2 one by default, a scripted one in tests.

#include "engine/Core/TTypes.h"
#include "platform/input/DirectInput.h"
#include "platform/input/InputTypes.h"
#include "platform/input/Wiimote.h"

namespace Input {

class InputBackend
{
public:
	virtual ~InputBackend() = default;

	virtual TINT32 DirectInput8Create(IDirectInput8A** a_ppDirectInput) = 0;

	// ERROR_DEVICE_NOT_CONNECTED for an empty slot.
	virtual TUINT32 XInputGetState(TUINT32 a_uiUserIndex, XINPUT_STATE* a_pState) = 0;
	virtual TUINT32 XInputSetState(TUINT32 a_uiUserIndex, const XINPUT_VIBRATION* a_pVibration) = 0;

	virtual TUINT32 JoyGetNumDevs() = 0;
	// Product name and registry key of joystick a_uiId; false when it has none.
	virtual TBOOL JoyGetDevCaps(TUINT32 a_uiId, TCHAR* a_szName, TCHAR* a_szRegKey, TINT a_iSize) = 0;

	// Owned by the caller.
	virtual Wiimote* CreateWiimote() = 0;

	// Presses (or lets go of) a button of the developer pad, a game controller that a developer
	// run plugs in to play a schedule on; a_uiButton is an XINPUT_GAMEPAD_ mask of one button.
	// False when the run has no such pad.
	virtual TBOOL SetDevPadButton(TUINT16 a_uiButton, TBOOL a_bDown) = 0;
	// Why a developer pad the run asked for ("-devpad") could not be plugged in, once; null when
	// nothing is left to tell. The text lasts until the next call.
	virtual const TCHAR* TakeDevPadFault() { return TNULL; }

	// Milliseconds of a monotonic clock.
	virtual TUINT64 GetTickCount64() = 0;
	// Seconds since the process started; false when that cannot be read.
	virtual TBOOL GetProcessSeconds(TFLOAT* a_pfSeconds) = 0;

	// The main window the input devices bind to, or null.
	virtual void* FindMainWindow() = 0;
	// False while no renderer display exists.
	virtual TBOOL GetDisplayInfo(DisplayInfo* a_pInfo) = 0;
	// Last mouse position inside the main window's client area.
	virtual void GetWindowMousePosition(TINT* a_piX, TINT* a_piY) = 0;
	// The system cursor position in screen coordinates.
	virtual void GetCursorPos(TINT* a_piX, TINT* a_piY) = 0;
};

// Null selects the SDL2 back end. Returns the back end used before.
InputBackend* SetBackend(InputBackend* a_pBackend);
InputBackend* GetBackend();

TINT32 DirectInput8Create(IDirectInput8A** a_ppDirectInput);
TUINT32 XInputGetState(TUINT32 a_uiUserIndex, XINPUT_STATE* a_pState);
TUINT32 XInputSetState(TUINT32 a_uiUserIndex, const XINPUT_VIBRATION* a_pVibration);
TUINT32 JoyGetNumDevs();
TBOOL JoyGetDevCaps(TUINT32 a_uiId, TCHAR* a_szName, TCHAR* a_szRegKey, TINT a_iSize);
Wiimote* CreateWiimote();
TBOOL SetDevPadButton(TUINT16 a_uiButton, TBOOL a_bDown);
const TCHAR* TakeDevPadFault();
TUINT64 GetTickCount64();
TBOOL GetProcessSeconds(TFLOAT* a_pfSeconds);
void* FindMainWindow();
TBOOL GetDisplayInfo(DisplayInfo* a_pInfo);
void GetWindowMousePosition(TINT* a_piX, TINT* a_piY);
void GetCursorPos(TINT* a_piX, TINT* a_piY);

// "%08lX-%04hX-%04hX-%02hhX%02hhX-%02hhX%02hhX%02hhX%02hhX%02hhX%02hhX" into a buffer of at
// least 37 characters.
void FormatGUID(TCHAR* a_szBuffer, TINT a_iSize, const GUID& a_rGUID);

// The product identity of a HID device: product id in the high 16 bits of the first group,
// vendor id in the low ones, and "PIDVID" in the last six bytes.
GUID MakeProductGUID(TUINT16 a_uiVendor, TUINT16 a_uiProduct);

} // namespace Input
