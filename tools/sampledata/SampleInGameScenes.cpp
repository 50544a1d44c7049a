#include "tools/sampledata/SampleInGameScenes.h"

#include <string>
#include <utility>

#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

// The scene each icon of the hero's navigation ring is made from: its tinted child "Icon", an
// empty group, and the two ranges the ring plays, which move nothing.
UIElement NavRingIconScene()
{
	constexpr float kNavRingIconSize = 64.0f;
	constexpr uint8_t kNavRingIconStop = 1;
	UIElement oScene = UISized(u"XuiScene", u"NavRingIcon", kNavRingIconSize, kNavRingIconSize);
	oScene.m_vecChildren.push_back(UISized(u"XuiGroup", u"Icon", kNavRingIconSize, kNavRingIconSize));
	oScene.m_vecNamedFrames = {{u"Normal", 0}, {u"EndNormal", 1, kNavRingIconStop}, {u"Display", 2}, {u"EndDisplay", 3, kNavRingIconStop}};
	return oScene;
}

} // namespace

UIFile InGameSceneFile()
{
	UIElement oScene = UIClassScene(u"InGame", u"APlomInGame");
	for (char16_t c = u'1'; c <= u'4'; ++c) oScene.m_vecChildren.push_back(UISized(u"XuiGroup", u"Layer" + std::u16string(1, c)));
	oScene.m_vecChildren.push_back(UISized(u"XuiGroup", u"TrailAnchor"));
	for (char16_t c = u'3'; c >= u'0'; --c) {
		UIElement oTrail = UISized(u"XuiControl", u"CursorTrail" + std::u16string(1, c));
		oTrail.m_oControl = UIControl{};
		oScene.m_vecChildren.push_back(std::move(oTrail));
	}
	UIFile oFile = UICanvasFile("ingame.xur", std::move(oScene));
	oFile.m_oRoot.m_vecChildren.push_back(NavRingIconScene());
	return oFile;
}

} // namespace SampleData
