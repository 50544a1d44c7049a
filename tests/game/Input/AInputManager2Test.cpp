/*
 * Tests the tables that bind commands to device codes, and the manager that reads them for the
 * context on top of its stack. A key or pad state is set on the scripted devices, Update carries
 * it into the manager, and the questions are then answered from that state. Context and pausing
 * device are looked at when a question is asked, so changing them needs no further Update. Device
 * slots are different: they are rebuilt during Update when controllers come or go.
 */
#include "game/Input/AInputManager2.h"

#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "tests/game/Input/GameInputTestSupport.h"
#include "tests/support/AssertCapture.h"

using namespace VarenTest;
using Varen::TInputDevice;

namespace {

// The context must have a map. A command without an entry counts as not bound, the same as one
// whose codes do not include the given one.
TBOOL Binds(AInputMap& a_rMap, TINT a_iContext, TINT a_iCommand, const char* a_szCode)
{
	const AInputMap::CommandMap* pMap = a_rMap.GetMap(a_iContext);
	AInputMap::CommandMap::ConstIterator it = pMap->Find(a_iCommand);
	if (it == pMap->End())
		return TFALSE;
	TINT iCode = AInputMap::FindCodeByName(a_szCode);
	for (TINT i = 0; i < it->second.Size(); i++)
		if (it->second[i] == iCode)
			return TTRUE;
	return TFALSE;
}

} // namespace

TEST(InputMapTest, DefaultBindingsSpotChecks)
{
	AInputMap oMap;
	// One code may serve several commands of a context: BUTTON_START triggers both 6 and 16 in
	// context 2. The row with TFALSE makes sure that a code is not found where it does not belong.
	const struct
	{
		TINT m_iContext;
		TINT m_iCommand;
		const char* m_szCode;
		TBOOL m_bBound;
	} aCases[] = {
		{2, 0, "KEY_ESCAPE", TTRUE},        {2, 6, "BUTTON_START", TTRUE},       {2, 16, "BUTTON_START", TTRUE},
		{2, 20, "KEY_ESCAPE", TFALSE},      {0, 4, "BUTTON_DPAD_LEFT", TTRUE},   {0, 22, "BUTTON_DPAD_LEFT", TTRUE},
		{0, 0, "BUTTON_CONTEXT_1", TTRUE},  {0, 21, "BUTTON_CONTEXT_1", TTRUE},  {1, 24, "KEY_BACK", TTRUE},
		{3, 35, "BUTTON_START", TTRUE},     {9, 47, "STICK_LEFT", TTRUE},        {7, 42, "KEY_SPACE", TTRUE},
	};
	for (const auto& rCase : aCases)
		EXPECT_EQ(Binds(oMap, rCase.m_iContext, rCase.m_iCommand, rCase.m_szCode), rCase.m_bBound)
		    << rCase.m_iContext << "/" << rCase.m_iCommand << " " << rCase.m_szCode;

	// Escape in the in-game map triggers command 0 and nothing else.
	TINT iBound = 0;
	// Adds up the matches over commands 0 to 49, so a second binding of the key would show as 2.
	for (TINT iCommand = 0; iCommand < 50; iCommand++)
		iBound += Binds(oMap, 2, iCommand, "KEY_ESCAPE");
	EXPECT_EQ(iBound, 1);

	// Contexts without a map give null, below the range as well as above it, so callers have to
	// check the result.
	EXPECT_EQ(oMap.GetMap(10), nullptr);
	EXPECT_EQ(oMap.GetMap(AInputManager2::INPUTCONTEXT_None), nullptr);
	EXPECT_EQ(oMap.GetMap(-1), nullptr);
}

TEST(InputMapTest, CommandTextIds)
{
	AInputMap oMap;
	EXPECT_EQ(oMap.GetCommandTextId(*oMap.GetMap(0), 0), 1913);  // KEY_ESCAPE
	EXPECT_EQ(oMap.GetCommandTextId(*oMap.GetMap(0), 9), 1963);  // KEY_COMMA
	EXPECT_EQ(oMap.GetCommandTextId(*oMap.GetMap(9), 47), 1910); // STICK_LEFT
	EXPECT_EQ(oMap.GetCommandTextId(*oMap.GetMap(0), 2), -1);    // KEY_UP has no text
	EXPECT_EQ(oMap.GetCommandTextId(*oMap.GetMap(0), 7), -1);    // unbound
	// The upper half of a code picks a group and the ids run on within it: 0x10001 is 1886, and
	// 0x1001B, 26 codes later, is 1912. The code after the last one in a group and a code of an
	// unknown group both give -1.
	EXPECT_EQ(oMap.GetCodeTextId(0x10001), 1886);
	EXPECT_EQ(oMap.GetCodeTextId(0x1001B), 1912);
	EXPECT_EQ(oMap.GetCodeTextId(0x2006F), 2019);
	EXPECT_EQ(oMap.GetCodeTextId(0x20070), -1);
	EXPECT_EQ(oMap.GetCodeTextId(0x30001), -1);
}

TEST(InputMapTest, SeventhCodeIsRefused)
{
	AInputMap oMap;
	AssertCapture oCapture;
	// A command has room for six codes. The first six are kept, and the seventh is reported once
	// and dropped.
	const TINT aCodes[] = {1, 2, 3, 4, 5, 6, 7};
	AInputMap::AddBinding(*oMap.GetMap(4), 30, aCodes, 7);
	EXPECT_EQ(oMap.GetMap(4)->Find(30)->second.Size(), 6);
	EXPECT_EQ(oCapture.Count(), 1u);
}

TEST_F(GameInputTest, ContextStackSelectsTheLiveMap)
{
	AInputManager2& rManager = CreateManager();
	Key(Varen::TInputDeviceKeyboard::KEY_GRAVE, TTRUE);
	Update();
	EXPECT_EQ(rManager.GetCurrentInputContext(), AInputManager2::INPUTCONTEXT_None);
	// The key is down, but with an empty stack there is no map to turn it into a command.
	EXPECT_FALSE(rManager.IsCommandDown(20));

	// Command 24 is backspace in the console only; command 20 is the grave key in both.
	rManager.PushInputContext(AInputManager2::INPUTCONTEXT_InGame);
	rManager.PushInputContext(AInputManager2::INPUTCONTEXT_Console);
	Key(Varen::TInputDeviceKeyboard::KEY_GRAVE, TFALSE);
	Key(AInputMap::FindCodeByName("KEY_BACK"), TTRUE);
	Update();
	EXPECT_EQ(rManager.GetCurrentInputContext(), AInputManager2::INPUTCONTEXT_Console);
	EXPECT_TRUE(rManager.IsCommandDown(24));
	rManager.PopInputContext();
	EXPECT_EQ(rManager.GetCurrentInputContext(), AInputManager2::INPUTCONTEXT_InGame);
	// Backspace is still held and no Update has run. The answer changes because the in-game map,
	// now on top, does not bind command 24 to it.
	EXPECT_FALSE(rManager.IsCommandDown(24));
	EXPECT_EQ(rManager.GetLastCommandDevice(), rManager.GetKeyboard());
}

TEST_F(GameInputTest, ContextStackRefusesOverflowAndReportsEmptyPop)
{
	AInputManager2& rManager = CreateManager();
	AssertCapture oCapture;
	rManager.PopInputContext();
	EXPECT_TRUE(oCapture.Saw("TFALSE == bIsEmpty"));
	// Fills the stack to its limit, using the loop index as the context so that the top is known
	// to be MAX_CONTEXTS - 1.
	for (TINT i = 0; i < AInputManager2::MAX_CONTEXTS; i++)
		rManager.PushInputContext(i);
	rManager.PushInputContext(AInputManager2::INPUTCONTEXT_Console);
	EXPECT_EQ(rManager.GetCurrentInputContext(), AInputManager2::MAX_CONTEXTS - 1);
	// As many pops as successful pushes empty the stack without another report, which shows that
	// the refused push left no trace.
	for (TINT i = 0; i < AInputManager2::MAX_CONTEXTS; i++)
		rManager.PopInputContext();
	EXPECT_EQ(rManager.GetCurrentInputContext(), AInputManager2::INPUTCONTEXT_None);
	EXPECT_EQ(oCapture.Count(), 2u); // the empty pop and the full push
}

namespace {

// Answers with a fixed result and counts its calls, so a test can see how far a round of
// notifications went.
class CountingTarget final : public AInputManager2::HandleTarget
{
public:
	explicit CountingTarget(TBOOL a_bResult) : m_bResult(a_bResult) {}
	TBOOL Notify() override
	{
		m_iCalls++;
		return m_bResult;
	}
	TBOOL m_bResult;
	TINT m_iCalls = 0;
};

} // namespace

TEST_F(GameInputTest, HandleListKeepsOneEntryPerTargetAndStopsNotifyingAtAFalse)
{
	AInputManager2& rManager = CreateManager();
	// Four targets fill the list and the fifth is one too many. The second answers TFALSE and so
	// ends a round early.
	CountingTarget aTargets[] = {CountingTarget(TTRUE), CountingTarget(TFALSE), CountingTarget(TTRUE),
	                             CountingTarget(TTRUE), CountingTarget(TTRUE)};
	EXPECT_EQ(rManager.GetNumHandles(), 0);
	const AInputManager2::InputHandle* pFirst = rManager.AddHandle({&aTargets[0], 7});
	// An entry is identified by its target alone: the other value differs, yet the existing entry
	// is returned.
	EXPECT_EQ(rManager.AddHandle({&aTargets[0], 9}), pFirst);
	rManager.AddHandle({&aTargets[1], 0});
	rManager.AddHandle({&aTargets[2], 0});
	rManager.AddHandle({&aTargets[3], 0});
	EXPECT_EQ(rManager.GetNumHandles(), AInputManager2::MAX_HANDLES);
	{
		AssertCapture oCapture;
		EXPECT_EQ(rManager.AddHandle({&aTargets[4], 0}), nullptr);
		// A null target is refused and reported as well, which makes the second of the two
		// assertions counted below.
		rManager.AddHandle({TNULL, 0});
		EXPECT_EQ(oCapture.Count(), 2u);
	}
	EXPECT_EQ(rManager.GetNumHandles(), AInputManager2::MAX_HANDLES);

	// The round calls targets 0 and 1 and stops there, so 2 and 3 are not called.
	EXPECT_FALSE(rManager.NotifyHandles());
	EXPECT_EQ(aTargets[2].m_iCalls, 0);
	rManager.RemoveHandle({&aTargets[1], 0});
	EXPECT_EQ(rManager.GetNumHandles(), 3);
	EXPECT_TRUE(rManager.NotifyHandles());
	// Target 0 was called in both rounds, target 3 only in the second, after the one that answers
	// TFALSE had been removed.
	EXPECT_EQ(aTargets[0].m_iCalls, 2);
	EXPECT_EQ(aTargets[3].m_iCalls, 1);
	rManager.ClearHandles();
	EXPECT_EQ(rManager.GetNumHandles(), 0);
}

TEST_F(GameInputTest, SlotsFollowConnectedControllersInRegistryOrder)
{
	Pad(0);
	// Leaves a gap at pad 1. Slots are packed, so pad 2 gets slot 1, and m_iIndex is the slot's
	// number, not the pad's.
	Pad(2);
	AInputManager2& rManager = CreateManager();
	EXPECT_EQ(rManager.GetDeviceSlot(0)->m_pDevice, PadDevice(0));
	EXPECT_EQ(rManager.GetDeviceSlot(1)->m_pDevice, PadDevice(2));
	EXPECT_EQ(rManager.GetDeviceSlot(1)->m_iIndex, 1);
	EXPECT_EQ(rManager.GetDeviceSlot(2)->m_pDevice, nullptr);
	EXPECT_EQ(rManager.GetNumControllers(), 2);

	m_oBackend.m_aSlots[0].m_bConnected = TFALSE;
	Update();
	// The remaining pad moves up to slot 0. A slot index kept across an Update can therefore mean
	// another controller, while FindDeviceSlot finds the pad where it is now.
	EXPECT_EQ(rManager.GetDeviceSlot(0)->m_pDevice, PadDevice(2));
	EXPECT_EQ(rManager.GetDeviceSlot(1)->m_pDevice, nullptr);
	EXPECT_EQ(rManager.FindDeviceSlot(PadDevice(2)), rManager.GetDeviceSlot(0));

	m_oBackend.m_aSlots[2].m_bConnected = TFALSE;
	Update();
	EXPECT_EQ(rManager.GetNumControllers(), 1); // none reads as one
}

TEST_F(GameInputTest, PausingDeviceFiltersControllersButNotTheKeyboard)
{
	Pad(0);
	Pad(1);
	AInputManager2& rManager = CreateManager();
	rManager.PushInputContext(AInputManager2::INPUTCONTEXT_InGame);
	rManager.SetPausingDevice(*rManager.GetDeviceSlot(1));

	Pad(0).wButtons = Input::XINPUT_GAMEPAD_START; // command 16
	Update();
	EXPECT_FALSE(rManager.IsCommandDown(16));
	// Naming the slot of a filtered controller does not get round the pausing device.
	EXPECT_FALSE(rManager.IsCommandDown(16, rManager.GetDeviceSlot(0)));

	Pad(0).wButtons = 0;
	Pad(1).wButtons = Input::XINPUT_GAMEPAD_START;
	Update();
	AInputManager2::CommandDevice oFound = rManager.GetCommandDevice(16);
	EXPECT_TRUE(oFound.m_bFound);
	EXPECT_EQ(oFound.m_pDevice, PadDevice(1));

	Pad(1).wButtons = 0;
	Key(Varen::TInputDeviceKeyboard::KEY_ESCAPE, TTRUE); // command 0, keyboard only
	Update();
	EXPECT_TRUE(rManager.IsCommandDown(0));
	EXPECT_TRUE(rManager.IsCommandDown(0, rManager.GetDeviceSlot(2))); // empty slot: keyboard still counts
	oFound = rManager.GetCommandDevice(0);
	EXPECT_TRUE(oFound.m_bFound);

	// A slot without a device lifts the restriction, so the other controller is allowed again.
	rManager.SetPausingDevice(AInputManager2::DeviceSlot());
	EXPECT_TRUE(rManager.IsDeviceAllowed(*rManager.GetDeviceSlot(0)));
}

TEST_F(GameInputTest, WithoutPadsPromptsFallBackToKeyboardAndPlayersAreCleared)
{
	AInputManager2& rManager = CreateManager();
	// With no pad connected, player 0 loses its device unless assignment is locked or two players
	// are reported. A count of -1 means that no query is installed, which has the same result as
	// one player.
	const struct
	{
		TBOOL m_bLocked;
		TINT m_iPlayers;
		TBOOL m_bCleared;
	} aCases[] = {{TFALSE, -1, TTRUE}, {TFALSE, 1, TTRUE}, {TTRUE, 1, TFALSE}, {TFALSE, 2, TFALSE}};
	// Static because the query is a plain function pointer, so the lambda cannot capture the count
	// of the current case.
	static TINT s_iPlayers;
	for (const auto& rCase : aCases) {
		s_iPlayers = rCase.m_iPlayers;
		AInputManager2::SetPlayerCountQuery(rCase.m_iPlayers < 0 ? nullptr : +[]() { return s_iPlayers; });
		TInputDevice::SetAssignmentLocked(rCase.m_bLocked);
		// Set again for each case, since the previous one left the keyboard type and the fallback
		// would otherwise pass without having happened.
		TInputDevice::SetActiveDeviceType(TInputDevice::Gamepad_XInput);
		TInputDevice::SetDeviceForPlayer(0, rManager.GetKeyboard());
		Update();
		EXPECT_EQ(TInputDevice::GetActiveDeviceType(), TInputDevice::Gamepad_KeyboardMouse);
		EXPECT_EQ(TInputDevice::GetDeviceForPlayer(0) == TNULL, rCase.m_bCleared) << rCase.m_iPlayers;
	}
	// The lock is held by TInputDevice itself and would carry over into later tests.
	TInputDevice::SetAssignmentLocked(TFALSE);
}

TEST_F(GameInputTest, AnyInputAndMoveVectors)
{
	Pad(0);
	AInputManager2& rManager = CreateManager();
	EXPECT_FALSE(rManager.IsAnyInputDown());
	Pad(0).wButtons = Input::XINPUT_GAMEPAD_B;
	Update();
	EXPECT_TRUE(rManager.IsAnyInputDown());
	Pad(0).wButtons = 0;
	Key(AInputMap::FindCodeByName("KEY_K"), TTRUE);
	Key(AInputMap::FindCodeByName("KEY_L"), TTRUE);
	Key(Varen::TInputDeviceKeyboard::KEY_UP, TTRUE);
	Update();
	EXPECT_TRUE(rManager.IsAnyInputDown());

	Varen::TVector2 vMove;
	rManager.GetMoveVector(vMove, TNULL);
	EXPECT_FLOAT_EQ(vMove.x, 1.0f);
	// The same three keys give a y of -1 here and of 1 from GetInGameMoveVector below, so the two
	// calls cannot be exchanged.
	EXPECT_FLOAT_EQ(vMove.y, -1.0f);
	rManager.GetInGameMoveVector(vMove, PadDevice(0));
	// vMove still held -1 from the call above, so 0 shows that the vector is written outside the
	// game too, not left as it was.
	EXPECT_FLOAT_EQ(vMove.y, 0.0f); // not in game
	rManager.PushInputContext(AInputManager2::INPUTCONTEXT_InGame);
	rManager.GetInGameMoveVector(vMove, PadDevice(0));
	EXPECT_FLOAT_EQ(vMove.y, 1.0f);
}
