#pragma once
// A movie state that hides the viewport-0 fade while its movie plays and restores it when the
// state goes.

#include "engine/Core/TTypes.h"
#include "game/GameInterface/AMovieState.h"

class ALevelActionMovieState : public AMovieState
{
	TDECLARE_CLASS(ALevelActionMovieState, AMovieState)

public:
	explicit ALevelActionMovieState(const TCHAR* a_szMovie);
	~ALevelActionMovieState() override;

	void OnMovieStart() override;

private:
	TBOOL m_bFadeWasVisible;
};
