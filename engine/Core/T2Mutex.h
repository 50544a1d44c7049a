#pragma once
// One recursive mutex behind a handle, set up and torn down by explicit calls. Taking a free
// mutex costs one atomic exchange and no call; a waiter sleeps in the kernel. A mutex whose
// owner thread ends while holding it is released and handed to the next taker as abandoned.

#include <cstddef>

#include "engine/Core/TTypes.h"

namespace Varen {

// What a handle points at; only T2Mutex reads or writes it.
struct alignas(64) T2MutexState
{
	TUINT32 m_uiWord;   // futex word: 0 free, 1 held, 2 held and a waiter may sleep
	TUINT32 m_uiDepth;  // written by the owner only
	TUINT64 m_uiOwner;  // number of the owning thread; 0 while free
	TBOOL m_bAbandoned; // the owner ended holding it; told to the next taker
	T2MutexState* m_pNext; // every live state, for threads that end holding one
	T2MutexState* m_pPrev;
};

// The calling thread's number for T2Mutex; 0 until it first locks or unlocks.
extern __thread TUINT64 t_uiT2MutexThread;

struct T2Mutex
{
	enum : TUINT32
	{
		T2MUTEX_DONTWAIT = 1,
	};

	void* m_hHandle;

	// Whether a handle was created.
	TBOOL operator!=(std::nullptr_t) const { return m_hHandle != TNULL; }

	static TBOOL Create(T2Mutex* a_pMutex);
	static TBOOL Destroy(T2Mutex* a_pMutex);
	// Waits without limit, or with T2MUTEX_DONTWAIT only tests. False for a time-out or an
	// abandoned mutex (which the caller then holds, as with a normal acquisition).
	static TBOOL Lock(T2Mutex* a_pMutex, TUINT32 a_uiFlags = 0)
	{
		T2MutexState* pState = static_cast<T2MutexState*>(a_pMutex->m_hHandle);
		TUINT32 uiFree = 0;
		if (pState != TNULL && t_uiT2MutexThread != 0 &&
		    __atomic_compare_exchange_n(&pState->m_uiWord, &uiFree, 1, TFALSE, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
			__atomic_store_n(&pState->m_uiOwner, t_uiT2MutexThread, __ATOMIC_RELAXED);
			pState->m_uiDepth = 1;
			return !pState->m_bAbandoned || TakeAbandoned(pState);
		}
		return LockSlow(a_pMutex, a_uiFlags);
	}
	// False when the calling thread does not hold the mutex.
	static TBOOL Unlock(T2Mutex* a_pMutex)
	{
		T2MutexState* pState = static_cast<T2MutexState*>(a_pMutex->m_hHandle);
		if (pState == TNULL || t_uiT2MutexThread == 0 ||
		    __atomic_load_n(&pState->m_uiOwner, __ATOMIC_RELAXED) != t_uiT2MutexThread)
			return UnlockSlow(a_pMutex);
		if (--pState->m_uiDepth == 0) {
			__atomic_store_n(&pState->m_uiOwner, 0, __ATOMIC_RELAXED);
			if (__atomic_exchange_n(&pState->m_uiWord, 0, __ATOMIC_RELEASE) == 2) WakeOne(pState);
		}
		return TTRUE;
	}

private:
	// A mutex held already, by this thread or another, or not created, or a thread that
	// has no number yet.
	static TBOOL LockSlow(T2Mutex* a_pMutex, TUINT32 a_uiFlags);
	// A mutex not created, or not held by this thread: false.
	static TBOOL UnlockSlow(T2Mutex* a_pMutex);
	static void WakeOne(T2MutexState* a_pState);
	// Clears the mark of an abandoned mutex just taken; false.
	static TBOOL TakeAbandoned(T2MutexState* a_pState);
};

} // namespace Varen
