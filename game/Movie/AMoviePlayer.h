#pragma once
// The player of full-screen movies, one at a time. Only the operations the game states call
// are declared here; the player itself (decoding, drawing, audio) is an implementation of it.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"

class AMoviePlayer : public Varen::TSingleton<AMoviePlayer>
{
public:
	enum : TUINT32
	{
		FLAGS_Loop = 1,
		FLAGS_Muted = 2,
	};

	virtual ~AMoviePlayer() = default;

	// False, with nothing playing, for a null name or a movie that cannot be opened.
	// a_iAudioTrack: chosen by the caller from the language.
	virtual TBOOL PlayMovie(const TCHAR* a_szName, TINT a_iAudioTrack, TUINT32 a_uiFlags) = 0;
	virtual void StopMovie() = 0;
	virtual void PauseMovie(TBOOL a_bPause) = 0;
	virtual TBOOL IsMoviePlaying() = 0;
	virtual TBOOL IsMoviePaused() = 0;

	// Whether a player exists and plays.
	static TBOOL IsPlaying()
	{
		AMoviePlayer* pPlayer = GetSingleton();
		return pPlayer != TNULL && pPlayer->IsMoviePlaying();
	}
};
