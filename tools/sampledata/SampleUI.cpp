#include "tools/sampledata/SampleUI.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "tools/formats/SkinModelWriter.h"
#include "tools/formats/VRBBuilder.h"
#include "tools/formats/XUIStringTableWriter.h"
#include "tools/formats/XURBuilder.h"
#include "tools/formats/XURFigureWriter.h"
#include "tools/sampledata/SampleCredits.h"
#include "tools/sampledata/SampleStrings.h"
#include "tools/sampledata/SampleEndScreens.h"
#include "tools/sampledata/SampleExtrasScenes.h"
#include "tools/sampledata/SampleFonts.h"
#include "tools/sampledata/SampleFrontEndScenes.h"
#include "tools/sampledata/SampleHelpScenes.h"
#include "tools/sampledata/SampleHelpTopic.h"
#include "tools/sampledata/SampleHudScenes.h"
#include "tools/sampledata/SampleInGameScenes.h"
#include "tools/sampledata/SampleLevelSelection.h"
#include "tools/sampledata/SampleMultiplayerScenes.h"
#include "tools/sampledata/SampleLoadingScreens.h"
#include "tools/sampledata/SampleOptionsScene.h"
#include "tools/sampledata/SampleOverlayScenes.h"
#include "tools/sampledata/SamplePauseScenes.h"
#include "tools/sampledata/SampleProfileScenes.h"
#include "tools/sampledata/SampleTitleScenes.h"
#include "tools/sampledata/SampleUIBuild.h"
#include "engine/XUI/XURXUICommonListData.h"
#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIListItemData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "engine/XUI/XURXUISliderBarData.h"
#include "engine/XUI/XURXUITextPresenterData.h"

namespace SampleData {

namespace {

using namespace VarenFormats;

// A "txui" asset record: unused, name, scene file, then three words the game fills in.
constexpr uint32_t TXUI_RECORD_SIZE = 24;
// Opacity (property 6) and width (property 1) of a controlled child's element level, object 1
// below its own level (figure or text presenter).
constexpr uint32_t CHILD_OPACITY = (1u << 16) | (6u << 8);
constexpr uint32_t CHILD_WIDTH = (1u << 16) | (1u << 8);
// Frames of each of a slider body's two segments, and its fill (0xAARRGGBB).
constexpr uint32_t SLIDER_SEGMENT_FRAMES = 100;
constexpr uint32_t SLIDER_FILL_COLOUR = 0xFF8FC8FF;
// A list item template's layout: rows filled left to right.
constexpr uint32_t LIST_LAYOUT_ROWS = 4;
// The visual of a grid list's items, whose text is centred.
constexpr const char16_t* GRID_ITEM_VISUAL = u"GridItem";

// A named frame's command that stops the timeline there.
constexpr uint8_t STOP_COMMAND = 1;

// The visual states and transitions every skin visual names, on a 60-frame timeline.
const UINamedFrame s_aSkinFrames[] = {
    {u"Normal", 0},         {u"EndNormal", 10},       {u"Focus", 11},          {u"EndFocus", 20},
    {u"Press", 21},         {u"EndPress", 30},        {u"NormalDisable", 31},  {u"EndNormalDisable", 40},
    {u"TransFrom", 41},     {u"EndTransFrom", 45},    {u"TransTo", 46},        {u"EndTransTo", 50},
    {u"TransBackFrom", 51}, {u"EndTransBackFrom", 55}, {u"TransBackTo", 56},   {u"EndTransBackTo", 60},
};

UIElement Rectangle(std::u16string a_strId, float a_fWidth, float a_fHeight, uint32_t a_uiColour)
{
	UIElement oFigure = UISized(u"XuiFigure", std::move(a_strId), a_fWidth, a_fHeight);
	oFigure.m_oFigure = UIFigure{{{0.0f, 0.0f}, {a_fWidth, 0.0f}, {a_fWidth, a_fHeight}, {0.0f, a_fHeight}}, a_uiColour};
	return oFigure;
}

// A skin visual: the standard named frames over a backing figure whose opacity they animate.
UIElement SkinVisual(std::u16string a_strName, uint32_t a_uiColour)
{
	const bool bControl = a_strName == u"XuiControl";
	UIElement oVisual = UISized(u"XuiVisual", std::move(a_strName), 200.0f, 50.0f);
	oVisual.m_vecNamedFrames.assign(std::begin(s_aSkinFrames), std::end(s_aSkinFrames));
	// A control's focus range stops at its end: played on, it would run into "EndPress", and the
	// focused control would press itself.
	if (bControl)
		for (UINamedFrame& rFrame : oVisual.m_vecNamedFrames)
			if (rFrame.m_strName == u"EndFocus") rFrame.m_uiCommand = STOP_COMMAND;
	oVisual.m_vecChildren.push_back(Rectangle(u"Back", 200.0f, 50.0f, a_uiColour));
	oVisual.m_vecTimelines.push_back({u"Back", CHILD_OPACITY, {{0, 0.8f}, {20, 1.0f}, {40, 0.4f}, {60, 0.0f}}});
	return oVisual;
}

// ---- The common skin's control visuals ----

// Every state range of a control visual ends stopped (an "EndNormal..." frame stops by its name):
// a state holds its look, and a focused control does not play on into "EndPress" and press
// itself. "InitFocus", the focus a control takes with its scene or its list, looks as "Focus".
const UINamedFrame s_aControlFrames[] = {
    {u"Normal", 0},        {u"EndNormal", 10},
    {u"Focus", 11},        {u"EndFocus", 20, STOP_COMMAND},
    {u"Press", 21},        {u"EndPress", 30, STOP_COMMAND},
    {u"NormalDisable", 31}, {u"EndNormalDisable", 40},
    {u"FocusDisable", 41}, {u"EndFocusDisable", 50, STOP_COMMAND},
    {u"NormalCheck", 51},  {u"EndNormalCheck", 60},
    {u"FocusCheck", 61},   {u"EndFocusCheck", 70, STOP_COMMAND},
    {u"InitFocus", 11},    {u"EndInitFocus", 20, STOP_COMMAND},
};

// The frames of s_aControlFrames' ranges and the state each shows (a press looks focused).
struct ControlLook
{
	uint32_t m_uiFirst;
	uint32_t m_uiLast;
	bool m_bFocused;
	bool m_bDisabled;
	bool m_bChecked;
};
constexpr ControlLook s_aControlLooks[] = {
    {0, 10, false, false, false}, {11, 30, true, false, false}, {31, 40, false, true, false},
    {41, 50, true, true, false},  {51, 60, false, false, true}, {61, 70, true, false, true},
};
constexpr float DISABLED_TEXT_OPACITY = 0.4f;

// A timeline holding the child's opacity at a_fnOpacity of each look over the look's range.
template <class OPACITY>
UITimeline LookTimeline(std::u16string a_strChild, OPACITY a_fnOpacity)
{
	UITimeline oTimeline{std::move(a_strChild), CHILD_OPACITY, {}};
	for (const ControlLook& rLook : s_aControlLooks) {
		const float fOpacity = a_fnOpacity(rLook);
		oTimeline.m_vecKeys.push_back({rLook.m_uiFirst, fOpacity});
		oTimeline.m_vecKeys.push_back({rLook.m_uiLast, fOpacity});
	}
	return oTimeline;
}

float FocusedOpacity(const ControlLook& a_rLook)
{
	return a_rLook.m_bFocused ? 1.0f : 0.0f;
}

// A figure stretched with its parent, a_fInset in from each side of a_fWidth x a_fHeight.
UIElement StretchedRectangle(std::u16string a_strId, float a_fWidth, float a_fHeight, float a_fInset, uint32_t a_uiColour)
{
	UIElement oFigure = Rectangle(std::move(a_strId), a_fWidth - 2.0f * a_fInset, a_fHeight - 2.0f * a_fInset, a_uiColour);
	oFigure.m_oPosition = {{a_fInset, a_fInset}};
	oFigure.m_uiAnchor = UI_ANCHOR_STRETCH;
	return oFigure;
}

// The text presenter of data association a_uiData over the box, at the point size.
UIElement ControlText(std::u16string a_strId, float a_fX, float a_fY, float a_fWidth, float a_fHeight,
                      uint32_t a_uiStyle, uint32_t a_uiAnchor, uint32_t a_uiData = 0, float a_fPointSize = UI_LABEL_TEXT_SIZE)
{
	UIElement oText = UISized(u"XuiTextPresenter", std::move(a_strId), a_fWidth, a_fHeight);
	oText.m_oPosition = {{a_fX, a_fY}};
	oText.m_oTextPresenter = UITextPresenter{UI_CONTROL_TEXT_COLOUR, a_fPointSize, a_uiStyle, a_uiData};
	oText.m_uiAnchor = a_uiAnchor;
	return oText;
}

// A control's visual, a_fWidth x a_fHeight as authored and stretched to its control: the focus
// frame, the back inset by it and the lighter focus back over the back, both shown while focused.
UIElement ControlVisual(std::u16string a_strName, float a_fWidth, float a_fHeight)
{
	UIElement oVisual = UISized(u"XuiVisual", std::move(a_strName), a_fWidth, a_fHeight);
	oVisual.m_vecNamedFrames.assign(std::begin(s_aControlFrames), std::end(s_aControlFrames));
	oVisual.m_vecChildren = {
	    StretchedRectangle(u"FocusFrame", a_fWidth, a_fHeight, 0.0f, UI_CONTROL_FRAME_COLOUR),
	    StretchedRectangle(u"Back", a_fWidth, a_fHeight, UI_CONTROL_FRAME_WIDTH, UI_CONTROL_BACK_COLOUR),
	    StretchedRectangle(u"FocusBack", a_fWidth, a_fHeight, UI_CONTROL_FRAME_WIDTH, UI_CONTROL_FOCUS_BACK_COLOUR),
	};
	oVisual.m_vecTimelines = {LookTimeline(u"FocusFrame", FocusedOpacity), LookTimeline(u"FocusBack", FocusedOpacity)};
	return oVisual;
}

// A control visual whose text (dimmed while disabled) fills it but for the inset at the sides.
UIElement TextControlVisual(std::u16string a_strName, float a_fWidth, float a_fHeight, uint32_t a_uiAlignment,
                            float a_fPointSize = UI_LABEL_TEXT_SIZE)
{
	UIElement oVisual = ControlVisual(std::move(a_strName), a_fWidth, a_fHeight);
	oVisual.m_vecChildren.push_back(ControlText(u"Text", UI_CONTROL_TEXT_INSET, 0.0f, a_fWidth - 2.0f * UI_CONTROL_TEXT_INSET,
	                                            a_fHeight, a_uiAlignment | UI_TEXT_NO_WRAP | UI_TEXT_MIDDLE,
	                                            UI_ANCHOR_STRETCH, 0, a_fPointSize));
	oVisual.m_vecTimelines.push_back(
	    LookTimeline(u"Text", [](const ControlLook& a_rLook) { return a_rLook.m_bDisabled ? DISABLED_TEXT_OPACITY : 1.0f; }));
	return oVisual;
}

// A check box: a mark over the back while checked.
UIElement CheckBoxVisual()
{
	constexpr float fSize = 40.0f;
	constexpr float fMarkInset = 12.0f;
	UIElement oVisual = ControlVisual(u"XuiCheckbox", fSize, fSize);
	oVisual.m_vecChildren.push_back(StretchedRectangle(u"CheckMark", fSize, fSize, fMarkInset, UI_CONTROL_TEXT_COLOUR));
	oVisual.m_vecTimelines.push_back(
	    LookTimeline(u"CheckMark", [](const ControlLook& a_rLook) { return a_rLook.m_bChecked ? 1.0f : 0.0f; }));
	return oVisual;
}

// A slider: its body "SliderBody" fills the track from the left as far as the value reaches, over
// two segments of a hundred frames from its frames "Normal" and "Focus", and its value (data
// association 1) stands right of it.
UIElement SliderVisual()
{
	const float fInner = UI_SLIDER_WIDTH - 2.0f * UI_CONTROL_FRAME_WIDTH;
	const float fHeight = UI_SLIDER_HEIGHT - 2.0f * UI_CONTROL_FRAME_WIDTH;
	UIElement oBody = UISized(u"XuiGroup", u"SliderBody", fInner, fHeight);
	oBody.m_oPosition = {{UI_CONTROL_FRAME_WIDTH, UI_CONTROL_FRAME_WIDTH}};
	UIElement oFill = Rectangle(u"Fill", fInner, fHeight, SLIDER_FILL_COLOUR);
	oBody.m_vecChildren.push_back(std::move(oFill));
	oBody.m_vecNamedFrames = {{u"Normal", 0}, {u"EndNormal", SLIDER_SEGMENT_FRAMES},
	                          {u"Focus", SLIDER_SEGMENT_FRAMES + 1}, {u"EndFocus", 2 * SLIDER_SEGMENT_FRAMES + 1}};
	oBody.m_vecTimelines.push_back({u"Fill", CHILD_WIDTH,
	                                {{0, 0.0f}, {SLIDER_SEGMENT_FRAMES, fInner}, {SLIDER_SEGMENT_FRAMES + 1, 0.0f},
	                                 {2 * SLIDER_SEGMENT_FRAMES + 1, fInner}}});
	UIElement oVisual = ControlVisual(u"XuiSlider", UI_SLIDER_WIDTH, UI_SLIDER_HEIGHT);
	oVisual.m_vecChildren.push_back(std::move(oBody));
	oVisual.m_vecChildren.push_back(ControlText(u"Value", UI_SLIDER_WIDTH + UI_CONTROL_TEXT_INSET, 0.0f,
	                                            UI_SLIDER_VALUE_WIDTH, UI_SLIDER_HEIGHT,
	                                            UI_TEXT_LEFT | UI_TEXT_NO_WRAP | UI_TEXT_MIDDLE, UI_ANCHOR_RIGHT, 1));
	return oVisual;
}

// A label, or a plain control: its text alone, wrapped, at the left (or where a_uiAlignment puts it).
UIElement LabelVisual(std::u16string a_strName, float a_fPointSize = UI_LABEL_TEXT_SIZE, uint32_t a_uiAlignment = UI_TEXT_LEFT)
{
	UIElement oVisual = UISized(u"XuiVisual", std::move(a_strName), 300.0f, 40.0f);
	oVisual.m_vecChildren.push_back(
	    ControlText(u"Text", 0.0f, 0.0f, 300.0f, 40.0f, a_uiAlignment | UI_TEXT_MIDDLE, UI_ANCHOR_STRETCH, 0, a_fPointSize));
	return oVisual;
}

// A back button: its caption is the text "XuiText1", which every menu sets to the back string.
UIElement BackButtonVisual()
{
	UIElement oVisual = ControlVisual(u"XuiBackButton", UI_BACK_BUTTON_WIDTH, UI_BACK_BUTTON_HEIGHT);
	UIElement oCaption = UISized(u"XuiText", u"XuiText1", UI_BACK_BUTTON_WIDTH - 2.0f * UI_CONTROL_TEXT_INSET,
	                             UI_BACK_BUTTON_HEIGHT);
	oCaption.m_oPosition = {{UI_CONTROL_TEXT_INSET, 0.0f}};
	oCaption.m_oText = UIText{u"", UI_CONTROL_TEXT_COLOUR, UI_LABEL_TEXT_SIZE, UI_TEXT_CENTRE | UI_TEXT_NO_WRAP | UI_TEXT_MIDDLE};
	oCaption.m_uiAnchor = UI_ANCHOR_STRETCH;
	oVisual.m_vecChildren.push_back(std::move(oCaption));
	return oVisual;
}

// A list's visual of that name, whose list item is the template of the list's items: a_uiLayout
// (0 a column, 4 rows filled left to right), each item a_fItemWidth x a_fItemHeight in the visual
// a_strItemVisual.
UIElement ListVisual(std::u16string a_strName, float a_fWidth, float a_fHeight, float a_fItemWidth, float a_fItemHeight,
                     uint32_t a_uiLayout, const char16_t* a_strItemVisual)
{
	UIElement oVisual = UISized(u"XuiVisual", std::move(a_strName), a_fWidth, a_fHeight);
	UIElement oItem = UISized(u"XuiListItem", u"Item", a_fItemWidth, a_fItemHeight);
	// Check-box level absent, list-item level with its layout.
	oItem.m_oControl = UIControl{
	    {UIStringValue(Varen::XURXUIControlData::Prop_Visual, a_strItemVisual)},
	    {std::nullopt, std::vector<UIValue>{UINumberValue(Varen::XURXUIListItemData::Prop_Layout, a_uiLayout)}}};
	oVisual.m_vecChildren.push_back(std::move(oItem));
	return oVisual;
}

// Scenes and other elements wear nothing of their own.
UIElement EmptyVisual(std::u16string a_strName)
{
	return UISized(u"XuiVisual", std::move(a_strName), 200.0f, 50.0f);
}

UIElement Canvas(std::vector<UIElement> a_vecChildren)
{
	UIElement oCanvas = UISized(u"XuiCanvas", u"", 1920.0f, 1080.0f);
	oCanvas.m_vecChildren = std::move(a_vecChildren);
	return oCanvas;
}

UIElement Scene(std::u16string a_strId, std::vector<UIElement> a_vecChildren)
{
	UIElement oScene = UISized(u"XuiScene", std::move(a_strId), 1920.0f, 1080.0f);
	oScene.m_vecChildren = std::move(a_vecChildren);
	return oScene;
}

UIFile SkinFile(const std::string& a_strResource, uint32_t a_uiColour)
{
	return {a_strResource, Canvas({SkinVisual(u"XuiControl", a_uiColour), SkinVisual(u"XuiScene", a_uiColour),
	                               SkinVisual(u"XuiElement", a_uiColour)})};
}

// The common skin: what every control, list and scene wears.
UIFile CommonSkinFile()
{
	return {"commonskin.xur",
	        Canvas({TextControlVisual(u"XuiButton", 360.0f, 60.0f, UI_TEXT_CENTRE), BackButtonVisual(),
	                TextControlVisual(UI_SMALL_BUTTON_VISUAL, 360.0f, 60.0f, UI_TEXT_CENTRE, UI_SMALL_TEXT_SIZE),
	                LabelVisual(UI_HALF_SIZE_LABEL_VISUAL, UI_DEFAULT_FONT_SIZE),
	                LabelVisual(UI_CENTRED_LABEL_VISUAL, UI_LABEL_TEXT_SIZE, UI_TEXT_CENTRE),
	                TextControlVisual(u"XuiListItem", UI_ITEM_WIDTH, UI_ITEM_HEIGHT, UI_TEXT_LEFT), CheckBoxVisual(),
	                SliderVisual(), LabelVisual(u"XuiLabel"), LabelVisual(u"XuiControl"),
	                TextControlVisual(GRID_ITEM_VISUAL, UI_GRID_CELL, UI_GRID_CELL, UI_TEXT_CENTRE),
	                ListVisual(u"XuiList", UI_ITEM_WIDTH, UI_ITEM_HEIGHT * UI_LIST_ITEMS, UI_ITEM_WIDTH, UI_ITEM_HEIGHT, 0,
	                           u"XuiListItem"),
	                ListVisual(UI_WIDE_LIST_VISUAL, UI_WIDE_LIST_WIDTH, UI_ITEM_HEIGHT * UI_LIST_ITEMS, UI_WIDE_LIST_WIDTH,
	                           UI_ITEM_HEIGHT, 0, u"XuiListItem"),
	                ListVisual(UI_GRID_LIST_VISUAL, UI_GRID_CELL * UI_GRID_COLUMNS, UI_GRID_CELL * UI_GRID_ROWS, UI_GRID_CELL,
	                           UI_GRID_CELL, LIST_LAYOUT_ROWS, GRID_ITEM_VISUAL),
	                EmptyVisual(u"XuiScene"), EmptyVisual(u"XuiElement")})};
}

UIElement Control(std::u16string a_strType, std::u16string a_strId, float a_fX, float a_fY, float a_fWidth,
                  float a_fHeight, UIControl a_oControl)
{
	UIElement oControl = UISized(std::move(a_strType), std::move(a_strId), a_fWidth, a_fHeight);
	oControl.m_oPosition = {{a_fX, a_fY}};
	oControl.m_oControl = std::move(a_oControl);
	return oControl;
}

// The showcase's controls: the language list (focused first), the navigation button to the
// second scene on its right, a slider and a check box below it.
std::vector<UIElement> MenuControls()
{
	using Data = Varen::XURXUIControlData;
	const float fListHeight = UI_ITEM_HEIGHT * UI_LIST_ITEMS;
	return {
	    Control(u"XuiCommonList", u"Languages", UI_LIST_X, UI_LIST_Y, UI_ITEM_WIDTH, fListHeight,
	            {{UIStringValue(Data::Prop_NavRight, u"Next")},
	             {std::nullopt, std::vector<UIValue>{UIStringValue(Varen::XURXUICommonListData::Prop_ItemsText,
	                                                               u"English\r\nFrench\r\nGerman\r\nItalian\r\nSpanish\r\n")}}}),
	    Control(u"XuiNavButton", u"Next", UI_LIST_X + UI_ITEM_WIDTH + 40.0f, UI_LIST_Y, 220.0f, 60.0f,
	            {{UIStringValue(Data::Prop_NavLeft, u"Languages"), UIStringValue(Data::Prop_Text, u"Next")},
	             {std::nullopt, std::vector<UIValue>{UIStringValue(0, u"Second.xur")}}}),
	    Control(u"XuiSlider", u"Volume", UI_LIST_X, UI_LIST_Y + fListHeight + 40.0f, UI_SLIDER_WIDTH, UI_SLIDER_HEIGHT,
	            {{UIStringValue(Data::Prop_NavUp, u"Languages"), UIStringValue(Data::Prop_NavDown, u"Subtitles")},
	             {std::vector<UIValue>{UINumberValue(Varen::XURXUISliderBarData::Prop_RangeMin, 0),
	                                   UINumberValue(Varen::XURXUISliderBarData::Prop_RangeMax, 10),
	                                   UINumberValue(Varen::XURXUISliderBarData::Prop_Value, 5),
	                                   UINumberValue(Varen::XURXUISliderBarData::Prop_Step, 1)}}}),
	    Control(u"XuiCheckbox", u"Subtitles", UI_LIST_X, UI_LIST_Y + fListHeight + 100.0f, 40.0f, 40.0f,
	            {{UIStringValue(Data::Prop_NavUp, u"Volume")}, {std::nullopt}}),
	};
}

// A placeholder: one scene with a title text, which later work fills.
UIFile PlaceholderFile(const std::string& a_strResource, const std::u16string& a_strScene)
{
	UIElement oTitle = UISized(u"XuiText", u"Title", 800.0f, 60.0f);
	oTitle.m_oPosition = {{560.0f, 100.0f}};
	oTitle.m_oText = UIText{a_strScene, 0xFFFFFFFF, UI_TITLE_TEXT_SIZE};
	return {a_strResource, Canvas({Scene(a_strScene, {oTitle})})};
}

// "black.xur": a black scene over the whole canvas, behind the save data's load at start.
UIFile BlackSceneFile()
{
	return {"black.xur", Canvas({Scene(u"Black", {Rectangle(u"Black", UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT, 0xFF000000)})})};
}

// The showcase: a filled figure, an image of a package texture, a nine grid and a text.
UIFile ShowcaseFile(const std::string& a_strResource, const std::u16string& a_strScene)
{
	UIElement oPanel = Rectangle(u"Panel", 1200.0f, 400.0f, 0xFF203060);
	oPanel.m_oPosition = {{160.0f, 160.0f}};
	UIElement oImage = UISized(u"XuiImage", u"Picture", UI_IMAGE_SIZE, UI_IMAGE_SIZE);
	oImage.m_oPosition = {{UI_IMAGE_X, UI_IMAGE_Y}};
	oImage.m_oImage = UIImage{u"UI\\Splash\\Splash_Quads.tga", 4};
	UIElement oGrid = UISized(u"XuiNineGrid", u"Frame", UI_NINEGRID_WIDTH, UI_NINEGRID_HEIGHT);
	oGrid.m_oPosition = {{UI_NINEGRID_X, UI_NINEGRID_Y}};
	oGrid.m_oNineGrid = UINineGrid{u"UI\\Splash\\Splash_Frame.tga",
	                               {UI_NINEGRID_OFFSET, UI_NINEGRID_OFFSET, UI_NINEGRID_OFFSET, UI_NINEGRID_OFFSET}};
	UIElement oText = UISized(u"XuiText", u"Prompt", 800.0f, 60.0f);
	oText.m_oPosition = {{560.0f, 700.0f}};
	oText.m_oText = UIText{u"Press any button", 0xFFFFFFFF, 24.0f};
	return {a_strResource, Canvas({Scene(a_strScene, {oPanel, oImage, oGrid, oText})})};
}

// The showcase menu: the showcase and the controls, the list focused first.
UIFile MenuFile(const std::string& a_strResource, const std::u16string& a_strScene)
{
	UIFile oFile = ShowcaseFile(a_strResource, a_strScene);
	UIElement& rScene = oFile.m_oRoot.m_vecChildren.front();
	rScene.m_oControl =
	    UIControl{{}, {std::vector<UIValue>{UIStringValue(Varen::XURXUISceneData::Prop_DefaultFocus, u"Languages")}}};
	for (UIElement& rControl : MenuControls()) rScene.m_vecChildren.push_back(std::move(rControl));
	return oFile;
}

// The scene the showcase's navigation button opens: a backdrop over the whole canvas.
UIFile SecondFile()
{
	UIFile oFile = PlaceholderFile(UI_SECOND_SCENE_FILE, u"Second");
	UIElement& rScene = oFile.m_oRoot.m_vecChildren.front();
	rScene.m_vecChildren.insert(rScene.m_vecChildren.begin(), Rectangle(u"Backdrop", 1920.0f, 1080.0f, UI_SECOND_SCENE_COLOUR));
	return oFile;
}

std::vector<UITexture> ShowcaseTextures()
{
	UITexture oQuads{"splash_quads.tga", UI_TEXTURE_SIZE, UI_TEXTURE_SIZE, {}};
	UITexture oFrame{"splash_frame.tga", UI_TEXTURE_SIZE, UI_TEXTURE_SIZE, {}};
	constexpr uint32_t HALF = UI_TEXTURE_SIZE / 2;
	for (uint32_t y = 0; y < UI_TEXTURE_SIZE; ++y)
		for (uint32_t x = 0; x < UI_TEXTURE_SIZE; ++x) {
			oQuads.m_vecTexels.push_back(UI_IMAGE_TEXELS[(y >= HALF ? 2 : 0) + (x >= HALF ? 1 : 0)]);
			const bool bCorner = (x < UI_NINEGRID_OFFSET || x >= UI_TEXTURE_SIZE - UI_NINEGRID_OFFSET) &&
			                     (y < UI_NINEGRID_OFFSET || y >= UI_TEXTURE_SIZE - UI_NINEGRID_OFFSET);
			oFrame.m_vecTexels.push_back(bCorner ? UI_NINEGRID_CORNER : UI_NINEGRID_REST);
		}
	return {oQuads, oFrame};
}

// ---- Writing ----

// Mask bits of a text presenter's level.
constexpr uint32_t PRESENTER_COLOUR = 1u << Varen::XURXUITextPresenterData::Prop_TextColor;
constexpr uint32_t PRESENTER_POINT_SIZE = 1u << Varen::XURXUITextPresenterData::Prop_PointSize;
constexpr uint32_t PRESENTER_FONT = 1u << Varen::XURXUITextPresenterData::Prop_Font;
constexpr uint32_t PRESENTER_STYLE = 1u << Varen::XURXUITextPresenterData::Prop_TextStyle;
constexpr uint32_t PRESENTER_DATA = 1u << Varen::XURXUITextPresenterData::Prop_DataAssociation;
// From this point size on a text is drawn in the game's font.
constexpr float GAME_FONT_FROM = 18.0f;

bool UsesGameFont(float a_fPointSize)
{
	return a_fPointSize >= GAME_FONT_FROM;
}

// The size of the sample font a text of that point size is drawn in.
float FontSize(float a_fPointSize)
{
	if (!UsesGameFont(a_fPointSize)) return UI_DEFAULT_FONT_SIZE;
	float fSize = float(GAME_FONT_FACES[0].m_iPixelSize);
	for (const SampleFontFace& rFace : GAME_FONT_FACES)
		if (float(rFace.m_iPixelSize) <= a_fPointSize) fSize = std::max(fSize, float(rFace.m_iPixelSize));
	return fSize;
}

// A text larger than its font is drawn scaled up to its size.
std::optional<std::pair<float, float>> TextScale(const UIElement& a_rElement)
{
	if (a_rElement.m_oScale || !a_rElement.m_oText) return a_rElement.m_oScale;
	const float fPointSize = a_rElement.m_oText->m_fPointSize;
	const float fFontSize = FontSize(fPointSize);
	if (fPointSize <= fFontSize) return a_rElement.m_oScale;
	const float fScale = fPointSize / fFontSize;
	return {{fScale, fScale}};
}

XURLevelSpec OwnLevel(XURBuilder& a_rFile, const UIElement& a_rElement)
{
	XURLevelSpec oLevel;
	if (a_rElement.m_oFigure) {
		const UIFigure& rFigure = *a_rElement.m_oFigure;
		XURFigureSpec oSpec;
		oSpec.m_oFill = XURFillSpec{};
		oSpec.m_oFill->m_oFillType = 1;
		oSpec.m_oFill->m_oColour = rFigure.m_uiFillColour;
		oSpec.m_oClosed = 1;
		oSpec.m_oPointsOffset = a_rFile.Tables().CustData(
		    MakeFigurePoints(a_rElement.m_fWidth, a_rElement.m_fHeight, FigurePolygon(rFigure.m_vecCorners)));
		return MakeFigureLevel(oSpec, 1);
	}
	if (a_rElement.m_oText) {
		const UIText& rText = *a_rElement.m_oText;
		XURTextProps oProps;
		oProps.m_oText = a_rFile.String(rText.m_strText);
		oProps.m_oTextColour = rText.m_uiColour;
		oProps.m_oPointSize = FontSize(rText.m_fPointSize);
		if (UsesGameFont(rText.m_fPointSize)) oProps.m_oFont = a_rFile.String(UI_GAME_FONT);
		oProps.m_oTextStyle = rText.m_oTextStyle;
		return MakeTextLevel(oProps);
	}
	if (a_rElement.m_oTextPresenter) {
		const UITextPresenter& rText = *a_rElement.m_oTextPresenter;
		oLevel.m_bPresent = true;
		oLevel.m_uiMask = PRESENTER_COLOUR | PRESENTER_POINT_SIZE | PRESENTER_STYLE | PRESENTER_DATA;
		oLevel.m_oValues.U32(rText.m_uiColour);
		oLevel.m_oValues.Float(FontSize(rText.m_fPointSize));
		if (UsesGameFont(rText.m_fPointSize)) {
			oLevel.m_uiMask |= PRESENTER_FONT;
			oLevel.m_oValues.U16(a_rFile.String(UI_GAME_FONT));
		}
		oLevel.m_oValues.U32(rText.m_uiTextStyle);
		oLevel.m_oValues.U32(rText.m_uiDataAssociation);
		return oLevel;
	}
	if (a_rElement.m_oImage) {
		oLevel.m_bPresent = true;
		oLevel.m_uiMask = 3;
		oLevel.m_oValues.U32(a_rElement.m_oImage->m_uiSizeMode);
		oLevel.m_oValues.U16(a_rFile.String(a_rElement.m_oImage->m_strPath));
		return oLevel;
	}
	if (a_rElement.m_oNineGrid) {
		oLevel.m_bPresent = true;
		oLevel.m_uiMask = 0x1F;
		oLevel.m_oValues.U16(a_rFile.String(a_rElement.m_oNineGrid->m_strTexture));
		for (uint32_t uiOffset : a_rElement.m_oNineGrid->m_auiOffsets) oLevel.m_oValues.U32(uiOffset);
		return oLevel;
	}
	return oLevel;
}

// A present level of the values, each in its bit's place.
XURLevelSpec ValueLevel(XURBuilder& a_rFile, std::vector<UIValue> a_vecValues, uint32_t a_uiMaskBytes)
{
	std::sort(a_vecValues.begin(), a_vecValues.end(),
	          [](const UIValue& a_rA, const UIValue& a_rB) { return a_rA.m_uiBit < a_rB.m_uiBit; });
	XURLevelSpec oLevel;
	oLevel.m_bPresent = true;
	oLevel.m_uiMaskBytes = a_uiMaskBytes;
	for (const UIValue& rValue : a_vecValues) {
		oLevel.m_uiMask |= 1u << rValue.m_uiBit;
		if (rValue.m_oNumber && rValue.m_bByte) oLevel.m_oValues.U8(uint8_t(*rValue.m_oNumber));
		else if (rValue.m_oNumber) oLevel.m_oValues.U32(*rValue.m_oNumber);
		else oLevel.m_oValues.U16(a_rFile.String(rValue.m_strText));
	}
	return oLevel;
}

std::vector<XURLevelSpec> ControlLevels(XURBuilder& a_rFile, const UIControl& a_rControl)
{
	std::vector<XURLevelSpec> vecLevels = {ValueLevel(a_rFile, a_rControl.m_vecControl, 2)};
	for (const UILevel& rLevel : a_rControl.m_vecLevels)
		vecLevels.push_back(rLevel ? ValueLevel(a_rFile, *rLevel, 1) : XURLevelSpec{});
	return vecLevels;
}

// The levels after the element level: a control's levels, or the own level where the type has
// one and absent others.
std::vector<XURLevelSpec> DerivedLevels(XURBuilder& a_rFile, const UIElement& a_rElement)
{
	if (a_rElement.m_oControl) return ControlLevels(a_rFile, *a_rElement.m_oControl);
	if (a_rElement.m_oTextPresenter) return {OwnLevel(a_rFile, a_rElement)};
	const std::optional<uint32_t> oCount = XURDerivedLevelCount(a_rElement.m_strType);
	std::vector<XURLevelSpec> vecLevels(oCount ? *oCount : 1);
	vecLevels.back() = OwnLevel(a_rFile, a_rElement);
	return vecLevels;
}

XURBlockSpec Block(XURBuilder& a_rFile, const UIElement& a_rElement)
{
	XURBlockSpec oBlock;
	oBlock.m_uiType = a_rFile.Type(a_rElement.m_strType);
	XURElementProps oProps;
	if (!a_rElement.m_strId.empty()) oProps.m_oId = a_rFile.String(a_rElement.m_strId);
	oProps.m_oWidth = a_rElement.m_fWidth;
	oProps.m_oHeight = a_rElement.m_fHeight;
	if (a_rElement.m_oPosition)
		oProps.m_oPosition = a_rFile.Tables().Vector(a_rElement.m_oPosition->first, a_rElement.m_oPosition->second);
	if (const std::optional<std::pair<float, float>> oScale = TextScale(a_rElement))
		oProps.m_oScale = a_rFile.Tables().Vector(oScale->first, oScale->second);
	oProps.m_oOpacity = a_rElement.m_oOpacity;
	if (a_rElement.m_uiAnchor != 0) oProps.m_oAnchor = a_rElement.m_uiAnchor;
	oBlock.m_vecLevels.push_back(MakeElementLevel(oProps));
	const std::vector<XURLevelSpec> vecDerived = DerivedLevels(a_rFile, a_rElement);
	oBlock.m_vecLevels.insert(oBlock.m_vecLevels.end(), vecDerived.begin(), vecDerived.end());
	for (const UIElement& rChild : a_rElement.m_vecChildren) oBlock.m_vecChildren.push_back(Block(a_rFile, rChild));
	for (const UINamedFrame& rFrame : a_rElement.m_vecNamedFrames)
		oBlock.m_vecNamedFrames.push_back({a_rFile.String(rFrame.m_strName), rFrame.m_uiFrame, rFrame.m_uiCommand,
		                                   uint16_t(rFrame.m_uiCommand != 0 ? a_rFile.String(rFrame.m_strName) : 0)});
	for (const UITimeline& rTimeline : a_rElement.m_vecTimelines) {
		XURTimelineSpec oTimeline;
		oTimeline.m_uiControlled = a_rFile.String(rTimeline.m_strControlled);
		oTimeline.m_vecProps.push_back({rTimeline.m_uiProperty, std::nullopt});
		for (const auto& [uiFrame, fValue] : rTimeline.m_vecKeys) {
			XURKeyframeSpec oKey;
			oKey.m_uiTime = uiFrame;
			oKey.m_oValues.Float(fValue);
			oTimeline.m_vecKeyframes.push_back(std::move(oKey));
		}
		oBlock.m_vecTimelines.push_back(WriteTimeline(oTimeline));
	}
	for (const UIVectorTimeline& rTimeline : a_rElement.m_vecVectorTimelines) {
		XURTimelineSpec oTimeline;
		oTimeline.m_uiControlled = a_rFile.String(rTimeline.m_strControlled);
		oTimeline.m_vecProps.push_back({rTimeline.m_uiProperty, std::nullopt});
		for (const auto& [uiFrame, oVector] : rTimeline.m_vecKeys) {
			XURKeyframeSpec oKey;
			oKey.m_uiTime = uiFrame;
			oKey.m_oValues.U32(a_rFile.Tables().Vector(oVector.first, oVector.second));
			oTimeline.m_vecKeyframes.push_back(std::move(oKey));
		}
		oBlock.m_vecTimelines.push_back(WriteTimeline(oTimeline));
	}
	return oBlock;
}

// ---- Describing ----

std::string Narrow(const std::u16string& a_strText)
{
	std::string strText;
	for (char16_t c : a_strText) {
		if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') {
			strText += char(c);
			continue;
		}
		char szEscape[8];
		std::snprintf(szEscape, sizeof(szEscape), "\\u%04X", unsigned(c));
		strText += szEscape;
	}
	return strText;
}

std::string Format(const char* a_szFormat, double a_dA, double a_dB)
{
	char szText[64];
	std::snprintf(szText, sizeof(szText), a_szFormat, a_dA, a_dB);
	return szText;
}

void Describe(std::string& a_rText, const UIElement& a_rElement, int a_iDepth)
{
	const std::string strIndent(size_t(a_iDepth) * 2, ' ');
	a_rText += strIndent + Narrow(a_rElement.m_strType) + " \"" + Narrow(a_rElement.m_strId) + "\" " +
	           Format("%gx%g", a_rElement.m_fWidth, a_rElement.m_fHeight);
	if (a_rElement.m_oPosition)
		a_rText += Format(" at (%g, %g)", a_rElement.m_oPosition->first, a_rElement.m_oPosition->second);
	char szLevel[160] = "";
	if (a_rElement.m_oFigure)
		std::snprintf(szLevel, sizeof(szLevel), " figure %zu points closed fill 0x%08X",
		              a_rElement.m_oFigure->m_vecCorners.size(), a_rElement.m_oFigure->m_uiFillColour);
	else if (a_rElement.m_oImage)
		std::snprintf(szLevel, sizeof(szLevel), " image \"%s\" mode %u", Narrow(a_rElement.m_oImage->m_strPath).c_str(),
		              a_rElement.m_oImage->m_uiSizeMode);
	else if (a_rElement.m_oNineGrid) {
		const auto& rOffsets = a_rElement.m_oNineGrid->m_auiOffsets;
		std::snprintf(szLevel, sizeof(szLevel), " ninegrid \"%s\" %u %u %u %u",
		              Narrow(a_rElement.m_oNineGrid->m_strTexture).c_str(), rOffsets[0], rOffsets[1], rOffsets[2],
		              rOffsets[3]);
	}
	else if (a_rElement.m_oText)
		std::snprintf(szLevel, sizeof(szLevel), " text \"%s\" 0x%08X %u", Narrow(a_rElement.m_oText->m_strText).c_str(),
		              a_rElement.m_oText->m_uiColour, unsigned(FontSize(a_rElement.m_oText->m_fPointSize)));
	a_rText += std::string(szLevel) + "\n";
	const std::string strInner = strIndent + "  ";
	for (const UINamedFrame& rFrame : a_rElement.m_vecNamedFrames) {
		a_rText += strInner + "frame \"" + Narrow(rFrame.m_strName) + "\" " + std::to_string(rFrame.m_uiFrame);
		if (rFrame.m_uiCommand != 0)
			a_rText += " command " + std::to_string(rFrame.m_uiCommand) + " \"" + Narrow(rFrame.m_strName) + "\"";
		a_rText += "\n";
	}
	for (const UITimeline& rTimeline : a_rElement.m_vecTimelines) {
		a_rText += strInner + "timeline \"" + Narrow(rTimeline.m_strControlled) + "\" 1 props, keys";
		// gcc 12 reports an overlapping copy inside std::string that cannot happen (its bug 105651).
		TGCC_WARNING_OFF("-Wrestrict")
		for (const auto& rKey : rTimeline.m_vecKeys) a_rText += " " + std::to_string(rKey.first);
		TGCC_WARNING_ON
		a_rText += "\n";
	}
	for (const UIVectorTimeline& rTimeline : a_rElement.m_vecVectorTimelines) {
		a_rText += strInner + "timeline \"" + Narrow(rTimeline.m_strControlled) + "\" 1 props, keys";
		TGCC_WARNING_OFF("-Wrestrict")
		for (const auto& rKey : rTimeline.m_vecKeys) a_rText += " " + std::to_string(rKey.first);
		TGCC_WARNING_ON
		a_rText += "\n";
	}
	for (const UIElement& rChild : a_rElement.m_vecChildren) Describe(a_rText, rChild, a_iDepth + 1);
}

} // namespace

namespace {

std::vector<UIFile> UIFilesJoined(std::vector<UIFile> a_vecFirst, std::vector<UIFile> a_vecMore)
{
	for (UIFile& rFile : a_vecMore) a_vecFirst.push_back(std::move(rFile));
	return a_vecFirst;
}

} // namespace

std::vector<UIPackage> UIPackages()
{
	return {
	    {"commonskin.vrb",
	     {WithLoadingScreenVisuals(WithMultiplayerVisuals(WithLevelSelectionVisuals(CommonSkinFile())))},
	     {}},
	    {"frontendskin.vrb", {SkinFile("frontendskin.xur", 0xFF50A030)}, {}},
	    {"skin.vrb", {WithChallengeSkinVisuals(WithEndScreenSkinVisuals(WithHudSkinVisuals(SkinFile("skin.xur", 0xFFA05030))))}, {}},
	    // The showcase's textures stay loaded with the common package; the yes/no dialog, the
	    // controller popup and the options too, as the front end and the levels both ask them; the
	    // black scene is asked for before the front end loads.
	    {"common.vrb",
	     {LanguageSceneFile(), MenuFile(UI_SHOWCASE_SCENE_FILE, u"Showcase"), SecondFile(), ConfirmationSceneFile(),
	      ControllerScreenFile(), BlackSceneFile(), OptionsSceneFile()},
	     ShowcaseTextures()},
	    {"frontend.vrb",
	     UIFilesJoined({FrontEndSceneFile(), SplashSceneFile(), MainMenuSceneFile(), SaveLoadConfirmSceneFile(),
	                    ChooseProfileSceneFile(), DeleteProfileSceneFile(),
	                    GermanicNameEntrySceneFile(), JPNNameEntrySceneFile(), KONameSelectSceneFile(), CreditsSceneFile(),
	                    MultiplayerEngagementSceneFile(), ColourSelectSceneFile(), NumberPlayersSceneFile(),
	                    MatchTypeSceneFile(), MPLevelSelectionSceneFile(), MatchOptionsSceneFile()},
	                   DebugSceneFiles()),
	     {}},
	    {"frontendcarousel.vrb", UIFilesJoined({LevelSelectionSceneFile()}, ExtrasSceneFiles()), {}},
	    // The main HUD serves both modes: a multiplayer level asks for it too (the landmarks' marker).
	    {"ingame.vrb",
	     {InGameSceneFile(), LetterBoxSceneFile(), VisionSceneFile(), HelpHudSceneFile(), ChallengeSceneFile(),
	      LoadTransitionFile(), HudSceneFile(), Hud2PSceneFile()},
	     {}},
	    {"ingame_sp.vrb",
	     {PlaceholderFile("ingame_sp.xur", u"InGameSP"), PauseMenuSceneFile(), ChallengeEndSceneFile(),
	      ScoreMenuSceneFile(), RewardScreenSceneFile(), SprintSummarySceneFile(), SprintGameOverSceneFile(),
	      TimeupMenuSceneFile(), LifeLostSceneFile()},
	     {}},
	    {"ingame_mp.vrb",
	     {PlaceholderFile("ingame_mp.xur", u"InGameMP"), MPPauseMenuSceneFile(), MultiplayerScoreMenuSceneFile(),
	      MultiplayerGameOverSceneFile()},
	     {}},
	};
}

std::vector<UIPackage> UILoadingScreens()
{
	return {{"loadingscreen.vrb", {LoadingScreenSceneFile()}, {}},
	        {"loadingscreen_uptown.vrb", {StoryLoadingSceneFile("loadingscreen_uptown.xur", 7)}, {}},
	        {"loadingscreen_downtown.vrb", {StoryLoadingSceneFile("loadingscreen_downtown.xur", 8)}, {}},
	        {"loadingsprint.vrb", {LoadingSprintSceneFile()}, {}},
	        {"loadingscreen_multi.vrb", {LoadingMultiSceneFile()}, {}}};
}

std::vector<uint8_t> WriteUIFile(const UIFile& a_rFile)
{
	XURBuilder oFile;
	oFile.SetRoot(Block(oFile, a_rFile.m_oRoot));
	return oFile.Build();
}

std::vector<uint8_t> WriteUIPackage(const UIPackage& a_rPackage)
{
	SkinModelWriter oWriter;
	for (const UITexture& rTexture : a_rPackage.m_vecTextures) {
		SkinModelWriter::Texture oTexture;
		oTexture.m_strName = rTexture.m_strName;
		oTexture.m_uiWidth = rTexture.m_uiWidth;
		oTexture.m_uiHeight = rTexture.m_uiHeight;
		oTexture.m_vecPixels = rTexture.m_vecTexels;
		oWriter.AddTexture(oTexture);
	}
	VRBBuilder& rBuilder = oWriter.Models().Builder();
	for (const UIFile& rFile : a_rPackage.m_vecFiles) {
		// A section of its own, so that the scene file runs to the section's end.
		const int iSection = rBuilder.AddSection(16);
		const uint32_t uiRecord = rBuilder.AppendZeros(iSection, TXUI_RECORD_SIZE);
		const uint32_t uiName = rBuilder.Append(iSection, rFile.m_strResource.c_str(), rFile.m_strResource.size() + 1);
		rBuilder.AppendZeros(iSection, (16 - (rFile.m_strResource.size() + 1) % 16) % 16);
		const std::vector<uint8_t> vecBytes = WriteUIFile(rFile);
		const uint32_t uiData = rBuilder.Append(iSection, vecBytes.data(), vecBytes.size());
		rBuilder.Pointer(iSection, uiRecord + 4, iSection, uiName);
		rBuilder.Pointer(iSection, uiRecord + 8, iSection, uiData);
		rBuilder.Symbol("txui_" + rFile.m_strResource.substr(0, rFile.m_strResource.find('.')), iSection, uiRecord);
	}
	return oWriter.Finish();
}

std::string DescribeUIFile(const UIFile& a_rFile)
{
	std::string strText;
	Describe(strText, a_rFile.m_oRoot, 0);
	return strText;
}

std::vector<uint8_t> UIStringTable(const std::string& a_strStem)
{
	return WriteXUIStringTable({{LanguageText(u"Press any button", a_strStem), u"Splash.Prompt.Text"},
	                            {LanguageText(u"Gobbix", a_strStem), u"FrontEnd.Title.Text"},
	                            {LanguageText(u"Choose a language", a_strStem), u"Language.Prompt.Text"}});
}

} // namespace SampleData
