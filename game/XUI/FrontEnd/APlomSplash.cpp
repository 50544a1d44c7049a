/*
 * Runs the title screen from the first key or pad press to the main menu. Tick drives it: it
 * collects the result of a running save, keeps the title movie going, polls for a press and, once
 * m_bProceed is set, calls Proceed. A used save slot leads straight to the main menu; an unused
 * one is first filled with a default profile and saved, and a successful save sets m_bProceed
 * again without another press. The Nunchuk warning and the quit question both answer through
 * OnConfirm, which tells them apart by m_bControllerWarningOpen.
 */
#include "game/XUI/FrontEnd/APlomSplash.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Input/TInputInterface.h"
#include "engine/Input/TInputWiinDeviceController.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TString16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "game/App/AAchievements.h"
#include "game/App/AApplication.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Locale/ALocaleFormat.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/SaveLoad.h"
#include "game/Movie/AMoviePlayer.h"
#include "game/XUI/APlomConfirmationMenu.h"
#include "game/XUI/APlomCursorTrail.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"

using namespace Varen;

TDEFINE_CLASS(APlomSplash, APlomMenu);

// Static, so a splash created later in the same run does not warn again.
TBOOL APlomSplash::s_bControllerWarningShown = TFALSE;

namespace {

// The keys that proceed: every code from KEY_ESCAPE to KEY_F15.
constexpr TINT kSplashFirstKey = TInputDeviceKeyboard::KEY_ESCAPE;
constexpr TINT kSplashLastKey = 0x2005C;

constexpr TINT s_aiSplashButtons[] = {
    TInputDeviceController::BUTTON_CONTEXT_1, TInputDeviceController::BUTTON_CONTEXT_2,
    TInputDeviceController::BUTTON_CONTEXT_3, TInputDeviceController::BUTTON_CONTEXT_4,
    TInputDeviceController::BUTTON_SELECT,    TInputDeviceController::BUTTON_START,
};

const TWCHAR* SplashString(TINT a_iId)
{
	T2Locale* pLocale = T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iId) : u"";
}

// A range test: it holds only while the transition states stay contiguous in the enum, with
// STATE_TRANSFROM first and STATE_TRANSBACKTO last.
TBOOL SplashIsTransitionState(TUINT32 a_uiState)
{
	return a_uiState >= TXUIElement::STATE_TRANSFROM && a_uiState <= TXUIElement::STATE_TRANSBACKTO;
}

TXUIControl* SplashControl(TXUIElement* a_pElement)
{
	return a_pElement != TNULL && a_pElement->IsA(&TGetClass(TXUIControl)) ? static_cast<TXUIControl*>(a_pElement)
	                                                                       : TNULL;
}

// The walk starts at the inner element's parent, so an element does not hold itself; a_pInner must
// not be null.
TBOOL SplashHolds(const T2GUIElement* a_pOuter, const T2GUIElement* a_pInner)
{
	for (const T2GUIElement* pParent = a_pInner->GetParent(); pParent != TNULL; pParent = pParent->GetParent())
		if (pParent == a_pOuter) return TTRUE;
	return TFALSE;
}

TInputDeviceController* SplashAttachedPad(TInputInterface* a_pInput, TINT a_iIndex)
{
	TInputDeviceController* pPad = a_pInput->GetDeviceByIndex<TInputDeviceController>(a_iIndex);
	return pPad != TNULL && pPad->IsConnected() ? pPad : TNULL;
}

} // namespace

// The proceed delay starts out already expired, so a proceed that no press has timed still acts in
// its first Tick.
APlomSplash::APlomSplash()
    : APlomMenu(NO_MOVIE), m_bProceed(TFALSE), m_bShowDone(TFALSE), m_pPromptElement(TNULL), m_fProceedDelay(-1.0f),
      m_fPromptTimer(0.0f), m_bShowStarted(TFALSE), m_bSaving(TFALSE), m_bProfileCreated(TFALSE), m_oSlotBackup(),
      m_bControllerWarningOpen(TFALSE), m_pControllerWarning(TNULL), m_pInfoLabel(TNULL), m_wszInfoText{}, m_wszProfileName{}
{
}

void APlomSplash::OnCreated()
{
	APlomMenu::OnCreated();
	// Either lookup may come back null; the code using these elements checks for that.
	m_pPromptElement = FindChildElementByID(ID_PROMPT);
	m_pInfoLabel = FindChildElement(u"XuiLabel1");
	if (TXUIControl* pLabel = SplashControl(m_pInfoLabel)) {
		// The language's text takes only its one number, and is cut to the buffer.
		ALocaleFormat::FormatInt(m_wszInfoText, INFO_TEXT_SIZE, SplashString(STRING_INFO), INFO_NUMBER);
		pLabel->SetText(m_wszInfoText, -1);
		pLabel->SetScale(2.0f, 2.0f);
	}
}

// A missing UI system counts as blocked. Code reached from Tick and HandleButtonDown relies on
// this and uses the TXUI singleton without a check of its own.
TBOOL APlomSplash::IsInputBlocked() const
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI == TNULL || pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL ||
	       pXUI->IsPressPending();
}

void APlomSplash::Tick(TFLOAT a_fDeltaTime)
{
	// During a scene change or a pending press only the base scene runs: a save's result, the
	// prompt timer and the proceed delay all wait.
	if (IsInputBlocked()) {
		TXUIScene::Tick(a_fDeltaTime);
		return;
	}

	if (m_bSaving) {
		// Without a save/load object nothing can be written: as a failed save.
		SaveLoad* pSaveLoad = SaveLoad::GetInstance();
		if (pSaveLoad != TNULL) pSaveLoad->Update(a_fDeltaTime);
		const TINT iResult = pSaveLoad != TNULL ? pSaveLoad->GetResult() : SaveLoad::RESULT_FAILED;
		if (iResult != SaveLoad::RESULT_NONE) OnSaveComplete(iResult);
	}
	// Set by a successful save, perhaps just above, so the menu can open in this same Tick.
	if (m_bProfileCreated) m_bProceed = TTRUE;

	UpdateTitleMovie();
	// m_bShowStarted keeps a timeline that has not begun yet from passing for one that has
	// finished.
	if (m_bShowStarted && !GetTimelineControl()->IsPlaying()) m_bShowDone = TTRUE;
	if (!m_bProceed && m_bShowDone && !SplashIsTransitionState(GetState()) && !m_bIdleMovieShowing) PollInput();
	// Drops a press polled while the save is running; otherwise Proceed would run before the
	// save's result is known.
	if (m_bSaving) m_bProceed = TFALSE;

	if (m_bProceed) {
		// A press sets the delay to 0, so with a frame time of 0.016 it drops to -0.016 and
		// Proceed runs in the Tick that polled the press.
		m_fProceedDelay -= a_fDeltaTime;
		if (m_fProceedDelay <= 0.0f) Proceed();
	}
	else {
		m_fPromptTimer += a_fDeltaTime;
		if (m_fPromptTimer > PROMPT_PULSE_TIME) {
			// Restarts from zero instead of carrying the excess over, so a long frame causes one
			// pulse and not several.
			m_fPromptTimer = 0.0f;
			if (m_pPromptElement != TNULL) m_pPromptElement->PlayNamedFrameRangeByName(u"Incorrect", u"EndIncorrect");
		}
	}
	UpdateIdleTimer(a_fDeltaTime);
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomSplash::UpdateTitleMovie()
{
	// Restarted whenever the title loop stops or another movie took its place.
	APlomFrontEnd* pFrontEnd = GetFrontEnd();
	// The cut counts as the title too, since the loop is queued behind it and must not be started
	// early.
	const TBOOL bTitleShowing = pFrontEnd != TNULL && pFrontEnd->IsBackgroundMoviePlaying() &&
	                            (pFrontEnd->GetCurrentMovie() == MOVIE_LOOP_TITLE ||
	                             pFrontEnd->GetCurrentMovie() == MOVIE_CUT_TITLE);
	// The idle movie is not a title movie, so it needs its own test or it would be replaced at
	// once.
	if (bTitleShowing || m_bIdleMovieShowing) return;
	if (pFrontEnd != TNULL) pFrontEnd->PlayBackgroundMovie(MOVIE_LOOP_TITLE, NO_MOVIE, TTRUE, TFALSE, TFALSE);
	PlayNamedFrameRangeByName(u"Show", u"EndShow");
	m_bShowStarted = TTRUE;
}

// The keyboard is searched before the pads, and the pads by index; the first button that is down
// and not claimed elsewhere wins. With no such press the default Press is returned, and PollInput
// goes by its m_bFound.
APlomSplash::Press APlomSplash::PollPress(TInputInterface* a_pInput)
{
	Press oPress;
	if (a_pInput == TNULL) return oPress;
	if (TInputDeviceKeyboard* pKeyboard = a_pInput->GetDeviceByIndex<TInputDeviceKeyboard>(0)) {
		for (TINT iKey = kSplashFirstKey; iKey <= kSplashLastKey; ++iKey) {
			if (!pKeyboard->IsDown(iKey) || pKeyboard->IsPressClaimed(iKey)) continue;
			oPress.m_bFound = TTRUE;
			// A key press speaks for pad 0, which becomes player 0's device if it is attached.
			oPress.m_pDevice = SplashAttachedPad(a_pInput, 0);
			return oPress;
		}
	}
	// The count covers registered devices, not just attached pads, so an index without a pad is
	// skipped.
	const TINT iNumDevices = TInputDevice::GetRegisteredDeviceCount();
	for (TINT i = 0; i < iNumDevices; ++i) {
		TInputDeviceController* pPad = SplashAttachedPad(a_pInput, i);
		if (pPad == TNULL) continue;
		for (TINT iButton : s_aiSplashButtons) {
			if (!pPad->IsDown(iButton) || pPad->IsPressClaimed(iButton)) continue;
			oPress.m_bFound = TTRUE;
			oPress.m_pDevice = pPad;
			return oPress;
		}
	}
	return oPress;
}

void APlomSplash::PollInput()
{
	TInputInterface* pInput = TInputInterface::GetSingleton();
	if (pInput == TNULL) return;
	const TINT iNumDevices = TInputDevice::GetRegisteredDeviceCount();
	// Opening the warning sets the flag, which also ends this loop: several pads without a Nunchuk
	// give one warning.
	for (TINT i = 0; i < iNumDevices && !s_bControllerWarningShown; ++i) {
		TInputDeviceController* pPad = SplashAttachedPad(pInput, i);
		if (pPad != TNULL && pPad->IsA(&TGetClass(TInputWiinDeviceController)) &&
		    !static_cast<TInputWiinDeviceController*>(pPad)->HasNunchuk())
			OpenControllerWarning();
	}

	const Press oPress = PollPress(pInput);
	if (!oPress.m_bFound) return;
	m_bProceed = TTRUE;
	m_fProceedDelay = 0.0f;
	// A key with no pad 0 leaves player 0's device as it was.
	if (oPress.m_pDevice != TNULL) TInputDevice::SetDeviceForPlayer(0, oPress.m_pDevice);
}

void APlomSplash::OpenControllerWarning()
{
	// Set before the scene is created, so a missing scene is not looked up again on every Tick.
	s_bControllerWarningShown = TTRUE;
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pWarning = pXUI->CreateSceneByIndex(pXUI->FindResource("saveloadconfirm2.xur"), 0);
	// A missing scene is reported by its lookup, in this class's name.
	if (pWarning == TNULL) return;
	m_bControllerWarningOpen = TTRUE;
	m_pControllerWarning = pWarning;
	// Scaled to nothing, the button is not seen but stays in the scene, where it can still be
	// found by its id.
	if (TXUIElement* pOk = pWarning->FindChildElement(u"Ok")) pOk->SetScale(0.0f, 0.0f);
	TXUIElement* pConfirm = pWarning->FindChildElement(u"Confirm");
	if (pConfirm != TNULL && pConfirm->IsA(&TGetClass(APlomSaveLoadConfirm))) {
		APlomSaveLoadConfirm* pDialog = static_cast<APlomSaveLoadConfirm*>(pConfirm);
		pDialog->SetText(SplashString(STRING_NUNCHUK_WARNING), -1);
		// Makes the splash the receiver of the answer, which arrives in OnConfirm.
		pDialog->SetOwner(this);
	}
	else {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Splash: the Nunchuk warning has no \"Confirm\" dialog");
	}
	if (TXUIControl* pOk = SplashControl(pWarning->FindChildElement(u"Ok"))) pOk->SetText(SplashString(STRING_OK), -1);
	pXUI->PushPopup(TNULL, pWarning);
}

TBOOL APlomSplash::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	if (IsInputBlocked()) return TFALSE;
	// The question is opened first, and the press still goes on to the base scene, whose result is
	// returned.
	if (a_iButton == BUTTON_BACK) OpenQuitConfirmation();
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

void APlomSplash::OpenQuitConfirmation()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pScene = pXUI->CreateScene(pXUI->FindResource("confirmation.xur"), u"Confirmation", TFALSE);
	// A missing scene is reported by its lookup, in this class's name.
	if (pScene == TNULL) return;
	if (!pScene->IsA(&TGetClass(APlomConfirmationMenu))) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomSplash: \"Confirmation\" of \"confirmation.xur\" is a %s, no confirmation dialog; back is ignored",
		           pScene->GetClass()->GetName());
		// The scene was created here and is not pushed, so it has to be disposed of here: taken
		// out of the tree first, then deleted.
		pScene->Unlink();
		delete pScene;
		return;
	}
	APlomConfirmationMenu* pDialog = static_cast<APlomConfirmationMenu*>(pScene);
	// Moves the dialog under the splash's own parent, making it a sibling of the splash instead of
	// leaving it where CreateScene put it.
	if (TXUIScene* pParent = GetParentScene()) {
		pDialog->Unlink();
		pParent->AddChildTail(pDialog);
	}
	pDialog->SetOwner(this);
	pDialog->SetTitle(SplashString(STRING_QUIT_TITLE));
	pDialog->SetMessage(SplashString(STRING_QUIT_MESSAGE));
	pXUI->PushPopup(this, pDialog);
}

void APlomSplash::OnConfirm(TBOOL a_bYes)
{
	// Must come before the quit handling: any answer to the warning, yes included, only closes it.
	// Without this branch a yes there would shut down the application.
	if (m_bControllerWarningOpen) {
		if (m_pControllerWarning != TNULL) TXUI::GetSingleton()->PopPopup(m_pControllerWarning);
		m_pControllerWarning = TNULL;
		m_bControllerWarningOpen = TFALSE;
		return;
	}
	if (!a_bYes) return;
	if (AApplication* pApplication = AGameStateServices::GetApplication()) pApplication->Destroy();
}

// May run twice for one press. With an unused slot the first run clears m_bProceed, so that it is
// not repeated while the save is under way, and starts the save; after a success Tick calls it
// again, and the slot now in use leads to the main menu.
void APlomSplash::Proceed()
{
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	if (pProfiles == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Splash: no profile manager; the splash stays");
		m_bProceed = TFALSE;
		return;
	}
	pProfiles->SetCurrentSaveSlot(s_iSaveSlot);
	if (pProfiles->IsProfileInUse(s_iSaveSlot)) {
		OpenMainMenu();
		return;
	}
	m_bProceed = TFALSE;
	CreateDefaultProfile();
}

void APlomSplash::OpenMainMenu()
{
	if (AAchievements* pAchievements = AAchievements::GetSingleton()) pAchievements->Reset();
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pActive = pXUI->GetActiveScene();
	const TBOOL bFrontEnd = pActive != TNULL && pActive->IsA(&TGetClass(APlomFrontEnd));
	TASSERT_SITE(bFrontEnd, "pActiveScene->IsA( &TGetClass( APlomFrontEnd ) )", "TASSERT");
	if (bFrontEnd) {
		const TString16 strName = APlayerProfileManager::GetSingleton()->GetCurrentProfileName();
		// The buffer size passed is one more than the name length, leaving room for the
		// terminator; a null name is shown as an empty one.
		T2String16::CopySafe(m_wszProfileName, strName.GetString() != TNULL ? strName.GetString() : u"",
		                    EnSaveData::NAME_LENGTH + 1);
		static_cast<APlomFrontEnd*>(pActive)->SetProfileNameText(m_wszProfileName);
	}

	TXUIScene* pMainMenu = pXUI->CreateSceneByIndex(pXUI->FindResource("mainmenu.xur"), 0);
	if (pMainMenu == TNULL) {
		// Reported by its lookup, in this class's name: the splash stays.
		m_bProceed = TFALSE;
		return;
	}
	// Started only now that the menu exists, so a failed lookup above leaves the title movie
	// playing.
	if (APlomFrontEnd* pFrontEnd = GetFrontEnd())
		pFrontEnd->PlayBackgroundMovie(MOVIE_TRANS_MAINMENU, MOVIE_LOOP_MAINMENU, TFALSE, TFALSE, TFALSE);
	m_bSaving = TFALSE;
	m_bProfileCreated = TFALSE;
	// The menu becomes a sibling of the splash, so that it has the same parent scene.
	if (TXUIScene* pParent = GetParentScene()) {
		pMainMenu->Unlink();
		pParent->AddChildTail(pMainMenu);
	}
	// With both flags cleared, a splash that is returned to waits for its show range and for a new
	// press.
	m_bProceed = TFALSE;
	m_bShowDone = TFALSE;
	APlomCursorTrail::ResetAll();
	pXUI->PushScene(this, pMainMenu);
}

// The assertion reports a bad index, and the test below still turns it into null; valid slots run
// from 0 to SAVEGAME_SLOT_COUNT - 1. Callers must also expect null when there is no application or
// save data.
EnSaveData::SaveGameSlot* APlomSplash::GetSaveSlot(TINT a_iSlot)
{
	TASSERT_SITE(a_iSlot >= 0 && a_iSlot < EnSaveData::SAVEGAME_SLOT_COUNT,
	             "iSlot >= 0 && iSlot < EnSaveData::SAVEGAME_SLOT_COUNT", "TASSERT");
	AApplication* pApplication = AGameStateServices::GetApplication();
	EnSaveData* pSaveData = pApplication != TNULL ? pApplication->GetSaveData() : TNULL;
	if (pSaveData == TNULL || a_iSlot < 0 || a_iSlot >= EnSaveData::SAVEGAME_SLOT_COUNT) return TNULL;
	return pSaveData->GetSlot(a_iSlot);
}

void APlomSplash::CreateDefaultProfile()
{
	// A second start during a save would overwrite the backup with the half-made profile.
	if (m_bSaving) return;
	EnSaveData::SaveGameSlot* pSlot = GetSaveSlot(s_iSaveSlot);
	if (pSlot == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Splash: no save buffer; no profile is made");
		return;
	}
	TASSERT_SITE(!pSlot->IsUsed(), "TFALSE == pSlot->m_bUsedSlot", "TASSERT");
	// Taken before the slot is touched, so that a failed save can put back exactly what was there.
	std::memcpy(&m_oSlotBackup, pSlot, sizeof(m_oSlotBackup));

	pSlot->m_oData.Reset();
	pSlot->m_bUsedSlot = 1;
	// Clears the whole field, so nothing of an older name remains behind the shorter copy.
	std::memset(pSlot->m_oData.m_wszName, 0, sizeof(pSlot->m_oData.m_wszName));
	T2String16::CopySafe(pSlot->m_oData.m_wszName, DEFAULT_PROFILE_NAME, EnSaveData::NAME_LENGTH);

	SaveLoad* pSaveLoad = SaveLoad::GetInstance();
	if (pSaveLoad != TNULL) pSaveLoad->SetRequester(this);
	// Set even without a save/load object: the next unblocked Tick then takes the save as failed,
	// and OnSaveComplete restores the slot.
	m_bSaving = TTRUE;
	// Keeps the back button off while the save runs; a failure turns it on again.
	SetBackButtonEnabled(TFALSE);
	if (pSaveLoad != TNULL) pSaveLoad->Save(0);
}

void APlomSplash::OnSaveComplete(TINT a_iResult)
{
	TASSERT_SITE(TTRUE == m_bSaving, "TTRUE == m_bSaving", "TASSERT");
	m_bSaving = TFALSE;
	if (a_iResult == SaveLoad::RESULT_OK) {
		// In memory the profile takes the scene's id; the file keeps the default name until the
		// next save writes it.
		const TWCHAR* wszId = GetID() != TNULL ? GetID() : u"";
		if (APlomFrontEnd* pFrontEnd = GetFrontEnd()) pFrontEnd->SetProfileNameText(wszId);
		if (APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton())
			pProfiles->SetCurrentProfileName(wszId);
		// The menu is not opened from here; Tick turns this flag into m_bProceed.
		m_bProfileCreated = TTRUE;
		return;
	}
	SetBackButtonEnabled(TTRUE);
	AApplication* pApplication = AGameStateServices::GetApplication();
	const TINT iSlot = pApplication != TNULL ? pApplication->GetCurrentSaveSlot() : s_iSaveSlot;
	// The save failed, so the default profile is taken out of memory again. m_bProceed stays
	// clear, and a new press tries once more.
	if (EnSaveData::SaveGameSlot* pSlot = GetSaveSlot(iSlot)) std::memcpy(pSlot, &m_oSlotBackup, sizeof(m_oSlotBackup));
}

void APlomSplash::SetBackButtonEnabled(TBOOL a_bEnabled)
{
	if (m_pBackButton != TNULL) m_pBackButton->SetEnabled(a_bEnabled);
}

// Null when the parent scene is missing or of another class, so each caller checks the result.
APlomFrontEnd* APlomSplash::GetFrontEnd()
{
	TXUIScene* pParent = GetParentScene();
	return pParent != TNULL && pParent->IsA(&TGetClass(APlomFrontEnd)) ? static_cast<APlomFrontEnd*>(pParent) : TNULL;
}

void APlomSplash::PlayTitleCut()
{
	// Stops whatever movie is still running before the cut starts, with the title loop queued
	// behind it.
	if (AMoviePlayer* pMovies = AMoviePlayer::GetSingleton()) pMovies->StopMovie();
	if (APlomFrontEnd* pFrontEnd = GetFrontEnd())
		pFrontEnd->PlayBackgroundMovie(MOVIE_CUT_TITLE, MOVIE_LOOP_TITLE, TFALSE, TFALSE, TFALSE);
}

void APlomSplash::TransTo()
{
	// Time counted before the splash was entered must not bring the idle movie on early.
	m_fIdleTime = 0.0f;
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) {
		pGUIManager->EnableCursors(TTRUE, TTRUE);
		pGUIManager->SetPointerInputEnabled(TTRUE);
	}
	PlayTitleCut();
	TXUIScene::TransTo();
}

void APlomSplash::TransBackTo()
{
	m_fIdleTime = 0.0f;
	PlayTitleCut();
	// Coming back, the splash's timeline still stands where it was left, so it is rewound before
	// the transition starts.
	ResetTimeline();
	TXUIScene::TransBackTo();
}

// Once the splash is fully shown, the scenes it was reached from are deleted, so there is no way
// back to them. The chain is followed from the nearest to the oldest and stops at the first scene
// that contains the splash, since deleting that one would destroy the tree this object lives in.
void APlomSplash::OnTransToComplete()
{
	TXUIScene* pBack = GetBackScene();
	while (pBack != TNULL) {
		// A scene holding the splash is not behind it.
		if (SplashHolds(pBack, this)) break;
		// Read before the delete, because the link to the older scene is lost with its owner.
		TXUIScene* pOlder = pBack->GetBackScene();
		pBack->Unlink();
		delete pBack;
		pBack = pOlder;
	}
	// The back link may still point at a deleted scene, so it is cleared before the base class
	// runs.
	SetBackScene(TNULL);
	APlomMenu::OnTransToComplete();
}
