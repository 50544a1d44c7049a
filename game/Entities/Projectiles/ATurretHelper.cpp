/*
 * Steers a turret's yaw and pitch, picks the hero it aims at and tells the caller when to shoot.
 * Update counts the timers down and runs one state: sweeping until a hero is seen, tracking until
 * the barrel is on target and the fire delay is over, then a single firing frame that returns
 * true. UpdateTarget sets the wanted angles; TurnTowards moves the real ones after them and drives
 * the motor sounds. Yaw is a fraction of a turn with 0 along the facing, pitch runs from 0 to 1
 * with 0.5 level. SetFacing must supply the facing before either is used.
 */
#include "game/Entities/Projectiles/ATurretHelper.h"

#include <cmath>
#include <initializer_list>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsRay.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityActLog.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Entities/Projectiles/AProjectileManager.h"

using Varen::TVector4;
namespace TMath = Varen::TMath;

namespace {

// Into [0, 1).
TFLOAT WrapTurns(TFLOAT a_fTurns)
{
	a_fTurns -= std::floor(a_fTurns);
	// A tiny negative input such as -1e-9 gives 1 - 1e-9, which rounds to 1.0 as a float; this
	// keeps 1 out of the range.
	return a_fTurns >= 1.0f ? 0.0f : a_fTurns;
}

// The signed difference b - a the short way round, in (-0.5, 0.5].
TFLOAT ShortTurn(TFLOAT a_fFrom, TFLOAT a_fTo)
{
	// Both angles must be in [0, 1), so one correction is enough: from 0.9 to 0.1 the difference
	// -0.8 becomes +0.2, across the seam.
	TFLOAT fDiff = a_fTo - a_fFrom;
	if (fDiff > 0.5f) fDiff -= 1.0f;
	if (fDiff <= -0.5f) fDiff += 1.0f;
	return fDiff;
}

} // namespace

ATurretHelper::ATurretHelper(ABaseEntity* a_pOwner)
    : m_vRight(0, 0, 0, 1), m_vPosition(0, 0, 0, 1), m_vAimVelocity(1, 0, 0, 1), m_vFirePosition(0, 0, 0, 1),
      m_vFacing(0, 0, 0, 1), m_pOwner(a_pOwner), m_pTarget(TNULL), m_eState(STATE_Sweep), m_iBurstCount(0),
      m_iMaxBurst(3), m_uiFlags(FLAG_SweepSide), m_fYaw(0.0f), m_fTargetYaw(0.0f), m_fPitch(0.5f), m_fTargetPitch(0.5f),
      m_fBurstTimer(-1.0f), m_fShotTimer(-1.0f), m_fSweepAmount(0.499f), m_fGravity(30.0f), m_fProjectileSpeed(65.0f),
      m_fTurnSpeed(0.5f), m_fMaxVisualAngleA(0.85f), m_fMaxVisualAngleB(0.85f), m_fMaxVisualDistanceA(150.0f),
      m_fMaxVisualDistanceB(150.0f), m_fBurstDelay(10.0f), m_fShotInterval(1.0f), m_fPitchMin(0.0f), m_fPitchMax(1.0f),
      m_fSightCheckTimer(-1.0f)
{
}

ATurretHelper::~ATurretHelper()
{
	StopSounds();
}

void ATurretHelper::Configure(TFLOAT a_fSweepAmount, TFLOAT a_fBurstDelay, TFLOAT a_fGravity, TFLOAT a_fProjectileSpeed,
                              TFLOAT a_fTurnSpeed, TFLOAT a_fMaxVisualDistanceA, TFLOAT a_fMaxVisualDistanceB,
                              TFLOAT a_fMaxVisualAngleA, TFLOAT a_fMaxVisualAngleB, TINT a_iMaxBurst, TFLOAT a_fShotInterval)
{
	TASSERT(a_fMaxVisualAngleA <= a_fMaxVisualAngleB);
	TASSERT(a_iMaxBurst < 0x7F);
	m_fSweepAmount = a_fSweepAmount;
	m_fBurstDelay = a_fBurstDelay;
	m_fGravity = a_fGravity;
	m_fProjectileSpeed = a_fProjectileSpeed;
	m_fTurnSpeed = a_fTurnSpeed;
	m_fMaxVisualDistanceA = a_fMaxVisualDistanceA;
	m_fMaxVisualDistanceB = a_fMaxVisualDistanceB;
	m_fMaxVisualAngleA = a_fMaxVisualAngleA > TMath::PI ? TMath::PI : a_fMaxVisualAngleA;
	m_fMaxVisualAngleB = a_fMaxVisualAngleB > TMath::PI ? TMath::PI : a_fMaxVisualAngleB;
	m_iMaxBurst = TINT8(a_iMaxBurst < 0x7F ? a_iMaxBurst : 0x7E);
	m_fShotInterval = a_fShotInterval;
}

void ATurretHelper::SetFacing(const TVector4& a_vFacing)
{
	m_vFacing = TVector4(a_vFacing.x, 0.0f, a_vFacing.z, 0.0f);
	// The facing turned a quarter in the ground plane; it has unit length only if the facing's x
	// and z already do, as nothing here normalises them.
	m_vRight = TVector4(a_vFacing.z, 0.0f, -a_vFacing.x, 0.0f);
	TASSERT(m_vRight.IsNormalised());
}

const TCHAR* ATurretHelper::GetProjectileDataName(TINT a_eType)
{
	return AProjectileManager::GetProjectileDataName(a_eType);
}

TBOOL ATurretHelper::Update(TFLOAT a_fDeltaTime)
{
	for (TFLOAT* pfTimer : {&m_fBurstTimer, &m_fShotTimer, &m_fSightCheckTimer})
		if (*pfTimer > 0.0f) *pfTimer -= a_fDeltaTime;

	switch (m_eState) {
	case STATE_Sweep:
		if (UpdateTarget()) {
			TurnTowards(a_fDeltaTime);
			m_eState = STATE_Track;
			if (m_pOwner != TNULL) AEntityActLog::Line("turret %d tracks a hero", m_pOwner->GetID());
		}
		else if (TurnTowards(a_fDeltaTime)) {
			// With a sweep amount of 0.3 and the side flag set, the wanted yaw runs 0.3, 0, 0.7, 0
			// and round again: each end sends it back to the middle and flips the side, so the
			// next swing goes the other way.
			if (m_fTargetYaw > 0.0f) {
				m_fTargetYaw = 0.0f;
				m_uiFlags ^= FLAG_SweepSide;
				if (m_pOwner != TNULL)
					AEnemyNeighbours::Get().PlaySound3D(SOUND_GROUP, SOUND_SweepClick, m_pOwner->GetPosition());
			}
			else {
				m_fTargetYaw = (m_uiFlags & FLAG_SweepSide) ? m_fSweepAmount : 1.0f - m_fSweepAmount;
			}
		}
		return TFALSE;
	case STATE_Track:
		if (UpdateTarget()) {
			if (TurnTowards(a_fDeltaTime) && GetFireDelay() < 0.0f) m_eState = STATE_Fire;
		}
		else {
			ReturnToSweep();
			TurnTowards(a_fDeltaTime);
		}
		return TFALSE;
	case STATE_Fire:
		// The shot is booked before the target is looked at again, so that ReturnToSweep can still
		// clear the burst when the hero is gone. The burst timer survives that: a turret that
		// loses its hero mid-burst waits out the burst delay.
		m_iBurstCount++;
		m_fShotTimer = m_fShotInterval;
		m_fBurstTimer = m_fBurstDelay;
		if (m_iBurstCount >= m_iMaxBurst) {
			m_fShotTimer = -1.0f;
			m_iBurstCount = 0;
		}
		if (UpdateTarget())
			m_eState = STATE_Track;
		else
			ReturnToSweep();
		TurnTowards(a_fDeltaTime);
		return TTRUE;
	case STATE_Off: StopSounds(); return TFALSE;
	default: return TFALSE;
	}
}

// With a burst of 3, an interval of 1 and a delay of 10, the first two shots leave counts of 1 and
// 2 and a wait of 1; the third resets the count to 0, so the burst timer's 10 alone decides.
TFLOAT ATurretHelper::GetFireDelay() const
{
	if (m_iBurstCount <= 0) return m_fBurstTimer;
	return m_fBurstTimer < m_fShotTimer ? m_fBurstTimer : m_fShotTimer;
}

void ATurretHelper::OnFired(AProjectile*)
{
	AEnemyNeighbours::Get().PlayTargetFire();
}

void ATurretHelper::ReturnToSweep()
{
	// Yaw 0 is reached the short way: from 0.7 the turret turns up through 1 to 0, and setting the
	// side makes it carry on to the positive end instead of reversing.
	if (m_fYaw >= 0.5f)
		m_uiFlags |= FLAG_SweepSide;
	else
		m_uiFlags &= ~FLAG_SweepSide;
	m_fTargetYaw = 0.0f;
	m_fTargetPitch = 0.5f;
	m_fSightCheckTimer = -1.0f;
	m_fShotTimer = -1.0f;
	m_iBurstCount = 0;
	m_eState = STATE_Sweep;
}

void ATurretHelper::SetState(TINT a_eState)
{
	if (a_eState == STATE_Sweep) {
		ReturnToSweep();
		return;
	}
	m_eState = TUINT8(a_eState);
	if (a_eState == STATE_Off) ReleaseTarget();
}

void ATurretHelper::Reset()
{
	m_uiFlags &= ~FLAG_PitchAtLimit;
	m_eState = STATE_Sweep;
	m_iBurstCount = 0;
	m_pTarget = TNULL;
	m_fYaw = m_fTargetYaw = 0.0f;
	m_fPitch = m_fTargetPitch = 0.5f;
	m_fBurstTimer = m_fShotTimer = m_fSightCheckTimer = -1.0f;
}

void ATurretHelper::ReleaseTarget()
{
	StopSounds();
	if (m_pTarget == TNULL) return;
	AEnemyNeighbours::Get().RemoveTargettingTurret(m_pTarget);
	m_pTarget = TNULL;
}

void ATurretHelper::StopSounds()
{
	StopSound(FLAG_StopSound, SOUND_Stop);
	StopSound(FLAG_PitchSound, SOUND_Pitch);
	StopSound(FLAG_YawSoundNegative, SOUND_YawNegative);
	StopSound(FLAG_YawSoundPositive, SOUND_YawPositive);
}

void ATurretHelper::StartSound(TUINT8 a_uiFlag, TINT a_iSound)
{
	// The flag records that the sound is attached, so this may be called every frame and only a
	// change reaches the entity sounds.
	if (m_uiFlags & a_uiFlag) return;
	m_uiFlags |= a_uiFlag;
	AEnemyNeighbours::Get().AddEntitySound(m_pOwner, SOUND_GROUP, a_iSound);
}

void ATurretHelper::StopSound(TUINT8 a_uiFlag, TINT a_iSound)
{
	if (!(m_uiFlags & a_uiFlag)) return;
	m_uiFlags &= ~a_uiFlag;
	AEnemyNeighbours::Get().RemoveEntitySound(m_pOwner, SOUND_GROUP, a_iSound);
}

TBOOL ATurretHelper::IsInCone(const TVector4& a_rvPosition, const TVector4& a_rvDirection, TFLOAT a_fFov, TFLOAT a_fRange,
                              const TVector4& a_rvTarget)
{
	TASSERT(a_fFov < TMath::PI);
	TVector4 vOffset(a_rvTarget.x - a_rvPosition.x, a_rvTarget.y - a_rvPosition.y, a_rvTarget.z - a_rvPosition.z, 0.0f);
	// a_fFov is measured from the axis to the edge. For a cone under a quarter turn, a target
	// behind or exactly at the apex is refused here, before a zero offset could reach Normalise.
	if (a_fFov < TMath::HALF_PI && a_rvDirection.DotProduct(vOffset) <= 0.0f) return TFALSE;
	if (vOffset.MagnitudeSq() > a_fRange * a_fRange) return TFALSE;
	vOffset.Normalise();
	TFLOAT fCos = a_rvDirection.DotProduct(vOffset);
	TMath::Clamp(fCos, -1.0f, 1.0f);
	return std::acos(fCos) <= a_fFov;
}

// The flight time is taken as the straight distance over the speed, and the velocity is solved to
// arrive at that moment. For an offset of (30, 0, 40), speed 50 and gravity 30 the time is 1,
// giving (30, -15, 40): the -15 lifts the shot, since +y is down, and makes it leave faster than
// 50.
TVector4 ATurretHelper::ComputeLaunchVelocity(const TVector4& a_rvFrom, const TVector4& a_rvTo, TFLOAT a_fSpeed,
                                              TFLOAT a_fGravity)
{
	TVector4 vHorizontal(a_rvTo.x - a_rvFrom.x, 0.0f, a_rvTo.z - a_rvFrom.z, 0.0f);
	const TFLOAT fHeight = a_rvTo.y - a_rvFrom.y;
	const TFLOAT fDistance = std::sqrt(vHorizontal.MagnitudeSqXZ());
	const TFLOAT fLength = std::sqrt(fDistance * fDistance + fHeight * fHeight);
	if (!(fLength > 0.0f) || !(a_fSpeed > 0.0f)) return TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	const TFLOAT fTime = fLength / a_fSpeed;
	const TFLOAT fHorizontal = fDistance > 0.0f ? a_fSpeed / fLength : 0.0f;
	return TVector4(vHorizontal.x * fHorizontal, fHeight / fTime - a_fGravity * fTime * 0.5f, vHorizontal.z * fHorizontal, 1.0f);
}

TFLOAT ATurretHelper::YawOf(const TVector4& a_rvDirection) const
{
	TFLOAT fCos = m_vFacing.DotProduct(a_rvDirection);
	TMath::Clamp(fCos, -1.0f, 1.0f);
	TFLOAT fYaw = std::acos(fCos) / TMath::TWO_PI;
	// acos covers only half a turn, so the side of m_vRight picks the other half: a direction
	// along m_vRight gives 0.25 first and then 0.75. The direction must have unit length.
	if (m_vRight.DotProduct(a_rvDirection) > 0.0f) fYaw = 1.0f - fYaw;
	return WrapTurns(fYaw);
}

TBOOL ATurretHelper::UpdateTarget()
{
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	ABaseEntity* pHero = TNULL;
	const TINT iPlayers = rN.GetNumPlayers();
	if (iPlayers == 1) {
		pHero = rN.GetPlayerHero(0);
	}
	else {
		TFLOAT fBest = 0.0f;
		for (TINT i = 0; i < iPlayers; i++) {
			ABaseEntity* pCandidate = rN.GetPlayerHero(i);
			if (pCandidate == TNULL) continue;
			const TFLOAT fDistance = (pCandidate->GetPosition() - m_vPosition).MagnitudeSq();
			// Only the nearest hero is considered: when that one is not seen, a farther visible
			// one is not tried. Equal distances go to the later player.
			if (pHero == TNULL || fDistance <= fBest) {
				pHero = pCandidate;
				fBest = fDistance;
			}
		}
	}

	TBOOL bSeen = pHero != TNULL && !rN.IsHeroUntargetable(pHero);
	TVector4 vBody;
	if (bSeen) {
		vBody = rN.GetHeroBodyPosition(pHero);
		const TFLOAT fSize = TFLOAT(rN.GetHeroSize(pHero)) / 9.0f;
		const TFLOAT fFov = TMath::LerpClamped(m_fMaxVisualAngleA, m_fMaxVisualAngleB, fSize);
		const TFLOAT fRange = TMath::LerpClamped(m_fMaxVisualDistanceA, m_fMaxVisualDistanceB, fSize);
		const TFLOAT fTurn = m_fYaw * TMath::TWO_PI;
		const TVector4 vView(m_vFacing.x * std::cos(fTurn) - m_vRight.x * std::sin(fTurn), 0.0f,
		                     m_vFacing.z * std::cos(fTurn) - m_vRight.z * std::sin(fTurn), 0.0f);
		bSeen = IsInCone(m_vPosition, vView, fFov, fRange, vBody);
	}
	if (bSeen) bSeen = IsVisible(pHero, vBody);
	if (!bSeen) {
		if (m_pTarget != TNULL) ReleaseTarget();
		return TFALSE;
	}

	AimAt(pHero, vBody);
	if (pHero != m_pTarget) {
		if (m_pTarget != TNULL) rN.RemoveTargettingTurret(m_pTarget);
		m_pTarget = pHero;
		rN.AddTargettingTurret(pHero);
	}
	return TTRUE;
}

TBOOL ATurretHelper::IsVisible(ABaseEntity*, const TVector4& a_rvBody)
{
	// Between rays the last answer is reused, and the held target is that answer, for whichever
	// hero is now nearest.
	if (m_fSightCheckTimer > 0.0f) return m_pTarget != TNULL;
	m_fSightCheckTimer = 0.1f + 0.05f * AEnemyNeighbours::Get().GetRandomFloat();
	Varen::TPhysicsRay oRay;
	oRay.m_vStart = TVector4(m_vPosition.x, m_vPosition.y, m_vPosition.z, 1.0f);
	oRay.m_vEnd = TVector4(a_rvBody.x, a_rvBody.y, a_rvBody.z, 1.0f);
	oRay.m_uiCollisionLayer = LAYER_Sight;
	Varen::TPhysicsContact aHits[SIGHT_HITS] = {};
	const TINT iHits = ACollisionPhysics::Get().CollideRay(oRay, aHits, SIGHT_HITS, TNULL);
	for (TINT i = 0; i < iHits && i < SIGHT_HITS; i++) {
		if (aHits[i].m_pBody == TNULL) return TTRUE;
		const ACollisionObject* pObject = ACollisionManager2::GetObjectFromBody(aHits[i].m_pBody);
		// The ray starts at the turret's own position, so hits on its owner's bodies are passed
		// over; a hit on any other body blocks the view.
		if (m_pOwner != TNULL && pObject != TNULL && pObject->GetOwner() == m_pOwner) continue;
		return TFALSE;
	}
	return TTRUE;
}

void ATurretHelper::AimAt(ABaseEntity* a_pHero, const TVector4& a_rvBody)
{
	m_vAimVelocity = ComputeLaunchVelocity(m_vFirePosition, a_pHero->GetPosition(), m_fProjectileSpeed, m_fGravity);

	TVector4 vAim(m_vAimVelocity.x, m_vAimVelocity.y, m_vAimVelocity.z, 0.0f);
	const TFLOAT fLength = vAim.Magnitude();
	// Maps the vertical share of the aim from -1..1 to 0..1: straight up is 0, level 0.5, straight
	// down 1.
	TFLOAT fPitch = fLength > 0.0f ? (vAim.y / fLength + 1.0f) * 0.5f : 0.5f;
	// A change of up to 0.05 is taken by a fifth, which damps jitter: from 0.5 a new 0.54 sets
	// 0.508. Larger ones apply at once.
	if (std::fabs(m_fTargetPitch - fPitch) <= 0.05f) fPitch = 0.2f * fPitch + 0.8f * m_fTargetPitch;
	TMath::Clamp(fPitch, 0.0f, 1.0f);
	m_fTargetPitch = fPitch;

	TVector4 vToHero(a_rvBody.x - m_vPosition.x, 0.0f, a_rvBody.z - m_vPosition.z, 0.0f);
	TVector4 vDirection(vAim.x, 0.0f, vAim.z, 0.0f);
	const TFLOAT fHorizontal = std::sqrt(vDirection.MagnitudeSqXZ());
	// A steep launch has little horizontal part, and one from a fire position beyond the hero
	// points backwards; in both cases the yaw follows the line from turret to hero instead.
	if (fHorizontal < 0.35f * fLength || fHorizontal == 0.0f || vDirection.DotProduct(vToHero) < 0.0f) vDirection = vToHero;
	if (vDirection.MagnitudeSqXZ() == 0.0f) return;
	vDirection.NormaliseXZ();
	const TFLOAT fYaw = YawOf(vDirection);
	const TFLOAT fShort = ShortTurn(m_fTargetYaw, fYaw);
	if (std::fabs(fShort) > 0.1f)
		m_fTargetYaw = fYaw;
	else
		m_fTargetYaw = WrapTurns(m_fTargetYaw + 0.2f * fShort);
}

TBOOL ATurretHelper::TurnTowards(TFLOAT a_fDeltaTime)
{
	const TFLOAT fStep = m_fTurnSpeed * a_fDeltaTime / TMath::TWO_PI;
	TASSERT(fStep < 0.5f);
	const TFLOAT fOldPitch = m_fPitch;
	const TFLOAT fOldYaw = m_fYaw;

	TBOOL bPitchArrived = TTRUE;
	const TFLOAT fPitchDiff = m_fTargetPitch - m_fPitch;
	if (std::fabs(fPitchDiff) <= fStep) {
		m_fPitch = m_fTargetPitch;
	}
	else {
		m_fPitch += fPitchDiff > 0.0f ? fStep : -fStep;
		bPitchArrived = TFALSE;
	}
	if (m_fPitch < m_fPitchMin || m_fPitch > m_fPitchMax) {
		m_fPitch = m_fPitch < m_fPitchMin ? m_fPitchMin : m_fPitchMax;
		m_uiFlags |= FLAG_PitchAtLimit;
		// A pitch stopped by a limit does not count as arrived, so a tracking turret holds its
		// fire at a hero it cannot point at.
		bPitchArrived = TFALSE;
	}
	else {
		m_uiFlags &= ~FLAG_PitchAtLimit;
	}

	TBOOL bYawArrived = TTRUE;
	const TFLOAT fYawDiff = ShortTurn(m_fYaw, m_fTargetYaw);
	if (std::fabs(fYawDiff) < fStep) {
		m_fYaw = m_fTargetYaw;
	}
	else {
		m_fYaw = WrapTurns(m_fYaw + (fYawDiff > 0.0f ? fStep : -fStep));
		bYawArrived = TFALSE;
	}

	TFLOAT fPitchRate = 0.0f;
	TFLOAT fYawRate = 0.0f;
	if (a_fDeltaTime > 0.0f) {
		// Both rates are old minus new, so a growing yaw gives a negative one and the sound of
		// that side. A pitch held at its limit has rate 0 and is silent.
		fPitchRate = (fOldPitch - m_fPitch) / a_fDeltaTime;
		// Across the seam the short way, so that the motor's side does not flip for a frame.
		fYawRate = -ShortTurn(fOldYaw, m_fYaw) / a_fDeltaTime;
	}
	UpdateTurnSounds(fPitchRate, fYawRate);
	return bPitchArrived && bYawArrived;
}

void ATurretHelper::UpdateTurnSounds(TFLOAT a_fPitchRate, TFLOAT a_fYawRate)
{
	if (m_pOwner == TNULL) return;
	const TBOOL bPitchStill = std::fabs(a_fPitchRate) <= MOTOR_STILL;
	if (bPitchStill) {
		StopSound(FLAG_PitchSound, SOUND_Pitch);
	}
	else {
		StartSound(FLAG_PitchSound, SOUND_Pitch);
		TFLOAT fPitch = m_fPitch;
		TMath::Clamp(fPitch, 0.25f, 0.75f);
		AEnemyNeighbours::Get().SetEntitySoundPitch(m_pOwner, SOUND_GROUP, SOUND_Pitch, -1.2f * fPitch + 0.4f);
	}
	if (std::fabs(a_fYawRate) <= MOTOR_STILL) {
		StopSound(FLAG_YawSoundNegative, SOUND_YawNegative);
		StopSound(FLAG_YawSoundPositive, SOUND_YawPositive);
		if (bPitchStill) {
			StartSound(FLAG_StopSound, SOUND_Stop);
			return;
		}
	}
	else if (a_fYawRate > 0.0f) {
		StopSound(FLAG_YawSoundNegative, SOUND_YawNegative);
		StartSound(FLAG_YawSoundPositive, SOUND_YawPositive);
	}
	else {
		StopSound(FLAG_YawSoundPositive, SOUND_YawPositive);
		StartSound(FLAG_YawSoundNegative, SOUND_YawNegative);
	}
	// Reached only while at least one axis moves, as the case with both still has returned above.
	StopSound(FLAG_StopSound, SOUND_Stop);
}
