// The enemy schedule component on a pooled enemy: the enemy schedule table, interrupts, the
// enemy-side tasks and their ends, the stuck weight, and the movement tasks through the enemy's
// real navigator and path-job queue on a floor of the physics test world, whose jobs a test runs
// at once or some frames later and lets find a path or fail.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Varen/TClass.h"
#include "game/App/ARandom.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/AAIBaseSchedules.h"
#include "game/Entities/AAINavigator.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/ABuildPathJobQueue.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"
#include "game/Entities/Enemies/AEnemySchedule.h"
#include "game/Entities/Enemies/AEnemyTarget.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/Enemies/EnemyTestSupport.h"

namespace EnemyScheduleTest {

using EnemyTest::AHeroDouble;
using EnemyTest::ARecordingEntity;
using EnemyTest::EnemyLevel;
using EnemyTest::LevelData;
using Varen::TVector4;

typedef std::vector<std::string> Calls;
typedef AEnemySchedule S;
typedef AAIBaseSchedules B;

// A power of two, so that task times add up exactly.
constexpr TFLOAT DT = 0.125f;

// "event <schedule> <event> <task>", "schedule <id>", "task <id>" (the enemy's own task starts)
// and "refresh now" (a known-hero refresh the schedule asks for).
Calls& Log()
{
	static Calls s_vecLog;
	return s_vecLog;
}

std::string Line(const char* a_szWhat, std::initializer_list<TINT> a_lValues)
{
	std::string strLine = a_szWhat;
	for (TINT iValue : a_lValues) strLine += " " + std::to_string(iValue);
	return strLine;
}

// The enemy's behaviour, but it perceives nothing by itself, keeps its known heroes as the test
// sets them, chooses nothing, records what the schedule tells it, and grants or refuses the
// attack slot.
class ScriptedBehaviour : public AEnemyBehaviour
{
public:
	using AEnemyBehaviour::AEnemyBehaviour;
	void ChooseSchedule() override {}
	void UpdatePerception() override {}
	// The manager's rationed refreshes come after some time; the schedule's ask for one now.
	void UpdateKnownEnemies(TFLOAT a_fElapsed) override
	{
		if (a_fElapsed == 0.0f) Log().push_back("refresh now");
	}
	void OnScheduleChanged(TINT a_eSchedule) override { Log().push_back(Line("schedule", {a_eSchedule})); }
	void OnTaskEvent(TINT a_eSchedule, TINT a_eEvent, TINT a_iTask) override
	{
		Log().push_back(Line("event", {a_eSchedule, a_eEvent, a_iTask}));
		AEnemyBehaviour::OnTaskEvent(a_eSchedule, a_eEvent, a_iTask);
	}
	// A granted request takes the base's slot 0.
	TINT GetSlotAttackMode() override { return m_iSlotAttackMode; }
	TINT RequestAttackSlot(TBOOL a_bTake, TBOOL a_bUnused) override
	{
		return m_iSlot == -1 ? -1 : AAIBehaviour::RequestAttackSlot(a_bTake, a_bUnused);
	}
	// The mark the attack choice sets when it falls back to patrolling.
	void SetWaiting(TBOOL a_bWaiting) { m_uiFlags = a_bWaiting ? m_uiFlags | 0x10 : m_uiFlags & ~0x10u; }

	TINT m_iSlot = 0;
	TINT m_iSlotAttackMode = 0;
};

// The real enemy schedule, recording the goal of every move request (a request reaches
// OnPathBlocked once its path job is queued) and showing the job it waits for.
class ObservedSchedule : public AEnemySchedule
{
public:
	using AEnemySchedule::AEnemySchedule;
	void OnPathBlocked(const TVector4& a_rvGoal) override
	{
		AEnemySchedule::OnPathBlocked(a_rvGoal);
		m_vecRequests.push_back(a_rvGoal);
	}
	ABuildPathJob* PendingJob() const { return m_GroundGoalJob; }

	std::vector<TVector4> m_vecRequests;
};

class AScheduleEnemy : public AEnemy
{
	TDECLARE_CLASS(AScheduleEnemy, AEnemy)

public:
	AAIBehaviour* CreateBehaviour() override
	{
		m_pBehaviour = new ScriptedBehaviour(this);
		return m_pBehaviour;
	}
	AAISchedule* CreateSchedule() override
	{
		m_pSchedule = new ObservedSchedule(this);
		return m_pSchedule;
	}
	TFLOAT GetHomeRange() override { return m_fHomeRange; }
	void StartCurrentTask() override
	{
		Log().push_back(Line("task", {TINT(m_iTask)}));
		AEnemy::StartCurrentTask();
	}

	TFLOAT m_fHomeRange = 5.0f;
};

TDEFINE_CLASS(AScheduleEnemy, AEnemy);

LevelData ScheduleLevelData()
{
	LevelData oData;
	for (auto& rType : oData.m_aTypes) {
		rType.m_strClass = "AScheduleEnemy";
		rType.m_fPathTimeLimit = 5.0f;
		rType.m_fReplanInterval = 1.0f;
		rType.m_fRecoverTime = 0.7f;
		rType.m_fPatrolTimeLimit = 4.0f;
		rType.m_fMinDist = 2.0f;
		// Wander points stay within the navigator's local path range (10) of the enemy.
		rType.m_fMaxDist = 6.0f;
		rType.m_fLeashRadius = 10.0f;
		rType.m_fSightRadius = 20.0f;
	}
	return oData;
}

class AEnemyScheduleTest : public testing::Test
{
protected:
	AEnemyScheduleTest() : m_oLevel(ScheduleLevelData())
	{
		Varen::TClass& rClass = TGetClass(AAIBaseSchedules);
		if (!rClass.IsInitialised()) rClass.Initialise();
		if (!ARandom::IsSingletonCreated()) m_pRandom.reset(ARandom::CreateSingleton());
		// A second enemy waits in the pool for the tests that need a rival.
		m_oLevel.CreatePools({{ENEMYTYPE_Baton, 2}});
		m_pEnemy = m_oLevel.Spawn(ENEMYTYPE_Baton, &m_oOwner, TVector4(0, 0, 0, 1));
		// The frames run the schedule, not the motor and path following: a path found leaves the
		// navigator moving until a test lets the enemy arrive.
		m_pEnemy->GetMotorComponent()->SetEnabled(TFALSE);
		m_pEnemy->GetPathfindingComponent()->SetEnabled(TFALSE);
		m_pEnemy->SetFlags((m_pEnemy->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
		m_pEnemy->UpdateComponentLevel(ABaseEntity::FLAG_HighLOD, TFALSE);
		m_oWorld.MeshFloor(0.0f);
		m_pEnemy->GetMotorComponent()->SetGround(AGndMotorComponent::GROUND_World, 0.0f);
		m_oHero.SetPosition(TVector4(0, 0, 6, 1));
		m_oLevel.Manager().AddTarget(&m_oHero);
		Log().clear();
	}
	~AEnemyScheduleTest() override { Log().clear(); }

	ObservedSchedule* Schedule() { return static_cast<ObservedSchedule*>(m_pEnemy->GetSchedule()); }
	ScriptedBehaviour* Behaviour() { return static_cast<ScriptedBehaviour*>(m_pEnemy->GetBehaviour()); }
	AScheduleEnemy* Enemy() { return static_cast<AScheduleEnemy*>(m_pEnemy); }
	void EndRunningSchedule()
	{
		if (Schedule()->IsRunning()) Schedule()->EndSchedule(Schedule()->GetCurrentTask());
	}
	void Target() { Behaviour()->SetTarget(&m_oHero); }
	void NoTarget()
	{
		Behaviour()->SetTarget(TNULL);
		Behaviour()->ClearKnownEnemies();
	}
	// The target's known entry keeps its approach penalty in the user field.
	TFLOAT ApproachPenalty() { return Behaviour()->FindKnownEnemy(&m_oHero)->m_fUser; }
	// Frames of the enemy manager, which runs the schedule's update.
	void Run(TINT a_iFrames)
	{
		for (TINT i = 0; i < a_iFrames; i++) m_oLevel.Manager().Update(DT);
	}
	// The enemy's own task ends, as the character's update would end it.
	void EndEnemyTask() { m_pEnemy->StopTask(); }
	AAINavigator* Navigator() { return m_pEnemy->GetPathfindingComponent()->GetNavigator(); }
	const std::vector<TVector4>& Requests() { return Schedule()->m_vecRequests; }

	// The queue's frame runs the job the schedule waits for: with the enemy on the floor it finds
	// a path; lifted off the ground for that frame the enemy has nowhere to start from, and the
	// job fails. The schedule hears the answer when it next polls the job.
	void RunQueue(TBOOL a_bPath)
	{
		ABuildPathJob* pJob = Schedule()->PendingJob();
		ASSERT_NE(pJob, nullptr);
		AGndMotorComponent* pMotor = m_pEnemy->GetMotorComponent();
		if (!a_bPath) pMotor->SetGround(AGndMotorComponent::GROUND_None, 0.0f);
		m_oQueue.Update(DT);
		pMotor->SetGround(AGndMotorComponent::GROUND_World, 0.0f);
		ASSERT_TRUE(pJob->IsFinished());
		ASSERT_EQ(pJob->GetResult() == ABuildPathJob::RESULT_Success, a_bPath);
	}
	// The enemy steps onto each waypoint of its path in turn until the navigator has arrived.
	void Arrive()
	{
		AAINavigator* pNavigator = Navigator();
		for (TINT i = 0; i < 8 && pNavigator->GetState() == AAINavigator::STATE_Moving; i++) {
			m_pEnemy->SetPosition(pNavigator->GetCurrentGoal().GetGoal());
			pNavigator->OnUpdate(DT);
		}
		ASSERT_EQ(pNavigator->GetGoalResult(), AAINavigator::GOALRESULT_Reached);
	}

	// Paths hand their waypoints to a shared free list; it is emptied after everything else.
	struct WaypointFreeList
	{
		~WaypointFreeList() { AAIWaypoint::DeleteFreeList(); }
	};

	std::unique_ptr<ARandom> m_pRandom;
	WaypointFreeList m_oWaypoints;
	AITest::PhysicsWorld m_oWorld;
	// The game's path-job queue, which the test entity system runs without; it outlives the
	// enemies, whose schedules and navigators give their jobs back when they go.
	ABuildPathJobQueue m_oQueue;
	AHeroDouble m_oHero;
	EnemyLevel m_oLevel;
	ARecordingEntity m_oOwner;
	AEnemy* m_pEnemy = TNULL;
};

// ---- The table -----------------------------------------------------------------------------------

TEST_F(AEnemyScheduleTest, TheEnemyTableHoldsItsSchedulesWithPrioritiesAndTimeLimits)
{
	struct Row
	{
		TINT m_eSchedule;
		const char* m_szName;
		TINT m_ePriority;
		std::vector<std::pair<TINT, TFLOAT>> m_vecTasks;
	};
	const Row aRows[] = {
	    {14, "ENEMYSCHEDULE_Spawn", 3, {{27, -1.0f}, {12, 0.5f}}},
	    {15, "ENEMYSCHEDULE_StationaryAttack", 2, {{28, 0.0f}, {8, 0.0f}, {10, -1.0f}, {11, -1.0f}}},
	    {16, "ENEMYSCHEDULE_SurroundEnemy", 1, {{9, 0.0f}, {7, -1.0f}, {8, 0.0f}, {12, 1.0f}}},
	    {17, "ENEMYSCHEDULE_StareAtEnemy", 0, {{31, 2.0f}}},
	    {18, "ENEMYSCHEDULE_Taunt", 2, {{8, 0.0f}, {30, -1.0f}, {0, -1.0f}}},
	    {19, "ENEMYSCHEDULE_GotoScout", 1, {{32, -1.0f}}},
	    {20, "ENEMYSCHEDULE_Hidden", 2, {{34, 10.0f}}},
	    {21, "ENEMYSCHEDULE_Stunned", 0, {{33, -1.0f}}},
	    {22, "ENEMYSCHEDULE_Fall", 3, {{35, -1.0f}}},
	    {24, "ENEMYSCHEDULE_Grapple", 4, {{36, -1.0f}}},
	    {25, "ENEMYSCHEDULE_SootyPen_Attack", 2, {{37, -1.0f}, {9, 0.0f}, {7, -1.0f}, {8, 0.05f}, {10, -1.0f}, {11, -1.0f}}},
	};
	for (const Row& rRow : aRows) {
		const AAIScheduleListBase::Schedule* pSchedule = Schedule()->GetScheduleDefinition(rRow.m_eSchedule);
		ASSERT_NE(pSchedule, nullptr) << rRow.m_eSchedule;
		EXPECT_STREQ(pSchedule->m_szName, rRow.m_szName);
		EXPECT_EQ(pSchedule->m_ePriority, rRow.m_ePriority) << rRow.m_szName;
		ASSERT_EQ(pSchedule->m_iTaskCount, TINT(rRow.m_vecTasks.size())) << rRow.m_szName;
		for (TINT i = 0; i < pSchedule->m_iTaskCount; i++) {
			EXPECT_EQ(pSchedule->m_pTasks[i].m_iTask, rRow.m_vecTasks[i].first) << rRow.m_szName << " task " << i;
			EXPECT_FLOAT_EQ(pSchedule->m_pTasks[i].m_fTimeout, rRow.m_vecTasks[i].second) << rRow.m_szName << " task " << i;
		}
	}
	// Ids outside the enemy list are the base list's.
	EXPECT_STREQ(Schedule()->GetScheduleDefinition(B::BASESCHED_Patrol)->m_szName, "BASE_Patrol");
	// 23 stays empty: asking for it is refused as a start that failed, and nothing runs.
	VarenTest::AssertCapture oAsserts;
	EXPECT_EQ(Schedule()->GetScheduleDefinition(23)->m_iTaskCount, 0);
	EXPECT_FALSE(Schedule()->SetSchedule(23));
	EXPECT_FALSE(Schedule()->IsRunning());
	EXPECT_EQ(Log(), Calls{"event 23 1 -1"});
}

TEST_F(AEnemyScheduleTest, EnemyAIOffDisablesTheSchedule)
{
	EXPECT_TRUE(Schedule()->IsEnabled());
	ASSERT_TRUE(Schedule()->SetSchedule(S::ENEMYSCHEDULE_Hidden));
	g_oEnemyDisableAI.SetBool(TTRUE);
	EXPECT_FALSE(Schedule()->IsEnabled());
	// The hidden schedule's 10 s pass without it.
	Log().clear();
	Run(100);
	EXPECT_TRUE(Log().empty());
	g_oEnemyDisableAI.SetBool(TFALSE);
	Run(1);
	EXPECT_TRUE(Schedule()->IsRunning()) << "its time did not run meanwhile";
	EXPECT_TRUE(Schedule()->IsEnabled());
	Schedule()->SetEnabled(TFALSE);
	EXPECT_FALSE(Schedule()->IsEnabled());
}

// ---- Interrupts and failed starts ----------------------------------------------------------------

TEST_F(AEnemyScheduleTest, AnInterruptFailsTheRunningScheduleFirstAndALowerPriorityIsRefused)
{
	ASSERT_TRUE(Schedule()->SetSchedule(S::ENEMYSCHEDULE_Hidden));
	EXPECT_EQ(Log(), (Calls{"schedule 20", "task 34"}));
	Log().clear();

	// The spawn (3) interrupts the hidden schedule (2): the behaviour hears it failed on its task.
	ASSERT_TRUE(Schedule()->SetSchedule(S::ENEMYSCHEDULE_Spawn));
	EXPECT_EQ(Log(), (Calls{"event 20 1 34", "schedule 14", "task 27"}));
	EXPECT_EQ(Schedule()->GetCurrentSchedule(), S::ENEMYSCHEDULE_Spawn);
	Log().clear();

	// The taunt (2) may not interrupt the spawn: nothing changes.
	EXPECT_FALSE(Schedule()->SetSchedule(S::ENEMYSCHEDULE_Taunt));
	EXPECT_TRUE(Log().empty());
	EXPECT_EQ(Schedule()->GetCurrentSchedule(), S::ENEMYSCHEDULE_Spawn);

	// The grapple (4) interrupts it in turn; an equal priority interrupts too.
	ASSERT_TRUE(Schedule()->SetSchedule(S::ENEMYSCHEDULE_Grapple));
	ASSERT_TRUE(Schedule()->SetSchedule(S::ENEMYSCHEDULE_Grapple));
	EXPECT_EQ(Log(), (Calls{"event 14 1 27", "schedule 24", "task 36", "event 24 1 36", "schedule 24", "task 36"}));
}

TEST_F(AEnemyScheduleTest, StartsThatFail)
{
	struct Case
	{
		const char* m_szName;
		TINT m_eSchedule;
		TBOOL m_bTarget;
		TINT m_iSlot;
		const char* m_szEvent;
	};
	const Case aCases[] = {
	    {"the scout schedule always fails", S::ENEMYSCHEDULE_GotoScout, TTRUE, 0, "event 19 1 32"},
	    {"claiming an attack needs a target", S::ENEMYSCHEDULE_StationaryAttack, TFALSE, 0, "event 15 1 28"},
	    {"a refused claim", S::ENEMYSCHEDULE_StationaryAttack, TTRUE, -1, "event 15 1 28"},
	    {"the pen attack needs a target", S::ENEMYSCHEDULE_SootyPen_Attack, TFALSE, 0, "event 25 1 37"},
	    {"staring needs a target", S::ENEMYSCHEDULE_StareAtEnemy, TFALSE, 0, "event 17 1 31"},
	    {"fleeing needs a target", B::BASESCHED_Flee, TFALSE, 0, "event 9 1 2"},
	};
	for (const Case& rCase : aCases) {
		if (rCase.m_bTarget)
			Target();
		else
			NoTarget();
		Behaviour()->m_iSlot = rCase.m_iSlot;
		Log().clear();
		EXPECT_FALSE(Schedule()->SetSchedule(rCase.m_eSchedule)) << rCase.m_szName;
		EXPECT_FALSE(Schedule()->IsRunning()) << rCase.m_szName;
		ASSERT_FALSE(Log().empty()) << rCase.m_szName;
		EXPECT_EQ(Log().back(), rCase.m_szEvent) << rCase.m_szName;
		// The behaviour waits its task delay before choosing again.
		EXPECT_FLOAT_EQ(Behaviour()->GetScheduleDelay(), 0.3f) << rCase.m_szName;
	}
}

// ---- Enemy-side tasks ----------------------------------------------------------------------------

TEST_F(AEnemyScheduleTest, EnemySideTasksEndWhenTheEnemyEndsThem)
{
	// (The fall ends the same way; its state needs a physics world, which the enemy tests cover.)
	const TINT aeSchedules[] = {S::ENEMYSCHEDULE_Stunned, S::ENEMYSCHEDULE_Grapple, S::ENEMYSCHEDULE_SootyPen_Attack};
	const TINT aiTasks[] = {S::AITASK_Stunned, S::AITASK_Grapple, S::AITASK_PenAttack};
	Target();
	for (TINT i = 0; i < 3; i++) {
		EndRunningSchedule();
		Log().clear();
		ASSERT_TRUE(Schedule()->SetSchedule(aeSchedules[i])) << aeSchedules[i];
		EXPECT_EQ(m_pEnemy->GetTask(), aiTasks[i]);
		Run(3);
		EXPECT_EQ(Schedule()->GetCurrentTask(), aiTasks[i]) << "still running while the enemy's task is";
		EndEnemyTask();
		Run(1);
		if (aeSchedules[i] == S::ENEMYSCHEDULE_SootyPen_Attack)
			EXPECT_EQ(Schedule()->GetCurrentTask(), AITASK_RequestAttackSlot);
		else
			EXPECT_EQ(Log().back(), Line("event", {aeSchedules[i], 0, aiTasks[i]}));
	}
}

TEST_F(AEnemyScheduleTest, TheSpawnWaitEndsAtOnceWithATarget)
{
	for (TBOOL bTarget : {TFALSE, TTRUE}) {
		if (bTarget)
			Target();
		else
			NoTarget();
		ASSERT_TRUE(Schedule()->SetSchedule(S::ENEMYSCHEDULE_Spawn));
		EXPECT_EQ(m_pEnemy->GetTask(), S::AITASK_Spawn);
		EndEnemyTask();
		Run(1);
		ASSERT_EQ(Schedule()->GetCurrentTask(), AITASK_Idle);
		Log().clear();
		if (bTarget) {
			Run(1);
			EXPECT_EQ(Log(), Calls{"event 14 0 12"}) << "with a target";
			continue;
		}
		Run(4);
		EXPECT_TRUE(Log().empty()) << "0.5 s are not over yet";
		Run(1);
		EXPECT_EQ(Log(), Calls{"event 14 0 12"});
	}
}

TEST_F(AEnemyScheduleTest, TauntFacesTheTargetUntilTheEnemyEndsItThenPatrols)
{
	m_oHero.SetPosition(TVector4(3, 0, 0, 1));
	Target();
	ASSERT_TRUE(Schedule()->SetSchedule(S::ENEMYSCHEDULE_Taunt));
	Run(1);
	EXPECT_EQ(m_pEnemy->GetTask(), S::AITASK_Taunt);
	EXPECT_EQ(m_pEnemy->GetState(), AEnemy::COMMONSTATE_Angry);
	EXPECT_NE(Behaviour()->GetFlags() & AAIBehaviour::FLAG_Taunted, 0u);
	m_pEnemy->GetMotorComponent()->SetFacing(TVector4(0, 0, 1, 0));
	Run(1);
	EXPECT_FLOAT_EQ(m_pEnemy->GetMotorComponent()->GetFacing().x, 1.0f);
	EndEnemyTask();
	Run(1);
	EXPECT_EQ(Schedule()->GetCurrentTask(), AITASK_Patrol);
}

TEST_F(AEnemyScheduleTest, StrikeAndRecover)
{
	Target();
	ASSERT_TRUE(Schedule()->SetSchedule(S::ENEMYSCHEDULE_StationaryAttack));
	Run(2);
	ASSERT_EQ(Schedule()->GetCurrentTask(), AITASK_Attack);
	EXPECT_EQ(m_pEnemy->GetTask(), AITASK_Attack);
	Run(3);
	EXPECT_EQ(Schedule()->GetCurrentTask(), AITASK_Attack);
	EndEnemyTask();
	Run(1);
	ASSERT_EQ(Schedule()->GetCurrentTask(), AITASK_Recover);
	// The data's recover time, 0.7 s, not the base's 0.5 s.
	EXPECT_FLOAT_EQ(Schedule()->GetTimeLimit(), 0.7f);
	Log().clear();
	Run(5);
	EXPECT_TRUE(Schedule()->IsRunning());
	Run(1);
	EXPECT_EQ(Log(), Calls{"event 15 0 11"});
}

TEST_F(AEnemyScheduleTest, InTheTokenModeAStrikeNeedsTheTargetsAttackTokenAndGivesItBack)
{
	Behaviour()->m_iSlotAttackMode = 1;
	Target();
	AEnemyTarget* pRecord = m_oLevel.Manager().FindTarget(&m_oHero);
	ASSERT_NE(pRecord, nullptr);
	AEnemy* pRival = m_oLevel.Spawn(ENEMYTYPE_Baton, &m_oOwner, TVector4(5, 0, 0, 1));
	ASSERT_NE(pRival, nullptr);

	// Another enemy holds the token: the strike fails.
	ASSERT_TRUE(pRecord->TryTakeAttackToken(pRival, 1.5f));
	ASSERT_TRUE(Schedule()->SetSchedule(S::ENEMYSCHEDULE_StationaryAttack));
	Run(2);
	EXPECT_EQ(Log().back(), "event 15 1 10");
	EXPECT_EQ(pRecord->GetTokenHolder(), pRival);
	pRecord->ReleaseAttackToken(pRival);

	// Free: the strike takes it for 1.5 s and gives it back when it completes.
	Log().clear();
	ASSERT_TRUE(Schedule()->SetSchedule(S::ENEMYSCHEDULE_StationaryAttack));
	Run(2);
	ASSERT_EQ(Schedule()->GetCurrentTask(), AITASK_Attack);
	EXPECT_EQ(pRecord->GetTokenHolder(), m_pEnemy);
	// 1.5 s, less the frame's own count-down after the schedules ran.
	EXPECT_FLOAT_EQ(pRecord->GetTokenTime(), 1.5f - DT);
	EXPECT_EQ(Log(), (Calls{"schedule 15", "task 8", "refresh now", "task 10"}));
	EndEnemyTask();
	Run(1);
	EXPECT_EQ(pRecord->GetTokenHolder(), nullptr);

	// An interruption during the strike gives it back too.
	EndRunningSchedule();
	ASSERT_TRUE(Schedule()->SetSchedule(S::ENEMYSCHEDULE_StationaryAttack));
	Run(2);
	ASSERT_EQ(pRecord->GetTokenHolder(), m_pEnemy);
	ASSERT_TRUE(Schedule()->SetSchedule(S::ENEMYSCHEDULE_Grapple));
	EXPECT_EQ(pRecord->GetTokenHolder(), nullptr);
}

TEST_F(AEnemyScheduleTest, HiddenEndsAfterTenSecondsOrAtTheFirstTickThatSeesAKnownEnemy)
{
	// Nobody known: 10.0 s.
	ASSERT_TRUE(Schedule()->SetSchedule(S::ENEMYSCHEDULE_Hidden));
	Run(80);
	EXPECT_TRUE(Schedule()->IsRunning());
	Run(1);
	EXPECT_FALSE(Schedule()->IsRunning());
	EXPECT_EQ(Log().back(), "event 20 0 34");

	// A known enemy beyond the sight radius (20) changes nothing; one within it ends the schedule at
	// the next re-plan tick (every 1.0 s), not before.
	AHeroDouble oFar;
	oFar.SetPosition(TVector4(0, 0, 25, 1));
	Behaviour()->AddKnownEnemy(&oFar);
	ASSERT_TRUE(Schedule()->SetSchedule(S::ENEMYSCHEDULE_Hidden));
	Run(25);
	EXPECT_TRUE(Schedule()->IsRunning());
	const TFLOAT fToTick = Schedule()->GetReplanCountdown();
	oFar.SetPosition(TVector4(0, 0, 15, 1));
	Run(TINT(std::ceil(fToTick / DT - 0.001f)) - 1);
	EXPECT_TRUE(Schedule()->IsRunning());
	Run(1);
	EXPECT_FALSE(Schedule()->IsRunning());
	EXPECT_EQ(Log().back(), "event 20 0 34");
	Behaviour()->ClearKnownEnemies();
}

TEST_F(AEnemyScheduleTest, StareEndsAfterTwoSecondsOrAtOnceWhenAnAttackIsGranted)
{
	m_oHero.SetPosition(TVector4(-4, 0, 0, 1));
	Target();
	Behaviour()->m_iSlot = -1;
	ASSERT_TRUE(Schedule()->SetSchedule(S::ENEMYSCHEDULE_StareAtEnemy));
	EXPECT_FLOAT_EQ(m_pEnemy->GetMotorComponent()->GetFacing().x, -1.0f);
	Run(16);
	EXPECT_TRUE(Schedule()->IsRunning());
	Run(1);
	EXPECT_EQ(Log().back(), "event 17 0 31");

	ASSERT_TRUE(Schedule()->SetSchedule(S::ENEMYSCHEDULE_StareAtEnemy));
	Run(3);
	Behaviour()->m_iSlot = 0;
	Log().clear();
	Run(1);
	EXPECT_EQ(Log(), Calls{"event 17 0 31"});
}

TEST_F(AEnemyScheduleTest, DeathHandsTheEnemyBackWhenItStartsAndWhenItCompletes)
{
	ASSERT_TRUE(Schedule()->SetSchedule(B::BASESCHED_Death));
	Run(1);
	EXPECT_EQ(EnemyTest::MessagesTo(&m_oOwner), std::vector<TINT32>{AEnemy::MESSAGE_Finished});
	EndEnemyTask();
	Run(1);
	EXPECT_EQ(EnemyTest::MessagesTo(&m_oOwner), (std::vector<TINT32>{AEnemy::MESSAGE_Finished, AEnemy::MESSAGE_Finished}));
	EXPECT_EQ(Log().back(), "event 11 0 16");
}

// ---- Paths and the stuck weight ------------------------------------------------------------------

TEST_F(AEnemyScheduleTest, StuckWeight)
{
	struct Step
	{
		enum KIND
		{
			// A move request to (x, 0, 0); it takes the place of the one before.
			Move,
			// The latest request's job finds a path, or fails, and the schedule polls it.
			Found,
			Failed,
			// A move request to (x, 0, 0) while every job of the queue is in use.
			Refused,
		} m_eKind;
		TFLOAT m_fX;
		TFLOAT m_fWeight;
	};
	struct Case
	{
		const char* m_szName;
		std::vector<Step> m_vecSteps;
	};
	const Case aCases[] = {
	    {"0.3 apart counts as the same spot", {{Step::Move, 1.0f, 0.5f}, {Step::Move, 1.3f, 1.0f}}},
	    {"0.31 apart starts over", {{Step::Move, 1.0f, 0.5f}, {Step::Move, 1.31f, 0.5f}, {Step::Move, 1.31f, 1.0f}}},
	    {"the same spot is measured from the first request",
	     {{Step::Move, 1.0f, 0.5f}, {Step::Move, 1.3f, 1.0f}, {Step::Move, 1.6f, 0.5f}}},
	    {"a found path resets it", {{Step::Move, 1.0f, 0.5f}, {Step::Move, 1.0f, 1.0f}, {Step::Found, 0, 0.0f}, {Step::Move, 1.0f, 0.5f}}},
	    {"a failed path raises it; one more request reaches 2",
	     {{Step::Move, 1.0f, 0.5f}, {Step::Move, 1.0f, 1.0f}, {Step::Failed, 0, 1.5f}, {Step::Move, 1.0f, 2.0f}}},
	    {"a refused request raises it as a failed path does and is no request",
	     {{Step::Move, 1.0f, 0.5f}, {Step::Refused, 5.0f, 1.0f}, {Step::Move, 1.0f, 1.5f}}},
	    {"the origin is a spot like any other once the weight is set",
	     {{Step::Move, 0.0f, 0.5f}, {Step::Move, 0.0f, 1.0f}}},
	};
	ObservedSchedule* pSchedule = Schedule();
	auto Request = [&](TFLOAT a_fX) {
		pSchedule->CancelGroundGoalJob();
		pSchedule->SetMoveGoal(TVector4(a_fX, 0.0f, 0.0f, 1.0f));
	};
	auto Answer = [&](TBOOL a_bPath) {
		ASSERT_NO_FATAL_FAILURE(RunQueue(a_bPath));
		EXPECT_TRUE(pSchedule->CheckGroundGoalJob(S::AITASK_Hidden));
	};
	auto Refuse = [&](TFLOAT a_fX) {
		pSchedule->CancelGroundGoalJob();
		std::vector<ABuildPathJob*> vecTaken;
		while (m_oQueue.GetNumFreeJobs() > 0)
			vecTaken.push_back(Navigator()->RequestPath(m_pEnemy->GetPosition(), TVector4(3, 0, 0, 1), 0.01f, 0, TNULL, TTRUE, TFALSE));
		VarenTest::AssertCapture oAsserts;
		pSchedule->SetMoveGoal(TVector4(a_fX, 0.0f, 0.0f, 1.0f));
		EXPECT_TRUE(oAsserts.Saw("!m_FreeJobs.IsEmpty()"));
		EXPECT_EQ(pSchedule->PendingJob(), nullptr);
		for (ABuildPathJob* pJob : vecTaken) m_oQueue.ReleaseJob(pJob);
	};
	for (const Case& rCase : aCases) {
		EndRunningSchedule();
		ASSERT_TRUE(pSchedule->SetSchedule(S::ENEMYSCHEDULE_Hidden));
		// A found path leaves the weight as a new schedule component has it.
		Request(9.0f);
		Answer(TTRUE);
		ASSERT_FLOAT_EQ(pSchedule->GetStuckWeight(), 0.0f);
		ASSERT_EQ(pSchedule->GetLastMoveTarget(), TVector4(0, 0, 0, 1));
		TINT iStep = 0;
		for (const Step& rStep : rCase.m_vecSteps) {
			if (rStep.m_eKind == Step::Move) Request(rStep.m_fX);
			if (rStep.m_eKind == Step::Found) Answer(TTRUE);
			if (rStep.m_eKind == Step::Failed) Answer(TFALSE);
			if (rStep.m_eKind == Step::Refused) Refuse(rStep.m_fX);
			EXPECT_FLOAT_EQ(pSchedule->GetStuckWeight(), rStep.m_fWeight) << rCase.m_szName << ", step " << iStep;
			iStep++;
		}
	}

	// The behaviour chooses attacks up to 1.5 and patrols from 2.0 until a path is found.
	Request(9.0f);
	Answer(TTRUE);
	for (TINT i = 0; i < 3; i++) Request(1.0f);
	ASSERT_FLOAT_EQ(pSchedule->GetStuckWeight(), 1.5f);
	EXPECT_EQ(Behaviour()->ChooseAttackSchedule(), B::BASESCHED_Attack);
	Request(1.0f);
	EXPECT_EQ(Behaviour()->ChooseAttackSchedule(), B::BASESCHED_Patrol);
	EXPECT_TRUE(Behaviour()->IsWaiting());
	Answer(TTRUE);
	EXPECT_EQ(Behaviour()->ChooseAttackSchedule(), B::BASESCHED_Attack);
}

TEST_F(AEnemyScheduleTest, AFoundPathStartsTheEnemysTaskTwiceTheFirstTimeAndSetsThePathTimeLimit)
{
	Target();
	m_oHero.SetPosition(TVector4(0, 0, 9, 1));
	ASSERT_TRUE(Schedule()->SetSchedule(B::BASESCHED_Attack));
	Run(1);
	ASSERT_EQ(Schedule()->GetCurrentTask(), AITASK_Approach);
	ASSERT_EQ(Requests().size(), 1u);
	// The path comes at once: the queue's frame builds it, the schedule's next frame takes it.
	ASSERT_NO_FATAL_FAILURE(RunQueue(TTRUE));
	Log().clear();
	Run(1);
	EXPECT_EQ(Log(), (Calls{"task 7", "task 7"}));
	EXPECT_FLOAT_EQ(Schedule()->GetTimeLimit(), 5.0f);
	EXPECT_FLOAT_EQ(Schedule()->GetReplanCountdown(), 1.0f);
	EXPECT_EQ(Schedule()->GetPathCount(), 1);
	EXPECT_EQ(Schedule()->GetLastMoveTarget(), TVector4(0, 0, 0, 1));
	EXPECT_EQ(m_pEnemy->GetState(), AEnemy::COMMONSTATE_Run);
	EXPECT_EQ(Navigator()->GetState(), AAINavigator::STATE_Moving);

	// A second path of the same task (a re-plan's) starts it once more.
	Schedule()->SetMoveGoal(TVector4(0, 0, 7, 1));
	ASSERT_NO_FATAL_FAILURE(RunQueue(TTRUE));
	Log().clear();
	Run(1);
	EXPECT_EQ(Log(), Calls{"task 7"});
	EXPECT_EQ(Schedule()->GetPathCount(), 2);
}

TEST_F(AEnemyScheduleTest, APatrolWaitsForItsPathFollowsItAndPauses)
{
	ASSERT_TRUE(Schedule()->SetSchedule(B::BASESCHED_Patrol));
	ASSERT_NE(Schedule()->PendingJob(), nullptr);
	// Later: three frames pass before the queue serves the job; the patrol waits meanwhile.
	Run(3);
	EXPECT_EQ(Schedule()->GetCurrentTask(), AITASK_Patrol);
	EXPECT_EQ(Navigator()->GetState(), AAINavigator::STATE_Idle);
	ASSERT_NO_FATAL_FAILURE(RunQueue(TTRUE));
	Log().clear();
	Run(1);
	EXPECT_EQ(Log(), (Calls{"task 0", "task 0"}));
	// The enemy's start replaces the path time limit with the data's patrol time limit.
	EXPECT_FLOAT_EQ(Schedule()->GetTimeLimit(), 4.0f);
	EXPECT_EQ(m_pEnemy->GetState(), AEnemy::COMMONSTATE_Walk);
	Run(5);
	EXPECT_EQ(Schedule()->GetCurrentTask(), AITASK_Patrol);
	ASSERT_NO_FATAL_FAILURE(Arrive());
	Run(1);
	EXPECT_EQ(Schedule()->GetCurrentTask(), AITASK_Idle);
	Log().clear();
	Run(6);
	EXPECT_TRUE(Log().empty());
	Run(1);
	EXPECT_EQ(Log(), Calls{"event 3 0 12"});
}

TEST_F(AEnemyScheduleTest, APatrolRunsOutOfTimeOrEndsWhenTheTargetIsWithinTheLeash)
{
	ASSERT_TRUE(Schedule()->SetSchedule(B::BASESCHED_Patrol));
	// The time counts from the task's start, not from the path's arrival in the first frame.
	ASSERT_NO_FATAL_FAILURE(RunQueue(TTRUE));
	Run(32);
	EXPECT_EQ(Schedule()->GetCurrentTask(), AITASK_Patrol);
	Run(1);
	EXPECT_EQ(Schedule()->GetCurrentTask(), AITASK_Idle) << "4.0 s are up";

	// A target 7.9 from the spawn point is within 0.8 of the leash (10); 8.1 is not; while the
	// behaviour waits, the target does not end the patrol.
	struct Case
	{
		TFLOAT m_fDistance;
		TBOOL m_bWaiting;
		TBOOL m_bEnds;
	};
	Target();
	for (const Case& rCase : {Case{7.9f, TFALSE, TTRUE}, Case{8.1f, TFALSE, TFALSE}, Case{7.9f, TTRUE, TFALSE}}) {
		EndRunningSchedule();
		Behaviour()->SetWaiting(rCase.m_bWaiting);
		m_oHero.SetPosition(TVector4(rCase.m_fDistance, 0, 0, 1));
		ASSERT_TRUE(Schedule()->SetSchedule(B::BASESCHED_Patrol));
		Run(1);
		EXPECT_EQ(Schedule()->GetCurrentTask() != AITASK_Patrol, rCase.m_bEnds) << rCase.m_fDistance << " " << rCase.m_bWaiting;
	}
}

TEST_F(AEnemyScheduleTest, PatrolDestinations)
{
	// The home range (5) is compared with the squared distance from the spawn point: 3 away (9)
	// is far; 2 away (4) is near.
	struct Case
	{
		const char* m_szName;
		TFLOAT m_fEnemyX;
		TFLOAT m_fHomeRange;
		TBOOL m_bWaiting;
		TBOOL m_bAroundSpawn;
	};
	const Case aCases[] = {
	    {"far from the spawn point", 3.0f, 5.0f, TFALSE, TTRUE},
	    {"near the spawn point", 2.0f, 5.0f, TFALSE, TFALSE},
	    {"without a home range", 30.0f, 0.0f, TFALSE, TFALSE},
	    {"while the behaviour waits", 30.0f, 5.0f, TTRUE, TFALSE},
	};
	for (const Case& rCase : aCases) {
		Enemy()->m_fHomeRange = rCase.m_fHomeRange;
		m_pEnemy->SetPosition(TVector4(rCase.m_fEnemyX, 0, 0, 1));
		Schedule()->m_vecRequests.clear();
		for (TINT i = 0; i < 20; i++) {
			// (A patrol's end clears the mark.)
			EndRunningSchedule();
			Behaviour()->SetWaiting(rCase.m_bWaiting);
			ASSERT_TRUE(Schedule()->SetSchedule(B::BASESCHED_Patrol));
		}
		const TFLOAT fCentre = rCase.m_bAroundSpawn ? 0.0f : rCase.m_fEnemyX;
		ASSERT_EQ(Requests().size(), 20u);
		for (const TVector4& rvGoal : Requests()) {
			// Each horizontal axis lies between the minimum (2) and maximum (6) wander distance away.
			const TFLOAT fX = std::fabs(rvGoal.x - fCentre);
			const TFLOAT fZ = std::fabs(rvGoal.z);
			EXPECT_TRUE(fX >= 2.0f && fX <= 6.0f) << rCase.m_szName << ": x " << rvGoal.x;
			EXPECT_TRUE(fZ >= 2.0f && fZ <= 6.0f) << rCase.m_szName << ": z " << rvGoal.z;
		}
	}
}

TEST_F(AEnemyScheduleTest, FleeRunsFiveAwayFromANearTargetAndEndsAtOnceWhenItIsFar)
{
	// Outside the arrive distance (0.5): the flee completes at once, the schedule with it.
	m_oHero.SetPosition(TVector4(0, 0, 0.6f, 1));
	Target();
	EXPECT_FALSE(Schedule()->SetSchedule(B::BASESCHED_Flee));
	EXPECT_EQ(Log(), (Calls{"schedule 9", "event 9 0 2"}));
	EXPECT_TRUE(Requests().empty());

	m_oHero.SetPosition(TVector4(0.27f, 0, 0.36f, 1));
	ASSERT_TRUE(Schedule()->SetSchedule(B::BASESCHED_Flee));
	ASSERT_EQ(Requests().size(), 1u);
	EXPECT_NEAR(Requests()[0].x, -3.0f, 1e-5f);
	EXPECT_NEAR(Requests()[0].z, -4.0f, 1e-5f);
	// A job that fails at once fails the flee at the schedule's next frame; the behaviour hears it
	// from the failed path and again from the poll.
	ASSERT_NO_FATAL_FAILURE(RunQueue(TFALSE));
	Log().clear();
	Run(1);
	EXPECT_EQ(Log(), (Calls{"event 9 1 2", "event 9 1 2"}));
	EXPECT_FALSE(Schedule()->IsRunning());
	EXPECT_FLOAT_EQ(Schedule()->GetStuckWeight(), 1.0f);
}

TEST_F(AEnemyScheduleTest, AnApproachThatWouldLeaveTheLeashTurnsIntoATaunt)
{
	// A path to the target 8.5 away is found; then the target moves on to 12, outside the leash
	// (10) round the spawn point.
	m_oHero.SetPosition(TVector4(0, 0, 8.5f, 1));
	Target();
	ASSERT_TRUE(Schedule()->SetSchedule(B::BASESCHED_Attack));
	Run(1);
	ASSERT_EQ(Schedule()->GetCurrentTask(), AITASK_Approach);
	ASSERT_NO_FATAL_FAILURE(RunQueue(TTRUE));
	Run(1);
	m_oHero.SetPosition(TVector4(0, 0, 12, 1));
	// The re-plan comes 1.0 s after the path.
	Run(7);
	EXPECT_EQ(Schedule()->GetCurrentSchedule(), B::BASESCHED_Attack);
	Log().clear();
	Run(1);
	EXPECT_EQ(Schedule()->GetCurrentSchedule(), S::ENEMYSCHEDULE_Taunt);
	// The failed approach stopped the navigator, so the taunt's first task may face the target.
	EXPECT_EQ(Log(), (Calls{"event 5 1 7", "schedule 18", "task 8"}));
	EXPECT_EQ(Navigator()->GetState(), AAINavigator::STATE_Idle);
	EXPECT_EQ(Requests().size(), 1u) << "no path is asked for outside the leash";
	// The failed approach raised the target's approach penalty by the manager data's step.
	EXPECT_FLOAT_EQ(ApproachPenalty(), 0.5f);
}

TEST_F(AEnemyScheduleTest, AnApproachReplansInsideTheLeashAndEndsInReach)
{
	// 8.5 away less the radii (1.0 and 0.5): beyond the approach distance (6).
	m_oHero.SetPosition(TVector4(0, 0, 8.5f, 1));
	Target();
	ASSERT_TRUE(Schedule()->SetSchedule(B::BASESCHED_Attack));
	Run(1);
	ASSERT_NO_FATAL_FAILURE(RunQueue(TTRUE));
	Run(1);
	// The target moves 1.1 on, beyond its radius (1.0) from the path's end: the re-plan 1.0 s
	// after the path asks for a new path to a point inside the leash.
	m_oHero.SetPosition(TVector4(0, 0, 9.6f, 1));
	Run(8);
	ASSERT_EQ(Requests().size(), 2u);
	EXPECT_EQ(Schedule()->GetCurrentTask(), AITASK_Approach);
	// Later: the approach waits two frames for the job, which then fails, and the attack with it.
	Run(2);
	EXPECT_EQ(Schedule()->GetCurrentTask(), AITASK_Approach);
	ASSERT_NO_FATAL_FAILURE(RunQueue(TFALSE));
	Log().clear();
	Run(1);
	EXPECT_EQ(Log(), (Calls{"event 5 1 7", "event 5 1 7"}));
	// Both failures are the enemy schedule's: each raises the approach penalty by its step (0.5).
	EXPECT_FLOAT_EQ(ApproachPenalty(), 1.0f);

	// In reach (the stand-off distance, 2.0) the approach completes, though the path goes on, and
	// the attack goes on.
	m_oHero.SetPosition(TVector4(0, 0, 8.5f, 1));
	ASSERT_TRUE(Schedule()->SetSchedule(B::BASESCHED_Attack));
	Run(1);
	ASSERT_NO_FATAL_FAILURE(RunQueue(TTRUE));
	Run(1);
	ASSERT_EQ(Navigator()->GetState(), AAINavigator::STATE_Moving);
	m_pEnemy->SetPosition(TVector4(0, 0, 6, 1));
	ASSERT_GT(ApproachPenalty(), 0.0f) << "from the failed approach";
	Run(1);
	EXPECT_EQ(Schedule()->GetCurrentTask(), AITASK_FaceTarget);
	EXPECT_EQ(Navigator()->GetState(), AAINavigator::STATE_Idle);
	EXPECT_FLOAT_EQ(ApproachPenalty(), 0.0f) << "a finished approach clears it";
}

TEST_F(AEnemyScheduleTest, AReplannedPositionNearThePathsEndKeepsThePath)
{
	m_oHero.SetPosition(TVector4(0, 0, 8.5f, 1));
	Target();
	ASSERT_TRUE(Schedule()->SetSchedule(B::BASESCHED_Attack));
	Run(1);
	ASSERT_NO_FATAL_FAILURE(RunQueue(TTRUE));
	Run(1);
	// The enemy's navigator follows the path the job built to the hero.
	TVector4 vEnd;
	ASSERT_TRUE(Navigator()->GetPathEnd(&vEnd));
	EXPECT_NEAR(vEnd.z, 8.5f, 1e-4f);

	// The re-plan 1.0 s after the path finds the hero within its radius (1.0) of the path's end.
	m_oHero.SetPosition(TVector4(0, 0, 9.4f, 1));
	Run(8);
	EXPECT_EQ(Requests().size(), 1u);
	EXPECT_FLOAT_EQ(Schedule()->GetReplanCountdown(), 1.0f);
	// Farther from it, the next re-plan asks for a new path.
	m_oHero.SetPosition(TVector4(0, 0, 9.6f, 1));
	Run(8);
	EXPECT_EQ(Requests().size(), 2u);
}

} // namespace EnemyScheduleTest
