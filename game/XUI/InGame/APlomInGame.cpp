/*
 * Hosts a pause or end-of-level menu inside one in-game scene and lends its cursor trails to other
 * scenes. Opening a menu records the usage, attaches the menu and then pushes the scene; the
 * transition callbacks read that usage to pause and resume the game, and clear it once the scene
 * has left. The same callbacks switch the trails and the ticking of entities during pause. Trail
 * moves requested through the static methods wait in shared statics until Tick carries them out.
 */
#include "game/XUI/InGame/APlomInGame.h"

#include <algorithm>

#include "engine/Core/TDebug.h"
#include "engine/XUI/TXUI.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/XUI/APlomCursorTrail.h"
#include "game/XUI/InGame/APlomPauseMenu.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

using namespace Varen;

TDEFINE_CLASS(APlomInGame, TXUIScene);

// The raw pointers are held from the request until the next Tick, so the parent and the anchor
// must both stay alive that long.
TBOOL APlomInGame::sm_bMovePending = TFALSE;
T2GUIElement* APlomInGame::sm_pMoveParent = TNULL;
T2GUIElement* APlomInGame::sm_pMoveAnchor = TNULL;
TBOOL APlomInGame::sm_bRestorePending = TFALSE;

APlomInGame::APlomInGame()
    : m_eUsage(Usage_None), m_pTrailAnchor(TNULL), m_apTrails{}, m_bConfirmationClosed(TFALSE)
{
}

void APlomInGame::Tick(TFLOAT a_fDeltaTime)
{
	TXUIScene::Tick(a_fDeltaTime);
	// At most one request is served per tick. If both are pending, the move runs now and the
	// restore on the following tick, so the trails end up back home whichever was requested first.
	if (sm_bMovePending) {
		MoveCursorTrails(sm_pMoveParent, sm_pMoveAnchor);
		sm_bMovePending = TFALSE;
		sm_pMoveParent = TNULL;
		sm_pMoveAnchor = TNULL;
	} else if (sm_bRestorePending) {
		RestoreCursorTrails();
		sm_bRestorePending = TFALSE;
	}
}

void APlomInGame::SetVisible(TBOOL a_bVisible)
{
	// The flag is the inverse of visibility: hiding the scene lets entities tick during pause,
	// showing it stops them.
	SetPauseProofTick(!a_bVisible);
	SetCursorTrailsVisible(a_bVisible);
	TXUIScene::SetVisible(a_bVisible);
}

void APlomInGame::OnCreated()
{
	TXUIScene::OnCreated();
	m_pTrailAnchor = FindChildElementByID(ID_TrailAnchor);
	for (TINT i = 0; i < NUMTRAILS; ++i) {
		// Ids count down from 9, so trails 0 to 3 are looked up as 9, 8, 7 and 6.
		m_apTrails[i] = FindChildControlByID(ID_FirstTrail - i);
		// A control of another class gets no player index or drips, but it stays in the array and
		// is still moved and shown with the rest.
		if (APlomCursorTrail* pTrail = dynamic_cast<APlomCursorTrail*>(m_apTrails[i])) {
			pTrail->SetPlayerIndex(i);
			pTrail->CreateDripsAndSplats();
		}
	}
	TASSERT_MSG(m_pTrailAnchor != TNULL, "InGame: the cursor-trail anchor is missing");
	TASSERT_MSG(std::find(m_apTrails, m_apTrails + NUMTRAILS, nullptr) == m_apTrails + NUMTRAILS,
	            "InGame: a cursor trail is missing");
}

void APlomInGame::TransTo()
{
	// The usage must be armed before the transition starts, because it decides here whether the
	// game is paused.
	TASSERT(m_eUsage != Usage_None);
	if (m_eUsage == Usage_PauseMenu) {
		TXUIElement* pPauseMenu = FindChildControl(u"PauseMenu");
		TASSERT_MSG(pPauseMenu != TNULL, "InGame: no PauseMenu to pause");
		if (APlomPauseMenu* pMenu = TObject::DynamicCast<APlomPauseMenu>(pPauseMenu)) pMenu->PauseGame();
	}
	TXUIScene::TransTo();
}

void APlomInGame::TransBackFrom()
{
	// Trails are hidden as soon as the scene starts to leave, while OnTransToComplete shows them
	// only after it has fully arrived.
	SetCursorTrailsVisible(TFALSE);
	SetPauseProofTick(TTRUE);
	TXUIScene::TransBackFrom();
}

void APlomInGame::OnTransToComplete()
{
	SetCursorTrailsVisible(TTRUE);
	SetPauseProofTick(TFALSE);
	TXUIScene::OnTransToComplete();
}

void APlomInGame::OnTransBackFromComplete()
{
	if (GetBackScene() == TNULL && TXUI::GetSingleton() != TNULL) TXUI::GetSingleton()->SetActiveScene(TNULL);

	// This must run before the pause menu is unlinked below, since FindChildControl looks for it
	// among this scene's children. The flag is cleared first, so one closed confirmation is
	// handled once.
	if (m_bConfirmationClosed) {
		m_bConfirmationClosed = TFALSE;
		TXUIElement* pConfirmation = FindChildControl(u"Confirmation");
		const TBOOL bScene = pConfirmation != TNULL && pConfirmation->IsA(&TGetClass(TXUIScene));
		TASSERT_MSG(bScene, "InGame: no Confirmation scene to close");
		if (bScene) static_cast<TXUIScene*>(pConfirmation)->RequestEnd();
		TXUIElement* pPauseMenu = FindChildControl(u"PauseMenu");
		TASSERT_MSG(pPauseMenu != TNULL, "InGame: no PauseMenu to show again");
		if (pPauseMenu != TNULL) {
			pPauseMenu->SetOpacity(1.0f);
			pPauseMenu->SetVisible(TTRUE);
		}
	}

	if (m_eUsage == Usage_PauseMenu) {
		TXUIElement* pPauseMenu = FindChildControl(u"PauseMenu");
		TASSERT_MSG(pPauseMenu != TNULL, "InGame: no PauseMenu to resume");
		if (pPauseMenu != TNULL) {
			if (APlomPauseMenu* pMenu = TObject::DynamicCast<APlomPauseMenu>(pPauseMenu)) pMenu->UnpauseGame();
			// Detaching the menu keeps the object alive, so the next OpenPauseMenu can attach it
			// again.
			pPauseMenu->Unlink();
		}
	}

	// Reset only after the checks above have read it; TransTo then insists on a fresh arming.
	m_eUsage = Usage_None;
	TXUIScene::OnTransBackFromComplete();
}

void APlomInGame::CloseOverlayScenes()
{
	TXUIScene* pScene = GetBackScene();
	while (pScene != TNULL && !pScene->IsA(&TGetClass(APlomHud))) {
		// The link is read before the delete, as it is gone afterwards. With two overlays in front
		// of the HUD, both are deleted and the HUD becomes the back scene.
		TXUIScene* pBehind = pScene->GetBackScene();
		delete pScene;
		pScene = pBehind;
	}
	SetBackScene(pScene);
}

void APlomInGame::RestoreCursorTrails()
{
	// A missing anchor was reported when the scene was created.
	if (m_pTrailAnchor == TNULL) return;
	MoveCursorTrails(this, m_pTrailAnchor);
}

void APlomInGame::MoveCursorTrails(T2GUIElement* a_pParent, T2GUIElement* a_pAnchor)
{
	TASSERT_MSG(a_pParent != TNULL && a_pAnchor != TNULL && a_pAnchor->GetParent() == a_pParent,
	            "InGame: the trails' anchor is not a child of their new parent");
	// The anchor must be a direct child of the new parent because the trails are inserted right
	// behind it; otherwise they stay where they are.
	if (a_pParent == TNULL || a_pAnchor == TNULL || a_pAnchor->GetParent() != a_pParent) return;
	// Trail 3 goes in first so that the four follow the anchor as trails 0, 1, 2, 3.
	for (TINT i = NUMTRAILS - 1; i >= 0; --i) {
		TXUIElement* pTrail = m_apTrails[i];
		// A trail can itself be the anchor; unlinking it would take away the insertion point.
		if (pTrail == TNULL || pTrail == a_pAnchor) continue;
		pTrail->Unlink();
		a_pParent->InsertChildAfter(pTrail, a_pAnchor, TTRUE);
	}
}

void APlomInGame::SetCursorTrailsVisible(TBOOL a_bVisible)
{
	for (TXUIElement* pTrail : m_apTrails) {
		if (pTrail != TNULL) pTrail->SetVisible(a_bVisible);
	}
}

TXUIElement* APlomInGame::GetCursorTrail(TINT a_iIndex) const
{
	return (a_iIndex >= 0 && a_iIndex < NUMTRAILS) ? m_apTrails[a_iIndex] : TNULL;
}

void APlomInGame::RequestMoveCursorTrails(T2GUIElement* a_pParent, T2GUIElement* a_pAnchor)
{
	// A second request before the next tick replaces the parent and anchor of the first.
	sm_bMovePending = TTRUE;
	sm_pMoveParent = a_pParent;
	sm_pMoveAnchor = a_pAnchor;
}

void APlomInGame::RequestRestoreCursorTrails()
{
	sm_bRestorePending = TTRUE;
}

TBOOL APlomInGame::PlayBackgroundMovie(const TWCHAR* /*a_wszMovie*/, TBOOL /*a_bLoop*/)
{
	return TTRUE;
}

APlomInGame* APlomInGame::Find()
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI == TNULL) return TNULL;
	// A missing root scene is reported by the lookup.
	TXUIScene* pScene = pXUI->CreateScene(pXUI->FindResource("ingame.xur"), u"InGame", TTRUE);
	if (pScene == TNULL) return TNULL;
	TASSERT_MSG(pScene->IsA(&TGetClass(APlomInGame)), "InGame: the root scene is not an APlomInGame");
	return pScene->IsA(&TGetClass(APlomInGame)) ? static_cast<APlomInGame*>(pScene) : TNULL;
}

void APlomInGame::OpenPauseMenu(const TCHAR* a_szMenuFile, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pMenu = pXUI != TNULL ? pXUI->CreateScene(pXUI->FindResource(a_szMenuFile), u"PauseMenu", TTRUE) : TNULL;
	// A missing menu is reported by the lookup.
	if (pMenu == TNULL) return;
	// Arming comes before the push, because TransTo finds the menu by name among the children.
	Arm(Usage_PauseMenu, pMenu);
	pMenu->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
	pXUI->PushScene(TNULL, this);
}

void APlomInGame::OpenEndMenu(const TCHAR* a_szMenuFile)
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pMenu = pXUI != TNULL ? pXUI->CreateSceneByIndex(pXUI->FindResource(a_szMenuFile), 0) : TNULL;
	// A missing menu is reported by the lookup.
	if (pMenu == TNULL) return;
	// With this usage the transitions neither pause nor resume the game, and the menu is not
	// unlinked at the end.
	Arm(Usage_EndMenu, pMenu);
	pXUI->PushScene(TNULL, this);
}

void APlomInGame::Arm(TINT a_iUsage, TXUIScene* a_pMenu)
{
	SetUsage(a_iUsage);
	SetFocusElement(a_pMenu, 0);
	AddChildTail(a_pMenu);
}

void APlomInGame::SetPauseProofTick(TBOOL a_bTick)
{
	AGameStateServices::Get().SetTickEntitiesWhilePaused(a_bTick);
}
