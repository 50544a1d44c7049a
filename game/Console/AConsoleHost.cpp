/*
 * Answers the default camera questions by looking up the current camera on each call, so a missing
 * manager and a missing camera both read as unlocked and ignore a lock request.
 */
#include "game/Console/AConsoleHost.h"

#include "game/Cameras/ACameraManager.h"

namespace {

ACamera* CurrentCamera()
{
	const ACameraManager* pCameras = ACameraManager::GetSingleton();
	return pCameras != TNULL ? pCameras->GetCurrentCamera() : TNULL;
}

} // namespace

TBOOL AConsoleHost::HasCurrentCamera() { return CurrentCamera() != TNULL; }

TBOOL AConsoleHost::IsCameraLocked()
{
	const ACamera* pCamera = CurrentCamera();
	return pCamera != TNULL && pCamera->IsLocked();
}

void AConsoleHost::SetCameraLocked(TBOOL a_bLocked)
{
	if (ACamera* pCamera = CurrentCamera()) pCamera->SetLocked(a_bLocked);
}
