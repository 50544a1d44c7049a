// Radio groups and radio buttons through the XUI system: the group moves its current button
// along the buttons' links, checks only the current one, answers the pointer, and never holds
// the UI after a press.

#include <gtest/gtest.h>

#include "engine/GUI/T2GUITransform.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIRadioButton.h"
#include "engine/XUI/TXUIRadioGroup.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/XURXUIRadioButtonData.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using namespace UiTest;
using VarenFormats::XURBlockSpec;

namespace {

using TXUIRadioGroupLines = std::vector<std::string>;

// "Choice": the group "Group" (the default focus) of the radio buttons One, Two and Three
// linked downwards and upwards, and a plain button Next below the group.
class TXUIRadioGroupTest : public testing::Test
{
protected:
	// Builds both scenes before the single Load. The buttons are stacked 50 units apart, and each
	// links to its neighbours; One has no upward link and Three no downward one, so a step past
	// either end has no target inside the group.
	void SetUp() override
	{
		const char16_t* awszIds[] = {u"One", u"Two", u"Three"};
		std::vector<XURBlockSpec> vecButtons;
		for (int i = 0; i < 3; ++i) {
			// Fresh properties for each button, so a link set for one does not carry over to the
			// next.
			UiControlProps oProps;
			if (i > 0) oProps.m_strNavUp = awszIds[i - 1];
			if (i < 2) oProps.m_strNavDown = awszIds[i + 1];
			vecButtons.push_back(m_oUi.Control(u"XuiRadioButton", awszIds[i], {0, float(50 * i), 200, 40}, oProps));
		}
		// The group has a downward link of its own. The scene follows it to Next once the group
		// declines the command.
		UiControlProps oGroup;
		oGroup.m_strNavDown = u"Next";
		UiControlProps oNext;
		oNext.m_strNavUp = u"Group";
		m_oUi.AddScene(m_oUi.Scene(u"Choice",
		                           {m_oUi.Control(u"XuiRadioGroup", u"Group", {100, 100, 300, 150}, oGroup, {},
		                                          std::move(vecButtons)),
		                            m_oUi.Control(u"XuiButton", u"Next", {100, 300, 200, 40}, oNext)},
		                           u"Group"));
		m_oUi.AddScene(m_oUi.Scene(u"Empty", {m_oUi.Control(u"XuiRadioGroup", u"Bare", {100, 100, 300, 150})}, u"Bare"));
		ASSERT_TRUE(m_oUi.Load());
	}
	void ShowChoice()
	{
		ASSERT_NE(m_oUi.Show(u"Choice"), nullptr);
		m_pGroup = m_oUi.Get<TXUIRadioGroup>(u"Group");
		ASSERT_NE(m_pGroup, nullptr);
		ASSERT_EQ(m_pGroup->GetNumButtons(), 3u);
		// The ticks let the animations of the first focus finish, and the log is emptied after
		// them, so a test sees just the events it causes itself.
		m_oUi.Tick(10);
		m_oUi.Log().clear();
	}
	TXUIRadioButton* Radio(const char16_t* a_wszId) { return m_oUi.Get<TXUIRadioButton>(a_wszId); }

	UiDriver m_oUi;
	TXUIRadioGroup* m_pGroup = nullptr;
};

} // namespace

TEST_F(TXUIRadioGroupTest, DownTwiceReachesTheThirdButtonAndAThirdDownLeavesTheGroup)
{
	ShowChoice();
	EXPECT_EQ(m_pGroup->GetCurrent(), Radio(u"One"));
	EXPECT_EQ(Radio(u"One")->GetState(), TXUIElement::STATE_FOCUSED);

	// Two steps without a tick between them: One to Two, then Two to Three. A step need not wait
	// for the previous button's focus animation.
	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_DOWN));
	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_DOWN));
	m_oUi.Tick(10);
	EXPECT_EQ(m_pGroup->GetCurrent(), Radio(u"Three"));
	EXPECT_EQ(Radio(u"Three")->GetState(), TXUIElement::STATE_FOCUSED);
	// After ten ticks the focus and normal animations have run out, so the frames can be compared
	// by the name of the section's end.
	EXPECT_EQ(UiDriver::Frame(Radio(u"Three")), "EndFocus");
	EXPECT_EQ(Radio(u"One")->GetState(), TXUIElement::STATE_NORMAL);
	EXPECT_EQ(UiDriver::Frame(Radio(u"One")), "EndNormal");

	// The group takes no third step; the scene moves the focus on to Next.
	EXPECT_FALSE(m_pGroup->HandleButtonDown(TXUIScene::BUTTON_DOWN, 0));
	// The same command succeeds when sent through the UI, because the scene handles what the group
	// has just refused.
	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_DOWN));
	// Losing the focus does not reset the group: Three is still its current button.
	EXPECT_EQ(m_pGroup->GetCurrent(), Radio(u"Three"));
	EXPECT_EQ(m_oUi.Get<TXUIControl>(u"Next")->GetState(), TXUIElement::STATE_FOCUSED);
	// Commands of other controllers and commands without a direction are not the group's.
	EXPECT_FALSE(m_pGroup->HandleButtonDown(TXUIScene::BUTTON_UP, 1));
	EXPECT_FALSE(m_pGroup->HandleButtonDown(TXUIScene::BUTTON_BACK, 0));
}

TEST_F(TXUIRadioGroupTest, AcceptChecksOnlyTheCurrentButtonAndTheUITakesCommandsAfterIt)
{
	ShowChoice();
	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_DOWN));
	m_oUi.Tick(10);
	m_oUi.Log().clear();

	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_ACCEPT));
	// The whole log is compared, so a second event, for instance one about another button, would
	// fail the test as well.
	EXPECT_EQ(m_oUi.Log(), TXUIRadioGroupLines({"ChildCheck Two"}));
	EXPECT_TRUE(Radio(u"Two")->IsChecked());
	EXPECT_FALSE(Radio(u"One")->IsChecked());
	// The current button rests in a section that is both focused and checked; One, neither current
	// nor checked, stays at the normal end.
	EXPECT_EQ(UiDriver::Frame(Radio(u"Two")), "EndFocusCheck");
	EXPECT_EQ(UiDriver::Frame(Radio(u"One")), "EndNormal");
	EXPECT_EQ(m_pGroup->GetCheckedButton(), Radio(u"Two"));
	EXPECT_FALSE(TXUI::GetSingleton()->IsPressPending());

	// Again: taken, nothing sent.
	m_oUi.Log().clear();
	// Accept on a button that is already checked counts as handled, although nothing changes.
	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_ACCEPT));
	EXPECT_TRUE(m_oUi.Log().empty());

	// Moving on and checking the third unchecks the second without a word about it.
	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_DOWN));
	m_oUi.Tick(10);
	m_oUi.Log().clear();
	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_ACCEPT));
	EXPECT_EQ(m_oUi.Log(), TXUIRadioGroupLines({"ChildCheck Three"}));
	EXPECT_FALSE(Radio(u"Two")->IsChecked());
	EXPECT_EQ(UiDriver::Frame(Radio(u"Two")), "EndNormal");

	// A radio button pressed through its event checks itself and holds nothing up either.
	EXPECT_TRUE(Radio(u"One")->OnPressEvent());
	EXPECT_TRUE(Radio(u"One")->IsChecked());
	EXPECT_FALSE(TXUI::GetSingleton()->IsPressPending());
	// The practical proof that no press is pending: the next command still gets through.
	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_UP));
}

TEST_F(TXUIRadioGroupTest, ADisabledCurrentButtonRefusesAcceptAndKeepsItsFlag)
{
	ShowChoice();
	TXUIRadioButton* pOne = Radio(u"One");
	// One is the current button right after ShowChoice, so disabling it means that accept meets a
	// disabled button.
	pOne->SetEnabled(TFALSE);
	// Asked of the group directly, because the UI's answer could also come from the scene.
	EXPECT_FALSE(m_pGroup->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0));
	EXPECT_FALSE(pOne->IsChecked());
	EXPECT_FALSE(pOne->OnPressEvent());
	// The group's setter respects the disabled state too: neither the button's flag nor the
	// group's checked button changes.
	m_pGroup->SetCheckedButton(pOne);
	EXPECT_FALSE(pOne->IsChecked());
	EXPECT_EQ(m_pGroup->GetCheckedButton(), nullptr);
}

TEST_F(TXUIRadioGroupTest, HoveringAButtonMakesItCurrentAndTheGroupAnswersTheHit)
{
	ShowChoice();
	TXUIRadioButton* pThree = Radio(u"Three");
	T2GUITransform oTransform;
	// The button's local origin is mapped to the screen to get a point that hits it. The HitTest
	// assertion confirms this first, so that a later failure lies with the group and not with the
	// point.
	pThree->GetScreenTransform(&oTransform);
	TVector2 vPoint;
	oTransform.Transform(TVector2(0.0f, 0.0f), vPoint);
	ASSERT_TRUE(pThree->HitTest(vPoint));

	// The query has a side effect: it makes the button under the pointer current and moves the
	// focused state to it, yet the answer is the group and not the button.
	EXPECT_EQ(m_pGroup->GetElementAt(vPoint, TVector2(1.0f, 1.0f), 0), m_pGroup);
	EXPECT_EQ(m_pGroup->GetCurrent(), pThree);
	EXPECT_EQ(pThree->GetState(), TXUIElement::STATE_FOCUSED);
	EXPECT_EQ(Radio(u"One")->GetState(), TXUIElement::STATE_NORMAL);
	// Accept now lands on Three without any step by command, because hovering has already moved
	// the current button.
	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_ACCEPT));
	EXPECT_TRUE(pThree->IsChecked());

	// Nothing hit, or a hidden group, answers nothing.
	EXPECT_EQ(m_pGroup->GetElementAt(TVector2(-5000.0f, -5000.0f), TVector2(1.0f, 1.0f), 0), nullptr);
	// The point is the one that hit before; visibility is all that has changed.
	m_pGroup->SetVisible(TFALSE);
	EXPECT_EQ(m_pGroup->GetElementAt(vPoint, TVector2(1.0f, 1.0f), 0), nullptr);
}

TEST_F(TXUIRadioGroupTest, OnlyTheGroupsOwnButtonsCanBeCheckedThroughIt)
{
	ShowChoice();
	// This button was never put into the group, so the group must neither check it nor remember
	// it.
	TXUIRadioButton oStranger;
	m_pGroup->SetCheckedButton(&oStranger);
	EXPECT_EQ(m_pGroup->GetCheckedButton(), nullptr);
	EXPECT_FALSE(oStranger.IsChecked());

	// Three is checked on the button itself, bypassing the group's setter. Checking Two through
	// the group must still clear it.
	Radio(u"Three")->SetChecked(TTRUE);
	m_pGroup->SetCheckedButton(Radio(u"Two"));
	EXPECT_EQ(m_pGroup->GetCheckedButton(), Radio(u"Two"));
	EXPECT_FALSE(Radio(u"Three")->IsChecked());
}

TEST_F(TXUIRadioGroupTest, AGroupWithoutButtonsTakesNothingAndIgnoresFocus)
{
	ASSERT_NE(m_oUi.Show(u"Empty"), nullptr);
	TXUIRadioGroup* pBare = m_oUi.Get<TXUIRadioGroup>(u"Bare");
	ASSERT_NE(pBare, nullptr);
	EXPECT_EQ(pBare->GetCurrent(), nullptr);
	EXPECT_EQ(pBare->GetState(), TXUIElement::STATE_NORMAL);
	// The loop relies on the command values from BUTTON_ACCEPT to BUTTON_RIGHT being consecutive;
	// the streamed number tells which one failed.
	for (int iCommand = TXUIScene::BUTTON_ACCEPT; iCommand <= TXUIScene::BUTTON_RIGHT; ++iCommand)
		EXPECT_FALSE(pBare->HandleButtonDown(iCommand, 0)) << iCommand;
	// With no button to pass the focus to, the group stays in its normal state.
	pBare->SetFocus(TTRUE, TFALSE, TFALSE);
	EXPECT_EQ(pBare->GetState(), TXUIElement::STATE_NORMAL);
}

TEST_F(TXUIRadioGroupTest, TheRadioLevelsKeysAreSteppedAndRoutedByObject)
{
	ShowChoice();
	TXUIRadioButton* pOne = Radio(u"One");
	TXUIResource* pResource = m_oUi.Resource();
	// The press key jumps instead of blending: at 0.25 between 3 and 6 it is still the first key,
	// 3, and at 1.0 it is 6.
	pOne->ApplyTimelineProp(pResource, 0, XURXUIRadioButtonData::Prop_PressKey, 3, 6, 0.25f);
	EXPECT_EQ(pOne->GetPressKey(), 3u);
	pOne->ApplyTimelineProp(pResource, 0, XURXUIRadioButtonData::Prop_PressKey, 3, 6, 1.0f);
	EXPECT_EQ(pOne->GetPressKey(), 6u);
	{
		VarenTest::AssertCapture oAsserts;
		// Index 1 is outside the radio level's properties, so the assertion fires, but the key is
		// applied all the same and the press key becomes 9.
		pOne->ApplyTimelineProp(pResource, 0, 1, 3, 9, 1.0f);
		EXPECT_TRUE(oAsserts.Saw("a_uiPropIndex < XURXUIRadioButtonData::Prop_NUMOF"));
	}
	EXPECT_EQ(pOne->GetPressKey(), 9u);
	// Object 1 is the control level; the element's opacity is object 2.
	pOne->ApplyTimelineProp(pResource, 1, XURXUIControlData::Prop_Enabled, 0, 0, 0.0f);
	EXPECT_FALSE(pOne->IsEnabled());
	pOne->ApplyTimelineFloatProp(pResource, 2, XURXUIElementData::Prop_Opacity, 0.0f, 0.0f, 0.0f);
	EXPECT_EQ(pOne->GetFlags_Opacity(), 0.0f);
	// The group does not have its element level at object 1, so this opacity key must leave it at
	// 1.0.
	m_pGroup->ApplyTimelineFloatProp(pResource, 1, XURXUIElementData::Prop_Opacity, 0.0f, 0.0f, 0.0f);
	EXPECT_EQ(m_pGroup->GetFlags_Opacity(), 1.0f);
}
