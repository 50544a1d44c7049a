#pragma once
// Button glyphs: private character codes that fonts draw as controller and key images. A table
// gives each of the 21 bindable actions a generic glyph and one glyph per device type (0 remote,
// 1 XInput-style pad, 2 keyboard and mouse, 3 PlayStation-style pad), built from the input
// bindings; substitution rewrites the glyphs of a text for the active device type.

#include "engine/Core/TTypes.h"

namespace Varen {

class TXUIButtonGlyphs
{
public:
	static constexpr TINT NUM_ACTIONS = 21;
	static constexpr TINT NUM_DEVICE_TYPES = 4;
	// The generic glyph, then the glyphs of device types 0-3.
	static constexpr TINT NUM_COLUMNS = 1 + NUM_DEVICE_TYPES;
	static constexpr TINT COLUMN_GENERIC = 0;

	enum : TWCHAR
	{
		GLYPH_FILLER = 139,
		GLYPH_KEYS_MOVE = 1030,
		GLYPH_UNKNOWN = 1066,
		// The first character of the two stick placeholders, each followed by three fillers.
		GLYPH_STICK_MOVE = 137,
		GLYPH_STICK_CAMERA = 136,
	};

	// Fills the table from the bindings: each table holds NUM_ACTIONS input codes (keyboard key
	// codes, pad button numbers 0-11), indexed by action; null stands for a missing table.
	static void BuildButtonGlyphTable(const TINT32* a_piKeyboard, const TINT32* a_piPad, const TINT32* a_piSecondPad);
	// Rewrites the glyphs of a_wszText in place for the active device type; returns the
	// terminator's address, null for a null text. A zero cell is never written into the text.
	static TWCHAR* SubstituteButtonGlyphs(TWCHAR* a_wszText);
	// The same for a_iDeviceType; the text is left alone for a type outside 0-3.
	static TWCHAR* SubstituteButtonGlyphs(TWCHAR* a_wszText, TINT a_iDeviceType);

	// 128-138 and 1000-1117.
	static TBOOL IsButtonGlyph(TWCHAR a_wc);
	// 129, 132, 136 and 140-145: the button of an action on whatever device is active.
	static TBOOL IsGenericButtonGlyph(TWCHAR a_wc);
	// Keyboard input codes; 1066 for a code without an image.
	static TWCHAR GetKeyboardGlyph(TINT a_iCode);
	// Pad button numbers 0-11 of an XInput-style pad / a PlayStation-style pad; 1066 otherwise.
	static TWCHAR GetPadGlyph(TINT a_iButton);
	static TWCHAR GetSecondPadGlyph(TINT a_iButton);
	// The action's code in a binding table, -1 without a table or for an action out of range.
	static TINT GetBinding(const TINT32* a_piTable, TINT a_iAction);
	// A cell of the table; 0 out of range.
	static TWCHAR GetGlyph(TINT a_iAction, TINT a_iColumn);

private:
	// The first row holding a_wc in a_iColumn, -1 when none does.
	static TINT FindInColumn(TWCHAR a_wc, TINT a_iColumn);
	// Overwrites the first stick placeholder that opens with a_wcFirst (then three fillers) by
	// a_iCount glyphs, zeros skipped; false when the text has none.
	static TBOOL ReplaceStickPlaceholder(TWCHAR* a_wszText, TWCHAR a_wcFirst, const TWCHAR* a_pwcGlyphs, TINT a_iCount);

	static TWCHAR s_aGlyphTable[NUM_ACTIONS][NUM_COLUMNS];
};

} // namespace Varen
