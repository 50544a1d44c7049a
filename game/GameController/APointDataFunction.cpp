/*
 * Answers queries over an array of typed point records that stays inside a loaded container. Load
 * validates the block through HeaderFault and keeps just a pointer to its header, so the container
 * must outlive the binding and any record pointer handed out. The public queries check their
 * arguments, describe the wanted records in a Filter and pass it to one of the shared scans,
 * except GetIndexOfPoint, which walks the records itself. ResetRespawnPoints and
 * SetRespawnPointsEnabled write m_fEnabled in those same records, which the respawn queries then
 * read.
 */
#include "game/GameController/APointDataFunction.h"

#include <cfloat>
#include <cstddef>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"

using namespace Varen;

// Records are used in place, with no parsing step, so the struct must match the block byte for
// byte. Four orientation floats fill bytes 0 to 15, which puts the position at 16; reordering or
// widening a field would misread every record.
static_assert(sizeof(APointDataFunction::Point) == 48 && offsetof(APointDataFunction::Point, m_afPosition) == 16 &&
              offsetof(APointDataFunction::Point, m_fEnabled) == 32 && offsetof(APointDataFunction::Point, m_uiFlags) == 40 &&
              offsetof(APointDataFunction::Point, m_uiType) == 42 && offsetof(APointDataFunction::Point, m_iKey) == 44);
// The count at offset 4 relies on the 32-bit pointer wrapper; a native 64-bit pointer would push
// it to 8.
static_assert(sizeof(APointDataFunction::Header) == 8 && offsetof(APointDataFunction::Header, m_iCount) == 4);

// Which records a scan considers. A respawn filter takes the enabled records of its type and of
// POINT_ANY_RESPAWN, whatever their key.
struct APointDataFunction::Filter
{
	TINT m_iType;
	// Read only when m_bKeyed is set; otherwise the NO_KEY stored here is a filler and does not
	// ask for keyless records.
	TINT m_iKey;
	TBOOL m_bKeyed;
	// Takes precedence over m_bKeyed in Matches.
	TBOOL m_bRespawn;

	TBOOL Matches(const Point& a_rPoint) const
	{
		// A filter for type 10 accepts records of type 10 and 13 whose m_fEnabled is above 0.
		if (m_bRespawn)
			return (a_rPoint.m_uiType == m_iType || a_rPoint.m_uiType == POINT_ANY_RESPAWN) && a_rPoint.IsEnabled();
		// The enabled state is not consulted here, because the gate camera keeps a blend value in
		// the same field.
		return a_rPoint.m_uiType == m_iType && (!m_bKeyed || a_rPoint.m_iKey == m_iKey);
	}
};

namespace {

// Gives the text of the first fault found, or null for a usable header. The order matters: the
// header must lie in the container before its count is read, and the array must lie there before
// its types are read.
const TCHAR* HeaderFault(const TVRB* a_pVRB, const APointDataFunction::Header* a_pHeader)
{
	if (!TVRBSpan::IsRecord(a_pVRB, a_pHeader, sizeof(APointDataFunction::Header))) return "the header leaves the container";
	if (a_pHeader->m_iCount < 0) return "the point count is negative";
	const APointDataFunction::Point* pPoints = a_pHeader->m_pPoints.Get();
	if (!TVRBSpan::IsRecordArray(a_pVRB, pPoints, a_pHeader->m_iCount, sizeof(APointDataFunction::Point)))
		return "the points leave the container";
	for (TINT i = 0; i < a_pHeader->m_iCount; i++) {
		// The type is unsigned, so the upper bound is enough. One record of type 15 or more
		// refuses the whole block.
		if (pPoints[i].m_uiType >= APointDataFunction::POINT_MAX) return "a point's type is not a point type";
	}
	return TNULL;
}

} // namespace

TVector4 APointDataFunction::Point::GetPosition() const
{
	return TVector4(m_afPosition[0], m_afPosition[1], m_afPosition[2], m_afPosition[3]);
}

TQuaternion APointDataFunction::Point::GetOrientation() const
{
	return TQuaternion(m_afOrientation[0], m_afOrientation[1], m_afOrientation[2], m_afOrientation[3]);
}

TBOOL APointDataFunction::Load(const TVRB* a_pVRB)
{
	// Cleared before anything can fail, so a refused or absent header never leaves the previous
	// block bound.
	m_pHeader = TNULL;
	Header* pHeader = a_pVRB != TNULL ? static_cast<Header*>(a_pVRB->GetSymbol(SYMBOL)) : TNULL;
	// TTRUE here does not mean there are points; IsBound tells the two cases apart.
	if (pHeader == TNULL) return TTRUE;
	if (const TCHAR* szFault = HeaderFault(a_pVRB, pHeader)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "PointData.vrb: %s; the level has no points", szFault);
		return TFALSE;
	}
	// Bound only after the checks, which is why the scans index up to m_iCount without testing it
	// again.
	m_pHeader = pHeader;
	return TTRUE;
}

TBOOL APointDataFunction::IsValidType(TINT a_itype)
{
	TASSERT(a_itype >= POINT_DEFAULT && a_itype < POINT_MAX);
	// Repeats the asserted range so that callers still get TFALSE, and answer null or -1, when
	// execution continues past the assert.
	return a_itype >= POINT_DEFAULT && a_itype < POINT_MAX;
}

const APointDataFunction::Point* APointDataFunction::FindNth(const Filter& a_rFilter, TINT a_iNth) const
{
	if (m_pHeader == TNULL) return TNULL;
	const Point* pPoints = m_pHeader->m_pPoints.Get();
	for (TINT i = 0; i < m_pHeader->m_iCount; i++) {
		// The countdown moves only on a match. With a_iNth 2 and matches at records 3 and 7, it
		// drops to 1 at record 3 and to 0 at record 7, which is returned. It must start at 1 or
		// more, since 0 would step to -1 and miss the test.
		if (a_rFilter.Matches(pPoints[i]) && --a_iNth == 0) return &pPoints[i];
	}
	return TNULL;
}

const APointDataFunction::Point* APointDataFunction::FindLast(const Filter& a_rFilter) const
{
	if (m_pHeader == TNULL) return TNULL;
	const Point* pPoints = m_pHeader->m_pPoints.Get();
	// Scanning from the end makes the first match the last record; a count of 0 starts at -1 and
	// skips the loop.
	for (TINT i = m_pHeader->m_iCount - 1; i >= 0; i--) {
		if (a_rFilter.Matches(pPoints[i])) return &pPoints[i];
	}
	return TNULL;
}

// A record replaces the best only when strictly better, so a tie goes to the first met in scan
// order; the farthest starts at distance 0 and so never answers a record at the position.
const APointDataFunction::Point* APointDataFunction::FindByDistance(const Filter& a_rFilter, const TVector4& a_rvPosition,
                                                                   TBOOL a_bNearest, TBOOL a_bFromLast) const
{
	if (m_pHeader == TNULL) return TNULL;
	const Point* pPoints = m_pHeader->m_pPoints.Get();
	const TINT iCount = m_pHeader->m_iCount;
	const Point* pBest = TNULL;
	TFLOAT fBest = a_bNearest ? FLT_MAX : 0.0f;
	for (TINT n = 0; n < iCount; n++) {
		// The direction settles ties: with 5 records a scan from the last visits index 4 first,
		// then 3.
		const Point& rPoint = pPoints[a_bFromLast ? iCount - 1 - n : n];
		if (!a_rFilter.Matches(rPoint)) continue;
		const TFLOAT fDistance = TVector4::DistanceSq(rPoint.GetPosition(), a_rvPosition);
		// A NaN distance fails both comparisons, so such a record is never chosen.
		if (a_bNearest ? fDistance < fBest : fDistance > fBest) {
			fBest = fDistance;
			pBest = &rPoint;
		}
	}
	return pBest;
}

const APointDataFunction::Point* APointDataFunction::GetNthPoint(TINT a_itype, TINT a_iNth) const
{
	TASSERT(a_iNth > 0);
	if (!IsValidType(a_itype) || a_iNth <= 0) return TNULL;
	return FindNth({a_itype, NO_KEY, TFALSE, TFALSE}, a_iNth);
}

const APointDataFunction::Point* APointDataFunction::GetLastPoint(TINT a_itype) const
{
	if (!IsValidType(a_itype)) return TNULL;
	return FindLast({a_itype, NO_KEY, TFALSE, TFALSE});
}

const APointDataFunction::Point* APointDataFunction::GetPointByIndex(TINT a_iIndex, TINT a_itype) const
{
	if (!IsValidType(a_itype) || a_iIndex < 0) return TNULL;
	// Index 0 is the first match, hence the step to FindNth's count from 1.
	return FindNth({a_itype, NO_KEY, TFALSE, TFALSE}, a_iIndex + 1);
}

// The inverse of GetPointByIndex: the result counts matching records only. With types 0, 1, 1 the
// third record has index 1 among type 1.
TINT APointDataFunction::GetIndexOfPoint(const Point* a_pPoint, TINT a_itype) const
{
	if (!IsValidType(a_itype) || m_pHeader == TNULL) return -1;
	const Filter oFilter = {a_itype, NO_KEY, TFALSE, TFALSE};
	const Point* pPoints = m_pHeader->m_pPoints.Get();
	TINT iIndex = 0;
	for (TINT i = 0; i < m_pHeader->m_iCount; i++) {
		if (!oFilter.Matches(pPoints[i])) continue;
		// Compared by address, so a copy of a record is not found, and null simply ends at -1.
		if (&pPoints[i] == a_pPoint) return iIndex;
		iIndex++;
	}
	return -1;
}

const APointDataFunction::Point* APointDataFunction::GetNthKeyedPoint(TINT a_itype, TINT a_iKey, TINT a_iNth) const
{
	TASSERT(a_iNth > 0);
	if (!IsValidType(a_itype) || a_iNth <= 0) return TNULL;
	// With the key in force, NO_KEY selects records whose key is -1 rather than records of any
	// key.
	return FindNth({a_itype, a_iKey, TTRUE, TFALSE}, a_iNth);
}

const APointDataFunction::Point* APointDataFunction::GetLastKeyedPoint(TINT a_itype, TINT a_iKey) const
{
	if (!IsValidType(a_itype)) return TNULL;
	return FindLast({a_itype, a_iKey, TTRUE, TFALSE});
}

const APointDataFunction::Point* APointDataFunction::GetNearestPoint(TINT a_itype, const TVector4& a_rvPosition) const
{
	if (!IsValidType(a_itype)) return TNULL;
	return FindByDistance({a_itype, NO_KEY, TFALSE, TFALSE}, a_rvPosition, TTRUE, TFALSE);
}

const APointDataFunction::Point* APointDataFunction::GetFarthestPoint(TINT a_itype, const TVector4& a_rvPosition) const
{
	if (!IsValidType(a_itype)) return TNULL;
	return FindByDistance({a_itype, NO_KEY, TFALSE, TFALSE}, a_rvPosition, TFALSE, TFALSE);
}

const APointDataFunction::Point* APointDataFunction::GetNearestRespawnPoint(TINT a_itype, const TVector4& a_rvPosition) const
{
	TASSERT(a_itype >= POINT_PLAYER_1_RESPAWN && a_itype <= POINT_PLAYER_4_RESPAWN);
	// POINT_ANY_RESPAWN is refused as an argument, although the filter accepts its records for
	// each of the four players.
	if (a_itype < POINT_PLAYER_1_RESPAWN || a_itype > POINT_PLAYER_4_RESPAWN) return TNULL;
	return FindByDistance({a_itype, NO_KEY, TFALSE, TTRUE}, a_rvPosition, TTRUE, TTRUE);
}

const APointDataFunction::Point* APointDataFunction::GetFarthestRespawnPoint(TINT a_itype, const TVector4& a_rvPosition) const
{
	TASSERT(a_itype >= POINT_PLAYER_1_RESPAWN && a_itype <= POINT_PLAYER_4_RESPAWN);
	if (a_itype < POINT_PLAYER_1_RESPAWN || a_itype > POINT_PLAYER_4_RESPAWN) return TNULL;
	// When the only enabled point lies exactly at the position, this answers null while the
	// nearest query returns that point.
	return FindByDistance({a_itype, NO_KEY, TFALSE, TTRUE}, a_rvPosition, TFALSE, TTRUE);
}

// Load does not call this, so until it runs the records keep whatever state the block holds.
void APointDataFunction::ResetRespawnPoints()
{
	if (m_pHeader == TNULL) return;
	Point* pPoints = m_pHeader->m_pPoints.Get();
	for (TINT i = m_pHeader->m_iCount - 1; i >= 0; i--) {
		// A record with key 3 gets -1.0 and stays off until SetRespawnPointsEnabled is called with
		// 3; a record with key -1 gets 1.0.
		if (IsRespawnType(pPoints[i].m_uiType)) pPoints[i].m_fEnabled = pPoints[i].m_iKey == NO_KEY ? ENABLED : DISABLED;
	}
}

void APointDataFunction::SetRespawnPointsEnabled(TINT a_iKey, TBOOL a_bEnabled)
{
	if (m_pHeader == TNULL) return;
	Point* pPoints = m_pHeader->m_pPoints.Get();
	for (TINT i = m_pHeader->m_iCount - 1; i >= 0; i--) {
		// The type test protects the gate camera's blend start, which shares this field, even if
		// its key matches.
		if (IsRespawnType(pPoints[i].m_uiType) && pPoints[i].m_iKey == a_iKey) pPoints[i].m_fEnabled = a_bEnabled ? ENABLED : DISABLED;
	}
}
