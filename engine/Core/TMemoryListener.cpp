#include "engine/Core/TMemoryListener.h"

#include "engine/Core/TDebug.h"

namespace Varen {

TMemoryListener::~TMemoryListener() = default;

void TMemoryListener::CannotAllocate(TUINT32) { TDebug_Printf("TMemoryListener: memory allocation failure\n"); }

void TMemoryListener::AllocationFailure(TUINT32) { TDebug_Printf("TMemoryListener: memory allocation failure\n"); }

} // namespace Varen
