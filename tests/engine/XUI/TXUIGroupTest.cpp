/*
 * Checks that a group passes text, images and timeline requests on to the elements below it,
 * including those in a nested group. The fixture loads a menu scene with group G, which holds four
 * presenters and an inner group H with three more, each tied to data association 0 or 1. One test
 * applies presenter calls to G and compares which presenters stay visible; another sends timeline
 * requests and looks at the timelines of both groups. The last builds its own skin to show that a
 * button's text reaches presenters inside a group of its visual.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUIImagePresenter.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/XURXUIImageData.h"
#include "engine/XUI/XURXUITextPresenterData.h"
#include "tools/formats/XURWriter.h"
#include "tests/engine/XUI/UiDriver.h"

using namespace Varen;
using namespace UiTest;

namespace XUIGroupTest {

// The presenters of the fixture: direct children of "G", then those of "G\H".
const std::u16string s_astrXUIGroupPresenters[] = {u"T0", u"T1", u"I0", u"I1", u"HT0", u"HT1", u"HI0"};
// The order of the list matters in two more places: SetUp takes the first four as children of G,
// and the expected rows of the visibility test follow it.
constexpr size_t XUIGROUPTEST_NUM_PRESENTERS = std::size(s_astrXUIGroupPresenters);
// Frames of the groups' timelines.
constexpr uint32_t XUIGROUPTEST_TIMELINE_FRAMES = 180;

// A timeline of the group that keeps a_strChild's opacity over the whole length.
void AddXUIGroupTimeline(UiDriver& a_rDriver, VarenFormats::XURBlockSpec& a_rGroup, const std::u16string& a_strChild)
{
	// Two keys with the same opacity of 1 change nothing on screen; they give the timeline its
	// length, set by the last key at frame 180.
	VarenFormats::XURTimelineSpec oTimeline;
	oTimeline.m_uiControlled = a_rDriver.S(a_strChild);
	oTimeline.m_vecProps.push_back({(1u << 16) | (XURXUIElementData::Prop_Opacity << 8), std::nullopt});
	for (uint32_t uiFrame : {0u, XUIGROUPTEST_TIMELINE_FRAMES}) {
		VarenFormats::XURKeyframeSpec oKey;
		oKey.m_uiTime = uiFrame;
		oKey.m_oValues.Float(1.0f);
		oTimeline.m_vecKeyframes.push_back(std::move(oKey));
	}
	a_rGroup.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
}

} // namespace XUIGroupTest

using namespace XUIGroupTest;

class TXUIGroupTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pDriver = std::make_unique<UiDriver>();
		UiDriver& rDriver = *m_pDriver;
		auto Text = [&](const std::u16string& a_strId, uint32_t a_uiAssoc) {
			return rDriver.Element(u"XuiTextPresenter", a_strId, {},
			                       {UiDriver::Level({{XURXUITextPresenterData::Prop_DataAssociation, a_uiAssoc, 4}})});
		};
		auto Image = [&](const std::u16string& a_strId, uint32_t a_uiAssoc) {
			return rDriver.Element(u"XuiImagePresenter", a_strId, {},
			                       {UiDriver::Level({{XURXUIImageLevel::Prop_Source, a_uiAssoc, 4}})});
		};
		VarenFormats::XURBlockSpec oInner = rDriver.Element(u"XuiGroup", u"H", {}, {UiDriver::Absent()},
		                                                    {Text(u"HT0", 0), Text(u"HT1", 1), Image(u"HI0", 0)});
		VarenFormats::XURBlockSpec oGroup =
		    rDriver.Element(u"XuiGroup", u"G", {}, {UiDriver::Absent()},
		                    {Text(u"T0", 0), Text(u"T1", 1), Image(u"I0", 0), Image(u"I1", 1), oInner});
		AddXUIGroupTimeline(rDriver, oGroup, u"T0");
		// G holds a copy of oInner, so the timeline goes to that copy; adding it to oInner now
		// would have no effect. Both timelines must be in place before oGroup is copied into the
		// scene.
		AddXUIGroupTimeline(rDriver, oGroup.m_vecChildren.back(), u"HT0");
		rDriver.AddScene(rDriver.Scene(u"Menu", {oGroup}));
		ASSERT_TRUE(rDriver.Load());
		m_pScene = rDriver.Show(u"Menu");
		ASSERT_NE(m_pScene, nullptr);
		m_pGroup = rDriver.Get<TXUIGroup>(u"Menu\\G");
		ASSERT_NE(m_pGroup, nullptr);
		for (size_t i = 0; i < XUIGROUPTEST_NUM_PRESENTERS; ++i) {
			std::u16string strPath = (i < 4 ? u"Menu\\G\\" : u"Menu\\G\\H\\") + s_astrXUIGroupPresenters[i];
			m_apPresenters[i] = rDriver.Find(strPath);
			ASSERT_NE(m_apPresenters[i], nullptr);
		}
	}

	std::vector<bool> Shown() const
	{
		// Keeps the order of the presenter list, so one comparison covers a whole row of the case
		// table.
		std::vector<bool> vecShown;
		for (TXUIElement* pPresenter : m_apPresenters) vecShown.push_back(pPresenter->IsVisible());
		return vecShown;
	}

	std::unique_ptr<UiDriver> m_pDriver;
	TXUIScene* m_pScene = nullptr;
	TXUIGroup* m_pGroup = nullptr;
	TXUIElement* m_apPresenters[XUIGROUPTEST_NUM_PRESENTERS] = {};
};

TEST_F(TXUIGroupTest, PresenterDataReachesTheMatchingPresentersAtAnyDepth)
{
	// Static, so that the lambdas below can use them without a capture and still convert to plain
	// function pointers.
	static const TWCHAR s_wszXUIGroupText[] = u"Hi";
	static const TWCHAR s_wszXUIGroupImage[] = u"a.png";
	static const TUINT8 s_auiXUIGroupColours[] = {0, 0};
	struct XGCase
	{
		const char* m_szName;
		void (*m_fnApply)(TXUIGroup*);
		// T0, T1, I0, I1, HT0, HT1, HI0; untouched presenters stay shown.
		std::vector<bool> m_vecShown;
	};
	// A call shows the presenters of its kind with the given association and hides the others of
	// that kind; a null text or image hides the matching ones too. The other kind is left alone.
	// In the case with both, text goes to 1 and image to 0, so T1, I0, HT1 and HI0 stay shown.
	const XGCase aXGCases[] = {
	    {"text 0", [](TXUIGroup* a_pGroup) { a_pGroup->SetTextPresenters(s_wszXUIGroupText, 0, -1); },
	     {true, false, true, true, true, false, true}},
	    {"null text", [](TXUIGroup* a_pGroup) { a_pGroup->SetTextPresenters(nullptr, 0, -1); },
	     {false, false, true, true, false, false, true}},
	    {"null image", [](TXUIGroup* a_pGroup) { a_pGroup->SetImagePresenters(nullptr, 0); },
	     {true, true, false, false, true, true, false}},
	    {"image 1", [](TXUIGroup* a_pGroup) { a_pGroup->SetImagePresenters(s_wszXUIGroupImage, 1); },
	     {true, true, false, true, true, true, false}},
	    {"both", [](TXUIGroup* a_pGroup) { a_pGroup->SetPresenters(s_wszXUIGroupText, s_wszXUIGroupImage, 1, 0, -1); },
	     {false, true, true, false, false, true, true}},
	    {"both null", [](TXUIGroup* a_pGroup) { a_pGroup->SetPresenters(nullptr, nullptr, 0, 0, -1); },
	     {false, false, false, false, false, false, false}},
	    // Deeper than the group's own children the data answers to association 0.
	    {"data 1", [](TXUIGroup* a_pGroup) { a_pGroup->SetTextPresenterData(s_auiXUIGroupColours, nullptr, 1); },
	     {false, true, true, true, true, false, true}},
	};
	for (const XGCase& rCase : aXGCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Each case starts with everything shown, because the previous one left some presenters
		// hidden and an untouched one has to count as shown.
		for (TXUIElement* pPresenter : m_apPresenters) pPresenter->SetVisible(TTRUE);
		rCase.m_fnApply(m_pGroup);
		EXPECT_EQ(Shown(), rCase.m_vecShown);
	}

	m_pGroup->SetTextPresenters(s_wszXUIGroupText, 1, 1);
	TXUITextPresenter* pText = static_cast<TXUITextPresenter*>(m_apPresenters[1]);
	// Compares addresses, not characters: the presenter hands back the caller's own pointer, so
	// the text must stay alive as long as the presenter uses it.
	EXPECT_EQ(pText->GetText(), s_wszXUIGroupText);
	EXPECT_EQ(pText->GetVisibleChars(), 1);
}

TEST_F(TXUIGroupTest, TimelineRequestsActOnTheGroupAndThenItsChildren)
{
	TXUITimelineControl* pTimeline = m_pGroup->GetTimelineControl();
	TXUIGroup* pInner = m_pDriver->Get<TXUIGroup>(u"Menu\\G\\H");
	ASSERT_NE(pInner, nullptr);
	// The group's timeline started at creation.
	EXPECT_GE(pTimeline->GetTime(), 0.0f);
	EXPECT_EQ(pTimeline->GetDuration(), XUIGROUPTEST_TIMELINE_FRAMES * UI_FRAME_SECONDS);

	// Sent to the outer group; the begin is read from its own timeline and the end from the inner
	// one, so both must have received the range.
	m_pGroup->SetTimelineRange(0.25f, 0.5f);
	EXPECT_EQ(pTimeline->GetTimelineRangeBegin(), 0.25f);
	EXPECT_EQ(pInner->GetTimelineControl()->GetTimelineRangeEnd(), 0.5f);

	// A group without recursion acts on its own timeline only.
	m_pGroup->SetDisableTimelineRecursion(TTRUE);
	// The numbers differ from the first range, so the 0.5 still found in the inner group shows
	// that this call did not reach it.
	m_pGroup->SetTimelineRange(1.0f, 2.0f);
	EXPECT_EQ(pTimeline->GetTimelineRangeBegin(), 1.0f);
	EXPECT_EQ(pInner->GetTimelineControl()->GetTimelineRangeEnd(), 0.5f);

	// Recursion has to be on again, or the stop would not reach the inner timeline.
	m_pGroup->SetDisableTimelineRecursion(TFALSE);
	m_pGroup->StopTimeline();
	EXPECT_FALSE(pTimeline->IsPlaying());
	EXPECT_FALSE(pInner->GetTimelineControl()->IsPlaying());
}

TEST(TXUIGroupVisualTest, AControlsTextReachesThePresentersOfAGroupInItsVisual)
{
	UiDriver oDriver;
	// The presenters are made for the skin file, because they become part of a visual there and
	// not of the scene.
	auto Text = [&](const std::u16string& a_strId, uint32_t a_uiAssoc) {
		return oDriver.Element(u"XuiTextPresenter", a_strId, {},
		                       {UiDriver::Level({{XURXUITextPresenterData::Prop_DataAssociation, a_uiAssoc, 4}})}, {},
		                       UI_SKIN_FILE);
	};
	oDriver.AddSkinVisual(u"Panel", UiDriver::StandardFrames(),
	                      {oDriver.Element(u"XuiGroup", u"Group", {}, {UiDriver::Absent()},
	                                       {Text(u"Label", 0), Text(u"Value", 1)}, UI_SKIN_FILE)});
	UiControlProps oProps;
	// Must match the name given to AddSkinVisual, through which the button gets its visual.
	oProps.m_strVisual = u"Panel";
	oProps.m_strText = u"Go";
	oDriver.AddScene(oDriver.Scene(u"Menu", {oDriver.Control(u"XuiButton", u"Button", {}, oProps)}));
	ASSERT_TRUE(oDriver.Load());
	ASSERT_NE(oDriver.Show(u"Menu"), nullptr);

	TXUIControl* pButton = oDriver.Get<TXUIControl>(u"Menu\\Button");
	ASSERT_NE(pButton, nullptr);
	ASSERT_NE(pButton->GetVisual(), nullptr);
	TXUIElement* pGroup = pButton->GetVisual()->FindChildElement(u"Group");
	ASSERT_NE(pGroup, nullptr);
	ASSERT_TRUE(pGroup->IsA(&TGetClass(TXUIGroup)));
	// The casts are unchecked and rely on these ids belonging to the two text presenters built
	// above.
	TXUITextPresenter* pLabel = static_cast<TXUITextPresenter*>(pGroup->FindChildElement(u"Label"));
	TXUITextPresenter* pValue = static_cast<TXUITextPresenter*>(pGroup->FindChildElement(u"Value"));
	ASSERT_NE(pLabel, nullptr);
	ASSERT_NE(pValue, nullptr);
	ASSERT_NE(pLabel->GetText(), nullptr);
	// Compared by content, since the text comes from the loaded scene and not from an array in
	// this test. Label has association 0 and gets it; Value has association 1 and is hidden, just
	// as T1 is when G receives a text for association 0.
	EXPECT_EQ(std::u16string(pLabel->GetText()), u"Go");
	EXPECT_TRUE(pLabel->IsVisible());
	EXPECT_FALSE(pValue->IsVisible());
}
