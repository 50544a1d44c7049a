/*
 * Finds entities near a point by turning bounding circles into ranges of grid cells and folding
 * those cells into buckets. Each bucket holds two rings of references, one for pickups and one for
 * the rest. Insert draws references from a shared free ring and Remove returns them, so an entity
 * that moves has to be inserted again. Queries reach the buckets through the same cell helpers as
 * Insert, and number themselves to visit each bucket and entity once. Init fixes the cell size and
 * refiles nothing, so it belongs before the first Insert.
 */
#include "game/Entities/AEntityHash.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityFactory.h"

using namespace Varen;

TUINT32 AEntityHash::sm_uiQueryStamp = 1;

namespace {

// Scaled coordinates are kept within this before they become cell indices, so that huge
// positions give far cells instead of undefined conversions.
constexpr TFLOAT MAX_SCALED_COORDINATE = 1073741824.0f;
constexpr TUINT32 BUCKET_MASK = AEntityHash::BUCKET_COUNT - 1;
static_assert((AEntityHash::BUCKET_COUNT & BUCKET_MASK) == 0);

TBOOL IsFinite(const TVector4& a_rvPosition)
{
	return std::isfinite(a_rvPosition.x) && std::isfinite(a_rvPosition.y) && std::isfinite(a_rvPosition.z);
}

void InitRoot(AEntityHash::HashRef& a_rRoot)
{
	a_rRoot.m_pEntity = TNULL;
	a_rRoot.m_pNextInChain = TNULL;
	a_rRoot.m_Next = &a_rRoot;
	a_rRoot.m_Prev = &a_rRoot;
	a_rRoot.m_pBucket = TNULL;
}

// One row of BUCKET_COUNT consecutive cells along either axis reaches every bucket (the fold's
// factors are odd), so longer spans are cut to that row.
void LimitSpan(TINT& a_riX0, TINT& a_riX1, TINT& a_riZ0, TINT& a_riZ1)
{
	// The ends can lie 2^31 cells apart, too far for a 32-bit difference. Cells 0 to 599 in x and
	// 3 to 5 in z become 0 to 511 in x and 3 in z.
	if (TINT64(a_riX1) - a_riX0 >= AEntityHash::BUCKET_COUNT) {
		a_riX1 = a_riX0 + AEntityHash::BUCKET_COUNT - 1;
		a_riZ1 = a_riZ0;
	} else if (TINT64(a_riZ1) - a_riZ0 >= AEntityHash::BUCKET_COUNT) {
		a_riZ1 = a_riZ0 + AEntityHash::BUCKET_COUNT - 1;
		a_riX1 = a_riX0;
	}
}

} // namespace

TBOOL AEntityHashFilterOnlyThisType::Accept(ABaseEntity* a_pEntity)
{
	return a_pEntity->GetClass() == m_pClass;
}

AEntityHash::AEntityHash()
    : m_pFactory(TNULL), m_fXMin(0.0f), m_fYMin(0.0f), m_fXMax(0.0f), m_fYMax(0.0f), m_iXDiv(0), m_iYDiv(0),
      m_fXOffset(0.0f), m_fYOffset(0.0f), m_fCellWidth(0.0f), m_fCellDepth(0.0f), m_fInvCellWidth(0.0f),
      m_fInvCellDepth(0.0f), m_apResults{}
{
	for (Bucket& rBucket : m_aBuckets) {
		InitRoot(rBucket.m_oOthers);
		InitRoot(rBucket.m_oPickups);
		rBucket.m_uiQueryStamp = 0;
	}
	InitRoot(m_FreeListRoot);
	for (HashRef& rRef : m_aRefs) {
		InitRoot(rRef);
		Link(&m_FreeListRoot, &rRef);
	}
}

AEntityHash::~AEntityHash()
{
	// Entities that outlive the hash must not keep chains into it.
	for (HashRef& rRef : m_aRefs) {
		// Each reference that still names an entity is followed here, so an entity has to be
		// removed before it is destroyed while the hash lives.
		if (rRef.m_pEntity != TNULL) rRef.m_pEntity->SetHashRef(TNULL);
	}
}

void AEntityHash::Init(AEntityFactory* a_pFactory, TFLOAT a_fXMin, TFLOAT a_fZMin, TFLOAT a_fXMax, TFLOAT a_fZMax,
                       TINT a_iXDiv, TINT a_iZDiv)
{
	m_pFactory = a_pFactory;
	m_fXMin = a_fXMin;
	m_fYMin = a_fZMin;
	m_fXMax = a_fXMax;
	m_fYMax = a_fZMax;
	m_iXDiv = a_iXDiv;
	m_iYDiv = a_iZDiv;
	TASSERT(m_fXMax != 0);
	TASSERT(m_fYMax != 0);
	TASSERT(m_iXDiv != 0);
	TASSERT(m_iYDiv != 0);
	const TFLOAT fRangeX = a_fXMax - a_fXMin;
	const TFLOAT fRangeY = a_fZMax - a_fZMin;
	TASSERT(fRangeX >= 0);
	TASSERT(fRangeY >= 0);
	// A degenerate grid files everything in one cell per axis rather than dividing by zero.
	m_fCellWidth = a_iXDiv > 0 ? fRangeX / TFLOAT(a_iXDiv) : 0.0f;
	m_fCellDepth = a_iZDiv > 0 ? fRangeY / TFLOAT(a_iZDiv) : 0.0f;
	m_fInvCellWidth = m_fCellWidth > 0.0f ? 1.0f / m_fCellWidth : 0.0f;
	m_fInvCellDepth = m_fCellDepth > 0.0f ? 1.0f / m_fCellDepth : 0.0f;
	// Only a negative minimum is shifted to zero. With a minimum of 320 and 16-unit cells the
	// rectangle just starts at cell 20.
	m_fXOffset = a_fXMin < 0.0f ? -a_fXMin : 0.0f;
	m_fYOffset = a_fZMin < 0.0f ? -a_fZMin : 0.0f;
}

// The result never falls as the coordinate grows, so circles that overlap on an axis share a cell
// there; the search relies on this. With an offset of 800 and 16-unit cells, x = -760 scales to
// 2.5 and gives cell 2, while x = -805 scales to -0.3125, is lowered to -1.3125 and gives cell -1.
TINT AEntityHash::CellIndex(TFLOAT a_fCoordinate, TBOOL a_bZ) const
{
	TFLOAT fScaled = a_bZ ? (a_fCoordinate + m_fYOffset) * m_fInvCellDepth : (a_fCoordinate + m_fXOffset) * m_fInvCellWidth;
	// NaN ends at the lower limit.
	fScaled = std::fmin(std::fmax(fScaled, -MAX_SCALED_COORDINATE), MAX_SCALED_COORDINATE);
	// Rounded to the nearest, ties to even; one lower below zero.
	return TINT(std::nearbyint(fScaled >= 0.0f ? fScaled : fScaled - 1.0f));
}

// The mask keeps the low nine bits, which wrapping does not disturb. Cell (1, 0) gives -189 and so
// bucket 323; cell (-1, 0) gives bucket 189.
TINT AEntityHash::BucketIndex(TINT a_iCellX, TINT a_iCellZ)
{
	// Two's complement arithmetic: negative products land in the table too.
	return TINT((TUINT32(a_iCellZ) * 65u - TUINT32(a_iCellX) * 189u) & BUCKET_MASK);
}

// a_pRef must be in no ring, or its old neighbours would still point at it. The old first element
// is updated before the root's pointer to it is overwritten.
void AEntityHash::Link(HashRef* a_pRoot, HashRef* a_pRef)
{
	a_pRef->m_Prev = a_pRoot;
	a_pRef->m_Next = a_pRoot->m_Next;
	a_pRoot->m_Next->m_Prev = a_pRef;
	a_pRoot->m_Next = a_pRef;
}

void AEntityHash::Unlink(HashRef* a_pRef)
{
	a_pRef->m_Prev->m_Next = a_pRef->m_Next;
	a_pRef->m_Next->m_Prev = a_pRef->m_Prev;
	a_pRef->m_Next = a_pRef;
	a_pRef->m_Prev = a_pRef;
}

AEntityHash::HashRef* AEntityHash::Insert(ABaseEntity& a_roUnit)
{
	if (!a_roUnit.IsFlagged(ABaseEntity::FLAG_Hashed)) return TNULL;
	// Returning the old references first keeps the entity from being filed twice and lets a move
	// reuse them. With a position or radius that is not finite it ends up filed nowhere.
	Remove(a_roUnit);
	const TVector4 vFoot = a_roUnit.GetFootPosition();
	const TFLOAT fRadius = a_roUnit.GetBoundingRadius();
	if (!IsFinite(vFoot) || !std::isfinite(fRadius)) return TNULL;

	TINT iX0 = CellIndex(vFoot.x - fRadius, TFALSE);
	TINT iX1 = CellIndex(vFoot.x + fRadius, TFALSE);
	TINT iZ0 = CellIndex(vFoot.z - fRadius, TTRUE);
	TINT iZ1 = CellIndex(vFoot.z + fRadius, TTRUE);
	LimitSpan(iX0, iX1, iZ0, iZ1);
	const TBOOL bPickup = a_roUnit.IsFlagged(ABaseEntity::FLAG_Pickup);

	// Several cells can fold into one bucket; the entity goes into each bucket once.
	TUINT32 auiFiled[BUCKET_COUNT / 32] = {};
	HashRef* pChain = TNULL;
	for (TINT iZ = iZ0; iZ <= iZ1; iZ++) {
		for (TINT iX = iX0; iX <= iX1; iX++) {
			TINT iBucket = BucketIndex(iX, iZ);
			// One bit for each bucket: bucket 323 is bit 3 of word 10.
			if (auiFiled[iBucket / 32] & (1u << (iBucket % 32))) continue;
			const TBOOL bFree = m_FreeListRoot.m_Next != &m_FreeListRoot;
			TASSERT_SITE(bFree, "m_FreeListRoot.m_Next != &m_FreeListRoot", "TASSERT");
			if (!bFree) {
				TUtil::Log(TUtil::LOGLEVEL_ERROR, "Entity hash references used up: an entity is filed in fewer places");
				// Ends the outer loop as well, since break only leaves the current row.
				iZ = iZ1;
				break;
			}
			auiFiled[iBucket / 32] |= 1u << (iBucket % 32);
			Bucket& rBucket = m_aBuckets[iBucket];
			HashRef* pRef = m_FreeListRoot.m_Next;
			Unlink(pRef);
			Link(bPickup ? &rBucket.m_oPickups : &rBucket.m_oOthers, pRef);
			pRef->m_pEntity = &a_roUnit;
			pRef->m_pBucket = &rBucket;
			pRef->m_pNextInChain = pChain;
			pChain = pRef;
		}
	}
	TASSERT(a_roUnit.GetHashRef() == TNULL);
	a_roUnit.SetHashRef(pChain);
	return pChain;
}

void AEntityHash::Remove(ABaseEntity& a_roUnit)
{
	HashRef* pRef = a_roUnit.GetHashRef();
	while (pRef != TNULL) {
		HashRef* pNext = pRef->m_pNextInChain;
		TASSERT(pRef->IsLinked());
		Unlink(pRef);
		Link(&m_FreeListRoot, pRef);
		pRef->m_pEntity = TNULL;
		pRef->m_pBucket = TNULL;
		pRef->m_pNextInChain = TNULL;
		pRef = pNext;
	}
	a_roUnit.SetHashRef(TNULL);
}

// Past 0xFFFFFFFF the counter wraps to 0 and numbering restarts at 1. Old stamps have to be
// cleared then, because an entity still carrying a reused number would be passed over.
TUINT32 AEntityHash::NextQueryStamp()
{
	const TUINT32 uiOld = sm_uiQueryStamp;
	sm_uiQueryStamp++;
	if (sm_uiQueryStamp < uiOld) {
		sm_uiQueryStamp = 1;
		if (m_pFactory != TNULL) m_pFactory->ClearHashQueryStamps(0);
		// A bucket last visited by the query numbered 1 would otherwise be skipped once.
		for (Bucket& rBucket : m_aBuckets) rBucket.m_uiQueryStamp = 0;
	}
	return sm_uiQueryStamp;
}

// The hits stay valid only until the next query on this hash overwrites the array, and a_riCount
// tells how many there are. The search stops at the capacity, so a full result holds the first
// entities met, not the nearest.
ABaseEntity** AEntityHash::GetEntitiesInRange(const TVector4& a_rvCentre, TFLOAT a_fRadius, TINT& a_riCount,
                                               AEntityHashFilter* a_pFilter, TBOOL a_b3D, TINT a_iCapacity,
                                               TBOOL a_bBruteForce, TBOOL a_bIgnorePickups, TBOOL a_bIgnoreOthers)
{
	TASSERT_SITE(!(a_bIgnorePickups && a_bIgnoreOthers), "TFALSE", "Cant Ignore Everything..NO Point IN calling this function !");
	TASSERT_SITE(!a_bBruteForce, "TFALSE", "Brute force depricated");
	TASSERT_SITE(a_fRadius > 0.0f && a_fRadius <= MAX_QUERY_RADIUS, "TFALSE",
	             "Incorrect entity radius! This MUST fit the entity correctly");
	a_riCount = 0;
	const TINT iCapacity = a_iCapacity < 0 ? 0 : (a_iCapacity > MAX_RESULTS ? MAX_RESULTS : a_iCapacity);
	if (iCapacity == 0 || !IsFinite(a_rvCentre) || std::isnan(a_fRadius)) return m_apResults;
	const TFLOAT fRadius = std::fmin(a_fRadius, MAX_QUERY_RADIUS);

	const TUINT32 uiStamp = NextQueryStamp();
	TINT iX0 = CellIndex(a_rvCentre.x - fRadius, TFALSE);
	TINT iX1 = CellIndex(a_rvCentre.x + fRadius, TFALSE);
	TINT iZ0 = CellIndex(a_rvCentre.z - fRadius, TTRUE);
	TINT iZ1 = CellIndex(a_rvCentre.z + fRadius, TTRUE);
	LimitSpan(iX0, iX1, iZ0, iZ1);
	for (TINT iZ = iZ0; iZ <= iZ1; iZ++) {
		for (TINT iX = iX0; iX <= iX1; iX++) {
			Bucket& rBucket = m_aBuckets[BucketIndex(iX, iZ)];
			// With 16-unit cells a radius of 1000 spans about 126 by 126 cells, which fold into at
			// most 512 buckets.
			if (rBucket.m_uiQueryStamp == uiStamp) continue;
			rBucket.m_uiQueryStamp = uiStamp;
			if (!a_bIgnorePickups && rBucket.m_oPickups.IsLinked() &&
			    !ScanBucketList(&rBucket.m_oPickups, uiStamp, a_rvCentre, fRadius, a_pFilter, a_b3D, iCapacity, a_riCount))
				return m_apResults;
			if (!a_bIgnoreOthers && rBucket.m_oOthers.IsLinked() &&
			    !ScanBucketList(&rBucket.m_oOthers, uiStamp, a_rvCentre, fRadius, a_pFilter, a_b3D, iCapacity, a_riCount))
				return m_apResults;
		}
	}
	return m_apResults;
}

// The filter runs in the middle of the walk. It must not insert or remove entities, which relinks
// the ring being followed, nor start another query here, which would overwrite the results.
TBOOL AEntityHash::ScanBucketList(HashRef* a_pRoot, TUINT32 a_uiStamp, const TVector4& a_rvCentre, TFLOAT a_fRadius,
                                  AEntityHashFilter* a_pFilter, TBOOL a_b3D, TINT a_iCapacity, TINT& a_riCount)
{
	for (HashRef* pRef = a_pRoot->m_Next; pRef != a_pRoot; pRef = pRef->m_Next) {
		ABaseEntity* pEntity = pRef->m_pEntity;
		if (pEntity->GetQueryStamp() == a_uiStamp) continue;
		// Stamped before the tests, so an entity turned down here is not tested again in another
		// bucket.
		pEntity->SetQueryStamp(a_uiStamp);
		if (pEntity->IsFlagged(ABaseEntity::FLAG_Despawned)) continue;
		if (a_pFilter != TNULL && !a_pFilter->Accept(pEntity)) continue;
		const TVector4 vDelta = pEntity->GetFootPosition() - a_rvCentre;
		const TFLOAT fDistSq = a_b3D ? vDelta.MagnitudeSq() : vDelta.MagnitudeSqXZ();
		const TFLOAT fReach = pEntity->GetBoundingRadius() + a_fRadius;
		// Strictly less: radii of 2 and 3 miss at a distance of exactly 5, as 25 < 25 is false.
		if (fDistSq < fReach * fReach) {
			m_apResults[a_riCount++] = pEntity;
			if (a_riCount >= a_iCapacity) return TFALSE;
		}
	}
	return TTRUE;
}

// Walks the whole free ring, up to REFERENCE_COUNT steps.
TINT AEntityHash::GetNumFreeRefs() const
{
	TINT iCount = 0;
	for (const HashRef* pRef = m_FreeListRoot.m_Next; pRef != &m_FreeListRoot; pRef = pRef->m_Next) iCount++;
	return iCount;
}
