#pragma once
// Where a running schedule stands: its record and id, the index of the current task and the
// seconds spent in it. One per schedule component; it keeps the last schedule after the
// component stops running it.

#include "engine/Core/TTypes.h"
#include "game/Entities/AAIScheduleList.h"

class AAIScheduleManager
{
public:
	typedef AAIScheduleListBase::Schedule Schedule;

	AAIScheduleManager() = default;
	virtual ~AAIScheduleManager() = default;

	virtual void Update(TFLOAT a_fDeltaTime) { m_fTaskTime += a_fDeltaTime; }

	void SetSchedule(const Schedule* a_pSchedule, TINT32 a_eSchedule);
	// To the next task with its time at 0; past the last task it is reported and nothing changes.
	void Advance();
	// Back to the first task; the schedule stays.
	void Reset();
	void ResetTaskTime() { m_fTaskTime = 0.0f; }

	// The current entry's task id; AITASK_INVALID without a schedule (or with an empty one).
	TINT32 GetCurrentTask() const;
	TINT32 GetCurrentSchedule() const { return m_pSchedule != TNULL ? m_eSchedule : -1; }
	const Schedule* GetSchedule() const { return m_pSchedule; }
	TINT32 GetTaskIndex() const { return m_iTaskIndex; }
	TFLOAT GetTaskTime() const { return m_fTaskTime; }

private:
	TINT32 m_iTaskIndex = 0;
	const Schedule* m_pSchedule = TNULL;
	TINT32 m_eSchedule = -1;
	TFLOAT m_fTaskTime = 0.0f;
};
