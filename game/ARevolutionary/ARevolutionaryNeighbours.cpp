#include "game/ARevolutionary/ARevolutionaryNeighbours.h"

ARevolutionaryNeighbours* ARevolutionaryNeighbours::ms_pInstalled = TNULL;

ARevolutionaryNeighbours& ARevolutionaryNeighbours::Get()
{
	static ARevolutionaryNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

ARevolutionaryNeighbours* ARevolutionaryNeighbours::Install(ARevolutionaryNeighbours* a_pNeighbours)
{
	ARevolutionaryNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}
