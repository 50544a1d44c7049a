#include "engine/Core/T2Mutex.h"

#include <cstddef>
#include <cstdlib>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "engine/Core/TDebug.h"

namespace Varen {

namespace {

// What a handle points at. The state lives in the C run time's heap, so that the memory
// manager's own mutex can exist before the manager does.
struct TMutexState
{
	TUINT32 m_uiWord;   // futex word: WORD_FREE, WORD_HELD or WORD_SLEEPERS
	TUINT32 m_uiDepth;  // written by the owner only
	TUINT64 m_uiOwner;  // number of the owning thread; 0 while free
	TBOOL m_bAbandoned; // the owner ended holding it; told to the next taker
};

constexpr TUINT32 WORD_FREE = 0;
constexpr TUINT32 WORD_HELD = 1;
constexpr TUINT32 WORD_SLEEPERS = 2; // held, and a waiter may sleep on the word

// Holders keep these mutexes briefly (the memory mutex guards one allocator call): a short
// spin saves most waits the cost of sleeping in the kernel.
constexpr TINT SPIN_TRIES = 100;
// Mutexes a thread can hold at once and still have released when it ends.
constexpr TINT MAX_HELD = 16;

// Trivially constructed, so reading it costs no initialisation check.
struct TThreadRecord
{
	TUINT64 m_uiNumber; // 0 until the thread first locks or unlocks; never reused
	TINT m_iHeld;
	TMutexState* m_apHeld[MAX_HELD];
};

thread_local TThreadRecord t_oThread;

// Releases, as abandoned, what its thread still holds when the thread ends.
struct TThreadExit
{
	~TThreadExit();
	TBOOL m_bArmed = TFALSE;
};

thread_local TThreadExit t_oThreadExit;

TUINT64 s_uiLastThreadNumber = 0;

TMutexState* StateOf(const T2Mutex* a_pMutex)
{
	return static_cast<TMutexState*>(a_pMutex->m_hHandle);
}

__attribute__((noinline)) TUINT64 NumberThisThread()
{
	t_oThreadExit.m_bArmed = TTRUE;
	t_oThread.m_uiNumber = __atomic_add_fetch(&s_uiLastThreadNumber, 1, __ATOMIC_RELAXED);
	return t_oThread.m_uiNumber;
}

inline TUINT64 ThisThread()
{
	TUINT64 uiNumber = t_oThread.m_uiNumber;
	return uiNumber != 0 ? uiNumber : NumberThisThread();
}

void FutexWait(TUINT32* a_pWord, TUINT32 a_uiExpected)
{
	syscall(SYS_futex, a_pWord, FUTEX_WAIT_PRIVATE, a_uiExpected, TNULL, TNULL, 0);
}

void FutexWakeOne(TUINT32* a_pWord)
{
	syscall(SYS_futex, a_pWord, FUTEX_WAKE_PRIVATE, 1, TNULL, TNULL, 0);
}

__attribute__((noinline)) void WaitForWord(TMutexState* a_pState)
{
	for (TINT i = 0; i < SPIN_TRIES; ++i) {
		TUINT32 uiFree = WORD_FREE;
		if (__atomic_load_n(&a_pState->m_uiWord, __ATOMIC_RELAXED) == WORD_FREE &&
		    __atomic_compare_exchange_n(&a_pState->m_uiWord, &uiFree, WORD_HELD, TFALSE, __ATOMIC_ACQUIRE,
		                                __ATOMIC_RELAXED))
			return;
		__builtin_ia32_pause();
	}
	// Taken with WORD_SLEEPERS, since other sleepers may remain: the release then wakes one.
	while (__atomic_exchange_n(&a_pState->m_uiWord, WORD_SLEEPERS, __ATOMIC_ACQUIRE) != WORD_FREE)
		FutexWait(&a_pState->m_uiWord, WORD_SLEEPERS);
}

void ReleaseWord(TMutexState* a_pState)
{
	__atomic_store_n(&a_pState->m_uiOwner, 0, __ATOMIC_RELAXED);
	if (__atomic_exchange_n(&a_pState->m_uiWord, WORD_FREE, __ATOMIC_RELEASE) == WORD_SLEEPERS)
		FutexWakeOne(&a_pState->m_uiWord);
}

void NoteHeld(TMutexState* a_pState)
{
	TThreadRecord& rThread = t_oThread;
	if (rThread.m_iHeld < MAX_HELD) rThread.m_apHeld[rThread.m_iHeld++] = a_pState;
}

void ForgetHeld(TMutexState* a_pState)
{
	TThreadRecord& rThread = t_oThread;
	for (TINT i = rThread.m_iHeld - 1; i >= 0; --i) {
		if (rThread.m_apHeld[i] != a_pState) continue;
		rThread.m_apHeld[i] = rThread.m_apHeld[--rThread.m_iHeld];
		return;
	}
}

TThreadExit::~TThreadExit()
{
	TThreadRecord& rThread = t_oThread;
	while (rThread.m_iHeld > 0) {
		TMutexState* pState = rThread.m_apHeld[--rThread.m_iHeld];
		pState->m_uiDepth = 0;
		pState->m_bAbandoned = TTRUE;
		ReleaseWord(pState);
	}
}

} // namespace

TBOOL T2Mutex::Create(T2Mutex* a_pMutex)
{
	a_pMutex->m_hHandle = calloc(1, sizeof(TMutexState));
	TASSERT(*a_pMutex != NULL);
	return TTRUE;
}

TBOOL T2Mutex::Destroy(T2Mutex* a_pMutex)
{
	TASSERT(*a_pMutex != NULL);
	TBOOL bClosed = a_pMutex->m_hHandle != TNULL;
	free(a_pMutex->m_hHandle);
	a_pMutex->m_hHandle = TNULL;
	return bClosed;
}

TBOOL T2Mutex::Lock(T2Mutex* a_pMutex, TUINT32 a_uiFlags)
{
	TASSERT(*a_pMutex != NULL);
	TMutexState* pState = StateOf(a_pMutex);
	if (pState == TNULL) return TFALSE;

	TUINT64 uiSelf = ThisThread();
	// Only this thread ever stores its own number here.
	if (__atomic_load_n(&pState->m_uiOwner, __ATOMIC_RELAXED) == uiSelf) {
		++pState->m_uiDepth;
		return TTRUE;
	}
	TUINT32 uiFree = WORD_FREE;
	if (!__atomic_compare_exchange_n(&pState->m_uiWord, &uiFree, WORD_HELD, TFALSE, __ATOMIC_ACQUIRE,
	                                 __ATOMIC_RELAXED)) {
		if (a_uiFlags & T2MUTEX_DONTWAIT) return TFALSE;
		WaitForWord(pState);
	}
	__atomic_store_n(&pState->m_uiOwner, uiSelf, __ATOMIC_RELAXED);
	pState->m_uiDepth = 1;
	NoteHeld(pState);
	if (pState->m_bAbandoned) {
		pState->m_bAbandoned = TFALSE;
		return TFALSE;
	}
	return TTRUE;
}

TBOOL T2Mutex::Unlock(T2Mutex* a_pMutex)
{
	TASSERT(*a_pMutex != NULL);
	TMutexState* pState = StateOf(a_pMutex);
	if (pState == TNULL || __atomic_load_n(&pState->m_uiOwner, __ATOMIC_RELAXED) != ThisThread()) return TFALSE;
	if (--pState->m_uiDepth != 0) return TTRUE;
	ForgetHeld(pState);
	ReleaseWord(pState);
	return TTRUE;
}

} // namespace Varen
