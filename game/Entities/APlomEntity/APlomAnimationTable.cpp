/*
 * Validates an animation table that sits in a loaded container, then fills in the sequence numbers
 * that its records need for a given skeleton. Check first proves the root's three record lists lie
 * inside the container, then that every other list, slot array or set points at whole records in
 * those lists. Only when all of that holds does it write, setting the ids of every record to -1.
 * ResolveIds later looks each record's name up in a skeleton and stores the results in the same
 * records. Since the smaller lists share those records, an id written once is seen through all of
 * them.
 */
#include "game/Entities/APlomEntity/APlomAnimationTable.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Varen/TUtil.h"

using namespace Varen;

namespace {

constexpr const TCHAR* SYMBOL = "PlomAnimationProperties";

// Returns TFALSE so that a failing check can log and return in one statement.
TBOOL Refuse(const TCHAR* a_szWhat)
{
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "%s: %s; the hero plays no animations", SYMBOL, a_szWhat);
	return TFALSE;
}

// a_iIndex is the position of a bad record in some calls and the count of the whole list in
// others; a_szWhy has to read well after either.
TBOOL RefuseNamed(const TCHAR* a_szWhat, TINT a_iIndex, const TCHAR* a_szWhy)
{
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "%s: %s %d %s; the hero plays no animations", SYMBOL, a_szWhat, a_iIndex, a_szWhy);
	return TFALSE;
}

// a_iCount whole records from a_pAnims lie inside one of the root's three lists. Nothing is
// read, so no records are needed for a count of 0.
TBOOL IsInRecordLists(const PlomAnimationProperties& a_rRoot, const PlomAnimation* a_pAnims, TINT64 a_iCount)
{
	// The lists' own counts are cast to unsigned below, so CheckRecordList must already have
	// refused negative ones; a count of -1 would turn into a huge limit and let any range pass.
	if (a_iCount < 0) return TFALSE;
	if (a_iCount == 0) return TTRUE;
	const TUINT64 uiAddress = reinterpret_cast<TUINTPTR>(a_pAnims);
	for (const PlomAnimationList* pList : {&a_rRoot.m_oCommon, &a_rRoot.m_oSP, &a_rRoot.m_oMP}) {
		const TUINT64 uiBase = pList->m_pAnims.GetAddress();
		// The first test keeps the unsigned subtraction from wrapping; the second turns down a
		// pointer into the middle of a record.
		if (uiAddress < uiBase || (uiAddress - uiBase) % sizeof(PlomAnimation) != 0) continue;
		// With 10 records in the list, a pointer to record 7 passes with a count of 3 (7 + 3 = 10)
		// and fails with 4. A range must fit in a single list, even if another list follows
		// directly in memory.
		if ((uiAddress - uiBase) / sizeof(PlomAnimation) + TUINT64(a_iCount) <= TUINT64(pList->m_iCount)) return TTRUE;
	}
	return TFALSE;
}

// Whether a_uiSize bytes from a_pData share a byte with one of the root's record lists. The ids
// are written into those lists, so nothing else the table reads may lie there.
TBOOL OverlapsRecordLists(const PlomAnimationProperties& a_rRoot, const void* a_pData, TUINT64 a_uiSize)
{
	const TUINT64 uiStart = reinterpret_cast<TUINTPTR>(a_pData);
	for (const PlomAnimationList* pList : {&a_rRoot.m_oCommon, &a_rRoot.m_oSP, &a_rRoot.m_oMP}) {
		const TUINT64 uiBase = pList->m_pAnims.GetAddress();
		const TUINT64 uiEnd = uiBase + TUINT64(pList->m_iCount) * sizeof(PlomAnimation);
		// Both ranges are half open, so touching ends do not count. For a list at 100 up to 200,
		// 10 bytes from 90 end just before it, while 11 bytes share byte 100.
		if (uiStart < uiEnd && uiBase < uiStart + a_uiSize) return TTRUE;
	}
	return TFALSE;
}

TBOOL CheckNames(const PlomAnimationProperties& a_rRoot, const PlomAnimationList& a_rList, const TCHAR* a_szWhat)
{
	for (TINT i = 0; i < a_rList.m_iCount; i++) {
		const TCHAR* szName = a_rList.m_pAnims.Get()[i].m_szName;
		// The terminator is counted too, as an id written over it would leave the name without an
		// end. The length can only be measured once CheckRecordList has found the name to be a
		// terminated text in the container.
		if (OverlapsRecordLists(a_rRoot, szName, std::strlen(szName) + 1))
			return RefuseNamed(a_szWhat, i, "has a name inside the record lists");
	}
	return TTRUE;
}

// For lists that borrow records from the root's three. An empty list passes whatever its pointer
// holds, because its records are never read.
TBOOL CheckList(const PlomAnimationProperties& a_rRoot, const PlomAnimationList& a_rList, const TCHAR* a_szWhat)
{
	if (a_rList.m_iCount < 0) return RefuseNamed(a_szWhat, a_rList.m_iCount, "is a negative count");
	if (a_rList.m_iCount > 0 && a_rList.m_pAnims.Get() == TNULL) return Refuse(a_szWhat);
	if (!IsInRecordLists(a_rRoot, a_rList.m_pAnims, a_rList.m_iCount))
		return RefuseNamed(a_szWhat, a_rList.m_iCount, "records do not lie inside the record lists");
	return TTRUE;
}

// A slot array or set of a fixed size; null only where a_bOptional.
TBOOL CheckSlots(const PlomAnimationProperties& a_rRoot, const PlomAnimation* a_pAnims, TINT a_iCount,
                 TBOOL a_bOptional, const TCHAR* a_szWhat)
{
	if (a_pAnims == TNULL) return a_bOptional ? TTRUE : RefuseNamed(a_szWhat, a_iCount, "records are missing");
	if (!IsInRecordLists(a_rRoot, a_pAnims, a_iCount))
		return RefuseNamed(a_szWhat, a_iCount, "records do not lie inside the record lists");
	return TTRUE;
}

// Tests one of the root's own lists against the container itself, as there is nothing earlier to
// measure it by. The array is checked before the loop reads any name from it.
TBOOL CheckRecordList(const TVRB* a_pVRB, const PlomAnimationList& a_rList, const TCHAR* a_szWhat)
{
	if (a_rList.m_iCount < 0) return RefuseNamed(a_szWhat, a_rList.m_iCount, "is a negative count");
	if (!TVRBSpan::IsRecordArray(a_pVRB, a_rList.m_pAnims, a_rList.m_iCount, sizeof(PlomAnimation)))
		return RefuseNamed(a_szWhat, a_rList.m_iCount, "records run outside the container");
	for (TINT i = 0; i < a_rList.m_iCount; i++) {
		if (!TVRBSpan::IsString(a_pVRB, a_rList.m_pAnims.Get()[i].m_szName))
			return RefuseNamed(a_szWhat, i, "has a name that is not a text inside the container");
	}
	return TTRUE;
}

TINT16 FindSequence(const TSkeleton* a_pSkeleton, const TCHAR* a_szName)
{
	const TINT iID = a_pSkeleton->GetSequenceID(a_szName);
	// Tested on the full number, before it is narrowed to 16 bits. A negative result passes
	// through and means that no sequence is played.
	if (iID >= APlomAnimationTable::MAX_SEQUENCES) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "%s: sequence [%s] is number %d, past the %d a hero skeleton may have; it is not played",
		           SYMBOL, a_szName, iID, APlomAnimationTable::MAX_SEQUENCES);
		return -1;
	}
	return TINT16(iID);
}

} // namespace

// Returns the table itself, or null after logging the first problem found. The order matters: each
// step reads only what earlier steps have proved readable, and nothing is written until all have
// passed.
PlomAnimationProperties* APlomAnimationTable::Check(const TVRB* a_pVRB, void* a_pTable)
{
	auto* pRoot = static_cast<PlomAnimationProperties*>(a_pTable);
	if (pRoot == TNULL) {
		Refuse("the record is missing");
		return TNULL;
	}
	if (!TVRBSpan::IsRecord(a_pVRB, pRoot, sizeof(PlomAnimationProperties))) {
		Refuse("the root record is cut short");
		return TNULL;
	}
	const PlomAnimationProperties& rRoot = *pRoot;
	if (!CheckRecordList(a_pVRB, rRoot.m_oCommon, "common list") || !CheckRecordList(a_pVRB, rRoot.m_oSP, "single-player list") ||
	    !CheckRecordList(a_pVRB, rRoot.m_oMP, "multiplayer list"))
		return TNULL;

	if (!CheckNames(rRoot, rRoot.m_oCommon, "common list") || !CheckNames(rRoot, rRoot.m_oSP, "single-player list") ||
	    !CheckNames(rRoot, rRoot.m_oMP, "multiplayer list"))
		return TNULL;
	// ClearIds would otherwise overwrite the counts and pointers it is working from.
	if (OverlapsRecordLists(rRoot, pRoot, sizeof(PlomAnimationProperties))) {
		Refuse("the root record lies inside its record lists");
		return TNULL;
	}

	const PlomAnimationGeneral* pGeneral = rRoot.m_pGeneral;
	const PlomAnimationTableBlock* pTable = rRoot.m_pTable;
	const PlomAnimationShield* pShield = rRoot.m_pShield;
	if (!TVRBSpan::IsRecord(a_pVRB, pGeneral, sizeof(PlomAnimationGeneral))) {
		Refuse("the general block is missing or cut short");
		return TNULL;
	}
	if (!TVRBSpan::IsRecord(a_pVRB, pTable, sizeof(PlomAnimationTableBlock))) {
		Refuse("the table block is missing or cut short");
		return TNULL;
	}
	// Only addresses are compared here, so the shield block need not have been checked yet.
	if (OverlapsRecordLists(rRoot, pGeneral, sizeof(PlomAnimationGeneral)) ||
	    OverlapsRecordLists(rRoot, pTable, sizeof(PlomAnimationTableBlock)) ||
	    (pShield != TNULL && OverlapsRecordLists(rRoot, pShield, sizeof(PlomAnimationShield)))) {
		Refuse("a block lies inside the record lists");
		return TNULL;
	}
	// Without a shield block the shield states play nothing.
	if (pShield != TNULL && !TVRBSpan::IsRecord(a_pVRB, pShield, sizeof(PlomAnimationShield))) {
		Refuse("the shield block is cut short");
		return TNULL;
	}

	// The chain stops at the first failure, so one bad list gives one message. The landmark
	// pointer and count are stored apart and are joined into a temporary list for the same check.
	TBOOL bSound = CheckList(rRoot, pGeneral->m_oFidget, "fidget list") &&
	               CheckList(rRoot, pGeneral->m_oRecoil, "recoil list") &&
	               CheckList(rRoot, pGeneral->m_oGreeting, "greeting list") &&
	               CheckList(rRoot, pGeneral->m_oVictory, "victory list") &&
	               CheckList(rRoot, pGeneral->m_oDefeat, "defeat list") &&
	               CheckSlots(rRoot, pGeneral->m_pSlots, NUM_GENERAL_SLOTS, TFALSE, "general slots") &&
	               CheckSlots(rRoot, pTable->m_pOther, NUM_OTHER_SLOTS, TFALSE, "other slots") &&
	               CheckList(rRoot, pTable->m_oLostLastLife, "lost-last-life list") &&
	               CheckList(rRoot, pTable->m_oElectrocution, "electrocution list") &&
	               CheckList(rRoot, pTable->m_oLevelStart, "level-start list") &&
	               CheckList(rRoot, pTable->m_oRespawnPool, "respawn-pool list") &&
	               CheckList(rRoot, {pTable->m_pLandmarkAnims, pTable->m_iNumLandmarkAnims}, "landmark list");
	// A set may be null, but one that is present must have all SET_SIZE records.
	for (TINT i = 0; bSound && i < NUM_SETS; i++)
		bSound = CheckSlots(rRoot, pTable->m_apSets[i], SET_SIZE, TTRUE, "challenge set");
	if (bSound && pShield != TNULL)
		bSound = CheckSlots(rRoot, pShield->m_pAnims, NUM_SHIELD_ANIMS, TFALSE, "shield block");
	if (!bSound) return TNULL;

	// Clearing these three lists covers every record, since all other lists and slots point into
	// them.
	ClearIds(rRoot.m_oCommon);
	ClearIds(rRoot.m_oSP);
	ClearIds(rRoot.m_oMP);
	return pRoot;
}

// Expects a list that Check has accepted. Without a skeleton the ids stay as they were; otherwise
// both are overwritten, so the call can be repeated for another skeleton.
void APlomAnimationTable::ResolveIds(const TSkeleton* a_pSkeleton, const PlomAnimationList& a_rList,
                                     TBOOL a_bEyeChecks)
{
	if (a_pSkeleton == TNULL) return;
	for (TINT i = 0; i < a_rList.m_iCount; i++) {
		PlomAnimation& rAnim = a_rList.m_pAnims.Get()[i];
		rAnim.m_iAnim = FindSequence(a_pSkeleton, rAnim.m_szName);
		if (rAnim.m_iAnim < 0) TUtil::Log(TUtil::LOGLEVEL_WARNING, "Missing animation [%s]", rAnim.m_szName.Get());
		TASSERT_MSG(rAnim.m_iAnim >= 0, "Missing animation");

		TCHAR szEyes[EYE_NAME_LENGTH];
		// The overlay is found by name alone: a record named "run" looks for "run_eyes".
		std::snprintf(szEyes, sizeof(szEyes), "%s_eyes", rAnim.m_szName.Get());
		rAnim.m_iEyeOLay = FindSequence(a_pSkeleton, szEyes);
		// The overlay id is stored either way; the flag only decides whether a missing or wrong
		// overlay is reported.
		if (!a_bEyeChecks) continue;
		if (rAnim.m_iEyeOLay < 0) TUtil::Log(TUtil::LOGLEVEL_WARNING, "Animation [%s] is missing an eye overlay.", rAnim.m_szName.Get());
		TASSERT_MSG(rAnim.m_iEyeOLay >= 0, "Animation is missing an eye overlay.");
		// A missing overlay has a negative id, which must not be used to fetch a sequence.
		if (rAnim.m_iEyeOLay >= 0) {
			const TSkeletonSequence* pSequence = a_pSkeleton->GetSequence(rAnim.m_iEyeOLay);
			TASSERT(pSequence->IsOverlay());
		}
	}
}

void APlomAnimationTable::ClearIds(const PlomAnimationList& a_rList)
{
	for (TINT i = 0; i < a_rList.m_iCount; i++) {
		a_rList.m_pAnims.Get()[i].m_iAnim = -1;
		a_rList.m_pAnims.Get()[i].m_iEyeOLay = -1;
	}
}
