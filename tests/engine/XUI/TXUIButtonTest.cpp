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
