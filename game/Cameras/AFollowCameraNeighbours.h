#pragma once
// What the follow camera's frame update asks of the subsystems built after it: the player
// manager's level start, the game status with its door sequence, the boss, the hero's
// level-complete trigger, and the viewport that shows the camera. (The player records and
// challenges it shares with the other cameras are asked through ACameraPlayers.) One instance is
// installed at a time (tests install a fake); the default answers as a single-player program
// without those subsystems. Each operation moves to its real owner once that exists.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"

class ACamera;
class APlomEntity;

class AFollowCameraNeighbours
{
public:
	AFollowCameraNeighbours() = default;
	virtual ~AFollowCameraNeighbours() = default;

	AFollowCameraNeighbours(const AFollowCameraNeighbours&) = delete;
	AFollowCameraNeighbours& operator=(const AFollowCameraNeighbours&) = delete;

	// The installed instance, or the default one.
	static AFollowCameraNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static AFollowCameraNeighbours* Install(AFollowCameraNeighbours* a_pNeighbours);

	// Orientation, field of view and frame update
	// APlayerManager::IsInStartAnimation (the hero's level-start animation); false without it.
	virtual TBOOL IsInLevelStart(const APlomEntity* a_pPlom);
	// AGameStatus::IsGateSequenceActive.
	virtual TBOOL IsDoorSequenceActive();
	// AGameStatus::GetGateCamera: the level-start gate's "camera_Loc" locator transform and its
	// blend weight; false outside the gate's camera phase (which ends the sequence).
	virtual TBOOL GetDoorCamera(Varen::TMatrix44& a_rTransform, TFLOAT& a_rfWeight);
	// AGameStatus::GetGateAttachPoint: the gate's "plomAttach_Loc"; false without a gate.
	virtual TBOOL GetDoorAttachPosition(Varen::TVector4& a_rvOut);
	// APropTriggerLevelComplete::GetExitCamera of the hero's level-complete trigger: the door
	// camera bone's world transform and the blend weight; false without a trigger.
	virtual TBOOL GetLevelExitCamera(const APlomEntity* a_pPlom, Varen::TMatrix44& a_rTransform, TFLOAT& a_rfWeight);
	// The level's boss's camera hint (ABoss::GetCameraOverride): false without a boss or outside
	// its camera phases; then the position, orientation, field of view (radians), its blend rate
	// (radians per second) and whether to cut.
	virtual TBOOL GetBossCameraPlacement(Varen::TVector4& a_rvPosition, Varen::TQuaternion& a_rqOrientation,
	                                     TFLOAT& a_rfFOV, TFLOAT& a_rfFOVRate, TBOOL& a_rbCut);
	// The renderer's viewport showing the camera: its index (-1 for none) with its size in pixels.
	virtual TINT GetViewport(const ACamera* a_pCamera, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight);

private:
	static AFollowCameraNeighbours* ms_pInstalled;
};
