#pragma once
// What the player manager's camera sequences ask of subsystems built after it (the letterbox HUD
// and the main HUD) and of the help display (the challenge manager and the particle system are
// asked through APlayerManagerNeighbours). One instance is installed at a time (tests install a recording one); the default
// answers as a game without those subsystems and shows helps through APropTriggerHelp.

#include "engine/Core/TTypes.h"

class APlayerCameraNeighbours
{
public:
	APlayerCameraNeighbours() = default;
	virtual ~APlayerCameraNeighbours() = default;

	APlayerCameraNeighbours(const APlayerCameraNeighbours&) = delete;
	APlayerCameraNeighbours& operator=(const APlayerCameraNeighbours&) = delete;

	// The installed instance, or the default one.
	static APlayerCameraNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static APlayerCameraNeighbours* Install(APlayerCameraNeighbours* a_pNeighbours);

	// The current letterbox's bars shown or hidden (APlomLetterBoxHud::SetBarsVisible); nothing
	// without a letterbox.
	virtual void SetLetterBoxBarsVisible(TBOOL a_bVisible);
	// The main HUD shows a message (its message element is visible); a queued shot waits.
	virtual TBOOL IsHudMessageShowing();

	// APropTriggerHelp::ShowHelp without a trigger, speaker 0 and no text.
	virtual void ShowHelp(TINT a_iHelpType, TINT a_iMessage, TINT a_iTopic, TBOOL a_bTip, TFLOAT a_fTime,
	                      TBOOL a_bForce);
	// A full-screen help is requested or open (APropTriggerHelp's topic is not -1).
	virtual TBOOL IsFullscreenHelpOpen();

private:
	static APlayerCameraNeighbours* ms_pInstalled;
};
