#pragma once
// Scene files of the score HUD, the floating score and the paint meter, written through the UI
// test driver, and the game around them: a game status over a scoring record, a player manager
// and a state controller whose current state is an in-game state.

#include <memory>
#include <string>
#include <vector>

#include "engine/Varen/TApplication.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/XURXUIElementData.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameController/AScoringProperties.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/XUI/APlomXUIClasses.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/ScorePropertiesWriter.h"

namespace HudMeterTest {

using UiTest::UiDriver;
using UiTest::UiFrame;
using UiTest::UiRect;
using VarenFormats::XURBlockSpec;

inline const std::string HUDMETER_FILE = "meters.xur";
// The score display time of the scoring record, seconds.
constexpr float HUDMETER_DISPLAY_TIME = 2.0f;
// The bonus controls' column: x, the first slot's y and each control's height.
constexpr float HUDMETER_BONUS_X = 40.0f;
constexpr float HUDMETER_BONUS_Y = 300.0f;
constexpr float HUDMETER_BONUS_HEIGHT = 40.0f;
// Frames of the meters' "Empty" and "Full".
constexpr uint32_t HUDMETER_EMPTY_FRAME = 6;
constexpr uint32_t HUDMETER_FULL_FRAME = 66;

// Each name and its "End" partner, six frames apart and stopping there, one range after another.
inline std::vector<UiFrame> HudMeterRanges(const std::vector<std::u16string>& a_rvecNames)
{
	std::vector<UiFrame> vecFrames;
	uint32_t uiFrame = 0;
	for (const std::u16string& rName : a_rvecNames) {
		vecFrames.push_back({rName, uiFrame, 0, u""});
		vecFrames.push_back({u"End" + rName, uiFrame + 6, 1, u""});
		uiFrame += 10;
	}
	return vecFrames;
}

// Named padding elements, so that the next named element takes load-order id a_iNext.
inline void HudMeterPad(UiDriver& a_rDriver, std::vector<XURBlockSpec>& a_rvecChildren, int& a_riNext, int a_iNext)
{
	for (; a_riNext < a_iNext; ++a_riNext)
		a_rvecChildren.push_back(a_rDriver.Element(u"XuiImage", u"Pad" + std::u16string(1, char16_t(u'a' + a_riNext % 26)),
		                                           {}, {UiDriver::Absent()}, {}, HUDMETER_FILE));
}

// A group of a skin or scene file whose timeline runs from "Empty" to "Full" over its first
// child's width.
inline XURBlockSpec HudMeterGauge(UiDriver& a_rDriver, const std::u16string& a_strId,
                                  std::vector<XURBlockSpec> a_vecChildren, const std::u16string& a_strControlled,
                                  const std::string& a_strFile)
{
	XURBlockSpec oGroup = a_rDriver.Element(u"XuiGroup", a_strId, {0.0f, 0.0f, 100.0f, 100.0f}, {UiDriver::Absent()},
	                                        std::move(a_vecChildren), a_strFile);
	for (const auto& [strName, uiFrame] : {std::pair{u"Empty", HUDMETER_EMPTY_FRAME}, std::pair{u"Full", HUDMETER_FULL_FRAME}}) {
		VarenFormats::XURNamedFrameSpec oFrame;
		oFrame.m_uiName = a_rDriver.S(strName, a_strFile);
		oFrame.m_uiFrame = uiFrame;
		oGroup.m_vecNamedFrames.push_back(oFrame);
	}
	VarenFormats::XURTimelineSpec oTimeline;
	oTimeline.m_uiControlled = a_rDriver.S(a_strControlled, a_strFile);
	oTimeline.m_vecProps.push_back({(1u << 16) | (Varen::XURXUIElementData::Prop_Width << 8), std::nullopt});
	for (uint32_t uiFrame : {0u, HUDMETER_FULL_FRAME + 6}) {
		VarenFormats::XURKeyframeSpec oKey;
		oKey.m_uiTime = uiFrame;
		oKey.m_oValues.Float(float(uiFrame));
		oTimeline.m_vecKeyframes.push_back(std::move(oKey));
	}
	oGroup.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
	return oGroup;
}

inline XURBlockSpec HudMeterFigure(UiDriver& a_rDriver, const std::u16string& a_strId, const std::string& a_strFile)
{
	return a_rDriver.Element(u"XuiFigure", a_strId, {0.0f, 0.0f, 20.0f, 20.0f}, {UiDriver::Absent()}, {}, a_strFile);
}

inline XURBlockSpec HudMeterScene(UiDriver& a_rDriver, const std::u16string& a_strId, const std::u16string& a_strClass,
                                  const std::u16string& a_strVisual, std::vector<XURBlockSpec> a_vecChildren)
{
	UiTest::UiControlProps oProps;
	oProps.m_strVisual = a_strVisual;
	oProps.m_strClassOverride = a_strClass;
	return a_rDriver.Control(u"XuiScene", a_strId, {0.0f, 0.0f, 400.0f, 200.0f}, oProps, {}, std::move(a_vecChildren),
	                         HUDMETER_FILE);
}

inline XURBlockSpec HudMeterControl(UiDriver& a_rDriver, const std::u16string& a_strId, const std::u16string& a_strVisual,
                                    const UiRect& a_rRect, std::vector<XURBlockSpec> a_vecChildren = {})
{
	UiTest::UiControlProps oProps;
	oProps.m_strVisual = a_strVisual;
	return a_rDriver.Control(u"XuiControl", a_strId, a_rRect, oProps, {}, std::move(a_vecChildren), HUDMETER_FILE);
}

// Scene "Score" (APlomScoreHud): bonus controls 161 to 168 in a column from the first slot and
// "ColourEnergy"; scene "ScoreBare" of the same class without either.
inline void AddHudMeterScoreScenes(UiDriver& a_rDriver)
{
	a_rDriver.AddSkinVisual(u"ScoreVisual", HudMeterRanges({u"Normal", u"PulseUp", u"PulseDown", u"PulseUpBad", u"PulseDownBad"}));
	a_rDriver.AddSkinVisual(u"BonusVisual", HudMeterRanges({u"Normal", u"Show", u"Accumulate"}));
	// The spin range loops.
	a_rDriver.AddSkinVisual(u"EnergyVisual", {{u"SpinUp", 0, 0, u""}, {u"EndSpinUp", 6, 2, u"SpinUp"}, {u"SpinDown", 10, 0, u""}, {u"EndSpinDown", 16, 1, u""},
	                                         {u"Normal", 20, 0, u""}, {u"EndNormal", 26, 1, u""}});
	std::vector<XURBlockSpec> vecChildren;
	int iNext = 1;
	HudMeterPad(a_rDriver, vecChildren, iNext, 161);
	for (int i = 0; i < 8; ++i, ++iNext)
		vecChildren.push_back(HudMeterControl(
		    a_rDriver, u"Bonus" + std::u16string(1, char16_t(u'0' + i)), u"BonusVisual",
		    {HUDMETER_BONUS_X, HUDMETER_BONUS_Y + float(i) * 50.0f, 80.0f, HUDMETER_BONUS_HEIGHT}));
	vecChildren.push_back(HudMeterControl(a_rDriver, u"ColourEnergy", u"EnergyVisual", {}));
	a_rDriver.AddScene(HudMeterScene(a_rDriver, u"Score", u"APlomScoreHud", u"ScoreVisual", std::move(vecChildren)),
	                   HUDMETER_FILE);
	a_rDriver.AddScene(HudMeterScene(a_rDriver, u"ScoreBare", u"APlomScoreHud", u"ScoreVisual", {}), HUDMETER_FILE);
}

// Scene "Float" (APlomScoreFloatHud), 100 x 40.
inline void AddHudMeterFloatScene(UiDriver& a_rDriver)
{
	a_rDriver.AddSkinVisual(u"FloatVisual", HudMeterRanges({u"Display", u"DisplayBad", u"TimePickup"}));
	UiTest::UiControlProps oProps;
	oProps.m_strVisual = u"FloatVisual";
	oProps.m_strClassOverride = u"APlomScoreFloatHud";
	a_rDriver.AddScene(a_rDriver.Control(u"XuiScene", u"Float", {0.0f, 0.0f, 100.0f, 40.0f}, oProps, {}, {}, HUDMETER_FILE),
	                   HUDMETER_FILE);
}

// Scene "Size" (APlomSizeHud): its visual holds "Plom", "RainbowPlom" and the meter
// "PlomPaintMeter" > "Plom1" > "top", "body"; the scene holds element 185, the text 189 and
// the control "LandmarkShake" > "ProgressBody" > "Paint". Scene "SizeBare" has none of them.
// Scene "Hud" (APlomHud) and a plain scene "Menu" to push over it.
inline void AddHudMeterSizeScenes(UiDriver& a_rDriver)
{
	const std::string& rSkin = UiTest::UI_SKIN_FILE;
	XURBlockSpec oInner = HudMeterGauge(a_rDriver, u"Plom1",
	                                    {HudMeterFigure(a_rDriver, u"top", rSkin), HudMeterFigure(a_rDriver, u"body", rSkin)},
	                                    u"top", rSkin);
	a_rDriver.AddSkinVisual(u"SizeVisual", HudMeterRanges({u"Normal", u"EvilPlom"}),
	                        {HudMeterFigure(a_rDriver, u"Plom", rSkin), HudMeterFigure(a_rDriver, u"RainbowPlom", rSkin),
	                         HudMeterGauge(a_rDriver, u"PlomPaintMeter", {oInner}, u"Plom1", rSkin)});
	a_rDriver.AddSkinVisual(u"LandmarkVisual", HudMeterRanges({u"Normal", u"MeterGrow", u"Paint", u"ExitLandmark"}));

	std::vector<XURBlockSpec> vecChildren;
	int iNext = 1;
	HudMeterPad(a_rDriver, vecChildren, iNext, 185);
	vecChildren.push_back(HudMeterFigure(a_rDriver, u"RainbowExtra", HUDMETER_FILE));
	++iNext;
	HudMeterPad(a_rDriver, vecChildren, iNext, 189);
	vecChildren.push_back(a_rDriver.Element(u"XuiText", u"RainbowCount", {}, {UiDriver::Absent()}, {}, HUDMETER_FILE));
	++iNext;
	XURBlockSpec oProgress = HudMeterGauge(a_rDriver, u"ProgressBody", {HudMeterFigure(a_rDriver, u"Paint", HUDMETER_FILE)},
	                                       u"Paint", HUDMETER_FILE);
	vecChildren.push_back(HudMeterControl(a_rDriver, u"LandmarkShake", u"LandmarkVisual", {}, {oProgress}));
	a_rDriver.AddScene(HudMeterScene(a_rDriver, u"Size", u"APlomSizeHud", u"SizeVisual", std::move(vecChildren)),
	                   HUDMETER_FILE);
	a_rDriver.AddScene(HudMeterScene(a_rDriver, u"SizeBare", u"APlomSizeHud", u"", {}), HUDMETER_FILE);
	a_rDriver.AddScene(HudMeterScene(a_rDriver, u"Hud", u"APlomHud", u"", {}), HUDMETER_FILE);
	a_rDriver.AddScene(a_rDriver.Scene(u"Menu", {}, u"", HUDMETER_FILE), HUDMETER_FILE);
}

// Scene "HudWithMeters" (APlomHud): element 24, the paint meter at 170 and four floating
// scores at 220 to 223, after AddHudMeterSizeScenes and AddHudMeterFloatScene.
inline void AddHudMeterMainHudScene(UiDriver& a_rDriver)
{
	std::vector<XURBlockSpec> vecChildren;
	int iNext = 1;
	HudMeterPad(a_rDriver, vecChildren, iNext, 24);
	vecChildren.push_back(HudMeterFigure(a_rDriver, u"SizeTint", HUDMETER_FILE));
	++iNext;
	HudMeterPad(a_rDriver, vecChildren, iNext, 170);
	vecChildren.push_back(HudMeterScene(a_rDriver, u"Size", u"APlomSizeHud", u"SizeVisual", {}));
	++iNext;
	HudMeterPad(a_rDriver, vecChildren, iNext, 220);
	for (int i = 0; i < 4; ++i, ++iNext)
		vecChildren.push_back(HudMeterScene(a_rDriver, u"Float", u"APlomScoreFloatHud", u"FloatVisual", {}));
	a_rDriver.AddScene(HudMeterScene(a_rDriver, u"HudWithMeters", u"APlomHud", u"", std::move(vecChildren)),
	                   HUDMETER_FILE);
}

// An in-game state reduced to being current.
class HudMeterInGameState : public AInGameState
{
public:
	void OnInsertion() override {}
	void OnRemoval() override {}
	void OnActivate() override {}
	void OnDeactivate() override {}
};

// The game the meters read: a status over a scoring record whose score display time is
// HUDMETER_DISPLAY_TIME, a player manager of a_iPlayers players and, with a_bInGame, a state
// controller whose current state is in game. Declare it after the UI driver.
class HudMeterGame
{
public:
	explicit HudMeterGame(TINT a_iPlayers, TBOOL a_bInGame = TTRUE)
	{
		{
			// The containers stand in for every file while they live: only as long as the record loads.
			GameTest::ContainerFiles oFiles;
			VarenFormats::RecordImage oImage;
			VarenFormats::ScorePropertiesSpec oSpec = VarenFormats::DefaultScoreProperties();
			oSpec.SetFloat(VarenFormats::ScorePropertiesSpec::FIELD_ComboTime, HUDMETER_DISPLAY_TIME);
			VarenFormats::WriteScoreProperties(oImage, oSpec);
			oFiles.Add(AScoringProperties::FILE_NAME, oImage);
			m_pStatus = std::make_unique<AGameStatus>();
		}
		m_oPlayers.SetNumPlayers(a_iPlayers);
		if (!a_bInGame) return;
		m_pController = new AGameStateController(&m_oApplication);
		m_pController->Create();
		m_pController->PushState(new HudMeterInGameState);
	}
	~HudMeterGame()
	{
		if (m_pController != nullptr) {
			m_pController->ResetToBase();
			m_pController->Destroy();
			delete m_pController;
		}
	}

	AGameStatus& Status() { return *m_pStatus; }
	TINT Points(TINT a_iPlayer = 0) { return m_pStatus->GetLevelData().GetPoints(a_iPlayer); }
	void AddPoints(TINT a_iPoints, TINT a_iPlayer = 0) { m_pStatus->GetLevelData().AddScoreDirect(a_iPlayer, a_iPoints); }

private:
	std::unique_ptr<AGameStatus> m_pStatus;
	APlayerManager m_oPlayers;
	Varen::TApplication m_oApplication;
	AGameStateController* m_pController = nullptr;
};

// The scene of that id created from the meters' file (under the root canvas, not pushed), as
// its class; null when it is not one.
template <class T>
T* CreateHudMeterScene(const std::u16string& a_strId)
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	Varen::TXUIScene* pScene = pXUI->CreateScene(pXUI->FindResource(HUDMETER_FILE.c_str()), a_strId.c_str(), TFALSE);
	return pScene != nullptr && pScene->IsA(&TGetClass(T)) ? static_cast<T*>(pScene) : nullptr;
}

} // namespace HudMeterTest
