/*
 * Lets the players browse the multiplayer arenas in a carousel and starts the chosen one. The
 * carousel's focussed item is the common key: it selects the row of s_aArenas and the bit in the
 * profile's unlocked, new and reveal masks. Arrow presses and left or right input scroll the
 * carousel and then refresh the texts and the new marker. Pressing the selection checks the entry
 * with IsOffered and passes it to StartLevel, which hands the arena to the running game or to the
 * menu state, depending on where the scene was opened.
 */
#include "game/XUI/FrontEnd/Multiplayer/APlomMPLevelSelection.h"

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDevice.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIScene.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/AXUIState.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/XUI/ElementTypes/APlomCarouselList.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/FrontEnd/APlomLevelSelection.h"

using namespace Varen;

TDEFINE_CLASS(APlomMPLevelSelection, APlomMenu);

// A row's position is also its carousel entry and its bit in the profile's masks, so reordering
// rows would shift what a saved profile has unlocked. Row 4, for example, is MP_Test_Oneway with
// name string 155, description string 405, game type 1 and mask 1 << 4 = 16.
const APlomMPLevelSelection::Arena APlomMPLevelSelection::s_aArenas[NUM_LEVELS] = {
    {"MP_Test_Walkways", 154, 403, 0}, {"MP_Test_Walkways", 154, 405, 1}, {"MP_Test_Walkways", 154, 404, 2},
    {"MP_Test_Oneway", 155, 403, 0},   {"MP_Test_Oneway", 155, 405, 1},   {"MP_Test_Oneway", 155, 404, 2},
    {"MP_Coliseum", 156, 403, 0},      {"MP_Coliseum", 156, 404, 2},      {"MP_Tower_of_Power", 160, 403, 0},
};

namespace {

// A negative id, a missing locale or a failed lookup all give an empty string, so the text
// controls are never handed null.
const TWCHAR* MPLevelSelectionString(TINT a_iId)
{
	T2Locale* pLocale = T2Locale::GetSingleton();
	const TWCHAR* wszText = pLocale != TNULL && a_iId >= 0 ? pLocale->GetString(a_iId) : TNULL;
	return wszText != TNULL ? wszText : u"";
}

// Null when there is no profile manager or no current profile; callers must allow for both.
EnSaveData::ProfileData* MPLevelSelectionProfile()
{
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	APlayerProfile* pProfile = pProfiles != TNULL ? pProfiles->GetCurrentProfile() : TNULL;
	return pProfile != TNULL ? pProfile->GetData() : TNULL;
}

AGameState* MPLevelSelectionCurrentState()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	return pController != TNULL ? pController->GetCurrentGameState() : TNULL;
}

} // namespace

// Climbs from the active scene to its outermost parent, which tells StartLevel whether the front
// end or the game is underneath. Null when no scene is active.
const TWCHAR* APlomMPLevelSelection::TopLevelSceneID()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pScene = pXUI != TNULL ? pXUI->GetActiveScene() : TNULL;
	while (pScene != TNULL && pScene->GetParentScene() != TNULL) pScene = pScene->GetParentScene();
	return pScene != TNULL ? pScene->GetID() : TNULL;
}

namespace {

// Accepts null, and guards the casts to APlomFrontEnd, since this scene can also be opened over a
// running game.
TBOOL MPLevelSelectionIsFrontEnd(const TXUIScene* a_pScene)
{
	return a_pScene != TNULL && a_pScene->IsA(&TGetClass(APlomFrontEnd));
}

} // namespace

// The controls stay null until OnCreated finds them.
APlomMPLevelSelection::APlomMPLevelSelection()
    : APlomMenu(MOVIE_LOOP), m_pTitleText(TNULL), m_pDescriptionText(TNULL), m_pBackArrow(TNULL),
      m_pForwardArrow(TNULL), m_pCarousel(TNULL), m_pSelection(TNULL), m_pNewMarker(TNULL)
{
}

TXUIScene* APlomMPLevelSelection::Open(TXUIScene* a_pFrom, TBOOL a_bHide)
{
	TXUI* pXUI = TXUI::GetSingleton();
	// Each step depends on the one before, so a missing singleton or resource ends as a null
	// scene, and pXUI is known to be valid past the check below.
	TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource(RESOURCE) : TNULL;
	TXUIScene* pScene = pResource != TNULL ? pXUI->CreateSceneByIndex(pResource, 0) : TNULL;
	// A missing scene is reported by its lookup, in this class's name.
	if (pScene == TNULL) return TNULL;
	if (a_bHide) pScene->SetVisible(TFALSE);
	TXUIScene* pParent = a_pFrom != TNULL ? a_pFrom->GetParentScene() : TNULL;
	if (pParent != TNULL) {
		// The new scene is taken out of its present place and made a sibling of the scene it was
		// opened from. This comes before the push because TransTo reads the parent scene to find
		// the front end.
		pScene->Unlink();
		pParent->AddChildTail(pScene);
	}
	pXUI->PushScene(a_pFrom, pScene);
	return pScene;
}

TXUIControl* APlomMPLevelSelection::FindControl(TINT a_iID)
{
	TXUIElement* pElement = FindChildElementByID(a_iID);
	if (pElement == TNULL || !pElement->IsControl()) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Multiplayer level selection: no control with id %d", a_iID);
		return TNULL;
	}
	return static_cast<TXUIControl*>(pElement);
}

// Falls back to the first entry when there is no carousel.
TINT APlomMPLevelSelection::CurrentEntry()
{
	return m_pCarousel != TNULL ? m_pCarousel->GetFocussedItem() : 0;
}

// False for any other kind of device, and also when the cursor or its device is missing.
TBOOL APlomMPLevelSelection::IsCursorDeviceKeyOrPad()
{
	AGUIManager* pGUI = AGUIManager::GetSingleton();
	AGUICursor* pCursor = pGUI != TNULL ? pGUI->GetCursor() : TNULL;
	TInputDevice* pDevice = pCursor != TNULL ? pCursor->GetDevice() : TNULL;
	return pDevice != TNULL &&
	       (pDevice->IsA(&TGetClass(TInputDeviceKeyboard)) || pDevice->IsA(&TGetClass(TInputDeviceController)));
}

void APlomMPLevelSelection::OnCreated()
{
	m_pDescriptionText = FindControl(ID_DescriptionText);
	m_pTitleText = FindControl(ID_TitleText);
	m_pForwardArrow = FindControl(ID_ForwardArrow);
	m_pBackArrow = FindControl(ID_BackArrow);
	TXUIControl* pCarousel = FindControl(ID_Carousel);
	// The id alone does not prove the type, so the control is cast only after the class check;
	// otherwise the menu runs without a carousel and logs it.
	m_pCarousel = pCarousel != TNULL && pCarousel->IsA(&TGetClass(APlomCarouselList)) ? static_cast<APlomCarouselList*>(pCarousel)
	                                                                                  : TNULL;
	if (pCarousel != TNULL && m_pCarousel == TNULL)
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Multiplayer level selection: control %d is no carousel", ID_Carousel);
	m_pSelection = FindControl(ID_Selection);
	m_pNewMarker = FindControl(ID_NewMarker);
	// Hidden before UpdateTexts, which may show it again for the first entry.
	if (m_pNewMarker != TNULL) m_pNewMarker->SetVisible(TFALSE);
	if (m_pCarousel != TNULL) m_pCarousel->SetSelectionElement(m_pSelection);

	UpdateTexts(0);
	if (m_pSelection != TNULL && m_pCarousel != TNULL)
		m_pSelection->SetPosition(m_pCarousel->GetX() + SELECTION_OFFSET_X, m_pCarousel->GetY() + SELECTION_OFFSET_Y);
	AGameState* pState = MPLevelSelectionCurrentState();
	// Over a running game the scene plays its own named transitions instead of relying on the
	// front end's movies and slide frames.
	if (pState != TNULL && pState->IsA(&TGetClass(AInGameState))) {
		SetTransition(TRANSITION_TO, u"TransTo");
		SetTransition(TRANSITION_BACKFROM, u"TransBackFrom");
	}
	APlomMenu::OnCreated();
}

// An index outside the table changes nothing but the log. Without a profile the texts are still
// updated and only the marker is left as it was.
void APlomMPLevelSelection::UpdateTexts(TINT a_iLevel)
{
	if (a_iLevel < 0 || a_iLevel >= NUM_LEVELS) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Multiplayer level selection: no entry %d", a_iLevel);
		return;
	}
	const Arena& rArena = s_aArenas[a_iLevel];
	if (m_pTitleText != TNULL) m_pTitleText->SetText(MPLevelSelectionString(rArena.m_iNameString), -1);
	if (m_pDescriptionText != TNULL) m_pDescriptionText->SetText(MPLevelSelectionString(rArena.m_iDescriptionString), -1);
	EnSaveData::ProfileData* pData = MPLevelSelectionProfile();
	if (pData == TNULL || m_pNewMarker == TNULL) return;
	// Level 3 gives the mask 8, used for both the reveal and the new flags.
	const TUINT32 uiBit = 1u << TUINT32(a_iLevel);
	if ((pData->m_uiRevealFlagsExtended & uiBit) != 0) {
		// The reveal flag is used up the first time the entry is displayed, so its animation plays
		// once. Later displays skip to the last line, where the new flag alone decides whether the
		// marker shows.
		pData->m_uiRevealFlagsExtended &= ~uiBit;
		TASSERT_SITE((pData->m_uiNewFlagsExtended & uiBit) != 0, "pProfile->GetData()->GetNewFlag_extended( a_uiNewFlag )",
		             "TASSERT");
		m_pNewMarker->SetVisible(TTRUE);
		if (TXUIElement* pReveal = m_pNewMarker->FindChildElement(u"Reveal"))
			pReveal->PlayNamedFrameRangeByName(u"Reveal", u"EndReveal");
		else if (TXUIElement* pVisual = m_pNewMarker->GetVisual())
			if (TXUIElement* pVisualReveal = pVisual->FindChildElement(u"Reveal"))
				pVisualReveal->PlayNamedFrameRangeByName(u"Reveal", u"EndReveal");
		return;
	}
	m_pNewMarker->SetVisible((pData->m_uiNewFlagsExtended & uiBit) != 0);
}

// Takes focus from the other two controls before giving it to this one, so at most one of the
// three holds it. Null just clears them all.
void APlomMPLevelSelection::FocusOnly(TXUIControl* a_pControl, TINT a_iController)
{
	TXUIControl* apControls[] = {m_pBackArrow, m_pForwardArrow, m_pSelection};
	for (TXUIControl* pControl : apControls)
		if (pControl != TNULL && pControl != a_pControl) pControl->SetFocus(TFALSE, TFALSE, TFALSE);
	if (a_pControl == TNULL) return;
	a_pControl->SetFocus(TTRUE, TFALSE, TFALSE);
	if (TXUIScene* pParent = GetParentScene())
		if (a_iController >= 0 && a_iController < MAXCONTROLLERS) pParent->SetFocusElement(a_pControl, a_iController);
}

TBOOL APlomMPLevelSelection::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	// With a keyboard or pad, focus returns to the selection after a press, so the next accept
	// acts on the arena and not on an arrow. The back button is exempt.
	if (a_pControl != TNULL && a_pControl != GetBackButton() && IsCursorDeviceKeyOrPad()) FocusOnly(m_pSelection, a_iController);
	if (a_pControl != TNULL && (a_pControl == m_pForwardArrow || a_pControl == m_pBackArrow)) {
		if (m_pCarousel != TNULL) {
			if (a_pControl == m_pForwardArrow) m_pCarousel->ScrollForward();
			else m_pCarousel->ScrollBack();
		}
		// Read after the scroll call, so the texts follow the carousel's new entry.
		UpdateTexts(CurrentEntry());
		return APlomMenu::OnPress(a_pControl, a_iController);
	}
	if (a_pControl != TNULL && a_pControl == m_pSelection) {
		const TINT iLevel = CurrentEntry();
		if (IsOffered(iLevel)) {
			// IsOffered has already required a profile, which is why the pointer is not tested
			// here. Starting level 2 clears mask 4, so that entry no longer counts as new.
			MPLevelSelectionProfile()->m_uiNewFlagsExtended &= ~(1u << TUINT32(iLevel));
			StartLevel(iLevel);
		}
		else if (m_pCarousel != TNULL) {
			// An entry that is not offered only pulses; the press still counts as handled.
			m_pCarousel->PulseLocked();
		}
		return TTRUE;
	}
	return APlomMenu::OnPress(a_pControl, a_iController);
}

// An entry needs a profile, its unlock bit and a file name known to the level table. The range
// test stands before the shift and the array access, which both rely on it; level 8 tests mask
// 256.
TBOOL APlomMPLevelSelection::IsOffered(TINT a_iLevel)
{
	const EnSaveData::ProfileData* pData = MPLevelSelectionProfile();
	return pData != TNULL && a_iLevel >= 0 && a_iLevel < NUM_LEVELS &&
	       (pData->m_uiMPLevelsUnlocked & (1u << TUINT32(a_iLevel))) != 0 &&
	       APlomLevelSelection::IsInLevelTable(s_aArenas[a_iLevel].m_szFileName);
}

// Shared by left and right input. The end-of-list test has to precede the scroll, since scrolling
// changes the entry it looks at.
void APlomMPLevelSelection::Scroll(TBOOL a_bForward, TINT a_iController)
{
	if (m_pCarousel == TNULL) return;
	TXUIControl* pArrow = a_bForward ? m_pForwardArrow : m_pBackArrow;
	TXUIControl* pOther = a_bForward ? m_pBackArrow : m_pForwardArrow;
	// Wrapping round from an end is silent.
	if (!(a_bForward ? m_pCarousel->IsAtLastItem() : m_pCarousel->IsAtFirstItem())) PlayFocusSound(pArrow);
	if (a_bForward) m_pCarousel->ScrollForward();
	else m_pCarousel->ScrollBack();
	// The opposite arrow is shown again, as there is now an entry to go back to.
	if (pOther != TNULL) pOther->SetVisible(TTRUE);
	UpdateTexts(CurrentEntry());
	FocusOnly(pArrow, a_iController);
}

TBOOL APlomMPLevelSelection::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	// While the carousel is moving, input goes to the scene's own handling, so a second scroll
	// cannot start from here.
	if (m_pCarousel != TNULL && m_pCarousel->IsMoving()) return TXUIScene::HandleButtonDown(a_iButton, a_iController);
	switch (a_iButton) {
		case BUTTON_LEFT: Scroll(TFALSE, a_iController); return TTRUE;
		case BUTTON_RIGHT: Scroll(TTRUE, a_iController); return TTRUE;
		// Up only moves focus to the selection and then falls through to the scene's handling,
		// unlike left and right, which end here.
		case BUTTON_UP: FocusOnly(m_pSelection, a_iController); break;
		default: break;
	}
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

TBOOL APlomMPLevelSelection::StartLevel(TINT a_iLevel)
{
	const TBOOL bInTable = a_iLevel >= 0 && a_iLevel < NUM_LEVELS;
	TASSERT_SITE(bInTable, "a_iLevelIndex >= 0 && a_iLevelIndex < NUM_LEVELS", "TASSERT");
	if (!bInTable) return TFALSE;
	const Arena& rArena = s_aArenas[a_iLevel];
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	// Set before the paths divide, so both the running game and the menu state start with the
	// arena's game type.
	if (pStatus != TNULL) pStatus->SetMultiPlayerGameType(rArena.m_iGameType);

	const TWCHAR* wszActive = TopLevelSceneID();
	const TBOOL bFrontEnd = wszActive != TNULL && T2String16::Compare(wszActive, u"FrontEnd") == 0;
	AGameState* pState = MPLevelSelectionCurrentState();
	// A top scene called "FrontEnd" takes precedence over the state's class, so the in-game path
	// needs both a different top scene and an AInGameState.
	if (!bFrontEnd && pState != TNULL && pState->IsA(&TGetClass(AInGameState))) {
		TASSERT_SITE(wszActive != TNULL && T2String16::Compare(wszActive, u"InGame") == 0,
		             "0 == TStringManager::String16Compare( pTopLevelScene->GetID(), L\"InGame\", -1 )", "TASSERT");
		AInGameState* pInGame = static_cast<AInGameState*>(pState);
		// The level is stored first because the request after it carries no level of its own.
		pInGame->SetNextLevel(rArena.m_szFileName, rArena.m_iNameString, a_iLevel);
		pInGame->RequestNextLevel();
		return TTRUE;
	}
	if (pStatus != TNULL) pStatus->SetLevelMode(0);
	const TBOOL bMenuState = pState != TNULL && pState->IsA(&TGetClass(AXUIState));
	TASSERT_SITE(bMenuState, "TTRUE == pState->IsA( &TGetClass( AXUIState ) )", "TASSERT");
	// Only an AXUIState can take the level from here; any other state, or none, is logged and
	// nothing is loaded.
	if (!bMenuState) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Multiplayer level selection: no state takes \"%s\"", rArena.m_szFileName);
		return TFALSE;
	}
	AXUIState* pMenuState = static_cast<AXUIState*>(pState);
	// The level is set before the exit action that asks for it to be loaded.
	pMenuState->SetLevelToLoad(rArena.m_szFileName, rArena.m_iNameString, a_iLevel);
	pMenuState->SetExitAction(EXIT_LOAD_LEVEL);
	return TTRUE;
}

void APlomMPLevelSelection::TransTo()
{
	TXUIScene* pParent = GetParentScene();
	// Movie and slide frames belong to the front end, so under any other parent only the scene's
	// own transition runs.
	if (MPLevelSelectionIsFrontEnd(pParent)) {
		TASSERT_SITE(m_iBackgroundMovie != NO_MOVIE, "-1 != m_iBackgroundMovie", "TASSERT");
		APlomFrontEnd* pFrontEnd = static_cast<APlomFrontEnd*>(pParent);
		pFrontEnd->PlayBackgroundMovie(MOVIE_TRANS, m_iBackgroundMovie, TFALSE, TFALSE, TFALSE);
		pFrontEnd->PlaySlideLeftFrames();
	}
	TXUIScene::TransTo();
}

void APlomMPLevelSelection::TransBackFrom()
{
	TXUIScene* pParent = GetParentScene();
	// Counterpart of the slide in TransTo: the front end goes back to its normal frames when this
	// scene is left.
	if (MPLevelSelectionIsFrontEnd(pParent)) static_cast<APlomFrontEnd*>(pParent)->PlayNormalFrames();
	APlomMenu::TransBackFrom();
}

void APlomMPLevelSelection::OnTransBackFromComplete()
{
	TXUIScene* pParent = GetParentScene();
	// Cursor trails are made visible again only once the scene has finished leaving, and only
	// under the front end.
	if (MPLevelSelectionIsFrontEnd(pParent)) static_cast<APlomFrontEnd*>(pParent)->SetCursorTrailsVisible(TTRUE);
	TXUIScene::OnTransBackFromComplete();
}
