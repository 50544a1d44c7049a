/*
 * Writes a formatted line with the game time to the log and requests a screenshot, but just while
 * developer key mode is on.
 */
#include "game/Entities/AEntityActLog.h"

#include <cstdarg>
#include <cstdio>

#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Platform/DX11/DevShot.h"
#include "engine/Varen/TUtil.h"

void AEntityActLog::Line(const TCHAR* a_szFormat, ...)
{
	if (!Varen::TInputDeviceKeyboard::IsDevKeyModeOn()) return;
	TCHAR szAct[ACT_SIZE];
	va_list vargs;
	va_start(vargs, a_szFormat);
	// Text too long for the buffer is cut, not overrun.
	std::vsnprintf(szAct, sizeof(szAct), a_szFormat, vargs);
	va_end(vargs);
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_INFO, "[devkeys] %s (game %.2f)", szAct,
	                  double(Varen::TInputDeviceKeyboard::GetDevKeyGameSeconds()));
	Varen::DevShot::RequestActShot();
	Varen::TUtil::FlushLog();
}
