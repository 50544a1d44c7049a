/*
 * Runs worker threads on the Win32 calls and lists the registered ones in a manager guarded by one
 * lock. Create makes the thread suspended, records and registers it, then lets it go; ThreadProc
 * runs Main and ends through Exit. A thread finishes by itself in Exit or is stopped by its owner
 * in Destroy, and the two may race. Both take the handle with an atomic exchange, so just one of
 * them gets it and closes it.
 */
#include "engine/Platform/Windows/TThread.h"

#include <cstddef>

#include "engine/Core/TDebug.h"
#include "platform/win32/Win32Thread.h"
#include "platform/win32/Win32Time.h"

namespace Varen {

namespace {

constexpr TBOOL FALSE = TFALSE;

TThreadManager s_oThreadManager;

// Destroy and the destructor both come here for the same thread, so Remove has to accept a node
// that is already unlinked. Without a manager, as after its destruction at program exit, the node
// is unlinked without a lock.
void Unregister(TThread* a_pThread)
{
	TThreadManager* pManager = TThreadManager::GetThreadManager();
	if (pManager != TNULL)
		pManager->RemoveThread(a_pThread);
	else
		a_pThread->Remove();
}

} // namespace

// Constant initialisation comes before the constructor of s_oThreadManager runs, so this null does
// not wipe the pointer it sets.
TThreadManager* TThreadManager::s_pThreadManager = TNULL;

TThread::TThread() : m_hThreadHnd(TNULL), m_iThreadID(-1), m_bStopRequested(TFALSE)
{
}

TThread::~TThread()
{
	Unregister(this);
}

void TThread::RequestStop()
{
	// Pairs with the acquire load in IsStopRequested: a body that sees the request also sees what
	// the requester wrote before it.
	m_bStopRequested.store(TTRUE, std::memory_order_release);
}

TBOOL TThread::Create(TUINT32 a_uiStackSize, TINT a_iPriority, TUINT32 a_uiFlags)
{
	TASSERT(GetHandle() == TNULL);
	if (GetHandle() != TNULL) return TFALSE;

	m_iThreadID = -1;
	m_bStopRequested = TFALSE;
	TUINT32 uiThreadID = 0;
	// Suspended whatever the flags say, so that the id and the list entry are in place before Main
	// can run; Exit compares that id with the running thread's.
	void* hThreadHnd = Win32::_beginthreadex(TNULL, a_uiStackSize, ThreadProc, this, Win32::CREATE_SUSPENDED, &uiThreadID);
	m_hThreadHnd = hThreadHnd;
	TASSERT(m_hThreadHnd != NULL);
	if (hThreadHnd == TNULL) return TFALSE;
	m_iThreadID = TINT32(uiThreadID);

	TBOOL bResult = Win32::SetThreadPriority(hThreadHnd, a_iPriority);
	TASSERT(bResult != FALSE);

	TThreadManager::GetThreadManager()->AddThread(this);
	if (a_uiFlags & TTHREAD_CREATE_SUSPENDED) return TTRUE;

	// From here the body may finish and its owner may delete the object, so only the local handle
	// is used.
	TUINT32 iResult = Win32::ResumeThread(hThreadHnd);
	TASSERT(iResult != 0xffffffff);
	return TTRUE;
}

TBOOL TThread::Destroy()
{
	if (GetHandle() == TNULL) return TFALSE;
	TASSERT(m_iThreadID != TINT32(Win32::GetCurrentThreadId()));
	// A thread waiting for its own end would never wake.
	if (m_iThreadID == TINT32(Win32::GetCurrentThreadId())) return TFALSE;

	// The thread may have let go of its handle on its way out since the test above.
	void* hThreadHnd = m_hThreadHnd.exchange(TNULL);
	if (hThreadHnd == TNULL) return TFALSE;

	// The handle is already taken, so an Exit running now finds null and leaves the closing to
	// this function. The call is virtual, which lets an override wake a blocked body before the
	// wait.
	RequestStop();
	Win32::CancelThreadStart(hThreadHnd);
	TUINT32 uiResult = Win32::WaitForSingleObject(hThreadHnd, Win32::INFINITE);
	TASSERT(uiResult == Win32::WAIT_OBJECT_0);
	TBOOL bResult = Win32::CloseHandle(hThreadHnd);
	TASSERT(bResult != FALSE);

	Unregister(this);
	// Cleared only after the wait, because Exit returns early when the id no longer matches its
	// thread.
	m_iThreadID = -1;
	return TTRUE;
}

TBOOL TThread::Suspend()
{
	TASSERT(m_hThreadHnd != NULL);
	// The call returns the previous suspend count, so 0 is a success and only 0xffffffff a
	// failure.
	return Win32::SuspendThread(GetHandle()) != 0xffffffff;
}

TBOOL TThread::Resume()
{
	TASSERT(m_hThreadHnd != NULL);
	return Win32::ResumeThread(GetHandle()) != 0xffffffff;
}

TBOOL TThread::SetPriority(TINT a_iPriority)
{
	return SetPriority(GetHandle(), a_iPriority);
}

TBOOL TThread::GetPriority(TINT& a_riPriority)
{
	return GetPriority(GetHandle(), a_riPriority);
}

TUINT32 TThread::ThreadProc(void* a_pThread)
{
	TThread* pThread = static_cast<TThread*>(a_pThread);
	pThread->Main();
	Exit(pThread);
	return 0;
}

void TThread::Exit(TThread* a_pThread)
{
	TASSERT(a_pThread->m_iThreadID == TINT32(Win32::GetCurrentThreadId()));
	if (a_pThread->m_iThreadID != TINT32(Win32::GetCurrentThreadId())) return;

	// Leaving the list comes before giving up the handle, so FindThread cannot hand out an object
	// that its owner has since deleted.
	Unregister(a_pThread);
	a_pThread->m_iThreadID = -1;
	// Last touch of the object: its owner may delete it once the handle is gone.
	void* hThreadHnd = a_pThread->m_hThreadHnd.exchange(TNULL);
	// Null means Destroy took the handle and closes it after its wait.
	if (hThreadHnd != TNULL) {
		TBOOL bResult = Win32::CloseHandle(hThreadHnd);
		TASSERT(bResult != FALSE);
	}
	Win32::_endthreadex(0);
}

void TThread::ExitCurrentThread()
{
	TThread* pThread = TThreadManager::GetThreadManager()->FindThread(TINT32(Win32::GetCurrentThreadId()));
	TASSERT(pThread != TNULL);
	if (pThread != TNULL) Exit(pThread);
}

TBOOL TThread::SetPriority(void* a_hThreadHnd, TINT a_iPriority)
{
	TASSERT(a_hThreadHnd != NULL);
	TBOOL bResult = Win32::SetThreadPriority(a_hThreadHnd, a_iPriority);
	TASSERT(bResult != FALSE);
	return TTRUE;
}

TBOOL TThread::GetPriority(void* a_hThreadHnd, TINT& a_riPriority)
{
	using Win32::THREAD_PRIORITY_ERROR_RETURN;
	TASSERT(a_hThreadHnd != NULL);
	TINT iPriority = Win32::GetThreadPriority(a_hThreadHnd);
	TASSERT(iPriority != THREAD_PRIORITY_ERROR_RETURN);
	a_riPriority = iPriority;
	return TTRUE;
}

TBOOL TThread::SetCurrentThreadPriority(TINT a_iPriority)
{
	// Works on the calling thread's own handle, so the thread need not be a TThread.
	return SetPriority(Win32::GetCurrentThread(), a_iPriority);
}

TBOOL TThread::GetCurrentThreadPriority(TINT& a_riPriority)
{
	return GetPriority(Win32::GetCurrentThread(), a_riPriority);
}

TBOOL TThread::Yield()
{
	Win32::Sleep(0);
	return TTRUE;
}

void TThread::Sleep(TUINT32 a_uiMilliseconds)
{
	Win32::Sleep(a_uiMilliseconds);
}

TThreadManager::TThreadManager()
{
	TASSERT(s_pThreadManager == TNULL);
	// A second manager does not take the place of the program's one.
	if (s_pThreadManager == TNULL) s_pThreadManager = this;
	Win32::InitializeCriticalSection(&m_oLock);
}

TThreadManager::~TThreadManager()
{
	TASSERT(s_pThreadManager != TNULL);
	// Cleared before the lock is deleted, so a later Unregister takes the path without a manager.
	if (s_pThreadManager == this) s_pThreadManager = TNULL;
	Win32::DeleteCriticalSection(&m_oLock);
	m_oThreads.RemoveAll();
}

void TThreadManager::AddThread(TThread* a_pThread)
{
	Win32::EnterCriticalSection(&m_oLock);
	m_oThreads.InsertHead(a_pThread);
	Win32::LeaveCriticalSection(&m_oLock);
}

void TThreadManager::RemoveThread(TThread* a_pThread)
{
	Win32::EnterCriticalSection(&m_oLock);
	a_pThread->Remove();
	Win32::LeaveCriticalSection(&m_oLock);
}

TThread* TThreadManager::FindThread(TINT32 a_iThreadID)
{
	Win32::EnterCriticalSection(&m_oLock);
	TThread* pFound = TNULL;
	for (auto it = m_oThreads.Begin(); it != m_oThreads.End(); ++it) {
		if (it->GetThreadID() == a_iThreadID) {
			pFound = it.Get();
			break;
		}
	}
	Win32::LeaveCriticalSection(&m_oLock);
	// The lock no longer protects the result, so the caller must know the thread outlives its use,
	// as ExitCurrentThread does by looking up itself.
	return pFound;
}

} // namespace Varen
