#pragma once
// The input back end over SDL2. It keeps one keyboard and one mouse device fed by the window's
// events, opens every game controller, presents the recognised PlayStation-type pads as
// buffered joystick devices and the others as the four pad slots, and rumbles through SDL.
// The window's event pump passes every event to HandleEvent. A developer run ("-devpad") plugs in
// a virtual game controller, the developer pad, whose buttons the developer key schedule presses.

#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_video.h>

#include "platform/input/InputBackend.h"

namespace Input {

// One game controller's reading in SDL's terms: axes -32768 .. 32767 (down and right
// positive), triggers 0 .. 32767.
struct PadReading
{
	TINT16 aAxes[SDL_CONTROLLER_AXIS_MAX];
	TBOOL aButtons[SDL_CONTROLLER_BUTTON_MAX];
};

// The joystick state of a PlayStation-type pad: axes shifted to 0 .. 65535, the right stick
// in Z and Rz, the d-pad on hat 0 and the buttons in that pad's layout (west, south, east,
// north, L1, R1, L2, R2, back, start, L3, R3, then the d-pad).
void BuildJoyState(const PadReading& a_rReading, DIJOYSTATE* a_pState);
// The pad-slot record: y axes negated (up positive), triggers scaled to 0 .. 255.
void BuildXInputState(const PadReading& a_rReading, XINPUT_GAMEPAD* a_pGamepad);

// Whether a vendor and product pair is one of the PlayStation-type pads read as joysticks.
TBOOL IsPlayStationProduct(TUINT16 a_uiVendor, TUINT16 a_uiProduct);

class SDLInputBackend : public InputBackend
{
public:
	SDLInputBackend();
	~SDLInputBackend() override;

	static SDLInputBackend& GetInstance();

	// The main window: input needs its focus, and the cursor lives in it.
	void SetWindow(SDL_Window* a_pWindow) { m_pWindow = a_pWindow; }
	// Feeds keyboard, mouse and controller events to the devices. True when the set of
	// attached devices changed, which calls for a new enumeration.
	TBOOL HandleEvent(const SDL_Event& a_rEvent);

	TINT32 DirectInput8Create(IDirectInput8A** a_ppDirectInput) override;
	TUINT32 XInputGetState(TUINT32 a_uiUserIndex, XINPUT_STATE* a_pState) override;
	TUINT32 XInputSetState(TUINT32 a_uiUserIndex, const XINPUT_VIBRATION* a_pVibration) override;
	TUINT32 JoyGetNumDevs() override;
	TBOOL JoyGetDevCaps(TUINT32 a_uiId, TCHAR* a_szName, TCHAR* a_szRegKey, TINT a_iSize) override;
	Wiimote* CreateWiimote() override { return new NullWiimote; }
	TBOOL SetDevPadButton(TUINT16 a_uiButton, TBOOL a_bDown) override;
	TUINT64 GetTickCount64() override;
	TBOOL GetProcessSeconds(TFLOAT* a_pfSeconds) override;
	void* FindMainWindow() override { return m_pWindow; }
	TBOOL GetDisplayInfo(DisplayInfo* a_pInfo) override;
	void GetWindowMousePosition(TINT* a_piX, TINT* a_piY) override;
	void GetCursorPos(TINT* a_piX, TINT* a_piY) override;

	class Device;
	class PadDevice;

	// Whether input may be acquired: the main window has the keyboard focus (always without a
	// window).
	TBOOL HasFocus() const;

	// Plugs in the developer pad and opens it as a pad of its own; needs the controllers started
	// (DirectInput8Create does so, and plugs it in itself when the command line holds "-devpad").
	// It stays plugged in until DetachDevPad, which the destructor calls. False when it cannot
	// be plugged in, with the reason kept for TakeDevPadFault.
	TBOOL AttachDevPad();
	// Closes the developer pad and unplugs it; nothing without one.
	void DetachDevPad();
	const TCHAR* TakeDevPadFault() override;

private:
	class Factory;

	// Keeps why the developer pad is missing, with SDL's error; false.
	TBOOL RefuseDevPad(const TCHAR* a_szWhat);
	void OpenController(TINT a_iDeviceIndex);
	void CloseController(SDL_JoystickID a_iInstanceId);
	void OpenAllControllers();
	PadDevice* FindPad(SDL_JoystickID a_iInstanceId);
	void EnumDevices(IDirectInput8A::t_EnumDevicesCallback a_fnCallback, void* a_pUserData);
	IDirectInputDevice8A* CreateDevice(const GUID& a_rInstance);

	SDL_Window* m_pWindow;
	std::unique_ptr<Device> m_pKeyboard;
	std::unique_ptr<Device> m_pMouse;
	// Pads stay for the whole run, bound to their controller while it is attached, so that a
	// pad plugged in again finds its device and its slot.
	std::vector<std::unique_ptr<PadDevice>> m_oPads;
	PadDevice* m_aSlots[XUSER_MAX_COUNT];
	std::unique_ptr<Factory> m_pFactory;
	TBOOL m_bControllersStarted;
	TINT m_iWindowMouseX;
	TINT m_iWindowMouseY;
	SDL_Joystick* m_pDevPad;
	// Why the developer pad could not be plugged in, until taken; the last one taken.
	std::string m_strDevPadFault;
	std::string m_strDevPadTaken;
};

} // namespace Input
