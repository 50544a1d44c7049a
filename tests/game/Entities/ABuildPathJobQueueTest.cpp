// Path requests served by the entity system's job queue: one a frame in the order asked, the
// stages a request runs through, and requests whose owner gave up or went away.

#include <gtest/gtest.h>

#include <memory>

#include "engine/File/TVRB.h"
#include "game/Entities/AAINavigator.h"
#include "game/Entities/AAINetwork.h"
#include "game/Entities/AAIPath.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/ABuildPathJobQueue.h"
#include "game/Entities/AEntityNeighbours.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/ScriptedMoveProbe.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/AINetworkWriter.h"

namespace {

using AITest::ScriptedMoveProbe;
using Varen::TVector4;

const TVector4 QUEUE_ORIGIN(0, 0, 0, 1);

// A walker on the ground with a navigator and a scripted probe (every move clear).
struct Asker
{
	explicit Asker(const TVector4& a_rvPosition, TUINT8 a_uiAbilities = MOVEABILITY_Walk) : m_oWalker(a_rvPosition)
	{
		m_oWalker.m_bPathfinding = TTRUE;
		// Standing on the ground is a precondition for a path: a request made in the air is
		// refused, as the first row of the stages test shows.
		m_oWalker.m_oMotor.SetGround(AGndMotorComponent::GROUND_World, 0.0f);
		m_oWalker.m_oPathfinding.AddMoveAbilities(a_uiAbilities);
		m_pProbe = new ScriptedMoveProbe(&m_oWalker, m_oWalker.m_oPathfinding);
		m_oWalker.m_oPathfinding.OnReset();
	}

	AAINavigator& Navigator() { return *m_oWalker.m_oPathfinding.GetNavigator(); }
	// Asks for a path from where the walker stands now. The result is null when the queue has no
	// free job; otherwise the job stays taken until it is released or its asker is destroyed.
	ABuildPathJob* Request(const TVector4& a_rvGoal)
	{
		return Navigator().RequestPath(m_oWalker.GetPosition(), a_rvGoal, 0.1f, 0, nullptr, TFALSE, TFALSE);
	}

	AITest::Walker m_oWalker;
	ScriptedMoveProbe* m_pProbe = nullptr;
};

class ABuildPathJobQueueTest : public testing::Test
{
protected:
	// The queue is the one the entity-system start makes.
	void SetUp() override { AEntityNeighbours::Get().CreateManager(AEntityNeighbours::MANAGER_BuildPathJobQueue); }
	void TearDown() override
	{
		AEntityNeighbours::Get().DestroyManager(AEntityNeighbours::MANAGER_BuildPathJobQueue);
		// A destroyed queue must also clear the shared instance, or the next test would start with
		// a dangling one.
		EXPECT_EQ(AJobQueue::GetInstance(), nullptr);
		// Still null in tests that load no network, where the delete does nothing.
		delete m_pNetwork;
		// The free list belongs to the class and not to a fixture, so it is emptied here to keep
		// one test's waypoints out of the next.
		AAIWaypoint::DeleteFreeList();
	}

	ABuildPathJobQueue& Queue() { return *ABuildPathJobQueue::GetInstance(); }
	// One update of a sixtieth of a second, in which the queue serves one pending request.
	void Frame() { AJobQueue::GetInstance()->Update(1.0f / 60.0f); }

	// A failed ASSERT leaves this helper but not the test that called it, so callers wrap the call
	// in ASSERT_NO_FATAL_FAILURE.
	void LoadNetwork(const VarenFormats::AINetworkSpec& a_rSpec)
	{
		m_oFiles.Add("Network.vrb", VarenFormats::WriteAINetwork(a_rSpec));
		ASSERT_EQ(m_oVRB.Load("Network.vrb", 0), Varen::TVRB::ERROR_OK);
		m_pNetwork = new AAINetwork;
		m_pNetwork->BeginLoad(&m_oVRB);
		// Loading goes in steps; the loop repeats them until UpdateLoad reports that it is done.
		while (!m_pNetwork->UpdateLoad()) {}
	}

	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
	// Deleted in TearDown, while m_oVRB, the container it was loaded from, is still alive.
	AAINetwork* m_pNetwork = nullptr;
};

} // namespace

TEST_F(ABuildPathJobQueueTest, TheQueueIsTheGamesJobQueueWithAllJobsFree)
{
	ASSERT_NE(ABuildPathJobQueue::GetInstance(), nullptr);
	EXPECT_EQ(AJobQueue::GetInstance(), ABuildPathJobQueue::GetInstance());
	EXPECT_EQ(Queue().GetNumFreeJobs(), ABuildPathJobQueue::NUM_JOBS);
}

TEST_F(ABuildPathJobQueueTest, TwoRequestsInOneFrameAreServedInTwoFrames)
{
	Asker oFirst(QUEUE_ORIGIN), oSecond(TVector4(20, 0, 0, 1));
	ABuildPathJob* pFirst = oFirst.Request(TVector4(5, 0, 0, 1));
	ABuildPathJob* pSecond = oSecond.Request(TVector4(25, 0, 0, 1));
	ASSERT_NE(pFirst, nullptr);
	ASSERT_NE(pSecond, nullptr);

	Frame();
	EXPECT_TRUE(pFirst->IsFinished());
	EXPECT_EQ(pFirst->GetResult(), ABuildPathJob::RESULT_Success);
	EXPECT_EQ(oFirst.Navigator().GetState(), AAINavigator::STATE_Moving);
	EXPECT_FALSE(pSecond->IsFinished());
	EXPECT_EQ(oSecond.Navigator().GetState(), AAINavigator::STATE_Idle);
	// An empty call list shows that the second request was not even begun, which is more than
	// being unfinished.
	EXPECT_TRUE(oSecond.m_pProbe->m_vecCalls.empty());

	Frame();
	EXPECT_TRUE(pSecond->IsFinished());
	EXPECT_EQ(pSecond->GetResult(), ABuildPathJob::RESULT_Success);
	EXPECT_EQ(oSecond.Navigator().GetState(), AAINavigator::STATE_Moving);
	EXPECT_EQ(oSecond.m_oWalker.m_oPathfinding.GetNavigatorState(), APathfindingComponent::NAVSTATE_Moving);

	// Finished jobs wait for their owners; released, they are free again.
	EXPECT_EQ(Queue().GetNumFinishedJobs(), 2);
	Queue().ReleaseJob(pFirst);
	// The other way to give a job back: the job is asked instead of the queue, and a frame passes
	// before the free jobs are counted.
	pSecond->RequestRelease();
	Frame();
	EXPECT_EQ(Queue().GetNumFreeJobs(), ABuildPathJobQueue::NUM_JOBS);
}

// Each row: where the request stops, what it answers and whether the probe was asked.
TEST_F(ABuildPathJobQueueTest, StagesByGroundDistanceAndAbilities)
{
	struct Case
	{
		const char* m_szName;
		bool m_bOnGround;
		TVector4 m_vGoal;
		TINT m_iStage;
		TINT m_iResult;
		bool m_bProbed;
		AAINavigator::STATE m_eState;
	};
	// The walker stands at the origin, so the goal's x is the distance. A goal 5 units off is
	// handled in the local stage, while one 10.5 units off goes past it and fails for lack of the
	// network ability. At 0.05 units the local stage succeeds without a probe and the navigator
	// goes straight to finished.
	const Case aCases[] = {
	    {"in the air: refused before any probe", false, TVector4(5, 0, 0, 1), ABuildPathJob::STAGE_PrepareGoal,
	     ABuildPathJob::RESULT_Failure, false, AAINavigator::STATE_Idle},
	    {"near: a local path", true, TVector4(5, 0, 0, 1), ABuildPathJob::STAGE_Local, ABuildPathJob::RESULT_Success,
	     true, AAINavigator::STATE_Moving},
	    {"already there", true, TVector4(0.05f, 0, 0, 1), ABuildPathJob::STAGE_Local, ABuildPathJob::RESULT_Success,
	     false, AAINavigator::STATE_Finished},
	    {"far, no network ability: stopped", true, TVector4(10.5f, 0, 0, 1), ABuildPathJob::STAGE_Fail,
	     ABuildPathJob::RESULT_Failure, false, AAINavigator::STATE_Idle},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// A new asker for each row, so no navigator state or probe call carries over from the row
		// before.
		Asker oAsker(QUEUE_ORIGIN);
		// The constructor has put the walker on the ground, so this has to come after it.
		if (!rCase.m_bOnGround) oAsker.m_oWalker.m_oMotor.SetGround(AGndMotorComponent::GROUND_None, 0.0f);
		ABuildPathJob* pJob = oAsker.Request(rCase.m_vGoal);
		ASSERT_NE(pJob, nullptr);
		Frame();
		ASSERT_TRUE(pJob->IsFinished());
		EXPECT_EQ(pJob->GetStage(), rCase.m_iStage);
		EXPECT_EQ(pJob->GetResult(), rCase.m_iResult);
		EXPECT_EQ(!oAsker.m_pProbe->m_vecCalls.empty(), rCase.m_bProbed);
		EXPECT_EQ(oAsker.Navigator().GetState(), rCase.m_eState);
		Queue().ReleaseJob(pJob);
	}
}

TEST_F(ABuildPathJobQueueTest, AFarTargetSkipsTheLocalStageAndTakesTheNetwork)
{
	ASSERT_NO_FATAL_FAILURE(LoadNetwork(VarenFormats::AINetworkSpec::Grid(4, 1, 8.0f)));
	// The network ability is what separates this request from the far row of the stages test,
	// which ends in STAGE_Fail.
	Asker oAsker(QUEUE_ORIGIN, MOVEABILITY_Walk | MOVEABILITY_UseNetwork);
	ABuildPathJob* pJob = oAsker.Request(TVector4(24, 0, 0, 1));
	Frame();
	ASSERT_TRUE(pJob->IsFinished());
	EXPECT_EQ(pJob->GetStage(), ABuildPathJob::STAGE_Network);
	EXPECT_EQ(pJob->GetResult(), ABuildPathJob::RESULT_Success);
	EXPECT_EQ(oAsker.Navigator().GetState(), AAINavigator::STATE_Moving);
	EXPECT_FALSE(oAsker.Navigator().CurrentPath()->m_Path.IsEmpty());
	TVector4 vEnd;
	// The path has to end at the goal that was asked for, x 24, and not merely somewhere on the
	// network.
	ASSERT_TRUE(oAsker.Navigator().GetPathEnd(&vEnd));
	EXPECT_FLOAT_EQ(vEnd.x, 24.0f);
	Queue().ReleaseJob(pJob);
}

TEST_F(ABuildPathJobQueueTest, AReleasedPendingJobNeverRuns)
{
	Asker oAsker(QUEUE_ORIGIN);
	ABuildPathJob* pJob = oAsker.Request(TVector4(5, 0, 0, 1));
	// Released before any frame has run, so the job leaves the pending list at once and the next
	// frame finds nothing to serve.
	Queue().ReleaseJob(pJob);
	EXPECT_EQ(Queue().GetNumPendingJobs(), 0);
	Frame();
	EXPECT_EQ(oAsker.Navigator().GetState(), AAINavigator::STATE_Idle);
	EXPECT_TRUE(oAsker.m_pProbe->m_vecCalls.empty());
	EXPECT_EQ(Queue().GetNumFreeJobs(), ABuildPathJobQueue::NUM_JOBS);
}

TEST_F(ABuildPathJobQueueTest, ADestroyedOwnerLeavesNoJobBehind)
{
	// Held by pointer so that the askers can be destroyed in the middle of the test, while their
	// jobs are still in the queue.
	auto pFinished = std::make_unique<Asker>(QUEUE_ORIGIN);
	pFinished->Request(TVector4(5, 0, 0, 1));
	// Runs before the second request is made, so that one job is finished and the other still
	// pending: destroying an owner has to clear both lists.
	Frame();
	auto pPending = std::make_unique<Asker>(QUEUE_ORIGIN);
	pPending->Request(TVector4(5, 0, 0, 1));
	ASSERT_EQ(Queue().GetNumFinishedJobs(), 1);
	ASSERT_EQ(Queue().GetNumPendingJobs(), 1);

	pFinished.reset();
	pPending.reset();
	EXPECT_EQ(Queue().GetNumFinishedJobs(), 0);
	EXPECT_EQ(Queue().GetNumPendingJobs(), 0);
	EXPECT_EQ(Queue().GetNumFreeJobs(), ABuildPathJobQueue::NUM_JOBS);
	// A job left behind would now run for an owner that no longer exists.
	Frame();
}

TEST_F(ABuildPathJobQueueTest, AFullQueueRefusesTheRequest)
{
	Asker oAsker(QUEUE_ORIGIN);
	// One walker may hold many requests. No frame runs in between, so all of them stay pending and
	// use up the free jobs.
	for (TINT i = 0; i < ABuildPathJobQueue::NUM_JOBS; i++) ASSERT_NE(oAsker.Request(TVector4(5, 0, 0, 1)), nullptr);
	// The refusal raises an assert. The capture starts after the loop, so what it saw comes from
	// the one request too many.
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(oAsker.Request(TVector4(5, 0, 0, 1)), nullptr);
	EXPECT_TRUE(oCapture.Saw("!m_FreeJobs.IsEmpty()"));
	EXPECT_EQ(Queue().GetNumPendingJobs(), ABuildPathJobQueue::NUM_JOBS);
}
