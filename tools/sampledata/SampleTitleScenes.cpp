/*
 * Builds the language, splash and main menu scenes as trees of UI elements and wraps each in a
 * canvas file. The main menu takes its buttons from TITLE_MENU_BUTTONS: the row in that table
 * decides a button's place and its links up and down, while the order of the scene's child list
 * decides the load-order ids. Timelines and links find their targets by id string, so an id must
 * be changed everywhere it is used.
 */
#include "tools/sampledata/SampleTitleScenes.h"

#include <utility>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

using TitleControlData = Varen::XURXUIControlData;

// A named frame with this command stops the timeline there.
constexpr uint8_t kTitleStop = 1;
// Packs 1 from bit 16 up and the opacity property in bits 8 to 15, so the property's number must
// stay below 256.
constexpr uint32_t kTitleOpacity = (1u << 16) | (uint32_t(Varen::XURXUIElementData::Prop_Opacity) << 8);

UIElement TitleText(std::u16string a_strId, float a_fX, float a_fY, float a_fWidth, std::u16string a_strText, float a_fSize)
{
	// The box is twice the text size high, which leaves room around a single line.
	UIElement oText = UIPlaced(u"XuiText", std::move(a_strId), a_fX, a_fY, a_fWidth, a_fSize * 2.0f);
	oText.m_oText = UIText{std::move(a_strText), 0xFFFFFFFF, a_fSize};
	return oText;
}

// The main menu's button of that row, linked to the rows above and below.
UIElement TitleMenuButtonAt(size_t a_uiRow)
{
	// The row is not checked, so it must be a valid index into the table.
	const TitleMenuButton& rButton = TITLE_MENU_BUTTONS[a_uiRow];
	const float fY = TITLE_MENU_Y + float(a_uiRow) * (TITLE_BUTTON_HEIGHT + TITLE_BUTTON_GAP);
	UIElement oButton = UIPlaced(u"XuiButton", rButton.m_wszId, TITLE_MENU_X, fY, TITLE_BUTTON_WIDTH, TITLE_BUTTON_HEIGHT);
	std::vector<UIValue> vecControl = {UIStringValue(TitleControlData::Prop_Text, rButton.m_wszText)};
	// The top row's up link leads to the debug button, which stands below the column, so going up
	// from the top wraps round to it.
	vecControl.push_back(UIStringValue(TitleControlData::Prop_NavUp,
	                                   a_uiRow > 0 ? TITLE_MENU_BUTTONS[a_uiRow - 1].m_wszId : TITLE_DEBUG_BUTTON));
	// The last row has no row after it: the check keeps the index inside the table and leaves its
	// down link unset.
	if (a_uiRow + 1 < std::size(TITLE_MENU_BUTTONS))
		vecControl.push_back(UIStringValue(TitleControlData::Prop_NavDown, TITLE_MENU_BUTTONS[a_uiRow + 1].m_wszId));
	// The empty entry holds the first level's place. A navigation button's scene has to follow it
	// as the second level, as TitleDebugButton also lays it out.
	oButton.m_oControl = UIControl{std::move(vecControl), {std::nullopt}};
	if (rButton.m_wszScene == nullptr) return oButton;
	// A navigation button opens its scene file itself.
	oButton.m_strType = u"XuiNavButton";
	oButton.m_oControl->m_vecLevels.push_back(std::vector<UIValue>{UIStringValue(0, rButton.m_wszScene)});
	return oButton;
}

// Lets the main menu list buttons by id in any order while their places still follow the table.
// The text is compared, not the pointers. An id that is not in the table gives row 0, so a
// misspelt one yields the first button again.
size_t TitleMenuRowOf(const char16_t* a_wszId)
{
	for (size_t i = 0; i < std::size(TITLE_MENU_BUTTONS); ++i)
		if (std::u16string(TITLE_MENU_BUTTONS[i].m_wszId) == a_wszId) return i;
	return 0;
}

// The development menu's navigation button, below the column; down leads back to the story button.
UIElement TitleDebugButton(float a_fY)
{
	UIElement oButton = UIPlaced(u"XuiNavButton", TITLE_DEBUG_BUTTON, TITLE_MENU_X, a_fY, TITLE_BUTTON_WIDTH, TITLE_BUTTON_HEIGHT);
	oButton.m_oControl = UIControl{{UIStringValue(TitleControlData::Prop_Text, u"Debug levels"),
	                                UIStringValue(TitleControlData::Prop_NavDown, TITLE_MENU_BUTTONS[0].m_wszId)},
	                               {std::nullopt, std::vector<UIValue>{UIStringValue(0, TITLE_DEBUG_SCENE)}}};
	return oButton;
}

// A "new" marker: a plain control beside the button of that id, a yellow dot inside.
UIElement TitleMarker(std::u16string a_strId, const char16_t* a_wszButton)
{
	// Uses the same row formula as TitleMenuButtonAt, so a marker stays beside its button when the
	// table is reordered; a change to one formula must be made in both.
	const float fY = TITLE_MENU_Y + float(TitleMenuRowOf(a_wszButton)) * (TITLE_BUTTON_HEIGHT + TITLE_BUTTON_GAP) + 15.0f;
	UIElement oMarker = UIPlaced(u"XuiControl", std::move(a_strId), TITLE_MENU_X + TITLE_BUTTON_WIDTH + 10.0f, fY, 30.0f, 30.0f);
	// Neither values nor levels: the element is a bare control that only carries its child.
	oMarker.m_oControl = UIControl{{}, {}};
	oMarker.m_vecChildren.push_back(UIRectangle(u"", 0.0f, 0.0f, 30.0f, 30.0f, 0xFFF1D507));
	return oMarker;
}

} // namespace

UIFile LanguageSceneFile()
{
	// No children are placed here; the scene consists of its class alone.
	return UICanvasFile("language.xur", UIClassScene(u"Language", u"APlomLanguageMenu"));
}

UIFile SplashSceneFile()
{
	UIElement oScene = UIClassScene(u"Splash", u"APlomSplash");
	UIElement oPrompt = UIPlaced(u"XuiGroup", u"Prompt", 160.0f, 860.0f, 600.0f, 60.0f);
	oPrompt.m_vecChildren.push_back(TitleText(u"PromptText", 0.0f, 0.0f, 600.0f, u"Press any button", UI_LABEL_TEXT_SIZE));
	// The second named frame carries the stop command, so the pulse runs once from its first frame
	// and halts at full opacity.
	oPrompt.m_vecNamedFrames = {{u"Incorrect", 0}, {u"EndIncorrect", TITLE_PROMPT_FRAMES, kTitleStop}};
	// The target is the id of the group's child. Opacity falls from 1 to 0.3 at the halfway frame
	// and returns to 1, so a replay starts without a jump.
	oPrompt.m_vecTimelines.push_back({u"PromptText", kTitleOpacity, {{0, 1.0f}, {TITLE_PROMPT_FRAMES / 2, 0.3f}, {TITLE_PROMPT_FRAMES, 1.0f}}});
	// The splash draws its count at twice its size: its text is half a label's.
	UIElement oInfo = UIPlaced(u"XuiLabel", u"XuiLabel1", 160.0f, 960.0f, 300.0f, 30.0f);
	oInfo.m_oControl = UIControl{{UIStringValue(TitleControlData::Prop_Visual, UI_HALF_SIZE_LABEL_VISUAL)}, {std::nullopt}};
	// The prompt and the label are moved from here, so they must be complete before this line.
	oScene.m_vecChildren = {TitleText(u"Title", 160.0f, 120.0f, 600.0f, u"Gobbix", UI_GAME_TITLE_TEXT_SIZE), std::move(oPrompt),
	                        std::move(oInfo)};
	oScene.m_vecNamedFrames = {{u"Show", 0}, {u"EndShow", TITLE_SHOW_FRAMES, kTitleStop}};
	// Only the title fades in, from 0 to 1 over the show frames; the prompt and the label are not
	// touched by this timeline.
	oScene.m_vecTimelines.push_back({u"Title", kTitleOpacity, {{0, 0.0f}, {TITLE_SHOW_FRAMES, 1.0f}}});
	return UICanvasFile("splash.xur", std::move(oScene));
}

UIFile MainMenuSceneFile()
{
	using SceneData = Varen::XURXUISceneData;
	// The default focus names a button by id, so it must match one of the children below.
	UIElement oScene = UIClassScene(u"MainMenu", u"APlomMainMenu",
	                                std::vector<UIValue>{UIStringValue(SceneData::Prop_DefaultFocus, u"Story")});
	// The panel starts 40 above the first row, and the extra 40 here makes up for that: its bottom
	// edge falls one gap below the last button, however many rows the table has.
	const float fPanelHeight = float(std::size(TITLE_MENU_BUTTONS)) * (TITLE_BUTTON_HEIGHT + TITLE_BUTTON_GAP) + 40.0f;
	UIElement oToggled = UIPlaced(u"XuiControl", u"Toggled", TITLE_MENU_X, TITLE_MENU_Y - 100.0f, 30.0f, 30.0f);
	oToggled.m_oControl = UIControl{{}, {}};
	// In load-order id order: 1 to 16.
	oScene.m_vecChildren = {
	    UIRectangle(u"Panel", TITLE_MENU_X - 40.0f, TITLE_MENU_Y - 40.0f, TITLE_BUTTON_WIDTH + 120.0f, fPanelHeight, 0xFF203040),
	    TitleText(u"Title", TITLE_MENU_X, TITLE_MENU_Y - 160.0f, 600.0f, u"Gobbix", UI_GAME_TITLE_TEXT_SIZE),
	    std::move(oToggled),
	    UIRectangle(u"Rule", TITLE_MENU_X, TITLE_MENU_Y - 20.0f, TITLE_BUTTON_WIDTH, 4.0f, 0xFF8090A0),
	    TitleMenuButtonAt(TitleMenuRowOf(u"Multiplayer")),
	    TitleMenuButtonAt(TitleMenuRowOf(u"Story")),
	    TitleMenuButtonAt(TitleMenuRowOf(u"Options")),
	    TitleMenuButtonAt(TitleMenuRowOf(u"Extras")),
	    TitleMenuButtonAt(TitleMenuRowOf(u"FreePaint")),
	    TitleMarker(u"ExtrasNew", u"Extras"),
	    TitleMarker(u"FreePaintNew", u"FreePaint"),
	    TitleMarker(u"MultiplayerNew", u"Multiplayer"),
	    UIRectangle(u"Footer", TITLE_MENU_X, TITLE_MENU_Y + fPanelHeight - 60.0f, TITLE_BUTTON_WIDTH, 4.0f, 0xFF8090A0),
	    TitleMenuButtonAt(TitleMenuRowOf(u"Quit")),
	    TitleDebugButton(TITLE_MENU_Y + fPanelHeight + 20.0f),
	    TitleMenuButtonAt(TitleMenuRowOf(u"Profiles")),
	};
	return UICanvasFile("mainmenu.xur", std::move(oScene));
}

} // namespace SampleData
