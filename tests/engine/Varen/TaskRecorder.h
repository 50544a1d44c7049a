#pragma once
// A task class that writes what happens to it into a shared log, with switchable answers,
// and a fake clock and sleep for the scheduler's timing.

#include <cmath>
#include <string>
#include <vector>

#include "engine/Varen/THPTimer.h"
#include "engine/Varen/TScheduler.h"
#include "engine/Varen/TTask.h"

namespace VarenTest {

class RecordingTask : public Varen::TTask
{
	TDECLARE_CLASS(RecordingTask, Varen::TTask)

public:
	RecordingTask() { ++s_iLive; }
	~RecordingTask() override
	{
		--s_iLive;
		Record("deleted");
	}

	TBOOL OnCreate() override
	{
		Record("create");
		return m_bCreateResult;
	}
	TBOOL OnUpdate(TFLOAT a_fDeltaTime) override
	{
		Record("update");
		s_iFakeCounter += m_iUpdateTicks;
		s_fLastDelta = a_fDeltaTime;
		return m_bUpdateResult;
	}
	void OnPreDestroy() override { Record("predestroy"); }
	void OnDestroy() override { Record("destroy"); }
	TBOOL OnChildDying(Varen::TTask* a_pChild) override
	{
		Record("asked " + static_cast<RecordingTask*>(a_pChild)->m_strName);
		return m_bAllowChildDeath;
	}
	void OnChildDied(Varen::TClass* a_pClass, Varen::TTask*) override
	{
		Record(std::string("died ") + a_pClass->GetName());
	}
	void OnActivate() override { Record("activate"); }
	void OnDeactivate() override { Record("deactivate"); }
	TBOOL Reset() override
	{
		Record("reset");
		TBOOL bChildren = TTask::Reset();
		return m_bResetResult && bChildren;
	}

	void Record(const std::string& a_rEvent) { s_vecLog.push_back(m_strName + ": " + a_rEvent); }

	std::string m_strName;
	TBOOL m_bCreateResult = TTRUE;
	TBOOL m_bUpdateResult = TTRUE;
	TBOOL m_bAllowChildDeath = TTRUE;
	TBOOL m_bResetResult = TTRUE;
	// Fake counter ticks that one update takes.
	TINT64 m_iUpdateTicks = 0;

	static inline std::vector<std::string> s_vecLog;
	static inline TINT s_iLive = 0;
	static inline TINT64 s_iFakeCounter = 0;
	static inline TFLOAT s_fLastDelta = NAN;
	static inline std::vector<TUINT32> s_vecSleeps;
};

// The fake counter runs at 1000 ticks a second; sleeps are recorded, not slept.
class FakeTime
{
public:
	FakeTime()
	{
		RecordingTask::s_iFakeCounter = 1000000;
		RecordingTask::s_vecSleeps.clear();
		Varen::THPTimer::SetCounterSource(&Counter, &Frequency);
		Varen::TScheduler::SetSleepFunc(&RecordSleep);
	}
	~FakeTime()
	{
		Varen::THPTimer::SetCounterSource(TNULL, TNULL);
		Varen::TScheduler::SetSleepFunc(TNULL);
	}

private:
	static TBOOL Counter(TINT64* a_piValue)
	{
		*a_piValue = RecordingTask::s_iFakeCounter;
		return TTRUE;
	}
	static TBOOL Frequency(TINT64* a_piValue)
	{
		*a_piValue = 1000;
		return TTRUE;
	}
	static void RecordSleep(TUINT32 a_uiMilliseconds) { RecordingTask::s_vecSleeps.push_back(a_uiMilliseconds); }
};

// Creates a named recording task under a_pParent (top level for null); a_bCreate runs Create.
inline RecordingTask* MakeTask(Varen::TScheduler& a_rScheduler, const char* a_szName,
                               Varen::TTask* a_pParent = TNULL, TBOOL a_bCreate = TTRUE)
{
	RecordingTask* pTask =
	    static_cast<RecordingTask*>(a_rScheduler.CreateTask(TGetClass(RecordingTask), a_pParent));
	pTask->m_strName = a_szName;
	if (a_bCreate)
		pTask->Create();
	return pTask;
}

} // namespace VarenTest
