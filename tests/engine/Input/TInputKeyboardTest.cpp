#include <gtest/gtest.h>

#include <set>

#include "engine/Input/TInputDXDeviceKeyboard.h"
#include "platform/win32/Win32Window.h"
#include "tests/engine/Input/InputTestSupport.h"
#include "tests/support/DevKeysLog.h"

using namespace Varen;
using VarenTest::InputTest;

namespace {

constexpr TINT SCAN_ESCAPE = 0x01;
constexpr TINT SCAN_1 = 0x02;
constexpr TINT SCAN_2 = 0x03;
constexpr TINT SCAN_TAB = 0x0F;
constexpr TINT SCAN_RETURN = 0x1C;
constexpr TINT KEYBOARD_SCAN_A = 0x1E;
constexpr TINT SCAN_SEMICOLON = 0x27;
constexpr TINT SCAN_APOSTROPHE = 0x28;
constexpr TINT SCAN_LSHIFT = 0x2A;
constexpr TINT SCAN_LMENU = 0x38;

class KeyboardTest : public InputTest
{
protected:
	TInputDXDeviceKeyboard& Create()
	{
		m_pKeys = &m_oBackend.AddKeyboard();
		TInputDXInterface& rInterface = CreateInterface();
		Frame();
		return *rInterface.GetDeviceByIndex<TInputDXDeviceKeyboard>(0);
	}

	// The frame's events of a_iCode: none where a_iType is negative, else one of that type.
	void ExpectFrameEvent(TINT a_iCode, TINT a_iType, TFLOAT a_fTime)
	{
		auto oEvents = EventsOf(a_iCode);
		if (a_iType < 0)
			EXPECT_TRUE(oEvents.empty()) << a_fTime;
		else {
			ASSERT_EQ(oEvents.size(), 1u) << a_fTime;
			EXPECT_EQ(oEvents[0].m_iType, a_iType) << a_fTime;
		}
	}

	Input::ScriptedDevice* m_pKeys = TNULL;
};

} // namespace

TEST(KeyboardCodesTest, ScanCodesAndCodesAreExactInversesOver123Keys)
{
	std::set<TINT> oCodes;
	for (TINT iScan = 0; iScan < 256; iScan++) {
		TINT iCode = TInputDXDeviceKeyboard::ScanCodeToCode(iScan);
		if (iCode == 0)
			continue;
		EXPECT_EQ(TInputDXDeviceKeyboard::CodeToScanCode(iCode), iScan);
		oCodes.insert(iCode);
	}
	EXPECT_EQ(oCodes.size(), 123u);
	EXPECT_EQ(*oCodes.begin(), 0x20005);
	EXPECT_EQ(*oCodes.rbegin(), 0x2007F);
	EXPECT_EQ(TInputDXDeviceKeyboard::CodeToScanCode(0x20004), 0);

	const struct
	{
		TINT m_iCode;
		TINT m_iScan;
		const char* m_szName;
	} aKeys[] = {{0x20005, 0x01, "KEY_ESCAPE"},  {0x20022, 0x1E, "KEY_A"},       {0x2003D, 0x39, "KEY_SPACE"},
	             {0x20020, 0x1C, "KEY_RETURN"},  {0x2002D, 0x29, "KEY_GRAVE"},   {0x20057, 0x53, "KEY_DECIMAL"},
	             {0x20058, 0x57, "KEY_F11"},     {0x2006B, 0x9D, "KEY_RCONTROL"}, {0x2006F, 0xB8, "KEY_RMENU"},
	             {0x20070, 0xC7, "KEY_HOME"},    {0x20071, 0xC5, "UNKNOWN"},     {0x20072, 0xC8, "KEY_UP"},
	             {0x2007D, 0xDD, "KEY_APPS"},    {0x2007F, 0xDF, "UNKNOWN"}};
	for (const auto& rKey : aKeys) {
		EXPECT_EQ(TInputDXDeviceKeyboard::ScanCodeToCode(rKey.m_iScan), rKey.m_iCode);
		EXPECT_STREQ(TInputDeviceKeyboard::GetKeyCodeName(rKey.m_iCode), rKey.m_szName);
	}
}

TEST_F(KeyboardTest, KeyEventsCarryTheTypedCharacterOfTheShiftState)
{
	Create();
	const struct
	{
		TINT m_iScan;
		TBOOL m_bShift;
		TWCHAR m_wcText;
	} aCases[] = {{SCAN_2, TFALSE, u'2'}, {SCAN_2, TTRUE, u'@'},        {SCAN_1, TTRUE, u'!'},
	              {KEYBOARD_SCAN_A, TFALSE, u'a'}, {KEYBOARD_SCAN_A, TTRUE, u'A'},        {SCAN_SEMICOLON, TTRUE, u';'},
	              {SCAN_APOSTROPHE, TTRUE, 0}, {SCAN_TAB, TFALSE, 0}, {SCAN_RETURN, TFALSE, 0}};
	for (const auto& rCase : aCases) {
		if (rCase.m_bShift)
			m_pKeys->PushKey(SCAN_LSHIFT, TTRUE);
		m_pKeys->PushKey(TUINT32(rCase.m_iScan), TTRUE);
		m_pKeys->PushKey(TUINT32(rCase.m_iScan), TFALSE);
		m_pKeys->PushKey(SCAN_LSHIFT, TFALSE);
		Frame();
		auto oEvents = EventsOf(TInputDXDeviceKeyboard::ScanCodeToCode(rCase.m_iScan));
		ASSERT_EQ(oEvents.size(), 2u);
		EXPECT_EQ(oEvents[0].m_iType, TInputInterface::EVENT_TYPE_GONE_DOWN);
		EXPECT_EQ(oEvents[0].m_wcText, rCase.m_wcText) << rCase.m_iScan << " shift " << rCase.m_bShift;
		EXPECT_EQ(oEvents[1].m_iType, TInputInterface::EVENT_TYPE_GONE_UP);
	}
}

TEST_F(KeyboardTest, AClaimedPressStaysClaimedWhileHeldAndANewPressIsNot)
{
	TInputDXDeviceKeyboard& rKeyboard = Create();
	const TINT iEscape = TInputDeviceKeyboard::KEY_ESCAPE;
	// A key that is up has no press to claim.
	rKeyboard.ClaimPress(iEscape);
	m_pKeys->PushKey(SCAN_ESCAPE, TTRUE);
	Frame();
	EXPECT_FALSE(rKeyboard.IsPressClaimed(iEscape));

	rKeyboard.ClaimPress(iEscape);
	for (TINT i = 0; i < 20; i++) Frame();
	EXPECT_TRUE(rKeyboard.IsPressClaimed(iEscape));
	EXPECT_FALSE(rKeyboard.IsPressClaimed(TInputDeviceKeyboard::KEY_RETURN));

	// Released, and pressed again the next frame: the claim went with the release.
	m_pKeys->PushKey(SCAN_ESCAPE, TFALSE);
	Frame();
	EXPECT_FALSE(rKeyboard.IsPressClaimed(iEscape));
	m_pKeys->PushKey(SCAN_ESCAPE, TTRUE);
	Frame();
	EXPECT_TRUE(rKeyboard.IsDown(iEscape));
	EXPECT_FALSE(rKeyboard.IsPressClaimed(iEscape));
}

TEST_F(KeyboardTest, TabIsSwallowedWhileAltIsHeld)
{
	TInputDXDeviceKeyboard& rKeyboard = Create();
	m_pKeys->PushKey(SCAN_LMENU, TTRUE);
	m_pKeys->PushKey(SCAN_TAB, TTRUE);
	TINT iCount = Frame();
	EXPECT_TRUE(EventsOf(TInputDeviceKeyboard::KEY_TAB).empty());
	EXPECT_FALSE(rKeyboard.IsDown(TInputDeviceKeyboard::KEY_TAB));
	// The directional stick and the alt key.
	EXPECT_EQ(iCount, 2);

	m_pKeys->PushKey(SCAN_LMENU, TFALSE);
	m_pKeys->PushKey(SCAN_TAB, TTRUE);
	Frame();
	auto oTab = EventsOf(TInputDeviceKeyboard::KEY_TAB);
	ASSERT_EQ(oTab.size(), 1u);
	EXPECT_EQ(oTab[0].m_wcText, 0);
}

TEST_F(KeyboardTest, VirtualShiftFollowsEitherShiftKey)
{
	TInputDXDeviceKeyboard& rKeyboard = Create();
	m_pKeys->PushKey(SCAN_LSHIFT, TTRUE);
	Frame();
	Frame();
	EXPECT_TRUE(rKeyboard.IsDown(TInputDeviceKeyboard::VIRTKEY_SHIFT));
	auto oDown = EventsOf(TInputDeviceKeyboard::VIRTKEY_SHIFT);
	ASSERT_EQ(oDown.size(), 1u);
	EXPECT_EQ(oDown[0].m_iType, TInputInterface::EVENT_TYPE_GONE_DOWN);

	m_pKeys->PushKey(SCAN_LSHIFT, TFALSE);
	Frame();
	Frame();
	EXPECT_TRUE(rKeyboard.WasDown(TInputDeviceKeyboard::VIRTKEY_SHIFT));
	EXPECT_FALSE(rKeyboard.IsDown(TInputDeviceKeyboard::VIRTKEY_SHIFT));
	auto oUp = EventsOf(TInputDeviceKeyboard::VIRTKEY_SHIFT);
	ASSERT_EQ(oUp.size(), 1u);
	EXPECT_EQ(oUp[0].m_iType, TInputInterface::EVENT_TYPE_GONE_UP);
}

TEST_F(KeyboardTest, DirectionalMapDrivesTheVirtualStickEveryFrame)
{
	TInputDXDeviceKeyboard& rKeyboard = Create();
	rKeyboard.SetDirectionalMap(1, TInputDeviceKeyboard::KEY_UP, TInputDeviceKeyboard::KEY_DOWN,
	                            TInputDeviceKeyboard::KEY_LEFT, TInputDeviceKeyboard::KEY_RIGHT);
	m_pKeys->PushKey(0xC8, TTRUE); // up
	m_pKeys->PushKey(0xCB, TTRUE); // left
	Frame();
	Frame();
	auto oStick = EventsOf(TInputDeviceKeyboard::VIRTSTK_DIRECTIONAL);
	ASSERT_EQ(oStick.size(), 1u);
	EXPECT_EQ(oStick[0].m_afValues[0], -1.0f);
	EXPECT_EQ(oStick[0].m_afValues[1], -1.0f);
}

TEST_F(KeyboardTest, FailedReadGivesNoEventsAndReacquiresAtOnce)
{
	Create();
	m_pKeys->PushKey(KEYBOARD_SCAN_A, TTRUE);
	m_pKeys->m_iFailReads = 1;
	TINT iUnacquires = m_pKeys->m_iUnacquireCalls;
	TINT iAcquires = m_pKeys->m_iAcquireCalls;
	m_pInterface->AcquireAll();
	m_oEvents.clear();
	EXPECT_EQ(m_pInterface->ProcessEvents(0.016f), 0);
	EXPECT_TRUE(m_oEvents.empty());
	EXPECT_EQ(m_pKeys->m_iUnacquireCalls, iUnacquires + 1);
	EXPECT_EQ(m_pKeys->m_iAcquireCalls, iAcquires + 2);

	// The re-acquire refreshed the snapshot: the key that went down meanwhile is reported.
	Frame();
	auto oEvents = EventsOf(TInputDeviceKeyboard::KEY_A);
	ASSERT_FALSE(oEvents.empty());
	EXPECT_EQ(oEvents[0].m_iType, TInputInterface::EVENT_TYPE_GONE_DOWN);
}

TEST_F(KeyboardTest, BackgroundSwitchKeepsTheKeyboardUnacquired)
{
	TInputDXDeviceKeyboard& rKeyboard = Create();
	SetCommandLine("game -background");
	EXPECT_FALSE(rKeyboard.Acquire());
	EXPECT_FALSE(rKeyboard.IsAcquired());
}

TEST_F(KeyboardTest, DevKeySchedulePressesAndReleasesKeys)
{
	SetCommandLine("game -devkeys return:1.5,key_a:0.1-0.3,Nothing,SPACE:2-1 -windowed");
	m_oBackend.m_fProcessSeconds = 0.0f;
	Create();
	EXPECT_TRUE(TInputDeviceKeyboard::IsDevKeyModeOn());
	EXPECT_TRUE(LogHas("[devkeys] KEY_RETURN (0x20020) from 1.50 to 1.70"));
	EXPECT_TRUE(LogHas("[devkeys] KEY_A (0x20022) from 0.10 to 0.30"));
	EXPECT_TRUE(LogHas("[devkeys] no keyboard key or pad button called Nothing"));
	EXPECT_TRUE(LogHas("[devkeys] KEY_SPACE (0x2003d) from 2.00 to 2.20"));

	const struct
	{
		TFLOAT m_fTime;
		TINT m_iCode;
		TINT m_iType; // -1: no event of the code
	} aSteps[] = {
		{0.05f, TInputDeviceKeyboard::KEY_A, -1},
		{0.1f, TInputDeviceKeyboard::KEY_A, TInputInterface::EVENT_TYPE_GONE_DOWN},
		{0.3f, TInputDeviceKeyboard::KEY_A, TInputInterface::EVENT_TYPE_GONE_UP},
		{1.49f, TInputDeviceKeyboard::KEY_RETURN, -1},
		{1.5f, TInputDeviceKeyboard::KEY_RETURN, TInputInterface::EVENT_TYPE_GONE_DOWN},
		{1.6f, TInputDeviceKeyboard::KEY_RETURN, -1},
		{1.71f, TInputDeviceKeyboard::KEY_RETURN, TInputInterface::EVENT_TYPE_GONE_UP},
	};
	for (const auto& rStep : aSteps) {
		m_oBackend.m_fProcessSeconds = rStep.m_fTime;
		Frame();
		ExpectFrameEvent(rStep.m_iCode, rStep.m_iType, rStep.m_fTime);
	}
}

// A listener that asks for the UI's arrow repeat on every press.
static TBOOL KeyboardTestStartRepeatOnPress(void*, void*, void* a_pData)
{
	auto* pEvent = static_cast<TInputInterface::InputEvent*>(a_pData);
	if (pEvent->GetEventType() == TInputInterface::EVENT_TYPE_GONE_DOWN) pEvent->StartRepeat(0.3f, 0.1f);
	return TTRUE;
}

// A developer key pressed at the end of a long frame repeats only once its first delay has passed.
TEST_F(KeyboardTest, DevKeyPressedInALongFrameRepeatsAfterItsFirstDelay)
{
	SetCommandLine("game -devkeys down:1-3");
	m_oBackend.m_fProcessSeconds = 0.0f;
	Create();
	Varen::TEventListener oRepeater;
	oRepeater.Connect(m_pInterface->GetInputEventEmitter(), this, &KeyboardTestStartRepeatOnPress, 1);
	const struct
	{
		TFLOAT m_fTime;
		TFLOAT m_fDeltaTime;
		TINT m_iType; // -1: no event of the key
	} aSteps[] = {
	    {1.0f, 0.5f, TInputInterface::EVENT_TYPE_GONE_DOWN},
	    {1.2f, 0.2f, -1},
	    {1.35f, 0.15f, TInputInterface::EVENT_TYPE_REPEAT},
	};
	for (const auto& rStep : aSteps) {
		m_oBackend.m_fProcessSeconds = rStep.m_fTime;
		Frame(rStep.m_fDeltaTime);
		auto oEvents = EventsOf(TInputDeviceKeyboard::KEY_DOWN);
		if (rStep.m_iType < 0)
			EXPECT_TRUE(oEvents.empty()) << rStep.m_fTime;
		else {
			ASSERT_EQ(oEvents.size(), 1u) << rStep.m_fTime;
			EXPECT_EQ(oEvents[0].m_iType, rStep.m_iType) << rStep.m_fTime;
		}
	}
	oRepeater.Disconnect();
}

TEST_F(KeyboardTest, DevKeySwitchNamingNoKeyLeavesTheModeOff)
{
	SetCommandLine("game -devkeys bogus");
	Create();
	EXPECT_FALSE(TInputDeviceKeyboard::IsDevKeyModeOn());
	EXPECT_TRUE(LogHas("[devkeys] no keyboard key or pad button called bogus"));
}

TEST_F(KeyboardTest, DevKeysPlayEvenWhileTheKeyboardCannotBeAcquired)
{
	SetCommandLine("game -background -devkeys A:0.5-5");
	m_oBackend.m_fProcessSeconds = 1.0f;
	TInputDXDeviceKeyboard& rKeyboard = Create();
	EXPECT_FALSE(rKeyboard.IsAcquired());
	Frame();
	// The first frame after creation (inside Create) already played the press.
	EXPECT_TRUE(rKeyboard.IsDown(TInputDeviceKeyboard::KEY_A));
}

// Keys after a mark wait until the state or scene of that name becomes active, after the keys
// before it went down, and count the frames' steps from then, not the wall clock. Only the next
// mark can be reached, its name in any case.
TEST_F(KeyboardTest, DevKeysAfterAMarkWaitForItAndCountTheFrameStepsFromIt)
{
	SetCommandLine("game -devkeys RETURN:1-1.1,@AMenu,DOWN:0.5-0.7,@APanel,SPACE:0-0.1");
	m_oBackend.m_fProcessSeconds = 0.0f;
	Create();
	EXPECT_TRUE(LogHas("[devkeys] then wait for AMenu"));
	const struct
	{
		const char* m_szMark; // noted before the frame
		TFLOAT m_fTime;
		TFLOAT m_fStep;
		TINT m_iCode;
		TINT m_iType; // -1: no event of the code
	} aSteps[] = {
	    {"AMenu", 0.5f, 0.25f, TInputDeviceKeyboard::KEY_DOWN, -1}, // before RETURN went down
	    {nullptr, 1.0f, 0.25f, TInputDeviceKeyboard::KEY_RETURN, TInputInterface::EVENT_TYPE_GONE_DOWN},
	    {nullptr, 50.0f, 0.25f, TInputDeviceKeyboard::KEY_DOWN, -1},
	    {"APanel", 50.0f, 0.25f, TInputDeviceKeyboard::KEY_SPACE, -1}, // not the next mark
	    {"amenu", 50.0f, 0.25f, TInputDeviceKeyboard::KEY_DOWN, -1},
	    {nullptr, 50.0f, 0.25f, TInputDeviceKeyboard::KEY_DOWN, TInputInterface::EVENT_TYPE_GONE_DOWN},
	    {nullptr, 50.0f, 0.25f, TInputDeviceKeyboard::KEY_DOWN, TInputInterface::EVENT_TYPE_GONE_UP},
	    {"APanel", 50.0f, 0.0f, TInputDeviceKeyboard::KEY_SPACE, TInputInterface::EVENT_TYPE_GONE_DOWN},
	};
	for (const auto& rStep : aSteps) {
		if (rStep.m_szMark != nullptr) TInputDeviceKeyboard::NoteDevMark(rStep.m_szMark);
		m_oBackend.m_fProcessSeconds = rStep.m_fTime;
		Frame(rStep.m_fStep);
		ExpectFrameEvent(rStep.m_iCode, rStep.m_iType, rStep.m_fTime);
	}
	// The creating frame's step and four of a quarter second came before the mark.
	EXPECT_TRUE(LogHas("[devkeys] AMenu reached at 50.00 (game 1.02)"));
}

// The keys of a screen are let go when the next screen waited for shows; a mark that cannot be
// kept ends the reading, so that no key plays at a time counted from the wrong mark.
TEST_F(KeyboardTest, AMarkLetsGoOfTheKeysHeldBeforeItAndANamelessMarkEndsTheSchedule)
{
	SetCommandLine("game -devkeys A:0-100,@APause,RETURN:0.1-0.2,@,Z:0");
	m_oBackend.m_fProcessSeconds = 1.0f;
	TInputDXDeviceKeyboard& rKeyboard = Create();
	EXPECT_TRUE(rKeyboard.IsDown(TInputDeviceKeyboard::KEY_A));
	EXPECT_TRUE(LogHas("[devkeys] mark '' not kept (at most 32, each named): the keys from it on are left out"));
	EXPECT_FALSE(LogHas("KEY_Z (0x"));

	TInputDeviceKeyboard::NoteDevMark("APause");
	Frame(0.05f);
	ASSERT_EQ(EventsOf(TInputDeviceKeyboard::KEY_A).size(), 1u);
	EXPECT_EQ(EventsOf(TInputDeviceKeyboard::KEY_A)[0].m_iType, TInputInterface::EVENT_TYPE_GONE_UP);
	EXPECT_TRUE(EventsOf(TInputDeviceKeyboard::KEY_RETURN).empty());
	Frame(0.05f);
	EXPECT_TRUE(rKeyboard.IsDown(TInputDeviceKeyboard::KEY_RETURN));
}

// A schedule of marks alone keys nothing, yet runs the game's clock, even with the keyboard not
// acquired: its marks say when they came by it. While it waits for a mark it says so, and how
// long it has waited, every few of the game's seconds; the tests' reader of the log reads the same.
TEST_F(KeyboardTest, AScheduleOfMarksAloneCountsTheGameTimeAndSaysWhatItWaitsFor)
{
	SetCommandLine("game -background -devkeys @AMenu,@APanel");
	m_oBackend.m_fProcessSeconds = 1.0f;
	Create();
	EXPECT_TRUE(TInputDeviceKeyboard::IsDevKeyModeOn());
	for (TINT i = 0; i < 10; i++)
		Frame(0.5f);
	TInputDeviceKeyboard::NoteDevMark("AMenu");

	// The creating frame's step and ten of half a second; reports after two and four seconds.
	const VarenTest::DevKeysLog oSchedule(m_oLog.Messages());
	EXPECT_NEAR(oSchedule.MarkReached("AMenu").m_dGameSecond, 5.02, 0.005);
	EXPECT_EQ(oSchedule.Waiting().m_strMark, "APanel");
	EXPECT_EQ(oSchedule.Waiting().m_dGameSeconds, 0.0);
	EXPECT_TRUE(LogHas("[devkeys] waiting for AMenu at 1.00 (game 0.00)"));
	EXPECT_EQ(m_oLog.Count(TUtil::LOGLEVEL_INFO, "[devkeys] still waiting for AMenu"), 2u);
	EXPECT_TRUE(LogHas("[devkeys] still waiting for AMenu at 1.00 (game 4.02): 4.02 game seconds"));

	Frame(2.0f);
	const VarenTest::DevKeysLog oLater(m_oLog.Messages());
	EXPECT_EQ(oLater.Waiting().m_strMark, "APanel");
	EXPECT_NEAR(oLater.Waiting().m_dGameSeconds, 2.0, 0.005);
}

// "-devendafter": the program is asked once to quit, as a close of the window does, the game's
// seconds given after the schedule has played out; not while it waits for an earlier mark.
TEST_F(KeyboardTest, AScheduleEndedAfterItsLastMarkAsksOnceToQuitAtThatGameSecond)
{
	const auto CountQuits = [] {
		TINT iQuits = 0;
		Win32::MSG oMsg;
		while (Win32::PeekMessageA(&oMsg, TNULL, 0, 0, Win32::PM_REMOVE))
			iQuits += oMsg.message == Win32::WM_QUIT ? 1 : 0;
		return iQuits;
	};
	SetCommandLine("game -background -devkeys @AMenu,RETURN:0.4-0.7,@road-end -devendafter 1.4");
	Create();
	for (TINT i = 0; i < 6; i++)
		Frame(0.5f);
	EXPECT_EQ(CountQuits(), 0) << "quit while the schedule waits for its first mark";
	TInputDeviceKeyboard::NoteDevMark("AMenu");
	// RETURN goes down in the next frame; the wait for the last mark starts then.
	Frame(0.5f);
	for (TINT i = 0; i < 2; i++)
		Frame(0.5f);
	EXPECT_EQ(CountQuits(), 0) << "quit a second after the schedule played out";
	// The first frame whose wait reaches the end.
	Frame(0.5f);
	EXPECT_EQ(CountQuits(), 1);
	EXPECT_TRUE(LogHas("[devkeys] the schedule played out 1.50 game seconds ago: quit"));
	const VarenTest::DevKeysLog oSchedule(m_oLog.Messages());
	EXPECT_EQ(oSchedule.Waiting().m_strMark, "road-end");
	EXPECT_NEAR(oSchedule.Waiting().m_dGameSeconds, 1.5, 0.005);
	Frame(0.5f);
	EXPECT_EQ(CountQuits(), 0) << "asked twice";
}

// What the tests read of a run that waits for a mark that never comes: the keys after each mark,
// the mark waited for, and the last game state with the scenes and controls noted after it.
TEST_F(KeyboardTest, TheLogTellsTheMarkAScheduleWaitsForAndTheLastStateAndScenesNoted)
{
	SetCommandLine("game -devkeys @AMenu,RETURN:0.5-1.5,DOWN:1.5-1.55,@NoSuchScreen");
	m_oBackend.m_fProcessSeconds = 0.0f;
	Create();
	TInputDeviceKeyboard::NoteDevMark("AXUIState");
	TInputDeviceKeyboard::NoteDevMark("AMenu");
	const struct
	{
		const char* m_szMark; // noted before the frame
		TFLOAT m_fTime;
		TFLOAT m_fStep;
	} aSteps[] = {{nullptr, 3.0f, 1.0f},         {nullptr, 4.0f, 1.0f}, {nullptr, 5.0f, 1.0f},
	              {"APlomMainMenu", 6.0f, 1.0f}, {"Story", 7.0f, 1.0f}, {nullptr, 8.0f, 1.5f}};
	for (const auto& rStep : aSteps) {
		if (rStep.m_szMark != nullptr) TInputDeviceKeyboard::NoteDevMark(rStep.m_szMark);
		m_oBackend.m_fProcessSeconds = rStep.m_fTime;
		Frame(rStep.m_fStep);
	}

	const VarenTest::DevKeysLog oSchedule(m_oLog.Messages());
	EXPECT_EQ(oSchedule.KeyDownAfterMark("AMenu", "RETURN"), 3.0);
	EXPECT_EQ(oSchedule.KeyDownAfterMark("AMenu", "DOWN"), 4.0);
	EXPECT_EQ(oSchedule.KeyDownAfterMark("AMenu", "RETURN", 1), -1.0);
	EXPECT_EQ(oSchedule.KeyUpSeconds("RETURN"), std::vector<double>{4.0});
	// Waited for from DOWN's press on, for the steps of the four frames after.
	EXPECT_EQ(oSchedule.Waiting().m_strMark, "NoSuchScreen");
	EXPECT_NEAR(oSchedule.Waiting().m_dGameSeconds, 4.5, 0.005);
	EXPECT_EQ(oSchedule.Waiting().m_dSecond, 8.0);
	EXPECT_EQ(oSchedule.DescribeWait(),
	          "waited 4.5 game seconds for the mark 'NoSuchScreen'; the last game state: AXUIState; then AMenu, "
	          "APlomMainMenu, Story");
	// Each name noted at the game's second of its note (as the log gives it: two decimals): after
	// the creation's frame of a sixtieth and three frames' steps, and four.
	EXPECT_EQ(oSchedule.NotedGameSeconds("APlomMainMenu"), std::vector<double>{3.02});
	EXPECT_EQ(oSchedule.NotedGameSeconds("Story"), std::vector<double>{4.02});
}

// Entries named PAD_<button> (any case) press the developer pad's buttons by the same marks and
// game seconds as the keys beside them; a button still held when the next mark is reached is let
// go, as a key is.
TEST_F(KeyboardTest, PadEntriesPressTheDeveloperPadByTheSchedulesMarksAndSeconds)
{
	SetCommandLine("game -devkeys PAD_A:0.5-5,@AMenu,pad_b:0.3-0.6,ESCAPE:0.3-0.6,Pad_Right:0.9-100,@APanel");
	m_oBackend.m_iDevPadSlot = 1;
	m_oBackend.m_fProcessSeconds = 0.0f;
	Create();
	EXPECT_TRUE(LogHas("[devkeys] PAD_A (0x1000) from 0.50 to 5.00"));
	EXPECT_TRUE(LogHas("[devkeys] PAD_B (0x2000) from 0.30 to 0.60"));
	EXPECT_TRUE(LogHas("[devkeys] PAD_RIGHT (0x8) from 0.90 to 100.00"));
	const struct
	{
		const char* m_szMark; // noted before the frame
		TFLOAT m_fTime;
		TUINT16 m_uiButtons; // held after the frame
		TBOOL m_bEscapeDown; // ESCAPE went down in the frame
	} aSteps[] = {
	    {nullptr, 0.25f, 0, TFALSE},
	    {nullptr, 0.75f, Input::XINPUT_GAMEPAD_A, TFALSE},
	    {"AMenu", 50.0f, 0, TFALSE}, // let go at the mark; the mark's first quarter second
	    {nullptr, 50.0f, Input::XINPUT_GAMEPAD_B, TTRUE},
	    {nullptr, 50.0f, 0, TFALSE},
	    {nullptr, 50.0f, Input::XINPUT_GAMEPAD_DPAD_RIGHT, TFALSE},
	    {"APanel", 50.0f, 0, TFALSE},
	};
	for (const auto& rStep : aSteps) {
		if (rStep.m_szMark != nullptr) TInputDeviceKeyboard::NoteDevMark(rStep.m_szMark);
		m_oBackend.m_fProcessSeconds = rStep.m_fTime;
		Frame(0.25f);
		EXPECT_EQ(m_oBackend.m_aSlots[1].m_oState.Gamepad.wButtons, rStep.m_uiButtons) << rStep.m_fTime;
		const std::vector<VarenTest::RecordedEvent> vecEscape = EventsOf(TInputDeviceKeyboard::KEY_ESCAPE);
		EXPECT_EQ(!vecEscape.empty() && vecEscape[0].m_iType == TInputInterface::EVENT_TYPE_GONE_DOWN, rStep.m_bEscapeDown)
		    << rStep.m_fTime;
	}
	const VarenTest::DevKeysLog oSchedule(m_oLog.Messages());
	EXPECT_EQ(oSchedule.KeyDownAfterMark("AMenu", "PAD_B"), 50.0);
	EXPECT_TRUE(m_oLog.Warnings().empty()) << testing::PrintToString(m_oLog.Warnings());
}

// A pad entry in a run without the developer pad says so at Warning when it comes due. A run
// with "-devpad" whose pad could not be plugged in was told so as the input started: its entries
// add nothing.
TEST_F(KeyboardTest, APadEntryWithoutTheDeveloperPadIsAWarning)
{
	SetCommandLine("game -devkeys PAD_START:0.1-0.3");
	m_oBackend.m_fProcessSeconds = 0.5f;
	Create();
	EXPECT_EQ(m_oLog.Warnings(),
	          std::vector<std::string>{"[devkeys] PAD_START: no developer pad (the run needs -devpad)\n"});
	EXPECT_TRUE(LogHas("[devkeys] PAD_START down at 0.50"));
}

TEST_F(KeyboardTest, APadEntryOfARunWhosePadFailedAddsNoWarning)
{
	SetCommandLine("game -devpad -devkeys PAD_START:0.1-0.3");
	m_oBackend.m_fProcessSeconds = 0.5f;
	Create();
	EXPECT_TRUE(m_oLog.Warnings().empty()) << testing::PrintToString(m_oLog.Warnings());
	EXPECT_TRUE(LogHas("[devkeys] PAD_START down at 0.50"));
}

// Past 64 keys the reading stops with a Warning naming the first key left out; marks after the
// 64th key are still kept.
TEST_F(KeyboardTest, TheSixtyFifthKeyIsNamedAtWarningAndEndsTheSchedule)
{
	std::string strLine = "game -devkeys ";
	for (TINT i = 0; i < TInputDeviceKeyboard::DEVKEY_MAX_ENTRIES; i++)
		strLine += "A:100,";
	strLine += "@AMenu,Z:1,@APanel";
	SetCommandLine(strLine.c_str());
	Create();
	EXPECT_EQ(m_oLog.Count(TUtil::LOGLEVEL_INFO, "[devkeys] KEY_A (0x"), size_t(TInputDeviceKeyboard::DEVKEY_MAX_ENTRIES));
	EXPECT_TRUE(LogHas("[devkeys] then wait for AMenu"));
	EXPECT_EQ(m_oLog.Warnings(),
	          std::vector<std::string>{"[devkeys] key 'Z' not kept (at most 64): the entries from it on are left out\n"});
	EXPECT_FALSE(LogHas("KEY_Z (0x"));
	EXPECT_FALSE(LogHas("wait for APanel"));
}

// The game's lines about the heroes as the log file holds them: one a second in the developer
// mode, and one for each fall out of the world. Lines cut short or of another kind are passed over.
TEST(DevKeysLogHeroTest, HeroLinesAndFallsAreReadWithTheHeroLinesBeforeEachFall)
{
	const VarenTest::DevKeysLog oLog({
	    "40 [Info]: [devkeys] hero 0 at (1.50, -4.00, 20.25) ground 1 score 350 lives 3 (game 12.00)",
	    "41 [Info]: [devkeys] hero 1 at (-7.00, 0.00, 3.00) ground 0 score 0 lives 2 (game 12.00)",
	    "42 [Info]: Hero 0 fell out of the world at (1.00, 520.00, 2.00): put back at (1.00, -4.00, 2.00)",
	    "43 [Info]: [devkeys] hero 0 at (1.00, -4.00, 2.00) ground 0",
	    "44 [Info]: Hero 1 fell out of the world",
	    "45 [Info]: [devkeys] hero 0 at (1.00, -4.00, 2.00) ground 1 score 360 lives 3 (game 13.00)",
	});
	ASSERT_EQ(oLog.HeroLines().size(), 3u);
	const std::vector<VarenTest::DevKeysLog::HeroLine> vecHero0 = oLog.HeroLines(0);
	ASSERT_EQ(vecHero0.size(), 2u);
	EXPECT_EQ(vecHero0[0].m_adAt[0], 1.5);
	EXPECT_EQ(vecHero0[0].m_adAt[1], -4.0);
	EXPECT_EQ(vecHero0[0].m_adAt[2], 20.25);
	EXPECT_TRUE(vecHero0[0].m_bGround);
	EXPECT_EQ(vecHero0[0].m_iScore, 350);
	EXPECT_EQ(vecHero0[0].m_iLives, 3);
	EXPECT_EQ(vecHero0[0].m_dGameSecond, 12.0);
	EXPECT_EQ(vecHero0[1].m_iScore, 360);
	const std::vector<VarenTest::DevKeysLog::HeroLine> vecHero1 = oLog.HeroLines(1);
	ASSERT_EQ(vecHero1.size(), 1u);
	EXPECT_FALSE(vecHero1[0].m_bGround);
	EXPECT_EQ(vecHero1[0].m_iLives, 2);

	ASSERT_EQ(oLog.Falls().size(), 1u);
	const VarenTest::DevKeysLog::FallLine& rFall = oLog.Falls()[0];
	EXPECT_EQ(rFall.m_iHero, 0);
	EXPECT_EQ(rFall.m_adFell[1], 520.0);
	EXPECT_EQ(rFall.m_adBack[1], -4.0);
	EXPECT_EQ(rFall.m_adBack[2], 2.0);
	EXPECT_EQ(rFall.m_uiHeroLinesBefore, 2u);
	// No schedule line among them.
	EXPECT_TRUE(oLog.Noted().empty());
	EXPECT_TRUE(oLog.KeyDownSeconds().empty());
}
