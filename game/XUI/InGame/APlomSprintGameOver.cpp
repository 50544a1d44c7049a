/*
 * Lets the player restart a sprint or return to the front end. A press only notes the choice and
 * starts a fade to black; Tick waits until the picture is fully black and then acts on it, so the
 * change of level is not seen. The fading flag ties the two together: it blocks further presses
 * and makes the choice take effect once.
 */
#include "game/XUI/InGame/APlomSprintGameOver.h"

#include "engine/Core/TDebug.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIScene.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"

using namespace Varen;

TDEFINE_CLASS(APlomSprintGameOver, APlomMenu);

namespace {

constexpr TINT kSprintGameOverViewport = 0;
constexpr TINT kSprintGameOverController = 0;

// Callers still test the result, as the assertion alone does not stop a null state.
AInGameState* SprintGameOverInGameState()
{
	AInGameState* pState = AInGameState::GetCurrent();
	TASSERT_SITE(pState != TNULL, "TTRUE == pState->IsA( &TGetClass( AInGameState ) )", "TASSERT");
	return pState;
}

TXUIControl* SprintGameOverControl(TXUIElement* a_pScene, TINT a_iID)
{
	TXUIElement* pElement = a_pScene->FindChildControlByID(a_iID);
	return pElement != TNULL ? static_cast<TXUIControl*>(pElement) : TNULL;
}

} // namespace

APlomSprintGameOver::APlomSprintGameOver()
    : APlomMenu(NO_MOVIE), m_pRetry(TNULL), m_pQuit(TNULL), m_bFading(TFALSE), m_bRetry(TFALSE)
{
}

void APlomSprintGameOver::OnCreated()
{
	APlomMenu::OnCreated();
	m_pRetry = SprintGameOverControl(this, ID_Retry);
	m_pQuit = SprintGameOverControl(this, ID_Quit);
}

TBOOL APlomSprintGameOver::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	if (m_bFading) return TFALSE;
	APlomMenu::OnPress(a_pControl, a_iController);
	if (a_pControl == TNULL) return TFALSE;
	// Quitting needs no flag of its own: m_bRetry stays false.
	if (a_pControl == m_pRetry)
		m_bRetry = TTRUE;
	else if (a_pControl != m_pQuit)
		return TFALSE;
	m_bFading = TTRUE;
	StartFadeOut();
	return TTRUE;
}

void APlomSprintGameOver::StartFadeOut()
{
	if (AGameStateController* pStates = AGameStateController::GetSingleton()) {
		pStates->SetFadeDuringPause(TTRUE);
		pStates->FadeOut(FADE_OUT_TIME, kSprintGameOverViewport);
		pStates->SetFadeBelowUI(TFALSE);
	}
	// No input may reach the screen while it fades.
	SetEnabled(TFALSE);
	SetFocusElement(TNULL, kSprintGameOverController);
}

void APlomSprintGameOver::Tick(TFLOAT a_fDeltaTime)
{
	const AGameStateController* pStates = AGameStateController::GetSingleton();
	if (m_bFading && pStates != TNULL && !pStates->IsFading(kSprintGameOverViewport) &&
	    pStates->GetFadeAlpha(kSprintGameOverViewport) == 1.0f) {
		// Cleared first so that later ticks do not act again.
		m_bFading = TFALSE;
		if (m_bRetry) {
			if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->GetCursor()->SetActive(TFALSE, TTRUE);
			if (AInGameState* pState = SprintGameOverInGameState()) pState->RestartLevel();
			CloseAfterRestart(this);
		}
		else if (AInGameState* pState = SprintGameOverInGameState()) {
			pState->RequestExitToFrontEnd();
		}
	}
	TXUIScene::Tick(a_fDeltaTime);
}

// Only requests the end of the given screen, since Tick calls this on itself and still runs its
// base tick afterwards.
void APlomSprintGameOver::CloseAfterRestart(TXUIScene* a_pScreen)
{
	TXUIScene* pScreen = a_pScreen;
	// The scenes behind were added to the parent before this one, so the parent's tick, which
	// is past them, never meets a deleted sibling.
	for (TXUIScene* pBehind = pScreen->GetBackScene(); pBehind != TNULL;) {
		// Read before the delete, as the link goes with the scene.
		TXUIScene* pNext = pBehind->GetBackScene();
		delete pBehind;
		pBehind = pNext;
	}
	// The scenes it pointed to are gone, so the link must not be followed again.
	pScreen->SetBackScene(TNULL);
	TXUI* pXUI = TXUI::GetSingleton();
	if (TXUIScene* pParent = pScreen->GetParentScene(); pXUI != TNULL && pParent != TNULL) pXUI->PopScene(pParent);
	pScreen->RequestEnd();
}
