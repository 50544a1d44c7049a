#include "game/Entities/AHelpNeighbours.h"

#include "game/GameInterface/AGameStateServices.h"

AHelpNeighbours* AHelpNeighbours::ms_pInstalled = TNULL;

AHelpNeighbours& AHelpNeighbours::Get()
{
	static AHelpNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

AHelpNeighbours* AHelpNeighbours::Install(AHelpNeighbours* a_pNeighbours)
{
	AHelpNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

TBOOL AHelpNeighbours::IsInGameRootActive()
{
	return AGameStateServices::Get().GetActiveSceneKind() == AGameStateServices::SCENEKIND_InGame;
}

TBOOL AHelpNeighbours::IsUIBusy()
{
	return AGameStateServices::Get().GetUIFact(AGameStateServices::UIFACT_TransitionPending);
}
