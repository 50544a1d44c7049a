// The boss's fight frame: the body turns toward the hero, the two arm guns and the eye follow it
// through scrubbed sweep sequences (each joint angle a fraction 0..1 of its sequence), and the
// arms fire volleys of boss shells.
#include "game/Entities/ABoss/ABoss.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Entities/AEntityActLog.h"
#include "game/Entities/Projectiles/AProjectile.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "game/Render/AModelInstance2.h"

using Varen::TAnimation;
using Varen::TVector4;

namespace {

// Fractions per second.
constexpr TFLOAT BODY_CENTRE_RATE = 1.5f;
constexpr TFLOAT BODY_TURN_RATE = 0.9f;
constexpr TFLOAT EYE_V_RATE = 0.15f;
constexpr TFLOAT EYE_H_RATE = 0.2f;
// c at or above which the body faces the hero; the least c a turn works with.
constexpr TFLOAT BODY_FACING = 0.998f;
constexpr TFLOAT BODY_LEAST_COS = -0.9999f;
// Radians within which the body-turn pose centres.
constexpr TFLOAT BODY_CENTRE_ANGLE = 0.2f;
// Fraction distances within which a new aim is smoothed into the old one.
constexpr TFLOAT ARM_V_SMOOTH = 0.05f;
constexpr TFLOAT ARM_H_SMOOTH = 0.1f;
constexpr TFLOAT AIM_BLEND_IN = 0.1f;
constexpr TFLOAT AIM_BLEND_OUT = 0.3f;
constexpr TFLOAT SHOOT_BLEND_IN = 0.15f;

// Moves a_rfValue toward a_fTarget by at most a_fStep; false when the step fell short.
TBOOL MoveToward(TFLOAT& a_rfValue, TFLOAT a_fTarget, TFLOAT a_fStep)
{
	if (a_rfValue < a_fTarget)
		Varen::TMath::IncreaseTo(a_rfValue, a_fStep, a_fTarget);
	else if (a_rfValue > a_fTarget)
		Varen::TMath::DecreaseTo(a_rfValue, a_fStep, a_fTarget);
	return a_rfValue == a_fTarget;
}

// acos of a cosine clamped to -1..1, as a fraction of half a turn.
TFLOAT HalfTurns(TFLOAT a_fCos)
{
	Varen::TMath::Clamp(a_fCos, -1.0f, 1.0f);
	return Varen::TMath::ACos(a_fCos) / Varen::TMath::PI;
}

void SetFraction(TAnimation* a_pAnimation, TFLOAT a_fFraction, TFLOAT a_fLength)
{
	if (a_pAnimation != TNULL) a_pAnimation->SetTime(a_fFraction * a_fLength);
}

} // namespace

Varen::TAnimation* ABoss::GetPlayingAnimation(TINT16 a_iSequence) const
{
	AModelInstance2* pModel = GetModelInstance();
	AVarenAnimInterface2* pAnim = pModel != TNULL ? pModel->GetAnimInterface() : TNULL;
	Varen::TSkeletonInstance* pSkeleton = pAnim != TNULL ? pAnim->GetSkeletonInstance() : TNULL;
	TAnimation* pPlaying = pSkeleton != TNULL && a_iSequence >= 0 ? pSkeleton->IsAnimating(a_iSequence) : TNULL;
	// One blending out is on its way off.
	return pPlaying != TNULL && pPlaying->GetState() != TAnimation::STATE_BLENDINGOUT ? pPlaying : TNULL;
}

Varen::TAnimation* ABoss::CheckedAnimation(Varen::TAnimation* a_pKept, TINT16 a_iSequence)
{
	// Slots live as long as the skeleton: one freed, stolen by another start or blending out is
	// no longer the sweep.
	if (a_pKept == TNULL || a_iSequence < 0 || !a_pKept->IsActive() || a_pKept->GetSequence() != a_iSequence ||
	    a_pKept->GetState() == TAnimation::STATE_BLENDINGOUT)
		return TNULL;
	return a_pKept;
}

void ABoss::StartAimAnimations()
{
	AModelInstance2* pModel = GetModelInstance();
	AVarenAnimInterface2* pAnim = pModel != TNULL ? pModel->GetAnimInterface() : TNULL;
	struct Sweep
	{
		TINT16 m_iSequence;
		TAnimation** m_ppKept;
		TFLOAT m_fFraction;
		TFLOAT m_fLength;
		const TCHAR* m_szAssert;
	};
	const Sweep aSweeps[] = {
	    {m_iHLeftHandAnimID, &m_pHLeftHandAnim, m_fHLeftHand, m_fHLeftHandLength,
	     "TNULL == IsAnimationPlaying( pI, m_iHLeftHandAnimID )"},
	    {m_iVLeftHandAnimID, &m_pVLeftHandAnim, m_fVLeftHand, m_fVLeftHandLength,
	     "TNULL == IsAnimationPlaying( pI, m_iVLeftHandAnimID )"},
	    {m_iHRightHandAnimID, &m_pHRightHandAnim, 1.0f - m_fHRightHand, m_fHRightHandLength,
	     "TNULL == IsAnimationPlaying( pI, m_iHRightHandAnimID )"},
	    {m_iVRightHandAnimID, &m_pVRightHandAnim, m_fVRightHand, m_fVRightHandLength,
	     "TNULL == IsAnimationPlaying( pI, m_iVRightHandAnimID )"},
	    {m_iVEyeAnimID, &m_pVEyeAnim, m_fVEye, m_fVEyeLength, "TNULL == IsAnimationPlaying( pI, m_iVEyeAnimID )"},
	    {m_iHEyeAnimID, &m_pHEyeAnim, m_fHEye, m_fHEyeLength, "TNULL == IsAnimationPlaying( pI, m_iHEyeAnimID )"},
	    {m_iBodyTurnAnimID, &m_pBodyTurnAnim, m_fBodyTurn, m_fBodyTurnLength,
	     "TNULL == IsAnimationPlaying( pI, m_iBodyTurnAnimID )"},
	};
	for (const Sweep& rSweep : aSweeps) {
		TAnimation* pPlaying = GetPlayingAnimation(rSweep.m_iSequence);
		TASSERT_SITE(pPlaying == TNULL, rSweep.m_szAssert, "TASSERT");
		// A sweep already playing is taken over rather than started twice.
		*rSweep.m_ppKept = pPlaying != TNULL ? pPlaying
		                   : pAnim != TNULL ? pAnim->PlayAnimation(rSweep.m_iSequence, AIM_BLEND_IN, 1.0f, 0.0f)
		                                    : TNULL;
		if (*rSweep.m_ppKept != TNULL) (*rSweep.m_ppKept)->SetSpeed(0.0f);
		SetFraction(*rSweep.m_ppKept, rSweep.m_fFraction, rSweep.m_fLength);
	}
}

void ABoss::StopAimAnimations()
{
	struct Sweep
	{
		TINT16 m_iSequence;
		TAnimation** m_ppKept;
		const TCHAR* m_szAssert;
	};
	const Sweep aSweeps[] = {
	    {m_iHLeftHandAnimID, &m_pHLeftHandAnim, "m_pHLeftHandAnim == IsAnimationPlaying( pI, m_iHLeftHandAnimID )"},
	    {m_iVLeftHandAnimID, &m_pVLeftHandAnim, "m_pVLeftHandAnim == IsAnimationPlaying( pI, m_iVLeftHandAnimID )"},
	    {m_iHRightHandAnimID, &m_pHRightHandAnim, "m_pHRightHandAnim == IsAnimationPlaying( pI, m_iHRightHandAnimID )"},
	    {m_iVRightHandAnimID, &m_pVRightHandAnim, "m_pVRightHandAnim == IsAnimationPlaying( pI, m_iVRightHandAnimID )"},
	    {m_iVEyeAnimID, &m_pVEyeAnim, "m_pVEyeAnim == IsAnimationPlaying( pI, m_iVEyeAnimID )"},
	    {m_iHEyeAnimID, &m_pHEyeAnim, "m_pHEyeAnim == IsAnimationPlaying( pI, m_iHEyeAnimID )"},
	    {m_iBodyTurnAnimID, &m_pBodyTurnAnim, "m_pBodyTurnAnim == IsAnimationPlaying( pI, m_iBodyTurnAnimID )"},
	};
	for (const Sweep& rSweep : aSweeps) {
		TAnimation* pKept = CheckedAnimation(*rSweep.m_ppKept, rSweep.m_iSequence);
		TASSERT_SITE(pKept == *rSweep.m_ppKept, rSweep.m_szAssert, "TASSERT");
		if (pKept != TNULL) pKept->GetOwner()->RemoveAnimation(pKept, AIM_BLEND_OUT);
		*rSweep.m_ppKept = TNULL;
	}
}

void ABoss::UpdateBodyTurn(TFLOAT a_fDeltaTime, ABaseEntity* a_pHero)
{
	if (a_pHero == TNULL) return;
	const TVector4 vFacing = GetFacing();
	const TVector4 vToHero = DirectionTo(a_pHero->GetPosition());
	TFLOAT fCos = TVector4::DotProduct3(vFacing, vToHero);
	TAnimation* pTurn = CheckedAnimation(m_pBodyTurnAnim, m_iBodyTurnAnimID);
	if (fCos >= BODY_FACING) {
		MoveToward(m_fBodyTurn, 0.5f, BODY_CENTRE_RATE * a_fDeltaTime);
		SetFraction(pTurn, m_fBodyTurn, m_fBodyTurnLength);
		return;
	}
	if (fCos < BODY_LEAST_COS) fCos = BODY_LEAST_COS;
	// The pose leans the way the body turned last frame.
	const TBOOL bWasNegative = (m_uiBossFlags & BOSSFLAG_TurnNegative) != 0;
	if (fCos >= 0.0f)
		m_uiBossFlags &= TUINT8(~BOSSFLAG_HeroBehind);
	else
		m_uiBossFlags |= BOSSFLAG_HeroBehind;
	const TFLOAT fAngle = Varen::TMath::ACos(fCos);
	const TFLOAT fPose = Varen::TMath::Abs(fAngle) <= BODY_CENTRE_ANGLE ? 0.5f : bWasNegative ? 1.0f : 0.0f;
	MoveToward(m_fBodyTurn, fPose, BODY_TURN_RATE * a_fDeltaTime);
	SetFraction(pTurn, m_fBodyTurn, m_fBodyTurnLength);

	TFLOAT fStep = Varen::TMath::Min(fAngle, m_fRoundTurnSpeed * a_fDeltaTime);
	if (!(m_uiBossFlags & BOSSFLAG_HeroBehind)) {
		// In front, the hero's side picks the way; behind, the body keeps turning the way it went.
		if (TVector4::DotProduct3(GetTransform().AsBasisVector4(0), vToHero) >= 0.0f) {
			m_uiBossFlags &= TUINT8(~BOSSFLAG_TurnNegative);
		} else {
			fStep = -fStep;
			m_uiBossFlags |= BOSSFLAG_TurnNegative;
		}
	} else if (m_uiBossFlags & BOSSFLAG_TurnNegative) {
		fStep = -fStep;
	}
	RotateFacing(fStep);
}

void ABoss::UpdateArm(TFLOAT a_fDeltaTime, TINT16 a_iHandBone, ABaseEntity* a_pHero, Varen::TAnimation* a_pVAnim,
                      TFLOAT& a_rfVTarget, TFLOAT& a_rfVCurrent, TFLOAT a_fVLength, Varen::TAnimation* a_pHAnim,
                      TFLOAT& a_rfHTarget, TFLOAT& a_rfHCurrent, TFLOAT a_fHLength, TINT16 a_iShootAnimID, TBOOL a_bLeft)
{
	if (a_pHero == TNULL) return;
	// A model without the bone aims and fires from the boss's position.
	TVector4 vGun = GetPosition();
	GetBonePosition(a_iHandBone, vGun);
	// v points from the hero to the gun.
	TVector4 vAway(vGun.x - a_pHero->GetPosition().x, vGun.y - a_pHero->GetPosition().y,
	               vGun.z - a_pHero->GetPosition().z, 0.0f);
	if (vAway.Magnitude() <= 0.0f) return;
	vAway.Normalise();
	TBOOL bOnTarget = TTRUE;

	TFLOAT fAim = HalfTurns(vAway.y);
	if (Varen::TMath::Abs(a_rfVTarget - fAim) <= ARM_V_SMOOTH) fAim = 0.2f * fAim + 0.8f * a_rfVTarget;
	a_rfVTarget = fAim;
	if (!MoveToward(a_rfVCurrent, fAim, m_oData.m_fArmSpeedV * a_fDeltaTime)) bOnTarget = TFALSE;
	SetFraction(CheckedAnimation(a_pVAnim, a_bLeft ? m_iVLeftHandAnimID : m_iVRightHandAnimID), a_rfVCurrent, a_fVLength);

	TVector4 vLevel = vAway;
	vLevel.NormaliseXZ();
	if (m_uiBossFlags & BOSSFLAG_HeroBehind) {
		fAim = (m_uiBossFlags & BOSSFLAG_TurnNegative) ? 0.0f : 1.0f;
		bOnTarget = TFALSE;
	} else {
		fAim = HalfTurns(TVector4::DotProduct3(GetTransform().AsBasisVector4(0), vLevel));
	}
	TASSERT_SITE(fAim >= 0.0f, "fTimeH >= 0.f", "TASSERT");
	if (Varen::TMath::Abs(a_rfHTarget - fAim) <= ARM_H_SMOOTH) fAim = 0.2f * fAim + 0.8f * a_rfHTarget;
	a_rfHTarget = fAim;
	if (!MoveToward(a_rfHCurrent, fAim, m_oData.m_fArmSpeedH * a_fDeltaTime)) bOnTarget = TFALSE;

	// The left arm sweeps up to the limit; the right arm's sequence runs mirrored down to 1 - limit.
	const TFLOAT fLimit = m_oData.m_fArmLimitH;
	TFLOAT fSweep = a_rfHCurrent;
	if (a_bLeft) {
		if (a_rfHCurrent > fLimit) {
			a_rfHCurrent = fLimit;
			bOnTarget = TFALSE;
		}
		fSweep = a_rfHCurrent;
	} else {
		if (a_rfHCurrent < 1.0f - fLimit) {
			a_rfHCurrent = 1.0f - fLimit;
			bOnTarget = TFALSE;
		}
		fSweep = 1.0f - a_rfHCurrent;
	}
	SetFraction(CheckedAnimation(a_pHAnim, a_bLeft ? m_iHLeftHandAnimID : m_iHRightHandAnimID), fSweep, a_fHLength);

	// An arm off target fires only as the running volley's arm.
	if (!bOnTarget && !((m_uiBossFlags & BOSSFLAG_Volley) && a_iHandBone == m_iFiringBone)) return;
	// The shot timer counts down only while above zero, so one that lands on zero has run out:
	// waiting for it to go below would hold the volley for ever.
	const TFLOAT fGate = m_iShotsFired == 0 ? m_fChargeTime : m_fShotTimer;
	if (fGate > 0.0f) return;

	if (m_iShotsFired >= m_iShotsPerVolley) {
		// The volley ends one shot interval after its last shot.
		m_uiBossFlags &= TUINT8(~BOSSFLAG_Volley);
		m_fChargeTime = m_fRoundVolleyPause;
		m_fShotTimer = -1.0f;
		m_iShotsFired = 0;
		m_iFiringBone = -1;
		SetState(BOSS_ChargeStart);
		return;
	}
	AProjectileManager* pManager = AProjectileManager::GetSingleton();
	AProjectile* pShell = pManager != TNULL ? pManager->GetFreeProjectile(PROJECTILE_BossBullet) : TNULL;
	if (pShell == TNULL) return;
	const TVector4 vToHero(-vAway.x, -vAway.y, -vAway.z, 0.0f);
	pShell->Fire(this, vGun, vToHero, AProjectile::FLAGS_Fire);
	pShell->SetAttackType(AProjectile::ATTACK_Shell);
	AEntityActLog::Line("boss %d fires", GetID());
	AModelInstance2* pModel = GetModelInstance();
	AVarenAnimInterface2* pAnim = pModel != TNULL ? pModel->GetAnimInterface() : TNULL;
	TAnimation* pShoot = pAnim != TNULL ? pAnim->PlayAnimation(a_iShootAnimID, SHOOT_BLEND_IN, 1.0f, 1.0f) : TNULL;
	if (pShoot != TNULL) pShoot->FinishCycle(0.0f);
	m_iShotsFired++;
	m_uiBossFlags |= BOSSFLAG_Volley;
	m_fShotTimer = m_fRoundShotInterval;
	m_iFiringBone = a_iHandBone;
}

void ABoss::UpdateEye(TFLOAT a_fDeltaTime, ABaseEntity* a_pHero)
{
	if (a_pHero == TNULL) return;
	TVector4 vEye;
	GetEyePosition(vEye);
	TVector4 vAway(vEye.x - a_pHero->GetPosition().x, vEye.y - a_pHero->GetPosition().y,
	               vEye.z - a_pHero->GetPosition().z, 0.0f);
	if (vAway.Magnitude() <= 0.0f) return;
	vAway.Normalise();
	TAnimation* pV = CheckedAnimation(m_pVEyeAnim, m_iVEyeAnimID);
	TAnimation* pH = CheckedAnimation(m_pHEyeAnim, m_iHEyeAnimID);
	TASSERT_SITE(pV == m_pVEyeAnim, "m_pVEyeAnim == IsAnimationPlaying( pI, m_iVEyeAnimID )", "TASSERT");
	TASSERT_SITE(pH == m_pHEyeAnim, "m_pHEyeAnim == IsAnimationPlaying( pI, m_iHEyeAnimID )", "TASSERT");

	MoveToward(m_fVEye, HalfTurns(vAway.y), EYE_V_RATE * a_fDeltaTime);
	SetFraction(pV, m_fVEye, m_fVEyeLength);
	TVector4 vLevel = vAway;
	vLevel.NormaliseXZ();
	MoveToward(m_fHEye, HalfTurns(-TVector4::DotProduct3(GetTransform().AsBasisVector4(0), vLevel)),
	           EYE_H_RATE * a_fDeltaTime);
	SetFraction(pH, m_fHEye, m_fHEyeLength);
}
