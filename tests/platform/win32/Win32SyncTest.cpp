/*
 * Tests semaphores, mutex handles, critical sections and threads with Win32 semantics. The tests
 * steer their threads with semaphores instead of sleeps: a thread reports that it started or
 * finished, and the test tells it when to go on. Waits with timeout 0 prove that something has not
 * happened yet, while INFINITE waits hang the test if an expected signal is missing.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/win32/Win32Sync.h"
#include "platform/win32/Win32Thread.h"

using namespace Win32;

namespace {

TEST(Win32Semaphore, CountStaysBetweenZeroAndItsMaximum)
{
	// Starts with one count available and room for two.
	HANDLE hSemaphore = CreateSemaphoreA(1, 2);
	ASSERT_NE(hSemaphore, nullptr);

	EXPECT_EQ(WaitForSingleObject(hSemaphore, 0), WAIT_OBJECT_0);
	EXPECT_EQ(WaitForSingleObject(hSemaphore, 0), WAIT_TIMEOUT);
	// A short real timeout, in addition to the immediate poll above.
	EXPECT_EQ(WaitForSingleObject(hSemaphore, 1), WAIT_TIMEOUT);

	// A value no release would report, which shows that refused calls leave the output alone.
	TINT32 iPrevious = -1;
	EXPECT_FALSE(ReleaseSemaphore(hSemaphore, 3, &iPrevious)); // beyond the maximum
	EXPECT_FALSE(ReleaseSemaphore(hSemaphore, 0, &iPrevious));
	EXPECT_EQ(iPrevious, -1);
	// From 0, two counts fit exactly, and the previous count is reported. The next release would
	// make three and is refused.
	EXPECT_TRUE(ReleaseSemaphore(hSemaphore, 2, &iPrevious));
	EXPECT_EQ(iPrevious, 0);
	EXPECT_FALSE(ReleaseSemaphore(hSemaphore, 1, TNULL));

	EXPECT_EQ(WaitForSingleObject(hSemaphore, INFINITE), WAIT_OBJECT_0);
	EXPECT_EQ(WaitForSingleObject(hSemaphore, INFINITE), WAIT_OBJECT_0);
	EXPECT_EQ(WaitForSingleObject(hSemaphore, 0), WAIT_TIMEOUT);
	EXPECT_TRUE(CloseHandle(hSemaphore));
}

TEST(Win32Semaphore, BadCountsMakeNoSemaphore)
{
	// Each pair is start and maximum: a negative start, a start above the maximum, then a zero and
	// a negative maximum.
	const TINT32 aCounts[][2] = {{-1, 1}, {2, 1}, {0, 0}, {0, -3}};
	for (const auto& rCounts : aCounts)
		EXPECT_EQ(CreateSemaphoreA(rCounts[0], rCounts[1]), nullptr) << rCounts[0] << "/" << rCounts[1];
}

TEST(Win32Semaphore, WaiterWakesWhenAnotherThreadReleases)
{
	HANDLE hSemaphore = CreateSemaphoreA(0, 1);
	// Starts as a failure, so a wait that never stores its result can't pass.
	TUINT32 uiResult = WAIT_FAILED;
	std::thread oWaiter([&] { uiResult = WaitForSingleObject(hSemaphore, INFINITE); });
	// Either order works: if the release comes before the wait, the count stays at 1 until the
	// waiter takes it.
	EXPECT_TRUE(ReleaseSemaphore(hSemaphore, 1, TNULL));
	oWaiter.join();
	EXPECT_EQ(uiResult, WAIT_OBJECT_0);
	// The waiter consumed the single count.
	EXPECT_EQ(WaitForSingleObject(hSemaphore, 0), WAIT_TIMEOUT);
	CloseHandle(hSemaphore);
}

TEST(Win32Handles, CallsOnTheWrongKindOfHandleFail)
{
	HANDLE hMutex = CreateMutexA();
	HANDLE hSemaphore = CreateSemaphoreA(0, 1);
	EXPECT_FALSE(ReleaseMutex(hSemaphore));
	EXPECT_FALSE(ReleaseSemaphore(hMutex, 1, TNULL));
	EXPECT_EQ(ResumeThread(hMutex), 0xFFFFFFFFu);
	EXPECT_FALSE(SetThreadPriority(hSemaphore, THREAD_PRIORITY_NORMAL));
	EXPECT_EQ(GetThreadPriority(hSemaphore), THREAD_PRIORITY_ERROR_RETURN);
	EXPECT_EQ(WaitForSingleObject(TNULL, 0), WAIT_FAILED);
	EXPECT_FALSE(CloseHandle(TNULL));
	EXPECT_FALSE(ReleaseMutex(TNULL));
	CloseHandle(hMutex);
	CloseHandle(hSemaphore);
}

TEST(Win32Handles, InjectedFailuresRefuseTheNextCreations)
{
	// One counter covers mutexes, semaphores and threads: the three creations below use it up, and
	// the fourth succeeds.
	FailNextCreations(3);
	TUINT32 uiThreadID = 0;
	EXPECT_EQ(CreateMutexA(), nullptr);
	EXPECT_EQ(CreateSemaphoreA(0, 1), nullptr);
	EXPECT_EQ(_beginthreadex(TNULL, 0, [](void*) -> TUINT32 { return 0; }, TNULL, 0, &uiThreadID), nullptr);
	// A refused thread must not write an id.
	EXPECT_EQ(uiThreadID, 0u);

	HANDLE hMutex = CreateMutexA();
	EXPECT_NE(hMutex, nullptr);
	CloseHandle(hMutex);
}

TEST(Win32CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
	CRITICAL_SECTION oSection;
	InitializeCriticalSection(&oSection);
	// A lock that isn't recursive would deadlock on the second enter. Each enter needs its own
	// leave.
	EnterCriticalSection(&oSection);
	EnterCriticalSection(&oSection);
	LeaveCriticalSection(&oSection);
	LeaveCriticalSection(&oSection);

	constexpr TINT ROUNDS = 20000;
	TINT iCounter = 0;
	auto fnWork = [&] {
		for (TINT i = 0; i < ROUNDS; i++) {
			EnterCriticalSection(&oSection);
			// A plain variable, so the section alone protects the increment. One lost update would
			// leave the sum below 40000.
			iCounter = iCounter + 1;
			LeaveCriticalSection(&oSection);
		}
	};
	std::thread oOther(fnWork);
	fnWork();
	oOther.join();
	EXPECT_EQ(iCounter, 2 * ROUNDS);
	DeleteCriticalSection(&oSection);
}

// Start routine of the thread tests: records its id, then holds until released.
struct ThreadProbe
{
	HANDLE m_hStarted = CreateSemaphoreA(0, 1);
	HANDLE m_hRelease = CreateSemaphoreA(0, 1);
	TUINT32 m_uiSeenID = 0;
	// Set as Run's last step, so it tells a normal return from an end through _endthreadex.
	TBOOL m_bPastEnd = TFALSE;
	TBOOL m_bEndEarly = TFALSE;

	// The thread must have ended or been cancelled by now, because Run uses these handles and
	// fields.
	~ThreadProbe()
	{
		CloseHandle(m_hStarted);
		CloseHandle(m_hRelease);
	}

	static TUINT32 Run(void* a_pProbe)
	{
		ThreadProbe* pProbe = static_cast<ThreadProbe*>(a_pProbe);
		// Stored before the release below, so a test that has waited on m_hStarted reads the
		// finished value.
		pProbe->m_uiSeenID = GetCurrentThreadId();
		ReleaseSemaphore(pProbe->m_hStarted, 1, TNULL);
		WaitForSingleObject(pProbe->m_hRelease, INFINITE);
		// Doesn't return, so the flag below stays false.
		if (pProbe->m_bEndEarly) _endthreadex(0);
		pProbe->m_bPastEnd = TTRUE;
		return 0;
	}
};

TEST(Win32Thread, SuspendedThreadHasItsIdAndRunsOnlyOnceResumedAsOftenAsSuspended)
{
	ThreadProbe oProbe;
	TUINT32 uiThreadID = 0;
	HANDLE hThread = _beginthreadex(TNULL, 0, ThreadProbe::Run, &oProbe, CREATE_SUSPENDED, &uiThreadID);
	ASSERT_NE(hThread, nullptr);
	EXPECT_NE(uiThreadID, 0u);
	EXPECT_NE(uiThreadID, GetCurrentThreadId());

	// Both calls return the suspend count from before the change. Creation leaves it at 1,
	// suspending reports 1 and makes it 2, resuming reports 2 and leaves 1, so the thread still
	// doesn't run. The last resume reports 1 and starts it.
	EXPECT_EQ(SuspendThread(hThread), 1u);
	EXPECT_EQ(ResumeThread(hThread), 2u);
	EXPECT_EQ(WaitForSingleObject(oProbe.m_hStarted, 0), WAIT_TIMEOUT);
	EXPECT_EQ(ResumeThread(hThread), 1u);

	EXPECT_EQ(WaitForSingleObject(oProbe.m_hStarted, INFINITE), WAIT_OBJECT_0);
	EXPECT_EQ(oProbe.m_uiSeenID, uiThreadID);
	EXPECT_EQ(SuspendThread(hThread), 0xFFFFFFFFu); // running threads cannot be suspended
	EXPECT_FALSE(CancelThreadStart(hThread));
	// The thread is held at m_hRelease, so its handle isn't signalled yet.
	EXPECT_EQ(WaitForSingleObject(hThread, 0), WAIT_TIMEOUT);

	ReleaseSemaphore(oProbe.m_hRelease, 1, TNULL);
	EXPECT_EQ(WaitForSingleObject(hThread, INFINITE), WAIT_OBJECT_0);
	EXPECT_TRUE(oProbe.m_bPastEnd);
	// Resuming a thread that has ended reports 0, not the failure value.
	EXPECT_EQ(ResumeThread(hThread), 0u);
	EXPECT_TRUE(CloseHandle(hThread));
}

TEST(Win32Thread, CancelledStartNeverRunsTheRoutine)
{
	ThreadProbe oProbe;
	HANDLE hThread = _beginthreadex(TNULL, 0, ThreadProbe::Run, &oProbe, CREATE_SUSPENDED, TNULL);
	EXPECT_TRUE(CancelThreadStart(hThread));
	// A cancelled thread still signals its handle, so waiting for it is allowed and returns.
	EXPECT_EQ(WaitForSingleObject(hThread, INFINITE), WAIT_OBJECT_0);
	EXPECT_EQ(WaitForSingleObject(oProbe.m_hStarted, 0), WAIT_TIMEOUT);
	EXPECT_EQ(oProbe.m_uiSeenID, 0u);
	CloseHandle(hThread);
}

TEST(Win32Thread, EndThreadLeavesTheRoutineAndReleasesWaiters)
{
	ThreadProbe oProbe;
	oProbe.m_bEndEarly = TTRUE;
	HANDLE hThread = _beginthreadex(TNULL, 64 * 1024, ThreadProbe::Run, &oProbe, 0, TNULL);
	// The semaphore keeps the count, so it doesn't matter whether the thread is already waiting.
	ReleaseSemaphore(oProbe.m_hRelease, 1, TNULL);
	EXPECT_EQ(WaitForSingleObject(hThread, INFINITE), WAIT_OBJECT_0);
	EXPECT_FALSE(oProbe.m_bPastEnd);
	CloseHandle(hThread);
}

TEST(Win32Thread, HandleClosedBeforeTheThreadEndsIsSafe)
{
	HANDLE hRelease = CreateSemaphoreA(0, 1);
	HANDLE hDone = CreateSemaphoreA(0, 1);
	// Lives on this test's stack; the routine reads it before it signals hDone, and the test waits
	// for that signal.
	HANDLE aHandles[2] = {hRelease, hDone};
	auto fnRoutine = [](void* a_pHandles) -> TUINT32 {
		HANDLE* pHandles = static_cast<HANDLE*>(a_pHandles);
		HANDLE hDoneHandle = pHandles[1];
		WaitForSingleObject(pHandles[0], INFINITE);
		ReleaseSemaphore(hDoneHandle, 1, TNULL);
		return 0;
	};
	HANDLE hThread = _beginthreadex(TNULL, 0, fnRoutine, aHandles, 0, TNULL);
	EXPECT_TRUE(CloseHandle(hThread));
	// The thread now holds the last reference to its object and lets go of it as it ends.
	ReleaseSemaphore(hRelease, 1, TNULL);
	EXPECT_EQ(WaitForSingleObject(hDone, INFINITE), WAIT_OBJECT_0);
	CloseHandle(hRelease);
	CloseHandle(hDone);
}

TEST(Win32Thread, PrioritiesAreStoredWithTheirWin32Values)
{
	ThreadProbe oProbe;
	HANDLE hThread = _beginthreadex(TNULL, 0, ThreadProbe::Run, &oProbe, CREATE_SUSPENDED, TNULL);
	EXPECT_EQ(GetThreadPriority(hThread), THREAD_PRIORITY_NORMAL);
	const TINT aValid[] = {THREAD_PRIORITY_IDLE, THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_ABOVE_NORMAL,
	                       THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL};
	for (TINT iPriority : aValid) {
		EXPECT_TRUE(SetThreadPriority(hThread, iPriority));
		EXPECT_EQ(GetThreadPriority(hThread), iPriority);
	}
	// Between highest, 2, and time critical, 15, no value is accepted, and -16 lies below idle,
	// -15. A refused value leaves the stored one unchanged.
	EXPECT_FALSE(SetThreadPriority(hThread, 3));
	EXPECT_FALSE(SetThreadPriority(hThread, -16));
	EXPECT_EQ(GetThreadPriority(hThread), THREAD_PRIORITY_TIME_CRITICAL);

	// The pseudo handle reaches the calling thread's own value, in each thread.
	EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST));
	// Starts as the error value, so the check fails if the lambda doesn't store a priority.
	TINT iOtherThreadSees = THREAD_PRIORITY_ERROR_RETURN;
	std::thread([&] { iOtherThreadSees = GetThreadPriority(GetCurrentThread()); }).join();
	EXPECT_EQ(iOtherThreadSees, THREAD_PRIORITY_NORMAL);
	EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_LOWEST);
	// Restored, because later tests may run on this same thread.
	EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
	// The pseudo handle serves priority calls but can't be waited on.
	EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 0), WAIT_FAILED);

	// The thread is still suspended, so without the cancel the INFINITE wait would not return.
	CancelThreadStart(hThread);
	WaitForSingleObject(hThread, INFINITE);
	CloseHandle(hThread);
}

} // namespace
