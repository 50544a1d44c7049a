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
};

} // namespace Varen
