#pragma once
// A back end whose devices, pads, remotes, clocks and display are set by the caller: tests
// script what the hardware reports frame by frame and read back what the engine asked of it.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/InputBackend.h"

namespace Input {

class ScriptedDevice : public IDirectInputDevice8A
{
public:
	ScriptedDevice(const DIDEVICEINSTANCEA& a_rInstance, TINT a_iAxes, TINT a_iButtons);

	// Pushes one buffered item and updates the immediate key or button state to match.
	void PushKey(TUINT32 a_uiScanCode, TBOOL a_bDown);
	void PushItem(TUINT32 a_uiOffset, TUINT32 a_uiData) { m_oItems.push_back({a_uiOffset, a_uiData, 0, 0}); }
	void SetAttached(TBOOL a_bAttached);
	// Adds a key object; the name is copied.
	void AddKeyObject(TUINT32 a_uiScanCode, const TCHAR* a_szName);

	TINT32 GetCapabilities(DIDEVCAPS* a_pCaps) override;
	TINT32 SetDataFormat(TINT a_iFormat) override;
	TINT32 SetCooperativeLevel(void* a_hWindow, TUINT32 a_uiFlags) override;
	TINT32 SetBufferSize(TUINT32 a_uiItems) override;
	TINT32 SetRelativeAxisMode() override;
	TINT32 GetWheelGranularity(TUINT32* a_puiGranularity) override;
	TINT32 GetKeyScanCode(TUINT32 a_uiInstance, TUINT32* a_puiScanCode) override;
	TINT32 EnumKeys(t_EnumKeysCallback a_fnCallback, void* a_pUserData) override;
	TINT32 Acquire() override;
	TINT32 Unacquire() override;
	TINT32 Poll() override;
	TINT32 GetDeviceState(TUINT32 a_uiSize, void* a_pData) override;
	TINT32 GetDeviceData(DIDEVICEOBJECTDATA* a_pItems, TUINT32* a_puiCount) override;
	void Release() override { m_iReleaseCalls++; }

	DIDEVICEINSTANCEA m_oInstance;
	DIDEVCAPS m_oCaps;
	TBOOL m_bAttached = TTRUE;
	TBOOL m_bAcquired = TFALSE;
	TINT m_iFormat = -1;
	void* m_hCoopWindow = TNULL;
	TUINT32 m_uiCoopFlags = 0;
	TUINT32 m_uiBufferSize = 0;
	TBOOL m_bRelative = TFALSE;
	TUINT32 m_uiGranularity = 120; // 0: the wheel property is not found
	// Results to inject.
	TINT32 m_iDataFormatResult = DI_OK;
	TINT32 m_iCoopResult = DI_OK;
	TINT32 m_iBufferResult = DI_OK;
	TINT32 m_iRelativeResult = DI_OK;
	TINT32 m_iPollResult = DI_OK;
	TINT32 m_iStateResult = DI_OK;
	// The next m_iFailReads buffered reads fail with m_iFailResult.
	TINT m_iFailReads = 0;
	TINT32 m_iFailResult = DIERR_INPUTLOST;
	// Immediate states by data format.
	TUINT8 m_aKeys[256] = {};
	DIMOUSESTATE m_oMouse = {};
	DIJOYSTATE m_oJoy = {};
	std::deque<DIDEVICEOBJECTDATA> m_oItems;
	TINT m_iAcquireCalls = 0;
	TINT m_iUnacquireCalls = 0;
	TINT m_iReleaseCalls = 0;

private:
	std::vector<std::string> m_oKeyNames;
	std::vector<TUINT32> m_oKeyScanCodes;
};

class ScriptedInputBackend;

class ScriptedWiimote : public Wiimote
{
public:
	explicit ScriptedWiimote(ScriptedInputBackend* a_pOwner) : m_pOwner(a_pOwner) {}
	// Leaves its back end's list of remotes.
	~ScriptedWiimote() override;

	TBOOL IsConnected() override { return m_bConnected; }
	TBOOL ConnectionLost() override { return m_bLost; }
	// A state set with SetState is delivered once.
	TBOOL RefreshState() override;
	const WiimoteState& GetState() override { return m_oState; }
	TINT GetExtensionType() override { return m_oState.iExtensionType; }
	TUINT64 GetIdentifier() override { return m_uiIdentifier; }
	void Disconnect() override { m_iDisconnectCalls++; }
	void SetLEDs(TUINT8 a_uiLEDs) override { m_uiLEDs = a_uiLEDs; }
	void SetReportType(TUINT8 a_uiType, TBOOL a_bContinuous) override;
	TBOOL MotionPlusDetected() override { return m_bMotionPlusDetected; }
	TBOOL MotionPlusEnabled() override { return m_bMotionPlusEnabled; }
	void EnableMotionPlus(TBOOL a_bEnable) override { m_bMotionPlusEnabled = a_bEnable; m_iMotionPlusCalls++; }
	void Rumble(TUINT32 a_uiMilliseconds) override { m_oRumbles.push_back(a_uiMilliseconds); }
	void SetStateChangedCallback(t_StateChanged a_fnCallback, TUINT32 a_uiTriggerFlags) override;

	void SetState(const WiimoteState& a_rState);
	// Calls the state-change callback as the kit would, when the flags select the change.
	void FireChange(TUINT32 a_uiChanged);

	TBOOL m_bConnected = TFALSE;
	TBOOL m_bLost = TFALSE;
	TBOOL m_bNewState = TFALSE;
	WiimoteState m_oState = {};
	TUINT64 m_uiIdentifier = 0;
	TUINT8 m_uiLEDs = 0;
	TUINT8 m_uiReportType = 0;
	TBOOL m_bContinuous = TFALSE;
	TBOOL m_bMotionPlusDetected = TFALSE;
	TBOOL m_bMotionPlusEnabled = TFALSE;
	TINT m_iMotionPlusCalls = 0;
	TINT m_iDisconnectCalls = 0;
	std::vector<TUINT32> m_oRumbles;
	t_StateChanged m_fnCallback = TNULL;
	TUINT32 m_uiTriggerFlags = 0;
	ScriptedInputBackend* m_pOwner;
};

class ScriptedInputBackend : public InputBackend
{
public:
	ScriptedInputBackend();
	~ScriptedInputBackend() override;

	ScriptedDevice& AddKeyboard(const TCHAR* a_szName = "Keyboard");
	ScriptedDevice& AddMouse(const TCHAR* a_szName = "Mouse", TUINT32 a_uiDevTypeFlags = 0);
	ScriptedDevice& AddPad(TUINT16 a_uiVendor, TUINT16 a_uiProduct, const TCHAR* a_szName = "Pad",
	                       TUINT32 a_uiDevType = DI8DEVTYPE_GAMEPAD | DIDEVTYPE_HID);
	ScriptedDevice* FindDevice(const GUID& a_rInstance);
	TINT GetDeviceCount() const { return TINT(m_oDevices.size()); }
	ScriptedDevice& GetDevice(TINT a_iIndex) { return *m_oDevices[size_t(a_iIndex)]; }

	TINT32 DirectInput8Create(IDirectInput8A** a_ppDirectInput) override;
	TUINT32 XInputGetState(TUINT32 a_uiUserIndex, XINPUT_STATE* a_pState) override;
	TUINT32 XInputSetState(TUINT32 a_uiUserIndex, const XINPUT_VIBRATION* a_pVibration) override;
	TUINT32 JoyGetNumDevs() override { return TUINT32(m_oJoysticks.size()); }
	TBOOL JoyGetDevCaps(TUINT32 a_uiId, TCHAR* a_szName, TCHAR* a_szRegKey, TINT a_iSize) override;
	Wiimote* CreateWiimote() override;
	// Sets or clears the button in the pad slot m_iDevPadSlot; false while that is -1.
	TBOOL SetDevPadButton(TUINT16 a_uiButton, TBOOL a_bDown) override;
	// m_strDevPadFault once, then null.
	const TCHAR* TakeDevPadFault() override;
	TUINT64 GetTickCount64() override { return m_uiTick; }
	TBOOL GetProcessSeconds(TFLOAT* a_pfSeconds) override;
	void* FindMainWindow() override { return m_hWindow; }
	TBOOL GetDisplayInfo(DisplayInfo* a_pInfo) override;
	void GetWindowMousePosition(TINT* a_piX, TINT* a_piY) override;
	void GetCursorPos(TINT* a_piX, TINT* a_piY) override;

	struct PadSlot
	{
		TBOOL m_bConnected;
		XINPUT_STATE m_oState;
		XINPUT_VIBRATION m_oVibration;
		TINT m_iSetCalls;
	};

	PadSlot m_aSlots[XUSER_MAX_COUNT] = {};
	// The slot the developer pad's buttons go to; -1: the run has no developer pad.
	TINT m_iDevPadSlot = -1;
	// Why the developer pad could not be plugged in; empty: nothing to tell.
	std::string m_strDevPadFault;
	std::string m_strDevPadFaultTaken;
	// Remotes the engine created, in creation order; the engine owns them.
	std::vector<ScriptedWiimote*> m_oRemotes;
	std::vector<std::pair<std::string, std::string>> m_oJoysticks;
	TBOOL m_bFailCreate = TFALSE;
	TINT32 m_iEnumResult = DI_OK;
	TINT m_iCreateCalls = 0;
	TUINT64 m_uiTick = 0;
	TFLOAT m_fProcessSeconds = 0.0f;
	TBOOL m_bProcessTimesValid = TTRUE;
	void* m_hWindow = TNULL;
	TBOOL m_bHasDisplay = TFALSE;
	DisplayInfo m_oDisplay = {TTRUE, 640, 480};
	TINT m_iWindowMouseX = 0;
	TINT m_iWindowMouseY = 0;
	TINT m_iCursorX = 0;
	TINT m_iCursorY = 0;

private:
	class Factory;

	ScriptedDevice& AddDevice(TUINT32 a_uiDevType, const GUID& a_rProduct, const TCHAR* a_szName, TINT a_iAxes,
	                          TINT a_iButtons);

	std::vector<std::unique_ptr<ScriptedDevice>> m_oDevices;
	std::unique_ptr<Factory> m_pFactory;
};

} // namespace Input
