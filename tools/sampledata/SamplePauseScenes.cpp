#include "tools/sampledata/SamplePauseScenes.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUISceneData.h"

namespace SampleData {

namespace {

using PauseControlData = Varen::XURXUIControlData;

constexpr float kPauseCanvasWidth = 1920.0f;
constexpr float kPauseCanvasHeight = 1080.0f;
// Each opening range lasts a quarter second at 60 frames a second.
constexpr uint32_t kPauseOpeningFrames = 15;

UIElement PauseElement(std::u16string a_strType, std::u16string a_strId, float a_fX, float a_fY, float a_fWidth,
                       float a_fHeight)
{
	UIElement oElement;
	oElement.m_strType = std::move(a_strType);
	oElement.m_strId = std::move(a_strId);
	oElement.m_fWidth = a_fWidth;
	oElement.m_fHeight = a_fHeight;
	oElement.m_oPosition = {{a_fX, a_fY}};
	return oElement;
}

UIElement PauseFigure(float a_fX, float a_fY, float a_fWidth, float a_fHeight, uint32_t a_uiColour)
{
	UIElement oFigure = PauseElement(u"XuiFigure", u"", a_fX, a_fY, a_fWidth, a_fHeight);
	oFigure.m_oFigure = UIFigure{{{0.0f, 0.0f}, {a_fWidth, 0.0f}, {a_fWidth, a_fHeight}, {0.0f, a_fHeight}}, a_uiColour};
	return oFigure;
}

UIValue PauseString(uint32_t a_uiBit, std::u16string a_strText)
{
	return {a_uiBit, std::move(a_strText), std::nullopt};
}

// A control of the type with these control-level values; a button or label has one absent
// level of its own, a plain control none.
UIElement PauseControl(std::u16string a_strType, std::u16string a_strId, float a_fX, float a_fY, float a_fWidth,
                       float a_fHeight, std::vector<UIValue> a_vecControl)
{
	const bool bOwnLevel = a_strType != u"XuiControl";
	UIElement oControl = PauseElement(std::move(a_strType), std::move(a_strId), a_fX, a_fY, a_fWidth, a_fHeight);
	oControl.m_oControl = UIControl{std::move(a_vecControl), {}};
	if (bOwnLevel) oControl.m_oControl->m_vecLevels.push_back(std::nullopt);
	return oControl;
}

UIElement PauseText(std::u16string a_strId, float a_fX, float a_fY, float a_fWidth, float a_fHeight)
{
	UIElement oText = PauseElement(u"XuiText", std::move(a_strId), a_fX, a_fY, a_fWidth, a_fHeight);
	oText.m_oText = UIText{u"", 0xFFFFFFFF, 24.0f};
	return oText;
}

UIElement PauseClassScene(std::u16string a_strId, const char16_t* a_wszClass, std::vector<UIValue> a_vecScene)
{
	UIElement oScene = PauseElement(u"XuiScene", std::move(a_strId), 0.0f, 0.0f, kPauseCanvasWidth, kPauseCanvasHeight);
	oScene.m_oControl =
	    UIControl{{PauseString(PauseControlData::Prop_ClassOverride, a_wszClass)}, {std::move(a_vecScene)}};
	return oScene;
}

UIFile PauseCanvasFile(std::string a_strResource, UIElement a_oScene)
{
	UIElement oCanvas = PauseElement(u"XuiCanvas", u"", 0.0f, 0.0f, kPauseCanvasWidth, kPauseCanvasHeight);
	oCanvas.m_oPosition.reset();
	oCanvas.m_vecChildren.push_back(std::move(a_oScene));
	return {std::move(a_strResource), std::move(oCanvas)};
}

} // namespace

UIFile PauseMenuSceneFile()
{
	UIElement oScene = PauseClassScene(u"PauseMenu", u"APlomPauseMenu",
	                                   {PauseString(Varen::XURXUISceneData::Prop_DefaultFocus, u"Resume")});
	oScene.m_vecChildren.push_back(PauseFigure(0.0f, 0.0f, kPauseCanvasWidth, kPauseCanvasHeight, 0x90000000));
	oScene.m_vecChildren.push_back(PauseFigure(660.0f, 200.0f, 600.0f, 680.0f, 0xFF283C5A));
	const char16_t* const awszEntries[] = {u"Resume", u"Options", u"Quit", u"Challenge", u"Reset"};
	constexpr int iEntries = int(std::size(awszEntries));
	for (int i = 0; i < iEntries; ++i) {
		std::vector<UIValue> vecValues = {PauseString(PauseControlData::Prop_Text, awszEntries[i])};
		if (i > 0) vecValues.push_back(PauseString(PauseControlData::Prop_NavUp, awszEntries[i - 1]));
		if (i + 1 < iEntries) vecValues.push_back(PauseString(PauseControlData::Prop_NavDown, awszEntries[i + 1]));
		oScene.m_vecChildren.push_back(
		    PauseControl(u"XuiButton", awszEntries[i], 760.0f, 240.0f + 80.0f * float(i), 400.0f, 60.0f, vecValues));
	}
	oScene.m_vecChildren.push_back(PauseControl(u"XuiControl", u"Difficulty", 700.0f, 660.0f, 240.0f, 40.0f, {}));
	oScene.m_vecChildren.push_back(PauseControl(u"XuiControl", u"Type", 980.0f, 660.0f, 240.0f, 40.0f, {}));
	oScene.m_vecChildren.push_back(PauseControl(u"XuiLabel", u"Summary", 700.0f, 720.0f, 520.0f, 120.0f, {}));
	uint32_t uiFrame = 0;
	for (const char16_t* wszRange : {u"TransTo", u"TransToSprint", u"TransToNormal", u"TransToChallenge"}) {
		oScene.m_vecNamedFrames.push_back({wszRange, uiFrame});
		oScene.m_vecNamedFrames.push_back({u"End" + std::u16string(wszRange), uiFrame + kPauseOpeningFrames, 1});
		uiFrame += kPauseOpeningFrames + 1;
	}
	return PauseCanvasFile("pausemenu.xur", std::move(oScene));
}

UIFile ChallengeEndSceneFile()
{
	UIElement oScene = PauseClassScene(u"ChallengeEnd", u"APlomChallengeEndHud", {});
	const auto PadTo = [&oScene](int& a_riNext, int a_iId) {
		for (; a_riNext < a_iId; ++a_riNext) {
			const std::string strNumber = std::to_string(a_riNext);
			oScene.m_vecChildren.push_back(PauseElement(
			    u"XuiGroup", u"Pad" + std::u16string(strNumber.begin(), strNumber.end()), 0.0f, 0.0f, 1.0f, 1.0f));
		}
	};
	const auto Part = [&oScene, &PadTo](int& a_riNext, int a_iId, UIElement a_oPart) {
		PadTo(a_riNext, a_iId);
		oScene.m_vecChildren.push_back(std::move(a_oPart));
		++a_riNext;
	};
	int iNext = 1;
	Part(iNext, 3, PauseControl(u"XuiControl", u"Result", 560.0f, 300.0f, 800.0f, 200.0f, {}));
	Part(iNext, 5, PauseControl(u"XuiControl", u"NextHint", 560.0f, 520.0f, 800.0f, 60.0f, {}));
	Part(iNext, 35, PauseControl(u"XuiControl", u"RetryHint", 560.0f, 520.0f, 800.0f, 60.0f, {}));
	Part(iNext, 71, PauseControl(u"XuiLabel", u"Info", 560.0f, 600.0f, 800.0f, 60.0f, {}));
	Part(iNext, 72, PauseText(u"Title", 560.0f, 320.0f, 800.0f, 80.0f));
	Part(iNext, 74,
	     PauseControl(u"XuiButton", u"Retry", 620.0f, 700.0f, 300.0f, 60.0f,
	                  {PauseString(PauseControlData::Prop_Text, u"Retry"),
	                   PauseString(PauseControlData::Prop_NavRight, u"Continue")}));
	Part(iNext, 75,
	     PauseControl(u"XuiButton", u"Continue", 1000.0f, 700.0f, 300.0f, 60.0f,
	                  {PauseString(PauseControlData::Prop_Text, u"Continue"),
	                   PauseString(PauseControlData::Prop_NavLeft, u"Retry")}));
	Part(iNext, 77, PauseControl(u"XuiControl", u"Gate", 760.0f, 300.0f, 400.0f, 200.0f, {}));
	Part(iNext, 109, PauseText(u"GateText", 760.0f, 360.0f, 400.0f, 80.0f));
	oScene.m_vecNamedFrames.push_back({u"Normal", 0});
	oScene.m_vecNamedFrames.push_back({u"EndNormal", kPauseOpeningFrames, 1});
	return PauseCanvasFile("challengeend.xur", std::move(oScene));
}

} // namespace SampleData
