#pragma once
// What the hero asks of the subsystems built after it: the level's start size, the game status
// and its multiplayer game type, the players, cameras and HUD, the enemies, the props that hold
// the hero, and the hero's own components that are not built yet (sound, Z-jump, guide ribbon,
// decal trail, animation, navigation ring). One instance is installed at a time (tests install a
// recording one); the default answers as a single-player program without those subsystems:
// every call does nothing and every question has a neutral answer. Each operation moves to its
// real owner once that exists.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class APlomEntity;

namespace Varen {
class TPhysicsObjectContainer;
}

class APlomNeighbours
{
public:
	static constexpr TINT GAMETYPE_MP_NONE = -1;

	APlomNeighbours() = default;
	virtual ~APlomNeighbours() = default;

	APlomNeighbours(const APlomNeighbours&) = delete;
	APlomNeighbours& operator=(const APlomNeighbours&) = delete;

	// The installed instance, or the default one.
	static APlomNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static APlomNeighbours* Install(APlomNeighbours* a_pNeighbours);

	// Not built yet: ALevelInformation's record of the current level: the hero's start size.
	virtual TINT GetLevelStartSize() { return 0; }
	// Not built yet: AGameStatus: the multiplayer game type (GAMETYPE_MP_NONE in single player),
	// whether the game status exists, and its level intro.
	virtual TINT GetMultiPlayerGameType() { return GAMETYPE_MP_NONE; }
	virtual TBOOL HasGameStatus() { return TTRUE; }
	virtual void StartLevelIntro(APlomEntity*) {}
	// Not built yet: APlayerManager's player count, a hero's player index (-1 for none), the
	// respawn camera and the level points used as multiplayer respawn points (false when none).
	virtual TINT GetNumPlayers() { return 1; }
	virtual TINT GetPlayerIndex(APlomEntity*) { return 0; }
	virtual void StartRespawnCamera(APlomEntity*, const Varen::TVector4& /*a_rvTarget*/,
	                                const Varen::TVector4& /*a_rqFacing*/, TBOOL /*a_bCameraFlag*/,
	                                TFLOAT /*a_fTimeA*/, TFLOAT /*a_fTimeB*/) {}
	virtual TBOOL GetLevelPoint(TINT /*a_iType*/, const Varen::TVector4& /*a_rvNear*/, Varen::TVector4& /*a_rvOut*/,
	                            TUINT32& /*a_ruiFlags*/) { return TFALSE; }
	// Not built yet: the player's camera (APlayerManager / ACameraManager): cut, and its forward
	// axis (negated third row of its matrix).
	virtual void CutCamera(APlomEntity*) {}
	virtual Varen::TVector4 GetCameraForward(APlomEntity*) { return Varen::TVector4(0, 0, 1, 0); }
	// Not built yet: the player's life display (AHudLives): pending, and leaving it.
	virtual TBOOL IsLifePending(APlomEntity*) { return TFALSE; }
	virtual void SetLifePending(APlomEntity*, TBOOL) {}
	// Not built yet: the terrain streaming's test that a point lies inside the loaded world.
	virtual TBOOL IsInLoadedWorld(const Varen::TVector4&) { return TTRUE; }
	// Not built yet: AEnemyManager learning of a hero, and AEnemyGrappler adding its part of the
	// body (grappler a_iIndex of those attached) to a compound body.
	virtual void RegisterHero(APlomEntity*) {}
	virtual void AddGrapplerPart(APlomEntity*, Varen::TPhysicsObjectContainer*, TINT /*a_iIndex*/) {}
	// Not built yet: APropWindCannon::OnHeroPositionSet.
	virtual void OnLauncherHeroPositionSet(void* /*a_pLauncher*/, APlomEntity*) {}
	// Not built yet: APlomSizeHud's respawn timeline ("Normal" or "EvilPlom") with points and colour.
	virtual void PlayHudRespawn(APlomEntity*, TBOOL /*a_bEvil*/, TUINT32 /*a_uiPoints*/, TUINT32 /*a_uiARGB*/) {}

	// Not built yet: the hero's own components of the later subsystems: made and deleted with
	// the hero, updated in the hero's order.
	virtual void CreateComponents(APlomEntity*) {}
	virtual void DestroyComponents(APlomEntity*) {}
	// Not built yet: APlomAnimationComponent::Update, SetAnimState, RequestLandedAnim, SetVisible,
	// Reset, and the visibility of its ball.
	virtual void UpdateAnimation(APlomEntity*, TFLOAT) {}
	virtual void SetAnimState(APlomEntity*, TINT /*a_iState*/) {}
	virtual void RequestLandedAnim(APlomEntity*) {}
	virtual void SetAnimationVisible(APlomEntity*, TBOOL) {}
	virtual void ResetAnimation(APlomEntity*) {}
	virtual TBOOL IsAnimationVisible(APlomEntity*) { return TTRUE; }
	virtual TFLOAT GetBallAlpha(APlomEntity*) { return 1.0f; }
	virtual void RenderAnimation(APlomEntity*) {}
	// Not built yet: APlomDecalTrail::Update (it takes no time).
	virtual void UpdateDecalTrail(APlomEntity*) {}
	// Not built yet: APlomRibbonTrailComponent::Update, its restart at a point, its visible flag
	// and its drawing.
	virtual void UpdateRibbonTrail(APlomEntity*, TFLOAT) {}
	virtual void RestartRibbonTrail(APlomEntity*, const Varen::TVector4&) {}
	virtual void SetRibbonTrailVisible(APlomEntity*, TBOOL) {}
	virtual void RenderRibbonTrail(APlomEntity*) {}
	// Not built yet: APlomSoundComponent::Update and the spray sound.
	virtual void UpdateSound(APlomEntity*, TFLOAT) {}
	virtual void StartSpraySound(APlomEntity*) {}
	// Not built yet: APlomZJumpComponent::Update, its state and its level reset.
	virtual void UpdateZJump(APlomEntity*, TFLOAT) {}
	virtual TINT GetZJumpState(APlomEntity*) { return 0; }
	virtual void ResetZJump(APlomEntity*) {}
	// Not built yet: APlomNavRingComponent::Update and Reset.
	virtual void UpdateNavRing(APlomEntity*, TFLOAT) {}
	virtual void ResetNavRing(APlomEntity*) {}
	// Not built yet: the control reference of the hero's input step: its update and its reset.
	virtual void UpdateControlReference(APlomEntity*, TFLOAT) {}
	virtual void ResetControlReference(APlomEntity*) {}
	// Not built yet: the hero's size change (body and model follow m_iSize).
	virtual void ApplySizeChange(APlomEntity*) {}

	// The hero's colour (APlomColourComponent):
	// Not built yet: ALevelInformation's multiplayer-level test of the current level.
	virtual TBOOL IsMultiPlayerLevel() { return TFALSE; }
	// Not built yet: APlomHud, the main HUD scene: its ink element plays the timeline from
	// a_szStart to a_szEnd; nothing without the scene.
	virtual void PlayInkHudTimeline(const TCHAR* /*a_szStart*/, const TCHAR* /*a_szEnd*/) {}
	// Not built yet: the hero's colour listener (its colour operation), then
	// APlomZJumpComponent::OnColourChanged and APlomAnimationComponent::RequestColourFlash.
	virtual void OnColourChanged(APlomEntity*, TUINT /*a_uiColour*/) {}

private:
	static APlomNeighbours* ms_pInstalled;
};
