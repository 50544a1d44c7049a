// The edit box and the caret: plain controls that show their text and take no command; the
// edit level is read and checked only, the caret level is empty.

#include <gtest/gtest.h>

#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUICaret.h"
#include "engine/XUI/TXUIEditBox.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/XURXUICaretData.h"
#include "engine/XUI/XURXUIEditData.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using namespace UiTest;

namespace {

using TXUIEditBoxLines = std::vector<std::string>;

// The edit level of these flags (ReadOnly, Multiline, SmoothScroll) with a limit and strings.
VarenFormats::XURLevelSpec TXUIEditBoxLevel(UiDriver& a_rUi, uint32_t a_uiReadOnly, uint32_t a_uiMultiline,
                                            uint32_t a_uiSmooth)
{
	// The third number in each row agrees with the sizes the last test reads back through
	// GetTimelinePropSize: 4 for the text limit, 2 for the password character, 1 for smooth
	// scroll. The two strings are passed as what a_rUi.S returns, so a level must go into a scene
	// of the same driver.
	return UiDriver::Level({{XURXUIEditData::Prop_TextLimit, 12, 4},
	                        {XURXUIEditData::Prop_AllowedChars, a_rUi.S(u"0123456789"), 2},
	                        {XURXUIEditData::Prop_PasswordChar, a_rUi.S(u"*"), 2},
	                        {XURXUIEditData::Prop_ReadOnly, a_uiReadOnly, 1},
	                        {XURXUIEditData::Prop_Multiline, a_uiMultiline, 1},
	                        {XURXUIEditData::Prop_SmoothScroll, a_uiSmooth, 1}});
}

} // namespace

TEST(TXUIEditBoxTest, AnEditBoxShowsItsTextTakesNoCommandAndKeepsItsLevelAsRead)
{
	UiDriver oUi;
	UiControlProps oName;
	oName.m_strText = u"Player";
	oUi.AddScene(oUi.Scene(u"Entry",
	                       {oUi.Control(u"XuiEdit", u"Name", {100, 100, 300, 40}, oName,
	                                    {TXUIEditBoxLevel(oUi, 2, 1, 1)}),
	                        oUi.Control(u"XuiCaret", u"Caret", {100, 100, 2, 40})},
	                       u"Name"));
	ASSERT_TRUE(oUi.Load());
	ASSERT_NE(oUi.Show(u"Entry"), nullptr);
	TXUIEditBox* pName = oUi.Get<TXUIEditBox>(u"Name");
	ASSERT_NE(pName, nullptr);
	EXPECT_EQ(T2String16::Compare(pName->GetText(), u"Player"), 0);
	ASSERT_NE(oUi.Get<TXUICaret>(u"Caret"), nullptr);

	// The loop takes in both ends of the range and relies on the button values from BUTTON_ACCEPT
	// to BUTTON_RIGHT being consecutive.
	for (TINT iCommand = TXUIScene::BUTTON_ACCEPT; iCommand <= TXUIScene::BUTTON_RIGHT; ++iCommand)
		EXPECT_FALSE(pName->HandleButtonDown(iCommand, 0)) << iCommand;

	const XURXUIEditData* pRecord = static_cast<const XURXUIEditData*>(pName->GetObjectData());
	EXPECT_EQ(pRecord->m_uiTextLimit, 12u);
	// The 2 given for ReadOnly must come back as 2; a reader that turned the byte into 0 or 1
	// would fail here.
	EXPECT_EQ(pRecord->m_uiReadOnly, 2u);
	EXPECT_EQ(pRecord->m_uiMultiline, 1u);
	EXPECT_EQ(pRecord->m_uiSmoothScroll, 1u);
	// The record holds a string index rather than a character, so the resource has to resolve it
	// before it can be compared.
	EXPECT_EQ(T2String16::Compare(oUi.Resource()->GetString(pRecord->m_uiPasswordChar), u"*"), 0);

	// The edit level takes no keys; the control level sits one object higher.
	pName->ApplyTimelineProp(oUi.Resource(), 0, XURXUIEditData::Prop_ReadOnly, 0, 0, 0.0f);
	// From and to are both 0, so Enabled ends up false whatever the scalar is.
	pName->ApplyTimelineProp(oUi.Resource(), 1, XURXUIControlData::Prop_Enabled, 0, 0, 0.0f);
	EXPECT_FALSE(pName->IsEnabled());
}

TEST(TXUIEditBoxTest, AMultiLineBoxThatIsNotReadOnlyIsReportedAndKeptAsRead)
{
	UiDriver oUi;
	oUi.AddScene(oUi.Scene(u"Entry", {oUi.Control(u"XuiEdit", u"Notes", {0, 0, 300, 120}, {},
	                                              {TXUIEditBoxLevel(oUi, 0, 1, 1)})}));
	// The capture has to exist before Load, because the report is raised while the level is read.
	VarenTest::AssertCapture oCapture;
	ASSERT_TRUE(oUi.Load());
	EXPECT_TRUE(oCapture.Saw("m_uiReadOnly"));
	// With ReadOnly 0 and Multiline 1 the condition is false and gets reported, yet Load has
	// already returned true: the report does not stop the scene from loading.
	EXPECT_TRUE(oCapture.Saw("m_uiReadOnly && m_uiMultiline"));
}

TEST(TXUIEditBoxTest, TheCaretLevelIsEmptyAndItsKeysAddressTheControlAtObjectOne)
{
	XURXUICaretData oCaret;
	TUINT32 uiObject = 0, uiProp = 0;
	ASSERT_TRUE(oCaret.TranslateTimelineProp("Enabled", uiObject, uiProp));
	// uiObject went in as 0, so the 1 can only have been written by the translation.
	EXPECT_EQ(uiObject, 1u);
	EXPECT_EQ(uiProp, TUINT32(XURXUIControlData::Prop_Enabled));
	// Property 0 of object 0 is refused because the caret level has no properties of its own.
	EXPECT_FALSE(oCaret.ValidateTimelineProp(0, 0));
	EXPECT_TRUE(oCaret.ValidateTimelineProp(1, XURXUIControlData::Prop_Enabled));
	EXPECT_EQ(oCaret.GetTimelinePropSize(1, XURXUIControlData::Prop_Enabled), 1u);

	XURXUIEditData oEdit;
	// Cleared because the caret's translation left 1 here, which would otherwise be this call's
	// starting value.
	uiObject = 0;
	ASSERT_TRUE(oEdit.TranslateTimelineProp("PasswordChar", uiObject, uiProp));
	EXPECT_EQ(uiObject, 0u);
	EXPECT_EQ(oEdit.GetTimelinePropSize(0, uiProp), 2u);
	EXPECT_EQ(oEdit.GetTimelinePropSize(0, XURXUIEditData::Prop_TextLimit), 4u);
	EXPECT_EQ(oEdit.GetTimelinePropSize(0, XURXUIEditData::Prop_SmoothScroll), 1u);
	// Prop_NUMOF is the count, one past the last property, and so the first number that must be
	// refused.
	EXPECT_FALSE(oEdit.ValidateTimelineProp(0, XURXUIEditData::Prop_NUMOF));
}
