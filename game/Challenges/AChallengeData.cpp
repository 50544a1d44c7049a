/*
 * Validates a level's challenge container before any of its ids are replaced by pointers, and
 * offers lookups over its records by kind, GUID and address. Check locates the symbol, then a
 * ChallengeDataCheck goes through the record lists, each record's header and kind fields, the uber
 * chains and finally the overlaps between claimed memory. The order matters: records are
 * dereferenced once their list is bounded, and chains are walked once every header has passed. The
 * first fault ends the run and becomes one error line. Checking itself changes nothing in the
 * container.
 */
#include "game/Challenges/AChallengeData.h"

#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TUtil.h"

using namespace Varen;

namespace {

// Inside ChallengeDataCheck the method Claim hides this name, except in front of "::", where
// lookup considers types and namespaces but no functions. That is why the vector member there
// spells out TAssetInit::Claim.
typedef TAssetInit::Claim Claim;

// Indexed by KIND, so the order must follow that enum; the names appear in the refusal log line.
const TCHAR* const KIND_NAMES[ChallengesData::KIND_NUMOF] = {"paint", "Z-jump", "combat", "race", "landmark",
                                                            "civilian", "car", "null", "uber"};

// The upper bound is exclusive, so a count of 0 refuses every index, and so does -1; callers that
// allow "none" test for -1 first.
TBOOL IsIndex(TINT32 a_iIndex, TINT a_iCount)
{
	return a_iIndex >= 0 && a_iIndex < a_iCount;
}

// The upper bound is inclusive here, unlike IsIndex: 1023 passes and 1024 does not. Whether an
// entity with that id exists is not looked up.
TBOOL IsEntityID(TINT32 a_iID)
{
	return a_iID >= 0 && a_iID <= ChallengeData::MAX_GUID;
}

// An array of a_uiCount records of a_uiSize bytes in the file; null only when empty.
TBOOL IsTable(const TVRB* a_pVRB, const void* a_pData, TUINT32 a_uiCount, TUINT32 a_uiSize)
{
	// An empty table passes whatever its pointer holds, so callers must not follow the pointer
	// when the count is 0.
	if (a_uiCount == 0) return TTRUE;
	// The cap keeps the conversion to TINT from turning negative: a count of 0x80000000 is refused
	// before IsRecordArray sees it.
	return a_pData != TNULL && a_uiCount <= TUINT32(TINT32_MAX) &&
	       TVRBSpan::IsRecordArray(a_pVRB, a_pData, TINT(a_uiCount), a_uiSize);
}

// Unlike IsTable this has no empty case: a null pointer is a fault, because the build needs the
// object.
template <class T>
TBOOL IsObject(const TVRB* a_pVRB, const T* a_pData)
{
	return a_pData != TNULL && TVRBSpan::IsArrayOf(a_pVRB, a_pData, 1);
}

// Everything building reads and writes of one container, checked record by record. Building
// writes matrices, ids, done flags and the built mark in place, so what it writes is claimed as
// the record's own and may meet nothing else the build reads or writes.
class ChallengeDataCheck
{
public:
	ChallengeDataCheck(const TVRB* a_pVRB, const ChallengesData& a_rData, const ChallengesData::Limits& a_rLimits)
	    : m_pVRB(a_pVRB), m_rData(a_rData), m_rLimits(a_rLimits)
	{}

	// The first fault, or null; a_rKind and a_rIndex name its record (-1 for the lists).
	const TCHAR* Run(TINT& a_rKind, TINT& a_rIndex);

private:
	const TCHAR* CheckLists();
	const TCHAR* CheckHeader(const ChallengeData& a_rHeader);
	const TCHAR* CheckKind(TINT a_iKind, const TUINT8* a_pRecord);
	const TCHAR* CheckUberChain(const UberChallengeData& a_rUber);
	// Only notes the range; nothing is compared until Run hands the whole vector to ClaimRecord at
	// its end.
	void Claim(const void* a_pData, TUINT32 a_uiSize, Claim::Kind a_eKind) { m_vecClaims.push_back({a_pData, a_uiSize, a_eKind}); }

	const TVRB* m_pVRB;
	const ChallengesData& m_rData;
	const ChallengesData::Limits& m_rLimits;
	std::vector<TAssetInit::Claim> m_vecClaims;
};

// On a fault the two references are left at the record being checked; Check uses them to word its
// log line.
const TCHAR* ChallengeDataCheck::Run(TINT& a_rKind, TINT& a_rIndex)
{
	a_rKind = a_rIndex = -1;
	if (const TCHAR* szFault = CheckLists()) return szFault;
	for (TINT k = 0; k < ChallengesData::KIND_NUMOF; k++) {
		for (TUINT32 i = 0; i < m_rData.GetCount(k); i++) {
			a_rKind = k;
			a_rIndex = TINT(i);
			// Following this pointer relies on CheckLists having bounded every list at its stride.
			const ChallengeData* pHeader = m_rData.GetRecord(k, i);
			if (const TCHAR* szFault = CheckHeader(*pHeader)) return szFault;
			if (const TCHAR* szFault = CheckKind(k, reinterpret_cast<const TUINT8*>(pHeader))) return szFault;
		}
	}
	// A second pass, because a chain reads the link arrays of records in other lists, and
	// CheckHeader must have bounded those first.
	a_rKind = ChallengesData::KIND_Uber;
	for (TUINT32 i = 0; i < m_rData.GetCount(ChallengesData::KIND_Uber); i++) {
		a_rIndex = TINT(i);
		const auto* pUber = reinterpret_cast<const UberChallengeData*>(m_rData.GetRecord(ChallengesData::KIND_Uber, i));
		if (const TCHAR* szFault = CheckUberChain(*pUber)) return szFault;
	}
	// An overlap concerns two ranges rather than one record, so the position goes back to -1 and
	// the log line names no kind.
	a_rKind = a_rIndex = -1;
	if (!TAssetInit::ClaimRecord(m_vecClaims.data(), TINT(m_vecClaims.size())))
		return "what building writes overlaps other records";
	return TNULL;
}

const TCHAR* ChallengeDataCheck::CheckLists()
{
	// The table of lists is claimed too, so that no record's writable data can lie on the counts
	// and pointers the build reads.
	Claim(&m_rData, sizeof(ChallengesData), Claim::KIND_READ);
	for (TINT k = 0; k < ChallengesData::KIND_NUMOF; k++) {
		const ChallengesData::List& rList = m_rData.m_aLists[k];
		if (!IsTable(m_pVRB, rList.m_pRecords.Get(), rList.m_uiCount, ChallengesData::STRIDES[k]))
			return "a record list lies outside the file";
		// Each list is claimed as one block, for example 3 race records as 3 * 72 = 216 bytes. It
		// is owned because ids and the built mark inside the records are overwritten.
		if (rList.m_uiCount > 0) Claim(rList.m_pRecords.Get(), rList.m_uiCount * ChallengesData::STRIDES[k], Claim::KIND_OWNED);
	}
	return TNULL;
}

const TCHAR* ChallengeDataCheck::CheckHeader(const ChallengeData& a_rHeader)
{
	// A built record holds pointers where the checks below expect ids, so it has to be turned away
	// first.
	if (a_rHeader.m_uiBuilt != 0) return "the record was built before";
	const TMatrix44* pTransform = a_rHeader.m_pTransform;
	if (!IsObject(m_pVRB, pTransform)) return "its placement lies outside the file";
	// Owned because building alters the matrix in place; two records therefore cannot share one
	// placement.
	Claim(pTransform, sizeof(TMatrix44), Claim::KIND_OWNED);

	const TUINT32 uiLinks = a_rHeader.m_uiNumLinkedChallenges;
	// Bounds the array only. The GUIDs in it are not looked up here; CheckUberChain resolves those
	// it follows.
	if (!IsTable(m_pVRB, a_rHeader.m_apLinkedChallenges.Get(), uiLinks, 4)) return "its linked GUIDs lie outside the file";
	if (uiLinks > 0) Claim(a_rHeader.m_apLinkedChallenges.Get(), uiLinks * 4, Claim::KIND_OWNED);

	const TINT iRegions = a_rHeader.m_iNumCameraRegions;
	const TINT16* piRegions = a_rHeader.m_aiCameraRegions;
	// The count is a signed byte. The test must precede the cast to TUINT32 in the claim below,
	// where -1 would become a huge size.
	if (iRegions < 0) return "its camera region count is negative";
	if (iRegions > 0 && (piRegions == TNULL || !TVRBSpan::IsArrayOf(m_pVRB, piRegions, iRegions)))
		return "its camera regions lie outside the file";
	if (iRegions > 0) Claim(piRegions, TUINT32(iRegions) * 2, Claim::KIND_READ);

	const TUINT32 uiBoxes = a_rHeader.m_uiNumTriggerBoxes;
	const ChallengeData::TriggerBox* pBoxes = a_rHeader.m_aTriggerBoxes;
	// The array must be bounded before the loop, which reads two further pointers out of each box.
	if (!IsTable(m_pVRB, pBoxes, uiBoxes, sizeof(ChallengeData::TriggerBox))) return "its trigger boxes lie outside the file";
	if (uiBoxes > 0) Claim(pBoxes, uiBoxes * TUINT32(sizeof(ChallengeData::TriggerBox)), Claim::KIND_READ);
	for (TUINT32 i = 0; i < uiBoxes; i++) {
		if (!IsObject(m_pVRB, pBoxes[i].m_pTransform.Get()) || !IsObject(m_pVRB, pBoxes[i].m_pHalfExtents.Get()))
			return "a trigger box's matrix or extents lie outside the file";
		// The matrix is owned and the extents are read, so boxes may not share a matrix with each
		// other or with a placement.
		Claim(pBoxes[i].m_pTransform.Get(), sizeof(TMatrix44), Claim::KIND_OWNED);
		Claim(pBoxes[i].m_pHalfExtents.Get(), sizeof(TVector4), Claim::KIND_READ);
	}

	const TUINT32 uiEntities = a_rHeader.m_uiNumEntities;
	const ChallengeLink<ABaseEntity>* pEntities = a_rHeader.m_aiEntities;
	if (!IsTable(m_pVRB, pEntities, uiEntities, 4)) return "its linked entities lie outside the file";
	for (TUINT32 i = 0; i < uiEntities; i++)
		if (!IsEntityID(pEntities[i].m_iID)) return "a linked entity id lies outside 0 .. 1023";
	if (uiEntities > 0) Claim(pEntities, uiEntities * 4, Claim::KIND_OWNED);
	return TNULL;
}

// The header is the first member of each kind's record, so the same address serves as header and
// as kind record. Null and uber records fall to the default: their extra field lies within the
// stride CheckLists covered, and an uber's chain is walked later.
const TCHAR* ChallengeDataCheck::CheckKind(TINT a_iKind, const TUINT8* a_pRecord)
{
	switch (a_iKind) {
	case ChallengesData::KIND_Paint: {
		const auto& rData = *reinterpret_cast<const PaintChallengeData*>(a_pRecord);
		if (!IsTable(m_pVRB, rData.m_pTargets.Get(), rData.m_uiNumTargets, sizeof(PaintChallengeData::Target)))
			return "its targets lie outside the file";
		for (TUINT32 i = 0; i < rData.m_uiNumTargets; i++) {
			const TINT32 iInstance = rData.m_pTargets.Get()[i].m_oInstance.m_iID;
			// -1 means no instance and passes; any other value must index the level's terrain
			// instances.
			if (iInstance != -1 && !IsIndex(iInstance, m_rLimits.m_iNumTerrainInstances))
				return "a target's terrain instance does not exist";
		}
		if (rData.m_uiNumTargets > 0) Claim(rData.m_pTargets.Get(), rData.m_uiNumTargets * 8, Claim::KIND_OWNED);
		return TNULL;
	}
	case ChallengesData::KIND_ZJump: {
		const auto& rData = *reinterpret_cast<const ZJumpChallengeData*>(a_pRecord);
		if (!IsTable(m_pVRB, rData.m_aiZJumpSets.Get(), rData.m_uiNumSets, sizeof(ZJumpChallengeData::SetEntry)))
			return "its Z-jump sets lie outside the file";
		// No exception for -1 here, so an entry without a set is refused, unlike a paint target
		// without an instance.
		for (TUINT32 i = 0; i < rData.m_uiNumSets; i++)
			if (!IsIndex(rData.m_aiZJumpSets.Get()[i].m_oSet.m_iID, m_rLimits.m_iNumZJumpSets))
				return "a Z-jump set does not exist";
		if (rData.m_uiNumSets > 0) Claim(rData.m_aiZJumpSets.Get(), rData.m_uiNumSets * 8, Claim::KIND_OWNED);
		return TNULL;
	}
	case ChallengesData::KIND_Combat: {
		const auto& rData = *reinterpret_cast<const CombatChallengeData*>(a_pRecord);
		if (!IsTable(m_pVRB, rData.m_pTargets.Get(), rData.m_uiNumTargets, sizeof(CombatChallengeData::Target)))
			return "its targets lie outside the file";
		for (TUINT32 i = 0; i < rData.m_uiNumTargets; i++) {
			const CombatChallengeData::Target& rTarget = rData.m_pTargets.Get()[i];
			if (!IsEntityID(rTarget.m_iEntityID)) return "a target's entity id lies outside 0 .. 1023";
			// The + 1 turns the last kind into an exclusive bound: 0 to 4 pass, 5 is refused.
			if (!IsIndex(rTarget.m_eKind, CombatChallengeData::TARGET_TankSpawner + 1)) return "a target's kind is unknown";
		}
		if (rData.m_uiNumTargets > 0) Claim(rData.m_pTargets.Get(), rData.m_uiNumTargets * 16, Claim::KIND_OWNED);
		return TNULL;
	}
	case ChallengesData::KIND_Race: {
		const TINT32 iSet = reinterpret_cast<const RaceChallengeData*>(a_pRecord)->m_iWaypointSet;
		// The || binds tighter than the ?:, so either condition gives null, meaning no fault. A
		// race has no array of its own and claims nothing beyond its record.
		return iSet == -1 || IsIndex(iSet, m_rLimits.m_iNumWaypointSets) ? TNULL : "its waypoint set does not exist";
	}
	case ChallengesData::KIND_Landmark: {
		const auto& rData = *reinterpret_cast<const LandmarkChallengeData*>(a_pRecord);
		if (!IsTable(m_pVRB, rData.m_pLandmarks.Get(), rData.m_uiNumLandmarks, 4)) return "its landmarks lie outside the file";
		for (TUINT32 i = 0; i < rData.m_uiNumLandmarks; i++)
			if (!IsIndex(rData.m_pLandmarks.Get()[i].m_iID, m_rLimits.m_iNumTerrainInstances))
				return "a landmark's terrain instance does not exist";
		if (rData.m_uiNumLandmarks > 0) Claim(rData.m_pLandmarks.Get(), rData.m_uiNumLandmarks * 4, Claim::KIND_OWNED);
		return TNULL;
	}
	case ChallengesData::KIND_Civilian:
	case ChallengesData::KIND_Car: {
		// Both kinds share the layout.
		const auto& rData = *reinterpret_cast<const CivilianChallengeData*>(a_pRecord);
		if (!IsTable(m_pVRB, rData.m_pTargets.Get(), rData.m_uiNumTargets, sizeof(CivilianChallengeData::Target)))
			return "its targets lie outside the file";
		for (TUINT32 i = 0; i < rData.m_uiNumTargets; i++)
			if (!IsEntityID(rData.m_pTargets.Get()[i].m_iEntityID)) return "a target's entity id lies outside 0 .. 1023";
		// 12 is the target size asserted in the header, so 4 targets claim 48 bytes.
		if (rData.m_uiNumTargets > 0) Claim(rData.m_pTargets.Get(), rData.m_uiNumTargets * 12, Claim::KIND_OWNED);
		return TNULL;
	}
	default: return TNULL;
	}
}

// The chain runs from the uber's first sub-challenge through each one's single link; it must
// end, and may hold neither the uber nor another uber.
const TCHAR* ChallengeDataCheck::CheckUberChain(const UberChallengeData& a_rUber)
{
	std::vector<const ChallengeData*> vecVisited;
	TINT32 iGUID = a_rUber.m_oSubChallenge.m_iID;
	for (;;) {
		// With duplicate GUIDs the chain follows the first match, as FindRecord does.
		const ChallengeData* pSub = m_rData.FindRecord(iGUID);
		if (pSub == TNULL) return "a sub-challenge GUID names no challenge";
		// Also catches a chain that leads back to the uber it started from, before that record's
		// links are read.
		if (m_rData.KindOf(pSub) == ChallengesData::KIND_Uber) return "a sub-challenge is an uber challenge";
		// For example 12 -> 15 -> 12 is refused at the third step. Since no record may repeat, the
		// loop ends after at most one step per record.
		for (const ChallengeData* pVisited : vecVisited)
			if (pVisited == pSub) return "its sub-challenges link in a circle";
		vecVisited.push_back(pSub);
		if (pSub->m_uiNumLinkedChallenges == 0) return TNULL;
		if (pSub->m_uiNumLinkedChallenges > 1) return "a sub-challenge links more than one challenge";
		// Exactly one link is left at this point, so element 0 exists.
		iGUID = pSub->m_apLinkedChallenges.Get()[0].m_iID;
	}
}

} // namespace

TUINT32 ChallengesData::GetTotalCount() const
{
	TUINT32 uiTotal = 0;
	for (const List& rList : m_aLists) uiTotal += rList.m_uiCount;
	return uiTotal;
}

// Steps in bytes because record sizes differ by kind: race record 2 starts 2 * 72 = 144 bytes into
// its list. The bounds are asserted, not reported, so callers must keep the index below GetCount.
ChallengeData* ChallengesData::GetRecord(TINT a_iKind, TUINT32 a_uiIndex) const
{
	TASSERT(a_iKind >= 0 && a_iKind < KIND_NUMOF && a_uiIndex < GetCount(a_iKind));
	return reinterpret_cast<ChallengeData*>(m_aLists[a_iKind].m_pRecords.Get() + a_uiIndex * STRIDES[a_iKind]);
}

// A linear search in kind order; when a GUID occurs twice, the earlier kind and then the lower
// index wins.
ChallengeData* ChallengesData::FindRecord(TINT32 a_iGUID) const
{
	for (TINT k = 0; k < KIND_NUMOF; k++)
		for (TUINT32 i = 0; i < GetCount(k); i++)
			if (GetRecord(k, i)->m_iGUID == a_iGUID) return GetRecord(k, i);
	return TNULL;
}

// Decides by address alone, without reading the record. Each range is half open: two paint records
// cover bytes 0 to 127 of their list, and an empty list matches nothing.
TINT ChallengesData::KindOf(const ChallengeData* a_pRecord) const
{
	const TUINT8* pRecord = reinterpret_cast<const TUINT8*>(a_pRecord);
	for (TINT k = 0; k < KIND_NUMOF; k++) {
		const TUINT8* pFirst = m_aLists[k].m_pRecords.Get();
		if (pFirst != TNULL && pRecord >= pFirst && pRecord < pFirst + GetCount(k) * STRIDES[k]) return k;
	}
	return -1;
}

ChallengesData* ChallengesData::Check(const TVRB* a_pVRB, const Limits& a_rLimits)
{
	ChallengesData* pData = a_pVRB != TNULL ? static_cast<ChallengesData*>(a_pVRB->GetSymbol(SYMBOL)) : TNULL;
	// The extent has to be established before the reference below lets the checker read any list.
	if (pData == TNULL || !TVRBSpan::IsRecord(a_pVRB, pData, sizeof(ChallengesData))) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Challenge data refused: no \"%s\" record in the file", SYMBOL);
		return TNULL;
	}
	TAssetInit::ClaimScope oScope(a_pVRB);
	TINT iKind = -1, iIndex = -1;
	// The checker is a temporary that is gone after this statement, but the fault texts are string
	// literals and outlive it.
	const TCHAR* szFault = ChallengeDataCheck(a_pVRB, *pData, a_rLimits).Run(iKind, iIndex);
	if (szFault == TNULL) return pData;
	// Faults of the lists and overlaps carry kind -1, which must not index KIND_NAMES.
	if (iKind < 0)
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Challenge data refused: %s", szFault);
	else
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Challenge data refused: %s record %d: %s", KIND_NAMES[iKind], iIndex, szFault);
	return TNULL;
}
