/*
 * Drives an enemy through schedules, which are lists of tasks, on top of the general AAISchedule.
 * RegisterSchedules fills one list shared by the enemies, and GetScheduleDefinition looks there
 * before asking the base. StartTask begins a task or refuses it, UpdateTask carries it on, and it
 * finishes through AbortTask or, when the schedule fails, EndSchedule; both clean up in
 * OnTaskEnding before the base takes over. Moving tasks set a goal, and OnPathBlocked, RestartTask
 * and OnTaskFailed keep the path count, replan countdown and stuck weight in step with the
 * outcome. Several tasks are also started on the character entity and end once it has left them.
 */
#include "game/Entities/Enemies/AEnemySchedule.h"

#include "engine/Core/TDebug.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/AAIBaseSchedules.h"
#include "game/Entities/AAINavigator.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/Enemies/AEnemyBehaviour.h"
#include "game/Entities/Enemies/AEnemyTarget.h"

using Varen::TVector4;

constinit AEnemySchedule::List AEnemySchedule::sm_EnemySchedules;

namespace {

typedef AAIScheduleListBase::Task Task;
typedef AEnemySchedule S;

constexpr Task s_aSpawn[] = {{S::AITASK_Spawn, -1.0f}, {AITASK_Idle, 0.5f}};
// The claim stands first because StartTask refuses it without a target or a free slot, before the
// enemy turns or strikes.
constexpr Task s_aStationaryAttack[] = {
    {S::AITASK_ClaimAttack, 0.0f}, {AITASK_FaceTarget, 0.0f}, {AITASK_Attack, -1.0f}, {AITASK_Recover, -1.0f}};
constexpr Task s_aSurroundEnemy[] = {
    {AITASK_RequestAttackSlot, 0.0f}, {AITASK_Approach, -1.0f}, {AITASK_FaceTarget, 0.0f}, {AITASK_Idle, 1.0f}};
constexpr Task s_aTaunt[] = {{AITASK_FaceTarget, 0.0f}, {S::AITASK_Taunt, -1.0f}, {AITASK_Patrol, -1.0f}};
constexpr Task s_aStareAtEnemy[] = {{S::AITASK_StareAtEnemy, 2.0f}};
constexpr Task s_aGotoScout[] = {{S::AITASK_GotoScout, -1.0f}};
constexpr Task s_aHidden[] = {{S::AITASK_Hidden, 10.0f}};
constexpr Task s_aStunned[] = {{S::AITASK_Stunned, -1.0f}};
constexpr Task s_aFall[] = {{S::AITASK_Fall, -1.0f}};
constexpr Task s_aGrapple[] = {{S::AITASK_Grapple, -1.0f}};
constexpr Task s_aPenAttack[] = {{S::AITASK_PenAttack, -1.0f}, {AITASK_RequestAttackSlot, 0.0f},
                                 {AITASK_Approach, -1.0f},     {AITASK_FaceTarget, 0.05f},
                                 {AITASK_Attack, -1.0f},       {AITASK_Recover, -1.0f}};

// N is deduced from the table itself, so the count given to AddSchedule cannot differ from the
// number of tasks.
template <TINT N>
void Add(S::ENEMYSCHEDULE a_eSched, const Task (&a_raTasks)[N], TINT32 a_ePriority, const TCHAR* a_szName)
{
	S::sm_EnemySchedules.AddSchedule(a_eSched, a_raTasks, N, a_ePriority, a_szName);
}

// Stands for "no goal remembered". It equals a real point at the origin, which is why
// OnPathBlocked looks at the stuck weight as well.
const TVector4 NO_MOVE_TARGET(0.0f, 0.0f, 0.0f, 1.0f);
constexpr TFLOAT NO_TIME_LIMIT = -1.0f;
// How far ahead the flee looks for the target, and how far it runs.
constexpr TFLOAT FLEE_PREDICTION = 0.5f;
constexpr TFLOAT FLEE_DISTANCE = 5.0f;
constexpr TFLOAT APPROACH_TURN_PREDICTION = 0.05f;
// Defaults for an enemy record cut short before these fields.
constexpr TFLOAT DEFAULT_PATH_TIME_LIMIT = -1.0f;
constexpr TFLOAT DEFAULT_REPLAN_INTERVAL = 1.0f;
constexpr TFLOAT DEFAULT_RECOVER_TIME = 0.5f;
// The behaviour's slot attack mode in which a strike needs the target's attack token.
constexpr TINT SLOTATTACK_Token = 1;

// Height is left out and no root is taken: offsets of 3 in x and 4 in z give 25 whatever y is.
TFLOAT DistanceSqXZ(const TVector4& a_rvA, const TVector4& a_rvB)
{
	const TFLOAT fX = a_rvA.x - a_rvB.x;
	const TFLOAT fZ = a_rvA.z - a_rvB.z;
	return fX * fX + fZ * fZ;
}

TVector4 MotorPosition(ACharEntity* a_pChar)
{
	AGndMotorComponent* pMotor = a_pChar->GetMotorComponent();
	return pMotor != TNULL ? pMotor->GetAIPosition() : a_pChar->GetPosition();
}

// Within the attack distances of the target's surface; with a_bReach the approach reach is the
// upper bound instead.
TBOOL IsTargetInRange(AEnemyBehaviour* a_pBehaviour, ABaseEntity* a_pTarget, TBOOL a_bReach)
{
	if (!a_bReach) return a_pBehaviour->IsInAttackRange(a_pTarget->GetPosition(), a_pTarget->GetBoundingRadius());
	TFLOAT fMin, fMax;
	// Only the minimum is kept from this call; the stand-off distance replaces the maximum on the
	// next line.
	a_pBehaviour->GetAttackDistances(&fMin, &fMax, -1);
	fMax = a_pBehaviour->GetStandOffDistance();
	const ABaseEntity* pOwner = a_pBehaviour->GetOwner();
	// The gap between surfaces rather than centres: centres 5 apart, a target radius of 1 and an
	// owner z extent of 0.5 leave 3.5.
	const TFLOAT fDistance = TVector4::Distance(pOwner->GetPosition(), a_pTarget->GetPosition()) - a_pTarget->GetBoundingRadius() -
	                         pOwner->GetBoundingExtents().z;
	return fMin <= fDistance && fDistance <= fMax;
}

} // namespace

void AEnemySchedule::RegisterSchedules()
{
	// The offset is set first so that it is in place for every Add below. The number before each
	// name is the schedule's priority, from 0 up to 4 for the grapple.
	sm_EnemySchedules.SetScheduleOffset(ENEMYSCHEDULE_Spawn);
	Add(ENEMYSCHEDULE_Spawn, s_aSpawn, 3, "ENEMYSCHEDULE_Spawn");
	Add(ENEMYSCHEDULE_StationaryAttack, s_aStationaryAttack, 2, "ENEMYSCHEDULE_StationaryAttack");
	Add(ENEMYSCHEDULE_SurroundEnemy, s_aSurroundEnemy, 1, "ENEMYSCHEDULE_SurroundEnemy");
	Add(ENEMYSCHEDULE_Taunt, s_aTaunt, 2, "ENEMYSCHEDULE_Taunt");
	Add(ENEMYSCHEDULE_StareAtEnemy, s_aStareAtEnemy, 0, "ENEMYSCHEDULE_StareAtEnemy");
	Add(ENEMYSCHEDULE_GotoScout, s_aGotoScout, 1, "ENEMYSCHEDULE_GotoScout");
	Add(ENEMYSCHEDULE_Hidden, s_aHidden, 2, "ENEMYSCHEDULE_Hidden");
	Add(ENEMYSCHEDULE_Stunned, s_aStunned, 0, "ENEMYSCHEDULE_Stunned");
	Add(ENEMYSCHEDULE_Fall, s_aFall, 3, "ENEMYSCHEDULE_Fall");
	Add(ENEMYSCHEDULE_Grapple, s_aGrapple, 4, "ENEMYSCHEDULE_Grapple");
	Add(ENEMYSCHEDULE_SootyPen_Attack, s_aPenAttack, 2, "ENEMYSCHEDULE_SootyPen_Attack");
}

AEnemySchedule::AEnemySchedule(AEnemy* a_pOwner)
    : AAISchedule(a_pOwner), m_pEnemyBehaviour(TNULL), m_fReplanCountdown(0.0f), m_iPathCount(0), m_fStuckWeight(0.0f),
      m_vLastMoveTarget(NO_MOVE_TARGET)
{
	// A null owner passes, but another kind of entity does not: later methods use GetEnemy()
	// without checking it.
	TASSERT_MSG(GetEnemy() != TNULL || a_pOwner == TNULL, "( m_pEntity == TNULL ) || m_pEntity->IsA( &TGetClass( AEnemy ) )");
	// Every enemy's behaviour is an enemy behaviour (AEnemy::CreateBehaviour and the kinds').
	m_pEnemyBehaviour = static_cast<AEnemyBehaviour*>(m_pBehaviour);
}

AEnemy* AEnemySchedule::GetEnemy() const
{
	return AEnemy::FromEntity(GetOwner());
}

TBOOL AEnemySchedule::IsEnabled() const
{
	// The console variable can only switch an enemy's AI off; with it unset the base still
	// decides.
	return AAISchedule::IsEnabled() && !g_oEnemyDisableAI.GetBool();
}

const AAIScheduleListBase::Schedule* AEnemySchedule::GetScheduleDefinition(TINT a_eSchedule)
{
	// Numbers outside the enemy list's range belong to the base schedules.
	if (sm_EnemySchedules.IsScheduleInRange(a_eSchedule)) return sm_EnemySchedules.GetSchedule(a_eSchedule);
	return AAISchedule::GetScheduleDefinition(a_eSchedule);
}

TBOOL AEnemySchedule::SetSchedule(TINT a_eSchedule)
{
	// The interrupted schedule ends as failed, so the behaviour hears of it and the enemy idles.
	if (IsRunning() && CanInterrupt(a_eSchedule)) EndSchedule(GetCurrentTask());
	// The base decides about the change and its answer is returned, whether or not a schedule was
	// ended above.
	return AAISchedule::SetSchedule(a_eSchedule);
}

TFLOAT AEnemySchedule::GetReplanInterval() const
{
	return GetEnemy()->GetData().GetFloat(AEnemy::DATA_ReplanInterval, DEFAULT_REPLAN_INTERVAL);
}

TFLOAT AEnemySchedule::GetRecoverTime()
{
	return GetEnemy()->GetData().GetFloat(AEnemy::DATA_RecoverTime, DEFAULT_RECOVER_TIME);
}

TBOOL AEnemySchedule::IsWaiting() const
{
	return m_pEnemyBehaviour->IsWaiting();
}

// ---- Starting tasks ------------------------------------------------------------------------------

TBOOL AEnemySchedule::StartTask(TINT a_iTask)
{
	// Back to zero so that RestartTask treats the next path as the first of this task and sets a
	// fresh time limit.
	m_iPathCount = 0;
	ACharEntity* pChar = GetCharEntity();
	switch (a_iTask) {
	case AITASK_Patrol: {
		TVector4 vGoal = GetPatrolPoint();
		AEnemy* pEnemy = GetEnemy();
		const TVector4& rvSpawn = pEnemy->GetSpawnPosition();
		const TVector4& rvPosition = pEnemy->GetPosition();
		// The home range is compared with the squared distance as it stands.
		const TFLOAT fHomeRange = pEnemy->GetHomeRange();
		// Beyond the home range the goal is shifted by spawn minus position, so its offset from
		// the enemy becomes an offset from the spawn point. With the spawn at x 0, the enemy at 10
		// and a patrol point at 12, the goal is x 2.
		if (!IsWaiting() && fHomeRange > 0.0f && DistanceSqXZ(rvPosition, rvSpawn) > fHomeRange) {
			vGoal.x += rvSpawn.x - rvPosition.x;
			vGoal.y += rvSpawn.y - rvPosition.y;
			vGoal.z += rvSpawn.z - rvPosition.z;
		}
		SetMoveGoal(vGoal);
		return TTRUE;
	}
	case AITASK_GotoLeader:
	case AITASK_GotoScout: return TFALSE;
	case AITASK_Flee: return StartFlee();
	case AITASK_Approach: return StartApproach();
	case AITASK_ClaimAttack:
		if (m_pBehaviour->GetTarget() == TNULL) return TFALSE;
		// A result of -1 means no slot was given, and the task does not start.
		return m_pBehaviour->RequestAttackSlot(TTRUE, TFALSE) != -1;
	case AITASK_Attack: return StartStrike();
	case AITASK_StareAtEnemy: return m_pBehaviour->FaceTarget();
	case AITASK_PenAttack:
		// The known enemies are refreshed before the target is read, so the check below sees the
		// state after the refresh.
		m_pEnemyBehaviour->UpdateKnownEnemies(0.0f);
		if (m_pBehaviour->GetTarget() == TNULL) return TFALSE;
		pChar->StartTask(a_iTask);
		return TTRUE;
	// These tasks are played by the character entity. It must be given the same task number,
	// because CompleteWhenEnemyTaskEnds compares the two.
	case AITASK_Spawn:
	case AITASK_Taunt:
	case AITASK_Stunned:
	case AITASK_Hidden:
	case AITASK_Fall:
	case AITASK_Grapple: pChar->StartTask(a_iTask); return TTRUE;
	case AITASK_Reserved: return TTRUE;
	default: return AAISchedule::StartTask(a_iTask);
	}
}

TBOOL AEnemySchedule::StartFlee()
{
	// A finished job of an earlier flee start is collected: its path starts the move, or it fails.
	if (CheckGroundGoalJob(AITASK_Flee)) return TTRUE;
	ABaseEntity* pTarget = m_pBehaviour->GetTarget();
	// Fleeing needs something to flee from.
	if (pTarget == TNULL) return TFALSE;
	ACharEntity* pChar = GetCharEntity();
	const TVector4 vPredicted = m_pEnemyBehaviour->PredictTargetPosition(pTarget, FLEE_PREDICTION, TNULL);
	const TFLOAT fArrive = pChar->GetArriveDistance();
	// Already at least the arrive distance from where the target is expected, the enemy has no
	// need to run. The task is finished on the spot and still reports a successful start.
	if (TVector4::DistanceSq(MotorPosition(pChar), vPredicted) >= fArrive * fArrive) {
		AbortTask(AITASK_Flee, TFALSE);
		return TTRUE;
	}
	const TVector4& rvPosition = pChar->GetPosition();
	// The run goes straight away from the target's present position, at the enemy's own height: an
	// enemy at x 2 with the target at x 0 and the same z gets a goal at x 7.
	TVector4 vAway = rvPosition - pTarget->GetPosition();
	vAway.y = 0.0f;
	vAway.NormaliseXZ();
	SetMoveGoal(TVector4(rvPosition.x + vAway.x * FLEE_DISTANCE, rvPosition.y, rvPosition.z + vAway.z * FLEE_DISTANCE,
	                     rvPosition.w));
	return TTRUE;
}

TBOOL AEnemySchedule::StartApproach()
{
	ABaseEntity* pTarget = m_pBehaviour->GetTarget();
	if (pTarget == TNULL) return TFALSE;
	// Already within attack distance, the task ends without ending the schedule, and the start
	// counts as successful.
	if (IsTargetInRange(m_pEnemyBehaviour, pTarget, TFALSE)) {
		AbortTask(AITASK_Approach, TFALSE);
		return TTRUE;
	}
	TVector4 vPosition;
	// Anything but a found position refuses the start, including APPROACH_NotAllowed, which
	// UpdateApproach tolerates once the enemy is on its way.
	if (m_pEnemyBehaviour->GetApproachPosition(&vPosition, TNULL) != AEnemyBehaviour::APPROACH_Found) return TFALSE;
	SetMoveGoal(vPosition);
	return TTRUE;
}

TBOOL AEnemySchedule::StartStrike()
{
	m_pEnemyBehaviour->UpdateKnownEnemies(0.0f);
	if (m_pBehaviour->GetTarget() == TNULL) return TFALSE;
	// The token is taken before the entity begins its attack, so a refused strike shows no attack.
	// OnTaskEnding gives the token back.
	if (m_pEnemyBehaviour->GetSlotAttackMode() == SLOTATTACK_Token) {
		AEnemyTarget* pRecord = m_pEnemyBehaviour->GetTargetRecord();
		// No record, no token to take: the strike fails as if another enemy held it.
		if (pRecord == TNULL || !pRecord->TryTakeAttackToken(GetEnemy(), ATTACK_TOKEN_TIME)) return TFALSE;
	}
	GetCharEntity()->StartTask(AITASK_Attack);
	return TTRUE;
}

// ---- Updating tasks ------------------------------------------------------------------------------

void AEnemySchedule::UpdateTask(TINT a_iTask, TFLOAT a_fDeltaTime)
{
	ACharEntity* pChar = GetCharEntity();
	ABaseEntity* pTarget = m_pBehaviour->GetTarget();
	switch (a_iTask) {
	// Checked in order: the time limit, then a target inside the leash while the enemy is not
	// waiting, then a finished path job. Only when none applies does the enemy walk on.
	case AITASK_Patrol:
		if (HasTimedOut())
			AbortTask(AITASK_Patrol, TFALSE);
		else if (!IsWaiting() && pTarget != TNULL && GetEnemy()->IsWithinLeash(pTarget->GetPosition(), TTRUE))
			AbortTask(AITASK_Patrol, TFALSE);
		else if (!CheckGroundGoalJob(AITASK_Patrol))
			FollowPath(a_fDeltaTime, TTRUE, TFALSE);
		return;
	// StartTask has already done the claim's work, so its first update ends it.
	case AITASK_GotoLeader:
	case AITASK_GotoScout:
	case AITASK_ClaimAttack: AbortTask(a_iTask, TFALSE); return;
	case AITASK_Approach: UpdateApproach(a_fDeltaTime); return;
	case AITASK_Attack: CompleteWhenEnemyTaskEnds(a_iTask); return;
	case AITASK_Recover:
		if (HasTimedOut())
			AbortTask(AITASK_Recover, TFALSE);
		else if (pTarget != TNULL)
			m_pEnemyBehaviour->TurnToTarget(0.0f, TFALSE, TNULL);
		return;
	// A target cuts the idle time short.
	case AITASK_Idle:
		if (HasTimedOut() || pTarget != TNULL) AbortTask(AITASK_Idle, TFALSE);
		return;
	case AITASK_Fidget:
		if (pChar->GetTask() != AITASK_Fidget || pTarget != TNULL) AbortTask(AITASK_Fidget, TFALSE);
		return;
	case AITASK_Taunt:
		m_pBehaviour->FaceTarget();
		CompleteWhenEnemyTaskEnds(a_iTask);
		return;
	// A slot is asked for on each update. Getting one ends the whole schedule, while running out
	// of time ends just this task.
	case AITASK_StareAtEnemy:
		m_pBehaviour->FaceTarget();
		if (m_pBehaviour->RequestAttackSlot(TTRUE, TFALSE) != -1)
			AbortTask(AITASK_StareAtEnemy, TTRUE);
		else if (HasTimedOut())
			AbortTask(AITASK_StareAtEnemy, TFALSE);
		return;
	case AITASK_Hidden: UpdateHidden(a_fDeltaTime); return;
	case AITASK_Spawn:
	case AITASK_Stunned:
	case AITASK_Fall:
	case AITASK_Grapple:
	case AITASK_PenAttack: CompleteWhenEnemyTaskEnds(a_iTask); return;
	default: AAISchedule::UpdateTask(a_iTask, a_fDeltaTime); return;
	}
}

void AEnemySchedule::CompleteWhenEnemyTaskEnds(TINT a_iTask)
{
	// The entity moving on to another task is the sign of completion.
	if (GetCharEntity()->GetTask() != a_iTask) AbortTask(a_iTask, TFALSE);
}

void AEnemySchedule::UpdateApproach(TFLOAT a_fDeltaTime)
{
	if (CheckGroundGoalJob(AITASK_Approach)) return;
	AEnemy* pEnemy = GetEnemy();
	if (pEnemy->FacesTargetOnApproach()) m_pEnemyBehaviour->TurnToTarget(APPROACH_TURN_PREDICTION, TTRUE, TNULL);
	// Running out of time fails the schedule through EndSchedule, which reports TFALSE to the
	// approach penalty; arriving goes through AbortTask, which reports TTRUE.
	if (HasTimedOut()) {
		EndSchedule(AITASK_Approach);
		return;
	}
	ABaseEntity* pTarget = m_pBehaviour->GetTarget();
	// Arrival is measured with the stand-off distance as the upper bound, whereas StartApproach
	// uses the attack range.
	if (pTarget != TNULL && IsTargetInRange(m_pEnemyBehaviour, pTarget, TTRUE)) {
		StopMoving();
		AbortTask(GetCurrentTask(), TFALSE);
		return;
	}
	// Between replans the enemy just follows its path. With an interval of 1.0 and updates of
	// 0.25, three updates follow it and the fourth asks for a new position.
	m_fReplanCountdown -= a_fDeltaTime;
	if (m_fReplanCountdown > 0.0f) {
		FollowPath(a_fDeltaTime, TTRUE, TFALSE);
		return;
	}
	TVector4 vPosition;
	const TINT iResult = m_pEnemyBehaviour->GetApproachPosition(&vPosition, TNULL);
	// The old path is kept and the countdown stays at or below zero, so the question is asked
	// again on the next update.
	if (iResult == AEnemyBehaviour::APPROACH_NotAllowed) {
		FollowPath(a_fDeltaTime, TTRUE, TFALSE);
		return;
	}
	if (iResult != AEnemyBehaviour::APPROACH_Found) {
		EndSchedule(AITASK_Approach);
		return;
	}
	// A new position near the end of the path being followed keeps the path.
	TVector4 vDestination;
	// Without a target the radius is 0, and the strict comparison below can then not keep the old
	// path. With a radius of 1.5, a new position less than 1.5 from the path's end keeps it.
	const TFLOAT fRadius = pTarget != TNULL ? pTarget->GetBoundingRadius() : 0.0f;
	if (m_pNavigator != TNULL && m_pNavigator->GetPathEnd(&vDestination) &&
	    TVector4::DistanceSq(vPosition, vDestination) < fRadius * fRadius) {
		FollowPath(a_fDeltaTime, TTRUE, TFALSE);
		m_fReplanCountdown = GetReplanInterval();
	} else if (pEnemy->IsWithinLeash(vPosition, TFALSE)) {
		// The countdown is not reset here; RestartTask does that.
		SetMoveGoal(vPosition);
	} else {
		// The position lies outside the leash, so the chase is given up. If the taunt can
		// interrupt, SetSchedule first ends the approach as failed.
		SetSchedule(ENEMYSCHEDULE_Taunt);
	}
}

void AEnemySchedule::UpdateHidden(TFLOAT a_fDeltaTime)
{
	// The search for enemies runs once per replan interval, while the time limit further down is
	// tested on each update that has not already ended the task.
	m_fReplanCountdown -= a_fDeltaTime;
	if (m_fReplanCountdown <= 0.0f) {
		m_fReplanCountdown = GetReplanInterval();
		const TFLOAT fDistanceSq = m_pBehaviour->GetNearestEnemyDistanceSq(TTRUE);
		const TFLOAT fSight = GetCharEntity()->GetSightRadius();
		// A negative distance does not count as a sighting. With a sight radius of 10, a squared
		// distance of 81 ends the hiding and 121 does not.
		if (fDistanceSq >= 0.0f && fDistanceSq <= fSight * fSight) {
			AbortTask(AITASK_Hidden, TFALSE);
			return;
		}
	}
	if (HasTimedOut()) AbortTask(AITASK_Hidden, TFALSE);
}

// ---- Ending tasks --------------------------------------------------------------------------------

void AEnemySchedule::OnTaskEnding(TINT a_iTask)
{
	// Cleared so that the next task does not inherit this one's time limit.
	m_fTaskTimeout = NO_TIME_LIMIT;
	// Both ways of ending a task pass here, so an approach or flee that is cut off also stops
	// moving.
	if (a_iTask == AITASK_Approach || a_iTask == AITASK_Flee) StopMoving();
	if (a_iTask == AITASK_Attack && m_pEnemyBehaviour->GetSlotAttackMode() == SLOTATTACK_Token) {
		AEnemyTarget* pRecord = m_pEnemyBehaviour->GetTargetRecord();
		TASSERT_MSG(pRecord != TNULL, "Enemy has no target");
		if (pRecord != TNULL) pRecord->ReleaseAttackToken(GetEnemy());
	}
}

void AEnemySchedule::EndSchedule(TINT a_iTask)
{
	// The behaviour is told before the movement is stopped and before the base ends the schedule.
	if (a_iTask == AITASK_Approach) m_pEnemyBehaviour->UpdateApproachPenalty(TFALSE);
	OnTaskEnding(a_iTask);
	AAISchedule::EndSchedule(a_iTask);
}

void AEnemySchedule::AbortTask(TINT a_iTask, TBOOL a_bEndSchedule)
{
	if (a_iTask == AITASK_Approach) m_pEnemyBehaviour->UpdateApproachPenalty(TTRUE);
	OnTaskEnding(a_iTask);
	// The base call below still works on this schedule afterwards, so returning the enemy to the
	// pool must not destroy it.
	if (a_iTask == AITASK_Death) GetEnemy()->ReturnToPool();
	AAISchedule::AbortTask(a_iTask, a_bEndSchedule);
}

// ---- Paths ---------------------------------------------------------------------------------------

void AEnemySchedule::OnPathBlocked(const TVector4& a_rvGoal)
{
	const TBOOL bHasLast = !(m_vLastMoveTarget == NO_MOVE_TARGET) || m_fStuckWeight != 0.0f;
	// Blocks close to the remembered goal add up, so three in a row from a fresh start give three
	// steps. The remembered goal is not moved, so nearness is measured from the first one. A goal
	// farther off starts again at one step.
	if (bHasLast && TVector4::DistanceSq(a_rvGoal, m_vLastMoveTarget) <= SAME_TARGET_DISTANCE_SQ) {
		m_fStuckWeight += STUCK_STEP;
		return;
	}
	m_fStuckWeight = STUCK_STEP;
	m_vLastMoveTarget = a_rvGoal;
}

// A failed task adds a stuck step without remembering a goal, then fails the schedule, so the
// usual clean-up in OnTaskEnding runs.
void AEnemySchedule::OnTaskFailed(TINT a_iTask, const TVector4*)
{
	m_fStuckWeight += STUCK_STEP;
	EndSchedule(a_iTask);
}

void AEnemySchedule::RestartTask(TINT a_iTask, const TVector4*)
{
	// A new path was just made, so the next replan is a full interval away.
	m_fReplanCountdown = GetReplanInterval();
	ACharEntity* pChar = GetCharEntity();
	// The first path of a task also sets its time limit; the enemy's task start may replace it.
	if (m_iPathCount <= 0) {
		m_fTaskTimeout = GetEnemy()->GetData().GetFloat(AEnemy::DATA_PathTimeLimit, DEFAULT_PATH_TIME_LIMIT);
		pChar->StartTask(a_iTask);
	}
	// Later paths of the same task find the count above zero and leave the running time limit
	// alone, so replanning cannot prolong a task.
	m_iPathCount++;
	pChar->StartTask(a_iTask);
	// Having a path clears the record of earlier blocks, and the next one counts from the
	// beginning.
	m_fStuckWeight = 0.0f;
	m_vLastMoveTarget = NO_MOVE_TARGET;
}
