#pragma once
// The end-of-level screens over the sample data set's own scene files ("scoremenu.xur",
// "rewardscreen.xur" and the in-game skin's visuals), loaded as the game loads them (the skin
// as the second skin), with a plain "sprintgameover.xur" beside them. Play is an in-game state
// without a level; locale text i is "s<i>" unless a test gives its own; the current profile is
// slot 1 of a fresh save image; saving, sound and music are recorders.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/File/TFileManager.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/TXUIScene.h"
#include "game/App/ALevelInformation.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AInGameState.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/APlomXUIClasses.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/engine/XUI/UiDriver.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/GameInterface/RecordingSaveLoad.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/game/XUI/HelpTestLocale.h"
#include "tests/support/LogCapture.h"
#include "tools/sampledata/SampleEndScreens.h"

namespace EndScreenTest {

constexpr const char* END_SCREEN_PACKAGE = "endscreens.vrb";
constexpr const char* END_SCREEN_SKIN = "endskin.xur";
constexpr const char* END_SCREEN_GAME_OVER_FILE = "sprintgameover.xur";
// Frames the tests wait at most for a transition or timeline.
constexpr int END_SCREEN_WAIT_FRAMES = 240;

// The in-game state without a level behind it.
class EndScreenTestState : public AInGameState
{
public:
	void OnInsertion() override {}
	void OnRemoval() override {}
};

inline SampleData::UIFile EndScreenPlainScene(const std::string& a_strFile, const std::u16string& a_strId)
{
	SampleData::UIElement oScene;
	oScene.m_strType = u"XuiScene";
	oScene.m_strId = a_strId;
	oScene.m_fWidth = 1920.0f;
	oScene.m_fHeight = 1080.0f;
	oScene.m_oControl = SampleData::UIControl{{}, {std::nullopt}};
	SampleData::UIElement oCanvas;
	oCanvas.m_strType = u"XuiCanvas";
	oCanvas.m_fWidth = 1920.0f;
	oCanvas.m_fHeight = 1080.0f;
	oCanvas.m_vecChildren.push_back(oScene);
	return {a_strFile, oCanvas};
}

// The named frame a group's own timeline, or a control's visual, last reached or started from;
// "" without one.
inline std::string FrameOf(Varen::TXUIElement* a_pElement)
{
	if (a_pElement == nullptr || !a_pElement->IsA(&TGetClass(Varen::TXUIGroup))) return UiTest::UiDriver::Frame(a_pElement);
	const Varen::TXUITimelineControl::NamedFrame* pFrame =
	    static_cast<Varen::TXUIGroup*>(a_pElement)->GetTimelineControl()->GetCurrentFrame();
	std::string strName;
	for (const TWCHAR* p = pFrame != nullptr ? pFrame->m_wszName : u""; *p != 0; ++p) strName += char(*p);
	return strName;
}

class EndScreenFixture : public testing::Test
{
protected:
	void SetUp() override
	{
		APlomXUIClasses::Register();
		APlomMenuClasses::Register();
		ASSERT_TRUE(m_oDriver.Load());
		SampleData::UIFile oSkin = EndScreenPlainScene(END_SCREEN_SKIN, u"Unused");
		oSkin.m_oRoot.m_vecChildren.clear();
		auto* pFiles = static_cast<VarenFormatsTest::MemoryFileSystem*>(
		    Varen::TFileManager::GetSingleton()->FindFileSystem("mem"));
		ASSERT_NE(pFiles, nullptr);
		std::vector<SampleData::UIFile> vecFiles = {SampleData::ScoreMenuSceneFile(), SampleData::RewardScreenSceneFile(),
		                                             SampleData::WithEndScreenSkinVisuals(oSkin)};
		if (!m_bWithoutSprintGameOver) vecFiles.push_back(EndScreenPlainScene(END_SCREEN_GAME_OVER_FILE, u"SprintGameOver"));
		pFiles->Bytes(END_SCREEN_PACKAGE) = SampleData::WriteUIPackage({END_SCREEN_PACKAGE, std::move(vecFiles), {}});
		ASSERT_TRUE(Varen::TXUI::GetSingleton()->LoadSecondSkin(
		    (std::string("mem:") + END_SCREEN_PACKAGE).c_str(), END_SCREEN_SKIN));
		m_pLocale = std::make_unique<HelpTest::HelpTestLocale>(m_mapTexts);
		m_oStatus.StartLevel(&m_oProps);
		m_oStatus.SetLevelMode(AGameStatus::Mode_Normal);
		m_oProfiles.SetCurrentSaveSlot(1);
		m_pState = new EndScreenTestState;
		ASSERT_TRUE(m_oController->PushState(m_pState));
	}
	void TearDown() override { m_oController->ResetToBase(); }

	// Scene 0 of the file, pushed over the active scene; ticks until it has come in.
	template <class T>
	T* Open(const char* a_szFile)
	{
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		Varen::TXUIScene* pScene = pXUI->CreateSceneByIndex(pXUI->FindResource(a_szFile), 0);
		EXPECT_TRUE(pScene != nullptr && pScene->IsA(&TGetClass(T))) << a_szFile;
		if (pScene == nullptr || !pScene->IsA(&TGetClass(T))) return nullptr;
		pXUI->PushScene(pXUI->GetActiveScene(), pScene);
		WaitFor([pXUI, pScene] { return pXUI->GetActiveScene() == pScene && !pXUI->IsInputBlocked(); });
		return static_cast<T*>(pScene);
	}
	// One frame of the game's fades and the UI.
	void Step(int a_iFrames = 1)
	{
		for (int i = 0; i < a_iFrames; ++i) {
			m_oController->UpdateFades(UiTest::UI_FRAME_SECONDS);
			m_oDriver.Tick();
		}
	}
	// Steps until the condition holds (at most END_SCREEN_WAIT_FRAMES); whether it does.
	template <class F>
	bool WaitFor(F a_fnDone)
	{
		for (int i = 0; i < END_SCREEN_WAIT_FRAMES && !a_fnDone(); ++i) Step();
		return a_fnDone();
	}
	bool Accept() { return m_oDriver.Command(Varen::TXUIScene::BUTTON_ACCEPT); }

	// Set by a fixture before SetUp: the package has no sprint game-over file.
	bool m_bWithoutSprintGameOver = false;
	VarenTest::LogCapture m_oQuiet;
	UiTest::UiDriver m_oDriver;
	std::map<int, std::u16string> m_mapTexts;
	std::unique_ptr<HelpTest::HelpTestLocale> m_pLocale;
	SoundTest::SoundRecorder m_oSound;
	SoundTest::MusicRecorder m_oMusic;
	AGUIManager m_oGUI;
	AGameStatus m_oStatus;
	ALevelInformation::LevelProperties m_oProps{};
	VarenTest::FakeServices m_oServices;
	VarenTest::RecordingSaveLoad m_oSave{m_oServices};
	EnSaveData m_oSaveData;
	APlayerProfileManager m_oProfiles{&m_oSaveData};
	VarenTest::ControllerScope m_oController;
	EndScreenTestState* m_pState = nullptr;
};

} // namespace EndScreenTest
