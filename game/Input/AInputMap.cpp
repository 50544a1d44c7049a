/*
 * Turns a fixed table of code names into one command map per context, and gives the codes in two
 * ranges a text id. The constructor does the whole job: it allocates the maps, resolves the
 * table's names through FindCodeByName, stores the codes with AddBinding and then fills the
 * code-to-text map. Later lookups go from a command to its first code, and from that code to its
 * text id, so the order of names in a row decides what is displayed. The object owns the maps;
 * GetMap hands out plain pointers into it.
 */
#include "game/Input/AInputMap.h"

#include <cstring>

#include "engine/Core/T2Allocator.h"
#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputDeviceKeyboard.h"

using Varen::TInputDeviceController;
using Varen::TInputDeviceKeyboard;

namespace {

// One row of the table. A row with fewer than MAX_CODES_PER_COMMAND names leaves the remaining
// pointers null through aggregate initialisation, and AddDefaultBindings takes the first null as
// the end of the list.
struct DefaultBinding
{
	TINT m_iContext;
	TINT m_iCommand;
	const TCHAR* m_aszCodes[AInputMap::MAX_CODES_PER_COMMAND];
};

// Per context, each command with its codes in the order they are tested.
const DefaultBinding s_aDefaultBindings[] = {
	{0, 0, {"KEY_ESCAPE", "BUTTON_CONTEXT_1"}},
	{0, 1, {"KEY_SPACE", "BUTTON_CONTEXT_3"}},
	{0, 2, {"KEY_UP", "BUTTON_DPAD_UP", "VIRTBTN_STICK_LEFT_UP"}},
	{0, 3, {"KEY_DOWN", "BUTTON_DPAD_DOWN", "VIRTBTN_STICK_LEFT_DOWN"}},
	{0, 4, {"KEY_LEFT", "BUTTON_DPAD_LEFT", "VIRTBTN_STICK_LEFT_LEFT"}},
	{0, 5, {"KEY_RIGHT", "BUTTON_DPAD_RIGHT", "VIRTBTN_STICK_LEFT_RIGHT"}},
	{0, 6, {"KEY_RETURN", "KEY_RBRACKET", "BUTTON_START"}},
	{0, 8, {"KEY_PERIOD", "BUTTON_SHOULDER_RIGHT_2"}},
	{0, 9, {"KEY_COMMA", "BUTTON_SHOULDER_LEFT_2"}},
	{0, 10, {"KEY_F2"}},
	{0, 20, {"KEY_GRAVE"}},
	{0, 21, {"KEY_T", "BUTTON_CONTEXT_1"}},
	{0, 22, {"BUTTON_DPAD_LEFT", "KEY_Y"}},
	{0, 23, {"KEY_R"}},
	{0, 26, {"KEY_F1"}},
	{0, 27, {"KEY_F5"}},
	{0, 18, {"KEY_F6"}},
	{0, 19, {"KEY_F7"}},
	{0, 46, {"VIRTSTK_DPAD"}},
	{1, 20, {"KEY_GRAVE", "KEY_ESCAPE", "BUTTON_CONTEXT_1"}},
	{1, 24, {"KEY_BACK"}},
	{1, 2, {"KEY_UP", "BUTTON_DPAD_UP", "VIRTBTN_STICK_LEFT_UP"}},
	{1, 3, {"KEY_DOWN", "BUTTON_DPAD_DOWN", "VIRTBTN_STICK_LEFT_DOWN"}},
	{1, 25, {"KEY_TAB"}},
	{1, 28, {"KEY_RETURN"}},
	{1, 29, {"KEY_A"}},
	{2, 6, {"KEY_RBRACKET", "BUTTON_START"}},
	{2, 16, {"BUTTON_START"}},
	{2, 7, {"BUTTON_SELECT", "KEY_LBRACKET"}},
	{2, 12, {"BUTTON_CONTEXT_3", "KEY_SPACE"}},
	{2, 13, {"KEY_RETURN", "BUTTON_CONTEXT_4"}},
	{2, 14, {"KEY_RSHIFT", "BUTTON_CONTEXT_2"}},
	{2, 15, {"KEY_Y", "BUTTON_CONTEXT_1"}},
	{2, 17, {"KEY_LMENU", "BUTTON_SHOULDER_RIGHT_2"}},
	{2, 0, {"KEY_ESCAPE"}},
	{2, 10, {"KEY_F2"}},
	{2, 11, {"KEY_F3", "BUTTON_SHOULDER_LEFT_2"}},
	{2, 20, {"KEY_GRAVE"}},
	{2, 18, {"KEY_F6"}},
	{2, 19, {"KEY_F7"}},
	{2, 31, {"KEY_F"}},
	{2, 32, {"KEY_C"}},
	{2, 33, {"KEY_LCONTROL"}},
	{2, 34, {"KEY_LMENU"}},
	{2, 30, {"KEY_F4"}},
	{2, 36, {"KEY_F8"}},
	{2, 37, {"KEY_F9"}},
	{2, 38, {"KEY_F10"}},
	{2, 39, {"KEY_F11"}},
	{2, 21, {"KEY_T", "BUTTON_CONTEXT_1"}},
	{2, 22, {"BUTTON_DPAD_LEFT", "KEY_Y"}},
	{2, 23, {"KEY_R", "BUTTON_CONTEXT_2"}},
	{2, 26, {"KEY_F1"}},
	{2, 27, {"KEY_F5"}},
	{3, 35, {"KEY_SPACE", "KEY_ESCAPE", "BUTTON_CONTEXT_3", "BUTTON_CONTEXT_1", "BUTTON_START"}},
	{4, 1, {"BUTTON_START", "KEY_RETURN"}},
	{5, 40, {"BUTTON_CONTEXT_3", "KEY_RIGHT"}},
	{5, 41, {"BUTTON_CONTEXT_2", "KEY_LEFT"}},
	{5, 0, {"BUTTON_CONTEXT_1", "KEY_ESCAPE"}},
	{6, 0, {"BUTTON_CONTEXT_1", "KEY_RETURN", "BUTTON_CONTEXT_3", "KEY_ESCAPE"}},
	{6, 2, {"BUTTON_DPAD_UP", "VIRTBTN_STICK_LEFT_UP", "KEY_UP"}},
	{6, 3, {"BUTTON_DPAD_DOWN", "VIRTBTN_STICK_LEFT_DOWN", "KEY_DOWN"}},
	{7, 42, {"BUTTON_CONTEXT_3", "BUTTON_CONTEXT_1", "KEY_SPACE"}},
	{7, 43, {"BUTTON_START", "KEY_RETURN"}},
	{8, 44, {"KEY_A", "BUTTON_SHOULDER_LEFT_1"}},
	{8, 45, {"KEY_D", "BUTTON_SHOULDER_RIGHT_1"}},
	{8, 0, {"KEY_D", "BUTTON_SHOULDER_RIGHT_1", "KEY_ESCAPE", "BUTTON_CONTEXT_1"}},
	{8, 1, {"KEY_SPACE", "BUTTON_CONTEXT_3"}},
	{9, 2, {"BUTTON_DPAD_UP", "VIRTBTN_STICK_LEFT_UP", "KEY_UP"}},
	{9, 3, {"BUTTON_DPAD_DOWN", "VIRTBTN_STICK_LEFT_DOWN", "KEY_DOWN"}},
	{9, 4, {"BUTTON_DPAD_LEFT", "VIRTBTN_STICK_LEFT_LEFT", "KEY_LEFT"}},
	{9, 5, {"BUTTON_DPAD_RIGHT", "VIRTBTN_STICK_LEFT_RIGHT", "KEY_RIGHT"}},
	{9, 48, {"BUTTON_CONTEXT_4", "KEY_E"}},
	{9, 0, {"BUTTON_CONTEXT_1", "KEY_ESCAPE"}},
	{9, 1, {"BUTTON_CONTEXT_2", "KEY_SPACE"}},
	{9, 49, {"BUTTON_CONTEXT_3", "KEY_A"}},
	{9, 47, {"STICK_LEFT"}},
};

// Key and button names: controller codes first, then keyboard codes, each with its text id.
constexpr TINT FIRST_CONTROLLER_TEXT_CODE = TInputDeviceController::BUTTON_DPAD_UP;
constexpr TINT LAST_CONTROLLER_TEXT_CODE = TInputDeviceController::VIRTSTK_DPAD;
// Text ids run in step with the codes: a code's id is the first id of its range plus its distance
// from the range's first code. Inserting or reordering codes inside a range therefore changes
// which text its later codes get.
constexpr TINT FIRST_CONTROLLER_TEXT_ID = 1886;
constexpr TINT FIRST_KEYBOARD_TEXT_CODE = TInputDeviceKeyboard::KEY_ESCAPE;
constexpr TINT LAST_KEYBOARD_TEXT_CODE = TInputDeviceKeyboard::KEY_RMENU;
constexpr TINT FIRST_KEYBOARD_TEXT_ID = 1913;

TBOOL NameMatches(const TCHAR* a_szCodeName, const TCHAR* a_szName)
{
	// The null test must come first, since strcmp needs two valid strings; a code without a name
	// counts as no match. The comparison is case-sensitive.
	return a_szCodeName != TNULL && std::strcmp(a_szCodeName, a_szName) == 0;
}

} // namespace

AInputMap::AInputMap() : m_apMaps(), m_oCodeTexts(Varen::GetGlobalAllocator())
{
	// AddDefaultBindings dereferences these maps, so they have to exist before it runs.
	for (CommandMap*& rpMap : m_apMaps)
		rpMap = new CommandMap(Varen::GetGlobalAllocator());
	AddDefaultBindings();
	AddCodeTexts();
}

AInputMap::~AInputMap()
{
	// Pointers obtained from GetMap dangle once this loop has run.
	for (CommandMap* pMap : m_apMaps) {
		pMap->Clear();
		delete pMap;
	}
	m_oCodeTexts.Clear();
}

AInputMap::CommandMap* AInputMap::GetMap(TINT a_iContext)
{
	return a_iContext >= 0 && a_iContext < NUM_CONTEXTS ? m_apMaps[a_iContext] : TNULL;
}

void AInputMap::AddBinding(CommandMap& a_rMap, TINT a_iCommand, const TINT* a_pCodes, TINT a_iCount)
{
	// The codes keep the caller's order, which GetCommandTextId depends on.
	CodeList oCodes;
	for (TINT i = 0; i < a_iCount; i++)
		oCodes.PushBack(a_pCodes[i]);
	a_rMap.Insert(a_iCommand, oCodes);
}

TINT AInputMap::GetCommandTextId(const CommandMap& a_rMap, TINT a_iCommand) const
{
	CommandMap::ConstIterator it = a_rMap.Find(a_iCommand);
	// The emptiness test guards the access to element 0. For example, command 0 of context 0 lists
	// KEY_ESCAPE first, which is the start of the keyboard range, so its text id is 1913.
	if (it == a_rMap.End() || it->second.IsEmpty())
		return -1;
	return GetCodeTextId(it->second[0]);
}

TINT AInputMap::GetCodeTextId(TINT a_iCode) const
{
	Varen::T2Map<TINT, TINT>::ConstIterator it = m_oCodeTexts.Find(a_iCode);
	return it == m_oCodeTexts.End() ? -1 : it->second;
}

TINT AInputMap::FindCodeByName(const TCHAR* a_szName)
{
	// A linear search by name, controller codes before keyboard codes, so a name present in both
	// would give the controller code. The first loop stops at VIRTSTK_DPAD. It is slow enough to
	// belong in set-up rather than in a per-frame path.
	for (TINT iCode = TInputDeviceController::FIRST_CODE; iCode <= LAST_CONTROLLER_TEXT_CODE; iCode++)
		if (NameMatches(TInputDeviceController::GetControllerCodeName(iCode), a_szName))
			return iCode;
	for (TINT iCode = TInputDeviceKeyboard::FIRST_CODE; iCode <= TInputDeviceKeyboard::LAST_CODE; iCode++)
		if (NameMatches(TInputDeviceKeyboard::GetKeyCodeName(iCode), a_szName))
			return iCode;
	return 0;
}

void AInputMap::AddDefaultBindings()
{
	// The same code may appear under several commands of a context: in context 8, KEY_D serves
	// both 45 and 0.
	for (const DefaultBinding& rBinding : s_aDefaultBindings) {
		TINT aCodes[MAX_CODES_PER_COMMAND];
		TINT iCount = 0;
		for (const TCHAR* szName : rBinding.m_aszCodes) {
			// {"KEY_F2"} stops here on its second slot with iCount at 1; the unused slots of
			// aCodes stay uninitialised, so iCount must go along with the array.
			if (szName == TNULL)
				break;
			aCodes[iCount] = FindCodeByName(szName);
			// Zero is FindCodeByName's failure value, so a misspelt name in the table is caught at
			// start-up.
			TASSERT_MSG(aCodes[iCount] != 0, "unknown input code name in the default bindings");
			iCount++;
		}
		// The context indexes the array directly, without GetMap's range check, so a new row must
		// stay within 0 .. NUM_CONTEXTS - 1.
		AddBinding(*m_apMaps[rBinding.m_iContext], rBinding.m_iCommand, aCodes, iCount);
	}
}

void AInputMap::AddCodeTexts()
{
	// Both ends are included: BUTTON_DPAD_UP gets 1886, the code after it 1887, and so on up to
	// VIRTSTK_DPAD.
	for (TINT iCode = FIRST_CONTROLLER_TEXT_CODE; iCode <= LAST_CONTROLLER_TEXT_CODE; iCode++)
		m_oCodeTexts.Insert(iCode, FIRST_CONTROLLER_TEXT_ID + (iCode - FIRST_CONTROLLER_TEXT_CODE));
	for (TINT iCode = FIRST_KEYBOARD_TEXT_CODE; iCode <= LAST_KEYBOARD_TEXT_CODE; iCode++)
		m_oCodeTexts.Insert(iCode, FIRST_KEYBOARD_TEXT_ID + (iCode - FIRST_KEYBOARD_TEXT_CODE));
}
