/*
 * Moves a cursor through a schedule's task array: SetSchedule puts it on the first task, Advance
 * and Reset move it, and each move restarts the task clock.
 */
#include "game/Entities/AAIScheduleManager.h"

#include "engine/Core/TDebug.h"

void AAIScheduleManager::SetSchedule(const Schedule* a_pSchedule, TINT32 a_eSchedule)
{
	m_pSchedule = a_pSchedule;
	m_eSchedule = a_eSchedule;
	m_iTaskIndex = 0;
	m_fTaskTime = 0.0f;
}

void AAIScheduleManager::Advance()
{
	// With three tasks, index 2 is the last: 2 + 1 >= 3 refuses the step.
	if (m_pSchedule != TNULL && m_iTaskIndex + 1 >= m_pSchedule->m_iTaskCount) {
		TASSERT_SITE(TFALSE, "Can't advance schedule, it's already finished", "TASSERT");
		return;
	}
	m_iTaskIndex++;
	m_fTaskTime = 0.0f;
}

void AAIScheduleManager::Reset()
{
	m_iTaskIndex = 0;
	m_fTaskTime = 0.0f;
}

TINT32 AAIScheduleManager::GetCurrentTask() const
{
	if (m_pSchedule == TNULL || m_iTaskIndex >= m_pSchedule->m_iTaskCount) return AITASK_INVALID;
	return m_pSchedule->m_pTasks[m_iTaskIndex].m_iTask;
}
