/*
 * Implements the mutex, semaphore and critical-section calls over pthreads. A handle is a
 * KernelObject seen as void*: the release calls turn it back with a checked cast, so a handle of
 * the wrong kind is refused, while WaitForSingleObject and CloseHandle go through the virtual Wait
 * and Close. Mutexes rest directly on a pthread mutex; semaphores use the lock and condition
 * variable of WaitableObject, whose sleeping half is defined here. Timed waits of both kinds share
 * one deadline calculation on the monotonic clock.
 */
#include "platform/win32/Win32Sync.h"

#include <cerrno>
#include <cstdlib>

namespace Win32 {

namespace {

constexpr TINT SPIN_TRIES = 100;
constexpr long WIN32_SYNC_NANOSECONDS_PER_SECOND = 1000000000L;

TINT s_iFailuresToInject = 0;

// The pthread timed calls want an absolute time. At 5.9 s, a wait of 1250 ms sums to 6 s and
// 1150000000 ns, which the carry turns into 7 s and 150000000 ns. One carry is enough, since both
// nanosecond parts are below a second.
timespec MonotonicDeadline(TUINT32 a_uiMilliseconds)
{
	timespec oDeadline;
	clock_gettime(CLOCK_MONOTONIC, &oDeadline);
	oDeadline.tv_sec += a_uiMilliseconds / 1000;
	oDeadline.tv_nsec += long(a_uiMilliseconds % 1000) * 1000000L;
	if (oDeadline.tv_nsec >= WIN32_SYNC_NANOSECONDS_PER_SECOND) {
		oDeadline.tv_sec += 1;
		oDeadline.tv_nsec -= WIN32_SYNC_NANOSECONDS_PER_SECOND;
	}
	return oDeadline;
}

class MutexObject final : public KernelObject
{
public:
	// Check m_bValid: a mutex the system refused is deleted at once.
	MutexObject()
	{
		pthread_mutexattr_t oAttr;
		pthread_mutexattr_init(&oAttr);
		pthread_mutexattr_settype(&oAttr, PTHREAD_MUTEX_RECURSIVE);
		// Without the robust attribute a wait on a mutex whose owner thread ended would block for
		// good instead of reporting EOWNERDEAD.
		pthread_mutexattr_setrobust(&oAttr, PTHREAD_MUTEX_ROBUST);
		m_bValid = pthread_mutex_init(&m_oMutex, &oAttr) == 0;
		pthread_mutexattr_destroy(&oAttr);
	}

	TUINT32 Wait(TUINT32 a_uiMilliseconds) override
	{
		if (a_uiMilliseconds == INFINITE) {
			// Holders keep these mutexes briefly (the memory mutex guards one allocator call):
			// a short spin saves most waits the cost of sleeping in the kernel.
			for (TINT i = 0; i < SPIN_TRIES; ++i) {
				int iError = pthread_mutex_trylock(&m_oMutex);
				// Just EBUSY keeps the spin going; success, an ended owner and an error are all
				// final answers.
				if (iError != EBUSY) return LockResult(iError);
				__builtin_ia32_pause();
			}
			return LockResult(pthread_mutex_lock(&m_oMutex));
		}
		if (a_uiMilliseconds == 0) return LockResult(pthread_mutex_trylock(&m_oMutex));

		timespec oDeadline = MonotonicDeadline(a_uiMilliseconds);
		// The clock named here must be the one MonotonicDeadline reads.
		return LockResult(pthread_mutex_clocklock(&m_oMutex, CLOCK_MONOTONIC, &oDeadline));
	}

	TBOOL Release() { return pthread_mutex_unlock(&m_oMutex) == 0; }

	TBOOL m_bValid;

private:
	~MutexObject() override
	{
		if (m_bValid) pthread_mutex_destroy(&m_oMutex);
	}

	TUINT32 LockResult(int a_iError)
	{
		switch (a_iError) {
		case 0: return WAIT_OBJECT_0;
		// The caller now holds the mutex. It has to be marked consistent before it is unlocked, or
		// later locks would fail with ENOTRECOVERABLE.
		case EOWNERDEAD: pthread_mutex_consistent(&m_oMutex); return WAIT_ABANDONED;
		case EBUSY:
		case ETIMEDOUT: return WAIT_TIMEOUT;
		default: return WAIT_FAILED;
		}
	}

	pthread_mutex_t m_oMutex;
};

class SemaphoreObject final : public WaitableObject
{
public:
	SemaphoreObject(TINT32 a_iCount, TINT32 a_iMaximum) : m_iCount(a_iCount), m_iMaximum(a_iMaximum) {}

	TUINT32 Wait(TUINT32 a_uiMilliseconds) override
	{
		Lock();
		TUINT32 uiResult = WaitLocked(a_uiMilliseconds, [this] { return m_iCount > 0; });
		// Taken under the same lock as the test, so two waiters cannot share one unit.
		if (uiResult == WAIT_OBJECT_0) m_iCount--;
		Unlock();
		return uiResult;
	}

	TBOOL Release(TINT32 a_iCount, TINT32* a_piPrevious)
	{
		Lock();
		// Subtracting keeps the check free of overflow: with 3 of at most 5 units, a release of 2
		// fits and one of 3 is refused.
		TBOOL bFits = a_iCount > 0 && a_iCount <= m_iMaximum - m_iCount;
		if (bFits) {
			if (a_piPrevious != TNULL) *a_piPrevious = m_iCount;
			m_iCount += a_iCount;
			// One release can add several units, so all waiters wake; those that find none left go
			// back to sleep.
			WakeAll();
		}
		Unlock();
		return bFits;
	}

private:
	TINT32 m_iCount;
	const TINT32 m_iMaximum;
};

KernelObject* AsObject(HANDLE a_hObject)
{
	return static_cast<KernelObject*>(a_hObject);
}

MutexObject* AsMutex(HANDLE a_hObject)
{
	return a_hObject != TNULL ? dynamic_cast<MutexObject*>(AsObject(a_hObject)) : TNULL;
}

SemaphoreObject* AsSemaphore(HANDLE a_hObject)
{
	return a_hObject != TNULL ? dynamic_cast<SemaphoreObject*>(AsObject(a_hObject)) : TNULL;
}

void InitRecursiveMutex(pthread_mutex_t* a_pMutex)
{
	pthread_mutexattr_t oAttr;
	pthread_mutexattr_init(&oAttr);
	pthread_mutexattr_settype(&oAttr, PTHREAD_MUTEX_RECURSIVE);
	pthread_mutex_init(a_pMutex, &oAttr);
	pthread_mutexattr_destroy(&oAttr);
}

} // namespace

// Because this is noexcept, a null result makes the new expression yield null without running the
// constructor.
void* KernelObject::operator new(std::size_t a_uiSize) noexcept
{
	TINT iPending = __atomic_load_n(&s_iFailuresToInject, __ATOMIC_RELAXED);
	while (iPending > 0) {
		// A failed exchange reloads iPending, so competing threads use up one injected failure
		// each and the counter does not drop below zero.
		if (__atomic_compare_exchange_n(&s_iFailuresToInject, &iPending, iPending - 1, TFALSE,
		                                __ATOMIC_RELAXED, __ATOMIC_RELAXED))
			return TNULL;
	}
	return malloc(a_uiSize);
}

void KernelObject::operator delete(void* a_pMemory) noexcept
{
	free(a_pMemory);
}

WaitableObject::WaitableObject()
{
	pthread_mutex_init(&m_oLock, TNULL);
	pthread_condattr_t oAttr;
	pthread_condattr_init(&oAttr);
	// Deadlines come from CLOCK_MONOTONIC; the condition variable would otherwise measure them
	// against the real-time clock.
	pthread_condattr_setclock(&oAttr, CLOCK_MONOTONIC);
	pthread_cond_init(&m_oChanged, &oAttr);
	pthread_condattr_destroy(&oAttr);
}

WaitableObject::~WaitableObject()
{
	pthread_cond_destroy(&m_oChanged);
	pthread_mutex_destroy(&m_oLock);
}

timespec WaitableObject::DeadlineAfter(TUINT32 a_uiMilliseconds)
{
	return MonotonicDeadline(a_uiMilliseconds);
}

TBOOL WaitableObject::SleepUntil(const timespec* a_pDeadline)
{
	if (a_pDeadline == TNULL) return pthread_cond_wait(&m_oChanged, &m_oLock) == 0;
	// A spurious wake-up also returns true, which is harmless because WaitLocked tests its
	// condition again.
	return pthread_cond_timedwait(&m_oChanged, &m_oLock, a_pDeadline) != ETIMEDOUT;
}

void FailNextCreations(TINT a_iCount)
{
	__atomic_store_n(&s_iFailuresToInject, a_iCount, __ATOMIC_RELAXED);
}

HANDLE CreateMutexA()
{
	MutexObject* pMutex = new MutexObject;
	if (pMutex != TNULL && !pMutex->m_bValid) {
		pMutex->Close();
		return TNULL;
	}
	return pMutex;
}

TBOOL ReleaseMutex(HANDLE a_hMutex)
{
	MutexObject* pMutex = AsMutex(a_hMutex);
	return pMutex != TNULL && pMutex->Release();
}

HANDLE CreateSemaphoreA(TINT32 a_iInitialCount, TINT32 a_iMaximumCount)
{
	if (a_iMaximumCount <= 0 || a_iInitialCount < 0 || a_iInitialCount > a_iMaximumCount) return TNULL;
	// Converted to the base before it becomes void*, since AsObject casts the handle straight back
	// to KernelObject.
	return static_cast<KernelObject*>(new SemaphoreObject(a_iInitialCount, a_iMaximumCount));
}

TBOOL ReleaseSemaphore(HANDLE a_hSemaphore, TINT32 a_iReleaseCount, TINT32* a_piPreviousCount)
{
	SemaphoreObject* pSemaphore = AsSemaphore(a_hSemaphore);
	return pSemaphore != TNULL && pSemaphore->Release(a_iReleaseCount, a_piPreviousCount);
}

TUINT32 WaitForSingleObject(HANDLE a_hObject, TUINT32 a_uiMilliseconds)
{
	if (a_hObject == TNULL) return WAIT_FAILED;
	return AsObject(a_hObject)->Wait(a_uiMilliseconds);
}

TBOOL CloseHandle(HANDLE a_hObject)
{
	if (a_hObject == TNULL) return TFALSE;
	// A mutex or semaphore is deleted at once, so no thread may still be waiting on it; a thread
	// object just loses the handle's reference.
	AsObject(a_hObject)->Close();
	return TTRUE;
}

void InitializeCriticalSection(CRITICAL_SECTION* a_pSection)
{
	InitRecursiveMutex(&a_pSection->m_oMutex);
}

void DeleteCriticalSection(CRITICAL_SECTION* a_pSection)
{
	pthread_mutex_destroy(&a_pSection->m_oMutex);
}

void EnterCriticalSection(CRITICAL_SECTION* a_pSection)
{
	pthread_mutex_lock(&a_pSection->m_oMutex);
}

void LeaveCriticalSection(CRITICAL_SECTION* a_pSection)
{
	pthread_mutex_unlock(&a_pSection->m_oMutex);
}

} // namespace Win32
