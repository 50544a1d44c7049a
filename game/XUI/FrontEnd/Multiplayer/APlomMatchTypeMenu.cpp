/*
 * Maps a pressed button back to its index and stores that as the multiplayer game type, then
 * branches on the ID of the top-level scene. OnCreated finds the buttons by name, so OnPress only
 * has to compare pointers. On the in-game way the level is restarted, the scenes down to the
 * heads-up display are deleted and this menu pops itself. m_bRestarting carries that choice to
 * OnTransBackFromComplete, which runs later. Movies and frames are played only when the parent
 * scene is the front end.
 */
#include "game/XUI/FrontEnd/Multiplayer/APlomMatchTypeMenu.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomMPLevelSelection.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

using namespace Varen;

TDEFINE_CLASS(APlomMatchTypeMenu, APlomMenu);

namespace {

APlomFrontEnd* MatchTypeFrontEnd(TXUIScene* a_pParent)
{
	return a_pParent != TNULL && a_pParent->IsA(&TGetClass(APlomFrontEnd)) ? static_cast<APlomFrontEnd*>(a_pParent) : TNULL;
}

} // namespace

APlomMatchTypeMenu::APlomMatchTypeMenu() : APlomMenu(MOVIE_LOOP), m_bRestarting(TFALSE)
{
	for (TXUIControl*& rpButton : m_apMatchTypeButtons) rpButton = TNULL;
}

void APlomMatchTypeMenu::OnCreated()
{
	TXUIScene::OnCreated();
	for (TINT n = 1; n <= NUM_BUTTONS; ++n) {
		TWCHAR wszName[NAME_SIZE];
		// Names count from 1 and the array from 0, so "MatchType3" fills entry 2 and stands for
		// game type 2. A name the scene lacks leaves its entry null.
		T2String16::Format(wszName, NAME_SIZE, u"MatchType%d", n);
		TXUIElement* pElement = FindChildControl(wszName);
		m_apMatchTypeButtons[n - 1] = pElement != TNULL ? static_cast<TXUIControl*>(pElement) : TNULL;
	}
}

TBOOL APlomMatchTypeMenu::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	APlomMenu::OnPress(a_pControl, a_iController);
	TINT iType = -1;
	// The null test keeps a null control from matching the entry of a button that was not found.
	for (TINT i = 0; i < NUM_BUTTONS && iType < 0; ++i)
		if (a_pControl != TNULL && a_pControl == m_apMatchTypeButtons[i]) iType = i;
	if (iType < 0) return TFALSE;
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->SetMultiPlayerGameType(iType);

	const TWCHAR* wszTop = APlomMPLevelSelection::TopLevelSceneID();
	if (wszTop != TNULL && T2String16::Compare(wszTop, u"FrontEnd") == 0) {
		APlomMPLevelSelection::Open(this, TTRUE);
		return TTRUE;
	}
	RestartInGame();
	return TTRUE;
}

void APlomMatchTypeMenu::RestartInGame()
{
	m_bRestarting = TTRUE;
	const TWCHAR* wszTop = APlomMPLevelSelection::TopLevelSceneID();
	TASSERT_SITE(wszTop != TNULL && T2String16::Compare(wszTop, u"InGame") == 0,
	             "0 == TStringManager::String16Compare( pTopLevelScene->GetID(), L\"InGame\" )", "TASSERT");
	AGameStateController* pController = AGameStateController::GetSingleton();
	AGameState* pState = pController != TNULL ? pController->GetCurrentGameState() : TNULL;
	const TBOOL bInGame = pState != TNULL && pState->IsA(&TGetClass(AInGameState));
	TASSERT_SITE(bInGame, "TTRUE == pState->IsA( &TGetClass( AInGameState ) )", "TASSERT");
	if (bInGame) static_cast<AInGameState*>(pState)->RestartLevel();

	// The older scene is read before the newer one is deleted, as the link goes with it. Without a
	// heads-up display in the chain, every back scene is deleted and the loop ends on null.
	TXUIScene* pScene = GetBackScene();
	while (pScene != TNULL && !pScene->IsA(&TGetClass(APlomHud))) {
		TXUIScene* pOlder = pScene->GetBackScene();
		pScene->Unlink();
		delete pScene;
		pScene = pOlder;
	}
	// The back link may still point at a deleted scene here, so it is renewed before the pop.
	SetBackScene(pScene);
	if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->PopScene(this);
}

void APlomMatchTypeMenu::TransTo()
{
	if (APlomFrontEnd* pFrontEnd = MatchTypeFrontEnd(GetParentScene())) {
		TASSERT_SITE(m_iBackgroundMovie != NO_MOVIE, "-1 != m_iBackgroundMovie", "TASSERT");
		pFrontEnd->PlayBackgroundMovie(MOVIE_TRANS, m_iBackgroundMovie, TFALSE, TFALSE, TFALSE);
		pFrontEnd->PlaySlideRightFrames();
	}
	TXUIScene::TransTo();
}

void APlomMatchTypeMenu::TransBackTo()
{
	if (APlomFrontEnd* pFrontEnd = MatchTypeFrontEnd(GetParentScene())) {
		TASSERT_SITE(m_iBackgroundMovie != NO_MOVIE, "-1 != m_iBackgroundMovie", "TASSERT");
		pFrontEnd->PlayBackgroundMovie(APlomFrontEnd::PickBackMovie(APlomFrontEnd::MOVIE_GENERIC_BACK), m_iBackgroundMovie,
		                               TFALSE, TFALSE, TFALSE);
		pFrontEnd->PlayNormalFrames();
	}
	TXUIScene::TransBackTo();
}

void APlomMatchTypeMenu::OnTransBackFromComplete()
{
	TXUIScene* pParent = GetParentScene();
	const TWCHAR* wszParent = pParent != TNULL ? pParent->GetID() : TNULL;
	// Only RestartInGame sets the flag, so leaving the menu by any other way does not touch the
	// parent's visibility.
	if (m_bRestarting && wszParent != TNULL && T2String16::Compare(wszParent, u"InGame") == 0) pParent->SetVisible(TFALSE);
	TXUIScene::OnTransBackFromComplete();
}
