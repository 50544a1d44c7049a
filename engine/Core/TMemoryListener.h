#pragma once
// Receives the physics kit's out-of-memory notifications; the physics manager hands one to
// the kit's memory system.

#include "engine/Core/TTypes.h"

namespace Varen {

class TMemoryListener
{
public:
	virtual ~TMemoryListener();

	// The kit could not make an allocation of a_uiSize bytes.
	virtual void CannotAllocate(TUINT32 a_uiSize);
	// The kit's memory system has failed to satisfy a request.
	virtual void AllocationFailure(TUINT32 a_uiSize);
};

} // namespace Varen
