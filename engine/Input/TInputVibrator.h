#pragma once
// One vibrator slot of the game's vibration manager: the controller it drives and three
// parameters the manager owns.

#include "engine/Core/TTypes.h"

namespace Varen {

class TInputDeviceController;

class TInputVibrator
{
public:
	enum : TUINT32
	{
		FLAG_ENABLED = 1,
		FLAG_PAUSED = 2,
	};

	TBOOL Attach(TInputDeviceController* a_pController);
	void Detach();
	void ClearParameters();
	// Disabling also clears the parameters.
	void SetEnabled(TBOOL a_bEnabled);
	// Only a slot with a controller can be paused.
	void SetPaused(TBOOL a_bPaused);
	TBOOL IsAttached() const { return m_pController != TNULL; }

	TUINT32 m_uiFlags = 0;
	TInputDeviceController* m_pController = TNULL;
	TUINT32 m_auiParameters[3] = {};
};

} // namespace Varen
