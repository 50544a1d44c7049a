// A character's behaviour (known enemies, approach, alert, the delay after an early end) and its
// schedule component (priorities, starting and ending schedules, task timeouts), run on a small
// test character whose behaviour records the schedule events it hears.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Math/TMath.h"
#include "engine/Varen/TClass.h"
#include "game/App/ARandom.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Entities/AAIBaseSchedules.h"
#include "game/Entities/AAIScheduleManager.h"
#include "game/Entities/AEntityNeighbours.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Entities/CharTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using CharTest::AThinkingChar;
using CharTest::ATestChar;
using CharTest::Log;
using CharTest::ThinkingSchedule;
using Varen::TVector4;
namespace TMath = Varen::TMath;

typedef std::vector<std::string> Calls;
typedef AAIBaseSchedules B;

class AAIBehaviourScheduleTest : public testing::Test
{
protected:
	AAIBehaviourScheduleTest()
	{
		Varen::TClass& rClass = TGetClass(AAIBaseSchedules);
		if (!rClass.IsInitialised()) rClass.Initialise();
		if (!ARandom::IsSingletonCreated()) m_pRandom.reset(ARandom::CreateSingleton());
		// Movement tasks queue their path requests here; no frame serves them in these tests.
		AEntityNeighbours::Get().CreateManager(AEntityNeighbours::MANAGER_BuildPathJobQueue);
	}
	~AAIBehaviourScheduleTest() override
	{
		m_vecChars.clear();
		AEntityNeighbours::Get().DestroyManager(AEntityNeighbours::MANAGER_BuildPathJobQueue);
	}

	// Other tests expect no random source.
	std::unique_ptr<ARandom> m_pRandom;

	AThinkingChar* Thinker(const TVector4& a_rvPosition = TVector4(0, 0, 0, 1))
	{
		m_vecChars.emplace_back(CharTest::MakeThinkingChar(a_rvPosition));
		return static_cast<AThinkingChar*>(m_vecChars.back().get());
	}

	ATestChar* Other(const TVector4& a_rvPosition)
	{
		m_vecChars.emplace_back(CharTest::MakeChar(a_rvPosition));
		return m_vecChars.back().get();
	}

	CollisionTest::FakePhysics m_oPhysics;
	ACollisionManager2 m_oCollision;
	std::vector<std::unique_ptr<ATestChar>> m_vecChars;
};

std::vector<ABaseEntity*> KnownEntities(const AAIBehaviour& a_rBehaviour)
{
	std::vector<ABaseEntity*> vec;
	for (auto it = a_rBehaviour.GetKnownEnemies().Begin(); it != a_rBehaviour.GetKnownEnemies().End(); ++it)
		vec.push_back(it->m_pEntity);
	return vec;
}

TEST_F(AAIBehaviourScheduleTest, KnownEnemiesKeepFourAndTheNewcomerTakesTheLowestPlace)
{
	AThinkingChar* pChar = Thinker();
	AAIBehaviour* pBehaviour = pChar->Behaviour();
	std::vector<ABaseEntity*> vecEnemies;
	for (TINT i = 0; i < 5; i++) vecEnemies.push_back(Other(TVector4(TFLOAT(i + 1), 0, 0, 1)));

	for (ABaseEntity* pEnemy : vecEnemies) pBehaviour->AddKnownEnemy(pEnemy);
	// Equal scores: every newcomer goes to the tail, so the fifth replaces the fourth.
	EXPECT_EQ(KnownEntities(*pBehaviour), (std::vector<ABaseEntity*>{vecEnemies[0], vecEnemies[1], vecEnemies[2], vecEnemies[4]}));
	AAIBehaviour::Enemy* pFifth = pBehaviour->FindKnownEnemy(vecEnemies[4]);
	ASSERT_NE(pFifth, nullptr);
	EXPECT_FLOAT_EQ(pFifth->m_fDistance, 25.0f);
	EXPECT_TRUE(pFifth->m_bNewlySeen);

	// The newcomer (score 0) goes behind higher and equal scores, before the first lower one.
	pBehaviour->RemoveKnownEnemy(pFifth);
	pBehaviour->FindKnownEnemy(vecEnemies[0])->m_fScore = 2.0f;
	pBehaviour->FindKnownEnemy(vecEnemies[2])->m_fScore = -1.0f;
	pBehaviour->AddKnownEnemy(vecEnemies[3]);
	EXPECT_EQ(KnownEntities(*pBehaviour), (std::vector<ABaseEntity*>{vecEnemies[0], vecEnemies[1], vecEnemies[3], vecEnemies[2]}));

	// Nearest by the recorded and by the current distance.
	EXPECT_EQ(pBehaviour->GetNearestEnemyEntity(TFALSE), vecEnemies[0]);
	vecEnemies[3]->SetPosition(TVector4(0.5f, 0, 0, 1));
	EXPECT_EQ(pBehaviour->GetNearestEnemyEntity(TFALSE), vecEnemies[0]);
	EXPECT_EQ(pBehaviour->GetNearestEnemyEntity(TTRUE), vecEnemies[3]);
	EXPECT_FLOAT_EQ(pBehaviour->GetNearestEnemyDistanceSq(TTRUE), 0.25f);

	// Removing the target's record drops the target; a reset forgets everyone.
	pBehaviour->SetTarget(vecEnemies[2]);
	pBehaviour->RemoveKnownEnemy(pBehaviour->FindKnownEnemy(vecEnemies[2]));
	EXPECT_EQ(pBehaviour->GetTarget(), nullptr);
	pBehaviour->OnReset();
	EXPECT_TRUE(KnownEntities(*pBehaviour).empty());
	EXPECT_EQ(pBehaviour->GetNearestEnemyDistanceSq(TTRUE), -1.0f);
}

TEST_F(AAIBehaviourScheduleTest, NewlySeenOfATargetThatIsNotKnownIsFalse)
{
	AThinkingChar* pChar = Thinker();
	AAIBehaviour* pBehaviour = pChar->Behaviour();
	ATestChar* pEnemy = Other(TVector4(3, 0, 0, 1));
	pBehaviour->SetTarget(pEnemy);
	EXPECT_FALSE(pBehaviour->IsTargetNewlySeen());
	pBehaviour->ClearTargetNewlySeen();

	pBehaviour->AddKnownEnemy(pEnemy);
	EXPECT_TRUE(pBehaviour->IsTargetNewlySeen());
	pBehaviour->ClearTargetNewlySeen();
	EXPECT_FALSE(pBehaviour->IsTargetNewlySeen());
}

TEST_F(AAIBehaviourScheduleTest, ApproachRangeNeedsDistancesAndThePointStandsOffHorizontally)
{
	AThinkingChar* pChar = Thinker(TVector4(4, -3, 7, 1));
	AAIBehaviour* pBehaviour = pChar->Behaviour();
	ATestChar* pTarget = Other(TVector4(4, 0, 7, 1));
	pBehaviour->RequestAttackSlot(TTRUE, TTRUE);
	// The base behaviour has no approach distances for any slot.
	EXPECT_FALSE(pBehaviour->IsInApproachRange(pTarget->GetPosition(), 0.0f, TFALSE, -1));
	EXPECT_FALSE(pBehaviour->IsInApproachRange(pTarget->GetPosition(), 0.0f, TTRUE, 0));

	TVector4 vPoint;
	EXPECT_FALSE(pBehaviour->GetApproachPoint(&vPoint));
	pBehaviour->SetTarget(pTarget);
	// Straight above the target: no horizontal direction, so +z.
	ASSERT_TRUE(pBehaviour->GetApproachPoint(&vPoint));
	EXPECT_FLOAT_EQ(vPoint.x, 4.0f);
	EXPECT_FLOAT_EQ(vPoint.y, 0.0f);
	EXPECT_FLOAT_EQ(vPoint.z, 9.0f);

	pChar->SetPosition(TVector4(1, -3, 3, 1));
	ASSERT_TRUE(pBehaviour->GetApproachPoint(&vPoint));
	EXPECT_FLOAT_EQ(vPoint.x, 4.0f - 1.2f);
	EXPECT_FLOAT_EQ(vPoint.z, 7.0f - 1.6f);
}

TEST_F(AAIBehaviourScheduleTest, DelayFollowsOnlyAnEarlyEndAndTheAlertClearsWhenItsTimerCrossesZero)
{
	AThinkingChar* pChar = Thinker();
	AAIBehaviour* pBehaviour = pChar->Behaviour();
	pBehaviour->OnReset();
	pBehaviour->OnUpdate(0.3f);
	EXPECT_LE(pBehaviour->GetScheduleDelay(), 0.0f);
	pBehaviour->OnTaskEvent(B::BASESCHED_Idle, 0, AITASK_Idle);
	EXPECT_LE(pBehaviour->GetScheduleDelay(), 0.0f);
	pBehaviour->OnTaskEvent(B::BASESCHED_Idle, 1, AITASK_Idle);
	EXPECT_FLOAT_EQ(pBehaviour->GetScheduleDelay(), 0.3f);

	pBehaviour->StartAlert(TNULL);
	EXPECT_TRUE(pBehaviour->IsAlert());
	EXPECT_FLOAT_EQ(pBehaviour->GetAlertTimer(), 3.5f);
	pBehaviour->OnUpdate(3.0f);
	EXPECT_TRUE(pBehaviour->IsAlert());
	pBehaviour->OnUpdate(0.6f);
	EXPECT_FALSE(pBehaviour->IsAlert());
}

TEST_F(AAIBehaviourScheduleTest, PriorityDecidesWhoInterruptsAndAZeroTimeoutTaskEndsOnItsFirstUpdate)
{
	AThinkingChar* pChar = Thinker();
	AAISchedule* pSchedule = pChar->Thinking();
	EXPECT_TRUE(pSchedule->SetSchedule(B::BASESCHED_Idle));
	EXPECT_EQ(pChar->GetTask(), AITASK_Idle);
	// Equal priority interrupts.
	EXPECT_TRUE(pSchedule->SetSchedule(B::BASESCHED_Fidget));
	EXPECT_EQ(pSchedule->GetCurrentSchedule(), B::BASESCHED_Fidget);
	EXPECT_TRUE(pSchedule->SetSchedule(B::BASESCHED_Recoil));
	EXPECT_EQ(pSchedule->GetCurrentTask(), AITASK_Stop);

	Log().clear();
	EXPECT_FALSE(pSchedule->SetSchedule(B::BASESCHED_Patrol));
	EXPECT_EQ(Log(), Calls{});
	EXPECT_EQ(pSchedule->GetCurrentSchedule(), B::BASESCHED_Recoil);
	EXPECT_TRUE(pSchedule->IsRunning());

	// Stop has timeout 0: it ends because it is instant, with no time passed.
	pChar->OnUpdate(0.0f);
	EXPECT_EQ(pSchedule->GetCurrentTask(), AITASK_Recoil);
	EXPECT_EQ(pChar->GetTask(), AITASK_Recoil);

	// A custom interrupt lets a lower schedule through.
	static constexpr TINT s_aIdleOnly[] = {B::BASESCHED_Idle};
	pSchedule->AddCustomInterrupt(B::BASESCHED_Recoil, s_aIdleOnly, 1);
	EXPECT_FALSE(pSchedule->CanInterrupt(B::BASESCHED_Fidget));
	EXPECT_TRUE(pSchedule->SetSchedule(B::BASESCHED_Idle));
}

TEST_F(AAIBehaviourScheduleTest, PatrolPointsLieBetweenTheMinAndMaxDistanceOnEachAxis)
{
	AThinkingChar* pChar = Thinker();
	AAISchedule* pSchedule = pChar->Thinking();
	// Each horizontal offset lies between the character's min (1) and max (10) distance.
	for (TINT i = 0; i < 50; i++) {
		TVector4 vPoint = pSchedule->GetPatrolPoint();
		EXPECT_TRUE(TMath::Abs(vPoint.x) >= 1.0f && TMath::Abs(vPoint.x) <= 10.0f) << vPoint.x;
		EXPECT_TRUE(TMath::Abs(vPoint.z) >= 1.0f && TMath::Abs(vPoint.z) <= 10.0f) << vPoint.z;
		EXPECT_EQ(vPoint.y, 0.0f);
	}
}

TEST_F(AAIBehaviourScheduleTest, FleeFromFarEnoughCompletesInsideSetSchedule)
{
	AThinkingChar* pChar = Thinker();
	AAISchedule* pSchedule = pChar->Thinking();
	// Without a target there is nothing to flee from: the start fails.
	Log().clear();
	EXPECT_FALSE(pSchedule->SetSchedule(B::BASESCHED_Flee));
	EXPECT_EQ(Log(), Calls{"event 9 1 2"});

	// Exactly the arrive distance (0.5) away.
	pChar->Behaviour()->SetTarget(Other(TVector4(0, 0, 0.5f, 1)));
	Log().clear();
	EXPECT_FALSE(pSchedule->SetSchedule(B::BASESCHED_Flee));
	EXPECT_FALSE(pSchedule->IsRunning());
	EXPECT_EQ(Log(), (Calls{"event 9 0 2", "start idle"}));

	// Closer: a goal the arrive distance from the target, on the character's side.
	pChar->SetPosition(TVector4(0, 0, 0.2f, 1));
	Log().clear();
	EXPECT_TRUE(pSchedule->SetSchedule(B::BASESCHED_Flee));
	EXPECT_EQ(Log(), Calls{"goal 0 0 0"});
}

TEST_F(AAIBehaviourScheduleTest, ARefusedAttackSlotEndsTheAttackAtOnce)
{
	AThinkingChar* pChar = Thinker();
	pChar->Behaviour()->SetTarget(Other(TVector4(0, 0, 5, 1)));
	pChar->Behaviour()->m_iSlot = -1;
	pChar->Behaviour()->OnUpdate(1.0f);
	Log().clear();
	EXPECT_FALSE(pChar->Thinking()->SetSchedule(B::BASESCHED_Attack));
	EXPECT_FALSE(pChar->Thinking()->IsRunning());
	EXPECT_EQ(Log(), Calls{"event 5 1 9"});
	EXPECT_FLOAT_EQ(pChar->Behaviour()->GetScheduleDelay(), 0.3f);

	// Granted, the slot task ends on the next update and the approach asks for a goal.
	pChar->Behaviour()->m_iSlot = 0;
	EXPECT_TRUE(pChar->Thinking()->SetSchedule(B::BASESCHED_Attack));
	Log().clear();
	pChar->Thinking()->OnUpdate(0.0f);
	EXPECT_EQ(pChar->Thinking()->GetCurrentTask(), AITASK_Approach);
	EXPECT_EQ(Log(), Calls{"goal 0 0 3"});
}

TEST_F(AAIBehaviourScheduleTest, RecoverEndsAfterMoreThanItsRecoverTime)
{
	static constexpr AAIScheduleListBase::Task s_aTasks[] = {{AITASK_Recover, -1.0f}, {AITASK_Idle, 0.8f}};
	static constexpr AAIScheduleListBase::Schedule s_oRecover = {s_aTasks, 2, 2, "TEST_Recover"};
	AThinkingChar* pChar = Thinker();
	ThinkingSchedule* pSchedule = pChar->Thinking();
	pSchedule->m_pDerived = &s_oRecover;
	ASSERT_TRUE(pSchedule->SetSchedule(B::BASESCHED_FirstDerived));
	pSchedule->OnUpdate(0.25f);
	pSchedule->OnUpdate(0.25f);
	EXPECT_EQ(pSchedule->GetCurrentTask(), AITASK_Recover);
	pSchedule->OnUpdate(0.001f);
	EXPECT_EQ(pSchedule->GetCurrentTask(), AITASK_Idle);

	// The override ended with the task: the idle keeps its own 0.8.
	pSchedule->OnUpdate(0.7f);
	EXPECT_TRUE(pSchedule->IsRunning());
	Log().clear();
	pSchedule->OnUpdate(0.2f);
	EXPECT_FALSE(pSchedule->IsRunning());
	EXPECT_EQ(Log(), (Calls{"event 14 0 12", "start idle"}));

	// Nothing runs: the behaviour is asked to choose.
	Log().clear();
	pSchedule->OnUpdate(0.1f);
	EXPECT_EQ(Log(), Calls{"choose"});
}

TEST_F(AAIBehaviourScheduleTest, UnknownAndEmptySchedulesAreRefusedAsFailedStarts)
{
	AThinkingChar* pChar = Thinker();
	AAISchedule* pSchedule = pChar->Thinking();
	VarenTest::AssertCapture oCapture;
	Log().clear();
	EXPECT_FALSE(pSchedule->SetSchedule(40));
	EXPECT_TRUE(oCapture.Saw("AAIBaseSchedules::sm_BaseSchedules.IsScheduleInRange( a_eSchedule )"));
	EXPECT_FALSE(pSchedule->SetSchedule(B::BASESCHED_Unused));
	EXPECT_FALSE(pSchedule->IsRunning());
	EXPECT_EQ(Log(), (Calls{"event 40 1 -1", "event 8 1 -1"}));

	// A running schedule is not disturbed by either.
	ASSERT_TRUE(pSchedule->SetSchedule(B::BASESCHED_Idle));
	EXPECT_FALSE(pSchedule->SetSchedule(40));
	EXPECT_FALSE(pSchedule->CanInterrupt(40));
	EXPECT_EQ(pSchedule->GetCurrentSchedule(), B::BASESCHED_Idle);
	EXPECT_TRUE(pSchedule->IsRunning());
}

} // namespace
