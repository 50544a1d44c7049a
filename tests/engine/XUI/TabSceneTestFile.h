#pragma once
// Tab scenes written through the UI test driver: pages "Tab<n>" (XuiScene, each holding a
// control "Item<n>" unless given other children), the tab level's values, and on the tab
// scene's own timeline one six-frame range "<a>To<b>" .. "<a>To<b>End" per switch, each end
// stopping the timeline, spanned by a constant timeline on an image "TabBody".

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/XURXUIElementData.h"
#include "engine/XUI/XURXUITabSceneData.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tools/formats/XURWriter.h"

namespace TabSceneTest {

struct TabSceneSpec
{
	std::u16string m_strId = u"Tabs";
	std::optional<uint32_t> m_oTabCount = 3u;
	std::optional<uint32_t> m_oDefaultTab;
	bool m_bWrap = false;
	bool m_bVerticalTabs = false;
	// The page numbers (from 1) the file holds.
	std::vector<int> m_vecPages = {1, 2, 3};
	// The ranges on the timeline; empty: every switch between the pages 1..3.
	std::vector<std::pair<int, int>> m_vecSwitches;
	// Without them a switch never reaches its end frame.
	bool m_bEndFrames = true;
	// Children of a page instead of its "Item<n>".
	std::map<int, std::vector<VarenFormats::XURBlockSpec>> m_mapPageChildren;
	// Children of the tab scene after its pages.
	std::vector<VarenFormats::XURBlockSpec> m_vecExtraChildren;
	UiTest::UiControlProps m_oProps;
};

inline std::u16string TabSceneNumber(int a_iValue)
{
	std::u16string str;
	for (char c : std::to_string(a_iValue)) str += char16_t(c);
	return str;
}

inline std::u16string TabSceneSwitchName(int a_iFrom, int a_iTo)
{
	return TabSceneNumber(a_iFrom) + u"To" + TabSceneNumber(a_iTo);
}

inline VarenFormats::XURBlockSpec TabSceneBlock(UiTest::UiDriver& a_rDriver, const TabSceneSpec& a_rSpec,
                                                const std::string& a_strFile = UiTest::UI_DEFAULT_FILE)
{
	using Varen::XURXUITabSceneData;
	const UiTest::UiRect oRect{0.0f, 0.0f, 400.0f, 300.0f};
	std::vector<VarenFormats::XURBlockSpec> vecChildren;
	vecChildren.push_back(
	    a_rDriver.Element(u"XuiImage", u"TabBody", {}, {UiTest::UiDriver::Absent()}, {}, a_strFile));
	for (int iPage : a_rSpec.m_vecPages) {
		auto it = a_rSpec.m_mapPageChildren.find(iPage);
		std::vector<VarenFormats::XURBlockSpec> vecPage;
		if (it != a_rSpec.m_mapPageChildren.end())
			vecPage = it->second;
		else
			vecPage.push_back(a_rDriver.Control(u"XuiControl", u"Item" + TabSceneNumber(iPage), {0.0f, 0.0f, 50.0f, 20.0f},
			                                    {}, {}, {}, a_strFile));
		vecChildren.push_back(a_rDriver.Control(u"XuiScene", u"Tab" + TabSceneNumber(iPage), oRect, {},
		                                        {UiTest::UiDriver::Level({})}, std::move(vecPage), a_strFile));
	}

	vecChildren.insert(vecChildren.end(), a_rSpec.m_vecExtraChildren.begin(), a_rSpec.m_vecExtraChildren.end());

	std::vector<UiTest::UiValue> vecTab;
	if (a_rSpec.m_oTabCount) vecTab.push_back({XURXUITabSceneData::Prop_TabCount, *a_rSpec.m_oTabCount, 4});
	if (a_rSpec.m_bWrap) vecTab.push_back({XURXUITabSceneData::Prop_Wrap, 1, 1});
	if (a_rSpec.m_bVerticalTabs) vecTab.push_back({XURXUITabSceneData::Prop_VerticalTabs, 1, 1});
	if (a_rSpec.m_oDefaultTab) vecTab.push_back({XURXUITabSceneData::Prop_DefaultTab, *a_rSpec.m_oDefaultTab, 4});
	VarenFormats::XURBlockSpec oBlock =
	    a_rDriver.Control(u"XuiTabScene", a_rSpec.m_strId, oRect, a_rSpec.m_oProps,
	                      {UiTest::UiDriver::Level({}), UiTest::UiDriver::Level(vecTab)}, std::move(vecChildren), a_strFile);

	std::vector<std::pair<int, int>> vecSwitches = a_rSpec.m_vecSwitches;
	if (vecSwitches.empty())
		for (int a = 1; a <= 3; ++a)
			for (int b = 1; b <= 3; ++b)
				if (a != b) vecSwitches.push_back({a, b});
	uint32_t uiFrame = 0;
	for (const auto& [iFrom, iTo] : vecSwitches) {
		const std::u16string strName = TabSceneSwitchName(iFrom, iTo);
		oBlock.m_vecNamedFrames.push_back({a_rDriver.S(strName, a_strFile), uiFrame, 0, 0});
		if (a_rSpec.m_bEndFrames)
			oBlock.m_vecNamedFrames.push_back({a_rDriver.S(strName + u"End", a_strFile), uiFrame + 6, 1, 0});
		uiFrame += 10;
	}
	VarenFormats::XURTimelineSpec oTimeline;
	oTimeline.m_uiControlled = a_rDriver.S(u"TabBody", a_strFile);
	oTimeline.m_vecProps.push_back({(1u << 16) | (Varen::XURXUIElementData::Prop_Opacity << 8), std::nullopt});
	for (uint32_t uiKey : {0u, uiFrame + 10}) {
		VarenFormats::XURKeyframeSpec oKey;
		oKey.m_uiTime = uiKey;
		oKey.m_oValues.Float(1.0f);
		oTimeline.m_vecKeyframes.push_back(std::move(oKey));
	}
	oBlock.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
	return oBlock;
}

} // namespace TabSceneTest
