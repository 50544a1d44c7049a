/*
 * Builds a list from a skin and a scene written in memory, drives it with button commands and
 * pointer positions, and compares focus, item positions, visibility and scroll markers with
 * worked-out values. Most tests describe their list in an XLListSetup and pass it to Build, which
 * writes both files, loads them, shows the scene and returns the list. The item count travels
 * through a static that the test list's constructor reads, so it has to be set before the scene is
 * shown. The list class is registered as an override around each test, and the driver is destroyed
 * before it is unregistered.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GUI/T2GUITransform.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIList.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScrollEnd.h"
#include "engine/XUI/XURXUIListData.h"
#include "engine/XUI/XURXUIListItemData.h"
#include "engine/XUI/XURXUIScrollEndData.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using namespace UiTest;

namespace XUIListTest {

// A list whose item count the test sets, as a game list sets its own before creation.
class XLTestList : public TXUIList
{
	TDECLARE_CLASS(XLTestList, TXUIList)

public:
	// The count is copied once, at construction. Changing s_uiItems afterwards has no effect on a
	// list that already exists.
	XLTestList() { m_uiNumItems = s_uiItems; }

	static TUINT32 s_uiItems;
};

TUINT32 XLTestList::s_uiItems = 0;

// constinit makes the compiler reject any initialiser that would have to run at start-up, so the
// class object is complete before dynamic initialisers such as the one below use it.
constinit TClass XLTestList::ms_oClass("XLTestList", &TGetClass(TXUIList), &TCreateObject<XLTestList>,
                                       &TCreateObjectInPlace<XLTestList>, &TClassNoOperation, &TClassNoOperation,
                                       TUINT16(0), TUINT16(1), TUINT32(sizeof(XLTestList)),
                                       TUINT32(alignof(XLTestList)));
// The variable exists for the side effect of its initialiser, which links the class under its
// parent before main runs. Nothing reads the value.
[[maybe_unused]] static const TBOOL s_bXUIListTestLinked = XLTestList::ms_oClass.AttachToParent();

// The skin's list visual and one list in a scene, all sizes in pixels.
struct XLListSetup
{
	// The defaults make a list that has to scroll: five items of 40 need 200 pixels and the list
	// is 100 high. Tests that are not about scrolling raise the height to 200 or 250.
	TUINT32 m_uiItems = 5;
	float m_fItemWidth = 100.0f;
	float m_fItemHeight = 40.0f;
	float m_fListWidth = 100.0f;
	float m_fListHeight = 100.0f;
	uint32_t m_uiLayout = TXUIList::LAYOUT_COLUMN;
	float m_fSpacingX = 0.0f;
	float m_fSpacingY = 0.0f;
	bool m_bWrap = false;
	// Up and down markers in the visual.
	bool m_bMarkers = true;
	// Goes into the scene's list record as its class override. XLTestList is what gives the list
	// its items, because the plain list class starts with a count of 0.
	std::u16string m_strClass = u"XLTestList";
};

} // namespace XUIListTest

using namespace XUIListTest;

class TXUIListTest : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_TRUE(TXUIResource::RegisterOverrideClass(&TGetClass(XLTestList))); }
	void TearDown() override
	{
		// The driver goes first, so the scene it shows is not left running on a class that is no
		// longer registered.
		m_pDriver.reset();
		TXUIResource::UnregisterOverrideClass(&TGetClass(XLTestList));
	}

	// Writes the skin and the scene "Menu" holding "List", shows it; null (failed) otherwise.
	TXUIList* Build(const XLListSetup& a_rSetup)
	{
		// The old driver must be gone before the next is made. The assignment alone would
		// construct the new one first, and for a moment two drivers would share the one UI
		// singleton.
		m_pDriver.reset();
		m_pDriver = std::make_unique<UiDriver>();
		UiDriver& rDriver = *m_pDriver;
		// Has to precede Show, since the list is constructed there and reads the count in its
		// constructor.
		XLTestList::s_uiItems = a_rSetup.m_uiItems;
		// The property stores an index and not the two floats. The vector must therefore be added
		// to the tables of the skin file, the same file that the item below is written to.
		uint32_t uiSpacing = rDriver.File(UI_SKIN_FILE).Tables().Vector(a_rSetup.m_fSpacingX, a_rSetup.m_fSpacingY);
		// The skin visual holds a single item, and the list makes all its items from it. Layout
		// and spacing are properties of this item, not of the list record. The check box level is
		// left absent, so the items are plain.
		std::vector<VarenFormats::XURBlockSpec> vecVisual = {rDriver.Control(
		    u"XuiListItem", u"Item", {0.0f, 0.0f, a_rSetup.m_fItemWidth, a_rSetup.m_fItemHeight}, {},
		    {UiDriver::Absent(), UiDriver::Level({{XURXUIListItemData::Prop_Layout, a_rSetup.m_uiLayout, 4},
		                                          {XURXUIListItemData::Prop_InterItemSpacing, uiSpacing, 4}})},
		    {}, UI_SKIN_FILE)};
		if (a_rSetup.m_bMarkers) {
			// Each marker record carries its own direction, which is how the list can answer
			// GetScrollEnd for up and down. No marker is written for left or right.
			for (uint32_t uiDirection : {TXUIList::SCROLL_UP, TXUIList::SCROLL_DOWN})
				vecVisual.push_back(rDriver.Control(u"XuiScrollEnd", uiDirection == 0 ? u"Up" : u"Down", {}, {},
				                                    {UiDriver::Level({{XURXUIScrollEndData::Prop_Direction, uiDirection, 4}})},
				                                    {}, UI_SKIN_FILE));
		}
		rDriver.AddSkinVisual(u"XuiList", UiDriver::StandardFrames(), vecVisual);

		UiControlProps oProps;
		oProps.m_strClassOverride = a_rSetup.m_strClass;
		rDriver.AddScene(rDriver.Scene(
		    u"Menu",
		    {rDriver.Control(u"XuiList", u"List", {0.0f, 0.0f, a_rSetup.m_fListWidth, a_rSetup.m_fListHeight}, oProps,
		                     {UiDriver::Level({{XURXUIListData::Prop_Wrap, a_rSetup.m_bWrap ? 1u : 0u, 1}})})},
		    u"List"));
		// A failed load or show ends in null, and so does a missing or wrongly typed element
		// below. Callers have to check the result with ASSERT_NE before using it.
		if (!rDriver.Load()) return nullptr;
		TXUIScene* pScene = rDriver.Show(u"Menu");
		if (pScene == nullptr) return nullptr;
		TXUIElement* pList = pScene->FindChildElement(u"List");
		// The class is tested before the cast, because FindChildElement promises only an element.
		return pList != nullptr && pList->IsA(&TGetClass(TXUIList)) ? static_cast<TXUIList*>(pList) : nullptr;
	}

	// Needs a list whose items were really created. A list without a visual keeps its count while
	// GetItem returns null, and this loop would then dereference null.
	static std::vector<float> ItemYs(TXUIList* a_pList)
	{
		std::vector<float> vecYs;
		for (TUINT32 i = 0; i < a_pList->GetNumItems(); ++i) vecYs.push_back(a_pList->GetItem(TINT(i))->GetY());
		return vecYs;
	}

	// Has the same precondition as ItemYs: every index below the count must have an item.
	static std::vector<bool> ItemsVisible(TXUIList* a_pList)
	{
		std::vector<bool> vecVisible;
		for (TUINT32 i = 0; i < a_pList->GetNumItems(); ++i)
			vecVisible.push_back(a_pList->GetItem(TINT(i))->IsVisible());
		return vecVisible;
	}

	std::unique_ptr<UiDriver> m_pDriver;
};

TEST_F(TXUIListTest, AColumnScrollsByOneItemAndItsMarkersFollow)
{
	TXUIList* pList = Build({});
	ASSERT_NE(pList, nullptr);
	UiDriver& rDriver = *m_pDriver;
	ASSERT_EQ(pList->GetNumItems(), 5u);
	EXPECT_TRUE(pList->IsScrollable());
	EXPECT_EQ(ItemYs(pList), (std::vector<float>{0.0f, 40.0f, 80.0f, 120.0f, 160.0f}));
	// Only items that fit whole are shown. Items 0 and 1 end at 40 and 80, but item 2 runs from 80
	// to 120 and passes the list's height of 100.
	EXPECT_EQ(ItemsVisible(pList), (std::vector<bool>{true, true, false, false, false}));
	EXPECT_EQ(pList->GetItem(0)->GetState(), TXUIElement::STATE_FOCUSED);
	ASSERT_NE(pList->GetScrollEnd(TXUIList::SCROLL_UP), nullptr);
	ASSERT_NE(pList->GetScrollEnd(TXUIList::SCROLL_DOWN), nullptr);
	EXPECT_EQ(pList->GetScrollEnd(TXUIList::SCROLL_LEFT), nullptr);

	// Item 1 lies inside: nothing moves.
	EXPECT_TRUE(rDriver.Command(TXUIScene::BUTTON_DOWN));
	EXPECT_EQ(pList->GetFocussedItem(), 1);
	EXPECT_EQ(ItemYs(pList)[1], 40.0f);

	EXPECT_TRUE(rDriver.Command(TXUIScene::BUTTON_DOWN));
	EXPECT_EQ(pList->GetFocussedItem(), 2);
	// Item 2 did not fit, so every item moves up by one item height. Item 2 now lies at 40 to 80
	// and is shown, item 0 has left at the top, and item 3 takes the place at 80 to 120 and stays
	// hidden.
	EXPECT_EQ(ItemYs(pList), (std::vector<float>{-40.0f, 0.0f, 40.0f, 80.0f, 120.0f}));
	EXPECT_EQ(ItemsVisible(pList), (std::vector<bool>{false, true, true, false, false}));
	EXPECT_EQ(pList->GetItem(2)->GetState(), TXUIElement::STATE_FOCUSED);
	EXPECT_EQ(pList->GetItem(1)->GetState(), TXUIElement::STATE_NORMAL);
	// The marker in the direction of the move plays its scrolling frames, while the opposite one
	// starts to show that an item now lies above.
	EXPECT_EQ(UiDriver::Frame(pList->GetScrollEnd(TXUIList::SCROLL_DOWN)), "Scrolling");
	EXPECT_EQ(UiDriver::Frame(pList->GetScrollEnd(TXUIList::SCROLL_UP)), "ScrollMore");

	// At "EndScrolling" the marker asks the list again and settles while more items lie below.
	rDriver.TickSeconds(UiDriver::StandardFrameTime(u"EndScrolling") - UiDriver::StandardFrameTime(u"Scrolling") +
	                    UI_FRAME_SECONDS);
	EXPECT_EQ(UiDriver::Frame(pList->GetScrollEnd(TXUIList::SCROLL_DOWN)), "ScrollMore");

	// Down to the last item: nothing more lies below.
	EXPECT_TRUE(rDriver.Command(TXUIScene::BUTTON_DOWN));
	EXPECT_TRUE(rDriver.Command(TXUIScene::BUTTON_DOWN));
	EXPECT_EQ(pList->GetFocussedItem(), 4);
	// Two more steps bring the total shift to 120, so item 3 lies at 0 and item 4 at 40.
	EXPECT_EQ(ItemsVisible(pList), (std::vector<bool>{false, false, false, true, true}));
	EXPECT_FALSE(pList->CanScrollForward());
	EXPECT_TRUE(pList->CanScrollBack());
	// A second is long enough for both markers to play to the end of their frames, so the names
	// below are resting frames.
	rDriver.TickSeconds(1.0f);
	EXPECT_EQ(UiDriver::Frame(pList->GetScrollEnd(TXUIList::SCROLL_DOWN)), "EndNormal");
	EXPECT_EQ(UiDriver::Frame(pList->GetScrollEnd(TXUIList::SCROLL_UP)), "EndScrollMore");
}

TEST_F(TXUIListTest, EndsOfAColumnWrapOnlyWithWrap)
{
	struct XLEndCase
	{
		bool m_bWrap;
		int m_iStart;
		int m_iCommand;
		bool m_bTaken;
		int m_iFocus;
	};
	// The first four rows pair each end without and with wrap. The last two show that a column
	// leaves left and right alone even when it wraps.
	const XLEndCase aXLEndCases[] = {
	    {false, 0, TXUIScene::BUTTON_UP, false, 0},    {true, 0, TXUIScene::BUTTON_UP, true, 4},
	    {false, 4, TXUIScene::BUTTON_DOWN, false, 4},  {true, 4, TXUIScene::BUTTON_DOWN, true, 0},
	    {true, 1, TXUIScene::BUTTON_LEFT, false, 1},   {true, 1, TXUIScene::BUTTON_RIGHT, false, 1},
	};
	for (const XLEndCase& rCase : aXLEndCases) {
		SCOPED_TRACE("wrap " + std::to_string(rCase.m_bWrap) + " start " + std::to_string(rCase.m_iStart) +
		             " command " + std::to_string(rCase.m_iCommand));
		XLListSetup oSetup;
		oSetup.m_bWrap = rCase.m_bWrap;
		// All five items take 200 pixels and fit, so focus moves here without any scrolling.
		oSetup.m_fListHeight = 250.0f;
		oSetup.m_bMarkers = false;
		TXUIList* pList = Build(oSetup);
		ASSERT_NE(pList, nullptr);
		for (int i = 0; i < rCase.m_iStart; ++i) m_pDriver->Command(TXUIScene::BUTTON_DOWN);
		ASSERT_EQ(pList->GetFocussedItem(), rCase.m_iStart);
		// The button goes straight to the list, so the result is the list's own answer. A command
		// through the driver would go by way of the scene.
		EXPECT_EQ(pList->HandleButtonDown(rCase.m_iCommand, 0), rCase.m_bTaken);
		EXPECT_EQ(pList->GetFocussedItem(), rCase.m_iFocus);
	}
}

TEST_F(TXUIListTest, AWrapScrollsByOneItemAndShowsTheItemOutsideTheList)
{
	XLListSetup oSetup;
	oSetup.m_bWrap = true;
	TXUIList* pList = Build(oSetup);
	ASSERT_NE(pList, nullptr);

	// Focus jumps from item 0 to item 4, but the list moves by one item only, as if it had stepped
	// down. Item 4 ends at 120 to 160, below the list's height of 100, and is shown all the same
	// because it has the focus. Item 3, at 80 to 120, stays hidden.
	EXPECT_TRUE(m_pDriver->Command(TXUIScene::BUTTON_UP));
	EXPECT_EQ(pList->GetFocussedItem(), 4);
	EXPECT_EQ(ItemYs(pList), (std::vector<float>{-40.0f, 0.0f, 40.0f, 80.0f, 120.0f}));
	EXPECT_EQ(ItemsVisible(pList), (std::vector<bool>{false, true, true, false, true}));
	EXPECT_EQ(pList->GetItem(4)->GetState(), TXUIElement::STATE_FOCUSED);
}

TEST_F(TXUIListTest, ARowTakesNoVerticalCommands)
{
	XLListSetup oSetup;
	oSetup.m_uiLayout = TXUIList::LAYOUT_ROW;
	oSetup.m_fItemWidth = 40.0f;
	oSetup.m_bMarkers = false;
	TXUIList* pList = Build(oSetup);
	ASSERT_NE(pList, nullptr);
	// In a row the items advance along x by their width of 40, so item 2 starts at 80 and item 3
	// at 120, beyond the list's width of 100.
	EXPECT_EQ(pList->GetItem(2)->GetX(), 80.0f);
	EXPECT_FALSE(pList->GetItem(3)->IsVisible());

	EXPECT_FALSE(m_pDriver->Command(TXUIScene::BUTTON_DOWN));
	EXPECT_TRUE(m_pDriver->Command(TXUIScene::BUTTON_RIGHT));
	EXPECT_EQ(pList->GetFocussedItem(), 1);
	EXPECT_FALSE(pList->HandleButtonDown(TXUIScene::BUTTON_UP, 0));
}

TEST_F(TXUIListTest, AGridMovesByRowsOfItsItemsPerRow)
{
	struct XLGridCase
	{
		bool m_bWrap;
		int m_iStart;
		int m_iCommand;
		bool m_bTaken;
		int m_iFocus;
	};
	// Seven items in rows of three give 0 1 2, 3 4 5 and 6. Down from 3 reaches 6, but below 4
	// would be 7, which does not exist. Right from 2 wraps within its row to 0, and left from 3
	// wraps to 5. Right on 6, alone in its row, is taken although focus stays. Up from 1 with wrap
	// expects 5, which equals 1 - 3 + 7 and so lies in another column than 1.
	const XLGridCase aXLGridCases[] = {
	    {false, 2, TXUIScene::BUTTON_RIGHT, false, 2}, {true, 2, TXUIScene::BUTTON_RIGHT, true, 0},
	    {false, 3, TXUIScene::BUTTON_DOWN, true, 6},   {false, 4, TXUIScene::BUTTON_DOWN, false, 4},
	    {false, 6, TXUIScene::BUTTON_RIGHT, true, 6},  {false, 4, TXUIScene::BUTTON_UP, true, 1},
	    {false, 3, TXUIScene::BUTTON_LEFT, false, 3},  {true, 3, TXUIScene::BUTTON_LEFT, true, 5},
	    {true, 1, TXUIScene::BUTTON_UP, true, 5},
	};
	for (const XLGridCase& rCase : aXLGridCases) {
		SCOPED_TRACE("wrap " + std::to_string(rCase.m_bWrap) + " start " + std::to_string(rCase.m_iStart) +
		             " command " + std::to_string(rCase.m_iCommand));
		XLListSetup oSetup;
		oSetup.m_uiItems = 7;
		oSetup.m_uiLayout = TXUIList::LAYOUT_ROWS;
		oSetup.m_fItemWidth = 50.0f;
		// Three items of 50 with two gaps of 5 take exactly 160. The test therefore also fixes
		// that no gap is counted after the last item of a row; if one were, only two items would
		// fit.
		oSetup.m_fListWidth = 160.0f;
		oSetup.m_fListHeight = 200.0f;
		oSetup.m_fSpacingX = 5.0f;
		oSetup.m_bWrap = rCase.m_bWrap;
		oSetup.m_bMarkers = false;
		TXUIList* pList = Build(oSetup);
		ASSERT_NE(pList, nullptr);
		ASSERT_EQ(pList->GetItemsPerRow(), 3u);
		EXPECT_EQ(pList->GetItem(2)->GetX(), 110.0f);
		EXPECT_EQ(pList->GetItem(3)->GetX(), 0.0f);
		EXPECT_EQ(pList->GetItem(3)->GetY(), 40.0f);
		// Places the start directly. Stepping there with commands would depend on the moves under
		// test.
		pList->SetFocussedItem(rCase.m_iStart);
		EXPECT_EQ(pList->HandleButtonDown(rCase.m_iCommand, 0), rCase.m_bTaken);
		EXPECT_EQ(pList->GetFocussedItem(), rCase.m_iFocus);
	}
}

TEST_F(TXUIListTest, AGridOfItemsWiderThanTheListHasOneItemPerRow)
{
	XLListSetup oSetup;
	oSetup.m_uiItems = 3;
	oSetup.m_uiLayout = TXUIList::LAYOUT_ROWS;
	oSetup.m_fItemWidth = 300.0f;
	oSetup.m_fListHeight = 200.0f;
	oSetup.m_bMarkers = false;
	TXUIList* pList = Build(oSetup);
	ASSERT_NE(pList, nullptr);
	// No item of 300 fits in a width of 100, yet the count must not drop to 0, because moving by
	// rows steps by this number.
	EXPECT_EQ(pList->GetItemsPerRow(), 1u);
	EXPECT_FALSE(pList->HandleButtonDown(TXUIScene::BUTTON_RIGHT, 0));
	EXPECT_FALSE(pList->HandleButtonDown(TXUIScene::BUTTON_LEFT, 0));
	// With one item per row, a step down by a row is a step to the next item.
	EXPECT_TRUE(pList->HandleButtonDown(TXUIScene::BUTTON_DOWN, 0));
	EXPECT_EQ(pList->GetFocussedItem(), 1);
}

TEST_F(TXUIListTest, ThePointerOverAnItemFocusesItAndHitsTheList)
{
	XLListSetup oSetup;
	oSetup.m_fListHeight = 250.0f;
	oSetup.m_bMarkers = false;
	TXUIList* pList = Build(oSetup);
	ASSERT_NE(pList, nullptr);
	// Puts focus on item 1 first, so the pointer has to move it from there to item 3.
	m_pDriver->Command(TXUIScene::BUTTON_DOWN);
	ASSERT_EQ(pList->GetFocussedItem(), 1);

	TXUIListItem* pItem = pList->GetItem(3);
	TFLOAT fMinX, fMinY, fMaxX, fMaxY;
	pItem->GetMins(fMinX, fMinY);
	pItem->GetMaxs(fMaxX, fMaxY);
	T2GUITransform oTransform;
	pItem->GetScreenTransform(&oTransform);
	TVector2 vPoint;
	// Takes the middle of the item in its own space and carries it through the screen transform,
	// because GetElementAt expects a point on the screen.
	oTransform.Transform(TVector2((fMinX + fMaxX) * 0.5f, (fMinY + fMaxY) * 0.5f), vPoint);

	// The query has side effects: it moves both focus and hover to the item under the point. The
	// element it returns is the list, not the item.
	EXPECT_EQ(pList->GetElementAt(vPoint, TVector2(1.0f, 1.0f), 0), pList);
	EXPECT_EQ(pList->GetFocussedItem(), 3);
	EXPECT_EQ(pList->GetHoverItem(), pItem);
	EXPECT_EQ(pItem->GetState(), TXUIElement::STATE_FOCUSED);
	EXPECT_EQ(pList->GetItem(1)->GetState(), TXUIElement::STATE_NORMAL);

	// Outside the list nothing is hit and nothing hovers.
	EXPECT_EQ(pList->GetElementAt(TVector2(-500.0f, -500.0f), TVector2(1.0f, 1.0f), 0), nullptr);
	EXPECT_EQ(pList->GetHoverItem(), nullptr);
}

TEST_F(TXUIListTest, IndicesOutsideTheItemsAreRefused)
{
	XLListSetup oSetup;
	oSetup.m_bMarkers = false;
	TXUIList* pList = Build(oSetup);
	ASSERT_NE(pList, nullptr);
	// GetItem and GetItemIndex answer bad input quietly with null or -1, so they are checked
	// before the assert capture opens.
	EXPECT_EQ(pList->GetItem(-1), nullptr);
	EXPECT_EQ(pList->GetItem(5), nullptr);
	EXPECT_EQ(pList->GetItemIndex(pList->GetItem(4)), 4);
	TXUIListItem oStranger;
	EXPECT_EQ(pList->GetItemIndex(&oStranger), -1);

	// The calls below report bad indices through asserts, and the capture records those. Each call
	// must then leave the list as it was: focus is still on item 0 at the end.
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(pList->GetItemText(5), nullptr);
	pList->SetItemText(-1, u"x");
	pList->SetItemChecked(5, TTRUE);
	pList->SetItemEnabled(-3, TFALSE);
	EXPECT_FALSE(pList->IsItemEnabled(7));
	pList->SetFocussedItem(9);
	pList->ChangeFocussedItem(5);
	EXPECT_EQ(pList->GetFocussedItem(), 0);
	EXPECT_GE(oCapture.Count(), 1u);

	// In range they reach the item.
	pList->SetItemText(2, u"Two");
	EXPECT_EQ(std::u16string(pList->GetItemText(2)), u"Two");
}

TEST_F(TXUIListTest, WrapIsAnimatedAndOtherLevelsGoToTheControl)
{
	XLListSetup oSetup;
	oSetup.m_bMarkers = false;
	TXUIList* pList = Build(oSetup);
	ASSERT_NE(pList, nullptr);
	TXUIResource* pResource = m_pDriver->Resource();
	EXPECT_FALSE(pList->IsWrap());
	// With the values 1 and 0 and a factor of 0.5 the flag is on. Object 0 is the list's own level
	// and object 1, used below, is the control level.
	pList->ApplyTimelineProp(pResource, 0, XURXUIListData::Prop_Wrap, 1, 0, 0.5f);
	EXPECT_TRUE(pList->IsWrap());
	pList->ApplyTimelineProp(pResource, 1, XURXUIControlData::Prop_Enabled, 0, 0, 0.0f);
	EXPECT_FALSE(pList->IsEnabled());
}

TEST_F(TXUIListTest, WithoutAVisualTheListHasNoItemsButKeepsItsCount)
{
	// Does not use Build, which always adds a list visual to the skin. The local driver is
	// destroyed when the test body ends, before TearDown unregisters the class.
	auto pDriver = std::make_unique<UiDriver>();
	XLTestList::s_uiItems = 4;
	UiControlProps oProps;
	oProps.m_strClassOverride = u"XLTestList";
	pDriver->AddScene(pDriver->Scene(
	    u"Menu", {pDriver->Control(u"XuiList", u"List", {}, oProps, {UiDriver::Absent()})}, u"List"));
	ASSERT_TRUE(pDriver->Load());
	TXUIScene* pScene = pDriver->Show(u"Menu");
	ASSERT_NE(pScene, nullptr);
	TXUIList* pList = static_cast<TXUIList*>(pScene->FindChildElement(u"List"));
	ASSERT_NE(pList, nullptr);
	// The count comes from the constructor and says nothing about created items. Code that walks
	// the items has to allow for null here.
	EXPECT_EQ(pList->GetNumItems(), 4u);
	EXPECT_EQ(pList->GetItem(0), nullptr);
	EXPECT_FALSE(pDriver->Command(TXUIScene::BUTTON_DOWN));
}

TEST_F(TXUIListTest, AClassOverrideOutsideTheRecordsClassIsRefused)
{
	// A scene class is a control but no list: the list record stays a list.
	XLListSetup oSetup;
	oSetup.m_strClass = u"UiDriverScene";
	oSetup.m_bMarkers = false;
	TXUIList* pList = Build(oSetup);
	ASSERT_NE(pList, nullptr);
	// The refused override falls back to the record's own class. The 5 that Build put into
	// s_uiItems then has no effect, since only the XLTestList constructor reads it.
	EXPECT_TRUE(pList->IsExactly(&TGetClass(TXUIList)));
	EXPECT_EQ(pList->GetNumItems(), 0u);
}

TEST_F(TXUIListTest, SecondSkinVisualsAreNamedWithTheirPrefixAndShortNamesAreRefused)
{
	struct XLSkinCase
	{
		const char16_t* m_wszVisual;
		bool m_bItems;
	};
	// The first name is the prefix "skin2" followed by a visual's name. "abc" is shorter than the
	// prefix, and "skin2" leaves nothing after it. Both of those must give a list without items.
	const XLSkinCase aXLSkinCases[] = {{u"skin2SecondList", true}, {u"abc", false}, {u"skin2", false}};
	for (const XLSkinCase& rCase : aXLSkinCases) {
		const std::u16string strVisual = rCase.m_wszVisual;
		SCOPED_TRACE(std::string(strVisual.begin(), strVisual.end()));
		m_pDriver.reset();
		m_pDriver = std::make_unique<UiDriver>();
		UiDriver& rDriver = *m_pDriver;
		XLTestList::s_uiItems = 3;
		// The skin holds the visual under its bare name, so the list can find it only by removing
		// the prefix first.
		rDriver.AddSkinVisual(u"SecondList", UiDriver::StandardFrames(),
		                      {rDriver.Control(u"XuiListItem", u"Item", {0.0f, 0.0f, 100.0f, 40.0f}, {},
		                                       {UiDriver::Absent(), UiDriver::Absent()}, {}, UI_SKIN_FILE)});
		UiControlProps oProps;
		oProps.m_strClassOverride = u"XLTestList";
		oProps.m_strVisual = rCase.m_wszVisual;
		rDriver.AddScene(rDriver.Scene(
		    u"Menu", {rDriver.Control(u"XuiList", u"List", {0.0f, 0.0f, 100.0f, 200.0f}, oProps, {UiDriver::Absent()})},
		    u"List"));
		ASSERT_TRUE(rDriver.Load());
		// The same skins again as the second skin.
		ASSERT_TRUE(TXUI::GetSingleton()->LoadSecondSkin("mem:uidriver.vrb", UI_SKIN_FILE.c_str()));
		// Shown only after the second skin is loaded, because the list picks its visual while the
		// scene is being created.
		TXUIScene* pScene = rDriver.Show(u"Menu");
		ASSERT_NE(pScene, nullptr);
		TXUIList* pList = static_cast<TXUIList*>(pScene->FindChildElement(u"List"));
		ASSERT_NE(pList, nullptr);
		EXPECT_EQ(pList->GetItem(0) != nullptr, rCase.m_bItems);
		EXPECT_EQ(pList->IsSecondSkin(), rCase.m_bItems);
	}
}
