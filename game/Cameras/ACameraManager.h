#pragma once
// Owner of the game's switchable cameras, in fourteen slots: which one is current, which are
// active (one per player's view), their per-frame update followed by the camera shake, and the
// level's camera data (fixed-camera regions, keyframe sets and placed shakes). Two console
// commands switch to the free camera and back to the follow camera.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraShakeFunction.h"
#include "game/Cameras/ANedCameraFunction.h"
#include "game/Cameras/ASSCameraFunction.h"

class AModelInstance2;

namespace Varen {
class TString8;
} // namespace Varen

class ACameraManager : public Varen::TSingleton<ACameraManager>
{
public:
	static constexpr TINT MAX_CAMERA = 14;
	// GetCurrentCameraType without a current camera.
	static constexpr TUINT8 NO_CAMERA_TYPE = 255;

	// Slot 0 the free camera, current; slot 1 a scripted camera; both inactive. Disabled.
	ACameraManager();
	~ACameraManager();

	// The level's keyframe sets, regions and placed shakes, in that order.
	void LoadLevelData();
	void StartLevel();
	// Disables, forgets the level's data (owned by its blocks) and resets the free camera.
	void ClearLevelData();
	void ResetFreeCamera();
	// Enable or disable the update, and tell every active camera.
	void Activate();
	void Deactivate();
	TBOOL IsEnabled() const { return m_bEnabled; }
	void ResetCameras();

	// Null when every slot is taken or the type is unknown.
	ACamera* CreateCamera(ACamera::CAMTYPE a_eType);
	// A camera in no slot is left alone. Destroying the current camera hands over to the free
	// camera, alone active.
	void DestroyCamera(ACamera* a_pCamera);
	void SetCameraActive(ACamera* a_pCamera, TBOOL a_bActive);
	void SetCameraActive(TINT a_iSlot, TBOOL a_bActive);

	ACamera* GetCurrentCamera() const;
	// NO_CAMERA_TYPE without a current camera.
	TUINT8 GetCurrentCameraType() const;
	// Makes the a_iNo-th camera of the type (slot order) active and current; without one, no
	// camera is current and null is returned.
	ACamera* SetCurrentCamera(ACamera::CAMTYPE a_eType, TINT a_iNo, TBOOL a_bDeactivateOthers);
	void SetCurrentCamera(ACamera* a_pCamera, TBOOL a_bDeactivateOthers);
	// The a_iNo-th camera of the type in slot order, or null.
	ACamera* GetCamera(ACamera::CAMTYPE a_eType, TINT a_iNo) const;
	// As GetCamera, for callers whose arguments may be out of range.
	ACamera* FindCamera(ACamera::CAMTYPE a_eType, TINT a_iNo) const;
	ACamera* GetCameraInSlot(TINT a_iSlot) const;
	// Every follow camera forgets the instance (it is being released).
	void RemoveModelInstance(AModelInstance2* a_pInstance);
	TINT GetNumActiveCameras() const { return m_iNumActiveCameras; }

	ANedCameraFunction& GetNedCameraFunction() { return m_oNedCameraFunction; }
	ASSCameraFunction& GetSSCameraFunction() { return m_oSSCameraFunction; }
	ACameraShakeFunction& GetCameraShakeFunction() { return m_oCameraShakeFunction; }

	// Seconds, already scaled by "slow_time".
	void Update(TFLOAT a_fDeltaTime);

	static void OnFreeCamCommand(const Varen::TString8* a_pTokens, TINT a_iCount);
	static void OnFollowCamCommand(const Varen::TString8* a_pTokens, TINT a_iCount);

private:
	friend class ACameraManagerTestAccess;

	void UpdateShakes(TFLOAT a_fDeltaTime);
	void DeactivateAll();
	void SetSlotActive(TINT a_iSlot, TBOOL a_bActive);
	// Takes the camera out of every viewport when the renderer exists.
	static void RemoveFromViewports(const ACamera* a_pCamera);
	static TBOOL IsInGamePaused();

	TBOOL m_bEnabled;
	ANedCameraFunction m_oNedCameraFunction;
	ASSCameraFunction m_oSSCameraFunction;
	ACameraShakeFunction m_oCameraShakeFunction;
	ACamera* m_apCameras[MAX_CAMERA];
	TINT8 m_iCurrentCamera;
	TINT32 m_iNumActiveCameras;
};
