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

constexpr uint32_t kLevelSelectionOpacity = (1u << 16) | (uint32_t(Varen::XURXUIElementData::Prop_Opacity) << 8);
constexpr float kLevelSelectionItemWidth = 160.0f;
constexpr float kLevelSelectionItemHeight = 90.0f;
constexpr int kLevelSelectionLevels = 10;
// The level buttons' ids, level 0 first.
constexpr int s_aiLevelSelectionButtonIds[kLevelSelectionLevels] = {5, 4, 6, 7, 8, 13, 12, 10, 9, 11};
constexpr const char16_t* s_awszLevelSelectionNames[kLevelSelectionLevels] = {
    u"Last Resort", u"Bridge", u"Slums", u"Dam", u"Prismoor", u"Sooty Docks", u"Abyss", u"Ink Harvest", u"Military", u"Spaceship",
};

// A panel scene of the plain scene class.
UIElement LevelSelectionPanel(std::u16string a_strId, float a_fX, float a_fY, float a_fWidth, float a_fHeight)
{
	UIElement oPanel = UIPlaced(u"XuiScene", std::move(a_strId), a_fX, a_fY, a_fWidth, a_fHeight);
	oPanel.m_oControl = UIControl{{}, {std::nullopt}};
	return oPanel;
}

std::vector<UINode> LevelSelectionMusicPanel()
{
	UIElement oTracks = UITypedControl(u"XuiList", u"Tracks", 0.0f, 0.0f, 480.0f, 120.0f,
	                                   {UIStringValue(LevelSelectionControlData::Prop_ClassOverride, u"APlomTrackList"),
	                                    UIStringValue(LevelSelectionControlData::Prop_Visual, u"TrackCarousel")});
	return {
	    {58, std::move(oTracks), {}},
	    {59, UITypedControl(u"XuiButton", u"TrackField", 51.0f, 12.0f, 300.0f, 60.0f), {}},
	    {60, UITypedControl(u"XuiLabel", u"TrackName", 0.0f, 140.0f, 480.0f, 40.0f), {}},
	    {61, UITypedControl(u"XuiButton", u"Next", 420.0f, 150.0f, 60.0f, 40.0f), {}},
	    {62, UITypedControl(u"XuiButton", u"Prev", 0.0f, 150.0f, 60.0f, 40.0f), {}},
	    {63, UIRectangle(u"Speaker0", 500.0f, 20.0f, 20.0f, 40.0f, 0xFF303030), {}},
	};
}

std::vector<UINode> LevelSelectionPanelParts()
{
	return {
	    {20, UITypedControl(u"XuiLabel", u"LevelName", 0.0f, 0.0f, 520.0f, 40.0f), {}},
	    {23, UITypedControl(u"XuiLabel", u"BestTime", 0.0f, 50.0f, 250.0f, 40.0f), {}},
	    {24, UITypedControl(u"XuiControl", u"MedalsControl", 270.0f, 50.0f, 60.0f, 40.0f), {}},
	    {25, UITypedControl(u"XuiLabel", u"BestScore", 0.0f, 100.0f, 250.0f, 40.0f), {}},
	    {32, UITypedControl(u"XuiButton", u"Sprint1", 0.0f, 160.0f, 160.0f, 60.0f), {}},
	    {33, UITypedControl(u"XuiButton", u"Sprint0", 360.0f, 160.0f, 160.0f, 60.0f), {}},
	    {34, UITypedControl(u"XuiButton", u"Play", 180.0f, 160.0f, 160.0f, 60.0f,
	                        {UIStringValue(LevelSelectionControlData::Prop_Text, u"Play")}),
	     {}},
	    {35, LevelSelectionPanel(u"LevelPreview", 0.0f, 240.0f, 200.0f, 100.0f), {}},
	    {56, LevelSelectionPanel(u"MusicScene", 0.0f, 360.0f, 540.0f, 200.0f), LevelSelectionMusicPanel()},
	};
}

// The item's visual: the standard frames over one second, the flips, its back and the three
// overlays the carousel shows and hides.
UIElement LevelSelectionTrackItemVisual()
{
	UIElement oVisual = UISized(u"XuiVisual", u"TrackItem", kLevelSelectionItemWidth, kLevelSelectionItemHeight);
	oVisual.m_vecNamedFrames = {
	    {u"Normal", 0},      {u"EndNormal", 10},       {u"Focus", 11},          {u"EndFocus", 20},   {u"Flip1", 20},
	    {u"Press", 21},      {u"EndPress", 30},        {u"NormalDisable", 31},  {u"EndNormalDisable", 40},
	    {u"Flip2", 40},      {u"TransFrom", 41},       {u"EndTransFrom", 45},   {u"TransTo", 46},    {u"EndTransTo", 50},
	    {u"TransBackFrom", 51}, {u"EndTransBackFrom", 55}, {u"TransBackTo", 56}, {u"EndTransBackTo", 60},
	};
	oVisual.m_vecChildren = {
	    UIRectangle(u"Back", 0.0f, 0.0f, kLevelSelectionItemWidth, kLevelSelectionItemHeight, 0xFF405080),
	    UIRectangle(u"Locked", 60.0f, 25.0f, 40.0f, 40.0f, 0xFF202020),
	    UIRectangle(u"Static", 0.0f, 0.0f, kLevelSelectionItemWidth, 8.0f, 0xFF808080),
	    UIRectangle(u"XuiMPFrame", 0.0f, 0.0f, kLevelSelectionItemWidth, 4.0f, 0xFFFFC000),
	};
	oVisual.m_vecTimelines.push_back({u"Back", kLevelSelectionOpacity, {{0, 0.2f}, {30, 1.0f}, {60, 0.2f}}});
	return oVisual;
}

UIElement LevelSelectionTrackCarouselVisual()
{
	UIElement oVisual = UISized(u"XuiVisual", u"TrackCarousel", 480.0f, 120.0f);
	UIElement oItem = UIPlaced(u"XuiListItem", u"Item", 160.0f, 0.0f, kLevelSelectionItemWidth,
	                           kLevelSelectionItemHeight);
	// Check-box level absent, list-item level present with its defaults.
	oItem.m_oControl = UIControl{{UIStringValue(LevelSelectionControlData::Prop_Visual, u"TrackItem")},
	                             {std::nullopt, std::vector<UIValue>{}}};
	oVisual.m_vecChildren.push_back(std::move(oItem));
	return oVisual;
}

} // namespace

UIFile WithTrackCarouselVisuals(UIFile a_oSkin)
{
	a_oSkin.m_oRoot.m_vecChildren.push_back(LevelSelectionTrackCarouselVisual());
	a_oSkin.m_oRoot.m_vecChildren.push_back(LevelSelectionTrackItemVisual());
	return a_oSkin;
}

UIFile LevelSelectionSceneFile()
{
	std::vector<UINode> vecNodes;
	vecNodes.push_back({1, UIRectangle(u"FreePaint", LEVELSELECTION_X, 40.0f, 40.0f, 40.0f, 0xFFE0C020), {}});
	for (int i = 0; i < kLevelSelectionLevels; ++i) {
		const std::u16string strId = u"Level" + UINumberText(i);
		const float fY = LEVELSELECTION_Y + float(i) * (LEVELSELECTION_BUTTON_HEIGHT + LEVELSELECTION_BUTTON_GAP);
		std::vector<UIValue> vecControl = {UIStringValue(LevelSelectionControlData::Prop_Text, s_awszLevelSelectionNames[i])};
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
	vecNodes.push_back({15, LevelSelectionPanel(u"LevelPanel", LEVELSELECTION_X + LEVELSELECTION_BUTTON_WIDTH + 40.0f,
	                                            LEVELSELECTION_Y, 540.0f, 600.0f),
	                    LevelSelectionPanelParts()});
	vecNodes.push_back({85, UIRectangle(u"Speaker1", 40.0f, 40.0f, 20.0f, 40.0f, 0xFF303030), {}});
	vecNodes.push_back({107, UITypedControl(u"XuiControl", u"SprintNew0", 0.0f, 0.0f, 20.0f, 20.0f), {}});
	vecNodes.push_back({108, UITypedControl(u"XuiControl", u"SprintNew1", 0.0f, 0.0f, 20.0f, 20.0f), {}});

	UIElement oScene =
	    UIClassScene(u"LevelSelection", u"APlomLevelSelection",
	                 std::vector<UIValue>{UIStringValue(Varen::XURXUISceneData::Prop_DefaultFocus, u"Level0")});
	int iNext = 1;
	UILayOut(oScene, iNext, std::move(vecNodes));
	return UICanvasFile("levelselection.xur", std::move(oScene));
}

} // namespace SampleData
