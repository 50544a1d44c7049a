#pragma once
// What the game's console commands read and change of the play session: the local players'
// heroes, the level's game status and the current challenge. The player, hero, game-status
// and challenge classes provide it and install it with Set; without one every player command
// finds no hero, and the level and challenge commands find no level and no challenge.

#include "engine/Core/TTypes.h"

class AConsolePlayerAccess
{
public:
	// Colours run 0 to 16; COLOUR_INK is the ink bit (16 on its own is ink).
	static constexpr TINT COLOUR_INK = 0x10;

	virtual TINT GetNumPlayers() = 0;
	virtual TBOOL HasHero(TINT a_iPlayer) = 0;

	virtual TINT GetColour(TINT a_iPlayer) = 0;
	virtual void SetColour(TINT a_iPlayer, TINT a_iColour) = 0;
	virtual void SetPaintColour(TINT a_iPlayer, TINT a_iColour) = 0;
	virtual void WashOffPaint(TINT a_iPlayer) = 0;
	virtual TINT GetStartColour(TINT a_iPlayer) = 0;
	virtual void SetStartColour(TINT a_iPlayer, TINT a_iColour) = 0;
	virtual void SetMPColour(TINT a_iPlayer, TINT a_iColour) = 0;
	virtual TINT GetPaintPoints(TINT a_iPlayer) = 0;
	virtual void SetPaintPoints(TINT a_iPlayer, TINT a_iPoints) = 0;

	virtual TBOOL IsMultiplayer() = 0;
	virtual TINT GetLevelPoints(TINT a_iPlayer) = 0;
	// a_iBonus: -1 for none.
	virtual void AddLevelPoints(TINT a_iPlayer, TINT a_iPoints, TINT a_iBonus) = 0;
	// Seconds.
	virtual TFLOAT GetLevelTimeLeft() = 0;
	virtual void SetLevelTimeLeft(TFLOAT a_fSeconds) = 0;

	virtual TBOOL HasCurrentChallenge() = 0;
	virtual TFLOAT GetChallengeTimeLeft() = 0;
	virtual void SetChallengeTimeLeft(TFLOAT a_fSeconds) = 0;

	static AConsolePlayerAccess* Get() { return ms_pAccess; }
	static void Set(AConsolePlayerAccess* a_pAccess) { ms_pAccess = a_pAccess; }

protected:
	~AConsolePlayerAccess() = default;

private:
	static AConsolePlayerAccess* ms_pAccess;
};
