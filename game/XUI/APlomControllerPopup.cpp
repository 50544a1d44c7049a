/*
 * Checks whether the players of a game have connected input devices and shows a popup while one of
 * them is missing. The two public checks lead to Check, which only pushes or pops this scene; the
 * scene's transition callbacks then move m_ePopupState through Opening, Shown, Closing and back to
 * Hidden. TransTo saves the canvas, fade, movie, pause and cursor states before changing them, and
 * OnTransBackFromComplete puts them back. A change to what one of these two touches needs its
 * counterpart in the other.
 */
#include "game/XUI/APlomControllerPopup.h"

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDevice.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Input/TInputInterface.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUICanvas.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameState.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Input/APlomInputMap.h"
#include "game/Locale/ALocaleFormat.h"
#include "game/Movie/AMoviePlayer.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

using namespace Varen;

TDEFINE_CLASS(APlomControllerPopup, TXUIScene);

namespace {

// Sound category of the effects the popup holds while it shows.
constexpr TINT s_iControllerPopupSoundCategory = 4;

// Compares the class exactly, which is what makes the static_cast valid; a state of a class
// derived from AInGameState gives null.
AInGameState* FindCurrentInGameState()
{
	AGameStateController* pStates = AGameStateController::GetSingleton();
	if (pStates == TNULL) return TNULL;
	AGameState* pState = pStates->GetCurrentGameState();
	if (pState == TNULL || pState->GetClass() != &TGetClass(AInGameState)) return TNULL;
	return static_cast<AInGameState*>(pState);
}

// The first entry of the player-to-device table naming the keyboard, -1 when none does.
TINT FindKeyboardPlayer()
{
	TInputInterface* pInput = TInputInterface::GetSingleton();
	if (pInput == TNULL) return -1;
	TInputDevice* pKeyboard = pInput->GetDeviceByIndex(&TGetClass(TInputDeviceKeyboard), 0);
	// A negative registry index is refused so that it cannot match a negative entry in the table.
	if (pKeyboard == TNULL || pKeyboard->GetRegistryIndex() < 0) return -1;
	const TINT* pTable = TInputDevice::GetPlayerDeviceTable();
	for (TINT i = 0; i < TInputDevice::MAX_DEVICES; i++)
		if (pTable[i] == pKeyboard->GetRegistryIndex()) return i;
	return -1;
}

} // namespace

APlomControllerPopup::APlomControllerPopup()
    : m_ePopupState(POPUPSTATE_Hidden), m_iMissingPlayer(-1), m_wszMessage{}, m_bGameWasPaused(TFALSE),
      m_bCursorWasActive(TFALSE), m_bSavedFadeVisible(TFALSE), m_fSavedFadeAlpha(0.0f),
      m_bMoviePausedByPopup(TFALSE), m_bCanvasWasVisible(TFALSE), m_bIgnorePressPending(TFALSE)
{
}

APlomControllerPopup::~APlomControllerPopup() = default;

APlomControllerPopup* APlomControllerPopup::Find()
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL ? TObject::DynamicCast<APlomControllerPopup>(pXUI->FindScene(u"ControllerPopup")) : TNULL;
}

// Gives the lowest player index without a connected device, or -1. Fewer than two players never
// count as missing one. With two players, the keyboard held by player 0 and no device for player
// 1, index 0 is skipped and 1 is returned.
TINT APlomControllerPopup::FindMissingPlayer(TINT a_iNumPlayers)
{
	if (a_iNumPlayers < 2) return -1;
	const TINT iKeyboardPlayer = FindKeyboardPlayer();
	const TINT iNumPlayers = a_iNumPlayers < TInputDevice::MAX_PLAYERS ? a_iNumPlayers : TInputDevice::MAX_PLAYERS;
	for (TINT i = 0; i < iNumPlayers; i++) {
		if (iKeyboardPlayer == i) continue;
		TInputDevice* pDevice = TInputDevice::GetDeviceForPlayer(i);
		if (pDevice != TNULL && pDevice->IsConnected()) continue;
		return i;
	}
	return -1;
}

// Returns TTRUE when no player is missing, even if the popup is still on screen. It differs from
// CheckControllers in the state it asserts and in the flag that selects the in-game message and
// way of showing.
TBOOL APlomControllerPopup::CheckInGameControllers(TFLOAT /*a_fDeltaTime*/)
{
	AGameStateController* pStates = AGameStateController::GetSingleton();
	AGameState* pState = pStates != TNULL ? pStates->GetCurrentGameState() : TNULL;
	TASSERT(pState != TNULL && pState->GetClass() == &TGetClass(AInGameState));
	return Check(TTRUE);
}

TBOOL APlomControllerPopup::CheckControllers(TFLOAT /*a_fDeltaTime*/)
{
	AGameStateController* pStates = AGameStateController::GetSingleton();
	AGameState* pState = pStates != TNULL ? pStates->GetCurrentGameState() : TNULL;
	TASSERT(pState == TNULL || pState->GetClass() != &TGetClass(AInGameState));
	return Check(TFALSE);
}

// A running scene transition blocks both showing and hiding; m_bIgnorePressPending lifts only the
// test for a pending press. A blocked change is not queued: Check tries again on its next call,
// because m_ePopupState has not moved.
TBOOL APlomControllerPopup::CanShowOrHide() const
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI == TNULL) return TFALSE;
	if (pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL) return TFALSE;
	return m_bIgnorePressPending || !pXUI->IsPressPending();
}

TBOOL APlomControllerPopup::Check(TBOOL a_bInGame)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	TINT iNumPlayers = pPlayers != TNULL ? pPlayers->GetNumPlayers() : 0;
	if (!a_bInGame && iNumPlayers < 1) iNumPlayers = 1;

	const TINT iMissing = FindMissingPlayer(iNumPlayers);
	if (iMissing >= 0) {
		// Only a hidden or closing popup is pushed, so repeated checks with the same player
		// missing do not stack it.
		if (CanShowOrHide() && (m_ePopupState == POPUPSTATE_Hidden || m_ePopupState == POPUPSTATE_Closing))
			Show(iMissing, a_bInGame);
		m_iMissingPlayer = iMissing;
		return TFALSE;
	}
	if (CanShowOrHide() && (m_ePopupState == POPUPSTATE_Opening || m_ePopupState == POPUPSTATE_Shown)) {
		m_iMissingPlayer = -1;
		// The singleton needs no null test, since CanShowOrHide has just returned false if there
		// is none. Show relies on the same check.
		TXUI::GetSingleton()->PopScene(this);
	}
	return TTRUE;
}

void APlomControllerPopup::Show(TINT a_iMissing, TBOOL a_bInGame)
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pActive = pXUI->GetActiveScene();
	if (a_bInGame) {
		APlomInputMap* pInputMap = APlomInputMap::GetInstance();
		if (pInputMap != TNULL) pInputMap->Reset();
		AGameStatus* pStatus = AGameStatus::GetSingleton();
		// A game type of -1 means no multiplayer game. Only a single-player game with the HUD as
		// active scene uses PushScene; in other cases the popup goes on top of the active scene.
		const TBOOL bMultiPlayer = pStatus != TNULL && pStatus->GetMultiPlayerGameType() != -1;
		if (!bMultiPlayer && pActive != TNULL && pActive->IsA(&TGetClass(APlomHud)))
			pXUI->PushScene(pActive, this);
		else
			pXUI->PushPopup(pActive, this);
	} else {
		pXUI->PushPopup(pActive, this);
	}
	SetMessageText(a_iMissing, a_bInGame);
}

void APlomControllerPopup::SetMessageText(TINT a_iMissing, TBOOL a_bInGame)
{
	TXUIElement* pElement = FindChildControl(u"Message");
	TXUIControl* pMessage = pElement != TNULL ? TXUICastControl(pElement) : TNULL;
	if (pMessage == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomControllerPopup: no \"Message\" control; the popup shows no message");
		return;
	}
	// Emptied first, so that without a string table the control gets an empty text and not the
	// message of an earlier showing.
	m_wszMessage[0] = 0;
	T2Locale* pLocale = T2Locale::GetSingleton();
	if (pLocale != TNULL && pLocale->GetStringTable() != TNULL) {
		AGameStatus* pStatus = AGameStatus::GetSingleton();
		const TBOOL bMultiPlayer = a_bInGame && pStatus != TNULL && pStatus->GetMultiPlayerGameType() != -1;
		// Players are counted from 0 in the code but from 1 in the text: a missing player 1 is
		// announced as 2. Other games use a message without a number.
		if (bMultiPlayer)
			ALocaleFormat::FormatInt(m_wszMessage, MESSAGE_LENGTH, pLocale->GetString(STRING_PlayerControllerMissing),
			                         a_iMissing + 1);
		else
			pLocale->GetStringCopy(m_wszMessage, MESSAGE_LENGTH, STRING_ControllerMissing);
	}
	pMessage->SetText(m_wszMessage, -1);
}

void APlomControllerPopup::PauseGUISounds(TBOOL a_bPaused)
{
	ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	if (pLoader != TNULL && pLoader->IsGUILoaded())
		ASoundInterface::SetCategoryPaused(s_iControllerPopupSoundCategory, a_bPaused);
}

void APlomControllerPopup::OnCreated() { PlayNamedFrameRangeByName(u"Normal", u"EndNormal"); }

void APlomControllerPopup::TransTo()
{
	PauseGUISounds(TTRUE);

	TXUI* pXUI = TXUI::GetSingleton();
	TXUIElement* pCanvas = pXUI != TNULL ? pXUI->GetCanvas() : TNULL;
	if (pCanvas != TNULL) {
		// The popup becomes a child of the canvas, so a hidden canvas has to be made visible for
		// it to show; the old visibility is kept for the way back.
		m_bCanvasWasVisible = pCanvas->IsVisible();
		pCanvas->SetVisible(TTRUE);
	}

	AGameStateController* pStates = AGameStateController::GetSingleton();
	if (pStates != TNULL) {
		// The fade is saved and then set to alpha 0, so that a screen faded out at this moment
		// does not stay dark under the popup.
		m_bSavedFadeVisible = pStates->IsFadeVisible(0);
		m_fSavedFadeAlpha = pStates->GetFadeAlpha(0);
		pStates->SetFadeAlpha(0.0f, 0);
	}

	AMoviePlayer* pMovie = AMoviePlayer::GetSingleton();
	// A movie that is already paused is left alone and the flag stays unset, so closing the popup
	// does not resume a movie that something else had paused.
	if (pMovie != TNULL && pMovie->IsMoviePlaying() && !pMovie->IsMoviePaused()) {
		pMovie->PauseMovie(TTRUE);
		m_bMoviePausedByPopup = TTRUE;
	}

	// Added only when it has no parent yet, so a scene already in the tree is not inserted twice.
	if (GetParent() == TNULL && pCanvas != TNULL) static_cast<TXUICanvas*>(pCanvas)->AddChild(this);
	m_ePopupState = POPUPSTATE_Opening;

	AInGameState* pInGame = FindCurrentInGameState();
	if (pInGame != TNULL) {
		// If the game was already paused, for example by a pause menu, the popup touches neither
		// the pause nor the music and sounds, and closing it leaves the game paused.
		m_bGameWasPaused = pInGame->IsPaused();
		if (!m_bGameWasPaused) {
			pInGame->SetPaused(TTRUE);
			AMusicManager* pMusic = AMusicManager::GetSingleton();
			if (pMusic != TNULL) pMusic->PauseMusic(TTRUE, 0.0f);
			ASoundInterface::SetAllPaused(TTRUE);
		}
	}

	AGUIManager* pGUI = AGUIManager::GetSingleton();
	if (pGUI != TNULL && pGUI->GetCursor() != TNULL) {
		m_bCursorWasActive = pGUI->GetCursor()->IsActive();
		pGUI->GetCursor()->SetActive(TFALSE);
	}

	TXUIScene::TransTo();
}

void APlomControllerPopup::TransBackFrom()
{
	// The popup's sound category resumes as soon as closing begins; the other saved states wait
	// for OnTransBackFromComplete, when the popup has gone.
	PauseGUISounds(TFALSE);
	m_ePopupState = POPUPSTATE_Closing;
	TXUIScene::TransBackFrom();
}

void APlomControllerPopup::OnTransToComplete()
{
	m_ePopupState = POPUPSTATE_Shown;
	TXUIScene::OnTransToComplete();
}

void APlomControllerPopup::OnTransBackFromComplete()
{
	m_ePopupState = POPUPSTATE_Hidden;

	TXUI* pXUI = TXUI::GetSingleton();
	TXUIElement* pCanvas = pXUI != TNULL ? pXUI->GetCanvas() : TNULL;
	if (pCanvas != TNULL) pCanvas->SetVisible(m_bCanvasWasVisible);
	m_bCanvasWasVisible = TFALSE;

	AGUIManager* pGUI = AGUIManager::GetSingleton();
	if (pGUI != TNULL && pGUI->GetCursor() != TNULL) pGUI->GetCursor()->SetActive(m_bCursorWasActive);

	AGameStateController* pStates = AGameStateController::GetSingleton();
	if (pStates != TNULL) {
		// Looked up afresh because the game state may have changed while the popup was up; if it
		// is no longer in game, nothing is unpaused here.
		AInGameState* pInGame = FindCurrentInGameState();
		if (pInGame != TNULL) {
			// Resumes only a pause the popup itself made and that still holds. If something else
			// has unpaused the game meanwhile, music and sounds are left as they are.
			if (!m_bGameWasPaused && pInGame->IsPaused()) {
				pInGame->SetPaused(TFALSE);
				AMusicManager* pMusic = AMusicManager::GetSingleton();
				if (pMusic != TNULL) pMusic->PauseMusic(TFALSE, 0.0f);
				ASoundInterface::SetAllPaused(TFALSE);
			}
			Unlink();
		}
		// Both values saved by TransTo go back, so a screen that was black before the popup is
		// black again.
		pStates->SetFadeAlpha(m_fSavedFadeAlpha, 0);
		pStates->SetFadeVisible(m_bSavedFadeVisible, 0);
	}

	AMoviePlayer* pMovie = AMoviePlayer::GetSingleton();
	if (m_bMoviePausedByPopup && pMovie != TNULL && pMovie->IsMoviePlaying() && pMovie->IsMoviePaused())
		pMovie->PauseMovie(TFALSE);
	// Cleared even when the movie has ended in the meantime, so a later showing does not resume a
	// movie it never paused.
	m_bMoviePausedByPopup = TFALSE;

	TXUIScene::OnTransBackFromComplete();
}
