// The check box driven through the XUI system: toggles without a press, the checked frames,
// OnChildCheck up to the first ancestor that takes it, and its record level.

#include <gtest/gtest.h>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUICheckBox.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/XURXUICheckBoxData.h"
#include "engine/XUI/XURXUIListItemData.h"
#include "tests/engine/XUI/UiDriver.h"

using namespace Varen;
using namespace UiTest;

namespace {

using TXUICheckBoxLines = std::vector<std::string>;

// "Options" holding the box "Sound" (focused by default) and, in the scene "Inner", "Music".
class TXUICheckBoxTest : public testing::Test
{
protected:
	// ASSERT_* in this helper leaves only the helper, so a failed load does not stop the test by
	// itself; tests check the box for null before using it. The log is cleared last, so lines from
	// loading and showing do not count in the tests.
	void Build(const UiControlProps& a_rSoundProps = {})
	{
		m_oUi.AddScene(m_oUi.Scene(u"Options",
		                           {m_oUi.Control(u"XuiCheckbox", u"Sound", {100, 100, 200, 40}, a_rSoundProps),
		                            m_oUi.Scene(u"Inner", {m_oUi.Control(u"XuiCheckbox", u"Music", {0, 0, 200, 40})})},
		                           u"Sound"));
		ASSERT_TRUE(m_oUi.Load());
		ASSERT_NE(m_oUi.Show(u"Options"), nullptr);
		m_oUi.Log().clear();
	}
	// The path may cross nested scenes with a backslash, as in "Inner\\Music".
	TXUICheckBox* Box(const char16_t* a_wszPath) { return m_oUi.Get<TXUICheckBox>(a_wszPath); }

	UiDriver m_oUi;
};

} // namespace

TEST_F(TXUICheckBoxTest, AcceptTogglesAtOnceAndEachToggleTellsTheAncestors)
{
	Build();
	TXUICheckBox* pSound = Box(u"Sound");
	ASSERT_NE(pSound, nullptr);
	ASSERT_EQ(pSound->GetState(), TXUIElement::STATE_FOCUSED);
	EXPECT_TRUE(pSound->IsCheckable());
	EXPECT_FALSE(pSound->IsChecked());

	// First toggle: unchecked to checked, so the focused box moves to the checked twin of its
	// focus frame.
	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_ACCEPT, 0));
	EXPECT_TRUE(pSound->IsChecked());
	EXPECT_EQ(UiDriver::Frame(pSound), "FocusCheck");
	// No press runs: the state stays, nothing is pending and the scene heard at once.
	EXPECT_EQ(pSound->GetState(), TXUIElement::STATE_FOCUSED);
	EXPECT_FALSE(TXUI::GetSingleton()->IsPressPending());
	EXPECT_EQ(m_oUi.Log(), TXUICheckBoxLines({"ChildCheck Sound"}));
	// Ten ticks are enough for the visual to run from "FocusCheck" to its end frame.
	m_oUi.Tick(10);
	EXPECT_EQ(UiDriver::Frame(pSound), "EndFocusCheck");

	// The second accept goes back to the plain frame. The log was not cleared in between, so it
	// now holds one line per toggle.
	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_ACCEPT, 0));
	EXPECT_FALSE(pSound->IsChecked());
	EXPECT_EQ(UiDriver::Frame(pSound), "Focus");
	EXPECT_EQ(m_oUi.Log(), TXUICheckBoxLines({"ChildCheck Sound", "ChildCheck Sound"}));
	// Only accept is taken.
	EXPECT_FALSE(pSound->HandleButtonDown(TXUIScene::BUTTON_BACK, 0));
}

TEST_F(TXUICheckBoxTest, TheSameValueSendsNothingAndANewCreateLeavesTheBoxUnchecked)
{
	Build();
	TXUICheckBox* pMusic = Box(u"Inner\\Music");
	ASSERT_NE(pMusic, nullptr);
	// "Music" does not have the focus, so its checked frame is "NormalCheck" and not "FocusCheck".
	pMusic->SetChecked(TTRUE);
	EXPECT_EQ(UiDriver::Frame(pMusic), "NormalCheck");
	m_oUi.Log().clear();
	// The log was emptied after the first call, so a line here could come only from setting the
	// same value again.
	pMusic->SetChecked(TTRUE);
	EXPECT_TRUE(m_oUi.Log().empty());
	EXPECT_EQ(UiDriver::Frame(pMusic), "NormalCheck");

	// The box is still checked here, so being unchecked afterwards shows that Create resets the
	// value.
	pMusic->Create(m_oUi.Resource(), pMusic->GetObjectData(), TFALSE);
	EXPECT_FALSE(pMusic->IsChecked());
}

TEST_F(TXUICheckBoxTest, TheNotificationClimbsUntilAnAncestorTakesIt)
{
	Build();
	TXUICheckBox* pMusic = Box(u"Inner\\Music");
	ASSERT_NE(pMusic, nullptr);
	// "Inner" takes the notification, so "Options" above it hears nothing and one line is logged.
	pMusic->SetChecked(TTRUE);
	EXPECT_EQ(m_oUi.Log(), TXUICheckBoxLines({"ChildCheck Music"}));

	UiDriver::SetScenesTake(false);
	m_oUi.Log().clear();
	// With scenes declining, both "Inner" and "Options" are asked. The lines name the box and not
	// the listener, so their number shows how far the call climbed. The value has to change again,
	// since an equal one sends nothing.
	pMusic->SetChecked(TFALSE);
	EXPECT_EQ(m_oUi.Log(), TXUICheckBoxLines({"ChildCheck Music", "ChildCheck Music"}));
}

TEST_F(TXUICheckBoxTest, ADisabledBoxTakesNoPress)
{
	UiControlProps oDisabled;
	oDisabled.m_oEnabled = false;
	Build(oDisabled);
	TXUICheckBox* pSound = Box(u"Sound");
	ASSERT_NE(pSound, nullptr);
	// Both ways in are tried: the command, and the press event called directly without it.
	EXPECT_FALSE(pSound->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0));
	EXPECT_FALSE(pSound->OnPressEvent());
	EXPECT_FALSE(pSound->IsChecked());
	EXPECT_TRUE(m_oUi.Log().empty());
}

TEST_F(TXUICheckBoxTest, PressKeyIsTheBoxLevelAndAListItemAddsItsLevelAbove)
{
	Build();
	TXUICheckBox* pSound = Box(u"Sound");
	ASSERT_NE(pSound, nullptr);
	// The key is not interpolated: halfway between 7 and 9 it is still 7, not 8, and it becomes 9
	// only at 1.0.
	pSound->ApplyTimelineProp(m_oUi.Resource(), 0, XURXUICheckBoxData::Prop_PressKey, 7, 9, 0.5f);
	EXPECT_EQ(pSound->GetPressKey(), 7u);
	pSound->ApplyTimelineProp(m_oUi.Resource(), 0, XURXUICheckBoxData::Prop_PressKey, 7, 9, 1.0f);
	EXPECT_EQ(pSound->GetPressKey(), 9u);

	struct NameCase
	{
		const char* m_szName;
		TUINT32 m_uiObject;
		TUINT32 m_uiProp;
		TUINT32 m_uiSize;
	};
	// The object number counts record levels from the most derived one: 0 is the list item, 1 the
	// check box, 2 the control. Sizes are in bytes.
	const NameCase aTXUICheckBoxNames[] = {
	    {"Layout", 0, XURXUIListItemData::Prop_Layout, 4},
	    {"Checkable", 0, XURXUIListItemData::Prop_Checkable, 1},
	    {"KeepSizeUnfocused", 0, XURXUIListItemData::Prop_KeepSizeUnfocused, 1},
	    {"InterItemSpacing", 0, XURXUIListItemData::Prop_InterItemSpacing, 4},
	    {"PressKey", 1, XURXUICheckBoxData::Prop_PressKey, 4},
	    {"Enabled", 2, XURXUIControlData::Prop_Enabled, 1},
	};
	XURXUIListItemData oItem;
	for (const NameCase& rCase : aTXUICheckBoxNames) {
		SCOPED_TRACE(rCase.m_szName);
		TUINT32 uiObject = 0, uiProp = 0;
		ASSERT_TRUE(oItem.TranslateTimelineProp(rCase.m_szName, uiObject, uiProp));
		EXPECT_EQ(uiObject, rCase.m_uiObject);
		EXPECT_EQ(uiProp, rCase.m_uiProp);
		EXPECT_TRUE(oItem.ValidateTimelineProp(uiObject, uiProp));
		EXPECT_EQ(oItem.GetTimelinePropSize(uiObject, uiProp), rCase.m_uiSize);
		EXPECT_FALSE(oItem.IsFloatTimelineProp(uiObject, uiProp));
	}
	// NUMOF is the first index past a level's properties, so it must be refused on both levels.
	EXPECT_FALSE(oItem.ValidateTimelineProp(0, XURXUIListItemData::Prop_NUMOF));
	EXPECT_FALSE(oItem.ValidateTimelineProp(1, XURXUICheckBoxData::Prop_NUMOF));
}
