/*
 * Prints a player's lives into the scene's visual and plays the animations that go with them.
 * SetPlayer ties the HUD to a player record in both directions, and the destructor or a later
 * SetPlayer unties it. SetLives and SetPlayer share ShowLives, which stays quiet about a change
 * while SetLifePending has its own animation on the same visual.
 */
#include "game/XUI/InGame/HUD/APlomLifeHud.h"

#include <cstdio>

#include "engine/Core/TDebug.h"
#include "engine/XUI/TXUIControl.h"
#include "game/GameController/APlayerManager.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

using namespace Varen;

TDEFINE_CLASS(APlomLifeHud, TXUIScene);

namespace {

// Gives null without a player manager or for an index out of range, so callers test the result
// before use.
APlayerManager::PlomData* LifeHudRecord(TUINT8 a_uiPlayer)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL || a_uiPlayer >= APlayerManager::MAX_PLAYERS) return TNULL;
	return pPlayers->GetPlomData(a_uiPlayer);
}

TXUIElement* LifeHudVisualOf(TXUIElement* a_pElement)
{
	if (a_pElement == TNULL || !a_pElement->IsA(&TGetClass(TXUIControl))) return TNULL;
	return static_cast<TXUIControl*>(a_pElement)->GetVisual();
}

} // namespace

APlomLifeHud::~APlomLifeHud()
{
	// An unbound HUD still holds player index 0, so the flag tells it apart from one that really
	// belongs to player 0.
	if (!m_bRegistered) return;
	APlayerManager::PlomData* pRecord = LifeHudRecord(m_uiPlayer);
	if (pRecord != TNULL && pRecord->m_pLifeHud == this) pRecord->m_pLifeHud = TNULL;
}

void APlomLifeHud::SetPlayer(TUINT8 a_uiPlayer)
{
	TASSERT(a_uiPlayer < APlayerManager::MAX_PLAYERS);
	if (a_uiPlayer >= APlayerManager::MAX_PLAYERS) return;
	// The old record is left before the index changes; otherwise it would keep pointing at a HUD
	// that now shows someone else.
	if (m_bRegistered) {
		APlayerManager::PlomData* pOld = LifeHudRecord(m_uiPlayer);
		if (pOld != TNULL && pOld->m_pLifeHud == this) pOld->m_pLifeHud = TNULL;
	}
	m_uiPlayer = a_uiPlayer;
	APlayerManager::PlomData* pRecord = LifeHudRecord(a_uiPlayer);
	m_bRegistered = pRecord != TNULL;
	if (pRecord == TNULL) return;
	pRecord->m_pLifeHud = this;
	ShowLives(pRecord->m_iLives, TTRUE);
}

void APlomLifeHud::SetLives(TINT a_iLives, TBOOL a_bAnimate)
{
	ShowLives(a_iLives, a_bAnimate);
}

void APlomLifeHud::ShowLives(TINT a_iLives, TBOOL a_bAnimate)
{
	TCHAR szLives[LIVESTEXTLENGTH];
	snprintf(szLives, sizeof(szLives), "%d", a_iLives);
	TINT i = 0;
	// The buffer holds seven characters and the terminator, and snprintf cuts longer numbers:
	// 12345678 would print as 1234567.
	for (; szLives[i] != '\0' && i < LIVESTEXTLENGTH - 1; ++i) m_wszLives[i] = TWCHAR(szLives[i]);
	m_wszLives[i] = 0;
	TXUIElement* pVisual = GetVisual();
	if (pVisual != TNULL) pVisual->SetTextPresenters(m_wszLives, 0, -1);
	// The text is already updated at this point; only the animations are skipped, so the pending
	// one is not replaced.
	if (!a_bAnimate || m_bLifePending) return;
	if (pVisual != TNULL) pVisual->PlayNamedFrameRangeByName(u"ChangeLives", u"EndChangeLives");
	APlomHud* pHud = APlomHud::GetSingleton();
	if (TXUIElement* pCounter = LifeHudVisualOf(pHud != TNULL ? pHud->GetCitizensCounter() : TNULL))
		pCounter->PlayNamedFrameRangeByName(u"Normal", u"EndNormal");
}

void APlomLifeHud::SetLifePending(TBOOL a_bPending)
{
	// A repeated call with the same value returns here and does not restart the running animation.
	if (a_bPending == m_bLifePending) return;
	m_bLifePending = a_bPending;
	TXUIElement* pVisual = GetVisual();
	if (pVisual == TNULL) return;
	if (a_bPending)
		pVisual->PlayNamedFrameRangeByName(u"StartLifePending", u"EndLifePending");
	else
		pVisual->PlayNamedFrameRangeByName(u"Normal", u"EndNormal");
}
