/*
 * Checks that SDL input comes out in the shapes DirectInput and XInput callers expect. Events are
 * built by hand, passed to HandleEvent and read back through the device interfaces, while pad
 * readings go straight through the conversion functions, so no hardware is needed. The developer
 * pad and the frame clock touch state outside the back end, SDL's joystick list and the process's
 * clock, so the tests that use them put it back before they end.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/input/SDLInputBackend.h"
#include "platform/input/SDLKeyTable.h"
#include "platform/win32/Win32Time.h"

using namespace Input;

TEST(SDLKeyTableTest, MapsEachKeyOneToOne)
{
	// A duplicate on either side would be lost in its set, so two sets as large as the table prove
	// the mapping one to one.
	std::set<TINT> oSDL;
	std::set<TINT> oScanCodes;
	for (TINT i = 0; i < SDL_KEY_MAPPING_COUNT; i++) {
		const SDLKeyMapping& rMapping = GetSDLKeyMappings()[i];
		oSDL.insert(rMapping.eSDL);
		oScanCodes.insert(rMapping.uiScanCode);
		EXPECT_EQ(SDLScancodeToScanCode(rMapping.eSDL), rMapping.uiScanCode);
		EXPECT_EQ(ScanCodeToSDLScancode(rMapping.uiScanCode), rMapping.eSDL);
	}
	EXPECT_EQ(oSDL.size(), size_t(SDL_KEY_MAPPING_COUNT));
	EXPECT_EQ(oScanCodes.size(), size_t(SDL_KEY_MAPPING_COUNT));
	EXPECT_EQ(oSDL.count(SDL_SCANCODE_UNKNOWN), 0u);
	EXPECT_EQ(SDLScancodeToScanCode(SDL_SCANCODE_A), 0x1E);
	// Extended keys carry the 0x80 bit: right control is the left one's 0x1D with it, 0x9D, and
	// keypad enter is 0x1C with it, 0x9C.
	EXPECT_EQ(SDLScancodeToScanCode(SDL_SCANCODE_RCTRL), 0x9D);
	EXPECT_EQ(SDLScancodeToScanCode(SDL_SCANCODE_KP_ENTER), 0x9C);
	EXPECT_EQ(SDLScancodeToScanCode(SDL_SCANCODE_NONUSBACKSLASH), 0);
}

TEST(SDLBackendTest, KeyAndMouseEventsBecomeBufferedItems)
{
	SDLInputBackend oBackend;
	IDirectInput8A* pFactory = TNULL;
	// Without a window the devices may be acquired; no SDL subsystem is needed for them.
	struct Found
	{
		std::vector<DIDEVICEINSTANCEA> m_oInstances;
	} oFound;
	IDirectInputDevice8A* pKeyboard = TNULL;
	IDirectInputDevice8A* pMouse = TNULL;
	ASSERT_EQ(oBackend.DirectInput8Create(&pFactory), DI_OK);
	pFactory->EnumDevices(
	    [](const DIDEVICEINSTANCEA* a_pInstance, void* a_pUser) {
		    // The instance is copied, so that it outlasts the callback; returning TTRUE keeps the
		    // enumeration going.
		    static_cast<Found*>(a_pUser)->m_oInstances.push_back(*a_pInstance);
		    return TTRUE;
	    },
	    &oFound);
	ASSERT_GE(oFound.m_oInstances.size(), 2u);
	ASSERT_EQ(pFactory->CreateDevice(oFound.m_oInstances[0].guidInstance, &pKeyboard), DI_OK);
	ASSERT_EQ(pFactory->CreateDevice(GUID_SysMouse, &pMouse), DI_OK);
	for (IDirectInputDevice8A* pDevice : {pKeyboard, pMouse}) {
		// DirectInput buffers nothing until a size is set, and wants it set before the device is
		// acquired.
		pDevice->SetBufferSize(32);
		ASSERT_EQ(pDevice->Acquire(), DI_OK);
	}
	pKeyboard->SetDataFormat(DATAFORMAT_KEYBOARD);

	SDL_Event oEvent = {};
	oEvent.type = SDL_KEYDOWN;
	oEvent.key.keysym.scancode = SDL_SCANCODE_A;
	EXPECT_FALSE(oBackend.HandleEvent(oEvent));
	// An auto-repeat of the held key must not add a second item; the count of 1 below checks this.
	oEvent.key.repeat = 1;
	oBackend.HandleEvent(oEvent);
	SDL_Event oWheel = {};
	oWheel.type = SDL_MOUSEWHEEL;
	oWheel.wheel.y = -2;
	oBackend.HandleEvent(oWheel);
	SDL_Event oButton = {};
	oButton.type = SDL_MOUSEBUTTONDOWN;
	oButton.button.button = SDL_BUTTON_RIGHT;
	oBackend.HandleEvent(oButton);

	DIDEVICEOBJECTDATA aItems[32];
	TUINT32 uiCount = 32;
	// uiCount goes in as the room in aItems and comes out as the number of items read, so it is
	// set anew before the next read.
	ASSERT_EQ(pKeyboard->GetDeviceData(aItems, &uiCount), DI_OK);
	ASSERT_EQ(uiCount, 1u);
	EXPECT_EQ(aItems[0].dwOfs, 0x1Eu);
	EXPECT_EQ(aItems[0].dwData, 0x80u);
	TUINT8 aKeys[256];
	ASSERT_EQ(pKeyboard->GetDeviceState(256, aKeys), DI_OK);
	EXPECT_EQ(aKeys[0x1E], 0x80);

	uiCount = 32;
	ASSERT_EQ(pMouse->GetDeviceData(aItems, &uiCount), DI_OK);
	ASSERT_EQ(uiCount, 2u);
	EXPECT_EQ(aItems[0].dwOfs, TUINT32(DIMOFS_Z));
	// Two notches down at 120 each: -2 * 120 = -240. dwData is unsigned, so the cast brings the
	// sign back.
	EXPECT_EQ(TINT32(aItems[0].dwData), -240);
	EXPECT_EQ(aItems[1].dwOfs, TUINT32(DIMOFS_BUTTON1));
	TUINT32 uiGranularity = 0;
	EXPECT_EQ(pMouse->GetWheelGranularity(&uiGranularity), DI_OK);
	EXPECT_EQ(uiGranularity, 120u);

	SDL_Event oAdded = {};
	oAdded.type = SDL_CONTROLLERDEVICEREMOVED;
	// No pad has this id, yet the removal is reported as handled, unlike the key press above.
	oAdded.cdevice.which = 12345;
	EXPECT_TRUE(oBackend.HandleEvent(oAdded));
}

TEST(SDLBackendTest, PadReadingsBecomeJoystickAndPadSlotRecords)
{
	PadReading oReading = {};
	oReading.aAxes[SDL_CONTROLLER_AXIS_LEFTX] = 32767;
	oReading.aAxes[SDL_CONTROLLER_AXIS_LEFTY] = -32768; // pushed up
	oReading.aAxes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = 32767;
	oReading.aButtons[SDL_CONTROLLER_BUTTON_X] = TTRUE;
	oReading.aButtons[SDL_CONTROLLER_BUTTON_DPAD_UP] = TTRUE;
	oReading.aButtons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] = TTRUE;
	oReading.aButtons[SDL_CONTROLLER_BUTTON_LEFTSTICK] = TTRUE;

	DIJOYSTATE oJoy;
	BuildJoyState(oReading, &oJoy);
	// Joystick axes run from 0 to 65535: 32767 + 32768 = 65535 and -32768 + 32768 = 0. lZ stays in
	// the middle although the left trigger is fully pulled; the trigger shows as button 6.
	EXPECT_EQ(oJoy.lX, 65535);
	EXPECT_EQ(oJoy.lY, 0);
	EXPECT_EQ(oJoy.lZ, 32768);
	// Hundredths of a degree clockwise from up, so up and right together make 45 degrees.
	EXPECT_EQ(oJoy.rgdwPOV[0], 4500u);
	EXPECT_EQ(oJoy.rgbButtons[0], 0x80);  // west
	EXPECT_EQ(oJoy.rgbButtons[6], 0x80);  // left trigger
	EXPECT_EQ(oJoy.rgbButtons[10], 0x80); // left stick
	EXPECT_EQ(oJoy.rgbButtons[1], 0);

	XINPUT_GAMEPAD oPad;
	BuildXInputState(oReading, &oPad);
	// SDL's y axis grows downwards, XInput's upwards. Negating -32768 gives 32768, one more than
	// 16 signed bits hold, so the result has to stop at 32767.
	EXPECT_EQ(oPad.sThumbLY, 32767);
	EXPECT_EQ(oPad.sThumbLX, 32767);
	EXPECT_EQ(oPad.bLeftTrigger, 255);
	EXPECT_EQ(oPad.wButtons, XINPUT_GAMEPAD_X | XINPUT_GAMEPAD_DPAD_UP | XINPUT_GAMEPAD_DPAD_RIGHT | XINPUT_GAMEPAD_LEFT_THUMB);

	EXPECT_TRUE(IsPlayStationProduct(0x054C, 0x0268));
	EXPECT_FALSE(IsPlayStationProduct(0x045E, 0x028E));
	TCHAR szText[40];
	FormatGUID(szText, sizeof(szText), MakeProductGUID(0x054C, 0x05C4));
	// The product id fills the upper half of the first group, the vendor id the lower. The text is
	// 36 characters and a terminator, within the 40.
	EXPECT_STREQ(szText, "05C4054C-0000-0000-0000-504944564944");
}

// The developer pad is a virtual game controller of no known product: it takes a pad slot, and
// each button the schedule presses shows in that slot's record until it is let go. Without the
// pad, or for a mask of no button, a press is refused.
TEST(SDLBackendTest, TheDeveloperPadTakesAPadSlotAndShowsEachButtonItIsGiven)
{
	// Remembers whether the controller subsystem was already running, so that the test shuts it
	// down only if it was not.
	const TBOOL bOwnControllers = SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0;
	{
		SDLInputBackend oBackend;
		EXPECT_FALSE(oBackend.SetDevPadButton(XINPUT_GAMEPAD_A, TTRUE));
		IDirectInput8A* pFactory = TNULL;
		ASSERT_EQ(oBackend.DirectInput8Create(&pFactory), DI_OK);
		ASSERT_TRUE(oBackend.AttachDevPad()) << SDL_GetError();
		TUINT32 uiSlot = 0;
		XINPUT_STATE oState = {};
		// Takes the first slot that answers; uiSlot reaches XUSER_MAX_COUNT when none does.
		while (uiSlot < XUSER_MAX_COUNT && oBackend.XInputGetState(uiSlot, &oState) != ERROR_SUCCESS)
			uiSlot++;
		ASSERT_LT(uiSlot, XUSER_MAX_COUNT);
		EXPECT_EQ(oState.Gamepad.wButtons, 0);

		const TUINT16 auiButtons[] = {XINPUT_GAMEPAD_A,         XINPUT_GAMEPAD_B,          XINPUT_GAMEPAD_X,
		                              XINPUT_GAMEPAD_Y,         XINPUT_GAMEPAD_DPAD_UP,    XINPUT_GAMEPAD_DPAD_DOWN,
		                              XINPUT_GAMEPAD_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_RIGHT, XINPUT_GAMEPAD_START,
		                              XINPUT_GAMEPAD_BACK,      XINPUT_GAMEPAD_LEFT_SHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER};
		for (TUINT16 uiButton : auiButtons) {
			ASSERT_TRUE(oBackend.SetDevPadButton(uiButton, TTRUE)) << uiButton;
			ASSERT_EQ(oBackend.XInputGetState(uiSlot, &oState), ERROR_SUCCESS);
			// Compares the whole mask: each button is let go before the next is pressed, so no
			// other bit may show.
			EXPECT_EQ(oState.Gamepad.wButtons, uiButton);
			ASSERT_TRUE(oBackend.SetDevPadButton(uiButton, TFALSE)) << uiButton;
			ASSERT_EQ(oBackend.XInputGetState(uiSlot, &oState), ERROR_SUCCESS);
			EXPECT_EQ(oState.Gamepad.wButtons, 0) << uiButton;
		}
		EXPECT_FALSE(oBackend.SetDevPadButton(0x0400, TTRUE));
		EXPECT_EQ(oBackend.TakeDevPadFault(), nullptr);
	}
	// The back end closed the pad and unplugged it as it ended.
	TINT iVirtual = 0;
	// Runs backwards because detaching a joystick shifts the indices after it. A pad left behind
	// is removed so that it cannot affect later tests.
	for (TINT i = SDL_NumJoysticks() - 1; i >= 0; i--)
		if (SDL_JoystickIsVirtual(i)) {
			iVirtual++;
			SDL_JoystickDetachVirtual(i);
		}
	EXPECT_EQ(iVirtual, 0);
	if (bOwnControllers)
		SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
	SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

// A pad that cannot be plugged in leaves the back end without one and keeps the reason, told once;
// closing a pad that is not there does nothing.
TEST(SDLBackendTest, ADeveloperPadThatCannotBePluggedInKeepsItsReasonForOneReader)
{
	SDLInputBackend oBackend;
	EXPECT_EQ(oBackend.TakeDevPadFault(), nullptr);
	// DirectInput8Create was not called on this back end, so there is nothing to plug the pad
	// into.
	EXPECT_FALSE(oBackend.AttachDevPad()) << "the controllers were never started";
	const TCHAR* szFault = oBackend.TakeDevPadFault();
	ASSERT_NE(szFault, nullptr);
	EXPECT_EQ(std::string(szFault).rfind("SDL's game controllers did not start", 0), 0u) << szFault;
	EXPECT_EQ(oBackend.TakeDevPadFault(), nullptr);
	EXPECT_FALSE(oBackend.SetDevPadButton(XINPUT_GAMEPAD_A, TTRUE));
	oBackend.DetachDevPad();
}

// The developer keys' seconds and the tick count read the performance counter, so that a run on the
// frame clock times its keys by the same clock as its frames and shots: from the clock's start,
// a step a frame.
TEST(SDLBackendTest, ProcessSecondsAndTicksFollowTheFrameClock)
{
	SDLInputBackend oBackend;
	// In nanoseconds: four steps of half a second make the 2.0 seconds and 2000 ticks expected
	// below.
	constexpr TINT64 INPUT_TEST_STEP = 500000000;
	ASSERT_TRUE(Win32::StartFrameClock(INPUT_TEST_STEP));
	// Starts at -1 so that a call that writes nothing cannot pass for the 0 expected.
	TFLOAT fStart = -1.0f, fLater = 0.0f;
	EXPECT_TRUE(oBackend.GetProcessSeconds(&fStart));
	const TUINT64 uiTicksBefore = oBackend.GetTickCount64();
	for (int i = 0; i < 4; i++) Win32::StepFrameClock();
	EXPECT_TRUE(oBackend.GetProcessSeconds(&fLater));
	const TUINT64 uiTicksAfter = oBackend.GetTickCount64();
	Win32::StopFrameClock();
	EXPECT_EQ(fStart, 0.0f);
	EXPECT_EQ(fLater, 2.0f);
	EXPECT_EQ(uiTicksAfter - uiTicksBefore, 2000u);
}
