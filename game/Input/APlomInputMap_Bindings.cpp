// The action binding tables and their "binding" section in setup.ini.

#include "engine/Input/TInputDXDeviceController.h"
#include "engine/Input/TInputDXDeviceKeyboard.h"
#include "engine/Varen/TINIFile.h"
#include "engine/XUI/TXUIButtonGlyphs.h"
#include "game/Input/APlomInputMap.h"

const TCHAR* APlomInputMap::ms_szSetupFileName = "setup.ini";

namespace {

constexpr const TCHAR* SECTION = "binding";

// Keyboard entries hold key codes; entries 0, 14 and 15 share one name, so one value in the
// file sets all three.
constexpr APlomInputMap::BindingTable s_aKeyboardDefaults = {{
	{"Jump", 0x2003D},         {"NavRing", 0x20013},  {"Interact", 0x20025}, {TNULL, 0},
	{TNULL, 0},                {"Brake", 0x2006B},    {"CamLeft", 0x20014},  {"CamRight", 0x20016},
	{"CamUp", 0x20030},        {"CamDown", 0x20032},  {"PlomVision", 0x2006B}, {"CenterCamera", 0x20017},
	{"ZLock", 0x20021},        {TNULL, 0},            {"Jump", 0x2003D},     {"Jump", 0x2003D},
	{"Skip", 0x20033},         {"Up", 0x20015},       {"Down", 0x20023},     {"Right", 0x20024},
	{"Left", 0x20022},
}};

// Pad entries hold button bit indices. 8 and 9 name no XInput button, so the default centre
// camera button of an XInput pad is unreachable.
constexpr APlomInputMap::BindingTable s_aXInputDefaults = {{
	{"ButtonJump", 0},  {"ButtonNavRing", 3},     {"ButtonInteract", 2}, {TNULL, 0}, {TNULL, 0},
	{"ButtonBrake", 11}, {TNULL, 0},              {TNULL, 0},            {TNULL, 0}, {TNULL, 0},
	{"ButtonPlomVision", 4}, {"ButtonCenterCamera", 9}, {"ButtonZLock", 10}, {TNULL, 0},
	{"ButtonJump", 0},  {"ButtonJump", 0},        {"ButtonSkip", 6},     {TNULL, 0}, {TNULL, 0},
	{TNULL, 0},         {TNULL, 0},
}};

constexpr APlomInputMap::BindingTable s_aPS4Defaults = {{
	{"ButtonJump", 1},  {"ButtonNavRing", 3},     {"ButtonInteract", 0}, {TNULL, 0}, {TNULL, 0},
	{"ButtonBrake", 2}, {TNULL, 0},               {TNULL, 0},            {TNULL, 0}, {TNULL, 0},
	{"ButtonPlomVision", 4}, {"ButtonCenterCamera", 5}, {"ButtonZLock", 6}, {TNULL, 0},
	{"ButtonJump", 1},  {"ButtonJump", 1},        {"ButtonSkip", 5},     {TNULL, 0}, {TNULL, 0},
	{TNULL, 0},         {TNULL, 0},
}};

// Indices into the remote's button states; never read from the file.
constexpr APlomInputMap::BindingTable s_aWiiDefaults = {{
	{TNULL, 0},       {"Default", 0},  {"Default", 0},  {TNULL, 0},       {TNULL, 0},
	{"Default", 1},   {"Default", 9},  {"Default", 10}, {"Default", 7},   {"Default", 8},
	{"Default", 8},   {"Default", 12}, {"Default", 13}, {TNULL, 0},       {TNULL, 0},
	{TNULL, 0},       {"Default", 3},  {TNULL, 0},      {TNULL, 0},       {TNULL, 0},
	{TNULL, 0},
}};

// True with the key's number when the key exists and is not empty.
TBOOL ReadNumber(Varen::TINIFile& a_rFile, const TCHAR* a_szKey, TINT& a_riValue)
{
	return a_szKey != TNULL && a_rFile.GetInt(SECTION, a_szKey, a_riValue, 0) == Varen::TINIFile::RESULT_OK;
}

} // namespace

// Constant-initialised: the defaults are in place before any constructor runs.
APlomInputMap::BindingTable APlomInputMap::ms_aKeyboardBindings = s_aKeyboardDefaults;
APlomInputMap::BindingTable APlomInputMap::ms_aXInputBindings = s_aXInputDefaults;
APlomInputMap::BindingTable APlomInputMap::ms_aPS4Bindings = s_aPS4Defaults;
APlomInputMap::BindingTable APlomInputMap::ms_aWiiBindings = s_aWiiDefaults;

void APlomInputMap::InitBindingTables()
{
	ms_aKeyboardBindings = s_aKeyboardDefaults;
	ms_aXInputBindings = s_aXInputDefaults;
	ms_aPS4Bindings = s_aPS4Defaults;
	ms_aWiiBindings = s_aWiiDefaults;
}

void APlomInputMap::ReadBindings()
{
	m_bKeyboardEnabled = TTRUE;
	ReadBindingTables();
}

void APlomInputMap::ReadBindingTables()
{
	// A missing file reads as missing keys: the tables keep their values.
	Varen::TINIFile oFile;
	oFile.Open(ms_szSetupFileName);
	for (TINT i = 0; i < NUM_ACTIONS; i++) {
		TINT iValue;
		// The number is a scan code; one without a key code unbinds the action (code 0).
		if (ReadNumber(oFile, ms_aKeyboardBindings[i].m_szKey, iValue))
			ms_aKeyboardBindings[i].m_iValue = Varen::TInputDXDeviceKeyboard::ScanCodeToCode(iValue);
		// Pad buttons are written once, in the XInput numbering.
		if (ReadNumber(oFile, ms_aXInputBindings[i].m_szKey, iValue))
			ms_aXInputBindings[i].m_iValue = Varen::TInputDXDeviceController::RemapButtonIndex(iValue, TFALSE);
		if (ReadNumber(oFile, ms_aPS4Bindings[i].m_szKey, iValue))
			ms_aPS4Bindings[i].m_iValue = Varen::TInputDXDeviceController::RemapButtonIndex(iValue, TTRUE);
	}
	TINT32 aiKeys[NUM_ACTIONS], aiPad[NUM_ACTIONS], aiSecondPad[NUM_ACTIONS];
	for (TINT i = 0; i < NUM_ACTIONS; i++) {
		aiKeys[i] = ms_aKeyboardBindings[i].m_iValue;
		aiPad[i] = ms_aXInputBindings[i].m_iValue;
		aiSecondPad[i] = ms_aPS4Bindings[i].m_iValue;
	}
	static_assert(NUM_ACTIONS == Varen::TXUIButtonGlyphs::NUM_ACTIONS, "one glyph row per action");
	Varen::TXUIButtonGlyphs::BuildButtonGlyphTable(aiKeys, aiPad, aiSecondPad);
}
