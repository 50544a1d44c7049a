/*
 * Hides the viewport fade during a movie and puts its visibility back on destruction. The
 * visibility is saved at construction and again at movie start, so the destructor has a value even
 * if no movie started.
 */
#include "game/GameInterface/ALevelActionMovieState.h"

#include "game/GameInterface/AGameStateController.h"

TDEFINE_CLASS_ABSTRACT(ALevelActionMovieState, AMovieState);

namespace {


TBOOL IsFadeVisible()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	return pController != TNULL && pController->IsFadeVisible(AGameState::FADE_VIEWPORT);
}

void SetFadeVisible(TBOOL a_bVisible)
{
	if (AGameStateController* pController = AGameStateController::GetSingleton())
		pController->SetFadeVisible(a_bVisible, AGameState::FADE_VIEWPORT);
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
	// Saved before hiding; afterwards the value would be lost.
	m_bFadeWasVisible = IsFadeVisible();
	SetFadeVisible(TFALSE);
}
