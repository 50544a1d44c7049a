#include "tools/sampledata/SampleHudScenes.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"
#include "tools/sampledata/SampleLandmarkTargetScene.h"
#include "tools/sampledata/SampleUIBuild.h"

namespace SampleData {

namespace {

// A HUD part's place and size on the 1920 x 1080 canvas.
struct HudBox
{
	float m_fX;
	float m_fY;
	float m_fWidth;
	float m_fHeight;
};

constexpr HudBox HUD_SCORE_BOX = {60.0f, 40.0f, 300.0f, 84.0f};
constexpr HudBox HUD_TIMER_BOX = {860.0f, 40.0f, 200.0f, 84.0f};
constexpr HudBox HUD_GOAL_BOX = {1640.0f, 40.0f, 220.0f, 84.0f};
constexpr HudBox HUD_SIZE_BOX = {60.0f, 900.0f, 320.0f, 130.0f};
constexpr HudBox HUD_LIFE_BOX = {1640.0f, 946.0f, 220.0f, 84.0f};
constexpr HudBox HUD_STATUS_BOX = {1860.0f - HUD_CHALLENGE_KIND_WIDTH, 150.0f, HUD_CHALLENGE_KIND_WIDTH, 200.0f};
// A bonus's value and the meter's empty track (0xAARRGGBB).
constexpr uint32_t HUD_BONUS_COLOUR = 0xFFFFE060u;
constexpr uint32_t HUD_METER_TRACK_COLOUR = 0xFF303848u;
constexpr float HUD_INSET = 10.0f;
constexpr float HUD_CAPTION_HEIGHT = 20.0f;
// The game font's smallest size, for captions above the numbers.
constexpr float HUD_CAPTION_TEXT_SIZE = 20.0f;
// Where a number's value starts below its caption.
constexpr float HUD_VALUE_Y = 32.0f;
// The paint meter's ball, and its bar right of it: the fill over the base line.
constexpr float HUD_BALL_SIZE = 56.0f;
constexpr float HUD_METER_X = 84.0f;
constexpr float HUD_METER_Y = 34.0f;
constexpr float HUD_METER_WIDTH = 220.0f;
constexpr float HUD_METER_HEIGHT = 24.0f;
constexpr float HUD_METER_BASE = 4.0f;
// The score's bonus column, from below the score down.
constexpr float HUD_BONUS_WIDTH = 200.0f;
constexpr float HUD_BONUS_HEIGHT = 36.0f;
constexpr int HUD_BONUS_COUNT = 8;
// The challenge panel: the kind's caption, the counters' rows and the general counter.
constexpr float HUD_STATUS_WIDTH = HUD_STATUS_BOX.m_fWidth;
constexpr float HUD_KIND_HEIGHT = HUD_CHALLENGE_KIND_HEIGHT;
// The kind's captions.
constexpr float HUD_KIND_TEXT_SIZE = 20.0f;
constexpr float HUD_COUNTER_Y = 48.0f;
constexpr float HUD_COUNTER_SWATCH = 32.0f;
constexpr float HUD_COUNTER_NUMBER_WIDTH = 56.0f;
constexpr float HUD_COUNTER_PITCH_X = 100.0f;
constexpr float HUD_COUNTER_PITCH_Y = 44.0f;
constexpr int HUD_COUNTERS_PER_ROW = 3;
constexpr float HUD_GENERIC_Y = 140.0f;
constexpr float HUD_GENERIC_HEIGHT = 50.0f;
// A floating score, which shows for two seconds.
constexpr float HUD_FLOAT_WIDTH = 360.0f;
// A split panel's placing: "Lead" while its player leads.
constexpr float HUD_PLACING_WIDTH = 200.0f;
constexpr float HUD_PLACING_HEIGHT = 40.0f;
// The split HUD's message, over the middle of the screen.
constexpr float HUD_MESSAGE_X = 560.0f;
constexpr float HUD_MESSAGE_Y = 240.0f;
constexpr float HUD_MESSAGE_WIDTH = 800.0f;
constexpr float HUD_MESSAGE_HEIGHT = 60.0f;
// The life-lost screen's message, and its lives below it.
constexpr float HUD_LIFELOST_MESSAGE_Y = 160.0f;
constexpr float HUD_LIFELOST_LIVES_X = 860.0f;
constexpr float HUD_LIFELOST_LIVES_WIDTH = 200.0f;
constexpr float HUD_FLOAT_HEIGHT = 110.0f;
constexpr uint32_t HUD_FLOAT_FRAMES = 120;
// A help prompt, and its speakers' heads (0xAARRGGBB).
constexpr float HUD_HELP_WIDTH = 800.0f;
constexpr float HUD_HELP_HEIGHT = 160.0f;
// The help prompt at the bottom middle, between the paint meter and the lives.
constexpr HudBox HUD_HELP_BOX = {560.0f, 880.0f, HUD_HELP_WIDTH, HUD_HELP_HEIGHT};
constexpr uint32_t HUD_HELP_HEADS[4] = {0xFFE04040u, 0xFF40C060u, 0xFF4060E0u, 0xFFE0C040u};
// The main element's challenge frames: the panel hidden at "EndChallengeToNormal", fading in from
// "NormalToChallenge" to "EndNormalToChallenge".
constexpr uint32_t HUD_CHALLENGE_IN_FRAMES = 15;
// The challenge timer's load-order id in the main element, between the goal's and the panel's.
constexpr int HUD_CHALLENGE_TIMER_ORDER = 60;
constexpr uint32_t HUD_STOP = 1;
constexpr uint32_t HUD_CHILD_OPACITY = (1u << 16) | (uint32_t(Varen::XURXUIElementData::Prop_Opacity) << 8);
constexpr uint32_t HUD_CHILD_WIDTH = (1u << 16) | (uint32_t(Varen::XURXUIElementData::Prop_Width) << 8);
constexpr float HUD_FILL_MIN_WIDTH = 1.0f;
// A class scene's element level: below its scene and control levels.
constexpr uint32_t HUD_SCENE_OPACITY = (2u << 16) | (uint32_t(Varen::XURXUIElementData::Prop_Opacity) << 8);

// An octagon a_fSize across: the hero's ball.
std::vector<std::pair<float, float>> HudBallCorners(float a_fSize)
{
	const float fCut = 0.3f * a_fSize;
	return {{fCut, 0.0f},          {a_fSize - fCut, 0.0f}, {a_fSize, fCut}, {a_fSize, a_fSize - fCut},
	        {a_fSize - fCut, a_fSize}, {fCut, a_fSize},         {0.0f, a_fSize - fCut}, {0.0f, fCut}};
}

// A scene of a game class nested in the HUD.
UIElement HudClassScene(std::u16string a_strId, const char16_t* a_wszClass, float a_fX, float a_fY)
{
	UIElement oScene = UIClassScene(std::move(a_strId), a_wszClass, std::nullopt, 60.0f, 30.0f);
	oScene.m_oPosition = {{a_fX, a_fY}};
	return oScene;
}

// A class scene dressed by a skin visual ("skin2<name>" asks the second, in-game skin).
UIElement HudDressedScene(std::u16string a_strId, const char16_t* a_wszClass, const char16_t* a_wszVisual, float a_fX,
                          float a_fY)
{
	UIElement oScene = HudClassScene(std::move(a_strId), a_wszClass, a_fX, a_fY);
	oScene.m_oControl->m_vecControl.push_back(UIValue{Varen::XURXUIControlData::Prop_Visual, a_wszVisual, std::nullopt});
	return oScene;
}

// A class scene in its box, dressed by the skin visual.
UIElement HudBoxScene(std::u16string a_strId, const char16_t* a_wszClass, const char16_t* a_wszVisual, const HudBox& a_rBox)
{
	UIElement oScene = HudDressedScene(std::move(a_strId), a_wszClass, a_wszVisual, a_rBox.m_fX, a_rBox.m_fY);
	oScene.m_fWidth = a_rBox.m_fWidth;
	oScene.m_fHeight = a_rBox.m_fHeight;
	return oScene;
}

// The timelines of a fill that widens over a_uiFrames to a_fWidth: a figure keeps a width (its
// shape needs three corners), so the fill starts a pixel wide and unseen.
std::vector<UITimeline> HudFillTimelines(std::u16string a_strFill, uint32_t a_uiFrames, float a_fWidth)
{
	return {{a_strFill, HUD_CHILD_WIDTH, {{0, HUD_FILL_MIN_WIDTH}, {a_uiFrames, a_fWidth}}},
	        {a_strFill, HUD_CHILD_OPACITY, {{0, 0.0f}, {1, 1.0f}, {a_uiFrames, 1.0f}}}};
}

// A meter group whose timelines run from "Empty" (frame 0) to "Full", stopping at each.
UIElement HudMeterGroup(std::u16string a_strId, std::vector<UITimeline> a_vecTimelines, std::vector<UIElement> a_vecChildren)
{
	UIElement oGroup = UISized(u"XuiGroup", std::move(a_strId), HUD_METER_WIDTH, HUD_METER_HEIGHT);
	oGroup.m_vecNamedFrames = {{u"Empty", 0, 1}, {u"Full", HUD_METER_FULL_FRAME, 1}};
	oGroup.m_vecTimelines = std::move(a_vecTimelines);
	oGroup.m_vecChildren = std::move(a_vecChildren);
	return oGroup;
}

// A caption the skin draws over a HUD number (the UI's default font).
UIElement HudCaption(std::u16string a_strText, float a_fX, float a_fY, float a_fWidth)
{
	UIElement oCaption = UIPlaced(u"XuiText", u"", a_fX, a_fY, a_fWidth, HUD_CAPTION_HEIGHT);
	oCaption.m_oText = UIText{std::move(a_strText), HUD_CAPTION_COLOUR, HUD_CAPTION_TEXT_SIZE};
	return oCaption;
}

// The presenter that shows what the HUD part writes to its visual (data association 0), in the
// game's font.
UIElement HudValue(float a_fX, float a_fY, float a_fWidth, float a_fHeight, uint32_t a_uiAlignment,
                   uint32_t a_uiColour = HUD_VALUE_COLOUR)
{
	UIElement oValue = UIPlaced(u"XuiTextPresenter", u"Value", a_fX, a_fY, a_fWidth, a_fHeight);
	oValue.m_oTextPresenter = UITextPresenter{a_uiColour, UI_SMALL_TEXT_SIZE, a_uiAlignment | UI_TEXT_NO_WRAP | UI_TEXT_MIDDLE, 0};
	return oValue;
}

// A HUD number's visual: a dark panel with its caption at the top and its value below it.
UIElement HudNumberVisual(std::u16string a_strName, const HudBox& a_rBox, std::u16string a_strCaption,
                          uint32_t a_uiAlignment)
{
	UIElement oVisual = UISized(u"XuiVisual", std::move(a_strName), a_rBox.m_fWidth, a_rBox.m_fHeight);
	oVisual.m_vecChildren.push_back(UIRectangle(u"", 0.0f, 0.0f, a_rBox.m_fWidth, a_rBox.m_fHeight, HUD_PANEL_COLOUR));
	oVisual.m_vecChildren.push_back(HudCaption(std::move(a_strCaption), HUD_INSET, HUD_INSET, a_rBox.m_fWidth - 2.0f * HUD_INSET));
	oVisual.m_vecChildren.push_back(HudValue(HUD_INSET, HUD_VALUE_Y, a_rBox.m_fWidth - 2.0f * HUD_INSET,
	                                         a_rBox.m_fHeight - HUD_VALUE_Y, a_uiAlignment));
	return oVisual;
}

// The paint meter: the hero's ball and the bar, both in the hero's paint colour, the bar filling
// its dark track from the left; the amount below the bar.
UIElement HudSizeMeterVisual()
{
	UIElement oVisual = UISized(u"XuiVisual", u"HudSizeMeter", HUD_SIZE_BOX.m_fWidth, HUD_SIZE_BOX.m_fHeight);
	oVisual.m_vecChildren.push_back(UIRectangle(u"", 0.0f, 0.0f, HUD_SIZE_BOX.m_fWidth, HUD_SIZE_BOX.m_fHeight, HUD_PANEL_COLOUR));
	oVisual.m_vecChildren.push_back(HudCaption(u"PAINT", HUD_METER_X, HUD_INSET, HUD_METER_WIDTH));
	UIElement oPlom = UISized(u"XuiFigure", u"Plom", HUD_BALL_SIZE, HUD_BALL_SIZE);
	oPlom.m_oPosition = {{HUD_INSET, 0.5f * (HUD_SIZE_BOX.m_fHeight - HUD_BALL_SIZE)}};
	oPlom.m_oFigure = UIFigure{HudBallCorners(HUD_BALL_SIZE), 0xFFFFFFFFu};
	oVisual.m_vecChildren.push_back(std::move(oPlom));
	UIElement oRainbow = UIPlaced(u"XuiGroup", u"RainbowPlom", HUD_INSET, HUD_INSET, HUD_BALL_SIZE, HUD_BALL_SIZE);
	oVisual.m_vecChildren.push_back(std::move(oRainbow));
	oVisual.m_vecChildren.push_back(
	    UIRectangle(u"", HUD_METER_X, HUD_METER_Y, HUD_METER_WIDTH, HUD_METER_HEIGHT, HUD_METER_TRACK_COLOUR));
	UIElement oTop = UIRectangle(u"top", 0.0f, 0.0f, HUD_METER_WIDTH, HUD_METER_HEIGHT, 0xFFFFFFFFu);
	UIElement oBody = UIRectangle(u"body", 0.0f, HUD_METER_HEIGHT, HUD_METER_WIDTH, HUD_METER_BASE, 0xFFFFFFFFu);
	UIElement oInner = HudMeterGroup(u"Plom1", HudFillTimelines(u"top", HUD_METER_FULL_FRAME, HUD_METER_WIDTH),
	                                 {std::move(oBody), std::move(oTop)});
	oInner.m_oPosition = {{0.0f, 0.0f}};
	UIElement oMeter = HudMeterGroup(u"PlomPaintMeter", {{u"Plom1", HUD_CHILD_WIDTH, {{0, 0.0f}, {HUD_METER_FULL_FRAME, HUD_METER_WIDTH}}}},
	                                 {std::move(oInner)});
	oMeter.m_oPosition = {{HUD_METER_X, HUD_METER_Y}};
	oVisual.m_vecChildren.push_back(std::move(oMeter));
	oVisual.m_vecChildren.push_back(
	    HudValue(HUD_METER_X, HUD_METER_Y + HUD_METER_HEIGHT + HUD_METER_BASE, HUD_METER_WIDTH,
	             HUD_SIZE_BOX.m_fHeight - HUD_METER_Y - HUD_METER_HEIGHT - HUD_METER_BASE, UI_TEXT_LEFT));
	return oVisual;
}

// A bonus waiting beside the score: hidden at "Normal", shown over "Show", fading out over
// "Accumulate" as it joins the score.
UIElement HudBonusVisual()
{
	UIElement oVisual = UISized(u"XuiVisual", u"HudBonus", HUD_BONUS_WIDTH, HUD_BONUS_HEIGHT);
	oVisual.m_vecChildren.push_back(
	    HudValue(0.0f, 0.0f, HUD_BONUS_WIDTH, HUD_BONUS_HEIGHT, UI_TEXT_LEFT, HUD_BONUS_COLOUR));
	oVisual.m_vecNamedFrames = {{u"Normal", 0},        {u"EndNormal", 1, 1},      {u"Show", 2},
	                            {u"EndShow", 10, 1},    {u"Accumulate", 11},       {u"EndAccumulate", 25, 1}};
	oVisual.m_vecTimelines.push_back({u"Value", (1u << 16) | (uint32_t(Varen::XURXUIElementData::Prop_Opacity) << 8),
	                                  {{0, 0.0f}, {1, 0.0f}, {2, 0.0f}, {10, 1.0f}, {11, 1.0f}, {25, 0.0f}}});
	return oVisual;
}

// A help prompt: a panel with the speaker's head ("RevHead1" to "RevHead4") left of the text,
// shown over "Show" and gone over "Hide" to "EndNormal" ("Normal" rests there, hidden).
UIElement HudHelpPromptVisual()
{
	UIElement oVisual = UISized(u"XuiVisual", u"HudHelpPrompt", HUD_HELP_WIDTH, HUD_HELP_HEIGHT);
	UIElement oPanel = UIPlaced(u"XuiGroup", u"Panel", 0.0f, 0.0f, HUD_HELP_WIDTH, HUD_HELP_HEIGHT);
	oPanel.m_vecChildren.push_back(UIRectangle(u"", 0.0f, 0.0f, HUD_HELP_WIDTH, HUD_HELP_HEIGHT, HUD_PANEL_COLOUR));
	const float fHead = HUD_HELP_HEIGHT - 2.0f * HUD_INSET;
	for (int i = 0; i < 4; ++i) {
		UIElement oHead = UISized(u"XuiFigure", u"RevHead" + UINumberText(i + 1), fHead, fHead);
		oHead.m_oPosition = {{HUD_INSET, HUD_INSET}};
		oHead.m_oFigure = UIFigure{HudBallCorners(fHead), HUD_HELP_HEADS[i]};
		oPanel.m_vecChildren.push_back(std::move(oHead));
	}
	oVisual.m_vecChildren.push_back(std::move(oPanel));
	const float fTextX = 2.0f * HUD_INSET + fHead;
	UIElement oText = UIPlaced(u"XuiTextPresenter", u"Value", fTextX, HUD_INSET, HUD_HELP_WIDTH - fTextX - HUD_INSET,
	                           HUD_HELP_HEIGHT - 2.0f * HUD_INSET);
	oText.m_oTextPresenter = UITextPresenter{HUD_VALUE_COLOUR, UI_SMALL_TEXT_SIZE, UI_TEXT_LEFT | UI_TEXT_MIDDLE, 0};
	oVisual.m_vecChildren.push_back(std::move(oText));
	oVisual.m_vecNamedFrames = {{u"Show", 0}, {u"EndShow", 10, HUD_STOP}, {u"Hide", 11},
	                            {u"Normal", 20},  {u"EndNormal", 20, HUD_STOP}};
	for (const char16_t* wszPart : {u"Panel", u"Value"})
		oVisual.m_vecTimelines.push_back({wszPart, HUD_CHILD_OPACITY, {{0, 0.0f}, {10, 1.0f}, {11, 1.0f}, {20, 0.0f}}});
	return oVisual;
}

// A floating score: its text over the place the points were earned, shown over "Display" (and
// "DisplayBad", "TimePickup") and gone at their ends.
UIElement HudScoreFloatVisual()
{
	UIElement oVisual = UISized(u"XuiVisual", u"HudScoreFloat", HUD_FLOAT_WIDTH, HUD_FLOAT_HEIGHT);
	UIElement oText = UIPlaced(u"XuiTextPresenter", u"Value", 0.0f, 0.0f, HUD_FLOAT_WIDTH, HUD_FLOAT_HEIGHT);
	oText.m_oTextPresenter = UITextPresenter{HUD_BONUS_COLOUR, UI_SMALL_TEXT_SIZE, UI_TEXT_CENTRE | UI_TEXT_MIDDLE, 0};
	oVisual.m_vecChildren.push_back(std::move(oText));
	UITimeline oShown{u"Value", HUD_CHILD_OPACITY, {}};
	uint32_t uiFrame = 0;
	for (const char16_t* wszRange : {u"Display", u"DisplayBad", u"TimePickup"}) {
		oVisual.m_vecNamedFrames.push_back({wszRange, uiFrame});
		oVisual.m_vecNamedFrames.push_back({u"End" + std::u16string(wszRange), uiFrame + HUD_FLOAT_FRAMES, HUD_STOP});
		oShown.m_vecKeys.push_back({uiFrame, 1.0f});
		oShown.m_vecKeys.push_back({uiFrame + HUD_FLOAT_FRAMES - 1, 1.0f});
		oShown.m_vecKeys.push_back({uiFrame + HUD_FLOAT_FRAMES, 0.0f});
		uiFrame += HUD_FLOAT_FRAMES + 1;
	}
	// Made hidden: "Normal" rests past the last range.
	oVisual.m_vecNamedFrames.push_back({u"Normal", uiFrame - 1});
	oVisual.m_vecNamedFrames.push_back({u"EndNormal", uiFrame - 1, HUD_STOP});
	oVisual.m_vecTimelines.push_back(std::move(oShown));
	return oVisual;
}

// The running challenge's kind: a caption per kind, each shown on its frame alone; nothing on the
// first frame, before any challenge.
UIElement HudChallengeKindVisual()
{
	UIElement oVisual = UISized(u"XuiVisual", u"HudChallengeKind", HUD_STATUS_WIDTH, HUD_KIND_HEIGHT);
	const char16_t* const awszKinds[] = {u"Paint", u"Landmark", u"Combat", u"Race"};
	const char16_t* const awszCaptions[] = {u"PAINT CHALLENGE", u"LANDMARK CHALLENGE", u"COMBAT CHALLENGE", u"RACE CHALLENGE"};
	// A control's visual plays its "Normal" (disabled, "NormalDisable") as it is made: the kind
	// rests on "None".
	oVisual.m_vecNamedFrames.push_back({u"None", 0, 1});
	for (const char16_t* wszRest : {u"Normal", u"NormalDisable"}) {
		oVisual.m_vecNamedFrames.push_back({wszRest, 0});
		oVisual.m_vecNamedFrames.push_back({u"End" + std::u16string(wszRest), 0, 1});
	}
	for (uint32_t k = 0; k < 4; ++k) {
		oVisual.m_vecNamedFrames.push_back({awszKinds[k], k + 1, 1});
		UIElement oCaption = UIPlaced(u"XuiText", awszKinds[k], 0.0f, 0.0f, HUD_STATUS_WIDTH, HUD_KIND_HEIGHT);
		oCaption.m_oText = UIText{awszCaptions[k], HUD_CAPTION_COLOUR, HUD_KIND_TEXT_SIZE};
		oVisual.m_vecChildren.push_back(std::move(oCaption));
		UITimeline oShown{awszKinds[k], (1u << 16) | (uint32_t(Varen::XURXUIElementData::Prop_Opacity) << 8), {}};
		for (uint32_t f = 0; f <= 4; ++f) oShown.m_vecKeys.push_back({f, f == k + 1 ? 1.0f : 0.0f});
		oVisual.m_vecTimelines.push_back(std::move(oShown));
	}
	return oVisual;
}

// The named elements of an element's tree.
int HudNamedCount(const UIElement& a_rElement)
{
	int iCount = a_rElement.m_strId.empty() ? 0 : 1;
	for (const UIElement& rChild : a_rElement.m_vecChildren) iCount += HudNamedCount(rChild);
	return iCount;
}

// The parts as children of a_rParent, each at its number from a_iFirst on; a gap is one group
// holding the rest of the gap's numbers (an element holds fewer than 256 children).
void HudLayOut(UIElement& a_rParent, int a_iFirst, std::vector<std::pair<int, UIElement>> a_vecParts)
{
	int iNext = a_iFirst;
	for (auto& [iNumber, rPart] : a_vecParts) {
		if (iNext < iNumber) {
			UIElement oHolder = UISized(u"XuiGroup", u"Part" + UINumberText(iNext));
			for (++iNext; iNext < iNumber; ++iNext) oHolder.m_vecChildren.push_back(UISized(u"XuiGroup", u"Part" + UINumberText(iNext)));
			a_rParent.m_vecChildren.push_back(std::move(oHolder));
		}
		iNext += HudNamedCount(rPart);
		a_rParent.m_vecChildren.push_back(std::move(rPart));
	}
}

// A control dressed by a skin visual.
UIElement HudControl(std::u16string a_strId, const char16_t* a_wszVisual)
{
	UIElement oControl = UISized(u"XuiControl", std::move(a_strId));
	oControl.m_oControl = UIControl{{UIValue{Varen::XURXUIControlData::Prop_Visual, a_wszVisual, std::nullopt}}, {}};
	return oControl;
}

// A visual holding one rectangle, a_strBody, whose opacity the visual's ranges animate.
UIElement HudFadingVisual(std::u16string a_strId, std::u16string a_strBody, float a_fWidth, float a_fHeight,
                          uint32_t a_uiColour, std::vector<UINamedFrame> a_vecFrames,
                          std::vector<std::pair<uint32_t, float>> a_vecOpacity)
{
	UIElement oVisual = UISized(u"XuiVisual", std::move(a_strId));
	oVisual.m_fWidth = a_fWidth;
	oVisual.m_fHeight = a_fHeight;
	oVisual.m_vecChildren.push_back(UIRectangle(a_strBody, 0.0f, 0.0f, a_fWidth, a_fHeight, a_uiColour));
	oVisual.m_vecNamedFrames = std::move(a_vecFrames);
	oVisual.m_vecTimelines.push_back({std::move(a_strBody), (1u << 16) | (uint32_t(Varen::XURXUIElementData::Prop_Opacity) << 8),
	                                  std::move(a_vecOpacity)});
	return oVisual;
}

// One player's quarter of the split HUD at a_iFirst (its panel) to a_iFirst + 8: the tint, the
// running score, the threat marker, the Z-jump gauge, the score float, the player marker, the
// paint meter and the placing; a backdrop of the player's colour (unnamed, so it takes no id).
UIElement HudSplitPanel(int a_iFirst, float a_fX, uint32_t a_uiColour)
{
	const std::u16string strPanel = u"Panel" + UINumberText(a_iFirst);
	UIElement oPanel = HudClassScene(strPanel, u"APlomMultiPlayerHud", a_fX, 0.0f);
	oPanel.m_fWidth = HUD_2P_PANEL_WIDTH;
	oPanel.m_fHeight = HUD_2P_HEIGHT;
	oPanel.m_vecChildren.push_back(UIRectangle(u"", HUD_2P_BACKDROP_X, HUD_2P_BACKDROP_Y, HUD_2P_BACKDROP_WIDTH,
	                                           HUD_2P_BACKDROP_HEIGHT, a_uiColour));
	oPanel.m_vecChildren.push_back(UIRectangle(strPanel + u"Tint", HUD_2P_BACKDROP_X, HUD_2P_BACKDROP_Y - 50.0f, 40.0f,
	                                           40.0f, 0xFFFFFFFF));
	oPanel.m_vecChildren.push_back(HudBoxScene(strPanel + u"Score", u"APlomScoreHud", u"skin2HudScore", HUD_SCORE_BOX));
	oPanel.m_vecChildren.push_back(HudControl(u"Threat", u"skin2HudPlain"));
	oPanel.m_vecChildren.push_back(HudControl(strPanel + u"ZJump", u"skin2HudPlain"));
	oPanel.m_vecChildren.push_back(HudDressedScene(strPanel + u"Float", u"APlomScoreFloatHud", u"skin2HudPlain", 0.0f, 0.0f));
	oPanel.m_vecChildren.push_back(HudControl(u"PlayerMarker", u"skin2HudPlain"));
	oPanel.m_vecChildren.push_back(
	    HudDressedScene(strPanel + u"Size", u"APlomSizeHud", u"skin2HudSizeMeter", HUD_2P_BACKDROP_X + 440.0f, 880.0f));
	UIElement oPlacing = HudDressedScene(strPanel + u"Placing", u"APlomPlacingHud", u"skin2HudPlacing", 60.0f, 100.0f);
	oPlacing.m_fWidth = HUD_PLACING_WIDTH;
	oPlacing.m_fHeight = HUD_PLACING_HEIGHT;
	oPanel.m_vecChildren.push_back(std::move(oPlacing));
	return oPanel;
}

// The level timer (5): its fill gauge (6), and its bar (7) under the time, whose fill (8) widens
// from "SprintStart" to "End"; its time-up element (15).
UIElement HudTimerScene()
{
	const float fBarWidth = HUD_TIMER_BOX.m_fWidth - 2.0f * HUD_INSET;
	UIElement oBar = UIPlaced(u"XuiGroup", u"Bar", HUD_INSET, HUD_TIMER_BOX.m_fHeight - 8.0f, fBarWidth, 4.0f);
	oBar.m_vecChildren.push_back(UIRectangle(u"BarFill", 0.0f, 0.0f, fBarWidth, 4.0f, HUD_CAPTION_COLOUR));
	oBar.m_vecNamedFrames = {{u"SprintStart", 0, HUD_STOP}, {u"End", HUD_METER_FULL_FRAME, HUD_STOP}};
	oBar.m_vecTimelines = HudFillTimelines(u"BarFill", HUD_METER_FULL_FRAME, fBarWidth);
	UIElement oTimer = HudBoxScene(u"TimerHud", u"APlomTimerHud", u"skin2HudTimer", HUD_TIMER_BOX);
	HudLayOut(oTimer, 6, {{6, UISized(u"XuiGroup", u"Fill")}, {7, std::move(oBar)}, {15, UISized(u"XuiGroup", u"Timeup")}});
	return oTimer;
}

// The running score (159) and its bonus column (161 to 168), the first bonus just below the score.
UIElement HudScoreScene()
{
	UIElement oScore = HudBoxScene(u"ScoreHud", u"APlomScoreHud", u"skin2HudScore", HUD_SCORE_BOX);
	std::vector<std::pair<int, UIElement>> vecBonuses;
	for (int i = 0; i < HUD_BONUS_COUNT; ++i) {
		UIElement oBonus = HudControl(u"Bonus" + UINumberText(i + 1), u"skin2HudBonus");
		oBonus.m_oPosition = {{HUD_INSET, HUD_SCORE_BOX.m_fHeight + 4.0f}};
		oBonus.m_fWidth = HUD_BONUS_WIDTH;
		oBonus.m_fHeight = HUD_BONUS_HEIGHT;
		vecBonuses.push_back({161 + i, std::move(oBonus)});
	}
	HudLayOut(oScore, 160, std::move(vecBonuses));
	return oScore;
}

// Layout a_iCount of the challenge panel's counters ("ChallengePaint<n>"): a colour swatch
// "Paint<k>" and its number "PaintNumber<k>" each, in rows of three.
UIElement HudCounterLayout(int a_iCount)
{
	UIElement oLayout = UIPlaced(u"XuiGroup", u"ChallengePaint" + UINumberText(a_iCount), 0.0f, HUD_COUNTER_Y,
	                             HUD_STATUS_WIDTH, 2.0f * HUD_COUNTER_PITCH_Y);
	for (int k = 0; k < a_iCount; ++k) {
		const float fX = HUD_COUNTER_PITCH_X * float(k % HUD_COUNTERS_PER_ROW);
		const float fY = HUD_COUNTER_PITCH_Y * float(k / HUD_COUNTERS_PER_ROW);
		oLayout.m_vecChildren.push_back(
		    UIRectangle(u"Paint" + UINumberText(k + 1), fX, fY, HUD_COUNTER_SWATCH, HUD_COUNTER_SWATCH, 0xFFFFFFFFu));
		UIElement oNumber = HudControl(u"PaintNumber" + UINumberText(k + 1), u"skin2HudNumber");
		oNumber.m_oPosition = {{fX + HUD_COUNTER_SWATCH + 6.0f, fY}};
		oNumber.m_fWidth = HUD_COUNTER_NUMBER_WIDTH;
		oNumber.m_fHeight = HUD_COUNTER_SWATCH;
		oLayout.m_vecChildren.push_back(std::move(oNumber));
	}
	return oLayout;
}

// The challenge panel (69): the counters' group (70), whose frames "Paint1" to "Paint6" show the
// layout of that many counters alone ("None", "Combat" and "Race" none); the general counter
// (119) and the kind (157), its caption on the kind's frame.
UIElement HudChallengeStatusScene()
{
	UIElement oGroup = UIPlaced(u"XuiGroup", u"PaintGroup", 0.0f, 0.0f, HUD_STATUS_WIDTH, HUD_STATUS_BOX.m_fHeight);
	oGroup.m_vecNamedFrames.push_back({u"None", 0, HUD_STOP});
	for (uint32_t n = 1; n <= 6; ++n) oGroup.m_vecNamedFrames.push_back({u"Paint" + UINumberText(int(n)), n, HUD_STOP});
	oGroup.m_vecNamedFrames.push_back({u"Combat", 7, HUD_STOP});
	oGroup.m_vecNamedFrames.push_back({u"Race", 8, HUD_STOP});
	for (int n = 1; n <= 6; ++n) {
		oGroup.m_vecChildren.push_back(HudCounterLayout(n));
		UITimeline oShown{u"ChallengePaint" + UINumberText(n), HUD_CHILD_OPACITY, {}};
		for (uint32_t f = 0; f <= 8; ++f) oShown.m_vecKeys.push_back({f, f == uint32_t(n) ? 1.0f : 0.0f});
		oGroup.m_vecTimelines.push_back(std::move(oShown));
	}
	UIElement oGeneric = HudControl(u"GenericCounter", u"skin2HudNumber");
	oGeneric.m_oPosition = {{0.0f, HUD_GENERIC_Y}};
	oGeneric.m_fWidth = HUD_STATUS_WIDTH;
	oGeneric.m_fHeight = HUD_GENERIC_HEIGHT;
	UIElement oKind = HudControl(u"Kind", u"skin2HudChallengeKind");
	oKind.m_oPosition = {{0.0f, 0.0f}};
	oKind.m_fWidth = HUD_STATUS_WIDTH;
	oKind.m_fHeight = HUD_KIND_HEIGHT;

	UIElement oStatus = HudClassScene(u"ChallengeStatusHud", u"APlomChallengeStatusHud", HUD_STATUS_BOX.m_fX, HUD_STATUS_BOX.m_fY);
	oStatus.m_fWidth = HUD_STATUS_BOX.m_fWidth;
	oStatus.m_fHeight = HUD_STATUS_BOX.m_fHeight;
	HudLayOut(oStatus, 70, {{70, std::move(oGroup)}, {119, std::move(oGeneric)}, {157, std::move(oKind)}});
	return oStatus;
}

} // namespace

UIFile Hud2PSceneFile()
{
	UIElement oCountdown = HudControl(u"ReadySetGo", u"skin2HudCountdown");
	oCountdown.m_oPosition = {{HUD_COUNTDOWN_X, HUD_COUNTDOWN_Y}};
	oCountdown.m_fWidth = HUD_COUNTDOWN_WIDTH;
	oCountdown.m_fHeight = HUD_COUNTDOWN_HEIGHT;
	// The message the game writes into its label: the wearer's colour, or none left.
	UIElement oMessage = UIPlaced(u"XuiGroup", u"Message", HUD_MESSAGE_X, HUD_MESSAGE_Y, HUD_MESSAGE_WIDTH, HUD_MESSAGE_HEIGHT);
	oMessage.m_vecChildren.push_back(UITypedControl(u"XuiLabel", u"MessageText", 0.0f, 0.0f, HUD_MESSAGE_WIDTH, HUD_MESSAGE_HEIGHT));

	// Player 2's panel (on the right) comes first in the file: its parts take ids 1 to 9.
	std::vector<std::pair<int, UIElement>> vecParts;
	vecParts.push_back({1, HudSplitPanel(1, HUD_2P_PANEL_WIDTH, HUD_2P_PANEL_COLOURS[1])});
	vecParts.push_back({11, HudSplitPanel(11, 0.0f, HUD_2P_PANEL_COLOURS[0])});
	vecParts.push_back({23, HudBoxScene(u"TimerHud", u"APlomTimerHud", u"skin2HudTimer", HUD_TIMER_BOX)});
	vecParts.push_back({24, HudControl(u"Winner", u"skin2HudPlain")});
	vecParts.push_back({39, std::move(oCountdown)});
	vecParts.push_back({90, std::move(oMessage)});
	vecParts.push_back({92, UISized(u"XuiGroup", u"Wings")});

	UIElement oScene = UIClassScene(u"HUD_2P", u"APlomHud_2P", std::nullopt, 2.0f * HUD_2P_PANEL_WIDTH, HUD_2P_HEIGHT);
	HudLayOut(oScene, 1, std::move(vecParts));
	UIElement oCanvas = UISized(u"XuiCanvas", u"");
	oCanvas.m_fWidth = oScene.m_fWidth;
	oCanvas.m_fHeight = oScene.m_fHeight;
	oCanvas.m_vecChildren.push_back(std::move(oScene));
	return {UI_HUD_2P_SCENE_FILE, std::move(oCanvas)};
}

UIFile LifeLostSceneFile()
{
	UIElement oMarker = HudControl(u"Marker", u"skin2HudWipe");
	oMarker.m_fWidth = HUD_WIPE_SIZE;
	oMarker.m_fHeight = HUD_WIPE_SIZE;
	std::vector<std::pair<int, UIElement>> vecParts;
	vecParts.push_back({1, std::move(oMarker)});
	// Time left or up, and the lives left, above the middle of the screen.
	vecParts.push_back({4, UITypedControl(u"XuiLabel", u"Message", HUD_MESSAGE_X, HUD_LIFELOST_MESSAGE_Y, HUD_MESSAGE_WIDTH,
	                                      HUD_MESSAGE_HEIGHT)});
	vecParts.push_back({5, UITypedControl(u"XuiLabel", u"Lives", HUD_LIFELOST_LIVES_X, HUD_LIFELOST_MESSAGE_Y + HUD_MESSAGE_HEIGHT,
	                                      HUD_LIFELOST_LIVES_WIDTH, HUD_MESSAGE_HEIGHT)});
	vecParts.push_back({7, HudControl(u"ChallengeIndicator", u"skin2HudPlain")});

	UIElement oScene = UIClassScene(u"LifeLost", u"APlomLifeLostHud");
	HudLayOut(oScene, 1, std::move(vecParts));
	return UICanvasFile(UI_LIFELOST_SCENE_FILE, std::move(oScene));
}

UIFile HudSceneFile()
{
	std::vector<std::pair<int, UIElement>> vecMain;
	vecMain.push_back({5, HudTimerScene()});
	vecMain.push_back({25, HudBoxScene(u"GoalHud", u"APlomGoalHud", u"skin2HudGoal", HUD_GOAL_BOX)});
	// The challenge timer over the level timer, shown with the challenge panel: a challenge's time
	// and a sprint's, in whose levels the level timer is hidden. It takes a free id before the
	// panel's, so that the ids after it stay.
	vecMain.push_back({HUD_CHALLENGE_TIMER_ORDER, HudBoxScene(APlomTimerHud::CHALLENGE_TIMER_ID, u"APlomTimerHud", u"skin2HudTimer", HUD_TIMER_BOX)});
	vecMain.push_back({69, HudChallengeStatusScene()});
	UIElement oMain = UIPlaced(u"XuiGroup", u"Main", 0.0f, 0.0f, UI_CANVAS_WIDTH, UI_CANVAS_HEIGHT);
	HudLayOut(oMain, 2, std::move(vecMain));
	oMain.m_vecNamedFrames = {{u"EndChallengeToNormal", 0, HUD_STOP},
	                          {u"NormalToChallenge", 1},
	                          {u"EndNormalToChallenge", 1 + HUD_CHALLENGE_IN_FRAMES, HUD_STOP}};
	for (const char16_t* wszShown : {u"ChallengeStatusHud", APlomTimerHud::CHALLENGE_TIMER_ID})
		oMain.m_vecTimelines.push_back({wszShown, HUD_SCENE_OPACITY, {{0, 0.0f}, {1, 0.0f}, {1 + HUD_CHALLENGE_IN_FRAMES, 1.0f}}});

	std::vector<std::pair<int, UIElement>> vecParts;
	vecParts.push_back({1, std::move(oMain)});
	vecParts.push_back({159, HudScoreScene()});
	vecParts.push_back({170, HudBoxScene(u"SizeHud", u"APlomSizeHud", u"skin2HudSizeMeter", HUD_SIZE_BOX)});
	vecParts.push_back({204, HudBoxScene(u"LifeHud", u"APlomLifeHud", u"skin2HudLives", HUD_LIFE_BOX)});
	for (int i = 0; i < 4; ++i)
		vecParts.push_back({220 + i, HudBoxScene(u"ScoreFloat" + UINumberText(i), u"APlomScoreFloatHud", u"skin2HudScoreFloat",
		                                         {0.0f, 0.0f, HUD_FLOAT_WIDTH, HUD_FLOAT_HEIGHT})});
	vecParts.push_back({339, HudBoxScene(u"HelpHud", u"APlomHelpHud", u"skin2HudHelpPrompt", HUD_HELP_BOX)});

	UIElement oScene = UIClassScene(u"HUD", u"APlomHud");
	HudLayOut(oScene, 1, std::move(vecParts));
	return WithLandmarkTargetScene(UICanvasFile(UI_HUD_SCENE_FILE, std::move(oScene)));
}

UIFile WithHudSkinVisuals(UIFile a_oSkin)
{
	std::vector<UIElement>& rVisuals = a_oSkin.m_oRoot.m_vecChildren;
	rVisuals.push_back(HudSizeMeterVisual());
	rVisuals.push_back(UISized(u"XuiVisual", u"HudPlain"));
	rVisuals.push_back(HudNumberVisual(u"HudScore", HUD_SCORE_BOX, u"SCORE", UI_TEXT_LEFT));
	rVisuals.push_back(HudNumberVisual(u"HudTimer", HUD_TIMER_BOX, u"TIME", UI_TEXT_CENTRE));
	rVisuals.push_back(HudNumberVisual(u"HudGoal", HUD_GOAL_BOX, u"GOAL", UI_TEXT_RIGHT));
	rVisuals.push_back(HudNumberVisual(u"HudLives", HUD_LIFE_BOX, u"LIVES", UI_TEXT_RIGHT));
	rVisuals.push_back(HudBonusVisual());
	rVisuals.push_back(HudChallengeKindVisual());
	rVisuals.push_back(HudHelpPromptVisual());
	rVisuals.push_back(HudScoreFloatVisual());
	UIElement oPlacing = UISized(u"XuiVisual", u"HudPlacing", HUD_PLACING_WIDTH, HUD_PLACING_HEIGHT);
	oPlacing.m_vecChildren.push_back(HudValue(0.0f, 0.0f, HUD_PLACING_WIDTH, HUD_PLACING_HEIGHT, UI_TEXT_LEFT));
	rVisuals.push_back(std::move(oPlacing));
	// A counter's number, or the challenge's general count: the value alone.
	UIElement oNumber = UISized(u"XuiVisual", u"HudNumber", HUD_COUNTER_NUMBER_WIDTH, HUD_COUNTER_SWATCH);
	oNumber.m_vecChildren.push_back(HudValue(0.0f, 0.0f, HUD_COUNTER_NUMBER_WIDTH, HUD_COUNTER_SWATCH, UI_TEXT_LEFT));
	rVisuals.push_back(std::move(oNumber));
	// The countdown shows from its first frame to its last; its "Normal" rests hidden.
	rVisuals.push_back(HudFadingVisual(
	    u"HudCountdown", u"Count", HUD_COUNTDOWN_WIDTH, HUD_COUNTDOWN_HEIGHT, HUD_COUNTDOWN_COLOUR,
	    {{u"Normal", 0}, {u"EndNormal", 0, 1}, {u"ReadySetGo", 1}, {u"EndReadySetGo", HUD_COUNTDOWN_FRAMES, 1}},
	    {{0, 0.0f}, {1, 1.0f}, {HUD_COUNTDOWN_FRAMES - 1, 1.0f}, {HUD_COUNTDOWN_FRAMES, 0.0f}}));
	// The wipe closes (darkens) on "Hide" and opens on "Show".
	rVisuals.push_back(HudFadingVisual(
	    u"HudWipe", u"Wipe", HUD_WIPE_SIZE, HUD_WIPE_SIZE, 0xFF000000u,
	    {{u"Hide", 0}, {u"EndHide", HUD_WIPE_FRAMES, 1}, {u"Show", HUD_WIPE_FRAMES + 10}, {u"EndShow", 2 * HUD_WIPE_FRAMES + 10, 1}},
	    {{0, 0.0f}, {HUD_WIPE_FRAMES, 1.0f}, {HUD_WIPE_FRAMES + 10, 1.0f}, {2 * HUD_WIPE_FRAMES + 10, 0.0f}}));
	return a_oSkin;
}

} // namespace SampleData
