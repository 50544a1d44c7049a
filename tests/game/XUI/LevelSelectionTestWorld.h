#pragma once
// The world the level selection and the track lists run in, for their tests: the UI test driver,
// the audio kit's null output with the track-selection bank of named tones, the streaming player,
// a recording music manager, a level table of the story levels it is given, a profile in slot 0,
// the game status, a seeded random generator and a state controller whose top state is a menu
// state over recording game-state services. The level selection's scene is laid out at its
// load-order ids, the music panel ("MusicScene") holding the track carousel.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Sound/TSound.h"
#include "engine/XUI/XURXUIListItemData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "game/App/ALevelInformation.h"
#include "game/App/ARandom.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AXUIState.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/Options/AOptions.h"
#include "game/Sound/AStreamingSoundPlayer.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/FrontEnd/APlomLevelSelection.h"
#include "game/XUI/FrontEnd/APlomTrackList.h"
#include "platform/sound/SoundKit.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tests/game/App/LevelTableImage.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/Sound/KitTestSound.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tools/formats/KitPack.h"

namespace LevelSelectionTest {

using UiTest::UI_SKIN_FILE;
using UiTest::UiControlProps;
using UiTest::UiDriver;
using VarenFormats::XURBlockSpec;

constexpr int kWorldKitBlock = 32 * 1024 * 1024;
constexpr const char* kWorldLevelFile = "levelselection_levels.vrb";
// Item timelines of the carousel, and where the flips fall.
constexpr uint32_t kWorldItemEnd = 60;

// An element at its load-order id with the elements below it.
struct WorldNode
{
	int m_iId;
	XURBlockSpec m_oBlock;
	std::vector<WorldNode> m_vecChildren;
};

class LevelSelectionWorld : public testing::Test
{
protected:
	// The level table names these story levels; empty: all ten.
	void StartWorld(std::vector<std::string> a_vecLevels = {})
	{
		ASSERT_FALSE(m_oFolder.Path().empty());
		APlomMenuClasses::Register();
		m_pUi = std::make_unique<UiDriver>();
		std::filesystem::create_directories("Data/Sound/EN");
		WriteTrackBank();
		m_oOptionsRecord.m_iSfxVolume = AOptions::MAX_VOLUME;
		m_oOptionsRecord.m_iMusicVolume = AOptions::MAX_VOLUME;
		m_pOptions = std::make_unique<AOptions>(&m_oOptionsRecord);
		ASSERT_TRUE(m_oKit.Start(kWorldKitBlock));
		m_pStreams = std::make_unique<AStreamingSoundPlayer>();
		m_pMusic = std::make_unique<SoundTest::MusicRecorder>();
		if (a_vecLevels.empty())
			for (TINT i = 0; i < AGameStatus::SPLevel_NUMOF; ++i) a_vecLevels.push_back(AGameStatus::GetSPLevelName(i));
		WriteLevels(a_vecLevels);
		m_pLevels = std::make_unique<ALevelInformation>();
		ASSERT_TRUE(m_pLevels->Load(kWorldLevelFile));
		m_pProfiles = std::make_unique<APlayerProfileManager>(&m_oSave);
		m_pProfiles->SetCurrentSaveSlot(0);
		ASSERT_NE(m_pProfiles->GetCurrentProfile(), nullptr);
		m_pStatus = std::make_unique<AGameStatus>();
		m_pRandom = std::make_unique<ARandom>();
		m_pRandom->GetRandom().SetSeed(1234);
		m_pController = std::make_unique<VarenTest::ControllerScope>();
	}

	void TearDown() override
	{
		// The controller's fade rectangles hang under the 2D GUI, which the driver closes.
		m_pController.reset();
		m_pUi.reset();
		m_pRandom.reset();
		m_pStatus.reset();
		if (m_pProfiles != nullptr) m_pProfiles->SetCurrentSaveSlot(APlayerProfileManager::NO_PROFILE);
		m_pProfiles.reset();
		if (m_pLevels != nullptr) m_pLevels->Close();
		m_pLevels.reset();
		m_pMusic.reset();
		m_pStreams.reset();
		m_oKit.Stop();
		m_pOptions.reset();
	}

	EnSaveData::ProfileData& Profile() { return *m_pProfiles->GetCurrentProfile()->GetData(); }

	// The menu state on top of the controller, as the front end runs.
	AXUIState* PushMenuState()
	{
		AXUIState::SceneAssets oAssets;
		oAssets.m_sResourceName = "menu.xur";
		AXUIState* pState = new AXUIState(oAssets);
		(*m_pController)->PushState(pState);
		m_oServices.Take();
		return pState;
	}

	// Runs the menu state for up to two seconds, until it loads a level; the levels it loaded.
	std::vector<std::string> RunMenuState(AXUIState* a_pState)
	{
		std::vector<std::string> vecLoads;
		for (int i = 0; i < 120 && vecLoads.empty(); ++i) {
			m_pController->Get().UpdateFades(1.0f / 60.0f);
			a_pState->OnUpdate(1.0f / 60.0f);
			for (const std::string& rCall : m_oServices.Take())
				if (rCall.rfind("load ", 0) == 0) vecLoads.push_back(rCall);
		}
		return vecLoads;
	}

	// Updates the player and mixes until the banks have opened.
	void WaitForBanks()
	{
		for (int i = 0; i < 5000 && !m_pStreams->AreBanksReady(); ++i) {
			m_pStreams->Update(0.0f);
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		ASSERT_TRUE(m_pStreams->AreBanksReady());
	}

	// Frames of the UI (which ticks the track list and so the player) with the kit's mix.
	void Frames(int a_iFrames)
	{
		for (int i = 0; i < a_iFrames; ++i) {
			m_pUi->Tick();
			m_oKit.Get()->GetSystem()->advance(17);
		}
	}

	// The skin: every control's visual, the level buttons' ("Grey", "Clr"), the medals
	// control's ("Medals"), the carousel's with its item template ("Locked", "Static",
	// "XuiMPFrame").
	void AddSkin()
	{
		UiDriver& rUi = *m_pUi;
		rUi.AddSkinVisual(u"LevelButton", UiDriver::StandardFrames(), {SkinFigure(u"Grey"), SkinFigure(u"Clr")});
		rUi.AddSkinVisual(u"MedalsVisual", UiDriver::StandardFrames(), {SkinFigure(u"Medals")});
		rUi.AddSkinVisual(u"TrackItem", {{u"Flip1", 20, 0, u""}, {u"Flip2", 40, 0, u""}, {u"End", kWorldItemEnd, 1, u""}},
		                  {SkinFigure(u"Locked"), SkinFigure(u"Static"), SkinFigure(u"XuiMPFrame")});
		UiControlProps oItem;
		oItem.m_strVisual = u"TrackItem";
		rUi.AddSkinVisual(
		    u"TrackCarousel", UiDriver::StandardFrames(),
		    {rUi.Control(u"XuiListItem", u"Item", {0.0f, 0.0f, 100.0f, 60.0f}, oItem,
		                 {UiDriver::Absent(), UiDriver::Level({{Varen::XURXUIListItemData::Prop_Layout, 99u, 4}})}, {}, UI_SKIN_FILE)});
	}

	// The music panel's parts: the carousel, its field, the track name, the arrows and the first
	// speaker.
	std::vector<WorldNode> MusicPanelChildren()
	{
		UiDriver& rUi = *m_pUi;
		UiControlProps oList;
		oList.m_strClassOverride = u"APlomTrackList";
		oList.m_strVisual = u"TrackCarousel";
		return {
		    {APlomLevelSelection::ID_TrackList, rUi.Control(u"XuiList", u"Tracks", {0, 0, 600, 200}, oList, {UiDriver::Absent()}), {}},
		    {APlomLevelSelection::ID_TrackField, rUi.Control(u"XuiControl", u"TrackField", {0, 250, 200, 40}), {}},
		    {APlomLevelSelection::ID_TrackNameText, rUi.Control(u"XuiLabel", u"TrackName", {0, 300, 200, 40}, {}, {UiDriver::Absent()}), {}},
		    {APlomLevelSelection::ID_NextArrow, rUi.Control(u"XuiButton", u"Next", {620, 80, 40, 40}), {}},
		    {APlomLevelSelection::ID_PrevArrow, rUi.Control(u"XuiButton", u"Prev", {-60, 80, 40, 40}), {}},
		    {APlomLevelSelection::ID_Speaker0, rUi.Element(u"XuiFigure", u"Speaker0", {0, 0, 10, 10}, {UiDriver::Absent()}), {}},
		};
	}

	// "LevelSelection" of class APlomLevelSelection, every part at its load-order id; the level
	// buttons in a row, each linked to its neighbours.
	void AddLevelSelectionScene()
	{
		UiDriver& rUi = *m_pUi;
		std::vector<WorldNode> vecNodes;
		vecNodes.push_back({APlomLevelSelection::ID_FreePaintIndicator, Figure(u"FreePaint"), {}});
		for (TINT i = 0; i < APlomLevelSelection::NUM_LEVELS; ++i) {
			UiControlProps oButton;
			oButton.m_strVisual = u"LevelButton";
			if (i > 0) oButton.m_strNavLeft = u"Level" + Digit(i - 1);
			if (i + 1 < APlomLevelSelection::NUM_LEVELS) oButton.m_strNavRight = u"Level" + Digit(i + 1);
			vecNodes.push_back({APlomLevelSelection::s_aiLevelButtonIDs[i],
			                    rUi.Control(u"XuiButton", u"Level" + Digit(i), {float(100 * i), 100, 80, 40}, oButton), {}});
			vecNodes.push_back({APlomLevelSelection::ID_FirstNewMarker + i, rUi.Control(u"XuiControl", u"New" + Digit(i), {float(100 * i), 60, 20, 20}), {}});
		}
		UiControlProps oMedals;
		oMedals.m_strVisual = u"MedalsVisual";
		UiControlProps oPlay;
		UiControlProps oSprint0;
		UiControlProps oSprint1;
		std::vector<WorldNode> vecPanel = {
		    {APlomLevelSelection::ID_NameText, rUi.Control(u"XuiLabel", u"Name", {0, 0, 300, 40}, {}, {UiDriver::Absent()}), {}},
		    {APlomLevelSelection::ID_TimeText, rUi.Control(u"XuiLabel", u"Time", {0, 50, 300, 40}, {}, {UiDriver::Absent()}), {}},
		    {APlomLevelSelection::ID_MedalsControl, rUi.Control(u"XuiControl", u"MedalsControl", {0, 100, 100, 40}, oMedals), {}},
		    {APlomLevelSelection::ID_ScoreText, rUi.Control(u"XuiLabel", u"Score", {0, 150, 300, 40}, {}, {UiDriver::Absent()}), {}},
		    {APlomLevelSelection::ID_Sprint1Button, rUi.Control(u"XuiButton", u"Sprint1", {0, 200, 100, 40}, oSprint1), {}},
		    {APlomLevelSelection::ID_Sprint0Button, rUi.Control(u"XuiButton", u"Sprint0", {300, 200, 100, 40}, oSprint0), {}},
		    {APlomLevelSelection::ID_PlayButton, rUi.Control(u"XuiButton", u"Play", {150, 200, 100, 40}, oPlay), {}},
		    {APlomLevelSelection::ID_LevelPreview, rUi.Control(u"XuiScene", u"Preview", {400, 0, 200, 200}, {}, {UiDriver::Level({})}), {}},
		    {APlomLevelSelection::ID_MusicPanel, rUi.Control(u"XuiScene", u"MusicScene", {0, 300, 800, 400}, {}, {UiDriver::Level({})}),
		     MusicPanelChildren()},
		};
		vecNodes.push_back({APlomLevelSelection::ID_LevelPanel,
		                    rUi.Control(u"XuiScene", u"LevelPanel", {100, 200, 1000, 800}, {}, {UiDriver::Level({})}),
		                    std::move(vecPanel)});
		vecNodes.push_back({APlomLevelSelection::ID_Speaker1, Figure(u"Speaker1"), {}});
		vecNodes.push_back({APlomLevelSelection::ID_Sprint0Marker, rUi.Control(u"XuiControl", u"SprintNew0", {0, 0, 20, 20}), {}});
		vecNodes.push_back({APlomLevelSelection::ID_Sprint1Marker, rUi.Control(u"XuiControl", u"SprintNew1", {0, 0, 20, 20}), {}});

		UiControlProps oScene;
		oScene.m_strClassOverride = u"APlomLevelSelection";
		XURBlockSpec oRoot = rUi.Control(u"XuiScene", u"LevelSelection", {0, 0, 1280, 720}, oScene,
		                                 {UiDriver::Level({{Varen::XURXUISceneData::Prop_DefaultFocus, rUi.S(u"Level0"), 2}})});
		int iNext = 1;
		Layout(oRoot, iNext, vecNodes);
		rUi.AddScene(oRoot);
	}

	// Places the nodes at their numbers from a_riNext on, dummies between, depth first.
	void Layout(XURBlockSpec& a_rParent, int& a_riNext, std::vector<WorldNode>& a_rvecNodes)
	{
		std::sort(a_rvecNodes.begin(), a_rvecNodes.end(),
		          [](const WorldNode& a, const WorldNode& b) { return a.m_iId < b.m_iId; });
		for (WorldNode& rNode : a_rvecNodes) {
			for (; a_riNext < rNode.m_iId; ++a_riNext) a_rParent.m_vecChildren.push_back(Figure(u"Dummy" + Number(a_riNext)));
			++a_riNext;
			Layout(rNode.m_oBlock, a_riNext, rNode.m_vecChildren);
			a_rParent.m_vecChildren.push_back(std::move(rNode.m_oBlock));
		}
	}

	XURBlockSpec Figure(const std::u16string& a_strId)
	{
		return m_pUi->Element(u"XuiFigure", a_strId, {0.0f, 0.0f, 10.0f, 10.0f}, {UiDriver::Absent()});
	}
	XURBlockSpec SkinFigure(const std::u16string& a_strId)
	{
		return m_pUi->Element(u"XuiFigure", a_strId, {0.0f, 0.0f, 10.0f, 10.0f}, {UiDriver::Absent()}, {}, UI_SKIN_FILE);
	}
	static std::u16string Digit(TINT a_iDigit) { return std::u16string(1, char16_t(u'0' + a_iDigit)); }
	static std::u16string Number(int a_iNumber)
	{
		const std::string str = std::to_string(a_iNumber);
		return std::u16string(str.begin(), str.end());
	}

	VarenTest::TempWorkingFolder m_oFolder;
	VarenTest::FakeServices m_oServices;
	std::unique_ptr<UiDriver> m_pUi;
	AOptions::OptionsData m_oOptionsRecord{};
	std::unique_ptr<AOptions> m_pOptions;
	VarenTest::KitTestSound m_oKit;
	std::unique_ptr<AStreamingSoundPlayer> m_pStreams;
	std::unique_ptr<SoundTest::MusicRecorder> m_pMusic;
	std::unique_ptr<ALevelInformation> m_pLevels;
	EnSaveData m_oSave;
	std::unique_ptr<APlayerProfileManager> m_pProfiles;
	std::unique_ptr<AGameStatus> m_pStatus;
	std::unique_ptr<ARandom> m_pRandom;
	std::unique_ptr<VarenTest::ControllerScope> m_pController;

private:
	void WriteTrackBank()
	{
		VarenFormats::KitPackBank oBank;
		oBank.m_strFile = AStreamingSoundPlayer::TRACK_SELECTION_BANK;
		for (const TCHAR* szName : AStreamingSoundPlayer::TRACK_NAMES) {
			VarenFormats::KitPackTone oTone;
			oTone.m_strName = szName;
			oTone.m_fFrequency = 440.0f;
			oTone.m_uiRate = FMOD::KIT_MIX_RATE;
			oTone.m_uiLengthMs = 3000;
			oBank.m_vecSounds.push_back(oTone);
		}
		const VarenFormats::KitPackBytes vecBytes = VarenFormats::WriteKitBank(oBank);
		std::ofstream("Data/Sound/EN/" + oBank.m_strFile, std::ios::binary)
		    .write(reinterpret_cast<const char*>(vecBytes.data()), std::streamsize(vecBytes.size()));
	}

	// The level table of these file names.
	static void WriteLevels(const std::vector<std::string>& a_rvecLevels)
	{
		std::vector<GameTest::LevelTableEntry> vecEntries;
		for (const std::string& rName : a_rvecLevels) vecEntries.push_back({.m_strName = rName});
		const std::vector<uint8_t> vecFile = GameTest::MakeLevelTableImage(vecEntries).ToVRB();
		std::ofstream(kWorldLevelFile, std::ios::binary)
		    .write(reinterpret_cast<const char*>(vecFile.data()), std::streamsize(vecFile.size()));
	}
};

} // namespace LevelSelectionTest
