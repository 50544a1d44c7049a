// The base schedule table as the class registry fills it, the schedule list's range rules
// (ids outside the list answer null and touch nothing), and the sequencer of a running schedule.
#include <gtest/gtest.h>

#include <string>

#include "engine/Varen/TClass.h"
#include "game/Entities/AAIBaseSchedules.h"
#include "game/Entities/AAIScheduleManager.h"
#include "tests/support/AssertCapture.h"

namespace {

typedef AAIScheduleListBase::Task Task;
typedef AAIScheduleListBase::Schedule Schedule;

// The table is filled when the class initialises, so each test reaches the list through here. The
// guard lets tests run in any order or alone, with the class initialised once.
const AAIBaseSchedules::List& BaseSchedules()
{
	Varen::TClass& rClass = TGetClass(AAIBaseSchedules);
	if (!rClass.IsInitialised()) rClass.Initialise();
	return AAIBaseSchedules::sm_BaseSchedules;
}

// Flattens a schedule to its priority, a colon, then one task/timeout pair per task, so a single
// string comparison covers the lot. Three tasks at priority 4 give "4: 3/0 4/-1 5/0.5"; %g prints
// a float -1 as "-1" and 0.3f as "0.3".
std::string Describe(const Schedule& a_rSchedule)
{
	std::string str = std::to_string(a_rSchedule.m_ePriority) + ":";
	for (TINT32 i = 0; i < a_rSchedule.m_iTaskCount; i++) {
		char acEntry[32];
		snprintf(acEntry, sizeof(acEntry), " %d/%g", a_rSchedule.m_pTasks[i].m_iTask, a_rSchedule.m_pTasks[i].m_fTimeout);
		str += acEntry;
	}
	return str;
}

TEST(AAIScheduleTables, BaseTableHoldsTheTenSchedulesAndAnEmptyEight)
{
	struct Case
	{
		TINT32 m_eSchedule;
		const char* m_szName;
		const char* m_szTasks;
	};
	const Case aCases[] = {
	    {1, "BASE_Idle", "0: 12/0.3"},
	    {2, "BASE_Fidget", "0: 14/-1"},
	    {3, "BASE_Patrol", "1: 0/-1 12/0.8"},
	    {4, "BASE_Recoil", "4: 3/0 4/-1 5/0.5"},
	    {5, "BASE_Attack", "2: 9/0 7/-1 8/0.05 10/-1 11/-1"},
	    {6, "BASE_Block", "5: 3/0 15/-1"},
	    {7, "BASE_GotoLeader", "1: 1/-1"},
	    {9, "BASE_Flee", "1: 2/3"},
	    {10, "BASE_Alert", "2: 8/0.05 6/-1"},
	    {11, "BASE_Death", "6: 3/0 16/-1"},
	};
	const AAIBaseSchedules::List& rList = BaseSchedules();
	for (const Case& rCase : aCases) {
		const Schedule* pSchedule = rList.GetSchedule(rCase.m_eSchedule);
		ASSERT_NE(pSchedule, nullptr) << rCase.m_eSchedule;
		EXPECT_STREQ(pSchedule->m_szName, rCase.m_szName);
		EXPECT_EQ(Describe(*pSchedule), rCase.m_szTasks) << rCase.m_szName;
	}
	// An id inside the range whose slot holds no schedule still answers an entry, not null, so a
	// non-null result alone doesn't mean there are tasks to run.
	const Schedule* pEmpty = rList.GetSchedule(AAIBaseSchedules::BASESCHED_Unused);
	ASSERT_NE(pEmpty, nullptr);
	EXPECT_EQ(pEmpty->m_iTaskCount, 0);
	EXPECT_EQ(pEmpty->m_ePriority, 0);
	EXPECT_EQ(pEmpty->m_pTasks, nullptr);
	EXPECT_EQ(pEmpty->m_szName, nullptr);
}

TEST(AAIScheduleTables, RangeIsOneToElevenAndOutsideIdsAnswerNull)
{
	const AAIBaseSchedules::List& rList = BaseSchedules();
	// Runs two ids past each end: -1 and 0 below, 12 and 13 above.
	for (TINT32 i = -1; i <= 13; i++) EXPECT_EQ(rList.IsScheduleInRange(i), i >= 1 && i <= 11) << i;

	VarenTest::AssertCapture oCapture;
	// The assertion is on a zero-based index, the id less the first id: 0 becomes -1 and 12
	// becomes 11, each one step outside the eleven slots.
	EXPECT_EQ(rList.GetSchedule(0), nullptr);
	EXPECT_EQ(rList.GetSchedule(12), nullptr);
	EXPECT_TRUE(oCapture.Saw("iIndex >= 0 && iIndex < CAPACITY"));
}

TEST(AAIScheduleTables, AddScheduleRefusesWhatTheListCannotHold)
{
	static constexpr Task s_aTasks[] = {{AITASK_Idle, 1.0f}};
	AAIScheduleList<2> oList;
	VarenTest::AssertCapture oCapture;
	// No offset yet.
	EXPECT_EQ(oList.AddSchedule(14, s_aTasks, 1, 0, "early"), nullptr);
	EXPECT_TRUE(oCapture.Saw("m_iScheduleOffset != -1"));

	// Two slots from 14 hold ids 14 and 15, so 16 and 13 below miss by one on either side.
	oList.SetScheduleOffset(14);
	oCapture.Clear();
	EXPECT_EQ(oList.AddSchedule(16, s_aTasks, 1, 0, "past"), nullptr);
	EXPECT_EQ(oList.AddSchedule(13, s_aTasks, 1, 0, "before"), nullptr);
	EXPECT_EQ(oList.AddSchedule(14, s_aTasks, 1, PRIORITY_COUNT, "priority"), nullptr);
	// The refused priority came with a valid id, so slot 14 must still be empty.
	EXPECT_EQ(oList.GetSchedule(14)->m_iTaskCount, 0);
	// Unlike the refusals above, an empty task list asserts but still answers the entry, with its
	// count left at 0.
	EXPECT_EQ(oList.AddSchedule(15, s_aTasks, 0, 1, "no tasks")->m_iTaskCount, 0);
	EXPECT_TRUE(oCapture.Saw("a_iTaskCount > 0 && a_iTaskCount < 100"));

	const Schedule* pAdded = oList.AddSchedule(15, s_aTasks, 1, 6, "last");
	ASSERT_NE(pAdded, nullptr);
	EXPECT_EQ(pAdded, oList.GetSchedule(15));
	EXPECT_EQ(pAdded->m_ePriority, 6);
}

TEST(AAIScheduleManager, SequencesTasksAndRefusesToAdvancePastTheLast)
{
	AAIScheduleManager oManager;
	EXPECT_EQ(oManager.GetCurrentTask(), -1);
	EXPECT_EQ(oManager.GetCurrentSchedule(), -1);

	oManager.SetSchedule(BaseSchedules().GetSchedule(AAIBaseSchedules::BASESCHED_Recoil), AAIBaseSchedules::BASESCHED_Recoil);
	EXPECT_EQ(oManager.GetCurrentSchedule(), 4);
	EXPECT_EQ(oManager.GetCurrentTask(), AITASK_Stop);
	// Puts time on the first task, so the zero after Advance shows that the clock restarts with
	// each new task.
	oManager.Update(0.25f);
	oManager.Advance();
	EXPECT_EQ(oManager.GetCurrentTask(), AITASK_Recoil);
	EXPECT_EQ(oManager.GetTaskTime(), 0.0f);
	oManager.Advance();
	oManager.Update(0.5f);

	VarenTest::AssertCapture oCapture;
	// Recoil has three tasks and two advances have reached index 2. This third one must leave
	// index, task and the 0.5 s on the clock as they were.
	oManager.Advance();
	EXPECT_TRUE(oCapture.Saw("Can't advance schedule, it's already finished"));
	EXPECT_EQ(oManager.GetTaskIndex(), 2);
	EXPECT_EQ(oManager.GetCurrentTask(), AITASK_Pause);
	EXPECT_EQ(oManager.GetTaskTime(), 0.5f);

	// Reset rewinds to the first task but keeps the schedule itself.
	oManager.Reset();
	EXPECT_EQ(oManager.GetTaskIndex(), 0);
	EXPECT_EQ(oManager.GetCurrentSchedule(), 4);
}

} // namespace
