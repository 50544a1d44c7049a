/*
 * Feeds scripted Wii remote states to APlomInputMap and checks the movement, action flags and
 * pointer that a player gets from them. RemoteFrame is the path for all of it: the state goes to
 * the scripted remote, the engine interface acquires it, and the map then reads the device
 * assigned to the player. Player 1 gets the remote's input alone, while player 0 also has keyboard
 * and mouse, to which the remote adds. The pointer's camera factors are static, so the fixture
 * resets them before and after a test.
 */
#include "game/Input/APlomInputMap.h"

#include "engine/Input/TInputWiinDeviceController.h"
#include "tests/game/Input/GameInputTestSupport.h"
#include "tests/support/AssertCapture.h"

using namespace VarenTest;
using Varen::TInputDevice;

namespace {

constexpr TFLOAT REMOTE_FRAME = 1.0f / 60.0f;

// Button word bits of the remote buttons the default remote bindings use.
enum : TUINT16
{
	BIT_DPAD_LEFT = 1u << 0,
	BIT_DPAD_RIGHT = 1u << 1,
	BIT_DPAD_DOWN = 1u << 2,
	BIT_DPAD_UP = 1u << 3,
	BIT_BRAKE = 1u << 10,
	BIT_A = 1u << 11,
	BIT_SKIP = 1u << 12,
};

// A remote at zero with a nunchuk attached. The nunchuk is part of the default because without it
// the map takes nothing from the remote.
Input::WiimoteState RemoteState(TUINT16 a_uiButtons = 0)
{
	Input::WiimoteState oState = {};
	oState.iExtensionType = Input::WIIMOTE_EXTENSION_NUNCHUK;
	oState.bExtension = TTRUE;
	oState.uiButtons = a_uiButtons;
	return oState;
}

// A dot is given as seen, x and y, with 0.5 as the centre. Placing dots is not enough to aim: the
// buttons must include BIT_BRAKE as well.
Input::WiimoteState Aimed(TUINT16 a_uiButtons, Input::WiimoteDot a_oDot1, Input::WiimoteDot a_oDot2)
{
	Input::WiimoteState oState = RemoteState(a_uiButtons);
	oState.aDots[0] = a_oDot1;
	oState.aDots[1] = a_oDot2;
	return oState;
}

// The engine interface alone (no input manager), so that the remote is connected before its
// first acquisition and is never parked.
class RemoteMapTest : public GameInputTest
{
protected:
	void SetUp() override
	{
		GameInputTest::SetUp();
		// The pointer's factors are the follow camera's, which a level played before may have set.
		APlomInputMap::SetPointerCameraFactors(1.0f, TFALSE);
		CreateInterface();
		m_pRemote = m_pInterface->GetDeviceByIndex<Varen::TInputWiinDeviceController>(0);
		ASSERT_NE(m_pRemote, nullptr);
		m_pKit = m_oBackend.m_oRemotes[0];
		// Connected after the interface has created its devices but before the first frame, so the
		// first acquisition already finds the remote.
		m_pKit->m_bConnected = TTRUE;
	}

	void TearDown() override
	{
		APlomInputMap::SetPointerCameraFactors(1.0f, TFALSE);
		GameInputTest::TearDown();
	}

	// The order matters: the map reads what the engine acquired in Frame, so updating it first
	// would test the previous state.
	void RemoteFrame(APlomInputMap& a_rMap, const Input::WiimoteState& a_rState)
	{
		m_pKit->SetState(a_rState);
		Frame(REMOTE_FRAME);
		a_rMap.Update(REMOTE_FRAME);
	}

	Varen::TInputWiinDeviceController* m_pRemote = TNULL;
	Input::ScriptedWiimote* m_pKit = TNULL;
};

} // namespace

TEST_F(RemoteMapTest, RemoteStatesGiveThePlayerInput)
{
	APlomInputMap oMap;
	TInputDevice::SetDeviceForPlayer(1, m_pRemote); // not the keyboard player: nothing is added

	Input::WiimoteState oStick = RemoteState();
	oStick.fNunchukX = 0.5f;
	oStick.fNunchukY = 0.75f;
	Input::WiimoteState oNunchukButtons = RemoteState();
	oNunchukButtons.bNunchukC = TTRUE;
	oNunchukButtons.bNunchukZ = TTRUE;
	// Builds a state from accelerations alone. For the remote, 1.0 is rest and 1.5 a shake in
	// either direction, of which the downward one adds a second flag. For the nunchuk strength
	// does not decide: (-0.5, -0.9) counts as a swing and the larger (1.2, 0.9) does not.
	auto Moved = [](TFLOAT a_fAccelZ, TFLOAT a_fNunchukX, TFLOAT a_fNunchukY) {
		Input::WiimoteState oState = RemoteState();
		oState.fAccelZ = a_fAccelZ;
		oState.fNunchukAccelX = a_fNunchukX;
		oState.fNunchukAccelY = a_fNunchukY;
		return oState;
	};
	// Stick, brake, a visible dot and a strong downward shake would each have an effect with a
	// nunchuk attached. The extension type alone turns them off, as bExtension is still set.
	Input::WiimoteState oNoNunchuk = oStick;
	oNoNunchuk.iExtensionType = Input::WIIMOTE_EXTENSION_NONE;
	oNoNunchuk.uiButtons = BIT_BRAKE;
	oNoNunchuk.aDots[0] = {TTRUE, 0.75f, 0.5f};
	oNoNunchuk.fAccelZ = -2.0f;

	// The pointer is the sum of both dots' distances from the centre. (0.75, 0.25) and (0.5, 0.5)
	// give (0.25, -0.25). While one dot is seen, the unseen one still counts: (0, 0) and (0.75,
	// 0.5) give (-0.5 + 0.25, -0.5 + 0), which is (-0.25, -0.5). With neither seen the pointer is
	// inactive and zero.
	const struct
	{
		const char* m_szName;
		Input::WiimoteState m_oState;
		TUINT32 m_uiFlags;
		Varen::TVector2 m_vMove;
		TBOOL m_bPointerActive;
		Varen::TVector2 m_vPointer; // also the look input while active
	} aCases[] = {
		{"nunchuk stick, up positive", oStick, 0, {0.5f, 0.75f}, TFALSE, {0, 0}},
		{"A is nav ring, interact and button 0", RemoteState(BIT_A),
		 APlomInputMap::FLAG_NavRing | APlomInputMap::FLAG_Interact | APlomInputMap::FLAG_Button0, {0, 0}, TFALSE, {0, 0}},
		{"d-pad left and up turn the camera", RemoteState(BIT_DPAD_LEFT | BIT_DPAD_UP),
		 APlomInputMap::FLAG_CamLeft | APlomInputMap::FLAG_CamUp, {0, 0}, TFALSE, {0, 0}},
		{"d-pad right", RemoteState(BIT_DPAD_RIGHT), APlomInputMap::FLAG_CamRight, {0, 0}, TFALSE, {0, 0}},
		{"d-pad down is vision, brake and camera down", RemoteState(BIT_DPAD_DOWN),
		 APlomInputMap::FLAG_PlomVision | APlomInputMap::FLAG_Brake | APlomInputMap::FLAG_CamDown, {0, 0}, TFALSE, {0, 0}},
		{"skip", RemoteState(BIT_SKIP), APlomInputMap::FLAG_Skip, {0, 0}, TFALSE, {0, 0}},
		{"nunchuk buttons centre the camera and lock", oNunchukButtons,
		 APlomInputMap::FLAG_CenterCamera | APlomInputMap::FLAG_ZLock, {0, 0}, TFALSE, {0, 0}},
		{"dots seen without braking do not aim", Aimed(0, {TTRUE, 0.75f, 0.5f}, {TTRUE, 0.75f, 0.5f}), 0, {0, 0},
		 TFALSE, {0, 0}},
		{"braking aims: dots summed about the centre", Aimed(BIT_BRAKE, {TTRUE, 0.75f, 0.25f}, {TTRUE, 0.5f, 0.5f}),
		 APlomInputMap::FLAG_Brake, {0, 0}, TTRUE, {0.25f, -0.25f}},
		{"one dot seen: the unseen one still counts", Aimed(BIT_BRAKE, {TFALSE, 0.0f, 0.0f}, {TTRUE, 0.75f, 0.5f}),
		 APlomInputMap::FLAG_Brake, {0, 0}, TTRUE, {-0.25f, -0.5f}},
		{"no dot seen: the pointer is lost", Aimed(BIT_BRAKE, {TFALSE, 0.5f, 0.5f}, {TFALSE, 0.5f, 0.5f}),
		 APlomInputMap::FLAG_Brake, {0, 0}, TFALSE, {0, 0}},
		{"remote at rest: gravity alone is no shake", Moved(1.0f, 0.0f, 0.8f), 0, {0, 0}, TFALSE, {0, 0}},
		{"shake", Moved(1.5f, 0.0f, 0.0f), APlomInputMap::FLAG_Jump2, {0, 0}, TFALSE, {0, 0}},
		{"downward shake also jumps", Moved(-1.5f, 0.0f, 0.0f), APlomInputMap::FLAG_Jump2 | APlomInputMap::FLAG_Jump,
		 {0, 0}, TFALSE, {0, 0}},
		{"nunchuk swing", Moved(0.0f, -0.5f, -0.9f), APlomInputMap::FLAG_Jump3, {0, 0}, TFALSE, {0, 0}},
		{"sideways nunchuk swing", Moved(0.0f, 1.2f, 0.9f), 0, {0, 0}, TFALSE, {0, 0}},
		{"no nunchuk: nothing mapped", oNoNunchuk, 0, {0, 0}, TFALSE, {0, 0}},
	};
	for (const auto& rCase : aCases) {
		// Clears what the last case left. A pointer kept from an aimed case would turn the camera
		// in the next one and add flags that the case does not expect.
		oMap.Reset();
		RemoteFrame(oMap, rCase.m_oState);
		const APlomInputMap::PlayerInput& rInput = oMap.GetPlayerInput(1);
		EXPECT_EQ(rInput.m_uiActionFlags, rCase.m_uiFlags) << rCase.m_szName;
		EXPECT_FLOAT_EQ(rInput.m_vMove.x, rCase.m_vMove.x) << rCase.m_szName;
		EXPECT_FLOAT_EQ(rInput.m_vMove.y, rCase.m_vMove.y) << rCase.m_szName;
		EXPECT_EQ(rInput.m_bPointerActive, rCase.m_bPointerActive) << rCase.m_szName;
		// The look input follows the pointer while it is active and must be zero otherwise.
		Varen::TVector2 vLook = rCase.m_bPointerActive ? rCase.m_vPointer : Varen::TVector2(0, 0);
		EXPECT_FLOAT_EQ(rInput.m_vPointer.x, rCase.m_vPointer.x) << rCase.m_szName;
		EXPECT_FLOAT_EQ(rInput.m_vPointer.y, rCase.m_vPointer.y) << rCase.m_szName;
		EXPECT_FLOAT_EQ(rInput.m_vLook.x, vLook.x) << rCase.m_szName;
		EXPECT_FLOAT_EQ(rInput.m_vLook.y, vLook.y) << rCase.m_szName;
	}
}

TEST_F(RemoteMapTest, PointerTurnsTheCameraOnlyWhileAimed)
{
	APlomInputMap oMap;
	TInputDevice::SetDeviceForPlayer(1, m_pRemote);
	// Both dots lie 0.3 right of the centre, so the pointer is at 0.6 to the right and level, and
	// can turn the camera in one direction only.
	Input::WiimoteState oRight = Aimed(BIT_BRAKE, {TTRUE, 0.8f, 0.5f}, {TTRUE, 0.8f, 0.5f});
	// The frames form one sequence without a Reset between them, because the delay is what is
	// tested: the first aimed frame does not turn the camera yet, and the first frame after the
	// aim ends still does.
	const struct
	{
		const char* m_szName;
		Input::WiimoteState m_oState;
		TUINT32 m_uiCamera; // the frame's camera bits, from the previous frame's pointer
	} aFrames[] = {
		{"aimed right", oRight, 0},
		{"still aimed right", oRight, APlomInputMap::FLAG_CamRight},
		{"brake released", Aimed(0, oRight.aDots[0], oRight.aDots[1]), APlomInputMap::FLAG_CamRight},
		{"no longer aimed", Aimed(0, oRight.aDots[0], oRight.aDots[1]), 0},
		{"aimed right again", oRight, 0},
		{"pointer lost", Aimed(BIT_BRAKE, {}, {}), APlomInputMap::FLAG_CamRight},
		{"still lost", Aimed(BIT_BRAKE, {}, {}), 0},
	};
	// Leaves out the brake flag, which the aimed frames set as well.
	const TUINT32 uiCamera = APlomInputMap::FLAG_CamLeft | APlomInputMap::FLAG_CamRight | APlomInputMap::FLAG_CamUp |
	                         APlomInputMap::FLAG_CamDown;
	for (const auto& rFrame : aFrames) {
		RemoteFrame(oMap, rFrame.m_oState);
		EXPECT_EQ(oMap.GetActionFlags(1) & uiCamera, rFrame.m_uiCamera) << rFrame.m_szName;
	}
}

TEST_F(RemoteMapTest, CameraFactorsScaleAndFlipThePointer)
{
	APlomInputMap oMap;
	TInputDevice::SetDeviceForPlayer(1, m_pRemote);
	APlomInputMap::SetPointerCameraFactors(0.5f, TTRUE);
	RemoteFrame(oMap, Aimed(BIT_BRAKE, {TTRUE, 1.0f, 1.0f}, {TTRUE, 0.5f, 0.75f}));
	// The dots add up to (0.5, 0.75). The factor 0.5 makes that (0.25, 0.375), and the flip turns
	// the sign of y alone.
	EXPECT_FLOAT_EQ(oMap.GetPlayerInput(1).m_vPointer.x, 0.25f);
	EXPECT_FLOAT_EQ(oMap.GetPlayerInput(1).m_vPointer.y, -0.375f);

	VarenTest::AssertCapture oCapture;
	APlomInputMap::SetPointerCameraFactors(2.0f, TFALSE); // reported and clamped to 1
	EXPECT_EQ(oCapture.Count(), 1u);
	RemoteFrame(oMap, Aimed(BIT_BRAKE, {TTRUE, 1.0f, 1.0f}, {TTRUE, 0.5f, 0.75f}));
	// With the factor clamped to 1 the plain sum comes back; a factor of 2 would have given 1.0
	// and 1.5.
	EXPECT_FLOAT_EQ(oMap.GetPlayerInput(1).m_vPointer.x, 0.5f);
	EXPECT_FLOAT_EQ(oMap.GetPlayerInput(1).m_vPointer.y, 0.75f);
}

TEST_F(RemoteMapTest, KeyboardPlayersRemoteAddsItsStickAndKeepsTheMousePointer)
{
	APlomInputMap oMap;
	TInputDevice::SetDeviceForPlayer(0, m_pRemote);
	// The key is taken from the binding table, so the test still holds if the default for this
	// action changes.
	Key(APlomInputMap::ms_aKeyboardBindings[APlomInputMap::ACTION_Right].m_iValue, TTRUE);
	Input::WiimoteState oState = RemoteState();
	oState.fNunchukX = 0.5f;
	RemoteFrame(oMap, oState);
	// The held key adds 2.0 times the frame time, about 0.033, and the stick its full 0.5. The two
	// are summed, so neither source replaces the other.
	EXPECT_FLOAT_EQ(oMap.GetPlayerInput(0).m_vMove.x, 2.0f * REMOTE_FRAME + 0.5f);

	// A mouse motion makes the keyboard player's pointer active; the unaimed remote leaves it.
	m_pMouse->PushItem(Input::DIMOFS_X, 5);
	RemoteFrame(oMap, oState);
	EXPECT_TRUE(oMap.GetPlayerInput(0).m_bPointerActive);
}
