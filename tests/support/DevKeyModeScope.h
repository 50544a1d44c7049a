#pragma once
// The developer key mode on (a schedule of one mark that never comes) while the scope lives, for
// cases that read the developer mode's act lines; the command line and the schedule are put back
// as they were when it ends.

#include <string>

#include "engine/Input/TInputDeviceKeyboard.h"
#include "platform/win32/Win32Debug.h"

namespace VarenTest {

class DevKeyModeScope
{
public:
	DevKeyModeScope() : m_strSaved(Win32::GetCommandLineA())
	{
		SetCommandLine("game -devkeys @AMenu");
		Varen::TInputDeviceKeyboard::ResetDevKeys();
		Varen::TInputDeviceKeyboard::UpdateDevKeys(0.0f);
	}
	~DevKeyModeScope()
	{
		Varen::TInputDeviceKeyboard::ResetDevKeys();
		SetCommandLine(m_strSaved.c_str());
	}
	DevKeyModeScope(const DevKeyModeScope&) = delete;
	DevKeyModeScope& operator=(const DevKeyModeScope&) = delete;

private:
	// The command line is read through a pointer kept by the stand-in: its text lives here.
	static void SetCommandLine(const char* a_szLine)
	{
		static std::string s_strLine;
		s_strLine = a_szLine;
		const char* aArgs[] = {s_strLine.c_str()};
		Win32::SetCommandLine(1, aArgs);
	}
	std::string m_strSaved;
};

} // namespace VarenTest
