#pragma once
// The aim of a gun turret (the turret prop's and the tank's): it sweeps while idle, finds the
// nearest hero inside a view cone and range that grow with the hero's size, checks the line of
// sight, leads the hero with a ballistic aim, turns its yaw and pitch towards it at a fixed rate
// and fires in bursts once on target. Its owner writes the eye and muzzle points, poses its model
// from the two angles and fires a projectile whenever Update says so.
//
// Yaw is in turns (0..1) from the rest facing, positive towards -m_vRight (0.25 points along
// -m_vRight); pitch runs from 0 (straight up, y is down) through 0.5 (level) to 1 (straight down).

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class ABaseEntity;
class AProjectile;

class ATurretHelper
{
public:
	enum STATE : TUINT8
	{
		STATE_Sweep = 0,
		STATE_Track = 1,
		STATE_Fire = 2,
		STATE_Off = 3,
	};

	enum FLAGS : TUINT8
	{
		FLAG_SweepSide = 0x01,
		FLAG_PitchAtLimit = 0x02,
		FLAG_StopSound = 0x04,
		FLAG_PitchSound = 0x08,
		FLAG_YawSoundNegative = 0x10,
		FLAG_YawSoundPositive = 0x20,
	};

	// Group 30's motor sounds.
	static constexpr TINT SOUND_GROUP = 30;
	static constexpr TINT SOUND_Stop = 320;
	static constexpr TINT SOUND_YawNegative = 324;
	static constexpr TINT SOUND_YawPositive = 325;
	static constexpr TINT SOUND_SweepClick = 326;
	static constexpr TINT SOUND_Pitch = 328;
	// The line-of-sight ray's layer and how many hits it keeps.
	static constexpr TUINT32 LAYER_Sight = 161;
	static constexpr TINT SIGHT_HITS = 3;
	// Rates (turns or pitch units per second) below which a motor counts as still.
	static constexpr TFLOAT MOTOR_STILL = 0.015f;

	explicit ATurretHelper(ABaseEntity* a_pOwner);
	~ATurretHelper();

	ATurretHelper(const ATurretHelper&) = delete;
	ATurretHelper& operator=(const ATurretHelper&) = delete;

	// Angles in radians (A <= B, each above pi taken as pi), a_iMaxBurst below 0x7F.
	void Configure(TFLOAT a_fSweepAmount, TFLOAT a_fBurstDelay, TFLOAT a_fGravity, TFLOAT a_fProjectileSpeed,
	               TFLOAT a_fTurnSpeed, TFLOAT a_fMaxVisualDistanceA, TFLOAT a_fMaxVisualDistanceB,
	               TFLOAT a_fMaxVisualAngleA, TFLOAT a_fMaxVisualAngleB, TINT a_iMaxBurst, TFLOAT a_fShotInterval);
	// A horizontal unit vector.
	void SetFacing(const Varen::TVector4& a_vFacing);
	void SetPosition(const Varen::TVector4& a_rvPosition) { m_vPosition = a_rvPosition; }
	void SetFirePosition(const Varen::TVector4& a_rvPosition) { m_vFirePosition = a_rvPosition; }

	// True on the frame a shot is due: the owner fires one projectile with GetAimVelocity.
	TBOOL Update(TFLOAT a_fDeltaTime);
	// Seconds until the next shot may go: the burst timer between bursts, else the nearer timer.
	TFLOAT GetFireDelay() const;
	// The owner fired the projectile.
	void OnFired(AProjectile* a_pProjectile);
	void SetState(TINT a_eState);
	void Reset();
	void ReleaseTarget();
	void StopSounds();

	const Varen::TVector4& GetAimVelocity() const { return m_vAimVelocity; }
	TFLOAT GetYaw() const { return m_fYaw; }
	TFLOAT GetPitch() const { return m_fPitch; }
	TFLOAT GetTargetYaw() const { return m_fTargetYaw; }
	TFLOAT GetTargetPitch() const { return m_fTargetPitch; }
	ABaseEntity* GetTarget() const { return m_pTarget; }
	TBOOL IsPitchAtLimit() const { return (m_uiFlags & FLAG_PitchAtLimit) != 0; }
	TINT GetState() const { return m_eState; }
	TINT GetBurstCount() const { return m_iBurstCount; }
	TUINT8 GetFlags() const { return m_uiFlags; }
	TFLOAT GetBurstTimer() const { return m_fBurstTimer; }
	TFLOAT GetShotTimer() const { return m_fShotTimer; }
	void SetPitchLimits(TFLOAT a_fMin, TFLOAT a_fMax)
	{
		m_fPitchMin = a_fMin;
		m_fPitchMax = a_fMax;
	}

	static const TCHAR* GetProjectileDataName(TINT a_eType);
	// Whether a_rvTarget lies within a_fRange of a_rvPosition and within a_fFov (radians, below pi)
	// of the unit direction; beyond a quarter turn only when the cone is that wide.
	static TBOOL IsInCone(const Varen::TVector4& a_rvPosition, const Varen::TVector4& a_rvDirection, TFLOAT a_fFov,
	                      TFLOAT a_fRange, const Varen::TVector4& a_rvTarget);
	// The hero's ballistic launch velocity: along the straight line at a_fSpeed, raised against
	// gravity (+y) over the flight time; zero for a target at the launch point.
	static Varen::TVector4 ComputeLaunchVelocity(const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvTo,
	                                             TFLOAT a_fSpeed, TFLOAT a_fGravity);
	// The yaw (turns) of a horizontal unit direction.
	TFLOAT YawOf(const Varen::TVector4& a_rvDirection) const;

private:
	TBOOL UpdateTarget();
	TBOOL IsVisible(ABaseEntity* a_pHero, const Varen::TVector4& a_rvBody);
	void AimAt(ABaseEntity* a_pHero, const Varen::TVector4& a_rvBody);
	TBOOL TurnTowards(TFLOAT a_fDeltaTime);
	void UpdateTurnSounds(TFLOAT a_fPitchRate, TFLOAT a_fYawRate);
	void StartSound(TUINT8 a_uiFlag, TINT a_iSound);
	void StopSound(TUINT8 a_uiFlag, TINT a_iSound);
	void ReturnToSweep();

	Varen::TVector4 m_vRight;
	Varen::TVector4 m_vPosition;
	Varen::TVector4 m_vAimVelocity;
	Varen::TVector4 m_vFirePosition;
	Varen::TVector4 m_vFacing;
	ABaseEntity* m_pOwner;
	ABaseEntity* m_pTarget;
	TUINT8 m_eState;
	TINT8 m_iBurstCount;
	TINT8 m_iMaxBurst;
	TUINT8 m_uiFlags;
	TFLOAT m_fYaw;
	TFLOAT m_fTargetYaw;
	TFLOAT m_fPitch;
	TFLOAT m_fTargetPitch;
	TFLOAT m_fBurstTimer;
	TFLOAT m_fShotTimer;
	TFLOAT m_fSweepAmount;
	TFLOAT m_fGravity;
	TFLOAT m_fProjectileSpeed;
	TFLOAT m_fTurnSpeed;
	TFLOAT m_fMaxVisualAngleA;
	TFLOAT m_fMaxVisualAngleB;
	TFLOAT m_fMaxVisualDistanceA;
	TFLOAT m_fMaxVisualDistanceB;
	TFLOAT m_fBurstDelay;
	TFLOAT m_fShotInterval;
	TFLOAT m_fPitchMin;
	TFLOAT m_fPitchMax;
	TFLOAT m_fSightCheckTimer;
};
