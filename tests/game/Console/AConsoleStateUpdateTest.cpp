/*
 * Drives an open console through keyboard input, frame by frame: opening and closing, typing,
 * history, completion, key repeat and drawing. Key sets a key's state, Frame advances the input
 * and then the game state controller, and the console, the current state while open, reacts to it.
 * The fake host holds the pause flag, camera lock and screen measures and records the drawn rows.
 * Output, history and registered names are static and outlive a console, so the fixture clears
 * them around each test.
 */
#include <string>
#include <vector>

#include "engine/Input/TInputDeviceKeyboard.h"
#include "game/Console/AConsoleHost.h"
#include "game/Console/AConsoleState.h"
#include "game/Console/AConsoleVar.h"
#include "game/Console/AConsoleVariables.h"
#include "game/GameInterface/AGameStateController.h"
#include "tests/game/Input/GameInputTestSupport.h"
#include "tests/support/AssertCapture.h"

using Varen::TInputDeviceKeyboard;
using VarenTest::AssertCapture;

namespace {

constexpr TINT KEY_BACK = 0x20012;
constexpr TINT KEY_MINUS = 0x20010;
constexpr TINT KEY_PERIOD = 0x20038;
constexpr TFLOAT FRAME = 1.0f / 60.0f;

class FakeConsoleHost : public AConsoleHost
{
public:
	TBOOL IsApplicationPaused() override { return m_bPaused; }
	void SetApplicationPaused(TBOOL a_bPaused) override { m_bPaused = a_bPaused; }
	TBOOL HasCurrentCamera() override { return m_bCamera; }
	TBOOL IsCameraLocked() override { return m_bCameraLocked; }
	void SetCameraLocked(TBOOL a_bLocked) override { m_bCameraLocked = a_bLocked; }
	TBOOL HasMessageFont() override { return m_bFont; }
	TFLOAT GetSafeAreaHeight() override { return m_fSafeHeight; }
	TFLOAT GetLineHeight() override { return m_fLineHeight; }
	void DrawLine(const TWCHAR* a_wszText, TINT a_iRow) override
	{
		// Narrows each wide character, which is enough for the plain text used here, and stores
		// the row in front, as in "0:>ab".
		std::string strText;
		for (const TWCHAR* p = a_wszText; *p != 0; p++) strText += char(*p);
		m_vecDrawn.push_back(std::to_string(a_iRow) + ":" + strText);
	}

	TBOOL m_bPaused = TFALSE;
	TBOOL m_bCamera = TTRUE;
	TBOOL m_bCameraLocked = TFALSE;
	TBOOL m_bFont = TTRUE;
	TFLOAT m_fSafeHeight = 720.0f;
	TFLOAT m_fLineHeight = 24.0f;
	std::vector<std::string> m_vecDrawn;
};

// Console key codes of the characters the tests type; '_' is typed with Shift.
TINT CodeOf(char a_cChar)
{
	// Codes run on within a keyboard row, so a letter's code is the row's first code plus its
	// position: e is third in its row, giving 0x20014 + 2 = 0x20016.
	static const char* const s_szRow1 = "qwertyuiop";
	static const char* const s_szRow2 = "asdfghjkl";
	static const char* const s_szRow3 = "zxcvbnm";
	for (TINT i = 0; s_szRow1[i] != 0; i++) if (s_szRow1[i] == a_cChar) return 0x20014 + i;
	for (TINT i = 0; s_szRow2[i] != 0; i++) if (s_szRow2[i] == a_cChar) return 0x20022 + i;
	for (TINT i = 0; s_szRow3[i] != 0; i++) if (s_szRow3[i] == a_cChar) return 0x20030 + i;
	if (a_cChar >= '1' && a_cChar <= '9') return 0x20006 + (a_cChar - '1');
	// Zero follows nine on the keyboard: 0x20006 + 8 is 0x2000E, and this is the next code.
	if (a_cChar == '0') return 0x2000F;
	if (a_cChar == ' ') return TInputDeviceKeyboard::KEY_SPACE;
	if (a_cChar == '.') return KEY_PERIOD;
	// Catches every other character. The underscore depends on it, as the minus key with Shift
	// held.
	return KEY_MINUS;
}

AConsoleVar s_oSpeed("slow_time", 1.0f);
AConsoleVar s_oPlayerOne("p1_speed", 2);

void NoOp(const Varen::TString8*, TINT) {}

class NoConsoleState : public AGameState
{
public:
	TBOOL CanOpenConsole() override { return TFALSE; }
};

class ConsoleStateTest : public VarenTest::GameInputTest
{
protected:
	void SetUp() override
	{
		GameInputTest::SetUp();
		// Opening a console replaces the default string allocator, so the old one is kept for
		// TearDown, which also serves tests that end with the console open.
		m_fnAllocatorCB = Varen::TString8::GetDefaultAllocatorCB();
		// Must precede the registrations below, whose order decides the order of completion.
		AConsoleState::DestroyLists();
		AConsoleState::RegisterVariable(&s_oSpeed);
		AConsoleState::RegisterVariable(&s_oPlayerOne);
		AConsoleState::RegisterCommand("p1_colour", NoOp);
		AConsoleState::RegisterCommand("p1_points", NoOp);
		// These variables are global, so values set by an earlier test are reset here.
		s_oSpeed.SetFloat(1.0f);
		g_oPauseGame.SetBool(TFALSE);
		AConsoleHost::Set(&m_oHost);
		CreateManager();
		m_pController = new AGameStateController(TNULL);
		m_pController->Create();
	}

	void TearDown() override
	{
		// Goes first, while the host is still installed, because a console changes the host's
		// pause flag and camera lock.
		delete m_pController;
		AConsoleHost::Set(TNULL);
		g_oPauseGame.SetBool(TFALSE);
		AConsoleState::DestroyLists();
		Varen::TString8::SetDefaultAllocatorCB(m_fnAllocatorCB);
		GameInputTest::TearDown();
	}

	AConsoleState& Open()
	{
		EXPECT_TRUE(AConsoleState::TryOpen());
		return *AConsoleState::GetSingleton();
	}

	void Frame(TFLOAT a_fDeltaTime = FRAME)
	{
		// Input is advanced before the states, so they work with this frame's keys.
		Update(a_fDeltaTime);
		m_pController->Update(a_fDeltaTime);
	}

	// Down for one frame, up for one, then one idle frame, so that the key reader is back up.
	void Tap(TINT a_iCode)
	{
		Key(a_iCode, TTRUE);
		Frame();
		Key(a_iCode, TFALSE);
		Frame();
		Frame();
	}

	void Type(const char* a_szText)
	{
		for (const char* p = a_szText; *p != 0; p++) {
			// Shift stays down for the whole tap, not only for the frame of the press.
			if (*p == '_') Key(TInputDeviceKeyboard::KEY_LSHIFT, TTRUE);
			Tap(CodeOf(*p));
			if (*p == '_') Key(TInputDeviceKeyboard::KEY_LSHIFT, TFALSE);
		}
	}

	// Needs an open console; the singleton is null once it has closed.
	static std::string Input() { return AConsoleState::GetSingleton()->GetInputLine().GetString(); }

	static std::vector<std::string> Lines(AConsoleState::LineList& a_rList)
	{
		std::vector<std::string> vecLines;
		for (TINT i = 0; i < a_rList.Size(); i++) vecLines.push_back(a_rList[i].m_strText.GetString());
		return vecLines;
	}

	FakeConsoleHost m_oHost;
	AGameStateController* m_pController = TNULL;
	Varen::TString8::DefaultAllocatorCB m_fnAllocatorCB = TNULL;
};

} // namespace

TEST_F(ConsoleStateTest, OpeningPausesAndClosingRestores)
{
	m_oHost.m_bCameraLocked = TFALSE;
	m_oHost.m_bPaused = TFALSE;
	AConsoleState& rConsole = Open();
	EXPECT_EQ(m_pController->GetCurrentGameState(), &rConsole);
	EXPECT_TRUE(m_oHost.m_bCameraLocked);
	EXPECT_TRUE(m_oHost.m_bPaused);
	EXPECT_EQ(m_pManager->GetCurrentInputContext(), AInputManager2::INPUTCONTEXT_Console);
	EXPECT_EQ(Varen::TString8::GetDefaultAllocatorCB(), &AConsoleState::GetAllocator);
	EXPECT_EQ(rConsole.GetNumTextBoxes(), 15); // 720 * 0.5 / 24

	Tap(TInputDeviceKeyboard::KEY_ESCAPE);
	EXPECT_EQ(AConsoleState::GetSingleton(), nullptr);
	// The console sits as a second state on top of the first, which remains.
	EXPECT_EQ(m_pController->GetNumStates(), 1);
	EXPECT_FALSE(m_oHost.m_bCameraLocked);
	EXPECT_FALSE(m_oHost.m_bPaused);
	EXPECT_EQ(m_pManager->GetCurrentInputContext(), AInputManager2::INPUTCONTEXT_None);
	EXPECT_EQ(Varen::TString8::GetDefaultAllocatorCB(), m_fnAllocatorCB);
}

TEST_F(ConsoleStateTest, PauseGameKeepsTheGamePausedAfterClosing)
{
	// Locked beforehand, so closing must bring back the earlier lock and not simply unlock. The
	// pause flag, in contrast, was off before and stays on because of g_oPauseGame.
	m_oHost.m_bCameraLocked = TTRUE;
	Open();
	g_oPauseGame.SetBool(TTRUE);
	Tap(TInputDeviceKeyboard::KEY_ESCAPE);
	EXPECT_EQ(AConsoleState::GetSingleton(), nullptr);
	EXPECT_TRUE(m_oHost.m_bPaused);
	EXPECT_TRUE(m_oHost.m_bCameraLocked);
}

TEST_F(ConsoleStateTest, OpeningNeedsAStateThatAllowsItACameraAndTheFont)
{
	// Each condition is taken away alone and restored before the next, and the state count of 1
	// then shows that no refused attempt pushed anything.
	m_oHost.m_bCamera = TFALSE;
	EXPECT_FALSE(AConsoleState::TryOpen());
	m_oHost.m_bCamera = TTRUE;
	m_oHost.m_bFont = TFALSE;
	EXPECT_FALSE(AConsoleState::TryOpen());
	AConsoleHost::Set(TNULL);
	EXPECT_FALSE(AConsoleState::TryOpen());
	AConsoleHost::Set(&m_oHost);
	m_oHost.m_bFont = TTRUE;
	EXPECT_EQ(m_pController->GetNumStates(), 1);

	m_pController->PushState(new NoConsoleState);
	EXPECT_FALSE(AConsoleState::TryOpen());
	m_pController->PopCurrentState();

	Open();
	// The console refuses a second console on top of itself.
	EXPECT_FALSE(AConsoleState::TryOpen());
	EXPECT_EQ(m_pController->GetNumStates(), 2);
}

TEST_F(ConsoleStateTest, TheConsoleKeyThatOpenedItDoesNotCloseItButTheNextPressDoes)
{
	// Opens through the key itself, not TryOpen. The key stays down for three frames and is then
	// released; neither the holding nor the release may close the console or type a character.
	Key(TInputDeviceKeyboard::KEY_GRAVE, TTRUE);
	Frame();
	ASSERT_NE(AConsoleState::GetSingleton(), nullptr);
	Frame();
	Frame();
	Key(TInputDeviceKeyboard::KEY_GRAVE, TFALSE);
	Frame();
	Frame();
	ASSERT_NE(AConsoleState::GetSingleton(), nullptr);
	EXPECT_EQ(Input(), "");

	Tap(TInputDeviceKeyboard::KEY_GRAVE);
	EXPECT_EQ(AConsoleState::GetSingleton(), nullptr);
}

TEST_F(ConsoleStateTest, TypedLineExecutesAndEntersTheHistory)
{
	Open();
	Type("slow_time 0.5");
	EXPECT_EQ(Input(), "slow_time 0.5");
	Tap(TInputDeviceKeyboard::KEY_RETURN);
	EXPECT_EQ(Input(), "");
	EXPECT_FLOAT_EQ(s_oSpeed.GetFloat(), 0.5f);
	EXPECT_EQ(Lines(AConsoleState::GetOutput()), std::vector<std::string>{"slow_time 0.500000"});
	EXPECT_EQ(Lines(AConsoleState::GetHistory()), std::vector<std::string>{"slow_time 0.5 "});
	EXPECT_EQ(AConsoleState::GetSingleton()->GetHistoryIndex(), 0);
}

TEST_F(ConsoleStateTest, HistoryKeysStepAndStopAtBothEnds)
{
	AConsoleState& rConsole = Open();
	Tap(TInputDeviceKeyboard::KEY_UP); // empty history
	EXPECT_EQ(Input(), "");
	EXPECT_EQ(rConsole.GetHistoryIndex(), 0);

	Type("a");
	Tap(TInputDeviceKeyboard::KEY_RETURN);
	Type("b");
	Tap(TInputDeviceKeyboard::KEY_RETURN);

	const struct
	{
		TINT m_iKey;
		const char* m_szInput;
	} aSteps[] = {
		// The index was set before "b" entered the history, so the first step finds "a".
		{TInputDeviceKeyboard::KEY_UP, "a "},
		{TInputDeviceKeyboard::KEY_UP, "a "},
		{TInputDeviceKeyboard::KEY_DOWN, "b "},
		{TInputDeviceKeyboard::KEY_DOWN, "b "},
	};
	// After the second Return the index is 1, the history size before "b" was added. Up moves it
	// to 0 and stays there, then Down moves it to 1 and stays.
	for (const auto& rStep : aSteps) {
		Tap(rStep.m_iKey);
		EXPECT_EQ(Input(), rStep.m_szInput);
	}
}

TEST_F(ConsoleStateTest, AFreshConsoleRecallsTheNewestLineFirst)
{
	// Executed without a console. The history is static, so a console opened later starts behind
	// its newest entry, unlike one that was open while the lines were entered.
	AConsoleState::Execute(Varen::TString8("one"));
	AConsoleState::Execute(Varen::TString8("two"));
	Open();
	Tap(TInputDeviceKeyboard::KEY_UP);
	EXPECT_EQ(Input(), "two ");
}

TEST_F(ConsoleStateTest, TabStepsThroughMatchesAndTypingRestarts)
{
	Open();
	Type("p1_");
	std::vector<std::string> vecSeen;
	// Each step matches against the typed "p1_", not against the name filled in by the step
	// before; otherwise the second Tab would find only p1_speed. The variable comes first, and the
	// fourth step stays on the last match.
	for (TINT i = 0; i < 4; i++) {
		Tap(TInputDeviceKeyboard::KEY_TAB);
		vecSeen.push_back(Input());
	}
	EXPECT_EQ(vecSeen, (std::vector<std::string>{"p1_speed", "p1_colour", "p1_points", "p1_points"}));

	// A typed key ends the run: the next completion matches the new line.
	Tap(KEY_BACK);
	EXPECT_EQ(Input(), "p1_point");
	Tap(TInputDeviceKeyboard::KEY_TAB);
	EXPECT_EQ(Input(), "p1_points");

	// No match leaves the line alone.
	Type("x");
	Tap(TInputDeviceKeyboard::KEY_TAB);
	EXPECT_EQ(Input(), "p1_pointsx");
	EXPECT_EQ(AConsoleState::GetSingleton()->GetCompletionIndex(), 0);
}

TEST_F(ConsoleStateTest, HeldDeleteRepeatsEveryTenthOfASecond)
{
	Open();
	Type("abcdefgh");
	Key(KEY_BACK, TTRUE);
	// The press, then a repeat at 0.1, 0.2 and 0.3 s.
	for (TINT i = 0; i < 21; i++) Frame();
	// 21 frames are 0.35 s, past the repeat at 0.3 and short of one at 0.4. The press and three
	// repeats remove four of the eight letters.
	Key(KEY_BACK, TFALSE);
	Frame();
	EXPECT_EQ(Input(), "abcd");

	Type("");
	for (TINT i = 0; i < 4; i++) Tap(KEY_BACK);
	EXPECT_EQ(Input(), "");
	Tap(KEY_BACK); // an empty line stays empty
	EXPECT_EQ(Input(), "");
}

TEST_F(ConsoleStateTest, RecalledLinesAreCutToTheInputLimit)
{
	// Longer than the input line allows. Execute takes it whole, and the cut comes when it is
	// recalled.
	AConsoleState::Execute(Varen::TString8(std::string(600, 'y').c_str()));
	Open();
	Tap(TInputDeviceKeyboard::KEY_UP);
	EXPECT_EQ(Input(), std::string(AConsoleState::MAX_INPUT_LENGTH, 'y'));
	Type("z"); // nothing more fits
	EXPECT_EQ(Input().size(), size_t(AConsoleState::MAX_INPUT_LENGTH));
	Tap(KEY_BACK);
	EXPECT_EQ(Input(), std::string(AConsoleState::MAX_INPUT_LENGTH - 1, 'y'));
}

TEST_F(ConsoleStateTest, RenderDrawsThePromptAndTheNewestLinesThatFit)
{
	// 144 * 0.5 / 24 = 3.
	m_oHost.m_fSafeHeight = 144.0f; // 3 lines: the prompt and two output lines
	AConsoleState& rConsole = Open();
	EXPECT_EQ(rConsole.GetNumTextBoxes(), 3);
	for (const char* szLine : {"first", "second", "third"}) AConsoleState::Print("%s", szLine);
	Type("ab");

	// The cursor bar shows in the second half of its half-second period.
	while (rConsole.GetCursorTimer() <= AConsoleState::CURSOR_SHOWN_AFTER) Frame();
	AConsoleState::RenderCallback();
	// The newest line is nearest the prompt, and "first" finds no row left.
	EXPECT_EQ(m_oHost.m_vecDrawn, (std::vector<std::string>{"0:>ab|", "1:third", "2:second"}));

	while (rConsole.GetCursorTimer() > AConsoleState::CURSOR_SHOWN_AFTER) Frame();
	m_oHost.m_vecDrawn.clear();
	rConsole.Render();
	EXPECT_EQ(m_oHost.m_vecDrawn.front(), "0:>ab");
}

TEST_F(ConsoleStateTest, TooFewLinesAreReported)
{
	// 48 * 0.5 / 24 = 1, so only the prompt fits and the check fails. The capture has to exist
	// before the console opens, since the report comes during opening.
	m_oHost.m_fSafeHeight = 48.0f;
	AssertCapture oCapture;
	AConsoleState& rConsole = Open();
	EXPECT_TRUE(oCapture.Saw("1 < m_iNumTextBoxes"));
	AConsoleState::Print("hidden");
	rConsole.Render();
	EXPECT_EQ(m_oHost.m_vecDrawn, std::vector<std::string>{"0:>"});
}
