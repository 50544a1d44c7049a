/*
 * Applies the pressed item's index as the multiplayer game type, resets the colours of the players
 * present and tells the menu state to leave by loading a level. The level itself must have been
 * handed to that state earlier.
 */
#include "game/XUI/FrontEnd/Lists/APlomDebugMPMode.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIListItem.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AXUIState.h"

using namespace Varen;

TDEFINE_CLASS(APlomDebugMPMode, TXUICommonList);

// Indexed by player number, so it needs an entry for each of APlayerManager::MAX_PLAYERS.
const TINT APlomDebugMPMode::s_aiDefaultColours[4] = {4, 3, 2, 6};

APlomDebugMPMode::APlomDebugMPMode() = default;

TBOOL APlomDebugMPMode::ChooseItem(TINT a_iItem)
{
	// The types run below the count: the count itself is no type.
	const TBOOL bValid = a_iItem >= 0 && a_iItem < AGameStatus::GAMETYPE_MP_COUNT;
	TASSERT_SITE(bValid, "i >= 0 && i < AGameStatus::GAMETYPE_MP_COUNT", "TASSERT");
	if (!bValid) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Debug game type: no game type %d", a_iItem);
		return TFALSE;
	}
	// Game type and colours are set before the menu state is checked and remain set if that check
	// fails.
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->SetMultiPlayerGameType(a_iItem);
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) {
		const TINT iPlayers = pPlayers->GetNumPlayers();
		// Runs from the last slot down: with two players, player 1 gets 3 and then player 0 gets
		// 4.
		for (TINT p = APlayerManager::MAX_PLAYERS - 1; p >= 0; --p)
			if (iPlayers > p) pPlayers->SetPlayerColour(p, s_aiDefaultColours[p]);
	}
	AGameStateController* pController = AGameStateController::GetSingleton();
	AGameState* pState = pController != TNULL ? pController->GetCurrentGameState() : TNULL;
	const TBOOL bMenuState = pState != TNULL && pState->IsA(&TGetClass(AXUIState));
	TASSERT_SITE(bMenuState, "TTRUE == pState->IsA( &TGetClass( AXUIState ) )", "TASSERT");
	if (!bMenuState) return TFALSE;
	static_cast<AXUIState*>(pState)->SetExitAction(EXIT_LOAD_LEVEL);
	return TTRUE;
}

void APlomDebugMPMode::OnItemPress(TXUIListItem* a_pItem)
{
	// The result is ignored, so the base class's handling follows even a refused item.
	ChooseItem(GetItemIndex(a_pItem));
	TXUICommonList::OnItemPress(a_pItem);
}
