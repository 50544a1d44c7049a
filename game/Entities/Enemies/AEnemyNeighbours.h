#pragma once
// What the enemies ask of the subsystems built after them: the players and their heroes, the game
// status's combos, the running challenge, particle effects, decal materials, the heroes' Z-jump
// targets and the game's random numbers. One instance is installed at a time (tests install a
// recording one); the default answers as a program without a player manager: no players, no
// heroes, and every call does nothing. Each operation moves to its real owner once that exists.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

namespace Varen {
class TMaterial;
class TMatrix44;
class TParticleEffect;
} // namespace Varen

class ABaseEntity;
class AProjectile;

namespace TerrainTypes {
struct Instance;
}

// Boss stage triggers.
class ABuildingInstance;
class ACamera;

class AEnemyNeighbours
{
public:
	// Hero states and flag bits the enemies read.
	static constexpr TINT HEROSTATE_GrassBomb = 8;
	static constexpr TINT HEROSTATE_Dead = 11;
	static constexpr TUINT32 HEROFLAG_PhysicsSuspended = 0x80000;
	// No player: what the player manager answers for an entity that is no player's hero.
	static constexpr TINT NO_PLAYER = -1;

	AEnemyNeighbours() = default;
	virtual ~AEnemyNeighbours() = default;

	AEnemyNeighbours(const AEnemyNeighbours&) = delete;
	AEnemyNeighbours& operator=(const AEnemyNeighbours&) = delete;

	// The installed instance, or the default one.
	static AEnemyNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static AEnemyNeighbours* Install(AEnemyNeighbours* a_pNeighbours);

	// The players: APlayerManager::GetNumPlayers, GetPlayerPlom (null for a slot without a hero),
	// GetCurrentPlayerPlom and GetPlayerIndex (NO_PLAYER for an entity that is no hero). Without
	// the player manager the players are the heroes registered with the enemy manager, in the
	// order they were made, player 0 the current one (none without either manager).
	virtual TINT GetNumPlayers();
	virtual ABaseEntity* GetPlayerHero(TINT a_iPlayer);
	virtual ABaseEntity* GetCurrentPlayerHero();
	virtual TINT GetPlayerIndex(ABaseEntity* a_pEntity);

	// A hero's state, flag word and untouchable time; for an APlomEntity its own, else 0, 0, -1.
	virtual TINT GetHeroState(ABaseEntity* a_pHero);
	virtual TUINT32 GetHeroFlags(ABaseEntity* a_pHero);
	virtual TFLOAT GetHeroUntouchableTime(ABaseEntity* a_pHero);
	// A hero no enemy targets: dead, in a grass bomb, with its physics suspended or untouchable.
	TBOOL IsHeroUntargetable(ABaseEntity* a_pHero);
	// APlomEntity::GetSplatMaterial of the first player's hero; null without one.
	virtual Varen::TMaterial* GetSplatMaterial();
	// Each player's hero's APlomZJumpComponent::OnEntityRemoved.
	virtual void ForgetZJumpTarget(ABaseEntity* a_pEntity);

	// AGameStatus::LevelData's combos of a player, when the game status exists: GetComboState,
	// IncrementCombo, StartCombo (player, state) and AddComboScore (OnEnemyKilled: player,
	// position, points).
	virtual TINT GetComboState(TINT a_iPlayer);
	virtual void IncrementCombo(TINT a_iPlayer);
	virtual void StartCombo(TINT a_iPlayer, TINT a_iMode);
	virtual void AddComboScore(TINT a_iPlayer, const Varen::TVector4& a_rvPosition, TINT a_iPoints);
	// AChallengeManager::OnTargetDestroyed: a destroyed entity's id to the running challenge.
	virtual void OnEnemyDestroyed(TINT a_iEntityID);

	// TParticleEffectManager: the named effect started at a position; false when the effect is
	// not loaded (reported in the requester's name, TMissingAssets) or no effect instance is free.
	TBOOL PlayEffect(const TCHAR* a_szName, const Varen::TVector4& a_rvPosition, const TCHAR* a_szRequester = __builtin_FILE())
	{
		return PlayEffectFor(a_szName, a_rvPosition, a_szRequester);
	}
	// What PlayEffect does; the requester's default stays on the entry above, since a virtual's
	// default would follow the caller's static type.
	virtual TBOOL PlayEffectFor(const TCHAR* a_szName, const Varen::TVector4& a_rvPosition, const TCHAR* a_szRequester);

	// ARandom's TRandom::GetFloat: a uniform float in [0, 1); 0 without the game's generator.
	virtual TFLOAT GetRandomFloat();

	// ---- Melee soldiers ----
	// The ink bit of a paint colour index; the Z-jump state of a hero slamming down on a target.
	static constexpr TINT COLOUR_Ink = 0x10;
	static constexpr TINT ZJUMPSTATE_AttackSlam = 5;
	// A hero's paint colour (16 for any inked colour), Z-jump state and whether its body is in the
	// physics world; for an APlomEntity its own, else 0, -1 and false.
	virtual TINT GetHeroColour(ABaseEntity* a_pHero);
	virtual TINT GetHeroZJumpState(ABaseEntity* a_pHero);
	virtual TBOOL IsHeroBodyInWorld(ABaseEntity* a_pHero);
	// APlomEntity::SpendPaint: the points still missing; everything for an entity that is no hero.
	virtual TUINT32 SpendHeroPaint(ABaseEntity* a_pHero, TUINT32 a_uiPoints, TBOOL a_bHarm);
	// ASoundInterface::PlayEvent3D of a sound of a group at a point (mode 0), a miss reported in
	// the requester's name.
	void PlaySound3D(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition,
	                 const TCHAR* a_szRequester = __builtin_FILE())
	{
		PlaySound3DFor(a_iGroup, a_iSound, a_rvPosition, a_szRequester);
	}
	virtual void PlaySound3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition, const TCHAR* a_szRequester);
	// APositionalSoundManager::AddEntitySound and RemoveSound (entity, group, sound).
	virtual void AddEntitySound(ABaseEntity* a_pEntity, TINT a_iGroup, TINT a_iSound);
	virtual void RemoveEntitySound(ABaseEntity* a_pEntity, TINT a_iGroup, TINT a_iSound);
	// AGameStatus::GetScoringProperties, its 32-bit integer a_iIndex; 0 without the record.
	virtual TINT GetScoringInt(TINT a_iIndex);
	// The manual overlay of an enemy's pose controller (AEntityPoseController::PlayManualOverlay
	// (name, blend-in, weight, speed), SetManualOverlayWeight, StopManualOverlay (blend-out));
	// nothing for an entity without one.
	virtual void PlayOverlay(ABaseEntity* a_pEntity, const TCHAR* a_szName, TFLOAT a_fBlendIn, TFLOAT a_fWeight, TFLOAT a_fSpeed);
	virtual void SetOverlayWeight(ABaseEntity* a_pEntity, TFLOAT a_fWeight);
	virtual void StopOverlay(ABaseEntity* a_pEntity, TFLOAT a_fBlendOut);
	// ---- End of the melee soldiers ----

	// ---- Squads and placed wrappers ----
	// AGameStatus, the level properties' m_sprintLevel.
	virtual TBOOL IsSprintLevel();
	// AChallengeManager::GetActiveChallenge (an uber challenge's current sub-challenge in its
	// place): its AChallenge::GetType (-1 without a running challenge), and whether it is a combat
	// challenge that lists the placed entity (ACombatChallenge::IsTarget).
	virtual TINT GetCurrentChallengeType();
	virtual TBOOL IsCurrentChallengeTarget(ABaseEntity* a_pEntity);
	// APickupManager::SpawnPickupNearPlayer.
	virtual void SpawnPickupNearPlayer(TINT a_ePoolType, TINT a_iPlayer);
	// The level terrain's instances: their count (0 without terrain), an instance's flag word (0
	// outside the count), and whether its model instance has a collision instance none of whose
	// bodies of the kinds in a_uiBodyKinds is active (a body is active with a collision layer and
	// without the disable bit 0x1000 of its filter word).
	virtual TINT GetNumTerrainInstances();
	virtual TUINT32 GetTerrainInstanceFlags(TINT a_iInstance);
	virtual TBOOL IsTerrainInstanceClear(TINT a_iInstance, TUINT32 a_uiBodyKinds);
	// Whether that collision instance has an active body of the kinds; false without one.
	virtual TBOOL HasActiveTerrainBody(TINT a_iInstance, TUINT32 a_uiBodyKinds);
	static constexpr TUINT32 BODY_LAYER_MASK = 0xFFF;
	static constexpr TUINT32 BODY_DISABLED = 0x1000;
	// ---- End of the squads and placed wrappers ----

	// ---- Street spawners and enemy triggers ----
	// Whether a player entity is the hero (an APlomEntity).
	virtual TBOOL IsHero(ABaseEntity* a_pEntity);
	// ---- End of the street spawners and enemy triggers ----

	// ---- Grapplers and leech bots ----
	// A hero's body: its matrix (rotation and position), its linear velocity, read and set; for
	// an APlomEntity its own, else the entity's transform and no velocity.
	virtual void GetHeroBodyMatrix(ABaseEntity* a_pHero, Varen::TMatrix44& a_rOut);
	virtual Varen::TVector4 GetHeroBodyVelocity(ABaseEntity* a_pHero);
	virtual void SetHeroBodyVelocity(ABaseEntity* a_pHero, const Varen::TVector4& a_rvVelocity);
	// APlomEntity::AttachLeechbot and DetachLeechbot, and the most grapplers the hero carried at
	// once since it last carried none.
	virtual void OnLeechbotAttached(ABaseEntity* a_pHero);
	virtual void OnLeechbotDetached(ABaseEntity* a_pHero);
	virtual TINT GetMaxLeechbotsAttached(ABaseEntity* a_pHero);
	// A hero's paint points; 0 for an entity that is no hero.
	virtual TUINT32 GetHeroPoints(ABaseEntity* a_pHero);
	// The hero's paint mixed with a colour (16 inks it: APlomEntity::AbsorbPaint), its colour set
	// outright (APlomColourComponent::SetColour), and 10 paint points more (at most 100).
	virtual void MixHeroColour(ABaseEntity* a_pHero, TINT a_iColour);
	virtual void SetHeroColourOutright(ABaseEntity* a_pHero, TINT a_iColour);
	virtual void RefillHeroPaint(ABaseEntity* a_pHero);
	// The colour the hero started with and its multiplayer colour (APlomColourComponent).
	virtual TINT GetHeroStartColour(ABaseEntity* a_pHero);
	virtual TINT GetHeroMPColour(ABaseEntity* a_pHero);
	virtual TBOOL IsEvilHero(ABaseEntity* a_pHero);
	// The one-second reaction window of the hero's animation component
	// (APlomAnimationComponent::RequestPaintReactAnim).
	virtual void StartHeroReactionTimer(ABaseEntity* a_pHero);
	// AGameStatus::GetMultiPlayerGameType (-1 outside multiplayer or without a game status).
	virtual TINT GetMultiPlayerGameType();
	// The player whose hero carries the colour in game type 1 becomes the game status's colour
	// holder (AGameStatus::OnPlayerTagged of its hero); nothing without a game status or hero.
	virtual void SetColourHolder(TINT a_iPlayer);
	// The hero of the player whose camera renders the viewport being drawn (APlayerManager over
	// AXYZViewportManager); null outside a viewport's drawing.
	virtual ABaseEntity* GetViewportHero();
	// ASoundInterface::PlayEvent, not positional, a miss reported in the requester's name.
	void PlaySound(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester = __builtin_FILE())
	{
		PlaySoundFor(a_iGroup, a_iSound, a_szRequester);
	}
	virtual void PlaySoundFor(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester);
	// An effect started at a position; false when none is free or the effect is null.
	virtual TBOOL PlayEffectInstance(Varen::TParticleEffect* a_pEffect, const Varen::TVector4& a_rvPosition);
	// ---- End of the grapplers and leech bots ----
	// ---- Projectiles and turrets ----
	// APositionalSoundManager::AddProjectileSound and RemoveSound of a sound of a group that
	// follows a projectile.
	virtual void AddProjectileSound(const AProjectile* a_pProjectile, TINT a_iGroup, TINT a_iSound);
	virtual void RemoveProjectileSound(const AProjectile* a_pProjectile, TINT a_iGroup, TINT a_iSound);
	// The instances a splash reaches: those of the current region's terrain cell holding the
	// centre and of its related cells whose bounds the sphere meets, through each cell's instance
	// box tree walked in sphere mode. Nothing without a terrain or outside every cell.
	typedef void (*t_InstanceCallback)(TerrainTypes::Instance* a_pInstance, void* a_pUserData);
	virtual void ForEachInstanceInSphere(const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius, t_InstanceCallback a_fnCallback,
	                                     void* a_pUserData);
	// ACameraManager's shake of a type at a point.
	virtual void StartCameraShake(TINT a_iType, const Varen::TVector4& a_rvPosition);
	// A hero's size index (APlomEntity::GetPlomSize) and body centre; 0 and the entity's
	// position for an entity that is no hero.
	virtual TINT GetHeroSize(ABaseEntity* a_pHero);
	virtual Varen::TVector4 GetHeroBodyPosition(ABaseEntity* a_pHero);
	// APlomEntity::AddTargettingTurret and RemoveTargettingTurret; nothing for another entity.
	virtual void AddTargettingTurret(ABaseEntity* a_pHero);
	virtual void RemoveTargettingTurret(ABaseEntity* a_pHero);
	// APositionalSoundManager::SetSoundPitch of an entity's positional sound.
	virtual void SetEntitySoundPitch(ABaseEntity* a_pEntity, TINT a_iGroup, TINT a_iSound, TFLOAT a_fPitch);
	// The main HUD's reticle fire.
	virtual void PlayTargetFire();
	// ---- End of the projectiles and turrets ----
	// ---- Vehicles ----
	// AChallengeManager::OnCarPainted: a painted car's id to the running challenge.
	virtual void OnVehiclePainted(TINT a_iEntityID);
	// AVibrationManager::Rumble of a player's pad.
	virtual void Rumble(TINT a_iPlayer, TINT a_iType);
	// AGameStatus::AddBonusPoints of a player at a point.
	virtual void AddScore(TINT a_iPlayer, TINT a_iPoints, const Varen::TVector4& a_rvPosition);
	// AGameStatus's level mode (Mode_FreePaint) and its one-time car award (GiveCarAward).
	virtual TBOOL IsFreePaintMode();
	virtual void GiveBlimpAward();
	// The hero's full paint, its rainbow power-up (APlomEntity::StartRainbow); nothing for another
	// entity.
	virtual void GrantFullPaint(ABaseEntity* a_pHero);
	// ATankSpawner::OnTankDestroyed of the spawner (an ATankSpawner) that owns a destroyed tank;
	// nothing without one.
	virtual void OnTankDestroyed(void* a_pSpawner, ABaseEntity* a_pTank);
	// ---- End of the vehicles ----
	// ---- Boss stage triggers ----
	// AGameStatus's glint projections: a free slot (-1 when none is free) and a slot back to the
	// free list; a building given a slot (its glint index) and losing it (the old slot or -1);
	// its sweep with the frame time, and its aim from the camera in a colour of the colour table.
	virtual TINT PopFreeProjection();
	virtual void PushFreeProjection(TINT a_iSlot);
	virtual void AttachGlint(ABuildingInstance* a_pBuilding, TINT a_iSlot);
	virtual TINT DetachGlint(ABuildingInstance* a_pBuilding);
	virtual void AnimateGlint(ABuildingInstance* a_pBuilding, TFLOAT a_fDeltaTime);
	virtual void UpdateGlint(ABuildingInstance* a_pBuilding, ACamera* a_pCamera, TINT a_iColour);
	// AJellyShader::IsBuildingInTransition; false without the shader.
	virtual TBOOL IsBuildingInTransition(ABuildingInstance* a_pBuilding);
	// ACameraManager's current camera; null without one.
	virtual ACamera* GetCurrentCamera();
	// ---- End of the boss stage triggers ----
	// ---- The boss ----
	// The hero's current Z-jump target when it is an entity (target type 0); null otherwise.
	virtual ABaseEntity* GetHeroZJumpTarget(ABaseEntity* a_pHero);
	// APlomEntity::SuspendPhysics of a hero.
	virtual void SuspendHeroPhysics(ABaseEntity* a_pHero, TBOOL a_bSuspend);
	// APlomEntity::EnterBoss: the hero holds on to the boss in its boss state.
	virtual void EnterHeroBossState(ABaseEntity* a_pHero, ABaseEntity* a_pBoss);
	// APlomEntity::ZeroVelocities: the hero's body stops moving and turning.
	virtual void StopHeroBody(ABaseEntity* a_pHero);
	// Whether an entity is a liquid prop besides the pools (APropWater); tests stand one in.
	virtual TBOOL IsLiquidProp(ABaseEntity*) { return TFALSE; }
	// AGameStatus's level data: the level timer's pause flag.
	virtual void SetLevelTimerPaused(TBOOL a_bPaused);
	// AGameStatus::GetGrassBomb: the level's boss-completion grass bomb made available (nothing
	// without one).
	virtual void ReleaseBossGrassBomb();
	// AGameStatus's glint pool refilled (every glint slot free) and emptied.
	virtual void ResetFreeProjections();
	virtual void ClearFreeProjections();
	// AMusicManager::SetBossLevel; nothing without the music.
	virtual void SetMusicBossLevel(TINT a_iRound);
	// APlayerManager::PlayBossCamera for player 0 at a transform: "Death" the death shot, any other
	// name the intro; nothing without the manager.
	virtual void StartScriptedCamera(const TCHAR* a_szName, const Varen::TMatrix44& a_rTransform);
	// ---- End of the boss ----
	// ---- Paint bots ----
	// APlomEntity::AddPaintPoints: a hero's paint points raised by a_uiPoints (at most 100).
	virtual void AddHeroPaint(ABaseEntity* a_pHero, TUINT32 a_uiPoints);
	// ---- End of the paint bots ----
	// ---- The boss's aim, life marker, skin tint and camera hint ----
	// ARenderer::WorldToGUI in the current viewport; the point stays as it is without a renderer.
	virtual void WorldToGUI(Varen::TVector4& a_rvPoint);
	// The HUD's scenes and elements, as opaque handles. A scene of a registered scene resource
	// (TXUIResource::FindResource, TXUIResource::CreateScene, not persistent, not on the canvas):
	// null while the resource is not loaded or lacks the scene, which is reported in the
	// requester's name (TMissingAssets).
	void* CreateXUIScene(const TCHAR* a_szResource, const TCHAR* a_szScene, const TCHAR* a_szRequester = __builtin_FILE())
	{
		return CreateXUISceneFor(a_szResource, a_szScene, a_szRequester);
	}
	// What CreateXUIScene does; the requester's default stays on the entry above, since a
	// virtual's default would follow the caller's static type.
	virtual void* CreateXUISceneFor(const TCHAR* a_szResource, const TCHAR* a_szScene, const TCHAR* a_szRequester);
	// The elements are TXUIElements (null does nothing): the descendant of a scene by name
	// (TXUIElement::FindChildElement; null when missing), visibility, width and height (0 for
	// none), position.
	virtual void* FindXUIElement(void* a_pScene, const TCHAR* a_szName);
	// The element is a TXUIFigure (false for null).
	virtual TBOOL IsXUIFigure(void* a_pElement);
	virtual void SetXUIVisible(void* a_pElement, TBOOL a_bVisible);
	virtual void GetXUISize(void* a_pElement, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight);
	virtual void SetXUIPosition(void* a_pElement, TFLOAT a_fX, TFLOAT a_fY);
	// The text presenters below a scene (TXUIScene::SetPresenters, data index 0) bound to a text
	// buffer, which they show as it changes; null does nothing.
	virtual void BindXUIText(void* a_pScene, const TWCHAR* a_pwszText);
	// The scene's TXUITimelineControl (null does nothing): stopped, the time of a named frame (0
	// when the scene has no such frame), posed at a time without wrap.
	virtual void StopXUITimeline(void* a_pScene);
	virtual TFLOAT GetXUINamedFrameTime(void* a_pScene, const TCHAR* a_szFrame);
	virtual void SetXUITimelineTime(void* a_pScene, TFLOAT a_fTime);
	// TXUIFigure::SetFillColour (0xAARRGGBB); null does nothing.
	virtual void SetXUIFillColour(void* a_pFigure, TUINT32 a_uiColour);
	// Deletes a scene CreateXUIScene made (null does nothing): its figures leave the shape cache.
	virtual void DestroyXUIScene(void* a_pScene);
	// ---- End of the boss's aim, life marker, skin tint and camera hint ----

private:
	static AEnemyNeighbours* ms_pInstalled;
};
