#pragma once
// Blocks for decoded pictures. A freed block is kept for the next picture of its size (up to
// a few blocks and MOVIE_FRAME_CACHE_BYTES in all, for every movie of the process), so that a
// playing movie does not map and fault in fresh memory for every frame. Thread-safe. Off
// under AddressSanitizer.

#include <cstddef>

namespace MovieDecoder {

constexpr size_t MOVIE_FRAME_CACHE_BLOCKS = 8;
constexpr size_t MOVIE_FRAME_CACHE_BYTES = 16u << 20;

// Null when out of memory.
void* AllocateFrameBlock(size_t a_uiSize);
// Null does nothing.
void FreeFrameBlock(void* a_pBlock);

} // namespace MovieDecoder
