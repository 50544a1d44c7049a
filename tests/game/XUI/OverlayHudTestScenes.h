#pragma once
// Scene files of the prompt, overlay and cinematic HUD tests, through the UI test driver: skin
// visuals with their ranges and named children, a group with its own named frames, and the
// main HUD's swing prompt in a host scene of its own.

#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUIElementData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "tests/game/XUI/HudLivesTestScenes.h"
#include "tools/formats/XURWriter.h"

namespace OverlayHudTest {

using namespace HudLivesTest;

// Gives a block a body child and the (start, end) ranges of Ranges() on its own timeline, which
// spans the body's width to past the last frame.
inline void AddRanges(UiDriver& a_rDriver, XURBlockSpec& a_rBlock, const std::u16string& a_strBody,
                      const std::vector<std::pair<std::u16string, std::u16string>>& a_rvecRanges,
                      const std::string& a_strFile)
{
	a_rBlock.m_vecChildren.push_back(
	    a_rDriver.Element(u"XuiImage", a_strBody, {}, {UiDriver::Absent()}, {}, a_strFile));
	uint32_t uiLast = 0;
	for (const UiFrame& rFrame : Ranges(a_rvecRanges)) {
		VarenFormats::XURNamedFrameSpec oFrame;
		oFrame.m_uiName = a_rDriver.S(rFrame.m_strName, a_strFile);
		oFrame.m_uiFrame = rFrame.m_uiFrame;
		oFrame.m_uiCommand = rFrame.m_uiCommand;
		a_rBlock.m_vecNamedFrames.push_back(oFrame);
		uiLast = rFrame.m_uiFrame;
	}
	VarenFormats::XURTimelineSpec oTimeline;
	oTimeline.m_uiControlled = a_rDriver.S(a_strBody, a_strFile);
	oTimeline.m_vecProps.push_back({(1u << 16) | (Varen::XURXUIElementData::Prop_Width << 8), std::nullopt});
	for (uint32_t uiFrame : {0u, uiLast + 4}) {
		VarenFormats::XURKeyframeSpec oKey;
		oKey.m_uiTime = uiFrame;
		oKey.m_oValues.Float(float(uiFrame));
		oTimeline.m_vecKeyframes.push_back(std::move(oKey));
	}
	a_rBlock.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
}

// A group of the skin file with those ranges on its own timeline.
inline XURBlockSpec FramedGroup(UiDriver& a_rDriver, const std::u16string& a_strId,
                                const std::vector<std::pair<std::u16string, std::u16string>>& a_rvecRanges)
{
	XURBlockSpec oGroup = a_rDriver.Element(u"XuiGroup", a_strId, {0.0f, 0.0f, 50.0f, 50.0f}, {UiDriver::Absent()}, {},
	                                        UiTest::UI_SKIN_FILE);
	AddRanges(a_rDriver, oGroup, a_strId + u"Body", a_rvecRanges, UiTest::UI_SKIN_FILE);
	return oGroup;
}

// A scene of the class (800 x 600) with those ranges on its own timeline, added to the file.
// Its body child comes last, after the load-order ids of a_vecChildren.
inline void AddFramedScene(UiDriver& a_rDriver, const std::string& a_strFile, const std::u16string& a_strId,
                           const std::u16string& a_strClass, std::vector<XURBlockSpec> a_vecChildren,
                           const std::vector<std::pair<std::u16string, std::u16string>>& a_rvecRanges,
                           const std::u16string& a_strDefaultFocus = u"")
{
	UiTest::UiControlProps oProps;
	oProps.m_strClassOverride = a_strClass;
	VarenFormats::XURLevelSpec oSceneLevel;
	if (!a_strDefaultFocus.empty())
		oSceneLevel = UiDriver::Level(
		    {{Varen::XURXUISceneData::Prop_DefaultFocus, a_rDriver.S(a_strDefaultFocus, a_strFile), 2}});
	XURBlockSpec oScene = a_rDriver.Control(u"XuiScene", a_strId, {0.0f, 0.0f, 800.0f, 600.0f}, oProps, {oSceneLevel},
	                                        std::move(a_vecChildren), a_strFile);
	AddRanges(a_rDriver, oScene, a_strId + u"Body", a_rvecRanges, a_strFile);
	a_rDriver.AddScene(oScene, a_strFile);
}

// The named frame a group's own timeline last reached or started from; "" for none.
inline std::string GroupFrame(Varen::TXUIElement* a_pElement)
{
	if (a_pElement == nullptr || !a_pElement->IsA(&TGetClass(Varen::TXUIGroup))) return "";
	const Varen::TXUITimelineControl::NamedFrame* pFrame =
	    static_cast<Varen::TXUIGroup*>(a_pElement)->GetTimelineControl()->GetCurrentFrame();
	if (pFrame == nullptr) return "";
	std::string str;
	for (const TWCHAR* p = pFrame->m_wszName; *p != 0; ++p) str += char(*p);
	return str;
}

inline XURBlockSpec SkinElement(UiDriver& a_rDriver, const std::u16string& a_strType, const std::u16string& a_strId)
{
	return a_rDriver.Element(a_strType, a_strId, {0.0f, 0.0f, 20.0f, 10.0f}, {UiDriver::Absent()}, {},
	                         UiTest::UI_SKIN_FILE);
}

// The text a text element shows; "<none>" for another element.
inline std::u16string OverlayTextOf(Varen::TXUIElement* a_pElement)
{
	if (a_pElement == nullptr || !a_pElement->IsA(&TGetClass(Varen::TXUIText))) return u"<none>";
	const TWCHAR* wszText = static_cast<Varen::TXUIText*>(a_pElement)->GetText();
	return wszText != nullptr ? std::u16string(wszText) : u"<null>";
}

// The child of a control's visual.
inline Varen::TXUIElement* VisualChild(Varen::TXUIElement* a_pControl, const std::u16string& a_strName)
{
	if (a_pControl == nullptr || !a_pControl->IsA(&TGetClass(Varen::TXUIControl))) return nullptr;
	Varen::TXUIElement* pVisual = static_cast<Varen::TXUIControl*>(a_pControl)->GetVisual();
	return pVisual != nullptr ? pVisual->FindChildElement(a_strName.c_str()) : nullptr;
}

} // namespace OverlayHudTest
