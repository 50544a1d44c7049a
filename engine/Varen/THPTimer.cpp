/*
 * Reads a tick counter through two replaceable function pointers that the timers share, and turns
 * ticks into seconds. Construction goes through Reset, which samples counter and frequency; Update
 * then shifts the current reading to the previous one and divides by that stored frequency.
 */
#include "engine/Varen/THPTimer.h"

#include "platform/win32/Win32Time.h"

namespace Varen {

static THPTimer::TQueryFunc s_fnCounter = &Win32::QueryPerformanceCounter;
static THPTimer::TQueryFunc s_fnFrequency = &Win32::QueryPerformanceFrequency;

static TINT64 ReadCounter()
{
	TINT64 iCounter = 0;
	s_fnCounter(&iCounter);
	return iCounter;
}

THPTimer::THPTimer()
{
	Reset();
	// Reset leaves the seconds alone; give them the reading of the reset.
	m_fSeconds = TFLOAT(TDOUBLE(m_iCurrentCounter) / TDOUBLE(m_iFrequency));
}

void THPTimer::Reset()
{
	m_iCurrentCounter = ReadCounter();
	m_iFrequency = 0;
	s_fnFrequency(&m_iFrequency);
	m_iPrevCounter = m_iCurrentCounter;
	m_fDelta = 0.0f;
}

void THPTimer::Update()
{
	m_iPrevCounter = m_iCurrentCounter;
	m_iCurrentCounter = ReadCounter();
	// Subtracting as integers keeps small deltas exact: 160000 ticks at 10000000 per second give
	// 0.016.
	m_fDelta = TFLOAT(TDOUBLE(m_iCurrentCounter - m_iPrevCounter) / TDOUBLE(m_iFrequency));
	m_fSeconds = TFLOAT(TDOUBLE(m_iCurrentCounter) / TDOUBLE(m_iFrequency));
}

TINT64 THPTimer::GetRawCounter()
{
	return ReadCounter();
}

TUINT32 THPTimer::GetRawCounter32()
{
	return TUINT32(ReadCounter());
}

// A timer that already exists keeps its old frequency and readings until its next Reset.
void THPTimer::SetCounterSource(TQueryFunc a_fnCounter, TQueryFunc a_fnFrequency)
{
	s_fnCounter = a_fnCounter != TNULL ? a_fnCounter : &Win32::QueryPerformanceCounter;
	s_fnFrequency = a_fnFrequency != TNULL ? a_fnFrequency : &Win32::QueryPerformanceFrequency;
}

} // namespace Varen
