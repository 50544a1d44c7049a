// The schedule's movement tasks and the behaviour's facing through the real navigator and the
// entity system's path-job queue, on a floor of the physics test world: a task waits for its
// job, follows the path the job built and moves on when the navigator arrives; failed and
// refused requests end the schedule, as does a facing refused while moving; a new schedule or a
// destroyed character takes its job back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Varen/TClass.h"
#include "game/App/ARandom.h"
#include "game/Entities/AAIBaseSchedules.h"
#include "game/Entities/AAINavigator.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/ABuildPathJobQueue.h"
#include "game/Entities/AEntityNeighbours.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/CharTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using CharTest::AThinkingChar;
using CharTest::Log;
using Varen::TVector4;

typedef std::vector<std::string> Calls;
typedef AAIBaseSchedules B;

constexpr TFLOAT SCHEDULE_DT = 1.0f / 30.0f;

class AAIScheduleNavigationTest : public testing::Test
{
protected:
	AAIScheduleNavigationTest()
	{
		Varen::TClass& rClass = TGetClass(AAIBaseSchedules);
		if (!rClass.IsInitialised()) rClass.Initialise();
		if (!ARandom::IsSingletonCreated()) m_pRandom.reset(ARandom::CreateSingleton());
		AEntityNeighbours::Get().CreateManager(AEntityNeighbours::MANAGER_BuildPathJobQueue);
		m_oWorld.MeshFloor(0.0f);
	}
	~AAIScheduleNavigationTest() override
	{
		m_vecChars.clear();
		AEntityNeighbours::Get().DestroyManager(AEntityNeighbours::MANAGER_BuildPathJobQueue);
		AAIWaypoint::DeleteFreeList();
	}

	// A thinking character standing on the floor.
	AThinkingChar* Thinker(const TVector4& a_rvPosition)
	{
		AThinkingChar* pChar = CharTest::MakeThinkingChar(a_rvPosition);
		m_vecChars.emplace_back(pChar);
		pChar->GetMotorComponent()->SetGround(AGndMotorComponent::GROUND_World, 0.0f);
		return pChar;
	}
	static AAINavigator& Navigator(ACharEntity* a_pChar) { return *a_pChar->GetPathfindingComponent()->GetNavigator(); }
	static ABuildPathJobQueue& Queue() { return *ABuildPathJobQueue::GetInstance(); }
	// A flee from a target 0.3 behind the character: the goal is 0.2 ahead of it.
	void StartFlee(AThinkingChar* a_pChar)
	{
		m_pTarget = Thinker(a_pChar->GetPosition() + TVector4(0, 0, -0.3f, 0));
		a_pChar->Behaviour()->SetTarget(m_pTarget);
		Log().clear();
		ASSERT_TRUE(a_pChar->Thinking()->SetSchedule(B::BASESCHED_Flee));
	}

	std::unique_ptr<ARandom> m_pRandom;
	AITest::PhysicsWorld m_oWorld;
	std::vector<std::unique_ptr<CharTest::ATestChar>> m_vecChars;
	AThinkingChar* m_pTarget = nullptr;
};

TEST_F(AAIScheduleNavigationTest, AMoveTaskWaitsForItsJobFollowsThePathAndEndsOnArrival)
{
	AThinkingChar* pChar = Thinker(TVector4(0, 0, 0, 1));
	AAISchedule* pSchedule = pChar->Thinking();
	ASSERT_NO_FATAL_FAILURE(StartFlee(pChar));
	EXPECT_EQ(Log(), Calls{"goal 0 0 0.2"});
	EXPECT_EQ(Queue().GetNumPendingJobs(), 1);

	// No frame of the queue yet: the task waits.
	pSchedule->OnUpdate(SCHEDULE_DT);
	EXPECT_EQ(Log(), Calls{"goal 0 0 0.2"});
	EXPECT_EQ(Navigator(pChar).GetState(), AAINavigator::STATE_Idle);

	// The queue's frame builds the path: the navigator moves, and refuses a facing meanwhile.
	Queue().Update(SCHEDULE_DT);
	ASSERT_EQ(Navigator(pChar).GetState(), AAINavigator::STATE_Moving);
	const TVector4 vFacing = pChar->GetMotorComponent()->GetFacing();
	EXPECT_FALSE(pChar->Behaviour()->FaceTarget());
	EXPECT_EQ(pChar->GetMotorComponent()->GetFacing(), vFacing);

	// The task collects the job, which goes back to the queue, and follows the path.
	pSchedule->OnUpdate(SCHEDULE_DT);
	EXPECT_EQ(Log(), (Calls{"goal 0 0 0.2", "restart 2 0 0 0.2"}));
	EXPECT_EQ(Queue().GetNumFreeJobs(), ABuildPathJobQueue::NUM_JOBS);
	pSchedule->OnUpdate(SCHEDULE_DT);
	EXPECT_EQ(pSchedule->GetCurrentTask(), AITASK_Flee);

	// Arrived: the flee completes and the navigator is stopped.
	pChar->SetPosition(Navigator(pChar).GetCurrentGoal().GetGoal());
	Navigator(pChar).OnUpdate(SCHEDULE_DT);
	ASSERT_EQ(Navigator(pChar).GetGoalResult(), AAINavigator::GOALRESULT_Reached);
	Log().clear();
	pSchedule->OnUpdate(SCHEDULE_DT);
	EXPECT_FALSE(pSchedule->IsRunning());
	EXPECT_EQ(Log(), (Calls{"event 9 0 2", "start idle"}));
	EXPECT_EQ(Navigator(pChar).GetState(), AAINavigator::STATE_Idle);
	// Standing, the facing goes to the motor: towards the target, behind.
	EXPECT_TRUE(pChar->Behaviour()->FaceTarget());
	EXPECT_FLOAT_EQ(pChar->GetMotorComponent()->GetFacing().z, -1.0f);
}

TEST_F(AAIScheduleNavigationTest, AFacingTaskStartedWhileTheNavigatorMovesFailsItsSchedule)
{
	AThinkingChar* pChar = Thinker(TVector4(0, 0, 0, 1));
	ASSERT_NO_FATAL_FAILURE(StartFlee(pChar));
	Queue().Update(SCHEDULE_DT);
	ASSERT_EQ(Navigator(pChar).GetState(), AAINavigator::STATE_Moving);
	// The alert outranks the flee; its first task faces the target, which the path refuses.
	Log().clear();
	EXPECT_FALSE(pChar->Thinking()->SetSchedule(B::BASESCHED_Alert));
	EXPECT_EQ(Log(), (Calls{"start idle", "event 10 1 8"}));
	EXPECT_EQ(Navigator(pChar).GetState(), AAINavigator::STATE_Moving) << "an interrupted schedule leaves the navigator";
}

TEST_F(AAIScheduleNavigationTest, AFailedOrRefusedPathFailsTheTaskAndEndsTheSchedule)
{
	// In the air: the job fails before any path is tried.
	AThinkingChar* pChar = Thinker(TVector4(0, 0, 0, 1));
	pChar->GetMotorComponent()->SetGround(AGndMotorComponent::GROUND_None, 0.0f);
	ASSERT_NO_FATAL_FAILURE(StartFlee(pChar));
	Queue().Update(SCHEDULE_DT);
	Log().clear();
	pChar->Thinking()->OnUpdate(SCHEDULE_DT);
	EXPECT_FALSE(pChar->Thinking()->IsRunning());
	EXPECT_EQ(Log(), (Calls{"failed 2 0 0 0.2", "event 9 1 2", "start idle"}));
	EXPECT_EQ(Queue().GetNumFreeJobs(), ABuildPathJobQueue::NUM_JOBS);

	// Every job in use: the request is refused at once, the goal never announced.
	AThinkingChar* pOther = Thinker(TVector4(5, 0, 5, 1));
	AThinkingChar* pAsker = Thinker(TVector4(-5, 0, 5, 1));
	for (TINT i = 0; i < ABuildPathJobQueue::NUM_JOBS; i++)
		ASSERT_NE(Navigator(pOther).RequestPath(pOther->GetPosition(), TVector4(6, 0, 5, 1), 0.01f, 0, nullptr, TFALSE, TFALSE),
		          nullptr);
	pAsker->Behaviour()->SetTarget(Thinker(TVector4(-5, 0, 4.7f, 1)));
	VarenTest::AssertCapture oCapture;
	Log().clear();
	EXPECT_FALSE(pAsker->Thinking()->SetSchedule(B::BASESCHED_Flee));
	EXPECT_TRUE(oCapture.Saw("!m_FreeJobs.IsEmpty()"));
	EXPECT_FALSE(pAsker->Thinking()->IsRunning());
	EXPECT_EQ(Log(), (Calls{"failed 2 -5 0 5.2", "event 9 1 2", "start idle"}));
}

TEST_F(AAIScheduleNavigationTest, ANewScheduleOrADestroyedCharacterTakesTheJobBackUnrun)
{
	AThinkingChar* pChar = Thinker(TVector4(0, 0, 0, 1));
	ASSERT_NO_FATAL_FAILURE(StartFlee(pChar));
	ASSERT_EQ(Queue().GetNumPendingJobs(), 1);
	// A recoil outranks the flee.
	ASSERT_TRUE(pChar->Thinking()->SetSchedule(B::BASESCHED_Recoil));
	EXPECT_EQ(Queue().GetNumPendingJobs(), 0);
	EXPECT_EQ(Queue().GetNumFreeJobs(), ABuildPathJobQueue::NUM_JOBS);
	Queue().Update(SCHEDULE_DT);
	EXPECT_EQ(Navigator(pChar).GetState(), AAINavigator::STATE_Idle) << "the cancelled request never ran";

	AThinkingChar* pSecond = Thinker(TVector4(8, 0, 0, 1));
	ASSERT_NO_FATAL_FAILURE(StartFlee(pSecond));
	ASSERT_EQ(Queue().GetNumPendingJobs(), 1);
	m_vecChars.erase(m_vecChars.begin() + 2);
	EXPECT_EQ(Queue().GetNumPendingJobs(), 0);
	EXPECT_EQ(Queue().GetNumFreeJobs(), ABuildPathJobQueue::NUM_JOBS);
	Queue().Update(SCHEDULE_DT);
}

TEST_F(AAIScheduleNavigationTest, FollowPathTakesAValidAuxiliaryPathAndEndsTheScheduleWhenStopped)
{
	AThinkingChar* pChar = Thinker(TVector4(0, 0, 0, 1));
	AAISchedule* pSchedule = pChar->Thinking();
	ASSERT_NO_FATAL_FAILURE(StartFlee(pChar));
	Queue().Update(SCHEDULE_DT);
	pSchedule->OnUpdate(SCHEDULE_DT);
	AAINavigator& rNavigator = Navigator(pChar);
	ASSERT_EQ(rNavigator.GetState(), AAINavigator::STATE_Moving);
	EXPECT_EQ(pSchedule->FollowPath(SCHEDULE_DT, TTRUE, TTRUE), 0) << "still moving";

	// An auxiliary path built ahead, then arrival: the task goes on along it.
	AAINavigator::Endpoints oPair{pChar->GetPosition(), TVector4(3, 0, 0, 1)};
	ASSERT_TRUE(rNavigator.TryLocalPath(oPair, 0.01f, nullptr, TTRUE));
	pChar->SetPosition(rNavigator.GetCurrentGoal().GetGoal());
	rNavigator.OnUpdate(SCHEDULE_DT);
	ASSERT_EQ(rNavigator.GetState(), AAINavigator::STATE_Finished);
	EXPECT_EQ(pSchedule->FollowPath(SCHEDULE_DT, TTRUE, TTRUE), 2);
	EXPECT_EQ(rNavigator.GetState(), AAINavigator::STATE_Moving);
	EXPECT_FLOAT_EQ(rNavigator.GetCurrentGoal().GetGoal().x, 3.0f);
	EXPECT_EQ(pSchedule->GetCurrentTask(), AITASK_Flee);

	// Stopped without arriving: the schedule ends early.
	rNavigator.Stop(TTRUE);
	Log().clear();
	EXPECT_EQ(pSchedule->FollowPath(SCHEDULE_DT, TTRUE, TTRUE), -1);
	EXPECT_FALSE(pSchedule->IsRunning());
	EXPECT_EQ(Log(), (Calls{"event 9 1 2", "start idle"}));
}

} // namespace
