#pragma once
// The game's two memory pools, heaps carved from the global heap at start-up: one for small
// records created and destroyed often (game states and the like) and one for the user
// interface. Also the heap that asset containers allocate from while they load.
//
// A container's heap is bound to the container itself (its memory callbacks' user value):
// containers constructed while SetVRBHeap has selected a heap keep it, and BindVRB binds a
// container explicitly. The file-stream thread therefore never reads the selection.

#include "engine/Core/TTypes.h"
#include "game/Memory/T2MemoryAllocator.h"

namespace Varen {
class TVRB;
struct TMemoryHeap;
} // namespace Varen

class AMemory
{
public:
	enum POOL : TINT
	{
		POOL_FrequentAllocations = 0,
		POOL_XUI = 1,
		POOL_NumOf = 2,
	};

	struct PoolDefinitionInfo
	{
		const TCHAR* m_szName;
		// A parent other than the pool itself must be a valid pool; it does not change where
		// the block comes from.
		POOL m_eParent;
		TINT32 m_iSize;
	};

	static const PoolDefinitionInfo ms_aPoolDefinitionInfo[POOL_NumOf];

	static void CreatePools();
	// False (reported) for a pool outside the table or one already created.
	static TBOOL CreatePool(POOL a_eType);
	static void DestroyPool(POOL a_eType);
	static void DestroyPools();
	static TBOOL IsPoolCreated(POOL a_eType);
	// Null until the pool is created.
	static Varen::TMemoryHeap* GetPool(POOL a_eType);
	static T2MemoryAllocator& GetAllocator(POOL a_eType);
	// The default-allocator callback of TString8 and TString16: the frequent-allocations pool.
	static Varen::T2Allocator* GetFrequentAllocationsAllocator();

	// Makes the pool allocation functions the default of every container constructed from now
	// on, bound to the global heap.
	static void InitVRBAllocation();
	// Containers constructed from now on allocate from a_pHeap (null: the global heap).
	// Returns the previous heap, so nested switches restore in reverse order.
	static Varen::TMemoryHeap* SetVRBHeap(Varen::TMemoryHeap* a_pHeap);
	static Varen::TMemoryHeap* GetVRBHeap() { return ms_pVRBHeap; }
	// Binds one container to a heap (null: the global heap); a container of the user-interface
	// pool is bound with GetPool(POOL_XUI).
	static void BindVRB(Varen::TVRB& a_rVRB, Varen::TMemoryHeap* a_pHeap);

	// Container memory callbacks; the user value is the heap (null: the global heap).
	static void* VRBAllocate(TINT a_iType, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32 a_uiFlags, void* a_pUserData);
	static void VRBFree(TINT a_iType, void* a_pMem, TINT a_iAlignment, TUINT32 a_uiFlags, void* a_pUserData);

private:
	static TBOOL IsValidPool(POOL a_eType) { return a_eType >= POOL_FrequentAllocations && a_eType < POOL_NumOf; }

	// Each pool's heap is its allocator's heap.
	static T2MemoryAllocator ms_aAllocators[POOL_NumOf];
	static Varen::TMemoryHeap* ms_pVRBHeap;
};
