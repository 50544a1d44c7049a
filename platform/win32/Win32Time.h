#pragma once
// Stand-in for the Win32 performance counter and Sleep, over CLOCK_MONOTONIC.

#include "engine/Core/TTypes.h"

namespace Win32 {

// Nanoseconds of the monotonic clock, plus the time AdvancePerformanceCounter added; the
// frequency is therefore 1e9.
TBOOL QueryPerformanceCounter(TINT64* a_piCount);
TBOOL QueryPerformanceFrequency(TINT64* a_piFrequency);
// Moves the counter ahead by a_iNanoseconds, as if they had passed: a wait the program skips (a
// developer run that does not wait for the display's refresh) still counts on every clock that
// reads the counter. Negative amounts are ignored.
void AdvancePerformanceCounter(TINT64 a_iNanoseconds);

// Sleep(0) gives up the rest of the time slice.
void Sleep(TUINT32 a_uiMilliseconds);

} // namespace Win32
