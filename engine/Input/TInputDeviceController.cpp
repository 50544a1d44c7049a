/*
 * Turns the analogue sticks of a pad into eight direction buttons and its d-pad into a stick, so
 * that listeners can use either form. A derived pad reads its hardware, then calls
 * UpdateVirtualButtons, which pulls the values back through the virtual GetAxisFloat and IsDown.
 * ProcessVirtualButtons later compares the last two results and throws the differences. The update
 * should run once per frame, since a second run would overwrite the older state and lose a change
 * not yet thrown.
 */
#include "engine/Input/TInputDeviceController.h"

#include <cstring>

#include "engine/Input/TInputInterface.h"
#include "engine/Varen/TEvent.h"

namespace Varen {

TDEFINE_CLASS_FULL(TInputDeviceController, TInputDevice, TNULL, TNULL, &TClassNoOperation, &TClassNoOperation, 0, 1, 1);

namespace {

constexpr TFLOAT VIRTUAL_PRESS = 0.75f;
constexpr TFLOAT VIRTUAL_RELEASE = 0.5f;

// A direction pressed past VIRTUAL_PRESS stays down until it falls back below
// VIRTUAL_RELEASE. a_fValue is signed so that the direction is positive.
TUINT8 Hysteresis(TUINT8 a_uiPrevious, TFLOAT a_fValue)
{
	// The gap between the limits stops a stick held near one of them from flickering. The values
	// 0.8, 0.6, 0.4 give down, still down, up, while a stick that only reaches 0.6 never goes
	// down. Exactly 0.75 does not press and exactly 0.5 does not release.
	if (a_uiPrevious == 0)
		return a_fValue > VIRTUAL_PRESS ? 1 : 0;
	return a_fValue < VIRTUAL_RELEASE ? 0 : 1;
}

// The three stick codes 0x10019 to 0x1001B are listed too, but IsDown of this class answers false
// for them.
constexpr TINT s_aAnyButtonCodes[] = {
	0x10009, 0x1000A, 0x1000B, 0x1000C, 0x1000E, 0x10010, 0x1000D, 0x1000F, 0x10005,
	0x10007, 0x10008, 0x10006, 0x10001, 0x10002, 0x10003, 0x10004, 0x10019, 0x10011,
	0x10012, 0x10013, 0x10014, 0x1001A, 0x10015, 0x10016, 0x10017, 0x10018, 0x1001B,
};

} // namespace

TInputDeviceController::TInputDeviceController()
    : m_pVirtualCurrent(new TUINT8[VIRTUAL_BUTTONS]), m_pVirtualPrevious(new TUINT8[VIRTUAL_BUTTONS]), m_fDpadX(0.0f),
      m_fDpadY(0.0f), m_fPrevDpadX(0.0f), m_fPrevDpadY(0.0f)
{
	// Both buffers start as all up, so the first update is compared with a pad at rest.
	std::memset(m_pVirtualCurrent, 0, VIRTUAL_BUTTONS);
	std::memset(m_pVirtualPrevious, 0, VIRTUAL_BUTTONS);
}

TInputDeviceController::~TInputDeviceController()
{
	delete[] m_pVirtualCurrent;
	delete[] m_pVirtualPrevious;
}

const TINT* TInputDeviceController::GetAnyButtonCodes(TINT& a_riCount)
{
	a_riCount = TINT(TARRAYSIZE(s_aAnyButtonCodes));
	return s_aAnyButtonCodes;
}

TBOOL TInputDeviceController::IsDown(TINT a_iCode) const
{
	// Only the eight virtual codes are answered here. A derived pad handles its real buttons and
	// passes the other codes on.
	if (a_iCode < VIRTBTN_STICK_LEFT_UP || a_iCode > VIRTBTN_STICK_RIGHT_LEFT)
		return TFALSE;
	return m_pVirtualCurrent[a_iCode - VIRTBTN_STICK_LEFT_UP] != 0;
}

TBOOL TInputDeviceController::WasDown(TINT a_iCode) const
{
	if (a_iCode < VIRTBTN_STICK_LEFT_UP || a_iCode > VIRTBTN_STICK_RIGHT_LEFT)
		return TFALSE;
	return m_pVirtualPrevious[a_iCode - VIRTBTN_STICK_LEFT_UP] != 0;
}

TBOOL TInputDeviceController::GetCodeInfo(TINT a_iCode, CodeInfo& a_rInfo) const
{
	if (a_iCode >= FIRST_CODE && a_iCode <= VIRTBTN_STICK_RIGHT_LEFT) {
		a_rInfo.m_iAxisCount = 0;
		a_rInfo.m_bIsFloat = TFALSE;
		return TTRUE;
	}
	if (a_iCode >= STICK_LEFT && a_iCode <= VIRTSTK_DPAD) {
		a_rInfo.m_iAxisCount = 2;
		a_rInfo.m_bIsFloat = TTRUE;
		return TTRUE;
	}
	return TFALSE;
}

const TCHAR* TInputDeviceController::GetControllerCodeName(TINT a_iCode)
{
	static const TCHAR* const s_aszNames[] = {
		"BUTTON_DPAD_UP", "BUTTON_DPAD_RIGHT", "BUTTON_DPAD_DOWN", "BUTTON_DPAD_LEFT", "BUTTON_SELECT",
		"BUTTON_START", "BUTTON_STICK_LEFT", "BUTTON_STICK_RIGHT", "BUTTON_CONTEXT_1", "BUTTON_CONTEXT_2",
		"BUTTON_CONTEXT_3", "BUTTON_CONTEXT_4", "BUTTON_SHOULDER_LEFT_1", "BUTTON_SHOULDER_LEFT_2",
		"BUTTON_SHOULDER_RIGHT_1", "BUTTON_SHOULDER_RIGHT_2", "VIRTBTN_STICK_LEFT_UP", "VIRTBTN_STICK_LEFT_RIGHT",
		"VIRTBTN_STICK_LEFT_DOWN", "VIRTBTN_STICK_LEFT_LEFT", "VIRTBTN_STICK_RIGHT_UP", "VIRTBTN_STICK_RIGHT_RIGHT",
		"VIRTBTN_STICK_RIGHT_DOWN", "VIRTBTN_STICK_RIGHT_LEFT", "STICK_LEFT", "STICK_RIGHT", "VIRTSTK_DPAD",
	};
	if (a_iCode < BUTTON_DPAD_UP || a_iCode > VIRTSTK_DPAD)
		return "UNKNOWN";
	// The names must stay in the order of the codes: 0x1000D minus 0x10001 is 12, which is
	// BUTTON_SHOULDER_LEFT_1.
	return s_aszNames[a_iCode - BUTTON_DPAD_UP];
}

void TInputDeviceController::UpdateVirtualButtons()
{
	// Swapping the pointers saves a copy. The new current buffer then holds stale values, which is
	// harmless because the loop below writes all eight.
	TUINT8* pSwap = m_pVirtualCurrent;
	m_pVirtualCurrent = m_pVirtualPrevious;
	m_pVirtualPrevious = pSwap;

	const TINT aSticks[2] = {STICK_LEFT, STICK_RIGHT};
	for (TINT iStick = 0; iStick < 2; iStick++) {
		TFLOAT fX = GetAxisFloat(aSticks[iStick], 0);
		TFLOAT fY = GetAxisFloat(aSticks[iStick], 1);
		const TUINT8* pPrevious = m_pVirtualPrevious + iStick * 4;
		TUINT8* pCurrent = m_pVirtualCurrent + iStick * 4;
		// The order up, right, down, left matches the VIRTBTN codes. Positive Y points down, so up
		// and left test the negated axis.
		pCurrent[0] = Hysteresis(pPrevious[0], -fY);
		pCurrent[1] = Hysteresis(pPrevious[1], fX);
		pCurrent[2] = Hysteresis(pPrevious[2], fY);
		pCurrent[3] = Hysteresis(pPrevious[3], -fX);
	}

	m_fPrevDpadX = m_fDpadX;
	m_fPrevDpadY = m_fDpadY;
	// IsDown reaches the real buttons of the derived pad, so its new state must be in place by
	// now. If opposite directions are both down, left wins over right and up over down.
	m_fDpadX = IsDown(BUTTON_DPAD_LEFT) ? -1.0f : IsDown(BUTTON_DPAD_RIGHT) ? 1.0f : 0.0f;
	m_fDpadY = IsDown(BUTTON_DPAD_UP) ? -1.0f : IsDown(BUTTON_DPAD_DOWN) ? 1.0f : 0.0f;
}

TINT TInputDeviceController::ProcessVirtualButtons(TEvent* a_pEmitter, TFLOAT)
{
	TINT iCount = 0;
	for (TINT i = 0; i < VIRTUAL_BUTTONS; i++) {
		if (m_pVirtualCurrent[i] == m_pVirtualPrevious[i])
			continue;
		TInputInterface::InputEvent oEvent(this, VIRTBTN_STICK_LEFT_UP + i,
		                                   m_pVirtualCurrent[i] != 0 ? TInputInterface::EVENT_TYPE_GONE_DOWN
		                                                             : TInputInterface::EVENT_TYPE_GONE_UP);
		a_pEmitter->Throw(&oEvent);
		iCount++;
	}
	// The d-pad stick is thrown even when it has not moved, so the result is at least 1.
	TInputInterface::InputEvent oDpad(this, VIRTSTK_DPAD, TInputInterface::EVENT_TYPE_MOVED_ABS, m_fDpadX, m_fDpadY);
	a_pEmitter->Throw(&oDpad);
	return iCount + 1;
}

} // namespace Varen
