#include "tools/sampledata/SampleFrontEndScenes.h"

#include <cctype>
#include <utility>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "tools/formats/OggClipWriter.h"

namespace SampleData {

namespace {

using ControlData = Varen::XURXUIControlData;

constexpr float kFrontEndCanvasWidth = 1920.0f;
constexpr float kFrontEndCanvasHeight = 1080.0f;

UIElement FrontEndElement(std::u16string a_strType, std::u16string a_strId, float a_fWidth, float a_fHeight)
{
	UIElement oElement;
	oElement.m_strType = std::move(a_strType);
	oElement.m_strId = std::move(a_strId);
	oElement.m_fWidth = a_fWidth;
	oElement.m_fHeight = a_fHeight;
	return oElement;
}

UIElement FrontEndFigure(std::u16string a_strId, float a_fX, float a_fY, float a_fWidth, float a_fHeight,
                         uint32_t a_uiColour)
{
	UIElement oFigure = FrontEndElement(u"XuiFigure", std::move(a_strId), a_fWidth, a_fHeight);
	oFigure.m_oPosition = {{a_fX, a_fY}};
	oFigure.m_oFigure = UIFigure{{{0.0f, 0.0f}, {a_fWidth, 0.0f}, {a_fWidth, a_fHeight}, {0.0f, a_fHeight}}, a_uiColour};
	return oFigure;
}

UIValue FrontEndText(uint32_t a_uiBit, std::u16string a_strText)
{
	return {a_uiBit, std::move(a_strText), std::nullopt};
}

// A scene of a game class: control level with the class override, scene level a_vecScene.
UIElement FrontEndClassScene(std::u16string a_strId, const char16_t* a_wszClass, float a_fWidth, float a_fHeight,
                             UILevel a_oScene = std::nullopt)
{
	UIElement oScene = FrontEndElement(u"XuiScene", std::move(a_strId), a_fWidth, a_fHeight);
	oScene.m_oControl = UIControl{{FrontEndText(ControlData::Prop_ClassOverride, a_wszClass)}, {std::move(a_oScene)}};
	return oScene;
}

// A control with its text: a button (one level of its own) or a label (one empty level).
UIElement FrontEndControl(std::u16string a_strType, std::u16string a_strId, float a_fX, float a_fY, float a_fWidth,
                          float a_fHeight, std::vector<UIValue> a_vecControl)
{
	UIElement oControl = FrontEndElement(std::move(a_strType), std::move(a_strId), a_fWidth, a_fHeight);
	oControl.m_oPosition = {{a_fX, a_fY}};
	oControl.m_oControl = UIControl{std::move(a_vecControl), {std::nullopt}};
	return oControl;
}

UIElement FrontEndCanvas(std::vector<UIElement> a_vecScenes)
{
	UIElement oCanvas = FrontEndElement(u"XuiCanvas", u"", kFrontEndCanvasWidth, kFrontEndCanvasHeight);
	oCanvas.m_vecChildren = std::move(a_vecScenes);
	return oCanvas;
}

// The root's frame ranges, each a half second at 60 frames a second.
const char16_t* const s_awszFrontEndFrames[] = {u"Normal", u"SlideLeft", u"SlideRight", u"SlideUp", u"SlideDown"};
constexpr uint32_t kFrontEndFrameRange = 30;

// A drip (a drop running down) or a splat (a blot) whose figures the trail colours.
UIElement TrailHangerScene(std::u16string a_strId, std::u16string a_strFrame, float a_fSize)
{
	UIElement oScene = FrontEndElement(u"XuiScene", std::move(a_strId), a_fSize, a_fSize);
	oScene.m_vecChildren.push_back(FrontEndFigure(u"Paint", 0.0f, 0.0f, a_fSize, a_fSize, 0xFFFFFFFF));
	oScene.m_vecNamedFrames.push_back({a_strFrame, 0});
	oScene.m_vecNamedFrames.push_back({u"End" + a_strFrame, kFrontEndFrameRange});
	return oScene;
}

} // namespace

UIFile FrontEndSceneFile()
{
	UIElement oRoot = FrontEndClassScene(u"FrontEnd", u"APlomFrontEnd", kFrontEndCanvasWidth, kFrontEndCanvasHeight);
	oRoot.m_vecChildren.push_back(
	    FrontEndFigure(u"", 0.0f, 0.0f, kFrontEndCanvasWidth, kFrontEndCanvasHeight, FRONTEND_BACKDROP_COLOUR));
	oRoot.m_vecChildren.push_back(FrontEndElement(u"XuiVideo", u"Backdrop", kFrontEndCanvasWidth, kFrontEndCanvasHeight));
	for (char16_t c = u'3'; c >= u'0'; --c)
		oRoot.m_vecChildren.push_back(
		    FrontEndClassScene(u"CursorTrail" + std::u16string(1, c), u"APlomCursorTrail", kFrontEndCanvasWidth, kFrontEndCanvasHeight));
	UIElement oProfile = FrontEndElement(u"XuiText", u"ProfileName", 600.0f, 40.0f);
	oProfile.m_oPosition = {{80.0f, 1000.0f}};
	oProfile.m_oText = UIText{u"", 0xFFFFFFFF, 20.0f};
	oRoot.m_vecChildren.push_back(std::move(oProfile));
	uint32_t uiFrame = 0;
	for (const char16_t* wszFrame : s_awszFrontEndFrames) {
		oRoot.m_vecNamedFrames.push_back({wszFrame, uiFrame});
		oRoot.m_vecNamedFrames.push_back({u"End" + std::u16string(wszFrame), uiFrame + kFrontEndFrameRange});
		uiFrame += kFrontEndFrameRange + 1;
	}
	return {"frontend.xur", FrontEndCanvas({std::move(oRoot), TrailHangerScene(u"CursorTrailDrip", u"Drip", 12.0f),
	                                        TrailHangerScene(u"CursorTrailSplat", u"Splat", 48.0f)})};
}

UIFile ConfirmationSceneFile()
{
	using SceneData = Varen::XURXUISceneData;
	UIElement oScene = FrontEndClassScene(u"Confirmation", u"APlomConfirmationMenu", 800.0f, 400.0f,
	                                      std::vector<UIValue>{FrontEndText(SceneData::Prop_DefaultFocus, u"Yes")});
	oScene.m_oPosition = {{560.0f, 340.0f}};
	oScene.m_vecChildren = {
	    FrontEndFigure(u"Panel", 0.0f, 0.0f, 800.0f, 400.0f, 0xFF203040),
	    FrontEndFigure(u"TitleBar", 0.0f, 0.0f, 800.0f, 60.0f, 0xFF304860),
	    FrontEndFigure(u"Rule", 40.0f, 240.0f, 720.0f, 4.0f, 0xFF8090A0),
	    FrontEndControl(u"XuiButton", u"No", 440.0f, 280.0f, 240.0f, 60.0f,
	                    {FrontEndText(ControlData::Prop_NavLeft, u"Yes"), FrontEndText(ControlData::Prop_NavUp, u"Yes"),
	                     FrontEndText(ControlData::Prop_Text, u"No")}),
	    FrontEndControl(u"XuiButton", u"Yes", 120.0f, 280.0f, 240.0f, 60.0f,
	                    {FrontEndText(ControlData::Prop_NavRight, u"No"), FrontEndText(ControlData::Prop_NavDown, u"No"),
	                     FrontEndText(ControlData::Prop_Text, u"Yes")}),
	    FrontEndControl(u"XuiLabel", u"Title", 40.0f, 10.0f, 720.0f, 40.0f, {}),
	    FrontEndControl(u"XuiLabel", u"Message", 40.0f, 90.0f, 720.0f, 120.0f, {}),
	};
	return {"confirmation.xur", FrontEndCanvas({std::move(oScene)})};
}

UIFile SaveLoadConfirmSceneFile()
{
	UIElement oConfirm = FrontEndClassScene(u"Confirm", u"APlomSaveLoadConfirm", 800.0f, 300.0f);
	oConfirm.m_oPosition = {{560.0f, 390.0f}};
	oConfirm.m_vecChildren = {
	    FrontEndFigure(u"Panel", 0.0f, 0.0f, 800.0f, 300.0f, 0xFF3B839C),
	    FrontEndControl(u"XuiLabel", u"Text", 40.0f, 40.0f, 720.0f, 120.0f, {}),
	    FrontEndControl(u"XuiButton", u"Ok", 280.0f, 200.0f, 240.0f, 60.0f, {FrontEndText(ControlData::Prop_Text, u"OK")}),
	};
	UIElement oScene = FrontEndElement(u"XuiScene", u"SaveLoadConfirm", kFrontEndCanvasWidth, kFrontEndCanvasHeight);
	oScene.m_vecChildren.push_back(std::move(oConfirm));
	return {"saveloadconfirm2.xur", FrontEndCanvas({std::move(oScene)})};
}

UIFile ControllerScreenFile()
{
	UIElement oScene = FrontEndClassScene(u"ControllerPopup", u"APlomControllerPopup", 800.0f, 240.0f);
	oScene.m_oPosition = {{560.0f, 420.0f}};
	oScene.m_vecChildren = {
	    FrontEndFigure(u"Panel", 0.0f, 0.0f, 800.0f, 240.0f, 0xFF402020),
	    FrontEndControl(u"XuiLabel", u"Message", 40.0f, 60.0f, 720.0f, 120.0f, {}),
	};
	oScene.m_vecNamedFrames = {{u"Normal", 0}, {u"EndNormal", kFrontEndFrameRange}};
	return {"controllerscreen.xur", FrontEndCanvas({std::move(oScene)})};
}

std::string BackdropClipPath(const BackdropClip& a_rClip)
{
	std::string strName = a_rClip.m_szName;
	for (char& c : strName) c = char(std::tolower(static_cast<unsigned char>(c)));
	return "Movies/" + strName + ".bik.ogv";
}

std::vector<uint8_t> BackdropClipFile(const BackdropClip& a_rClip)
{
	VarenFormats::OggClipSpec oSpec;
	oSpec.m_uiWidth = BACKDROP_CLIP_WIDTH;
	oSpec.m_uiHeight = BACKDROP_CLIP_HEIGHT;
	oSpec.m_uiFps = BACKDROP_CLIP_FPS;
	oSpec.m_uiFrames = BACKDROP_CLIP_FRAMES;
	oSpec.m_uiColourRGB = a_rClip.m_uiColourRGB;
	oSpec.m_bDrawFrameNumber = false;
	return VarenFormats::WriteOggClip(oSpec);
}

} // namespace SampleData
