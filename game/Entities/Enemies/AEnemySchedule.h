#pragma once
// The schedule component of every enemy. It adds the enemy schedules (ids 14 to 25) and the
// enemy tasks (27 to 37) to the base schedules and tasks, and runs some base tasks its own way:
// patrols stay near the spawn point, approaches re-plan and give up into a taunt at the leash,
// strikes may need the target's attack token. It also keeps a stuck weight: move requests that
// keep aiming at the same spot, and failed paths, raise it; a found path clears it. The
// behaviour stops choosing attacks while the weight's integer part is above 1.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AAISchedule.h"
#include "game/Entities/AAIScheduleList.h"

class AEnemy;
class AEnemyBehaviour;

class AEnemySchedule : public AAISchedule
{
public:
	enum ENEMYSCHEDULE : TINT32
	{
		ENEMYSCHEDULE_Spawn = 14,
		ENEMYSCHEDULE_StationaryAttack = 15,
		ENEMYSCHEDULE_SurroundEnemy = 16,
		ENEMYSCHEDULE_StareAtEnemy = 17,
		ENEMYSCHEDULE_Taunt = 18,
		ENEMYSCHEDULE_GotoScout = 19,
		ENEMYSCHEDULE_Hidden = 20,
		ENEMYSCHEDULE_Stunned = 21,
		ENEMYSCHEDULE_Fall = 22,
		// 23 is never registered.
		ENEMYSCHEDULE_Grapple = 24,
		ENEMYSCHEDULE_SootyPen_Attack = 25,
	};

	// Enemy task ids, continuing the base ones.
	enum ENEMYTASK : TINT32
	{
		AITASK_Spawn = 27,
		AITASK_ClaimAttack = 28,
		// Starts and succeeds without doing anything.
		AITASK_Reserved = 29,
		AITASK_Taunt = 30,
		AITASK_StareAtEnemy = 31,
		AITASK_GotoScout = 32,
		AITASK_Stunned = 33,
		AITASK_Hidden = 34,
		AITASK_Fall = 35,
		AITASK_Grapple = 36,
		AITASK_PenAttack = 37,
	};

	static constexpr TINT32 CAPACITY = 12;
	typedef AAIScheduleList<CAPACITY> List;

	// Seconds a strike holds the target's attack token in the token mode.
	static constexpr TFLOAT ATTACK_TOKEN_TIME = 1.5f;
	// A move request this close (squared) to the last one counts as aiming at the same spot.
	static constexpr TFLOAT SAME_TARGET_DISTANCE_SQ = 0.09f;
	static constexpr TFLOAT STUCK_STEP = 0.5f;

	// Fills the enemy list once; the enemy manager runs it when it is made.
	static void RegisterSchedules();

	explicit AEnemySchedule(AEnemy* a_pOwner);

	// Off while "enemy_disable_ai" is set.
	TBOOL IsEnabled() const override;
	// The enemy list for ids 14 to 25, the base list for the others.
	const AAIScheduleListBase::Schedule* GetScheduleDefinition(TINT a_eSchedule) override;
	// A schedule that may interrupt the running one fails it first.
	TBOOL SetSchedule(TINT a_eSchedule) override;
	TBOOL StartTask(TINT a_iTask) override;
	void UpdateTask(TINT a_iTask, TFLOAT a_fDeltaTime) override;
	void EndSchedule(TINT a_iTask) override;
	void AbortTask(TINT a_iTask, TBOOL a_bEndSchedule) override;
	// The enemy data's recover time.
	TFLOAT GetRecoverTime() override;
	void OnPathBlocked(const Varen::TVector4& a_rvGoal) override;
	void OnTaskFailed(TINT a_iTask, const Varen::TVector4* a_pGoal) override;
	void RestartTask(TINT a_iTask, const Varen::TVector4* a_pGoal) override;

	TFLOAT GetStuckWeight() const { return m_fStuckWeight; }
	// Seconds before the current task's time is up, replacing its entry's limit; -1 for none.
	void SetTimeLimit(TFLOAT a_fSeconds) { m_fTaskTimeout = a_fSeconds; }
	TFLOAT GetTimeLimit() const { return m_fTaskTimeout; }
	TFLOAT GetReplanCountdown() const { return m_fReplanCountdown; }
	TINT GetPathCount() const { return m_iPathCount; }
	const Varen::TVector4& GetLastMoveTarget() const { return m_vLastMoveTarget; }

	static List sm_EnemySchedules;

private:
	AEnemy* GetEnemy() const;
	TFLOAT GetReplanInterval() const;
	TBOOL IsWaiting() const;
	TBOOL StartFlee();
	TBOOL StartApproach();
	TBOOL StartStrike();
	void UpdateApproach(TFLOAT a_fDeltaTime);
	void UpdateHidden(TFLOAT a_fDeltaTime);
	// Completes the task once the enemy's own task is no longer a_iTask.
	void CompleteWhenEnemyTaskEnds(TINT a_iTask);
	// The extra steps of ending a task either way, before the base's.
	void OnTaskEnding(TINT a_iTask);

	AEnemyBehaviour* m_pEnemyBehaviour;
	TFLOAT m_fReplanCountdown;
	// Paths received since the current task started.
	TINT32 m_iPathCount;
	TFLOAT m_fStuckWeight;
	Varen::TVector4 m_vLastMoveTarget;
};
