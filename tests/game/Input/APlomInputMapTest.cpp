/*
 * Checks how device state becomes per-player action flags. A setup file's binding section is read
 * into static tables when a map is built, scripted keys and pad state pass through the input
 * manager, and the map's own update then turns them into flags, press edges and a movement vector.
 * Each test therefore creates the manager before it runs a frame, and writes its setup file before
 * it builds the map. The later tests cover the keyboard's movement ramp, the merging of two
 * devices for one player, and suspension.
 */
#include "game/Input/APlomInputMap.h"

#include "engine/Input/TInputDeviceKeyboard.h"
#include "tests/game/Input/GameInputTestSupport.h"

using namespace VarenTest;
using Varen::TInputDevice;

namespace {

constexpr TFLOAT MAP_FRAME = 1.0f / 60.0f;
// One jump binding drives all three flags, so the tests expect them to appear and vanish together.
constexpr TUINT32 JUMP_FLAGS = APlomInputMap::FLAG_Jump | APlomInputMap::FLAG_Jump2 | APlomInputMap::FLAG_Jump3;

class PlomInputMapTest : public GameInputTest
{
protected:
	void Frame(APlomInputMap& a_rMap, TFLOAT a_fDeltaTime = MAP_FRAME)
	{
		// The manager goes first so that the map sees this frame's device state and not the last
		// one's.
		Update(a_fDeltaTime);
		a_rMap.Update(a_fDeltaTime);
	}
};

} // namespace

TEST_F(PlomInputMapTest, BindingSectionOverridesTheTables)
{
	// Each row is a file text, an action index and the value expected in each table. Jump=28
	// appears three times because the one key must change actions 0, 14 and 15 alike.
	const struct
	{
		const char* m_szFile;
		TINT m_iAction;
		TINT m_iKeyboard;
		TINT m_iXInput;
		TINT m_iPS4;
	} aCases[] = {
		{"[binding]\nJump=28\n", 0, 0x20020, 0, 1},
		{"[binding]\nJump=28\n", 14, 0x20020, 0, 1},
		{"[binding]\nJump=28\n", 15, 0x20020, 0, 1},
		{"[binding]\nButtonInteract=0\n", 2, 0x20025, 0, 1},
		{"[binding]\nButtonSkip=11\n", 16, 0x20033, 11, 7},
		{"[binding]\nCamLeft=0\n", 6, 0, 0, 0},           // unbound key; no pad entry
		{"[binding]\nUp=999\n", 17, 0, 0, 0},             // no such scan code
		{"[binding]\nButtonJump=12\n", 0, 0x2003D, -1, -1}, // matches no button
		{"[binding]\nButtonJump=x\n", 0, 0x2003D, 0, 1},  // not a number reads as 0
		{"[binding]\nButtonJump=\n", 0, 0x2003D, 0, 1},   // empty key: unchanged
		{"[video]\nJump=28\n", 0, 0x2003D, 0, 1},         // another section
	};
	CreateManager();
	for (const auto& rCase : aCases) {
		// The tables are static and outlive the map. Without this reset the first row's 0x20020
		// would still be there when the [video] row expects 0x2003D.
		APlomInputMap::InitBindingTables();
		WriteSetupFile(rCase.m_szFile);
		APlomInputMap oMap;
		EXPECT_TRUE(oMap.IsKeyboardEnabled());
		EXPECT_EQ(APlomInputMap::ms_aKeyboardBindings[rCase.m_iAction].m_iValue, rCase.m_iKeyboard) << rCase.m_szFile;
		EXPECT_EQ(APlomInputMap::ms_aXInputBindings[rCase.m_iAction].m_iValue, rCase.m_iXInput) << rCase.m_szFile;
		EXPECT_EQ(APlomInputMap::ms_aPS4Bindings[rCase.m_iAction].m_iValue, rCase.m_iPS4) << rCase.m_szFile;
	}
	EXPECT_EQ(APlomInputMap::ms_aWiiBindings[6].m_iValue, 9); // never read from the file
}

TEST_F(PlomInputMapTest, BoundKeyDrivesTheActionsThroughTheKeyboard)
{
	WriteSetupFile("[binding]\nJump=28\n");
	CreateManager();
	APlomInputMap oMap;
	EXPECT_EQ(APlomInputMap::GetInstance(), &oMap);

	// Space stays down for the rest of the test, so the flags seen later can only come from
	// Return.
	Key(Varen::TInputDeviceKeyboard::KEY_SPACE, TTRUE); // no longer the jump key
	Frame(oMap);
	EXPECT_EQ(oMap.GetActionFlags(0) & JUMP_FLAGS, 0u);

	Key(Varen::TInputDeviceKeyboard::KEY_RETURN, TTRUE);
	// For a held key the flags stay set in every frame, while WasPressed is true only in the
	// first.
	for (TINT iFrame = 0; iFrame < 3; iFrame++) {
		Frame(oMap);
		EXPECT_EQ(oMap.GetActionFlags(0) & JUMP_FLAGS, JUMP_FLAGS) << iFrame;
		EXPECT_EQ(oMap.WasPressed(0, APlomInputMap::ACTION_Jump), iFrame == 0) << iFrame;
	}
	oMap.ClearActionBits(0, APlomInputMap::FLAG_Jump);
	EXPECT_FALSE(oMap.WasPressed(0, APlomInputMap::ACTION_Jump));
}

TEST_F(PlomInputMapTest, KeyboardMovementRampsAndSnapsOnReversal)
{
	CreateManager();
	APlomInputMap oMap;
	Key(AInputMap::FindCodeByName("KEY_W"), TTRUE);
	// The ramp gains 2 per second, so 15 frames of 1/60 s give 0.5.
	for (TINT i = 0; i < 15; i++)
		Frame(oMap);
	EXPECT_NEAR(oMap.GetPlayerInput(0).m_vMove.y, 0.5f, 1e-5f);
	Key(AInputMap::FindCodeByName("KEY_W"), TFALSE);
	Key(AInputMap::FindCodeByName("KEY_S"), TTRUE);
	Frame(oMap);
	// Reversal drops the 0.5 to zero before the first step, which leaves -2/60, about -0.033.
	// Without the snap it would be about 0.467.
	EXPECT_NEAR(oMap.GetPlayerInput(0).m_vMove.y, -2.0f * MAP_FRAME, 1e-6f);
	for (TINT i = 0; i < 60; i++)
		Frame(oMap);
	// 61 steps of 2/60 would reach about -2.03, so this also checks the clamp at -1.
	EXPECT_FLOAT_EQ(oMap.GetPlayerInput(0).m_vMove.y, -1.0f);
}

TEST_F(PlomInputMapTest, XInputPadMapping)
{
	Pad(0);
	CreateManager();
	APlomInputMap oMap;
	TInputDevice::SetDeviceForPlayer(0, PadDevice(0));
	// The rows run in order on one map and each depends on the one before: the second expects no
	// jump flags only because A was already down in the first.
	const struct
	{
		const char* m_szName;
		TUINT16 m_uiButtons;
		TINT16 m_iRightX;
		TUINT32 m_uiExpected;
	} aFrames[] = {
		{"jump pressed", Input::XINPUT_GAMEPAD_A, 0, JUMP_FLAGS | APlomInputMap::FLAG_Button0},
		{"jump held", Input::XINPUT_GAMEPAD_A, 0, APlomInputMap::FLAG_Button0},
		{"interact and nav ring held", Input::XINPUT_GAMEPAD_X | Input::XINPUT_GAMEPAD_Y, 0,
		 APlomInputMap::FLAG_Interact | APlomInputMap::FLAG_NavRing},
		{"vision also brakes", Input::XINPUT_GAMEPAD_LEFT_SHOULDER, 0,
		 APlomInputMap::FLAG_PlomVision | APlomInputMap::FLAG_Brake},
		{"right stick inside the dead zone", 0, TINT16(0.25f * 32767), 0},
		{"right stick past it", 0, TINT16(0.3f * 32767), APlomInputMap::FLAG_CamLeft},
		{"back is skip", Input::XINPUT_GAMEPAD_BACK, 0, APlomInputMap::FLAG_Skip},
	};
	// A frame with nothing pressed comes first, so that the first row counts as a new press.
	Frame(oMap);
	for (const auto& rFrame : aFrames) {
		Pad(0).wButtons = rFrame.m_uiButtons;
		Pad(0).sThumbRX = rFrame.m_iRightX;
		Frame(oMap);
		// The whole word is compared, so a stray extra flag fails the row too.
		EXPECT_EQ(oMap.GetActionFlags(0), rFrame.m_uiExpected) << rFrame.m_szName;
	}
}

TEST_F(PlomInputMapTest, DirectionPairsMergeOnlyWhenNeitherBitIsSet)
{
	Pad(1);
	CreateManager();
	APlomInputMap oMap;
	// The keyboard player's camera-right key and player 1's pad at the same time.
	TInputDevice::SetDeviceForPlayer(0, PadDevice(1));
	Pad(1).sThumbRX = TINT16(0.5f * 32767); // camera left from the stick
	Key(AInputMap::FindCodeByName("KEY_E"), TTRUE);
	Frame(oMap);
	// Left from the stick and right from the key cancel out, so neither bit is left.
	EXPECT_EQ(oMap.GetActionFlags(0) & (APlomInputMap::FLAG_CamLeft | APlomInputMap::FLAG_CamRight), 0u);

	// E is still down, so centring the stick lets the key's direction through.
	Pad(1).sThumbRX = 0;
	Frame(oMap);
	EXPECT_EQ(oMap.GetActionFlags(0) & (APlomInputMap::FLAG_CamLeft | APlomInputMap::FLAG_CamRight),
	          APlomInputMap::FLAG_CamRight);
}

TEST_F(PlomInputMapTest, SuspensionHidesTheRecordsUntilItsTimeRunsOut)
{
	CreateManager();
	APlomInputMap oMap;
	Key(Varen::TInputDeviceKeyboard::KEY_SPACE, TTRUE);
	Frame(oMap);
	oMap.SuspendFor(0.5f);
	Frame(oMap, 0.25f);
	EXPECT_TRUE(oMap.IsSuspended());
	EXPECT_EQ(oMap.GetPlayerInput(0).m_uiActionFlags, 0u);
	EXPECT_FALSE(oMap.WasPressed(0, APlomInputMap::ACTION_Jump));
	// Two frames of 0.25 s use up exactly the 0.5 s, and the suspension ends in the frame that
	// reaches zero.
	Frame(oMap, 0.25f);
	EXPECT_FALSE(oMap.IsSuspended());

	// Zero means no time limit, so five seconds of frames do not end it.
	oMap.SuspendFor(0.0f); // until Resume
	for (TINT i = 0; i < 5; i++)
		Frame(oMap, 1.0f);
	EXPECT_TRUE(oMap.IsSuspended());
	oMap.Resume();
	Frame(oMap);
	// Space was held throughout, so the flag returns without a new key press.
	EXPECT_EQ(oMap.GetPlayerInput(0).m_uiActionFlags & APlomInputMap::FLAG_Jump, APlomInputMap::FLAG_Jump);
}
