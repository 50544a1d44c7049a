#pragma once
// The player of full-screen movies, one at a time: the singleton, the movie event and the
// flags every implementation shares. ADX11MoviePlayer (AMoviePlayer_DX11.h) is the one that
// decodes, draws and plays the sound.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TEvent.h"
#include "engine/Varen/TSingleton.h"

class AMoviePlayer : public Varen::TSingleton<AMoviePlayer>
{
public:
	enum : TUINT32
	{
		FLAGS_Loop = 1,
		FLAGS_Muted = 2,
	};

	// Codes the movie event is thrown with (a pointer to a TINT32).
	enum : TINT32
	{
		EVENT_Ended = 0,
		EVENT_LoopRestart = 1,
		EVENT_Stopped = 2,
	};

	AMoviePlayer();
	virtual ~AMoviePlayer() = default;

	// False, with nothing playing, for a null name or a movie that cannot be opened.
	// a_iAudioTrack: chosen by the caller from the language; not used.
	virtual TBOOL PlayMovie(const TCHAR* a_szName, TINT a_iAudioTrack, TUINT32 a_uiFlags) = 0;
	virtual void StopMovie() = 0;
	virtual void PauseMovie(TBOOL a_bPause) = 0;
	virtual void SetMuted(TBOOL a_bMuted) { m_bMuted = a_bMuted; }
	virtual TBOOL IsMoviePlaying() = 0;
	virtual TBOOL IsMoviePaused() = 0;
	virtual TBOOL IsEnabled() { return m_bEnabled; }
	virtual TINT Reserved8() { return 0; }
	virtual TINT Reserved9() { return 0; }
	virtual TINT Reserved10() { return 0; }
	virtual void SetFinished(TBOOL a_bFinished) { m_bFinished = a_bFinished; }
	virtual void SetEnabled(TBOOL a_bEnabled) { m_bEnabled = a_bEnabled; }
	virtual void Render(TFLOAT a_fDeltaTime) = 0;
	virtual TBOOL Update(TFLOAT a_fDeltaTime);
	virtual void OnCreate();
	virtual void OnDestroy();
	virtual void Reserved17() {}
	virtual void Reserved18() {}

	// Whether a player exists and plays.
	static TBOOL IsPlaying()
	{
		AMoviePlayer* pPlayer = GetSingleton();
		return pPlayer != TNULL && pPlayer->IsMoviePlaying();
	}

	Varen::TEvent& GetMovieEvent() { return m_oMovieEvent; }
	TBOOL IsInitialised() const { return m_bInitialised; }
	TBOOL IsMuted() const { return m_bMuted; }
	TBOOL IsFinished() const { return m_bFinished; }

protected:
	void ThrowMovieEvent(TINT32 a_iCode);

	Varen::TEvent m_oMovieEvent;
	TBOOL m_bInitialised;
	TBOOL m_bEnabled;
	TBOOL m_bMuted;
	TBOOL m_bFinished;
};
