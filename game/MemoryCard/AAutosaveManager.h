#pragma once
// Autosaves that level scripting asks for: the current profile's slot is backed up, the whole
// save image is written at once, and a failed save puts the slot back as it was.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"
#include "game/MemoryCard/EnSaveData.h"

class AGameState;

class AAutosaveManager : public Varen::TSingleton<AAutosaveManager>
{
public:
	enum STATE : TINT
	{
		STATE_Idle = 0,
		STATE_Saving = 1,
	};

	AAutosaveManager();
	virtual ~AAutosaveManager();

	// Saves the current profile unless autosaves are off, a movie plays, a save runs already
	// or no profile is current; returns to idle before it returns.
	void TriggerAutosave();
	// Idle again; the backup goes back over the slot unless a_iResult is 1 (saved).
	void OnAutosaveResult(TINT a_iResult);
	void RestoreBackup();
	// a_fGameTime is not used: the save completes inside TriggerAutosave.
	void Update(TFLOAT a_fGameTime);

	STATE GetState() const { return m_eState; }
	void SetEnabled(TBOOL a_bEnabled) { m_bEnabled = a_bEnabled; }

private:
	// The application's current save slot while a profile is current, else null.
	static EnSaveData::SaveGameSlot* GetCurrentSlot();

	STATE m_eState;
	TBOOL m_bEnabled;
	EnSaveData::SaveGameSlot m_oBackupSlot;
	AGameState* m_pAutosaveState;
};
