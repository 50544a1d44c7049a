/*
 * Builds the element trees of a full-screen help topic and of a load transition, and the placed
 * trigger for that topic. Small helpers make sized elements, rectangles and named frame ranges;
 * the page, tab scene and button builders combine these, and HelpTopicPackage nests the results
 * under a canvas and packs them. Animation is shared between two steps: HelpTopicRanges names the
 * frames on an element and returns an end frame, which the caller then uses as the last key of an
 * opacity timeline on the same element. Timelines find their target by the child's id, so both
 * strings must stay equal.
 */
#include "tools/sampledata/SampleHelpTopic.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"
#include "engine/XUI/XURXUITabSceneData.h"
#include "game/XUI/InGame/APlomHelpFullScreen.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

constexpr uint8_t HELPTOPIC_STOP = 1;
constexpr uint32_t HELPTOPIC_BACK_COLOUR = 0xF0102030;
constexpr uint32_t HELPTOPIC_GRADIENT_COLOUR = 0x80304060;
constexpr uint32_t HELPTOPIC_FRAME_COLOUR = 0xFFFFFFFF;
constexpr uint32_t HELPTOPIC_TRANSITION_COLOUR = 0xFF000000;
// The topic scales its scene up from the top-left corner, so the scene is laid out on the canvas
// shrunk by that scale; scaled, it covers the canvas.
constexpr float HELPTOPIC_WIDTH = UI_CANVAS_WIDTH / APlomHelpFullScreen::SCENE_SCALE;
constexpr float HELPTOPIC_HEIGHT = UI_CANVAS_HEIGHT / APlomHelpFullScreen::SCENE_SCALE;
// The tab scene, centred across the scene, with the buttons below its right end.
constexpr float HELPTOPIC_TABS_WIDTH = 800.0f;
constexpr float HELPTOPIC_TABS_HEIGHT = 400.0f;
// Half of the width left over goes on each side of the tab scene.
constexpr float HELPTOPIC_TABS_X = 0.5f * (HELPTOPIC_WIDTH - HELPTOPIC_TABS_WIDTH);
constexpr float HELPTOPIC_TABS_Y = 120.0f;
constexpr float HELPTOPIC_MESSAGE_X = 40.0f;
constexpr float HELPTOPIC_MESSAGE_Y = 80.0f;
constexpr float HELPTOPIC_BUTTON_WIDTH = 240.0f;
constexpr float HELPTOPIC_BUTTON_HEIGHT = 60.0f;
constexpr float HELPTOPIC_BUTTON_GAP = 20.0f;
// This comes to 120 + 400 + 40 = 560, so the buttons reach down to 620, which the shrunk scene's
// height has to hold.
constexpr float HELPTOPIC_BUTTONS_Y = HELPTOPIC_TABS_Y + HELPTOPIC_TABS_HEIGHT + 40.0f;
// Next ends flush with the tabs' right edge, 560 from their left edge; Prev lies a button and a
// gap further left, at 300.
constexpr float HELPTOPIC_NEXT_X = HELPTOPIC_TABS_X + HELPTOPIC_TABS_WIDTH - HELPTOPIC_BUTTON_WIDTH;
constexpr float HELPTOPIC_PREV_X = HELPTOPIC_NEXT_X - HELPTOPIC_BUTTON_GAP - HELPTOPIC_BUTTON_WIDTH;
// The element level's opacity of a figure (its own level is object 0).
constexpr uint32_t HELPTOPIC_FIGURE_OPACITY = (1u << 16) | (Varen::XURXUIElementData::Prop_Opacity << 8);

// The base of the other builders: it sets type, id, size and position, and leaves figure, control,
// children and frames for the caller to add. Without a position the element sits at its parent's
// origin.
UIElement HelpTopicElement(std::u16string a_strType, std::u16string a_strId, float a_fWidth, float a_fHeight,
                           std::pair<float, float> a_oPosition = {0.0f, 0.0f})
{
	UIElement oElement;
	oElement.m_strType = std::move(a_strType);
	oElement.m_strId = std::move(a_strId);
	oElement.m_fWidth = a_fWidth;
	oElement.m_fHeight = a_fHeight;
	oElement.m_oPosition = a_oPosition;
	return oElement;
}

// The outline's corners are in the figure's own coordinates, so the position moves the rectangle
// without touching them. The size goes into both the element and the outline, which must agree.
UIElement HelpTopicRectangle(std::u16string a_strId, float a_fWidth, float a_fHeight, std::pair<float, float> a_oPosition,
                             uint32_t a_uiColour)
{
	UIElement oRectangle = HelpTopicElement(u"XuiFigure", std::move(a_strId), a_fWidth, a_fHeight, a_oPosition);
	oRectangle.m_oFigure = UIFigure{{{0.0f, 0.0f}, {a_fWidth, 0.0f}, {a_fWidth, a_fHeight}, {0.0f, a_fHeight}}, a_uiColour};
	return oRectangle;
}

// Ranges of (start, end) names, ten frames apart, each end stopping; the last frame's number.
uint32_t HelpTopicRanges(UIElement& a_rElement, const std::vector<std::pair<std::u16string, std::u16string>>& a_rvecRanges)
{
	// Three ranges get the frames 0 to 8, 10 to 18 and 20 to 28, and the result is 30, two past
	// the last end name. An empty list gives 0.
	uint32_t uiFrame = 0;
	for (const auto& [strFrom, strTo] : a_rvecRanges) {
		a_rElement.m_vecNamedFrames.push_back({strFrom, uiFrame});
		a_rElement.m_vecNamedFrames.push_back({strTo, uiFrame + 8, HELPTOPIC_STOP});
		uiFrame += 10;
	}
	return uiFrame;
}

// Pages count from 1, which gives the ids "Tab1", "Tab2" and so on.
UIElement HelpTopicPage(int a_iPage)
{
	// 800 less 40 on both sides leaves 720; the height is 400 - 2 * 80 = 240.
	constexpr float fMessageWidth = HELPTOPIC_TABS_WIDTH - 2.0f * HELPTOPIC_MESSAGE_X;
	constexpr float fMessageHeight = HELPTOPIC_TABS_HEIGHT - 2.0f * HELPTOPIC_MESSAGE_Y;
	UIElement oPage =
	    HelpTopicElement(u"XuiScene", u"Tab" + UINumberText(a_iPage), HELPTOPIC_TABS_WIDTH, HELPTOPIC_TABS_HEIGHT);
	oPage.m_oControl = UIControl{{}, {std::nullopt}};
	std::vector<UIValue> vecMessage = {UIStringValue(Varen::XURXUIControlData::Prop_ClassOverride, u"APlomTextReveal")};
	// Just the last page's label carries a text in the file; the earlier ones get the class
	// override alone.
	if (a_iPage == HELP_TOPIC_SAMPLE_PAGES)
		vecMessage.push_back(UIStringValue(Varen::XURXUIControlData::Prop_Text, HELP_TOPIC_SAMPLE_LAST_PAGE));
	// The text reads on a dark panel of its own (the game tints the page's frame a light blue).
	oPage.m_vecChildren.push_back(HelpTopicRectangle(u"", fMessageWidth, fMessageHeight,
	                                                 {HELPTOPIC_MESSAGE_X, HELPTOPIC_MESSAGE_Y}, HELP_TOPIC_PAGE_COLOUR));
	// Same place and size as the panel, and added after it so that the text lies over it.
	UIElement oMessage = HelpTopicElement(u"XuiLabel", u"Message", fMessageWidth, fMessageHeight,
	                                      {HELPTOPIC_MESSAGE_X, HELPTOPIC_MESSAGE_Y});
	oMessage.m_oControl = UIControl{std::move(vecMessage), {std::nullopt}};
	oPage.m_vecChildren.push_back(std::move(oMessage));
	return oPage;
}

UIElement HelpTopicTabScene()
{
	using Varen::XURXUITabSceneData;
	UIElement oTabs = HelpTopicElement(u"XuiTabScene", u"TabScene", HELPTOPIC_TABS_WIDTH, HELPTOPIC_TABS_HEIGHT,
	                                   {HELPTOPIC_TABS_X, HELPTOPIC_TABS_Y});
	// Two levels follow the control's own: the first is absent, the second holds the tab count.
	// The absent one must keep its place, or the count would land on the wrong level.
	oTabs.m_oControl = UIControl{
	    {}, {std::nullopt, std::vector<UIValue>{UIValue{XURXUITabSceneData::Prop_TabCount, u"", HELP_TOPIC_SAMPLE_PAGES}}}};
	oTabs.m_vecChildren.push_back(HelpTopicRectangle(u"XuiNineGridColored", HELPTOPIC_TABS_WIDTH, HELPTOPIC_TABS_HEIGHT,
	                                                 {0.0f, 0.0f}, HELPTOPIC_FRAME_COLOUR));
	for (int i = 1; i <= HELP_TOPIC_SAMPLE_PAGES; ++i) oTabs.m_vecChildren.push_back(HelpTopicPage(i));
	// One range for each step forward, the last leading back to page 1. The names are written out
	// for three pages, so another page count needs this list changed too.
	const uint32_t uiEnd = HelpTopicRanges(oTabs, {{u"1To2", u"1To2End"}, {u"2To3", u"2To3End"}, {u"3To1", u"3To1End"}});
	// Both keys hold 1, so the frame stays fully shown from 0 to 30, across all three ranges.
	oTabs.m_vecTimelines.push_back({u"XuiNineGridColored", HELPTOPIC_FIGURE_OPACITY, {{0, 1.0f}, {uiEnd, 1.0f}}});
	return oTabs;
}

// The id names the button and the text is what it shows; they can differ, as "Prev" shows "Back".
// Buttons share one row, so x is enough to place them.
UIElement HelpTopicButton(std::u16string a_strId, std::u16string a_strText, float a_fX)
{
	UIElement oButton = HelpTopicElement(u"XuiButton", std::move(a_strId), HELPTOPIC_BUTTON_WIDTH, HELPTOPIC_BUTTON_HEIGHT,
	                                     {a_fX, HELPTOPIC_BUTTONS_Y});
	oButton.m_oControl = UIControl{{UIStringValue(Varen::XURXUIControlData::Prop_Text, std::move(a_strText))}, {std::nullopt}};
	return oButton;
}

} // namespace

UIPackage HelpTopicPackage()
{
	UIElement oScene = HelpTopicElement(u"XuiScene", u"help_mixcolour", HELPTOPIC_WIDTH, HELPTOPIC_HEIGHT);
	oScene.m_oControl =
	    UIControl{{UIStringValue(Varen::XURXUIControlData::Prop_ClassOverride, u"APlomHelpFullScreen")}, {std::nullopt}};
	// The topic moves both backgrounds left (the scene is not 1080 high), onto the scene.
	constexpr std::pair<float, float> oBackground = {APlomHelpFullScreen::BACKGROUND_SHIFT, 0.0f};
	// The backgrounds go in before the tabs and buttons, which lie over them.
	oScene.m_vecChildren.push_back(
	    HelpTopicRectangle(u"bg1", HELPTOPIC_WIDTH, HELPTOPIC_HEIGHT, oBackground, HELPTOPIC_BACK_COLOUR));
	oScene.m_vecChildren.push_back(
	    HelpTopicRectangle(u"bg2", HELPTOPIC_WIDTH, HELPTOPIC_HEIGHT, oBackground, HELPTOPIC_BACK_COLOUR));
	oScene.m_vecChildren.push_back(
	    HelpTopicRectangle(u"bg-gradient", HELPTOPIC_WIDTH, HELPTOPIC_HEIGHT, {0.0f, 0.0f}, HELPTOPIC_GRADIENT_COLOUR));
	oScene.m_vecChildren.push_back(HelpTopicTabScene());
	oScene.m_vecChildren.push_back(HelpTopicButton(u"Prev", u"Back", HELPTOPIC_PREV_X));
	oScene.m_vecChildren.push_back(HelpTopicButton(u"Next", u"Next", HELPTOPIC_NEXT_X));
	const uint32_t uiEnd = HelpTopicRanges(oScene, {{u"TransTo", u"EndTransTo"},
	                                                 {u"TransBackFrom", u"EndTransBackFrom"},
	                                                 {u"Confirm", u"EndConfirm"}});
	// The gradient fades in during "TransTo" (frames 0 to 8), then holds at 1 through the other
	// two ranges up to 30.
	oScene.m_vecTimelines.push_back({u"bg-gradient", HELPTOPIC_FIGURE_OPACITY, {{0, 0.0f}, {8, 1.0f}, {uiEnd, 1.0f}}});

	UIElement oCanvas = HelpTopicElement(u"XuiCanvas", u"", 1920.0f, 1080.0f);
	oCanvas.m_vecChildren.push_back(std::move(oScene));
	const std::string strStem = HELP_TOPIC_SAMPLE_NAME;
	// Package and scene file take their names from the same stem and differ in the extension
	// alone.
	return UIPackage{strStem + ".vrb", {UIFile{strStem + ".xur", std::move(oCanvas)}}, {}};
}

// Unlike the topic's scene, this one is laid out at the full canvas size and has no class
// override.
UIFile LoadTransitionFile()
{
	UIElement oScene = HelpTopicElement(u"XuiScene", u"Transition", 1920.0f, 1080.0f);
	oScene.m_oControl = UIControl{{}, {std::nullopt}};
	oScene.m_vecChildren.push_back(HelpTopicRectangle(u"Backdrop", 1920.0f, 1080.0f, {0.0f, 0.0f}, HELPTOPIC_TRANSITION_COLOUR));
	const uint32_t uiEnd = HelpTopicRanges(oScene, {{u"TransTo", u"EndTransTo"}, {u"TransFrom", u"EndTransFrom"}});
	// Opacity rises from 0 to 1 over "TransTo" and stays at 1 up to frame 20, "TransFrom" (10 to
	// 18) included.
	oScene.m_vecTimelines.push_back({u"Backdrop", HELPTOPIC_FIGURE_OPACITY, {{0, 0.0f}, {8, 1.0f}, {uiEnd, 1.0f}}});
	UIElement oCanvas = HelpTopicElement(u"XuiCanvas", u"", 1920.0f, 1080.0f);
	oCanvas.m_vecChildren.push_back(std::move(oScene));
	return UIFile{"loadtransition.xur", std::move(oCanvas)};
}

VarenFormats::PlacedEntityBuilder::Entity HelpTopicTrigger()
{
	typedef VarenFormats::PlacedEntityBuilder::Param P;
	// The help trigger's HelpType 1 is the full-screen help; TriggerType 1 waits for a request.
	VarenFormats::PlacedEntityBuilder::Entity oTrigger;
	oTrigger.m_strClass = "APropTriggerHelp";
	oTrigger.m_iID = ID_HELP_TOPIC_TRIGGER;
	// With y pointing down, -1 puts the trigger's position one unit above y 0.
	oTrigger.SetPosition(HELP_TOPIC_TRIGGER_X, -1.0f, HELP_TOPIC_TRIGGER_Z);
	oTrigger.m_afExtents = {0.5f, 1.0f, 0.5f, 1.0f};
	oTrigger.m_vecParams = {P::Int("Topic", HELP_TOPIC_SAMPLE), P::Int("HelpType", 1), P::Int("TriggerType", 1)};
	return oTrigger;
}

} // namespace SampleData
