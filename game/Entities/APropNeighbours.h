#pragma once
// What the level-scripting props and triggers ask of the subsystems built after them: the
// challenge manager and the game status with its level clock. One instance is installed at a
// time (tests install a recording one); the default answers as a program without those
// subsystems: no clock runs, no challenge runs and every call does nothing. Each operation moves
// to its real owner once that exists.

#include "engine/Core/TTypes.h"

class APropNeighbours
{
public:
	APropNeighbours() = default;
	virtual ~APropNeighbours() = default;

	APropNeighbours(const APropNeighbours&) = delete;
	APropNeighbours& operator=(const APropNeighbours&) = delete;

	// The installed instance, or the default one.
	static APropNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static APropNeighbours* Install(APropNeighbours* a_pNeighbours);

	// Triggers and time bonuses:
	// Not built yet: AChallengeManager::QuitChallenge, which ends the running challenge when it
	// allows it (or always when forced).
	virtual void QuitChallenge(TBOOL /*a_bForce*/) {}
	// Not built yet: AGameStatus::GetLevelTimeLeft and SetLevelTimeLeft, in seconds (0 for a
	// level without a running clock).
	virtual TFLOAT GetLevelTimeLeft() { return 0.0f; }
	virtual void SetLevelTimeLeft(TFLOAT) {}
	// Not built yet: AChallengeManager::GetCurrentChallenge with AChallenge::GetTimeLeft (0
	// without a running challenge) and AChallenge::AddTime.
	virtual TFLOAT GetChallengeTimeLeft() { return 0.0f; }
	virtual void AddChallengeTime(TINT /*a_iSeconds*/) {}

private:
	static APropNeighbours* ms_pInstalled;
};
