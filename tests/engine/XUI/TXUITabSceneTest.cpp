// The tab scene in a shown scene, driven by UI commands: which page left and right switch to
// (with and without wrap), the named range a switch plays and the commands it swallows until
// the range's end frame, vertical tabs and other commands reaching the page, the tab level of
// the record, pages and counts from a bad file, a switch whose end frame never comes, and two
// tab scenes switching at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITabScene.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUITabSceneData.h"
#include "tests/engine/XUI/TabSceneTestFile.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tests/support/LogCapture.h"

using namespace Varen;
using TabSceneTest::TabSceneBlock;
using TabSceneTest::TabSceneSpec;
using UiTest::UiDriver;

namespace {

// Frames a switch range of TabSceneBlock lasts, and one more.
constexpr int kTabSwitchFrames = 7;

// Loads a host scene with one or more tab scenes through the driver, shows it and lets the tests
// steer it by commands and ticks. A fixture holds one driver, so tests that need a fresh scene
// file for each case use their own driver instead.
class TXUITabSceneTest : public testing::Test
{
protected:
	// Shows a host scene holding the tab scenes; the first is returned.
	TXUITabScene* ShowTabs(const std::vector<TabSceneSpec>& a_rvecSpecs)
	{
		// The order is fixed: the blocks are built first, the host scene is added, then the file
		// is loaded and the host shown. A failure in the last two gives null, so callers check the
		// result before using it. The list must not be empty, as its first entry names the scene
		// returned.
		std::vector<VarenFormats::XURBlockSpec> vecChildren;
		for (const TabSceneSpec& rSpec : a_rvecSpecs) vecChildren.push_back(TabSceneBlock(m_oDriver, rSpec));
		m_oDriver.AddScene(m_oDriver.Scene(u"Host", std::move(vecChildren)));
		if (!m_oDriver.Load() || m_oDriver.Show(u"Host") == nullptr) return nullptr;
		return m_oDriver.Get<TXUITabScene>(a_rvecSpecs.front().m_strId);
	}

	// Makes a string of the name so that tests compare its text. It is empty while no switch is
	// pending.
	static std::u16string EndName(TXUITabScene* a_pTabs) { return a_pTabs->GetPendingEndName(); }

	// Declared before the driver, so it is already capturing when the driver is built and still
	// there when the driver is destroyed.
	VarenTest::LogCapture m_oLog;
	UiDriver m_oDriver;
};

TEST_F(TXUITabSceneTest, RightPlaysTheSwitchRangeAndSwallowsCommandsUntilItsEnd)
{
	TXUITabScene* pTabs = ShowTabs({TabSceneSpec{}});
	ASSERT_NE(pTabs, nullptr);
	ASSERT_EQ(pTabs->GetNumTabs(), 3u);
	EXPECT_EQ(pTabs->GetCurrentTab(), 0u);
	// At first the focus is the page itself; after a switch it is the item inside the page, as
	// checked further down.
	EXPECT_EQ(pTabs->GetFocusElement(0), pTabs->GetTab(0));
	// All pages are visible at once, so the visible flag does not tell which page is current.
	for (TUINT32 i = 0; i < 3; ++i) EXPECT_TRUE(pTabs->GetTab(i)->IsVisible());

	// Left on the first page without wrap: taken, nothing moves.
	EXPECT_TRUE(m_oDriver.Command(TXUIScene::BUTTON_LEFT));
	// The command counts as handled even though there is no page to go to.
	EXPECT_FALSE(pTabs->IsSwitching());
	EXPECT_EQ(pTabs->GetCurrentTab(), 0u);

	EXPECT_TRUE(m_oDriver.Command(TXUIScene::BUTTON_RIGHT));
	EXPECT_TRUE(pTabs->IsSwitching());
	// The current page changes when the switch starts, not when it ends. Names count pages from 1
	// while indices count from 0, so going from index 0 to 1 waits for "1To2End".
	EXPECT_EQ(pTabs->GetCurrentTab(), 1u);
	EXPECT_EQ(EndName(pTabs), u"1To2End");
	ASSERT_NE(pTabs->GetTimelineControl()->GetEndFrame(), nullptr);
	EXPECT_EQ(std::u16string(pTabs->GetTimelineControl()->GetEndFrame()->m_wszName), u"1To2End");
	// During the range no element has the focus; it is given to the new page at the end.
	EXPECT_EQ(pTabs->GetFocusElement(0), nullptr);

	// Swallowed while the range plays, whatever the command.
	for (int iCommand : {TXUIScene::BUTTON_RIGHT, TXUIScene::BUTTON_LEFT, TXUIScene::BUTTON_ACCEPT}) {
		// True although nothing happens: the tab scene takes the command so that nothing else
		// reacts to it in the middle of a switch.
		EXPECT_TRUE(m_oDriver.Command(iCommand));
		EXPECT_EQ(pTabs->GetCurrentTab(), 1u);
	}
	// A named frame that is not the pending end is no end.
	pTabs->ProcessEvent(TXUITimelineControl::EVENT_NAMEDFRAME, u"2To3End");
	EXPECT_TRUE(pTabs->IsSwitching());

	// Covers the whole range and one frame more, so that the end frame has surely been passed.
	m_oDriver.Tick(kTabSwitchFrames);
	EXPECT_FALSE(pTabs->IsSwitching());
	EXPECT_EQ(pTabs->GetState(), TXUIElement::STATE_FOCUSED);
	EXPECT_EQ(pTabs->GetFocusElement(0), pTabs->GetTab(1)->GetFocusElement(0));
	EXPECT_EQ(pTabs->GetFocusElement(0), m_oDriver.Find(u"Item2"));

	EXPECT_TRUE(m_oDriver.Command(TXUIScene::BUTTON_RIGHT));
	EXPECT_EQ(EndName(pTabs), u"2To3End");
	EXPECT_EQ(pTabs->GetCurrentTab(), 2u);
}

TEST_F(TXUITabSceneTest, LeftAndRightPickTheNextPageByWrap)
{
	// One tab scene: its wrap flag and first page, the command it gets, and the page and end name
	// expected.
	struct TabSceneWrapCase
	{
		bool m_bWrap;
		uint32_t m_uiDefault;
		int m_iCommand;
		TUINT32 m_uiNext;
		std::u16string m_strEnd; // empty: no switch
	};
	// With three pages and wrap, right from index 2 leads to 0 and waits for "3To1End", and left
	// from 0 leads to 2 with "1To3End". Without wrap both ends stay where they are.
	const TabSceneWrapCase aCases[] = {
	    {false, 0, TXUIScene::BUTTON_RIGHT, 1, u"1To2End"}, {false, 1, TXUIScene::BUTTON_LEFT, 0, u"2To1End"},
	    {false, 2, TXUIScene::BUTTON_RIGHT, 2, u""},        {false, 0, TXUIScene::BUTTON_LEFT, 0, u""},
	    {true, 2, TXUIScene::BUTTON_RIGHT, 0, u"3To1End"},  {true, 0, TXUIScene::BUTTON_LEFT, 2, u"1To3End"},
	};
	// All cases share one host scene, so several switches run at the same time in the ticks below.
	TXUITabScene* apTabs[std::size(aCases)] = {};
	std::vector<TabSceneSpec> vecSpecs;
	for (size_t i = 0; i < std::size(aCases); ++i) {
		TabSceneSpec oSpec;
		oSpec.m_strId = u"Tabs" + TabSceneTest::TabSceneNumber(int(i));
		oSpec.m_bWrap = aCases[i].m_bWrap;
		oSpec.m_oDefaultTab = aCases[i].m_uiDefault;
		vecSpecs.push_back(oSpec);
	}
	ASSERT_NE(ShowTabs(vecSpecs), nullptr);
	for (size_t i = 0; i < std::size(aCases); ++i) {
		SCOPED_TRACE(i);
		apTabs[i] = m_oDriver.Get<TXUITabScene>(vecSpecs[i].m_strId);
		ASSERT_NE(apTabs[i], nullptr);
		EXPECT_EQ(apTabs[i]->GetCurrentTab(), aCases[i].m_uiDefault);
		// Called on the tab scene directly, because a command through the driver follows the focus
		// and could not address each of the six in turn.
		EXPECT_TRUE(apTabs[i]->HandleButtonDown(aCases[i].m_iCommand, 0));
		EXPECT_EQ(apTabs[i]->GetCurrentTab(), aCases[i].m_uiNext);
		// A switch runs exactly when an end name is expected; at an end without wrap neither is
		// there.
		EXPECT_EQ(apTabs[i]->IsSwitching(), !aCases[i].m_strEnd.empty());
		EXPECT_EQ(EndName(apTabs[i]), aCases[i].m_strEnd);
	}
	// Each scene keeps its own pending end: every switch ends on its own frame.
	m_oDriver.Tick(kTabSwitchFrames);
	for (TXUITabScene* pTabs : apTabs) EXPECT_FALSE(pTabs->IsSwitching());
	// Another controller than the default one is not taken.
	EXPECT_FALSE(apTabs[0]->HandleButtonDown(TXUIScene::BUTTON_LEFT, 1));
}

TEST(TXUITabScenePageTest, OtherCommandsAndVerticalTabsGoToTheCurrentPageFirst)
{
	VarenTest::LogCapture oQuiet;
	struct TabSceneNavCase
	{
		bool m_bVertical;
		int m_iCommand;
		int m_iLink; // direction of Item1's link to Other
	};
	const TabSceneNavCase aCases[] = {
	    {false, TXUIScene::BUTTON_UP, 2},   {false, TXUIScene::BUTTON_DOWN, 3},
	    {true, TXUIScene::BUTTON_LEFT, 0},  {true, TXUIScene::BUTTON_RIGHT, 1},
	};
	for (const TabSceneNavCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iCommand);
		// A new driver for each case, since the command moves the focus within the page.
		UiDriver oDriver;
		UiTest::UiControlProps oLinked;
		// The order matches m_iLink: 0 left, 1 right, 2 up, 3 down. The pointers lead into
		// oLinked, so the link is set before the control is built from it.
		std::u16string* apLinks[] = {&oLinked.m_strNavLeft, &oLinked.m_strNavRight, &oLinked.m_strNavUp,
		                             &oLinked.m_strNavDown};
		*apLinks[rCase.m_iLink] = u"Other";
		TabSceneSpec oSpec;
		oSpec.m_bVerticalTabs = rCase.m_bVertical;
		// Key 1 is the first page, counted as in the file. Item1 carries the single link, while
		// Other has none, so the same command works once and then finds nowhere to go.
		oSpec.m_mapPageChildren[1] = {oDriver.Control(u"XuiControl", u"Item1", {0.0f, 0.0f, 50.0f, 20.0f}, oLinked),
		                              oDriver.Control(u"XuiControl", u"Other", {0.0f, 30.0f, 50.0f, 20.0f})};
		oDriver.AddScene(oDriver.Scene(u"Host", {TabSceneBlock(oDriver, oSpec)}));
		ASSERT_TRUE(oDriver.Load());
		ASSERT_NE(oDriver.Show(u"Host"), nullptr);
		TXUITabScene* pTabs = oDriver.Get<TXUITabScene>(u"Tabs");
		ASSERT_NE(pTabs, nullptr);

		EXPECT_TRUE(oDriver.Command(rCase.m_iCommand));
		EXPECT_FALSE(pTabs->IsSwitching());
		EXPECT_EQ(pTabs->GetCurrentTab(), 0u);
		// The focus moved inside the page, which shows that the page got the command before any
		// page switch was considered.
		EXPECT_EQ(pTabs->GetTab(0)->GetFocusElement(0), oDriver.Find(u"Other"));
		// Without a link on the page the command is not taken, and pages still do not switch.
		EXPECT_FALSE(oDriver.Command(rCase.m_iCommand));
		EXPECT_FALSE(pTabs->IsSwitching());
	}
}

TEST_F(TXUITabSceneTest, RecordReadsTheTabLevelAndAnimatesNoneOfIt)
{
	TabSceneSpec oSpec;
	oSpec.m_oDefaultTab = 1;
	oSpec.m_bWrap = true;
	TXUITabScene* pTabs = ShowTabs({oSpec});
	ASSERT_NE(pTabs, nullptr);
	const auto* pRecord = static_cast<const XURXUITabSceneData*>(pTabs->GetObjectData());
	// The cast above is unchecked; this assertion stops the test before the fields are read if the
	// record is of another type.
	ASSERT_EQ(pRecord->GetTypeInfo(), &XURXUITabSceneData::ms_oTypeInfo);
	EXPECT_EQ(pRecord->GetTypeInfo()->m_pBaseTypeInfo, &XURXUISceneData::ms_oTypeInfo);
	EXPECT_EQ(pRecord->m_uiTabCount, 3u);
	EXPECT_EQ(pRecord->m_uiDefaultTab, 1u);
	EXPECT_TRUE(pRecord->m_bWrap);
	EXPECT_FALSE(pRecord->m_bVerticalTabs);
	EXPECT_TRUE(pTabs->IsWrap());
	EXPECT_EQ(pTabs->GetCurrentTab(), 1u);

	// A property name, the level and number it must translate to, and its size in bytes. Level 0
	// is the tab scene's own record, level 1 the scene record it builds on.
	struct TabScenePropCase
	{
		const char* m_szName;
		TUINT32 m_uiObject;
		TUINT32 m_uiProp;
		TUINT32 m_uiSize;
	};
	const TabScenePropCase aCases[] = {
	    {"TabCount", 0, 0, 4},      {"Wrap", 0, 1, 1},    {"UserInterrupt", 0, 2, 1},
	    {"VerticalTabs", 0, 3, 1},  {"NoAutoHide", 0, 4, 1}, {"DefaultTab", 0, 5, 4},
	    {"DefaultFocus", 1, 0, 2},
	};
	for (const TabScenePropCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		TUINT32 uiObject = 0, uiProp = 0;
		ASSERT_TRUE(pRecord->TranslateTimelineProp(rCase.m_szName, uiObject, uiProp));
		EXPECT_EQ(uiObject, rCase.m_uiObject);
		EXPECT_EQ(uiProp, rCase.m_uiProp);
		EXPECT_TRUE(pRecord->ValidateTimelineProp(uiObject, uiProp));
		EXPECT_EQ(pRecord->GetTimelinePropSize(uiObject, uiProp), rCase.m_uiSize);
		EXPECT_FALSE(pRecord->IsFloatTimelineProp(uiObject, uiProp));
	}
	// The tab level has six properties, numbered 0 to 5, so 6 is the first invalid number.
	EXPECT_FALSE(pRecord->ValidateTimelineProp(0, 6));

	// Keys on the tab level change nothing.
	pTabs->ApplyTimelineProp(nullptr, 0, XURXUITabSceneData::Prop_Wrap, 0, 0, 1.0f);
	// The current page must stay at 1 even though a key addresses the property it was first taken
	// from.
	pTabs->ApplyTimelineProp(nullptr, 0, XURXUITabSceneData::Prop_DefaultTab, 0, 0, 1.0f);
	EXPECT_TRUE(pTabs->IsWrap());
	EXPECT_EQ(pTabs->GetCurrentTab(), 1u);
}

// Each case is a file whose page count, first page and pages do not fit together; none of them may
// lead to an index outside the pages.
TEST(TXUITabScenePageTest, BadCountsDefaultsAndMissingPagesStayInsideThePages)
{
	VarenTest::LogCapture oLog;
	struct TabSceneBadCase
	{
		const char* m_szName;
		uint32_t m_uiCount;
		uint32_t m_uiDefault;
		std::vector<int> m_vecPages;
		TUINT32 m_uiTabs;
		TUINT32 m_uiCurrent;
		TUINT32 m_uiAfterRight; // the current page after one right
	};
	// A first page of 7 with three pages becomes index 2, where right has nowhere to go. A missing
	// page keeps its index but is skipped: from 0, right leads to 2. A current page may itself be
	// missing and can still be left. A count of 1000 is cut to MAX_TABS.
	const TabSceneBadCase aCases[] = {
	    {"default past the pages", 3, 7, {1, 2, 3}, 3, 2, 2},
	    {"a missing middle page", 3, 0, {1, 3}, 3, 0, 2},
	    {"a missing current page", 3, 1, {1, 3}, 3, 1, 2},
	    {"more pages than the cap", 1000, 0, {1, 2, 3}, TXUITabScene::MAX_TABS, 0, 1},
	    {"no pages at all", 0, 0, {}, 0, 0, 0},
	};
	for (const TabSceneBadCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		UiDriver oDriver;
		TabSceneSpec oSpec;
		oSpec.m_oTabCount = rCase.m_uiCount;
		oSpec.m_oDefaultTab = rCase.m_uiDefault;
		oSpec.m_vecPages = rCase.m_vecPages;
		oDriver.AddScene(oDriver.Scene(u"Host", {TabSceneBlock(oDriver, oSpec)}));
		ASSERT_TRUE(oDriver.Load());
		ASSERT_NE(oDriver.Show(u"Host"), nullptr);
		TXUITabScene* pTabs = oDriver.Get<TXUITabScene>(u"Tabs");
		ASSERT_NE(pTabs, nullptr);
		EXPECT_EQ(pTabs->GetNumTabs(), rCase.m_uiTabs);
		EXPECT_EQ(pTabs->GetCurrentTab(), rCase.m_uiCurrent);
		for (TUINT32 i = 0; i < pTabs->GetNumTabs(); ++i) {
			// Index i stands for page i + 1 of the file. With the capped count, the indices from 3
			// upwards have no page and must give null.
			const bool bInFile = std::find(rCase.m_vecPages.begin(), rCase.m_vecPages.end(), int(i + 1)) !=
			                     rCase.m_vecPages.end();
			EXPECT_EQ(pTabs->GetTab(i) != nullptr, bInFile) << i;
		}
		// An index equal to the count gives null too; without any pages this asks for index 0.
		EXPECT_EQ(pTabs->GetTab(pTabs->GetNumTabs()), nullptr);

		// The result is not compared, since the cases include ones with no page to go to; the page
		// reached is what counts.
		pTabs->HandleButtonDown(TXUIScene::BUTTON_RIGHT, 0);
		EXPECT_EQ(pTabs->GetCurrentTab(), rCase.m_uiAfterRight);
		oDriver.Tick(kTabSwitchFrames);
		EXPECT_FALSE(pTabs->IsSwitching());
		// Further commands on the page reached, or on none, must be handled without a page behind
		// them.
		for (int iCommand : {TXUIScene::BUTTON_LEFT, TXUIScene::BUTTON_UP, TXUIScene::BUTTON_ACCEPT})
			oDriver.Command(iCommand);
		EXPECT_LT(pTabs->GetCurrentTab(), TXUITabScene::MAX_TABS);
	}
	EXPECT_TRUE(oLog.Saw("tab scene"));
}

TEST_F(TXUITabSceneTest, ASwitchWithoutItsEndFrameEndsAfterTheTimeout)
{
	TabSceneSpec oSpec;
	// The switch ranges have no end frames, so no event can end a switch and only the timeout is
	// left.
	oSpec.m_bEndFrames = false;
	TXUITabScene* pTabs = ShowTabs({oSpec});
	ASSERT_NE(pTabs, nullptr);
	ASSERT_TRUE(m_oDriver.Command(TXUIScene::BUTTON_RIGHT));
	// Stops a tenth of a second short of the timeout; the 0.2 below then go a tenth beyond it.
	m_oDriver.TickSeconds(TXUITabScene::SWITCH_TIMEOUT - 0.1f);
	EXPECT_TRUE(pTabs->IsSwitching());
	EXPECT_TRUE(m_oDriver.Command(TXUIScene::BUTTON_RIGHT));
	// The second right was swallowed as in a normal switch, or the page would be 2 by now.
	EXPECT_EQ(pTabs->GetCurrentTab(), 1u);

	m_oDriver.TickSeconds(0.2f);
	EXPECT_FALSE(pTabs->IsSwitching());
	// The timeout finishes the switch as the end frame would, including the focus on the new
	// page's item. The log names the frame that did not come.
	EXPECT_EQ(pTabs->GetFocusElement(0), m_oDriver.Find(u"Item2"));
	EXPECT_TRUE(m_oLog.Saw("1To2End"));
	EXPECT_TRUE(m_oDriver.Command(TXUIScene::BUTTON_RIGHT));
	EXPECT_EQ(pTabs->GetCurrentTab(), 2u);
}

TEST_F(TXUITabSceneTest, PointerHitsReachOnlyTheCurrentPage)
{
	TXUITabScene* pTabs = ShowTabs({TabSceneSpec{}});
	ASSERT_NE(pTabs, nullptr);
	// Every page holds its item at the same place; the last page draws on top.
	const TVector2 vPoint(5.0f, 5.0f);
	EXPECT_EQ(pTabs->GetElementAt(vPoint, TVector2(1.0f, 1.0f), 0), m_oDriver.Find(u"Item1"));
	pTabs->HandleButtonDown(TXUIScene::BUTTON_RIGHT, 0);
	m_oDriver.Tick(kTabSwitchFrames);
	// The same point now finds the second item, so the hit test follows the current page and not
	// the drawing order.
	EXPECT_EQ(pTabs->GetElementAt(vPoint, TVector2(1.0f, 1.0f), 0), m_oDriver.Find(u"Item2"));
	pTabs->SetVisible(TFALSE);
	// A hidden tab scene gives no hit at all, not even for its current page.
	EXPECT_EQ(pTabs->GetElementAt(vPoint, TVector2(1.0f, 1.0f), 0), nullptr);
}

} // namespace
