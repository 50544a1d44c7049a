/*
 * Drives an in-game state on a controller with hand-picked frame times and checks what its updates
 * do. Calls into the rest of the game land in FakeServices as short notes; a test runs an update,
 * takes the notes with Take(), which also empties the list, and compares them, order included. The
 * fixture pushes the state, Start() gets past the opening delay and fade, and tests then change
 * level facts or scene kinds that later updates read. Opened menus are read back through
 * InGameRootTestUI, music and container loads through their own recorders. The level timer and
 * pause key tests at the end push no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/File/TVRB.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsPluginBase.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/AFreeCamera.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/APlomEntity/APlomSessionAccess.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/GameInterface/AInGameState.h"
#include "game/JobSystem/AJobQueue.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/GameInterface/GameStateTestSupport.h"
#include "tests/game/GameInterface/InGameRootTestUI.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Input/GameInputTestSupport.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/support/AssertCapture.h"

namespace VarenTest {
namespace {

using LF = AGameStateServices::LEVELFACT;

// A job queue whose one job never finishes and notes each step.
class RecordingJobQueue : public AJobQueue
{
public:
	// The free list has to be filled before NewJob() can hand out the one job. The fill happens
	// here because a base constructor could not reach this class's override.
	explicit RecordingJobQueue(FakeServices* a_pServices) : m_oJob(a_pServices)
	{
		FillFreeJobs();
		QueueJob(NewJob());
	}
	// The lists point at m_oJob, a member that is gone by the time the base destructor runs, so
	// they are emptied while it still exists.
	~RecordingJobQueue() override { ClearLists(); }

protected:
	void FillFreeJobs() override { AddFreeJob(&m_oJob); }

private:
	class Job : public AJob
	{
	public:
		explicit Job(FakeServices* a_pServices) : m_pServices(a_pServices) {}
		// Answering false keeps the job queued, so a later queue update asks again and leaves
		// another "jobs" note.
		TBOOL IsDone() override
		{
			m_pServices->Note("jobs");
			return TFALSE;
		}
		void Start() override {}

	private:
		FakeServices* m_pServices;
	};

	Job m_oJob;
};

// Notes "physics" in the trace when a frame's first physics step begins.
class StepNote : public Varen::TPhysicsPluginBase
{
public:
	explicit StepNote(FakeServices* a_pServices) : m_pServices(a_pServices) {}
	void PreStep(TFLOAT, Varen::TPhysicsManager* a_pManager) override
	{
		// A frame can take several physics steps, nine for 0.15 s. Noting just step 0 of world 0
		// gives a frame one "physics" entry, whatever its length.
		if (a_pManager->GetNumStepsThisFrame() == 0 && GetWorld() == 0) m_pServices->Note("physics");
	}
	void PostStep(Varen::TPhysicsManager*) override {}

private:
	FakeServices* m_pServices;
};

// Owns the physics manager and the controller around one pushed state. The state is created with
// new and never deleted here, so m_pState must not be used once the controller has been reset to
// its base.
class AInGameStateTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pPhysics = Varen::TPhysicsManager::CreateSingleton();
		m_pPhysics->Create(nullptr);
		m_pPhysics->AddStepListener(&m_oStepNote);
		// The physics manager has to exist by now: the pushed state switches on its batch deferral
		// and sets its flush limit, which the first test checks.
		m_pState = new AInGameState;
		ASSERT_TRUE(m_oController->PushState(m_pState));
		// Drops the notes left by the push, so that a test's first trace holds what its own
		// updates did.
		m_oServices.Take();
	}
	void TearDown() override
	{
		// The pause_game variable is global and would hold back the level in the tests that follow
		// if it stayed set.
		g_oPauseGame.SetBool(TFALSE);
		// Tests that reset the controller have already lost the physics world to the state's
		// teardown; the others still have one to destroy.
		if (m_pPhysics->IsInitialised()) m_pPhysics->Destroy();
		delete m_pPhysics;
	}

	// Runs the start delay and its fade-in out; the trace of that update is dropped.
	void Start()
	{
		// A single update as long as the whole delay is enough to end it. The fade-in that it
		// starts is finished too, so a fade seen later belongs to the test itself.
		m_pState->OnUpdate(AInGameState::START_DELAY);
		ASSERT_FALSE(m_pState->IsLevelStartPending());
		FinishFades(m_oController.Get());
		m_oServices.Take();
	}

	FakeServices m_oServices;
	// Keeps the address of m_oServices, so it is declared after it and destroyed before it.
	StepNote m_oStepNote{&m_oServices};
	Varen::TPhysicsManager* m_pPhysics = TNULL;
	ControllerScope m_oController;
	AInGameState* m_pState = TNULL;
};

TEST_F(AInGameStateTest, LevelStartsBlackAndTicksEveryManagerInOrder)
{
	// Declared in the test and not in the fixture, so the "jobs" entry is expected in this trace
	// and not in those of the other tests.
	RecordingJobQueue oJobs(&m_oServices);
	EXPECT_EQ(m_oController->GetFadeAlpha(0), 1.0f);
	EXPECT_TRUE(m_pState->IsLevelStartPending());
	EXPECT_TRUE(m_pPhysics->IsBatchDeferralOn());
	EXPECT_EQ(m_pPhysics->GetFlushLimit(), AInGameState::PHYSICS_FLUSH_LIMIT);

	// The start delay holds the level; its end fades in and lets the first full update run,
	// which skips the pause check.
	m_pState->OnUpdate(0.1f);
	// Sound streaming goes on during the delay, while the level's managers stay idle. The next
	// update brings the total to 0.25 s, which ends the delay.
	EXPECT_EQ(m_oServices.Take(), (Trace{"streamingsound"}));
	m_pState->OnUpdate(0.15f);
	const Trace oLevel = {"cheats",   "buildings", "challenges",    "gamestatus",  "positionalsound", "physicssound",
	                      "enemies",  "civs",      "physics",       "stencilshadow",
	                      "projectiles", "pickups", "gndmotors",   "envfx",           "envparticles",
	                      "jobs",     "shaderfx"};
	// Streaming keeps its place at the front of a full update, ahead of the level's managers.
	Trace oExpected = {"streamingsound"};
	oExpected.insert(oExpected.end(), oLevel.begin(), oLevel.end());
	EXPECT_EQ(m_oServices.Take(), oExpected);
	EXPECT_EQ(RunningFade(m_oController.Get()), "fadein 1.0");
	// The physics steps whole 1/60 s steps of the frame's time.
	EXPECT_EQ(m_pPhysics->GetNumStepsThisFrame(), 9);

	m_pState->OnUpdate(0.1f);
	// This is the first update that goes through the pause check; with nothing paused it yields
	// the same trace as the one before.
	EXPECT_EQ(m_oServices.Take(), oExpected);
	// The 0.15 s update gave 9 steps and this 0.1 s update gives 6, hence 15. The 0.1 s spent in
	// the delay added none.
	EXPECT_EQ(m_pPhysics->GetTotalSteps(), 15);

	// Its teardown destroys the level's physics world.
	m_oController->ResetToBase();
	// TearDown relies on this: it asks IsInitialised() before it destroys the world.
	EXPECT_FALSE(m_pPhysics->IsInitialised());
	EXPECT_FALSE(m_pPhysics->IsBatchDeferralOn());
}

// The camera manager runs while the game is the active state; a restart starts the cameras
// again and the removal forgets the level's camera data.
// A split HUD that counts its countdowns.
class ReadySetGoCountingHud : public APlomHud
{
public:
	// Replaces the real countdown with a counter, so the test needs no scene for the HUD.
	void PlayReadySetGo() override { m_iCountdowns++; }
	TINT m_iCountdowns = 0;
};

// The countdown starts when the first fade-in of viewport 0 after the start delay completes:
// once per level start, and again after a restart.
TEST_F(AInGameStateTest, TheOpeningFadeInStartsTheSplitHudsCountdownOncePerStart)
{
	// The count runs on over both passes: it goes from 0 to 1 at the level start and from 1 to 2
	// after the restart.
	ReadySetGoCountingHud oHud;
	m_pState->SetHud(&oHud);
	AGameStateController& rController = m_oController.Get();
	for (const TBOOL bRestart : {TFALSE, TTRUE}) {
		SCOPED_TRACE(bRestart ? "restart" : "level start");
		// A restart arms the start delay again, so the second pass begins under the same
		// conditions as the first.
		if (bRestart) m_pState->RestartLevel();
		EXPECT_TRUE(m_pState->IsLevelStartPending());
		// A fade-in that ends during the delay starts nothing.
		rController.FadeIn(0.0f, 0);
		FinishFades(rController);
		// The fade-in just finished left the viewport clear; this puts back the black that a level
		// start begins with.
		rController.SetFadeAlpha(1.0f, 0);
		m_pState->OnUpdate(0.1f);
		EXPECT_TRUE(m_pState->IsLevelStartPending());
		m_pState->OnUpdate(0.15f);
		EXPECT_FALSE(m_pState->IsLevelStartPending());
		ASSERT_EQ(RunningFade(rController), "fadein 1.0");
		// Another viewport's fade-in, or a fade to black, is not the level's opening.
		m_pState->OnFadeComplete(1, TTRUE);
		// These two calls go straight to the state while the real fade-in is still running, so
		// neither the wrong viewport nor the wrong direction may use up the pending countdown.
		m_pState->OnFadeComplete(0, TFALSE);
		EXPECT_EQ(oHud.m_iCountdowns, bRestart ? 1 : 0);
		FinishFades(rController);
		// Finishing the fade reports its completion to the state, which is what starts the
		// countdown.
		EXPECT_EQ(oHud.m_iCountdowns, bRestart ? 2 : 1);
		// A later fade-in of the same start does not start it again.
		rController.FadeOut(0.0f, 0);
		FinishFades(rController);
		rController.FadeIn(0.5f, 0);
		FinishFades(rController);
		EXPECT_EQ(oHud.m_iCountdowns, bRestart ? 2 : 1);
	}
	// The HUD is a local, while the state lives on until the fixture goes, so the pointer has to
	// be cleared first.
	m_pState->SetHud(nullptr);
}

TEST_F(AInGameStateTest, TheCameraManagerRunsWhileTheGameIsActive)
{
	ACameraManager oCameras;
	oCameras.Activate();
	AFreeCamera* pFree = static_cast<AFreeCamera*>(oCameras.GetCameraInSlot(0));
	// The free camera becomes the current one, so that the later checks act on a camera in use.
	oCameras.SetCurrentCamera(pFree, TTRUE);
	Trace oTrace;
	// Covering the game switches the cameras off and popping the menu switches them on again, with
	// no call from the test to the camera manager.
	ASSERT_TRUE(m_oController->PushState(new TraceState(&oTrace, "menu")));
	EXPECT_FALSE(oCameras.IsEnabled()) << "a state above the game";
	m_oController->PopCurrentState();
	EXPECT_TRUE(oCameras.IsEnabled());

	// Switched off by hand first; otherwise the check after the restart would pass even if the
	// restart did nothing.
	oCameras.Deactivate();
	m_pState->RestartLevel();
	EXPECT_TRUE(oCameras.IsEnabled());

	// Profile mode stands in for the data a level leaves on its cameras; the removal of the state
	// has to clear it as well as disable the manager.
	pFree->SetProfileMode(TTRUE);
	m_oController->ResetToBase();
	EXPECT_FALSE(oCameras.IsEnabled());
	EXPECT_FALSE(pFree->IsProfileMode());
}

// The cheats ask the heroes' session which kind of state is current.
TEST_F(AInGameStateTest, TheSessionSeesTheInGameState)
{
	APlomSessionAccess oSession;
	EXPECT_TRUE(oSession.IsInGameState());
	EXPECT_FALSE(oSession.IsPlainXUIState());
	// The in-game state is still on the stack below, so the changed answer shows that the session
	// looks at the top state alone.
	ASSERT_TRUE(m_oController->PushState(new TraceState(nullptr, "menu")));
	EXPECT_FALSE(oSession.IsInGameState());
}

// The traces show how far an update gets. A pause hands the input to the UI, a developer pause or
// an unready terrain cell still lets the cheats run, and a missing controller stops even those.
TEST_F(AInGameStateTest, WhatHoldsTheLevelBack)
{
	const struct
	{
		const char* m_szName;
		TBOOL m_bPaused;
		TBOOL m_bPauseGame;
		TBOOL m_bCellReady;
		TBOOL m_bControllers;
		Trace m_oTrace;
	} aCases[] = {
	    {"paused: the UI gets the input", TTRUE, TFALSE, TTRUE, TTRUE, {"streamingsound", "uiinput"}},
	    {"developer pause", TFALSE, TTRUE, TTRUE, TTRUE, {"streamingsound", "cheats"}},
	    {"terrain cell not ready", TFALSE, TFALSE, TFALSE, TTRUE, {"streamingsound", "cheats"}},
	    {"controller missing", TFALSE, TFALSE, TTRUE, TFALSE, {"streamingsound"}},
	};
	Start();
	for (const auto& rCase : aCases) {
		// Each pass sets all four conditions, so a row never inherits one from the row before it.
		m_pState->SetPaused(rCase.m_bPaused);
		g_oPauseGame.SetBool(rCase.m_bPauseGame);
		m_oServices.m_mapLevelFacts[LF::LEVELFACT_CurrentCellReady] = rCase.m_bCellReady;
		m_oServices.m_bControllersPresent = rCase.m_bControllers;
		m_pState->OnUpdate(0.1f);
		EXPECT_EQ(m_oServices.Take(), rCase.m_oTrace) << rCase.m_szName;
	}
	// The last row left both pauses off. Setting pause_game alone flips the answer, without
	// SetPaused().
	EXPECT_FALSE(m_pState->CanUpdateWhilePaused());
	g_oPauseGame.SetBool(TTRUE);
	EXPECT_TRUE(m_pState->CanUpdateWhilePaused()) << "follows pause_game";
}

// The first update after the request runs nothing but the sound streaming, and the one after that
// changes the state. Code that requests an exit must expect the state to live for one more update.
TEST_F(AInGameStateTest, ExitHappensOnTheSecondUpdateAfterTheRequest)
{
	Start();
	m_pState->RequestExit();
	m_pState->OnUpdate(0.1f);
	EXPECT_EQ(m_oServices.Take(), (Trace{"streamingsound"}));
	m_pState->OnUpdate(0.1f);
	EXPECT_EQ(m_oServices.Take(), (Trace{"streamingsound", "goto mainmenu"}));
}

TEST_F(AInGameStateTest, PausedMenuServesTheNextLevelRequestOnce)
{
	Start();
	m_pState->SetPaused(TTRUE);
	// Storing the level does not load it: the first update below has no "load" note until
	// RequestNextLevel() is called.
	m_pState->SetNextLevel("L02", -1, 3);
	EXPECT_EQ(m_pState->GetNextLevelDisplayName(), std::u16string());
	m_pState->OnUpdate(0.1f);
	EXPECT_EQ(m_oServices.Take(), (Trace{"streamingsound", "uiinput"})) << "not requested yet";
	m_pState->RequestNextLevel();
	m_pState->OnUpdate(0.1f);
	EXPECT_EQ(m_oServices.Take(), (Trace{"streamingsound", "uiinput", "load L02"}));
	// The request was used up by the load, so another update in the still paused menu must not
	// load the level a second time.
	m_pState->OnUpdate(0.1f);
	EXPECT_EQ(m_oServices.Take(), (Trace{"streamingsound", "uiinput"}));
}

TEST_F(AInGameStateTest, EndSequenceGoesFirst)
{
	Start();
	m_oServices.m_mapLevelFacts[LF::LEVELFACT_EndSequenceRequested] = TTRUE;
	m_pState->OnUpdate(0.1f);
	// Even "streamingsound", which opens an ordinary update, is absent: the request is handled
	// before it and ends the update.
	EXPECT_EQ(m_oServices.Take(), (Trace{"endlevel", "goto bossend"}));
}

// Level-over updates until the end menu opens (or the free-paint exit): the notes that are
// not regular ticks, and the number of updates it took.
struct EndCase
{
	const char* m_szName;
	TBOOL m_bCompleted;
	TBOOL m_bMultiplayer;
	TBOOL m_bSprint;
	TBOOL m_bFreePaint;
	// Counted from the first update that sees the level over, up to and including the one that
	// opens the menu or starts the free-paint fade.
	int m_iUpdates;
	Trace m_oEvents;
};

// Adds a loaded user interface to the fixture, because the end menus are read back from the
// in-game root scene.
class AInGameStateEndTest : public AInGameStateTest, public testing::WithParamInterface<EndCase>
{
protected:
	InGameRootTestUI m_oUI;
};

TEST_P(AInGameStateEndTest, EndOfLevel)
{
	const EndCase& rCase = GetParam();
	ASSERT_TRUE(m_oUI.IsLoaded());
	Start();
	m_pState->OnUpdate(0.1f);
	m_oServices.m_mapLevelFacts[LF::LEVELFACT_LevelOver] = TTRUE;
	m_oServices.m_mapLevelFacts[LF::LEVELFACT_LevelCompleted] = rCase.m_bCompleted;
	m_oServices.m_mapLevelFacts[LF::LEVELFACT_Multiplayer] = rCase.m_bMultiplayer;
	m_oServices.m_mapLevelFacts[LF::LEVELFACT_Sprint] = rCase.m_bSprint;
	m_oServices.m_mapLevelFacts[LF::LEVELFACT_FreePaint] = rCase.m_bFreePaint;
	m_oServices.Take();
	// Set to the opposite of what a completed level needs, so the check at the end can tell
	// whether the state changed it.
	m_oController->SetFadeBelowUI(TTRUE);

	Trace oEvents;
	std::string strLastFade = "none";
	int iUpdates = 0;
	// The limit ends the loop when no menu ever opens; the update count then fails the test
	// instead of hanging it.
	while (iUpdates < 50) {
		m_pState->OnUpdate(0.3f);
		iUpdates++;
		TBOOL bDone = TFALSE;
		// The regular ticks are dropped here. Within one update the events are listed as sound
		// pause, menu, fade, which is the order of these checks and not a measured order of calls.
		for (const std::string& rEvent : m_oServices.Take())
			if (rEvent == "pausepositional") oEvents.push_back(rEvent);
		const std::string strArmed = InGameRootTestUI::Armed();
		if (!strArmed.empty()) oEvents.push_back(strArmed);
		bDone = !strArmed.empty();
		std::string strFade = RunningFade(m_oController.Get());
		// A fade lasts over several updates, so it is recorded only when it differs from the one
		// seen last time.
		if (strFade != "none" && strFade != strLastFade) oEvents.push_back(strFade);
		strLastFade = strFade;
		// Free paint opens no menu, so its fade to black counts as the end.
		bDone = bDone || (strFade == "fadeout 0.5" && rCase.m_bFreePaint);
		if (bDone) break;
	}
	// Running out 2.0 s takes seven updates of 0.3 s and 3.5 s takes twelve. Together with the two
	// updates that the time-up case needs without a countdown, that makes 9 and 14.
	EXPECT_EQ(iUpdates, rCase.m_iUpdates);
	EXPECT_EQ(oEvents, rCase.m_oEvents);
	// The countdown has to be back at its off value, so that it cannot run a second time.
	EXPECT_EQ(m_pState->GetEndCountdown(), AInGameState::COUNTDOWN_OFF);
	// The fade of a completed level is drawn over the user interface.
	EXPECT_EQ(m_oController->IsFadeBelowUI(), !rCase.m_bCompleted);
}

// A completed level counts down 2.0 s (3.5 s in multiplayer) at 0.3 s per update and starts
// the fade once less than 1 s is left.
INSTANTIATE_TEST_SUITE_P(
    Menus, AInGameStateEndTest,
    testing::Values(
        EndCase{"time up", TFALSE, TFALSE, TFALSE, TFALSE, 2, {"pausepositional", "endmenu timeupmenu.xur"}},
        EndCase{"single", TTRUE, TFALSE, TFALSE, TFALSE, 9,
                {"fadeout 0.5", "pausepositional", "endmenu scoremenu.xur"}},
        EndCase{"sprint", TTRUE, TFALSE, TTRUE, TFALSE, 9,
                {"fadeout 0.5", "pausepositional", "endmenu sprintsummarymenu.xur"}},
        EndCase{"multiplayer", TTRUE, TTRUE, TFALSE, TFALSE, 14,
                {"fadeout 0.5", "pausepositional", "endmenu multiplayerscoremenu.xur"}},
        EndCase{"free paint time up", TFALSE, TFALSE, TFALSE, TTRUE, 2, {"pausepositional", "fadeout 0.5"}}),
    [](const testing::TestParamInfo<EndCase>& a_rInfo) {
	    std::string strName = a_rInfo.param.m_szName;
	    // GoogleTest accepts only letters, digits and underscores in these names, so "time up"
	    // becomes "time_up".
	    for (char& c : strName)
		    if (c == ' ') c = '_';
	    return strName;
    });

// The music's calls of the level's start, its restart, the return from the pause menu and the
// teardown, in order, for each kind of level.
struct AInGameStateMusicCase
{
	const char* m_szName;
	TBOOL m_bMultiplayer;
	TBOOL m_bSprint;
	Trace m_oStart;
	Trace m_oRestart;
	Trace m_oResumeAudio;
};

class AInGameStateMusicTest : public AInGameStateTest, public testing::WithParamInterface<AInGameStateMusicCase>
{
protected:
	// The music starts while the base SetUp pushes the state, and its calls depend on the kind of
	// level, so these facts must be in place before that.
	void SetUp() override
	{
		m_oServices.m_mapLevelFacts[LF::LEVELFACT_Multiplayer] = GetParam().m_bMultiplayer;
		m_oServices.m_mapLevelFacts[LF::LEVELFACT_Sprint] = GetParam().m_bSprint;
		AInGameStateTest::SetUp();
	}

	// A member, so it is already recording when SetUp runs. The base clears only the service
	// notes, which leaves the calls of the level start for the test to read.
	SoundTest::MusicRecorder m_oMusic;
};

TEST_P(AInGameStateMusicTest, MusicFollowsTheLevel)
{
	const AInGameStateMusicCase& rCase = GetParam();
	// Take() empties the recorder, so each later comparison covers just the one action before it.
	EXPECT_EQ(m_oMusic.Take(), rCase.m_oStart);
	m_pState->RestartLevel();
	EXPECT_EQ(m_oMusic.Take(), rCase.m_oRestart);
	AInGameState::ResumeAudio();
	EXPECT_EQ(m_oMusic.Take(), rCase.m_oResumeAudio);
	// The game status's resume after a respawn lifts the lock first.
	AInGameState::ResumeMusic();
	EXPECT_EQ(m_oMusic.Take(), (Trace{"pauselock 0", "pause 0 0"}));
	m_oController->ResetToBase();
	EXPECT_EQ(m_oMusic.Take(), (Trace{"pauselock 0", "clearoverride", "unload", "pause 1 0", "pause 1 0"}));
}

// The rows differ in two ways that are easy to lose. Story and sprint lock the pause on a restart,
// while multiplayer does not, and a sprint resets the pitch before it resumes the music, where the
// other two do so afterwards.
INSTANTIATE_TEST_SUITE_P(
    Levels, AInGameStateMusicTest,
    testing::Values(
        AInGameStateMusicCase{"story", TFALSE, TFALSE, {"start 1", "percentage 0"},
                              {"restart", "pause 1 0", "pauselock 1"}, {"pause 0 0", "resetpitch 0.500000"}},
        AInGameStateMusicCase{"sprint", TFALSE, TTRUE, {"start 1", "percentage 0"},
                              {"restart", "pause 1 0", "pauselock 1"}, {"resetpitch 0.000000", "pause 0 0.5"}},
        AInGameStateMusicCase{"multiplayer", TTRUE, TFALSE, {"pauselock 0", "rainbow", "percentage 0"},
                              {"restart", "pause 1 0"}, {"pause 0 0", "resetpitch 0.500000"}}),
    [](const testing::TestParamInfo<AInGameStateMusicCase>& a_rInfo) { return std::string(a_rInfo.param.m_szName); });

// Unlike the other ends of a level, this one opens no menu: the finished fade itself leads to an
// exit request.
TEST_F(AInGameStateTest, FreePaintLeavesForTheLevelSelectionAfterItsFade)
{
	Start();
	m_oServices.m_mapLevelFacts[LF::LEVELFACT_LevelOver] = TTRUE;
	m_oServices.m_mapLevelFacts[LF::LEVELFACT_FreePaint] = TTRUE;
	m_pState->OnUpdate(0.1f);
	// The first update notices the end of the level and the second starts the fade, the same two
	// updates as in the free-paint end case.
	m_pState->OnUpdate(0.1f);
	m_oServices.Take();
	m_pState->OnUpdate(0.1f);
	EXPECT_EQ(m_oServices.Take(), Trace{}) << "waits while the fade runs";
	FinishFades(m_oController.Get());
	m_pState->OnUpdate(0.1f);
	// The request is made one update after the fade ends. The usual two updates of an exit follow,
	// which is why the next one is run and its notes dropped.
	EXPECT_TRUE(m_pState->IsExitRequested());
	m_pState->OnUpdate(0.1f);
	m_oServices.Take();
	m_pState->OnUpdate(0.1f);
	EXPECT_EQ(m_oServices.Take(), (Trace{"streamingsound", "goto levelselection"}));
}

TEST_F(AInGameStateTest, APausedGameHoldsTheFadesUnlessTheyRunDuringPause)
{
	Start();
	m_pState->SetPaused(TTRUE);
	m_oController->FadeOut(1.0f, 0);
	// Half of the one-second fade passes here, yet the alpha stays at 0 because the paused state
	// holds it.
	m_oController->UpdateFades(0.5f);
	EXPECT_EQ(m_oController->GetFadeAlpha(0), 0.0f);
	m_oController->SetFadeDuringPause(TTRUE);
	m_oController->UpdateFades(0.5f);
	// The held time is not made up: only this 0.5 s counts, giving 0.5, and the 0.25 s after the
	// pause brings it to 0.75.
	EXPECT_EQ(m_oController->GetFadeAlpha(0), 0.5f);
	m_oController->SetFadeDuringPause(TFALSE);
	m_pState->SetPaused(TFALSE);
	m_oController->UpdateFades(0.25f);
	EXPECT_EQ(m_oController->GetFadeAlpha(0), 0.75f);
}

TEST_F(AInGameStateTest, HelpTopicQueue)
{
	std::string strLong(300, 'x');
	// No update runs in this test, so the container is never loaded and any non-null address will
	// do for it.
	int iVRB = 0;
	m_pState->QueueFullscreenHelp(reinterpret_cast<Varen::TVRB*>(&iVRB), strLong.c_str(), TNULL);
	// The topic is copied into a buffer of fixed size: a longer path is cut to leave room for the
	// terminating zero.
	EXPECT_EQ(std::string(m_pState->GetQueuedHelpTopic()), strLong.substr(0, AInGameState::HELP_TOPIC_SIZE - 1));

	// The second request trips an assertion, which is captured here so that its text can be
	// checked.
	AssertCapture oCapture;
	m_pState->QueueFullscreenHelp(reinterpret_cast<Varen::TVRB*>(&iVRB), "second", TNULL);
	EXPECT_TRUE(oCapture.Saw("m_pVRB == TNULL"));
	// A request that is still waiting wins; the later one is refused and not queued behind it.
	EXPECT_EQ(std::string(m_pState->GetQueuedHelpTopic()), strLong.substr(0, AInGameState::HELP_TOPIC_SIZE - 1));
}

// The help container streams behind a load transition (over a HUD) and is opened at once
// when neither a help prop nor a requested topic waits, else once the transition scene shows.
TEST_F(AInGameStateTest, FullScreenHelpStreamsItsContainerThenOpens)
{
	using SK = AGameStateServices::SCENEKIND;
	const char* const szTopic = "data/help/jump.vrb";
	GameTest::ContainerFiles oFiles;
	GameTest::ContainerImage oImage;
	oImage.Symbol("Help", oImage.AppendWord(7));
	oFiles.Add(szTopic, oImage);
	// Loads wait in this loader until Complete() is called, which lets the test look at the time
	// between the request and the loaded container.
	GameTest::FakeAssetLoader oLoader;
	// Its address stands for a help prop; the rows need only null or not null.
	int iProp = 0;
	const struct
	{
		const char* m_szName;
		SK m_eHost;
		APropTriggerHelp* m_pProp;
		// The help display's requested topic, -1 for none.
		TINT m_iTopic;
		Trace m_oStart;
		SK m_eOpensOver;
	} aCases[] = {
	    {"over the HUD, a topic without a prop", SK::SCENEKIND_Hud, nullptr, 6,
	     {"create loadtransition.xur", "push loadtransition.xur"}, SK::SCENEKIND_Transition},
	    {"over the letterbox HUD, a prop", SK::SCENEKIND_LetterBoxHud, reinterpret_cast<APropTriggerHelp*>(&iProp), 6,
	     {"create loadtransition.xur", "push loadtransition.xur", "showelement 1 loadtransition.xur"},
	     SK::SCENEKIND_Transition},
	    {"over the in-game root, nothing waits", SK::SCENEKIND_InGame, nullptr, -1, {}, SK::SCENEKIND_InGame},
	};
	Start();
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		Varen::TVRB oHelp;
		// The loader is shared by the rows, so loads are counted from here and not from zero.
		const int iLoads = oLoader.NumQueued();
		APropTriggerHelp::SetFullscreenTopic(rCase.m_iTopic);
		m_pState->QueueFullscreenHelp(&oHelp, szTopic, rCase.m_pProp);
		// Queued until a host scene shows and no transition runs.
		m_oServices.m_eSceneKind = SK::SCENEKIND_Other;
		// Two updates that must leave the topic queued: the first has no host scene, the second
		// has one but a transition is pending.
		m_pState->OnUpdate(0.1f);
		m_oServices.m_eSceneKind = rCase.m_eHost;
		m_oServices.m_mapUIFacts[AGameStateServices::UIFACT_TransitionPending] = TTRUE;
		m_pState->OnUpdate(0.1f);
		EXPECT_EQ(oLoader.NumQueued(), iLoads);
		EXPECT_STREQ(m_pState->GetQueuedHelpTopic(), szTopic);
		m_oServices.m_mapUIFacts[AGameStateServices::UIFACT_TransitionPending] = TFALSE;
		m_oServices.Take();

		m_pState->OnUpdate(0.1f);
		Trace oTrace = m_oServices.Take();
		// Only the front of the trace is compared, because notes of the same update may follow the
		// scene calls.
		EXPECT_EQ(Trace(oTrace.begin(), oTrace.begin() + rCase.m_oStart.size()), rCase.m_oStart);
		ASSERT_EQ(oLoader.NumQueued(), iLoads + 1);
		EXPECT_EQ(oLoader.PathOf(iLoads), szTopic);
		// The queue slot is free as soon as the load is requested, before the data arrives; the
		// loaded flag follows only on completion.
		EXPECT_STREQ(m_pState->GetQueuedHelpTopic(), "");
		EXPECT_FALSE(AInGameState::IsFullscreenHelpLoaded());
		ASSERT_TRUE(oLoader.Complete());
		EXPECT_NE(oHelp.GetSymbol("Help"), nullptr);
		EXPECT_TRUE(AInGameState::IsFullscreenHelpLoaded());

		// Rows that go through a transition get one update with the host scene still showing,
		// which must not open the help. The in-game root row skips this and opens on the next
		// update.
		if (rCase.m_eOpensOver != rCase.m_eHost) {
			m_pState->OnUpdate(0.1f);
			EXPECT_TRUE(AInGameState::IsFullscreenHelpLoaded()) << "a prop or a topic waits for the transition";
			m_oServices.m_eSceneKind = rCase.m_eOpensOver;
		}
		// The help display opens it; without a user interface it makes no scene and lets the
		// topic go at once.
		AssertCapture oCapture;
		m_pState->OnUpdate(0.1f);
		EXPECT_FALSE(AInGameState::IsFullscreenHelpLoaded()) << "opened";
		// With no topic requested (-1) the opening trips this assertion, and only the last row has
		// that; in the other rows it must stay silent.
		EXPECT_EQ(oCapture.Saw("sm_iCurrFullscreenTopic != -1"), rCase.m_iTopic == -1);
		EXPECT_EQ(APropTriggerHelp::GetFullscreenTopic(), -1);
	}
}

// A help asks for a full-screen topic: the in-game state streams the topic's container of the
// current language and the help display pushes the topic's scene once the transition shows;
// while the topic is up the level fact says so.
TEST_F(AInGameStateTest, AFullScreenHelpTopicOpensThroughTheInGameState)
{
	using SK = AGameStateServices::SCENEKIND;
	// Takes the place of the installed neighbours for the length of the test and puts the previous
	// ones back when it goes.
	class FakeHelpScenes : public APropNeighbours
	{
	public:
		FakeHelpScenes() : m_pPrevious(APropNeighbours::Install(this)) {}
		~FakeHelpScenes() override { APropNeighbours::Install(m_pPrevious); }
		Varen::TXUIScene* CreateHelpScene(const TCHAR* a_szResource, HELPSCENE) override
		{
			m_strScene = a_szResource;
			// The scene handed out is really the address of m_strScene. PushScene() casts it back
			// to read the name, so no other code may treat it as a scene.
			return reinterpret_cast<Varen::TXUIScene*>(&m_strScene);
		}
		void PushScene(Varen::TXUIScene*, Varen::TXUIScene* a_pScene) override { m_strPushed = *reinterpret_cast<std::string*>(a_pScene); }
		// The scene is a token: nothing fills it.
		void SetFullscreenTopic(Varen::TXUIScene*, TINT) override {}
		void SetSceneHelpTrigger(Varen::TXUIScene*, APropTriggerHelp*) override {}
		APropNeighbours* m_pPrevious;
		std::string m_strScene;
		std::string m_strPushed;
	} oScenes;
	const char* const szPath = "data/xui/US/help_jump.vrb";
	GameTest::ContainerFiles oFiles;
	GameTest::ContainerImage oImage;
	oImage.Symbol("Help", oImage.AppendWord(7));
	oFiles.Add(szPath, oImage);
	GameTest::FakeAssetLoader oLoader;
	Start();

	m_oServices.m_eSceneKind = SK::SCENEKIND_InGame;
	APropTriggerHelp::ShowHelp(nullptr, APropTriggerHelp::HELPTYPE_FullScreen, 3, 6, TFALSE, 5.0f, 0, nullptr, TFALSE);
	// The level fact is true from the moment the help is asked for, before its container has been
	// loaded or its scene pushed.
	EXPECT_TRUE(AGameStateServices().GetLevelFact(AGameStateServices::LEVELFACT_HelpTopicShowing));
	m_oServices.m_eSceneKind = SK::SCENEKIND_Hud;
	m_pState->OnUpdate(0.1f);
	ASSERT_EQ(oLoader.NumQueued(), 1);
	EXPECT_EQ(oLoader.PathOf(0), szPath);
	ASSERT_TRUE(oLoader.Complete());
	m_pState->OnUpdate(0.1f);
	// The container is loaded, but the HUD is still the scene on show, so the push has to wait for
	// the transition.
	EXPECT_EQ(oScenes.m_strPushed, "");
	m_oServices.m_eSceneKind = SK::SCENEKIND_Transition;
	m_pState->OnUpdate(0.1f);
	EXPECT_EQ(oScenes.m_strPushed, "help_jump.xur");
	EXPECT_EQ(APropTriggerHelp::GetHelpVRB()->GetSymbol("Help") != nullptr, true);
	EXPECT_TRUE(AGameStateServices().GetLevelFact(AGameStateServices::LEVELFACT_HelpTopicShowing));

	// Closing and hiding end the level fact and also release the container, whose header is null
	// afterwards.
	APropTriggerHelp::CloseFullscreenHelp();
	APropTriggerHelp::HideHelp();
	EXPECT_FALSE(AGameStateServices().GetLevelFact(AGameStateServices::LEVELFACT_HelpTopicShowing));
	EXPECT_EQ(APropTriggerHelp::GetHelpVRB()->GetHeader(), nullptr);
}

TEST(AInGameStateTimerTest, LevelTimerFollowsTheLevelKindAndMode)
{
	// The level properties hold pointers to the limits, and a null pointer means that the level
	// has no such limit.
	static const TINT32 s_iFirst = 300;
	static const TINT32 s_iSecond = 200;
	struct Case
	{
		const char* m_szName;
		TINT32 m_iSprint;
		TINT32 m_iPercent;
		const TINT32* m_pFirst;
		const TINT32* m_pSecond;
		TINT m_iMode;
		AInGameState::SprintChallenge m_oChallenge;
		bool m_bTimer;
		TINT m_iTimer;
	};
	// A sprint takes the challenge's total times the percentage, rounded up: 40 at 30 percent is
	// 12, 7 at 50 percent is 3.5 and gives 4, and 4 at 33 percent is 1.32 and gives 2. An untimed
	// challenge still reports a timer, with the value -1. Other levels use the first limit, or the
	// second in mode 2, and mode 1 has no timer.
	const Case aCases[] = {
	    {"untimed sprint challenge", 1, 50, &s_iFirst, nullptr, 0, {TTRUE, 40}, true, -1},
	    {"sprint: total times percentage", 1, 30, nullptr, nullptr, 0, {TFALSE, 40}, true, 12},
	    {"sprint: rounded up", 1, 50, nullptr, nullptr, 0, {TFALSE, 7}, true, 4},
	    {"sprint: a little over rounds up", 1, 33, nullptr, nullptr, 0, {TFALSE, 4}, true, 2},
	    {"sprint in any mode", 1, 100, nullptr, nullptr, 1, {TFALSE, 90}, true, 90},
	    {"mode -1: first limit", 0, 0, &s_iFirst, &s_iSecond, -1, {}, true, 300},
	    {"mode 0: first limit", 0, 0, &s_iFirst, &s_iSecond, 0, {}, true, 300},
	    {"mode 3: first limit", 0, 0, &s_iFirst, nullptr, 3, {}, true, 300},
	    {"mode 2: second limit", 0, 0, &s_iFirst, &s_iSecond, 2, {}, true, 200},
	    {"mode 2 without a second limit", 0, 0, &s_iFirst, nullptr, 2, {}, false, 0},
	    {"mode 0 without a first limit", 0, 0, nullptr, &s_iSecond, 0, {}, false, 0},
	    {"free paint has none", 0, 0, &s_iFirst, &s_iSecond, 1, {}, false, 0},
	};
	for (const Case& rCase : aCases) {
		ALevelInformation::LevelProperties oLevel{};
		oLevel.m_sprintLevel = rCase.m_iSprint;
		oLevel.m_sprintTimerPercent = rCase.m_iPercent;
		oLevel.m_pTimerValue = rCase.m_pFirst;
		oLevel.m_pTimerValueMode2 = rCase.m_pSecond;
		// A value that no row expects, so a timer that was reported but never written shows up.
		TINT iTimer = 12345;
		EXPECT_EQ(bool(AInGameState::GetLevelTimer(oLevel, rCase.m_iMode, rCase.m_oChallenge, iTimer)), rCase.m_bTimer)
		    << rCase.m_szName;
		// Without a timer the output value is left unchecked, so callers must look at the result
		// first.
		if (rCase.m_bTimer) {
			EXPECT_EQ(iTimer, rCase.m_iTimer) << rCase.m_szName;
		}
	}
}

class AInGameStateHelperTest : public GameInputTest
{
};

TEST_F(AInGameStateHelperTest, EscapeOpensThePauseMenuUnlessHeldBack)
{
	// Without a running challenge (the challenge manager's tests cover its answer) the story
	// level's menu opens with its plain entry.
	const struct
	{
		const char* m_szName;
		LF m_eFact;
		const char* m_szMenu; // null: no menu
	} aCases[] = {
	    {"story level", LF::LEVELFACT_CurrentCellReady, "pausemenu pausemenu.xur TransToNormal"},
	    {"sprint level", LF::LEVELFACT_Sprint, "pausemenu pausemenu.xur TransToSprint"},
	    {"multiplayer", LF::LEVELFACT_Multiplayer, "pausemenu mppausemenu.xur TransTo"},
	    {"help showing", LF::LEVELFACT_HelpTopicShowing, nullptr},
	    {"life-lost HUD", LF::LEVELFACT_PauseBlockedByHud, nullptr},
	    {"level over", LF::LEVELFACT_LevelOver, nullptr},
	};
	// One input manager serves all the rows, so the key has to be released at the end of each pass
	// for the next press to count as new.
	CreateManager();
	for (const auto& rCase : aCases) {
		InGameRootTestUI oUI;
		ASSERT_TRUE(oUI.IsLoaded());
		FakeServices oServices;
		// Each row sets a single fact on fresh services. The ready terrain cell of the first row
		// changes nothing for the menu, which makes it the plain story case.
		oServices.m_mapLevelFacts[rCase.m_eFact] = TTRUE;
		AInGameStateHelper oHelper(TNULL);
		oHelper.Init();
		Update();
		// An update before the key goes down shows that the helper does nothing without a press.
		EXPECT_EQ(oHelper.Update(0.1f), 0);
		Key(Varen::TInputDeviceKeyboard::KEY_ESCAPE, TTRUE);
		// The input manager has to take in the key change before the helper is asked about it.
		Update();
		EXPECT_EQ(oHelper.Update(0.1f), 0);
		Key(Varen::TInputDeviceKeyboard::KEY_ESCAPE, TFALSE);
		Update();
		// A row without a menu expects an empty string, meaning that nothing was armed.
		EXPECT_EQ(InGameRootTestUI::Armed(), rCase.m_szMenu != nullptr ? rCase.m_szMenu : "") << rCase.m_szName;
	}

	InGameRootTestUI oUI;
	FakeServices oServices;
	// This block comes from the UI facts and not the level facts, so it cannot be a row of the
	// table above.
	oServices.m_mapUIFacts[AGameStateServices::UIFACT_TransitionPending] = TTRUE;
	AInGameStateHelper oHelper(TNULL);
	oHelper.Init();
	Key(Varen::TInputDeviceKeyboard::KEY_ESCAPE, TTRUE);
	Update();
	oHelper.Update(0.1f);
	EXPECT_EQ(InGameRootTestUI::Armed(), "") << "a transition in progress";
}

} // namespace
} // namespace VarenTest
