#include "tools/sampledata/SampleHudScenes.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"

namespace SampleData {

namespace {

std::u16string HudNumber(int a_iValue)
{
	std::u16string strOut;
	for (char c : std::to_string(a_iValue)) strOut += char16_t(c);
	return strOut;
}

UIElement HudElement(std::u16string a_strType, std::u16string a_strId)
{
	UIElement oElement;
	oElement.m_strType = std::move(a_strType);
	oElement.m_strId = std::move(a_strId);
	return oElement;
}

// A scene of a game class nested in the HUD.
UIElement HudClassScene(std::u16string a_strId, const char16_t* a_wszClass, float a_fX, float a_fY)
{
	UIElement oScene = HudElement(u"XuiScene", std::move(a_strId));
	oScene.m_oPosition = {{a_fX, a_fY}};
	oScene.m_oControl =
	    UIControl{{UIValue{Varen::XURXUIControlData::Prop_ClassOverride, a_wszClass, std::nullopt}}, {std::nullopt}};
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
	UIElement oGroup = HudElement(u"XuiGroup", std::move(a_strId));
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
	UIElement oVisual = HudElement(u"XuiVisual", u"HudSizeMeter");
	oVisual.m_fWidth = 80.0f;
	oVisual.m_fHeight = 120.0f;
	oVisual.m_vecChildren.push_back(HudElement(u"XuiGroup", u"Plom"));
	oVisual.m_vecChildren.push_back(HudElement(u"XuiGroup", u"RainbowPlom"));
	UIElement oInner = HudMeterGroup(u"Plom1", u"top", {HudElement(u"XuiGroup", u"top"), HudElement(u"XuiGroup", u"body")});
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
			UIElement oHolder = HudElement(u"XuiGroup", u"Part" + HudNumber(iNext));
			for (++iNext; iNext < iNumber; ++iNext) oHolder.m_vecChildren.push_back(HudElement(u"XuiGroup", u"Part" + HudNumber(iNext)));
			a_rParent.m_vecChildren.push_back(std::move(oHolder));
		}
		iNext += HudNamedCount(rPart);
		a_rParent.m_vecChildren.push_back(std::move(rPart));
	}
}

} // namespace

UIFile HudSceneFile()
{
	UIElement oTimer = HudClassScene(u"TimerHud", u"APlomTimerHud", 860.0f, 40.0f);
	HudLayOut(oTimer, 6,
	          {{6, HudElement(u"XuiGroup", u"Fill")}, {7, HudElement(u"XuiGroup", u"Bar")}, {15, HudElement(u"XuiGroup", u"Timeup")}});
	UIElement oGoal = HudClassScene(u"GoalHud", u"APlomGoalHud", 1600.0f, 40.0f);

	std::vector<std::pair<int, UIElement>> vecParts;
	vecParts.push_back({1, HudElement(u"XuiGroup", u"Main")});
	vecParts.push_back({5, std::move(oTimer)});
	vecParts.push_back({25, std::move(oGoal)});
	vecParts.push_back({159, HudDressedScene(u"ScoreHud", u"APlomScoreHud", u"skin2HudPlain", 60.0f, 40.0f)});
	vecParts.push_back({170, HudDressedScene(u"SizeHud", u"APlomSizeHud", u"skin2HudSizeMeter", 60.0f, 880.0f)});
	vecParts.push_back({204, HudDressedScene(u"LifeHud", u"APlomLifeHud", u"skin2HudPlain", 1700.0f, 960.0f)});
	for (int i = 0; i < 4; ++i)
		vecParts.push_back({220 + i, HudClassScene(u"ScoreFloat" + HudNumber(i), u"APlomScoreFloatHud", 0.0f, 0.0f)});

	UIElement oScene = HudElement(u"XuiScene", u"HUD");
	oScene.m_fWidth = 1920.0f;
	oScene.m_fHeight = 1080.0f;
	oScene.m_oControl =
	    UIControl{{UIValue{Varen::XURXUIControlData::Prop_ClassOverride, u"APlomHud", std::nullopt}}, {std::nullopt}};
	HudLayOut(oScene, 1, std::move(vecParts));
	UIElement oCanvas = HudElement(u"XuiCanvas", u"");
	oCanvas.m_fWidth = 1920.0f;
	oCanvas.m_fHeight = 1080.0f;
	oCanvas.m_vecChildren.push_back(std::move(oScene));
	return {UI_HUD_SCENE_FILE, std::move(oCanvas)};
}

UIFile WithHudSkinVisuals(UIFile a_oSkin)
{
	a_oSkin.m_oRoot.m_vecChildren.push_back(HudSizeMeterVisual());
	a_oSkin.m_oRoot.m_vecChildren.push_back(HudElement(u"XuiVisual", u"HudPlain"));
	return a_oSkin;
}

} // namespace SampleData
