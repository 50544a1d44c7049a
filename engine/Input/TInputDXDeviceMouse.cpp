/*
 * Reads the system mouse through DirectInput in relative mode and turns its queued items into
 * movement, wheel and button events. Each frame Update clears the frame's totals and settles the
 * cursor, then ProcessEvents saves the button mask, runs repeats and works through the items from
 * ReadItems. Button state is a bit mask that both ProcessButton and RefreshState write through
 * ButtonIndex. In a window the cursor comes from the system; otherwise the relative movements are
 * added up.
 */
#include "engine/Input/TInputDXDeviceMouse.h"


#include "engine/Input/TInputInterface.h"
#include "engine/Varen/TEvent.h"
#include "platform/input/InputBackend.h"

namespace Varen {

TDEFINE_CLASS(TInputDXDeviceMouse, TInputDeviceMouse);

namespace {

TINT Clamp(TINT a_iValue, TINT a_iMin, TINT a_iMax)
{
	return a_iValue < a_iMin ? a_iMin : a_iValue > a_iMax ? a_iMax : a_iValue;
}

} // namespace

TInputDXDeviceMouse::TInputDXDeviceMouse()
    : m_bButtonsSwapped(TFALSE), m_dwButtonCurrent(0), m_dwButtonPrevious(0), m_iCursorX(0), m_iCursorY(0),
      m_iWheelTotal(0), m_iMovementX(0), m_iMovementY(0), m_iWheelMovement(0), m_iWheelNotches(0),
      m_iWheelGranularity(0), m_oInstance(), m_oCaps(), m_poDXInputDevice(TNULL)
{
}

TInputDXDeviceMouse::~TInputDXDeviceMouse() { Release(); }

// Keeps the device even when a later step fails, so deleting the mouse is what releases it. A
// refused cooperative level does not fail the call, while a refused data format or relative mode
// does.
TBOOL TInputDXDeviceMouse::Initialise(void* a_hWindow, const Input::DIDEVICEINSTANCEA* a_poDXDeviceInstance,
                                      Input::IDirectInputDevice8A* a_poDXInputDevice, TINT a_iExclusive)
{
	TASSERT(a_poDXDeviceInstance != NULL);
	TASSERT(a_poDXInputDevice != NULL);
	if (a_poDXDeviceInstance == TNULL || a_poDXInputDevice == TNULL)
		return TFALSE;
	Release();
	m_oInstance = *a_poDXDeviceInstance;
	m_poDXInputDevice = a_poDXInputDevice;
	m_oCaps.dwSize = sizeof(Input::DIDEVCAPS);
	m_poDXInputDevice->GetCapabilities(&m_oCaps);
	if (!Input::DI_SUCCEEDED(m_poDXInputDevice->SetDataFormat(Input::DATAFORMAT_MOUSE)))
		return TFALSE;
	if (a_hWindow != TNULL)
		ApplyCooperativeLevel(a_hWindow, a_iExclusive);
	return Input::DI_SUCCEEDED(m_poDXInputDevice->SetRelativeAxisMode());
}

void TInputDXDeviceMouse::ApplyCooperativeLevel(void* a_hWindow, TINT a_iExclusive)
{
	if (m_poDXInputDevice == TNULL)
		return;
	// Exactly 1 asks for exclusive use; any other value shares the mouse.
	TUINT32 uiFlags = (a_iExclusive == 1 ? Input::DISCL_EXCLUSIVE : Input::DISCL_NONEXCLUSIVE) | Input::DISCL_FOREGROUND;
	m_poDXInputDevice->SetCooperativeLevel(a_hWindow, uiFlags);
}

// Without display information the position is stored unclamped. The system's own cursor is not
// moved.
void TInputDXDeviceMouse::SetCursorPosition(TINT a_iX, TINT a_iY)
{
	Input::DisplayInfo oDisplay;
	if (Input::GetDisplayInfo(&oDisplay)) {
		a_iX = Clamp(a_iX, 0, oDisplay.iWidth);
		a_iY = Clamp(a_iY, 0, oDisplay.iHeight);
	}
	m_iCursorX = a_iX;
	m_iCursorY = a_iY;
}

TBOOL TInputDXDeviceMouse::Acquire()
{
	TBOOL bNewlyAcquired;
	if (!AcquireDXDevice(m_poDXInputDevice, bNewlyAcquired)) return TFALSE;
	if (bNewlyAcquired) RefreshState();
	return TTRUE;
}

TBOOL TInputDXDeviceMouse::Unacquire()
{
	SetAcquired(TFALSE);
	return m_poDXInputDevice != TNULL && Input::DI_SUCCEEDED(m_poDXInputDevice->Unacquire());
}

void TInputDXDeviceMouse::Release()
{
	if (m_poDXInputDevice != TNULL)
		m_poDXInputDevice->Release();
	m_poDXInputDevice = TNULL;
}

TBOOL TInputDXDeviceMouse::CursorFollowsWindow()
{
	Input::DisplayInfo oDisplay;
	return Input::GetDisplayInfo(&oDisplay) && oDisplay.bWindowed;
}

TBOOL TInputDXDeviceMouse::Update(TFLOAT)
{
	if (!IsAcquired())
		return TFALSE;
	// Cleared before the events of the frame; skipping Update would let ProcessEvents add to the
	// last frame's totals.
	m_iMovementX = 0;
	m_iMovementY = 0;
	m_iWheelMovement = 0;
	m_iWheelNotches = 0;
	Input::DisplayInfo oDisplay;
	if (!Input::GetDisplayInfo(&oDisplay))
		return TTRUE;
	if (oDisplay.bWindowed)
		Input::GetWindowMousePosition(&m_iCursorX, &m_iCursorY);
	else {
		// ProcessEvents adds raw movement without a limit, so the cursor can lie outside the
		// display until this clamp.
		m_iCursorX = Clamp(m_iCursorX, 0, oDisplay.iWidth);
		m_iCursorY = Clamp(m_iCursorY, 0, oDisplay.iHeight);
	}
	return TTRUE;
}

TBOOL TInputDXDeviceMouse::Flush()
{
	if (!IsAcquired())
		return TFALSE;
	TUINT32 uiCount = 0xFFFFFFFFu;
	if (!Input::DI_SUCCEEDED(m_poDXInputDevice->GetDeviceData(TNULL, &uiCount)))
		return TFALSE;
	RefreshState();
	return TTRUE;
}

TBOOL TInputDXDeviceMouse::ReadItems(Input::DIDEVICEOBJECTDATA* a_pItems, TUINT32* a_puiCount)
{
	if (m_poDXInputDevice == TNULL)
		return TFALSE;
	TUINT32 uiCount = BUFFER_ITEMS;
	TINT32 iResult = m_poDXInputDevice->GetDeviceData(a_pItems, &uiCount);
	// Lost input is answered by one reacquire and one retry; any other failure goes straight to
	// the caller.
	if (iResult == Input::DIERR_INPUTLOST) {
		Unacquire();
		Acquire();
		if (m_poDXInputDevice == TNULL)
			return TFALSE;
		uiCount = BUFFER_ITEMS;
		iResult = m_poDXInputDevice->GetDeviceData(a_pItems, &uiCount);
	}
	// A failed read delivers no items, whatever the buffer holds.
	*a_puiCount = Input::DI_SUCCEEDED(iResult) ? (uiCount < BUFFER_ITEMS ? uiCount : TUINT32(BUFFER_ITEMS)) : 0;
	return Input::DI_SUCCEEDED(iResult);
}

TINT TInputDXDeviceMouse::ProcessEvents(TEvent* a_pEmitter, TFLOAT a_fDeltaTime)
{
	// Copied before any item is handled, so WasDown keeps the mask from the start of this call.
	m_dwButtonPrevious = m_dwButtonCurrent;
	TINT iCount = UpdateRepeats(a_pEmitter, a_fDeltaTime);

	Input::DIDEVICEOBJECTDATA aItems[BUFFER_ITEMS] = {};
	TUINT32 uiCount = 0;
	if (!ReadItems(aItems, &uiCount))
		return 0;

	TBOOL bFollowsWindow = CursorFollowsWindow();
	for (TUINT32 i = 0; i < uiCount; i++) {
		const Input::DIDEVICEOBJECTDATA& rItem = aItems[i];
		// Movements are signed but arrive unsigned: 0xFFFFFFFD becomes -3.
		TINT iData = TINT(TINT32(rItem.dwData));
		switch (rItem.dwOfs) {
			case Input::DIMOFS_X:
			case Input::DIMOFS_Y: {
				TBOOL bX = rItem.dwOfs == Input::DIMOFS_X;
				(bX ? m_iMovementX : m_iMovementY) += iData;
				if (!bFollowsWindow)
					(bX ? m_iCursorX : m_iCursorY) += iData;
				// Carries the frame's running total, not this item's step: X 3, Y 2, X 4 throws
				// (3, 0), (3, 2) and (7, 2), so a listener must not add the events up.
				TInputInterface::InputEvent oEvent(this, AXIS_CURSOR, TInputInterface::EVENT_TYPE_MOVED_REL, m_iMovementX,
				                                   m_iMovementY);
				a_pEmitter->Throw(&oEvent);
				iCount++;
				break;
			}
			case Input::DIMOFS_Z: iCount += ProcessWheel(a_pEmitter, iData); break;
			case Input::DIMOFS_BUTTON0:
			case Input::DIMOFS_BUTTON1:
			case Input::DIMOFS_BUTTON2:
				iCount += ProcessButton(a_pEmitter, TINT(rItem.dwOfs - Input::DIMOFS_BUTTON0), rItem.dwData);
				break;
			default: break;
		}
	}
	return iCount;
}

// With a granularity of 120, items of 60, 60 and 240 bring the frame's notches to 0, 1 and 3. The
// first throws a movement alone, the second adds a press and a release, and the third adds a
// press, one repeat and a release for its two notches, returning 1 + 2 + 1 = 4 events.
TINT TInputDXDeviceMouse::ProcessWheel(TEvent* a_pEmitter, TINT a_iData)
{
	m_iWheelMovement += a_iData;
	m_iWheelTotal += a_iData;
	TInputInterface::InputEvent oMove(this, AXIS_WHEEL, TInputInterface::EVENT_TYPE_MOVED_REL, 0.0f,
	                                  TFLOAT(m_iWheelMovement) / TFLOAT(WHEEL_DELTA));
	a_pEmitter->Throw(&oMove);
	TINT iCount = 1;

	// Notches of the frame's total that earlier items have not thrown yet.
	TINT iFrameNotches = m_iWheelGranularity != 0 ? m_iWheelMovement / m_iWheelGranularity : 0;
	TINT iNotches = iFrameNotches - m_iWheelNotches;
	m_iWheelNotches = iFrameNotches;
	// A granularity of 0 ends here, so the wheel then gives movement events but no button events.
	if (iNotches == 0)
		return iCount;
	TINT iCode = iNotches > 0 ? BUTTON_WHEEL_FORWARD : BUTTON_WHEEL_BACKWARD;
	TINT iPresses = iNotches > 0 ? iNotches : -iNotches;
	TInputInterface::InputEvent oDown(this, iCode, TInputInterface::EVENT_TYPE_GONE_DOWN);
	a_pEmitter->Throw(&oDown);
	for (TINT i = 1; i < iPresses; i++) {
		TInputInterface::InputEvent oRepeat(this, iCode, TInputInterface::EVENT_TYPE_REPEAT);
		a_pEmitter->Throw(&oRepeat);
	}
	TInputInterface::InputEvent oUp(this, iCode, TInputInterface::EVENT_TYPE_GONE_UP);
	a_pEmitter->Throw(&oUp);
	return iCount + iPresses + 1;
}

// Swaps the first two buttons when the flag is set and passes the rest through; events and state
// reads must both use it or the mask would mix two numberings.
TINT TInputDXDeviceMouse::ButtonIndex(TINT a_iDXButton) const
{
	if (a_iDXButton == 0)
		return m_bButtonsSwapped ? 1 : 0;
	if (a_iDXButton == 1)
		return m_bButtonsSwapped ? 0 : 1;
	return a_iDXButton;
}

TINT TInputDXDeviceMouse::ProcessButton(TEvent* a_pEmitter, TINT a_iDXButton, TUINT32 a_uiData)
{
	TINT iButton = ButtonIndex(a_iDXButton);
	TASSERT(iButton < INPUT_DEVICE_MOUSE_BUTTONS);
	if (iButton < 0 || iButton >= INPUT_DEVICE_MOUSE_BUTTONS)
		return 0;
	TUINT32 uiBit = 1u << iButton;
	TBOOL bDown = (a_uiData & 0x80) != 0;
	// An item that repeats the known state throws nothing, for instance a press that RefreshState
	// has already put in the mask.
	if (bDown == ((m_dwButtonCurrent & uiBit) != 0))
		return 0;
	m_dwButtonCurrent ^= uiBit;
	TInputInterface::InputEvent oEvent(this, BUTTON_1 + iButton,
	                                   bDown ? TInputInterface::EVENT_TYPE_GONE_DOWN : TInputInterface::EVENT_TYPE_GONE_UP);
	a_pEmitter->Throw(&oEvent);
	return 1;
}

void TInputDXDeviceMouse::RefreshState()
{
	if (!IsAcquired())
		return;
	m_dwButtonPrevious = m_dwButtonCurrent;
	// Cleared before the read, so a failed read leaves all buttons up. Changes found here throw no
	// events.
	m_dwButtonCurrent = 0;
	Input::DIMOUSESTATE oState;
	if (!Input::DI_SUCCEEDED(m_poDXInputDevice->Poll()) ||
	    !Input::DI_SUCCEEDED(m_poDXInputDevice->GetDeviceState(sizeof(oState), &oState)))
		return;
	for (TINT i = 0; i < INPUT_DEVICE_MOUSE_BUTTONS; i++)
		if ((oState.rgbButtons[i] & 0x80) != 0)
			m_dwButtonCurrent |= 1u << ButtonIndex(i);
}

// Needs the device from Initialise to learn the wheel granularity; without it the granularity
// becomes 0.
TBOOL TInputDXDeviceMouse::ResetState()
{
	m_bButtonsSwapped = TFALSE;
	m_dwButtonCurrent = 0;
	m_dwButtonPrevious = 0;
	m_iWheelTotal = 0;
	m_iMovementX = 0;
	m_iMovementY = 0;
	m_iWheelMovement = 0;
	m_iWheelNotches = 0;
	Input::GetCursorPos(&m_iCursorX, &m_iCursorY);
	TUINT32 uiGranularity = 0;
	m_iWheelGranularity = m_poDXInputDevice != TNULL && Input::DI_SUCCEEDED(m_poDXInputDevice->GetWheelGranularity(&uiGranularity))
	                          ? TINT(uiGranularity)
	                          : 0;
	return TTRUE;
}

TBOOL TInputDXDeviceMouse::Shutdown()
{
	Release();
	return TTRUE;
}

TBOOL TInputDXDeviceMouse::IsButtonSet(TUINT32 a_uiBits, TINT a_iCode)
{
	if (a_iCode < BUTTON_1 || a_iCode > BUTTON_8)
		return TFALSE;
	return (a_uiBits & (1u << (a_iCode - BUTTON_1))) != 0;
}

TINT TInputDXDeviceMouse::GetAxisInt(TINT a_iCode, TINT a_iAxis) const
{
	if (a_iCode != AXIS_CURSOR)
		return 0;
	return a_iAxis == 0 ? m_iMovementX : a_iAxis == 1 ? m_iMovementY : 0;
}

// The wheel is given in raw units here: 120 where the movement event carries 1.0.
TFLOAT TInputDXDeviceMouse::GetAxisFloat(TINT a_iCode, TINT a_iAxis) const
{
	if (a_iCode == AXIS_WHEEL)
		return TFLOAT(m_iWheelMovement);
	return TFLOAT(GetAxisInt(a_iCode, a_iAxis));
}

} // namespace Varen
