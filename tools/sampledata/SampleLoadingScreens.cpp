#include "tools/sampledata/SampleLoadingScreens.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

// The part of the canvas the zoomed screen shows.
constexpr float kLoadingViewX = 320.0f;
constexpr float kLoadingViewY = 180.0f;
constexpr uint32_t kLoadingIntroFrames = 15;
constexpr uint32_t kLoadingOpacity = (1u << 16) | (Varen::XURXUIElementData::Prop_Opacity << 8);
constexpr float kLoadingLayerWidth = 640.0f;
constexpr float kLoadingLayerHeight = 300.0f;
// Picture colours of the layers (0xAARRGGBB).
constexpr uint32_t s_auiLoadingLayerColours[] = {0xFF3A6EA5, 0xFFC0504D, 0xFF9BBB59, 0xFFF0A030, 0xFF8064A2};
constexpr const char16_t* s_awszLoadingCharacters[] = {u"Race", u"Plain", u"Landmark", u"Combat"};

UIElement LoadingText(std::u16string a_strId, float a_fX, float a_fY, std::u16string a_strText)
{
	UIElement oText = UIPlaced(u"XuiText", std::move(a_strId), a_fX, a_fY, 400.0f, 40.0f);
	oText.m_oText = UIText{std::move(a_strText), 0xFFFFFFFF, 24.0f};
	return oText;
}

// A button or label with its own (absent) class level.
UIElement LoadingControl(std::u16string a_strType, std::u16string a_strId, float a_fX, float a_fY, float a_fWidth,
                         float a_fHeight, std::u16string a_strText)
{
	UIElement oControl = UIPlaced(std::move(a_strType), std::move(a_strId), a_fX, a_fY, a_fWidth, a_fHeight);
	std::vector<UIValue> vecValues;
	if (!a_strText.empty()) vecValues.push_back({Varen::XURXUIControlData::Prop_Text, std::move(a_strText), std::nullopt});
	oControl.m_oControl = UIControl{std::move(vecValues), {std::nullopt}};
	return oControl;
}

// Layer a_iIndex (0-based): a panel a little lower and to the right of the one before, its
// picture fading in over the intro.
UIElement LoadingLayer(int a_iIndex, bool a_bButton)
{
	const float fOffset = 24.0f * float(a_iIndex);
	UIElement oLayer = UIPlaced(u"XuiScene", u"Layer" + UINumberText(a_iIndex + 1), kLoadingViewX + 60.0f + fOffset,
	                            kLoadingViewY + 90.0f + fOffset, kLoadingLayerWidth, kLoadingLayerHeight);
	oLayer.m_oControl = UIControl{{}, {UILevel{std::vector<UIValue>{}}}};
	oLayer.m_vecChildren.push_back(UIRectangle(u"Picture", 0.0f, 0.0f, kLoadingLayerWidth, kLoadingLayerHeight,
	                                           s_auiLoadingLayerColours[a_iIndex % 5]));
	oLayer.m_vecChildren.push_back(LoadingControl(u"XuiLabel", u"SpeechBubble", 30.0f, 30.0f, 580.0f, 60.0f, u""));
	if (a_bButton)
		oLayer.m_vecChildren.push_back(LoadingControl(u"XuiButton", u"Button", 460.0f, 220.0f, 150.0f, 50.0f, u"Next"));
	oLayer.m_vecNamedFrames.push_back({u"Intro", 0});
	oLayer.m_vecNamedFrames.push_back({u"EndIntro", kLoadingIntroFrames});
	oLayer.m_vecTimelines.push_back({u"Picture", kLoadingOpacity, {{0, 0.0f}, {kLoadingIntroFrames, 1.0f}}});
	return oLayer;
}

// The backdrop and the parts every loading screen has.
std::vector<UIElement> LoadingCommonParts()
{
	std::vector<UIElement> vecParts;
	vecParts.push_back(UIRectangle(u"Backdrop", 0.0f, 0.0f, UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT, 0xFF1C2438));
	vecParts.push_back(LoadingControl(u"XuiLabel", u"LevelName", kLoadingViewX + 40.0f, kLoadingViewY + 20.0f, 600.0f,
	                                  50.0f, u""));
	vecParts.push_back(LoadingText(u"LoadingIndicator", kLoadingViewX + 800.0f, kLoadingViewY + 660.0f, u"Loading..."));
	vecParts.push_back(LoadingText(u"PointRemote", kLoadingViewX + 40.0f, kLoadingViewY + 660.0f, u"Click the pictures"));
	vecParts.push_back(LoadingText(u"Continue", kLoadingViewX + 800.0f, kLoadingViewY + 660.0f, u"Press to continue"));
	vecParts.push_back(LoadingControl(u"XuiLabel", u"XuiLabel_Interact", kLoadingViewX + 40.0f, kLoadingViewY + 600.0f,
	                                  60.0f, 40.0f, u""));
	vecParts.push_back(UIRectangle(u"XuiFigure_key", kLoadingViewX + 110.0f, kLoadingViewY + 600.0f, 40.0f, 40.0f,
	                               0xFFFFFFFF));
	return vecParts;
}

UIFile LoadingFile(std::string a_strResource, std::u16string a_strScene, std::vector<UIElement> a_vecParts)
{
	UIElement oScene = UIClassScene(std::move(a_strScene), u"APlomLoadingScreen", std::vector<UIValue>{});
	oScene.m_oPosition = {{0.0f, 0.0f}};
	oScene.m_vecChildren = std::move(a_vecParts);
	return UICanvasFile(std::move(a_strResource), std::move(oScene));
}

} // namespace

UIFile LoadingScreenSceneFile()
{
	std::vector<UIElement> vecParts = LoadingCommonParts();
	for (int i = 0; i < 5; ++i) vecParts.push_back(LoadingLayer(i, true));
	return LoadingFile("loadingscreen.xur", u"LoadingScreen", std::move(vecParts));
}

UIFile LoadingMultiSceneFile()
{
	std::vector<UIElement> vecParts = LoadingCommonParts();
	for (int i = 0; i < 4; ++i) vecParts.push_back(LoadingLayer(i, true));
	return LoadingFile("loadingscreen_multi.xur", u"LoadingScreenMulti", std::move(vecParts));
}

UIFile LoadingSprintSceneFile()
{
	std::vector<UIElement> vecParts = LoadingCommonParts();
	for (int i = 0; i < 4; ++i) vecParts.push_back(LoadingLayer(i, false));
	for (int i = 0; i < 4; ++i) {
		const float fX = kLoadingViewX + 200.0f + 150.0f * float(i);
		const float fY = kLoadingViewY + 520.0f;
		const std::u16string strName = s_awszLoadingCharacters[i];
		vecParts.push_back(UIRectangle(strName + u"Pulse", fX - 10.0f, fY - 10.0f, 120.0f, 120.0f, 0x80FFFFFF));
		vecParts.push_back(LoadingControl(u"XuiButton", strName + u"Button", fX, fY, 100.0f, 100.0f, strName));
	}
	return LoadingFile("loadingsprint.xur", u"LoadingSprint", std::move(vecParts));
}

} // namespace SampleData
