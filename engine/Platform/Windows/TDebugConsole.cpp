/*
 * Prints log events to standard output, coloured by level on a terminal, and can hold the program
 * at exit until a key is pressed. The constructor connects OnLog to the log emitter and the
 * destructor disconnects it. One replaceable terminal test, shared by all consoles, decides on
 * colour, window and waiting.
 */
#include "engine/Platform/Windows/TDebugConsole.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/File/TLogFile.h"
#include "engine/Varen/TUtil.h"

namespace Varen {

namespace {

TBOOL IsATTY(TINT a_iFileDescriptor)
{
	return isatty(a_iFileDescriptor) != 0;
}

TDebugConsole::t_IsTerminalFunc s_fnIsTerminal = &IsATTY;

// Stands for the console's window: the terminal has no window of its own.
TINT s_iConsoleWindow;

// By level: green, bright yellow, bright red, bright yellow on red.
const TCHAR* const s_aLevelColours[] = {"\x1b[32m", "\x1b[93m", "\x1b[91m", "\x1b[93;41m"};
const TCHAR* const s_szResetColour = "\x1b[0m";

} // namespace

void TDebugConsole::SetIsTerminalFunc(t_IsTerminalFunc a_fnIsTerminal)
{
	// Null brings back the isatty test.
	s_fnIsTerminal = (a_fnIsTerminal != TNULL) ? a_fnIsTerminal : &IsATTY;
}

TBOOL TDebugConsole::IsTerminal(TINT a_iFileDescriptor)
{
	return s_fnIsTerminal(a_iFileDescriptor);
}

// The window is looked up once here, so a replacement terminal test has to be installed earlier to
// affect it; OnLog asks again for each message.
TDebugConsole::TDebugConsole() : m_bVisible(TFALSE), m_hWindow(FindConsoleWindow())
{
	m_bCreated = (m_hWindow != TNULL);
	TEvent* pLogEmitter = TUtil::GetLogEmitter();
	if (pLogEmitter != TNULL) m_oLogListener.Connect(pLogEmitter, this, &OnLog, 1);
}

TDebugConsole::~TDebugConsole()
{
	if (m_bCreated && m_bVisible) {
		// Logged before Disconnect, so the prompt still reaches OnLog.
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "Press any key to exit...\n");
		if (IsTerminal(STDIN_FILENO)) WaitForKey();
	}
	m_oLogListener.Disconnect();
}

void TDebugConsole::WaitForKey()
{
	// The prompt could otherwise sit in the buffer while read blocks.
	fflush(stdout);
	termios oSaved;
	TBOOL bRaw = tcgetattr(STDIN_FILENO, &oSaved) == 0;
	if (bRaw) {
		termios oRaw = oSaved;
		// Line mode would hold the key back until Enter. VMIN 1 with VTIME 0 waits for one byte
		// without a timeout.
		oRaw.c_lflag &= ~(ICANON | ECHO);
		oRaw.c_cc[VMIN] = 1;
		oRaw.c_cc[VTIME] = 0;
		tcsetattr(STDIN_FILENO, TCSANOW, &oRaw);
	}
	TCHAR cKey;
	// Retries only when a signal interrupts; end of input or another error ends the wait.
	while (read(STDIN_FILENO, &cKey, 1) < 0 && errno == EINTR) {
	}
	if (bRaw) tcsetattr(STDIN_FILENO, TCSANOW, &oSaved);
}

TBOOL TDebugConsole::Show(TBOOL a_bShow)
{
	TBOOL bPrevious = m_bVisible;
	m_bVisible = a_bShow;
	ShowConsoleWindow(m_hWindow, a_bShow);
	return bPrevious;
}

TBOOL TDebugConsole::Toggle()
{
	Show(!m_bVisible);
	return m_bVisible;
}

TConsoleWindow TDebugConsole::FindConsoleWindow()
{
	return IsTerminal(STDOUT_FILENO) ? &s_iConsoleWindow : TNULL;
}

void TDebugConsole::ShowConsoleWindow(TConsoleWindow a_hWindow, TBOOL a_bShow)
{
	if (a_hWindow != TNULL) ms_bWindowShown = a_bShow;
}

const TCHAR* TDebugConsole::GetLevelColour(TINT a_iLevel)
{
	// A level outside the table prints without colour.
	if (a_iLevel < 0 || a_iLevel >= static_cast<TINT>(TARRAYSIZE(s_aLevelColours))) return TNULL;
	return s_aLevelColours[a_iLevel];
}

TBOOL TDebugConsole::OnLog(void*, void*, void* a_pLogEvent)
{
	TASSERT_SITE(a_pLogEvent != TNULL, "pLogEvent", "TASSERT");
	if (a_pLogEvent == TNULL) return TTRUE;
	const TUtil::LogEvent* pLogEvent = static_cast<const TUtil::LogEvent*>(a_pLogEvent);
	const TCHAR* szMessage = (pLogEvent->m_szMessage != TNULL) ? pLogEvent->m_szMessage : "";

	const TCHAR* szColour = IsTerminal(STDOUT_FILENO) ? GetLevelColour(pLogEvent->m_iLevel) : TNULL;
	if (szColour != TNULL) fputs(szColour, stdout);

	size_t uiLength = strlen(szMessage);
	// "done" gets a line end, "done\n" does not, and an empty message becomes a line of its own.
	const TCHAR* szLineEnd = (uiLength > 0 && szMessage[uiLength - 1] == '\n') ? "" : "\n";
	time_t iNow = time(TNULL);
	tm oLocal;
	TCHAR szTime[16];
	localtime_r(&iNow, &oLocal);
	strftime(szTime, sizeof(szTime), "%H:%M:%S", &oLocal);
	TDebug_Printf("[%s] [%s/%s] [%s]: %s%s", szTime, "Varen", "Kernel", TLogFile::GetLevelName(pLogEvent->m_iLevel),
	              szMessage, szLineEnd);

	if (szColour != TNULL) {
		fputs(s_szResetColour, stdout);
		fflush(stdout);
	}
	return TTRUE;
}

} // namespace Varen
