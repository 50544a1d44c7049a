/*
 * Runs the movie-playing game states frame by frame against a fake movie player and fake services,
 * and checks the trace of calls they leave. Tests push a state on the controller, advance it in
 * 0.1 s frames with or without a key held, and end movies by hand through the fake player. Take()
 * hands over the events recorded since the previous Take(), so an expected trace covers just the
 * steps in between. The second fixture adds the front end's own sequence and clears the singletons
 * and static flags it leaves behind.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/GUI/T2GUI.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Varen/TRegion.h"
#include "game/Entities/AEntityData.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AFrontEndMovieState.h"
#include "game/GameInterface/ALevelActionMovieState.h"
#include "game/GameInterface/AMovieState.h"
#include "game/GameInterface/ASaveLoadStartAppState.h"
#include "game/GameInterface/AXUIState.h"
#include "game/IO/AXUIPackages.h"
#include "game/Input/AInputManager2.h"
#include "game/Memory/AMemory.h"
#include "game/Subtitles/ASubtitleManager.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/GameInterface/GameStateTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Input/GameInputTestSupport.h"
#include "tests/game/Sound/SoundRecorders.h"

namespace VarenTest {
namespace {

using Varen::TInputDeviceKeyboard;

class MovieStateTest : public GameInputTest
{
protected:
	void SetUp() override
	{
		// The input side comes first and the controller last; TearDown undoes this in reverse, so
		// the states on the stack go while the input manager still exists.
		GameInputTest::SetUp();
		CreateManager();
		m_pController = std::make_unique<ControllerScope>();
	}
	void TearDown() override
	{
		m_pController.reset();
		GameInputTest::TearDown();
	}

	// One frame of 0.1 s with the key a_iKey held (0: none).
	void Frame(TINT a_iKey = 0)
	{
		// Key events are sent only on a change, so holding one key over many frames gives a single
		// press. A plain Frame() afterwards releases it.
		if (a_iKey != m_iHeldKey) {
			if (m_iHeldKey != 0) Key(m_iHeldKey, TFALSE);
			if (a_iKey != 0) Key(a_iKey, TTRUE);
			m_iHeldKey = a_iKey;
		}
		// Input runs before the controller, so a key sent above reaches the states within the same
		// frame.
		Update(0.1f);
		(*m_pController)->Update(0.1f);
	}
	void Frames(int a_iCount)
	{
		for (int i = 0; i < a_iCount; i++) Frame();
	}
	AGameState* Current() const { return (*m_pController)->GetCurrentGameState(); }

	FakeServices m_oServices;
	// Built after m_oServices and destroyed before it, because it keeps the address; the player's
	// calls appear in the services' trace.
	FakeMoviePlayer m_oPlayer{&m_oServices};
	std::unique_ptr<ControllerScope> m_pController;
	Trace m_vecStates;
	TINT m_iHeldKey = 0;
	// The front end streams its carousel package.
	GameTest::FakeAssetLoader m_oLoader;
};

TEST_F(MovieStateTest, SkipCountsAfterOneSecondAndTheEndFadeRemovesTheStateTwoUpdatesLater)
{
	SoundTest::MusicRecorder oMusic;
	AMovieState* pState = new AMovieState("intro", TFALSE, TFALSE, new TraceState(&m_vecStates, "next"));
	(*m_pController)->PushState(pState);
	Frame();
	EXPECT_EQ(m_oServices.Take(), (Trace{"play intro 0"}));
	EXPECT_EQ(oMusic.Take(), (Trace{"pause 1 0"})) << "the music stops at once for the movie";
	EXPECT_FALSE(m_oServices.GetTickEntitiesWhilePaused()) << "entities wait while the movie plays";

	// This press comes in the first frame after the one that started the movie, about 0.1 s in,
	// and must have no effect.
	Frame(TInputDeviceKeyboard::KEY_SPACE);
	Frame();
	EXPECT_EQ(pState->GetStage(), AMovieState::STAGE_Playing) << "skip within the first second";
	// With the two frames above this makes eleven, about 1.1 s since the movie started, so the
	// next press falls past the one-second limit.
	Frames(9);
	Frame(TInputDeviceKeyboard::KEY_SPACE);
	// An accepted skip starts the fade but does not stop the movie yet, hence the empty trace.
	EXPECT_EQ(m_oServices.Take(), Trace{});
	EXPECT_EQ(RunningFade(m_pController->Get()), "fadeout 0.5");
	// The movie plays on behind the half-second fade and stops once the screen is black.
	int iFrames = 0;
	// The limit of 20 frames ends the loop even if the movie never stops.
	while (m_oPlayer.IsMoviePlaying() && iFrames < 20) {
		Frame();
		iFrames++;
	}
	// A fade of 0.5 s takes five frames of 0.1 s; one more is allowed for the frame in which the
	// state notices the end.
	EXPECT_GE(iFrames, 5);
	EXPECT_LE(iFrames, 6);
	EXPECT_EQ(m_oServices.Take(), (Trace{"stopmovie"}));
	// The state is still current one update after the movie stopped and leaves on the second,
	// which is when its successor is inserted.
	Frame();
	EXPECT_EQ(Current(), pState);
	Frame();
	// The state has left the stack, so its address is compared and nothing is read through it.
	EXPECT_NE(Current(), pState);
	EXPECT_EQ(m_vecStates, (Trace{"next insert", "next activate"}));
	EXPECT_TRUE(m_oServices.GetTickEntitiesWhilePaused()) << "restored when the state went";
	EXPECT_EQ(oMusic.Take(), (Trace{"pause 0 0"})) << "and resumed";
}

TEST_F(MovieStateTest, ListEndingByItselfGoesBlackAtOnce)
{
	const TCHAR* const aszMovies[] = {"a", "b", "c"};
	AMovieState* pState = new AMovieState(aszMovies, 3, TFALSE, TFALSE, TNULL);
	(*m_pController)->PushState(pState);
	Frame();
	// Each pass ends the running movie, and the frame after it starts the next: a to b, b to c,
	// then past the end. The index therefore stops at 3, one beyond the last movie.
	for (int i = 0; i < 3; i++) {
		m_oPlayer.EndMovie();
		Frame();
	}
	EXPECT_EQ(m_oServices.Take(), (Trace{"play a 0", "play b 0", "play c 0"}));
	EXPECT_EQ(pState->GetCurrentMovie(), 3);
	EXPECT_EQ(pState->GetStage(), AMovieState::STAGE_Done);
	// No fade runs here: the alpha is already full in the frame that saw the last movie end.
	EXPECT_EQ((*m_pController)->GetFadeAlpha(0), 1.0f);
	Frame();
	EXPECT_NE(Current(), pState);
}

TEST_F(MovieStateTest, WaitsForStreamingAndAMissingMovieStillHandsOver)
{
	m_oServices.m_bStreamingIdle = TFALSE;
	m_oPlayer.m_strMissing = "intro_US";
	// With TTRUE as the third argument the state asks for intro_US, where the tests passing TFALSE
	// get the plain name.
	AMovieState* pState = new AMovieState("intro", TFALSE, TTRUE, new TraceState(&m_vecStates, "next"));
	(*m_pController)->PushState(pState);
	Frames(3);
	EXPECT_EQ(m_oServices.Take(), Trace{});
	EXPECT_EQ(pState->GetStage(), AMovieState::STAGE_Waiting);

	m_oServices.m_bStreamingIdle = TTRUE;
	Frame();
	// The request is recorded even though the player has no such movie; the state reaches its last
	// stage in that same frame and hands over in the next.
	EXPECT_EQ(m_oServices.Take(), (Trace{"play intro_US 0"}));
	EXPECT_EQ(pState->GetStage(), AMovieState::STAGE_Done) << "no end fade";
	Frame();
	EXPECT_EQ(m_vecStates, (Trace{"next insert", "next activate"}));
}

namespace {
class NullTarget final : public AInputManager2::HandleTarget
{
public:
	// Does no work; the tests need the object only as an address to register.
	TBOOL Notify() override { return TTRUE; }
};
} // namespace

TEST_F(MovieStateTest, Reserved14AnswersWhetherTheInputManagerHoldsHandles)
{
	AMovieState oState("intro", TFALSE, TFALSE, TNULL);
	EXPECT_FALSE(oState.Reserved14());
	NullTarget oTarget;
	// The handle points at a local object, so the handles are cleared before the test returns and
	// oTarget goes out of scope.
	AInputManager2::GetSingleton()->AddHandle({&oTarget, 0});
	EXPECT_TRUE(oState.Reserved14());
	AInputManager2::GetSingleton()->ClearHandles();
}

TEST_F(MovieStateTest, ASuspendedMoviePausesItsSubtitlesAndNoneIsHandedOut)
{
	// A local manager goes before the fixture's controller does, so the test empties the state
	// stack itself at the end.
	ASubtitleManager oSubtitles;
	AMovieState* pState = new AMovieState("intro", TFALSE, TFALSE, TNULL);
	(*m_pController)->PushState(pState);
	Frame();
	ASSERT_EQ(pState->GetStage(), AMovieState::STAGE_Playing);
	// All entries are still free while the movie plays, so the state took none; the same holds
	// after it has ended.
	EXPECT_EQ(oSubtitles.GetNumFree(), ASubtitleManager::NUM_SUBTITLES);

	// Covering the movie state with another one suspends it, and popping the cover resumes it;
	// player and subtitles must follow both ways.
	TraceState* pTop = new TraceState(&m_vecStates, "top");
	(*m_pController)->PushState(pTop);
	EXPECT_TRUE(m_oPlayer.m_bPaused);
	EXPECT_TRUE(oSubtitles.IsPaused());
	(*m_pController)->PopState(pTop);
	EXPECT_FALSE(m_oPlayer.m_bPaused);
	EXPECT_FALSE(oSubtitles.IsPaused());

	m_oPlayer.EndMovie();
	Frames(3);
	EXPECT_EQ(oSubtitles.GetNumFree(), ASubtitleManager::NUM_SUBTITLES);
	(*m_pController)->ResetToBase();
}

TEST_F(MovieStateTest, LevelActionMovieHidesTheFadeWhileItPlays)
{
	(*m_pController)->SetFadeVisible(TTRUE, 0);
	(*m_pController)->PushState(new ALevelActionMovieState("action"));
	Frame();
	EXPECT_FALSE((*m_pController)->IsFadeVisible(0));
	m_oPlayer.EndMovie();
	Frames(2);
	EXPECT_TRUE((*m_pController)->IsFadeVisible(0));
}

class FrontEndMovieStateTest : public MovieStateTest
{
protected:
	void TearDown() override
	{
		// The carousel load fails (no such file) and leaves its slot free for other tests.
		while (m_oLoader.Complete()) {
		}
		// The loading flag is static and would otherwise carry over into later tests.
		AXUIPackages::SetLoading(TFALSE);
		// The front end made the entity data; the application would delete it.
		if (AEntityData* pEntityData = AEntityData::GetSingleton()) {
			pEntityData->Unload();
			delete pEntityData;
		}
		MovieStateTest::TearDown();
	}

	GameTest::ContainerFiles m_oFiles;

	AFrontEndMovieState* PushFrontEnd()
	{
		AFrontEndMovieState* pState = new AFrontEndMovieState;
		(*m_pController)->PushState(pState);
		return pState;
	}

	// Frames until the player is asked for a movie; returns how many.
	int FramesUntilPlay(TINT a_iKey = 0)
	{
		// A hundred frames are 10 s, twice the length of the legal screen; -1 means no movie was
		// asked for in that time.
		for (int i = 1; i <= 100; i++) {
			Frame(a_iKey);
			// The trace is read without being taken, so the caller can still check it. A "play"
			// event left from before would end the search after one frame, so take it first.
			for (const std::string& rEvent : m_oServices.m_vecTrace)
				if (rEvent.rfind("play ", 0) == 0) return i;
		}
		return -1;
	}
};

TEST_F(FrontEndMovieStateTest, LegalScreenThenSkippableMoviesThenTheFrontEnd)
{
	AFrontEndMovieState* pState = PushFrontEnd();
	// The legal screen ignores skip-all and lasts five seconds.
	int iFrames = FramesUntilPlay(TInputDeviceKeyboard::KEY_RETURN);
	// Five seconds at 0.1 s are 50 frames, with one spare for rounding. RETURN was held throughout
	// and shortened nothing.
	EXPECT_GE(iFrames, 50);
	EXPECT_LE(iFrames, 51);
	EXPECT_EQ(m_oServices.Take(), (Trace{"play PublisherLogo 0"}));

	// Releases RETURN, so that the later press counts as a new one.
	Frame();
	FramesUntilPlay(TInputDeviceKeyboard::KEY_SPACE);
	EXPECT_EQ(m_oServices.Take(), (Trace{"stopmovie", "play logoMovie 0"}));
	EXPECT_EQ(pState->GetStage(), AFrontEndMovieState::STAGE_Logo);

	// A movie that ends by itself moves on without a "stopmovie" event, unlike a skipped one.
	m_oPlayer.EndMovie();
	FramesUntilPlay();
	EXPECT_EQ(m_oServices.Take(), (Trace{"play 00_TintraCity 0"}));

	Frame(TInputDeviceKeyboard::KEY_RETURN);
	EXPECT_EQ(m_oServices.Take(), (Trace{"stopmovie", "create frontend.xur", "detached controllerscreen.xur"}));
	// The base state and the menu: the movie state has already gone.
	EXPECT_EQ((*m_pController)->GetNumStates(), 2);
	EXPECT_TRUE(Current()->IsExactly(&TGetClass(AXUIState)));
	EXPECT_EQ((*m_pController)->GetFadeAlpha(0), 1.0f);
}

TEST_F(FrontEndMovieStateTest, AMovieThatFailsEndsItsStageOnTheNextFrame)
{
	m_oPlayer.m_strMissing = "PublisherLogo";
	PushFrontEnd();
	FramesUntilPlay();
	// Drops the failed request, so the next trace shows that the following movie is asked for one
	// frame later.
	m_oServices.Take();
	Frame();
	EXPECT_EQ(m_oServices.Take(), (Trace{"play logoMovie 0"}));
}

TEST_F(FrontEndMovieStateTest, LastMovieSkippedGoesToTheFrontEnd)
{
	PushFrontEnd();
	FramesUntilPlay();
	// Ends the first two movies, which leaves the third one running for the skip.
	for (int i = 0; i < 2; i++) {
		m_oPlayer.EndMovie();
		Frame();
	}
	m_oServices.Take();
	Frame(TInputDeviceKeyboard::KEY_SPACE);
	EXPECT_EQ(m_oServices.Take(), (Trace{"stopmovie", "create frontend.xur", "detached controllerscreen.xur"}));
	EXPECT_TRUE(Current()->IsExactly(&TGetClass(AXUIState)));
}

TEST_F(FrontEndMovieStateTest, TheLegalScreenAndTheLanguageMenuStartWithoutThePointerCursor)
{
	// The legal screen's background takes its tiles from the game's pools.
	AMemory::CreatePools();
	Varen::T2GUI::Open(TNULL);
	AGUIManager* pGUIManager = new AGUIManager;
	// Cursors are switched on first, so finding them off proves that the state did it.
	pGUIManager->EnableCursors(TTRUE, TTRUE);
	PushFrontEnd();
	EXPECT_FALSE(pGUIManager->AreCursorsEnabled()) << "legal screen";
	EXPECT_EQ(pGUIManager->GetActiveCursorCount(), 0) << "legal screen";
	(*m_pController)->ResetToBase();

	pGUIManager->EnableCursors(TTRUE, TTRUE);
	Varen::TRegion::SetRegion(3);
	AFrontEndMovieState::StartFrontEnd();
	EXPECT_FALSE(pGUIManager->AreCursorsEnabled()) << "language menu";
	EXPECT_EQ(pGUIManager->GetActiveCursorCount(), 0) << "language menu";
	(*m_pController)->ResetToBase();
	Varen::TRegion::SetRegion(0);
	// Taken down in reverse order of creation: manager, GUI, then pools, after the states were
	// removed.
	delete pGUIManager;
	Varen::T2GUI::Close();
	AMemory::DestroyPools();
}

TEST_F(FrontEndMovieStateTest, StartFrontEndChoosesByRegion)
{
	const struct
	{
		TINT m_iRegion;
		const Varen::TClass* m_pClass; // null: nothing pushed
	} aCases[] = {
	    {0, &TGetClass(AXUIState)},
	    {1, &TGetClass(ASaveLoadStartAppState)},
	    {2, &TGetClass(ASaveLoadStartAppState)},
	    {3, &TGetClass(AXUIState)},
	    {4, nullptr},
	};
	for (const auto& rCase : aCases) {
		Varen::TRegion::SetRegion(rCase.m_iRegion);
		AFrontEndMovieState::StartFrontEnd();
		if (rCase.m_pClass == nullptr) {
			// Only the base state is left for region 4, so there is nothing to reset before the
			// next case.
			EXPECT_EQ((*m_pController)->GetNumStates(), 1) << rCase.m_iRegion;
			continue;
		}
		EXPECT_TRUE(Current()->IsExactly(rCase.m_pClass)) << rCase.m_iRegion;
		(*m_pController)->ResetToBase();
	}
	Varen::TRegion::SetRegion(0);
}

} // namespace
} // namespace VarenTest
