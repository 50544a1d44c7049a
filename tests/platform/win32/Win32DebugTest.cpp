/*
 * Tests the command line store, debugger detection and output, the cursor counter and the
 * assertion dialog. Much of this is process-wide state, so the tests put the command line, the
 * dialog override and the display variables back before they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/Win32Debug.h"

namespace {

TEST(Win32Debug, CommandLineJoinsArgumentsWithSingleSpaces)
{
	// Held as a copy, because SetCommandLine may replace the text behind the returned pointer.
	std::string strSaved = Win32::GetCommandLineA();
	// Read from the process before anything sets it.
	EXPECT_NE(strSaved.find("test_platform_win32"), std::string::npos) << strSaved;

	struct Case
	{
		std::vector<const char*> m_vecArgs;
		const char* m_szExpected;
	};
	// Arguments are joined without quotes, and an empty one still gets its separator, which leaves
	// two spaces before -noassertdialog.
	const Case aCases[] = {
		{{}, ""},
		{{"prog"}, "prog"},
		{{"prog", "-a b", "", "-noassertdialog"}, "prog -a b  -noassertdialog"},
	};
	for (const Case& rCase : aCases) {
		Win32::SetCommandLine(int(rCase.m_vecArgs.size()), rCase.m_vecArgs.data());
		EXPECT_STREQ(Win32::GetCommandLineA(), rCase.m_szExpected);
	}

	const char* szSaved = strSaved.c_str();
	Win32::SetCommandLine(1, &szSaved);
}

TEST(Win32Debug, UntracedProcessHasNoDebuggerAndItsOutputIsDropped)
{
	// Holds as long as the tests themselves don't run under a debugger.
	EXPECT_FALSE(Win32::IsDebuggerPresent());
	testing::internal::CaptureStderr();
	Win32::OutputDebugStringA("lost text\n");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Win32Debug, CursorCountRisesAndFalls)
{
	int iShown = Win32::ShowCursor(TTRUE);
	// The result is the count after the change: if showing gives 1, hiding gives 0.
	EXPECT_EQ(Win32::ShowCursor(TFALSE), iShown - 1);
}

const char* s_szSeenFile = nullptr;

TINT AnswerQuit(const TCHAR* a_szFile, TINT, const TCHAR*)
{
	s_szSeenFile = a_szFile;
	return Win32::ASSERTDIALOG_QUIT;
}

TEST(Win32Debug, AssertionDialogOverrideAnswersAndWithoutDisplayNothingShows)
{
	Win32::AssertionDialogFunc fnPrevious = Win32::SetAssertionDialogOverride(&AnswerQuit);
	EXPECT_EQ(Win32::ShowAssertionDialog("f.cpp", 3, "e"), Win32::ASSERTDIALOG_QUIT);
	EXPECT_STREQ(s_szSeenFile, "f.cpp");
	Win32::SetAssertionDialogOverride(nullptr);

	// Copied, since changing the environment may invalidate the pointers getenv returned.
	std::string strDisplay = getenv("DISPLAY") ? getenv("DISPLAY") : "";
	std::string strWayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
	unsetenv("DISPLAY");
	// Set but empty must count as no display, like an unset variable.
	setenv("WAYLAND_DISPLAY", "", 1);
	EXPECT_EQ(Win32::ShowAssertionDialog("f.cpp", 3, "e"), Win32::ASSERTDIALOG_CANNOTSHOW);
	if (!strDisplay.empty()) setenv("DISPLAY", strDisplay.c_str(), 1);
	if (strWayland.empty())
		unsetenv("WAYLAND_DISPLAY");
	else
		setenv("WAYLAND_DISPLAY", strWayland.c_str(), 1);
	Win32::SetAssertionDialogOverride(fnPrevious);
}

} // namespace
