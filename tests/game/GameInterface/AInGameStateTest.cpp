#include <gtest/gtest.h>

#include <string>

#include "engine/Input/TInputDeviceKeyboard.h"
#include "game/Console/AConsoleVariables.h"
#include "game/GameInterface/AInGameState.h"
#include "game/JobSystem/AJobQueue.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/Input/GameInputTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace VarenTest {
namespace {

using LF = AGameStateServices::LEVELFACT;

// A job queue whose one job never finishes and notes each step.
class RecordingJobQueue : public AJobQueue
{
public:
	explicit RecordingJobQueue(FakeServices* a_pServices) : m_oJob(a_pServices)
	{
		FillFreeJobs();
		QueueJob(NewJob());
	}
	~RecordingJobQueue() override { ClearLists(); }

protected:
	void FillFreeJobs() override { AddFreeJob(&m_oJob); }

private:
	class Job : public AJob
	{
	public:
		explicit Job(FakeServices* a_pServices) : m_pServices(a_pServices) {}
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

class AInGameStateTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pState = new AInGameState;
		ASSERT_TRUE(m_oController->PushState(m_pState));
		m_oServices.Take();
	}
	void TearDown() override { g_oPauseGame.SetBool(TFALSE); }

	// Runs the start delay out; the trace of that update is dropped.
	void Start()
	{
		m_pState->OnUpdate(AInGameState::START_DELAY);
		ASSERT_FALSE(m_pState->IsWaitingToStart());
		m_oServices.Take();
	}

	FakeServices m_oServices;
	ControllerScope m_oController;
	AInGameState* m_pState = TNULL;
};

TEST_F(AInGameStateTest, LevelStartsBlackAndTicksEveryManagerInOrder)
{
	RecordingJobQueue oJobs(&m_oServices);
	EXPECT_EQ(m_oServices.GetFadeAlpha(0), 1.0f);
	EXPECT_TRUE(m_pState->IsWaitingToStart());

	// The start delay holds the level; its end fades in and lets the first full update run,
	// which skips the pause check.
	m_pState->OnUpdate(0.1f);
	EXPECT_EQ(m_oServices.Take(), (Trace{"streamingsound"}));
	m_pState->OnUpdate(0.15f);
	const Trace oLevel = {"cheats",   "buildings", "challenges",    "gamestatus",  "positionalsound", "physicssound",
	                      "enemies",  "paint",     "civs",          "physics",     "stencilshadow",
	                      "projectiles", "pickups", "players",      "gndmotors",   "envfx",           "envparticles",
	                      "jobs",     "shaderfx"};
	Trace oExpected = {"streamingsound", "defer on", "fadein 1.0"};
	oExpected.insert(oExpected.end(), oLevel.begin(), oLevel.end());
	EXPECT_EQ(m_oServices.Take(), oExpected);

	m_pState->OnUpdate(0.1f);
	oExpected = {"streamingsound"};
	oExpected.insert(oExpected.end(), oLevel.begin(), oLevel.end());
	EXPECT_EQ(m_oServices.Take(), oExpected);
}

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
		m_pState->SetPaused(rCase.m_bPaused);
		g_oPauseGame.SetBool(rCase.m_bPauseGame);
		m_oServices.m_mapLevelFacts[LF::LEVELFACT_CurrentCellReady] = rCase.m_bCellReady;
		m_oServices.m_bControllersPresent = rCase.m_bControllers;
		m_pState->OnUpdate(0.1f);
		EXPECT_EQ(m_oServices.Take(), rCase.m_oTrace) << rCase.m_szName;
	}
	EXPECT_FALSE(m_pState->CanUpdateWhilePaused());
	g_oPauseGame.SetBool(TTRUE);
	EXPECT_TRUE(m_pState->CanUpdateWhilePaused()) << "follows pause_game";
}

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
	m_pState->SetNextLevel("L02", -1, 3);
	EXPECT_EQ(m_pState->GetNextLevelDisplayName(), std::u16string());
	m_pState->OnUpdate(0.1f);
	EXPECT_EQ(m_oServices.Take(), (Trace{"streamingsound", "uiinput"})) << "not requested yet";
	m_pState->RequestNextLevel();
	m_pState->OnUpdate(0.1f);
	EXPECT_EQ(m_oServices.Take(), (Trace{"streamingsound", "uiinput", "load L02"}));
	m_pState->OnUpdate(0.1f);
	EXPECT_EQ(m_oServices.Take(), (Trace{"streamingsound", "uiinput"}));
}

TEST_F(AInGameStateTest, EndSequenceGoesFirst)
{
	Start();
	m_oServices.m_mapLevelFacts[LF::LEVELFACT_EndSequenceRequested] = TTRUE;
	m_pState->OnUpdate(0.1f);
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
	int m_iUpdates;
	Trace m_oEvents;
};

class AInGameStateEndTest : public AInGameStateTest, public testing::WithParamInterface<EndCase>
{
};

TEST_P(AInGameStateEndTest, EndOfLevel)
{
	const EndCase& rCase = GetParam();
	Start();
	m_pState->OnUpdate(0.1f);
	m_oServices.m_mapLevelFacts[LF::LEVELFACT_LevelOver] = TTRUE;
	m_oServices.m_mapLevelFacts[LF::LEVELFACT_LevelCompleted] = rCase.m_bCompleted;
	m_oServices.m_mapLevelFacts[LF::LEVELFACT_Multiplayer] = rCase.m_bMultiplayer;
	m_oServices.m_mapLevelFacts[LF::LEVELFACT_Sprint] = rCase.m_bSprint;
	m_oServices.m_mapLevelFacts[LF::LEVELFACT_FreePaint] = rCase.m_bFreePaint;
	m_oServices.Take();

	Trace oEvents;
	int iUpdates = 0;
	while (iUpdates < 50) {
		m_pState->OnUpdate(0.3f);
		iUpdates++;
		TBOOL bDone = TFALSE;
		for (const std::string& rEvent : m_oServices.Take()) {
			TBOOL bEvent = rEvent.rfind("fade", 0) == 0 || rEvent.rfind("endmenu", 0) == 0 || rEvent == "pausepositional";
			if (bEvent) oEvents.push_back(rEvent);
			bDone = bDone || rEvent.rfind("endmenu", 0) == 0 || (rEvent == "fadeout 0.5" && rCase.m_bFreePaint);
		}
		if (bDone) break;
	}
	EXPECT_EQ(iUpdates, rCase.m_iUpdates);
	EXPECT_EQ(oEvents, rCase.m_oEvents);
	EXPECT_EQ(m_pState->GetEndCountdown(), AInGameState::COUNTDOWN_OFF);
}

// A completed level counts down 2.0 s (3.5 s in multiplayer) at 0.3 s per update and starts
// the fade once less than 1 s is left.
INSTANTIATE_TEST_SUITE_P(
    Menus, AInGameStateEndTest,
    testing::Values(
        EndCase{"time up", TFALSE, TFALSE, TFALSE, TFALSE, 2, {"pausepositional", "endmenu timeupmenu.xur"}},
        EndCase{"single", TTRUE, TFALSE, TFALSE, TFALSE, 9,
                {"fadebehindui off", "fadeout 0.5", "pausepositional", "endmenu scoremenu.xur"}},
        EndCase{"sprint", TTRUE, TFALSE, TTRUE, TFALSE, 9,
                {"fadebehindui off", "fadeout 0.5", "pausepositional", "endmenu sprintsummarymenu.xur"}},
        EndCase{"multiplayer", TTRUE, TTRUE, TFALSE, TFALSE, 14,
                {"fadebehindui off", "fadeout 0.5", "pausepositional", "endmenu multiplayerscoremenu.xur"}},
        EndCase{"free paint time up", TFALSE, TFALSE, TFALSE, TTRUE, 2, {"pausepositional", "fadeout 0.5"}}),
    [](const testing::TestParamInfo<EndCase>& a_rInfo) {
	    std::string strName = a_rInfo.param.m_szName;
	    for (char& c : strName)
		    if (c == ' ') c = '_';
	    return strName;
    });

TEST_F(AInGameStateTest, FreePaintLeavesForTheLevelSelectionAfterItsFade)
{
	Start();
	m_oServices.m_mapLevelFacts[LF::LEVELFACT_LevelOver] = TTRUE;
	m_oServices.m_mapLevelFacts[LF::LEVELFACT_FreePaint] = TTRUE;
	m_pState->OnUpdate(0.1f);
	m_pState->OnUpdate(0.1f);
	m_oServices.Take();
	m_pState->OnUpdate(0.1f);
	EXPECT_EQ(m_oServices.Take(), Trace{}) << "waits while the fade runs";
	m_oServices.FinishFades();
	m_pState->OnUpdate(0.1f);
	EXPECT_TRUE(m_pState->IsExitRequested());
	m_pState->OnUpdate(0.1f);
	m_oServices.Take();
	m_pState->OnUpdate(0.1f);
	EXPECT_EQ(m_oServices.Take(), (Trace{"streamingsound", "goto levelselection"}));
}

TEST_F(AInGameStateTest, HelpTopicQueue)
{
	std::string strLong(300, 'x');
	int iVRB = 0;
	m_pState->QueueFullscreenHelp(reinterpret_cast<Varen::TVRB*>(&iVRB), strLong.c_str(), TNULL);
	EXPECT_EQ(std::string(m_pState->GetQueuedHelpTopic()), strLong.substr(0, AInGameState::HELP_TOPIC_SIZE - 1));

	AssertCapture oCapture;
	m_pState->QueueFullscreenHelp(reinterpret_cast<Varen::TVRB*>(&iVRB), "second", TNULL);
	EXPECT_TRUE(oCapture.Saw("m_pVRB == TNULL"));
	EXPECT_EQ(std::string(m_pState->GetQueuedHelpTopic()), strLong.substr(0, AInGameState::HELP_TOPIC_SIZE - 1));
}

class AInGameStateHelperTest : public GameInputTest
{
};

TEST_F(AInGameStateHelperTest, EscapeOpensThePauseMenuUnlessHeldBack)
{
	const struct
	{
		const char* m_szName;
		LF m_eFact;
		TBOOL m_bNormalAnimation;
		const char* m_szMenu; // null: no menu
	} aCases[] = {
	    {"story level", LF::LEVELFACT_CurrentCellReady, TTRUE, "pausemenu pausemenu.xur TransToNormal"},
	    {"challenge running", LF::LEVELFACT_CurrentCellReady, TFALSE, "pausemenu pausemenu.xur TransToChallenge"},
	    {"sprint level", LF::LEVELFACT_Sprint, TTRUE, "pausemenu pausemenu.xur TransToSprint"},
	    {"multiplayer", LF::LEVELFACT_Multiplayer, TTRUE, "pausemenu mppausemenu.xur TransTo"},
	    {"help showing", LF::LEVELFACT_HelpTopicShowing, TTRUE, nullptr},
	    {"life-lost HUD", LF::LEVELFACT_PauseBlockedByHud, TTRUE, nullptr},
	    {"level over", LF::LEVELFACT_LevelOver, TTRUE, nullptr},
	};
	CreateManager();
	for (const auto& rCase : aCases) {
		FakeServices oServices;
		oServices.m_mapLevelFacts[rCase.m_eFact] = TTRUE;
		oServices.m_bNormalPauseAnimation = rCase.m_bNormalAnimation;
		AInGameStateHelper oHelper(TNULL);
		oHelper.Init();
		Update();
		EXPECT_EQ(oHelper.Update(0.1f), 0);
		Key(Varen::TInputDeviceKeyboard::KEY_ESCAPE, TTRUE);
		Update();
		EXPECT_EQ(oHelper.Update(0.1f), 0);
		Key(Varen::TInputDeviceKeyboard::KEY_ESCAPE, TFALSE);
		Update();
		Trace oExpected;
		if (rCase.m_szMenu != nullptr) oExpected.push_back(rCase.m_szMenu);
		EXPECT_EQ(oServices.Take(), oExpected) << rCase.m_szName;
	}

	FakeServices oServices;
	oServices.m_mapUIFacts[AGameStateServices::UIFACT_TransitionPending] = TTRUE;
	AInGameStateHelper oHelper(TNULL);
	oHelper.Init();
	Key(Varen::TInputDeviceKeyboard::KEY_ESCAPE, TTRUE);
	Update();
	oHelper.Update(0.1f);
	EXPECT_EQ(oServices.Take(), Trace{}) << "a transition in progress";
}

} // namespace
} // namespace VarenTest
