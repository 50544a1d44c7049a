/*
 * Shows the game options in a tabbed menu, previews volume changes while the sliders move, and
 * writes the options when the player saves. Creation finds the controls, fills them from the
 * current options and links them for navigation; after a tab change LinkTab renews the links that
 * depend on the visible tab. A header press is turned into a left or right command to the tab
 * scene, with pointer input off until OnChildTabChanged reports the new tab. Saving applies the
 * options, then Tick polls the save until OnSaveComplete leaves the menu or shows a failure
 * notice, whose answer leaves it. Leaving restores the volumes held by the options, which drops an
 * unsaved preview. The same scene also works outside the front end, where the movies, frames and
 * music pause are skipped.
 */
#include "game/XUI/FrontEnd/APlomOptionsMenu.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUICheckBox.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUISliderBar.h"
#include "engine/XUI/TXUITabScene.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/MemoryCard/SaveLoad.h"
#include "game/Options/AOptions.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/XUI/APlomConfirmationMenu.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"

using namespace Varen;

TDEFINE_CLASS(APlomOptionsMenu, APlomMenu);

namespace {

// The volume options count in tenths.
constexpr TFLOAT kOptionsVolumeSteps = 10.0f;

// Gives null both for a missing ID and for a control of another class, so a changed scene can't
// lead to a bad cast. The root must not be null.
template <class T>
T* OptionsFindControl(TXUIElement* a_pRoot, TINT a_iID)
{
	TXUIElement* pElement = a_pRoot->FindChildControlByID(a_iID);
	return pElement != TNULL && pElement->IsA(&TGetClass(T)) ? static_cast<T*>(pElement) : TNULL;
}

void OptionsSetPointerInput(TBOOL a_bEnabled)
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI != TNULL && pXUI->GetPointerInputListener() != TNULL)
		pXUI->GetPointerInputListener()->SetEnabled(a_bEnabled);
}

void OptionsPauseMusic(TBOOL a_bPause)
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton())
		pMusic->PauseMusic(a_bPause, APlomOptionsMenu::MUSIC_FADE_TIME);
}

void OptionsPlaySliderSound()
{
	ASoundInterface::PlayEvent(APlomMenu::SOUNDGROUP_GUI, APlomOptionsMenu::SOUND_SLIDER, 0, TTRUE);
}

TBOOL OptionsControllerInRange(TINT a_iController)
{
	// Focus is kept per controller, so an index has to pass this test before it is used to ask for
	// a focus element.
	return a_iController >= 0 && a_iController < TXUIScene::MAXCONTROLLERS;
}

} // namespace

// The base gets no background movie; TransTo and OnTransToComplete start the movies themselves,
// and only under a front end.
APlomOptionsMenu::APlomOptionsMenu()
    : APlomMenu(NO_MOVIE), m_pMusicSlider(TNULL), m_pSFXSlider(TNULL), m_pCameraSpeedSlider(TNULL),
      m_pInvertCheckBox(TNULL), m_pHelpCheckBox(TNULL), m_pSaveButton(TNULL), m_bSaving(TFALSE), m_iLastSFXValue(0),
      m_iLastMusicValue(0), m_iLastCameraSpeedValue(0), m_pTabScene(TNULL), m_apTabHeaders{}, m_pSaveNotice(TNULL)
{
}

APlomOptionsMenu::~APlomOptionsMenu() = default;

TXUIControl* APlomOptionsMenu::GetTabHeader(TINT a_iTab) const
{
	// An index outside the headers gives null.
	return a_iTab >= 0 && a_iTab < NUMTABS ? m_apTabHeaders[a_iTab] : TNULL;
}

// ---- Creation ----

void APlomOptionsMenu::OnCreated()
{
	APlomMenu::OnCreated();
	// The controls come first, since the steps below work on the pointers found here. Each of
	// those steps accepts a null control, so a missing one costs only its own function.
	FindControls();
	ClearTabFocus();
	FillFromOptions();

	// These links stay the same for the life of the menu: the top control of each tab leads up to
	// its header and the bottom one down to the save button. LinkTab handles the opposite
	// directions, which change with the tab.
	SetNavLink(m_pMusicSlider, NAV_UP, m_apTabHeaders[0]);
	SetNavLink(m_pSFXSlider, NAV_DOWN, m_pSaveButton);
	SetNavLink(m_pCameraSpeedSlider, NAV_UP, m_apTabHeaders[1]);
	SetNavLink(m_pInvertCheckBox, NAV_DOWN, m_pSaveButton);
	SetNavLink(m_pHelpCheckBox, NAV_UP, m_apTabHeaders[2]);
	SetNavLink(m_pHelpCheckBox, NAV_DOWN, m_pSaveButton);
	LinkTab(0);

	AGameStateController* pStates = AGameStateController::GetSingleton();
	AGameState* pState = pStates != TNULL ? pStates->GetCurrentGameState() : TNULL;
	// During a game the scene uses its own named transitions, as there is no front end to play
	// movies for it.
	if (pState != TNULL && pState->IsA(&TGetClass(AInGameState))) {
		SetTransition(TRANSITION_TO, u"TransTo");
		SetTransition(TRANSITION_BACKFROM, u"TransBackFrom");
	}
}

void APlomOptionsMenu::FindControls()
{
	m_pMusicSlider = OptionsFindControl<TXUISliderBar>(this, ID_MUSICSLIDER);
	m_pSFXSlider = OptionsFindControl<TXUISliderBar>(this, ID_SFXSLIDER);
	m_pCameraSpeedSlider = OptionsFindControl<TXUISliderBar>(this, ID_CAMERASPEEDSLIDER);
	m_pInvertCheckBox = OptionsFindControl<TXUICheckBox>(this, ID_INVERTCHECKBOX);
	m_pHelpCheckBox = OptionsFindControl<TXUICheckBox>(this, ID_HELPCHECKBOX);
	m_pSaveButton = OptionsFindControl<TXUIControl>(this, ID_SAVEBUTTON);
	m_pTabScene = OptionsFindControl<TXUITabScene>(this, ID_TABSCENE);
	// The header IDs must follow one another in tab order, because the index found here is also
	// the tab number in HeaderIndex and PressHeader.
	for (TINT i = 0; i < NUMTABS; ++i) m_apTabHeaders[i] = OptionsFindControl<TXUIControl>(this, ID_FIRSTTABHEADER + i);

	if (m_pTabScene == TNULL || m_pSaveButton == TNULL || m_pInvertCheckBox == TNULL || m_pHelpCheckBox == TNULL)
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Options: the scene lacks its tab scene, save button or check boxes\n");
}

void APlomOptionsMenu::ClearTabFocus()
{
	if (m_pTabScene == TNULL) return;
	for (TUINT32 i = 0; i < m_pTabScene->GetNumTabs(); ++i) {
		TXUIScene* pTab = m_pTabScene->GetTab(i);
		if (pTab == TNULL) continue;
		// Both the default focus and the focus held for controller 0 are cleared, so that no tab
		// starts with a focused control of its own.
		pTab->SetDefaultFocus(TNULL);
		TXUIElement* pFocus = pTab->GetFocusElement(0);
		if (pFocus == TNULL) continue;
		// The control is told that it lost the focus before the tab forgets it; clearing only the
		// tab's pointer would leave the control in its focused state.
		if (pFocus->IsA(&TGetClass(TXUIControl))) static_cast<TXUIControl*>(pFocus)->SetFocus(TFALSE, TFALSE, TTRUE);
		pTab->SetFocusElement(TNULL, 0);
	}
}

void APlomOptionsMenu::FillFromOptions()
{
	if (AOptions* pOptions = AOptions::GetSingleton()) {
		if (m_pSFXSlider != TNULL) {
			m_pSFXSlider->SetValue(VolumeToSliderValue(pOptions->GetSfxVolume(), m_pSFXSlider->GetRangeMin(),
			                                           m_pSFXSlider->GetRangeMax()));
			// The value is read back from the slider, not taken from the calculation, so the
			// comparison in PreviewVolumes sees no change in the first frame and plays no sound.
			m_iLastSFXValue = m_pSFXSlider->GetValue();
		}
		if (m_pMusicSlider != TNULL) {
			m_pMusicSlider->SetValue(VolumeToSliderValue(pOptions->GetMusicVolume(), m_pMusicSlider->GetRangeMin(),
			                                             m_pMusicSlider->GetRangeMax()));
			m_iLastMusicValue = m_pMusicSlider->GetValue();
		}
		// The box means that help is off, so it takes the opposite of the option; SaveOptions
		// turns it round again.
		if (m_pHelpCheckBox != TNULL) m_pHelpCheckBox->SetChecked(!pOptions->AreHintsShown());
	}
	// The camera shows what the options last gave the follow camera.
	if (m_pCameraSpeedSlider != TNULL) {
		m_pCameraSpeedSlider->SetValue(CameraSpeedToSliderValue(
		    APlomFollowCamera::GetSpeed(), m_pCameraSpeedSlider->GetRangeMin(), m_pCameraSpeedSlider->GetRangeMax()));
		m_iLastCameraSpeedValue = m_pCameraSpeedSlider->GetValue();
	}
	// An invert factor of zero or below shows as checked.
	if (m_pInvertCheckBox != TNULL) m_pInvertCheckBox->SetChecked(APlomFollowCamera::GetInvert() <= 0.0f);
}

// ---- Mapping ----

TINT APlomOptionsMenu::VolumeToSliderValue(TFLOAT a_fVolume, TINT a_iRangeMin, TINT a_iRangeMax)
{
	// The fraction is spread over the slider's range and cut to a whole step. On a range of 0 to
	// 10, a volume of 0.5 gives 5 and 0.55 also gives 5.
	return a_iRangeMin + TINT(TFLOAT(a_iRangeMax - a_iRangeMin) * a_fVolume);
}

TINT APlomOptionsMenu::CameraSpeedToSliderValue(TFLOAT a_fSpeed, TINT a_iRangeMin, TINT a_iRangeMax)
{
	const TFLOAT fMin = APlomFollowCamera::GetMinSpeed();
	const TFLOAT fMax = APlomFollowCamera::GetMaxSpeed();
	// The speed is clamped first, so the result can't leave the slider's range.
	const TFLOAT fSpeed = a_fSpeed < fMin ? fMin : (a_fSpeed > fMax ? fMax : a_fSpeed);
	const TFLOAT fFraction = (fSpeed - fMin) / (fMax - fMin);
	// Rounds to the nearest step, because a speed that came from a slider step may be a hair below
	// it after the float arithmetic, and cutting would move the slider down by one. With speeds
	// from 1 to 3 and a range of 0 to 10, speed 2 gives 5.
	return a_iRangeMin + TINT(std::lround(fFraction * TFLOAT(a_iRangeMax - a_iRangeMin)));
}

TFLOAT APlomOptionsMenu::SliderValueToCameraSpeed(TINT a_iValue, TINT a_iRangeMin, TINT a_iRangeMax)
{
	const TFLOAT fMin = APlomFollowCamera::GetMinSpeed();
	// An empty or reversed range would divide by zero or turn the scale round, so it gives the
	// lowest speed.
	if (a_iRangeMax <= a_iRangeMin) return fMin;
	const TFLOAT fFraction = TFLOAT(a_iValue - a_iRangeMin) / TFLOAT(a_iRangeMax - a_iRangeMin);
	// The inverse of CameraSpeedToSliderValue: with speeds from 1 to 3 and a range of 0 to 10,
	// step 5 gives 1 + 0.5 * 2 = 2.
	return fMin + fFraction * (APlomFollowCamera::GetMaxSpeed() - fMin);
}

// ---- Links ----

void APlomOptionsMenu::SetNavLink(TXUIControl* a_pControl, TINT a_iDirection, TXUIControl* a_pTarget)
{
	if (a_pControl != TNULL) a_pControl->SetNavLink(a_iDirection, a_pTarget);
}

void APlomOptionsMenu::LinkTab(TINT a_iTab)
{
	// Tab 0 is the default here, so an index other than 1 or 2 links the sound sliders.
	TXUIControl* pFirst = m_pMusicSlider;
	TXUIControl* pLast = m_pSFXSlider;
	if (a_iTab == 1) {
		pFirst = m_pCameraSpeedSlider;
		pLast = m_pInvertCheckBox;
	} else if (a_iTab == 2) {
		pFirst = m_pHelpCheckBox;
		pLast = m_pHelpCheckBox;
	}
	// Down from any header enters the visible tab at its top control, and up from the save button
	// enters it at the bottom one. On the help tab both are the same check box.
	for (TXUIControl* pHeader : m_apTabHeaders) SetNavLink(pHeader, NAV_DOWN, pFirst);
	SetNavLink(m_pSaveButton, NAV_UP, pLast);
}

TBOOL APlomOptionsMenu::OnChildTabChanged(TXUIControl* a_pControl)
{
	// Changes reported by another control, or arriving without a tab scene, are left unhandled.
	if (a_pControl == TNULL || a_pControl != m_pTabScene) return TFALSE;
	// Left and right move the sliders again.
	m_pTabScene->SetVerticalTabs(TTRUE);
	// Ends the block that PressHeader set up; pointer input stays off until this notification
	// arrives.
	OptionsSetPointerInput(TTRUE);
	const TUINT32 uiTab = m_pTabScene->GetCurrentTab();
	if (uiTab < TUINT32(NUMTABS)) LinkTab(TINT(uiTab));
	return TTRUE;
}

// ---- Input ----

TINT APlomOptionsMenu::HeaderIndex(const TXUIControl* a_pControl) const
{
	for (TINT i = 0; i < NUMTABS; ++i)
		if (m_apTabHeaders[i] != TNULL && m_apTabHeaders[i] == a_pControl) return i;
	return -1;
}

TBOOL APlomOptionsMenu::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	// The base handles the press first; headers and the save button are then told apart by
	// pointer.
	APlomMenu::OnPress(a_pControl, a_iController);
	if (a_pControl == TNULL) return TFALSE;
	const TINT iHeader = HeaderIndex(a_pControl);
	if (iHeader >= 0) return PressHeader(iHeader, a_iController);
	if (a_pControl == m_pSaveButton) SaveOptions();
	return TFALSE;
}

TBOOL APlomOptionsMenu::PressHeader(TINT a_iHeader, TINT a_iController)
{
	if (m_pTabScene == TNULL) return TFALSE;
	// Done even when the header of the current tab was pressed, so the focus leaves the tab's
	// contents before the early return below.
	TakeTabFocus(a_iController);
	const TUINT32 uiTab = m_pTabScene->GetCurrentTab();
	if (uiTab >= TUINT32(NUMTABS) || TINT(uiTab) == a_iHeader) return TFALSE;

	// The other headers lead to the save button until the new tab is in place.
	for (TINT i = 0; i < NUMTABS; ++i)
		if (i != a_iHeader) SetNavLink(m_apTabHeaders[i], NAV_DOWN, m_pSaveButton);
	// With vertical tabs off, the left or right command sent below changes the tab.
	// OnChildTabChanged switches them on again for the sliders.
	m_pTabScene->SetVerticalTabs(TFALSE);
	// Keeps the pointer from pressing anything while the tabs are changing and the links are
	// provisional.
	OptionsSetPointerInput(TFALSE);
	// The header just after the current tab is one step right, the one before it one step left
	// (which reaches the last tab from the first only when the tab scene wraps).
	const TINT iCommand = a_iHeader == TINT((uiTab + 1) % NUMTABS) ? BUTTON_RIGHT : BUTTON_LEFT;
	// The modulo lets the step right wrap: with three tabs, header 0 pressed on tab 2 gives (2 +
	// 1) % 3 = 0 and goes right, while header 2 pressed on tab 0 goes left.
	return m_pTabScene->HandleButtonDown(iCommand, a_iController);
}

void APlomOptionsMenu::TakeTabFocus(TINT a_iController)
{
	// The caller has already checked m_pTabScene. Only the focus of the controller that pressed is
	// released.
	TXUIScene* pTab = m_pTabScene->GetCurrentTabScene();
	if (pTab == TNULL || !OptionsControllerInRange(a_iController)) return;
	TXUIElement* pFocus = pTab->GetFocusElement(a_iController);
	if (pFocus == TNULL) return;
	if (pFocus->IsA(&TGetClass(TXUIControl))) static_cast<TXUIControl*>(pFocus)->SetFocus(TFALSE, TFALSE, TTRUE);
	pTab->SetFocusElement(TNULL, a_iController);
}

// ---- Saving ----

void APlomOptionsMenu::SaveOptions()
{
	AOptions* pOptions = AOptions::GetSingleton();
	if (pOptions == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Options: no options to save\n");
		return;
	}
	// The volume setters take the slider's whole steps, unlike ApplyVolumes, which takes
	// fractions.
	if (m_pMusicSlider != TNULL) pOptions->SetMusicVolume(m_pMusicSlider->GetValue());
	if (m_pSFXSlider != TNULL) pOptions->SetSfxVolume(m_pSFXSlider->GetValue());
	if (m_pCameraSpeedSlider != TNULL)
		pOptions->SetCameraSpeed(SliderValueToCameraSpeed(m_pCameraSpeedSlider->GetValue(),
		                                                  m_pCameraSpeedSlider->GetRangeMin(),
		                                                  m_pCameraSpeedSlider->GetRangeMax()));
	if (m_pInvertCheckBox != TNULL) pOptions->SetCameraInverted(m_pInvertCheckBox->IsChecked());
	// A checked box hides the hints.
	if (m_pHelpCheckBox != TNULL) pOptions->SetHintsShown(!m_pHelpCheckBox->IsChecked());
	// The options are put to use before the save starts, so they hold for this session even if
	// writing them fails.
	pOptions->Apply(TFALSE);

	// Must be set before the save begins: OnSaveComplete asserts it, and it is also called
	// directly below when there is no save object.
	m_bSaving = TTRUE;
	// Keeps the player in the menu until the save has a result; OnSaveComplete enables the button
	// again.
	if (m_pBackButton != TNULL) m_pBackButton->SetEnabled(TFALSE);
	SaveLoad* pSaveLoad = SaveLoad::GetInstance();
	if (pSaveLoad == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Options: there is no save/load object to save the options with\n");
		// Takes the same path as a failed save, so the player sees the notice and the menu still
		// closes.
		OnSaveComplete(SaveLoad::RESULT_FAILED);
		return;
	}
	pSaveLoad->SetRequester(this);
	pSaveLoad->Save(0);
}

void APlomOptionsMenu::OnSaveComplete(TINT a_iResult)
{
	TASSERT_SITE(TTRUE == m_bSaving, "TTRUE == m_bSaving", "TASSERT");
	m_bSaving = TFALSE;
	// Comes before Leave, which works by pressing this very button.
	if (m_pBackButton != TNULL) m_pBackButton->SetEnabled(TTRUE);
	if (AOptions* pOptions = AOptions::GetSingleton()) pOptions->Apply(TFALSE);
	if (a_iResult != SaveLoad::RESULT_OK) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR,
		           "Options: saving the options failed (result %d); they stay in use until the game ends\n",
		           a_iResult);
		// While the notice is up the menu stays open, and OnConfirm does the leaving. If the
		// notice can't be shown, the menu leaves at once so that the player isn't stuck.
		if (ShowSaveNotice()) return;
	}
	Leave();
}

TBOOL APlomOptionsMenu::ShowSaveNotice()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource(SAVE_NOTICE_FILE) : TNULL;
	TXUIScene* pNotice = pResource != TNULL ? pXUI->CreateSceneByIndex(pResource, 0) : TNULL;
	// A missing scene is reported by its lookup, in this class's name.
	if (pNotice == TNULL) return TFALSE;
	TXUIElement* pConfirm = pNotice->FindChildControl(u"Confirm");
	// A notice without a usable answer control could not be closed by the player, so it is ended
	// and reported as not shown.
	if (pConfirm == TNULL || !pConfirm->IsA(&TGetClass(APlomSaveLoadConfirm))) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Options: the notice \"%s\" has no \"Confirm\"\n", SAVE_NOTICE_FILE);
		pNotice->RequestEnd();
		return TFALSE;
	}
	APlomSaveLoadConfirm* pAnswer = static_cast<APlomSaveLoadConfirm*>(pConfirm);
	if (T2Locale* pLocale = T2Locale::GetSingleton()) {
		pAnswer->SetText(pLocale->GetString(STRING_SAVE_FAILED), -1);
		TXUIElement* pOk = pNotice->FindChildControl(u"Ok");
		if (pOk != TNULL) static_cast<TXUIControl*>(pOk)->SetText(pLocale->GetString(STRING_OK), -1);
	}
	pAnswer->SetOwner(this);
	// Marks the notice as open before it is pushed; OnConfirm does nothing without it.
	m_pSaveNotice = pNotice;
	pXUI->PushPopup(this, pNotice);
	return TTRUE;
}

void APlomOptionsMenu::OnConfirm(TBOOL)
{
	if (m_pSaveNotice == TNULL) return;
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pNotice = m_pSaveNotice;
	// Cleared before the scene is popped, so a second answer finds no notice and can't leave
	// twice. The answer itself is ignored, as both lead out of the menu.
	m_pSaveNotice = TNULL;
	if (pXUI != TNULL) pXUI->PopScene(pNotice);
	Leave();
}

void APlomOptionsMenu::Leave()
{
	// Leaving goes through the back button's own press, so it takes the same way as a player
	// pressing back. Without that button the menu stays.
	if (m_pBackButton != TNULL) m_pBackButton->OnPressEvent();
}

// ---- Frame ----

void APlomOptionsMenu::Tick(TFLOAT a_fDeltaTime)
{
	if (m_bSaving) {
		SaveLoad* pSaveLoad = SaveLoad::GetInstance();
		if (pSaveLoad != TNULL) {
			pSaveLoad->Update(a_fDeltaTime);
			// RESULT_NONE means the save is still running. OnSaveComplete clears m_bSaving, so a
			// result is handled once.
			if (pSaveLoad->GetResult() != SaveLoad::RESULT_NONE) OnSaveComplete(pSaveLoad->GetResult());
		}
	}
	PreviewVolumes();
	UpdateCameraSpeedSound();
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomOptionsMenu::PreviewVolumes()
{
	// Both sliders are needed, because ApplyVolumes takes the two volumes together even when just
	// one has moved.
	if (m_pMusicSlider == TNULL || m_pSFXSlider == TNULL) return;
	const TINT iSFX = m_pSFXSlider->GetValue();
	const TINT iMusic = m_pMusicSlider->GetValue();
	TBOOL bChanged = TFALSE;
	// Only the effects slider plays a sound here, as a sample of the effects volume; a change of
	// the music is heard in the music.
	if (iSFX != m_iLastSFXValue) {
		OptionsPlaySliderSound();
		m_iLastSFXValue = iSFX;
		bChanged = TTRUE;
	}
	if (iMusic != m_iLastMusicValue) {
		m_iLastMusicValue = iMusic;
		bChanged = TTRUE;
	}
	// Heard at once, written only by the save.
	AOptions* pOptions = AOptions::GetSingleton();
	if (bChanged && pOptions != TNULL)
		pOptions->ApplyVolumes(TTRUE, TFLOAT(iSFX) / kOptionsVolumeSteps, TFLOAT(iMusic) / kOptionsVolumeSteps);
}

void APlomOptionsMenu::UpdateCameraSpeedSound()
{
	// The camera speed has no preview, so a move gives just the slider sound; the speed itself is
	// handed over by SaveOptions.
	if (m_pCameraSpeedSlider == TNULL || m_pCameraSpeedSlider->GetValue() == m_iLastCameraSpeedValue) return;
	OptionsPlaySliderSound();
	m_iLastCameraSpeedValue = m_pCameraSpeedSlider->GetValue();
}

// ---- Transitions ----

APlomFrontEnd* APlomOptionsMenu::GetFrontEndParent()
{
	TXUIScene* pParent = GetParentScene();
	// Null when the menu is opened from somewhere other than the front end, for example during a
	// game. The transitions use this to skip their front-end steps.
	return pParent != TNULL && pParent->IsA(&TGetClass(APlomFrontEnd)) ? static_cast<APlomFrontEnd*>(pParent) : TNULL;
}

void APlomOptionsMenu::TransTo()
{
	if (APlomFrontEnd* pFrontEnd = GetFrontEndParent()) {
		// The transition movie plays first and names the loop as its follower; OnTransToComplete
		// then starts the loop as a repeating movie.
		pFrontEnd->PlayBackgroundMovie(MOVIE_TRANS_TO, MOVIE_LOOP, TFALSE, TFALSE, TFALSE);
		pFrontEnd->PlaySlideDownFrames();
		OptionsPauseMusic(TTRUE);
	}
	TXUIScene::TransTo();
}

void APlomOptionsMenu::OnTransToComplete()
{
	ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	// The loading loop plays behind the options while the music is paused.
	if (pLoader != TNULL && pLoader->IsLoadingLoopLoaded()) pLoader->StartLoadingLoop();
	if (APlomFrontEnd* pFrontEnd = GetFrontEndParent())
		pFrontEnd->PlayBackgroundMovie(MOVIE_LOOP, NO_MOVIE, TTRUE, TFALSE, TFALSE);
	APlomMenu::OnTransToComplete();
}

void APlomOptionsMenu::TransBackFrom()
{
	if (APlomFrontEnd* pFrontEnd = GetFrontEndParent()) {
		pFrontEnd->PlaySlideUpFrames();
		pFrontEnd->PlayBackgroundMovie(MOVIE_BACK, MOVIE_BACK_AUDIO, TFALSE, TFALSE, TFALSE);
		// Undoes the pause made in TransTo; both depend on the same parent test, so they stay
		// paired.
		OptionsPauseMusic(TFALSE);
	}
	if (AOptions* pOptions = AOptions::GetSingleton())
		pOptions->ApplyVolumes(TTRUE, pOptions->GetSfxVolume(), pOptions->GetMusicVolume());
	// The counterpart of the loop started in OnTransToComplete.
	if (ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton()) pLoader->StopLoadingLoop();
	APlomMenu::TransBackFrom();
}

void APlomOptionsMenu::OnTransBackToComplete()
{
	APlomMenu::OnTransBackToComplete();
	// Without a save under way there is nothing to finish, and OnSaveComplete would fail its
	// assertion. Otherwise the save ends with the result it has now, or as failed when the save
	// object is gone.
	if (!m_bSaving) return;
	SaveLoad* pSaveLoad = SaveLoad::GetInstance();
	OnSaveComplete(pSaveLoad != TNULL ? pSaveLoad->GetResult() : SaveLoad::RESULT_FAILED);
}
