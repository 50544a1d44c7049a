/*
 * Runs each game pool as a heap built inside one block taken from TMemory, and routes container
 * memory to a chosen heap. The heap pointer in a pool's allocator is the record of the pool: null
 * means not created, and the same pointer is what gets freed. Containers reach a heap through two
 * shared callbacks whose user value names it. Containers bound to a pool must release their memory
 * before the pool is destroyed.
 */
#include "game/Memory/AMemory.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/File/TVRB.h"

using namespace Varen;

// Indexed by the POOL value, so the rows must stay in enum order. The sizes are bytes: 3 MiB and
// 20 MiB.
const AMemory::PoolDefinitionInfo AMemory::ms_aPoolDefinitionInfo[AMemory::POOL_NumOf] = {
	{ "POOL_FrequentAllocations", AMemory::POOL_FrequentAllocations, 3145728 },
	{ "POOL_XUI", AMemory::POOL_XUI, 20971520 },
};

T2MemoryAllocator AMemory::ms_aAllocators[AMemory::POOL_NumOf];
TMemoryHeap* AMemory::ms_pVRBHeap = TNULL;

namespace {

// Section alignments come from files; anything that is not a power of two gets the default.
TUINT32 BlockAlignment(TINT a_iAlignment)
{
	// Zero needs its own test, since 0 & -1 is 0 and would pass as a power of two. 16 & 15 is 0,
	// so 16 is kept; 24 & 23 is 16, so 24 gets the default.
	if (a_iAlignment <= 0 || (a_iAlignment & (a_iAlignment - 1)) != 0) return TVRB::DEFAULT_SECTION_ALIGNMENT;
	return static_cast<TUINT32>(a_iAlignment);
}

} // namespace

void AMemory::CreatePools()
{
	CreatePool(POOL_FrequentAllocations);
	CreatePool(POOL_XUI);
}

TBOOL AMemory::CreatePool(POOL a_eType)
{
	TASSERT(a_eType >= AMemory::POOL_FrequentAllocations);
	TASSERT(a_eType < AMemory::POOL_NumOf);
	if (!IsValidPool(a_eType)) return TFALSE;
	TASSERT(TFALSE == IsPoolCreated(a_eType));
	if (IsPoolCreated(a_eType)) return TFALSE;

	const PoolDefinitionInfo& rInfo = ms_aPoolDefinitionInfo[a_eType];
	if (rInfo.m_eParent != a_eType) {
		TASSERT(ms_aPoolDefinitionInfo[a_eType].m_eParent >= 0);
		TASSERT(ms_aPoolDefinitionInfo[a_eType].m_eParent < AMemory::POOL_NumOf);
	}

	TUINT32 uiSize = static_cast<TUINT32>(rInfo.m_iSize);
	void* pBlock = TMemory::Alloc(uiSize);
	TMemoryHeap* pHeap = TMemory::CreateHeapInPlace(pBlock, uiSize, TMEMORYHEAP_THREADSAFE, rInfo.m_szName);
	TASSERT_MSG(pHeap != TNULL, "a game memory pool could not be created in its block");
	// The allocator gets its heap only on success, so a failed pool still reads as not created and
	// its block is handed back.
	if (pHeap == TNULL) {
		TMemory::Free(pBlock);
		return TFALSE;
	}
	ms_aAllocators[a_eType].SetHeap(pHeap);
	return TTRUE;
}

void AMemory::DestroyPool(POOL a_eType)
{
	TASSERT(a_eType >= AMemory::POOL_FrequentAllocations);
	TASSERT(a_eType < AMemory::POOL_NumOf);
	if (!IsValidPool(a_eType)) return;
	TASSERT(IsPoolCreated(a_eType));
	if (!IsPoolCreated(a_eType)) return;

	// The heap record stands at the start of its block.
	TMemoryHeap* pHeap = ms_aAllocators[a_eType].GetHeap();
	// The selection is dropped first, so that containers constructed later do not get a heap that
	// is gone.
	if (ms_pVRBHeap == pHeap) SetVRBHeap(TNULL);
	// The heap must be shut down while its record can still be read, so its memory is freed only
	// afterwards.
	TMemory::DestroyHeap(pHeap);
	TMemory::Free(pHeap);
	ms_aAllocators[a_eType].SetHeap(TNULL);
}

void AMemory::DestroyPools()
{
	for (TINT i = 0; i < POOL_NumOf; i++) {
		if (IsPoolCreated(static_cast<POOL>(i))) DestroyPool(static_cast<POOL>(i));
	}
}

TBOOL AMemory::IsPoolCreated(POOL a_eType)
{
	TASSERT(a_eType < AMemory::POOL_NumOf);
	return IsValidPool(a_eType) && ms_aAllocators[a_eType].GetHeap() != TNULL;
}

TMemoryHeap* AMemory::GetPool(POOL a_eType)
{
	TASSERT(a_eType >= AMemory::POOL_FrequentAllocations && a_eType < AMemory::POOL_NumOf);
	return IsValidPool(a_eType) ? ms_aAllocators[a_eType].GetHeap() : TNULL;
}

T2MemoryAllocator& AMemory::GetAllocator(POOL a_eType)
{
	TASSERT(a_eType >= AMemory::POOL_FrequentAllocations && a_eType < AMemory::POOL_NumOf);
	// A bad value falls back to the first pool, because a reference has to name a real element.
	return ms_aAllocators[IsValidPool(a_eType) ? a_eType : POOL_FrequentAllocations];
}

T2Allocator* AMemory::GetFrequentAllocationsAllocator()
{
	return &ms_aAllocators[POOL_FrequentAllocations];
}

void AMemory::InitVRBAllocation()
{
	SetVRBHeap(TMemory::GetGlobalHeap());
}

TMemoryHeap* AMemory::SetVRBHeap(TMemoryHeap* a_pHeap)
{
	TMemoryHeap* pPrevious = ms_pVRBHeap;
	ms_pVRBHeap = a_pHeap;
	TVRB::SetDefaultMemoryFunctions(&VRBAllocate, &VRBFree, a_pHeap);
	return pPrevious;
}

void AMemory::BindVRB(TVRB& a_rVRB, TMemoryHeap* a_pHeap)
{
	a_rVRB.SetMemoryFunctions(&VRBAllocate, &VRBFree, a_pHeap);
}

void* AMemory::VRBAllocate(TINT, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32, void* a_pUserData)
{
	return TMemory::AllocAligned(BlockAlignment(a_iAlignment), a_uiSize, static_cast<TMemoryHeap*>(a_pUserData));
}

void AMemory::VRBFree(TINT, void* a_pMem, TINT, TUINT32, void* a_pUserData)
{
	// The block must go back to the heap it came from, so the user value has to be the one
	// VRBAllocate was given.
	T2MemoryAllocator::FreeOnHeap(static_cast<TMemoryHeap*>(a_pUserData), a_pMem);
}
