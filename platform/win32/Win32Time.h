#pragma once
// Stand-in for the Win32 performance counter and Sleep, over CLOCK_MONOTONIC, and the frame clock
// of a developer run.

#include "engine/Core/TTypes.h"

namespace Win32 {

// Nanoseconds of the monotonic clock, or of the frame clock while it runs; the frequency is
// therefore 1e9.
TBOOL QueryPerformanceCounter(TINT64* a_piCount);
TBOOL QueryPerformanceFrequency(TINT64* a_piFrequency);
// Nanoseconds of the counter since the process started, or since the frame clock started while
// it runs (the developer keys' and the shots' seconds).
TINT64 GetCounterSinceStart();

// The frame clock: while it runs, the performance counter stands still within a frame and moves
// on by exactly one step at each frame's boundary (StepFrameClock), from FRAME_CLOCK_ORIGIN. Every
// clock that reads the counter (the frames' steps, the developer keys' and the shots' seconds, the
// work slices, the random seeds) then counts frames, whatever the wall clock did: a developer run
// sees the same game on any machine. A step of 0 or less is refused.
constexpr TINT64 FRAME_CLOCK_ORIGIN = 1000000000;
TBOOL StartFrameClock(TINT64 a_iStepNanoseconds);
void StopFrameClock();
TBOOL IsFrameClockRunning();
// One step on; nothing while the clock is stopped.
void StepFrameClock();

// Sleep(0) gives up the rest of the time slice.
void Sleep(TUINT32 a_uiMilliseconds);

} // namespace Win32
