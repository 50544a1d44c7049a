#include "game/GameInterface/ALevelActionMovieState.h"

#include "game/GameInterface/AGameStateServices.h"

TDEFINE_CLASS_ABSTRACT(ALevelActionMovieState, AMovieState);

namespace {
constexpr TINT FADE_VIEWPORT = 0;
}

ALevelActionMovieState::ALevelActionMovieState(const TCHAR* a_szMovie)
    : AMovieState(a_szMovie, TTRUE, TFALSE, TNULL),
      m_bFadeWasVisible(AGameStateServices::Get().IsFadeVisible(FADE_VIEWPORT))
{
}

ALevelActionMovieState::~ALevelActionMovieState()
{
	AGameStateServices::Get().SetFadeVisible(m_bFadeWasVisible, FADE_VIEWPORT);
}

void ALevelActionMovieState::OnMovieStart()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	m_bFadeWasVisible = rServices.IsFadeVisible(FADE_VIEWPORT);
	rServices.SetFadeVisible(TFALSE, FADE_VIEWPORT);
}
