/*
 * Holds the fixed table that ties the names of the game's screen and HUD classes to their class
 * records, and the two routines that walk it. Register goes through the table once, compares each
 * record with the strings written beside it and passes the XUI element classes on to TXUIResource.
 * FindRow searches the same table by name and has no need of Register having run. The table is
 * constant, so the only state that changes is the override list kept by TXUIResource.
 */
#include "game/XUI/APlomXUIClasses.h"

#include <strings.h>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIResource.h"
#include "game/GUI/A2GUIMaterial.h"
#include "game/XUI/InGame/APlomHelp.h"
#include "game/XUI/InGame/APlomHelpFullScreen.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/APlomLevelProgress.h"
#include "game/XUI/InGame/APlomLoadingScreen.h"
#include "game/XUI/InGame/APlomMedals.h"
#include "game/XUI/InGame/APlomMultiplayerGameOver.h"
#include "game/XUI/InGame/APlomMultiplayerScoreMenu.h"
#include "game/XUI/InGame/APlomPauseMenu.h"
#include "game/XUI/InGame/APlomRewardScreen.h"
#include "game/XUI/InGame/APlomScoreMenu.h"
#include "game/XUI/InGame/APlomSprintGameOver.h"
#include "game/XUI/InGame/APlomSprintSummaryMenu.h"
#include "game/XUI/InGame/APlomTimeupMenu.h"
#include "game/XUI/InGame/APlomVistasMenu.h"
#include "game/XUI/InGame/HUD/APlomAmmoHud.h"
#include "game/XUI/InGame/HUD/APlomChallengeDifficultyHud.h"
#include "game/XUI/InGame/HUD/APlomChallengeEndHud.h"
#include "game/XUI/InGame/HUD/APlomChallengeStatusHud.h"
#include "game/XUI/InGame/HUD/APlomGoalHud.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomHud_MP.h"
#include "game/XUI/InGame/HUD/APlomInteractionHud.h"
#include "game/XUI/InGame/HUD/APlomLeaderBoardHud.h"
#include "game/XUI/InGame/HUD/APlomLetterBoxHud.h"
#include "game/XUI/InGame/HUD/APlomLifeHud.h"
#include "game/XUI/InGame/HUD/APlomLifeLostHud.h"
#include "game/XUI/InGame/HUD/APlomMedalsHud.h"
#include "game/XUI/InGame/HUD/APlomMultiPlayerHud.h"
#include "game/XUI/InGame/HUD/APlomPlacingHud.h"
#include "game/XUI/InGame/HUD/APlomScoreFloatHud.h"
#include "game/XUI/InGame/HUD/APlomScoreHud.h"
#include "game/XUI/InGame/HUD/APlomShakeHud.h"
#include "game/XUI/InGame/HUD/APlomSizeHud.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"
#include "game/XUI/InGame/HUD/APlomVisionHud.h"
#include "game/XUI/InGame/HUD/APlomVistaHud.h"
#include "game/XUI/InGame/APlomChallengeDesc.h"
#include "game/XUI/InGame/APlomChallengeScene.h"
#include "game/XUI/InGame/HUD/APlomHelpHud.h"
#include "game/XUI/InGame/HUD/APlomHelpScene.h"

using namespace Varen;

// The two strings are typed by hand and must agree with the name and the direct parent in the
// record, which Register checks. The order of rows carries no meaning for registration, since the
// parent is read from the record and not from another row. Names must stay unique even when case
// is ignored, because FindRow stops at the first match.
const APlomXUIClasses::Row APlomXUIClasses::s_aRows[] = {
    {"A2GUIMaterial", "TMaterial", &TGetClass(A2GUIMaterial)},
    {"APlomChallengeDesc", "APlomMenu", &TGetClass(APlomChallengeDesc)},
    {"APlomChallengeScene", "APlomMenu", &TGetClass(APlomChallengeScene)},
    {"APlomHelp", "APlomMenu", &TGetClass(APlomHelp)},
    {"APlomHelpFullScreen", "TXUIScene", &TGetClass(APlomHelpFullScreen)},
    {"APlomInGame", "TXUIScene", &TGetClass(APlomInGame)},
    {"APlomLevelProgress", "APlomMenu", &TGetClass(APlomLevelProgress)},
    {"APlomLoadingScreen", "TXUIScene", &TGetClass(APlomLoadingScreen)},
    {"APlomMedals", "APlomMenu", &TGetClass(APlomMedals)},
    {"APlomMultiplayerGameOver", "APlomMenu", &TGetClass(APlomMultiplayerGameOver)},
    {"APlomMultiplayerScoreMenu", "APlomMenu", &TGetClass(APlomMultiplayerScoreMenu)},
    {"APlomPauseMenu", "APlomMenu", &TGetClass(APlomPauseMenu)},
    {"APlomRewardScreen", "APlomMenu", &TGetClass(APlomRewardScreen)},
    {"APlomScoreMenu", "APlomMenu", &TGetClass(APlomScoreMenu)},
    {"APlomSprintGameOver", "APlomMenu", &TGetClass(APlomSprintGameOver)},
    {"APlomSprintSummaryMenu", "APlomMenu", &TGetClass(APlomSprintSummaryMenu)},
    {"APlomTimeupMenu", "APlomMenu", &TGetClass(APlomTimeupMenu)},
    {"APlomVistasMenu", "APlomMenu", &TGetClass(APlomVistasMenu)},
    {"APlomAmmoHud", "TXUIScene", &TGetClass(APlomAmmoHud)},
    {"APlomChallengeDifficultyHud", "TXUIScene", &TGetClass(APlomChallengeDifficultyHud)},
    {"APlomChallengeEndHud", "TXUIScene", &TGetClass(APlomChallengeEndHud)},
    {"APlomChallengeStatusHud", "TXUIScene", &TGetClass(APlomChallengeStatusHud)},
    {"APlomGoalHud", "TXUIScene", &TGetClass(APlomGoalHud)},
    {"APlomHelpHud", "TXUIScene", &TGetClass(APlomHelpHud)},
    {"APlomHelpScene", "TXUIScene", &TGetClass(APlomHelpScene)},
    {"APlomHud", "TXUIScene", &TGetClass(APlomHud)},
    {"APlomHud_2P", "APlomHud", &TGetClass(APlomHud_2P)},
    {"APlomHud_3P", "APlomHud", &TGetClass(APlomHud_3P)},
    {"APlomHud_4P", "APlomHud", &TGetClass(APlomHud_4P)},
    {"APlomInteractionHud", "TXUIScene", &TGetClass(APlomInteractionHud)},
    {"APlomLeaderBoardHud", "TXUIScene", &TGetClass(APlomLeaderBoardHud)},
    {"APlomLetterBoxHud", "TXUIScene", &TGetClass(APlomLetterBoxHud)},
    {"APlomLifeHud", "TXUIScene", &TGetClass(APlomLifeHud)},
    {"APlomLifeLostHud", "TXUIScene", &TGetClass(APlomLifeLostHud)},
    {"APlomMedalsHud", "TXUIScene", &TGetClass(APlomMedalsHud)},
    {"APlomMultiPlayerHud", "TXUIScene", &TGetClass(APlomMultiPlayerHud)},
    {"APlomPlacingHud", "TXUIScene", &TGetClass(APlomPlacingHud)},
    {"APlomScoreFloatHud", "TXUIScene", &TGetClass(APlomScoreFloatHud)},
    {"APlomScoreHud", "TXUIScene", &TGetClass(APlomScoreHud)},
    {"APlomShakeHud", "TXUIScene", &TGetClass(APlomShakeHud)},
    {"APlomSizeHud", "TXUIScene", &TGetClass(APlomSizeHud)},
    {"APlomTimerHud", "TXUIScene", &TGetClass(APlomTimerHud)},
    {"APlomVisionHud", "TXUIScene", &TGetClass(APlomVisionHud)},
    {"APlomVistaHud", "TXUIScene", &TGetClass(APlomVistaHud)},
};

// Taken from the array itself, so adding or removing a row needs no second edit.
const TINT APlomXUIClasses::s_iNumRows = TINT(TARRAYSIZE(s_aRows));

// The value comes from a function call, so it may be set during start-up; static initialisers in
// other source files should not rely on it being ready.
const TUINT32 APlomXUIClasses::s_uiHudDefaultTint = TXUIElement::MakeColour(1.0f, 1.0f, 1.0f, 1.0f);

TINT APlomXUIClasses::Register()
{
	TINT iOn = 0;
	for (const Row& rRow : s_aRows) {
		// A row without a record is passed over before the count and before its pointer is used.
		if (rRow.m_pClass == TNULL) continue;
		++iOn;
		const TClass* pParent = rRow.m_pClass->GetParent();
		// The comparison ignores case, so a record that differs from the row in capitals alone is
		// accepted. The row is already counted, so a mismatch does not lower the result.
		TASSERT_MSG(strcasecmp(rRow.m_pClass->GetName(), rRow.m_szName) == 0, rRow.m_szName);
		// The null test comes first, so that a class without a parent is reported under its row's
		// name instead of being read through a null pointer. Only the direct parent counts:
		// APlomHud_2P has to name APlomHud, not TXUIScene.
		TASSERT_MSG(pParent != TNULL && strcasecmp(pParent->GetName(), rRow.m_szParent) == 0, rRow.m_szName);
		TClass* pClass = const_cast<TClass*>(rRow.m_pClass);
		// The table may also hold classes that are not XUI elements, such as the material class in
		// the first row. The test of the class's ancestry decides whether the record is handed on;
		// the row counts as switched on either way.
		if (pClass->IsA(&TGetClass(TXUIElement))) TXUIResource::RegisterOverrideClass(pClass);
	}
	return iOn;
}

const APlomXUIClasses::Row* APlomXUIClasses::FindRow(const TCHAR* a_szName)
{
	// strcasecmp must not be given a null string.
	if (a_szName == TNULL) return TNULL;
	// Whole names are compared, so "aplomhud" finds the APlomHud row and not APlomHud_2P. The
	// pointer returned points into the static table and stays valid for the whole run.
	for (const Row& rRow : s_aRows)
		if (strcasecmp(rRow.m_szName, a_szName) == 0) return &rRow;
	return TNULL;
}
