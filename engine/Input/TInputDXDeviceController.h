/*
 * Declares a DirectInput pad as an engine controller device. TInputDXInterface creates one for a
 * device that IsPlayStationPad accepts, passes the opened device to Initialise, adds the object to
 * its device list and then calls Acquire. Joystick state and button mask are each held twice,
 * current and previous, beside one array of normalised axes.
 */
#pragma once
// A PlayStation-type pad read through the input stand-in's joystick device.

#include "engine/Input/TInputDeviceController.h"
#include "platform/input/DirectInput.h"

namespace Varen {

class TInputDXDeviceController : public TInputDeviceController
{
	TDECLARE_CLASS(TInputDXDeviceController, TInputDeviceController)

public:
	enum : TINT
	{
		AXIS_DEAD_ZONE = 7500,
		AXIS_RANGE = 32000,
		AXIS_CENTRE = 32768,
		BUTTONS = 16,
	};

	TInputDXDeviceController();
	~TInputDXDeviceController() override;

	TBOOL Initialise(void* a_hWindow, const Input::DIDEVICEINSTANCEA* a_poDXDeviceInstance,
	                 Input::IDirectInputDevice8A* a_poDXInputDevice);

	TBOOL Acquire() override;
	TBOOL Unacquire() override;
	void Release() override;
	TBOOL Update(TFLOAT a_fDeltaTime) override;
	TINT ProcessEvents(TEvent* a_pEmitter, TFLOAT a_fDeltaTime) override;
	TINT GetButtonCount() const override { return TINT(m_oCaps.dwButtons); }
	TINT GetAxisCount() const override { return TINT(m_oCaps.dwAxes); }
	// A pad without the PlayStation flag reports the XInput type, although this class reads
	// through a DirectInput device.
	TINT GetGamepadType() const override { return m_bIsPlayStation ? Gamepad_PS4 : Gamepad_XInput; }
	TBOOL IsDown(TINT a_iCode) const override;
	TINT GetAxisInt(TINT a_iCode, TINT a_iAxis) const override;
	TFLOAT GetAxisFloat(TINT a_iCode, TINT a_iAxis) const override;
	// Answers from the stored flag and asks the device nothing.
	TBOOL IsConnected() const override { return m_bStateRead; }
	TBOOL WasDown(TINT a_iCode) const override;
	TINT GetVibratorIndex() const override { return -1; }
	virtual TBOOL Reserved28() { return TTRUE; }
	virtual TBOOL Reserved29() { return TTRUE; }

	TBOOL IsAnyButtonDown() const;
	// The index is not checked: pass 0 (AXIS_X) to 5 (AXIS_RZ), since 6 would read past the array.
	TFLOAT GetNormalisedAxis(TINT a_iAxis) const { return m_afAxes[a_iAxis]; }

	static TBOOL IsPlayStationPad(const Input::DIDEVICEINSTANCEA* a_poDXDeviceInstance);
	static TFLOAT NormaliseAxis(TINT a_iRaw);
	static TINT ButtonIndexToCode(TINT a_iIndex, TBOOL a_bPlayStation);
	static TINT CodeToButtonIndex(TINT a_iCode, TBOOL a_bPlayStation);
	static TINT RemapButtonIndex(TINT a_iIndex, TBOOL a_bPlayStation);

private:
	enum
	{
		AXIS_X,
		AXIS_Y,
		AXIS_Z,
		AXIS_RX,
		AXIS_RY,
		AXIS_RZ,
		// Sizes m_afAxes, so a new axis must go above it.
		AXIS_COUNT
	};

	TBOOL IsButtonDown(const Input::DIJOYSTATE& a_rState, TINT a_iCode) const;
	void ApplyHatFallback();

	Input::DIDEVICEINSTANCEA m_oInstance;
	Input::DIDEVCAPS m_oCaps;
	Input::IDirectInputDevice8A* m_poDXInputDevice;
	Input::DIJOYSTATE m_oCurrent;
	Input::DIJOYSTATE m_oPrevious;
	TUINT32 m_uiButtonsCurrent;
	TUINT32 m_uiButtonsPrevious;
	TFLOAT m_afAxes[AXIS_COUNT];
	TBOOL m_bStateRead;
	TBOOL m_bIsPlayStation;
};

} // namespace Varen
