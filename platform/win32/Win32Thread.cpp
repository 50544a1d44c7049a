/*
 * Runs threads as detached pthreads, each represented by a ThreadObject that its handle and the
 * running thread share. _beginthreadex starts Entry on the new thread and waits until Entry has
 * published the thread id. Entry then waits at the start gate until the suspend count is zero or
 * the start is cancelled, calls the start routine unless cancelled, and ends in Finish, which
 * wakes the waiters. Suspend, resume and cancel act on the gate under the object's lock;
 * priorities are plain stored numbers.
 */
#include "platform/win32/Win32Thread.h"

#include <climits>
#include <pthread.h>
#include <unistd.h>

namespace Win32 {

namespace {

constexpr TUINT32 SUSPEND_FAILED = 0xFFFFFFFFu;

// START_WAITING is left once, for one of the other two, and that state is final. Changes are made
// with the object's lock held.
enum StartState
{
	START_WAITING,
	START_RUNNING,
	START_CANCELLED,
};

// Held by its handle and by its running thread; the last of the two to let go deletes it.
class ThreadObject final : public WaitableObject
{
public:
	ThreadObject(THREAD_START_ROUTINE a_fnStart, void* a_pArgument, TINT32 a_iSuspendCount)
	    : m_fnStart(a_fnStart), m_pArgument(a_pArgument), m_iSuspendCount(a_iSuspendCount)
	{
	}

	~ThreadObject() override = default;

	TUINT32 Wait(TUINT32 a_uiMilliseconds) override
	{
		Lock();
		TUINT32 uiResult = WaitLocked(a_uiMilliseconds, [this] { return m_bFinished; });
		Unlock();
		return uiResult;
	}

	void Close() override { Release(); }

	void Release()
	{
		// Acquire-release order lets the holder that deletes the object see what the other one
		// wrote before letting go.
		if (__atomic_sub_fetch(&m_iReferences, 1, __ATOMIC_ACQ_REL) == 0) delete this;
	}

	// Runs on the new thread.
	static void* Entry(void* a_pObject);

	TUINT32 WaitForThreadID()
	{
		Lock();
		WaitLocked(INFINITE, [this] { return m_uiThreadID != 0; });
		TUINT32 uiThreadID = m_uiThreadID;
		Unlock();
		return uiThreadID;
	}

	TUINT32 Suspend()
	{
		Lock();
		TUINT32 uiPrevious = SUSPEND_FAILED;
		if (m_eStart == START_WAITING) uiPrevious = TUINT32(m_iSuspendCount++);
		Unlock();
		return uiPrevious;
	}

	TUINT32 Resume()
	{
		Lock();
		TUINT32 uiPrevious = TUINT32(m_iSuspendCount);
		// With a count of 2, the first resume returns 2 and leaves the thread waiting; the second
		// returns 1 and opens the gate. At 0 the call changes nothing and returns 0.
		if (m_iSuspendCount > 0 && --m_iSuspendCount == 0) WakeAll();
		Unlock();
		return uiPrevious;
	}

	TBOOL CancelStart()
	{
		Lock();
		// A start that was already cancelled counts as success, so repeating the call gives the
		// same answer.
		TBOOL bCancelled = m_eStart != START_RUNNING;
		if (m_eStart == START_WAITING) {
			m_eStart = START_CANCELLED;
			WakeAll();
		}
		Unlock();
		return bCancelled;
	}

	// Marks the calling thread, which runs this object, as ended and lets go of it.
	void Finish();

	TINT m_iPriority = THREAD_PRIORITY_NORMAL;

private:
	THREAD_START_ROUTINE m_fnStart;
	void* m_pArgument;
	// Both references exist before the thread does, so a thread that ends at once still leaves the
	// object alive for _beginthreadex and the handle.
	TINT m_iReferences = 2;
	TINT32 m_iSuspendCount;
	StartState m_eStart = START_WAITING;
	TUINT32 m_uiThreadID = 0;
	TBOOL m_bFinished = TFALSE;
};

// What GetCurrentThread hands out: a thread cannot wait for its own end.
class CurrentThreadHandle final : public KernelObject
{
public:
	TUINT32 Wait(TUINT32) override { return WAIT_FAILED; }
	void Close() override {}
};

CurrentThreadHandle s_oCurrentThreadHandle;

thread_local ThreadObject* t_pCurrentThread = TNULL;
// The priority of a thread not started through _beginthreadex (the main thread).
thread_local TINT t_iForeignThreadPriority = THREAD_PRIORITY_NORMAL;

void* ThreadObject::Entry(void* a_pObject)
{
	ThreadObject* pThread = static_cast<ThreadObject*>(a_pObject);
	t_pCurrentThread = pThread;

	pThread->Lock();
	// Zero means the id is not known yet; the wake-up below releases WaitForThreadID.
	pThread->m_uiThreadID = TUINT32(gettid());
	pThread->WakeAll();
	pThread->WaitLocked(INFINITE, [pThread] {
		return pThread->m_iSuspendCount == 0 || pThread->m_eStart == START_CANCELLED;
	});
	TBOOL bRun = pThread->m_eStart != START_CANCELLED;
	// Set under the lock that covered the test: a cancel either came earlier and stops the
	// routine, or finds START_RUNNING and returns false.
	if (bRun) pThread->m_eStart = START_RUNNING;
	pThread->Unlock();

	if (bRun) pThread->m_fnStart(pThread->m_pArgument);
	// A routine that calls _endthreadex has finished there and does not come back, so the thread's
	// reference is dropped once.
	pThread->Finish();
	return TNULL;
}

void ThreadObject::Finish()
{
	t_pCurrentThread = TNULL;
	Lock();
	m_bFinished = TTRUE;
	WakeAll();
	Unlock();
	// Must come last, as it may delete the object; the lock is already released by then.
	Release();
}

ThreadObject* AsThread(HANDLE a_hThread)
{
	return a_hThread != TNULL ? dynamic_cast<ThreadObject*>(static_cast<KernelObject*>(a_hThread)) : TNULL;
}

// Where the priority of a_hThread is kept; null for a handle that is no thread.
TINT* PriorityOf(HANDLE a_hThread)
{
	// The pseudo handle is no ThreadObject, so AsThread would give null for it; it has to be
	// recognised first.
	if (a_hThread == GetCurrentThread())
		return t_pCurrentThread != TNULL ? &t_pCurrentThread->m_iPriority : &t_iForeignThreadPriority;
	ThreadObject* pThread = AsThread(a_hThread);
	return pThread != TNULL ? &pThread->m_iPriority : TNULL;
}

size_t StackSize(TUINT32 a_uiRequested)
{
	size_t uiPage = size_t(sysconf(_SC_PAGESIZE));
	size_t uiSize = a_uiRequested < size_t(PTHREAD_STACK_MIN) ? size_t(PTHREAD_STACK_MIN) : a_uiRequested;
	// Rounds up to whole pages: with pages of 4096 bytes, 100000 becomes 25 pages, or 102400
	// bytes. The minimum is applied first because pthreads refuses smaller stacks.
	return (uiSize + uiPage - 1) / uiPage * uiPage;
}

} // namespace

HANDLE _beginthreadex(void* /*a_pSecurity*/, TUINT32 a_uiStackSize, THREAD_START_ROUTINE a_fnStart,
                      void* a_pArgument, TUINT32 a_uiInitFlags, TUINT32* a_puiThreadID)
{
	TINT32 iSuspendCount = (a_uiInitFlags & CREATE_SUSPENDED) ? 1 : 0;
	ThreadObject* pThread = new ThreadObject(a_fnStart, a_pArgument, iSuspendCount);
	if (pThread == TNULL) return TNULL;

	pthread_attr_t oAttr;
	pthread_attr_init(&oAttr);
	// Nobody joins the thread; its end is learned through m_bFinished instead.
	pthread_attr_setdetachstate(&oAttr, PTHREAD_CREATE_DETACHED);
	if (a_uiStackSize != 0) pthread_attr_setstacksize(&oAttr, StackSize(a_uiStackSize));
	pthread_t oThread;
	int iError = pthread_create(&oThread, &oAttr, ThreadObject::Entry, pThread);
	pthread_attr_destroy(&oAttr);
	if (iError != 0) {
		// Entry did not run, so nothing else holds the second reference and the object is deleted
		// without counting down.
		delete pThread;
		return TNULL;
	}

	TUINT32 uiThreadID = pThread->WaitForThreadID();
	if (a_puiThreadID != TNULL) *a_puiThreadID = uiThreadID;
	return static_cast<KernelObject*>(pThread);
}

void _endthreadex(TUINT32 /*a_uiExitCode*/)
{
	if (t_pCurrentThread != TNULL) t_pCurrentThread->Finish();
	pthread_exit(TNULL);
}

TUINT32 SuspendThread(HANDLE a_hThread)
{
	ThreadObject* pThread = AsThread(a_hThread);
	return pThread != TNULL ? pThread->Suspend() : SUSPEND_FAILED;
}

TUINT32 ResumeThread(HANDLE a_hThread)
{
	ThreadObject* pThread = AsThread(a_hThread);
	return pThread != TNULL ? pThread->Resume() : SUSPEND_FAILED;
}

TBOOL CancelThreadStart(HANDLE a_hThread)
{
	ThreadObject* pThread = AsThread(a_hThread);
	return pThread != TNULL && pThread->CancelStart();
}

TBOOL SetThreadPriority(HANDLE a_hThread, TINT a_iPriority)
{
	TBOOL bKnown = a_iPriority == THREAD_PRIORITY_IDLE || a_iPriority == THREAD_PRIORITY_TIME_CRITICAL ||
	               (a_iPriority >= THREAD_PRIORITY_LOWEST && a_iPriority <= THREAD_PRIORITY_HIGHEST);
	TINT* pPriority = PriorityOf(a_hThread);
	if (!bKnown || pPriority == TNULL) return TFALSE;
	// Atomic because one thread may set the priority while another reads it.
	__atomic_store_n(pPriority, a_iPriority, __ATOMIC_RELAXED);
	return TTRUE;
}

TINT GetThreadPriority(HANDLE a_hThread)
{
	TINT* pPriority = PriorityOf(a_hThread);
	return pPriority != TNULL ? __atomic_load_n(pPriority, __ATOMIC_RELAXED) : THREAD_PRIORITY_ERROR_RETURN;
}

HANDLE GetCurrentThread()
{
	return static_cast<KernelObject*>(&s_oCurrentThreadHandle);
}

TUINT32 GetCurrentThreadId()
{
	return TUINT32(gettid());
}

} // namespace Win32
