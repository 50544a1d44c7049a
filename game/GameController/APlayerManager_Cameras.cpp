// The players' cameras: switching a player between its follow, key-frame and scripted cameras
// through fades, help hints and letterbox bars; the camera regions that pick key-frame shots as
// the hero moves; the queue of shots that wait for a quiet moment; the split-screen layout.
#include "game/GameController/APlayerManager.h"

#include "engine/Core/TDebug.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/AKeyFrameCamera.h"
#include "game/Cameras/ANedCameraFunction.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Cameras/AScriptedCamera.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerCameraNeighbours.h"
#include "game/GameController/APlayerManagerNeighbours.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Options/AOptions.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"

using Varen::TMatrix44;
using Varen::TQuaternion;
using Varen::TVector4;

namespace {

typedef ANedCameraFunction NED;
typedef APlayerManager::PlomData PlomData;

// Seconds of every fade of a camera change.
constexpr TFLOAT kCamerasFadeTime = 1.1f;
// Seconds a camera region stays current after the hero has left it.
constexpr TFLOAT kCamerasRegionLinger = 10.0f;
// Seconds a help of a finished shot, or of a shot without a topic, stays on screen.
constexpr TFLOAT kCamerasTopicHelpTime = 4.0f;
constexpr TFLOAT kCamerasMessageHelpTime = 5.0f;
// Viewports of one to four heroes.
constexpr TINT kCamerasViewports[APlayerManager::MAX_PLAYERS][APlayerManager::MAX_PLAYERS] = {
    {AXYZViewportManager::VIEWPORT_FullScreen, -1, -1, -1},
    {AXYZViewportManager::VIEWPORT_LeftHalf, AXYZViewportManager::VIEWPORT_RightHalf, -1, -1},
    {AXYZViewportManager::VIEWPORT_TopLeft, AXYZViewportManager::VIEWPORT_TopRight, AXYZViewportManager::VIEWPORT_BottomLeft,
     -1},
    {AXYZViewportManager::VIEWPORT_TopLeft, AXYZViewportManager::VIEWPORT_TopRight, AXYZViewportManager::VIEWPORT_BottomLeft,
     AXYZViewportManager::VIEWPORT_BottomRight},
};

// Null when there is no renderer; GetCameraViewport turns that into viewport -1.
AXYZViewportManager* GetCamerasViewports()
{
	ARenderer* pRenderer = ARenderer::GetSingleton();
	return pRenderer != TNULL ? pRenderer->GetViewportManager() : TNULL;
}

TBOOL IsCamerasFreePaint()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->GetLevelMode() == AGameStatus::Mode_FreePaint;
}

void SetCamerasTimerPaused(TBOOL a_bPaused)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().m_bTimerPaused = a_bPaused;
}

TBOOL AreCamerasHintsShown()
{
	const AOptions* pOptions = AOptions::GetSingleton();
	// Without an options object the hints count as shown.
	return pOptions == TNULL || pOptions->AreHintsShown();
}

TBOOL IsCamerasUIChanging() { return AGameStateServices::Get().GetUIFact(AGameStateServices::UIFACT_TransitionPending); }

TBOOL IsCamerasGamePaused()
{
	const AInGameState* pInGame = AInGameState::GetCurrent();
	return pInGame != TNULL && pInGame->IsPaused();
}

// The view around the camera is loaded and no scene is changing.
TBOOL IsCamerasViewReady()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	return rServices.GetLevelFact(AGameStateServices::LEVELFACT_CurrentCellReady) &&
	       !rServices.GetLevelFact(AGameStateServices::LEVELFACT_TerrainLoading) && !IsCamerasUIChanging();
}

// A negative viewport, which GetCameraViewport returns when there is no viewport manager, counts
// as not fading. LeaveOldCamera then moves on at once instead of waiting for a fade that was not
// started.
TBOOL IsCamerasFading(TINT a_iViewport)
{
	const AGameStateController* pController = AGameStateController::GetSingleton();
	return a_iViewport >= 0 && pController != TNULL && pController->IsFading(a_iViewport);
}

void SetCamerasFadeAlpha(TINT a_iViewport, TFLOAT a_fAlpha)
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	if (a_iViewport >= 0 && pController != TNULL) pController->SetFadeAlpha(a_fAlpha, a_iViewport);
}

// Back from a sequence: the letterbox scene goes (never the HUD under it), and a shot's message
// without a topic shows in the HUD's help box. Nothing while a challenge ends.
void ShowCamerasShotMessage(const PlomData& a_rData)
{
	AGameStateServices& rServices = AGameStateServices::Get();
	if (APlayerManagerNeighbours::Get().IsChallengeEnding()) return;
	if (rServices.GetActiveSceneKind() == AGameStateServices::SCENEKIND_LetterBoxHud)
		rServices.PopScene(rServices.GetActiveScene());
	// A message with topic -1 belongs in the HUD box. A message with topic 0 is left out here
	// because ShowShotHelp handles it as a full-screen help.
	if (a_rData.m_sShotTopic == -1 && a_rData.m_sShotMessage != -1)
		APlayerCameraNeighbours::Get().ShowHelp(APropTriggerHelp::HELPTYPE_HudBox, a_rData.m_sShotMessage, 255, TTRUE,
		                                        kCamerasMessageHelpTime, TFALSE);
}

// Whether the follow camera has settled on what it follows: its own modes 3 and 5 always, a
// fixed camera or spline once the hero has left the camera's entry delay behind.
TBOOL IsCamerasFollowSettled(const APlomFollowCamera& a_rCamera)
{
	switch (a_rCamera.GetPosType()) {
	case APlomFollowCamera::POS_HANDLE_MANUAL:
	case APlomFollowCamera::POS_HANDLE_FOLLOW: return TTRUE;
	case APlomFollowCamera::POS_HANDLE_FIXED:
		TASSERT_SITE(a_rCamera.GetNedFixedCam(), "m_aPlomData[ a_iPlayer ].m_pPlomCamera->m_pNedFixedCam", "TASSERT");
		return a_rCamera.GetNedFixedCam() != TNULL && a_rCamera.IsFixedCamSettled();
	case APlomFollowCamera::POS_HANDLE_SPLINE:
		TASSERT_SITE(a_rCamera.GetCurrSpline(), "m_aPlomData[ a_iPlayer ].m_pPlomCamera->m_pCurrSpline", "TASSERT");
		return a_rCamera.GetCurrSpline() != TNULL && a_rCamera.IsSplineSettled();
	// Any other position type counts as unsettled, so PlayQueuedSSCamera keeps its shots waiting.
	default: return TFALSE;
	}
}

} // namespace

// Queries

ACamera* APlayerManager::GetCurrentCamera(TUINT8 a_uiPlayer)
{
	TASSERT_SITE(a_uiPlayer < MAX_PLAYERS, "a_uiPlayer >= 0 && a_uiPlayer < MAX_PLAYERS", "TASSERT");
	if (a_uiPlayer >= MAX_PLAYERS) return TNULL;
	PlomData& rData = m_aPlomData[a_uiPlayer];
	ACamera* pCamera;
	// Reads the mode in force, not the pending one, so during a fade-out the answer is still the
	// old camera. A mode that is neither key-frame nor scripted, CAMERAMODE_None included, ends up
	// at the follow camera.
	if (rData.m_eCameraMode == CAMERAMODE_KeyFrame) {
		TASSERT_SITE((rData.m_pKeyFrameCamera == TNULL) || rData.m_pKeyFrameCamera->IsA(&TGetClass(ACamera)),
		             "( rData.m_pKeyFrameCamera == TNULL ) || rData.m_pKeyFrameCamera->IsA( &TGetClass( ACamera ) )",
		             "TASSERT");
		return rData.m_pKeyFrameCamera;
	}
	if (rData.m_eCameraMode == CAMERAMODE_Scripted) pCamera = rData.m_pScriptedCamera;
	else pCamera = rData.m_pPlomCamera;
	TASSERT_SITE((pCamera == TNULL) || pCamera->IsA(&TGetClass(ACamera)),
	             "( pCamera == TNULL ) || pCamera->IsA( &TGetClass( ACamera ) )", "TASSERT");
	return pCamera;
}

// The index is tested here first, so a hero outside the player slots gives null without reaching
// the assertion in the overload above.
ACamera* APlayerManager::GetCurrentCamera(const APlomEntity* a_pPlom)
{
	const TUINT8 uiPlayer = GetPlayerIndex(a_pPlom);
	return uiPlayer < MAX_PLAYERS ? GetCurrentCamera(uiPlayer) : TNULL;
}

APlomFollowCamera* APlayerManager::GetPlomCamera(const APlomEntity* a_pPlom)
{
	const TUINT8 uiPlayer = GetPlayerIndex(a_pPlom);
	TASSERT_SITE(uiPlayer < MAX_PLAYERS, "uiPlayer >= 0 && uiPlayer < MAX_PLAYERS", "TASSERT");
	return uiPlayer < MAX_PLAYERS ? m_aPlomData[uiPlayer].m_pPlomCamera : TNULL;
}

APlomFollowCamera* APlayerManager::GetPlayerFollowCamera(TINT a_iPlayer)
{
	TASSERT_SITE(a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS, "a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS", "TASSERT");
	return a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS ? m_aPlomData[a_iPlayer].m_pPlomCamera : TNULL;
}

AKeyFrameCamera* APlayerManager::GetPlayerKeyFrameCamera(TINT a_iPlayer)
{
	TASSERT_SITE(a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS, "a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS", "TASSERT");
	return a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS ? m_aPlomData[a_iPlayer].m_pKeyFrameCamera : TNULL;
}

AScriptedCamera* APlayerManager::GetPlayerScriptedCamera(TINT a_iPlayer)
{
	TASSERT_SITE(a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS, "a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS", "TASSERT");
	return a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS ? m_aPlomData[a_iPlayer].m_pScriptedCamera : TNULL;
}

AKeyFrameCamera* APlayerManager::GetKeyFrameCameraOf(const APlomEntity* a_pPlom)
{
	const TUINT8 uiPlayer = GetPlayerIndex(a_pPlom);
	return uiPlayer < MAX_PLAYERS ? m_aPlomData[uiPlayer].m_pKeyFrameCamera : TNULL;
}

AScriptedCamera* APlayerManager::GetScriptedCameraOf(const APlomEntity* a_pPlom)
{
	const TUINT8 uiPlayer = GetPlayerIndex(a_pPlom);
	return uiPlayer < MAX_PLAYERS ? m_aPlomData[uiPlayer].m_pScriptedCamera : TNULL;
}

TINT APlayerManager::GetCameraMode(TINT a_iPlayer) const
{
	TASSERT_SITE(a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS, "a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS", "TASSERT");
	// An empty slot reports CAMERAMODE_None, whatever mode its data still holds.
	if (a_iPlayer < 0 || a_iPlayer >= MAX_PLAYERS || m_aPlomData[a_iPlayer].m_pPlom == TNULL) return CAMERAMODE_None;
	return m_aPlomData[a_iPlayer].m_eCameraMode;
}

// True from the moment the level-start animation is queued, not just while it plays.
// LeaveOldCamera uses this to begin a shot without waiting for the fade. A null hero is skipped
// explicitly; otherwise it would match the empty slots, whose hero is null too.
TBOOL APlayerManager::IsInStartAnimation(const APlomEntity* a_pPlom) const
{
	for (const PlomData& rData : m_aPlomData) {
		if (a_pPlom == TNULL || rData.m_pPlom != a_pPlom) continue;
		const APlomAnimationComponent* pAnimation = a_pPlom->GetAnimationComponent();
		return rData.m_iQueuedAnimState == APlomAnimationComponent::STATE_LEVEL_START ||
		       (pAnimation != TNULL && pAnimation->GetState() == APlomAnimationComponent::STATE_LEVEL_START);
	}
	return TFALSE;
}

// Gives the follow camera's ideal distance. An unknown hero, another camera mode and an absent
// camera all give 0, so the value alone does not tell these cases apart.
TFLOAT APlayerManager::GetFollowCameraValue(const APlomEntity* a_pPlom) const
{
	const TUINT8 uiPlayer = GetPlayerIndex(a_pPlom);
	if (uiPlayer >= MAX_PLAYERS) return 0.0f;
	const PlomData& rData = m_aPlomData[uiPlayer];
	if (rData.m_eCameraMode != CAMERAMODE_Follow || rData.m_pPlomCamera == TNULL) return 0.0f;
	return rData.m_pPlomCamera->GetIdealDist();
}

// Gives the field of view of the fixed camera that the follow camera is using, or 0 when it uses
// none or the player is in another mode.
TFLOAT APlayerManager::GetFixedCameraValue(TINT a_iPlayer) const
{
	TASSERT_SITE(a_iPlayer >= 0 && a_iPlayer < m_iNumPlayers, "a_iPlayer >= 0 && a_iPlayer < m_iNumPlayers", "TASSERT");
	if (a_iPlayer < 0 || a_iPlayer >= MAX_PLAYERS) return 0.0f;
	const PlomData& rData = m_aPlomData[a_iPlayer];
	if (rData.m_eCameraMode != CAMERAMODE_Follow || rData.m_pPlomCamera == TNULL) return 0.0f;
	const ANedCameraFunction::FixedCam* pFixed = rData.m_pPlomCamera->GetNedFixedCam();
	return pFixed != TNULL ? pFixed->m_fFOV : 0.0f;
}

// Requests

void APlayerManager::PlayKeyFrameCamera(TUINT8 a_uiPlayer, TINT a_iShot)
{
	TASSERT_SITE(!IsCamerasFreePaint(), "AGameStatus::GetSingleton()->GetLevelMode() != AGameStatus::Mode_FreePaint",
	             "TASSERT");
	TASSERT_SITE(a_uiPlayer < MAX_PLAYERS, "a_uiPlayer >= 0 && a_uiPlayer < MAX_PLAYERS", "TASSERT");
	if (a_iShot < 0 || a_uiPlayer >= MAX_PLAYERS) return;
	PlomData& rData = m_aPlomData[a_uiPlayer];
	if (rData.m_pKeyFrameCamera == TNULL) return;

	// Loading comes before any change to the player's modes, transition and help. If it leaves no
	// shot behind, the method returns with all of these as they were.
	const TBOOL bOk = rData.m_pKeyFrameCamera->Load(a_iShot);
	TASSERT(bOk);
	const ASSCameraFunction::SSCam* pShot = rData.m_pKeyFrameCamera->GetSSCam();
	if (pShot == TNULL) return;

	// The help is kept with the player because it is needed after the shot: LeaveOldCamera shows
	// the full-screen kind, and FadeInNewCamera the plain message in the HUD.
	rData.m_sShotTopic = TINT16(pShot->m_iHelpTopic);
	rData.m_sShotMessage = TINT16(pShot->m_iHelpStringID);
	rData.m_ePendingCameraMode = CAMERAMODE_KeyFrame;
	// Not built yet: AMusicManager's shot-start hook (it does nothing).
	if (m_iNumPlayers == 1) SetCamerasTimerPaused(TTRUE);
	// Restarts the transition from whatever state it was in. The UpdateCameras call below then
	// steps it right away, so the fade-out need not wait for the next frame. That step is extra to
	// the frame's own update, hence the zero time, and it covers the other players too.
	rData.m_eCameraTransition = TRANSITION_Start;
	rData.m_bRespawning = TFALSE;
	rData.m_bRespawnBlend = TFALSE;
	UpdateCameras(0.0f);
}

void APlayerManager::PlayRespawnCamera(TUINT8 a_uiPlayer, const TVector4& a_rvPosition, const TQuaternion* a_pqFacing,
                                       TBOOL a_bBlend, TFLOAT a_fBlendOutStart, TFLOAT a_fBlendOutEnd)
{
	TASSERT_SITE(a_uiPlayer < MAX_PLAYERS, "a_uiPlayer >= 0 && a_uiPlayer < MAX_PLAYERS", "TASSERT");
	if (a_uiPlayer >= MAX_PLAYERS) return;
	PlomData& rData = m_aPlomData[a_uiPlayer];
	if (rData.m_pRespawnCamera == TNULL) return;
	// m_pScriptedCamera is what GetCurrentCamera returns in scripted mode. The respawn and boss
	// cameras take turns in it, and later steps compare it with them to learn which one is in use.
	rData.m_pScriptedCamera = rData.m_pRespawnCamera;

	TMatrix44 mTransform = TMatrix44::IDENTITY;
	// Without a facing the rotation stays the identity. With one, the camera's model is turned
	// half a circle (pi radians) about Y from it.
	if (a_pqFacing != TNULL) {
		mTransform.SetFromQuaternion(*a_pqFacing);
		mTransform.RotateY(3.14159265f);
	}
	mTransform.SetTranslation(TVector4(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z, 1.0f));
	AScriptedCamera* pCamera = rData.m_pRespawnCamera;
	pCamera->SetModelTransform(mTransform);
	pCamera->StopSequence();
	pCamera->PlaySequence("respawn_loop");
	pCamera->SetBlendOut(a_fBlendOutStart, a_fBlendOutEnd);

	rData.m_ePendingCameraMode = CAMERAMODE_Scripted;
	rData.m_eCameraTransition = TRANSITION_Start;
	// Marks a change into the scripted camera that uses no fades: StartCameraChange skips the
	// fade-out, LeaveOldCamera does not wait, and FadeInNewCamera leaves out the fade-in. It also
	// sends the transition through the respawn loop, where m_bRespawnBlend decides whether the
	// follow camera takes over directly.
	rData.m_bRespawning = TTRUE;
	rData.m_bRespawnBlend = a_bBlend;
	if (m_iNumPlayers == 1) SetCamerasTimerPaused(TTRUE);
	UpdateCameras(0.0f);
}

void APlayerManager::PlayBossCamera(TUINT8 a_uiPlayer, const TMatrix44& a_rTransform, TINT a_iKind)
{
	TASSERT_SITE(a_uiPlayer < MAX_PLAYERS, "a_uiPlayer >= 0 && a_uiPlayer < MAX_PLAYERS", "TASSERT");
	if (a_uiPlayer >= MAX_PLAYERS) return;
	PlomData& rData = m_aPlomData[a_uiPlayer];
	if (rData.m_pBossCamera == TNULL) return;
	rData.m_pScriptedCamera = rData.m_pBossCamera;
	rData.m_pBossCamera->SetModelTransform(a_rTransform);
	rData.m_pBossCamera->StopSequence();
	// Any kind other than BOSSCAMERA_Death plays the intro.
	rData.m_pBossCamera->PlaySequence(a_iKind == BOSSCAMERA_Death ? "Death" : "Intro");

	rData.m_ePendingCameraMode = CAMERAMODE_Scripted;
	rData.m_eCameraTransition = TRANSITION_Start;
	// Clears what an interrupted respawn may have left. With the flag still set, StartCameraChange
	// would skip the fade-out and the physics stop that a boss shot needs.
	rData.m_bRespawning = TFALSE;
	rData.m_bRespawnBlend = TFALSE;
	// The timer flag belongs to the level, not to a player, so a shot stops it only in a
	// one-player game.
	if (m_iNumPlayers == 1) SetCamerasTimerPaused(TTRUE);
	UpdateCameras(0.0f);
}

// Only requests the change; unlike the Play methods it does not call UpdateCameras.
// UpdateRunningCamera calls it from inside that update, and the next step picks the request up.
// The respawn flags are cleared, so a caller that still needs them has to put them back.
void APlayerManager::ReturnToFollowCamera(TUINT8 a_uiPlayer)
{
	TASSERT_SITE(a_uiPlayer < MAX_PLAYERS, "a_uiPlayer >= 0 && a_uiPlayer < MAX_PLAYERS", "TASSERT");
	if (a_uiPlayer >= MAX_PLAYERS) return;
	PlomData& rData = m_aPlomData[a_uiPlayer];
	rData.m_ePendingCameraMode = CAMERAMODE_Follow;
	rData.m_eCameraTransition = TRANSITION_Start;
	rData.m_bRespawning = TFALSE;
	rData.m_bRespawnBlend = TFALSE;
}

void APlayerManager::SetShotHelp(const ASSCameraFunction::SSCam* a_pShot)
{
	// Both -1 and 0 mean that the shot has no topic, so the help already stored for the running
	// shots stays.
	if (a_pShot == TNULL || a_pShot->m_iHelpTopic == -1 || a_pShot->m_iHelpTopic == 0) return;
	// The call names no player, so the help goes to everyone who is in a camera sequence and has a
	// key-frame camera.
	for (PlomData& rData : m_aPlomData) {
		if (!rData.IsInCameraSequence() || rData.m_pKeyFrameCamera == TNULL) continue;
		rData.m_sShotTopic = TINT16(a_pShot->m_iHelpTopic);
		rData.m_sShotMessage = TINT16(a_pShot->m_iHelpStringID);
	}
}

// The SS camera queue

void APlayerManager::QueueSSCamera(TUINT8 a_uiPlayer, TINT a_iShot)
{
	TASSERT_SITE(0 == a_uiPlayer, "0 == a_uiPlayer", "TASSERT");
	TASSERT_SITE(TINT(m_uiNumQueuedSSCameras) < MAX_QUEUED_SS_CAMERAS, "TINT( m_uiNumQueuedSSCameras ) < 10", "TASSERT");
	// A shot that finds the queue full is dropped. Duplicates are not looked for here;
	// IsSSCameraQueued lets a caller ask first.
	if (m_uiNumQueuedSSCameras < 0 || m_uiNumQueuedSSCameras >= MAX_QUEUED_SS_CAMERAS) return;
	m_aiQueuedSSCameras[m_uiNumQueuedSSCameras++] = a_iShot;
}

TBOOL APlayerManager::IsSSCameraQueued(TUINT8 a_uiPlayer, TINT a_iShot) const
{
	TASSERT_SITE(0 == a_uiPlayer, "0 == a_uiPlayer", "TASSERT");
	TASSERT_SITE(TINT(m_uiNumQueuedSSCameras) < MAX_QUEUED_SS_CAMERAS, "TINT( m_uiNumQueuedSSCameras ) < 10", "TASSERT");
	for (TINT i = 0; i < m_uiNumQueuedSSCameras && i < MAX_QUEUED_SS_CAMERAS; i++)
		if (m_aiQueuedSSCameras[i] == a_iShot) return TTRUE;
	return TFALSE;
}

// Holds nest: after two of them, two ReleaseSSCameras calls are needed before PlayQueuedSSCamera
// plays again. Shots can still be queued in the meantime.
void APlayerManager::HoldSSCameras() { m_uiSSCameraDelay++; }

void APlayerManager::ReleaseSSCameras()
{
	m_uiSSCameraDelay--;
	// Trips when a release has no matching hold.
	TASSERT_SITE(TINT(m_uiSSCameraDelay) >= 0, "TINT( m_uiSSCameraDelay ) >= 0", "TASSERT");
}

// Per frame

void APlayerManager::UpdateCameraRegion(TFLOAT a_fDeltaTime, TINT a_iPlayer, TBOOL a_bForced)
{
	TASSERT_SITE(!IsCamerasFreePaint(), "AGameStatus::GetSingleton()->GetLevelMode() != AGameStatus::Mode_FreePaint",
	             "TASSERT");
	if (a_iPlayer < 0 || a_iPlayer >= MAX_PLAYERS) return;
	PlomData& rData = m_aPlomData[a_iPlayer];
	// Taken once, before UpdateRegionShot may start a shot. A queued animation state is therefore
	// still applied in this call even if a shot has just begun.
	const TBOOL bNoShot = rData.m_eCameraMode != CAMERAMODE_KeyFrame && rData.m_ePendingCameraMode != CAMERAMODE_KeyFrame;
	if (bNoShot && rData.m_pPlom != TNULL) UpdateRegionShot(a_fDeltaTime, rData, a_iPlayer, a_bForced);
	if (bNoShot && rData.m_pPlom != TNULL && rData.m_iQueuedAnimState != -1) ApplyQueuedAnimState(a_iPlayer);
	// Called during a shot as well; its own tests of the mode then leave the queue alone.
	PlayQueuedSSCamera(a_iPlayer);
}

// Looks for the camera region at the hero's position and starts or queues its shot. The searches
// run in order of priority, each tried only when those before it found nothing: level start (if
// forced), landmark, Z jump, vista, forced sequence, general. A new search has to be placed by its
// priority.
void APlayerManager::UpdateRegionShot(TFLOAT a_fDeltaTime, PlomData& a_rData, TINT a_iPlayer, TBOOL a_bForced)
{
	ACameraManager* pManager = ACameraManager::GetSingleton();
	if (pManager == TNULL) return;
	const NED& rNed = pManager->GetNedCameraFunction();
	const TVector4 vPosition = a_rData.m_pPlom->GetBodyPosition();

	// Every search but the last plays its shot; the general one only queues it.
	ANedCameraFunction::SequenceTrigger* pRegion = TNULL;
	if (a_bForced) pRegion = rNed.FindSequence(vPosition, NED::RS_LEVELSTART);
	if (pRegion == TNULL && ABuildingManager::GetSingleton() != TNULL &&
	    ABuildingManager::GetSingleton()->IsLandmarkCameraRequested())
		pRegion = rNed.FindSequence(vPosition, NED::RS_LANDMARK);
	const APlomZJumpComponent* pZJump = a_rData.m_pPlom->GetZJumpComponent();
	const TINT iZJumpState = pZJump != TNULL ? pZJump->GetState() : 0;
	// A hero without the component counts as state 0, which fails this test, so pZJump is not null
	// where IsPointKind1 is called.
	if (pRegion == TNULL && (iZJumpState == 1 || iZJumpState == 3 || iZJumpState == 4))
		pRegion = rNed.FindSequence(vPosition, pZJump->IsPointKind1() ? NED::RS_ZJUMP_KIND1 : NED::RS_ZJUMP);
	if (pRegion == TNULL && a_rData.m_bRegionFlag) pRegion = rNed.FindSequence(vPosition, NED::RS_VISTA);
	if (pRegion == TNULL) pRegion = rNed.FindForcedSequence();
	TBOOL bQueue = TFALSE;
	if (pRegion == TNULL) {
		pRegion = rNed.FindSequence(vPosition, NED::RS_GENERAL);
		bQueue = pRegion != TNULL;
	}

	if (pRegion == TNULL) {
		// Outside all regions the last one is remembered until its linger time has run out, so
		// stepping out and back in does not replay the shot. With 10 seconds and steps of 0.5,
		// twenty calls bring the time to 0 and the next one forgets the region.
		if (a_rData.m_fRegionLinger <= 0.0f) a_rData.m_pCameraRegion = TNULL;
		else a_rData.m_fRegionLinger -= a_fDeltaTime;
		return;
	}
	// The shot of this region has already been started or queued. The linger time is not refilled
	// here: a hero who leaves for 6 seconds, returns and leaves again has 4 seconds left.
	if (pRegion == a_rData.m_pCameraRegion) return;
	a_rData.m_pCameraRegion = pRegion;
	// Counts the use when the region becomes current, before its shot is started or queued.
	pRegion->m_iUses++;
	a_rData.m_fRegionLinger = kCamerasRegionLinger;
	if (bQueue) QueueSSCamera(TUINT8(a_iPlayer), pRegion->m_iSSCamID);
	else PlayKeyFrameCamera(TUINT8(a_iPlayer), pRegion->m_iSSCamID);
}

// Plays the oldest waiting shot once the screen and the hero are free for it. A failed test
// returns with the queue unchanged, so the same shot is tried again on the next call.
void APlayerManager::PlayQueuedSSCamera(TINT a_iPlayer)
{
	if (m_uiNumQueuedSSCameras <= 0 || m_uiSSCameraDelay > 0) return;
	ACameraManager* pManager = ACameraManager::GetSingleton();
	ACamera* pCamera = pManager != TNULL ? pManager->GetCurrentCamera() : TNULL;
	// The queue serves player 0. AssignViewports makes that player's camera the manager's current
	// one whenever slot 0 holds a hero, so the current camera must be the follow camera of slot 0.
	if (pCamera == TNULL || pCamera->GetType() != ACamera::CT_FOLLOW || a_iPlayer != 0) return;
	if (IsCamerasUIChanging()) return;
	PlomData& rData = m_aPlomData[0];
	if (rData.m_pPlom == TNULL || rData.m_eCameraMode != CAMERAMODE_Follow) return;
	// Any other pending mode is a change that has been requested but not carried out, and a shot
	// started now would overwrite it.
	if (rData.m_ePendingCameraMode != CAMERAMODE_Follow && rData.m_ePendingCameraMode != CAMERAMODE_None) return;
	TASSERT_SITE(pCamera == static_cast<ACamera*>(rData.m_pPlomCamera),
	             "pCam == TSTATICCAST( ACamera, m_aPlomData[ a_iPlayer ].m_pPlomCamera )", "TASSERT");
	if (pCamera != static_cast<ACamera*>(rData.m_pPlomCamera) || !IsCamerasFollowSettled(*rData.m_pPlomCamera)) return;
	const TINT iState = rData.m_pPlom->GetPlomState();
	if (iState != APlomEntity::STATE_ROLL && iState != APlomEntity::STATE_FLOAT) return;
	if (APlayerManagerNeighbours::Get().IsChallengeEnding() || APlayerCameraNeighbours::Get().IsHudMessageShowing()) return;

	const TINT iShot = m_aiQueuedSSCameras[0];
	// The shot leaves the queue before it plays, so one that cannot be loaded is dropped instead
	// of being retried on every call. The rest move down a place: shots 7, 8, 9 with a count of 3
	// become 8, 9 with a count of 2.
	m_uiNumQueuedSSCameras--;
	for (TINT i = 0; i < m_uiNumQueuedSSCameras; i++) m_aiQueuedSSCameras[i] = m_aiQueuedSSCameras[i + 1];
	PlayKeyFrameCamera(0, iShot);
}

void APlayerManager::UpdateCameras(TFLOAT a_fDeltaTime)
{
	// Goes from the highest slot down, so the early return skips the lower ones: a help opened for
	// slot 2 leaves slots 1 and 0 for the next update.
	for (TINT i = MAX_PLAYERS - 1; i >= 0; i--) {
		if (m_aPlomData[i].m_pPlom == TNULL) continue;
		// A shot's full-screen help ends the whole update for this frame.
		if (!StepCameraTransition(a_fDeltaTime, i)) return;
	}
}

// Finds the viewport of the camera in force. The answer can change with m_eCameraMode, so a caller
// that wants the new camera's viewport has to run AssignViewports first.
TINT APlayerManager::GetCameraViewport(TINT a_iPlayer)
{
	const AXYZViewportManager* pViewports = GetCamerasViewports();
	return pViewports != TNULL ? pViewports->GetViewportIndexForCamera(GetCurrentCamera(TUINT8(a_iPlayer))) : -1;
}

// Runs one state of a player's camera change per call. An ordinary change goes through Start,
// FadeOut, FadeIn and Idle. A respawn puts RespawnLoop after FadeOut, and a key-frame shot that
// ends with a full-screen help puts WaitHelp there. The result is false only when such a help has
// just opened.
TBOOL APlayerManager::StepCameraTransition(TFLOAT a_fDeltaTime, TINT a_iPlayer)
{
	PlomData& rData = m_aPlomData[a_iPlayer];
	switch (rData.m_eCameraTransition) {
	case TRANSITION_Start: StartCameraChange(rData, a_iPlayer); break;
	case TRANSITION_FadeOut: return LeaveOldCamera(a_fDeltaTime, rData, a_iPlayer);
	case TRANSITION_RespawnLoop: EndRespawnLoop(rData, a_iPlayer); break;
	case TRANSITION_FadeIn: FadeInNewCamera(a_fDeltaTime, rData, a_iPlayer); break;
	case TRANSITION_WaitHelp: SwitchAfterHelp(rData, a_iPlayer); break;
	case TRANSITION_Idle: UpdateRunningCamera(rData, a_iPlayer); break;
	default: break;
	}
	return TTRUE;
}

void APlayerManager::StartCameraChange(PlomData& a_rData, TINT a_iPlayer)
{
	// The follow camera takes no input during the change. UpdateRunningCamera turns it back on
	// once the transition is idle in follow mode.
	if (a_rData.m_eCameraMode == CAMERAMODE_Follow && a_rData.m_pPlomCamera != TNULL) {
		a_rData.m_pPlomCamera->SetInputActive(TFALSE);
	}
	a_rData.m_eCameraTransition = TRANSITION_FadeOut;
	if (a_rData.m_ePendingCameraMode == CAMERAMODE_Scripted && a_rData.m_bRespawning) return;
	// The hero is held still for key-frame and boss shots; FadeInNewCamera releases the physics
	// when the follow camera is back.
	if (a_rData.m_ePendingCameraMode == CAMERAMODE_KeyFrame ||
	    (a_rData.m_ePendingCameraMode == CAMERAMODE_Scripted && a_rData.m_pScriptedCamera == a_rData.m_pBossCamera))
		a_rData.m_pPlom->SuspendPhysics(TTRUE);
	const TINT iViewport = GetCameraViewport(a_iPlayer);
	AGameStateController* pController = AGameStateController::GetSingleton();
	if (iViewport >= 0 && pController != TNULL) pController->FadeOut(kCamerasFadeTime, iViewport);
}

TBOOL APlayerManager::LeaveOldCamera(TFLOAT a_fDeltaTime, PlomData& a_rData, TINT a_iPlayer)
{
	// m_pScriptedCamera still points to the boss camera after its shot is over, so this alone does
	// not mean that a boss shot is running. Each use below depends on the scripted mode as well.
	const TBOOL bBossCamera = a_rData.m_pScriptedCamera != TNULL && a_rData.m_pScriptedCamera == a_rData.m_pBossCamera;
	if (bBossCamera && a_rData.m_eCameraMode == CAMERAMODE_Scripted) a_rData.m_pBossCamera->OnUpdate(a_fDeltaTime);
	// While the game is paused, a key-frame shot stays in force and neither its help nor the next
	// camera comes up.
	if (a_rData.m_eCameraMode == CAMERAMODE_KeyFrame && IsCamerasGamePaused()) return TTRUE;
	const TBOOL bStartShot =
	    IsInStartAnimation(a_rData.m_pPlom) && a_rData.m_ePendingCameraMode == CAMERAMODE_KeyFrame;
	// Most changes wait here for the fade-out to finish. A respawn does not wait, and a shot
	// requested during the level-start animation cuts in at once.
	if (!a_rData.m_bRespawning && !bStartShot && IsCamerasFading(GetCameraViewport(a_iPlayer))) return TTRUE;

	switch (a_rData.m_eCameraMode) {
	case CAMERAMODE_Follow:
		if (ACameraManager* pManager = ACameraManager::GetSingleton()) pManager->SetCameraActive(a_rData.m_pPlomCamera, TFALSE);
		break;
	case CAMERAMODE_Scripted:
		if (a_rData.m_pScriptedCamera != TNULL) a_rData.m_pScriptedCamera->StopSequence();
		if (bBossCamera) a_rData.m_pPlom->SetVisible(TTRUE);
		break;
	case CAMERAMODE_KeyFrame:
		// Not built yet: AMusicManager's shot-end hook (it does nothing).
		if (ShowShotHelp(a_rData)) {
			// The finished shot remains the camera in force while its help is open, and
			// SwitchAfterHelp carries out the change later. Returning false makes UpdateCameras
			// stop for this frame.
			a_rData.m_eCameraTransition = TRANSITION_WaitHelp;
			return TFALSE;
		}
		break;
	default: break;
	}

	// The order matters from here on. AssignViewports asks GetCurrentCamera what to show, so the
	// mode must change first, and StartShot sets the fade on the new camera's viewport, so it must
	// come after both.
	a_rData.m_eCameraMode = a_rData.m_ePendingCameraMode;
	AssignViewports();
	switch (a_rData.m_eCameraMode) {
	case CAMERAMODE_Follow: ResetFollowCamera(a_rData); break;
	case CAMERAMODE_Scripted:
		if (a_rData.m_bRespawning) {
			// The respawn camera now runs until EndRespawnLoop finds the hero's animation
			// finished, so FadeIn is not entered yet.
			a_rData.m_eCameraTransition = TRANSITION_RespawnLoop;
			return TTRUE;
		}
		if (bBossCamera) a_rData.m_pPlom->SetVisible(TFALSE);
		break;
	case CAMERAMODE_KeyFrame: StartShot(a_rData, a_iPlayer); break;
	default: break;
	}
	a_rData.m_eCameraTransition = TRANSITION_FadeIn;
	return TTRUE;
}

TBOOL APlayerManager::ShowShotHelp(PlomData& a_rData)
{
	const TBOOL bTopic = a_rData.m_sShotTopic != -1 && a_rData.m_sShotTopic != 0;
	const TBOOL bMessageTopic = a_rData.m_sShotTopic == 0 && a_rData.m_sShotMessage != -1;
	// Topic 5 opens the help, and so does topic 0 with message 120. Topic 0 without a message, or
	// topic -1, opens nothing here. With hints turned off the answer is false and the change goes
	// on without a stop.
	if (!(bTopic || bMessageTopic) || !AreCamerasHintsShown()) return TFALSE;
	APropTriggerHelp::SetGameFullscreenHelp(TTRUE);
	APlayerCameraNeighbours::Get().ShowHelp(APropTriggerHelp::HELPTYPE_FullScreen, a_rData.m_sShotMessage,
	                                        TUINT8(a_rData.m_sShotTopic), TTRUE, kCamerasTopicHelpTime, TTRUE);
	return TTRUE;
}

void APlayerManager::ResetFollowCamera(PlomData& a_rData)
{
	// From the regions or behind the hero; only a level start places it on a spawn point.
	if (a_rData.m_pPlomCamera != TNULL) a_rData.m_pPlomCamera->Snap(TFALSE, TFALSE);
}

// Starts the shot with its viewport's fade set to 1. The alpha is set outright because a shot
// during the level-start animation gets here without waiting for its fade-out. FadeInNewCamera
// calls Play again once the view is ready and the fade-in begins.
void APlayerManager::StartShot(PlomData& a_rData, TINT a_iPlayer)
{
	if (a_rData.m_pKeyFrameCamera != TNULL) a_rData.m_pKeyFrameCamera->Play();
	SetCamerasFadeAlpha(GetCameraViewport(a_iPlayer), 1.0f);
}

void APlayerManager::EndRespawnLoop(PlomData& a_rData, TINT a_iPlayer)
{
	// Leaves the state unchanged on each call until the hero's animation is done. What follows
	// then runs once, because the transition moves on at the end.
	if (!EndRespawnCamera(a_iPlayer)) return;
	if (a_rData.m_bRespawnBlend) {
		a_rData.m_pScriptedCamera->StopSequence();
		a_rData.m_eCameraMode = CAMERAMODE_Follow;
		// The pending mode is still scripted from PlayRespawnCamera. Left that way, it would make
		// PlayQueuedSSCamera hold its shots back after the return to the follow camera.
		a_rData.m_ePendingCameraMode = CAMERAMODE_Follow;
		AssignViewports();
		BlendFollowFrom(a_rData, a_rData.m_pScriptedCamera);
	} else {
		a_rData.m_eCameraMode = a_rData.m_ePendingCameraMode;
		AssignViewports();
		a_rData.m_pScriptedCamera->StopSequence();
	}
	a_rData.m_eCameraTransition = TRANSITION_FadeIn;
}

TBOOL APlayerManager::EndRespawnCamera(TINT a_iPlayer)
{
	PlomData& rData = m_aPlomData[a_iPlayer];
	// The hero's respawn animation plays out before the shot ends.
	const APlomAnimationComponent* pAnimation = rData.m_pPlom->GetAnimationComponent();
	if (pAnimation != TNULL && pAnimation->IsBusy()) return TFALSE;
	TASSERT_SITE(rData.m_pScriptedCamera == rData.m_pRespawnCamera, "rData.m_pScriptedCamera == rData.m_pRespawnCamera",
	             "TASSERT");
	if (rData.m_pRespawnCamera == TNULL) return TFALSE;
	rData.m_pRespawnCamera->PlaySequence("respawn_end");
	return TTRUE;
}

void APlayerManager::BlendFollowFrom(PlomData& a_rData, const ACamera* a_pCamera)
{
	if (a_rData.m_pPlomCamera == TNULL || a_pCamera == TNULL) return;
	// The follow camera takes over the other camera's view before the rotation blend starts, so
	// that the blend has that view to begin from.
	a_rData.m_pPlomCamera->SetFromCamera(a_pCamera);
	a_rData.m_pPlomCamera->StartRotationBlend();
}

void APlayerManager::FadeInNewCamera(TFLOAT a_fDeltaTime, PlomData& a_rData, TINT a_iPlayer)
{
	const TBOOL bBossCamera = a_rData.m_pScriptedCamera != TNULL && a_rData.m_pScriptedCamera == a_rData.m_pBossCamera;
	if (bBossCamera && a_rData.m_eCameraMode == CAMERAMODE_Scripted) a_rData.m_pBossCamera->OnUpdate(a_fDeltaTime);
	// Until the view is ready the transition stays in this state and nothing below happens: no
	// fade-in, no release of the hero's physics, no message.
	if (!IsCamerasViewReady()) return;
	const TINT iViewport = GetCameraViewport(a_iPlayer);
	AGameStateController* pController = AGameStateController::GetSingleton();
	if (!a_rData.m_bRespawning && iViewport >= 0 && pController != TNULL) pController->FadeIn(kCamerasFadeTime, iViewport);

	switch (a_rData.m_eCameraMode) {
	case CAMERAMODE_Follow:
		a_rData.m_pPlom->SuspendPhysics(TFALSE);
		if (a_rData.m_pPlom->GetPlomState() == APlomEntity::STATE_LMARK) a_rData.m_pPlom->EndLandmark(TFALSE);
		if (m_iNumPlayers == 1) ShowCamerasShotMessage(a_rData);
		// Completes the respawn, after the fade test above has read the flag. The timer is resumed
		// here because a blended respawn goes straight to follow mode and does not pass through
		// the scripted case of UpdateRunningCamera, which otherwise does it.
		if (a_rData.m_bRespawning) {
			a_rData.m_pPlom->FinishRespawn();
			a_rData.m_bRespawning = TFALSE;
			a_rData.m_bRespawnBlend = TFALSE;
			if (m_iNumPlayers == 1) SetCamerasTimerPaused(TFALSE);
		}
		// Cleared only after ShowCamerasShotMessage has read them, so a later return to the follow
		// camera does not bring up the same message again.
		a_rData.m_sShotTopic = -1;
		a_rData.m_sShotMessage = -1;
		break;
	case CAMERAMODE_Scripted:
		if (m_iNumPlayers == 1) ShowCamerasShotMessage(a_rData);
		break;
	case CAMERAMODE_KeyFrame:
		if (a_rData.m_pKeyFrameCamera != TNULL) a_rData.m_pKeyFrameCamera->Play();
		a_rData.m_bRespawning = TFALSE;
		a_rData.m_bRespawnBlend = TFALSE;
		APlayerCameraNeighbours::Get().SetLetterBoxBarsVisible(TTRUE);
		break;
	default: break;
	}
	a_rData.m_eCameraTransition = TRANSITION_Idle;
}

void APlayerManager::SwitchAfterHelp(PlomData& a_rData, TINT a_iPlayer)
{
	if (APlayerCameraNeighbours::Get().IsFullscreenHelpOpen()) return;
	// Runs before the mode changes, so this is still the viewport of the finished shot. StartShot
	// sets the fade again for a new one.
	SetCamerasFadeAlpha(GetCameraViewport(a_iPlayer), 1.0f);
	a_rData.m_eCameraMode = a_rData.m_ePendingCameraMode;
	AssignViewports();
	if (a_rData.m_eCameraMode == CAMERAMODE_Follow) ResetFollowCamera(a_rData);
	else if (a_rData.m_eCameraMode == CAMERAMODE_KeyFrame) StartShot(a_rData, a_iPlayer);
	a_rData.m_eCameraTransition = TRANSITION_FadeIn;
}

void APlayerManager::UpdateRunningCamera(PlomData& a_rData, TINT a_iPlayer)
{
	switch (a_rData.m_eCameraMode) {
	case CAMERAMODE_Follow:
		if (a_rData.m_pPlomCamera != TNULL) a_rData.m_pPlomCamera->SetInputActive(TTRUE);
		break;
	case CAMERAMODE_Scripted: {
		AScriptedCamera* pCamera = a_rData.m_pScriptedCamera;
		// The return to the follow camera starts on the first update that finds the sequence no
		// longer playing.
		if (pCamera == TNULL || pCamera->IsSequencePlaying()) break;
		const TBOOL bRespawning = a_rData.m_bRespawning;
		ReturnToFollowCamera(TUINT8(a_iPlayer));
		if (pCamera == a_rData.m_pRespawnCamera) BlendFollowFrom(a_rData, pCamera);
		// ReturnToFollowCamera has cleared the flag, so it is put back. FadeInNewCamera needs it
		// to call FinishRespawn once the follow camera is in force.
		a_rData.m_bRespawning = bRespawning;
		if (m_iNumPlayers == 1) SetCamerasTimerPaused(TFALSE);
		break;
	}
	case CAMERAMODE_KeyFrame: {
		AKeyFrameCamera* pCamera = a_rData.m_pKeyFrameCamera;
		TASSERT_SITE(pCamera != TNULL && pCamera->IsActive(), "m_aPlomData[ i ].m_pKeyFrameCamera->IsActive()", "TASSERT");
		// A shot ends when it stops playing, or earlier when it is skipped, even though it still
		// counts as playing then.
		if (pCamera == TNULL || (pCamera->IsPlaying() && !pCamera->IsSkipped())) break;
		ReturnToFollowCamera(TUINT8(a_iPlayer));
		if (m_iNumPlayers == 1) SetCamerasTimerPaused(TFALSE);
		// The bars that FadeInNewCamera put up go as soon as the return is requested, ahead of the
		// fade-out that the next step starts.
		APlayerCameraNeighbours::Get().SetLetterBoxBarsVisible(TFALSE);
		break;
	}
	default: break;
	}
}

// Split screen

void APlayerManager::AssignViewports()
{
	TASSERT_SITE(ARenderer::IsSingletonCreated(), "ARenderer::IsSingletonCreated()", "TASSERT");
	AXYZViewportManager* pViewports = GetCamerasViewports();
	// Everything is switched off first so that viewports of the old layout do not linger, such as
	// the quarter views when four heroes become two and the half views take over.
	if (pViewports != TNULL) pViewports->DeactivateAllViewports();

	ACamera* apCameras[MAX_PLAYERS] = {};
	TINT iTotalPlayers = 0;
	for (TINT i = MAX_PLAYERS - 1; i >= 0; i--) {
		PlomData& rData = m_aPlomData[i];
		if (rData.m_pPlom == TNULL) continue;
		TASSERT_SITE(i >= 0 && i < MAX_PLAYERS, "i >= 0 && i < MAX_PLAYERS", "TASSERT");
		iTotalPlayers++;
		if (pViewports == TNULL) continue;
		// All three cameras are taken out, since any of them may have been on screen in the last
		// layout. Only the one in force is put back below.
		pViewports->RemoveCamera(rData.m_pPlomCamera);
		pViewports->RemoveCamera(rData.m_pKeyFrameCamera);
		pViewports->RemoveCamera(rData.m_pScriptedCamera);
	}
	// The n-th hero counting up from slot 0.
	TINT iHero = 0;
	// Packs the cameras without gaps. Heroes in slots 0 and 2 fill entries 0 and 1, and the
	// table's row for two heroes gives them the left and right halves.
	for (TINT i = 0; i < MAX_PLAYERS; i++)
		if (m_aPlomData[i].m_pPlom != TNULL) apCameras[iHero++] = GetCurrentCamera(TUINT8(i));

	if (ACameraManager* pManager = ACameraManager::GetSingleton()) {
		for (TINT n = 0; n < iTotalPlayers; n++) {
			// The first hero's camera becomes the manager's current one, which PlayQueuedSSCamera
			// compares with the follow camera; the others are just made active.
			if (n == 0) pManager->SetCurrentCamera(apCameras[0], TTRUE);
			else pManager->SetCameraActive(apCameras[n], TTRUE);
		}
	}

	TASSERT_SITE(iTotalPlayers <= MAX_PLAYERS, "iTotalPlayers <= 4", "TASSERT");
	// Done before the return below, so the budget follows the hero count even without a viewport
	// manager. Two heroes get 600 each.
	APlayerManagerNeighbours::Get().SetParticleBudgetForHeroes(iTotalPlayers);
	// With no heroes the row index below would be -1.
	if (pViewports == TNULL || iTotalPlayers == 0) return;
	// The row for n heroes has n viewports at its front, so the loop ends before it reaches the -1
	// fillers.
	for (TINT n = 0; n < iTotalPlayers; n++)
		pViewports->ActivateViewport(kCamerasViewports[iTotalPlayers - 1][n], apCameras[n]);
}
