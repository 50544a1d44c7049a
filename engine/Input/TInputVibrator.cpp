/*
 * Keeps the flags, controller and parameters of a vibrator slot consistent as it is attached,
 * paused, disabled and detached.
 */
#include "engine/Input/TInputVibrator.h"

namespace Varen {

TBOOL TInputVibrator::Attach(TInputDeviceController* a_pController)
{
	m_uiFlags |= FLAG_ENABLED;
	m_pController = a_pController;
	return TTRUE;
}

void TInputVibrator::Detach()
{
	// Drops the paused flag too, so the next Attach starts unpaused.
	m_uiFlags = 0;
	m_pController = TNULL;
	ClearParameters();
}

void TInputVibrator::ClearParameters()
{
	for (TUINT32& rParameter : m_auiParameters)
		rParameter = 0;
}

void TInputVibrator::SetEnabled(TBOOL a_bEnabled)
{
	if (a_bEnabled) {
		m_uiFlags |= FLAG_ENABLED;
		return;
	}
	// The paused flag survives disabling and still applies after the slot is enabled again.
	m_uiFlags &= ~TUINT32(FLAG_ENABLED);
	ClearParameters();
}

void TInputVibrator::SetPaused(TBOOL a_bPaused)
{
	if (m_pController == TNULL)
		return;
	if (a_bPaused)
		m_uiFlags |= FLAG_PAUSED;
	else
		m_uiFlags &= ~TUINT32(FLAG_PAUSED);
}

} // namespace Varen
