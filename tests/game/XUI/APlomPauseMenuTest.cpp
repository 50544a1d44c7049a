// The pause menu hosted in the in-game root over scene files written with the UI driver: the
// order of the pause and resume steps seen by recorders of the sound, the music and the input
// interface; the confirmations of Quit, Reset and Challenge; multiplayer; a second pause on a
// focus regain; the paint-vision exit; the challenge summary.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Input/TInputDevice.h"
#include "engine/Input/TInputInterface.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "game/App/ALevelInformation.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeData.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Cheats/ACheatManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Input/APlomInputMap.h"
#include "game/Sound/ASoundMap.h"
#include "game/Sound/AStreamingSoundPlayer.h"
#include "game/XUI/APlomConfirmationMenu.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/APlomPauseMenu.h"
#include "game/XUI/InGame/HUD/APlomVisionHud.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/game/XUI/HudLivesTestScenes.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace HudLivesTest;
using Varen::TInputDevice;
using Varen::TXUI;

namespace {

// Every step the recorders saw, each with the state of the earlier steps at that moment.
std::vector<std::string> s_vecPauseMenuSteps;
// The recorders have no way to the fixture, so the menu is reached through this pointer. Pause()
// sets it before the menu opens, TearDown clears it, and the snapshot accepts null.
APlomPauseMenu* s_pPauseMenuUnderTest = nullptr;

// A device of the registry that does nothing.
class PauseMenuTestPad : public TInputDevice
{
public:
	// The pad reports itself connected but has no buttons, axes or events, so it can fill a
	// player's slot without adding input to a test.
	TBOOL Acquire() override { return TTRUE; }
	TBOOL Unacquire() override { return TTRUE; }
	void Release() override {}
	TBOOL Update(TFLOAT) override { return TTRUE; }
	TINT ProcessEvents(Varen::TEvent*, TFLOAT) override { return 0; }
	TINT GetButtonCount() const override { return 0; }
	TINT GetAxisCount() const override { return 0; }
	TBOOL GetCodeInfo(TINT, CodeInfo&) const override { return TFALSE; }
	TINT GetGamepadType() const override { return Gamepad_XInput; }
	const TCHAR* GetCodeName(TINT) const override { return ""; }
	TBOOL IsDown(TINT) const override { return TFALSE; }
	TINT GetAxisInt(TINT, TINT) const override { return 0; }
	TFLOAT GetAxisFloat(TINT, TINT) const override { return 0.0f; }
	TBOOL IsConnected() const override { return TTRUE; }
};

// The state the earlier steps leave: slot 0's device, the UI's controller, the fade, the cheat
// message, the cursors, the paused flag, the streams and the Resume focus of controller 2.
std::string PauseMenuSnapshot()
{
	// Without a current in-game state the snapshot reads paused=0. The singletons below are used
	// unchecked, so the fixture must have made them before a step is recorded.
	const AInGameState* pState = AInGameState::GetCurrent();
	const AGameStateController* pStates = AGameStateController::GetSingleton();
	const APlomPauseMenu* pMenu = s_pPauseMenuUnderTest;
	std::string str = "dev0=" + std::to_string(TInputDevice::GetPlayerDeviceIndex(0));
	str += " ctl=" + std::to_string(TXUI::GetSingleton()->GetDefaultController());
	str += " fade=" + SoundTest::MusicRecorder::Short(pStates->GetFadeAlpha(0));
	str += " cheat=" + std::to_string(ACheatManager::GetSingleton()->IsMessageVisible());
	str += " cursors=" + std::to_string(AGUIManager::GetSingleton()->GetActiveCursorCount());
	str += " paused=" + std::to_string(pState != nullptr && pState->IsPaused());
	str += " streams=" + std::to_string(AStreamingSoundPlayer::GetSingleton()->IsPaused());
	// Reads 1 only when a menu exists, has its Resume entry, and that entry holds the focus of
	// controller 2, the one SetUp makes the default.
	str += " focus=" + std::to_string(pMenu != nullptr && pMenu->GetResume() != nullptr &&
	                                  pMenu->GetFocusElement(2) == pMenu->GetResume());
	return str;
}

class PauseMenuSound : public SoundTest::SoundRecorder
{
public:
	// Recorded before the base class handles the call, so the snapshot shows what the menu had
	// done up to this step and nothing of the step itself.
	TBOOL SetCategoryPaused(TINT a_iCategory, TBOOL a_bPaused) override
	{
		s_vecPauseMenuSteps.push_back("category " + std::to_string(a_iCategory) + " " + std::to_string(a_bPaused) +
		                              " | " + PauseMenuSnapshot());
		return SoundRecorder::SetCategoryPaused(a_iCategory, a_bPaused);
	}
};

class PauseMenuMusic : public SoundTest::MusicRecorder
{
public:
	// Only recorded, not passed on. The three values are pitch, time and whether the music pauses
	// at the end, as in "pitch 0.1 0.7 1".
	void SetPitch(TFLOAT a_fPitch, TFLOAT a_fTime, TBOOL a_bPauseAtEnd) override
	{
		s_vecPauseMenuSteps.push_back("pitch " + Short(a_fPitch) + " " + Short(a_fTime) + " " +
		                              std::to_string(a_bPauseAtEnd) + " | " + PauseMenuSnapshot());
	}
	void PauseMusic(TBOOL a_bPause, TFLOAT a_fFadeTime) override
	{
		s_vecPauseMenuSteps.push_back("music " + std::to_string(a_bPause) + " " + Short(a_fFadeTime) + " | " +
		                              PauseMenuSnapshot());
	}
	// Recorded without a snapshot, so the expected lists hold a bare "resetpitch 0.5" with no
	// state behind it.
	void ResetPitch(TFLOAT a_fTime) override { s_vecPauseMenuSteps.push_back("resetpitch " + Short(a_fTime)); }
};

class PauseMenuInput : public Varen::TInputInterface
{
public:
	TBOOL Initialise() override { return TTRUE; }
	TBOOL Deinitialise() override { return TTRUE; }
	void StopAllRepeats() override { s_vecPauseMenuSteps.push_back("repeats | " + PauseMenuSnapshot()); }
};

// The in-game state without a level behind it.
class PauseMenuTestState : public AInGameState
{
public:
	// Both hooks are empty, so the state can be pushed and removed without a level while the pause
	// flag, the start delay and the exit request stay those of the real class.
	void OnInsertion() override {}
	void OnRemoval() override {}
};

// A running challenge without a data record.
class PauseMenuTestChallenge : public AChallenge
{
public:
	explicit PauseMenuTestChallenge(TYPE a_eType) : AChallenge(a_eType) {}
	void Start() override {}
};

const std::string kPauseMenuFile = "pausemenu.xur";
const std::string kPauseMenuRootFile = "ingame.xur";
const std::string kPauseMenuDialogFile = "confirmation.xur";

class APlomPauseMenuTest : public testing::Test
{
protected:
	// The classes are registered before the driver loads, because the scene files name them. After
	// that each value the pause changes gets a start that differs from its paused one, so both the
	// change and its undoing can be seen.
	void SetUp() override
	{
		s_vecPauseMenuSteps.clear();
		APlomXUIClasses::Register();
		APlomMenuClasses::Register();
		WriteFiles();
		ASSERT_TRUE(m_oDriver.Load());
		m_oStatus.StartLevel(&m_oProps);
		// The fixture keeps a plain pointer and never deletes the state; it belongs to the
		// controller's stack once pushed.
		m_pState = new PauseMenuTestState;
		ASSERT_TRUE(m_oController->PushState(m_pState));
		for (auto& pPad : m_apPads) pPad = std::make_unique<PauseMenuTestPad>();
		// Players 0 to 2 get pads 0 to 2 and player 3 none. When the menu pauses for controller 2,
		// pad 2 moves to player 0, which the snapshots show as dev0=2.
		for (TINT i = 0; i < 3; ++i) TInputDevice::SetDeviceForPlayer(i, m_apPads[i].get());
		TInputDevice::SetDeviceForPlayer(3, TNULL);
		// With controller 0 as the default there would be nothing to move, and a pause that forgot
		// the device table would go unnoticed.
		TXUI::GetSingleton()->SetDefaultController(2);
		// A value between clear and full, so that a restored fade cannot be mistaken for one set
		// to either end.
		m_oController->SetFadeAlpha(0.4f, 0);
		m_oController->SetFadeVisible(TTRUE, 0);
		m_oCheats.ShowMessage(2.0f);
		m_oGUI.EnableCursors(TFALSE, TFALSE);
		m_oGUI.SetActiveCursors(0);
		// Cleared again, so that calls made by the setup itself do not stand in front of the first
		// pause step.
		s_vecPauseMenuSteps.clear();
	}
	void TearDown() override
	{
		// Cleared before the reset: a step recorded while the states go would otherwise take its
		// snapshot through a menu that may be going too.
		s_pPauseMenuUnderTest = nullptr;
		m_oController->ResetToBase();
		// The device table is static and outlives the fixture, so it must let go of the pads
		// before the members holding them are destroyed.
		for (TINT i = 0; i < TInputDevice::MAX_PLAYERS; ++i) TInputDevice::SetDeviceForPlayer(i, TNULL);
	}

	void WriteFiles()
	{
		// Each visual stands at "Idle" until the menu plays a range.
		m_oDriver.AddSkinVisual(u"Stars", Ranges({{u"Idle", u"EndIdle"},
		                                          {u"Show1Star", u"EndShow1Star"},
		                                          {u"Show2Stars", u"EndShow2Stars"},
		                                          {u"Show3Stars", u"EndShow3Stars"}}));
		// The second name of a pair is a frame as well, so two pairs supply the four icon frames
		// Paint, Landmark, Combat and Race. Idle shows that no icon was chosen yet.
		m_oDriver.AddSkinVisual(u"TypeIcon", Ranges({{u"Idle", u"EndIdle"}, {u"Paint", u"Landmark"}, {u"Combat", u"Race"}}));

		SceneFile oRoot(m_oDriver, kPauseMenuRootFile);
		std::vector<XURBlockSpec> vecRoot;
		for (const char16_t* wszPart :
		     {u"Part1", u"Part2", u"Part3", u"Part4", u"Anchor", u"Trail3", u"Trail2", u"Trail1", u"Trail0"})
			vecRoot.push_back(oRoot.Control(wszPart));
		// The class name makes this the scene that APlomInGame::Find() returns, which Pause()
		// relies on.
		oRoot.AddScene(u"InGame", u"APlomInGame", u"", std::move(vecRoot));

		SceneFile oMenu(m_oDriver, kPauseMenuFile);
		std::vector<XURBlockSpec> vecMenu;
		// Press() and the menu find the entries by these names, so a renamed entry fails in both.
		for (const char16_t* wszEntry : {u"Resume", u"Options", u"Quit", u"Challenge", u"Reset"})
			vecMenu.push_back(oMenu.Control(wszEntry));
		// The stars and the type icon name a skin visual, because the tests read the frame it
		// stands at. The summary needs none: only its text is checked.
		vecMenu.push_back(oMenu.Control(u"Difficulty", u"Stars"));
		vecMenu.push_back(oMenu.Control(u"Type", u"TypeIcon"));
		vecMenu.push_back(oMenu.Control(u"Summary"));
		oMenu.AddScene(u"PauseMenu", u"APlomPauseMenu", u"", std::move(vecMenu));

		SceneFile oDialog(m_oDriver, kPauseMenuDialogFile);
		std::vector<XURBlockSpec> vecDialog;
		vecDialog.push_back(oDialog.Control(u"Back"));
		// Fills the list up to ID_NO, so that No takes that place and Yes, Title and Message
		// follow it. The order of the list below therefore matters.
		oDialog.PadTo(vecDialog, APlomConfirmationMenu::ID_NO);
		for (const char16_t* wszPart : {u"No", u"Yes", u"Title", u"Message"}) vecDialog.push_back(oDialog.Control(wszPart));
		oDialog.AddScene(u"Confirmation", u"APlomConfirmationMenu", u"", std::move(vecDialog));
	}

	// The root scene opens the menu as the in-game state does and ticks until it is shown.
	APlomPauseMenu* Pause()
	{
		APlomInGame* pRoot = APlomInGame::Find();
		EXPECT_NE(pRoot, nullptr);
		if (pRoot == nullptr) return nullptr;
		// Made first, so that the recorders see its focus from the first step on.
		TXUI* pXUI = TXUI::GetSingleton();
		// This must be the very scene that OpenPauseMenu then shows, since the returned pointer
		// and the focus in the snapshots both stand for it.
		s_pPauseMenuUnderTest = Varen::TObject::DynamicCast<APlomPauseMenu>(
		    pXUI->CreateScene(pXUI->FindResource(kPauseMenuFile.c_str()), u"PauseMenu", TTRUE));
		pRoot->OpenPauseMenu(kPauseMenuFile.c_str(), u"TransToNormal", u"EndTransToNormal");
		// The root, not the menu, is the active scene once the menu is shown. The limit of 120
		// ticks turns a menu that never opens into a failed check instead of a hang.
		for (int i = 0; i < 120 && pXUI->GetActiveScene() != pRoot; ++i) m_oDriver.Tick();
		EXPECT_EQ(pXUI->GetActiveScene(), pRoot);
		return s_pPauseMenuUnderTest;
	}
	// Ticks until the root scene has closed.
	void TickClosed()
	{
		// A closing scene is the one the UI transitions back from, so null means that the
		// transition has ended. The tick after the loop lets the work that follows it run before a
		// test looks at the detached menu.
		for (int i = 0; i < 120 && TXUI::GetSingleton()->GetTransBackFromScene() != nullptr; ++i) m_oDriver.Tick();
		m_oDriver.Tick();
	}
	// The press of an entry reaching the menu; whether the menu took it.
	bool Press(APlomPauseMenu* a_pMenu, const TWCHAR* a_wszEntry)
	{
		// The press goes straight to the menu's handler, so no focus has to be moved first. A
		// missing entry is recorded as a failure and counts as not taken.
		Varen::TXUIControl* pEntry = Varen::TObject::DynamicCast<Varen::TXUIControl>(a_pMenu->FindChildControl(a_wszEntry));
		EXPECT_NE(pEntry, nullptr);
		const bool bTaken = pEntry != nullptr && a_pMenu->OnPress(pEntry, 0);
		m_oDriver.Tick();
		return bTaken;
	}
	APlomConfirmationMenu* Dialog(APlomPauseMenu* a_pMenu)
	{
		// A press may have opened no dialog; then a failure is recorded and null returned.
		// Otherwise this waits until the dialog is the active scene, so an answer does not meet
		// one still opening.
		APlomConfirmationMenu* pDialog = a_pMenu->GetConfirmation();
		EXPECT_NE(pDialog, nullptr);
		for (int i = 0; i < 120 && pDialog != nullptr && TXUI::GetSingleton()->GetActiveScene() != pDialog; ++i)
			m_oDriver.Tick();
		return pDialog;
	}
	// Ticks until the dialog that closes has gone.
	void TickDialogClosed()
	{
		TXUI* pXUI = TXUI::GetSingleton();
		// Both directions are awaited: the dialog going away and the scene that comes back in its
		// place. A new press is safe to judge only after both.
		for (int i = 0; i < 120 && (pXUI->GetTransBackFromScene() != nullptr || pXUI->GetTransToScene() != nullptr); ++i)
			m_oDriver.Tick();
		EXPECT_EQ(pXUI->GetTransBackFromScene(), nullptr);
	}
	// Answers the dialog; a faded yes waits for the fade's end.
	void Answer(APlomConfirmationMenu* a_pDialog, TBOOL a_bYes)
	{
		a_pDialog->OnPress(a_bYes ? a_pDialog->GetYesButton() : a_pDialog->GetNoButton(), 0);
		// The driver's tick does not move the state controller's fades, so each is advanced here
		// by one UI frame. Without that a faded yes would stay pending until the 60 rounds are
		// used up. An answer that is not pending skips the loop.
		for (int i = 0; i < 60 && a_pDialog->IsAnswerPending(); ++i) {
			m_oController->UpdateFades(UiTest::UI_FRAME_SECONDS);
			m_oDriver.Tick();
		}
	}
	PauseMenuTestChallenge* RunChallenge(AChallenge::TYPE a_eType)
	{
		// Call it once per test: a second call would destroy the challenge the manager still runs.
		m_pChallenge = std::make_unique<PauseMenuTestChallenge>(a_eType);
		m_pChallenges->SetPendingChallenge(m_pChallenge.get());
		m_pChallenges->StartPendingChallenge();
		return m_pChallenge.get();
	}

	// Declared first, so it is made before the other members and destroyed after them, and takes
	// in what they log at both ends.
	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	PauseMenuSound m_oSound;
	PauseMenuMusic m_oMusic;
	PauseMenuInput m_oInput;
	AGUIManager m_oGUI;
	ACheatManager m_oCheats;
	AStreamingSoundPlayer m_oStreams;
	APlomInputMap m_oInputMap;
	APlayerManager m_oPlayers;
	AGameStatus m_oStatus;
	// The status gets a pointer to this, so a test can change the sprint flag after SetUp and the
	// next pause follows it.
	ALevelInformation::LevelProperties m_oProps{};
	VarenTest::FakeServices m_oServices;
	VarenTest::ControllerScope m_oController;
	// The challenge outlives the manager that runs it.
	std::unique_ptr<PauseMenuTestChallenge> m_pChallenge;
	std::unique_ptr<AChallengeManager> m_pChallenges = std::make_unique<AChallengeManager>();
	std::unique_ptr<PauseMenuTestPad> m_apPads[3];
	PauseMenuTestState* m_pState = nullptr;
};

} // namespace

TEST_F(APlomPauseMenuTest, PausingRunsItsStepsInOrderAndResumingUndoesThem)
{
	// Both kinds of level run in one fixture, so the second pause also proves that the first
	// resume left nothing behind.
	for (const TBOOL bSprint : {TFALSE, TTRUE}) {
		SCOPED_TRACE(bSprint);
		m_oProps.m_sprintLevel = bSprint ? 1 : 0;
		s_vecPauseMenuSteps.clear();
		APlomPauseMenu* pMenu = Pause();
		ASSERT_NE(pMenu, nullptr);
		// A sprint level stops its music at once. Elsewhere the pitch sinks to 0.1 over 0.7 and
		// the music pauses at the end of it.
		const std::string strMusic = bSprint ? "music 1 0" : "pitch 0.1 0.7 1";
		// The event system's indices of all sounds and of the in-game category.
		const std::string strAll = "category " + std::to_string(ASoundMap::CATEGORY_INDICES[0]);
		const std::string strInGame =
		    "category " + std::to_string(ASoundMap::CATEGORY_INDICES[APlomPauseMenu::SOUND_CATEGORY_INGAME]);
		// The snapshots prove the order between the recorded calls. Device, controller, fade and
		// cheat message are already changed when the repeats stop; cursors and the paused flag
		// follow before the category is paused, and the streams before the music.
		const std::vector<std::string> vecPause = {
		    "repeats | dev0=2 ctl=0 fade=0 cheat=0 cursors=0 paused=0 streams=0 focus=0",
		    strInGame + " 1 | dev0=2 ctl=0 fade=0 cheat=0 cursors=4 paused=1 streams=0 focus=0",
		    strMusic + " | dev0=2 ctl=0 fade=0 cheat=0 cursors=4 paused=1 streams=1 focus=0",
		};
		EXPECT_EQ(s_vecPauseMenuSteps, vecPause);
		// Only the focus differs from the last recorded step: Resume is focused after the music
		// has been dealt with.
		EXPECT_EQ(PauseMenuSnapshot(), "dev0=2 ctl=0 fade=0 cheat=0 cursors=4 paused=1 streams=1 focus=1");
		EXPECT_TRUE(pMenu->HasSavedDeviceTable());
		EXPECT_EQ(pMenu->GetSavedController(), 2);
		// The count from before the pause, not the 4 cursors that the menu itself turns on.
		EXPECT_EQ(pMenu->GetSavedCursors(), 0);
		EXPECT_TRUE(pMenu->IsCheatMessageHidden());
		EXPECT_EQ(pMenu->GetConfirm(), APlomPauseMenu::CONFIRM_NONE);

		s_vecPauseMenuSteps.clear();
		// Cleared so that the held bits checked after the resume must have been set since.
		m_oInputMap.ClearActionBits(0, APlomPauseMenu::RESUME_HELD_ACTIONS);
		EXPECT_TRUE(Press(pMenu, u"Resume"));
		TickClosed();
		// All that was saved is back before the first sound call, while the state and the streams
		// still count as paused in each step. The two kinds of level mirror their pause: the
		// normal one starts the music at once and lets the pitch rise over 0.5, the sprint resets
		// the pitch at once and fades the music in over 0.5.
		const std::vector<std::string> vecResume = {
		    strAll + " 0 | dev0=0 ctl=2 fade=0.4 cheat=1 cursors=0 paused=1 streams=1 focus=1",
		    strInGame + " 0 | dev0=0 ctl=2 fade=0.4 cheat=1 cursors=0 paused=1 streams=1 focus=1",
		    bSprint ? "resetpitch 0" : "music 0 0 | dev0=0 ctl=2 fade=0.4 cheat=1 cursors=0 paused=1 streams=1 focus=1",
		    bSprint ? "music 0 0.5 | dev0=0 ctl=2 fade=0.4 cheat=1 cursors=0 paused=1 streams=1 focus=1"
		            : "resetpitch 0.5",
		};
		EXPECT_EQ(s_vecPauseMenuSteps, vecResume);
		EXPECT_FALSE(m_pState->IsPaused());
		EXPECT_FALSE(m_oStreams.IsPaused());
		EXPECT_TRUE(m_oController->IsFadeVisible(0));
		EXPECT_FALSE(pMenu->HasSavedDeviceTable());
		EXPECT_EQ(m_oInputMap.GetPlayerInput(0).m_uiPrevActionFlags & APlomPauseMenu::RESUME_HELD_ACTIONS,
		          APlomPauseMenu::RESUME_HELD_ACTIONS)
		    << "the closing press is held, not new";
		EXPECT_EQ(pMenu->GetParent(), nullptr) << "the root scene detached the menu";
		// The next pause starts from what the resume put back.
		TInputDevice::SetDeviceForPlayer(0, m_apPads[0].get());
		// Shown again so that the second pass, too, has a message to hide and to bring back.
		m_oCheats.ShowMessage(2.0f);
	}
}

TEST_F(APlomPauseMenuTest, BackResumesAndALevelStartWaitKeepsTheSoundsPaused)
{
	APlomPauseMenu* pMenu = Pause();
	ASSERT_NE(pMenu, nullptr);
	// With a level start pending, the resume returns the devices but leaves the sounds, the
	// streams and the paused flag alone. Otherwise the level would be heard before it starts.
	m_pState->BeginStartDelay();
	ASSERT_TRUE(m_pState->IsLevelStartPending());
	s_vecPauseMenuSteps.clear();
	// Sent as a button and not as a press of Resume, to show that Back takes the same way out.
	EXPECT_TRUE(pMenu->HandleButtonDown(Varen::TXUIScene::BUTTON_BACK, 0));
	TickClosed();
	EXPECT_TRUE(s_vecPauseMenuSteps.empty()) << "the state resumes them when its start wait ends";
	EXPECT_TRUE(m_pState->IsPaused());
	EXPECT_TRUE(m_oStreams.IsPaused());
	EXPECT_FALSE(pMenu->HasSavedDeviceTable());
	EXPECT_EQ(TInputDevice::GetPlayerDeviceIndex(0), 0);
}

// A focus regain runs the pause again: the first save is what the resume restores.
TEST_F(APlomPauseMenuTest, ASecondPauseKeepsTheFirstSavedState)
{
	APlomPauseMenu* pMenu = Pause();
	ASSERT_NE(pMenu, nullptr);
	// Changes the live state between the two pauses. A second save that replaced the first would
	// now store a hidden fade, and the 0 alpha, controller 0 and 4 cursors that the first pause
	// had set.
	m_oController->SetFadeVisible(TFALSE, 0);
	m_oCheats.ShowMessage(2.0f);
	pMenu->PauseGame();
	EXPECT_EQ(pMenu->GetSavedController(), 2);
	EXPECT_FLOAT_EQ(pMenu->GetSavedFadeAlpha(), 0.4f);
	EXPECT_TRUE(pMenu->GetSavedFadeVisible());
	EXPECT_EQ(pMenu->GetSavedCursors(), 0);
	// The message shown since the first pause is hidden again by the second one, and still
	// remembered as hidden by the menu.
	EXPECT_TRUE(pMenu->IsCheatMessageHidden());
	EXPECT_FALSE(m_oCheats.IsMessageVisible());
	EXPECT_TRUE(Press(pMenu, u"Resume"));
	TickClosed();
	EXPECT_EQ(TInputDevice::GetPlayerDeviceIndex(0), 0);
	EXPECT_EQ(TXUI::GetSingleton()->GetDefaultController(), 2);
	EXPECT_FLOAT_EQ(m_oController->GetFadeAlpha(0), 0.4f);
	EXPECT_TRUE(m_oController->IsFadeVisible(0));
	EXPECT_EQ(m_oGUI.GetActiveCursorCount(), 0);
}

TEST_F(APlomPauseMenuTest, QuitAsksFadesAndRequestsTheExitWithTheMenuOpen)
{
	APlomPauseMenu* pMenu = Pause();
	ASSERT_NE(pMenu, nullptr);
	EXPECT_FALSE(Press(pMenu, u"Options")) << "left to the scene file";
	EXPECT_EQ(pMenu->GetConfirmation(), nullptr);
	EXPECT_TRUE(Press(pMenu, u"Quit"));
	EXPECT_EQ(pMenu->GetConfirm(), APlomPauseMenu::CONFIRM_QUIT);
	APlomConfirmationMenu* pDialog = Dialog(pMenu);
	ASSERT_NE(pDialog, nullptr);
	EXPECT_EQ(pDialog->GetParent(), pMenu->GetParent()) << "the dialog lives beside the menu";
	// A no comes first, to show that it requests nothing and that the same question can be asked
	// again.
	Answer(pDialog, TFALSE);
	EXPECT_FALSE(m_pState->IsExitRequested());
	// The first dialog has to be gone before the second press, or Dialog() could meet the one that
	// is closing.
	TickDialogClosed();
	EXPECT_TRUE(Press(pMenu, u"Quit"));
	pDialog = Dialog(pMenu);
	ASSERT_NE(pDialog, nullptr);
	Answer(pDialog, TTRUE);
	EXPECT_TRUE(m_pState->IsExitRequested());
	// The exit is requested only behind a full fade, not at the press of Yes.
	EXPECT_FLOAT_EQ(m_oController->GetFadeAlpha(0), 1.0f);
	EXPECT_FALSE(pMenu->HasSavedDeviceTable()) << "the assignment is back";
	EXPECT_EQ(TInputDevice::GetPlayerDeviceIndex(0), 0);
	EXPECT_NE(TXUI::GetSingleton()->GetTransBackFromScene(), pMenu->GetParent()) << "the menu stays";
	// A late unpause finds nothing to restore.
	TInputDevice::SetDeviceForPlayer(0, m_apPads[1].get());
	// The quit has already used up the saved table. Pad 1 is put in by hand, so a second restoring
	// would show as index 0 instead of 1.
	pMenu->UnpauseGame();
	EXPECT_EQ(TInputDevice::GetPlayerDeviceIndex(0), 1);
}

TEST_F(APlomPauseMenuTest, ResetRestartsTheLevelAndClosesWithTheCursorOff)
{
	// A cursor is active before the pause, so the 0 expected after the reset cannot come from
	// restoring the saved value.
	m_oGUI.EnableCursors(TTRUE, TFALSE);
	m_oGUI.SetActiveCursors(1);
	APlomPauseMenu* pMenu = Pause();
	ASSERT_NE(pMenu, nullptr);
	EXPECT_EQ(pMenu->GetSavedCursors(), APlomPauseMenu::SAVED_CURSORS_ACTIVE);
	EXPECT_TRUE(Press(pMenu, u"Reset"));
	EXPECT_EQ(pMenu->GetConfirm(), APlomPauseMenu::CONFIRM_RESET);
	APlomConfirmationMenu* pDialog = Dialog(pMenu);
	ASSERT_NE(pDialog, nullptr);
	{
		// The players' restart finds no start points in a level without data.
		VarenTest::AssertCapture oLevelAsserts;
		// The restart runs inside this call, once the fade has ended, which is why the capture has
		// to surround it.
		Answer(pDialog, TTRUE);
	}
	EXPECT_TRUE(m_pState->IsLevelStartPending()) << "the level restarted";
	TickClosed();
	EXPECT_EQ(m_oGUI.GetActiveCursorCount(), 0);
	EXPECT_EQ(pMenu->GetParent(), nullptr);
}

TEST_F(APlomPauseMenuTest, AChallengeThatMayNotBeAbandonedOnlyShowsAMessage)
{
	// Started before the pause, because the menu sets up its challenge entry and icon when it
	// opens.
	PauseMenuTestChallenge* pChallenge = RunChallenge(AChallenge::Type_Paint);
	APlomPauseMenu* pMenu = Pause();
	ASSERT_NE(pMenu, nullptr);
	ASSERT_NE(pMenu->GetChallenge(), nullptr);
	EXPECT_EQ(UiDriver::Frame(pMenu->GetChallenge() == nullptr ? nullptr : pMenu->FindChildControl(u"Type")), "Paint");
	EXPECT_FALSE(APlomPauseMenu::CanAbandonChallenge());
	EXPECT_TRUE(Press(pMenu, u"Challenge"));
	EXPECT_EQ(pMenu->GetConfirm(), APlomPauseMenu::CONFIRM_CHALLENGE);
	APlomConfirmationMenu* pDialog = Dialog(pMenu);
	ASSERT_NE(pDialog, nullptr);
	EXPECT_FALSE(pDialog->GetYesButton()->IsVisible()) << "one button";
	EXPECT_EQ(pDialog->GetFocusElement(0), pDialog->GetNoButton()) << "the one button has the focus";
	// The dialog offers no Yes, so the answer is given to the menu directly: even a yes must
	// neither end the challenge nor close the menu.
	pMenu->OnConfirm(TTRUE);
	EXPECT_EQ(m_pChallenges->GetCurrentChallenge(), pChallenge);
	EXPECT_EQ(TXUI::GetSingleton()->GetTransBackFromScene(), nullptr) << "the menu stays";
	// Its one button closes the notice; the menu and the challenge go on.
	Answer(pDialog, TFALSE);
	// The dialog itself is closing here. Were it the root scene, the notice would have taken the
	// whole pause menu with it.
	EXPECT_EQ(TXUI::GetSingleton()->GetTransBackFromScene(), pDialog);
	TickDialogClosed();
	EXPECT_NE(TXUI::GetSingleton()->GetActiveScene(), pDialog);
	EXPECT_EQ(m_pChallenges->GetCurrentChallenge(), pChallenge);
	EXPECT_TRUE(Press(pMenu, u"Resume"));
	TickClosed();
	EXPECT_FALSE(m_pState->IsPaused());
}

TEST_F(APlomPauseMenuTest, MultiplayerHasNoChallengeEntryAndNoVisionExit)
{
	// Set before the pause, since the menu decides on opening whether it has a challenge entry.
	m_oStatus.GetLevelData().m_bMultiplayer = TTRUE;
	APlomEntity oHero;
	m_oPlayers.GetPlomData(TUINT8(0))->m_pPlom = &oHero;
	APlomEntityTestAccess::PlomVisionOpen(oHero) = TTRUE;
	APlomPauseMenu* pMenu = Pause();
	ASSERT_NE(pMenu, nullptr);
	EXPECT_EQ(pMenu->GetChallenge(), nullptr);
	EXPECT_NE(pMenu->GetResume(), nullptr);
	EXPECT_TRUE(Press(pMenu, u"Resume"));
	EXPECT_TRUE(oHero.IsInPlomVision());
	TickClosed();
	// The hero is a local and the player data outlives this function, so the pointer must not stay
	// behind.
	m_oPlayers.GetPlomData(TUINT8(0))->m_pPlom = nullptr;
}

TEST_F(APlomPauseMenuTest, ResumingLeavesPaintVisionAndDropsItsOverlay)
{
	APlomEntity oHero;
	m_oPlayers.GetPlomData(TUINT8(0))->m_pPlom = &oHero;
	APlomEntityTestAccess::PlomVisionOpen(oHero) = TTRUE;
	APlomPauseMenu* pMenu = Pause();
	ASSERT_NE(pMenu, nullptr);
	APlomInGame* pRoot = APlomInGame::Find();
	ASSERT_NE(pRoot, nullptr);
	Varen::TXUIScene* pBehind = pRoot->GetBackScene();
	APlomVisionHud* pVision = new APlomVisionHud;
	// The overlay is put between the root and the scene that was behind it. Leaving vision has to
	// link the root to that scene again, not just clear the entry.
	pVision->SetBackScene(pBehind);
	pRoot->SetBackScene(pVision);
	{
		// The bare hero has no follow camera.
		VarenTest::AssertCapture oAsserts;
		EXPECT_TRUE(Press(pMenu, u"Resume"));
		// The assertion is expected, not only tolerated: it shows that the resume did reach for
		// the camera. The hero still leaves vision without one.
		EXPECT_TRUE(oAsserts.Saw("APlomFollowCamera"));
	}
	EXPECT_FALSE(oHero.IsInPlomVision());
	EXPECT_EQ(pRoot->GetBackScene(), pBehind);
	TickClosed();
	m_oPlayers.GetPlomData(TUINT8(0))->m_pPlom = nullptr;
}

TEST_F(APlomPauseMenuTest, ResumingFromVisionGivesTheFollowCameraItsFreeLookBack)
{
	APlomEntity oHero;
	APlomFollowCamera oCamera;
	// Starts with the vision exit off, so that the free look checked below has to come from the
	// resume.
	oCamera.SetVisionExit(TFALSE);
	APlayerManager::PlomData* pData = m_oPlayers.GetPlomData(TUINT8(0));
	pData->m_pPlom = &oHero;
	pData->m_pPlomCamera = &oCamera;
	APlomEntityTestAccess::PlomVisionOpen(oHero) = TTRUE;
	APlomPauseMenu* pMenu = Pause();
	ASSERT_NE(pMenu, nullptr);
	EXPECT_TRUE(Press(pMenu, u"Resume"));
	EXPECT_FALSE(oHero.IsInPlomVision());
	EXPECT_TRUE(oCamera.IsFreeLookEnabled());
	TickClosed();
	// The camera and the hero are both locals, so both pointers are cleared before they go.
	pData->m_pPlomCamera = nullptr;
	pData->m_pPlom = nullptr;
}

// Flags of the challenge data and the stars they show; type and icon frame.
struct PauseMenuStarCase
{
	TUINT32 m_uiFlags;
	const char* m_szFrame;
};

// The rows fix which flag wins: 0x2 before 0x4 before 0x8, so 0x6 gives one star and 0xC two. No
// flag, or only one the stars do not use, such as 0x10, gives one star.
const PauseMenuStarCase kPauseMenuStars[] = {
    {0x0, "Show1Star"}, {0x2, "Show1Star"},  {0x6, "Show1Star"},  {0x4, "Show2Stars"},
    {0xC, "Show2Stars"}, {0x8, "Show3Stars"}, {0x10, "Show1Star"},
};

struct PauseMenuTypeCase
{
	AChallenge::TYPE m_eType;
	// Null for a type that has no icon; the menu then leaves the icon at the frame it has.
	const char16_t* m_wszFrame;
};

const PauseMenuTypeCase kPauseMenuTypes[] = {
    {AChallenge::Type_Paint, u"Paint"}, {AChallenge::Type_Civilian, u"Paint"}, {AChallenge::Type_Car, u"Paint"},
    {AChallenge::Type_Landmark, u"Landmark"}, {AChallenge::Type_Combat, u"Combat"}, {AChallenge::Type_Race, u"Race"},
    {AChallenge::Type_ZJump, nullptr}, {AChallenge::Type_Null, nullptr}, {AChallenge::Type_Uber, nullptr},
};

TEST(APlomPauseMenuSummaryTest, StarsAndTypeIconsFollowTheTables)
{
	for (const PauseMenuStarCase& rCase : kPauseMenuStars) {
		const TWCHAR* wszFrom = nullptr;
		const TWCHAR* wszTo = nullptr;
		APlomPauseMenu::GetStarFrames(rCase.m_uiFlags, wszFrom, wszTo);
		std::string strFrom;
		// Narrowed so that a failed check prints readable text; the frame names are plain ASCII.
		for (const TWCHAR* p = wszFrom; *p != 0; ++p) strFrom += char(*p);
		EXPECT_EQ(strFrom, rCase.m_szFrame) << rCase.m_uiFlags;
		// The end frame is the start frame with "End" in front, which the ranges written for the
		// skin follow too.
		EXPECT_EQ(std::u16string(wszTo), u"End" + std::u16string(wszFrom));
	}
	for (const PauseMenuTypeCase& rCase : kPauseMenuTypes) {
		const TWCHAR* wszFrame = APlomPauseMenu::GetTypeFrame(rCase.m_eType);
		// Null is compared as a pointer, because a string cannot be built from it.
		if (rCase.m_wszFrame == nullptr)
			EXPECT_EQ(wszFrame, nullptr) << rCase.m_eType;
		else
			EXPECT_EQ(std::u16string(wszFrame), rCase.m_wszFrame) << rCase.m_eType;
	}
}

TEST_F(APlomPauseMenuTest, TheSummaryShowsStarsAndTextOrLeavesThemWithoutData)
{
	APlomPauseMenu* pMenu = Pause();
	ASSERT_NE(pMenu, nullptr);
	Varen::TXUIElement* pStars = pMenu->FindChildControl(u"Difficulty");
	Varen::TXUIElement* pType = pMenu->FindChildControl(u"Type");
	Varen::TXUIElement* pSummary = pMenu->FindChildControl(u"Summary");
	EXPECT_EQ(UiDriver::Frame(pStars), "Idle") << "no challenge runs";
	// A text to begin with, so that the empty one expected later is known to have been set by
	// ShowSummary.
	static_cast<Varen::TXUIControl*>(pSummary)->SetText(u"file", -1);

	ChallengeData oData{};
	oData.m_uiFlags = 0x8;
	// No text belongs to -1, so the summary is emptied and does not keep what stood there.
	oData.m_iSummaryText = -1;
	pMenu->ShowSummary(AChallenge::Type_Race, &oData);
	EXPECT_EQ(UiDriver::Frame(pStars), "Show3Stars");
	EXPECT_EQ(UiDriver::Frame(pType), "Race");
	EXPECT_EQ(TextOf(pSummary), u"");

	// Without data the stars keep their frame, and this type has no icon of its own, so the Race
	// icon of the call before stays too.
	pMenu->ShowSummary(AChallenge::Type_Uber, nullptr);
	EXPECT_EQ(UiDriver::Frame(pStars), "Show3Stars") << "an uber without a running part keeps them";
	EXPECT_EQ(UiDriver::Frame(pType), "Race");
}
