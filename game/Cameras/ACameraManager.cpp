/*
 * Keeps the game's cameras in a fixed array of slots, where one may be current and several active,
 * and drives them each frame. Creating, destroying and switching go through SetSlotActive, which
 * keeps a camera's active flag and the active count in step. A frame passes through Update: the
 * active cameras move first, then the shakes advance and are applied to those cameras. Level data
 * is loaded by LoadLevelData, started by StartLevel and forgotten by ClearLevelData, while the
 * cameras stay in their slots. Update does nothing until Activate has set m_bEnabled.
 */
#include "game/Cameras/ACameraManager.h"

#include "engine/Core/TDebug.h"
#include "game/Cameras/AFreeCamera.h"
#include "game/Cameras/AKeyFrameCamera.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Cameras/AScriptedCamera.h"
#include "game/Console/AConsoleState.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"

using namespace Varen;

ACameraManager::ACameraManager() : m_bEnabled(TFALSE), m_iCurrentCamera(-1), m_iNumActiveCameras(0)
{
	APlomFollowCamera::ResetTuning();
	// CreateCamera looks for the first null slot, so the array must be cleared before the two
	// calls below. The first of them finds no current camera and so makes its own slot current.
	for (ACamera*& rpCamera : m_apCameras) rpCamera = TNULL;
	CreateCamera(ACamera::CT_FREE);
	CreateCamera(ACamera::CT_SCRIPTED);
	AConsoleState::RegisterCommand("camera_free_cam", &ACameraManager::OnFreeCamCommand);
	AConsoleState::RegisterCommand("camera_follow_cam", &ACameraManager::OnFollowCamCommand);
}

ACameraManager::~ACameraManager()
{
	AConsoleState::UnregisterCommand(&ACameraManager::OnFreeCamCommand);
	AConsoleState::UnregisterCommand(&ACameraManager::OnFollowCamCommand);
	m_oNedCameraFunction.Clear();
	m_oSSCameraFunction.Clear();
	m_oCameraShakeFunction.ClearLevelData();
	for (ACamera*& rpCamera : m_apCameras) {
		if (rpCamera == TNULL) continue;
		// Viewports must let go of a camera before Delete, or they would keep a pointer to a dead
		// object. No other camera takes over here, as one does in DestroyCamera.
		RemoveFromViewports(rpCamera);
		rpCamera->Delete();
		rpCamera = TNULL;
	}
	m_iCurrentCamera = -1;
	m_iNumActiveCameras = 0;
}

void ACameraManager::LoadLevelData()
{
	m_oSSCameraFunction.LoadLevelData();
	m_oNedCameraFunction.LoadLevelData();
	m_oCameraShakeFunction.LoadLevelData();
}

void ACameraManager::StartLevel()
{
	m_oNedCameraFunction.ResetUseCounts();
	m_oNedCameraFunction.EnableAllRegions(TTRUE);
	// Drops the shakes still running and puts the placed ones back in their starting state, so a
	// level that is started again does not inherit them.
	m_oCameraShakeFunction.Reset();
}

void ACameraManager::ClearLevelData()
{
	// Clears the flag directly, so active cameras get no OnDeactivate from here.
	m_bEnabled = TFALSE;
	m_oNedCameraFunction.Clear();
	m_oSSCameraFunction.Clear();
	m_oCameraShakeFunction.ClearLevelData();
	ResetFreeCamera();
}

void ACameraManager::ResetFreeCamera()
{
	ACamera* pCamera = FindCamera(ACamera::CT_FREE, 0);
	TASSERT_SITE((pCamera == TNULL) || pCamera->IsA(&TGetClass(AFreeCamera)),
	             "( pFreeCamera == TNULL ) || pFreeCamera->IsA( &TGetClass( AFreeCamera ) )", "TASSERT");
	if (AFreeCamera* pFree = TObject::DynamicCast<AFreeCamera>(pCamera)) pFree->SetProfileMode(TFALSE);
}

void ACameraManager::Activate()
{
	m_bEnabled = TTRUE;
	for (ACamera* pCamera : m_apCameras)
		if (pCamera != TNULL && pCamera->IsActive()) pCamera->OnActivate();
}

void ACameraManager::Deactivate()
{
	m_bEnabled = TFALSE;
	for (ACamera* pCamera : m_apCameras)
		if (pCamera != TNULL && pCamera->IsActive()) pCamera->OnDeactivate();
}

void ACameraManager::ResetCameras()
{
	for (ACamera* pCamera : m_apCameras)
		if (pCamera != TNULL && pCamera->IsActive()) pCamera->Reset();
}

// Takes the lowest empty slot, so the slot order that a_iNo counts in need not be the order of
// creation. With slots 0, 1 and 3 taken, the new camera goes to slot 2.
ACamera* ACameraManager::CreateCamera(ACamera::CAMTYPE a_eType)
{
	TINT iSlot = 0;
	while (iSlot < MAX_CAMERA && m_apCameras[iSlot] != TNULL) iSlot++;
	if (iSlot == MAX_CAMERA) return TNULL;

	ACamera* pCamera = TNULL;
	switch (a_eType) {
	case ACamera::CT_BASE: pCamera = new ACamera; break;
	case ACamera::CT_FOLLOW: pCamera = new APlomFollowCamera; break;
	case ACamera::CT_SCRIPTED: pCamera = new AScriptedCamera; break;
	case ACamera::CT_FREE: pCamera = new AFreeCamera; break;
	case ACamera::CT_KEYFRAME: pCamera = new AKeyFrameCamera; break;
	default: return TNULL;
	}
	m_apCameras[iSlot] = pCamera;
	// A new camera becomes current when there is no current one, yet it stays inactive until
	// SetCurrentCamera or SetCameraActive turns it on.
	if (m_iCurrentCamera < 0) m_iCurrentCamera = TINT8(iSlot);
	SetSlotActive(iSlot, TFALSE);
	return pCamera;
}

void ACameraManager::DestroyCamera(ACamera* a_pCamera)
{
	if (a_pCamera == TNULL) return;
	for (TINT i = MAX_CAMERA - 1; i >= 0; i--) {
		if (m_apCameras[i] != a_pCamera) continue;
		a_pCamera->OnRemove();
		RemoveFromViewports(a_pCamera);
		// Must run while the slot still holds the camera, since SetSlotActive reads it from there
		// to lower the active count.
		SetSlotActive(i, TFALSE);
		a_pCamera->Delete();
		m_apCameras[i] = TNULL;
		// The slot is already null, so the search cannot pick the camera just deleted. If that was
		// the last free camera, no camera is left current.
		if (m_iCurrentCamera == i) SetCurrentCamera(ACamera::CT_FREE, 0, TTRUE);
		return;
	}
}

// The slot must be within the array. The early return on an unchanged state keeps the count right:
// activating a camera twice adds 1 once, and an empty slot adds nothing.
void ACameraManager::SetSlotActive(TINT a_iSlot, TBOOL a_bActive)
{
	ACamera* pCamera = m_apCameras[a_iSlot];
	if (pCamera == TNULL || pCamera->IsActive() == a_bActive) return;
	m_iNumActiveCameras += a_bActive ? 1 : -1;
	pCamera->SetActive(a_bActive);
}

void ACameraManager::SetCameraActive(ACamera* a_pCamera, TBOOL a_bActive)
{
	if (a_pCamera == TNULL) return;
	for (TINT i = MAX_CAMERA - 1; i >= 0; i--) {
		if (m_apCameras[i] != a_pCamera) continue;
		SetSlotActive(i, a_bActive);
		return;
	}
}

void ACameraManager::SetCameraActive(TINT a_iSlot, TBOOL a_bActive)
{
	TASSERT(a_iSlot >= 0 && a_iSlot < MAX_CAMERA);
	if (a_iSlot < 0 || a_iSlot >= MAX_CAMERA) return;
	SetSlotActive(a_iSlot, a_bActive);
}

void ACameraManager::DeactivateAll()
{
	for (TINT i = 0; i < MAX_CAMERA; i++) SetSlotActive(i, TFALSE);
}

ACamera* ACameraManager::GetCurrentCamera() const
{
	if (m_iCurrentCamera < 0) return TNULL;
	TASSERT(m_iCurrentCamera >= 0 && m_iCurrentCamera < MAX_CAMERA);
	return m_iCurrentCamera < MAX_CAMERA ? m_apCameras[m_iCurrentCamera] : TNULL;
}

TUINT8 ACameraManager::GetCurrentCameraType() const
{
	const ACamera* pCamera = GetCurrentCamera();
	return pCamera != TNULL ? TUINT8(pCamera->GetType()) : NO_CAMERA_TYPE;
}

ACamera* ACameraManager::SetCurrentCamera(ACamera::CAMTYPE a_eType, TINT a_iNo, TBOOL a_bDeactivateOthers)
{
	TASSERT(a_eType >= 0 && a_eType < ACamera::CT_TYPECOUNT);
	TASSERT(a_iNo >= 0 && a_iNo < MAX_CAMERA);
	// Runs before the search, so when no camera matches, all cameras end up inactive as well as
	// none being current.
	if (a_bDeactivateOthers) DeactivateAll();
	TINT iFound = 0;
	for (TINT i = 0; i < MAX_CAMERA; i++) {
		if (m_apCameras[i] == TNULL || m_apCameras[i]->GetType() != a_eType) continue;
		// Counts the cameras of the type until a_iNo of them have been passed. With follow cameras
		// in slots 2 and 5 and a_iNo 1, slot 2 raises iFound to 1 and is skipped, then slot 5
		// matches.
		if (iFound++ != a_iNo) continue;
		SetSlotActive(i, TTRUE);
		m_iCurrentCamera = TINT8(i);
		return m_apCameras[i];
	}
	m_iCurrentCamera = -1;
	return TNULL;
}

void ACameraManager::SetCurrentCamera(ACamera* a_pCamera, TBOOL a_bDeactivateOthers)
{
	if (a_bDeactivateOthers) DeactivateAll();
	for (TINT i = 0; i < MAX_CAMERA; i++) {
		// The null test keeps a null argument from matching an empty slot; the call then ends with
		// no current camera.
		if (a_pCamera == TNULL || m_apCameras[i] != a_pCamera) continue;
		SetSlotActive(i, TTRUE);
		m_iCurrentCamera = TINT8(i);
		return;
	}
	m_iCurrentCamera = -1;
}

ACamera* ACameraManager::GetCamera(ACamera::CAMTYPE a_eType, TINT a_iNo) const
{
	TASSERT(a_eType >= 0 && a_eType < ACamera::CT_TYPECOUNT);
	TASSERT(a_iNo >= 0 && a_iNo < MAX_CAMERA);
	return FindCamera(a_eType, a_iNo);
}

ACamera* ACameraManager::FindCamera(ACamera::CAMTYPE a_eType, TINT a_iNo) const
{
	TINT iFound = 0;
	for (ACamera* pCamera : m_apCameras) {
		if (pCamera == TNULL || pCamera->GetType() != a_eType) continue;
		if (iFound++ == a_iNo) return pCamera;
	}
	return TNULL;
}

ACamera* ACameraManager::GetCameraInSlot(TINT a_iSlot) const
{
	return a_iSlot >= 0 && a_iSlot < MAX_CAMERA ? m_apCameras[a_iSlot] : TNULL;
}

void ACameraManager::RemoveModelInstance(AModelInstance2* a_pInstance)
{
	for (ACamera* pCamera : m_apCameras) {
		// There is no test for active here: an inactive follow camera must forget the instance as
		// well.
		if (pCamera == TNULL || pCamera->GetType() != ACamera::CT_FOLLOW) continue;
		TASSERT_SITE(pCamera->IsA(&TGetClass(APlomFollowCamera)),
		             "( pCamera == TNULL ) || pCamera->IsA( &TGetClass( APlomFollowCamera ) )", "TASSERT");
		if (APlomFollowCamera* pFollow = TObject::DynamicCast<APlomFollowCamera>(pCamera))
			pFollow->ForgetAlphaInstance(a_pInstance);
	}
}

TBOOL ACameraManager::IsInGamePaused()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	if (pController == TNULL || pController->GetNumStates() == 0) return TFALSE;
	const AInGameState* pInGame = TObject::DynamicCast<AInGameState>(pController->GetCurrentGameState());
	return pInGame != TNULL && pInGame->IsPaused();
}

void ACameraManager::Update(TFLOAT a_fDeltaTime)
{
	const TBOOL bPaused = IsInGamePaused();
	if (!m_bEnabled) return;
	// While the game is paused only the follow cameras move.
	for (TINT i = MAX_CAMERA - 1; i >= 0; i--) {
		ACamera* pCamera = m_apCameras[i];
		if (pCamera == TNULL || !pCamera->IsActive()) continue;
		if (bPaused && pCamera->GetType() != ACamera::CT_FOLLOW) continue;
		pCamera->OnUpdate(a_fDeltaTime);
	}
	// Comes after the cameras have moved, because a shake's strength can depend on where the
	// camera is and which way it looks in this frame. It runs during a pause too.
	UpdateShakes(a_fDeltaTime);
}

void ACameraManager::UpdateShakes(TFLOAT a_fDeltaTime)
{
	m_oCameraShakeFunction.Update(a_fDeltaTime);
	for (TINT i = MAX_CAMERA - 1; i >= 0; i--)
		if (m_apCameras[i] != TNULL && m_apCameras[i]->IsActive()) m_oCameraShakeFunction.ApplyToCamera(m_apCameras[i]);
}

void ACameraManager::RemoveFromViewports(const ACamera* a_pCamera)
{
	ARenderer* pRenderer = ARenderer::GetSingleton();
	if (pRenderer == TNULL || pRenderer->GetViewportManager() == TNULL) return;
	pRenderer->GetViewportManager()->RemoveCamera(a_pCamera);
}

void ACameraManager::OnFreeCamCommand(const TString8*, TINT)
{
	ACameraManager* pManager = GetSingleton();
	if (pManager == TNULL) return;
	AFreeCamera* pFree = TObject::DynamicCast<AFreeCamera>(pManager->FindCamera(ACamera::CT_FREE, 0));
	if (pFree == TNULL) return;
	// Without a current camera the free camera keeps its own view.
	if (const ACamera* pCurrent = pManager->GetCurrentCamera()) pFree->SetTransform(pCurrent->GetMatrix().m_mTransform);
	pFree->SetTarget(TNULL);
	pFree->SetProfileMode(TFALSE);
	// Switching comes last: once the free camera is current, GetCurrentCamera would return it and
	// the old view could no longer be copied.
	pManager->SetCurrentCamera(ACamera::CT_FREE, 0, TTRUE);
}

void ACameraManager::OnFollowCamCommand(const TString8*, TINT)
{
	// Without a follow camera this leaves all cameras inactive and none current.
	if (ACameraManager* pManager = GetSingleton()) pManager->SetCurrentCamera(ACamera::CT_FOLLOW, 0, TTRUE);
}
