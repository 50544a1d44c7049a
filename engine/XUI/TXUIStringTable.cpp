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

namespace Varen {

namespace {

constexpr const TCHAR* XUS_EXTENSION = ".xus";
constexpr const TCHAR* VRB_EXTENSION = ".vrb";
// The extension that the stem of a container's name leaves out.
constexpr TINT EXTENSION_LENGTH = 4;

TUINT16 ReadBig16(const TUINT8* a_pData)
{
	return TUINT16(TUINT16(a_pData[0]) << 8 | a_pData[1]);
}

TUINT32 ReadBig32(const TUINT8* a_pData)
{
	return TUINT32(a_pData[0]) << 24 | TUINT32(a_pData[1]) << 16 | TUINT32(a_pData[2]) << 8 | a_pData[3];
}

// One length-prefixed UTF-16BE string at a_ruiOffset, copied and terminated; null when its
// length or units run past the end.
TWCHAR* ReadString(const TUINT8* a_pData, TUINT32 a_uiSize, TUINT32& a_ruiOffset)
{
	if (a_uiSize - a_ruiOffset < 2) return TNULL;
	const TUINT32 uiLength = ReadBig16(a_pData + a_ruiOffset);
	a_ruiOffset += 2;
	if ((a_uiSize - a_ruiOffset) / 2 < uiLength) return TNULL;
	TWCHAR* wszString = new TWCHAR[uiLength + 1];
	for (TUINT32 i = 0; i < uiLength; ++i, a_ruiOffset += 2) wszString[i] = TWCHAR(ReadBig16(a_pData + a_ruiOffset));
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
		for (TUINT32 i = 0; i < m_oXUSHeader.m_uiNumEntries; ++i) {
			delete[] m_aStringTable[i].m_wszText;
			delete[] m_aStringTable[i].m_wszKey;
		}
		delete[] m_aStringTable;
		m_aStringTable = TNULL;
	}
	m_oXUSHeader = Header{};
}

TBOOL TXUIStringTable::Load(const TCHAR* a_szFileName, TBOOL a_bFromVRB, TVRB* a_pContainer)
{
	const TCHAR* szExtension = a_bFromVRB ? VRB_EXTENSION : XUS_EXTENSION;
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
	TUINT8* pBuffer = (iSize > 0) ? static_cast<TUINT8*>(TMemory::Alloc(TUINT32(iSize))) : TNULL;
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
	if (szBackslash != TNULL && szBackslash + 1 > szStem) szStem = szBackslash + 1;
	const TINT iStemLength = T2String8::Length(szStem) - EXTENSION_LENGTH;
	if (iStemLength <= 0 || 2 * iStemLength + 5 >= SYMBOL_NAME_SIZE) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI string table: no symbol name fits '%s'", a_szFileName);
		return TFALSE;
	}

	TCHAR szSymbol[SYMBOL_NAME_SIZE];
	T2String8::Format(szSymbol, SYMBOL_NAME_SIZE, "%.*s_%.*s", iStemLength, szStem, iStemLength, szStem);
	T2String8::ToLowerCase(szSymbol);
	if (a_pContainer != TNULL && a_pContainer->FindSymbol(szSymbol) != TNULL) return ReadSymbol(*a_pContainer, szSymbol);

	TVRB oContainer;
	if (oContainer.Load(a_szFileName, 0) != TVRB::ERROR_OK) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI string table: cannot load the container '%s'", a_szFileName);
		return TFALSE;
	}
	szSymbol[iStemLength] = '\0';
	if (oContainer.FindSymbol(szSymbol) == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI string table: '%s' holds no symbol '%s'", a_szFileName, szSymbol);
		return TFALSE;
	}
	return ReadSymbol(oContainer, szSymbol);
}

TBOOL TXUIStringTable::ReadSymbol(const TVRB& a_rVRB, const TCHAR* a_szSymbol)
{
	const TVRB::TVRBSymbol* pSymbol = a_rVRB.FindSymbol(a_szSymbol);
	const TUINT8* pData = static_cast<const TUINT8*>(a_rVRB.GetSymbolAddress(pSymbol));
	if (pData == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI string table: the symbol '%s' has no data", a_szSymbol);
		return TFALSE;
	}
	// GetSymbolAddress has checked the offset against the section's size.
	const TUINT32 uiSize = a_rVRB.GetSectionInfo(pSymbol->m_iSection)->m_uiSize - pSymbol->m_uiDataOffset;
	return LoadFromMemory(pData, uiSize);
}

TBOOL TXUIStringTable::LoadFromMemory(const TUINT8* a_pData, TUINT32 a_uiSize)
{
	Clear();
	if (a_pData == TNULL || a_uiSize < HEADER_SIZE) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI string table: %u bytes hold no header", a_uiSize);
		return TFALSE;
	}
	Header oHeader;
	oHeader.m_uiFileID = ReadBig32(a_pData);
	oHeader.m_uiByte4 = a_pData[4];
	oHeader.m_uiByte5 = a_pData[5];
	oHeader.m_uiWord6 = ReadBig32(a_pData + 6);
	oHeader.m_uiNumEntries = ReadBig16(a_pData + 10);
	if (oHeader.m_uiFileID != IDXUS) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI string table: file id 0x%08x is not XUIS", oHeader.m_uiFileID);
		return TFALSE;
	}

	TASSERT(TNULL == m_aStringTable);
	m_oXUSHeader = oHeader;
	m_aStringTable = new Entry[oHeader.m_uiNumEntries]{};
	TUINT32 uiOffset = HEADER_SIZE;
	for (TUINT32 i = 0; i < oHeader.m_uiNumEntries; ++i) {
		Entry& rEntry = m_aStringTable[i];
		rEntry.m_wszText = ReadString(a_pData, a_uiSize, uiOffset);
		rEntry.m_wszKey = (rEntry.m_wszText != TNULL) ? ReadString(a_pData, a_uiSize, uiOffset) : TNULL;
		if (rEntry.m_wszKey == TNULL) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI string table: entry %u of %u runs past the %u bytes", i,
			           TUINT32(oHeader.m_uiNumEntries), a_uiSize);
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
		if (T2String16::Compare(m_aStringTable[i].m_wszKey, a_wszKey) == 0) return m_aStringTable[i].m_wszText;
	}
	return TNULL;
}

} // namespace Varen
