/*
 * Names keyboard codes, turns two maps of direction keys into one virtual stick, and throws events
 * for that stick and for the virtual keys that stand for either key of a left/right pair. Key
 * states come from IsDown and WasDown, so the code here keeps no key state of its own, only the
 * maps and the stick position. UpdateDirectionalStick computes that position and
 * ProcessVirtualKeys merely sends it, so the update has to run first for the event to carry the
 * current keys. The name table serves both directions: code to name, and name to code for the key
 * schedule.
 */
#include "engine/Input/TInputDeviceKeyboard.h"

#include <cstring>
#include <strings.h>

#include "engine/Input/TInputInterface.h"
#include "engine/Varen/TEvent.h"

namespace Varen {

TDEFINE_CLASS_FULL(TInputDeviceKeyboard, TInputDevice, TNULL, TNULL, &TClassNoOperation, &TClassNoOperation, 0, 1, 1);

namespace {

// Indexed by code - 0x20000; null entries are "UNKNOWN".
const TCHAR* const s_aszKeyNames[128] = {
	TNULL, TNULL, "VIRTKEY_SHIFT", "VIRTKEY_CONTROL", "VIRTKEY_ALT",
	"KEY_ESCAPE", "KEY_1", "KEY_2", "KEY_3", "KEY_4", "KEY_5", "KEY_6", "KEY_7", "KEY_8", "KEY_9", "KEY_0",
	"KEY_MINUS", "KEY_EQUALS", "KEY_BACK", "KEY_TAB", "KEY_Q", "KEY_W", "KEY_E", "KEY_R", "KEY_T", "KEY_Y",
	"KEY_U", "KEY_I", "KEY_O", "KEY_P", "KEY_LBRACKET", "KEY_RBRACKET", "KEY_RETURN", "KEY_LCONTROL", "KEY_A",
	"KEY_S", "KEY_D", "KEY_F", "KEY_G", "KEY_H", "KEY_J", "KEY_K", "KEY_L", "KEY_SEMICOLON", "KEY_APOSTROPHE",
	"KEY_GRAVE", "KEY_LSHIFT", "KEY_BACKSLASH", "KEY_Z", "KEY_X", "KEY_C", "KEY_V", "KEY_B", "KEY_N", "KEY_M",
	"KEY_COMMA", "KEY_PERIOD", "KEY_SLASH", "KEY_RSHIFT", "KEY_MULTIPLY", "KEY_LMENU", "KEY_SPACE", "KEY_CAPITAL",
	"KEY_F1", "KEY_F2", "KEY_F3", "KEY_F4", "KEY_F5", "KEY_F6", "KEY_F7", "KEY_F8", "KEY_F9", "KEY_F10",
	"KEY_NUMLOCK", "KEY_SCROLL", "KEY_NUMPAD7", "KEY_NUMPAD8", "KEY_NUMPAD9", "KEY_SUBTRACT", "KEY_NUMPAD4",
	"KEY_NUMPAD5", "KEY_NUMPAD6", "KEY_ADD", "KEY_NUMPAD1", "KEY_NUMPAD2", "KEY_NUMPAD3", "KEY_NUMPAD0",
	"KEY_DECIMAL", "KEY_F11", "KEY_F12", "KEY_F13", "KEY_F14", "KEY_F15", "KEY_KANA", "KEY_CONVERT",
	"KEY_NOCONVERT", "KEY_YEN", "KEY_NUMPADEQUALS", "KEY_CIRCUMFLEX", "KEY_AT", "KEY_COLON", "KEY_UNDERLINE",
	"KEY_KANJI", "KEY_STOP", "KEY_AX", "KEY_UNLABELED", "KEY_NUMPADENTER", "KEY_RCONTROL", "KEY_NUMPADCOMMA",
	"KEY_DIVIDE", "KEY_SYSRQ", "KEY_RMENU", "KEY_HOME", TNULL, "KEY_UP", "KEY_PRIOR", "KEY_LEFT", "KEY_RIGHT",
	"KEY_END", "KEY_DOWN", "KEY_NEXT", "KEY_INSERT", "KEY_DELETE", "KEY_LWIN", "KEY_RWIN", "KEY_APPS", TNULL, TNULL,
};
static_assert(TARRAYSIZE(s_aszKeyNames) == 128, "one name slot per keyboard code");

// Events carry m_iCode, while the state is read from the two physical keys.
struct VirtualKey
{
	TINT m_iCode;
	TINT m_iLeft;
	TINT m_iRight;
};

constexpr VirtualKey s_aVirtualKeys[] = {
	{TInputDeviceKeyboard::VIRTKEY_SHIFT, TInputDeviceKeyboard::KEY_LSHIFT, TInputDeviceKeyboard::KEY_RSHIFT},
	{TInputDeviceKeyboard::VIRTKEY_CONTROL, TInputDeviceKeyboard::KEY_LCONTROL, TInputDeviceKeyboard::KEY_RCONTROL},
	{TInputDeviceKeyboard::VIRTKEY_ALT, TInputDeviceKeyboard::KEY_LMENU, TInputDeviceKeyboard::KEY_RMENU},
};

} // namespace

TInputDeviceKeyboard::TInputDeviceKeyboard()
    : m_fDirectionalX(0.0f), m_fDirectionalY(0.0f), m_fPrevDirectionalX(0.0f), m_fPrevDirectionalY(0.0f),
      m_aDirectionalMaps{}
{
	// The zero step leaves the game clock alone. The call makes the first keyboard read the
	// schedule, and can already queue keys whose wall-clock time has come.
	UpdateDevKeys(0.0f);
}

// On false a_rInfo is left untouched, so test the result before reading it.
TBOOL TInputDeviceKeyboard::GetCodeInfo(TINT a_iCode, CodeInfo& a_rInfo) const
{
	if (a_iCode < FIRST_CODE || a_iCode > LAST_CODE)
		return TFALSE;
	a_rInfo.m_iAxisCount = 0;
	a_rInfo.m_bIsFloat = TFALSE;
	return TTRUE;
}

const TCHAR* TInputDeviceKeyboard::GetKeyCodeName(TINT a_iCode)
{
	// The range tests must stay ahead of the table lookup, as they guard its index. Code 0x20005
	// gives index 5, "KEY_ESCAPE"; 0x20001 is in range but has a null entry, so it is "UNKNOWN".
	if (a_iCode < FIRST_CODE || a_iCode > LAST_CODE || s_aszKeyNames[a_iCode - FIRST_CODE] == TNULL)
		return "UNKNOWN";
	return s_aszKeyNames[a_iCode - FIRST_CODE];
}

void TInputDeviceKeyboard::SetDirectionalMap(TINT a_iMapID, TINT a_iUp, TINT a_iDown, TINT a_iLeft, TINT a_iRight)
{
	TASSERT(a_iMapID >= 0 && a_iMapID < TINT(VIRTSTK_DIRECTIONAL_MAPS));
	if (a_iMapID < 0 || a_iMapID >= VIRTSTK_DIRECTIONAL_MAPS)
		return;
	TINT* pMap = m_aDirectionalMaps[a_iMapID];
	pMap[0] = a_iUp;
	pMap[1] = a_iDown;
	pMap[2] = a_iLeft;
	pMap[3] = a_iRight;
}

void TInputDeviceKeyboard::GetDirectionalMap(TINT a_iMapID, TINT& a_riUp, TINT& a_riDown, TINT& a_riLeft,
                                             TINT& a_riRight) const
{
	TASSERT(a_iMapID >= 0 && a_iMapID < TINT(VIRTSTK_DIRECTIONAL_MAPS));
	if (a_iMapID < 0 || a_iMapID >= VIRTSTK_DIRECTIONAL_MAPS) {
		// Zeros read back as a map that names no key.
		a_riUp = a_riDown = a_riLeft = a_riRight = 0;
		return;
	}
	const TINT* pMap = m_aDirectionalMaps[a_iMapID];
	a_riUp = pMap[0];
	a_riDown = pMap[1];
	a_riLeft = pMap[2];
	a_riRight = pMap[3];
}

void TInputDeviceKeyboard::UpdateDirectionalStick()
{
	m_fPrevDirectionalX = m_fDirectionalX;
	m_fPrevDirectionalY = m_fDirectionalY;
	m_fDirectionalX = 0.0f;
	m_fDirectionalY = 0.0f;
	// Later tests overwrite earlier ones: within a map down beats up and right beats left, and a
	// key held in map 1 beats an opposite one in map 0. Up and right together give (1, -1), which
	// is not scaled to length one.
	for (const TINT* pMap : m_aDirectionalMaps) {
		if (pMap[0] > 0 && IsDown(pMap[0]))
			m_fDirectionalY = -1.0f;
		if (pMap[1] > 0 && IsDown(pMap[1]))
			m_fDirectionalY = 1.0f;
		if (pMap[2] > 0 && IsDown(pMap[2]))
			m_fDirectionalX = -1.0f;
		if (pMap[3] > 0 && IsDown(pMap[3]))
			m_fDirectionalX = 1.0f;
	}
}

TINT TInputDeviceKeyboard::ProcessVirtualKeys(TEvent* a_pEmitter, TFLOAT)
{
	TInputInterface::InputEvent oStick(this, VIRTSTK_DIRECTIONAL, TInputInterface::EVENT_TYPE_MOVED_ABS,
	                                   m_fDirectionalX, m_fDirectionalY);
	a_pEmitter->Throw(&oStick);
	// Starts at 1 for the stick event, which is thrown even when the stick is centred.
	TINT iCount = 1;

	for (const VirtualKey& rKey : s_aVirtualKeys) {
		// The pair counts as one key. Pressing right shift while left shift is held throws
		// nothing, and the up event comes only once both are released.
		TBOOL bWas = WasDown(rKey.m_iLeft) || WasDown(rKey.m_iRight);
		TBOOL bIs = IsDown(rKey.m_iLeft) || IsDown(rKey.m_iRight);
		if (!bWas && bIs) {
			TInputInterface::InputEvent oEvent(this, rKey.m_iCode, TInputInterface::EVENT_TYPE_GONE_DOWN);
			a_pEmitter->Throw(&oEvent);
			iCount++;
		}
		if (bWas && !bIs) {
			TInputInterface::InputEvent oEvent(this, rKey.m_iCode, TInputInterface::EVENT_TYPE_GONE_UP);
			a_pEmitter->Throw(&oEvent);
			iCount++;
		}
	}
	return iCount;
}

// Case is ignored and the "KEY_" prefix may be left out, so "a" finds KEY_A (0x20022). Virtual
// keys need their full name, as "VIRTKEY_" does not start with that prefix. The result 0 means no
// match and cannot clash with a key, since codes start at 0x20000.
TINT TInputDeviceKeyboard::FindKeyByName(const TCHAR* a_szName)
{
	for (TINT iCode = VIRTKEY_SHIFT; iCode <= LAST_CODE; iCode++) {
		const TCHAR* szName = s_aszKeyNames[iCode - FIRST_CODE];
		if (szName == TNULL)
			continue;
		if (strcasecmp(szName, a_szName) == 0)
			return iCode;
		if (strncmp(szName, "KEY_", 4) == 0 && strcasecmp(szName + 4, a_szName) == 0)
			return iCode;
	}
	return 0;
}

} // namespace Varen
