/*
 * Builds the front end's UI files as element trees in memory and encodes its backdrop clips. Each
 * scene function fills a scene with children, sets positions and frame names where it needs them,
 * wraps the result in a canvas through FrontEndCanvas and returns it with its file name. The order
 * in which children are added matters, because the front-end and confirmation classes find their
 * parts by load-order id. For the clips, one BackdropClip entry gives both the path and the
 * colour, so the two functions must be given the same entry.
 */
#include "tools/sampledata/SampleFrontEndScenes.h"

#include <cctype>
#include <utility>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "tools/formats/OggClipWriter.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

using ControlData = Varen::XURXUIControlData;


UIElement FrontEndCanvas(std::vector<UIElement> a_vecScenes)
{
	UIElement oCanvas = UISized(u"XuiCanvas", u"", UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT);
	oCanvas.m_vecChildren = std::move(a_vecScenes);
	return oCanvas;
}

// The root's frame ranges, each a half second at 60 frames a second.
const char16_t* const s_awszFrontEndFrames[] = {u"Normal", u"SlideLeft", u"SlideRight", u"SlideUp", u"SlideDown"};
constexpr uint32_t kFrontEndFrameRange = 30;

// A drip (a drop running down) or a splat (a blot) whose figures the trail colours.
UIElement TrailHangerScene(std::u16string a_strId, std::u16string a_strFrame, float a_fSize)
{
	UIElement oScene = UISized(u"XuiScene", std::move(a_strId), a_fSize, a_fSize);
	oScene.m_vecChildren.push_back(UIRectangle(u"Paint", 0.0f, 0.0f, a_fSize, a_fSize, 0xFFFFFFFF));
	// The range is a pair of names, the second with the prefix "End": "Drip" at frame 0 and
	// "EndDrip" at 30. The root's ranges are named the same way.
	oScene.m_vecNamedFrames.push_back({a_strFrame, 0});
	oScene.m_vecNamedFrames.push_back({u"End" + a_strFrame, kFrontEndFrameRange});
	return oScene;
}

} // namespace

UIFile FrontEndSceneFile()
{
	UIElement oRoot = UIClassScene(u"FrontEnd", u"APlomFrontEnd");
	// Added first, so it lies under everything else. A name here would give it an id and move the
	// video from 1 to 2, and every later part with it.
	oRoot.m_vecChildren.push_back(
	    UIRectangle(u"", 0.0f, 0.0f, UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT, FRONTEND_BACKDROP_COLOUR));
	oRoot.m_vecChildren.push_back(UISized(u"XuiVideo", u"Backdrop", UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT));
	// Counts down, so "CursorTrail3" gets id 2 and "CursorTrail0" id 5.
	for (char16_t c = u'3'; c >= u'0'; --c)
		oRoot.m_vecChildren.push_back(
		    UIClassScene(u"CursorTrail" + std::u16string(1, c), u"APlomCursorTrail"));
	// At the bottom right, clear of the menus' back buttons at the bottom left.
	UIElement oProfile = UISized(u"XuiText", u"ProfileName", 600.0f, 40.0f);
	// The text is 600 wide and starts 680 before the canvas's right edge, which leaves a margin of
	// 80.
	oProfile.m_oPosition = {{UI_CANVAS_WIDTH - 680.0f, 1000.0f}};
	oProfile.m_oText = UIText{u"", 0xFFFFFFFF, UI_SMALL_TEXT_SIZE, UI_TEXT_RIGHT | UI_TEXT_NO_WRAP | UI_TEXT_MIDDLE};
	oRoot.m_vecChildren.push_back(std::move(oProfile));
	uint32_t uiFrame = 0;
	for (const char16_t* wszFrame : s_awszFrontEndFrames) {
		oRoot.m_vecNamedFrames.push_back({wszFrame, uiFrame});
		oRoot.m_vecNamedFrames.push_back({u"End" + std::u16string(wszFrame), uiFrame + kFrontEndFrameRange});
		// A range includes its end frame, so the next one starts a frame later and no two share a
		// frame: Normal is 0 to 30, SlideLeft 31 to 61 and SlideDown, the last, 124 to 154.
		uiFrame += kFrontEndFrameRange + 1;
	}
	// The drip and splat scenes are siblings of the root, so they take no place among its
	// children's ids.
	return {"frontend.xur", FrontEndCanvas({std::move(oRoot), TrailHangerScene(u"CursorTrailDrip", u"Drip", 12.0f),
	                                        TrailHangerScene(u"CursorTrailSplat", u"Splat", 48.0f)})};
}

UIFile ConfirmationSceneFile()
{
	using SceneData = Varen::XURXUISceneData;
	// Ids count the named children in list order, so No (4) stays ahead of Yes (5) although it
	// stands to the right. Focus and navigation refer to the buttons by name: renaming one means
	// changing the default focus or the other button's links too.
	UIElement oScene = UIClassScene(u"Confirmation", u"APlomConfirmationMenu",
	                                std::vector<UIValue>{UIStringValue(SceneData::Prop_DefaultFocus, u"Yes")}, 800.0f, 400.0f);
	// In game the screens that ask double the dialog's position: there it stands in the middle.
	oScene.m_oPosition = {{CONFIRMATION_X, CONFIRMATION_Y}};
	// The panel takes no id; the accent bar is element 1, which a dialog may hide.
	oScene.m_vecChildren = {
	    UIRectangle(u"", 0.0f, 0.0f, 800.0f, 400.0f, 0xFF203040),
	    UIRectangle(u"Accent", 0.0f, 0.0f, 800.0f, 8.0f, 0xFFFFB000),
	    UIRectangle(u"TitleBar", 0.0f, 8.0f, 800.0f, 52.0f, 0xFF304860),
	    UIRectangle(u"Rule", 40.0f, 240.0f, 720.0f, 4.0f, 0xFF8090A0),
	    UIPlacedControl(u"XuiButton", u"No", 440.0f, 280.0f, 240.0f, 60.0f,
	                    {UIStringValue(ControlData::Prop_NavLeft, u"Yes"), UIStringValue(ControlData::Prop_NavUp, u"Yes"),
	                     UIStringValue(ControlData::Prop_Text, u"No")}),
	    UIPlacedControl(u"XuiButton", u"Yes", 120.0f, 280.0f, 240.0f, 60.0f,
	                    {UIStringValue(ControlData::Prop_NavRight, u"No"), UIStringValue(ControlData::Prop_NavDown, u"No"),
	                     UIStringValue(ControlData::Prop_Text, u"Yes")}),
	    UIPlacedControl(u"XuiLabel", u"Title", 40.0f, 10.0f, 720.0f, 40.0f, {}),
	    UIPlacedControl(u"XuiLabel", u"Message", 40.0f, 90.0f, 720.0f, 120.0f, {}),
	};
	return {"confirmation.xur", FrontEndCanvas({std::move(oScene)})};
}

UIFile SaveLoadConfirmSceneFile()
{
	// With a single button there is nothing to navigate to, so neither focus nor links are set.
	UIElement oConfirm = UIClassScene(u"Confirm", u"APlomSaveLoadConfirm", std::nullopt, 800.0f, 300.0f);
	oConfirm.m_oPosition = {{560.0f, 390.0f}};
	oConfirm.m_vecChildren = {
	    UIRectangle(u"Panel", 0.0f, 0.0f, 800.0f, 300.0f, 0xFF3B839C),
	    UIPlacedControl(u"XuiLabel", u"Text", 40.0f, 40.0f, 720.0f, 120.0f, {}),
	    UIPlacedControl(u"XuiButton", u"Ok", 280.0f, 200.0f, 240.0f, 60.0f, {UIStringValue(ControlData::Prop_Text, u"OK")}),
	};
	// The dialog sits one level down, inside a plain scene as large as the canvas.
	UIElement oScene = UISized(u"XuiScene", u"SaveLoadConfirm", UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT);
	oScene.m_vecChildren.push_back(std::move(oConfirm));
	return {"saveloadconfirm2.xur", FrontEndCanvas({std::move(oScene)})};
}

UIFile ControllerScreenFile()
{
	UIElement oScene = UIClassScene(u"ControllerPopup", u"APlomControllerPopup", std::nullopt, 800.0f, 240.0f);
	oScene.m_oPosition = {{560.0f, 420.0f}};
	oScene.m_vecChildren = {
	    UIRectangle(u"Panel", 0.0f, 0.0f, 800.0f, 240.0f, 0xFF402020),
	    UIPlacedControl(u"XuiLabel", u"Message", 40.0f, 60.0f, 720.0f, 120.0f, {}),
	};
	// One range of the same length as the root's, frames 0 to 30.
	oScene.m_vecNamedFrames = {{u"Normal", 0}, {u"EndNormal", kFrontEndFrameRange}};
	return {"controllerscreen.xur", FrontEndCanvas({std::move(oScene)})};
}

std::string BackdropClipPath(const BackdropClip& a_rClip)
{
	std::string strName = a_rClip.m_szName;
	// The cast keeps a negative char from reaching tolower, which is undefined for it. Digits and
	// underscores pass unchanged: "LOOP_MAP_01" gives "Movies/loop_map_01.bik.ogv".
	for (char& c : strName) c = char(std::tolower(static_cast<unsigned char>(c)));
	return "Movies/" + strName + ".bik.ogv";
}

std::vector<uint8_t> BackdropClipFile(const BackdropClip& a_rClip)
{
	VarenFormats::OggClipSpec oSpec;
	oSpec.m_uiWidth = BACKDROP_CLIP_WIDTH;
	oSpec.m_uiHeight = BACKDROP_CLIP_HEIGHT;
	oSpec.m_uiFps = BACKDROP_CLIP_FPS;
	// 20 frames at 10 a second make a loop of two seconds.
	oSpec.m_uiFrames = BACKDROP_CLIP_FRAMES;
	oSpec.m_uiColourRGB = a_rClip.m_uiColourRGB;
	oSpec.m_bDrawFrameNumber = false;
	return VarenFormats::WriteOggClip(oSpec);
}

} // namespace SampleData
