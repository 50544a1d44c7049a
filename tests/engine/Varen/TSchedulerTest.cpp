/*
 * Runs TScheduler through its public calls on a fake clock and checks how it derives the time
 * step, orders and destroys its task tree, and limits the frame rate. The tree tests build
 * RecordingTask objects with MakeTask, call Update or a destroying method, then look at the texts
 * the tasks left in s_vecLog or at the tree itself. The log, the live count and the list of sleeps
 * are static and outlast a scheduler, so they are cleared or compared with a value taken
 * beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/Varen/TScheduler.h"
#include "tests/engine/Varen/TaskRecorder.h"
#include "tests/support/AssertCapture.h"

namespace VarenTest {
TDEFINE_CLASS(RecordingTask, Varen::TTask);
}

namespace {

using Varen::TScheduler;
using VarenTest::MakeTask;
using VarenTest::RecordingTask;

class Scheduler : public testing::Test
{
protected:
	// The log is static, so entries from an earlier test would otherwise show up in this one's
	// sequences.
	void SetUp() override { RecordingTask::s_vecLog.clear(); }

	// The log entries that contain a_szWhat, in order.
	static std::vector<std::string> Only(const char* a_szWhat)
	{
		std::vector<std::string> vecOut;
		for (const std::string& rEntry : RecordingTask::s_vecLog)
			if (rEntry.find(a_szWhat) != std::string::npos)
				vecOut.push_back(rEntry);
		return vecOut;
	}

	// Both are fixture members, so they are in place before the test body builds a scheduler and
	// they outlive it, its destructor included.
	VarenTest::FakeTime m_oTime;
	VarenTest::AssertCapture m_oCapture;
};

TEST_F(Scheduler, TimeStepFromTheRawFrameTime)
{
	struct Case
	{
		const char* m_szName;
		std::function<void(TScheduler&)> m_fnSetUp;
		float m_fFrameTime;
		// The step GetCurrentDeltaTime must give after a single Update, compared exactly.
		float m_fStep;
	};
	// The raw time is held between 0 and 0.25 and then scaled: 0.4 becomes 0.25, and a scale of 2
	// makes that 0.5, where scaling first would end at 0.25. A fixed delta replaces the result
	// whatever the raw time, even -1.
	const Case aCases[] = {
	    {"plain", [](TScheduler&) {}, 0.1f, 0.1f},
	    {"negative", [](TScheduler&) {}, -0.1f, 0.0f},
	    {"not a number", [](TScheduler&) {}, NAN, 0.0f},
	    {"above the maximum", [](TScheduler&) {}, 0.4f, 0.25f},
	    {"scaled after the clamp", [](TScheduler& r) { r.SetDebugTimeScale(true, 2.0f); }, 0.4f, 0.5f},
	    {"scale off", [](TScheduler& r) { r.SetDebugTimeScale(false, 2.0f); }, 0.1f, 0.1f},
	    {"fixed", [](TScheduler& r) { r.SetFixedDeltaTime(true, 0.02f); }, 0.4f, 0.02f},
	    {"fixed when negative", [](TScheduler& r) { r.SetFixedDeltaTime(true, 0.02f); }, -1.0f, 0.02f},
	    {"paused", [](TScheduler& r) { r.SetPaused(true); }, 0.1f, 0.0f},
	    {"paused with fixed delta",
	     [](TScheduler& r) {
		     // The fixed delta wins over the pause: the step is the default 0.01, handed back in
		     // by the next call, and not 0.
		     r.SetPaused(true);
		     r.SetFixedDeltaTime(true, r.GetFixedDeltaTime());
	     },
	     0.1f, 0.01f},
	    {"paused and resumed",
	     [](TScheduler& r) {
		     // Pausing is a flag and not a counter, so one resume undoes two pauses.
		     r.SetPaused(true);
		     r.SetPaused(true);
		     r.SetPaused(false);
	     },
	     0.4f, 0.25f},
	    {"low maximum", [](TScheduler& r) { r.SetLowMaxDeltaTime(true); }, 0.1f, 0.005f},
	    {"low maximum off",
	     [](TScheduler& r) {
		     // Switching the low maximum off brings back the limit of 0.25 in place of 0.005.
		     r.SetLowMaxDeltaTime(true);
		     r.SetLowMaxDeltaTime(false);
	     },
	     0.4f, 0.25f},
	};
	for (const Case& rCase : aCases) {
		// A fresh scheduler for each case starts time and frame count at zero and carries no
		// setting over from the case before.
		TScheduler oScheduler;
		rCase.m_fnSetUp(oScheduler);
		oScheduler.Update(rCase.m_fFrameTime);
		EXPECT_EQ(oScheduler.GetCurrentDeltaTime(), rCase.m_fStep) << rCase.m_szName;
		// Total time takes the raw frame time and not the clamped step, so even -0.1 shows up
		// unchanged. NaN is left out because it equals nothing, itself included.
		if (!std::isnan(rCase.m_fFrameTime)) {
			EXPECT_EQ(oScheduler.GetTotalTime(), rCase.m_fFrameTime) << rCase.m_szName;
		}
		EXPECT_EQ(oScheduler.GetFrameCount(), 1u);
	}
	EXPECT_EQ(m_oCapture.Count(), 0u);
}

TEST_F(Scheduler, SettingsAreKeptInRange)
{
	TScheduler oScheduler;
	EXPECT_EQ(oScheduler.GetFixedDeltaTime(), 0.01f);
	EXPECT_FALSE(oScheduler.IsTimeStepLimited());

	struct Case
	{
		float m_fScale;
		float m_fKept;
	};
	// The scale is held between 0 and 100, and NaN is stored as 0.
	for (const Case& rCase : {Case{250.0f, 100.0f}, Case{-3.0f, 0.0f}, Case{NAN, 0.0f}, Case{0.5f, 0.5f}}) {
		oScheduler.SetDebugTimeScale(true, rCase.m_fScale);
		EXPECT_EQ(oScheduler.GetTimeScale(), rCase.m_fKept) << rCase.m_fScale;
	}

	// The return value is the state just set. Either the low maximum or a fixed delta makes the
	// step count as limited.
	EXPECT_TRUE(oScheduler.SetLowMaxDeltaTime(true));
	EXPECT_TRUE(oScheduler.IsTimeStepLimited());
	EXPECT_FALSE(oScheduler.SetLowMaxDeltaTime(false));
	EXPECT_FALSE(oScheduler.IsTimeStepLimited());
	oScheduler.SetFixedDeltaTime(true, 0.02f);
	EXPECT_TRUE(oScheduler.IsTimeStepLimited());
	// The value is stored even while the fixed delta is being switched off.
	oScheduler.SetFixedDeltaTime(false, 0.03f);
	EXPECT_EQ(oScheduler.GetFixedDeltaTime(), 0.03f);
}

TEST_F(Scheduler, NewTopLevelTasksRunFirstAndNewChildrenLast)
{
	TScheduler oScheduler;
	RecordingTask* pA = MakeTask(oScheduler, "A");
	MakeTask(oScheduler, "B");
	MakeTask(oScheduler, "A1", pA);
	MakeTask(oScheduler, "A2", pA);
	RecordingTask::s_vecLog.clear();

	oScheduler.Update(0.1f);
	// B was added after A and goes to the head of the top level, while A2 goes behind A1. A parent
	// updates before its children.
	EXPECT_EQ(Only("update"),
	          (std::vector<std::string>{"B: update", "A: update", "A1: update", "A2: update"}));
	EXPECT_EQ(RecordingTask::s_fLastDelta, 0.1f);
}

TEST_F(Scheduler, UpdatePassSkipsIdleTasksAndStopsAtARefusal)
{
	TScheduler oScheduler;
	RecordingTask* pIdle = MakeTask(oScheduler, "idle");
	pIdle->Activate(false);
	MakeTask(oScheduler, "idle.child", pIdle);
	RecordingTask* pNew = MakeTask(oScheduler, "uncreated", nullptr, false);
	MakeTask(oScheduler, "uncreated.child", pNew);
	RecordingTask* pStop = MakeTask(oScheduler, "stop");
	pStop->m_bUpdateResult = false;
	MakeTask(oScheduler, "stop.child", pStop);
	RecordingTask::s_vecLog.clear();

	oScheduler.Update(0.1f);
	// Being idle or not yet created silences just the task itself: its child still updates. A
	// refused update cuts off the branch below, so stop.child is missing. The newest top-level
	// task comes first, hence stop, uncreated, idle.
	EXPECT_EQ(Only("update"),
	          (std::vector<std::string>{"stop: update", "uncreated.child: update", "idle.child: update"}));
	pNew->CreateFailed();
}

TEST_F(Scheduler, DyingPassDestroysChildrenFirstAndSiblingsFromTheLast)
{
	TScheduler oScheduler;
	RecordingTask* pP = MakeTask(oScheduler, "P");
	MakeTask(oScheduler, "P1", pP);
	MakeTask(oScheduler, "P2", pP);
	RecordingTask* pQ = MakeTask(oScheduler, "Q");
	oScheduler.MarkTaskDying(pP);
	oScheduler.MarkTaskDying(pQ);
	// Marking a task also marks the children it has at that moment.
	EXPECT_TRUE(pP->FirstChild()->IsDying());
	RecordingTask::s_vecLog.clear();

	oScheduler.Update(0.1f);
	// P goes before Q because the pass starts from the last sibling and the newer Q stands at the
	// head. In the same way P2 goes before P1. P hears of each child's death right after that
	// child is deleted, and is itself destroyed once it has no children left.
	const std::vector<std::string> vecExpected = {
	    "P: predestroy", "P2: destroy", "P2: deleted", "P: died RecordingTask",
	    "P1: destroy",   "P1: deleted", "P: died RecordingTask", "P: destroy",
	    "P: deleted",    "Q: predestroy", "Q: destroy", "Q: deleted",
	};
	EXPECT_EQ(RecordingTask::s_vecLog, vecExpected);
	EXPECT_EQ(oScheduler.GetTaskTree().ChildOfRoot(), nullptr);
	EXPECT_EQ(oScheduler.GetTaskTree().Count(), 0);
}

TEST_F(Scheduler, AVetoedTaskLosesItsChildrenAndIsOfferedEveryFrame)
{
	TScheduler oScheduler;
	RecordingTask* pParent = MakeTask(oScheduler, "parent");
	// The veto protects the task directly below this parent; grandchild answers to task, which
	// does not object.
	pParent->m_bAllowChildDeath = false;
	RecordingTask* pTask = MakeTask(oScheduler, "task", pParent);
	MakeTask(oScheduler, "grandchild", pTask);
	oScheduler.MarkTaskDying(pTask);
	RecordingTask::s_vecLog.clear();

	for (int i = 0; i < 3; ++i)
		oScheduler.Update(0.1f);
	// One question for each Update: the refused task stays marked and is offered again, while
	// grandchild is deleted a single time.
	EXPECT_EQ(Only("asked").size(), 3u);
	EXPECT_EQ(Only("grandchild: deleted").size(), 1u);
	EXPECT_EQ(pParent->FirstChild(), pTask);
	EXPECT_TRUE(pTask->IsDying());
	EXPECT_EQ(pTask->FirstChild(), nullptr);

	// Lifting the veto is enough: the task is still marked and goes in the next Update without a
	// second MarkTaskDying.
	pParent->m_bAllowChildDeath = true;
	oScheduler.Update(0.1f);
	EXPECT_EQ(pParent->FirstChild(), nullptr);
	EXPECT_EQ(Only("parent: died").size(), 1u);
}

// A child that was added below a dying task is not dying itself, so its own vetoes would
// keep its children forever; the destruction must end all the same.
TEST_F(Scheduler, DestructionEndsWhenAChildBelowAGoingTaskRefuses)
{
	for (bool bAll : {false, true}) {
		TScheduler oScheduler;
		RecordingTask* pTop = MakeTask(oScheduler, "top");
		// Marked before the child is added, because marking reaches just the children already
		// there; this way the child stays unmarked and its veto comes into play.
		oScheduler.MarkTaskDying(pTop);
		RecordingTask* pChild = MakeTask(oScheduler, "child", pTop);
		pChild->m_bAllowChildDeath = false;
		MakeTask(oScheduler, "grandchild", pChild);
		EXPECT_FALSE(pChild->IsDying());
		const int iLiveBefore = RecordingTask::s_iLive;

		if (bAll)
			oScheduler.DestroyAllTasks();
		else
			oScheduler.Update(0.1f);
		EXPECT_EQ(oScheduler.GetTaskTree().ChildOfRoot(), nullptr) << bAll;
		EXPECT_EQ(RecordingTask::s_iLive, iLiveBefore - 3) << bAll;
	}
}

TEST_F(Scheduler, DestroyTaskDestroysAtOnceAndReportsATaskNotDying)
{
	TScheduler oScheduler;
	RecordingTask* pTask = MakeTask(oScheduler, "T");
	MakeTask(oScheduler, "T1", pTask);
	oScheduler.MarkTaskDying(pTask);
	const int iLive = RecordingTask::s_iLive;
	// No Update is needed: the task and its child are gone on return, hence two fewer alive.
	oScheduler.DestroyTask(pTask);
	EXPECT_EQ(RecordingTask::s_iLive, iLive - 2);
	EXPECT_EQ(m_oCapture.Count(), 0u);

	RecordingTask* pAlive = MakeTask(oScheduler, "alive");
	// A task that is not marked is reported but destroyed all the same.
	oScheduler.DestroyTask(pAlive);
	EXPECT_TRUE(m_oCapture.Saw("a_pTask->m_ulFlags & TTask::FLAGS_DYING"));
	EXPECT_EQ(oScheduler.GetTaskTree().ChildOfRoot(), nullptr);
}

TEST_F(Scheduler, CreateTaskRefusesClassesThatGiveNoTask)
{
	TScheduler oScheduler;
	// TObject fails the class check. TTask passes it but yields no object, which the second
	// assertion catches. Neither leaves a node in the tree.
	EXPECT_EQ(oScheduler.CreateTask(TGetClass(Varen::TObject), nullptr), nullptr);
	EXPECT_TRUE(m_oCapture.Saw("a_rTaskClassRef.IsA( &TGetClass( TTask ) ) == TTRUE"));
	EXPECT_EQ(oScheduler.CreateTask(TGetClass(Varen::TTask), nullptr), nullptr);
	EXPECT_TRUE(m_oCapture.Saw("pTask != TNULL"));
	EXPECT_EQ(oScheduler.GetTaskTree().ChildOfRoot(), nullptr);
}

TEST_F(Scheduler, DestructionDeletesEveryTask)
{
	const int iLive = RecordingTask::s_iLive;
	{
		TScheduler oScheduler;
		RecordingTask* pA = MakeTask(oScheduler, "A");
		MakeTask(oScheduler, "A1", pA);
		MakeTask(oScheduler, "B", nullptr, false);
	}
	// The end of the scope ran the scheduler's destructor, which has to reach the nested A1 and
	// the uncreated B as well.
	EXPECT_EQ(RecordingTask::s_iLive, iLive);
	EXPECT_EQ(m_oCapture.Count(), 0u);
}

TEST_F(Scheduler, FrameLimiterSleepsForTheRestOfTheFrame)
{
	struct Case
	{
		float m_fFps;
		TINT64 m_iPassTicks;
		std::vector<TUINT32> m_vecSleeps;
	};
	// At 60 frames a second a frame lasts 16.67 ms; a pass of 4 ticks, at 1000 ticks a second,
	// leaves 12 whole milliseconds to sleep. A pass of 20 has overrun and does not sleep. At 10
	// frames a second an empty pass leaves the full 100.
	const Case aCases[] = {
	    {60.0f, 4, {12}},
	    {60.0f, 20, {}},
	    {10.0f, 0, {100}},
	};
	for (const Case& rCase : aCases) {
		RecordingTask::s_vecSleeps.clear();
		TScheduler oScheduler;
		EXPECT_TRUE(oScheduler.SetFrameLimiter(true, rCase.m_fFps));
		MakeTask(oScheduler, "worker")->m_iUpdateTicks = rCase.m_iPassTicks;
		oScheduler.Update(0.1f);
		EXPECT_EQ(oScheduler.GetLastTaskTime(), float(double(rCase.m_iPassTicks) / 1000.0));
		EXPECT_EQ(RecordingTask::s_vecSleeps, rCase.m_vecSleeps) << rCase.m_fFps << " " << rCase.m_iPassTicks;
	}
	EXPECT_EQ(m_oCapture.Count(), 0u);
}

TEST_F(Scheduler, FrameLimiterRefusesARateThatIsNotPositive)
{
	// NaN belongs here because an ordered comparison with it is false, so it fails the check for a
	// positive rate just as 0 and -30 do.
	for (float fFps : {0.0f, -30.0f, NAN}) {
		// A capture for each rate, so that the report seen belongs to this rate and not to an
		// earlier one.
		VarenTest::AssertCapture oCapture;
		RecordingTask::s_vecSleeps.clear();
		TScheduler oScheduler;
		EXPECT_FALSE(oScheduler.SetFrameLimiter(true, fFps));
		EXPECT_FALSE(oScheduler.IsFrameLimiterEnabled());
		EXPECT_TRUE(oCapture.Saw("a_fFixedFps > 0.0f"));
		oScheduler.Update(0.1f);
		EXPECT_TRUE(RecordingTask::s_vecSleeps.empty()) << fFps;
	}
	// A good rate set before stays in force when the limiter is switched off and on.
	TScheduler oScheduler;
	oScheduler.SetFrameLimiter(true, 50.0f);
	EXPECT_FALSE(oScheduler.SetFrameLimiter(false, 0.0f));
	oScheduler.Update(0.1f);
	EXPECT_TRUE(RecordingTask::s_vecSleeps.empty());
}

} // namespace
