#pragma once
// Runs a character's schedules. Each frame it advances the running schedule's current task, or,
// when none runs, asks the behaviour to choose one. Tasks end by arrival at a path end, by the
// character clearing its task, by facing or by timeouts; the behaviour hears every schedule's
// end (event 0 completed, 1 ended early) and the character hears it too. A new schedule may
// interrupt the running one when its priority is at least as high, or when a custom interrupt
// lets it. Derived schedules add schedules and tasks and fill the three movement callbacks.

#include "engine/Core/T2Allocator.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2Map.h"
#include "engine/Varen/T2Vector.h"
#include "game/Entities/AAIScheduleList.h"
#include "game/Entities/AEntityComponent2.h"

class AAIBehaviour;
class AAINavigator;
class AAIScheduleManager;
class ABuildPathJob;
class ACharEntity;

class AAISchedulePure : public AEntityComponent2
{
public:
	using AEntityComponent2::AEntityComponent2;

	// Null for a schedule id this class does not know.
	virtual const AAIScheduleListBase::Schedule* GetScheduleDefinition(TINT a_eSchedule) = 0;
};

class AAISchedule : public AAISchedulePure
{
public:
	static constexpr TINT MAX_CUSTOM_INTERRUPTS = 10;

	// Schedule ids allowed to interrupt the schedule an entry is filed under.
	struct CustomInterrupt
	{
		const TINT* m_pSchedules;
		TINT m_iCount;
	};

	explicit AAISchedule(ABaseEntity* a_pOwner);
	// Cancels a path job still in flight.
	~AAISchedule() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnReset() override;

	// The base table's record; null for ids outside it.
	const AAIScheduleListBase::Schedule* GetScheduleDefinition(TINT a_eSchedule) override;
	// False when refused, when the start failed, or when the schedule already completed.
	virtual TBOOL SetSchedule(TINT a_eSchedule);
	virtual TBOOL CanInterrupt(TINT a_eSchedule);
	virtual TBOOL StartTask(TINT a_iTask);
	virtual void UpdateTask(TINT a_iTask, TFLOAT a_fDeltaTime);
	// The schedule failed or was cut short.
	virtual void EndSchedule(TINT a_iTask);
	// The current task ended: on to the next, or the schedule completed.
	virtual void AbortTask(TINT a_iTask, TBOOL a_bEndSchedule);
	virtual TFLOAT GetRecoverTime() { return 0.5f; }
	virtual TFLOAT ReservedValue() { return 3.0f; }
	// Seconds between approach goal updates.
	virtual TFLOAT GetRetargetInterval() { return 1.0f; }
	// Told every new movement goal.
	virtual void OnPathBlocked(const Varen::TVector4& a_rvGoal) = 0;
	// The path job for the task's goal failed.
	virtual void OnTaskFailed(TINT a_iTask, const Varen::TVector4* a_pGoal) = 0;
	// The path job succeeded; derived schedules start the character's move task here.
	virtual void RestartTask(TINT a_iTask, const Varen::TVector4* a_pGoal) = 0;

	TBOOL IsRunning() const { return m_bRunning; }
	ABaseEntity* GetEntity() const { return GetOwner(); }
	ACharEntity* GetCharEntity() const;
	TINT GetCurrentSchedule() const;
	TINT GetCurrentTask() const;
	const AAIScheduleManager* GetManager() const { return m_pManager; }
	TFLOAT GetRetargetTimer() const { return m_fRetargetTimer; }

	// At most MAX_CUSTOM_INTERRUPTS entries per schedule; a_pSchedules must outlive the component.
	void AddCustomInterrupt(TINT a_eSchedule, const TINT* a_pSchedules, TINT a_iCount);

	// Asks the navigator for a path to the goal; with no job free the task fails at once
	// (OnTaskFailed, then the schedule ends).
	void SetMoveGoal(const Varen::TVector4& a_rvGoal);
	// 1 arrived (and the task advanced unless a_bEndTask is false), -1 failed (and the schedule
	// ended), 2 switched to the auxiliary path, 0 still moving. a_fDeltaTime is not read.
	TINT FollowPath(TFLOAT a_fDeltaTime, TBOOL a_bEndTask, TBOOL a_bUseAuxPath);
	// True while the task waits for its path job this frame.
	TBOOL CheckGroundGoalJob(TINT a_iTask);
	void CancelGroundGoalJob();
	TBOOL HasTimedOut() const;
	// A point between the character's min and max distance away on each horizontal axis.
	Varen::TVector4 GetPatrolPoint();

protected:
	typedef Varen::T2Vector<CustomInterrupt, MAX_CUSTOM_INTERRUPTS> InterruptList;

	// Stops the navigator and the motor.
	void StopMoving();
	AAIScheduleListBase::Schedule const* RunningDefinition() const;

	AAIScheduleManager* m_pManager;
	TBOOL m_bRunning = TFALSE;
	AAIBehaviour* m_pBehaviour = TNULL;
	AAINavigator* m_pNavigator = TNULL;
	// Overrides the task entry's timeout; -1 for none.
	TFLOAT m_fTaskTimeout;
	TFLOAT m_fRetargetTimer;
	Varen::T2Map<TINT, InterruptList> m_CustomInterrupts;
	ABuildPathJob* m_GroundGoalJob;
};
