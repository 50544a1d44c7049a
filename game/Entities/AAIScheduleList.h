#pragma once
// The static data of AI schedules: task ids, schedule records of task entries, and the list that
// holds one family of schedules under consecutive ids. A schedule is a fixed, prioritised run of
// tasks; the schedule component runs it and the character performs its tasks.

#include "engine/Core/TDebug.h"
#include "engine/Core/TTypes.h"

// Base task ids. Derived characters number their own from AITASK_FirstDerived up to
// AITASK_Limit - 1.
enum AITASK : TINT32
{
	AITASK_INVALID = -1,
	AITASK_Patrol = 0,
	AITASK_GotoLeader = 1,
	AITASK_Flee = 2,
	AITASK_Stop = 3,
	AITASK_Recoil = 4,
	AITASK_Pause = 5,
	AITASK_Alert = 6,
	AITASK_Approach = 7,
	AITASK_FaceTarget = 8,
	AITASK_RequestAttackSlot = 9,
	AITASK_Attack = 10,
	AITASK_Recover = 11,
	AITASK_Idle = 12,
	AITASK_WaitForGround = 13,
	AITASK_Fidget = 14,
	AITASK_Block = 15,
	AITASK_Death = 16,
	AITASK_FirstDerived = 17,
	AITASK_Limit = 0x7F,
};

// A higher priority may interrupt a lower one.
enum AIPRIORITY : TINT32
{
	PRIORITY_INVALID = -1,
	PRIORITY_COUNT = 7,
};

class AAIScheduleListBase
{
public:
	struct Task
	{
		TINT32 m_iTask;
		// Seconds; 0 or less is no limit.
		TFLOAT m_fTimeout;
	};

	struct Schedule
	{
		const Task* m_pTasks;
		TINT32 m_iTaskCount;
		TINT32 m_ePriority;
		const TCHAR* m_szName;
	};

	static constexpr TINT32 MAX_TASKS = 100;

	// Fills a record; a task count outside 1..99 is reported and the record stays empty.
	static void FillSchedule(Schedule& a_rSchedule, const Task* a_pTasks, TINT32 a_iTaskCount, TINT32 a_ePriority,
	                         const TCHAR* a_szName)
	{
		const TBOOL bCountValid = a_iTaskCount > 0 && a_iTaskCount < MAX_TASKS;
		TASSERT(a_iTaskCount > 0 && a_iTaskCount < 100);
		if (!bCountValid) return;
		a_rSchedule.m_pTasks = a_pTasks;
		a_rSchedule.m_iTaskCount = a_iTaskCount;
		a_rSchedule.m_ePriority = a_ePriority;
		a_rSchedule.m_szName = a_szName;
	}
};

// CAPACITY schedules under the ids m_iScheduleOffset .. m_iScheduleOffset + CAPACITY - 1.
// Records never added stay empty (no tasks, priority 0, no name). An id outside the list is
// reported and answered with null; nothing outside the records is touched.
template <TINT32 CAPACITY>
class AAIScheduleList : public AAIScheduleListBase
{
public:
	static constexpr TINT32 Capacity = CAPACITY;

	constexpr AAIScheduleList() : m_iScheduleOffset(-1), m_aSchedules{} {}

	void SetScheduleOffset(TINT32 a_iOffset) { m_iScheduleOffset = a_iOffset; }
	TINT32 GetScheduleOffset() const { return m_iScheduleOffset; }

	TBOOL IsScheduleInRange(TINT32 a_eSchedule) const
	{
		return a_eSchedule >= m_iScheduleOffset && a_eSchedule < m_iScheduleOffset + CAPACITY;
	}

	// The filled record, or null for an id outside the list or a refused priority.
	const Schedule* AddSchedule(TINT32 a_eSched, const Task* a_pTasks, TINT32 a_iTaskCount, TINT32 a_ePriority,
	                            const TCHAR* a_szName)
	{
		Schedule* pRecord = Record(a_eSched);
		const TBOOL bPriorityValid = PRIORITY_INVALID < a_ePriority && a_ePriority < PRIORITY_COUNT;
		TASSERT(PRIORITY_INVALID < a_ePriority && a_ePriority < PRIORITY_COUNT);
		if (pRecord == TNULL || !bPriorityValid) return TNULL;
		FillSchedule(*pRecord, a_pTasks, a_iTaskCount, a_ePriority, a_szName);
		return pRecord;
	}

	// Never null for an id in the list, also when nothing was added under it.
	const Schedule* GetSchedule(TINT32 a_iIndex) const { return const_cast<AAIScheduleList*>(this)->Record(a_iIndex); }

private:
	Schedule* Record(TINT32 a_eSched)
	{
		TASSERT(m_iScheduleOffset != -1);
		TASSERT(a_eSched >= m_iScheduleOffset);
		const TINT32 iIndex = a_eSched - m_iScheduleOffset;
		TASSERT(iIndex >= 0 && iIndex < CAPACITY);
		if (m_iScheduleOffset == -1 || iIndex < 0 || iIndex >= CAPACITY) return TNULL;
		return &m_aSchedules[iIndex];
	}

	TINT32 m_iScheduleOffset;
	Schedule m_aSchedules[CAPACITY];
};
