#pragma once
// The text console beside the program's window, and the echo of every engine log message
// to it, coloured by level.
//
// On Linux the console is the terminal on standard output. There is no console window to
// show or hide: the window is a token that exists while standard output is a terminal, and
// showing or hiding it only records the state. Colours are ANSI sequences written to standard
// output around the print, and only to a terminal, so log callbacks and files never see them.

#include "engine/Varen/TEvent.h"

namespace Varen {

typedef void* TConsoleWindow;

class TDebugConsole
{
public:
	// Finds the console and connects the echo to the engine log (when the log exists).
	TDebugConsole();
	// A console that was found and shown logs "Press any key to exit..." and waits for one
	// key, but only when standard input is a terminal.
	~TDebugConsole();

	TDebugConsole(const TDebugConsole&) = delete;
	TDebugConsole& operator=(const TDebugConsole&) = delete;

	// Returns the previous visibility.
	TBOOL Show(TBOOL a_bShow);
	// Returns the new visibility.
	TBOOL Toggle();
	TBOOL IsVisible() const { return m_bVisible; }
	TBOOL IsCreated() const { return m_bCreated; }

	// The console's window, or null when standard output is not a terminal.
	static TConsoleWindow FindConsoleWindow();
	// Shows or hides the console's window; nothing for null.
	static void ShowConsoleWindow(TConsoleWindow a_hWindow, TBOOL a_bShow);
	// Whether the console's window is shown; it starts shown, as a console does.
	static TBOOL IsConsoleWindowShown() { return ms_bWindowShown; }

	// Log callback: prints "[time] [Varen/Kernel] [level]: message" with one line end; true.
	static TBOOL OnLog(void* a_pCaller, void* a_pOwner, void* a_pLogEvent);

	// ANSI colour of a log level; null for levels without one.
	static const TCHAR* GetLevelColour(TINT a_iLevel);

	// Test seam: whether a file descriptor is a terminal. Null restores isatty.
	typedef TBOOL (*t_IsTerminalFunc)(TINT a_iFileDescriptor);
	static void SetIsTerminalFunc(t_IsTerminalFunc a_fnIsTerminal);

private:
	static TBOOL IsTerminal(TINT a_iFileDescriptor);
	static void WaitForKey();

	TBOOL m_bVisible;
	TBOOL m_bCreated;
	TConsoleWindow m_hWindow;
	TEventListener m_oLogListener;

	static inline TBOOL ms_bWindowShown = TTRUE;
};

} // namespace Varen
