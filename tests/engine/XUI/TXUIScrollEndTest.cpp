// The scroll end: its direction from the record (0..3, anything else refused), no keyframe on
// it, and "EndScrolling" asking its list, and only a list, to refresh it.

#include <gtest/gtest.h>

#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIList.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUIScrollEnd.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUIScrollEndData.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using namespace UiTest;

namespace {

// Logs the refreshes its markers ask for.
class TXUIScrollEndTestList : public TXUIList
{
public:
	// The only mark this list leaves is in the driver's log. The suffix appears only when
	// a_bScrolling is true, so an entry of plain "Indicator 1" also shows that the marker passed
	// false.
	void UpdateScrollIndicator(TINT a_iDirection, TBOOL a_bScrolling) override
	{
		UiDriver::Log().push_back("Indicator " + std::to_string(a_iDirection) + (a_bScrolling ? " scrolling" : ""));
	}
};

// A scroll-end block of that Direction, read on its own; null when refused.
XURXUIObjectData* ReadTXUIScrollEndBlock(TXUIResource& a_rResource, uint32_t a_uiDirection)
{
	VarenFormats::XURTables oTables;
	VarenFormats::XURBlockSpec oBlock;
	oBlock.m_uiType = oTables.String(u"XuiScrollEnd");
	VarenFormats::XURLevelSpec oControl{true, 0, 2, {}};
	// The levels run from the base element to the scroll end's own, and Direction is the one
	// property given in that last level.
	oBlock.m_vecLevels = {VarenFormats::MakeElementLevel({}), oControl,
	                      UiDriver::Level({{XURXUIScrollEndData::Prop_Direction, a_uiDirection, 4}})};
	// The type name has to be in the tables before they are loaded, because the block written
	// below refers to it through them.
	if (!XURTest::LoadTestTables(a_rResource, oTables)) return nullptr;
	std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oBlock);
	TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
	XURXUIObjectData* pRecord = XURXUIObjectData::ReadBlock(&a_rResource, oReader, TNULL);
	// A refused block gives no record, so the resource is given no root and the caller sees null.
	if (pRecord != nullptr) a_rResource.SetRoot(pRecord);
	return pRecord;
}

} // namespace

TEST(TXUIScrollEndRecord, DirectionsOutsideTheFourSlotsAreRefused)
{
	struct DirectionCase
	{
		uint32_t m_uiDirection;
		bool m_bLoads;
	};
	// 3 is the last direction taken and 4 the first refused. 0xFFFFFFFF is -1 when read as signed,
	// so a signed check of the upper bound alone would let it through.
	const DirectionCase aTXUIScrollEndDirections[] = {{0, true}, {3, true}, {4, false}, {0xFFFFFFFF, false}};
	for (const DirectionCase& rCase : aTXUIScrollEndDirections) {
		SCOPED_TRACE(rCase.m_uiDirection);
		TXUIResource oResource;
		XURXUIObjectData* pRecord = ReadTXUIScrollEndBlock(oResource, rCase.m_uiDirection);
		ASSERT_EQ(pRecord != nullptr, rCase.m_bLoads);
		if (pRecord == nullptr) continue;
		TXUIScrollEnd oEnd;
		oEnd.Create(&oResource, static_cast<XURXUIElementData*>(pRecord), TTRUE);
		EXPECT_EQ(oEnd.GetDirection(), rCase.m_uiDirection);
		// Direction cannot be keyframed.
		oEnd.ApplyTimelineProp(&oResource, 0, XURXUIScrollEndData::Prop_Direction, 1, 2, 1.0f);
		// The keys 1 and 2 differ from both directions that load, 0 and 3, so a value taken from
		// either key would show here.
		EXPECT_EQ(oEnd.GetDirection(), rCase.m_uiDirection);
	}
}

TEST(TXUIScrollEndTest, EndScrollingRefreshesTheMarkerThroughItsListOnly)
{
	UiDriver oUi;
	oUi.AddScene(oUi.Scene(u"Menu", {}));
	ASSERT_TRUE(oUi.Load());
	TXUIScene* pScene = oUi.Show(u"Menu");
	ASSERT_NE(pScene, nullptr);
	TXUIResource oResource;
	XURXUIObjectData* pRecord = ReadTXUIScrollEndBlock(oResource, TXUIList::SCROLL_DOWN);
	ASSERT_NE(pRecord, nullptr);

	TXUIScrollEndTestList* pList = new (TXUI::s_pHeap) TXUIScrollEndTestList;
	pScene->AddChildTail(pList);
	TXUIScrollEnd* pEnd = new (TXUI::s_pHeap) TXUIScrollEnd;
	pEnd->Create(&oResource, static_cast<XURXUIElementData*>(pRecord), TTRUE);
	pList->AddChildTail(pEnd);
	// Whatever loading, creating and linking logged is dropped, so the log below holds only what
	// the event causes.
	oUi.Log().clear();
	EXPECT_TRUE(pEnd->ProcessEvent(TXUITimelineControl::EVENT_SCROLLEND, TNULL));
	EXPECT_EQ(oUi.Log(), std::vector<std::string>({"Indicator 1"}));

	// Under a scene the marker reports its parent and asks nothing, but the event stops there.
	pEnd->Unlink();
	pScene->AddChildTail(pEnd);
	oUi.Log().clear();
	VarenTest::AssertCapture oCapture;
	EXPECT_TRUE(pEnd->OnScrollEnd());
	EXPECT_TRUE(oCapture.Saw("TXUIList"));
	EXPECT_TRUE(oUi.Log().empty());
	// Unlinking first keeps the scene from holding a pointer to a deleted child. The marker was
	// created from a record of oResource, which is destroyed before oUi, so it is deleted here
	// while both still live.
	pEnd->Unlink();
	delete pEnd;
}
