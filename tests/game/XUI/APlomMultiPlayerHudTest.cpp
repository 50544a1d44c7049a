// A player's quarter of the split screen: the threat and player markers over the hero, the
// placing's lead text and the leader board's rows from the game status's ranks.

#include <gtest/gtest.h>

#include <string>

#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "game/XUI/InGame/HUD/APlomLeaderBoardHud.h"
#include "game/XUI/InGame/HUD/APlomMultiPlayerHud.h"
#include "game/XUI/InGame/HUD/APlomPlacingHud.h"
#include "tests/game/XUI/MultiPlayerHudTestScenes.h"
#include "tests/support/AssertCapture.h"

using namespace MultiPlayerHudTest;

namespace {

// Drives the split-screen HUD scenes over a test game and checks what they show as frames pass.
// The fixture loads the scene files, then builds a game and its ranked players. Tests create a
// panel, a placing or a board from those scenes and feed it in two ways: the recorded neighbours
// give the hero's place and who is targeted, and SetPoints gives the scores. Scores reach the HUD
// as ranks, so they are recomputed after each change of points. The panel and the placing are then
// ticked, while the board is read straight after the ranks change.
class APlomMultiPlayerHudTest : public testing::Test
{
protected:
	void Create(TINT a_iPlayers)
	{
		APlomXUIClasses::Register();
		AddMpHudScenes(m_oDriver);
		ASSERT_TRUE(m_oDriver.Load());
		m_pGame = std::make_unique<HudMeterGame>(a_iPlayers);
		m_pRanks = std::make_unique<MpHudRankPlayers>(a_iPlayers);
	}
	void SetUp() override { Create(2); }

	void Tick(Varen::TXUIScene* a_pScene, TFLOAT a_fSeconds)
	{
		// Steps in whole frames, so the time run is rounded up: any positive time gives at least
		// one frame.
		for (TFLOAT f = 0.0f; f < a_fSeconds; f += UiTest::UI_FRAME_SECONDS) a_pScene->Tick(UiTest::UI_FRAME_SECONDS);
	}
	void SetPoints(std::initializer_list<TINT> a_aPoints)
	{
		TINT iPlayer = 0;
		for (TINT iPoints : a_aPoints) {
			// AddPoints takes a difference, so what the player already has is taken off. Going
			// from 10 to 20 adds 10, and going from 20 back to 0 adds -20.
			m_pGame->AddPoints(iPoints - m_pGame->Points(iPlayer), iPlayer);
			++iPlayer;
		}
		m_pGame->Status().ComputeRanks();
	}

	// Destroyed in reverse order, so the ranks go before the game and both go before the driver.
	UiDriver m_oDriver;
	std::unique_ptr<HudMeterGame> m_pGame;
	std::unique_ptr<MpHudRankPlayers> m_pRanks;
	MpHudRecordingNeighbours m_oNeighbours;
};


// The threat's centre and the player marker's foot, relative to their parent.
Varen::TVector2 MpHudThreatCentre(APlomMultiPlayerHud* a_pHud)
{
	// The element's position is its top left corner, so half its size is added to reach the
	// centre.
	return {a_pHud->GetThreat()->GetX() + MPHUD_THREAT_W * 0.5f, a_pHud->GetThreat()->GetY() + MPHUD_THREAT_H * 0.5f};
}

TEST_F(APlomMultiPlayerHudTest, ThreatFollowsWhileTargetedAndOneSecondAfterWhileItsStopPlays)
{
	APlomMultiPlayerHud* pHud = CreateHudMeterScene<APlomMultiPlayerHud>(u"MpPanel");
	ASSERT_NE(pHud, nullptr);
	pHud->SetPlayer(1);
	ASSERT_NE(pHud->GetThreat(), nullptr);
	m_oNeighbours.m_fX = 300.0f;
	m_oNeighbours.m_fY = 200.0f;
	// The same player the panel was given above; the set holds the numbers of the targeted
	// players.
	m_oNeighbours.m_setTargeted = {1};
	pHud->Tick(UiTest::UI_FRAME_SECONDS);
	EXPECT_TRUE(pHud->IsTargeted());
	EXPECT_EQ(UiDriver::Frame(pHud->GetThreat()), "Targeted");
	EXPECT_FLOAT_EQ(MpHudThreatCentre(pHud).x, 300.0f - MPHUD_PARENT_X);
	EXPECT_FLOAT_EQ(MpHudThreatCentre(pHud).y, 200.0f - MPHUD_PARENT_Y);

	m_oNeighbours.m_setTargeted.clear();
	pHud->Tick(UiTest::UI_FRAME_SECONDS);
	EXPECT_FALSE(pHud->IsTargeted());
	EXPECT_EQ(UiDriver::Frame(pHud->GetThreat()), "StopTargeted");
	// These 0.8 s and the frames on either side stay inside the one second hold. The further 0.3 s
	// below takes the total past it, which is why the move to 500 is ignored while the move to 400
	// is not.
	Tick(pHud, 0.8f);
	m_oNeighbours.m_fX = 400.0f;
	pHud->Tick(UiTest::UI_FRAME_SECONDS);
	EXPECT_FLOAT_EQ(MpHudThreatCentre(pHud).x, 400.0f - MPHUD_PARENT_X) << "still following within the second";

	Tick(pHud, 0.3f);
	m_oNeighbours.m_fX = 500.0f;
	pHud->Tick(UiTest::UI_FRAME_SECONDS);
	EXPECT_LE(pHud->GetThreatHold(), 0.0f);
	EXPECT_FLOAT_EQ(MpHudThreatCentre(pHud).x, 400.0f - MPHUD_PARENT_X) << "left where the second ended";
}

TEST_F(APlomMultiPlayerHudTest, PlayerMarkerStandsOverTheHeroForThreeSecondsThenHides)
{
	APlomMultiPlayerHud* pHud = CreateHudMeterScene<APlomMultiPlayerHud>(u"MpPanel");
	ASSERT_NE(pHud, nullptr);
	Varen::TXUIElement* pMarker = pHud->GetPlayerMarker();
	ASSERT_NE(pMarker, nullptr);
	m_oNeighbours.m_fX = 250.0f;
	m_oNeighbours.m_fY = 180.0f;
	pHud->ShowPlayerMarker();
	EXPECT_FLOAT_EQ(pHud->GetMarkerTime(), APlomMultiPlayerHud::MARKERTIME);
	EXPECT_EQ(UiDriver::Frame(pMarker), "Display");
	pHud->Tick(UiTest::UI_FRAME_SECONDS);
	// The marker is centred across the point and stands on it, so half the width but the whole
	// height is taken off.
	EXPECT_FLOAT_EQ(pMarker->GetX(), 250.0f - MPHUD_PARENT_X - MPHUD_MARKER_W * 0.5f);
	EXPECT_FLOAT_EQ(pMarker->GetY(), 180.0f - MPHUD_PARENT_Y - MPHUD_MARKER_H) << "its foot on the point";

	// With the frame above, about 0.1 s of the three seconds is left, and the closing animation
	// has already begun.
	Tick(pHud, 2.9f);
	EXPECT_EQ(UiDriver::Frame(pMarker), "EndDisplay");
	// The time counts down until it is below zero. The bound of 30 frames makes a timer that never
	// ends fail the test instead of hanging it.
	for (TINT i = 0; i < 30 && pHud->GetMarkerTime() >= 0.0f; ++i) pHud->Tick(UiTest::UI_FRAME_SECONDS);
	EXPECT_LT(pHud->GetMarkerTime(), 0.0f);
	EXPECT_EQ(UiDriver::Frame(pMarker), "Hide");
	// Once "Hide" has played the marker stays where it was.
	Tick(pHud, 0.5f);
	const TFLOAT fX = pMarker->GetX();
	m_oNeighbours.m_fX = 600.0f;
	pHud->Tick(UiTest::UI_FRAME_SECONDS);
	EXPECT_FLOAT_EQ(pMarker->GetX(), fX);
}

TEST_F(APlomMultiPlayerHudTest, APanelWithoutMarkersTicksAndShowsNothing)
{
	APlomMultiPlayerHud* pHud = CreateHudMeterScene<APlomMultiPlayerHud>(u"MpPanelBare");
	ASSERT_NE(pHud, nullptr);
	// This panel was never given a player, and it answers for player 0.
	m_oNeighbours.m_setTargeted = {0};
	pHud->ShowPlayerMarker();
	// Runs past the marker's three seconds, so its showing, ending and hiding all happen without
	// an element.
	Tick(pHud, 3.5f);
	EXPECT_TRUE(pHud->IsTargeted());
}

// Points of players 0 to 2 and whose placing shows the lead text.
struct MpHudPlacingCase
{
	TINT m_aiPoints[3];
	bool m_abLead[3];
};

// The order matters, as the same placings go through all rows: player 0 leads in the first two and
// must lose the text in the third, then gets it back when everyone is at zero.
const MpHudPlacingCase kMpHudPlacings[] = {
    {{10, 5, 0}, {true, false, false}},
    {{10, 10, 0}, {true, true, false}},
    {{10, 20, 0}, {false, true, false}},
    {{0, 0, 0}, {true, true, true}},
};

TEST_F(APlomMultiPlayerHudTest, TiedLeadersBothShowTheLeadTextAndASecondLosesItAtTheNextFrame)
{
	// Released first, because the assignment alone would build the new players while the old ones
	// still stand.
	m_pRanks = nullptr;
	m_pRanks = std::make_unique<MpHudRankPlayers>(3);
	MpHudLocale oLocale;
	const std::u16string strLead = oLocale.GetString(APlomPlacingHud::LEADSTRING);
	ASSERT_EQ(strLead, u"s192");
	APlomPlacingHud* apPlacing[3];
	for (TINT i = 0; i < 3; ++i) {
		apPlacing[i] = CreateHudMeterScene<APlomPlacingHud>(u"MpPlacing");
		ASSERT_NE(apPlacing[i], nullptr);
		apPlacing[i]->SetPlayer(TUINT8(i));
	}
	for (const MpHudPlacingCase& rCase : kMpHudPlacings) {
		SetPoints({rCase.m_aiPoints[0], rCase.m_aiPoints[1], rCase.m_aiPoints[2]});
		for (TINT i = 0; i < 3; ++i) {
			apPlacing[i]->Tick(UiTest::UI_FRAME_SECONDS);
			Varen::TXUIElement* pText = static_cast<Varen::TXUIControl*>(apPlacing[i])->GetVisual()->FindChildElement(u"Text");
			ASSERT_NE(pText, nullptr);
			const TWCHAR* wszShown = static_cast<Varen::TXUITextPresenter*>(pText)->GetText();
			EXPECT_EQ(std::u16string(wszShown != nullptr ? wszShown : u""), rCase.m_abLead[i] ? strLead : u"")
			    << "player " << i << " with " << rCase.m_aiPoints[i];
			// Tied leaders share placing 1, so with 10, 10 and 0 points both players 0 and 1 pass
			// here.
			EXPECT_EQ(apPlacing[i]->GetPlacing() == 1, rCase.m_abLead[i]);
		}
	}
	EXPECT_EQ(APlomPlacingHud::GetPlayerRank(3), -1) << "no record holds player 3";
}

TEST_F(APlomMultiPlayerHudTest, PlacingRefusesAPlayerPastTheLast)
{
	APlomPlacingHud* pPlacing = CreateHudMeterScene<APlomPlacingHud>(u"MpPlacing");
	ASSERT_NE(pPlacing, nullptr);
	pPlacing->SetPlayer(2);
	VarenTest::AssertCapture oAsserts;
	// The first number out of range. The assert is captured, and the call must leave the earlier
	// player 2 in place.
	pPlacing->SetPlayer(APlayerManager::MAX_PLAYERS);
	EXPECT_TRUE(oAsserts.Saw("a_uiPlayer < APlayerManager::MAX_PLAYERS"));
	EXPECT_EQ(pPlacing->GetPlayer(), 2);
}

std::u16string MpHudLabel(APlomLeaderBoardHud* a_pBoard, TINT a_iId)
{
	Varen::TXUIElement* pLabel = a_pBoard->FindChildControlByID(a_iId);
	const TWCHAR* wszText = pLabel != nullptr ? static_cast<Varen::TXUIControl*>(pLabel)->GetText() : nullptr;
	// A missing label and a label without text both read as an empty string.
	return wszText != nullptr ? std::u16string(wszText) : std::u16string();
}

// Rank, player and score texts of a board's row.
struct MpHudBoardRow
{
	const char16_t* m_wszRank;
	const char16_t* m_wszPlayer;
	const char16_t* m_wszScore;
};

void MpHudExpectRows(APlomLeaderBoardHud* a_pBoard, const std::vector<MpHudBoardRow>& a_rvecRows)
{
	for (TINT i = 0; i < TINT(a_rvecRows.size()); ++i) {
		// Each column has its own run of ids, one per row, so row 2's rank label is ID_Rank + 2.
		EXPECT_EQ(MpHudLabel(a_pBoard, APlomLeaderBoardHud::ID_Rank + i), a_rvecRows[i].m_wszRank) << "row " << i;
		EXPECT_EQ(MpHudLabel(a_pBoard, APlomLeaderBoardHud::ID_Player + i), a_rvecRows[i].m_wszPlayer) << "row " << i;
		EXPECT_EQ(MpHudLabel(a_pBoard, APlomLeaderBoardHud::ID_Score + i), a_rvecRows[i].m_wszScore) << "row " << i;
		EXPECT_EQ(std::u16string(a_pBoard->GetScoreText(i)), a_rvecRows[i].m_wszScore);
	}
}

TEST_F(APlomMultiPlayerHudTest, LeaderBoardRegistersRefreshesAndClearsItsRows)
{
	MpHudLocale oLocale;
	APlomLeaderBoardHud* pBoard = CreateHudMeterScene<APlomLeaderBoardHud>(u"MpBoard");
	ASSERT_NE(pBoard, nullptr);
	EXPECT_EQ(m_pGame->Status().GetLeaderBoard(), pBoard);
	// No ranks have been computed yet, so the scores read 0 while the rank and player stay blank.
	MpHudExpectRows(pBoard, {{u"", u"", u"0"}, {u"", u"", u"0"}, {u"", u"", u"0"}});

	// Two players: the third record holds no player and shows an empty row.
	SetPoints({300, 1200});
	// Player 1 has 1200 and comes first: s192 is first place and s174 is player 1, as s173 is
	// player 0.
	MpHudExpectRows(pBoard, {{u"s192", u"s174", u"1200"}, {u"s193", u"s173", u"300"}, {u"", u"", u""}});

	AGameStatusNeighbours::Get().ClearLeaderBoard();
	// Clearing puts the first three players in their own order, all in first place with 0 points,
	// even in a game of two.
	MpHudExpectRows(pBoard, {{u"s192", u"s173", u"0"}, {u"s192", u"s174", u"0"}, {u"s192", u"s175", u"0"}});

	delete pBoard;
	EXPECT_EQ(m_pGame->Status().GetLeaderBoard(), nullptr);
}

TEST_F(APlomMultiPlayerHudTest, LeaderBoardShowsPlayerFourAsAnEmptyRow)
{
	m_pRanks = nullptr;
	m_pRanks = std::make_unique<MpHudRankPlayers>(4);
	MpHudLocale oLocale;
	APlomLeaderBoardHud* pBoard = CreateHudMeterScene<APlomLeaderBoardHud>(u"MpBoard");
	ASSERT_NE(pBoard, nullptr);
	SetPoints({10, 20, 30, 40});
	// Player 3 leads with 40 and leaves the top row blank. The others don't move up: player 2 with
	// 30 still reads as second place, s193.
	MpHudExpectRows(pBoard, {{u"", u"", u""}, {u"s193", u"s175", u"30"}, {u"s194", u"s174", u"20"}});
}

} // namespace
