/*
 * Decodes big-endian values from a byte range through a cursor that cannot pass the end. Every
 * read ends in Take, which checks the bytes left and then advances. Because a failure sticks and
 * failed reads give 0, callers can run several reads in a row and test HasFailed once.
 */
#include "engine/XUI/TXUIReader.h"

#include <cstring>

#include "engine/Varen/TUtil.h"

namespace Varen {

// Null data counts as size 0, so the first read fails instead of following the pointer.
TXUIReader::TXUIReader(const void* a_pData, TUINT32 a_uiSize)
    : m_pData(static_cast<const TUINT8*>(a_pData)), m_uiSize(a_pData ? a_uiSize : 0), m_uiOffset(0), m_iDepth(0),
      m_bFailed(TFALSE)
{
}

const TUINT8* TXUIReader::Take(TUINT32 a_uiBytes)
{
	if (m_bFailed) return TNULL;
	// Compared with what remains, not as offset plus count, which could wrap.
	if (a_uiBytes > GetRemaining()) {
		Fail("read past the end");
		return TNULL;
	}
	const TUINT8* pBytes = m_pData + m_uiOffset;
	m_uiOffset += a_uiBytes;
	return pBytes;
}

TBOOL TXUIReader::ReadUInt8(TUINT8& a_ruiValue)
{
	const TUINT8* pBytes = Take(1);
	a_ruiValue = pBytes ? pBytes[0] : 0;
	return pBytes != TNULL;
}

TBOOL TXUIReader::ReadUInt16(TUINT16& a_ruiValue)
{
	const TUINT8* pBytes = Take(2);
	a_ruiValue = pBytes ? TUINT16((pBytes[0] << 8) | pBytes[1]) : 0;
	return pBytes != TNULL;
}

TBOOL TXUIReader::ReadUInt32(TUINT32& a_ruiValue)
{
	const TUINT8* pBytes = Take(4);
	a_ruiValue = pBytes ? (TUINT32(pBytes[0]) << 24) | (TUINT32(pBytes[1]) << 16) | (TUINT32(pBytes[2]) << 8) | pBytes[3]
	                    : 0;
	return pBytes != TNULL;
}

TBOOL TXUIReader::ReadFloat(TFLOAT& a_rfValue)
{
	TUINT32 uiBits;
	TBOOL bRead = ReadUInt32(uiBits);
	// Copies the bits without converting the number; a failed read left them 0, so the float is 0.
	memcpy(&a_rfValue, &uiBits, sizeof(a_rfValue));
	return bRead;
}

TBOOL TXUIReader::Skip(TUINT32 a_uiBytes)
{
	if (a_uiBytes == 0) return !m_bFailed;
	return Take(a_uiBytes) != TNULL;
}

TBOOL TXUIReader::ReadUInt16Array(TUINT16* a_pDest, TUINT32 a_uiCount)
{
	// Dividing keeps a_uiCount * 2 below from wrapping: 0x80000001 doubled would be 2.
	if (a_uiCount > GetRemaining() / 2) {
		Fail("array past the end");
		return TFALSE;
	}
	const TUINT8* pBytes = Take(a_uiCount * 2);
	// A null pointer is no failure when nothing was asked of a reader over null data.
	if (pBytes == TNULL) return a_uiCount == 0 && !m_bFailed;
	for (TUINT32 i = 0; i < a_uiCount; ++i) a_pDest[i] = TUINT16((pBytes[2 * i] << 8) | pBytes[2 * i + 1]);
	return TTRUE;
}

TBOOL TXUIReader::Fail(const TCHAR* a_szReason)
{
	if (!m_bFailed) {
		m_bFailed = TTRUE;
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: malformed scene data at byte %u of %u: %s\n", m_uiOffset, m_uiSize,
		           a_szReason);
	}
	return TFALSE;
}

TBOOL TXUIReader::EnterBlock()
{
	if (m_bFailed) return TFALSE;
	// Entering from depth 30 is the last that succeeds: depth 31 holds the 32nd level, counting
	// the root.
	if (m_iDepth + 1 >= MAX_BLOCK_DEPTH) return Fail("object blocks nested too deep");
	++m_iDepth;
	return TTRUE;
}

} // namespace Varen
