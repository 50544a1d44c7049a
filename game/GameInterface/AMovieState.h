#pragma once
// Plays one movie, or a list of movies one after another, over whatever state lies below:
// the skip command counts once a movie has played a second, the last movie ends behind a fade
// to black, and the state pushes its successor (when given) as it is removed.

#include "engine/Core/TTypes.h"
#include "engine/VarenTools/T2DynamicVector.h"
#include "game/GameInterface/AGameState.h"
#include "game/Input/AInputHelper.h"

class ASubtitle;

class AMovieState : public AGameState
{
	TDECLARE_CLASS(AMovieState, AGameState)

public:
	enum STAGE : TINT
	{
		STAGE_Waiting = 0,
		STAGE_Playing = 1,
		STAGE_Ended = 2,
		STAGE_Done = 3,
	};

	static constexpr TINT COMMAND_Skip = 35;
	// Seconds a movie plays before the skip command counts.
	static constexpr TFLOAT SKIP_GUARD = 1.0f;
	static constexpr TFLOAT END_FADE_OUT = 0.5f;
	static constexpr TFLOAT START_FADE_IN = 0.5f;
	static constexpr TINT GUI_MODE = 16;
	// The subtitle request's mask: bits 0 and 1.
	static constexpr TUINT32 SUBTITLE_MASK = 3;
	// Characters of a movie name with its language suffix, terminator included.
	static constexpr TINT NAME_SIZE = 256;

	// The names are kept, not copied. a_pNextState is owned until it is pushed; may be null.
	AMovieState(const TCHAR* a_szMovie, TBOOL a_bUseLocalisedAudio, TBOOL a_bAppendLanguageCode,
	            AGameState* a_pNextState);
	AMovieState(const TCHAR* const* a_ppMovies, TINT a_iCount, TBOOL a_bUseLocalisedAudio,
	            TBOOL a_bAppendLanguageCode, AGameState* a_pNextState);
	~AMovieState() override;

	TBOOL CanUpdateWhilePaused() override { return TTRUE; }
	TINT OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnInsertion() override;
	void OnRemoval() override;
	void OnActivate() override;
	void OnDeactivate() override;
	// Whether the input manager has handles.
	TBOOL Reserved14() override;

	virtual void PlayMovie(TUINT32 a_uiFlags);
	// Called just before each movie starts.
	virtual void OnMovieStart() {}

	TBOOL HasMovieFinished() const;
	STAGE GetStage() const { return m_eStage; }
	TINT GetCurrentMovie() const { return m_iCurrentMovie; }
	// The name given to the player for the current movie.
	const TCHAR* GetPlayedName() const { return m_szPlayedName; }
	// The state pushed after the last movie, until then; null once pushed or without one.
	AGameState* GetNextState() const { return m_pNextState; }

private:
	void NextMovie();
	void StopMovie();

	Varen::T2DynamicVector<const TCHAR*> m_oMovies;
	TBOOL m_bUseLocalisedAudio;
	TBOOL m_bAppendLanguageCode;
	TINT m_iCurrentMovie;
	AGameState* m_pNextState;
	STAGE m_eStage;
	ASubtitle* m_pSubtitle;
	AInputHelper m_oInput;
	TBOOL m_bSavedTickEntitiesWhilePaused;
	TFLOAT m_fElapsed; // seconds of the current movie
	TBOOL m_bEnding;
	TCHAR m_szPlayedName[NAME_SIZE];
};
