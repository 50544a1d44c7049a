#include "tools/sampledata/SampleHelpScenes.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUISceneData.h"

namespace SampleData {

namespace {

using HelpControlData = Varen::XURXUIControlData;

constexpr uint8_t HELP_STOP_COMMAND = 1;
constexpr uint32_t HELP_PANEL_COLOUR = 0xE0203040;
constexpr uint32_t HELP_FACE_COLOURS[] = {0xFFE04040, 0xFF40E040, 0xFF4040E0, 0xFFE0E040};

std::u16string HelpNumber(int a_iValue)
{
	std::u16string strOut;
	for (char c : std::to_string(a_iValue)) strOut += char16_t(c);
	return strOut;
}

UIElement HelpElement(std::u16string a_strType, std::u16string a_strId, float a_fWidth = 60.0f, float a_fHeight = 30.0f)
{
	UIElement oElement;
	oElement.m_strType = std::move(a_strType);
	oElement.m_strId = std::move(a_strId);
	oElement.m_fWidth = a_fWidth;
	oElement.m_fHeight = a_fHeight;
	return oElement;
}

// A control of the type with these control-level values; a button or label has one absent
// level of its own, a plain control none.
UIElement HelpControl(std::u16string a_strType, std::u16string a_strId, std::vector<UIValue> a_vecValues = {})
{
	const bool bOwnLevel = a_strType != u"XuiControl";
	UIElement oControl = HelpElement(std::move(a_strType), std::move(a_strId));
	oControl.m_oControl = UIControl{std::move(a_vecValues), {}};
	if (bOwnLevel) oControl.m_oControl->m_vecLevels.push_back(std::nullopt);
	return oControl;
}

UIValue HelpText(uint32_t a_uiBit, std::u16string a_strText)
{
	return UIValue{a_uiBit, std::move(a_strText), std::nullopt};
}

// A label that reveals its text.
UIElement HelpRevealLabel(std::u16string a_strId)
{
	UIElement oLabel = HelpControl(u"XuiLabel", std::move(a_strId), {HelpText(HelpControlData::Prop_ClassOverride, u"APlomTextReveal")});
	oLabel.m_fWidth = 600.0f;
	oLabel.m_fHeight = 120.0f;
	return oLabel;
}

UIElement HelpRectangle(std::u16string a_strId, float a_fWidth, float a_fHeight, uint32_t a_uiColour)
{
	UIElement oRectangle = HelpElement(u"XuiFigure", std::move(a_strId), a_fWidth, a_fHeight);
	oRectangle.m_oFigure = UIFigure{{{0.0f, 0.0f}, {a_fWidth, 0.0f}, {a_fWidth, a_fHeight}, {0.0f, a_fHeight}}, a_uiColour};
	return oRectangle;
}

// Ranges of (start, end) names, ten frames apart, each end stopping.
void HelpRanges(UIElement& a_rElement, std::initializer_list<std::pair<const char16_t*, const char16_t*>> a_aRanges)
{
	uint32_t uiFrame = 0;
	for (const auto& [wszFrom, wszTo] : a_aRanges) {
		a_rElement.m_vecNamedFrames.push_back({wszFrom, uiFrame});
		a_rElement.m_vecNamedFrames.push_back({wszTo, uiFrame + 8, HELP_STOP_COMMAND});
		uiFrame += 10;
	}
}

// Named groups standing in for the ids from a_iFirst up to a_iEnd (excluded).
void HelpPad(std::vector<UIElement>& a_rvecChildren, int a_iFirst, int a_iEnd)
{
	for (int i = a_iFirst; i < a_iEnd; ++i) a_rvecChildren.push_back(HelpElement(u"XuiGroup", u"Part" + HelpNumber(i)));
}

UIFile HelpFile(std::string a_strResource, UIElement a_oScene)
{
	UIElement oCanvas = HelpElement(u"XuiCanvas", u"", 1920.0f, 1080.0f);
	oCanvas.m_vecChildren.push_back(std::move(a_oScene));
	return {std::move(a_strResource), std::move(oCanvas)};
}

// A scene of the class, with its scene level's values.
UIElement HelpScene(std::u16string a_strId, const char16_t* a_wszClass, UILevel a_oSceneLevel = std::nullopt)
{
	UIElement oScene = HelpElement(u"XuiScene", std::move(a_strId));
	oScene.m_oControl = UIControl{{HelpText(HelpControlData::Prop_ClassOverride, a_wszClass)}, {std::move(a_oSceneLevel)}};
	oScene.m_fWidth = 1920.0f;
	oScene.m_fHeight = 1080.0f;
	return oScene;
}

} // namespace

UIFile HelpHudSceneFile()
{
	UIElement oScene = HelpScene(u"HelpHud", u"APlomHelpScene");
	UIElement oBubble = HelpControl(u"XuiControl", u"Bubble");
	oBubble.m_fWidth = 900.0f;
	oBubble.m_fHeight = 240.0f;
	oBubble.m_oPosition = {{510.0f, 700.0f}};
	HelpRanges(oBubble, {{u"ShowSpeech", u"EndShowSpeech"}, {u"HideSpeech", u"EndHideSpeech"}});
	oBubble.m_vecChildren.push_back(HelpRectangle(u"Panel", 900.0f, 240.0f, HELP_PANEL_COLOUR));
	oScene.m_vecChildren.push_back(std::move(oBubble));
	HelpPad(oScene.m_vecChildren, 3, 5);
	UIElement oText = HelpRevealLabel(u"Text");
	oText.m_oPosition = {{700.0f, 740.0f}};
	oScene.m_vecChildren.push_back(std::move(oText));
	oScene.m_vecChildren.push_back(HelpRectangle(u"CountIcon", 120.0f, 120.0f, HELP_FACE_COLOURS[3]));
	for (int i = 0; i < 4; ++i) {
		UIElement oFace = HelpRectangle(u"Face" + HelpNumber(i), 120.0f, 120.0f, HELP_FACE_COLOURS[i]);
		oFace.m_oPosition = {{540.0f, 760.0f}};
		oScene.m_vecChildren.push_back(std::move(oFace));
	}
	oScene.m_vecChildren.push_back(HelpControl(u"XuiLabel", u"CountText"));
	UIElement oPrompt = HelpControl(u"XuiLabel", u"Prompt");
	oPrompt.m_oPosition = {{1250.0f, 890.0f}};
	oScene.m_vecChildren.push_back(std::move(oPrompt));
	return HelpFile("helphud.xur", std::move(oScene));
}

UIFile ChallengeSceneFile()
{
	UIElement oScene =
	    HelpScene(u"Challenge", u"APlomChallengeScene", std::vector<UIValue>{HelpText(Varen::XURXUISceneData::Prop_DefaultFocus, u"Yes")});
	HelpRanges(oScene, {{u"SlideOut", u"EndSlideOut"}});
	oScene.m_vecChildren.push_back(HelpRectangle(u"Panel", 1200.0f, 400.0f, HELP_PANEL_COLOUR));
	oScene.m_vecChildren.push_back(HelpElement(u"XuiGroup", u"Part2"));
	UIElement oButtons = HelpElement(u"XuiGroup", u"Buttons", 300.0f, 120.0f);
	oButtons.m_oPosition = {{1300.0f, 800.0f}};
	HelpRanges(oButtons, {{u"Ok", u"EndOk"}, {u"YesNo", u"EndYesNo"}});
	oButtons.m_vecChildren.push_back(HelpControl(u"XuiButton", u"No", {HelpText(HelpControlData::Prop_NavUp, u"Yes")}));
	oButtons.m_vecChildren.push_back(HelpControl(u"XuiButton", u"Yes", {HelpText(HelpControlData::Prop_NavDown, u"No")}));
	oButtons.m_vecChildren.push_back(HelpControl(u"XuiButton", u"Ok"));
	oScene.m_vecChildren.push_back(std::move(oButtons));
	HelpPad(oScene.m_vecChildren, 7, 9);
	oScene.m_vecChildren.push_back(HelpElement(u"XuiGroup", u"Element9"));
	UIElement oText = HelpRevealLabel(u"Text");
	oText.m_oPosition = {{400.0f, 700.0f}};
	oScene.m_vecChildren.push_back(std::move(oText));
	oScene.m_vecChildren.push_back(HelpRectangle(u"More", 30.0f, 30.0f, HELP_FACE_COLOURS[1]));
	HelpPad(oScene.m_vecChildren, 12, 20);
	oScene.m_vecChildren.push_back(HelpControl(u"XuiLabel", u"Question"));
	oScene.m_vecChildren.push_back(HelpControl(u"XuiControl", u"Stars"));
	oScene.m_vecChildren.push_back(HelpControl(u"XuiControl", u"Type"));
	oScene.m_vecChildren.push_back(HelpControl(u"XuiLabel", u"Time"));
	return HelpFile("challenge.xur", std::move(oScene));
}

} // namespace SampleData
