/*
 * Builds the credits roll in two halves: a UI file whose canvas holds the menu scene and two
 * scrolling line scenes, and a container listing which strings roll and with what delays. The
 * halves share no data but must agree, because the scroll speed set by the timelines decides how
 * many pixels the delays put between two lines.
 */
#include "tools/sampledata/SampleCredits.h"

#include <utility>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

constexpr float kCreditsLineWidth = 1200.0f;
// A label's element level is object 2, below its label and control levels.
constexpr uint32_t kCreditsOpacity = (2u << 16) | (Varen::XURXUIElementData::Prop_Opacity << 8);
constexpr uint32_t kCreditsPosition = (2u << 16) | (Varen::XURXUIElementData::Prop_Position << 8);
constexpr uint32_t kCreditsFadeFrames = 30;

// A line scene: its label "Name" scrolls from the foot of the screen to its head at one speed,
// fading in as it enters and out as it leaves, then stops.
UIElement CreditsLineScene(std::u16string a_strId)
{
	UIElement oScene = UISized(u"XuiScene", std::move(a_strId), kCreditsLineWidth, CREDITS_LINE_HEIGHT);
	oScene.m_oPosition = {{(UI_CANVAS_WIDTH - kCreditsLineWidth) / 2.0f, 0.0f}};
	UIElement oName = UISized(u"XuiLabel", u"Name", kCreditsLineWidth, CREDITS_LINE_HEIGHT);
	oName.m_oPosition = {{0.0f, CREDITS_ENTER_Y}};
	oName.m_oControl = UIControl{{UIStringValue(Varen::XURXUIControlData::Prop_Visual, UI_CENTRED_LABEL_VISUAL)}, {std::nullopt}};
	oScene.m_vecChildren.push_back(std::move(oName));
	// EndScroll sits on the same frame, 420, as the last opacity and position keys; the three must
	// move together, or the stop no longer meets the end of the fade.
	oScene.m_vecNamedFrames = {{u"Scroll", 0}, {u"EndScroll", CREDITS_SCROLL_FRAMES, 1}};
	oScene.m_vecTimelines.push_back({u"Name",
	                                 kCreditsOpacity,
	                                 {{0, 0.0f},
	                                  {kCreditsFadeFrames, 1.0f},
	                                  {CREDITS_SCROLL_FRAMES - kCreditsFadeFrames, 1.0f},
	                                  {CREDITS_SCROLL_FRAMES, 0.0f}}});
	// From 960 to 120 over 420 frames is 2 pixels a frame, or 120 a second.
	oScene.m_vecVectorTimelines.push_back(
	    {u"Name", kCreditsPosition, {{0, {0.0f, CREDITS_ENTER_Y}}, {CREDITS_SCROLL_FRAMES, {0.0f, CREDITS_LEAVE_Y}}}});
	return oScene;
}

} // namespace

UIFile CreditsSceneFile()
{
	UIElement oMenu = UIClassScene(u"Credits", u"APlomCreditsMenu");
	UIElement oCanvas = UISized(u"XuiCanvas", u"", UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT);
	oCanvas.m_vecChildren = {std::move(oMenu), CreditsLineScene(u"NameScene"), CreditsLineScene(u"TitleScene")};
	return {"credits.xur", std::move(oCanvas)};
}

VarenFormats::CreditsSpec CreditsSpec()
{
	VarenFormats::CreditsSpec oSpec;
	const uint32_t s = CREDITS_FIRST_STRING;
	oSpec.m_vecBlocks = {{s, {s + 1, s + 2}}, {s + 3, {s + 4, s + 5, s + 6}}};
	oSpec.m_fTitleDelay = 1.0f;
	oSpec.m_fLastLineDelay = 1.0f;
	// At 120 pixels a second, 0.6 seconds is 72 pixels, 12 more than a line's height; below 0.5
	// seconds lines would overlap.
	oSpec.m_fLineDelay = 0.6f;
	oSpec.m_fCloseDelay = 0.5f;
	return oSpec;
}

std::vector<uint8_t> CreditsContainer()
{
	return VarenFormats::WriteCreditsContainer(CreditsSpec());
}

} // namespace SampleData
