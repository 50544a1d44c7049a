#include "tools/sampledata/SampleLoadingScreens.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/XURXUIControlData.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

// The part of the canvas the zoomed screen shows.
constexpr float kLoadingViewX = 320.0f;
constexpr float kLoadingViewY = 180.0f;
// A page waits transparent at the stop on frame 0 (where a scene's timeline starts on creation);
// its intro runs from the next frame on and stops at its end.
constexpr uint8_t kLoadingStop = 1;
constexpr uint32_t kLoadingIntroStart = 1;
constexpr uint32_t kLoadingIntroEnd = kLoadingIntroStart + 15;
// Every layer is a page over the same box: its picture on top, its speech bubble below the
// picture (no picture covers it) and its button under the bubble's right end.
constexpr float kLoadingPageX = kLoadingViewX + 140.0f;
constexpr float kLoadingPageY = kLoadingViewY + 90.0f;
constexpr float kLoadingPageWidth = 1000.0f;
constexpr float kLoadingPageHeight = 470.0f;
constexpr float kLoadingPictureHeight = 300.0f;
constexpr float kLoadingBubbleY = 310.0f;
constexpr float kLoadingBubbleHeight = 90.0f;
constexpr float kLoadingButtonWidth = 240.0f;
constexpr float kLoadingButtonHeight = 60.0f;
constexpr float kLoadingButtonY = 410.0f;
// The speech bubble's look: an opaque back under its text, so a page's bubble covers the bubbles
// of the pages beneath it.
constexpr const char16_t* kLoadingBubbleVisual = u"LoadingBubble";
constexpr uint32_t kLoadingBubbleBack = 0xFF2A3450;
constexpr float kLoadingBubbleInset = 16.0f;
// Picture colours of the layers (0xAARRGGBB).
constexpr uint32_t s_auiLoadingLayerColours[] = {0xFF3A6EA5, 0xFFC0504D, 0xFF9BBB59, 0xFFF0A030, 0xFF8064A2};
constexpr const char16_t* s_awszLoadingCharacters[] = {u"Race", u"Plain", u"Landmark", u"Combat"};
// The sprint screen's character buttons, in small text: the longest name ("Landmark" and a
// language's tag) inside the button's insets; the row in the middle of the view.
constexpr float kLoadingCharacterWidth = 270.0f;
constexpr float kLoadingCharacterGap = 30.0f;
constexpr float kLoadingCharactersX =
    kLoadingViewX + (UI_CANVAS_WIDTH - 2.0f * kLoadingViewX - 4.0f * kLoadingCharacterWidth - 3.0f * kLoadingCharacterGap) / 2.0f;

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

// The multiplayer pages' own hints, which the speech bubbles show for a game type whose hints the
// loading screen has none of (the fourth).
constexpr const char16_t* s_awszLoadingMultiHints[] = {u"Every player paints the same city", u"Watch the others' colours",
                                                       u"Paint pickups keep you going", u"The clock decides"};

// Layer a_iIndex (0-based): a page over the same box as the others, its speech bubble showing
// a_strHint until the loading screen gives it one. Until its intro plays all of it is
// transparent, so the pages not yet reached show nothing; the intro fades it in over the page
// before it.
UIElement LoadingLayer(int a_iIndex, bool a_bButton, std::u16string a_strHint = u"")
{
	UIElement oLayer = UIPlaced(u"XuiScene", u"Layer" + UINumberText(a_iIndex + 1), kLoadingPageX, kLoadingPageY,
	                            kLoadingPageWidth, kLoadingPageHeight);
	oLayer.m_oControl = UIControl{{}, {UILevel{std::vector<UIValue>{}}}};
	oLayer.m_vecChildren.push_back(UIRectangle(u"Picture", 0.0f, 0.0f, kLoadingPageWidth, kLoadingPictureHeight,
	                                           s_auiLoadingLayerColours[a_iIndex % 5]));
	UIElement oBubble = LoadingControl(u"XuiLabel", u"SpeechBubble", 0.0f, kLoadingBubbleY, kLoadingPageWidth,
	                                   kLoadingBubbleHeight, std::move(a_strHint));
	oBubble.m_oControl->m_vecControl.push_back(
	    {Varen::XURXUIControlData::Prop_Visual, kLoadingBubbleVisual, std::nullopt});
	oLayer.m_vecChildren.push_back(std::move(oBubble));
	if (a_bButton)
		oLayer.m_vecChildren.push_back(LoadingControl(u"XuiButton", u"Button", kLoadingPageWidth - kLoadingButtonWidth,
		                                              kLoadingButtonY, kLoadingButtonWidth, kLoadingButtonHeight, u"Next"));
	oLayer.m_vecNamedFrames.push_back({u"Hidden", 0, kLoadingStop});
	oLayer.m_vecNamedFrames.push_back({u"Intro", kLoadingIntroStart});
	oLayer.m_vecNamedFrames.push_back({u"EndIntro", kLoadingIntroEnd, kLoadingStop});
	for (const UIElement& rChild : oLayer.m_vecChildren)
		oLayer.m_vecTimelines.push_back({rChild.m_strId, UIOpacityProperty(rChild),
		                                 {{0, 0.0f}, {kLoadingIntroStart, 0.0f}, {kLoadingIntroEnd, 1.0f}}});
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

UIFile WithLoadingScreenVisuals(UIFile a_oSkin)
{
	UIElement oBubble = UISized(u"XuiVisual", kLoadingBubbleVisual, kLoadingPageWidth, kLoadingBubbleHeight);
	oBubble.m_vecNamedFrames = {{u"Show", 0}, {u"EndShow", 1}};
	UIElement oBack = UIRectangle(u"Back", 0.0f, 0.0f, kLoadingPageWidth, kLoadingBubbleHeight, kLoadingBubbleBack);
	oBack.m_uiAnchor = UI_ANCHOR_STRETCH;
	oBubble.m_vecChildren.push_back(std::move(oBack));
	UIElement oText = UIPlaced(u"XuiTextPresenter", u"Text", kLoadingBubbleInset, 0.0f,
	                           kLoadingPageWidth - 2.0f * kLoadingBubbleInset, kLoadingBubbleHeight);
	oText.m_oTextPresenter = UITextPresenter{UI_CONTROL_TEXT_COLOUR, UI_LABEL_TEXT_SIZE, UI_TEXT_LEFT | UI_TEXT_MIDDLE, 0};
	oText.m_uiAnchor = UI_ANCHOR_STRETCH;
	oBubble.m_vecChildren.push_back(std::move(oText));
	a_oSkin.m_oRoot.m_vecChildren.push_back(std::move(oBubble));
	return a_oSkin;
}

UIFile LoadingScreenSceneFile()
{
	return StoryLoadingSceneFile("loadingscreen.xur", 5);
}

UIFile StoryLoadingSceneFile(std::string a_strResource, int a_iLayers)
{
	std::vector<UIElement> vecParts = LoadingCommonParts();
	for (int i = 0; i < a_iLayers; ++i) vecParts.push_back(LoadingLayer(i, true));
	return LoadingFile(std::move(a_strResource), u"LoadingScreen", std::move(vecParts));
}

UIFile LoadingMultiSceneFile()
{
	std::vector<UIElement> vecParts = LoadingCommonParts();
	for (int i = 0; i < 4; ++i) vecParts.push_back(LoadingLayer(i, true, s_awszLoadingMultiHints[i]));
	return LoadingFile("loadingscreen_multi.xur", u"LoadingScreenMulti", std::move(vecParts));
}

UIFile LoadingSprintSceneFile()
{
	std::vector<UIElement> vecParts = LoadingCommonParts();
	for (int i = 0; i < 4; ++i) vecParts.push_back(LoadingLayer(i, false));
	for (int i = 0; i < 4; ++i) {
		const float fX = kLoadingCharactersX + (kLoadingCharacterWidth + kLoadingCharacterGap) * float(i);
		const float fY = kLoadingViewY + 520.0f;
		const std::u16string strName = s_awszLoadingCharacters[i];
		vecParts.push_back(UIRectangle(strName + u"Pulse", fX - 10.0f, fY - 10.0f, kLoadingCharacterWidth + 20.0f, 120.0f, 0x80FFFFFF));
		UIElement oButton = LoadingControl(u"XuiButton", strName + u"Button", fX, fY, kLoadingCharacterWidth, 100.0f, strName);
		oButton.m_oControl->m_vecControl.push_back({Varen::XURXUIControlData::Prop_Visual, UI_SMALL_BUTTON_VISUAL, std::nullopt});
		vecParts.push_back(std::move(oButton));
	}
	return LoadingFile("loadingsprint.xur", u"LoadingSprint", std::move(vecParts));
}

} // namespace SampleData
