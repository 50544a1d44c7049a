#pragma once
// A three-row leader board (rank, player name, score) that the game status refreshes whenever
// the ranks change. It names players 0 to 2 and ranks 1 to 3; a row whose record holds any other
// player or rank is shown empty.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class APlomLeaderBoardHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomLeaderBoardHud, Varen::TXUIScene)

public:
	static constexpr TINT NUMROWS = 3;
	static constexpr TINT SCORELENGTH = 32;
	// Load-order ids of row 0's controls; row i adds i.
	static constexpr TINT ID_Rank = 9;
	static constexpr TINT ID_Player = 12;
	static constexpr TINT ID_Score = 15;
	// Locale strings of rank 1 and of player 0; the next rows add one.
	static constexpr TINT RANKSTRING = 192;
	static constexpr TINT PLAYERSTRING = 173;

	~APlomLeaderBoardHud() override;

	// ---- TXUIScene ----
	void OnCreated() override;

	// Every row from the game status's rank records.
	void Refresh();
	// Everyone tied first with nothing.
	void Clear();

	const TWCHAR* GetScoreText(TINT a_iRow) const;

private:
	void SetRow(TINT a_iRow, const TWCHAR* a_wszRank, const TWCHAR* a_wszPlayer, TINT a_iPoints);

	Varen::TXUIElement* m_apPlayerLabels[NUMROWS] = {};
	Varen::TXUIElement* m_apRankLabels[NUMROWS] = {};
	Varen::TXUIElement* m_apScoreLabels[NUMROWS] = {};
	TWCHAR m_awszScores[NUMROWS][SCORELENGTH] = {};
};
