#include "tools/sampledata/SampleInGameScenes.h"

#include <string>
#include <utility>

#include "engine/XUI/XURXUIControlData.h"

namespace SampleData {

namespace {

UIElement InGameElement(std::u16string a_strType, std::u16string a_strId)
{
	UIElement oElement;
	oElement.m_strType = std::move(a_strType);
	oElement.m_strId = std::move(a_strId);
	return oElement;
}

} // namespace

UIFile InGameSceneFile()
{
	UIElement oScene = InGameElement(u"XuiScene", u"InGame");
	oScene.m_fWidth = 1920.0f;
	oScene.m_fHeight = 1080.0f;
	oScene.m_oControl =
	    UIControl{{UIValue{Varen::XURXUIControlData::Prop_ClassOverride, u"APlomInGame", std::nullopt}}, {std::nullopt}};
	for (char16_t c = u'1'; c <= u'4'; ++c) oScene.m_vecChildren.push_back(InGameElement(u"XuiGroup", u"Layer" + std::u16string(1, c)));
	oScene.m_vecChildren.push_back(InGameElement(u"XuiGroup", u"TrailAnchor"));
	for (char16_t c = u'3'; c >= u'0'; --c) {
		UIElement oTrail = InGameElement(u"XuiControl", u"CursorTrail" + std::u16string(1, c));
		oTrail.m_oControl = UIControl{};
		oScene.m_vecChildren.push_back(std::move(oTrail));
	}
	UIElement oCanvas = InGameElement(u"XuiCanvas", u"");
	oCanvas.m_fWidth = 1920.0f;
	oCanvas.m_fHeight = 1080.0f;
	oCanvas.m_vecChildren.push_back(std::move(oScene));
	return {"ingame.xur", std::move(oCanvas)};
}

} // namespace SampleData
