#include "platform/win32/Win32Memory.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Win32 {

namespace {

constexpr size_t GRANULARITY = 65536;
constexpr uintptr_t LOW_LIMIT = 0x100000000ull;
// AddressSanitizer's shadow starts at 0x7fff8000 on x86-64; nothing of ours may reach it.
constexpr uintptr_t ASAN_SHADOW_START = 0x7fff8000ull;

struct Candidate
{
	uintptr_t m_uiBase;
	size_t m_uiSize;
};

// Above the program's image and its brk heap; largest first.
constexpr Candidate s_aCandidates[] = {
	{0x10000000ull, 0xC0000000ull},
	{0x10000000ull, 0x6FFF0000ull},
	{0x10000000ull, 0x40000000ull},
	{0x20000000ull, 0x20000000ull},
	{0x10000000ull, 0x10000000ull},
};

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

TBOOL IsAllowed(const Candidate& a_rCandidate)
{
	uintptr_t uiEnd = a_rCandidate.m_uiBase + a_rCandidate.m_uiSize;
#if defined(__SANITIZE_ADDRESS__)
	if (uiEnd > ASAN_SHADOW_START) return TFALSE;
#endif
	return uiEnd <= LOW_LIMIT;
}

void Reserve()
{
	s_bTried = TTRUE;
	for (const Candidate& rCandidate : s_aCandidates) {
		if (!IsAllowed(rCandidate)) continue;
		void* pWanted = reinterpret_cast<void*>(rCandidate.m_uiBase);
		void* pGot = mmap(pWanted, rCandidate.m_uiSize, PROT_NONE,
		                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
		if (pGot == MAP_FAILED) continue;
		// Kernels without MAP_FIXED_NOREPLACE take the address as a hint only.
		if (pGot != pWanted) {
			munmap(pGot, rCandidate.m_uiSize);
			continue;
		}
		s_uiUnits = rCandidate.m_uiSize / GRANULARITY;
		__atomic_store_n(&s_uiEnd, rCandidate.m_uiBase + rCandidate.m_uiSize, __ATOMIC_RELAXED);
		__atomic_store_n(&s_uiBase, rCandidate.m_uiBase, __ATOMIC_RELEASE);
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
