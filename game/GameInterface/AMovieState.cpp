/*
 * Runs a list of movies through the movie player as a small stage machine: wait for streaming,
 * play, end, done. PlayMovie starts the current entry and NextMovie chooses between the following
 * entry, a fade-out over a last movie that is still running, and an immediate end. StopMovie
 * undoes the cursor and subtitle set-up of PlayMovie. Deactivation pauses a running movie and
 * activation resumes it, and removal hands over to the successor state.
 */
#include "game/GameInterface/AMovieState.h"

#include <cstdio>

#include "engine/Core/T2Allocator.h"
#include "engine/Core/TDebug.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Input/AInputManager2.h"
#include "game/Locale/ALocaleManager.h"
#include "game/Movie/AMoviePlayer.h"
#include "game/Render/ARenderer.h"
#include "game/Sound/AMusicManager.h"
#include "game/Subtitles/ASubtitleManager.h"

TDEFINE_CLASS_ABSTRACT(AMovieState, AGameState);

namespace {


// True only when the viewport fade has come to rest at full black; a fade still under way does not
// count, whatever its alpha. Activation uses it to decide on a fade-in, the ending to know when
// the movie can be cut.
TBOOL IsScreenBlack()
{
	const AGameStateController* pController = AGameStateController::GetSingleton();
	return !pController->IsFading(AGameState::FADE_VIEWPORT) && pController->GetFadeAlpha(AGameState::FADE_VIEWPORT) == 1.0f;
}

} // namespace

// Treats the single name as an array of one. The address of the parameter is only read during
// construction; what stays in the list is the name pointer itself.
AMovieState::AMovieState(const TCHAR* a_szMovie, TBOOL a_bUseLocalisedAudio, TBOOL a_bAppendLanguageCode,
                         AGameState* a_pNextState)
    : AMovieState(&a_szMovie, 1, a_bUseLocalisedAudio, a_bAppendLanguageCode, a_pNextState)
{
}

AMovieState::AMovieState(const TCHAR* const* a_ppMovies, TINT a_iCount, TBOOL a_bUseLocalisedAudio,
                         TBOOL a_bAppendLanguageCode, AGameState* a_pNextState)
    : m_oMovies(Varen::GetGlobalAllocator(), 1, -1), m_bUseLocalisedAudio(a_bUseLocalisedAudio),
      m_bAppendLanguageCode(a_bAppendLanguageCode), m_iCurrentMovie(0), m_pNextState(a_pNextState),
      m_eStage(STAGE_Waiting), m_pSubtitle(TNULL), m_bSavedTickEntitiesWhilePaused(TTRUE),
      m_fElapsed(0.0f), m_bEnding(TFALSE)
{
	for (TINT i = 0; i < a_iCount; i++) m_oMovies.PushBack(a_ppMovies[i]);
	m_szPlayedName[0] = '\0';
}

AMovieState::~AMovieState()
{
	// A successor never pushed is still ours.
	if (m_pNextState != TNULL) m_pNextState->Delete();
}

TBOOL AMovieState::Reserved14()
{
	AInputManager2* pInputManager = AInputManager2::GetSingleton();
	return pInputManager != TNULL && pInputManager->GetNumHandles() > 0;
}

TBOOL AMovieState::HasMovieFinished() const
{
	return !AMoviePlayer::IsPlaying();
}

void AMovieState::OnInsertion()
{
	if (AInputManager2* pInputManager = AInputManager2::GetSingleton())
		pInputManager->PushInputContext(AInputManager2::INPUTCONTEXT_Movie);
	m_oInput.AddCommandAllDevices(COMMAND_Skip, TFALSE, -1.0f);
	m_oInput.Update(0.0f);
}

void AMovieState::OnActivate()
{
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) pGUIManager->PushMode(GUI_MODE);
	AMoviePlayer* pPlayer = AMoviePlayer::GetSingleton();
	if (pPlayer != TNULL && pPlayer->IsMoviePaused()) {
		pPlayer->PauseMovie(TFALSE);
		if (ASubtitleManager* pSubtitles = ASubtitleManager::GetSingleton()) pSubtitles->SetPaused(TFALSE);
	}
	// A screen left black by an earlier fade would hide the movie, so it is faded in here.
	if (IsScreenBlack()) AGameStateController::GetSingleton()->FadeIn(START_FADE_IN, FADE_VIEWPORT);
}

void AMovieState::OnDeactivate()
{
	if (AMoviePlayer::IsPlaying()) {
		AMoviePlayer::GetSingleton()->PauseMovie(TTRUE);
		if (ASubtitleManager* pSubtitles = ASubtitleManager::GetSingleton()) pSubtitles->SetPaused(TTRUE);
	}
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) pGUIManager->PopMode();
	// Puts back the value saved when the first movie was started. Before that point the member
	// still holds the TTRUE from the constructor.
	AGameStateServices::Get().SetTickEntitiesWhilePaused(m_bSavedTickEntitiesWhilePaused);
}

void AMovieState::OnRemoval()
{
	if (AInputManager2* pInputManager = AInputManager2::GetSingleton()) pInputManager->PopInputContext();
	// Undoes the music pause made when the waiting stage ended.
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->PauseMusic(TFALSE, 0.0f);
	if (AMoviePlayer::IsPlaying()) StopMovie();
	TASSERT_SITE(HasMovieFinished(), "HasMovieFinished()", "TASSERT");
	if (m_pNextState != TNULL) {
		// The member is cleared before the push, so the destructor cannot delete a state that the
		// controller now has.
		AGameState* pNext = m_pNextState;
		m_pNextState = TNULL;
		AGameStateController::GetSingleton()->PushState(pNext);
	}
}

TINT AMovieState::OnUpdate(TFLOAT a_fDeltaTime)
{
	m_oInput.Update(a_fDeltaTime);
	m_fElapsed += a_fDeltaTime;

	switch (m_eStage) {
	case STAGE_Waiting:
		if (AGameStateServices::Get().IsStreamingIdle()) {
			AGameStateServices& rServices = AGameStateServices::Get();
			// The old setting must be read before it is overwritten, because OnDeactivate restores
			// it from this member.
			m_bSavedTickEntitiesWhilePaused = rServices.GetTickEntitiesWhilePaused();
			rServices.SetTickEntitiesWhilePaused(TFALSE);
			if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->PauseMusic(TTRUE, 0.0f);
			PlayMovie(0);
		}
		break;
	case STAGE_Playing:
		if (!m_bEnding) {
			if (m_pSubtitle != TNULL) m_pSubtitle->Update(a_fDeltaTime);
			// The guard runs per movie, since PlayMovie resets the elapsed time: a press at 0.8 s
			// is ignored, one at 1.2 s skips.
			TBOOL bSkipped = m_oInput.IsCommandFired(COMMAND_Skip) && m_fElapsed > SKIP_GUARD;
			if (bSkipped || HasMovieFinished()) NextMovie();
		}
		else if (IsScreenBlack()) {
			// The last movie keeps running under the fade and is stopped only at full black, so
			// the cut is not seen.
			if (AMoviePlayer::IsPlaying()) StopMovie();
			m_eStage = STAGE_Ended;
		}
		break;
	// The end is spread over updates: if the screen is found black in update 10, update 11 sets
	// the done stage and update 12 returns 1.
	case STAGE_Ended: m_eStage = STAGE_Done; break;
	case STAGE_Done: return 1;
	}
	return AGameState::OnUpdate(a_fDeltaTime);
}

// Called on a skip and on a natural end. With two movies, skipping the first moves the index to 1,
// which is below 2, so the second starts. Skipping that one gives 2 while it is still playing, so
// the fade-out begins. If it ran to its end there is no picture left to fade, and the screen is
// set black at once.
void AMovieState::NextMovie()
{
	m_iCurrentMovie++;
	if (m_iCurrentMovie < m_oMovies.Size()) {
		if (AMoviePlayer::IsPlaying()) StopMovie();
		PlayMovie(0);
	}
	else if (AMoviePlayer::IsPlaying()) {
		AGameStateController::GetSingleton()->FadeOut(END_FADE_OUT, FADE_VIEWPORT);
		// From here on the playing stage only waits for black, so further skips cannot advance the
		// index again.
		m_bEnding = TTRUE;
	}
	else {
		m_eStage = STAGE_Done;
		AGameStateController::GetSingleton()->SetFadeAlpha(1.0f, FADE_VIEWPORT);
	}
}

void AMovieState::PlayMovie(TUINT32 a_uiFlags)
{
	TASSERT(m_iCurrentMovie < m_oMovies.Size());
	const TCHAR* szName = m_iCurrentMovie < m_oMovies.Size() ? m_oMovies[m_iCurrentMovie] : TNULL;
	ASubtitleManager* pSubtitles = ASubtitleManager::GetSingleton();
	// The subtitle is looked up by the plain name, before any language suffix is added.
	m_pSubtitle = pSubtitles != TNULL ? pSubtitles->GetSubtitle(szName, SUBTITLE_MASK, -1.0f, 0) : TNULL;

	ALocaleManager* pLocale = ALocaleManager::GetSingleton();
	if (szName != TNULL && m_bAppendLanguageCode) {
		// A name too long for the buffer is cut.
		snprintf(m_szPlayedName, sizeof(m_szPlayedName), "%s_%s", szName, ALocaleManager::GetCurrentLanguageCode());
		szName = m_szPlayedName;
	}
	else {
		snprintf(m_szPlayedName, sizeof(m_szPlayedName), "%s", szName != TNULL ? szName : "");
	}
	// Track 0 is used when localised audio was not asked for or there is no locale manager.
	TINT iTrack = m_bUseLocalisedAudio && pLocale != TNULL ? pLocale->GetMovieAudioTrack() : 0;

	OnMovieStart();
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) {
		pGUIManager->GetCursor()->SetActive(TFALSE);
		pGUIManager->GetCursor()->SetPointerInputEnabled(TTRUE);
	}
	AMoviePlayer* pPlayer = AMoviePlayer::GetSingleton();
	TBOOL bStarted = pPlayer != TNULL && pPlayer->PlayMovie(szName, iTrack, a_uiFlags);
	m_fElapsed = 0.0f;
	// A missing player or a refused start ends the whole list; the remaining movies are not tried.
	m_eStage = bStarted ? STAGE_Playing : STAGE_Done;
}

void AMovieState::StopMovie()
{
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) pGUIManager->GetCursor()->SetActive(TTRUE);
	if (ARenderer* pRenderer = ARenderer::GetSingleton()) pRenderer->SkipNextFrame();
	if (AMoviePlayer* pPlayer = AMoviePlayer::GetSingleton()) pPlayer->StopMovie();
	if (ASubtitleManager* pSubtitles = ASubtitleManager::GetSingleton()) pSubtitles->ReleaseSubtitle(m_pSubtitle);
	// Cleared so that no later update touches the released subtitle.
	m_pSubtitle = TNULL;
}
