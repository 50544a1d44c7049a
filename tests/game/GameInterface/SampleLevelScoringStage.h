#pragma once
// The sample level's scoring stage: the hero's paint of the sample building reaches the game
// status, whose player 0 gains the scoring record's building points and one painted building.
// No score HUD exists yet, so the points enter the record at once.

#include "engine/Core/TTypes.h"

namespace SampleLevelScoring {

struct Before
{
	TINT m_iPoints;
	TINT m_iPainted;
};

// Player 0's record before the hero paints the building of terrain instance a_iInstance, which
// is made a building never painted before.
Before BeforeHeroPaint(TINT a_iInstance);
void CheckHeroPaint(const Before& a_rBefore);

} // namespace SampleLevelScoring
