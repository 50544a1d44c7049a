/*
 * Classifies mouse codes as buttons or axes and gives them names. Both lookups rely on the codes
 * being contiguous, with the buttons first and the two axes last.
 */
#include "engine/Input/TInputDeviceMouse.h"

namespace Varen {

TDEFINE_CLASS_FULL(TInputDeviceMouse, TInputDevice, TNULL, TNULL, &TClassNoOperation, &TClassNoOperation, 0, 1, 1);

TBOOL TInputDeviceMouse::GetCodeInfo(TINT a_iCode, CodeInfo& a_rInfo) const
{
	// For an unknown code the result is false and the axis count is left as it was.
	a_rInfo.m_bIsFloat = TFALSE;
	if (a_iCode >= FIRST_CODE && a_iCode <= BUTTON_WHEEL_BACKWARD)
		a_rInfo.m_iAxisCount = 0;
	else if (a_iCode == AXIS_CURSOR)
		a_rInfo.m_iAxisCount = 2;
	else if (a_iCode == AXIS_WHEEL)
		a_rInfo.m_iAxisCount = 1;
	else
		return TFALSE;
	return TTRUE;
}

const TCHAR* TInputDeviceMouse::GetMouseCodeName(TINT a_iCode)
{
	// One entry per code from BUTTON_1 to AXIS_WHEEL, in code order: 0x30009 - 0x30001 = 8 picks
	// BUTTON_WHEEL_FORWARD.
	static const TCHAR* const s_aszNames[] = {
		"BUTTON_1", "BUTTON_2", "BUTTON_3", "BUTTON_4", "BUTTON_5", "BUTTON_6", "BUTTON_7", "BUTTON_8",
		"BUTTON_WHEEL_FORWARD", "BUTTON_WHEEL_BACKWARD", "AXIS_CURSOR", "AXIS_WHEEL",
	};
	if (a_iCode < BUTTON_1 || a_iCode > AXIS_WHEEL)
		return "UNKNOWN";
	return s_aszNames[a_iCode - BUTTON_1];
}

} // namespace Varen
