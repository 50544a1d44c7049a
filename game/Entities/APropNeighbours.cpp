#include "game/Entities/APropNeighbours.h"

APropNeighbours* APropNeighbours::ms_pInstalled = TNULL;

APropNeighbours& APropNeighbours::Get()
{
	static APropNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

APropNeighbours* APropNeighbours::Install(APropNeighbours* a_pNeighbours)
{
	APropNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}
