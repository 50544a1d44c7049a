#pragma once
// Assertions and debug output.
//
// Every TASSERT site reports at most once per run: its flag is tested before the
// expression, so once a site has reported its expression is not evaluated again.

#include <cstdarg>

#include "engine/Core/TTypes.h"

namespace Varen {

// Per-site state. Zero-initialised static storage; a site links itself into the list of
// reported sites the first time it fires, so tests can make every site report again.
struct TAssertSite
{
	TBOOL m_bReported;
	TAssertSite* m_pNextReported;
};

void TDebug_ReportAssert(TAssertSite* a_pSite, const TCHAR* a_szExpression, const TCHAR* a_szFile,
                         TUINT a_uiLine, const TCHAR* a_szMessage);

inline TBOOL TDebug_SiteReported(const TAssertSite* a_pSite)
{
	return __atomic_load_n(&a_pSite->m_bReported, __ATOMIC_RELAXED);
}

// The one assertion handler. The fourth text ("TASSERT" or the site's message) is not used.
void TDebug_AssertHandler(const TCHAR* a_szExpression, const TCHAR* a_szFile, TUINT a_uiLine,
                          const TCHAR* a_szMessage);

// Test hook: when set, the handler hands every report to it after logging and shows no
// dialog. Returns the previous hook.
typedef void (*TAssertHook)(const TCHAR* a_szExpression, const TCHAR* a_szFile, TUINT a_uiLine,
                            const TCHAR* a_szMessage);
TAssertHook TDebug_SetAssertHook(TAssertHook a_fnHook);

// Makes every site that has reported report again.
void TDebug_ResetAssertSites();

// Formatted prints share one buffer of this many characters; longer texts are cut.
constexpr TINT TDEBUG_PRINTBUFFER_SIZE = 4096;
constexpr TINT TDEBUG_MAX_OUTPUT_CALLBACKS = 8;

void TDebug_Printf(const TCHAR* a_szFormat, ...) TFORMAT(1, 2);
void TDebug_VPrintf(const TCHAR* a_szFormat, va_list a_vargs);
void TDebug_PrintfIf(TBOOL a_bFlag, const TCHAR* a_szFormat, ...) TFORMAT(2, 3);
// Format into the shared print buffer and return it; the text holds until the next print.
const TCHAR* TDebug_Format(const TCHAR* a_szFormat, ...) TFORMAT(1, 2);
const TCHAR* TDebug_VFormat(const TCHAR* a_szFormat, va_list a_vargs);
void TDebug_Print(const TCHAR* a_szText);

typedef void (*TDebugOutputFunc)(const TCHAR* a_szText);
TBOOL TDebug_AddOutputCallback(TDebugOutputFunc a_fnOutput);
TBOOL TDebug_RemoveOutputCallback(TDebugOutputFunc a_fnOutput);

// False for values 0..79 and the fill patterns 0xBEEFBEEF, 0xCDCDCDCD, 0xDEADDEAD.
TBOOL TDebug_IsValidAddress(const void* a_pAddress);

// A breakpoint: an attached debugger halts here and execution goes on; without one the
// process's unhandled-exception filter runs and the process ends with TDEBUG_BREAK_EXITCODE.
void TDebug_Break();
constexpr TINT TDEBUG_BREAK_EXITCODE = 3;

// The process's unhandled-exception filter (installed by the program's main).
typedef TINT (*TUnhandledExceptionFilter)(const TCHAR* a_szReason);
TUnhandledExceptionFilter TDebug_SetUnhandledExceptionFilter(TUnhandledExceptionFilter a_fnFilter);

// Fills a_ppAddresses with up to a_iCount return addresses, the caller's frame first; unused
// entries are null.
void TDebug_CaptureStackTrace(TINT a_iCount, void** a_ppAddresses);
// Prints each frame from a_iFirst up to the first null entry through the debug print, as
// "  [index] address function (module+offset) file(line)": demangled names from the modules'
// symbol tables, file and line from their line tables, "unknown" and 0 where none is known.
// Never waits for another thread's resolution: a thread that finds it busy names frames by
// the loader's exported symbols only.
void TDebug_ResolveStackTrace(TINT a_iCount, void** a_ppAddresses, TINT a_iFirst);
// Stack a signal handler needs to resolve a trace: reading a line table takes about 160 KiB
// of it. A handler on an alternate stack gets at least this much.
constexpr TINT TDEBUG_STACKTRACE_STACK_SIZE = 512 * 1024;
// Builds the debug-information session and loads the program's symbol tables now, so that a
// later resolution (a crash report from a signal handler) only reads what its frames need.
// Resolution does this itself on first use.
void TDebug_PrepareStackTrace();

} // namespace Varen

// The expression text is taken here, before its macros (TNULL, TTRUE ...) are expanded.
#define TASSERT_SITE(EXPR, TEXT, MSG)                                                         \
	do {                                                                                      \
		static ::Varen::TAssertSite s_oTAssertSite;                                           \
		if (!::Varen::TDebug_SiteReported(&s_oTAssertSite) && !(EXPR))                        \
			::Varen::TDebug_ReportAssert(&s_oTAssertSite, (TEXT), __FILE__, __LINE__, (MSG)); \
	} while (0)

#define TASSERT_MSG(EXPR, MSG) TASSERT_SITE(EXPR, #EXPR, MSG)
#define TASSERT(EXPR) TASSERT_SITE(EXPR, #EXPR, "TASSERT")
