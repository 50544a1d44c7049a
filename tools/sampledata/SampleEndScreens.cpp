#include "tools/sampledata/SampleEndScreens.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

constexpr uint8_t kEndStop = 1;
// The multiplayer results: the player count's element, the last place's row (its points; the
// rows above take four ids each less), the first medal, and the rows' places on the canvas.
constexpr int MPSCORE_PLAYER_COUNT_ID = 6;
constexpr int MPSCORE_ROWS = 4;
constexpr int MPSCORE_LAST_ROW_ID = 7;
constexpr int MPSCORE_FIRST_MEDAL_ID = 23;
constexpr float MPSCORE_FIRST_ROW_Y = 190.0f;
constexpr float MPSCORE_ROW_STEP = 190.0f;
// The game over's quit and play-again controls.
constexpr int MPGAMEOVER_QUIT_ID = 4;
constexpr int MPGAMEOVER_RESTART_ID = 6;
constexpr const char16_t* UI_MP_GAME_OVER_PATH = u"multiplayergameover.xur";
constexpr float kEndRowWidth = 820.0f;
constexpr float kEndRowHeight = 44.0f;
constexpr float kEndRewardRowHeight = 120.0f;
constexpr float kEndRewardInset = 20.0f;
constexpr float kEndRewardBlingX = 660.0f;
static_assert(kEndRewardInset + END_REWARD_LABEL_WIDTH + kEndRewardInset <= kEndRewardBlingX,
              "a reward row's labels end before its bling");
constexpr uint32_t kEndMedalRimColour = 0xFF3A4048;
// The sprint kind's picture.
constexpr float kEndKindSize = 80.0f;
// Opacity (property 6) of a controlled child's element level, one object below its own level.
constexpr uint32_t kEndChildOpacity = (1u << 16) | (6u << 8);
// The award names of the rows' "gp" frames ("Medal<name>On" / "Medal<name>Off").
const char16_t* const kEndAwardNames[] = {u"Paint25",   u"Paint50", u"Paint75", u"Paint100",  u"Challenge",
                                          u"Time",      u"Styles",  u"Trees",   u"Landmarks", u"Bill",
                                          u"Transform", u"Lumrin",  u"Vista"};

// A plain control, dressed in the named visual when one is given.
UIElement EndControl(std::u16string a_strId, float a_fX, float a_fY, float a_fWidth, float a_fHeight,
                     const char16_t* a_wszVisual = nullptr)
{
	UIElement oControl = UIPlaced(u"XuiControl", std::move(a_strId), a_fX, a_fY, a_fWidth, a_fHeight);
	oControl.m_oControl = UIControl{};
	if (a_wszVisual != nullptr)
		oControl.m_oControl->m_vecControl.push_back({Varen::XURXUIControlData::Prop_Visual, a_wszVisual, std::nullopt});
	return oControl;
}

// A plain control showing its own text: a prompt, a marker or a choice.
UIElement EndCaption(std::u16string a_strId, float a_fX, float a_fY, float a_fWidth, float a_fHeight, std::u16string a_strText)
{
	UIElement oControl = EndControl(std::move(a_strId), a_fX, a_fY, a_fWidth, a_fHeight);
	oControl.m_oControl->m_vecControl.push_back(UIStringValue(Varen::XURXUIControlData::Prop_Text, std::move(a_strText)));
	return oControl;
}

// A choice a press acts on (a button and a nav button's levels), showing its id as its text; Down
// and Up lead to the choices a_wszDown and a_wszUp, when given.
UIElement EndButton(const std::u16string& a_strId, float a_fX, float a_fY, float a_fWidth, float a_fHeight,
                    const char16_t* a_wszDown = nullptr, const char16_t* a_wszUp = nullptr)
{
	using ControlData = Varen::XURXUIControlData;
	std::vector<UIValue> vecControl = {UIStringValue(ControlData::Prop_Text, a_strId)};
	if (a_wszDown != nullptr) vecControl.push_back(UIStringValue(ControlData::Prop_NavDown, a_wszDown));
	if (a_wszUp != nullptr) vecControl.push_back(UIStringValue(ControlData::Prop_NavUp, a_wszUp));
	return UIPlacedControl(u"XuiNavButton", a_strId, a_fX, a_fY, a_fWidth, a_fHeight, std::move(vecControl), 2);
}

UIElement EndText(std::u16string a_strId, float a_fX, float a_fY, float a_fWidth, float a_fHeight)
{
	UIElement oText = UIPlaced(u"XuiText", std::move(a_strId), a_fX, a_fY, a_fWidth, a_fHeight);
	oText.m_oText = UIText{u"", 0xFFFFFFFF, 28.0f};
	return oText;
}

// A group over a figure, parked on each of the frames (one frame each, each stopping there).
UIElement EndFrameElement(std::u16string a_strId, float a_fWidth, float a_fHeight, uint32_t a_uiColour,
                          const std::vector<std::u16string>& a_rvecFrames)
{
	UIElement oElement = UIPlaced(u"XuiGroup", std::move(a_strId), 0.0f, 0.0f, a_fWidth, a_fHeight);
	oElement.m_vecChildren.push_back(UIRectangle(u"Fill", 0.0f, 0.0f, a_fWidth, a_fHeight, a_uiColour));
	uint32_t uiFrame = 0;
	for (const std::u16string& rFrame : a_rvecFrames) oElement.m_vecNamedFrames.push_back({rFrame, uiFrame++, kEndStop});
	// A timeline's length is its last key: the fill stays opaque over every frame.
	oElement.m_vecTimelines.push_back({u"Fill", kEndChildOpacity, {{0, 1.0f}, {uiFrame, 1.0f}}});
	return oElement;
}

// The medal: a dark rim, and over it the face of the medal whose frame ("Bronze", "Silver",
// "Gold") is shown; "NoMedal" shows the rim alone.
UIElement EndMedalElement(float a_fSize)
{
	constexpr float kRim = 12.0f;
	UIElement oElement = EndFrameElement(u"Medals", a_fSize, a_fSize, kEndMedalRimColour, {u"NoMedal", u"Bronze", u"Silver", u"Gold"});
	const char16_t* const awszFaces[] = {u"Bronze", u"Silver", u"Gold"};
	for (uint32_t i = 0; i < 3; ++i) {
		oElement.m_vecChildren.push_back(
		    UIRectangle(awszFaces[i], kRim, kRim, a_fSize - 2.0f * kRim, a_fSize - 2.0f * kRim, END_MEDAL_COLOURS[i]));
		std::vector<std::pair<uint32_t, float>> vecKeys;
		for (uint32_t uiFrame = 0; uiFrame <= 3; ++uiFrame) vecKeys.push_back({uiFrame, uiFrame == i + 1 ? 1.0f : 0.0f});
		oElement.m_vecTimelines.push_back({awszFaces[i], kEndChildOpacity, vecKeys});
	}
	return oElement;
}

// A medal as a picture of its own: the rim and the face of that colour (unnamed: they take no
// load-order id).
UIElement EndMedalPicture(std::u16string a_strId, uint32_t a_uiFace, float a_fSize)
{
	constexpr float kRim = 12.0f;
	UIElement oMedal = UIPlaced(u"XuiGroup", std::move(a_strId), 0.0f, 0.0f, a_fSize, a_fSize);
	oMedal.m_vecChildren.push_back(UIRectangle(u"", 0.0f, 0.0f, a_fSize, a_fSize, kEndMedalRimColour));
	oMedal.m_vecChildren.push_back(UIRectangle(u"", kRim, kRim, a_fSize - 2.0f * kRim, a_fSize - 2.0f * kRim, a_uiFace));
	return oMedal;
}

// The results' part of place a_iPlace (from 0): hidden in the layouts of fewer players.
UITimeline MPScoreLayoutTimeline(const UIElement& a_rPart, int a_iPlace)
{
	UITimeline oTimeline{a_rPart.m_strId, UIOpacityProperty(a_rPart), {}};
	for (int iPlayers = 1; iPlayers <= MPSCORE_ROWS; ++iPlayers)
		oTimeline.m_vecKeys.push_back({uint32_t(iPlayers - 1), iPlayers > a_iPlace ? 1.0f : 0.0f});
	return oTimeline;
}

UIElement EndScene(std::u16string a_strId, const char16_t* a_wszClass)
{
	UIElement oScene = UIClassScene(std::move(a_strId), a_wszClass);
	oScene.m_oPosition = {{0.0f, 0.0f}};
	return oScene;
}

// A polygon of the corners, in a box from the origin to the corners' extent.
UIElement EndPolygon(std::u16string a_strId, std::vector<std::pair<float, float>> a_vecCorners, uint32_t a_uiColour)
{
	float fWidth = 0.0f;
	float fHeight = 0.0f;
	for (const auto& [fX, fY] : a_vecCorners) {
		fWidth = std::max(fWidth, fX);
		fHeight = std::max(fHeight, fY);
	}
	UIElement oFigure = UIPlaced(u"XuiFigure", std::move(a_strId), 0.0f, 0.0f, fWidth, fHeight);
	oFigure.m_oFigure = UIFigure{std::move(a_vecCorners), a_uiColour};
	return oFigure;
}

// The pictures of the sprint kinds, in a square of kEndKindSize: a tower (landmark), three
// colours of paint, a cross of two bars (combat) and a chequered flag (race). Its parts are
// unnamed, so that they take no load-order id.
UIElement EndKindPicture(const std::u16string& a_strKind)
{
	UIElement oPicture = UIPlaced(u"XuiGroup", a_strKind + u"Picture", 0.0f, 0.0f, kEndKindSize, kEndKindSize);
	std::vector<UIElement>& rParts = oPicture.m_vecChildren;
	if (a_strKind == u"Landmark") {
		rParts.push_back(UIRectangle(u"", 34.0f, 22.0f, 12.0f, 42.0f, 0xFFFFFFFF));
		rParts.push_back(UIRectangle(u"", 22.0f, 62.0f, 36.0f, 8.0f, 0xFFFFFFFF));
		rParts.push_back(EndPolygon(u"", {{40.0f, 8.0f}, {50.0f, 22.0f}, {30.0f, 22.0f}}, 0xFFFFE060));
	}
	else if (a_strKind == u"Paint") {
		const uint32_t auiPaints[] = {0xFFE03030, 0xFFF0D020, 0xFF2050E0};
		for (int i = 0; i < 3; ++i)
			rParts.push_back(UIRectangle(u"", 16.0f + 16.0f * float(i), 16.0f, 16.0f, 48.0f, auiPaints[i]));
	}
	else if (a_strKind == u"Combat") {
		rParts.push_back(EndPolygon(u"", {{16.0f, 24.0f}, {24.0f, 16.0f}, {64.0f, 56.0f}, {56.0f, 64.0f}}, 0xFFC02020));
		rParts.push_back(EndPolygon(u"", {{56.0f, 16.0f}, {64.0f, 24.0f}, {24.0f, 64.0f}, {16.0f, 56.0f}}, 0xFFC02020));
	}
	else {
		for (int iRow = 0; iRow < 4; ++iRow)
			for (int iColumn = 0; iColumn < 4; ++iColumn)
				rParts.push_back(UIRectangle(u"", 16.0f + 12.0f * float(iColumn),
				                             16.0f + 12.0f * float(iRow), 12.0f, 12.0f,
				                             (iRow + iColumn) % 2 == 0 ? 0xFF101010 : 0xFFFFFFFF));
	}
	return oPicture;
}

// The sprint summary's kind (element 7): a frame per kind, each showing its picture (8 to 11) over
// the unnamed fill.
UIElement EndSprintKindElement(float a_fX, float a_fY)
{
	const char16_t* const awszKinds[] = {u"Landmark", u"Paint", u"Combat", u"Race"};
	UIElement oKind = UIPlaced(u"XuiGroup", u"Kind", a_fX, a_fY, kEndKindSize, kEndKindSize);
	oKind.m_vecChildren.push_back(UIRectangle(u"", 0.0f, 0.0f, kEndKindSize, kEndKindSize, 0xFF60A0E0));
	for (uint32_t k = 0; k < 4; ++k) {
		oKind.m_vecNamedFrames.push_back({awszKinds[k], k, kEndStop});
		UIElement oPicture = EndKindPicture(awszKinds[k]);
		UITimeline oShown{oPicture.m_strId, UIOpacityProperty(oPicture), {}};
		for (uint32_t uiFrame = 0; uiFrame < 4; ++uiFrame) oShown.m_vecKeys.push_back({uiFrame, uiFrame == k ? 1.0f : 0.0f});
		oKind.m_vecTimelines.push_back(std::move(oShown));
		oKind.m_vecChildren.push_back(std::move(oPicture));
	}
	return oKind;
}

// Lays out children at their load-order numbers: named pads fill the numbers before each part.
class EndLayout
{
public:
	explicit EndLayout(std::vector<UIElement>& a_rvecChildren) : m_rvecChildren(a_rvecChildren) {}

	void Add(int a_iId, UIElement a_oPart)
	{
		for (; m_iNext < a_iId; ++m_iNext)
			m_rvecChildren.push_back(UIPlaced(u"XuiGroup", u"Pad" + UINumberText(m_iNext), 0.0f, 0.0f, 1.0f, 1.0f));
		m_rvecChildren.push_back(std::move(a_oPart));
		++m_iNext;
	}
	int Next() const { return m_iNext; }
	void SetNext(int a_iNext) { m_iNext = a_iNext; }

private:
	std::vector<UIElement>& m_rvecChildren;
	int m_iNext = 1;
};

UIElement ScorePanel(int& a_riNext)
{
	UIElement oPanel = UIPlaced(u"XuiGroup", u"Panel", 560.0f, 120.0f, 800.0f, 200.0f);
	oPanel.m_vecNamedFrames = {{u"TransTo", 0},
	                           {u"EndTransTo", END_PANEL_IN_FRAMES, kEndStop},
	                           {u"TransFrom", END_PANEL_IN_FRAMES + 1},
	                           {u"EndTransFrom", END_PANEL_IN_FRAMES + 1 + END_PANEL_OUT_FRAMES, kEndStop}};
	oPanel.m_vecTimelines.push_back({u"LevelName",
	                                 kEndChildOpacity,
	                                 {{0, 0.0f},
	                                  {END_PANEL_IN_FRAMES, 1.0f},
	                                  {END_PANEL_IN_FRAMES + 1, 1.0f},
	                                  {END_PANEL_IN_FRAMES + 1 + END_PANEL_OUT_FRAMES, 0.0f}}});
	oPanel.m_vecChildren.push_back(UIRectangle(u"", 0.0f, 0.0f, 800.0f, 200.0f, END_PANEL_COLOUR));
	EndLayout oLayout(oPanel.m_vecChildren);
	oLayout.SetNext(a_riNext);
	oLayout.Add(6, EndControl(u"LevelName", 20.0f, 20.0f, 760.0f, 50.0f));
	oLayout.Add(10, EndText(u"Time", 20.0f, 120.0f, 300.0f, 50.0f));
	oLayout.Add(12, EndText(u"Points", 420.0f, 120.0f, 360.0f, 50.0f));
	a_riNext = oLayout.Next();
	return oPanel;
}

} // namespace

UIFile ScoreMenuSceneFile()
{
	UIElement oScene = EndScene(u"ScoreMenu", u"APlomScoreMenu");
	oScene.m_vecChildren.push_back(UIRectangle(u"", 0.0f, 0.0f, UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT, 0xC0000000));
	EndLayout oLayout(oScene.m_vecChildren);
	// The panel takes 2; its own parts follow it.
	int iNext = 3;
	UIElement oPanel = ScorePanel(iNext);
	oLayout.Add(2, std::move(oPanel));
	oLayout.SetNext(iNext);
	oLayout.Add(13, UIRectangle(u"BestScoreGlow", 1380.0f, 240.0f, 40.0f, 40.0f, 0xFFFFD040));
	oLayout.Add(14, EndCaption(u"BestScore", 1430.0f, 240.0f, 420.0f, 40.0f, u"Best score!"));
	oLayout.Add(15, UIRectangle(u"NewRecordGlow", 1380.0f, 160.0f, 40.0f, 40.0f, 0xFF40FFD0));
	oLayout.Add(16, EndCaption(u"NewRecord", 1430.0f, 160.0f, 420.0f, 40.0f, u"New record!"));
	oLayout.Add(17, EndControl(u"Medal", 1380.0f, 320.0f, 160.0f, 160.0f, u"skin2EndMedal"));
	oLayout.Add(39, EndCaption(u"Continue", 810.0f, 960.0f, 300.0f, 50.0f, u"Continue"));
	for (int iId = 40; iId <= 49; ++iId) {
		const int iRow = 49 - iId;
		oLayout.Add(iId, EndControl(u"AwardRow" + UINumberText(iRow), 560.0f, 360.0f + 56.0f * float(iRow), kEndRowWidth,
		                            kEndRowHeight, u"skin2EndAwardRow"));
	}
	for (int i = 1; i <= 10; ++i)
		oLayout.Add(oLayout.Next(), EndControl(u"Award" + UINumberText(i), 500.0f, 360.0f + 56.0f * float(i - 1), 40.0f, 40.0f));
	return UICanvasFile(UI_SCORE_MENU_FILE, std::move(oScene));
}

UIFile RewardScreenSceneFile()
{
	UIElement oScene = EndScene(u"RewardScreen", u"APlomRewardScreen");
	oScene.m_vecChildren.push_back(UIRectangle(u"", 0.0f, 0.0f, UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT, 0xC0101020));
	EndLayout oLayout(oScene.m_vecChildren);
	// The page holds the rows, whose first one its timeline keeps lit.
	UIElement oPage = UIPlaced(u"XuiGroup", u"Page", 0.0f, 0.0f, UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT);
	oPage.m_vecNamedFrames = {{u"Display", 0},
	                          {u"Bling1", END_PAGE_FRAMES / 4},
	                          {u"Bling2", END_PAGE_FRAMES / 2},
	                          {u"Bling3", 3 * END_PAGE_FRAMES / 4},
	                          {u"EndDisplay", END_PAGE_FRAMES, kEndStop}};
	oPage.m_vecTimelines.push_back({u"Row0", kEndChildOpacity, {{0, 1.0f}, {END_PAGE_FRAMES, 1.0f}}});
	EndLayout oRows(oPage.m_vecChildren);
	oRows.SetNext(10);
	for (int iRow = 0; iRow < 3; ++iRow)
		oRows.Add(10 + iRow, EndControl(u"Row" + UINumberText(iRow), 560.0f, 240.0f + 160.0f * float(iRow), 800.0f,
		                                kEndRewardRowHeight, u"skin2EndRewardRow"));
	oLayout.Add(9, std::move(oPage));
	return UICanvasFile(UI_REWARD_SCREEN_FILE, std::move(oScene));
}

UIFile SprintSummarySceneFile()
{
	UIElement oScene = EndScene(u"SprintSummary", u"APlomSprintSummaryMenu");
	// The summary plays once it is made. "EndSprintsSum", after the fade-in, carries no command,
	// so that reaching it is told to the screen (which enables Continue); the frame after stops.
	oScene.m_vecNamedFrames = {{u"SprintsSum", 0},
	                           {u"EndSprintsSum", END_SPRINT_SUMMARY_FRAMES},
	                           {u"StopSprintsSum", END_SPRINT_SUMMARY_FRAMES + 1, kEndStop}};
	oScene.m_vecTimelines.push_back(
	    {u"Backdrop", kEndChildOpacity, {{0, 0.5f}, {END_SPRINT_SUMMARY_FRAMES + 1, 1.0f}}});
	EndLayout oLayout(oScene.m_vecChildren);
	oLayout.Add(1, UIRectangle(u"Backdrop", 0.0f, 0.0f, UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT, 0xC0102030));
	// Continue leads on to the rewards or the sprint's game over.
	oLayout.Add(3, EndButton(u"Continue", 810.0f, 960.0f, 300.0f, 50.0f));
	oLayout.Add(4, EndControl(u"MedalText", 1380.0f, 500.0f, 480.0f, 50.0f));
	oLayout.Add(5, EndControl(u"Medal", 1380.0f, 320.0f, 160.0f, 160.0f, u"skin2EndMedal"));
	oLayout.Add(6, EndControl(u"Result", 560.0f, 420.0f, 400.0f, 60.0f));
	oLayout.Add(7, EndSprintKindElement(460.0f, 160.0f));
	// The kind's pictures take 8 to 11.
	oLayout.SetNext(oLayout.Next() + 4);
	oLayout.Add(12, EndControl(u"Time", 560.0f, 320.0f, 400.0f, 60.0f));
	oLayout.Add(14, EndCaption(u"NewRecord", 1000.0f, 320.0f, 300.0f, 60.0f, u"New record!"));
	oLayout.Add(16, EndControl(u"Title", 560.0f, 160.0f, 800.0f, 80.0f));
	return UICanvasFile(UI_SPRINT_SUMMARY_FILE, std::move(oScene));
}

UIFile SprintGameOverSceneFile()
{
	UIElement oScene = EndScene(u"SprintGameOver", u"APlomSprintGameOver");
	oScene.m_vecChildren.push_back(UIRectangle(u"", 0.0f, 0.0f, UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT, 0xC0102030));
	EndLayout oLayout(oScene.m_vecChildren);
	UIElement oTitle = EndText(u"Title", 560.0f, 200.0f, 800.0f, 80.0f);
	oTitle.m_oText->m_strText = u"Game over";
	oLayout.Add(1, std::move(oTitle));
	oLayout.Add(5, EndButton(u"Retry", 760.0f, 460.0f, 400.0f, 60.0f, u"Quit"));
	oLayout.Add(6, EndButton(u"Quit", 760.0f, 560.0f, 400.0f, 60.0f, nullptr, u"Retry"));
	return UICanvasFile(UI_SPRINT_GAME_OVER_FILE, std::move(oScene));
}

UIFile TimeupMenuSceneFile()
{
	UIElement oScene = EndScene(u"TimeupMenu", u"APlomTimeupMenu");
	oScene.m_vecChildren.push_back(UIRectangle(u"", 0.0f, 0.0f, UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT, 0xC0301010));
	EndLayout oLayout(oScene.m_vecChildren);
	UIElement oTitle = EndText(u"Title", 560.0f, 200.0f, 800.0f, 80.0f);
	oTitle.m_oText->m_strText = u"Time up";
	UIElement oAltTitle = EndText(u"AltTitle", 560.0f, 200.0f, 800.0f, 80.0f);
	oAltTitle.m_oText->m_strText = u"Game over";
	oLayout.Add(2, std::move(oTitle));
	oLayout.Add(3, std::move(oAltTitle));
	oLayout.Add(4, EndButton(u"Quit", 760.0f, 560.0f, 400.0f, 60.0f, nullptr, u"Retry"));
	oLayout.Add(5, EndButton(u"Retry", 760.0f, 460.0f, 400.0f, 60.0f, u"Quit"));
	return UICanvasFile(UI_TIMEUP_MENU_FILE, std::move(oScene));
}

UIFile MultiplayerScoreMenuSceneFile()
{
	UIElement oScene = UIClassScene(u"MultiplayerScoreMenu", u"APlomMultiplayerScoreMenu",
	                                std::vector<UIValue>{UIStringValue(Varen::XURXUISceneData::Prop_DefaultFocus, u"Continue")});
	oScene.m_oPosition = {{0.0f, 0.0f}};
	// The layouts of one to four players: a frame each, on which the scene stops. The scene's
	// timeline starts on the first, one player's, which the screen leaves as it is.
	uint32_t uiFrame = 0;
	for (const char16_t* wszLayout : {u"1Player", u"2Player", u"3Player", u"4Player"})
		oScene.m_vecNamedFrames.push_back({wszLayout, uiFrame++, kEndStop});
	oScene.m_vecChildren.push_back(UIRectangle(u"", 0.0f, 0.0f, UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT, 0xC0102010));
	EndLayout oLayout(oScene.m_vecChildren);
	UIElement oTitle = EndText(u"Title", 560.0f, 80.0f, 800.0f, 80.0f);
	oTitle.m_oText->m_strText = u"Results";
	oLayout.Add(1, std::move(oTitle));
	// The player count: its frames, which the screen stops its timeline on.
	UIElement oCount = UIPlaced(u"XuiGroup", u"PlayerCount", 0.0f, 0.0f, 1.0f, 1.0f);
	uiFrame = 0;
	for (const char16_t* wszCount : {u"2P", u"3P", u"4P"}) oCount.m_vecNamedFrames.push_back({wszCount, uiFrame++});
	oLayout.Add(MPSCORE_PLAYER_COUNT_ID, std::move(oCount));
	// The rows from the last place's up: points, colour swatch, a pad, name. A row shows in the
	// layouts of as many players as its place or more.
	for (int iRow = MPSCORE_ROWS - 1; iRow >= 0; --iRow) {
		const float fY = MPSCORE_FIRST_ROW_Y + MPSCORE_ROW_STEP * float(iRow);
		const std::u16string strRow = UINumberText(iRow);
		const int iId = MPSCORE_LAST_ROW_ID + 4 * (MPSCORE_ROWS - 1 - iRow);
		std::vector<UIElement> vecParts;
		vecParts.push_back(EndText(u"Points" + strRow, 1260.0f, fY + 50.0f, 300.0f, 60.0f));
		vecParts.push_back(UIRectangle(u"Colour" + strRow, 1140.0f, fY + 50.0f, 60.0f, 60.0f, 0xFFFFFFFF));
		vecParts.push_back(EndText(u"Name" + strRow, 760.0f, fY + 50.0f, 340.0f, 60.0f));
		const int aiIds[] = {iId, iId + 1, iId + 3};
		for (size_t i = 0; i < vecParts.size(); ++i) {
			oScene.m_vecTimelines.push_back(MPScoreLayoutTimeline(vecParts[i], iRow));
			oLayout.Add(aiIds[i], std::move(vecParts[i]));
		}
	}
	// The medals of the first three places: the first the skin's, which the screen shows gold,
	// the others silver and bronze.
	oLayout.Add(MPSCORE_FIRST_MEDAL_ID, EndControl(u"Medal1", 560.0f, MPSCORE_FIRST_ROW_Y, 160.0f, 160.0f, u"skin2EndMedal"));
	for (int iPlace = 1; iPlace < 3; ++iPlace) {
		UIElement oMedal = EndMedalPicture(u"Medal" + UINumberText(iPlace + 1), END_MEDAL_COLOURS[2 - iPlace], 160.0f);
		oMedal.m_oPosition = {{560.0f, MPSCORE_FIRST_ROW_Y + MPSCORE_ROW_STEP * float(iPlace)}};
		oScene.m_vecTimelines.push_back(MPScoreLayoutTimeline(oMedal, iPlace));
		oLayout.Add(MPSCORE_FIRST_MEDAL_ID + iPlace, std::move(oMedal));
	}
	UIElement oContinue =
	    UIPlacedControl(u"XuiNavButton", u"Continue", 810.0f, 980.0f, 300.0f, 60.0f,
	                    {UIStringValue(Varen::XURXUIControlData::Prop_Text, u"Continue")});
	oContinue.m_oControl->m_vecLevels = {std::nullopt, std::vector<UIValue>{UIStringValue(0, UI_MP_GAME_OVER_PATH)}};
	oLayout.Add(oLayout.Next(), std::move(oContinue));
	return UICanvasFile(UI_MP_SCORE_MENU_FILE, std::move(oScene));
}

UIFile MultiplayerGameOverSceneFile()
{
	UIElement oScene = UIClassScene(u"MultiplayerGameOver", u"APlomMultiplayerGameOver",
	                                std::vector<UIValue>{UIStringValue(Varen::XURXUISceneData::Prop_DefaultFocus, u"Restart")});
	oScene.m_oPosition = {{0.0f, 0.0f}};
	oScene.m_vecChildren.push_back(UIRectangle(u"", 0.0f, 0.0f, UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT, 0xC0102030));
	EndLayout oLayout(oScene.m_vecChildren);
	UIElement oTitle = EndText(u"Title", 560.0f, 200.0f, 800.0f, 80.0f);
	oTitle.m_oText->m_strText = u"Game over";
	oLayout.Add(1, std::move(oTitle));
	using ControlData = Varen::XURXUIControlData;
	oLayout.Add(MPGAMEOVER_QUIT_ID,
	            UIPlacedControl(u"XuiButton", u"Quit", 760.0f, 560.0f, 400.0f, 60.0f,
	                            {UIStringValue(ControlData::Prop_NavUp, u"Restart"), UIStringValue(ControlData::Prop_Text, u"Quit")}));
	oLayout.Add(MPGAMEOVER_RESTART_ID, UIPlacedControl(u"XuiButton", u"Restart", 760.0f, 460.0f, 400.0f, 60.0f,
	                                                   {UIStringValue(ControlData::Prop_NavDown, u"Quit"),
	                                                    UIStringValue(ControlData::Prop_Text, u"Play again")}));
	return UICanvasFile(UI_MP_GAME_OVER_FILE, std::move(oScene));
}

UIFile WithEndScreenSkinVisuals(UIFile a_oSkin)
{
	UIElement oMedal = UISized(u"XuiVisual", u"EndMedal", 160.0f, 160.0f);
	oMedal.m_vecChildren.push_back(EndMedalElement(160.0f));

	UIElement oRow = UISized(u"XuiVisual", u"EndAwardRow", kEndRowWidth, kEndRowHeight);
	std::vector<std::u16string> vecFrames = {u"MedalPaintOff"};
	for (const char16_t* wszName : kEndAwardNames) {
		vecFrames.push_back(u"Medal" + std::u16string(wszName) + u"On");
		vecFrames.push_back(u"Medal" + std::u16string(wszName) + u"Off");
	}
	oRow.m_vecChildren.push_back(EndFrameElement(u"gp", kEndRowHeight, kEndRowHeight, 0xFF60A0E0, vecFrames));
	oRow.m_vecChildren.push_back(EndControl(u"Title", 60.0f, 0.0f, 540.0f, kEndRowHeight));
	oRow.m_vecChildren.push_back(EndControl(u"100percent", 620.0f, 0.0f, 160.0f, kEndRowHeight));

	UIElement oReward = UISized(u"XuiVisual", u"EndRewardRow", 800.0f, kEndRewardRowHeight);
	uint32_t uiFrame = 0;
	for (const char16_t* wszFrame : {u"Normal", u"EndNormal", u"Movie", u"Gallery", u"PlomParty"})
		oReward.m_vecNamedFrames.push_back({wszFrame, uiFrame++, kEndStop});
	oReward.m_vecTimelines.push_back({u"Back", kEndChildOpacity, {{0, 1.0f}, {uiFrame, 1.0f}}});
	oReward.m_vecChildren.push_back(UIRectangle(u"Back", 0.0f, 0.0f, 800.0f, kEndRewardRowHeight, 0xFF304070));
	// The labels run from the row's left inset up to the bling.
	oReward.m_vecChildren.push_back(EndControl(u"ItemType", kEndRewardInset, 10.0f, END_REWARD_LABEL_WIDTH, 40.0f));
	oReward.m_vecChildren.push_back(EndControl(u"Description", kEndRewardInset, 60.0f, END_REWARD_LABEL_WIDTH, 40.0f));
	UIElement oBling = UIPlaced(u"XuiGroup", u"Bling", kEndRewardBlingX, 20.0f, 120.0f, 80.0f);
	oBling.m_vecNamedFrames = {{u"Bling", 0}, {u"EndBling", 20, kEndStop}};
	oBling.m_vecTimelines.push_back({u"Sparkle", kEndChildOpacity, {{0, 0.0f}, {10, 1.0f}, {20, 0.0f}}});
	oBling.m_vecChildren.push_back(EndControl(u"Sparkle", 0.0f, 0.0f, 20.0f, 20.0f));
	for (int i = 1; i <= 4; ++i)
		oBling.m_vecChildren.push_back(EndControl(u"Sparkle" + UINumberText(i), 24.0f * float(i), 0.0f, 20.0f, 20.0f));
	oReward.m_vecChildren.push_back(std::move(oBling));

	a_oSkin.m_oRoot.m_vecChildren.push_back(std::move(oMedal));
	a_oSkin.m_oRoot.m_vecChildren.push_back(std::move(oRow));
	a_oSkin.m_oRoot.m_vecChildren.push_back(std::move(oReward));
	return a_oSkin;
}

} // namespace SampleData
