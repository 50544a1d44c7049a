#include "engine/Core/TDebug.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "engine/Core/T2Mutex.h"
#include "engine/Core/TMemory.h"
#include "engine/Varen/TUtil.h"
#include "platform/win32/Win32Debug.h"

namespace Varen {

// Assertions ------------------------------------------------------------------------------

static TAssertSite* s_pReportedSites = TNULL;
static TAssertHook s_fnAssertHook = TNULL;

// The last report, as the dialog shows it.
static const TCHAR* s_szAssertFile = TNULL;
static const TCHAR* s_szAssertExpression = TNULL;
static TUINT s_uiAssertLine = 0;

static const TCHAR* const INVALID_TEXT = "***INVALID***";
static const TCHAR* const ASSERT_FORMAT = "Assertion (%s) failed ('%s', at line %u)\n";
constexpr size_t DEBUGGER_TEXT_SIZE = 1024;

void TDebug_ReportAssert(TAssertSite* a_pSite, const TCHAR* a_szExpression, const TCHAR* a_szFile,
                         TUINT a_uiLine, const TCHAR* a_szMessage)
{
	// Mark first so that an assertion raised while reporting cannot recurse into this site.
	if (__atomic_exchange_n(&a_pSite->m_bReported, TTRUE, __ATOMIC_ACQ_REL)) return;
	a_pSite->m_pNextReported = __atomic_load_n(&s_pReportedSites, __ATOMIC_ACQUIRE);
	while (!__atomic_compare_exchange_n(&s_pReportedSites, &a_pSite->m_pNextReported, a_pSite, TFALSE,
	                                    __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
	}
	TDebug_AssertHandler(a_szExpression, a_szFile, a_uiLine, a_szMessage);
}

void TDebug_ResetAssertSites()
{
	TAssertSite* pSite = __atomic_exchange_n(&s_pReportedSites, TNULL, __ATOMIC_ACQ_REL);
	while (pSite != TNULL) {
		TAssertSite* pNext = pSite->m_pNextReported;
		pSite->m_pNextReported = TNULL;
		__atomic_store_n(&pSite->m_bReported, TFALSE, __ATOMIC_RELEASE);
		pSite = pNext;
	}
}

TAssertHook TDebug_SetAssertHook(TAssertHook a_fnHook)
{
	return __atomic_exchange_n(&s_fnAssertHook, a_fnHook, __ATOMIC_ACQ_REL);
}

static void EndProcess(TINT a_iExitCode)
{
	fflush(stdout);
	fflush(stderr);
	_exit(a_iExitCode);
}

// Shows the dialog for the last report and acts on the choice: Quit ends the process, Ignore
// hides the cursor again, Debug leaves it shown. A dialog that cannot be shown changes nothing.
static TINT TDebug_AssertDialogProc()
{
	Win32::ShowCursor(TTRUE);
	TINT iResult = Win32::ShowAssertionDialog(s_szAssertFile, TINT(s_uiAssertLine), s_szAssertExpression);
	switch (iResult) {
	case Win32::ASSERTDIALOG_QUIT: EndProcess(1); break;
	case Win32::ASSERTDIALOG_DEBUG: break;
	default: Win32::ShowCursor(TFALSE); break;
	}
	return iResult;
}

void TDebug_AssertHandler(const TCHAR* a_szExpression, const TCHAR* a_szFile, TUINT a_uiLine,
                          const TCHAR* a_szMessage)
{
	s_szAssertFile = a_szFile != TNULL ? a_szFile : INVALID_TEXT;
	s_szAssertExpression = a_szExpression != TNULL ? a_szExpression : INVALID_TEXT;
	s_uiAssertLine = a_uiLine;

	TUtil::Log(TUtil::LOGLEVEL_ERROR, ASSERT_FORMAT, s_szAssertExpression, s_szAssertFile, a_uiLine);

	if (Win32::IsDebuggerPresent()) {
		TCHAR szText[DEBUGGER_TEXT_SIZE];
		snprintf(szText, sizeof(szText), ASSERT_FORMAT, s_szAssertExpression, s_szAssertFile, a_uiLine);
		Win32::OutputDebugStringA(szText);
	}

	TAssertHook fnHook = __atomic_load_n(&s_fnAssertHook, __ATOMIC_ACQUIRE);
	if (fnHook != TNULL) {
		fnHook(a_szExpression, a_szFile, a_uiLine, a_szMessage);
		return;
	}

	if (strstr(Win32::GetCommandLineA(), "-noassertdialog") != TNULL) return;

	// A dialog that cannot be shown (no display) behaves as "-noassertdialog": breaking there
	// would end every headless run at its first assertion.
	if (TDebug_AssertDialogProc() == Win32::ASSERTDIALOG_DEBUG) TDebug_Break();
}

// Debug print -----------------------------------------------------------------------------

namespace {

struct TOutputEntry
{
	TOutputEntry* m_pNext;
	TOutputEntry* m_pPrev;
	TDebugOutputFunc m_fnOutput;
};

TCHAR s_szPrintBuffer[TDEBUG_PRINTBUFFER_SIZE];

// Depth of prints in progress on the thread holding the print lock: a print from inside an
// output function must not format over the text still being handed out.
TINT s_iPrintDepth = 0;

TOutputEntry s_aOutputPool[TDEBUG_MAX_OUTPUT_CALLBACKS];
TOutputEntry s_oFreeRoot;
TOutputEntry s_oCallbackRoot;
TBOOL s_bPoolReady = TFALSE;

// Created once, before the first print returns, whichever thread prints first; never torn down.
T2Mutex* PrintLock()
{
	static T2Mutex s_oLock = [] {
		T2Mutex oLock{TNULL};
		T2Mutex::Create(&oLock);
		return oLock;
	}();
	return &s_oLock;
}

// After the global memory mutex, as the log's lock: the failure report prints while it holds
// that mutex, and an output function may allocate or log.
class TPrintLock
{
public:
	TPrintLock()
	{
		TMemory::Lock();
		T2Mutex::Lock(PrintLock());
	}
	~TPrintLock()
	{
		T2Mutex::Unlock(PrintLock());
		TMemory::Unlock();
	}
	TPrintLock(const TPrintLock&) = delete;
	TPrintLock& operator=(const TPrintLock&) = delete;
};

void Unlink(TOutputEntry* a_pEntry)
{
	a_pEntry->m_pPrev->m_pNext = a_pEntry->m_pNext;
	a_pEntry->m_pNext->m_pPrev = a_pEntry->m_pPrev;
}

void LinkAtEnd(TOutputEntry* a_pRoot, TOutputEntry* a_pEntry)
{
	a_pEntry->m_pNext = a_pRoot;
	a_pEntry->m_pPrev = a_pRoot->m_pPrev;
	a_pRoot->m_pPrev->m_pNext = a_pEntry;
	a_pRoot->m_pPrev = a_pEntry;
}

void SetUpPool()
{
	s_oFreeRoot.m_pNext = s_oFreeRoot.m_pPrev = &s_oFreeRoot;
	s_oCallbackRoot.m_pNext = s_oCallbackRoot.m_pPrev = &s_oCallbackRoot;
	for (TOutputEntry& rEntry : s_aOutputPool) LinkAtEnd(&s_oFreeRoot, &rEntry);
	s_bPoolReady = TTRUE;
}

} // namespace

void TDebug_Printf(const TCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	TDebug_VPrintf(a_szFormat, vargs);
	va_end(vargs);
}

void TDebug_PrintfIf(TBOOL a_bFlag, const TCHAR* a_szFormat, ...)
{
	if (!a_bFlag) return;
	va_list vargs;
	va_start(vargs, a_szFormat);
	TDebug_VPrintf(a_szFormat, vargs);
	va_end(vargs);
}

void TDebug_VPrintf(const TCHAR* a_szFormat, va_list a_vargs)
{
	TPrintLock oLock;
	if (s_iPrintDepth == 0) {
		vsnprintf(s_szPrintBuffer, sizeof(s_szPrintBuffer), a_szFormat, a_vargs);
		TDebug_Print(s_szPrintBuffer);
		return;
	}
	TCHAR szNested[TDEBUG_PRINTBUFFER_SIZE];
	vsnprintf(szNested, sizeof(szNested), a_szFormat, a_vargs);
	TDebug_Print(szNested);
}

const TCHAR* TDebug_Format(const TCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	const TCHAR* szText = TDebug_VFormat(a_szFormat, vargs);
	va_end(vargs);
	return szText;
}

const TCHAR* TDebug_VFormat(const TCHAR* a_szFormat, va_list a_vargs)
{
	TPrintLock oLock;
	vsnprintf(s_szPrintBuffer, sizeof(s_szPrintBuffer), a_szFormat, a_vargs);
	return s_szPrintBuffer;
}

void TDebug_Print(const TCHAR* a_szText)
{
	TPrintLock oLock;
	++s_iPrintDepth;
	Win32::OutputDebugStringA(a_szText);
	fputs(a_szText, stdout);
	if (s_bPoolReady) {
		// An output function may remove itself; one that removes a later entry ends the walk
		// there, since a removed entry holds no function.
		TOutputEntry* pEntry = s_oCallbackRoot.m_pNext;
		while (pEntry != &s_oCallbackRoot && pEntry->m_fnOutput != TNULL) {
			TOutputEntry* pNext = pEntry->m_pNext;
			pEntry->m_fnOutput(a_szText);
			pEntry = pNext;
		}
	}
	--s_iPrintDepth;
}

TBOOL TDebug_AddOutputCallback(TDebugOutputFunc a_fnOutput)
{
	TPrintLock oLock;
	if (!s_bPoolReady) SetUpPool();
	TOutputEntry* pEntry = s_oFreeRoot.m_pNext;
	if (pEntry == &s_oFreeRoot) return TFALSE;
	Unlink(pEntry);
	LinkAtEnd(&s_oCallbackRoot, pEntry);
	pEntry->m_fnOutput = a_fnOutput;
	return TTRUE;
}

TBOOL TDebug_RemoveOutputCallback(TDebugOutputFunc a_fnOutput)
{
	TPrintLock oLock;
	if (!s_bPoolReady) return TFALSE;
	for (TOutputEntry* pEntry = s_oCallbackRoot.m_pNext; pEntry != &s_oCallbackRoot; pEntry = pEntry->m_pNext) {
		if (pEntry->m_fnOutput != a_fnOutput) continue;
		Unlink(pEntry);
		LinkAtEnd(&s_oFreeRoot, pEntry);
		pEntry->m_fnOutput = TNULL;
		return TTRUE;
	}
	return TFALSE;
}

// Addresses -------------------------------------------------------------------------------

TBOOL TDebug_IsValidAddress(const void* a_pAddress)
{
	// The whole pointer is compared: a 64-bit address whose low half matches a pattern is valid.
	TUINTPTR uiAddress = reinterpret_cast<TUINTPTR>(a_pAddress);
	return uiAddress >= 80 && uiAddress != 0xBEEFBEEFu && uiAddress != 0xCDCDCDCDu && uiAddress != 0xDEADDEADu;
}

// Breakpoints -----------------------------------------------------------------------------

static TUnhandledExceptionFilter s_fnUnhandledFilter = TNULL;

TUnhandledExceptionFilter TDebug_SetUnhandledExceptionFilter(TUnhandledExceptionFilter a_fnFilter)
{
	return __atomic_exchange_n(&s_fnUnhandledFilter, a_fnFilter, __ATOMIC_ACQ_REL);
}

void TDebug_Break()
{
	if (Win32::IsDebuggerPresent()) {
		Win32::DebugBreak();
		return;
	}
	TUnhandledExceptionFilter fnFilter = __atomic_load_n(&s_fnUnhandledFilter, __ATOMIC_ACQUIRE);
	if (fnFilter != TNULL)
		fnFilter("breakpoint");
	else
		fputs("TDebug_Break: no debugger attached, ending the process\n", stderr);
	EndProcess(TDEBUG_BREAK_EXITCODE);
}

} // namespace Varen
