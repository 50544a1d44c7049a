#include "game/Entities/APickupNeighbours.h"

#include "engine/T2Locale/T2Locale.h"

APickupNeighbours* APickupNeighbours::ms_pInstalled = TNULL;

APickupNeighbours& APickupNeighbours::Get()
{
	static APickupNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

APickupNeighbours* APickupNeighbours::Install(APickupNeighbours* a_pNeighbours)
{
	APickupNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

const TWCHAR* APickupNeighbours::GetString(TINT a_iStringId)
{
	Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iStringId) : TNULL;
}
