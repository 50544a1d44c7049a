#pragma once
// The extras' movies: a carousel of the ten movies, each unlocked by a bit of the profile's
// movie word. Choosing one fades to black over half a second, then plays it full screen with
// the interface hidden; a skip input or the movie's end brings the menu back. A movie whose file
// name ends in "_M" has its own sound: the menu music pauses for it; the others play over it.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"
#include "game/XUI/FrontEnd/APlomCarouselMenuParts.h"

class APlomMovies : public APlomMenu
{
	TDECLARE_CLASS(APlomMovies, APlomMenu)

public:
	static constexpr TINT NUM_MOVIES = 10;
	static constexpr TINT MOVIE_NAME_SIZE = 128;
	static constexpr TINT8 MOVIES_MOVIE = 27;
	static constexpr TINT MOVIES_INTRO_MOVIE = 26;
	static constexpr TFLOAT START_FADE_TIME = 0.5f;
	// Music fade-out while the screen goes black, and fade-in after a skipped movie.
	static constexpr TFLOAT MUSIC_FADE_OUT = 1.0f;
	static constexpr TFLOAT MUSIC_FADE_IN = 0.5f;
	// m_fMusicFade when the music stays on for the movie.
	static constexpr TFLOAT MUSIC_STAYS = -1.0f;

	struct Movie
	{
		const TCHAR* m_szFile;
		TINT m_iTitleString;
	};
	static const Movie s_aMovies[NUM_MOVIES];

	APlomMovies();

	// The locale string of movie a_iIndex's title; -1 outside the table.
	static TINT GetTitleString(TINT a_iIndex);

	// ---- TXUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIControl ----
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	void TransTo() override;

	TBOOL IsMoviePlaying() const { return m_bMoviePlaying; }
	TBOOL IsStartingMovie() const { return m_bStartingMovie; }
	TFLOAT GetMusicFade() const { return m_fMusicFade; }
	const TCHAR* GetMovieName() const { return m_szMovieName; }
	const APlomCarouselMenuParts& GetParts() const { return m_oParts; }

private:
	// The chosen movie after the fade; on refusal the menu comes back.
	void StartMovie();
	// The interface, backdrop, cursor and music back, the music fading in over a_fMusicFadeIn.
	void Restore(TFLOAT a_fMusicFadeIn);
	void Choose(TINT a_iItem);

	TBOOL m_bMoviePlaying;
	TBOOL m_bStartingMovie;
	TFLOAT m_fMusicFade;
	TCHAR m_szMovieName[MOVIE_NAME_SIZE];
	APlomCarouselMenuParts m_oParts;
};
