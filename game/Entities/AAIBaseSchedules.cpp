/*
 * Describes each base schedule as a constant task array and enters it in one shared list with its
 * id, priority and name. The registration below passes Initialise as a callback, and that call is
 * what fills the list.
 */
#include "game/Entities/AAIBaseSchedules.h"

TDEFINE_CLASS_EX(AAIBaseSchedules, Varen::TObject, &AAIBaseSchedules::Initialise, &Varen::TClassNoOperation, 0, 1);

// Constant-initialised, so no constructor runs at start-up that could wipe entries already added.
constinit AAIBaseSchedules::List AAIBaseSchedules::sm_BaseSchedules;

namespace {

typedef AAIScheduleListBase::Task Task;

constexpr Task s_aIdle[] = {{AITASK_Idle, 0.3f}};
constexpr Task s_aFidget[] = {{AITASK_Fidget, -1.0f}};
constexpr Task s_aPatrol[] = {{AITASK_Patrol, -1.0f}, {AITASK_Idle, 0.8f}};
constexpr Task s_aRecoil[] = {{AITASK_Stop, 0.0f}, {AITASK_Recoil, -1.0f}, {AITASK_Pause, 0.5f}};
// The slot request stands before the approach: AAIBehaviour reports no approach range while its
// granted slot is -1.
constexpr Task s_aAttack[] = {{AITASK_RequestAttackSlot, 0.0f}, {AITASK_Approach, -1.0f}, {AITASK_FaceTarget, 0.05f},
                              {AITASK_Attack, -1.0f},           {AITASK_Recover, -1.0f}};
constexpr Task s_aBlock[] = {{AITASK_Stop, 0.0f}, {AITASK_Block, -1.0f}};
constexpr Task s_aGotoLeader[] = {{AITASK_GotoLeader, -1.0f}};
constexpr Task s_aFlee[] = {{AITASK_Flee, 3.0f}};
constexpr Task s_aAlert[] = {{AITASK_FaceTarget, 0.05f}, {AITASK_Alert, -1.0f}};
constexpr Task s_aDeath[] = {{AITASK_Stop, 0.0f}, {AITASK_Death, -1.0f}};

// N is deduced from the array, so the task count follows when a list is edited.
template <TINT N>
void Add(AAIBaseSchedules::BASESCHED a_eSched, const Task (&a_raTasks)[N], TINT32 a_ePriority, const TCHAR* a_szName)
{
	AAIBaseSchedules::sm_BaseSchedules.AddSchedule(a_eSched, a_raTasks, N, a_ePriority, a_szName);
}

} // namespace

void AAIBaseSchedules::Initialise()
{
	// Set before the adds, which pass full ids. From offset 1, ids 1 to 11 span exactly the
	// capacity of 11.
	sm_BaseSchedules.SetScheduleOffset(BASESCHED_Idle);
	Add(BASESCHED_Idle, s_aIdle, 0, "BASE_Idle");
	Add(BASESCHED_Fidget, s_aFidget, 0, "BASE_Fidget");
	Add(BASESCHED_Patrol, s_aPatrol, 1, "BASE_Patrol");
	Add(BASESCHED_Recoil, s_aRecoil, 4, "BASE_Recoil");
	Add(BASESCHED_Attack, s_aAttack, 2, "BASE_Attack");
	Add(BASESCHED_Block, s_aBlock, 5, "BASE_Block");
	Add(BASESCHED_GotoLeader, s_aGotoLeader, 1, "BASE_GotoLeader");
	Add(BASESCHED_Flee, s_aFlee, 1, "BASE_Flee");
	Add(BASESCHED_Death, s_aDeath, 6, "BASE_Death");
	Add(BASESCHED_Alert, s_aAlert, 2, "BASE_Alert");
}
