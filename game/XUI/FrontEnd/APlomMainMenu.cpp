/*
 * Runs the front end's top menu, from looking up its controls to handing over to the next scene.
 * OnCreated finds the controls by id, and later methods compare a pressed control with those
 * pointers, which may be null. The new-item bits live in the profile: the markers are drawn from
 * them around each entry, and a press clears the bit of its item. The back scene tells the ways in
 * apart: without one TransTo starts the backdrop loop, with one OnTransToComplete starts it and
 * prunes the scenes in between.
 */
#include "game/XUI/FrontEnd/APlomMainMenu.h"

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDevice.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "game/App/AAchievements.h"
#include "game/App/AApplication.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/Sound/AGUIMusicController.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/XUI/APlomConfirmationMenu.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/FrontEnd/APlomSplash.h"

using namespace Varen;

TDEFINE_CLASS(APlomMainMenu, APlomMenu);

namespace {

// Without a locale the dialog gets an empty text instead of a null pointer.
const TWCHAR* MainMenuString(TINT a_iId)
{
	T2Locale* pLocale = T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iId) : u"";
}

// Null when the manager, the current profile or its data is missing, so callers test it before
// they clear bits through it.
EnSaveData::ProfileData* MainMenuProfileData()
{
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	APlayerProfile* pProfile = pProfiles != TNULL ? pProfiles->GetCurrentProfile() : TNULL;
	return pProfile != TNULL ? pProfile->GetData() : TNULL;
}

// The walk starts at the inner element's parent, so an element does not hold itself. The inner
// element must not be null.
TBOOL MainMenuHolds(const T2GUIElement* a_pOuter, const T2GUIElement* a_pInner)
{
	for (const T2GUIElement* pParent = a_pInner->GetParent(); pParent != TNULL; pParent = pParent->GetParent())
		if (pParent == a_pOuter) return TTRUE;
	return TFALSE;
}

void MainMenuEnableCursors()
{
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) {
		pGUIManager->EnableCursors(TTRUE, TTRUE);
		pGUIManager->SetPointerInputEnabled(TTRUE);
	}
}

// A missing TXUI counts as a running transition. HandleButtonDown relies on this: it tests here
// before it calls IsPressPending on its own TXUI pointer.
TBOOL MainMenuTransitionRuns()
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI == TNULL || pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL;
}

} // namespace

APlomMainMenu::APlomMainMenu()
    : APlomMenu(NO_MOVIE), m_pStoryButton(TNULL), m_pFreePaintButton(TNULL), m_pNewEntryButton(TNULL),
      m_pNewEntryButtonExt(TNULL), m_pQuitButton(TNULL), m_pFreePaintMarker(TNULL), m_pFlag10Marker(TNULL),
      m_pFlag200Marker(TNULL), m_pToggledControl(TNULL)
{
}

// The class is checked before the cast, so an element of another class under the id ends like a
// missing one: a log line and null.
TXUIControl* APlomMainMenu::FindControl(TINT a_iID)
{
	TXUIElement* pElement = FindChildElementByID(a_iID);
	if (pElement != TNULL && pElement->IsA(&TGetClass(TXUIControl))) return static_cast<TXUIControl*>(pElement);
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "MainMenu: no control with id %d", a_iID);
	return TNULL;
}

// Looks at the direct parent scene on each call and keeps no pointer; callers must handle null.
APlomFrontEnd* APlomMainMenu::GetFrontEnd()
{
	TXUIScene* pParent = GetParentScene();
	return pParent != TNULL && pParent->IsA(&TGetClass(APlomFrontEnd)) ? static_cast<APlomFrontEnd*>(pParent) : TNULL;
}

void APlomMainMenu::OnCreated()
{
	APlomMenu::OnCreated();
	m_pToggledControl = FindControl(ID_TOGGLED);
	m_pFreePaintButton = FindControl(ID_FREE_PAINT);
	m_pNewEntryButton = FindControl(ID_NEW_ENTRY);
	m_pNewEntryButtonExt = FindControl(ID_NEW_ENTRY_EXT);
	m_pQuitButton = FindControl(ID_QUIT);
	if (AAchievements* pAchievements = AAchievements::GetSingleton())
		pAchievements->Evaluate(AAchievements::EVALUATE_ALL);
	m_pStoryButton = FindControl(ID_STORY);
	m_pFreePaintMarker = FindControl(ID_FREE_PAINT_MARKER);
	m_pFlag10Marker = FindControl(ID_FLAG10_MARKER);
	m_pFlag200Marker = FindControl(ID_FLAG200_MARKER);
	ShowMarkers();

	if (m_pToggledControl == TNULL) return;
	// The visibility is flipped, not set: the control ends hidden if the scene file shows it, and
	// shown if the file hides it.
	m_pToggledControl->SetVisible(!m_pToggledControl->IsVisible());
	const TINT iController = TXUI::GetSingleton()->GetDefaultController();
	// The focus moves whenever the toggled control holds it, whichever way the flip went.
	if (m_pStoryButton != TNULL && GetFocusElement(iController) == m_pToggledControl)
		SetControllerFocus(m_pStoryButton, iController);
}

// Each bit must go with the helper of its own word: 0x20 and 0x10 with the plain one, 0x200 with
// the extended one.
void APlomMainMenu::ShowMarkers()
{
	ShowNewFlagIcon(m_pFreePaintMarker, NEWFLAG_FREE_PAINT);
	ShowNewFlagIcon(m_pFlag10Marker, NEWFLAG_ENTRY);
	ShowNewFlagIconExtended(m_pFlag200Marker, NEWFLAGEXT_ENTRY);
}

// Takes the same pairs as ShowMarkers but runs when a transition has completed, whereas
// ShowMarkers runs at creation and as the way back begins.
void APlomMainMenu::RevealMarkers()
{
	RevealNewFlagIcon(m_pFreePaintMarker, NEWFLAG_FREE_PAINT);
	RevealNewFlagIcon(m_pFlag10Marker, NEWFLAG_ENTRY);
	RevealNewFlagIconExtended(m_pFlag200Marker, NEWFLAGEXT_ENTRY);
}

void APlomMainMenu::PlayLoopMovie()
{
	if (APlomFrontEnd* pFrontEnd = GetFrontEnd())
		pFrontEnd->PlayBackgroundMovie(MOVIE_LOOP_MAINMENU, NO_MOVIE, TTRUE, TFALSE, TFALSE);
}

// A press is refused while the idle movie shows. Otherwise the branch for the control does its
// work and the base class still gets the press. The null tests keep a null control from matching a
// button that OnCreated did not find.
TBOOL APlomMainMenu::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	if (m_bIdleMovieShowing) return TFALSE;
	EnSaveData::ProfileData* pData = MainMenuProfileData();
	if (a_pControl != TNULL && (a_pControl == m_pStoryButton || a_pControl == m_pFreePaintButton)) {
		const TBOOL bFreePaint = a_pControl == m_pFreePaintButton;
		// Only this item's bit goes: a word of 0x30 becomes 0x10, so the entry marker stays.
		if (bFreePaint && pData != TNULL) pData->m_uiNewFlags &= ~NEWFLAG_FREE_PAINT;
		// The mode is set before the scene is pushed, so the level selection enters with it in
		// place.
		if (AGameStatus* pStatus = AGameStatus::GetSingleton())
			pStatus->SetLevelMode(bFreePaint ? LEVELMODE_FREE_PAINT : LEVELMODE_STORY);
		ASoundInterface::PlayEvent(SOUNDGROUP_FRONTEND, SOUND_FE_LEVELS);
		OpenLevelSelection();
	}
	else if (a_pControl != TNULL && a_pControl == m_pNewEntryButton) {
		if (pData != TNULL) pData->m_uiNewFlags &= ~NEWFLAG_ENTRY;
	}
	else if (a_pControl != TNULL && a_pControl == m_pNewEntryButtonExt) {
		if (pData != TNULL) pData->m_uiNewFlagsExtended &= ~NEWFLAGEXT_ENTRY;
	}
	else if (a_pControl != TNULL && a_pControl == m_pQuitButton) {
		OpenQuitConfirmation();
	}
	return APlomMenu::OnPress(a_pControl, a_iController);
}

void APlomMainMenu::OpenLevelSelection()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pLevels = pXUI->FindScene(LEVELS_SCENE);
	APlomFrontEnd* pFrontEnd = GetFrontEnd();
	TASSERT_SITE(pFrontEnd != TNULL, "pParentScene->IsA( &TGetClass( APlomFrontEnd ) )", "TASSERT");
	// Both are checked before anything is changed, so a failure leaves the scenes and their
	// transitions as they were.
	if (pLevels == TNULL || pFrontEnd == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "MainMenu: no persistent \"LevelSelection\" scene under the front end; the menu stays");
		return;
	}
	pLevels->SetTransition(TXUIScene::TRANSITION_TO, LEVELS_TRANSITION);
	SetTransitionVariant(LEVELS_TRANSITION_VARIANT);
	// Unlinked first, because an element sits in one child list at a time; the tail then makes it
	// the last of the front end's children.
	pLevels->Unlink();
	pFrontEnd->AddChildTail(pLevels);
	pXUI->PushScene(this, pLevels);
}

// Creates the dialog, fills it and pushes it as a popup. With this menu as its owner, the answer
// arrives in OnConfirm.
void APlomMainMenu::OpenQuitConfirmation()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pScene = pXUI->CreateScene(pXUI->FindResource("confirmation.xur"), u"Confirmation", TFALSE);
	// A missing scene is reported by its lookup, in this class's name.
	if (pScene == TNULL) return;
	if (!pScene->IsA(&TGetClass(APlomConfirmationMenu))) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomMainMenu: \"Confirmation\" of \"confirmation.xur\" is a %s, no confirmation dialog; quit is ignored",
		           pScene->GetClass()->GetName());
		// The scene was created here and handed to nobody, so it is freed here, and unlinked first
		// so that no parent keeps a pointer to it.
		pScene->Unlink();
		delete pScene;
		return;
	}
	APlomConfirmationMenu* pDialog = static_cast<APlomConfirmationMenu*>(pScene);
	if (APlomFrontEnd* pFrontEnd = GetFrontEnd()) {
		pDialog->Unlink();
		pFrontEnd->AddChildTail(pDialog);
	}
	pDialog->SetOwner(this);
	pDialog->SetTitle(MainMenuString(STRING_QUIT_TITLE));
	pDialog->SetMessage(MainMenuString(STRING_QUIT_MESSAGE));
	pXUI->PushPopup(this, pDialog);
}

void APlomMainMenu::EnterAfterLevel(APlomFrontEnd* a_pFrontEnd)
{
	// Set before the splash is looked up, so the transition applies on the failure path too.
	SetTransition(TRANSITION_TO, AFTER_LEVEL_TRANSITION);
	TXUIElement* pSplash = a_pFrontEnd != TNULL ? a_pFrontEnd->FindChildElement(SPLASH_SCENE) : TNULL;
	if (pSplash == TNULL || !pSplash->IsA(&TGetClass(APlomSplash))) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "MainMenu: the front end holds no splash; back leads nowhere");
		return;
	}
	HideSplashBehind(static_cast<APlomSplash*>(pSplash));
	SetBackScene(static_cast<APlomSplash*>(pSplash));
}

void APlomMainMenu::HideSplashBehind(APlomSplash* a_pSplash)
{
	// Shown, the splash would draw its prompt over the menus and its tick would put its title loop
	// back in place of their backdrops; going back to it shows it again.
	a_pSplash->SetVisible(TFALSE);
	a_pSplash->SetFlags(STATE_HIDDEN, XUIFLAGS_STATE_MASK, XUIFLAGS_STATE_SHIFT);
}

void APlomMainMenu::OnConfirm(TBOOL a_bYes)
{
	if (!a_bYes) return;
	if (AApplication* pApplication = AGameStateServices::GetApplication()) pApplication->Destroy();
}

// Back is taken only when no transition runs and no press is pending, so a second press cannot pop
// the menu during a scene change. A back that comes too early goes to the scene's handler like
// other buttons.
TBOOL APlomMainMenu::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (a_iButton == BUTTON_BACK && !MainMenuTransitionRuns() && !pXUI->IsPressPending()) {
		if (APlomFrontEnd* pFrontEnd = GetFrontEnd()) pFrontEnd->PlayNormalFrames();
		pXUI->PopScene(this);
		return TTRUE;
	}
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

void APlomMainMenu::TransTo()
{
	// After a level the menu is the first scene and its loop starts at once.
	if (GetBackScene() == TNULL) PlayLoopMovie();
	// Time gathered before this entry must not count towards the idle timer.
	m_fIdleTime = 0.0f;
	MainMenuEnableCursors();
	TXUIScene::TransTo();
}

void APlomMainMenu::TransBackTo()
{
	MainMenuEnableCursors();
	// The bits are read again because the press that led away may have cleared one.
	ShowMarkers();
	TXUIScene::TransBackTo();
}

void APlomMainMenu::OnTransToComplete()
{
	// The opposite test to the one in TransTo. The older scenes are freed only now, since the
	// transition may still use them while it runs.
	if (GetBackScene() != TNULL) {
		if (AMusicManager* pMusic = AMusicManager::GetSingleton())
			if (AGUIMusicController* pBeat = pMusic->GetGUIMusicController()) pBeat->SetBeatScene(this);
		PlayLoopMovie();
		PruneBackScenes();
	}
	RevealMarkers();
	APlomMenu::OnTransToComplete();
}

// Walks the back chain and deletes as it goes. With a chain of scenes A, B and the splash behind
// the menu, A and B are deleted and the splash becomes the back scene.
void APlomMainMenu::PruneBackScenes()
{
	TXUIScene* pBack = GetBackScene();
	// A scene holding the menu (the root) is not behind it and stays.
	while (pBack != TNULL && !pBack->IsA(&TGetClass(APlomSplash)) && !MainMenuHolds(pBack, this)) {
		// Read before the delete, because the link to the next scene is stored in the scene being
		// freed.
		TXUIScene* pOlder = pBack->GetBackScene();
		pBack->Unlink();
		delete pBack;
		pBack = pOlder;
	}
	// The walk can also end at null or at a scene that holds the menu. The back scene is then
	// cleared, so it never points at a deleted scene.
	const TBOOL bSplash = pBack != TNULL && pBack->IsA(&TGetClass(APlomSplash));
	TASSERT_SITE(bSplash, "m_pBackScene && m_pBackScene->IsA( &TGetClass( APlomSplash ) )", "TASSERT");
	SetBackScene(bSplash ? pBack : TNULL);
}

void APlomMainMenu::OnTransBackToComplete()
{
	RevealMarkers();
	// The scene being left may have put up its own backdrop, so the loop is asked for again.
	PlayLoopMovie();
	APlomMenu::OnTransBackToComplete();
}

void APlomMainMenu::Tick(TFLOAT a_fDeltaTime)
{
	UpdateIdleTimer(a_fDeltaTime);
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomMainMenu::ResumeAfterIdleLevel()
{
	// Set before the base class resumes, so that it runs with the main menu's loop as the current
	// movie.
	if (APlomFrontEnd* pFrontEnd = GetFrontEnd()) pFrontEnd->SetCurrentMovie(MOVIE_LOOP_MAINMENU);
	APlomMenu::ResumeAfterIdleLevel();
}

void APlomMainMenu::SetVisible(TBOOL a_bVisible)
{
	APlomMenu::SetVisible(a_bVisible);
	// Hiding ends here. The steps below run on each call that shows the menu, not just on a change
	// from hidden.
	if (!a_bVisible) return;
	TInputDevice::RestorePlayerDevices();
	if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->SetDefaultController(0);
}
