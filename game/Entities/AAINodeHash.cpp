/*
 * Sorts AI nodes into grid buckets by world x and z and gathers those near a point. Insert and
 * Remove both derive the bucket from the node's current position, so a node must still be in the
 * cell it was inserted in when it is removed. Entries move between one free list and the buckets.
 * A range query turns its square into a block of cells and filters their nodes by flag and
 * distance into one member array.
 */
#include "game/Entities/AAINodeHash.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TUtil.h"

using namespace Varen;

namespace {

// Reported once a run: a node or point left of or above the grid.
void ReportOutside()
{
	static TBOOL s_bReported = TFALSE;
	if (s_bReported) return;
	s_bReported = TTRUE;
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "Entity is outside the range of the entity hash, increase hash min/max ranges");
}

// Cell numbers far beyond any grid, which positions far outside it (or infinite) stop at.
constexpr TFLOAT MAX_CELL = 1048576.0f;

// The clamp comes before the cast because converting a float too large for the integer type is
// undefined. Taking 1 off a negative value keeps it out of cell 0: -0.5 becomes -1.5 and truncates
// to -1.
TINT CellOf(TFLOAT a_fOffset, TFLOAT a_fInvCellSize)
{
	TFLOAT v = a_fOffset * a_fInvCellSize;
	v = v > MAX_CELL ? MAX_CELL : (v < -MAX_CELL ? -MAX_CELL : v);
	return v < 0.0f ? TINT(v - 1.0f) : TINT(v);
}

} // namespace

// Only a negative minimum is shifted, so that it becomes coordinate 0. With -2000 to 2000 and 32
// divisions the offset is 2000 and a cell is 125 wide, so x = 0 falls in column 16.
AAINodeHash::AAINodeHash(TFLOAT a_fMinX, TFLOAT a_fMinY, TFLOAT a_fMaxX, TFLOAT a_fMaxY, TUINT32 a_uiDivX, TUINT32 a_uiDivY)
    : m_fOffsetX(a_fMinX < 0.0f ? -a_fMinX : 0.0f), m_fOffsetY(a_fMinY < 0.0f ? -a_fMinY : 0.0f), m_uiDivX(a_uiDivX),
      m_uiDivY(a_uiDivY)
{
	const TFLOAT fRangeX = a_fMaxX - a_fMinX;
	const TFLOAT fRangeY = a_fMaxY - a_fMinY;
	TASSERT(fRangeX >= 0);
	TASSERT(fRangeY >= 0);
	// With more divisions than BUCKET_SIDE two columns of one query could share a bucket, and its
	// nodes would be returned twice.
	TASSERT(a_uiDivX > 0 && a_uiDivX <= TUINT32(BUCKET_SIDE) && a_uiDivY > 0 && a_uiDivY <= TUINT32(BUCKET_SIDE));
	m_fInvCellSizeX = fRangeX > 0.0f ? TFLOAT(a_uiDivX) / fRangeX : 0.0f;
	m_fInvCellSizeY = fRangeY > 0.0f ? TFLOAT(a_uiDivY) / fRangeY : 0.0f;
	AllocateEntries();
}

AAINodeHash::~AAINodeHash()
{
	for (Entry* pBatch : m_vecBatches) delete[] pBatch;
}

void AAINodeHash::AllocateEntries()
{
	Entry* pBatch = new Entry[ENTRY_BATCH];
	m_vecBatches.push_back(pBatch);
	for (TINT i = 0; i < ENTRY_BATCH; i++) Append(m_FreeEntries, &pBatch[i]);
}

void AAINodeHash::Append(Bucket& a_rList, Entry* a_pEntry)
{
	// The entry may come from another list, so its old link is cut before it becomes the tail.
	a_pEntry->m_pNext = TNULL;
	if (a_rList.m_pLast != TNULL) a_rList.m_pLast->m_pNext = a_pEntry;
	else a_rList.m_pFirst = a_pEntry;
	a_rList.m_pLast = a_pEntry;
}

TINT AAINodeHash::GetCellX(TFLOAT a_fX) const
{
	TASSERT(a_fX >= 0);
	return CellOf(a_fX, m_fInvCellSizeX);
}

TINT AAINodeHash::GetCellY(TFLOAT a_fY) const
{
	TASSERT(a_fY >= 0);
	return CellOf(a_fY, m_fInvCellSizeY);
}

AAINodeHash::Bucket* AAINodeHash::GetBucketAt(TFLOAT a_fX, TFLOAT a_fZ)
{
	const TFLOAT fXL = a_fX + m_fOffsetX;
	const TFLOAT fYL = a_fZ + m_fOffsetY;
	// The negated test also refuses a position that is not a number.
	if (!(fXL >= 0 && fYL >= 0)) {
		ReportOutside();
		return TNULL;
	}
	// The high edges are not refused: a cell number past the array wraps, so column 70 lands with
	// column 6.
	return &GetBucket(GetCellX(fXL), GetCellY(fYL));
}

void AAINodeHash::Insert(AAINode* a_pNode)
{
	Bucket* pBucket = GetBucketAt(a_pNode->GetPosition().x, a_pNode->GetPosition().z);
	if (pBucket == TNULL) return;
	if (m_FreeEntries.m_pFirst == TNULL) AllocateEntries();
	Entry* pEntry = m_FreeEntries.m_pFirst;
	m_FreeEntries.m_pFirst = pEntry->m_pNext;
	// A stale tail would make the next Append link a freed entry behind one that now sits in a
	// bucket.
	if (m_FreeEntries.m_pFirst == TNULL) m_FreeEntries.m_pLast = TNULL;
	pEntry->m_pNode = a_pNode;
	Append(*pBucket, pEntry);
}

void AAINodeHash::Remove(AAINode* a_pNode)
{
	Bucket* pBucket = GetBucketAt(a_pNode->GetPosition().x, a_pNode->GetPosition().z);
	if (pBucket == TNULL) return;
	Entry* pPrevious = TNULL;
	for (Entry* pEntry = pBucket->m_pFirst; pEntry != TNULL; pPrevious = pEntry, pEntry = pEntry->m_pNext) {
		if (pEntry->m_pNode != a_pNode) continue;
		if (pPrevious != TNULL) pPrevious->m_pNext = pEntry->m_pNext;
		else pBucket->m_pFirst = pEntry->m_pNext;
		if (pBucket->m_pLast == pEntry) pBucket->m_pLast = pPrevious;
		// Append overwrites m_pNext, so the entry must be out of its bucket first, and the loop
		// cannot go on from it.
		Append(m_FreeEntries, pEntry);
		return;
	}
}

const AAINetwork::NodeDistance* AAINodeHash::GetNodesInRange(const TVector4& a_rvPosition, TFLOAT a_fRadius, TINT& a_rCount,
                                                             TINT a_iMaxCount, TUINT8 a_uiMask)
{
	a_rCount = 0;
	if (a_iMaxCount > AAINetwork::MAX_NODES) a_iMaxCount = AAINetwork::MAX_NODES;
	const TFLOAT fLowX = a_rvPosition.x - a_fRadius + m_fOffsetX;
	const TFLOAT fHighX = a_rvPosition.x + a_fRadius + m_fOffsetX;
	const TFLOAT fLowY = a_rvPosition.z - a_fRadius + m_fOffsetY;
	const TFLOAT fHighY = a_rvPosition.z + a_fRadius + m_fOffsetY;
	// A bound that is not a number finds nothing.
	if (!(fLowX <= fHighX && fLowY <= fHighY)) return m_aResults;
	const auto Clamp = [](TINT a_iCell, TUINT32 a_uiDivisions) {
		return a_iCell < TINT(a_uiDivisions) ? a_iCell : TINT(a_uiDivisions) - 1;
	};
	// Bounds below the grid are pulled to 0 and those beyond it to the last cell. With the grid
	// above, x = 120 and radius 10 span 2110 to 2130, which gives columns 16 to 17.
	const TINT iXL = Clamp(GetCellX(fLowX > 0.0f ? fLowX : 0.0f), m_uiDivX);
	const TINT iXU = Clamp(GetCellX(fHighX > 0.0f ? fHighX : 0.0f), m_uiDivX);
	const TINT iYL = Clamp(GetCellY(fLowY > 0.0f ? fLowY : 0.0f), m_uiDivY);
	const TINT iYU = Clamp(GetCellY(fHighY > 0.0f ? fHighY : 0.0f), m_uiDivY);
	const TFLOAT fRadiusSq = a_fRadius * a_fRadius;
	for (TINT y = iYL; y <= iYU; y++) {
		for (TINT x = iXL; x <= iXU; x++) {
			for (const Entry* pEntry = GetBucket(x, y).m_pFirst; pEntry != TNULL; pEntry = pEntry->m_pNext) {
				AAINode* pNode = pEntry->m_pNode;
				if ((pNode->GetFlagsRaw() & a_uiMask) == 0) continue;
				const TFLOAT fDistanceSq = (pNode->GetPosition() - a_rvPosition).MagnitudeSq();
				// The distance includes height, which the cells ignore, and a node exactly on the
				// radius is kept. Nodes whose cell number wrapped into this bucket from far away
				// drop out here.
				if (fDistanceSq > fRadiusSq) continue;
				m_aResults[a_rCount++] = {pNode, fDistanceSq};
				// A full result holds the first nodes met, which need not be the nearest.
				if (a_rCount >= a_iMaxCount) return m_aResults;
			}
		}
	}
	return m_aResults;
}

TFLOAT AAINodeHash::GetAverageBucketSize() const
{
	TINT iEntries = 0;
	TINT iBuckets = 0;
	for (const Bucket& rBucket : m_aBuckets) {
		if (rBucket.m_pFirst == TNULL) continue;
		iBuckets++;
		for (const Entry* pEntry = rBucket.m_pFirst; pEntry != TNULL; pEntry = pEntry->m_pNext) iEntries++;
	}
	return iBuckets > 0 ? TFLOAT(iEntries) / TFLOAT(iBuckets) : 0.0f;
}
