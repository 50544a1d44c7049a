/*
 * Loads the level table and checks the pointers in its records before m_pHeader is set, so the
 * lookups can follow them without checking again. A hash then maps each name to its record's
 * position in the array. A null m_pHeader means no usable table, and the lookups answer null or
 * -1. Records are used in place, so pointers from GetLevel end with the next Load or the
 * destructor.
 */
#include "game/App/ALevelInformation.h"

#include <cstring>
#include <initializer_list>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"

using namespace Varen;

ALevelInformation* ALevelInformation::sm_singleton = TNULL;

namespace {

constexpr const TCHAR* HEADER_SYMBOL = "LevelsMain";

} // namespace

ALevelInformation::ALevelInformation() : m_pHeader(TNULL)
{
	TASSERT(!sm_singleton);
	sm_singleton = this;
}

ALevelInformation::~ALevelInformation()
{
	m_oNameHash.Destroy();
	TASSERT(sm_singleton == this);
	if (sm_singleton == this) sm_singleton = TNULL;
	Close();
}

// Drops what refers to the table but leaves the container open. Load calls it ahead of Close so
// that m_pHeader never outlives the memory it points into.
void ALevelInformation::Forget()
{
	m_pHeader = TNULL;
	m_oNameHash.Destroy();
}

TBOOL ALevelInformation::Load(const TCHAR* a_szFileName)
{
	Forget();
	Close();
	// Qualified because the one-argument Load of this class hides the base class's version.
	TINT iError = TVRB::Load(a_szFileName, 0);
	if (iError != ERROR_OK) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Level table '%s' could not be loaded (error %d)", a_szFileName, iError);
		return TFALSE;
	}

	LevelHeader* pHeader = static_cast<LevelHeader*>(GetSymbol(HEADER_SYMBOL));
	if (!IsTableSound(pHeader)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Level table '%s' is malformed: no levels are available", a_szFileName);
		Close();
		return TFALSE;
	}
	// Set before the hash is built because BuildNameHash reads the records through it; a failure
	// there has to undo it with Forget.
	m_pHeader = pHeader;
	if (!BuildNameHash()) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Level table '%s' names a level twice: no levels are available", a_szFileName);
		Forget();
		Close();
		return TFALSE;
	}
	return TTRUE;
}

// Name and folder are required, the other pointers may be null. Only pointers and the non-empty
// folder are checked, not the ranges of the numeric fields.
TBOOL ALevelInformation::IsRecordSound(const LevelProperties& a_rLevel) const
{
	const TCHAR* szDirectory = a_rLevel.m_directory.Get();
	if (!TVRBSpan::IsString(this, a_rLevel.m_name) || !TVRBSpan::IsString(this, szDirectory)) return TFALSE;
	if (szDirectory[0] == '\0') return TFALSE;
	for (const TCHAR* szOptional : { a_rLevel.m_identifier.Get(), a_rLevel.m_introMovie.Get(),
	                                 a_rLevel.m_envFxSettings.Get(), a_rLevel.m_music.Get() }) {
		if (szOptional != TNULL && !TVRBSpan::IsString(this, szOptional)) return TFALSE;
	}
	for (const TINT32* pValue : { a_rLevel.m_pTimerValue.Get(), a_rLevel.m_pTimerValueMode2.Get() }) {
		if (pValue != TNULL && !TVRBSpan::IsInside(this, pValue, sizeof(TINT32))) return TFALSE;
	}
	// Each table must hold all NUM_SECTORS entries, 10 * 4 = 40 bytes, inside the container.
	for (const TINT32* pTable : { a_rLevel.m_pSectorScores.Get(), a_rLevel.m_pSectorPercentages.Get() }) {
		if (pTable != TNULL && !TVRBSpan::IsInside(this, pTable, NUM_SECTORS * sizeof(TINT32))) return TFALSE;
	}
	return TTRUE;
}

// Works from the outside in: the header is checked before its count is read, and the array before
// its records are visited.
TBOOL ALevelInformation::IsTableSound(const LevelHeader* a_pHeader) const
{
	if (!TVRBSpan::IsInside(this, a_pHeader, sizeof(LevelHeader))) return TFALSE;
	TINT32 iCount = a_pHeader->m_levelCount;
	const LevelProperties* pLevels = a_pHeader->m_pLevels.Get();
	if (!TVRBSpan::IsArray(this, pLevels, iCount, sizeof(LevelProperties))) return TFALSE;
	for (TINT32 i = 0; i < iCount; i++) {
		if (!IsRecordSound(pLevels[i])) return TFALSE;
	}
	return TTRUE;
}

// Zero-fills the key so that equal names give equal bytes over its whole length. A 130-character
// name keeps its first 128 bytes and no terminator, so names that differ only after that count as
// duplicates. A null name gives the same key as an empty one.
void ALevelInformation::MakeKey(const TCHAR* a_szName, TCHAR (&a_rKey)[NAME_KEY_SIZE])
{
	std::memset(a_rKey, 0, sizeof(a_rKey));
	if (a_szName != TNULL) std::memcpy(a_rKey, a_szName, strnlen(a_szName, sizeof(a_rKey)));
}

TBOOL ALevelInformation::CompareNames(const void* a_pKey, const void* a_pItem, TINT)
{
	// Keys are padded, not terminated, when a name fills all 128 bytes.
	return std::strncmp(static_cast<const TCHAR*>(a_pKey), static_cast<const TCHAR*>(a_pItem), NAME_KEY_SIZE) == 0;
}

TBOOL ALevelInformation::BuildNameHash()
{
	TINT iCount = m_pHeader->m_levelCount;
	// An empty table is valid, but its hash is never created.
	if (iCount == 0) return TTRUE;
	if (!m_oNameHash.Create(iCount, NAME_KEY_SIZE, iCount, iCount)) return TFALSE;
	m_oNameHash.SetItemCompareFunction(&CompareNames);

	TCHAR aKey[NAME_KEY_SIZE];
	for (TINT i = 0; i < iCount; i++) {
		MakeKey(m_pHeader->m_pLevels.Get()[i].m_name, aKey);
		// A name met before would number every later record wrongly.
		if (m_oNameHash.Find(aKey) != TNULL) return TFALSE;
		THashTable::HashNode* pNode = m_oNameHash.FindOrInsert(aKey);
		// GetLevelIndex returns the item index as the record number, so the hash must number its
		// items 0, 1, 2 in insertion order; any other numbering refuses the table.
		if (pNode == TNULL || pNode->m_iItemIndex != i) return TFALSE;
	}
	return TTRUE;
}

ALevelInformation::LevelProperties* ALevelInformation::GetLevel(TINT a_iLevelIndex) const
{
	TBOOL bValid = m_pHeader != TNULL && a_iLevelIndex >= 0 && a_iLevelIndex < m_pHeader->m_levelCount;
	TASSERT_MSG(bValid, "a_iLevelIndex >= 0 && a_iLevelIndex < GetLevelHeader()->m_levelCount");
	return bValid ? &m_pHeader->m_pLevels.Get()[a_iLevelIndex] : TNULL;
}

TINT ALevelInformation::GetLevelIndex(const TCHAR* a_szName)
{
	// Covers both no table and an empty one, the cases in which there is no hash to search.
	if (GetNumLevels() == 0) return -1;
	TCHAR aKey[NAME_KEY_SIZE];
	MakeKey(a_szName, aKey);
	THashTable::HashNode* pNode = m_oNameHash.Find(aKey);
	return (pNode != TNULL) ? pNode->m_iItemIndex : -1;
}

TINT ALevelInformation::GetLevelIndexFromRecord(const LevelProperties* a_pLevel) const
{
	if (m_pHeader == TNULL || a_pLevel == TNULL) return -1;
	const LevelProperties* pLevels = m_pHeader->m_pLevels.Get();
	for (TINT i = 0; i < m_pHeader->m_levelCount; i++) {
		// Compares addresses without reading through the argument, so a pointer from outside the
		// table simply matches nothing.
		if (&pLevels[i] == a_pLevel) return i;
	}
	return -1;
}
