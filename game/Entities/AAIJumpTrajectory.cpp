/*
 * Builds a ballistic arc between two points and plays it back. Create settles the ends, derives
 * the launch speed and tries a single and then a double jump; both fits write the curve through
 * SetArc and end in FinishFit, which may sweep it for obstacles. In flight, the caller steps
 * Update and then reads position and velocity. All times, the start and the launch velocity are
 * relative to the current segment, so whatever re-bases one of them has to shift the others too.
 */
#include "game/Entities/AAIJumpTrajectory.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Entities/AAICollisionLayers.h"
#include "game/Console/AConsoleState.h"
#include "game/Console/AConsoleVar.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/ACharEntity.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"

namespace TMath = Varen::TMath;
using Varen::TVector4;

namespace {

// The owner stands on the ground within this, so its own position needs no snapping.
const TVector4 NO_NORMAL(0, 0, 0, 1);

AConsoleVar s_oJumpTrajectory("ai_jump_trajectory", TFALSE);

// A null owner and an owner without a pathfinding component both give null, so callers test just
// the result.
AGndMotorComponent* MotorOf(ABaseEntity* a_pOwner)
{
	APathfindingComponent* pPathfinding = a_pOwner != TNULL ? a_pOwner->GetPathfindingComponent() : TNULL;
	return pPathfinding != TNULL ? pPathfinding->GetMotor() : TNULL;
}

// Up is negative y, hence the subtraction. IsArcClear uses it to turn a position on the ground
// into the centre of the owner's box.
TVector4 Raised(const TVector4& a_rvPoint, TFLOAT a_fHeight)
{
	return TVector4(a_rvPoint.x, a_rvPoint.y - a_fHeight, a_rvPoint.z, a_rvPoint.w);
}

// Seconds to fall from rest through a_fDrop under a_fGravity.
TFLOAT FallTime(TFLOAT a_fDrop, TFLOAT a_fGravity)
{
	// Comes from drop = g t^2 / 2: a drop of 5 under gravity 10 takes 1 second. A negative drop
	// counts as 0, but gravity must be positive, which both fits check before they call this.
	return TMath::Sqrt(2.0f * TMath::Max(a_fDrop, 0.0f) / a_fGravity);
}

} // namespace

AConsoleVar& AAIJumpTrajectory::GetDebugVariable()
{
	return s_oJumpTrajectory;
}

void AAIJumpTrajectory::OnEntitySystemStart()
{
	AConsoleState::RegisterVariable(&s_oJumpTrajectory);
}

void AAIJumpTrajectory::OnEntitySystemStop()
{
	AConsoleState::UnregisterVariable(&s_oJumpTrajectory);
}

// Example: flags 0x24 drop the character and hero layers and leave the two static ones.
TUINT32 AAIJumpTrajectory::SweepLayersFor(TINT32 a_iFlags)
{
	return AAICollisionLayers::MoveMaskFor(TUINT32(a_iFlags));
}

// A failed call may already have replaced the owner, arc kind, start and event times, so the
// previous flight cannot be resumed after it.
TBOOL AAIJumpTrajectory::Create(JumpParams a_oParams)
{
	TASSERT(a_oParams.m_pOwner);
	m_pOwner = a_oParams.m_pOwner;
	m_eArcKind = -1;
	// Only a fit that succeeds flies.
	m_bValid = TFALSE;
	AGndMotorComponent* pMotor = MotorOf(m_pOwner);
	TASSERT(pMotor != TNULL);
	if (pMotor == TNULL) return TFALSE;

	const TVector4 vDelta = a_oParams.m_vEnd - a_oParams.m_vStart;
	// The limit is squared and inclusive: ends 0.1 apart give 0.01 and are refused, ends 0.2 apart
	// give 0.04 and pass.
	if (!a_oParams.m_bSkipMinDistance && vDelta.MagnitudeSqXZ() <= MIN_DISTANCE_SQ) return TFALSE;

	TVector4 vStart = a_oParams.m_vStart;
	const TVector4& rvOwnerPosition = m_pOwner->GetPosition();
	// The comparison is exact, so a caller skips the ray by passing the owner's position
	// unchanged; the slightest offset takes the snapping path.
	const TBOOL bStandsThere = vStart.x == rvOwnerPosition.x && vStart.y == rvOwnerPosition.y && vStart.z == rvOwnerPosition.z &&
	                           vStart.w == rvOwnerPosition.w && pMotor->IsOnGround(AGndMotorComponent::ON_GROUND_TOLERANCE);
	if (!bStandsThere && !SnapToGround(vStart, m_pOwner->GetBoundingRadius() * START_SNAP_SCALE)) return TFALSE;
	TVector4 vEnd = a_oParams.m_vEnd;
	if (a_oParams.m_iTestEndGround == 1 && !SnapToGround(vEnd, -1.0f)) return TFALSE;

	const TFLOAT fGravity = pMotor->GetGravity();
	// Stored halved so that PositionAt can use a t^2 directly; velocities must therefore use twice
	// this value.
	m_vAccel = TVector4(0, fGravity * 0.5f, 0, 0);
	m_vStart = vStart;
	m_fTime = 0.0f;
	m_fBoostTime = -1.0f;
	m_fHorizontalEventTime = -1.0f;
	// Y grows downwards, so a larger start y means the end is higher: the arc then rises before it
	// travels. Level or falling jumps spread their travel over the flight.
	if (a_oParams.m_eArcKind != ARC_Auto) m_eArcKind = a_oParams.m_eArcKind;
	else m_eArcKind = vStart.y > vEnd.y ? ARC_RiseThenTravel : ARC_Spread;

	// The launch puts the apex a clearance above the higher end; the horizontal speed is the
	// motor's limit. A jump too long for one arc may take two.
	if (fGravity <= 0.0f) return TFALSE;
	// Example: start y 10, end y 8 and gravity 6 give a climb of 2 + 1 = 3 and a launch speed of
	// sqrt(2 * 6 * 3) = 6. When the end is level or lower, the climb is just the clearance.
	const TFLOAT fClimb = TMath::Max(vStart.y - vEnd.y, 0.0f) + JUMP_APEX_CLEARANCE;
	const TFLOAT fLaunchSpeed = TMath::Sqrt(2.0f * fGravity * fClimb);
	const TFLOAT fDistance = TVector4::DistanceXZ(vStart, vEnd);
	const TFLOAT fSpeed = pMotor->GetMaxSpeed();
	// A fit answers true once the curve reaches the end, even if the sweep found it blocked. A
	// blocked single jump thus ends here with m_bValid false, and no double jump is tried.
	if (FitJump(vStart, vEnd, fGravity, fLaunchSpeed, fDistance, fSpeed, a_oParams.m_iMoveFlags, a_oParams.m_pObstruction))
		return m_bValid;
	if (FitDoubleJump(vStart, vEnd, fGravity, fLaunchSpeed, fDistance, fSpeed, a_oParams.m_iMoveFlags, a_oParams.m_pObstruction))
		return m_bValid;
	return TFALSE;
}

TBOOL AAIJumpTrajectory::SnapToGround(TVector4& a_rvPoint, TFLOAT a_fHeight)
{
	TASSERT(m_pOwner);
	const TFLOAT fHeight = a_fHeight == -1.0f ? 1.0f : a_fHeight;
	// The ray starts half the height above the point and runs down the full height. With y 5 and
	// height 1 it starts at 4.5; ground 0.7 below that moves the point to 5.2.
	a_rvPoint.y -= fHeight * 0.5f;
	TFLOAT fDistance = fHeight;
	TVector4 vNormal;
	ACollisionObject* pHit =
	    ACollisionManager2::RayTest(a_rvPoint, TVector4(0, 1, 0, 0), fDistance, vNormal,
	                                m_pOwner != TNULL ? m_pOwner->GetCollisionObject() : TNULL, TNULL,
	                                AAICollisionLayers::MASK_Move, TNULL);
	if (!AGndMotorComponent::IsStandable(pHit, NO_NORMAL)) return TFALSE;
	a_rvPoint.y += fDistance;
	return TTRUE;
}

// Does not clamp the time; GetPosition does that for its callers.
TVector4 AAIJumpTrajectory::PositionAt(TFLOAT a_fTime) const
{
	const TFLOAT fTimeSq = a_fTime * a_fTime;
	return TVector4(m_vStart.x + m_vVelocity0.x * a_fTime + m_vAccel.x * fTimeSq,
	                m_vStart.y + m_vVelocity0.y * a_fTime + m_vAccel.y * fTimeSq,
	                m_vStart.z + m_vVelocity0.z * a_fTime + m_vAccel.z * fTimeSq, m_vStart.w);
}

void AAIJumpTrajectory::Rebase(TFLOAT a_fTime)
{
	// Must come before the velocity changes, because PositionAt still needs the old launch
	// velocity.
	m_vStart = PositionAt(a_fTime);
	m_vVelocity0.x += m_vAccel.x * 2.0f * a_fTime;
	m_vVelocity0.y += m_vAccel.y * 2.0f * a_fTime;
	m_vVelocity0.z += m_vAccel.z * 2.0f * a_fTime;
	// Both times move to the new origin: time 1.2 of 2.0 re-based at 1.0 becomes 0.2 of 1.0.
	// Pending event times are left for Update to shift.
	m_fTime -= a_fTime;
	m_fTotalTime -= a_fTime;
}

TBOOL AAIJumpTrajectory::Update(TFLOAT a_fDeltaTime)
{
	m_fTime += m_fTimeScale * a_fDeltaTime;
	// A re-base keeps the curve it is on and the two events change different axes, so a step past
	// both may take them in this order whichever came first.
	if (m_fBoostTime != -1.0f && m_fBoostTime <= m_fTime) {
		const TFLOAT fAt = m_fBoostTime;
		Rebase(fAt);
		// The impulse adds to the vertical speed of that moment. FitDoubleJump schedules it at the
		// first apex, where that speed is zero, so the second rise equals the first.
		m_vVelocity0.y -= m_fBoostSpeed;
		// The other event was timed from the old segment start and would come too late without
		// this shift.
		if (m_fHorizontalEventTime != -1.0f) m_fHorizontalEventTime -= fAt;
		m_fBoostTime = -1.0f;
		m_fBoostSpeed = 0.0f;
	}
	if (m_fHorizontalEventTime != -1.0f && m_fHorizontalEventTime <= m_fTime) {
		const TFLOAT fAt = m_fHorizontalEventTime;
		Rebase(fAt);
		// A spread arc schedules no horizontal event, so just these two kinds change speed here.
		if (m_eArcKind == ARC_TravelThenFall) {
			m_vVelocity0.x = 0.0f;
			m_vVelocity0.z = 0.0f;
		} else if (m_eArcKind == ARC_RiseThenTravel) {
			m_vVelocity0.x = m_vLateHorizontalVelocity.x;
			m_vVelocity0.z = m_vLateHorizontalVelocity.z;
		}
		if (m_fBoostTime != -1.0f) m_fBoostTime -= fAt;
		m_fHorizontalEventTime = -1.0f;
	}
	return m_fTime <= m_fTotalTime;
}

void AAIJumpTrajectory::GetPosition(TVector4& a_rvOut, TFLOAT a_fTimeOffset) const
{
	// Only the end is clamped; a negative offset can reach back before the segment start.
	a_rvOut = PositionAt(TMath::Min(m_fTime + a_fTimeOffset, m_fTotalTime));
}

void AAIJumpTrajectory::GetVelocity(TVector4& a_rvOut) const
{
	a_rvOut = TVector4(m_vVelocity0.x + m_vAccel.x * 2.0f * m_fTime, m_vVelocity0.y + m_vAccel.y * 2.0f * m_fTime,
	                   m_vVelocity0.z + m_vAccel.z * 2.0f * m_fTime, 1.0f);
}

TBOOL AAIJumpTrajectory::CheckLanding(TFLOAT a_fTimeOffset)
{
	TVector4 vLanding;
	GetPosition(vLanding, a_fTimeOffset);
	ACharEntity* pCharacter = ACharEntity::FromEntity(m_pOwner);
	// An owner that is not a character, or a clear landing point, leaves the arc valid.
	if (pCharacter == TNULL || pCharacter->IsPositionClear(vLanding)) return TFALSE;
	m_bValid = TFALSE;
	// The fraction applies to the current segment: with 2 seconds of total time it starts after
	// 1.96, but after a re-base that leaves 1 second it starts after 0.98.
	return m_fTime > LANDING_FRACTION * m_fTotalTime;
}

TBOOL AAIJumpTrajectory::IsArcClear(TINT32 a_iFlags, AIBlocker* a_pObstruction)
{
	TASSERT(a_pObstruction);
	ACollisionManager2* pCollision = ACollisionManager2::GetSingleton();
	// With nothing to sweep or nowhere to report, the arc counts as clear and stays as it was.
	if (a_pObstruction == TNULL || pCollision == TNULL || m_pOwner == TNULL) return TTRUE;

	// Stepping with Update consumes the events and re-bases the arc, so the whole object is copied
	// to be put back after a clear sweep.
	const AAIJumpTrajectory oSaved = *this;
	const TVector4 vHalfExtents = m_pOwner->GetBoundingExtents();
	const TUINT32 uiLayers = SweepLayersFor(a_iFlags);
	TVector4 vFrom;
	GetPosition(vFrom, 0.0f);
	vFrom = Raised(vFrom, vHalfExtents.y);
	while (m_fTotalTime >= m_fTime) {
		Update(SWEEP_STEP);
		TVector4 vTo;
		GetPosition(vTo, 0.0f);
		vTo = Raised(vTo, vHalfExtents.y);
		TVector4 vDirection = vTo - vFrom;
		vDirection.w = 0.0f;
		const TFLOAT fLength = vDirection.NormaliseMag();
		// Past the end GetPosition holds the last point, so a step without length means that the
		// sweep is done.
		if (fLength <= TMath::FLOATEPSILON) break;
		TFLOAT fDistance = fLength;
		TVector4 vNormal;
		TFLOAT fStep;
		ACollisionObject* pHit = pCollision->SweptBoxTest(vFrom, vHalfExtents, vDirection, fDistance, vNormal, 0.0f, fStep,
		                                                  TNULL, TNULL, uiLayers, TNULL);
		if (pHit != TNULL) {
			// Example: with 2 seconds of total time, a hit from 1.96 on counts as landing if the
			// box covered at least half of that step first. Later steps are still swept after an
			// accepted landing.
			const TBOOL bLanding = m_fTime >= LANDING_FRACTION * m_fTotalTime && fDistance >= fLength * 0.5f &&
			                       AGndMotorComponent::IsStandable(pHit, vNormal);
			if (!bLanding) {
				a_pObstruction->m_pObject = pHit;
				a_pObstruction->m_vNormal = vNormal;
				return TFALSE;
			}
		}
		vFrom = vTo;
	}
	*this = oSaved;
	m_fTime = 0.0f;
	return TTRUE;
}

void AAIJumpTrajectory::SetArc(const TVector4& a_rvStart, const TVector4& a_rvEnd, TFLOAT a_fGravity, TFLOAT a_fLaunchSpeed,
                               TFLOAT a_fTotalTime, TFLOAT a_fDistance, TFLOAT a_fSpeed)
{
	TVector4 vDirection = a_rvEnd - a_rvStart;
	vDirection.y = 0.0f;
	vDirection.w = 0.0f;
	// Ends on one vertical have no horizontal direction, so a fixed one stands in for the zero
	// vector.
	if (vDirection.NormaliseMag() <= TMath::FLOATEPSILON) vDirection = TVector4(0, 0, 1, 0);
	m_vStart = a_rvStart;
	m_vAccel = TVector4(0, a_fGravity * 0.5f, 0, 0);
	m_fTotalTime = a_fTotalTime;
	m_vVelocity0 = TVector4(0, -a_fLaunchSpeed, 0, 0);
	// Must follow the vertical launch above, since it fills in just x and z of the launch
	// velocity.
	SetHorizontalMotion(vDirection, a_fDistance, a_fSpeed, a_fTotalTime);
}

// Example with distance 4, speed 8 and 2 seconds: travel-then-fall stops moving sideways at 0.5,
// rise-then-travel starts at 1.5, and a spread arc moves at 2 throughout. The fits ensure that the
// flight lasts at least distance / speed, so the event time is not negative.
void AAIJumpTrajectory::SetHorizontalMotion(const TVector4& a_rvDirection, TFLOAT a_fDistance, TFLOAT a_fSpeed,
                                            TFLOAT a_fTotalTime)
{
	m_vLateHorizontalVelocity = TVector4(0, 0, 0, 1);
	m_fHorizontalEventTime = -1.0f;
	TFLOAT fSpeed = 0.0f;
	switch (m_eArcKind) {
	case ARC_TravelThenFall:
		fSpeed = a_fSpeed;
		m_fHorizontalEventTime = a_fDistance / a_fSpeed;
		break;
	case ARC_RiseThenTravel:
		m_vLateHorizontalVelocity = TVector4(a_rvDirection.x * a_fSpeed, 0, a_rvDirection.z * a_fSpeed, 1);
		m_fHorizontalEventTime = a_fTotalTime - a_fDistance / a_fSpeed;
		break;
	default:
		fSpeed = a_fDistance / a_fTotalTime;
		break;
	}
	m_vVelocity0.x = a_rvDirection.x * fSpeed;
	m_vVelocity0.z = a_rvDirection.z * fSpeed;
}

TBOOL AAIJumpTrajectory::FitJump(const TVector4& a_rvStart, const TVector4& a_rvEnd, TFLOAT a_fGravity, TFLOAT a_fLaunchSpeed,
                                 TFLOAT a_fDistance, TFLOAT a_fSpeed, TINT32 a_iFlags, AIBlocker* a_pObstruction)
{
	if (a_fGravity <= 0.0f || a_fSpeed <= 0.0f) return TFALSE;
	// Rise is v^2 / 2g: speed 6 under gravity 6 climbs 3 units in 1 second. An end above that apex
	// cannot be reached.
	const TFLOAT fApexY = a_rvStart.y - a_fLaunchSpeed * a_fLaunchSpeed / (2.0f * a_fGravity);
	if (a_rvEnd.y < fApexY) return TFALSE;
	const TFLOAT fTotalTime = a_fLaunchSpeed / a_fGravity + FallTime(a_rvEnd.y - fApexY, a_fGravity);
	// All refusals come before SetArc, so a failed fit leaves the arc for the next attempt.
	if (fTotalTime < a_fDistance / a_fSpeed) return TFALSE;

	SetArc(a_rvStart, a_rvEnd, a_fGravity, a_fLaunchSpeed, fTotalTime, a_fDistance, a_fSpeed);
	m_fBoostTime = -1.0f;
	m_fBoostSpeed = 0.0f;
	return FinishFit(a_iFlags, a_pObstruction);
}

TBOOL AAIJumpTrajectory::FitDoubleJump(const TVector4& a_rvStart, const TVector4& a_rvEnd, TFLOAT a_fGravity,
                                       TFLOAT a_fLaunchSpeed, TFLOAT a_fDistance, TFLOAT a_fSpeed, TINT32 a_iFlags,
                                       AIBlocker* a_pObstruction)
{
	APathfindingComponent* pPathfinding = m_pOwner != TNULL ? m_pOwner->GetPathfindingComponent() : TNULL;
	if (pPathfinding == TNULL || !(pPathfinding->GetMoveAbilities() & MOVEABILITY_JumpArc)) return TFALSE;
	if (a_fGravity <= 0.0f || a_fSpeed <= 0.0f) return TFALSE;

	const TFLOAT fRise = a_fLaunchSpeed * a_fLaunchSpeed / (2.0f * a_fGravity);
	const TFLOAT fRiseTime = a_fLaunchSpeed / a_fGravity;
	const TFLOAT fFirstApexY = a_rvStart.y - fRise;
	const TFLOAT fMidY = (a_rvStart.y + a_rvEnd.y) * 0.5f;
	// The first arc must reach the height midway between the ends, and by the time it falls back
	// to that height it must be able to cover half the distance.
	if (fFirstApexY > fMidY) return TFALSE;
	if (a_fDistance * 0.5f / a_fSpeed > fRiseTime + FallTime(fMidY - fFirstApexY, a_fGravity)) return TFALSE;
	const TFLOAT fSecondApexY = fFirstApexY - fRise;
	if (a_rvEnd.y < fSecondApexY) return TFALSE;
	// Two rises and one fall. With level ends, gravity 2 and launch speed 2, a single jump lasts 2
	// seconds and a double one 2 + sqrt(2), about 3.4; at speed 4 a distance of 10 needs 2.5 and
	// so takes the double.
	const TFLOAT fTotalTime = 2.0f * fRiseTime + FallTime(a_rvEnd.y - fSecondApexY, a_fGravity);
	if (fTotalTime < a_fDistance / a_fSpeed) return TFALSE;

	SetArc(a_rvStart, a_rvEnd, a_fGravity, a_fLaunchSpeed, fTotalTime, a_fDistance, a_fSpeed);
	m_fBoostSpeed = a_fLaunchSpeed;
	m_fBoostTime = fRiseTime;
	return FinishFit(a_iFlags, a_pObstruction);
}

TBOOL AAIJumpTrajectory::FinishFit(TINT32 a_iFlags, AIBlocker* a_pObstruction)
{
	m_fTime = 0.0f;
	// Assigned after the sweep, because a clear sweep restores the saved copy together with its
	// old flag. The return value means that a curve was fitted, not that it is free.
	m_bValid = a_pObstruction != TNULL ? IsArcClear(a_iFlags, a_pObstruction) : TTRUE;
	return TTRUE;
}
