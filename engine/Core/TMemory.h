#pragma once
// The memory manager: routed global allocation, named heaps and piles.
// See docs/memory.md for how every block is kept below 4 GiB.

#include <new>

#include "engine/Core/TTypes.h"

namespace Varen {

struct TMemoryHeap;
struct TMemoryHeapStats;

class TMemory
{
public:
	enum : TUINT32
	{
		TMEMORY_USECRT = 1,
	};

	struct InitParams
	{
		TUINT32 m_uiFlags;
		TUINT32 m_uiArenaSize;
	};

	static TINT Initialise(const InitParams& a_rParams);
	static TINT Deinitialise();

	static TMemoryHeap* CreateHeap(TUINT32 a_uiSize, TUINT32 a_uiFlags, const TCHAR* a_szName);
	static TMemoryHeap* CreateSubHeap(TMemoryHeap* a_pParent, TUINT32 a_uiSize, TUINT32 a_uiFlags,
	                                  const TCHAR* a_szName);
	static TMemoryHeap* CreateHeapInPlace(void* a_pMem, TUINT32 a_uiSize, TUINT32 a_uiFlags, const TCHAR* a_szName);
	static void DestroyHeap(TMemoryHeap* a_pHeap);
	static TMemoryHeap* GetGlobalHeap();
	static void SetGlobalHeap(TMemoryHeap* a_pHeap);
	static void GetHeapStats(TMemoryHeap* a_pHeap, TMemoryHeapStats* a_pStats);
	static void PrintHeapStats(const TMemoryHeapStats* a_pStats);

	static void* AllocOnHeap(TMemoryHeap* a_pHeap, TUINT32 a_uiSize);
	static void* CallocOnHeap(TMemoryHeap* a_pHeap, TUINT32 a_uiCount, TUINT32 a_uiSize);
	static void* AllocAlignedOnHeap(TMemoryHeap* a_pHeap, TUINT32 a_uiAlignment, TUINT32 a_uiSize);
	static void* ReallocOnHeap(TMemoryHeap* a_pHeap, void* a_pMem, TUINT32 a_uiSize);
	static void* ReallocAlignedOnHeap(TMemoryHeap* a_pHeap, void* a_pMem, TUINT32 a_uiSize, TUINT32 a_uiAlignment);
	static void FreeOnHeap(TMemoryHeap* a_pHeap, void* a_pMem);
	static void* AllocOnPile(TMemoryHeap* a_pHeap, TUINT32 a_uiSize, TUINT32 a_uiAlignment);

	// Routed operations: through the routing table to the current global heap or the C run time.
	static void* Alloc(TUINT32 a_uiSize);
	static void* Calloc(TUINT32 a_uiCount, TUINT32 a_uiSize);
	static void* Realloc(void* a_pMem, TUINT32 a_uiSize);
	static void* ReallocAligned(void* a_pMem, TUINT32 a_uiSize, TUINT32 a_uiAlignment);
	static void* AllocAligned(TUINT32 a_uiAlignment, TUINT32 a_uiSize);
	static void Free(void* a_pMem);

	static void* Alloc(TUINT32 a_uiSize, TMemoryHeap* a_pHeap);
	static void* AllocAligned(TUINT32 a_uiAlignment, TUINT32 a_uiSize, TMemoryHeap* a_pHeap);

	static void InitMutex();
	static void DestroyMutex();
	static void Lock();
	static void Unlock();
	static void InitHeapMutex(TMemoryHeap* a_pHeap);
	static void DestroyHeapMutex(TMemoryHeap* a_pHeap);
	static void LockHeap(TMemoryHeap* a_pHeap);
	static void UnlockHeap(TMemoryHeap* a_pHeap);

	// Gives a block back to the heap recorded in its footer, under the global memory mutex.
	static void FreeOnOwner(void* a_pMem);
	// Whether a block belongs to an engine heap rather than the C run time: it lies in the low
	// reservation, or inside a heap built in place over other memory (the C run-time route).
	static TBOOL IsHeapMemory(const void* a_pMem);

	// Fatal: prints the report, raises the assertion and breaks. a_pHeap may be null (the C
	// run time refused, or a request too large for any heap).
	static void ReportAllocationFailure(TMemoryHeap* a_pHeap, TUINT32 a_uiSize);
	static void ReportRequestFailure(TMemoryHeap* a_pHeap, TUINT64 a_uiSize);

	static void Set(void* a_pDest, TUINT32 a_uiValue, TUINT32 a_uiSize);
};

} // namespace Varen

// Placement on an explicit heap; such objects are deleted with the ordinary operator delete.
// The heap's plain alignment, and on a pile the alignment an object of the size may need;
// types aligned beyond 16 take the aligned forms.
void* operator new(size_t a_uiSize, Varen::TMemoryHeap* a_pHeap);
void* operator new[](size_t a_uiSize, Varen::TMemoryHeap* a_pHeap);
void operator delete(void* a_pMem, Varen::TMemoryHeap* a_pHeap) noexcept;
void operator delete[](void* a_pMem, Varen::TMemoryHeap* a_pHeap) noexcept;
void* operator new(size_t a_uiSize, std::align_val_t a_eAlign, Varen::TMemoryHeap* a_pHeap);
void* operator new[](size_t a_uiSize, std::align_val_t a_eAlign, Varen::TMemoryHeap* a_pHeap);
void operator delete(void* a_pMem, std::align_val_t a_eAlign, Varen::TMemoryHeap* a_pHeap) noexcept;
void operator delete[](void* a_pMem, std::align_val_t a_eAlign, Varen::TMemoryHeap* a_pHeap) noexcept;
