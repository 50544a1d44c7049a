#include "platform/win32/Win32Memory.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#endif
#endif

namespace Win32 {

namespace {

constexpr size_t GRANULARITY = 65536;
// AddressSanitizer's shadow starts at 0x7fff8000 on x86-64; nothing of ours may reach it.
constexpr uintptr_t ASAN_SHADOW_START = 0x7fff8000ull;

// The kernel puts the brk heap of a non-PIE program anywhere up to 1 GiB above its image, so
// the reservation starts above the heap as found, leaving it room to grow.
constexpr uintptr_t MIN_BASE = 0x10000000ull;
constexpr uintptr_t BRK_HEADROOM = 0x10000000ull;
constexpr size_t MIN_RESERVATION = 0x10000000ull;
#if defined(__SANITIZE_ADDRESS__)
#define WIN32MEMORY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WIN32MEMORY_ASAN 1
#endif
#endif
#ifdef WIN32MEMORY_ASAN
constexpr uintptr_t RESERVATION_TOP = ASAN_SHADOW_START & ~uintptr_t(GRANULARITY - 1);
#else
constexpr uintptr_t LOW_LIMIT = 0x100000000ull;
constexpr uintptr_t RESERVATION_TOP = LOW_LIMIT - GRANULARITY;
#endif

constexpr size_t MAX_UNITS = 0xC0000000ull / GRANULARITY;
constexpr TUINT32 REGION_HEAP = 0x80000000u;

pthread_mutex_t s_oLock = PTHREAD_MUTEX_INITIALIZER;
TBOOL s_bTried = TFALSE;
uintptr_t s_uiBase = 0; // published with release once the reservation exists
uintptr_t s_uiEnd = 0;
size_t s_uiUnits = 0;
TUINT64 s_auiUsed[MAX_UNITS / 64];
// At a region's first unit: its length in units, REGION_HEAP for process-heap blocks.
TUINT32 s_auiRegion[MAX_UNITS];
const TUINT32 s_uiProcessHeap = 0x48454150u;

uintptr_t AlignUp(uintptr_t a_uiValue)
{
	return (a_uiValue + GRANULARITY - 1) & ~uintptr_t(GRANULARITY - 1);
}

TBOOL TryReserve(uintptr_t a_uiBase, size_t a_uiSize)
{
	void* pWanted = reinterpret_cast<void*>(a_uiBase);
	void* pGot = mmap(pWanted, a_uiSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE,
	                  -1, 0);
	if (pGot == MAP_FAILED) return TFALSE;
	// Kernels without MAP_FIXED_NOREPLACE take the address as a hint only.
	if (pGot != pWanted) {
		munmap(pGot, a_uiSize);
		return TFALSE;
	}
	return TTRUE;
}

// Largest first, halving down to the minimum, from just above the brk heap.
void Reserve()
{
	s_bTried = TTRUE;
	uintptr_t uiBrk = reinterpret_cast<uintptr_t>(sbrk(0));
	uintptr_t uiBase = AlignUp(uiBrk + BRK_HEADROOM);
	if (uiBase < MIN_BASE) uiBase = MIN_BASE;
	if (uiBase >= RESERVATION_TOP) return;

	size_t uiSize = RESERVATION_TOP - uiBase;
	if (uiSize > MAX_UNITS * GRANULARITY) uiSize = MAX_UNITS * GRANULARITY;
	for (; uiSize >= MIN_RESERVATION; uiSize = (uiSize / 2) & ~size_t(GRANULARITY - 1)) {
		if (!TryReserve(uiBase, uiSize)) continue;
		s_uiUnits = uiSize / GRANULARITY;
		__atomic_store_n(&s_uiEnd, uiBase + uiSize, __ATOMIC_RELAXED);
		__atomic_store_n(&s_uiBase, uiBase, __ATOMIC_RELEASE);
		return;
	}
}

TBOOL IsUsed(size_t a_uiUnit)
{
	return (s_auiUsed[a_uiUnit >> 6] >> (a_uiUnit & 63)) & 1;
}

void MarkUsed(size_t a_uiFirst, size_t a_uiCount, TBOOL a_bUsed)
{
	size_t uiEnd = a_uiFirst + a_uiCount;
	while (a_uiFirst < uiEnd) {
		size_t uiBit = a_uiFirst & 63;
		size_t uiBits = (64 - uiBit < uiEnd - a_uiFirst) ? 64 - uiBit : uiEnd - a_uiFirst;
		TUINT64 uiMask = (uiBits == 64 ? ~0ull : ((1ull << uiBits) - 1)) << uiBit;
		if (a_bUsed) s_auiUsed[a_uiFirst >> 6] |= uiMask;
		else s_auiUsed[a_uiFirst >> 6] &= ~uiMask;
		a_uiFirst += uiBits;
	}
}

// First unit at or after a_uiFrom whose state is a_bUsed; s_uiUnits when none.
size_t ScanUp(size_t a_uiFrom, TBOOL a_bUsed)
{
	size_t i = a_uiFrom;
	while (i < s_uiUnits) {
		TUINT64 uiWord = s_auiUsed[i >> 6];
		if (!a_bUsed) uiWord = ~uiWord;
		uiWord >>= (i & 63);
		if (uiWord != 0) {
			i += __builtin_ctzll(uiWord);
			return i < s_uiUnits ? i : s_uiUnits;
		}
		i = (i | 63) + 1;
	}
	return s_uiUnits;
}

// One past the last unit below a_uiTo whose state is a_bUsed; 0 when none.
size_t ScanDown(size_t a_uiTo, TBOOL a_bUsed)
{
	size_t i = a_uiTo;
	while (i > 0) {
		size_t k = i - 1;
		TUINT64 uiWord = s_auiUsed[k >> 6];
		if (!a_bUsed) uiWord = ~uiWord;
		uiWord <<= (63 - (k & 63));
		if (uiWord != 0) return k - __builtin_clzll(uiWord) + 1;
		i = k & ~size_t(63);
	}
	return 0;
}

// First unit of a free run of a_uiCount units; s_uiUnits when none.
size_t FindLowest(size_t a_uiCount)
{
	size_t uiStart = 0;
	for (;;) {
		uiStart = ScanUp(uiStart, TFALSE);
		if (uiStart + a_uiCount > s_uiUnits) return s_uiUnits;
		size_t uiEnd = ScanUp(uiStart, TTRUE);
		if (uiEnd - uiStart >= a_uiCount) return uiStart;
		uiStart = uiEnd;
	}
}

size_t FindHighest(size_t a_uiCount)
{
	size_t uiEnd = s_uiUnits;
	for (;;) {
		uiEnd = ScanDown(uiEnd, TFALSE);
		if (uiEnd < a_uiCount) return s_uiUnits;
		size_t uiStart = ScanDown(uiEnd, TTRUE);
		if (uiEnd - uiStart >= a_uiCount) return uiEnd - a_uiCount;
		uiEnd = uiStart;
	}
}

void* Allocate(size_t a_uiSize, TBOOL a_bTopDown, TUINT32 a_uiKind)
{
	if (a_uiSize == 0 || a_uiSize > MAX_UNITS * GRANULARITY) return TNULL;
	size_t uiCount = (a_uiSize + GRANULARITY - 1) / GRANULARITY;

	void* pResult = TNULL;
	pthread_mutex_lock(&s_oLock);
	if (!s_bTried) Reserve();
	size_t uiFirst = a_bTopDown ? FindHighest(uiCount) : FindLowest(uiCount);
	if (uiFirst < s_uiUnits) {
		void* pBase = reinterpret_cast<void*>(s_uiBase + uiFirst * GRANULARITY);
		if (mprotect(pBase, uiCount * GRANULARITY, PROT_READ | PROT_WRITE) == 0) {
			MarkUsed(uiFirst, uiCount, TTRUE);
			s_auiRegion[uiFirst] = TUINT32(uiCount) | a_uiKind;
			pResult = pBase;
#ifdef WIN32MEMORY_ASAN
			// A new region is addressable whatever a heap that held the range before marked.
			__asan_unpoison_memory_region(pBase, uiCount * GRANULARITY);
#endif
		}
	}
	pthread_mutex_unlock(&s_oLock);
	return pResult;
}

TBOOL Release(void* a_pBase, TUINT32 a_uiKind)
{
	uintptr_t uiAddress = reinterpret_cast<uintptr_t>(a_pBase);
	TBOOL bReleased = TFALSE;
	pthread_mutex_lock(&s_oLock);
	if (uiAddress >= s_uiBase && uiAddress < s_uiEnd && (uiAddress - s_uiBase) % GRANULARITY == 0) {
		size_t uiFirst = (uiAddress - s_uiBase) / GRANULARITY;
		TUINT32 uiRegion = s_auiRegion[uiFirst];
		if (uiRegion != 0 && (uiRegion & REGION_HEAP) == a_uiKind && IsUsed(uiFirst)) {
			size_t uiBytes = size_t(uiRegion & ~REGION_HEAP) * GRANULARITY;
			// Dropping the pages makes the range read back as zeros when it is reused.
			madvise(a_pBase, uiBytes, MADV_DONTNEED);
			mprotect(a_pBase, uiBytes, PROT_NONE);
			MarkUsed(uiFirst, uiRegion & ~REGION_HEAP, TFALSE);
			s_auiRegion[uiFirst] = 0;
			bReleased = TTRUE;
		}
	}
	pthread_mutex_unlock(&s_oLock);
	return bReleased;
}

} // namespace

void GetSystemInfo(SYSTEM_INFO* a_pInfo)
{
	a_pInfo->dwPageSize = TUINT32(sysconf(_SC_PAGESIZE));
	a_pInfo->dwAllocationGranularity = TUINT32(GRANULARITY);
}

void* VirtualAlloc(size_t a_uiSize, TBOOL a_bTopDown)
{
	return Allocate(a_uiSize, a_bTopDown, 0);
}

TBOOL VirtualFree(void* a_pBase)
{
	return Release(a_pBase, 0);
}

HANDLE GetProcessHeap()
{
	return const_cast<TUINT32*>(&s_uiProcessHeap);
}

void* HeapAlloc(HANDLE a_hHeap, size_t a_uiSize)
{
	if (a_hHeap != GetProcessHeap()) return TNULL;
	return Allocate(a_uiSize == 0 ? 1 : a_uiSize, TFALSE, REGION_HEAP);
}

TBOOL HeapFree(HANDLE a_hHeap, void* a_pMem)
{
	if (a_hHeap != GetProcessHeap()) return TFALSE;
	if (a_pMem == TNULL) return TTRUE;
	return Release(a_pMem, REGION_HEAP);
}

TBOOL IsLowMemory(const void* a_pMem)
{
	uintptr_t uiAddress = reinterpret_cast<uintptr_t>(a_pMem);
	uintptr_t uiBase = __atomic_load_n(&s_uiBase, __ATOMIC_ACQUIRE);
	return uiBase != 0 && uiAddress >= uiBase && uiAddress < __atomic_load_n(&s_uiEnd, __ATOMIC_RELAXED);
}

} // namespace Win32

#undef WIN32MEMORY_ASAN
