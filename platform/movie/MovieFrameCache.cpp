/*
 * Allocation scans an array of parked blocks for one of exactly the asked size and falls back to
 * malloc; freeing parks the block if the limits allow and otherwise returns it to the heap. Both
 * step over a hidden size header, so a block from here must come back here and never go straight
 * to free. One process-wide mutex guards the array, its count and its byte total, which change
 * together.
 */
#include "platform/movie/MovieFrameCache.h"

#include <cstdlib>
#include <mutex>

namespace {

// Each block starts with its size; the caller's part follows, 16-aligned.
constexpr size_t MOVIE_FRAME_HEADER = 16;

std::mutex s_oMovieFrameCacheLock;
void* s_apMovieFrameCache[MovieDecoder::MOVIE_FRAME_CACHE_BLOCKS] = {};
size_t s_uiMovieFrameCacheCount = 0;
size_t s_uiMovieFrameCacheBytes = 0;

// Under AddressSanitizer every block goes back to the heap, so that a picture used after
// its free shows.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOVIE_FRAME_CACHE_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(MOVIE_FRAME_CACHE_OFF)
constexpr size_t MOVIE_FRAME_CACHE_LIMIT = 0;
#else
constexpr size_t MOVIE_FRAME_CACHE_LIMIT = MovieDecoder::MOVIE_FRAME_CACHE_BLOCKS;
#endif

size_t& BlockSize(void* a_pRaw) { return *static_cast<size_t*>(a_pRaw); }

} // namespace

void* MovieDecoder::AllocateFrameBlock(size_t a_uiSize)
{
	{
		std::lock_guard<std::mutex> oGuard(s_oMovieFrameCacheLock);
		for (size_t i = 0; i < s_uiMovieFrameCacheCount; ++i)
		{
			void* pRaw = s_apMovieFrameCache[i];
			if (BlockSize(pRaw) != a_uiSize) continue;
			// The last entry fills the hole, so the used slots stay contiguous.
			s_apMovieFrameCache[i] = s_apMovieFrameCache[--s_uiMovieFrameCacheCount];
			s_uiMovieFrameCacheBytes -= a_uiSize;
			return static_cast<char*>(pRaw) + MOVIE_FRAME_HEADER;
		}
	}
	void* pRaw = std::malloc(MOVIE_FRAME_HEADER + a_uiSize);
	if (pRaw == nullptr) return nullptr;
	BlockSize(pRaw) = a_uiSize;
	return static_cast<char*>(pRaw) + MOVIE_FRAME_HEADER;
}

void MovieDecoder::FreeFrameBlock(void* a_pBlock)
{
	if (a_pBlock == nullptr) return;
	void* pRaw = static_cast<char*>(a_pBlock) - MOVIE_FRAME_HEADER;
	size_t uiSize = BlockSize(pRaw);
	{
		std::lock_guard<std::mutex> oGuard(s_oMovieFrameCacheLock);
		// A 1920 by 1080 picture needs 3,110,400 bytes plus its record, so five fill the byte
		// limit before the block count matters.
		if (s_uiMovieFrameCacheCount < MOVIE_FRAME_CACHE_LIMIT && s_uiMovieFrameCacheBytes + uiSize <= MOVIE_FRAME_CACHE_BYTES)
		{
			s_apMovieFrameCache[s_uiMovieFrameCacheCount++] = pRaw;
			s_uiMovieFrameCacheBytes += uiSize;
			return;
		}
	}
	std::free(pRaw);
}

#undef MOVIE_FRAME_CACHE_OFF
