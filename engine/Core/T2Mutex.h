#pragma once
// One recursive mutex behind a handle, set up and torn down by explicit calls. Taking a free
// mutex costs one atomic exchange and no system call; a waiter sleeps in the kernel. A mutex
// whose owner thread ends while holding it is released and handed to the next taker as
// abandoned.

#include <cstddef>

#include "engine/Core/TTypes.h"

namespace Varen {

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
	static TBOOL Lock(T2Mutex* a_pMutex, TUINT32 a_uiFlags = 0);
	// False when the calling thread does not hold the mutex.
	static TBOOL Unlock(T2Mutex* a_pMutex);
};

} // namespace Varen
