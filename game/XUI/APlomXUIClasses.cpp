#include "game/XUI/APlomXUIClasses.h"

#include <strings.h>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIResource.h"
#include "game/GUI/A2GUIMaterial.h"
#include "game/XUI/APlomConfirmationMenu.h"
#include "game/XUI/APlomControllerPopup.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

using namespace Varen;

const APlomXUIClasses::Row APlomXUIClasses::s_aRows[] = {
    {"A2GUIMaterial", "TMaterial", &TGetClass(A2GUIMaterial)},
    {"APlomChallengeDesc", "APlomMenu", TNULL},
    {"APlomChallengeScene", "APlomMenu", TNULL},
    {"APlomHelp", "APlomMenu", TNULL},
    {"APlomHelpFullScreen", "TXUIScene", TNULL},
    {"APlomInGame", "TXUIScene", &TGetClass(APlomInGame)},
    {"APlomLevelProgress", "APlomMenu", TNULL},
    {"APlomLoadingScreen", "TXUIScene", TNULL},
    {"APlomMedals", "APlomMenu", TNULL},
    {"APlomMultiplayerGameOver", "APlomMenu", TNULL},
    {"APlomMultiplayerScoreMenu", "APlomMenu", TNULL},
    {"APlomPauseMenu", "APlomMenu", TNULL},
    {"APlomRewardScreen", "APlomMenu", TNULL},
    {"APlomScoreMenu", "APlomMenu", TNULL},
    {"APlomSprintGameOver", "APlomMenu", TNULL},
    {"APlomSprintSummaryMenu", "APlomMenu", TNULL},
    {"APlomTimeupMenu", "APlomMenu", TNULL},
    {"APlomVistasMenu", "APlomMenu", TNULL},
    {"APlomConfirmationMenu", "APlomMenu", &TGetClass(APlomConfirmationMenu)},
    {"APlomControllerPopup", "TXUIScene", &TGetClass(APlomControllerPopup)},
    {"APlomSaveLoadConfirm", "TXUIScene", &TGetClass(APlomSaveLoadConfirm)},
    {"APlomSaveLoadMessage", "TXUIScene", &TGetClass(APlomSaveLoadMessage)},
    {"APlomAmmoHud", "TXUIScene", TNULL},
    {"APlomChallengeDifficultyHud", "TXUIScene", TNULL},
    {"APlomChallengeEndHud", "TXUIScene", TNULL},
    {"APlomChallengeStatusHud", "TXUIScene", TNULL},
    {"APlomGoalHud", "TXUIScene", TNULL},
    {"APlomHelpHud", "TXUIScene", TNULL},
    {"APlomHelpScene", "TXUIScene", TNULL},
    {"APlomHud", "TXUIScene", &TGetClass(APlomHud)},
    {"APlomHud_2P", "APlomHud", TNULL},
    {"APlomHud_3P", "APlomHud", TNULL},
    {"APlomHud_4P", "APlomHud", TNULL},
    {"APlomInteractionHud", "TXUIScene", TNULL},
    {"APlomLeaderBoardHud", "TXUIScene", TNULL},
    {"APlomLetterBoxHud", "TXUIScene", TNULL},
    {"APlomLifeHud", "TXUIScene", TNULL},
    {"APlomLifeLostHud", "TXUIScene", TNULL},
    {"APlomMedalsHud", "TXUIScene", TNULL},
    {"APlomMultiPlayerHud", "TXUIScene", TNULL},
    {"APlomPlacingHud", "TXUIScene", TNULL},
    {"APlomScoreFloatHud", "TXUIScene", TNULL},
    {"APlomScoreHud", "TXUIScene", TNULL},
    {"APlomShakeHud", "TXUIScene", TNULL},
    {"APlomSizeHud", "TXUIScene", TNULL},
    {"APlomTimerHud", "TXUIScene", TNULL},
    {"APlomVisionHud", "TXUIScene", TNULL},
    {"APlomVistaHud", "TXUIScene", TNULL},
};

const TINT APlomXUIClasses::s_iNumRows = TINT(TARRAYSIZE(s_aRows));

const TUINT32 APlomXUIClasses::s_uiHudDefaultTint = TXUIElement::MakeColour(1.0f, 1.0f, 1.0f, 1.0f);

TINT APlomXUIClasses::Register()
{
	TINT iOn = 0;
	for (const Row& rRow : s_aRows) {
		if (rRow.m_pClass == TNULL) continue;
		++iOn;
		const TClass* pParent = rRow.m_pClass->GetParent();
		TASSERT_MSG(strcasecmp(rRow.m_pClass->GetName(), rRow.m_szName) == 0, rRow.m_szName);
		TASSERT_MSG(pParent != TNULL && strcasecmp(pParent->GetName(), rRow.m_szParent) == 0, rRow.m_szName);
		TClass* pClass = const_cast<TClass*>(rRow.m_pClass);
		if (pClass->IsA(&TGetClass(TXUIElement))) TXUIResource::RegisterOverrideClass(pClass);
	}
	return iOn;
}

const APlomXUIClasses::Row* APlomXUIClasses::FindRow(const TCHAR* a_szName)
{
	if (a_szName == TNULL) return TNULL;
	for (const Row& rRow : s_aRows)
		if (strcasecmp(rRow.m_szName, a_szName) == 0) return &rRow;
	return TNULL;
}
