#include "tools/sampledata/SampleCredits.h"

#include <utility>

#include "engine/XUI/XURXUIElementData.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

constexpr float kCreditsLineWidth = 1200.0f;
constexpr float kCreditsLineHeight = 60.0f;
// A label's element level is object 2, below its label and control levels.
constexpr uint32_t kCreditsOpacity = (2u << 16) | (Varen::XURXUIElementData::Prop_Opacity << 8);
constexpr uint32_t kCreditsFadeFrames = 15;

// A line scene: its label "Name" fades in, holds and fades out over the scroll, then stops.
UIElement CreditsLineScene(std::u16string a_strId, float a_fY)
{
	UIElement oScene = UISized(u"XuiScene", std::move(a_strId), kCreditsLineWidth, kCreditsLineHeight);
	oScene.m_oPosition = {{(UI_CANVAS_WIDTH - kCreditsLineWidth) / 2.0f, a_fY}};
	UIElement oName = UISized(u"XuiLabel", u"Name", kCreditsLineWidth, kCreditsLineHeight);
	oName.m_oControl = UIControl{{}, {std::nullopt}};
	oScene.m_vecChildren.push_back(std::move(oName));
	oScene.m_vecNamedFrames = {{u"Scroll", 0}, {u"EndScroll", CREDITS_SCROLL_FRAMES, 1}};
	oScene.m_vecTimelines.push_back({u"Name",
	                                 kCreditsOpacity,
	                                 {{0, 0.0f},
	                                  {kCreditsFadeFrames, 1.0f},
	                                  {CREDITS_SCROLL_FRAMES - kCreditsFadeFrames, 1.0f},
	                                  {CREDITS_SCROLL_FRAMES, 0.0f}}});
	return oScene;
}

} // namespace

UIFile CreditsSceneFile()
{
	UIElement oMenu = UIClassScene(u"Credits", u"APlomCreditsMenu");
	UIElement oCanvas = UISized(u"XuiCanvas", u"", UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT);
	oCanvas.m_vecChildren = {std::move(oMenu), CreditsLineScene(u"NameScene", 560.0f),
	                         CreditsLineScene(u"TitleScene", 440.0f)};
	return {"credits.xur", std::move(oCanvas)};
}

VarenFormats::CreditsSpec CreditsSpec()
{
	VarenFormats::CreditsSpec oSpec;
	const uint32_t s = CREDITS_FIRST_STRING;
	oSpec.m_vecBlocks = {{s, {s + 1, s + 2}}, {s + 3, {s + 4, s + 5, s + 6}}};
	oSpec.m_fTitleDelay = 1.0f;
	oSpec.m_fLastLineDelay = 1.0f;
	oSpec.m_fLineDelay = 0.5f;
	oSpec.m_fCloseDelay = 0.5f;
	return oSpec;
}

std::vector<uint8_t> CreditsContainer()
{
	return VarenFormats::WriteCreditsContainer(CreditsSpec());
}

} // namespace SampleData
