/*
 * Drives the system manager singleton frame by frame on a fake clock and checks its frame rate,
 * pause events, task ownership and date. The fixture creates the manager before each test and
 * destroys it afterwards unless the test has already done so. Time moves only when Frame adds
 * ticks to the counter kept in RecordingTask, 1000 to the second; the manager's update then also
 * runs the scheduler's frame.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "engine/Varen/TScheduler.h"
#include "engine/Varen/TSystemManager.h"
#include "tests/engine/Varen/TaskRecorder.h"
#include "tests/support/AssertCapture.h"

namespace {

using Varen::TScheduler;
using Varen::TSystemManager;
using VarenTest::RecordingTask;

class SystemManager : public testing::Test
{
protected:
	void SetUp() override { ASSERT_TRUE(TSystemManager::Create()); }
	void TearDown() override
	{
		// A second Destroy would raise an assertion, and one test here destroys the manager
		// itself.
		if (TSystemManager::GetSingleton() != nullptr)
			TSystemManager::Destroy();
	}

	// One system update after a_iTicks milliseconds of fake time.
	static void Frame(TINT64 a_iTicks)
	{
		RecordingTask::s_iFakeCounter += a_iTicks;
		TSystemManager::GetSingleton()->Update();
	}

	// Built before SetUp runs, so the manager's timer starts on the fake counter and not on the
	// real clock.
	VarenTest::FakeTime m_oTime;
	VarenTest::AssertCapture m_oCapture;
};

TEST_F(SystemManager, FrameRateIsFirstSetWhenMoreThanASecondHasPassed)
{
	TSystemManager* pSystem = TSystemManager::GetSingleton();
	// Four frames of 0.25 s make exactly one second: not yet.
	for (int i = 0; i < 4; ++i)
		Frame(250);
	EXPECT_EQ(pSystem->GetAverageFps(), 0.0f);
	// The sum is now 1.25 s. The crossing frame's rate, 1 / 0.25 = 4, is blended half and half
	// with the former rate of 0, which gives 2.
	Frame(250);
	EXPECT_EQ(pSystem->GetAverageFps(), 0.5f * 4.0f);
	EXPECT_EQ(pSystem->GetFrameCount(), 5u);

	// The blend takes one frame in each second.
	for (int i = 0; i < 9; ++i)
		Frame(100);
	// Nine frames make 0.9 s. The rate holds only because the sum restarted from zero; the 0.25 s
	// left over from before would have taken it past a second.
	EXPECT_EQ(pSystem->GetAverageFps(), 2.0f);
	Frame(250);
	EXPECT_EQ(pSystem->GetAverageFps(), 0.5f * 4.0f + 0.5f * 2.0f);

	TScheduler* pScheduler = pSystem->GetScheduler();
	EXPECT_EQ(pScheduler->GetFrameCount(), 15u);
	// 1.25 + 0.9 + 0.25 seconds. Adding 0.1 repeatedly rounds, hence the tolerant comparison.
	EXPECT_FLOAT_EQ(pScheduler->GetTotalTime(), 2.4f);
	EXPECT_EQ(pSystem->GetTimer().GetDelta(), 0.25f);
}

TEST_F(SystemManager, OneLongFrameSetsTheRateAtOnce)
{
	Frame(1500);
	EXPECT_EQ(TSystemManager::GetSingleton()->GetAverageFps(), 0.5f * (1.0f / 1.5f));
}

// The listener's caller pointer carries the vector to fill. The event data points at the new pause
// state, which is copied out during the call.
TBOOL RecordPause(void* a_pCaller, void* a_pOwner, void* a_pData)
{
	std::vector<std::pair<void*, bool>>* pSeen = static_cast<std::vector<std::pair<void*, bool>>*>(a_pCaller);
	pSeen->push_back({a_pOwner, *static_cast<TBOOL*>(a_pData)});
	return TTRUE;
}

TEST_F(SystemManager, PausingTellsListenersAndStopsNothing)
{
	TSystemManager* pSystem = TSystemManager::GetSingleton();
	std::vector<std::pair<void*, bool>> vecSeen;
	Varen::TEventListener oListener(&pSystem->GetPauseEmitter(), &vecSeen, &RecordPause, 0);
	TScheduler* pScheduler = pSystem->GetScheduler();
	RecordingTask* pTask = VarenTest::MakeTask(*pScheduler, "T");
	RecordingTask::s_vecLog.clear();

	// The answer is the state before the call: false here, true on the resume below.
	EXPECT_FALSE(pSystem->SetPaused(true));
	EXPECT_TRUE(pSystem->IsPaused());
	Frame(20);
	EXPECT_EQ(pSystem->GetFrameCount(), 1u);
	EXPECT_EQ(pSystem->GetTimer().GetDelta(), 0.02f);
	EXPECT_EQ(pScheduler->GetCurrentDeltaTime(), 0.02f);
	EXPECT_EQ(RecordingTask::s_vecLog, std::vector<std::string>{"T: update"});

	EXPECT_TRUE(pSystem->SetPaused(false));
	const std::vector<std::pair<void*, bool>> vecExpected = {{pSystem, true}, {pSystem, false}};
	EXPECT_EQ(vecSeen, vecExpected);

	// Tasks reach the scheduler through the manager.
	EXPECT_EQ(RecordingTask::GetScheduler(), pScheduler);
	pTask->MarkDying();
	EXPECT_TRUE(pTask->IsDying());
}

TEST_F(SystemManager, DestroyDeletesTheTasksAndReportsAMissingManager)
{
	const int iLive = RecordingTask::s_iLive;
	RecordingTask* pTask = VarenTest::MakeTask(*TSystemManager::GetSingleton()->GetScheduler(), "T");
	VarenTest::MakeTask(*TSystemManager::GetSingleton()->GetScheduler(), "T1", pTask);
	TSystemManager::Destroy();
	EXPECT_EQ(TSystemManager::GetSingleton(), nullptr);
	EXPECT_EQ(RecordingTask::s_iLive, iLive);
	EXPECT_EQ(RecordingTask::GetScheduler(), nullptr);
	// Nothing has been asserted so far, so the assertion seen below comes from the second Destroy.
	EXPECT_EQ(m_oCapture.Count(), 0u);

	TSystemManager::Destroy();
	EXPECT_TRUE(m_oCapture.Saw("TNULL != GetSingleton()"));
}

TEST_F(SystemManager, DateComesFromTheLocalTime)
{
	TSystemManager::TDate oDate = {};
	const time_t iBefore = time(nullptr);
	EXPECT_TRUE(TSystemManager::GetDate(&oDate));
	struct tm oLocal = {};
	localtime_r(&iBefore, &oLocal);
	EXPECT_EQ(oDate.m_uiYear, oLocal.tm_year + 1900);
	// The month stays zero-based, 0 to 11, although the year is the full one.
	EXPECT_EQ(oDate.m_uiMonth, oLocal.tm_mon);
	EXPECT_EQ(oDate.m_uiDayOfMonth, oLocal.tm_mday);
	EXPECT_LE(oDate.m_uiMonth, 11);
	// Only bounded, since the clock may tick between the two readings; 60 leaves room for a leap
	// second.
	EXPECT_LE(oDate.m_uiSecond, 60);
	EXPECT_EQ(m_oCapture.Count(), 0u);
}

} // namespace
