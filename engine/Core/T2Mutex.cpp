#include "engine/Core/T2Mutex.h"

#include <cstddef>
#include <cstdlib>
#include <linux/futex.h>
#include <new>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "engine/Core/TDebug.h"

namespace Varen {

// Never reused, also not after a fork, so a number names one thread only.
__thread TUINT64 t_uiT2MutexThread;

namespace {

constexpr TUINT32 WORD_FREE = 0;
constexpr TUINT32 WORD_HELD = 1;
constexpr TUINT32 WORD_SLEEPERS = 2; // held, and a waiter may sleep on the word

// Holders keep these mutexes briefly (the memory mutex guards one allocator call): a short
// spin saves most waits the cost of sleeping in the kernel.
constexpr TINT SPIN_TRIES = 100;

// The states live in the C run time's heap, so that the memory manager's own mutex can exist
// before the manager does; all live ones form one ring.
pthread_mutex_t s_oRingLock = PTHREAD_MUTEX_INITIALIZER;
T2MutexState s_oRing = {0, 0, 0, TFALSE, &s_oRing, &s_oRing};
TUINT64 s_uiLastThreadNumber = 0;

// Releases, as abandoned, what its thread still holds when the thread ends.
struct TThreadExit
{
	~TThreadExit();
	TBOOL m_bArmed = TFALSE;
};

thread_local TThreadExit t_oThreadExit;

TUINT64 ThisThread()
{
	if (t_uiT2MutexThread == 0) {
		t_oThreadExit.m_bArmed = TTRUE;
		t_uiT2MutexThread = __atomic_add_fetch(&s_uiLastThreadNumber, 1, __ATOMIC_RELAXED);
	}
	return t_uiT2MutexThread;
}

void FutexWait(TUINT32* a_pWord, TUINT32 a_uiExpected)
{
	syscall(SYS_futex, a_pWord, FUTEX_WAIT_PRIVATE, a_uiExpected, TNULL, TNULL, 0);
}

void FutexWakeOne(TUINT32* a_pWord)
{
	syscall(SYS_futex, a_pWord, FUTEX_WAKE_PRIVATE, 1, TNULL, TNULL, 0);
}

TBOOL TryTake(T2MutexState* a_pState)
{
	TUINT32 uiFree = WORD_FREE;
	return __atomic_compare_exchange_n(&a_pState->m_uiWord, &uiFree, WORD_HELD, TFALSE, __ATOMIC_ACQUIRE,
	                                   __ATOMIC_RELAXED);
}

void WaitForWord(T2MutexState* a_pState)
{
	for (TINT i = 0; i < SPIN_TRIES; ++i) {
		if (__atomic_load_n(&a_pState->m_uiWord, __ATOMIC_RELAXED) == WORD_FREE && TryTake(a_pState)) return;
		__builtin_ia32_pause();
	}
	// Taken with WORD_SLEEPERS, since other sleepers may remain: the release then wakes one.
	while (__atomic_exchange_n(&a_pState->m_uiWord, WORD_SLEEPERS, __ATOMIC_ACQUIRE) != WORD_FREE)
		FutexWait(&a_pState->m_uiWord, WORD_SLEEPERS);
}

TThreadExit::~TThreadExit()
{
	TUINT64 uiSelf = t_uiT2MutexThread;
	pthread_mutex_lock(&s_oRingLock);
	for (T2MutexState* pState = s_oRing.m_pNext; pState != &s_oRing; pState = pState->m_pNext) {
		if (__atomic_load_n(&pState->m_uiOwner, __ATOMIC_RELAXED) != uiSelf) continue;
		pState->m_uiDepth = 0;
		pState->m_bAbandoned = TTRUE;
		__atomic_store_n(&pState->m_uiOwner, 0, __ATOMIC_RELAXED);
		if (__atomic_exchange_n(&pState->m_uiWord, WORD_FREE, __ATOMIC_RELEASE) == WORD_SLEEPERS)
			FutexWakeOne(&pState->m_uiWord);
	}
	pthread_mutex_unlock(&s_oRingLock);
}

} // namespace

TBOOL T2Mutex::Create(T2Mutex* a_pMutex)
{
	void* pMem = TNULL;
	if (posix_memalign(&pMem, alignof(T2MutexState), sizeof(T2MutexState)) == 0) {
		T2MutexState* pState = new (pMem) T2MutexState{};
		pthread_mutex_lock(&s_oRingLock);
		pState->m_pNext = s_oRing.m_pNext;
		pState->m_pPrev = &s_oRing;
		s_oRing.m_pNext->m_pPrev = pState;
		s_oRing.m_pNext = pState;
		pthread_mutex_unlock(&s_oRingLock);
	}
	a_pMutex->m_hHandle = pMem;
	TASSERT(*a_pMutex != NULL);
	return TTRUE;
}

TBOOL T2Mutex::Destroy(T2Mutex* a_pMutex)
{
	TASSERT(*a_pMutex != NULL);
	T2MutexState* pState = static_cast<T2MutexState*>(a_pMutex->m_hHandle);
	a_pMutex->m_hHandle = TNULL;
	if (pState == TNULL) return TFALSE;
	pthread_mutex_lock(&s_oRingLock);
	pState->m_pPrev->m_pNext = pState->m_pNext;
	pState->m_pNext->m_pPrev = pState->m_pPrev;
	pthread_mutex_unlock(&s_oRingLock);
	free(pState);
	return TTRUE;
}

TBOOL T2Mutex::LockSlow(T2Mutex* a_pMutex, TUINT32 a_uiFlags)
{
	TASSERT(*a_pMutex != NULL);
	T2MutexState* pState = static_cast<T2MutexState*>(a_pMutex->m_hHandle);
	if (pState == TNULL) return TFALSE;

	TUINT64 uiSelf = ThisThread();
	// Only this thread ever stores its own number here.
	if (__atomic_load_n(&pState->m_uiOwner, __ATOMIC_RELAXED) == uiSelf) {
		++pState->m_uiDepth;
		return TTRUE;
	}
	if (!TryTake(pState)) {
		if (a_uiFlags & T2MUTEX_DONTWAIT) return TFALSE;
		WaitForWord(pState);
	}
	__atomic_store_n(&pState->m_uiOwner, uiSelf, __ATOMIC_RELAXED);
	pState->m_uiDepth = 1;
	return !pState->m_bAbandoned || TakeAbandoned(pState);
}

TBOOL T2Mutex::UnlockSlow(T2Mutex* a_pMutex)
{
	TASSERT(*a_pMutex != NULL);
	return TFALSE;
}

void T2Mutex::WakeOne(T2MutexState* a_pState)
{
	FutexWakeOne(&a_pState->m_uiWord);
}

TBOOL T2Mutex::TakeAbandoned(T2MutexState* a_pState)
{
	a_pState->m_bAbandoned = TFALSE;
	return TFALSE;
}

} // namespace Varen
