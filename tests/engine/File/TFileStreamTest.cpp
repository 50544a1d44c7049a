/*
 * Exercises a worker thread that takes queued jobs and runs them in turn, using jobs that load a
 * container and jobs that wait at a gate and count their runs. A test hands a job over with
 * AddStream, the worker calls its Process, and the end shows through IsProcessed or an optional
 * semaphore. The closed gate holds the worker inside one job while a test fills the queue behind
 * it. Jobs are passed by address, so they must stay alive until the worker is done with them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/File/TFileStream.h"
#include "engine/File/TVRB.h"
#include "engine/Thread/TSemaphore.h"
#include "platform/win32/Win32Thread.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/VRBBuilder.h"

namespace {

using Varen::TFileStream;
using Varen::TFileStreamJob;
using Varen::TSemaphore;
using Varen::TVRB;
using Varen::TVRBStreamJob;

// A job that waits at a gate (when given one) and counts its runs.
class GateJob : public TFileStreamJob
{
public:
	// Both semaphores belong to the caller. The base class gets a_pDone and signals it after each
	// run.
	explicit GateJob(TSemaphore* a_pGate = nullptr, TSemaphore* a_pDone = nullptr)
		: TFileStreamJob(a_pDone), m_pGate(a_pGate)
	{
	}

	void Process() override
	{
		// Set before the wait, so a test can tell that the worker has taken the job and is now
		// held in it.
		m_bStarted = true;
		if (m_pGate != nullptr) m_pGate->Wait();
		++m_iRuns;
	}

	std::atomic<bool> m_bStarted{false};
	std::atomic<int> m_iRuns{0};

private:
	TSemaphore* m_pGate;
};

class FileStream : public testing::Test
{
protected:
	void SetUp() override
	{
		// Both semaphores start at 0, so a Wait blocks until somebody signals.
		ASSERT_TRUE(m_oGate.Create(0, 1000));
		ASSERT_TRUE(m_oDone.Create(0, 1000));
		ASSERT_TRUE(m_oStream.Create(0, Win32::THREAD_PRIORITY_ABOVE_NORMAL, 0));
	}

	void TearDown() override
	{
		// Releases whatever still waits at the gate, so the worker can be stopped.
		for (int i = 0; i < 64; ++i)
			m_oGate.Signal();
		// The worker may still use the semaphores, so it is stopped before they are destroyed.
		m_oStream.Destroy();
		m_oGate.Destroy();
		m_oDone.Destroy();
	}

	// Returns only when the flag is set, so the job that sets it must already be queued.
	static void WaitFor(const std::atomic<bool>& a_rFlag)
	{
		while (!a_rFlag.load()) std::this_thread::yield();
	}

	TSemaphore m_oGate;
	TSemaphore m_oDone;
	TFileStream m_oStream;
};

TEST_F(FileStream, LoadsAContainerOnTheWorker)
{
	VarenFormatsTest::MemoryFiles oFiles;
	VarenFormats::VRBBuilder oBuilder;
	int iSection = oBuilder.AddSection();
	oBuilder.Symbol("Greeting", iSection, oBuilder.Append(iSection, "hello", 6));
	// Stored without the prefix; "mem:" in the names below selects this file system.
	oFiles.System().Bytes("level.vrb") = oBuilder.Finish();

	TVRB oGood, oMissing;
	VarenTest::UseArena(oGood);
	VarenTest::UseArena(oMissing);
	TVRBStreamJob oGoodJob, oMissingJob;
	EXPECT_TRUE(oGoodJob.Init(&oGood, "mem:level.vrb"));
	EXPECT_TRUE(oMissingJob.Init(&oMissing, "mem:absent.vrb"));
	ASSERT_TRUE(m_oStream.AddStream(&oGoodJob));
	ASSERT_TRUE(m_oStream.AddStream(&oMissingJob));

	while (!oGoodJob.IsProcessed() || !oMissingJob.IsProcessed()) std::this_thread::yield();
	EXPECT_EQ(oGoodJob.GetResult(), TVRB::ERROR_OK);
	EXPECT_STREQ(static_cast<const char*>(oGood.GetSymbol("Greeting")), "hello");
	// A failed load is marked processed too; the job keeps its result.
	EXPECT_EQ(oMissingJob.GetResult(), TVRB::ERROR_CANNOTOPEN);
	EXPECT_EQ(oMissing.GetHeader(), nullptr);
	EXPECT_EQ(oGoodJob.GetVRB(), &oGood);
	EXPECT_STREQ(oGoodJob.GetFileName(), "mem:level.vrb");
}

TEST_F(FileStream, JobQueuedTwiceRunsTwiceAndSignalsEachTime)
{
	// Holds the worker until oJob is queued twice. Otherwise a run could finish before the check
	// that it is not yet processed.
	GateJob oBlocker(&m_oGate);
	GateJob oJob(nullptr, &m_oDone);
	ASSERT_TRUE(m_oStream.AddStream(&oBlocker));
	ASSERT_TRUE(m_oStream.AddStream(&oJob));
	ASSERT_TRUE(m_oStream.AddStream(&oJob));
	EXPECT_FALSE(oJob.IsProcessed());
	m_oGate.Signal();
	// One Wait for each run: the second returns only after the second signal.
	m_oDone.Wait();
	m_oDone.Wait();
	EXPECT_EQ(oJob.m_iRuns.load(), 2);
	EXPECT_TRUE(oJob.IsProcessed());
}

TEST_F(FileStream, FullQueueMakesTheNextAddWait)
{
	GateJob oBlocker(&m_oGate);
	ASSERT_TRUE(m_oStream.AddStream(&oBlocker));
	// The blocker must have left the queue, or it would take one of the MAX_JOBS places and the
	// loop below would wait for a gate that nobody opens.
	WaitFor(oBlocker.m_bStarted);

	std::vector<GateJob> vecQueued(TFileStream::MAX_JOBS);
	for (GateJob& rJob : vecQueued)
		ASSERT_TRUE(m_oStream.AddStream(&rJob));

	GateJob oLast;
	std::atomic<bool> bAdded{false};
	// The add is expected to block, so it needs its own thread; this one must stay free to open
	// the gate.
	std::thread oAdder([&] {
		m_oStream.AddStream(&oLast);
		bAdded = true;
	});
	// Gives the adder time to get through if the queue had room. With the gate closed, a full
	// queue holds it however long the pause is.
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_FALSE(bAdded.load());

	// The blocker ends, the worker takes the next job, and the place this frees lets the waiting
	// add return.
	m_oGate.Signal();
	oAdder.join();
	while (!oLast.IsProcessed()) std::this_thread::yield();
	for (const GateJob& rJob : vecQueued)
		EXPECT_TRUE(rJob.IsProcessed());
}

TEST_F(FileStream, DestroyStopsAWaitingWorker)
{
	GateJob oJob;
	ASSERT_TRUE(m_oStream.AddStream(&oJob));
	while (!oJob.IsProcessed()) std::this_thread::yield();
	// The worker now waits for a job; stopping must wake it.
	EXPECT_TRUE(m_oStream.Destroy());
	// TearDown calls Destroy again after this, so it has to cope with a stream that is already
	// stopped.
	EXPECT_EQ(m_oStream.GetHandle(), nullptr);
}

TEST(VRBStreamJob, RefusesNamesThatDoNotFit)
{
	TVRB oVRB;
	TVRBStreamJob oJob;
	VarenTest::AssertCapture oCapture;
	// MAX_FILENAME includes the closing zero, so this is the longest name that fits.
	EXPECT_TRUE(oJob.Init(&oVRB, std::string(TVRBStreamJob::MAX_FILENAME - 1, 'a').c_str()));
	EXPECT_EQ(std::string(oJob.GetFileName()).size(), size_t(TVRBStreamJob::MAX_FILENAME - 1));
	// One character more is refused as a whole rather than cut, and the earlier name is cleared.
	EXPECT_FALSE(oJob.Init(&oVRB, std::string(TVRBStreamJob::MAX_FILENAME, 'a').c_str()));
	EXPECT_STREQ(oJob.GetFileName(), "");
	EXPECT_EQ(oCapture.Count(), 1u);
	// Called directly, without a worker. With the name empty, the job ends with a result instead
	// of loading the earlier file.
	oJob.Process();
	EXPECT_EQ(oJob.GetResult(), TVRB::ERROR_CANNOTOPEN);
}

} // namespace
