#include "game/GameInterface/ALevelActionMovieState.h"

#include "game/GameInterface/AGameStateController.h"

TDEFINE_CLASS_ABSTRACT(ALevelActionMovieState, AMovieState);

namespace {

constexpr TINT FADE_VIEWPORT = 0;

TBOOL IsFadeVisible()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	return pController != TNULL && pController->IsFadeVisible(FADE_VIEWPORT);
}

void SetFadeVisible(TBOOL a_bVisible)
{
	if (AGameStateController* pController = AGameStateController::GetSingleton())
		pController->SetFadeVisible(a_bVisible, FADE_VIEWPORT);
}

} // namespace

ALevelActionMovieState::ALevelActionMovieState(const TCHAR* a_szMovie)
    : AMovieState(a_szMovie, TTRUE, TFALSE, TNULL), m_bFadeWasVisible(IsFadeVisible())
{
}

ALevelActionMovieState::~ALevelActionMovieState()
{
	SetFadeVisible(m_bFadeWasVisible);
}

void ALevelActionMovieState::OnMovieStart()
{
	m_bFadeWasVisible = IsFadeVisible();
	SetFadeVisible(TFALSE);
}
