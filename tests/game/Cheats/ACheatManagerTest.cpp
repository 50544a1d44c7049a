/*
 * Drives ACheatManager frame by frame with simulated keys and pads and checks what it does to a
 * made-up game, FakeGame. A key or pad state is set, Frame updates the input and then the manager,
 * the manager collects codes while the entry button is held, and a completed row calls into
 * FakeGame through the pointer given to ACheatGameAccess::Set. The tests then read FakeGame's
 * fields, its call log and the manager's counters. One test skips the input and hands codes
 * straight to CheckSequences. Create must come before the first Frame, because it makes both
 * managers.
 */
#include <string>
#include <vector>

#include "engine/Input/TInputDeviceKeyboard.h"
#include "game/Cheats/ACheatGameAccess.h"
#include "game/Cheats/ACheatManager.h"
#include "tests/game/Input/GameInputTestSupport.h"

using Varen::TInputDeviceKeyboard;

namespace {

// Keyboard code of the key that opens cheat entry. The table test ties it to the name KEY_ADD, so
// a change in the keyboard numbering shows up there.
constexpr TINT KEY_ADD = 0x20052;
constexpr TFLOAT CHEAT_FRAME = 1.0f / 60.0f;

// Answers the manager's questions from public fields that a test sets directly. The defaults
// describe a running single-player level with a timer, a hero and a profile, so a case needs to
// change just the one condition it is about.
class FakeGame : public ACheatGameAccess
{
public:
	TBOOL IsInGameState() override { return m_bInGame; }
	TBOOL IsPlainXUIState() override { return m_bPlainXUI; }
	MENU GetMenu() override { return m_eMenu; }
	TBOOL HasGameStatus() override { return m_bGameStatus; }
	TBOOL IsMultiplayer() override { return m_bMultiplayer; }
	TBOOL IsSprintLevel() override { return m_bSprint; }
	TINT GetLevelMode() override { return m_iLevelMode; }
	TFLOAT GetLevelTimeLeft() override { return m_fTimeLeft; }
	void SetLevelTimeLeft(TFLOAT a_fSeconds) override { m_fTimeLeft = a_fSeconds; }
	// The assignment's value is the state after the flip, so the caller learns whether the hero is
	// now invulnerable.
	TBOOL ToggleInvulnerability() override { return m_bInvulnerable = !m_bInvulnerable; }
	TBOOL HasCurrentHero() override { return m_bHero; }
	void PlayExtraLifeSound() override { m_vecCalls.push_back("sound"); }
	TINT GetLives() override { return m_iLives; }
	void SetLives(TINT a_iLives) override { m_iLives = a_iLives; }
	TBOOL HasCurrentProfile() override { return m_bProfile; }
	void UnlockLevels() override { m_vecCalls.push_back("levels"); }
	void UnlockGroup2() override { m_vecCalls.push_back("group2"); }
	void UnlockGroup3() override { m_vecCalls.push_back("group3"); }
	void UnlockMusic(TUINT32 a_uiMask) override { m_vecCalls.push_back("music " + std::to_string(a_uiMask)); }
	void SaveProfile() override { m_vecCalls.push_back("save"); }

	TBOOL m_bInGame = TTRUE;
	TBOOL m_bPlainXUI = TFALSE;
	MENU m_eMenu = MENU_None;
	TBOOL m_bGameStatus = TTRUE;
	TBOOL m_bMultiplayer = TFALSE;
	TBOOL m_bSprint = TFALSE;
	TINT m_iLevelMode = 0;
	TFLOAT m_fTimeLeft = 100.0f;
	TBOOL m_bInvulnerable = TFALSE;
	TBOOL m_bHero = TTRUE;
	TINT m_iLives = 3;
	TBOOL m_bProfile = TTRUE;
	// Calls that leave no readable state are logged here in order. That lets a test check both
	// that an unlock happened and that the save came after it.
	std::vector<std::string> m_vecCalls;
};

// Row numbers of the in-game table. They index m_pRows directly, so their order has to follow the
// order of the rows there.
enum ROW : TINT
{
	ROW_Invulnerable,
	ROW_MoreTime,
	ROW_ExtraLife,
	ROW_Short,
};

class CheatManagerTest : public VarenTest::GameInputTest
{
protected:
	void SetUp() override
	{
		GameInputTest::SetUp();
		ACheatGameAccess::Set(&m_oGame);
	}

	void TearDown() override
	{
		// The cheat manager goes first, while the game access and the input it was built on are
		// still in place. Deleting is harmless for a test that did not call Create, as the pointer
		// is then null.
		delete m_pCheats;
		ACheatGameAccess::Set(TNULL);
		GameInputTest::TearDown();
	}

	ACheatManager& Create()
	{
		// The input manager has to exist before the cheat manager is constructed. Call this once
		// per test: a second call would overwrite m_pCheats, and TearDown deletes just the last
		// one.
		CreateManager();
		m_pCheats = new ACheatManager;
		m_pCheats->SetEnabled(TTRUE, TTRUE);
		return *m_pCheats;
	}

	void Frame()
	{
		// Input first, so that the cheat manager sees this frame's key and pad states rather than
		// those of the frame before.
		Update(CHEAT_FRAME);
		m_pCheats->Update(CHEAT_FRAME);
	}

	// Held from the second frame on.
	void HoldEntry(TBOOL a_bDown)
	{
		Key(KEY_ADD, a_bDown);
		Frame();
		Frame();
	}

	// Down, up, and an idle frame so that the next press of the same key is seen.
	void TapKey(TINT a_iCode)
	{
		Key(a_iCode, TTRUE);
		Frame();
		Key(a_iCode, TFALSE);
		Frame();
		Frame();
	}

	void EnterOnKeyboard(const std::vector<TINT>& a_vecSymbols)
	{
		for (TINT iSymbol : a_vecSymbols) TapKey(ACheatManager::GetCode(iSymbol));
	}

	static std::vector<TINT> Row(ACheatManager::TABLE a_eTable, TINT a_iRow)
	{
		// Copies the m_iLength symbols of a row. They are symbols, not codes: GetCode(symbol)
		// gives the keyboard code and GetCode(symbol + 8) the pad code.
		const ACheatManager::Sequence& rRow = ACheatManager::GetTable(a_eTable).m_pRows[a_iRow];
		return std::vector<TINT>(rRow.m_aiSymbols, rRow.m_aiSymbols + rRow.m_iLength);
	}

	// Presses a_uiButtons on the pads of a_vecSlots together, then releases them.
	void TapPads(const std::vector<TINT>& a_vecSlots, TUINT16 a_uiButtons, TUINT16 a_uiHeld)
	{
		// a_uiHeld stays set during the press and after the release. Without it the entry button
		// would come up together with the tapped button and the collected codes would be dropped.
		for (TINT iSlot : a_vecSlots) Pad(iSlot).wButtons = TUINT16(a_uiHeld | a_uiButtons);
		Frame();
		for (TINT iSlot : a_vecSlots) Pad(iSlot).wButtons = a_uiHeld;
		Frame();
		Frame();
	}

	FakeGame m_oGame;
	ACheatManager* m_pCheats = TNULL;
};

// XInput masks of the pad symbols 0 to 7.
const TUINT16 s_auiPadSymbols[] = {
	Input::XINPUT_GAMEPAD_DPAD_UP, Input::XINPUT_GAMEPAD_DPAD_DOWN, Input::XINPUT_GAMEPAD_DPAD_LEFT,
	Input::XINPUT_GAMEPAD_DPAD_RIGHT, Input::XINPUT_GAMEPAD_A, Input::XINPUT_GAMEPAD_B,
	Input::XINPUT_GAMEPAD_X, Input::XINPUT_GAMEPAD_Y,
};

} // namespace

TEST(CheatCodeTable, KeyboardHalfNamesTheLetterKeys)
{
	const char* const aNames[] = {"KEY_W", "KEY_S", "KEY_A", "KEY_D", "KEY_Z", "KEY_X", "KEY_C", "KEY_V"};
	// Symbols 0 to 7 are keyboard keys in the order up, down, left, right and then the four action
	// keys, the same order as s_auiPadSymbols. aNames has eight entries, so NUM_SYMBOLS may not
	// grow past 8 without more names.
	for (TINT i = 0; i < ACheatManager::NUM_SYMBOLS; i++)
		EXPECT_STREQ(TInputDeviceKeyboard::GetKeyCodeName(ACheatManager::GetCode(i)), aNames[i]);
	EXPECT_STREQ(TInputDeviceKeyboard::GetKeyCodeName(KEY_ADD), "KEY_ADD");
	EXPECT_EQ(ACheatManager::GetCode(8), 0x10001);  // BUTTON_DPAD_UP
	EXPECT_EQ(ACheatManager::GetCode(15), 0x1000C); // BUTTON_CONTEXT_4

	// Row lengths of the three tables.
	const std::vector<TINT> aLengths[] = {{4, 4, 4, 3}, {8, 8, 8, 8}, {3}};
	// aLengths is indexed by the TABLE value: in-game, main menu, front end. A new table needs its
	// lengths added there, or this loop reads past the array.
	for (TINT t = 0; t < ACheatManager::TABLE_NUMOF; t++) {
		const ACheatManager::SequenceTable& rTable = ACheatManager::GetTable(ACheatManager::TABLE(t));
		std::vector<TINT> vecLengths;
		for (TINT r = 0; r < rTable.m_iNumRows; r++) vecLengths.push_back(rTable.m_pRows[r].m_iLength);
		EXPECT_EQ(vecLengths, aLengths[t]) << t;
	}
}

TEST_F(CheatManagerTest, SequencesCountOnlyWhileTheEntryIsHeld)
{
	ACheatManager& rCheats = Create();
	// The full row is typed without the entry key, so nothing may be counted and no effect may
	// run.
	EnterOnKeyboard(Row(ACheatManager::TABLE_InGame, ROW_Invulnerable));
	EXPECT_EQ(rCheats.GetCount(0), 0);
	EXPECT_FALSE(m_oGame.m_bInvulnerable);

	HoldEntry(TTRUE);
	EnterOnKeyboard({0, 1});
	EXPECT_EQ(rCheats.GetCount(0), 2);
	HoldEntry(TFALSE); // releasing clears the buffer
	EXPECT_EQ(rCheats.GetCount(0), 0);

	HoldEntry(TTRUE);
	EnterOnKeyboard(Row(ACheatManager::TABLE_InGame, ROW_Invulnerable));
	EXPECT_TRUE(m_oGame.m_bInvulnerable);
	// A match empties the buffer, so the same codes cannot count towards a second match.
	EXPECT_EQ(rCheats.GetCount(0), 0);
	EXPECT_TRUE(rCheats.IsMessageVisible());
	// Shown for 1 s from the press; the release and the idle frame have passed since.
	EXPECT_FLOAT_EQ(rCheats.GetMessageTime(), 1.0f - 2.0f * CHEAT_FRAME);
	EXPECT_EQ(rCheats.GetMatchedController().m_pDevice, nullptr); // only set while the effect runs
}

TEST_F(CheatManagerTest, OnlyTheNewestCodesAreComparedWithinNineCodes)
{
	ACheatManager& rCheats = Create();
	HoldEntry(TTRUE);
	// Four wrong codes and then the four of the extra life row make eight, still under the limit.
	// The match looks at the newest four codes, so the wrong ones in front do no harm and the
	// lives go from 3 to 4.
	std::vector<TINT> vecInput = {5, 5, 5, 5};
	std::vector<TINT> vecLife = Row(ACheatManager::TABLE_InGame, ROW_ExtraLife);
	vecInput.insert(vecInput.end(), vecLife.begin(), vecLife.end());
	EnterOnKeyboard(vecInput);
	EXPECT_EQ(m_oGame.m_iLives, 4);
	EXPECT_EQ(rCheats.GetCount(0), 0);

	// Nine codes without a match: the rest is ignored until the entry is released.
	EnterOnKeyboard({5, 5, 5, 5, 5, 5, 5, 5, 5});
	EXPECT_EQ(rCheats.GetCount(0), ACheatManager::MAX_COUNTED);
	// This row would match if its codes were taken. With the buffer full they are not, so the
	// lives stay at 4 until the entry key is released and pressed again.
	EnterOnKeyboard(vecLife);
	EXPECT_EQ(m_oGame.m_iLives, 4);
	EXPECT_EQ(rCheats.GetCount(0), ACheatManager::MAX_COUNTED);

	HoldEntry(TFALSE);
	HoldEntry(TTRUE);
	EnterOnKeyboard(vecLife);
	EXPECT_EQ(m_oGame.m_iLives, 5);
}

TEST_F(CheatManagerTest, PadsFeedTheirOwnBuffersAndKeyboardInputWins)
{
	// The pads are connected before the managers are created, three of them, so that one more pad
	// takes part than the two buffers looked at below.
	Pad(0);
	Pad(1);
	Pad(2);
	ACheatManager& rCheats = Create();
	const TUINT16 uiSelect = Input::XINPUT_GAMEPAD_BACK;
	for (TINT iSlot : {0, 1, 2}) Pad(iSlot).wButtons = uiSelect;
	// A pad's entry reader reads it from the frame after it was first bound to it.
	Frame();
	Frame();
	EXPECT_FALSE(rCheats.IsEntryHeld());
	Frame();
	ASSERT_TRUE(rCheats.IsEntryHeld());

	TapPads({0, 1, 2}, s_auiPadSymbols[2], uiSelect);
	// Three pads pressed the same button, yet buffers 0 and 1 hold one code each, so the third
	// pad's press reached neither of them. The stored code is symbol 2 of the pad half, 2 + 8 =
	// 10.
	EXPECT_EQ(rCheats.GetCount(0), 1);
	EXPECT_EQ(rCheats.GetCount(1), 1);
	EXPECT_EQ(rCheats.GetBuffer(0)[0], ACheatManager::GetCode(10));

	// Keyboard input in the same frame keeps the pads' presses out.
	Key(KEY_ADD, TTRUE);
	Frame();
	Frame();
	Key(ACheatManager::GetCode(0), TTRUE);
	Pad(1).wButtons = TUINT16(uiSelect | s_auiPadSymbols[3]);
	Frame();
	// Buffer 0 went from one code to two through the key, while pad 1's press in the same frame
	// left its own buffer at one.
	EXPECT_EQ(rCheats.GetCount(0), 2);
	EXPECT_EQ(rCheats.GetCount(1), 1);

	// Pad 1's full sequence fires from buffer B.
	Key(ACheatManager::GetCode(0), TFALSE);
	Key(KEY_ADD, TFALSE);
	Pad(1).wButtons = uiSelect;
	Frame();
	Frame();
	// Pad 1 enters the four codes alone. The effect adds 600 seconds to the 100 on the clock,
	// giving 700, and both buffers end up empty.
	for (TINT iSymbol : Row(ACheatManager::TABLE_InGame, ROW_MoreTime)) TapPads({1}, s_auiPadSymbols[iSymbol], uiSelect);
	EXPECT_FLOAT_EQ(m_oGame.m_fTimeLeft, 700.0f);
	EXPECT_EQ(rCheats.GetCount(0), 0);
	EXPECT_EQ(rCheats.GetCount(1), 0);
}

TEST_F(CheatManagerTest, EffectsHonourTheirConditions)
{
	// One condition per case: the set-up changes a fresh FakeGame, and the other fields are the
	// state expected after the row was entered. Where the time is clamped, 5000 + 600 would be
	// 5600 and stops at 5401.
	struct Case
	{
		const char* m_szName;
		void (*m_fnSetUp)(FakeGame&);
		TINT m_iRow;
		TFLOAT m_fTimeLeft;
		TINT m_iLives;
		TBOOL m_bInvulnerable;
		TBOOL m_bMessage;
	};
	const Case aCases[] = {
		{"time clamps", [](FakeGame& g) { g.m_fTimeLeft = 5000.0f; }, ROW_MoreTime, 5401.0f, 3, TFALSE, TTRUE},
		{"no timer", [](FakeGame& g) { g.m_fTimeLeft = 0.0f; }, ROW_MoreTime, 0.0f, 3, TFALSE, TFALSE},
		{"free paint", [](FakeGame& g) { g.m_iLevelMode = 1; }, ROW_MoreTime, 100.0f, 3, TFALSE, TFALSE},
		{"no status", [](FakeGame& g) { g.m_bGameStatus = TFALSE; }, ROW_MoreTime, 100.0f, 3, TFALSE, TFALSE},
		{"lives cap", [](FakeGame& g) { g.m_iLives = 10; }, ROW_ExtraLife, 100.0f, 10, TFALSE, TTRUE},
		{"no hero", [](FakeGame& g) { g.m_bHero = TFALSE; }, ROW_ExtraLife, 100.0f, 3, TFALSE, TFALSE},
		{"multiplayer", [](FakeGame& g) { g.m_bMultiplayer = TTRUE; }, ROW_ExtraLife, 100.0f, 3, TFALSE, TFALSE},
		{"sprint", [](FakeGame& g) { g.m_bSprint = TTRUE; }, ROW_Invulnerable, 100.0f, 3, TFALSE, TFALSE},
		{"no effect row", [](FakeGame&) {}, ROW_Short, 100.0f, 3, TFALSE, TFALSE},
	};
	ACheatManager& rCheats = Create();
	for (const Case& rCase : aCases) {
		// Assigning keeps the object at its address, so the pointer registered in SetUp stays
		// valid while the state returns to the defaults.
		m_oGame = FakeGame();
		rCase.m_fnSetUp(m_oGame);
		// Switching off and on hides a message left by the previous case. Without this a case that
		// expects no message would still see the old one.
		rCheats.SetEnabled(TFALSE, TTRUE);
		rCheats.SetEnabled(TTRUE, TTRUE);
		const ACheatManager::Sequence& rRow = ACheatManager::GetTable(ACheatManager::TABLE_InGame).m_pRows[rCase.m_iRow];
		// The codes go into the buffer by hand and the row's length is passed as the count, so the
		// zeros behind them are not part of the input.
		TINT32 aiBuffer[ACheatManager::BUFFER_SIZE] = {};
		for (TINT i = 0; i < rRow.m_iLength; i++) aiBuffer[i] = ACheatManager::GetCode(rRow.m_aiSymbols[i]);
		rCheats.CheckSequences(aiBuffer, rRow.m_iLength, 0);

		EXPECT_FLOAT_EQ(m_oGame.m_fTimeLeft, rCase.m_fTimeLeft) << rCase.m_szName;
		EXPECT_EQ(m_oGame.m_iLives, rCase.m_iLives) << rCase.m_szName;
		EXPECT_EQ(m_oGame.m_bInvulnerable, rCase.m_bInvulnerable) << rCase.m_szName;
		EXPECT_EQ(rCheats.IsMessageVisible(), rCase.m_bMessage) << rCase.m_szName;
	}
	// The capped extra life still plays its sound.
	m_oGame = FakeGame();
	m_oGame.m_iLives = 10;
	const ACheatManager::Sequence& rLife = ACheatManager::GetTable(ACheatManager::TABLE_InGame).m_pRows[ROW_ExtraLife];
	TINT32 aiBuffer[ACheatManager::BUFFER_SIZE] = {};
	// The + 8 picks the pad codes, which shows that a row matches in either half of the code
	// table.
	for (TINT i = 0; i < rLife.m_iLength; i++) aiBuffer[i] = ACheatManager::GetCode(rLife.m_aiSymbols[i] + 8);
	rCheats.CheckSequences(aiBuffer, rLife.m_iLength, 0);
	EXPECT_EQ(m_oGame.m_vecCalls, std::vector<std::string>{"sound"});
	EXPECT_FLOAT_EQ(rCheats.GetMessageTime(), 0.5f);
}

TEST_F(CheatManagerTest, MenuSequencesUnlockAndSaveOnlyWhenTheMenuAcceptsThem)
{
	m_oGame.m_bInGame = TFALSE;
	m_oGame.m_bPlainXUI = TTRUE;
	// The row is typed in full but the menu does not accept it, so its eight codes stay in the
	// buffer. One more would fill it, hence the release and new press before the next rows.
	m_oGame.m_eMenu = ACheatGameAccess::MENU_None; // a scene transition runs
	ACheatManager& rCheats = Create();
	rCheats.SetEnabled(TTRUE, TFALSE);
	HoldEntry(TTRUE);
	EnterOnKeyboard(Row(ACheatManager::TABLE_MainMenu, 3));
	EXPECT_TRUE(m_oGame.m_vecCalls.empty());
	EXPECT_EQ(rCheats.GetCount(0), 8);

	m_oGame.m_eMenu = ACheatGameAccess::MENU_MainMenu;
	HoldEntry(TFALSE);
	HoldEntry(TTRUE);
	const struct
	{
		TINT m_iRow;
		const char* m_szCall;
	} aRows[] = {{0, "levels"}, {1, "group2"}, {2, "group3"}, {3, "music 13"}};
	// The four rows of eight codes run without releasing the entry key. That works because each
	// match empties the buffer; two unmatched rows would already hit the limit. The unlock has to
	// be logged before the save.
	for (const auto& rRow : aRows) {
		m_oGame.m_vecCalls.clear();
		EnterOnKeyboard(Row(ACheatManager::TABLE_MainMenu, rRow.m_iRow));
		EXPECT_EQ(m_oGame.m_vecCalls, (std::vector<std::string>{rRow.m_szCall, "save"})) << rRow.m_iRow;
	}

	// A state derived from the menu state picks the table but may not unlock.
	m_oGame.m_bPlainXUI = TFALSE;
	m_oGame.m_vecCalls.clear();
	EnterOnKeyboard(Row(ACheatManager::TABLE_MainMenu, 0));
	EXPECT_TRUE(m_oGame.m_vecCalls.empty());
	// Zero and not eight: the row was recognised and used up, although its unlock was refused.
	EXPECT_EQ(rCheats.GetCount(0), 0);

	// The other front-end scenes only know the short row.
	m_oGame.m_eMenu = ACheatGameAccess::MENU_FrontEnd;
	EnterOnKeyboard(Row(ACheatManager::TABLE_FrontEnd, 0));
	EXPECT_EQ(rCheats.GetCount(0), 0);
}

TEST_F(CheatManagerTest, MessageTimesOutAndEnablingHidesIt)
{
	ACheatManager& rCheats = Create();
	rCheats.ShowMessage(0.06f);
	EXPECT_TRUE(rCheats.IsMessageVisible());
	// Three frames take 0.05 of the 0.06 seconds, so the message is still up. The fourth brings
	// the total to about 0.067 and hides it.
	for (TINT i = 0; i < 3; i++) Frame();
	EXPECT_TRUE(rCheats.IsMessageVisible());
	Frame();
	EXPECT_FALSE(rCheats.IsMessageVisible());

	// Disabling leaves a message up; enabling again hides it.
	rCheats.ShowMessage(1.0f);
	rCheats.SetEnabled(TFALSE, TTRUE);
	Frame();
	EXPECT_TRUE(rCheats.IsMessageVisible());
	// The time has not moved in spite of the Frame above: a disabled manager does not count the
	// message down.
	EXPECT_FLOAT_EQ(rCheats.GetMessageTime(), 1.0f);
	rCheats.SetEnabled(TTRUE, TTRUE);
	EXPECT_FALSE(rCheats.IsMessageVisible());
	EXPECT_FLOAT_EQ(rCheats.GetMessageTime(), 0.0f);

	// The result is the visibility before the call, hence false when showing a hidden message and
	// true when hiding it again.
	EXPECT_FALSE(rCheats.SetMessageVisible(TTRUE));
	EXPECT_TRUE(rCheats.SetMessageVisible(TFALSE));
}
