#pragma once
// The results table at the end of a multiplayer level ("multiplayerscoremenu.xur", opened in the
// in-game root). Created once: it freezes play, switches the music to its "vistacam" mix and
// fills one row per player from the game status's rank records, best first, with points, name
// and colour; the first place gets the gold medal and the layout follows the player count.
// Parts the scene file lacks are left out.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

class APlomMultiplayerScoreMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomMultiplayerScoreMenu, APlomMenu)

public:
	static constexpr TINT NUMROWS = 4;
	static constexpr TINT NUMMEDALS = 3;
	static constexpr TINT POINTSLENGTH = 16;
	// Locale string of player 0's name; the next players add one.
	static constexpr TINT STRING_PLAYER = 173;
	static constexpr TINT SOUND_CATEGORY_INGAME = 2;
	static constexpr const TCHAR* MUSIC_SNAPSHOT = "vistacam";

	// Load-order ids in the scene file.
	enum : TINT
	{
		ID_PlayerCount = 6,
		ID_FirstMedal = 23,
	};

	// Load-order ids of one row's parts.
	struct RowIds
	{
		TINT m_iPoints;
		TINT m_iName;
		TINT m_iSwatch;
	};
	static const RowIds s_aRowIds[NUMROWS];

	APlomMultiplayerScoreMenu();
	~APlomMultiplayerScoreMenu() override;

	// ---- TXUIElement ----
	void OnCreated() override;

	const TWCHAR* GetPointsText(TINT a_iRow) const;
	Varen::TXUIElement* GetMedal(TINT a_iPlace) const;

private:
	// Freezes play and sound and turns the cursors on for the players; the player count.
	TINT FreezePlay();
	// The scene's layout frame and the count element's stop frame for that many players.
	void ShowLayout(TINT a_iNumPlayers);
	void FillRow(TINT a_iRow);
	void HideRow(TINT a_iRow);

	TWCHAR m_awszPoints[NUMROWS][POINTSLENGTH];
	Varen::TXUIElement* m_apMedals[NUMMEDALS];
};
