#pragma once
// The block allocator that every allocator-managed heap runs inside its block: boundary-tag
// chunks with footers naming their owning state, small bins, tree bins, a top chunk, added
// segments and direct mappings of large chunks. No locking of its own.

#include "engine/Core/TTypes.h"

namespace Varen {

typedef void* mspace;

// The published statistics record followed by the two values the engine adds.
struct TMallInfo
{
	TUINT32 arena;    // bytes obtained from the system, block included
	TUINT32 ordblks;  // free chunks, the top chunk counted
	TUINT32 smblks;
	TUINT32 hblks;
	TUINT32 hblkhd;   // bytes in chunks mapped on their own
	TUINT32 usmblks;  // maximum footprint
	TUINT32 fsmblks;
	TUINT32 uordblks; // bytes in use
	TUINT32 fordblks; // free bytes
	TUINT32 keepcost; // releasable top bytes
	TUINT32 largestfree;
	TUINT32 inusechunks;
};

mspace create_mspace_with_base(void* a_pBase, TUINT32 a_uiCapacity, TINT a_iLocked);
TUINT32 destroy_mspace(mspace a_pMSpace);
void* mspace_malloc(mspace a_pMSpace, TUINT32 a_uiBytes);
void* mspace_calloc(mspace a_pMSpace, TUINT32 a_uiCount, TUINT32 a_uiSize);
void* mspace_memalign(mspace a_pMSpace, TUINT32 a_uiAlignment, TUINT32 a_uiBytes);
void* mspace_realloc(mspace a_pMSpace, void* a_pMem, TUINT32 a_uiBytes);
void* mspace_realloc_aligned(mspace a_pMSpace, void* a_pMem, TUINT32 a_uiBytes, TUINT32 a_uiAlignment);
void mspace_free(mspace a_pMSpace, void* a_pMem);
TMallInfo mspace_mallinfo(mspace a_pMSpace);
mspace mspace_owner(const void* a_pMem);
// Bytes a caller may use in a block (chunk size less the overhead).
TUINT32 mspace_usable_size(const void* a_pMem);

} // namespace Varen
