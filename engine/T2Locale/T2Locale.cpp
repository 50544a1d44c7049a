/*
 * Loads one language's texts into a single buffer and finds them there by id. SetLanguage rewinds
 * the buffer, lets the container take its blocks from it through AllocateBlock, and keeps the
 * string table only if its record lies in the loaded bytes. Both public look-ups go through
 * FindString, which applies the hooks and then checks the addresses read from the file against
 * that same loaded range.
 */
#include "engine/T2Locale/T2Locale.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TMissingAssets.h"

namespace Varen {

T2Locale::T2Locale(TINT, TUINT32 a_uiBufferSize, void* a_pBuffer)
    : m_pBufferStart(static_cast<TUINT8*>(a_pBuffer)), m_stringtable(TNULL), m_iCurrentLanguage(-1),
      m_bOwnsBuffer(TFALSE)
{
	if (m_pBufferStart == TNULL) {
		a_uiBufferSize += OWNED_BUFFER_EXTRA;
		m_pBufferStart = static_cast<TUINT8*>(TMemory::Alloc(a_uiBufferSize));
		m_bOwnsBuffer = TTRUE;
	}
	m_pBufferCursor = m_pBufferStart;
	m_pBufferEnd = m_pBufferStart + a_uiBufferSize;
	// Set before any load, so that the container's blocks come from this buffer; the object itself
	// comes back to AllocateBlock as the user data.
	m_oLocaleVRB.SetMemoryFunctions(&AllocateBlock, &FreeBlock, this);
}

T2Locale::~T2Locale()
{
	// Closed first, because the container's blocks lie in the buffer that is freed next.
	m_oLocaleVRB.Close();
	if (m_bOwnsBuffer) TMemory::Free(m_pBufferStart);
}

void T2Locale::SetStringHooks(t_RemapHook a_fnRemap, t_OverrideHook a_fnOverride)
{
	ms_fnRemap = a_fnRemap;
	ms_fnOverride = a_fnOverride;
}

void T2Locale::SetLanguage(TINT a_iLangId)
{
	if (a_iLangId == m_iCurrentLanguage) return;
	// Clears the current language before the new load is tried, so asking again for a language
	// that failed gets past the test above and loads afresh.
	Unload();
	if (a_iLangId < 0) return;

	m_pBufferCursor = m_pBufferStart;
	if (m_oLocaleVRB.Load(GetLanguageFilename(a_iLangId), 0) != TVRB::ERROR_OK) return;
	// The record is read in place: it must lie whole and aligned in the loaded data.
	const StringTable* pTable = static_cast<const StringTable*>(m_oLocaleVRB.GetSymbol("LocaleStrings"));
	if (pTable == TNULL || !IsLoaded(pTable, sizeof(StringTable), alignof(StringTable))) {
		m_oLocaleVRB.Close();
		return;
	}
	m_stringtable = pTable;
	m_iCurrentLanguage = a_iLangId;
}

void T2Locale::Unload()
{
	m_oLocaleVRB.Close();
	m_stringtable = TNULL;
	m_iCurrentLanguage = -1;
}

TINT T2Locale::GetNumStrings() const
{
	return (m_stringtable != TNULL) ? m_stringtable->m_numstrings : 0;
}

const TWCHAR* T2Locale::FindString(TINT a_iStringId) const
{
	TASSERT_MSG(TNULL != m_stringtable, "no language is loaded");
	if (m_stringtable == TNULL) return TNULL;
	TINT stringid = a_iStringId;
	TASSERT(stringid >= 0 && stringid < m_stringtable->m_numstrings);

	// The override receives the remapped id and is asked before the range check below, so it can
	// supply a text even when remapping has led outside the table.
	if (ms_fnRemap != TNULL) stringid = ms_fnRemap(stringid);
	if (ms_fnOverride != TNULL) {
		const TWCHAR* pOverride = ms_fnOverride(stringid, m_iCurrentLanguage);
		if (pOverride != TNULL) return pOverride;
	}

	// Ids come from data and the remap is not bound to the table: check the one looked up.
	TBOOL bInTable = stringid >= 0 && stringid < m_stringtable->m_numstrings;
	TASSERT_MSG(bInTable, "string id outside the table after remapping");
	if (!bInTable) return TNULL;
	// The entry's address is reckoned as a number: the array's may be anything, null included.
	const TUINTPTR uiEntry = TUINTPTR(m_stringtable->m_strings) + TUINTPTR(stringid) * sizeof(TUINT32);
	// With the array at 0x2000, id 5 has its entry at 0x2014.
	const TUINT32* pEntry = reinterpret_cast<const TUINT32*>(uiEntry);
	if (!IsLoaded(pEntry, sizeof(TUINT32), alignof(TUINT32))) return TNULL;
	const TWCHAR* pText = static_cast<const TWCHAR*>(TVRB::FromAddress32(*pEntry));
	return IsLoadedText(pText) ? pText : TNULL;
}

TBOOL T2Locale::IsLoaded(const void* a_pData, TUINT32 a_uiSize, TUINT32 a_uiAlignment) const
{
	TUINTPTR uiData = reinterpret_cast<TUINTPTR>(a_pData);
	TUINTPTR uiStart = reinterpret_cast<TUINTPTR>(m_pBufferStart);
	TUINTPTR uiEnd = reinterpret_cast<TUINTPTR>(m_pBufferCursor);
	// The upper bound is the cursor, so unused bytes behind the loaded data do not count.
	// Comparing the size with the bytes left, instead of adding it to the address, cannot wrap:
	// with 0x1000 to 0x1100 loaded, 4 bytes at 0x10FC fit and 4 at 0x1100 do not.
	return uiData % a_uiAlignment == 0 && uiData >= uiStart && uiData <= uiEnd && a_uiSize <= uiEnd - uiData;
}

TBOOL T2Locale::IsLoadedText(const TWCHAR* a_pText) const
{
	if (!IsLoaded(a_pText, sizeof(TWCHAR), alignof(TWCHAR))) return TFALSE;
	// The division drops an odd last byte, so no unit is read half outside the data: 7 bytes left
	// give 3 units.
	TUINTPTR uiUnits = (reinterpret_cast<TUINTPTR>(m_pBufferCursor) - reinterpret_cast<TUINTPTR>(a_pText)) / sizeof(TWCHAR);
	for (TUINTPTR i = 0; i < uiUnits; i++)
		if (a_pText[i] == u'\0') return TTRUE;
	return TFALSE;
}

const TWCHAR* T2Locale::FindStringOrReport(TINT a_iStringId, const TCHAR* a_szRequester) const
{
	const TWCHAR* pText = FindString(a_iStringId);
	if (pText == TNULL && m_stringtable != TNULL)
		TMissingAssets::Report(TMissingAssets::KIND_STRING, a_iStringId, a_szRequester, "an empty text stands in");
	return pText;
}

const TWCHAR* T2Locale::GetString(TINT a_iStringId, const TCHAR* a_szRequester) const
{
	const TWCHAR* pText = FindStringOrReport(a_iStringId, a_szRequester);
	return (pText != TNULL) ? pText : u"";
}

TWCHAR* T2Locale::GetStringCopy(TWCHAR* a_pDest, TINT a_iDestSize, TINT a_iStringId, const TCHAR* a_szRequester) const
{
	const TWCHAR* pText = FindStringOrReport(a_iStringId, a_szRequester);
	if (pText == TNULL) {
		// A size of 0 has no room even for the terminator, so nothing is written.
		if (a_iDestSize > 0) a_pDest[0] = u'\0';
		return TNULL;
	}
	return T2String16::CopySafe(a_pDest, pText, a_iDestSize);
}

void* T2Locale::AllocateBlock(TINT, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32, void* a_pUserData)
{
	T2Locale* pLocale = static_cast<T2Locale*>(a_pUserData);
	TUINTPTR uiAlignment = BLOCK_ALIGNMENT;
	// The mask below works only for powers of two; an alignment of 24 falls back to 16, and so
	// does a smaller one.
	if (a_iAlignment > static_cast<TINT>(BLOCK_ALIGNMENT) && (a_iAlignment & (a_iAlignment - 1)) == 0)
		uiAlignment = static_cast<TUINTPTR>(a_iAlignment);

	TUINTPTR uiCursor = reinterpret_cast<TUINTPTR>(pLocale->m_pBufferCursor);
	// Rounds up to the alignment: a cursor at 0x1008 gives 0x1010, and a block of 0x20 bytes then
	// moves the cursor to 0x1030. A block that does not fit leaves the cursor where it was.
	TUINTPTR uiStart = (uiCursor + uiAlignment - 1) & ~(uiAlignment - 1);
	TUINTPTR uiEnd = reinterpret_cast<TUINTPTR>(pLocale->m_pBufferEnd);
	TBOOL bFits = uiStart <= uiEnd && a_uiSize <= uiEnd - uiStart;
	TASSERT_MSG(bFits, "the language's container does not fit the locale buffer");
	if (!bFits) return TNULL;

	TUINT8* pBlock = pLocale->m_pBufferCursor + (uiStart - uiCursor);
	pLocale->m_pBufferCursor = pBlock + a_uiSize;
	return pBlock;
}

void T2Locale::FreeBlock(TINT, void*, TINT, TUINT32, void*) {}

} // namespace Varen
