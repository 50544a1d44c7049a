/*
 * Decides whether a ribbon record can be used where it lies in its container. Check tests the
 * record's bounds before it reads a field, then the eleven scalars, then each ring through
 * CheckRing. A failed test logs its reason through PlomRibbonPropertiesRefuse and gives null;
 * otherwise the caller gets its own pointer back, typed, and nothing is copied.
 */
#include "game/Entities/APlomEntity/APlomRibbonProperties.h"

#include <cmath>

#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"

using namespace Varen;

namespace {

// The static ring meshes count in 16 bits.
constexpr TINT32 MAX_RING_COUNT = 0xFFFF;

const TCHAR* PlomRibbonPropertiesRefuse(const TCHAR* a_szWhy, TINT a_iRing = -1)
{
	if (a_iRing >= 0)
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "PlomRibbonProperties: ring geometry %d %s; the hero draws no ribbon trail", a_iRing + 1, a_szWhy);
	else
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "PlomRibbonProperties: %s; the hero draws no ribbon trail", a_szWhy);
	return a_szWhy;
}

// Null when the ring can be drawn, else why not.
const TCHAR* CheckRing(const TVRB* a_pVRB, const PlomRibbonRing& a_rRing)
{
	// Both counts are tested before they size an array. CreateRingMesh later narrows the vertex
	// count to 16 bits, so a larger one would wrap.
	if (a_rRing.m_iNumVerts < 0 || a_rRing.m_iNumVerts > MAX_RING_COUNT) return "has a vertex count out of range";
	if (a_rRing.m_iNumIndices < 0 || a_rRing.m_iNumIndices > MAX_RING_COUNT) return "has an index count out of range";
	// Strides in bytes: 12 for three floats of position, 8 for two floats of UV.
	if (!TVRBSpan::IsRecordArray(a_pVRB, a_rRing.m_pPositions.Get(), a_rRing.m_iNumVerts, 12) ||
	    !TVRBSpan::IsRecordArray(a_pVRB, a_rRing.m_pUVs.Get(), a_rRing.m_iNumVerts, 8))
		return "has vertex arrays outside the container";
	if (!TVRBSpan::IsArrayOf(a_pVRB, a_rRing.m_pIndices.Get(), a_rRing.m_iNumIndices))
		return "has index entries outside the container";
	// Reads the entries only once the span test has passed. With 4 vertices, indices 0 to 3 pass
	// and 4 is refused.
	for (TINT i = 0; i < a_rRing.m_iNumIndices; i++)
		if (a_rRing.m_pIndices.Get()[i].m_uiVertex >= a_rRing.m_iNumVerts) return "has an index naming no vertex";
	return TNULL;
}

} // namespace

const PlomRibbonProperties* APlomRibbonProperties::Check(const TVRB* a_pVRB, const void* a_pRecord)
{
	if (!TVRBSpan::IsRecord(a_pVRB, a_pRecord, sizeof(PlomRibbonProperties))) {
		PlomRibbonPropertiesRefuse("is missing or cut short");
		return TNULL;
	}
	const auto* pRecord = static_cast<const PlomRibbonProperties*>(a_pRecord);
	const TFLOAT* pfFields = &pRecord->m_fSegmentLength;
	// Walks the floats from m_fSegmentLength to m_fBurstDuration as one array: 11 times 4 bytes is
	// 44, the asserted offset of m_aRings. A new float in the record needs this count changed too.
	for (TINT i = 0; i < 11; i++)
		if (!std::isfinite(pfFields[i])) {
			PlomRibbonPropertiesRefuse("holds a value that is not a finite number");
			return TNULL;
		}
	if (!(pRecord->m_fSegmentLength > 0.0f)) {
		PlomRibbonPropertiesRefuse("m_fSegmentLength is not above 0");
		return TNULL;
	}
	if (!(pRecord->m_fMinSubdivisions >= 1.0f) || !(pRecord->m_fMaxSubdivisions >= pRecord->m_fMinSubdivisions)) {
		PlomRibbonPropertiesRefuse("m_fMinSubdivisions is below 1 or above m_fMaxSubdivisions");
		return TNULL;
	}
	if (!(pRecord->m_fBurstDuration > 0.0f)) {
		PlomRibbonPropertiesRefuse("m_fBurstDuration is not above 0");
		return TNULL;
	}
	for (TINT i = 0; i < 2; i++)
		if (const TCHAR* szWhy = CheckRing(a_pVRB, pRecord->m_aRings[i])) {
			PlomRibbonPropertiesRefuse(szWhy, i);
			return TNULL;
		}
	return pRecord;
}
