#pragma once
// Which entities lie within a radius of a point: a grid over the ground plane (world x and z) in
// cells of about 16 units, every cell folded into one of BUCKET_COUNT buckets. An entity is filed
// through references from a fixed pool in each bucket its bounding circle touches; a query visits
// the buckets its own circle touches and tests each candidate once, by stamps, returning the hits
// in an array the hash owns. Nothing is allocated after construction.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {
class TClass;
}

class ABaseEntity;
class AEntityFactory;

class AEntityHashFilter
{
public:
	virtual ~AEntityHashFilter() = default;
	virtual TBOOL Accept(ABaseEntity* a_pEntity) = 0;
};

// Accepts entities of exactly one class, not of classes derived from it.
class AEntityHashFilterOnlyThisType : public AEntityHashFilter
{
public:
	explicit AEntityHashFilterOnlyThisType(Varen::TClass* a_pClass) : m_pClass(a_pClass) {}
	TBOOL Accept(ABaseEntity* a_pEntity) override;

private:
	Varen::TClass* m_pClass;
};

class AEntityHash : public Varen::TSingleton<AEntityHash>
{
public:
	static constexpr TINT BUCKET_COUNT = 512;
	static constexpr TINT REFERENCE_COUNT = 7168;
	static constexpr TINT MAX_RESULTS = 500;
	static constexpr TFLOAT MAX_QUERY_RADIUS = 1000.0f;

	struct Bucket;

	// One entity in one bucket. In a bucket list (or the free list) through m_Next and m_Prev,
	// which point to the reference itself while it is in none; in its entity's chain through
	// m_pNextInChain.
	struct HashRef
	{
		ABaseEntity* m_pEntity;
		HashRef* m_pNextInChain;
		HashRef* m_Next;
		HashRef* m_Prev;
		Bucket* m_pBucket;

		TBOOL IsLinked() const { return m_Next != this; }
	};

	struct Bucket
	{
		HashRef m_oOthers;
		HashRef m_oPickups;
		TUINT32 m_uiQueryStamp;
	};

	AEntityHash();
	~AEntityHash();

	AEntityHash(const AEntityHash&) = delete;
	AEntityHash& operator=(const AEntityHash&) = delete;

	// The covered rectangle (x and z) and its divisions. Positions outside it are filed and
	// found like any other.
	void Init(AEntityFactory* a_pFactory, TFLOAT a_fXMin, TFLOAT a_fZMin, TFLOAT a_fXMax, TFLOAT a_fZMax, TINT a_iXDiv,
	          TINT a_iZDiv);

	// Files the entity anew; null when it is not hashed or its position is not finite. When the
	// reference pool runs out the entity is filed in the buckets reached so far (reported).
	HashRef* Insert(ABaseEntity& a_roUnit);
	void Remove(ABaseEntity& a_roUnit);

	// The entities whose foot position lies closer than their radius plus a_fRadius to the
	// centre (in x and z, or in 3D), despawned ones never, at most a_iCapacity of them (clamped
	// to MAX_RESULTS). The radius is clamped to MAX_QUERY_RADIUS.
	ABaseEntity** GetEntitiesInRange(const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius, TINT& a_riCount,
	                                 AEntityHashFilter* a_pFilter, TBOOL a_b3D, TINT a_iCapacity,
	                                 TBOOL a_bBruteForce, TBOOL a_bIgnorePickups, TBOOL a_bIgnoreOthers);

	// The cell index of a coordinate on the x axis (a_bZ false) or the z axis.
	TINT CellIndex(TFLOAT a_fCoordinate, TBOOL a_bZ) const;
	static TINT BucketIndex(TINT a_iCellX, TINT a_iCellZ);

	TFLOAT GetXMin() const { return m_fXMin; }
	TFLOAT GetZMin() const { return m_fYMin; }
	TFLOAT GetXMax() const { return m_fXMax; }
	TFLOAT GetZMax() const { return m_fYMax; }
	TINT GetXDiv() const { return m_iXDiv; }
	TINT GetZDiv() const { return m_iYDiv; }
	TINT GetNumFreeRefs() const;

	// The program-wide query counter (1 at start); tests start it where they need.
	static TUINT32 GetQueryStamp() { return sm_uiQueryStamp; }
	static void SetQueryStamp(TUINT32 a_uiStamp) { sm_uiQueryStamp = a_uiStamp; }

private:
	static void Link(HashRef* a_pRoot, HashRef* a_pRef);
	static void Unlink(HashRef* a_pRef);
	TUINT32 NextQueryStamp();
	// False once the query is full.
	TBOOL ScanBucketList(HashRef* a_pRoot, TUINT32 a_uiStamp, const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius,
	                     AEntityHashFilter* a_pFilter, TBOOL a_b3D, TINT a_iCapacity, TINT& a_riCount);

	static TUINT32 sm_uiQueryStamp;

	AEntityFactory* m_pFactory;
	TFLOAT m_fXMin;
	TFLOAT m_fYMin;
	TFLOAT m_fXMax;
	TFLOAT m_fYMax;
	TINT m_iXDiv;
	TINT m_iYDiv;
	TFLOAT m_fXOffset;
	TFLOAT m_fYOffset;
	TFLOAT m_fCellWidth;
	TFLOAT m_fCellDepth;
	TFLOAT m_fInvCellWidth;
	TFLOAT m_fInvCellDepth;
	Bucket m_aBuckets[BUCKET_COUNT];
	ABaseEntity* m_apResults[MAX_RESULTS];
	HashRef m_FreeListRoot;
	HashRef m_aRefs[REFERENCE_COUNT];
};
