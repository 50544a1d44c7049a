#pragma once
// Scene files of the split-screen HUDs, written through the UI test driver into the meters'
// file: a player's quarter "MpPanel" with its two markers, a placing scene, a leader board and
// the split HUD scenes of two, three and four players built from their load-order id tables.
// Also the recording neighbours of these scenes and a game status whose players are tokens.

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/T2Locale/T2Locale.h"
#include "game/GameController/AGameStatusNeighbours.h"
#include "game/XUI/InGame/HUD/AMultiPlayerHudNeighbours.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/VRBBuilder.h"
#include "tests/game/XUI/HudMeterTestScenes.h"

namespace MultiPlayerHudTest {

using namespace HudMeterTest;

// The markers' parent in "MpPanel", and the markers' sizes.
constexpr float MPHUD_PARENT_X = 100.0f;
constexpr float MPHUD_PARENT_Y = 50.0f;
constexpr float MPHUD_THREAT_W = 40.0f;
constexpr float MPHUD_THREAT_H = 20.0f;
constexpr float MPHUD_MARKER_W = 30.0f;
constexpr float MPHUD_MARKER_H = 30.0f;
// Frames of the split scenes' "Player1Win" to "Player4Win": 100, 110, 120, 130.
constexpr uint32_t MPHUD_WIN_FRAME = 100;

// One part of a scene at its load-order id, with its children.
struct MpHudPart
{
	int m_iId;
	std::function<XURBlockSpec(std::vector<XURBlockSpec>)> m_fnMake;
	std::vector<MpHudPart> m_vecChildren;
};

// The parts in id order, padded so that each takes its id.
inline std::vector<XURBlockSpec> MpHudBuild(UiDriver& a_rDriver, std::vector<MpHudPart> a_vecParts, int& a_riNext)
{
	std::sort(a_vecParts.begin(), a_vecParts.end(),
	          [](const MpHudPart& a_rA, const MpHudPart& a_rB) { return a_rA.m_iId < a_rB.m_iId; });
	std::vector<XURBlockSpec> vecBlocks;
	for (MpHudPart& rPart : a_vecParts) {
		HudMeterPad(a_rDriver, vecBlocks, a_riNext, rPart.m_iId);
		a_riNext = rPart.m_iId + 1;
		std::vector<XURBlockSpec> vecChildren = MpHudBuild(a_rDriver, rPart.m_vecChildren, a_riNext);
		vecBlocks.push_back(rPart.m_fnMake(std::move(vecChildren)));
	}
	return vecBlocks;
}

inline std::u16string MpHudName(const char16_t* a_wszBase, int a_iId)
{
	std::string strId = std::to_string(a_iId);
	return a_wszBase + std::u16string(strId.begin(), strId.end());
}

// The load-order ids of a split HUD scene, as its scene file places them.
struct MpHudIds
{
	const char16_t* m_wszScene;
	const char16_t* m_wszClass;
	int m_iPlayers;
	int m_iTimer;
	// Panel, score, tint, size, placing, score float.
	int m_aaiPanels[4][6];
	int m_aiZJump[4];
	int m_iReadySetGo;
	int m_iWinner;
	int m_iMessage;
	int m_iMessageText;
	int m_iWings;
};

inline const MpHudIds kMpHudIds[] = {
    {u"HUD_2P", u"APlomHud_2P", 2, 23, {{11, 13, 12, 18, 19, 16}, {1, 3, 2, 8, 9, 6}}, {15, 5}, 39, 24, 90, 91, 92},
    {u"HUD_3P", u"APlomHud_3P", 3, 51, {{38, 40, 39, 45, 46, 43}, {28, 30, 29, 35, 36, 33}, {18, 20, 19, 25, 26, 23}},
     {42, 32, 22}, 67, 52, 118, 119, 120},
    {u"HUD_4P", u"APlomHud_4P", 4, 44,
     {{31, 33, 32, 38, 39, 36}, {21, 23, 22, 28, 29, 26}, {11, 13, 12, 18, 19, 16}, {1, 3, 2, 8, 9, 6}},
     {35, 25, 15, 5}, 60, 45, 111, 112, 113},
};

inline void AddMpHudSplitScene(UiDriver& a_rDriver, const MpHudIds& a_rIds)
{
	auto Leaf = [&](int a_iId, std::function<XURBlockSpec()> a_fnMake) {
		return MpHudPart{a_iId, [a_fnMake](std::vector<XURBlockSpec>) { return a_fnMake(); }, {}};
	};
	auto Scene = [&](int a_iId, const char16_t* a_wszClass, const char16_t* a_wszVisual) {
		return Leaf(a_iId, [&a_rDriver, a_iId, a_wszClass, a_wszVisual] {
			return HudMeterScene(a_rDriver, MpHudName(u"Part", a_iId), a_wszClass, a_wszVisual, {});
		});
	};
	auto Control = [&](int a_iId, const char16_t* a_wszVisual) {
		return Leaf(a_iId, [&a_rDriver, a_iId, a_wszVisual] {
			return HudMeterControl(a_rDriver, MpHudName(u"Part", a_iId), a_wszVisual, {});
		});
	};
	auto Figure = [&](int a_iId) {
		return Leaf(a_iId, [&a_rDriver, a_iId] { return HudMeterFigure(a_rDriver, MpHudName(u"Part", a_iId), HUDMETER_FILE); });
	};
	std::vector<MpHudPart> vecParts;
	for (int i = 0; i < a_rIds.m_iPlayers; ++i) {
		const int* pIds = a_rIds.m_aaiPanels[i];
		MpHudPart oPanel{pIds[0],
		                 [&a_rDriver, iId = pIds[0]](std::vector<XURBlockSpec> a_vecChildren) {
			                 return HudMeterScene(a_rDriver, MpHudName(u"Part", iId), u"APlomMultiPlayerHud", u"",
			                                      std::move(a_vecChildren));
		                 },
		                 {Scene(pIds[1], u"APlomScoreHud", u"ScoreVisual"), Figure(pIds[2]),
		                  Scene(pIds[3], u"APlomSizeHud", u"SizeVisual"), Scene(pIds[4], u"APlomPlacingHud", u""),
		                  Scene(pIds[5], u"APlomScoreFloatHud", u"FloatVisual"), Control(a_rIds.m_aiZJump[i], u"")}};
		vecParts.push_back(std::move(oPanel));
	}
	vecParts.push_back(Scene(a_rIds.m_iTimer, u"APlomTimerHud", u""));
	vecParts.push_back(Control(a_rIds.m_iReadySetGo, u"MpHudCountdown"));
	vecParts.push_back(Control(a_rIds.m_iWinner, u"MpHudWinner"));
	vecParts.push_back(MpHudPart{a_rIds.m_iMessage,
	                             [&a_rDriver, iId = a_rIds.m_iMessage](std::vector<XURBlockSpec> a_vecChildren) {
		                             return a_rDriver.Element(u"XuiGroup", MpHudName(u"Part", iId), {}, {UiDriver::Absent()},
		                                                      std::move(a_vecChildren), HUDMETER_FILE);
	                             },
	                             {Leaf(a_rIds.m_iMessageText, [&a_rDriver, iId = a_rIds.m_iMessageText] {
		                              return a_rDriver.Element(u"XuiText", MpHudName(u"Part", iId), {},
		                                                       {UiDriver::Absent()}, {}, HUDMETER_FILE);
	                              })}});
	vecParts.push_back(Figure(a_rIds.m_iWings));
	int iNext = 1;
	XURBlockSpec oScene =
	    HudMeterScene(a_rDriver, a_rIds.m_wszScene, a_rIds.m_wszClass, u"", MpHudBuild(a_rDriver, vecParts, iNext));
	for (int i = 0; i < 4; ++i) {
		VarenFormats::XURNamedFrameSpec oFrame;
		oFrame.m_uiName = a_rDriver.S(MpHudName(u"Player", i + 1) + u"Win", HUDMETER_FILE);
		oFrame.m_uiFrame = MPHUD_WIN_FRAME + 10 * uint32_t(i);
		oFrame.m_uiCommand = 1;
		oScene.m_vecNamedFrames.push_back(oFrame);
	}
	// The scene's timeline spans its named frames over the wings' width.
	VarenFormats::XURTimelineSpec oTimeline;
	oTimeline.m_uiControlled = a_rDriver.S(MpHudName(u"Part", a_rIds.m_iWings), HUDMETER_FILE);
	oTimeline.m_vecProps.push_back({(1u << 16) | (Varen::XURXUIElementData::Prop_Width << 8), std::nullopt});
	for (uint32_t uiFrame : {0u, MPHUD_WIN_FRAME + 40}) {
		VarenFormats::XURKeyframeSpec oKey;
		oKey.m_uiTime = uiFrame;
		oKey.m_oValues.Float(float(uiFrame));
		oTimeline.m_vecKeyframes.push_back(std::move(oKey));
	}
	oScene.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
	a_rDriver.AddScene(oScene, HUDMETER_FILE);
}

// Every scene of the split-screen HUDs and the meters they hold.
inline void AddMpHudScenes(UiDriver& a_rDriver)
{
	AddHudMeterScoreScenes(a_rDriver);
	AddHudMeterFloatScene(a_rDriver);
	AddHudMeterSizeScenes(a_rDriver);
	a_rDriver.AddSkinVisual(u"MpHudThreat", HudMeterRanges({u"Targeted", u"StopTargeted"}));
	a_rDriver.AddSkinVisual(u"MpHudMarker", HudMeterRanges({u"Display", u"Hide"}));
	a_rDriver.AddSkinVisual(u"MpHudCountdown", HudMeterRanges({u"ReadySetGo", u"Normal"}));
	a_rDriver.AddSkinVisual(u"MpHudWinner", HudMeterRanges({u"Winner"}));

	XURBlockSpec oMarkers = a_rDriver.Element(
	    u"XuiGroup", u"Markers", {MPHUD_PARENT_X, MPHUD_PARENT_Y, 300.0f, 150.0f}, {UiDriver::Absent()},
	    {HudMeterControl(a_rDriver, u"Threat", u"MpHudThreat", {0.0f, 0.0f, MPHUD_THREAT_W, MPHUD_THREAT_H}),
	     HudMeterControl(a_rDriver, u"PlayerMarker", u"MpHudMarker", {0.0f, 0.0f, MPHUD_MARKER_W, MPHUD_MARKER_H})},
	    HUDMETER_FILE);
	a_rDriver.AddScene(HudMeterScene(a_rDriver, u"MpPanel", u"APlomMultiPlayerHud", u"", {oMarkers}), HUDMETER_FILE);
	a_rDriver.AddScene(HudMeterScene(a_rDriver, u"MpPanelBare", u"APlomMultiPlayerHud", u"", {}), HUDMETER_FILE);
	// A plain scene whose visual carries the wings' range, 30 frames long.
	a_rDriver.AddSkinVisual(u"MpHudWings", {{u"wingstart", 0, 0, u""}, {u"wingend", 30, 1, u""}});
	a_rDriver.AddScene(HudMeterScene(a_rDriver, u"MpWingHolder", u"", u"MpHudWings", {}), HUDMETER_FILE);
	a_rDriver.AddSkinVisual(u"MpHudPlacing", HudMeterRanges({u"Normal"}),
	                        {a_rDriver.Element(u"XuiTextPresenter", u"Text", {}, {UiDriver::Absent()}, {}, UiTest::UI_SKIN_FILE)});
	a_rDriver.AddScene(HudMeterScene(a_rDriver, u"MpPlacing", u"APlomPlacingHud", u"MpHudPlacing", {}), HUDMETER_FILE);

	// The leader board: rank controls 9-11, player controls 12-14, score controls 15-17.
	std::vector<XURBlockSpec> vecBoard;
	int iNext = 1;
	HudMeterPad(a_rDriver, vecBoard, iNext, 9);
	for (; iNext <= 17; ++iNext) vecBoard.push_back(HudMeterControl(a_rDriver, MpHudName(u"Label", iNext), u"", {}));
	a_rDriver.AddScene(HudMeterScene(a_rDriver, u"MpBoard", u"APlomLeaderBoardHud", u"", std::move(vecBoard)), HUDMETER_FILE);
	for (const MpHudIds& rIds : kMpHudIds) AddMpHudSplitScene(a_rDriver, rIds);
}

// Records what the scenes ask and answers with what a test sets; installed while it lives.
class MpHudRecordingNeighbours : public AMultiPlayerHudNeighbours
{
public:
	MpHudRecordingNeighbours() { m_pPrevious = Install(this); }
	~MpHudRecordingNeighbours() override { Install(m_pPrevious); }

	TBOOL IsTargetedByOtherPlayer(TINT a_iPlayer) override { return m_setTargeted.count(a_iPlayer) != 0; }
	TBOOL GetHeroScreenPoint(TINT, TFLOAT& a_rfX, TFLOAT& a_rfY) override
	{
		a_rfX = m_fX;
		a_rfY = m_fY;
		return TTRUE;
	}
	// Display pixels are canvas units.
	void ScreenToCanvas(TFLOAT&, TFLOAT&) override {}
	void SetZJumpGauge(TINT a_iPlayer, Varen::TXUIElement* a_pGauge) override { m_vecGauges.push_back({a_iPlayer, a_pGauge}); }
	void SetZJumpOffsetX(TINT a_iPlayer, TFLOAT) override { m_setOffsetPlayers.insert(a_iPlayer); }
	TBOOL IsWidescreen() override { return m_bWidescreen; }
	void IgnorePlayerInput() override { ++m_iIgnores; }
	void StopIgnoringPlayerInput() override { ++m_iStops; }
	void ResumeMusic() override { ++m_iMusicResumes; }
	void PlaySoundFor(TINT a_iGroup, TINT a_iSound, const TCHAR*) override { m_vecSounds.push_back({a_iGroup, a_iSound}); }

	std::set<TINT> m_setTargeted;
	TFLOAT m_fX = 0.0f;
	TFLOAT m_fY = 0.0f;
	TBOOL m_bWidescreen = TTRUE;
	std::vector<std::pair<TINT, Varen::TXUIElement*>> m_vecGauges;
	std::set<TINT> m_setOffsetPlayers;
	TINT m_iIgnores = 0;
	TINT m_iStops = 0;
	TINT m_iMusicResumes = 0;
	std::vector<std::pair<TINT, TINT>> m_vecSounds;

private:
	AMultiPlayerHudNeighbours* m_pPrevious = nullptr;
};

// Token heroes for the ranks; nothing of theirs is shown.
class MpHudRankPlayers : public AGameStatusNeighbours
{
public:
	explicit MpHudRankPlayers(TINT a_iPlayers) : m_iPlayers(a_iPlayers) { m_pPrevious = Install(this); }
	~MpHudRankPlayers() override { Install(m_pPrevious); }

	TINT GetNumPlayers() override { return m_iPlayers; }
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override
	{
		return a_iPlayer >= 0 && a_iPlayer < m_iPlayers ? reinterpret_cast<APlomEntity*>(&m_aHeroes[a_iPlayer]) : nullptr;
	}
	void SetLeaderMarkerVisible(APlomEntity*, TBOOL) override {}
	TINT GetHeroColour(APlomEntity*) override { return 1; }
	void ResetHeroTag(APlomEntity*) override {}
	void ShowLocaleMessage(TINT) override {}

private:
	TINT m_iPlayers;
	char m_aHeroes[4] = {};
	AGameStatusNeighbours* m_pPrevious = nullptr;
};

// A language whose text i is "s<i>", loaded from a file of the UI driver's memory file system into a static buffer (below
// 4 GiB, where the container's 32-bit addresses reach it).
constexpr uint32_t MPHUD_LOCALE_BUFFER_SIZE = 32768;
constexpr uint32_t MPHUD_LOCALE_STRINGS = 300;
alignas(16) inline uint8_t s_aMpHudLocaleBuffer[MPHUD_LOCALE_BUFFER_SIZE];

class MpHudLocale : public Varen::T2Locale
{
public:
	MpHudLocale() : T2Locale(1, MPHUD_LOCALE_BUFFER_SIZE, s_aMpHudLocaleBuffer)
	{
		VarenFormats::VRBBuilder oVRB;
		int iSection = oVRB.AddSection();
		uint32_t uiTable = oVRB.AppendWord(iSection, MPHUD_LOCALE_STRINGS);
		uint32_t uiArrayField = oVRB.AppendWord(iSection, 0);
		uint32_t uiArray = oVRB.AppendZeros(iSection, MPHUD_LOCALE_STRINGS * 4);
		oVRB.Pointer(iSection, uiArrayField, iSection, uiArray);
		for (uint32_t i = 0; i < MPHUD_LOCALE_STRINGS; i++) {
			std::string strText = "s" + std::to_string(i);
			std::u16string strWide(strText.begin(), strText.end());
			uint32_t uiText = oVRB.Append(iSection, strWide.c_str(), (strWide.size() + 1) * sizeof(char16_t));
			oVRB.Pointer(iSection, uiArray + 4 * i, iSection, uiText);
		}
		oVRB.Symbol("LocaleStrings", iSection, uiTable);
		// The UI driver's memory file system, mounted while it lives.
		Varen::TFileSystem* pSystem = Varen::TFileManager::GetSingleton()->FindFileSystem("mem");
		if (pSystem == nullptr) return;
		static_cast<VarenFormatsTest::MemoryFileSystem*>(pSystem)->Bytes("mphud_strings.vrb") = oVRB.Finish();
		SetLanguage(0);
	}
	const TCHAR* GetLanguageFilename(TINT) override { return "mem:mphud_strings.vrb"; }
};

} // namespace MultiPlayerHudTest
