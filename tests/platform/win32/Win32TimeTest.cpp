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

} // namespace

// The counter is the monotonic clock plus every amount it was moved on by; it never goes back.
TEST(Win32TimeTest, ThePerformanceCounterMovesOnByTheTimeAddedAndNeverBack)
{
	TINT64 iFrequency = 0, iBefore = 0, iAfter = 0, iLast = 0;
	ASSERT_TRUE(Win32::QueryPerformanceFrequency(&iFrequency));
	EXPECT_EQ(iFrequency, 1000000000);
	const TINT64 iMonotonicBefore = Win32TimeMonotonic();
	ASSERT_TRUE(Win32::QueryPerformanceCounter(&iBefore));
	Win32::AdvancePerformanceCounter(3000000000);
	ASSERT_TRUE(Win32::QueryPerformanceCounter(&iAfter));
	const TINT64 iMonotonicAfter = Win32TimeMonotonic();
	EXPECT_GE(iAfter - iBefore, 3000000000);
	EXPECT_LE(iAfter - iBefore, iMonotonicAfter - iMonotonicBefore + 3000000000);
	Win32::AdvancePerformanceCounter(-5000000000);
	ASSERT_TRUE(Win32::QueryPerformanceCounter(&iLast));
	EXPECT_GE(iLast, iAfter);
}
