#pragma once
// Fixed-capacity hash set of fixed-size byte records (items), chained through an
// index-linked node array. Items are stored flat in insertion order, so a lookup also
// yields the item's index. There is no removal of single items and no growth.

#include "engine/Core/TTypes.h"

namespace Varen {

class THashTable
{
public:
	struct HashNode
	{
		TINT32 m_iNext;      // next node of the same bucket, -1 at the end of the chain
		TINT32 m_iItemIndex; // index of the node's item
	};

	// (key, item size, bucket count) -> bucket index
	typedef TINT (*HashFunction)(const void* a_pKey, TINT a_iItemSize, TINT a_iBucketCount);
	// (key, item, item size) -> whether the key matches the item
	typedef TBOOL (*ItemCompareFunction)(const void* a_pKey, const void* a_pItem, TINT a_iItemSize);
	// Called on each item; false stops the walk.
	typedef TBOOL (*ItemFunction)(void* a_pItem);

	THashTable();
	~THashTable();

	THashTable(const THashTable&) = delete;
	THashTable& operator=(const THashTable&) = delete;

	// The node capacity is raised to the item capacity when it is below it.
	TBOOL Create(TINT a_iItemCountTotal, TINT a_iItemSize, TINT a_iBucketCount, TINT a_iHashNodeCountTotal);
	void Destroy();

	HashFunction SetHashFunction(HashFunction a_pfnHash);
	ItemCompareFunction SetItemCompareFunction(ItemCompareFunction a_pfnCompare);

	// A key is a record of exactly the item size.
	HashNode* Find(const void* a_pKey);
	HashNode* Insert(const void* a_pKey);
	HashNode* FindOrInsert(const void* a_pKey);
	TBOOL ForEachItem(ItemFunction a_pfnFunction);

	void* GetItemArray() const { return m_pItems; }
	TINT GetItemSize() const { return m_iItemSize; }
	TINT GetItemCount() const { return m_iItemCount; }
	TINT GetItemCountTotal() const { return m_iItemCountTotal; }
	TINT32* GetBuckets() const { return m_pBuckets; }

	// The hash of the ELF object format over the key's bytes, modulo the bucket count.
	static TINT DefaultHash(const void* a_pKey, TINT a_iItemSize, TINT a_iBucketCount);
	static TBOOL DefaultItemCompare(const void* a_pKey, const void* a_pItem, TINT a_iItemSize);

private:
	// The key's bucket, or -1 (reported) when a replaced hash function answers out of range.
	TINT BucketOf(const void* a_pKey) const;
	TUINT8* ItemAt(TINT a_iIndex) const { return m_pItems + a_iIndex * m_iItemSize; }

	TINT32 m_iBucketCount;
	TINT32 m_iItemSize;
	TINT32 m_iItemCount;
	TINT32 m_iItemCountTotal;
	TINT32 m_iHashNodeCountTotal;
	TINT32 m_iHashNodeCount;
	TINT32* m_pBuckets;
	HashNode* m_pHashNodes;
	TUINT8* m_pItems;
	HashFunction m_pfnHashFunction;
	ItemCompareFunction m_pfnItemCompareFunction;
};

} // namespace Varen
