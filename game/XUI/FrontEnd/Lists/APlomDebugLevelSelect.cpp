/*
 * Turns the static s_eListType into a list of levels and a pressed item into the level the menu
 * state loads. Items come from two sources: the fixed story, sprint and arena tables, filtered by
 * IsInLevelTable, or the ALevelInformation records with m_debugListed set. An item number counts
 * just the entries that pass the filter, so counting, naming and choosing must all walk the same
 * source with the same test. s_eListType has to be set before the list is constructed, because the
 * constructor sizes the text storage from it.
 */
#include "game/XUI/FrontEnd/Lists/APlomDebugLevelSelect.h"

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIListItem.h"
#include "game/App/ALevelInformation.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AXUIState.h"
#include "game/XUI/FrontEnd/APlomLevelSelection.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomMPLevelSelection.h"

#include <cstring>

using namespace Varen;

TDEFINE_CLASS(APlomDebugLevelSelect, TXUIList);

// Shared by all instances and read again on each text request and choice, not copied at
// construction. APlomDebugMenuList::ChooseItem writes it.
APlomDebugLevelSelect::LISTTYPE APlomDebugLevelSelect::s_eListType = APlomDebugLevelSelect::LISTTYPE_STORY;

// Indices into APlomLevelSelection::s_aSprints. This table, s_aiSprintsB and s_aiRaces together
// name each of 0..19 once.
const TINT APlomDebugLevelSelect::s_aiSprintsA[12] = {5, 3, 16, 12, 2, 9, 10, 1, 11, 18, 0, 17};
// Runs parallel to s_aiSprintsA, so both must keep the same length and order. They differ at
// positions 1 and 4, where 3 and 2 change places.
const TINT APlomDebugLevelSelect::s_aiStoredSprintsA[12] = {5, 2, 16, 12, 3, 9, 10, 1, 11, 18, 0, 17};
const TINT APlomDebugLevelSelect::s_aiSprintsB[4] = {6, 13, 15, 7};
const TINT APlomDebugLevelSelect::s_aiRaces[4] = {4, 14, 19, 8};

namespace {

// A level of the lists: its file name, its name string (-1 none), what the choice stores and
// its entry in the story, sprint or arena table (its level number for a story level).
struct DebugLevelSelectEntry
{
	const TCHAR* m_szFileName;
	TINT m_iNameString;
	// Stays -1 except for story entries; ChooseItem uses that to decide whether to store a story
	// level.
	TINT m_iStoryLevel;
	TINT m_iSprint;
	// The position in the unfiltered table, which differs from the item number once an earlier
	// entry is left out.
	TINT m_iEntry;
};

// The entries of the story, sprint, race or arena table of a type (0 for the table types).
TINT DebugLevelSelectCountEntries(APlomDebugLevelSelect::LISTTYPE a_eType)
{
	// The 0 for the table types makes the loops over entries end at once, so callers go on to the
	// listed records.
	switch (a_eType) {
		case APlomDebugLevelSelect::LISTTYPE_STORY: return APlomLevelSelection::NUM_LEVELS;
		case APlomDebugLevelSelect::LISTTYPE_SPRINTS_A: return TINT(TARRAYSIZE(APlomDebugLevelSelect::s_aiSprintsA));
		case APlomDebugLevelSelect::LISTTYPE_SPRINTS_B: return TINT(TARRAYSIZE(APlomDebugLevelSelect::s_aiSprintsB));
		case APlomDebugLevelSelect::LISTTYPE_ARENAS: return APlomMPLevelSelection::NUM_LEVELS;
		case APlomDebugLevelSelect::LISTTYPE_RACES: return TINT(TARRAYSIZE(APlomDebugLevelSelect::s_aiRaces));
		default: return 0;
	}
}

// Entry a_iEntry of the type's table, listed or not.
void DebugLevelSelectEntryAt(APlomDebugLevelSelect::LISTTYPE a_eType, TINT a_iEntry, DebugLevelSelectEntry& a_rEntry)
{
	// Each case fills in just what its type has; the -1 values left over mean there is nothing to
	// store.
	a_rEntry = {TNULL, -1, -1, -1, a_iEntry};
	const TINT* piShown = TNULL;
	const TINT* piStored = TNULL;
	switch (a_eType) {
		case APlomDebugLevelSelect::LISTTYPE_STORY:
			a_rEntry.m_szFileName = APlomLevelSelection::s_aLevels[a_iEntry].m_szFileName;
			a_rEntry.m_iNameString = APlomLevelSelection::s_aLevels[a_iEntry].m_iNameString;
			a_rEntry.m_iStoryLevel = a_iEntry;
			return;
		case APlomDebugLevelSelect::LISTTYPE_ARENAS:
			a_rEntry.m_szFileName = APlomMPLevelSelection::s_aArenas[a_iEntry].m_szFileName;
			a_rEntry.m_iNameString = APlomMPLevelSelection::s_aArenas[a_iEntry].m_iNameString;
			return;
		case APlomDebugLevelSelect::LISTTYPE_SPRINTS_A:
			piShown = APlomDebugLevelSelect::s_aiSprintsA;
			piStored = APlomDebugLevelSelect::s_aiStoredSprintsA;
			break;
		case APlomDebugLevelSelect::LISTTYPE_SPRINTS_B: piShown = piStored = APlomDebugLevelSelect::s_aiSprintsB; break;
		// Takes the races, and would take any other type too. The callers' loops keep the table
		// types out, since their entry count is 0.
		default: piShown = piStored = APlomDebugLevelSelect::s_aiRaces; break;
	}
	// The name follows the shown index and the stored sprint the parallel one: entry 1 of
	// LISTTYPE_SPRINTS_A takes its file name from s_aSprints[3] but sets m_iSprint to 2.
	a_rEntry.m_szFileName = APlomLevelSelection::s_aSprints[piShown[a_iEntry]].m_szFileName;
	a_rEntry.m_iNameString = APlomLevelSelection::s_aSprints[piShown[a_iEntry]].m_iNameString;
	a_rEntry.m_iSprint = piStored[a_iEntry];
}

// Item a_iItem of a story, sprint, race or arena list: the a_iItem-th entry whose level the
// level table holds. False for the table types and past the items.
TBOOL DebugLevelSelectEntryOf(APlomDebugLevelSelect::LISTTYPE a_eType, TINT a_iItem, DebugLevelSelectEntry& a_rEntry)
{
	if (a_iItem < 0) return TFALSE;
	TINT iListed = 0;
	for (TINT i = 0; i < DebugLevelSelectCountEntries(a_eType); ++i) {
		DebugLevelSelectEntryAt(a_eType, i, a_rEntry);
		// iListed advances only for entries in the level table, because && skips the increment
		// otherwise. If entry 1 is missing from it, item 1 is entry 2.
		if (APlomLevelSelection::IsInLevelTable(a_rEntry.m_szFileName) && iListed++ == a_iItem) return TTRUE;
	}
	// a_rEntry may by now hold the last entry tried, so it means something only when the result is
	// true.
	return TFALSE;
}

AXUIState* DebugLevelSelectMenuState()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	AGameState* pState = pController != TNULL ? pController->GetCurrentGameState() : TNULL;
	// The cast below is valid only after this type test; with no controller, no state or another
	// kind of state the result is null.
	const TBOOL bMenuState = pState != TNULL && pState->IsA(&TGetClass(AXUIState));
	TASSERT_SITE(bMenuState, "TTRUE == pState->IsA( &TGetClass( AXUIState ) )", "TASSERT");
	return bMenuState ? static_cast<AXUIState*>(pState) : TNULL;
}

TBOOL DebugLevelSelectStartsWith(const TCHAR* a_szText, const TCHAR* a_szPrefix)
{
	// A null on either side is no match, while an empty prefix would match every text.
	return a_szText != TNULL && a_szPrefix != TNULL && std::strncmp(a_szText, a_szPrefix, std::strlen(a_szPrefix)) == 0;
}

} // namespace

TINT APlomDebugLevelSelect::CountItems(LISTTYPE a_eType)
{
	TINT iCount = 0;
	// The record types are counted by asking for listed record 0, 1, 2 and so on until -1 comes
	// back; each call scans from the start again.
	if (a_eType >= LISTTYPE_TABLE && a_eType <= LISTTYPE_TABLE_OTHER) {
		while (FindListedRecord(iCount) >= 0) ++iCount;
		return iCount;
	}
	DebugLevelSelectEntry oEntry;
	for (TINT i = 0; i < DebugLevelSelectCountEntries(a_eType); ++i) {
		DebugLevelSelectEntryAt(a_eType, i, oEntry);
		if (APlomLevelSelection::IsInLevelTable(oEntry.m_szFileName)) ++iCount;
	}
	return iCount;
}

TINT APlomDebugLevelSelect::FindListedRecord(TINT a_iListed)
{
	ALevelInformation* pLevels = ALevelInformation::GetSingleton();
	if (pLevels == TNULL || a_iListed < 0) return -1;
	TINT iListed = 0;
	for (TINT i = 0; i < pLevels->GetNumLevels(); ++i) {
		const ALevelInformation::LevelProperties* pLevel = pLevels->GetLevel(i);
		// Missing and unlisted records use up no number: with only records 2 and 5 listed,
		// a_iListed 1 returns 5.
		if (pLevel == TNULL || pLevel->m_debugListed == 0) continue;
		if (iListed++ == a_iListed) return i;
	}
	return -1;
}

APlomDebugLevelSelect::APlomDebugLevelSelect() : m_awszTexts(TNULL), m_iNumTexts(0)
{
	ALevelInformation* pLevels = ALevelInformation::GetSingleton();
	TASSERT_SITE(pLevels != TNULL && pLevels->GetNumLevels() > 0, "levelInfo->GetLevelHeader()->m_levelCount > 0", "TASSERT");
	// Both counts are taken once here and stay fixed, even if s_eListType changes later.
	m_iNumTexts = CountItems(s_eListType);
	m_uiNumItems = TUINT32(m_iNumTexts);
	// The trailing parentheses zero the texts, so each one starts empty. Without items the pointer
	// stays null, which delete[] accepts.
	if (m_iNumTexts > 0) m_awszTexts = new t_Text[m_iNumTexts]();
}

APlomDebugLevelSelect::~APlomDebugLevelSelect()
{
	delete[] m_awszTexts;
}

const TWCHAR* APlomDebugLevelSelect::GetItemText(TINT a_iItemIndex)
{
	// The count was fixed at construction; the type may have changed since.
	if (a_iItemIndex < 0 || a_iItemIndex >= m_iNumTexts) return TNULL;
	const TCHAR* szName = TNULL;
	DebugLevelSelectEntry oEntry;
	// False both for the table types and for an item the current type no longer has; only the
	// former go on to the records.
	if (DebugLevelSelectEntryOf(s_eListType, a_iItemIndex, oEntry)) {
		szName = oEntry.m_szFileName;
	} else if (s_eListType >= LISTTYPE_TABLE && s_eListType <= LISTTYPE_TABLE_OTHER) {
		const TINT iRecord = FindListedRecord(a_iItemIndex);
		const ALevelInformation::LevelProperties* pLevel =
		    iRecord >= 0 ? ALevelInformation::GetSingleton()->GetLevel(iRecord) : TNULL;
		szName = pLevel != TNULL ? pLevel->m_name.Get() : TNULL;
	}
	if (szName == TNULL) return TNULL;
	// Each item writes to its own buffer, so the returned pointer lasts as long as the list, and a
	// later call for the same item rewrites it.
	TWCHAR* wszText = m_awszTexts[a_iItemIndex];
	TINT i = 0;
	// Stops at 127 characters to leave room for the terminator. The TUINT8 step keeps bytes above
	// 0x7F from being sign-extended where TCHAR is signed: 0xE9 becomes 0x00E9, not 0xFFE9.
	for (; i < TEXT_SIZE - 1 && szName[i] != 0; ++i) wszText[i] = TWCHAR(TUINT8(szName[i]));
	wszText[i] = 0;
	return wszText;
}

void APlomDebugLevelSelect::OnItemPress(TXUIListItem* a_pItem)
{
	ChooseItem(GetItemIndex(a_pItem));
}

TBOOL APlomDebugLevelSelect::ChooseItem(TINT a_iItem)
{
	AXUIState* pState = DebugLevelSelectMenuState();
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	DebugLevelSelectEntry oEntry;
	if (DebugLevelSelectEntryOf(s_eListType, a_iItem, oEntry)) {
		// The game status is written before the menu state is checked, so a false result can still
		// leave a new story or sprint level behind.
		if (pStatus != TNULL && oEntry.m_iStoryLevel >= 0) pStatus->SetSPLevel(oEntry.m_iStoryLevel);
		const TBOOL bSprintType =
		    s_eListType == LISTTYPE_SPRINTS_A || s_eListType == LISTTYPE_SPRINTS_B || s_eListType == LISTTYPE_RACES;
		if (bSprintType) {
			TASSERT_SITE(oEntry.m_iSprint != -1, "iSprintIndex != -1", "TASSERT");
			if (pStatus != TNULL) pStatus->SetSprintLevel(oEntry.m_iSprint);
		}
		if (pState == TNULL) return TFALSE;
		// Passes the table position, not a_iItem, so the index keeps its meaning when entries are
		// filtered out.
		pState->SetLevelToLoad(oEntry.m_szFileName, oEntry.m_iNameString, oEntry.m_iEntry);
		return TTRUE;
	}
	if (s_eListType < LISTTYPE_TABLE || s_eListType > LISTTYPE_TABLE_OTHER) return TFALSE;
	const TINT iRecord = FindListedRecord(a_iItem);
	if (iRecord < 0) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Debug level list: no listed level %d", a_iItem);
		return TFALSE;
	}
	// Needs no null check: FindListedRecord returns only indices whose record exists.
	const ALevelInformation::LevelProperties* pLevel = ALevelInformation::GetSingleton()->GetLevel(iRecord);
	const TCHAR* szIdentifier = pLevel->m_identifier.Get();
	TBOOL bFound = TFALSE;
	// The first story level whose file name begins the identifier wins, and bFound then skips the
	// sprints as well. With no match at all the status stays as it was and the level is still
	// handed over.
	for (TINT i = 0; i < APlomLevelSelection::NUM_LEVELS && !bFound; ++i) {
		if (!DebugLevelSelectStartsWith(szIdentifier, APlomLevelSelection::s_aLevels[i].m_szFileName)) continue;
		if (pStatus != TNULL) pStatus->SetSPLevel(i);
		bFound = TTRUE;
	}
	for (TINT i = 0; i < APlomLevelSelection::NUM_SPRINTS && !bFound; ++i) {
		if (!DebugLevelSelectStartsWith(szIdentifier, APlomLevelSelection::s_aSprints[i].m_szFileName)) continue;
		if (pStatus != TNULL) pStatus->SetSprintLevel(i);
		bFound = TTRUE;
	}
	if (pState == TNULL) return TFALSE;
	// A record brings no name string, hence -1. Its index goes along only for
	// LISTTYPE_TABLE_INDEXED.
	pState->SetLevelToLoad(pLevel->m_name.Get(), -1, s_eListType == LISTTYPE_TABLE_INDEXED ? iRecord : -1);
	return TTRUE;
}
