// The end-of-level vistas screen hosted in the in-game root over a scene file written with the UI
// driver and a camera file with two vista cameras: the buttons and their ratings, the level name,
// a vista button starting the sequence, and Continue by level mode and game state.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIResource.h"
#include "game/App/ALevelInformation.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Cameras/ACameraManager.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameController/AVistaNeighbours.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/APlomVistasMenu.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/game/XUI/HelpTestLocale.h"
#include "tests/game/XUI/HudLivesTestScenes.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/NedCameraWriter.h"

using namespace HudLivesTest;
using Varen::TXUI;
using Varen::TXUIControl;

namespace {

// Runs the vistas screen with camera, player, status and GUI managers, while the game services and
// the HUD side of the vista sequence are replaced by fakes. SetUp writes and loads the scene
// files, loads two vista cameras, starts a level and pushes an in-game state. Open then hosts the
// screen under the in-game root, and Make creates it on its own. Presses are handed straight to
// OnPress, and their effect is read from the player manager, the state's exit request and the
// scene the UI is moving to.
const std::string kVistasMenuRootFile = "ingame.xur";
const std::string kVistasMenuFile = "vistasmenu.xur";
const std::string kVistasMenuScoreFile = "scoremenu.xur";

// Empty insertion and removal let the state be pushed and popped without the work AInGameState
// would do there.
class VistasMenuTestState : public AInGameState
{
public:
	void OnInsertion() override {}
	void OnRemoval() override {}
};

// The vista sequence's HUD is the fake services' stand-in scene: its HUD steps are dropped.
class VistasMenuTestNeighbours : public AVistaNeighbours
{
public:
	// Install returns the object it replaces, and the destructor puts that one back. Nested
	// instances therefore have to be destroyed in reverse order.
	VistasMenuTestNeighbours() { m_pPrevious = Install(this); }
	~VistasMenuTestNeighbours() override { Install(m_pPrevious); }
	void ShowHudElement(Varen::TXUIScene*, TINT, TBOOL) override {}
	void PlayHudTimeline(Varen::TXUIScene*, const TCHAR*, const TCHAR*) override {}
	// PlayHudTimeline starts nothing, so no timeline is ever reported as running and the sequence
	// has none to wait for.
	TBOOL IsHudTimelinePlaying(Varen::TXUIScene*) override { return TFALSE; }
	void SetHudCount(Varen::TXUIScene*, TINT) override {}

private:
	AVistaNeighbours* m_pPrevious;
};

class APlomVistasMenuTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The scene files name their classes as strings, so both sets are registered before
		// anything is loaded.
		APlomXUIClasses::Register();
		APlomMenuClasses::Register();
		// The files must be written before Load, which is the step that reads them.
		WriteFiles();
		ASSERT_TRUE(m_oDriver.Load());
		// With an empty map the locale answers with "s" and the string id, for example "s124",
		// which is what TextOfString builds for comparison.
		m_pLocale = std::make_unique<HelpTest::HelpTestLocale>(std::map<int, std::u16string>{});
		LoadCameras();
		m_oStatus.StartLevel(&m_oProps);
		m_oStatus.SetSPLevel(3);
		// The controller is handed the raw pointer and the fixture never deletes it. It must not
		// be used after ResetToBase.
		m_pState = new VistasMenuTestState;
		ASSERT_TRUE(m_oController->PushState(m_pState));
	}
	void TearDown() override
	{
		m_oController->ResetToBase();
		// The camera data was loaded from m_oNedVRB, so it is cleared before that file is closed.
		m_oCameras.GetNedCameraFunction().Clear();
		m_oNedVRB.Close();
	}

	void WriteFiles()
	{
		SceneFile oRoot(m_oDriver, kVistasMenuRootFile);
		std::vector<XURBlockSpec> vecRoot;
		for (const char16_t* wszPart :
		     {u"Part1", u"Part2", u"Part3", u"Part4", u"Anchor", u"Trail3", u"Trail2", u"Trail1", u"Trail0"})
			vecRoot.push_back(oRoot.Control(wszPart));
		oRoot.AddScene(u"InGame", u"APlomInGame", u"", std::move(vecRoot));

		SceneFile oMenu(m_oDriver, kVistasMenuFile);
		std::vector<XURBlockSpec> vecMenu;
		// The first four are the vista buttons, XuiNavButton1 is Continue and LevelName2 takes the
		// level name. The screen finds them by these ids.
		for (const char16_t* wszPart : {u"XuiButton1", u"XuiButton2", u"XuiButton3", u"XuiButton4", u"XuiNavButton1", u"LevelName2"})
			vecMenu.push_back(oMenu.Control(wszPart));
		oMenu.AddScene(u"Vistas", u"APlomVistasMenu", u"", std::move(vecMenu));

		// Leaving here still gives a loadable root and vistas menu; only the scene that Continue
		// opens is absent.
		if (m_bWithoutScore) return;
		SceneFile oScore(m_oDriver, kVistasMenuScoreFile);
		oScore.AddScene(u"Score", u"", u"", {oScore.Control(u"Panel")});
	}

	// Vista cameras 0 and 1, each scoring its own list: a building in colour 2, and one still white.
	void LoadCameras()
	{
		m_pFiles = std::make_unique<GameTest::ContainerFiles>();
		VarenFormats::NedRegionSpec oRegion;
		oRegion.m_iID = 1;
		oRegion.m_uiFlags = ANedCameraFunction::RS_GENERAL | ANedCameraFunction::RS_VISTA;
		for (int16_t iVista : {0, 1}) {
			VarenFormats::NedFixedCamSpec oVista;
			// Vista 0 sits at x = 0 and vista 1 at x = 10, so a test can tell from the position
			// which camera was chosen.
			oVista.m_afPosition = {10.0f * iVista, 0.0f, 40.0f};
			oVista.m_uiFlags = ANedCameraFunction::RS_VISTA | ANedCameraFunction::RS_ALWAYS;
			oVista.m_iVistaID = iVista;
			// The number is an index into m_aInstances, so vista 0 scores only the first building
			// and vista 1 only the second.
			oVista.m_vecInstances = {iVista};
			oRegion.m_vecFixedCams.push_back(oVista);
		}
		VarenFormats::NedCameraSpec oSpec;
		oSpec.m_vecRegions = {oRegion};
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteNedCamera(oImage, oSpec);
		m_pFiles->Add("NEDCamera.vrb", oImage);
		ASSERT_EQ(m_oNedVRB.Load("NEDCamera.vrb", 0), Varen::TVRB::ERROR_OK);
		// The order of colours matters: the first building, seen by vista 0, is painted and the
		// second, seen by vista 1, stays white. This is what makes the two ratings differ.
		for (TUINT8 uiColour : {TUINT8(2), TUINT8(0)}) {
			m_apBuildings.push_back(std::make_unique<ABuildingInstance>(nullptr, TFALSE));
			m_apBuildings.back()->m_uiCurrentColour = uiColour;
			m_apBuildings.back()->m_iPatternSet = -1;
			m_aInstances[m_apBuildings.size() - 1].m_uiFlags = TerrainTypes::InstanceType_Building;
			// The instance only borrows the building, which m_apBuildings owns. The index is
			// size() - 1 because the building has just been added.
			m_aInstances[m_apBuildings.size() - 1].modelInstance = static_cast<AModelInstance2*>(m_apBuildings.back().get());
		}
		// The count of 2 must match the length of m_aInstances, and the entries are filled before
		// the cameras take them in.
		ASSERT_TRUE(m_oCameras.GetNedCameraFunction().Load(&m_oNedVRB, m_aInstances, 2));
	}

	// Opens the screen through the in-game root and ticks until that root is the active scene. The
	// screen stays a child of the root, so the caller must not delete it. Without a root the
	// result is null and an expectation fails.
	APlomVistasMenu* Open()
	{
		APlomInGame* pRoot = APlomInGame::Find();
		EXPECT_NE(pRoot, nullptr);
		if (pRoot == nullptr) return nullptr;
		pRoot->OpenEndMenu(kVistasMenuFile.c_str());
		TXUI* pXUI = TXUI::GetSingleton();
		// The limit of 120 ticks keeps a transition that never finishes from hanging the test.
		for (int i = 0; i < 120 && pXUI->GetActiveScene() != pRoot; ++i) m_oDriver.Tick();
		Varen::T2GUIElement* pLast = nullptr;
		// The newly opened menu is taken to be the root's last child, so the walk goes on to the
		// end.
		for (Varen::T2GUIElement* p = pRoot->GetFirstChild(); p != nullptr; p = pRoot->GetNextChild(p)) pLast = p;
		APlomVistasMenu* pMenu = Varen::TObject::DynamicCast<APlomVistasMenu>(static_cast<Varen::TXUIElement*>(pLast));
		EXPECT_NE(pMenu, nullptr);
		return pMenu;
	}
	// A vistas screen made on the canvas, not hosted.
	static std::unique_ptr<APlomVistasMenu> Make()
	{
		TXUI* pXUI = TXUI::GetSingleton();
		Varen::TXUIScene* pScene = pXUI->CreateSceneByIndex(pXUI->FindResource(kVistasMenuFile.c_str()), 0);
		APlomVistasMenu* pMenu = Varen::TObject::DynamicCast<APlomVistasMenu>(pScene);
		EXPECT_NE(pMenu, nullptr);
		// A scene of another class would be lost here, since the returned pointer would hold null;
		// it is deleted instead.
		if (pMenu == nullptr) delete pScene;
		return std::unique_ptr<APlomVistasMenu>(pMenu);
	}
	// The rating text the player manager gives the view of that vista camera.
	std::u16string RatingOf(TINT a_iVista)
	{
		// The calculation stores its result in player 0's vista score, so it has to run before the
		// rank is read and overwrites the score of an earlier call.
		m_oPlayers.CalculateVistaScore(0, m_oCameras.GetNedCameraFunction().FindVistaCamera(a_iVista));
		return TextOfString(m_oPlayers.GetVistaScore(0).m_iRank);
	}
	static std::u16string TextOfString(TINT a_iStringId)
	{
		const std::string str = "s" + std::to_string(a_iStringId);
		return std::u16string(str.begin(), str.end());
	}
	// Null means that no scene change is under way, which the tests read as no score screen
	// opened.
	Varen::TXUIScene* PushedScene() const { return TXUI::GetSingleton()->GetTransToScene(); }

	// Set by a fixture before SetUp: the score screen's file is not written.
	bool m_bWithoutScore = false;
	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	std::unique_ptr<HelpTest::HelpTestLocale> m_pLocale;
	SoundTest::MusicRecorder m_oMusic;
	AGUIManager m_oGUI;
	std::unique_ptr<GameTest::ContainerFiles> m_pFiles;
	Varen::TVRB m_oNedVRB;
	std::vector<std::unique_ptr<ABuildingInstance>> m_apBuildings;
	TerrainTypes::Instance m_aInstances[2] = {};
	// Declared after the file, buildings and instances it is loaded from, so it is destroyed
	// before them.
	ACameraManager m_oCameras;
	APlayerManager m_oPlayers;
	AGameStatus m_oStatus;
	ALevelInformation::LevelProperties m_oProps{};
	VarenTest::FakeServices m_oServices;
	VistasMenuTestNeighbours m_oNeighbours;
	VarenTest::ControllerScope m_oController;
	VistasMenuTestState* m_pState = nullptr;
};

// The sample without the score screen.
class APlomVistasMenuWithoutScoreTest : public APlomVistasMenuTest
{
protected:
	APlomVistasMenuWithoutScoreTest() { m_bWithoutScore = true; }
};

} // namespace

TEST_F(APlomVistasMenuTest, TwoCamerasShowTwoRatedButtonsAndTheLevelName)
{
	// The expected ratings are worked out before the menu opens, from the same two cameras its
	// buttons will use.
	const std::u16string strPainted = RatingOf(0);
	const std::u16string strWhite = RatingOf(1);
	ASSERT_NE(strPainted, strWhite) << "the two views rate apart";
	APlomVistasMenu* pMenu = Open();
	ASSERT_NE(pMenu, nullptr);
	EXPECT_TRUE(m_pState->IsPaused());
	EXPECT_EQ(m_oMusic.m_vecCalls, (std::vector<std::string>{"pause 0 0.75", "snapshot vistacam"}));
	EXPECT_EQ(TextOf(pMenu->FindChildControl(u"LevelName2")), TextOfString(APlomVistasMenu::STRING_FIRST_LEVEL_NAME + 3));
	const std::u16string aRatings[] = {strPainted, strWhite};
	for (TINT i = 0; i < APlomVistasMenu::NUM_VISTAS; ++i) {
		TXUIControl* pButton = pMenu->GetVistaButton(i);
		ASSERT_NE(pButton, nullptr) << i;
		// Only indices 0 and 1 have a camera; the buttons after them are present but hidden.
		EXPECT_EQ(pButton->IsVisible(), i < 2) << i;
		if (i < 2) {
			EXPECT_EQ(TextOf(pButton), aRatings[i]) << i;
		}
	}
}

TEST_F(APlomVistasMenuTest, LevelNameIsEmptyWithoutAStoryLevel)
{
	// Names exist for levels 0 to 9, with ids counting up from 124: level 9 gives 124 + 9 = 133.
	// The values -1 and 10 lie just outside either end.
	struct
	{
		TINT m_iLevel;
		std::u16string m_strName;
	} const aCases[] = {{-1, u""}, {0, u"s124"}, {9, u"s133"}, {10, u""}};
	for (const auto& rCase : aCases) {
		m_oStatus.SetSPLevel(rCase.m_iLevel);
		// A new menu is made for each level because the name is set while the screen is created.
		const std::unique_ptr<APlomVistasMenu> pMenu = Make();
		ASSERT_NE(pMenu, nullptr);
		EXPECT_EQ(TextOf(pMenu->FindChildControl(u"LevelName2")), rCase.m_strName) << rCase.m_iLevel;
	}
}

TEST_F(APlomVistasMenuTest, AVistaButtonStartsItsSequenceAndAHiddenOneDoesNot)
{
	APlomVistasMenu* pMenu = Open();
	ASSERT_NE(pMenu, nullptr);
	// Both presses return false, so the return value cannot show whether a sequence began; the
	// vista camera and state do.
	EXPECT_FALSE(pMenu->OnPress(pMenu->GetVistaButton(2), 0));
	EXPECT_EQ(m_oPlayers.GetVistaCamera(), nullptr);
	EXPECT_FALSE(pMenu->OnPress(pMenu->GetVistaButton(1), 0));
	EXPECT_EQ(m_oPlayers.GetVistaState(), APlayerManager::VISTASTATE_Entering);
	ASSERT_NE(m_oPlayers.GetVistaCamera(), nullptr);
	EXPECT_EQ(m_oPlayers.GetVistaCamera()->m_vPosition.x, 10.0f) << "vista 1's camera";
	EXPECT_EQ(PushedScene(), nullptr) << "no score screen";
}

TEST_F(APlomVistasMenuTest, ContinueOpensTheScoreScreenExceptInFreePaint)
{
	APlomVistasMenu* pMenu = Open();
	ASSERT_NE(pMenu, nullptr);
	ASSERT_NE(pMenu->GetContinue(), nullptr);
	m_oStatus.SetLevelMode(AGameStatus::Mode_FreePaint);
	EXPECT_TRUE(pMenu->OnPress(pMenu->GetContinue(), 0));
	EXPECT_TRUE(m_pState->IsExitRequested());
	EXPECT_EQ(PushedScene(), nullptr) << "free paint never scores";

	m_oStatus.SetLevelMode(AGameStatus::Mode_Normal);
	// The same menu is pressed again, so only the level mode separates this press from the one
	// before.
	EXPECT_TRUE(pMenu->OnPress(pMenu->GetContinue(), 0));
	Varen::TXUIScene* pScore = PushedScene();
	ASSERT_NE(pScore, nullptr);
	EXPECT_EQ(std::u16string(pScore->GetID()), u"Score");
	// The score screen goes beside the vistas screen under the same parent, not inside it.
	EXPECT_EQ(pScore->GetParent(), pMenu->GetParent());
}

// A score screen that the sample lacks is one Warning, in the vistas screen's name.
TEST_F(APlomVistasMenuWithoutScoreTest, AMissingScoreScreenIsReportedOnceInTheMenusName)
{
	APlomVistasMenu* pMenu = Open();
	ASSERT_NE(pMenu, nullptr);
	ASSERT_NE(pMenu->GetContinue(), nullptr);
	// The capture starts after the menu is open, so only warnings from the press are compared.
	VarenTest::LogCapture oLog;
	EXPECT_TRUE(pMenu->OnPress(pMenu->GetContinue(), 0));
	EXPECT_EQ(PushedScene(), nullptr);
	EXPECT_EQ(oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING),
	          std::vector<std::string>{"1 APlomVistasMenu: scene 'scoremenu.xur' not found; no scene is shown"});
}

TEST_F(APlomVistasMenuTest, OutsideTheInGameStateThereIsNoContinue)
{
	// Popping the state first means the screen is created with no in-game state, which leaves
	// GetContinue null.
	m_oController->ResetToBase();
	m_pState = nullptr;
	const std::unique_ptr<APlomVistasMenu> pOwned = Make();
	APlomVistasMenu* pMenu = pOwned.get();
	ASSERT_NE(pMenu, nullptr);
	EXPECT_EQ(pMenu->GetContinue(), nullptr);
	EXPECT_TRUE(m_oMusic.m_vecCalls.empty()) << "play was not paused";
	m_oStatus.SetLevelMode(AGameStatus::Mode_FreePaint);
	// The button is looked up by id because GetContinue gives nothing. Free paint mode shows the
	// difference: the same press returned true while the in-game state was there.
	EXPECT_FALSE(pMenu->OnPress(static_cast<TXUIControl*>(pMenu->FindChildControl(u"XuiNavButton1")), 0));
	EXPECT_EQ(PushedScene(), nullptr);
}
