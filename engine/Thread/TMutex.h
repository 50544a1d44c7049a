#pragma once
// A mutex one thread at a time holds; its owner may lock it again and unlocks it as often.
// Set up and torn down by Create and Destroy, not by construction.

#include "engine/Core/TTypes.h"

namespace Varen {

class TMutex
{
public:
	enum : TUINT32
	{
		TMUTEX_DONTWAIT = 1,
	};

	TMutex() : m_Handle(TNULL) {}

	TMutex(const TMutex&) = delete;
	TMutex& operator=(const TMutex&) = delete;

	// False when the system made no mutex.
	TBOOL Create();
	// True when the handle was closed; the handle is cleared in every case.
	TBOOL Destroy();
	// Waits without limit, or with TMUTEX_DONTWAIT only tests. False for a time-out and for a
	// mutex abandoned by a thread that ended holding it (the caller then holds it).
	TBOOL Lock(TUINT32 a_uiFlags = 0);
	TBOOL Unlock();

private:
	void* m_Handle;
};

} // namespace Varen
