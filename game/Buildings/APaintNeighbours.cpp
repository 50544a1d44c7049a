#include "game/Buildings/APaintNeighbours.h"

APaintNeighbours* APaintNeighbours::ms_pInstalled = TNULL;

APaintNeighbours& APaintNeighbours::Get()
{
	static APaintNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

APaintNeighbours* APaintNeighbours::Install(APaintNeighbours* a_pNeighbours)
{
	APaintNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

// Without the heroes' colour data every colour shows white and every dark shade grey.
TUINT32 APaintNeighbours::GetBrightColour(TINT a_iColour)
{
	return a_iColour == COLOUR_WHITE ? 0x00FFFFFF : a_iColour == COLOUR_BLACK ? 0xFF2A2718 : 0xFFFFFFFF;
}

TUINT32 APaintNeighbours::GetDarkColour(TINT a_iColour)
{
	return a_iColour == COLOUR_WHITE ? 0x00FFFFFF : 0xFF404040;
}

const APaintNeighbours::ScoringProperties& APaintNeighbours::GetScoringProperties()
{
	static const ScoringProperties s_oNone;
	return s_oNone;
}
