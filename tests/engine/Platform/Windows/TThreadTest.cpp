/*
 * Tests the life of engine threads: creating, suspending, resuming, ending, destroying,
 * priorities, and the manager list that finds a thread by id. GatedThread stops at two semaphores,
 * so a test can inspect it at a known point and then let it end in a chosen way; AllocatingWorker
 * loops until it is told to stop. Tests wait for the start signal before reading what the body
 * recorded, and wait for the handle to clear before checking the state after the end. Failures
 * that raise assertions are matched by the text of the asserted expression, so rewording such an
 * assertion breaks its test.
 */
#include <gtest/gtest.h>

#include "engine/Platform/Windows/TThread.h"
#include "engine/Thread/TSemaphore.h"
#include "platform/win32/Win32Sync.h"
#include "platform/win32/Win32Thread.h"
#include "tests/support/AssertCapture.h"

using Varen::TSemaphore;
using Varen::TThread;
using Varen::TThreadManager;

namespace {

TThread* Find(TINT32 a_iThreadID)
{
	return TThreadManager::GetThreadManager()->FindThread(a_iThreadID);
}

// Waits for a thread whose body returns on its own to finish leaving: the thread lets go of
// its handle last.
void WaitUntilIdle(const TThread& a_rThread)
{
	// There is no time limit: a suspended thread keeps its handle, so calling this on one would
	// not return.
	while (a_rThread.GetHandle() != TNULL)
		TThread::Yield();
}

// A body that reports its start, then waits for a go signal; what it does next is chosen
// by the test.
class GatedThread : public TThread
{
public:
	enum Ending
	{
		ENDING_RETURN,
		ENDING_EXITCURRENT,
		ENDING_DESTROYSELF,
	};

	GatedThread()
	{
		// Both semaphores start empty, so the test blocks until Main has started and Main blocks
		// until the test signals.
		m_oStarted.Create(0, 1);
		m_oGo.Create(0, 1);
	}

	~GatedThread() override
	{
		// Main uses both semaphores, so the thread must have ended before the object is destroyed.
		m_oStarted.Destroy();
		m_oGo.Destroy();
	}

	void Main() override
	{
		// The fields up to the signal are written before it, so a test that has waited on
		// m_oStarted can read them.
		m_iRuns++;
		m_iSeenID = TINT32(Win32::GetCurrentThreadId());
		m_bListedWhileRunning = Find(m_iSeenID) == this;
		m_oStarted.Signal();
		m_oGo.Wait();
		// ExitCurrentThread does not return, which leaves m_bReachedEnd false. Destroy called from
		// the thread itself is refused, returns false, and the body carries on.
		if (m_eEnding == ENDING_EXITCURRENT) TThread::ExitCurrentThread();
		if (m_eEnding == ENDING_DESTROYSELF) m_bDestroyedSelf = Destroy();
		m_bReachedEnd = TTRUE;
	}

	TSemaphore m_oStarted;
	TSemaphore m_oGo;
	Ending m_eEnding = ENDING_RETURN;
	TINT m_iRuns = 0;
	TINT32 m_iSeenID = 0;
	TBOOL m_bListedWhileRunning = TFALSE;
	TBOOL m_bReachedEnd = TFALSE;
	// Starts true so that a false value proves the refused Destroy call was made.
	TBOOL m_bDestroyedSelf = TTRUE;
};

TEST(TThread, SuspendedThreadIsListedAndWaitsForResume)
{
	GatedThread oThread;
	EXPECT_EQ(oThread.GetHandle(), nullptr);
	EXPECT_EQ(oThread.GetThreadID(), -1);

	ASSERT_TRUE(oThread.Create(0, Win32::THREAD_PRIORITY_ABOVE_NORMAL, TThread::TTHREAD_CREATE_SUSPENDED));
	EXPECT_NE(oThread.GetHandle(), nullptr);
	EXPECT_EQ(Find(oThread.GetThreadID()), &oThread);
	EXPECT_FALSE(oThread.m_oStarted.Poll());
	EXPECT_EQ(oThread.m_iRuns, 0);
	// A value that differs from the expected priority, so a GetPriority that wrote nothing would
	// be noticed.
	TINT iPriority = -99;
	EXPECT_TRUE(oThread.GetPriority(iPriority));
	EXPECT_EQ(iPriority, Win32::THREAD_PRIORITY_ABOVE_NORMAL);

	EXPECT_TRUE(oThread.Resume());
	EXPECT_TRUE(oThread.m_oStarted.Wait());
	EXPECT_TRUE(oThread.m_bListedWhileRunning);
	EXPECT_EQ(oThread.m_iSeenID, oThread.GetThreadID());
	EXPECT_FALSE(oThread.Suspend()); // a running thread cannot be suspended here

	oThread.m_oGo.Signal();
	WaitUntilIdle(oThread);
	EXPECT_TRUE(oThread.m_bReachedEnd);
	EXPECT_EQ(oThread.GetThreadID(), -1);
	// Looks up the id recorded by the body, since GetThreadID is back to -1 by now.
	EXPECT_EQ(Find(oThread.m_iSeenID), nullptr);
	EXPECT_FALSE(oThread.Destroy());
}

TEST(TThread, EndedThreadCanBeCreatedAgain)
{
	GatedThread oThread;
	// Each round uses up both signals it gives, so the semaphores are empty again for the next
	// one, while m_iRuns keeps counting across rounds.
	for (TINT iRound = 1; iRound <= 3; iRound++) {
		ASSERT_TRUE(oThread.Create(0, Win32::THREAD_PRIORITY_NORMAL, 0));
		oThread.m_oStarted.Wait();
		oThread.m_oGo.Signal();
		WaitUntilIdle(oThread);
		EXPECT_EQ(oThread.m_iRuns, iRound);
	}
}

TEST(TThread, ThreadEndingThroughExitCurrentThreadSkipsTheRestOfItsBody)
{
	GatedThread oThread;
	oThread.m_eEnding = GatedThread::ENDING_EXITCURRENT;
	oThread.Create(0, Win32::THREAD_PRIORITY_NORMAL, 0);
	oThread.m_oStarted.Wait();
	oThread.m_oGo.Signal();
	WaitUntilIdle(oThread);
	EXPECT_FALSE(oThread.m_bReachedEnd);
	EXPECT_EQ(Find(oThread.m_iSeenID), nullptr);
}

TEST(TThread, ThreadCannotDestroyItself)
{
	VarenTest::AssertCapture oCapture;
	GatedThread oThread;
	oThread.m_eEnding = GatedThread::ENDING_DESTROYSELF;
	oThread.Create(0, Win32::THREAD_PRIORITY_NORMAL, 0);
	oThread.m_oStarted.Wait();
	oThread.m_oGo.Signal();
	WaitUntilIdle(oThread);
	EXPECT_FALSE(oThread.m_bDestroyedSelf);
	EXPECT_TRUE(oThread.m_bReachedEnd);
	EXPECT_TRUE(oCapture.Saw("m_iThreadID != TINT32(Win32::GetCurrentThreadId())"));
}

TEST(TThread, DestroyingASuspendedThreadNeverRunsItsBody)
{
	GatedThread oThread;
	oThread.Create(0, Win32::THREAD_PRIORITY_NORMAL, TThread::TTHREAD_CREATE_SUSPENDED);
	// Saved first because Destroy sets the id back to -1.
	TINT32 iThreadID = oThread.GetThreadID();

	EXPECT_TRUE(oThread.Destroy());
	EXPECT_FALSE(oThread.Destroy());
	EXPECT_EQ(oThread.m_iRuns, 0);
	EXPECT_EQ(oThread.GetHandle(), nullptr);
	EXPECT_EQ(oThread.GetThreadID(), -1);
	EXPECT_EQ(Find(iThreadID), nullptr);
}

TEST(TThread, FindThreadOfAnUnknownIdIsNull)
{
	GatedThread oThread;
	oThread.Create(0, Win32::THREAD_PRIORITY_NORMAL, TThread::TTHREAD_CREATE_SUSPENDED);
	// -1 is the id of a thread that is not running, and such a thread is not listed in the
	// program's manager.
	EXPECT_EQ(Find(-1), nullptr);
	EXPECT_EQ(Find(TINT32(Win32::GetCurrentThreadId())), nullptr); // the main thread is no TThread
	EXPECT_EQ(Find(oThread.GetThreadID() + 1), nullptr);
	oThread.Destroy();
}

// Allocates and frees without end until asked to stop, so that a stop can come while it
// holds the memory manager's lock.
class AllocatingWorker : public TThread
{
public:
	AllocatingWorker() { m_oStarted.Create(0, 1); }
	~AllocatingWorker() override { m_oStarted.Destroy(); }

	void Main() override
	{
		// Local to the run, so each new Create signals again although m_iRounds keeps its old
		// value.
		TBOOL bFirst = TTRUE;
		// The stop request is read between rounds, so the current block is freed before the body
		// returns.
		while (!IsStopRequested()) {
			// Sizes run from 64 to 575 bytes and start over every 512 rounds.
			char* pBlock = new char[64 + m_iRounds % 512];
			pBlock[0] = char(m_iRounds);
			delete[] pBlock;
			m_iRounds++;
			if (bFirst) m_oStarted.Signal();
			bFirst = TFALSE;
		}
	}

	TSemaphore m_oStarted;
	TINT m_iRounds = 0;
};

TEST(TThread, BusyWorkersAreStoppedAndJoinedRepeatedly)
{
	AllocatingWorker oWorker;
	AllocatingWorker oNeighbour; // keeps the allocator contended across the stops
	ASSERT_TRUE(oNeighbour.Create(0, Win32::THREAD_PRIORITY_NORMAL, 0));
	oNeighbour.m_oStarted.Wait();

	for (TINT i = 0; i < 100; i++) {
		ASSERT_TRUE(oWorker.Create(0, Win32::THREAD_PRIORITY_ABOVE_NORMAL, 0));
		TINT32 iThreadID = oWorker.GetThreadID();
		// Waiting here ensures that the worker has finished one round; a stop seen before the
		// first round would end the body without a signal.
		oWorker.m_oStarted.Wait();
		ASSERT_TRUE(oWorker.Destroy());
		EXPECT_EQ(Find(iThreadID), nullptr);
	}
	char* pBlock = new char[32]; // the memory manager is still usable
	delete[] pBlock;
	EXPECT_TRUE(oNeighbour.Destroy());
	// Read after Destroy, when the neighbour no longer changes the counter.
	EXPECT_GT(oNeighbour.m_iRounds, 0);
}

TEST(TThread, RefusedStartReportsFailureAndRegistersNothing)
{
	VarenTest::AssertCapture oCapture;
	GatedThread oThread;
	// Makes the next thread creation fail; the object must then look as if Create had not been
	// called.
	Win32::FailNextCreations(1);
	EXPECT_FALSE(oThread.Create(0, Win32::THREAD_PRIORITY_NORMAL, 0));
	EXPECT_TRUE(oCapture.Saw("m_hThreadHnd != NULL"));
	EXPECT_FALSE(oThread.IsLinked());
	EXPECT_EQ(oThread.GetHandle(), nullptr);
	EXPECT_EQ(oThread.GetThreadID(), -1);
	EXPECT_FALSE(oThread.Destroy());
}

TEST(TThread, CreatingARunningThreadAgainIsRefused)
{
	VarenTest::AssertCapture oCapture;
	GatedThread oThread;
	oThread.Create(0, Win32::THREAD_PRIORITY_NORMAL, TThread::TTHREAD_CREATE_SUSPENDED);
	void* hFirst = oThread.GetHandle();
	// A suspended thread already counts as created. The second call raises one assertion and
	// leaves the first handle in place.
	EXPECT_FALSE(oThread.Create(0, Win32::THREAD_PRIORITY_NORMAL, 0));
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(oThread.GetHandle(), hFirst);
	oThread.Destroy();
}

TEST(TThread, PrioritiesReadBackAndBadOnesAreReported)
{
	VarenTest::AssertCapture oCapture;
	GatedThread oThread;
	oThread.Create(0, Win32::THREAD_PRIORITY_HIGHEST, TThread::TTHREAD_CREATE_SUSPENDED);
	TINT iPriority = 0;
	oThread.GetPriority(iPriority);
	EXPECT_EQ(iPriority, Win32::THREAD_PRIORITY_HIGHEST);
	EXPECT_TRUE(oThread.SetPriority(Win32::THREAD_PRIORITY_BELOW_NORMAL));
	oThread.GetPriority(iPriority);
	EXPECT_EQ(iPriority, Win32::THREAD_PRIORITY_BELOW_NORMAL);
	EXPECT_EQ(oCapture.Count(), 0u);

	// An unsupported priority raises an assertion but the call still returns true, so the result
	// alone does not show the failure. The earlier priority stays.
	EXPECT_TRUE(oThread.SetPriority(7));
	EXPECT_TRUE(oCapture.Saw("bResult != FALSE"));
	oThread.GetPriority(iPriority);
	EXPECT_EQ(iPriority, Win32::THREAD_PRIORITY_BELOW_NORMAL);
	oThread.Destroy();

	// After Destroy the handle is null. The call reports two assertions and still returns true.
	EXPECT_TRUE(TThread::GetPriority(oThread.GetHandle(), iPriority));
	EXPECT_TRUE(oCapture.Saw("a_hThreadHnd != NULL"));
	EXPECT_TRUE(oCapture.Saw("iPriority != THREAD_PRIORITY_ERROR_RETURN"));

	EXPECT_TRUE(TThread::SetCurrentThreadPriority(Win32::THREAD_PRIORITY_HIGHEST));
	TThread::GetCurrentThreadPriority(iPriority);
	EXPECT_EQ(iPriority, Win32::THREAD_PRIORITY_HIGHEST);
	// The calling thread also runs the later tests, so its priority is put back.
	TThread::SetCurrentThreadPriority(Win32::THREAD_PRIORITY_NORMAL);
}

TEST(TThreadManager, DestroyingAManagerUnlinksItsThreadsWithoutTouchingThem)
{
	// Declared outside the block so that both threads outlive the manager and can be checked after
	// it is gone.
	GatedThread oFirst;
	GatedThread oSecond;
	{
		VarenTest::AssertCapture oCapture;
		TThreadManager oManager; // the program's manager stays in place
		EXPECT_TRUE(oCapture.Saw("s_pThreadManager == TNULL"));
		EXPECT_NE(TThreadManager::GetThreadManager(), &oManager);

		oManager.AddThread(&oFirst);
		oManager.AddThread(&oSecond);
		EXPECT_EQ(oManager.FindThread(-1), &oSecond); // idle threads share id -1; newest first
		oManager.RemoveThread(&oSecond);
		EXPECT_EQ(oManager.FindThread(-1), &oFirst);
		// Added again so that both threads are linked when the manager is destroyed.
		oManager.AddThread(&oSecond);
	}
	EXPECT_FALSE(oFirst.IsLinked());
	EXPECT_FALSE(oSecond.IsLinked());
	EXPECT_EQ(oFirst.GetThreadID(), -1);
	EXPECT_EQ(oFirst.m_iRuns, 0);
	EXPECT_NE(TThreadManager::GetThreadManager(), nullptr);
}

} // namespace
