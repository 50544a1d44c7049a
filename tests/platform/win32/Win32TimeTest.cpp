#include <gtest/gtest.h>

#include <ctime>

#include "platform/win32/Win32Time.h"

namespace {

TINT64 Win32TimeMonotonic()
{
	timespec oNow;
	clock_gettime(CLOCK_MONOTONIC, &oNow);
	return TINT64(oNow.tv_sec) * 1000000000 + oNow.tv_nsec;
}

TINT64 Win32TimeCounter()
{
	TINT64 iCount = 0;
	EXPECT_TRUE(Win32::QueryPerformanceCounter(&iCount));
	return iCount;
}

constexpr TINT64 WIN32_TIME_STEP = 16666667;

} // namespace

// Off the frame clock the counter is the monotonic clock in nanoseconds.
TEST(Win32TimeTest, ThePerformanceCounterIsTheMonotonicClockInNanoseconds)
{
	TINT64 iFrequency = 0;
	ASSERT_TRUE(Win32::QueryPerformanceFrequency(&iFrequency));
	EXPECT_EQ(iFrequency, 1000000000);
	const TINT64 iMonotonicBefore = Win32TimeMonotonic();
	const TINT64 iCounter = Win32TimeCounter();
	const TINT64 iMonotonicAfter = Win32TimeMonotonic();
	EXPECT_GE(iCounter, iMonotonicBefore);
	EXPECT_LE(iCounter, iMonotonicAfter);
	EXPECT_GE(Win32::GetCounterSinceStart(), 0);
}

// On the frame clock the counter stands still whatever the wall clock does and moves exactly one
// step a frame from its origin; stopped, the counter is the monotonic clock again.
TEST(Win32TimeTest, TheFrameClockMovesOneStepAFrameAndStopsBackOnTheMonotonicClock)
{
	EXPECT_FALSE(Win32::StartFrameClock(0));
	EXPECT_FALSE(Win32::IsFrameClockRunning());
	ASSERT_TRUE(Win32::StartFrameClock(WIN32_TIME_STEP));
	EXPECT_TRUE(Win32::IsFrameClockRunning());
	EXPECT_EQ(Win32TimeCounter(), Win32::FRAME_CLOCK_ORIGIN);
	EXPECT_EQ(Win32::GetCounterSinceStart(), 0);
	Win32::Sleep(5);
	EXPECT_EQ(Win32TimeCounter(), Win32::FRAME_CLOCK_ORIGIN);
	for (int i = 0; i < 3; i++) Win32::StepFrameClock();
	EXPECT_EQ(Win32TimeCounter(), Win32::FRAME_CLOCK_ORIGIN + 3 * WIN32_TIME_STEP);
	EXPECT_EQ(Win32::GetCounterSinceStart(), 3 * WIN32_TIME_STEP);
	// A new start begins at the origin again.
	ASSERT_TRUE(Win32::StartFrameClock(WIN32_TIME_STEP));
	EXPECT_EQ(Win32TimeCounter(), Win32::FRAME_CLOCK_ORIGIN);
	Win32::StopFrameClock();
	EXPECT_FALSE(Win32::IsFrameClockRunning());
	Win32::StepFrameClock();
	const TINT64 iMonotonicBefore = Win32TimeMonotonic();
	const TINT64 iCounter = Win32TimeCounter();
	EXPECT_GE(iCounter, iMonotonicBefore);
	EXPECT_LE(iCounter, Win32TimeMonotonic());
}
