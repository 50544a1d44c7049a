/*
 * Builds the options screen as a tree of UI elements in memory and wraps it as a UIFile. Small
 * helpers make the labels, sliders, check boxes and buttons; these fill three pages, the pages
 * make up the tab scene, and the outer scene adds the tab headers and the save and back buttons.
 * Elements refer to each other by id text: the focus links, the default focus and the page
 * timelines all name their targets. The order in which children are added matters as well, because
 * the menu class finds its controls by load-order id.
 */
#include "tools/sampledata/SampleOptionsScene.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "engine/XUI/XURXUISliderBarData.h"
#include "engine/XUI/XURXUITabSceneData.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

using OptionsControlData = Varen::XURXUIControlData;

constexpr float kOptionsPageWidth = 520.0f;
constexpr float kOptionsPageHeight = 420.0f;
constexpr float kOptionsPageGap = 20.0f;
// A button: its longest text ("Camera" and a language's tag) inside its insets.
constexpr float kOptionsButtonWidth = 280.0f;
constexpr float kOptionsTabsX = 170.0f;
constexpr float kOptionsTabsY = 300.0f;
// The pages and headers are written out by hand, so a larger count alone would give timelines to
// pages that do not exist. Three pages take 3 * 520 + 2 * 20 = 1600 units, from 170 to 1770, just
// inside the panel's right edge at 1800.
constexpr int kOptionsNumPages = 3;
// Frames of a page switch, and where the next switch starts on the tab scene's timeline.
constexpr uint32_t kOptionsSwitchFrames = 6;
// Must stay above kOptionsSwitchFrames, or one switch's last keys would run into the next switch's
// first ones.
constexpr uint32_t kOptionsSwitchStride = 10;
constexpr uint8_t kOptionsStopCommand = 1;
// Opacity (property 6) of a page's element level, object 2 below its scene and control levels.
constexpr uint32_t kOptionsPageOpacity = (2u << 16) | (6u << 8);
constexpr float kOptionsDimmed = 0.5f;

UIElement OptionsLabel(std::u16string a_strId, float a_fX, float a_fY, std::u16string a_strText)
{
	UIElement oText = UIPlaced(u"XuiText", std::move(a_strId), a_fX, a_fY, 440.0f, 40.0f);
	oText.m_oText = UIText{std::move(a_strText), 0xFFFFFFFF, UI_SMALL_TEXT_SIZE};
	return oText;
}

// The camera slider's end's word, under that end of the slider (40 to 40 + UI_SLIDER_WIDTH).
UIElement OptionsSliderEnd(std::u16string a_strId, uint32_t a_uiAlignment, std::u16string a_strText)
{
	// Each word gets half the slider's width, so the two boxes meet in the middle without
	// overlapping. OptionsLabel's width of 440 is replaced below.
	constexpr float kWidth = UI_SLIDER_WIDTH / 2.0f;
	UIElement oText = OptionsLabel(std::move(a_strId), a_uiAlignment == UI_TEXT_RIGHT ? 40.0f + kWidth : 40.0f, 140.0f, std::move(a_strText));
	oText.m_fWidth = kWidth;
	oText.m_oText->m_oTextStyle = a_uiAlignment | UI_TEXT_NO_WRAP;
	return oText;
}

// A control with its own levels after the control level.
UIElement OptionsControl(std::u16string a_strType, std::u16string a_strId, float a_fX, float a_fY, float a_fWidth,
                         float a_fHeight, std::vector<UIValue> a_vecControl, std::vector<UILevel> a_vecLevels)
{
	UIElement oControl = UIPlaced(std::move(a_strType), std::move(a_strId), a_fX, a_fY, a_fWidth, a_fHeight);
	oControl.m_oControl = UIControl{std::move(a_vecControl), std::move(a_vecLevels)};
	return oControl;
}

// The links go up or down only, as left and right change the slider's value.
UIElement OptionsSlider(std::u16string a_strId, float a_fY, std::vector<UIValue> a_vecLinks)
{
	using SliderData = Varen::XURXUISliderBarData;
	return OptionsControl(u"XuiSlider", std::move(a_strId), 40.0f, a_fY, 440.0f, 30.0f, std::move(a_vecLinks),
	                      {std::vector<UIValue>{UINumberValue(SliderData::Prop_RangeMin, 0),
	                                            UINumberValue(SliderData::Prop_RangeMax, OPTIONS_SLIDER_MAX),
	                                            UINumberValue(SliderData::Prop_Step, 1)}});
}

UIElement OptionsCheckBox(std::u16string a_strId, float a_fY, std::vector<UIValue> a_vecLinks)
{
	// The empty level holds the check box's own place after the control level, with no property
	// set.
	return OptionsControl(u"XuiCheckbox", std::move(a_strId), 40.0f, a_fY, 40.0f, 40.0f, std::move(a_vecLinks),
	                      {std::nullopt});
}

UIElement OptionsButton(std::u16string a_strType, std::u16string a_strId, float a_fX, float a_fY,
                        std::vector<UIValue> a_vecControl, int a_iButtonLevels)
{
	// A level without values is still needed for each class below the control: one for XuiButton,
	// two for XuiBackButton.
	return OptionsControl(std::move(a_strType), std::move(a_strId), a_fX, a_fY, kOptionsButtonWidth, 60.0f, std::move(a_vecControl),
	                      std::vector<UILevel>(size_t(a_iButtonLevels), std::nullopt));
}

UIElement OptionsPage(int a_iPage, std::vector<UIElement> a_vecChildren)
{
	const float fX = float(a_iPage) * (kOptionsPageWidth + kOptionsPageGap);
	// The id is a single digit counted from 1, which holds for up to nine pages. The same
	// expression names the page's timeline target in OptionsTabs, so the two must change together.
	UIElement oPage = UIPlaced(u"XuiScene", u"Tab" + std::u16string(1, char16_t(u'1' + a_iPage)), fX, 0.0f,
	                           kOptionsPageWidth, kOptionsPageHeight);
	// The background goes in ahead of the page's content. It takes no number in the load order:
	// with the tab scene at 3, "Tab1" is 4, its labels 5 and 6, and its sliders 7 and 8.
	oPage.m_vecChildren.push_back(UIRectangle(u"", 0.0f, 0.0f, kOptionsPageWidth, kOptionsPageHeight, 0xFF2C3E58));
	for (UIElement& rChild : a_vecChildren) oPage.m_vecChildren.push_back(std::move(rChild));
	return oPage;
}

// The tab scene: its pages, and per switch a range that dims the page left and lights the page
// reached.
UIElement OptionsTabs()
{
	using TabData = Varen::XURXUITabSceneData;
	const float fWidth = kOptionsNumPages * kOptionsPageWidth + (kOptionsNumPages - 1) * kOptionsPageGap;
	UIElement oTabs = OptionsControl(
	    u"XuiTabScene", u"Tabs", kOptionsTabsX, kOptionsTabsY, fWidth, kOptionsPageHeight, {},
	    {std::nullopt, std::vector<UIValue>{UINumberValue(TabData::Prop_TabCount, kOptionsNumPages),
	                                        UINumberValue(TabData::Prop_Wrap, 1, true),
	                                        UINumberValue(TabData::Prop_VerticalTabs, 1, true)}});

	// Labels come before the controls on every page, and the ids the menu class reads depend on
	// that. Adding, removing or moving a named element here shifts the id of everything after it,
	// including the headers and the save button.
	oTabs.m_vecChildren.push_back(OptionsPage(
	    0, {OptionsLabel(u"MusicLabel", 40.0f, 40.0f, u"Music"), OptionsLabel(u"EffectsLabel", 40.0f, 180.0f, u"Effects"),
	        OptionsSlider(u"MusicSlider", 100.0f, {UIStringValue(OptionsControlData::Prop_NavDown, u"EffectsSlider")}),
	        OptionsSlider(u"EffectsSlider", 240.0f, {UIStringValue(OptionsControlData::Prop_NavUp, u"MusicSlider")})}));
	oTabs.m_vecChildren.push_back(OptionsPage(
	    1, {OptionsLabel(u"CameraLabel", 40.0f, 40.0f, u"Camera speed"),
	        OptionsLabel(u"InvertLabel", 100.0f, 244.0f, u"Invert camera"),
	        OptionsSlider(u"CameraSpeedSlider", 100.0f,
	                      {UIStringValue(OptionsControlData::Prop_NavDown, u"InvertCheckBox")}),
	        OptionsSliderEnd(u"SlowLabel", UI_TEXT_LEFT, u"Slow"), OptionsSliderEnd(u"FastLabel", UI_TEXT_RIGHT, u"Fast"),
	        OptionsCheckBox(u"InvertCheckBox", 240.0f,
	                        {UIStringValue(OptionsControlData::Prop_NavUp, u"CameraSpeedSlider")})}));
	oTabs.m_vecChildren.push_back(OptionsPage(
	    2, {OptionsLabel(u"HintsTitle", 40.0f, 40.0f, u"Hints"),
	        OptionsLabel(u"HintsLabel", 100.0f, 104.0f, u"Hide hints"),
	        OptionsLabel(u"HintsNote", 40.0f, 180.0f, u"Hints explain what is new"),
	        OptionsCheckBox(u"HintsCheckBox", 100.0f, {})}));

	// One timeline per page, all sharing the same frames. Every ordered pair of different pages
	// gets a range: 1To2 starts at 0, 1To3 at 10, 2To1 at 20, 2To3 at 30, 3To1 at 40 and 3To2 at
	// 50, the last ending at 56.
	uint32_t uiFrame = 0;
	std::vector<UITimeline> vecPages(kOptionsNumPages);
	for (int iPage = 0; iPage < kOptionsNumPages; ++iPage) {
		vecPages[size_t(iPage)].m_strControlled = u"Tab" + std::u16string(1, char16_t(u'1' + iPage));
		vecPages[size_t(iPage)].m_uiProperty = kOptionsPageOpacity;
	}
	for (int iFrom = 0; iFrom < kOptionsNumPages; ++iFrom)
		for (int iTo = 0; iTo < kOptionsNumPages; ++iTo) {
			if (iFrom == iTo) continue;
			const std::u16string strName =
			    std::u16string(1, char16_t(u'1' + iFrom)) + u"To" + std::u16string(1, char16_t(u'1' + iTo));
			oTabs.m_vecNamedFrames.push_back({strName, uiFrame});
			oTabs.m_vecNamedFrames.push_back({strName + u"End", uiFrame + kOptionsSwitchFrames, kOptionsStopCommand});
			// Every page is keyed in every switch, even one that takes no part, so its opacity is
			// set whichever range is played. In 2To3, page 1 stays at 0.5 from frame 30 to 36,
			// page 2 goes from 1 to 0.5 and page 3 from 0.5 to 1.
			for (int iPage = 0; iPage < kOptionsNumPages; ++iPage) {
				std::vector<std::pair<uint32_t, float>>& rKeys = vecPages[size_t(iPage)].m_vecKeys;
				rKeys.push_back({uiFrame, iPage == iFrom ? 1.0f : kOptionsDimmed});
				rKeys.push_back({uiFrame + kOptionsSwitchFrames, iPage == iTo ? 1.0f : kOptionsDimmed});
			}
			uiFrame += kOptionsSwitchStride;
		}
	oTabs.m_vecTimelines = std::move(vecPages);
	return oTabs;
}

UIElement OptionsHeader(std::u16string a_strId, int a_iTab, std::u16string a_strText, std::u16string a_strLeft,
                        std::u16string a_strRight)
{
	// Centres the button over its page: (520 - 280) / 2 = 120 units in from the page's left edge,
	// which gives 290, 830 and 1370 for the three tabs.
	const float fX = kOptionsTabsX + float(a_iTab) * (kOptionsPageWidth + kOptionsPageGap) + (kOptionsPageWidth - kOptionsButtonWidth) / 2.0f;
	return OptionsButton(u"XuiButton", std::move(a_strId), fX, 220.0f,
	                     {UIStringValue(OptionsControlData::Prop_NavLeft, std::move(a_strLeft)),
	                      UIStringValue(OptionsControlData::Prop_NavRight, std::move(a_strRight)),
	                      UIStringValue(OptionsControlData::Prop_Text, std::move(a_strText))},
	                     1);
}

} // namespace

UIFile OptionsSceneFile()
{
	using SceneData = Varen::XURXUISceneData;
	// The focus is given by id, so it must match the first header's id below. The headers' left
	// and right links form a ring: left from "HeaderAudio" leads to "HeaderHints", and right from
	// there leads back.
	UIElement oScene = UIClassScene(u"Options", u"APlomOptionsMenu",
	                                std::vector<UIValue>{UIStringValue(SceneData::Prop_DefaultFocus, u"HeaderAudio")});
	oScene.m_oPosition = {{0.0f, 0.0f}};
	UIElement oTitle = OptionsLabel(u"Title", 170.0f, 120.0f, u"Options");
	oTitle.m_oText->m_fPointSize = UI_TITLE_TEXT_SIZE;
	oScene.m_vecChildren = {
	    UIRectangle(u"Panel", 120.0f, 100.0f, 1680.0f, 880.0f, 0xE0182438),
	    std::move(oTitle),
	    OptionsTabs(),
	    OptionsHeader(u"HeaderAudio", 0, u"Audio", u"HeaderHints", u"HeaderCamera"),
	    OptionsHeader(u"HeaderCamera", 1, u"Camera", u"HeaderAudio", u"HeaderHints"),
	    OptionsHeader(u"HeaderHints", 2, u"Hints", u"HeaderCamera", u"HeaderAudio"),
	    OptionsButton(u"XuiButton", u"Save", 700.0f, 800.0f,
	                  {UIStringValue(OptionsControlData::Prop_NavRight, u"Back"),
	                   UIStringValue(OptionsControlData::Prop_Text, u"Save")},
	                  1),
	    OptionsButton(u"XuiBackButton", u"Back", 1000.0f, 800.0f,
	                  {UIStringValue(OptionsControlData::Prop_NavLeft, u"Save"),
	                   UIStringValue(OptionsControlData::Prop_NavUp, u"HeaderAudio")},
	                  2),
	};
	return UICanvasFile(OPTIONS_SCENE_FILE, std::move(oScene));
}

} // namespace SampleData
