#pragma once
// The task tree and the frame's time step. Once per frame Update turns the raw frame time
// into the step (clamp, fixed step, scale), destroys the dying tasks and updates the live
// ones depth-first, each task before its children.

#include "engine/Varen/THPTimer.h"
#include "engine/Varen/TNodeTree.h"
#include "engine/Varen/TTask.h"

namespace Varen {

class TScheduler
{
public:
	typedef TNodeTree<TTask> TTaskTree;
	typedef void (*TSleepFunc)(TUINT32 a_uiMilliseconds);

	static constexpr TFLOAT MAX_DELTA_TIME = 0.25f;
	static constexpr TFLOAT LOW_MAX_DELTA_TIME = 0.005f;
	static constexpr TFLOAT DEFAULT_FIXED_DELTA_TIME = 0.01f;
	static constexpr TFLOAT MAX_TIME_SCALE = 100.0f;

	TScheduler();
	// Destroys every task.
	virtual ~TScheduler();

	TScheduler(const TScheduler&) = delete;
	TScheduler& operator=(const TScheduler&) = delete;

	// a_fDeltaTime: the raw frame time in seconds.
	void Update(TFLOAT a_fDeltaTime);

	// The new task is linked (first at the top level, or last child of a_pParent) but not
	// created: the caller runs TTask::Create. Null when the class cannot give a task.
	TTask* CreateTask(TClass& a_rTaskClassRef, TTask* a_pParent);
	// Marks the task and every task below it.
	void MarkTaskDying(TTask* a_pTask);
	// Destroys a dying task at once, as the dying pass would.
	void DestroyTask(TTask* a_pTask);
	void DestroyAllTasks();

	void SetPaused(TBOOL a_bPaused);
	void SetFixedDeltaTime(TBOOL a_bEnabled, TFLOAT a_fDeltaTime);
	// The scale is kept within 0 to MAX_TIME_SCALE.
	void SetDebugTimeScale(TBOOL a_bEnabled, TFLOAT a_fScale);
	// A rate that is not positive is reported and leaves the limiter off.
	TBOOL SetFrameLimiter(TBOOL a_bEnabled, TFLOAT a_fFixedFps);
	TBOOL SetLowMaxDeltaTime(TBOOL a_bLow);
	TBOOL IsTimeStepLimited() const;

	TFLOAT GetCurrentDeltaTime() const { return m_fCurrentDeltaTime; }
	TFLOAT GetTotalTime() const { return m_fTotalTime; }
	TFLOAT GetFixedDeltaTime() const { return m_fFixedDeltaTime; }
	TFLOAT GetMaxDeltaTime() const { return m_fMaxDeltaTime; }
	TFLOAT GetTimeScale() const { return m_fTimeScale; }
	// Seconds spent in the last frame's dying and update passes.
	TFLOAT GetLastTaskTime() const { return m_fLastTaskTime; }
	TUINT32 GetFrameCount() const { return m_uiFrameCount; }
	TBOOL IsPaused() const { return m_bPaused; }
	TBOOL IsFrameLimiterEnabled() const { return m_bFrameLimiter; }
	TTaskTree& GetTaskTree() { return m_oTaskTree; }

	void DumpTaskTree();

	// Test seam: the frame limiter's sleep. Null restores the system's.
	static void SetSleepFunc(TSleepFunc a_fnSleep);

private:
	void DestroyDyingTasks(TTask* a_pFirst);
	void UpdateTasks(TTask* a_pFirst);
	// OnPreDestroy, the children, then the task itself.
	void DestroyDying(TTask* a_pTask);
	void DestroyChildren(TTask* a_pTask);
	// a_bParentGoing: the task's parent is being destroyed, so its veto cannot hold.
	void DestroyOne(TTask* a_pTask, TBOOL a_bParentGoing);
	static void MarkSubtreeDying(TTask* a_pTask);

	TTaskTree m_oTaskTree;
	TFLOAT m_fCurrentDeltaTime;
	TFLOAT m_fLastTaskTime;
	// Sum of the raw frame times, before any clamp.
	TFLOAT m_fTotalTime;
	TFLOAT m_fMaxDeltaTime;
	TUINT32 m_uiFrameCount;
	THPTimer m_oTimer;
	TBOOL m_bFixedDelta;
	TFLOAT m_fFixedDeltaTime;
	// The maximum step kept while paused.
	TFLOAT m_fSavedMaxDeltaTime;
	TBOOL m_bPaused;
	TBOOL m_bTimeScale;
	TFLOAT m_fTimeScale;
	TBOOL m_bFrameLimiter;
	// Seconds: 1 / frames per second of the limiter.
	TFLOAT m_fMinFrameTime;
};

} // namespace Varen
