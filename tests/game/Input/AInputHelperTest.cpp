/*
 * Checks when AInputHelper and AInputHelperSimple report a command or key as fired, held or
 * released. A test writes the key's state as a string with one character per frame, plays it
 * through the scripted devices and compares what was reported with a second string. In each frame
 * the input system is updated before the helper, so the helper sees the current state. Commands
 * are numbers that a context's map turns into keys, so a context is pushed before a command is
 * registered.
 */
#include "game/Input/AInputHelper.h"

#include <algorithm>
#include <string>

#include "engine/Input/TInputDeviceKeyboard.h"
#include "game/Input/AInputHelperSimple.h"
#include "tests/game/Input/GameInputTestSupport.h"
#include "tests/support/AssertCapture.h"

using namespace VarenTest;
using Varen::TInputDeviceKeyboard;

namespace {

constexpr TINT KEYBOARD = AInputManager2::INPUTDEVICE_Keyboard;
constexpr TINT COMMAND_ESCAPE = 0; // in-game: KEY_ESCAPE only

class InputHelperTest : public GameInputTest
{
protected:
	// Plays one frame per character ('D' held, 'U' released) and returns one character per
	// frame: '1' when the command fired on the keyboard.
	std::string Play(AInputHelper& a_rHelper, const char* a_szFrames, TFLOAT a_fDeltaTime, TINT a_iCode,
	                 TINT a_iCommand)
	{
		std::string strFired;
		// Play assumes that the key is up and sends changes only. If a test already holds the key,
		// a leading 'D' just presses it once more.
		TBOOL bDown = TFALSE;
		for (const char* p = a_szFrames; *p != '\0'; p++) {
			TBOOL bWant = *p == 'D';
			if (bWant != bDown)
				Key(a_iCode, bWant);
			bDown = bWant;
			Update(a_fDeltaTime);
			a_rHelper.Update(a_fDeltaTime);
			strFired += a_rHelper.IsCommandFired(a_iCommand, KEYBOARD) ? '1' : '0';
		}
		return strFired;
	}
};

} // namespace

TEST_F(InputHelperTest, FireWaitReleaseAndRepeatRules)
{
	// The step lengths are powers of two, so their sums are exact. The repeat clock includes the
	// frame of the press: with steps of 0.0625 and an interval of 0.125, the press fires at 0.0625
	// and the repeats at 0.125, 0.25 and 0.375, which gives "0110101". A step of 0.5 spans four
	// intervals and still fires once.
	const struct
	{
		const char* m_szName;
		TBOOL m_bRepeat;
		TFLOAT m_fInterval;
		TFLOAT m_fDeltaTime;
		const char* m_szFrames;
		const char* m_szFired;
	} aCases[] = {
		{"press fires once, holding waits", TFALSE, -1.0f, 0.0625f, "UDDDUD", "010001"},
		{"release and press again fires again", TFALSE, -1.0f, 0.0625f, "UDUDD", "01010"},
		{"key held before the first update waits for a release", TFALSE, -1.0f, 0.0625f, "DDUD", "0001"},
		{"repeat every interval while held", TTRUE, 0.125f, 0.0625f, "UDDDDDD", "0110101"},
		{"several intervals in one frame fire once", TTRUE, 0.125f, 0.5f, "UDD", "011"},
		{"release restarts the repeat clock", TTRUE, 0.125f, 0.0625f, "UDDUDU", "011010"},
		{"no repeat without the flag", TFALSE, 0.125f, 0.0625f, "UDDDD", "01000"},
	};
	AInputManager2& rManager = CreateManager();
	rManager.PushInputContext(AInputManager2::INPUTCONTEXT_InGame);
	for (const auto& rCase : aCases) {
		// A new helper per case, because the wait for a first release is part of what is tested.
		AInputHelper oHelper;
		oHelper.AddCommand(COMMAND_ESCAPE, KEYBOARD, rCase.m_bRepeat, rCase.m_fInterval);
		EXPECT_EQ(Play(oHelper, rCase.m_szFrames, rCase.m_fDeltaTime, TInputDeviceKeyboard::KEY_ESCAPE, COMMAND_ESCAPE),
		          rCase.m_szFired)
		    << rCase.m_szName;
		// Several cases end with the key held. The release needs an update to take effect, or the
		// next case would start with the key down.
		Key(TInputDeviceKeyboard::KEY_ESCAPE, TFALSE);
		Update();
	}
}

TEST_F(InputHelperTest, RepeatAtSixtyFramesFiresFourTimesIn035Seconds)
{
	AInputManager2& rManager = CreateManager();
	rManager.PushInputContext(AInputManager2::INPUTCONTEXT_InGame);
	AInputHelper oHelper;
	oHelper.AddCommand(COMMAND_ESCAPE, KEYBOARD, TTRUE, 0.1f);
	std::string strFired = Play(oHelper, "UDDDDDDDDDDDDDDDDDDDDD", 1.0f / 60.0f, TInputDeviceKeyboard::KEY_ESCAPE,
	                            COMMAND_ESCAPE);
	// 21 held frames last 0.35 seconds: one fire for the press and repeats at about 0.1, 0.2 and
	// 0.3 make four. Neither 1/60 nor 0.1 is exact in binary, so the test counts fires instead of
	// fixing their frames.
	EXPECT_EQ(std::count(strFired.begin(), strFired.end(), '1'), 4) << strFired;
	EXPECT_EQ(strFired[1], '1');
}

TEST_F(InputHelperTest, CommandHeldAtRegistrationFiresOnlyAfterARelease)
{
	AInputManager2& rManager = CreateManager();
	rManager.PushInputContext(AInputManager2::INPUTCONTEXT_InGame);
	TINT iBracket = AInputMap::FindCodeByName("KEY_RBRACKET");
	Key(iBracket, TTRUE);
	Update();
	AInputHelper oHelper;
	oHelper.AddCommandAllDevices(6, TFALSE, -1.0f);
	EXPECT_EQ(Play(oHelper, "DDUD", 0.0625f, iBracket, 6), "0001");
	// Without a device the question covers every registered one. The answer still stands from the
	// last frame that Play ran.
	EXPECT_TRUE(oHelper.IsCommandFired(6));
	EXPECT_TRUE(oHelper.GetCommandFiredDevice(6).m_bFired);
	// A fire from the keyboard carries no device pointer, so callers have to test m_bFired and not
	// the pointer.
	EXPECT_EQ(oHelper.GetCommandFiredDevice(6).m_oSlot.m_pDevice, nullptr);

	oHelper.Reset(); // must be released again
	// The key is still down from the run above. After Reset that hold does not fire, and the first
	// press after a release does.
	EXPECT_EQ(Play(oHelper, "DUD", 0.0625f, iBracket, 6), "001");
}

TEST_F(InputHelperTest, OnlyTheRegistrationContextCounts)
{
	AInputManager2& rManager = CreateManager();
	AInputHelper oNoContext;
	// Registered while the context stack is empty, so this helper is tied to no context and stays
	// silent even when the key is bound in the current one.
	oNoContext.AddCommand(20, KEYBOARD, TFALSE, -1.0f);
	EXPECT_EQ(oNoContext.GetContext(), AInputManager2::INPUTCONTEXT_None);

	rManager.PushInputContext(AInputManager2::INPUTCONTEXT_InGame);
	AInputHelper oInGame;
	oInGame.AddCommand(20, KEYBOARD, TFALSE, -1.0f); // the grave key, bound in both contexts
	rManager.PushInputContext(AInputManager2::INPUTCONTEXT_Console);
	// The grave key would trigger command 20 in the console as well, but the helper belongs to the
	// in-game context and reports nothing until that is on top again.
	EXPECT_EQ(Play(oInGame, "UDUDU", 0.0625f, TInputDeviceKeyboard::KEY_GRAVE, 20), "00000");
	EXPECT_EQ(Play(oNoContext, "UDUDU", 0.0625f, TInputDeviceKeyboard::KEY_GRAVE, 20), "00000");
	rManager.PopInputContext();
	EXPECT_EQ(Play(oInGame, "UD", 0.0625f, TInputDeviceKeyboard::KEY_GRAVE, 20), "01");
}

TEST_F(InputHelperTest, ControllerSlotsAndThePausingDevice)
{
	Pad(0);
	Pad(1);
	AInputManager2& rManager = CreateManager();
	rManager.PushInputContext(AInputManager2::INPUTCONTEXT_InGame);
	AInputHelper oHelper;
	oHelper.AddCommandAllDevices(16, TFALSE, -1.0f); // BUTTON_START
	// One update with the button up meets the release rule. Without it the press below would count
	// as held from the start.
	Update();
	oHelper.Update(0.1f);

	Pad(1).wButtons = Input::XINPUT_GAMEPAD_START;
	Update();
	oHelper.Update(0.1f);
	EXPECT_FALSE(oHelper.IsCommandFired(16, 0));
	EXPECT_TRUE(oHelper.IsCommandFired(16, 1));
	AInputHelper::FiredDevice oFired = oHelper.GetCommandFiredDevice(16);
	EXPECT_TRUE(oFired.m_bFired);
	EXPECT_EQ(oFired.m_oSlot.m_pDevice, PadDevice(1));

	rManager.SetPausingDevice(*rManager.GetDeviceSlot(0));
	// No update lies between this and the fire seen above: the pausing device is applied when the
	// question is asked, not when the fire is recorded.
	EXPECT_FALSE(oHelper.IsCommandFired(16, 1));
	EXPECT_FALSE(oHelper.IsCommandFired(16));
}

TEST_F(InputHelperTest, RegistrationChecks)
{
	AInputManager2& rManager = CreateManager();
	rManager.PushInputContext(AInputManager2::INPUTCONTEXT_InGame);
	AssertCapture oCapture;
	AInputHelper oHelper;
	oHelper.AddCommand(0, KEYBOARD, TTRUE, 0.01f);
	EXPECT_TRUE(oCapture.Saw("0.01666f <= a_fRepeatTime"));
	// The command must fit in 16 bits, and 0x10000 is the first value that does not. MakeKey puts
	// its first argument in the upper half, so 6 and 5 give 0x60005.
	oHelper.AddCommand(0x10000, KEYBOARD, TFALSE, -1.0f);
	EXPECT_TRUE(oCapture.Saw("0 == ( 0xFFFF0000 & a_eButton )"));
	EXPECT_EQ(AInputHelper::MakeKey(6, 5), 0x60005u);
}

TEST_F(GameInputTest, SimpleReaderCyclesUpPressedHeldReleased)
{
	CreateManager();
	AInputHelperSimple oReader;
	oReader.Create(2, m_pManager->GetKeyboard());
	oReader.AddCode(TInputDeviceKeyboard::KEY_GRAVE);
	// One character per update: the key, and the state reported after the update.
	const char* szKeys = "UDDDUUDUDD";
	// 0 is up, 1 pressed, 2 held and 3 released. A release lasts one update and is followed by up
	// even if the key is down again: in the last three frames "UDD" gives 3, 0, 1, so the new
	// press is reported one update late.
	const char* szStates = "0122301301";
	TBOOL bDown = TFALSE;
	for (TINT i = 0; szKeys[i] != '\0'; i++) {
		TBOOL bWant = szKeys[i] == 'D';
		if (bWant != bDown)
			Key(TInputDeviceKeyboard::KEY_GRAVE, bWant);
		bDown = bWant;
		Update();
		oReader.Update();
		TINT iState = szStates[i] - '0';
		EXPECT_EQ(oReader.IsPressed(TInputDeviceKeyboard::KEY_GRAVE), iState == 1) << i;
		EXPECT_EQ(oReader.IsHeld(TInputDeviceKeyboard::KEY_GRAVE), iState == 2) << i;
		EXPECT_EQ(oReader.IsReleased(TInputDeviceKeyboard::KEY_GRAVE), iState == 3) << i;
	}
	EXPECT_FALSE(oReader.IsPressed(TInputDeviceKeyboard::KEY_ESCAPE));
}

TEST(InputHelperSimpleTest, SizeChecksRefuseInsteadOfOverflowing)
{
	AssertCapture oCapture;
	AInputHelperSimple oReader;
	oReader.Create(0, TNULL);
	EXPECT_TRUE(oCapture.Saw("0 != m_iArraySize"));
	// With no room at all the code is dropped and the count stays 0; below, a reader with room for
	// one drops the second code.
	oReader.AddCode(1);
	EXPECT_EQ(oReader.GetCount(), 0);

	AInputHelperSimple oSmall;
	oSmall.Create(1, TNULL);
	oSmall.AddCode(1);
	oSmall.AddCode(2);
	EXPECT_EQ(oSmall.GetCount(), 1);
	EXPECT_TRUE(oCapture.Saw("m_iArrayIndex < m_iArraySize"));
	oSmall.Update(); // no device: nothing happens
	EXPECT_FALSE(oSmall.IsPressed(1));
}
