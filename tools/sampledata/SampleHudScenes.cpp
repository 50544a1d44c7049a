#include "tools/sampledata/SampleHudScenes.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tools/sampledata/SampleLandmarkTargetScene.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

// A scene of a game class nested in the HUD.
UIElement HudClassScene(std::u16string a_strId, const char16_t* a_wszClass, float a_fX, float a_fY)
{
	UIElement oScene = UIClassScene(std::move(a_strId), a_wszClass, std::nullopt, 60.0f, 30.0f);
	oScene.m_oPosition = {{a_fX, a_fY}};
	return oScene;
}

// A class scene dressed by a skin visual ("skin2<name>" asks the second, in-game skin).
UIElement HudDressedScene(std::u16string a_strId, const char16_t* a_wszClass, const char16_t* a_wszVisual, float a_fX,
                          float a_fY)
{
	UIElement oScene = HudClassScene(std::move(a_strId), a_wszClass, a_fX, a_fY);
	oScene.m_oControl->m_vecControl.push_back(UIValue{Varen::XURXUIControlData::Prop_Visual, a_wszVisual, std::nullopt});
	return oScene;
}

// A meter group whose timeline runs from "Empty" to "Full" over the width of its child.
UIElement HudMeterGroup(std::u16string a_strId, std::u16string a_strControlled, std::vector<UIElement> a_vecChildren)
{
	UIElement oGroup = UISized(u"XuiGroup", std::move(a_strId));
	oGroup.m_fWidth = 80.0f;
	oGroup.m_fHeight = 120.0f;
	oGroup.m_vecNamedFrames = {{u"Empty", 0, 1}, {u"Full", HUD_METER_FULL_FRAME, 1}};
	oGroup.m_vecTimelines.push_back({std::move(a_strControlled),
	                                 (1u << 16) | (uint32_t(Varen::XURXUIElementData::Prop_Width) << 8),
	                                 {{0, 0.0f}, {HUD_METER_FULL_FRAME, 80.0f}}});
	oGroup.m_vecChildren = std::move(a_vecChildren);
	return oGroup;
}

UIElement HudSizeMeterVisual()
{
	UIElement oVisual = UISized(u"XuiVisual", u"HudSizeMeter");
	oVisual.m_fWidth = 80.0f;
	oVisual.m_fHeight = 120.0f;
	oVisual.m_vecChildren.push_back(UISized(u"XuiGroup", u"Plom"));
	oVisual.m_vecChildren.push_back(UISized(u"XuiGroup", u"RainbowPlom"));
	UIElement oInner = HudMeterGroup(u"Plom1", u"top", {UISized(u"XuiGroup", u"top"), UISized(u"XuiGroup", u"body")});
	oVisual.m_vecChildren.push_back(HudMeterGroup(u"PlomPaintMeter", u"Plom1", {std::move(oInner)}));
	return oVisual;
}

// The named elements of an element's tree.
int HudNamedCount(const UIElement& a_rElement)
{
	int iCount = a_rElement.m_strId.empty() ? 0 : 1;
	for (const UIElement& rChild : a_rElement.m_vecChildren) iCount += HudNamedCount(rChild);
	return iCount;
}

// The parts as children of a_rParent, each at its number from a_iFirst on; a gap is one group
// holding the rest of the gap's numbers (an element holds fewer than 256 children).
void HudLayOut(UIElement& a_rParent, int a_iFirst, std::vector<std::pair<int, UIElement>> a_vecParts)
{
	int iNext = a_iFirst;
	for (auto& [iNumber, rPart] : a_vecParts) {
		if (iNext < iNumber) {
			UIElement oHolder = UISized(u"XuiGroup", u"Part" + UINumberText(iNext));
			for (++iNext; iNext < iNumber; ++iNext) oHolder.m_vecChildren.push_back(UISized(u"XuiGroup", u"Part" + UINumberText(iNext)));
			a_rParent.m_vecChildren.push_back(std::move(oHolder));
		}
		iNext += HudNamedCount(rPart);
		a_rParent.m_vecChildren.push_back(std::move(rPart));
	}
}

// A control dressed by a skin visual.
UIElement HudControl(std::u16string a_strId, const char16_t* a_wszVisual)
{
	UIElement oControl = UISized(u"XuiControl", std::move(a_strId));
	oControl.m_oControl = UIControl{{UIValue{Varen::XURXUIControlData::Prop_Visual, a_wszVisual, std::nullopt}}, {}};
	return oControl;
}

// A visual holding one rectangle, a_strBody, whose opacity the visual's ranges animate.
UIElement HudFadingVisual(std::u16string a_strId, std::u16string a_strBody, float a_fWidth, float a_fHeight,
                          uint32_t a_uiColour, std::vector<UINamedFrame> a_vecFrames,
                          std::vector<std::pair<uint32_t, float>> a_vecOpacity)
{
	UIElement oVisual = UISized(u"XuiVisual", std::move(a_strId));
	oVisual.m_fWidth = a_fWidth;
	oVisual.m_fHeight = a_fHeight;
	oVisual.m_vecChildren.push_back(UIRectangle(a_strBody, 0.0f, 0.0f, a_fWidth, a_fHeight, a_uiColour));
	oVisual.m_vecNamedFrames = std::move(a_vecFrames);
	oVisual.m_vecTimelines.push_back({std::move(a_strBody), (1u << 16) | (uint32_t(Varen::XURXUIElementData::Prop_Opacity) << 8),
	                                  std::move(a_vecOpacity)});
	return oVisual;
}

// One player's quarter of the split HUD at a_iFirst (its panel) to a_iFirst + 8: the tint, the
// running score, the threat marker, the Z-jump gauge, the score float, the player marker, the
// paint meter and the placing; a backdrop of the player's colour (unnamed, so it takes no id).
UIElement HudSplitPanel(int a_iFirst, float a_fX, uint32_t a_uiColour)
{
	const std::u16string strPanel = u"Panel" + UINumberText(a_iFirst);
	UIElement oPanel = HudClassScene(strPanel, u"APlomMultiPlayerHud", a_fX, 0.0f);
	oPanel.m_fWidth = HUD_2P_PANEL_WIDTH;
	oPanel.m_fHeight = HUD_2P_HEIGHT;
	oPanel.m_vecChildren.push_back(UIRectangle(u"", HUD_2P_BACKDROP_X, HUD_2P_BACKDROP_Y, HUD_2P_BACKDROP_WIDTH,
	                                           HUD_2P_BACKDROP_HEIGHT, a_uiColour));
	oPanel.m_vecChildren.push_back(UIRectangle(strPanel + u"Tint", HUD_2P_BACKDROP_X, HUD_2P_BACKDROP_Y - 50.0f, 40.0f,
	                                           40.0f, 0xFFFFFFFF));
	oPanel.m_vecChildren.push_back(HudDressedScene(strPanel + u"Score", u"APlomScoreHud", u"skin2HudPlain", 60.0f, 40.0f));
	oPanel.m_vecChildren.push_back(HudControl(u"Threat", u"skin2HudPlain"));
	oPanel.m_vecChildren.push_back(HudControl(strPanel + u"ZJump", u"skin2HudPlain"));
	oPanel.m_vecChildren.push_back(HudDressedScene(strPanel + u"Float", u"APlomScoreFloatHud", u"skin2HudPlain", 0.0f, 0.0f));
	oPanel.m_vecChildren.push_back(HudControl(u"PlayerMarker", u"skin2HudPlain"));
	oPanel.m_vecChildren.push_back(
	    HudDressedScene(strPanel + u"Size", u"APlomSizeHud", u"skin2HudSizeMeter", HUD_2P_BACKDROP_X + 440.0f, 880.0f));
	oPanel.m_vecChildren.push_back(HudDressedScene(strPanel + u"Placing", u"APlomPlacingHud", u"skin2HudPlain", 60.0f, 100.0f));
	return oPanel;
}

} // namespace

UIFile Hud2PSceneFile()
{
	UIElement oCountdown = HudControl(u"ReadySetGo", u"skin2HudCountdown");
	oCountdown.m_oPosition = {{HUD_COUNTDOWN_X, HUD_COUNTDOWN_Y}};
	oCountdown.m_fWidth = HUD_COUNTDOWN_WIDTH;
	oCountdown.m_fHeight = HUD_COUNTDOWN_HEIGHT;
	UIElement oMessage = UISized(u"XuiGroup", u"Message");
	oMessage.m_vecChildren.push_back(UISized(u"XuiText", u"MessageText"));
	oMessage.m_vecChildren.back().m_oText = UIText{u"", 0xFFFFFFFF, 28.0f};

	// Player 2's panel (on the right) comes first in the file: its parts take ids 1 to 9.
	std::vector<std::pair<int, UIElement>> vecParts;
	vecParts.push_back({1, HudSplitPanel(1, HUD_2P_PANEL_WIDTH, HUD_2P_PANEL_COLOURS[1])});
	vecParts.push_back({11, HudSplitPanel(11, 0.0f, HUD_2P_PANEL_COLOURS[0])});
	vecParts.push_back({23, HudDressedScene(u"TimerHud", u"APlomTimerHud", u"skin2HudPlain", 860.0f, 40.0f)});
	vecParts.push_back({24, HudControl(u"Winner", u"skin2HudPlain")});
	vecParts.push_back({39, std::move(oCountdown)});
	vecParts.push_back({90, std::move(oMessage)});
	vecParts.push_back({92, UISized(u"XuiGroup", u"Wings")});

	UIElement oScene = UIClassScene(u"HUD_2P", u"APlomHud_2P", std::nullopt, 2.0f * HUD_2P_PANEL_WIDTH, HUD_2P_HEIGHT);
	HudLayOut(oScene, 1, std::move(vecParts));
	UIElement oCanvas = UISized(u"XuiCanvas", u"");
	oCanvas.m_fWidth = oScene.m_fWidth;
	oCanvas.m_fHeight = oScene.m_fHeight;
	oCanvas.m_vecChildren.push_back(std::move(oScene));
	return {UI_HUD_2P_SCENE_FILE, std::move(oCanvas)};
}

UIFile LifeLostSceneFile()
{
	UIElement oMarker = HudControl(u"Marker", u"skin2HudWipe");
	oMarker.m_fWidth = HUD_WIPE_SIZE;
	oMarker.m_fHeight = HUD_WIPE_SIZE;
	std::vector<std::pair<int, UIElement>> vecParts;
	vecParts.push_back({1, std::move(oMarker)});
	vecParts.push_back({4, HudControl(u"Message", u"skin2HudPlain")});
	vecParts.push_back({5, HudControl(u"Lives", u"skin2HudPlain")});
	vecParts.push_back({7, HudControl(u"ChallengeIndicator", u"skin2HudPlain")});

	UIElement oScene = UIClassScene(u"LifeLost", u"APlomLifeLostHud");
	HudLayOut(oScene, 1, std::move(vecParts));
	return UICanvasFile(UI_LIFELOST_SCENE_FILE, std::move(oScene));
}

UIFile HudSceneFile()
{
	UIElement oTimer = HudClassScene(u"TimerHud", u"APlomTimerHud", 860.0f, 40.0f);
	HudLayOut(oTimer, 6,
	          {{6, UISized(u"XuiGroup", u"Fill")}, {7, UISized(u"XuiGroup", u"Bar")}, {15, UISized(u"XuiGroup", u"Timeup")}});
	UIElement oGoal = HudClassScene(u"GoalHud", u"APlomGoalHud", 1600.0f, 40.0f);

	std::vector<std::pair<int, UIElement>> vecParts;
	vecParts.push_back({1, UISized(u"XuiGroup", u"Main")});
	vecParts.push_back({5, std::move(oTimer)});
	vecParts.push_back({25, std::move(oGoal)});
	vecParts.push_back({159, HudDressedScene(u"ScoreHud", u"APlomScoreHud", u"skin2HudPlain", 60.0f, 40.0f)});
	vecParts.push_back({170, HudDressedScene(u"SizeHud", u"APlomSizeHud", u"skin2HudSizeMeter", 60.0f, 880.0f)});
	vecParts.push_back({204, HudDressedScene(u"LifeHud", u"APlomLifeHud", u"skin2HudPlain", 1700.0f, 960.0f)});
	for (int i = 0; i < 4; ++i)
		vecParts.push_back({220 + i, HudClassScene(u"ScoreFloat" + UINumberText(i), u"APlomScoreFloatHud", 0.0f, 0.0f)});

	UIElement oScene = UIClassScene(u"HUD", u"APlomHud");
	HudLayOut(oScene, 1, std::move(vecParts));
	return WithLandmarkTargetScene(UICanvasFile(UI_HUD_SCENE_FILE, std::move(oScene)));
}

UIFile WithHudSkinVisuals(UIFile a_oSkin)
{
	a_oSkin.m_oRoot.m_vecChildren.push_back(HudSizeMeterVisual());
	a_oSkin.m_oRoot.m_vecChildren.push_back(UISized(u"XuiVisual", u"HudPlain"));
	// The countdown shows from its first frame to its last; its "Normal" rests hidden.
	a_oSkin.m_oRoot.m_vecChildren.push_back(HudFadingVisual(
	    u"HudCountdown", u"Count", HUD_COUNTDOWN_WIDTH, HUD_COUNTDOWN_HEIGHT, HUD_COUNTDOWN_COLOUR,
	    {{u"Normal", 0}, {u"EndNormal", 0, 1}, {u"ReadySetGo", 1}, {u"EndReadySetGo", HUD_COUNTDOWN_FRAMES, 1}},
	    {{0, 0.0f}, {1, 1.0f}, {HUD_COUNTDOWN_FRAMES - 1, 1.0f}, {HUD_COUNTDOWN_FRAMES, 0.0f}}));
	// The wipe closes (darkens) on "Hide" and opens on "Show".
	a_oSkin.m_oRoot.m_vecChildren.push_back(HudFadingVisual(
	    u"HudWipe", u"Wipe", HUD_WIPE_SIZE, HUD_WIPE_SIZE, 0xFF000000u,
	    {{u"Hide", 0}, {u"EndHide", HUD_WIPE_FRAMES, 1}, {u"Show", HUD_WIPE_FRAMES + 10}, {u"EndShow", 2 * HUD_WIPE_FRAMES + 10, 1}},
	    {{0, 0.0f}, {HUD_WIPE_FRAMES, 1.0f}, {HUD_WIPE_FRAMES + 10, 1.0f}, {2 * HUD_WIPE_FRAMES + 10, 0.0f}}));
	return a_oSkin;
}

} // namespace SampleData
