/*
 * Gives menus their interface sounds, ties them to the music beat and runs the idle cycle that
 * leads to the attract movie. Presses, checks and focus moves go through GetInterfaceSound, which
 * picks a sound from the element's type and the loaded sound groups. A finished transition
 * resolves the parent scene, and only under a front end does the menu take the beat, play frames
 * and start its movie. UpdateIdleTimer moves through counting, fading and showing, held in two
 * flags, and pointer input switched off at the fade is switched on again by either way back. The
 * new-flag helpers work on the current profile's data.
 */
#include "game/XUI/APlomMenu.h"

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Input/TInputInterface.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIBackButton.h"
#include "engine/XUI/TXUIButton.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUIRadioButton.h"
#include "engine/XUI/TXUIText.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/MemoryCard/APlayerProfile.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/Movie/AMoviePlayer.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/Sound/AMusicManager.h"
#include "game/XUI/APlomConfirmationMenu.h"
#include "game/XUI/FrontEnd/APlomDeleteProfileMenu.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"

using namespace Varen;

TDEFINE_CLASS(APlomMenu, TXUIScene);

namespace {

// The fade calls and the IsFading wait must name the same viewport, or the idle cycle would wait
// on a fade it did not start.
constexpr TINT kMenuFadeViewport = 0;

// Keys of keyboard 0 that count as activity for the idle timer; the first two also end the
// attract movie.
constexpr TINT s_aiMenuIdleKeys[] = {
    TInputDeviceKeyboard::KEY_RETURN, TInputDeviceKeyboard::KEY_ESCAPE, TInputDeviceKeyboard::KEY_LEFT,
    TInputDeviceKeyboard::KEY_RIGHT,  TInputDeviceKeyboard::KEY_UP,     TInputDeviceKeyboard::KEY_DOWN,
};
// Counts leading entries of s_aiMenuIdleKeys, so RETURN and ESCAPE must stay at the front of that
// array; reordering it changes which keys end the movie.
constexpr TINT s_iMenuMovieEndKeys = 2;

constexpr TINT s_aiMenuMovieEndButtons[] = {
    TInputDeviceController::BUTTON_CONTEXT_1,
    TInputDeviceController::BUTTON_CONTEXT_2,
    TInputDeviceController::BUTTON_START,
};

// Null counts as "not of that class", so callers can pass the result of a failed lookup straight
// in.
TBOOL MenuIsA(const TObject* a_pObject, const TClass* a_pClass)
{
	return a_pObject != TNULL && a_pObject->IsA(a_pClass);
}

// Tests whether a key is held now, not whether it was just pressed, so a key kept down counts on
// each call. A missing input interface or keyboard reads as nothing held.
TBOOL MenuKeyboardHolds(const TINT* a_piKeys, TINT a_iNumKeys)
{
	TInputInterface* pInput = TInputInterface::GetSingleton();
	if (pInput == TNULL) return TFALSE;
	TInputDeviceKeyboard* pKeyboard = pInput->GetDeviceByIndex<TInputDeviceKeyboard>(0);
	if (pKeyboard == TNULL) return TFALSE;
	for (TINT i = 0; i < a_iNumKeys; ++i)
		if (pKeyboard->IsDown(a_piKeys[i])) return TTRUE;
	return TFALSE;
}

// Asks pads by rising index until the interface returns null, which is the loop's only end without
// a held button. A disconnected pad is skipped rather than ending the search, so pad 1 still
// counts when pad 0 is unplugged.
TBOOL MenuControllerHoldsMovieEnd()
{
	TInputInterface* pInput = TInputInterface::GetSingleton();
	if (pInput == TNULL) return TFALSE;
	for (TINT i = 0;; ++i) {
		TInputDeviceController* pPad = pInput->GetDeviceByIndex<TInputDeviceController>(i);
		if (pPad == TNULL) return TFALSE;
		if (!pPad->IsConnected()) continue;
		for (TINT iButton : s_aiMenuMovieEndButtons)
			if (pPad->IsDown(iButton)) return TTRUE;
	}
}

void MenuSetPointerInput(TBOOL a_bEnabled)
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI != TNULL && pXUI->GetPointerInputListener() != TNULL)
		pXUI->GetPointerInputListener()->SetEnabled(a_bEnabled);
}

void MenuSetCanvasVisible(TBOOL a_bVisible)
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI != TNULL && pXUI->GetCanvas() != TNULL) pXUI->GetCanvas()->SetVisible(a_bVisible);
}

void MenuPauseMusic(TBOOL a_bPause, TFLOAT a_fFadeTime)
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->PauseMusic(a_bPause, a_fFadeTime);
}

AGUIMusicController* MenuMusicController()
{
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	return pMusic != TNULL ? pMusic->GetGUIMusicController() : TNULL;
}

// Elements outside these three classes are silent. A back button must pass this test too before
// GetInterfaceSound gives it its own sound.
TBOOL MenuIsSoundControl(const TXUIElement* a_pElement)
{
	return MenuIsA(a_pElement, &TGetClass(TXUIButton)) || MenuIsA(a_pElement, &TGetClass(TXUIListItem)) ||
	       MenuIsA(a_pElement, &TGetClass(TXUIRadioButton));
}

// The loader tells which sound groups are present; without a loader nothing plays.
void MenuPlayInterfaceSound(APlomMenu::SOUNDKIND a_eKind, TXUIElement* a_pElement)
{
	ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	TINT iGroup = 0;
	TINT iSound = 0;
	if (pLoader != TNULL && APlomMenu::GetInterfaceSound(a_eKind, a_pElement, pLoader->IsFrontEndLoaded(),
	                                                     pLoader->IsGUILoaded(), iGroup, iSound))
		ASoundInterface::PlayEvent(iGroup, iSound, 0, TTRUE);
}

// Null when there is no manager or no current profile; the icon methods then leave their control
// as it was.
APlayerProfile::ProfileData* MenuProfileData()
{
	APlayerProfileManager* pManager = APlayerProfileManager::GetSingleton();
	APlayerProfile* pProfile = pManager != TNULL ? pManager->GetCurrentProfile() : TNULL;
	return pProfile != TNULL ? pProfile->GetData() : TNULL;
}

// A set reveal bit means the icon still waits for its reveal, so it is hidden even though the item
// is new. With flag 0x4, new flags 0x6 and reveal flags 0x4 the icon is hidden; once the reveal
// flags are 0 the same call shows it.
void MenuShowNewFlagIcon(TXUIControl* a_pControl, TUINT32 a_uiFlag, TUINT32 a_uiNewFlags, TUINT32 a_uiRevealFlags)
{
	if (a_pControl == TNULL) return;
	if (a_uiRevealFlags & a_uiFlag)
		a_pControl->SetVisible(TFALSE);
	else
		a_pControl->SetVisible((a_uiNewFlags & a_uiFlag) != 0);
}

// Shows an icon that MenuShowNewFlagIcon held back. The reveal bit is cleared through the
// reference, in the profile data itself, so a second call returns early and the animation runs
// once. The asserts expect the item to be flagged new and the control to be hidden still, which is
// why Show has to come before Reveal.
void MenuRevealNewFlagIcon(TXUIControl* a_pControl, TUINT32 a_uiFlag, TUINT32 a_uiNewFlags, TUINT32& a_ruiRevealFlags,
                           const TCHAR* a_szNewCheck)
{
	if (a_pControl == TNULL || (a_ruiRevealFlags & a_uiFlag) == 0) return;
	a_ruiRevealFlags &= ~a_uiFlag;
	TASSERT_SITE((a_uiNewFlags & a_uiFlag) != 0, a_szNewCheck, "TASSERT");
	TASSERT_SITE(TFALSE == a_pControl->IsVisible(), "TFALSE == a_pControl->IsVisible()", "TASSERT");
	a_pControl->SetVisible(TTRUE);
	TXUIElement* pVisual = a_pControl->GetVisual();
	TXUIElement* pReveal = pVisual != TNULL ? pVisual->FindChildElement(u"Reveal") : TNULL;
	// Without a "Reveal" child the icon simply shows.
	if (pReveal != TNULL) pReveal->PlayNamedFrameRangeByName(u"Reveal", u"EndReveal");
}

} // namespace

APlomMenu::APlomMenu() : APlomMenu(NO_MOVIE)
{
}

// The parent stays null until a transition completes; until then UpdateIdleTimer does nothing and
// LeaveBeatScene has nothing to give up.
APlomMenu::APlomMenu(TINT8 a_iBackgroundMovie)
    : m_fIdleTime(0.0f), m_bIdleMovieShowing(TFALSE), m_bFadingToIdleMovie(TFALSE),
      m_iBackgroundMovie(a_iBackgroundMovie), m_pParentScene(TNULL)
{
}

void APlomMenu::OnCreated()
{
	TXUIScene::OnCreated();
	SetBackButtonTexts(this);
}

TBOOL APlomMenu::OnPress(TXUIControl* a_pControl, TINT)
{
	if (!m_bIdleMovieShowing) PlayPressSound(a_pControl);
	return TFALSE;
}

TBOOL APlomMenu::OnChildSetFocus(TXUIControl* a_pControl)
{
	// While the attract movie shows, focus moves neither sound nor touch the idle count.
	if (!m_bIdleMovieShowing) {
		PlayFocusSound(a_pControl);
		m_fIdleTime = 0.0f;
	}
	return TFALSE;
}

TBOOL APlomMenu::OnChildCheck(TXUIControl* a_pControl)
{
	if (!m_bIdleMovieShowing) PlayPressSound(a_pControl);
	return TFALSE;
}

void APlomMenu::TransFrom()
{
	// Must run before the next menu enters from its own completed transition. If that menu took
	// the beat first, the assert in LeaveBeatScene would fail and its registration would be wiped.
	LeaveBeatScene();
	TXUIScene::TransFrom();
}

void APlomMenu::TransBackFrom()
{
	LeaveBeatScene();
	TXUIScene::TransBackFrom();
}

void APlomMenu::OnTransToComplete()
{
	if (APlomFrontEnd* pFrontEnd = GetFrontEndParent()) {
		EnterBeatScene();
		// A confirmation dialog leaves the front end's frames as they are when it opens; the way
		// back in OnTransBackToComplete has no such exception.
		if (!IsA(&TGetClass(APlomConfirmationMenu))) PlayNormalFrames(pFrontEnd);
		StartOwnBackgroundMovie(pFrontEnd);
	}
	TXUIScene::OnTransToComplete();
}

void APlomMenu::OnTransBackToComplete()
{
	if (APlomFrontEnd* pFrontEnd = GetFrontEndParent()) {
		PlayNormalFrames(pFrontEnd);
		EnterBeatScene();
		StartOwnBackgroundMovie(pFrontEnd);
	}
	TXUIScene::OnTransBackToComplete();
}

void APlomMenu::OnMusicBeat()
{
}

void APlomMenu::OnConfirm(TBOOL)
{
}

// Called once the fade to the movie is over and the movie has started. ResumeAfterIdleLevel undoes
// these steps, so an override of one needs a matching override of the other.
void APlomMenu::SuspendForIdleLevel()
{
	MenuSetCanvasVisible(TFALSE);
	MenuPauseMusic(TTRUE, 0.0f);
	m_bIdleMovieShowing = TTRUE;
	m_bFadingToIdleMovie = TFALSE;
	// The finished fade-out is cleared here, so the darkened viewport does not stay on during the
	// movie.
	if (AGameStateController* pController = AGameStateController::GetSingleton())
		pController->SetFadeAlpha(0.0f, kMenuFadeViewport);
	SetVisible(TFALSE);
	if (APlomFrontEnd* pFrontEnd = FrontEndOf(m_pParentScene)) pFrontEnd->SetCursorTrailsVisible(TFALSE);
}

void APlomMenu::ResumeAfterIdleLevel()
{
	MenuSetCanvasVisible(TTRUE);
	MenuSetPointerInput(TTRUE);
	SetVisible(TTRUE);
	if (APlomFrontEnd* pFrontEnd = FrontEndOf(m_pParentScene)) {
		// UpdateIdleTimer stopped the background movie before the attract movie, so the one the
		// front end still names as current is started again.
		if (pFrontEnd->GetCurrentMovie() != NO_MOVIE)
			pFrontEnd->PlayBackgroundMovie(pFrontEnd->GetCurrentMovie(), NO_MOVIE, TTRUE, TTRUE, TFALSE);
		// The pending press and the short input block keep the button that ended the movie from
		// also acting on the menu. UpdateIdleTimer also stands still while the press is pending.
		if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->SetPressPending(TTRUE);
		pFrontEnd->SetInputBlockTime(IDLE_RETURN_BLOCK_TIME);
		pFrontEnd->SetCursorTrailsVisible(TTRUE);
	}
	m_bIdleMovieShowing = TFALSE;
	m_bFadingToIdleMovie = TFALSE;
	MenuPauseMusic(TFALSE, IDLE_RETURN_MUSIC_FADE);
	m_fIdleTime = 0.0f;
}

void APlomMenu::UpdateIdleTimer(TFLOAT a_fDeltaTime)
{
	TXUI* pXUI = TXUI::GetSingleton();
	AMoviePlayer* pMovies = AMoviePlayer::GetSingleton();
	AGameStateController* pController = AGameStateController::GetSingleton();
	// The parent scene is filled by the first completed transition, so a menu that has not arrived
	// yet never counts idle time.
	if (m_pParentScene == TNULL || pXUI == TNULL || pMovies == TNULL || pController == TNULL) return;
	// Transitions and pending presses freeze all three states, not just the count; the time
	// gathered so far is kept.
	if (pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL || pXUI->IsPressPending()) return;

	if (m_bFadingToIdleMovie) {
		// The switch waits for the full fade, so the background movie is not seen stopping.
		if (pController->IsFading(kMenuFadeViewport)) return;
		APlomFrontEnd* pFrontEnd = FrontEndOf(m_pParentScene);
		if (pFrontEnd != TNULL) pFrontEnd->StopBackgroundMovie();
		if (pMovies->PlayMovie(IDLE_MOVIE, 0, 0))
			SuspendForIdleLevel();
		else
			ReturnFromFailedIdleMovie(pFrontEnd);
		return;
	}

	if (m_bIdleMovieShowing) {
		// The movie ran to its end by itself, so there is nothing to stop before returning.
		if (!pMovies->IsMoviePlaying()) {
			ResumeAfterIdleLevel();
			return;
		}
		if (MenuKeyboardHolds(s_aiMenuIdleKeys, s_iMenuMovieEndKeys) || MenuControllerHoldsMovieEnd()) {
			pMovies->StopMovie();
			ResumeAfterIdleLevel();
		}
		return;
	}

	// Another movie pauses the count without resetting it.
	if (pMovies->IsMoviePlaying()) return;
	// The reset comes before the addition, so with a key held the count stays at one frame's time.
	// Steps of 0.5 s with no key held and no focus move reach the 60 s limit on the 120th call.
	if (MenuKeyboardHolds(s_aiMenuIdleKeys, TINT(TARRAYSIZE(s_aiMenuIdleKeys)))) m_fIdleTime = 0.0f;
	m_fIdleTime += a_fDeltaTime;
	if (m_fIdleTime >= IDLE_TIMEOUT) {
		m_fIdleTime = 0.0f;
		pController->FadeOut(IDLE_FADE_TIME, kMenuFadeViewport);
		// From the next call on, the fading branch takes over. Pointer input is off from here
		// until ResumeAfterIdleLevel or ReturnFromFailedIdleMovie turns it on.
		m_bFadingToIdleMovie = TTRUE;
		MenuSetPointerInput(TFALSE);
	}
}

// Picks a sound id for each group first, then the group, with the front end winning when both are
// loaded. An id of -1 means the GUI group has no such sound. A back button press gives group 2,
// sound 62 with the front end loaded, but is silent with only the GUI group. On false the two
// outputs are left untouched.
TBOOL APlomMenu::GetInterfaceSound(SOUNDKIND a_eKind, TXUIElement* a_pElement, TBOOL a_bFrontEndLoaded,
                                   TBOOL a_bGUILoaded, TINT& a_riGroup, TINT& a_riSound)
{
	if (!MenuIsSoundControl(a_pElement)) return TFALSE;
	TINT iFrontEnd = SOUND_FE_PRESS;
	TINT iGUI = SOUND_GUI_PRESS;
	switch (a_eKind) {
	case SOUNDKIND_PRESS:
		if (a_pElement->IsA(&TGetClass(TXUIBackButton))) {
			iFrontEnd = SOUND_FE_BACK;
			iGUI = -1;
		}
		break;
	case SOUNDKIND_FOCUS:
		if (!a_pElement->IsEnabled() || !a_pElement->IsVisible()) return TFALSE;
		iFrontEnd = SOUND_FE_FOCUS;
		iGUI = SOUND_GUI_FOCUS;
		break;
	case SOUNDKIND_REFUSED:
		// Unlike focus, a refusal does not ask whether the element is enabled, so a disabled but
		// visible control can still sound it.
		if (!a_pElement->IsVisible()) return TFALSE;
		iFrontEnd = SOUND_FE_REFUSED;
		iGUI = -1;
		break;
	}
	if (a_bFrontEndLoaded) {
		a_riGroup = SOUNDGROUP_FRONTEND;
		a_riSound = iFrontEnd;
		return TTRUE;
	}
	if (a_bGUILoaded && iGUI != -1) {
		a_riGroup = SOUNDGROUP_GUI;
		a_riSound = iGUI;
		return TTRUE;
	}
	return TFALSE;
}

void APlomMenu::PlayPressSound(TXUIElement* a_pElement)
{
	MenuPlayInterfaceSound(SOUNDKIND_PRESS, a_pElement);
}

void APlomMenu::PlayFocusSound(TXUIElement* a_pElement)
{
	MenuPlayInterfaceSound(SOUNDKIND_FOCUS, a_pElement);
}

void APlomMenu::PlayRefusedSound(TXUIElement* a_pElement)
{
	MenuPlayInterfaceSound(SOUNDKIND_REFUSED, a_pElement);
}

// The climb starts at the parent, so the menu itself is never taken for the "FrontEnd" scene.
TXUIScene* APlomMenu::FindFrontEndScene(const TWCHAR* a_wszID)
{
	TXUIScene* pScene = GetParentScene();
	while (pScene != TNULL && !HasID(pScene, u"FrontEnd")) pScene = pScene->GetParentScene();
	TASSERT_SITE(pScene != TNULL, "pParentScene != TNULL", "TASSERT");
	return pScene != TNULL ? FindSceneByID(pScene, a_wszID) : TNULL;
}

// The start element itself is not tested. The search also goes down through elements that are not
// scenes, and a matching scene is returned before its own children are looked at.
TXUIScene* APlomMenu::FindSceneByID(TXUIElement* a_pScene, const TWCHAR* a_wszID)
{
	if (a_pScene == TNULL || a_wszID == TNULL) return TNULL;
	for (T2GUIElement* pChild = a_pScene->GetFirstChild(); pChild != TNULL; pChild = a_pScene->GetNextChild(pChild)) {
		// The flag has to be checked before the cast, since the child list can hold plain
		// T2GUIElement objects.
		if (!pChild->GetFlag(T2GUIElement::FLAGS_XUIELEMENT)) continue;
		TXUIElement* pElement = static_cast<TXUIElement*>(pChild);
		if (pElement->IsA(&TGetClass(TXUIScene)) && HasID(pElement, a_wszID)) return static_cast<TXUIScene*>(pElement);
		if (TXUIScene* pFound = FindSceneByID(pElement, a_wszID)) return pFound;
	}
	return TNULL;
}

void APlomMenu::SetBackButtonTexts(TXUIElement* a_pElement)
{
	if (a_pElement == TNULL) return;
	for (T2GUIElement* pChild = a_pElement->GetFirstChild(); pChild != TNULL; pChild = a_pElement->GetNextChild(pChild)) {
		if (!pChild->GetFlag(T2GUIElement::FLAGS_XUIELEMENT)) continue;
		TXUIElement* pElement = static_cast<TXUIElement*>(pChild);
		// Scenes are tried as well as back buttons, because SetBackButtonText decides by the
		// visual's ID and not by the control's class.
		if (pElement->IsA(&TGetClass(TXUIScene)) || pElement->IsA(&TGetClass(TXUIBackButton)))
			SetBackButtonText(static_cast<TXUIControl*>(pElement));
		SetBackButtonTexts(pElement);
	}
}

void APlomMenu::ShowNewFlagIcon(TXUIControl* a_pControl, TUINT32 a_uiNewFlag)
{
	if (APlayerProfile::ProfileData* pData = MenuProfileData())
		MenuShowNewFlagIcon(a_pControl, a_uiNewFlag, pData->m_uiNewFlags, pData->m_uiRevealFlags);
}

void APlomMenu::RevealNewFlagIcon(TXUIControl* a_pControl, TUINT32 a_uiNewFlag)
{
	if (APlayerProfile::ProfileData* pData = MenuProfileData())
		MenuRevealNewFlagIcon(a_pControl, a_uiNewFlag, pData->m_uiNewFlags, pData->m_uiRevealFlags,
		                      "pProfile->GetData()->GetNewFlag( a_uiNewFlag )");
}

void APlomMenu::ShowNewFlagIconExtended(TXUIControl* a_pControl, TUINT32 a_uiNewFlag)
{
	if (APlayerProfile::ProfileData* pData = MenuProfileData())
		MenuShowNewFlagIcon(a_pControl, a_uiNewFlag, pData->m_uiNewFlagsExtended, pData->m_uiRevealFlagsExtended);
}

void APlomMenu::RevealNewFlagIconExtended(TXUIControl* a_pControl, TUINT32 a_uiNewFlag)
{
	if (APlayerProfile::ProfileData* pData = MenuProfileData())
		MenuRevealNewFlagIcon(a_pControl, a_uiNewFlag, pData->m_uiNewFlagsExtended, pData->m_uiRevealFlagsExtended,
		                      "pProfile->GetData()->GetNewFlag_extended( a_uiNewFlag )");
}

APlomFrontEnd* APlomMenu::FrontEndOf(TXUIScene* a_pScene)
{
	return MenuIsA(a_pScene, &TGetClass(APlomFrontEnd)) ? static_cast<APlomFrontEnd*>(a_pScene) : TNULL;
}

// Caches the direct parent only. A menu nested deeper below the front end gets null here, though
// FindFrontEndScene would still find the root.
APlomFrontEnd* APlomMenu::GetFrontEndParent()
{
	if (m_pParentScene == TNULL) m_pParentScene = GetParentScene();
	return FrontEndOf(m_pParentScene);
}

void APlomMenu::EnterBeatScene()
{
	if (AGUIMusicController* pBeat = MenuMusicController()) pBeat->SetBeatScene(this);
}

// Reads the cached parent without filling it: a menu that never completed a transition never
// entered, so it must not clear another's registration.
void APlomMenu::LeaveBeatScene()
{
	if (FrontEndOf(m_pParentScene) == TNULL) return;
	AGUIMusicController* pBeat = MenuMusicController();
	if (pBeat == TNULL) return;
	TASSERT_SITE(pBeat->GetBeatScene() == this,
	             "AMusicManager::GetSingleton()->GetGUIMusicController()->GetBeatScene() == this", "TASSERT");
	pBeat->SetBeatScene(TNULL);
}

void APlomMenu::PlayNormalFrames(APlomFrontEnd* a_pFrontEnd)
{
	// The delete-profile menu keeps the front end's frames as they stand, both on entry and on
	// return.
	if (IsA(&TGetClass(APlomDeleteProfileMenu))) return;
	a_pFrontEnd->PlayNormalFrames();
}

void APlomMenu::StartOwnBackgroundMovie(APlomFrontEnd* a_pFrontEnd)
{
	// A menu without its own movie leaves the front end's current one alone.
	if (m_iBackgroundMovie != NO_MOVIE)
		a_pFrontEnd->PlayBackgroundMovie(m_iBackgroundMovie, NO_MOVIE, TTRUE, TFALSE, TFALSE);
}

// Undoes what the idle cycle had already done: the viewport was faded out, pointer input was off
// and the background movie was stopped. The canvas and music need nothing, as SuspendForIdleLevel
// did not run.
void APlomMenu::ReturnFromFailedIdleMovie(APlomFrontEnd* a_pFrontEnd)
{
	TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomMenu: the attract movie \"%s\" did not start; back to the menu", IDLE_MOVIE);
	m_bFadingToIdleMovie = TFALSE;
	m_fIdleTime = 0.0f;
	if (AGameStateController* pController = AGameStateController::GetSingleton())
		pController->FadeIn(IDLE_FADE_TIME, kMenuFadeViewport);
	MenuSetPointerInput(TTRUE);
	if (a_pFrontEnd != TNULL && a_pFrontEnd->GetCurrentMovie() != NO_MOVIE)
		a_pFrontEnd->PlayBackgroundMovie(a_pFrontEnd->GetCurrentMovie(), NO_MOVIE, TTRUE, TFALSE, TFALSE);
}

TBOOL APlomMenu::HasID(const TXUIElement* a_pElement, const TWCHAR* a_wszID)
{
	return a_pElement->GetID() != TNULL && T2String16::CompareNoCase(a_pElement->GetID(), a_wszID) == 0;
}

void APlomMenu::SetBackButtonText(TXUIControl* a_pControl)
{
	TXUIElement* pVisual = a_pControl->GetVisual();
	// The visual's ID is compared with exact case here, unlike HasID, which ignores case.
	if (pVisual == TNULL || pVisual->GetID() == TNULL || T2String16::Compare(pVisual->GetID(), u"XuiBackButton") != 0)
		return;
	TXUIElement* pText = pVisual->FindChildElement(u"XuiText1");
	T2Locale* pLocale = T2Locale::GetSingleton();
	if (MenuIsA(pText, &TGetClass(TXUIText)) && pLocale != TNULL)
		static_cast<TXUIText*>(pText)->SetText(pLocale->GetString(STRING_BACK));
}
