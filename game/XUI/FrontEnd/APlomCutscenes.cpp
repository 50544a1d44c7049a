/*
 * Plays the carousel's current item as a full-screen movie when the current profile has it
 * unlocked, then rebuilds the menu around it. OnPress checks the lock and calls PlayCutscene,
 * which silences backdrop and music, starts the movie and hides canvas, menu, cursor and pointer
 * input. Restore undoes this for the back button, a held skip, the movie's own end and a failed
 * start alike. m_bPlayingCutscene tells Tick when to watch the player, and m_pParentScene keeps
 * the scene whose backdrop is stopped and restarted.
 */
#include "game/XUI/FrontEnd/APlomCutscenes.h"

#include "engine/Core/TDebug.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/MemoryCard/APlayerProfile.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/Movie/AMoviePlayer.h"
#include "game/Sound/AMusicManager.h"
#include "game/XUI/ElementTypes/APlomCarouselList.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"

using namespace Varen;

TDEFINE_CLASS(APlomCutscenes, APlomMenu);

// Items 4 and 5 hold the movies numbered 05 and 04.
const TCHAR* const APlomCutscenes::s_aszMovies[NUM_CUTSCENES] = {
    "00_TintraCity",   "01_MeetProf",     "02_GrayEsc",     "03_NewsBridge", "05_TANK",      "04_JetBike",
    "06_EliteSooty",   "07_GrymTVJaming", "08_NewNeedsInk", "09_SootyBunker", "10_Spaceship", "11_Triumph",
};

namespace {

TXUIPointerInputListener* CutscenesPointerListener()
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL ? pXUI->GetPointerInputListener() : TNULL;
}

void CutscenesSetCanvasVisible(TBOOL a_bVisible)
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI != TNULL && pXUI->GetCanvas() != TNULL) pXUI->GetCanvas()->SetVisible(a_bVisible);
}

// Without an interface or canvas the answer is visible, so Tick finds nothing to restore.
TBOOL CutscenesIsCanvasVisible()
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI == TNULL || pXUI->GetCanvas() == TNULL || pXUI->GetCanvas()->IsVisible();
}

void CutscenesSetCursorActive(TBOOL a_bActive)
{
	AGUIManager* pGUI = AGUIManager::GetSingleton();
	if (AGUICursor* pCursor = pGUI != TNULL ? pGUI->GetCursor() : TNULL) pCursor->SetActive(a_bActive, TTRUE);
}

void CutscenesPauseMusic(TBOOL a_bPause)
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->PauseMusic(a_bPause, 0.0f);
}

// A missing manager, profile or data block yields 0, which locks every cut-scene.
TUINT32 CutscenesUnlockedWord()
{
	APlayerProfileManager* pManager = APlayerProfileManager::GetSingleton();
	APlayerProfile* pProfile = pManager != TNULL ? pManager->GetCurrentProfile() : TNULL;
	const APlayerProfile::ProfileData* pData = pProfile != TNULL ? pProfile->GetData() : TNULL;
	return pData != TNULL ? pData->m_uiCutscenesUnlocked : 0;
}

// The carousel's count comes from the scene file; only the table's cut-scenes play.
TBOOL CutscenesIsLocked(TINT a_iItem)
{
	if (a_iItem < 0 || a_iItem >= APlomCutscenes::NUM_CUTSCENES) return TTRUE;
	// Item n is bit n of the word: with the value 5 (binary 101), items 0 and 2 are unlocked and
	// item 1 is locked. The range test before it also keeps the shift below the word's width.
	return (CutscenesUnlockedWord() & (1u << TUINT32(a_iItem))) == 0;
}

// Gives null for a parent of another class; callers then leave out the backdrop and cursor trails
// and carry on.
APlomFrontEnd* CutscenesFrontEnd(TXUIScene* a_pScene)
{
	return a_pScene != TNULL && a_pScene->IsA(&TGetClass(APlomFrontEnd)) ? static_cast<APlomFrontEnd*>(a_pScene) : TNULL;
}

} // namespace

APlomCutscenes::APlomCutscenes() : APlomMenu(CUTSCENES_MOVIE), m_bPlayingCutscene(TFALSE)
{
}

void APlomCutscenes::OnCreated()
{
	APlomMenu::OnCreated();
	m_oParts.Find(this);
}

// ---- Input ----

TBOOL APlomCutscenes::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	m_oParts.FocusFieldForDevicePress(this, a_pControl, a_iController);
	// The arrows are tried first, so a press that scrolls the carousel does not also start a
	// movie.
	if (!m_oParts.ScrollForArrow(a_pControl) && a_pControl != TNULL && a_pControl == m_oParts.m_pField) {
		const TINT iItem = m_oParts.GetCurrentItem();
		// A locked item ends the press here with a pulse, while an item that plays still passes
		// the press on to APlomMenu. This test also refuses items outside the table, which
		// PlayCutscene does not check itself.
		if (CutscenesIsLocked(iItem)) {
			if (m_oParts.m_pCarousel != TNULL) m_oParts.m_pCarousel->PulseLocked();
			return TTRUE;
		}
		PlayCutscene(iItem);
	}
	return APlomMenu::OnPress(a_pControl, a_iController);
}

// a_iItem must lie in 0..NUM_CUTSCENES - 1, since it indexes the movie table directly.
void APlomCutscenes::PlayCutscene(TINT a_iItem)
{
	if (m_pParentScene == TNULL) m_pParentScene = GetParentScene();
	APlomFrontEnd* pFrontEnd = CutscenesFrontEnd(m_pParentScene);
	TASSERT_SITE(pFrontEnd != TNULL, "m_pFrontEnd->IsA( &TGetClass( APlomFrontEnd ) )", "TASSERT");
	// Backdrop and music stop before the movie is tried, which is why a failed start has to go
	// through Restore as well.
	if (pFrontEnd != TNULL) pFrontEnd->StopBackgroundMovie();
	CutscenesPauseMusic(TTRUE);
	AMoviePlayer* pPlayer = AMoviePlayer::GetSingleton();
	if (pPlayer == TNULL || !pPlayer->PlayMovie(s_aszMovies[a_iItem], 0, 0)) {
		// The player has named the movie; the menu gets its backdrop and music back.
		Restore();
		return;
	}

	TXUIPointerInputListener* pListener = CutscenesPointerListener();
	// The interface is hidden only once the movie has started. The listener is made inactive
	// before it is disabled; Restore goes the other way, enabling it first and activating it last.
	if (pListener != TNULL) pListener->SetActive(TFALSE);
	CutscenesSetCanvasVisible(TFALSE);
	if (pListener != TNULL) pListener->SetEnabled(TFALSE);
	SetVisible(TFALSE);
	if (pFrontEnd != TNULL) pFrontEnd->SetCursorTrailsVisible(TFALSE);
	CutscenesSetCursorActive(TFALSE);
	m_bPlayingCutscene = TTRUE;
}

TBOOL APlomCutscenes::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	if (a_iButton == BUTTON_BACK && AMoviePlayer::IsPlaying()) {
		// Back ends the cut-scene the way a skip does, so the menu does not stay hidden.
		AMoviePlayer::GetSingleton()->StopMovie();
		Restore();
		return TTRUE;
	}
	// During a scroll the directions bypass the carousel's handling and go straight to the scene.
	if (m_oParts.IsScrolling()) return TXUIScene::HandleButtonDown(a_iButton, a_iController);
	if (m_oParts.HandleDirection(this, a_iButton, a_iController)) return TTRUE;
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

// ---- Frames ----

void APlomCutscenes::Tick(TFLOAT a_fDeltaTime)
{
	TXUI* pXUI = TXUI::GetSingleton();
	const TBOOL bBusy = pXUI == TNULL || pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL ||
	                    pXUI->IsPressPending();
	if (!bBusy && m_bPlayingCutscene) {
		AMoviePlayer* pPlayer = AMoviePlayer::GetSingleton();
		// A running movie ends early when skip is held. With no movie running, a canvas that is
		// still hidden shows that the cut-scene ended by itself and Restore has yet to run.
		if (pPlayer != TNULL && pPlayer->IsMoviePlaying()) {
			if (APlomCarouselMenuParts::IsMovieSkipHeld()) {
				pPlayer->StopMovie();
				Restore();
			}
		} else if (!CutscenesIsCanvasVisible()) {
			Restore();
		}
	}
	TXUIScene::Tick(a_fDeltaTime);
}

// Also runs after a failed start, when nothing was hidden yet; showing and enabling again what
// already is does no more than restart backdrop and music. The backdrop comes back without the
// intro movie that TransTo puts before it.
void APlomCutscenes::Restore()
{
	APlomFrontEnd* pFrontEnd = CutscenesFrontEnd(m_pParentScene != TNULL ? m_pParentScene : GetParentScene());
	SetVisible(TTRUE);
	if (pFrontEnd != TNULL) pFrontEnd->SetCursorTrailsVisible(TTRUE);
	CutscenesSetCanvasVisible(TTRUE);
	TXUIPointerInputListener* pListener = CutscenesPointerListener();
	if (pListener != TNULL) pListener->SetEnabled(TTRUE);
	// Started paused: the video element un-pauses it once it shows.
	if (pFrontEnd != TNULL) pFrontEnd->PlayBackgroundMovie(m_iBackgroundMovie, NO_MOVIE, TTRUE, TTRUE, TFALSE);
	// Cleared so that Tick stops watching the player and does not restore a second time.
	m_bPlayingCutscene = TFALSE;
	CutscenesSetCursorActive(TTRUE);
	CutscenesPauseMusic(TFALSE);
	if (pListener != TNULL) pListener->SetActive(TTRUE);
}

// ---- Transitions ----

void APlomCutscenes::TransTo()
{
	TASSERT_SITE(NO_MOVIE != m_iBackgroundMovie, "-1 != m_iBackgroundMovie", "TASSERT");
	// Under another kind of parent no movie is started, but the transition below still runs.
	if (APlomFrontEnd* pFrontEnd = CutscenesFrontEnd(GetParentScene()))
		pFrontEnd->PlayBackgroundMovie(CUTSCENES_INTRO_MOVIE, m_iBackgroundMovie, TFALSE, TFALSE, TFALSE);
	TXUIScene::TransTo();
}
