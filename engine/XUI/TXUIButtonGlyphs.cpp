// The button-glyph table and the substitution of a text's glyphs for the active device type.

#include "engine/XUI/TXUIButtonGlyphs.h"

#include <array>
#include <cstring>

#include "engine/GUI/T2GUIFont.h"
#include "engine/Input/TInputDevice.h"
#include "engine/Input/TInputDeviceKeyboard.h"

namespace Varen {

// Zero until BuildButtonGlyphTable runs; as zero cells are not written, substitution before that
// leaves a text unchanged.
TWCHAR TXUIButtonGlyphs::s_aGlyphTable[NUM_ACTIONS][NUM_COLUMNS];

namespace {

constexpr TINT PLACEHOLDER_LENGTH = 4;
constexpr TINT FIRST_LETTER_GLYPH = 1040;

// Keys other than letters with an image, by the keyboard's code names.
struct KeyGlyph
{
	const TCHAR* m_szName;
	TWCHAR m_wcGlyph;
};

// Names missing here, other than single letters, keep GLYPH_UNKNOWN. Letters take 1040 to 1065,
// just below GLYPH_UNKNOWN at 1066, so an image added here needs a code outside that range.
constexpr KeyGlyph s_aXUIButtonKeyGlyphs[] = {
	{"KEY_ESCAPE", 1032}, {"KEY_SPACE", 1034},  {"KEY_CAPITAL", 1036},  {"KEY_LCONTROL", 1070},
	{"KEY_RCONTROL", 1071}, {"KEY_LMENU", 1072}, {"KEY_RMENU", 1072},   {"KEY_LSHIFT", 1073},
	{"KEY_RSHIFT", 1074}, {"KEY_TAB", 1075},    {"KEY_LEFT", 1080},     {"KEY_UP", 1081},
	{"KEY_DOWN", 1082},   {"KEY_RIGHT", 1083},  {"KEY_MULTIPLY", 1084}, {"KEY_ADD", 1086},
	{"KEY_SUBTRACT", 1087},
};

constexpr TINT NUM_KEY_CODES = TInputDeviceKeyboard::LAST_CODE - TInputDeviceKeyboard::FIRST_CODE + 1;
typedef std::array<TWCHAR, NUM_KEY_CODES> KeyGlyphMap;

// Every keyboard code's glyph, from the code names: "KEY_<letter>" gives 1040 + the letter's
// position in the alphabet.
KeyGlyphMap MakeKeyGlyphMap()
{
	KeyGlyphMap oMap;
	oMap.fill(TXUIButtonGlyphs::GLYPH_UNKNOWN);
	for (TINT i = 0; i < NUM_KEY_CODES; i++) {
		const TCHAR* szName = TInputDeviceKeyboard::GetKeyCodeName(TInputDeviceKeyboard::FIRST_CODE + i);
		// The check for the end at szName[5] keeps names such as KEY_ADD from passing as the
		// letter A. KEY_W gives 1040 + 22 = 1062.
		if (std::strncmp(szName, "KEY_", 4) == 0 && szName[4] >= 'A' && szName[4] <= 'Z' && szName[5] == 0) {
			oMap[i] = TWCHAR(FIRST_LETTER_GLYPH + (szName[4] - 'A'));
			continue;
		}
		for (const KeyGlyph& rKey : s_aXUIButtonKeyGlyphs)
			if (std::strcmp(szName, rKey.m_szName) == 0) oMap[i] = rKey.m_wcGlyph;
	}
	return oMap;
}

// Indexed by pad button number. Both pad arrays need the same length, since NUM_PAD_BUTTONS bounds
// the lookups in each.
constexpr TWCHAR s_aXUIButtonPadGlyphs[] = {1018, 1016, 1019, 1017, 1012, 1013, 1020, 1023, 1010, 1011, 1021, 1022};
constexpr TWCHAR s_aXUIButtonSecondPadGlyphs[] = {1115, 1101, 1100, 1117, 1107, 1111,
                                                  1108, 1112, 1114, 1110, 1109, 1113};
constexpr TINT NUM_PAD_BUTTONS = TINT(TARRAYSIZE(s_aXUIButtonPadGlyphs));
static_assert(TARRAYSIZE(s_aXUIButtonSecondPadGlyphs) == NUM_PAD_BUTTONS);

// The fixed cells: generic glyph and device-0 glyph of each row.
constexpr TWCHAR s_aXUIButtonFixedCells[TXUIButtonGlyphs::NUM_ACTIONS][2] = {
	{141, 128}, {140, 140}, {143, 128}, {0, 0},     {0, 0},   {129, 129}, {136, 136},
	{136, 136}, {136, 136}, {136, 136}, {145, 129}, {0, 138}, {132, 132}, {0, 0},
	{144, 0},   {144, 0},   {142, 135}, {0, 0},     {0, 0},   {0, 0},     {0, 0},
};

// Rows whose pad cells are fixed, with those two glyphs (devices 1 and 3); the other rows but
// 3, 4 and 13 take their pad cells from the bindings.
struct FixedPadRows
{
	TINT m_iFirst;
	TINT m_iLast;
	TWCHAR m_wcPad;
	TWCHAR m_wcSecondPad;
};

// First and last row are both included, so these cover rows 6 to 9 and 17 to 20.
constexpr FixedPadRows s_aXUIButtonFixedPadRows[] = {{6, 9, 1011, 1113}, {17, 20, 1010, 1109}};
constexpr TINT s_aXUIButtonBoundPadRows[] = {0, 1, 2, 5, 10, 11, 12, 14, 15, 16};

// The movement keys' row order in the keyboard placeholder (up, left, down, right) and the
// W A S D glyphs that collapse into the one movement image.
constexpr TINT s_aXUIButtonMoveRows[PLACEHOLDER_LENGTH] = {17, 20, 18, 19};
// In the order of s_aXUIButtonMoveRows, and derived as in MakeKeyGlyphMap: W is 1040 + 22, A is
// 1040, S is 1040 + 18 and D is 1040 + 3. A change to either array or to FIRST_LETTER_GLYPH must
// keep them in step.
constexpr TWCHAR s_aXUIButtonWASD[PLACEHOLDER_LENGTH] = {1062, 1040, 1058, 1043};
constexpr TINT s_aXUIButtonCameraRows[] = {6, 7};
// On a pad each placeholder's first character becomes the glyph of one row.
constexpr TINT ROW_PAD_MOVE = 20;
constexpr TINT ROW_PAD_CAMERA = 6;

} // namespace

// Fills the table in three passes. The first writes every cell and clears the pad columns, so the
// table can be rebuilt after a binding change without old glyphs surviving; the next two fill in
// bound and fixed pad rows. Rows 3, 4 and 13 are in neither list and keep zero pad cells.
void TXUIButtonGlyphs::BuildButtonGlyphTable(const TINT32* a_piKeyboard, const TINT32* a_piPad,
                                             const TINT32* a_piSecondPad)
{
	for (TINT iRow = 0; iRow < NUM_ACTIONS; iRow++) {
		TWCHAR* pRow = s_aGlyphTable[iRow];
		pRow[COLUMN_GENERIC] = s_aXUIButtonFixedCells[iRow][0];
		pRow[1 + TInputDevice::Gamepad_Wii] = s_aXUIButtonFixedCells[iRow][1];
		pRow[1 + TInputDevice::Gamepad_XInput] = 0;
		pRow[1 + TInputDevice::Gamepad_PS4] = 0;
		pRow[1 + TInputDevice::Gamepad_KeyboardMouse] = GetKeyboardGlyph(GetBinding(a_piKeyboard, iRow));
	}
	for (TINT iRow : s_aXUIButtonBoundPadRows) {
		TWCHAR* pRow = s_aGlyphTable[iRow];
		// A missing binding table yields -1, which is no pad button, so the cell becomes
		// GLYPH_UNKNOWN rather than zero.
		pRow[1 + TInputDevice::Gamepad_XInput] = GetPadGlyph(GetBinding(a_piPad, iRow));
		pRow[1 + TInputDevice::Gamepad_PS4] = GetSecondPadGlyph(GetBinding(a_piSecondPad, iRow));
	}
	for (const FixedPadRows& rRows : s_aXUIButtonFixedPadRows)
		for (TINT iRow = rRows.m_iFirst; iRow <= rRows.m_iLast; iRow++) {
			s_aGlyphTable[iRow][1 + TInputDevice::Gamepad_XInput] = rRows.m_wcPad;
			s_aGlyphTable[iRow][1 + TInputDevice::Gamepad_PS4] = rRows.m_wcSecondPad;
		}
}

TWCHAR* TXUIButtonGlyphs::SubstituteButtonGlyphs(TWCHAR* a_wszText)
{
	return SubstituteButtonGlyphs(a_wszText, TInputDevice::GetActiveDeviceType());
}

// Works in two steps: stick placeholders first, then single glyphs. The order matters because 136
// opens the camera placeholder and is also a generic glyph: the second step would replace it by
// row 6's glyph and the placeholder would no longer be recognised. Characters are replaced one for
// one, so the length stays the same and pEnd remains valid.
TWCHAR* TXUIButtonGlyphs::SubstituteButtonGlyphs(TWCHAR* a_wszText, TINT a_iDeviceType)
{
	if (a_wszText == TNULL) return TNULL;
	TWCHAR* pEnd = a_wszText;
	while (*pEnd != 0) pEnd++;
	// Without this, type -1 would select the generic column and type 4 would read past the row.
	if (a_iDeviceType < 0 || a_iDeviceType >= NUM_DEVICE_TYPES) return pEnd;
	const TINT iColumn = 1 + a_iDeviceType;

	if (a_iDeviceType == TInputDevice::Gamepad_KeyboardMouse) {
		TWCHAR awcMove[PLACEHOLDER_LENGTH];
		TBOOL bWASD = TTRUE;
		for (TINT i = 0; i < PLACEHOLDER_LENGTH; i++) {
			awcMove[i] = s_aGlyphTable[s_aXUIButtonMoveRows[i]][iColumn];
			bWASD = bWASD && awcMove[i] == s_aXUIButtonWASD[i];
		}
		// One movement image replaces four keys only if all four match in order; otherwise each
		// key's own glyph is shown. The fillers keep the placeholder's width of four characters.
		if (bWASD) {
			awcMove[0] = GLYPH_KEYS_MOVE;
			for (TINT i = 1; i < PLACEHOLDER_LENGTH; i++) awcMove[i] = GLYPH_FILLER;
		}
		ReplaceStickPlaceholder(a_wszText, GLYPH_STICK_MOVE, awcMove, PLACEHOLDER_LENGTH);
		// The camera needs just two keys, from rows 6 and 7; the last two characters stay fillers.
		TWCHAR awcCamera[PLACEHOLDER_LENGTH] = {s_aGlyphTable[s_aXUIButtonCameraRows[0]][iColumn],
		                                        s_aGlyphTable[s_aXUIButtonCameraRows[1]][iColumn], GLYPH_FILLER,
		                                        GLYPH_FILLER};
		ReplaceStickPlaceholder(a_wszText, GLYPH_STICK_CAMERA, awcCamera, PLACEHOLDER_LENGTH);
	}
	else if (a_iDeviceType != TInputDevice::Gamepad_Wii) {
		// A count of 1 changes the opening character and leaves its three fillers. An XInput-style
		// pad gets 1010 for movement and 1011 for the camera.
		ReplaceStickPlaceholder(a_wszText, GLYPH_STICK_MOVE, &s_aGlyphTable[ROW_PAD_MOVE][iColumn], 1);
		ReplaceStickPlaceholder(a_wszText, GLYPH_STICK_CAMERA, &s_aGlyphTable[ROW_PAD_CAMERA][iColumn], 1);
	}

	for (TWCHAR* p = a_wszText; p < pEnd; p++) {
		TINT iRow = -1;
		// Generic glyphs are looked up in their own column, others in the columns of the other
		// devices, so a text already substituted for one device can be switched to another. For
		// the remote, 145 is found in row 10 and becomes 129, while 144 is found in row 14, whose
		// remote cell is zero, and stays.
		if (IsGenericButtonGlyph(*p)) iRow = FindInColumn(*p, COLUMN_GENERIC);
		else if (IsButtonGlyph(*p))
			for (TINT iOther = 1; iOther < NUM_COLUMNS && iRow < 0; iOther++)
				if (iOther != iColumn) iRow = FindInColumn(*p, iOther);
		if (iRow >= 0 && s_aGlyphTable[iRow][iColumn] != 0) *p = s_aGlyphTable[iRow][iColumn];
	}
	return pEnd;
}

TINT TXUIButtonGlyphs::FindInColumn(TWCHAR a_wc, TINT a_iColumn)
{
	// The lowest row wins when rows share a glyph: 136 resolves to row 6 although rows 6 to 9 hold
	// it. Searching for zero would match an empty cell; the caller stops before the terminator.
	for (TINT iRow = 0; iRow < NUM_ACTIONS; iRow++)
		if (s_aGlyphTable[iRow][a_iColumn] == a_wc) return iRow;
	return -1;
}

TBOOL TXUIButtonGlyphs::ReplaceStickPlaceholder(TWCHAR* a_wszText, TWCHAR a_wcFirst, const TWCHAR* a_pwcGlyphs,
                                                TINT a_iCount)
{
	for (TWCHAR* p = a_wszText; *p != 0; p++) {
		// The comparisons stop at the first mismatch, so a terminator within the four characters
		// ends the test before anything beyond it is read.
		if (p[0] != a_wcFirst || p[1] != GLYPH_FILLER || p[2] != GLYPH_FILLER || p[3] != GLYPH_FILLER) continue;
		for (TINT i = 0; i < a_iCount; i++)
			if (a_pwcGlyphs[i] != 0) p[i] = a_pwcGlyphs[i];
		return TTRUE;
	}
	return TFALSE;
}

TBOOL TXUIButtonGlyphs::IsButtonGlyph(TWCHAR a_wc)
{
	return T2GUIFont::IsButtonGlyph(a_wc);
}

TBOOL TXUIButtonGlyphs::IsGenericButtonGlyph(TWCHAR a_wc)
{
	return a_wc == 129 || a_wc == 132 || a_wc == 136 || (a_wc >= 140 && a_wc <= 145);
}

TWCHAR TXUIButtonGlyphs::GetKeyboardGlyph(TINT a_iCode)
{
	// Built on the first call and kept, so later calls cost one range check and one index.
	static const KeyGlyphMap s_oKeyGlyphs = MakeKeyGlyphMap();
	if (a_iCode < TInputDeviceKeyboard::FIRST_CODE || a_iCode > TInputDeviceKeyboard::LAST_CODE) return GLYPH_UNKNOWN;
	return s_oKeyGlyphs[a_iCode - TInputDeviceKeyboard::FIRST_CODE];
}

TWCHAR TXUIButtonGlyphs::GetPadGlyph(TINT a_iButton)
{
	return a_iButton >= 0 && a_iButton < NUM_PAD_BUTTONS ? s_aXUIButtonPadGlyphs[a_iButton] : TWCHAR(GLYPH_UNKNOWN);
}

TWCHAR TXUIButtonGlyphs::GetSecondPadGlyph(TINT a_iButton)
{
	return a_iButton >= 0 && a_iButton < NUM_PAD_BUTTONS ? s_aXUIButtonSecondPadGlyphs[a_iButton]
	                                                     : TWCHAR(GLYPH_UNKNOWN);
}

TINT TXUIButtonGlyphs::GetBinding(const TINT32* a_piTable, TINT a_iAction)
{
	if (a_piTable == TNULL || a_iAction < 0 || a_iAction >= NUM_ACTIONS) return -1;
	return a_piTable[a_iAction];
}

TWCHAR TXUIButtonGlyphs::GetGlyph(TINT a_iAction, TINT a_iColumn)
{
	// A zero result can also mean an empty cell in range.
	if (a_iAction < 0 || a_iAction >= NUM_ACTIONS || a_iColumn < 0 || a_iColumn >= NUM_COLUMNS) return 0;
	return s_aGlyphTable[a_iAction][a_iColumn];
}

} // namespace Varen
