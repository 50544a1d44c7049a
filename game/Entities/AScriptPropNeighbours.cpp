/*
 * Holds one replaceable instance: Install swaps the pointer without deleting the old one, and Get
 * falls back to a static default while it is null.
 */
#include "game/Entities/AScriptPropNeighbours.h"

AScriptPropNeighbours* AScriptPropNeighbours::ms_pInstalled = TNULL;

AScriptPropNeighbours& AScriptPropNeighbours::Get()
{
	static AScriptPropNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

AScriptPropNeighbours* AScriptPropNeighbours::Install(AScriptPropNeighbours* a_pNeighbours)
{
	AScriptPropNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}
