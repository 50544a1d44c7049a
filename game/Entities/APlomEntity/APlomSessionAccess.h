#pragma once
// The heroes' side of what the console commands and the cheats read and change of the play
// session: each local player's hero (colours, paint points, washing), the invulnerability of
// every hero, and the current player's hero (its lives and the extra-life sound). It answers
// from up to four heroes that the player manager gives it; the player manager makes and installs
// it. The challenge and the front end's menus are not built and get neutral answers here.

#include "engine/Core/TTypes.h"
#include "game/Cheats/ACheatGameAccess.h"
#include "game/Console/AConsolePlayerAccess.h"

class APlomEntity;

class APlomSessionAccess : public AConsolePlayerAccess, public ACheatGameAccess
{
public:
	static constexpr TINT MAX_PLAYERS = 4;
	// The extra life's sound: sound 39 of group 1.
	static constexpr TINT EXTRALIFE_SOUND_GROUP = 1;
	static constexpr TINT EXTRALIFE_SOUND = 39;

	APlomSessionAccess();
	virtual ~APlomSessionAccess() = default;

	// The local players' heroes, player 0 first; a_iCount 0 to MAX_PLAYERS (kept within it), and
	// an entry may be null for a player without a hero.
	void SetHeroes(APlomEntity* const* a_ppHeroes, TINT a_iCount);
	// -1 for none.
	void SetCurrentPlayer(TINT a_iPlayer) { m_iCurrentPlayer = a_iPlayer; }
	// Null when the player is no local player or has no hero.
	APlomEntity* GetHero(TINT a_iPlayer) const;

	// AConsolePlayerAccess. A player without a hero reads 0 and ignores every change.
	TINT GetNumPlayers() override { return m_iNumPlayers; }
	TBOOL HasHero(TINT a_iPlayer) override { return GetHero(a_iPlayer) != TNULL; }
	TINT GetColour(TINT a_iPlayer) override;
	void SetColour(TINT a_iPlayer, TINT a_iColour) override;
	// Absorbed as paint: mixed into the current colour, 16 is ink.
	void SetPaintColour(TINT a_iPlayer, TINT a_iColour) override;
	void WashOffPaint(TINT a_iPlayer) override;
	TINT GetStartColour(TINT a_iPlayer) override;
	void SetStartColour(TINT a_iPlayer, TINT a_iColour) override;
	void SetMPColour(TINT a_iPlayer, TINT a_iColour) override;
	TINT GetPaintPoints(TINT a_iPlayer) override;
	// Kept within 0 to APlomEntity::POINTS_MAX.
	void SetPaintPoints(TINT a_iPlayer, TINT a_iPoints) override;

	// AGameStatus::IsMultiplayer, the player's level points (AGameStatus::LevelData GetPoints and
	// AddPoints) and the level timer (GetLevelTimeLeft, SetLevelTimeLeft); without a game status
	// a single-player level with no points and no clock.
	TBOOL IsMultiplayer() override;
	TINT GetLevelPoints(TINT a_iPlayer) override;
	void AddLevelPoints(TINT a_iPlayer, TINT a_iPoints, TINT a_iBonus) override;
	TFLOAT GetLevelTimeLeft() override;
	void SetLevelTimeLeft(TFLOAT a_fSeconds) override;

	// AChallengeManager::GetCurrentChallenge and its time left; none without the manager.
	TBOOL HasCurrentChallenge() override;
	TFLOAT GetChallengeTimeLeft() override;
	void SetChallengeTimeLeft(TFLOAT a_fSeconds) override;

	// ACheatGameAccess.
	// The current game state's class: an in-game state, or a menu state that is exactly AXUIState.
	TBOOL IsInGameState() override;
	TBOOL IsPlainXUIState() override;
	// Within a plain menu state with its scene shown and no transition or press pending: the
	// main menu when the active scene or its focused scene is one.
	MENU GetMenu() override;
	// AGameStatus: its existence, the sprint flag of its level properties and the level mode.
	TBOOL HasGameStatus() override;
	TBOOL IsSprintLevel() override;
	TINT GetLevelMode() override;

	TBOOL ToggleInvulnerability() override;
	TBOOL HasCurrentHero() override { return GetHero(m_iCurrentPlayer) != TNULL; }
	// At the current hero's body.
	void PlayExtraLifeSound() override;
	TINT GetLives() override;
	void SetLives(TINT a_iLives) override;

	// The profile manager's current profile; without one the unlocks do nothing.
	TBOOL HasCurrentProfile() override;
	void UnlockLevels() override;
	void UnlockGroup2() override;
	void UnlockGroup3() override;
	void UnlockMusic(TUINT32 a_uiMask) override;
	// Saves at once, without reading the result.
	void SaveProfile() override;

private:
	APlomEntity* m_apHeroes[MAX_PLAYERS];
	TINT m_iNumPlayers;
	TINT m_iCurrentPlayer;
};
