/*
 * Paints the figures of a HUD visual in one hero's colour. SetPlayer registers the scene with the
 * hero, colour indices then arrive through SetColour, and the destructor takes the scene off the
 * hero again. m_bBound records whether there was a hero to register with.
 */
#include "game/XUI/InGame/HUD/APlomAmmoHud.h"

#include "engine/Core/TDebug.h"
#include "engine/XUI/TXUIFigure.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/APlayerManager.h"

using namespace Varen;

TDEFINE_CLASS(APlomAmmoHud, TXUIScene);

namespace {

APlomEntity* AmmoHudHeroOf(TUINT8 a_uiPlayer)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return pPlayers != TNULL ? pPlayers->GetPlayerPlom(a_uiPlayer) : TNULL;
}

} // namespace

APlomAmmoHud::~APlomAmmoHud()
{
	if (!m_bBound) return;
	APlomEntity* pHero = AmmoHudHeroOf(m_uiPlayer);
	// The hero's pointer is cleared only while it still names this scene, so a HUD registered
	// later keeps its place.
	if (pHero != TNULL && pHero->GetAmmoHud() == this) pHero->SetAmmoHud(TNULL);
}

void APlomAmmoHud::SetPlayer(TUINT8 a_uiPlayer)
{
	TASSERT_MSG(a_uiPlayer < APlayerManager::MAX_PLAYERS, "a_uiPlayer < APlayerManager::MAX_PLAYERS");
	if (a_uiPlayer >= APlayerManager::MAX_PLAYERS) return;
	m_uiPlayer = a_uiPlayer;
	APlomEntity* pHero = AmmoHudHeroOf(a_uiPlayer);
	m_bBound = pHero != TNULL;
	if (pHero != TNULL) pHero->SetAmmoHud(this);
}

void APlomAmmoHud::SetColour(TUINT32 a_uiColour)
{
	TXUIElement* pVisual = GetVisual();
	if (a_uiColour == 0 || pVisual == TNULL) {
		SetVisible(TFALSE);
		return;
	}
	SetVisible(TTRUE);
	const TUINT32 uiARGB = APlomColourComponent::GetPaintARGB(a_uiColour);
	for (T2GUIElement* pChild = pVisual->GetFirstChild(); pChild != TNULL; pChild = pVisual->GetNextChild(pChild)) {
		// The flag has to be tested first, because only a child that carries it is cast to
		// TXUIElement for the type test.
		if (!pChild->GetFlag(T2GUIElement::FLAGS_XUIELEMENT)) continue;
		const TBOOL bFigure = static_cast<TXUIElement*>(pChild)->IsA(&TGetClass(TXUIFigure));
		TASSERT_SITE(bFigure, "TTRUE == pXUIChild->IsA( &TGetClass( TXUIFigure ) )", "TASSERT");
		if (bFigure) static_cast<TXUIFigure*>(pChild)->SetFillColour(uiARGB);
	}
}
