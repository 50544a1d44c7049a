/*
 * Fills a three-row score table from the game status's rank records. OnCreated looks up the
 * labels, prints a zero in each score and registers the board with the game status; the destructor
 * withdraws it. Refresh and Clear write their regular rows through SetRow, with rank and player
 * names from the locale and the score printed into a buffer the scene owns.
 */
#include "game/XUI/InGame/HUD/APlomLeaderBoardHud.h"

#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TStringManager.h"
#include "engine/XUI/TXUIControl.h"
#include "game/GameController/AGameStatus.h"

using namespace Varen;

TDEFINE_CLASS(APlomLeaderBoardHud, TXUIScene);

namespace {

const TWCHAR* LeaderBoardString(TINT a_iStringId)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iStringId) : u"";
}

// Accepts null and elements that are not controls and does nothing for them, so callers pass the
// looked-up labels unchecked.
void LeaderBoardSetText(TXUIElement* a_pLabel, const TWCHAR* a_wszText)
{
	if (a_pLabel != TNULL && a_pLabel->IsA(&TGetClass(TXUIControl))) static_cast<TXUIControl*>(a_pLabel)->SetText(a_wszText, -1);
}

} // namespace

APlomLeaderBoardHud::~APlomLeaderBoardHud()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	// Another board may have registered since, and its pointer must survive this one's end.
	if (pStatus != TNULL && pStatus->GetLeaderBoard() == this) pStatus->SetLeaderBoard(TNULL);
}

void APlomLeaderBoardHud::OnCreated()
{
	for (TINT i = 0; i < NUMROWS; ++i) {
		// The row is added to each base id, so row 2 takes player 14, rank 11 and score 17.
		m_apPlayerLabels[i] = FindChildControlByID(ID_Player + i);
		m_apRankLabels[i] = FindChildControlByID(ID_Rank + i);
		m_apScoreLabels[i] = FindChildControlByID(ID_Score + i);
		TStringManager::String16Format(m_awszScores[i], SCORELENGTH, u"%d", 0);
		LeaderBoardSetText(m_apScoreLabels[i], m_awszScores[i]);
	}
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->SetLeaderBoard(this);
}

void APlomLeaderBoardHud::Refresh()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus == TNULL) return;
	for (TINT i = 0; i < NUMROWS; ++i) {
		const AGameStatus::Rank& rRank = pStatus->GetRank(i);
		// Only ranks 1 to 3 and players 0 to 2 have texts; any other record is an empty row.
		if (rRank.m_iRank < 1 || rRank.m_iRank > NUMROWS || rRank.m_iPlayer < 0 || rRank.m_iPlayer >= NUMROWS) {
			// Emptying the buffer too keeps GetScoreText in step with the blank label.
			m_awszScores[i][0] = 0;
			LeaderBoardSetText(m_apRankLabels[i], u"");
			LeaderBoardSetText(m_apPlayerLabels[i], u"");
			LeaderBoardSetText(m_apScoreLabels[i], m_awszScores[i]);
			continue;
		}
		// Ranks count from 1 and players from 0, hence the single -1: rank 2 gives string 193,
		// player 2 gives string 175.
		SetRow(i, LeaderBoardString(RANKSTRING + rRank.m_iRank - 1), LeaderBoardString(PLAYERSTRING + rRank.m_iPlayer),
		       rRank.m_iPoints);
	}
}

void APlomLeaderBoardHud::Clear()
{
	for (TINT i = 0; i < NUMROWS; ++i) SetRow(i, LeaderBoardString(RANKSTRING), LeaderBoardString(PLAYERSTRING + i), 0);
}

void APlomLeaderBoardHud::SetRow(TINT a_iRow, const TWCHAR* a_wszRank, const TWCHAR* a_wszPlayer, TINT a_iPoints)
{
	LeaderBoardSetText(m_apRankLabels[a_iRow], a_wszRank);
	LeaderBoardSetText(m_apPlayerLabels[a_iRow], a_wszPlayer);
	TStringManager::String16Format(m_awszScores[a_iRow], SCORELENGTH, u"%d", a_iPoints);
	LeaderBoardSetText(m_apScoreLabels[a_iRow], m_awszScores[a_iRow]);
}

const TWCHAR* APlomLeaderBoardHud::GetScoreText(TINT a_iRow) const
{
	// A row outside 0 to 2 yields null, whereas an empty row yields an empty text.
	return (a_iRow >= 0 && a_iRow < NUMROWS) ? m_awszScores[a_iRow] : TNULL;
}
