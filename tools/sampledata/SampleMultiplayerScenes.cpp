/*
 * Builds the scenes of the multiplayer and debug menus and the skin visual their colour buttons
 * wear. Each scene function collects elements paired with explicit ids, nests the children of
 * groups, and passes the list to one helper that lays it out under a scene of the menu's class and
 * wraps it as a canvas file. Ids, element names and resource names tie the parts together:
 * navigation links and default focus name elements, and list paths name other scenes' resources.
 * Changing one of these means changing the places that refer to it.
 */
#include "tools/sampledata/SampleMultiplayerScenes.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/XUI/XURXUICommonListData.h"
#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "tools/sampledata/SampleLevelSelection.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

using MultiplayerControlData = Varen::XURXUIControlData;

constexpr float kMultiplayerX = 120.0f;
constexpr float kMultiplayerY = 120.0f;
constexpr float kMultiplayerButton = 48.0f;
constexpr float kMultiplayerGap = 8.0f;
// Two lines of colour buttons with their gaps, 2 × 56 = 112, and 60 for the label above them: 172.
// Four rows from y = 120 end at 808, clear of the back button at 960.
constexpr float kMultiplayerRowHeight = 2.0f * (kMultiplayerButton + kMultiplayerGap) + 60.0f;
constexpr int kMultiplayerSlots = 4;
constexpr int kMultiplayerColours = 7;
// A joined player's label: the player and the device, in every language, on one line.
constexpr float kMultiplayerLabelWidth = 800.0f;
// Frames of the colour buttons' visual.
constexpr uint32_t kMultiplayerVisualEnd = 60;

// The box is fixed at 400 by 40; a caller with a longer text widens the element afterwards, as the
// debug level list does for its note.
UIElement MultiplayerText(std::u16string a_strId, float a_fX, float a_fY, std::u16string a_strText)
{
	UIElement oText = UIPlaced(u"XuiText", std::move(a_strId), a_fX, a_fY, 400.0f, 40.0f);
	oText.m_oText = UIText{std::move(a_strText), 0xFFFFFFFF, 24.0f};
	return oText;
}

UIElement MultiplayerButton(std::u16string a_strId, float a_fX, float a_fY, std::u16string a_strText,
                            std::vector<UIValue> a_vecMore = {})
{
	// The text goes behind the caller's values, which here are navigation links. A caller must not
	// put a Prop_Text of its own in a_vecMore, or the property would stand twice in the list.
	a_vecMore.push_back(UIStringValue(MultiplayerControlData::Prop_Text, std::move(a_strText)));
	return UIPlacedControl(u"XuiButton", std::move(a_strId), a_fX, a_fY, 360.0f, 60.0f, std::move(a_vecMore));
}

// A back button has a button level and its own. Its skin's caption shows the back text that a
// menu writes there; a scene whose class writes none shows the button's own text in a button's look.
UIElement MultiplayerBackButton(bool a_bOwnCaption = false)
{
	std::vector<UIValue> vecControl = {UIStringValue(MultiplayerControlData::Prop_Text, u"Back")};
	if (a_bOwnCaption) vecControl.push_back(UIStringValue(MultiplayerControlData::Prop_Visual, u"XuiButton"));
	return UIPlacedControl(u"XuiBackButton", u"Back", kMultiplayerX, 960.0f, 300.0f, 60.0f, std::move(vecControl), 2);
}

// A colour button or chosen mark, dressed by the skin's "MPColourButton".
UIElement MultiplayerColourControl(std::u16string a_strId, float a_fX, float a_fY)
{
	return UIPlacedControl(u"XuiButton", std::move(a_strId), a_fX, a_fY, kMultiplayerButton, kMultiplayerButton,
	                       {UIStringValue(MultiplayerControlData::Prop_Visual, u"MPColourButton")});
}

UIFile MultiplayerFile(const char* a_szResource, std::u16string a_strId, const char16_t* a_wszClass,
                       const char16_t* a_wszDefaultFocus, std::vector<UINode> a_vecNodes)
{
	std::vector<UIValue> vecScene;
	// With null the property is left out altogether, as for the engagement and colour scenes.
	// Otherwise the name must be the id string of an element in the same scene, such as
	// "Players2".
	if (a_wszDefaultFocus != nullptr) vecScene.push_back(UIStringValue(Varen::XURXUISceneData::Prop_DefaultFocus, a_wszDefaultFocus));
	UIElement oScene = UIClassScene(std::move(a_strId), a_wszClass, std::move(vecScene));
	// The numbering below the scene starts at 1, the lowest id the node lists here use.
	int iNext = 1;
	UILayOut(oScene, iNext, std::move(a_vecNodes));
	return UICanvasFile(a_szResource, std::move(oScene));
}

// Where colour button j of a row stands: four on top, three below.
std::pair<float, float> MultiplayerColourPlace(int a_iButton)
{
	const bool bTop = a_iButton < 4;
	const int iColumn = bTop ? a_iButton : a_iButton - 4;
	// The lower line is shifted right by half a button. Button 5 is column 1 there: x = 56 + 24 =
	// 80, y = 56.
	const float fX = float(iColumn) * (kMultiplayerButton + kMultiplayerGap) + (bTop ? 0.0f : kMultiplayerButton * 0.5f);
	const float fY = bTop ? 0.0f : kMultiplayerButton + kMultiplayerGap;
	return {fX, fY};
}

// The ids of slot p: P1 from 61, P2 from 41, P3 from 21, P4 from 1.
constexpr int kEngagementColourButtonOffsets[kMultiplayerColours] = {13, 15, 14, 12, 16, 11, 10};
// The marks take offsets 3 to 9 and the colour buttons 10 to 16, each offset once. Both tables are
// indexed by the colour, so entry j of one belongs to entry j of the other; the ids do not rise
// with the colour.
constexpr int kEngagementMarkOffsets[kMultiplayerColours] = {7, 5, 6, 8, 4, 9, 3};

UINode EngagementRow(int a_iSlot)
{
	// A slot owns 20 ids, and the row uses offsets up to 19, so there is no room behind the last
	// one: slot 1 starts at 41 and its warning has 60, right below slot 0's 61. A node with a
	// higher offset would collide with the next row.
	const int iBase = 1 + 20 * (kMultiplayerSlots - 1 - a_iSlot);
	const float fY = kMultiplayerY + float(a_iSlot) * kMultiplayerRowHeight;
	const std::u16string strSlot = UINumberText(a_iSlot + 1);
	std::vector<UINode> vecRow;
	vecRow.push_back({iBase + 2, UIPlacedControl(u"XuiLabel", u"Label" + strSlot, 0.0f, 0.0f, kMultiplayerLabelWidth, 40.0f), {}});
	for (int j = 0; j < kMultiplayerColours; ++j) {
		const std::pair<float, float> oPlace = MultiplayerColourPlace(j);
		// Slots count from 1 in the names and colours from 0: the first row's first button is
		// "Colour1_0".
		const std::u16string strColour = strSlot + u"_" + UINumberText(j);
		// A mark has the same place and size as its colour's button, 50 below the row's top to
		// leave the label its 40. Both take their place from one calculation, so they cannot drift
		// apart.
		vecRow.push_back({iBase + kEngagementMarkOffsets[j],
		                  MultiplayerColourControl(u"Mark" + strColour, oPlace.first, 50.0f + oPlace.second), {}});
		vecRow.push_back({iBase + kEngagementColourButtonOffsets[j],
		                  MultiplayerColourControl(u"Colour" + strColour, oPlace.first, 50.0f + oPlace.second), {}});
	}
	// Only the first slot has an OK button and the animation group beside it in the ids. The group
	// has no children; it supplies the "ShowOk" frames, which stop at frame 10.
	if (a_iSlot == 0) {
		UIElement oAnimation = UIPlaced(u"XuiGroup", u"OkAnimation", 420.0f, 60.0f, 200.0f, 60.0f);
		oAnimation.m_vecNamedFrames = {{u"ShowOk", 0}, {u"EndShowOk", 10, 1}};
		vecRow.push_back({iBase + 17, std::move(oAnimation), {}});
		vecRow.push_back({iBase + 18, MultiplayerButton(u"Ok", 420.0f, 60.0f, u"OK"), {}});
	}
	else {
		// The other rows put a small bare control at offset 18, where the first row has its OK
		// button, so that this id is filled in every row.
		vecRow.push_back({iBase + 18, UIPlacedControl(u"XuiControl", u"Spare" + strSlot, 420.0f, 60.0f, 10.0f, 10.0f, {}, 0), {}});
	}
	// The warning covers the box of colour button 0 and takes the last id of the row.
	vecRow.push_back({iBase + 19, UIRectangle(u"Warning" + strSlot, 0.0f, 50.0f, kMultiplayerButton, kMultiplayerButton,
	                                          0xFFFF2020),
	                  {}});
	// The row's place is on the group, and the children's places count from its corner. Slot 2
	// stands at y = 120 + 2 × 172 = 464.
	UIElement oJoined = UIPlaced(u"XuiGroup", u"Joined" + strSlot, kMultiplayerX, fY, kMultiplayerLabelWidth, kMultiplayerRowHeight);
	return {iBase, std::move(oJoined), std::move(vecRow)};
}

UINode EngagementJoinPrompt(int a_iSlot)
{
	// The prompts' ids follow the rows' 1 to 80, three to a slot and again with the last slot
	// first: slot 3 starts at 81, slot 0 at 90. A prompt has the same corner as its slot's joined
	// row.
	const int iBase = 81 + 3 * (kMultiplayerSlots - 1 - a_iSlot);
	const float fY = kMultiplayerY + float(a_iSlot) * kMultiplayerRowHeight;
	const std::u16string strSlot = UINumberText(a_iSlot + 1);
	UIElement oPrompt = UIPlaced(u"XuiGroup", u"Join" + strSlot, kMultiplayerX, fY, 640.0f, 60.0f);
	std::vector<UINode> vecPrompt;
	vecPrompt.push_back({iBase + 2, UIPlacedControl(u"XuiLabel", u"JoinText" + strSlot, 0.0f, 0.0f, 400.0f, 40.0f,
	                                                {UIStringValue(MultiplayerControlData::Prop_Text, u"Press to join")}),
	                     {}});
	return {iBase, std::move(oPrompt), std::move(vecPrompt)};
}

} // namespace

UIFile MultiplayerEngagementSceneFile()
{
	std::vector<UINode> vecNodes;
	for (int p = 0; p < kMultiplayerSlots; ++p) {
		vecNodes.push_back(EngagementRow(p));
		vecNodes.push_back(EngagementJoinPrompt(p));
	}
	// The next free id: the last prompt's text is 90 + 2 = 92.
	vecNodes.push_back({93, MultiplayerBackButton(), {}});
	return MultiplayerFile("multiplayerengagement.xur", u"MPEngagement", u"APlomMultiplayerEngagementMenu", nullptr,
	                       std::move(vecNodes));
}

UIFile ColourSelectSceneFile()
{
	// The engagement row's offsets plus 3: colour 0 has button 13 + 3 = 16 and mark 7 + 3 = 10.
	// The marks fill ids 6 to 12 and the buttons 13 to 19, between the prompt at 5 and the OK
	// scene at 20.
	constexpr int kButtonIds[kMultiplayerColours] = {16, 18, 17, 15, 19, 14, 13};
	constexpr int kMarkIds[kMultiplayerColours] = {10, 8, 9, 11, 7, 12, 6};
	std::vector<UINode> vecNodes;
	vecNodes.push_back({1, MultiplayerText(u"Title", kMultiplayerX, kMultiplayerY - 80.0f, u"Colours"), {}});
	vecNodes.push_back({5, UIPlacedControl(u"XuiLabel", u"Prompt", kMultiplayerX, kMultiplayerY, 400.0f, 40.0f), {}});
	for (int j = 0; j < kMultiplayerColours; ++j) {
		const std::pair<float, float> oPlace = MultiplayerColourPlace(j);
		const float fX = kMultiplayerX + oPlace.first;
		const float fY = kMultiplayerY + 60.0f + oPlace.second;
		vecNodes.push_back({kMarkIds[j], MultiplayerColourControl(u"Mark" + UINumberText(j), fX, fY), {}});
		vecNodes.push_back({kButtonIds[j], MultiplayerColourControl(u"Colour" + UINumberText(j), fX, fY), {}});
	}
	UIElement oOkScene = UIPlacedControl(u"XuiScene", u"OkScene", kMultiplayerX, kMultiplayerY + 240.0f, 300.0f, 60.0f);
	// Two stretches of frames, each ending in a stop, so that playing "Normal" halts at frame 1
	// and does not run on into "ShowOk" at 2.
	oOkScene.m_vecNamedFrames = {{u"Normal", 0}, {u"EndNormal", 1, 1}, {u"ShowOk", 2}, {u"EndShowOk", 12, 1}};
	std::vector<UINode> vecOk;
	// The button is a child of the OK scene, so its place of 0, 0 is that scene's corner.
	vecOk.push_back({21, MultiplayerButton(u"Ok", 0.0f, 0.0f, u"OK"), {}});
	vecNodes.push_back({20, std::move(oOkScene), std::move(vecOk)});
	return MultiplayerFile("colourselect.xur", u"ColourSelect", u"APlomColourSelectMenu", nullptr, std::move(vecNodes));
}

UIFile NumberPlayersSceneFile()
{
	using Data = MultiplayerControlData;
	std::vector<UINode> vecNodes;
	vecNodes.push_back({1, MultiplayerText(u"Title", kMultiplayerX, kMultiplayerY - 80.0f, u"Players"), {}});
	// The ids fall as the player count rises, 4, 3, 2 for two, three and four players, while the
	// buttons stand in rising order on the screen. The links name the neighbours by their id
	// strings; the top button has no link up and the bottom one none down.
	vecNodes.push_back({4, MultiplayerButton(u"Players2", kMultiplayerX, kMultiplayerY, u"2 players",
	                                         {UIStringValue(Data::Prop_NavDown, u"Players3")}),
	                    {}});
	vecNodes.push_back({3, MultiplayerButton(u"Players3", kMultiplayerX, kMultiplayerY + 80.0f, u"3 players",
	                                         {UIStringValue(Data::Prop_NavUp, u"Players2"),
	                                          UIStringValue(Data::Prop_NavDown, u"Players4")}),
	                    {}});
	vecNodes.push_back({2, MultiplayerButton(u"Players4", kMultiplayerX, kMultiplayerY + 160.0f, u"4 players",
	                                         {UIStringValue(Data::Prop_NavUp, u"Players3")}),
	                    {}});
	vecNodes.push_back({5, MultiplayerBackButton(), {}});
	return MultiplayerFile("numberplayers.xur", u"NumberPlayers", u"APlomNumberPlayersMenu", u"Players2", std::move(vecNodes));
}

UIFile MatchTypeSceneFile()
{
	using Data = MultiplayerControlData;
	std::vector<UINode> vecNodes;
	vecNodes.push_back({1, MultiplayerText(u"Title", kMultiplayerX, kMultiplayerY - 80.0f, u"Match type"), {}});
	for (int n = 1; n <= 4; ++n) {
		std::vector<UIValue> vecLinks;
		// The end buttons skip one link, since there is no "MatchType0" or "MatchType5" to name.
		if (n > 1) vecLinks.push_back(UIStringValue(Data::Prop_NavUp, u"MatchType" + UINumberText(n - 1)));
		if (n < 4) vecLinks.push_back(UIStringValue(Data::Prop_NavDown, u"MatchType" + UINumberText(n + 1)));
		// Type n has id n + 1, so the four types take 2 to 5 and the back button follows at 6.
		vecNodes.push_back({1 + n, MultiplayerButton(u"MatchType" + UINumberText(n), kMultiplayerX,
		                                             kMultiplayerY + float(n - 1) * 80.0f, u"Type " + UINumberText(n),
		                                             std::move(vecLinks)),
		                    {}});
	}
	vecNodes.push_back({6, MultiplayerBackButton(true), {}});
	return MultiplayerFile("matchtype.xur", u"MatchType", u"APlomMatchTypeMenu", u"MatchType1", std::move(vecNodes));
}

UIFile MatchOptionsSceneFile()
{
	std::vector<UINode> vecNodes;
	vecNodes.push_back({1, MultiplayerText(u"Title", kMultiplayerX, kMultiplayerY - 80.0f, u"Match options"), {}});
	UIElement oTypes = MultiplayerButton(u"MatchTypes", kMultiplayerX, kMultiplayerY, u"Match type");
	// An ordinary button is turned into a navigation button: its type is replaced, and its class
	// levels become two, the button's left absent and its own. The latter's property 0 holds the
	// scene to open, the resource that MatchTypeSceneFile writes.
	oTypes.m_strType = u"XuiNavButton";
	oTypes.m_oControl->m_vecLevels = {std::nullopt, std::vector<UIValue>{UIStringValue(0, u"matchtype.xur")}};
	vecNodes.push_back({2, std::move(oTypes), {}});
	vecNodes.push_back({3, MultiplayerBackButton(), {}});
	return MultiplayerFile("matchoptions.xur", u"MatchOptions", u"APlomMatchOptionsMenu", u"MatchTypes", std::move(vecNodes));
}

UIFile MPLevelSelectionSceneFile()
{
	std::vector<UINode> vecNodes;
	vecNodes.push_back({1, MultiplayerText(u"Heading", kMultiplayerX, kMultiplayerY - 80.0f, u"Arena"), {}});
	vecNodes.push_back({2, UIPlacedControl(u"XuiLabel", u"Description", kMultiplayerX, kMultiplayerY + 260.0f, 480.0f, 40.0f), {}});
	vecNodes.push_back({3, UIPlacedControl(u"XuiLabel", u"ArenaName", kMultiplayerX, kMultiplayerY + 200.0f, 480.0f, 40.0f), {}});
	// The ids pass over 4 here and 9 further down. Closing the gaps would renumber the controls
	// behind them.
	vecNodes.push_back({5, UIPlacedControl(u"XuiButton", u"Forward", kMultiplayerX + 420.0f, kMultiplayerY + 140.0f, 60.0f, 40.0f,
	                                       {UIStringValue(MultiplayerControlData::Prop_Text, u">")}),
	                    {}});
	vecNodes.push_back({6, UIPlacedControl(u"XuiButton", u"Backward", kMultiplayerX, kMultiplayerY + 140.0f, 60.0f, 40.0f,
	                                       {UIStringValue(MultiplayerControlData::Prop_Text, u"<")}),
	                    {}});
	// The class override puts the carousel class on a plain list element. The file gives the list
	// no items.
	vecNodes.push_back({7, UIPlacedControl(u"XuiList", u"Arenas", kMultiplayerX, kMultiplayerY, 480.0f, 120.0f,
	                                       {UIStringValue(MultiplayerControlData::Prop_ClassOverride, u"APlomCarouselList"),
	                                        UIStringValue(MultiplayerControlData::Prop_Visual, u"TrackCarousel")}),
	                    {}});
	// This button lies at the list's own corner and has the scene's default focus.
	vecNodes.push_back({8, UIPlacedControl(u"XuiButton", u"Selection", kMultiplayerX, kMultiplayerY, LEVELSELECTION_ITEM_WIDTH,
	                                       LEVELSELECTION_ITEM_HEIGHT,
	                                       {UIStringValue(MultiplayerControlData::Prop_Visual, LEVELSELECTION_FIELD_VISUAL)}),
	                    {}});
	// Placed 20 to the right of the list's end, as the list is 480 wide.
	vecNodes.push_back({10, UIPlacedControl(u"XuiControl", u"NewArena", kMultiplayerX + 500.0f, kMultiplayerY, 30.0f, 30.0f, {}, 0), {}});
	vecNodes.push_back({11, MultiplayerBackButton(), {}});
	return MultiplayerFile("multiplayerlevelselection.xur", u"MPLevelSelection", u"APlomMPLevelSelection", u"Selection",
	                       std::move(vecNodes));
}

std::vector<UIFile> MultiplayerSceneFiles()
{
	// The match type scene has to be among these because the match options' button leads to it by
	// name.
	return {MultiplayerEngagementSceneFile(), ColourSelectSceneFile(), NumberPlayersSceneFile(), MatchTypeSceneFile(),
	        MPLevelSelectionSceneFile(), MatchOptionsSceneFile()};
}

UIFile WithMultiplayerVisuals(UIFile a_oSkin)
{
	UIElement oVisual = UISized(u"XuiVisual", u"MPColourButton", kMultiplayerButton, kMultiplayerButton);
	// Every state has a stretch of frames closed by its "End" name, and the stretches follow each
	// other without overlap: "Focus" is 11 to 20, "Press" 21 to 30. No timeline is added, so the
	// white square looks the same in all of them.
	oVisual.m_vecNamedFrames = {
	    {u"Normal", 0},          {u"EndNormal", 10},       {u"Focus", 11},        {u"EndFocus", 20},
	    {u"Press", 21},          {u"EndPress", 30},        {u"NormalDisable", 31}, {u"EndNormalDisable", 40},
	    {u"TransFrom", 41},      {u"EndTransFrom", 45},    {u"TransTo", 46},      {u"EndTransTo", 50},
	    {u"TransBackFrom", 51},  {u"EndTransBackFrom", 55}, {u"TransBackTo", 56}, {u"EndTransBackTo", kMultiplayerVisualEnd},
	};
	oVisual.m_vecChildren.push_back(UIRectangle(u"button", 0.0f, 0.0f, kMultiplayerButton, kMultiplayerButton, 0xFFFFFFFF));
	// The visual is appended to the skin's root, so the ones already there stay in place.
	a_oSkin.m_oRoot.m_vecChildren.push_back(std::move(oVisual));
	return a_oSkin;
}

namespace {

// A scene of the menu base holding one list at id 2 (a title text at 1), its items in the file.
UIFile DebugListFile(const char* a_szResource, std::u16string a_strId, const char16_t* a_wszSceneClass,
                     std::u16string a_strListType, const char16_t* a_wszListClass, std::u16string a_strTitle,
                     std::u16string a_strItems, std::u16string a_strNavPaths)
{
	std::vector<UIValue> vecItems;
	// An empty string means the property is not written at all, neither for the items nor for the
	// paths below.
	if (!a_strItems.empty()) vecItems.push_back(UIStringValue(Varen::XURXUICommonListData::Prop_ItemsText, std::move(a_strItems)));
	if (!a_strNavPaths.empty())
		vecItems.push_back(UIStringValue(Varen::XURXUICommonListData::Prop_ItemsNavPath, std::move(a_strNavPaths)));
	UIElement oList = UIPlaced(std::move(a_strListType), u"DebugList", kMultiplayerX, kMultiplayerY, UI_WIDE_LIST_WIDTH, 600.0f);
	oList.m_oControl = UIControl{{UIStringValue(MultiplayerControlData::Prop_ClassOverride, a_wszListClass),
	                              UIStringValue(MultiplayerControlData::Prop_Visual, UI_WIDE_LIST_VISUAL)},
	                             {std::nullopt, std::move(vecItems)}};
	// A common list has two class levels, the list's and its own with the items; a plain list has
	// only the first. Dropping the second drops the items too, so a "XuiList" caller must pass
	// empty strings, as the level list does.
	if (oList.m_strType == u"XuiList") oList.m_oControl->m_vecLevels.pop_back();
	std::vector<UINode> vecNodes;
	vecNodes.push_back({1, MultiplayerText(u"Title", kMultiplayerX, kMultiplayerY - 80.0f, std::move(a_strTitle)), {}});
	vecNodes.push_back({2, std::move(oList), {}});
	// The level list's menu writes no back text, and shows its note where a list without levels
	// would stand empty.
	const bool bLevelList = std::u16string(a_wszSceneClass) == u"APlomDebugLevelSelectMenu";
	vecNodes.push_back({3, MultiplayerBackButton(bLevelList), {}});
	if (bLevelList) {
		UIElement oNote = MultiplayerText(u"EmptyNote", kMultiplayerX, kMultiplayerY, u"None of these levels is in the level table");
		// The note is a whole sentence, too long for the text helper's 400, so it gets the list's
		// width and 400 more. It stands at the list's corner.
		oNote.m_fWidth = UI_WIDE_LIST_WIDTH + 400.0f;
		vecNodes.push_back({4, std::move(oNote), {}});
	}
	return MultiplayerFile(a_szResource, std::move(a_strId), a_wszSceneClass, u"DebugList", std::move(vecNodes));
}

// Lines of a common list's strings, each ended by "\r\n".
std::u16string DebugLines(std::initializer_list<const char16_t*> a_lstLines)
{
	std::u16string strLines;
	// An empty string still yields its "\r\n", so an entry without a path keeps its place in the
	// list.
	for (const char16_t* wszLine : a_lstLines) strLines += std::u16string(wszLine) + u"\r\n";
	return strLines;
}

} // namespace

std::vector<UIFile> DebugSceneFiles()
{
	const char16_t* wszLevels = u"debuglevelselect.xur";
	std::u16string strMenuPaths;
	// The first eight items, "Story levels" to "Listed levels, other", all open the level list.
	for (int i = 0; i < 8; ++i) strMenuPaths += std::u16string(wszLevels) + u"\r\n";
	const std::u16string strMenuItems = DebugLines({
	    u"Story levels", u"Sprints", u"More sprints", u"Races", u"Arenas", u"Listed levels", u"Listed levels by index",
	    u"Listed levels, other", u"Unlock everything", u"Unlock all levels", u"Unlock level 1", u"Unlock level 2",
	    u"Unlock level 3", u"Unlock level 4", u"Unlock level 5", u"Unlock level 6", u"Unlock level 7", u"Unlock level 9",
	    u"Unlock level 8", u"Unlock level 10", u"Unlock cut-scenes", u"Unlock galleries", u"Unlock movies",
	    u"Unlock bonus gallery", u"Unlock music", u"Music Tester"});
	// Paths belong to items by position, so both lists need the same length: 8 level lists, 17
	// empty lines for the unlock items and one path for "Music Tester" make 26. An item added
	// above needs a line here at the same position.
	strMenuPaths += DebugLines({u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"",
	                            u"debuglevelselect.xur"});
	// In the player list the same path stands four times, once for each item, as every count leads
	// to the game types. Those have no paths of their own.
	return {
	    DebugListFile("debugmenu.xur", u"DebugMenu", u"APlomMenu", u"XuiCommonList", u"APlomDebugMenuList", u"Debug",
	                  strMenuItems, strMenuPaths),
	    DebugListFile("debuglevelselect.xur", u"DebugLevelSelect", u"APlomDebugLevelSelectMenu", u"XuiList",
	                  u"APlomDebugLevelSelect", u"Levels", u"", u""),
	    DebugListFile("debugnumberplayers.xur", u"DebugNumberPlayers", u"APlomMenu", u"XuiCommonList",
	                  u"APlomDebugNumberPlayers", u"Players", DebugLines({u"1 player", u"2 players", u"3 players", u"4 players"}),
	                  DebugLines({u"debugmpmode.xur", u"debugmpmode.xur", u"debugmpmode.xur", u"debugmpmode.xur"})),
	    DebugListFile("debugmpmode.xur", u"DebugMPMode", u"APlomMenu", u"XuiCommonList", u"APlomDebugMPMode", u"Game type",
	                  DebugLines({u"Type 1", u"Type 2", u"Type 3", u"Type 4"}), u""),
	};
}

UIFile MultiplayerSkinFile(const std::string& a_strResource)
{
	// Starts from an empty canvas and adds the level selection's visuals, then the colour
	// button's; each step takes the skin by value and returns it extended.
	UIElement oCanvas = UISized(u"XuiCanvas", u"", UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT);
	return WithMultiplayerVisuals(WithLevelSelectionVisuals({a_strResource, std::move(oCanvas)}));
}

} // namespace SampleData
