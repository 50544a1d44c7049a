/*
 * Reads a DirectInput joystick and turns its state into the engine's button codes, stick values
 * and events. Initialise takes the device and picks the button layout, Acquire gains access to it,
 * Update polls a snapshot, and ProcessEvents compares that snapshot with the previous one and
 * throws the differences. m_bStateRead links the last steps: Acquire and Unacquire clear it and a
 * successful Update sets it, so no events come from a state that was never read. Direct queries
 * such as IsDown and GetAxisInt read the same snapshots.
 */
#include "engine/Input/TInputDXDeviceController.h"

#include <cstring>

#include "engine/Input/TInputInterface.h"
#include "engine/Varen/TEvent.h"
#include "platform/input/InputBackend.h"

namespace Varen {

TDEFINE_CLASS(TInputDXDeviceController, TInputDeviceController);

namespace {

// Searched for as substrings with a case-sensitive compare, so each entry must be spelled the way
// FormatGUID writes it.
const TCHAR* const s_aszPlayStationProducts[] = {
	"09CC054C-0000-0000-0000-504944564944", "05C4054C-0000-0000-0000-504944564944",
	"00050925-0000-0000-0000-504944564944", "0268054C-0000-0000-0000-504944564944",
	"03088888-0000-0000-0000-504944564944",
};

// Indexed by the device's button number. CodeToButtonIndex searches the same table backwards, so a
// code listed twice would only ever be found at its first place.
constexpr TINT s_aPlayStationLayout[TInputDXDeviceController::BUTTONS] = {
	TInputDeviceController::BUTTON_CONTEXT_3,        TInputDeviceController::BUTTON_CONTEXT_1,
	TInputDeviceController::BUTTON_CONTEXT_2,        TInputDeviceController::BUTTON_CONTEXT_4,
	TInputDeviceController::BUTTON_SHOULDER_LEFT_1,  TInputDeviceController::BUTTON_SHOULDER_RIGHT_1,
	TInputDeviceController::BUTTON_SHOULDER_LEFT_2,  TInputDeviceController::BUTTON_SHOULDER_RIGHT_2,
	TInputDeviceController::BUTTON_SELECT,           TInputDeviceController::BUTTON_START,
	TInputDeviceController::BUTTON_STICK_LEFT,       TInputDeviceController::BUTTON_STICK_RIGHT,
	TInputDeviceController::BUTTON_DPAD_UP,          TInputDeviceController::BUTTON_DPAD_RIGHT,
	TInputDeviceController::BUTTON_DPAD_DOWN,        TInputDeviceController::BUTTON_DPAD_LEFT,
};

// Holds the same codes in another order: BUTTON_SHOULDER_LEFT_2 is button 10 here and button 6 in
// the PlayStation layout.
constexpr TINT s_aOtherLayout[TInputDXDeviceController::BUTTONS] = {
	TInputDeviceController::BUTTON_CONTEXT_1,        TInputDeviceController::BUTTON_CONTEXT_3,
	TInputDeviceController::BUTTON_CONTEXT_2,        TInputDeviceController::BUTTON_CONTEXT_4,
	TInputDeviceController::BUTTON_SHOULDER_LEFT_1,  TInputDeviceController::BUTTON_SHOULDER_RIGHT_1,
	TInputDeviceController::BUTTON_SELECT,           TInputDeviceController::BUTTON_START,
	TInputDeviceController::BUTTON_STICK_LEFT,       TInputDeviceController::BUTTON_STICK_RIGHT,
	TInputDeviceController::BUTTON_SHOULDER_LEFT_2,  TInputDeviceController::BUTTON_SHOULDER_RIGHT_2,
	TInputDeviceController::BUTTON_DPAD_UP,          TInputDeviceController::BUTTON_DPAD_RIGHT,
	TInputDeviceController::BUTTON_DPAD_DOWN,        TInputDeviceController::BUTTON_DPAD_LEFT,
};

constexpr TINT s_aPlayStationRemap[12] = {1, 2, 0, 3, 4, 5, 8, 9, 10, 11, 6, 7};

// A gamepad of subtype 2 read through HID keeps its right stick in Rx and Ry.
constexpr TUINT32 DEVTYPE_GAMEPAD_RXRY = 0x10215;
constexpr TINT RAW_AXIS_MAX = 0xFFFF;

TBOOL HatIsOneOf(TUINT32 a_uiHat, TUINT32 a_uiA, TUINT32 a_uiB, TUINT32 a_uiC)
{
	return a_uiHat == a_uiA || a_uiHat == a_uiB || a_uiHat == a_uiC;
}

// Both ends of the zone count as zero. Values outside pass unchanged, so the result jumps at the
// edge instead of growing from zero as in NormaliseAxis.
TINT ApplyDeadZone(TINT a_iValue)
{
	return a_iValue >= -TInputDXDeviceController::AXIS_DEAD_ZONE && a_iValue <= TInputDXDeviceController::AXIS_DEAD_ZONE
	           ? 0
	           : a_iValue;
}

} // namespace

TInputDXDeviceController::TInputDXDeviceController()
    : m_oInstance(), m_oCaps(), m_poDXInputDevice(TNULL), m_oCurrent(), m_oPrevious(), m_uiButtonsCurrent(0),
      m_uiButtonsPrevious(0), m_afAxes{}, m_bStateRead(TFALSE), m_bIsPlayStation(TFALSE)
{
}

TInputDXDeviceController::~TInputDXDeviceController() { Release(); }

TBOOL TInputDXDeviceController::IsPlayStationPad(const Input::DIDEVICEINSTANCEA* a_poDXDeviceInstance)
{
	TASSERT(a_poDXDeviceInstance != NULL);
	if (a_poDXDeviceInstance == TNULL)
		return TFALSE;
	// A GUID's text takes 36 characters, or 38 with braces, so the terminator fits either way.
	TCHAR szGUID[40] = {};
	Input::FormatGUID(szGUID, sizeof(szGUID), a_poDXDeviceInstance->guidProduct);
	for (const TCHAR* szProduct : s_aszPlayStationProducts)
		if (std::strstr(szGUID, szProduct) != TNULL)
			return TTRUE;
	return TFALSE;
}

TFLOAT TInputDXDeviceController::NormaliseAxis(TINT a_iRaw)
{
	// The offset is clamped between the dead zone and the full range, then the dead zone is
	// subtracted, so the result grows from 0 at the zone's edge to 1 at full range. If the range
	// were 1000 and the zone 200, an offset of 600 would give 400 / 800 = 0.5. Inside the zone the
	// result is exactly 0, which ApplyHatFallback and ProcessEvents test for.
	TINT iValue = a_iRaw - AXIS_CENTRE;
	if (iValue < 0) {
		iValue = iValue > -AXIS_DEAD_ZONE ? -AXIS_DEAD_ZONE : iValue;
		iValue = iValue < -AXIS_RANGE ? -AXIS_RANGE : iValue;
		return TFLOAT(iValue + AXIS_DEAD_ZONE) / TFLOAT(AXIS_RANGE - AXIS_DEAD_ZONE);
	}
	iValue = iValue < AXIS_DEAD_ZONE ? AXIS_DEAD_ZONE : iValue;
	iValue = iValue > AXIS_RANGE ? AXIS_RANGE : iValue;
	return TFLOAT(iValue - AXIS_DEAD_ZONE) / TFLOAT(AXIS_RANGE - AXIS_DEAD_ZONE);
}

TINT TInputDXDeviceController::ButtonIndexToCode(TINT a_iIndex, TBOOL a_bPlayStation)
{
	if (a_iIndex < 0 || a_iIndex >= BUTTONS)
		return 0;
	return a_bPlayStation ? s_aPlayStationLayout[a_iIndex] : s_aOtherLayout[a_iIndex];
}

TINT TInputDXDeviceController::CodeToButtonIndex(TINT a_iCode, TBOOL a_bPlayStation)
{
	// The -1 for an unknown code is what sends IsDown and WasDown to the base class.
	for (TINT i = 0; i < BUTTONS; i++)
		if (ButtonIndexToCode(i, a_bPlayStation) == a_iCode)
			return i;
	return -1;
}

TINT TInputDXDeviceController::RemapButtonIndex(TINT a_iIndex, TBOOL a_bPlayStation)
{
	// Index 6 becomes 8 on a PlayStation pad and stays 6 on others; 12 and above give -1 for both.
	if (a_iIndex < 0 || a_iIndex >= TINT(TARRAYSIZE(s_aPlayStationRemap)))
		return -1;
	return a_bPlayStation ? s_aPlayStationRemap[a_iIndex] : a_iIndex;
}

TBOOL TInputDXDeviceController::Initialise(void*, const Input::DIDEVICEINSTANCEA* a_poDXDeviceInstance,
                                           Input::IDirectInputDevice8A* a_poDXInputDevice)
{
	TASSERT(a_poDXDeviceInstance != NULL);
	TASSERT(a_poDXInputDevice != NULL);
	if (a_poDXDeviceInstance == TNULL || a_poDXInputDevice == TNULL)
		return TFALSE;
	m_bIsPlayStation = IsPlayStationPad(a_poDXDeviceInstance);
	Reserved28();
	m_oInstance = *a_poDXDeviceInstance;
	// No reference is added here, yet Release gives one up, so the controller takes over the
	// caller's. That holds even when SetDataFormat below fails, because the pointer is already
	// stored.
	m_poDXInputDevice = a_poDXInputDevice;
	// DirectInput requires the size to be filled in before GetCapabilities is called.
	m_oCaps.dwSize = sizeof(Input::DIDEVCAPS);
	m_poDXInputDevice->GetCapabilities(&m_oCaps);
	// The format has to be set before the device can be acquired, and it makes GetDeviceState
	// deliver the layout of m_oCurrent.
	if (!Input::DI_SUCCEEDED(m_poDXInputDevice->SetDataFormat(Input::DATAFORMAT_JOYSTICK)))
		return TFALSE;
	m_bStateRead = TFALSE;
	return TTRUE;
}

static void ThrowStatus(TInputDeviceController* a_pController, TINT32 a_iStatus)
{
	// A controller without an interface has no emitter to use, so the status change passes
	// silently.
	TInputInterface* pInterface = a_pController->GetInterface();
	if (pInterface == TNULL)
		return;
	TInputInterface::ControllerStatusEvent oEvent = {a_pController, a_iStatus};
	pInterface->GetControllerStatusEmitter()->Throw(&oEvent);
}

TBOOL TInputDXDeviceController::Acquire()
{
	// Cleared on every path, so ProcessEvents stays quiet until Update has read a fresh state.
	m_bStateRead = TFALSE;
	if (IsBackgroundMode())
		return TFALSE;
	if (m_poDXInputDevice != TNULL && Input::DI_SUCCEEDED(m_poDXInputDevice->Acquire())) {
		// Status events mark changes only: acquiring again while already acquired throws nothing.
		// The event goes out before SetAcquired, so a listener asking IsAcquired still sees the
		// old value.
		if (!IsAcquired())
			ThrowStatus(this, TInputInterface::CONTROLLER_STATUS_ACQUIRED);
		SetAcquired(TTRUE);
		return TTRUE;
	}
	if (IsAcquired())
		ThrowStatus(this, TInputInterface::CONTROLLER_STATUS_LOST);
	SetAcquired(TFALSE);
	return TFALSE;
}

TBOOL TInputDXDeviceController::Unacquire()
{
	// The flag drops whatever the device answers, and no status event is thrown. The next
	// successful Acquire therefore reports ACQUIRED again.
	SetAcquired(TFALSE);
	m_bStateRead = TFALSE;
	return m_poDXInputDevice != TNULL && Input::DI_SUCCEEDED(m_poDXInputDevice->Unacquire());
}

void TInputDXDeviceController::Release()
{
	if (m_poDXInputDevice != TNULL)
		m_poDXInputDevice->Release();
	// Nulling the pointer lets the destructor run after an explicit Release without releasing
	// twice.
	m_poDXInputDevice = TNULL;
}

void TInputDXDeviceController::ApplyHatFallback()
{
	// The hat reports hundredths of a degree clockwise from up, and its centred value matches none
	// of the angles below. Diagonals appear in both an X and a Y list: 4500 gives X = 1 and Y =
	// -1. An axis is replaced only while its stick rests in the dead zone, and the raw value is
	// changed along with it so that GetAxisInt reports the same direction.
	TUINT32 uiHat = m_oCurrent.rgdwPOV[0];
	if (m_afAxes[AXIS_X] == 0.0f) {
		if (HatIsOneOf(uiHat, 22500, 27000, 31500)) {
			m_afAxes[AXIS_X] = -1.0f;
			m_oCurrent.lX = 0;
		}
		else if (HatIsOneOf(uiHat, 4500, 9000, 13500)) {
			m_afAxes[AXIS_X] = 1.0f;
			m_oCurrent.lX = RAW_AXIS_MAX;
		}
	}
	if (m_afAxes[AXIS_Y] == 0.0f) {
		if (HatIsOneOf(uiHat, 31500, 0, 4500)) {
			m_afAxes[AXIS_Y] = -1.0f;
			m_oCurrent.lY = 0;
		}
		else if (HatIsOneOf(uiHat, 13500, 18000, 22500)) {
			m_afAxes[AXIS_Y] = 1.0f;
			m_oCurrent.lY = RAW_AXIS_MAX;
		}
	}
}

TBOOL TInputDXDeviceController::Update(TFLOAT)
{
	if (m_poDXInputDevice == TNULL || !Input::DI_SUCCEEDED(m_poDXInputDevice->Poll()))
		return TFALSE;
	// Saved before GetDeviceState overwrites the snapshot; ProcessEvents and WasDown depend on the
	// pair.
	m_oPrevious = m_oCurrent;
	if (!Input::DI_SUCCEEDED(m_poDXInputDevice->GetDeviceState(sizeof(m_oCurrent), &m_oCurrent)))
		return TFALSE;
	m_uiButtonsPrevious = m_uiButtonsCurrent;
	m_uiButtonsCurrent = 0;
	// The state has 32 buttons, one per bit; the unsigned 1 keeps the shift to bit 31 well
	// defined.
	for (TINT i = 0; i < 32; i++)
		if (m_oCurrent.rgbButtons[i] != 0)
			m_uiButtonsCurrent |= 1u << i;
	// The order must match the AXIS_ indices, because m_afAxes is read through them.
	const TINT32 aRaw[AXIS_COUNT] = {m_oCurrent.lX, m_oCurrent.lY, m_oCurrent.lZ, m_oCurrent.lRx, m_oCurrent.lRy, m_oCurrent.lRz};
	for (TINT i = 0; i < AXIS_COUNT; i++)
		m_afAxes[i] = NormaliseAxis(aRaw[i]);
	// Needs the normalised axes, since it looks for exact zeros, and runs before
	// UpdateVirtualButtons so that the hat's direction is already in place there.
	ApplyHatFallback();
	UpdateVirtualButtons();
	m_bStateRead = TTRUE;
	return TTRUE;
}

TINT TInputDXDeviceController::ProcessEvents(TEvent* a_pEmitter, TFLOAT a_fDeltaTime)
{
	// The player is claimed only once a state has been read. The return value counts the events
	// thrown, with 0 when nothing may be processed.
	if (!m_bStateRead || !ClaimPlayer(TTRUE))
		return 0;
	if (IsAnyButtonDown() && !IsAssignmentLocked())
		SetActiveDeviceType(GetGamepadType());

	TINT iCount = UpdateRepeats(a_pEmitter, a_fDeltaTime) + ProcessVirtualButtons(a_pEmitter, a_fDeltaTime);
	for (TINT i = 0; i < BUTTONS; i++) {
		// DirectInput marks a pressed button with the high bit. A change from 0x00 to 0x80 throws
		// GONE_DOWN, the reverse GONE_UP, and a held button throws nothing here.
		TBOOL bNow = (m_oCurrent.rgbButtons[i] & 0x80) != 0;
		TBOOL bBefore = (m_oPrevious.rgbButtons[i] & 0x80) != 0;
		if (bNow == bBefore)
			continue;
		TInputInterface::InputEvent oEvent(this, ButtonIndexToCode(i, m_bIsPlayStation),
		                                   bNow ? TInputInterface::EVENT_TYPE_GONE_DOWN : TInputInterface::EVENT_TYPE_GONE_UP);
		a_pEmitter->Throw(&oEvent);
		iCount++;
	}
	// Thrown on every call while the stick is outside its dead zone, not just when it moves; at
	// rest there is no event.
	if (m_afAxes[AXIS_X] != 0.0f || m_afAxes[AXIS_Y] != 0.0f) {
		TInputInterface::InputEvent oEvent(this, STICK_LEFT, TInputInterface::EVENT_TYPE_MOVED_ABS, m_afAxes[AXIS_X],
		                                   m_afAxes[AXIS_Y]);
		a_pEmitter->Throw(&oEvent);
		iCount++;
	}
	if (m_afAxes[AXIS_Z] != 0.0f || m_afAxes[AXIS_RZ] != 0.0f) {
		TInputInterface::InputEvent oEvent(this, STICK_RIGHT, TInputInterface::EVENT_TYPE_MOVED_ABS, m_afAxes[AXIS_Z],
		                                   m_afAxes[AXIS_RZ]);
		a_pEmitter->Throw(&oEvent);
		iCount++;
	}
	return iCount;
}

TBOOL TInputDXDeviceController::IsButtonDown(const Input::DIJOYSTATE& a_rState, TINT a_iCode) const
{
	TINT iIndex = CodeToButtonIndex(a_iCode, m_bIsPlayStation);
	return iIndex >= 0 && (a_rState.rgbButtons[iIndex] & 0x80) != 0;
}

TBOOL TInputDXDeviceController::IsDown(TINT a_iCode) const
{
	// Codes missing from the pad's layout are left to the base class.
	if (CodeToButtonIndex(a_iCode, m_bIsPlayStation) < 0)
		return TInputDeviceController::IsDown(a_iCode);
	return IsButtonDown(m_oCurrent, a_iCode);
}

TBOOL TInputDXDeviceController::WasDown(TINT a_iCode) const
{
	if (CodeToButtonIndex(a_iCode, m_bIsPlayStation) < 0)
		return TInputDeviceController::WasDown(a_iCode);
	return IsButtonDown(m_oPrevious, a_iCode);
}

TINT TInputDXDeviceController::GetAxisInt(TINT a_iCode, TINT a_iAxis) const
{
	if (a_iAxis != 0 && a_iAxis != 1)
		return 0;
	TINT iRaw;
	if (a_iCode == STICK_LEFT)
		iRaw = a_iAxis == 0 ? m_oCurrent.lX : m_oCurrent.lY;
	else if (a_iCode == STICK_RIGHT && m_oInstance.dwDevType == DEVTYPE_GAMEPAD_RXRY)
		iRaw = a_iAxis == 0 ? m_oCurrent.lRx : m_oCurrent.lRy;
	else if (a_iCode == STICK_RIGHT)
		iRaw = a_iAxis == 0 ? m_oCurrent.lZ : m_oCurrent.lRz;
	else
		return 0;
	// A raw 0 becomes -AXIS_RANGE, which GetAxisFloat turns into -1.0.
	return ApplyDeadZone(iRaw - AXIS_RANGE);
}

TFLOAT TInputDXDeviceController::GetAxisFloat(TINT a_iCode, TINT a_iAxis) const
{
	return TFLOAT(GetAxisInt(a_iCode, a_iAxis)) / TFLOAT(AXIS_RANGE);
}

TBOOL TInputDXDeviceController::IsAnyButtonDown() const
{
	// Before the first successful Update the snapshot holds no device data, so nothing counts as
	// pressed.
	if (!m_bStateRead)
		return TFALSE;
	TINT iCount;
	const TINT* pCodes = GetAnyButtonCodes(iCount);
	for (TINT i = 0; i < iCount; i++)
		if (IsDown(pCodes[i]))
			return TTRUE;
	return TFALSE;
}

} // namespace Varen
