#pragma once
// The engine's utility module: engine start-up and shutdown in their fixed order, the engine
// log (the run's log file, its listeners and a capture sink for tests), CRC-32 and the small
// memory helpers. The state lives in the singleton; every entry point is static.

#include <cstdarg>

#include "engine/Core/TMemory.h"
#include "engine/Varen/TEvent.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {

class TLogFile;

class TUtil : public TSingleton<TUtil>
{
public:
	enum : TINT
	{
		LOGLEVEL_INFO = 0,
		LOGLEVEL_WARNING = 1,
		LOGLEVEL_ERROR = 2,
		LOGLEVEL_CRITICAL = 3,
	};

	// Start-up ends the process with this code, after a message on standard error, when the
	// memory manager cannot start: nothing could allocate after it.
	static constexpr TINT FATAL_EXITCODE = 1;

	static constexpr TINT ERRORTABLE_BUFFER_SIZE = 6144;
	static constexpr TINT ERRORTABLE_MAX_ENTRIES = 256;

	// The run's log file is named from the local date and time, in the working folder. Of
	// the engine's older logs (never another program's) the newest LOG_KEEP_COUNT remain.
	static constexpr const TCHAR* LOG_FILENAME_FORMAT = "gobbix_%d%02d%02d_%02d_%02d_%02d.log";
	static constexpr const TCHAR* LOG_FILENAME_PATTERN = "gobbix_*.log";
	static constexpr TINT LOG_KEEP_COUNT = 9;
	static constexpr const TCHAR* LOG_TITLE = "Varen 2.0";
	static constexpr const TCHAR* LOG_SOURCE = "Varen";
	static constexpr const TCHAR* LOG_CATEGORY = "Kernel";
	// Log messages are formatted into this many characters, terminator included.
	static constexpr TINT LOG_BUFFER_SIZE = 2048;
	static constexpr TINT DEBUGPRINT_BUFFER_SIZE = 1024;

	// Thrown on the log emitter for every log call while the utility object exists. The
	// message is valid only during the throw.
	struct LogEvent
	{
		TLogFile* m_pLogFile;
		TINT m_iLevel;
		const TCHAR* m_szMessage;
	};

	// Receives every formatted log message, also before start-up and after shutdown.
	typedef void (*LogSink)(TINT a_iLevel, const TCHAR* a_szMessage);

	// Region lock, memory manager, system manager with its scheduler, file manager, the
	// utility object with the log and the CRC table, error table, string-pool word. The
	// arguments argc and argv are not used. True, also without a log file.
	static TBOOL CreateEngine(TINT a_iArgc, TCHAR** a_ppArgv, const TMemory::InitParams* a_pParams);
	// The reverse: DestroyEngineSystems, then DestroyEngineMemory.
	static void DestroyEngine();
	static void DestroyEngineSystems();
	static void DestroyEngineMemory();

	// The utility singleton with its log, and the CRC table.
	static void LogInitialise();
	// Closes the current log, deletes the default log and the singleton.
	static void LogDeinitialise();
	// Deletes old logs, then opens the run's log in short form with indentation. False when
	// the file cannot be opened; the log object stays and drops its entries.
	static TBOOL CreateLog();
	static TLogFile* GetLog();
	// Closes the current log and writes to a_pLog from then on, or to the default log for null.
	static void SetLog(TLogFile* a_pLog);
	// Null while the utility object does not exist.
	static TEvent* GetLogEmitter();

	// Entries with source LOG_SOURCE and category LOG_CATEGORY; the first form at level 0.
	// The formatted message is written as it is. Calls from several threads are serialised.
	static void Log(const TCHAR* a_szFormat, ...) TFORMAT(1, 2);
	static void Log(TINT a_iLevel, const TCHAR* a_szFormat, ...) TFORMAT(2, 3);
	static void LogIndent();
	static void LogUnindent();
	// Flushes the current log under the log's lock, so that no entry is written meanwhile.
	static void FlushLog();
	// To the debugger output and standard output, not to the log file; only while a log exists.
	static void DebugPrint(const TCHAR* a_szFormat, ...) TFORMAT(1, 2);
	// One system-manager update.
	static void Update();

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

	// The program's command line contains a_szSwitch; read anew on every call.
	static TBOOL HasCommandLineSwitch(const TCHAR* a_szSwitch);
	// "-background": the program runs behind other windows, without taking input or focus.
	static TBOOL IsBackgroundMode() { return HasCommandLineSwitch("-background"); }

private:
	friend class TSingleton<TUtil>;

	TUtil();
	~TUtil() = default;

	static void LogV(TINT a_iLevel, const TCHAR* a_szFormat, va_list a_vargs);

	TLogFile* m_pDefaultLog;
	TLogFile* m_pCurrentLog;
	TEvent m_oLogEmitter;

	// One word made at start-up and freed at shutdown.
	static TUINT32* ms_poStringPool;
};

} // namespace Varen
