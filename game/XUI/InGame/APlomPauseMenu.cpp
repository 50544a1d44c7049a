/*
 * Takes a running level into a paused state and back out again. PauseGame records the input
 * assignment, fade, cheat message and cursor count before it changes them, and UnpauseGame puts
 * them back from the same members, so the two belong together as a pair. In between, a press on
 * Quit, Challenge or Reset stores its purpose in m_eConfirm and pushes a dialog, whose answer
 * arrives in OnConfirm and is carried out there. Resuming only pops the parent scene; undoing the
 * pause is a separate, later step. Singletons are tested for null, and a step whose singleton is
 * missing is skipped.
 */
#include "game/XUI/InGame/APlomPauseMenu.h"

#include <algorithm>

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDevice.h"
#include "engine/Input/TInputInterface.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeData.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Challenges/AUberChallenge.h"
#include "game/Cheats/ACheatManager.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Input/APlomInputMap.h"
#include "game/Locale/ALocaleManager.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/AStreamingSoundPlayer.h"
#include "game/XUI/APlomConfirmationMenu.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/HUD/APlomVisionHud.h"

using namespace Varen;

TDEFINE_CLASS(APlomPauseMenu, APlomMenu);

namespace {

constexpr TINT kPauseFadeViewport = 0;
constexpr const TCHAR* kPauseInGameCheck = "TTRUE == pState->IsA(TGetClass(AInGameState))";
constexpr const TCHAR* kPauseParentCheck = "pParent->IsA(TGetClass(APlomInGame))";

// Asserts on a missing state but still returns the null, so callers have to test the result.
AInGameState* PauseInGameState()
{
	AInGameState* pState = AInGameState::GetCurrent();
	TASSERT_SITE(pState != TNULL, kPauseInGameCheck, "TASSERT");
	return pState;
}

TBOOL PauseIsMultiplayer()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsMultiplayer();
}

TBOOL PauseIsSprint()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsSprint();
}

// Gives null both for an id that is missing and for an element that is not a TXUIControl; the cast
// is made only after the class test.
TXUIControl* PauseFindControl(TXUIElement* a_pScene, const TWCHAR* a_wszId)
{
	TXUIElement* pElement = a_pScene->FindChildControl(a_wszId);
	return pElement != TNULL && pElement->IsA(&TGetClass(TXUIControl)) ? static_cast<TXUIControl*>(pElement) : TNULL;
}

// Without a locale the result is an empty string rather than null, so it can go straight to
// SetText, SetTitle and SetMessage.
const TWCHAR* PauseString(TINT a_iStringId)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iStringId) : u"";
}

// The summary's presenter data: the id's format and the manager's shared value, when the
// locale manager has one for it.
void PauseSetTextData(TXUIControl* a_pControl, TINT a_iStringId)
{
	// The cast gives null for a missing locale as well as for one of another class. Both end in
	// clearing the control's data, so nothing of an earlier string stays attached.
	const ALocaleManager* pLocale = dynamic_cast<const ALocaleManager*>(T2Locale::GetSingleton());
	const void* pFormat = pLocale != TNULL && pLocale->HasFormats() ? pLocale->GetFormat(a_iStringId) : TNULL;
	if (pFormat != TNULL)
		a_pControl->SetTextData(pFormat, pLocale->GetFormatShared());
	else
		a_pControl->SetTextData(TNULL, TNULL);
}

} // namespace

APlomPauseMenu::APlomPauseMenu()
    : APlomMenu(NO_MOVIE), m_pResume(TNULL), m_pOptions(TNULL), m_pQuit(TNULL), m_pChallenge(TNULL), m_pReset(TNULL),
      m_iSavedCursors(0), m_bSavedFadeVisible(TFALSE), m_fSavedFadeAlpha(0.0f), m_eConfirm(CONFIRM_NONE),
      m_bCheatMessageHidden(TFALSE), m_pConfirmation(TNULL), m_pSavedDeviceTable(TNULL), m_iSavedController(0),
      m_bPaused(TFALSE)
{
}

APlomPauseMenu::~APlomPauseMenu()
{
	// The table is still held if the menu is destroyed between PauseGame and the restore;
	// otherwise it is null and the delete does nothing.
	delete[] m_pSavedDeviceTable;
}

void APlomPauseMenu::Tick(TFLOAT a_fDeltaTime)
{
	// Calls the scene's tick directly, so a tick step in APlomMenu would not run for this menu.
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomPauseMenu::OnCreated()
{
	m_pResume = PauseFindControl(this, u"Resume");
	m_pQuit = PauseFindControl(this, u"Quit");
	// In multiplayer the pointer stays null from the constructor, so OnPress cannot match this
	// entry even if the scene has one.
	if (!PauseIsMultiplayer()) m_pChallenge = PauseFindControl(this, u"Challenge");
	m_pReset = PauseFindControl(this, u"Reset");
	m_pOptions = PauseFindControl(this, u"Options");
	APlomMenu::OnCreated();
}

TBOOL APlomPauseMenu::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	if (a_iButton == BUTTON_BACK) {
		RequestResume();
		return TTRUE;
	}
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

void APlomPauseMenu::SaveInputAssignment()
{
	TXUI* pXUI = TXUI::GetSingleton();
	m_iSavedController = pXUI != TNULL ? pXUI->GetDefaultController() : 0;
	// PauseGame calls this on the first pause only. A direct second call would replace the saved
	// table with the current one, so the old block is freed first.
	delete[] m_pSavedDeviceTable;
	m_pSavedDeviceTable = new TINT[TInputDevice::MAX_DEVICES];
	std::copy_n(TInputDevice::GetPlayerDeviceTable(), TInputDevice::MAX_DEVICES, m_pSavedDeviceTable);
}

void APlomPauseMenu::RestoreInputAssignment()
{
	// A null table means that nothing was saved or that it was already put back. The quit path
	// relies on this: OnConfirm restores before the exit, and the restore in UnpauseGame then
	// changes nothing, default controller included.
	if (m_pSavedDeviceTable == TNULL) return;
	// The table holds device indices, so each is turned back into a registered device before it is
	// assigned. MAX_DEVICES entries were copied, but just the first MAX_PLAYERS are read.
	for (TINT i = 0; i < TInputDevice::MAX_PLAYERS; ++i)
		TInputDevice::SetDeviceForPlayer(i, TInputDevice::GetRegisteredDevice(m_pSavedDeviceTable[i]));
	if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->SetDefaultController(m_iSavedController);
	delete[] m_pSavedDeviceTable;
	m_pSavedDeviceTable = TNULL;
}

void APlomPauseMenu::PauseGame()
{
	// A second call comes while the menu is open (the window regained focus): what the first
	// one saved is the state to go back to, so only the pause itself is applied again.
	const TBOOL bFirst = !m_bPaused;
	m_bPaused = TTRUE;
	// The copy has to be taken before player 0 gets another device below, or the restore would
	// bring back the menu's assignment instead of the one used in play.
	if (bFirst) SaveInputAssignment();

	TXUI* pXUI = TXUI::GetSingleton();
	// With a saved controller of 2, player 0 gets the device of player 2. An index outside 0 to
	// MAX_PLAYERS - 1 leaves the devices as they are.
	if (m_iSavedController >= 0 && m_iSavedController < TInputDevice::MAX_PLAYERS)
		TInputDevice::SetDeviceForPlayer(0, TInputDevice::GetDeviceForPlayer(m_iSavedController));
	if (pXUI != TNULL) pXUI->SetDefaultController(0);

	for (TINT i = 1; i < MAXCONTROLLERS; ++i) SetFocusElement(TNULL, i);
	m_eConfirm = CONFIRM_NONE;

	if (AGameStateController* pStates = AGameStateController::GetSingleton()) {
		// Read before the alpha is zeroed below. On a second call the alpha is already 0, and
		// saving it again would lose the value to return to.
		if (bFirst) {
			m_bSavedFadeVisible = pStates->IsFadeVisible(kPauseFadeViewport);
			m_fSavedFadeAlpha = pStates->GetFadeAlpha(kPauseFadeViewport);
		}
		pStates->SetFadeAlpha(0.0f, kPauseFadeViewport);
	}

	if (bFirst) m_bCheatMessageHidden = TFALSE;
	// The result is or-ed with the flag because on a second call the message is already hidden;
	// the first call's answer has to survive until UnpauseGame.
	if (ACheatManager* pCheats = ACheatManager::GetSingleton())
		m_bCheatMessageHidden = pCheats->SetMessageVisible(TFALSE) || m_bCheatMessageHidden;

	if (TInputInterface* pInput = TInputInterface::GetSingleton()) pInput->StopAllRepeats();

	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) {
		// Has to be read before SetActiveCursors(1), or UnpauseGame would bring back a count of 1
		// instead of the count in play.
		if (bFirst) m_iSavedCursors = pGUI->GetActiveCursorCount();
		pGUI->SetPointerInputEnabled(TTRUE);
		pGUI->EnableCursors(TTRUE, TFALSE);
		pGUI->SetActiveCursors(1);
	}

	if (AInGameState* pState = PauseInGameState()) pState->SetPaused(TTRUE);

	ASoundInterface::SetCategoryPaused(SOUND_CATEGORY_INGAME, TTRUE);
	if (AStreamingSoundPlayer* pStreams = AStreamingSoundPlayer::GetSingleton())
		pStreams->SetPaused(TTRUE, STREAM_PAUSE_SOURCE);

	const TBOOL bSprint = PauseIsSprint();
	// A sprint pauses its music outright; elsewhere the pitch is taken to PAUSE_PITCH instead.
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) {
		if (bSprint)
			pMusic->PauseMusic(TTRUE, 0.0f);
		else
			pMusic->SetPitch(PAUSE_PITCH, PAUSE_PITCH_TIME, TTRUE);
	}

	// Must follow the loop above that clears the focus of controllers 1 and up, or a menu opened
	// by one of them would lose its focus again.
	if (m_pResume != TNULL && m_iSavedController >= 0 && m_iSavedController < MAXCONTROLLERS)
		SetFocusElement(m_pResume, m_iSavedController);

	if (!bSprint) ShowChallengeSummary();
}

const TWCHAR* APlomPauseMenu::GetTypeFrame(TINT a_iType)
{
	// Three types share the Paint frame. A type without a case gives null, on which ShowSummary
	// skips the icon.
	switch (a_iType) {
	case AChallenge::Type_Paint:
	case AChallenge::Type_Civilian:
	case AChallenge::Type_Car: return u"Paint";
	case AChallenge::Type_Landmark: return u"Landmark";
	case AChallenge::Type_Combat: return u"Combat";
	case AChallenge::Type_Race: return u"Race";
	default: return TNULL;
	}
}

void APlomPauseMenu::GetStarFrames(TUINT32 a_uiDataFlags, const TWCHAR*& a_rwszFrom, const TWCHAR*& a_rwszTo)
{
	// One star is the default, so flags without a difficulty bit also give one. The lowest
	// difficulty set wins: Difficulty2 and Difficulty3 together give two stars.
	a_rwszFrom = u"Show1Star";
	a_rwszTo = u"EndShow1Star";
	if ((a_uiDataFlags & ChallengeData::DATA_Difficulty1) != 0) return;
	if ((a_uiDataFlags & ChallengeData::DATA_Difficulty2) != 0) {
		a_rwszFrom = u"Show2Stars";
		a_rwszTo = u"EndShow2Stars";
	} else if ((a_uiDataFlags & ChallengeData::DATA_Difficulty3) != 0) {
		a_rwszFrom = u"Show3Stars";
		a_rwszTo = u"EndShow3Stars";
	}
}

void APlomPauseMenu::ShowChallengeSummary()
{
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	AChallenge* pChallenge = pChallenges != TNULL ? pChallenges->GetCurrentChallenge() : TNULL;
	if (pChallenge == TNULL) return;
	const TINT iType = pChallenge->GetType();
	// An uber challenge shows its running part's stars and text under its own icon.
	const AChallenge* pShown = pChallenge;
	// The type test is what makes the static_cast valid. The sub-challenge may be null;
	// ShowSummary then gets null data and handles the icon alone.
	if (iType == AChallenge::Type_Uber) pShown = static_cast<AUberChallenge*>(pChallenge)->GetCurrSubChallenge();
	ShowSummary(iType, pShown != TNULL ? pShown->GetData() : TNULL);
}

void APlomPauseMenu::ShowSummary(TINT a_iType, const ChallengeData* a_pData)
{
	if (TXUIControl* pDifficulty = PauseFindControl(this, u"Difficulty"); pDifficulty != TNULL && a_pData != TNULL) {
		const TWCHAR* wszFrom = TNULL;
		const TWCHAR* wszTo = TNULL;
		GetStarFrames(a_pData->m_uiFlags, wszFrom, wszTo);
		if (TXUIElement* pVisual = pDifficulty->GetVisual()) pVisual->PlayNamedFrameRangeByName(wszFrom, wszTo);
	}
	if (TXUIControl* pType = PauseFindControl(this, u"Type")) {
		const TWCHAR* wszFrame = GetTypeFrame(a_iType);
		// Start and end are the same name, so the range is that single frame.
		if (TXUIElement* pVisual = pType->GetVisual(); pVisual != TNULL && wszFrame != TNULL)
			pVisual->PlayNamedFrameRangeByName(wszFrame, wszFrame);
	}
	if (a_pData != TNULL) SetSummaryText(a_pData->m_iSummaryText);
}

void APlomPauseMenu::SetSummaryText(TINT a_iStringId)
{
	TXUIControl* pSummary = PauseFindControl(this, u"Summary");
	if (pSummary == TNULL) return;
	// An id of -1 stands for no text. Text and presenter data are both cleared, since the menu is
	// reused and would otherwise keep those of an earlier challenge.
	if (a_iStringId == -1) {
		pSummary->SetText(u"", -1);
		pSummary->SetTextData(TNULL, TNULL);
		return;
	}
	pSummary->SetText(PauseString(a_iStringId), -1);
	PauseSetTextData(pSummary, a_iStringId);
}

void APlomPauseMenu::UnpauseGame()
{
	RestoreInputAssignment();
	m_bPaused = TFALSE;

	if (AGameStateController* pStates = AGameStateController::GetSingleton()) {
		// The saved fade is put back only if no fade is showing now. One that stands at alpha 0.4,
		// say, was started after the pause and is left alone.
		if (!pStates->IsFadeVisible(kPauseFadeViewport) && pStates->GetFadeAlpha(kPauseFadeViewport) <= 0.0f) {
			pStates->SetFadeAlpha(m_fSavedFadeAlpha, kPauseFadeViewport);
			pStates->SetFadeVisible(m_bSavedFadeVisible, kPauseFadeViewport);
		}
	}

	// The message comes back only if it has display time left, but the flag is cleared either way,
	// so the next pause starts fresh.
	if (m_bCheatMessageHidden) {
		if (ACheatManager* pCheats = ACheatManager::GetSingleton()) {
			if (pCheats->GetMessageTime() > 0.0f) pCheats->SetMessageVisible(TTRUE);
			m_bCheatMessageHidden = TFALSE;
		}
	}

	AInGameState* pState = PauseInGameState();

	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) {
		// The saved count decides both calls: 0 turns the cursors off, 2 turns them on with two
		// active.
		pGUI->EnableCursors(m_iSavedCursors > 0, TFALSE);
		pGUI->SetActiveCursors(m_iSavedCursors);
	}

	// While a level start is pending, the state stays paused and neither the audio nor the streams
	// are released here.
	if (pState != TNULL && !pState->IsLevelStartPending()) {
		AInGameState::ResumeAudio();
		pState->SetPaused(TFALSE);
		if (AStreamingSoundPlayer* pStreams = AStreamingSoundPlayer::GetSingleton())
			pStreams->SetPaused(TFALSE, STREAM_PAUSE_SOURCE);
	}

	if (APlomInputMap* pMap = APlomInputMap::GetInstance()) pMap->SetActionBits(0, RESUME_HELD_ACTIONS);
}

TBOOL APlomPauseMenu::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	APlomMenu::OnPress(a_pControl, a_iController);
	// Has to come before the comparisons: an entry that was not found is null too, so a null
	// control would match it.
	if (a_pControl == TNULL) return TFALSE;
	if (a_pControl == m_pResume) {
		RequestResume();
		return TTRUE;
	}
	if (a_pControl == m_pQuit) {
		// The dialog is null when its scene is missing. ShowConfirmation tests for that itself,
		// and the press still counts as handled.
		if (APlomConfirmationMenu* pDialog = OpenConfirmation(CONFIRM_QUIT, STRING_QUIT_TITLE, STRING_QUIT_QUESTION))
			pDialog->SetFadeOnYes(TTRUE);
		ShowConfirmation();
		return TTRUE;
	}
	if (a_pControl == m_pChallenge) {
		// One dialog serves both cases: a challenge that may be abandoned gets the question, any
		// other the locked text with a single button.
		const TBOOL bCanAbandon = CanAbandonChallenge();
		APlomConfirmationMenu* pDialog = OpenConfirmation(
		    CONFIRM_CHALLENGE, STRING_CHALLENGE_TITLE, bCanAbandon ? STRING_QUESTION : STRING_CHALLENGE_LOCKED);
		if (pDialog != TNULL) {
			if (!bCanAbandon) pDialog->SetSingleButton();
			pDialog->SetCloseOnAnswer(TFALSE);
		}
		ShowConfirmation();
		return TTRUE;
	}
	if (a_pControl == m_pReset) {
		if (APlomConfirmationMenu* pDialog = OpenConfirmation(CONFIRM_RESET, STRING_RESET_TITLE, STRING_QUESTION))
			pDialog->SetFadeOnYes(TTRUE);
		ShowConfirmation();
		return TTRUE;
	}
	return TFALSE;
}

APlomConfirmationMenu* APlomPauseMenu::OpenConfirmation(CONFIRM a_eConfirm, TINT a_iTitle, TINT a_iQuestion)
{
	APlomConfirmationMenu* pDialog = CreateConfirmation();
	// OnConfirm receives only yes or no, so the purpose is kept here to tell it which entry was
	// asked about.
	m_eConfirm = a_eConfirm;
	if (pDialog == TNULL) return TNULL;
	pDialog->SetTitle(PauseString(a_iTitle));
	pDialog->SetMessage(PauseString(a_iQuestion));
	pDialog->SetOwner(this);
	pDialog->HideFirstElement();
	return pDialog;
}

APlomConfirmationMenu* APlomPauseMenu::CreateConfirmation()
{
	// Cleared first so that a failure below leaves null and ShowConfirmation cannot push a dialog
	// from an earlier press.
	m_pConfirmation = TNULL;
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource("confirmation.xur") : TNULL;
	TXUIScene* pScene = pResource != TNULL ? pXUI->CreateScene(pResource, u"Confirmation", TFALSE) : TNULL;
	// A missing scene is reported by its lookup, in this class's name.
	if (pScene == TNULL) return TNULL;
	if (!pScene->IsA(&TGetClass(APlomConfirmationMenu))) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomPauseMenu: \"Confirmation\" of \"confirmation.xur\" is a %s, no confirmation dialog",
		           pScene->GetClass()->GetName());
		return TNULL;
	}
	m_pConfirmation = static_cast<APlomConfirmationMenu*>(pScene);
	if (TXUIScene* pParent = ParentScene()) {
		// Unlinked from its present place before it joins the parent's children, where it becomes
		// a sibling of this menu.
		m_pConfirmation->Unlink();
		pParent->AddChildTail(m_pConfirmation);
	}
	return m_pConfirmation;
}

void APlomPauseMenu::ShowConfirmation()
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (m_pConfirmation == TNULL || pXUI == TNULL) return;
	// The doubling is not repeatable: a dialog at (100, 60) moves to (200, 120), and a second call
	// on it would move it to (400, 240). Each branch of OnPress therefore calls this once after
	// its OpenConfirmation.
	m_pConfirmation->SetPosition(m_pConfirmation->GetX() * 2.0f, m_pConfirmation->GetY() * 2.0f);
	pXUI->PushScene(this, m_pConfirmation);
}

// Asked twice: OnPress chooses the dialog's text by it, and OnConfirm checks again so that a yes
// cannot quit a challenge whose data does not allow it.
TBOOL APlomPauseMenu::CanAbandonChallenge()
{
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	const AChallenge* pChallenge = pChallenges != TNULL ? pChallenges->GetCurrentChallenge() : TNULL;
	return pChallenge != TNULL && pChallenge->GetData() != TNULL &&
	       pChallenge->GetData()->HasFlag(ChallengeData::DATA_Quittable);
}

void APlomPauseMenu::OnConfirm(TBOOL a_bYes)
{
	// A no changes nothing here: the menu stays open and play stays paused.
	if (!a_bYes) return;
	switch (m_eConfirm) {
	case CONFIRM_QUIT:
		RestoreInputAssignment();
		if (AInGameState* pState = PauseInGameState()) pState->RequestExit();
		break;
	case CONFIRM_RESET: {
		if (AInGameState* pState = PauseInGameState()) pState->RestartLevel();
		// The root is told before RequestResume pops it, so the flag is already set when the
		// closing starts.
		MarkConfirmationClosed();
		// UnpauseGame reads this count, so 0 makes it switch the cursors off after the restart,
		// whatever was active before the pause.
		m_iSavedCursors = 0;
		RequestResume();
		break;
	}
	case CONFIRM_CHALLENGE: {
		if (!CanAbandonChallenge()) break;
		if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton()) pChallenges->QuitChallenge(TFALSE);
		MarkConfirmationClosed();
		RequestResume();
		break;
	}
	default: break;
	}
}

void APlomPauseMenu::RequestResume()
{
	// Vision is left before the pop, while the parent and the scene behind it can still be
	// reached.
	if (!PauseIsMultiplayer()) ExitPaintVision();
	TXUI* pXUI = TXUI::GetSingleton();
	if (TXUIScene* pParent = ParentScene(); pXUI != TNULL && pParent != TNULL) pXUI->PopScene(pParent);
}

void APlomPauseMenu::ExitPaintVision()
{
	// Looks at player 0 alone, which suffices because RequestResume calls this outside multiplayer
	// only.
	APlomEntity* pHero = APlayerManager::FindPlayerPlom(0);
	if (pHero == TNULL || !pHero->IsInPlomVision()) return;
	pHero->ClearPlomVision();
	if (APlomAnimationComponent* pAnimation = pHero->GetAnimationComponent())
		pAnimation->SetTargetAlpha(VISION_EXIT_VISIBILITY, VISION_EXIT_RATE);
	ACamera* pCamera = pHero->GetCamera();
	const TBOOL bFollow = pCamera != TNULL && pCamera->IsA(&TGetClass(APlomFollowCamera));
	TASSERT_SITE(bFollow, "pCam->IsA( &TGetClass( APlomFollowCamera ) )", "TASSERT");
	// The assert reports a null camera or one of another class; this test then keeps the cast from
	// being made on it.
	if (bFollow) static_cast<APlomFollowCamera*>(pCamera)->SetVisionExit(TTRUE);

	TXUIScene* pParent = ParentScene();
	TXUIScene* pBack = pParent != TNULL ? pParent->GetBackScene() : TNULL;
	if (pBack == TNULL || !pBack->IsA(&TGetClass(APlomVisionHud))) return;
	// The HUD is taken out of the back chain before it is deleted: parent, HUD, next scene becomes
	// parent, next scene. Deleting it first would leave the parent with a dangling back scene.
	pParent->SetBackScene(pBack->GetBackScene());
	delete pBack;
}

TXUIScene* APlomPauseMenu::ParentScene() const
{
	return dynamic_cast<TXUIScene*>(GetParent());
}

void APlomPauseMenu::MarkConfirmationClosed()
{
	// Needs the in-game root itself, whereas ParentScene accepts a scene of any class.
	APlomInGame* pRoot = dynamic_cast<APlomInGame*>(GetParent());
	TASSERT_SITE(pRoot != TNULL, kPauseParentCheck, "TASSERT");
	if (pRoot != TNULL) pRoot->SetConfirmationClosed(TTRUE);
}
