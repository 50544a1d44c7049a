/*
 * Serves the engine's DirectInput, XInput and joystick calls from SDL2. HandleEvent turns key and
 * mouse events into held states and buffered items on two devices built with the back end, and
 * opens or closes pads as they come and go. Pads buffer nothing here: their state is read from SDL
 * when asked for. One pad object can serve both routes, as a device from the factory and as the
 * holder of an XInput slot. The first DirectInput8Create starts the controller subsystem, and no
 * pad is opened before it.
 */
#include "platform/input/SDLInputBackend.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include <SDL2/SDL.h>

#include "platform/input/SDLKeyTable.h"
#include "platform/win32/Win32Debug.h"
#include "platform/win32/Win32Time.h"

namespace Input {

namespace {

// The clocks read the performance counter, which counts frames on a developer run's frame clock.
TINT64 ReadInputCounter()
{
	TINT64 iCount = 0;
	Win32::QueryPerformanceCounter(&iCount);
	return iCount;
}
// Division by this drops the part below a millisecond: 2999999 counts give 2.
constexpr TINT64 INPUT_COUNTER_PER_MILLISECOND = 1000000;

// First group of the instance and product GUIDs of the two built-in devices, whose other groups
// are zero. CreateDevice tells the devices apart by it, so the two values must differ.
constexpr TUINT32 KEYBOARD_GUID = 0x4B455942; // "KEYB"
constexpr TUINT32 MOUSE_GUID = 0x4D4F5553;    // "MOUS"
// Both the answer of GetWheelGranularity and the scale of wheel items in HandleEvent; they must
// agree for an item of -240 to read as two notches.
constexpr TINT WHEEL_GRANULARITY = 120;
// Triggers count as pressed buttons from a quarter of their travel.
constexpr TINT16 TRIGGER_BUTTON_THRESHOLD = 8192;
constexpr const TCHAR* DEVPAD_SWITCH = "-devpad";
constexpr const TCHAR* DEVPAD_NAME = "Developer pad";

struct ProductId
{
	TUINT16 uiVendor;
	TUINT16 uiProduct;
};

// A pad listed here gets no slot in OpenController, so XInputGetState does not report it; the
// engine can still reach it as a device.
constexpr ProductId s_aPlayStationProducts[] = {
	{0x054C, 0x09CC}, {0x054C, 0x05C4}, {0x0925, 0x0005}, {0x054C, 0x0268}, {0x8888, 0x0308},
};

// The pad-slot record's button of each controller button.
struct PadButtonMask
{
	SDL_GameControllerButton eButton;
	TUINT16 uiMask;
};

// Read both ways: BuildXInputState goes from button to mask, SetDevPadButton from mask to button.
// The second takes the first match, so a mask must not appear twice.
constexpr PadButtonMask s_aPadButtonMasks[] = {
	{SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
	{SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
	{SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
	{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
	{SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
	{SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
	{SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
	{SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
	{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
	{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
	{SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
	{SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
	{SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
	{SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
};

// Accepts the switch only as a whole word between spaces or the ends of the line. In "game
// -devpad2 -devpad" the first hit fails on the '2' and the search goes on to the second. The test
// against the line's start comes first, so that p[-1] is not read in front of the text.
TBOOL HasDevPadSwitch()
{
	const TCHAR* szLine = Win32::GetCommandLineA();
	const size_t uiLength = std::strlen(DEVPAD_SWITCH);
	for (const TCHAR* p = szLine != TNULL ? std::strstr(szLine, DEVPAD_SWITCH) : TNULL; p != TNULL;
	     p = std::strstr(p + 1, DEVPAD_SWITCH))
		if ((p == szLine || p[-1] == ' ') && (p[uiLength] == '\0' || p[uiLength] == ' '))
			return TTRUE;
	return TFALSE;
}

// Moves the signed range to the unsigned one: -32768 becomes 0, 0 becomes 32768 and 32767 becomes
// 65535.
TINT32 ShiftAxis(TINT16 a_iValue) { return TINT32(a_iValue) + 32768; }

// The lowest value has no positive counterpart in 16 bits, so it is held at 32767.
TINT16 NegateAxis(TINT16 a_iValue) { return a_iValue == -32768 ? TINT16(32767) : TINT16(-a_iValue); }

// Opposite directions cancel each other, so left with right counts as neither. Up with right gives
// iX 1 and iY -1, which picks row 0, column 2: 4500, or 45 degrees.
TUINT32 HatFromDpad(TBOOL a_bUp, TBOOL a_bRight, TBOOL a_bDown, TBOOL a_bLeft)
{
	TINT iX = (a_bRight ? 1 : 0) - (a_bLeft ? 1 : 0);
	TINT iY = (a_bDown ? 1 : 0) - (a_bUp ? 1 : 0);
	// Clockwise from up, in hundredths of a degree.
	static const TUINT32 s_aHat[3][3] = {
		{31500, 0, 4500},
		{27000, DIJOYSTATE_POV_CENTRED, 9000},
		{22500, 18000, 13500},
	};
	return s_aHat[iY + 1][iX + 1];
}

void FillInstance(DIDEVICEINSTANCEA* a_pInstance, const GUID& a_rInstance, const GUID& a_rProduct, TUINT32 a_uiDevType,
                  const TCHAR* a_szName)
{
	*a_pInstance = DIDEVICEINSTANCEA();
	// Names longer than 259 characters are cut by the formatting below, and a null name becomes an
	// empty one.
	a_pInstance->dwSize = sizeof(DIDEVICEINSTANCEA);
	a_pInstance->guidInstance = a_rInstance;
	a_pInstance->guidProduct = a_rProduct;
	a_pInstance->dwDevType = a_uiDevType;
	std::snprintf(a_pInstance->tszInstanceName, MAX_PATH, "%s", a_szName != TNULL ? a_szName : "");
	std::snprintf(a_pInstance->tszProductName, MAX_PATH, "%s", a_szName != TNULL ? a_szName : "");
}

} // namespace

// Lays a pad reading out as a joystick: left stick on X and Y, right stick on Z and Rz, triggers
// on Rx and Ry. SDL's Y already grows downwards, so it is shifted without a change of sign.
void BuildJoyState(const PadReading& a_rReading, DIJOYSTATE* a_pState)
{
	*a_pState = DIJOYSTATE();
	a_pState->lX = ShiftAxis(a_rReading.aAxes[SDL_CONTROLLER_AXIS_LEFTX]);
	a_pState->lY = ShiftAxis(a_rReading.aAxes[SDL_CONTROLLER_AXIS_LEFTY]);
	a_pState->lZ = ShiftAxis(a_rReading.aAxes[SDL_CONTROLLER_AXIS_RIGHTX]);
	a_pState->lRz = ShiftAxis(a_rReading.aAxes[SDL_CONTROLLER_AXIS_RIGHTY]);
	// Triggers run from 0 to 32767, so doubling gives 0 to 65534, and a released trigger rests at
	// 0 instead of the centre.
	a_pState->lRx = a_rReading.aAxes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] * 2;
	a_pState->lRy = a_rReading.aAxes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] * 2;
	const TBOOL* pB = a_rReading.aButtons;
	a_pState->rgdwPOV[0] = HatFromDpad(pB[SDL_CONTROLLER_BUTTON_DPAD_UP], pB[SDL_CONTROLLER_BUTTON_DPAD_RIGHT],
	                                   pB[SDL_CONTROLLER_BUTTON_DPAD_DOWN], pB[SDL_CONTROLLER_BUTTON_DPAD_LEFT]);
	// The cleared record holds 0 here, which would read as a hat pushed up.
	for (TINT i = 1; i < 4; i++)
		a_pState->rgdwPOV[i] = DIJOYSTATE_POV_CENTRED;

	// The order fixes the button numbers the engine sees: X is 0, A is 1, the triggers are 6 and
	// 7. The d-pad appears twice, as the hat above and as buttons 12 to 15.
	const TBOOL aPressed[16] = {
		pB[SDL_CONTROLLER_BUTTON_X],
		pB[SDL_CONTROLLER_BUTTON_A],
		pB[SDL_CONTROLLER_BUTTON_B],
		pB[SDL_CONTROLLER_BUTTON_Y],
		pB[SDL_CONTROLLER_BUTTON_LEFTSHOULDER],
		pB[SDL_CONTROLLER_BUTTON_RIGHTSHOULDER],
		a_rReading.aAxes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] >= TRIGGER_BUTTON_THRESHOLD,
		a_rReading.aAxes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] >= TRIGGER_BUTTON_THRESHOLD,
		pB[SDL_CONTROLLER_BUTTON_BACK],
		pB[SDL_CONTROLLER_BUTTON_START],
		pB[SDL_CONTROLLER_BUTTON_LEFTSTICK],
		pB[SDL_CONTROLLER_BUTTON_RIGHTSTICK],
		pB[SDL_CONTROLLER_BUTTON_DPAD_UP],
		pB[SDL_CONTROLLER_BUTTON_DPAD_RIGHT],
		pB[SDL_CONTROLLER_BUTTON_DPAD_DOWN],
		pB[SDL_CONTROLLER_BUTTON_DPAD_LEFT],
	};
	for (TINT i = 0; i < 16; i++)
		a_pState->rgbButtons[i] = aPressed[i] ? 0x80 : 0;
}

void BuildXInputState(const PadReading& a_rReading, XINPUT_GAMEPAD* a_pGamepad)
{
	*a_pGamepad = XINPUT_GAMEPAD();
	for (const PadButtonMask& rButton : s_aPadButtonMasks)
		if (a_rReading.aButtons[rButton.eButton])
			a_pGamepad->wButtons |= rButton.uiMask;
	// Scales 0 to 32767 down to 0 to 255, rounding down: 16384 gives 127. The product stays well
	// inside an int.
	a_pGamepad->bLeftTrigger = TUINT8(a_rReading.aAxes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] * 255 / 32767);
	a_pGamepad->bRightTrigger = TUINT8(a_rReading.aAxes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] * 255 / 32767);
	a_pGamepad->sThumbLX = a_rReading.aAxes[SDL_CONTROLLER_AXIS_LEFTX];
	// SDL counts down as positive and this record counts up as positive, so both Y axes change
	// sign.
	a_pGamepad->sThumbLY = NegateAxis(a_rReading.aAxes[SDL_CONTROLLER_AXIS_LEFTY]);
	a_pGamepad->sThumbRX = a_rReading.aAxes[SDL_CONTROLLER_AXIS_RIGHTX];
	a_pGamepad->sThumbRY = NegateAxis(a_rReading.aAxes[SDL_CONTROLLER_AXIS_RIGHTY]);
}

TBOOL IsPlayStationProduct(TUINT16 a_uiVendor, TUINT16 a_uiProduct)
{
	for (const ProductId& rId : s_aPlayStationProducts)
		if (rId.uiVendor == a_uiVendor && rId.uiProduct == a_uiProduct)
			return TTRUE;
	return TFALSE;
}

// A keyboard, mouse or pad as a buffered device. Items are kept only while acquired and
// only up to the buffer size, as the desktop interface does.
class SDLInputBackend::Device : public IDirectInputDevice8A
{
public:
	// Starts unacquired with a buffer size of 0, so no item is kept until the engine has called
	// both SetBufferSize and Acquire.
	Device(SDLInputBackend& a_rBackend, const DIDEVICEINSTANCEA& a_rInstance, TUINT32 a_uiAxes, TUINT32 a_uiButtons)
	    : m_rBackend(a_rBackend), m_oInstance(a_rInstance), m_oCaps(), m_bAcquired(TFALSE), m_iFormat(-1),
	      m_uiBufferSize(0)
	{
		m_oCaps.dwSize = sizeof(DIDEVCAPS);
		m_oCaps.dwDevType = a_rInstance.dwDevType;
		m_oCaps.dwAxes = a_uiAxes;
		m_oCaps.dwButtons = a_uiButtons;
		std::memset(m_aKeys, 0, sizeof(m_aKeys));
		std::memset(m_aMouseButtons, 0, sizeof(m_aMouseButtons));
	}
	~Device() override = default;

	const DIDEVICEINSTANCEA& GetInstance() const { return m_oInstance; }
	// Strips the flags above the low byte, so a pad of type 0x10015 still compares as 0x15.
	TUINT32 GetKind() const { return m_oInstance.dwDevType & 0xFF; }

	// When the buffer is full the new item is dropped and the older ones stay in order.
	void PushItem(TUINT32 a_uiOffset, TUINT32 a_uiData)
	{
		if (m_bAcquired && m_oItems.size() < m_uiBufferSize)
			m_oItems.push_back({a_uiOffset, a_uiData, TUINT32(SDL_GetTicks()), 0});
	}

	// Ends the acquisition and throws away unread items. Data format and buffer size stay, so
	// Acquire alone is enough to go on.
	void Lose()
	{
		m_bAcquired = TFALSE;
		m_oItems.clear();
	}

	// Held states are updated whether or not the device is acquired; only the buffered items
	// depend on that.
	void SetKey(TUINT8 a_uiScanCode, TBOOL a_bDown) { m_aKeys[a_uiScanCode] = a_bDown ? 0x80 : 0; }
	// The button must lie in 0 to 3; the index is not checked here.
	void SetMouseButton(TINT a_iButton, TBOOL a_bDown) { m_aMouseButtons[a_iButton] = a_bDown ? 0x80 : 0; }

	TINT32 GetCapabilities(DIDEVCAPS* a_pCaps) override
	{
		// The caller has to fill in dwSize before the call.
		if (a_pCaps == TNULL || a_pCaps->dwSize != sizeof(DIDEVCAPS))
			return DIERR_GENERIC;
		*a_pCaps = m_oCaps;
		return DI_OK;
	}

	TINT32 SetDataFormat(TINT a_iFormat) override
	{
		m_iFormat = a_iFormat;
		return DI_OK;
	}

	TINT32 SetCooperativeLevel(void*, TUINT32 a_uiFlags) override
	{
		// Exclusive use of the mouse becomes SDL's relative mode, which hides the cursor and keeps
		// motion coming at the window's edge. The other flags have no effect, and without the
		// video subsystem nothing is switched.
		if (GetKind() == DI8DEVTYPE_MOUSE && SDL_WasInit(SDL_INIT_VIDEO) != 0)
			SDL_SetRelativeMouseMode((a_uiFlags & DISCL_EXCLUSIVE) != 0 ? SDL_TRUE : SDL_FALSE);
		return DI_OK;
	}

	TINT32 SetBufferSize(TUINT32 a_uiItems) override
	{
		// Limits new items only; those already waiting stay even when the size shrinks.
		m_uiBufferSize = a_uiItems;
		return DI_OK;
	}

	TINT32 SetRelativeAxisMode() override { return GetKind() == DI8DEVTYPE_MOUSE ? DI_OK : DIERR_UNSUPPORTED; }

	TINT32 GetWheelGranularity(TUINT32* a_puiGranularity) override
	{
		if (GetKind() != DI8DEVTYPE_MOUSE)
			return DIERR_UNSUPPORTED;
		*a_puiGranularity = WHEEL_GRANULARITY;
		return DI_OK;
	}

	TINT32 GetKeyScanCode(TUINT32 a_uiInstance, TUINT32* a_puiScanCode) override
	{
		// The instance number is an index into the key table, the same one EnumKeys hands out as
		// dwInstance.
		if (GetKind() != DI8DEVTYPE_KEYBOARD || a_uiInstance >= TUINT32(SDL_KEY_MAPPING_COUNT))
			return DIERR_GENERIC;
		*a_puiScanCode = GetSDLKeyMappings()[a_uiInstance].uiScanCode;
		return DI_OK;
	}

	TINT32 EnumKeys(t_EnumKeysCallback a_fnCallback, void* a_pUserData) override
	{
		if (GetKind() != DI8DEVTYPE_KEYBOARD)
			return DI_OK;
		for (TINT i = 0; i < SDL_KEY_MAPPING_COUNT; i++) {
			const SDLKeyMapping& rMapping = GetSDLKeyMappings()[i];
			// The record lives for one round of the loop, so a callback must copy what it wants to
			// keep.
			DIKEYOBJECT oKey = {rMapping.uiScanCode, TUINT32(i), SDL_GetScancodeName(rMapping.eSDL)};
			if (!a_fnCallback(&oKey, a_pUserData))
				break;
		}
		return DI_OK;
	}

	TINT32 Acquire() override
	{
		// A keyboard or mouse cannot be acquired without the focus, nor a pad while unplugged, so
		// the engine has to try again later.
		if (!IsAvailable())
			return DIERR_GENERIC;
		if (m_bAcquired)
			return DI_NOEFFECT;
		m_bAcquired = TTRUE;
		return DI_OK;
	}

	TINT32 Unacquire() override
	{
		// Read first, because Lose clears the flag.
		TBOOL bWas = m_bAcquired;
		Lose();
		return bWas ? DI_OK : DI_NOEFFECT;
	}

	TINT32 Poll() override
	{
		if (!m_bAcquired)
			return DIERR_NOTACQUIRED;
		return IsAvailable() ? DI_OK : DIERR_INPUTLOST;
	}

	TINT32 GetDeviceState(TUINT32 a_uiSize, void* a_pData) override
	{
		if (!m_bAcquired)
			return DIERR_NOTACQUIRED;
		// The format set earlier and the size passed must both fit; before SetDataFormat the
		// format is -1 and no branch matches.
		if (m_iFormat == DATAFORMAT_KEYBOARD && a_uiSize == sizeof(m_aKeys)) {
			std::memcpy(a_pData, m_aKeys, sizeof(m_aKeys));
			return DI_OK;
		}
		if (m_iFormat == DATAFORMAT_MOUSE && a_uiSize == sizeof(DIMOUSESTATE)) {
			// The axes stay zero: mouse movement reaches the engine as buffered items only, while
			// the buttons come from the held state.
			DIMOUSESTATE oState = {};
			std::memcpy(oState.rgbButtons, m_aMouseButtons, sizeof(m_aMouseButtons));
			std::memcpy(a_pData, &oState, sizeof(oState));
			return DI_OK;
		}
		if (m_iFormat == DATAFORMAT_JOYSTICK && a_uiSize == sizeof(DIJOYSTATE))
			return ReadJoyState(static_cast<DIJOYSTATE*>(a_pData));
		return DIERR_GENERIC;
	}

	TINT32 GetDeviceData(DIDEVICEOBJECTDATA* a_pItems, TUINT32* a_puiCount) override
	{
		// The count is both input and output. It is zeroed before the checks so that a failed call
		// reports nothing read.
		TUINT32 uiWanted = *a_puiCount;
		*a_puiCount = 0;
		// Losing the focus has already ended the acquisition through Lose. The reader is told
		// "lost" while the focus is away and "not acquired" once it is back, when Acquire can
		// succeed.
		if (!m_bAcquired)
			return IsAvailable() ? DIERR_NOTACQUIRED : DIERR_INPUTLOST;
		TUINT32 uiCount = 0;
		while (uiCount < uiWanted && !m_oItems.empty()) {
			// Without a buffer the items are still removed, which is how the engine flushes them.
			if (a_pItems != TNULL)
				a_pItems[uiCount] = m_oItems.front();
			m_oItems.pop_front();
			uiCount++;
		}
		*a_puiCount = uiCount;
		return DI_OK;
	}

	// Devices belong to the back end for the whole run.
	void Release() override { Lose(); }

protected:
	// Keyboard and mouse depend on the window's focus; PadDevice replaces this with whether its
	// controller is attached.
	virtual TBOOL IsAvailable() const { return m_rBackend.HasFocus(); }
	virtual TINT32 ReadJoyState(DIJOYSTATE*) { return DIERR_GENERIC; }

	SDLInputBackend& m_rBackend;

private:
	DIDEVICEINSTANCEA m_oInstance;
	DIDEVCAPS m_oCaps;
	TBOOL m_bAcquired;
	// One of the DATAFORMAT_ values, or -1 until the engine sets one.
	TINT m_iFormat;
	TUINT32 m_uiBufferSize;
	// Indexed by the engine's scan code, not SDL's; 0x80 means held and 0 means up.
	TUINT8 m_aKeys[256];
	TUINT8 m_aMouseButtons[4];
	std::deque<DIDEVICEOBJECTDATA> m_oItems;
};

// A game controller, bound to its SDL controller while that is attached.
class SDLInputBackend::PadDevice : public Device
{
public:
	// The 6 axes and 16 buttons match what BuildJoyState fills in.
	PadDevice(SDLInputBackend& a_rBackend, const DIDEVICEINSTANCEA& a_rInstance, TBOOL a_bPlayStation)
	    : Device(a_rBackend, a_rInstance, 6, 16), m_pController(TNULL), m_iInstanceId(-1),
	      m_bPlayStation(a_bPlayStation), m_iSlot(-1)
	{
	}

	// Controllers still open at exit are closed by SDL_Quit.
	~PadDevice() override = default;

	// Takes over the open controller, which Unbind closes. The instance id belongs to this
	// attachment only; a pad plugged in again gets a new one.
	void Bind(SDL_GameController* a_pController)
	{
		m_pController = a_pController;
		m_iInstanceId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(a_pController));
	}

	// The object itself and its slot number outlive the unplugging, so the same pad can be bound
	// again. Its acquisition ends, and the engine must acquire it anew.
	void Unbind()
	{
		if (m_pController != TNULL)
			SDL_GameControllerClose(m_pController);
		m_pController = TNULL;
		m_iInstanceId = -1;
		Lose();
	}

	TBOOL IsBound() const { return m_pController != TNULL; }
	SDL_JoystickID GetInstanceId() const { return m_iInstanceId; }
	TBOOL IsPlayStation() const { return m_bPlayStation; }
	TINT GetSlot() const { return m_iSlot; }
	void SetSlot(TINT a_iSlot) { m_iSlot = a_iSlot; }

	// Needs a bound controller and reads what SDL last gathered, so callers run
	// SDL_GameControllerUpdate first.
	void Read(PadReading* a_pReading) const
	{
		for (TINT i = 0; i < SDL_CONTROLLER_AXIS_MAX; i++)
			a_pReading->aAxes[i] = SDL_GameControllerGetAxis(m_pController, SDL_GameControllerAxis(i));
		for (TINT i = 0; i < SDL_CONTROLLER_BUTTON_MAX; i++)
			a_pReading->aButtons[i] = SDL_GameControllerGetButton(m_pController, SDL_GameControllerButton(i)) != 0;
	}

	// The last argument is a time in milliseconds, so a rumble dies out after about 65 seconds
	// unless set again; two zero speeds stop it.
	void Rumble(TUINT16 a_uiLow, TUINT16 a_uiHigh)
	{
		if (m_pController != TNULL)
			SDL_GameControllerRumble(m_pController, a_uiLow, a_uiHigh, 0xFFFF);
	}

protected:
	TBOOL IsAvailable() const override { return m_pController != TNULL; }

	TINT32 ReadJoyState(DIJOYSTATE* a_pState) override
	{
		if (m_pController == TNULL)
			return DIERR_INPUTLOST;
		// Fetches fresh values now instead of relying on the event loop to have run.
		SDL_GameControllerUpdate();
		PadReading oReading;
		Read(&oReading);
		BuildJoyState(oReading, a_pState);
		return DI_OK;
	}

private:
	SDL_GameController* m_pController;
	SDL_JoystickID m_iInstanceId;
	TBOOL m_bPlayStation;
	// The last slot held, or -1. It is kept after an unplug so that OpenController can try to give
	// the same slot back.
	TINT m_iSlot;
};

// Passes calls on to the back end and holds no state of its own, so one instance serves each
// DirectInput8Create and Release has nothing to do.
class SDLInputBackend::Factory : public IDirectInput8A
{
public:
	explicit Factory(SDLInputBackend& a_rBackend) : m_rBackend(a_rBackend) {}

	TINT32 EnumDevices(t_EnumDevicesCallback a_fnCallback, void* a_pUserData) override
	{
		m_rBackend.EnumDevices(a_fnCallback, a_pUserData);
		return DI_OK;
	}

	TINT32 CreateDevice(const GUID& a_rInstance, IDirectInputDevice8A** a_ppDevice) override
	{
		*a_ppDevice = m_rBackend.CreateDevice(a_rInstance);
		return *a_ppDevice != TNULL ? DI_OK : DIERR_GENERIC;
	}

	void Release() override {}

private:
	SDLInputBackend& m_rBackend;
};

SDLInputBackend::SDLInputBackend()
    : m_pWindow(TNULL), m_pFactory(new Factory(*this)), m_bControllersStarted(TFALSE), m_iWindowMouseX(0),
      m_iWindowMouseY(0), m_pDevPad(TNULL)
{
	for (PadDevice*& rSlot : m_aSlots)
		rSlot = TNULL;
	// One record serves both devices, since FillInstance clears it and each device keeps a copy.
	DIDEVICEINSTANCEA oInstance;
	FillInstance(&oInstance, {KEYBOARD_GUID, 0, 0, {}}, {KEYBOARD_GUID, 0, 0, {}}, DI8DEVTYPE_KEYBOARD, "Keyboard");
	m_pKeyboard.reset(new Device(*this, oInstance, 0, SDL_KEY_MAPPING_COUNT));
	FillInstance(&oInstance, {MOUSE_GUID, 0, 0, {}}, {MOUSE_GUID, 0, 0, {}}, DI8DEVTYPE_MOUSE, "Mouse");
	// X, Y and the wheel are the axes; left, right and middle are the buttons HandleEvent passes
	// on.
	m_pMouse.reset(new Device(*this, oInstance, 3, 3));
}

SDLInputBackend::~SDLInputBackend()
{
	// After SDL_Quit the joysticks are gone already.
	if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0)
		DetachDevPad();
}

// Built on the first call and destroyed at program exit, which may come after SDL_Quit; the
// destructor checks for that.
SDLInputBackend& SDLInputBackend::GetInstance()
{
	static SDLInputBackend s_oInstance;
	return s_oInstance;
}

// With no window known the focus counts as held, so devices can be acquired before there is one.
TBOOL SDLInputBackend::HasFocus() const
{
	if (m_pWindow == TNULL)
		return TTRUE;
	return (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// Answers true for controllers arriving or leaving; key, mouse and window events answer false even
// after they were recorded.
TBOOL SDLInputBackend::HandleEvent(const SDL_Event& a_rEvent)
{
	switch (a_rEvent.type) {
		case SDL_KEYDOWN:
		case SDL_KEYUP: {
			TUINT8 uiScanCode = SDLScancodeToScanCode(a_rEvent.key.keysym.scancode);
			// Keys that map to 0 are ignored, and so are repeats: a key held down gives one press
			// and one release.
			if (uiScanCode == 0 || a_rEvent.key.repeat != 0)
				return TFALSE;
			TBOOL bDown = a_rEvent.type == SDL_KEYDOWN;
			m_pKeyboard->SetKey(uiScanCode, bDown);
			m_pKeyboard->PushItem(uiScanCode, bDown ? 0x80 : 0);
			return TFALSE;
		}
		case SDL_MOUSEMOTION:
			// The position is kept even while the mouse is not acquired, as GetWindowMousePosition
			// reads it.
			m_iWindowMouseX = a_rEvent.motion.x;
			m_iWindowMouseY = a_rEvent.motion.y;
			// Negative movement travels as two's complement: -5 is stored as 0xFFFFFFFB and
			// becomes -5 again when read as signed.
			if (a_rEvent.motion.xrel != 0)
				m_pMouse->PushItem(DIMOFS_X, TUINT32(a_rEvent.motion.xrel));
			if (a_rEvent.motion.yrel != 0)
				m_pMouse->PushItem(DIMOFS_Y, TUINT32(a_rEvent.motion.yrel));
			return TFALSE;
		case SDL_MOUSEWHEEL: {
			// A flipped wheel reports the opposite sign, so it is turned back. One notch away from
			// the user gives 120.
			TINT32 iNotches = a_rEvent.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -a_rEvent.wheel.y : a_rEvent.wheel.y;
			if (iNotches != 0)
				m_pMouse->PushItem(DIMOFS_Z, TUINT32(iNotches * WHEEL_GRANULARITY));
			return TFALSE;
		}
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEBUTTONUP: {
			// The engine's order is left, right, middle, whereas SDL numbers the middle button
			// before the right. Other buttons are ignored.
			TINT iButton = a_rEvent.button.button == SDL_BUTTON_LEFT     ? 0
			               : a_rEvent.button.button == SDL_BUTTON_RIGHT  ? 1
			               : a_rEvent.button.button == SDL_BUTTON_MIDDLE ? 2
			                                                             : -1;
			if (iButton < 0)
				return TFALSE;
			TBOOL bDown = a_rEvent.type == SDL_MOUSEBUTTONDOWN;
			m_pMouse->SetMouseButton(iButton, bDown);
			m_pMouse->PushItem(DIMOFS_BUTTON0 + TUINT32(iButton), bDown ? 0x80 : 0);
			return TFALSE;
		}
		case SDL_WINDOWEVENT:
			if (a_rEvent.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
				// Pads are left alone here, since their availability does not depend on the focus.
				m_pKeyboard->Lose();
				m_pMouse->Lose();
			}
			return TFALSE;
		case SDL_CONTROLLERDEVICEADDED:
			// Here "which" is a device index, but on removal it is an instance id. Arrivals before
			// the start are skipped because OpenAllControllers picks up what is attached.
			if (m_bControllersStarted)
				OpenController(a_rEvent.cdevice.which);
			return TTRUE;
		case SDL_CONTROLLERDEVICEREMOVED:
			CloseController(a_rEvent.cdevice.which);
			return TTRUE;
		default:
			return TFALSE;
	}
}

void SDLInputBackend::OpenController(TINT a_iDeviceIndex)
{
	// The same pad can be offered twice, by OpenAllControllers and by its arrival event; the
	// instance id shows that it is open already.
	if (!SDL_IsGameController(a_iDeviceIndex) || FindPad(SDL_JoystickGetDeviceInstanceID(a_iDeviceIndex)) != TNULL)
		return;
	SDL_GameController* pController = SDL_GameControllerOpen(a_iDeviceIndex);
	if (pController == TNULL)
		return;

	// The identity survives a re-plug: the joystick GUID, told apart from identical pads
	// attached at the same time by their order.
	SDL_JoystickGUID oJoyGUID = SDL_JoystickGetDeviceGUID(a_iDeviceIndex);
	GUID oInstance;
	std::memcpy(&oInstance, oJoyGUID.data, sizeof(oInstance));
	PadDevice* pPad = TNULL;
	// Tries the plain GUID first, then variants with 1, 2 and so on mixed into the last byte. An
	// unknown candidate makes a new pad, a known but unplugged one is reused, and a bound one
	// moves the search on. Of two identical pads the second gets variant 1; if the first is pulled
	// and returns, it finds variant 0 free again.
	for (TUINT8 uiOrder = 0; pPad == TNULL; uiOrder++) {
		GUID oCandidate = oInstance;
		oCandidate.Data4[7] ^= uiOrder;
		PadDevice* pKnown = TNULL;
		for (auto& rPad : m_oPads)
			if (rPad->GetInstance().guidInstance == oCandidate)
				pKnown = rPad.get();
		if (pKnown == TNULL) {
			TUINT16 uiVendor = SDL_GameControllerGetVendor(pController);
			TUINT16 uiProduct = SDL_GameControllerGetProduct(pController);
			DIDEVICEINSTANCEA oRecord;
			FillInstance(&oRecord, oCandidate, MakeProductGUID(uiVendor, uiProduct),
			             DI8DEVTYPE_GAMEPAD | DIDEVTYPE_HID, SDL_GameControllerName(pController));
			// Pads are held by pointer, so addresses given to slots and to the engine stay valid
			// as the list grows.
			m_oPads.emplace_back(new PadDevice(*this, oRecord, IsPlayStationProduct(uiVendor, uiProduct)));
			pPad = m_oPads.back().get();
		}
		else if (!pKnown->IsBound())
			pPad = pKnown;
	}
	pPad->Bind(pController);

	if (pPad->IsPlayStation())
		return;
	TINT iSlot = pPad->GetSlot();
	// The former slot is taken again if free, otherwise the lowest free one. With all four taken
	// the pad keeps -1 and works as a device only.
	if (iSlot < 0 || m_aSlots[iSlot] != TNULL) {
		iSlot = -1;
		for (TINT i = 0; i < TINT(XUSER_MAX_COUNT) && iSlot < 0; i++)
			if (m_aSlots[i] == TNULL)
				iSlot = i;
	}
	pPad->SetSlot(iSlot);
	if (iSlot >= 0) {
		m_aSlots[iSlot] = pPad;
		SDL_GameControllerSetPlayerIndex(pController, iSlot);
	}
}

// The pad stays in the list for a later return, but its slot is emptied. XInputGetState relies on
// this: a filled slot means a bound controller.
void SDLInputBackend::CloseController(SDL_JoystickID a_iInstanceId)
{
	PadDevice* pPad = FindPad(a_iInstanceId);
	if (pPad == TNULL)
		return;
	pPad->Unbind();
	for (PadDevice*& rSlot : m_aSlots)
		if (rSlot == pPad)
			rSlot = TNULL;
}

void SDLInputBackend::OpenAllControllers()
{
	for (TINT i = 0; i < SDL_NumJoysticks(); i++)
		OpenController(i);
}

SDLInputBackend::PadDevice* SDLInputBackend::FindPad(SDL_JoystickID a_iInstanceId)
{
	// Unplugged pads carry the id -1, which SDL also returns on errors, so the bound check keeps
	// such a lookup from matching them.
	for (auto& rPad : m_oPads)
		if (rPad->IsBound() && rPad->GetInstanceId() == a_iInstanceId)
			return rPad.get();
	return TNULL;
}

void SDLInputBackend::EnumDevices(IDirectInput8A::t_EnumDevicesCallback a_fnCallback, void* a_pUserData)
{
	if (!a_fnCallback(&m_pKeyboard->GetInstance(), a_pUserData))
		return;
	if (!a_fnCallback(&m_pMouse->GetInstance(), a_pUserData))
		return;
	// By index: a callback may make the engine open a device, never add a pad.
	for (size_t i = 0; i < m_oPads.size(); i++)
		if (m_oPads[i]->IsBound() && !a_fnCallback(&m_oPads[i]->GetInstance(), a_pUserData))
			return;
}

// Hands out the shared device, not a new one, so two requests for one GUID share its buffer and
// acquisition. An unplugged pad gives null.
IDirectInputDevice8A* SDLInputBackend::CreateDevice(const GUID& a_rInstance)
{
	if (a_rInstance == GUID_SysMouse || a_rInstance == m_pMouse->GetInstance().guidInstance)
		return m_pMouse.get();
	if (a_rInstance == m_pKeyboard->GetInstance().guidInstance)
		return m_pKeyboard.get();
	for (auto& rPad : m_oPads)
		if (rPad->GetInstance().guidInstance == a_rInstance && rPad->IsBound())
			return rPad.get();
	return TNULL;
}

TINT32 SDLInputBackend::DirectInput8Create(IDirectInput8A** a_ppDirectInput)
{
	// Without the controller subsystem the keyboard and mouse still work.
	if (!m_bControllersStarted) {
		// Tried again on the next call if it fails. The developer pad is attached before the
		// others are opened and so takes slot 0.
		m_bControllersStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
		// AttachDevPad notes why a pad that cannot be plugged in is missing (TakeDevPadFault).
		if (HasDevPadSwitch())
			AttachDevPad();
		if (m_bControllersStarted)
			OpenAllControllers();
	}
	*a_ppDirectInput = m_pFactory.get();
	return DI_OK;
}

// Plugs in a virtual joystick and opens it twice: as a joystick, whose handle sets the buttons,
// and through OpenController as a pad. A failure at any step leaves a reason for TakeDevPadFault
// and no pad behind.
TBOOL SDLInputBackend::AttachDevPad()
{
	if (!m_bControllersStarted)
		return RefuseDevPad("SDL's game controllers did not start");
	// A pad of no known product: it takes a pad slot, as most pads do.
	SDL_VirtualJoystickDesc oDesc;
	SDL_zero(oDesc);
	oDesc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
	oDesc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
	oDesc.naxes = SDL_CONTROLLER_AXIS_MAX;
	oDesc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
	// Sets one bit per axis: six axes give 0x3F. All controller axes and buttons are declared, so
	// SetDevPadButton can use controller button numbers on the joystick.
	oDesc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
	oDesc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
	oDesc.name = DEVPAD_NAME;
	// SDL drops a pad's changes while no window of the program has the focus; the developer pad
	// plays its schedule whatever has it, as the developer keys do.
	SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
	const TINT iIndex = SDL_JoystickAttachVirtualEx(&oDesc);
	if (iIndex < 0)
		return RefuseDevPad("SDL refused the virtual joystick");
	m_pDevPad = SDL_JoystickOpen(iIndex);
	if (m_pDevPad == TNULL) {
		// Noted before detaching, so that the text holds SDL's error from the failed open.
		RefuseDevPad("the virtual joystick did not open");
		SDL_JoystickDetachVirtual(iIndex);
		return TFALSE;
	}
	OpenController(iIndex);
	// OpenController reports no result, so success is judged by whether the pad can now be found.
	if (FindPad(SDL_JoystickInstanceID(m_pDevPad)) != TNULL)
		return TTRUE;
	RefuseDevPad("the virtual joystick did not open as a game controller");
	DetachDevPad();
	return TFALSE;
}

// Adds SDL's last error in brackets when there is one. The answer is false so that callers can
// return it directly.
TBOOL SDLInputBackend::RefuseDevPad(const TCHAR* a_szWhat)
{
	const TCHAR* szError = SDL_GetError();
	m_strDevPadFault = szError != TNULL && szError[0] != '\0' ? std::string(a_szWhat) + " (" + szError + ")" : a_szWhat;
	return TFALSE;
}

void SDLInputBackend::DetachDevPad()
{
	if (m_pDevPad == TNULL)
		return;
	// Read while the handle is still open. Device indices shift as pads come and go, so the
	// joystick to detach is searched for by this id.
	const SDL_JoystickID iInstanceId = SDL_JoystickInstanceID(m_pDevPad);
	CloseController(iInstanceId);
	SDL_JoystickClose(m_pDevPad);
	m_pDevPad = TNULL;
	for (TINT i = 0; i < SDL_NumJoysticks(); i++)
		if (SDL_JoystickGetDeviceInstanceID(i) == iInstanceId) {
			SDL_JoystickDetachVirtual(i);
			return;
		}
}

const TCHAR* SDLInputBackend::TakeDevPadFault()
{
	if (m_strDevPadFault.empty())
		return TNULL;
	// Moved to a second string that keeps the returned text alive, while the emptied first one
	// makes the next call answer null.
	m_strDevPadTaken = std::move(m_strDevPadFault);
	m_strDevPadFault.clear();
	return m_strDevPadTaken.c_str();
}

TBOOL SDLInputBackend::SetDevPadButton(TUINT16 a_uiButton, TBOOL a_bDown)
{
	if (m_pDevPad == TNULL)
		return TFALSE;
	// Only a mask of exactly one button matches; a combination such as A with B finds no entry and
	// gives false.
	for (const PadButtonMask& rButton : s_aPadButtonMasks)
		if (rButton.uiMask == a_uiButton)
			return SDL_JoystickSetVirtualButton(m_pDevPad, rButton.eButton, a_bDown ? 1 : 0) == 0;
	return TFALSE;
}

TUINT32 SDLInputBackend::XInputGetState(TUINT32 a_uiUserIndex, XINPUT_STATE* a_pState)
{
	if (a_uiUserIndex >= XUSER_MAX_COUNT || m_aSlots[a_uiUserIndex] == TNULL)
		return ERROR_DEVICE_NOT_CONNECTED;
	SDL_GameControllerUpdate();
	PadReading oReading;
	m_aSlots[a_uiUserIndex]->Read(&oReading);
	// The count lives in the caller's record and grows with each successful read, whether or not
	// the pad changed.
	a_pState->dwPacketNumber++;
	BuildXInputState(oReading, &a_pState->Gamepad);
	return ERROR_SUCCESS;
}

TUINT32 SDLInputBackend::XInputSetState(TUINT32 a_uiUserIndex, const XINPUT_VIBRATION* a_pVibration)
{
	if (a_uiUserIndex >= XUSER_MAX_COUNT || m_aSlots[a_uiUserIndex] == TNULL)
		return ERROR_DEVICE_NOT_CONNECTED;
	m_aSlots[a_uiUserIndex]->Rumble(a_pVibration->wLeftMotorSpeed, a_pVibration->wRightMotorSpeed);
	return ERROR_SUCCESS;
}

// Counts joysticks of any kind, including those SDL does not know as game controllers.
TUINT32 SDLInputBackend::JoyGetNumDevs()
{
	if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0)
		return 0;
	return TUINT32(SDL_NumJoysticks());
}

TBOOL SDLInputBackend::JoyGetDevCaps(TUINT32 a_uiId, TCHAR* a_szName, TCHAR* a_szRegKey, TINT a_iSize)
{
	// The id is an SDL device index. Both buffers must hold a_iSize characters, and longer texts
	// are cut to fit.
	if (a_iSize <= 0 || a_uiId >= JoyGetNumDevs())
		return TFALSE;
	const TCHAR* szName = SDL_JoystickNameForIndex(TINT(a_uiId));
	std::snprintf(a_szName, size_t(a_iSize), "%s", szName != TNULL ? szName : "");
	// Room for 32 hex digits and the terminator.
	TCHAR szGUID[33];
	SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(TINT(a_uiId)), szGUID, sizeof(szGUID));
	std::snprintf(a_szRegKey, size_t(a_iSize), "%s", szGUID);
	return TTRUE;
}

TUINT64 SDLInputBackend::GetTickCount64()
{
	return TUINT64(ReadInputCounter() / INPUT_COUNTER_PER_MILLISECOND);
}

TBOOL SDLInputBackend::GetProcessSeconds(TFLOAT* a_pfSeconds)
{
	// Cut to whole milliseconds before the conversion, so 2345678900 counts give 2.345 seconds.
	const TINT64 iMilliseconds = Win32::GetCounterSinceStart() / INPUT_COUNTER_PER_MILLISECOND;
	*a_pfSeconds = TFLOAT(iMilliseconds) / 1000.0f;
	return TTRUE;
}

TBOOL SDLInputBackend::GetDisplayInfo(DisplayInfo* a_pInfo)
{
	if (m_pWindow == TNULL)
		return TFALSE;
	// Borderless desktop fullscreen includes this flag's bit, so it counts as fullscreen too.
	a_pInfo->bWindowed = (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN) == 0;
	SDL_GetWindowSize(m_pWindow, &a_pInfo->iWidth, &a_pInfo->iHeight);
	return TTRUE;
}

void SDLInputBackend::GetWindowMousePosition(TINT* a_piX, TINT* a_piY)
{
	*a_piX = m_iWindowMouseX;
	*a_piY = m_iWindowMouseY;
}

void SDLInputBackend::GetCursorPos(TINT* a_piX, TINT* a_piY)
{
	*a_piX = 0;
	*a_piY = 0;
	// Without the video subsystem the position stays at 0, 0.
	if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
		SDL_GetGlobalMouseState(a_piX, a_piY);
}

} // namespace Input
