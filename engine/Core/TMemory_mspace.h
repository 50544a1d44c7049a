#pragma once
// The block allocator that every allocator-managed heap runs inside its block: boundary-tag
// chunks with footers naming their owning state, small bins, tree bins, a top chunk, added
// segments and direct mappings of large chunks. No locking of its own.

#include "engine/Core/TTypes.h"

namespace Varen {

typedef void* mspace;

// Chunk geometry of the 64-bit build: chunks are 16-aligned, an in-use chunk carries a
// 16-byte header (previous foot, head) and its footer lies in the next chunk's first word.
constexpr TUINT32 MSPACE_ALIGNMENT = 16;
constexpr TUINT32 MSPACE_CHUNK_OVERHEAD = 16;
constexpr TUINT32 MSPACE_MIN_CHUNK = 32;
// The chunk holding the allocator state at the start of its area (the bytes a fresh heap
// reports as used when the area starts 16-aligned).
constexpr TUINT32 MSPACE_STATE_SIZE = 1248;
// Freed chunks up to this size (requests up to 1024 bytes) wait, at most MSPACE_QUICK_DEPTH
// of each size, for the next request of their size before they are merged into the bins.
constexpr TUINT32 MSPACE_QUICK_MAX_CHUNK = 1040;
constexpr TUINT32 MSPACE_QUICK_DEPTH = 16;
// The in-use chunk that holds an older segment's record at that segment's end.
constexpr TUINT32 MSPACE_SEGMENT_RECORD_SIZE = 48;
// Kept free behind the top chunk of every segment: room for a segment record and fenceposts.
constexpr TUINT32 MSPACE_TOP_FOOT = MSPACE_SEGMENT_RECORD_SIZE + MSPACE_MIN_CHUNK;
// create_mspace_with_base refuses capacities up to this.
constexpr TUINT32 MSPACE_MIN_CAPACITY = MSPACE_STATE_SIZE + MSPACE_TOP_FOOT;
// Chunks of this size or more get a mapping of their own when the heap cannot serve them.
constexpr TUINT32 MSPACE_MMAP_THRESHOLD = 262144;
constexpr TUINT32 MSPACE_TRIM_THRESHOLD = 2097152;
constexpr TUINT32 MSPACE_MAX_RELEASE_CHECK_RATE = 4095;
// System memory comes in multiples of this (Win32::GetSystemInfo).
constexpr TUINT32 MSPACE_GRANULARITY = 65536;
// A new segment holds the chunk plus this, rounded up to the granularity.
constexpr TUINT32 MSPACE_SEGMENT_PADDING = MSPACE_TOP_FOOT + MSPACE_ALIGNMENT;
// A mapping of its own holds the chunk plus this, rounded up to the granularity.
constexpr TUINT32 MSPACE_MMAP_PADDING = 4 * sizeof(void*) + MSPACE_ALIGNMENT - 1;
// Requests of this many bytes or more fail.
constexpr TUINT32 MSPACE_MAX_REQUEST = 4294967232u;

// The classic ten statistics values followed by two more: largest free block, chunks in use.
struct TMallInfo
{
	TUINT32 arena;    // bytes of the walked segments (footprint less hblkhd)
	TUINT32 ordblks;  // free chunks, the top chunk counted
	TUINT32 smblks;
	TUINT32 hblks;
	TUINT32 hblkhd;   // footprint not walked: chunks mapped on their own, segment fenceposts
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
