/*
 * Finds input devices through DirectInput and adds an engine device object for the kinds it
 * supports. Initialise creates the DirectInput object, then EnumDevices calls EnumDeviceCallback,
 * which sorts devices by type into AddMouse, AddKeyboard and AddPad; an XInput controller and a
 * remote are then added for each pad slot without enumeration. A static list of instance GUIDs
 * makes a second enumeration pass over devices already seen. Devices are released before the
 * DirectInput object.
 */
#include "engine/Input/TInputDXInterface.h"

#include "engine/Input/TInputDXDeviceController.h"
#include "engine/Input/TInputDXDeviceKeyboard.h"
#include "engine/Input/TInputDXDeviceMouse.h"
#include "engine/Input/TInputDeviceController_XInput.h"
#include "engine/Input/TInputWiinDeviceController.h"
#include "engine/Varen/TUtil.h"
#include "platform/input/InputBackend.h"

namespace Varen {

TDEFINE_CLASS(TInputDXInterface, TInputInterface);

// Shared by all interface objects and kept through Deinitialise; until ForgetKnownInstances runs,
// a device listed here is skipped by a new enumeration.
Input::GUID TInputDXInterface::s_aKnownInstances[MAX_KNOWN_INSTANCES];
TINT TInputDXInterface::s_iKnownInstances = 0;

namespace {

// 36 characters of GUID text and the terminator.
constexpr TINT GUID_TEXT_LENGTH = 37;
constexpr TINT JOYSTICK_TEXT_LENGTH = 260;

} // namespace

TInputDXInterface::TInputDXInterface() : m_poDirectInput8(TNULL), m_hWindow(TNULL), m_iExclusive(0) {}

TInputDXInterface::~TInputDXInterface()
{
	ReleaseAllDevices();
	if (m_poDirectInput8 != TNULL)
		m_poDirectInput8->Release();
	m_poDirectInput8 = TNULL;
}

// The buffer must hold 37 characters. Filling it with zeros first leaves an empty string if the
// formatter writes nothing.
void TInputDXInterface::FormatGUID(TCHAR* a_szBuffer, const Input::GUID& a_rGUID)
{
	for (TINT i = 0; i < GUID_TEXT_LENGTH; i++)
		a_szBuffer[i] = '\0';
	Input::FormatGUID(a_szBuffer, GUID_TEXT_LENGTH, a_rGUID);
}

void TInputDXInterface::ForgetKnownInstances() { s_iKnownInstances = 0; }

TBOOL TInputDXInterface::Initialise()
{
	TASSERT(NULL == m_poDirectInput8);
	if (m_poDirectInput8 != TNULL)
		return TFALSE;
	const TBOOL bCreated = Input::DI_SUCCEEDED(Input::DirectInput8Create(&m_poDirectInput8)) && m_poDirectInput8 != TNULL;
	// Asked before the creation result is checked, so a pad fault is logged even when Initialise
	// then fails.
	if (const TCHAR* szFault = Input::TakeDevPadFault())
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "TInputDXInterface: the developer pad (-devpad) could not be plugged in: %s; its PAD_ entries press nothing",
		           szFault);
	if (!bCreated) {
		m_poDirectInput8 = TNULL;
		return TFALSE;
	}
	if (m_hWindow == TNULL)
		m_hWindow = Input::FindMainWindow();
	// A failed enumeration may have added devices already, so everything is undone.
	if (!Input::DI_SUCCEEDED(m_poDirectInput8->EnumDevices(EnumDeviceCallback, this))) {
		Deinitialise();
		return TFALSE;
	}
	for (TINT i = 0; i < PAD_SLOTS; i++) {
		AddDevice(new TInputDeviceController_XInput(i));
		TInputWiinDeviceController* pRemote = new TInputWiinDeviceController;
		pRemote->SetLEDIndex(i + 1);
		AddDevice(pRemote);
	}
	TUINT32 uiJoysticks = Input::JoyGetNumDevs();
	for (TUINT32 i = 0; i < uiJoysticks; i++) {
		TCHAR szName[JOYSTICK_TEXT_LENGTH];
		TCHAR szRegKey[JOYSTICK_TEXT_LENGTH];
		if (Input::JoyGetDevCaps(i, szName, szRegKey, JOYSTICK_TEXT_LENGTH))
			TUtil::Log(TUtil::LOGLEVEL_INFO, "Joystick[%d] '%s' '%s'", TINT(i), szName, szRegKey);
	}
	return TTRUE;
}

TBOOL TInputDXInterface::Deinitialise()
{
	ReleaseAllDevices();
	if (m_poDirectInput8 != TNULL)
		m_poDirectInput8->Release();
	m_poDirectInput8 = TNULL;
	return TTRUE;
}

// Can be called repeatedly: known instances are skipped, so newly plugged devices are what gets
// added.
void TInputDXInterface::RefreshDevices()
{
	if (m_poDirectInput8 != TNULL)
		m_poDirectInput8->EnumDevices(EnumDeviceCallback, this);
}

void TInputDXInterface::SetExclusiveMode(TBOOL a_bExclusive)
{
	// Stored as well, for a mouse that is added later.
	m_iExclusive = a_bExclusive ? 1 : 0;
	TInputDXDeviceMouse* pMouse = GetDeviceByIndex<TInputDXDeviceMouse>(0);
	if (pMouse != TNULL) {
		// DirectInput accepts a new cooperative level just for an unacquired device, hence the
		// order of these three calls.
		pMouse->Unacquire();
		pMouse->ApplyCooperativeLevel(m_hWindow, m_iExclusive);
		pMouse->Acquire();
	}
	TInputInterface::SetExclusiveMode(a_bExclusive);
}

TBOOL TInputDXInterface::EnumDeviceCallback(const Input::DIDEVICEINSTANCEA* a_poDeviceInstance, void* a_pInterface)
{
	TInputDXInterface* poDXInputInterface = static_cast<TInputDXInterface*>(a_pInterface);
	TASSERT(poDXInputInterface != NULL);
	TASSERT(a_poDeviceInstance != NULL);
	if (poDXInputInterface == TNULL || a_poDeviceInstance == TNULL)
		return TFALSE;
	// Returning false ends the enumeration: a full list stops it, an unsupported type does not.
	if (s_iKnownInstances >= MAX_KNOWN_INSTANCES)
		return TFALSE;
	for (TINT i = 0; i < s_iKnownInstances; i++)
		if (s_aKnownInstances[i] == a_poDeviceInstance->guidInstance)
			return TTRUE;
	// Recorded before the device is created, so one whose creation fails is not tried again by
	// RefreshDevices.
	s_aKnownInstances[s_iKnownInstances++] = a_poDeviceInstance->guidInstance;

	switch (a_poDeviceInstance->dwDevType & 0xFF) {
		case Input::DI8DEVTYPE_MOUSE: return poDXInputInterface->AddMouse(a_poDeviceInstance);
		case Input::DI8DEVTYPE_KEYBOARD: return poDXInputInterface->AddKeyboard(a_poDeviceInstance);
		case Input::DI8DEVTYPE_JOYSTICK:
		case Input::DI8DEVTYPE_GAMEPAD:
		case Input::DI8DEVTYPE_1STPERSON: return poDXInputInterface->AddPad(a_poDeviceInstance);
		default: return TTRUE;
	}
}

// Opens GUID_SysMouse whichever mouse was reported, so several mice share one device object. A
// second mouse either leaves the existing object alone or initialises it again with the new
// device.
TBOOL TInputDXInterface::AddMouse(const Input::DIDEVICEINSTANCEA* a_poDeviceInstance)
{
	TInputDXDeviceMouse* pExisting = GetDeviceByIndex<TInputDXDeviceMouse>(0);
	Input::IDirectInputDevice8A* pDevice = TNULL;
	if (!Input::DI_SUCCEEDED(m_poDirectInput8->CreateDevice(Input::GUID_SysMouse, &pDevice)) || pDevice == TNULL)
		return TTRUE;
	if (pExisting != TNULL && (pExisting->GetDXDeviceInstance().dwDevType & Input::DIDEVTYPE_HID) != 0) {
		// A HID mouse keeps its device; the new one would be the same system mouse.
		if (pDevice != pExisting->GetDXDevice())
			pDevice->Release();
		return TTRUE;
	}
	TInputDXDeviceMouse* pMouse = pExisting != TNULL ? pExisting : new TInputDXDeviceMouse;
	if (pMouse->Initialise(m_hWindow, a_poDeviceInstance, pDevice, m_iExclusive)) {
		// DirectInput queues nothing until a buffer size is set, and ProcessEvents reads that
		// queue.
		if (!Input::DI_SUCCEEDED(pDevice->SetBufferSize(DEVICE_BUFFER_ITEMS)))
			return TFALSE;
		if (pExisting == TNULL) {
			pMouse->ResetState();
			pMouse->Acquire();
			AddDevice(pMouse);
		}
		return TTRUE;
	}
	// Taken off the list before the delete, which would otherwise leave a dangling entry.
	if (pExisting != TNULL)
		RemoveDevice(pExisting);
	delete pMouse;
	return TTRUE;
}

TBOOL TInputDXInterface::AddKeyboard(const Input::DIDEVICEINSTANCEA* a_poDeviceInstance)
{
	Input::IDirectInputDevice8A* pDevice = TNULL;
	if (!Input::DI_SUCCEEDED(m_poDirectInput8->CreateDevice(a_poDeviceInstance->guidInstance, &pDevice)) ||
	    pDevice == TNULL)
		return TTRUE;
	TInputDXDeviceKeyboard* pKeyboard = new TInputDXDeviceKeyboard;
	if (!pKeyboard->Initialise(m_hWindow, a_poDeviceInstance, pDevice)) {
		// The destructor also releases pDevice, which Initialise stored.
		delete pKeyboard;
		return TTRUE;
	}
	if (!Input::DI_SUCCEEDED(pDevice->SetBufferSize(DEVICE_BUFFER_ITEMS))) {
		delete pKeyboard;
		return TFALSE;
	}
	// Replaces the level Initialise set: shared mode lets keys arrive while the window is in the
	// background, exclusive mode also blocks the Windows key.
	TUINT32 uiFlags = GetExclusiveMode() ? Input::DISCL_EXCLUSIVE | Input::DISCL_FOREGROUND | Input::DISCL_NOWINKEY
	                                     : Input::DISCL_NONEXCLUSIVE | Input::DISCL_BACKGROUND;
	if (!Input::DI_SUCCEEDED(pDevice->SetCooperativeLevel(m_hWindow, uiFlags))) {
		delete pKeyboard;
		return TTRUE;
	}
	pKeyboard->ResetState();
	pKeyboard->Acquire();
	AddDevice(pKeyboard);
	return TTRUE;
}

TBOOL TInputDXInterface::AddPad(const Input::DIDEVICEINSTANCEA* a_poDeviceInstance)
{
	TCHAR szGUID[GUID_TEXT_LENGTH];
	FormatGUID(szGUID, a_poDeviceInstance->guidProduct);
	// Pads that are not PlayStation ones are left to the XInput controllers from Initialise;
	// adding them here too would report one pad twice.
	if (!TInputDXDeviceController::IsPlayStationPad(a_poDeviceInstance)) {
		TUtil::Log(TUtil::LOGLEVEL_INFO, "Added XInput Controller: '%s' (%s) - NON-PSX",
		           a_poDeviceInstance->tszProductName, szGUID);
		return TTRUE;
	}
	TUtil::Log(TUtil::LOGLEVEL_INFO, "Added Direct Input Controller: '%s' (%s) - PSX", a_poDeviceInstance->tszProductName,
	           szGUID);
	Input::IDirectInputDevice8A* pDevice = TNULL;
	if (!Input::DI_SUCCEEDED(m_poDirectInput8->CreateDevice(a_poDeviceInstance->guidInstance, &pDevice)) ||
	    pDevice == TNULL)
		return TTRUE;
	TInputDXDeviceController* pPad = new TInputDXDeviceController;
	if (!pPad->Initialise(m_hWindow, a_poDeviceInstance, pDevice)) {
		delete pPad;
		return TTRUE;
	}
	pPad->Reserved28();
	AddDevice(pPad);
	pPad->Acquire();
	return TTRUE;
}

} // namespace Varen
