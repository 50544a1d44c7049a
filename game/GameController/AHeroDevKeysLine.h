#pragma once
// In the developer key mode ("-devkeys", docs/input.md), once every second of play: one log line
// for each player's hero with its position, its ground contact, and the score and lives the game
// holds for the HUD, and one for the level's boss once it has woken: its state, round, life and
// facing. A reader of the run's log follows the hero with it (tests/support/DevKeysLog).

#include "engine/Core/TTypes.h"

class AHeroDevKeysLine
{
public:
	static constexpr TFLOAT INTERVAL = 1.0f;

	// a_bDevKeys: the mode is on; a_fGameSeconds: the schedule's game clock the line names.
	void Tick(TFLOAT a_fDeltaTime, TBOOL a_bDevKeys, TFLOAT a_fGameSeconds);
	void Reset() { m_fSinceLine = 0.0f; }

private:
	static void LogHeroes(TFLOAT a_fGameSeconds);
	static void LogBoss(TFLOAT a_fGameSeconds);

	TFLOAT m_fSinceLine = 0.0f;
};
