#pragma once
// What the cameras ask of the player manager and the game status: a player's current camera,
// the hero that a camera views, a hero's player index and the level's points. One instance is
// installed at a time (tests install a fake); the default asks APlayerManager and answers as a
// program without players when there is none.
//
// The keyframe camera also asks here for its viewport's fade and for whether the terrain around
// the view has loaded; the default answers these from the renderer's viewports, the game-state
// controller's fades and a terrain that is always ready.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Cameras/ANedCameraFunction.h"
#include "game/Cameras/ASSCameraFunction.h"

class ACamera;
class APlomEntity;

class ACameraPlayers
{
public:
	static constexpr TINT MAX_PLAYERS = 4;

	ACameraPlayers() = default;
	virtual ~ACameraPlayers() = default;

	static ACameraPlayers& Get();
	// Returns the previous one; null reinstalls the default.
	static ACameraPlayers* Install(ACameraPlayers* a_pPlayers);

	// APlayerManager::GetCurrentCamera (a player 0..3); null without the manager.
	virtual ACamera* GetCurrentCamera(TINT a_iPlayer);
	// The body position of the hero whose camera it is (APlayerManager::GetPlomForCamera). False
	// when no player's hero is viewed by the camera.
	virtual TBOOL GetHeroPositionForCamera(const ACamera* a_pCamera, Varen::TVector4& a_rvOut);
	// APlayerManager::GetPlayerIndex. -1 when the hero is no player's or without the manager.
	virtual TINT GetPlayerIndex(const APlomEntity* a_pPlom);
	// The position of the level's point data's first point of the type; false when the level has
	// none.
	virtual TBOOL GetFirstPoint(TINT a_iType, Varen::TVector4& a_rvOut);

	// Keyframe camera.
	// APlayerManager::SetShotHelp: a shot started.
	virtual void OnKeyFrameSetChanged(const ASSCameraFunction::SSCam* a_pSet);
	// The controller index of the player whose camera this is (APlayerManager::GetPlomForCamera
	// and GetController); -1 for none.
	virtual TINT GetControllerForCamera(const ACamera* a_pCamera);
	// The running camera sequence flag of AGameStatus's level data cleared; the current challenge
	// tells its linked entities the shot ended (AChallengeManager::OnCameraShotEnded).
	virtual void OnKeyFrameSequenceSkipped();
	// Whether the terrain around the current view is loaded (true without a terrain).
	virtual TBOOL IsViewAreaReady();
	// -1 when no viewport shows the camera.
	virtual TINT GetViewportForCamera(const ACamera* a_pCamera);
	virtual TBOOL IsFadingOut(TINT a_iViewport);
	virtual TBOOL IsFadingIn(TINT a_iViewport);
	virtual TFLOAT GetFadeAlpha(TINT a_iViewport);
	virtual void StopFade(TINT a_iViewport);
	virtual void SetFadeAlpha(TFLOAT a_fAlpha, TINT a_iViewport);

	// Regions, special modes and input (the follow camera's situations)
	// A challenge waiting to start: its type (0 .. 8), the sub-kind of a null challenge (type 7),
	// its data flags, its placement and, when it has one, its entity's position.
	struct PendingChallenge
	{
		static constexpr TUINT32 FLAG_USE_ENTITY = 0x20;

		TINT m_iType;
		TINT m_iSubKind;
		TUINT32 m_uiDataFlags;
		Varen::TVector4 m_vPosition;
		TBOOL m_bHasEntity;
		Varen::TVector4 m_vEntityPosition;
	};
	// AChallengeManager::GetPendingChallenge, with AChallenge::GetType, GetData and its
	// revolutionary. False when no challenge waits to start.
	virtual TBOOL GetPendingChallenge(PendingChallenge& a_rOut);
	// AChallengeManager::IsChallengeEnding; false without the manager.
	virtual TBOOL IsChallengeEnding();
	// APlayerManager::GetVistaCamera: the vista shown to every player; null for none.
	virtual ANedCameraFunction::FixedCam* GetVistaCamera();
	// The region flag and fixed camera entry of the player's APlayerManager::PlomData.
	virtual TBOOL IsPlayerViewingVista(TINT a_iPlayer);
	virtual ANedCameraFunction::FixedCam* GetPlayerVistaCamera(TINT a_iPlayer);
	// The lives count of APlayerManager::GetPlomData; a player without the manager counts as one
	// with lives left.
	virtual TINT GetLives(TINT a_iPlayer);
	// AGameStatus::GetLevelTimeLeft (seconds); no level timer runs out without a game status.
	virtual TFLOAT GetLevelTimeLeft();
	// APlayerManager::GetController (-1 for none).
	virtual TINT GetControllerIndex(TINT a_iPlayer);
	// A help that allows a camera shows: a help on screen that is neither a tip nor in a help box
	// (HUD or letterbox), or a challenge's help.
	virtual TBOOL IsHelpCameraRequested();
	// ABuildingManager::IsLandmarkCameraRequested (false without the manager).
	virtual TBOOL IsLandmarkCameraRequested();
	// Whether the entry point the hero's Z-jump component took is of the first kind (false
	// without a hero or a component).
	virtual TBOOL IsZJumpPointKind1(const APlomEntity* a_pPlom);

private:
	static ACameraPlayers* ms_pInstalled;
};
