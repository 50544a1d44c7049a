#include "tools/sampledata/SampleHelpScenes.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "tools/sampledata/SampleHudScenes.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

using HelpControlData = Varen::XURXUIControlData;

constexpr uint8_t HELP_STOP_COMMAND = 1;
constexpr uint32_t HELP_PANEL_COLOUR = 0xE0203040;
// The briefing's panel over the lower part of the screen, and its difficulty stars.
constexpr float HELP_BRIEFING_X = 360.0f;
constexpr float HELP_BRIEFING_Y = 560.0f;
constexpr float HELP_BRIEFING_WIDTH = 1200.0f;
constexpr float HELP_BRIEFING_HEIGHT = 440.0f;
constexpr float HELP_STARS_WIDTH = 140.0f;
constexpr float HELP_STARS_HEIGHT = 40.0f;
constexpr uint32_t HELP_STAR_COLOUR = 0xFFF0D020;
// A figure's element level, below its own.
constexpr uint32_t HELP_CHILD_OPACITY = (1u << 16) | (uint32_t(Varen::XURXUIElementData::Prop_Opacity) << 8);
// A button's element level: below its own level and its control level.
constexpr uint32_t HELP_BUTTON_OPACITY = (2u << 16) | (uint32_t(Varen::XURXUIElementData::Prop_Opacity) << 8);
constexpr uint32_t HELP_FACE_COLOURS[] = {0xFFE04040, 0xFF40E040, 0xFF4040E0, 0xFFE0E040};

// A control of the type with these control-level values; a button or label has one absent
// level of its own, a plain control none.
UIElement HelpControl(std::u16string a_strType, std::u16string a_strId, std::vector<UIValue> a_vecValues = {})
{
	const bool bOwnLevel = a_strType != u"XuiControl";
	UIElement oControl = UISized(std::move(a_strType), std::move(a_strId));
	oControl.m_oControl = UIControl{std::move(a_vecValues), {}};
	if (bOwnLevel) oControl.m_oControl->m_vecLevels.push_back(std::nullopt);
	return oControl;
}

// The element at (a_fX, a_fY) of its parent, a_fWidth x a_fHeight.
UIElement HelpPlaced(UIElement a_oElement, float a_fX, float a_fY, float a_fWidth, float a_fHeight)
{
	a_oElement.m_oPosition = {{a_fX, a_fY}};
	a_oElement.m_fWidth = a_fWidth;
	a_oElement.m_fHeight = a_fHeight;
	return a_oElement;
}

// A label that reveals its text.
UIElement HelpRevealLabel(std::u16string a_strId)
{
	UIElement oLabel = HelpControl(u"XuiLabel", std::move(a_strId), {UIStringValue(HelpControlData::Prop_ClassOverride, u"APlomTextReveal")});
	oLabel.m_fWidth = 600.0f;
	oLabel.m_fHeight = 120.0f;
	return oLabel;
}

UIElement HelpRectangle(std::u16string a_strId, float a_fWidth, float a_fHeight, uint32_t a_uiColour)
{
	UIElement oRectangle = UISized(u"XuiFigure", std::move(a_strId), a_fWidth, a_fHeight);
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
	for (int i = a_iFirst; i < a_iEnd; ++i) a_rvecChildren.push_back(UISized(u"XuiGroup", u"Part" + UINumberText(i)));
}

} // namespace

UIFile HelpHudSceneFile()
{
	UIElement oScene = UIClassScene(u"HelpHud", u"APlomHelpScene");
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
		UIElement oFace = HelpRectangle(u"Face" + UINumberText(i), 120.0f, 120.0f, HELP_FACE_COLOURS[i]);
		oFace.m_oPosition = {{540.0f, 760.0f}};
		oScene.m_vecChildren.push_back(std::move(oFace));
	}
	oScene.m_vecChildren.push_back(HelpPlaced(HelpControl(u"XuiLabel", u"CountText"), 700.0f, 760.0f, 300.0f, 60.0f));
	// Wide enough for "Next" and "Close" in every language, inside the bubble.
	oScene.m_vecChildren.push_back(HelpPlaced(
	    HelpControl(u"XuiLabel", u"Prompt", {UIStringValue(HelpControlData::Prop_Text, u"Continue")}), 1100.0f, 890.0f, 300.0f, 40.0f));
	return UICanvasFile("helphud.xur", std::move(oScene));
}

UIFile ChallengeSceneFile()
{
	UIElement oScene =
	    UIClassScene(u"Challenge", u"APlomChallengeScene", std::vector<UIValue>{UIStringValue(Varen::XURXUISceneData::Prop_DefaultFocus, u"Yes")});
	HelpRanges(oScene, {{u"SlideOut", u"EndSlideOut"}});
	UIElement oPanel = HelpRectangle(u"Panel", HELP_BRIEFING_WIDTH, HELP_BRIEFING_HEIGHT, HELP_PANEL_COLOUR);
	oPanel.m_oPosition = {{HELP_BRIEFING_X, HELP_BRIEFING_Y}};
	oScene.m_vecChildren.push_back(std::move(oPanel));
	oScene.m_vecChildren.push_back(UISized(u"XuiGroup", u"Part2"));
	UIElement oButtons = UISized(u"XuiGroup", u"Buttons", 300.0f, 130.0f);
	oButtons.m_oPosition = {{HELP_BRIEFING_X + HELP_BRIEFING_WIDTH - 340.0f, HELP_BRIEFING_Y + HELP_BRIEFING_HEIGHT - 150.0f}};
	HelpRanges(oButtons, {{u"Ok", u"EndOk"}, {u"YesNo", u"EndYesNo"}});
	oButtons.m_vecChildren.push_back(HelpPlaced(HelpControl(u"XuiButton", u"No",
	                                                        {UIStringValue(HelpControlData::Prop_NavUp, u"Yes"),
	                                                         UIStringValue(HelpControlData::Prop_Text, u"No")}),
	                                            0.0f, 70.0f, 300.0f, 60.0f));
	oButtons.m_vecChildren.push_back(HelpPlaced(HelpControl(u"XuiButton", u"Yes",
	                                                        {UIStringValue(HelpControlData::Prop_NavDown, u"No"),
	                                                         UIStringValue(HelpControlData::Prop_Text, u"Yes")}),
	                                            0.0f, 0.0f, 300.0f, 60.0f));
	// Its text is the game's.
	oButtons.m_vecChildren.push_back(HelpPlaced(HelpControl(u"XuiButton", u"Ok"), 0.0f, 0.0f, 300.0f, 60.0f));
	// "Ok" shows the Ok button alone, "YesNo" the other two.
	for (const char16_t* wszButton : {u"Ok", u"Yes", u"No"}) {
		const float fOk = std::u16string(wszButton) == u"Ok" ? 1.0f : 0.0f;
		oButtons.m_vecTimelines.push_back(
		    {wszButton, HELP_BUTTON_OPACITY, {{0, fOk}, {8, fOk}, {10, 1.0f - fOk}, {18, 1.0f - fOk}}});
	}
	oScene.m_vecChildren.push_back(std::move(oButtons));
	HelpPad(oScene.m_vecChildren, 7, 9);
	oScene.m_vecChildren.push_back(UISized(u"XuiGroup", u"Element9"));
	const float fTextX = HELP_BRIEFING_X + 40.0f;
	const float fTextY = HELP_BRIEFING_Y + 90.0f;
	oScene.m_vecChildren.push_back(HelpPlaced(HelpRevealLabel(u"Text"), fTextX, fTextY, 780.0f, 240.0f));
	UIElement oMore = HelpRectangle(u"More", 30.0f, 30.0f, HELP_FACE_COLOURS[1]);
	oMore.m_oPosition = {{fTextX + 800.0f, fTextY + 210.0f}};
	oScene.m_vecChildren.push_back(std::move(oMore));
	HelpPad(oScene.m_vecChildren, 12, 20);
	oScene.m_vecChildren.push_back(HelpPlaced(
	    HelpControl(u"XuiLabel", u"Question", {UIStringValue(HelpControlData::Prop_Text, u"Take up the challenge?")}), fTextX,
	    fTextY, 780.0f, 60.0f));
	// The stars and the kind show what the game plays on them; disabled, they never take the
	// pointer's focus from the answers.
	const auto Shown = [](std::u16string a_strId, const char16_t* a_wszVisual) {
		return HelpControl(u"XuiControl", std::move(a_strId),
		                   {UIStringValue(HelpControlData::Prop_Visual, a_wszVisual),
		                    UINumberValue(HelpControlData::Prop_Enabled, 0, true)});
	};
	oScene.m_vecChildren.push_back(
	    HelpPlaced(Shown(u"Stars", u"skin2ChallengeStars"), fTextX, HELP_BRIEFING_Y + 30.0f, HELP_STARS_WIDTH, HELP_STARS_HEIGHT));
	const float fTypeX = fTextX + HELP_STARS_WIDTH + 20.0f;
	oScene.m_vecChildren.push_back(HelpPlaced(Shown(u"Type", u"skin2HudChallengeKind"), fTypeX, HELP_BRIEFING_Y + 30.0f,
	                                          HUD_CHALLENGE_KIND_WIDTH, HUD_CHALLENGE_KIND_HEIGHT));
	oScene.m_vecChildren.push_back(HelpPlaced(HelpControl(u"XuiLabel", u"Time"), fTypeX + HUD_CHALLENGE_KIND_WIDTH + 20.0f,
	                                          HELP_BRIEFING_Y + 30.0f, 460.0f, 40.0f));
	return UICanvasFile("challenge.xur", std::move(oScene));
}

UIFile WithChallengeSkinVisuals(UIFile a_oSkin)
{
	// One, two or three stars, each range showing that many.
	UIElement oStars = UISized(u"XuiVisual", u"ChallengeStars", HELP_STARS_WIDTH, HELP_STARS_HEIGHT);
	HelpRanges(oStars, {{u"Show1Star", u"EndShow1Star"}, {u"Show2Stars", u"EndShow2Stars"}, {u"Show3Stars", u"EndShow3Stars"}});
	for (int i = 0; i < 3; ++i) {
		UIElement oStar = HelpRectangle(u"Star" + UINumberText(i + 1), HELP_STARS_HEIGHT, HELP_STARS_HEIGHT, HELP_STAR_COLOUR);
		oStar.m_oPosition = {{float(i) * (HELP_STARS_HEIGHT + 10.0f), 0.0f}};
		oStars.m_vecChildren.push_back(std::move(oStar));
		// Range r (from 0) starts at frame 10 r: star i shows in the ranges of i + 1 stars or more.
		UITimeline oShown{u"Star" + UINumberText(i + 1), HELP_CHILD_OPACITY, {}};
		for (uint32_t r = 0; r < 3; ++r) {
			const float fShown = int(r) >= i ? 1.0f : 0.0f;
			oShown.m_vecKeys.push_back({10 * r, fShown});
			oShown.m_vecKeys.push_back({10 * r + 8, fShown});
		}
		oStars.m_vecTimelines.push_back(std::move(oShown));
	}
	a_oSkin.m_oRoot.m_vecChildren.push_back(std::move(oStars));
	return a_oSkin;
}

} // namespace SampleData
