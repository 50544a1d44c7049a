#pragma once
// Spatial hash over the horizontal plane (x, z) for items with a position and a radius. The
// world rectangle is cut into cells, each cell maps to one of 1024 buckets, and an item is
// entered into every bucket that its bounding square touches through references from a fixed
// pool. Radius queries use a process-wide stamp to visit each bucket and test each item once.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"

namespace Varen {
struct TMemoryHeap;
}

struct A2DHashRef;

class A2DHashItem : public Varen::T2DList<A2DHashItem>::Node
{
public:
	A2DHashItem() : m_uiQueryStamp(0), m_pHashRef(TNULL) {}
	// The item must have been removed from its hash.
	virtual ~A2DHashItem();

	virtual Varen::TVector4 GetPosition() const = 0;
	virtual TFLOAT GetRadius() const = 0;

	TBOOL IsInHash() const { return m_pHashRef != TNULL; }

	// Last query that tested the item.
	TUINT32 m_uiQueryStamp;
	// Head of the item's chain of references; null while the item is in no hash.
	A2DHashRef* m_pHashRef;
};

struct A2DHashBucket;

// Linked into a bucket's list or into the free list.
struct A2DHashRef : public Varen::T2DList<A2DHashRef>::Node
{
	A2DHashItem* m_pItem = TNULL;
	// The next reference of the same item.
	A2DHashRef* m_pNextItemRef = TNULL;
	A2DHashBucket* m_pBucket = TNULL;
};

// The bucket's references, and the stamp of the last query that visited it.
struct A2DHashBucket
{
	Varen::T2DList<A2DHashRef> m_oRefs;
	TUINT32 m_uiQueryStamp = 0;
};

class A2DHash
{
public:
	static constexpr TINT A2DHASH_BUCKET_COUNT = 1024;
	// The largest query radius.
	static constexpr TFLOAT MAX_QUERY_RADIUS = 1000.0f;
	// Margin of the world rectangle around the terrain grid, and the grid's cell size.
	static constexpr TFLOAT WORLD_MARGIN = 150.0f;

	// Called when the shared query stamp wraps: the owner sets every item's stamp to the value.
	typedef void (*t_StampResetFunc)(TUINT32 a_uiStamp);

	A2DHash();
	virtual ~A2DHash();

	A2DHash(const A2DHash&) = delete;
	A2DHash& operator=(const A2DHash&) = delete;

	// A null heap is the global heap. The bucket count must be A2DHASH_BUCKET_COUNT; bucket
	// indices are taken modulo 1024 in any case.
	void Create(Varen::TMemoryHeap* a_pHeap, t_StampResetFunc a_fnStampReset, TFLOAT a_fMinX, TFLOAT a_fMinY,
	            TFLOAT a_fMaxX, TFLOAT a_fMaxY, TINT a_iXDiv, TINT a_iYDiv, TINT a_iResultCapacity,
	            TINT a_iRefCount, TINT a_iBucketCount);
	void Destroy();

	// The world rectangle and divisions for a cell size, from the origin and cell counts of the
	// terrain's region 0 grid.
	static void GetWorldBounds(TFLOAT a_fCellSize, TFLOAT a_fGridOriginX, TFLOAT a_fGridOriginY, TUINT8 a_uiCountX,
	                           TUINT8 a_uiCountY, TFLOAT& a_rMinX, TFLOAT& a_rMinY, TFLOAT& a_rMaxX, TFLOAT& a_rMaxY,
	                           TINT& a_rXDiv, TINT& a_rYDiv);

	// Re-enters the item under its current position and radius. When the reference pool runs
	// out the item stays in the buckets entered so far (reported); false then.
	TBOOL AddItem(A2DHashItem* a_pItem);
	void RemoveItem(A2DHashItem* a_pItem);

	// The items that overlap the circle and do not lie behind a_rPosition along a_rDirection;
	// at most a_iMaxCount of them, never more than the result capacity.
	A2DHashItem** GetItemsInRadius(const Varen::TVector4& a_rPosition, const Varen::TVector4& a_rDirection,
	                               TFLOAT a_fRadius, TINT& a_rCount, TINT a_iMaxCount);

	// Cell index of a world x (a_bY false) or z coordinate.
	TINT GetCellIndex(TFLOAT a_fValue, TBOOL a_bY) const;
	static TINT GetBucketIndex(TINT a_iColumn, TINT a_iRow);

	TINT GetNumFreeRefs() const { return m_oFreeList.Size(); }
	const A2DHashBucket* GetBucket(TINT a_iIndex) const { return &m_pBuckets[a_iIndex]; }

	// The stamp shared by every hash.
	static TUINT32 GetQueryStamp() { return ms_uiQueryStamp; }
	static void SetQueryStamp(TUINT32 a_uiStamp) { ms_uiQueryStamp = a_uiStamp; }

private:
	static TBOOL ItemHasRefIn(const A2DHashRef* a_pChain, const A2DHashBucket* a_pBucket);
	TUINT32 NextQueryStamp();
	TBOOL ScanBucket(A2DHashBucket* a_pBucket, const Varen::TVector4& a_rPosition,
	                 const Varen::TVector4& a_rDirection, TFLOAT a_fRadius, TINT& a_rCount, TINT a_iMaxCount);

	static TUINT32 ms_uiQueryStamp;

	t_StampResetFunc m_fnStampReset;
	TINT m_iResultCapacity;
	TINT m_iRefCount;
	TFLOAT m_fXOffset;
	TFLOAT m_fYOffset;
	TFLOAT m_fInvCellWidth;
	TFLOAT m_fInvCellHeight;
	A2DHashBucket* m_pBuckets;
	A2DHashItem** m_ppResults;
	Varen::T2DList<A2DHashRef> m_oFreeList;
	A2DHashRef* m_pRefPool;
};
