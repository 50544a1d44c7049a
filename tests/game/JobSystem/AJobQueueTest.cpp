#include <gtest/gtest.h>

#include <string>

#include "game/JobSystem/AJobQueue.h"
#include "tests/support/AssertCapture.h"

namespace {

// Completes after a given number of steps and writes what happens to a shared trace.
class StepJob : public AJob
{
public:
	void Start() override { *m_pTrace += m_cName; *m_pTrace += "s "; }
	TBOOL IsDone() override
	{
		*m_pTrace += m_cName;
		*m_pTrace += "p ";
		return --m_iStepsLeft <= 0;
	}

	char m_cName = '?';
	int m_iStepsLeft = 1;
	std::string* m_pTrace = nullptr;
};

class TestQueue : public AJobQueue
{
public:
	static constexpr int NUM_JOBS = 3;

	TestQueue()
	{
		FillFreeJobs();
	}
	~TestQueue() override { ClearLists(); }

	StepJob* Queue(char a_cName, int a_iSteps)
	{
		StepJob* pJob = static_cast<StepJob*>(NewJob());
		if (pJob == nullptr) return nullptr;
		pJob->m_cName = a_cName;
		pJob->m_iStepsLeft = a_iSteps;
		pJob->m_pTrace = &m_strTrace;
		QueueJob(pJob);
		return pJob;
	}

	std::string m_strTrace;

protected:
	void FillFreeJobs() override
	{
		for (StepJob& rJob : m_aJobs) AddFreeJob(&rJob);
	}

private:
	StepJob m_aJobs[NUM_JOBS];
};

} // namespace

TEST(AJobQueue, OneStartAndOneStepPerUpdate)
{
	TestQueue oQueue;
	EXPECT_EQ(AJobQueue::GetInstance(), &oQueue);
	StepJob* pA = oQueue.Queue('a', 2);
	StepJob* pB = oQueue.Queue('b', 1);

	oQueue.Update(0.0f);
	EXPECT_EQ(oQueue.m_strTrace, "as ap ");
	oQueue.Update(0.0f);
	// a completes; b starts only in the next update.
	EXPECT_EQ(oQueue.m_strTrace, "as ap ap ");
	EXPECT_TRUE(pA->IsFinished());
	oQueue.Update(0.0f);
	EXPECT_EQ(oQueue.m_strTrace, "as ap ap bs bp ");
	EXPECT_TRUE(pB->IsFinished());
	EXPECT_EQ(oQueue.GetNumFinishedJobs(), 2);
	EXPECT_EQ(oQueue.GetCurrentJob(), nullptr);
}

TEST(AJobQueue, ReleasePaths)
{
	TestQueue oQueue;
	StepJob* pA = oQueue.Queue('a', 5);
	StepJob* pB = oQueue.Queue('b', 1);
	StepJob* pC = oQueue.Queue('c', 1);

	// Pending: leaves the queue at once and never runs.
	oQueue.ReleaseJob(pB);
	EXPECT_EQ(oQueue.GetNumPendingJobs(), 2);
	EXPECT_EQ(oQueue.GetNumFreeJobs(), 1);

	// Current: back to the free list at once, its work stops.
	oQueue.Update(0.0f);
	EXPECT_EQ(oQueue.GetCurrentJob(), pA);
	oQueue.ReleaseJob(pA);
	EXPECT_EQ(oQueue.GetCurrentJob(), nullptr);
	EXPECT_EQ(oQueue.GetNumFreeJobs(), 2);

	oQueue.Update(0.0f);
	EXPECT_TRUE(pC->IsFinished());
	// Finished with release requested: freed by the next update with its flags cleared.
	pC->RequestRelease();
	oQueue.Update(0.0f);
	EXPECT_EQ(oQueue.GetNumFinishedJobs(), 0);
	EXPECT_EQ(oQueue.GetNumFreeJobs(), TestQueue::NUM_JOBS);
	EXPECT_EQ(pC->GetFlags(), 0);
	EXPECT_EQ(oQueue.m_strTrace, "as ap cs cp ");

	// Released twice, or released while free: nothing changes.
	oQueue.ReleaseJob(pC);
	EXPECT_EQ(oQueue.GetNumFreeJobs(), TestQueue::NUM_JOBS);
}

TEST(AJobQueue, PendingJobWithReleaseRequestedNeverRuns)
{
	TestQueue oQueue;
	oQueue.Queue('a', 1);
	StepJob* pB = oQueue.Queue('b', 1);
	pB->RequestRelease();
	oQueue.Update(0.0f);
	oQueue.Update(0.0f);
	oQueue.Update(0.0f);
	EXPECT_EQ(oQueue.m_strTrace, "as ap ");
	EXPECT_EQ(pB->GetFlags(), 0);
	EXPECT_EQ(oQueue.GetNumPendingJobs(), 0);
	EXPECT_EQ(oQueue.GetNumFreeJobs(), TestQueue::NUM_JOBS - 1);
}

TEST(AJobQueue, NoFreeJobIsRefused)
{
	TestQueue oQueue;
	for (int i = 0; i < TestQueue::NUM_JOBS; i++) ASSERT_NE(oQueue.Queue('x', 1), nullptr);
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(oQueue.Queue('y', 1), nullptr);
	EXPECT_TRUE(oCapture.Saw("!m_FreeJobs.IsEmpty()"));
	EXPECT_EQ(oQueue.GetNumPendingJobs(), TestQueue::NUM_JOBS);
}
