// Front end of the memory manager: the routed operations, the global allocator and the
// replaced global allocation operators.
//
// The operators live in this file so that the linker takes them from the engine library
// whenever the memory manager is linked at all.
#include "engine/Core/TMemory.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/Core/T2Allocator.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/Core/TMemory_Context.h"
#include "platform/win32/Win32Memory.h"

namespace Varen {

TMemoryContext TMemory_Context;

namespace {

constexpr TUINT32 NEW_ALIGNMENT = 16;

// The C run time before TMemory::Initialise and after TMemory::Deinitialise. glibc's
// malloc aligns to 16 bytes and returns a distinct block for 0 bytes.
void* FallbackAlloc(size_t a_uiSize)
{
	void* pMem = malloc(a_uiSize);
	if (pMem == TNULL) TMemory::ReportRequestFailure(TNULL, a_uiSize);
	return pMem;
}

void* FallbackAllocAligned(size_t a_uiAlignment, size_t a_uiSize)
{
	void* pMem = TNULL;
	if (a_uiAlignment < sizeof(void*)) a_uiAlignment = sizeof(void*);
	if (posix_memalign(&pMem, a_uiAlignment, a_uiSize) != 0) TMemory::ReportRequestFailure(TNULL, a_uiSize);
	return pMem;
}

// Gives a block back to whoever owns its address: the C run time for every block outside
// the low reservation, otherwise the heap that recorded itself in the block's footer.
void ReleaseBlock(void* a_pMem)
{
	if (a_pMem == TNULL) return;
	if (!TMemory::IsHeapMemory(a_pMem)) {
		free(a_pMem);
		return;
	}
	// After TMemory::Deinitialise the block's heap is gone with the arena.
	if (TMemory_Context.sysheap == TNULL) return;
	TMemoryHeap* pGlobal = TMemory::GetGlobalHeap();
	if (pGlobal != TNULL) {
		// What the routed free does with a block of a heap.
		TMemory::FreeOnHeap(pGlobal, a_pMem);
	} else {
		// C run-time route: the block comes from a heap its creator built in place.
		TMemory::FreeOnOwner(a_pMem);
	}
}

// A request the 32-bit sizes of the manager cannot express is refused whole, never cut.
TUINT32 CheckedSize(size_t a_uiSize)
{
	if (a_uiSize > TUINT32_MAX) TMemory::ReportRequestFailure(TMemory::GetGlobalHeap(), a_uiSize);
	return TUINT32(a_uiSize);
}

void* NewBlock(size_t a_uiSize)
{
	TUINT32 uiSize = CheckedSize(a_uiSize);
	if (TMemory_Context.m_pfnMemalign == TNULL) return FallbackAlloc(a_uiSize);

	void* pMem = TMemory::AllocAligned(NEW_ALIGNMENT, uiSize);
	// Heaps report their own failures; the C run-time route returns null.
	if (pMem == TNULL) TMemory::ReportRequestFailure(TMemory::GetGlobalHeap(), a_uiSize);
	// Only a debugger continuing past the break gets here: operator new never returns null.
	if (pMem == TNULL) abort();
	return pMem;
}

void* NewAlignedBlock(size_t a_uiSize, std::align_val_t a_eAlignment)
{
	size_t uiAlignment = size_t(a_eAlignment) < NEW_ALIGNMENT ? NEW_ALIGNMENT : size_t(a_eAlignment);
	TUINT32 uiSize = CheckedSize(a_uiSize);
	// The C run-time route ignores alignments of memalign, so over-aligned objects go to
	// posix_memalign there; its blocks are given back with free.
	if (TMemory::GetGlobalHeap() == TNULL || uiAlignment > TUINT32_MAX) {
		return FallbackAllocAligned(uiAlignment, a_uiSize);
	}
	void* pMem = TMemory::AllocAligned(TUINT32(uiAlignment), uiSize);
	if (pMem == TNULL) abort();
	return pMem;
}

// The alignment an object of a_uiSize bytes may need when the type asks no more than
// NEW_ALIGNMENT: a type's alignment divides its size. At least that of pointers.
TUINT32 NaturalAlignment(TUINT32 a_uiSize)
{
	TUINT32 uiLowestBit = a_uiSize & (0u - a_uiSize);
	if (uiLowestBit == 0 || uiLowestBit > NEW_ALIGNMENT) return NEW_ALIGNMENT;
	return uiLowestBit < sizeof(void*) ? TUINT32(sizeof(void*)) : uiLowestBit;
}

void* NewOnHeap(size_t a_uiSize, TMemoryHeap* a_pHeap)
{
	if (a_pHeap == TNULL) return NewBlock(a_uiSize);
	TUINT32 uiSize = CheckedSize(a_uiSize);
	// Other heaps align every block to NEW_ALIGNMENT; a pile only to pointers by itself.
	void* pMem = (a_pHeap->flags & TMEMORYHEAP_ALLOCASPILE)
	                 ? TMemory::AllocAlignedOnHeap(a_pHeap, NaturalAlignment(uiSize), uiSize)
	                 : TMemory::AllocOnHeap(a_pHeap, uiSize);
	if (pMem == TNULL) abort();
	return pMem;
}

void* NewAlignedOnHeap(size_t a_uiSize, std::align_val_t a_eAlignment, TMemoryHeap* a_pHeap)
{
	if (a_pHeap == TNULL) return NewAlignedBlock(a_uiSize, a_eAlignment);
	void* pMem = TMemory::AllocAlignedOnHeap(a_pHeap, TUINT32(a_eAlignment), CheckedSize(a_uiSize));
	if (pMem == TNULL) abort();
	return pMem;
}

} // namespace

void* TMemory::Alloc(TUINT32 a_uiSize)
{
	auto pfnMalloc = TMemory_Context.m_pfnMalloc;
	return pfnMalloc ? pfnMalloc(a_uiSize) : FallbackAlloc(a_uiSize);
}

void* TMemory::Calloc(TUINT32 a_uiCount, TUINT32 a_uiSize)
{
	auto pfnCalloc = TMemory_Context.m_pfnCalloc;
	if (pfnCalloc) return pfnCalloc(a_uiCount, a_uiSize);
	void* pMem = calloc(a_uiCount, a_uiSize);
	if (pMem == TNULL) ReportRequestFailure(TNULL, TUINT64(a_uiCount) * a_uiSize);
	return pMem;
}

void* TMemory::Realloc(void* a_pMem, TUINT32 a_uiSize)
{
	auto pfnRealloc = TMemory_Context.m_pfnRealloc;
	if (pfnRealloc) return pfnRealloc(a_pMem, a_uiSize);
	void* pMem = realloc(a_pMem, a_uiSize);
	if (pMem == TNULL && a_uiSize != 0) ReportRequestFailure(TNULL, a_uiSize);
	return pMem;
}

void* TMemory::ReallocAligned(void* a_pMem, TUINT32 a_uiSize, TUINT32 a_uiAlignment)
{
	auto pfnReallocAligned = TMemory_Context.m_pfnReallocAligned;
	if (pfnReallocAligned) return pfnReallocAligned(a_pMem, a_uiSize, a_uiAlignment);
	return Realloc(a_pMem, a_uiSize);
}

void* TMemory::AllocAligned(TUINT32 a_uiAlignment, TUINT32 a_uiSize)
{
	auto pfnMemalign = TMemory_Context.m_pfnMemalign;
	return pfnMemalign ? pfnMemalign(a_uiAlignment, a_uiSize) : FallbackAlloc(a_uiSize);
}

void TMemory::Free(void* a_pMem)
{
	auto pfnFree = TMemory_Context.m_pfnFree;
	if (pfnFree) {
		pfnFree(a_pMem);
	} else {
		ReleaseBlock(a_pMem);
	}
}

void* TMemory::Alloc(TUINT32 a_uiSize, TMemoryHeap* a_pHeap)
{
	return a_pHeap ? AllocOnHeap(a_pHeap, a_uiSize) : Alloc(a_uiSize);
}

void* TMemory::AllocAligned(TUINT32 a_uiAlignment, TUINT32 a_uiSize, TMemoryHeap* a_pHeap)
{
	return a_pHeap ? AllocAlignedOnHeap(a_pHeap, a_uiAlignment, a_uiSize) : AllocAligned(a_uiAlignment, a_uiSize);
}

void TMemory::Set(void* a_pDest, TUINT32 a_uiValue, TUINT32 a_uiSize)
{
	TUINT8* pDest = static_cast<TUINT8*>(a_pDest);
	for (TUINT32 i = 0; i < a_uiSize / 4; ++i, pDest += 4) memcpy(pDest, &a_uiValue, 4);

	TUINT8 uiLow = TUINT8(a_uiValue);
	TUINT8 uiSecond = TUINT8(a_uiValue >> 8);
	switch (a_uiSize % 4) {
	case 3: pDest[0] = uiLow; pDest[1] = uiSecond; pDest[2] = uiLow; break;
	case 2: pDest[0] = uiLow; pDest[1] = uiSecond; break;
	case 1: pDest[0] = uiLow; break;
	default: break;
	}
}

void* T2GlobalAllocator::Malloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment)
{
	return TMemory::AllocAligned(a_uiAlignment, a_uiSize);
}

void* T2GlobalAllocator::Malloc(TUINT32 a_uiSize) { return TMemory::Alloc(a_uiSize); }
void T2GlobalAllocator::Free(void* a_pMem) { TMemory::Free(a_pMem); }
TBOOL T2GlobalAllocator::CanAllocate(TUINT32) const { return TTRUE; }
void* T2GlobalAllocator::TryMalloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment) { return Malloc(a_uiSize, a_uiAlignment); }
void* T2GlobalAllocator::TryMalloc(TUINT32 a_uiSize) { return Malloc(a_uiSize); }
TUINT32 T2GlobalAllocator::GetUsedSize() const { return 0; }
TUINT32 T2GlobalAllocator::GetTotalSize() const { return 0; }

T2Allocator* GetGlobalAllocator()
{
	static T2GlobalAllocator s_oGlobalAllocator;
	return &s_oGlobalAllocator;
}

} // namespace Varen

using Varen::TMemoryHeap;

void* operator new(size_t a_uiSize) { return Varen::NewBlock(a_uiSize); }
void* operator new[](size_t a_uiSize) { return Varen::NewBlock(a_uiSize); }
void* operator new(size_t a_uiSize, const std::nothrow_t&) noexcept { return Varen::NewBlock(a_uiSize); }
void* operator new[](size_t a_uiSize, const std::nothrow_t&) noexcept { return Varen::NewBlock(a_uiSize); }

void* operator new(size_t a_uiSize, std::align_val_t a_eAlign) { return Varen::NewAlignedBlock(a_uiSize, a_eAlign); }
void* operator new[](size_t a_uiSize, std::align_val_t a_eAlign) { return Varen::NewAlignedBlock(a_uiSize, a_eAlign); }
void* operator new(size_t a_uiSize, std::align_val_t a_eAlign, const std::nothrow_t&) noexcept
{
	return Varen::NewAlignedBlock(a_uiSize, a_eAlign);
}
void* operator new[](size_t a_uiSize, std::align_val_t a_eAlign, const std::nothrow_t&) noexcept
{
	return Varen::NewAlignedBlock(a_uiSize, a_eAlign);
}

void operator delete(void* a_pMem) noexcept { Varen::ReleaseBlock(a_pMem); }
void operator delete[](void* a_pMem) noexcept { Varen::ReleaseBlock(a_pMem); }
void operator delete(void* a_pMem, size_t) noexcept { Varen::ReleaseBlock(a_pMem); }
void operator delete[](void* a_pMem, size_t) noexcept { Varen::ReleaseBlock(a_pMem); }
void operator delete(void* a_pMem, const std::nothrow_t&) noexcept { Varen::ReleaseBlock(a_pMem); }
void operator delete[](void* a_pMem, const std::nothrow_t&) noexcept { Varen::ReleaseBlock(a_pMem); }
void operator delete(void* a_pMem, std::align_val_t) noexcept { Varen::ReleaseBlock(a_pMem); }
void operator delete[](void* a_pMem, std::align_val_t) noexcept { Varen::ReleaseBlock(a_pMem); }
void operator delete(void* a_pMem, size_t, std::align_val_t) noexcept { Varen::ReleaseBlock(a_pMem); }
void operator delete[](void* a_pMem, size_t, std::align_val_t) noexcept { Varen::ReleaseBlock(a_pMem); }
void operator delete(void* a_pMem, std::align_val_t, const std::nothrow_t&) noexcept { Varen::ReleaseBlock(a_pMem); }
void operator delete[](void* a_pMem, std::align_val_t, const std::nothrow_t&) noexcept { Varen::ReleaseBlock(a_pMem); }

void* operator new(size_t a_uiSize, TMemoryHeap* a_pHeap) { return Varen::NewOnHeap(a_uiSize, a_pHeap); }
void* operator new[](size_t a_uiSize, TMemoryHeap* a_pHeap) { return Varen::NewOnHeap(a_uiSize, a_pHeap); }
void operator delete(void* a_pMem, TMemoryHeap*) noexcept { Varen::ReleaseBlock(a_pMem); }
void operator delete[](void* a_pMem, TMemoryHeap*) noexcept { Varen::ReleaseBlock(a_pMem); }

void* operator new(size_t a_uiSize, std::align_val_t a_eAlign, TMemoryHeap* a_pHeap)
{
	return Varen::NewAlignedOnHeap(a_uiSize, a_eAlign, a_pHeap);
}
void* operator new[](size_t a_uiSize, std::align_val_t a_eAlign, TMemoryHeap* a_pHeap)
{
	return Varen::NewAlignedOnHeap(a_uiSize, a_eAlign, a_pHeap);
}
void operator delete(void* a_pMem, std::align_val_t, TMemoryHeap*) noexcept { Varen::ReleaseBlock(a_pMem); }
void operator delete[](void* a_pMem, std::align_val_t, TMemoryHeap*) noexcept { Varen::ReleaseBlock(a_pMem); }
