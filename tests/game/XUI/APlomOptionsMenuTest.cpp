// The options menu over the sample's "options.xur", loaded as the game loads its scenes, hosted
// under the sample's front-end root or under a plain scene inside the game: the sliders and boxes
// against the options record, the live volume preview and its undoing, saving (good and failed,
// through a recording save/load object), the tab headers, and what the front end adds.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUICheckBox.h"
#include "engine/XUI/TXUIMovie.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUISliderBar.h"
#include "engine/XUI/TXUITabScene.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/GameInterface/AInGameState.h"
#include "game/MemoryCard/SaveLoad.h"
#include "game/Options/AOptions.h"
#include "game/XUI/APlomConfirmationMenu.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/FrontEnd/APlomOptionsMenu.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/support/LogCapture.h"
#include "tools/sampledata/SampleFrontEndScenes.h"
#include "tools/sampledata/SampleOptionsScene.h"
#include "tools/sampledata/SampleUI.h"

using Varen::TXUI;
using Varen::TXUIScene;

namespace {

constexpr TFLOAT kOptionsMenuFrame = Varen::TXUITimelineControl::SECONDS_PER_FRAME;
const char* const kOptionsMenuHostFile = "optionshost.xur";

// Every movie the UI video elements start: "<movie> <audio or -> <loop>".
std::vector<std::string> s_vecOptionsMenuMovies;

std::string OptionsMenuNarrow(const TWCHAR* a_wszText)
{
	std::string str;
	for (; a_wszText != nullptr && *a_wszText != 0; ++a_wszText) str += char(*a_wszText);
	return str;
}

class OptionsMenuTestMovie : public Varen::TXUIMovie
{
public:
	// The movie table's name of a path ("...\\LOOP_OPTIONS.bik<suffix>"); "-" for none.
	static std::string MovieName(const TWCHAR* a_wszPath)
	{
		if (a_wszPath == nullptr) return "-";
		std::string str = OptionsMenuNarrow(a_wszPath);
		str = str.substr(str.find_last_of("\\/") + 1);
		return str.substr(0, str.find(".bik") + 4);
	}
	TBOOL Play(const TWCHAR* a_wszMovie, const TWCHAR* a_wszAudio, TBOOL, TFLOAT) override
	{
		s_vecOptionsMenuMovies.push_back(MovieName(a_wszMovie) + " " + MovieName(a_wszAudio));
		return TTRUE;
	}
	void Stop() override {}
	void SetPaused(TBOOL) override {}
	void SetVolume(TFLOAT) override {}
	TBOOL IsFinished() override { return TFALSE; }
	TFLOAT GetWidth() override { return 16.0f; }
	TFLOAT GetHeight() override { return 9.0f; }
	void Update(TFLOAT) override {}
	void Render(TFLOAT, TFLOAT) override {}
};

// Saves are taken by the next update with the result the test sets; the options record as it
// stood at each save request is kept.
class OptionsMenuTestSaveLoad : public SaveLoad
{
public:
	explicit OptionsMenuTestSaveLoad(const EnSaveData::OptionsData& a_rRecord) : m_rRecord(a_rRecord) {}

	void Load(TINT) override {}
	void Save(TINT) override
	{
		m_vecSaved.push_back(m_rRecord);
		m_bPending = TTRUE;
	}
	void SaveOp5(TINT) override {}
	void SaveOp6(TINT) override {}
	void SaveOp7(TINT) override {}
	void Op8(TINT) override {}
	void LoadAtStart() override {}
	void NewGameLoad() override {}
	void SaveOp3(TINT) override {}
	void Op9(TINT) override {}
	TINT GetResult() override { return m_iResult; }
	void Update(TFLOAT) override
	{
		if (!m_bPending) return;
		m_bPending = TFALSE;
		m_iResult = m_iNextResult;
	}

	TINT m_iNextResult = RESULT_OK;
	std::vector<EnSaveData::OptionsData> m_vecSaved;

private:
	const EnSaveData::OptionsData& m_rRecord;
	TINT m_iResult = RESULT_NONE;
	TBOOL m_bPending = TFALSE;
};

// The in-game state without a level behind it.
class OptionsMenuTestInGameState : public AInGameState
{
public:
	void OnInsertion() override {}
	void OnRemoval() override {}
};

// The sample's scenes with the common skin, which also carries the in-game transitions, and a
// plain host scene with one button that the menu is opened from.
std::vector<uint8_t> OptionsMenuPackage()
{
	SampleData::UIFile oSkin = SampleData::UIPackages().front().m_vecFiles.front();
	for (const char16_t* wszTransition : {u"TransTo", u"TransBackFrom"}) {
		SampleData::UIElement oVisual;
		oVisual.m_strType = u"XuiVisual";
		oVisual.m_strId = wszTransition;
		oSkin.m_oRoot.m_vecChildren.push_back(oVisual);
	}
	SampleData::UIElement oButton;
	oButton.m_strType = u"XuiButton";
	oButton.m_strId = u"Open";
	oButton.m_oControl = SampleData::UIControl{{}, {std::nullopt}};
	SampleData::UIElement oHost;
	oHost.m_strType = u"XuiScene";
	oHost.m_strId = u"Host";
	oHost.m_vecChildren.push_back(oButton);
	SampleData::UIElement oCanvas;
	oCanvas.m_strType = u"XuiCanvas";
	oCanvas.m_vecChildren.push_back(oHost);
	return SampleData::WriteUIPackage({"options.vrb",
	                                   {oSkin, SampleData::OptionsSceneFile(), SampleData::FrontEndSceneFile(),
	                                    SampleData::SaveLoadConfirmSceneFile(), {kOptionsMenuHostFile, oCanvas}},
	                                   {}});
}

class APlomOptionsMenuTest : public testing::Test
{
protected:
	void SetUp() override
	{
		s_vecOptionsMenuMovies.clear();
		m_fSavedSpeed = APlomFollowCamera::GetSpeed();
		m_bSavedInvert = APlomFollowCamera::GetInvert() <= 0.0f;
		m_oRecord = {EnSaveData::OPTIONS_DEFAULT_RESERVED, 8, 8, 1.0f, EnSaveData::OPTIONSFLAG_ShowHints, 1280, 720};
		m_pOptions = std::make_unique<AOptions>(&m_oRecord);
		m_pOptions->Apply(TTRUE);
		Varen::T2GUI::Open(TNULL);
		TXUI* pXUI = new TXUI;
		pXUI->SetCreateMovieCallback([](TXUI*) -> Varen::TXUIMovie* { return new OptionsMenuTestMovie; });
		APlomMenuClasses::Register();
		m_oFiles.System().Bytes("options.vrb") = OptionsMenuPackage();
		ASSERT_TRUE(pXUI->LoadCommonSkin("mem:options.vrb", "commonskin.xur"));
	}
	void TearDown() override
	{
		if (TXUI::GetSingleton() != TNULL) TXUI::DestroySingleton();
		Varen::T2GUI::Close();
		m_pOptions.reset();
		APlomFollowCamera::SetSpeed(m_fSavedSpeed);
		APlomFollowCamera::SetInvert(m_bSavedInvert);
	}

	static TXUIScene* Create(const char* a_szFile)
	{
		TXUI* pXUI = TXUI::GetSingleton();
		return pXUI->CreateSceneByIndex(pXUI->FindResource(a_szFile), 0);
	}
	// Half a second, then on until no transition runs and no press is pending.
	static void Settle()
	{
		TXUI* pXUI = TXUI::GetSingleton();
		for (int i = 0; i < 600; ++i) {
			pXUI->Update(kOptionsMenuFrame);
			if (i >= 30 && !pXUI->IsInputBlocked()) break;
		}
	}
	static void Tick(int a_iFrames = 1)
	{
		for (int i = 0; i < a_iFrames; ++i) TXUI::GetSingleton()->Update(kOptionsMenuFrame);
	}
	static bool Command(TINT a_iCommand)
	{
		const bool bTaken = TXUI::GetSingleton()->HandleButtonDown(a_iCommand, 0);
		Settle();
		return bTaken;
	}

	// The host shown (under the front-end root when asked), then the menu opened over it as a
	// navigation button opens it; null when the menu is not shown.
	APlomOptionsMenu* Open(bool a_bFrontEnd)
	{
		TXUIScene* pParent = a_bFrontEnd ? Create("frontend.xur") : nullptr;
		if (a_bFrontEnd && (pParent == nullptr || !pParent->IsA(&TGetClass(APlomFrontEnd)))) return nullptr;
		m_pHost = Create(kOptionsMenuHostFile);
		TXUIScene* pMenuScene = Create(SampleData::OPTIONS_SCENE_FILE);
		if (m_pHost == nullptr || pMenuScene == nullptr || !pMenuScene->IsA(&TGetClass(APlomOptionsMenu))) return nullptr;
		TXUI* pXUI = TXUI::GetSingleton();
		for (TXUIScene* pScene : {m_pHost, pMenuScene}) {
			if (pParent == nullptr) break;
			pScene->Unlink();
			pParent->AddChildTail(pScene);
		}
		pXUI->PushScene(TNULL, m_pHost);
		Settle();
		pMenuScene->SetVisible(TFALSE);
		pXUI->PushScene(m_pHost, pMenuScene);
		Settle();
		return Shown() == pMenuScene ? static_cast<APlomOptionsMenu*>(pMenuScene) : nullptr;
	}
	// The scene the player sees: under the front-end root, which stays the active scene, the
	// one its focus entry names.
	static Varen::TXUIElement* Shown()
	{
		TXUIScene* pActive = TXUI::GetSingleton()->GetActiveScene();
		if (pActive != nullptr && pActive->IsA(&TGetClass(APlomFrontEnd))) return pActive->GetFocusElement(0);
		return pActive;
	}
	bool MenuLeft() const { return Shown() == m_pHost; }

	// The last volumes the music manager was given: music and effects.
	std::pair<std::string, std::string> LastVolumes()
	{
		std::pair<std::string, std::string> oLast{"none", "none"};
		for (const std::string& rCall : m_oMusic.m_vecCalls) {
			if (rCall.rfind("volumes ", 0) != 0) continue;
			const std::string strValue = rCall.substr(8, rCall.find(' ', 8) - 8);
			(rCall.back() == '1' ? oLast.first : oLast.second) = strValue.substr(0, 4);
		}
		return oLast;
	}
	size_t SliderSounds() const
	{
		size_t uiCount = 0;
		for (const auto& rCall : m_oSound.Calls(SoundTest::SoundRecorder::OP_CREATE))
			if (rCall.m_iGroup == APlomMenu::SOUNDGROUP_GUI && rCall.m_iSound == APlomOptionsMenu::SOUND_SLIDER) ++uiCount;
		return uiCount;
	}
	static void Press(APlomOptionsMenu* a_pMenu, Varen::TXUIControl* a_pControl)
	{
		ASSERT_NE(a_pControl, nullptr);
		a_pMenu->OnPress(a_pControl, 0);
	}

	VarenTest::LogCapture m_oLog;
	SoundTest::SoundRecorder m_oSound;
	SoundTest::MusicRecorder m_oMusic;
	VarenTest::FakeServices m_oServices;
	VarenTest::ControllerScope m_oController;
	EnSaveData::OptionsData m_oRecord{};
	std::unique_ptr<AOptions> m_pOptions;
	OptionsMenuTestSaveLoad m_oSaveLoad{m_oRecord};
	VarenFormatsTest::MemoryFiles m_oFiles;
	TXUIScene* m_pHost = nullptr;
	TFLOAT m_fSavedSpeed = 1.0f;
	TBOOL m_bSavedInvert = TFALSE;
};

} // namespace

TEST_F(APlomOptionsMenuTest, TheSampleSceneGivesTheMenuEveryControl)
{
	APlomOptionsMenu* pMenu = Open(true);
	ASSERT_NE(pMenu, nullptr);
	EXPECT_NE(pMenu->GetMusicSlider(), nullptr);
	EXPECT_NE(pMenu->GetSFXSlider(), nullptr);
	EXPECT_NE(pMenu->GetCameraSpeedSlider(), nullptr);
	EXPECT_NE(pMenu->GetInvertCheckBox(), nullptr);
	EXPECT_NE(pMenu->GetHelpCheckBox(), nullptr);
	EXPECT_NE(pMenu->GetSaveButton(), nullptr);
	EXPECT_NE(pMenu->GetBackButton(), nullptr);
	ASSERT_NE(pMenu->GetTabScene(), nullptr);
	EXPECT_EQ(pMenu->GetTabScene()->GetNumTabs(), TUINT32(APlomOptionsMenu::NUMTABS));
	for (TINT i = 0; i < APlomOptionsMenu::NUMTABS; ++i) EXPECT_NE(pMenu->GetTabHeader(i), nullptr) << i;
	EXPECT_TRUE(m_oLog.Errors().empty());
}

// What the menu shows for the options, and what saving its controls writes back.
TEST_F(APlomOptionsMenuTest, TheControlsShowTheOptionsAndSavingWritesThemBack)
{
	struct OptionsMenuShowRow
	{
		TINT m_iSfx, m_iMusic;
		TFLOAT m_fSpeed;
		TBOOL m_bInverted, m_bHintsShown;
		TINT m_iShownSpeed;
	};
	const OptionsMenuShowRow aRows[] = {
	    {0, 10, 0.5f, TFALSE, TTRUE, 0},
	    {8, 3, 0.75f, TTRUE, TFALSE, 5},
	    {10, 0, 1.0f, TFALSE, TFALSE, 10},
	};
	for (const OptionsMenuShowRow& rRow : aRows) {
		SCOPED_TRACE(rRow.m_iSfx);
		TXUI::GetSingleton()->Reset();
		m_oRecord.m_iSfxVolume = rRow.m_iSfx;
		m_oRecord.m_iMusicVolume = rRow.m_iMusic;
		m_oRecord.m_fCameraSpeed = rRow.m_fSpeed;
		m_oRecord.m_uiFlags = (rRow.m_bInverted ? EnSaveData::OPTIONSFLAG_InvertCamera : 0) |
		                      (rRow.m_bHintsShown ? EnSaveData::OPTIONSFLAG_ShowHints : 0);
		m_pOptions->Apply(TTRUE);
		APlomOptionsMenu* pMenu = Open(false);
		ASSERT_NE(pMenu, nullptr);
		EXPECT_EQ(pMenu->GetSFXSlider()->GetValue(), rRow.m_iSfx);
		EXPECT_EQ(pMenu->GetMusicSlider()->GetValue(), rRow.m_iMusic);
		EXPECT_EQ(pMenu->GetCameraSpeedSlider()->GetValue(), rRow.m_iShownSpeed);
		EXPECT_EQ(pMenu->GetInvertCheckBox()->IsChecked(), rRow.m_bInverted);
		EXPECT_EQ(pMenu->GetHelpCheckBox()->IsChecked(), !rRow.m_bHintsShown) << "a checked box hides the hints";

		// Saved unchanged, every option comes back as it was.
		const EnSaveData::OptionsData oBefore = m_oRecord;
		Press(pMenu, pMenu->GetSaveButton());
		Settle();
		ASSERT_FALSE(m_oSaveLoad.m_vecSaved.empty());
		const EnSaveData::OptionsData& rSaved = m_oSaveLoad.m_vecSaved.back();
		EXPECT_EQ(rSaved.m_iSfxVolume, oBefore.m_iSfxVolume);
		EXPECT_EQ(rSaved.m_iMusicVolume, oBefore.m_iMusicVolume);
		EXPECT_FLOAT_EQ(rSaved.m_fCameraSpeed, oBefore.m_fCameraSpeed);
		EXPECT_EQ(rSaved.m_uiFlags, oBefore.m_uiFlags);
	}
}

// Each camera slider value saves a speed that shows the same value when the menu opens again.
TEST(APlomOptionsMenuMappingTest, CameraSpeedsKeepTheirSliderValueThroughASave)
{
	EXPECT_FLOAT_EQ(APlomOptionsMenu::SliderValueToCameraSpeed(5, 0, 10), 0.75f);
	EXPECT_EQ(APlomOptionsMenu::CameraSpeedToSliderValue(0.75f, 0, 10), 5);
	for (TINT iValue = 0; iValue <= SampleData::OPTIONS_SLIDER_MAX; ++iValue) {
		const TFLOAT fSpeed = APlomOptionsMenu::SliderValueToCameraSpeed(iValue, 0, SampleData::OPTIONS_SLIDER_MAX);
		EXPECT_EQ(APlomOptionsMenu::CameraSpeedToSliderValue(fSpeed, 0, SampleData::OPTIONS_SLIDER_MAX), iValue);
		EXPECT_EQ(APlomOptionsMenu::VolumeToSliderValue(TFLOAT(iValue) / 10.0f, 0, 10), iValue);
	}
	// Out of the follow camera's range, and a slider without a range.
	EXPECT_EQ(APlomOptionsMenu::CameraSpeedToSliderValue(2.0f, 0, 10), 10);
	EXPECT_EQ(APlomOptionsMenu::CameraSpeedToSliderValue(0.1f, 0, 10), 0);
	EXPECT_FLOAT_EQ(APlomOptionsMenu::SliderValueToCameraSpeed(3, 3, 3), APlomFollowCamera::GetMinSpeed());
}

TEST_F(APlomOptionsMenuTest, MusicPreviewsSilentlyAndEachNewEffectsValueSoundsOnce)
{
	APlomOptionsMenu* pMenu = Open(false);
	ASSERT_NE(pMenu, nullptr);
	m_oMusic.m_vecCalls.clear();
	// From the first header down to the music slider, two steps up.
	ASSERT_TRUE(Command(TXUIScene::BUTTON_DOWN));
	ASSERT_TRUE(Command(TXUIScene::BUTTON_RIGHT));
	ASSERT_TRUE(Command(TXUIScene::BUTTON_RIGHT));
	EXPECT_EQ(pMenu->GetMusicSlider()->GetValue(), 10);
	EXPECT_EQ(LastVolumes(), std::make_pair(std::string("1.00"), std::string("0.80")));
	EXPECT_EQ(SliderSounds(), 0u);

	ASSERT_TRUE(Command(TXUIScene::BUTTON_DOWN));
	for (TINT iStep = 1; iStep <= 3; ++iStep) {
		ASSERT_TRUE(Command(TXUIScene::BUTTON_LEFT));
		Tick(3);
		EXPECT_EQ(SliderSounds(), size_t(iStep));
	}
	EXPECT_EQ(pMenu->GetSFXSlider()->GetValue(), 5);
	EXPECT_EQ(LastVolumes(), std::make_pair(std::string("1.00"), std::string("0.50")));
	EXPECT_EQ(m_oRecord.m_iSfxVolume, 8) << "the preview writes nothing";
	EXPECT_EQ(m_oRecord.m_iMusicVolume, 8);

	// The camera slider sounds too, and changes no volume.
	m_oMusic.m_vecCalls.clear();
	pMenu->GetCameraSpeedSlider()->SetValue(3);
	Tick(2);
	EXPECT_EQ(SliderSounds(), 4u);
	EXPECT_EQ(LastVolumes().first, "none");

	// Back leaves and puts the saved volumes back.
	ASSERT_TRUE(Command(TXUIScene::BUTTON_BACK));
	Settle();
	EXPECT_TRUE(MenuLeft());
	EXPECT_EQ(LastVolumes(), std::make_pair(std::string("0.80"), std::string("0.80")));
	EXPECT_TRUE(m_oSaveLoad.m_vecSaved.empty());
}

TEST_F(APlomOptionsMenuTest, SavingWritesAllFiveAppliesThemSavesOnceAndLeaves)
{
	APlomOptionsMenu* pMenu = Open(false);
	ASSERT_NE(pMenu, nullptr);
	pMenu->GetMusicSlider()->SetValue(2);
	pMenu->GetSFXSlider()->SetValue(9);
	pMenu->GetCameraSpeedSlider()->SetValue(5);
	pMenu->GetInvertCheckBox()->SetChecked(TTRUE);
	pMenu->GetHelpCheckBox()->SetChecked(TTRUE);
	Tick();
	Press(pMenu, pMenu->GetSaveButton());
	EXPECT_TRUE(pMenu->IsSaving());
	EXPECT_FALSE(pMenu->GetBackButton()->IsEnabled()) << "no leaving while the save runs";
	ASSERT_EQ(m_oSaveLoad.m_vecSaved.size(), 1u);
	const EnSaveData::OptionsData& rSaved = m_oSaveLoad.m_vecSaved.front();
	EXPECT_EQ(rSaved.m_iMusicVolume, 2);
	EXPECT_EQ(rSaved.m_iSfxVolume, 9);
	EXPECT_FLOAT_EQ(rSaved.m_fCameraSpeed, 0.75f);
	EXPECT_EQ(rSaved.m_uiFlags, EnSaveData::OPTIONSFLAG_InvertCamera) << "inverted, hints hidden";
	EXPECT_FLOAT_EQ(APlomFollowCamera::GetSpeed(), 0.75f) << "applied before the save";
	EXPECT_LE(APlomFollowCamera::GetInvert(), 0.0f);

	Settle();
	EXPECT_TRUE(MenuLeft());
	EXPECT_EQ(m_oSaveLoad.m_vecSaved.size(), 1u);
	EXPECT_EQ(LastVolumes(), std::make_pair(std::string("0.20"), std::string("0.90"))) << "the saved volumes stay";
	EXPECT_TRUE(m_oLog.Errors().empty());
}

TEST_F(APlomOptionsMenuTest, AFailedSaveKeepsTheOptionsLogsAndLeavesAfterTheNotice)
{
	m_oSaveLoad.m_iNextResult = SaveLoad::RESULT_FAILED;
	APlomOptionsMenu* pMenu = Open(false);
	ASSERT_NE(pMenu, nullptr);
	pMenu->GetCameraSpeedSlider()->SetValue(0);
	pMenu->GetMusicSlider()->SetValue(4);
	Tick();
	Press(pMenu, pMenu->GetSaveButton());
	Settle();
	EXPECT_FALSE(pMenu->IsSaving());
	EXPECT_EQ(m_oRecord.m_iMusicVolume, 4);
	EXPECT_FLOAT_EQ(APlomFollowCamera::GetSpeed(), 0.5f) << "the options stay in use";
	EXPECT_EQ(m_oLog.Count(Varen::TUtil::LOGLEVEL_ERROR, "saving the options failed (result -6)"), 1u);
	TXUIScene* pNotice = pMenu->GetSaveNotice();
	ASSERT_NE(pNotice, nullptr);
	EXPECT_EQ(Shown(), pNotice);
	EXPECT_FALSE(MenuLeft());

	// Accept on the notice answers it; the menu then leaves.
	auto* pConfirm = Varen::TObject::DynamicCast<APlomSaveLoadConfirm>(pNotice->FindChildControl(u"Confirm"));
	ASSERT_NE(pConfirm, nullptr);
	EXPECT_TRUE(pConfirm->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0));
	EXPECT_EQ(pMenu->GetSaveNotice(), nullptr);
	Settle();
	EXPECT_TRUE(MenuLeft());
	EXPECT_EQ(LastVolumes().first, "0.40");
}

// A header of another tab sends the tab scene one step towards its tab; its own header nothing.
TEST_F(APlomOptionsMenuTest, AHeaderMovesTheTabsOneStepAndTheLinksFollowTheTab)
{
	struct OptionsMenuHeaderRow
	{
		TINT m_iFromTab;
		TINT m_iHeader;
		bool m_bTaken;
	};
	const OptionsMenuHeaderRow aRows[] = {
	    {0, 0, false}, // its own tab
	    {0, 1, true},  // one right
	    {0, 2, true},  // one left, round to the last tab
	    {1, 0, true},
	    {2, 0, true},  // one right, round to the first
	};
	for (const OptionsMenuHeaderRow& rRow : aRows) {
		SCOPED_TRACE(std::to_string(rRow.m_iFromTab) + " " + std::to_string(rRow.m_iHeader));
		TXUI::GetSingleton()->Reset();
		APlomOptionsMenu* pMenu = Open(false);
		ASSERT_NE(pMenu, nullptr);
		Varen::TXUITabScene* pTabs = pMenu->GetTabScene();
		if (rRow.m_iFromTab != 0) {
			ASSERT_TRUE(pMenu->OnPress(pMenu->GetTabHeader(rRow.m_iFromTab), 0));
			Settle();
		}
		ASSERT_EQ(pTabs->GetCurrentTab(), TUINT32(rRow.m_iFromTab));
		EXPECT_EQ(pMenu->OnPress(pMenu->GetTabHeader(rRow.m_iHeader), 0), rRow.m_bTaken);
		Settle();
		EXPECT_EQ(pTabs->GetCurrentTab(), TUINT32(rRow.m_iHeader));
		EXPECT_TRUE(pTabs->IsVerticalTabs()) << "left and right move the sliders again";
		EXPECT_TRUE(TXUI::GetSingleton()->GetPointerInputListener()->IsEnabled());
	}

	// The links of each tab: headers down into it, the save button up into it.
	APlomOptionsMenu* pMenu = static_cast<APlomOptionsMenu*>(Shown());
	const Varen::TXUIControl* const aFirst[] = {pMenu->GetMusicSlider(), pMenu->GetCameraSpeedSlider(),
	                                             pMenu->GetHelpCheckBox()};
	const Varen::TXUIControl* const aLast[] = {pMenu->GetSFXSlider(), pMenu->GetInvertCheckBox(),
	                                            pMenu->GetHelpCheckBox()};
	for (TINT iTab : {1, 2, 0}) {
		SCOPED_TRACE(iTab);
		pMenu->OnPress(pMenu->GetTabHeader(iTab), 0);
		Settle();
		for (TINT i = 0; i < APlomOptionsMenu::NUMTABS; ++i)
			EXPECT_EQ(pMenu->GetTabHeader(i)->GetNavLink(APlomOptionsMenu::NAV_DOWN), aFirst[iTab]);
		EXPECT_EQ(pMenu->GetSaveButton()->GetNavLink(APlomOptionsMenu::NAV_UP), aLast[iTab]);
	}
	EXPECT_EQ(pMenu->GetMusicSlider()->GetNavLink(APlomOptionsMenu::NAV_UP), pMenu->GetTabHeader(0));
	EXPECT_EQ(pMenu->GetHelpCheckBox()->GetNavLink(APlomOptionsMenu::NAV_DOWN), pMenu->GetSaveButton());
}

// Under the front-end root the options pause the music and play their backdrops; inside the game
// neither happens and the scene takes the game's transitions.
TEST_F(APlomOptionsMenuTest, TheFrontEndPausesTheMusicAndTheGameKeepsItPlaying)
{
	for (const bool bFrontEnd : {true, false}) {
		SCOPED_TRACE(bFrontEnd);
		TXUI::GetSingleton()->Reset();
		m_oController->ResetToBase();
		if (!bFrontEnd) {
			ASSERT_TRUE(m_oController->PushState(new OptionsMenuTestInGameState));
		}
		s_vecOptionsMenuMovies.clear();
		m_oMusic.m_vecCalls.clear();
		APlomOptionsMenu* pMenu = Open(bFrontEnd);
		ASSERT_NE(pMenu, nullptr);
		const TXUIScene::TRANSITION aGameTransitions[] = {TXUIScene::TRANSITION_TO, TXUIScene::TRANSITION_BACKFROM};
		for (TXUIScene::TRANSITION eKind : aGameTransitions) {
			Varen::TXUIElement* pVisual = pMenu->GetTransitionVisual(eKind);
			if (bFrontEnd) {
				EXPECT_EQ(pVisual, nullptr);
				continue;
			}
			ASSERT_NE(pVisual, nullptr);
			EXPECT_EQ(OptionsMenuNarrow(pVisual->GetID()), eKind == TXUIScene::TRANSITION_TO ? "TransTo" : "TransBackFrom");
		}
		ASSERT_TRUE(Command(TXUIScene::BUTTON_BACK));
		EXPECT_TRUE(MenuLeft());
		std::vector<std::string> vecPauses;
		for (const std::string& rCall : m_oMusic.m_vecCalls)
			if (rCall.rfind("pause ", 0) == 0) vecPauses.push_back(rCall);

		if (bFrontEnd) {
			const std::vector<std::string> vecMovies = {"TRANS_MAINMENU_OPTIONS.bik LOOP_OPTIONS.bik", "LOOP_OPTIONS.bik -",
			                                            "BACK_OPTIONS_MAINMENU.bik LOOP_MAINMENU.bik"};
			EXPECT_EQ(s_vecOptionsMenuMovies, vecMovies);
			EXPECT_EQ(vecPauses, (std::vector<std::string>{"pause 1 0.5", "pause 0 0.5"}));
		} else {
			EXPECT_TRUE(s_vecOptionsMenuMovies.empty());
			EXPECT_TRUE(vecPauses.empty());
		}
	}
}
