#pragma once
// Telling AddressSanitizer which bytes of the engine's heaps are handed out. Its own heap
// never sees the blocks of these heaps, so the heaps mark everything else as poisoned: an
// access there is reported as a use after poison. Its leak checker scans the heaps' memory
// as roots, since blocks of the C run time may be known only from there; it cannot tell
// leaked blocks of these heaps. Without the sanitizer all of this is empty.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TMEMORY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TMEMORY_ASAN 1
#endif
#endif

#ifdef TMEMORY_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
// For code that reads and writes poisoned bookkeeping of its own.
#define TMEMORY_NOT_INSTRUMENTED __attribute__((no_sanitize_address))
#else
#define TMEMORY_NOT_INSTRUMENTED
#endif

namespace Varen {

inline void TMemory_Poison(const void* a_pMem, size_t a_uiSize)
{
#ifdef TMEMORY_ASAN
	__asan_poison_memory_region(a_pMem, a_uiSize);
#else
	(void)a_pMem;
	(void)a_uiSize;
#endif
}

inline void TMemory_Unpoison(const void* a_pMem, size_t a_uiSize)
{
#ifdef TMEMORY_ASAN
	__asan_unpoison_memory_region(a_pMem, a_uiSize);
#else
	(void)a_pMem;
	(void)a_uiSize;
#endif
}

// Each range added is removed exactly once, with the same bounds.
inline void TMemory_AddLeakRoots(const void* a_pMem, size_t a_uiSize)
{
#ifdef TMEMORY_ASAN
	__lsan_register_root_region(a_pMem, a_uiSize);
#else
	(void)a_pMem;
	(void)a_uiSize;
#endif
}

inline void TMemory_RemoveLeakRoots(const void* a_pMem, size_t a_uiSize)
{
#ifdef TMEMORY_ASAN
	__lsan_unregister_root_region(a_pMem, a_uiSize);
#else
	(void)a_pMem;
	(void)a_uiSize;
#endif
}

} // namespace Varen
