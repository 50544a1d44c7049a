/*
 * Answers debugger, command-line, cursor and assertion-dialog calls on Linux: /proc gives the
 * tracer and the arguments, a signal makes the break, and SDL drives the cursor and the message
 * box. The command line is one malloc'd string guarded by a mutex, filled by SetCommandLine or
 * else by the first GetCommandLineA. The cursor count and the dialog override are reached only
 * through atomic operations, so they take no lock.
 */
#include "platform/win32/Win32Debug.h"

#include <SDL2/SDL.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Win32 {

namespace {

// The command line lives in the C run time's heap: it must outlive the engine's heaps.
std::mutex s_oCommandLineMutex;
TCHAR* s_szCommandLine = TNULL;

AssertionDialogFunc s_fnDialogOverride = TNULL;
TINT s_iCursorCount = 0;

// The caller holds s_oCommandLineMutex. The text needs no terminator of its own, and when the
// allocation fails the former string stays in place.
void StoreCommandLine(const TCHAR* a_pText, size_t a_uiLength)
{
	TCHAR* szNew = static_cast<TCHAR*>(malloc(a_uiLength + 1));
	if (szNew == TNULL) return;
	memcpy(szNew, a_pText, a_uiLength);
	szNew[a_uiLength] = '\0';
	free(s_szCommandLine);
	s_szCommandLine = szNew;
}

// The arguments are separated by NULs there; the last one ends with a NUL too.
void ReadProcCommandLine()
{
	// Arguments past 64 KiB are cut off.
	TCHAR aBuffer[65536];
	size_t uiLength = 0;
	FILE* pFile = fopen("/proc/self/cmdline", "rb");
	if (pFile != TNULL) {
		uiLength = fread(aBuffer, 1, sizeof(aBuffer), pFile);
		fclose(pFile);
	}
	while (uiLength > 0 && aBuffer[uiLength - 1] == '\0') --uiLength;
	// The trailing NULs are gone by now, so only separators become spaces: "game\0-w\0" is read as
	// 8 bytes, cut to 7 and stored as "game -w".
	for (size_t i = 0; i < uiLength; ++i)
		if (aBuffer[i] == '\0') aBuffer[i] = ' ';
	// A failed open stores an empty string, which is not null, so later calls do not try the file
	// again.
	StoreCommandLine(aBuffer, uiLength);
}

TBOOL HasDisplay()
{
	const TCHAR* szX11 = getenv("DISPLAY");
	const TCHAR* szWayland = getenv("WAYLAND_DISPLAY");
	return (szX11 != TNULL && szX11[0] != '\0') || (szWayland != TNULL && szWayland[0] != '\0');
}

} // namespace

TBOOL IsDebuggerPresent()
{
	FILE* pFile = fopen("/proc/self/status", "r");
	if (pFile == TNULL) return TFALSE;
	TCHAR szLine[256];
	TINT iTracerPid = 0;
	// The kernel reports 0 for an untraced process; if the line never turns up, the preset 0 gives
	// the same answer.
	while (fgets(szLine, sizeof(szLine), pFile) != TNULL)
		if (sscanf(szLine, "TracerPid: %d", &iTracerPid) == 1) break;
	fclose(pFile);
	return iTracerPid != 0;
}

void OutputDebugStringA(const TCHAR* a_szText)
{
	if (a_szText == TNULL || !IsDebuggerPresent()) return;
	fputs(a_szText, stderr);
}

void DebugBreak()
{
	raise(SIGTRAP);
}

const TCHAR* GetCommandLineA()
{
	std::lock_guard<std::mutex> oLock(s_oCommandLineMutex);
	if (s_szCommandLine == TNULL) ReadProcCommandLine();
	return s_szCommandLine != TNULL ? s_szCommandLine : "";
}

void SetCommandLine(TINT a_iArgc, const TCHAR* const* a_ppArgv)
{
	size_t uiLength = 0;
	// The extra byte per argument pays for the separator: "a" and "bc" count 2 + 3 = 5, and "a bc"
	// needs 4 plus its NUL.
	for (TINT i = 0; i < a_iArgc; ++i) uiLength += strlen(a_ppArgv[i]) + 1;

	TCHAR* szJoined = static_cast<TCHAR*>(malloc(uiLength + 1));
	if (szJoined == TNULL) return;
	TCHAR* pOut = szJoined;
	for (TINT i = 0; i < a_iArgc; ++i) {
		if (i > 0) *pOut++ = ' ';
		size_t uiArg = strlen(a_ppArgv[i]);
		memcpy(pOut, a_ppArgv[i], uiArg);
		pOut += uiArg;
	}
	*pOut = '\0';

	// The string is built before locking, so the lock covers only the swap.
	std::lock_guard<std::mutex> oLock(s_oCommandLineMutex);
	free(s_szCommandLine);
	s_szCommandLine = szJoined;
}

TINT ShowCursor(TBOOL a_bShow)
{
	// From 0, two hides give -2, and it takes two shows before the cursor is visible again.
	TINT iCount = __atomic_add_fetch(&s_iCursorCount, a_bShow ? 1 : -1, __ATOMIC_ACQ_REL);
	// Without a video subsystem there is no cursor to change; the count is kept all the same.
	if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(iCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
	return iCount;
}

TINT ShowAssertionDialog(const TCHAR* a_szFile, TINT a_iLine, const TCHAR* a_szExpression)
{
	// The override comes before the display check, so it also works on a machine without a
	// display.
	AssertionDialogFunc fnOverride = __atomic_load_n(&s_fnDialogOverride, __ATOMIC_ACQUIRE);
	if (fnOverride != TNULL) return fnOverride(a_szFile, a_iLine, a_szExpression);
	if (!HasDisplay()) return ASSERTDIALOG_CANNOTSHOW;

	TCHAR szMessage[4096];
	// An overlong expression is cut to fit, still with its terminator.
	snprintf(szMessage, sizeof(szMessage), "Assertion Failed!\n\nFile: %s\nLine: %d\nExpression: %s", a_szFile,
	         a_iLine, a_szExpression);

	const SDL_MessageBoxButtonData aButtons[] = {
		{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ASSERTDIALOG_DEBUG, "Debug"},
		{SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ASSERTDIALOG_IGNORE, "Ignore"},
		{0, ASSERTDIALOG_QUIT, "Quit"},
	};
	SDL_MessageBoxData oBox{};
	oBox.flags = SDL_MESSAGEBOX_ERROR;
	oBox.title = "Varen : Assertion Failed!";
	oBox.message = szMessage;
	oBox.numbuttons = TINT(TARRAYSIZE(aButtons));
	oBox.buttons = aButtons;

	TINT iButton = ASSERTDIALOG_CANNOTSHOW;
	if (SDL_ShowMessageBox(&oBox, &iButton) != 0) return ASSERTDIALOG_CANNOTSHOW;
	// Closing the box without a button counts as Ignore.
	return iButton == ASSERTDIALOG_CANNOTSHOW ? ASSERTDIALOG_IGNORE : iButton;
}

AssertionDialogFunc SetAssertionDialogOverride(AssertionDialogFunc a_fnDialog)
{
	return __atomic_exchange_n(&s_fnDialogOverride, a_fnDialog, __ATOMIC_ACQ_REL);
}

} // namespace Win32
