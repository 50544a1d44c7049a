/*
 * Checks where assertion reports go: without a capture a report becomes a failure of the running
 * test, and with one it is counted instead, whichever thread raised it. The helpers fail one
 * shared assertion site, directly or through a thread that is joined before returning, and the
 * failure-expecting macros of googletest absorb the failures provoked on purpose.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/Core/TDebug.h"
#include "tests/support/AssertCapture.h"

namespace {

void FailOnce()
{
	TASSERT(1 + 1 == 3);
}

void FailOnAnotherThread()
{
	std::thread oThread(&FailOnce);
	oThread.join();
}

TEST(AssertCapture, UnexpectedReportFailsTheTestAtItsSite)
{
	EXPECT_NONFATAL_FAILURE(FailOnce(), "unexpected assertion (1 + 1 == 3)");
}

TEST(AssertCapture, UnexpectedReportFromAnotherThreadFailsTheTest)
{
	// The plain macro sees failures of the calling thread only, so the all-threads form is needed
	// here.
	EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(FailOnAnotherThread(), "unexpected assertion (1 + 1 == 3)");
}

TEST(AssertCapture, CaptureTakesTheReportsOfEveryThread)
{
	constexpr int NUM_THREADS = 4;
	constexpr int NUM_REPORTS = 200;
	VarenTest::AssertCapture oCapture;
	std::vector<std::thread> vecThreads;
	for (int i = 0; i < NUM_THREADS; i++)
		vecThreads.emplace_back([] {
			for (int j = 0; j < NUM_REPORTS; j++) Varen::TDebug_AssertHandler("threaded", "f.cpp", 1, "TASSERT");
		});
	for (std::thread& rThread : vecThreads) rThread.join();
	EXPECT_EQ(oCapture.Count(), size_t(NUM_THREADS * NUM_REPORTS));
}

// The inner capture arms the site again as it ends, so the second report reaches the outer one.
TEST(AssertCapture, InnerCaptureHandsBackToTheOuterOne)
{
	VarenTest::AssertCapture oOuter;
	{
		VarenTest::AssertCapture oInner;
		FailOnce();
		EXPECT_EQ(oInner.Count(), 1u);
	}
	FailOnce();
	EXPECT_EQ(oOuter.Count(), 1u);
	EXPECT_TRUE(oOuter.Saw("1 + 1"));
}

} // namespace
