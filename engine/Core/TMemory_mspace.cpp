#include "engine/Core/TMemory_mspace.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory_Poison.h"
#include "engine/Varen/TUtil.h"
#include "platform/win32/Win32Memory.h"

// Under AddressSanitizer everything of a heap but the bytes handed out is poisoned: the
// state, headers, footers, free chunks, the top and unused segment space. The allocator
// itself reads and writes all of these, so none of its functions is instrumented.
#define TMSPACE_INTERNAL TMEMORY_NOT_INSTRUMENTED

// Boundary-tag allocator. Every chunk starts with two words: the previous chunk's foot and
// its own head (size | CINUSE | PINUSE). A free chunk's size is repeated in the next chunk's
// foot so that a free can coalesce backwards; an in-use chunk's foot holds its owning state
// xor the process magic. Free chunks below 256 bytes sit in exact-size rings (small bins),
// larger ones in bitwise tries keyed by size (tree bins). The designated victim is the last
// remainder of a split, preferred for small requests; the top chunk borders the newest
// segment's free end. Chunks of the mapping threshold or more that the heap cannot serve
// get a mapping of their own (both in-use bits clear, foot = offset into the mapping).
// In front of the bins, freed chunks up to MSPACE_QUICK_MAX_CHUNK wait in per-size LIFO
// lists of recent frees for the next request of exactly their size. They stay marked in use,
// so nothing coalesces with them, and carry the QUICK bit, so that freeing one again is a
// usage error. They go to the bins when the heap would otherwise ask the system for memory,
// and before statistics are taken.

namespace Varen {

namespace {

constexpr size_t SIZE_T_SIZE = sizeof(size_t);
constexpr size_t ALIGN_MASK = MSPACE_ALIGNMENT - 1;
constexpr size_t PINUSE = 1;
constexpr size_t CINUSE = 2;
constexpr size_t INUSE = PINUSE | CINUSE;
constexpr size_t QUICK = 4; // waiting in a quick list
constexpr size_t FLAG_BITS = 7;
constexpr size_t FENCEPOST_HEAD = INUSE | SIZE_T_SIZE;
constexpr size_t MIN_CHUNK = MSPACE_MIN_CHUNK;
constexpr size_t CHUNK_OVERHEAD = MSPACE_CHUNK_OVERHEAD;
constexpr size_t MIN_REQUEST = MIN_CHUNK - CHUNK_OVERHEAD - 1;
constexpr size_t MMAP_FOOT_PAD = 4 * SIZE_T_SIZE;
constexpr size_t TOP_FOOT = MSPACE_TOP_FOOT;

constexpr TUINT32 NSMALLBINS = 16;
constexpr TUINT32 NTREEBINS = 32;
constexpr TUINT32 SMALLBIN_SHIFT = 4;
constexpr TUINT32 TREEBIN_SHIFT = 8;
constexpr size_t MIN_LARGE_SIZE = size_t(1) << TREEBIN_SHIFT;
constexpr size_t MAX_SMALL_REQUEST = MIN_LARGE_SIZE - 1 - ALIGN_MASK - CHUNK_OVERHEAD;

constexpr TUINT32 NQUICK = (MSPACE_QUICK_MAX_CHUNK - MIN_CHUNK) / MSPACE_ALIGNMENT + 1;
constexpr size_t MAX_QUICK_REQUEST = MSPACE_QUICK_MAX_CHUNK - CHUNK_OVERHEAD;
static_assert(NQUICK <= 64, "one bit per quick list");

constexpr TUINT32 SEGMENT_EXTERN = 1; // the caller's area: never given back
constexpr TUINT32 SEGMENT_MAPPED = 2; // from Win32::VirtualAlloc

const TCHAR s_szUsageError[] =
	"!\"TMemory: Memory block footer corruption detected - the block being free'd was probably overrun!\"";
const TCHAR s_szCorruptionError[] = "!\"TMemory: Memory system corruption detected!\"";

// Chunk records alias user memory and the bin heads inside the state.
struct __attribute__((may_alias)) TChunk
{
	size_t m_uiPrevFoot;
	size_t m_uiHead;
	TChunk* m_pFd; // free chunks only
	TChunk* m_pBk;
};

struct __attribute__((may_alias)) TTreeChunk
{
	size_t m_uiPrevFoot;
	size_t m_uiHead;
	TTreeChunk* m_pFd; // ring of chunks of the same size
	TTreeChunk* m_pBk;
	TTreeChunk* m_apChild[2];
	TTreeChunk* m_pParent; // null for ring members outside the trie; the bin slot for a root
	TUINT32 m_uiIndex;
};

struct __attribute__((may_alias)) TSegment
{
	char* m_pBase;
	size_t m_uiSize;
	TSegment* m_pNext; // older segments keep their record in their own last chunk
	TUINT32 m_uiFlags;
};

struct TState
{
	TUINT32 m_uiSmallMap;
	TUINT32 m_uiTreeMap;
	size_t m_uiDVSize;
	size_t m_uiTopSize;
	char* m_pLeastAddr;
	TChunk* m_pDV;
	TChunk* m_pTop;
	size_t m_uiTrimCheck;
	size_t m_uiReleaseChecks;
	size_t m_uiMagic;
	// Bin i's head is a pseudo chunk at &m_apSmallBins[2 * i] whose fd and bk are the
	// two words after it.
	TChunk* m_apSmallBins[(NSMALLBINS + 1) * 2];
	TTreeChunk* m_apTreeBins[NTREEBINS];
	size_t m_uiFootprint;
	size_t m_uiMaxFootprint;
	TSegment m_oSegment; // the newest segment, the one holding the top
	TUINT64 m_uiQuickMap; // bit i: quick list i holds a chunk
	TChunk* m_apQuick[NQUICK]; // list i: chunks of MIN_CHUNK + i * MSPACE_ALIGNMENT, linked by fd
	TUINT8 m_auiQuickCount[NQUICK];
};

struct TParams
{
	size_t m_uiMagic;
	size_t m_uiPageSize;
	size_t m_uiGranularity;
};

TParams s_oParams;
pthread_once_t s_oParamsOnce = PTHREAD_ONCE_INIT;

TMSPACE_INTERNAL constexpr size_t PadRequest(size_t a_uiBytes)
{
	return (a_uiBytes + CHUNK_OVERHEAD + ALIGN_MASK) & ~ALIGN_MASK;
}

static_assert(PadRequest(sizeof(TState)) == MSPACE_STATE_SIZE, "MSPACE_STATE_SIZE follows the state");
static_assert(PadRequest(sizeof(TSegment)) == MSPACE_SEGMENT_RECORD_SIZE, "MSPACE_SEGMENT_RECORD_SIZE follows the segment");
static_assert(MMAP_FOOT_PAD + ALIGN_MASK == MSPACE_MMAP_PADDING, "MSPACE_MMAP_PADDING follows the mapping");
static_assert(sizeof(TChunk) == MIN_CHUNK, "minimum chunk holds the free links");

TMSPACE_INTERNAL void InitParams()
{
	Win32::SYSTEM_INFO oInfo;
	Win32::GetSystemInfo(&oInfo);
	size_t uiPage = oInfo.dwPageSize;
	size_t uiGranularity = oInfo.dwAllocationGranularity;
	if (uiPage == 0 || (uiPage & (uiPage - 1)) != 0 || uiGranularity == 0 || (uiGranularity & (uiGranularity - 1)) != 0)
		abort();

	// Differs between runs; bit 3 set and the low three bits clear, so a foot never looks
	// like a size or a null state.
	size_t uiMagic = size_t(time(TNULL)) ^ (size_t(getpid()) << 16) ^ size_t(0x55555555u);
	s_oParams.m_uiMagic = (uiMagic | 8) & ~size_t(7);
	s_oParams.m_uiPageSize = uiPage;
	s_oParams.m_uiGranularity = uiGranularity;
}

TMSPACE_INTERNAL __attribute__((noinline, cold)) void UsageError()
{
	// Logged before the break: without a debugger the break ends the process.
	TUtil::Log(TUtil::LOGLEVEL_CRITICAL, "%s", s_szUsageError);
	TDebug_Break();
}

TMSPACE_INTERNAL __attribute__((noinline, cold)) void CorruptionError()
{
	TUtil::Log(TUtil::LOGLEVEL_CRITICAL, "%s", s_szCorruptionError);
}

// Chunk arithmetic --------------------------------------------------------------------

TMSPACE_INTERNAL inline void* ChunkToMem(const void* a_pChunk)
{
	return (char*)a_pChunk + 2 * SIZE_T_SIZE;
}

TMSPACE_INTERNAL inline TChunk* MemToChunk(const void* a_pMem)
{
	return (TChunk*)((char*)a_pMem - 2 * SIZE_T_SIZE);
}

TMSPACE_INTERNAL inline TChunk* ChunkAt(const void* a_pChunk, size_t a_uiOffset)
{
	return (TChunk*)((char*)a_pChunk + a_uiOffset);
}

TMSPACE_INTERNAL inline size_t AlignOffset(const void* a_pAddress)
{
	return (MSPACE_ALIGNMENT - (uintptr_t(a_pAddress) & ALIGN_MASK)) & ALIGN_MASK;
}

TMSPACE_INTERNAL inline TChunk* AlignAsChunk(char* a_pAddress)
{
	return (TChunk*)(a_pAddress + AlignOffset(ChunkToMem(a_pAddress)));
}

TMSPACE_INTERNAL inline size_t RequestToSize(size_t a_uiBytes)
{
	return a_uiBytes < MIN_REQUEST ? MIN_CHUNK : PadRequest(a_uiBytes);
}

TMSPACE_INTERNAL inline size_t GranularityAlign(size_t a_uiSize)
{
	return (a_uiSize + s_oParams.m_uiGranularity - 1) & ~(s_oParams.m_uiGranularity - 1);
}

TMSPACE_INTERNAL inline size_t ChunkSize(const TChunk* a_pChunk) { return a_pChunk->m_uiHead & ~FLAG_BITS; }
TMSPACE_INTERNAL inline size_t ChunkSize(const TTreeChunk* a_pChunk) { return a_pChunk->m_uiHead & ~FLAG_BITS; }
TMSPACE_INTERNAL inline TBOOL IsCInUse(const TChunk* a_pChunk) { return (a_pChunk->m_uiHead & CINUSE) != 0; }
TMSPACE_INTERNAL inline TBOOL IsPInUse(const TChunk* a_pChunk) { return (a_pChunk->m_uiHead & PINUSE) != 0; }
TMSPACE_INTERNAL inline TBOOL IsInUse(const TChunk* a_pChunk) { return (a_pChunk->m_uiHead & INUSE) != PINUSE; }
TMSPACE_INTERNAL inline TBOOL IsMapped(const TChunk* a_pChunk) { return (a_pChunk->m_uiHead & INUSE) == 0; }
TMSPACE_INTERNAL inline TChunk* NextChunk(const TChunk* a_pChunk) { return ChunkAt(a_pChunk, ChunkSize(a_pChunk)); }
TMSPACE_INTERNAL inline TBOOL IsSmall(size_t a_uiSize) { return (a_uiSize >> SMALLBIN_SHIFT) < NSMALLBINS; }

TMSPACE_INTERNAL inline void SetFoot(TChunk* a_pChunk, size_t a_uiSize)
{
	ChunkAt(a_pChunk, a_uiSize)->m_uiPrevFoot = a_uiSize;
}

TMSPACE_INTERNAL inline void MarkInUseFoot(TState* a_pState, TChunk* a_pChunk, size_t a_uiSize)
{
	ChunkAt(a_pChunk, a_uiSize)->m_uiPrevFoot = size_t(a_pState) ^ s_oParams.m_uiMagic;
}

TMSPACE_INTERNAL inline TState* OwnerOf(const TChunk* a_pChunk)
{
	return (TState*)(ChunkAt(a_pChunk, ChunkSize(a_pChunk))->m_uiPrevFoot ^ s_oParams.m_uiMagic);
}

// Keeps the free bit of p's predecessor.
TMSPACE_INTERNAL inline void SetInUse(TState* a_pState, TChunk* a_pChunk, size_t a_uiSize)
{
	a_pChunk->m_uiHead = (a_pChunk->m_uiHead & PINUSE) | a_uiSize | CINUSE;
	ChunkAt(a_pChunk, a_uiSize)->m_uiHead |= PINUSE;
	MarkInUseFoot(a_pState, a_pChunk, a_uiSize);
}

TMSPACE_INTERNAL inline void SetInUseAndPInUse(TState* a_pState, TChunk* a_pChunk, size_t a_uiSize)
{
	a_pChunk->m_uiHead = a_uiSize | INUSE;
	ChunkAt(a_pChunk, a_uiSize)->m_uiHead |= PINUSE;
	MarkInUseFoot(a_pState, a_pChunk, a_uiSize);
}

TMSPACE_INTERNAL inline void SetSizeAndPInUseOfInUseChunk(TState* a_pState, TChunk* a_pChunk, size_t a_uiSize)
{
	a_pChunk->m_uiHead = a_uiSize | INUSE;
	MarkInUseFoot(a_pState, a_pChunk, a_uiSize);
}

TMSPACE_INTERNAL inline void SetSizeAndPInUseOfFreeChunk(TChunk* a_pChunk, size_t a_uiSize)
{
	a_pChunk->m_uiHead = a_uiSize | PINUSE;
	SetFoot(a_pChunk, a_uiSize);
}

TMSPACE_INTERNAL inline void SetFreeWithPInUse(TChunk* a_pChunk, size_t a_uiSize, TChunk* a_pNext)
{
	a_pNext->m_uiHead &= ~PINUSE;
	SetSizeAndPInUseOfFreeChunk(a_pChunk, a_uiSize);
}

// Poisoning ---------------------------------------------------------------------------

TMSPACE_INTERNAL inline void Poison(const void* a_pMem, size_t a_uiSize) { TMemory_Poison(a_pMem, a_uiSize); }
TMSPACE_INTERNAL inline void Unpoison(const void* a_pMem, size_t a_uiSize) { TMemory_Unpoison(a_pMem, a_uiSize); }

TMSPACE_INTERNAL inline size_t UsableSize(const TChunk* a_pChunk) { return ChunkSize(a_pChunk) - CHUNK_OVERHEAD; }

// Makes exactly the bytes asked for addressable, and the rest of the block's chunk not.
TMSPACE_INTERNAL inline void* HandOut(void* a_pMem, size_t a_uiBytes)
{
#ifdef TMEMORY_ASAN
	if (a_pMem != TNULL) {
		Poison(a_pMem, UsableSize(MemToChunk(a_pMem)));
		Unpoison(a_pMem, a_uiBytes);
	}
#else
	(void)a_uiBytes;
#endif
	return a_pMem;
}

// A state pointer found in a foot is dereferenced only when it is plausibly one.
TMSPACE_INTERNAL inline TBOOL IsValidState(const TState* a_pState)
{
	return a_pState != TNULL && (uintptr_t(a_pState) & ALIGN_MASK) == 0 && a_pState->m_uiMagic == s_oParams.m_uiMagic;
}

TMSPACE_INTERNAL inline TBOOL IsOkAddress(const TState* a_pState, const void* a_pAddress)
{
	return (const char*)a_pAddress >= a_pState->m_pLeastAddr;
}

// Bins --------------------------------------------------------------------------------

TMSPACE_INTERNAL inline TChunk* SmallBin(TState* a_pState, TUINT32 a_uiIndex)
{
	return (TChunk*)&a_pState->m_apSmallBins[a_uiIndex * 2];
}

TMSPACE_INTERNAL inline TUINT32 SmallIndex(size_t a_uiSize) { return TUINT32(a_uiSize >> SMALLBIN_SHIFT); }
TMSPACE_INTERNAL inline size_t SmallIndexToSize(TUINT32 a_uiIndex) { return size_t(a_uiIndex) << SMALLBIN_SHIFT; }
TMSPACE_INTERNAL inline TUINT32 IndexToBit(TUINT32 a_uiIndex) { return 1u << a_uiIndex; }
TMSPACE_INTERNAL inline TUINT32 LeftBits(TUINT32 a_uiBits) { return (a_uiBits << 1) | (0u - (a_uiBits << 1)); }
TMSPACE_INTERNAL inline TUINT32 LeastBitIndex(TUINT32 a_uiBits) { return TUINT32(__builtin_ctz(a_uiBits)); }

TMSPACE_INTERNAL inline TUINT32 TreeIndex(size_t a_uiSize)
{
	size_t x = a_uiSize >> TREEBIN_SHIFT;
	if (x == 0) return 0;
	if (x > 0xFFFF) return NTREEBINS - 1;
	TUINT32 k = 63 - TUINT32(__builtin_clzll(x));
	return (k << 1) + TUINT32((a_uiSize >> (k + TREEBIN_SHIFT - 1)) & 1);
}

// Shift that brings the first size bit below a tree bin's range to the top bit.
TMSPACE_INTERNAL inline TUINT32 LeftShiftForTreeIndex(TUINT32 a_uiIndex)
{
	return a_uiIndex == NTREEBINS - 1 ? 0 : 63 - ((a_uiIndex >> 1) + TREEBIN_SHIFT - 2);
}

TMSPACE_INTERNAL inline TTreeChunk* LeftmostChild(const TTreeChunk* a_pNode)
{
	return a_pNode->m_apChild[0] != TNULL ? a_pNode->m_apChild[0] : a_pNode->m_apChild[1];
}

TMSPACE_INTERNAL void InsertSmallChunk(TState* a_pState, TChunk* a_pChunk, size_t a_uiSize)
{
	TUINT32 i = SmallIndex(a_uiSize);
	TChunk* b = SmallBin(a_pState, i);
	TChunk* f = b;
	if ((a_pState->m_uiSmallMap & IndexToBit(i)) == 0) a_pState->m_uiSmallMap |= IndexToBit(i);
	else if (IsOkAddress(a_pState, b->m_pFd)) f = b->m_pFd;
	else CorruptionError(); // the ring is dropped: the chunk becomes the bin's only chunk
	b->m_pFd = a_pChunk;
	f->m_pBk = a_pChunk;
	a_pChunk->m_pFd = f;
	a_pChunk->m_pBk = b;
}

TMSPACE_INTERNAL void UnlinkSmallChunk(TState* a_pState, TChunk* a_pChunk, size_t a_uiSize)
{
	TChunk* f = a_pChunk->m_pFd;
	TChunk* b = a_pChunk->m_pBk;
	TUINT32 i = SmallIndex(a_uiSize);
	TChunk* pBin = SmallBin(a_pState, i);
	if (f != pBin && !(IsOkAddress(a_pState, f) && f->m_pBk == a_pChunk)) {
		CorruptionError();
		return;
	}
	if (b == f) {
		a_pState->m_uiSmallMap &= ~IndexToBit(i);
	} else if (b == pBin || (IsOkAddress(a_pState, b) && b->m_pFd == a_pChunk)) {
		f->m_pBk = b;
		b->m_pFd = f;
	} else {
		CorruptionError();
	}
}

TMSPACE_INTERNAL void UnlinkFirstSmallChunk(TState* a_pState, TChunk* a_pBin, TChunk* a_pChunk, TUINT32 a_uiIndex)
{
	TChunk* f = a_pChunk->m_pFd;
	if (a_pBin == f) {
		a_pState->m_uiSmallMap &= ~IndexToBit(a_uiIndex);
	} else if (IsOkAddress(a_pState, f) && f->m_pBk == a_pChunk) {
		f->m_pBk = a_pBin;
		a_pBin->m_pFd = f;
	} else {
		CorruptionError();
	}
}

TMSPACE_INTERNAL void InsertLargeChunk(TState* a_pState, TTreeChunk* a_pNode, size_t a_uiSize)
{
	TUINT32 i = TreeIndex(a_uiSize);
	TTreeChunk** ppBin = &a_pState->m_apTreeBins[i];
	a_pNode->m_uiIndex = i;
	a_pNode->m_apChild[0] = a_pNode->m_apChild[1] = TNULL;
	if ((a_pState->m_uiTreeMap & IndexToBit(i)) == 0) {
		a_pState->m_uiTreeMap |= IndexToBit(i);
		*ppBin = a_pNode;
		a_pNode->m_pParent = (TTreeChunk*)ppBin;
		a_pNode->m_pFd = a_pNode->m_pBk = a_pNode;
		return;
	}
	TTreeChunk* t = *ppBin;
	size_t uiBits = a_uiSize << LeftShiftForTreeIndex(i);
	for (;;) {
		if (ChunkSize(t) != a_uiSize) {
			TTreeChunk** ppChild = &t->m_apChild[(uiBits >> 63) & 1];
			uiBits <<= 1;
			if (*ppChild != TNULL) {
				t = *ppChild;
			} else if (IsOkAddress(a_pState, ppChild)) {
				*ppChild = a_pNode;
				a_pNode->m_pParent = t;
				a_pNode->m_pFd = a_pNode->m_pBk = a_pNode;
				return;
			} else {
				CorruptionError();
				return;
			}
		} else {
			TTreeChunk* f = t->m_pFd;
			if (IsOkAddress(a_pState, t) && IsOkAddress(a_pState, f)) {
				t->m_pFd = f->m_pBk = a_pNode;
				a_pNode->m_pFd = f;
				a_pNode->m_pBk = t;
				a_pNode->m_pParent = TNULL;
			} else {
				CorruptionError();
			}
			return;
		}
	}
}

TMSPACE_INTERNAL void UnlinkLargeChunk(TState* a_pState, TTreeChunk* a_pNode)
{
	TTreeChunk* xp = a_pNode->m_pParent;
	TTreeChunk* r;
	if (a_pNode->m_pBk != a_pNode) {
		// Another chunk of the same size takes the node's place.
		TTreeChunk* f = a_pNode->m_pFd;
		r = a_pNode->m_pBk;
		if (IsOkAddress(a_pState, f) && f->m_pBk == a_pNode && r->m_pFd == a_pNode) {
			f->m_pBk = r;
			r->m_pFd = f;
		} else {
			CorruptionError();
			return;
		}
	} else {
		// A leaf of the node's subtree takes its place.
		TTreeChunk** ppR = &a_pNode->m_apChild[1];
		r = *ppR;
		if (r == TNULL) {
			ppR = &a_pNode->m_apChild[0];
			r = *ppR;
		}
		if (r != TNULL) {
			for (;;) {
				TTreeChunk** ppC = &r->m_apChild[1];
				if (*ppC == TNULL) ppC = &r->m_apChild[0];
				if (*ppC == TNULL) break;
				ppR = ppC;
				r = *ppC;
			}
			if (IsOkAddress(a_pState, ppR)) {
				*ppR = TNULL;
			} else {
				CorruptionError();
				return;
			}
		}
	}
	if (xp == TNULL) return; // a ring member outside the trie
	TTreeChunk** ppBin = &a_pState->m_apTreeBins[a_pNode->m_uiIndex];
	if (a_pNode == *ppBin) {
		*ppBin = r;
		if (r == TNULL) a_pState->m_uiTreeMap &= ~IndexToBit(a_pNode->m_uiIndex);
	} else if (IsOkAddress(a_pState, xp)) {
		xp->m_apChild[xp->m_apChild[0] == a_pNode ? 0 : 1] = r;
	} else {
		CorruptionError();
		return;
	}
	if (r == TNULL) return;
	if (!IsOkAddress(a_pState, r)) {
		CorruptionError();
		return;
	}
	r->m_pParent = xp;
	for (TUINT32 c = 0; c < 2; ++c) {
		TTreeChunk* pChild = a_pNode->m_apChild[c];
		if (pChild == TNULL) continue;
		if (IsOkAddress(a_pState, pChild)) {
			r->m_apChild[c] = pChild;
			pChild->m_pParent = r;
		} else {
			CorruptionError();
		}
	}
}

TMSPACE_INTERNAL inline void InsertChunk(TState* a_pState, TChunk* a_pChunk, size_t a_uiSize)
{
	if (IsSmall(a_uiSize)) InsertSmallChunk(a_pState, a_pChunk, a_uiSize);
	else InsertLargeChunk(a_pState, (TTreeChunk*)a_pChunk, a_uiSize);
}

TMSPACE_INTERNAL inline void UnlinkChunk(TState* a_pState, TChunk* a_pChunk, size_t a_uiSize)
{
	if (IsSmall(a_uiSize)) UnlinkSmallChunk(a_pState, a_pChunk, a_uiSize);
	else UnlinkLargeChunk(a_pState, (TTreeChunk*)a_pChunk);
}

// The previous victim goes back to the bins.
TMSPACE_INTERNAL inline void ReplaceDV(TState* a_pState, TChunk* a_pChunk, size_t a_uiSize)
{
	if (a_pState->m_uiDVSize != 0) InsertChunk(a_pState, a_pState->m_pDV, a_pState->m_uiDVSize);
	a_pState->m_uiDVSize = a_uiSize;
	a_pState->m_pDV = a_pChunk;
}

// Quick lists -------------------------------------------------------------------------

TMSPACE_INTERNAL inline TUINT32 QuickIndex(size_t a_uiSize) { return TUINT32((a_uiSize - MIN_CHUNK) >> SMALLBIN_SHIFT); }
TMSPACE_INTERNAL inline size_t QuickIndexToSize(TUINT32 a_uiIndex) { return MIN_CHUNK + (size_t(a_uiIndex) << SMALLBIN_SHIFT); }

// False when the chunk is not for a quick list or its list is full.
TMSPACE_INTERNAL inline TBOOL PushQuick(TState* a_pState, TChunk* a_pChunk, size_t a_uiSize)
{
	if (a_uiSize > MSPACE_QUICK_MAX_CHUNK || IsMapped(a_pChunk)) return TFALSE;
	TUINT32 i = QuickIndex(a_uiSize);
	if (a_pState->m_auiQuickCount[i] >= MSPACE_QUICK_DEPTH) return TFALSE;
	a_pChunk->m_pFd = a_pState->m_apQuick[i];
	a_pState->m_apQuick[i] = a_pChunk;
	++a_pState->m_auiQuickCount[i];
	a_pState->m_uiQuickMap |= TUINT64(1) << i;
	a_pChunk->m_uiHead |= QUICK;
	return TTRUE;
}

TMSPACE_INTERNAL inline void DropQuickList(TState* a_pState, TUINT32 a_uiIndex)
{
	a_pState->m_apQuick[a_uiIndex] = TNULL;
	a_pState->m_auiQuickCount[a_uiIndex] = 0;
	a_pState->m_uiQuickMap &= ~(TUINT64(1) << a_uiIndex);
}

// A chunk that sits in a quick list as it was put there.
TMSPACE_INTERNAL inline TBOOL IsQuickChunk(const TState* a_pState, const TChunk* a_pChunk, size_t a_uiSize)
{
	return (uintptr_t(a_pChunk) & ALIGN_MASK) == 0 && IsOkAddress(a_pState, a_pChunk) && ChunkSize(a_pChunk) == a_uiSize &&
	       (a_pChunk->m_uiHead & (CINUSE | QUICK)) == (CINUSE | QUICK);
}

// The newest chunk of exactly a_uiSize, in use and owned again; null when there is none. A
// damaged list is reported and dropped: its chunks are lost to the heap.
TMSPACE_INTERNAL inline TChunk* PopQuick(TState* a_pState, size_t a_uiSize)
{
	TUINT32 i = QuickIndex(a_uiSize);
	TChunk* p = a_pState->m_apQuick[i];
	if (p == TNULL) return TNULL;
	if (!IsQuickChunk(a_pState, p, a_uiSize)) {
		CorruptionError();
		DropQuickList(a_pState, i);
		return TNULL;
	}
	a_pState->m_apQuick[i] = p->m_pFd;
	--a_pState->m_auiQuickCount[i];
	if (p->m_pFd == TNULL) a_pState->m_uiQuickMap &= ~(TUINT64(1) << i);
	p->m_uiHead &= ~QUICK;
	return p;
}

TMSPACE_INTERNAL void DrainQuick(TState* a_pState);

// Segments and system memory ----------------------------------------------------------

TMSPACE_INTERNAL TSegment* SegmentHolding(TState* a_pState, const char* a_pAddress)
{
	for (TSegment* sp = &a_pState->m_oSegment; sp != TNULL; sp = sp->m_pNext)
		if (a_pAddress >= sp->m_pBase && a_pAddress < sp->m_pBase + sp->m_uiSize) return sp;
	return TNULL;
}

TMSPACE_INTERNAL void InitTop(TState* a_pState, TChunk* a_pChunk, size_t a_uiSize)
{
	size_t uiOffset = AlignOffset(ChunkToMem(a_pChunk));
	a_pChunk = ChunkAt(a_pChunk, uiOffset);
	a_uiSize = (a_uiSize - uiOffset) & ~ALIGN_MASK;
	a_pState->m_pTop = a_pChunk;
	a_pState->m_uiTopSize = a_uiSize;
	a_pChunk->m_uiHead = a_uiSize | PINUSE;
	a_pState->m_uiTrimCheck = MSPACE_TRIM_THRESHOLD;
}

TMSPACE_INTERNAL void InitBins(TState* a_pState)
{
	for (TUINT32 i = 0; i < NSMALLBINS; ++i) {
		TChunk* pBin = SmallBin(a_pState, i);
		pBin->m_pFd = pBin->m_pBk = pBin;
	}
}

TMSPACE_INTERNAL inline void NoteFootprint(TState* a_pState, size_t a_uiAdded)
{
	a_pState->m_uiFootprint += a_uiAdded;
	if (a_pState->m_uiFootprint > a_pState->m_uiMaxFootprint) a_pState->m_uiMaxFootprint = a_pState->m_uiFootprint;
}

TMSPACE_INTERNAL void* MapChunk(TState* a_pState, size_t a_uiNeeded)
{
	size_t uiMapSize = GranularityAlign(a_uiNeeded + MSPACE_MMAP_PADDING);
	if (uiMapSize <= a_uiNeeded) return TNULL;
	char* pMap = (char*)Win32::VirtualAlloc(uiMapSize, TTRUE);
	if (pMap == TNULL) return TNULL;

	size_t uiOffset = AlignOffset(ChunkToMem(pMap));
	size_t uiSize = uiMapSize - uiOffset - MMAP_FOOT_PAD;
	TChunk* p = ChunkAt(pMap, uiOffset);
	p->m_uiPrevFoot = uiOffset;
	p->m_uiHead = uiSize;
	MarkInUseFoot(a_pState, p, uiSize);
	ChunkAt(p, uiSize)->m_uiHead = FENCEPOST_HEAD;
	ChunkAt(p, uiSize + SIZE_T_SIZE)->m_uiHead = 0;
	if (pMap < a_pState->m_pLeastAddr) a_pState->m_pLeastAddr = pMap;
	NoteFootprint(a_pState, uiMapSize);
	Poison(pMap, uiMapSize);
	TMemory_AddLeakRoots(pMap, uiMapSize);
	return ChunkToMem(p);
}

TMSPACE_INTERNAL void UnmapChunk(TState* a_pState, TChunk* a_pChunk)
{
	size_t uiOffset = a_pChunk->m_uiPrevFoot;
	size_t uiMapSize = ChunkSize(a_pChunk) + uiOffset + MMAP_FOOT_PAD;
	char* pMap = (char*)a_pChunk - uiOffset;
	// The range may be handed out again by others that know nothing of poisoning.
	Unpoison(pMap, uiMapSize);
	TMemory_RemoveLeakRoots(pMap, uiMapSize);
	if (Win32::VirtualFree(pMap)) a_pState->m_uiFootprint -= uiMapSize;
}

// The new segment becomes the top; the old top's tail holds the old segment's record and
// fenceposts, and the rest of the old top becomes an ordinary free chunk.
TMSPACE_INTERNAL void AddSegment(TState* a_pState, char* a_pBase, size_t a_uiSize)
{
	char* pOldTop = (char*)a_pState->m_pTop;
	TSegment* pOldSegment = SegmentHolding(a_pState, pOldTop);
	char* pOldEnd = pOldSegment->m_pBase + pOldSegment->m_uiSize;
	size_t uiRecordSize = MSPACE_SEGMENT_RECORD_SIZE;
	char* pRaw = pOldEnd - (uiRecordSize + 4 * SIZE_T_SIZE + ALIGN_MASK);
	char* pAligned = pRaw + AlignOffset(ChunkToMem(pRaw));
	char* pRecordChunk = (pAligned < pOldTop + MIN_CHUNK) ? pOldTop : pAligned;
	TChunk* sp = (TChunk*)pRecordChunk;
	TSegment* pRecord = (TSegment*)ChunkToMem(sp);

	InitTop(a_pState, (TChunk*)a_pBase, a_uiSize - TOP_FOOT);

	SetSizeAndPInUseOfInUseChunk(a_pState, sp, uiRecordSize);
	*pRecord = a_pState->m_oSegment;
	a_pState->m_oSegment.m_pBase = a_pBase;
	a_pState->m_oSegment.m_uiSize = a_uiSize;
	a_pState->m_oSegment.m_uiFlags = SEGMENT_MAPPED;
	a_pState->m_oSegment.m_pNext = pRecord;

	for (TChunk* p = ChunkAt(sp, uiRecordSize);;) {
		TChunk* pNext = ChunkAt(p, SIZE_T_SIZE);
		p->m_uiHead = FENCEPOST_HEAD;
		if ((char*)&pNext->m_uiHead >= pOldEnd) break;
		p = pNext;
	}

	if (pRecordChunk != pOldTop) {
		TChunk* q = (TChunk*)pOldTop;
		size_t uiSize = size_t(pRecordChunk - pOldTop);
		SetFreeWithPInUse(q, uiSize, ChunkAt(q, uiSize));
		InsertChunk(a_pState, q, uiSize);
	}
}

TMSPACE_INTERNAL void* SystemAlloc(TState* a_pState, size_t a_uiNeeded)
{
	if (a_uiNeeded >= MSPACE_MMAP_THRESHOLD) {
		void* pMem = MapChunk(a_pState, a_uiNeeded);
		if (pMem != TNULL) return pMem;
	}

	size_t uiSize = GranularityAlign(a_uiNeeded + MSPACE_SEGMENT_PADDING);
	if (uiSize <= a_uiNeeded) return TNULL;
	char* pBase = (char*)Win32::VirtualAlloc(uiSize, TFALSE);
	if (pBase == TNULL) return TNULL;
	Poison(pBase, uiSize);
	TMemory_AddLeakRoots(pBase, uiSize);
	NoteFootprint(a_pState, uiSize);
	AddSegment(a_pState, pBase, uiSize);
	if (pBase < a_pState->m_pLeastAddr) a_pState->m_pLeastAddr = pBase;

	if (a_uiNeeded < a_pState->m_uiTopSize) {
		size_t uiRest = a_pState->m_uiTopSize -= a_uiNeeded;
		TChunk* p = a_pState->m_pTop;
		TChunk* r = a_pState->m_pTop = ChunkAt(p, a_uiNeeded);
		r->m_uiHead = uiRest | PINUSE;
		SetSizeAndPInUseOfInUseChunk(a_pState, p, a_uiNeeded);
		return ChunkToMem(p);
	}
	return TNULL;
}

// Gives back added segments that hold nothing but one free chunk (never the newest).
TMSPACE_INTERNAL size_t ReleaseUnusedSegments(TState* a_pState)
{
	size_t uiReleased = 0;
	size_t uiSegments = 0;
	TSegment* pPred = &a_pState->m_oSegment;
	TSegment* sp = pPred->m_pNext;
	while (sp != TNULL) {
		char* pBase = sp->m_pBase;
		size_t uiSize = sp->m_uiSize;
		TSegment* pNext = sp->m_pNext;
		++uiSegments;
		if (sp->m_uiFlags == SEGMENT_MAPPED) {
			TChunk* p = AlignAsChunk(pBase);
			size_t uiChunk = ChunkSize(p);
			if (!IsInUse(p) && (char*)p + uiChunk >= pBase + uiSize - TOP_FOOT) {
				if (p == a_pState->m_pDV) {
					a_pState->m_pDV = TNULL;
					a_pState->m_uiDVSize = 0;
				} else {
					UnlinkLargeChunk(a_pState, (TTreeChunk*)p);
				}
				Unpoison(pBase, uiSize);
				TMemory_RemoveLeakRoots(pBase, uiSize);
				if (Win32::VirtualFree(pBase)) {
					uiReleased += uiSize;
					a_pState->m_uiFootprint -= uiSize;
					pPred->m_pNext = pNext; // the record went with the segment
					sp = pNext;
					continue;
				}
				Poison(pBase, uiSize);
				TMemory_AddLeakRoots(pBase, uiSize);
				InsertLargeChunk(a_pState, (TTreeChunk*)p, uiChunk);
			}
		}
		pPred = sp;
		sp = pNext;
	}
	a_pState->m_uiReleaseChecks = uiSegments > MSPACE_MAX_RELEASE_CHECK_RATE ? uiSegments : MSPACE_MAX_RELEASE_CHECK_RATE;
	return uiReleased;
}

// System memory goes back only as whole regions, so trimming gives back whole segments;
// when none can go, trimming rests until the top is set up again.
TMSPACE_INTERNAL void SystemTrim(TState* a_pState)
{
	if (ReleaseUnusedSegments(a_pState) == 0 && a_pState->m_uiTopSize > a_pState->m_uiTrimCheck) a_pState->m_uiTrimCheck = ~size_t(0);
}

// Allocation --------------------------------------------------------------------------

TMSPACE_INTERNAL void* AllocFromTreeSmall(TState* a_pState, size_t a_uiNeeded)
{
	TTreeChunk* t = a_pState->m_apTreeBins[LeastBitIndex(a_pState->m_uiTreeMap)];
	TTreeChunk* v = t;
	size_t uiRest = ChunkSize(t) - a_uiNeeded;
	while ((t = LeftmostChild(t)) != TNULL) {
		size_t uiTrem = ChunkSize(t) - a_uiNeeded;
		if (uiTrem < uiRest) {
			uiRest = uiTrem;
			v = t;
		}
	}
	if (!IsOkAddress(a_pState, v)) {
		CorruptionError();
		return TNULL;
	}
	TChunk* p = (TChunk*)v;
	UnlinkLargeChunk(a_pState, v);
	if (uiRest < MIN_CHUNK) {
		SetInUseAndPInUse(a_pState, p, uiRest + a_uiNeeded);
	} else {
		TChunk* r = ChunkAt(p, a_uiNeeded);
		SetSizeAndPInUseOfInUseChunk(a_pState, p, a_uiNeeded);
		SetSizeAndPInUseOfFreeChunk(r, uiRest);
		ReplaceDV(a_pState, r, uiRest);
	}
	return ChunkToMem(p);
}

// Best fit among the tree bins: down the trie along nb's bits, remembering the nearest
// larger subtree, then the smallest chunk of that subtree or of the next larger bin.
TMSPACE_INTERNAL void* AllocFromTreeLarge(TState* a_pState, size_t a_uiNeeded)
{
	TTreeChunk* v = TNULL;
	size_t uiRest = 0 - a_uiNeeded;
	TUINT32 uiIndex = TreeIndex(a_uiNeeded);
	TTreeChunk* t = a_pState->m_apTreeBins[uiIndex];
	if (t != TNULL) {
		size_t uiBits = a_uiNeeded << LeftShiftForTreeIndex(uiIndex);
		TTreeChunk* pRightSubtree = TNULL;
		for (;;) {
			size_t uiTrem = ChunkSize(t) - a_uiNeeded;
			if (uiTrem < uiRest) {
				v = t;
				uiRest = uiTrem;
				if (uiRest == 0) break;
			}
			TTreeChunk* pRight = t->m_apChild[1];
			t = t->m_apChild[(uiBits >> 63) & 1];
			if (pRight != TNULL && pRight != t) pRightSubtree = pRight;
			if (t == TNULL) {
				t = pRightSubtree;
				break;
			}
			uiBits <<= 1;
		}
	}
	if (t == TNULL && v == TNULL) {
		TUINT32 uiLeft = LeftBits(IndexToBit(uiIndex)) & a_pState->m_uiTreeMap;
		if (uiLeft != 0) t = a_pState->m_apTreeBins[LeastBitIndex(uiLeft)];
	}
	while (t != TNULL) {
		size_t uiTrem = ChunkSize(t) - a_uiNeeded;
		if (uiTrem < uiRest) {
			uiRest = uiTrem;
			v = t;
		}
		t = LeftmostChild(t);
	}
	// The victim serves when it fits no worse.
	if (v == TNULL || uiRest >= a_pState->m_uiDVSize - a_uiNeeded) return TNULL;
	if (!IsOkAddress(a_pState, v)) {
		CorruptionError();
		return TNULL;
	}
	TChunk* p = (TChunk*)v;
	UnlinkLargeChunk(a_pState, v);
	if (uiRest < MIN_CHUNK) {
		SetInUseAndPInUse(a_pState, p, uiRest + a_uiNeeded);
	} else {
		TChunk* r = ChunkAt(p, a_uiNeeded);
		SetSizeAndPInUseOfInUseChunk(a_pState, p, a_uiNeeded);
		SetSizeAndPInUseOfFreeChunk(r, uiRest);
		InsertChunk(a_pState, r, uiRest);
	}
	return ChunkToMem(p);
}

TMSPACE_INTERNAL void* MallocFromBins(TState* a_pState, size_t a_uiBytes)
{
	size_t nb;
	if (a_uiBytes <= MAX_SMALL_REQUEST) {
		nb = RequestToSize(a_uiBytes);
		TUINT32 uiIndex = SmallIndex(nb);
		TUINT32 uiBits = a_pState->m_uiSmallMap >> uiIndex;

		if ((uiBits & 3) != 0) {
			// This bin or the next: the rest would be below a minimum chunk.
			uiIndex += ~uiBits & 1;
			TChunk* b = SmallBin(a_pState, uiIndex);
			TChunk* p = b->m_pFd;
			UnlinkFirstSmallChunk(a_pState, b, p, uiIndex);
			SetInUseAndPInUse(a_pState, p, SmallIndexToSize(uiIndex));
			return ChunkToMem(p);
		}

		if (nb > a_pState->m_uiDVSize) {
			if (uiBits != 0) {
				TUINT32 uiLeft = (uiBits << uiIndex) & LeftBits(IndexToBit(uiIndex));
				TUINT32 i = LeastBitIndex(uiLeft);
				TChunk* b = SmallBin(a_pState, i);
				TChunk* p = b->m_pFd;
				UnlinkFirstSmallChunk(a_pState, b, p, i);
				size_t uiRest = SmallIndexToSize(i) - nb;
				if (uiRest < MIN_CHUNK) {
					SetInUseAndPInUse(a_pState, p, SmallIndexToSize(i));
				} else {
					SetSizeAndPInUseOfInUseChunk(a_pState, p, nb);
					TChunk* r = ChunkAt(p, nb);
					SetSizeAndPInUseOfFreeChunk(r, uiRest);
					ReplaceDV(a_pState, r, uiRest);
				}
				return ChunkToMem(p);
			}
			if (a_pState->m_uiTreeMap != 0) {
				void* pMem = AllocFromTreeSmall(a_pState, nb);
				if (pMem != TNULL) return pMem;
			}
		}
	} else if (a_uiBytes >= MSPACE_MAX_REQUEST) {
		return TNULL;
	} else {
		nb = PadRequest(a_uiBytes);
		if (a_pState->m_uiTreeMap != 0) {
			void* pMem = AllocFromTreeLarge(a_pState, nb);
			if (pMem != TNULL) return pMem;
		}
	}

	if (nb <= a_pState->m_uiDVSize) {
		size_t uiRest = a_pState->m_uiDVSize - nb;
		TChunk* p = a_pState->m_pDV;
		if (uiRest >= MIN_CHUNK) {
			TChunk* r = a_pState->m_pDV = ChunkAt(p, nb);
			a_pState->m_uiDVSize = uiRest;
			SetSizeAndPInUseOfFreeChunk(r, uiRest);
			SetSizeAndPInUseOfInUseChunk(a_pState, p, nb);
		} else {
			size_t uiSize = a_pState->m_uiDVSize;
			a_pState->m_uiDVSize = 0;
			a_pState->m_pDV = TNULL;
			SetInUseAndPInUse(a_pState, p, uiSize);
		}
		return ChunkToMem(p);
	}

	if (nb < a_pState->m_uiTopSize) {
		size_t uiRest = a_pState->m_uiTopSize -= nb;
		TChunk* p = a_pState->m_pTop;
		TChunk* r = a_pState->m_pTop = ChunkAt(p, nb);
		r->m_uiHead = uiRest | PINUSE;
		SetSizeAndPInUseOfInUseChunk(a_pState, p, nb);
		return ChunkToMem(p);
	}

	if (a_pState->m_uiQuickMap != 0) {
		// Chunks waiting in the quick lists may make room once merged.
		DrainQuick(a_pState);
		return MallocFromBins(a_pState, a_uiBytes);
	}
	return SystemAlloc(a_pState, nb);
}

// A recent free of the size asked for first: the common case, kept inline.
TMSPACE_INTERNAL __attribute__((always_inline)) inline void* InternalMalloc(TState* a_pState, size_t a_uiBytes)
{
	if (a_uiBytes <= MAX_QUICK_REQUEST && a_pState->m_uiQuickMap != 0) {
		TChunk* p = PopQuick(a_pState, RequestToSize(a_uiBytes));
		if (p != TNULL) return ChunkToMem(p);
	}
	return MallocFromBins(a_pState, a_uiBytes);
}

// Freeing -----------------------------------------------------------------------------

// Joins a chunk (in use or not yet linked) with its free neighbours and bins it.
// a_bFromFree: a real free, which also counts towards releasing segments and trimming.
TMSPACE_INTERNAL void DisposeChunk(TState* a_pState, TChunk* a_pChunk, size_t a_uiSize, TBOOL a_bFromFree)
{
	TChunk* pNext = ChunkAt(a_pChunk, a_uiSize);
	if (!IsPInUse(a_pChunk)) {
		size_t uiPrevSize = a_pChunk->m_uiPrevFoot;
		if (IsMapped(a_pChunk)) {
			UnmapChunk(a_pState, a_pChunk);
			return;
		}
		TChunk* pPrev = (TChunk*)((char*)a_pChunk - uiPrevSize);
		a_uiSize += uiPrevSize;
		a_pChunk = pPrev;
		if (!IsOkAddress(a_pState, pPrev)) {
			if (a_bFromFree) UsageError();
			else CorruptionError();
			return;
		}
		if (a_pChunk != a_pState->m_pDV) {
			UnlinkChunk(a_pState, a_pChunk, uiPrevSize);
		} else if ((pNext->m_uiHead & INUSE) == INUSE) {
			a_pState->m_uiDVSize = a_uiSize;
			SetFreeWithPInUse(a_pChunk, a_uiSize, pNext);
			return;
		}
	}

	if (!IsCInUse(pNext)) {
		if (pNext == a_pState->m_pTop) {
			size_t uiTop = a_pState->m_uiTopSize += a_uiSize;
			a_pState->m_pTop = a_pChunk;
			a_pChunk->m_uiHead = uiTop | PINUSE;
			if (a_pChunk == a_pState->m_pDV) {
				a_pState->m_pDV = TNULL;
				a_pState->m_uiDVSize = 0;
			}
			if (a_bFromFree && uiTop > a_pState->m_uiTrimCheck) SystemTrim(a_pState);
			return;
		}
		if (pNext == a_pState->m_pDV) {
			size_t uiSize = a_pState->m_uiDVSize += a_uiSize;
			a_pState->m_pDV = a_pChunk;
			SetSizeAndPInUseOfFreeChunk(a_pChunk, uiSize);
			return;
		}
		size_t uiNextSize = ChunkSize(pNext);
		a_uiSize += uiNextSize;
		UnlinkChunk(a_pState, pNext, uiNextSize);
		SetSizeAndPInUseOfFreeChunk(a_pChunk, a_uiSize);
		if (a_pChunk == a_pState->m_pDV) {
			a_pState->m_uiDVSize = a_uiSize;
			return;
		}
	} else {
		SetFreeWithPInUse(a_pChunk, a_uiSize, pNext);
	}

	if (IsSmall(a_uiSize)) {
		InsertSmallChunk(a_pState, a_pChunk, a_uiSize);
	} else {
		InsertLargeChunk(a_pState, (TTreeChunk*)a_pChunk, a_uiSize);
		if (a_bFromFree && --a_pState->m_uiReleaseChecks == 0) ReleaseUnusedSegments(a_pState);
	}
}

// The checks a chunk must pass before it is freed or resized.
TMSPACE_INTERNAL inline TBOOL IsFreeable(const TState* a_pState, const TChunk* a_pChunk)
{
	const TChunk* pNext = NextChunk(a_pChunk);
	return IsOkAddress(a_pState, a_pChunk) && IsInUse(a_pChunk) && (a_pChunk->m_uiHead & QUICK) == 0 &&
	       (const char*)a_pChunk < (const char*)pNext && IsPInUse(pNext);
}

// The owning state named by a block's foot; null after the usage error.
TMSPACE_INTERNAL inline TState* CheckedOwner(const void* a_pMem)
{
	TChunk* pChunk = MemToChunk(a_pMem);
	TState* pState = OwnerOf(pChunk);
	if (!IsValidState(pState) || !IsFreeable(pState, pChunk)) {
		UsageError();
		return TNULL;
	}
	return pState;
}

TMSPACE_INTERNAL void InternalFree(TState* a_pState, void* a_pMem)
{
	TChunk* pChunk = MemToChunk(a_pMem);
	size_t uiSize = ChunkSize(pChunk);
	Poison(a_pMem, uiSize - CHUNK_OVERHEAD);
	if (!PushQuick(a_pState, pChunk, uiSize)) DisposeChunk(a_pState, pChunk, uiSize, TTRUE);
}

// Merges every chunk of the quick lists into the bins, as the frees that put them there
// would have.
TMSPACE_INTERNAL void DrainQuick(TState* a_pState)
{
	while (a_pState->m_uiQuickMap != 0) {
		TUINT32 i = TUINT32(__builtin_ctzll(a_pState->m_uiQuickMap));
		TChunk* p = a_pState->m_apQuick[i];
		size_t uiSize = QuickIndexToSize(i);
		DropQuickList(a_pState, i);
		while (p != TNULL) {
			if (!IsQuickChunk(a_pState, p, uiSize)) {
				CorruptionError();
				break;
			}
			TChunk* pNext = p->m_pFd;
			p->m_uiHead &= ~QUICK;
			DisposeChunk(a_pState, p, uiSize, TTRUE);
			p = pNext;
		}
	}
}

// Resizing ----------------------------------------------------------------------------

// Splits the tail off an in-use chunk when it makes a chunk of its own.
TMSPACE_INTERNAL inline void ShrinkInUse(TState* a_pState, TChunk* a_pChunk, size_t a_uiNeeded, size_t a_uiSize)
{
	size_t uiRest = a_uiSize - a_uiNeeded;
	if (uiRest < MIN_CHUNK) {
		SetInUse(a_pState, a_pChunk, a_uiSize);
		return;
	}
	TChunk* r = ChunkAt(a_pChunk, a_uiNeeded);
	SetInUse(a_pState, a_pChunk, a_uiNeeded);
	SetInUse(a_pState, r, uiRest);
	DisposeChunk(a_pState, r, uiRest, TFALSE);
}

// Resizes a checked in-use chunk where it lies; null when it cannot.
TMSPACE_INTERNAL TChunk* ResizeInPlace(TState* a_pState, TChunk* a_pChunk, size_t a_uiNeeded)
{
	size_t uiOld = ChunkSize(a_pChunk);
	TChunk* pNext = ChunkAt(a_pChunk, uiOld);
	if (IsMapped(a_pChunk)) {
		// Mappings neither grow nor move; a tail of up to two granules is kept.
		if (IsSmall(a_uiNeeded)) return TNULL;
		if (uiOld >= a_uiNeeded + SIZE_T_SIZE && uiOld - a_uiNeeded <= (s_oParams.m_uiGranularity << 1)) return a_pChunk;
		return TNULL;
	}
	if (uiOld >= a_uiNeeded) {
		ShrinkInUse(a_pState, a_pChunk, a_uiNeeded, uiOld);
		return a_pChunk;
	}
	if (pNext == a_pState->m_pTop) {
		if (uiOld + a_pState->m_uiTopSize <= a_uiNeeded) return TNULL;
		size_t uiNewTop = uiOld + a_pState->m_uiTopSize - a_uiNeeded;
		TChunk* pTop = ChunkAt(a_pChunk, a_uiNeeded);
		SetInUse(a_pState, a_pChunk, a_uiNeeded);
		pTop->m_uiHead = uiNewTop | PINUSE;
		a_pState->m_pTop = pTop;
		a_pState->m_uiTopSize = uiNewTop;
		return a_pChunk;
	}
	if (pNext == a_pState->m_pDV) {
		size_t uiDV = a_pState->m_uiDVSize;
		if (uiOld + uiDV < a_uiNeeded) return TNULL;
		size_t uiRest = uiOld + uiDV - a_uiNeeded;
		if (uiRest >= MIN_CHUNK) {
			TChunk* r = ChunkAt(a_pChunk, a_uiNeeded);
			SetInUse(a_pState, a_pChunk, a_uiNeeded);
			SetSizeAndPInUseOfFreeChunk(r, uiRest);
			ChunkAt(r, uiRest)->m_uiHead &= ~PINUSE;
			a_pState->m_uiDVSize = uiRest;
			a_pState->m_pDV = r;
		} else {
			SetInUse(a_pState, a_pChunk, uiOld + uiDV);
			a_pState->m_uiDVSize = 0;
			a_pState->m_pDV = TNULL;
		}
		return a_pChunk;
	}
	if (!IsCInUse(pNext)) {
		size_t uiNextSize = ChunkSize(pNext);
		if (uiOld + uiNextSize < a_uiNeeded) return TNULL;
		UnlinkChunk(a_pState, pNext, uiNextSize);
		ShrinkInUse(a_pState, a_pChunk, a_uiNeeded, uiOld + uiNextSize);
		return a_pChunk;
	}
	return TNULL;
}

// Alignment is at least 32 and a power of two here.
TMSPACE_INTERNAL void* InternalMemalign(TState* a_pState, size_t a_uiAlignment, size_t a_uiBytes)
{
	if (a_uiBytes >= MSPACE_MAX_REQUEST - a_uiAlignment) return TNULL;
	size_t nb = RequestToSize(a_uiBytes);
	char* pMem = (char*)InternalMalloc(a_pState, nb + a_uiAlignment + MIN_CHUNK - CHUNK_OVERHEAD);
	if (pMem == TNULL) return TNULL;

	TChunk* pChunk = MemToChunk(pMem);
	if ((uintptr_t(pMem) & (a_uiAlignment - 1)) != 0) {
		// The leading part must make a chunk of its own.
		char* pBr = (char*)MemToChunk((void*)((uintptr_t(pMem) + a_uiAlignment - 1) & ~uintptr_t(a_uiAlignment - 1)));
		char* pPos = (size_t(pBr - (char*)pChunk) >= MIN_CHUNK) ? pBr : pBr + a_uiAlignment;
		TChunk* pNew = (TChunk*)pPos;
		size_t uiLead = size_t(pPos - (char*)pChunk);
		size_t uiNewSize = ChunkSize(pChunk) - uiLead;
		if (IsMapped(pChunk)) {
			pNew->m_uiPrevFoot = pChunk->m_uiPrevFoot + uiLead;
			pNew->m_uiHead = uiNewSize;
		} else {
			SetInUse(a_pState, pNew, uiNewSize);
			SetInUse(a_pState, pChunk, uiLead);
			DisposeChunk(a_pState, pChunk, uiLead, TFALSE);
		}
		pChunk = pNew;
	}
	if (!IsMapped(pChunk)) {
		size_t uiSize = ChunkSize(pChunk);
		if (uiSize > nb + MIN_CHUNK) ShrinkInUse(a_pState, pChunk, nb, uiSize);
	}
	return ChunkToMem(pChunk);
}

// Alignments of the chunk alignment or less need nothing more; others become a power of
// two of at least a minimum chunk.
TMSPACE_INTERNAL inline size_t AdjustAlignment(size_t a_uiAlignment)
{
	if (a_uiAlignment < MIN_CHUNK) return MIN_CHUNK;
	if ((a_uiAlignment & (a_uiAlignment - 1)) == 0) return a_uiAlignment;
	size_t uiAlignment = MIN_CHUNK;
	while (uiAlignment < a_uiAlignment) uiAlignment <<= 1;
	return uiAlignment;
}

// Alignment is 16 or more and a power of two here.
TMSPACE_INTERNAL void* AlignedMalloc(TState* a_pState, size_t a_uiAlignment, size_t a_uiBytes)
{
	return a_uiAlignment <= MSPACE_ALIGNMENT ? InternalMalloc(a_pState, a_uiBytes) : InternalMemalign(a_pState, a_uiAlignment, a_uiBytes);
}

// A block resized where it lies: what it held beyond the new size, a split-off tail
// included, is no longer addressable.
TMSPACE_INTERNAL void* HandOutResized(void* a_pMem, size_t a_uiOldUsable, size_t a_uiBytes)
{
	Poison(a_pMem, a_uiOldUsable);
	return HandOut(a_pMem, a_uiBytes);
}

// Copies the smaller of the old block's usable size and the new size into a_pNew (handed out
// over a_uiBytes) and frees the old block; a null a_pNew leaves the old block untouched.
TMSPACE_INTERNAL void* MoveBlock(TState* a_pState, void* a_pOld, void* a_pNew, size_t a_uiBytes)
{
	if (a_pNew == TNULL) return TNULL;
	size_t uiOld = UsableSize(MemToChunk(a_pOld));
	size_t uiCopy = uiOld < a_uiBytes ? uiOld : a_uiBytes;
	// The copy may take the old block's bytes past its requested size (poisoned) along.
	Unpoison(a_pOld, uiCopy);
	memcpy(a_pNew, a_pOld, uiCopy);
	InternalFree(a_pState, a_pOld);
	return a_pNew;
}

TMSPACE_INTERNAL TState* CheckedState(mspace a_pMSpace)
{
	TState* pState = (TState*)a_pMSpace;
	if (!IsValidState(pState)) {
		UsageError();
		return TNULL;
	}
	return pState;
}

} // namespace

TMSPACE_INTERNAL mspace create_mspace_with_base(void* a_pBase, TUINT32 a_uiCapacity, TINT /*a_iLocked*/)
{
	pthread_once(&s_oParamsOnce, InitParams);
	char* pBase = (char*)a_pBase;
	if (pBase == TNULL || a_uiCapacity <= MSPACE_MIN_CAPACITY || uintptr_t(pBase) > UINTPTR_MAX - a_uiCapacity)
		return TNULL;

	TChunk* pStateChunk = AlignAsChunk(pBase);
	TState* pState = (TState*)ChunkToMem(pStateChunk);
	// Fenceposts are written up to the end, so it is taken word-aligned.
	char* pEnd = (char*)(uintptr_t(pBase + a_uiCapacity) & ~uintptr_t(SIZE_T_SIZE - 1));
	if ((char*)pStateChunk + MSPACE_STATE_SIZE + TOP_FOOT >= pEnd) return TNULL;

	Unpoison(pBase, size_t(pEnd - pBase));
	memset(pState, 0, sizeof(TState));
	pStateChunk->m_uiHead = MSPACE_STATE_SIZE | INUSE;
	pState->m_oSegment.m_pBase = pState->m_pLeastAddr = pBase;
	pState->m_oSegment.m_uiSize = pState->m_uiFootprint = pState->m_uiMaxFootprint = size_t(pEnd - pBase);
	pState->m_oSegment.m_uiFlags = SEGMENT_EXTERN;
	pState->m_uiMagic = s_oParams.m_uiMagic;
	pState->m_uiReleaseChecks = MSPACE_MAX_RELEASE_CHECK_RATE;
	InitBins(pState);
	TChunk* pFirst = ChunkAt(pStateChunk, MSPACE_STATE_SIZE);
	InitTop(pState, pFirst, size_t(pEnd - (char*)pFirst) - TOP_FOOT);
	Poison(pBase, size_t(pEnd - pBase));
	TMemory_AddLeakRoots(pBase, size_t(pEnd - pBase));
	return pState;
}

TMSPACE_INTERNAL TUINT32 destroy_mspace(mspace a_pMSpace)
{
	TState* pState = CheckedState(a_pMSpace);
	if (pState == TNULL) return 0;
	size_t uiFreed = 0;
	TSegment* sp = &pState->m_oSegment;
	while (sp != TNULL) {
		// Each added segment holds its own record: read it before the segment goes.
		char* pBase = sp->m_pBase;
		size_t uiSize = sp->m_uiSize;
		TUINT32 uiFlags = sp->m_uiFlags;
		sp = sp->m_pNext;
		// Plain memory again, for whoever has it next.
		Unpoison(pBase, uiSize);
		TMemory_RemoveLeakRoots(pBase, uiSize);
		if (uiFlags == SEGMENT_MAPPED && Win32::VirtualFree(pBase)) uiFreed += uiSize;
	}
	return TUINT32(uiFreed);
}

TMSPACE_INTERNAL void* mspace_malloc(mspace a_pMSpace, TUINT32 a_uiBytes)
{
	TState* pState = CheckedState(a_pMSpace);
	return pState != TNULL ? HandOut(InternalMalloc(pState, a_uiBytes), a_uiBytes) : TNULL;
}

TMSPACE_INTERNAL void* mspace_calloc(mspace a_pMSpace, TUINT32 a_uiCount, TUINT32 a_uiSize)
{
	TState* pState = CheckedState(a_pMSpace);
	if (pState == TNULL) return TNULL;
	TUINT64 uiBytes = TUINT64(a_uiCount) * a_uiSize;
	if (uiBytes > TUINT32_MAX) return TNULL;
	void* pMem = HandOut(InternalMalloc(pState, size_t(uiBytes)), size_t(uiBytes));
	// System memory arrives cleared.
	if (pMem != TNULL && !IsMapped(MemToChunk(pMem))) memset(pMem, 0, size_t(uiBytes));
	return pMem;
}

TMSPACE_INTERNAL void* mspace_memalign(mspace a_pMSpace, TUINT32 a_uiAlignment, TUINT32 a_uiBytes)
{
	TState* pState = CheckedState(a_pMSpace);
	if (pState == TNULL) return TNULL;
	if (a_uiAlignment <= MSPACE_ALIGNMENT) return HandOut(InternalMalloc(pState, a_uiBytes), a_uiBytes);
	return HandOut(InternalMemalign(pState, AdjustAlignment(a_uiAlignment), a_uiBytes), a_uiBytes);
}

TMSPACE_INTERNAL void* mspace_realloc(mspace a_pMSpace, void* a_pMem, TUINT32 a_uiBytes)
{
	if (a_pMem == TNULL) return mspace_malloc(a_pMSpace, a_uiBytes);
	if (a_uiBytes >= MSPACE_MAX_REQUEST) return TNULL;
	TState* pState = CheckedOwner(a_pMem);
	if (pState == TNULL) return TNULL;

	TChunk* pChunk = MemToChunk(a_pMem);
	size_t uiOld = UsableSize(pChunk);
	if (ResizeInPlace(pState, pChunk, RequestToSize(a_uiBytes)) != TNULL) return HandOutResized(a_pMem, uiOld, a_uiBytes);
	return MoveBlock(pState, a_pMem, HandOut(InternalMalloc(pState, a_uiBytes), a_uiBytes), a_uiBytes);
}

TMSPACE_INTERNAL void* mspace_realloc_aligned(mspace a_pMSpace, void* a_pMem, TUINT32 a_uiBytes, TUINT32 a_uiAlignment)
{
	size_t uiAlignment = a_uiAlignment < MSPACE_ALIGNMENT ? MSPACE_ALIGNMENT : a_uiAlignment;
	if ((uiAlignment & (uiAlignment - 1)) != 0) uiAlignment = size_t(1) << (64 - __builtin_clzll(uiAlignment));
	// Rounded in 64 bits: a size near 4 GiB must fail, not wrap to a small block.
	size_t uiBytes = (size_t(a_uiBytes) + uiAlignment - 1) & ~(uiAlignment - 1);

	if (a_pMem == TNULL) {
		TState* pState = CheckedState(a_pMSpace);
		if (pState == TNULL) return TNULL;
		if (uiBytes >= MSPACE_MAX_REQUEST) return TNULL;
		return HandOut(AlignedMalloc(pState, uiAlignment, uiBytes), uiBytes);
	}
	if (uiBytes >= MSPACE_MAX_REQUEST) return TNULL;
	TState* pState = CheckedOwner(a_pMem);
	if (pState == TNULL) return TNULL;

	// A block in place keeps its address only when that meets the alignment asked for.
	TChunk* pChunk = MemToChunk(a_pMem);
	size_t uiOld = UsableSize(pChunk);
	if ((uintptr_t(a_pMem) & (uiAlignment - 1)) == 0 && ResizeInPlace(pState, pChunk, RequestToSize(uiBytes)) != TNULL)
		return HandOutResized(a_pMem, uiOld, uiBytes);
	return MoveBlock(pState, a_pMem, HandOut(AlignedMalloc(pState, uiAlignment, uiBytes), uiBytes), uiBytes);
}

TMSPACE_INTERNAL void mspace_free(mspace /*a_pMSpace*/, void* a_pMem)
{
	if (a_pMem == TNULL) return;
	TState* pState = CheckedOwner(a_pMem);
	if (pState != TNULL) InternalFree(pState, a_pMem);
}

TMSPACE_INTERNAL TMallInfo mspace_mallinfo(mspace a_pMSpace)
{
	TMallInfo oInfo = {};
	TState* pState = CheckedState(a_pMSpace);
	if (pState == TNULL) return oInfo;
	DrainQuick(pState);

	size_t uiFreeChunks = 1; // the top
	size_t uiFree = pState->m_uiTopSize + TOP_FOOT;
	size_t uiLargest = uiFree;
	size_t uiWalked = uiFree;
	size_t uiInUse = 0;
	for (TSegment* sp = &pState->m_oSegment; sp != TNULL; sp = sp->m_pNext) {
		TChunk* q = AlignAsChunk(sp->m_pBase);
		while ((char*)q >= sp->m_pBase && (char*)q < sp->m_pBase + sp->m_uiSize && q != pState->m_pTop &&
		       q->m_uiHead != FENCEPOST_HEAD) {
			size_t uiSize = ChunkSize(q);
			uiWalked += uiSize;
			if (IsInUse(q)) {
				++uiInUse;
			} else {
				uiFree += uiSize;
				++uiFreeChunks;
				if (uiSize > uiLargest) uiLargest = uiSize;
			}
			q = NextChunk(q);
		}
	}

	oInfo.arena = TUINT32(uiWalked);
	oInfo.ordblks = TUINT32(uiFreeChunks);
	oInfo.hblkhd = TUINT32(pState->m_uiFootprint - uiWalked);
	oInfo.usmblks = TUINT32(pState->m_uiMaxFootprint);
	oInfo.uordblks = TUINT32(pState->m_uiFootprint - uiFree);
	oInfo.fordblks = TUINT32(uiFree);
	oInfo.keepcost = TUINT32(pState->m_uiTopSize);
	oInfo.largestfree = TUINT32(uiLargest);
	oInfo.inusechunks = TUINT32(uiInUse);
	return oInfo;
}

TMSPACE_INTERNAL mspace mspace_owner(const void* a_pMem)
{
	return OwnerOf(MemToChunk(a_pMem));
}

TMSPACE_INTERNAL TUINT32 mspace_usable_size(const void* a_pMem)
{
	if (a_pMem == TNULL) return 0;
	const TChunk* pChunk = MemToChunk(a_pMem);
	return IsInUse(pChunk) ? TUINT32(ChunkSize(pChunk) - CHUNK_OVERHEAD) : 0;
}

} // namespace Varen

#undef TMSPACE_INTERNAL
