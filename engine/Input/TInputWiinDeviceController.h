#pragma once
// A remote controller with a nunchuk presented as a pad: remote buttons as controller codes,
// the nunchuk stick as timed d-pad presses, the first two infrared dots as a pointer event.
// WiimoteThread parks the remotes that are not connected, one slot per LED index.

#include "engine/Input/TInputDeviceController.h"
#include "engine/Platform/Windows/TThread.h"
#include "engine/Thread/TMutex.h"
#include "platform/input/Wiimote.h"

namespace Varen {

class WiimoteThread : public TThread
{
public:
	enum : TINT
	{
		SLOTS = 4,
	};

	// Only the first call starts the thread.
	static void Start();
	// Stops the thread once no controller needs it.
	static void Stop();
	static void AddRemote(Input::Wiimote* a_pRemote, TINT a_iSlot);
	static void RemoveRemote(TINT a_iSlot);
	static TBOOL HasRemote(TINT a_iSlot);

	void Main() override;

private:
	WiimoteThread();
	~WiimoteThread() override;

	static WiimoteThread* s_pInstance;

	TMutex m_aMutexes[SLOTS];
	Input::Wiimote* m_apRemotes[SLOTS];
};

class TInputWiinDeviceController : public TInputDeviceController
{
	TDECLARE_CLASS(TInputWiinDeviceController, TInputDeviceController)

public:
	enum : TINT
	{
		BUTTON_STATES = 14,
		REMOTE_BUTTONS = 11,
		AXIS_RANGE = 32000,
		AXIS_DEAD_ZONE = 7500,
		AUTOPRESS_FIRST_MS = 300,
		AUTOPRESS_NEXT_MS = 150,
		RUMBLE_MS = 150,
	};

	// State-change flags the controller reacts to.
	enum : TUINT32
	{
		CHANGED_CONNECTED = 1u << 0,
		CHANGED_EXTENSION_CONNECTED = 1u << 21,
		CHANGED_MOTIONPLUS_EXTENSION_CONNECTED = 1u << 24,
		CHANGED_MOTIONPLUS_DETECTED = 1u << 25,
		CHANGED_MOTIONPLUS_EXTENSION_DISCONNECTED = 1u << 26,
		TRIGGER_FLAGS = 0x07FFFE01u, // bits 0 and 9-26
	};

	TInputWiinDeviceController();
	~TInputWiinDeviceController() override;

	TBOOL Acquire() override;
	TBOOL Unacquire() override;
	void Release() override;
	TBOOL Update(TFLOAT a_fDeltaTime) override;
	TINT ProcessEvents(TEvent* a_pEmitter, TFLOAT a_fDeltaTime) override;
	TINT GetButtonCount() const override { return HasNunchuk() ? REMOTE_BUTTONS : -1; }
	TINT GetAxisCount() const override { return HasNunchuk() ? 1 : -1; }
	TINT GetGamepadType() const override { return Gamepad_Wii; }
	TBOOL IsDown(TINT a_iCode) const override;
	TINT GetAxisInt(TINT a_iCode, TINT a_iAxis) const override;
	TFLOAT GetAxisFloat(TINT a_iCode, TINT a_iAxis) const override;
	TBOOL IsConnected() const override { return m_bValid; }
	TBOOL WasDown(TINT a_iCode) const override;
	TINT GetVibratorIndex() const override { return -1; }
	virtual TBOOL SetLEDIndex(TINT a_iIndex);
	virtual TBOOL Reserved29() { return TTRUE; }

	TBOOL HasNunchuk() const;
	void Rumble(TUINT32 a_uiMilliseconds);
	TBOOL IsAnyButtonDown() const;
	TINT GetLEDIndex() const { return m_iLEDIndex; }
	// The kit's last state record, and the decoded button states of the last valid one (0 or 1;
	// 0 outside 0 .. BUTTON_STATES - 1).
	const Input::WiimoteState& GetRemoteState() const { return m_oCurrent; }
	TUINT8 GetButtonState(TINT a_iIndex) const
	{
		return a_iIndex >= 0 && a_iIndex < BUTTON_STATES ? m_aButtons[a_iIndex] : 0;
	}

	TINT ButtonIndexToCode(TINT a_iIndex) const;
	TINT CodeToButtonIndex(TINT a_iCode) const;
	static void DecodeButtons(TUINT16 a_uiButtons, TUINT8* a_pStates);
	static void OnRemoteStateChanged(Input::Wiimote& a_rRemote, TUINT32 a_uiChanged, const Input::WiimoteState& a_rState);
	// Forgets the shared nunchuk auto-press timers.
	static void ResetAutoPress();

private:
	struct AutoPress
	{
		TUINT64 m_uiNextAllowed;
		TBOOL m_bPressing;
		TINT m_iLastCode;
	};

	TINT ProcessNunchukAxis(TEvent* a_pEmitter, AutoPress& a_rPress, TFLOAT a_fValue, TINT a_iPositiveCode,
	                        TINT a_iNegativeCode);
	void ThrowStatus(TINT32 a_iStatus);
	void CreateRemote();

	Input::WiimoteState m_oCurrent;
	Input::WiimoteState m_oPrevious;
	TUINT8 m_aButtons[BUTTON_STATES];
	TUINT8 m_aPrevButtons[BUTTON_STATES];
	TBOOL m_bValid;
	Input::Wiimote* m_pRemote;
	TINT m_iLEDIndex;

	static AutoPress s_oPressX;
	static AutoPress s_oPressY;
	static TINT s_iLiveControllers;
};

} // namespace Varen
