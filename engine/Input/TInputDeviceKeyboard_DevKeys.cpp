// The developer key schedule ("-devkeys "): key presses read from the command line and played
// into the keyboard. Keys before the first mark count wall-clock seconds since the process
// started; a mark ("@Name") makes the keys after it wait until the game state or UI scene of
// that name becomes active, and count the game's own seconds (the frame steps) from then, so
// that a slower machine changes how long a run takes, not what it sees. While it waits for a
// mark the schedule says which, and for how long, on the game's clock. An entry named
// "PAD_<button>" presses that button of the developer pad, the game controller a run started
// with "-devpad" has plugged in, so that a second device can take part in a run. With
// "-devendafter <seconds>" the program asks itself to quit, as a close of the window does, that
// many of the game's seconds after its schedule has played out (it waits for its last mark), so
// that a run ends at the same frame however fast the machine plays it.

#include "engine/Input/TInputDeviceKeyboard.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/Varen/TUtil.h"
#include "platform/input/InputBackend.h"
#include "platform/win32/Win32Debug.h"
#include "platform/win32/Win32Window.h"

namespace Varen {

namespace {

constexpr TFLOAT DEVKEY_DEFAULT_HOLD = 0.2f;

struct DevPadButtonName
{
	const TCHAR* m_szName;
	TUINT16 m_uiButton;
};

constexpr DevPadButtonName s_aDevPadButtonNames[] = {
	{"PAD_A", Input::XINPUT_GAMEPAD_A},
	{"PAD_B", Input::XINPUT_GAMEPAD_B},
	{"PAD_X", Input::XINPUT_GAMEPAD_X},
	{"PAD_Y", Input::XINPUT_GAMEPAD_Y},
	{"PAD_UP", Input::XINPUT_GAMEPAD_DPAD_UP},
	{"PAD_DOWN", Input::XINPUT_GAMEPAD_DPAD_DOWN},
	{"PAD_LEFT", Input::XINPUT_GAMEPAD_DPAD_LEFT},
	{"PAD_RIGHT", Input::XINPUT_GAMEPAD_DPAD_RIGHT},
	{"PAD_START", Input::XINPUT_GAMEPAD_START},
	{"PAD_BACK", Input::XINPUT_GAMEPAD_BACK},
	{"PAD_LB", Input::XINPUT_GAMEPAD_LEFT_SHOULDER},
	{"PAD_RB", Input::XINPUT_GAMEPAD_RIGHT_SHOULDER},
};

// The developer pad's button of that name, in any case; 0 for none.
TUINT16 FindDevPadButton(const TCHAR* a_szName)
{
	for (const DevPadButtonName& rName : s_aDevPadButtonNames)
		if (strcasecmp(rName.m_szName, a_szName) == 0)
			return rName.m_uiButton;
	return 0;
}

const TCHAR* GetDevPadButtonName(TUINT16 a_uiButton)
{
	for (const DevPadButtonName& rName : s_aDevPadButtonNames)
		if (rName.m_uiButton == a_uiButton)
			return rName.m_szName;
	return "PAD_?";
}

TBOOL IsDevKeyEntryEnd(TCHAR a_c) { return a_c == '\0' || a_c == ' ' || a_c == '"'; }

// Copies the name that starts the entry (up to ':', ',' or the entry's end) and returns where
// it stopped.
const TCHAR* ReadDevKeyName(const TCHAR* a_pcText, TCHAR (&a_rszName)[TInputDeviceKeyboard::DEVKEY_NAME_LENGTH + 1])
{
	TINT iLength = 0;
	const TCHAR* p = a_pcText;
	for (; !IsDevKeyEntryEnd(*p) && *p != ':' && *p != ','; p++)
		if (iLength < TInputDeviceKeyboard::DEVKEY_NAME_LENGTH)
			a_rszName[iLength++] = *p;
	a_rszName[iLength] = '\0';
	return p;
}

const TCHAR* SkipDevKeyEntry(const TCHAR* p)
{
	while (!IsDevKeyEntryEnd(*p) && *p != ',')
		p++;
	return *p == ',' ? p + 1 : p;
}

void LogDevKeys(TINT a_iLevel, const TCHAR* a_szFormat, ...) TFORMAT(2, 3);

// Schedule lines are flushed at once, so that a watcher of the log sees the run as it goes.
void LogDevKeys(TINT a_iLevel, const TCHAR* a_szFormat, ...)
{
	TCHAR szLine[160];
	va_list vargs;
	va_start(vargs, a_szFormat);
	std::vsnprintf(szLine, sizeof(szLine), a_szFormat, vargs);
	va_end(vargs);
	TUtil::Log(a_iLevel, "%s", szLine);
	TUtil::FlushLog();
}

// The game's seconds of "-devendafter <seconds>"; negative without it or with no such number.
TFLOAT ReadDevKeyEndAfter(const TCHAR* a_szCommandLine)
{
	constexpr const TCHAR* szSwitch = "-devendafter ";
	const TCHAR* p = a_szCommandLine != TNULL ? std::strstr(a_szCommandLine, szSwitch) : TNULL;
	if (p == TNULL)
		return -1.0f;
	p += std::strlen(szSwitch);
	TCHAR* pEnd;
	const TFLOAT fSeconds = std::strtof(p, &pEnd);
	if (pEnd == p || !std::isfinite(fSeconds) || fSeconds < 0.0f) {
		LogDevKeys(TUtil::LOGLEVEL_WARNING, "[devkeys] -devendafter wants the game's seconds, 0 or more: the run does not end itself\n");
		return -1.0f;
	}
	return fSeconds;
}

} // namespace

TInputDeviceKeyboard::DevKeyEntry TInputDeviceKeyboard::s_aDevKeys[DEVKEY_MAX_ENTRIES];
TINT TInputDeviceKeyboard::s_iDevKeyCount = -1;
TInputDeviceKeyboard::DevKeyMark TInputDeviceKeyboard::s_aDevKeyMarks[DEVKEY_MAX_MARKS + 1];
TINT TInputDeviceKeyboard::s_iDevKeyMarkCount = 0;
TFLOAT TInputDeviceKeyboard::s_fDevKeyGameSeconds = 0.0f;
TINT TInputDeviceKeyboard::s_iDevKeyWaitMark = 0;
TFLOAT TInputDeviceKeyboard::s_fDevKeyWaitStart = 0.0f;
TFLOAT TInputDeviceKeyboard::s_fDevKeyWaitReported = 0.0f;
TFLOAT TInputDeviceKeyboard::s_fDevKeyEndAfter = -1.0f;
TBOOL TInputDeviceKeyboard::s_bDevKeyEnded = TFALSE;
TInputDeviceKeyboard::QueuedKey TInputDeviceKeyboard::s_aDevKeyQueue[DEVKEY_MAX_QUEUED];
TINT TInputDeviceKeyboard::s_iDevKeyQueued = 0;
TBOOL TInputDeviceKeyboard::s_bDevKeyMode = TFALSE;

const TCHAR* TInputDeviceKeyboard::ParseDevKeyEntry(const TCHAR* a_pcText)
{
	TCHAR szName[DEVKEY_NAME_LENGTH + 1];
	const TCHAR* p = ReadDevKeyName(a_pcText, szName);
	if (s_iDevKeyCount >= DEVKEY_MAX_ENTRIES) {
		LogDevKeys(TUtil::LOGLEVEL_WARNING, "[devkeys] key '%s' not kept (at most %d): the entries from it on are left out\n",
		           szName, TINT(DEVKEY_MAX_ENTRIES));
		return TNULL;
	}

	TFLOAT fPress = 0.0f;
	TFLOAT fRelease = -1.0f;
	if (*p == ':') {
		TCHAR* pEnd;
		fPress = std::strtof(p + 1, &pEnd);
		p = pEnd;
		if (*p == '-') {
			fRelease = std::strtof(p + 1, &pEnd);
			p = pEnd;
		}
	}
	if (fPress > fRelease)
		fRelease = fPress + DEVKEY_DEFAULT_HOLD;

	const TUINT16 uiPadButton = FindDevPadButton(szName);
	const TINT iCode = uiPadButton != 0 ? 0 : FindKeyByName(szName);
	if (iCode != 0 || uiPadButton != 0) {
		DevKeyEntry& rEntry = s_aDevKeys[s_iDevKeyCount++];
		rEntry = {iCode, uiPadButton, fPress, fRelease, 0, s_iDevKeyMarkCount - 1};
		LogDevKeys(TUtil::LOGLEVEL_INFO, "[devkeys] %s (0x%x) from %.2f to %.2f\n", GetDevKeyEntryName(rEntry),
		           iCode != 0 ? iCode : TINT(uiPadButton), double(fPress), double(fRelease));
	}
	else
		LogDevKeys(TUtil::LOGLEVEL_WARNING, "[devkeys] no keyboard key or pad button called %s\n", szName);
	return SkipDevKeyEntry(p);
}

const TCHAR* TInputDeviceKeyboard::ParseDevKeyMark(const TCHAR* a_pcText)
{
	TCHAR szName[DEVKEY_NAME_LENGTH + 1];
	const TCHAR* p = ReadDevKeyName(a_pcText + 1, szName);
	// Keys after a mark that cannot be kept would play at the wrong time: the reading stops.
	if (szName[0] == '\0' || s_iDevKeyMarkCount > DEVKEY_MAX_MARKS) {
		LogDevKeys(TUtil::LOGLEVEL_WARNING, "[devkeys] mark '%s' not kept (at most %d, each named): the keys from it on are left out\n",
		           szName, TINT(DEVKEY_MAX_MARKS));
		return TNULL;
	}
	DevKeyMark& rMark = s_aDevKeyMarks[s_iDevKeyMarkCount++];
	std::strcpy(rMark.m_szName, szName);
	rMark.m_bReached = TFALSE;
	rMark.m_fGameSeconds = 0.0f;
	LogDevKeys(TUtil::LOGLEVEL_INFO, "[devkeys] then wait for %s\n", szName);
	return SkipDevKeyEntry(p);
}

void TInputDeviceKeyboard::ReadDevKeys()
{
	s_iDevKeyCount = 0;
	s_iDevKeyMarkCount = 1;
	s_aDevKeyMarks[0] = {"", TTRUE, 0.0f};
	const TCHAR* szCommandLine = Win32::GetCommandLineA();
	s_fDevKeyEndAfter = ReadDevKeyEndAfter(szCommandLine);
	const TCHAR* p = szCommandLine != TNULL ? std::strstr(szCommandLine, "-devkeys ") : TNULL;
	if (p == TNULL)
		return;
	p += std::strlen("-devkeys ");
	while (*p == '"')
		p++;
	while (p != TNULL && !IsDevKeyEntryEnd(*p))
		p = *p == '@' ? ParseDevKeyMark(p) : ParseDevKeyEntry(p);
	// A schedule of marks alone keys nothing, but its marks count the game's time.
	if (s_iDevKeyCount > 0 || s_iDevKeyMarkCount > 1)
		s_bDevKeyMode = TTRUE;
}

void TInputDeviceKeyboard::UpdateDevKeys(TFLOAT a_fDeltaTime)
{
	if (s_iDevKeyCount < 0)
		ReadDevKeys();
	if (s_iDevKeyCount == 0 && s_iDevKeyMarkCount <= 1)
		return;
	// Written so that a NaN adds nothing.
	if (a_fDeltaTime > 0.0f && std::isfinite(a_fDeltaTime))
		s_fDevKeyGameSeconds += a_fDeltaTime;
	const TFLOAT fNow = GetProcessSeconds();
	for (TINT i = 0; i < s_iDevKeyCount; i++) {
		DevKeyEntry& rEntry = s_aDevKeys[i];
		const DevKeyMark& rMark = s_aDevKeyMarks[rEntry.m_iMark];
		// Entries are in mark order: none after one still waiting is due.
		if (!rMark.m_bReached)
			break;
		const TFLOAT fTime = rEntry.m_iMark == 0 ? fNow : s_fDevKeyGameSeconds - rMark.m_fGameSeconds;
		if (rEntry.m_iState == 0 && fTime >= rEntry.m_fPressTime)
			PlayDevKeyEntry(rEntry, TTRUE, fNow);
		else if (rEntry.m_iState == 1 && fTime >= rEntry.m_fReleaseTime)
			PlayDevKeyEntry(rEntry, TFALSE, fNow);
	}
	ReportDevKeyWait(fNow);
}

TBOOL TInputDeviceKeyboard::IsDevKeyMarkListening(TINT a_iMark)
{
	if (!s_aDevKeyMarks[a_iMark - 1].m_bReached)
		return TFALSE;
	for (TINT i = 0; i < s_iDevKeyCount && s_aDevKeys[i].m_iMark < a_iMark; i++)
		if (s_aDevKeys[i].m_iState == 0)
			return TFALSE;
	return TTRUE;
}

void TInputDeviceKeyboard::ReleaseDevKeysBefore(TINT a_iMark, TFLOAT a_fNow)
{
	for (TINT i = 0; i < s_iDevKeyCount && s_aDevKeys[i].m_iMark < a_iMark; i++)
		if (s_aDevKeys[i].m_iState == 1)
			PlayDevKeyEntry(s_aDevKeys[i], TFALSE, a_fNow);
}

const TCHAR* TInputDeviceKeyboard::GetDevKeyEntryName(const DevKeyEntry& a_rEntry)
{
	return a_rEntry.m_iCode != 0 ? GetKeyCodeName(a_rEntry.m_iCode) : GetDevPadButtonName(a_rEntry.m_uiPadButton);
}

void TInputDeviceKeyboard::PlayDevKeyEntry(DevKeyEntry& a_rEntry, TBOOL a_bDown, TFLOAT a_fNow)
{
	a_rEntry.m_iState = a_bDown ? 1 : 2;
	if (a_rEntry.m_iCode != 0)
		QueueDevKey(a_rEntry.m_iCode, a_bDown);
	// A run with "-devpad" whose pad could not be plugged in was told so once, as the input started.
	else if (!Input::SetDevPadButton(a_rEntry.m_uiPadButton, a_bDown) && a_bDown && !TUtil::HasCommandLineSwitch("-devpad"))
		LogDevKeys(TUtil::LOGLEVEL_WARNING, "[devkeys] %s: no developer pad (the run needs -devpad)\n",
		           GetDevKeyEntryName(a_rEntry));
	LogDevKeys(TUtil::LOGLEVEL_INFO, "[devkeys] %s %s at %.2f\n", GetDevKeyEntryName(a_rEntry), a_bDown ? "down" : "up",
	           double(a_fNow));
}

TINT TInputDeviceKeyboard::NextDevKeyMark()
{
	TINT iMark = 1;
	while (iMark < s_iDevKeyMarkCount && s_aDevKeyMarks[iMark].m_bReached)
		iMark++;
	return iMark;
}

void TInputDeviceKeyboard::ReportDevKeyWait(TFLOAT a_fNow)
{
	const TINT iMark = NextDevKeyMark();
	if (iMark >= s_iDevKeyMarkCount || !IsDevKeyMarkListening(iMark))
		return;
	const TCHAR* szMark = s_aDevKeyMarks[iMark].m_szName;
	if (s_iDevKeyWaitMark != iMark) {
		s_iDevKeyWaitMark = iMark;
		s_fDevKeyWaitStart = s_fDevKeyGameSeconds;
		s_fDevKeyWaitReported = 0.0f;
		LogDevKeys(TUtil::LOGLEVEL_INFO, "[devkeys] waiting for %s at %.2f (game %.2f)\n", szMark, double(a_fNow),
		           double(s_fDevKeyGameSeconds));
		return;
	}
	const TFLOAT fWaited = s_fDevKeyGameSeconds - s_fDevKeyWaitStart;
	// The run's end ("-devendafter") is reported as a wait, so that its reader sees how long it was.
	const TBOOL bEnd = !s_bDevKeyEnded && iMark == s_iDevKeyMarkCount - 1 && s_fDevKeyEndAfter >= 0.0f &&
	                   fWaited >= s_fDevKeyEndAfter;
	if (!bEnd && fWaited < s_fDevKeyWaitReported + DEVKEY_WAIT_REPORT_SECONDS)
		return;
	s_fDevKeyWaitReported = std::floor(fWaited / DEVKEY_WAIT_REPORT_SECONDS) * DEVKEY_WAIT_REPORT_SECONDS;
	LogDevKeys(TUtil::LOGLEVEL_INFO, "[devkeys] still waiting for %s at %.2f (game %.2f): %.2f game seconds\n", szMark,
	           double(a_fNow), double(s_fDevKeyGameSeconds), double(fWaited));
	if (bEnd)
		EndDevKeyRun(fWaited);
}

void TInputDeviceKeyboard::EndDevKeyRun(TFLOAT a_fWaited)
{
	s_bDevKeyEnded = TTRUE;
	LogDevKeys(TUtil::LOGLEVEL_INFO, "[devkeys] the schedule played out %.2f game seconds ago: quit (game %.2f)\n",
	           double(a_fWaited), double(s_fDevKeyGameSeconds));
	Win32::PostQuitMessage(0);
}

void TInputDeviceKeyboard::NoteDevMark(const TCHAR* a_szName)
{
	if (s_iDevKeyCount < 0)
		ReadDevKeys();
	if (a_szName == TNULL)
		return;
	// Only the first mark not reached yet can be: the next one waits for a later note.
	const TINT iMark = NextDevKeyMark();
	const TFLOAT fNow = GetProcessSeconds();
	if (iMark >= s_iDevKeyMarkCount || strcasecmp(s_aDevKeyMarks[iMark].m_szName, a_szName) != 0 ||
	    !IsDevKeyMarkListening(iMark)) {
		// The names a schedule could wait for, for the person writing one.
		if (s_bDevKeyMode)
			LogDevKeys(TUtil::LOGLEVEL_INFO, "[devkeys] mark %s at %.2f (game %.2f)\n", a_szName, double(fNow),
			           double(s_fDevKeyGameSeconds));
		return;
	}
	ReleaseDevKeysBefore(iMark, fNow);
	DevKeyMark& rMark = s_aDevKeyMarks[iMark];
	rMark.m_bReached = TTRUE;
	rMark.m_fGameSeconds = s_fDevKeyGameSeconds;
	LogDevKeys(TUtil::LOGLEVEL_INFO, "[devkeys] %s reached at %.2f (game %.2f)\n", rMark.m_szName, double(fNow),
	           double(s_fDevKeyGameSeconds));
	// A mark that follows at once, with no key between, is waited for from now.
	ReportDevKeyWait(fNow);
}

void TInputDeviceKeyboard::QueueDevKey(TINT a_iCode, TBOOL a_bDown)
{
	s_bDevKeyMode = TTRUE;
	if (s_iDevKeyQueued < DEVKEY_MAX_QUEUED)
		s_aDevKeyQueue[s_iDevKeyQueued++] = {a_iCode, a_bDown};
}

TINT TInputDeviceKeyboard::TakeDevKeyQueue(QueuedKey* a_pOut)
{
	TINT iCount = s_iDevKeyQueued;
	std::memcpy(a_pOut, s_aDevKeyQueue, sizeof(QueuedKey) * size_t(iCount));
	s_iDevKeyQueued = 0;
	return iCount;
}

TFLOAT TInputDeviceKeyboard::GetProcessSeconds()
{
	TFLOAT fSeconds = 0.0f;
	if (!Input::GetProcessSeconds(&fSeconds))
		return 0.0f;
	return fSeconds;
}

void TInputDeviceKeyboard::ResetDevKeys()
{
	s_iDevKeyCount = -1;
	s_iDevKeyMarkCount = 0;
	s_fDevKeyGameSeconds = 0.0f;
	s_iDevKeyWaitMark = 0;
	s_fDevKeyEndAfter = -1.0f;
	s_bDevKeyEnded = TFALSE;
	s_iDevKeyQueued = 0;
	s_bDevKeyMode = TFALSE;
}

} // namespace Varen
