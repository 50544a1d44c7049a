/*
 * Gives the shared player state its defaults (enabled, unmuted, finished) and asserts that
 * OnCreate and OnDestroy alternate; implementations report through ThrowMovieEvent, which passes
 * the code's address.
 */
#include "game/Movie/AMoviePlayer.h"

#include "engine/Core/TDebug.h"

AMoviePlayer::AMoviePlayer()
    : m_oMovieEvent(this), m_bInitialised(TFALSE), m_bEnabled(TTRUE), m_bMuted(TFALSE), m_bFinished(TTRUE)
{
}

TBOOL AMoviePlayer::Update(TFLOAT)
{
	return TTRUE;
}

void AMoviePlayer::OnCreate()
{
	TASSERT(TFALSE == m_bInitialised);
	m_bInitialised = TTRUE;
}

void AMoviePlayer::OnDestroy()
{
	TASSERT(TTRUE == m_bInitialised);
	m_bInitialised = TFALSE;
}

void AMoviePlayer::ThrowMovieEvent(TINT32 a_iCode)
{
	m_oMovieEvent.Throw(&a_iCode);
}
