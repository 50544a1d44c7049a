#pragma once
// What the moving platforms, civilians, critters, the spawned-civilian manager and the door
// spawners ask of the subsystems built after them (positional sounds, player manager, cameras,
// HUD, challenges) and of the hero's body. One instance is installed at a time (tests install a
// recording one); the default answers as a program without those subsystems and reaches the
// parts that exist directly. Each operation moves to its real owner once that exists.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"

namespace Varen {
class TParticleEffect;
}

class ABaseEntity;
class ACiv;
class APropPlatform;

class APlatformNeighbours
{
public:
	APlatformNeighbours() = default;
	virtual ~APlatformNeighbours() = default;

	APlatformNeighbours(const APlatformNeighbours&) = delete;
	APlatformNeighbours& operator=(const APlatformNeighbours&) = delete;

	// The installed instance, or the default one.
	static APlatformNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static APlatformNeighbours* Install(APlatformNeighbours* a_pNeighbours);

	// --- Moving platforms ---
	// APositionalSoundManager::AddCarSound, a looping event of a group that follows the platform
	// and takes its velocity field as its 3D velocity every frame.
	virtual void AddCarSound(APropPlatform* a_pPlatform, TINT a_iGroup, TINT a_iSound);
	// APositionalSoundManager::AddEntitySound, a conveyor's loop at the platform.
	virtual void AddEntitySound(APropPlatform* a_pPlatform, TINT a_iGroup, TINT a_iSound);
	// APositionalSoundManager::RemoveSound of the platform's loop of that pair.
	virtual void RemoveSound(APropPlatform* a_pPlatform, TINT a_iGroup, TINT a_iSound);
	// ASoundInterface::PlayEvent3D, a miss reported in the requester's name.
	void PlayEvent3D(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition,
	                 const TCHAR* a_szRequester = __builtin_FILE())
	{
		PlayEvent3DFor(a_iGroup, a_iSound, a_rvPosition, a_szRequester);
	}
	virtual void PlayEvent3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition, const TCHAR* a_szRequester);
	// ASoundInterface::IsEventLooping: the event has no end; false while sound is off.
	TBOOL IsEventLooping(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester = __builtin_FILE())
	{
		return IsEventLoopingFor(a_iGroup, a_iSound, a_szRequester);
	}
	virtual TBOOL IsEventLoopingFor(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester);
	// The particle effect manager's effect of a name, null when none is loaded (reported in the
	// requester's name, TMissingAssets).
	Varen::TParticleEffect* FindParticleEffect(const TCHAR* a_szName, const TCHAR* a_szRequester = __builtin_FILE())
	{
		return FindParticleEffectFor(a_szName, a_szRequester);
	}
	// What FindParticleEffect does; the requester's default stays on the entry above, since a
	// virtual's default would follow the caller's static type.
	virtual Varen::TParticleEffect* FindParticleEffectFor(const TCHAR* a_szName, const TCHAR* a_szRequester);
	// An instance of the effect placed at the transform; nothing without an effect manager.
	virtual void CreateEffectInstance(Varen::TParticleEffect* a_pEffect, const Varen::TMatrix44& a_rTransform);
	// The hero's size index (0 smallest); 0 for an entity that is no hero.
	virtual TINT GetHeroSizeIndex(ABaseEntity* a_pHero);
	// Sets the y of the linear velocity of the hero's body, x and z kept; nothing without a body.
	virtual void SetHeroVerticalVelocity(ABaseEntity* a_pHero, TFLOAT a_fVelocityY);
	// --- end moving platforms ---

	// --- Civilians and critters ---
	// The game status's combo state of civilians freed in a row.
	static constexpr TINT COMBOSTATE_Civilians = 3;

	// APlayerManager: the count of local players, a hero's player index (-1 for an entity that is
	// no hero), the current player (0 for none) and the first player's hero; without the manager
	// no player exists.
	virtual TINT GetCivNumPlayers();
	virtual TINT GetCivPlayerIndex(ABaseEntity* a_pEntity);
	virtual TINT GetCivCurrentPlayer();
	virtual ABaseEntity* GetCivFirstPlayerHero();
	// The hero (APlomEntity): whether an entity is one, its paint colour index (with the ink bit
	// 0x10 when inked; 0 for an entity that is no hero), its body position, and the skeleton
	// look of its animation component for some seconds (APlomAnimationComponent::SetShocked).
	virtual TBOOL IsCivHero(ABaseEntity* a_pEntity);
	virtual TINT GetCivHeroColour(ABaseEntity* a_pEntity);
	virtual Varen::TVector4 GetCivHeroBodyPosition(ABaseEntity* a_pEntity);
	virtual void StartHeroFaceOverride(ABaseEntity* a_pEntity, TFLOAT a_fSeconds);
	// AGameStatus, when it exists: an integer of the scoring record (0 without one), bonus
	// points with their floating text, and its LevelData: a player's combo state,
	// IncrementCombo, StartCombo (player, state), OnCitizenFreed (player, position, points), a
	// civilian hit (inked) and a citizen to free counted in the level.
	virtual TINT GetScoringInt(TINT a_iField);
	virtual void AddScore(TINT a_iPlayer, TINT a_iPoints, const Varen::TVector4& a_rvPosition);
	virtual TINT GetComboState(TINT a_iPlayer);
	virtual void IncrementCombo(TINT a_iPlayer);
	virtual void StartCombo(TINT a_iPlayer, TINT a_iMode);
	virtual void OnCivilianFreed(TINT a_iPlayer, const Varen::TVector4& a_rvPosition, TINT a_iPoints);
	virtual void AddInkedCivilian(TINT a_iPlayer);
	virtual void AddCivilianToTotal();
	// AChallengeManager::OnCivilianFreed: a freed citizen's entity id to the running challenge.
	virtual void NotifyCurrentChallenge(TINT a_iEntityID);
	// AVibrationManager::Rumble of a player's pad; AMusicManager::PlayMusicSFX at a position.
	virtual void Rumble(TINT a_iPlayer, TUINT32 a_uiType);
	virtual void PlayMusicSFX(const TCHAR* a_szName, TUINT32 a_uiFlags, const Varen::TVector4& a_rvPosition);
	// The effect coloured (AParticleEffectHelper::SetColour) and an instance of it, when one is
	// free, at the position with identity orientation; nothing without the effect.
	virtual void PlayShellPop(Varen::TParticleEffect* a_pEffect, TUINT32 a_uiColour, const Varen::TVector4& a_rvPosition);
	// The paint colour table's ARGB of a colour index; a random basic colour 1..7, a random
	// integer in [0, a_iMax) and a random float in [0, 1) of the game's generator (1, 0 and 0
	// without it).
	virtual TUINT32 GetPaintColour(TINT a_iColour);
	virtual TINT GetRandomColour();
	virtual TINT GetRandomInt(TINT a_iMax);
	virtual TFLOAT GetRandomFloat();
	// The door spawner that owns a pooled civilian: whether the owner is an ACivSpawner, and its
	// OnCivFreed and OnCivInked.
	virtual TBOOL IsCivSpawner(void* a_pOwner);
	virtual void OnCivFreed(void* a_pOwner, ACiv* a_pCiv);
	virtual void OnCivInked(void* a_pOwner, ACiv* a_pCiv);

private:
	static APlatformNeighbours* ms_pInstalled;
};
