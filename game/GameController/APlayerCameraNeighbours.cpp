/*
 * Forwards camera sequence requests to the help trigger and the HUD classes, through an instance
 * that can be swapped. The HUD objects are looked up on each call, so they may be absent: the
 * letterbox request then does nothing and the message query answers false.
 */
#include "game/GameController/APlayerCameraNeighbours.h"

#include "engine/XUI/TXUIElement.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomLetterBoxHud.h"

// Borrowed, never deleted here; the installer keeps the object alive until it is replaced.
APlayerCameraNeighbours* APlayerCameraNeighbours::ms_pInstalled = TNULL;

APlayerCameraNeighbours& APlayerCameraNeighbours::Get()
{
	// Built on the first call, even when another instance is installed.
	static APlayerCameraNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

APlayerCameraNeighbours* APlayerCameraNeighbours::Install(APlayerCameraNeighbours* a_pNeighbours)
{
	APlayerCameraNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

void APlayerCameraNeighbours::ShowHelp(TINT a_iHelpType, TINT a_iMessage, TINT a_iTopic, TBOOL a_bTip, TFLOAT a_fTime,
                                       TBOOL a_bForce)
{
	APropTriggerHelp::ShowHelp(TNULL, a_iHelpType, a_iMessage, a_iTopic, a_bTip, a_fTime, 0, TNULL, a_bForce);
}

void APlayerCameraNeighbours::SetLetterBoxBarsVisible(TBOOL a_bVisible)
{
	if (APlomLetterBoxHud* pLetterBox = APlomLetterBoxHud::GetCurrent()) pLetterBox->SetBarsVisible(a_bVisible);
}

TBOOL APlayerCameraNeighbours::IsHudMessageShowing()
{
	APlomHud* pHud = APlomHud::GetSingleton();
	Varen::TXUIElement* pText = TNULL;
	Varen::TXUIElement* pMessage = pHud != TNULL ? pHud->GetMessageElement(pText) : TNULL;
	// An element that exists but is hidden counts as no message.
	return pMessage != TNULL && pMessage->IsVisible();
}

TBOOL APlayerCameraNeighbours::IsFullscreenHelpOpen() { return APropTriggerHelp::GetFullscreenTopic() != -1; }
