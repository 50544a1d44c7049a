#pragma once
// Hands out items of one size from blocks taken several items at a time, and takes items
// back onto a singly linked free list. Requests of another size pass through to the memory
// manager. Every free list joins one program-wide chain, so free lists are objects of
// program lifetime (statics); engine shutdown gives all their blocks back at once.

#include "engine/Core/TTypes.h"

namespace Varen {

class TFreeList
{
public:
	enum : TINT32
	{
		DEFAULT_GROW_SIZE = 8,
	};

	// A block starts with the link to the block taken before it.
	static constexpr TUINT32 BLOCK_LINK_SIZE = sizeof(void*);
	// A free item's first word links it to the next free item.
	static constexpr TUINT32 MIN_ITEM_SIZE = sizeof(void*);

	TFreeList(TUINT32 a_uiItemSize, TINT32 a_iInitialSize, TINT32 a_iGrowSize);
	~TFreeList();

	void SetGrowSize(TINT32 a_iGrowSize);
	void* New(TUINT32 a_uiSize);
	void Delete(void* a_pItem);
	void SetCapacity(TINT32 a_iCount);
	// Takes one block of a_iNumber items; returns its last item, which is not on the free list.
	void* Allocate(TINT32 a_iNumber, TUINT32 a_uiItemSize);
	void FreeBlocks();
	static void ReleaseAll();

	TINT32 GetCapacity() const { return m_iCapacity; }
	TINT32 GetGrowSize() const { return m_iGrowSize; }
	TUINT32 GetItemSize() const { return m_uiItemSize; }
	// Bytes between consecutive items of a block: the item size, at least a link, link-aligned.
	static TUINT32 GetSlotSize(TUINT32 a_uiItemSize);

private:
	struct Link
	{
		Link* m_pNext;
	};

	TFreeList* m_pNextList;
	TINT32 m_iCapacity;
	TUINT32 m_uiItemSize;
	Link* m_pFreeList;
	Link* m_pRootBlock;
	TINT32 m_iGrowSize;

	static TFreeList* ms_pLastList;
	static TBOOL ms_bReleased;
};

} // namespace Varen
