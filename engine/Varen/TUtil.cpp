#include "engine/Varen/TUtil.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Varen {

static TUtil::LogSink s_fnLogSink = TNULL;

static void LogV(TINT a_iLevel, const TCHAR* a_szFormat, va_list a_vargs)
{
	TUtil::LogSink fnSink = __atomic_load_n(&s_fnLogSink, __ATOMIC_ACQUIRE);
	if (fnSink == TNULL) return;

	// Longer messages are logged cut to their first 2047 characters.
	TCHAR szMessage[2048];
	vsnprintf(szMessage, sizeof(szMessage), a_szFormat, a_vargs);
	fnSink(a_iLevel, szMessage);
}

void TUtil::Log(const TCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	LogV(LOGLEVEL_INFO, a_szFormat, vargs);
	va_end(vargs);
}

void TUtil::Log(TINT a_iLevel, const TCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	LogV(a_iLevel, a_szFormat, vargs);
	va_end(vargs);
}

TUtil::LogSink TUtil::SetLogSink(LogSink a_fnSink)
{
	return __atomic_exchange_n(&s_fnLogSink, a_fnSink, __ATOMIC_ACQ_REL);
}

struct TCRCTable
{
	TUINT32 m_auiEntries[256];
};

static constexpr TCRCTable BuildCRCTable()
{
	TCRCTable oTable{};
	for (TUINT32 i = 0; i < 256; i++) {
		TUINT32 v = i;
		for (TINT iBit = 0; iBit < 8; iBit++) v = (v & 1) ? (v >> 1) ^ 0xEDB88320u : v >> 1;
		oTable.m_auiEntries[i] = v;
	}
	return oTable;
}

static constexpr TCRCTable s_oCRCTable = BuildCRCTable();

TUINT32 TUtil::CRC32(const void* a_pData, TINT a_iSize)
{
	const TUINT8* pBytes = static_cast<const TUINT8*>(a_pData);
	TUINT32 uiCRC = 0;
	for (TINT i = 0; i < a_iSize; i++) uiCRC = (uiCRC >> 8) ^ s_oCRCTable.m_auiEntries[(pBytes[i] ^ uiCRC) & 0xFF];
	return ~uiCRC;
}

const TUINT32* TUtil::GetCRCTable()
{
	return s_oCRCTable.m_auiEntries;
}

void* TUtil::MemSet(void* a_pDest, TINT a_iValue, size_t a_uiSize)
{
	return memset(a_pDest, a_iValue, a_uiSize);
}

void* TUtil::MemCopy(void* a_pDest, const void* a_pSource, size_t a_uiSize)
{
	return memmove(a_pDest, a_pSource, a_uiSize);
}

void* TUtil::MemClear(void* a_pDest, size_t a_uiSize)
{
	return memset(a_pDest, 0, a_uiSize);
}

TINT TUtil::MemCompare(const void* a_pA, const void* a_pB, size_t a_uiSize)
{
	return memcmp(a_pA, a_pB, a_uiSize);
}

void* TUtil::MemMove(void* a_pDest, const void* a_pSource, size_t a_uiSize)
{
	return memmove(a_pDest, a_pSource, a_uiSize);
}

TINT TUtil::DecodeBCD(TUINT32 a_uiValue)
{
	TINT iResult = 0;
	TINT iScale = 1;
	for (TINT iDigit = 0; iDigit < 8; iDigit++) {
		iResult += static_cast<TINT>(a_uiValue & 0xF) * iScale;
		a_uiValue >>= 4;
		iScale *= 10;
	}
	return iResult;
}

} // namespace Varen
