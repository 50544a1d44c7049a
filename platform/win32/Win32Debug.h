#pragma once
// Stand-in for the Win32 debugger, command-line and cursor calls, and the assertion dialog.
// A debugger is any process tracing this one.

#include "engine/Core/TTypes.h"

namespace Win32 {

constexpr TINT IDOK = 1;

TBOOL IsDebuggerPresent();
// Writes to standard error while a debugger is attached; drops the text otherwise.
void OutputDebugStringA(const TCHAR* a_szText);
// Raises SIGTRAP. Untraced, that ends the process; callers check for a debugger first.
void DebugBreak();

// The program's arguments joined with single spaces. Until SetCommandLine is called it is
// read from /proc/self/cmdline. The text stays valid until the next SetCommandLine.
const TCHAR* GetCommandLineA();
void SetCommandLine(TINT a_iArgc, const TCHAR* const* a_ppArgv);

// Cursor display counter: the cursor shows while it is 0 or more. Returns the new count.
TINT ShowCursor(TBOOL a_bShow);

// Results of the assertion dialog.
enum : TINT
{
	ASSERTDIALOG_CANNOTSHOW = -1,
	ASSERTDIALOG_IGNORE = 0,
	ASSERTDIALOG_DEBUG = IDOK,
	ASSERTDIALOG_QUIT = 2,
};

// Shows the modal assertion dialog (Debug / Ignore / Quit) and returns the choice. Without
// a display (neither DISPLAY nor WAYLAND_DISPLAY set) or when the box fails, returns
// ASSERTDIALOG_CANNOTSHOW without blocking.
TINT ShowAssertionDialog(const TCHAR* a_szFile, TINT a_iLine, const TCHAR* a_szExpression);

// Test seam: when set, ShowAssertionDialog returns what this function returns and shows
// nothing. Returns the previous override.
typedef TINT (*AssertionDialogFunc)(const TCHAR* a_szFile, TINT a_iLine, const TCHAR* a_szExpression);
AssertionDialogFunc SetAssertionDialogOverride(AssertionDialogFunc a_fnDialog);

} // namespace Win32
