#include "tools/sampledata/SampleLandmarkTargetScene.h"

#include <utility>

#include "engine/XUI/XURXUIElementData.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

// The timeline goes from the near look (the big droplet) to the far one (the small one); a
// landmark poses it in between by distance and centres the scene on its trigger.
UIFile WithLandmarkTargetScene(UIFile a_oFile)
{
	constexpr float fBig = 0.75f * HUD_MARKER_SIZE;
	constexpr float fSmall = 0.375f * HUD_MARKER_SIZE;
	constexpr float fBigAt = 0.5f * (HUD_MARKER_SIZE - fBig);
	constexpr float fSmallAt = 0.5f * (HUD_MARKER_SIZE - fSmall);
	constexpr uint32_t uiOpacity = (1u << 16) | (uint32_t(Varen::XURXUIElementData::Prop_Opacity) << 8);
	UIElement oScene = UISized(u"XuiScene", u"LandmarkTarget", HUD_MARKER_SIZE, HUD_MARKER_SIZE);
	oScene.m_vecChildren.push_back(UIRectangle(u"DropletHigh", fBigAt, fBigAt, fBig, fBig, 0xFFFFFFFFu));
	oScene.m_vecChildren.push_back(UIRectangle(u"DropletLow", fSmallAt, fSmallAt, fSmall, fSmall, 0xFFFFFFFFu));
	for (const char16_t* wszPresenter : {u"XuiTextPresenter1", u"XuiTextPresenter2"})
		oScene.m_vecChildren.push_back(UIPlaced(u"XuiTextPresenter", wszPresenter, fSmallAt, fSmallAt, fSmall, fSmall));
	oScene.m_vecNamedFrames = {{u"HighLOD", 0}, {u"LowLOD", HUD_MARKER_FAR_FRAME}};
	oScene.m_vecTimelines.push_back({u"DropletHigh", uiOpacity, {{0, 1.0f}, {HUD_MARKER_FAR_FRAME, 0.0f}}});
	oScene.m_vecTimelines.push_back({u"DropletLow", uiOpacity, {{0, 0.0f}, {HUD_MARKER_FAR_FRAME, 1.0f}}});
	a_oFile.m_oRoot.m_vecChildren.push_back(std::move(oScene));
	return a_oFile;
}

} // namespace SampleData
