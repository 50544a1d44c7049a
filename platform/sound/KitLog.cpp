/*
 * Formats each report into a stack buffer and passes it to the callback held in an atomic pointer.
 */
#include "platform/sound/KitLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

std::atomic<FMOD_LOG_CALLBACK> s_fnKitLogCallback{nullptr};
constexpr size_t KIT_REPORT_SIZE = 1024;

} // namespace

FMOD_LOG_CALLBACK FMOD_SetLogCallback(FMOD_LOG_CALLBACK a_fnCallback)
{
	return s_fnKitLogCallback.exchange(a_fnCallback);
}

void FMOD::KitReport(FMOD_LOGLEVEL a_eLevel, const char* a_szFormat, ...)
{
	// Loaded once, so that the null test and the call use the same callback.
	FMOD_LOG_CALLBACK fnCallback = s_fnKitLogCallback.load();
	if (fnCallback == nullptr) return;
	char szMessage[KIT_REPORT_SIZE];
	va_list vArgs;
	va_start(vArgs, a_szFormat);
	// Text past 1023 characters is cut off.
	std::vsnprintf(szMessage, sizeof(szMessage), a_szFormat, vArgs);
	va_end(vArgs);
	fnCallback(a_eLevel, szMessage);
}
