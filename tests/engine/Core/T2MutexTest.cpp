/*
 * Pins down the mutex's contract: recursive for its owner, exclusive between threads, reported as
 * abandoned when the owner's thread ends without unlocking, and failing with an assertion before
 * creation. A helper probes from a second thread, because a try from the owning thread would
 * succeed through recursion.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "engine/Core/T2Mutex.h"
#include "tests/support/AssertCapture.h"

using Varen::T2Mutex;

namespace {

// Tells whether a different thread could take the mutex right now. A successful probe unlocks
// before its thread ends, so it does not leave the mutex abandoned.
TBOOL TryFromOtherThread(T2Mutex* a_pMutex)
{
	TBOOL bLocked = TFALSE;
	std::thread oThread([&] {
		bLocked = T2Mutex::Lock(a_pMutex, T2Mutex::T2MUTEX_DONTWAIT);
		if (bLocked) T2Mutex::Unlock(a_pMutex);
	});
	oThread.join();
	return bLocked;
}

TEST(T2Mutex, OwnerLocksAgainWhileOthersCannotTest)
{
	T2Mutex oMutex{};
	ASSERT_TRUE(T2Mutex::Create(&oMutex));
	EXPECT_TRUE(TryFromOtherThread(&oMutex));

	ASSERT_TRUE(T2Mutex::Lock(&oMutex));
	EXPECT_TRUE(T2Mutex::Lock(&oMutex, T2Mutex::T2MUTEX_DONTWAIT));
	EXPECT_FALSE(TryFromOtherThread(&oMutex));
	EXPECT_TRUE(T2Mutex::Unlock(&oMutex));
	EXPECT_FALSE(TryFromOtherThread(&oMutex)); // still held once
	EXPECT_TRUE(T2Mutex::Unlock(&oMutex));
	EXPECT_TRUE(TryFromOtherThread(&oMutex));
	EXPECT_FALSE(T2Mutex::Unlock(&oMutex)); // not held

	EXPECT_TRUE(T2Mutex::Destroy(&oMutex));
	EXPECT_EQ(oMutex.m_hHandle, nullptr);
}

TEST(T2Mutex, OwnerThatEndsHoldingItAbandonsIt)
{
	T2Mutex oMutex{};
	T2Mutex::Create(&oMutex);
	// Joining here guarantees that the owner has ended, lock still held, before the next Lock
	// runs.
	std::thread([&] { T2Mutex::Lock(&oMutex); }).join();

	// The next waiter gets the mutex, reported as abandoned; it is then an ordinary mutex.
	EXPECT_FALSE(T2Mutex::Lock(&oMutex));
	EXPECT_TRUE(T2Mutex::Unlock(&oMutex));
	EXPECT_TRUE(T2Mutex::Lock(&oMutex));
	EXPECT_TRUE(T2Mutex::Unlock(&oMutex));
	T2Mutex::Destroy(&oMutex);
}

TEST(T2Mutex, ThreadsTakeTurnsUnderContention)
{
	T2Mutex oMutex{};
	T2Mutex::Create(&oMutex);
	constexpr int THREADS = 4;
	constexpr int ROUNDS = 20000;
	int iCounter = 0; // guarded by the mutex alone
	std::vector<std::thread> vecThreads;
	for (int iThread = 0; iThread < THREADS; ++iThread) {
		vecThreads.emplace_back([&] {
			for (int i = 0; i < ROUNDS; ++i) {
				T2Mutex::Lock(&oMutex);
				// Rounds 0, 7, 14 and so on lock twice, which exercises recursion under
				// contention; the same condition below keeps locks and unlocks balanced.
				if (i % 7 == 0) T2Mutex::Lock(&oMutex);
				++iCounter;
				if (i % 7 == 0) T2Mutex::Unlock(&oMutex);
				T2Mutex::Unlock(&oMutex);
			}
		});
	}
	for (std::thread& rThread : vecThreads) rThread.join();
	EXPECT_EQ(iCounter, THREADS * ROUNDS);
	T2Mutex::Destroy(&oMutex);
}

TEST(T2Mutex, WaiterIsWokenWhenTheOwnerEndsHoldingIt)
{
	T2Mutex oMutex{};
	T2Mutex::Create(&oMutex);
	std::atomic<bool> bHeld{false};
	std::thread oOwner([&] {
		T2Mutex::Lock(&oMutex);
		bHeld = true;
		// Gives the main thread time to fall asleep in Lock; if it arrives late, it finds the
		// mutex abandoned and the expected result is the same.
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	});
	while (!bHeld) std::this_thread::yield();
	EXPECT_FALSE(T2Mutex::Lock(&oMutex)); // asleep until the owner's thread ends
	oOwner.join();
	EXPECT_TRUE(T2Mutex::Unlock(&oMutex));
	T2Mutex::Destroy(&oMutex);
}

TEST(T2Mutex, OperationsOnAMutexNotCreatedReportAndFail)
{
	VarenTest::AssertCapture oCapture;
	T2Mutex oMutex{};
	EXPECT_FALSE(T2Mutex::Lock(&oMutex));
	EXPECT_FALSE(T2Mutex::Unlock(&oMutex));
	EXPECT_FALSE(T2Mutex::Destroy(&oMutex));
	EXPECT_TRUE(oCapture.Saw("*a_pMutex != NULL"));
}

} // namespace
