// The follow camera's default placement behind the hero and its obstacle avoidance: the ray and
// sphere probes every position handler uses, the low position under a ceiling, the fan search
// for a free direction and the sideways slide away from a blocked side.

#include "game/Cameras/APlomFollowCamera.h"

#include <algorithm>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "game/Cameras/AFollowCameraGeometry.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/APlomEntity/APlomEntity.h"

using namespace Varen;
using AFollowCameraGeometry::Direction;

namespace {

const TVector4 DOWN_AXIS(0.0f, 1.0f, 0.0f, 0.0f);
const TVector4 UP_DIR(0.0f, -1.0f, 0.0f, 0.0f);
const TVector4 FORWARD(0.0f, 0.0f, 1.0f, 0.0f);

// Above this share of its top speed the hero counts as moving fast.
constexpr TFLOAT FAST_RATIO = 0.2f;
// The slow pitch blends back in at this fraction of the pitch blend rate.
constexpr TFLOAT SLOW_BLEND_SCALE = 0.3f;
// Seconds the side search and the low position are kept once started.
constexpr TFLOAT SIDE_SEARCH_HOLD = 1.0f;
constexpr TFLOAT LOW_HOLD = 1.5f;
// The low position: 13.5 degrees above the horizontal, this far beyond the hero's radius.
constexpr TFLOAT LOW_PITCH = 1.8064f;
constexpr TFLOAT LOW_REACH = 5.0f;
// The fan search: 16 directions 22.5 degrees apart, alternating sides.
constexpr TINT FAN_STEPS = 16;
constexpr TFLOAT FAN_STEP_ANGLE = 22.5f * APlomFollowCamera::DEG;
// The sideways slide: side rays at 22.5 degrees, and its speed in units per second at a
// remaining distance of 2 or more.
constexpr TFLOAT SIDE_ANGLE = 22.5f * APlomFollowCamera::DEG;
constexpr TFLOAT SIDE_SLIDE_SPEED = 16.0f;

TVector4 RotatedAbout(const TVector4& a_rvVector, const TVector4& a_rvAxis, TFLOAT a_fAngle)
{
	TVector4 vOut;
	TVector4::RotateAroundAxis(vOut, a_rvVector, a_rvAxis, a_fAngle);
	return vOut;
}

// The direction a_fPitch radians from the down axis, in the vertical plane that holds a_rvToward.
TVector4 AtPitch(const TVector4& a_rvToward, TFLOAT a_fPitch)
{
	TVector4 vAxis;
	vAxis.CrossProduct(DOWN_AXIS, a_rvToward);
	vAxis.w = 0.0f;
	vAxis.Normalise();
	TVector4 vDir = RotatedAbout(DOWN_AXIS, vAxis, a_fPitch);
	vDir.Normalise();
	return vDir;
}

TVector4 Along(const TVector4& a_rvFrom, const TVector4& a_rvDir, TFLOAT a_fDist)
{
	TVector4 vStep;
	vStep.Multiply(a_rvDir, a_fDist);
	TVector4 vOut = a_rvFrom + vStep;
	vOut.w = 1.0f;
	return vOut;
}

TFLOAT HorizontalDot(const TVector4& a_rvA, const TVector4& a_rvB)
{
	return a_rvA.x * a_rvB.x + a_rvA.z * a_rvB.z;
}

// The direction of the follow position from the pivot: last frame's direction a_rvToCam with its
// elevation blended toward the one that suits the hero's speed (a_fRatio of its top speed), then
// clamped to the follow pitches. With the shipped tuning every pitch is the same and the clamp
// decides alone.
TVector4 FollowDirection(const TVector4& a_rvToCam, TFLOAT a_fDist, TFLOAT a_fRatio, TFLOAT a_fMaxDist, TFLOAT a_fSeconds,
                         TBOOL a_bRolling)
{
	TVector4 vToCam = a_rvToCam;
	TBOOL bBlend = TTRUE;
	TFLOAT fAim = APlomFollowCamera::ms_fSlowPitch;
	TFLOAT fRate = APlomFollowCamera::ms_fPitchBlendRate * a_fSeconds * SLOW_BLEND_SCALE;
	if (a_fDist > a_fMaxDist && a_fRatio > FAST_RATIO) {
		fAim = a_bRolling ? APlomFollowCamera::ms_fFastPitch : TMath::HALF_PI;
		fRate = APlomFollowCamera::ms_fPitchBlendRate * a_fSeconds;
	} else if (!(a_fRatio < FAST_RATIO || a_fDist < 0.9f * a_fMaxDist)) {
		bBlend = TFALSE;
	}
	if (bBlend) {
		TQuaternion q0;
		q0.SetRotationArc(vToCam.AsVector3(), FORWARD.AsVector3());
		TQuaternion q1;
		q1.SetRotationArc(AtPitch(vToCam, fAim).AsVector3(), FORWARD.AsVector3());
		TQuaternion q;
		TQuaternion::Slerp(q, q0, q1, fRate);
		TQuaternion::RotateVector(vToCam, q, FORWARD);
		vToCam.w = 0.0f;
		vToCam.Normalise();
	}
	TFLOAT fPitch = vToCam.AngleBetween(DOWN_AXIS);
	TMath::Clamp(fPitch, a_bRolling ? APlomFollowCamera::ms_fFastPitch : APlomFollowCamera::ms_fFollowPitchMin,
	             APlomFollowCamera::ms_fFollowPitchMax);
	return AtPitch(vToCam, fPitch);
}

} // namespace

TBOOL APlomFollowCamera::ProbeRay(const TVector4& a_rvStart, const TVector4& a_rvDir, TVector4& a_rvNormal,
                                  TFLOAT& a_rfDist, TUINT32 a_uiLayer, TPhysicsPhantomContainer* a_pPhantom)
{
	TASSERT(a_rvDir.IsNormalised());
	TASSERT(a_rfDist >= 0.0f);
	TPhysicsRay oRay{a_rvStart, Along(a_rvStart, a_rvDir, a_rfDist), a_uiLayer};
	oRay.m_vStart.w = 1.0f;
	TPhysicsContact oHit;
	if (ACollisionPhysics::Get().CollideRay(oRay, &oHit, 1, a_pPhantom) < 1) return TFALSE;
	a_rvNormal = oHit.m_vNormal;
	a_rfDist = TVector4::Distance(a_rvStart, oHit.m_vPosition);
	return TTRUE;
}

TBOOL APlomFollowCamera::ProbeSphere(const TVector4& a_rvStart, const TVector4& a_rvDir, TVector4& a_rvNormal,
                                     TFLOAT& a_rfDist, TFLOAT a_fRadius, TUINT32 a_uiLayer)
{
	TASSERT(a_rvDir.IsNormalised());
	TASSERT(a_rfDist >= 0.0f);
	const TSphereData oSphere(a_fRadius);
	TMatrix44 oStart = TMatrix44::IDENTITY;
	oStart.SetTranslation(a_rvStart);
	TPhysicsContact oHit;
	if (ACollisionPhysics::Get().SweepShape(oSphere, oStart, Along(a_rvStart, a_rvDir, a_rfDist), a_uiLayer, &oHit, 1,
	                                        TNULL) < 1)
		return TFALSE;
	a_rvNormal = oHit.m_vNormal;
	a_rfDist = TVector4::Distance(a_rvStart, oHit.m_vPosition);
	return TTRUE;
}

TVector4 APlomFollowCamera::GetLiquidPivot(const TVector4& a_rvPosition) const
{
	if (m_pPlom == TNULL) return a_rvPosition;
	return TVector4(a_rvPosition.x, m_pPlom->GetLiquidSurface().y, a_rvPosition.z, 1.0f);
}

void APlomFollowCamera::UpdateFollow(TFLOAT a_fSeconds, TVector4& a_rvTarget, const TVector4& a_rvHeroDir,
                                     const TVector4& a_rvPivot, const TVector4& a_rvHeroPos, TFLOAT a_fSpeed,
                                     TFLOAT a_fTopSpeed, TFLOAT a_fRadius, TFLOAT a_fMinDist, TFLOAT a_fIdealDist,
                                     TFLOAT a_fMaxDist, TBOOL a_bRolling)
{
	const TVector4 vOld = a_rvTarget;
	TFLOAT fDist;
	const TVector4 vToCam = Direction(a_rvPivot, a_rvTarget, fDist);

	const TFLOAT fRatio = a_fTopSpeed > 0.0f ? std::clamp(a_fSpeed / a_fTopSpeed, 0.0f, 1.0f) : 0.0f;
	const TVector4 vDir = FollowDirection(vToCam, fDist, fRatio, a_fMaxDist, a_fSeconds, a_bRolling);

	TFLOAT fD = fDist;
	TMath::Clamp(fD, a_fIdealDist, a_fMaxDist);
	TVector4 vNormal;
	ProbeRay(a_rvPivot, vDir, vNormal, fD);
	fD = std::clamp(fD - ms_fProbeRadius, 0.0f, a_fMaxDist);
	a_rvTarget = Along(a_rvPivot, vDir, fD);

	TFLOAT fMove;
	const TVector4 vMove = Direction(vOld, a_rvTarget, fMove);
	const TBOOL bBlocked = ProbeSphere(vOld, vMove, vNormal, fMove, ms_fProbeRadius);

	TBOOL bLow = TFALSE;
	if (fD < a_fMinDist || m_fLowTime > 0.0f)
		bLow = TryLowPosition(a_rvPivot, a_rvHeroPos, a_rvTarget, m_fLowTime, a_fMinDist, a_fIdealDist, a_fMaxDist,
		                      a_fRadius, ms_fProbeRadius);

	TBOOL bSnap;
	if ((fD >= a_fMinDist && !bBlocked) || bLow) {
		bSnap = m_fSideSearchTime > 0.0f;
	} else {
		FindClearDirection(a_rvPivot, a_rvHeroDir, a_rvTarget, a_fMinDist, a_fIdealDist, a_fMaxDist, ms_fProbeRadius);
		bSnap = TTRUE;
		m_fSideSearchTime = SIDE_SEARCH_HOLD;
	}
	KeepClearView(a_fSeconds, a_rvPivot, a_rvTarget, a_fMaxDist, a_fIdealDist, ms_fProbeRadius, bSnap);

	// Nothing may stand between the pivot and the camera.
	TFLOAT fPull;
	const TVector4 vPull = Direction(a_rvPivot, a_rvTarget, fPull);
	ProbeRay(a_rvPivot, vPull, vNormal, fPull);
	a_rvTarget = Along(a_rvPivot, vPull, fPull);
}

TBOOL APlomFollowCamera::TryLowPosition(const TVector4& a_rvPivot, const TVector4& a_rvHeroPos, TVector4& a_rvTarget,
                                        TFLOAT& a_rfLowTime, TFLOAT a_fMinDist, TFLOAT /*a_fIdealDist*/,
                                        TFLOAT /*a_fMaxDist*/, TFLOAT a_fRadius, TFLOAT a_fProbeRadius)
{
	TVector4 vNormal;
	if (a_rfLowTime <= 0.0f) {
		// Look for a ceiling high enough above the hero to hide the camera at its elevation.
		TFLOAT fLength;
		const TVector4 vToTarget = Direction(a_rvHeroPos, a_rvTarget, fLength);
		TFLOAT fReach = TMath::Max(a_fRadius + LOW_REACH, TMath::Abs(vToTarget.y) * a_fMinDist);
		if (!ProbeSphere(a_rvHeroPos, UP_DIR, vNormal, fReach, a_fProbeRadius)) return TFALSE;
		a_rfLowTime = LOW_HOLD;
	}
	TFLOAT fUnused;
	const TVector4 vDir = AtPitch(Direction(a_rvPivot, a_rvTarget, fUnused), LOW_PITCH);
	TFLOAT fDist = a_fRadius + LOW_REACH;
	ProbeSphere(a_rvHeroPos, vDir, vNormal, fDist, a_fProbeRadius);
	a_rvTarget = Along(a_rvHeroPos, vDir, fDist);
	return TTRUE;
}

void APlomFollowCamera::FindClearDirection(const TVector4& a_rvPivot, const TVector4& a_rvHeroDir, TVector4& a_rvTarget,
                                           TFLOAT a_fMinDist, TFLOAT a_fIdealDist, TFLOAT a_fMaxDist,
                                           TFLOAT a_fProbeRadius)
{
	TFLOAT fUnused;
	const TVector4 vPCDir = Direction(a_rvPivot, a_rvTarget, fUnused);
	TASSERT(vPCDir.y > -1.0f && vPCDir.y < 1.0f);

	// The first two directions that reach past the minimum and the first two past the ideal
	// distance; a failing direction after the first find closes that search.
	struct Candidate
	{
		TVector4 m_vDir;
		TFLOAT m_fReach;
	};
	Candidate aMin[2];
	Candidate aIdeal[2];
	TINT iMinFound = 0;
	TINT iIdealFound = 0;
	TBOOL bMinOpen = TTRUE;
	TINT iK = 0;
	TVector4 vNormal;
	for (TINT i = 0; i < FAN_STEPS; i++) {
		TFLOAT fAngle;
		if ((i & 1) == 0) {
			fAngle = -TFLOAT(iK) * FAN_STEP_ANGLE;
			iK++;
		} else {
			fAngle = TFLOAT(iK) * FAN_STEP_ANGLE;
		}
		const TVector4 vDir = RotatedAbout(vPCDir, DOWN_AXIS, fAngle);
		TFLOAT fReach = a_fMaxDist + a_fProbeRadius;
		ProbeSphere(a_rvPivot, vDir, vNormal, fReach, a_fProbeRadius);

		if (bMinOpen) {
			if (fReach > a_fMinDist + a_fProbeRadius) {
				aMin[iMinFound++] = {vDir, fReach};
				bMinOpen = iMinFound < 2;
			} else if (iMinFound > 0) {
				bMinOpen = TFALSE;
			}
		}
		if (fReach > a_fIdealDist + a_fProbeRadius) {
			aIdeal[iIdealFound++] = {vDir, fReach};
			if (iIdealFound == 2) break;
		} else if (iIdealFound > 0) {
			const TBOOL bFound1 = iMinFound > 0;
			TASSERT(bFound1);
			break;
		}
	}
	if (iMinFound == 0) return;

	// Prefer the candidate more opposed to the hero's direction, and one behind the hero most.
	auto MoreOpposed = [&a_rvHeroDir](const Candidate* a_pCandidates, TINT a_iCount) {
		const Candidate* pBest = &a_pCandidates[0];
		if (a_iCount > 1 && HorizontalDot(a_pCandidates[1].m_vDir, a_rvHeroDir) < HorizontalDot(pBest->m_vDir, a_rvHeroDir))
			pBest = &a_pCandidates[1];
		return pBest;
	};
	const Candidate* pBest = MoreOpposed(aMin, iMinFound);
	if (iIdealFound > 0) {
		const Candidate* pCandidate = MoreOpposed(aIdeal, iIdealFound);
		if (HorizontalDot(pCandidate->m_vDir, a_rvHeroDir) < 0.0f) pBest = pCandidate;
	}
	a_rvTarget = Along(a_rvPivot, pBest->m_vDir, pBest->m_fReach);
}

void APlomFollowCamera::KeepClearView(TFLOAT a_fSeconds, const TVector4& a_rvPivot, TVector4& a_rvTarget,
                                      TFLOAT a_fMaxDist, TFLOAT /*a_fIdealDist*/, TFLOAT /*a_fProbeRadius*/,
                                      TBOOL a_bSnap)
{
	TASSERT(ms_fAcceptableIdealDist < ms_fDefaultIdealDist);
	TFLOAT fDist;
	const TVector4 vPCDir = Direction(a_rvPivot, a_rvTarget, fDist);
	TASSERT(vPCDir.y > -1.0f && vPCDir.y < 1.0f);
	const TFLOAT fRef = TMath::Min(fDist, ms_fAcceptableIdealDist);

	TVector4 vNormal;
	auto Reach = [&](TFLOAT a_fAngle) {
		TFLOAT fReach = a_fMaxDist;
		ProbeRay(a_rvPivot, RotatedAbout(vPCDir, DOWN_AXIS, a_fAngle), vNormal, fReach);
		return fReach;
	};
	const TFLOAT fA = Reach(SIDE_ANGLE);
	const TFLOAT fB = Reach(-SIDE_ANGLE);
	const TBOOL bOneShort = (fA < fRef || fB < fRef) && (fA >= fRef || fB >= fRef);
	if (!bOneShort) return;

	const TFLOAT fSide = fA < fB ? -SIDE_ANGLE : SIDE_ANGLE;
	const TFLOAT fSideReach = fA < fB ? fB : fA;
	if (Reach(2.0f * fSide) < fRef) return;
	const TVector4 vNew = Along(a_rvPivot, RotatedAbout(vPCDir, DOWN_AXIS, fSide), fSideReach);
	if (a_bSnap) {
		a_rvTarget = vNew;
		return;
	}
	TFLOAT fRemaining;
	const TVector4 vToNew = Direction(a_rvTarget, vNew, fRemaining);
	const TFLOAT fStep = a_fSeconds * SIDE_SLIDE_SPEED * std::clamp(0.5f * fRemaining, 0.0f, 1.0f);
	a_rvTarget = Along(a_rvTarget, vToNew, TMath::Min(fStep, fRemaining));
}
