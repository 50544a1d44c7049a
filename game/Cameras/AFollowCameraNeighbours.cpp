/*
 * Passes the follow camera's questions on to whichever singleton or entity holds the answer,
 * looking it up again at each call. Nothing is cached here, so an owner may appear or go away
 * between two calls. With the owner absent the answer is false, or -1 for the viewport index, and
 * the output arguments mean something only after a positive answer. Callers reach all this through
 * Get, which the installed pointer can redirect to another instance.
 */
#include "game/Cameras/AFollowCameraNeighbours.h"

#include "engine/Render/TViewport.h"
#include "game/Entities/ABoss/ABoss.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APropTriggerLevelComplete.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"

AFollowCameraNeighbours* AFollowCameraNeighbours::ms_pInstalled = TNULL;

AFollowCameraNeighbours& AFollowCameraNeighbours::Get()
{
	static AFollowCameraNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

// The pointer is stored as it is and not deleted here, so the instance must outlive its time as
// the installed one. Passing the returned value back in later restores the earlier state, the
// default included.
AFollowCameraNeighbours* AFollowCameraNeighbours::Install(AFollowCameraNeighbours* a_pNeighbours)
{
	AFollowCameraNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

TBOOL AFollowCameraNeighbours::IsInLevelStart(const APlomEntity* a_pPlom)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return pPlayers != TNULL && pPlayers->IsInStartAnimation(a_pPlom);
}

TINT AFollowCameraNeighbours::GetViewport(const ACamera* a_pCamera, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	// Cleared first so that the early return leaves a size of 0 by 0. Index and size come from
	// separate lookups, so test the size itself before dividing by it.
	a_rfWidth = a_rfHeight = 0.0f;
	ARenderer* pRenderer = ARenderer::GetSingleton();
	if (pRenderer == TNULL || pRenderer->GetViewportManager() == TNULL) return -1;
	const AXYZViewportManager* pViewports = pRenderer->GetViewportManager();
	const TINT iIndex = pViewports->GetViewportIndexForCamera(a_pCamera);
	if (const Varen::TViewport* pViewport = pViewports->GetViewportForCamera(a_pCamera)) {
		a_rfWidth = pViewport->GetWidth();
		a_rfHeight = pViewport->GetHeight();
	}
	return iIndex;
}

TBOOL AFollowCameraNeighbours::GetLevelExitCamera(const APlomEntity* a_pPlom, Varen::TMatrix44& a_rTransform,
                                                 TFLOAT& a_rfWeight)
{
	// Without a trigger both outputs keep the caller's values.
	const APropTriggerLevelComplete* pExit = a_pPlom != TNULL ? a_pPlom->GetLevelExit() : TNULL;
	if (pExit == TNULL) return TFALSE;
	a_rfWeight = pExit->GetExitCamera(a_rTransform);
	return TTRUE;
}

// ---- The boss ----
TBOOL AFollowCameraNeighbours::GetBossCameraPlacement(Varen::TVector4& a_rvPosition, Varen::TQuaternion& a_rqOrientation,
                                                      TFLOAT& a_rfFOV, TFLOAT& a_rfFOVRate, TBOOL& a_rbCut)
{
	ABoss* pBoss = ABoss::GetBoss();
	return pBoss != TNULL && pBoss->GetCameraOverride(a_rvPosition, a_rqOrientation, a_rfFOV, a_rfFOVRate, a_rbCut);
}
// ---- End of the boss ----

TBOOL AFollowCameraNeighbours::IsDoorSequenceActive()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsGateSequenceActive();
}

TBOOL AFollowCameraNeighbours::GetDoorCamera(Varen::TMatrix44& a_rTransform, TFLOAT& a_rfWeight)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->GetGateCamera(a_rTransform, a_rfWeight);
}

TBOOL AFollowCameraNeighbours::GetDoorAttachPosition(Varen::TVector4& a_rvOut)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->GetGateAttachPoint(a_rvOut);
}
