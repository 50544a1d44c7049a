/*
 * Holds what the front-end menus share: the backdrop movie, the cursor trails, the profile name
 * and the frame ranges of the surrounding scene. OnCreated loads music and sounds and finds the
 * scene's elements, and the destructor unloads them and stops the movie. In between, menus call in
 * during their transitions to change movie and frames. An element that is missing or of the wrong
 * class is logged or left null, and the work that needs it is skipped.
 */
#include "game/XUI/FrontEnd/APlomFrontEnd.h"

#include "engine/Core/TDebug.h"
#include "engine/Sound/TSound.h"
#include "engine/Varen/TStringManager.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/TXUIVideo.h"
#include "game/App/ARandom.h"
#include "game/Cheats/ACheatManager.h"
#include "game/Movie/AXUIBinkMovie_DX11.h"
#include "game/Sound/AGUIMusicController.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/XUI/APlomCursorTrail.h"

using namespace Varen;

TDEFINE_CLASS(APlomFrontEnd, TXUIScene);

// Callers pass plain indices into this table, so the order is fixed: 24 and 25 are the way into
// the extras and their loop, 21 the way back. A name inserted in the middle shifts all later ones.
// The five BACK_Gen movies must stay next to each other, because PickBackMovie adds an offset to
// the first.
const TWCHAR* const APlomFrontEnd::s_awszMovies[NUMMOVIES] = {
    u"CUT_TITLE.bik", u"LOOP_TITLE.bik",
    u"TRANS_TITLE_PROFILEsel.bik", u"LOOP_PROFILEsel.bik",
    u"TRANS_PROFILEsel_ENTERNAME.bik", u"LOOP_ENTERNAME.bik",
    u"TRANS_ENTERNAME_MAINMENU.bik", u"CUT_MAINMENU.bik", u"LOOP_MAINMENU.bik",
    u"BACK_OPTIONS_MAINMENU.bik", u"BACK_MPplayer_MAINMENU.bik",
    u"BACK_MAP_MAINMENU_01.bik", u"BACK_MAP_MAINMENU_02.bik", u"BACK_MAP_MAINMENU_03.bik",
    u"BACK_MAP_MAINMENU_04.bik", u"BACK_MAP_MAINMENU_05.bik", u"BACK_MAP_MAINMENU_06.bik",
    u"BACK_MAP_MAINMENU_07.bik", u"BACK_MAP_MAINMENU_08.bik", u"BACK_MAP_MAINMENU_09.bik",
    u"BACK_MAP_MAINMENU_10.bik",
    u"BACK_EXTRAS_MAINMENU.bik",
    u"TRANS_MAINMENU_OPTIONS.bik", u"LOOP_OPTIONS.bik",
    u"TRANS_MAINMENU_EXTRASa.bik", u"LOOP_EXTRASa.bik", u"TRANS_EXTRASa_EXTRASb.bik", u"LOOP_EXTRASb.bik",
    u"TRANS_MAINMENU_MAP_01.bik", u"TRANS_MAINMENU_MAP_02.bik", u"TRANS_MAINMENU_MAP_03.bik",
    u"TRANS_MAINMENU_MAP_04.bik", u"TRANS_MAINMENU_MAP_05.bik", u"TRANS_MAINMENU_MAP_06.bik",
    u"TRANS_MAINMENU_MAP_07.bik", u"TRANS_MAINMENU_MAP_08.bik", u"TRANS_MAINMENU_MAP_09.bik",
    u"TRANS_MAINMENU_MAP_10.bik",
    u"LOOP_MAP_01.bik", u"LOOP_MAP_02.bik", u"LOOP_MAP_03.bik", u"LOOP_MAP_04.bik", u"LOOP_MAP_05.bik",
    u"LOOP_MAP_06.bik", u"LOOP_MAP_07.bik", u"LOOP_MAP_08.bik", u"LOOP_MAP_09.bik", u"LOOP_MAP_10.bik",
    u"TRANS_MAP_MUSICsel.bik", u"LOOP_MUSICsel.bik", u"BACK_MUSICsel_MAP.bik",
    u"TRANS_MAINMENU_MPplayer.bik", u"LOOP_MPplayer.bik", u"TRANS_MPplayer_MPcolour.bik", u"LOOP_MPcolour.bik",
    u"TRANS_MPcolour_MPgametype.bik", u"LOOP_MPgametype.bik", u"TRANS_MPgametype_MPlevelsel.bik",
    u"LOOP_MPlevelsel.bik",
    u"TRANS_MusicMixer.bik", u"LOOP_MusicMixer.bik",
    u"BACK_Gen01.bik", u"BACK_Gen02.bik", u"BACK_Gen03.bik", u"BACK_Gen04.bik", u"BACK_Gen05.bik",
};

namespace {

// The room assumed in the buffer of GetTempString16; it must not exceed that buffer's real size.
constexpr TINT kTempStringSize = 512;
constexpr TWCHAR kMovieFolder[] = u"data\\movies\\";

// "data\movies\<name>" into a_wszPath, cut to fit a_iSize characters with its terminator.
void FormFrontEndMoviePath(TWCHAR* a_wszPath, TINT a_iSize, const TWCHAR* a_wszName)
{
	TStringManager::String16CopySafe(a_wszPath, kMovieFolder, a_iSize);
	TINT iLength = TStringManager::String16Length(a_wszPath);
	// The name gets what the folder leaves over: of 512 characters the folder takes 12, so 500
	// remain for the name and its terminator.
	TStringManager::String16CopySafe(a_wszPath + iLength, a_wszName, a_iSize - iLength);
}

} // namespace

APlomFrontEnd::APlomFrontEnd()
    : m_pProfileNameText(TNULL), m_pMovieElement(TNULL), m_apCursorTrails{}, m_iCurrentMovie(-1),
      m_fInputBlockTime(0.0f)
{
}

APlomFrontEnd::~APlomFrontEnd()
{
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	if (pMusic != TNULL) pMusic->UnloadMusic();
	StopBackgroundMovie();
	if (ACheatManager* pCheats = ACheatManager::GetSingleton()) pCheats->SetEnabled(TFALSE, TTRUE);
	TSound* pSound = TSound::GetSingleton();
	// Without an initialised sound system, both unloading the sounds and clearing the beat scene
	// are skipped.
	if (pSound != TNULL && pSound->IsInitialised()) {
		ASoundInterface::UnloadAllSounds();
		// The music controller's scene pointer is cleared so that it does not outlast the front
		// end.
		if (pMusic != TNULL && pMusic->GetGUIMusicController() != TNULL)
			pMusic->GetGUIMusicController()->SetBeatScene(TNULL);
	}
}

void APlomFrontEnd::Tick(TFLOAT a_fDeltaTime)
{
	// Counts down and releases the pending press once, on the tick that reaches zero. With 0.5
	// left and ticks of 0.2 the value goes 0.3, 0.1, -0.1, and the third tick releases it; after
	// that the outer test fails.
	if (m_fInputBlockTime > 0.0f) {
		m_fInputBlockTime -= a_fDeltaTime;
		if (m_fInputBlockTime <= 0.0f && TXUI::GetSingleton() != TNULL) TXUI::GetSingleton()->SetPressPending(TFALSE);
	}
	if (ACheatManager* pCheats = ACheatManager::GetSingleton()) pCheats->Update(a_fDeltaTime);
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomFrontEnd::OnCreated()
{
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	TASSERT_MSG(pMusic != TNULL, "FrontEnd: no music manager");
	if (pMusic != TNULL) {
		pMusic->LoadMusicData("FrontEnd", TTRUE, TFALSE);
		pMusic->OpenMusicStream();
		pMusic->SetProgressMixDisabled(TTRUE);
	}

	if (ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton()) {
		// The groups are queued before loading begins. UpdateUntilState then runs the loader up to
		// LOADEDGROUPS within this call, so the rest of the setup comes after the sounds.
		pLoader->AddFrontEndGroups();
		pLoader->SetState(ASoundLoadHelper::LOADINGGROUPS);
		pLoader->UpdateUntilState(ASoundLoadHelper::LOADEDGROUPS);
	}

	m_pProfileNameText = FindChildElementByID(ID_ProfileNameText);
	// SetProfileNameText casts this element to TXUIText without a test of its own, so another
	// class must be dropped here.
	if (m_pProfileNameText != TNULL && !m_pProfileNameText->IsA(&TGetClass(TXUIText))) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING,
		           "APlomFrontEnd: element %d is no text; the profile name is not shown", ID_ProfileNameText);
		m_pProfileNameText = TNULL;
	}

	if (ACheatManager* pCheats = ACheatManager::GetSingleton()) pCheats->SetEnabled(TTRUE, TFALSE);

	TXUIElement* pMovie = FindChildElementByID(ID_MovieElement);
	m_pMovieElement = pMovie != TNULL && pMovie->IsA(&TGetClass(TXUIVideo)) ? static_cast<TXUIVideo*>(pMovie) : TNULL;
	if (m_pMovieElement == TNULL)
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomFrontEnd: element %d is no video; no background movie", ID_MovieElement);

	for (TINT i = 0; i < NUMTRAILS; ++i) {
		// The ids count down: trail 0 is ID_FirstTrail, trail 1 is ID_FirstTrail - 1. A missing
		// trail leaves its place null, and the others keep their player index.
		TXUIElement* pTrail = FindChildControlByID(ID_FirstTrail - i);
		if (pTrail == TNULL || !pTrail->IsA(&TGetClass(APlomCursorTrail))) {
			TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomFrontEnd: control %d is no cursor trail", ID_FirstTrail - i);
			continue;
		}
		m_apCursorTrails[i] = static_cast<APlomCursorTrail*>(pTrail);
		m_apCursorTrails[i]->SetPlayerIndex(i);
		m_apCursorTrails[i]->CreateDripsAndSplats();
	}
}

// Replaces the running movie with a_iMovie. a_iAudioMovie names the table entry whose file gives
// the sound: 24 with 25 plays TRANS_MAINMENU_EXTRASa.bik with the audio path of LOOP_EXTRASa.bik.
// An audio index outside the table passes no audio path.
void APlomFrontEnd::PlayBackgroundMovie(TINT a_iMovie, TINT a_iAudioMovie, TBOOL a_bLoop, TBOOL a_bStartPaused,
                                        TBOOL a_bPauseAtEnd)
{
	TASSERT(a_iMovie >= 0 && a_iMovie < NUMMOVIES);
	TXUIMovie* pMovie = m_pMovieElement != TNULL ? m_pMovieElement->GetMovie() : TNULL;
	// Tested before anything is stopped, so a bad index or a missing video leaves the current
	// movie running.
	if (pMovie == TNULL || a_iMovie < 0 || a_iMovie >= NUMMOVIES) return;

	pMovie->Stop();
	m_pMovieElement->SetLooping(a_bLoop);
	TWCHAR* wszPath = TStringManager::GetTempString16();
	FormFrontEndMoviePath(wszPath, kTempStringSize, s_awszMovies[a_iMovie]);
	// Both paths are needed at once in Play, so the sound has a buffer of its own beside the
	// shared temporary string.
	TWCHAR wszAudio[AUDIO_PATH_SIZE];
	const TWCHAR* wszAudioPath = TNULL;
	if (a_iAudioMovie >= 0 && a_iAudioMovie < NUMMOVIES) {
		FormFrontEndMoviePath(wszAudio, AUDIO_PATH_SIZE, s_awszMovies[a_iAudioMovie]);
		wszAudioPath = wszAudio;
	}
	pMovie->Play(wszPath, wszAudioPath, a_bStartPaused, 1.0f);
	// The last movie started. StopBackgroundMovie does not reset it, so it does not tell whether a
	// movie is running.
	m_iCurrentMovie = a_iMovie;
	// Pausing at the end is a feature of the Bink movie class; for another movie class
	// a_bPauseAtEnd has no effect.
	if (AXUIBinkMovie* pBink = dynamic_cast<AXUIBinkMovie*>(pMovie)) pBink->SetPauseAtEnd(a_bPauseAtEnd);
}

void APlomFrontEnd::StopBackgroundMovie()
{
	TXUIMovie* pMovie = m_pMovieElement != TNULL ? m_pMovieElement->GetMovie() : TNULL;
	if (pMovie != TNULL) pMovie->Stop();
}

TBOOL APlomFrontEnd::IsBackgroundMoviePlaying() const
{
	TXUIMovie* pMovie = m_pMovieElement != TNULL ? m_pMovieElement->GetMovie() : TNULL;
	// Without a video element or movie the answer is false, so a caller waiting for the end is not
	// held up.
	return pMovie != TNULL && !pMovie->IsFinished();
}

// Replaces only MOVIE_GENERIC_BACK, by a random movie of its group; other indices come back
// unchanged. A draw of 3 gives MOVIE_GENERIC_BACK + 3, and without a random generator the first of
// the group is used.
TINT APlomFrontEnd::PickBackMovie(TINT a_iMovie)
{
	if (a_iMovie != MOVIE_GENERIC_BACK) return a_iMovie;
	ARandom* pRandom = ARandom::GetSingleton();
	TINT iPick = pRandom != TNULL ? TINT(pRandom->GetRandom().GetInt(NUM_GENERIC_BACK)) : 0;
	return MOVIE_GENERIC_BACK + iPick;
}

void APlomFrontEnd::SetProfileNameText(const TWCHAR* a_wszName)
{
	if (m_pProfileNameText != TNULL) static_cast<TXUIText*>(m_pProfileNameText)->SetText(a_wszName);
}

void APlomFrontEnd::SetCursorTrailsVisible(TBOOL a_bVisible)
{
	for (APlomCursorTrail* pTrail : m_apCursorTrails)
		if (pTrail != TNULL) pTrail->SetVisible(a_bVisible);
}

void APlomFrontEnd::UpdateCursorTrails()
{
	// Starts a fade-out on the trails that were found; it does not hide them as
	// SetCursorTrailsVisible does.
	for (APlomCursorTrail* pTrail : m_apCursorTrails)
		if (pTrail != TNULL) pTrail->FadeOut();
}

APlomCursorTrail* APlomFrontEnd::GetCursorTrail(TINT a_iIndex) const
{
	return a_iIndex >= 0 && a_iIndex < NUMTRAILS ? m_apCursorTrails[a_iIndex] : TNULL;
}

void APlomFrontEnd::PlayFrames(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	// The running range is stopped first, so that a slide still under way gives place to the new
	// one.
	StopTimeline();
	PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

void APlomFrontEnd::PlayNormalFrames()
{
	// Only the normal frames reset the trails; the slides below leave them as they are.
	for (APlomCursorTrail* pTrail : m_apCursorTrails)
		if (pTrail != TNULL) pTrail->Reset();
	PlayFrames(u"Normal", u"EndNormal");
}

// The names are those of frames in the scene's timeline, so renaming a frame there needs the same
// change here.
void APlomFrontEnd::PlaySlideLeftFrames() { PlayFrames(u"SlideLeft", u"EndSlideLeft"); }
void APlomFrontEnd::PlaySlideRightFrames() { PlayFrames(u"SlideRight", u"EndSlideRight"); }
void APlomFrontEnd::PlaySlideUpFrames() { PlayFrames(u"SlideUp", u"EndSlideUp"); }
void APlomFrontEnd::PlaySlideDownFrames() { PlayFrames(u"SlideDown", u"EndSlideDown"); }

// Trails and video are hidden whatever the result, which tells only whether the "gallery" snapshot
// was set. After a false result LeaveGallery is still needed to show them again.
TBOOL APlomFrontEnd::EnterGallery()
{
	SetCursorTrailsVisible(TFALSE);
	// The video is hidden, not stopped, so LeaveGallery only has to make it visible and need not
	// start a movie.
	if (m_pMovieElement != TNULL) m_pMovieElement->SetVisible(TFALSE);
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	return pMusic != TNULL && pMusic->SetSnapshot("gallery");
}

void APlomFrontEnd::LeaveGallery()
{
	SetCursorTrailsVisible(TTRUE);
	if (m_pMovieElement != TNULL) m_pMovieElement->SetVisible(TTRUE);
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->EndSnapshot();
}
