/*
 * Builds the profile scenes as trees of UI elements, each wrapped with its resource name by
 * UICanvasFile. Small helpers make the repeated parts (slot column, title, back button, navigation
 * buttons), and the scene functions then add the links that depend on what stands above or below.
 * Controls and scenes refer to each other only by string, so an id or file name changed in one
 * place must be changed wherever it is linked. The choice scene is the one that varies by
 * language, through the name entry file it opens.
 */
#include "tools/sampledata/SampleProfileScenes.h"

#include <string>
#include <utility>

#include "engine/XUI/XURXUICommonListData.h"
#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

using ProfileControlData = Varen::XURXUIControlData;

// One column step is height plus gap, 60 + 20 = 80; the slot column and the buttons below it are
// both spaced by it.
constexpr float kProfileButtonWidth = 480.0f;
constexpr float kProfileButtonHeight = 60.0f;
constexpr float kProfileButtonGap = 20.0f;
constexpr uint32_t kProfilePanelColour = 0xFF203048;
constexpr uint32_t kProfileNameBoxColour = 0xFF101820;
// Rows of the kana keyboard's grid: its fifty cells.
constexpr float kProfileKanaRows = 8.0f;

// a_vecControl becomes the button's control values. Callers can still append links afterwards
// through m_oControl->m_vecControl, as the scenes do for the last slot.
UIElement ProfileButton(std::u16string a_strId, float a_fX, float a_fY, std::vector<UIValue> a_vecControl)
{
	return UIPlacedControl(u"XuiButton", std::move(a_strId), a_fX, a_fY, kProfileButtonWidth, kProfileButtonHeight,
	                       std::move(a_vecControl));
}

// No link is set here because the control above differs from scene to scene: the choice and
// deletion scenes add their own upward link, the name entries add none.
UIElement ProfileBackButton(std::u16string a_strId)
{
	// A back button has a button level and its own.
	return UIPlacedControl(u"XuiBackButton", std::move(a_strId), 80.0f, 960.0f, UI_BACK_BUTTON_WIDTH, kProfileButtonHeight,
	                       {UIStringValue(ProfileControlData::Prop_Text, u"Back")}, 2);
}

UIElement ProfileTitle(std::u16string a_strId, std::u16string a_strText)
{
	UIElement oTitle = UIPlaced(u"XuiText", std::move(a_strId), 560.0f, 80.0f, 800.0f, 60.0f);
	oTitle.m_oText = UIText{std::move(a_strText), 0xFFFFFFFF, UI_TITLE_TEXT_SIZE};
	return oTitle;
}

// A navigation button of the profile choice, opening a_wszFile, linked up and down.
UIElement ProfileNavButton(const char16_t* a_wszId, float a_fY, const char16_t* a_wszText, const char16_t* a_wszFile,
                           const char16_t* a_wszUp, const char16_t* a_wszDown)
{
	UIElement oButton = ProfileButton(a_wszId, 720.0f, a_fY,
	                                  {UIStringValue(ProfileControlData::Prop_Text, a_wszText),
	                                   UIStringValue(ProfileControlData::Prop_NavUp, a_wszUp),
	                                   UIStringValue(ProfileControlData::Prop_NavDown, a_wszDown)});
	// The plain button is turned into a navigation button after it is built: the type is replaced,
	// and the target file goes into a further level of its own as property 0. It must come after
	// the levels the button already has, since values are grouped by level.
	oButton.m_strType = u"XuiNavButton";
	oButton.m_oControl->m_vecLevels.push_back(std::vector<UIValue>{UIStringValue(0, a_wszFile)});
	return oButton;
}

// A scene of a game class over the whole canvas, focused first on a_strFocus.
UIElement ProfileScene(std::u16string a_strId, const char16_t* a_wszClass, const std::u16string& a_strFocus)
{
	return UIClassScene(std::move(a_strId), a_wszClass,
	                    std::vector<UIValue>{UIStringValue(Varen::XURXUISceneData::Prop_DefaultFocus, a_strFocus)});
}

// "Profile1".."Profile4" in a column, linked up and down.
void AddSlotButtons(UIElement& a_rScene)
{
	// The column's ends stay open: "Profile1" gets no upward link and "Profile4" no downward one.
	// For i = 2 the links are "Profile1" and "Profile3", and the button stands at y 300 + 1 * 80 =
	// 380. The id is built from a single digit, so this scheme holds for at most nine slots.
	// "Profile4" is left as the scene's last child, which the callers rely on.
	for (int i = 1; i <= 4; ++i) {
		std::vector<UIValue> vecLinks;
		if (i > 1) vecLinks.push_back(UIStringValue(ProfileControlData::Prop_NavUp, u"Profile" + std::u16string(1, char16_t(u'0' + i - 1))));
		if (i < 4) vecLinks.push_back(UIStringValue(ProfileControlData::Prop_NavDown, u"Profile" + std::u16string(1, char16_t(u'0' + i + 1))));
		const float fY = 300.0f + float(i - 1) * (kProfileButtonHeight + kProfileButtonGap);
		a_rScene.m_vecChildren.push_back(
		    ProfileButton(u"Profile" + std::u16string(1, char16_t(u'0' + i)), 720.0f, fY, std::move(vecLinks)));
	}
}

} // namespace

// The match is exact, so a code in lower case gets the Latin entry. The names returned must equal
// the resource names that the name entry scenes below are built with.
const char16_t* NameEntryFileFor(const std::string& a_strLanguageCode)
{
	if (a_strLanguageCode == "JP") return u"nameentry_jpn.xur";
	if (a_strLanguageCode == "KO") return u"nameselect_ko.xur";
	return u"nameentry.xur";
}

UIFile ChooseProfileSceneFile(const std::string& a_strLanguageCode)
{
	UIElement oScene = ProfileScene(u"ChooseProfile", u"APlomChooseProfileMenu", u"Profile1");
	// The panel spans y 260 to 820 and leaves 40 round the buttons: the slots start at 300, the
	// two navigation buttons stand at 640 and 720, and the last one ends at 780.
	oScene.m_vecChildren.push_back(UIRectangle(u"", 680.0f, 260.0f, 560.0f, 560.0f, kProfilePanelColour));
	oScene.m_vecChildren.push_back(ProfileTitle(u"Title", u"Choose a profile"));
	AddSlotButtons(oScene);
	// Below the slots, the name entry for a new profile and the deletion, then back.
	const float fY = 300.0f + 4.0f * (kProfileButtonHeight + kProfileButtonGap) + kProfileButtonGap;
	// back() is "Profile4" only until the next child is added, so this link has to be set before
	// the navigation buttons are pushed.
	oScene.m_vecChildren.back().m_oControl->m_vecControl.push_back(UIStringValue(ProfileControlData::Prop_NavDown, PROFILE_NAME_BUTTON));
	oScene.m_vecChildren.push_back(ProfileNavButton(PROFILE_NAME_BUTTON, fY, u"Name a new profile",
	                                                NameEntryFileFor(a_strLanguageCode),
	                                                u"Profile4", PROFILE_DELETE_BUTTON));
	oScene.m_vecChildren.push_back(ProfileNavButton(PROFILE_DELETE_BUTTON, fY + kProfileButtonHeight + kProfileButtonGap,
	                                                u"Delete a profile", u"deleteprofile.xur", PROFILE_NAME_BUTTON, u"Back"));
	UIElement oBack = ProfileBackButton(u"Back");
	// Closes the chain that runs down from the slots: the deletion button links down to "Back",
	// and this is the way up again.
	oBack.m_oControl->m_vecControl.push_back(UIStringValue(ProfileControlData::Prop_NavUp, PROFILE_DELETE_BUTTON));
	oScene.m_vecChildren.push_back(std::move(oBack));
	return UICanvasFile("chooseprofile.xur", std::move(oScene));
}

// Same slot column as the profile choice, but with nothing between it and the back button, so
// "Profile4" and "Back" link straight to each other. The panel is shorter to match, ending at 620
// below the last slot's 600.
UIFile DeleteProfileSceneFile()
{
	UIElement oScene = ProfileScene(u"DeleteProfile", u"APlomDeleteProfileMenu", u"Profile1");
	oScene.m_vecChildren.push_back(UIRectangle(u"", 680.0f, 260.0f, 560.0f, 360.0f, kProfilePanelColour));
	oScene.m_vecChildren.push_back(ProfileTitle(u"Title", u"Delete a profile"));
	AddSlotButtons(oScene);
	oScene.m_vecChildren.back().m_oControl->m_vecControl.push_back(UIStringValue(ProfileControlData::Prop_NavDown, u"Back"));
	UIElement oBack = ProfileBackButton(u"Back");
	oBack.m_oControl->m_vecControl.push_back(UIStringValue(ProfileControlData::Prop_NavUp, u"Profile4"));
	oScene.m_vecChildren.push_back(std::move(oBack));
	return UICanvasFile("deleteprofile.xur", std::move(oScene));
}

UIFile GermanicNameEntrySceneFile()
{
	using ListData = Varen::XURXUICommonListData;
	UIElement oScene = ProfileScene(u"NameEntry", u"APlomGermanicNameEntry", u"Alphabet");
	// The order of the children matters: the header gives their positions counted from 1, and the
	// code below reaches the command list and the name text by index 2 and 6. An element inserted
	// before them shifts both.
	oScene.m_vecChildren = {
	    UIPlacedControl(u"XuiList", u"Alphabet", 560.0f, 300.0f, UI_GRID_CELL * UI_GRID_COLUMNS, UI_GRID_CELL * UI_GRID_ROWS,
	                    {UIStringValue(ProfileControlData::Prop_ClassOverride, u"APlomGermanicAlphabetList"),
	                     UIStringValue(ProfileControlData::Prop_Visual, UI_GRID_LIST_VISUAL),
	                     UIStringValue(ProfileControlData::Prop_NavRight, u"Commands")}),
	    ProfileTitle(u"Title", u"Enter a name"),
	    UIPlacedControl(u"XuiCommonList", u"Commands", 1100.0f, 300.0f, UI_ITEM_WIDTH, UI_ITEM_HEIGHT * UI_LIST_ITEMS,
	                    {UIStringValue(ProfileControlData::Prop_ClassOverride, u"APlomAlphabetModifiers"),
	                     UIStringValue(ProfileControlData::Prop_NavLeft, u"Alphabet")}),
	    UIRectangle(u"NamePanel", 560.0f, 180.0f, 800.0f, 80.0f, kProfilePanelColour),
	    UIRectangle(u"NameBox", 580.0f, 190.0f, 760.0f, 60.0f, kProfileNameBoxColour),
	    UIRectangle(u"NameMark", 580.0f, 248.0f, 760.0f, 2.0f, 0xFFFFFFFF),
	    UIPlaced(u"XuiText", u"Name", 600.0f, 195.0f, 720.0f, 50.0f),
	    ProfileBackButton(u"Back"),
	};
	UIElement& rCommands = oScene.m_vecChildren[2];
	// The empty first entry holds the place of the level before the common list's own, so that the
	// items text lands in the second. Each item ends with a line break, the last one included.
	rCommands.m_oControl->m_vecLevels = {std::nullopt,
	                                     std::vector<UIValue>{UIStringValue(ListData::Prop_ItemsText, u"abc\r\nDelete\r\nDone\r\n")}};
	oScene.m_vecChildren[6].m_oText = UIText{u"", 0xFFFFFFFF, UI_LABEL_TEXT_SIZE};
	return UICanvasFile("nameentry.xur", std::move(oScene));
}

UIFile JPNNameEntrySceneFile()
{
	// The keyboard grid is on the left and a column of buttons on the right; right from the grid
	// enters the column at its top button, and left from any button returns to the grid.
	UIElement oScene = ProfileScene(u"NameEntryJPN", u"APlomJPNNameEntryScene", u"JPNAlphabet");
	oScene.m_vecChildren.push_back(ProfileTitle(u"Title", u"Enter a name"));
	oScene.m_vecChildren.push_back(
	    UIPlacedControl(u"XuiList", u"JPNAlphabet", 460.0f, 280.0f, UI_GRID_CELL * UI_GRID_COLUMNS,
	                    UI_GRID_CELL * kProfileKanaRows,
	                    {UIStringValue(ProfileControlData::Prop_ClassOverride, u"APlomJPNAlphabetList"),
	                     UIStringValue(ProfileControlData::Prop_Visual, UI_GRID_LIST_VISUAL),
	                     UIStringValue(ProfileControlData::Prop_NavRight, u"JPNModTenten")}));
	// The order of this table is both the order on screen and the order of the up and down links.
	// The last entry is also the one that gets the "Done" label, whatever its id, so a new button
	// belongs before it.
	const char16_t* const awszButtons[] = {u"JPNModTenten", u"JPNModCircle",  u"JPNModSmall",
	                                       u"JPNModHira",   u"JPNModKata",    u"JPNModEnglish",
	                                       u"JPNBackSpace", u"JPNCharDash",   u"JPNCharSpace",
	                                       u"DoneEnterName"};
	constexpr int kButtons = int(sizeof(awszButtons) / sizeof(awszButtons[0]));
	for (int i = 0; i < kButtons; ++i) {
		// The first button has no upward link and the last no downward one. For i = 1,
		// "JPNModCircle" links up to "JPNModTenten" and down to "JPNModSmall".
		std::vector<UIValue> vecLinks = {UIStringValue(ProfileControlData::Prop_NavLeft, u"JPNAlphabet")};
		if (i > 0) vecLinks.push_back(UIStringValue(ProfileControlData::Prop_NavUp, awszButtons[i - 1]));
		if (i + 1 < kButtons) vecLinks.push_back(UIStringValue(ProfileControlData::Prop_NavDown, awszButtons[i + 1]));
		// The code labels the keyboard's buttons; the last one closes the entry.
		if (i + 1 == kButtons) vecLinks.push_back(UIStringValue(ProfileControlData::Prop_Text, u"Done"));
		// A step of 56 with a height of 48 leaves 8 between buttons; the tenth stands at y 804 and
		// ends at 852, above the back button at 960.
		oScene.m_vecChildren.push_back(UIPlacedControl(u"XuiButton", awszButtons[i], 1000.0f, 300.0f + 56.0f * float(i),
		                                               240.0f, 48.0f, std::move(vecLinks)));
	}
	oScene.m_vecChildren.push_back(UIRectangle(u"NameBox", 460.0f, 190.0f, 780.0f, 60.0f, kProfileNameBoxColour));
	// The text is inset in its box by 20 at each side and 5 at top and bottom.
	UIElement oName = UIPlaced(u"XuiText", u"Name", 480.0f, 195.0f, 740.0f, 50.0f);
	oName.m_oText = UIText{u"", 0xFFFFFFFF, UI_LABEL_TEXT_SIZE};
	oScene.m_vecChildren.push_back(std::move(oName));
	oScene.m_vecChildren.push_back(ProfileBackButton(u"Back"));
	return UICanvasFile("nameentry_jpn.xur", std::move(oScene));
}

// There is no keyboard here: the scene only has a label for the name, an OK button that takes the
// first focus, and the back button. No links are set between the two buttons.
UIFile KONameSelectSceneFile()
{
	UIElement oScene = ProfileScene(u"NameSelectKO", u"APlomKONameSelect", u"btnOK");
	oScene.m_vecChildren = {
	    ProfileTitle(u"Title", u"Your profile"),
	    UIRectangle(u"NameBox", 560.0f, 300.0f, 800.0f, 80.0f, kProfileNameBoxColour),
	    UIPlacedControl(u"XuiLabel", u"lblSaveDisplay", 580.0f, 310.0f, 760.0f, 60.0f, {}),
	    ProfileButton(u"btnOK", 720.0f, 460.0f, {UIStringValue(ProfileControlData::Prop_Text, u"OK")}),
	    ProfileBackButton(u"XuiBackButton1"),
	};
	return UICanvasFile("nameselect_ko.xur", std::move(oScene));
}

// Works on its own copy of the packages and returns it. Every file named "chooseprofile.xur" is
// rebuilt whole, so changes made to it earlier are lost; other files stay as they are, and without
// a match the packages come back unchanged. The new file keeps the same resource name, so a later
// call with another code can replace it again.
std::vector<UIPackage> WithLanguageNameEntry(std::vector<UIPackage> a_vecPackages, const std::string& a_strLanguageCode)
{
	for (UIPackage& rPackage : a_vecPackages)
		for (UIFile& rFile : rPackage.m_vecFiles)
			if (rFile.m_strResource == "chooseprofile.xur") rFile = ChooseProfileSceneFile(a_strLanguageCode);
	return a_vecPackages;
}

// All three name entries are included whatever the language, so the choice scene can be swapped by
// WithLanguageNameEntry without adding a file.
std::vector<UIFile> ProfileSceneFiles()
{
	return {ChooseProfileSceneFile(), DeleteProfileSceneFile(), GermanicNameEntrySceneFile(), JPNNameEntrySceneFile(),
	        KONameSelectSceneFile()};
}

} // namespace SampleData
