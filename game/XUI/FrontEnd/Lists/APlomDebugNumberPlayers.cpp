/*
 * Sets the player count from the pressed item's index, refusing counts outside 1..MAX_PLAYERS, and
 * then lets the base class handle the press.
 */
#include "game/XUI/FrontEnd/Lists/APlomDebugNumberPlayers.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIListItem.h"
#include "game/GameController/APlayerManager.h"

using namespace Varen;

TDEFINE_CLASS(APlomDebugNumberPlayers, TXUICommonList);

APlomDebugNumberPlayers::APlomDebugNumberPlayers() = default;

TBOOL APlomDebugNumberPlayers::ChooseItem(TINT a_iItem)
{
	// Item 0 means one player; an index of -1 gives 0 and is refused below.
	const TINT iPlayers = a_iItem + 1;
	// A match has at least one player.
	const TBOOL bValid = iPlayers >= 1 && iPlayers <= APlayerManager::MAX_PLAYERS;
	TASSERT_SITE(bValid, "iNumPlayers >= 0 && iNumPlayers <= APlayerManager::MAX_PLAYERS", "TASSERT");
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// A missing player manager is logged with the same message as a bad item.
	if (!bValid || pPlayers == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Debug player count: no count for item %d", a_iItem);
		return TFALSE;
	}
	pPlayers->SetNumPlayers(iPlayers);
	return TTRUE;
}

void APlomDebugNumberPlayers::OnItemPress(TXUIListItem* a_pItem)
{
	ChooseItem(GetItemIndex(a_pItem));
	TXUICommonList::OnItemPress(a_pItem);
}
