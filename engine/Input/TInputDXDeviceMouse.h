/*
 * Declares the mouse device whose buffered items become engine events and whose button, cursor and
 * wheel state can be queried between them. TInputDXInterface calls Initialise, ResetState and
 * Acquire in that order for a new mouse; after that, Update precedes ProcessEvents in a frame. It
 * owns one reference to its DirectInput device, given up by Release.
 */
#pragma once
// The system mouse read through the input stand-in's buffered device in relative mode:
// cursor position, this frame's movement and wheel, three buttons.

#include "engine/Input/TInputDeviceMouse.h"
#include "platform/input/DirectInput.h"

namespace Varen {

class TInputDXDeviceMouse : public TInputDeviceMouse
{
	TDECLARE_CLASS(TInputDXDeviceMouse, TInputDeviceMouse)

public:
	enum : TINT
	{
		INPUT_DEVICE_MOUSE_BUTTONS = 3,
		BUFFER_ITEMS = 32,
		WHEEL_DELTA = 120,
	};

	TInputDXDeviceMouse();
	~TInputDXDeviceMouse() override;

	TBOOL Initialise(void* a_hWindow, const Input::DIDEVICEINSTANCEA* a_poDXDeviceInstance,
	                 Input::IDirectInputDevice8A* a_poDXInputDevice, TINT a_iExclusive);
	// DirectInput refuses a new cooperative level while the device is acquired, so call Unacquire
	// first.
	void ApplyCooperativeLevel(void* a_hWindow, TINT a_iExclusive);
	// Clamped to the renderer's current display.
	void SetCursorPosition(TINT a_iX, TINT a_iY);

	TBOOL Acquire() override;
	TBOOL Unacquire() override;
	void Release() override;
	TBOOL Update(TFLOAT a_fDeltaTime) override;
	TBOOL Flush() override;
	TINT ProcessEvents(TEvent* a_pEmitter, TFLOAT a_fDeltaTime) override;
	TINT GetButtonCount() const override { return TINT(m_oCaps.dwButtons); }
	TINT GetAxisCount() const override { return TINT(m_oCaps.dwAxes); }
	TBOOL IsDown(TINT a_iCode) const override { return IsButtonSet(m_dwButtonCurrent, a_iCode); }
	TINT GetAxisInt(TINT a_iCode, TINT a_iAxis) const override;
	TFLOAT GetAxisFloat(TINT a_iCode, TINT a_iAxis) const override;

	virtual TBOOL ResetState();
	virtual TBOOL Shutdown();
	virtual void RefreshState();
	virtual TBOOL WasDown(TINT a_iCode) const { return IsButtonSet(m_dwButtonPrevious, a_iCode); }

	TINT GetCursorX() const { return m_iCursorX; }
	TINT GetCursorY() const { return m_iCursorY; }
	TINT GetWheelTotal() const { return m_iWheelTotal; }
	const Input::DIDEVICEINSTANCEA& GetDXDeviceInstance() const { return m_oInstance; }
	// Borrowed: the mouse still releases it.
	Input::IDirectInputDevice8A* GetDXDevice() const { return m_poDXInputDevice; }

private:
	static TBOOL IsButtonSet(TUINT32 a_uiBits, TINT a_iCode);
	TINT ButtonIndex(TINT a_iDXButton) const;
	TINT ProcessWheel(TEvent* a_pEmitter, TINT a_iData);
	TINT ProcessButton(TEvent* a_pEmitter, TINT a_iDXButton, TUINT32 a_uiData);
	TBOOL ReadItems(Input::DIDEVICEOBJECTDATA* a_pItems, TUINT32* a_puiCount);
	static TBOOL CursorFollowsWindow();

	TBOOL m_bButtonsSwapped;
	// Bit n stands for BUTTON_1 + n, after any button swap.
	TUINT32 m_dwButtonCurrent;
	TUINT32 m_dwButtonPrevious;
	TINT m_iCursorX;
	TINT m_iCursorY;
	// Runs on across frames, unlike m_iWheelMovement, until ResetState clears it.
	TINT m_iWheelTotal;
	// Relative movement since the last Update that found the device acquired.
	TINT m_iMovementX;
	TINT m_iMovementY;
	TINT m_iWheelMovement;
	// Wheel notches already thrown as button events this frame.
	TINT m_iWheelNotches;
	// Raw wheel units per notch; 0 turns wheel button events off.
	TINT m_iWheelGranularity;
	Input::DIDEVICEINSTANCEA m_oInstance;
	Input::DIDEVCAPS m_oCaps;
	Input::IDirectInputDevice8A* m_poDXInputDevice;
};

} // namespace Varen
