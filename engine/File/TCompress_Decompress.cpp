#include "engine/File/TCompress_Decompress.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TFile.h"

namespace Varen {

namespace {

// A back reference with a long count and a long offset.
constexpr TINT MAX_TOKEN_SIZE = 4;

// The bytes of the token stream that the decoder can see: [m_pCursor, m_pEnd).
struct TWindow
{
	const TUINT8* m_pCursor;
	const TUINT8* m_pEnd;
};

// Sources of the decoder. Refill keeps the unread bytes of the window and adds what the source
// has, as far as the window's room goes; Finish tells the source where the decoder stopped.

// The whole stream is in memory: the window is all of it from the start.
class TMemorySource
{
public:
	TMemorySource(const void* a_pData, TUINT32 a_uiSize)
		: m_oWindow{static_cast<const TUINT8*>(a_pData), static_cast<const TUINT8*>(a_pData) + a_uiSize}
	{
	}

	TWindow Start() const { return m_oWindow; }
	TWindow Refill(TWindow a_oWindow) const { return a_oWindow; }
	void Finish(const TUINT8*) const {}

private:
	TWindow m_oWindow;
};

// The stream is read from the file in blocks into a buffer of BUFFER_SIZE bytes, never
// further than the bytes allowed; Finish gives the bytes read but not decoded back, so the
// file stands right after the last byte decoded.
template <TINT BUFFER_SIZE>
class TFileSource
{
public:
	TFileSource(TFile* a_pFile, TINT64 a_iAllowed) : m_pFile(a_pFile), m_iAllowed(a_iAllowed), m_bEnded(TFALSE) {}

	TWindow Start() const { return TWindow{m_aBuffer, m_aBuffer}; }

	TWindow Refill(TWindow a_oWindow)
	{
		TINT iKept = TINT(a_oWindow.m_pEnd - a_oWindow.m_pCursor);
		memmove(m_aBuffer, a_oWindow.m_pCursor, iKept);
		TINT64 iWanted = BUFFER_SIZE - iKept;
		if (iWanted > m_iAllowed) iWanted = m_iAllowed;
		TINT iRead = 0;
		if (iWanted > 0 && !m_bEnded) {
			iRead = m_pFile->Read(m_aBuffer + iKept, TINT(iWanted));
			if (iRead < 0) iRead = 0;
			// A short read is the end of the file: it is not asked again.
			m_bEnded = iRead < iWanted;
			m_iAllowed -= iRead;
		}
		m_pBufferEnd = m_aBuffer + iKept + iRead;
		return TWindow{m_aBuffer, m_pBufferEnd};
	}

	void Finish(const TUINT8* a_pCursor)
	{
		if (m_pBufferEnd > a_pCursor) m_pFile->Seek(-TINT(m_pBufferEnd - a_pCursor), TFile::TSEEK_CUR);
	}

private:
	TFile* m_pFile;
	TINT64 m_iAllowed;
	TBOOL m_bEnded;
	const TUINT8* m_pBufferEnd = m_aBuffer;
	alignas(64) TUINT8 m_aBuffer[BUFFER_SIZE];
};

// Decodes the token at the window's cursor. Bytes of the token, or ERROR_TRUNCATED when the
// window ends inside it.
inline TINT DecodeToken(const TWindow& a_rWindow, TBOOL& a_rbLiteral, TINT& a_riCount, TINT& a_riOffset)
{
	const TUINT8* p = a_rWindow.m_pCursor;
	const TUINT8* pEnd = a_rWindow.m_pEnd;
	if (p == pEnd) return TCompress::ERROR_TRUNCATED;
	TINT iFirst = *p++;
	a_rbLiteral = (iFirst & 0x80) != 0;
	a_riCount = iFirst & 0x3F;
	if (iFirst & 0x40) {
		if (p == pEnd) return TCompress::ERROR_TRUNCATED;
		a_riCount = a_riCount << 8 | *p++;
	}
	a_riCount++;
	a_riOffset = 0;
	if (a_rbLiteral) return TINT(p - a_rWindow.m_pCursor);

	if (p == pEnd) return TCompress::ERROR_TRUNCATED;
	TINT iOffset = *p++;
	if (iOffset & 0x80) {
		if (p == pEnd) return TCompress::ERROR_TRUNCATED;
		iOffset = (iOffset & 0x7F) << 8 | *p++;
	}
	a_riOffset = iOffset + 1;
	return TINT(p - a_rWindow.m_pCursor);
}

template <TINT SIZE>
inline void CopyWord(TUINT8* a_pTo, const TUINT8* a_pFrom)
{
	memcpy(a_pTo, a_pFrom, SIZE);
}

// Copies a_iCount bytes between ranges that do not overlap. Reads and writes nothing outside
// them: short counts use two words that overlap each other inside the range.
inline void CopyDisjoint(TUINT8* a_pTo, const TUINT8* a_pFrom, TINT a_iCount)
{
	if (a_iCount <= 16) {
		if (a_iCount >= 8) {
			CopyWord<8>(a_pTo, a_pFrom);
			CopyWord<8>(a_pTo + a_iCount - 8, a_pFrom + a_iCount - 8);
		} else if (a_iCount >= 4) {
			CopyWord<4>(a_pTo, a_pFrom);
			CopyWord<4>(a_pTo + a_iCount - 4, a_pFrom + a_iCount - 4);
		} else if (a_iCount > 0) {
			a_pTo[0] = a_pFrom[0];
			a_pTo[a_iCount / 2] = a_pFrom[a_iCount / 2];
			a_pTo[a_iCount - 1] = a_pFrom[a_iCount - 1];
		}
		return;
	}
	if (a_iCount > 128) {
		memcpy(a_pTo, a_pFrom, a_iCount);
		return;
	}
	for (TINT i = 0; i < a_iCount - 16; i += 16) CopyWord<16>(a_pTo + i, a_pFrom + i);
	CopyWord<16>(a_pTo + a_iCount - 16, a_pFrom + a_iCount - 16);
}

// The output's last a_iOffset bytes, a_iCount times over, byte-exact as a byte-by-byte copy:
// when the reference overlaps its own output, the output repeats with the period a_iOffset,
// so whole periods are copied from the reference's start, each copy doubling the distance to
// it and none overlapping its source.
inline void CopyReference(TUINT8* a_pOut, TINT a_iCount, TINT a_iOffset)
{
	const TUINT8* pFrom = a_pOut - a_iOffset;
	while (a_iCount > 0) {
		TINT iRun = TINT(a_pOut - pFrom);
		if (iRun > a_iCount) iRun = a_iCount;
		CopyDisjoint(a_pOut, pFrom, iRun);
		a_pOut += iRun;
		a_iCount -= iRun;
	}
}

TINT CheckHeader(const TCompress::Header* a_pHeader, TUINT32 a_uiCapacity)
{
	if (a_pHeader->m_uiMagic != TCompress::MAGIC) return TCompress::ERROR_MAGIC;
	if (a_pHeader->m_uiVersion != TCompress::VERSION) return TCompress::ERROR_VERSION;
	// Counts are returned as TINT, which bounds the output too.
	if (a_uiCapacity < a_pHeader->m_uiSize || a_pHeader->m_uiSize > TUINT32(TINT32_MAX)) return TCompress::ERROR_CAPACITY;
	return TCompress::RESULT_OK;
}

// The decoder: tokens until the stream size is used up. Bytes produced, or a negative code;
// the window's cursor ends after the last byte decoded.
template <class SOURCE>
TINT DecodeStream(SOURCE& a_rSource, TWindow& a_rWindow, TINT64 a_iStreamSize, TUINT8* a_pDestination, TINT64 a_iLimit)
{
	TWindow oWindow = a_rWindow;
	TUINT8* pOut = a_pDestination;
	TUINT8* const pLimit = a_pDestination + a_iLimit;
	TINT64 iRemaining = a_iStreamSize;
	TINT iResult = TCompress::RESULT_OK;

	while (iRemaining > 0) {
		if (oWindow.m_pEnd - oWindow.m_pCursor < MAX_TOKEN_SIZE) oWindow = a_rSource.Refill(oWindow);
		TBOOL bLiteral;
		TINT iCount;
		TINT iOffset;
		TINT iBytes = DecodeToken(oWindow, bLiteral, iCount, iOffset);
		if (iBytes < 0) {
			iResult = iBytes;
			break;
		}
		oWindow.m_pCursor += iBytes;
		iRemaining -= iBytes;
		if (iRemaining < 0 || (bLiteral && iCount > iRemaining)) {
			iResult = TCompress::ERROR_STREAM;
			break;
		}
		if (iCount > pLimit - pOut) {
			iResult = TCompress::ERROR_OVERFLOW;
			break;
		}

		if (bLiteral) {
			if (oWindow.m_pEnd - oWindow.m_pCursor < iCount) {
				oWindow = a_rSource.Refill(oWindow);
				if (oWindow.m_pEnd - oWindow.m_pCursor < iCount) {
					iResult = TCompress::ERROR_TRUNCATED;
					break;
				}
			}
			CopyDisjoint(pOut, oWindow.m_pCursor, iCount);
			oWindow.m_pCursor += iCount;
			iRemaining -= iCount;
		} else {
			if (iOffset > pOut - a_pDestination) {
				iResult = TCompress::ERROR_STREAM;
				break;
			}
			CopyReference(pOut, iCount, iOffset);
		}
		pOut += iCount;
	}

	a_rWindow = oWindow;
	return iResult != TCompress::RESULT_OK ? iResult : TINT(pOut - a_pDestination);
}

template <class SOURCE>
TINT DecompressStream(SOURCE& a_rSource, const TCompress::Header* a_pHeader, void* a_pDestination, TUINT32 a_uiCapacity)
{
	TINT iResult = CheckHeader(a_pHeader, a_uiCapacity);
	if (iResult != TCompress::RESULT_OK) return iResult;

	TINT64 iLimit = a_uiCapacity < TUINT32(TINT32_MAX) ? TINT64(a_uiCapacity) : TINT64(TINT32_MAX);
	TWindow oWindow = a_rSource.Start();
	iResult = DecodeStream(a_rSource, oWindow, a_pHeader->m_uiCompressedSize, static_cast<TUINT8*>(a_pDestination), iLimit);
	a_rSource.Finish(oWindow.m_pCursor);
	if (iResult < 0) return iResult;

	TASSERT_SITE(TUINT32(iResult) == a_pHeader->m_uiSize, "sizedecompressed == header->size", "TASSERT");
	return iResult;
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
	// Room for the longest literal run with the token before it, so a refill always brings a
	// whole run into view when the file has it; larger blocks cost fewer refills, which also
	// disturb the decoder's caches less.
	constexpr TINT BLOCK_SIZE = 65536;
	static_assert(BLOCK_SIZE >= MAX_COUNT + MAX_TOKEN_SIZE);
	// A token that runs past the stream size is read whole, as far as the file has it, so that
	// the error says whether the file or the stream size ended it.
	TFileSource<BLOCK_SIZE> oSource(a_pFile, TINT64(a_pHeader->m_uiCompressedSize) + MAX_TOKEN_SIZE - 1);
	return DecompressStream(oSource, a_pHeader, a_pDestination, a_uiCapacity);
}

TINT TCompress::GetCommand(TFile* a_pFile, TBOOL& a_rbLiteral, TINT& a_riCount, TINT& a_riOffset)
{
	TFileSource<MAX_TOKEN_SIZE> oSource(a_pFile, MAX_TOKEN_SIZE);
	TWindow oWindow = oSource.Refill(oSource.Start());
	TINT iBytes = DecodeToken(oWindow, a_rbLiteral, a_riCount, a_riOffset);
	oSource.Finish(iBytes < 0 ? oWindow.m_pEnd : oWindow.m_pCursor + iBytes);
	return iBytes;
}

TINT TCompress::GetHeader(const void* a_pSource, TUINT32 a_uiSourceSize, Header* a_pHeader)
{
	if (a_uiSourceSize < TUINT32(HEADER_SIZE)) return ERROR_SHORTHEADER;
	memcpy(a_pHeader, a_pSource, HEADER_SIZE);
	return a_pHeader->m_uiMagic == MAGIC ? RESULT_OK : ERROR_MAGIC;
}

TINT TCompress::Decompress(const void* a_pStream, TUINT32 a_uiStreamSize, const Header* a_pHeader, void* a_pDestination,
                           TUINT32 a_uiCapacity)
{
	TMemorySource oSource(a_pStream, a_uiStreamSize);
	return DecompressStream(oSource, a_pHeader, a_pDestination, a_uiCapacity);
}

TINT TCompress::DecompressBlock(const void* a_pBlock, TUINT32 a_uiBlockSize, void* a_pDestination, TUINT32 a_uiCapacity)
{
	Header oHeader;
	TINT iResult = GetHeader(a_pBlock, a_uiBlockSize, &oHeader);
	if (iResult != RESULT_OK) return iResult;
	return Decompress(static_cast<const TUINT8*>(a_pBlock) + HEADER_SIZE, a_uiBlockSize - HEADER_SIZE, &oHeader,
	                  a_pDestination, a_uiCapacity);
}

} // namespace Varen
