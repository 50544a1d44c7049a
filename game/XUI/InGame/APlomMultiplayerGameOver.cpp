/*
 * Runs the two exits of a finished multiplayer game, both spread over time. Restart starts a fade
 * in OnPress and sets m_bRestarting; Tick then watches the fade and calls Restart once it is done.
 * Quit creates a confirmation dialog owned by this page, and the exit is requested when OnConfirm
 * receives a yes.
 */
#include "game/XUI/InGame/APlomMultiplayerGameOver.h"

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "game/GameInterface/AGameState.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/XUI/APlomConfirmationMenu.h"

using namespace Varen;

TDEFINE_CLASS(APlomMultiplayerGameOver, APlomMenu);

namespace {

constexpr const TCHAR* kMPGameOverInGameCheck = "TTRUE == pState->IsA( &TGetClass( AInGameState ) )";

AInGameState* MPGameOverInGameState()
{
	// The assert reports a missing state, but the null is still returned, so callers test the
	// result themselves.
	AInGameState* pState = AInGameState::GetCurrent();
	TASSERT_SITE(pState != TNULL, kMPGameOverInGameCheck, "TASSERT");
	return pState;
}

TXUIControl* MPGameOverControl(TXUIElement* a_pScene, TINT a_iId)
{
	TXUIElement* pElement = a_pScene->FindChildControlByID(a_iId);
	return pElement != TNULL && pElement->IsA(&TGetClass(TXUIControl)) ? static_cast<TXUIControl*>(pElement) : TNULL;
}

const TWCHAR* MPGameOverString(TINT a_iStringId)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iStringId) : u"";
}

} // namespace

APlomMultiplayerGameOver::APlomMultiplayerGameOver()
    : APlomMenu(NO_MOVIE), m_pRestart(TNULL), m_pQuit(TNULL), m_bRestarting(TFALSE)
{
}

APlomMultiplayerGameOver::~APlomMultiplayerGameOver() = default;

void APlomMultiplayerGameOver::OnCreated()
{
	APlomMenu::OnCreated();
	m_pRestart = MPGameOverControl(this, ID_Restart);
	m_pQuit = MPGameOverControl(this, ID_Quit);
}

TBOOL APlomMultiplayerGameOver::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	APlomMenu::OnPress(a_pControl, a_iController);
	// Needed before the comparisons: a button that wasn't found is null and would match a null
	// control.
	if (a_pControl == TNULL) return TFALSE;
	if (a_pControl == m_pRestart) {
		if (AGameStateController* pStates = AGameStateController::GetSingleton()) {
			// This setting is for the restart fade alone; Restart switches it off again.
			pStates->SetFadeDuringPause(TTRUE);
			pStates->FadeOut(RESTART_FADE_TIME, AGameState::FADE_VIEWPORT);
		}
		m_bRestarting = TTRUE;
		return TTRUE;
	}
	if (a_pControl == m_pQuit) {
		AskQuit();
		return TTRUE;
	}
	return TFALSE;
}

void APlomMultiplayerGameOver::AskQuit()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource("confirmation.xur") : TNULL;
	TXUIScene* pScene = pResource != TNULL ? pXUI->CreateScene(pResource, u"Confirmation", TFALSE) : TNULL;
	// A missing scene is reported by its lookup, in this class's name.
	if (pScene == TNULL) return;
	// The resource decides which class is created, so the type is checked before the cast. A scene
	// of another class is deleted here, as it is never pushed.
	if (!pScene->IsA(&TGetClass(APlomConfirmationMenu))) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomMultiplayerGameOver: \"Confirmation\" of \"confirmation.xur\" is a %s, no confirmation dialog",
		           pScene->GetClass()->GetName());
		delete pScene;
		return;
	}
	APlomConfirmationMenu* pDialog = static_cast<APlomConfirmationMenu*>(pScene);
	pDialog->SetFadeOnYes(TTRUE);
	// The dialog is moved beside this page, as the last child of the same parent. If the parent
	// isn't a scene, the dialog stays where it was created.
	if (TXUIScene* pParent = dynamic_cast<TXUIScene*>(GetParent())) {
		pDialog->Unlink();
		pParent->AddChildTail(pDialog);
	}
	pDialog->SetTitle(MPGameOverString(STRING_QUIT_TITLE));
	pDialog->SetMessage(MPGameOverString(STRING_QUIT_QUESTION));
	pDialog->SetOwner(this);
	pDialog->HideFirstElement();
	// Both coordinates are doubled: a dialog laid out at (100, 50) moves to (200, 100).
	pDialog->SetPosition(pDialog->GetX() * 2.0f, pDialog->GetY() * 2.0f);
	pXUI->PushScene(this, pDialog);
}

void APlomMultiplayerGameOver::OnConfirm(TBOOL a_bYes)
{
	if (!a_bYes) return;
	if (AInGameState* pState = MPGameOverInGameState()) pState->RequestExit();
}

void APlomMultiplayerGameOver::Tick(TFLOAT a_fDeltaTime)
{
	const AGameStateController* pStates = AGameStateController::GetSingleton();
	// Both fade tests are needed: the fade must have ended, and ended fully opaque. The comparison
	// is exact, so a fade resting at 0.99 would not start the restart.
	if (m_bRestarting && pStates != TNULL && !pStates->IsFading(AGameState::FADE_VIEWPORT) &&
	    pStates->GetFadeAlpha(AGameState::FADE_VIEWPORT) == 1.0f)
		Restart();
	// This still runs on the page after Restart, so Restart must not delete the page itself.
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomMultiplayerGameOver::Restart()
{
	// Cleared first so that a later Tick can't restart the level twice. The controller below needs
	// no null test because Tick has made it.
	m_bRestarting = TFALSE;
	AGameStateController::GetSingleton()->SetFadeDuringPause(TFALSE);
	if (AInGameState* pState = MPGameOverInGameState()) pState->RestartLevel();
	// The back scenes go before the parent is popped, while the links between them can still be
	// followed.
	DeleteBackChain();
	TXUIScene* pParent = dynamic_cast<TXUIScene*>(GetParent());
	if (TXUI* pXUI = TXUI::GetSingleton(); pXUI != TNULL && pParent != TNULL) pXUI->PopScene(pParent);
	RequestEnd();
}

void APlomMultiplayerGameOver::DeleteBackChain()
{
	// The chain ends at this page's own parent, which the pop closes instead.
	const T2GUIElement* pParent = GetParent();
	TXUIScene* pBack = GetBackScene();
	// The walk also stops at this page, in case the chain loops back. With A, then B, then the
	// parent behind the page, A and B are deleted.
	while (pBack != TNULL && pBack != this && pBack != pParent) {
		// The next link has to be read before the scene that holds it is deleted.
		TXUIScene* pNext = pBack->GetBackScene();
		delete pBack;
		pBack = pNext;
	}
	// Without this the page would keep a pointer to a deleted scene.
	SetBackScene(TNULL);
}
