// The split-screen HUDs of two, three and four players: the parts each binds by its id table,
// the start countdown that holds input and the level timer, the winner display, a level reset
// during the countdown and the Z-jump offset of a display that is not widescreen.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/XUI/TXUI.h"
#include "game/XUI/InGame/HUD/APlomHud_MP.h"
#include "game/XUI/InGame/HUD/APlomMultiPlayerHud.h"
#include "game/XUI/InGame/HUD/APlomPlacingHud.h"
#include "game/XUI/InGame/HUD/APlomScoreFloatHud.h"
#include "game/XUI/InGame/HUD/APlomScoreHud.h"
#include "game/XUI/InGame/HUD/APlomSizeHud.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"
#include "tests/game/XUI/MultiPlayerHudTestScenes.h"
#include "tests/support/AssertCapture.h"

using namespace MultiPlayerHudTest;

namespace {

// SetUp only loads the scenes; each test picks its HUD by calling Create with a row of the id
// table, where rows 0, 1 and 2 are two, three and four players.
class APlomHudSplitTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The classes are registered before the scenes are loaded, as the scenes refer to the
		// HUD's classes by name.
		APlomXUIClasses::Register();
		AddMpHudScenes(m_oDriver);
		ASSERT_TRUE(m_oDriver.Load());
	}
	void TearDown() override { Destroy(); }
	// The HUD goes before the game, because its destructor takes it out of the game status and the
	// in-game state. Both pointers end up null, so calling this again does no harm.
	void Destroy()
	{
		delete m_pHud;
		m_pHud = nullptr;
		m_pGame = nullptr;
	}

	// The split HUD of the table's row, with a level timer held as at a multiplayer start.
	void Create(const MpHudIds& a_rIds, TFLOAT a_fTimeLimit = 300.0f)
	{
		// Clears the old pair first. Without it, the assignment below would build the new game
		// while the old one and its HUD still existed.
		Destroy();
		m_pGame = std::make_unique<HudMeterGame>(a_rIds.m_iPlayers);
		// Set before the HUD is created, since the creation decides from the limit whether the
		// timer shows.
		m_pGame->Status().GetLevelData().m_fTimeLimit = a_fTimeLimit;
		m_pGame->Status().GetLevelData().m_bTimerPaused = TTRUE;
		m_pHud = CreateHudMeterScene<APlomHud_MP>(a_rIds.m_wszScene);
		ASSERT_NE(m_pHud, nullptr);
	}
	Varen::TXUIElement* Part(TINT a_iId) { return m_pHud->FindChildElementByID(a_iId); }
	void Tick(TFLOAT a_fSeconds)
	{
		// Runs whole frames until the span is covered, so a span that is no multiple of the frame
		// time is rounded up. Only the HUD is ticked, not the rest of the game.
		for (TFLOAT f = 0.0f; f < a_fSeconds; f += UiTest::UI_FRAME_SECONDS) m_pHud->Tick(UiTest::UI_FRAME_SECONDS);
	}
	TFLOAT SceneFrame() { return m_pHud->GetTimelineControl()->GetTime() / Varen::TXUITimelineControl::SECONDS_PER_FRAME; }

	UiDriver m_oDriver;
	MpHudRecordingNeighbours m_oNeighbours;
	std::unique_ptr<HudMeterGame> m_pGame;
	APlomHud_MP* m_pHud = nullptr;
};

// Gives null both for a missing part and for one of another class, so a single null check in a
// test covers either mistake.
template <class T>
T* MpHudAs(Varen::TXUIElement* a_pElement)
{
	return a_pElement != nullptr && a_pElement->IsA(&TGetClass(T)) ? static_cast<T*>(a_pElement) : nullptr;
}

TEST_F(APlomHudSplitTest, EachClassBindsItsPlayersPartsByItsIdTable)
{
	for (const MpHudIds& rIds : kMpHudIds) {
		// Narrows the first six characters of the scene name, such as HUD_4P, for the trace.
		SCOPED_TRACE(std::string(rIds.m_wszScene, rIds.m_wszScene + 6));
		// The recorder outlives the rows, so gauges from the previous HUD would otherwise spoil
		// the count below.
		m_oNeighbours.m_vecGauges.clear();
		Create(rIds);
		EXPECT_TRUE(m_pHud->IsA(&TGetClass(APlomHud)));
		EXPECT_TRUE(m_pHud->IsA(&TGetClass(Varen::TXUIScene)));
		EXPECT_EQ(APlomHud::GetSingleton(), m_pHud);
		EXPECT_EQ(m_pHud->GetTimerHud(), Part(rIds.m_iTimer));
		EXPECT_NE(m_pHud->GetTimerHud(), nullptr);
		Varen::TXUIElement* apPanels[4] = {m_pHud->GetPlayer1Panel(), m_pHud->GetPlayer2Panel(), m_pHud->GetPlayer3Panel(),
		                                   m_pHud->GetPlayer4Panel()};
		// An ASSERT, because the loop indexes this list by player.
		ASSERT_EQ(m_oNeighbours.m_vecGauges.size(), size_t(rIds.m_iPlayers));
		for (TINT i = 0; i < 4; ++i) {
			if (i >= rIds.m_iPlayers) {
				EXPECT_EQ(apPanels[i], nullptr) << "player " << i;
				continue;
			}
			// The order within a player's row is panel, score, tint, size, placing, score float;
			// the indices 0 to 5 below follow it.
			const int* pIds = rIds.m_aaiPanels[i];
			APlomMultiPlayerHud* pPanel = MpHudAs<APlomMultiPlayerHud>(Part(pIds[0]));
			ASSERT_NE(pPanel, nullptr) << "player " << i;
			EXPECT_EQ(apPanels[i], pPanel);
			EXPECT_EQ(pPanel->GetPlayer(), i);
			APlomScoreHud* pScore = MpHudAs<APlomScoreHud>(Part(pIds[1]));
			ASSERT_NE(pScore, nullptr);
			EXPECT_EQ(pScore->GetPlayer(), i);
			EXPECT_EQ(m_pHud->GetScoreHud(i), pScore);
			APlomSizeHud* pSize = MpHudAs<APlomSizeHud>(Part(pIds[3]));
			ASSERT_NE(pSize, nullptr);
			EXPECT_EQ(pSize->GetPlayer(), i);
			EXPECT_EQ(pSize->GetTintElement(0), Part(pIds[2]));
			EXPECT_NE(Part(pIds[2]), nullptr);
			// The player's tint sits in slot 0 and the remaining slots stay empty, whereas the
			// one-player HUD fills slot 1.
			for (TINT t = 1; t < APlomSizeHud::NUMTINTELEMENTS; ++t) EXPECT_EQ(pSize->GetTintElement(t), nullptr);
			APlomPlacingHud* pPlacing = MpHudAs<APlomPlacingHud>(Part(pIds[4]));
			ASSERT_NE(pPlacing, nullptr);
			EXPECT_EQ(pPlacing->GetPlayer(), i);
			APlomScoreFloatHud* pFloat = MpHudAs<APlomScoreFloatHud>(Part(pIds[5]));
			ASSERT_NE(pFloat, nullptr);
			EXPECT_EQ(pFloat->GetPlayer(), i);
			EXPECT_EQ(m_pGame->Status().GetLevelData().m_apScoreFloats[i], pFloat);
			EXPECT_EQ(m_oNeighbours.m_vecGauges[i], std::make_pair(i, Part(rIds.m_aiZJump[i])));
			// Without this, a missing gauge would compare equal to a missing part on the line
			// above.
			EXPECT_NE(Part(rIds.m_aiZJump[i]), nullptr);
		}
		Varen::TXUIElement* pText = nullptr;
		EXPECT_EQ(m_pHud->GetMessageElement(pText), Part(rIds.m_iMessage));
		EXPECT_EQ(pText, Part(rIds.m_iMessageText));
		EXPECT_FALSE(Part(rIds.m_iMessage)->IsVisible());
		EXPECT_FALSE(Part(rIds.m_iWings)->IsVisible()) << "the game status holds the wings hidden";
		EXPECT_EQ(m_pHud->GetReadySetGo(), Part(rIds.m_iReadySetGo));
		EXPECT_EQ(m_pHud->GetWinner(), Part(rIds.m_iWinner));
	}
}

TEST_F(APlomHudSplitTest, TheTimerShowsOnlyWithATimeLimit)
{
	Create(kMpHudIds[0], -1.0f);
	EXPECT_FALSE(m_pHud->GetTimerHud()->IsVisible());
	Create(kMpHudIds[0], 120.0f);
	EXPECT_TRUE(m_pHud->GetTimerHud()->IsVisible());
}

TEST_F(APlomHudSplitTest, ReadySetGoHoldsInputAndTimerUntilItsTimelineEnds)
{
	Create(kMpHudIds[1]);
	AGameStateController* pController = AGameStateController::GetSingleton();
	ASSERT_NE(pController, nullptr);
	// Creation alone starts ignoring input, before any countdown has been played. The countdown's
	// end is what gives it back.
	EXPECT_EQ(m_oNeighbours.m_iIgnores, 1) << "input is ignored from creation";
	EXPECT_FALSE(pController->IsFadeBelowUI());

	m_pHud->PlayReadySetGo();
	EXPECT_EQ(m_oNeighbours.m_vecSounds, (std::vector<std::pair<TINT, TINT>>{{16, 232}}));
	EXPECT_EQ(UiDriver::Frame(m_pHud->GetReadySetGo()), "ReadySetGo");
	// One frame into the countdown nothing may have been released yet: input, level timer and
	// music are all still held.
	m_pHud->Tick(UiTest::UI_FRAME_SECONDS);
	EXPECT_TRUE(m_pHud->IsReadySetGoRunning());
	EXPECT_EQ(m_oNeighbours.m_iStops, 0);
	EXPECT_TRUE(m_pGame->Status().GetLevelData().m_bTimerPaused);
	EXPECT_EQ(m_oNeighbours.m_iMusicResumes, 0);

	// Long enough for the countdown to run out. Later ticks in the same span must not release
	// input a second time, so the count is exactly 1.
	Tick(0.2f);
	EXPECT_FALSE(m_pHud->IsReadySetGoRunning());
	EXPECT_EQ(m_oNeighbours.m_iStops, 1) << "once";
	EXPECT_TRUE(pController->IsFadeBelowUI());
	EXPECT_FALSE(m_pGame->Status().GetLevelData().m_bTimerPaused);
	EXPECT_EQ(m_oNeighbours.m_iMusicResumes, 1);
	for (Varen::TXUIElement* pPanel : {m_pHud->GetPlayer1Panel(), m_pHud->GetPlayer2Panel(), m_pHud->GetPlayer3Panel()}) {
		APlomMultiPlayerHud* pMultiPlayer = MpHudAs<APlomMultiPlayerHud>(pPanel);
		ASSERT_NE(pMultiPlayer, nullptr);
		EXPECT_GT(pMultiPlayer->GetMarkerTime(), 2.5f);
	}
}

TEST_F(APlomHudSplitTest, ResetForLevelDuringTheCountdownKeepsInputIgnored)
{
	Create(kMpHudIds[0]);
	m_pHud->PlayReadySetGo();
	m_pHud->Tick(UiTest::UI_FRAME_SECONDS);
	// Resetting puts the countdown back to Normal without treating it as finished.
	m_pHud->ResetForLevel();
	EXPECT_FALSE(m_pHud->IsReadySetGoRunning());
	EXPECT_EQ(UiDriver::Frame(m_pHud->GetReadySetGo()), "Normal");
	// Well past the 0.2 seconds in which a countdown ends elsewhere in these tests, so one still
	// running in secret would show up as a stop or a music resume.
	Tick(0.5f);
	EXPECT_EQ(m_oNeighbours.m_iStops, 0);
	EXPECT_EQ(m_oNeighbours.m_iMusicResumes, 0);
	EXPECT_TRUE(m_pGame->Status().GetLevelData().m_bTimerPaused);

	m_pHud->PlayReadySetGo();
	Tick(0.2f);
	EXPECT_EQ(m_oNeighbours.m_iStops, 1) << "the next countdown's end gives input back";
}

// Back on the HUD, the fade goes below the UI in a multiplayer level whose start is no longer
// pending.
TEST_F(APlomHudSplitTest, TransBackToPutsTheFadeBelowTheHudOnceTheLevelHasStarted)
{
	Create(kMpHudIds[0]);
	AInGameState* pState = AInGameState::GetCurrent();
	ASSERT_NE(pState, nullptr);
	AGameStateController* pController = AGameStateController::GetSingleton();
	struct MpHudTransBackCase
	{
		bool m_bMultiplayer;
		bool m_bStartPending;
		bool m_bBelow;
	};
	// Only a multiplayer level with no start pending puts the fade below. The pending row comes
	// last because nothing in the loop ends the start delay again.
	const MpHudTransBackCase aCases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
	for (const MpHudTransBackCase& rCase : aCases) {
		m_pGame->Status().GetLevelData().m_bMultiplayer = rCase.m_bMultiplayer;
		if (rCase.m_bStartPending) pState->BeginStartDelay();
		ASSERT_EQ(pState->IsLevelStartPending(), TBOOL(rCase.m_bStartPending));
		// Preset to the opposite of the expected value, so TransBackTo has to write the flag in
		// every row, including those that expect false.
		pController->SetFadeBelowUI(!rCase.m_bBelow);
		m_pHud->TransBackTo();
		EXPECT_EQ(pController->IsFadeBelowUI(), TBOOL(rCase.m_bBelow))
		    << "multiplayer " << rCase.m_bMultiplayer << ", start pending " << rCase.m_bStartPending;
	}
}

TEST_F(APlomHudSplitTest, ShowWinnerJumpsToThePlayersFrameAndAlwaysPlaysWinner)
{
	Create(kMpHudIds[0]);
	// Players count from 0, so 1 is the second player, whose frame lies ten after the first
	// player's.
	m_pHud->ShowWinner(1);
	EXPECT_FLOAT_EQ(SceneFrame(), TFLOAT(MPHUD_WIN_FRAME + 10));
	EXPECT_EQ(UiDriver::Frame(m_pHud->GetWinner()), "Winner");

	m_pHud->ResetForLevel();
	// Parks the scene on the first player's win frame, so that a wrong jump for the invalid player
	// below would be visible.
	m_pHud->GetTimelineControl()->PlayRange(u"Player1Win", u"Player1Win");
	Tick(0.2f);
	// Catches the range assert, so the call can go on and the test can see what it does with a
	// player this HUD lacks.
	VarenTest::AssertCapture oAsserts;
	m_pHud->ShowWinner(2);
	EXPECT_TRUE(oAsserts.Saw("a_iPlayer >= 0 && a_iPlayer < 2"));
	EXPECT_FLOAT_EQ(SceneFrame(), TFLOAT(MPHUD_WIN_FRAME)) << "no player frame for a third player";
	EXPECT_EQ(UiDriver::Frame(m_pHud->GetWinner()), "Winner");
}

TEST_F(APlomHudSplitTest, OnlyTheRightHandPlayersGetTheCanvasOffsetOnANarrowDisplay)
{
	struct MpHudOffsetCase
	{
		TINT m_iRow;
		bool m_bWidescreen;
		std::set<TINT> m_setPlayers;
	};
	// The sets hold players counted from 0. Odd ones sit on the right, so four players give 1 and
	// 3, while the third of three players has index 2 and gets no offset.
	const MpHudOffsetCase aCases[] = {
	    {0, false, {1}}, {1, false, {1}}, {2, false, {1, 3}}, {2, true, {}},
	};
	for (const MpHudOffsetCase& rCase : aCases) {
		m_oNeighbours.m_setOffsetPlayers.clear();
		// Set before Create, because the offsets are recorded while the HUD is being created.
		m_oNeighbours.m_bWidescreen = rCase.m_bWidescreen;
		Create(kMpHudIds[rCase.m_iRow]);
		EXPECT_EQ(m_oNeighbours.m_setOffsetPlayers, rCase.m_setPlayers) << "row " << rCase.m_iRow;
	}
}

// The HUD registers with the in-game state, which starts its countdown, and leaves it again.
TEST_F(APlomHudSplitTest, DestroyingTheHudTakesItFromTheGameStatusAndTheInGameState)
{
	Create(kMpHudIds[2]);
	AInGameState* pState = AInGameState::GetCurrent();
	ASSERT_NE(pState, nullptr);
	EXPECT_EQ(pState->GetHud(), m_pHud);
	// Deleted directly and not through Destroy, which would also drop the game whose state is
	// checked next. The pointer is cleared so that TearDown does not delete it again.
	delete m_pHud;
	m_pHud = nullptr;
	EXPECT_EQ(APlomHud::GetSingleton(), nullptr);
	EXPECT_EQ(pState->GetHud(), nullptr);
	// The game status no longer hides or moves the gone element at a level start.
	m_pGame->Status().OnLevelStarted();
}

} // namespace

namespace {

TEST_F(APlomHudSplitTest, TheWingsStandOverTheWearersHeroInItsPanel)
{
	Create(kMpHudIds[0]);
	MpHudRankPlayers oPlayers(2);
	// The wings: a visual, whose own timeline plays their range.
	Varen::TXUIScene* pHolder = CreateHudMeterScene<Varen::TXUIScene>(u"MpWingHolder");
	ASSERT_NE(pHolder, nullptr);
	Varen::TXUIElement* pWings = pHolder->GetVisual();
	ASSERT_NE(pWings, nullptr);
	// Replaces the wings that the status got from the HUD with ones that have a timeline of their
	// own.
	m_pGame->Status().SetWingElement(pWings);
	m_oNeighbours.m_fX = 1100.0f;
	m_oNeighbours.m_fY = 400.0f;
	// Player 2's quarter is the right half.
	m_pHud->GetPlayer2Panel()->SetPosition(960.0f, 0.0f);
	APlomEntity* pWearer = oPlayers.GetPlayerHero(1);
	m_pGame->Status().OnPlayerTagged(pWearer);
	EXPECT_EQ(pWings->GetParent(), m_pHud->GetPlayer2Panel());
	EXPECT_TRUE(pWings->IsVisible());
	const Varen::TVector2* pPivot = pWings->GetPivot();
	// The hero's display position is turned into panel coordinates and shifted by the pivot: 1100
	// - 960 leaves 140 across, less the pivot's x. The panel's top is at 0, so the height stays
	// 400 less the pivot's y.
	EXPECT_FLOAT_EQ(pWings->GetX(), 1100.0f - 960.0f - pPivot->x);
	EXPECT_FLOAT_EQ(pWings->GetY(), 400.0f - pPivot->y);
	// Back to its own control before the HUD goes.
	pHolder->AddChildTail(pWings);
}

} // namespace
