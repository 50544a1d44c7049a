#pragma once
// Engine log calls. The log file itself arrives with engine start-up; until then a log
// call reaches only the sink installed here (none by default), so early calls are dropped.

#include "engine/Core/TTypes.h"

namespace Varen {

class TUtil
{
public:
	enum : TINT
	{
		LOGLEVEL_INFO = 0,
		LOGLEVEL_WARNING = 1,
		LOGLEVEL_ERROR = 2,
		LOGLEVEL_CRITICAL = 3,
	};

	typedef void (*LogSink)(TINT a_iLevel, const TCHAR* a_szMessage);

	static void Log(const TCHAR* a_szFormat, ...) TFORMAT(1, 2);
	static void Log(TINT a_iLevel, const TCHAR* a_szFormat, ...) TFORMAT(2, 3);

	// Returns the previous sink.
	static LogSink SetLogSink(LogSink a_fnSink);

	// CRC-32 of the reflected IEEE polynomial, in the engine's form: starting value 0 and the
	// result inverted (empty input gives 0xFFFFFFFF). The table is built at compile time, so
	// CRCInitialise has nothing left to do; start-up still calls it.
	static void CRCInitialise() {}
	static TUINT32 CRC32(const void* a_pData, TINT a_iSize);
	static const TUINT32* GetCRCTable();

	static void* MemSet(void* a_pDest, TINT a_iValue, size_t a_uiSize);
	// Overlapping ranges are allowed.
	static void* MemCopy(void* a_pDest, const void* a_pSource, size_t a_uiSize);
	static void* MemClear(void* a_pDest, size_t a_uiSize);
	static TINT MemCompare(const void* a_pA, const void* a_pB, size_t a_uiSize);
	static void* MemMove(void* a_pDest, const void* a_pSource, size_t a_uiSize);

	// Eight 4-bit digits, lowest first; digits above 9 count with their value.
	static TINT DecodeBCD(TUINT32 a_uiValue);
};

} // namespace Varen
