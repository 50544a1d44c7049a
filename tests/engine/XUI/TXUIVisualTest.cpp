// Skin visuals made by name from a writer-built skin file: their own timelines, the property
// addressing of the visual level, and the hand-down of texts and images to the presenters.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIImagePresenter.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/TXUIVisual.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/XURXUIElementData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;

namespace {

using TXUIVisualTLC = TXUITimelineControl;

// A skin file: visual "Button" holding
//   Frame (image; the visual's timeline runs its Width 0 -> 60 over frames 0..60),
//   Label (text presenter, data 0), Hint (text presenter, data 1), Icon (image presenter,
//   data 0), Inner (visual holding InnerLabel, text presenter, data 0);
// named frames Normal 0 and EndNormal 30 (stop); visual "Plain" with no children or timelines;
// scene "Menu".
class TXUIVisualTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		using namespace VarenFormats;
		XURBlockSpec oButton = Block(u"XuiVisual", u"Button", {});
		oButton.m_vecChildren = {
		    Block(u"XuiImage", u"Frame", {XURLevelSpec{}}),
		    Block(u"XuiTextPresenter", u"Label", {TextLevel(0)}),
		    Block(u"XuiTextPresenter", u"Hint", {TextLevel(1)}),
		    Block(u"XuiImagePresenter", u"Icon", {XURLevelSpec{.m_bPresent = true, .m_uiMask = 2}}),
		    Block(u"XuiVisual", u"Inner", {}),
		};
		oButton.m_vecChildren[3].m_vecLevels[1].m_oValues.U32(0);
		oButton.m_vecChildren[4].m_vecChildren = {Block(u"XuiTextPresenter", u"InnerLabel", {TextLevel(0)})};
		oButton.m_vecNamedFrames = {{m_oTables.String(u"Normal"), 0, TXUIVisualTLC::COMMAND_PLAY, 0},
		                            {m_oTables.String(u"EndNormal"), 30, TXUIVisualTLC::COMMAND_STOP, 0}};
		XURTimelineSpec oTimeline;
		oTimeline.m_uiControlled = m_oTables.String(u"Frame");
		// Object 1 of an image is its element level.
		oTimeline.m_vecProps.push_back({(1u << 16) | (XURXUIElementData::Prop_Width << 8), std::nullopt});
		for (uint32_t uiFrame : {0u, 60u}) {
			XURKeyframeSpec oKey;
			oKey.m_uiTime = uiFrame;
			oKey.m_oValues.Float(float(uiFrame));
			oTimeline.m_vecKeyframes.push_back(std::move(oKey));
		}
		oButton.m_vecTimelines.push_back(WriteTimeline(oTimeline));

		XURBlockSpec oRoot = Block(u"XuiCanvas", u"Skin", {});
		oRoot.m_vecChildren = {oButton, Block(u"XuiVisual", u"Plain", {}), Block(u"XuiCanvas", u"Menu", {})};

		ASSERT_TRUE(XURTest::LoadTestTables(m_oResource, m_oTables));
		const std::vector<uint8_t> vecBytes = WriteBlock(oRoot);
		TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
		XURXUIObjectData* pRoot = XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL);
		ASSERT_NE(pRoot, nullptr);
		m_oResource.SetRoot(pRoot);
		m_pButton.reset(m_oResource.CreateVisual(u"Button"));
		ASSERT_NE(m_pButton, nullptr);
	}

	// A block of the type with the id, the element level and then a_vecLevels (a presence-only
	// level when empty).
	VarenFormats::XURBlockSpec Block(const char16_t* a_wszType, const char16_t* a_wszId,
	                                 std::vector<VarenFormats::XURLevelSpec> a_vecLevels)
	{
		VarenFormats::XURBlockSpec oBlock;
		oBlock.m_uiType = m_oTables.String(a_wszType);
		oBlock.m_vecLevels = {VarenFormats::MakeElementLevel({.m_oId = m_oTables.String(a_wszId)})};
		if (a_vecLevels.empty()) a_vecLevels.push_back({});
		for (VarenFormats::XURLevelSpec& rLevel : a_vecLevels) oBlock.m_vecLevels.push_back(std::move(rLevel));
		return oBlock;
	}

	// A text presenter level with only its DataAssociation.
	static VarenFormats::XURLevelSpec TextLevel(uint32_t a_uiDataIndex)
	{
		VarenFormats::XURLevelSpec oLevel{.m_bPresent = true, .m_uiMask = 1u << 6};
		oLevel.m_oValues.U32(a_uiDataIndex);
		return oLevel;
	}

	TXUIElement* Find(const TWCHAR* a_wszId) const
	{
		for (T2GUIElement* pChild = m_pButton->GetFirstChild(); pChild != TNULL; pChild = m_pButton->GetNextChild(pChild)) {
			TXUIElement* pElement = static_cast<TXUIElement*>(pChild);
			if (std::u16string(pElement->GetID()) == a_wszId) return pElement;
		}
		return nullptr;
	}
	TXUITextPresenter* Text(const TWCHAR* a_wszId) const { return static_cast<TXUITextPresenter*>(Find(a_wszId)); }
	TXUITextPresenter* InnerLabel() const
	{
		return static_cast<TXUITextPresenter*>(Find(u"Inner")->GetFirstChild());
	}

	VarenFormats::XURTables m_oTables;
	TXUIResource m_oResource;
	std::unique_ptr<TXUIVisual> m_pButton;
};

TEST_F(TXUIVisualTest, ResourceMakesVisualsByNameWithoutLoadOrderNumbers)
{
	EXPECT_EQ(m_pButton->GetClass(), &TGetClass(TXUIVisual));
	EXPECT_EQ(TXUIElement::s_iGenerateUIDs, 0);
	ASSERT_NE(Find(u"Label"), nullptr);
	EXPECT_EQ(Find(u"Label")->GetUID(), -1);
	EXPECT_TRUE(Find(u"Inner")->IsVisual());
	EXPECT_EQ(Text(u"Hint")->GetDataIndex(), 1u);

	EXPECT_EQ(m_oResource.CreateVisual(u"Missing"), nullptr);
	EXPECT_EQ(m_oResource.CreateVisual(nullptr), nullptr);
	// A root child of another type is no visual, whatever its name.
	EXPECT_EQ(m_oResource.CreateVisual(u"Menu"), nullptr);
}

TEST_F(TXUIVisualTest, PlaysItsWholeTimelineFromCreationAndTicksItsChildren)
{
	TXUIElement* pFrame = Find(u"Frame");
	ASSERT_NE(pFrame, nullptr);
	EXPECT_TRUE(m_pButton->GetTimelineControl()->IsPlaying());
	EXPECT_EQ(m_pButton->GetTimelineControl()->GetNumTimelines(), 1u);
	m_pButton->Tick(0.25f);
	EXPECT_NEAR(pFrame->GetWidth(), 15.0f, 0.01f);

	EXPECT_FLOAT_EQ(m_pButton->GetNamedFrameTime(u"EndNormal"), 0.5f);
	EXPECT_FLOAT_EQ(m_pButton->GetNamedFrameTime(u"Focus"), -1.0f);
	m_pButton->StopTimeline();
	EXPECT_FALSE(m_pButton->GetTimelineControl()->IsPlaying());
	m_pButton->SetTime(0.75f);
	EXPECT_NEAR(pFrame->GetWidth(), 45.0f, 0.01f);

	// A visual without timelines starts an empty control to no effect.
	std::unique_ptr<TXUIVisual> pPlain(m_oResource.CreateVisual(u"Plain"));
	ASSERT_NE(pPlain, nullptr);
	EXPECT_EQ(pPlain->GetTimelineControl()->GetNumTimelines(), 0u);
	const float fWidth = pPlain->GetWidth();
	pPlain->Tick(1.0f);
	EXPECT_EQ(pPlain->GetWidth(), fWidth);
}

TEST_F(TXUIVisualTest, NamedRangesPlayOnTheVisualsOwnTimeline)
{
	TXUITimelineControl* pControl = m_pButton->GetTimelineControl();
	m_pButton->PlayNamedFrameRange(TXUIVisualTLC::FRAME_NORMAL, TXUIVisualTLC::FRAME_ENDNORMAL);
	ASSERT_NE(pControl->GetEndFrame(), nullptr);
	EXPECT_EQ(std::u16string(pControl->GetEndFrame()->m_wszName), u"EndNormal");
	m_pButton->StopTimeline();
	m_pButton->PlayNamedFrameRangeByName(u"Normal", u"EndNormal");
	EXPECT_TRUE(pControl->IsPlaying());
	ASSERT_NE(pControl->GetEndFrame(), nullptr);
	EXPECT_EQ(std::u16string(pControl->GetEndFrame()->m_wszName), u"EndNormal");
}

TEST_F(TXUIVisualTest, ValuesForTheVisualLevelAreDroppedAndHigherObjectsShiftDown)
{
	m_pButton->SetWidth(10.0f);
	m_pButton->ApplyTimelineFloatProp(&m_oResource, 0, XURXUIElementData::Prop_Width, 40.0f, 40.0f, 1.0f);
	EXPECT_FLOAT_EQ(m_pButton->GetWidth(), 10.0f);
	m_pButton->ApplyTimelineFloatProp(&m_oResource, 1, XURXUIElementData::Prop_Width, 40.0f, 40.0f, 1.0f);
	EXPECT_FLOAT_EQ(m_pButton->GetWidth(), 40.0f);
	m_pButton->SetOpacity(1.0f);
	m_pButton->ApplyTimelineProp(&m_oResource, 0, XURXUIElementData::Prop_Show, 0, 0, 1.0f);
	EXPECT_TRUE(m_pButton->IsVisible());
	m_pButton->ApplyTimelineProp(&m_oResource, 1, XURXUIElementData::Prop_Show, 0, 0, 1.0f);
	EXPECT_FALSE(m_pButton->IsVisible());
}

TEST_F(TXUIVisualTest, PresentersShowTheirDataIndexAndNestedVisualsFollow)
{
	TXUITextPresenter* pLabel = Text(u"Label");
	TXUITextPresenter* pHint = Text(u"Hint");
	TXUIImagePresenter* pIcon = static_cast<TXUIImagePresenter*>(Find(u"Icon"));
	TXUITextPresenter* pInner = InnerLabel();

	m_pButton->SetPresenters(u"Play", u"UI\\Buttons\\A.tga", 0, 0, 2);
	EXPECT_EQ(std::u16string(pLabel->GetText()), u"Play");
	EXPECT_EQ(pLabel->GetVisibleChars(), 2);
	EXPECT_EQ(std::u16string(pInner->GetText()), u"Play");
	EXPECT_TRUE(pLabel->IsVisible() && pInner->IsVisible() && pIcon->IsVisible());
	EXPECT_FALSE(pHint->IsVisible());

	// A null text hides every text presenter, nested ones included; a null image every image one.
	m_pButton->SetPresenters(nullptr, nullptr, 0, 0, -1);
	EXPECT_FALSE(pLabel->IsVisible() || pInner->IsVisible() || pHint->IsVisible() || pIcon->IsVisible());

	// Text presenters of one index: a null text changes nothing, the others are left alone.
	m_pButton->SetTextPresenters(u"Hint", 1, -1);
	EXPECT_TRUE(pHint->IsVisible());
	EXPECT_EQ(std::u16string(pHint->GetText()), u"Hint");
	EXPECT_FALSE(pLabel->IsVisible());
	m_pButton->SetTextPresenters(nullptr, 1, -1);
	EXPECT_TRUE(pHint->IsVisible());
	EXPECT_EQ(std::u16string(pHint->GetText()), u"Hint");

	// Colour data reaches the presenters of the index, nested ones included, without showing them.
	const TUINT8 aIndices[] = {0, 1};
	TUINT32 aColours[] = {0, 0xFFFF0000};
	m_pButton->SetTextPresenterData(aIndices, aColours, 0);
	EXPECT_FALSE(pLabel->IsVisible() || pInner->IsVisible());
	EXPECT_TRUE(pHint->IsVisible());

	m_pButton->SetImagePresenters(u"UI\\Buttons\\A.tga", 0);
	EXPECT_TRUE(pIcon->IsVisible());
	m_pButton->SetImagePresenters(u"UI\\Buttons\\A.tga", 3);
	EXPECT_FALSE(pIcon->IsVisible());
}

// Through the XUI system with a common skin: a control's visual, and a scene's TransTo visual
// "Fade" of frames 0..60 that holds the scene's transition until it ends.
TEST(TXUIVisualSkinTest, ControlsWearSkinVisualsThatShowTheirText)
{
	UiTest::UiDriver oUi;
	VarenFormats::XURLevelSpec oCaption{.m_bPresent = true, .m_uiMask = 1u << 6};
	oCaption.m_oValues.U32(0);
	oUi.AddSkinVisual(u"Box", UiTest::UiDriver::StandardFrames(),
	                  {oUi.Element(u"XuiTextPresenter", u"Caption", {}, {oCaption}, {}, UiTest::UI_SKIN_FILE)});
	oUi.AddScene(oUi.Scene(u"Menu", {oUi.Control(u"XuiControl", u"Ok", {}, {.m_strVisual = u"Box", .m_strText = u"Go"})}));
	ASSERT_TRUE(oUi.Load());
	ASSERT_NE(oUi.Show(u"Menu"), nullptr);

	TXUIControl* pOk = oUi.Get<TXUIControl>(u"Menu\\Ok");
	ASSERT_NE(pOk, nullptr);
	ASSERT_NE(pOk->GetVisual(), nullptr);
	ASSERT_TRUE(pOk->GetVisual()->IsA(&TGetClass(TXUIVisual)));
	EXPECT_EQ(std::u16string(pOk->GetVisual()->GetID()), u"Box");
	TXUIElement* pVisual = pOk->GetVisual();
	const TXUITextPresenter* pCaption = static_cast<TXUITextPresenter*>(pVisual->GetNextChild(pVisual->GetFirstChild()));
	ASSERT_NE(pCaption->GetText(), nullptr);
	EXPECT_EQ(std::u16string(pCaption->GetText()), u"Go");
	EXPECT_TRUE(pCaption->IsVisible());
}

TEST(TXUIVisualSkinTest, SceneTransitionWaitsForItsVisualBoundToTheScene)
{
	UiTest::UiDriver oUi;
	oUi.AddSkinVisual(u"Fade", {{u"Begin", 0}, {u"Finish", 60}});
	VarenFormats::XURBlockSpec oScene = oUi.Scene(u"Menu", {});
	oScene.m_vecLevels.back() = UiTest::UiDriver::Level({{XURXUISceneData::Prop_TransTo, oUi.S(u"Fade"), 2}});
	oUi.AddScene(oScene);
	ASSERT_TRUE(oUi.Load());

	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pScene = pXUI->CreateScene(oUi.Resource(), u"Menu", TFALSE);
	ASSERT_NE(pScene, nullptr);
	TXUIElement* pFade = pScene->GetTransitionVisual(TXUIScene::TRANSITION_TO);
	ASSERT_NE(pFade, nullptr);
	ASSERT_TRUE(pFade->IsA(&TGetClass(TXUIVisual)));
	const TXUITimelineControl* pTimeline = static_cast<TXUIVisual*>(pFade)->GetTimelineControl();
	EXPECT_EQ(pTimeline->GetBoundElement(), pScene);

	pXUI->PushScene(TNULL, pScene);
	EXPECT_FALSE(pTimeline->GetWrap());
	oUi.Tick(30);
	EXPECT_NE(pXUI->GetActiveScene(), pScene);
	EXPECT_TRUE(pTimeline->IsPlaying());
	oUi.Tick(60);
	EXPECT_EQ(pXUI->GetActiveScene(), pScene);
	EXPECT_FALSE(pTimeline->IsPlaying());
}

} // namespace
