/*
 * Checks how key codes and pad button numbers become glyph characters, how a table of glyphs per
 * action and device is filled from three binding tables, and how glyphs in a text are exchanged
 * for those of a device. The helpers make the binding tables, and BuildBGTable hands them to
 * BuildButtonGlyphTable. The result outlives that call: GetGlyph and SubstituteButtonGlyphs read
 * it later without being passed it, so a test must build the table it needs first. Substitution
 * works in place and keeps the length of the text, which is why unused places in a stick
 * placeholder hold a filler.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/Input/TInputDevice.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/XUI/TXUIButtonGlyphs.h"

using Varen::TInputDevice;
using Varen::TInputDeviceKeyboard;
using Varen::TXUIButtonGlyphs;

namespace {

// One code per action row. A row left at 0 means different things by device: it is no key on the
// keyboard and gives 1066, but it is a real button on the pads.
typedef std::array<TINT32, TXUIButtonGlyphs::NUM_ACTIONS> BGBindingTable;

// Keyboard codes of the letters the cases use.
constexpr TINT BG_KEY_W = 0x20015;
constexpr TINT BG_KEY_S = 0x20023;
constexpr TINT BG_KEY_D = 0x20024;
constexpr TINT BG_KEY_Q = 0x20014;
constexpr TINT BG_KEY_E = 0x20016;
constexpr TINT BG_KEY_Z = 0x20030;

// Keyboard: space on jump, tab on a row no pad has, W A S D on movement (up, down, right, left), Q and E on the camera;
// pads: their button numbers, the rows the table fills from bindings each on its own button.
BGBindingTable BGKeyboard(TINT a_iUp, TINT a_iDown, TINT a_iRight, TINT a_iLeft)
{
	// The four parameters go to rows 17 to 20 in the order up, down, right, left, which differs
	// from the order in which a substituted text shows them.
	BGBindingTable oTable{};
	oTable[0] = TInputDeviceKeyboard::KEY_SPACE;
	oTable[3] = TInputDeviceKeyboard::KEY_TAB;
	oTable[6] = BG_KEY_Q;
	oTable[7] = BG_KEY_E;
	oTable[16] = TInputDeviceKeyboard::KEY_ESCAPE;
	oTable[17] = a_iUp;
	oTable[18] = a_iDown;
	oTable[19] = a_iRight;
	oTable[20] = a_iLeft;
	return oTable;
}

BGBindingTable BGWASD()
{
	return BGKeyboard(BG_KEY_W, BG_KEY_S, BG_KEY_D, TInputDeviceKeyboard::KEY_A);
}

BGBindingTable BGArrows()
{
	return BGKeyboard(TInputDeviceKeyboard::KEY_UP, TInputDeviceKeyboard::KEY_DOWN, TInputDeviceKeyboard::KEY_RIGHT,
	                  TInputDeviceKeyboard::KEY_LEFT);
}

BGBindingTable BGPad()
{
	// Unset rows hold 0, which is button A, so a row such as 10 that reads its binding shows 1018.
	// Row 12 has 99 to make the lookup fail.
	BGBindingTable oTable{};
	oTable[0] = 0;   // A
	oTable[1] = 3;   // Y
	oTable[2] = 2;   // X
	oTable[5] = 11;  // right trigger
	oTable[16] = 6;  // back
	oTable[12] = 99; // no such button
	return oTable;
}

BGBindingTable BGSecondPad()
{
	// Same numbering as the first pad but different glyphs: 1 on row 0 gives 1101, 0 on row 2
	// gives 1115 and 5 on row 16 gives 1111. Row 12 tries a negative number.
	BGBindingTable oTable{};
	oTable[0] = 1;
	oTable[1] = 3;
	oTable[2] = 0;
	oTable[16] = 5;
	oTable[12] = -1;
	return oTable;
}

void BuildBGTable(const BGBindingTable& a_rKeyboard)
{
	// Both pad tables are locals that are gone when this returns, so the build must have taken
	// what it needs from them by then.
	BGBindingTable oPad = BGPad();
	BGBindingTable oSecondPad = BGSecondPad();
	TXUIButtonGlyphs::BuildButtonGlyphTable(a_rKeyboard.data(), oPad.data(), oSecondPad.data());
}

// Takes the text by value, so the rewriting happens in a copy and the case's own string stays
// intact. The returned pointer must be the terminator's position, which shows that the whole text
// was walked and its length kept.
std::u16string SubstituteBG(std::u16string a_strText, TINT a_iDevice)
{
	TWCHAR* pEnd = TXUIButtonGlyphs::SubstituteButtonGlyphs(a_strText.data(), a_iDevice);
	EXPECT_EQ(pEnd, a_strText.data() + a_strText.size());
	return a_strText;
}

} // namespace

TEST(TXUIButtonGlyphs, GlyphMapsOfKeysAndPadButtons)
{
	struct KeyCase
	{
		TINT m_iCode;
		TWCHAR m_wcGlyph;
	};
	// The two Alt keys share 1072, while left and right Control and Shift each have a glyph of
	// their own. Any code without an image must give 1066 and not 0, since 0 would end a text.
	const KeyCase aCases[] = {
		{TInputDeviceKeyboard::KEY_A, 1040}, {BG_KEY_D, 1043}, {BG_KEY_Q, 1056}, {BG_KEY_S, 1058}, {BG_KEY_W, 1062},
		{BG_KEY_Z, 1065}, {TInputDeviceKeyboard::KEY_ESCAPE, 1032}, {TInputDeviceKeyboard::KEY_SPACE, 1034},
		{0x2003E, 1036} /* caps lock */, {TInputDeviceKeyboard::KEY_LCONTROL, 1070},
		{TInputDeviceKeyboard::KEY_RCONTROL, 1071}, {TInputDeviceKeyboard::KEY_LMENU, 1072},
		{TInputDeviceKeyboard::KEY_RMENU, 1072}, {TInputDeviceKeyboard::KEY_LSHIFT, 1073},
		{TInputDeviceKeyboard::KEY_RSHIFT, 1074}, {TInputDeviceKeyboard::KEY_TAB, 1075},
		{TInputDeviceKeyboard::KEY_LEFT, 1080}, {TInputDeviceKeyboard::KEY_UP, 1081},
		{TInputDeviceKeyboard::KEY_DOWN, 1082}, {TInputDeviceKeyboard::KEY_RIGHT, 1083},
		{0x2003B, 1084} /* multiply */, {0x20052, 1086} /* add */, {0x2004E, 1087} /* subtract */,
		// No image: other keys, codes of no key, the first code, other devices' codes.
		{TInputDeviceKeyboard::KEY_RETURN, 1066}, {TInputDeviceKeyboard::KEY_2, 1066},
		{TInputDeviceKeyboard::VIRTKEY_SHIFT, 1066}, {TInputDeviceKeyboard::FIRST_CODE, 1066},
		{TInputDeviceKeyboard::LAST_CODE + 1, 1066}, {0, 1066}, {-1, 1066}, {0x30000, 1066},
	};
	for (const KeyCase& rCase : aCases)
		EXPECT_EQ(TXUIButtonGlyphs::GetKeyboardGlyph(rCase.m_iCode), rCase.m_wcGlyph) << std::hex << rCase.m_iCode;

	// Indexed by button number, so the order of the entries is the mapping itself: button 0 is
	// 1018 on the first pad and 1115 on the second.
	const TWCHAR awcPad[] = {1018, 1016, 1019, 1017, 1012, 1013, 1020, 1023, 1010, 1011, 1021, 1022};
	const TWCHAR awcSecondPad[] = {1115, 1101, 1100, 1117, 1107, 1111, 1108, 1112, 1114, 1110, 1109, 1113};
	for (TINT i = 0; i < 12; i++) {
		EXPECT_EQ(TXUIButtonGlyphs::GetPadGlyph(i), awcPad[i]) << i;
		EXPECT_EQ(TXUIButtonGlyphs::GetSecondPadGlyph(i), awcSecondPad[i]) << i;
	}
	// One below the first button, one past the last, and a number far outside.
	for (TINT iButton : {-1, 12, 0x10000}) {
		EXPECT_EQ(TXUIButtonGlyphs::GetPadGlyph(iButton), 1066) << iButton;
		EXPECT_EQ(TXUIButtonGlyphs::GetSecondPadGlyph(iButton), 1066) << iButton;
	}
}

TEST(TXUIButtonGlyphs, GlyphClasses)
{
	// Tests both sides of each boundary: 128 to 138 and 1000 to 1117 are glyphs, while 127, 139,
	// 999 and 1118 are not.
	for (TINT wc : {128, 138, 1000, 1117}) EXPECT_TRUE(TXUIButtonGlyphs::IsButtonGlyph(TWCHAR(wc))) << wc;
	for (TINT wc : {127, 139, 999, 1118, 65}) EXPECT_FALSE(TXUIButtonGlyphs::IsButtonGlyph(TWCHAR(wc))) << wc;
	// The generic set overlaps the first range without filling it: 129, 132 and 136 belong to
	// both, 128 and 130 do not, and 140 to 145 lie outside the first range altogether.
	for (TINT wc : {129, 132, 136, 140, 145}) EXPECT_TRUE(TXUIButtonGlyphs::IsGenericButtonGlyph(TWCHAR(wc))) << wc;
	for (TINT wc : {128, 130, 137, 139, 146, 1000})
		EXPECT_FALSE(TXUIButtonGlyphs::IsGenericButtonGlyph(TWCHAR(wc))) << wc;
}

TEST(TXUIButtonGlyphs, TableFromBindings)
{
	// Column 0 is the generic glyph and column 1 + device holds that device's. Row 16 traced: pad
	// button 6 gives 1020, escape gives 1032, second-pad button 5 gives 1111. Row 3 shows 0 for
	// both pads although their binding is 0, so its pad cells are fixed and not looked up. Row 12
	// reads 99, 0 and -1 and gets 1066 three times.
	BuildBGTable(BGWASD());
	// Generic and device-0 cells, fixed pad rows, pad rows from bindings, keyboard rows.
	const std::array<TWCHAR, TXUIButtonGlyphs::NUM_COLUMNS> aExpected[TXUIButtonGlyphs::NUM_ACTIONS] = {
		{141, 128, 1018, 1034, 1101}, {140, 140, 1017, 1066, 1117}, {143, 128, 1019, 1066, 1115},
		{0, 0, 0, 1075, 0},           {0, 0, 0, 1066, 0},           {129, 129, 1022, 1066, 1115},
		{136, 136, 1011, 1056, 1113}, {136, 136, 1011, 1044, 1113}, {136, 136, 1011, 1066, 1113},
		{136, 136, 1011, 1066, 1113}, {145, 129, 1018, 1066, 1115}, {0, 138, 1018, 1066, 1115},
		{132, 132, 1066, 1066, 1066}, {0, 0, 0, 1066, 0},           {144, 0, 1018, 1066, 1115},
		{144, 0, 1018, 1066, 1115},   {142, 135, 1020, 1032, 1111}, {0, 0, 1010, 1062, 1109},
		{0, 0, 1010, 1058, 1109},     {0, 0, 1010, 1043, 1109},     {0, 0, 1010, 1040, 1109},
	};
	for (TINT iRow = 0; iRow < TXUIButtonGlyphs::NUM_ACTIONS; iRow++)
		for (TINT iColumn = 0; iColumn < TXUIButtonGlyphs::NUM_COLUMNS; iColumn++)
			EXPECT_EQ(TXUIButtonGlyphs::GetGlyph(iRow, iColumn), aExpected[iRow][iColumn]) << iRow << "," << iColumn;
	// Rows end at 20 and columns at 4; one past either end answers 0, the same value as an empty
	// cell.
	EXPECT_EQ(TXUIButtonGlyphs::GetGlyph(21, 0), 0);
	EXPECT_EQ(TXUIButtonGlyphs::GetGlyph(0, 5), 0);

	// Rebuilt from other bindings; missing tables give 1066 wherever a binding is read.
	BGBindingTable oArrows = BGArrows();
	// Row 6 keeps 1011 for the pad without any pad table because that cell is fixed, whereas rows
	// 0 and 16 fall back to 1066.
	TXUIButtonGlyphs::BuildButtonGlyphTable(oArrows.data(), TNULL, TNULL);
	EXPECT_EQ(TXUIButtonGlyphs::GetGlyph(17, 1 + TInputDevice::Gamepad_KeyboardMouse), 1081);
	EXPECT_EQ(TXUIButtonGlyphs::GetGlyph(0, 1 + TInputDevice::Gamepad_XInput), 1066);
	EXPECT_EQ(TXUIButtonGlyphs::GetGlyph(16, 1 + TInputDevice::Gamepad_PS4), 1066);
	EXPECT_EQ(TXUIButtonGlyphs::GetGlyph(6, 1 + TInputDevice::Gamepad_XInput), 1011);
	TXUIButtonGlyphs::BuildButtonGlyphTable(TNULL, TNULL, TNULL);
	EXPECT_EQ(TXUIButtonGlyphs::GetGlyph(17, 1 + TInputDevice::Gamepad_KeyboardMouse), 1066);
	// A missing table and a row out of range both answer -1, which the glyph lookups turn into
	// 1066.
	EXPECT_EQ(TXUIButtonGlyphs::GetBinding(TNULL, 0), -1);
	EXPECT_EQ(TXUIButtonGlyphs::GetBinding(oArrows.data(), 21), -1);
	EXPECT_EQ(TXUIButtonGlyphs::GetBinding(oArrows.data(), 17), TInputDeviceKeyboard::KEY_UP);
}

TEST(TXUIButtonGlyphs, Substitution)
{
	constexpr TWCHAR F = TXUIButtonGlyphs::GLYPH_FILLER;
	constexpr TINT KEYS = TInputDevice::Gamepad_KeyboardMouse;
	constexpr TINT PAD = TInputDevice::Gamepad_XInput;
	constexpr TINT PS = TInputDevice::Gamepad_PS4;
	constexpr TINT WII = TInputDevice::Gamepad_Wii;
	// A stick placeholder is one opening glyph and three fillers, four characters, so that four
	// separate keys fit in its place without moving the text after it.
	const std::u16string strP1 = {137, F, F, F};
	const std::u16string strP2 = {136, F, F, F};
	struct SubstitutionCase
	{
		const char* m_szName;
		bool m_bArrows;
		TINT m_iDevice;
		std::u16string m_strText;
		std::u16string m_strExpected;
	};
	// W A S D collapse into the single glyph 1030 plus fillers, while the arrows are written out
	// as up, left, down, right. For other glyphs the first row holding one decides: 1018 stands in
	// several pad cells, but row 0 comes first, so it becomes 1034 on the keyboard. Likewise 138
	// is found in row 11 and becomes 1115 on the second pad.
	const SubstitutionCase aCases[] = {
		{"WASD collapse", false, KEYS, u"Go " + strP1 + u"!", u"Go " + std::u16string{1030, F, F, F} + u"!"},
		{"arrow keys", true, KEYS, strP1, {1081, 1080, 1082, 1083}},
		{"keyboard camera", false, KEYS, strP2, {1056, 1044, F, F}},
		{"pad sticks", false, PAD, strP1 + strP2, std::u16string{1010, F, F, F, 1011, F, F, F}},
		{"second-pad sticks", false, PS, strP2 + strP1, std::u16string{1113, F, F, F, 1109, F, F, F}},
		// Only the first placeholder is rewritten; the second's opening glyph belongs to no row.
		{"first placeholder only", false, PAD, strP1 + strP1, std::u16string{1010, F, F, F, 137, F, F, F}},
		// The remote has no stick placeholders: 136 is the generic camera glyph of row 6.
		{"remote", false, WII, strP1 + strP2, strP1 + strP2},
		{"short placeholder", false, PAD, {137, F, F}, {137, F, F}},
		// Generic glyphs through the generic column.
		{"generic to pad", false, PAD, {141, u' ', 143, 142}, {1018, u' ', 1019, 1020}},
		{"generic to second pad", false, PS, {141, 140}, {1101, 1117}},
		{"generic to keys", false, KEYS, {141, 142, 143}, {1034, 1032, 1066}},
		{"generic to remote", false, WII, {141, 145}, {128, 129}},
		// Another device's glyph through the first row holding it, devices 0 to 3.
		{"second pad to pad", false, PAD, {1101, 1111}, {1018, 1020}},
		{"pad to keys", false, KEYS, {1018, 1020}, {1034, 1032}},
		{"remote to second pad", false, PS, {128, 138}, {1101, 1115}},
		{"keys to pad", false, PAD, {1062, 1034}, {1010, 1018}},
		// Held by no row: left alone.
		{"unheld glyph", false, KEYS, {1100, 1000, 130}, {1100, 1000, 130}},
		{"own glyph", false, PAD, {1018}, {1018}},
		{"plain text", false, PAD, u"Press A", u"Press A"},
		// A row without a glyph for the device never writes a terminator into the text.
		{"no glyph on remote", false, WII, {144, u'x'}, {144, u'x'}},
		{"no glyph on pad", false, PAD, {1075, u'x'}, {1075, u'x'}},
		{"empty", false, KEYS, u"", u""},
		{"device out of range", false, 4, {141}, {141}},
		{"negative device", false, -1, {141}, {141}},
	};
	for (const SubstitutionCase& rCase : aCases) {
		// Rebuilt for each case, because the table persists between calls and the arrow case would
		// otherwise leave its bindings to the next one.
		BuildBGTable(rCase.m_bArrows ? BGArrows() : BGWASD());
		EXPECT_EQ(SubstituteBG(rCase.m_strText, rCase.m_iDevice), rCase.m_strExpected) << rCase.m_szName;
	}
	EXPECT_EQ(TXUIButtonGlyphs::SubstituteButtonGlyphs(TNULL), nullptr);
	EXPECT_EQ(TXUIButtonGlyphs::SubstituteButtonGlyphs(TNULL, PAD), nullptr);
}

TEST(TXUIButtonGlyphs, SubstitutionFollowsTheActiveDevice)
{
	BuildBGTable(BGWASD());
	// The active device is shared by the whole process, so it is put back at the end. The loop
	// uses EXPECT, which does not leave the function on failure, so the restoring line is still
	// reached.
	const TINT iPrevious = TInputDevice::GetActiveDeviceType();
	const TWCHAR awcExpected[] = {128, 1018, 1034, 1101};
	for (TINT iDevice = 0; iDevice < TXUIButtonGlyphs::NUM_DEVICE_TYPES; iDevice++) {
		TInputDevice::SetActiveDeviceType(iDevice);
		// A fresh string for each device, since the previous pass has overwritten the generic
		// glyph. The expected values are row 0 of the table in device order.
		std::u16string strText = {141};
		TXUIButtonGlyphs::SubstituteButtonGlyphs(strText.data());
		EXPECT_EQ(strText[0], awcExpected[iDevice]) << iDevice;
	}
	TInputDevice::SetActiveDeviceType(iPrevious);
}
