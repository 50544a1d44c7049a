/*
 * Starts and stops the engine's systems, writes its log and supplies checksum, memory and
 * command-line helpers. Memory comes up before the systems that are made with new, and goes down
 * after them. Both forms of Log meet in LogV, which formats the message once under TLogLock and
 * gives it to the sink, then to the current log file, then to the emitter's listeners. The sink
 * pointer and the mutex live outside the singleton, so a sink works without it.
 */
#include "engine/Varen/TUtil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/Core/T2Mutex.h"
#include "engine/File/TFileManager.h"
#include "engine/File/TLogFile.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TErrorTable.h"
#include "engine/Varen/TFreeList.h"
#include "engine/Varen/TMissingAssets.h"
#include "engine/Varen/TRegion.h"
#include "engine/Varen/TSystemManager.h"
#include "platform/win32/Win32Debug.h"

namespace Varen {

TUINT32* TUtil::ms_poStringPool = TNULL;

namespace {

// Made on first use, before anything else exists; recursive, so that a log listener or an
// assertion raised while an entry is written may log again on the same thread.
T2Mutex* LogMutex()
{
	// A function-local static is initialised once, even when several threads arrive together; the
	// lambda lets Create run as part of that.
	static T2Mutex s_oMutex = [] {
		T2Mutex oMutex{TNULL};
		T2Mutex::Create(&oMutex);
		return oMutex;
	}();
	return &s_oMutex;
}

// The global memory mutex is taken first, always: the heaps report corruption through the
// log while they hold it, and writing an entry (or a listener) may allocate. The other order
// would let a thread that logs and a thread that reports wait for each other.
class TLogLock
{
public:
	TLogLock()
	{
		TMemory::Lock();
		T2Mutex::Lock(LogMutex());
	}
	~TLogLock()
	{
		T2Mutex::Unlock(LogMutex());
		TMemory::Unlock();
	}
	TLogLock(const TLogLock&) = delete;
	TLogLock& operator=(const TLogLock&) = delete;
};

// Accessed atomically because SetLogSink exchanges it without taking the log's lock.
TUtil::LogSink s_fnLogSink = TNULL;

} // namespace

TUtil::TUtil() : m_pDefaultLog(TNULL), m_pCurrentLog(TNULL), m_oLogEmitter(this)
{
}

TBOOL TUtil::CreateEngine(TINT, TCHAR**, const TMemory::InitParams* a_pParams)
{
	TRegion::LockRegion();
	TASSERT(a_pParams != TNULL);
	if (a_pParams == TNULL || TMemory::Initialise(*a_pParams) != 0) {
		fputs("Varen: the memory manager could not start; the engine cannot run.\n", stderr);
		// _Exit skips exit handlers and static destructors, which could otherwise run without a
		// working memory manager.
		_Exit(FATAL_EXITCODE);
	}
	TSystemManager::Create();
	TFileManager::Create();
	LogInitialise();
	TMissingAssets::Forget();
	TErrorTable::CreateSingleton(ERRORTABLE_BUFFER_SIZE, ERRORTABLE_MAX_ENTRIES);

	TASSERT(ms_poStringPool == TNULL);
	if (ms_poStringPool == TNULL) ms_poStringPool = new TUINT32(0);
	return TTRUE;
}

void TUtil::DestroyEngine()
{
	DestroyEngineSystems();
	DestroyEngineMemory();
}

void TUtil::DestroyEngineSystems()
{
	if (TErrorTable::IsSingletonCreated()) TErrorTable::DestroySingleton();
	TFreeList::ReleaseAll();
	// Must come before the file manager goes, since the log was opened through it.
	LogDeinitialise();
	TFileManager::Destroy();
	TSystemManager::Destroy();
	delete ms_poStringPool;
	ms_poStringPool = TNULL;
}

void TUtil::DestroyEngineMemory()
{
	TMemory::Deinitialise();
}

void TUtil::LogInitialise()
{
	{
		// The inner block releases the lock before CreateLog, which has to open its file without
		// holding it.
		TLogLock oLock;
		CreateSingleton();
	}
	CreateLog();
	CRCInitialise();
}

void TUtil::LogDeinitialise()
{
	TLogLock oLock;
	TUtil* pUtil = GetSingleton();
	if (pUtil == TNULL) return;
	// The current log may be one given to SetLog. It is closed here but not deleted; only the
	// default log belongs to this class.
	if (pUtil->m_pCurrentLog != TNULL) pUtil->m_pCurrentLog->Close();
	delete pUtil->m_pDefaultLog;
	pUtil->m_pDefaultLog = TNULL;
	pUtil->m_pCurrentLog = TNULL;
	DestroySingleton();
}

TBOOL TUtil::CreateLog()
{
	TUtil* pUtil = GetSingletonSafe();
	if (pUtil == TNULL) return TFALSE;

	// Made and opened without the log's lock: opening takes the file manager's lock, under
	// which threads allocate, so it must not wait while the memory mutex is held.
	TLogFile* pLog = new TLogFile;

	// Before the new log exists, so that it is never among those deleted.
	TLog_DeleteOldFiles(LOG_FILENAME_PATTERN, LOG_KEEP_COUNT);

	time_t iNow = time(TNULL);
	tm oLocal;
	localtime_r(&iNow, &oLocal);
	TCHAR szFileName[256];
	// tm_year counts from 1900 and tm_mon from 0, so a tm_year of 100 and a tm_mon of 2 print as
	// 200003.
	T2String8::Format(szFileName, sizeof(szFileName), LOG_FILENAME_FORMAT, oLocal.tm_year + 1900, oLocal.tm_mon + 1,
	                  oLocal.tm_mday, oLocal.tm_hour, oLocal.tm_min, oLocal.tm_sec);
	TBOOL bOpened = pLog->Open(szFileName, LOG_TITLE, TFALSE) == TLogFile::OPEN_OK;
	if (bOpened) {
		pLog->SetIndentationEnabled(TTRUE);
		pLog->SetShortFormat(TTRUE);
	}

	// Held just for the switch of the two pointers, so LogV on another thread never meets a log
	// that is still being opened.
	TLogLock oLock;
	pUtil->m_pDefaultLog = pLog;
	pUtil->m_pCurrentLog = pLog;
	return bOpened;
}

TLogFile* TUtil::GetLog()
{
	TUtil* pUtil = GetSingleton();
	return pUtil != TNULL ? pUtil->m_pCurrentLog : TNULL;
}

void TUtil::SetLog(TLogFile* a_pLog)
{
	TLogLock oLock;
	TUtil* pUtil = GetSingleton();
	if (pUtil == TNULL) return;
	// Goes to the old log, so it must precede the Close. Log takes the same lock again on this
	// thread, which relies on both mutexes being recursive.
	Log(LOGLEVEL_INFO, "Changing log file.");
	if (pUtil->m_pCurrentLog != TNULL) pUtil->m_pCurrentLog->Close();
	pUtil->m_pCurrentLog = a_pLog != TNULL ? a_pLog : pUtil->m_pDefaultLog;
}

TEvent* TUtil::GetLogEmitter()
{
	TUtil* pUtil = GetSingleton();
	return pUtil != TNULL ? &pUtil->m_oLogEmitter : TNULL;
}

void TUtil::LogV(TINT a_iLevel, const TCHAR* a_szFormat, va_list a_vargs)
{
	TLogLock oLock;
	LogSink fnSink = __atomic_load_n(&s_fnLogSink, __ATOMIC_ACQUIRE);
	TUtil* pUtil = GetSingleton();
	// With no receiver at all the formatting is skipped. A sink alone is enough to go on; the same
	// test further down then stops before the file and the emitter.
	if (fnSink == TNULL && (pUtil == TNULL || pUtil->m_pCurrentLog == TNULL)) return;

	TCHAR szMessage[LOG_BUFFER_SIZE];
	T2String8::FormatV(szMessage, LOG_BUFFER_SIZE, a_szFormat, a_vargs);
	if (fnSink != TNULL) fnSink(a_iLevel, szMessage);

	if (pUtil == TNULL || pUtil->m_pCurrentLog == TNULL) return;
	// Passed as an argument to "%s" so that a percent sign in the finished message, as in "50%
	// done", is not read as a conversion.
	pUtil->m_pCurrentLog->Log(a_iLevel, LOG_SOURCE, LOG_CATEGORY, "%s", szMessage);
	LogEvent oEvent{pUtil->m_pCurrentLog, a_iLevel, szMessage};
	pUtil->m_oLogEmitter.Throw(&oEvent);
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

void TUtil::LogIndent()
{
	TLogLock oLock;
	TLogFile* pLog = GetLog();
	if (pLog != TNULL) pLog->Indent();
}

void TUtil::LogUnindent()
{
	TLogLock oLock;
	TLogFile* pLog = GetLog();
	if (pLog != TNULL) pLog->Unindent();
}

void TUtil::FlushLog()
{
	TLogLock oLock;
	TLogFile* pLog = GetLog();
	if (pLog != TNULL) pLog->Flush();
}

void TUtil::DebugPrint(const TCHAR* a_szFormat, ...)
{
	if (GetLog() == TNULL) return;
	TCHAR szText[DEBUGPRINT_BUFFER_SIZE];
	va_list vargs;
	va_start(vargs, a_szFormat);
	T2String8::FormatV(szText, DEBUGPRINT_BUFFER_SIZE, a_szFormat, vargs);
	va_end(vargs);
	Win32::OutputDebugStringA(szText);
	fputs(szText, stdout);
}

void TUtil::Update()
{
	TSystemManager* pManager = TSystemManager::GetSingleton();
	if (pManager != TNULL) pManager->Update();
}

TUtil::LogSink TUtil::SetLogSink(LogSink a_fnSink)
{
	// A log call already running on another thread may still use the previous sink after this
	// returns, so that function must stay callable.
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
		// One step per bit: shift right, and apply the polynomial when the bit shifted out was 1.
		// Entry 128 needs seven plain shifts to reach 1, and the eighth step turns it into
		// 0xEDB88320.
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
	// The data byte and the low byte of the running value pick the entry. Entry 0 is 0, so with
	// the start at 0 leading zero bytes change nothing: one zero byte gives 0xFFFFFFFF, just like
	// empty input. A negative size also counts as empty.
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
	// memmove rather than memcpy, because callers may pass overlapping ranges.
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
	// 0x1234 gives 4 + 30 + 200 + 1000 = 1234, and 0x1A gives 10 + 10 = 20. The largest input,
	// 0xFFFFFFFF, gives 166666665, so the sum stays within 32 bits.
	for (TINT iDigit = 0; iDigit < 8; iDigit++) {
		iResult += static_cast<TINT>(a_uiValue & 0xF) * iScale;
		a_uiValue >>= 4;
		iScale *= 10;
	}
	return iResult;
}

TBOOL TUtil::HasCommandLineSwitch(const TCHAR* a_szSwitch)
{
	const TCHAR* szCommandLine = Win32::GetCommandLineA();
	// A case-sensitive substring search, not a match of whole arguments: "-background" is also
	// found inside "-background2".
	return szCommandLine != TNULL && strstr(szCommandLine, a_szSwitch) != TNULL;
}

} // namespace Varen
