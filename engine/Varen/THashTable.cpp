/*
 * Stores fixed-size records in one flat array and finds them through buckets that hold the index
 * of the first node of a chain. Create allocates the three arrays and must succeed before anything
 * can be stored; Destroy frees them and allows another Create. Insert appends a record and links
 * its node at the head of its bucket's chain, and Find walks that chain with the compare function.
 * Both take the bucket from BucketOf, so they agree only while the hash function stays the same.
 */
#include "engine/Varen/THashTable.h"

#include <cstring>

#include "engine/Core/TDebug.h"

namespace Varen {

THashTable::THashTable()
    : m_iBucketCount(0), m_iItemSize(0), m_iItemCount(0), m_iItemCountTotal(0), m_iHashNodeCountTotal(0),
      m_iHashNodeCount(0), m_pBuckets(TNULL), m_pHashNodes(TNULL), m_pItems(TNULL), m_pfnHashFunction(TNULL),
      m_pfnItemCompareFunction(TNULL)
{
}

// The owner destroys the table first; storage still held is reported and then freed.
THashTable::~THashTable()
{
	TASSERT(TNULL == m_pBuckets);
	Destroy();
}

TBOOL THashTable::Create(TINT a_iItemCountTotal, TINT a_iItemSize, TINT a_iBucketCount, TINT a_iHashNodeCountTotal)
{
	// A live table is refused and left unchanged; Destroy has to come first.
	if (m_pBuckets) {
		TASSERT(TNULL == m_pBuckets);
		return TFALSE;
	}
	// Sizes may come from data; each array must fit in 32 bits.
	TINT64 iItemBytes = TINT64(a_iItemCountTotal) * a_iItemSize;
	TBOOL bValid = a_iItemSize > 0 && a_iBucketCount > 0 && a_iItemCountTotal >= 0 && iItemBytes <= TINT32_MAX;
	TASSERT(bValid);
	if (!bValid) return TFALSE;

	m_iItemSize = a_iItemSize;
	m_iItemCountTotal = a_iItemCountTotal;
	m_iBucketCount = a_iBucketCount;
	m_iItemCount = 0;
	m_iHashNodeCount = 0;
	// Insert uses one node per item, so fewer nodes than items would leave item slots unreachable.
	m_iHashNodeCountTotal = a_iHashNodeCountTotal > a_iItemCountTotal ? a_iHashNodeCountTotal : a_iItemCountTotal;

	m_pBuckets = new TINT32[m_iBucketCount];
	m_pHashNodes = new HashNode[m_iHashNodeCountTotal];
	m_pItems = new TUINT8[iItemBytes];

	m_pfnHashFunction = DefaultHash;
	m_pfnItemCompareFunction = DefaultItemCompare;
	// -1 marks an empty bucket, since 0 is a valid node index.
	for (TINT i = 0; i < m_iBucketCount; i++) m_pBuckets[i] = -1;
	return TTRUE;
}

void THashTable::Destroy()
{
	delete[] m_pBuckets;
	delete[] m_pHashNodes;
	delete[] m_pItems;
	m_pBuckets = TNULL;
	m_pHashNodes = TNULL;
	m_pItems = TNULL;
	// With the counts at 0, ForEachItem visits nothing after this, and the null buckets make Find
	// and Insert return null.
	m_iItemCount = 0;
	m_iHashNodeCount = 0;
}

// Call it after Create, which puts the default back, and before the first Insert: stored items are
// not moved to the buckets a new function would choose.
THashTable::HashFunction THashTable::SetHashFunction(HashFunction a_pfnHash)
{
	HashFunction pfnOld = m_pfnHashFunction;
	m_pfnHashFunction = a_pfnHash;
	return pfnOld;
}

THashTable::ItemCompareFunction THashTable::SetItemCompareFunction(ItemCompareFunction a_pfnCompare)
{
	ItemCompareFunction pfnOld = m_pfnItemCompareFunction;
	m_pfnItemCompareFunction = a_pfnCompare;
	return pfnOld;
}

TINT THashTable::BucketOf(const void* a_pKey) const
{
	TINT iBucket = m_pfnHashFunction(a_pKey, m_iItemSize, m_iBucketCount);
	TASSERT(iBucket >= 0 && iBucket < m_iBucketCount);
	return (iBucket >= 0 && iBucket < m_iBucketCount) ? iBucket : -1;
}

THashTable::HashNode* THashTable::Find(const void* a_pKey)
{
	TASSERT(0 != m_iItemSize);
	if (!m_pBuckets) return TNULL;

	TINT iBucket = BucketOf(a_pKey);
	if (iBucket < 0) return TNULL;
	for (TINT iNode = m_pBuckets[iBucket]; iNode != -1; iNode = m_pHashNodes[iNode].m_iNext) {
		HashNode* pNode = &m_pHashNodes[iNode];
		if (m_pfnItemCompareFunction(a_pKey, ItemAt(pNode->m_iItemIndex), m_iItemSize)) return pNode;
	}
	return TNULL;
}

// Does not look for an equal key. A duplicate gets its own item, and Find then returns the newer
// one because it sits nearer the head of the chain.
THashTable::HashNode* THashTable::Insert(const void* a_pKey)
{
	TASSERT(0 != m_iItemSize);
	if (!m_pBuckets) return TNULL;
	if ((m_iHashNodeCount == m_iHashNodeCountTotal) || (m_iItemCount == m_iItemCountTotal)) {
		TASSERT(!( ( m_iHashNodeCount == m_iHashNodeCountTotal ) || ( m_iItemCount == m_iItemCountTotal ) ));
		return TNULL;
	}

	TINT iBucket = BucketOf(a_pKey);
	if (iBucket < 0) return TNULL;

	TINT iNode = m_iHashNodeCount;
	HashNode* pNode = &m_pHashNodes[iNode];
	// The new node becomes the head. If nodes 0 and 1 both fall in bucket 3, the bucket ends up
	// holding 1, node 1 links to 0, and node 0 links to -1.
	pNode->m_iNext = m_pBuckets[iBucket];
	pNode->m_iItemIndex = m_iItemCount;
	std::memcpy(ItemAt(m_iItemCount), a_pKey, m_iItemSize);

	m_pBuckets[iBucket] = iNode;
	m_iHashNodeCount++;
	m_iItemCount++;
	return pNode;
}

THashTable::HashNode* THashTable::FindOrInsert(const void* a_pKey)
{
	TASSERT(0 != m_iItemSize);
	HashNode* pNode = Find(a_pKey);
	return pNode ? pNode : Insert(a_pKey);
}

TBOOL THashTable::ForEachItem(ItemFunction a_pfnFunction)
{
	TASSERT(0 != m_iItemSize);
	// The count is read again on each pass, so items the callback inserts are visited too. A
	// callback that changes bytes the hash uses leaves the item in its old bucket.
	for (TINT i = 0; i < m_iItemCount; i++) {
		if (!a_pfnFunction(ItemAt(i))) return TFALSE;
	}
	return TTRUE;
}

TINT THashTable::DefaultHash(const void* a_pKey, TINT a_iItemSize, TINT a_iBucketCount)
{
	const TUINT8* pKey = static_cast<const TUINT8*>(a_pKey);
	TUINT32 uiHash = 0;
	for (TINT i = 0; i < a_iItemSize; i++) {
		uiHash = (uiHash << 4) + pKey[i];
		// The top four bits are folded into bits 4 to 7 and cleared, so the next shift by four
		// loses nothing.
		TUINT32 uiTop = uiHash & 0xF0000000u;
		if (uiTop != 0) {
			uiHash ^= uiTop >> 24;
			uiHash &= ~uiTop;
		}
	}
	// The bytes 0x12, 0x34 hash to 0x120 + 0x34 = 340, which is bucket 4 of 16.
	return TINT(uiHash % TUINT32(a_iBucketCount));
}

TBOOL THashTable::DefaultItemCompare(const void* a_pKey, const void* a_pItem, TINT a_iItemSize)
{
	return std::memcmp(a_pKey, a_pItem, a_iItemSize) == 0;
}

} // namespace Varen
