#pragma once
// Records and constants of the input stand-in: the device instance, capability, buffered-item
// and state records the engine's input devices read, in the shapes the engine expects of
// the desktop input interfaces. All of them are plain data filled by a back end.

#include "engine/Core/TTypes.h"

namespace Input {

struct GUID
{
	TUINT32 Data1;
	TUINT16 Data2;
	TUINT16 Data3;
	TUINT8 Data4[8];
};

TBOOL operator==(const GUID& a_rA, const GUID& a_rB);
inline TBOOL operator!=(const GUID& a_rA, const GUID& a_rB) { return !(a_rA == a_rB); }

// The system mouse, whatever instance the enumeration reports for it.
extern const GUID GUID_SysMouse;

// Results. Negative values are failures.
enum : TINT32
{
	DI_OK = 0,
	DI_NOEFFECT = 1, // also "already acquired"
	DIERR_GENERIC = -1,
	DIERR_INPUTLOST = -2,
	DIERR_NOTACQUIRED = -3,
	DIERR_UNSUPPORTED = -4,
};

inline TBOOL DI_SUCCEEDED(TINT32 a_iResult) { return a_iResult >= 0; }

// Device types: the low byte names the kind; HID marks a device read through HID.
enum : TUINT32
{
	DI8DEVTYPE_MOUSE = 0x12,
	DI8DEVTYPE_KEYBOARD = 0x13,
	DI8DEVTYPE_JOYSTICK = 0x14,
	DI8DEVTYPE_GAMEPAD = 0x15,
	DI8DEVTYPE_DRIVING = 0x16,
	DI8DEVTYPE_FLIGHT = 0x17,
	DI8DEVTYPE_1STPERSON = 0x18,
	DIDEVTYPE_HID = 0x10000,
};

// Cooperative levels.
enum : TUINT32
{
	DISCL_EXCLUSIVE = 0x01,
	DISCL_NONEXCLUSIVE = 0x02,
	DISCL_FOREGROUND = 0x04,
	DISCL_BACKGROUND = 0x08,
	DISCL_NOWINKEY = 0x10,
};

// Data formats a device can be given.
enum : TINT
{
	DATAFORMAT_KEYBOARD,
	DATAFORMAT_MOUSE,
	DATAFORMAT_JOYSTICK,
};

constexpr TINT MAX_PATH = 260;

struct DIDEVICEINSTANCEA
{
	TUINT32 dwSize;
	GUID guidInstance;
	GUID guidProduct;
	TUINT32 dwDevType;
	TCHAR tszInstanceName[MAX_PATH];
	TCHAR tszProductName[MAX_PATH];
};

struct DIDEVCAPS
{
	TUINT32 dwSize;
	TUINT32 dwFlags;
	TUINT32 dwDevType;
	TUINT32 dwAxes;
	TUINT32 dwButtons;
	TUINT32 dwPOVs;
	TUINT32 dwFFSamplePeriod;
	TUINT32 dwFFMinTimeResolution;
	TUINT32 dwFirmwareRevision;
	TUINT32 dwHardwareRevision;
	TUINT32 dwFFDriverVersion;
};
static_assert(sizeof(DIDEVCAPS) == 44, "capability record of 44 bytes");

// One buffered item: for a keyboard the offset is the key's scan code and bit 7 of the data
// is the key's new state; for a mouse the offset names the axis or button.
struct DIDEVICEOBJECTDATA
{
	TUINT32 dwOfs;
	TUINT32 dwData;
	TUINT32 dwTimeStamp;
	TUINT32 dwSequence;
};

// A key object of a keyboard: its scan code and its display name.
struct DIKEYOBJECT
{
	TUINT32 dwScanCode;
	TUINT32 dwInstance;
	const TCHAR* szName;
};

struct DIMOUSESTATE
{
	TINT32 lX;
	TINT32 lY;
	TINT32 lZ;
	TUINT8 rgbButtons[4];
};

enum : TUINT32
{
	DIMOFS_X = 0,
	DIMOFS_Y = 4,
	DIMOFS_Z = 8,
	DIMOFS_BUTTON0 = 12,
	DIMOFS_BUTTON1 = 13,
	DIMOFS_BUTTON2 = 14,
	DIMOFS_BUTTON3 = 15,
};

// Axes run 0 .. 65535, centred at 32768; hats in hundredths of a degree, 0xFFFFFFFF centred.
struct DIJOYSTATE
{
	TINT32 lX;
	TINT32 lY;
	TINT32 lZ;
	TINT32 lRx;
	TINT32 lRy;
	TINT32 lRz;
	TINT32 rglSlider[2];
	TUINT32 rgdwPOV[4];
	TUINT8 rgbButtons[32];
};

constexpr TUINT32 DIJOYSTATE_POV_CENTRED = 0xFFFFFFFFu;

// XInput pad records.
enum : TUINT16
{
	XINPUT_GAMEPAD_DPAD_UP = 0x0001,
	XINPUT_GAMEPAD_DPAD_DOWN = 0x0002,
	XINPUT_GAMEPAD_DPAD_LEFT = 0x0004,
	XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008,
	XINPUT_GAMEPAD_START = 0x0010,
	XINPUT_GAMEPAD_BACK = 0x0020,
	XINPUT_GAMEPAD_LEFT_THUMB = 0x0040,
	XINPUT_GAMEPAD_RIGHT_THUMB = 0x0080,
	XINPUT_GAMEPAD_LEFT_SHOULDER = 0x0100,
	XINPUT_GAMEPAD_RIGHT_SHOULDER = 0x0200,
	XINPUT_GAMEPAD_A = 0x1000,
	XINPUT_GAMEPAD_B = 0x2000,
	XINPUT_GAMEPAD_X = 0x4000,
	XINPUT_GAMEPAD_Y = 0x8000,
};

constexpr TUINT8 XINPUT_GAMEPAD_TRIGGER_THRESHOLD = 30;

struct XINPUT_GAMEPAD
{
	TUINT16 wButtons;
	TUINT8 bLeftTrigger;
	TUINT8 bRightTrigger;
	TINT16 sThumbLX;
	TINT16 sThumbLY; // up is positive
	TINT16 sThumbRX;
	TINT16 sThumbRY;
};

struct XINPUT_STATE
{
	TUINT32 dwPacketNumber;
	XINPUT_GAMEPAD Gamepad;
};

struct XINPUT_VIBRATION
{
	TUINT16 wLeftMotorSpeed;
	TUINT16 wRightMotorSpeed;
};

enum : TUINT32
{
	ERROR_SUCCESS = 0,
	ERROR_DEVICE_NOT_CONNECTED = 1167,
};

constexpr TUINT32 XUSER_MAX_COUNT = 4;

// The display the mouse cursor lives in: the renderer's current display.
struct DisplayInfo
{
	TBOOL bWindowed;
	TINT iWidth;
	TINT iHeight;
};

} // namespace Input
