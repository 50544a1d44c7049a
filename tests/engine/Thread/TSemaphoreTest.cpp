/*
 * Checks TSemaphore for its count limits, for handing control between two threads and for refused
 * creation. Poll tries to take a unit without blocking, Wait blocks until there is one, and Signal
 * gives one back unless the maximum is reached.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/Thread/TSemaphore.h"
#include "platform/win32/Win32Sync.h"
#include "tests/support/AssertCapture.h"

using Varen::TSemaphore;

namespace {

TEST(TSemaphore, CountsUnitsUpToItsMaximum)
{
	TSemaphore oSemaphore;
	ASSERT_TRUE(oSemaphore.Create(1, 2));
	EXPECT_TRUE(oSemaphore.Poll());
	EXPECT_FALSE(oSemaphore.Poll());
	EXPECT_TRUE(oSemaphore.Signal());
	EXPECT_TRUE(oSemaphore.Signal());
	EXPECT_FALSE(oSemaphore.Signal()); // at its maximum
	EXPECT_TRUE(oSemaphore.Wait());
	EXPECT_TRUE(oSemaphore.Poll());
	EXPECT_FALSE(oSemaphore.Poll());
	EXPECT_TRUE(oSemaphore.Destroy());
}

TEST(TSemaphore, WaitReturnsOnceAnotherThreadSignals)
{
	TSemaphore oRequest;
	TSemaphore oReply;
	// Both start empty, so neither side can run ahead: the server waits for a request and the main
	// thread for its reply. At most one unit is outstanding in each, which is why a maximum of 1
	// suffices for 100 rounds.
	oRequest.Create(0, 1);
	oReply.Create(0, 1);
	std::thread oServer([&] {
		for (TINT i = 0; i < 100; i++) {
			oRequest.Wait();
			oReply.Signal();
		}
	});
	TINT iReplies = 0;
	for (TINT i = 0; i < 100; i++) {
		EXPECT_TRUE(oRequest.Signal());
		iReplies += oReply.Wait() ? 1 : 0;
	}
	oServer.join();
	EXPECT_EQ(iReplies, 100);
	EXPECT_FALSE(oReply.Poll());
	oRequest.Destroy();
	oReply.Destroy();
}

TEST(TSemaphore, BadCountsAndRefusalsMakeNoSemaphore)
{
	struct Case
	{
		TINT m_iInit;
		TINT m_iMax;
		TBOOL m_bInjectFailure;
		const char* m_szReport;
	};
	// The pair 0, 0 passes both count checks, yet the system refuses a maximum of zero, so it is
	// the missing handle that gets reported. The last row has valid counts and fails through the
	// injected refusal.
	const Case aCases[] = {
	    {-1, 1, TFALSE, "a_iInitCount >= 0"},
	    {3, 2, TFALSE, "a_iMaxCount >= a_iInitCount"},
	    {0, 0, TFALSE, "m_hSemaHnd != NULL"},
	    {0, 1, TTRUE, "m_hSemaHnd != NULL"},
	};
	for (const Case& rCase : aCases) {
		VarenTest::AssertCapture oCapture;
		TSemaphore oSemaphore;
		if (rCase.m_bInjectFailure) Win32::FailNextCreations(1);
		EXPECT_FALSE(oSemaphore.Create(rCase.m_iInit, rCase.m_iMax)) << rCase.m_szReport;
		EXPECT_TRUE(oCapture.Saw(rCase.m_szReport)) << rCase.m_szReport;
		// A failed Create leaves no handle behind, so the later calls must return false, and Wait
		// must do so without blocking.
		EXPECT_FALSE(oSemaphore.Signal());
		EXPECT_FALSE(oSemaphore.Poll());
		EXPECT_FALSE(oSemaphore.Wait());
		EXPECT_FALSE(oSemaphore.Destroy());
	}
}

} // namespace
