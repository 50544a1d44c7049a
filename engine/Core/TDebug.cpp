#include "engine/Core/TDebug.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Varen/TUtil.h"

namespace Varen {

static TAssertSite* s_pReportedSites = TNULL;
static TAssertHook s_fnAssertHook = TNULL;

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

void TDebug_AssertHandler(const TCHAR* a_szExpression, const TCHAR* a_szFile, TUINT a_uiLine,
                          const TCHAR* a_szMessage)
{
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "Assertion (%s) failed ('%s', at line %u)\n", a_szExpression, a_szFile,
	           a_uiLine);
	TAssertHook fnHook = __atomic_load_n(&s_fnAssertHook, __ATOMIC_ACQUIRE);
	if (fnHook != TNULL) {
		fnHook(a_szExpression, a_szFile, a_uiLine, a_szMessage);
		return;
	}
	fprintf(stderr, "Assertion (%s) failed ('%s', at line %u)\n", a_szExpression, a_szFile, a_uiLine);
}

void TDebug_Printf(const TCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	TDebug_VPrintf(a_szFormat, vargs);
	va_end(vargs);
}

void TDebug_VPrintf(const TCHAR* a_szFormat, va_list a_vargs)
{
	TCHAR szBuffer[4096];
	vsnprintf(szBuffer, sizeof(szBuffer), a_szFormat, a_vargs);
	TDebug_Print(szBuffer);
}

void TDebug_Print(const TCHAR* a_szText)
{
	fputs(a_szText, stdout);
}

} // namespace Varen

namespace Varen {

static TUnhandledExceptionFilter s_fnUnhandledFilter = TNULL;

TUnhandledExceptionFilter TDebug_SetUnhandledExceptionFilter(TUnhandledExceptionFilter a_fnFilter)
{
	return __atomic_exchange_n(&s_fnUnhandledFilter, a_fnFilter, __ATOMIC_ACQ_REL);
}

void TDebug_Break()
{
	TUnhandledExceptionFilter fnFilter = __atomic_load_n(&s_fnUnhandledFilter, __ATOMIC_ACQUIRE);
	if (fnFilter != TNULL) fnFilter("breakpoint");
	fflush(stdout);
	abort();
}

} // namespace Varen
