// The message-box scene class named by a scene's ClassOverride, shown and driven as a scene.

#include <gtest/gtest.h>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIMessageBox.h"
#include "tests/engine/XUI/UiDriver.h"

using namespace Varen;
using namespace UiTest;

TEST(TXUIMessageBoxTest, AClassOverrideMakesAMessageBoxThatWorksAsAScene)
{
	// The message box class adds no data to the scene class. A member added to it stops the build
	// here.
	static_assert(sizeof(TXUIMessageBox) == sizeof(TXUIScene));
	UiDriver oUi;
	UiControlProps oBoxProps;
	oBoxProps.m_strClassOverride = u"TXUIMessageBox";
	// The override sits in the control level of the scene's own record, and the scene level is
	// left absent.
	oUi.AddScene(oUi.Element(u"XuiScene", u"Ask", {0, 0, 1920, 1080}, {oUi.ControlLevel(oBoxProps), UiDriver::Absent()},
	                         {oUi.Control(u"XuiButton", u"Yes", {100, 100, 200, 40}),
	                          oUi.Control(u"XuiButton", u"No", {100, 200, 200, 40}, {.m_strNavUp = u"Yes"})}));
	ASSERT_TRUE(oUi.Load());
	TXUIScene* pScene = oUi.Show(u"Ask");
	ASSERT_NE(pScene, nullptr);
	// Compares the exact class, so a plain scene made in place of the override would fail here.
	EXPECT_EQ(pScene->GetClass(), &TGetClass(TXUIMessageBox));
	EXPECT_EQ(pScene->GetClass()->GetParent(), &TGetClass(TXUIScene));
	EXPECT_EQ(TXUI::GetSingleton()->GetActiveScene(), pScene);

	// Focus starts on the first control and moves along the navigation links.
	TXUIControl* pYes = oUi.Get<TXUIControl>(u"Ask\\Yes");
	TXUIControl* pNo = oUi.Get<TXUIControl>(u"Ask\\No");
	ASSERT_NE(pYes, nullptr);
	ASSERT_NE(pNo, nullptr);
	// Focus is put on "No" because only that button has a link, up to "Yes". The command can reach
	// "Yes" only by following it.
	pScene->SetFocusElement(pNo, 0);
	EXPECT_EQ(pScene->GetFocusElement(0), pNo);
	EXPECT_TRUE(oUi.Command(TXUIScene::BUTTON_UP));
	oUi.Tick();
	EXPECT_EQ(pScene->GetFocusElement(0), pYes);
}
