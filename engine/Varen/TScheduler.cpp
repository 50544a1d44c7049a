/*
 * Runs the task tree once per frame: it derives the step, destroys dying tasks, then updates the
 * rest with that step. Death takes two stages. Marking only flags a subtree, which stays linked
 * until the next Update, DestroyTask or DestroyAllTasks tears it down. Teardown runs from
 * DestroyDying through DestroyChildren to DestroyOne, where a parent that is not itself dying may
 * refuse and keep the task linked for a later pass.
 */
#include "engine/Varen/TScheduler.h"

#include "platform/win32/Win32Time.h"

namespace Varen {

// Shared by every scheduler. SetSleepFunc never leaves it null, so Update calls it unchecked.
static TScheduler::TSleepFunc s_fnSleep = &Win32::Sleep;

TScheduler::TScheduler()
    : m_fCurrentDeltaTime(0.0f), m_fLastTaskTime(0.0f), m_fTotalTime(0.0f),
      m_fMaxDeltaTime(MAX_DELTA_TIME), m_uiFrameCount(0), m_bFixedDelta(TFALSE),
      m_fFixedDeltaTime(DEFAULT_FIXED_DELTA_TIME), m_fSavedMaxDeltaTime(0.0f), m_bPaused(TFALSE),
      m_bTimeScale(TFALSE), m_fTimeScale(1.0f), m_bFrameLimiter(TFALSE), m_fMinFrameTime(0.0f)
{
}

TScheduler::~TScheduler()
{
	// The tree's own destructor would only delete the tasks, without the OnPreDestroy and
	// OnDestroy calls made here.
	DestroyAllTasks();
}

void TScheduler::Update(TFLOAT a_fDeltaTime)
{
	m_uiFrameCount++;
	m_fCurrentDeltaTime = a_fDeltaTime;
	m_fTotalTime += a_fDeltaTime;

	// Written so that a NaN also gives 0.
	if (!(a_fDeltaTime >= 0.0f))
		m_fCurrentDeltaTime = 0.0f;
	else if (a_fDeltaTime > m_fMaxDeltaTime)
		m_fCurrentDeltaTime = m_fMaxDeltaTime;
	// The fixed step replaces the clamped one, and the scale comes last, so the result can exceed
	// the maximum: a raw 0.5 clamps to 0.25, and a scale of 2 makes it 0.5 again.
	if (m_bFixedDelta)
		m_fCurrentDeltaTime = m_fFixedDeltaTime;
	if (m_bTimeScale)
		m_fCurrentDeltaTime *= m_fTimeScale;

	m_oTimer.Update();
	if (m_oTaskTree.ChildOfRoot() != TNULL)
		DestroyDyingTasks(m_oTaskTree.ChildOfRoot());
	// The first child is read again because the dying pass may have deleted the earlier one.
	if (m_oTaskTree.ChildOfRoot() != TNULL)
		UpdateTasks(m_oTaskTree.ChildOfRoot());
	m_oTimer.Update();
	m_fLastTaskTime = m_oTimer.GetDelta();

	// Only the task passes are measured, not the rest of the frame.
	if (m_bFrameLimiter && m_fLastTaskTime < m_fMinFrameTime) {
		// With a limit of 4 frames per second the minimum is 0.25 s, so passes that took 0.125 s
		// leave 125 ms to sleep. Any fraction of a millisecond is dropped.
		TFLOAT fMilliseconds = (m_fMinFrameTime - m_fLastTaskTime) * 1000.0f;
		// Converting a float beyond the integer's range is undefined, hence the cap.
		s_fnSleep(fMilliseconds < 4294967295.0f ? TUINT32(fMilliseconds) : TUINT32_MAX);
	}
}

void TScheduler::UpdateTasks(TTask* a_pFirst)
{
	TTask* pTask = a_pFirst;
	do {
		// Taken before OnUpdate, which may unlink pTask. The walk ends only on meeting a_pFirst
		// again, so a_pFirst and pNext must stay in this ring meanwhile; marking a task dying
		// keeps them there.
		TTask* pNext = pTask->Next();
		// A task that is not created or not active is passed over but its children are still
		// visited. Only a false from OnUpdate stops the descent.
		TBOOL bDescend = TTRUE;
		if (pTask->IsCreated() && pTask->IsActive())
			bDescend = pTask->OnUpdate(m_fCurrentDeltaTime);
		if (bDescend && pTask->FirstChild() != TNULL)
			UpdateTasks(pTask->FirstChild());
		pTask = pNext;
	} while (pTask != a_pFirst);
}

// From the last sibling back to the first, each one's predecessor taken before it is handled.
void TScheduler::DestroyDyingTasks(TTask* a_pFirst)
{
	TTask* pTask = a_pFirst->Prev();
	for (;;) {
		// Decided now, since pTask may be deleted before the loop tests for its end.
		TBOOL bFirst = (pTask == a_pFirst);
		TTask* pPrev = pTask->Prev();
		if (pTask->IsDying())
			DestroyDying(pTask);
		else if (pTask->FirstChild() != TNULL)
			DestroyDyingTasks(pTask->FirstChild());
		if (bFirst)
			break;
		pTask = pPrev;
	}
}

void TScheduler::DestroyDying(TTask* a_pTask)
{
	a_pTask->OnPreDestroy();
	DestroyChildren(a_pTask);
	// The parent is asked only here, after OnPreDestroy and the children's destruction. A refused
	// task therefore stays without those children, and OnPreDestroy runs again on the next pass.
	DestroyOne(a_pTask, TFALSE);
}

// The first child's Prev is the last in the ring, so children go from last to first.
void TScheduler::DestroyChildren(TTask* a_pTask)
{
	// The task's children go with it whatever they answer, so the loop always shrinks.
	while (a_pTask->FirstChild() != TNULL)
		DestroyOne(a_pTask->FirstChild()->Prev(), TTRUE);
}

void TScheduler::DestroyOne(TTask* a_pTask, TBOOL a_bParentGoing)
{
	// Fetched while the task is still linked, because Remove clears the parent link. A dying
	// parent is not asked for its consent.
	TTask* pParent = a_pTask->Parent();
	if (pParent != TNULL && !pParent->IsDying() && !pParent->OnChildDying(a_pTask) &&
	    !a_bParentGoing)
		return;

	if (a_pTask->FirstChild() != TNULL)
		DestroyChildren(a_pTask);
	// Read before Delete, because OnChildDied runs afterwards, when a_pTask may serve as an
	// identity but not be dereferenced.
	TClass* pClass = a_pTask->GetClass();
	a_pTask->OnDestroy();
	// Children made by OnDestroy move to the parent instead of pointing at a deleted node.
	m_oTaskTree.Remove(a_pTask, TTRUE);
	a_pTask->Delete();
	if (pParent != TNULL)
		pParent->OnChildDied(pClass, a_pTask);
}

void TScheduler::DestroyTask(TTask* a_pTask)
{
	TASSERT(a_pTask->m_ulFlags & TTask::FLAGS_DYING);
	DestroyDying(a_pTask);
}

void TScheduler::MarkTaskDying(TTask* a_pTask)
{
	// The subtree was flagged along with the task the first time. A child linked below it since
	// then is not flagged by a repeated call.
	if (a_pTask->IsDying())
		return;
	MarkSubtreeDying(a_pTask);
}

void TScheduler::MarkSubtreeDying(TTask* a_pTask)
{
	a_pTask->m_ulFlags |= TTask::FLAGS_DYING;
	TTask* pFirst = a_pTask->FirstChild();
	if (pFirst == TNULL)
		return;
	TTask* pChild = pFirst;
	do {
		MarkSubtreeDying(pChild);
		pChild = pChild->Next();
	} while (pChild != pFirst);
}

void TScheduler::DestroyAllTasks()
{
	TTask* pFirst = m_oTaskTree.ChildOfRoot();
	if (pFirst == TNULL)
		return;
	TTask* pTask = pFirst;
	do {
		// Everything is flagged before anything is destroyed, so no parent flagged here gets to
		// refuse a child.
		MarkSubtreeDying(pTask);
		pTask = pTask->Next();
	} while (pTask != pFirst);
	DestroyDyingTasks(pFirst);
}

TTask* TScheduler::CreateTask(TClass& a_rTaskClassRef, TTask* a_pParent)
{
	TASSERT(a_rTaskClassRef.IsA( &TGetClass( TTask ) ) == TTRUE);
	if (!a_rTaskClassRef.IsA(&TGetClass(TTask)))
		return TNULL;
	TTask* pTask = static_cast<TTask*>(a_rTaskClassRef.CreateObject());
	TASSERT(pTask != TNULL);
	if (pTask == TNULL)
		return TNULL;

	m_oTaskTree.InsertAtStart(pTask);
	if (a_pParent != TNULL) {
		// Insert expects an unlinked node, so the top-level link is undone first.
		m_oTaskTree.Remove(pTask, TFALSE);
		m_oTaskTree.Insert(a_pParent, pTask);
	}
	return pTask;
}

void TScheduler::SetPaused(TBOOL a_bPaused)
{
	// Pausing works by a maximum step of 0. Acting only on a change keeps a second pause from
	// saving that 0 as the value to restore.
	if (a_bPaused && !m_bPaused) {
		m_fSavedMaxDeltaTime = m_fMaxDeltaTime;
		m_fMaxDeltaTime = 0.0f;
	} else if (!a_bPaused && m_bPaused) {
		m_fMaxDeltaTime = m_fSavedMaxDeltaTime;
	}
	m_bPaused = a_bPaused;
}

void TScheduler::SetFixedDeltaTime(TBOOL a_bEnabled, TFLOAT a_fDeltaTime)
{
	m_bFixedDelta = a_bEnabled;
	m_fFixedDeltaTime = a_fDeltaTime;
}

void TScheduler::SetDebugTimeScale(TBOOL a_bEnabled, TFLOAT a_fScale)
{
	m_bTimeScale = a_bEnabled;
	if (!(a_fScale >= 0.0f))
		a_fScale = 0.0f;
	else if (a_fScale > MAX_TIME_SCALE)
		a_fScale = MAX_TIME_SCALE;
	m_fTimeScale = a_fScale;
}

TBOOL TScheduler::SetFrameLimiter(TBOOL a_bEnabled, TFLOAT a_fFixedFps)
{
	if (a_bEnabled) {
		TASSERT(a_fFixedFps > 0.0f);
		// 1 / rate would be infinite or negative: the limiter stays off.
		if (!(a_fFixedFps > 0.0f)) {
			m_bFrameLimiter = TFALSE;
			return TFALSE;
		}
		m_fMinFrameTime = 1.0f / a_fFixedFps;
	}
	m_bFrameLimiter = a_bEnabled;
	return a_bEnabled;
}

TBOOL TScheduler::SetLowMaxDeltaTime(TBOOL a_bLow)
{
	m_fMaxDeltaTime = a_bLow ? LOW_MAX_DELTA_TIME : MAX_DELTA_TIME;
	return a_bLow;
}

TBOOL TScheduler::IsTimeStepLimited() const
{
	// Exact comparison works because SetLowMaxDeltaTime assigns this same constant.
	return m_bFixedDelta || m_fMaxDeltaTime == LOW_MAX_DELTA_TIME;
}

static void DumpTasks(TTask* a_pFirst, TINT a_iDepth)
{
	TTask* pTask = a_pFirst;
	do {
		if (pTask->FirstChild() != TNULL)
			DumpTasks(pTask->FirstChild(), a_iDepth + 1);
		pTask = pTask->Next();
	} while (pTask != a_pFirst);
}

void TScheduler::DumpTaskTree()
{
	if (m_oTaskTree.ChildOfRoot() != TNULL)
		DumpTasks(m_oTaskTree.ChildOfRoot(), 0);
}

void TScheduler::SetSleepFunc(TSleepFunc a_fnSleep)
{
	s_fnSleep = a_fnSleep != TNULL ? a_fnSleep : &Win32::Sleep;
}

} // namespace Varen
