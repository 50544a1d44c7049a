#pragma once
// The sample level's vista stage: the buildings' vista, scored on what its camera sees in the
// streamed region, scores more once the hero has painted the sample building in front of it.

#include "engine/Core/TTypes.h"

namespace SampleLevelVista {

struct Before
{
	TINT m_iBuildingsSeen;
	TINT m_iBuildingsPainted;
	TFLOAT m_fScore;
};

// The vista's score while the sample building is still unpainted.
Before ScoreBeforeHeroPaint();
void CheckScoresMoreAfterHeroPaint(const Before& a_rBefore);

} // namespace SampleLevelVista
