#pragma once
// The front end's root scene ("FrontEnd", scene 0 of "frontend.xur"): the parent of every menu.
// It owns what menus share and must survive a menu change: the background movie, the front-end
// music and sound groups, four cursor trails, the profile-name text, the slide timelines and the
// cheat reader's front-end mode. It never transitions itself.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

namespace Varen {
class TXUIVideo;
}
class APlomCursorTrail;

class APlomFrontEnd : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomFrontEnd, Varen::TXUIScene)

public:
	static constexpr TINT NUMTRAILS = 4;
	static constexpr TINT NUMMOVIES = 66;
	static constexpr TINT MOVIE_GENERIC_BACK = 61;
	static constexpr TINT NUM_GENERIC_BACK = 5;
	static constexpr TINT AUDIO_PATH_SIZE = 256;

	// Load-order ids in "frontend.xur"; trail i is ID_FirstTrail - i.
	enum : TINT
	{
		ID_MovieElement = 1,
		ID_FirstTrail = 5,
		ID_ProfileNameText = 6,
	};

	static const TWCHAR* const s_awszMovies[NUMMOVIES];

	APlomFrontEnd();
	// Unloads the music, stops the movie, switches the cheat reader back, frees the sound
	// groups and clears the beat scene.
	~APlomFrontEnd() override;

	// ---- TXUIScene ----
	void Tick(TFLOAT a_fDeltaTime) override;
	// Loads the front-end music and sound groups (blocking, bounded) and finds the elements.
	void OnCreated() override;

	void PlayBackgroundMovie(TINT a_iMovie, TINT a_iAudioMovie, TBOOL a_bLoop, TBOOL a_bStartPaused,
	                         TBOOL a_bPauseAtEnd);
	void StopBackgroundMovie();
	TBOOL IsBackgroundMoviePlaying() const;
	TINT GetCurrentMovie() const { return m_iCurrentMovie; }
	void SetCurrentMovie(TINT a_iMovie) { m_iCurrentMovie = a_iMovie; }
	// 61 stands for any generic back movie (61..65, at random); other indices are kept.
	static TINT PickBackMovie(TINT a_iMovie);

	void SetProfileNameText(const TWCHAR* a_wszName);
	void SetCursorTrailsVisible(TBOOL a_bVisible);
	void UpdateCursorTrails();
	APlomCursorTrail* GetCursorTrail(TINT a_iIndex) const;

	void PlayNormalFrames();
	void PlaySlideLeftFrames();
	void PlaySlideRightFrames();
	void PlaySlideUpFrames();
	void PlaySlideDownFrames();

	// Hides trails and movie element and starts the "gallery" music snapshot; false without it.
	TBOOL EnterGallery();
	void LeaveGallery();

	void SetInputBlockTime(TFLOAT a_fSeconds) { m_fInputBlockTime = a_fSeconds; }
	TFLOAT GetInputBlockTime() const { return m_fInputBlockTime; }

	Varen::TXUIVideo* GetMovieElement() const { return m_pMovieElement; }
	Varen::TXUIElement* GetProfileNameText() const { return m_pProfileNameText; }

private:
	void PlayFrames(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo);

	Varen::TXUIElement* m_pProfileNameText;
	Varen::TXUIVideo* m_pMovieElement;
	APlomCursorTrail* m_apCursorTrails[NUMTRAILS];
	TINT m_iCurrentMovie;
	TFLOAT m_fInputBlockTime;
};
