#include "tools/sampledata/SampleInGameScenes.h"

#include <string>
#include <utility>

#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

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
	return UICanvasFile("ingame.xur", std::move(oScene));
}

} // namespace SampleData
