/*
 * Keeps one replaceable set of answers for the level flow and fills in the two that read the
 * camera manager and the hero's animation component, where an absent object simply gives false.
 */
#include "game/Entities/ALevelFlowNeighbours.h"

#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"

ALevelFlowNeighbours* ALevelFlowNeighbours::ms_pInstalled = TNULL;

ALevelFlowNeighbours& ALevelFlowNeighbours::Get()
{
	static ALevelFlowNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

ALevelFlowNeighbours* ALevelFlowNeighbours::Install(ALevelFlowNeighbours* a_pNeighbours)
{
	// Only the pointer is kept: the caller still owns the instance and must put the previous one
	// back before destroying it.
	ALevelFlowNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

TBOOL ALevelFlowNeighbours::GetCurrentCameraPosition(Varen::TVector4& a_rvOut)
{
	const ACameraManager* pCameras = ACameraManager::GetSingleton();
	const ACamera* pCamera = pCameras != TNULL ? pCameras->GetCurrentCamera() : TNULL;
	// a_rvOut is left untouched here, so it may be read only after true.
	if (pCamera == TNULL) return TFALSE;
	a_rvOut = pCamera->GetMatrix().m_mTransform.GetTranslation();
	return TTRUE;
}

TBOOL ALevelFlowNeighbours::IsHeroExitAnimationRunning(APlomEntity* a_pHero)
{
	const APlomAnimationComponent* pAnimation = a_pHero != TNULL ? a_pHero->GetAnimationComponent() : TNULL;
	return pAnimation != TNULL && !pAnimation->IsLevelExitAnimDone();
}
