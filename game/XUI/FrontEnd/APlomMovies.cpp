/*
 * Plays the front end's bonus movies from a carousel and brings the menu back afterwards. A press
 * on the field runs Choose, which stores the file name and starts a fade-out; Tick waits for the
 * fade, calls StartMovie, then watches the player until the movie ends or is skipped.
 * m_bStartingMovie and m_bMoviePlaying mark these two phases, and Restore clears both and undoes
 * what Choose and StartMovie switched off. m_fMusicFade carries the choice about the music between
 * them.
 */
#include "game/XUI/FrontEnd/APlomMovies.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/MemoryCard/APlayerProfile.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/Movie/AMoviePlayer.h"
#include "game/Sound/AMusicManager.h"
#include "game/XUI/ElementTypes/APlomCarouselList.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"

using namespace Varen;

TDEFINE_CLASS(APlomMovies, APlomMenu);

// Entries 0 to 3 carry their own sound ("_M").
const APlomMovies::Movie APlomMovies::s_aMovies[NUM_MOVIES] = {
    {"Teaser_M", 773},    {"Trailer_M", 775},   {"MakingOf_M", 772}, {"Launch_M", 851},  {"Sketches", 849},
    {"Animatic", 854},    {"Storyboard", 855},  {"Sooties", 852},    {"Vehicles", 853}, {"Outtakes", 856},
};

namespace {

// Fade-out, fade query and fade-in must name the same viewport, or Tick would wait on a fade other
// than the one Choose started.
constexpr TINT kMoviesFadeViewport = 0;

void MoviesSetCanvasVisible(TBOOL a_bVisible)
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI != TNULL && pXUI->GetCanvas() != TNULL) pXUI->GetCanvas()->SetVisible(a_bVisible);
}

// Without a UI or canvas the answer is true, so Tick sees nothing to restore.
TBOOL MoviesIsCanvasVisible()
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI == TNULL || pXUI->GetCanvas() == TNULL || pXUI->GetCanvas()->IsVisible();
}

TXUIPointerInputListener* MoviesPointerListener()
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL ? pXUI->GetPointerInputListener() : TNULL;
}

void MoviesSetCursorActive(TBOOL a_bActive)
{
	AGUIManager* pGUI = AGUIManager::GetSingleton();
	if (AGUICursor* pCursor = pGUI != TNULL ? pGUI->GetCursor() : TNULL) pCursor->SetActive(a_bActive, TTRUE);
}

void MoviesPauseMusic(TBOOL a_bPause, TFLOAT a_fFadeTime)
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->PauseMusic(a_bPause, a_fFadeTime);
}

TBOOL MoviesIsMusicPaused()
{
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	return pMusic != TNULL && pMusic->IsMusicPaused();
}

// Without a profile the word is 0 and every movie counts as locked.
TUINT32 MoviesUnlockedWord()
{
	APlayerProfileManager* pManager = APlayerProfileManager::GetSingleton();
	APlayerProfile* pProfile = pManager != TNULL ? pManager->GetCurrentProfile() : TNULL;
	const APlayerProfile::ProfileData* pData = pProfile != TNULL ? pProfile->GetData() : TNULL;
	return pData != TNULL ? pData->m_uiMoviesUnlocked : 0;
}

APlomFrontEnd* MoviesFrontEnd(TXUIScene* a_pParent)
{
	return a_pParent != TNULL && a_pParent->IsA(&TGetClass(APlomFrontEnd)) ? static_cast<APlomFrontEnd*>(a_pParent) : TNULL;
}

} // namespace

APlomMovies::APlomMovies()
    : APlomMenu(MOVIES_MOVIE), m_bMoviePlaying(TFALSE), m_bStartingMovie(TFALSE), m_fMusicFade(MUSIC_STAYS),
      m_szMovieName()
{
}

// An index outside the table, such as 10, gives -1.
TINT APlomMovies::GetTitleString(TINT a_iIndex)
{
	return a_iIndex >= 0 && a_iIndex < NUM_MOVIES ? s_aMovies[a_iIndex].m_iTitleString : -1;
}

void APlomMovies::OnCreated()
{
	APlomMenu::OnCreated();
	m_oParts.Find(this);
}

// ---- Input ----

TBOOL APlomMovies::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	m_oParts.FocusFieldForDevicePress(this, a_pControl, a_iController);
	// Swallowed while a start is pending or a movie plays, so that Choose cannot replace the
	// stored name during the fade.
	if (m_bStartingMovie || AMoviePlayer::IsPlaying()) return TTRUE;
	// The parts do the scrolling, and the base class still handles the press on the arrow.
	if (m_oParts.ScrollForArrow(a_pControl)) return APlomMenu::OnPress(a_pControl, a_iController);
	if (a_pControl != TNULL && a_pControl == m_oParts.m_pField) {
		// The base class does not see this press, so Choose plays the press sound itself.
		Choose(m_oParts.GetCurrentItem());
		return TTRUE;
	}
	return APlomMenu::OnPress(a_pControl, a_iController);
}

void APlomMovies::Choose(TINT a_iItem)
{
	// The carousel's count comes from the scene file; only the table's movies play.
	const TBOOL bInTable = a_iItem >= 0 && a_iItem < NUM_MOVIES;
	// The range test must come first, since a shift by 32 or more is undefined. Item n needs bit
	// n: with a word of 0x5 only items 0 and 2 play, and the others pulse the lock.
	if (!bInTable || (MoviesUnlockedWord() & (1u << TUINT32(a_iItem))) == 0) {
		if (m_oParts.m_pCarousel != TNULL) m_oParts.m_pCarousel->PulseLocked();
		return;
	}
	std::strncpy(m_szMovieName, s_aMovies[a_iItem].m_szFile, MOVIE_NAME_SIZE - 1);
	// strncpy writes no terminator when the name fills the whole count.
	m_szMovieName[MOVIE_NAME_SIZE - 1] = 0;
	const size_t uiLength = std::strlen(m_szMovieName);
	// "Teaser_M" has 8 characters, so the compare starts at offset 6, matches, and the name
	// becomes "Teaser" with the music marked to pause. "Sketches" keeps its name and the music
	// plays on. The length test keeps the offset inside the name and the result from being empty.
	if (uiLength > 2 && std::strcmp(m_szMovieName + uiLength - 2, "_M") == 0) {
		m_szMovieName[uiLength - 2] = 0;
		m_fMusicFade = 0.0f;
	} else {
		m_fMusicFade = MUSIC_STAYS;
	}
	if (AGameStateController* pController = AGameStateController::GetSingleton())
		pController->FadeOut(START_FADE_TIME, kMoviesFadeViewport);
	// From here Tick carries the start on. The pointer stays disabled until Restore, which runs
	// after a failed start as well as after a movie.
	m_bStartingMovie = TTRUE;
	if (TXUIPointerInputListener* pListener = MoviesPointerListener()) pListener->SetEnabled(TFALSE);
	PlayPressSound(m_oParts.m_pField);
}

TBOOL APlomMovies::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	// During the fade all buttons are swallowed, so back cannot leave the scene with a movie about
	// to start.
	if (m_bStartingMovie) return TTRUE;
	if (m_oParts.IsScrolling()) return TXUIScene::HandleButtonDown(a_iButton, a_iController);
	if (m_oParts.HandleDirection(this, a_iButton, a_iController)) return TTRUE;
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

// ---- Frames ----

void APlomMovies::Tick(TFLOAT a_fDeltaTime)
{
	TXUI* pXUI = TXUI::GetSingleton();
	// While this holds, neither phase advances, but the scene's own tick below still runs.
	const TBOOL bBusy = pXUI == TNULL || pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL ||
	                    pXUI->IsPressPending();
	AMoviePlayer* pPlayer = AMoviePlayer::GetSingleton();
	if (!bBusy && m_bStartingMovie) {
		AGameStateController* pController = AGameStateController::GetSingleton();
		if (pController != TNULL && pController->IsFading(kMoviesFadeViewport)) {
			// The paused test keeps the fade-out from being asked for again once the music reports
			// itself paused.
			if (m_fMusicFade != MUSIC_STAYS && !MoviesIsMusicPaused()) MoviesPauseMusic(TTRUE, MUSIC_FADE_OUT);
		} else {
			StartMovie();
		}
	} else if (!bBusy && m_bMoviePlaying) {
		if (pPlayer != TNULL && pPlayer->IsMoviePlaying()) {
			if (APlomCarouselMenuParts::IsMovieSkipHeld()) {
				pPlayer->StopMovie();
				Restore(MUSIC_FADE_IN);
			}
		} else if (!MoviesIsCanvasVisible()) {
			// The player has stopped but the canvas is still hidden: the movie ended by itself.
			// The music returns without a fade, unlike after a skip.
			Restore(0.0f);
		}
	} else if (!bBusy && MoviesIsMusicPaused()) {
		// Reached with no movie starting or playing, so music found paused here is brought back.
		MoviesPauseMusic(TFALSE, MUSIC_FADE_IN);
	}
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomMovies::StartMovie()
{
	APlomFrontEnd* pFrontEnd = MoviesFrontEnd(GetParentScene());
	TASSERT_SITE(pFrontEnd != TNULL, "m_pFrontEnd->IsA( &TGetClass( APlomFrontEnd ) )", "TASSERT");
	if (pFrontEnd != TNULL) pFrontEnd->StopBackgroundMovie();
	AMoviePlayer* pPlayer = AMoviePlayer::GetSingleton();
	AGameStateController* pController = AGameStateController::GetSingleton();
	if (pPlayer == TNULL || !pPlayer->PlayMovie(m_szMovieName, 0, 0)) {
		// A movie that will not start must not leave the screen black for good: back to the menu.
		if (pPlayer == TNULL)
			TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomMovies: no movie player for \"%s\"; back to the menu", m_szMovieName);
		else
			TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomMovies: \"%s\" did not start; back to the menu", m_szMovieName);
		if (pController != TNULL) pController->FadeIn(START_FADE_TIME, kMoviesFadeViewport);
		// Clears m_bStartingMovie, without which Tick would try the same movie again on the next
		// frame. It also restarts the backdrop stopped above.
		Restore(MUSIC_FADE_IN);
		return;
	}
	// The fade-out has left the viewport covered, so its alpha is cleared for the movie to be
	// seen.
	if (pController != TNULL) pController->SetFadeAlpha(0.0f, kMoviesFadeViewport);
	if (TXUIPointerInputListener* pListener = MoviesPointerListener()) pListener->SetActive(TFALSE);
	// Tick later reads the hidden canvas as the sign that Restore has yet to run.
	MoviesSetCanvasVisible(TFALSE);
	SetVisible(TFALSE);
	if (pFrontEnd != TNULL) pFrontEnd->SetCursorTrailsVisible(TFALSE);
	m_bMoviePlaying = TTRUE;
	m_bStartingMovie = TFALSE;
	MoviesSetCursorActive(TFALSE);
	// Covers the case where the fade ended before Tick had paused the music.
	if (m_fMusicFade != MUSIC_STAYS) MoviesPauseMusic(TTRUE, 0.0f);
}

// Serves a failed start, a skip and a normal end, so it sets each state outright and does not rely
// on StartMovie having got through all its steps.
void APlomMovies::Restore(TFLOAT a_fMusicFadeIn)
{
	APlomFrontEnd* pFrontEnd = MoviesFrontEnd(GetParentScene());
	SetVisible(TTRUE);
	if (pFrontEnd != TNULL) pFrontEnd->SetCursorTrailsVisible(TTRUE);
	MoviesSetCanvasVisible(TTRUE);
	if (pFrontEnd != TNULL && m_iBackgroundMovie != NO_MOVIE)
		pFrontEnd->PlayBackgroundMovie(m_iBackgroundMovie, NO_MOVIE, TTRUE, TTRUE, TFALSE);
	m_bMoviePlaying = TFALSE;
	m_bStartingMovie = TFALSE;
	MoviesSetCursorActive(TTRUE);
	MoviesPauseMusic(TFALSE, a_fMusicFadeIn);
	m_fMusicFade = MUSIC_STAYS;
	if (TXUIPointerInputListener* pListener = MoviesPointerListener()) {
		// Two switches to put back: StartMovie cleared the active one, Choose the enabled one.
		pListener->SetActive(TTRUE);
		pListener->SetEnabled(TTRUE);
	}
}

// ---- Transitions ----

void APlomMovies::TransTo()
{
	TASSERT_SITE(NO_MOVIE != m_iBackgroundMovie, "-1 != m_iBackgroundMovie", "TASSERT");
	// Entry asks for the intro together with the scene's own backdrop. Restore asks for the
	// backdrop alone, so the intro does not come again after a movie.
	if (APlomFrontEnd* pFrontEnd = MoviesFrontEnd(GetParentScene()))
		pFrontEnd->PlayBackgroundMovie(MOVIES_INTRO_MOVIE, m_iBackgroundMovie, TFALSE, TFALSE, TFALSE);
	TXUIScene::TransTo();
}
