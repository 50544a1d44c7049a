/*
 * Spreads items with a position and radius over a fixed set of buckets by their x/z cells, so that
 * a query looks only at buckets its own square touches. Create allocates the buckets, a pool of
 * references and the result array. AddItem links one pooled reference into each bucket the item
 * covers, RemoveItem gives them back, and GetItemsInRadius walks the buckets and tests each item's
 * real distance. Cells are worked out when an item is added, so an item that moves or changes
 * radius has to be added again.
 */
#include "game/App/A2DHash.h"

#include <cmath>
#include <new>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"

using Varen::TVector4;

// Shared by all hashes, because the stamp an item carries is compared with it whichever hash runs
// the query.
TUINT32 A2DHash::ms_uiQueryStamp = 0;

namespace {

// Scaled coordinates beyond this cannot be rounded to an integer cell; no world is that large.
constexpr TFLOAT MAX_SCALED_COORDINATE = 1.0e9f;
} // namespace

A2DHashItem::~A2DHashItem()
{
	// References hold a raw pointer to their item, so an item destroyed while still entered would
	// leave the buckets pointing at freed memory.
	TASSERT_MSG(m_pHashRef == TNULL, "remove an item from its 2D hash before destroying it");
}

A2DHash::A2DHash()
    : m_fnStampReset(TNULL), m_iResultCapacity(0), m_iRefCount(0), m_fXOffset(0.0f), m_fYOffset(0.0f),
      m_fInvCellWidth(0.0f), m_fInvCellHeight(0.0f), m_pBuckets(TNULL), m_ppResults(TNULL), m_pRefPool(TNULL)
{
}

A2DHash::~A2DHash()
{
	Destroy();
}

void A2DHash::Destroy()
{
	// Linked references and non-empty lists report when destroyed; items still entered are dropped.
	m_oFreeList.RemoveAll();
	if (m_pBuckets != TNULL) {
		for (TINT i = 0; i < A2DHASH_BUCKET_COUNT; i++) m_pBuckets[i].m_oRefs.RemoveAll();
	}
	delete[] m_pBuckets;
	delete[] m_ppResults;
	delete[] m_pRefPool;
	// Null buckets mark the hash as not created, which AddItem and GetItemsInRadius test; Destroy
	// can also run again without harm, as it does at the start of Create.
	m_pBuckets = TNULL;
	m_ppResults = TNULL;
	m_pRefPool = TNULL;
	m_iResultCapacity = 0;
	m_iRefCount = 0;
}

void A2DHash::Create(Varen::TMemoryHeap* a_pHeap, t_StampResetFunc a_fnStampReset, TFLOAT a_fMinX, TFLOAT a_fMinY,
                     TFLOAT a_fMaxX, TFLOAT a_fMaxY, TINT a_iXDiv, TINT a_iYDiv, TINT a_iResultCapacity,
                     TINT a_iRefCount, TINT a_iBucketCount)
{
	Destroy();
	TASSERT(a_iBucketCount == A2DHASH_BUCKET_COUNT);
	m_fnStampReset = a_fnStampReset;
	m_iResultCapacity = (a_iResultCapacity > 0) ? a_iResultCapacity : 0;
	m_iRefCount = (a_iRefCount > 0) ? a_iRefCount : 0;

	m_ppResults = new (a_pHeap) A2DHashItem*[m_iResultCapacity > 0 ? m_iResultCapacity : 1];
	m_pRefPool = new (a_pHeap) A2DHashRef[m_iRefCount > 0 ? m_iRefCount : 1];
	m_pBuckets = new (a_pHeap) A2DHashBucket[A2DHASH_BUCKET_COUNT];
	for (TINT i = 0; i < m_iRefCount; i++) m_oFreeList.PushFront(&m_pRefPool[i]);

	TASSERT(a_fMaxX != 0.0f);
	TASSERT(a_fMaxY != 0.0f);
	TASSERT(a_iXDiv != 0);
	TASSERT(a_iYDiv != 0);
	TASSERT(a_fMaxX - a_fMinX >= 0.0f);
	TASSERT(a_fMaxY - a_fMinY >= 0.0f);
	// A zero division would make every scaled coordinate infinite: one cell instead.
	TINT iXDiv = (a_iXDiv > 0) ? a_iXDiv : 1;
	TINT iYDiv = (a_iYDiv > 0) ? a_iYDiv : 1;
	TFLOAT fCellWidth = (a_fMaxX - a_fMinX) / static_cast<TFLOAT>(iXDiv);
	TFLOAT fCellHeight = (a_fMaxY - a_fMinY) / static_cast<TFLOAT>(iYDiv);
	// A zero extent gives an inverse of 0, which puts every coordinate into cell 0. With bounds
	// -10 to 30 and 4 divisions, the cell is 10 wide, the inverse 0.1 and the offset 10, so x = 7
	// scales to 1.7 and lands in cell 2.
	m_fInvCellWidth = (fCellWidth > 0.0f) ? 1.0f / fCellWidth : 0.0f;
	m_fInvCellHeight = (fCellHeight > 0.0f) ? 1.0f / fCellHeight : 0.0f;
	// Only a negative minimum is shifted to 0. A positive one just makes cell numbers start
	// higher, which the bucket hash accepts.
	m_fXOffset = (a_fMinX < 0.0f) ? -a_fMinX : 0.0f;
	m_fYOffset = (a_fMinY < 0.0f) ? -a_fMinY : 0.0f;
}

void A2DHash::GetWorldBounds(TFLOAT a_fCellSize, TFLOAT a_fGridOriginX, TFLOAT a_fGridOriginY, TUINT8 a_uiCountX,
                             TUINT8 a_uiCountY, TFLOAT& a_rMinX, TFLOAT& a_rMinY, TFLOAT& a_rMaxX, TFLOAT& a_rMaxY,
                             TINT& a_rXDiv, TINT& a_rYDiv)
{
	a_rMinX = a_fGridOriginX - WORLD_MARGIN;
	a_rMinY = a_fGridOriginY - WORLD_MARGIN;
	// A count of 3 gives a span of 5 margins that starts one margin before the origin, which
	// leaves one margin free on either side of the three.
	a_rMaxX = static_cast<TFLOAT>(a_uiCountX + 2) * WORLD_MARGIN + a_rMinX;
	a_rMaxY = static_cast<TFLOAT>(a_uiCountY + 2) * WORLD_MARGIN + a_rMinY;
	TASSERT(a_fCellSize > 0.0f);
	TFLOAT fCellSize = (a_fCellSize > 0.0f) ? a_fCellSize : WORLD_MARGIN;
	// Rounded to whole cells, so the width Create works out can differ from the one asked for: a
	// span of 100 with cells of 30 gives 3 divisions of about 33.3.
	a_rXDiv = static_cast<TINT>(std::lrintf((a_rMaxX - a_rMinX) / fCellSize));
	a_rYDiv = static_cast<TINT>(std::lrintf((a_rMaxY - a_rMinY) / fCellSize));
}

TINT A2DHash::GetCellIndex(TFLOAT a_fValue, TBOOL a_bY) const
{
	TFLOAT fScaled = a_bY ? (a_fValue + m_fYOffset) * m_fInvCellHeight : (a_fValue + m_fXOffset) * m_fInvCellWidth;
	// Moves negative values one cell further down: -0.3 becomes -1.3 and rounds to -1, while 0.3
	// rounds to 0. Larger inputs still never give smaller cells, which the loops from first to
	// last cell rely on.
	if (fScaled < 0.0f) fScaled -= 1.0f;
	// Keeps the rounding defined for values from bad positions (NaN goes to 0).
	if (!(fScaled > -MAX_SCALED_COORDINATE)) fScaled = (fScaled != fScaled) ? 0.0f : -MAX_SCALED_COORDINATE;
	if (fScaled > MAX_SCALED_COORDINATE) fScaled = MAX_SCALED_COORDINATE;
	// Ties go to the even integer, as the rounding mode of the run time does.
	return static_cast<TINT>(std::lrintf(fScaled));
}

TINT A2DHash::GetBucketIndex(TINT a_iColumn, TINT a_iRow)
{
	// Unsigned arithmetic makes negative cells wrap instead of overflowing. The mask replaces a
	// modulo, so the bucket count must be a power of two. Cells far apart can share a bucket,
	// which is why queries still test the distance.
	TUINT32 uiHash = 65u * static_cast<TUINT32>(a_iRow) - 189u * static_cast<TUINT32>(a_iColumn);
	return static_cast<TINT>(uiHash & (A2DHASH_BUCKET_COUNT - 1));
}

TBOOL A2DHash::ItemHasRefIn(const A2DHashRef* a_pChain, const A2DHashBucket* a_pBucket)
{
	for (const A2DHashRef* pRef = a_pChain; pRef != TNULL; pRef = pRef->m_pNextItemRef) {
		if (pRef->m_pBucket == a_pBucket) return TTRUE;
	}
	return TFALSE;
}

TBOOL A2DHash::AddItem(A2DHashItem* a_pItem)
{
	TASSERT(a_pItem != TNULL && m_pBuckets != TNULL);
	if (a_pItem == TNULL || m_pBuckets == TNULL) return TFALSE;
	// Old references go back to the pool first, so calling AddItem on an entered item moves it.
	RemoveItem(a_pItem);

	TVector4 vPosition = a_pItem->GetPosition();
	TFLOAT fRadius = a_pItem->GetRadius();
	// The cells cover the square around the item's circle; world z takes the part of the hash's Y
	// axis.
	TINT iColFirst = GetCellIndex(vPosition.x - fRadius, TFALSE);
	TINT iColLast = GetCellIndex(vPosition.x + fRadius, TFALSE);
	TINT iRowFirst = GetCellIndex(vPosition.z - fRadius, TTRUE);
	TINT iRowLast = GetCellIndex(vPosition.z + fRadius, TTRUE);

	A2DHashRef* pChain = TNULL;
	TINT iNumRefs = 0;
	TBOOL bComplete = TTRUE;
	// An item holds one reference per bucket, so a square covering every bucket is done early.
	for (TINT64 iRow = iRowFirst; iRow <= iRowLast && bComplete && iNumRefs < A2DHASH_BUCKET_COUNT; iRow++) {
		for (TINT64 iCol = iColFirst; iCol <= iColLast && iNumRefs < A2DHASH_BUCKET_COUNT; iCol++) {
			A2DHashBucket* pBucket = &m_pBuckets[GetBucketIndex(static_cast<TINT>(iCol), static_cast<TINT>(iRow))];
			// Different cells of the square can hash to the same bucket, and a second reference
			// there would only use up the pool.
			if (ItemHasRefIn(pChain, pBucket)) continue;
			// The report keeps the text it has always had.
			TASSERT_SITE(!m_oFreeList.IsEmpty(), "m_FreeListRoot.m_pNext != &m_FreeListRoot", "2D hash ref pool empty");
			if (m_oFreeList.IsEmpty()) {
				// The break leaves just the column loop; bComplete ends the row loop. References
				// linked so far stay, so the item is entered in part of its buckets and the caller
				// learns this from TFALSE.
				bComplete = TFALSE;
				break;
			}
			A2DHashRef* pRef = m_oFreeList.PopFront();
			pBucket->m_oRefs.PushFront(pRef);
			pRef->m_pItem = a_pItem;
			pRef->m_pBucket = pBucket;
			// Chains the item's own references, newest first, so that RemoveItem can reach them
			// without searching buckets.
			pRef->m_pNextItemRef = pChain;
			pChain = pRef;
			iNumRefs++;
		}
	}

	TASSERT(a_pItem->m_pHashRef == TNULL);
	a_pItem->m_pHashRef = pChain;
	return bComplete;
}

void A2DHash::RemoveItem(A2DHashItem* a_pItem)
{
	if (a_pItem == TNULL) return;
	A2DHashRef* pRef = a_pItem->m_pHashRef;
	while (pRef != TNULL) {
		A2DHashRef* pNext = pRef->m_pNextItemRef;
		// The reference must leave its bucket's list before it joins the free list, since both
		// lists use the same links.
		pRef->Remove();
		m_oFreeList.PushFront(pRef);
		pRef->m_pItem = TNULL;
		pRef->m_pBucket = TNULL;
		pRef->m_pNextItemRef = TNULL;
		pRef = pNext;
	}
	a_pItem->m_pHashRef = TNULL;
}

TUINT32 A2DHash::NextQueryStamp()
{
	if (++ms_uiQueryStamp != 0) return ms_uiQueryStamp;
	// Wrapped: items and buckets go back to 0 and the query uses 1, so that nothing still
	// carries the stamp in use.
	if (m_fnStampReset != TNULL) m_fnStampReset(0);
	for (TINT i = 0; i < A2DHASH_BUCKET_COUNT; i++) m_pBuckets[i].m_uiQueryStamp = 0;
	ms_uiQueryStamp = 1;
	return ms_uiQueryStamp;
}

TBOOL A2DHash::ScanBucket(A2DHashBucket* a_pBucket, const TVector4& a_rPosition, const TVector4& a_rDirection,
                          TFLOAT a_fRadius, TINT& a_rCount, TINT a_iMaxCount)
{
	const Varen::T2DList<A2DHashRef>::Iterator itEnd = a_pBucket->m_oRefs.End();
	for (Varen::T2DList<A2DHashRef>::Iterator it = a_pBucket->m_oRefs.Begin(); it != itEnd; ++it) {
		A2DHashItem* pItem = it->m_pItem;
		if (pItem->m_uiQueryStamp == ms_uiQueryStamp) continue;
		// Stamped before the tests, so an item that fails them is not tested again in the query's
		// other buckets.
		pItem->m_uiQueryStamp = ms_uiQueryStamp;

		TVector4 vItem = pItem->GetPosition();
		TVector4 vToItem(vItem.x - a_rPosition.x, vItem.y - a_rPosition.y, vItem.z - a_rPosition.z, 0.0f);
		TFLOAT fReach = pItem->GetRadius() + a_fRadius;
		TFLOAT fDistanceSq = vToItem.x * vToItem.x + vToItem.y * vToItem.y + vToItem.z * vToItem.z;
		TFLOAT fAlong = vToItem.x * a_rDirection.x + vToItem.y * a_rDirection.y + vToItem.z * a_rDirection.z;
		// The spheres must overlap: with radii 2 and 5 the reach is 7, so an item at distance 6
		// passes (49 > 36) and one at 7 does not. The negated comparison also rejects NaN. Items
		// whose centre lies behind the direction are dropped; a zero direction switches that test
		// off.
		if (!(fReach * fReach > fDistanceSq) || fAlong < 0.0f) continue;

		m_ppResults[a_rCount++] = pItem;
		// False tells the query that the limit is reached and no further bucket needs a look.
		if (a_rCount >= a_iMaxCount) return TFALSE;
	}
	return TTRUE;
}

// The returned array is the hash's own and is overwritten by the next query, so its entries must
// be used before then.
A2DHashItem** A2DHash::GetItemsInRadius(const TVector4& a_rPosition, const TVector4& a_rDirection, TFLOAT a_fRadius,
                                        TINT& a_rCount, TINT a_iMaxCount)
{
	a_rCount = 0;
	TASSERT_MSG(a_fRadius > 0.0f && a_fRadius <= MAX_QUERY_RADIUS, "Incorrect radius!");
	TASSERT_MSG(a_iMaxCount <= m_iResultCapacity, "more results asked for than the hash was created with");
	TINT iMaxCount = (a_iMaxCount < m_iResultCapacity) ? a_iMaxCount : m_iResultCapacity;
	// A limit of zero or less ends here with a count of 0 and without using up a stamp.
	if (m_pBuckets == TNULL || iMaxCount <= 0) return m_ppResults;

	TUINT32 uiStamp = NextQueryStamp();
	TINT iColFirst = GetCellIndex(a_rPosition.x - a_fRadius, TFALSE);
	TINT iColLast = GetCellIndex(a_rPosition.x + a_fRadius, TFALSE);
	TINT iRowFirst = GetCellIndex(a_rPosition.z - a_fRadius, TTRUE);
	TINT iRowLast = GetCellIndex(a_rPosition.z + a_fRadius, TTRUE);

	TINT iVisited = 0;
	for (TINT64 iRow = iRowFirst; iRow <= iRowLast && iVisited < A2DHASH_BUCKET_COUNT; iRow++) {
		for (TINT64 iCol = iColFirst; iCol <= iColLast && iVisited < A2DHASH_BUCKET_COUNT; iCol++) {
			A2DHashBucket* pBucket = &m_pBuckets[GetBucketIndex(static_cast<TINT>(iCol), static_cast<TINT>(iRow))];
			if (pBucket->m_uiQueryStamp == uiStamp) continue;
			pBucket->m_uiQueryStamp = uiStamp;
			// Counts distinct buckets, so a very large square stops once each bucket has been
			// scanned instead of running through all its cells.
			iVisited++;
			if (!ScanBucket(pBucket, a_rPosition, a_rDirection, a_fRadius, a_rCount, iMaxCount)) return m_ppResults;
		}
	}
	return m_ppResults;
}
