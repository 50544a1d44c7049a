/*
 * Checks that a label steps over its own level without using it, so that the text before it and
 * the child after it still arrive, and that timeline keys reach the right level by object number.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUILabel.h"
#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tests/engine/XUI/UiDriver.h"

using namespace Varen;
using namespace UiTest;

TEST(TXUILabelTest, APresentLabelLevelSkipsFourBytesAndReadingGoesOn)
{
	UiDriver oDriver;
	// Presence, then four bytes the label does not read (the writer puts a mask byte first).
	VarenFormats::XURLevelSpec oLabelLevel;
	// The mask byte 0x5A and the values 1, 2 and 3 make up the four bytes. Skipping more or fewer
	// would misread the child block behind them, which the search for "Inner" would show.
	oLabelLevel.m_bPresent = true;
	oLabelLevel.m_uiMask = 0x5A;
	oLabelLevel.m_oValues.U8(1).U8(2).U8(3);
	UiControlProps oProps;
	oProps.m_strText = u"Title";
	oDriver.AddScene(oDriver.Scene(
	    u"Menu", {oDriver.Control(u"XuiLabel", u"Plain", {}, oProps, {UiDriver::Absent()}),
	              oDriver.Control(u"XuiLabel", u"Label", {10.0f, 20.0f, 100.0f, 40.0f}, oProps, {oLabelLevel},
	                              {oDriver.Element(u"XuiGroup", u"Inner", {}, {UiDriver::Absent()})})}));
	ASSERT_TRUE(oDriver.Load());
	ASSERT_NE(oDriver.Show(u"Menu"), nullptr);

	TXUILabel* pLabel = oDriver.Get<TXUILabel>(u"Menu\\Label");
	ASSERT_NE(pLabel, nullptr);
	EXPECT_NE(oDriver.Get<TXUILabel>(u"Menu\\Plain"), nullptr);
	EXPECT_EQ(std::u16string(pLabel->GetText()), u"Title");
	EXPECT_EQ(pLabel->GetX(), 10.0f);
	EXPECT_NE(pLabel->FindChildElement(u"Inner"), nullptr);

	// Timeline objects: 0 the label (nothing), 1 the control, 2 the element.
	TXUIResource* pResource = oDriver.Resource();
	// Enabled set to 0 would disable the label if object 0 were passed on to the control.
	pLabel->ApplyTimelineProp(pResource, 0, XURXUIControlData::Prop_Enabled, 0, 0, 0.0f);
	EXPECT_TRUE(pLabel->IsEnabled());
	pLabel->ApplyTimelineProp(pResource, 1, XURXUIControlData::Prop_Enabled, 0, 0, 0.0f);
	EXPECT_FALSE(pLabel->IsEnabled());
	// The control level takes no opacity, so the 0 is dropped.
	pLabel->ApplyTimelineFloatProp(pResource, 1, XURXUIElementData::Prop_Opacity, 0.0f, 0.0f, 0.0f);
	EXPECT_EQ(pLabel->GetFlags_Opacity(), 1.0f);
	// Halfway from 0 to 1.
	pLabel->ApplyTimelineFloatProp(pResource, 2, XURXUIElementData::Prop_Opacity, 0.0f, 1.0f, 0.5f);
	EXPECT_NEAR(pLabel->GetFlags_Opacity(), 0.5f, 0.01f);
}
