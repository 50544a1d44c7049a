#pragma once
// What the follow camera asks of the subsystems built after it: the player manager and its player
// records, the game status with its door sequence, the boss, the challenge manager and the hero's
// level-complete trigger. One instance is installed at a time (tests install a fake); the default
// answers as a single-player program without those subsystems. Each operation moves to its real
// owner once that exists.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"
#include "game/Cameras/ANedCameraFunction.h"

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

	// A challenge waiting to start, as the follow camera reads it.
	struct PendingChallenge
	{
		// 0 paint .. 8 uber; m_iSubKind is the data's sub-kind of type 7.
		TINT m_iType = 0;
		TINT m_iSubKind = 0;
		// The challenge's placement.
		Varen::TVector4 m_vPosition = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
		// The challenge entity's position, when it has an entity.
		TBOOL m_bHasEntity = TFALSE;
		Varen::TVector4 m_vEntityPosition = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
		// The data's flags; 0x20 looks up its cameras at the entity.
		TUINT32 m_uiDataFlags = 0;
	};

	// Orientation, field of view and frame update
	// Not built yet: APlayerManager::IsInLevelStart (the hero's level-start animation).
	virtual TBOOL IsInLevelStart(const APlomEntity* /*a_pPlom*/) { return TFALSE; }
	// Not built yet: AGameStatus::IsDoorSequenceActive.
	virtual TBOOL IsDoorSequenceActive() { return TFALSE; }
	// Not built yet: APropDoor::GetCamera through the game status: the door's "camera_Loc" locator
	// transform and its blend weight; false outside the door's camera phase.
	virtual TBOOL GetDoorCamera(Varen::TMatrix44& /*a_rTransform*/, TFLOAT& /*a_rfWeight*/) { return TFALSE; }
	// Not built yet: APropDoor::GetAttachPosition ("plomAttach_Loc"); false without a door.
	virtual TBOOL GetDoorAttachPosition(Varen::TVector4& /*a_rvOut*/) { return TFALSE; }
	// Not built yet: APropTriggerLevelComplete::GetCamera of the hero's level-complete trigger:
	// the trigger camera bone's world transform and the blend weight; false without a trigger.
	virtual TBOOL GetLevelExitCamera(const APlomEntity* /*a_pPlom*/, Varen::TMatrix44& /*a_rTransform*/,
	                                 TFLOAT& /*a_rfWeight*/)
	{
		return TFALSE;
	}
	// Not built yet: ABoss::GetInstance and ABoss::GetCameraPlacement: false unless a boss is in its
	// camera phases; then the position, orientation, field of view (radians), its blend rate and
	// whether to cut.
	virtual TBOOL GetBossCameraPlacement(Varen::TVector4& /*a_rvPosition*/, Varen::TQuaternion& /*a_rqOrientation*/,
	                                     TFLOAT& /*a_rfFOV*/, TFLOAT& /*a_rfFOVRate*/, TBOOL& /*a_rbCut*/)
	{
		return TFALSE;
	}
	// The renderer's viewport showing the camera: its index (-1 for none) with its size in pixels.
	virtual TINT GetViewport(const ACamera* a_pCamera, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight);

	// Players, challenges and the game status (the regions, special modes and input)
	// Not built yet: APlayerManager::GetVistaCamera: the vista fixed camera the vista screen shows.
	virtual ANedCameraFunction::FixedCam* GetVistaCamera() { return TNULL; }
	// Not built yet: the vista flag and vista fixed camera of the hero's player record
	// (APlayerManager::GetPlomData); false when the player views no vista.
	virtual TBOOL GetPlayerVista(const APlomEntity* /*a_pPlom*/, ANedCameraFunction::FixedCam*& /*a_rpCam*/)
	{
		return TFALSE;
	}
	// Not built yet: APlayerManager::GetControllerIndex of a player; -1 for none.
	virtual TINT GetControllerIndex(TINT /*a_iPlayer*/) { return -1; }
	// Not built yet: the lives count of the hero's player record.
	virtual TINT GetLives(const APlomEntity* /*a_pPlom*/) { return 1; }
	// Not built yet: AGameStatus::GetLevelTimeLeft (seconds); a level without a timer never runs out.
	virtual TFLOAT GetLevelTimeLeft() { return 1.0e9f; }
	// Not built yet: AChallengeManager::IsChallengePending and AChallengeManager::GetPendingChallenge.
	virtual TBOOL GetPendingChallenge(PendingChallenge& /*a_rOut*/) { return TFALSE; }
	// Not built yet: AChallengeManager::IsChallengeEnding.
	virtual TBOOL IsChallengeEnding() { return TFALSE; }

private:
	static AFollowCameraNeighbours* ms_pInstalled;
};
