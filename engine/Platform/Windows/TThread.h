#pragma once
// Base of the engine's worker threads, and the manager that lists every running one so that
// a thread can be found from its operating-system id.
//
// Workers are stopped cooperatively: Destroy asks the body to return (RequestStop) and waits
// for the thread to end. Bodies that loop poll IsStopRequested; bodies that block on
// something else override RequestStop to wake themselves and call the base.

#include <atomic>

#include "engine/Core/TTypes.h"
#include "engine/Varen/TDList.h"
#include "platform/win32/Win32Sync.h"

namespace Varen {

class TThread : public TGenericDList::TNode
{
public:
	enum : TUINT32
	{
		TTHREAD_CREATE_SUSPENDED = 1,
	};

	TThread();

	virtual void Main() = 0;
	// Leaves the manager's list, under its lock. The thread must have ended.
	virtual ~TThread();

	virtual void RequestStop();
	TBOOL IsStopRequested() const { return m_bStopRequested.load(std::memory_order_acquire); }

	// Starts the thread, registered and with its id set before its body runs; left suspended
	// with TTHREAD_CREATE_SUSPENDED. False, with nothing registered, when the system refuses
	// or the thread already runs.
	TBOOL Create(TUINT32 a_uiStackSize, TINT a_iPriority, TUINT32 a_uiFlags);
	// Stops the thread and waits for its end: a thread that is still suspended never runs
	// its body. False for a thread that does not run, or when called from the thread itself.
	TBOOL Destroy();
	// Only a thread that has not begun its body can be suspended.
	TBOOL Suspend();
	TBOOL Resume();
	TBOOL SetPriority(TINT a_iPriority);
	TBOOL GetPriority(TINT& a_riPriority);

	void* GetHandle() const { return m_hThreadHnd.load(std::memory_order_acquire); }
	TINT32 GetThreadID() const { return m_iThreadID.load(std::memory_order_acquire); }

	// The entry point of every thread: Main, then Exit.
	static TUINT32 ThreadProc(void* a_pThread);
	// Ends the calling thread, which must be a_pThread; otherwise reports and returns.
	static void Exit(TThread* a_pThread);
	// Ends the calling thread, which must be a registered TThread; otherwise reports and returns.
	static void ExitCurrentThread();

	static TBOOL SetPriority(void* a_hThreadHnd, TINT a_iPriority);
	static TBOOL GetPriority(void* a_hThreadHnd, TINT& a_riPriority);
	static TBOOL SetCurrentThreadPriority(TINT a_iPriority);
	static TBOOL GetCurrentThreadPriority(TINT& a_riPriority);
	static TBOOL Yield();
	static void Sleep(TUINT32 a_uiMilliseconds);

private:
	// Written by the owner and by the thread itself as it ends; whoever takes the handle
	// closes it, and the ending thread touches the object no more once it has let go of it.
	std::atomic<void*> m_hThreadHnd;
	std::atomic<TINT32> m_iThreadID;
	std::atomic<TBOOL> m_bStopRequested;
};

class TThreadManager
{
public:
	TThreadManager();
	// Unlinks the threads still listed; none is stopped or deleted.
	~TThreadManager();

	TThreadManager(const TThreadManager&) = delete;
	TThreadManager& operator=(const TThreadManager&) = delete;

	// At the head: the most recently registered thread comes first.
	void AddThread(TThread* a_pThread);
	void RemoveThread(TThread* a_pThread);
	TThread* FindThread(TINT32 a_iThreadID);

	// The program's manager, which lives from program start to exit.
	static TThreadManager* GetThreadManager() { return s_pThreadManager; }

private:
	Win32::CRITICAL_SECTION m_oLock;
	TDList<TThread> m_oThreads;

	static TThreadManager* s_pThreadManager;
};

} // namespace Varen
