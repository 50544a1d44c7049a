#pragma once
// What the hero asks of the subsystems built after it: the level's start size, the game status
// and its multiplayer game type, the players, cameras and HUD, the enemies, the props that hold
// the hero, and the hero's own animation and navigation ring components.
// The hero calls its Z-jump component directly. One instance is installed at a time (tests install a
// recording one); the default answers as a single-player program without those subsystems:
// every call does nothing and every question has a neutral answer. Each operation moves to its
// real owner once that exists.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/TParticleSystem/TParticleEffectHandle.h"
#include "game/Entities/AZJumpData.h"

class ABaseEntity;
class ABuildingInstance;
class ACamera;
class APlomEntity;
class APropTriggerLevelComplete;

namespace Varen {
class T2GUIRectangle;
class TClass;
class TParticleEffect;
class TPhysicsObjectContainer;
class TViewport;
class TXUIElement;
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

	// The hero's start size from the current level's record (ACurrentLevelInformation), within
	// the sizes a hero grows through; 0 without a level.
	virtual TINT GetLevelStartSize();
	// AGameStatus: the multiplayer game type (GAMETYPE_MP_NONE in single player or without a game
	// status), and whether the game status exists (the game always has one).
	virtual TINT GetMultiPlayerGameType();
	virtual TBOOL HasGameStatus() { return TTRUE; }
	// The game status's level intro: the start gate's sequence, started by a respawn.
	virtual void StartLevelIntro(APlomEntity*);
	// APlayerManager's player count and a hero's player index (-1 for none); without the manager
	// one player whose index is 0.
	virtual TINT GetNumPlayers();
	virtual TINT GetPlayerIndex(APlomEntity* a_pPlom);
	// APlayerManager::PlayRespawnCamera for the hero's player (the facing a quaternion's x, y, z,
	// w); nothing without the manager.
	virtual void StartRespawnCamera(APlomEntity* a_pPlom, const Varen::TVector4& a_rvTarget,
	                                const Varen::TVector4& a_rqFacing, TBOOL a_bCameraFlag, TFLOAT a_fTimeA,
	                                TFLOAT a_fTimeB);
	// A point of the level's point data (AGameStatus::GetPointDataFunction) and its flags: of a
	// player's respawn type (9 to 12) the enabled one farthest from a_rvNear (of that type or of
	// any player's), of another type the first; false when there is none.
	virtual TBOOL GetLevelPoint(TINT a_iType, const Varen::TVector4& a_rvNear, Varen::TVector4& a_rvOut,
	                            TUINT32& a_ruiFlags);
	// The player's follow camera (APlayerManager::GetPlomCamera) placed at once behind the hero;
	// the player's current camera (APlayerManager::GetCurrentCamera); ACameraManager's current
	// camera (the debug free camera has type 3). Null for none.
	virtual void CutCamera(APlomEntity* a_pPlom);
	// AJellyShader::FinishAll: every building's colour change ends at once.
	virtual void FinishBuildingTransitions();
	virtual ACamera* GetPlayerCamera(APlomEntity* a_pPlom);
	virtual ACamera* GetManagerCamera();
	// The lives HUD of the hero's player record (APlomLifeHud): pending, and leaving it; false
	// and nothing without one.
	virtual TBOOL IsLifePending(APlomEntity* a_pPlom);
	virtual void SetLifePending(APlomEntity* a_pPlom, TBOOL a_bPending);
	// ATerrain2Interface::IsPosReady of the point alone: false while the terrain cell holding it
	// waits for its collision; true without a terrain or outside every cell.
	virtual TBOOL IsInLoadedWorld(const Varen::TVector4& a_rvPosition);
	// AEnemyManager::AddTarget: the enemies learn of a hero. ALeechBot2::AddHeroCapsule: the part
	// of the body of grappler a_iIndex of those attached, added to a compound body.
	virtual void RegisterHero(APlomEntity* a_pHero);
	// AEnemyManager::RemoveTarget: a hero destroyed before the level ends leaves the enemies.
	virtual void UnregisterHero(APlomEntity* a_pHero);
	virtual void AddGrapplerPart(APlomEntity* a_pHero, Varen::TPhysicsObjectContainer* a_pBody, TINT a_iIndex);
	// APropWindCannon::OnPlomMoved of the cannon holding the hero.
	virtual void OnLauncherHeroPositionSet(void* a_pLauncher, APlomEntity* a_pHero);
	// The hero's paint meter on respawn: reset, then "Normal" or "EvilPlom" with the points and colour.
	virtual void PlayHudRespawn(APlomEntity* a_pHero, TBOOL a_bEvil, TUINT32 a_uiPoints, TUINT32 a_uiARGB);

	// APlomAnimationComponent::SetState of the hero's component (nothing without one).
	virtual void SetAnimState(APlomEntity* a_pPlom, TINT a_iState);
	// The hero's APlomRibbonTrailComponent (nothing without one): Update, its restart at a point
	// (ResetPath there, then ResetTrail), its visible flag and its drawing.
	virtual void UpdateRibbonTrail(APlomEntity* a_pPlom, TFLOAT a_fDeltaTime);
	virtual void RestartRibbonTrail(APlomEntity* a_pPlom, const Varen::TVector4& a_rvPosition);
	virtual void SetRibbonTrailVisible(APlomEntity* a_pPlom, TBOOL a_bVisible);
	virtual void RenderRibbonTrail(APlomEntity* a_pPlom);
	// The hero's APlomSoundComponent: its update and the spray sound.
	virtual void UpdateSound(APlomEntity* a_pPlom, TFLOAT a_fDeltaTime);
	virtual void StartSpraySound(APlomEntity* a_pPlom);

	// The hero's colour (APlomColourComponent):
	// The current level is a multiplayer one (AGameStatus's level data; false without it).
	virtual TBOOL IsMultiPlayerLevel();
	// The main HUD's ink overlay plays the timeline from a_szStart to a_szEnd; nothing without
	// the HUD or its overlay.
	virtual void PlayInkHudTimeline(const TCHAR* a_szStart, const TCHAR* a_szEnd);
	// The hero's ammo HUD (APlomAmmoHud::SetColour, ink over a colour as ink), told of a colour
	// change before the Z-jump marker's colours are refreshed and the animation component flashes.
	virtual void OnColourChanged(APlomEntity* a_pHero, TUINT a_uiColour);

	// States, paint and messages:
	// Sounds of the hero's sound component.
	enum HEROSOUND : TINT
	{
		HEROSOUND_OutOfPaint,
		HEROSOUND_HotPlateStart,
		HEROSOUND_HotPlateStop,
		HEROSOUND_ShakerLoop,
		HEROSOUND_Rainbow,
		HEROSOUND_RainbowStop,
		HEROSOUND_ShieldHit,
		HEROSOUND_Death,
		HEROSOUND_FirstHit,
		HEROSOUND_LandmarkTouch,
	};
	// Timelines of the hero's HUD panel.
	enum HUDTIMELINE : TINT
	{
		HUDTIMELINE_Sooty,
		HUDTIMELINE_Inkbot,
		HUDTIMELINE_Water,
		HUDTIMELINE_EvilPlom,
		HUDTIMELINE_LandmarkExit,
	};
	// The hero's APlomSoundComponent: told the state and the colour; its sounds and loops.
	// Not built yet: the sounds of a shield hit and of the first hit; APlomSoundComponent has no
	// operation that plays them.
	virtual void SetSoundState(APlomEntity* a_pPlom, TINT a_eState);
	virtual void SetSoundColour(APlomEntity* a_pPlom, TINT a_iColour);
	virtual void PlayHeroSound(APlomEntity* a_pPlom, HEROSOUND a_eSound);
	// The hero's APlomAnimationComponent: its current state (STATE_BALL without one).
	virtual TINT GetAnimState(APlomEntity* a_pPlom);
	// An instance of the hero's effect template of that name (APlomEntity::LoadEffects), placed
	// at a point with a uniform scale; null without the particle system, the template or a free
	// instance.
	virtual Varen::TParticleEffectHandle StartEffect(APlomEntity*, const TCHAR* a_szName,
	                                                 const Varen::TVector4& a_rvPosition, TFLOAT a_fScale);
	// ACameraManager's camera shakes (an id, -1 when none starts) for this hero's player's cameras
	// or every player's, stopping one, and the fade-in of the player's viewport over 1 s from its
	// alpha when that is above 0 (two or more players). Without the camera manager every shake is
	// id 0, so that the hero's hot-plate shake is held exactly while on the hot plate.
	virtual TINT StartCameraShake(APlomEntity* a_pPlom, TINT a_iType, const Varen::TVector4& a_rvPosition,
	                              TFLOAT a_fStrength, TBOOL a_bAllPlayers);
	virtual void StopCameraShake(TINT a_iID);
	virtual void FadeInViewport(APlomEntity* a_pPlom);
	// APropWindCannon: the exact class test, the hero drawn in but not yet at the mouth
	// (OnPlomOutside) and the mouth, its lid's translation.
	virtual TBOOL IsWindCannon(ABaseEntity* a_pEntity);
	virtual void OnLauncherHeroMoving(void* a_pLauncher);
	virtual Varen::TVector4 GetLauncherMouth(void* a_pLauncher);
	// AEnemyGrappler::ReleasePlayer: the hero releases the grapplers on it (none without any).
	virtual void ReleaseGrapplers(APlomEntity* a_pHero);
	// The hero's paint meter: a timeline of the panel (the landmark exit plays on its landmark
	// gauge), its colour, the landmark or boss gauge (ARGB, coats left, coats in all).
	virtual void PlayHud(APlomEntity* a_pHero, HUDTIMELINE a_eTimeline);
	virtual void SetHudColour(APlomEntity* a_pHero, TUINT32 a_uiARGB);
	virtual void ShowLandmarkPanel(APlomEntity* a_pHero, TUINT32 a_uiARGB, TINT a_iCount, TINT a_iValue);
	// The main HUD's screen paint splats shown or hidden (nothing without the HUD).
	virtual void ShowPaintSplats(APlomEntity* a_pPlom, TBOOL a_bShow);
	// The main HUD's swing prompt ("SwingRemote", control 205 of "hud.xur"; null without the HUD
	// or the control). Shown: its visual's "Drum" picture for a drum (else "swing_pc"),
	// "lumrinswing" hidden, the message (copied) as its "Message" text, "Display" played to
	// "EndDisplay"; hidden: "Hide" played to "EndHide". Nothing without the prompt.
	virtual Varen::TXUIElement* GetSwingPrompt();
	virtual void ShowSwingPrompt(APlomEntity* a_pHero, TBOOL a_bDrum, const TWCHAR* a_szMessage);
	virtual void HideSwingPrompt(APlomEntity* a_pHero);
	// The HUD keeps no mode word that anything reads: nothing to set.
	virtual void SetHudMode(APlomEntity*, TINT /*a_iMode*/) {}
	// T2Locale's string of an id (null without a locale or such a string).
	virtual const TWCHAR* GetLocaleString(TINT a_iId);
	// APropTriggerHelp: a help message in the HUD's help box (locale string, seconds) and the
	// tutorial help of a type. Not built yet: whether the game status suppresses help; AGameStatus
	// keeps no such flag.
	virtual void ShowHelp(APlomEntity* a_pPlom, TINT a_iTextId, TFLOAT a_fSeconds);
	virtual void ShowTutorialHelp(APlomEntity* a_pPlom, TINT a_iType);
	virtual TBOOL IsHelpSuppressed() { return TFALSE; }
	// The landmark the hero docks at (an ALandmarkInstance): a trigger's matrix, its required
	// colour (-1 for none), the trigger count and a trigger's counter.
	virtual Varen::TMatrix44 GetLandmarkTriggerMatrix(void* a_pLandmark, TINT a_iTrigger);
	virtual TINT GetLandmarkTriggerColour(void* a_pLandmark, TINT a_iTrigger);
	virtual TINT GetLandmarkTriggerCount(void* a_pLandmark);
	virtual TINT GetLandmarkTriggerValue(void* a_pLandmark, TINT a_iTrigger);
	// The boss's (an ABoss) two counts for the HUD panel: its remaining and its total hits.
	virtual void GetBossCounts(void* a_pBoss, TINT& a_riFirst, TINT& a_riSecond);
	// ABuildingManager's landmark flag (nothing without the manager).
	virtual void SetLandmarkFlag(TBOOL a_bSet);
	// AVibrationManager::Rumble of the hero's player with the pattern; nothing for no player.
	virtual void Rumble(APlomEntity* a_pPlom, TINT a_iPattern);
	// APlayerManager::AreAllPlomsUnpainted; false without the manager.
	virtual TBOOL AreAllPlomsUncoloured();
	// AGameStatus's hit (scorer, victim: the knock-out) and tag records of two players (nothing for
	// a hero of no player or without a game status).
	virtual void RecordHit(TINT a_iScorer, TINT a_iVictim);
	virtual void RecordTag(TINT a_iScorer, TINT a_iVictim);
	// AGameStatus::OnPlayerTimedOut of a player (nothing for -1).
	virtual void RecordTimeOut(TINT a_iPlayer);
	// The player record's lives (APlayerManager::PlomData): losing one (quietly, never below 0)
	// returns those left (1 without a record); read (0 without one); set and shown.
	virtual TINT LoseLife(APlomEntity* a_pPlom);
	virtual TINT GetLives(APlomEntity* a_pPlom);
	virtual void SetLives(APlomEntity* a_pPlom, TINT a_iLives);
	// ASoundInterface::PlayEvent3D of a sound of a group at a point, a miss reported in the
	// requester's name.
	void PlaySoundEvent3D(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition,
	                      const TCHAR* a_szRequester = __builtin_FILE())
	{
		PlaySoundEvent3DFor(a_iGroup, a_iSound, a_rvPosition, a_szRequester);
	}
	virtual void PlaySoundEvent3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition,
	                                 const TCHAR* a_szRequester);
	// A death ends every projectile in flight (AProjectileManager::DestroyAllProjectiles), then
	// AChallengeManager hears of it.
	virtual void OnHeroDied(APlomEntity* a_pHero);
	// The paint-vision overlay (APlomVisionHud) popped when it is the active scene.
	virtual void ClosePlomVision(APlomEntity* a_pPlom);
	// The level data's pause flag (the level timer stands still).
	virtual TBOOL IsLevelPaused();
	// An instance of an attacker's effect at a point (nothing without the particle system or a
	// free instance).
	virtual void StartAttackEffect(Varen::TParticleEffect* a_pEffect, const Varen::TVector4& a_rvPosition);

	// Hazards and special states:
	enum HAZARDSOUND : TINT
	{
		HAZARDSOUND_SpikeLoopsStart,
		HAZARDSOUND_SpikeLoopsStop,
		HAZARDSOUND_SpikeHurt,
		HAZARDSOUND_SpikeTouch,
		HAZARDSOUND_ElectrocutionStart,
		HAZARDSOUND_ElectrocutionStop,
		HAZARDSOUND_ShakerLoopStop,
	};
	// The hero's APlomSoundComponent: the spike sounds (a hurting contact is the hit, any other
	// the bounce), the electrocution sounds and the shaker loop's stop.
	virtual void PlayHazardSound(APlomEntity* a_pPlom, HAZARDSOUND a_eSound);
	// ---- Hazards ----
	// The APropHazard that owns a body (owner kind 2), null for none; whether it is a hot plate;
	// its up axis (minus its transform's second row, w = 1).
	virtual void* GetHazardOfBody(Varen::TPhysicsObjectContainer* a_pBody);
	virtual TBOOL IsHotPlateHazard(void* a_pHazard);
	virtual Varen::TVector4 GetHazardUp(void* a_pHazard);
	// The life lost to a hazard flying away: a hazard point of the hazard
	// (APropHazard::TakeHazardPoint), a life pickup (APickupManager::SpawnPickup, type 4, lifetime
	// the value) launched from a_rvAt to the point, which its collect callback releases
	// (ASpawnPointPool::ReleasePointCallback), and listed as the hero's lost life. False when no
	// pickup was had (a point taken is released at once).
	virtual TBOOL SpawnLostLife(APlomEntity* a_pPlom, void* a_pHazard, const Varen::TVector4& a_rvAt, TFLOAT a_fValue);
	// The hot plate's drained pickup: as SpawnLostLife with a 30-second time bonus (type 1) whose
	// lifetime is the value. False when the plate has no free hazard point; true when it had one,
	// whether or not a pickup could be spawned (else the point is released at once).
	virtual TBOOL ThrowHotPlatePickup(APlomEntity* a_pPlom, void* a_pHazard, const Varen::TVector4& a_rvAt, TFLOAT a_fValue);
	// AGameStatus: whether the level data's paint value (its time left, which the drained time
	// bonuses carry away) is above 0, the amount a drained pickup takes from it, and the floating
	// text of the loss (locale string 27 with the negative amount, AGameStatus::ShowHudMessage
	// type 2).
	virtual TBOOL HasLevelPaintLeft();
	virtual void SpendLevelPaint(APlomEntity* a_pPlom, TFLOAT a_fAmount);
	// ---- End of hazards ----
	// The hero's paint meter plays "Zapped" to "EndZapped" (true) or "Normal" to "EndNormal"
	// (false). Leaving a landmark, the meter's landmark gauge plays its exit once the HUD is idle
	// (APlomSizeHud::RequestExitLandmark).
	virtual void PlayHudZapped(APlomEntity* a_pHero, TBOOL a_bZapped);
	virtual void RefreshHudSize(APlomEntity* a_pHero);
	// The boss (an ABoss): its exit position (ABoss::GetReleasePosition: the eye bone plus its
	// facing times the distance + 5), and the end of its painting (ABoss::OnHeroReleased).
	virtual Varen::TVector4 GetBossExitPosition(void* a_pBoss, TFLOAT a_fDistance);
	virtual void EndBossPainting(void* a_pBoss, TBOOL a_bBeaten);
	// The boss's remaining hits (its life; 0 without a boss), one hit taken off, and the point
	// its hits splat at (ABoss::GetEyePosition).
	virtual TINT GetBossHits(void* a_pBoss);
	virtual void HitBoss(void* a_pBoss);
	virtual Varen::TVector4 GetBossSplatPoint(void* a_pBoss);
	// The level data's flag set while a boss or landmark is painted (the level timer's pause).
	virtual void ClearPaintingLevelFlag();
	// The landmark's exit path of a trigger (start, target); false when it has none.
	virtual TBOOL GetLandmarkExitPath(void* a_pLandmark, TINT a_iTrigger, Varen::TVector4& a_rvStart,
	                                  Varen::TVector4& a_rvTarget);
	// The landmark's flag word (0 without one); the end of its painting, which suspends its
	// triggers' collision while the hero leaves.
	virtual TUINT32 GetLandmarkFlags(void* a_pLandmark);
	virtual void EndLandmarkPainting(void* a_pLandmark, TINT a_iTrigger, TBOOL a_bComplete);
	// GetPlayerViewport and ShowLifeLostScreen: with the state physics' below.

	// Motion (jump arcs, Z-jump flights, player attacks, size change):
	// Whether the entity is exactly an APropSwitchPressure (a derived class is not).
	virtual TBOOL IsPressureSwitch(ABaseEntity* a_pEntity);
	// The hero's APlomSoundComponent: the jump sound, which a Z-jump launch plays as well, and the
	// size sounds.
	virtual void PlayJumpSound(APlomEntity* a_pPlom);
	virtual void PlaySizeSound(APlomEntity* a_pPlom, TBOOL a_bUp);
	// The hero's paint meter plays "SizeChanging" to "EndSizeChanging".
	virtual void PlaySizeChangeHud(APlomEntity* a_pHero);


	// Liquids, force fields and state physics:
	// AGameStatus's level timer: seconds left and the level's total seconds (0 without a game
	// status).
	virtual TFLOAT GetLevelTimeLeft();
	virtual TFLOAT GetLevelTotalTime();
	// APlomSoundComponent::PlayImpactSound: the splash by the hero's size.
	virtual void PlaySplash(APlomEntity* a_pPlom);
	// Whether the hero's APlomAnimationComponent is in its STATE_LEVEL_EXIT.
	virtual TBOOL IsAnimLevelExit(APlomEntity* a_pPlom);
	// The tinted "Plom_InkCloudUnderwater" of a colour (1 .. 16) at a point
	// (APlomEntity::GetTintedEffect, the first table); a_szName names that effect.
	virtual void StartTintedEffect(APlomEntity* a_pPlom, const TCHAR* a_szName, TINT a_iColour,
	                               const Varen::TVector4& a_rvPosition);
	// The hero's APlomAnimationComponent: entering its pain state, whether it is in it, and
	// OnHeroStateEvent.
	virtual void RequestPainAnim(APlomEntity* a_pPlom);
	virtual TBOOL IsAnimPain(APlomEntity* a_pPlom);
	virtual void OnAnimHeroStateEvent(APlomEntity* a_pPlom);
	// The hero's paint meter shows the points, and its landmark gauge the painting progress in
	// percent.
	virtual void SetHudPaintAmount(APlomEntity* a_pHero, TUINT32 a_uiPoints);
	virtual void SetHudProgress(APlomEntity* a_pHero, TINT a_iPercent);
	// APlomSoundComponent::ShakerLoopOn and ShakerLoopOff: the shaker layer while the player swings
	// or rests.
	virtual void StartSwingSound(APlomEntity* a_pPlom);
	virtual void StopSwingSound(APlomEntity* a_pPlom);
	// The landmark (an ALandmarkInstance) taking one splat at a trigger from the hero
	// (ALandmarkInstance::OnTriggerPainted), and whether it still has triggers not painted.
	virtual void SplatLandmark(void* a_pLandmark, TINT a_iTrigger, APlomEntity* a_pPlom);
	virtual TBOOL LandmarkHasUnpaintedTriggers(void* a_pLandmark);
	// The viewport of the player's current camera (-1 for none), whether it fades out, and its
	// fade-out over a time (AGameStateController's fades).
	virtual TINT GetPlayerViewport(APlomEntity* a_pPlom);
	virtual TBOOL IsViewportFadingOut(TINT a_iViewport);
	virtual void FadeOutViewport(TINT a_iViewport, TFLOAT a_fTime);
	// Whether a dead multiplayer hero may come back: the terrain's current cell ready and no cell
	// loading (true without a terrain), and the UI changing no scene.
	virtual TBOOL IsRespawnReady(APlomEntity* a_pHero);
	// The UI idle on the in-game scene of play: no scene transition either way, no press pending,
	// and the main HUD (of any number of players) the active scene.
	virtual TBOOL IsInGameSceneIdle();
	// APlomLifeLostHud::Open: the life-lost screen for the hero, pushed.
	virtual void ShowLifeLostScreen(APlomEntity* a_pHero);
	// The hero's physics coupling:
	// The flags of the terrain cell the hero is filed in (its cell pair); 0 when it is in none.
	virtual TUINT32 GetTerrainCellFlags(APlomEntity* a_pHero);
	// The exact class test of APropPlatform.
	virtual TBOOL IsPlatform(ABaseEntity* a_pEntity);
	// Whether the entity's class is exactly AInkJet.
	virtual TBOOL IsInkJet(ABaseEntity* a_pEntity);
	// Whether the entity's class is exactly ACar.
	virtual TBOOL IsCar(ABaseEntity* a_pEntity);
	// Whether the entity's class is exactly ALeechBot2.
	virtual TBOOL IsLeechBot(ABaseEntity* a_pEntity);
	// APlomRibbonTrailComponent::StartBurst along the impact normal (nothing without one).
	virtual void OnRibbonTrailImpact(APlomEntity* a_pPlom, const Varen::TVector4& a_rvNormal);
	// The touch operation of a terrain instance's (TerrainTypes::Instance) type with the hero and
	// the contact point (ABuildingManager::OnInstanceHit).
	virtual void TouchTerrainInstance(void* a_pInstance, APlomEntity* a_pPlom, const Varen::TVector4& a_rvPoint);
	// Whether a terrain instance is a landmark (ALandmarkInstance) that is neither ready to take
	// paint (ALandmarkInstance::IsReadyToPaint) nor completed.
	virtual TBOOL IsUnpaintableLandmark(void* a_pInstance);

	// Navigation ring (APlomNavRingComponent):
	// Challenge types (AChallenge::GetType).
	enum CHALLENGE : TINT
	{
		CHALLENGE_Paint = 0,
		CHALLENGE_Landmark = 1,
		CHALLENGE_Civilian = 2,
		CHALLENGE_ZJump = 3,
		CHALLENGE_Combat = 4,
		CHALLENGE_Race = 5,
		CHALLENGE_Car = 6,
		CHALLENGE_Null = 7,
		CHALLENGE_Uber = 8,
	};
	// A target of a challenge: its entry in the challenge's data, the object it points at (for a
	// combat entry of linked enemies, the enemy chosen) and where it stands.
	struct NavTarget
	{
		void* m_pEntry;
		void* m_pObject;
		Varen::TVector4 m_vPosition;
	};
	// What the ring's entity filter sees in an entity.
	enum NAVENTITY : TINT
	{
		NAVENTITY_None,
		NAVENTITY_LeechBot,
		NAVENTITY_BigPaintBot,
		NAVENTITY_Civilian,
		NAVENTITY_Hydrant,
	};
	// A water point of the level: up to two neighbours (indices, -1 for none); flag 0x1 usable.
	struct NavWaterPoint
	{
		Varen::TVector4 m_vPosition;
		TINT m_aiNeighbours[2];
		TUINT32 m_uiFlags;
	};
	// TXUI::CreateScene of "NavRingIcon" from the resource "ingame.xur" (not persistent), its
	// image set when given and, when tinted, the colour of its child element "Icon". Null without
	// the user interface or the scene. The canvas owns the scene: the in-game state's exit deletes
	// every scene before the players go.
	virtual void* CreateNavRingIcon(const TWCHAR* a_szImage, TUINT32 a_uiARGB, TBOOL a_bTint);
	// Scene 0 of the resource "plomvision.xur" pushed from the current scene (TXUI::FindResource,
	// CreateSceneByIndex, PushScene); nothing without the user interface or the scene.
	virtual void OpenPlomVision();
	// The icon scene's image path (nothing for null or an element that is no control).
	virtual void SetNavRingIconImage(void* a_pIcon, const TWCHAR* a_szImage);
	// The icon scene (a TXUIElement; null does nothing): a named timeline range (start, end),
	// visibility, width and height (0 for none), and its transform reset to the two-scale
	// transform at a position.
	virtual void PlayNavRingIconTimeline(void* a_pIcon, const TCHAR* a_szStart, const TCHAR* a_szEnd);
	virtual void SetNavRingIconVisible(void* a_pIcon, TBOOL a_bVisible);
	virtual void GetNavRingIconSize(void* a_pIcon, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight);
	virtual void SetNavRingIconTransform(void* a_pIcon, TFLOAT a_fScale, TFLOAT a_fX, TFLOAT a_fY);
	// APlomRibbonTrailComponent::SetRing: the ring shows its meshes (at a fade and a width) or
	// hides them (nothing without the component).
	virtual void SetRibbonNavRing(APlomEntity* a_pPlom, TBOOL a_bDriven, TFLOAT a_fFade, TFLOAT a_fWidth);
	// AGameStatus::GetLevelMode (Mode_FreePaint 1); 0 without a game status.
	virtual TINT GetLevelMode();
	// AChallengeManager::GetCurrentChallenge, AChallenge::GetType,
	// AUberChallenge::GetCurrSubChallenge, the challenge's completed flag (0x1) and position, and
	// AChallengeManager::FindNearestAvailable (available, not completed, by horizontal distance);
	// null, CHALLENGE_Null and the origin without the manager or a challenge.
	virtual void* GetCurrentChallenge();
	virtual TINT GetChallengeType(void* a_pChallenge);
	virtual void* GetUberSubChallenge(void* a_pChallenge);
	virtual TBOOL IsChallengeCompleted(void* a_pChallenge);
	virtual Varen::TVector4 GetChallengePosition(void* a_pChallenge);
	virtual void* GetNearestChallenge(const Varen::TVector4& a_rvPosition);
	// The target lists of paint, landmark, civilian and combat challenges (AChallenge::GetData):
	// the targets still to reach (paint: buildings and landmarks not done, trees with a tree not
	// painted; landmark: landmarks with triggers not done; civilian: entities not done; combat:
	// entries not done, with each alive enemy linked to a kind-0 entry (not type 2 of sub-types
	// 3-5) as a target of its own), at most a_iMax, none for other types; and whether a chosen
	// target still is one (its position brought up to date).
	virtual TINT GetChallengeTargets(void* a_pChallenge, NavTarget* a_pTargets, TINT a_iMax);
	virtual TBOOL IsChallengeTargetValid(void* a_pChallenge, NavTarget& a_rTarget);
	// ARaceChallenge's next checkpoint position (false when none).
	virtual TBOOL GetRaceCheckpoint(void* a_pChallenge, Varen::TVector4& a_rvPosition);
	// ---- Grass bombs ----
	// The level's armed grass bombs (APropGrassBomb); count returned.
	virtual TINT GetGrassBombs(ABaseEntity* const*& a_rpBombs);
	// ---- End of the grass bombs ----
	// Not built yet: the level's water points for APlomNavRingComponent's water chains; no level
	// data class reads them (no format holds them). Count returned.
	virtual TINT GetWaterPoints(const NavWaterPoint*& a_rpPoints)
	{
		a_rpPoints = TNULL;
		return 0;
	}
	// The class records of ALeechBot2, ABigPaintBot, ACiv and APropWaterHydrant (null for
	// NAVENTITY_None); the ring compares exact classes with them.
	virtual Varen::TClass* GetNavEntityClass(NAVENTITY a_eKind);
	// A leech bot's colour code (ALeechBot2) or a big paint bot's colour byte (ABigPaintBot); 0
	// for the other kinds.
	virtual TINT GetNavEntityColour(ABaseEntity* a_pEntity, NAVENTITY a_eKind);
	// Whether a civilian (ACiv) is freed (a freed one greets the hero); false for any other
	// entity.
	virtual TBOOL IsCivTransformed(ABaseEntity* a_pEntity);
	// AGameStatus's paint glint of a building: its slot (-1 for none), attaching and detaching a
	// slot, and its sweep with the frame time and its aim from the camera (colour 0, opaque).
	virtual TINT GetGlintSlot(ABuildingInstance* a_pBuilding);
	virtual void AttachGlint(ABuildingInstance* a_pBuilding, TINT a_iSlot);
	virtual void DetachGlint(ABuildingInstance* a_pBuilding);
	virtual void UpdateGlint(ABuildingInstance* a_pBuilding, TFLOAT a_fDeltaTime, ACamera* a_pCamera);

	// The stencil shadow (AStencilShadow):
	// APlayerManager::IsSingletonCreated and GetPlayerPlom (null for none).
	virtual TBOOL HasPlayerManager();
	virtual APlomEntity* GetPlayerHero(TINT a_iPlayer);
	// The animation table's ball record (general slot 4 of APlomAnimationComponent's table): its
	// sequence of the character skeleton, -1 for none.
	virtual TINT GetBallSequence();

	// The hero's animation component:
	// ACameraManager's active cameras, one per view of the player manager (more than one in split
	// screen); 1 without the manager.
	virtual TINT GetNumActiveCameras();

	// Animation states (APlomAnimationComponent):
	// AChallengeManager's current challenge (an uber challenge's current sub-challenge): its type
	// (-1 for none).
	virtual TINT GetCurrentChallengeType();
	// Not built yet: for a landmark challenge, the index of its landmark's victory animation (-1
	// for none); ALandmarkChallenge keeps no such index.
	virtual TINT GetCurrentChallengeLandmark() { return -1; }
	// The time of the level-start gate's carrying animation (AGameStatus::GetGateAnimTime); false
	// without a start gate.
	virtual TBOOL GetStartDoorAnimTime(TFLOAT& a_rfTime);
	// The exit animation time of the hero's level-complete trigger
	// (APropTriggerLevelComplete::GetExitCameraTime); false without one.
	virtual TBOOL GetLevelExitAnimTime(APlomEntity* a_pPlom, TFLOAT& a_rfTime);
	// In free-paint mode AGameStatus's level data clears its scripted-sequence flag.
	// Not built yet: the HUD's held element, while visible, clears it as well; APlomHud keeps no
	// such element.
	virtual void EndLevelStartSequence();

	// Control input and the drawn transform:
	// APlomRibbonTrailComponent::SetRequestedPairs and GetRequestedPairs (0 without one).
	virtual void SetRibbonStrength(APlomEntity* a_pPlom, TUINT16 a_uiStrength);
	virtual TINT16 GetRibbonStrength(APlomEntity* a_pPlom);
	// AGameStatus: the level-finished flag, whether the level-start gate sequence runs and the
	// gate's hero attach point (true while the gate carries the hero).
	virtual TBOOL IsLevelEnded();
	virtual TBOOL HasStartDoor();
	virtual TBOOL GetStartDoorHeroPosition(Varen::TVector4& a_rvOut);
	// AGameStatus's combo multiplier of the hero's player's running combo count (1 without a
	// game status).
	virtual TINT GetScoreMultiplier(APlomEntity* a_pPlom);
	// The hold flag of the hero's player record (APlayerManager::PlomData::m_bRegionFlag, set
	// while the player manager holds the player); false for no player's hero.
	virtual TBOOL IsPlayerHeld(APlomEntity* a_pPlom);
	// AChallengeManager: a pending challenge, a current one and its flags, and
	// IsChallengeEnding; none without the manager.
	virtual TBOOL HasPendingChallenge();
	virtual TBOOL HasCurrentChallenge();
	virtual TUINT32 GetCurrentChallengeFlags();
	virtual TBOOL IsChallengeEnding();
	// The active scene is the main HUD (an APlomHud) with no scene transition or control press
	// under way.
	virtual TBOOL IsMainHudIdle();
	// APropWindCannon: its state and the hero at the mouth (OnPlomInside).
	virtual TINT GetLauncherState(void* a_pLauncher);
	virtual void OnLauncherHeroSettled(void* a_pLauncher);
	// Where the level-complete trigger holds the hero (APropTriggerLevelComplete::GetHeroAttachMatrix).
	virtual Varen::TMatrix44 GetLevelExitMatrix(APropTriggerLevelComplete* a_pExit);
	// The idle look's targets: exactly an ACiv, or an AEnemy or a class derived from it.
	virtual TBOOL IsIdleLookTarget(ABaseEntity* a_pEntity);
	// The hero's APlomSoundComponent::UpdateBounceSound.
	virtual void UpdateBounceSound(APlomEntity* a_pPlom);
	// AGameStatus's level properties: whether the level is a sprint level.
	virtual TBOOL IsSprintLevel();

	// Z-jump targeting (APlomZJumpComponent: gathering and lockability):
	// ABoss::GetBoss, the level's boss (null when it has none).
	virtual ABaseEntity* GetBoss();
	// APropPlatform::GetZJumpNode of a platform (null when none, or for another entity).
	virtual const AZJumpData::Node* GetPlatformZJumpNode(ABaseEntity* a_pEntity);
	// APropTrigger: whether the entity is one (or derives from it), and its trigger flag word (0
	// for any other entity).
	virtual TBOOL IsPropTrigger(ABaseEntity* a_pEntity);
	virtual TUINT32 GetPropTriggerFlags(ABaseEntity* a_pEntity);
	// ACar's car type byte; -1 for an entity that is no car.
	virtual TINT GetCarType(ABaseEntity* a_pEntity);
	// Whether one hero may attack another: the game status's multiplayer game types give no
	// such rule, so no hero may.
	virtual TBOOL CanAttackHero(APlomEntity*, ABaseEntity*) { return TFALSE; }

	// Lock-on HUD and arrows (APlomZJumpComponent):
	// The HUD scene's marker, through TXUIElement (handles are the elements; null is none and
	// every operation on null does nothing): FindChildElement, FindChildControl, visibility,
	// colour (ARGB), width and height, SetPosition, PlayNamedFrameRangeByName, SetTextPresenters
	// (text, 0, -1), StopTimeline, and the position of the element's parent ((0, 0) when it has
	// no XUI parent).
	virtual void* FindXUIChildElement(void* a_pParent, const TWCHAR* a_szName);
	virtual void* FindXUIChildControl(void* a_pParent, const TWCHAR* a_szName);
	// A control's skin visual; null for null, a control without one or an element that is no
	// control.
	virtual void* GetXUIVisual(void* a_pControl);
	virtual void SetXUIVisible(void* a_pElement, TBOOL a_bVisible);
	virtual TBOOL IsXUIVisible(void* a_pElement);
	virtual void SetXUIColour(void* a_pElement, TUINT32 a_uiARGB);
	virtual void GetXUISize(void* a_pElement, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight);
	virtual void SetXUIPosition(void* a_pElement, TFLOAT a_fX, TFLOAT a_fY);
	virtual void GetXUIParentPosition(void* a_pElement, TFLOAT& a_rfX, TFLOAT& a_rfY);
	virtual void PlayXUIFrameRange(void* a_pElement, const TCHAR* a_szStart, const TCHAR* a_szEnd);
	virtual void SetXUITextPresenters(void* a_pElement, const TWCHAR* a_szText);
	virtual void StopXUITimeline(void* a_pElement);
	// A control's text (its visual's presenters show it); nothing for an element that is no
	// control.
	virtual void SetXUIText(void* a_pControl, const TWCHAR* a_szText);
	// TXUIVisual::GetTimelineControl of an element; null for null or an element that is no
	// visual.
	virtual void* GetXUITimeline(void* a_pElement);
	// The timelines are TXUITimelineControls (null does nothing): posed at a time with wrap, the
	// time of a named frame (-1 when it has none, 0 for null), and reset.
	virtual void SetXUITimelineTime(void* a_pTimeline, TFLOAT a_fTime);
	virtual TFLOAT GetXUINamedFrameTime(void* a_pTimeline, const TCHAR* a_szName);
	virtual void ResetXUITimeline(void* a_pTimeline);
	// The x of the UI system's canvas (0 without one).
	virtual TFLOAT GetXUICanvasX();
	// TRender's aspect mode is 16:9 (true without a render object).
	virtual TBOOL IsWidescreen();
	// The main HUD's Z-jump meter (found by the single-player HUD only; null otherwise) and the
	// time of its timeline frame "Stop" (0 without the HUD).
	virtual void* GetZJumpMeter();
	virtual TFLOAT GetZJumpMeterLength();
	// T2GUI::CreateMaterial of a texture found by file name (null without the 2D GUI), and
	// T2GUI::DestroyMaterial; a new T2GUIRectangle of that size, its material (texture
	// coordinates (0, 0) to (1, 1), mirrored left to right when asked), T2GUIElement's
	// SetAnchorAndPivot, AddChildTail of T2GUI::GetRootElement, Unlink, SetTransform (x, y,
	// angle), set visible, and the rectangle's deletion (unlinked first). Null handles do
	// nothing.
	virtual void* CreateGUIMaterial(const TCHAR* a_szTexture);
	virtual void DestroyGUIMaterial(void* a_pMaterial);
	virtual Varen::T2GUIRectangle* CreateGUIRectangle(TFLOAT a_fWidth, TFLOAT a_fHeight);
	virtual void DestroyGUIRectangle(Varen::T2GUIRectangle* a_pRectangle);
	virtual void SetGUIRectangleMaterial(Varen::T2GUIRectangle* a_pRectangle, void* a_pMaterial, TBOOL a_bMirrored);
	virtual void SetGUIAnchorAndPivot(Varen::T2GUIRectangle* a_pRectangle, TINT a_iAnchor, TINT a_iPivot);
	virtual void AddGUIRootChild(Varen::T2GUIRectangle* a_pRectangle);
	virtual void UnlinkGUIElement(Varen::T2GUIRectangle* a_pRectangle);
	virtual void SetGUITransform(Varen::T2GUIRectangle* a_pRectangle, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fAngle);
	virtual void SetGUIVisible(Varen::T2GUIRectangle* a_pRectangle, TBOOL a_bVisible);
	// The renderer's projections of a world point through the viewport that shows a camera
	// (AXYZViewportManager::GetViewportForCamera, null for none): ARenderer::ProjectToScreen
	// (display pixels; (-100, -100) nearer than the near plane), ScreenToGUI, WorldToGUI and
	// WorldToT2GUI (GUI units about the centre); and the viewport's origin in display pixels.
	virtual Varen::TViewport* GetViewportForCamera(ACamera* a_pCamera);
	virtual void GetViewportOrigin(Varen::TViewport* a_pViewport, TFLOAT& a_rfX, TFLOAT& a_rfY);
	virtual void ProjectToScreen(Varen::TVector4& a_rvPoint, Varen::TViewport* a_pViewport);
	virtual void ScreenToGUI(TFLOAT& a_rfX, TFLOAT& a_rfY);
	virtual void WorldToGUI(Varen::TVector4& a_rvPoint, Varen::TViewport* a_pViewport);
	virtual void WorldToT2GUI(Varen::TVector4& a_rvPoint, Varen::TViewport* a_pViewport);
	// The entities the marker tells apart: ALeechBot2's type byte, fill value and colour index,
	// ABigPaintBot's colour byte (each false for an entity of another class), the paint tanker's
	// fill state (ACar::GetPaintTankerStage; 0 for anything but a paint tanker, see GetCarType)
	// and ASooty_Baton_Elite's colour type (false unless the class is exactly that one).
	virtual TBOOL GetLeechBotState(ABaseEntity* a_pEntity, TUINT& a_ruiMode, TFLOAT& a_rfFill, TUINT& a_ruiColour);
	virtual TBOOL GetBigPaintBotColour(ABaseEntity* a_pEntity, TUINT& a_ruiColour);
	virtual TINT GetTankerFillState(ABaseEntity* a_pEntity);
	virtual TBOOL GetBatonEliteColour(ABaseEntity* a_pEntity, TUINT& a_ruiColour);
	// End of lock-on HUD and arrows.

	// Z-jump states and chains (APlomZJumpComponent):
	// The number of AEnemyGrappler holding the hero.
	virtual TINT GetGrappleCount(APlomEntity* a_pHero);
	// AChallengeManager::OnZJumpSet, forwarded to the running challenge.
	virtual void OnZJumpSetCompleted(const AZJumpData::Set* a_pSet);
	// ABuildingManager::OnInstanceHit: the hero paints or toggles the terrain instance
	// (TerrainTypes::Instance) that a ray hit.
	virtual void OnZJumpInstanceHit(void* a_pInstance, APlomEntity* a_pPlom, const Varen::TVector4& a_rvHit);
	// Whether the entity's class is exactly APropTrigger, and a trigger's 16-bit id (its entity
	// id; -1 for none, and for any other entity).
	virtual TBOOL IsExactPropTrigger(ABaseEntity* a_pEntity);
	virtual TINT GetPropTriggerID(ABaseEntity* a_pEntity);

private:
	static APlomNeighbours* ms_pInstalled;
};
