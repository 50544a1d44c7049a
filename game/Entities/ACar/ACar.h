#pragma once
// Every vehicle of a level: cars, tanks, monorails, boats, helicopters, the paint tanker, the
// blimp and the prison train. A vehicle is a moving platform; the type adds its collision shapes,
// extra models, Z-jump priority, shadow and its reaction to the hero (painting by touch, the
// paint tanker's three doses, the tank's turret, shells and damage).
//
// Bodies: ACar.cpp (parameters, set-up, update, messages, painting, destruction) and ACar_Tank.cpp
// (the tank's turret, engagement, firing and barrel animations).

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/TParticleSystem/TParticleEffectHandle.h"
#include "game/Entities/APropPlatform.h"

namespace Varen {
class TAnimation;
class TMatrix44;
class TParticleEffect;
} // namespace Varen

class AEntityModelComponent;
class AModelsAttachedComponent;
class AProjectile;
class ATankSpawner;
class ATurretHelper;

class ACar : public APropPlatform
{
	TDECLARE_CLASS(ACar, APropPlatform)

public:
	enum VEHICLETYPE : TUINT8
	{
		VEHICLETYPE_CAR = 0,
		VEHICLETYPE_GENERIC = 1,
		VEHICLETYPE_GENERIC_NOTARGET = 2,
		VEHICLETYPE_CHOPPER = 3,
		VEHICLETYPE_TANK = 4,
		VEHICLETYPE_MONORAIL = 5,
		VEHICLETYPE_BOAT = 6,
		VEHICLETYPE_PAINTTANKER = 7,
		VEHICLETYPE_BLIMP = 8,
		VEHICLETYPE_TRAIN_PRISONCAR = 9,
		VEHICLETYPE_COUNT = 10,
	};

	enum CARFLAG : TUINT16
	{
		// Tank: stopped because its turret has a target; the platform speed is saved.
		CARFLAG_Engaged = 0x0001,
		// Tank: manoeuvring along its path because of its target.
		CARFLAG_Turning = 0x0002,
		CARFLAG_TurretDisabled = 0x0004,
		// Painted (the car and the prison train show their second model, the blimp its coloured
		// texture); for a tank: owned by a tank spawner.
		CARFLAG_BlimpColoured = 0x0008,
		// Waiting for ResumeMoving.
		CARFLAG_Parked = 0x0010,
		CARFLAG_RecoilPlaying = 0x0040,
		CARFLAG_ReloadPlaying = 0x0080,
		CARFLAG_Targetable = 0x0100,
		CARFLAG_TargetableFromBelow = 0x0200,
	};

	static constexpr TUINT16 DEFAULT_CARFLAGS = CARFLAG_Parked;
	static constexpr TINT TANK_HIT_POINTS = 100;
	static constexpr TUINT8 ZJUMP_NONE = 0xFF;
	// Messages a vehicle acts on beside the platform's.
	static constexpr TINT32 MESSAGE_TRIGGER = 1;
	static constexpr TINT32 MESSAGE_HIT_BY_HERO = 7;
	static constexpr TINT32 MESSAGE_HERO_RECOIL = 10;
	static constexpr TINT32 MESSAGE_CHALLENGE_STARTED = 38;
	static constexpr TINT32 MESSAGE_PROJECTILE_LANDED = 39;
	// The hero's flag word bit under which its hits do not count against vehicles.
	static constexpr TUINT32 HEROFLAG_NoVehicleHit = 0x8000;
	// World units per second a manoeuvring tank drives at.
	static constexpr TFLOAT TANK_MANOEUVRE_SPEED = 5.0f;

	// The tank's turret, bones, animations and damage effects; allocated zero-filled for a tank.
	struct TurretData
	{
		ATurretHelper* m_pTurretHelper;
		TINT16 iSootyBone;
		TINT16 iFireBone;
		TINT16 iDamage25Bone;
		TINT16 iDamage50Bone;
		TINT16 iDamage75Bone;
		TFLOAT m_fTimeWithoutTarget;
		// Seconds without a target before an engaged tank drives on; read from the record.
		TFLOAT m_fTargetLostWait;
		TFLOAT m_fSavedSpeed;
		TINT16 iIdleAnim;
		TINT16 iFireAnimBehind;
		TINT16 iFireAnimFront;
		TINT16 iFireAnimLeft;
		TINT16 iFireAnimRight;
		Varen::TAnimation* pHAnim;
		Varen::TAnimation* pVAnim;
		TFLOAT m_fHAnimLength;
		TFLOAT m_fVAnimLength;
		TINT16 iRecoilAnim;
		TINT16 iReloadAnim;
		TINT16 iHitAnim;
		Varen::TParticleEffect* m_pSplatEffect;
		Varen::TParticleEffect* m_pSparksEffect;
		Varen::TParticleEffect* m_pSmokeEffect;
		// Shown at 25 %, 50 % and 75 % damage; null when not shown.
		Varen::TParticleEffectHandle m_ahDamageEffects[3];
		ATankSpawner* m_pTankSpawner;
	};

	ACar();
	~ACar() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiNewLOD) override;
	void OnCreate() override;
	void OnDestroy() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void SetVisible(TBOOL a_bVisible) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	TBOOL IsTargetable() override { return (m_uiCarFlags & CARFLAG_Targetable) != 0; }
	TBOOL IsTargetableFromBelow() override { return (m_uiCarFlags & CARFLAG_TargetableFromBelow) != 0; }
	Varen::TVector4 GetZJumpTargetOffset() override;
	TINT GetMaxHitPoints() override { return m_eCarType == VEHICLETYPE_TANK ? TANK_HIT_POINTS : 0; }
	void OnReset(ABaseEntity* a_pCaller) override;
	TBOOL UpdatesAtLowLOD() override;
	void StartMoving() override;
	void ResumeMoving() override;
	void SetTurretEnabled(TBOOL a_bEnabled) override;
	void ArriveAtNode(TINT a_iNode) override;

	TUINT8 GetCarType() const { return m_eCarType; }
	TBOOL IsCarFlagged(TUINT16 a_uiBits) const { return (m_uiCarFlags & a_uiBits) != 0; }
	TUINT8 GetCounter() const { return m_uiCounter; }
	TUINT8 GetPaintTankerStage() const;
	TINT16 GetCurrentAnim() const { return m_iCurrentAnim; }
	const TurretData* GetTurretData() const { return m_pTurretData; }
	// The Z-jump target priority of the type (the high byte of the group word).
	static TUINT8 GetZJumpPriority(TUINT8 a_eCarType);
	TUINT8 GetZJumpPriority() const { return TUINT8(m_uiGroupFlags >> 8); }

	// A tank's link to its spawner; ignored (reported) for anything but a tank.
	void SetTankSpawner(ATankSpawner* a_pSpawner);
	ATankSpawner* GetTankSpawner() const;
	// Blows the vehicle up; a tank also gives a time bonus when asked.
	void Destroy(TBOOL a_bGivePickup);

	// Tank manoeuvres: drive along the path relative to a point, and stop doing so.
	void DriveRelativeTo(const Varen::TVector4& a_rvPoint);
	void StopTurning();
	// The tank's reaction to its turret's target this frame: stop and save the speed on a new
	// target, manoeuvre for a big hero or a pitch held at its limit, and drive on at the saved
	// speed once the target has been lost for the record's wait.
	void UpdateEngagement(TFLOAT a_fDeltaTime, ABaseEntity* a_pTarget, TBOOL a_bPitchAtLimit);
	enum FIREDIRECTION : TUINT8
	{
		FIRE_Front,
		FIRE_Behind,
		FIRE_Left,
		FIRE_Right,
	};
	// Which way a shot leaves the tank: the aim velocity normalised in all three axes against
	// the forward row (within 45 degrees: front or behind), else against the right row.
	static FIREDIRECTION GetFireDirection(const Varen::TVector4& a_rvAimVelocity, const Varen::TMatrix44& a_rTransform);
	// The reload animation's speed so that it lasts the recharge time; 1 when either is not
	// positive (it then plays at its own pace).
	static TFLOAT ReloadSpeed(TFLOAT a_fAnimLength, TFLOAT a_fRechargeTime);


private:
	void PlayAnim(TINT16 a_iSequence, TFLOAT a_fBlend, TFLOAT a_fWeight, TFLOAT a_fSpeed);
	void PaintBurst(ABaseEntity* a_pHero, TINT a_iColour);
	void PaintSplash(ABaseEntity* a_pHero, TINT a_iColour);
	void TogglePaintedCar();
	void TogglePrisonTrain();
	void SetBlimpColoured(TBOOL a_bColoured);
	void SwapModels();
	void SetZJumpPriority(TUINT8 a_uiPriority);
	void CreateBody(const AEntityLoader::EntityData& a_rData);
	void SetUpModels();
	void OnTouchedByHero(ABaseEntity* a_pCaller);
	void OnHitByHero(ABaseEntity* a_pHero);
	void HitPaintTanker(ABaseEntity* a_pHero);
	void RestoreHitPoints();

	// Tank steps.
	void SetTankSounds();
	// The blimp's sphere-mapped glass pass and its tint.
	void SetUpBlimpMaterials();
	// Texture 0 of the blimp body's material.
	void SetBlimpTexture(const TCHAR* a_szTexture);
	void SetUpTank();
	void UpdateTank(TFLOAT a_fDeltaTime, TBOOL a_bPlatformUpdated);
	void UpdateTankDamageEffects();
	void FireShell();
	void UpdateBarrel();
	void HitTank(ABaseEntity* a_pHero);
	void SplatShell(AProjectile* a_pShell);
	void StartMovingTank();
	void ResetTank();
	void KillDamageEffects();
	void DestroyTurret();
	TBOOL IsTurretEnabled() const;
	// The tank's record float (target-lost wait and turret values), 0 without a record.
	TBOOL GetBoneTranslation(TINT16 a_iBone, Varen::TVector4& a_rvOut) const;

	TUINT16 m_uiCarFlags;
	TUINT8 m_eCarType;
	TUINT8 m_uiCounter;
	TINT16 m_iCurrentAnim;
	TurretData* m_pTurretData;
	AModelsAttachedComponent* m_pModelsAttached;
	AEntityModelComponent* m_pAltModel;

	static Varen::TParticleEffect* sm_pCollisionEffect;
	static Varen::TParticleEffect* sm_pExplosionEffect;
};
