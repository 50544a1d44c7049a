// The list item under a recording list: a plain item presses like a button and tells the list
// before its ancestors, a checkable one checks like a check box and tells the list after its
// ancestors, and an item under anything but a list reports it and calls no list hook.

#include <gtest/gtest.h>

#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIList.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/XURXUIListItemData.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using namespace UiTest;

namespace {

using TXUIListItemLines = std::vector<std::string>;

// Narrows each 16-bit unit to a char, so the log lines read correctly only for ASCII ids. A null
// id gives an empty string.
std::string TXUIListItemId(TXUIControl* a_pControl)
{
	std::string strId;
	for (const TWCHAR* p = a_pControl->GetID(); p != nullptr && *p != 0; ++p) strId += char(*p);
	return strId;
}

// Logs what its items tell it and takes every notification.
class TXUIListItemTestList : public TXUIList
{
public:
	void OnItemPress(TXUIListItem* a_pItem) override { UiDriver::Log().push_back("ItemPress " + TXUIListItemId(a_pItem)); }
	void OnItemChecked(TXUIListItem* a_pItem) override
	{
		UiDriver::Log().push_back("ItemChecked " + TXUIListItemId(a_pItem));
	}
	// Returning TTRUE takes the notification here, so the scene above adds no line of its own. The
	// expected logs of the tests under this list rely on that.
	TBOOL OnPress(TXUIControl* a_pControl, TINT a_iController) override
	{
		UiDriver::Log().push_back("ListPress " + TXUIListItemId(a_pControl) + " " + std::to_string(a_iController));
		return TTRUE;
	}
	TBOOL OnChildCheck(TXUIControl* a_pControl) override
	{
		UiDriver::Log().push_back("ListChildCheck " + TXUIListItemId(a_pControl));
		return TTRUE;
	}
};

// "Menu" holds the item records "Plain" and "Tick" (checkable), which a scene does not create;
// the test makes the items from them under a recording list or under the scene itself.
class TXUIListItemTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The order of the records matters, because MakeItem picks them by index: 0 is "Plain" and
		// 1 is "Tick". The two extra levels of "Tick" are the check box level, present but empty,
		// and then the list item level. Each property is written as its id, its value and its size
		// in bytes.
		m_oUi.AddScene(m_oUi.Scene(
		    u"Menu", {m_oUi.Control(u"XuiListItem", u"Plain", {0, 0, 200, 40}),
		              m_oUi.Control(u"XuiListItem", u"Tick", {0, 40, 200, 40}, {},
		                            {UiDriver::Level({}),
		                             UiDriver::Level({{XURXUIListItemData::Prop_Checkable, 1, 1},
		                                              {XURXUIListItemData::Prop_Layout, 4, 4}})})}));
		ASSERT_TRUE(m_oUi.Load());
		m_pScene = m_oUi.Show(u"Menu");
		ASSERT_NE(m_pScene, nullptr);
		m_pList = new (TXUI::s_pHeap) TXUIListItemTestList;
		m_pScene->AddChildTail(m_pList);
	}

	// An item of record a_uiRecord of the scene, under a_pParent.
	TXUIListItem* MakeItem(TUINT32 a_uiRecord, TXUIElement* a_pParent)
	{
		// The cast is unchecked, so a_uiRecord must name a child record of the scene that really
		// is an element.
		XURXUIElementData* pRecord = static_cast<XURXUIElementData*>(m_pScene->GetObjectData()->GetChild(a_uiRecord));
		TXUIListItem* pItem = new (TXUI::s_pHeap) TXUIListItem;
		// Create runs before the item has a parent. The list or scene it belongs to is known only
		// after AddChildTail.
		pItem->Create(m_oUi.Resource(), pRecord, TTRUE);
		a_pParent->AddChildTail(pItem);
		return pItem;
	}

	UiDriver m_oUi;
	TXUIScene* m_pScene = nullptr;
	TXUIListItemTestList* m_pList = nullptr;
};

} // namespace

TEST_F(TXUIListItemTest, APlainItemPressesAndTheListHearsBeforeItsOnPress)
{
	TXUIListItem* pItem = MakeItem(0, m_pList);
	EXPECT_FALSE(pItem->IsCheckable());
	// Focus is given and ticked through before the log is cleared, so that only what the press
	// causes is compared below.
	pItem->SetFocus(TTRUE, TFALSE, TTRUE);
	m_oUi.Tick(10);
	m_oUi.Log().clear();

	// The accept only starts the press. The state and the frame change at once, but the log stays
	// empty until the press frames have played, and until then the scene takes no other command.
	EXPECT_TRUE(pItem->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 1));
	EXPECT_EQ(pItem->GetState(), TXUIElement::STATE_PRESSED);
	EXPECT_EQ(UiDriver::Frame(pItem), "Press");
	EXPECT_TRUE(TXUI::GetSingleton()->IsPressPending());
	EXPECT_FALSE(m_oUi.Command(TXUIScene::BUTTON_DOWN, 0));
	// A second accept while pressed changes nothing.
	EXPECT_TRUE(pItem->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 1));
	EXPECT_TRUE(m_oUi.Log().empty());

	// These ticks play the press out. The list's item hook comes first and the ordinary press
	// notification second. The 1 in the second line is the controller that was given to
	// HandleButtonDown.
	m_oUi.Tick(7);
	EXPECT_EQ(m_oUi.Log(), TXUIListItemLines({"ItemPress Plain", "ListPress Plain 1"}));
	EXPECT_EQ(pItem->GetState(), TXUIElement::STATE_FOCUSED);
	EXPECT_EQ(UiDriver::Frame(pItem), "EndFocus");
	EXPECT_FALSE(TXUI::GetSingleton()->IsPressPending());
	EXPECT_FALSE(pItem->IsChecked());
}

TEST_F(TXUIListItemTest, ACheckableItemChecksAndTheListHearsAfterTheAncestors)
{
	TXUIListItem* pItem = MakeItem(1, m_pList);
	EXPECT_TRUE(pItem->IsCheckable());
	// The level carries only the checkable flag and the layout, so the layout reads back as 4 and
	// the spacing keeps its default of -1, which stands for no entry in the vector table.
	XURXUIListItemData* pRecord = XURXUIListItemData::FromElementData(pItem->GetObjectData());
	ASSERT_NE(pRecord, nullptr);
	EXPECT_EQ(pRecord->m_uiLayout, 4u);
	EXPECT_EQ(pRecord->m_iInterItemSpacing, -1);
	m_oUi.Log().clear();

	EXPECT_TRUE(pItem->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0));
	// A check takes effect inside HandleButtonDown, with no pending press to wait for. The state
	// stays normal because this item was never given focus.
	EXPECT_TRUE(pItem->IsChecked());
	EXPECT_FALSE(TXUI::GetSingleton()->IsPressPending());
	EXPECT_EQ(pItem->GetState(), TXUIElement::STATE_NORMAL);
	EXPECT_EQ(m_oUi.Log(), TXUIListItemLines({"ListChildCheck Tick", "ItemChecked Tick"}));

	// The list hears even when the value does not change; the ancestors do not.
	m_oUi.Log().clear();
	pItem->SetChecked(TTRUE);
	EXPECT_EQ(m_oUi.Log(), TXUIListItemLines({"ItemChecked Tick"}));
}

TEST_F(TXUIListItemTest, AnItemOutsideAListReportsItAndCallsNoListHook)
{
	// Both items are made before the log is cleared, so nothing that creating or attaching them
	// writes is compared.
	TXUIListItem* pTick = MakeItem(1, m_pScene);
	TXUIListItem* pPlain = MakeItem(0, m_pScene);
	{
		m_oUi.Log().clear();
		// The inner block ends this capture before the next one opens, so each check for
		// "TXUIList" sees only the reports of its own item.
		VarenTest::AssertCapture oCapture;
		pTick->SetChecked(TTRUE);
		// The missing list stops only the list hook: the value still changes and the scene still
		// hears of it.
		EXPECT_TRUE(pTick->IsChecked());
		EXPECT_TRUE(oCapture.Saw("TXUIList"));
		EXPECT_EQ(m_oUi.Log(), TXUIListItemLines({"ChildCheck Tick"}));
	}
	m_oUi.Log().clear();
	VarenTest::AssertCapture oCapture;
	// The end of a press is called directly, with no button down before it. The item takes focus
	// first, then its ancestors hear the press, with controller 0.
	EXPECT_TRUE(pPlain->OnPressEnd());
	EXPECT_TRUE(oCapture.Saw("TXUIList"));
	EXPECT_EQ(m_oUi.Log(), TXUIListItemLines({"ChildSetFocus Plain", "Press Plain 0"}));
}

TEST_F(TXUIListItemTest, TheItemLevelTakesNoKeysAndHigherObjectsShiftDown)
{
	TXUIListItem* pItem = MakeItem(0, m_pList);
	// Object numbers count from the most derived level towards the base: 0 is the list item, 1 the
	// check box and 2 the control. The key for object 0 is ignored, so the item stays a plain one.
	pItem->ApplyTimelineProp(m_oUi.Resource(), 0, XURXUIListItemData::Prop_Checkable, 1, 1, 1.0f);
	EXPECT_FALSE(pItem->IsCheckable());
	pItem->ApplyTimelineProp(m_oUi.Resource(), 1, XURXUICheckBoxData::Prop_PressKey, 3, 3, 0.0f);
	EXPECT_EQ(pItem->GetPressKey(), 3u);
	pItem->ApplyTimelineProp(m_oUi.Resource(), 2, XURXUIControlData::Prop_Enabled, 0, 0, 0.0f);
	EXPECT_FALSE(pItem->IsEnabled());
	// The key on object 2 has disabled the item, and a disabled item refuses both the button and a
	// direct press event.
	EXPECT_FALSE(pItem->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0));
	EXPECT_FALSE(pItem->OnPressEvent());
}

TEST(TXUIListItemRecord, ASpacingPastTheVectorTableIsRefused)
{
	struct SpacingCase
	{
		uint32_t m_uiSpacing;
		bool m_bLoads;
	};
	// The table below holds one vector, so 0 is the only valid index. 0xFFFFFFFF is -1 as a signed
	// number, the value for no spacing, and loads as well. 1 is the first index past the end, and
	// 0x7FFFFFFF checks a large positive one.
	const SpacingCase aTXUIListItemSpacings[] = {{0, true}, {0xFFFFFFFF, true}, {1, false}, {0x7FFFFFFF, false}};
	for (const SpacingCase& rCase : aTXUIListItemSpacings) {
		SCOPED_TRACE(rCase.m_uiSpacing);
		VarenFormats::XURTables oTables;
		oTables.Vector(5.0f, 7.0f);
		VarenFormats::XURBlockSpec oBlock;
		oBlock.m_uiType = oTables.String(u"XuiListItem");
		VarenFormats::XURLevelSpec oControl{true, 0, 2, {}};
		// Levels are written from the base up: element, control, check box, list item. That is the
		// reverse of the object numbers used by timeline keys.
		oBlock.m_vecLevels = {VarenFormats::MakeElementLevel({}), oControl,
		                      UiDriver::Level({}),
		                      UiDriver::Level({{XURXUIListItemData::Prop_InterItemSpacing, rCase.m_uiSpacing, 4}})};
		TXUIResource oResource;
		ASSERT_TRUE(XURTest::LoadTestTables(oResource, oTables));
		std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oBlock);
		TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
		XURXUIObjectData* pRecord = XURXUIObjectData::ReadBlock(&oResource, oReader, TNULL);
		// A bad index refuses the whole block: ReadBlock returns null and not a record with the
		// spacing dropped.
		EXPECT_EQ(pRecord != nullptr, rCase.m_bLoads);
		if (pRecord != nullptr) oResource.SetRoot(pRecord);
	}
}
