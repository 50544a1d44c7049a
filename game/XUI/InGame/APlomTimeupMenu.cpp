/*
 * Pauses the level and offers Retry or Quit over game-over music. Retry only starts a fade to
 * black and sets m_bRetrying; Tick watches the fade and calls Restart when the screen is black.
 * Quit opens a confirmation dialog with this menu as its owner, and OnConfirm takes the answer and
 * requests the exit.
 */
#include "game/XUI/InGame/APlomTimeupMenu.h"

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/XUI/APlomConfirmationMenu.h"
#include "game/XUI/InGame/APlomSprintGameOver.h"

using namespace Varen;

TDEFINE_CLASS(APlomTimeupMenu, APlomMenu);

namespace {

constexpr TINT kTimeupViewport = 0;
constexpr TUINT32 kTimeupMedalBits = 0x7;
constexpr const TCHAR* kTimeupInGameCheck = "TTRUE == pState->IsA( &TGetClass( AInGameState ) )";

AInGameState* TimeupInGameState()
{
	AInGameState* pState = AInGameState::GetCurrent();
	TASSERT_SITE(pState != TNULL, kTimeupInGameCheck, "TASSERT");
	return pState;
}

// Tick leaves the fade result alone while a scene change or a press is under way, so a restart
// does not cut into either.
TBOOL TimeupUIBusy()
{
	const TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL &&
	       (pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL || pXUI->IsPressPending());
}

void TimeupSetPointerInput(TBOOL a_bEnabled)
{
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) {
		pGUI->SetPointerInputEnabled(a_bEnabled);
		return;
	}
	const TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI != TNULL && pXUI->GetPointerInputListener() != TNULL) pXUI->GetPointerInputListener()->SetEnabled(a_bEnabled);
}

const TWCHAR* TimeupString(TINT a_iStringId)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iStringId) : u"";
}

TXUIControl* TimeupControl(TXUIElement* a_pScene, TINT a_iID)
{
	TXUIElement* pElement = a_pScene->FindChildControlByID(a_iID);
	return pElement != TNULL ? static_cast<TXUIControl*>(pElement) : TNULL;
}

} // namespace

APlomTimeupMenu::APlomTimeupMenu() : APlomMenu(NO_MOVIE), m_pRetry(TNULL), m_pQuit(TNULL), m_bRetrying(TFALSE)
{
}

void APlomTimeupMenu::OnCreated()
{
	APlomMenu::OnCreated();
	if (AInGameState* pState = TimeupInGameState()) pState->SetPaused(TTRUE);
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) {
		pMusic->PauseMusic(TTRUE, 0.0f);
		pMusic->PlayGameOver();
	}
	// The in-game sounds stay paused while the menu is open. Retry and a confirmed quit each have
	// to resume them.
	ASoundInterface::SetCategoryPaused(SOUND_CATEGORY_INGAME, TTRUE);
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->GetCursor()->SetActive(TTRUE, TTRUE);

	m_pRetry = TimeupControl(this, ID_Retry);
	m_pQuit = TimeupControl(this, ID_Quit);
	// The two titles are set to opposite visibility, so just one of them shows.
	const TBOOL bAlternative = UsesAlternativeTitle();
	if (TXUIElement* pTitle = FindChildElementByID(ID_Title)) pTitle->SetVisible(!bAlternative);
	if (TXUIElement* pAltTitle = FindChildElementByID(ID_AltTitle)) pAltTitle->SetVisible(bAlternative);

	if (AGameStateController* pStates = AGameStateController::GetSingleton()) {
		pStates->FadeIn(FADE_TIME, kTimeupViewport);
		pStates->SetFadeDuringPause(TTRUE);
	}
}

// True in three cases: player 0 has no lives left while the multiplayer game type is below 0, a
// sprint earned none of the three medal bits, or a free-paint level was completed. For a sprint,
// awards of 0x8 masked with 0x7 give 0 and so the alternative title, while 0x2 does not.
TBOOL APlomTimeupMenu::UsesAlternativeTitle()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus == TNULL) return TFALSE;
	if (pStatus->GetMultiPlayerGameType() < 0) {
		APlayerManager* pPlayers = APlayerManager::GetSingleton();
		if (pPlayers != TNULL && pPlayers->GetPlomData(TUINT8(0))->m_iLives == 0) return TTRUE;
	}
	const TUINT32 uiAwards = pStatus->GetLevelData().m_aPlayerData[0].m_uiAwards;
	if (pStatus->IsSprint() && (uiAwards & kTimeupMedalBits) == 0) return TTRUE;
	return pStatus->GetLevelMode() == AGameStatus::Mode_FreePaint && pStatus->IsLevelCompleted();
}

TBOOL APlomTimeupMenu::OnPress(TXUIControl* a_pControl, TINT)
{
	// Presses during the fade are reported as handled but do nothing, so neither a second retry
	// nor the quit dialog can start.
	if (m_bRetrying) return TTRUE;
	if (a_pControl == TNULL) return TFALSE;
	if (a_pControl == m_pRetry) {
		Retry();
		return TTRUE;
	}
	if (a_pControl == m_pQuit) {
		OpenConfirmation();
		return TTRUE;
	}
	return TFALSE;
}

void APlomTimeupMenu::Retry()
{
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->GetCursor()->SetActive(TFALSE, TTRUE);
	if (AGameStateController* pStates = AGameStateController::GetSingleton()) {
		// Tick switched this off when the fade-in ended and the level is still paused, so it has
		// to be set again for the fade-out.
		pStates->SetFadeDuringPause(TTRUE);
		pStates->FadeOut(FADE_TIME, kTimeupViewport);
	}
	ASoundInterface::SetCategoryPaused(SOUND_CATEGORY_INGAME, TFALSE);
	m_bRetrying = TTRUE;
	TimeupSetPointerInput(TFALSE);
}

void APlomTimeupMenu::OpenConfirmation()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource(CONFIRMATION_FILE) : TNULL;
	TXUIScene* pScene = pResource != TNULL ? pXUI->CreateScene(pResource, u"Confirmation", TFALSE) : TNULL;
	// A missing scene is reported by its lookup, in this class's name.
	if (pScene == TNULL) return;
	// The class is checked first because the cast below does not check it.
	if (!pScene->IsA(&TGetClass(APlomConfirmationMenu))) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomTimeupMenu: \"Confirmation\" of \"%s\" is a %s, no confirmation dialog",
		           CONFIRMATION_FILE, pScene->GetClass()->GetName());
		return;
	}
	APlomConfirmationMenu* pDialog = static_cast<APlomConfirmationMenu*>(pScene);
	pDialog->SetFadeOnYes(TTRUE);
	// Moves the dialog under the same parent as this menu, which it must leave its old place for.
	if (T2GUIElement* pParent = GetParentControl()) {
		pDialog->Unlink();
		pParent->AddChildTail(pDialog);
	}
	pDialog->SetTitle(TimeupString(STRING_QUIT_TITLE));
	pDialog->SetMessage(TimeupString(STRING_QUIT_QUESTION));
	pDialog->SetOwner(this);
	pDialog->SetPosition(pDialog->GetX() * 2.0f, pDialog->GetY() * 2.0f);
	pXUI->PushPopup(this, pDialog);
}

// A no changes nothing, so the menu stays with the level and its sounds paused. A yes resumes the
// sounds before the exit is requested.
void APlomTimeupMenu::OnConfirm(TBOOL a_bYes)
{
	if (!a_bYes) return;
	AInGameState* pState = TimeupInGameState();
	ASoundInterface::SetCategoryPaused(SOUND_CATEGORY_INGAME, TFALSE);
	if (pState != TNULL) pState->RequestExit();
}

void APlomTimeupMenu::Tick(TFLOAT a_fDeltaTime)
{
	AGameStateController* pStates = AGameStateController::GetSingleton();
	// Includes the null test of the controller, so both branches below may use pStates once this
	// is true.
	const TBOOL bFadeDone = pStates != TNULL && !pStates->IsFading(kTimeupViewport) && !TimeupUIBusy();
	if (bFadeDone && m_bRetrying && pStates->GetFadeAlpha(kTimeupViewport) == 1.0f) {
		TimeupSetPointerInput(TTRUE);
		pStates->SetFadeDuringPause(TFALSE);
		// Cleared before the restart so that a later tick at full black does not restart the level
		// again.
		m_bRetrying = TFALSE;
		Restart();
	}
	else if (bFadeDone && pStates->GetFadeAlpha(kTimeupViewport) == 0.0f) {
		TimeupSetPointerInput(TTRUE);
		pStates->SetFadeDuringPause(TFALSE);
	}
	TXUIScene::Tick(a_fDeltaTime);
}

// Restarts the level first and then closes the end screens, even when no in-game state was found.
// Tick goes on using this menu after the call, so the menu must not be deleted in here.
void APlomTimeupMenu::Restart()
{
	AGameStateController* pStates = AGameStateController::GetSingleton();
	AGameState* pFound = pStates != TNULL ? pStates->FindStateOfClass(&TGetClass(AInGameState)) : TNULL;
	if (pFound != TNULL) static_cast<AInGameState*>(pFound)->RestartLevel();
	APlomSprintGameOver::CloseAfterRestart(this);
}
