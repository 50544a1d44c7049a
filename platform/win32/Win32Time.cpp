#include "platform/win32/Win32Time.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <sched.h>

namespace Win32 {

constexpr TINT64 NANOSECONDS_PER_SECOND = 1000000000;

namespace {

std::atomic<TINT64> s_iAdvancedNanoseconds{0};

} // namespace

TBOOL QueryPerformanceCounter(TINT64* a_piCount)
{
	timespec oNow;
	if (clock_gettime(CLOCK_MONOTONIC, &oNow) != 0) return TFALSE;
	*a_piCount = TINT64(oNow.tv_sec) * NANOSECONDS_PER_SECOND + oNow.tv_nsec + s_iAdvancedNanoseconds.load(std::memory_order_relaxed);
	return TTRUE;
}

void AdvancePerformanceCounter(TINT64 a_iNanoseconds)
{
	if (a_iNanoseconds > 0) s_iAdvancedNanoseconds.fetch_add(a_iNanoseconds, std::memory_order_relaxed);
}

TBOOL QueryPerformanceFrequency(TINT64* a_piFrequency)
{
	*a_piFrequency = NANOSECONDS_PER_SECOND;
	return TTRUE;
}

void Sleep(TUINT32 a_uiMilliseconds)
{
	if (a_uiMilliseconds == 0) {
		sched_yield();
		return;
	}
	timespec oRemaining{TINT64(a_uiMilliseconds / 1000), TINT64(a_uiMilliseconds % 1000) * 1000000};
	while (nanosleep(&oRemaining, &oRemaining) != 0 && errno == EINTR) {
	}
}

} // namespace Win32
