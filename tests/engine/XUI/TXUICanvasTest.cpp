// The canvas over writer-built scene files: its timelines drive children of their id that are
// added after creation, and the resource makes canvases from the root record only.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/XUI/TXUICanvas.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUITimeline.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;

namespace {

// An element with the id a child of a scene file would have.
class XCChild : public TXUIElement
{
public:
	explicit XCChild(const TWCHAR* a_wszId) { m_wszId = a_wszId; }
};

// A scene file whose root canvas has the children "Menu" and "Late" and one timeline of
// "Late"'s Width, 0 at frame 0 to 60 at frame 60.
class TXUICanvasTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		VarenFormats::XURBlockSpec oMenu;
		oMenu.m_uiType = m_oTables.String(u"XuiCanvas");
		oMenu.m_vecLevels = {VarenFormats::MakeElementLevel({.m_oId = m_oTables.String(u"Menu")}), {}};

		VarenFormats::XURBlockSpec oRoot;
		oRoot.m_uiType = m_oTables.String(u"XuiCanvas");
		oRoot.m_vecLevels = {VarenFormats::MakeElementLevel({.m_oId = m_oTables.String(u"Root")}), {}};
		oRoot.m_vecChildren.push_back(oMenu);
		oMenu.m_vecLevels[0] = VarenFormats::MakeElementLevel({.m_oId = m_oTables.String(u"Late")});
		oRoot.m_vecChildren.push_back(oMenu);
		VarenFormats::XURTimelineSpec oTimeline;
		oTimeline.m_uiControlled = m_oTables.String(u"Late");
		oTimeline.m_vecProps.push_back({XURXUIElementData::Prop_Width << 8, std::nullopt});
		for (uint32_t uiFrame : {0u, 60u}) {
			VarenFormats::XURKeyframeSpec oKey;
			oKey.m_uiTime = uiFrame;
			oKey.m_oValues.Float(float(uiFrame));
			oTimeline.m_vecKeyframes.push_back(std::move(oKey));
		}
		oRoot.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
		Load(m_oResource, VarenFormats::WriteBlock(oRoot));
	}

	void Load(TXUIResource& a_rResource, const std::vector<uint8_t>& a_rvecBytes)
	{
		ASSERT_TRUE(XURTest::LoadTestTables(a_rResource, m_oTables));
		TXUIReader oReader(a_rvecBytes.data(), TUINT32(a_rvecBytes.size()));
		XURXUIObjectData* pRoot = XURXUIObjectData::ReadBlock(&a_rResource, oReader, TNULL);
		ASSERT_NE(pRoot, nullptr);
		a_rResource.SetRoot(pRoot);
	}

	VarenFormats::XURTables m_oTables;
	TXUIResource m_oResource;
};

TEST_F(TXUICanvasTest, ResourceMakesTheCanvasFromTheRootWithoutChildren)
{
	std::unique_ptr<TXUICanvas> pCanvas(m_oResource.CreateCanvas());
	ASSERT_NE(pCanvas, nullptr);
	EXPECT_EQ(pCanvas->GetClass(), &TGetClass(TXUICanvas));
	EXPECT_EQ(std::u16string(pCanvas->GetID()), u"Root");
	EXPECT_EQ(pCanvas->GetFirstChild(), nullptr);
	EXPECT_EQ(pCanvas->GetTimelineControl()->GetNumTimelines(), 1u);

	// Ticks reach the children only: the canvas's own timelines stay unposed.
	pCanvas->AddChild(new XCChild(u"Late"));
	pCanvas->Tick(0.5f);
	EXPECT_FALSE(pCanvas->GetTimelineControl()->IsPlaying());
	EXPECT_EQ(pCanvas->GetTimelineControl()->GetTime(), -1.0f);
}

TEST_F(TXUICanvasTest, TimelineDrivesTheLastAddedChildOfItsId)
{
	std::unique_ptr<TXUICanvas> pCanvas(m_oResource.CreateCanvas());
	ASSERT_NE(pCanvas, nullptr);
	TXUITimeline* pTimeline = pCanvas->GetTimelineControl()->FindTimeline(u"Late");
	ASSERT_NE(pTimeline, nullptr);
	EXPECT_EQ(pTimeline->GetControlledElement(), nullptr);

	XCChild* pOther = new XCChild(u"Other");
	XCChild* pFirst = new XCChild(u"Late");
	XCChild* pSecond = new XCChild(u"Late");
	pCanvas->AddChild(pOther);
	EXPECT_EQ(pTimeline->GetControlledElement(), nullptr);
	pCanvas->AddChild(pFirst);
	EXPECT_EQ(pTimeline->GetControlledElement(), pFirst);
	pCanvas->GetTimelineControl()->SetTime(0.5f, TFALSE);
	EXPECT_FLOAT_EQ(pFirst->GetWidth(), 30.0f);

	pCanvas->AddChild(pSecond);
	EXPECT_EQ(pTimeline->GetControlledElement(), pSecond);
	pCanvas->GetTimelineControl()->SetTime(0.25f, TFALSE);
	EXPECT_FLOAT_EQ(pSecond->GetWidth(), 15.0f);
	EXPECT_FLOAT_EQ(pFirst->GetWidth(), 30.0f);
	EXPECT_FLOAT_EQ(pOther->GetWidth(), 0.0f);

	// Every child is appended last.
	EXPECT_EQ(pCanvas->GetFirstChild(), pOther);
	EXPECT_EQ(pCanvas->GetNextChild(pFirst), pSecond);
}

TEST_F(TXUICanvasTest, ChildWithoutTheXUIFlagIsAppendedAndDrivesNothing)
{
	TXUICanvas oCanvas;
	T2GUIElement* pPlain = new T2GUIElement;
	VarenTest::AssertCapture oAsserts;
	oCanvas.AddChild(pPlain);
	EXPECT_EQ(oCanvas.GetFirstChild(), pPlain);
	EXPECT_EQ(oAsserts.Count(), 1u);
	EXPECT_TRUE(oAsserts.Saw("FLAGS_XUIELEMENT"));
}

TEST_F(TXUICanvasTest, NoCanvasWithoutARootOrFromARootOfNoRunTimeClass)
{
	TXUIResource oEmpty;
	EXPECT_EQ(oEmpty.CreateCanvas(), nullptr);

	// Records of the test types carry no run-time class: the root cannot stand for an element.
	TXUIResource oClassless;
	{
		XURTest::XURTestRecordClasses oRecords;
		VarenFormats::XURBlockSpec oRoot;
		oRoot.m_uiType = m_oTables.String(u"XuiCanvas");
		oRoot.m_vecLevels = {VarenFormats::MakeElementLevel({})};
		Load(oClassless, VarenFormats::WriteBlock(oRoot));
	}
	EXPECT_EQ(oClassless.CreateCanvas(), nullptr);
}

} // namespace
