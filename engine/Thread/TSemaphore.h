#pragma once
// A counting semaphore with a maximum. Set up and torn down by Create and Destroy, not by
// construction.

#include "engine/Core/TTypes.h"

namespace Varen {

class TSemaphore
{
public:
	TSemaphore() : m_hSemaHnd(TNULL) {}

	TSemaphore(const TSemaphore&) = delete;
	TSemaphore& operator=(const TSemaphore&) = delete;

	// False, with no semaphore made, unless 0 <= a_iInitCount <= a_iMaxCount and 0 < a_iMaxCount.
	TBOOL Create(TINT a_iInitCount, TINT a_iMaxCount);
	// True when the handle was closed; the handle is cleared in every case.
	TBOOL Destroy();
	// Raises the count by one; false when it is at its maximum.
	TBOOL Signal();
	// Takes one unit, waiting without limit for one.
	TBOOL Wait();
	// Takes one unit only when one is there at once.
	TBOOL Poll();

private:
	void* m_hSemaHnd;
};

} // namespace Varen
