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
	// Not built yet: APositionalSoundManager::AddCarSound, a looping event of a group that follows
	// the platform and takes its velocity field as its 3D velocity every frame.
	virtual void AddCarSound(APropPlatform* /*a_pPlatform*/, TINT /*a_iGroup*/, TINT /*a_iSound*/) {}
	// Not built yet: APositionalSoundManager::AddEntitySound, a conveyor's loop at the platform.
	virtual void AddEntitySound(APropPlatform* /*a_pPlatform*/, TINT /*a_iGroup*/, TINT /*a_iSound*/) {}
	// Not built yet: APositionalSoundManager::RemoveSound of the platform's loop of that pair.
	virtual void RemoveSound(APropPlatform* /*a_pPlatform*/, TINT /*a_iGroup*/, TINT /*a_iSound*/) {}
	// ASoundInterface::PlayEvent3D.
	virtual void PlayEvent3D(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition);
	// The particle effect manager's effect of a name, null when none is loaded.
	virtual Varen::TParticleEffect* FindParticleEffect(const TCHAR* a_szName);
	// An instance of the effect placed at the transform; nothing without an effect manager.
	virtual void CreateEffectInstance(Varen::TParticleEffect* a_pEffect, const Varen::TMatrix44& a_rTransform);
	// The hero's size index (0 smallest); 0 for an entity that is no hero.
	virtual TINT GetHeroSizeIndex(ABaseEntity* a_pHero);
	// Sets the y of the linear velocity of the hero's body, x and z kept; nothing without a body.
	virtual void SetHeroVerticalVelocity(ABaseEntity* a_pHero, TFLOAT a_fVelocityY);
	// --- end moving platforms ---

private:
	static APlatformNeighbours* ms_pInstalled;
};
