// The multiplayer engagement screen on the sample's scene file, driven by the keyboard and the four
// XInput pads of the scripted back end: who joins with what, a fifth device, leaving with the
// later players moving down, a pulled cable, the OK control, taken colours and their warning, the
// focus moves, and the way back from the level selection.

#include <gtest/gtest.h>

#include "game/XUI/FrontEnd/Multiplayer/APlomMPLevelSelection.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomMultiplayerEngagementMenu.h"
#include "tests/game/XUI/MultiplayerScenesTestSupport.h"

using namespace Varen;
using namespace MultiplayerTest;

namespace {

using Engagement = APlomMultiplayerEngagementMenu;

class APlomMultiplayerEngagementTest : public MultiplayerScenesFixture
{
protected:
	void SetUp() override
	{
		MultiplayerScenesFixture::SetUp();
		if (HasFatalFailure()) return;
		m_pMenu = Enter<Engagement>("multiplayerengagement.xur");
		ASSERT_NE(m_pMenu, nullptr);
		ASSERT_EQ(Current(), m_pMenu);
	}

	// The device's player: the slot that holds it, -1 none.
	TINT SlotOf(TINT a_iRegistryIndex) const
	{
		for (TINT p = 0; p < Engagement::NUM_SLOTS; ++p)
			if (m_pMenu->GetSlotDevice(p) == a_iRegistryIndex) return p;
		return -1;
	}

	// Keyboard and pads 0 and 1 joined: P1, P2, P3.
	void JoinThree()
	{
		PressKey(MP_SCAN_RETURN);
		PressPad(0, Input::XINPUT_GAMEPAD_A);
		PressPad(1, Input::XINPUT_GAMEPAD_A);
	}

	Engagement* m_pMenu = nullptr;
};

} // namespace

TEST(APlomMultiplayerEngagementMoveTest, FocusMovesWithinAndAcrossTheRows)
{
	const TBOOL abAll[Engagement::NUM_COLOURS] = {TTRUE, TTRUE, TTRUE, TTRUE, TTRUE, TTRUE, TTRUE};
	// Only the button itself visible in its row: nothing to go to.
	const TBOOL abLonely[Engagement::NUM_COLOURS] = {TTRUE, TTRUE, TTRUE, TTRUE, TFALSE, TTRUE, TFALSE};
	const TBOOL abNoneBelow[Engagement::NUM_COLOURS] = {TTRUE, TTRUE, TTRUE, TTRUE, TFALSE, TFALSE, TFALSE};
	const struct
	{
		TINT m_iFrom;
		TBOOL m_bRight;
		const TBOOL* m_pbVisible;
		TINT m_iTo;
	} kEngagementSteps[] = {
	    {4, TFALSE, abAll, 6},   {3, TTRUE, abAll, 0},      {0, TFALSE, abAll, 3},     {6, TTRUE, abAll, 4},
	    {4, TTRUE, abLonely, 5}, {5, TTRUE, abLonely, 5},   {5, TFALSE, abLonely, 5},  {4, TTRUE, abNoneBelow, 4},
	};
	for (const auto& rCase : kEngagementSteps)
		EXPECT_EQ(Engagement::StepInRow(rCase.m_iFrom, rCase.m_bRight, rCase.m_pbVisible), rCase.m_iTo)
		    << rCase.m_iFrom << (rCase.m_bRight ? " right" : " left");
	// Up and down switch rows; down from 3 lands on 6 and down again on 2.
	const TINT kEngagementRows[][2] = {{3, 6}, {6, 2}, {0, 4}, {2, 6}, {4, 0}, {5, 1}};
	for (const auto& rRow : kEngagementRows) EXPECT_EQ(Engagement::SwitchRow(rRow[0]), rRow[1]) << rRow[0];
	EXPECT_EQ(Engagement::WrapIndex(-1, 4), 3);
}

TEST_F(APlomMultiplayerEngagementTest, KeyboardAcceptAndPadContextOneJoinAFifthDeviceDoesNot)
{
	EXPECT_TRUE(TInputDevice::IsAssignmentLocked());
	// A pad's back and d-pad join nobody; its accept does.
	PressPad(0, Input::XINPUT_GAMEPAD_B);
	PressPad(0, Input::XINPUT_GAMEPAD_DPAD_LEFT);
	EXPECT_EQ(SlotOf(PadIndex(0)), -1);

	PressKey(MP_SCAN_RETURN);
	ASSERT_EQ(SlotOf(KeyboardIndex()), 0);
	EXPECT_EQ(m_pMenu->GetSlotState(0), Engagement::STATE_COLOR);
	EXPECT_EQ(std::u16string(m_pMenu->GetLabelText(0)), MPString(457) + u" P1 - " + MPString(859));
	EXPECT_EQ(std::u16string(m_pMenu->GetOkText()), std::u16string(1, char16_t(128)) + u" " + MPString(465));
	EXPECT_EQ(TInputDevice::GetDeviceForPlayer(0), m_pInterface->GetDeviceByIndex<TInputDeviceKeyboard>(0));

	for (TINT iPad = 0; iPad < 4; ++iPad) PressPad(iPad, Input::XINPUT_GAMEPAD_A);
	for (TINT iPad = 0; iPad < 3; ++iPad) {
		EXPECT_EQ(SlotOf(PadIndex(iPad)), iPad + 1) << "pad " << iPad;
		EXPECT_EQ(m_pMenu->GetSlotState(iPad + 1), Engagement::STATE_COLOR) << "pad " << iPad;
		EXPECT_EQ(TInputDevice::GetDeviceForPlayer(iPad + 1), Pad(iPad));
	}
	EXPECT_EQ(std::u16string(m_pMenu->GetLabelText(1)),
	          MPString(457) + u" P2 - " + MPString(858) + u" " + MPNumber(PadIndex(0)));
	// The fourth pad finds every slot taken.
	EXPECT_EQ(SlotOf(PadIndex(3)), -1);
	EXPECT_EQ(TInputDevice::GetAssignedPlayer(Pad(3)), -1);
}

TEST_F(APlomMultiplayerEngagementTest, ALeavingPlayersSuccessorsMoveDownAndAPulledCableLeaves)
{
	PressKey(MP_SCAN_RETURN);
	for (TINT iPad = 0; iPad < 3; ++iPad) PressPad(iPad, Input::XINPUT_GAMEPAD_A);
	// Each player's focus starts on the button of its slot number. P3 confirms colour 2; P4 moves
	// down from 3 to 6.
	PressPad(1, Input::XINPUT_GAMEPAD_A);
	PressPad(2, Input::XINPUT_GAMEPAD_DPAD_DOWN);
	ASSERT_EQ(m_pMenu->GetSlotState(2), Engagement::STATE_READY);
	ASSERT_EQ(m_pMenu->GetChosenButton(2), 2);
	ASSERT_EQ(m_pMenu->GetFocusButton(3), 6);

	// P2 backs out: its slot empties and P3, P4 move down with what they had.
	PressPad(0, Input::XINPUT_GAMEPAD_B);
	EXPECT_EQ(SlotOf(PadIndex(0)), -1);
	EXPECT_EQ(SlotOf(PadIndex(1)), 1);
	EXPECT_EQ(SlotOf(PadIndex(2)), 2);
	EXPECT_EQ(m_pMenu->GetSlotState(1), Engagement::STATE_READY);
	EXPECT_EQ(m_pMenu->GetChosenButton(1), 2);
	EXPECT_TRUE(m_pMenu->GetChosenMark(1, 2)->IsVisible());
	EXPECT_FALSE(m_pMenu->GetColourButton(1, 2)->IsVisible());
	EXPECT_EQ(m_pMenu->GetSlotState(2), Engagement::STATE_COLOR);
	EXPECT_EQ(m_pMenu->GetFocusButton(2), 6);
	EXPECT_EQ(m_pMenu->GetSlotDevice(3), -1);
	EXPECT_EQ(std::u16string(m_pMenu->GetLabelText(2)).substr(0, 7), MPString(457) + u" P3");
	EXPECT_EQ(TInputDevice::GetDeviceForPlayer(1), Pad(1));
	EXPECT_EQ(TInputDevice::GetDeviceForPlayer(3), nullptr);
	// The colour P3 holds is still taken for the others.
	EXPECT_LT(m_pMenu->GetColourButton(0, 2)->GetFlags_Opacity(), 0.2f);

	// The cable of the pad now in slot 1 is pulled: that player is gone, the next moves down.
	SetPadConnected(1, TFALSE);
	EXPECT_EQ(SlotOf(PadIndex(1)), -1);
	EXPECT_EQ(SlotOf(PadIndex(2)), 1);
	EXPECT_FLOAT_EQ(m_pMenu->GetColourButton(0, 2)->GetFlags_Opacity(), 1.0f);
}

TEST_F(APlomMultiplayerEngagementTest, TheOkControlNeedsTwoConfirmedPlayersAndGoesHomeOnABack)
{
	// One player alone, confirmed: no OK.
	PressKey(MP_SCAN_RETURN);
	PressKey(MP_SCAN_RETURN);
	ASSERT_EQ(m_pMenu->GetSlotState(0), Engagement::STATE_READY);
	Frames(2);
	EXPECT_FALSE(m_pMenu->GetOkButton()->IsVisible());

	// P1 backs to choosing; P2 joins and confirms first: still none.
	PressKey(MP_SCAN_ESCAPE);
	ASSERT_EQ(m_pMenu->GetSlotState(0), Engagement::STATE_COLOR);
	PressPad(0, Input::XINPUT_GAMEPAD_A);
	PressPad(0, Input::XINPUT_GAMEPAD_DPAD_RIGHT);
	PressPad(0, Input::XINPUT_GAMEPAD_A);
	ASSERT_EQ(m_pMenu->GetSlotState(1), Engagement::STATE_READY);
	ASSERT_EQ(m_pMenu->GetChosenButton(1), 2);
	Frames(2);
	EXPECT_FALSE(m_pMenu->GetOkButton()->IsVisible());

	// P1 confirms: the OK control shows and hops above its resting place.
	PressKey(MP_SCAN_RETURN);
	Frames(1);
	ASSERT_TRUE(m_pMenu->GetOkButton()->IsVisible());
	const TFLOAT fHome = m_pMenu->GetOkHomeY();
	ASSERT_NE(fHome, Engagement::OK_UNSET_Y);
	Frames(10);
	EXPECT_LT(m_pMenu->GetOkButton()->GetY(), fHome - 1.0f);

	// P2 backs out of its colour: the OK control is gone and back at home.
	PressPad(0, Input::XINPUT_GAMEPAD_B);
	EXPECT_EQ(m_pMenu->GetSlotState(1), Engagement::STATE_COLOR);
	EXPECT_FALSE(m_pMenu->GetOkButton()->IsVisible());
	EXPECT_FLOAT_EQ(m_pMenu->GetOkButton()->GetY(), fHome);
}

TEST_F(APlomMultiplayerEngagementTest, ATakenColourIsFadedAndItsAcceptWarnsForAMoment)
{
	PressKey(MP_SCAN_RETURN);
	PressKey(MP_SCAN_RETURN);
	PressPad(0, Input::XINPUT_GAMEPAD_A);
	ASSERT_EQ(m_pMenu->GetChosenButton(0), 0);
	for (TINT j = 0; j < Engagement::NUM_COLOURS; ++j)
		EXPECT_NEAR(m_pMenu->GetColourButton(1, j)->GetFlags_Opacity(), j == 0 ? Engagement::TAKEN_OPACITY : 1.0f, 0.01f) << j;

	// P2 moves left onto the taken button: its accept is refused with the warning there.
	PressPad(0, Input::XINPUT_GAMEPAD_DPAD_LEFT);
	ASSERT_EQ(m_pMenu->GetFocusButton(1), 0);
	m_oBackend.m_aSlots[0].m_oState.Gamepad.wButtons = Input::XINPUT_GAMEPAD_A;
	m_oBackend.m_aSlots[0].m_oState.dwPacketNumber++;
	Frames(1);
	EXPECT_EQ(m_pMenu->GetSlotState(1), Engagement::STATE_COLOR);
	TXUIElement* pWarning = m_pMenu->GetWarning(1);
	ASSERT_NE(pWarning, nullptr);
	EXPECT_FLOAT_EQ(pWarning->GetFlags_Opacity(), 1.0f);
	EXPECT_FLOAT_EQ(pWarning->GetX(), m_pMenu->GetColourButton(1, 0)->GetX());
	m_oBackend.m_aSlots[0].m_oState.Gamepad.wButtons = 0;
	m_oBackend.m_aSlots[0].m_oState.dwPacketNumber++;
	// Fully visible for 0.3 s, then gone within the next second.
	Frames(16);
	EXPECT_FLOAT_EQ(pWarning->GetFlags_Opacity(), 1.0f);
	Frames(30);
	const TFLOAT fFading = pWarning->GetFlags_Opacity();
	EXPECT_GT(fFading, 0.3f);
	EXPECT_LT(fFading, 0.9f);
	Frames(40);
	EXPECT_FLOAT_EQ(pWarning->GetFlags_Opacity(), 0.0f);
}

TEST_F(APlomMultiplayerEngagementTest, OkHandsPlayersAndColoursOnAndTheWayBackClearsThem)
{
	PressKey(MP_SCAN_RETURN);
	PressKey(MP_SCAN_RIGHT);
	PressKey(MP_SCAN_RETURN);
	PressPad(2, Input::XINPUT_GAMEPAD_A);
	PressPad(2, Input::XINPUT_GAMEPAD_DPAD_DOWN);
	PressPad(2, Input::XINPUT_GAMEPAD_A);
	Frames(1);
	ASSERT_TRUE(m_pMenu->GetOkButton()->IsVisible());

	PressKey(MP_SCAN_RETURN);
	Settle();
	ASSERT_NE(Current(), nullptr);
	ASSERT_TRUE(Current()->IsA(&TGetClass(APlomMPLevelSelection)));
	EXPECT_EQ(m_oPlayers.GetNumPlayers(), 2);
	EXPECT_EQ(m_oPlayers.GetPlayerColour(0), 5);
	// P2 went down from button 1 to 5, purple.
	EXPECT_EQ(m_oPlayers.GetPlayerColour(1), 6);
	EXPECT_FALSE(TInputDevice::IsAssignmentLocked());

	// Back from the level selection: every player has to join again, and until then one player is
	// set, whose keyboard is no missing controller.
	m_pXUI->PopScene(static_cast<TXUIScene*>(Current()));
	Settle();
	ASSERT_EQ(Current(), m_pMenu) << TitleScenesTest::Narrow(Current()->GetID());
	EXPECT_EQ(m_oPlayers.GetNumPlayers(), 1);
	for (TINT p = 0; p < Engagement::NUM_SLOTS; ++p) {
		EXPECT_EQ(m_pMenu->GetSlotDevice(p), -1) << p;
		EXPECT_EQ(m_pMenu->GetChosenButton(p), -1) << p;
		EXPECT_EQ(m_oPlayers.GetPlayerColour(p), 0) << p;
		EXPECT_EQ(TInputDevice::GetPlayerDeviceIndex(p), -1) << p;
	}
	EXPECT_TRUE(TInputDevice::IsAssignmentLocked());
}

TEST_F(APlomMultiplayerEngagementTest, LeavingGivesPadsTheirClaimingBackAndTheMenuBehindTheFocus)
{
	PressKey(MP_SCAN_RETURN);
	PressKey(MP_SCAN_ESCAPE);
	ASSERT_EQ(SlotOf(KeyboardIndex()), -1);
	m_pXUI->PopScene(m_pMenu);
	Settle();
	// The screen is gone a few frames later; the menu it returned to keeps the focus.
	Frames(5);
	EXPECT_EQ(Current(), m_pStart);
	EXPECT_FALSE(TInputDevice::IsAssignmentLocked());
	EXPECT_FALSE(TXUIPointerInputListener::IsMultiplayerEngagementActive());
}
