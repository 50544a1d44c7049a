#include "tools/sampledata/SampleCredits.h"

#include <utility>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"

namespace SampleData {

namespace {

constexpr float kCreditsCanvasWidth = 1920.0f;
constexpr float kCreditsCanvasHeight = 1080.0f;
constexpr float kCreditsLineWidth = 1200.0f;
constexpr float kCreditsLineHeight = 60.0f;
// A label's element level is object 2, below its label and control levels.
constexpr uint32_t kCreditsOpacity = (2u << 16) | (Varen::XURXUIElementData::Prop_Opacity << 8);
constexpr uint32_t kCreditsFadeFrames = 15;

UIElement CreditsElement(std::u16string a_strType, std::u16string a_strId, float a_fWidth, float a_fHeight)
{
	UIElement oElement;
	oElement.m_strType = std::move(a_strType);
	oElement.m_strId = std::move(a_strId);
	oElement.m_fWidth = a_fWidth;
	oElement.m_fHeight = a_fHeight;
	return oElement;
}

// A line scene: its label "Name" fades in, holds and fades out over the scroll, then stops.
UIElement CreditsLineScene(std::u16string a_strId, float a_fY)
{
	UIElement oScene = CreditsElement(u"XuiScene", std::move(a_strId), kCreditsLineWidth, kCreditsLineHeight);
	oScene.m_oPosition = {{(kCreditsCanvasWidth - kCreditsLineWidth) / 2.0f, a_fY}};
	UIElement oName = CreditsElement(u"XuiLabel", u"Name", kCreditsLineWidth, kCreditsLineHeight);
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
	UIElement oMenu = CreditsElement(u"XuiScene", u"Credits", kCreditsCanvasWidth, kCreditsCanvasHeight);
	oMenu.m_oControl =
	    UIControl{{{Varen::XURXUIControlData::Prop_ClassOverride, u"APlomCreditsMenu", std::nullopt}}, {std::nullopt}};
	UIElement oCanvas = CreditsElement(u"XuiCanvas", u"", kCreditsCanvasWidth, kCreditsCanvasHeight);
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
