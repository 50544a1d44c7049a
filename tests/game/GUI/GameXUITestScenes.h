#pragma once
// Scene files for the game's user-interface tests: resources of given names, each holding scenes
// of given ids (with child elements when asked), in one container that the running XUI system
// loads as its common skin, so that TXUI::FindResource finds every one of them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/VRBBuilder.h"
#include "tools/formats/XURBuilder.h"

namespace VarenTest {

struct GameXUITestFrame
{
	std::u16string m_strName;
	uint32_t m_uiFrame;
	uint8_t m_uiCommand = 0; // 0 plays on, 1 stops
};

// A scene of the id with "XuiControl" children of the ids. With named frames, a timeline on the
// first child (which the scene then needs) gives the scene GAMEXUITEST_TIMELINE_FRAMES frames.
struct GameXUITestScene
{
	std::u16string m_strId;
	std::vector<std::u16string> m_vecChildren;
	std::vector<GameXUITestFrame> m_vecFrames = {};
	// The scene's class override (a registered class name); none when empty.
	std::u16string m_strClass = {};
};

constexpr uint32_t GAMEXUITEST_TIMELINE_FRAMES = 60;

inline VarenFormats::XURBlockSpec GameXUITestSceneBlock(VarenFormats::XURSceneBuilder& a_rBuilder,
                                                        const GameXUITestScene& a_rScene)
{
	VarenFormats::XURBlockSpec oScene = a_rBuilder.MakeElement(u"XuiScene", a_rScene.m_strId);
	if (!a_rScene.m_strClass.empty()) {
		VarenFormats::XURLevelSpec& rControl = oScene.m_vecLevels[1];
		rControl = {true, 1u << Varen::XURXUIControlData::Prop_ClassOverride, 2, {}};
		rControl.m_oValues.U16(a_rBuilder.File().String(a_rScene.m_strClass));
	}
	for (const std::u16string& rChild : a_rScene.m_vecChildren)
		oScene.m_vecChildren.push_back(a_rBuilder.MakeElement(u"XuiControl", rChild));
	if (a_rScene.m_vecFrames.empty() || a_rScene.m_vecChildren.empty()) return oScene;
	for (const GameXUITestFrame& rFrame : a_rScene.m_vecFrames) {
		VarenFormats::XURNamedFrameSpec oFrame;
		oFrame.m_uiName = a_rBuilder.File().String(rFrame.m_strName);
		oFrame.m_uiFrame = rFrame.m_uiFrame;
		oFrame.m_uiCommand = rFrame.m_uiCommand;
		oScene.m_vecNamedFrames.push_back(oFrame);
	}
	VarenFormats::XURTimelineSpec oTimeline;
	oTimeline.m_uiControlled = a_rBuilder.File().String(a_rScene.m_vecChildren.front());
	// The child's element level is object 1, below its control level.
	oTimeline.m_vecProps.push_back({(1u << 16) | (Varen::XURXUIElementData::Prop_Width << 8), std::nullopt});
	for (uint32_t uiFrame : {0u, GAMEXUITEST_TIMELINE_FRAMES}) {
		VarenFormats::XURKeyframeSpec oKey;
		oKey.m_uiTime = uiFrame;
		oKey.m_oValues.Float(float(uiFrame));
		oTimeline.m_vecKeyframes.push_back(std::move(oKey));
	}
	oScene.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
	return oScene;
}

struct GameXUITestResource
{
	std::string m_strName; // lower case, such as "ingame.xur"
	std::vector<GameXUITestScene> m_vecScenes;
};

// One section per resource: the asset record, its name, then its scene file.
inline std::vector<uint8_t> GameXUITestContainer(const std::vector<GameXUITestResource>& a_rvecResources)
{
	VarenFormats::VRBBuilder oBuilder;
	int iAsset = 0;
	for (const GameXUITestResource& rResource : a_rvecResources) {
		VarenFormats::XURSceneBuilder oScenes;
		for (const GameXUITestScene& rScene : rResource.m_vecScenes)
			oScenes.AddRootChild(GameXUITestSceneBlock(oScenes, rScene));
		const std::vector<uint8_t> vecFile = oScenes.Build();
		const std::string& rName = rResource.m_strName;
		const int iSection = oBuilder.AddSection();
		const uint32_t uiRecord = oBuilder.AppendZeros(iSection, sizeof(Varen::TXUIResourceAsset));
		const uint32_t uiName = oBuilder.Append(iSection, rName.c_str(), rName.size() + 1);
		oBuilder.AppendZeros(iSection, (4 - (rName.size() + 1) % 4) % 4);
		const uint32_t uiData = oBuilder.Append(iSection, vecFile.data(), vecFile.size());
		oBuilder.Pointer(iSection, uiRecord + 4, iSection, uiName);
		oBuilder.Pointer(iSection, uiRecord + 8, iSection, uiData);
		oBuilder.Symbol("txui_" + std::to_string(iAsset++), iSection, uiRecord);
	}
	return oBuilder.Finish();
}

// Loads the resources into the running XUI system, where they stay until it is destroyed; the
// files must outlive the system.
inline bool LoadGameXUITestResources(VarenFormatsTest::MemoryFiles& a_rFiles,
                                     const std::vector<GameXUITestResource>& a_rvecResources)
{
	a_rFiles.System().Bytes("gamexuitest.vrb") = GameXUITestContainer(a_rvecResources);
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	return pXUI != nullptr && !a_rvecResources.empty() &&
	       pXUI->LoadCommonSkin("mem:gamexuitest.vrb", a_rvecResources.front().m_strName.c_str());
}

} // namespace VarenTest
