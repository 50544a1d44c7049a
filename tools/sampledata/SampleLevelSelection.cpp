#include "tools/sampledata/SampleLevelSelection.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

using LevelSelectionControlData = Varen::XURXUIControlData;

constexpr float kLevelSelectionItemWidth = LEVELSELECTION_ITEM_WIDTH;
constexpr float kLevelSelectionItemHeight = LEVELSELECTION_ITEM_HEIGHT;
// Where the menus place a carousel's selection field, from the carousel's position.
constexpr float LEVELSELECTION_FIELD_X = 51.0f;
constexpr float LEVELSELECTION_FIELD_Y = 12.0f;
constexpr int kLevelSelectionLevels = 10;
// The level buttons' ids, level 0 first.
constexpr int s_aiLevelSelectionButtonIds[kLevelSelectionLevels] = {5, 4, 6, 7, 8, 13, 12, 10, 9, 11};
constexpr const char16_t* s_awszLevelSelectionNames[kLevelSelectionLevels] = {
    u"Last Resort", u"Harbour", u"Rooftops", u"Dam", u"Prismoor", u"Sooty Docks", u"Abyss", u"Ink Harvest", u"Military", u"Spaceship",
};
// A named frame's command that stops the timeline there.
constexpr uint8_t kLevelSelectionStop = 1;
constexpr uint32_t kLevelSelectionPanelColour = 0xE0182438;
constexpr uint32_t kLevelSelectionMusicColour = 0xFF203850;
// A level button's marks: grey until the level is completed, then coloured.
constexpr float kLevelSelectionMarkSize = 20.0f;
constexpr uint32_t kLevelSelectionGreyColour = 0xFF707070;
constexpr uint32_t kLevelSelectionClearColour = 0xFF40C060;

// What the level panel shows over each of its ranges: its own parts (the name, the sprints and
// play), the statistics (the best time and score with their captions) and the music panel.
struct LevelPanelLook
{
	uint32_t m_uiFirst;
	uint32_t m_uiLast;
	float m_fParts;
	float m_fStats;
	float m_fMusic;
	float m_fBack;
	std::vector<const char16_t*> m_vecRanges;
};

const std::vector<LevelPanelLook>& LevelPanelLooks()
{
	static const std::vector<LevelPanelLook> s_vecLooks = {
	    {0, 10, 0.0f, 0.0f, 0.0f, 0.0f, {u"Hide", u"HideNoStats", u"FromFreePaintMood"}},
	    {11, 20, 1.0f, 1.0f, 0.0f, 1.0f, {u"Display", u"ShowStats", u"FromMusic"}},
	    {21, 30, 1.0f, 0.0f, 0.0f, 1.0f, {u"DisplayNoStats", u"HideStats", u"FromMusicNoStats"}},
	    {31, 40, 1.0f, 1.0f, 1.0f, 1.0f, {u"ToMusic"}},
	    {41, 50, 1.0f, 0.0f, 1.0f, 1.0f, {u"ToMusicNoStats"}},
	    {51, 60, 0.0f, 0.0f, 1.0f, 1.0f, {u"ToFreePaintMood"}},
	};
	return s_vecLooks;
}

// Each range of the looks, its end stopping the panel there: hidden from its creation on.
std::vector<UINamedFrame> LevelPanelFrames()
{
	std::vector<UINamedFrame> vecFrames;
	for (const LevelPanelLook& rLook : LevelPanelLooks())
		for (const char16_t* wszRange : rLook.m_vecRanges) {
			vecFrames.push_back({wszRange, rLook.m_uiFirst});
			vecFrames.push_back({u"End" + std::u16string(wszRange), rLook.m_uiLast, kLevelSelectionStop});
		}
	return vecFrames;
}

// The timeline of a part of the panel, which shows as a_pmShown of each look says.
UITimeline LevelPanelTimeline(const UIElement& a_rPart, float LevelPanelLook::*a_pmShown)
{
	std::vector<std::pair<uint32_t, float>> vecSteps;
	for (const LevelPanelLook& rLook : LevelPanelLooks()) vecSteps.push_back({rLook.m_uiFirst, rLook.*a_pmShown});
	UITimeline oTimeline = UIOpacitySteps(a_rPart, vecSteps);
	oTimeline.m_vecKeys.push_back({LevelPanelLooks().back().m_uiLast, LevelPanelLooks().back().*a_pmShown});
	return oTimeline;
}

// A panel scene of the plain scene class.
UIElement LevelSelectionPanel(std::u16string a_strId, float a_fX, float a_fY, float a_fWidth, float a_fHeight)
{
	UIElement oPanel = UIPlaced(u"XuiScene", std::move(a_strId), a_fX, a_fY, a_fWidth, a_fHeight);
	oPanel.m_oControl = UIControl{{}, {std::nullopt}};
	return oPanel;
}

UIElement LevelSelectionCaption(std::u16string a_strId, float a_fX, float a_fY, std::u16string a_strText)
{
	UIElement oText = UIPlaced(u"XuiText", std::move(a_strId), a_fX, a_fY, 260.0f, 40.0f);
	oText.m_oText = UIText{std::move(a_strText), 0xFFC0D0E0, UI_SMALL_TEXT_SIZE, UI_TEXT_LEFT | UI_TEXT_NO_WRAP | UI_TEXT_MIDDLE};
	return oText;
}

std::vector<UINode> LevelSelectionMusicPanel()
{
	UIElement oTracks = UITypedControl(u"XuiList", u"Tracks", 40.0f, 20.0f, 480.0f, 120.0f,
	                                   {UIStringValue(LevelSelectionControlData::Prop_ClassOverride, u"APlomTrackList"),
	                                    UIStringValue(LevelSelectionControlData::Prop_Visual, u"TrackCarousel")});
	// The field frames the carousel's current item; the level selection places it.
	UIElement oField = UITypedControl(u"XuiButton", u"TrackField", 0.0f, 0.0f, kLevelSelectionItemWidth,
	                                  kLevelSelectionItemHeight,
	                                  {UIStringValue(LevelSelectionControlData::Prop_Visual, LEVELSELECTION_FIELD_VISUAL)});
	return {
	    {57, UIRectangle(u"MusicBack", 0.0f, 0.0f, 720.0f, 250.0f, kLevelSelectionMusicColour), {}},
	    {58, std::move(oTracks), {}},
	    {59, std::move(oField), {}},
	    {60, UITypedControl(u"XuiLabel", u"TrackName", 40.0f, 180.0f, 480.0f, 50.0f), {}},
	    {61, UITypedControl(u"XuiButton", u"Next", 560.0f, 40.0f, 80.0f, 60.0f,
	                        {UIStringValue(LevelSelectionControlData::Prop_Text, u">")}),
	     {}},
	    {62, UITypedControl(u"XuiButton", u"Prev", 560.0f, 120.0f, 80.0f, 60.0f,
	                        {UIStringValue(LevelSelectionControlData::Prop_Text, u"<")}),
	     {}},
	    {63, UIRectangle(u"Speaker0", 680.0f, 20.0f, 20.0f, 40.0f, 0xFF303030), {}},
	};
}

std::vector<UINode> LevelSelectionPanelParts()
{
	return {
	    {16, UIRectangle(u"PanelBack", 0.0f, 0.0f, LEVELSELECTION_PANEL_WIDTH, LEVELSELECTION_PANEL_HEIGHT,
	                     kLevelSelectionPanelColour),
	     {}},
	    {20, UITypedControl(u"XuiLabel", u"LevelName", 24.0f, 16.0f, 700.0f, 48.0f), {}},
	    {21, LevelSelectionCaption(u"TimeCaption", 24.0f, 76.0f, u"Best time"), {}},
	    {22, LevelSelectionCaption(u"ScoreCaption", 24.0f, 128.0f, u"Best score"), {}},
	    {23, UITypedControl(u"XuiLabel", u"BestTime", 300.0f, 76.0f, 240.0f, 40.0f), {}},
	    {24, UITypedControl(u"XuiControl", u"MedalsControl", 560.0f, 76.0f, 60.0f, 40.0f), {}},
	    {25, UITypedControl(u"XuiLabel", u"BestScore", 300.0f, 128.0f, 320.0f, 40.0f), {}},
	    // The sprints beside play lead back to it; the level selection links play to them (and
	    // them to each other) while they are unlocked.
	    {32, UITypedControl(u"XuiButton", u"Sprint1", LEVELSELECTION_PLAY_X - 20.0f - LEVELSELECTION_SPRINT_WIDTH,
	                        LEVELSELECTION_PLAY_Y, LEVELSELECTION_SPRINT_WIDTH, LEVELSELECTION_PANEL_BUTTON_HEIGHT,
	                        {UIStringValue(LevelSelectionControlData::Prop_NavRight, u"Play"),
	                         UIStringValue(LevelSelectionControlData::Prop_Visual, UI_SMALL_BUTTON_VISUAL)}),
	     {}},
	    {33, UITypedControl(u"XuiButton", u"Sprint0", LEVELSELECTION_PLAY_X + LEVELSELECTION_PLAY_WIDTH + 20.0f,
	                        LEVELSELECTION_PLAY_Y, LEVELSELECTION_SPRINT_WIDTH, LEVELSELECTION_PANEL_BUTTON_HEIGHT,
	                        {UIStringValue(LevelSelectionControlData::Prop_NavLeft, u"Play"),
	                         UIStringValue(LevelSelectionControlData::Prop_Visual, UI_SMALL_BUTTON_VISUAL)}),
	     {}},
	    {34, UITypedControl(u"XuiButton", u"Play", LEVELSELECTION_PLAY_X, LEVELSELECTION_PLAY_Y, LEVELSELECTION_PLAY_WIDTH,
	                        LEVELSELECTION_PANEL_BUTTON_HEIGHT,
	                        {UIStringValue(LevelSelectionControlData::Prop_Text, u"Play"),
	                         UIStringValue(LevelSelectionControlData::Prop_Visual, UI_SMALL_BUTTON_VISUAL)}),
	     {}},
	    {35, LevelSelectionPanel(u"LevelPreview", 0.0f, 280.0f, 200.0f, 100.0f), {}},
	    {56, LevelSelectionPanel(u"MusicScene", 20.0f, 290.0f, 720.0f, 250.0f), LevelSelectionMusicPanel()},
	};
}

// The level panel's looks over its parts: the timelines of its named children.
void AddLevelPanelTimelines(UIElement& a_rPanel)
{
	for (const UIElement& rPart : a_rPanel.m_vecChildren) {
		const std::u16string& rId = rPart.m_strId;
		if (rId.rfind(u"Dummy", 0) == 0 || rId == u"LevelPreview") continue;
		const bool bStats = rId == u"TimeCaption" || rId == u"ScoreCaption" || rId == u"BestTime" ||
		                    rId == u"BestScore" || rId == u"MedalsControl";
		float LevelPanelLook::*pmShown = bStats ? &LevelPanelLook::m_fStats
		                                 : rId == u"MusicScene" ? &LevelPanelLook::m_fMusic
		                                 : rId == u"PanelBack"  ? &LevelPanelLook::m_fBack
		                                                        : &LevelPanelLook::m_fParts;
		a_rPanel.m_vecTimelines.push_back(LevelPanelTimeline(rPart, pmShown));
	}
	a_rPanel.m_vecNamedFrames = LevelPanelFrames();
}

// The item's visual: the standard frames over one second, the flips, its back, its text and the
// three overlays the carousel shows and hides. Only the item at the middle of the second, the
// current one, shows; the others fade out as they glide away from it.
UIElement LevelSelectionTrackItemVisual()
{
	UIElement oVisual = UISized(u"XuiVisual", u"TrackItem", kLevelSelectionItemWidth, kLevelSelectionItemHeight);
	oVisual.m_vecNamedFrames = {
	    {u"Normal", 0},      {u"EndNormal", 10},       {u"Focus", 11},          {u"EndFocus", 20},   {u"Flip1", 20},
	    {u"Press", 21},      {u"EndPress", 30},        {u"NormalDisable", 31},  {u"EndNormalDisable", 40},
	    {u"Flip2", 40},      {u"TransFrom", 41},       {u"EndTransFrom", 45},   {u"TransTo", 46},    {u"EndTransTo", 50},
	    {u"TransBackFrom", 51}, {u"EndTransBackFrom", 55}, {u"TransBackTo", 56}, {u"EndTransBackTo", 60},
	};
	UIElement oText = UIPlaced(u"XuiTextPresenter", u"Text", 8.0f, 0.0f, kLevelSelectionItemWidth - 16.0f,
	                           kLevelSelectionItemHeight);
	oText.m_oTextPresenter = UITextPresenter{UI_CONTROL_TEXT_COLOUR, UI_LABEL_TEXT_SIZE,
	                                         UI_TEXT_CENTRE | UI_TEXT_MIDDLE | UI_TEXT_NO_WRAP, 0};
	oVisual.m_vecChildren = {
	    UIRectangle(u"Back", 0.0f, 0.0f, kLevelSelectionItemWidth, kLevelSelectionItemHeight, 0xFF405080),
	    UIRectangle(u"Locked", (kLevelSelectionItemWidth - 40.0f) / 2.0f, 25.0f, 40.0f, 40.0f, 0xFF202020),
	    UIRectangle(u"Static", 0.0f, 0.0f, kLevelSelectionItemWidth, 8.0f, 0xFF808080),
	    UIRectangle(u"XuiMPFrame", 0.0f, 0.0f, kLevelSelectionItemWidth, 4.0f, 0xFFFFC000),
	    std::move(oText),
	};
	// The carousel puts its items at its own place; they show where the menus put its field.
	for (UIElement& rChild : oVisual.m_vecChildren) {
		rChild.m_oPosition->first += LEVELSELECTION_FIELD_X;
		rChild.m_oPosition->second += LEVELSELECTION_FIELD_Y;
	}
	for (const char16_t* wszChild : {u"Back", u"Text"})
		oVisual.m_vecTimelines.push_back(
		    {wszChild, UIOpacityProperty(oVisual.m_vecChildren[0]), {{0, 0.0f}, {24, 0.0f}, {30, 1.0f}, {36, 0.0f}, {60, 0.0f}}});
	return oVisual;
}

UIElement LevelSelectionTrackCarouselVisual()
{
	UIElement oVisual = UISized(u"XuiVisual", u"TrackCarousel", 480.0f, 120.0f);
	UIElement oItem = UIPlaced(u"XuiListItem", u"Item", 0.0f, 0.0f, kLevelSelectionItemWidth, kLevelSelectionItemHeight);
	// Check-box level absent, list-item level present with its defaults.
	oItem.m_oControl = UIControl{{UIStringValue(LevelSelectionControlData::Prop_Visual, u"TrackItem")},
	                             {std::nullopt, std::vector<UIValue>{}}};
	oVisual.m_vecChildren.push_back(std::move(oItem));
	return oVisual;
}

// A level button: the standard button look with the marks "Grey" and "Clr" at its right end,
// which the level selection shows by the level's completion.
UIElement LevelButtonVisual(UIElement a_oButton)
{
	a_oButton.m_strId = LEVELSELECTION_BUTTON_VISUAL;
	const float fX = a_oButton.m_fWidth - UI_CONTROL_TEXT_INSET - kLevelSelectionMarkSize;
	const float fY = (a_oButton.m_fHeight - kLevelSelectionMarkSize) / 2.0f;
	// The text ends before the marks.
	for (UIElement& rChild : a_oButton.m_vecChildren)
		if (rChild.m_strId == u"Text") rChild.m_fWidth -= kLevelSelectionMarkSize + UI_CONTROL_TEXT_INSET / 2.0f;
	for (auto [wszMark, uiColour] : {std::pair(u"Grey", kLevelSelectionGreyColour), std::pair(u"Clr", kLevelSelectionClearColour)}) {
		UIElement oMark = UIRectangle(wszMark, fX, fY, kLevelSelectionMarkSize, kLevelSelectionMarkSize, uiColour);
		oMark.m_uiAnchor = UI_ANCHOR_RIGHT;
		a_oButton.m_vecChildren.push_back(std::move(oMark));
	}
	return a_oButton;
}

// The track field's look: a frame round the carousel's current item while focused, nothing else.
UIElement TrackFieldVisual(const UIElement& a_rButton)
{
	UIElement oVisual = UISized(u"XuiVisual", LEVELSELECTION_FIELD_VISUAL, kLevelSelectionItemWidth, kLevelSelectionItemHeight);
	oVisual.m_vecNamedFrames = a_rButton.m_vecNamedFrames;
	const float fWidth = UI_CONTROL_FRAME_WIDTH;
	const float fItemWidth = kLevelSelectionItemWidth;
	const float fItemHeight = kLevelSelectionItemHeight;
	struct Side
	{
		const char16_t* m_wszId;
		float m_fX, m_fY, m_fWidth, m_fHeight;
		uint32_t m_uiAnchor;
	};
	const Side aSides[] = {
	    {u"FrameTop", 0.0f, 0.0f, fItemWidth, fWidth, 1 | 2 | 4},
	    {u"FrameBottom", 0.0f, fItemHeight - fWidth, fItemWidth, fWidth, 1 | 4 | 8},
	    {u"FrameLeft", 0.0f, 0.0f, fWidth, fItemHeight, 1 | 2 | 8},
	    {u"FrameRight", fItemWidth - fWidth, 0.0f, fWidth, fItemHeight, 2 | 4 | 8},
	};
	const UITimeline& rFocus = a_rButton.m_vecTimelines.front();
	for (const Side& rSide : aSides) {
		UIElement oSide = UIRectangle(rSide.m_wszId, rSide.m_fX, rSide.m_fY, rSide.m_fWidth, rSide.m_fHeight, UI_CONTROL_FRAME_COLOUR);
		oSide.m_uiAnchor = rSide.m_uiAnchor;
		oVisual.m_vecChildren.push_back(std::move(oSide));
		oVisual.m_vecTimelines.push_back({rSide.m_wszId, rFocus.m_uiProperty, rFocus.m_vecKeys});
	}
	return oVisual;
}

const UIElement* SkinVisualNamed(const UIFile& a_rSkin, const std::u16string& a_strName)
{
	for (const UIElement& rVisual : a_rSkin.m_oRoot.m_vecChildren)
		if (rVisual.m_strId == a_strName) return &rVisual;
	return nullptr;
}

} // namespace

UIFile WithLevelSelectionVisuals(UIFile a_oSkin)
{
	a_oSkin.m_oRoot.m_vecChildren.push_back(LevelSelectionTrackCarouselVisual());
	a_oSkin.m_oRoot.m_vecChildren.push_back(LevelSelectionTrackItemVisual());
	// The level button and the field are made from the skin's button, when it has one.
	if (const UIElement* pButton = SkinVisualNamed(a_oSkin, u"XuiButton")) {
		const UIElement oButton = *pButton;
		a_oSkin.m_oRoot.m_vecChildren.push_back(LevelButtonVisual(oButton));
		a_oSkin.m_oRoot.m_vecChildren.push_back(TrackFieldVisual(oButton));
	}
	return a_oSkin;
}

UIFile LevelSelectionSceneFile()
{
	std::vector<UINode> vecNodes;
	UIElement oFreePaint = UIPlaced(u"XuiText", u"FreePaint", LEVELSELECTION_X, 40.0f, 400.0f, 48.0f);
	oFreePaint.m_oText = UIText{u"Free paint", 0xFFF1D507, 32.0f};
	vecNodes.push_back({1, std::move(oFreePaint), {}});
	// The way back to the main menu, bottom left below the list as on every menu; a back button has
	// a button level and its own.
	vecNodes.push_back({2,
	                    UIPlacedControl(u"XuiBackButton", u"Back", LEVELSELECTION_X, 960.0f, LEVELSELECTION_BUTTON_WIDTH,
	                                    LEVELSELECTION_BUTTON_HEIGHT,
	                                    {UIStringValue(LevelSelectionControlData::Prop_Text, u"Back")}, 2),
	                    {}});
	for (int i = 0; i < kLevelSelectionLevels; ++i) {
		const std::u16string strId = u"Level" + UINumberText(i);
		const float fY = LEVELSELECTION_Y + float(i) * (LEVELSELECTION_BUTTON_HEIGHT + LEVELSELECTION_BUTTON_GAP);
		std::vector<UIValue> vecControl = {UIStringValue(LevelSelectionControlData::Prop_Text, s_awszLevelSelectionNames[i]),
		                                   UIStringValue(LevelSelectionControlData::Prop_Visual, LEVELSELECTION_BUTTON_VISUAL)};
		if (i > 0) vecControl.push_back(UIStringValue(LevelSelectionControlData::Prop_NavUp, u"Level" + UINumberText(i - 1)));
		if (i + 1 < kLevelSelectionLevels)
			vecControl.push_back(UIStringValue(LevelSelectionControlData::Prop_NavDown, u"Level" + UINumberText(i + 1)));
		vecNodes.push_back({s_aiLevelSelectionButtonIds[i],
		                    UITypedControl(u"XuiButton", strId, LEVELSELECTION_X, fY, LEVELSELECTION_BUTTON_WIDTH,
		                                   LEVELSELECTION_BUTTON_HEIGHT, std::move(vecControl)),
		                    {}});
		vecNodes.push_back({111 + i,
		                    UITypedControl(u"XuiControl", u"New" + UINumberText(i),
		                                   LEVELSELECTION_X + LEVELSELECTION_BUTTON_WIDTH + 8.0f, fY, 20.0f, 20.0f),
		                    {}});
	}
	vecNodes.push_back({15, LevelSelectionPanel(u"LevelPanel", LEVELSELECTION_PANEL_X, LEVELSELECTION_Y,
	                                            LEVELSELECTION_PANEL_WIDTH, LEVELSELECTION_PANEL_HEIGHT),
	                    LevelSelectionPanelParts()});
	vecNodes.push_back({85, UIRectangle(u"Speaker1", 40.0f, 40.0f, 20.0f, 40.0f, 0xFF303030), {}});
	vecNodes.push_back({107, UITypedControl(u"XuiControl", u"SprintNew0", 0.0f, 0.0f, 20.0f, 20.0f), {}});
	vecNodes.push_back({108, UITypedControl(u"XuiControl", u"SprintNew1", 0.0f, 0.0f, 20.0f, 20.0f), {}});

	UIElement oScene =
	    UIClassScene(u"LevelSelection", u"APlomLevelSelection",
	                 std::vector<UIValue>{UIStringValue(Varen::XURXUISceneData::Prop_DefaultFocus, u"Level0")});
	int iNext = 1;
	UILayOut(oScene, iNext, std::move(vecNodes));
	for (UIElement& rChild : oScene.m_vecChildren)
		if (rChild.m_strId == u"LevelPanel") AddLevelPanelTimelines(rChild);
	return UICanvasFile("levelselection.xur", std::move(oScene));
}

} // namespace SampleData
