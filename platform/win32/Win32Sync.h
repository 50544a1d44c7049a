#pragma once
// Stand-in for the Win32 synchronisation objects the engine uses: unnamed mutexes with
// Win32 semantics (recursive for the owner; a mutex whose owner thread ended is handed to
// the next waiter as abandoned), counting semaphores with a maximum, and critical sections.
// Threads (Win32Thread.h) are handles of the same kind.

#include <cstddef>
#include <ctime>
#include <pthread.h>

#include "engine/Core/TTypes.h"

namespace Win32 {

typedef void* HANDLE;

constexpr TUINT32 INFINITE = 0xFFFFFFFFu;
constexpr TUINT32 WAIT_OBJECT_0 = 0x00000000u;
constexpr TUINT32 WAIT_ABANDONED = 0x00000080u;
constexpr TUINT32 WAIT_TIMEOUT = 0x00000102u;
constexpr TUINT32 WAIT_FAILED = 0xFFFFFFFFu;

// An unnamed mutex that nobody holds; null on failure.
HANDLE CreateMutexA();
TBOOL ReleaseMutex(HANDLE a_hMutex);

// An unnamed semaphore; null unless 0 <= a_iInitialCount <= a_iMaximumCount and 0 < a_iMaximumCount.
HANDLE CreateSemaphoreA(TINT32 a_iInitialCount, TINT32 a_iMaximumCount);
// Raises the count by a_iReleaseCount; fails, changing nothing, when that would pass the
// maximum. a_piPreviousCount (may be null) receives the count before.
TBOOL ReleaseSemaphore(HANDLE a_hSemaphore, TINT32 a_iReleaseCount, TINT32* a_piPreviousCount);

// Mutex: acquires it. Semaphore: takes one unit. Thread: waits for its end.
TUINT32 WaitForSingleObject(HANDLE a_hObject, TUINT32 a_uiMilliseconds);
TBOOL CloseHandle(HANDLE a_hObject);

// Recursive for the owning thread.
struct CRITICAL_SECTION
{
	pthread_mutex_t m_oMutex;
};

void InitializeCriticalSection(CRITICAL_SECTION* a_pSection);
void DeleteCriticalSection(CRITICAL_SECTION* a_pSection);
void EnterCriticalSection(CRITICAL_SECTION* a_pSection);
void LeaveCriticalSection(CRITICAL_SECTION* a_pSection);

// Test seam: the next a_iCount handle creations (mutex, semaphore, thread) fail as if the
// system had refused them.
void FailNextCreations(TINT a_iCount);

// What every handle points at. The objects live in the C run time's heap, like the operating
// system's own, so that the memory manager's mutex exists before the manager does.
class KernelObject
{
public:
	// Null while an injected failure is pending or when the C run time has no memory.
	static void* operator new(std::size_t a_uiSize) noexcept;
	static void operator delete(void* a_pMemory) noexcept;

	virtual TUINT32 Wait(TUINT32 a_uiMilliseconds) = 0;
	// Gives up the handle's hold on the object.
	virtual void Close() { delete this; }

protected:
	virtual ~KernelObject() = default;
};

// A kernel object whose state is guarded by one lock; waiters sleep until a change.
class WaitableObject : public KernelObject
{
protected:
	WaitableObject();
	~WaitableObject() override;

	void Lock() { pthread_mutex_lock(&m_oLock); }
	void Unlock() { pthread_mutex_unlock(&m_oLock); }
	void WakeAll() { pthread_cond_broadcast(&m_oChanged); }

	// With the lock held: sleeps until a_fnReady() holds or the time is up.
	template <class READY>
	TUINT32 WaitLocked(TUINT32 a_uiMilliseconds, READY a_fnReady)
	{
		timespec oDeadline = DeadlineAfter(a_uiMilliseconds);
		TBOOL bTimeUp = (a_uiMilliseconds == 0);
		while (!a_fnReady()) {
			if (bTimeUp) return WAIT_TIMEOUT;
			bTimeUp = !SleepUntil(a_uiMilliseconds == INFINITE ? TNULL : &oDeadline);
		}
		return WAIT_OBJECT_0;
	}

private:
	static timespec DeadlineAfter(TUINT32 a_uiMilliseconds);
	// False once the deadline (none when null) has passed.
	TBOOL SleepUntil(const timespec* a_pDeadline);

	pthread_mutex_t m_oLock;
	pthread_cond_t m_oChanged;
};

} // namespace Win32
