/*
 * Polls the rank records of the game status each tick and replaces the panel's text only when the
 * rank of its player has changed. SetPlayer chooses whose rank is looked up.
 */
#include "game/XUI/InGame/HUD/APlomPlacingHud.h"

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"

using namespace Varen;

TDEFINE_CLASS(APlomPlacingHud, TXUIScene);

void APlomPlacingHud::SetPlayer(TUINT8 a_uiPlayer)
{
	TASSERT(a_uiPlayer < APlayerManager::MAX_PLAYERS);
	if (a_uiPlayer < APlayerManager::MAX_PLAYERS) m_uiPlayer = a_uiPlayer;
}

TINT APlomPlacingHud::GetPlayerRank(TINT a_iPlayer)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus == TNULL) return -1;
	for (TINT i = 0; i < AGameStatus::MAX_PLAYERS; ++i) {
		const AGameStatus::Rank& rRank = pStatus->GetRank(i);
		if (rRank.m_iPlayer == a_iPlayer) return rRank.m_iRank;
	}
	return -1;
}

void APlomPlacingHud::Tick(TFLOAT a_fDeltaTime)
{
	const TINT iRank = GetPlayerRank(m_uiPlayer);
	// The placing starts at -1, the same value a missing record gives, so a player without a rank
	// causes no text change on the first tick.
	if (iRank != m_iPlacing) {
		m_iPlacing = TINT8(iRank);
		const T2Locale* pLocale = T2Locale::GetSingleton();
		SetTextPresenters(iRank == 1 && pLocale != TNULL ? pLocale->GetString(LEADSTRING) : u"", 0, -1);
	}
	TXUIScene::Tick(a_fDeltaTime);
}
