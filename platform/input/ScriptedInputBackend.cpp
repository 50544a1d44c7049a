/*
 * Answers the engine's input calls from stored fields, with no hardware or system behind them. The
 * engine takes the factory from DirectInput8Create, enumerates the attached devices, creates one
 * by its instance id, configures it and acquires it. Both the immediate state and the buffered
 * queue refuse to be read until Acquire has succeeded. Devices and the factory belong to the back
 * end, so their Release frees nothing, while remotes belong to whoever called CreateWiimote and
 * are only listed here.
 */
#include "platform/input/ScriptedInputBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Input {

ScriptedDevice::ScriptedDevice(const DIDEVICEINSTANCEA& a_rInstance, TINT a_iAxes, TINT a_iButtons)
    : m_oInstance(a_rInstance), m_oCaps()
{
	m_oCaps.dwSize = sizeof(DIDEVCAPS);
	m_oCaps.dwDevType = a_rInstance.dwDevType;
	m_oCaps.dwAxes = TUINT32(a_iAxes);
	m_oCaps.dwButtons = TUINT32(a_iButtons);
	// A hat value of 0 means up in DirectInput, so the zeroed state would read as a pressed d-pad.
	for (TUINT32& rPOV : m_oJoy.rgdwPOV)
		rPOV = DIJOYSTATE_POV_CENTRED;
	// 32768 is the middle of the 0 .. 65535 axis range; left at 0, each axis would read as pushed
	// fully to one end.
	m_oJoy.lX = m_oJoy.lY = m_oJoy.lZ = m_oJoy.lRx = m_oJoy.lRy = m_oJoy.lRz = 32768;
}

// Codes from 256 up reach the queue only, since m_aKeys has 256 entries. Neither half depends on
// the device being acquired, so keys can be pushed before the engine reads.
void ScriptedDevice::PushKey(TUINT32 a_uiScanCode, TBOOL a_bDown)
{
	PushItem(a_uiScanCode, a_bDown ? 0x80 : 0);
	if (a_uiScanCode < 256)
		m_aKeys[a_uiScanCode] = a_bDown ? 0x80 : 0;
}

// Detaching also drops the acquisition, so later reads give DIERR_NOTACQUIRED and Acquire fails.
// Attaching again does not reacquire: the engine has to call Acquire itself. Queued items survive
// both.
void ScriptedDevice::SetAttached(TBOOL a_bAttached)
{
	m_bAttached = a_bAttached;
	if (!a_bAttached)
		m_bAcquired = TFALSE;
}

// The two lists grow together; their shared index is the key instance that EnumKeys reports and
// GetKeyScanCode accepts.
void ScriptedDevice::AddKeyObject(TUINT32 a_uiScanCode, const TCHAR* a_szName)
{
	m_oKeyNames.emplace_back(a_szName);
	m_oKeyScanCodes.push_back(a_uiScanCode);
}

TINT32 ScriptedDevice::GetCapabilities(DIDEVCAPS* a_pCaps)
{
	// The caller must fill in dwSize before the call, as DirectInput requires.
	if (a_pCaps == TNULL || a_pCaps->dwSize != sizeof(DIDEVCAPS))
		return DIERR_GENERIC;
	*a_pCaps = m_oCaps;
	return DI_OK;
}

TINT32 ScriptedDevice::SetDataFormat(TINT a_iFormat)
{
	// A refused format leaves the previous one in force. Before any success it is -1, for which
	// GetDeviceState fails.
	if (DI_SUCCEEDED(m_iDataFormatResult))
		m_iFormat = a_iFormat;
	return m_iDataFormatResult;
}

TINT32 ScriptedDevice::SetCooperativeLevel(void* a_hWindow, TUINT32 a_uiFlags)
{
	if (DI_SUCCEEDED(m_iCoopResult)) {
		m_hCoopWindow = a_hWindow;
		m_uiCoopFlags = a_uiFlags;
	}
	return m_iCoopResult;
}

// The size is only recorded; it does not limit how many items the queue holds.
TINT32 ScriptedDevice::SetBufferSize(TUINT32 a_uiItems)
{
	if (DI_SUCCEEDED(m_iBufferResult))
		m_uiBufferSize = a_uiItems;
	return m_iBufferResult;
}

TINT32 ScriptedDevice::SetRelativeAxisMode()
{
	if (DI_SUCCEEDED(m_iRelativeResult))
		m_bRelative = TTRUE;
	return m_iRelativeResult;
}

TINT32 ScriptedDevice::GetWheelGranularity(TUINT32* a_puiGranularity)
{
	if (m_uiGranularity == 0)
		return DIERR_UNSUPPORTED;
	*a_puiGranularity = m_uiGranularity;
	return DI_OK;
}

TINT32 ScriptedDevice::GetKeyScanCode(TUINT32 a_uiInstance, TUINT32* a_puiScanCode)
{
	if (a_uiInstance >= m_oKeyScanCodes.size())
		return DIERR_GENERIC;
	*a_puiScanCode = m_oKeyScanCodes[a_uiInstance];
	return DI_OK;
}

TINT32 ScriptedDevice::EnumKeys(t_EnumKeysCallback a_fnCallback, void* a_pUserData)
{
	for (size_t i = 0; i < m_oKeyNames.size(); i++) {
		// The name points into m_oKeyNames, so a callback that keeps it beyond the call must copy
		// it.
		DIKEYOBJECT oKey = {m_oKeyScanCodes[i], TUINT32(i), m_oKeyNames[i].c_str()};
		if (!a_fnCallback(&oKey, a_pUserData))
			break;
	}
	return DI_OK;
}

TINT32 ScriptedDevice::Acquire()
{
	m_iAcquireCalls++;
	if (!m_bAttached)
		return DIERR_GENERIC;
	// Acquiring twice is harmless but distinguishable: the second call gives DI_NOEFFECT, and the
	// call counter rises for failures too.
	if (m_bAcquired)
		return DI_NOEFFECT;
	m_bAcquired = TTRUE;
	return DI_OK;
}

TINT32 ScriptedDevice::Unacquire()
{
	m_iUnacquireCalls++;
	TBOOL bWas = m_bAcquired;
	m_bAcquired = TFALSE;
	return bWas ? DI_OK : DI_NOEFFECT;
}

TINT32 ScriptedDevice::Poll()
{
	if (!m_bAcquired)
		return DIERR_NOTACQUIRED;
	return m_iPollResult;
}

TINT32 ScriptedDevice::GetDeviceState(TUINT32 a_uiSize, void* a_pData)
{
	if (!m_bAcquired)
		return DIERR_NOTACQUIRED;
	if (!DI_SUCCEEDED(m_iStateResult))
		return m_iStateResult;
	const void* pSource = TNULL;
	TUINT32 uiSize = 0;
	switch (m_iFormat) {
		case DATAFORMAT_KEYBOARD: pSource = m_aKeys; uiSize = sizeof(m_aKeys); break;
		case DATAFORMAT_MOUSE: pSource = &m_oMouse; uiSize = sizeof(m_oMouse); break;
		case DATAFORMAT_JOYSTICK: pSource = &m_oJoy; uiSize = sizeof(m_oJoy); break;
		default: return DIERR_GENERIC;
	}
	// The size must match the chosen format exactly, which keeps the copy below from overrunning
	// the caller's structure.
	if (a_uiSize != uiSize)
		return DIERR_GENERIC;
	std::memcpy(a_pData, pSource, uiSize);
	return DI_OK;
}

// The count is the capacity on entry and the number of items removed on return. With 5 items
// queued and a count of 3, the first call yields 3 and the next yields 2. It is zeroed before the
// checks, so a failed read reports no items.
TINT32 ScriptedDevice::GetDeviceData(DIDEVICEOBJECTDATA* a_pItems, TUINT32* a_puiCount)
{
	TUINT32 uiWanted = *a_puiCount;
	*a_puiCount = 0;
	if (!m_bAcquired)
		return DIERR_NOTACQUIRED;
	// An injected failure uses up one of the scripted failures but leaves the queue and the
	// acquisition alone, so the items arrive on a later read.
	if (m_iFailReads > 0) {
		m_iFailReads--;
		return m_iFailResult;
	}
	TUINT32 uiCount = 0;
	while (uiCount < uiWanted && !m_oItems.empty()) {
		// A null array discards the items, which lets the caller flush the queue.
		if (a_pItems != TNULL)
			a_pItems[uiCount] = m_oItems.front();
		m_oItems.pop_front();
		uiCount++;
	}
	*a_puiCount = uiCount;
	return DI_OK;
}

ScriptedWiimote::~ScriptedWiimote()
{
	// The owner is null once the back end has been destroyed; otherwise the entry must go, or the
	// list would keep a dangling pointer.
	if (m_pOwner != TNULL) {
		auto& rRemotes = m_pOwner->m_oRemotes;
		rRemotes.erase(std::remove(rRemotes.begin(), rRemotes.end(), this), rRemotes.end());
	}
}

TBOOL ScriptedWiimote::RefreshState()
{
	TBOOL bNew = m_bNewState;
	m_bNewState = TFALSE;
	return bNew;
}

void ScriptedWiimote::SetReportType(TUINT8 a_uiType, TBOOL a_bContinuous)
{
	m_uiReportType = a_uiType;
	m_bContinuous = a_bContinuous;
}

void ScriptedWiimote::SetStateChangedCallback(t_StateChanged a_fnCallback, TUINT32 a_uiTriggerFlags)
{
	m_fnCallback = a_fnCallback;
	m_uiTriggerFlags = a_uiTriggerFlags;
}

void ScriptedWiimote::SetState(const WiimoteState& a_rState)
{
	m_oState = a_rState;
	m_bNewState = TTRUE;
}

// One shared bit between the change and the trigger flags is enough to call back. The new-state
// flag is untouched, so RefreshState still reports a pending state afterwards.
void ScriptedWiimote::FireChange(TUINT32 a_uiChanged)
{
	if (m_fnCallback != TNULL && (a_uiChanged & m_uiTriggerFlags) != 0)
		m_fnCallback(*this, a_uiChanged, m_oState);
}

// The device factory the engine creates and releases; devices stay with the back end.
class ScriptedInputBackend::Factory : public IDirectInput8A
{
public:
	explicit Factory(ScriptedInputBackend& a_rBackend) : m_rBackend(a_rBackend) {}

	TINT32 EnumDevices(t_EnumDevicesCallback a_fnCallback, void* a_pUserData) override
	{
		if (!DI_SUCCEEDED(m_rBackend.m_iEnumResult))
			return m_rBackend.m_iEnumResult;
		// By index: a callback may not add devices, but the list must not be walked by
		// iterators that a test's AddDevice could invalidate.
		for (TINT i = 0; i < m_rBackend.GetDeviceCount(); i++) {
			ScriptedDevice& rDevice = m_rBackend.GetDevice(i);
			if (rDevice.m_bAttached && !a_fnCallback(&rDevice.m_oInstance, a_pUserData))
				break;
		}
		return DI_OK;
	}

	TINT32 CreateDevice(const GUID& a_rInstance, IDirectInputDevice8A** a_ppDevice) override
	{
		*a_ppDevice = TNULL;
		ScriptedDevice* pDevice = TNULL;
		// Scripted devices have generated instance ids, so the system mouse is matched by type
		// instead. The low byte holds the type and AddMouse puts flags above it, hence the mask.
		// The first mouse is taken even if detached, and the check below then refuses it.
		if (a_rInstance == GUID_SysMouse) {
			for (TINT i = 0; i < m_rBackend.GetDeviceCount() && pDevice == TNULL; i++)
				if ((m_rBackend.GetDevice(i).m_oInstance.dwDevType & 0xFF) == DI8DEVTYPE_MOUSE)
					pDevice = &m_rBackend.GetDevice(i);
		}
		else
			pDevice = m_rBackend.FindDevice(a_rInstance);
		if (pDevice == TNULL || !pDevice->m_bAttached)
			return DIERR_GENERIC;
		*a_ppDevice = pDevice;
		return DI_OK;
	}

	// The back end hands out this same factory on every DirectInput8Create, so it has to outlive a
	// release.
	void Release() override {}

private:
	ScriptedInputBackend& m_rBackend;
};

ScriptedInputBackend::ScriptedInputBackend() : m_pFactory(new Factory(*this)) {}

// Remotes may outlive the back end; without this their destructors would reach into a destroyed
// list.
ScriptedInputBackend::~ScriptedInputBackend()
{
	for (ScriptedWiimote* pRemote : m_oRemotes)
		pRemote->m_pOwner = TNULL;
}

ScriptedDevice& ScriptedInputBackend::AddDevice(TUINT32 a_uiDevType, const GUID& a_rProduct, const TCHAR* a_szName,
                                                TINT a_iAxes, TINT a_iButtons)
{
	DIDEVICEINSTANCEA oInstance = {};
	oInstance.dwSize = sizeof(oInstance);
	// The device count makes each id distinct: the first device gets 0x5C000000, the third
	// 0x5C000002.
	oInstance.guidInstance = {0x5C000000u + TUINT32(m_oDevices.size()), 0, 0, {'s', 'c', 'r', 'i', 'p', 't', 0, 0}};
	oInstance.guidProduct = a_rProduct;
	oInstance.dwDevType = a_uiDevType;
	// The zeroed structure supplies the terminator when a name is cut at MAX_PATH - 1 characters.
	std::strncpy(oInstance.tszInstanceName, a_szName, MAX_PATH - 1);
	std::strncpy(oInstance.tszProductName, a_szName, MAX_PATH - 1);
	// Each device is allocated on its own, so references returned earlier stay valid as the list
	// grows.
	m_oDevices.emplace_back(new ScriptedDevice(oInstance, a_iAxes, a_iButtons));
	return *m_oDevices.back();
}

ScriptedDevice& ScriptedInputBackend::AddKeyboard(const TCHAR* a_szName)
{
	return AddDevice(DI8DEVTYPE_KEYBOARD, GUID(), a_szName, 0, 128);
}

ScriptedDevice& ScriptedInputBackend::AddMouse(const TCHAR* a_szName, TUINT32 a_uiDevTypeFlags)
{
	return AddDevice(DI8DEVTYPE_MOUSE | a_uiDevTypeFlags, GUID(), a_szName, 3, 3);
}

ScriptedDevice& ScriptedInputBackend::AddPad(TUINT16 a_uiVendor, TUINT16 a_uiProduct, const TCHAR* a_szName,
                                             TUINT32 a_uiDevType)
{
	return AddDevice(a_uiDevType, MakeProductGUID(a_uiVendor, a_uiProduct), a_szName, 6, 16);
}

ScriptedDevice* ScriptedInputBackend::FindDevice(const GUID& a_rInstance)
{
	for (auto& rDevice : m_oDevices)
		if (rDevice->m_oInstance.guidInstance == a_rInstance)
			return rDevice.get();
	return TNULL;
}

TINT32 ScriptedInputBackend::DirectInput8Create(IDirectInput8A** a_ppDirectInput)
{
	m_iCreateCalls++;
	*a_ppDirectInput = m_bFailCreate ? TNULL : m_pFactory.get();
	return m_bFailCreate ? DIERR_GENERIC : DI_OK;
}

TUINT32 ScriptedInputBackend::XInputGetState(TUINT32 a_uiUserIndex, XINPUT_STATE* a_pState)
{
	if (a_uiUserIndex >= XUSER_MAX_COUNT || !m_aSlots[a_uiUserIndex].m_bConnected)
		return ERROR_DEVICE_NOT_CONNECTED;
	*a_pState = m_aSlots[a_uiUserIndex].m_oState;
	return ERROR_SUCCESS;
}

TUINT32 ScriptedInputBackend::XInputSetState(TUINT32 a_uiUserIndex, const XINPUT_VIBRATION* a_pVibration)
{
	if (a_uiUserIndex >= XUSER_MAX_COUNT)
		return ERROR_DEVICE_NOT_CONNECTED;
	// The request is recorded even for an unconnected slot, so a test can see it although the
	// engine is told the pad is missing.
	m_aSlots[a_uiUserIndex].m_oVibration = *a_pVibration;
	m_aSlots[a_uiUserIndex].m_iSetCalls++;
	return m_aSlots[a_uiUserIndex].m_bConnected ? ERROR_SUCCESS : ERROR_DEVICE_NOT_CONNECTED;
}

const TCHAR* ScriptedInputBackend::TakeDevPadFault()
{
	if (m_strDevPadFault.empty())
		return TNULL;
	// The text is copied before clearing so that the returned pointer stays valid until the next
	// fault is taken.
	m_strDevPadFaultTaken = m_strDevPadFault;
	m_strDevPadFault.clear();
	return m_strDevPadFaultTaken.c_str();
}

TBOOL ScriptedInputBackend::SetDevPadButton(TUINT16 a_uiButton, TBOOL a_bDown)
{
	if (m_iDevPadSlot < 0 || m_iDevPadSlot >= TINT(XUSER_MAX_COUNT))
		return TFALSE;
	XINPUT_STATE& rState = m_aSlots[m_iDevPadSlot].m_oState;
	// Other held buttons are kept: with 0x1000 held, pressing 0x2000 gives 0x3000, and releasing
	// 0x1000 then leaves 0x2000.
	rState.Gamepad.wButtons = a_bDown ? TUINT16(rState.Gamepad.wButtons | a_uiButton) : TUINT16(rState.Gamepad.wButtons & ~a_uiButton);
	// The packet number rises on each accepted call, even when the button already had that state.
	rState.dwPacketNumber++;
	return TTRUE;
}

TBOOL ScriptedInputBackend::JoyGetDevCaps(TUINT32 a_uiId, TCHAR* a_szName, TCHAR* a_szRegKey, TINT a_iSize)
{
	// A size of 0 or less is refused, so the snprintf calls always have room for a terminator;
	// longer texts are cut to fit.
	if (a_uiId >= m_oJoysticks.size() || a_iSize <= 0)
		return TFALSE;
	std::snprintf(a_szName, size_t(a_iSize), "%s", m_oJoysticks[a_uiId].first.c_str());
	std::snprintf(a_szRegKey, size_t(a_iSize), "%s", m_oJoysticks[a_uiId].second.c_str());
	return TTRUE;
}

Wiimote* ScriptedInputBackend::CreateWiimote()
{
	ScriptedWiimote* pRemote = new ScriptedWiimote(this);
	m_oRemotes.push_back(pRemote);
	return pRemote;
}

TBOOL ScriptedInputBackend::GetProcessSeconds(TFLOAT* a_pfSeconds)
{
	*a_pfSeconds = m_fProcessSeconds;
	return m_bProcessTimesValid;
}

TBOOL ScriptedInputBackend::GetDisplayInfo(DisplayInfo* a_pInfo)
{
	if (!m_bHasDisplay)
		return TFALSE;
	*a_pInfo = m_oDisplay;
	return TTRUE;
}

void ScriptedInputBackend::GetWindowMousePosition(TINT* a_piX, TINT* a_piY)
{
	*a_piX = m_iWindowMouseX;
	*a_piY = m_iWindowMouseY;
}

void ScriptedInputBackend::GetCursorPos(TINT* a_piX, TINT* a_piY)
{
	*a_piX = m_iCursorX;
	*a_piY = m_iCursorY;
}

} // namespace Input
