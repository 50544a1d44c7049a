/*
 * Checks the life of a task and its moves in the tree through RecordingTask, whose hooks append
 * "name: event" lines to one static log. Each test builds tasks with MakeTask in the fixture's
 * scheduler, performs an operation, and compares the log, the tree links or the captured
 * assertions. The log outlives a test, so it is cleared before each one and again wherever the
 * building of tasks has added lines of its own.
 */
#include <gtest/gtest.h>

#include "engine/Varen/TScheduler.h"
#include "tests/engine/Varen/TaskRecorder.h"
#include "tests/support/AssertCapture.h"

namespace {

using Varen::TScheduler;
using Varen::TTask;
using VarenTest::MakeTask;
using VarenTest::RecordingTask;

class Task : public testing::Test
{
protected:
	void SetUp() override { RecordingTask::s_vecLog.clear(); }

	TScheduler m_oScheduler;
	VarenTest::AssertCapture m_oCapture;
};

TEST_F(Task, IsAnAbstractTaskClassUnderTObject)
{
	EXPECT_EQ(Varen::TClass::Find("ttask"), &TGetClass(TTask));
	EXPECT_EQ(TGetClass(TTask).GetParent(), &TGetClass(Varen::TObject));
	EXPECT_EQ(TGetClass(TTask).GetAlignment(), 1u);
	EXPECT_EQ(TGetClass(TTask).CreateObject(), nullptr);
	EXPECT_TRUE(TGetClass(RecordingTask).IsA(&TGetClass(TTask)));
}

TEST_F(Task, CreateMakesTheTaskCreatedAndActiveOnce)
{
	// The last argument makes MakeTask skip Create, so the flags can be seen before it runs.
	RecordingTask* pTask = MakeTask(m_oScheduler, "T", nullptr, false);
	EXPECT_EQ(pTask->m_ulFlags, 0u);
	EXPECT_TRUE(pTask->Create());
	EXPECT_TRUE(pTask->IsCreated());
	EXPECT_TRUE(pTask->IsActive());
	EXPECT_FALSE(pTask->IsDying());
	EXPECT_EQ(RecordingTask::s_vecLog, (std::vector<std::string>{"T: create", "T: activate"}));

	// A repeated Create asserts but still answers true, and it runs no hook: the log stays at two
	// lines.
	EXPECT_TRUE(pTask->Create());
	EXPECT_TRUE(m_oCapture.Saw("IsCreated() == TFALSE"));
	EXPECT_EQ(RecordingTask::s_vecLog.size(), 2u);
}

TEST_F(Task, AFailedCreateDestroysTheTask)
{
	const int iLive = RecordingTask::s_iLive;
	RecordingTask* pParent = MakeTask(m_oScheduler, "P");
	RecordingTask* pTask = MakeTask(m_oScheduler, "T", pParent, false);
	pTask->m_bCreateResult = false;
	RecordingTask::s_vecLog.clear();

	// The failure deletes the task, so pTask must not be used from here on. Only the log, the
	// parent and the live count can tell what happened.
	EXPECT_FALSE(pTask->Create());
	EXPECT_EQ(RecordingTask::s_vecLog,
	          (std::vector<std::string>{"T: create", "T: destroy", "T: deleted"}));
	EXPECT_EQ(pParent->FirstChild(), nullptr);
	// The one left over is the parent.
	EXPECT_EQ(RecordingTask::s_iLive, iLive + 1);

	// CreateFailed deletes an uncreated task without OnDestroy, and leaves a created one.
	RecordingTask* pUncreated = MakeTask(m_oScheduler, "U", pParent, false);
	RecordingTask::s_vecLog.clear();
	EXPECT_FALSE(pUncreated->CreateFailed());
	EXPECT_EQ(RecordingTask::s_vecLog, (std::vector<std::string>{"U: deleted"}));
	EXPECT_EQ(pParent->FirstChild(), nullptr);

	EXPECT_FALSE(pParent->CreateFailed());
	EXPECT_TRUE(pParent->IsCreated());
	EXPECT_EQ(m_oCapture.Count(), 1u);
}

TEST_F(Task, ActivateCallsTheHooksOnlyOnAChange)
{
	RecordingTask* pTask = MakeTask(m_oScheduler, "T");
	RecordingTask::s_vecLog.clear();
	// Create has left the task active, so the first true changes nothing, the first false
	// deactivates, the second is ignored and the last true activates.
	for (bool bActive : {true, false, false, true})
		pTask->Activate(bActive);
	EXPECT_EQ(RecordingTask::s_vecLog, (std::vector<std::string>{"T: deactivate", "T: activate"}));
}

TEST_F(Task, ResetResetsEveryChildAndTellsWhetherAllSucceeded)
{
	RecordingTask* pTop = MakeTask(m_oScheduler, "top");
	MakeTask(m_oScheduler, "a", pTop);
	MakeTask(m_oScheduler, "b", pTop)->m_bResetResult = false;
	MakeTask(m_oScheduler, "c", pTop);
	RecordingTask::s_vecLog.clear();

	// The failure of "b" does not stop the walk: "c" is still reset, and the false answer is
	// passed up to the top.
	EXPECT_FALSE(pTop->Reset());
	EXPECT_EQ(RecordingTask::s_vecLog,
	          (std::vector<std::string>{"top: reset", "a: reset", "b: reset", "c: reset"}));
	// "a" alone succeeds, so a failure reaches the ancestors of a task but not its siblings.
	EXPECT_TRUE(static_cast<RecordingTask*>(pTop->FirstChild())->Reset());
}

TEST_F(Task, SetParentMovesTheSubtreeToTheEndOfTheNewParent)
{
	RecordingTask* pA = MakeTask(m_oScheduler, "A");
	RecordingTask* pB = MakeTask(m_oScheduler, "B");
	RecordingTask* pB1 = MakeTask(m_oScheduler, "B1", pB);
	RecordingTask* pA1 = MakeTask(m_oScheduler, "A1", pA);
	MakeTask(m_oScheduler, "A1a", pA1);

	// A1 takes its child A1a along and is linked after B1, the child that B already had.
	pA1->SetParent(pB);
	EXPECT_EQ(pA->FirstChild(), nullptr);
	EXPECT_EQ(pB->FirstChild(), pB1);
	EXPECT_EQ(pB1->Next(), pA1);
	EXPECT_EQ(pA1->Parent(), pB);
	ASSERT_NE(pA1->FirstChild(), nullptr);
	EXPECT_EQ(static_cast<RecordingTask*>(pA1->FirstChild())->m_strName, "A1a");

	// A null parent is ignored without an assertion; it does not move the task to the top level.
	pA1->SetParent(nullptr);
	EXPECT_EQ(pA1->Parent(), pB);
	EXPECT_EQ(m_oCapture.Count(), 0u);
}

TEST_F(Task, DeletingALinkedTaskIsReported)
{
	RecordingTask* pTask = MakeTask(m_oScheduler, "T");
	// Goes round the scheduler on purpose. The destructor asserts but still unlinks the task, so
	// the tree keeps no pointer to freed memory.
	delete pTask;
	EXPECT_TRUE(m_oCapture.Saw("IsLinked() == TFALSE"));
	EXPECT_EQ(m_oScheduler.GetTaskTree().ChildOfRoot(), nullptr);
}

} // namespace
