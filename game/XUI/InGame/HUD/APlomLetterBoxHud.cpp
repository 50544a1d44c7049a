/*
 * Holds the heroes still while a cinematic scene is up and lets them go when it leaves. OnCreated
 * suspends their physics and publishes the scene and its help prompt through the class statics,
 * the prompt also through the neighbour object. ReleaseHeroes undoes the hold when the closing
 * transition completes and again in the destructor, which also covers a scene destroyed without
 * that transition.
 */
#include "game/XUI/InGame/HUD/APlomLetterBoxHud.h"

#include "engine/Core/TDebug.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/APlayerManager.h"
#include "game/XUI/InGame/HUD/AOverlayHudNeighbours.h"
#include "game/XUI/InGame/HUD/APlomHelpHud.h"

using namespace Varen;

TDEFINE_CLASS(APlomLetterBoxHud, TXUIScene);

namespace {

// A hint plays on its visual, a scene or other element on its own timeline.
void LetterBoxDisplay(TXUIElement* a_pHint)
{
	if (a_pHint == TNULL) return;
	TXUIElement* pTarget = a_pHint;
	// Scenes derive from TXUIControl and would pass the control test as well, so they are ruled
	// out first and play their own timeline.
	if (!a_pHint->IsA(&TGetClass(TXUIScene)) && a_pHint->IsA(&TGetClass(TXUIControl)) &&
	    static_cast<TXUIControl*>(a_pHint)->GetVisual() != TNULL)
		pTarget = static_cast<TXUIControl*>(a_pHint)->GetVisual();
	pTarget->PlayNamedFrameRangeByName(u"Display", u"EndDisplay");
}

} // namespace

APlomLetterBoxHud* APlomLetterBoxHud::ms_pCurrent = TNULL;
APlomHelpHud* APlomLetterBoxHud::ms_pHelpHud = TNULL;

APlomLetterBoxHud::~APlomLetterBoxHud()
{
	ReleaseHeroes();
	// A newer letterbox may have taken over the statics; then they are left to it.
	if (ms_pCurrent == this) {
		ms_pCurrent = TNULL;
		if (ms_pHelpHud != TNULL) AOverlayHudNeighbours::Get().SetLetterBoxHelpHud(TNULL);
		ms_pHelpHud = TNULL;
	}
}

void APlomLetterBoxHud::OnCreated()
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	if (TXUIElement* pHidden = FindChildElementByID(ID_Hidden)) pHidden->SetVisible(TFALSE);

	TXUIElement* pHelp = FindChildControlByID(ID_HelpHud);
	TASSERT_SITE(pHelp != TNULL && pHelp->IsA(&TGetClass(APlomHelpHud)),
	             "m_pHelpHud->IsA( &TGetClass( APlomHelpHud ) )", "TASSERT");
	// A child of another class is treated like a missing one, so the cast pointer is either a real
	// help HUD or null.
	ms_pHelpHud = (pHelp != TNULL && pHelp->IsA(&TGetClass(APlomHelpHud))) ? static_cast<APlomHelpHud*>(pHelp) : TNULL;
	rN.SetLetterBoxHelpHud(ms_pHelpHud);
	ms_pCurrent = this;

	for (TINT i = 0; i < APlayerManager::MAX_PLAYERS; ++i)
		if (APlomEntity* pHero = rN.GetHero(i)) rN.SuspendHeroPhysics(pHero, TTRUE);
	// Sprint levels never enter the sequence state here, though ReleaseHeroes clears it on every
	// level.
	if (!rN.IsSprintLevel()) rN.SetLevelSequence(TTRUE);

	TXUIElement* pBars = FindChildControlByID(ID_Bars);
	m_pBars = pBars != TNULL ? static_cast<TXUIControl*>(pBars) : TNULL;
	// The bars need both conditions: game type -1, which is single player, and camera 0 in a
	// sequence.
	SetBarsVisible(rN.GetMultiPlayerGameType() == -1 && rN.IsInCameraSequence(0));

	TXUIElement* pSwitch = FindChildControlByID(ID_SwitchHint);
	m_pSwitchHint = pSwitch != TNULL ? static_cast<TXUIControl*>(pSwitch) : TNULL;
	m_pGrassBombHint = FindChildElementByID(ID_GrassBombHint);
	// Clears just the hit-test bit and keeps the other scene flags.
	m_uiSceneFlags &= TUINT8(~SCENEFLAG_HITTEST);
}

void APlomLetterBoxHud::SetBarsVisible(TBOOL a_bVisible)
{
	if (m_pBars != TNULL) m_pBars->SetVisible(a_bVisible);
}

void APlomLetterBoxHud::DisplaySwitchHint()
{
	LetterBoxDisplay(m_pSwitchHint);
}

void APlomLetterBoxHud::DisplayGrassBombHint()
{
	LetterBoxDisplay(m_pGrassBombHint);
}

void APlomLetterBoxHud::TransBackFrom()
{
	AOverlayHudNeighbours::Get().ClearHelpShown();
	TXUIScene::TransBackFrom();
}

void APlomLetterBoxHud::OnTransBackFromComplete()
{
	ReleaseHeroes();
	TXUIScene::OnTransBackFromComplete();
}

void APlomLetterBoxHud::ReleaseHeroes()
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	for (TINT i = 0; i < APlayerManager::MAX_PLAYERS; ++i) {
		APlomEntity* pHero = rN.GetHero(i);
		if (pHero == TNULL) continue;
		rN.SuspendHeroPhysics(pHero, TFALSE);
		// This is a lower limit, not an assignment: a hold time of 0.5 becomes 2, one of 5 stays
		// 5.
		if (pHero->GetHoldTime() <= RELEASE_HOLD_TIME) pHero->SetHoldTime(RELEASE_HOLD_TIME);
	}
	rN.SetLevelSequence(TFALSE);
}
