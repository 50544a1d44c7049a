/*
 * Turns both failure notifications into one error log line, then returns.
 */
#include "engine/Core/TMemoryListener.h"

#include "engine/Varen/TUtil.h"

namespace Varen {

TMemoryListener::~TMemoryListener() = default;

void TMemoryListener::CannotAllocate(TUINT32 a_uiSize)
{
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "TMemoryListener: memory allocation failure (%u bytes)", a_uiSize);
}

// The qualified call skips virtual dispatch, so a subclass's CannotAllocate is not run.
void TMemoryListener::AllocationFailure(TUINT32 a_uiSize) { TMemoryListener::CannotAllocate(a_uiSize); }

} // namespace Varen
