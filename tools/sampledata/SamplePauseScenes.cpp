/*
 * Assembles the pause menu and challenge end scenes as trees of UIElement values and moves each
 * finished tree into a UIFile through UICanvasFile. Focus and navigation name their targets by
 * element id, so an id and the values that mention it must change together. In the challenge end
 * the order of children matters too, as a named element's load-order id follows from the named
 * elements before it.
 */
#include "tools/sampledata/SamplePauseScenes.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

using PauseControlData = Varen::XURXUIControlData;

// Each opening range lasts a quarter second at 60 frames a second.
constexpr uint32_t kPauseOpeningFrames = 15;
constexpr const char16_t* kPauseOptionsScene = u"options.xur";
// The panel under the pause menu's column and the challenge end's parts (0xAARRGGBB).
constexpr uint32_t kPausePanelColour = 0xFF283C5A;

// The text starts empty, in opaque white at the label size.
UIElement PauseText(std::u16string a_strId, float a_fX, float a_fY, float a_fWidth, float a_fHeight)
{
	UIElement oText = UIPlaced(u"XuiText", std::move(a_strId), a_fX, a_fY, a_fWidth, a_fHeight);
	oText.m_oText = UIText{u"", 0xFFFFFFFF, UI_LABEL_TEXT_SIZE};
	return oText;
}

UIElement PauseClassScene(std::u16string a_strId, const char16_t* a_wszClass, std::vector<UIValue> a_vecScene)
{
	UIElement oScene = UIClassScene(std::move(a_strId), a_wszClass, std::move(a_vecScene));
	oScene.m_oPosition = {{0.0f, 0.0f}};
	return oScene;
}

} // namespace

UIFile PauseMenuSceneFile()
{
	// The default focus is found by id, so this string has to match an entry of awszEntries below.
	UIElement oScene = PauseClassScene(u"PauseMenu", u"APlomPauseMenu",
	                                   {UIStringValue(Varen::XURXUISceneData::Prop_DefaultFocus, u"Resume")});
	oScene.m_vecChildren.push_back(UIRectangle(u"", 0.0f, 0.0f, UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT, 0x90000000));
	oScene.m_vecChildren.push_back(UIRectangle(u"", 660.0f, 200.0f, 600.0f, 680.0f, kPausePanelColour));
	// Each string serves as button id, caption and navigation target, and its index sets the row.
	// Rows start at 240 and step by 80, so Reset, the fifth, spans 560 to 620; a sixth would span
	// 640 to 700 and overlap the summary controls at 660.
	const char16_t* const awszEntries[] = {u"Resume", u"Options", u"Quit", u"Challenge", u"Reset"};
	constexpr int iEntries = int(std::size(awszEntries));
	for (int i = 0; i < iEntries; ++i) {
		std::vector<UIValue> vecValues = {UIStringValue(PauseControlData::Prop_Text, awszEntries[i])};
		// The column does not wrap: the first entry gets no NavUp and the last no NavDown.
		if (i > 0) vecValues.push_back(UIStringValue(PauseControlData::Prop_NavUp, awszEntries[i - 1]));
		if (i + 1 < iEntries) vecValues.push_back(UIStringValue(PauseControlData::Prop_NavDown, awszEntries[i + 1]));
		UIElement oEntry =
		    UITypedControl(u"XuiButton", awszEntries[i], 760.0f, 240.0f + 80.0f * float(i), 400.0f, 60.0f, vecValues);
		// Building a string compares the characters; two bare pointers would compare addresses.
		if (std::u16string(awszEntries[i]) == u"Options") {
			// A navigation button opens the options over the pause menu; back there returns to it.
			oEntry.m_strType = u"XuiNavButton";
			oEntry.m_oControl->m_vecLevels.push_back(std::vector<UIValue>{UIStringValue(0, kPauseOptionsScene)});
		}
		oScene.m_vecChildren.push_back(std::move(oEntry));
	}
	oScene.m_vecChildren.push_back(UITypedControl(u"XuiControl", u"Difficulty", 700.0f, 660.0f, 240.0f, 40.0f, {}));
	oScene.m_vecChildren.push_back(UITypedControl(u"XuiControl", u"Type", 980.0f, 660.0f, 240.0f, 40.0f, {}));
	oScene.m_vecChildren.push_back(UITypedControl(u"XuiLabel", u"Summary", 700.0f, 720.0f, 520.0f, 120.0f, {}));
	// Ranges lie end to end on one timeline: TransTo takes frames 0 to 15, TransToSprint 16 to 31,
	// TransToNormal 32 to 47 and TransToChallenge 48 to 63. The 1 on each end frame is the stop
	// command, without which play would run on into the next range.
	uint32_t uiFrame = 0;
	for (const char16_t* wszRange : {u"TransTo", u"TransToSprint", u"TransToNormal", u"TransToChallenge"}) {
		oScene.m_vecNamedFrames.push_back({wszRange, uiFrame});
		oScene.m_vecNamedFrames.push_back({u"End" + std::u16string(wszRange), uiFrame + kPauseOpeningFrames, 1});
		uiFrame += kPauseOpeningFrames + 1;
	}
	return UICanvasFile("pausemenu.xur", std::move(oScene));
}

UIFile MPPauseMenuSceneFile()
{
	// Only the resource name differs, so a change to the pause menu reaches both files.
	UIFile oFile = PauseMenuSceneFile();
	oFile.m_strResource = "mppausemenu.xur";
	return oFile;
}

UIFile ChallengeEndSceneFile()
{
	UIElement oScene = PauseClassScene(u"ChallengeEnd", u"APlomChallengeEndHud", {});
	// Fills the ids from a_riNext up to, but not including, a_iId with named one-unit groups. If
	// a_riNext has already reached a_iId it adds nothing.
	const auto PadTo = [&oScene](int& a_riNext, int a_iId) {
		for (; a_riNext < a_iId; ++a_riNext) {
			oScene.m_vecChildren.push_back(UIPlaced(u"XuiGroup", u"Pad" + UINumberText(a_riNext), 0.0f, 0.0f, 1.0f, 1.0f));
		}
	};
	// Calls must come in ascending id order, or the part lands on a later id than asked. The
	// single increment holds only for a part without named children of its own.
	const auto Part = [&oScene, &PadTo](int& a_riNext, int a_iId, UIElement a_oPart) {
		PadTo(a_riNext, a_iId);
		oScene.m_vecChildren.push_back(std::move(a_oPart));
		++a_riNext;
	};
	// A panel under every part, so that the texts read over any view (unnamed: no load-order id).
	oScene.m_vecChildren.push_back(UIRectangle(u"", 520.0f, 280.0f, 880.0f, 500.0f, kPausePanelColour));
	// Id 0 is the scene itself. Result at 3 therefore follows Pad1 and Pad2, and NextHint at 5
	// follows Pad4.
	int iNext = 1;
	Part(iNext, 3, UITypedControl(u"XuiControl", u"Result", 560.0f, 300.0f, 800.0f, 200.0f, {}));
	Part(iNext, 5, UITypedControl(u"XuiControl", u"NextHint", 560.0f, 520.0f, 800.0f, 60.0f, {}));
	Part(iNext, 35, UITypedControl(u"XuiControl", u"RetryHint", 560.0f, 520.0f, 800.0f, 60.0f, {}));
	Part(iNext, 71, UITypedControl(u"XuiLabel", u"Info", 560.0f, 600.0f, 800.0f, 60.0f, {}));
	Part(iNext, 72, PauseText(u"Title", 560.0f, 320.0f, 800.0f, 80.0f));
	Part(iNext, 74,
	     UITypedControl(u"XuiButton", u"Retry", 620.0f, 700.0f, 300.0f, 60.0f,
	                    {UIStringValue(PauseControlData::Prop_Text, u"Retry"),
	                     UIStringValue(PauseControlData::Prop_NavRight, u"Continue")}));
	Part(iNext, 75,
	     UITypedControl(u"XuiButton", u"Continue", 1000.0f, 700.0f, 300.0f, 60.0f,
	                    {UIStringValue(PauseControlData::Prop_Text, u"Continue"),
	                     UIStringValue(PauseControlData::Prop_NavLeft, u"Retry")}));
	// The gate and its score show below the result's title, which stays.
	Part(iNext, 77, UITypedControl(u"XuiControl", u"Gate", 760.0f, 410.0f, 400.0f, 100.0f, {}));
	Part(iNext, 109, PauseText(u"GateText", 760.0f, 420.0f, 400.0f, 80.0f));
	oScene.m_vecNamedFrames.push_back({u"Normal", 0});
	oScene.m_vecNamedFrames.push_back({u"EndNormal", kPauseOpeningFrames, 1});
	return UICanvasFile("challengeend.xur", std::move(oScene));
}

} // namespace SampleData
