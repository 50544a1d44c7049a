#pragma once
// Keeps every live pickup in a list, turns the shared rotations pickups are drawn with, finds
// once a frame which hero touches which pickup (through the spatial hash, not a scan of the
// list), spawns pooled pickups at run time, also near a player, and holds the particle effects
// pickups play when collected.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"
#include "game/Entities/APickup.h"

namespace Varen {
class TParticleEffect;
}

class APickupManager : public Varen::TSingleton<APickupManager>
{
public:
	static constexpr TINT ROTATION_COUNT = 4;

	enum PICKUPEFFECT : TINT
	{
		PICKUPEFFECT_Life,
		PICKUPEFFECT_Pattern,
		PICKUPEFFECT_Time,
		PICKUPEFFECT_Energy,
		PICKUPEFFECT_TagA,
		PICKUPEFFECT_TagB,
		PICKUPEFFECT_TagC,
		PICKUPEFFECT_TagD,
		PICKUPEFFECT_TagE,
		PICKUPEFFECT_TagF,
		PICKUPEFFECT_TagG,
		PICKUPEFFECT_TagH,
		PICKUPEFFECT_COUNT,
	};

	// The touch query: hero radius plus this, at most this many results.
	static constexpr TFLOAT TOUCH_QUERY_MARGIN = 10.0f;
	static constexpr TINT TOUCH_QUERY_CAPACITY = 500;
	// Spawning near a player: how far ahead, how far down ground is looked for, and the lifetime.
	static constexpr TFLOAT NEAR_PLAYER_DISTANCE = 8.0f;
	static constexpr TFLOAT GROUND_PROBE_LENGTH = 100.0f;
	static constexpr TFLOAT NEAR_PLAYER_LIFETIME = 30.0f;
	static constexpr TFLOAT BLOCKED_SPAWN_DELAY = 1.0f;
	static constexpr TUINT32 NEAR_PLAYER_LAYERS = 0xE3;

	APickupManager();
	// The list must be empty.
	~APickupManager();

	APickupManager(const APickupManager&) = delete;
	APickupManager& operator=(const APickupManager&) = delete;

	// A pickup already listed is reported and stays where it is.
	void AddPickup(APickup& a_rPickup);
	void RemovePickup(APickup& a_rPickup);
	void Update(TFLOAT a_fDeltaTime);
	// A bad index is reported and answers slot 0.
	const Varen::TMatrix44& GetRotation(TINT a_RotationIndex, TBOOL a_bSecondSet) const;
	// Level exit: nothing may be left listed.
	void CheckLevelEnd();

	TINT GetNumPickups() const;
	TINT GetNumPatternPickups() const { return m_iNumPatternPickups; }
	TINT GetNumTagPickups() const { return m_iNumTagPickups; }
	const Varen::T2DList<APickup::ListNode>& GetPickups() const { return m_lPickupList; }

	// The effects by name from the particle system; unknown names stay null.
	static void LoadEffects();
	static void ReleaseEffects();
	static const TCHAR* GetEffectName(TINT a_iEffect);
	static Varen::TParticleEffect* GetEffect(TINT a_iEffect);
	// Nothing for a bad index or an effect not loaded.
	static void PlayEffect(TINT a_iEffect, const Varen::TVector4& a_rvPosition);
	// Null outside normal level modes and when the pool has nothing free.
	static APickup* SpawnPickup(TINT a_ePoolType, const Varen::TVector4& a_rvPosition, TFLOAT a_fDelay, TFLOAT a_fLifeTime);
	// On free ground 8 units from the hero, ahead or in one of the three other directions;
	// otherwise under the hero's feet a second later.
	static APickup* SpawnPickupNearPlayer(TINT a_ePoolType, TINT a_iPlayer);

private:
	void CollectTouched(ABaseEntity* a_pHero);

	Varen::TMatrix44 m_aRotations[ROTATION_COUNT];
	Varen::TMatrix44 m_aCounterRotations[ROTATION_COUNT];
	Varen::T2DList<APickup::ListNode> m_lPickupList;
	TINT m_iNumPatternPickups;
	TINT m_iNumTagPickups;

	static Varen::TParticleEffect* m_pParticleEffects[PICKUPEFFECT_COUNT];
};
