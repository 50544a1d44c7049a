#include "tools/sampledata/SampleOverlayScenes.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"

namespace SampleData {

namespace {

constexpr float kOverlayWidth = 1920.0f;
constexpr float kOverlayHeight = 1080.0f;
constexpr float kOverlayBarHeight = 135.0f;
constexpr uint32_t kOverlayBarColour = 0xFF000000u;
// The vision veil: white, tinted by the hero's colour at run time, a quarter opaque.
constexpr uint32_t kOverlayVeilColour = 0x40FFFFFFu;
constexpr uint8_t kOverlayStop = 1;

UIElement OverlayElement(std::u16string a_strType, std::u16string a_strId, float a_fWidth, float a_fHeight)
{
	UIElement oElement;
	oElement.m_strType = std::move(a_strType);
	oElement.m_strId = std::move(a_strId);
	oElement.m_fWidth = a_fWidth;
	oElement.m_fHeight = a_fHeight;
	return oElement;
}

UIElement OverlayRectangle(std::u16string a_strId, float a_fY, float a_fHeight, uint32_t a_uiColour)
{
	UIElement oFigure = OverlayElement(u"XuiFigure", std::move(a_strId), kOverlayWidth, a_fHeight);
	oFigure.m_oPosition = {{0.0f, a_fY}};
	oFigure.m_oFigure = UIFigure{{{0.0f, 0.0f}, {kOverlayWidth, 0.0f}, {kOverlayWidth, a_fHeight}, {0.0f, a_fHeight}},
	                             a_uiColour};
	return oFigure;
}

UIElement OverlayScene(std::u16string a_strId, const char16_t* a_wszClass, float a_fWidth, float a_fHeight)
{
	UIElement oScene = OverlayElement(u"XuiScene", std::move(a_strId), a_fWidth, a_fHeight);
	oScene.m_oControl =
	    UIControl{{UIValue{Varen::XURXUIControlData::Prop_ClassOverride, a_wszClass, std::nullopt}}, {std::nullopt}};
	return oScene;
}

// A hint (a plain scene, or a group) with a "Display" range on its own timeline that fades its
// body in and out over a second.
UIElement OverlayHint(std::u16string a_strType, std::u16string a_strId)
{
	UIElement oHint = OverlayElement(a_strType, a_strId, 400.0f, 60.0f);
	if (a_strType == u"XuiScene") oHint.m_oControl = UIControl{{}, {std::nullopt}};
	oHint.m_oPosition = {{760.0f, 800.0f}};
	UIElement oBody = OverlayRectangle(a_strId + u"Body", 0.0f, 60.0f, 0xC0FFFFFFu);
	oBody.m_fWidth = 400.0f;
	oBody.m_oFigure->m_vecCorners = {{0.0f, 0.0f}, {400.0f, 0.0f}, {400.0f, 60.0f}, {0.0f, 60.0f}};
	oHint.m_vecChildren.push_back(std::move(oBody));
	oHint.m_vecNamedFrames = {{u"Display", 0}, {u"EndDisplay", 60, kOverlayStop}};
	// Element-level opacity of the body.
	oHint.m_vecTimelines.push_back({a_strId + u"Body", (1u << 16) | (Varen::XURXUIElementData::Prop_Opacity << 8), {{0, 0.0f}, {15, 1.0f}, {45, 1.0f}, {60, 0.0f}}});
	return oHint;
}

UIFile OverlayFile(const char* a_szResource, UIElement a_oScene)
{
	UIElement oCanvas = OverlayElement(u"XuiCanvas", u"", kOverlayWidth, kOverlayHeight);
	oCanvas.m_vecChildren.push_back(std::move(a_oScene));
	return {a_szResource, std::move(oCanvas)};
}

} // namespace

UIFile LetterBoxSceneFile()
{
	UIElement oScene = OverlayScene(u"LetterBox", u"APlomLetterBoxHud", kOverlayWidth, kOverlayHeight);
	// Load-order ids: 1 title, 2 and 3 its children, 4 the help prompt, 5 the bars (6, 7 the two
	// bands), 8 and 9 spare, 10 the switch hint (11 its body), 12 to 34 spare, 35 the grass-bomb
	// hint.
	UIElement oTitle = OverlayElement(u"XuiGroup", u"Title", 600.0f, 80.0f);
	oTitle.m_vecChildren.push_back(OverlayElement(u"XuiGroup", u"TitleBack", 600.0f, 80.0f));
	oTitle.m_vecChildren.push_back(OverlayElement(u"XuiGroup", u"TitleText", 600.0f, 80.0f));
	oScene.m_vecChildren.push_back(std::move(oTitle));
	UIElement oHelp = OverlayScene(u"HelpHud", u"APlomHelpHud", 800.0f, 200.0f);
	oHelp.m_oPosition = {{560.0f, 700.0f}};
	oScene.m_vecChildren.push_back(std::move(oHelp));
	UIElement oBars = OverlayElement(u"XuiControl", u"Bars", kOverlayWidth, kOverlayHeight);
	oBars.m_oControl = UIControl{};
	oBars.m_vecChildren.push_back(OverlayRectangle(u"BarTop", 0.0f, kOverlayBarHeight, kOverlayBarColour));
	oBars.m_vecChildren.push_back(
	    OverlayRectangle(u"BarBottom", kOverlayHeight - kOverlayBarHeight, kOverlayBarHeight, kOverlayBarColour));
	oScene.m_vecChildren.push_back(std::move(oBars));
	oScene.m_vecChildren.push_back(OverlayElement(u"XuiGroup", u"Spare8", 1.0f, 1.0f));
	oScene.m_vecChildren.push_back(OverlayElement(u"XuiGroup", u"Spare9", 1.0f, 1.0f));
	oScene.m_vecChildren.push_back(OverlayHint(u"XuiScene", u"SwitchHint"));
	UIElement oSpare = OverlayElement(u"XuiGroup", u"Spare12", 1.0f, 1.0f);
	for (int i = 13; i < 35; ++i) {
		std::u16string strId = u"Spare";
		for (char c : std::to_string(i)) strId += char16_t(c);
		oSpare.m_vecChildren.push_back(OverlayElement(u"XuiGroup", strId, 1.0f, 1.0f));
	}
	oScene.m_vecChildren.push_back(std::move(oSpare));
	oScene.m_vecChildren.push_back(OverlayHint(u"XuiGroup", u"GrassBombHint"));
	return OverlayFile(UI_LETTERBOX_SCENE_FILE, std::move(oScene));
}

UIFile VisionSceneFile()
{
	UIElement oScene = OverlayScene(u"PlomVision", u"APlomVisionHud", kOverlayWidth, kOverlayHeight);
	oScene.m_vecChildren.push_back(OverlayRectangle(u"Veil", 0.0f, kOverlayHeight, kOverlayVeilColour));
	oScene.m_vecNamedFrames = {{u"Normal", 0}, {u"EndNormal", 30, kOverlayStop}};
	oScene.m_vecTimelines.push_back({u"Veil", (1u << 16) | (Varen::XURXUIElementData::Prop_Opacity << 8), {{0, 0.0f}, {30, 1.0f}}});
	return OverlayFile(UI_VISION_SCENE_FILE, std::move(oScene));
}

} // namespace SampleData
