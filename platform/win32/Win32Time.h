#pragma once
// Stand-in for the Win32 performance counter and Sleep, over CLOCK_MONOTONIC.

#include "engine/Core/TTypes.h"

namespace Win32 {

// Nanoseconds of the monotonic clock; the frequency is therefore 1e9.
TBOOL QueryPerformanceCounter(TINT64* a_piCount);
TBOOL QueryPerformanceFrequency(TINT64* a_piFrequency);

// Sleep(0) gives up the rest of the time slice.
void Sleep(TUINT32 a_uiMilliseconds);

} // namespace Win32
