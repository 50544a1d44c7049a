/*
 * Hands out equal-sized items carved from larger blocks, each free item holding the link to the
 * next in its own memory. New takes the head of the free list and calls Allocate when there is
 * none; Delete puts an item back at the head. Lists chain themselves together on construction so
 * that ReleaseAll can reach their blocks, after which Delete does nothing.
 */
#include "engine/Varen/TFreeList.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"

namespace Varen {

TFreeList* TFreeList::ms_pLastList = TNULL;
TBOOL TFreeList::ms_bReleased = TFALSE;

TFreeList::TFreeList(TUINT32 a_uiItemSize, TINT32 a_iInitialSize, TINT32 a_iGrowSize)
    : m_pNextList(ms_pLastList), m_iCapacity(0), m_uiItemSize(a_uiItemSize), m_pFreeList(TNULL),
      m_pRootBlock(TNULL), m_iGrowSize(0)
{
	TASSERT(a_iInitialSize >= 0);
	SetGrowSize(a_iGrowSize);
	m_iCapacity = a_iInitialSize;
	ms_pLastList = this;
}

TFreeList::~TFreeList()
{
	TASSERT(TNULL == m_pRootBlock);
}

TUINT32 TFreeList::GetSlotSize(TUINT32 a_uiItemSize)
{
	TUINT32 uiSize = a_uiItemSize < MIN_ITEM_SIZE ? MIN_ITEM_SIZE : a_uiItemSize;
	// Rounds up so that the link in the following slot is aligned too: with 8-byte alignment, 20
	// gives 27 / 8 = 3 units, or 24 bytes.
	return (uiSize + alignof(Link) - 1) / alignof(Link) * alignof(Link);
}

void TFreeList::SetGrowSize(TINT32 a_iGrowSize)
{
	m_iGrowSize = a_iGrowSize < 0 ? TINT32(DEFAULT_GROW_SIZE) : a_iGrowSize;
}

void* TFreeList::Allocate(TINT32 a_iNumber, TUINT32 a_uiItemSize)
{
	TASSERT(a_iNumber > 0);
	// A block without items would hand out memory beyond its end.
	if (a_iNumber <= 0) a_iNumber = 1;
	m_iCapacity += a_iNumber;

	TUINT32 uiSlot = GetSlotSize(a_uiItemSize);
	TUINT8* pBlock = static_cast<TUINT8*>(
	    TMemory::Alloc(BLOCK_LINK_SIZE + TUINT32(a_iNumber) * uiSlot, TMemory::GetGlobalHeap()));
	Link* pBlockLink = reinterpret_cast<Link*>(pBlock);
	// The block's first bytes chain it to the earlier blocks, which is how FreeBlocks finds it.
	pBlockLink->m_pNext = m_pRootBlock;
	m_pRootBlock = pBlockLink;

	// Each item links to the one before it, so the free list hands them out downwards.
	TUINT8* pItems = pBlock + BLOCK_LINK_SIZE;
	Link* pPrevious = TNULL;
	for (TINT32 i = 0; i < a_iNumber - 1; ++i) {
		Link* pItem = reinterpret_cast<Link*>(pItems + TUINT32(i) * uiSlot);
		pItem->m_pNext = pPrevious;
		pPrevious = pItem;
	}
	m_pFreeList = pPrevious;
	// With 4 items, the loop chains 2 to 1 to 0 and this returns item 3, which is on no list.
	return pItems + TUINT32(a_iNumber - 1) * uiSlot;
}

void* TFreeList::New(TUINT32 a_uiSize)
{
	if (a_uiSize != m_uiItemSize) return TMemory::Alloc(a_uiSize);

	if (m_pFreeList != TNULL) {
		Link* pItem = m_pFreeList;
		m_pFreeList = pItem->m_pNext;
		return pItem;
	}
	TASSERT_MSG(( 0 < m_iGrowSize ), "Tried to grow TFreeList with 0 grow size\n");
	return Allocate(m_iGrowSize > 0 ? m_iGrowSize : TINT32(DEFAULT_GROW_SIZE), a_uiSize);
}

void TFreeList::Delete(void* a_pItem)
{
	// Once its block is released, writing a link into the item would touch freed memory.
	if (ms_bReleased || a_pItem == TNULL) return;
	Link* pItem = static_cast<Link*>(a_pItem);
	pItem->m_pNext = m_pFreeList;
	m_pFreeList = pItem;
}

void TFreeList::SetCapacity(TINT32 a_iCount)
{
	if (m_iCapacity >= a_iCount) return;
	Link* pItem = static_cast<Link*>(Allocate(a_iCount - m_iCapacity, m_uiItemSize));
	pItem->m_pNext = m_pFreeList;
	m_pFreeList = pItem;
}

void TFreeList::FreeBlocks()
{
	while (m_pRootBlock != TNULL) {
		Link* pBlock = m_pRootBlock;
		// Read before the free, because the link lies inside the block.
		m_pRootBlock = pBlock->m_pNext;
		TMemory::Free(pBlock);
	}
	m_pFreeList = TNULL;
	m_iCapacity = 0;
}

void TFreeList::ReleaseAll()
{
	for (TFreeList* pList = ms_pLastList; pList != TNULL; pList = pList->m_pNextList) pList->FreeBlocks();
	ms_bReleased = TTRUE;
}

} // namespace Varen
