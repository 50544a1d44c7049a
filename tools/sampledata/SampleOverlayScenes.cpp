#include "tools/sampledata/SampleOverlayScenes.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

constexpr float kOverlayWidth = 1920.0f;
constexpr float kOverlayHeight = 1080.0f;
constexpr float kOverlayBarHeight = 135.0f;
constexpr uint32_t kOverlayBarColour = 0xFF000000u;
// The vision veil: white, tinted by the hero's colour at run time, a quarter opaque.
constexpr uint32_t kOverlayVeilColour = 0x40FFFFFFu;
constexpr uint8_t kOverlayStop = 1;

UIElement OverlayRectangle(std::u16string a_strId, float a_fY, float a_fHeight, uint32_t a_uiColour)
{
	UIElement oFigure = UISized(u"XuiFigure", std::move(a_strId), kOverlayWidth, a_fHeight);
	oFigure.m_oPosition = {{0.0f, a_fY}};
	oFigure.m_oFigure = UIFigure{{{0.0f, 0.0f}, {kOverlayWidth, 0.0f}, {kOverlayWidth, a_fHeight}, {0.0f, a_fHeight}},
	                             a_uiColour};
	return oFigure;
}

// A hint (a plain scene, or a group) with a "Display" range on its own timeline that fades its
// body in and out over a second. The body rests clear: a scene or group plays its timeline from
// the start when it is made, which stops at once on the first frame, before "Display".
UIElement OverlayHint(std::u16string a_strType, std::u16string a_strId)
{
	UIElement oHint = UISized(a_strType, a_strId, 400.0f, 60.0f);
	if (a_strType == u"XuiScene") oHint.m_oControl = UIControl{{}, {std::nullopt}};
	oHint.m_oPosition = {{760.0f, 800.0f}};
	UIElement oBody = OverlayRectangle(a_strId + u"Body", 0.0f, 60.0f, 0xC0FFFFFFu);
	oBody.m_oOpacity = 0.0f;
	oBody.m_fWidth = 400.0f;
	oBody.m_oFigure->m_vecCorners = {{0.0f, 0.0f}, {400.0f, 0.0f}, {400.0f, 60.0f}, {0.0f, 60.0f}};
	oHint.m_vecChildren.push_back(std::move(oBody));
	oHint.m_vecNamedFrames = {{u"Rest", 0, kOverlayStop}, {u"Display", 1}, {u"EndDisplay", 61, kOverlayStop}};
	// Element-level opacity of the body.
	oHint.m_vecTimelines.push_back({a_strId + u"Body", (1u << 16) | (Varen::XURXUIElementData::Prop_Opacity << 8),
	                                {{0, 0.0f}, {1, 0.0f}, {16, 1.0f}, {46, 1.0f}, {61, 0.0f}}});
	return oHint;
}

} // namespace

UIFile LetterBoxSceneFile()
{
	UIElement oScene = UIClassScene(u"LetterBox", u"APlomLetterBoxHud");
	// Load-order ids: 1 title, 2 and 3 its children, 4 the help prompt, 5 the bars (6, 7 the two
	// bands), 8 and 9 spare, 10 the switch hint (11 its body), 12 to 34 spare, 35 the grass-bomb
	// hint.
	UIElement oTitle = UISized(u"XuiGroup", u"Title", 600.0f, 80.0f);
	oTitle.m_vecChildren.push_back(UISized(u"XuiGroup", u"TitleBack", 600.0f, 80.0f));
	oTitle.m_vecChildren.push_back(UISized(u"XuiGroup", u"TitleText", 600.0f, 80.0f));
	oScene.m_vecChildren.push_back(std::move(oTitle));
	UIElement oHelp = UIClassScene(u"HelpHud", u"APlomHelpHud", std::nullopt, 800.0f, 160.0f);
	oHelp.m_oControl->m_vecControl.push_back(UIStringValue(Varen::XURXUIControlData::Prop_Visual, u"skin2HudHelpPrompt"));
	oHelp.m_oPosition = {{560.0f, 700.0f}};
	oScene.m_vecChildren.push_back(std::move(oHelp));
	UIElement oBars = UISized(u"XuiControl", u"Bars", kOverlayWidth, kOverlayHeight);
	oBars.m_oControl = UIControl{};
	oBars.m_vecChildren.push_back(OverlayRectangle(u"BarTop", 0.0f, kOverlayBarHeight, kOverlayBarColour));
	oBars.m_vecChildren.push_back(
	    OverlayRectangle(u"BarBottom", kOverlayHeight - kOverlayBarHeight, kOverlayBarHeight, kOverlayBarColour));
	oScene.m_vecChildren.push_back(std::move(oBars));
	oScene.m_vecChildren.push_back(UISized(u"XuiGroup", u"Spare8", 1.0f, 1.0f));
	oScene.m_vecChildren.push_back(UISized(u"XuiGroup", u"Spare9", 1.0f, 1.0f));
	oScene.m_vecChildren.push_back(OverlayHint(u"XuiScene", u"SwitchHint"));
	UIElement oSpare = UISized(u"XuiGroup", u"Spare12", 1.0f, 1.0f);
	for (int i = 13; i < 35; ++i) oSpare.m_vecChildren.push_back(UISized(u"XuiGroup", u"Spare" + UINumberText(i), 1.0f, 1.0f));
	oScene.m_vecChildren.push_back(std::move(oSpare));
	oScene.m_vecChildren.push_back(OverlayHint(u"XuiGroup", u"GrassBombHint"));
	return UICanvasFile(UI_LETTERBOX_SCENE_FILE, std::move(oScene));
}

UIFile VisionSceneFile()
{
	UIElement oScene = UIClassScene(u"PlomVision", u"APlomVisionHud");
	oScene.m_vecChildren.push_back(OverlayRectangle(u"Veil", 0.0f, kOverlayHeight, kOverlayVeilColour));
	oScene.m_vecNamedFrames = {{u"Normal", 0}, {u"EndNormal", 30, kOverlayStop}};
	oScene.m_vecTimelines.push_back({u"Veil", (1u << 16) | (Varen::XURXUIElementData::Prop_Opacity << 8), {{0, 0.0f}, {30, 1.0f}}});
	return UICanvasFile(UI_VISION_SCENE_FILE, std::move(oScene));
}

} // namespace SampleData
