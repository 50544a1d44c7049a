/*
 * Reads a table of text and key pairs and finds a text by its key. Load picks the source by its
 * flag: a plain file read into a buffer, or a symbol of a container. Both ways end in
 * LoadFromMemory, which parses the bytes and copies each string into memory of the table's own, so
 * the source can be released right afterwards. The entry count in the header and the entry array
 * belong together: Clear and Lookup walk the array by that count. A text returned by Lookup stays
 * valid only until the table is cleared, reloaded or destroyed.
 */
#include "engine/XUI/TXUIStringTable.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/File/TFile.h"
#include "engine/File/TVRB.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TString8.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIReader.h"

namespace Varen {

namespace {

constexpr const TCHAR* XUS_EXTENSION = ".xus";
constexpr const TCHAR* XUI_STRING_TABLE_VRB_EXTENSION = ".vrb";
// The extension that the stem of a container's name leaves out.
constexpr TINT EXTENSION_LENGTH = 4;

// One length-prefixed string, copied and terminated; null when it runs past the bytes.
TWCHAR* ReadString(TXUIReader& a_rReader)
{
	TUINT16 uiLength = 0;
	if (!a_rReader.ReadUInt16(uiLength)) return TNULL;
	// Compared in code units before anything is allocated: 7 bytes left hold 3 whole units, so a
	// length of 4 is refused. The reads in the loop below therefore need no check.
	if (uiLength > a_rReader.GetRemaining() / 2) {
		a_rReader.Fail("string table text past the end");
		return TNULL;
	}
	// An empty string still gets an array holding just the terminator, so null is left to mean
	// failure.
	TWCHAR* wszString = new TWCHAR[TUINT32(uiLength) + 1];
	for (TUINT32 i = 0; i < uiLength; ++i) {
		TUINT16 uiUnit = 0;
		a_rReader.ReadUInt16(uiUnit);
		wszString[i] = TWCHAR(uiUnit);
	}
	wszString[uiLength] = 0;
	return wszString;
}

} // namespace

TXUIStringTable::TXUIStringTable() : m_oXUSHeader{}, m_aStringTable(TNULL)
{
}

TXUIStringTable::~TXUIStringTable()
{
	Clear();
}

void TXUIStringTable::Clear()
{
	if (m_aStringTable != TNULL) {
		// Entries not reached by a failed load hold null pointers, which delete[] accepts.
		for (TUINT32 i = 0; i < m_oXUSHeader.m_uiNumEntries; ++i) {
			delete[] m_aStringTable[i].m_wszText;
			delete[] m_aStringTable[i].m_wszKey;
		}
		delete[] m_aStringTable;
		m_aStringTable = TNULL;
	}
	// Reset last, because the loop above needs the old entry count.
	m_oXUSHeader = Header{};
}

TBOOL TXUIStringTable::Load(const TCHAR* a_szFileName, TBOOL a_bFromVRB, TVRB* a_pContainer)
{
	const TCHAR* szExtension = a_bFromVRB ? XUI_STRING_TABLE_VRB_EXTENSION : XUS_EXTENSION;
	if (a_szFileName == TNULL || strstr(a_szFileName, szExtension) == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI string table: '%s' is not a %s file",
		           a_szFileName != TNULL ? a_szFileName : "", szExtension);
		return TFALSE;
	}
	Clear();
	return a_bFromVRB ? LoadFromContainer(a_szFileName, a_pContainer) : LoadPlainFile(a_szFileName);
}

TBOOL TXUIStringTable::LoadPlainFile(const TCHAR* a_szFileName)
{
	TFile* pFile = TFile::Create(TString8(a_szFileName), TFile::MODE_READ);
	if (pFile == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI string table: cannot open '%s'", a_szFileName);
		return TFALSE;
	}
	const TINT iSize = pFile->GetSize();
	// An empty file gets no buffer and is reported below as unreadable.
	TUINT8* pBuffer = (iSize > 0) ? static_cast<TUINT8*>(TMemory::Alloc(TUINT32(iSize))) : TNULL;
	// A short read counts as a failure, so a partly filled buffer is never parsed.
	const TBOOL bRead = pBuffer != TNULL && pFile->Read(pBuffer, iSize) == iSize;
	pFile->Destroy();

	TBOOL bLoaded = TFALSE;
	if (bRead)
		bLoaded = LoadFromMemory(pBuffer, TUINT32(iSize));
	else
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI string table: cannot read '%s'", a_szFileName);
	TMemory::Free(pBuffer);
	return bLoaded;
}

TBOOL TXUIStringTable::LoadFromContainer(const TCHAR* a_szFileName, TVRB* a_pContainer)
{
	const TCHAR* szSlash = strrchr(a_szFileName, '/');
	const TCHAR* szBackslash = strrchr(a_szFileName, '\\');
	const TCHAR* szStem = a_szFileName;
	if (szSlash != TNULL) szStem = szSlash + 1;
	// With both separators present the later one counts: "a/b\c.vrb" leaves "c.vrb".
	if (szBackslash != TNULL && szBackslash + 1 > szStem) szStem = szBackslash + 1;
	const TINT iStemLength = T2String8::Length(szStem) - EXTENSION_LENGTH;
	// The longest stem that passes has 61 characters (2 * 61 + 5 = 127); its doubled name takes
	// 123 characters and a terminator, which fits the 128 of the buffer.
	if (iStemLength <= 0 || 2 * iStemLength + 5 >= SYMBOL_NAME_SIZE) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI string table: no symbol name fits '%s'", a_szFileName);
		return TFALSE;
	}

	TCHAR szSymbol[SYMBOL_NAME_SIZE];
	// "Menu.vrb" has a stem of 4 characters and gives "Menu_Menu", lower-cased on the next line to
	// "menu_menu".
	T2String8::Format(szSymbol, SYMBOL_NAME_SIZE, "%.*s_%.*s", iStemLength, szStem, iStemLength, szStem);
	T2String8::ToLowerCase(szSymbol);
	// A given container without the symbol is no error: the named file is tried next.
	if (a_pContainer != TNULL && a_pContainer->FindSymbol(szSymbol) != TNULL) return ReadSymbol(*a_pContainer, szSymbol);

	// This container lives only until the return, which suffices because the strings are copied
	// out of it.
	TVRB oContainer;
	if (oContainer.Load(a_szFileName, 0) != TVRB::ERROR_OK) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI string table: cannot load the container '%s'", a_szFileName);
		return TFALSE;
	}
	// Cuts the doubled name back to the lower-cased stem: "menu_menu" becomes "menu".
	szSymbol[iStemLength] = '\0';
	if (oContainer.FindSymbol(szSymbol) == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI string table: '%s' holds no symbol '%s'", a_szFileName, szSymbol);
		return TFALSE;
	}
	return ReadSymbol(oContainer, szSymbol);
}

TBOOL TXUIStringTable::ReadSymbol(const TVRB& a_rVRB, const TCHAR* a_szSymbol)
{
	// Both callers have already found this symbol in the same container.
	const TVRB::TVRBSymbol* pSymbol = a_rVRB.FindSymbol(a_szSymbol);
	const TUINT8* pData = static_cast<const TUINT8*>(a_rVRB.GetSymbolAddress(pSymbol));
	if (pData == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI string table: the symbol '%s' has no data", a_szSymbol);
		return TFALSE;
	}
	// GetSymbolAddress has checked the offset against the section's size.
	const TUINT32 uiSize = a_rVRB.GetSectionInfo(pSymbol->m_iSection)->m_uiSize - pSymbol->m_uiDataOffset;
	// The size runs to the end of the section and may take in bytes behind the table; the parser
	// stops after the counted entries and ignores them.
	return LoadFromMemory(pData, uiSize);
}

TBOOL TXUIStringTable::LoadFromMemory(const TUINT8* a_pData, TUINT32 a_uiSize)
{
	Clear();
	// Null data is read as zero bytes, so the header check below refuses it.
	TXUIReader oReader(a_pData, (a_pData != TNULL) ? a_uiSize : 0);
	Header oHeader{};
	oReader.ReadUInt32(oHeader.m_uiFileID);
	oReader.ReadUInt8(oHeader.m_uiByte4);
	oReader.ReadUInt8(oHeader.m_uiByte5);
	oReader.ReadUInt32(oHeader.m_uiWord6);
	oReader.ReadUInt16(oHeader.m_uiNumEntries);
	// One test covers all five header reads, 4 + 1 + 1 + 4 + 2 = 12 bytes.
	if (oReader.HasFailed()) return TFALSE;
	if (oHeader.m_uiFileID != IDXUS) return oReader.Fail("not an XUIS string table");

	TASSERT(TNULL == m_aStringTable);
	// The count must be in place before the entries are read, since Clear uses it to free them
	// when one fails.
	m_oXUSHeader = oHeader;
	// The braces zero every pointer, which lets Clear run on a half-filled table.
	m_aStringTable = new (TXUI::s_pHeap) Entry[oHeader.m_uiNumEntries]{};
	for (TUINT32 i = 0; i < oHeader.m_uiNumEntries; ++i) {
		Entry& rEntry = m_aStringTable[i];
		rEntry.m_wszText = ReadString(oReader);
		// The key is read only after a good text, so a null key stands for either failure.
		rEntry.m_wszKey = (rEntry.m_wszText != TNULL) ? ReadString(oReader) : TNULL;
		if (rEntry.m_wszKey == TNULL) {
			Clear();
			return TFALSE;
		}
	}
	return TTRUE;
}

const TWCHAR* TXUIStringTable::Lookup(const TWCHAR* a_wszKey) const
{
	if (m_aStringTable == TNULL || a_wszKey == TNULL) return TNULL;
	for (TUINT32 i = 0; i < m_oXUSHeader.m_uiNumEntries; ++i) {
		// The search is linear in file order, so of duplicate keys the first one wins.
		if (T2String16::Compare(m_aStringTable[i].m_wszKey, a_wszKey) == 0) return m_aStringTable[i].m_wszText;
	}
	return TNULL;
}

} // namespace Varen
