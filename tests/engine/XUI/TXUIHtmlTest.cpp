// The HTML elements made from writer-built scene files: their records keep one value, their
// timeline keys of it change nothing, and they draw nothing of the content they name.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIHtml.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUIHtmlData.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;

namespace {

// One-byte-mask level whose bit 0 holds a value of that byte width.
VarenFormats::XURLevelSpec TXUIHtmlLevel(uint32_t a_uiValue, uint32_t a_uiSize)
{
	VarenFormats::XURLevelSpec oLevel;
	oLevel.m_bPresent = true;
	// Bit 0 announces the single value written below. A set bit without its value would leave the
	// reader short of bytes.
	oLevel.m_uiMask = 1;
	// The cast keeps the low 16 bits, enough for a string index. A size other than 2 is written as
	// four bytes.
	if (a_uiSize == 2) oLevel.m_oValues.U16(uint16_t(a_uiValue));
	else oLevel.m_oValues.U32(a_uiValue);
	return oLevel;
}

// The scene "Page" of 200 x 100 elements: the HTML element "Body" whose Text names a string,
// the presenter "Data" (DataAssociation 7) and the control "Box" (value 9), with timelines of
// the presenter's DataAssociation and Width and of the element's Text.
class TXUIHtmlTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The GUI root is opened first because the renderer is set on its instance. TearDown
		// undoes these steps in the opposite order.
		T2GUI::Open(nullptr);
		T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		TXUI::CreateSingleton();

		m_uiHello = m_oTables.String(u"<b>Hello</b>");
		// Own levels follow the element level that Block puts first, going from base to derived.
		// That is why "Box" has an empty control level ahead of the level with its value 9.
		VarenFormats::XURBlockSpec oScene = Block(u"XuiScene", u"Page", {{}, {}});
		oScene.m_vecChildren = {Block(u"XuiHtmlElement", u"Body", {TXUIHtmlLevel(m_uiHello, 2)}),
		                        Block(u"XuiHtmlPresenter", u"Data", {TXUIHtmlLevel(7, 4)}),
		                        Block(u"XuiHtmlControl", u"Box", {{}, TXUIHtmlLevel(9, 4)})};
		// The widths given here match what the records answer for these properties: 4 bytes for
		// DataAssociation, 2 for Text, and floats for Width. The Text keys go from the string's
		// index to 0.
		oScene.m_vecTimelines = {Timeline(u"Data", 0, 0, {1, 5}, 4), Timeline(u"Data", 1, XURXUIElementData::Prop_Width, {0, 100}, 0),
		                         Timeline(u"Body", 0, 0, {m_uiHello, 0}, 2)};
		VarenFormats::XURBlockSpec oRoot = Block(u"XuiCanvas", u"", {{}});
		oRoot.m_vecChildren.push_back(oScene);

		// Block and Timeline add strings to the table as they run, so the table is loaded into the
		// resource after the last of them. Loaded earlier, it would lack the names the blocks
		// refer to by index.
		ASSERT_TRUE(XURTest::LoadTestTables(m_oResource, m_oTables));
		const std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oRoot);
		TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
		XURXUIObjectData* pRoot = XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL);
		// A fatal failure here ends SetUp and keeps the test body from running, but TearDown still
		// runs. It must therefore cope with a scene that was not made.
		ASSERT_NE(pRoot, nullptr);
		m_oResource.SetRoot(pRoot);
		m_pScene.reset(m_oResource.CreateScene(u"Page"));
		ASSERT_NE(m_pScene, nullptr);
	}

	void TearDown() override
	{
		// The scene goes before the resource it was created from, and both go while the TXUI
		// singleton still exists.
		m_pScene.reset();
		m_oResource.Release();
		TXUI::DestroySingleton();
		// The renderer is a member of the fixture, so its address is taken back before the GUI
		// root closes.
		T2GUI::GetInstance()->SetRenderer(nullptr);
		T2GUI::Close();
	}

	VarenFormats::XURBlockSpec Block(const std::u16string& a_strType, const std::u16string& a_strId,
	                                 std::vector<VarenFormats::XURLevelSpec> a_vecOwnLevels)
	{
		VarenFormats::XURBlockSpec oBlock;
		oBlock.m_uiType = m_oTables.String(a_strType);
		VarenFormats::XURElementProps oProps{.m_oWidth = 200.0f, .m_oHeight = 100.0f};
		// An empty id writes no id property at all, as for the canvas at the root.
		if (!a_strId.empty()) oProps.m_oId = m_oTables.String(a_strId);
		oBlock.m_vecLevels = {VarenFormats::MakeElementLevel(oProps)};
		// The levels were passed by value, so they can be moved out without touching the caller's
		// list.
		for (VarenFormats::XURLevelSpec& rLevel : a_vecOwnLevels) oBlock.m_vecLevels.push_back(std::move(rLevel));
		return oBlock;
	}

	// Keys at frames 0 and 10; a size of 0 writes floats.
	std::vector<uint8_t> Timeline(const std::u16string& a_strChild, uint32_t a_uiObject, uint32_t a_uiProp,
	                              std::vector<uint32_t> a_vecValues, uint32_t a_uiSize)
	{
		VarenFormats::XURTimelineSpec oTimeline;
		oTimeline.m_uiControlled = m_oTables.String(a_strChild);
		// The address packs the object from bit 16 up and the property from bit 8. The presenter's
		// Width, object 1, becomes 0x10000 | (Prop_Width << 8).
		oTimeline.m_vecProps.push_back({(a_uiObject << 16) | (a_uiProp << 8), std::nullopt});
		for (size_t i = 0; i < a_vecValues.size(); ++i) {
			VarenFormats::XURKeyframeSpec oKey;
			oKey.m_uiTime = uint32_t(i * 10);
			if (a_uiSize == 2) oKey.m_oValues.U16(uint16_t(a_vecValues[i]));
			else if (a_uiSize == 4) oKey.m_oValues.U32(a_vecValues[i]);
			else oKey.m_oValues.Float(float(a_vecValues[i]));
			oTimeline.m_vecKeyframes.push_back(std::move(oKey));
		}
		return VarenFormats::WriteTimeline(oTimeline);
	}

	TXUIElement* Child(const TWCHAR* a_wszId) const { return m_pScene->FindChildElement(a_wszId); }
	XURXUIElementData* Record(TUINT32 a_uiChild) const
	{
		// Child 0 of the canvas is the scene, whose children keep the order written in SetUp: 0
		// "Body", 1 "Data", 2 "Box". The cast is unchecked, so other indices must not be passed.
		return static_cast<XURXUIElementData*>(m_oResource.GetRoot()->GetChild(0)->GetChild(a_uiChild));
	}

	RecordingGUIRenderer m_oRenderer;
	VarenFormats::XURTables m_oTables;
	TXUIResource m_oResource;
	std::unique_ptr<TXUIScene> m_pScene;
	uint16_t m_uiHello = 0;
};

std::u16string TXUIHtmlTypeChain(const XURXUITypeInfo* a_pInfo)
{
	std::u16string strChain;
	// Walks from the most derived type to the base and puts a space after each name, which is why
	// the expected strings end in one.
	for (; a_pInfo != nullptr; a_pInfo = a_pInfo->m_pBaseTypeInfo) strChain += std::u16string(a_pInfo->m_wszTypeName) + u" ";
	return strChain;
}

} // namespace

TEST_F(TXUIHtmlTest, RecordsKeepTheirValueAndMakeTheirClasses)
{
	const auto* pBody = static_cast<const XURXUIHTMLElementData*>(Record(0));
	const auto* pData = static_cast<const XURXUIHTMLPresenterData*>(Record(1));
	const auto* pBox = static_cast<const XURXUIHTMLControlData*>(Record(2));
	// The casts above prove nothing, so the type infos are asserted before a field of the derived
	// records is read.
	ASSERT_EQ(pBody->GetTypeInfo(), &XURXUIHTMLElementData::ms_oTypeInfo);
	ASSERT_EQ(pData->GetTypeInfo(), &XURXUIHTMLPresenterData::ms_oTypeInfo);
	ASSERT_EQ(pBox->GetTypeInfo(), &XURXUIHTMLControlData::ms_oTypeInfo);
	EXPECT_EQ(pBody->m_uiText, m_uiHello);
	EXPECT_EQ(pData->m_uiDataAssociation, 7u);
	EXPECT_EQ(pBox->m_uiValue, 9u);
	EXPECT_EQ(TXUIHtmlTypeChain(pBody->GetTypeInfo()), u"XuiHtmlElement XuiElement ");
	EXPECT_EQ(TXUIHtmlTypeChain(pData->GetTypeInfo()), u"XuiHtmlPresenter XuiElement ");
	EXPECT_EQ(TXUIHtmlTypeChain(pBox->GetTypeInfo()), u"XuiHtmlControl XuiControl XuiElement ");

	EXPECT_EQ(Child(u"Body")->GetClass(), &TGetClass(TXUIHTMLElement));
	EXPECT_EQ(Child(u"Data")->GetClass(), &TGetClass(TXUIHTMLPresenter));
	EXPECT_EQ(Child(u"Box")->GetClass(), &TGetClass(TXUIHTMLControl));
	EXPECT_TRUE(Child(u"Box")->IsControl());
	// Equal sizes show at compile time that the classes add no storage of their own; the value is
	// kept by the record.
	static_assert(sizeof(TXUIHTMLElement) == sizeof(TXUIElement) && sizeof(TXUIHTMLPresenter) == sizeof(TXUIElement));
	static_assert(sizeof(TXUIHTMLControl) == sizeof(TXUIControl));
}

TEST_F(TXUIHtmlTest, TimelineAddressesOfTheOwnLevels)
{
	struct TXUIHtmlAddress
	{
		TUINT32 m_uiChild;
		const char* m_szName;
		bool m_bTranslated;
		TUINT32 m_uiObject, m_uiProp;
		bool m_bValid;
		TUINT32 m_uiSize;
	};
	// Objects count from the own level towards the base. Width lies on the element level, so it is
	// object 1 for the presenter but 2 for the control, which has the control level in between.
	const TXUIHtmlAddress aCases[] = {
	    {0, "Text", true, 0, 0, true, 2},
	    {1, "DataAssociation", true, 0, 0, true, 4},
	    {1, "Width", true, 1, XURXUIElementData::Prop_Width, true, 4},
	    {2, "Width", true, 2, XURXUIElementData::Prop_Width, true, 4},
	    {2, "DataAssociation", false, 0, 0, false, 0},
	    {0, "DataAssociation", false, 0, 0, false, 0},
	};
	for (const TXUIHtmlAddress& rCase : aCases) {
		SCOPED_TRACE(std::to_string(rCase.m_uiChild) + " " + rCase.m_szName);
		const XURXUIElementData* pRecord = Record(rCase.m_uiChild);
		TUINT32 uiObject = 0, uiProp = 0;
		EXPECT_EQ(bool(pRecord->TranslateTimelineProp(rCase.m_szName, uiObject, uiProp)), rCase.m_bTranslated);
		// A name that is not translated gives no address to check, so the last four columns of
		// such rows are not used.
		if (!rCase.m_bTranslated) continue;
		EXPECT_EQ(uiObject, rCase.m_uiObject);
		EXPECT_EQ(uiProp, rCase.m_uiProp);
		EXPECT_EQ(bool(pRecord->ValidateTimelineProp(uiObject, uiProp)), rCase.m_bValid);
		EXPECT_EQ(pRecord->GetTimelinePropSize(uiObject, uiProp), rCase.m_uiSize);
		EXPECT_FALSE(pRecord->IsColourTimelineProp(uiObject, uiProp));
	}
	// Other indices of the own levels: none valid; the element's Text level gives them 4 bytes.
	EXPECT_FALSE(Record(0)->ValidateTimelineProp(0, 1));
	EXPECT_EQ(Record(0)->GetTimelinePropSize(0, 1), 4u);
	EXPECT_FALSE(Record(1)->ValidateTimelineProp(0, 1));
	EXPECT_FALSE(Record(1)->IsFloatTimelineProp(0, 0));
	// The control's value has no name and no valid address.
	EXPECT_FALSE(Record(2)->ValidateTimelineProp(0, 0));
	EXPECT_EQ(Record(2)->GetTimelinePropSize(0, 0), 4u);
}

TEST_F(TXUIHtmlTest, AnHtmlElementWithTextDrawsNothing)
{
	TXUIElement* pBody = Child(u"Body");
	// The text does not turn into a child element either, so nothing below "Body" could draw it.
	EXPECT_EQ(pBody->GetFirstChild(), nullptr);
	// Drops what was recorded before, so that the counts cover just the three calls below.
	m_oRenderer.ClearCalls();
	pBody->PreRender();
	pBody->Render();
	pBody->PostRender();
	for (RecordingGUIRenderer::Op eOp :
	     {RecordingGUIRenderer::Op::RenderRectangle, RecordingGUIRenderer::Op::RenderTriStrip,
	      RecordingGUIRenderer::Op::RenderLine, RecordingGUIRenderer::Op::RenderOutline,
	      RecordingGUIRenderer::Op::RenderFilledRectangle, RecordingGUIRenderer::Op::RenderIndexedTriList,
	      RecordingGUIRenderer::Op::RenderIndexedTriStripColoured, RecordingGUIRenderer::Op::SetMaterial})
		EXPECT_EQ(m_oRenderer.Count(eOp), 0);
}

TEST_F(TXUIHtmlTest, OwnLevelKeysChangeNothingAndHigherOnesReachTheElement)
{
	TXUIElement* pData = Child(u"Data");
	TXUIElement* pBody = Child(u"Body");
	// Taken before the timelines move, to show later that the Text keys did not end up in another
	// property.
	const TUINT32 uiBodyColour = pBody->GetColour();
	// SetTime takes seconds, hence the factor. Frame 5 is halfway between the Width keys 0 at
	// frame 0 and 100 at frame 10, which gives 50; Height has no keys and stays 100.
	m_pScene->GetTimelineControl()->SetTime(5.0f * TXUITimelineControl::SECONDS_PER_FRAME, TFALSE);
	EXPECT_FLOAT_EQ(pData->GetWidth(), 50.0f);
	EXPECT_FLOAT_EQ(pData->GetHeight(), 100.0f);
	// The last keys are reached: Width takes 100 in place of the record's 200, while the Text key
	// 0 and the DataAssociation key 5 leave no mark on the elements.
	m_pScene->GetTimelineControl()->SetTime(10.0f * TXUITimelineControl::SECONDS_PER_FRAME, TFALSE);
	EXPECT_FLOAT_EQ(pData->GetWidth(), 100.0f);
	EXPECT_FLOAT_EQ(pBody->GetWidth(), 200.0f);
	EXPECT_EQ(pBody->GetColour(), uiBodyColour);
	EXPECT_TRUE(pBody->IsVisible());
}

TEST_F(TXUIHtmlTest, TheControlDropsFloatObjectsZeroAndOne)
{
	TXUIElement* pBox = Child(u"Box");
	for (TUINT32 uiObject : {0u, 1u}) {
		// Objects 0 and 1 are the control's own level and the control level. If the object were
		// ignored, the property index alone would set the width to 10.
		pBox->ApplyTimelineFloatProp(&m_oResource, uiObject, XURXUIElementData::Prop_Width, 10.0f, 10.0f, 0.0f);
		// A Show of 0 accepted for object 0 would hide the element, which the visibility check
		// after the loop would catch.
		pBox->ApplyTimelineProp(&m_oResource, 0, XURXUIElementData::Prop_Show, 0, 0, 0.0f);
	}
	EXPECT_FLOAT_EQ(pBox->GetWidth(), 200.0f);
	EXPECT_TRUE(pBox->IsVisible());
	// Object 2 is the element level, where floats blend: 10 + (30 - 10) * 0.5 = 20.
	pBox->ApplyTimelineFloatProp(&m_oResource, 2, XURXUIElementData::Prop_Width, 10.0f, 30.0f, 0.5f);
	EXPECT_FLOAT_EQ(pBox->GetWidth(), 20.0f);
	// At factor 1 the second value counts, so the 0 hides the box although the first value is 1.
	pBox->ApplyTimelineProp(&m_oResource, 2, XURXUIElementData::Prop_Show, 1, 0, 1.0f);
	EXPECT_FALSE(pBox->IsVisible());
}
