#include "engine/File/TCompress_Decompress.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TFile.h"

namespace Varen {

namespace {

// Byte sources of the decoder. GetByte gives 0..255, or -1 at the end; Read gives the bytes
// copied, fewer (or a negative count) at the end.
class TFileSource
{
public:
	explicit TFileSource(TFile* a_pFile) : m_pFile(a_pFile) {}

	TINT GetByte() { return m_pFile->GetCChar(); }
	TINT Read(TUINT8* a_pDestination, TINT a_iCount) { return m_pFile->Read(a_pDestination, a_iCount); }

private:
	TFile* m_pFile;
};

class TMemorySource
{
public:
	TMemorySource(const void* a_pData, TUINT32 a_uiSize)
		: m_pCursor(static_cast<const TUINT8*>(a_pData)), m_pEnd(m_pCursor + a_uiSize)
	{
	}

	TINT GetByte() { return m_pCursor < m_pEnd ? *m_pCursor++ : -1; }

	TINT Read(TUINT8* a_pDestination, TINT a_iCount)
	{
		if (a_iCount > m_pEnd - m_pCursor)
			a_iCount = TINT(m_pEnd - m_pCursor);
		memcpy(a_pDestination, m_pCursor, a_iCount);
		m_pCursor += a_iCount;
		return a_iCount;
	}

private:
	const TUINT8* m_pCursor;
	const TUINT8* m_pEnd;
};

template <class SOURCE>
TINT ReadCommand(SOURCE& a_rSource, TBOOL& a_rbLiteral, TINT& a_riCount, TINT& a_riOffset)
{
	TINT iFirst = a_rSource.GetByte();
	if (iFirst < 0)
		return TCompress::ERROR_TRUNCATED;
	TINT iBytes = 1;
	a_rbLiteral = (iFirst & 0x80) != 0;
	a_riCount = iFirst & 0x3F;
	if (iFirst & 0x40) {
		TINT iLow = a_rSource.GetByte();
		if (iLow < 0)
			return TCompress::ERROR_TRUNCATED;
		a_riCount = a_riCount << 8 | iLow;
		iBytes++;
	}
	a_riCount++;
	a_riOffset = 0;
	if (a_rbLiteral)
		return iBytes;

	TINT iOffset = a_rSource.GetByte();
	if (iOffset < 0)
		return TCompress::ERROR_TRUNCATED;
	iBytes++;
	if (iOffset & 0x80) {
		TINT iLow = a_rSource.GetByte();
		if (iLow < 0)
			return TCompress::ERROR_TRUNCATED;
		iOffset = (iOffset & 0x7F) << 8 | iLow;
		iBytes++;
	}
	a_riOffset = iOffset + 1;
	return iBytes;
}

TINT CheckHeader(const TCompress::Header* a_pHeader, TUINT32 a_uiCapacity)
{
	if (a_pHeader->m_uiMagic != TCompress::MAGIC)
		return TCompress::ERROR_MAGIC;
	if (a_pHeader->m_uiVersion != TCompress::VERSION)
		return TCompress::ERROR_VERSION;
	// Counts are returned as TINT, which bounds the output too.
	if (a_uiCapacity < a_pHeader->m_uiSize || a_pHeader->m_uiSize > TUINT32(TINT32_MAX))
		return TCompress::ERROR_CAPACITY;
	return TCompress::RESULT_OK;
}

void CopyReference(TUINT8* a_pOut, TINT a_iCount, TINT a_iOffset)
{
	const TUINT8* pFrom = a_pOut - a_iOffset;
	if (a_iOffset >= a_iCount) {
		memcpy(a_pOut, pFrom, a_iCount);
		return;
	}
	// Overlapping: later bytes repeat the ones this copy has just produced.
	for (TINT i = 0; i < a_iCount; i++)
		a_pOut[i] = pFrom[i];
}

template <class SOURCE>
TINT DecompressStream(SOURCE& a_rSource, const TCompress::Header* a_pHeader, void* a_pDestination,
                      TUINT32 a_uiCapacity)
{
	TINT iResult = CheckHeader(a_pHeader, a_uiCapacity);
	if (iResult != TCompress::RESULT_OK)
		return iResult;

	TUINT8* pOut = static_cast<TUINT8*>(a_pDestination);
	TINT64 iLimit = a_uiCapacity < TUINT32(TINT32_MAX) ? TINT64(a_uiCapacity) : TINT64(TINT32_MAX);
	TINT64 iRemaining = a_pHeader->m_uiCompressedSize;
	TINT64 iProduced = 0;

	while (iRemaining > 0) {
		TBOOL bLiteral;
		TINT iCount;
		TINT iOffset;
		TINT iBytes = ReadCommand(a_rSource, bLiteral, iCount, iOffset);
		if (iBytes < 0)
			return iBytes;
		iRemaining -= iBytes;
		if (iRemaining < 0 || (bLiteral && iCount > iRemaining))
			return TCompress::ERROR_STREAM;
		if (iCount > iLimit - iProduced)
			return TCompress::ERROR_OVERFLOW;

		if (bLiteral) {
			if (a_rSource.Read(pOut + iProduced, iCount) != iCount)
				return TCompress::ERROR_TRUNCATED;
			iRemaining -= iCount;
		} else {
			if (iOffset > iProduced)
				return TCompress::ERROR_STREAM;
			CopyReference(pOut + iProduced, iCount, iOffset);
		}
		iProduced += iCount;
	}

	TASSERT_SITE(iProduced == a_pHeader->m_uiSize, "sizedecompressed == header->size", "TASSERT");
	return TINT(iProduced);
}

} // namespace

TINT TCompress::GetHeader(TFile* a_pFile, Header* a_pHeader)
{
	TINT iStart = a_pFile->Tell();
	if (a_pFile->Read(a_pHeader, HEADER_SIZE) != HEADER_SIZE) {
		a_pFile->Seek(iStart, TFile::TSEEK_SET);
		return ERROR_SHORTHEADER;
	}
	if (a_pHeader->m_uiMagic != MAGIC) {
		a_pFile->Seek(iStart, TFile::TSEEK_SET);
		return ERROR_MAGIC;
	}
	return RESULT_OK;
}

TINT TCompress::Decompress(TFile* a_pFile, const Header* a_pHeader, void* a_pDestination, TUINT32 a_uiCapacity)
{
	TFileSource oSource(a_pFile);
	return DecompressStream(oSource, a_pHeader, a_pDestination, a_uiCapacity);
}

TINT TCompress::GetCommand(TFile* a_pFile, TBOOL& a_rbLiteral, TINT& a_riCount, TINT& a_riOffset)
{
	TFileSource oSource(a_pFile);
	return ReadCommand(oSource, a_rbLiteral, a_riCount, a_riOffset);
}

TINT TCompress::GetHeader(const void* a_pSource, TUINT32 a_uiSourceSize, Header* a_pHeader)
{
	if (a_uiSourceSize < TUINT32(HEADER_SIZE))
		return ERROR_SHORTHEADER;
	memcpy(a_pHeader, a_pSource, HEADER_SIZE);
	return a_pHeader->m_uiMagic == MAGIC ? RESULT_OK : ERROR_MAGIC;
}

TINT TCompress::Decompress(const void* a_pStream, TUINT32 a_uiStreamSize, const Header* a_pHeader,
                           void* a_pDestination, TUINT32 a_uiCapacity)
{
	TMemorySource oSource(a_pStream, a_uiStreamSize);
	return DecompressStream(oSource, a_pHeader, a_pDestination, a_uiCapacity);
}

TINT TCompress::DecompressBlock(const void* a_pBlock, TUINT32 a_uiBlockSize, void* a_pDestination,
                                TUINT32 a_uiCapacity)
{
	Header oHeader;
	TINT iResult = GetHeader(a_pBlock, a_uiBlockSize, &oHeader);
	if (iResult != RESULT_OK)
		return iResult;
	return Decompress(static_cast<const TUINT8*>(a_pBlock) + HEADER_SIZE, a_uiBlockSize - HEADER_SIZE, &oHeader,
	                  a_pDestination, a_uiCapacity);
}

} // namespace Varen
