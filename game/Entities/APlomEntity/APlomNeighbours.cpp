#include "game/Entities/APlomEntity/APlomNeighbours.h"

APlomNeighbours* APlomNeighbours::ms_pInstalled = TNULL;

APlomNeighbours& APlomNeighbours::Get()
{
	static APlomNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

APlomNeighbours* APlomNeighbours::Install(APlomNeighbours* a_pNeighbours)
{
	APlomNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

Varen::TMatrix44 APlomNeighbours::GetLandmarkTriggerMatrix(void*, TINT)
{
	return Varen::TMatrix44::IDENTITY;
}
