// The timeline addressing of the record levels answered from their property tables: names to
// (object, property), key widths, float and colour answers, indices past a level, and the
// type-chain walk of the records.

#include <gtest/gtest.h>

#include <memory>

#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUICheckBoxData.h"
#include "engine/XUI/XURXUIElementData.h"
#include "engine/XUI/XURXUIListItemData.h"

using namespace Varen;

namespace {

// Compares the timeline answers of XUI records with two tables of expected values. One test turns
// each property name into an (object, property) pair and questions the record about that pair;
// another tries the first index beyond object 0 and a name that must not be found. Those records
// come from TXUIResource by type name and last for one loop pass, so rows share no state. The last
// test constructs its records directly and checks which types accept them.
struct XURLevelDataTestName
{
	const char16_t* m_wszType;
	const char* m_szName;
	TUINT32 m_uiObject;
	TUINT32 m_uiProp;
	TUINT32 m_uiSize;
	bool m_bFloat;
	bool m_bColour;
};

// Object 0 is the record's own level, and higher numbers lie further along its type chain, each
// level counting its properties from 0. PressKey shows this: it is (0, 0) on XuiCheckbox but (1,
// 0) on XuiListItem, whose own level comes first. Inserting a property or a level shifts these
// numbers.
constexpr XURLevelDataTestName kXURLevelDataTestNames[] = {
    {u"XuiCheckbox", "PressKey", 0, 0, 4, false, false},
    {u"XuiListItem", "Layout", 0, 0, 4, false, false},
    {u"XuiListItem", "Checkable", 0, 1, 1, false, false},
    {u"XuiListItem", "InterItemSpacing", 0, 4, 4, false, false},
    {u"XuiListItem", "PressKey", 1, 0, 4, false, false},
    {u"XuiListItem", "Enabled", 2, XURXUIControlData::Prop_Enabled, 1, false, false},
    {u"XuiList", "Wrap", 0, 0, 1, false, false},
    {u"XuiCommonList", "ItemsNavPath", 0, 2, 2, false, false},
    {u"XuiCommonList", "Wrap", 1, 0, 1, false, false},
    {u"XuiScrollEnd", "Direction", 0, 0, 4, false, false},
    {u"XuiEdit", "TextLimit", 0, 0, 4, false, false},
    {u"XuiEdit", "PasswordChar", 0, 2, 2, false, false},
    {u"XuiEdit", "SmoothScroll", 0, 5, 1, false, false},
    {u"XuiProgressBar", "Value", 0, 2, 4, false, false},
    {u"XuiSlider", "Vertical", 0, 4, 1, false, false},
    {u"XuiSlider", "AccelTime", 0, 6, 4, false, false},
    {u"XuiCaret", "Enabled", 1, XURXUIControlData::Prop_Enabled, 1, false, false},
    {u"XuiScene", "TransBackTo", 0, 4, 2, false, false},
    {u"XuiScene", "InterruptTransitions", 0, 5, 4, false, false},
    {u"XuiScene", "IgnorePresses", 0, 6, 1, false, false},
    {u"XuiText", "Text", 0, 0, 2, false, false},
    {u"XuiText", "DropShadowColor", 0, 2, 4, false, true},
    {u"XuiText", "Font", 0, 4, 2, false, false},
    {u"XuiTextPresenter", "TextColor", 0, 0, 4, false, true},
    {u"XuiTextPresenter", "DataAssociation", 0, 6, 4, false, false},
    {u"XuiNineGrid", "TextureFileName", 0, 0, 2, false, false},
    {u"XuiNineGrid", "BottomOffset", 0, 4, 4, false, false},
    {u"XuiNineGrid", "NoCenter", 0, 5, 1, false, false},
    {u"XuiVideo", "File", 0, 0, 2, false, false},
    {u"XuiVideo", "Pause", 0, 2, 1, false, false},
    {u"XuiVideo", "Volume", 0, 4, 4, true, false},
    {u"XuiSoundXAudio", "File", 0, 0, 2, false, false},
    {u"XuiSoundXAudio", "Loop", 1, 1, 1, false, false},
    {u"XuiSoundXAudio", "Volume", 1, 3, 4, true, false},
    {u"XuiGroup", "Opacity", 1, XURXUIElementData::Prop_Opacity, 4, true, false},
    {u"XuiLabel", "Visual", 1, XURXUIControlData::Prop_Visual, 2, false, false},
    {u"XuiVisual", "Show", 1, XURXUIElementData::Prop_Show, 1, false, false},
};

// The first index past each level's own properties and the key width reported for it.
struct XURLevelDataTestEnd
{
	const char16_t* m_wszType;
	// Equals the number of properties on object 0, since indices start at 0: XuiSlider has 7
	// because AccelTime sits at 6. XuiCaret, XuiGroup, XuiLabel and XuiVisual have 0, so even
	// their first index is refused.
	TUINT32 m_uiProp;
	// Either 0 or 4 depending on the level, so a non-zero width does not prove that an index
	// exists; ValidateTimelineProp decides that.
	TUINT32 m_uiSize;
};

constexpr XURLevelDataTestEnd kXURLevelDataTestEnds[] = {
    {u"XuiCheckbox", 1, 0},   {u"XuiListItem", 5, 0}, {u"XuiList", 1, 4},    {u"XuiCommonList", 3, 4},
    {u"XuiEdit", 6, 0},       {u"XuiSlider", 7, 0},   {u"XuiCaret", 0, 0},   {u"XuiScene", 7, 0},
    {u"XuiText", 7, 0},       {u"XuiVideo", 5, 4},    {u"XuiGroup", 0, 4},   {u"XuiLabel", 0, 4},
    {u"XuiVisual", 0, 4},     {u"XuiNineGrid", 6, 0}, {u"XuiSoundXAudio", 1, 0},
};

std::unique_ptr<XURXUIObjectData> CreateXURLevelDataTestRecord(const char16_t* a_wszType)
{
	return std::unique_ptr<XURXUIObjectData>(TXUIResource::CreateObjectData(a_wszType));
}

} // namespace

TEST(XURXUILevelDataTest, NamesAddressTheirLevelWithItsWidthsAndKinds)
{
	for (const XURLevelDataTestName& rCase : kXURLevelDataTestNames) {
		SCOPED_TRACE(rCase.m_szName);
		const std::unique_ptr<XURXUIObjectData> pRecord = CreateXURLevelDataTestRecord(rCase.m_wszType);
		// The lines below dereference the record, so a null one ends the whole test, not just this
		// row. The EXPECT checks after it let later rows run.
		ASSERT_NE(pRecord, nullptr);
		TUINT32 uiObject = 0;
		TUINT32 uiProp = 0;
		EXPECT_TRUE(pRecord->TranslateTimelineProp(rCase.m_szName, uiObject, uiProp));
		EXPECT_EQ(uiObject, rCase.m_uiObject);
		EXPECT_EQ(uiProp, rCase.m_uiProp);
		// From here on the record is asked about the pair it returned itself, not the expected
		// one, so a wrong translation can make the following checks fail as well.
		EXPECT_TRUE(pRecord->ValidateTimelineProp(uiObject, uiProp));
		EXPECT_EQ(pRecord->GetTimelinePropSize(uiObject, uiProp), rCase.m_uiSize);
		EXPECT_EQ(pRecord->IsFloatTimelineProp(uiObject, uiProp), rCase.m_bFloat);
		EXPECT_EQ(pRecord->IsColourTimelineProp(uiObject, uiProp), rCase.m_bColour);
	}
}

TEST(XURXUILevelDataTest, IndicesPastALevelAreRefused)
{
	for (const XURLevelDataTestEnd& rCase : kXURLevelDataTestEnds) {
		const std::unique_ptr<XURXUIObjectData> pRecord = CreateXURLevelDataTestRecord(rCase.m_wszType);
		ASSERT_NE(pRecord, nullptr);
		SCOPED_TRACE(rCase.m_uiProp);
		EXPECT_FALSE(pRecord->ValidateTimelineProp(0, rCase.m_uiProp));
		EXPECT_EQ(pRecord->GetTimelinePropSize(0, rCase.m_uiProp), rCase.m_uiSize);
		// Must be false even where the reported width is 4, as for XuiVideo at index 5.
		EXPECT_FALSE(pRecord->IsFloatTimelineProp(0, rCase.m_uiProp));
		EXPECT_FALSE(pRecord->IsColourTimelineProp(0, rCase.m_uiProp));
		TUINT32 uiObject = 0;
		TUINT32 uiProp = 0;
		EXPECT_FALSE(pRecord->TranslateTimelineProp("NoSuchProperty", uiObject, uiProp));
	}
}

TEST(XURXUILevelDataTest, RecordsAreFoundAlongTheTypeChain)
{
	XURXUIListItemData oItem;
	XURXUICheckBoxData oCheckBox;
	EXPECT_EQ(XURXUICheckBoxData::FromElementData(&oItem), &oItem);
	EXPECT_EQ(XURXUIListItemData::FromElementData(&oItem), &oItem);
	// The walk goes one way: a list item also counts as a check box record, but a check box is not
	// a list item.
	EXPECT_EQ(XURXUIListItemData::FromElementData(&oCheckBox), nullptr);
	EXPECT_EQ(XURXUICheckBoxData::FromElementData(nullptr), nullptr);
}
