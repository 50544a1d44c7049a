/*
 * Answers the cameras' questions about players, viewports, fades, challenges and the level by
 * asking the game's singletons afresh at each call. Callers go through Get, which hands out the
 * installed object or a built-in default, and the virtual methods let another object answer
 * instead. When the singleton behind a question is missing, the answer is a neutral value such as
 * null, false or -1, so callers need no test of their own for it. Methods that fill an output
 * argument leave it untouched when they return false.
 */
#include "game/Cameras/ACameraPlayers.h"

#include "game/ARevolutionary/ARevolutionary.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Terrain2/ATerrain2Interface.h"

// Null means that Get hands out its default. The object is not owned: whoever installs it must
// keep it alive until another one is installed.
ACameraPlayers* ACameraPlayers::ms_pInstalled = TNULL;

ACameraPlayers& ACameraPlayers::Get()
{
	static ACameraPlayers s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

// The returned pointer lets a caller undo the change: with A installed, Install(B) returns A, and
// a later Install(A) restores it. Null comes back when the default was in use.
ACameraPlayers* ACameraPlayers::Install(ACameraPlayers* a_pPlayers)
{
	ACameraPlayers* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pPlayers;
	return pPrevious;
}

ACamera* ACameraPlayers::GetCurrentCamera(TINT a_iPlayer)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// The range is tested before the cast to TUINT8, which would turn -1 into 255 and 256 into
	// player 0.
	if (pPlayers == TNULL || a_iPlayer < 0 || a_iPlayer >= MAX_PLAYERS) return TNULL;
	return pPlayers->GetCurrentCamera(TUINT8(a_iPlayer));
}

TBOOL ACameraPlayers::GetHeroPositionForCamera(const ACamera* a_pCamera, Varen::TVector4& a_rvOut)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	const APlomEntity* pPlom = pPlayers != TNULL ? pPlayers->GetPlomForCamera(a_pCamera) : TNULL;
	if (pPlom == TNULL) return TFALSE;
	a_rvOut = pPlom->GetBodyPosition();
	return TTRUE;
}

void ACameraPlayers::OnKeyFrameSetChanged(const ASSCameraFunction::SSCam* a_pSet)
{
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->SetShotHelp(a_pSet);
}

// Goes from the camera to its hero, from the hero to the player index and from that to the
// controller. NO_PLAYER becomes -1, so callers test one value for both kinds of failure.
TINT ACameraPlayers::GetControllerForCamera(const ACamera* a_pCamera)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	const APlomEntity* pPlom = pPlayers != TNULL ? pPlayers->GetPlomForCamera(a_pCamera) : TNULL;
	if (pPlom == TNULL) return -1;
	const TUINT8 uiController = pPlayers->GetController(pPlayers->GetPlayerIndex(pPlom));
	return uiController == APlayerManager::NO_PLAYER ? -1 : TINT(uiController);
}

TINT ACameraPlayers::GetViewportForCamera(const ACamera* a_pCamera)
{
	ARenderer* pRenderer = ARenderer::GetSingleton();
	if (pRenderer == TNULL || pRenderer->GetViewportManager() == TNULL) return -1;
	return pRenderer->GetViewportManager()->GetViewportIndexForCamera(a_pCamera);
}

TBOOL ACameraPlayers::IsFadingOut(TINT a_iViewport)
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	return pController != TNULL && pController->IsFadingOut(a_iViewport);
}

TBOOL ACameraPlayers::IsFadingIn(TINT a_iViewport)
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	return pController != TNULL && pController->IsFadingIn(a_iViewport);
}

TFLOAT ACameraPlayers::GetFadeAlpha(TINT a_iViewport)
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	// Without a controller there is no fade, hence alpha 0, in keeping with the false from
	// IsFadingOut and IsFadingIn.
	return pController != TNULL ? pController->GetFadeAlpha(a_iViewport) : 0.0f;
}

void ACameraPlayers::StopFade(TINT a_iViewport)
{
	if (AGameStateController* pController = AGameStateController::GetSingleton()) pController->StopFade(a_iViewport);
}

void ACameraPlayers::SetFadeAlpha(TFLOAT a_fAlpha, TINT a_iViewport)
{
	if (AGameStateController* pController = AGameStateController::GetSingleton())
		pController->SetFadeAlpha(a_fAlpha, a_iViewport);
}

TBOOL ACameraPlayers::IsHelpCameraRequested()
{
	// A challenge's help asks for the camera whatever the other tests say, even when it is a tip
	// or shown in a box.
	return (APropTriggerHelp::IsShowing() && !APropTriggerHelp::IsTip() && !APropTriggerHelp::IsBoxShowing()) ||
	       APropTriggerHelp::IsChallengeHelp();
}

TBOOL ACameraPlayers::IsLandmarkCameraRequested()
{
	const ABuildingManager* pBuildings = ABuildingManager::GetSingleton();
	return pBuildings != TNULL && pBuildings->IsLandmarkCameraRequested();
}

TBOOL ACameraPlayers::IsZJumpPointKind1(const APlomEntity* a_pPlom)
{
	const APlomZJumpComponent* pZJump = a_pPlom != TNULL ? a_pPlom->GetZJumpComponent() : TNULL;
	return pZJump != TNULL && pZJump->IsPointKind1();
}

TBOOL ACameraPlayers::IsViewAreaReady()
{
	const ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
	// No terrain means there is nothing to load, so the answer is true; false would hold up a
	// caller that waits for it.
	return pTerrain == TNULL || pTerrain->AreNearbyCellsReady();
}

TFLOAT ACameraPlayers::GetLevelTimeLeft()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// 1.0e9 seconds is more than 31 years, so without a status the time left does not come near
	// zero.
	return pStatus != TNULL ? pStatus->GetLevelTimeLeft() : 1.0e9f;
}

// The two steps are independent: a missing status does not keep the challenge manager from being
// told, nor the other way round.
void ACameraPlayers::OnKeyFrameSequenceSkipped()
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().m_bCameraSequence = TFALSE;
	if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton()) pChallenges->OnCameraShotEnded();
}

TBOOL ACameraPlayers::GetFirstPoint(TINT a_iType, Varen::TVector4& a_rvOut)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	const APointDataFunction::Point* pPoint = pStatus != TNULL ? pStatus->GetPointDataFunction().GetFirstPoint(a_iType) : TNULL;
	if (pPoint == TNULL) return TFALSE;
	a_rvOut = pPoint->GetPosition();
	return TTRUE;
}

ANedCameraFunction::FixedCam* ACameraPlayers::GetVistaCamera()
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return pPlayers != TNULL ? pPlayers->GetVistaCamera() : TNULL;
}

TINT ACameraPlayers::GetPlayerIndex(const APlomEntity* a_pPlom)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	const TUINT8 uiPlayer = pPlayers != TNULL ? pPlayers->GetPlayerIndex(a_pPlom) : APlayerManager::NO_PLAYER;
	// Without a manager, NO_PLAYER goes through the same range test as a real index, and a value
	// of MAX_PLAYERS or more becomes -1.
	return uiPlayer < APlayerManager::MAX_PLAYERS ? TINT(uiPlayer) : -1;
}

TINT ACameraPlayers::GetLives(TINT a_iPlayer)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// An index out of range gets the same 1 as a missing manager, so it is not taken for a player
	// who has run out of lives.
	if (pPlayers == TNULL || a_iPlayer < 0 || a_iPlayer >= APlayerManager::MAX_PLAYERS) return 1;
	return pPlayers->GetPlomData(TUINT8(a_iPlayer))->m_iLives;
}

TINT ACameraPlayers::GetControllerIndex(TINT a_iPlayer)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	const TUINT8 uiController = pPlayers != TNULL ? pPlayers->GetController(a_iPlayer) : APlayerManager::NO_PLAYER;
	return uiController != APlayerManager::NO_PLAYER ? TINT(uiController) : -1;
}

TBOOL ACameraPlayers::IsPlayerViewingVista(TINT a_iPlayer)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL || a_iPlayer < 0 || a_iPlayer >= APlayerManager::MAX_PLAYERS) return TFALSE;
	const APlayerManager::PlomData* pData = pPlayers->GetPlomData(TUINT8(a_iPlayer));
	return pData != TNULL && pData->m_bRegionFlag;
}

ANedCameraFunction::FixedCam* ACameraPlayers::GetPlayerVistaCamera(TINT a_iPlayer)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL || a_iPlayer < 0 || a_iPlayer >= APlayerManager::MAX_PLAYERS) return TNULL;
	const APlayerManager::PlomData* pData = pPlayers->GetPlomData(TUINT8(a_iPlayer));
	// The entry is returned whatever m_bRegionFlag says; whether the player is viewing a vista is
	// a separate question for IsPlayerViewingVista.
	return pData != TNULL ? pData->m_pFixedCameraEntry : TNULL;
}

TBOOL ACameraPlayers::GetPendingChallenge(PendingChallenge& a_rOut)
{
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	const AChallenge* pPending = pChallenges != TNULL ? pChallenges->GetPendingChallenge() : TNULL;
	if (pPending == TNULL) return TFALSE;
	const ChallengeData* pData = pPending->GetData();
	a_rOut.m_iType = TINT(pPending->GetType());
	// The data is read as NullChallengeData for Type_Null alone, because another type's record
	// need not have this field; other types get 0. m_iType must be filled in first, as the test
	// reads it.
	a_rOut.m_iSubKind =
	    a_rOut.m_iType == AChallenge::Type_Null ? reinterpret_cast<const NullChallengeData*>(pData)->m_eRevolutionary : 0;
	a_rOut.m_uiDataFlags = pData->m_uiFlags;
	a_rOut.m_vPosition = pPending->GetPosition();
	const ARevolutionary* pRevolutionary = pPending->GetRevolutionary();
	a_rOut.m_bHasEntity = pRevolutionary != TNULL;
	// Without an entity m_vEntityPosition is not written, so a caller must look at m_bHasEntity
	// before using it.
	if (pRevolutionary != TNULL) a_rOut.m_vEntityPosition = pRevolutionary->GetPosition();
	return TTRUE;
}

TBOOL ACameraPlayers::IsChallengeEnding()
{
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	return pChallenges != TNULL && pChallenges->IsChallengeEnding();
}
