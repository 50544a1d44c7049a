/*
 * Assembles the element trees that describe the sample's scene files. UISized makes the bare
 * element, and the placed, rectangle, control and scene builders fill in more of it. The number of
 * class levels a control is given is read back by UIOpacityProperty, so opacity timelines must be
 * made once those levels are settled. UILayOut hangs finished elements below a parent while
 * counting load-order ids through a_riNext, and UICanvasFile wraps the scene in its root.
 */
#include "tools/sampledata/SampleUIBuild.h"

#include <algorithm>
#include <utility>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"

namespace SampleData {

std::u16string UINumberText(int a_iValue)
{
	// Kept in a variable so that both iterators below come from the same string.
	const std::string str = std::to_string(a_iValue);
	return std::u16string(str.begin(), str.end());
}

UIElement UISized(std::u16string a_strType, std::u16string a_strId, float a_fWidth, float a_fHeight)
{
	UIElement oElement;
	oElement.m_strType = std::move(a_strType);
	oElement.m_strId = std::move(a_strId);
	oElement.m_fWidth = a_fWidth;
	oElement.m_fHeight = a_fHeight;
	return oElement;
}

UIElement UIPlaced(std::u16string a_strType, std::u16string a_strId, float a_fX, float a_fY, float a_fWidth,
                   float a_fHeight)
{
	UIElement oElement = UISized(std::move(a_strType), std::move(a_strId), a_fWidth, a_fHeight);
	oElement.m_oPosition = {{a_fX, a_fY}};
	return oElement;
}

UIElement UIRectangle(std::u16string a_strId, float a_fX, float a_fY, float a_fWidth, float a_fHeight,
                      uint32_t a_uiColour)
{
	UIElement oFigure = UIPlaced(u"XuiFigure", std::move(a_strId), a_fX, a_fY, a_fWidth, a_fHeight);
	// The corners are relative to the figure's own top left, not to its parent.
	oFigure.m_oFigure = UIFigure{{{0.0f, 0.0f}, {a_fWidth, 0.0f}, {a_fWidth, a_fHeight}, {0.0f, a_fHeight}}, a_uiColour};
	return oFigure;
}

UIValue UIStringValue(uint32_t a_uiBit, std::u16string a_strText)
{
	return {a_uiBit, std::move(a_strText), std::nullopt};
}

UIValue UINumberValue(uint32_t a_uiBit, uint32_t a_uiNumber, bool a_bByte)
{
	UIValue oValue;
	oValue.m_uiBit = a_uiBit;
	// Set even for 0, since an empty m_oNumber marks a string value.
	oValue.m_oNumber = a_uiNumber;
	oValue.m_bByte = a_bByte;
	return oValue;
}

UIElement UIPlacedControl(std::u16string a_strType, std::u16string a_strId, float a_fX, float a_fY, float a_fWidth,
                          float a_fHeight, std::vector<UIValue> a_vecControl, int a_iOwnLevels)
{
	UIElement oControl = UIPlaced(std::move(a_strType), std::move(a_strId), a_fX, a_fY, a_fWidth, a_fHeight);
	// a_iOwnLevels must not be negative: the cast would turn it into a huge count.
	oControl.m_oControl = UIControl{std::move(a_vecControl), std::vector<UILevel>(size_t(a_iOwnLevels), std::nullopt)};
	return oControl;
}

UIElement UITypedControl(std::u16string a_strType, std::u16string a_strId, float a_fX, float a_fY, float a_fWidth,
                         float a_fHeight, std::vector<UIValue> a_vecControl)
{
	// Read before the call below, which moves a_strType away.
	const int iOwnLevels = a_strType != u"XuiControl" ? 1 : 0;
	return UIPlacedControl(std::move(a_strType), std::move(a_strId), a_fX, a_fY, a_fWidth, a_fHeight,
	                       std::move(a_vecControl), iOwnLevels);
}

UIElement UIClassScene(std::u16string a_strId, const char16_t* a_wszClass, UILevel a_oScene, float a_fWidth,
                       float a_fHeight)
{
	UIElement oScene = UISized(u"XuiScene", std::move(a_strId), a_fWidth, a_fHeight);
	// An unset a_oScene still takes up one level, so the scene's element level stays object 2.
	oScene.m_oControl =
	    UIControl{{UIStringValue(Varen::XURXUIControlData::Prop_ClassOverride, a_wszClass)}, {std::move(a_oScene)}};
	return oScene;
}

uint32_t UIOpacityProperty(const UIElement& a_rElement)
{
	const uint32_t uiObject = a_rElement.m_oControl ? 1u + uint32_t(a_rElement.m_oControl->m_vecLevels.size()) : 1u;
	return uiObject << 16 | uint32_t(Varen::XURXUIElementData::Prop_Opacity) << 8;
}

// Steps must ascend by frame. Steps (0, 0) and (10, 1) give the keys (0, 0), (9, 0), (10, 1);
// steps on neighbouring frames need no holding key.
UITimeline UIOpacitySteps(const UIElement& a_rElement, const std::vector<std::pair<uint32_t, float>>& a_rvecSteps)
{
	UITimeline oTimeline{a_rElement.m_strId, UIOpacityProperty(a_rElement), {}};
	for (size_t i = 0; i < a_rvecSteps.size(); ++i) {
		oTimeline.m_vecKeys.push_back(a_rvecSteps[i]);
		// Held until the frame before the next step.
		if (i + 1 < a_rvecSteps.size() && a_rvecSteps[i + 1].first > a_rvecSteps[i].first + 1)
			oTimeline.m_vecKeys.push_back({a_rvecSteps[i + 1].first - 1, a_rvecSteps[i].second});
	}
	return oTimeline;
}

// With a_riNext at 3, a node 5 with a child 7 gives Dummy3, Dummy4 and the node in a_rParent,
// Dummy6 and the child inside the node, and leaves a_riNext at 8. Ids must be distinct and not yet
// passed, as a late node is simply appended.
void UILayOut(UIElement& a_rParent, int& a_riNext, std::vector<UINode> a_vecNodes)
{
	std::sort(a_vecNodes.begin(), a_vecNodes.end(), [](const UINode& a, const UINode& b) { return a.m_iId < b.m_iId; });
	for (UINode& rNode : a_vecNodes) {
		for (; a_riNext < rNode.m_iId; ++a_riNext)
			a_rParent.m_vecChildren.push_back(UIPlaced(u"XuiGroup", u"Dummy" + UINumberText(a_riNext), 0.0f, 0.0f, 1.0f, 1.0f));
		++a_riNext;
		// Runs before the next sibling, so the children's ids follow directly on their parent's.
		UILayOut(rNode.m_oElement, a_riNext, std::move(rNode.m_vecChildren));
		a_rParent.m_vecChildren.push_back(std::move(rNode.m_oElement));
	}
}

UIFile UICanvasFile(std::string a_strResource, UIElement a_oScene)
{
	UIElement oCanvas = UISized(u"XuiCanvas", u"", UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT);
	oCanvas.m_vecChildren.push_back(std::move(a_oScene));
	return {std::move(a_strResource), std::move(oCanvas)};
}

} // namespace SampleData
