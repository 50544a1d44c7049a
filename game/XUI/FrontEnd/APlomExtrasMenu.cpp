/*
 * Keeps the extras page in step with the profile's "new" bits and with the front end's backdrop.
 * OnCreated finds the entries and markers that the other methods reach by index. Markers are set
 * up at creation and on return, and revealed once the transition to the page is complete; a press
 * clears the entry's bit. The transitions ask the parent scene for movies and frames, and skip
 * both when it is no APlomFrontEnd.
 */
#include "game/XUI/FrontEnd/APlomExtrasMenu.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "game/MemoryCard/APlayerProfile.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"

using namespace Varen;

TDEFINE_CLASS(APlomExtrasMenu, APlomMenu);

// The three tables are read with the same index and must keep the same order: index 0 joins entry
// 7, marker 9 and bit 1, and index 2 joins entry 5, marker 11 and bit 4.
const TINT APlomExtrasMenu::s_aiEntryIDs[NUM_ENTRIES] = {7, 6, 5};
const TINT APlomExtrasMenu::s_aiMarkerIDs[NUM_ENTRIES] = {9, 10, 11};
const TUINT32 APlomExtrasMenu::s_auiNewFlags[NUM_ENTRIES] = {1, 2, 4};

namespace {

// A missing control or one of another class is logged and gives null, so its place in the member
// arrays stays null.
TXUIControl* ExtrasControl(TXUIScene* a_pMenu, TINT a_iID)
{
	TXUIElement* pElement = a_pMenu->FindChildElementByID(a_iID);
	if (pElement != TNULL && pElement->IsA(&TGetClass(TXUIControl))) return static_cast<TXUIControl*>(pElement);
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "Extras: no control with id %d", a_iID);
	return TNULL;
}

APlomFrontEnd* ExtrasFrontEnd(TXUIScene* a_pScene)
{
	return a_pScene != TNULL && a_pScene->IsA(&TGetClass(APlomFrontEnd)) ? static_cast<APlomFrontEnd*>(a_pScene) : TNULL;
}

} // namespace

APlomExtrasMenu::APlomExtrasMenu() : APlomMenu(EXTRAS_MOVIE), m_apEntries(), m_apEntryMarkers(), m_bFromMusicMixer(TFALSE)
{
}

TXUIControl* APlomExtrasMenu::GetEntry(TINT a_iIndex) const
{
	return a_iIndex >= 0 && a_iIndex < NUM_ENTRIES ? m_apEntries[a_iIndex] : TNULL;
}

TXUIControl* APlomExtrasMenu::GetMarker(TINT a_iIndex) const
{
	return a_iIndex >= 0 && a_iIndex < NUM_ENTRIES ? m_apEntryMarkers[a_iIndex] : TNULL;
}

void APlomExtrasMenu::OnCreated()
{
	APlomMenu::OnCreated();
	for (TINT i = 0; i < NUM_ENTRIES; ++i) {
		m_apEntries[i] = ExtrasControl(this, s_aiEntryIDs[i]);
		m_apEntryMarkers[i] = ExtrasControl(this, s_aiMarkerIDs[i]);
	}
	ShowMarkers();
}

void APlomExtrasMenu::ShowMarkers()
{
	for (TINT i = 0; i < NUM_ENTRIES; ++i) ShowNewFlagIcon(m_apEntryMarkers[i], s_auiNewFlags[i]);
}

void APlomExtrasMenu::RevealMarkers()
{
	for (TINT i = 0; i < NUM_ENTRIES; ++i) RevealNewFlagIcon(m_apEntryMarkers[i], s_auiNewFlags[i]);
}

TBOOL APlomExtrasMenu::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	APlayerProfileManager* pManager = APlayerProfileManager::GetSingleton();
	APlayerProfile* pProfile = pManager != TNULL ? pManager->GetCurrentProfile() : TNULL;
	APlayerProfile::ProfileData* pData = pProfile != TNULL ? pProfile->GetData() : TNULL;
	// Clears only the pressed entry's bit: with flags 7, a press on entry 1 leaves 7 & ~2 = 5. The
	// null test keeps a press without a control from matching an entry that was not found. The
	// marker follows when ShowMarkers runs again.
	for (TINT i = 0; i < NUM_ENTRIES; ++i)
		if (a_pControl != TNULL && a_pControl == m_apEntries[i] && pData != TNULL) pData->m_uiNewFlags &= ~s_auiNewFlags[i];
	return APlomMenu::OnPress(a_pControl, a_iController);
}

// ---- Transitions ----

void APlomExtrasMenu::TransTo()
{
	// The page's own movie is passed below as the sound of the intro movie. PlayBackgroundMovie
	// takes -1 as no separate sound.
	TASSERT_SITE(NO_MOVIE != m_iBackgroundMovie, "-1 != m_iBackgroundMovie", "TASSERT");
	if (APlomFrontEnd* pFrontEnd = ExtrasFrontEnd(GetParentScene())) {
		pFrontEnd->PlayBackgroundMovie(EXTRAS_INTRO_MOVIE, m_iBackgroundMovie, TFALSE, TFALSE, TFALSE);
		pFrontEnd->PlaySlideUpFrames();
	}
	if (m_bFromMusicMixer) {
		DropTrackSelection();
		// The flag counts for one entry only; left set, the next ordinary visit would drop the
		// track selection too.
		m_bFromMusicMixer = TFALSE;
	}
	TXUIScene::TransTo();
}

void APlomExtrasMenu::DropTrackSelection()
{
	// The scene this page came from (the mixer's popup) must not go with the track selection.
	const TXUIScene* pFrom = GetBackScene();
	TXUIScene* pMainMenu = FindFrontEndScene(MAIN_MENU_SCENE);
	if (pMainMenu == TNULL) TUtil::Log(TUtil::LOGLEVEL_ERROR, "Extras: no \"MainMenu\" scene to go back to");
	// The back scene is replaced before the track selection is deleted, so it cannot be left
	// pointing into it. Without a main menu it becomes null.
	SetBackScene(pMainMenu);
	TXUIScene* pTracks = FindFrontEndScene(TRACK_SELECTION_SCENE);
	if (pTracks == TNULL) return;
	// Walks from the former back scene up through its parents. Meeting the track selection means
	// that deleting it would take that scene along.
	for (const T2GUIElement* pParent = pFrom; pParent != TNULL; pParent = pParent->GetParent()) {
		if (pParent != pTracks) continue;
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Extras: the track selection holds the scene this page came from; it stays");
		return;
	}
	// Deleted in place: on its way out it looks for the mixer under the front end and takes it.
	delete pTracks;
}

void APlomExtrasMenu::TransFrom()
{
	if (APlomFrontEnd* pFrontEnd = ExtrasFrontEnd(GetParentScene())) pFrontEnd->PlaySlideUpFrames();
	APlomMenu::TransFrom();
}

void APlomExtrasMenu::TransBackTo()
{
	if (APlomFrontEnd* pFrontEnd = ExtrasFrontEnd(GetParentScene())) {
		pFrontEnd->PlayBackgroundMovie(APlomFrontEnd::PickBackMovie(APlomFrontEnd::MOVIE_GENERIC_BACK),
		                               m_iBackgroundMovie, TFALSE, TFALSE, TFALSE);
		pFrontEnd->PlayNormalFrames();
	}
	// A press may have cleared a bit since the markers were last set up.
	ShowMarkers();
	TXUIScene::TransBackTo();
}

void APlomExtrasMenu::TransBackFrom()
{
	if (APlomFrontEnd* pFrontEnd = ExtrasFrontEnd(GetParentScene())) {
		pFrontEnd->PlaySlideDownFrames();
		// Going back slides down, where TransFrom slides up to a deeper menu. The movie changes
		// before the menu base handles the transition.
		pFrontEnd->PlayBackgroundMovie(EXTRAS_BACK_MOVIE, EXTRAS_BACK_AUDIO, TFALSE, TFALSE, TFALSE);
	}
	APlomMenu::TransBackFrom();
}

void APlomExtrasMenu::OnTransToComplete()
{
	// The markers wait for the end of the transition instead of appearing while the page is still
	// moving in.
	RevealMarkers();
	APlomMenu::OnTransToComplete();
}
