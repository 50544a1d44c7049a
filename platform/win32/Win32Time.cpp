/*
 * Supplies time from one of two sources: the monotonic system clock, or a frame clock that moves
 * when StepFrameClock is called. A positive step doubles as the sign that the frame clock runs, so
 * the queries test it before choosing their source. Sleep waits in real time under both.
 */
#include "platform/win32/Win32Time.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <sched.h>

namespace Win32 {

constexpr TINT64 NANOSECONDS_PER_SECOND = 1000000000;

namespace {

TINT64 MonotonicNanoseconds()
{
	timespec oNow;
	if (clock_gettime(CLOCK_MONOTONIC, &oNow) != 0) return 0;
	return TINT64(oNow.tv_sec) * NANOSECONDS_PER_SECOND + oNow.tv_nsec;
}

// Taken while the program's static data is set up: the process's start as far as it can tell.
const TINT64 s_iProcessStart = MonotonicNanoseconds();

// 0 while the frame clock is stopped. Other threads read the counter while the main thread steps.
std::atomic<TINT64> s_iFrameClockStep{0};
std::atomic<TINT64> s_iFrameClockNow{0};

} // namespace

TBOOL QueryPerformanceCounter(TINT64* a_piCount)
{
	if (s_iFrameClockStep.load(std::memory_order_acquire) > 0) {
		*a_piCount = s_iFrameClockNow.load(std::memory_order_acquire);
		return TTRUE;
	}
	timespec oNow;
	if (clock_gettime(CLOCK_MONOTONIC, &oNow) != 0) return TFALSE;
	*a_piCount = TINT64(oNow.tv_sec) * NANOSECONDS_PER_SECOND + oNow.tv_nsec;
	return TTRUE;
}

TBOOL QueryPerformanceFrequency(TINT64* a_piFrequency)
{
	*a_piFrequency = NANOSECONDS_PER_SECOND;
	return TTRUE;
}

TINT64 GetCounterSinceStart()
{
	// The origin is taken off again: after three steps of 16000000 the result is 48000000.
	if (IsFrameClockRunning()) return s_iFrameClockNow.load(std::memory_order_acquire) - FRAME_CLOCK_ORIGIN;
	return MonotonicNanoseconds() - s_iProcessStart;
}

TBOOL StartFrameClock(TINT64 a_iStepNanoseconds)
{
	if (a_iStepNanoseconds <= 0) return TFALSE;
	// The time is stored before the step, so a reader that sees the new step also finds the origin
	// and not a count from an earlier run.
	s_iFrameClockNow.store(FRAME_CLOCK_ORIGIN, std::memory_order_release);
	s_iFrameClockStep.store(a_iStepNanoseconds, std::memory_order_release);
	return TTRUE;
}

void StopFrameClock()
{
	s_iFrameClockStep.store(0, std::memory_order_release);
}

TBOOL IsFrameClockRunning()
{
	return s_iFrameClockStep.load(std::memory_order_acquire) > 0;
}

void StepFrameClock()
{
	const TINT64 iStep = s_iFrameClockStep.load(std::memory_order_acquire);
	if (iStep > 0) s_iFrameClockNow.fetch_add(iStep, std::memory_order_acq_rel);
}

void Sleep(TUINT32 a_uiMilliseconds)
{
	if (a_uiMilliseconds == 0) {
		sched_yield();
		return;
	}
	timespec oRemaining{TINT64(a_uiMilliseconds / 1000), TINT64(a_uiMilliseconds % 1000) * 1000000};
	// A signal ends nanosleep early and leaves the rest in oRemaining, so the loop sleeps on for
	// that rest; another error ends it.
	while (nanosleep(&oRemaining, &oRemaining) != 0 && errno == EINTR) {
	}
}

} // namespace Win32
