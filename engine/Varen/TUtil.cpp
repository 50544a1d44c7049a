#include "engine/Varen/TUtil.h"

#include <cstdarg>
#include <cstdio>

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

} // namespace Varen
