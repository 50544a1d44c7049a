#pragma once
// A shell of the projectile pools: fired by turrets, tanks, IO entities and the boss, it flies
// under its vertical acceleration (+y is down), sweeps a sphere through the physics world each
// frame, and on a hit damages what it struck and what lies in its splash, tells its owner
// (message 39), plays its impact and goes back to its pool once its effects have died out.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/TParticleSystem/TParticleEffectHandle.h"

class ABaseEntity;
class AFXCompositionInstance;
class AModelInstance2;

namespace Varen {
class TParticleEffect;
class TVRB;
} // namespace Varen

namespace TerrainTypes {
struct Instance;
}

enum AProjectileTypes : TINT
{
	PROJECTILE_INVALID = -1,
	PROJECTILE_TurretBullet = 0,
	PROJECTILE_BossBullet = 1,
	PROJECTILE_Count = 2,
};

// A projectile type's values, read once from its data record; the texts stay in the entity data.
struct AProjectileData
{
	// The record's readable bytes: a shorter record makes no pool.
	static constexpr TUINT32 RECORD_SIZE = 60;

	// Null when the record holds no data of the type, or when it is cut short or holds a float
	// that is no number, or a negative sweep radius or speed (one Error line).
	static const AProjectileData* Read(const void* a_pRecord, const Varen::TVRB* a_pVRB, const TCHAR* a_szSymbol,
	                                   AProjectileData& a_rOut);

	const TCHAR* m_szModel = TNULL;
	const TCHAR* m_szFlightFX1 = TNULL;
	const TCHAR* m_szFlightFX2 = TNULL;
	const TCHAR* m_szTrailEffect = TNULL;
	const TCHAR* m_szImpactFX = TNULL;
	TFLOAT m_fSweepRadius = 0.0f;
	TFLOAT m_fSplashRadius = 0.0f;
	TINT32 m_iDamage = 0;
	TINT32 m_iRecoil = 0;
	TBOOL m_bAttackFlag = TFALSE;
	TFLOAT m_fSpeed = 0.0f;
	TFLOAT m_fLobAngle = -1.0f;
	TFLOAT m_fGravity = 0.0f;
	TFLOAT m_fLifetime = 0.0f;
};

// The firer's second parameter record (the IO entities' fire action): it replaces the data's
// speed, vertical acceleration, sweep radius, damage, splash radius, lifetime and recoil.
struct AProjectileOverride
{
	TUINT32 m_uiUnused0;
	TUINT32 m_uiUnused4;
	TFLOAT m_fSpeed;
	TFLOAT m_fGravity;
	TFLOAT m_fSweepRadius;
	TINT32 m_iDamage;
	TFLOAT m_fSplashRadius;
	TFLOAT m_fLifetime;
	TUINT32 m_uiUnused32;
	TINT32 m_iRecoil;
};
static_assert(sizeof(AProjectileOverride) == 40 && offsetof(AProjectileOverride, m_fSpeed) == 8 &&
              offsetof(AProjectileOverride, m_iDamage) == 20 && offsetof(AProjectileOverride, m_iRecoil) == 36);

class AProjectile
{
public:
	enum FLAGS : TUINT32
	{
		FLAG_Active = 0x01,
		FLAG_Flying = 0x02,
		FLAG_Alive = 0x04,
		FLAG_Effects = 0x08,
		FLAG_Lob = 0x20,
		// What the firers pass.
		FLAGS_Fire = FLAG_Active | FLAG_Flying | FLAG_Alive | FLAG_Effects | FLAG_Lob,
	};

	// Entity messages the projectile sends.
	static constexpr TINT32 MESSAGE_PlayerHit = 6;
	static constexpr TINT32 MESSAGE_EnemyHit = 11;
	static constexpr TINT32 MESSAGE_Hit = 12;
	static constexpr TINT32 MESSAGE_ProjectileHit = 39;
	// Attack types of a hit when the firer set none: by a player's shot or any other.
	static constexpr TINT32 ATTACK_PlayerProjectile = 2;
	static constexpr TINT32 ATTACK_Projectile = 9;
	// What tanks, turrets and the boss set on their shells.
	static constexpr TINT32 ATTACK_Shell = 12;
	// Sounds of group 30: fired, flight loop, impact.
	static constexpr TINT SOUND_GROUP = 30;
	static constexpr TINT SOUND_Fire = 317;
	static constexpr TINT SOUND_FlightLoop = 323;
	static constexpr TINT SOUND_Impact = 322;
	static constexpr TINT CAMERASHAKE_Impact = 8;
	static constexpr TUINT32 LAYERS_Sweep = 0xE7;

	// a_pData outlives the projectile (the pool's).
	AProjectile(AProjectileTypes a_eType, const AProjectileData* a_pData);
	virtual ~AProjectile();

	AProjectile(const AProjectile&) = delete;
	AProjectile& operator=(const AProjectile&) = delete;

	virtual void Update(TFLOAT a_fDeltaTime);
	// Fires along a direction: it is normalised and scaled by the speed; with FLAG_Lob in the
	// flags and a lob angle of 0 or more it is first turned up by that angle. A zero direction
	// leaves the projectile at rest.
	virtual void Fire(ABaseEntity* a_pOwner, const Varen::TVector4& a_rvPosition, const Varen::TVector4& a_rvDirection,
	                  TUINT32 a_uiFlags);
	virtual void OnHitEntity(ABaseEntity* a_pEntity);
	virtual void OnHitWorld() {}
	virtual void OnHitInstance(TerrainTypes::Instance* a_pInstance);

	// Fires with this launch velocity as it stands.
	void FireWithVelocity(ABaseEntity* a_pOwner, const Varen::TVector4& a_rvPosition, const Varen::TVector4& a_rvVelocity,
	                      TUINT32 a_uiFlags);
	// Fires from a_rvFrom on a ballistic path towards a_rvTo (flags without FLAG_Lob).
	void FireAt(ABaseEntity* a_pOwner, const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvTo, TUINT32 a_uiFlags);
	// The launch velocity FireAt uses. A shot the ballistics cannot give (no lob and no horizontal
	// distance, a lob angle of 0 or a quarter turn, no real root) flies straight at the target.
	static Varen::TVector4 ComputeFireAtVelocity(const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvTo, TFLOAT a_fSpeed,
	                                             TFLOAT a_fGravity, TFLOAT a_fLobAngle);
	// Ends the flight; with a_bEffects the impact composition and sound play at the position.
	void Deactivate(TBOOL a_bEffects);
	TBOOL IsActive() const { return (m_uiFlags & FLAG_Active) != 0; }
	TBOOL IsFlying() const { return (m_uiFlags & FLAG_Flying) != 0; }

	void SetAttackType(TINT32 a_eType) { m_eAttackType = a_eType; }
	TINT32 GetAttackType() const { return m_eAttackType; }
	// Null forgets it; the record must live until the projectile deactivates.
	void SetOverride(const AProjectileOverride* a_pOverride) { m_pOverride = a_pOverride; }
	// The trail effect started when the projectile flies without flight compositions.
	void SetTrailEffect(Varen::TParticleEffect* a_pEffect) { m_pTrailEffect = a_pEffect; }

	AProjectileTypes GetType() const { return m_eType; }
	TUINT32 GetFlags() const { return m_uiFlags; }
	ABaseEntity* GetOwner() const { return m_pOwner; }
	const Varen::TVector4& GetPosition() const { return m_vPosition; }
	const Varen::TVector4& GetVelocity() const { return m_vVelocity; }
	const Varen::TVector4& GetAcceleration() const { return m_vAcceleration; }
	TFLOAT GetAge() const { return m_fAge; }
	// The data's model, drawn while it flies; null when the data names none.
	AModelInstance2* GetModelInstance() const { return m_pModel; }

	// Values after the override.
	TFLOAT GetSpeed() const { return m_pOverride ? m_pOverride->m_fSpeed : m_pData->m_fSpeed; }
	TFLOAT GetGravity() const { return m_pOverride ? m_pOverride->m_fGravity : m_pData->m_fGravity; }
	TFLOAT GetSweepRadius() const { return m_pOverride ? m_pOverride->m_fSweepRadius : m_pData->m_fSweepRadius; }
	TFLOAT GetSplashRadius() const { return m_pOverride ? m_pOverride->m_fSplashRadius : m_pData->m_fSplashRadius; }
	TFLOAT GetLifetime() const { return m_pOverride ? m_pOverride->m_fLifetime : m_pData->m_fLifetime; }
	TINT32 GetDamage() const { return m_pOverride ? m_pOverride->m_iDamage : m_pData->m_iDamage; }
	TINT32 GetRecoil() const { return m_pOverride ? m_pOverride->m_iRecoil : m_pData->m_iRecoil; }

	// The sweep's layer mask for an owner's group byte.
	static TUINT32 SweepLayersFor(TUINT8 a_uiOwnerGroup);

private:
	void Launch(ABaseEntity* a_pOwner, const Varen::TVector4& a_rvPosition, const Varen::TVector4& a_rvVelocity,
	            TUINT32 a_uiFlags);
	void UpdateFlight(TFLOAT a_fDeltaTime);
	void UpdateEffects(TFLOAT a_fDeltaTime);
	void UpdateModel();
	void Splash(ABaseEntity* a_pDirectHit);
	void SplashInstances(TFLOAT a_fRadius);
	void StartTrail();
	void StopTrail();
	TBOOL AnyEffectRunning() const;

	AProjectileTypes m_eType;
	const AProjectileData* m_pData;
	const AProjectileOverride* m_pOverride = TNULL;
	ABaseEntity* m_pOwner = TNULL;
	TINT32 m_eAttackType = 0;
	TUINT32 m_uiFlags = 0;
	TFLOAT m_fAge = -1.0f;
	Varen::TVector4 m_vPosition = Varen::TVector4(0, 0, 0, 1);
	Varen::TVector4 m_vVelocity = Varen::TVector4(0, 0, 0, 1);
	Varen::TVector4 m_vAcceleration = Varen::TVector4(0, 0, 0, 1);
	AModelInstance2* m_pModel = TNULL;
	AFXCompositionInstance* m_pFlightFX1 = TNULL;
	AFXCompositionInstance* m_pFlightFX2 = TNULL;
	AFXCompositionInstance* m_pImpactFX = TNULL;
	Varen::TParticleEffect* m_pTrailEffect = TNULL;
	Varen::TParticleEffectHandle m_hParticleEffectTrail;
};
