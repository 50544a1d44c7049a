/*
 * Checks TMutex for recursive locking, blocking, abandonment by a finished thread and use without
 * a handle. Ownership belongs to a thread, so contention is tested from a second std::thread,
 * which is joined before its results are read.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/Thread/TMutex.h"
#include "platform/win32/Win32Sync.h"
#include "tests/support/AssertCapture.h"

using Varen::TMutex;

namespace {

// Tries the lock without waiting and gives it back at once, so the mutex is left as it was. The
// calling thread can't test this itself, since an owner's further lock succeeds.
TBOOL TryFromOtherThread(TMutex& a_rMutex)
{
	TBOOL bLocked = TFALSE;
	std::thread oThread([&] {
		bLocked = a_rMutex.Lock(TMutex::TMUTEX_DONTWAIT);
		if (bLocked) a_rMutex.Unlock();
	});
	oThread.join();
	return bLocked;
}

TEST(TMutex, OwnerRelocksWhileOtherThreadsFailAtOnce)
{
	TMutex oMutex;
	ASSERT_TRUE(oMutex.Create());
	EXPECT_TRUE(TryFromOtherThread(oMutex));

	ASSERT_TRUE(oMutex.Lock());
	EXPECT_TRUE(oMutex.Lock(TMutex::TMUTEX_DONTWAIT));
	EXPECT_FALSE(TryFromOtherThread(oMutex));
	EXPECT_TRUE(oMutex.Unlock());
	EXPECT_FALSE(TryFromOtherThread(oMutex)); // still held once
	EXPECT_TRUE(oMutex.Unlock());
	EXPECT_TRUE(TryFromOtherThread(oMutex));
	EXPECT_FALSE(oMutex.Unlock()); // not held

	EXPECT_TRUE(oMutex.Destroy());
}

TEST(TMutex, BlockedLockProceedsOnceTheOwnerUnlocks)
{
	TMutex oMutex;
	oMutex.Create();
	oMutex.Lock();
	// A plain integer is enough, because both increments happen under the mutex. The main thread
	// locks before the waiter starts, so its own increment comes first.
	TINT iShared = 0;
	std::thread oWaiter([&] {
		oMutex.Lock();
		iShared++;
		oMutex.Unlock();
	});
	iShared++;
	oMutex.Unlock();
	oWaiter.join();
	EXPECT_EQ(iShared, 2);
	oMutex.Destroy();
}

TEST(TMutex, MutexAbandonedByItsOwnerIsNoNormalAcquisition)
{
	TMutex oMutex;
	oMutex.Create();
	// The thread ends while it owns the mutex. Windows then hands ownership to the next waiter but
	// marks the wait as abandoned, so Lock returns false although an Unlock is due.
	std::thread([&] { oMutex.Lock(); }).join();
	EXPECT_FALSE(oMutex.Lock()); // held now, reported as abandoned
	EXPECT_TRUE(oMutex.Unlock());
	EXPECT_TRUE(oMutex.Lock());
	EXPECT_TRUE(oMutex.Unlock());
	oMutex.Destroy();
}

TEST(TMutex, WithoutAHandleEverythingReportsAndFails)
{
	VarenTest::AssertCapture oCapture;
	TMutex oMutex;
	EXPECT_FALSE(oMutex.Lock());
	EXPECT_FALSE(oMutex.Unlock());
	EXPECT_FALSE(oMutex.Destroy());
	EXPECT_TRUE(oCapture.Saw("m_Handle != NULL"));

	oCapture.Clear();
	Win32::FailNextCreations(1);
	EXPECT_FALSE(oMutex.Create());
	EXPECT_TRUE(oCapture.Saw("m_Handle != NULL"));
	EXPECT_FALSE(oMutex.Lock(TMutex::TMUTEX_DONTWAIT));
}

} // namespace
