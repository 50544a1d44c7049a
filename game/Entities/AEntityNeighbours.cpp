#include "game/Entities/AEntityNeighbours.h"

#include "engine/Math/TVector4.h"

AEntityNeighbours* AEntityNeighbours::ms_pInstalled = TNULL;

AEntityNeighbours& AEntityNeighbours::Get()
{
	static AEntityNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

AEntityNeighbours* AEntityNeighbours::Install(AEntityNeighbours* a_pNeighbours)
{
	AEntityNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

TerrainTypes::Cell* AEntityNeighbours::GetCellFromPos(const Varen::TVector4&)
{
	// Not built yet: ATerrain2::GetCellFromPos in ATerrain2Interface's current region.
	return TNULL;
}

TINT AEntityNeighbours::GetNumActiveCells()
{
	// Not built yet: ATerrain2's m_activeCells list of cell buckets.
	return 0;
}

TerrainTypes::Cell* AEntityNeighbours::GetActiveCell(TINT)
{
	return TNULL;
}

const TerrainTypes::Region* AEntityNeighbours::GetCurrentRegion()
{
	// Not built yet: ATerrain2Interface::GetRegion of m_currentRegion.
	return TNULL;
}

TINT AEntityNeighbours::GetMultiPlayerGameType()
{
	// Not built yet: AGameStatus::GetMultiPlayerGameType.
	return -1;
}

TINT AEntityNeighbours::GetLevelMode()
{
	// Not built yet: AGameStatus::GetLevelMode.
	return -1;
}

TBOOL AEntityNeighbours::IsMultiplayerLevel()
{
	// Not built yet: AGameStatus::GetLevelData's m_bMultiplayer.
	return TFALSE;
}
