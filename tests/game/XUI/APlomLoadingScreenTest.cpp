// The loading screen over scene files written through the UI driver: the layer count, order and
// hint texts of each kind of level and the default arrangement for levels the tables do not
// hold; revealing a story level's layers in order and then cycling; the character buttons of a
// sprint; the input delays; "Continue" from the loading state's wait-for-OK stage and the closing
// fade; the platform prompts (visuals included) and the indicator of the CJK languages.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/Input/TInputDevice.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUIElementData.h"
#include "game/App/ALevelInformation.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/Locale/ALocaleManager.h"
#include "game/XUI/APlomXUIClasses.h"
#include "game/XUI/InGame/APlomLoadingScreen.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/XUI/HudLivesTestScenes.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/VRBBuilder.h"

using namespace Varen;
using HudLivesTest::TextOf;
using UiTest::UiControlProps;
using UiTest::UiDriver;

namespace {

const std::string kLoadingScreenFile = "loading.xur";
// The story scene has as many layers as the longest story level; the sprint scene four layers
// and the character buttons.
constexpr int kLoadingScreenStoryLayers = 11;
// Long enough that showing the scene does not reach the intro's end.
constexpr int kLoadingScreenIntroFrames = 30;

// Text i of the test language is "s<i>"; every language reads the same table.
constexpr uint32_t kLoadingScreenStrings = 2048;
// The section built below takes 8 bytes for the table head, 2048 * 4 = 8192 for the pointers and
// 24176 for the padded texts, 32376 in all, which leaves ample room. Raising the number of strings
// means checking this again.
constexpr uint32_t kLoadingScreenLocaleSize = 65536;
alignas(16) uint8_t s_aLoadingScreenLocaleBuffer[kLoadingScreenLocaleSize];

// Builds a string table in memory and serves it as the file of each language. The "mem" file
// system must already exist when this is constructed, which is why the world creates the locale
// only after the driver has loaded.
class LoadingScreenLocale : public T2Locale
{
public:
	LoadingScreenLocale() : T2Locale(1, kLoadingScreenLocaleSize, s_aLoadingScreenLocaleBuffer)
	{
		VarenFormats::VRBBuilder oVRB;
		const int iSection = oVRB.AddSection();
		// The table is a count followed by a pointer to an array with one text pointer for each
		// entry. The pointer field and the array are first written as zeros, and Pointer fills
		// them in once the offsets of their targets are known.
		const uint32_t uiTable = oVRB.AppendWord(iSection, kLoadingScreenStrings);
		const uint32_t uiArrayField = oVRB.AppendWord(iSection, 0);
		const uint32_t uiArray = oVRB.AppendZeros(iSection, kLoadingScreenStrings * 4);
		oVRB.Pointer(iSection, uiArrayField, iSection, uiArray);
		for (uint32_t i = 0; i < kLoadingScreenStrings; i++) {
			const std::string strText = "s" + std::to_string(i);
			// Widening character by character is enough, as the texts hold only the letter s and
			// digits.
			const std::u16string strWide(strText.begin(), strText.end());
			const uint32_t uiText = oVRB.Append(iSection, strWide.c_str(), (strWide.size() + 1) * sizeof(char16_t));
			// Pads each text to a multiple of four bytes. "s7" with its terminator is 6 bytes and
			// gets 2 more; "s42" is 8 bytes and gets none.
			oVRB.AppendZeros(iSection, (4 - (strWide.size() + 1) * sizeof(char16_t) % 4) % 4);
			oVRB.Pointer(iSection, uiArray + 4 * i, iSection, uiText);
		}
		oVRB.Symbol("LocaleStrings", iSection, uiTable);
		TFileSystem* pSystem = TFileManager::GetSingleton()->FindFileSystem("mem");
		// Without the memory file system there is nowhere to put the table, so no language is set
		// and the checks on hint texts fail.
		if (pSystem == nullptr) return;
		static_cast<VarenFormatsTest::MemoryFileSystem*>(pSystem)->Bytes("loadingscreen_strings.vrb") = oVRB.Finish();
		// Comes last because the bytes must be in place before the language's file is asked for.
		// The call already uses the override below, as the object under construction is of this
		// class.
		SetLanguage(LOCALE_LANG_US);
	}
	const TCHAR* GetLanguageFilename(TINT) override { return "mem:loadingscreen_strings.vrb"; }
};

// The level-loading state, inserted without loading anything; the test sets its stage.
class LoadingScreenTestLoad : public ALoadLevelState
{
public:
	// The overrides replace the insertion, removal and update of the real state with nothing, so
	// the stage changes only when the test or the screen changes it.
	void OnInsertion() override {}
	void OnRemoval() override {}
	TINT OnUpdate(TFLOAT) override { return 0; }
};

// Some other state in front.
class LoadingScreenOtherState : public AGameState
{
};

// The cases fill this by position, so the order of the fields matters: {false, false, -1, -1, 8}
// is story level 8. An empty {} is a single-player level with no sprint, game type or story index.
struct LoadingScreenLevel
{
	bool m_bSprint = false;
	bool m_bMultiplayer = false;
	int m_iSprint = -1;
	int m_iGameType = -1;
	int m_iStoryLevel = -1;
	int m_iMode = AGameStatus::Mode_Normal;
};

std::u16string LoadingScreenNumber(int a_iValue)
{
	const std::string str = std::to_string(a_iValue);
	return std::u16string(str.begin(), str.end());
}

// Everything a loading screen reads, held together for the fixture: scene files, locale, players,
// game status and state controller. A test sets the level with Open, which shows the screen, and
// then drives it with ticks and presses.
class LoadingScreenWorld
{
public:
	LoadingScreenWorld()
	{
		APlomXUIClasses::Register();
		// The scenes and skin visuals have to be written before Load reads them; the locale comes
		// after it because it stores its table in the "mem" file system.
		WriteFiles();
		EXPECT_TRUE(m_oDriver.Load());
		m_pLocale = std::make_unique<LoadingScreenLocale>();
		// The status keeps only a pointer to the properties. SetLevel later changes the same
		// object, so the pointer is set just once.
		m_oStatus.GetLevelData().m_pLevelProps = &m_oProps;
		m_oPlayers.SetNumPlayers(1);
	}
	~LoadingScreenWorld()
	{
		// The properties are declared after the status and are destroyed before it, so the pointer
		// is cleared while both still exist.
		m_oStatus.GetLevelData().m_pLevelProps = nullptr;
		// The active device type is shared by the whole process; the value taken at construction
		// is put back for the tests that follow.
		TInputDevice::SetActiveDeviceType(m_iDeviceType);
	}

	void SetLevel(const LoadingScreenLevel& a_rLevel)
	{
		// SetLevel writes all six inputs each time, so nothing of a previous case in the same test
		// carries over to the next screen.
		m_oProps.m_sprintLevel = a_rLevel.m_bSprint ? 1 : 0;
		m_oStatus.GetLevelData().m_bMultiplayer = a_rLevel.m_bMultiplayer;
		m_oStatus.SetSprintLevel(a_rLevel.m_iSprint);
		m_oStatus.SetMultiPlayerGameType(a_rLevel.m_iGameType);
		m_oStatus.SetSPLevel(a_rLevel.m_iStoryLevel);
		m_oStatus.SetLevelMode(a_rLevel.m_iMode);
	}

	// The loading state in front at a_iStage.
	LoadingScreenTestLoad* PushLoad(int a_iStage)
	{
		LoadingScreenTestLoad* pLoad = new LoadingScreenTestLoad;
		EXPECT_TRUE(m_oController->PushState(pLoad));
		pLoad->SetState(a_iStage);
		return pLoad;
	}

	// The screen of the level shown from the story or the sprint scene.
	APlomLoadingScreen* Open(const LoadingScreenLevel& a_rLevel, bool a_bSprintScene)
	{
		// Must come before Show: the screen chooses its layers, order and hints from the game
		// status while the scene is being opened.
		SetLevel(a_rLevel);
		TXUIScene* pScene = m_oDriver.Show(a_bSprintScene ? u"Sprint" : u"Story", kLoadingScreenFile);
		// The type is checked before the cast. If the scene's class override did not take effect
		// this gives nullptr, and the caller's ASSERT_NE reports it.
		return pScene != nullptr && pScene->IsA(&TGetClass(APlomLoadingScreen)) ? static_cast<APlomLoadingScreen*>(pScene)
		                                                                        : nullptr;
	}

	// The hint of each layer, by layer index.
	static std::vector<std::u16string> Hints(APlomLoadingScreen* a_pScreen)
	{
		std::vector<std::u16string> vecHints;
		for (int i = 0; i < a_pScreen->GetNumLayers(); ++i) vecHints.push_back(TextOf(a_pScreen->GetSpeechBubble(i)));
		return vecHints;
	}
	static std::vector<std::u16string> HintRange(int a_iFirst, int a_iCount)
	{
		std::vector<std::u16string> vecHints;
		// HintRange(830, 4) gives s830, s831, s832 and s833.
		for (int i = 0; i < a_iCount; ++i) vecHints.push_back(u"s" + LoadingScreenNumber(a_iFirst + i));
		return vecHints;
	}
	// Layers whose bubble's visual is visible.
	static std::vector<int> ShownBubbles(APlomLoadingScreen* a_pScreen)
	{
		std::vector<int> vecShown;
		for (int i = 0; i < a_pScreen->GetNumLayers(); ++i) {
			TXUIControl* pBubble = a_pScreen->GetSpeechBubble(i);
			// Looks at the bubble's visual and not at the bubble control itself. Layers that lack
			// a bubble or a visual count as not shown.
			if (pBubble != nullptr && pBubble->GetVisual() != nullptr && pBubble->GetVisual()->IsVisible())
				vecShown.push_back(i);
		}
		return vecShown;
	}
	// Layers whose button is enabled.
	static std::vector<int> LiveButtons(APlomLoadingScreen* a_pScreen)
	{
		std::vector<int> vecLive;
		for (int i = 0; i < a_pScreen->GetNumLayers(); ++i)
			if (a_pScreen->GetButton(i) != nullptr && a_pScreen->GetButton(i)->IsEnabled()) vecLive.push_back(i);
		return vecLive;
	}
	// The layer's timeline runs and has not reached "EndIntro" yet.
	static bool IntroPlaying(APlomLoadingScreen* a_pScreen, int a_iLayer)
	{
		TXUIControl* pLayer = a_pScreen->GetLayer(a_iLayer);
		if (pLayer == nullptr || !pLayer->IsA(&TGetClass(TXUIScene))) return false;
		const TXUITimelineControl* pTimeline = static_cast<TXUIScene*>(pLayer)->GetTimelineControl();
		// The time is compared as well because the layer's timeline runs on to frame 40: between
		// frames 30 and 40 it still plays, but the intro is over.
		return pTimeline->IsPlaying() && pTimeline->GetTime() < float(kLoadingScreenIntroFrames) * UiTest::UI_FRAME_SECONDS;
	}
	static bool IsOnTop(APlomLoadingScreen* a_pScreen, TXUIElement* a_pElement)
	{
		// The scene's visual stays its last child; the element is the last one before it.
		T2GUIElement* pLast = nullptr;
		for (T2GUIElement* pChild = a_pScreen->GetFirstChild(); pChild != nullptr; pChild = a_pScreen->GetNextChild(pChild))
			if (pChild != a_pScreen->GetVisual()) pLast = pChild;
		return pLast == a_pElement;
	}

	// Presses once the delay is over; the press's own delay starts from there.
	void PressWhenReady(APlomLoadingScreen* a_pScreen)
	{
		while (a_pScreen->GetInputDelay() > 0.0f) m_oDriver.Tick();
		// The delay only runs down in Tick, so the loop needs the screen to be in the running UI.
		// Accept acts on the current layer without a test having to name its button.
		a_pScreen->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0);
	}

	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	std::unique_ptr<LoadingScreenLocale> m_pLocale;
	APlayerManager m_oPlayers;
	AGameStatus m_oStatus;
	ALevelInformation::LevelProperties m_oProps{};
	VarenTest::ControllerScope m_oController;
	// Read while the world is constructed, before a test can change the device.
	TINT m_iDeviceType = TInputDevice::GetActiveDeviceType();

private:
	UiTest::UiControlProps Visual(const std::u16string& a_strVisual)
	{
		UiControlProps oProps;
		oProps.m_strVisual = a_strVisual;
		return oProps;
	}

	// A layer: a nested scene with "Intro".."EndIntro" on its timeline, its speech bubble and,
	// in story files, its button.
	VarenFormats::XURBlockSpec Layer(int a_iNumber, bool a_bButton)
	{
		std::vector<VarenFormats::XURBlockSpec> vecParts;
		vecParts.push_back(m_oDriver.Control(u"XuiControl", u"SpeechBubble", {10.0f, 10.0f, 200.0f, 60.0f},
		                                     Visual(u"LoadingBubble"), {}, {}, kLoadingScreenFile));
		// The sprint scene's layers have no button of their own; there the character buttons at
		// scene level take that part.
		if (a_bButton)
			vecParts.push_back(m_oDriver.Control(u"XuiButton", u"Button", {10.0f, 100.0f, 80.0f, 30.0f},
			                                     Visual(u"LoadingButton"), {}, {}, kLoadingScreenFile));
		VarenFormats::XURBlockSpec oLayer =
		    m_oDriver.Control(u"XuiScene", u"Layer" + LoadingScreenNumber(a_iNumber), {0.0f, 0.0f, 800.0f, 600.0f}, {}, {},
		                      std::move(vecParts), kLoadingScreenFile);
		oLayer.m_vecNamedFrames.push_back({m_oDriver.S(u"Intro", kLoadingScreenFile), 0, 0, 0});
		oLayer.m_vecNamedFrames.push_back(
		    {m_oDriver.S(u"EndIntro", kLoadingScreenFile), uint32_t(kLoadingScreenIntroFrames), 0, 0});
		// The opacity is 1 at both keys, so nothing changes on screen. The timeline is there to
		// give the layer a length to play.
		VarenFormats::XURTimelineSpec oTimeline;
		oTimeline.m_uiControlled = m_oDriver.S(u"SpeechBubble", kLoadingScreenFile);
		oTimeline.m_vecProps.push_back({(1u << 16) | (XURXUIElementData::Prop_Opacity << 8), std::nullopt});
		// The keys stand at frames 0 and 40, ten frames past "EndIntro", so the end of the intro
		// is reached before the timeline runs out.
		for (uint32_t uiKey : {0u, uint32_t(kLoadingScreenIntroFrames) + 10u}) {
			VarenFormats::XURKeyframeSpec oKey;
			oKey.m_uiTime = uiKey;
			oKey.m_oValues.Float(1.0f);
			oTimeline.m_vecKeyframes.push_back(std::move(oKey));
		}
		oLayer.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
		return oLayer;
	}

	// The parts every loading screen has, and the platform prompts: two plain, one inside the
	// level name's visual.
	std::vector<VarenFormats::XURBlockSpec> CommonParts()
	{
		std::vector<VarenFormats::XURBlockSpec> vecParts;
		for (const char16_t* wszElement : {u"PointRemote", u"LoadingIndicator", u"XuiImage1_key"})
			vecParts.push_back(m_oDriver.Element(u"XuiImage", wszElement, {600.0f, 500.0f, 100.0f, 40.0f},
			                                     {UiDriver::Absent()}, {}, kLoadingScreenFile));
		vecParts.push_back(m_oDriver.Control(u"XuiControl", u"Continue", {600.0f, 540.0f, 100.0f, 40.0f}, {}, {}, {},
		                                     kLoadingScreenFile));
		// This label carries the LoadingPrompted visual, so one of the platform prompts is found
		// inside a visual instead of among the scene's own children.
		vecParts.push_back(m_oDriver.Control(u"XuiLabel", u"LevelName", {20.0f, 20.0f, 300.0f, 40.0f},
		                                     Visual(u"LoadingPrompted"), {UiDriver::Absent()}, {}, kLoadingScreenFile));
		vecParts.push_back(m_oDriver.Control(u"XuiLabel", u"XuiLabel_Interact", {20.0f, 540.0f, 60.0f, 40.0f}, {},
		                                     {UiDriver::Absent()}, {}, kLoadingScreenFile));
		return vecParts;
	}

	void AddScreen(const std::u16string& a_strId, std::vector<VarenFormats::XURBlockSpec> a_vecParts)
	{
		// The class override is what makes this plain scene come up as an APlomLoadingScreen; Open
		// relies on it.
		UiControlProps oScene;
		oScene.m_strClassOverride = u"APlomLoadingScreen";
		m_oDriver.AddScene(m_oDriver.Control(u"XuiScene", a_strId, {0.0f, 0.0f, 800.0f, 600.0f}, oScene, {},
		                                     std::move(a_vecParts), kLoadingScreenFile),
		                   kLoadingScreenFile);
	}

	void WriteFiles()
	{
		m_oDriver.AddSkinVisual(u"LoadingBubble", HudLivesTest::Ranges({{u"Show", u"EndShow"}}));
		m_oDriver.AddSkinVisual(u"LoadingButton", UiDriver::StandardFrames());
		// The figure belongs to the visual, so its names are stored with the skin file and not
		// with the loading file.
		m_oDriver.AddSkinVisual(u"LoadingPrompted", UiDriver::StandardFrames(),
		                        {m_oDriver.Element(u"XuiFigure", u"XuiFigure_360", {0.0f, 0.0f, 20.0f, 20.0f},
		                                           {UiDriver::Absent()}, {}, UiTest::UI_SKIN_FILE)});

		std::vector<VarenFormats::XURBlockSpec> vecStory = CommonParts();
		// Layer names count from 1 while the screen's indices count from 0, so "Layer1" is layer
		// 0. Eleven layers cover story level 8, the longest.
		for (int i = 1; i <= kLoadingScreenStoryLayers; ++i) vecStory.push_back(Layer(i, true));
		AddScreen(u"Story", std::move(vecStory));

		std::vector<VarenFormats::XURBlockSpec> vecSprint = CommonParts();
		for (int i = 1; i <= APlomLoadingScreen::NUM_ORDERED_LAYERS; ++i) vecSprint.push_back(Layer(i, false));
		// Button and pulse names come from the screen's own tables, so the scene follows them if
		// they change. Pulse i lies on the same rectangle as button i, and neighbouring pairs
		// start 100 units apart.
		for (int i = 0; i < APlomLoadingScreen::NUM_ORDERED_LAYERS; ++i) {
			vecSprint.push_back(m_oDriver.Control(u"XuiButton", APlomLoadingScreen::sm_awszCharacterButtons[i],
			                                      {100.0f * float(i), 450.0f, 80.0f, 80.0f}, Visual(u"LoadingButton"), {},
			                                      {}, kLoadingScreenFile));
			vecSprint.push_back(m_oDriver.Element(u"XuiImage", APlomLoadingScreen::sm_awszCharacterPulses[i],
			                                      {100.0f * float(i), 450.0f, 80.0f, 80.0f}, {UiDriver::Absent()}, {},
			                                      kLoadingScreenFile));
		}
		AddScreen(u"Sprint", std::move(vecSprint));
	}
};

// The world is a base class, so a new one with fresh files, status and controller is built for
// each test.
class APlomLoadingScreenTest : public testing::Test, public LoadingScreenWorld
{
};

// ---- Arrangements ----

struct LoadingScreenArrangementCase
{
	const char* m_szName;
	LoadingScreenLevel m_oLevel;
	// Picks the scene file and says nothing about the kind of level: free paint is no sprint but
	// uses the sprint scene.
	bool m_bSprintScene;
	int m_iLayers;
	bool m_bOrdered;
	int m_iFirstLayer;
	// Listed by layer index and not by the order in which the layers are revealed.
	std::vector<std::u16string> m_vecHints;
};

// The texts are not in rising order, so HintRange cannot build this list.
const std::vector<std::u16string> kLoadingScreenDefaultHints = {u"s166", u"s170", u"s165", u"s168", u"s167"};

TEST_F(APlomLoadingScreenTest, EachKindOfLevelHasItsLayersAndHints)
{
	// In the ordered cases the texts are handed out along the order. Sprint 17 has order 3, 0, 1,
	// 2 and texts s649 to s652: layer 3 gets s649, layer 0 s650, layer 1 s651 and layer 2 s652,
	// which read by layer index is s650, s651, s652, s649.
	const LoadingScreenArrangementCase aCases[] = {
	    {"no story index", {}, false, 5, false, 0, kLoadingScreenDefaultHints},
	    {"story level 0", {false, false, -1, -1, 0}, false, 5, false, 0, {u"s934", u"s938", u"s933", u"s936", u"s935"}},
	    {"story level 1", {false, false, -1, -1, 1}, false, 7, false, 0, HintRange(657, 7)},
	    {"story level 8", {false, false, -1, -1, 8}, false, 11, false, 0, HintRange(716, 11)},
	    {"story level 9", {false, false, -1, -1, 9}, false, 9, false, 0, HintRange(727, 9)},
	    {"multiplayer type 0", {false, true, -1, 0}, false, 4, false, 0, HintRange(830, 4)},
	    {"multiplayer type 1", {false, true, -1, 1}, false, 4, false, 0, HintRange(838, 4)},
	    {"multiplayer type 2", {false, true, -1, 2}, false, 4, false, 0, HintRange(834, 4)},
	    // The last game type's row has no texts: the bubbles keep the scene's (none).
	    {"multiplayer type 3", {false, true, -1, 3}, false, 4, false, 0, {u"<null>", u"<null>", u"<null>", u"<null>"}},
	    // Hints go by position to the layer of the order: order 2, 3, 0, 1.
	    {"free paint", {false, false, -1, -1, 3, AGameStatus::Mode_FreePaint}, true, 4, true, 2,
	     {u"s305", u"s306", u"s303", u"s304"}},
	    // Order 2, 1, 0, 3.
	    {"sprint 0", {true, false, 0}, true, 4, true, 2, {u"s1809", u"s1808", u"s1807", u"s1810"}},
	    // Order 3, 0, 1, 2.
	    {"sprint 17", {true, false, 17}, true, 4, true, 3, {u"s650", u"s651", u"s652", u"s649"}},
	    {"sprint 19", {true, false, 19}, true, 4, true, 2, {u"s1785", u"s1784", u"s1783", u"s1786"}},
	};
	for (const LoadingScreenArrangementCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		VarenTest::AssertCapture oAsserts;
		APlomLoadingScreen* pScreen = Open(rCase.m_oLevel, rCase.m_bSprintScene);
		ASSERT_NE(pScreen, nullptr);
		// Levels that the tables hold must open without a single assert.
		EXPECT_EQ(oAsserts.Count(), 0u);
		EXPECT_EQ(pScreen->GetNumLayers(), rCase.m_iLayers);
		EXPECT_EQ(pScreen->IsOrdered(), rCase.m_bOrdered);
		EXPECT_EQ(pScreen->GetCurrentLayer(), rCase.m_iFirstLayer);
		EXPECT_EQ(Hints(pScreen), rCase.m_vecHints);
		EXPECT_TRUE(IntroPlaying(pScreen, rCase.m_iFirstLayer));
		// A substring search accepts "Show" as well as "EndShow", so it does not matter how far
		// the bubble's animation has come.
		EXPECT_NE(UiDriver::Frame(pScreen->GetSpeechBubble(rCase.m_iFirstLayer)).find("Show"), std::string::npos);
		// Each case needs its own screen, since the arrangement is settled on opening. The two
		// ticks let the popped one go before the next is shown.
		TXUI::GetSingleton()->PopScene(pScreen);
		m_oDriver.Tick(2);
	}
}

TEST_F(APlomLoadingScreenTest, LevelsTheTablesDoNotHoldShowTheDefaultLayers)
{
	// The indices lie just outside the tables: the test above still finds sprint 19, game type 3
	// and story level 9. The hint column stays empty because the loop compares with the default
	// hints.
	const LoadingScreenArrangementCase aCases[] = {
	    {"sprint index -1", {true, false, -1}, true, 5, false, 0, {}},
	    {"sprint index 20", {true, false, 20}, true, 5, false, 0, {}},
	    {"game type -1", {false, true, -1, -1}, false, 5, false, 0, {}},
	    {"game type 4", {false, true, -1, 4}, false, 5, false, 0, {}},
	    // Free paint outside the story keeps five layers, which the order cannot walk.
	    {"free paint without story index", {false, false, -1, -1, -1, AGameStatus::Mode_FreePaint}, true, 5, false, 0, {}},
	    {"story level 10", {false, false, -1, -1, 10}, false, 5, false, 0, {}},
	};
	for (const LoadingScreenArrangementCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Asserts are caught here but not counted, so this test makes no claim about them; the log
		// is what it checks.
		VarenTest::AssertCapture oAsserts;
		VarenTest::LogCapture oLog;
		APlomLoadingScreen* pScreen = Open(rCase.m_oLevel, rCase.m_bSprintScene);
		ASSERT_NE(pScreen, nullptr);
		EXPECT_EQ(pScreen->GetNumLayers(), rCase.m_iLayers);
		EXPECT_FALSE(pScreen->IsOrdered());
		EXPECT_EQ(pScreen->GetCurrentLayer(), 0);
		const std::vector<std::string> vecWarnings = oLog.Warnings();
		// Exactly one warning for each screen: none would hide the fallback, and more would mean
		// that it is reported repeatedly.
		EXPECT_EQ(std::count_if(vecWarnings.begin(), vecWarnings.end(),
		                        [](const std::string& a_rLine) { return a_rLine.find("the default layers") != std::string::npos; }),
		          1);
		// The sprint scene has no fifth layer and no layer buttons: those parts stay empty.
		std::vector<std::u16string> vecHints = kLoadingScreenDefaultHints;
		if (rCase.m_bSprintScene) vecHints.back() = u"<none>";
		EXPECT_EQ(Hints(pScreen), vecHints);
		// Presses still go round the layers where the scene has their buttons.
		for (int i = 1; i <= rCase.m_iLayers && !rCase.m_bSprintScene; ++i) {
			// With five layers, presses 1 to 4 reach layers 1 to 4 and the fifth returns to layer
			// 0.
			PressWhenReady(pScreen);
			EXPECT_EQ(pScreen->GetCurrentLayer(), i % rCase.m_iLayers);
		}
		TXUI::GetSingleton()->PopScene(pScreen);
		m_oDriver.Tick(2);
	}
}

// ---- Revealing ----

TEST_F(APlomLoadingScreenTest, StoryLayersAreRevealedInOrderThenCycleWithoutIntro)
{
	APlomLoadingScreen* pScreen = Open({false, false, -1, -1, 8}, false);
	ASSERT_NE(pScreen, nullptr);
	ASSERT_EQ(pScreen->GetNumLayers(), 11);
	// Layer 0 is already in front on opening, so ten presses reveal layers 1 to 10.
	for (int i = 1; i < 11; ++i) {
		SCOPED_TRACE(i);
		PressWhenReady(pScreen);
		EXPECT_EQ(pScreen->GetCurrentLayer(), i);
		EXPECT_FALSE(pScreen->IsAllShown());
		EXPECT_TRUE(IntroPlaying(pScreen, i));
		EXPECT_FALSE(IntroPlaying(pScreen, i - 1)) << "the pressed layer's intro stops";
		EXPECT_TRUE(IsOnTop(pScreen, pScreen->GetLayer(i)));
		EXPECT_FALSE(pScreen->GetButton(i - 1)->IsEnabled());
		// Compared exactly, which holds because no tick has passed since the press set the delay.
		EXPECT_EQ(pScreen->GetInputDelay(), APlomLoadingScreen::REVEAL_INPUT_DELAY);
	}
	// The last layer's press goes back to the first; from then on bubbles and buttons change.
	PressWhenReady(pScreen);
	EXPECT_TRUE(pScreen->IsAllShown());
	EXPECT_EQ(pScreen->GetCurrentLayer(), 0);
	EXPECT_EQ(pScreen->GetInputDelay(), APlomLoadingScreen::CYCLE_INPUT_DELAY);
	EXPECT_EQ(ShownBubbles(pScreen), std::vector<int>{0});
	// 32 frames are longer than an intro of 30, so one that was left running by the reveals has
	// ended before the next press is looked at.
	m_oDriver.Tick(kLoadingScreenIntroFrames + 2);
	PressWhenReady(pScreen);
	EXPECT_EQ(pScreen->GetCurrentLayer(), 1);
	EXPECT_FALSE(IntroPlaying(pScreen, 1));
	EXPECT_EQ(ShownBubbles(pScreen), std::vector<int>{1});
	// When cycling, the bubble plays its own "Show" range in place of the layer's intro.
	EXPECT_EQ(UiDriver::Frame(pScreen->GetSpeechBubble(1)), "Show");
}

TEST_F(APlomLoadingScreenTest, PressesWithinTheDelayAreSwallowed)
{
	APlomLoadingScreen* pScreen = Open({false, false, -1, -1, 0}, false);
	ASSERT_NE(pScreen, nullptr);
	while (pScreen->GetInputDelay() > 0.0f) m_oDriver.Tick();
	// Five reveals wait 0.75 s each (45 frames); the fifth wraps and cycling waits 0.5 s (30).
	const int aiWaitFrames[] = {45, 45, 45, 45, 30, 30};
	// Serves as both the current layer and the index of the button to press, as in a story scene
	// the current layer's own button moves the stack on.
	int iExpected = 0;
	for (const int iWaitFrames : aiWaitFrames) {
		SCOPED_TRACE(iExpected);
		EXPECT_TRUE(pScreen->OnPress(pScreen->GetButton(iExpected), 0));
		// Story level 0 has five layers, so the fifth press goes from 4 back to 0 and the sixth to
		// 1.
		iExpected = (iExpected + 1) % 5;
		ASSERT_EQ(pScreen->GetCurrentLayer(), iExpected);
		// A frame and a half before the delay ends the press is swallowed; two frames on it counts.
		int iFrames = 0;
		// Stops with at most a frame and a half of delay left, which is still enough for the next
		// press to be swallowed.
		for (; pScreen->GetInputDelay() > 1.5f * UiTest::UI_FRAME_SECONDS; ++iFrames) m_oDriver.Tick();
		EXPECT_TRUE(pScreen->OnPress(pScreen->GetButton(iExpected), 0)) << "swallowed";
		EXPECT_EQ(pScreen->GetCurrentLayer(), iExpected);
		m_oDriver.Tick(2);
		// Counts the frames of the whole delay. A wait of 45 leaves the loop after about 44 ticks,
		// with one frame to go, and the two ticks above make 46; hence the tolerance of one.
		EXPECT_NEAR(iFrames + 2, iWaitFrames, 1);
	}
	EXPECT_TRUE(pScreen->IsAllShown());
	// A control that is no layer button is not the screen's.
	EXPECT_FALSE(pScreen->OnPress(static_cast<TXUIControl*>(pScreen->FindChildControl(u"Continue")), 0));
	EXPECT_FALSE(pScreen->OnPress(nullptr, 0));
}

TEST_F(APlomLoadingScreenTest, SprintCharacterButtonsRevealTheOrderAndWrap)
{
	APlomLoadingScreen* pScreen = Open({true, false, 0}, true);
	ASSERT_NE(pScreen, nullptr);
	// Order 2, 1, 0, 3: layer 2 in front, only layer 1's button live, opaque and pulsing.
	EXPECT_EQ(pScreen->GetCurrentLayer(), 2);
	// The next layer in the order is the one on offer: layer 2 is shown first, so button 1 is live
	// while button 2 waits for the intro to end.
	EXPECT_EQ(LiveButtons(pScreen), std::vector<int>{1});
	for (int i = 0; i < 4; ++i) {
		SCOPED_TRACE(i);
		EXPECT_EQ(pScreen->GetPulse(i)->IsVisible(), i == 1);
		EXPECT_EQ(pScreen->GetButton(i)->GetFlags_Opacity(), i == 1 ? 1.0f : 0.0f);
	}
	// The offered button must lie above the layers, or the layer just brought to the front would
	// cover it.
	EXPECT_TRUE(IsOnTop(pScreen, pScreen->GetButton(1)));

	// The current layer's intro ends: its own button comes alive.
	m_oDriver.Tick(kLoadingScreenIntroFrames + 2);
	EXPECT_EQ(LiveButtons(pScreen), (std::vector<int>{1, 2}));

	// Follows the order 2, 1, 0, 3 from its second place. Pressing button 1 shows layer 1 and
	// offers 0, button 0 shows layer 0 and offers 3, and button 3 shows the last layer, after
	// which nothing is left to offer.
	const struct
	{
		int m_iPress;
		int m_iCurrent;
		int m_iOffered; // -1: none
	} aSteps[] = {{1, 1, 0}, {0, 0, 3}, {3, 3, -1}};
	for (const auto& rStep : aSteps) {
		SCOPED_TRACE(rStep.m_iPress);
		while (pScreen->GetInputDelay() > 0.0f) m_oDriver.Tick();
		EXPECT_TRUE(pScreen->OnPress(pScreen->GetButton(rStep.m_iPress), 0));
		EXPECT_EQ(pScreen->GetCurrentLayer(), rStep.m_iCurrent);
		// A pressed button goes dead for as long as its layer's intro runs.
		EXPECT_FALSE(pScreen->GetButton(rStep.m_iPress)->IsEnabled());
		EXPECT_TRUE(IntroPlaying(pScreen, rStep.m_iCurrent));
		if (rStep.m_iOffered >= 0) {
			EXPECT_TRUE(pScreen->GetButton(rStep.m_iOffered)->IsEnabled());
			EXPECT_TRUE(pScreen->GetPulse(rStep.m_iOffered)->IsVisible());
			EXPECT_TRUE(IsOnTop(pScreen, pScreen->GetButton(rStep.m_iOffered)));
		} else {
			// With no button on offer, the layer that was just revealed stays the topmost element.
			EXPECT_TRUE(IsOnTop(pScreen, pScreen->GetLayer(rStep.m_iCurrent)));
		}
	}
	// The fourth press (any command) wraps to order[0]; only bubbles and buttons change.
	while (pScreen->GetInputDelay() > 0.0f) m_oDriver.Tick();
	pScreen->HandleButtonDown(TXUIScene::BUTTON_DOWN, 0);
	EXPECT_TRUE(pScreen->IsAllShown());
	// This is the place in the order and not a layer index: place 0 stands for layer 2, which the
	// next line finds as the current layer.
	EXPECT_EQ(pScreen->GetLayerCount(), 0);
	EXPECT_EQ(pScreen->GetCurrentLayer(), 2);
	EXPECT_FALSE(IntroPlaying(pScreen, 2));
	EXPECT_EQ(ShownBubbles(pScreen), std::vector<int>{2});
	EXPECT_EQ(pScreen->GetInputDelay(), APlomLoadingScreen::CYCLE_INPUT_DELAY);
}

// ---- Finishing ----

TEST_F(APlomLoadingScreenTest, ContinueShowsAtTheWaitForOKStageAndAcceptFinishesLoading)
{
	// The state is pushed before the screen opens, so that the screen finds it in front.
	LoadingScreenTestLoad* pLoad = PushLoad(ALoadLevelState::STATE_Settle);
	APlomLoadingScreen* pScreen = Open({}, false);
	ASSERT_NE(pScreen, nullptr);
	EXPECT_EQ(pScreen->GetLoadLevelState(), pLoad);
	TXUIElement* pContinue = pScreen->FindChildElement(u"Continue");
	EXPECT_FALSE(pContinue->IsVisible());
	EXPECT_TRUE(pScreen->FindChildElement(u"LoadingIndicator")->IsVisible());

	// Before the stage accept only moves the stack on.
	PressWhenReady(pScreen);
	EXPECT_EQ(pScreen->GetCurrentLayer(), 1);
	// The press was spent on the layers: the stage is untouched and no fade has begun.
	EXPECT_EQ(pLoad->GetState(), ALoadLevelState::STATE_Settle);
	EXPECT_EQ(VarenTest::RunningFade(m_oController.Get()), "none");

	pLoad->SetState(ALoadLevelState::STATE_WaitForOK);
	// The screen looks at the stage once per frame, so the change needs one tick to show.
	m_oDriver.Tick();
	EXPECT_TRUE(pScreen->IsWaitingForOK());
	EXPECT_TRUE(pContinue->IsVisible());
	EXPECT_FALSE(pScreen->FindChildElement(u"LoadingIndicator")->IsVisible());
	EXPECT_FALSE(pScreen->FindChildElement(u"PointRemote")->IsVisible());

	// Accept fades out and lets the state finish, once.
	PressWhenReady(pScreen);
	EXPECT_EQ(pScreen->GetCurrentLayer(), 1) << "accept no longer advances";
	// One accept does both things: it moves the state on to STATE_Done and starts the fade of half
	// a second.
	EXPECT_EQ(pLoad->GetState(), ALoadLevelState::STATE_Done);
	EXPECT_EQ(VarenTest::RunningFade(m_oController.Get()), "fadeout 0.5");
	VarenTest::AssertCapture oAsserts;
	// A second accept still counts as handled, so it is swallowed instead of being passed on.
	EXPECT_TRUE(pScreen->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0));
	EXPECT_EQ(oAsserts.Count(), 0u) << "the loading state is not asked twice";
}

TEST_F(APlomLoadingScreenTest, WithoutTheLoadingStateInFrontAcceptOnlyMovesTheStack)
{
	EXPECT_TRUE(m_oController->PushState(new LoadingScreenOtherState));
	APlomLoadingScreen* pScreen = Open({}, false);
	ASSERT_NE(pScreen, nullptr);
	EXPECT_EQ(pScreen->GetLoadLevelState(), nullptr);
	// The tick before each press gives the per-frame check a chance to offer "Continue", which
	// must not happen without the loading state.
	for (int i = 1; i <= 3; ++i) {
		m_oDriver.Tick();
		PressWhenReady(pScreen);
		EXPECT_EQ(pScreen->GetCurrentLayer(), i);
	}
	EXPECT_FALSE(pScreen->IsWaitingForOK());
	EXPECT_FALSE(pScreen->FindChildElement(u"Continue")->IsVisible());
}

TEST_F(APlomLoadingScreenTest, LevelNameIsShown)
{
	APlomLoadingScreen* pScreen = Open({}, false);
	ASSERT_NE(pScreen, nullptr);
	pScreen->SetLevelName(u"Tutorial");
	EXPECT_EQ(TextOf(pScreen->FindChildControl(u"LevelName")), u"Tutorial");
	// A null name clears the label instead of leaving "Tutorial" in place.
	pScreen->SetLevelName(nullptr);
	EXPECT_EQ(TextOf(pScreen->FindChildControl(u"LevelName")), u"");
}

// ---- Prompts and scale ----

TEST_F(APlomLoadingScreenTest, PlatformPromptsStayHiddenAndTheInteractLabelNeedsTwoPlayers)
{
	// The number of players decides whether the label shows, and the device decides its text. The
	// row with one player is therefore the only one without a text.
	const struct
	{
		int m_iPlayers;
		int m_iDevice;
		const char16_t* m_wszInteract; // null: hidden
	} aCases[] = {
	    {1, TInputDevice::Gamepad_XInput, nullptr},
	    {2, TInputDevice::Gamepad_Wii, u"\u0087 "},
	    {3, TInputDevice::Gamepad_XInput, u"\u03F8 "},
	    {2, TInputDevice::Gamepad_KeyboardMouse, u"\u0408 "},
	    {4, TInputDevice::Gamepad_PS4, u"\u044C "},
	};
	for (const auto& rCase : aCases) {
		// Joins players and device into one number that tells the rows apart in a failure report.
		SCOPED_TRACE(rCase.m_iPlayers * 10 + rCase.m_iDevice);
		m_oPlayers.SetNumPlayers(rCase.m_iPlayers);
		// Set before the screen opens; the world's destructor puts the former device back.
		TInputDevice::SetActiveDeviceType(rCase.m_iDevice);
		APlomLoadingScreen* pScreen = Open({}, false);
		ASSERT_NE(pScreen, nullptr);
		// The per-frame pass hides what the scene's own timeline shows again.
		TXUIElement* pImage = pScreen->FindChildElement(u"XuiImage1_key");
		pImage->SetVisible(TTRUE);
		m_oDriver.Tick();
		TXUIElement* pLevelName = pScreen->FindChildControl(u"LevelName");
		TXUIElement* pVisual = static_cast<TXUIControl*>(pLevelName)->GetVisual();
		ASSERT_NE(pVisual, nullptr);
		// Looked up through the label's visual, since the figure is a part of that visual and not
		// of the scene file.
		TXUIElement* pInVisual = pVisual->FindChildElement(u"XuiFigure_360");
		for (TXUIElement* pPrompt : {pImage, pInVisual}) {
			ASSERT_NE(pPrompt, nullptr);
			EXPECT_FALSE(pPrompt->IsVisible());
			// Zero scale comes on top of the hidden state, so a prompt that a timeline makes
			// visible again still has no size until the next pass hides it.
			EXPECT_EQ(pPrompt->GetScaleX(), 0.0f);
			EXPECT_EQ(pPrompt->GetScaleY(), 0.0f);
		}
		TXUIElement* pInteract = pScreen->FindChildControl(u"XuiLabel_Interact");
		EXPECT_EQ(pInteract->IsVisible(), rCase.m_wszInteract != nullptr);
		if (rCase.m_wszInteract != nullptr) {
			EXPECT_EQ(TextOf(pInteract), rCase.m_wszInteract);
		}
		TXUI::GetSingleton()->PopScene(pScreen);
		m_oDriver.Tick(2);
	}
}

TEST_F(APlomLoadingScreenTest, SceneIsScaledAndCentredAndCJKShrinkTheIndicator)
{
	// 0.8984375 is 115/128, which a float holds exactly. Only the Japanese, Korean and Chinese
	// rows use it; the others keep the full size.
	const struct
	{
		int m_iLanguage;
		float m_fIndicatorScale;
	} aCases[] = {{LOCALE_LANG_US, 1.0f}, {LOCALE_LANG_JP, 0.8984375f}, {LOCALE_LANG_KO, 0.8984375f},
	              {LOCALE_LANG_PT, 1.0f}, {LOCALE_LANG_ZH, 0.8984375f}};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iLanguage);
		// All languages read the same table, so just the language number differs between the rows.
		// It is set before Open because the indicator is checked without a tick in between.
		m_pLocale->SetLanguage(rCase.m_iLanguage);
		APlomLoadingScreen* pScreen = Open({}, false);
		ASSERT_NE(pScreen, nullptr);
		TXUIElement* pIndicator = pScreen->FindChildElement(u"LoadingIndicator");
		EXPECT_FLOAT_EQ(pIndicator->GetScaleX(), rCase.m_fIndicatorScale);
		EXPECT_FLOAT_EQ(pIndicator->GetScaleY(), rCase.m_fIndicatorScale);
		// At 1.5 times the size the scene measures 1200 x 900, which is 400 and 300 more than
		// authored. Half of that goes to each side, so x is -200 and y is -150.
		EXPECT_EQ(pScreen->GetScaleX(), 1.5f);
		EXPECT_EQ(pScreen->GetScaleY(), 1.5f);
		// 800 x 600 authored at the origin: a quarter of the size up and left.
		EXPECT_EQ(pScreen->GetX(), -200.0f);
		EXPECT_EQ(pScreen->GetY(), -150.0f);
		TXUI::GetSingleton()->PopScene(pScreen);
		m_oDriver.Tick(2);
	}
}

} // namespace
