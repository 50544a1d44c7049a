// The push button and the back button driven through the XUI system: the press held until the
// visual reaches "EndPress", the notification of the ancestors, the back path and the records.

#include <gtest/gtest.h>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIBackButton.h"
#include "engine/XUI/TXUIButton.h"
#include "engine/XUI/TXUIScene.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using namespace UiTest;
using VarenFormats::XURBlockSpec;

namespace {

using TXUIButtonLines = std::vector<std::string>;

// "Menu" with the buttons Play (focused by default) and Quit below it.
class TXUIButtonTest : public testing::Test
{
protected:
	void BuildMenu(const std::u16string& a_strPlayType = u"XuiButton")
	{
		UiControlProps oPlay;
		oPlay.m_strNavDown = u"Quit";
		UiControlProps oQuit;
		oQuit.m_strNavUp = u"Play";
		m_oUi.AddScene(m_oUi.Scene(u"Menu",
		                           {m_oUi.Control(a_strPlayType, u"Play", {100, 100, 200, 40}, oPlay),
		                            m_oUi.Control(u"XuiButton", u"Quit", {100, 160, 200, 40}, oQuit)},
		                           u"Play"));
	}
	TXUIButton* Button(const char16_t* a_wszId) { return m_oUi.Get<TXUIButton>(a_wszId); }

	UiDriver m_oUi;
};

} // namespace

TEST_F(TXUIButtonTest, APressPlaysPressAndReachesTheParentOnlyAtEndPress)
{
	BuildMenu();
	ASSERT_TRUE(m_oUi.Load());
	ASSERT_NE(m_oUi.Show(u"Menu"), nullptr);
	TXUIButton* pPlay = Button(u"Play");
	ASSERT_NE(pPlay, nullptr);
	ASSERT_EQ(pPlay->GetState(), TXUIElement::STATE_FOCUSED);
	m_oUi.Log().clear();

	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_ACCEPT, 0));
	EXPECT_EQ(pPlay->GetState(), TXUIElement::STATE_PRESSED);
	EXPECT_EQ(UiDriver::Frame(pPlay), "Press");
	EXPECT_TRUE(TXUI::GetSingleton()->IsPressPending());
	// No command is taken, neither a second press nor a move, until the press ends.
	EXPECT_FALSE(m_oUi.Command(TXUIScene::BUTTON_ACCEPT, 0));
	EXPECT_FALSE(m_oUi.Command(TXUIScene::BUTTON_DOWN, 0));
	EXPECT_TRUE(m_oUi.Log().empty());

	m_oUi.Tick(5);
	EXPECT_TRUE(m_oUi.Log().empty());
	m_oUi.Tick(2);
	EXPECT_EQ(m_oUi.Log(), TXUIButtonLines({"Press Play 0"}));
	EXPECT_EQ(pPlay->GetState(), TXUIElement::STATE_FOCUSED);
	EXPECT_EQ(UiDriver::Frame(pPlay), "EndFocus");
	EXPECT_FALSE(TXUI::GetSingleton()->IsPressPending());
	EXPECT_EQ(pPlay->GetPressController(), TXUIControl::NO_CONTROLLER);
	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_DOWN, 0));
	EXPECT_EQ(Button(u"Quit")->GetState(), TXUIElement::STATE_FOCUSED);
}

TEST_F(TXUIButtonTest, WithoutAPressFrameTheParentHearsWithinTheCommandAndAnUntakenPressIsSimplyOver)
{
	m_oUi.AddSkinVisual(u"XuiButton", UiDriver::StandardFramesWithout({u"Press", u"EndPress"}));
	BuildMenu();
	ASSERT_TRUE(m_oUi.Load());
	ASSERT_NE(m_oUi.Show(u"Menu"), nullptr);
	TXUIButton* pPlay = Button(u"Play");
	m_oUi.Log().clear();
	UiDriver::SetScenesTake(false);

	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_ACCEPT, 0));
	EXPECT_EQ(m_oUi.Log(), TXUIButtonLines({"Press Play 0"}));
	EXPECT_EQ(pPlay->GetState(), TXUIElement::STATE_FOCUSED);
	EXPECT_FALSE(TXUI::GetSingleton()->IsPressPending());
	// The press is over: the next one starts afresh.
	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_ACCEPT, 0));
	EXPECT_EQ(m_oUi.Log().size(), 2u);
}

TEST_F(TXUIButtonTest, OnlyAcceptOnAnEnabledUnpressedButtonStartsAPress)
{
	BuildMenu();
	ASSERT_TRUE(m_oUi.Load());
	ASSERT_NE(m_oUi.Show(u"Menu"), nullptr);
	TXUIButton* pPlay = Button(u"Play");

	for (int iCommand : {TXUIScene::BUTTON_BACK, TXUIScene::BUTTON_LEFT, TXUIScene::BUTTON_RIGHT})
		EXPECT_FALSE(pPlay->HandleButtonDown(iCommand, 0)) << iCommand;
	pPlay->SetEnabled(TFALSE);
	EXPECT_EQ(UiDriver::Frame(pPlay), "FocusDisable");
	EXPECT_FALSE(pPlay->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0));
	EXPECT_FALSE(TXUI::GetSingleton()->IsPressPending());
	pPlay->SetEnabled(TTRUE);
	pPlay->SetPressController(TXUIControl::NO_CONTROLLER);

	// A press started directly reports the default controller; a pressed button refuses more.
	TXUI::GetSingleton()->SetDefaultController(2);
	EXPECT_TRUE(pPlay->OnPressEvent());
	EXPECT_FALSE(pPlay->OnPressEvent());
	m_oUi.Log().clear();
	m_oUi.Tick(7);
	EXPECT_EQ(m_oUi.Log(), TXUIButtonLines({"Press Play 2"}));
	EXPECT_EQ(pPlay->GetPressController(), TXUIControl::NO_CONTROLLER);
}

TEST_F(TXUIButtonTest, AControllerThatDoesNotFitIsReportedAndThePressReportsTheDefault)
{
	BuildMenu();
	ASSERT_TRUE(m_oUi.Load());
	ASSERT_NE(m_oUi.Show(u"Menu"), nullptr);
	TXUIButton* pPlay = Button(u"Play");
	m_oUi.Log().clear();
	{
		VarenTest::AssertCapture oAsserts;
		EXPECT_TRUE(pPlay->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 200));
		EXPECT_TRUE(oAsserts.Saw("a_iController < 0x7F"));
	}
	m_oUi.Tick(7);
	EXPECT_EQ(m_oUi.Log(), TXUIButtonLines({"Press Play 0"}));
}

// ---- Back button ----

namespace {

// "Menu" (Play) and "Options" (a back button, focused by default, and Apply).
class TXUIBackButtonTest : public TXUIButtonTest
{
protected:
	void SetUp() override
	{
		BuildMenu();
		m_oUi.AddScene(m_oUi.Scene(u"Options",
		                           {m_oUi.Control(u"XuiBackButton", u"Back", {100, 100, 200, 40}),
		                            m_oUi.Control(u"XuiButton", u"Apply", {100, 160, 200, 40})},
		                           u"Back"));
		ASSERT_TRUE(m_oUi.Load());
	}
	TXUIBackButton* BackButton() { return m_oUi.Get<TXUIBackButton>(u"Back"); }
};

} // namespace

TEST_F(TXUIBackButtonTest, BackFromTheDefaultControllerPopsBeforeTheAncestorsHear)
{
	TXUIScene* pMenu = m_oUi.Show(u"Menu");
	TXUIScene* pOptions = m_oUi.Show(u"Options");
	ASSERT_NE(pOptions, nullptr);
	ASSERT_EQ(pOptions->GetBackScene(), pMenu);
	TXUIBackButton* pBack = BackButton();
	ASSERT_NE(pBack, nullptr);
	m_oUi.Log().clear();

	// Another controller's back is not taken.
	EXPECT_FALSE(pBack->HandleButtonDown(TXUIScene::BUTTON_BACK, 1));
	EXPECT_TRUE(m_oUi.Command(TXUIScene::BUTTON_BACK, 0));
	EXPECT_EQ(pBack->GetState(), TXUIElement::STATE_PRESSED);
	EXPECT_EQ(UiDriver::Frame(pBack), "Press");
	m_oUi.Tick(7);
	// The pop hands the focus back to the menu before the press reaches the options scene.
	EXPECT_EQ(m_oUi.Log(), TXUIButtonLines({"ChildSetFocus Play", "Press Back 0"}));
	EXPECT_EQ(TXUI::GetSingleton()->GetTransBackFromScene(), pOptions);
	EXPECT_EQ(pBack->GetState(), TXUIElement::STATE_NORMAL);
	EXPECT_EQ(UiDriver::Frame(pBack), "Normal");
	m_oUi.Tick(10);
	EXPECT_EQ(TXUI::GetSingleton()->GetActiveScene(), pMenu);
}

TEST_F(TXUIBackButtonTest, AcceptPressesItOnlyWhileFocusedAndNeverWithoutABackScene)
{
	TXUIScene* pOptions = m_oUi.Show(u"Options");
	ASSERT_NE(pOptions, nullptr);
	ASSERT_EQ(pOptions->GetBackScene(), nullptr);
	TXUIBackButton* pBack = BackButton();
	EXPECT_FALSE(m_oUi.Command(TXUIScene::BUTTON_BACK, 0));
	EXPECT_FALSE(pBack->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0));
	EXPECT_EQ(pBack->GetState(), TXUIElement::STATE_FOCUSED);
	EXPECT_FALSE(TXUI::GetSingleton()->IsPressPending());
}

TEST_F(TXUIBackButtonTest, APopupPoppedByItsBackButtonEndsOnItsNextTick)
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pPopup = pXUI->CreateScene(m_oUi.Resource(), u"Options", TFALSE);
	ASSERT_NE(pPopup, nullptr);
	pXUI->PushPopup(nullptr, pPopup);
	m_oUi.Tick(10);
	ASSERT_EQ(pPopup->GetBackScene(), nullptr);
	TXUIBackButton* pBack = BackButton();
	ASSERT_NE(pBack, nullptr);
	m_oUi.Log().clear();

	// A screen presses its own button; the pop at "EndPress" must not free the tree it runs in.
	EXPECT_TRUE(pBack->OnPressEvent());
	m_oUi.Tick(7);
	EXPECT_EQ(m_oUi.Log(), TXUIButtonLines({"Press Back 0"}));
	EXPECT_FALSE(pXUI->IsPopup());
	m_oUi.Tick();
	EXPECT_EQ(m_oUi.Find(u"Options"), nullptr);
	EXPECT_EQ(pXUI->GetCanvas()->GetFirstChild(), nullptr);
}
