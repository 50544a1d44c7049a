/*
 * Drives a real AGameStateController through pushes, pops, resets, fades and letterbox changes and
 * checks what its states went through. The traced states write into one vector owned by the test,
 * so an expected vector fixes both which calls came and their order, deletions included. Most
 * tests build a stack, clear the trace and then run the step in question, so that the trace holds
 * that step alone. A created controller already holds a base state, which is why state counts are
 * one above the number of pushed states. Requests that must be refused run under an AssertCapture,
 * whose reports are checked next to the unchanged stack.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Varen/TApplication.h"
#include "tests/game/GameInterface/GameStateTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace VarenTest {

// Gives TraceState a runtime class of its own below AGameState; the search by class further down
// tells the two apart by it.
TDEFINE_CLASS(TraceState, AGameState);

namespace {

using Trace = std::vector<std::string>;

// Compares whole texts, so a report that only contains the wanted message does not count.
bool SawMessage(const AssertCapture& a_rCapture, const char* a_szMessage)
{
	for (const AssertReport& rReport : a_rCapture.Reports())
		if (rReport.m_strMessage == a_szMessage) return true;
	return false;
}

// Owns the application, the controller and the trace. States keep a pointer to the trace and write
// to it even while being deleted, so TearDown deletes them while the members still exist.
class AGameStateControllerTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pController = new AGameStateController(&m_oApplication);
		m_pController->Create();
	}

	void TearDown() override
	{
		// Destroy reports a stack that still holds pushed states, so they are taken off first. The
		// trace and the application are members and outlive all three steps.
		m_pController->ResetToBase();
		m_pController->Destroy();
		delete m_pController;
	}

	// The controller owns the state from here on, so the returned pointer is good only until the
	// state is popped. A refused push has already deleted the state; the expectation then fails
	// but does not stop the test.
	TraceState* Push(const char* a_szName)
	{
		TraceState* pState = new TraceState(&m_vecTrace, a_szName);
		EXPECT_TRUE(m_pController->PushState(pState));
		return pState;
	}

	Varen::TApplication m_oApplication;
	AGameStateController* m_pController = TNULL;
	Trace m_vecTrace;
};

TEST_F(AGameStateControllerTest, PushCoversTheTopAndPopUncoversIt)
{
	TraceState* pBottom = Push("a");
	Push("b");
	TraceState* pTop = Push("c");
	// The comparison is exact: a covered state is still inserted, but it must have lost its Active
	// flag.
	EXPECT_EQ(pBottom->GetFlags(), AGameState::FLAGS_Inserted | AGameState::FLAGS_Suspended);
	m_vecTrace.clear();

	m_pController->PopState(pTop);
	// The popped state is deactivated and removed before the one below resumes, and it is deleted
	// last. During its resume, b is handed c and c still exists.
	EXPECT_EQ(m_vecTrace, (Trace{"c deactivate", "c remove", "b resume(c)", "b activate", "c deleted"}));
	// The base state, a and b.
	EXPECT_EQ(m_pController->GetNumStates(), 3);
	EXPECT_FALSE(m_oApplication.IsDestroyed());
}

TEST_F(AGameStateControllerTest, OnlyTheTopStateUpdatesWithItsTimeClamped)
{
	TraceState* pBelow = Push("a");
	TraceState* pTop = Push("b");
	m_vecTrace.clear();

	// Half a second is above the limit, so b is given MAX_STATE_DELTA instead; the 0.05 of the
	// second update is below it and arrives unchanged.
	m_pController->Update(0.5f);
	EXPECT_EQ(m_vecTrace, (Trace{"b update"}));
	EXPECT_FLOAT_EQ(pTop->m_fLastDelta, AGameStateController::MAX_STATE_DELTA);
	m_pController->Update(0.05f);
	EXPECT_FLOAT_EQ(pTop->m_fLastDelta, 0.05f);
	// A state that has not been updated still holds -1, so a was left out of both updates.
	EXPECT_FLOAT_EQ(pBelow->m_fLastDelta, -1.0f);
}

TEST_F(AGameStateControllerTest, PopToTheBaseStateEndsTheApplication)
{
	TraceState* pState = Push("a");
	// With a result of 1 the controller pops the state within the same Update, as the trace below
	// shows.
	pState->m_iUpdateResult = 1;
	m_vecTrace.clear();

	m_pController->Update(0.01f);
	EXPECT_EQ(m_vecTrace, (Trace{"a update", "a deactivate", "a remove", "a deleted"}));
	EXPECT_EQ(m_pController->GetNumStates(), 1);
	// Popping down to the base state ends the application, while ResetToBase reaches the same
	// stack and leaves it running.
	EXPECT_TRUE(m_oApplication.IsDestroyed());
	// The base state stays covered: neither resumed nor activated.
	EXPECT_EQ(m_pController->GetCurrentGameState()->GetFlags(),
	          AGameState::FLAGS_Inserted | AGameState::FLAGS_Suspended);
}

TEST_F(AGameStateControllerTest, SuccessorPushedOnRemovalTakesThePlace)
{
	TraceState* pBelow = Push("a");
	TraceState* pState = Push("b");
	TraceState* pSuccessor = new TraceState(&m_vecTrace, "c");
	// The state pushes its successor from inside its own removal, when it is no longer the top but
	// not yet deleted.
	pState->m_pSuccessor = pSuccessor;
	m_vecTrace.clear();

	m_pController->PopCurrentState();
	// c goes in between the removal and the deletion of b. The trace has no entry for a: it was
	// covered by b and is now covered by c, so it is neither resumed nor activated in between.
	EXPECT_EQ(m_vecTrace, (Trace{"b deactivate", "b remove", "c insert", "c activate", "b deleted"}));
	EXPECT_EQ(m_pController->GetCurrentGameState(), pSuccessor);
	EXPECT_TRUE(pBelow->HasFlags(AGameState::FLAGS_Suspended));
	EXPECT_FALSE(m_oApplication.IsDestroyed());
}

TEST_F(AGameStateControllerTest, SuccessorOfTheLastStateKeepsTheApplicationRunning)
{
	TraceState* pState = Push("a");
	pState->m_pSuccessor = new TraceState(&m_vecTrace, "b");
	m_pController->PopCurrentState();
	// The base state and b. The count is back at two when the pop finishes, so the controller does
	// not take this for the end of the application.
	EXPECT_EQ(m_pController->GetNumStates(), 2);
	EXPECT_FALSE(m_oApplication.IsDestroyed());
}

TEST_F(AGameStateControllerTest, ResetToBaseDeactivatesOnlyTheTop)
{
	for (const char* szName : {"a", "b", "c", "d"}) Push(szName);
	m_vecTrace.clear();

	m_pController->ResetToBase();
	// Only d was active, so only d is deactivated. The states below go without being resumed
	// first, and each is deleted before the next one is removed.
	EXPECT_EQ(m_vecTrace, (Trace{"d deactivate", "d remove", "d deleted", "c remove", "c deleted", "b remove",
	                             "b deleted", "a remove", "a deleted"}));
	EXPECT_EQ(m_pController->GetNumStates(), 1);
	EXPECT_FALSE(m_oApplication.IsDestroyed());
}

TEST_F(AGameStateControllerTest, ResetToBaseAlsoRemovesASuccessorPushedDuringIt)
{
	Push("a");
	TraceState* pTop = Push("b");
	// When b is removed, c lands on top of a in the middle of the reset. The reset therefore has
	// to go on until only the base state is left, not for a number of states counted at the start.
	pTop->m_pSuccessor = new TraceState(&m_vecTrace, "c");
	m_vecTrace.clear();

	m_pController->ResetToBase();
	EXPECT_EQ(m_pController->GetNumStates(), 1);
	// The lowest pushed state goes last, so c was taken off before it.
	EXPECT_EQ(m_vecTrace.back(), "a deleted");
}

TEST_F(AGameStateControllerTest, FaultyRequestsAreReportedAndLeaveTheStackAlone)
{
	TraceState* pLower = Push("a");
	TraceState* pTop = Push("b");
	{
		AssertCapture oCapture;
		// The caller names the state it believes to be on top. Here a lies under b, so nothing is
		// popped.
		m_pController->PopState(pLower);
		EXPECT_TRUE(SawMessage(oCapture, "Top state doesn't match state being popped!"));
	}
	EXPECT_EQ(m_pController->GetCurrentGameState(), pTop);
	{
		AssertCapture oCapture;
		// Removing a covered state directly gives one report and leaves it on the stack, as the
		// count of three shows.
		pLower->Remove();
		EXPECT_EQ(oCapture.Count(), 1u);
	}
	EXPECT_EQ(m_pController->GetNumStates(), 3);

	m_pController->ResetToBase();
	{
		AssertCapture oCapture;
		// After the reset the current state is the base state, which this call may not pop.
		m_pController->PopState(m_pController->GetCurrentGameState());
		EXPECT_TRUE(SawMessage(oCapture, "No more states to pop!"));
		// With only the base state left this call does nothing and says nothing: the count stays
		// at the one report from PopState.
		m_pController->PopCurrentState();
		EXPECT_EQ(oCapture.Count(), 1u);
	}
	EXPECT_EQ(m_pController->GetNumStates(), 1);
	EXPECT_FALSE(m_oApplication.IsDestroyed());
}

TEST_F(AGameStateControllerTest, AnEleventhStateIsRefused)
{
	// The base state takes one of the MAX_STATES places, so the loop starts at 1 and fills the
	// stack exactly.
	for (TINT i = 1; i < AGameStateController::MAX_STATES; i++) Push("s");
	TraceState* pTop = static_cast<TraceState*>(m_pController->GetCurrentGameState());
	m_vecTrace.clear();
	{
		AssertCapture oCapture;
		// The controller takes over the state even when it refuses it, so the caller must not
		// delete or use it after a failed push.
		EXPECT_FALSE(m_pController->PushState(new TraceState(&m_vecTrace, "x")));
		EXPECT_EQ(oCapture.Count(), 1u);
	}
	// The refused state is deleted and the top keeps running.
	EXPECT_EQ(m_vecTrace, (Trace{"x deleted"}));
	EXPECT_EQ(m_pController->GetNumStates(), AGameStateController::MAX_STATES);
	EXPECT_TRUE(pTop->HasFlags(AGameState::FLAGS_Active));
}

TEST_F(AGameStateControllerTest, APushFromInsideAPushIsRefused)
{
	TraceState* pState = new TraceState(&m_vecTrace, "a");
	// b is pushed from the activation of a, while the push of a is still under way.
	pState->m_pPushOnActivate = new TraceState(&m_vecTrace, "b");
	{
		AssertCapture oCapture;
		// The outer push still succeeds; only the inner one is refused.
		EXPECT_TRUE(m_pController->PushState(pState));
		EXPECT_TRUE(oCapture.Saw("m_bStatePushing == TFALSE"));
	}
	// b is deleted without ever being inserted, and a stays on top and active.
	EXPECT_EQ(m_vecTrace, (Trace{"a insert", "a activate", "b deleted"}));
	EXPECT_EQ(m_pController->GetCurrentGameState(), pState);
	EXPECT_TRUE(pState->HasFlags(AGameState::FLAGS_Active));
}

TEST_F(AGameStateControllerTest, FindStateOfClassMatchesTheExactClass)
{
	TraceState* pState = Push("a");
	Push("b");
	// a and b are both of this class. The one nearer the base state is returned.
	EXPECT_EQ(m_pController->FindStateOfClass(&TGetClass(TraceState)), pState);
	// A derived class does not match its parent, so this finds the plain base state and passes
	// over a and b.
	AGameState* pBase = m_pController->FindStateOfClass(&TGetClass(AGameState));
	ASSERT_NE(pBase, nullptr);
	EXPECT_TRUE(pBase->IsExactly(&TGetClass(AGameState)));
	// The parent class of all these states matches none of them.
	EXPECT_EQ(m_pController->FindStateOfClass(&TGetClass(Varen::TObject)), nullptr);
}

TEST_F(AGameStateControllerTest, DestroyRemovesTheBaseState)
{
	Push("a");
	AssertCapture oCapture;
	// The stack still holds a, which is reported, but everything is removed all the same, the base
	// state included.
	m_pController->Destroy();
	EXPECT_TRUE(SawMessage(oCapture, "State stack is not empty at shutdown!"));
	EXPECT_EQ(m_pController->GetNumStates(), 0);
	// TearDown resets and destroys the controller once more, so it needs a base state again.
	m_pController->Create();
}

// Fades of one viewport step by step: after each step the viewport's alpha, whether it still
// fades, and what the current state heard of a finished fade. Other viewports stay clear.
TEST_F(AGameStateControllerTest, FadesRunTheirTimeAndTellTheCurrentStateWhenTheyEnd)
{
	enum OP { OUT, IN, ALPHA, UPDATE };
	struct Step
	{
		OP m_eOp;
		TFLOAT m_fValue; // duration, alpha or frame time
		TFLOAT m_fAlpha;
		bool m_bFading;
		const char* m_szHeard; // null: nothing
	};
	struct Case
	{
		const char* m_szName;
		std::vector<Step> m_vecSteps;
	};
	// Alpha moves by frame time divided by duration: with half a second, a step of 0.125 takes it
	// from 1 to 0.75. A fade-out starts from the present alpha at the same speed, so from 0.5 a
	// one-second fade is black after two steps of 0.25. The update that reaches the end still
	// counts as fading, and the next one ends the fade and tells the state. A fade-in starts black
	// even if it interrupts a fade-out at 0.5; one of no time is finished by its first update.
	const Case aCases[] = {
	    {"out over a second",
	     {{OUT, 1.0f, 0.0f, true, nullptr},
	      {UPDATE, 0.25f, 0.25f, true, nullptr},
	      {UPDATE, 0.5f, 0.75f, true, nullptr},
	      {UPDATE, 0.25f, 1.0f, true, nullptr},
	      {UPDATE, 0.01f, 1.0f, false, "a fade 3 out"},
	      {UPDATE, 0.5f, 1.0f, false, nullptr}}},
	    {"out from half dark continues from there",
	     {{ALPHA, 0.5f, 0.5f, false, nullptr},
	      {OUT, 1.0f, 0.5f, true, nullptr},
	      {UPDATE, 0.25f, 0.75f, true, nullptr},
	      {UPDATE, 0.25f, 1.0f, true, nullptr},
	      {UPDATE, 0.01f, 1.0f, false, "a fade 3 out"}}},
	    {"in over half a second starts black",
	     {{IN, 0.5f, 1.0f, true, nullptr},
	      {UPDATE, 0.125f, 0.75f, true, nullptr},
	      {UPDATE, 0.375f, 0.0f, true, nullptr},
	      {UPDATE, 0.01f, 0.0f, false, "a fade 3 in"}}},
	    {"in of no time clears on the next update",
	     {{IN, 0.0f, 1.0f, false, nullptr}, {UPDATE, 0.01f, 0.0f, false, "a fade 3 in"}}},
	    {"a frame of no time moves nothing", {{OUT, 1.0f, 0.0f, true, nullptr}, {UPDATE, 0.0f, 0.0f, true, nullptr}}},
	    {"a new fade takes over a running one",
	     {{OUT, 1.0f, 0.0f, true, nullptr},
	      {UPDATE, 0.5f, 0.5f, true, nullptr},
	      {IN, 1.0f, 1.0f, true, nullptr},
	      {UPDATE, 0.25f, 0.75f, true, nullptr}}},
	};
	// Any viewport but 0 would do: the number appears in what the state hears, and viewport 0 is
	// checked to stay clear.
	const TINT iViewport = 3;
	Push("a");
	for (const Case& rCase : aCases) {
		// Some cases end black or in the middle of a fade, and the next one expects a clear
		// viewport at rest.
		m_pController->ResetFades();
		m_vecTrace.clear();
		for (size_t i = 0; i < rCase.m_vecSteps.size(); i++) {
			const Step& rStep = rCase.m_vecSteps[i];
			switch (rStep.m_eOp) {
			case OUT: m_pController->FadeOut(rStep.m_fValue, iViewport); break;
			case IN: m_pController->FadeIn(rStep.m_fValue, iViewport); break;
			case ALPHA: m_pController->SetFadeAlpha(rStep.m_fValue, iViewport); break;
			case UPDATE: m_pController->UpdateFades(rStep.m_fValue); break;
			}
			EXPECT_FLOAT_EQ(m_pController->GetFadeAlpha(iViewport), rStep.m_fAlpha) << rCase.m_szName << ", step " << i;
			EXPECT_EQ(bool(m_pController->IsFading(iViewport)), rStep.m_bFading) << rCase.m_szName << ", step " << i;
			// The whole trace is compared, so a step that should be silent fails on any entry. It
			// is cleared after each step, which also catches a fade that reports its end twice.
			EXPECT_EQ(m_vecTrace, rStep.m_szHeard != nullptr ? Trace{rStep.m_szHeard} : Trace{})
			    << rCase.m_szName << ", step " << i;
			m_vecTrace.clear();
		}
		EXPECT_EQ(m_pController->GetFadeAlpha(0), 0.0f) << rCase.m_szName;
		EXPECT_FALSE(m_pController->IsFadeVisible(0)) << rCase.m_szName;
	}

	// The frame advances the fades with the time the state was given.
	m_pController->ResetFades();
	m_pController->FadeOut(1.0f, 0);
	m_pController->Update(0.5f);
	// With a duration of one second, alpha equals the time passed. It shows the clamped time, not
	// the 0.5 given to Update.
	EXPECT_FLOAT_EQ(m_pController->GetFadeAlpha(0), AGameStateController::MAX_STATE_DELTA);
	EXPECT_TRUE(m_pController->IsFadingOut(0));
	EXPECT_FALSE(m_pController->IsFadingIn(0));

	AssertCapture oCapture;
	// One past the last valid viewport, so the range check must report it.
	m_pController->FadeIn(1.0f, AGameStateController::NUM_FADEVIEWPORT);
	EXPECT_TRUE(oCapture.Saw("a_iViewport >= 0 && a_iViewport < NUM_FADEVIEWPORT"));
}

// Fades played frame by frame at the game's 60 Hz: the frame that reaches the duration shows
// exactly black or clear, whatever the rounding of the summed frame times, and the next one ends
// the fade and tells the state once.
TEST_F(AGameStateControllerTest, FadesAtTheFrameRateEndExactlyOnTheirLastFrame)
{
	// A float cannot hold 1/60 exactly, so 30 of these need not add up to exactly 0.5.
	const TFLOAT fFrame = 1.0f / 60.0f;
	const struct
	{
		bool m_bOut;
		TFLOAT m_fDuration;
		// The duration times 60: 1.1 seconds make 66 frames.
		TINT m_iFrames;
	} aCases[] = {{true, 0.5f, 30}, {false, 0.5f, 30}, {true, 1.1f, 66}, {false, 1.1f, 66},
	              {true, 2.0f, 120}, {false, 3.0f, 180}, {false, 0.2f, 12}};
	Push("a");
	for (const auto& rCase : aCases) {
		m_pController->ResetFades();
		m_vecTrace.clear();
		if (rCase.m_bOut) m_pController->FadeOut(rCase.m_fDuration, 0);
		else m_pController->FadeIn(rCase.m_fDuration, 0);
		const TFLOAT fEnd = rCase.m_bOut ? 1.0f : 0.0f;
		TFLOAT fPrevious = m_pController->GetFadeAlpha(0);
		// Runs all frames but the last, 29 of 30 for half a second. Alpha must move strictly
		// towards its end in each of them without reaching it early.
		for (TINT i = 1; i < rCase.m_iFrames; i++) {
			m_pController->UpdateFades(fFrame);
			const TFLOAT fAlpha = m_pController->GetFadeAlpha(0);
			EXPECT_NE(fAlpha, fEnd) << rCase.m_fDuration << " frame " << i;
			EXPECT_TRUE(rCase.m_bOut ? fAlpha > fPrevious : fAlpha < fPrevious) << rCase.m_fDuration << " frame " << i;
			fPrevious = fAlpha;
		}
		m_pController->UpdateFades(fFrame);
		// Exact equality on purpose; a tolerance would hide a picture that is almost black or
		// almost clear.
		EXPECT_EQ(m_pController->GetFadeAlpha(0), fEnd) << rCase.m_fDuration;
		EXPECT_TRUE(m_pController->IsFading(0)) << rCase.m_fDuration;
		EXPECT_TRUE(m_vecTrace.empty()) << rCase.m_fDuration;
		// One update beyond the duration: alpha stays, the fade stops and the state hears of it.
		m_pController->UpdateFades(fFrame);
		EXPECT_EQ(m_pController->GetFadeAlpha(0), fEnd) << rCase.m_fDuration;
		EXPECT_FALSE(m_pController->IsFading(0)) << rCase.m_fDuration;
		EXPECT_EQ(m_vecTrace, Trace{rCase.m_bOut ? "a fade 0 out" : "a fade 0 in"}) << rCase.m_fDuration;
	}
}

TEST_F(AGameStateControllerTest, LetterboxBarsGrowAndShrinkOverTheirTime)
{
	// References into the controller, so the checks below see each change without fetching the
	// bars again.
	const AGameStateController::LetterboxBar& rTop = m_pController->GetLetterboxBar(0);
	const AGameStateController::LetterboxBar& rBottom = m_pController->GetLetterboxBar(1);
	EXPECT_FLOAT_EQ(rTop.m_fFullHeight / rBottom.m_fFullHeight, 54.0f / 74.0f);

	m_pController->SetLetterbox(TTRUE, 0.5f);
	EXPECT_TRUE(rTop.m_bVisible);
	// A growing bar starts one unit high, not at zero.
	EXPECT_EQ(rTop.m_fHeight, 1.0f);
	m_pController->UpdateLetterbox(0.25f);
	// Half of the duration has passed, so the bar has half its height; the starting unit is not
	// added on top.
	EXPECT_FLOAT_EQ(rTop.m_fHeight, rTop.m_fFullHeight * 0.5f);
	EXPECT_FLOAT_EQ(rBottom.m_fHeight, rBottom.m_fFullHeight * 0.5f);
	// Brings the time to one second, twice the duration, to show that the height stops at its full
	// value.
	for (int i = 0; i < 3; i++) m_pController->UpdateLetterbox(0.25f);
	EXPECT_FLOAT_EQ(rTop.m_fHeight, rTop.m_fFullHeight) << "kept at full height";
	EXPECT_TRUE(rBottom.m_bVisible);

	m_pController->SetLetterbox(TFALSE, 0.5f);
	// Shrinking starts one unit below the full height, the mirror of growing.
	EXPECT_FLOAT_EQ(rBottom.m_fHeight, rBottom.m_fFullHeight - 1.0f);
	m_pController->UpdateLetterbox(0.25f);
	EXPECT_FLOAT_EQ(rBottom.m_fHeight, rBottom.m_fFullHeight * 0.5f);
	EXPECT_TRUE(rBottom.m_bVisible);
	m_pController->UpdateLetterbox(0.25f);
	EXPECT_FALSE(rTop.m_bVisible);
	EXPECT_FALSE(rBottom.m_bVisible);

	// Without a duration the bars change within the call itself and need no update.
	m_pController->SetLetterbox(TTRUE, 0.0f);
	EXPECT_TRUE(rTop.m_bVisible);
	EXPECT_FLOAT_EQ(rTop.m_fHeight, rTop.m_fFullHeight);
	m_pController->SetLetterbox(TFALSE, 0.0f);
	EXPECT_FALSE(rTop.m_bVisible);
}

TEST(AGameStateTest, ChildStatesFollowTheirParent)
{
	Trace vecTrace;
	TraceState* pParent = new TraceState(&vecTrace, "p");
	TraceState* pChild = new TraceState(&vecTrace, "c");
	pParent->AddChildState(pChild);
	EXPECT_EQ(pChild->GetParent(), pParent);

	// A plain state writes no trace, so every entry below comes from its child p or its grandchild
	// c.
	AGameState* pPlain = new AGameState;
	pPlain->AddChildState(pParent);
	vecTrace.clear();
	pPlain->OnSuspend();
	pPlain->OnResume(pChild);
	pPlain->OnUpdate(0.01f);
	pPlain->OnRemoval();
	// Suspending deactivates the child, resuming passes on the state that returned, and an update
	// runs down to the grandchild. Removal removes and deletes p, whose deletion takes c with it;
	// c therefore has no remove entry.
	EXPECT_EQ(vecTrace, (Trace{"p deactivate", "p resume(c)", "p update", "c update", "p remove", "p deleted", "c deleted"}));
	// Its children went with OnRemoval; the plain state was never given to a controller and
	// belongs to the test.
	delete pPlain;
}

} // namespace

} // namespace VarenTest
