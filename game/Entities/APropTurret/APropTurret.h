#pragma once
// A placed gun turret on a pedestal. It aims and fires turret bullets at the nearest hero through
// its ATurretHelper, may wait retracted in the pedestal until triggered ("Spawns In"), and is
// destroyed by the hero's Z-jump slams: each slam costs the hero paint up to the turret's
// remaining hit points; paid in full the turret explodes, short of it the turret keeps what is
// left and throws the hero back. Damage shows as sparks and smoke at three bones.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/TParticleSystem/TParticleEffectHandle.h"
#include "game/Entities/AProp.h"
#include "game/Entities/Projectiles/ATurretHelper.h"

namespace Varen {
class TParticleEffect;
} // namespace Varen

class AModelInstance2;

class APropTurret : public AProp
{
	TDECLARE_CLASS(APropTurret, AProp)

public:
	enum TURRETFLAG : TUINT8
	{
		TURRETFLAG_SpawnsIn = 0x01,
		TURRETFLAG_Active = 0x02,
		TURRETFLAG_Targetable = 0x08,
	};

	// The entity flag that platforms, slam switches and turrets carry.
	static constexpr TUINT32 ENTITYFLAG_Slam = 0x40;
	static constexpr TINT MAX_HIT_POINTS = 50;
	static constexpr TUINT8 ZJUMP_PRIORITY = 33;
	static constexpr TINT32 MESSAGE_Slam = 7;
	static constexpr TINT32 MESSAGE_SlamRecoil = 10;
	static constexpr TINT32 MESSAGE_ProjectileHit = 39;
	static constexpr TUINT32 HEROFLAG_Bouncing = 0x8000;
	static constexpr TINT NUM_DAMAGE_EFFECTS = 3;
	// The turret's record in the entity data, DATA_SYMBOL: the body's description (the placed
	// body's), then the aim's values from +84 in the order turn speed,
	// angles A and B, distances A and B, shots per burst (int), shot interval, burst delay. A record
	// with a float that is no number or negative, or shots per burst outside 1 to 0x7E, is refused
	// with one Error line and the aim keeps its defaults.
	static constexpr TUINT32 DATA_Turret = 84;
	static constexpr TUINT32 DATA_SIZE = DATA_Turret + 32;
	static constexpr const TCHAR* DATA_SYMBOL = "APropTurret_data_EntityData";
	static constexpr const TCHAR* PEDESTAL_MODEL = "turret_dias_animated.vrb";

	APropTurret();
	~APropTurret() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiNewLOD) override;
	void OnLevelLoaded() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void SetVisible(TBOOL a_bVisible) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	TBOOL IsTargetable() override;
	TINT GetMaxHitPoints() override { return MAX_HIT_POINTS; }
	void OnReset(ABaseEntity* a_pCaller) override;

	void Explode();

	TUINT8 GetTurretFlags() const { return m_uiTurretFlags; }
	ATurretHelper& GetAim() { return m_oAim; }
	// Whether the damage effect of a bone (0 to 2) runs, and the smoke loop.
	TBOOL HasDamageEffect(TINT a_iIndex) const { return m_abDamage[a_iIndex]; }
	TBOOL IsSmokeLoopOn() const { return m_bSmokeLoop; }

private:
	TBOOL IsShowingSpawn() const { return m_iBaseSequence >= 0 && m_iBaseSequence == m_iSpawnAnim; }
	// Stops the base sequence playing and starts another (no blend, weight 1, at a_fSpeed); the
	// rotation overlays keep running.
	void PlayBase(TINT16 a_iSequence, TFLOAT a_fSpeed);
	void StartOverlays();
	void PoseAim();
	TBOOL GetBonePosition(TINT16 a_iBone, Varen::TVector4& a_rvOut) const;
	void Fire();
	void UpdateDamage();
	void SetDamageEffect(TINT a_iIndex, TBOOL a_bOn, Varen::TParticleEffect* a_pEffect, TINT16 a_iBone);
	void KillDamageEffects();
	void EnterPedestal();
	void UpdatePedestal(TFLOAT a_fDeltaTime);
	// A body from the placed collision data, described by the head of the turret's record.
	void CreatePlacedBody(const AEntityParam::Physics& a_rPlaced);
	void ReadAimData();

	TUINT8 m_uiTurretFlags;
	TINT16 m_iIdleAnim;
	TINT16 m_iFireAnim;
	TINT16 m_iFireBone;
	TINT16 m_aiDamageBones[NUM_DAMAGE_EFFECTS];
	TINT16 m_iHitAnim;
	TINT16 m_iSpawnAnim;
	TINT16 m_iPedestalSpawnAnim;
	TINT16 m_iBaseSequence;
	ATurretHelper m_oAim;
	// The rotation overlays, found by sequence each frame: a base sequence that stops them leaves
	// no handle behind.
	TINT16 m_iHAnim;
	TINT16 m_iVAnim;
	TFLOAT m_fHAnimLength;
	TFLOAT m_fVAnimLength;
	TFLOAT m_fSweepAmount;
	Varen::TParticleEffect* m_pExplosionEffect;
	Varen::TParticleEffect* m_pSplatEffect;
	Varen::TParticleEffect* m_pSparksEffect;
	Varen::TParticleEffect* m_pSmokeEffect;
	Varen::TParticleEffectHandle m_ahDamageEffects[NUM_DAMAGE_EFFECTS];
	TBOOL m_abDamage[NUM_DAMAGE_EFFECTS];
	TBOOL m_bSmokeLoop;
	AModelInstance2* m_pPedestal;
};
