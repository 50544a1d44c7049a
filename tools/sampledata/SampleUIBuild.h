#pragma once
// Small builders over the scene descriptions of SampleUI.h, shared by the sample scene writers.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

// The authored canvas every sample scene is laid out on, in pixels.
constexpr float UI_CANVAS_WIDTH = 1920.0f;
constexpr float UI_CANVAS_HEIGHT = 1080.0f;

// a_iValue in decimal digits ("12").
std::u16string UINumberText(int a_iValue);

// An element of the type, a_fWidth x a_fHeight (an element's own default size unless given), at no
// position of its own.
UIElement UISized(std::u16string a_strType, std::u16string a_strId, float a_fWidth = 60.0f, float a_fHeight = 30.0f);

// An element of the type, a_fWidth x a_fHeight, at (a_fX, a_fY) of its parent.
UIElement UIPlaced(std::u16string a_strType, std::u16string a_strId, float a_fX, float a_fY, float a_fWidth,
                   float a_fHeight);

// A filled rectangle figure at (a_fX, a_fY), colour 0xAARRGGBB.
UIElement UIRectangle(std::u16string a_strId, float a_fX, float a_fY, float a_fWidth, float a_fHeight,
                      uint32_t a_uiColour);

// A string value (an index into the file's strings) of the level bit.
UIValue UIStringValue(uint32_t a_uiBit, std::u16string a_strText);

// A 32-bit number value of the level bit, or one byte for a flag.
UIValue UINumberValue(uint32_t a_uiBit, uint32_t a_uiNumber, bool a_bByte = false);

// A placed control with these control-level values and a_iOwnLevels absent levels after them.
UIElement UIPlacedControl(std::u16string a_strType, std::u16string a_strId, float a_fX, float a_fY, float a_fWidth,
                          float a_fHeight, std::vector<UIValue> a_vecControl = {}, int a_iOwnLevels = 1);

// A placed control of the type: a button, label ... has one absent level of its own, a plain
// "XuiControl" none.
UIElement UITypedControl(std::u16string a_strType, std::u16string a_strId, float a_fX, float a_fY, float a_fWidth,
                         float a_fHeight, std::vector<UIValue> a_vecControl = {});

// A scene of a game class (its control level overrides the class) with its scene level, at no
// position of its own, over the whole canvas unless sized otherwise.
UIElement UIClassScene(std::u16string a_strId, const char16_t* a_wszClass, UILevel a_oScene = std::nullopt,
                       float a_fWidth = UI_CANVAS_WIDTH, float a_fHeight = UI_CANVAS_HEIGHT);

// The timeline property (object index << 16 | property index << 8) of the element's opacity: its
// element level lies one object below each level of its own (a figure's or a text's one; a
// control's control level and every level after it).
uint32_t UIOpacityProperty(const UIElement& a_rElement);

// A timeline holding a_rElement's opacity at each value from its frame until the next.
UITimeline UIOpacitySteps(const UIElement& a_rElement, const std::vector<std::pair<uint32_t, float>>& a_rvecSteps);

// An element at its load-order id with the elements below it.
struct UINode
{
	UINode(int a_iId, UIElement a_oElement, std::vector<UINode> a_vecChildren = {})
	    : m_iId(a_iId), m_oElement(std::move(a_oElement)), m_vecChildren(std::move(a_vecChildren))
	{
	}

	int m_iId;
	UIElement m_oElement;
	std::vector<UINode> m_vecChildren;
};

// Places the nodes below a_rParent at their load-order ids from a_riNext on, depth first, an
// empty 1 x 1 group "Dummy<n>" (which draws nothing) at each id between.
void UILayOut(UIElement& a_rParent, int& a_riNext, std::vector<UINode> a_vecNodes);

// A scene file: the "XuiCanvas" root over the whole canvas holding the one scene.
UIFile UICanvasFile(std::string a_strResource, UIElement a_oScene);

} // namespace SampleData
