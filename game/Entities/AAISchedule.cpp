/*
 * Drives one schedule at a time as a chain of tasks. SetSchedule hands the definition to the
 * manager and starts the first task; after that OnUpdate calls UpdateTask, which moves on through
 * AbortTask or stops the whole schedule through EndSchedule. Movement tasks run in three stages:
 * SetMoveGoal requests a path job, CheckGroundGoalJob polls it, and FollowPath watches the
 * navigator once the job is gone. m_bRunning and m_GroundGoalJob tie these together, and at most
 * one job is held, so the old one must be released before a new goal is set.
 */
#include "game/Entities/AAISchedule.h"

#include "engine/Core/TDebug.h"
#include "game/App/ARandom.h"
#include "game/Console/AConsoleVar.h"
#include "game/Entities/AAIBaseSchedules.h"
#include "game/Entities/AAIBehaviour.h"
#include "game/Entities/AAINavigator.h"
#include "game/Entities/AAIScheduleManager.h"
#include "game/Entities/ABuildPathJobQueue.h"
#include "game/Entities/ACharEntity.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"

using Varen::TVector4;

namespace {

// Registered for every schedule component, read by nothing.
AConsoleVar s_oShowSchedule("schedule_show", TFALSE);
AConsoleVar s_oShowScheduleTask("schedule_show_task", TFALSE);

// HasTimedOut compares for equality with this value, so clearing the override means storing
// exactly this.
constexpr TFLOAT NO_TIMEOUT = -1.0f;
// Arrival radius of a movement goal's path.
constexpr TFLOAT GOAL_RADIUS = 0.01f;

} // namespace

AAISchedule::AAISchedule(ABaseEntity* a_pOwner)
    : AAISchedulePure(a_pOwner), m_pManager(new AAIScheduleManager), m_fTaskTimeout(NO_TIMEOUT), m_fRetargetTimer(0.0f),
      m_CustomInterrupts(Varen::GetGlobalAllocator()), m_GroundGoalJob(TNULL)
{
	TASSERT_MSG(ACharEntity::FromEntity(a_pOwner) != TNULL, "a_pEntity->IsA( &TGetClass( ACharEntity ) )");
	// The qualified call makes plain that a derived OnReset does not run during construction. It
	// needs m_pManager, which the initialiser list has already created.
	AAISchedule::OnReset();
}

AAISchedule::~AAISchedule()
{
	// A job left in the queue would later steer a navigator that is gone.
	CancelGroundGoalJob();
	m_CustomInterrupts.Clear();
	delete m_pManager;
}

// A null owner quietly gives null; an owner that is not a character asserts.
ACharEntity* AAISchedule::GetCharEntity() const
{
	ACharEntity* pChar = ACharEntity::FromEntity(GetOwner());
	TASSERT_MSG(GetOwner() == TNULL || pChar != TNULL, "( m_pEntity == TNULL ) || m_pEntity->IsA( &TGetClass( ACharEntity ) )");
	return pChar;
}

TINT AAISchedule::GetCurrentSchedule() const
{
	return m_pManager->GetCurrentSchedule();
}

TINT AAISchedule::GetCurrentTask() const
{
	return m_pManager->GetCurrentTask();
}

// Fetches the behaviour and navigator again, so the cached pointers follow the character's current
// components. A running schedule is dropped here without an end event, and the custom interrupts
// are kept.
void AAISchedule::OnReset()
{
	ACharEntity* pChar = GetCharEntity();
	m_pBehaviour = pChar != TNULL ? pChar->GetBehaviour() : TNULL;
	APathfindingComponent* pPathfinding = pChar != TNULL ? pChar->GetPathfindingComponent() : TNULL;
	m_pNavigator = pPathfinding != TNULL ? pPathfinding->GetNavigator() : TNULL;
	SetEnabled(TTRUE);
	m_bRunning = TFALSE;
	m_pManager->Reset();
}

// The manager is updated before the task, so timeout tests in UpdateTask read its state for this
// frame. The behaviour is asked to choose only on an update that begins with nothing running.
void AAISchedule::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (m_bRunning) {
		m_pManager->Update(a_fDeltaTime);
		UpdateTask(GetCurrentTask(), a_fDeltaTime);
	} else if (m_pBehaviour != TNULL) {
		m_pBehaviour->ChooseSchedule();
	}
}

// Derived classes have to answer for their own ids before falling back to this one, because an id
// outside the base table asserts and gives null.
const AAIScheduleListBase::Schedule* AAISchedule::GetScheduleDefinition(TINT a_eSchedule)
{
	const TBOOL bInRange = AAIBaseSchedules::sm_BaseSchedules.IsScheduleInRange(a_eSchedule);
	TASSERT_SITE(bInRange, "AAIBaseSchedules::sm_BaseSchedules.IsScheduleInRange( a_eSchedule )",
	             "You must implement this for your derived classes");
	if (!bInRange) return TNULL;
	return AAIBaseSchedules::sm_BaseSchedules.GetSchedule(a_eSchedule);
}

const AAIScheduleListBase::Schedule* AAISchedule::RunningDefinition() const
{
	return m_pManager->GetSchedule();
}

// Repeated calls for one schedule add to its list. An eleventh entry asserts and is dropped.
void AAISchedule::AddCustomInterrupt(TINT a_eSchedule, const TINT* a_pSchedules, TINT a_iCount)
{
	auto it = m_CustomInterrupts.Find(a_eSchedule);
	InterruptList* pList = it != m_CustomInterrupts.End() ? &it->second : m_CustomInterrupts.Insert(a_eSchedule, InterruptList());
	TASSERT(pList->Size() < MAX_CUSTOM_INTERRUPTS);
	if (pList->Size() >= MAX_CUSTOM_INTERRUPTS) return;
	pList->PushBack(CustomInterrupt{a_pSchedules, a_iCount});
}

// Lists filed under the running schedule are searched first and bypass priority. Otherwise equal
// priority is enough: against a running priority of 3, a 3 or 4 passes and a 2 is refused. A
// schedule can therefore restart itself.
TBOOL AAISchedule::CanInterrupt(TINT a_eSchedule)
{
	if (!m_bRunning) return TTRUE;
	auto it = m_CustomInterrupts.Find(GetCurrentSchedule());
	if (it != m_CustomInterrupts.End()) {
		const InterruptList& rList = it->second;
		for (TINT i = 0; i < rList.Size(); i++)
			for (TINT j = 0; j < rList[i].m_iCount; j++)
				if (rList[i].m_pSchedules[j] == a_eSchedule) return TTRUE;
	}
	const AAIScheduleListBase::Schedule* pDefinition = GetScheduleDefinition(a_eSchedule);
	if (pDefinition == TNULL) return TFALSE;
	// RunningDefinition is not null here, because SetSchedule stores a definition with tasks
	// before it sets m_bRunning.
	return pDefinition->m_ePriority >= RunningDefinition()->m_ePriority;
}

TBOOL AAISchedule::SetSchedule(TINT a_eSchedule)
{
	if (m_bRunning && !CanInterrupt(a_eSchedule)) return TFALSE;

	// An unknown id or a record without tasks cannot start; the behaviour hears it as a failed
	// start and the running schedule, if any, goes on.
	const AAIScheduleListBase::Schedule* pDefinition = GetScheduleDefinition(a_eSchedule);
	const TBOOL bStartable = pDefinition != TNULL && pDefinition->m_iTaskCount > 0;
	TASSERT_MSG(bStartable, "Schedule has no tasks");
	if (!bStartable) {
		if (m_pBehaviour != TNULL) m_pBehaviour->OnTaskEvent(a_eSchedule, 1, AITASK_INVALID);
		return TFALSE;
	}

	// The interrupted schedule gets no end notification and the navigator is not stopped.
	m_pManager->SetSchedule(pDefinition, a_eSchedule);
	// Set before StartTask because a task may finish while starting, and AbortTask does nothing
	// when no schedule is running.
	m_bRunning = TTRUE;
	// A job left from the interrupted schedule would make SetMoveGoal refuse the new goal.
	CancelGroundGoalJob();
	m_pBehaviour->OnScheduleChanged(a_eSchedule);
	m_pManager->ResetTaskTime();
	// StartTask can succeed and still have ended the schedule, for example when
	// AITASK_WaitForGround is the only task and the character already stands on the ground, so
	// m_bRunning is the answer.
	if (StartTask(GetCurrentTask())) return m_bRunning;
	m_bRunning = TFALSE;
	m_pBehaviour->OnTaskEvent(a_eSchedule, 1, GetCurrentTask());
	return TFALSE;
}

void AAISchedule::CancelGroundGoalJob()
{
	if (m_GroundGoalJob == TNULL) return;
	// Released, the job leaves whichever list holds it at once, so a pending one never runs. It
	// is not marked first: a job its navigator already gave back would carry the mark into its
	// next request.
	if (AJobQueue* pQueue = ABuildPathJobQueue::GetInstance()) pQueue->ReleaseJob(m_GroundGoalJob);
	m_GroundGoalJob = TNULL;
}

void AAISchedule::StopMoving()
{
	if (m_pNavigator != TNULL) m_pNavigator->Stop(TTRUE);
}

// Ends the schedule early whichever task it has reached, with event 1.
void AAISchedule::EndSchedule(TINT a_iTask)
{
	m_fTaskTimeout = NO_TIMEOUT;
	StopMoving();
	CancelGroundGoalJob();
	// Cleared before the behaviour is told, so a schedule set from its handler is not held back by
	// the priority of the one that just ended.
	m_bRunning = TFALSE;
	m_pBehaviour->OnTaskEvent(GetCurrentSchedule(), 1, a_iTask);
	GetCharEntity()->OnScheduleEnded(a_iTask);
}

// Also the normal way for a task to complete: UpdateTask and FollowPath call it on success as well
// as on timeout.
void AAISchedule::AbortTask(TINT a_iTask, TBOOL a_bEndSchedule)
{
	m_fTaskTimeout = NO_TIMEOUT;
	// A late call after the schedule has ended only clears the timeout override.
	if (!m_bRunning) return;
	if (a_iTask == AITASK_Patrol || a_iTask == AITASK_GotoLeader || a_iTask == AITASK_Approach) StopMoving();
	CancelGroundGoalJob();

	// Kept for the second event below, since the behaviour may have started another schedule while
	// handling the first.
	const TINT eSchedule = GetCurrentSchedule();
	// With three tasks, index 1 gives 2 >= 3, false, so the next task starts; index 2 gives 3 >= 3
	// and the schedule completes.
	const TBOOL bLastTask = m_pManager->GetTaskIndex() + 1 >= RunningDefinition()->m_iTaskCount;
	if (bLastTask || a_bEndSchedule) {
		m_bRunning = TFALSE;
		m_pBehaviour->OnTaskEvent(eSchedule, 0, GetCurrentTask());
		GetCharEntity()->OnTaskInterrupted(a_iTask, TTRUE);
		return;
	}

	m_pManager->Advance();
	// Must come before StartTask, or the next task would inherit the elapsed time of the last.
	m_pManager->ResetTaskTime();
	const TINT iNext = GetCurrentTask();
	// A task that completes while starting calls AbortTask again from inside StartTask, so one
	// call can pass through several tasks.
	if (StartTask(iNext)) return;
	// The behaviour hears event 1 twice: once from EndSchedule, once here.
	EndSchedule(iNext);
	m_pBehaviour->OnTaskEvent(eSchedule, 1, iNext);
	GetCharEntity()->OnTaskInterrupted(a_iTask, TFALSE);
}

// The override wins over the task's table entry, and an entry of 0 or less means no limit. With
// the default recover time of 0.5, the task times out once its time exceeds 0.5, whatever the
// table says.
TBOOL AAISchedule::HasTimedOut() const
{
	TFLOAT fTimeout = m_fTaskTimeout;
	if (fTimeout == NO_TIMEOUT) {
		const AAIScheduleListBase::Schedule* pSchedule = RunningDefinition();
		if (pSchedule == TNULL || m_pManager->GetTaskIndex() >= pSchedule->m_iTaskCount) return TFALSE;
		fTimeout = pSchedule->m_pTasks[m_pManager->GetTaskIndex()].m_fTimeout;
		if (fTimeout <= 0.0f) return TFALSE;
	}
	return m_pManager->GetTaskTime() > fTimeout;
}

// Each horizontal axis gets its own offset and the height is unchanged. With min 2 and max 5 the
// span is 3: a draw of 1 becomes 3 and a draw of -1 becomes -3, so offsets lie between 2 and 5
// either way. With both axes at 5 the point is about 7.07 away.
TVector4 AAISchedule::GetPatrolPoint()
{
	ACharEntity* pChar = GetCharEntity();
	TASSERT_MSG(pChar != TNULL, "GetEntity()->IsA( &TGetClass( ACharEntity ) )");
	const TFLOAT fMinDist = pChar->GetMinDist();
	const TFLOAT fMaxDist = pChar->GetMaxDist();
	TASSERT(fMinDist <= fMaxDist);
	AGndMotorComponent* pMotor = pChar->GetMotorComponent();
	TVector4 vPoint = pMotor != TNULL ? pMotor->GetAIPosition() : pChar->GetPosition();
	const TFLOAT fSpan = fMaxDist - fMinDist;
	Varen::TRandom& rRandom = ARandom::GetSingleton()->GetRandom();
	auto Offset = [&]() {
		TFLOAT fOffset = rRandom.GetFloat(-fSpan, fSpan);
		return fOffset >= 0.0f ? fOffset + fMinDist : fOffset - fMinDist;
	};
	vPoint.x += Offset();
	vPoint.z += Offset();
	return vPoint;
}

// Needs m_GroundGoalJob to be null; a goal set while a job is pending asserts and is ignored.
void AAISchedule::SetMoveGoal(const TVector4& a_rvGoal)
{
	TASSERT(TNULL == m_GroundGoalJob);
	if (m_GroundGoalJob != TNULL) return;
	ACharEntity* pChar = GetCharEntity();
	AGndMotorComponent* pMotor = pChar->GetMotorComponent();
	const TVector4 vFrom = pMotor != TNULL ? pMotor->GetAIPosition() : pChar->GetPosition();
	if (m_pNavigator != TNULL)
		m_GroundGoalJob = m_pNavigator->RequestPath(vFrom, a_rvGoal, GOAL_RADIUS, 0, TNULL, TTRUE, TFALSE);
	if (m_GroundGoalJob == TNULL) {
		// No job to wait for (every one in use): the path fails as a failed job would.
		const TINT iTask = GetCurrentTask();
		// Called while the schedule still counts as running; EndSchedule clears that afterwards.
		OnTaskFailed(iTask, &a_rvGoal);
		EndSchedule(iTask);
		return;
	}
	// Called for each goal whose job was accepted, not only when something is in the way.
	OnPathBlocked(a_rvGoal);
}

// Also returns true in the frame the job finishes. On failure the schedule has already ended by
// then, so callers must return without touching the task.
TBOOL AAISchedule::CheckGroundGoalJob(TINT a_iTask)
{
	if (m_GroundGoalJob == TNULL) return TFALSE;
	if (!m_GroundGoalJob->IsFinished()) return TTRUE;
	// Read before the job is released, because the callbacks below still need the goal.
	const TVector4 vGoal = m_GroundGoalJob->GetGoal();
	const TBOOL bSucceeded = m_GroundGoalJob->GetResult() == ABuildPathJob::RESULT_Success;
	CancelGroundGoalJob();
	if (bSucceeded) {
		RestartTask(a_iTask, &vGoal);
	} else {
		OnTaskFailed(a_iTask, &vGoal);
		EndSchedule(a_iTask);
	}
	return TTRUE;
}

// Call it only after CheckGroundGoalJob has returned false: a navigator that is not moving counts
// as arrived or failed, so calling it while the path is still being built could end the schedule.
TINT AAISchedule::FollowPath(TFLOAT, TBOOL a_bEndTask, TBOOL a_bUseAuxPath)
{
	TINT iResult = 0;
	if (m_pNavigator == TNULL || m_pNavigator->GetState() != AAINavigator::STATE_Moving) {
		// Stopped without a goal counts as failed.
		iResult = m_pNavigator != TNULL && m_pNavigator->GetGoalResult() == AAINavigator::GOALRESULT_Reached ? 1 : -1;
		StopMoving();
	}
	// With a_bEndTask false the caller only gets the result and has to advance or end the task
	// itself.
	if (!a_bEndTask) return iResult;
	if (iResult == -1) {
		EndSchedule(GetCurrentTask());
		return -1;
	}
	if (iResult == 1) {
		// The task stays current while the auxiliary path is followed, so arrival is judged again
		// at the end of that path.
		if (a_bUseAuxPath && m_pNavigator->HasValidAuxPath()) {
			m_pNavigator->SwitchToAuxPath();
			return 2;
		}
		AbortTask(GetCurrentTask(), TFALSE);
		return 1;
	}
	return 0;
}

// False means the task could not start, and the caller then ends the schedule. True also covers a
// task that has already finished.
TBOOL AAISchedule::StartTask(TINT a_iTask)
{
	ACharEntity* pChar = GetCharEntity();
	ABaseEntity* pTarget = m_pBehaviour->GetTarget();
	switch (a_iTask) {
		case AITASK_Patrol:
			// True is returned even if SetMoveGoal found no job and ended the schedule; false
			// would make the callers report that failure again.
			SetMoveGoal(GetPatrolPoint());
			return TTRUE;
		case AITASK_GotoLeader:
			// Has no start here, so a schedule using it needs a derived class that handles it
			// first.
			return TFALSE;
		case AITASK_Flee: {
			// Fleeing needs something to flee from.
			if (pTarget == TNULL) return TFALSE;
			const TFLOAT fArrive = pChar->GetArriveDistance();
			TVector4 vAway = pChar->GetPosition() - pTarget->GetPosition();
			// Already far enough away, so the task completes without moving.
			if (vAway.MagnitudeSq() >= fArrive * fArrive) {
				AbortTask(AITASK_Flee, TFALSE);
				return TTRUE;
			}
			vAway.Normalise();
			const TVector4& rvTarget = pTarget->GetPosition();
			// The goal lies on the line from the target through the character, at the arrive
			// distance from the target. With the target at the origin, the character at (3, 0, 4)
			// and a distance of 10, the direction is (0.6, 0, 0.8) and the goal (6, 0, 8).
			SetMoveGoal(TVector4(rvTarget.x + vAway.x * fArrive, rvTarget.y + vAway.y * fArrive, rvTarget.z + vAway.z * fArrive,
			                     rvTarget.w));
			return TTRUE;
		}
		case AITASK_Stop:
			pChar->StopTask();
			StopMoving();
			return TTRUE;
		case AITASK_Recoil:
		case AITASK_Pause:
		case AITASK_Alert:
		case AITASK_Idle:
		case AITASK_Fidget:
		case AITASK_Block:
		case AITASK_Death:
		case AITASK_Attack:
			pChar->StartTask(a_iTask);
			return TTRUE;
		case AITASK_Approach: {
			if (pTarget == TNULL) return TFALSE;
			TVector4 vPoint;
			if (m_pBehaviour->IsInApproachRange(pTarget->GetPosition(), pTarget->GetBoundingRadius(), TFALSE, -1))
				AbortTask(AITASK_Approach, TFALSE);
			else if (m_pBehaviour->GetApproachPoint(&vPoint))
				SetMoveGoal(vPoint);
			return TTRUE;
		}
		case AITASK_FaceTarget:
			pChar->StartTask(a_iTask);
			return m_pBehaviour->FaceTarget();
		case AITASK_RequestAttackSlot:
			if (pTarget == TNULL) return TFALSE;
			return m_pBehaviour->RequestAttackSlot(TTRUE, TTRUE) != -1;
		case AITASK_Recover:
			// Takes the place of the table timeout until AbortTask or EndSchedule clears it.
			m_fTaskTimeout = GetRecoverTime();
			pChar->StartTask(a_iTask);
			return TTRUE;
		case AITASK_WaitForGround: {
			AGndMotorComponent* pMotor = pChar->GetMotorComponent();
			if (pMotor != TNULL && pMotor->IsOnGround(AGndMotorComponent::ON_GROUND_TOLERANCE)) AbortTask(AITASK_WaitForGround, TFALSE);
			return TTRUE;
		}
		default:
			TASSERT_MSG(TFALSE, "Don't know how to start task\n");
			return TFALSE;
	}
}

void AAISchedule::UpdateTask(TINT a_iTask, TFLOAT a_fDeltaTime)
{
	ACharEntity* pChar = GetCharEntity();
	switch (a_iTask) {
		case AITASK_Patrol:
			// The timeout is tested before the job, so a patrol can give up while its path is
			// still being built; AbortTask then cancels the job. Flee and approach poll the job
			// first and cannot time out while waiting.
			if (HasTimedOut())
				AbortTask(AITASK_Patrol, TFALSE);
			else if (!CheckGroundGoalJob(AITASK_Patrol))
				FollowPath(a_fDeltaTime, TTRUE, TFALSE);
			return;
		case AITASK_Flee:
			if (CheckGroundGoalJob(AITASK_Flee)) return;
			if (HasTimedOut())
				AbortTask(AITASK_Flee, TFALSE);
			else
				FollowPath(a_fDeltaTime, TTRUE, TFALSE);
			return;
		// These did their work in StartTask, so the first update moves on.
		case AITASK_Stop:
		case AITASK_RequestAttackSlot:
			AbortTask(a_iTask, TFALSE);
			return;
		case AITASK_Recoil:
		case AITASK_Alert:
		case AITASK_Attack:
		case AITASK_Fidget:
		case AITASK_Block:
		case AITASK_Death:
			// The character signals the end by no longer reporting this task; no timeout is tested
			// here.
			if (pChar->GetTask() != a_iTask) AbortTask(a_iTask, TFALSE);
			return;
		// Only time ends these, so an entry without a timeout lasts until another schedule
		// interrupts it.
		case AITASK_Pause:
		case AITASK_Recover:
		case AITASK_Idle:
			if (HasTimedOut()) AbortTask(a_iTask, TFALSE);
			return;
		case AITASK_Approach: {
			if (CheckGroundGoalJob(AITASK_Approach)) return;
			if (HasTimedOut()) {
				// A timed out approach ends the whole schedule instead of moving on to the next
				// task.
				EndSchedule(AITASK_Approach);
				return;
			}
			// Counts down only in frames without a pending job, since the check above returns
			// first. That check also guarantees that SetMoveGoal below finds no job held.
			m_fRetargetTimer -= a_fDeltaTime;
			if (m_fRetargetTimer <= 0.0f) {
				m_fRetargetTimer = GetRetargetInterval();
				TVector4 vPoint;
				if (m_pBehaviour->GetApproachPoint(&vPoint))
					SetMoveGoal(vPoint);
				else
					EndSchedule(AITASK_Approach);
				return;
			}
			FollowPath(a_fDeltaTime, TTRUE, TFALSE);
			return;
		}
		case AITASK_FaceTarget:
			// Losing the target ends the schedule, whereas a finished turn or a timeout moves on
			// to the next task.
			if (m_pBehaviour->GetTarget() == TNULL)
				EndSchedule(AITASK_FaceTarget);
			else if (HasTimedOut() || (pChar->GetTurnFlags() & ACharEntity::TURN_Mask) == 0)
				AbortTask(AITASK_FaceTarget, TFALSE);
			return;
		// Tests no timeout, so only landing or an interrupting schedule ends the wait.
		case AITASK_WaitForGround: {
			AGndMotorComponent* pMotor = pChar->GetMotorComponent();
			if (pMotor != TNULL && pMotor->IsOnGround(AGndMotorComponent::ON_GROUND_TOLERANCE)) AbortTask(AITASK_WaitForGround, TFALSE);
			return;
		}
		default:
			TASSERT_MSG(TFALSE, "Unhandled task");
			return;
	}
}
