/*
 * Turns a DirectInput keyboard into engine key events and answers which keys are down. Two
 * 256-byte snapshots indexed by scan code hold the state, and a table of runs converts between
 * scan codes and engine codes. Update marks the state usable, then ProcessEvents throws
 * differences left by RefreshState, key repeats, queued developer keys and the device's buffered
 * items, with presses and releases going through HandleKey. Initialise must come before Acquire,
 * because it stores the device that the other methods use.
 */
#include "engine/Input/TInputDXDeviceKeyboard.h"

#include <cstring>

#include "engine/Input/TInputInterface.h"
#include "engine/Varen/TEvent.h"
#include "platform/input/InputBackend.h"

namespace Varen {

TDEFINE_CLASS(TInputDXDeviceKeyboard, TInputDeviceKeyboard);

namespace {

// Key codes from 0x20058 on with their scan codes; below that, code = 0x20004 + scan code.
struct CodeRun
{
	TINT m_iFirstCode;
	TINT m_iFirstScanCode;
	TINT m_iCount;
};

// Engine codes run without a gap from 0x20005 to 0x2007F while scan codes jump, so a new run must
// overlap no other on either side or the two lookups stop being inverses.
constexpr CodeRun s_aCodeRuns[] = {
	{0x20005, 0x01, 0x53}, {0x20058, 0x57, 2}, {0x2005A, 0x64, 3}, {0x2005D, 0x70, 1}, {0x2005E, 0x79, 1},
	{0x2005F, 0x7B, 1},    {0x20060, 0x7D, 1}, {0x20061, 0x8D, 1}, {0x20062, 0x90, 8}, {0x2006A, 0x9C, 2},
	{0x2006C, 0xB3, 1},    {0x2006D, 0xB5, 1}, {0x2006E, 0xB7, 2}, {0x20070, 0xC7, 1}, {0x20071, 0xC5, 1},
	{0x20072, 0xC8, 2},    {0x20074, 0xCB, 1}, {0x20075, 0xCD, 1}, {0x20076, 0xCF, 5}, {0x2007B, 0xDB, 5},
};

constexpr TINT SCAN_LSHIFT = 0x2A;
constexpr TINT SCAN_RSHIFT = 0x36;
constexpr TINT SCAN_LCONTROL = 0x1D;
constexpr TINT SCAN_RCONTROL = 0x9D;
constexpr TINT SCAN_LMENU = 0x38;
constexpr TINT SCAN_RMENU = 0xB8;

struct KeyText
{
	TINT m_iCode;
	TCHAR m_cPlain;
	TCHAR m_cShifted; // 0: none
};

// One US layout, independent of the system's.
constexpr KeyText s_aKeyTexts[] = {
	{0x20006, '1', '!'}, {0x20007, '2', '@'}, {0x20008, '3', '#'}, {0x20009, '4', '$'}, {0x2000A, '5', '%'},
	{0x2000B, '6', '^'}, {0x2000C, '7', '&'}, {0x2000D, '8', '*'}, {0x2000E, '9', '('}, {0x2000F, '0', ')'},
	{0x20010, '-', '_'}, {0x20011, '=', '+'}, {0x20014, 'q', 'Q'}, {0x20015, 'w', 'W'}, {0x20016, 'e', 'E'},
	{0x20017, 'r', 'R'}, {0x20018, 't', 'T'}, {0x20019, 'y', 'Y'}, {0x2001A, 'u', 'U'}, {0x2001B, 'i', 'I'},
	{0x2001C, 'o', 'O'}, {0x2001D, 'p', 'P'}, {0x2001E, '[', '{'}, {0x2001F, ']', '}'}, {0x20022, 'a', 'A'},
	{0x20023, 's', 'S'}, {0x20024, 'd', 'D'}, {0x20025, 'f', 'F'}, {0x20026, 'g', 'G'}, {0x20027, 'h', 'H'},
	{0x20028, 'j', 'J'}, {0x20029, 'k', 'K'}, {0x2002A, 'l', 'L'}, {0x2002B, ';', ';'}, {0x2002C, '\'', 0},
	{0x2002D, '`', '~'}, {0x2002F, '\\', '|'}, {0x20030, 'z', 'Z'}, {0x20031, 'x', 'X'}, {0x20032, 'c', 'C'},
	{0x20033, 'v', 'V'}, {0x20034, 'b', 'B'}, {0x20035, 'n', 'N'}, {0x20036, 'm', 'M'}, {0x20037, ',', '<'},
	{0x20038, '.', '>'}, {0x20039, '/', '?'}, {0x2003B, '*', '*'}, {0x2003D, ' ', ' '},
};

// One character and its terminator, shared by all keyboards: the next GetKeyText call overwrites
// the text an earlier caller still points at.
TWCHAR s_wszKeyText[2];

} // namespace

TInputDXDeviceKeyboard::TInputDXDeviceKeyboard()
    : m_pCurrent(m_aBuffers[0]), m_pPrevious(m_aBuffers[1]), m_aKeys{}, m_bStateValid(TFALSE), m_oInstance(),
      m_oCaps(), m_poDXInputDevice(TNULL), m_bComparePending(TFALSE)
{
	std::memset(m_aBuffers, 0, sizeof(m_aBuffers));
	for (KeyInfo& rKey : m_aKeys)
		rKey.m_iScanCode = -1;
}

TInputDXDeviceKeyboard::~TInputDXDeviceKeyboard()
{
	Release();
	FreeKeyNames();
}

void TInputDXDeviceKeyboard::FreeKeyNames()
{
	for (KeyInfo& rKey : m_aKeys) {
		delete[] rKey.m_wszName;
		rKey.m_wszName = TNULL;
	}
}

// Scan code 0xC9 lies one past the start of the run {0x20072, 0xC8, 2} and gives 0x20073; 0xCA
// lies in no run and gives 0.
TINT TInputDXDeviceKeyboard::ScanCodeToCode(TINT a_iScanCode)
{
	for (const CodeRun& rRun : s_aCodeRuns)
		if (a_iScanCode >= rRun.m_iFirstScanCode && a_iScanCode < rRun.m_iFirstScanCode + rRun.m_iCount)
			return rRun.m_iFirstCode + (a_iScanCode - rRun.m_iFirstScanCode);
	return 0;
}

TINT TInputDXDeviceKeyboard::CodeToScanCode(TINT a_iCode)
{
	for (const CodeRun& rRun : s_aCodeRuns)
		if (a_iCode >= rRun.m_iFirstCode && a_iCode < rRun.m_iFirstCode + rRun.m_iCount)
			return rRun.m_iFirstScanCode + (a_iCode - rRun.m_iFirstCode);
	return 0;
}

// Takes over the caller's reference to the device once both pointers pass the check. A later
// failure keeps it stored, so the caller deletes the keyboard and must not release the device as
// well.
TBOOL TInputDXDeviceKeyboard::Initialise(void* a_hWindow, const Input::DIDEVICEINSTANCEA* a_poDXDeviceInstance,
                                         Input::IDirectInputDevice8A* a_poDXInputDevice)
{
	TASSERT(a_poDXDeviceInstance != NULL);
	TASSERT(a_poDXInputDevice != NULL);
	if (a_poDXDeviceInstance == TNULL || a_poDXInputDevice == TNULL)
		return TFALSE;
	ResetState();
	Release();
	m_oInstance = *a_poDXDeviceInstance;
	m_poDXInputDevice = a_poDXInputDevice;
	m_oCaps.dwSize = sizeof(Input::DIDEVCAPS);
	m_poDXInputDevice->GetCapabilities(&m_oCaps);
	if (!Input::DI_SUCCEEDED(m_poDXInputDevice->SetDataFormat(Input::DATAFORMAT_KEYBOARD)))
		return TFALSE;
	if (a_hWindow != TNULL &&
	    !Input::DI_SUCCEEDED(m_poDXInputDevice->SetCooperativeLevel(a_hWindow, Input::DISCL_NONEXCLUSIVE | Input::DISCL_FOREGROUND)))
		return TFALSE;
	m_bStateValid = TFALSE;
	m_poDXInputDevice->EnumKeys(EnumKeyCallback, this);
	return TTRUE;
}

// Runs once for each key EnumKeys reports, with the keyboard as user data. It returns true even
// for a key it skips, because false would end the enumeration.
TBOOL TInputDXDeviceKeyboard::EnumKeyCallback(const Input::DIKEYOBJECT* a_pKey, void* a_pUserData)
{
	TInputDXDeviceKeyboard* pKeyboard = static_cast<TInputDXDeviceKeyboard*>(a_pUserData);
	TINT iCode = ScanCodeToCode(TINT(a_pKey->dwScanCode));
	if (iCode < FIRST_CODE || iCode > LAST_CODE)
		return TTRUE;
	KeyInfo& rKey = pKeyboard->m_aKeys[iCode - FIRST_CODE];
	// A second enumeration replaces the name, so the old one is freed first.
	delete[] rKey.m_wszName;
	size_t uiLength = a_pKey->szName != TNULL ? std::strlen(a_pKey->szName) : 0;
	rKey.m_wszName = new TWCHAR[uiLength + 1];
	// The cast through TUINT8 keeps a byte such as 0xE9 at 0x00E9; a signed char would be
	// sign-extended instead.
	for (size_t i = 0; i < uiLength; i++)
		rKey.m_wszName[i] = TWCHAR(TUINT8(a_pKey->szName[i]));
	rKey.m_wszName[uiLength] = 0;
	TUINT32 uiScanCode = 0;
	rKey.m_iScanCode =
	    Input::DI_SUCCEEDED(pKeyboard->m_poDXInputDevice->GetKeyScanCode(a_pKey->dwInstance, &uiScanCode)) ? TINT(uiScanCode) : -1;
	return TTRUE;
}

TBOOL TInputDXDeviceKeyboard::Acquire()
{
	// Validity is dropped first, so a failed acquire leaves the keyboard unreadable outside
	// developer key mode. A device that was already acquired gets no refresh and becomes readable
	// again at the next Update.
	m_bStateValid = TFALSE;
	TBOOL bNewlyAcquired;
	if (!AcquireDXDevice(m_poDXInputDevice, bNewlyAcquired)) return TFALSE;
	if (bNewlyAcquired) RefreshState();
	return TTRUE;
}

TBOOL TInputDXDeviceKeyboard::Unacquire()
{
	m_bStateValid = TFALSE;
	SetAcquired(TFALSE);
	return m_poDXInputDevice != TNULL && Input::DI_SUCCEEDED(m_poDXInputDevice->Unacquire());
}

void TInputDXDeviceKeyboard::Release()
{
	if (m_poDXInputDevice != TNULL)
		m_poDXInputDevice->Release();
	m_poDXInputDevice = TNULL;
}

// Reads no keys: it lifts the invalid mark for an acquired device, and ProcessEvents then finds
// out whether reading works.
TBOOL TInputDXDeviceKeyboard::Update(TFLOAT)
{
	if (IsAcquired())
		m_bStateValid = TTRUE;
	return IsAcquired();
}

TBOOL TInputDXDeviceKeyboard::Flush()
{
	if (!IsAcquired())
		return TFALSE;
	// With a null buffer, a count of 0xFFFFFFFF tells DirectInput to empty its whole queue.
	TUINT32 uiCount = 0xFFFFFFFFu;
	if (!Input::DI_SUCCEEDED(m_poDXInputDevice->GetDeviceData(TNULL, &uiCount))) {
		m_bStateValid = TFALSE;
		return TFALSE;
	}
	RefreshState();
	return TTRUE;
}

// Makes the last snapshot the previous one and reads a fresh one over the older buffer. The null
// read then discards up to 32 queued items, whose changes the snapshot already holds and
// ProcessEvents would otherwise report twice.
void TInputDXDeviceKeyboard::RefreshState()
{
	if (!IsAcquired())
		return;
	TUINT8* pSwap = m_pCurrent;
	m_pCurrent = m_pPrevious;
	m_pPrevious = pSwap;
	TUINT32 uiCount = BUFFER_ITEMS;
	if (Input::DI_SUCCEEDED(m_poDXInputDevice->Poll()) &&
	    Input::DI_SUCCEEDED(m_poDXInputDevice->GetDeviceState(256, m_pCurrent)) &&
	    Input::DI_SUCCEEDED(m_poDXInputDevice->GetDeviceData(TNULL, &uiCount))) {
		// Asks ProcessEvents to throw the differences as events, such as a key released while the
		// device was not acquired.
		m_bComparePending = TTRUE;
		m_bStateValid = TTRUE;
		return;
	}
	m_bStateValid = TFALSE;
}

TBOOL TInputDXDeviceKeyboard::ResetState()
{
	std::memset(m_aBuffers, 0, sizeof(m_aBuffers));
	m_pCurrent = m_aBuffers[0];
	m_pPrevious = m_aBuffers[1];
	return TTRUE;
}

TBOOL TInputDXDeviceKeyboard::Shutdown()
{
	Release();
	return TTRUE;
}

void TInputDXDeviceKeyboard::ClearCurrentState() { std::memset(m_pCurrent, 0, 256); }

const TWCHAR* TInputDXDeviceKeyboard::GetKeyName(TINT a_iCode) const
{
	if (a_iCode < FIRST_CODE || a_iCode > LAST_CODE)
		return TNULL;
	return m_aKeys[a_iCode - FIRST_CODE].m_wszName;
}

// Sends queued developer keys through HandleKey in the form of device input, so that they change
// the snapshots and throw events like real presses.
TINT TInputDXDeviceKeyboard::PlayDevKeys(TEvent* a_pEmitter)
{
	QueuedKey aQueue[DEVKEY_MAX_QUEUED];
	TINT iQueued = TakeDevKeyQueue(aQueue);
	TINT iCount = 0;
	for (TINT i = 0; i < iQueued; i++)
		if (HandleKey(a_pEmitter, CodeToScanCode(aQueue[i].m_iCode), aQueue[i].m_bDown ? 0x80 : 0))
			iCount++;
	return iCount;
}

TINT TInputDXDeviceKeyboard::ProcessEvents(TEvent* a_pEmitter, TFLOAT a_fDeltaTime)
{
	UpdateDevKeys(a_fDeltaTime);
	if (IsDevKeyModeOn()) {
		if (!m_bStateValid) {
			TINT iCount = UpdateRepeats(a_pEmitter, a_fDeltaTime) + ProcessVirtualKeys(a_pEmitter, a_fDeltaTime);
			iCount += PlayDevKeys(a_pEmitter);
			UpdateDirectionalStick();
			return iCount;
		}
	}
	if (!m_bStateValid)
		return 0;

	if (m_bComparePending) {
		for (TINT iScanCode = 0; iScanCode < 256; iScanCode++)
			if (m_pCurrent[iScanCode] != m_pPrevious[iScanCode])
				HandleKey(a_pEmitter, iScanCode, m_pCurrent[iScanCode]);
		// HandleKey leaves the two snapshots different for each key it reports, so the flag must
		// be cleared or the same events would come again next frame.
		m_bComparePending = TFALSE;
	}

	Input::DIDEVICEOBJECTDATA aItems[BUFFER_ITEMS];
	TUINT32 uiCount = BUFFER_ITEMS;
	// On a failed read this frame ends without buffered items; reacquiring takes a new snapshot,
	// and the next call throws what changed meanwhile.
	if (!Input::DI_SUCCEEDED(m_poDXInputDevice->GetDeviceData(aItems, &uiCount))) {
		m_bStateValid = TFALSE;
		Unacquire();
		Acquire();
		return 0;
	}
	TINT iCount = UpdateRepeats(a_pEmitter, a_fDeltaTime) + ProcessVirtualKeys(a_pEmitter, a_fDeltaTime);
	// Presses of this frame come after the repeats, so a repeat they start waits its whole first delay.
	if (IsDevKeyModeOn())
		PlayDevKeys(a_pEmitter);
	for (TUINT32 i = 0; i < uiCount && i < BUFFER_ITEMS; i++)
		if (HandleKey(a_pEmitter, TINT(aItems[i].dwOfs), TUINT8(aItems[i].dwData & 0xFF)))
			iCount++;
	UpdateDirectionalStick();
	return iCount;
}

// Writes the snapshots before throwing, so a listener that asks IsDown sees the new state.
// Previous becomes the opposite of current: a press stores 0x80 and 0, a release 0 and 0x80, so
// WasDown tells the state before the key's last change, not that of the last frame.
TBOOL TInputDXDeviceKeyboard::HandleKey(TEvent* a_pEmitter, TINT a_iScanCode, TUINT8 a_uiState)
{
	if (a_iScanCode < 0 || a_iScanCode > 255)
		return TFALSE;
	TINT iCode = ScanCodeToCode(a_iScanCode);
	// Alt+Tab belongs to the system's task switch; returning here leaves snapshots and listeners
	// untouched.
	if (iCode == KEY_TAB && IsAltDown())
		return TFALSE;
	if ((a_uiState & 0x80) != 0) {
		m_pCurrent[a_iScanCode] = 0x80;
		m_pPrevious[a_iScanCode] = 0;
		TInputInterface::InputEvent oEvent(this, iCode, TInputInterface::EVENT_TYPE_GONE_DOWN, GetKeyText(iCode));
		a_pEmitter->Throw(&oEvent);
	}
	else {
		m_pCurrent[a_iScanCode] = 0;
		m_pPrevious[a_iScanCode] = 0x80;
		TInputInterface::InputEvent oEvent(this, iCode, TInputInterface::EVENT_TYPE_GONE_UP);
		a_pEmitter->Throw(&oEvent);
	}
	return TTRUE;
}

TBOOL TInputDXDeviceKeyboard::IsScanCodeDown(const TUINT8* a_pSnapshot, TINT a_iScanCode) const
{
	// Zero is refused because CodeToScanCode returns it for an unknown code, which must read as
	// up.
	return a_iScanCode > 0 && a_iScanCode < 256 && (a_pSnapshot[a_iScanCode] & 0x80) != 0;
}

TBOOL TInputDXDeviceKeyboard::IsPairDown(const TUINT8* a_pSnapshot, TINT a_iLeft, TINT a_iRight) const
{
	return IsScanCodeDown(a_pSnapshot, a_iLeft) || IsScanCodeDown(a_pSnapshot, a_iRight);
}

TBOOL TInputDXDeviceKeyboard::IsShiftDown() const { return IsPairDown(m_pCurrent, SCAN_LSHIFT, SCAN_RSHIFT); }
TBOOL TInputDXDeviceKeyboard::IsControlDown() const { return IsPairDown(m_pCurrent, SCAN_LCONTROL, SCAN_RCONTROL); }
TBOOL TInputDXDeviceKeyboard::IsAltDown() const { return IsPairDown(m_pCurrent, SCAN_LMENU, SCAN_RMENU); }

TBOOL TInputDXDeviceKeyboard::IsDown(TINT a_iCode) const
{
	if (!IsReadable())
		return TFALSE;
	switch (a_iCode) {
		case VIRTKEY_SHIFT: return IsShiftDown();
		case VIRTKEY_CONTROL: return IsControlDown();
		case VIRTKEY_ALT: return IsAltDown();
		default: return IsScanCodeDown(m_pCurrent, CodeToScanCode(a_iCode));
	}
}

TBOOL TInputDXDeviceKeyboard::WasDown(TINT a_iCode) const
{
	if (!IsReadable())
		return TFALSE;
	switch (a_iCode) {
		case VIRTKEY_SHIFT: return IsPairDown(m_pPrevious, SCAN_LSHIFT, SCAN_RSHIFT);
		case VIRTKEY_CONTROL: return IsPairDown(m_pPrevious, SCAN_LCONTROL, SCAN_RCONTROL);
		case VIRTKEY_ALT: return IsPairDown(m_pPrevious, SCAN_LMENU, SCAN_RMENU);
		default: return IsScanCodeDown(m_pPrevious, CodeToScanCode(a_iCode));
	}
}

// Code 0x20023 gives "s", or "S" while a shift key is down in the current snapshot; a code without
// a table entry gives an empty string, not null.
const TWCHAR* TInputDXDeviceKeyboard::GetKeyText(TINT a_iCode) const
{
	s_wszKeyText[0] = 0;
	s_wszKeyText[1] = 0;
	for (const KeyText& rText : s_aKeyTexts)
		if (rText.m_iCode == a_iCode)
			s_wszKeyText[0] = TWCHAR(IsShiftDown() ? rText.m_cShifted : rText.m_cPlain);
	return s_wszKeyText;
}

} // namespace Varen
